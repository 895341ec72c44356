#pragma once
// YX11WindowSystem: the window system over Xlib. It owns the display
// connection (opened by Initialize, on the thread that becomes the GUI
// thread) and attaches it to the GUI thread's event loop.
//
// Warnings go to the framework's error box while it runs (YX11WarningBox.h).
//
// Screens: the RandR monitors, each cut to the desktop's work area
// (_NET_WORKAREA of the current desktop) when a window manager publishes
// one; without RandR monitors the whole screen. Scale: with "HDPI" on, the
// resource "Xft.dpi" / 96, held at 1 or more (X11 has one DPI for every
// monitor); with it off, 1.
//
// Native windows (YX11NativeWindows.cpp): each top-level control's X window
// with its record (YX11NativeWindow.h), created unmapped with the visual
// ChooseWindowVisual picks, embedded into a host's window by reparenting,
// painted by the software drawer and shown with XPutImage (MIT-SHM when the
// server shares memory). Their events go to the controls there too.

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/YGraphicsTypes.h"
#include "gui/YWindowPainter.h"
#include "windows/YMessageLoopCounter.h"
#include "windows/YWindowSystem.h"

class YNativeWindow;
struct YControlEvent;
class YX11Clipboard;
class YX11Compose;
class YX11Cursors;
class YX11DropTarget;
union _XEvent;
class YX11Display;
class YX11EventLoop;
class YX11WarningBox;

// An X resource id (YX11PaintContext.h), named without Xlib's header.
using YX11Id = unsigned long;

// An X window id, named without Xlib's header (see YX11EventLoop.h).
using YX11Window = unsigned long;

class YX11WindowSystem : public YWindowSystem {
 public:
  // The name GetInfo gives.
  static constexpr char InfoName[] = "X11 native window-system";
  // How long button, wheel and touch input is swallowed after a window
  // hides (the mouse blackout, YWindows::ArmMouseBlackout): clicks aimed at
  // the window that went must not land on the one below it.
  static constexpr uint32_t MouseBlackoutMilliseconds = 100;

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
  // Creates the window unmapped; a hosted one at (0, 0), shown only once it
  // is in its host's window. A failure warns and leaves the window without
  // a native window.
  void CreateNativeWindow(YControl* window, const YString& title, bool applicationWindow, YPoint position, YPoint size,
                          bool hosted) override;
  void DestroyNativeWindow(YControl* window) override;
  void RefreshScale(YControl* window) override { CheckScale(window); }
  double GetScale(YControl* window) override;
  double GetUnitScale() override { return 1.0; }
  void CheckScale(YControl* window) override;
  // Owned windows are transient for their owner; with enable, a child of it.
  void EmbedInOwner(YControl* window, YControl* owner, bool enable) override;
  // Reparents into the host's window at (0, 0) and maps it (with
  // _XEMBED_INFO), or with 0 back to the root. Errors (a host window that is
  // gone) are trapped and ignored.
  void SetHostWindow(YControl* window, YNativeHandle parent) override;
  void SetFollowHostSize(YControl* window, bool follow) override;
  YNativeHandle GetNativeHandle(YControl* window) override;
  bool IsWindowVisible(YControl* window) override;
  void SetWindowTitle(YControl* window) override;
  void SetWindowPosition(YControl* window, YPoint position) override;
  // A hosted window is only resized.
  void SetWindowRectangle(YControl* window, YRect rectangle) override;
  YRect GetWindowRectangle(YControl* window) override;
  void MaximizeWindow(YControl* window) override;
  void RestoreWindow(YControl* window) override;
  void MinimizeWindow(YControl* window) override;
  bool IsWindowMaximized(YControl* window) override;
  bool IsWindowMinimized(YControl* window) override;
  // From another thread the showing is posted to the GUI thread.
  void ShowWindow(YControl* window) override;
  void HideWindow(YControl* window) override;
  void ActivateNativeWindow(YControl* window) override;
  YControl* GetForegroundControl() override;
  int32_t PumpMessages() override;
  // Runs the event loop until the window has a result, an end request for
  // it arrives or a quit is asked for; a quit ends this loop and is asked for
  // again for the loop outside it. On a host's turn (the event loop's
  // fibers) the turn's fiber waits instead and the host's loop goes on; the
  // runs of one plug-in instance (the window's GUI module) end youngest
  // first, another instance's are independent of them.
  void RunModalLoop(YControl* window) override;
  // Ends with CancelResult every run that waits on a fiber for a window the
  // owner owns (itself included; a module's pseudo root owns every window
  // of its module; none: every run), and the younger runs of the same
  // instance above them, and lets their callers unwind before this returns,
  // also when called from a fiber (a caller's throw comes out after all of
  // them have). Other instances' runs stay.
  void EndModalLoopsOf(YControl* owner) override;
  // A bound on modal runs for test programs: a run still open after
  // limitMilliseconds calls the watch with its window and how long it has
  // been open (a watch that returns starts the count again). None (0, the
  // default): no bound. Nothing in the library sets one.
  using ModalWatch = std::function<void(YControl* window, uint32_t openMilliseconds)>;
  static void SetModalWatch(uint32_t limitMilliseconds, ModalWatch watch);
  // The window's name, class and title, as far as it has them, for a
  // watch's report ("window \"Forgotten\", a ForgottenBox, titled \"...\"").
  static std::string DescribeWindow(YControl* window);
  void EndModalLoop(YControl* window, int32_t result) override;
  void RunMessageLoop() override;
  // Ends the innermost running loop: a modal loop when one runs, else Run.
  void QuitMessageLoop() override;
  void DrawFocusFrame(int32_t x, int32_t y, int32_t width, int32_t height) override;
  // Collects the area (right and bottom exclusive) and posts one paint.
  void InvalidateWindowRectangle(YControl* control, YRect rectangle) override;
  // Paints what is collected now.
  void UpdateWindow(YControl* control) override;
  YDrawer* GetDrawer(YControl* window) override;
  bool GetScreenShot(YControl* window, YBitmap& bitmap) override;
  void SetMouseCapture(YControl* window, bool on) override;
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
  // Gives the window its OpenGL context, or takes it away, as WantsOpenGL
  // now says; a window made without the OpenGL visual stays on the CPU.
  void ApplyGpuMode(YControl* window) override;

