#pragma once
// YCaptionBar: the caption bar a style attaches to a captioned window under
// the tag "CCDE" (owned by the window): the caption panel that lies over the
// caption strip, the title area inside it, where the title is painted
// (YStyle::PaintCaption reads only these two), and the standard buttons.
//
// The panel and its buttons are controls of the control library, a layer
// above the styles: the library installs the maker of its bars here
// (YCaptionBar::Install), and the textured style only finds, builds through
// that maker and takes bars away. Without a maker windows stay bare.

#include "gui/YControl.h"

struct YCaptionElement;

class YCaptionBar {
 public:
  static constexpr uint32_t Tag = YControl::MakeTag("CCDE");

  // What the control library installs: the maker of a window's bar for its
  // caption element (panel and title area made, no button yet), and the
  // caption button of a caption command (null when it has none).
  struct Kit {
    YCaptionBar* (*Make)(YControl* window, YCaptionElement* element) = nullptr;
    YControl* (*CommandButton)(YControlAttachment* command) = nullptr;
  };

  // Frees the record and nothing else: the panel is a control of the window.
  virtual ~YCaptionBar() = default;

  // Lays the bar out for the window's current caption and commands and shows
  // or hides every button; with no element the panel is hidden.
  virtual void CreateButtons(YControl* /*window*/, YCaptionElement* /*element*/) {}
  // Unlinks the window's commands from their buttons and deletes the panel
  // (its buttons and title area go with it). The record stays for the caller
  // to free.
  virtual void ReleaseControls(YControl* /*window*/) {}

  // The bar attached to the window, or null.
  static YCaptionBar* Find(const YControl* window) { return static_cast<YCaptionBar*>(window->FindTag(Tag)); }

  static void Install(const Kit& kit) { InstalledKit() = kit; }
  static const Kit& GetKit() { return InstalledKit(); }

  // Not owned: all are controls of the window.
  YControl* Panel = nullptr;
  YControl* CloseButton = nullptr;
  YControl* MinimizeButton = nullptr;
  YControl* MaximizeButton = nullptr;
  YControl* CollapseButton = nullptr;
  // The number of command and standard buttons the last update showed.
  int32_t ButtonCount = 0;
  YControl* TitleArea = nullptr;

 private:
  static Kit& InstalledKit() {
    static Kit kit;
    return kit;
  }
};
