#pragma once
// YX11Display: one connection to the X server, owned by one window system,
// with the context that maps native windows to their controls.
// YX11ErrorTrap: our own X error handler around calls that may fail (a window
// that is gone, a refused warp). Xlib's default handler ends the process,
// and the process is the host's: every such call runs inside a trap, which
// installs our handler after an XSync and puts the previous one back after
// another, so that errors of the trapped requests arrive while it is in place.
// A trap may also end without waiting (EndUnanswered: a frame's present):
// the errors of its requests then come whenever Xlib next reads the
// connection, under whatever handler is in place, so the connection's own
// hook (Xlib's per-connection wire-to-error conversion) takes them by their
// serial numbers first and counts them for the requests' owner; they reach
// no handler, neither the host's nor a later trap's.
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
#include <memory>

class YControl;

// The errors the server answered to requests sent without waiting for it,
// counted as they are read (a paint context's presents).
struct YX11RequestFailures {
  int32_t Count = 0;
  int FirstCode = 0;
};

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

  // Sends what Xlib holds of the connection's requests, unless nothing was
  // made since the last time this flushed (Xlib's flush also reads the
  // connection: two system calls saved a frame).
  static void Flush(Display* display);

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
  // Sends the trapped requests without waiting for the server's answers
  // (Xlib's own requests only) and puts the previous handler back: the
  // errors that come later are counted in failures (null: dropped), not
  // given to any handler. Returns the first error's code known by now.
  int EndUnanswered(const std::shared_ptr<YX11RequestFailures>& failures);

  // The requests left unanswered on the display whose answers have not come
  // yet (their errors may still come).
  static int32_t GetUnansweredRuns(Display* display);
  // The display is closing: forgets its unanswered requests.
  static void ForgetDisplay(Display* display);

 private:
  friend int TrapErrorHandler(Display*, XErrorEvent*);
  Display* display;
  YX11ErrorTrap* outer;
  int (*previous)(Display*, XErrorEvent*);
  // The serial of the trap's first request: an error of an earlier one is
  // not the trap's.
  unsigned long firstRequest = 0;
  int firstError = 0;
  bool ended = false;
  bool xlibOnly = false;
};