  // ---- X11 specifics (GUI thread) ----
  // The window's record (none without a native window).
  YNativeWindow* GetNativeWindow(YControl* window) const;
  // Paints the window into its backing bitmap and shows the rectangle
  // (right and bottom exclusive).
  void PaintWindow(YControl* window, YRect rectangle);
  // The same for each rectangle of the area (inclusive), each shown apart;
  // a frame painted whole is shown whole.
  void PaintWindow(YControl* window, const YWindowPainter::Region& area);
  // The window's OpenGL set-up through the hooks; a failure sets the GPU
  // mode to 0 and warns.
  void StartOpenGL(YControl* window, YNativeWindow* record);
  // The OpenGL set-up of new windows, installed by the OpenGL drawer: Create
  // gives the window its context (false with the error text), Release takes
  // it away. Without them every window draws on the CPU. DrawsInSoftware
  // (optional) tells whether the OpenGL implementation is a software
  // rasteriser: then windows draw through the software drawer unless the GPU
  // mode forces OpenGL (WantsOpenGL).
  struct ContextHooks {
    std::function<bool(YControl* window, YX11Window native, YString& error)> Create;
    std::function<void(YControl* window)> Release;
    std::function<bool()> DrawsInSoftware;
  };
  // The GPU mode that draws through OpenGL even on a software rasteriser
  // (mode 1, which the main menu never writes: a user's own choice).
  static constexpr int32_t ForcedOpenGLMode = 1;
  // Whether a window set up now draws through OpenGL.
  bool WantsOpenGL();
  void SetContextHooks(ContextHooks hooks) { contextHooks = std::move(hooks); }
  // Installs the OpenGL drawer's hooks: each new window gets its drawer
  // (YNativeWindow::OpenGL) with a context sharing the global one, made with
  // the GLX configuration's visual.
  void InstallOpenGL();
  // The icon of new windows (_NET_WM_ICON); none gives the built-in mark,
  // which windows carry until an icon is given.
  void SetWindowIcon(const YBitmap* icon);
  // Whether windows made from now on show their pixels through MIT-SHM when
  // the server offers it (on by default).
  void SetSharedMemoryAllowed(bool allowed) { sharedMemoryAllowed = allowed; }
  // Whether windows made from now on are translucent: a visual with alpha,
  // shown from the backing bitmap's premultiplied copy (off by default).
  void SetTranslucentWindows(bool translucent) { translucentWindows = translucent; }
  // The events of our native windows; false for any other window's.
  bool HandleWindowEvent(_XEvent& event);
  // An XInput touch event whose cookie holds its data (XGetEventData): the
  // contact goes to the window's touch tracker and its events to the
  // controls. False when it is no touch event of our windows.
  bool HandleTouchEvent(_XEvent& cookieEvent);
  // The XInput extension's major opcode when the server offers touch
  // (XInput 2.2 or later), else -1.
  int GetTouchOpcode() const { return touchOpcode; }
  YX11Display& GetDisplay() const { return *display; }
  // Whether a window of ours outside every host's window is open (a box, a
  // dialog, a menu): its events need a loop to read them also while no
  // editor is attached to a host. No round trip.
  bool HasOpenUnhostedWindow() const;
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
  // Grabs the pointer and the keyboard for the popup shown last.
  void GrabPopup(YX11Window native);
  // The popup goes: its grab passes to the popup shown before it, if any.
  void ReleasePopup(YX11Window native);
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
  // The stages of HandleWindowEvent. Exposure, size, destruction and the
  // close button: true when the event was one of them.
  bool HandleStructureEvent(YControl* window, YNativeWindow& record, _XEvent& event);
  // The host destroyed the native window: the window lives on without it.
  void ForgetDestroyedWindow(YControl* window, YNativeWindow& record);
  // A press while a popup holds the grab: true when it only deactivated a
  // popup (or closed the window).
  bool HandlePressDuringGrab(YControl* window, YNativeWindow& record, _XEvent& event);
  // Whether a focus change is the window's own (not the pointer's, a child's
  // or a grab's) and counts for a deactivation.
  static bool IsOwnFocusChange(const YNativeWindow& record, const _XEvent& event);
  // The input event's translation, through the mouse gate, to the controls.
  void DispatchInputEvent(YControl* window, YNativeWindow& record, _XEvent& event);
  // Whether a key event goes on to the window of the record (the window it
  // reached, or the modal dialog that holds that window): presses and
  // characters do and a press is noted; a release only after its press went
  // there, and its press is then forgotten.
  static bool TakesKey(YNativeWindow& target, const YControlEvent& event);
  // The mouse gate's action for the event (YMouseGateResult::Action).
  int32_t GateMouse(YControl* window, const YNativeWindow& record, const YControlEvent& translated);
  // Dispatches inside the message-loop count; false when the count refused.
  bool DispatchCounted(YControl* window, YControlEvent& event, int32_t& handled);
  void ShowNow(YControl* window);
  // ---- a hosted window's visibility (YX11HostVisibility.cpp) ----
  // The owned windows (and theirs) of a window embedded into a host's
  // window follow its visibility: when the host hides its window they hide
  // and take no input, keeping their state (a dialog's caller goes on
  // waiting), and they show again when the host shows it.
  // Watches the mapping of the host's windows above the record's (none
  // without a host), leaving those no longer above it.
  void WatchHostAncestors(YNativeWindow& record);
  void LeaveHostAncestors(YNativeWindow& record);
  // Drops our selection on the left windows that neither the kept ones nor
  // another hosted window of ours name.
  void LeaveHostAncestorsOf(const std::vector<YX11Id>& left, const std::vector<YX11Id>& kept);
  // A mapping, reparenting or destruction of a watched host window or of a
  // hosted window of ours: its hosted windows look at their visibility
  // again. True when the event was a host's window's only.
  bool FollowHostVisibility(_XEvent& event);
  void UpdateHostVisibility(YControl* window, YNativeWindow& record);
  // The hosted window's place on the screen again: the owned windows that
  // follow their host (YNativeWindow::FollowsHost) move by as much as it
  // moved.
  void FollowHostPlace(YControl* window, YNativeWindow& record);
  // A window that follows its host's size (YNativeWindow::FollowsHostSize)
  // is made as wide as the host's window where that is wider: a given size,
  // asked back of no host.
  void FollowHostSize(YControl* window, YNativeWindow& record);
  // Whether a window owner above the window is hosted.
  bool HasHostedOwner(const YControl* window) const;
  // The nearest hosted window owner above the window (null without one).
  YNativeWindow* HostedOwnerOf(const YControl* window) const;
  // A hosted window's place on the screen (false when the server cannot
  // say: the window is gone).
  bool ReadScreenOrigin(const YNativeWindow& hosted, YPoint& origin);
  // A window owned by a hosted one was given a place: where its host was
  // then (PlacedHostOrigin).
  void NotePlacedHostOrigin(YControl* window, YNativeWindow& record);
  void HideWithHost(YControl* window, YNativeWindow& record);
  void ShowAgainWithHost(YNativeWindow& record);
  // A window asked to show while a hosted owner of it is hidden: noted to
  // show with it, and true.
  bool WaitForHiddenHost(YControl* window, YNativeWindow& record);
  // Finds whether the server offers touch; each new native window then
  // selects the touch events of every master device.
  void QueryTouch();
  void SelectTouchEvents(YX11Window native);
  void SetTitle(YX11Window native, const YString& title);

