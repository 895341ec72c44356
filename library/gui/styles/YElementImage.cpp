#include "gui/styles/YElementImage.h"

#include <algorithm>
#include <limits>

#include "graphics/YRaster.h"
#include "gui/styles/YStyle.h"

namespace {

bool IsImageChild(const YXmlNode& node) {
  return node.GetName().CompareNoCaseNoAccents(0, YTextView("image"), 0, std::numeric_limits<int32_t>::max()) == 0;
}

}  // namespace

void YElementImage::LoadHeader(const YXmlNode& node, const YStyle& style, const YElementImage& defaults) {
  YElementRectangle::Load(node, style, defaults);
  YElementPlacement::Load(node, defaults);
}

int32_t YElementImage::Load(const YXmlNode& node, YStyle& style, const YElementImage& defaults, int32_t scaleMode) {
  LoadHeader(node, style, defaults);
  ClearBitmaps();
  int32_t result = 1;
  for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (!IsImageChild(*child)) continue;
    YElementBitmap& entry = bitmaps.Append();
    entry.Load(*child, style, *this);
    const int32_t f = entry.oversampling;
    if (scaleMode == ScaleAlways || (scaleMode == ScaleOversampled && f >= 2)) {
      // The new size passes the raster limit in Create: a style scale far
      // beyond any screen raises instead of allocating.
      entry.bitmap.Resize(style.ScaleX(entry.bitmap.GetWidth() / f), style.ScaleY(entry.bitmap.GetHeight() / f),
                          YRaster::SampleCubic);
      entry.hcorner = style.ScaleX(entry.hcorner / f);
      entry.vcorner = style.ScaleY(entry.vcorner / f);
      result = f;
    }
  }
  if (scaleMode != ScaleOversampled || result > 1) {
    width = style.ScaleX(width);
    rectangleBorderX = style.ScaleX(rectangleBorderX);
    rectangleOfsX = style.ScaleX(rectangleOfsX);
    height = style.ScaleY(height);
    rectangleBorderY = style.ScaleY(rectangleBorderY);
    rectangleOfsY = style.ScaleY(rectangleOfsY);
    lineWidth = style.ScaleX(lineWidth);
    cornerSize = style.ScaleX(cornerSize);
  }
  FinishLoad(style);
  return result;
}

void YElementImage::FinishLoad(YStyle& style) {
  if (!bitmaps.IsEmpty()) {
    const YBitmap& first = bitmaps.GetFirst().bitmap;
    const YBitmap& last = bitmaps.GetLast().bitmap;
    firstBitmapSize = YPoint{first.GetWidth(), first.GetHeight()};
    width = std::max(width, last.GetWidth());
    height = std::max(height, last.GetHeight());
  }
  loaded = true;
  color = ApplyMainColors(color, style, false);
  rectangleColor = ApplyMainColors(rectangleColor, style, true);
  if (!bitmaps.IsEmpty() && minimalSizeByCorners) {
    width = bitmaps[0].minw;
    height = bitmaps[0].minh;
    for (int32_t i = 1; i < bitmaps.GetCount(); ++i) {
      width = std::max(width, bitmaps[i].minw);
      height = std::max(height, bitmaps[i].minh);
    }
  }
  if (bitmaps.GetCount() == 1) {
    YElementBitmap& only = bitmaps.GetFirst();
    const double scale = style.GetScale();
    const bool plainStretch = only.fill == LayoutStretch && only.hcorner == 0 && only.vcorner == 0;
    if ((scale >= SharpEnlargeScale || scale <= SharpReduceScale) && plainStretch)
      only.bitmap.SetFlags(uint8_t(only.bitmap.GetFlags() | YRaster::FlagNoSmoothing));
  }
}

void YElementImage::GetColors(YColor colorize, YColor& fill, YColor& line) const {
  fill = color;
  line = rectangleColor;
  ApplyColorize(colorize, fill, line);
}

void YElementImage::CopyFrom(const YElementImage& source) {
  if (&source == this) return;
  static_cast<YElementPlacement&>(*this) = source;
  static_cast<YElementRectangle&>(*this) = source;
  loaded = source.loaded;
  bitmaps.CopyFrom(source.bitmaps);
  firstBitmapSize = source.firstBitmapSize;
  value = source.value;
  arcStart = source.arcStart;
  arc = source.arc;
  rotate = source.rotate;
  baseAngle = source.baseAngle;
}
