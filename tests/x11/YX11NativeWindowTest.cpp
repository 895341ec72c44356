// Native windows under Xvfb, checked with xprop and xwininfo: the properties
// of each kind of window, embedding into a fake host and detaching, placement
// of hosted windows, maximise and restore, the OpenGL set-up's failure and
// GPU mode 0, a failing creation, painting after a resize, requests painted
// and shown apart, showing from
// another thread, the focus frame, a popup closed by a click outside, the
// close button of a modal window, and snapshots of a small tree in a
// top-level and in an embedded window.

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "OpenGLGolden.h"
#include "OpenboxSession.h"
#include "X11TestSupport.h"
#include "core/YWarning.h"
#include "platform/YPlatformClock.h"
#include "platform/YPlatformUtf8.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/YFont.h"
#include "graphics/YFontFace.h"
#include "graphics/YTextLayout.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControl.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "x11/YX11NativeWindow.h"
#include "x11/YX11WindowSystem.h"
#include "system/YGpuSettings.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

// After the framework's headers, which Xlib's macros would break.
#include "x11/YX11Display.h"
#include "windows/WindowSnapshot.h"

namespace yx11nativewindow_test {

using GuiTest::Place;
using X11Test::Tool;

std::vector<std::string> Warnings;
void RecordWarning(const YString& text) {
  YString wide(text);  // a borrowed literal's own characters are 8-bit
  Warnings.push_back(PlatformToUtf8(wide.MutableChars(), wide.GetLength()));
}

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

// A control that paints itself: a filled background, and optionally a
// caption bar with its text, a filled rectangle or a line of text. Counts its
// paints.
class Painted : public YControl {
 public:
  enum Kind { Panel, Caption, Filled, Text };
  Painted(YControl* parent, const char* name, Kind kind, YColor color)
      : YControl(parent, YString::FromCString(name)), kind(kind), color(color) {}

  bool Paint(YDrawer& drawer) override {
    ++Paints;
    const YRect all = YRect::FromSize(size.X, size.Y);
    switch (kind) {
      case Panel:
      case Filled:
        drawer.FillRectangle(all, color, BlendCopy);
        break;
      case Caption:
        drawer.FillRectangle(all, color, BlendCopy);
        drawer.DrawAlignedText(TextFont(), YRect{4, 0, size.X - 5, size.Y - 1}, YString("Tarnwick"),
                               YTextLayout::AlignLeft | YTextLayout::AlignMiddle, YColor::FromRgba(255, 255, 255),
                               BlendAlphaBlend);
        break;
      case Text:
        drawer.DrawAlignedText(TextFont(), all, YString("Gain 3.5 dB"), YTextLayout::AlignLeft,
                               YColor::FromRgba(20, 20, 30), BlendAlphaBlend);
        break;
    }
    return false;
  }
  int32_t OnEvent(YControlEvent* event) override {
    if (event->Type == YControlEvent::LeftButtonDown) ++ButtonDowns;
    return YControl::OnEvent(event);
  }
  int ButtonDowns = 0;
  // The fixture's font (the font system runs only while a test runs).
  static YFont* TextFont() { return Font; }
  static inline YFont* Font = nullptr;
  int Paints = 0;

