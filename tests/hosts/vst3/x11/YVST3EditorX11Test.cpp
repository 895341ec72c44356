// The test host's editor path under Xvfb. First against editors nobody here
// wrote (Debian's Zam VST 3 bundles): the view is embedded into a real parent
// window and runs through the host's run loop, and xwininfo finds its mapped
// child. Then ours: registration with each view's own loop, requests and
// timers served by it, the parent resized through the frame, a parent
// destroyed before removed, attach and remove ten times, two instances with
// two loops, and the GUI tick's own driver once the view is gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "VST3AdapterTestSupport.h"
#include "X11ParentWindow.h"
#include "YVST3TestHostEditor.h"
#include "core/YEvent.h"
#include "core/YEventQueue.h"
#include "editor/YControlHelp.h"
#include "core/YWarning.h"
#include "editor/YPluginEditorWindow.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YMessageBox.h"
#include "hosts/vst3/YAudioPluginVST3Editor.h"
#include "hosts/vst3/YVST3PluginFactory.h"
#include "x11/ModalBound.h"
#include "x11/X11TestSupport.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "x11/YX11WarningBox.h"
#include "x11/YX11WindowSystem.h"
#include "plugin/YGuiTick.h"
#include "system/YGpuSettings.h"

using namespace YVST3;

namespace yvst3editorx11_test {

using X11Test::Tool;

std::string Hex(uint64_t id) {
  char text[32];
  std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(id));
  return text;
}

// The ids of the parent's children that xwininfo lists as mapped.
std::vector<std::string> ViewableChildren(uint64_t parent) {
  std::vector<std::string> viewable;
  const std::string tree = Tool("xwininfo -children -id " + Hex(parent) + " 2>/dev/null");
  size_t at = tree.find("child");
  while ((at = tree.find("\n     0x", at)) != std::string::npos) {
    const size_t start = at + 6;
    const size_t end = tree.find(' ', start);
    const std::string id = tree.substr(start, end - start);
    if (Tool("xwininfo -id " + id + " | grep 'Map State'").find("IsViewable") != std::string::npos)
      viewable.push_back(id);
    at = end;
  }
  return viewable;
}

std::string ParentSize(uint64_t parent) {
  const std::string info = Tool("xwininfo -id " + Hex(parent));
  const auto field = [&](const char* name) {
    const size_t at = info.find(name);
    return at == std::string::npos ? std::string("?")
                                   : info.substr(at + std::strlen(name), info.find('\n', at) - at - std::strlen(name));
  };
  return field("Width: ") + "x" + field("Height: ");
}

// Turns the host's loop until the condition holds (at most StateWaitLimit).
template <class Condition>
bool TurnUntil(YVST3TestRunLoop& loop, X11ParentWindow& parent, Condition condition) {
  const auto start = std::chrono::steady_clock::now();
  while (!condition()) {
    if (std::chrono::steady_clock::now() - start > X11Test::StateWaitLimit) return false;
    loop.RunOnce(20);
    parent.Drain();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Editors nobody here wrote

TEST(VST3EditorZam, TheHostEmbedsZamEditorsAndRunsThemThroughItsLoop) {
  X11_TEST_NEEDS_DISPLAY();
  // The compressors' and the equaliser's editors; ZamComp was also seen to
  // open in Ardour under Xvfb.
  for (const char* bundle : {"/usr/lib/vst3/ZamComp.vst3", "/usr/lib/vst3/ZamEQ2.vst3"}) {
    SCOPED_TRACE(bundle);
    std::error_code missing;
    ASSERT_TRUE(std::filesystem::exists(bundle, missing)) << "install the Debian package zam-plugins";
    YVST3TestHost host;
    ASSERT_TRUE(host.LoadBundle(bundle)) << host.LastError();
    const YVST3ClassInfo* effect = host.FindClass(kVstAudioEffectClass);
    ASSERT_NE(effect, nullptr);
    std::unique_ptr<YVST3TestPlugin> plugin = host.CreatePlugin(effect->cid);
    ASSERT_TRUE(plugin) << host.LastError();
    IPlugView* view = plugin->Controller()->createView("editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_GT(size.getWidth(), 0);
    EXPECT_GT(size.getHeight(), 0);

    X11ParentWindow parent(size.getWidth(), size.getHeight());
    ASSERT_NE(parent.Id(), 0u);
    YVST3TestRunLoop loop;
    YVST3TestFrame frame(&loop);
    frame.Resizer = [&parent](int32_t width, int32_t height) { parent.Resize(width, height); };
    EXPECT_EQ(view->setFrame(&frame), kResultOk);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(parent.Id())), kPlatformTypeX11EmbedWindowID),
              kResultOk);
    // Their editors ask the frame for the run loop and register with it.
    EXPECT_FALSE(loop.Handlers().empty() && loop.Timers().empty());
    EXPECT_TRUE(TurnUntil(loop, parent, [&] { return ViewableChildren(parent.Id()).size() == 1; }))
        << Tool("xwininfo -tree -id " + Hex(parent.Id()));
    // A few more turns: timers and repaints under the host's loop.
    for (int i = 0; i < 20; ++i) {
      loop.RunOnce(10);
      loop.FireTimers();
    }
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(loop.Handlers().empty());
    EXPECT_TRUE(loop.Timers().empty());
    view->setFrame(nullptr);
    view->release();
  }
}

