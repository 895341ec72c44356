#include "graphics/YTextSource.h"

#include <algorithm>

#include "graphics/YFont.h"
#include "graphics/YTextLayout.h"

namespace {

constexpr uint16_t Space = 32;

int32_t ToInt32(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The measuring rectangles: unbounded in practice, yet their widths and
// heights still fit 32 bits.
constexpr YRect UnboundedRect{0, 0, YTextLayout::MaxExtent - 1, YTextLayout::MaxExtent - 1};
constexpr YRect UnboundedWidthAndHeight{0, 0, YTextLayout::MaxExtent - 1, YTextLayout::MaxExtent};

// A rectangle width pixels wide and as high as a rectangle may be.
YRect RectOfWidth(int64_t width) {
  return YRect{0, 0, ToInt32(std::max<int64_t>(width, INT32_MIN + int64_t(1)) - 1), YTextLayout::MaxExtent};
}

}  // namespace

YTextSource::~YTextSource() = default;

int32_t YTextSource::GetWidestWordWidth() {
  SetPosition(0);
  int64_t run = 0;
  int64_t widest = 0;
  while (!IsEnd()) {
    if (!IsCharacter()) {
      int32_t width = 0, height = 0;
      GetObjectSize(width, height);
      run += int64_t(width) * 64;
      continue;
    }
    uint16_t c = 0;
    const YFont* font = NextCharacter(c);
    if (font == nullptr || font->GetFace() == nullptr) continue;
    if (c <= Space) {
      widest = std::max(widest, run);
      run = 0;
      continue;
    }
    // 26.6, as the layout adds advances up.
    run += font->GetCharAdvance64(c);
  }
  return ToInt32(YFont::RoundToPixels(std::max(widest, run)));
}

int32_t YTextSource::GetMinimalWidth(uint8_t flags) {
  if ((flags & YTextLayout::SingleLine) == 0) return GetWidestWordWidth();
  YTextLayout layout(UnboundedRect, this, flags);
  return layout.GetWidestLine();
}

int32_t YTextSource::GetWidthForHeight(int32_t height, uint8_t flags) {
  if ((flags & YTextLayout::SingleLine) != 0) {
    YTextLayout layout(UnboundedRect, this, 0);
    return layout.GetWidestLine();
  }
  int64_t lo = GetWidestWordWidth();
  int64_t hi = 0;
  {
    YTextLayout layout(UnboundedWidthAndHeight, this, 0);
    hi = layout.GetWidestLine();
  }
  while (hi - lo > 1) {
    const int64_t mid = (lo + hi) / 2;
    YTextLayout layout(RectOfWidth(mid), this, 0);
    if (layout.GetTotalHeight() > height)
      lo = mid;
    else
      hi = layout.GetWidestLine();
  }
  return ToInt32(hi);
}

const YFont* YPlainTextSource::NextCharacter(uint16_t& character) {
  if (Position < 0 || Position >= Text.GetLength()) {
    // Past the end (a caller that did not ask IsEnd): no character, no font.
    character = 0;
    return nullptr;
  }
  character = Text[Position++];
  return Font;
}

void YPlainTextSource::GetObjectSize(int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
}

int32_t MeasureTextHeight(YTextSource& source, int32_t width, int32_t* widestLine, uint8_t flags) {
  YTextLayout layout(RectOfWidth(width), &source, flags);
  if (widestLine != nullptr) *widestLine = layout.GetWidestLine();
  return layout.GetTotalHeight();
}
