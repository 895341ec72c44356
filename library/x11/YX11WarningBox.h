#pragma once
// YX11WarningBox: where ShowWarningBox goes while a display is up. A warning
// from any thread is handed to the GUI thread's loop and the caller goes on at
// once; there it is shown in the framework's error box (ShowErrorMessage),
// owned by no window, on the desktop of the GUI module made last. Warnings
// that arrive while a box is open wait for it, so each gets its own box, in
// order; the GUI tick pauses while a box is open. Without the display (before
// the window system starts, after it goes) or without a GUI module to show
// the box in, warnings go to standard error.

#include <cstdint>

#include "core/YString.h"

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
  // The warnings shown in boxes so far.
  int32_t GetShownCount() const { return shown; }

 private:
  static void Show(const YString& text);

  YX11EventLoop& loop;
  uint64_t generation;
  int32_t shown = 0;
  void (*previous)(const YString&) = nullptr;
};