// ---------------------------------------------------------------------------
// Ours

// The editor window, counting its paints (GUI thread).
class CountingEditorWindow : public YPluginEditorWindow {
 public:
  CountingEditorWindow(YControl* parent, YAudioPlugin* plugin)
      : YPluginEditorWindow(parent, YString("Editor"), plugin) {
    controlType = 1;  // painted (the empty look paints nothing)
  }
  bool Paint(YDrawer& drawer) override {
    ++Paints;
    return YPluginEditorWindow::Paint(drawer);
  }
  int32_t Paints = 0;
};

class EditorPlugin : public VST3ListeningPlugin {
 public:
  explicit EditorPlugin(YWindowsModule* module) : module(module) {}
  bool PrepareEditor() override {
    // A stored size, as an editor that has been open keeps one: the window
    // opens at it, not at 0 x 0 (whose first Expose paints nothing, and
    // whose first frame would come at the server's 1 x 1 only with the
    // GUI timer's turn).
    EditorWidth = 320;
    EditorHeight = 200;
    return true;
  }
  std::unique_ptr<YEditorWindowInterface> CreateEditorWindow(const YString&) override {
    auto window = std::make_unique<CountingEditorWindow>(module->PseudoRoot, this);
    window->style = module->Style;
    window->root = window.get();
    window->size = YPoint{320, 200};
    window->minimalSize = YPoint{100, 80};
    window->Set(YControl::Flag::MinimalSizeComputed);
    return window;
  }

 private:
  YWindowsModule* module;
};

// One instance: the adapter, its view and the host's window, loop and frame.
struct Instance {
  explicit Instance(YWindowsModule* module) {
    auto made = std::make_unique<EditorPlugin>(module);
    plugin = made.get();
    processor = MakeVST3Adapter(std::move(made));
    adapter = AdapterOf(processor);
    controller = YVST3Ptr<IEditController>::Query(processor.Get());
    component = YVST3Ptr<IComponent>::Query(processor.Get());
    component->initialize(&application);
    view = controller->createView("editor");
    view->setFrame(&frame);
    frame.Resizer = [this](int32_t width, int32_t height) { parent.Resize(width, height); };
  }
  ~Instance() {
    if (view != nullptr) {
      view->setFrame(nullptr);
      view->release();
    }
    component->terminate();
  }
  tresult Attach() {
    return view->attached(reinterpret_cast<void*>(uintptr_t(parent.Id())), kPlatformTypeX11EmbedWindowID);
  }
  YAudioPluginVST3Adapter::YEditor* Editor() const { return adapter->GetEditorView(); }

  YVST3HostApplication application{u"Tarnwick Test Host"};
  X11ParentWindow parent{400, 300};
  YVST3TestRunLoop loop;
  YVST3TestFrame frame{&loop};
  EditorPlugin* plugin = nullptr;  // owned by the adapter
  YVST3Ptr<IAudioProcessor> processor;
  YAudioPluginVST3Adapter* adapter = nullptr;
  YVST3Ptr<IEditController> controller;
  YVST3Ptr<IComponent> component;
  IPlugView* view = nullptr;
};

