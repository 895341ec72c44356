// The window manager's GUI side against recording services and the recording
// window system (no display): the repaint queue, the GUI tick and its
// period, the style updates, the GUI start-up and the fitting of a window to
// the screen.

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/YEventQueue.h"
#include "core/YWarning.h"
#include "platform/YPlatformFiber.h"
#include "gui/styles/StyleTestSupport.h"
#include "system/YGpuSettings.h"
#include "windows/RecordingGuiServices.h"
#include "windows/RecordingWindowSystem.h"

namespace ywindowsgui_test {

using Calls = RecordingGuiServices::Calls;

// Collects the warnings shown meanwhile.
class WarningCapture {
 public:
  WarningCapture() {
    Texts().clear();
    Previous = SetWarningDisplay(&Show);
  }
  ~WarningCapture() { SetWarningDisplay(Previous); }
  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }

 private:
  static void Show(const YString& text) { Texts().push_back(StyleTest::ToUtf8(text)); }
  YWarningDisplay Previous = nullptr;
};

// A handler that logs its text.
struct Logger : YEventReceiver {
  Logger(RecordingGuiServices::Calls& log, std::string text) : Log(log), Text(std::move(text)) {}
  void On(YEventArgs*) { Log.push_back(Text); }
  RecordingGuiServices::Calls& Log;
  std::string Text;
};

// Windows are opaque to the manager: plain controls, registered and named.
class ManagerFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto& window : Windows) YWindows::UnregisterWindow(window.get());
    YWindows::SetWarningBoxOpen(false);
  }
  YControl* AddWindow(const std::string& name, YStyleBase* style = nullptr) {
    Windows.push_back(std::make_unique<YControl>());
    YControl* window = Windows.back().get();
    window->Set(YControl::Flag::PseudoRoot);  // nothing to undo when it goes
    Services.Name(window, name);
    Services.Styles[window] = style;
    YWindows::RegisterWindow(window);
    return window;
  }
  RecordingGuiServices Services;
  std::vector<std::unique_ptr<YControl>> Windows;
};

TEST_F(ManagerFixture, AControlRequestedTwiceIsInvalidatedOnce) {
  YControl* window = AddWindow("W");
  std::atomic<bool> markA{false}, markB{false};
  YControl* a = reinterpret_cast<YControl*>(0x1000);
  YControl* b = reinterpret_cast<YControl*>(0x2000);
  Services.Name(a, "A");
  Services.Name(b, "B");
  EXPECT_TRUE(YWindows::RequestRepaint(a, markA));
  EXPECT_TRUE(YWindows::RequestRepaint(b, markB));
  EXPECT_FALSE(YWindows::RequestRepaint(a, markA));
  EXPECT_TRUE(markA.load());
  YWindows::OnTimer();
  EXPECT_EQ(Services.Log, (Calls{"Invalidate A", "Invalidate B", "Flush W"}));
  (void)window;
  // The queue is empty after the tick; the marks stay.
  Services.Log.clear();
  YWindows::OnTimer();
  EXPECT_EQ(Services.Log, (Calls{"Flush W"}));
  EXPECT_TRUE(markA.load());
}

TEST_F(ManagerFixture, ADestroyedControlLeavesTheQueue) {
  auto control = std::make_unique<YControl>();
  Services.Name(control.get(), "C");
  YWindows::RequestRepaint(control.get(), control->RepaintQueued);
  ASSERT_EQ(YWindows::GetQueuedRepaintCount(), 1);
  control.reset();
  EXPECT_EQ(YWindows::GetQueuedRepaintCount(), 0);
  YWindows::OnTimer();
  EXPECT_EQ(Services.Log, Calls{});
}

