#pragma once
// YWindowSystem: the one object through which the framework uses the native
// windowing layer. Controls never talk to the windowing layer themselves: they
// call these operations with their top-level control (the window) while that
// window has a native window, and the window system finds the window's native
// record through the control. The operations keep one fixed order; the X11
// layer implements them, and the tests use a recording fake without a
// display.
//
// Rectangles handed out are inclusive; the empty rectangle is {0, 0, -1, -1}.
// Input-state bits: 1 left, 2 middle, 4 right button, 0x10 Ctrl, 0x20 Alt,
// 0x40 Shift. Cursor identifiers: 0 default, 1 wait, 4 clickable control, 10
// corner resize, 11 and 12 edge resize, 14 drag accepted, 15 drag refused.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "core/YString.h"

class YBitmap;
class YClipboardBackend;
class YControl;
class YDrawer;
struct YStyleCursor;

// The native handle of a window (an X11 window id, or a host's window).
using YNativeHandle = uintptr_t;

// What GetInfo fills.
struct YWindowSystemInfo {
  YString Name;
};

class YWindowSystem {
 public:
  // Capability bits of GetCapabilities.
  static constexpr int32_t ReportsMouseLeave = 1;  // hover tracking needs no rectangle test
  static constexpr int32_t ResizesLive = 2;        // no resize outline is drawn

  YWindowSystem() = default;
  YWindowSystem(const YWindowSystem&) = delete;
  YWindowSystem& operator=(const YWindowSystem&) = delete;
  virtual ~YWindowSystem() = default;

  virtual int32_t GetCapabilities() = 0;
  virtual void GetInfo(YWindowSystemInfo& info) = 0;
  // Runs once, on the thread that becomes the GUI thread, before any window.
  virtual void Initialize() = 0;
  // The work area of the monitor nearest to the window; a window without a
  // native window gets GetWorkArea(nullptr).
  virtual YRect GetWindowWorkArea(YControl* window) = 0;
  // With a point, the work area of the monitor nearest to it; else the
  // primary one.
  virtual YRect GetWorkArea(const YPoint* point) = 0;
  virtual void EnableInput(bool mouse, bool keyboard) = 0;
  virtual void CreateNativeWindow(YControl* window, const YString& title, bool applicationWindow, YPoint position,
                                  YPoint size, bool hosted) = 0;
  // Accepts a window without a native window.
  virtual void DestroyNativeWindow(YControl* window) = 0;
  virtual void RefreshScale(YControl* window) = 0;
  virtual double GetScale(YControl* window) = 0;
  virtual double GetUnitScale() = 0;
  virtual void CheckScale(YControl* window) = 0;
  virtual void UnusedOperation1() {}
  virtual void EmbedInOwner(YControl* window, YControl* owner, bool enable) = 0;
  // Embeds the window in a host window, or detaches it with 0.
  virtual void SetHostWindow(YControl* window, YNativeHandle parent) = 0;
  virtual YNativeHandle GetNativeHandle(YControl* window) = 0;
  virtual int32_t UnusedOperation2() { return 0; }
  virtual bool IsWindowVisible(YControl* window) = 0;
  // Sets the native title to the window's caption text.
  virtual void SetWindowTitle(YControl* window) = 0;
  virtual void SetWindowPosition(YControl* window, YPoint position) = 0;
  virtual void SetWindowRectangle(YControl* window, YRect rectangle) = 0;
  virtual YRect GetWindowRectangle(YControl* window) = 0;
  virtual int32_t UnusedOperation3() { return 0; }
  virtual void MaximizeWindow(YControl* window) = 0;
  virtual void RestoreWindow(YControl* window) = 0;
  virtual void MinimizeWindow(YControl* window) = 0;
  virtual bool IsWindowMaximized(YControl* window) = 0;
  virtual bool IsWindowMinimized(YControl* window) = 0;
  virtual void ShowWindow(YControl* window) = 0;
  virtual void HideWindow(YControl* window) = 0;
  // Brings the window to the front and gives it the keyboard focus.
  virtual void ActivateNativeWindow(YControl* window) = 0;
  // The window control of the foreground window when it is one of ours.
  virtual YControl* GetForegroundControl() = 0;
  // Returns the number of messages dispatched.
  virtual int32_t PumpMessages() = 0;
  virtual void RunModalLoop(YControl* window) = 0;
  virtual void EndModalLoop(YControl* window, int32_t result) = 0;
  // The answer of a modal run ended from outside: closed, cancelled.
  static constexpr int32_t CancelResult = 2;
  // Ends the modal runs that wait for the owner's windows (the owner going:
  // an editor closed while its dialog is open) with CancelResult, and lets
  // the code waiting for them unwind before the owner goes. A system whose
  // modal runs are nested loops has nothing waiting here.
  virtual void EndModalLoopsOf(YControl* owner) { static_cast<void>(owner); }
  virtual void RunMessageLoop() = 0;
  virtual void QuitMessageLoop() = 0;
  // The resize outline on the screen; drawing it twice removes it.
  virtual void DrawFocusFrame(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  // Both act on the native window of the control's root window.
  virtual void InvalidateWindowRectangle(YControl* control, YRect rectangle) = 0;
  virtual void UpdateWindow(YControl* control) = 0;
  // The drawer that paints the window, clipped to its whole surface.
  virtual YDrawer* GetDrawer(YControl* window) = 0;
  virtual bool GetScreenShot(YControl* window, YBitmap& bitmap) = 0;
  virtual void SetMouseCapture(YControl* window, bool on) = 0;
  virtual void SetCursor(YControl* window, YStyleCursor* cursor, int32_t cursorId) = 0;
  virtual void UnusedOperation4() {}
  // Screen coordinates.
  virtual YPoint GetCursorPosition() = 0;
  // The window's client coordinates.
  virtual YPoint GetCursorPositionInWindow(YControl* window) = 0;
  // Moves the pointer to a client point; false (nothing moved) while warping
  // is not allowed.
  virtual bool WarpCursor(YControl* window, YPoint point) = 0;
  // Asks for (or stops) a notice when the pointer leaves the window.
  virtual void TrackMouseLeave(YControl* window, bool on) = 0;
  virtual uint8_t GetInputState() = 0;
  // The system clipboard (windows/YClipboard.h); none without one.
  virtual YClipboardBackend* GetClipboard() { return nullptr; }
  // Follows a change of the GPU mode in the open window: it draws through
  // OpenGL or the software drawer from its next frame, as a window made now
  // would (nothing where the system draws one way only).
  virtual void ApplyGpuMode(YControl*) {}
  // A hosted window whose host says its size only by the window it gives
  // (VST 2.4) is made as wide as that window where it is wider, whenever
  // either changes: a host window wider than the editor (a host's toolbar)
  // shows the editor's own margins around its centred art, not the host's
  // background (nothing where the system has no such host windows).
  virtual void SetFollowHostSize(YControl*, bool) {}
};
