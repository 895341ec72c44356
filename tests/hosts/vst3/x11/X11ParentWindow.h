#pragma once
// A host's parent window on the test display: a plain top-level X11 window
// of its own connection, as a host gives a view to embed into. Xlib stays in
// X11ParentWindow.cpp (compiled alone), so the controls' headers never meet
// its macros.

#include <cstdint>

class YBitmap;

class X11ParentWindow {
 public:
  // Opens the display of $DISPLAY and maps a width x height window; Id() is
  // 0 when that failed.
  X11ParentWindow(int32_t width, int32_t height);
  ~X11ParentWindow();
  X11ParentWindow(const X11ParentWindow&) = delete;
  X11ParentWindow& operator=(const X11ParentWindow&) = delete;

  uint64_t Id() const { return window; }
  void Resize(int32_t width, int32_t height);
  // Moves the window's top left corner to this place of the screen.
  void Move(int32_t left, int32_t top);
  // Unmaps the window and maps it again, as a host hides its plug-in window
  // and shows it again without removing the view (Ardour).
  void Hide();
  void Show();
  // Destroys the window now, as a host that closes its window before it
  // removes the view.
  void Destroy();
  // Handles what the server sent to this connection.
  void Drain();
  // What the server shows in the window, the embedded editor included,
  // opaque; false while it is not viewable.
  bool Capture(YBitmap& bitmap);

 private:
  void* display = nullptr;
  uint64_t window = 0;
};