// Other threads request while the GUI thread ticks: each control is queued
// at most once, and every request made before a tick is served by it or the
// next.
TEST_F(ManagerFixture, RepaintRequestsFromAnotherThreadAreEachQueuedOnce) {
  constexpr int ControlCount = 8;
  std::atomic<bool> marks[ControlCount] = {};
  std::vector<YControl*> controls;
  for (int i = 0; i < ControlCount; ++i) controls.push_back(reinterpret_cast<YControl*>(uintptr_t(0x1000 * (i + 1))));
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::thread requester([&] {
    while (!stop.load()) {
      for (int i = 0; i < ControlCount; ++i) YWindows::RequestRepaint(controls[size_t(i)], marks[i]);
      ++rounds;
    }
  });
  while (rounds.load() < 200) {
    EXPECT_LE(YWindows::GetQueuedRepaintCount(), ControlCount);
    YWindows::OnTimer();
  }
  stop = true;
  requester.join();
  for (auto& mark : marks) EXPECT_TRUE(mark.load());
  YWindows::OnTimer();
  EXPECT_EQ(YWindows::GetQueuedRepaintCount(), 0);
}

// The order of one tick: flush-to-zero, the tick event, the event queue, the
// repaint queue, then the windows in the order of registration.
TEST_F(ManagerFixture, ATickRunsItsStepsInOrder) {
  AddWindow("First");
  AddWindow("Second");
  Logger onTick(Services.Log, "tick event"), onQueued(Services.Log, "queued event");
  YWindows::GetTickEvent().AddHandler(&onTick, &Logger::On);
  YEvent<YEventArgs> queued;
  queued.AddHandler(&onQueued, &Logger::On);
  queued.ExecuteLater(&YEventQueue::GetGlobal(), YEventArgs{nullptr, nullptr, 0});
  std::atomic<bool> mark{false};
  YControl* control = reinterpret_cast<YControl*>(0x3000);
  Services.Name(control, "C");
  YWindows::RequestRepaint(control, mark);
  _mm_setcsr(_mm_getcsr() & ~0x8040u);
  YWindows::OnTimer();
  EXPECT_EQ(_mm_getcsr() & 0x8040u, 0x8040u);
  EXPECT_EQ(Services.Log, (Calls{"tick event", "queued event", "Invalidate C", "Flush First", "Flush Second"}));
  _mm_setcsr(_mm_getcsr() & ~0x8040u);
}

// The tick runs while a warning's box is open (the box runs no loop); a tick
// asked for inside a tick on the same stack (a modal box's nested loop that
// a tick's handler opened) does nothing, while one on a fiber of its own (a
// host's later turn, with the first tick's fiber waiting for its box) runs.
TEST_F(ManagerFixture, TicksRunWhileABoxIsOpenButNeverInsideATickOfTheSameStack) {
  enum class Nested { None, SameStack, OwnFiber };
  const struct {
    const char* name;
    bool warningBoxOpen;
    Nested nested;
    Calls expected;
  } cases[] = {
      {"warning box open", true, Nested::None, {"tick event", "Flush W"}},
      {"same stack", false, Nested::SameStack, {"tick event", "Flush W"}},
      {"own fiber", false, Nested::OwnFiber, {"tick event", "tick event", "Flush W", "Flush W"}},
  };
  AddWindow("W");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Services.Log.clear();
    struct Nester : Logger {
      using Logger::Logger;
      void OnTick(YEventArgs* args) {
        On(args);
        if (std::exchange(Mode, Nested::None) == Nested::SameStack) YWindows::OnTimer();
        if (Fiber != nullptr) PlatformResumeFiber(std::exchange(Fiber, nullptr));
      }
      Nested Mode = Nested::None;
      PlatformFiber* Fiber = nullptr;
    } handler(Services.Log, "tick event");
    handler.Mode = c.nested;
    PlatformFiber* fiber = nullptr;
    if (c.nested == Nested::OwnFiber) {
      fiber = PlatformCreateFiber([](void*) { YWindows::OnTimer(); }, nullptr);
      ASSERT_NE(fiber, nullptr);
      handler.Fiber = fiber;
    }
    YWindows::GetTickEvent().AddHandler(&handler, &Nester::OnTick);
    YWindows::SetWarningBoxOpen(c.warningBoxOpen);
    YWindows::OnTimer();
    YWindows::SetWarningBoxOpen(false);
    YWindows::GetTickEvent().Disconnect(&handler);
    if (fiber != nullptr) {
      EXPECT_TRUE(PlatformHasFiberEnded(fiber));
      PlatformDestroyFiber(fiber);
    }
    EXPECT_EQ(Services.Log, c.expected);
  }
}

