#pragma once
// YX11WindowSystem: the window system over Xlib. It owns the display
// connection (opened by Initialize, on the thread that becomes the GUI
// thread) and attaches it to the GUI thread's event loop.
//
// Warnings go to a box of its own while it runs (YX11WarningBox.h).
//
// Screens: the RandR monitors, each cut to the desktop's work area
// (_NET_WORKAREA of the current desktop) when a window manager publishes
// one; without RandR monitors the whole screen. Scale: with "HDPI" on, the
// resource "Xft.dpi" / 96, held at 1 or more (X11 has one DPI for every
// monitor); with it off, 1.
//
// The native windows themselves (creation, embedding, painting, input) come
// with the window procedure; until then their operations are neutral: no
// rectangle, not visible, nothing done.

#include <functional>
#include <memory>
#include <vector>

#include "core/YGraphicsTypes.h"
#include "windows/YMessageLoopCounter.h"
#include "windows/YWindowSystem.h"

class YX11Clipboard;
class YX11Cursors;
class YX11DropTarget;
union _XEvent;
class YX11Display;
class YX11EventLoop;
class YX11WarningBox;

// An X window id, named without Xlib's header (see YX11EventLoop.h).
using YX11Window = unsigned long;

class YX11WindowSystem : public YWindowSystem {
 public:
  // The name GetInfo gives.
  static constexpr char InfoName[] = "X11 native window-system";

  explicit YX11WindowSystem(YX11EventLoop& loop);
  ~YX11WindowSystem() override;

  int32_t GetCapabilities() override { return ReportsMouseLeave | ResizesLive; }
  void GetInfo(YWindowSystemInfo& info) override;
  // Opens the display (raises "Could not open the display."), names the
  // class, measures the scale and hands it to the window manager.
  void Initialize() override;
  YRect GetWindowWorkArea(YControl* window) override;
  YRect GetWorkArea(const YPoint* point) override;
  void EnableInput(bool mouse, bool keyboard) override;
  void CreateNativeWindow(YControl*, const YString&, bool, YPoint, YPoint, bool) override {}
  void DestroyNativeWindow(YControl*) override {}
  void RefreshScale(YControl* window) override { CheckScale(window); }
  double GetScale(YControl* window) override;
  double GetUnitScale() override { return 1.0; }
  void CheckScale(YControl* window) override;
  void EmbedInOwner(YControl*, YControl*, bool) override {}
  void SetHostWindow(YControl*, YNativeHandle) override {}
  YNativeHandle GetNativeHandle(YControl*) override { return 0; }
  bool IsWindowVisible(YControl*) override { return false; }
  void SetWindowTitle(YControl*) override {}
  void SetWindowPosition(YControl*, YPoint) override {}
  void SetWindowRectangle(YControl*, YRect) override {}
  YRect GetWindowRectangle(YControl* window) override;
  void MaximizeWindow(YControl*) override {}
  void RestoreWindow(YControl*) override {}
  void MinimizeWindow(YControl*) override {}
  bool IsWindowMaximized(YControl*) override { return false; }
  bool IsWindowMinimized(YControl*) override { return false; }
  void ShowWindow(YControl*) override {}
  void HideWindow(YControl*) override {}
  void ActivateNativeWindow(YControl* window) override;
  YControl* GetForegroundControl() override;
  int32_t PumpMessages() override;
  // Runs the event loop until the window has a result, an end request for
  // it arrives or a quit is asked for; a quit ends this loop and is asked for
  // again for the loop outside it.
  void RunModalLoop(YControl* window) override;
  // The first result wins: a window that has one already is left alone.
  void EndModalLoop(YControl* window, int32_t result) override;
  void RunMessageLoop() override;
  // Ends the innermost running loop: a modal loop when one runs, else Run.
  void QuitMessageLoop() override;
  void DrawFocusFrame(int32_t, int32_t, int32_t, int32_t) override {}
  void InvalidateWindowRectangle(YControl*, YRect) override {}
  void UpdateWindow(YControl*) override {}
  YDrawer* GetDrawer(YControl*) override { return nullptr; }
  bool GetScreenShot(YControl*, YBitmap&) override { return false; }
  void SetMouseCapture(YControl*, bool) override {}
  // Defines the cursor on the window's native window (YX11Cursors.h).
  void SetCursor(YControl* window, YStyleCursor* cursor, int32_t cursorId) override;
  YPoint GetCursorPosition() override;
  YPoint GetCursorPositionInWindow(YControl* window) override;
  bool WarpCursor(YControl* window, YPoint point) override;
  void TrackMouseLeave(YControl*, bool) override {}
  uint8_t GetInputState() override;
  // The CLIPBOARD selection on a background window of its own, made on first
  // use (none before Initialize).
  YClipboardBackend* GetClipboard() override;

