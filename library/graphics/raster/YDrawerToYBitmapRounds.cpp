// Rounded rectangles, circles, discs and single pixels of the software drawer.

#include "core/YGuard.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/raster/YRoundShapes.h"
#include "graphics/raster/YSpanLoops.h"

namespace {

// Applies one blend mode to the pixels of a round shape: runs at the colour's
// own alpha, single pixels at their coverage. Remembers whether it changed
// anything, so the call marks the bitmap once.
template <class Operator>
struct BlendSink {
  YBitmap& Bitmap;
  const YColor& Ink;
  const Operator Full;
  bool Written = false;

  BlendSink(YBitmap& bitmap, const YColor& color) : Bitmap(bitmap), Ink(color), Full(color, color.Alpha) {}

  void Pixel(int32_t x, int32_t y, uint32_t coverage) {
    const uint32_t e = YBlend::EffectiveAlpha(Ink.Alpha, coverage);
    if (!MayWrite<Operator>(e)) return;
    YColor& pixel = Bitmap.GetRow(y)[x];
    if (coverage == 255) {
      Full(pixel);
    } else {
      Operator(Ink, e)(pixel);
    }
    Written = true;
  }
  void Row(int32_t y, int32_t x1, int32_t x2) { Written |= PaintHorizontalSpan<Operator>(Bitmap, x1, y, x2, Ink); }
  void Column(int32_t x, int32_t y1, int32_t y2) { Written |= PaintVerticalSpan(Bitmap, x, y1, y2, Full); }
};

// Runs shape(clip, sink) with the sink of blend's operator on target; nothing
// for a blend mode outside 1 to 26, or when the colour cannot change a pixel.
template <class Shape>
void DrawRound(YBitmap* target, const YColor& color, int32_t blend, Shape&& shape) {
  if (target == nullptr) return;
  YBlend::WithOperator(blend, [&]<class Operator>(std::type_identity<Operator>) {
    if (!MayWrite<Operator>(color.Alpha)) return;
    BlendSink<Operator> sink(*target, color);
    shape(target->GetClipRect(), sink);
    if (sink.Written) target->SetChanged();
  });
}

}  // namespace

void YDrawerToYBitmap::RoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) {
  YGuard("YDrawerToYBitmap::RoundRectangle", [&] {
    Normalize(rect);
    DrawRound(DrawTarget(), color, blend,
              [&](const YRect& clip, auto& sink) { YRoundShapes::RoundRectangleOutline(clip, rect, radius, sink); });
  });
}

void YDrawerToYBitmap::FillRoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) {
  YGuard("YDrawerToYBitmap::FillRoundRectangle", [&] {
    Normalize(rect);
    DrawRound(DrawTarget(), color, blend,
              [&](const YRect& clip, auto& sink) { YRoundShapes::FillRoundRectangle(clip, rect, radius, sink); });
  });
}

void YDrawerToYBitmap::Circle(YPoint centre, int32_t radius, YColor color, int32_t blend) {
  YGuard("YDrawerToYBitmap::Circle", [&] {
    // A circle without a radius is its centre pixel, in any blend mode.
    if (radius < 1) {
      SetPixel(centre, color);
      return;
    }
    DrawRound(DrawTarget(), color, blend,
              [&](const YRect& clip, auto& sink) { YRoundShapes::CircleOutline(clip, centre, radius, sink); });
  });
}

void YDrawerToYBitmap::FillCircle(YPoint centre, int32_t radius, YColor color, int32_t blend) {
  YGuard("YDrawerToYBitmap::FillCircle", [&] {
    DrawRound(DrawTarget(), color, blend,
              [&](const YRect& clip, auto& sink) { YRoundShapes::FillCircle(clip, centre, radius, sink); });
  });
}

void YDrawerToYBitmap::SetPixel(YPoint point, YColor color) {
  YBitmap* target = DrawTarget();
  if (target == nullptr || !target->GetClipRect().Contains(point.X, point.Y)) return;
  target->SetPixel(point.X, point.Y, color);
  target->SetChanged();
}