class VST3EditorUnderX : public testing::Test {
 protected:
  void SetUp() override {
    if (!X11Test::PrepareDisplay()) {
      if (std::getenv("CI") != nullptr) FAIL() << "no X display under CI";
      GTEST_SKIP() << "no X display (run through CTest for its Xvfb)";
    }
    Ready = true;
    YX11Gui::Install();
    Module = std::make_unique<YHelpGuiModule>();
    Module->InitGui(nullptr, std::make_unique<GuiTest::FrameStyle>(), nullptr);
    Loop = YX11Gui::GetEventLoop();
  }
  void TearDown() override {
    if (!Ready) return;
    Module.reset();
    YX11Gui::Uninstall();
    YGpuSettings::ResetToInitial();
  }
  bool Ready = false;
  std::unique_ptr<YHelpGuiModule> Module;
  YX11EventLoop* Loop = nullptr;
};

TEST_F(VST3EditorUnderX, TheViewRunsTheGuiThroughTheHostsLoopWhileAttached) {
  Instance one(Module.get());
  ASSERT_EQ(one.Attach(), kResultOk);
  const std::vector<int> descriptors = Loop->GetDescriptors();
  ASSERT_EQ(descriptors.size(), 2u) << "the X connection and the request queue";
  std::vector<int> registered;
  for (const auto& h : one.loop.Handlers()) registered.push_back(h.descriptor);
  EXPECT_EQ(registered, descriptors);
  ASSERT_EQ(one.loop.Timers().size(), 1u);
  // At the GUI tick's period (the window manager's tick timer).
  const uint32_t period = YX11Gui::GetServices()->GetTickPeriod();
  EXPECT_EQ(one.loop.Timers()[0].interval, uint64_t(period > 0 ? period : YAudioPluginInterface::TouchTimerPeriod));
  EXPECT_TRUE(TurnUntil(one.loop, one.parent, [&] { return ViewableChildren(one.parent.Id()).size() == 1; }))
      << Tool("xwininfo -tree -id " + Hex(one.parent.Id()));

  // A request from another thread wakes the host's loop.
  std::atomic<bool> ran{false};
  std::thread poster([&] { Loop->Post([&] { ran = true; }); });
  poster.join();
  EXPECT_TRUE(TurnUntil(one.loop, one.parent, [&] { return ran.load(); }));
  EXPECT_GE(one.loop.FireTimers(), 1);

  // The editor's own size change resizes the host's window.
  EXPECT_TRUE(one.adapter->ChangeEditorSize(360, 240));
  ASSERT_FALSE(one.frame.Resizes.empty());
  EXPECT_EQ(ParentSize(one.parent.Id()), "360x240");

  EXPECT_EQ(one.view->removed(), kResultFalse);
  EXPECT_TRUE(one.loop.Handlers().empty());
  EXPECT_TRUE(one.loop.Timers().empty());
  EXPECT_EQ(one.loop.References(), 1u);
  EXPECT_TRUE(TurnUntil(one.loop, one.parent, [&] { return ViewableChildren(one.parent.Id()).empty(); }));
}

