#pragma once
// A window system for tests: no display, every operation logged as one line
// of text with its arguments, and the state a window system keeps held in
// plain fields that the test sets and reads:
//
//   RecordingWindowSystem system;           // installs itself in YWindows
//   system.Name(window, "W");
//   system.CreateNativeWindow(window, YString("Title"), false, {10, 20}, {300, 200}, false);
//   system.Pointer = {15, 30};              // screen position
//   EXPECT_EQ(system.Log, (Calls{"CreateNativeWindow W Title 0 (10, 20) (300, 200) 0"}));
//
// Windows print by the name given with Name ("?" when unnamed, "null" for
// none); points as (x, y), rectangles as (left, top, right, bottom). The fake
// keeps a native record per window (position, size, visibility, maximised,
// minimised, title, host); it does not touch the control, so the caller sets
// the control's HasNativeWindow flag itself. It holds a clock in milliseconds,
// the pointer, the input bits, the work areas, the display scale, the
// capture, the cursor and the forced cursor, a warp log (warps can be
// refused) and a clipboard text. It is also the timer service: Advance moves
// the clock and then runs the GUI timers once, as a late message loop would.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YGraphicsTypes.h"
#include "core/YString.h"
#include "graphics/RecordingDrawer.h"
#include "windows/YTimerService.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

class RecordingWindowSystem : public YWindowSystem, public YTimerService, public RecordingNames {
 public:
  struct NativeWindow {
    YPoint Position;
    YPoint Size;
    bool Visible = false;
    bool Maximized = false;
    bool Minimized = false;
    bool Hosted = false;
    YNativeHandle Handle = 0;
    YNativeHandle Host = 0;
    std::string Title;
  };

  RecordingWindowSystem() {
    YWindows::SetWindowSystem(this);
    YTimerService::SetCurrent(this);
  }
  ~RecordingWindowSystem() override {
    if (YWindows::GetWindowSystem() == this) YWindows::SetWindowSystem(nullptr);
    if (YTimerService::GetCurrent() == this) YTimerService::SetCurrent(nullptr);
    if (ForcedCursor >= 0) YWindows::SetForcedCursor(-1);
  }

  void ClearLog() { Log.clear(); }
  // The logged calls that start with the prefix (a test's filter); queries
  // are logged too.
  Calls CallsOf(const std::string& prefix) const {
    Calls selected;
    for (const std::string& call : Log) {
      if (call.compare(0, prefix.size(), prefix) == 0) selected.push_back(call);
    }
    return selected;
  }
  NativeWindow* Find(const YControl* window) {
    const auto found = Windows.find(window);
    return found != Windows.end() ? &found->second : nullptr;
  }
  // The clock the test drives; open timers then run once.
  void Advance(uint32_t milliseconds) {
    Clock += milliseconds;
    if (RunTimers != nullptr) RunTimers(Clock);
  }
  // Forces a cursor on every window through the window manager (-1: none);
  // the fake takes it back when it goes.
  void ForceCursor(int32_t cursorId) {
    ForcedCursor = cursorId;
    YWindows::SetForcedCursor(cursorId);
  }

  // ---- state the test sets and reads ----
  Calls Log;
  // Off: nothing is logged (a test that counts allocations).
  bool Recording = true;
  uint32_t Clock = 0;
  int32_t Capabilities = ReportsMouseLeave | ResizesLive;
  YPoint Pointer;         // screen coordinates
  uint8_t InputBits = 0;  // buttons and modifiers
  std::vector<YRect> WorkAreas{YRect{0, 0, 1919, 1039}};
  double DisplayScale = 1.0;
  const YControl* Capture = nullptr;
  int32_t CursorId = -1;
  YStyleCursor* Cursor = nullptr;
  int32_t ForcedCursor = -1;
  bool RefuseWarps = false;
  std::vector<YPoint> Warps;  // screen points the pointer jumped to
  std::string ClipboardText;
  YControl* Foreground = nullptr;
  bool MouseInputEnabled = true;
  bool KeyboardInputEnabled = true;
  YDrawer* Drawer = nullptr;
  std::map<const YControl*, NativeWindow> Windows;

  // The modal loop's steps, and how a loop's result reaches its window (the
  // fake cannot write controls; it stores a result unless one is stored).
  std::deque<std::function<void()>> ModalScript;
  void (*StoreModalResult)(YControl* window, int32_t result) = nullptr;
  std::set<const YControl*> EndedLoops;

