// The AAX editor view in the fake AAX host under Xvfb: the adapter's GUI
// object around a test plug-in whose editor is the framework's editor window,
// opened in a real X parent window in a host's order (Initialize, GetViewSize,
// the container), closed and opened again; other container types; a new GUI
// object; the size requests through the container with their guard; presses
// on parameter controls handed to the host. Children and map states are
// xwininfo's.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "FakeAAXHost.h"
#include "editor/YPluginEditorWindow.h"
#include "gui/GuiTestSupport.h"
#include "gui/YTimer.h"
#include "hosts/HostWindows.h"
#include "hosts/aax/YAAXDescription.h"
#include "hosts/aax/YAAXGUI.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "x11/X11GuiTestSupport.h"
#include "plugin/PluginTestFixture.h"
#include "plugin/YAudioPlugin.h"

namespace aaxeditor_test {

using HostWindows::HostDisplay;
using HostWindows::ViewableChildren;

YControl* EditorRoot = nullptr;

// The gain plug-in with three more gains (host parameters 0 to 3) and the
// framework's editor window.
class EditorPlugin : public GainFixturePlugin {
 public:
  EditorPlugin() {
    const char* const names[] = {"Drive", "Tone", "Output"};
    for (int32_t i = 0; i < 3; ++i) More[i].Init(this, YString::FromCString(names[i]), YString(), YString());
  }
  bool PrepareEditor() override { return true; }
  std::unique_ptr<YEditorWindowInterface> CreateEditorWindow(const YString& className) override {
    ++Created;
    auto window = std::make_unique<YPluginEditorWindow>(EditorRoot, className, this);
    window->style = EditorRoot->style;
    window->root = window.get();
    GuiTest::Place(*window, 0, 0, 600, 400);
    window->Clear(YControl::Flag::AutoSaveState);
    window->Clear(YControl::Flag::MoveToScreenCenter);
    auto* child = new YControl(window.get(), YString("Knob"));
    GuiTest::Place(*child, 10, 10, 40, 40);
    return window;
  }
  YPluginEditorWindow* Window() const { return static_cast<YPluginEditorWindow*>(GetEditorWindow()); }
  void ProcessUpdate() override {
    ++Updates;
    GainFixturePlugin::ProcessUpdate();
  }
  int32_t Updates = 0;
  double MoreDb[3] = {0.0, 0.0, 0.0};
  YGainParameter More[3] = {YGainParameter{YValueStore::Bind(MoreDb[0])}, YGainParameter{YValueStore::Bind(MoreDb[1])},
                            YGainParameter{YValueStore::Bind(MoreDb[2])}};
  int32_t Created = 0;
};

AAX_CEffectParameters* CreateAdapter() { return new YAudioPluginAAXAdapter(std::make_unique<EditorPlugin>()); }
AAX_CEffectGUI* CreateGUI() { return new YAAXGUI(nullptr); }

AAX_Result DescribeEditorPlugin(AAX_ICollection* collection) {
  EditorPlugin plugin;
  plugin.Initialize();
  YAAXPluginInformation info = GetPluginInformation(plugin);
  plugin.Deinitialize();
  info.MinChannelCount = 1;
  info.MaxChannelCount = 2;
  return YAAXDescribeCollection(collection, info, &CreateAdapter, &CreateGUI);
}

class AAXEditorView : public X11Test::GuiWindowTest {
 protected:
  void SetUp() override {
    if (!StartGui("HostOwner", 10, 10)) return;
    Module->PseudoRoot->style = Module->Style;
    EditorRoot = Module->PseudoRoot;
    Display = std::make_unique<HostDisplay>();
    ASSERT_EQ(Host.Describe(&DescribeEditorPlugin), AAX_SUCCESS);
    Instance = Host.CreateInstance("Tarnwick", AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
    ASSERT_NE(Instance, nullptr) << Host.LastError();
    Adapter = static_cast<YAudioPluginAAXAdapter*>(Instance->Effect());
    Plugin = static_cast<EditorPlugin*>(Adapter->GetPlugin());
  }
  void TearDown() override {
    GUI.reset();
    if (Instance != nullptr) Host.DestroyInstance(Instance);
    Display.reset();
    GuiWindowTest::TearDown();
  }
  YAAXGUI& NewGUI() {
    GUI.reset(static_cast<YAAXGUI*>(Host.CreateGUI("Tarnwick").release()));
    return *GUI;
  }
  // A right or left press or release on a parameter control, as the editor
  // sends it.
  void Touch(int32_t index, int32_t kind) {
    YParameterGestureArgs event;
    event.Kind = kind;
    Adapter->TouchAutomation(index, event);
  }

  FakeAAXHost Host;
  FakeAAXInstance* Instance = nullptr;
  YAudioPluginAAXAdapter* Adapter = nullptr;
  EditorPlugin* Plugin = nullptr;
  std::unique_ptr<YAAXGUI> GUI;
  std::unique_ptr<HostDisplay> Display;
};

#define NEEDS_GUI()                       \
  do {                                    \
    X11_TEST_NEEDS_DISPLAY();             \
    if (!Ready) GTEST_SKIP() << "no GUI"; \
  } while (false)

TEST_F(AAXEditorView, OpensInTheHostsWindowInAHostsOrder) {
  NEEDS_GUI();
  YAAXGUI& gui = NewGUI();
  AAX_Point size;
  EXPECT_EQ(gui.GetViewSize(&size), AAX_ERROR_NULL_OBJECT) << "before the contents";
  EXPECT_EQ(gui.GetEffect(), nullptr);
  const uintptr_t parent = Display->CreateParent(30, 30, 600, 400);
  FakeAAXViewContainer container(AAX_eViewContainer_Type_NativeWindow, parent);
  ASSERT_EQ(Host.OpenView(gui, *Instance, container, &size), AAX_SUCCESS);
  EXPECT_EQ(gui.GetEffect(), Adapter);
  EXPECT_EQ(Adapter->GUI, &gui);
  const YPoint made = Plugin->Window()->size;
  EXPECT_EQ(size.vert, float(made.Y));
  EXPECT_EQ(size.horz, float(made.X));
  EXPECT_TRUE(RunUntil([&] { return ViewableChildren(parent).size() == 1; })) << "no mapped child";

  // 600 x 400: vertical 400, horizontal 600.
  Plugin->Window()->size = YPoint{600, 400};
  ASSERT_EQ(gui.GetViewSize(&size), AAX_SUCCESS);
  EXPECT_EQ(size.vert, 400.0f);
  EXPECT_EQ(size.horz, 600.0f);
  // Collapsed: the wider width by the collapsed height.
  Plugin->Window()->SetCollapsed(YCollapseState::Value(true));
  Plugin->Window()->collapsedSize = YPoint{700, 30};
  ASSERT_EQ(gui.GetViewSize(&size), AAX_SUCCESS);
  EXPECT_EQ(size.vert, 30.0f);
  EXPECT_EQ(size.horz, 700.0f);
  Plugin->Window()->SetCollapsed(YCollapseState::Value(false));

  // Closed and opened again: the same window, embedded anew.
  YPluginEditorWindow* window = Plugin->Window();
  Host.CloseView(gui);
  EXPECT_FALSE(window->HasNativeWindow());
  EXPECT_TRUE(HostWindows::Children(parent).empty());
  ASSERT_EQ(Host.OpenView(gui, *Instance, container), AAX_SUCCESS);
  EXPECT_EQ(Plugin->Window(), window);
  EXPECT_EQ(Plugin->Created, 1);
  EXPECT_TRUE(RunUntil([&] { return ViewableChildren(parent).size() == 1; }));
  Host.CloseView(gui);
  Display->DestroyWindow(parent);
}

// A GUI timer that counts its ticks.
struct CountingTimer : YTimer {
  void OnTimer() override { ++Ticks; }
  int32_t Ticks = 0;
};

// The host's GUI timer is the open editor's loop: each wake-up runs the
// plug-in's update and one turn of the poll driver (due GUI timers among
// what it serves), without waiting.
TEST_F(AAXEditorView, TheHostsTimerWakeUpRunsTheUpdateAndTurnsTheLoop) {
  NEEDS_GUI();
  YAAXGUI& gui = NewGUI();
  EXPECT_EQ(gui.TimerWakeup(), AAX_SUCCESS) << "before the contents: nothing to do";
  EXPECT_EQ(Plugin->Updates, 0);
  const uintptr_t parent = Display->CreateParent(0, 0, 600, 400);
  FakeAAXViewContainer container(AAX_eViewContainer_Type_NativeWindow, parent);
  ASSERT_EQ(Host.OpenView(gui, *Instance, container), AAX_SUCCESS);
  CountingTimer timer;
  timer.Start(1);
  const auto start = std::chrono::steady_clock::now();
  while (timer.Ticks == 0 && std::chrono::steady_clock::now() - start < X11Test::StateWaitLimit) {
    EXPECT_EQ(gui.TimerWakeup(), AAX_SUCCESS);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GT(timer.Ticks, 0) << "no wake-up ran the due timer";
  EXPECT_GT(Plugin->Updates, 0);
  Host.CloseView(gui);
  Display->DestroyWindow(parent);
}

TEST_F(AAXEditorView, OtherContainersGetAWindowThatIsNotShown) {
  NEEDS_GUI();
  YAAXGUI& gui = NewGUI();
  const uintptr_t parent = Display->CreateParent(0, 0, 600, 400);
  const int32_t topLevels = HostWindows::RootChildCount();
  struct Case {
    const char* What;
    int32_t Type;
    uintptr_t Native;
  } cases[] = {{"another type", 1, parent},
               {"no pointer", AAX_eViewContainer_Type_NativeWindow, 0},
               {"no such window", AAX_eViewContainer_Type_NativeWindow, Display->UnusedId()}};
  for (const Case& c : cases) {
    FakeAAXViewContainer container(c.Type, c.Native);
    ASSERT_EQ(Host.OpenView(gui, *Instance, container), AAX_SUCCESS) << c.What;
    EXPECT_TRUE(Plugin->HasEditorWindow()) << c.What;
    EXPECT_FALSE(Plugin->Window()->HasNativeWindow()) << c.What;
    EXPECT_FALSE(Plugin->IsEditorShown()) << c.What;
    Host.CloseView(gui);
  }
  Settle();
  EXPECT_TRUE(HostWindows::Children(parent).empty());
  EXPECT_EQ(HostWindows::RootChildCount(), topLevels);
  EXPECT_EQ(Plugin->Created, 1);
  Display->DestroyWindow(parent);
}

// The editor window lives as long as the GUI object: the next one builds a
// new window.
TEST_F(AAXEditorView, ANewGUIObjectBuildsANewWindow) {
  NEEDS_GUI();
  const uintptr_t parent = Display->CreateParent(0, 0, 600, 400);
  FakeAAXViewContainer container(AAX_eViewContainer_Type_NativeWindow, parent);
  ASSERT_EQ(Host.OpenView(NewGUI(), *Instance, container), AAX_SUCCESS);
  EXPECT_EQ(Plugin->Created, 1);
  Host.CloseView(*GUI);
  GUI.reset();
  EXPECT_FALSE(Plugin->HasEditorWindow());
  EXPECT_EQ(Adapter->GUI, nullptr);
  ASSERT_EQ(Host.OpenView(NewGUI(), *Instance, container), AAX_SUCCESS);
  EXPECT_EQ(Plugin->Created, 2);
  EXPECT_TRUE(RunUntil([&] { return ViewableChildren(parent).size() == 1; }));
  Host.CloseView(*GUI);
  Display->DestroyWindow(parent);
}

TEST_F(AAXEditorView, SizeRequestsGoThroughTheContainerOnce) {
  NEEDS_GUI();
  EXPECT_FALSE(Adapter->ChangeEditorSize(500, 300)) << "no GUI";
  const uintptr_t parent = Display->CreateParent(0, 0, 600, 400);
  FakeAAXViewContainer container(AAX_eViewContainer_Type_NativeWindow, parent);
  ASSERT_EQ(Host.OpenView(NewGUI(), *Instance, container), AAX_SUCCESS);
  container.SizeRequests.clear();
  // The host's resize asks the editor again from inside SetViewSize.
  bool nested = true;
  container.OnSetViewSize = [&] { nested = Adapter->ChangeEditorSize(900, 700); };
  EXPECT_FALSE(Adapter->ChangeEditorSize(500, 300)) << "false on every path";
  EXPECT_FALSE(nested);
  ASSERT_EQ(container.SizeRequests.size(), 1u) << "no second host call";
  EXPECT_EQ(container.SizeRequests[0].vert, 300.0f);
  EXPECT_EQ(container.SizeRequests[0].horz, 500.0f);
  EXPECT_EQ(Adapter->ResizeGuard.load(), 0);
  container.OnSetViewSize = {};
  Adapter->ChangeEditorSize(640, 480);
  EXPECT_EQ(container.SizeRequests.size(), 2u);
  Host.CloseView(*GUI);
  Display->DestroyWindow(parent);
}

TEST_F(AAXEditorView, PressesOnParameterControlsReachTheHost) {
  NEEDS_GUI();
  // Without a view nothing happens, not even the interface's touch.
  Touch(3, YAudioPluginAAXAdapter::MouseLeftDown);
  EXPECT_EQ(Adapter->GetTouchedCount(), 0);
  EXPECT_TRUE(Instance->TouchedParameters().empty());

  const uintptr_t parent = Display->CreateParent(0, 0, 600, 400);
  FakeAAXViewContainer container(AAX_eViewContainer_Type_NativeWindow, parent);
  ASSERT_EQ(Host.OpenView(NewGUI(), *Instance, container), AAX_SUCCESS);
  ASSERT_GT(Plugin->GetHostParameterCount(), 3);
  container.Modifiers = 0x4;
  struct Case {
    int32_t Kind;
    bool Down;
    uint32_t Modifiers;
  } cases[] = {{YAudioPluginAAXAdapter::MouseRightDown, true, 0x14},
               {YAudioPluginAAXAdapter::MouseMiddleDown, true, 0x14},
               {YAudioPluginAAXAdapter::MouseLeftDown, true, 0x4},
               {YAudioPluginAAXAdapter::MouseLeftUp, false, 0x4},
               {YAudioPluginAAXAdapter::MouseRightUp, false, 0x14},
               {YAudioPluginAAXAdapter::MouseMiddleUp, false, 0x14}};
  for (const Case& c : cases) {
    container.MouseCalls.clear();
    Touch(3, c.Kind);
    ASSERT_EQ(container.MouseCalls.size(), 1u) << c.Kind;
    EXPECT_EQ(container.MouseCalls[0].Down, c.Down) << c.Kind;
    EXPECT_EQ(container.MouseCalls[0].Identifier, "3") << c.Kind;
    EXPECT_EQ(container.MouseCalls[0].Modifiers, c.Modifiers) << c.Kind;
    // Only a left press opens a gesture in the interface, a left release ends it.
    EXPECT_EQ(Adapter->GetTouchedCount(), c.Kind == YAudioPluginAAXAdapter::MouseLeftDown ? 1 : 0) << c.Kind;
  }
  container.MouseCalls.clear();
  Touch(Plugin->GetHostParameterCount(), YAudioPluginAAXAdapter::MouseLeftDown);
  Touch(-1, YAudioPluginAAXAdapter::MouseLeftDown);
  Touch(3, 7);
  EXPECT_TRUE(container.MouseCalls.empty()) << "beyond the parameters, or no press";
  EXPECT_EQ(Adapter->GetTouchedCount(), 0);
  Host.CloseView(*GUI);
  Display->DestroyWindow(parent);
}

// A host that destroys the effect before its GUI object: the GUI no longer
// reaches it.
TEST_F(AAXEditorView, AGUIOutlivingItsEffect) {
  NEEDS_GUI();
  const uintptr_t parent = Display->CreateParent(0, 0, 600, 400);
  FakeAAXViewContainer container(AAX_eViewContainer_Type_NativeWindow, parent);
  ASSERT_EQ(Host.OpenView(NewGUI(), *Instance, container), AAX_SUCCESS);
  Host.CloseView(*GUI);
  Host.DestroyInstance(Instance);
  Instance = nullptr;
  EXPECT_EQ(GUI->GetEffect(), nullptr);
  AAX_Point size;
  EXPECT_EQ(GUI->GetViewSize(&size), AAX_ERROR_NULL_OBJECT);
  GUI.reset();
  Display->DestroyWindow(parent);
}

}  // namespace aaxeditor_test