TEST_F(ManagerFixture, MakingASharedStyleUniqueDropsItsWindowsData) {
  // Two unrelated style pointers; only the windows of the first drop data.
  RecordingStyle first, second;
  AddWindow("Mine", &first);
  AddWindow("Other", &second);
  AddWindow("Also mine", &first);
  EXPECT_EQ(YWindows::MakeStyleUnique(&first), &first);  // not registered: held once
  EXPECT_EQ(Services.Log, (Calls{"Drop Mine", "Drop Also mine"}));
}

TEST_F(ManagerFixture, UpdateStyleRefitsItsWindowsAndStopsAtAnError) {
  RecordingStyle style, other;
  AddWindow("A", &style);
  AddWindow("B", &other);
  YControl* failing = AddWindow("C", &style);
  AddWindow("D", &style);
  YWindows::UpdateStyle(&style);
  EXPECT_EQ(Services.Log, (Calls{"Refit A", "Update B", "Refit C", "Refit D"}));

  Services.Log.clear();
  Services.Failing = failing;
  const int32_t permission = YWindows::GetPumpPermission();
  YWindows::UpdateStyle(&style);
  EXPECT_EQ(Services.Log, (Calls{"Refit A", "Update B", "Refit C"}));
  EXPECT_EQ(YWindows::GetPumpPermission(), permission);
}

// A style fixture with the recording services: modules, styles and their
// settings files are real.
class GuiModuleTest : public StyleTest::StyleFixture {
 protected:
  void SetUp() override {
    StyleFixture::SetUp();
    WriteStyle("Neon.ystyle", {});
    WriteStyle("Wide.ystyle", {});
    YGpuSettings::ResetToInitial();
    Services.Log.clear();  // the fixture's module started the tick
  }
  void TearDown() override {
    YGpuSettings::ResetToInitial();
    YWindows::SetDisplayScale(1.0);
    StyleFixture::TearDown();
  }
  RecordingGuiServices Services;
};

TEST_F(GuiModuleTest, TheFirstUserStartsTheTickAtTheFilesRateAndTheLastStopsIt) {
  // The fixture's module was made before the services: it counts as a user.
  ASSERT_EQ(YWindows::GetUserCount(), 1);
  Module.reset();
  EXPECT_EQ(Services.Log, (Calls{"StopTick", "ReleaseGlobalOpenGL"}));

  struct Case {
    const char* File;
    const char* Start;
  };
  for (const Case& c : {Case{nullptr, "StartTick 25"}, Case{"<GPU FPS=\"60\"/>", "StartTick 16"},
                        Case{"<GPU FPS=\"0\"/>", "StartTick 1000"}}) {
    SCOPED_TRACE(c.Start);
    if (c.File != nullptr) {
      MakeFolder("home/data/Corvane");
      FileTest::WriteFile(Path("home/data/Corvane/GPU.xml"), c.File);
    }
    Services.Log.clear();
    auto first = NewModule();
    auto second = NewModule();
    EXPECT_EQ(Services.Log, (Calls{c.Start}));
    first.reset();
    EXPECT_EQ(Services.Log, (Calls{c.Start}));
    second.reset();
    EXPECT_EQ(Services.Log, (Calls{c.Start, "StopTick", "ReleaseGlobalOpenGL"}));
  }
  Module = NewModule();
}

