// The VST 2.4 editor under Xvfb, driven by our test host as a host drives it:
// parent windows of the host's own on its own connection, effEditGetRect,
// effEditOpen with the parent's id, effEditIdle at 30 Hz, effEditClose.
// First Debian's DPF and Zam libraries (a mapped child appears in the parent
// and paints), then ours around a test plug-in whose editor is the framework's
// editor window: the rectangle, the size requests to the host, the attach
// guard during opening, keys through the key translation, idle, closing and opening again, and parents
// that are missing or die while the editor is in them. Children and map
// states are xwininfo's.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "YVST2TestHost.h"
#include "hosts/HostWindows.h"
#include "editor/YPluginEditorWindow.h"
#include "gui/YControlEvent.h"
#include "gui/GuiTestSupport.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst2/YVST2Entry.h"
#include "x11/X11GuiTestSupport.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "plugin/PluginTestFixture.h"
#include "plugin/YAudioPlugin.h"

namespace vst2editor_test {

using HostWindows::HostDisplay;
using HostWindows::ViewableChildren;

// The host's idle: effEditIdle at 30 Hz until the condition holds, at most
// StateWaitLimit (the plug-in paints in its own time).
bool IdleUntil(YVST2TestHost& host, const std::function<bool()>& condition) {
  const auto start = std::chrono::steady_clock::now();
  while (!condition()) {
    if (std::chrono::steady_clock::now() - start > X11Test::StateWaitLimit) return false;
    host.IdleEditor();
    std::this_thread::sleep_for(std::chrono::milliseconds(33));
  }
  return true;
}

// ---- Debian's libraries ----

class DebianEditors : public ::testing::TestWithParam<const char*> {};

TEST_P(DebianEditors, OpenInTheHostsWindowAndPaint) {
  X11_TEST_NEEDS_DISPLAY();
  const std::string path = std::string("/usr/lib/vst/") + GetParam();
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  HostDisplay display;
  ASSERT_TRUE(display.IsOpen());
  YVST2TestHost host;
  ASSERT_TRUE(host.Load(path)) << host.GetError();
  host.Open(48000.0f, 512);
  host.Resume();
  ASSERT_TRUE(host.GetEffect()->flags & effFlagsHasEditor);
  YVST2Rect rect{};
  ASSERT_TRUE(host.GetEditorRect(rect));
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  ASSERT_GT(width, 0);
  ASSERT_GT(height, 0);
  const uintptr_t parent = display.CreateParent(40, 40, width, height);
  ASSERT_NE(host.OpenEditor(parent), 0);
  EXPECT_TRUE(IdleUntil(host, [&] { return !ViewableChildren(parent).empty(); })) << "no mapped child";
  EXPECT_TRUE(IdleUntil(host, [&] { return display.DistinctColours(parent) > 2; })) << "nothing painted";
  host.CloseEditor();
  host.Suspend();
  host.Close();
  display.DestroyWindow(parent);
}

INSTANTIATE_TEST_SUITE_P(Libraries, DebianEditors, ::testing::Values("ZamComp-vst.so", "3BandEQ-vst.so"));

// ---- ours ----

// The framework's editor window; its native window's first sizing reports
// a new size, as a window that grows to its stored size does.
class SizingWindow : public YPluginEditorWindow {
 public:
  using YPluginEditorWindow::YPluginEditorWindow;
  void OpenNativeWindow(bool standalone) override {
    YPluginEditorWindow::OpenNativeWindow(standalone);
    if (FirstSizing.X > 0) OnWindowSizeApplied(size, FirstSizing);
  }
  void OnWindowSizeApplied(YPoint oldSize, YPoint newSize) override {
    Reported.push_back(newSize);
    YPluginEditorWindow::OnWindowSizeApplied(oldSize, newSize);
  }
  // Takes every character (the keys it was sent are kept).
  int32_t OnEvent(YControlEvent* event) override {
    if (event->Type == YControlEvent::Char) {
      Characters.push_back(event->Character);
      return 1;
    }
    return YPluginEditorWindow::OnEvent(event);
  }
  YPoint FirstSizing{0, 0};
  std::vector<YPoint> Reported;
  std::vector<char16_t> Characters;
};

// The gain plug-in with that editor window, made in the GUI module's pseudo
// root with a child control whose caption stands for its state.
class EditorPlugin : public GainFixturePlugin {
 public:
  bool PrepareEditor() override { return HasEditor; }
  std::unique_ptr<YEditorWindowInterface> CreateEditorWindow(const YString& className) override {
    ++Created;
    auto window = std::make_unique<SizingWindow>(Root, className, this);
    window->FirstSizing = FirstSizing;
    window->style = Root->style != nullptr ? Root->style : window->style;
    window->root = window.get();
    GuiTest::Place(*window, 0, 0, 400, 300);
    window->Clear(YControl::Flag::AutoSaveState);
    window->Clear(YControl::Flag::MoveToScreenCenter);
    auto* child = new YControl(window.get(), YString("Knob"));
    GuiTest::Place(*child, 10, 10, 40, 40);
    child->SetCaption(YString("kept"), 0);
    return window;
  }
  void ProcessUpdate() override {
    ++Updates;
    GainFixturePlugin::ProcessUpdate();
  }
  YPluginEditorWindow* Window() const { return static_cast<YPluginEditorWindow*>(GetEditorWindow()); }

