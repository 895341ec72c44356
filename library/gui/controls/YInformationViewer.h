#pragma once
// YInformationViewer: a long text (plain or formatted caption) in a vertically
// scrolling area whose preferred size comes from the text and the screen.
// YInformationWindow: a top-level window around one viewer with "Close", or
// "Ok" and "Cancel"; the modal text viewer (ShowTextViewer) opens one.
//
// The "fit" size: about the proportions of half the screen's work area and
// the area of the text, never wider than half the screen; a text taller than
// half the screen at that width gets half the screen both ways and scrolls.

#include <cstdint>
#include <functional>

#include "graphics/YCaption.h"
#include "gui/controls/ScrollerContainer.h"
#include "gui/controls/YButton.h"

class YStatic;

class YInformationViewer : public ScrollerContainer {
 public:
  static constexpr int32_t LookPanel = 3;
  static constexpr int32_t Border = 10;
  static constexpr int32_t MinTextWidth = 200;

  // The container and its static text "static" showing the caption, wrapped;
  // with fit the preferred size is computed.
  YInformationViewer(YControl* parent, const YString& name, YCaptionRef caption, bool fit);

  // The fit rule for a text of the natural size (width, height), the work
  // area (areaWidth x areaHeight pixels) and the drawer's scale; heightForWidth
  // gives the text's height at a width. The minimum client size in style units.
  static YPoint ComputeFitSize(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight, double scale,
                               const std::function<int32_t(int32_t)>& heightForWidth);

  YStatic* text = nullptr;
};

class YInformationWindow : public YControl {
 public:
  // A window of the GUI's desktop owned by the owner's window, titled (or
  // "Information"), around a fitted viewer "viewer"; "Ok" (result 1) and
  // "Cancel" (result 2) bound to the two handlers with okCancel, else "Close"
  // bound to the first. Returned unopened.
  YInformationWindow(YControl* owner, const YString& name, YCaptionRef caption, const YString& title, bool okCancel,
                     const YButton::ClickHandler* first = nullptr, const YButton::ClickHandler* second = nullptr);

  YString title;
  YInformationViewer* viewer = nullptr;
  YButton* okButton = nullptr;
  YButton* cancelButton = nullptr;
};
