#include "graphics/YDrawer.h"

#include <algorithm>

#include "core/YGuard.h"
#include "graphics/YFont.h"
#include "graphics/YRaster.h"
#include "graphics/YStyleBase.h"
#include "platform/YPlatformNumbers.h"

namespace {

// Text of fonts smaller than this never gets a shadow.
constexpr int32_t MinShadowLineHeight = 11;

}  // namespace

YDrawer::~YDrawer() = default;

int32_t YDrawer::GetWidth() {
  if (SizeWidth != 0) return SizeWidth;
  return Parent != nullptr ? LimitToInt32(int64_t(Parent->GetWidth()) - Origin.X) : 0;
}

int32_t YDrawer::GetHeight() {
  if (SizeHeight != 0) return SizeHeight;
  return Parent != nullptr ? LimitToInt32(int64_t(Parent->GetHeight()) - Origin.Y) : 0;
}

// ---- style queries: bound to the style, else delegated to the parent ----

void YDrawer::BindStyle(YControl* control, uint8_t state, YStyleBase* style, int32_t controlFont) {
  StyleBound = true;
  Control = control;
  ControlFont = control != nullptr ? controlFont : 0;
  VisualState = state;
  Style = style;
}

YAlphaMask* YDrawer::GetStyleIcon(int32_t index) {
  if (StyleBound) return Style != nullptr ? Style->GetStyleIcon(index) : nullptr;
  return Parent != nullptr ? Parent->GetStyleIcon(index) : nullptr;
}

YBitmap* YDrawer::GetStyleBitmap(int32_t index) {
  if (StyleBound) return Style != nullptr ? Style->GetStyleBitmap(index) : nullptr;
  return Parent != nullptr ? Parent->GetStyleBitmap(index) : nullptr;
}

YFont* YDrawer::GetFont(int32_t index) {
  if (!StyleBound) return Parent != nullptr ? Parent->GetFont(index) : nullptr;
  if (Style == nullptr) return nullptr;
  // -1 is the bound control's own font index (0 without a control).
  if (index == -1) index = ControlFont;
  return Style->GetFont(index, Control);
}

YColor YDrawer::GetColor(int32_t index) {
  if (StyleBound) return Style != nullptr ? Style->GetColor(index, Control, VisualState) : YColor{};
  return Parent != nullptr ? Parent->GetColor(index) : YColor{};
}

YColor YDrawer::ResolveColor(YColor color) {
  if (StyleBound) return Style != nullptr ? Style->ResolveColor(color, Control, VisualState) : color;
  return Parent != nullptr ? Parent->ResolveColor(color) : color;
}

int32_t YDrawer::GetMetric(int32_t index) {
  if (StyleBound) return Style != nullptr ? Style->GetMetric(index) : 0;
  return Parent != nullptr ? Parent->GetMetric(index) : 0;
}

int32_t YDrawer::ScaleX(int32_t length) {
  if (StyleBound) return Style != nullptr ? Style->ScaleX(length) : length;
  return Parent != nullptr ? Parent->ScaleX(length) : length;
}

int32_t YDrawer::ScaleY(int32_t length) {
  if (StyleBound) return Style != nullptr ? Style->ScaleY(length) : length;
  return Parent != nullptr ? Parent->ScaleY(length) : length;
}

uint8_t YDrawer::GetState() {
  if (StyleBound) return VisualState;
  return Parent != nullptr ? Parent->GetState() : VisualState;
}

void YDrawer::SetState(uint8_t state) {
  if (StyleBound || Parent == nullptr) {
    VisualState = state;
    return;
  }
  Parent->SetState(state);
}

// ---- base forms of the blits ----

void YDrawer::StretchBlt(const YRectF& dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  const YRect rounded{PlatformRoundToInt32(dest.Left), PlatformRoundToInt32(dest.Top),
                      PlatformRoundToInt32(dest.Right), PlatformRoundToInt32(dest.Bottom)};
  StretchBlt(rounded, bitmap, source, opacity, blend);
}

void YDrawer::AlphaMaskExact(YRect dest, YAlphaMask* mask, YPoint source, YColor color, int32_t blend) {
  AlphaMask(dest, mask, source, color, blend);
}

void YDrawer::BitBltExact(YRect dest, YBitmap* bitmap, YPoint source, uint8_t opacity, int32_t blend) {
  BitBlt(dest, bitmap, source, opacity, blend);
}

YRect YDrawer::CutToImage(YRect dest, const YRaster& image, YPoint source) {
  const int64_t right = int64_t(dest.Left) + image.GetWidth() - source.X - 1;
  const int64_t bottom = int64_t(dest.Top) + image.GetHeight() - source.Y - 1;
  if (right < dest.Right) dest.Right = LimitToInt32(right);
  if (bottom < dest.Bottom) dest.Bottom = LimitToInt32(bottom);
  return dest;
}

// ---- text ----

void YDrawer::AlignedTextOut(YFont* font, YRect rect, const YString& text, uint8_t alignment, YColor color,
                             int32_t blend) {
  YGuard("YDrawer::AlignedTextOut", [&] {
    if (color.Alpha == 0 || font == nullptr) return;
    const YFontFace* face = font->GetFace();
    if (face == nullptr || face->GetHandle() == nullptr) return;
    const int32_t shadow = (int32_t(color.Alpha) + 1) * TextShadowStrength;
    if (face->GetLineHeight() >= MinShadowLineHeight && shadow >= 256) {
      const YColor shadowColor{uint8_t(255 - color.Blue), uint8_t(255 - color.Green), uint8_t(255 - color.Red),
                               uint8_t(shadow >> 8)};
      DrawAlignedText(font, MoveRect(rect, 1, 1), text, alignment, shadowColor, blend);
    }
    DrawAlignedText(font, rect, text, alignment, color, blend);
  });
}