  YControl* Root = nullptr;
  bool HasEditor = true;
  YPoint FirstSizing{0, 0};
  int32_t Created = 0;
  int32_t Updates = 0;
};

YControl* NextRoot = nullptr;
std::function<void(EditorPlugin&)> NextConfiguration;
EditorPlugin* LastPlugin = nullptr;

YVST2Effect* EditorEntry(YVST2HostCallback hostCallback) {
  auto plugin = std::make_unique<EditorPlugin>();
  plugin->Root = NextRoot;
  LastPlugin = plugin.get();
  if (NextConfiguration) NextConfiguration(*plugin);
  auto adapter = std::make_unique<YAudioPluginVSTAdapter>(hostCallback, std::move(plugin), VST2UniqueID);
  return adapter.release()->GetEffect();
}

class OurEditor : public X11Test::GuiWindowTest {
 protected:
  void SetUp() override {
    if (!StartGui("HostOwner", 10, 10)) return;
    Display = std::make_unique<HostDisplay>();
    Module->PseudoRoot->style = Module->Style;
  }
  void TearDown() override {
    Hosts.clear();
    Display.reset();
    GuiWindowTest::TearDown();
  }
  // A host with one instance of the editor plug-in.
  YVST2TestHost& NewHost(std::function<void(EditorPlugin&)> configure = {}) {
    NextRoot = Module->PseudoRoot;
    NextConfiguration = std::move(configure);
    Hosts.push_back(std::make_unique<YVST2TestHost>());
    EXPECT_TRUE(Hosts.back()->Create(&EditorEntry)) << Hosts.back()->GetError();
    NextConfiguration = {};
    Plugin = LastPlugin;
    Hosts.back()->Open(48000.0f, 512);
    return *Hosts.back();
  }
  YAudioPluginVSTAdapter* AdapterOf(YVST2TestHost& host) {
    return YAudioPluginVSTAdapter::FromEffect(host.GetEffect());
  }
  std::unique_ptr<HostDisplay> Display;
  std::vector<std::unique_ptr<YVST2TestHost>> Hosts;
  EditorPlugin* Plugin = nullptr;
};

#define NEEDS_GUI()                       \
  do {                                    \
    X11_TEST_NEEDS_DISPLAY();             \
    if (!Ready) GTEST_SKIP() << "no GUI"; \
  } while (false)

TEST_F(OurEditor, IsAnnouncedAndOpensLikeTheOthers) {
  NEEDS_GUI();
  YVST2TestHost& host = NewHost();
  EXPECT_TRUE(host.GetEffect()->flags & effFlagsHasEditor);
  EXPECT_EQ(host.Dispatch(effSetEditKnobMode, 0, 2), 0);
  YVST2Rect rect{};
  ASSERT_TRUE(host.GetEditorRect(rect));
  EXPECT_EQ(Plugin->Created, 1) << "the rectangle asks for the window";
  const uintptr_t parent = Display->CreateParent(60, 60, rect.right, rect.bottom);
  ASSERT_EQ(host.OpenEditor(parent), 1);
  EXPECT_TRUE(AdapterOf(host)->GetEditor().isOpen());
  EXPECT_TRUE(IdleUntil(host, [&] { return ViewableChildren(parent).size() == 1; })) << "no mapped child";
  EXPECT_EQ(AdapterOf(host)->AttachGuard.load(), 0) << "given back after opening";
  host.CloseEditor();
  EXPECT_TRUE(IdleUntil(host, [&] { return HostWindows::Children(parent).empty(); }));
  EXPECT_TRUE(AdapterOf(host)->GetEditor().isOpen()) << "the parent stays recorded";
  Display->DestroyWindow(parent);
}

// The rectangle: the window's size, the collapsed size, and extents of 4
// pixels or less reported as 0.
TEST_F(OurEditor, RectangleFollowsTheWindowsSize) {
  NEEDS_GUI();
  struct Case {
    YPoint Size;
    bool Collapsed;
    YPoint CollapsedSize;
    int16_t Right, Bottom;
  };
  const Case cases[] = {
      {{400, 300}, false, {0, 0}, 400, 300},  {{3, 300}, false, {0, 0}, 0, 300},  // 3 pixels wide
      {{5, 4}, false, {0, 0}, 5, 0},                                              // 4 pixels high
      {{400, 300}, true, {250, 24}, 400, 24},  // collapsed: the wider width, the collapsed height
      {{200, 300}, true, {320, 30}, 320, 30},
  };
  YVST2TestHost& host = NewHost();
  YVST2Rect rect{};
  ASSERT_TRUE(host.GetEditorRect(rect));
  YPluginEditorWindow* window = Plugin->Window();
  for (const Case& c : cases) {
    window->size = c.Size;
    window->collapsedSize = c.CollapsedSize;
    window->SetCollapsed(YCollapseState::Value(c.Collapsed));
    ASSERT_TRUE(host.GetEditorRect(rect));
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, c.Right) << c.Size.X << "x" << c.Size.Y << " collapsed " << c.Collapsed;
    EXPECT_EQ(rect.bottom, c.Bottom) << c.Size.X << "x" << c.Size.Y << " collapsed " << c.Collapsed;
  }
}

