#pragma once
// YX11WarningBox: where ShowWarningBox goes while a display is up. A warning
// from any thread is handed to the GUI thread's loop and the caller goes on at
// once; there it is shown in an error box ("Error") that runs no loop of its
// own (YWarningBoxes, gui/controls/YMessageBox.h), on the desktop of the GUI
// module made last. Warnings that arrive while a box is open wait for it, so
// each gets its own box, in order; the GUI tick goes on while a box is open.
// A desktop that goes (its instance closed) takes its box with it
// (CloseOn), and the warning opens again on the next desktop. Without the
// display (before the window system starts, after it goes) or without a GUI
// module to show the box in, warnings go to standard error.

#include <cstdint>
#include <memory>

#include "core/YString.h"

// Named without their headers: the Xlib code includes this one.
class YControl;
class YMessageBox;
class YWarningBoxes;
class YX11EventLoop;

class YX11WarningBox {
 public:
  // Becomes the warning display.
  explicit YX11WarningBox(YX11EventLoop& loop);
  // Puts the previous display back.
  ~YX11WarningBox();
  YX11WarningBox(const YX11WarningBox&) = delete;
  YX11WarningBox& operator=(const YX11WarningBox&) = delete;

  // GUI thread: shows the text in an error box (after the boxes before it).
  void Open(const YString& text);
  // GUI thread: the desktop (a module's pseudo root) is about to go.
  void CloseOn(const YControl* desktop);
  // The warnings shown in boxes so far; the box open now (none: null).
  int32_t GetShownCount() const;
  YMessageBox* GetOpenBox() const;

 private:
  static void Show(const YString& text);

  YX11EventLoop& loop;
  uint64_t generation;
  std::unique_ptr<YWarningBoxes> boxes;
  void (*previous)(const YString&) = nullptr;
};
