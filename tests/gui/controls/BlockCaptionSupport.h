#pragma once
// A caption painter of a fixed size for the list and menu tests: measured
// without fonts. Wrapped to less than its width it takes two lines of its
// height and the width it was given.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "graphics/YCaption.h"

namespace ControlText {

class BlockPainter : public YCaptionPainter {
 public:
  BlockPainter(int32_t width, int32_t height) : Width(width), Height(height) {}
  std::unique_ptr<YCaptionPainter> Clone() const override { return std::make_unique<BlockPainter>(Width, Height); }
  void Paint(const YCaptionRef&, YDrawer&, YRect, uint8_t) override {}
  void GetSize(const YCaptionRef&, YDrawer&, int32_t& width, int32_t& height) override {
    width = Width;
    height = Height;
  }
  bool CanWrap(void*) override { return false; }
  int32_t GetWidthForHeight(const YCaptionRef&, YDrawer&, int32_t) override { return Width; }
  int32_t GetHeightForWidth(const YCaptionRef&, YDrawer&, int32_t width, int32_t* used) override {
    if (used != nullptr) *used = std::min(Width, width);
    return Width > width ? 2 * Height : Height;
  }
  int32_t GetMinimalWidth(const YCaptionRef&, YDrawer&) override { return Width; }
  int32_t GetHeight(const YCaptionRef&, YDrawer&) override { return Height; }
  int32_t Width;
  int32_t Height;
};

}  // namespace ControlText