TEST_F(OurEditor, TwoInstancesShareTheRectangleWithTheirOwnSizes) {
  NEEDS_GUI();
  YVST2TestHost& first = NewHost();
  EditorPlugin* firstPlugin = Plugin;
  YVST2TestHost& second = NewHost();
  YVST2Rect rect{};
  ASSERT_TRUE(first.GetEditorRect(rect));
  ASSERT_TRUE(second.GetEditorRect(rect));
  firstPlugin->Window()->size = YPoint{400, 300};
  Plugin->Window()->size = YPoint{640, 200};
  const YVST2Rect* firstAddress = nullptr;
  const YVST2Rect* secondAddress = nullptr;
  ASSERT_TRUE(first.GetEditorRect(rect, &firstAddress));
  EXPECT_EQ(rect.right, 400);
  EXPECT_EQ(rect.bottom, 300);
  ASSERT_TRUE(second.GetEditorRect(rect, &secondAddress));
  EXPECT_EQ(rect.right, 640);
  EXPECT_EQ(rect.bottom, 200);
  EXPECT_EQ(firstAddress, secondAddress);
}

TEST_F(OurEditor, APlugInWithoutAnEditorAnswersZero) {
  NEEDS_GUI();
  YVST2TestHost& host = NewHost([](EditorPlugin& p) { p.HasEditor = false; });
  YVST2Rect untouched{1, 2, 3, 4};
  YVST2Rect* given = &untouched;
  EXPECT_EQ(host.Dispatch(effEditGetRect, 0, 0, &given), 0);
  EXPECT_EQ(given, &untouched) << "the pointer stays unchanged";
  const uintptr_t parent = Display->CreateParent(0, 0, 100, 100);
  EXPECT_EQ(host.OpenEditor(parent), 0);
  host.CloseEditor();
  host.IdleEditor();
  EXPECT_EQ(host.EditorKeyDown('a', 0), 0);
  EXPECT_FALSE(AdapterOf(host)->ChangeEditorSize(500, 400));
  EXPECT_TRUE(host.sizeRequests.empty());
  Display->DestroyWindow(parent);
}

