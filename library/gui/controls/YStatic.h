#pragma once
// The passive controls: static texts and labels that only show a caption, a
// colour label that fills its rectangle with a colour under its caption, and
// the panel, a plain container. None is a tab stop, and all pass the cursor
// question to their parent, so the pointer over them shows the parent's
// cursor.

#include <cstdint>

#include "gui/controls/YCaptionControl.h"

class YStatic : public YCaptionControl {
 public:
  static constexpr int32_t LookStatic = 7;
  // Caption opacity of static texts, labels and check boxes.
  static constexpr uint8_t TextOpacity = 180;

  // Without keepRatio the text keeps its own width (layout ratio x 0).
  YStatic(YControl* parent, const YString& name, const YCaptionRef& caption, bool keepRatio);
};

class YLabel : public YCaptionControl {
 public:
  // The style metric of the gap after a label's text.
  static constexpr int32_t GapMetric = 7;

  YLabel(YControl* parent, const YString& name, const YCaptionRef& caption);

  // The caption's size with the gap added to the width.
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
};

class YColorLabel : public YCaptionControl {
 public:
  static constexpr int32_t LookNoBackground = 1;
  // Bit of options: the hand cursor over the label.
  static constexpr uint8_t OptionHandCursor = 0x01;

  YColorLabel(YControl* parent, const YString& name);

  // 1 x 1 for an empty plain text, else the caption's size.
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  // The colour fill, then the caption over it.
  void PaintContent(YDrawer& drawer) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;

  // The colour filled for the drawer: the explicit colour when it has alpha,
  // else the style colour, its alpha scaled by colorAlpha and the alpha of
  // the drawer's colour 1.
  YColor ComputeFill(YDrawer& drawer) const;

  int32_t colorIndex = 1;
  uint8_t colorAlpha = 255;
  YColor explicitColor = YColor::FromValue(0x00FFFFFFu);
  int32_t cornerRadius = 0;
  int32_t inset = 0;
  uint8_t options = 0;
};

class YPanel : public YControl {
 public:
  static constexpr int32_t LookEmpty = 0;

  // Look "panel" when framed; otherwise "empty", with the parent's help used
  // and the panel's controls gathered into the help pages (UseParentHelp,
  // HelpRoot).
  YPanel(YControl* parent, const YString& name, bool framed);

  // Posts the change event with the panel as sender.
  void NotifyChange(const YCollapseState& state) override;
};
