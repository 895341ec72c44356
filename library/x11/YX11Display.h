#pragma once
// YX11Display: one connection to the X server, owned by one window system,
// with the context that maps native windows to their controls.
// YX11ErrorTrap: our own X error handler around calls that may fail (a window
// that is gone, a refused warp). Xlib's default handler ends the process,
// and the process is the host's: every such call runs inside a trap, which
// installs our handler after an XSync and puts the previous one back after
// another, so that errors of the trapped requests arrive while it is in place.
//
//   YX11ErrorTrap trap(display.Get());
//   XGetWindowAttributes(display.Get(), window, &attributes);
//   if (trap.End() != 0) ...   // the first error code, e.g. BadWindow
//
// All calls on the GUI thread.

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <cstdint>

class YControl;

class YX11Display {
 public:
  // Opens the display of $DISPLAY (or the name); raises
  // "Could not open the display." when there is none.
  explicit YX11Display(const char* name = nullptr);
  ~YX11Display();
  YX11Display(const YX11Display&) = delete;
  YX11Display& operator=(const YX11Display&) = delete;

  Display* Get() const { return display; }
  // The connection's descriptor, readable when the server sent something.
  int GetDescriptor() const { return ConnectionNumber(display); }
  Window GetRoot() const { return DefaultRootWindow(display); }

  // The control of a native window (none when the window is not ours).
  void SetControl(Window window, YControl* control);
  YControl* FindControl(Window window) const;
  void ForgetControl(Window window);

 private:
  Display* display = nullptr;
  XContext context = 0;
};

class YX11ErrorTrap {
 public:
  // What the trapped calls send. Libraries that share the connection through
  // XCB (Mesa's GLX) send requests Xlib does not count, so only a trap around
  // Xlib's own requests may leave out a sync whose answer has come already
  // (a trap inside another, or one that ends right after a sync): each
  // frame's present then costs one round trip instead of four.
  enum Requests { Any, XlibOnly };

  explicit YX11ErrorTrap(Display* display, Requests requests = Any);
  // Ends the trap when End was not called.
  ~YX11ErrorTrap();
  YX11ErrorTrap(const YX11ErrorTrap&) = delete;
  YX11ErrorTrap& operator=(const YX11ErrorTrap&) = delete;

  // Waits for the server's answers, puts the previous handler back and
  // returns the first error's code (0 when none came).
  int End();

 private:
  friend int TrapErrorHandler(Display*, XErrorEvent*);
  Display* display;
  YX11ErrorTrap* outer;
  int (*previous)(Display*, XErrorEvent*);
  int firstError = 0;
  bool ended = false;
  bool xlibOnly = false;
};
