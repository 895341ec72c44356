// The software drawer's frame: size, clip rectangle, and the operations whose
// loops the software drawer does not have yet.

#include "graphics/raster/YDrawerToYBitmap.h"

#include <utility>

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

// ---- operations not drawn by the software drawer yet: they draw nothing ----

void YDrawerToYBitmap::FillTriangle(YPoint, YPoint, YPoint, YColor, int32_t) {}
void YDrawerToYBitmap::FillPolygon(const YPointArray&, YColor, int32_t, YPoint) {}
void YDrawerToYBitmap::FillPolygonF(const YPointFArray&, YColor, int32_t, YPoint) {}
void YDrawerToYBitmap::PaintHorizontalPolyLine(const YPointFArray&, const YLineStyle&, YPoint) {}
void YDrawerToYBitmap::PaintHorizontalGraph(YPointFArray&, int32_t, YGraphColorSource&, int32_t, YPoint) {}
void YDrawerToYBitmap::PaintHorizontalIntervalGraph(YPointFArray&, const YPointFArray&, YColor, int32_t, YPoint) {}
