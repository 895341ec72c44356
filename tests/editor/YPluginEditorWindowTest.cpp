// YPluginEditorWindow in the recording window system: the host told once per
// size, the window manager's tick reaching the plug-in, the keyboard switch
// of one window, and the core's requests (preparation, hosted native window,
// detaching, held layout, size, work area).

#include "editor/YPluginEditorWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ReportCapture.h"
#include "core/YEventQueue.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "plugin/PluginTestFixture.h"
#include "plugin/YAudioPlugin.h"

namespace PluginEditorWindowTest {

class SizeHost : public FakePluginInterface {
 public:
  bool ChangeEditorSize(int32_t width, int32_t height) override {
    Sizes.push_back(YPoint{width, height});
    return true;
  }
  std::vector<YPoint> Sizes;
};

class UpdatedPlugin : public GainFixturePlugin {
 public:
  void ProcessUpdate() override {
    GainFixturePlugin::ProcessUpdate();
    ++Updates;
  }
  int32_t Updates = 0;
};

class PluginEditorWindowTest : public ::testing::Test {
 protected:
  YPluginEditorWindow& Make(YAudioPlugin* plugin) {
    Window = std::make_unique<YPluginEditorWindow>(World.PseudoRoot.get(), YString("Editor"), plugin);
    World.System.Name(Window.get(), "Editor");
    return *Window;
  }
  void TearDown() override { Window.reset(); }
  GuiTest::World World;
  std::unique_ptr<YPluginEditorWindow> Window;
};

TEST_F(PluginEditorWindowTest, TheHostHearsOfEachNewSizeOnce) {
  SizeHost host;
  UpdatedPlugin plugin;
  plugin.PluginInterface = &host;
  YPluginEditorWindow& window = Make(&plugin);
  const YPoint sizes[] = {{800, 600}, {800, 600}, {1200, 900}, {1200, 900}, {800, 600}};
  for (const YPoint& size : sizes) window.OnWindowSizeApplied(YPoint{}, size);
  EXPECT_EQ(host.Sizes, (std::vector<YPoint>{{800, 600}, {1200, 900}, {800, 600}}));

  // Without a host the size is only kept.
  UpdatedPlugin alone;
  YPluginEditorWindow other(World.PseudoRoot.get(), YString("Other"), &alone);
  other.OnWindowSizeApplied(YPoint{}, YPoint{640, 480});
  EXPECT_EQ(other.GetLastReportedSize(), (YPoint{640, 480}));
}

TEST_F(PluginEditorWindowTest, TheWindowManagersTickReachesThePluginWhileShown) {
  UpdatedPlugin plugin;
  plugin.Initialize();
  YPluginEditorWindow& window = Make(&plugin);
  YWindows::OnTimer();
  EXPECT_EQ(plugin.Updates, 0) << "no editor window of the plug-in's own, not attached";
  plugin.BorrowedEditorWindow = &window;
  plugin.GetWindowContext().EditorOpen.store(true);
  YWindows::OnTimer();
  EXPECT_EQ(plugin.Updates, 1);
  // A deleted window's handler is gone from the tick.
  plugin.BorrowedEditorWindow = nullptr;
  Window.reset();
  const int32_t handlers = YWindows::GetTickEvent().GetHandlerCount();
  YWindows::OnTimer();
  EXPECT_EQ(plugin.Updates, 0 + 1);
  EXPECT_EQ(YWindows::GetTickEvent().GetHandlerCount(), handlers);
  plugin.GetWindowContext().EditorOpen.store(false);
}

// Only the window of an instance in "Reason" takes no keyboard; the
// process-wide switch and other instances' windows keep theirs.
TEST_F(PluginEditorWindowTest, TheKeyboardSwitchIsTheWindowsOwn) {
  const bool was = YWindows::GetPluginKeyboardInput();
  YWindows::SetPluginKeyboardInput(true);
  FakePluginInterface reason, unnamed;
  reason.HostProductName = YString("reason 12");
  UpdatedPlugin inReason, inUnnamed;
  inReason.PluginInterface = &reason;
  inUnnamed.PluginInterface = &unnamed;
  YPluginEditorWindow& keyboardless = Make(&inReason);
  YPluginEditorWindow other(World.PseudoRoot.get(), YString("Other"), &inUnnamed);
  EXPECT_FALSE(YWindows::GetPluginKeyboardInput(&keyboardless));
  EXPECT_TRUE(YWindows::GetPluginKeyboardInput(&other));
  EXPECT_TRUE(YWindows::GetPluginKeyboardInput());
  const YControl* gone = &keyboardless;
  Window.reset();
  EXPECT_TRUE(YWindows::GetPluginKeyboardInput(gone)) << "the destroyed window's switch is forgotten";
  // With the process-wide switch off no window takes the keyboard.
  YWindows::SetPluginKeyboardInput(false);
  EXPECT_FALSE(YWindows::GetPluginKeyboardInput(&other));
  YWindows::SetPluginKeyboardInput(was);
}

TEST_F(PluginEditorWindowTest, TheCoresRequests) {
  UpdatedPlugin plugin;
  YPluginEditorWindow& window = Make(&plugin);
  window.Set(YControl::Flag::MoveToScreenCenter);
  window.Set(YControl::Flag::AutoSaveState);
  window.Set(YControl::Flag::CloseOnEscape);
  window.PrepareForHost(false);
  EXPECT_FALSE(window.Has(YControl::Flag::MoveToScreenCenter));
  EXPECT_FALSE(window.Has(YControl::Flag::AutoSaveState));
  EXPECT_FALSE(window.Has(YControl::Flag::CloseOnEscape));
  EXPECT_EQ(window.styleFlags, YControl::StyleShowHelp);
  EXPECT_EQ(window.controlType, YControl::TypeWindow);

  window.OpenNativeWindow(false);
  EXPECT_TRUE(window.HasNativeWindow());
  EXPECT_TRUE(window.Has(YControl::Flag::CreatedHosted));
  window.SetHostWindow(0x42);
  window.DetachFromHost();
  EXPECT_FALSE(window.HasNativeWindow());

  window.Set(YControl::Flag::LaidOut);
  EXPECT_TRUE(window.HoldLayout());
  EXPECT_FALSE(window.Has(YControl::Flag::LaidOut));
  window.RestoreLayout(true);
  EXPECT_TRUE(window.Has(YControl::Flag::LaidOut));

  EXPECT_EQ(window.GetWorkAreaSize(), (YPoint{1920, 1040}));
  World.System.WorkAreas.front() = YRect{0, 0, 1279, 719};
  EXPECT_EQ(window.GetWorkAreaSize(), (YPoint{1280, 720}));
  EXPECT_EQ(window.GetScaleFactor(), 1.0);
  window.RequestSize(YPoint{640, 480});
  EXPECT_EQ(window.size, (YPoint{640, 480}));
  EXPECT_FALSE(window.Has(YControl::Flag::LaidOut)) << "the next layout pass sizes it afresh";
}

// The adapters' open and close sequence on the real window: one window, a
// native window for each opening, hosted in the host's window, and a child
// control that keeps its state throughout.
TEST_F(PluginEditorWindowTest, CloseAndReopenKeepTheWindowAndItsControls) {
  class EditorPlugin : public UpdatedPlugin {
   public:
    explicit EditorPlugin(YControl* root) : Root(root) {}
    bool PrepareEditor() override { return true; }
    std::unique_ptr<YEditorWindowInterface> CreateEditorWindow(const YString& className) override {
      ++Created;
      auto window = std::make_unique<YPluginEditorWindow>(Root, className, this);
      auto* child = new YControl(window.get(), YString("Knob"));
      child->SetCaption(YString("kept"), 0);
      return window;
    }
    YControl* Root;
    int32_t Created = 0;
  };
  EditorPlugin plugin(World.PseudoRoot.get());
  plugin.Initialize();
  for (int32_t opening = 0; opening < 5; ++opening) {
    ASSERT_TRUE(plugin.CreateEditor());
    auto* window = static_cast<YPluginEditorWindow*>(plugin.GetEditorWindow());
    if (opening == 0) World.System.Name(window, "Editor");
    plugin.OpenEditorWindow(false);
    window->SetHostWindow(0x77);
    plugin.SetEditorAttached(true);
    EXPECT_TRUE(window->HasNativeWindow());
    EXPECT_TRUE(window->Has(YControl::Flag::CreatedHosted));
    ASSERT_NE(World.System.Find(window), nullptr);
    EXPECT_EQ(World.System.Find(window)->Host, YNativeHandle(0x77));
    plugin.SetEditorAttached(false);
    EXPECT_FALSE(window->HasNativeWindow());
    ASSERT_EQ(window->children.GetCount(), 1);
    EXPECT_EQ(window->children[0]->GetCaption(), YString("kept"));
  }
  EXPECT_EQ(plugin.Created, 1);
  EXPECT_EQ(World.System.CallsOf("CreateNativeWindow Editor").size(), 5u);
  EXPECT_EQ(World.System.CallsOf("DestroyNativeWindow Editor").size(), 5u);
  plugin.DestroyPluginWindow();
  EXPECT_FALSE(plugin.HasEditorWindow());
}

// A host state loaded partly (or refused) leaves a notice that the editor
// shows once, in a box of its own turn, when its window is on screen; a
// window not shown keeps the notice for later.
TEST_F(PluginEditorWindowTest, AStateNoticeIsShownOnceWhenTheWindowIsShown) {
  UpdatedPlugin plugin;
  plugin.Initialize();
  YPluginEditorWindow& window = Make(&plugin);
  plugin.BorrowedEditorWindow = &window;
  plugin.GetWindowContext().EditorOpen.store(true);
  std::vector<std::string> shown;
  YModalScript script;
  const auto record = [&](YControl& box) {
    YString text;
    static_cast<YMessageBox&>(box).info->caption.GetText(text);
    shown.push_back(Utf8Of(text) + "|" + Utf8Of(box.captionText));
  };
  script.Then(record).Then(record);
  plugin.SetStateNotice(YString("older"));
  plugin.SetStateNotice(YString("part reset"));

  YWindows::OnTimer();
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(shown.empty()) << "no window on screen yet";

  window.OpenNativeWindow(false);
  YWindows::OnTimer();
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(shown, (std::vector<std::string>{std::string("part reset|") + YPluginEditorWindow::StateNoticeTitle}));

  YWindows::OnTimer();
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(shown.size(), 1u) << "told once";
  EXPECT_EQ(script.GetUnanswered(), 0);
  plugin.BorrowedEditorWindow = nullptr;
  plugin.GetWindowContext().EditorOpen.store(false);
}

}  // namespace PluginEditorWindowTest
