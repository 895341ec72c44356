#pragma once
// The controls of a window's caption bar: the caption panel over the caption
// strip, the title area inside it (which the style paints the title into),
// and the caption buttons: one per caption command the window carries
// (YMenuCommand), then the standard Collapse, Minimize, Maximize and Close.
//
// The textured style builds and takes bars away through the kit that
// InstallCaptionBars hands it (YCaptionBar::Install); the GUI's start-up
// installs it with the standard control makers.

#include <cstdint>

#include "gui/controls/YButton.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/controls/YStatic.h"
#include "gui/styles/YCaptionBar.h"

struct YCaptionElement;
class YCaptionTitleArea;

// Lets the textured style build caption bars from the controls here.
void InstallCaptionBars();

// The developer tool that a right click on a caption button or on the title
// area runs for the caption's window (the editor frame's screenshots and
// structure dump); none until a layer above sets it.
using YCaptionRightClickTool = void (*)(YControl* window);
void SetCaptionRightClickTool(YCaptionRightClickTool tool);
YCaptionRightClickTool GetCaptionRightClickTool();

// The window's caption panel: it widens its minimal width by the caption's
// content borders, and a left double click on it collapses, maximises or
// restores the window.
class YCaptionPanel : public YPanel {
 public:
  YCaptionPanel(YControl* window, YCaptionElement* captionElement);

  void AdjustMinimalSize(YPoint& size) override;
  // Follows the window's width on every rectangle pass.
  void UpdateRectangles() override;
  int32_t OnEvent(YControlEvent* event) override;

  // Lies over the caption strip inside the caption's content borders, as
  // wide as the window (collapsed: the wider of its sizes).
  void Place();

  // What a double click on the bar does to its window: collapsable windows
  // toggle their collapsed state; a window that may be maximised is
  // restored or maximised (with Ctrl held, restored and shrunk to its
  // content instead).
  static void OnDoubleClick(YControl* window, bool ctrlHeld);

  YCaptionElement* element;
  YCaptionTitleArea* titleArea = nullptr;
};

// The room the title takes in the bar: the title's width in the caption font
// plus 8, measured again on every layout so that it follows the title.
class YCaptionTitleArea : public YPanel {
 public:
  static constexpr int32_t TitleSpace = 8;

  YCaptionTitleArea(YCaptionPanel* panel, YCaptionElement* captionElement);

  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  void UpdateRectangles() override;

  YCaptionElement* element;

 private:
  void OnRightClick(YControlPointArgs* args);

  bool measuring = false;
};

// A button of the caption bar: a standard one (its role says which) or the
// button of a caption command. Never a tab stop.
class YCaptionButton : public YButton {
 public:
  enum class Role : uint8_t { Command, Collapse, Minimize, Maximize, Close };
  static constexpr uint32_t CommandTag = YControl::MakeTag("CCBI");
  static constexpr int32_t LookCaptionButton = 9;

  YCaptionButton(YCaptionPanel* panel, const YString& name, const YCaptionRef& shown, Role buttonRole);

  // The switching of the base, then the role's action on the window.
  void Click(const YPoint* point) override;

  // The command the button stands for (its "CCBI" link), or null.
  YMenuCommand* GetCommand() const { return static_cast<YMenuCommand*>(FindTag(CommandTag)); }

  YCaptionPanel* panel;
  Role role;
  // The 8 x 1 gap after the button, made on first need.
  YControl* gap = nullptr;

 private:
  void OnRightClick(YControlPointArgs* args);
};