// With the view attached, the host's run loop is its UI thread: what another
// thread asked of the host (the tick closing a gesture, a latency report)
// goes out at the view's next timer, in order and from that thread.
TEST_F(VST3EditorUnderX, TheViewsTimerDeliversWhatOtherThreadsAskedOfTheHost) {
  using Kind = YVST3ComponentHandler::Kind;
  YVST3ComponentHandler handler;
  Instance one(Module.get());
  ASSERT_EQ(one.controller->setComponentHandler(&handler), kResultOk);
  ASSERT_EQ(one.Attach(), kResultOk);
  ASSERT_EQ(one.loop.Timers().size(), 1u);
  handler.Clear();
  one.plugin->OwnLatency = 24;
  std::thread other([&] {
    one.adapter->BeginTouch(0);
    one.adapter->PerformEdit(0, 0.7);
    one.adapter->EndTouch(0);
    one.adapter->ReportLatency(24);
  });
  other.join();
  EXPECT_TRUE(handler.Calls().empty()) << "another thread called the host";
  EXPECT_GE(one.loop.FireTimers(), 1);
  const auto calls = handler.Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, Kind::BeginEdit);
  EXPECT_EQ(calls[1].kind, Kind::PerformEdit);
  EXPECT_DOUBLE_EQ(calls[1].value, 0.7);
  EXPECT_EQ(calls[2].kind, Kind::EndEdit);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(calls[i].id, 0u);
  EXPECT_EQ(calls[3].kind, Kind::Restart);
  EXPECT_EQ(calls[3].flags, kLatencyChanged);
  for (const auto& call : calls) EXPECT_EQ(call.thread, std::this_thread::get_id());
  one.loop.FireTimers();
  EXPECT_EQ(handler.Calls().size(), 4u) << "delivered once";
  one.view->removed();
  one.controller->setComponentHandler(nullptr);
}

// The first frame, and the frame at a size the host gives, are painted when
// the loop next wakes for a descriptor, never left for the view's timer: the
// Expose and configure events that the syncs of attached and onSize read are
// in Xlib's queue, which the X descriptor the host watches does not show.
TEST_F(VST3EditorUnderX, TheFirstFrameAndAHostsResizeArePaintedWithoutTheTimer) {
  Instance one(Module.get());
  ASSERT_EQ(one.Attach(), kResultOk);
  auto* window = dynamic_cast<CountingEditorWindow*>(one.adapter->GetPlugin()->GetEditorWindow());
  ASSERT_NE(window, nullptr);
  // Only the descriptors, never the timers, which would paint within their
  // period anyway.
  auto paintsWithoutTimer = [&](int32_t before) {
    const auto start = std::chrono::steady_clock::now();
    while (window->Paints <= before) {
      if (std::chrono::steady_clock::now() - start > X11Test::StateWaitLimit) return false;
      one.loop.RunDescriptorsOnce(50);
      one.parent.Drain();
    }
    return true;
  };
  EXPECT_TRUE(paintsWithoutTimer(0));
  ViewRect bigger{0, 0, 360, 240};
  one.parent.Resize(360, 240);
  EXPECT_EQ(one.view->onSize(&bigger), kResultFalse);
  EXPECT_TRUE(paintsWithoutTimer(window->Paints));
  EXPECT_EQ(window->size, (YPoint{360, 240}));
  one.view->removed();
}

TEST_F(VST3EditorUnderX, AttachAndRemoveTenTimesAndTwoInstancesWithTwoLoops) {
  Instance one(Module.get());
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(one.Attach(), kResultOk);
    EXPECT_EQ(one.loop.Handlers().size(), 2u);
    EXPECT_EQ(one.loop.Timers().size(), 1u);
    one.loop.RunOnce(0);
    EXPECT_EQ(one.view->removed(), kResultFalse);
    EXPECT_TRUE(one.loop.Handlers().empty());
  }
  Instance two(Module.get());
  ASSERT_EQ(one.Attach(), kResultOk);
  ASSERT_EQ(two.Attach(), kResultOk);
  EXPECT_EQ(one.loop.Handlers().size(), 2u);
  EXPECT_EQ(two.loop.Handlers().size(), 2u);
  for (const auto& h : two.loop.Handlers()) EXPECT_EQ(h.handler, static_cast<Linux::IEventHandler*>(two.Editor()));
  EXPECT_TRUE(TurnUntil(two.loop, two.parent, [&] { return ViewableChildren(two.parent.Id()).size() == 1; }));
  EXPECT_EQ(two.view->removed(), kResultFalse);
  EXPECT_TRUE(two.loop.Handlers().empty());
  EXPECT_EQ(one.loop.Handlers().size(), 2u) << "the other view keeps its loop";
  EXPECT_EQ(one.view->removed(), kResultFalse);
}