TEST_F(GuiModuleTest, InitGuiMakesThePseudoRootAndTheStyle) {
  RecordingWindowSystem system;  // installs itself: in use already
  Services.MakeStyle = [&](YWindowsModule& module) {
    YXmlNode settings{YString("StyleConfiguration")};
    StyleTest::SetAttributes(settings, {{"Style", "Neon"}});
    return AcquireStyle(&module, settings);
  };
  Module->InitGui(nullptr, nullptr, nullptr);
  EXPECT_EQ(Services.Log, (Calls{"CreatePseudoRoot", "CreateStyle"}));
  ASSERT_NE(Module->PseudoRoot, nullptr);
  EXPECT_TRUE(Module->PseudoRoot->Has(YControl::Flag::PseudoRoot));
  EXPECT_EQ(Module->PseudoRoot->guiModule, Module.get());
  EXPECT_NE(Module->Style, nullptr);
  // A second start keeps both.
  Services.Log.clear();
  Module->InitGui(nullptr, nullptr, nullptr);
  EXPECT_EQ(Services.Log, Calls{});
  Module->CloseYWindows();
  EXPECT_EQ(Services.Log, (Calls{"Delete PseudoRoot"}));
  EXPECT_EQ(Module->PseudoRoot, nullptr);
  EXPECT_EQ(Module->Style, nullptr);
  EXPECT_EQ(YWindows::GetStyleCount(), 0);
}

TEST_F(GuiModuleTest, InitGuiWhoseStyleFailsShowsWhyAndReleasesWhatItMade) {
  RecordingWindowSystem system;
  WarningCapture warnings;
  Services.MakeStyle = [&](YWindowsModule& module) -> YStyleBase* {
    YXmlNode settings{YString("StyleConfiguration")};
    StyleTest::SetAttributes(settings, {{"Style", "Neon"}});
    module.Style = AcquireStyle(&module, settings);  // made, then the creation fails
    ThrowException(YFormat::FromLiteral("No fonts."));
  };
  EXPECT_THROW(Module->InitGui(nullptr, nullptr, nullptr), YException);
  EXPECT_EQ(warnings.Texts(),
            (std::vector<std::string>{"Could not initialize the GUI subsystem.\n\nError: No fonts."}));
  FontTest::Reports().clear();  // the warning's copy for the diagnostic sink
  EXPECT_EQ(Services.Log, (Calls{"CreatePseudoRoot", "CreateStyle", "Delete PseudoRoot"}));
  EXPECT_EQ(Module->PseudoRoot, nullptr);
  EXPECT_EQ(Module->Style, nullptr);
  EXPECT_EQ(YWindows::GetStyleCount(), 0);
}

// A window system whose initialisation fails is deleted and the start-up
// fails with its message.
TEST_F(GuiModuleTest, AWindowSystemThatFailsToStartIsDeleted) {
  class FailingSystem : public RecordingWindowSystem {
   public:
    explicit FailingSystem(bool* deleted) : Deleted(deleted) { YWindows::SetWindowSystem(nullptr); }
    ~FailingSystem() override { *Deleted = true; }
    void Initialize() override { ThrowException(YFormat::FromLiteral("No display.")); }
    bool* Deleted;
  };
  bool deleted = false;
  Services.MakeWindowSystem = [&] { return std::make_unique<FailingSystem>(&deleted); };
  WarningCapture warnings;
  EXPECT_THROW(Module->InitGui(nullptr, nullptr, nullptr), YException);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(YWindows::GetWindowSystem(), nullptr);
  EXPECT_EQ(warnings.Texts(),
            (std::vector<std::string>{"Could not initialize the GUI subsystem.\n\nError: No display."}));
  FontTest::Reports().clear();
}

