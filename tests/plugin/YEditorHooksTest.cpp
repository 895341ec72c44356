// The plug-in core's editor hooks against a window without a GUI: creation
// once, attach and detach, the GUI refresh, teardown, editor requests, the
// editor size and the host rule for keyboard input.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PluginTestFixture.h"
#include "ReportCapture.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "plugin/EditorWindowTestSupport.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YPluginDescription.h"
#include "system/YMemoryStream.h"

namespace EditorHooksTest {

using Log = std::vector<std::string>;

// A plug-in with an editor (unless told otherwise) whose windows are fakes.
class EditorPlugin : public GainFixturePlugin {
 public:
  // The window logs into Calls: it goes first.
  ~EditorPlugin() override { EditorWindow.reset(); }
  bool PrepareEditor() override {
    ++Prepared;
    return HasEditor;
  }
  std::unique_ptr<YEditorWindowInterface> CreateEditorWindow(const YString& className) override {
    ++Created;
    ClassName = className;
    if (Failure == 1) ThrowException(YFormat::FromLiteral("no window"));
    if (Failure == 2) throw std::runtime_error("no window");
    auto window = std::make_unique<FakeEditorWindow>(&Calls, &WindowDestroyed);
    window->Scale = Scale;
    Window = window.get();
    return window;
  }
  void OnEditorClosing() override { Calls.push_back("closing"); }