 private:
  Kind kind;
  YColor color;
};

class NativeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!X11Test::PrepareDisplay()) return;
    Ready = true;
    StartFontSystem();
    TextFont = std::make_unique<YFont>();
    YFontDescription description;
    description.FaceName = YString("Roboto");
    description.Height = 14.0;
    TextFont->Set(description);
    Painted::Font = TextFont.get();
    YGpuSettings::ResetToInitial();
    // The software paint path (the OpenGL one is tested where it is asked for).
    YGpuSettings::Set(YGpuSettings::Enable, 0);
    YX11Gui::Install();
    Module = std::make_unique<YWindowsModule>();
    Module->InitGui(nullptr, std::make_unique<RecordingStyle>(), nullptr);
    System = static_cast<YX11WindowSystem*>(YWindows::GetWindowSystem());
    Loop = YX11Gui::GetEventLoop();
    X = System->GetDisplay().Get();
    Warnings.clear();
    PreviousWarnings = SetWarningDisplay(&RecordWarning);
  }
  void TearDown() override {
    if (!Ready) return;
    SetWarningDisplay(PreviousWarnings);
    Windows.clear();
    for (Window host : Hosts) XDestroyWindow(X, host);
    XSync(X, False);
    Module.reset();
    YX11Gui::Uninstall();
    YGpuSettings::ResetToInitial();
    Painted::Font = nullptr;
    TextFont.reset();
    StopFontSystem();
  }

  // A window control of the size at the screen point with its native window
  // (the control's own path), laid out and visible as a shown window is.
  Painted& MakeWindow(const char* name, YPoint at, YPoint size, bool hosted = false, bool application = false,
                      bool popup = false) {
    Windows.push_back(
        std::make_unique<Painted>(Module->PseudoRoot, name, Painted::Panel, YColor::FromRgba(230, 226, 214)));
    Painted& window = *Windows.back();
    window.style = Module->Style;
    window.root = &window;
    window.captionText = YString::FromCString(name);
    Place(window, at.X, at.Y, size.X, size.Y);
    window.Set(YControl::Flag::CloseOnDeactivate, popup);
    window.Clear(YControl::Flag::AutoSaveState);
    window.Clear(YControl::Flag::MoveToScreenCenter);
    window.Set(YControl::Flag::WindowActive);
    EXPECT_TRUE(window.CreateNativeWindowInPlace(application, hosted));
    window.Set(YControl::Flag::LaidOut);
    window.Set(YControl::Flag::MinimalSizeComputed);
    window.Set(YControl::Flag::Visible);
    return window;
  }
  Painted& MakeChild(YControl& parent, const char* name, Painted::Kind kind, YColor color, YRect at) {
    auto* child = new Painted(&parent, name, kind, color);
    child->root = parent.root;
    child->controlType = 3;  // any look but "empty", which paints nothing
    Place(*child, at.Left, at.Top, at.Right - at.Left + 1, at.Bottom - at.Top + 1);
    child->Set(YControl::Flag::Visible);
    return *child;
  }
  Window NativeOf(YControl& window) { return Window(System->GetNativeHandle(&window)); }
  // Runs the loop until the condition holds (at most StateWaitLimit).
  template <typename Condition>
  bool RunUntil(Condition condition) {
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
      if (std::chrono::steady_clock::now() - start > X11Test::StateWaitLimit) return false;
      Loop->RunOnce(20);
    }
    return true;
  }
  void Settle() {
    XSync(X, False);
    for (int i = 0; i < 5; ++i) Loop->RunOnce(10);
  }
  Window MakeHost(int left, int top, unsigned width, unsigned height, Visual* visual = nullptr, int depth = 0) {
    Hosts.push_back(WindowSnapshot::CreateFakeHost(X, left, top, width, height, visual, depth));
    return Hosts.back();
  }
  std::string Prop(Window window, const char* name) { return Tool("xprop -id " + Hex(window) + " " + name); }
  std::string Parent(Window window) {
    return Tool("xwininfo -id " + Hex(window) + " -children | grep 'Parent window id'");
  }
  std::string MapState(Window window) { return Tool("xwininfo -id " + Hex(window) + " | grep 'Map State'"); }
  std::string Geometry(Window window) {
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(X, window, &root, &x, &y, &width, &height, &border, &depth);
    return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" + std::to_string(height);
  }

  bool Ready = false;
  std::unique_ptr<YFont> TextFont;
  std::unique_ptr<YWindowsModule> Module;
  YX11WindowSystem* System = nullptr;
  YX11EventLoop* Loop = nullptr;
  Display* X = nullptr;
  YWarningDisplay PreviousWarnings = nullptr;
  std::vector<std::unique_ptr<Painted>> Windows;
  std::vector<Window> Hosts;
};

#define NEEDS_DISPLAY() \
  if (!Ready) X11_TEST_NEEDS_DISPLAY()