TEST_F(VST3EditorUnderX, AParentDestroyedBeforeRemovedAndAHostThatNeverRemoves) {
  {
    Instance one(Module.get());
    ASSERT_EQ(one.Attach(), kResultOk);
    EXPECT_TRUE(TurnUntil(one.loop, one.parent, [&] { return ViewableChildren(one.parent.Id()).size() == 1; }));
    one.parent.Destroy();
    EXPECT_EQ(one.view->removed(), kResultFalse);
    for (int i = 0; i < 5; ++i) Loop->RunOnce(10);
    // A new parent takes the editor again.
    X11ParentWindow again(400, 300);
    ASSERT_EQ(one.view->attached(reinterpret_cast<void*>(uintptr_t(again.Id())), kPlatformTypeX11EmbedWindowID),
              kResultOk);
    EXPECT_TRUE(TurnUntil(one.loop, again, [&] { return ViewableChildren(again.Id()).size() == 1; }));
    EXPECT_EQ(one.view->removed(), kResultFalse);
  }
  // Never removed: the view's end detaches and unregisters.
  Instance two(Module.get());
  ASSERT_EQ(two.Attach(), kResultOk);
  EXPECT_EQ(two.loop.Handlers().size(), 2u);
  YAudioPlugin* plugin = two.adapter->GetPlugin();
  two.view->release();  // the host's only reference, without removed or setFrame(null)
  two.view = nullptr;
  EXPECT_TRUE(two.loop.Handlers().empty());
  EXPECT_TRUE(two.loop.Timers().empty());
  EXPECT_EQ(two.loop.References(), 1u);
  EXPECT_FALSE(plugin->IsEditorShown());
  EXPECT_TRUE(TurnUntil(two.loop, two.parent, [&] { return ViewableChildren(two.parent.Id()).empty(); }));
}

// The warning display's box and its window, once shown (null meanwhile).
YMessageBox* ShownWarningBox() {
  auto* system = dynamic_cast<YX11WindowSystem*>(YWindows::GetWindowSystem());
  YX11WarningBox* display = system != nullptr ? system->GetWarningBox() : nullptr;
  YMessageBox* box = display != nullptr ? display->GetOpenBox() : nullptr;
  if (box == nullptr || !box->Has(YControl::Flag::WindowOpen)) return nullptr;
  return box;
}

// A warning's box runs no loop of its own, so the host runs on beneath it:
// the GUI tick goes on too while the box is open. A gesture a block began
// ends at its time-out, a latency change reaches the host, and another
// instance's editor repaints.
TEST_F(VST3EditorUnderX, WhileAWarningBoxIsOpenTheTickGoesOn) {
  using Kind = YVST3ComponentHandler::Kind;
  YVST3ComponentHandler handler;
  Instance one(Module.get()), two(Module.get());
  ASSERT_EQ(one.controller->setComponentHandler(&handler), kResultOk);
  one.adapter->JoinGuiTick();
  two.adapter->JoinGuiTick();
  ASSERT_EQ(one.Attach(), kResultOk);
  ASSERT_EQ(two.Attach(), kResultOk);
  auto* window = dynamic_cast<CountingEditorWindow*>(two.adapter->GetPlugin()->GetEditorWindow());
  ASSERT_NE(window, nullptr);
  const auto turnUntil = [&](auto condition) {
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
      if (std::chrono::steady_clock::now() - start > X11Test::StateWaitLimit) return false;
      one.loop.RunOnce(10);
      two.loop.RunOnce(10);
      one.parent.Drain();
      two.parent.Drain();
    }
    return true;
  };
  ASSERT_TRUE(turnUntil([&] { return window->Paints > 0; }));
  ShowWarningBox(YString("Could not load the settings."));
  ASSERT_TRUE(turnUntil([] { return ShownWarningBox() != nullptr; }));
  const auto called = [&](Kind kind) {
    const auto calls = handler.Calls();
    return std::any_of(calls.begin(), calls.end(), [&](const auto& call) { return call.kind == kind; });
  };
  handler.Clear();
  // A block's change: its gesture is left to the time-out.
  std::thread block([&] {
    one.adapter->BeginTouch(0);
    one.adapter->PerformEdit(0, 0.3);
  });
  block.join();
  one.plugin->OwnLatency = 24;
  ASSERT_TRUE(one.plugin->RequestLatencyRefresh());
  const int32_t paints = window->Paints;
  two.adapter->GetPlugin()->InvalidateEditor();
  EXPECT_TRUE(turnUntil([&] { return called(Kind::EndEdit); })) << "the gesture never ended";
  EXPECT_TRUE(turnUntil([&] { return called(Kind::Restart); })) << "no latency report";
  EXPECT_TRUE(turnUntil([&] { return window->Paints > paints; })) << "the other editor never repainted";
  EXPECT_NE(ShownWarningBox(), nullptr) << "the box went meanwhile";
  // Answered before the views go: the test's loops go with the instances.
  X11Test::RunWhile("id=$(" + X11Test::AwaitWindowNamed("Error") + "); " + X11Test::FocusWindow("$id") +
                        "; xdotool key Return",
                    [&] { one.loop.RunOnce(10); });
  EXPECT_TRUE(turnUntil([] { return ShownWarningBox() == nullptr; }));
  one.view->removed();
  two.view->removed();
  one.controller->setComponentHandler(nullptr);
}

