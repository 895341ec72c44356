#pragma once
// YNativeWindow: everything that belongs to the native X window of one
// top-level control. The control holds the record in its tagged slots under
// "W3WD" (owned, so a control that goes first deletes it); the window system
// finds it there. The record's destructor frees the backing bitmap and the
// paint context, never the X window: DestroyNativeWindow does that.
//
// Drawing: without an OpenGL context the window is drawn by the bitmap drawer
// into the backing bitmap (always the window's size once painted) and shown
// through the paint context (YX11PaintContext.h).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YGraphicsTypes.h"
#include "graphics/YBitmap.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/YWindowPainter.h"
#include "x11/YDrawerOpenGL.h"
#include "x11/YX11Input.h"
#include "x11/YX11PaintContext.h"

struct _XDisplay;

// The visual new windows are made with, and its depth. The software path
// takes the screen's default visual, or with translucent a 32-bit TrueColor
// one with alpha when the server has it. With openGL the visual of the GLX
// configuration comes first, so that every window context fits its window;
// the software choice when GLX offers none.
struct YX11VisualChoice {
  void* Visual = nullptr;  // an Xlib Visual
  int32_t Depth = 0;
  bool OpenGL = false;  // the GLX configuration's
};
YX11VisualChoice ChooseWindowVisual(_XDisplay* display, bool translucent, bool openGL = false);

class YNativeWindow {
 public:
  // The tagged slot's tag, "W3WD".
  static constexpr uint32_t Tag = uint32_t('W') << 24 | uint32_t('3') << 16 | uint32_t('W') << 8 | uint32_t('D');

  YNativeWindow() = default;
  YNativeWindow(const YNativeWindow&) = delete;
  YNativeWindow& operator=(const YNativeWindow&) = delete;
  virtual ~YNativeWindow() = default;

  YDrawerToYBitmap BitmapDrawer{nullptr};
  // Set while the window's OpenGL context exists (the context itself belongs
  // to the OpenGL drawer).
  bool HasContext = false;
  // The OpenGL drawer, made by the hooks of YX11WindowSystem::InstallOpenGL.
  std::unique_ptr<YDrawerOpenGL> OpenGL;
  // Whether the OpenGL frame holds a whole picture of the window yet.
  bool OpenGLFramePainted = false;
  YBitmap Backing;
  YX11PaintContext PaintContext;
  YX11Id Native = 0;
  YX11Id HostParent = 0;
  double Scale = 1.0;
  // Inclusive, of the window before the first MaximizeWindow.
  YRect RestoreRectangle = YRect::Empty();
  bool Maximized = false;
  bool Hosted = false;
  // The sizes asked of the server and not yet reported back, oldest first,
  // each with its request's serial: the server reports them in that order,
  // a report of one that a later request has replaced is stale, and a
  // report made before a request was carried out says nothing of it.
  struct RequestedSize {
    YPoint Size;
    unsigned long Serial;
  };
  std::vector<RequestedSize> RequestedSizes;
  // The last place on the root asked of the server for a window not hosted
  // (a window manager grants it late), until the window is shown.
  YPoint AskedPlace;
  bool PlaceAsked = false;
  YTouchTracker Touch;

  // ---- X11 ----
  YX11InputTranslator Input;
  // The keys pressed in this window and not yet released here: a release
  // reaches its controls only after its press did.
  std::vector<int32_t> PressedKeys;
  YX11Id Colormap = 0;
  void* Visual = nullptr;     // the Xlib Visual the window was made with
  bool OpenGLVisual = false;  // that Visual is the GLX configuration's
  int32_t Depth = 0;
  bool Translucent = false;
  // Override-redirect with a pointer grab while shown; a click outside
  // deactivates it.
  bool Popup = false;
  // The window's own _NET_WM_STATE entries, written at every show.
  bool StateAbove = false;
  bool StateSkipTaskbar = false;
  // Asked to be shown while it waits for its host window.
  bool ShowWhenHosted = false;
  // ---- a hosted window's visibility (YX11HostVisibility.cpp) ----
  // The host's windows from HostParent up to the root's child, whose
  // mapping we follow: the host hides its window (unmaps it or a window
  // above it) without removing ours.
  std::vector<YX11Id> HostAncestors;
  // Whether the hosted window was viewable when last looked at.
  bool HostViewable = true;
  // The owned windows hidden with it (or asked to show while it was
  // hidden), shown again when it is viewable again.
  std::vector<YX11Id> HiddenWithHost;
  // This window is one of those: it waits for its host, and takes no input.
  bool WaitsForHost = false;
  // A window owned by a hosted window, shown and not yet touched by the
  // user: it moves with its host's window, so that a box placed while the
  // host was still placing its window comes up over the editor. Shown
  // before (its first show marks it), it follows no more after a press or a
  // key in it.
  bool Shown = false;
  bool FollowsHost = false;
  // Where its hosted owner was on the screen when this window was given its
  // place (read with the place): a following window moves by as much as the
  // host moved since, however late the host's own events are read.
  YPoint PlacedHostOrigin;
  bool PlacedHostOriginKnown = false;
  // A hosted window at least as wide as its host's window (SetFollowHostSize).
  bool FollowsHostSize = false;
  // The area to paint and show as a few rectangles (inclusive, joined as the
  // window painter joins its own), and whether a paint is already on its way.
  YWindowPainter::Region Invalid;
  bool PaintPosted = false;
};