// A parent id of 0 and one that names no window: nothing is made, nothing
// appears on the root.
TEST_F(OurEditor, RefusesAParentThatIsNoWindow) {
  NEEDS_GUI();
  YVST2TestHost& host = NewHost();
  const int32_t topLevels = HostWindows::RootChildCount();
  const uintptr_t parents[] = {0, Display->UnusedId(), uintptr_t(1) << 40};
  for (const uintptr_t parent : parents) {
    EXPECT_EQ(host.OpenEditor(parent), 0) << parent;
    EXPECT_FALSE(Plugin->HasEditorWindow()) << parent;
    EXPECT_FALSE(AdapterOf(host)->GetEditor().isOpen()) << parent;
  }
  host.IdleEditor();
  EXPECT_EQ(HostWindows::RootChildCount(), topLevels);
  EXPECT_EQ(AdapterOf(host)->AttachGuard.load(), 0);
}

TEST_F(OurEditor, SizeRequestsGoToTheHostOnlyWhileOpenAndAttached) {
  NEEDS_GUI();
  YVST2TestHost& host = NewHost();
  YAudioPluginVSTAdapter* adapter = AdapterOf(host);
  EXPECT_FALSE(adapter->ChangeEditorSize(500, 400)) << "no window yet";
  YVST2Rect rect{};
  ASSERT_TRUE(host.GetEditorRect(rect));
  EXPECT_FALSE(adapter->ChangeEditorSize(500, 400)) << "not attached";
  const uintptr_t parent = Display->CreateParent(0, 0, 400, 300);
  ASSERT_EQ(host.OpenEditor(parent), 1);
  host.sizeRequests.clear();

  // Accepted: the host resizes and the request is recorded.
  EXPECT_TRUE(adapter->ChangeEditorSize(500, 400));
  ASSERT_EQ(host.sizeRequests.size(), 1u);
  EXPECT_EQ(host.sizeRequests[0].width, 500);
  EXPECT_EQ(host.sizeRequests[0].height, 400);

  // Declined: false, and the window keeps its own size (no host window is
  // touched either).
  host.answerSizeWindow = false;
  const YPoint before = Plugin->Window()->size;
  EXPECT_FALSE(adapter->ChangeEditorSize(700, 500));
  EXPECT_EQ(host.sizeRequests.size(), 2u);
  EXPECT_EQ(Plugin->Window()->size, before);
  host.IdleEditor();
  EXPECT_EQ(ViewableChildren(parent).size(), 1u);

  // While the attach guard is held (an open running), nothing is asked.
  adapter->AttachGuard.store(1);
  host.answerSizeWindow = true;
  EXPECT_FALSE(adapter->ChangeEditorSize(800, 600));
  EXPECT_EQ(host.sizeRequests.size(), 2u);
  adapter->AttachGuard.store(0);

  host.CloseEditor();
  EXPECT_FALSE(adapter->ChangeEditorSize(500, 400)) << "closed";
  Display->DestroyWindow(parent);
}

// The window's first sizing while it opens asks ChangeEditorSize, which
// finds the attach guard taken and asks the host nothing.
TEST_F(OurEditor, OpeningAsksTheHostNothing) {
  NEEDS_GUI();
  YVST2TestHost& host = NewHost([](EditorPlugin& p) { p.FirstSizing = YPoint{520, 380}; });
  const uintptr_t parent = Display->CreateParent(0, 0, 600, 500);
  ASSERT_EQ(host.OpenEditor(parent), 1);
  host.IdleEditor();
  EXPECT_TRUE(host.sizeRequests.empty());
  const std::vector<YPoint>& reported = static_cast<SizingWindow*>(Plugin->Window())->Reported;
  EXPECT_NE(std::find(reported.begin(), reported.end(), YPoint{520, 380}), reported.end()) << "the window did ask";
  EXPECT_EQ(AdapterOf(host)->AttachGuard.load(), 0);
  host.CloseEditor();
  Display->DestroyWindow(parent);
}