// The window is as wide as 1000 x the style's "Resize" (the fallback style
// "Neon" makes it 500 wide); the work area is 800 wide.
class FittingTest : public GuiModuleTest {
 protected:
  void SetUp() override {
    GuiModuleTest::SetUp();
    System.WorkAreas = {YRect{0, 0, 799, 599}};
    Services.Name(&Window, "W");
    Services.MinimalSize = [this](YControl*) {
      auto& style = static_cast<YTexturedStyle&>(*Module->Style);
      const bool neon = StyleTest::ToUtf8(style.GetCurrentStyleName()) == "Neon";
      return YPoint{neon ? NeonWidth : int32_t(1000 * style.Resize), 100};
    };
    Services.OnRefit = [this](YControl*) {
      auto& style = static_cast<YTexturedStyle&>(*Module->Style);
      Tried.push_back(StyleTest::ToUtf8(style.GetCurrentStyleName()) + " " +
                      std::to_string(style.Resize).substr(0, 3));
    };
  }
  RecordingWindowSystem System;
  YControl Window;
  std::vector<std::string> Tried;
  int32_t NeonWidth = 500;
};

TEST_F(FittingTest, TheStyleShrinksInStepsOfAFifthThenFallsBackToNeon) {
  struct Case {
    const char* Resize;
    double DisplayScale;
    int32_t AreaWidth;
    std::vector<std::string> Tried;
  };
  const Case cases[] = {
      {"1.0", 1.0, 800, {"Neon 1.0"}},
      {"1.4", 1.0, 800, {"Wide 1.2", "Wide 1.0", "Neon 1.0"}},
      {"1.3", 1.0, 800, {"Wide 1.0", "Neon 1.0"}},  // 6.5 goes to the even step 6
      {"1.0", 1.5, 800, {"Wide 0.8"}},              // fits at 0.8 (800 wide)
      {"1.0", 1.5, 550, {"Wide 0.8", "Wide 0.6", "Neon 0.6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Resize) + " at " + std::to_string(c.DisplayScale) + " in " +
                 std::to_string(c.AreaWidth));
    YWindows::SetDisplayScale(c.DisplayScale);
    System.WorkAreas = {YRect{0, 0, c.AreaWidth - 1, 599}};
    YWindows::ReleaseStyle(Module->Style);
    Acquire({{"Style", "Wide"}, {"Resize", c.Resize}});
    Tried.clear();
    EXPECT_TRUE(Module->EnsureWindowFitsTheScreen(&Window, false, 0, 50));
    EXPECT_EQ(Tried, c.Tried);
  }
}

TEST_F(FittingTest, AWindowThatFitsLeavesTheStyleAlone) {
  YTexturedStyle& style = Acquire({{"Style", "Wide"}, {"Resize", "0.6"}});
  EXPECT_TRUE(Module->EnsureWindowFitsTheScreen(&Window, true, 0, 50));
  EXPECT_EQ(Module->Style, &style);
  EXPECT_EQ(Tried, std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(Path("home/data/Corvane/Tarnwick/StyleSettingsV13.cfg")));
}

TEST_F(FittingTest, AWindowThatNeverFitsEndsWithNeonAndFalse) {
  NeonWidth = 900;
  Acquire({{"Style", "Wide"}, {"Resize", "1.0"}});
  EXPECT_FALSE(Module->EnsureWindowFitsTheScreen(&Window, true, 0, 50));
  EXPECT_EQ(Tried, (std::vector<std::string>{"Neon 1.0"}));
}

TEST_F(FittingTest, ASharedStyleIsCopiedBeforeItShrinks) {
  YWindowsModule& other = AnotherModule();
  YTexturedStyle& shared = Acquire({{"Style", "Wide"}, {"Resize", "1.4"}});
  YXmlNode settings{YString("StyleConfiguration")};
  StyleTest::SetAttributes(settings, {{"Style", "Wide"}, {"Resize", "1.4"}});
  other.Style = AcquireStyle(&other, settings);
  ASSERT_EQ(other.Style, &shared);
  EXPECT_TRUE(Module->EnsureWindowFitsTheScreen(&Window, true, 0, 50));
  EXPECT_NE(Module->Style, &shared);
  EXPECT_EQ(shared.Resize, 1.4);
  EXPECT_EQ(YWindows::GetStyleReferences(&shared), 1);
}

}  // namespace ywindowsgui_test