  bool HasEditor = true;
  int32_t Failure = 0;
  double Scale = 1.0;
  int32_t Prepared = 0;
  int32_t Created = 0;
  YString ClassName;
  FakeEditorWindow* Window = nullptr;
  bool WindowDestroyed = false;
  Log Calls;
};

// What the adapters do when the host opens and closes its view.
bool OpenView(YAudioPlugin& plugin) {
  if (!plugin.CreateEditor()) return false;
  plugin.OpenEditorWindow(false);
  plugin.GetEditorWindow()->SetHostWindow(0x1234);
  plugin.SetEditorAttached(true);
  return true;
}

void CloseView(YAudioPlugin& plugin) {
  if (plugin.EditorWindow) plugin.SetEditorAttached(false);
}

class EditorHooks : public ::testing::Test {
 protected:
  void SetUp() override { plugin.Initialize(); }
  EditorPlugin plugin;
};

TEST_F(EditorHooks, APluginWithoutAnEditorNeverMakesAWindow) {
  plugin.HasEditor = false;
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(OpenView(plugin));
  EXPECT_EQ(plugin.Prepared, 3);
  EXPECT_EQ(plugin.Created, 0);
  EXPECT_FALSE(plugin.HasEditorWindow());

  // The core itself makes none either.
  GainFixturePlugin core;
  EXPECT_FALSE(core.CreateEditor());
  EXPECT_FALSE(core.HasEditorWindow());
}

TEST_F(EditorHooks, AFailedCreationAnswersFalse) {
  ReportCapture reports;
  plugin.Failure = 1;
  EXPECT_FALSE(plugin.CreateEditor());
  EXPECT_TRUE(ReportCapture::Get().empty()) << "a YException fails quietly";
  plugin.Failure = 2;
  EXPECT_FALSE(plugin.CreateEditor());
  ASSERT_EQ(ReportCapture::Get().size(), 1u);
  EXPECT_NE(ReportCapture::Get()[0].find(YAudioPlugin::CreateEditorOperation), std::string::npos);
  EXPECT_FALSE(plugin.HasEditorWindow());
  plugin.Failure = 0;
  EXPECT_TRUE(plugin.CreateEditor());
}

TEST_F(EditorHooks, CreationPreparesTheWindowOnceAndSizesIt) {
  plugin.EditorWidth = 50;
  plugin.EditorHeight = 40;
  ASSERT_TRUE(plugin.CreateEditor());
  EXPECT_EQ(plugin.ClassName, plugin.GetClassName());
  // Not nested, the style may change to fit: the window fits the screen;
  // then the stored size, not below the minimal one.
  EXPECT_EQ(plugin.Calls, (Log{"prepare fit", "size 100x80"}));
  EXPECT_TRUE(plugin.CreateEditor());
  EXPECT_EQ(plugin.Created, 1);
  EXPECT_EQ(plugin.Prepared, 1);
}

// Close and re-open five times: one window, whose state stays.
TEST_F(EditorHooks, CloseAndReopenKeepOneWindowAndItsState) {
  ASSERT_TRUE(OpenView(plugin));
  FakeEditorWindow* window = plugin.Window;
  window->ControlState = 42;
  plugin.Calls.clear();
  for (int32_t round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    EXPECT_TRUE(plugin.IsEditorShown());
    CloseView(plugin);
    EXPECT_FALSE(plugin.GetWindowContext().EditorOpen.load());
    EXPECT_FALSE(plugin.IsEditorShown());
    EXPECT_FALSE(window->HasNativeWindow());
    ASSERT_TRUE(OpenView(plugin));
    EXPECT_TRUE(plugin.GetWindowContext().EditorOpen.load());
  }
  EXPECT_EQ(plugin.Created, 1);
  EXPECT_EQ(plugin.EditorWindow.get(), window);
  EXPECT_EQ(window->ControlState, 42);
  Log round{"closing", "detach", "open hosted", "host"};
  Log expected;
  for (int32_t i = 0; i < 5; ++i) expected.insert(expected.end(), round.begin(), round.end());
  EXPECT_EQ(plugin.Calls, expected);

  // A detach without a native window only records the state.
  CloseView(plugin);
  plugin.Calls.clear();
  CloseView(plugin);
  EXPECT_TRUE(plugin.Calls.empty());
}

TEST_F(EditorHooks, DestroyingTheWindowTakesTheContentsFirst) {
  YPluginDescription description;
  plugin.PresetDescription = &description;
  ASSERT_TRUE(OpenView(plugin));
  plugin.Calls.clear();
  plugin.UndoButtonsHook = [](bool, bool) {};
  plugin.DestroyPluginWindow();
  EXPECT_TRUE(plugin.WindowDestroyed);
  EXPECT_FALSE(plugin.HasEditorWindow());
  EXPECT_FALSE(plugin.UndoButtonsHook);
  EXPECT_EQ(plugin.Calls, (Log{"closing", "deleted"}));
  plugin.PresetDescription = nullptr;
}

// Without a description (a module) only the borrowed window, the presets
// menu, the preset window and the multiparameters' controls go; the own
// window stays.
TEST_F(EditorHooks, DestroyEditorContentsWithoutADescription) {
  class Menu : public YAudioPlugin::OwnedWindow {
   public:
    explicit Menu(bool& gone) : Gone(gone) {}
    ~Menu() override { Gone = true; }
    bool& Gone;
  };
  ASSERT_TRUE(plugin.CreateEditor());
  FakeEditorWindow borrowed;
  bool menuGone = false;
  bool presetWindowGone = false;
  plugin.BorrowedEditorWindow = &borrowed;
  plugin.PresetMenuWindow = std::make_unique<Menu>(menuGone);
  plugin.PresetWindow = std::make_unique<Menu>(presetWindowGone);
  ASSERT_EQ(plugin.GetPresetDescription(), nullptr);
  plugin.DestroyEditorContents();
  EXPECT_EQ(plugin.BorrowedEditorWindow, nullptr);
  EXPECT_TRUE(menuGone);
  EXPECT_FALSE(plugin.PresetMenuWindow);
  EXPECT_TRUE(presetWindowGone);
  EXPECT_FALSE(plugin.PresetWindow);
  EXPECT_TRUE(plugin.EditorWindow);
  EXPECT_FALSE(plugin.WindowDestroyed);
}

// The refresh after a set-up: the root's layout held around the controls'
// refresh and restored, then one relayout while the editor is shown.
TEST_F(EditorHooks, SetupGUIHoldsTheLayoutAndRelaysOutTheShownEditor) {
  struct Case {
    bool Open;
    bool LaidOut;
    Log Calls;
  } cases[] = {
      {true, true, {"hold", "restore 1", "layout"}},
      {true, false, {"hold", "restore 0", "layout"}},
      {false, true, {"hold", "restore 1"}},
  };
  ASSERT_TRUE(OpenView(plugin));
  for (const Case& c : cases) {
    plugin.GetWindowContext().EditorOpen.store(c.Open);
    plugin.Window->LaidOut = c.LaidOut;
    plugin.Calls.clear();
    plugin.SetupGUI();
    EXPECT_EQ(plugin.Calls, c.Calls) << c.Open << c.LaidOut;
    EXPECT_EQ(plugin.Window->LaidOut, c.LaidOut);
  }

  // The borrowed window is used without an own one; without any, nothing.
  GainFixturePlugin other;
  other.Initialize();
  other.SetupGUI();
  Log borrowedCalls;
  FakeEditorWindow borrowed(&borrowedCalls);
  other.BorrowedEditorWindow = &borrowed;
  other.SetupGUI();
  EXPECT_EQ(borrowedCalls, (Log{"hold", "restore 1"}));
}

// Editor requests wait for the tick: a re-layout covers a repaint; nothing
// reaches a closed editor, and a request made meanwhile is not lost.
TEST_F(EditorHooks, EditorRequestsAreServedByTheTick) {
  struct Case {
    uint8_t Bits;
    bool Open;
    Log Calls;
  } cases[] = {
      {YAudioPlugin::EditorRepaintRequest, true, {"repaint"}},
      {YAudioPlugin::EditorLayoutRequest, true, {"layout"}},
      {YAudioPlugin::EditorLayoutRequest | YAudioPlugin::EditorRepaintRequest, true, {"layout"}},
      {YAudioPlugin::EditorRepaintRequest, false, {}},
      {0, true, {}},
  };
  ASSERT_TRUE(OpenView(plugin));
  for (const Case& c : cases) {
    plugin.GetWindowContext().EditorOpen.store(c.Open);
    plugin.RequestEditorUpdate(c.Bits);
    plugin.Calls.clear();
    plugin.OnGuiTick();
    if (!c.Open) plugin.ProcessUpdate();
    EXPECT_EQ(plugin.Calls, c.Calls) << int(c.Bits) << c.Open;
    EXPECT_EQ(plugin.EditorRequests.load(), 0);
  }
  plugin.GetWindowContext().EditorOpen.store(true);
  plugin.RefreshEditor();
  EXPECT_EQ(plugin.Calls.back(), "refresh");
}

// ---- size ----

TEST(EditorSize, StoredSizeTimesScaleHeldToTheWorkArea) {
  constexpr YPoint workArea{1920, 1040};
  struct Case {
    YPoint Stored;
    double Scale;
    YPoint Minimal;
    bool AtLeastMinimal;
    YPoint Size;
  } cases[] = {
      {{800, 600}, 1.5, {100, 80}, true, {1200, 900}},
      {{800, 600}, 2.0, {100, 80}, true, {1600, 1040}},
      {{400, 300}, 1.0, {1000, 700}, true, {1000, 700}},       // the minimal size wins
      {{400, 300}, 1.0, {1000, 700}, false, {400, 300}},       // the stored one even when smaller
      {{401, 301}, 1.25, {0, 0}, false, {501, 376}},           // rounded to the nearest
      {{INT_MAX, INT_MAX}, 2.0, {0, 0}, false, {1920, 1040}},  // no wrap in 32 bits
      {{3000, 2000}, 1e300, {0, 0}, false, {1920, 1040}},
      {{800, 600}, 1.0, {5000, 5000}, true, {1920, 1040}},  // the work area bounds the minimum too
  };
  for (const Case& c : cases) {
    const YPoint size = YAudioPlugin::ComputeEditorSize(c.Stored, c.Scale, c.Minimal, workArea, c.AtLeastMinimal);
    EXPECT_EQ(size, c.Size) << c.Stored.X << "x" << c.Stored.Y << " at " << c.Scale;
  }
}

TEST_F(EditorHooks, AStoredSizeThatIsNotPositiveLeavesTheWindow) {
  ASSERT_TRUE(plugin.CreateEditor());
  const YPoint stored[] = {{0, 600}, {800, 0}, {-800, 600}, {800, INT_MIN}};
  for (const YPoint& size : stored) {
    plugin.Calls.clear();
    plugin.EditorWidth = size.X;
    plugin.EditorHeight = size.Y;
    plugin.ApplyEditorSize(true);
    EXPECT_TRUE(plugin.Calls.empty()) << size.X << "x" << size.Y;
  }
  plugin.EditorWidth = 800;
  plugin.EditorHeight = 600;
  plugin.Window->Scale = 1.5;
  plugin.ApplyEditorSize(false);
  EXPECT_EQ(plugin.Window->Requested, (YPoint{1200, 900}));

  // A borrowed window is never resized.
  EditorPlugin borrower;
  FakeEditorWindow borrowed;
  borrower.BorrowedEditorWindow = &borrowed;
  borrower.EditorWidth = 800;
  borrower.EditorHeight = 600;
  borrower.ApplyEditorSize(false);
  EXPECT_EQ(borrowed.Requested, (YPoint{-1, -1}));
}

TEST_F(EditorHooks, APendingSizeWaitsForTheShownEditor) {
  ASSERT_TRUE(OpenView(plugin));
  plugin.EditorWidth = 640;
  plugin.EditorHeight = 480;
  plugin.EditorSizePending = true;
  plugin.SetEditorAttached(false);
  plugin.Calls.clear();
  plugin.YAudioPlugin::RefreshEditorIfPending();
  EXPECT_TRUE(plugin.Calls.empty());
  EXPECT_TRUE(plugin.EditorSizePending);
  ASSERT_TRUE(OpenView(plugin));
  plugin.Calls.clear();
  plugin.YAudioPlugin::RefreshEditorIfPending();
  EXPECT_EQ(plugin.Calls, (Log{"size 640x480"}));
  EXPECT_FALSE(plugin.EditorSizePending);
  plugin.Calls.clear();
  plugin.YAudioPlugin::RefreshEditorIfPending();
  EXPECT_TRUE(plugin.Calls.empty());
}

// ---- keyboard ----

// "Reason" in any case, and shorter prefixes of it, switch the keyboard off;
// a host without a name does not.
TEST(EditorKeyboard, OnlyANamedHostSwitchesKeyboardInputOff) {
  struct Case {
    const char16_t* Host;
    bool Keyboardless;
  } cases[] = {
      {u"Reason", true}, {u"reason 12", true}, {u"Reas", true},    {u"R\u00E9ASON", true},
      {u"", false},      {u"Ardour", false},   {u"Reaper", false}, {u"Reaso", true},
  };
  for (const Case& c : cases) {
    const YString host = YString::FromUtf16(c.Host, int32_t(std::char_traits<char16_t>::length(c.Host)));
    EXPECT_EQ(YAudioPlugin::IsKeyboardlessHost(host), c.Keyboardless) << Utf8Of(host);
  }
}

TEST(EditorKeyboard, TheSwitchBelongsToEachInstance) {
  FakePluginInterface reason, ardour, unnamed;
  reason.HostProductName = YString("Reason");
  ardour.HostProductName = YString("Ardour");
  GainFixturePlugin inReason, inArdour, inUnnamed, alone;
  inReason.PluginInterface = &reason;
  inArdour.PluginInterface = &ardour;
  inUnnamed.PluginInterface = &unnamed;
  EXPECT_FALSE(inReason.WantsEditorKeyboardInput());
  EXPECT_TRUE(inArdour.WantsEditorKeyboardInput());
  EXPECT_TRUE(inUnnamed.WantsEditorKeyboardInput());
  EXPECT_TRUE(alone.WantsEditorKeyboardInput());
  // A nested plug-in asks its outermost one's host.
  GainFixturePlugin nested;
  inReason.AttachSubPlugin(nested, false);
  EXPECT_FALSE(nested.WantsEditorKeyboardInput());
}

TEST(EditorOptions, MaxOversamplingOneOffersOnlyTheFactorOne) {
  YPluginDescription description;
  const std::string text = "<plugin maxoversampling=\"1\"/>";
  description.Load(text.data(), int64_t(text.size()));
  YPluginOptions options;
  description.ApplyEditorOptions(options);
  EXPECT_EQ(description.Oversampling.GetMin(), 0);
  EXPECT_EQ(description.Oversampling.GetMax(), 0);
}

}  // namespace EditorHooksTest
