// Rectangle outlines of the software drawer.

#include "core/YGuard.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/raster/YSpanLoops.h"

void YDrawerToYBitmap::Rectangle(YRect rect, YColor color, int32_t blend) {
  YGuard("YDrawerToYBitmap::Rectangle", [&] {
    Normalize(rect);
    YBitmap* target = DrawTarget();
    if (target == nullptr) return;
    YBlend::WithOperator(blend, [&]<class Operator>(std::type_identity<Operator>) {
      const uint32_t e = color.Alpha;
      if (!MayWrite<Operator>(e)) return;
      if (OutlineRect<Operator>(*target, rect, color, e)) target->SetChanged();
    });
  });
}
