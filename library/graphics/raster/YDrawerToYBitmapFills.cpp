// Filled rectangles and linear gradients of the software drawer.

#include "core/YGuard.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/raster/YSpanLoops.h"

void YDrawerToYBitmap::FillRectangle(YRect rect, YColor color, int32_t blend) {
  YGuard("YDrawerToYBitmap::FillRectangle", [&] {
    Normalize(rect);
    YBitmap* target = DrawTarget();
    if (target == nullptr || !IsDrawingBlendMode(blend)) return;
    // An opaque AlphaBlend is a plain store, and so is every Copy: the four
    // bytes (alpha included) through Copy's fill row, which the builds store
    // in vectors.
    if ((blend == BlendAlphaBlend && color.Alpha == 255) || blend == BlendCopy) {
      if (BlendRect<YBlend::Copy>(*target, rect, color, color.Alpha)) target->SetChanged();
      return;
    }
    YBlend::WithOperator(blend, [&]<class Operator>(std::type_identity<Operator>) {
      const uint32_t e = color.Alpha;
      if (!MayWrite<Operator>(e)) return;
      if (BlendRect<Operator>(*target, rect, color, e)) target->SetChanged();
    });
  });
}

void YDrawerToYBitmap::FillRectangleGradient(YRect rect, YColor first, YColor second, int32_t direction,
                                             int32_t blend) {
  YGuard("YDrawerToYBitmap::FillRectangleGradient", [&] {
    Normalize(rect);
    FillGradientLines(rect, first, second, direction, blend);
  });
}
