#pragma once
// YColorSwatchButton: a button that shows a colour (the colour editor's
// palette, and the base of the colour select button). The colour comes
// through a link: the button's own storage (opaque white) or an owner's
// variable. Only its red, green and blue show, at the alpha of the state's
// shape colour.

#include <cstdint>

#include "gui/controls/YButton.h"
#include "gui/controls/YValueLink.h"

class YColorSwatchButton : public YButton {
 public:
  static constexpr uint32_t DefaultColor = 0xFFFFFFFFu;
  static constexpr int32_t MinimalWidth = 32;
  static constexpr int32_t MinimalHeight = 16;

  YColorSwatchButton(YControl* parent, const YString& name, const YValueLink<uint32_t>& colorLink);

  // The button's keys, then "color" (hexadecimal text).
  void LoadDescription(const YXmlNode& node) override;
  // 32 x 16, scaled by the style.
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  void PaintContent(YDrawer& drawer) override;
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;

  uint32_t GetColor() const { return color.Get(); }
  // Stores the colour (the link's value set) and repaints when it changed;
  // true when it did.
  bool SetColor(uint32_t value);

  YValueLink<uint32_t> color;
};