// Each kind of window carries the properties the window manager reads: no
// decorations, its type and states, the title in UTF-8, the close protocol,
// the drop target, the process, the icon; windows are created unmapped.
TEST_F(NativeWindowTest, EachKindOfWindowCarriesItsProperties) {
  NEEDS_DISPLAY();
  YBitmap icon(2, 1);
  icon.SetPixel(0, 0, YColor::FromRgba(255, 0, 0, 255));
  icon.SetPixel(1, 0, YColor::FromRgba(0, 0, 255, 128));
  System->SetWindowIcon(&icon);
  struct Case {
    const char* Name;
    bool Application;
    bool Popup;
    bool Owned;
    std::string Type;
    std::string State;
  };
  const Case cases[] = {
      {"Tool", false, false, false, "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_STATE_ABOVE, _NET_WM_STATE_SKIP_TASKBAR"},
      {"Application", true, false, false, "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE_ABOVE"},
      {"Dialog", false, false, true, "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE_ABOVE, _NET_WM_STATE_SKIP_TASKBAR"},
      {"Menu", false, true, false, "_NET_WM_WINDOW_TYPE_POPUP_MENU", ""},
  };
  Painted& owner = MakeWindow("Owner", {40, 40}, {100, 80}, false, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Painted& window = MakeWindow(c.Name, {200, 150}, {120, 90}, false, c.Application, c.Popup);
    if (c.Owned) window.SetOwner(&owner);
    const Window native = NativeOf(window);
    ASSERT_NE(native, 0u);
    EXPECT_EQ(MapState(native), "  Map State: IsUnMapped");
    EXPECT_EQ(Prop(native, "_MOTIF_WM_HINTS"), "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x2, 0x0, 0x0, 0x0, 0x0");
    EXPECT_EQ(Prop(native, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE(ATOM) = " + c.Type);
    EXPECT_EQ(Prop(native, "_NET_WM_STATE"),
              c.State.empty() ? "_NET_WM_STATE(ATOM) =" : "_NET_WM_STATE(ATOM) = " + c.State);
    EXPECT_EQ(Prop(native, "_NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \"" + std::string(c.Name) + "\"");
    EXPECT_EQ(Prop(native, "WM_PROTOCOLS"), "WM_PROTOCOLS(ATOM): protocols  WM_DELETE_WINDOW");
    EXPECT_EQ(Prop(native, "XdndAware"), "XdndAware(ATOM) = BITMAP");  // version 5, shown as an atom number
    EXPECT_EQ(Prop(native, "_NET_WM_PID"), "_NET_WM_PID(CARDINAL) = " + std::to_string(getpid()));
    EXPECT_EQ(Prop(native, "WM_TRANSIENT_FOR"), c.Owned
                                                    ? "WM_TRANSIENT_FOR(WINDOW): window id # " + Hex(NativeOf(owner))
                                                    : "WM_TRANSIENT_FOR:  not found.");
    EXPECT_EQ(Tool("xwininfo -id " + Hex(native) + " | grep 'Override Redirect'"),
              c.Popup ? "  Override Redirect State: yes" : "  Override Redirect State: no");
    // Width, height, then 0xAARRGGBB with straight alpha.
    EXPECT_EQ(Prop(native, "-f _NET_WM_ICON 32c _NET_WM_ICON"),
              "_NET_WM_ICON(CARDINAL) = 2, 1, 4294901760, 2147483903");
  }

  // The title follows the caption, in UTF-8 and as Latin-1 for WM_NAME.
  Painted& titled = MakeWindow("Titled", {10, 10}, {50, 50});
  const std::u16string caption = PlatformFromUtf8("Sättigung \xe2\x82\xac");
  titled.captionText = YString::FromUtf16(caption.data(), int32_t(caption.size()));
  System->SetWindowTitle(&titled);
  EXPECT_EQ(Prop(NativeOf(titled), "_NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \"Sättigung €\"");
  EXPECT_EQ(Prop(NativeOf(titled), "WM_NAME"), "WM_NAME(STRING) = \"Sättigung ?\"");
}

// The WM_CLASS a window manager's rules match is the product's name, the
// same for every window and every window system (the framework's own class
// name holds the window system's address); "YWindow" without a named module.
TEST_F(NativeWindowTest, TheWindowManagerClassIsTheProductsName) {
  NEEDS_DISPLAY();
  EXPECT_EQ(Prop(NativeOf(MakeWindow("Plain", {10, 10}, {50, 50})), "WM_CLASS"),
            "WM_CLASS(STRING) = \"YWindow\", \"YWindow\"");
  Module->SetName(YString("Tarnwick"));
  for (const char* name : {"Editor", "Dialog"})
    EXPECT_EQ(Prop(NativeOf(MakeWindow(name, {10, 10}, {50, 50})), "WM_CLASS"),
              "WM_CLASS(STRING) = \"Tarnwick\", \"Tarnwick\"");
  // The framework's class name is left as it was.
  EXPECT_EQ(System->GetClassName().FindNoCase(YTextView("YWindow"), 0), 0);
  EXPECT_EQ(System->GetClassName().GetLength(), 7 + 16);
}

// A hosted window is made at (0, 0) on the root, stays unmapped when shown
// before it has a host (no flash as a window of its own), becomes the host's
// child at (0, 0), mapped, with _XEMBED_INFO; it is only resized, never
// moved; detached it is the root's child again. The host has a visual of
// its own: no BadMatch.
TEST_F(NativeWindowTest, WithoutAGivenIconWindowsShowTheBuiltInMark) {
  X11_TEST_NEEDS_DISPLAY();
  Painted& window = MakeWindow("Marked", {10, 10}, {50, 50});
  std::istringstream icon(Prop(NativeOf(window), "-f _NET_WM_ICON 32c _NET_WM_ICON"));
  std::string name, equals;
  icon >> name >> equals;
  std::vector<uint64_t> values;
  for (std::string value; std::getline(icon >> std::ws, value, ',');) values.push_back(std::stoull(value));
  // 48 x 48 pixels: a transparent corner, an opaque middle.
  ASSERT_EQ(values.size(), 2u + 48 * 48);
  EXPECT_EQ(values[0], 48u);
  EXPECT_EQ(values[1], 48u);
  EXPECT_EQ(values[2] >> 24, 0u);
  EXPECT_GT(std::count_if(values.begin() + 2, values.end(), [](uint64_t v) { return (v >> 24) == 255; }), 0);
}

TEST_F(NativeWindowTest, AHostedWindowIsEmbeddedResizedAndDetached) {
  NEEDS_DISPLAY();
  Painted& window = MakeWindow("Editor", {300, 200}, {160, 120}, true);
  const Window native = NativeOf(window);
  ASSERT_NE(native, 0u);
  const std::string root = Hex(DefaultRootWindow(X));
  EXPECT_EQ(Geometry(native), "0,0 160x120");
  EXPECT_EQ(Parent(native), "  Parent window id: " + root + " (the root window) (has no name)");
  EXPECT_EQ(Prop(native, "_XEMBED_INFO"), "_XEMBED_INFO(_XEMBED_INFO) = 0x0, 0x1");
  System->ShowWindow(&window);
  Settle();
  EXPECT_EQ(MapState(native), "  Map State: IsUnMapped");

  XVisualInfo wanted{};
  wanted.depth = 32;
  wanted.c_class = TrueColor;
  int count = 0;
  XVisualInfo* found = XGetVisualInfo(X, VisualDepthMask | VisualClassMask, &wanted, &count);
  ASSERT_GT(count, 0) << "Xvfb at depth 24 offers a 32-bit visual";
  const Window host = MakeHost(500, 400, 400, 300, found[0].visual, 32);
  XFree(found);
  YX11ErrorTrap trap(X);
  window.SetHostWindow(host);
  Settle();
  EXPECT_EQ(trap.End(), 0);
  EXPECT_EQ(Parent(native), "  Parent window id: " + Hex(host) + " (has no name)");
  EXPECT_NE(Tool("xwininfo -id " + Hex(host) + " -children | grep " + Hex(native)), "");
  EXPECT_EQ(MapState(native), "  Map State: IsViewable");
  EXPECT_EQ(Geometry(native), "0,0 160x120");
  EXPECT_TRUE(System->IsWindowVisible(&window));
  EXPECT_EQ(System->GetWindowRectangle(&window), (YRect{500, 400, 659, 519}));

  System->SetWindowRectangle(&window, YRect{50, 60, 249, 159});
  Settle();
  EXPECT_EQ(Geometry(native), "0,0 200x100");

  window.SetHostWindow(0);
  Settle();
  EXPECT_EQ(Parent(native), "  Parent window id: " + root + " (the root window) (has no name)");
  EXPECT_EQ(Tool("xwininfo -id " + Hex(host) + " -children | grep -c " + Hex(native)), "0");
  // Still on the screen where it was, as a window of its own.
  EXPECT_EQ(Geometry(native), "500,400 200x100");

  // A host window that is already gone: the error is trapped, the window
  // stays ours.
  const Window gone = MakeHost(0, 0, 50, 50);
  XDestroyWindow(X, gone);
  Hosts.pop_back();
  XSync(X, False);
  window.SetHostWindow(gone);
  EXPECT_EQ(System->GetNativeHandle(&window), native);
}

// A box owned by a hosted window, placed over it after the host moved its
// window but before this connection read the host's events (as a state's
// notice at a session's start while the window manager places the host's
// window): its place was read from the server, which had the move already,
// so the host's events move it no further. A move of the host after that
// moves it along.
TEST_F(NativeWindowTest, ABoxPlacedBeforeTheHostsMoveIsReadStaysOverItsOwner) {
  NEEDS_DISPLAY();
  Painted& editor = MakeWindow("Editor", {0, 0}, {400, 300}, true);
  const Window host = MakeHost(100, 100, 400, 300);
  editor.SetHostWindow(host);
  System->ShowWindow(&editor);
  Settle();
  Painted& box = MakeWindow("Box", {0, 0}, {200, 100});
  box.SetOwner(&editor);
  // The host's move reaches the server; its events wait in Xlib's queue.
  XMoveWindow(X, host, 700, 400);
  XSync(X, False);
  const YRect over = System->GetWindowRectangle(&editor);
  ASSERT_EQ(over, (YRect{700, 400, 1099, 699}));
  System->SetWindowPosition(&box, YPoint{over.Left + 100, over.Top + 100});
  System->ShowWindow(&box);
  Settle();
  EXPECT_EQ(Geometry(NativeOf(box)), "800,500 200x100");
  XMoveWindow(X, host, 650, 350);
  Settle();
  EXPECT_EQ(Geometry(NativeOf(box)), "750,450 200x100");
  box.SetOwner(nullptr);
}

// A host that destroys its window before detaching ours takes ours with it:
// the window system forgets the dead id, and later operations (destroying
// included) do nothing.
TEST_F(NativeWindowTest, AHostThatDestroysItsWindowFirstTakesOursWithIt) {
  NEEDS_DISPLAY();
  Painted& window = MakeWindow("Orphan", {0, 0}, {60, 40}, true);
  const Window host = MakeHost(100, 100, 200, 100);
  window.SetHostWindow(host);
  Settle();
  XDestroyWindow(X, host);
  Hosts.clear();
  ASSERT_TRUE(RunUntil([&] { return System->GetNativeHandle(&window) == 0; }));
  EXPECT_EQ(System->GetNativeWindow(&window)->HostParent, 0u);
  YX11ErrorTrap trap(X);
  System->SetWindowRectangle(&window, YRect{0, 0, 99, 99});
  System->ShowWindow(&window);
  System->DestroyNativeWindow(&window);
  EXPECT_EQ(trap.End(), 0);
}

// Maximise keeps the rectangle of its first call; restore puts the window
// back exactly; restore without maximise moves nothing.
TEST_F(NativeWindowTest, MaximiseTwiceThenRestoreToTheExactRectangle) {
  NEEDS_DISPLAY();
  Painted& window = MakeWindow("Big", {120, 80}, {300, 200});
  const Window native = NativeOf(window);
  System->ShowWindow(&window);
  Settle();
  System->RestoreWindow(&window);
  Settle();
  EXPECT_EQ(Geometry(native), "120,80 300x200");
  EXPECT_FALSE(System->IsWindowMaximized(&window));

  System->MaximizeWindow(&window);
  Settle();
  EXPECT_TRUE(System->IsWindowMaximized(&window));
  EXPECT_EQ(Geometry(native), "0,0 1920x1080");
  System->MaximizeWindow(&window);
  Settle();
  System->RestoreWindow(&window);
  Settle();
  EXPECT_FALSE(System->IsWindowMaximized(&window));
  EXPECT_EQ(Geometry(native), "120,80 300x200");
  EXPECT_EQ(window.position, (YPoint{120, 80}));
  EXPECT_EQ(window.size, (YPoint{300, 200}));
}

// Under a window manager a window's move and map wait for the manager: until
// the server says the window is mapped, the place asked is its place (a size
// report read in between took the unplaced frame's corner, and the next
// layout moved the dialog to 0,0). Openbox is stopped while the requests
// wait, then placed them; the window comes up where it was asked.
TEST_F(NativeWindowTest, UnderAWindowManagerTheAskedPlaceHoldsUntilTheWindowIsMapped) {
  NEEDS_DISPLAY();
  X11Test::OpenboxSession manager;
  if (!manager.Start()) GTEST_SKIP() << manager.Reason();
  Painted& window = MakeWindow("Dialog", {0, 0}, {200, 120});
  const YPoint asked{300, 200};
  manager.Pause();
  System->SetWindowPosition(&window, asked);
  System->ShowWindow(&window);
  XSync(X, False);
  for (int i = 0; i < 3; ++i) Loop->RunOnce(10);
  const YRect waiting = System->GetWindowRectangle(&window);
  manager.Resume();
  EXPECT_EQ(waiting, (YRect{300, 200, 499, 319}));
  ASSERT_TRUE(RunUntil([&] { return MapState(NativeOf(window)).find("IsViewable") != std::string::npos; }))
      << MapState(NativeOf(window));
  Settle();
  const YRect shown = System->GetWindowRectangle(&window);
  EXPECT_EQ((YPoint{shown.Left, shown.Top}), asked);
  EXPECT_EQ(window.position, asked);
  manager.Stop();
}

// GPU mode 0 tries no OpenGL and warns of nothing. A failing OpenGL set-up
// warns once with its text, drops the mode to 0, and the next window does
// not try again; both windows are painted by the software drawer.
TEST_F(NativeWindowTest, GpuModeZeroAndAFailingOpenGLSetUp) {
  NEEDS_DISPLAY();
  int tried = 0;
  System->SetContextHooks({[&](YControl*, YX11Window, YString& error) {
                             ++tried;
                             error = YString("Could not create an OpenGL context.");
                             return false;
                           },
                           nullptr, nullptr});
  YGpuSettings::Set(YGpuSettings::Enable, 0);
  Painted& software = MakeWindow("Software", {10, 10}, {40, 30});
  EXPECT_EQ(tried, 0);
  EXPECT_TRUE(Warnings.empty());
  EXPECT_FALSE(System->GetNativeWindow(&software)->HasContext);

  YGpuSettings::Set(YGpuSettings::Enable, 2);
  Painted& failed = MakeWindow("Failed", {60, 10}, {40, 30});
  EXPECT_EQ(tried, 1);
  ASSERT_EQ(Warnings.size(), 1u);
  EXPECT_EQ(Warnings[0],
            "Sorry, your system is out of GPU resources. The software will switch to CPU emulated mode. Please "
            "consider buying a modern graphics card. If this occurs commonly, use software settings to disable GPU "
            "acceleration permanently.\n\nInformation: Could not create an OpenGL context.");
  EXPECT_EQ(YGpuSettings::Get(YGpuSettings::Enable), 0);
  EXPECT_FALSE(System->GetNativeWindow(&failed)->HasContext);
  EXPECT_NE(NativeOf(failed), 0u);

  Painted& next = MakeWindow("Next", {110, 10}, {40, 30});
  EXPECT_EQ(tried, 1);
  EXPECT_EQ(Warnings.size(), 1u);
  System->ShowWindow(&next);
  ASSERT_TRUE(RunUntil([&] { return next.Paints > 0; }));
  EXPECT_EQ(System->GetNativeWindow(&next)->Backing.GetWidth(), 40);
}

// A window the server refuses (a width of 0): the warning, no native window,
// and the control goes on; its operations find no window and do nothing.
TEST_F(NativeWindowTest, AFailedCreationWarnsAndTheControlLivesOn) {
  NEEDS_DISPLAY();
  Painted window(Module->PseudoRoot, "Refused", Painted::Panel, YColor::FromRgba(0, 0, 0));
  window.root = &window;
  System->CreateNativeWindow(&window, YString("Refused"), false, YPoint{10, 10}, YPoint{0, 0}, false);
  ASSERT_EQ(Warnings.size(), 1u);
  EXPECT_EQ(Warnings[0], "Sorry, your system is out of resources.\n\nInformation: Could not create a window.");
  ASSERT_NE(System->GetNativeWindow(&window), nullptr);
  EXPECT_EQ(System->GetNativeHandle(&window), 0u);
  System->ShowWindow(&window);
  System->SetHostWindow(&window, 0);
  System->InvalidateWindowRectangle(&window, YRect{0, 0, 10, 10});
  EXPECT_FALSE(System->IsWindowVisible(&window));
  EXPECT_TRUE(System->GetWindowRectangle(&window).IsEmpty());
  System->DestroyNativeWindow(&window);
  EXPECT_EQ(System->GetNativeWindow(&window), nullptr);
}

// After a size change the backing bitmap takes the new size and the whole
// window is painted, although only a small box was asked for.
TEST_F(NativeWindowTest, ACpuPaintAfterAResizeRepaintsEverything) {
  NEEDS_DISPLAY();
  Painted& window = MakeWindow("Resized", {100, 100}, {200, 150});
  Painted& corner =
      MakeChild(window, "Corner", Painted::Filled, YColor::FromRgba(200, 40, 40), YRect{150, 100, 189, 139});
  window.Clear(YControl::Flag::FullRepaint);  // partial paints from here
  System->ShowWindow(&window);
  ASSERT_TRUE(RunUntil([&] { return window.Paints > 0 && corner.Paints > 0; }));
  YNativeWindow& record = *System->GetNativeWindow(&window);
  EXPECT_EQ(record.Backing.GetWidth(), 200);

  Place(window, 100, 100, 260, 180);
  System->SetWindowRectangle(&window, YRect{100, 100, 359, 279});
  const int windowPaints = window.Paints, cornerPaints = corner.Paints;
  System->PaintWindow(&window, YRect{0, 0, 4, 4});
  EXPECT_EQ(record.Backing.GetWidth(), 260);
  EXPECT_EQ(record.Backing.GetHeight(), 180);
  EXPECT_EQ(window.Paints, windowPaints + 1);
  EXPECT_EQ(corner.Paints, cornerPaints + 1);
  Settle();
  // The whole new window shows the painted pixels.
  YBitmap shown;
  ASSERT_TRUE(WindowSnapshot::Capture(X, NativeOf(window), shown));
  EXPECT_EQ(shown.GetPixel(259, 179), YColor::FromRgba(230, 226, 214));
  EXPECT_EQ(shown.GetPixel(160, 110), YColor::FromRgba(200, 40, 40));
}

// Two requests at the window's sides are painted and shown apart: a pixel
// between them that changed in the backing bitmap alone stays as the screen
// had it, and the paint puts two boxes on the screen with one round trip.
// With nothing asked since, a flush hands nothing over: no paint, nothing
// shown.
TEST_F(NativeWindowTest, RequestsApartArePaintedAndShownApart) {
  NEEDS_DISPLAY();
  Painted& window = MakeWindow("Apart", {100, 100}, {200, 60});
  Painted& left = MakeChild(window, "Left", Painted::Filled, YColor::FromRgba(200, 40, 40), YRect{0, 0, 9, 59});
  Painted& right = MakeChild(window, "Right", Painted::Filled, YColor::FromRgba(40, 40, 200), YRect{190, 0, 199, 59});
  window.Clear(YControl::Flag::FullRepaint);  // partial paints from here
  System->ShowWindow(&window);
  ASSERT_TRUE(RunUntil([&] { return left.Paints > 0 && right.Paints > 0; }));
  Settle();
  YNativeWindow& record = *System->GetNativeWindow(&window);
  record.Backing.SetPixel(100, 30, YColor::FromRgba(0, 255, 0));
  const int64_t presented = YX11PaintContext::GetPresentedBoxes();
  const int windowPaints = window.Paints, leftPaints = left.Paints, rightPaints = right.Paints;
  left.Invalidate();
  right.Invalidate();
  window.FlushDirtyRegion();
  ASSERT_TRUE(RunUntil([&] { return left.Paints > leftPaints && right.Paints > rightPaints; }));
  Settle();
  EXPECT_EQ(YX11PaintContext::GetPresentedBoxes() - presented, 2);
  EXPECT_EQ(window.Paints, windowPaints + 2);  // its background under each, nothing between
  YBitmap shown;
  ASSERT_TRUE(WindowSnapshot::Capture(X, NativeOf(window), shown));
  EXPECT_EQ(shown.GetPixel(5, 30), YColor::FromRgba(200, 40, 40));
  EXPECT_EQ(shown.GetPixel(195, 30), YColor::FromRgba(40, 40, 200));
  EXPECT_EQ(shown.GetPixel(100, 30), YColor::FromRgba(230, 226, 214));

  window.FlushDirtyRegion();
  Settle();
  EXPECT_EQ(YX11PaintContext::GetPresentedBoxes() - presented, 2);
  EXPECT_EQ(window.Paints, windowPaints + 2);
}

// A translucent window has a visual with alpha and shows the premultiplied
// copy of its pixels: opaque white stays 254 (c x alpha >> 8), half-alpha
// white shows 127, alpha 0 shows black.
TEST_F(NativeWindowTest, ATranslucentWindowShowsPremultipliedPixels) {
  NEEDS_DISPLAY();
  System->SetTranslucentWindows(true);
  Painted& window = MakeWindow("Translucent", {300, 300}, {30, 10});
  window.Clear(YControl::Flag::FullRepaint);
  System->SetTranslucentWindows(false);
  EXPECT_EQ(System->GetNativeWindow(&window)->Depth, 32);
  MakeChild(window, "White", Painted::Filled, YColor::FromRgba(255, 255, 255, 255), YRect{0, 0, 9, 9});
  MakeChild(window, "Half", Painted::Filled, YColor::FromRgba(255, 255, 255, 128), YRect{10, 0, 19, 9});
  MakeChild(window, "Clear", Painted::Filled, YColor::FromRgba(255, 255, 255, 0), YRect{20, 0, 29, 9});
  System->ShowWindow(&window);
  ASSERT_TRUE(RunUntil([&] { return window.Paints > 0; }));
  Settle();
  YBitmap shown;
  ASSERT_TRUE(WindowSnapshot::Capture(X, NativeOf(window), shown));
  EXPECT_EQ(shown.GetPixel(5, 5), YColor::FromRgba(254, 254, 254));
  EXPECT_EQ(shown.GetPixel(15, 5), YColor::FromRgba(127, 127, 127));
  EXPECT_EQ(shown.GetPixel(25, 5), YColor::FromRgba(0, 0, 0));
}

// The same tree in a window that has an OpenGL context: painted through
// BeginPaint and EndPaint, the screen shows what the software drawer drew,
// within the bounds of GL's text blending.
TEST_F(NativeWindowTest, ASmallTreeThroughOpenGL) {
  NEEDS_DISPLAY();
  YGpuSettings::Set(YGpuSettings::Enable, 1);
  Painted& window = MakeWindow("OpenGL", {60, 60}, {180, 110});
  YNativeWindow& record = *System->GetNativeWindow(&window);
  ASSERT_TRUE(record.HasContext) << (Warnings.empty() ? std::string() : Warnings[0]);
  MakeChild(window, "Caption", Painted::Caption, YColor::FromRgba(52, 70, 96), YRect{0, 0, 179, 21});
  MakeChild(window, "Filled", Painted::Filled, YColor::FromRgba(214, 120, 40), YRect{12, 34, 71, 93});
  MakeChild(window, "Text", Painted::Text, YColor::FromRgba(0, 0, 0), YRect{84, 50, 175, 69});
  System->ShowWindow(&window);
  ASSERT_TRUE(RunUntil([&] { return window.Paints > 0; }));
  Settle();
  EXPECT_EQ(System->GetDrawer(&window), record.OpenGL.get());
  EXPECT_TRUE(record.Backing.IsEmpty());  // nothing drawn on the CPU
  YBitmap shown;
  ASSERT_TRUE(WindowSnapshot::Capture(X, NativeOf(window), shown));
  EXPECT_TRUE(OpenGLGolden::MatchesGolden(shown, "native-window-tree", "native-window-tree-opengl"));
  // The window system's screenshot reads the same frame from GL.
  YBitmap shot;
  ASSERT_TRUE(System->GetScreenShot(&window, shot));
  EXPECT_TRUE(OpenGLGolden::MatchesGolden(shot, "native-window-tree", "native-window-tree-opengl"));
}

// ShowWindow on another thread returns at once; the GUI thread shows the
// window on its next loop turn.
TEST_F(NativeWindowTest, ShowWindowFromAnotherThreadIsDoneOnTheNextLoopTurn) {
  NEEDS_DISPLAY();
  Painted& window = MakeWindow("Threaded", {50, 50}, {80, 60});
  std::thread([&] { System->ShowWindow(&window); }).join();
  XSync(X, False);
  EXPECT_FALSE(System->IsWindowVisible(&window));
  Loop->RunOnce(100);
  EXPECT_TRUE(System->IsWindowVisible(&window));
}

// The focus frame inverts a frame four pixels thick on the screen, over
// other windows; drawn twice it leaves the screen as it was.
TEST_F(NativeWindowTest, TheFocusFrameDrawnTwiceRestoresTheScreen) {
  NEEDS_DISPLAY();
  const Window below = MakeHost(90, 90, 80, 70);
  XSetWindowBackground(X, below, 0x336699);
  XClearWindow(X, below);
  XSync(X, False);
  auto grab = [&] {
    XImage* image = XGetImage(X, DefaultRootWindow(X), 80, 80, 100, 100, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
  };
  const std::vector<unsigned long> before = grab();
  System->DrawFocusFrame(100, 100, 50, 40);
  XSync(X, False);
  const std::vector<unsigned long> framed = grab();
  auto at = [](const std::vector<unsigned long>& p, int x, int y) {
    return p[size_t((y - 80) * 100 + (x - 80))] & 0xffffff;
  };
  // Inverted on each of the four rings, untouched inside and outside.
  for (int ring = 0; ring < 4; ++ring) {
    EXPECT_EQ(at(framed, 100 + ring, 120), at(before, 100 + ring, 120) ^ 0xffffff) << ring;
    EXPECT_EQ(at(framed, 149 - ring, 120), at(before, 149 - ring, 120) ^ 0xffffff) << ring;
    EXPECT_EQ(at(framed, 120, 139 - ring), at(before, 120, 139 - ring) ^ 0xffffff) << ring;
  }
  EXPECT_EQ(at(framed, 104, 120), at(before, 104, 120));
  EXPECT_EQ(at(framed, 99, 120), at(before, 99, 120));
  System->DrawFocusFrame(100, 100, 50, 40);
  XSync(X, False);
  EXPECT_EQ(grab(), before);
}

// A popup (CloseOnDeactivate) holds the pointer; a click outside it
// deactivates it, which closes it with result 2.
TEST_F(NativeWindowTest, APopupIsClosedByAClickOutside) {
  NEEDS_DISPLAY();
  Painted& popup = MakeWindow("Popup", {400, 300}, {120, 80}, false, false, true);
  popup.Set(YControl::Flag::WindowOpen);
  popup.Set(YControl::Flag::OpenNonModal);
  System->ShowWindow(&popup);
  Settle();
  // A click inside leaves it open.
  Tool("xdotool mousemove 450 330 click 1");
  Settle();
  EXPECT_EQ(popup.GetWindowResult(), 0);
  EXPECT_TRUE(popup.Has(YControl::Flag::WindowOpen));
  Tool("xdotool mousemove 1500 900 click 1");
  ASSERT_TRUE(RunUntil([&] { return popup.GetWindowResult() != 0; }));
  EXPECT_EQ(popup.GetWindowResult(), 2);
  EXPECT_FALSE(popup.Has(YControl::Flag::WindowOpen));
}

uint32_t TestNow = 0;
uint32_t TestClock() { return TestNow; }

// Clicks reach a window as button-down events; for 100 ms after another
// window hides they are swallowed.
TEST_F(NativeWindowTest, ClicksAreSwallowedForAMomentAfterAWindowHides) {
  NEEDS_DISPLAY();
  TestNow = 1000;
  PlatformSetTestClock(&TestClock);
  Painted& hidden = MakeWindow("Hidden", {700, 100}, {80, 60});
  Painted& target = MakeWindow("Target", {500, 100}, {100, 80});
  System->ShowWindow(&hidden);
  System->ShowWindow(&target);
  Settle();
  Tool("xdotool mousemove 540 130 click 1");
  EXPECT_TRUE(RunUntil([&] { return target.ButtonDowns == 1; }));

  System->HideWindow(&hidden);
  TestNow = 1099;
  Tool("xdotool mousemove 560 150 click 1");
  Settle();
  EXPECT_EQ(target.ButtonDowns, 1);
  TestNow = 1100;
  Tool("xdotool mousemove 580 170 click 1");  // far from the last: no double click
  EXPECT_TRUE(RunUntil([&] { return target.ButtonDowns == 2; }));
  uint32_t start = 0, end = 0;
  EXPECT_FALSE(YWindows::GetMouseBlackout(start, end));
  PlatformSetTestClock(nullptr);
}

// The window manager's close button on a modal window ends its loop with 2.
TEST_F(NativeWindowTest, AModalWindowsCloseButtonReturnsCancel) {
  NEEDS_DISPLAY();
  Painted& dialog = MakeWindow("Modal", {200, 200}, {150, 100});
  dialog.Set(YControl::Flag::WindowOpen);
  dialog.Clear(YControl::Flag::OpenNonModal);
  System->ShowWindow(&dialog);
  Settle();
  // Sent as a window manager sends it, from a connection of its own.
  std::thread manager([native = NativeOf(dialog)] {
    Display* other = XOpenDisplay(nullptr);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = native;
    message.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = long(XInternAtom(other, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(other, native, False, NoEventMask, &message);
    XCloseDisplay(other);
  });
  manager.join();
  System->RunModalLoop(&dialog);
  EXPECT_EQ(dialog.GetWindowResult(), 2);
}

// A small tree - panel, caption bar with its text, a filled rectangle, a line
// of text - shows on the screen exactly as the software drawer drew it, in a
// top-level window and in a window embedded in a host.
TEST_F(NativeWindowTest, ASmallTreeInATopLevelAndAnEmbeddedWindow) {
  NEEDS_DISPLAY();
  for (const bool hosted : {false, true}) {
    SCOPED_TRACE(hosted ? "embedded" : "top-level");
    Painted& window = MakeWindow(hosted ? "Embedded" : "TopLevel", {60, 60}, {180, 110}, hosted);
    Painted& caption =
        MakeChild(window, "Caption", Painted::Caption, YColor::FromRgba(52, 70, 96), YRect{0, 0, 179, 21});
    Painted& filled =
        MakeChild(window, "Filled", Painted::Filled, YColor::FromRgba(214, 120, 40), YRect{12, 34, 71, 93});
    Painted& text = MakeChild(window, "Text", Painted::Text, YColor::FromRgba(0, 0, 0), YRect{84, 50, 175, 69});
    if (hosted) window.SetHostWindow(MakeHost(700, 300, 400, 300));
    System->ShowWindow(&window);
    ASSERT_TRUE(RunUntil([&] { return window.Paints > 0; }));
    Settle();
    EXPECT_GT(caption.Paints, 0);
    EXPECT_GT(filled.Paints, 0);
    EXPECT_GT(text.Paints, 0);
    EXPECT_WINDOW_SNAPSHOT(X, NativeOf(window), "native-window-tree");
    // What the screen shows is the backing bitmap, exactly.
    YBitmap shown;
    ASSERT_TRUE(WindowSnapshot::Capture(X, NativeOf(window), shown));
    const YBitmap& backing = System->GetNativeWindow(&window)->Backing;
    ASSERT_EQ(shown.GetWidth(), backing.GetWidth());
    ASSERT_EQ(shown.GetHeight(), backing.GetHeight());
    int differing = 0;
    for (int32_t y = 0; y < shown.GetHeight(); ++y)
      for (int32_t x = 0; x < shown.GetWidth(); ++x)
        differing += shown.GetPixel(x, y) != backing.GetPixel(x, y).WithAlpha(255) ? 1 : 0;
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace yx11nativewindow_test