// A warning's box that outlives its editor (the host removed and released
// the view) still answers: the host's loop keeps the GUI's descriptors and a
// timer while the box is open, a key closes it through that loop alone, and
// the loop is let go once the box has closed: its handlers at once, its
// reference never inside one of the loop's calls (a host may destroy its
// loop at the last release), but at the keeper's next call from outside
// them (here the module's exit).
TEST_F(VST3EditorUnderX, ABoxThatOutlivesItsEditorStillAnswers) {
  Instance one(Module.get());
  ASSERT_EQ(one.Attach(), kResultOk);
  ShowWarningBox(YString("Could not load the settings."));
  ASSERT_TRUE(TurnUntil(one.loop, one.parent, [] { return ShownWarningBox() != nullptr; }));
  EXPECT_EQ(one.view->removed(), kResultFalse);
  one.view->setFrame(nullptr);
  one.view->release();
  one.view = nullptr;
  EXPECT_EQ(one.loop.Handlers().size(), 2u) << "nothing reads the box's input";
  EXPECT_EQ(one.loop.Timers().size(), 1u) << "nothing paints the box";
  X11Test::RunWhile("id=$(" + X11Test::AwaitWindowNamed("Error") + "); " + X11Test::FocusWindow("$id") +
                        "; xdotool key Return",
                    [&] { one.loop.RunOnce(10); });
  const auto start = std::chrono::steady_clock::now();
  while (ShownWarningBox() != nullptr || !one.loop.Timers().empty()) {
    if (std::chrono::steady_clock::now() - start > X11Test::StateWaitLimit) break;
    one.loop.RunOnce(10);
  }
  EXPECT_EQ(ShownWarningBox(), nullptr) << "the box never answered";
  EXPECT_TRUE(one.loop.Handlers().empty());
  EXPECT_TRUE(one.loop.Timers().empty());
  EXPECT_EQ(one.loop.ReleasesInCalls(), 0) << "the loop was released inside its own call";
  EXPECT_TRUE(ModuleExit());
  EXPECT_EQ(one.loop.References(), 1u);
}

// Once the view is removed the GUI tick's own driver runs the deferred
// requests again, with no view attached.
TEST_F(VST3EditorUnderX, AfterRemovedTheTicksOwnDriverRunsDeferredRequests) {
  struct Receiver : YEventReceiver {
    void On(YEventArgs*) { ran.set_value(); }
    std::promise<void> ran;
  } receiver;
  YPlainEvent request;
  request.AddHandler(&receiver, &Receiver::On);
  {
    Instance one(Module.get());
    one.adapter->JoinGuiTick();
    ASSERT_EQ(one.Attach(), kResultOk);
    EXPECT_TRUE(YGuiTick::GetGlobal().IsRegistered(one.adapter));
    EXPECT_EQ(one.view->removed(), kResultFalse);
    EXPECT_FALSE(one.adapter->GetPlugin()->HoldsHostLoop());
    ASSERT_TRUE(request.ExecuteLater(nullptr, YEventArgs{}));
    EXPECT_EQ(receiver.ran.get_future().wait_for(X11Test::StateWaitLimit), std::future_status::ready);
  }
  request.CancelPending();
}

}  // namespace yvst3editorx11_test
