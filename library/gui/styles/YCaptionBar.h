#pragma once
// YCaptionBar: the caption bar a style attaches to a captioned window under
// the tag "CCDE": the caption panel that lies over the caption strip, and
// the title area inside it, where the title is painted. The bar's buttons
// and its updating belong to the caption bar itself; the title painting
// (YStyle::PaintCaption) reads only these two.

#include "gui/YControl.h"

class YCaptionBar {
 public:
  static constexpr uint32_t Tag = YControl::MakeTag("CCDE");

  virtual ~YCaptionBar() = default;

  // The bar attached to the window, or null.
  static YCaptionBar* Find(const YControl* window) { return static_cast<YCaptionBar*>(window->FindTag(Tag)); }

  // Not owned: both are controls of the window.
  YControl* Panel = nullptr;
  YControl* TitleArea = nullptr;
};
