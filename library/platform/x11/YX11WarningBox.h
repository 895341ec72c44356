#pragma once
// YX11WarningBox: where ShowWarningBox goes while a display is up. A warning
// from any thread is handed to the GUI thread's loop and the caller goes on at
// once; there the box, a small window drawn by the framework's software
// drawer, shows it (a warning that arrives while the box is open is added
// below the others). A click, a key or the window manager's close button
// closes it. Without the display (before the window system starts, after it
// goes) warnings go to standard error again.
//
// The box never runs a loop of its own, so the GUI tick keeps running while it
// is open.

#include <cstdint>
#include <memory>

#include "core/YString.h"
#include "platform/x11/YX11WindowSystem.h"

class YBitmap;
class YX11Display;
class YX11EventLoop;
union _XEvent;

class YX11WarningBox {
 public:
  // The box's title.
  static constexpr char Title[] = "Warning";

  // Becomes the warning display.
  YX11WarningBox(YX11Display& display, YX11EventLoop& loop);
  // Puts the previous display back and closes the window.
  ~YX11WarningBox();
  YX11WarningBox(const YX11WarningBox&) = delete;
  YX11WarningBox& operator=(const YX11WarningBox&) = delete;

  // GUI thread: shows the text (adds it to an open box).
  void Open(const YString& text);
  void Close();
  // GUI thread: the box's own events; false for events of other windows.
  bool HandleEvent(_XEvent& event);

  YX11Window GetWindow() const { return window; }
  const YString& GetText() const { return text; }

 private:
  static void Show(const YString& text);
  void Render();
  void Paint();

  YX11Display& display;
  YX11EventLoop& loop;
  YX11Window window = 0;
  YString text;
  std::unique_ptr<YBitmap> image;
  uint64_t generation;
  void (*previous)(const YString&) = nullptr;
};