  YX11EventLoop& loop;
  std::unique_ptr<YX11Display> display;
  std::unique_ptr<YX11WarningBox> warningBox;  // goes before the display
  std::unique_ptr<YX11Clipboard> clipboard;    // likewise
  // Dead keys and the Compose key of every window's key presses (made with
  // the first press).
  std::unique_ptr<YX11Compose> compose;
  // Num Lock's modifier bit (ReadX11NumLockMask), read with the first key
  // event and again after the keyboard's mapping changed.
  uint32_t numLockMask = 0;
  bool numLockMaskRead = false;
  std::unique_ptr<YX11Cursors> cursors;        // likewise
  std::unique_ptr<YX11DropTarget> dropTarget;  // likewise
  DropHandler dropHandler;
  YString className;
  double defaultScale = 1.0;
  bool mouseInput = true;
  bool keyboardInput = true;
  bool warpAllowed = true;
  int touchOpcode = -1;
  YMessageLoopCount loopCount;
  struct ModalFrame {
    YControl* Window = nullptr;
    // Names the run: a later run of a window at the same address (the next
    // box built on the same stack) is another run.
    uint64_t Serial = 0;
    bool Ended = false;
    bool Quit = false;
    // The run waits on a host turn's fiber (YX11EventLoop::WaitOnFiber).
    bool OnFiber = false;
    // The instance the run belongs to (the window's GUI module).
    const void* Group = nullptr;
  };
  // Whether the owner owns the window: through the windows' owners, or as
  // the pseudo root of the window's module.
  static bool IsOwnedBy(const YControl* window, const YControl* owner);
  // Waits for the run's end on the turn's fiber, or runs the nested loop,
  // within the modal watch's bound.
  void WaitForModalEnd(ModalFrame& frame);
  std::vector<ModalFrame*> modalFrames;  // innermost last
  uint64_t nextModalSerial = 1;
  uint32_t modalLoopStart = 0;
  std::thread::id guiThread;
  ContextHooks contextHooks;
  std::unique_ptr<YBitmap> windowIcon;
  bool sharedMemoryAllowed = true;
  bool translucentWindows = false;
  // The popup holding the pointer and keyboard grab (0 when none), and the
  // shown popups in the order they were shown: when the last one goes, the
  // one shown before it (the menu a sub-menu was opened from) takes the grab
  // back.
  YX11Window grabbingPopup = 0;
  std::vector<YX11Window> shownPopups;
  YControl* captureWindow = nullptr;
  // Requests posted to the loop hold it weakly: the loop may outlive the
  // window system.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