  // The timer list's run function while timers exist; with RefuseTimers the
  // service cannot be opened.
  void (*RunTimers)(uint32_t now) = nullptr;
  bool RefuseTimers = false;

  // ---- the timer service ----
  uint32_t GetTime() override { return Clock; }
  void OpenTimers(void (*run)(uint32_t now)) override {
    if (Recording) Record("OpenTimers");
    if (RefuseTimers) ThrowException(YFormat::FromLiteral("Could not create temporary background window."));
    RunTimers = run;
  }
  void CloseTimers() override {
    if (Recording) Record("CloseTimers");
    RunTimers = nullptr;
  }

  // ---- the operations ----
  int32_t GetCapabilities() override {
    if (Recording) Record("GetCapabilities");
    return Capabilities;
  }
  void GetInfo(YWindowSystemInfo& info) override {
    if (Recording) Record("GetInfo");
    info.Name = YString("Recording window-system");
  }
  void Initialize() override {
    if (Recording) Record("Initialize");
  }
  YRect GetWindowWorkArea(YControl* window) override {
    if (Recording) Record("GetWindowWorkArea " + NameOf(window));
    const NativeWindow* native = Find(window);
    if (native == nullptr) return GetWorkArea(nullptr);
    return NearestWorkArea(native->Position);
  }
  YRect GetWorkArea(const YPoint* point) override {
    if (Recording) Record("GetWorkArea " + (point != nullptr ? Of(*point) : std::string("none")));
    return point != nullptr ? NearestWorkArea(*point) : WorkAreas.front();
  }
  void EnableInput(bool mouse, bool keyboard) override {
    if (Recording) Record("EnableInput " + Int(mouse) + " " + Int(keyboard));
    MouseInputEnabled = mouse;
    KeyboardInputEnabled = keyboard;
  }
  void CreateNativeWindow(YControl* window, const YString& title, bool applicationWindow, YPoint position, YPoint size,
                          bool hosted) override {
    const std::string text = Utf8(title);
    if (Recording) {
      Record("CreateNativeWindow " + NameOf(window) + " " + text + " " + Int(applicationWindow) + " " + Of(position) +
             " " + Of(size) + " " + Int(hosted));
    }
    NativeWindow& native = Windows[window];
    native = NativeWindow{};
    native.Position = position;
    native.Size = size;
    native.Hosted = hosted;
    native.Title = text;
    native.Handle = ++LastHandle;
  }
  void DestroyNativeWindow(YControl* window) override {
    if (Recording) Record("DestroyNativeWindow " + NameOf(window));
    Windows.erase(window);
    if (Capture == window) Capture = nullptr;
    // As a real system's: the foreground window is one with a native window.
    if (Foreground == window) Foreground = nullptr;
  }
  void RefreshScale(YControl* window) override {
    if (Recording) Record("RefreshScale " + NameOf(window));
  }
  double GetScale(YControl* window) override {
    if (Recording) Record("GetScale " + NameOf(window));
    return DisplayScale;
  }
  double GetUnitScale() override {
    if (Recording) Record("GetUnitScale");
    return 1.0;
  }
  void CheckScale(YControl* window) override {
    if (Recording) Record("CheckScale " + NameOf(window));
  }
  void UnusedOperation1() override {
    if (Recording) Record("UnusedOperation1");
  }
  void EmbedInOwner(YControl* window, YControl* owner, bool enable) override {
    if (Recording) Record("EmbedInOwner " + NameOf(window) + " " + NameOf(owner) + " " + Int(enable));
  }
  void SetHostWindow(YControl* window, YNativeHandle parent) override {
    if (Recording) Record("SetHostWindow " + NameOf(window) + " " + Int(int64_t(parent)));
    if (NativeWindow* native = Find(window)) native->Host = parent;
  }
  YNativeHandle GetNativeHandle(YControl* window) override {
    if (Recording) Record("GetNativeHandle " + NameOf(window));
    const NativeWindow* native = Find(window);
    return native != nullptr ? native->Handle : 0;
  }
  int32_t UnusedOperation2() override {
    if (Recording) Record("UnusedOperation2");
    return 0;
  }
  bool IsWindowVisible(YControl* window) override {
    if (Recording) Record("IsWindowVisible " + NameOf(window));
    const NativeWindow* native = Find(window);
    return native != nullptr && native->Visible;
  }
  void SetWindowTitle(YControl* window) override {
    if (Recording) Record("SetWindowTitle " + NameOf(window));
    if (NativeWindow* native = Find(window); native != nullptr && TitleOf) native->Title = TitleOf(window);
  }
  void SetWindowPosition(YControl* window, YPoint position) override {
    if (Recording) Record("SetWindowPosition " + NameOf(window) + " " + Of(position));
    if (NativeWindow* native = Find(window)) native->Position = position;
  }
  void SetWindowRectangle(YControl* window, YRect rectangle) override {
    if (Recording) Record("SetWindowRectangle " + NameOf(window) + " " + Of(rectangle));
    if (NativeWindow* native = Find(window)) {
      native->Position = YPoint{rectangle.Left, rectangle.Top};
      native->Size = YPoint{rectangle.Right - rectangle.Left + 1, rectangle.Bottom - rectangle.Top + 1};
    }
  }
  YRect GetWindowRectangle(YControl* window) override {
    if (Recording) Record("GetWindowRectangle " + NameOf(window));
    const NativeWindow* native = Find(window);
    if (native == nullptr) return YRect::Empty();
    return YRect{native->Position.X, native->Position.Y, native->Position.X + native->Size.X - 1,
                 native->Position.Y + native->Size.Y - 1};
  }
  int32_t UnusedOperation3() override {
    if (Recording) Record("UnusedOperation3");
    return 0;
  }
  void MaximizeWindow(YControl* window) override {
    if (Recording) Record("MaximizeWindow " + NameOf(window));
    if (NativeWindow* native = Find(window)) native->Maximized = true;
  }
  void RestoreWindow(YControl* window) override {
    if (Recording) Record("RestoreWindow " + NameOf(window));
    if (NativeWindow* native = Find(window)) native->Maximized = native->Minimized = false;
  }
  void MinimizeWindow(YControl* window) override {
    if (Recording) Record("MinimizeWindow " + NameOf(window));
    if (NativeWindow* native = Find(window)) native->Minimized = true;
  }
  bool IsWindowMaximized(YControl* window) override {
    if (Recording) Record("IsWindowMaximized " + NameOf(window));
    const NativeWindow* native = Find(window);
    return native != nullptr && native->Maximized;
  }
  bool IsWindowMinimized(YControl* window) override {
    if (Recording) Record("IsWindowMinimized " + NameOf(window));
    const NativeWindow* native = Find(window);
    return native != nullptr && native->Minimized;
  }
  void ShowWindow(YControl* window) override {
    if (Recording) Record("ShowWindow " + NameOf(window));
    if (NativeWindow* native = Find(window)) native->Visible = true;
  }
  void HideWindow(YControl* window) override {
    if (Recording) Record("HideWindow " + NameOf(window));
    if (NativeWindow* native = Find(window)) native->Visible = false;
  }
  void ActivateNativeWindow(YControl* window) override {
    if (Recording) Record("ActivateNativeWindow " + NameOf(window));
    Capture = nullptr;
    Foreground = window;
  }
  YControl* GetForegroundControl() override {
    if (Recording) Record("GetForegroundControl");
    return Foreground;
  }
  int32_t PumpMessages() override {
    if (Recording) Record("PumpMessages");
    return 0;
  }
  // Runs the steps of ModalScript in order until the window's loop is ended;
  // a step may run an inner loop, which goes on with the next steps. A loop
  // whose script runs out ends (logged "RunModalLoop <name> ran dry").
  void RunModalLoop(YControl* window) override {
    if (Recording) Record("RunModalLoop " + NameOf(window));
    EndedLoops.erase(window);
    while (EndedLoops.count(window) == 0) {
      if (ModalScript.empty()) {
        Record("RunModalLoop " + NameOf(window) + " ran dry");
        break;
      }
      const std::function<void()> step = ModalScript.front();
      ModalScript.pop_front();
      step();
    }
    EndedLoops.erase(window);
  }
  void EndModalLoop(YControl* window, int32_t result) override {
    if (Recording) Record("EndModalLoop " + NameOf(window) + " " + Int(result));
    EndedLoops.insert(window);
    if (StoreModalResult != nullptr) StoreModalResult(window, result);
  }
  void RunMessageLoop() override {
    if (Recording) Record("RunMessageLoop");
  }
  void QuitMessageLoop() override {
    if (Recording) Record("QuitMessageLoop");
  }
  void DrawFocusFrame(int32_t x, int32_t y, int32_t width, int32_t height) override {
    if (Recording) Record("DrawFocusFrame " + Int(x) + " " + Int(y) + " " + Int(width) + " " + Int(height));
  }
  void InvalidateWindowRectangle(YControl* control, YRect rectangle) override {
    if (Recording) Record("InvalidateWindowRectangle " + NameOf(control) + " " + Of(rectangle));
  }
  void UpdateWindow(YControl* control) override {
    if (Recording) Record("UpdateWindow " + NameOf(control));
  }
  YDrawer* GetDrawer(YControl* window) override {
    if (Recording) Record("GetDrawer " + NameOf(window));
    return Drawer;
  }
  bool GetScreenShot(YControl* window, YBitmap& /*bitmap*/) override {
    if (Recording) Record("GetScreenShot " + NameOf(window));
    return true;
  }
  void SetMouseCapture(YControl* window, bool on) override {
    if (Recording) Record("SetMouseCapture " + NameOf(window) + " " + Int(on));
    if (on) {
      Capture = window;
    } else if (Capture == window) {
      Capture = nullptr;
    }
  }
  void SetCursor(YControl* window, YStyleCursor* cursor, int32_t cursorId) override {
    if (Recording) Record("SetCursor " + NameOf(window) + " " + Int(cursorId));
    Cursor = cursor;
    CursorId = cursorId;
  }
  void UnusedOperation4() override {
    if (Recording) Record("UnusedOperation4");
  }
  YPoint GetCursorPosition() override {
    if (Recording) Record("GetCursorPosition");
    return Pointer;
  }
  YPoint GetCursorPositionInWindow(YControl* window) override {
    if (Recording) Record("GetCursorPositionInWindow " + NameOf(window));
    const NativeWindow* native = Find(window);
    if (native == nullptr) return Pointer;
    return YPoint{Pointer.X - native->Position.X, Pointer.Y - native->Position.Y};
  }
  bool WarpCursor(YControl* window, YPoint point) override {
    if (Recording) Record("WarpCursor " + NameOf(window) + " " + Of(point));
    if (RefuseWarps) return false;
    const NativeWindow* native = Find(window);
    const YPoint screen = native != nullptr ? YPoint{point.X + native->Position.X, point.Y + native->Position.Y}
                                            : point;
    if (!(screen == Pointer)) {
      Pointer = screen;
      Warps.push_back(screen);
    }
    return true;
  }
  void TrackMouseLeave(YControl* window, bool on) override {
    if (Recording) Record("TrackMouseLeave " + NameOf(window) + " " + Int(on));
  }
  uint8_t GetInputState() override {
    if (Recording) Record("GetInputState");
    return InputBits;
  }

