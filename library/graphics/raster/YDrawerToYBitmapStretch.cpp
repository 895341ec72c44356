// Scaled blits of the software drawer: stretched on both axes, on one axis
// with the other tiled, turned about the centre, and through a sector.

#include <algorithm>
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
void StretchBltAxis(YBitmap* target, YRect dest, const YBitmap* bitmap, YRect source, uint32_t opacity,
                    int32_t blend) {
  if (target == nullptr || !IsScaledSource(bitmap)) return;
  const float a0 = float(Horizontal ? source.Left : source.Top), a1 = float(Horizontal ? source.Right : source.Bottom);
  const int32_t first = Horizontal ? source.Top : source.Left, last = Horizontal ? source.Bottom : source.Right;
  YBlend::WithOperator(blend, [&]<class Operator>(std::type_identity<Operator>) {
    YRect range = dest;
    if (BlendStretchedAxis<Operator, Horizontal>(*target, range, *bitmap, a0, a1, first, last, opacity, &RowLoops()))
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
  YRowScratch<uint8_t, kScratchPixels> inside(count);
  YRowScratch<YColor, kScratchPixels> samples(count);
  const YRowLoopTable::SourceRow blend = loops.Source[mode];
  const uint8_t* const begin = inside.data();
  const uint8_t* const end = begin + count;
  bool written = false;
  for (int32_t y = dest.Top; y <= dest.Bottom; ++y) {
    YColor* row = target.GetRow(y) + dest.Left;
    loops.TurnLinear(turn, turn.V(y), dest.Left, int32_t(count), width, height, stride, offset.data(), weightX.data(),
                     weightY.data(), inside.data());
    // Each run of pixels inside, sampled and blended in turn (the source
    // may be the target itself).
    for (const uint8_t* at = std::find(begin, end, 1); at != end;) {
      const uint8_t* const stop = std::find(at, end, 0);
      const size_t first = size_t(at - begin);
      const int32_t run = int32_t(stop - at);
      loops.SampleLinear(samples.data(), pixels, stride, offset.data() + first, weightX.data() + first,
                         weightY.data() + first, run);
      written |= blend(row + first, samples.data(), run, opacity);
      at = std::find(stop, end, 1);
    }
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
