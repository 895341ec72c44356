// Scaled blits of the software drawer: stretched on both axes, on one axis
// with the other tiled, turned about the centre, and through a sector.

#include <cmath>
#include <type_traits>

#include "core/YGuard.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/raster/YRowScratch.h"
#include "graphics/raster/YStretchBlitLoops.h"

namespace {

// A bitmap the scaled loops can read: 32-bit and with pixels. A source without
// pixels draws nothing at once, before any sample is taken.
bool IsScaledSource(const YBitmap* bitmap) {
  return bitmap != nullptr && !bitmap->IsPaletteMode() && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0;
}

// StretchBltH (Horizontal) and StretchBltV: the stretched axis takes the
// source range as floats, the tiled one as whole rows (columns).
template <bool Horizontal>
void StretchBltAxis(YBitmap* target, YRect dest, const YBitmap* bitmap, YRect source, uint32_t opacity, int32_t blend) {
  if (target == nullptr || !IsScaledSource(bitmap)) return;
  const float a0 = float(Horizontal ? source.Left : source.Top), a1 = float(Horizontal ? source.Right : source.Bottom);
  const int32_t first = Horizontal ? source.Top : source.Left, last = Horizontal ? source.Bottom : source.Right;
  YBlend::WithOperator(blend, [&]<class Operator>(std::type_identity<Operator>) {
    YRect range = dest;
    if (BlendStretchedAxis<Operator, Horizontal>(*target, range, *bitmap, a0, a1, first, last, opacity,
                                                 &RowLoops()))
      target->SetChanged();
  });
}

}  // namespace

bool BlendTurnedRows(const YRowLoopTable& loops, int32_t mode, YBitmap& target, const YRect& dest,
                     const YBitmap& source, const YTurn& turn, uint32_t opacity) {
  const int32_t width = source.GetWidth(), height = source.GetHeight();
  const YColor* pixels = source.GetRow(0);
  const int32_t stride = int32_t(source.GetRow(1) - pixels);
  const size_t count = size_t(dest.Right - dest.Left + 1);
  YRowScratch<int32_t, kScratchPixels> offset(count);
  YRowScratch<uint16_t, kScratchPixels> weightX(count), weightY(count);
  YRowScratch<YColor, kScratchPixels> samples(count);
  const YRowLoopTable::SourceRow blend = loops.Source[mode];
  bool written = false;
  for (int32_t y = dest.Top; y <= dest.Bottom; ++y) {
    const float v = turn.V(y);
    YColor* row = target.GetRow(y);
    int32_t run = 0;
    // The run that ends before pixel end, sampled and blended.
    auto flush = [&](int32_t end) {
      if (run == 0) return;
      loops.SampleLinear(samples.data(), pixels, stride, offset.data(), weightX.data(), weightY.data(), run);
      written |= blend(row + end - run, samples.data(), run, opacity);
      run = 0;
    };
    for (int32_t x = dest.Left; x <= dest.Right; ++x) {
      const float u = turn.U(x);
      const float sx = turn.X(u, v), sy = turn.Y(u, v);
      if (sx < turn.X0 || sx > turn.X1 || sy < turn.Y0 || sy > turn.Y1) {
        flush(x);
        continue;
      }
      const int32_t ix = YStretchIndex::LinearIndex(sx, width), iy = YStretchIndex::LinearIndex(sy, height);
      offset[size_t(run)] = iy * stride + ix;
      weightX[size_t(run)] = uint16_t(YStretchIndex::LinearWeight(sx, ix));
      weightY[size_t(run)] = uint16_t(YStretchIndex::LinearWeight(sy, iy));
      ++run;
    }
    flush(dest.Right + 1);
  }
  return written;
}

void YDrawerToYBitmap::StretchBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  YGuard("YDrawerToYBitmap::StretchBlt", [&] {
    YBitmap* target = DrawTarget();
    if (target == nullptr || !IsScaledSource(bitmap)) return;
    YBlend::WithOperator(blend, [&]<class Operator>(std::type_identity<Operator>) {
      YRect range = dest;
      if (BlendStretchedRows<Operator>(RowLoops(), *target, range, *bitmap, float(source.Left), float(source.Top),
                                       float(source.Right), float(source.Bottom), PackOpacity(opacity).Alpha))
        target->SetChanged();
    });
  });
}

void YDrawerToYBitmap::StretchBltH(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  YGuard("YDrawerToYBitmap::StretchBltH",
         [&] { StretchBltAxis<true>(DrawTarget(), dest, bitmap, source, PackOpacity(opacity).Alpha, blend); });
}

void YDrawerToYBitmap::StretchBltV(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  YGuard("YDrawerToYBitmap::StretchBltV",
         [&] { StretchBltAxis<false>(DrawTarget(), dest, bitmap, source, PackOpacity(opacity).Alpha, blend); });
}

void YDrawerToYBitmap::RotatedBlt(YRect dest, YBitmap* bitmap, YRect source, float angle, uint8_t opacity,
                                  int32_t blend) {
  YGuard("YDrawerToYBitmap::RotatedBlt", [&] {
    YBitmap* target = DrawTarget();
    if (target == nullptr || !IsScaledSource(bitmap) || !std::isfinite(angle)) return;
    YBlend::WithOperator(blend, [&]<class Operator>(std::type_identity<Operator>) {
      YRect range = dest;
      if (BlendRotated<Operator>(*target, range, *bitmap, float(source.Left), float(source.Top), float(source.Right),
                                 float(source.Bottom), angle, PackOpacity(opacity).Alpha, &RowLoops()))
        target->SetChanged();
    });
  });
}

void YDrawerToYBitmap::StretchBltArc(YRect dest, YBitmap* bitmap, YRect source, double angle1, double angle2,
                                     uint8_t opacity, int32_t blend) {
  YGuard("YDrawerToYBitmap::StretchBltArc", [&] {
    YBitmap* target = DrawTarget();
    if (target == nullptr || !IsScaledSource(bitmap)) return;
    // An empty sector (or one whose angles are not numbers) draws nothing.
    if (!std::isfinite(angle1) || !std::isfinite(angle2) || std::fabs(angle1 - angle2) < 1e-10) return;
    YBlend::WithOperator(blend, [&]<class Operator>(std::type_identity<Operator>) {
      YRect range = dest;
      if (BlendStretchedArc<Operator>(*target, range, *bitmap, float(source.Left), float(source.Top),
                                      float(source.Right), float(source.Bottom), angle1, angle2,
                                      PackOpacity(opacity).Alpha))
        target->SetChanged();
    });
  });
}