  // How SetWindowTitle reads a window's caption (the fake cannot read
  // controls); unset leaves the title alone.
  std::string (*TitleOf)(YControl* window) = nullptr;

 private:
  void Record(std::string call) { Log.push_back(std::move(call)); }
  static std::string Int(int64_t value) { return RecordingFormat::Int(value); }
  static std::string Of(YPoint p) { return RecordingFormat::Of(p); }
  static std::string Of(const YRect& r) { return RecordingFormat::Of(r); }
  static std::string Utf8(const YString& text) {
    std::string bytes;
    for (int32_t i = 0; i < text.GetLength(); ++i) {
      const char16_t unit = text[i];
      bytes += unit < 0x80 ? char(unit) : '?';
    }
    return bytes;
  }
  // The work area nearest to the point (the first of equals).
  YRect NearestWorkArea(YPoint point) const {
    const YRect* nearest = &WorkAreas.front();
    int64_t best = INT64_MAX;
    for (const YRect& area : WorkAreas) {
      // In 64 bits: points may lie anywhere in the 32-bit range.
      const int64_t x = point.X;
      const int64_t y = point.Y;
      const int64_t dx = x < area.Left ? area.Left - x : x > area.Right ? x - area.Right : 0;
      const int64_t dy = y < area.Top ? area.Top - y : y > area.Bottom ? y - area.Bottom : 0;
      if (dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        nearest = &area;
      }
    }
    return *nearest;
  }

  YNativeHandle LastHandle = 0x1000;
};