  // ---- X11 specifics (GUI thread) ----
  YX11Display& GetDisplay() const { return *display; }
  // The box that shows warnings while the display is up (none before).
  YX11WarningBox* GetWarningBox() const { return warningBox.get(); }
  const YString& GetClassName() const { return className; }
  // The default scale measured by Initialize.
  double GetDefaultScale() const { return defaultScale; }
  // The monitors (inclusive screen rectangles) and their work areas; first
  // the primary (the one RandR marks, else the one at the origin).
  struct Monitor {
    YRect Area;
    YRect WorkArea;
  };
  std::vector<Monitor> GetMonitors();
  // Moves the pointer to a screen point; false when warping is not allowed
  // (touch input) or the server refuses. Motion the jump causes is dropped.
  bool WarpPointer(YPoint screenPoint);
  // The control of the innermost of our windows under the pointer, with the
  // pointer in that window's coordinates; none when the pointer is over no
  // window of ours.
  YControl* GetWindowUnderPointer(YPoint& pointInWindow);
  void SetWarpAllowed(bool allowed) { warpAllowed = allowed; }
  YMessageLoopCount& GetMessageLoopCount() { return loopCount; }
  // When the last modal loop started (framework milliseconds).
  uint32_t GetModalLoopStart() const { return modalLoopStart; }
  // Records the scale of the monitor under the native window for the
  // window's control (YWindows::SetWindowDisplayScale).
  void UpdateWindowScale(YControl* window, YX11Window native);
  // Brings a native window forward (the window manager's activation
  // message, else a raise) and gives it the keyboard focus unless told not to.
  void ActivateWindow(YX11Window native, bool takeFocus);
  // The cursor of the identifier (or the style image) on a native window.
  void DefineCursor(YX11Window native, YStyleCursor* cursor, int32_t cursorId);
  // The drop target of our top-level windows (made on first use). Drops go
  // to the handler; without one they are refused.
  YX11DropTarget& GetDropTarget();
  using DropHandler = std::function<bool(YX11Window window, const std::vector<YString>& files, int32_t x, int32_t y)>;
  void SetDropHandler(DropHandler handler) { dropHandler = std::move(handler); }
  // Every event of the connection: the clipboard's, then the warning box's.
  void HandleEvent(_XEvent& event);
  // The hidden 1 x 1 window of contexts not bound to a visible window; raises
  // "Could not create temporary background window." when the server refuses.
  YX11Window CreateBackgroundWindow();
  void DestroyBackgroundWindow(YX11Window window);

 private:
  YX11EventLoop& loop;
  std::unique_ptr<YX11Display> display;
  std::unique_ptr<YX11WarningBox> warningBox;  // goes before the display
  std::unique_ptr<YX11Clipboard> clipboard;    // likewise
  std::unique_ptr<YX11Cursors> cursors;        // likewise
  std::unique_ptr<YX11DropTarget> dropTarget;  // likewise
  DropHandler dropHandler;
  YString className;
  double defaultScale = 1.0;
  bool mouseInput = true;
  bool keyboardInput = true;
  bool warpAllowed = true;
  YMessageLoopCount loopCount;
  struct ModalFrame {
    YControl* Window = nullptr;
    bool Ended = false;
    bool Quit = false;
  };
  std::vector<ModalFrame*> modalFrames;  // innermost last
  uint32_t modalLoopStart = 0;
};
