// The software drawer's frame: size and clip rectangle.

#include "graphics/raster/YDrawerToYBitmap.h"

#include <utility>

#include "graphics/YOffsetDrawer.h"

YDrawerToYBitmap* YDrawerToYBitmap::Beneath(YDrawer& drawer) {
  YPoint origin;
  return Beneath(drawer, origin);
}

YDrawerToYBitmap* YDrawerToYBitmap::Beneath(YDrawer& drawer, YPoint& origin) {
  origin = YPoint{};
  YDrawer* at = &drawer;
  while (at != nullptr) {
    if (auto* software = dynamic_cast<YDrawerToYBitmap*>(at)) return software;
    if (dynamic_cast<YOffsetDrawer*>(at) == nullptr) return nullptr;
    origin = YPoint{origin.X + at->GetOrigin().X, origin.Y + at->GetOrigin().Y};
    at = at->GetParent();
  }
  return nullptr;
}

int32_t YDrawerToYBitmap::GetWidth() { return Target != nullptr ? Target->GetWidth() : 0; }

int32_t YDrawerToYBitmap::GetHeight() { return Target != nullptr ? Target->GetHeight() : 0; }

YRect YDrawerToYBitmap::GetClipRect() { return Target != nullptr ? Target->GetClipRect() : YRect::Empty(); }

void YDrawerToYBitmap::SetClipRect(YRect rect) {
  if (Target != nullptr) Target->SetClipRect(rect);
}

void YDrawerToYBitmap::Normalize(YRect& rect) {
  if (rect.Left > rect.Right) std::swap(rect.Left, rect.Right);
  if (rect.Top > rect.Bottom) std::swap(rect.Top, rect.Bottom);
}