// Keys reach the editor window through the key translation; one it does
// not handle stays with the host.
TEST_F(OurEditor, KeysGoToTheEditorWindow) {
  NEEDS_GUI();
  YVST2TestHost& host = NewHost();
  EXPECT_EQ(host.EditorKeyDown('a', 0), 0) << "no window";
  const uintptr_t parent = Display->CreateParent(0, 0, 400, 300);
  ASSERT_EQ(host.OpenEditor(parent), 1);
  EXPECT_EQ(host.EditorKeyDown('a', 0), 1);
  const std::vector<char16_t>& characters = static_cast<SizingWindow*>(Plugin->Window())->Characters;
  ASSERT_FALSE(characters.empty());
  EXPECT_TRUE(characters[0] == u'a' || characters[0] == u'A');
  EXPECT_EQ(host.EditorKeyDown(0, 3), 0) << "character 0, virtual key 3 (clear)";
  EXPECT_EQ(host.EditorKeyUp(0, 3), 0);
  host.CloseEditor();
  Display->DestroyWindow(parent);
}

// Idle runs the plug-in's updates and turns the GUI's loop once: a posted
// request runs, and with nothing pending it returns at once.
TEST_F(OurEditor, IdleTurnsTheLoopWithoutWaiting) {
  NEEDS_GUI();
  YVST2TestHost& host = NewHost();
  const uintptr_t parent = Display->CreateParent(0, 0, 400, 300);
  ASSERT_EQ(host.OpenEditor(parent), 1);
  Settle();
  host.IdleEditor();
  const int32_t updates = Plugin->Updates;
  host.IdleEditor();  // nothing pending: returns
  EXPECT_GT(Plugin->Updates, updates);
  bool ran = false;
  Loop->Post([&] { ran = true; });
  host.IdleEditor();
  EXPECT_TRUE(ran);
  host.CloseEditor();
  Display->DestroyWindow(parent);
}

// Open, close and open again: one window whose controls keep their state, a
// child of each parent while open, none after closing.
TEST_F(OurEditor, CloseAndOpenAgainKeepTheWindow) {
  NEEDS_GUI();
  YVST2TestHost& host = NewHost();
  YPluginEditorWindow* first = nullptr;
  for (int32_t opening = 0; opening < 3; ++opening) {
    const uintptr_t parent = Display->CreateParent(20 * opening, 0, 400, 300);
    ASSERT_EQ(host.OpenEditor(parent), 1) << opening;
    if (opening == 0) first = Plugin->Window();
    EXPECT_EQ(Plugin->Window(), first);
    EXPECT_TRUE(IdleUntil(host, [&] { return ViewableChildren(parent).size() == 1; })) << opening;
    if (opening == 0) Plugin->Window()->children[0]->SetCaption(YString("changed"), 0);
    host.CloseEditor();
    EXPECT_FALSE(Plugin->Window()->HasNativeWindow());
    EXPECT_TRUE(HostWindows::Children(parent).empty()) << opening;
    Display->DestroyWindow(parent);
  }
  EXPECT_EQ(Plugin->Created, 1);
  ASSERT_EQ(Plugin->Window()->children.GetCount(), 1);
  EXPECT_EQ(Plugin->Window()->children[0]->GetCaption(), YString("changed"));
}

// The host's window goes while the editor is in it: the errors are trapped,
// and the editor opens again in a new parent.
TEST_F(OurEditor, SurvivesAParentThatDies) {
  NEEDS_GUI();
  YVST2TestHost& host = NewHost();
  const uintptr_t doomed = Display->CreateParent(0, 0, 400, 300);
  ASSERT_EQ(host.OpenEditor(doomed), 1);
  host.IdleEditor();
  Display->DestroyWindow(doomed);
  host.IdleEditor();
  host.IdleEditor();
  host.CloseEditor();
  const uintptr_t parent = Display->CreateParent(0, 0, 400, 300);
  ASSERT_EQ(host.OpenEditor(parent), 1);
  EXPECT_TRUE(IdleUntil(host, [&] { return ViewableChildren(parent).size() == 1; }));
  host.CloseEditor();
  Display->DestroyWindow(parent);
}

}  // namespace vst2editor_test
