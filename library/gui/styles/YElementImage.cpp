#include "gui/styles/YElementImage.h"

#include <algorithm>
#include <limits>

#include <cmath>
#include <numbers>

#include "graphics/YDrawer.h"
#include "graphics/YFrameStyle.h"
#include "graphics/YRaster.h"
#include "graphics/YStyleBase.h"
#include "gui/YControl.h"
#include "gui/styles/YElementAttributes.h"
#include "gui/styles/YStyle.h"

namespace {

bool IsImageChild(const YXmlNode& node) {
  return node.GetName().CompareNoCaseNoAccents(0, YTextView("image"), 0, std::numeric_limits<int32_t>::max()) == 0;
}

// Two opacities combined: ((a + 1) x b) >> 8.
uint8_t Combine(uint32_t a, uint32_t b) { return uint8_t(((a + 1) * b) >> 8); }

// The gradient's far colour: the fill moved in brightness by g, darker for a
// light colour, lighter for a dark one.
YColor GradientEnd(YColor fill, int32_t gradient) {
  if (gradient <= 0) return fill;
  const int32_t g = gradient & 0xFF;
  const int32_t m = std::max({fill.Red, fill.Green, fill.Blue});
  const int32_t t = m >= 128 ? std::max(m - g, 0) : std::min(m + g, 255);
  if (m == 0) return YColor{uint8_t(t), uint8_t(t), uint8_t(t), fill.Alpha};
  auto move = [m, t](uint8_t c) { return uint8_t(c * t / m); };
  return YColor{move(fill.Blue), move(fill.Green), move(fill.Red), fill.Alpha};
}

constexpr double ArcStartEpsilon = 0.0001;
constexpr double ArcEndEpsilon = 0.9999;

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

YElementBitmap* YElementImage::ChooseBitmap(int32_t width, int32_t height) const {
  if (bitmaps.IsEmpty()) return nullptr;
  if (bitmaps.GetCount() == 1) return &bitmaps.GetFirst();
  for (int32_t i = 0; i < bitmaps.GetCount(); ++i)
    if (bitmaps[i].minw <= width && bitmaps[i].minh <= height) return &bitmaps[i];
  return nullptr;
}

int32_t YElementImage::GetFrameIndex(int32_t frames, double value) {
  if (frames <= 1 || !(value > 0.0)) return 0;
  const double index = std::nearbyint(double(frames - 1) * value);
  return index >= double(frames - 1) ? frames - 1 : int32_t(index);
}

void YElementImage::Paint(YControl* control, YDrawer& drawer, YRect rect, uint8_t opacity, bool fullLayout) {
  const YColor colorize = control != nullptr ? control->GetColorizeColor() : YColor{};
  YElementBitmap* chosen = ChooseBitmap(rect.Right - rect.Left + 1, rect.Bottom - rect.Top + 1);
  // A strip without frames or a bitmap without pixels (a definition that got
  // past the readers) draws no bitmap instead of dividing by its width.
  if (chosen != nullptr && !chosen->bitmap.IsEmpty()) {
    YBitmap* bitmap = &chosen->bitmap;
    if (colorize.Alpha != 0 && changeColorByColorize > 0)
      bitmap = const_cast<YBitmap*>(&chosen->GetTintedCopy(colorize, *this));
    const uint8_t blitOpacity = Combine(alpha, opacity);
    const YRect whole = YRect::FromSize(bitmap->GetWidth(), bitmap->GetHeight());
    if (!fullLayout) {
      drawer.BitBltFit(rect, bitmap, whole, 0, blitOpacity, op, YPoint{-1, -1});
    } else if (rotate) {
      const double turn = value != nullptr ? *value : 0.0;
      drawer.RotatedBlt(rect, bitmap, whole, float((2.0 * baseAngle - 2.0 * std::numbers::pi) * turn), blitOpacity,
                        op);
    } else if (value == nullptr) {
      drawer.PaintBitmapBorders(rect, bitmap, whole, YPoint{chosen->hcorner, chosen->vcorner}, chosen->fill,
                                chosen->hfill, chosen->vfill, blitOpacity, op, 1.0);
    } else if (const int32_t frames = chosen->GetFrameCount(); frames > 0) {
      const int32_t side = bitmap->GetWidth();
      const int32_t index = GetFrameIndex(frames, *value);
      const YRect frame{0, index * side, side - 1, index * side + side - 1};
      if (arc) {
        const double start = arcStart != nullptr ? *arcStart : 0.0;
        if (start<ArcStartEpsilon&& * value> ArcEndEpsilon) {
          drawer.StretchBlt(rect, bitmap, frame, blitOpacity, op);
        } else {
          const double sweep = 2.0 * std::numbers::pi - 2.0 * baseAngle;
          drawer.StretchBltArc(rect, bitmap, frame, baseAngle + sweep * start, baseAngle + sweep * *value, blitOpacity,
                               op);
        }
      } else {
        drawer.PaintBitmapBorders(rect, bitmap, frame, YPoint{chosen->hcorner, chosen->vcorner}, chosen->fill,
                                  chosen->hfill, chosen->vfill, blitOpacity, op, 1.0);
      }
    }
  }

  if (color.Alpha == 0 && rectangleColor.Alpha == 0) return;
  YColor fill;
  YColor line;
  GetColors(colorize, fill, line);
  YFrameStyle frame;
  frame.Rect = YRect{SaturateToInt32(int64_t(rect.Left) + rectangleBorderX + rectangleOfsX),
                     SaturateToInt32(int64_t(rect.Top) + rectangleBorderY + rectangleOfsY),
                     SaturateToInt32(int64_t(rect.Right) - rectangleBorderX + rectangleOfsX),
                     SaturateToInt32(int64_t(rect.Bottom) - rectangleBorderY + rectangleOfsY)};
  frame.LineColor = line.WithAlpha(Combine(line.Alpha, opacity));
  frame.FillColor = fill.WithAlpha(Combine(fill.Alpha, opacity));
  frame.SecondFillColor = GradientEnd(frame.FillColor, gradient);
  frame.LineWidth = lineWidth;
  frame.CornerSize = cornerSize;
  frame.GradientType = gradientType;
  frame.FrameType = cornerType;
  // Copy over bitmaps keeps them only where the colour is opaque.
  auto blendOf = [&](YColor c) {
    if (op == BlendCopy && !bitmaps.IsEmpty()) return c.Alpha == 255 ? int32_t(BlendCopy) : int32_t(BlendAlphaBlend);
    return op;
  };
  frame.LineBlend = blendOf(frame.LineColor);
  frame.FillBlend = blendOf(frame.FillColor);
  drawer.PaintFrame(frame);
}

void YElementImage::UpdateInversion(YControl* control) const {
  if (control == nullptr) return;
  bool inverted = false;
  switch (inversion) {
    case NotInverted:
      break;
    case Inverted:
      inverted = true;
      break;
    case InvertedByParent:
      inverted = control->parent != nullptr && (control->parent->styleFlags & YStyle::StyleFlagInverted) != 0;
      break;
    default: {
      YColor fill;
      YColor line;
      GetColors(control->GetColorizeColor(), fill, line);
      YStyleBase* style = control->GetStyle();
      const int32_t limit = style != nullptr ? style->GetMetric(YStyle::MetricAutoColorInvertLimit) : 128;
      const bool physical = style == nullptr || style->GetMetric(YStyle::MetricAutoColorInvertPhysical) != 0;
      const int32_t brightness = physical
                                     ? int32_t((19595u * fill.Red + 38469u * fill.Green + 7471u * fill.Blue) >> 16)
                                     : std::max({fill.Red, fill.Green, fill.Blue});
      inverted = brightness >= limit;
      break;
    }
  }
  if (inverted)
    control->styleFlags = uint8_t(control->styleFlags | YStyle::StyleFlagInverted);
  else
    control->styleFlags = uint8_t(control->styleFlags & ~YStyle::StyleFlagInverted);
}
