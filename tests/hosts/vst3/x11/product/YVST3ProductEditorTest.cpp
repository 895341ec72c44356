// The product's editor as a VST 3 host opens it: the sanitized bundle of the
// build tree in our test host, its view embedded into a real parent window
// under Xvfb and run through the host's loop, with the library's GUI
// settings file ("GPU.xml") in a temporary data folder of the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>

#include "ProductBundle.h"
#include "X11ParentWindow.h"
#include "YVST3TestHost.h"
#include "YVST3TestHostEditor.h"
#include "Snapshot.h"
#include "graphics/YBitmap.h"
#include "hosts/HostWindows.h"
#include "hosts/ProductEditorSupport.h"
#include "x11/OpenboxSession.h"
#include "x11/X11TestSupport.h"

using namespace YVST3;

namespace vst3producteditor_test {

using namespace ProductEditor;

// The run's folders, the user's documents folder holding two presets of the
// product's own type, in the order the editor steps.
class PresetDataFolder : public DataFolder {
 public:
  void SetUp() override {
    DataFolder::SetUp();
    const std::string presets = Root() + "/Documents/Corvane/Tarnwick";
    std::filesystem::create_directories(presets);
    std::ofstream(presets + "/Alpha.preset") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preset 3=\"0.2\"/>\n";
    std::ofstream(presets + "/Beta.preset") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preset 3=\"0.9\"/>\n";
  }
};
testing::Environment* const Folder = testing::AddGlobalTestEnvironment(new PresetDataFolder);

// More points of the editor at 100 % (the description's places in the
// full-size background, halved).
constexpr Point PresetPrevious{151, 20};
constexpr Point PresetNext{291, 20};
constexpr Point PresetName{221, 22};
// The preset window's "New" (under its preset list), in that window.
constexpr Point PresetWindowNew{110, 252};

// The host's id of the parameter with this title.
ParamID FindParameter(YVST3TestPlugin& plugin, const std::string& title) {
  for (const ParameterInfo& info : plugin.Parameters())
    if (VST3TextToUtf8(info.title) == title) return info.id;
  ADD_FAILURE() << "no parameter " << title;
  return 0;
}

// The output of the last of twenty blocks of a 375 Hz sine (128 samples a
// period) after the processing was switched off and on, as hosts restart
// it: the same settings give nearly the same block (the test measures how
// nearly).
std::vector<float> RenderBlock(YVST3TestPlugin& plugin) {
  plugin.SetProcessing(false);
  plugin.SetActive(false);
  plugin.SetActive(true);
  plugin.SetProcessing(true);
  std::vector<float> out;
  for (int block = 0; block < 20; ++block) {
    for (int32_t c = 0; c < plugin.InputChannels(0); ++c)
      for (int32_t i = 0; i < 256; ++i) plugin.Input(0, c)[i] = 0.9f * float(std::sin(2.0 * M_PI * i / 128.0));
    if (plugin.Process(256) != kResultOk) return {};
  }
  for (int32_t c = 0; c < plugin.OutputChannels(0); ++c)
    out.insert(out.end(), plugin.Output(0, c), plugin.Output(0, c) + 256);
  return out;
}

double LargestDifference(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size() || a.empty()) return 1e9;
  double largest = 0.0;
  for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, double(std::fabs(a[i] - b[i])));
  return largest;
}

// The plug-in's own changes as a host records them: every performEdit lies
// between a beginEdit and an endEdit of its id, and every gesture ends.
// Answers how many values were sent.
int32_t ExpectWholeGestures(const std::vector<YVST3ComponentHandler::Call>& calls) {
  using Kind = YVST3ComponentHandler::Kind;
  std::vector<ParamID> open;
  int32_t values = 0;
  for (const auto& call : calls) {
    const auto at = std::find(open.begin(), open.end(), call.id);
    if (call.kind == Kind::BeginEdit) {
      EXPECT_EQ(at, open.end()) << "a second beginEdit of " << call.id;
      open.push_back(call.id);
    } else if (call.kind == Kind::PerformEdit) {
      EXPECT_NE(at, open.end()) << "a value of " << call.id << " outside a gesture";
      ++values;
    } else if (call.kind == Kind::EndEdit) {
      EXPECT_NE(at, open.end()) << "an endEdit of " << call.id << " without a gesture";
      if (at != open.end()) open.erase(at);
    }
  }
  EXPECT_TRUE(open.empty()) << open.size() << " gestures left open";
  return values;
}

// The host's side of one open editor: the view, its frame with the host's
// run loop, and the parent window it is embedded in.
struct HostedEditor {
  explicit HostedEditor(YVST3TestPlugin& plugin) : plugin(plugin) {}
  ~HostedEditor() { Close(); }

  // createView, the size the view asks for, a parent window of that size,
  // attached, then the loop turned until the editor's window is mapped and
  // has drawn into the parent.
  bool Open() {
    view = plugin.Controller()->createView("editor");
    if (view == nullptr) return false;
    view->setFrame(&frame);
    ViewRect rect{};
    if (view->getSize(&rect) != kResultOk) return false;
    size = rect;
    parent = std::make_unique<X11ParentWindow>(rect.getWidth(), rect.getHeight());
    frame.Resizer = [this](int32_t width, int32_t height) { parent->Resize(width, height); };
    if (view->attached(reinterpret_cast<void*>(uintptr_t(parent->Id())), kPlatformTypeX11EmbedWindowID) != kResultOk)
      return false;
    return TurnUntil([&] {
      return HostWindows::ViewableChildren(parent->Id()).size() == 1 &&
             HostWindows::HostDisplay().DistinctColours(parent->Id()) > 2;
    });
  }
  // removed hides the editor's window: the blackout starts.
  void Close() {
    if (view == nullptr) return;
    view->removed();
    MouseBlackout::NoteHide();
    view->setFrame(nullptr);
    view->release();
    view = nullptr;
  }
  // Turns the host's loop until the condition holds (at most StateWaitLimit).
  template <class Condition>
  bool TurnUntil(Condition condition) {
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
      if (std::chrono::steady_clock::now() - start > X11Test::StateWaitLimit) return false;
      Turn(20);
    }
    return true;
  }
  void Turn(int32_t milliseconds) {
    loop.RunOnce(milliseconds);
    parent->Drain();
  }
  // Turns the host's loop until a click counts again (MouseBlackout).
  bool AwaitClicksCount() {
    return TurnUntil([] { return MouseBlackout::Over(); });
  }
  // Turns the host's loop until no window of the title (a pattern) shows;
  // its hide starts the blackout.
  bool AwaitWindowGone(const std::string& title) {
    const bool gone =
        TurnUntil([&] { return X11Test::Tool("xdotool search --onlyvisible --name '^" + title + "$'").empty(); });
    MouseBlackout::NoteHide();
    return gone;
  }
  // The same for the window of the id (a menu has no title).
  bool AwaitHidden(const std::string& id) {
    const bool gone = TurnUntil(
        [&] { return X11Test::Tool("xwininfo -id " + id + " 2>/dev/null").find("IsViewable") == std::string::npos; });
    MouseBlackout::NoteHide();
    return gone;
  }
  // The parent's picture once painting has settled: two captures a few
  // ticks apart alike and more than one colour. False when it never settles.
  bool CaptureSettled(YBitmap& picture) {
    YBitmap previous;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < X11Test::StateWaitLimit) {
      for (int i = 0; i < 4; ++i) Turn(25);
      if (!parent->Capture(picture)) continue;
      if (SameBitmap(picture, previous) && HostWindows::HostDisplay().DistinctColours(parent->Id()) > 2) return true;
      previous = picture;
    }
    return false;
  }
  // Runs xdotool with these arguments while the host's loop turns (a press
  // may start a modal loop of the editor's own, which also serves it), once
  // a click counts.
  std::string Xdotool(const std::string& arguments) {
    AwaitClicksCount();
    return X11Test::RunWhile("xdotool " + arguments, [&] { Turn(10); });
  }
  // A left click at the point, then turns until the editor has taken it.
  void Click(Point p) {
    Xdotool("mousemove " + At(p) + " click 1");
    for (int i = 0; i < 10; ++i) Turn(10);
  }
  // The editor's corner pressed at from, dragged through the midpoint to to
  // and let go there, as a user resizes it; then the pointer leaves the
  // editor, so that no control shows a hover. True when the editor's window
  // took the size the host was asked for.
  bool DragCorner(Point from, Point to) {
    const size_t asked = frame.Resizes.size();
    Xdotool("mousemove " + At(from) + " mousedown 1");
    Xdotool("mousemove " + At({(from.x + to.x) / 2, (from.y + to.y) / 2}));
    Xdotool("mousemove " + At(to));
    Xdotool("mouseup 1");
    Xdotool("mousemove 1000 1000");
    if (!TurnUntil([&] { return frame.Resizes.size() > asked; })) return false;
    const ViewRect& rect = frame.Resizes.back().rect;
    const std::string wanted = std::to_string(rect.getWidth()) + "x" + std::to_string(rect.getHeight());
    return TurnUntil([&] { return WindowSize(EditorWindow()) == wanted; });
  }
  // The size the host gives the view, as hosts resize it: the parent first,
  // then onSize.
  bool HostResize(int32_t width, int32_t height) {
    ViewRect rect{0, 0, width, height};
    parent->Resize(width, height);
    view->onSize(&rect);
    const std::string wanted = std::to_string(width) + "x" + std::to_string(height);
    return TurnUntil([&] { return WindowSize(EditorWindow()) == wanted; });
  }
  uintptr_t EditorWindow() const {
    const std::vector<uintptr_t> children = HostWindows::ViewableChildren(parent->Id());
    return children.size() == 1 ? children[0] : 0;
  }

  YVST3TestPlugin& plugin;
  YVST3TestRunLoop loop;
  YVST3TestFrame frame{&loop};
  std::unique_ptr<X11ParentWindow> parent;
  IPlugView* view = nullptr;
  ViewRect size{};
};

class ProductEditor : public testing::Test {
 protected:
  void SetUp() override {
    X11_TEST_NEEDS_DISPLAY();
    if (!ProductBundle::RequireProductBundle()) GTEST_SKIP() << "reported above as a failure";
    KeepMesaLoaded();
    WriteGpuSettings(GpuEnable());
    ProductBundle::StartProduct(host, plugin);
  }

  // The drawing path of the test's editors: software unless a test says.
  virtual int32_t GpuEnable() const { return 0; }

  YVST3TestHost host;
  std::unique_ptr<YVST3TestPlugin> plugin;
};

class ProductEditorOpenGL : public ProductEditor {
 protected:
  int32_t GpuEnable() const override { return 1; }
};

// The GPU mode without a file (and the one the main menu writes): on Mesa's
// llvmpipe, Xvfb's OpenGL, the editor draws through the software drawer,
// whose picture is exact.
class ProductEditorAutomaticDrawer : public ProductEditor {
 protected:
  int32_t GpuEnable() const override { return 2; }
};

TEST_F(ProductEditorAutomaticDrawer, OnASoftwareRasteriserTheEditorDrawsThroughTheSoftwareDrawer) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  YBitmap picture;
  ASSERT_TRUE(editor.CaptureSettled(picture));
  EXPECT_PRODUCT_EDITOR_GOLDEN(picture);
}

// The process's threads, and those of them the GL driver runs (Mesa's
// llvmpipe names its rasteriser threads "llvmpipe-N").
struct ProcessThreads {
  int32_t count = 0;
  int32_t driver = 0;
};
ProcessThreads ReadProcessThreads() {
  ProcessThreads threads;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    ++threads.count;
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name.find("llvmpipe") != std::string::npos) ++threads.driver;
  }
  return threads;
}

// On the software rasteriser the editor decides its drawer without the
// driver's threads: none runs while it is open, and once it is closed the
// process has the threads it had before it opened (waited for: a worker
// may still be ending).
TEST_F(ProductEditorAutomaticDrawer, TheSoftwareRasteriserLeavesNoDriverThreadsBehind) {
  const ProcessThreads before = ReadProcessThreads();
  ASSERT_EQ(before.driver, 0);
  {
    HostedEditor editor(*plugin);
    ASSERT_TRUE(editor.Open());
    YBitmap picture;
    ASSERT_TRUE(editor.CaptureSettled(picture));
    EXPECT_EQ(ReadProcessThreads().driver, 0) << "the driver's threads run while the editor is open";
  }
  const auto start = std::chrono::steady_clock::now();
  ProcessThreads after = ReadProcessThreads();
  while (after.count > before.count && std::chrono::steady_clock::now() - start < X11Test::StateWaitLimit)
    after = ReadProcessThreads();
  EXPECT_LE(after.count, before.count) << "threads left after the editor closed";
  EXPECT_EQ(after.driver, 0);
}

TEST_F(ProductEditor, OpensAtItsDefaultSize) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  EXPECT_EQ(editor.size.getWidth(), DefaultWidth);
  EXPECT_EQ(editor.size.getHeight(), DefaultHeight);
  EXPECT_EQ(WindowSize(editor.EditorWindow()), std::to_string(DefaultWidth) + "x" + std::to_string(DefaultHeight));
}

// The software path's picture is the drawer's own: exact.
TEST_F(ProductEditor, TheParentWindowShowsTheEditorAsItsGolden) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  YBitmap picture;
  ASSERT_TRUE(editor.CaptureSettled(picture));
  EXPECT_SNAPSHOT(picture, "product_editor_software");
}

// Mesa's llvmpipe under Xvfb: the same picture within the bounds stated
// beside its golden (edges of the scaled art and the text differ slightly).
TEST_F(ProductEditorOpenGL, TheParentWindowShowsTheEditorWithinItsBounds) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  YBitmap picture;
  ASSERT_TRUE(editor.CaptureSettled(picture));
  EXPECT_PRODUCT_EDITOR_OPENGL_GOLDEN(picture);
}

// knobA is the dry/wet macro: dragged upward, the host hears the gesture and
// the new values, the sound changes, and undo brings the first sound back.
TEST_F(ProductEditor, DraggingKnobAReachesTheHostAndUndoBringsTheFirstOutputBack) {
  const ParamID mix = FindParameter(*plugin, "Dry/Wet");
  // The effect driven hard, so that the mix is heard.
  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  changes->AddPoint(FindParameter(*plugin, "Super-charge"), 0, 1.0);
  YVST3ProcessOptions options;
  options.inputChanges = changes.Get();
  ASSERT_EQ(plugin->Process(256, options), kResultOk);
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  const std::vector<float> before = RenderBlock(*plugin);
  // A restart does not clear every state of the chain (its noise floor):
  // two renders with the same settings differ by this much.
  const double floor = std::max(LargestDifference(before, RenderBlock(*plugin)), 1e-7);
  const double start = plugin->Controller()->getParamNormalized(mix);
  host.Handler()->Clear();
  editor.Xdotool("mousemove " + At(KnobA) + " mousedown 1");
  // The knob puts the pointer back where it was pressed after each move.
  for (int step = 0; step < 4; ++step) editor.Xdotool("mousemove " + At({KnobA.x, KnobA.y - 20}));
  editor.Xdotool("mouseup 1");
  const bool ended = editor.TurnUntil([&] {
    const auto calls = host.Handler()->Calls();
    return !calls.empty() && calls.back().kind == YVST3ComponentHandler::Kind::EndEdit;
  });
  ASSERT_TRUE(ended);
  const double moved = plugin->Controller()->getParamNormalized(mix);
  EXPECT_GT(moved, start);
  std::vector<YVST3ComponentHandler::Kind> kinds;
  for (const auto& call : host.Handler()->Calls()) {
    if (call.kind == YVST3ComponentHandler::Kind::SetDirty || call.kind == YVST3ComponentHandler::Kind::Restart)
      continue;
    EXPECT_EQ(call.id, mix);
    if (kinds.empty() || kinds.back() != call.kind) kinds.push_back(call.kind);
  }
  using Kind = YVST3ComponentHandler::Kind;
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::BeginEdit, Kind::PerformEdit, Kind::EndEdit}));
  EXPECT_GT(LargestDifference(before, RenderBlock(*plugin)), 10.0 * floor);

  host.Handler()->Clear();
  editor.Click(Undo);
  ASSERT_TRUE(editor.TurnUntil([&] { return plugin->Controller()->getParamNormalized(mix) == start; }))
      << plugin->Controller()->getParamNormalized(mix);
  EXPECT_LE(LargestDifference(before, RenderBlock(*plugin)), 2.0 * floor);
  // The undo step is a change of the plug-in's own: one whole gesture.
  EXPECT_EQ(ExpectWholeGestures(host.Handler()->Calls()), 1);
}

// knobA dragged on side A; "b" shows side B (the first values), "a" the
// drag again, and the host follows each switch.
TEST_F(ProductEditor, TheABButtonsSwitchBetweenTheTwoSides) {
  const ParamID mix = FindParameter(*plugin, "Dry/Wet");
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  const double first = plugin->Controller()->getParamNormalized(mix);
  editor.Xdotool("mousemove " + At(KnobA) + " mousedown 1");
  for (int step = 0; step < 2; ++step) editor.Xdotool("mousemove " + At({KnobA.x, KnobA.y - 20}));
  editor.Xdotool("mouseup 1");
  ASSERT_TRUE(editor.TurnUntil([&] { return plugin->Controller()->getParamNormalized(mix) > first; }));
  const double edited = plugin->Controller()->getParamNormalized(mix);
  host.Handler()->Clear();
  editor.Click(ButtonB);
  EXPECT_TRUE(editor.TurnUntil([&] { return plugin->Controller()->getParamNormalized(mix) == first; }));
  const auto calls = host.Handler()->Calls();
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const YVST3ComponentHandler::Call& call) {
    return call.kind == YVST3ComponentHandler::Kind::PerformEdit && call.id == mix && call.value == first;
  })) << "the host hears side B's value";
  // Each macro the switch moves is a whole gesture of its own.
  EXPECT_GE(ExpectWholeGestures(calls), 1);
  host.Handler()->Clear();
  editor.Click(ButtonA);
  EXPECT_TRUE(editor.TurnUntil([&] { return plugin->Controller()->getParamNormalized(mix) == edited; }));
  EXPECT_GE(ExpectWholeGestures(host.Handler()->Calls()), 1);
}

// The preset buttons step through the user's preset folder: next from the
// initial preset is the first file, then the second, and previous the first
// again.
TEST_F(ProductEditor, ThePresetButtonsStepThroughThePresetFolder) {
  const ParamID mix = FindParameter(*plugin, "Dry/Wet");
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  const auto shows = [&](double value) {
    return editor.TurnUntil([&] { return std::fabs(plugin->Controller()->getParamNormalized(mix) - value) < 1e-9; });
  };
  // Each step is a whole-state change: the host is asked to read every
  // value again, and no value goes out of a gesture.
  const auto announced = [&] {
    const auto calls = host.Handler()->Calls();
    host.Handler()->Clear();
    ExpectWholeGestures(calls);
    return std::any_of(calls.begin(), calls.end(), [](const YVST3ComponentHandler::Call& call) {
      return call.kind == YVST3ComponentHandler::Kind::Restart && (call.flags & kParamValuesChanged) != 0;
    });
  };
  host.Handler()->Clear();
  editor.Click(PresetNext);
  EXPECT_TRUE(shows(0.2)) << plugin->Controller()->getParamNormalized(mix);
  EXPECT_TRUE(announced());
  editor.Click(PresetNext);
  EXPECT_TRUE(shows(0.9)) << plugin->Controller()->getParamNormalized(mix);
  EXPECT_TRUE(announced());
  editor.Click(PresetPrevious);
  EXPECT_TRUE(shows(0.2)) << plugin->Controller()->getParamNormalized(mix);
  EXPECT_TRUE(announced());
}

// The preset name's pixels on screen (around PresetName, inside the
// arrows), once painting has settled.
YBitmap NameOnScreen(HostedEditor& editor) {
  YBitmap whole;
  EXPECT_TRUE(editor.CaptureSettled(whole));
  YBitmap name;
  name.Create(100, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 100; ++x) name.SetPixel(x, y, whole.GetPixel(PresetName.x - 50 + x, PresetName.y - 8 + y));
  return name;
}

// The name on screen follows every arrow at once: after next it is no
// longer INIT's, after next again another, and previous brings the first
// step's picture back (a name one step behind fails all three).
TEST_F(ProductEditor, ThePresetNameOnScreenFollowsEveryArrow) {
  const ParamID mix = FindParameter(*plugin, "Dry/Wet");
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  const auto loads = [&](double value) {
    return editor.TurnUntil([&] { return std::fabs(plugin->Controller()->getParamNormalized(mix) - value) < 1e-9; });
  };
  const YBitmap initial = NameOnScreen(editor);
  editor.Click(PresetNext);
  ASSERT_TRUE(loads(0.2));
  const YBitmap alpha = NameOnScreen(editor);
  editor.Click(PresetNext);
  ASSERT_TRUE(loads(0.9));
  const YBitmap beta = NameOnScreen(editor);
  editor.Click(PresetPrevious);
  ASSERT_TRUE(loads(0.2));
  const YBitmap again = NameOnScreen(editor);
  EXPECT_FALSE(SameBitmap(alpha, initial)) << "INIT still shown after next";
  EXPECT_FALSE(SameBitmap(beta, alpha)) << "Alpha still shown after next";
  EXPECT_TRUE(SameBitmap(again, alpha)) << "previous shows Alpha again";
}

// A click on the preset name opens the plug-in's preset window ("Presets",
// listing the user's presets); a click on the name again closes it.
TEST_F(ProductEditor, ClickingThePresetNameOpensAndClosesThePresetWindow) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  const std::string shown =
      editor.Xdotool("mousemove " + At(PresetName) + " click 1; " + X11Test::AwaitWindowNamed("Presets"));
  ASSERT_NE(shown, "") << "no preset window";
  ASSERT_NE(shown, "\n") << "no preset window";
  editor.Click(PresetName);
  EXPECT_TRUE(editor.AwaitWindowGone("Presets")) << "the second click closes the window";
}


// The window's horizontal centre lies within the control's span and its top
// right under the control's lower edge (editor pixels).
void ExpectUnder(const ScreenRect& shown, int32_t left, int32_t right, int32_t bottom) {
  const std::string where = std::to_string(shown.x) + "," + std::to_string(shown.y) + " " +
                            std::to_string(shown.width) + "x" + std::to_string(shown.height);
  const int32_t centre = shown.x + shown.width / 2;
  EXPECT_GE(centre, left) << where;
  EXPECT_LE(centre, right) << where;
  EXPECT_NEAR(shown.y, bottom + 1, 8) << where;
}

// The windows the editor opens come up at what opened them, not in the
// middle of the screen: opened by the xdotool commands, found by the title
// (a pattern), closed by the other commands; the window's horizontal centre
// lies within the control's span and its top right under the control's lower
// edge (editor pixels: the editor's corner is the screen's (0, 0)).
void ExpectOpensUnder(YVST3TestPlugin& plugin, const std::string& open, const std::string& title,
                      const std::string& close, int32_t left, int32_t right, int32_t bottom) {
  HostedEditor editor(plugin);
  ASSERT_TRUE(editor.Open());
  const std::string id = editor.Xdotool(open + "; " + X11Test::AwaitWindowNamed(title));
  ASSERT_GT(id.size(), 1u) << "not opened";
  const ScreenRect shown = ScreenRectOf(id.substr(0, id.find('\n')));
  editor.Xdotool(close);
  ExpectUnder(shown, left, right, bottom);
}

// knobA's value keypad (a Shift click; "Enter new value ...") under the knob.
TEST_F(ProductEditor, TheValueKeypadOpensUnderItsKnob) {
  ExpectOpensUnder(*plugin, "mousemove " + At(KnobA) + " keydown shift click 1 keyup shift", "Enter new value.*",
                   "key Escape", 177, 242, 132);
}

// The preset window (a click on the preset name) under the name.
TEST_F(ProductEditor, ThePresetWindowOpensUnderThePresetName) {
  ExpectOpensUnder(*plugin, "mousemove " + At(PresetName) + " click 1", "Presets",
                   "mousemove " + At(PresetName) + " click 1", 166, 276, 31);
}

// F1 over knobA: the help box under the knob, not in the middle of the
// screen (the box is asked by the control under the pointer; the screen's
// middle is 1920 x 1080's, far from the editor at the screen's corner).
TEST_F(ProductEditor, TheHelpBoxOpensUnderItsControl) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  // The box runs its own modal loop inside the host's run-loop call: one
  // script opens it, reads its place and closes it.
  const std::string info = editor.Xdotool(
      "mousemove " + At(KnobA) + " key F1; id=$(" + X11Test::AwaitWindowNamed("Help") +
      "); [ -n \"$id\" ] && xwininfo -id $id && " + X11Test::FocusWindow("$id") + " && xdotool key Escape");
  ASSERT_NE(info.find("Absolute upper-left X:"), std::string::npos) << "no help box: " << info;
  // Wider than the knob's span at the screen's left edge, the box is kept on
  // the screen: it still spans the knob, right under it.
  const ScreenRect shown = ScreenRectIn(info);
  const std::string where = std::to_string(shown.x) + "," + std::to_string(shown.y) + " " +
                            std::to_string(shown.width) + "x" + std::to_string(shown.height);
  EXPECT_LE(shown.x, 177) << where;
  EXPECT_GE(shown.x + shown.width - 1, 242) << where;
  EXPECT_NEAR(shown.y, 133, 8) << where;
  EXPECT_TRUE(editor.AwaitWindowGone("Help"));
}

// ---- under a window manager ----
// The editor in a host's window that openbox manages, as on a desktop: the
// manager frames the host's window and places it, and puts each window of
// ours where its hints say.
class ProductEditorUnderWindowManager : public UnderOpenbox<ProductEditor> {};

// What a dialog showed: its place on the screen and the window it is
// transient for (xprop's "window id # 0x..." of WM_TRANSIENT_FOR).
struct DialogShown {
  ScreenRect rect;
  std::string transientFor;
  // The window the commands opened it from, where they print "owner=0x...".
  std::string owner;
};

// The dialog the commands open (found by its title, a pattern), read and
// then closed by the other commands; its keys go to it (the dialog given the
// focus first). The commands' points are the editor's (At), moved by its
// place on the screen.
DialogShown OpenDialog(HostedEditor& editor, const std::string& open, const std::string& title,
                       const std::string& close) {
  editor.AwaitClicksCount();
  const std::string info = X11Test::RunWhile(open + "; id=$(" + X11Test::AwaitWindowNamed(title) +
                                                 "); [ -n \"$id\" ] && xwininfo -id $id && xprop -id $id " +
                                                 "WM_TRANSIENT_FOR && " + X11Test::FocusWindow("$id") + "; " + close,
                                             [&] { editor.Turn(10); });
  DialogShown shown;
  if (info.find("Absolute upper-left X:") == std::string::npos) return shown;
  shown.rect = ScreenRectIn(info);
  const size_t at = info.find("window id # ");
  if (at != std::string::npos) shown.transientFor = info.substr(at + 12, info.find('\n', at) - at - 12);
  const size_t owner = info.find("owner=");
  if (owner != std::string::npos) shown.owner = info.substr(owner + 6, info.find('\n', owner) - owner - 6);
  return shown;
}

// Shell text waiting until no window named exactly `title` shows (at most
// WindowWaitSeconds); the test waits out the blackout of its hide before
// its next input.
std::string AwaitGone(const std::string& title) {
  return X11Test::Bounded("sh -c 'while [ -n \"$(xdotool search --onlyvisible --name \"^" + title +
                          "$\")\" ]; do sleep 0.05; done'");
}

std::string HexId(uint64_t window) {
  char text[32];
  std::snprintf(text, sizeof(text), "0x%llx", static_cast<unsigned long long>(window));
  return text;
}

// The editor's rectangle on the screen once openbox manages the host's
// window (framed and placed); an empty one when it never does.
ScreenRect ShownUnderManager(HostedEditor& editor) {
  const bool managed = editor.TurnUntil([&] {
    return X11Test::Tool("xprop -id " + std::to_string(editor.parent->Id()) + " WM_STATE").find("Normal") !=
           std::string::npos;
  });
  EXPECT_TRUE(managed) << "openbox never managed the host's window";
  return managed ? ScreenRectOf(std::to_string(editor.EditorWindow())) : ScreenRect{};
}

// Every dialog the editor opens comes up inside the editor's rectangle on
// the screen, not where the manager puts a new window (the middle of the
// screen), and is transient for the host's top-level window, the one the
// manager frames (the embedded editor's own window it never manages); the
// new-preset question stays with the preset window it is asked from.
TEST_F(ProductEditorUnderWindowManager, EveryDialogOpensOverTheEditorTransientForTheHostsWindow) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  const ScreenRect shownEditor = ShownUnderManager(editor);
  ASSERT_GT(shownEditor.width, 0);
  const auto on = [&](Point p) { return At({shownEditor.x + p.x, shownEditor.y + p.y}); };
  const std::string host = HexId(editor.parent->Id());
  const std::string menu = "xdotool mousemove " + on(Background) + " click 3; " + X11Test::AwaitFocusedPopup() +
                           " >/dev/null; xdotool key Home";
  const std::string presets = "xdotool mousemove " + on(PresetName) + " click 1";
  // After a dialog closed, `then` runs once a click counts again, and the
  // window of the title `thenGone` goes.
  const struct {
    const char* name;
    std::string open, title, close;
    bool ofPresetWindow;
    std::string then, thenGone;
  } dialogs[] = {
      {"value entry", "xdotool mousemove " + on(KnobA) + " keydown shift click 1 keyup shift", "Enter new value.*",
       "xdotool key Escape", false, "", ""},
      {"help", "xdotool mousemove " + on(KnobA) + " key F1", "Help", "xdotool key Escape", false, "", ""},
      // The preset window stays open for its new-preset question.
      {"presets", presets, "Presets", "", false, "", ""},
      {"new preset",
       "id=$(" + X11Test::AwaitWindowNamed("Presets") + "); " + X11Test::FocusWindow("$id") +
           "; printf 'owner=0x%x\\n' $id; xdotool mousemove --window $id " + At(PresetWindowNew) + " click 1",
       "Create new preset", "xdotool key Escape", true, presets, "Presets"},
      {"save screenshot", menu + " Down Down Down Down Down Down Down Return", "Save screenshot", "xdotool key Escape",
       false, "", ""},
      // Pasting with nothing on the clipboard: the error box.
      {"error box", menu + " Down Down Down Down Down Down Return", "Error", "xdotool key Escape", false, "", ""},
  };
  for (const auto& dialog : dialogs) {
    SCOPED_TRACE(dialog.name);
    const DialogShown shown = OpenDialog(editor, dialog.open, dialog.title, dialog.close);
    ASSERT_GT(shown.rect.width, 0) << "not opened";
    const std::string where = std::to_string(shown.rect.x) + "," + std::to_string(shown.rect.y) + " " +
                              std::to_string(shown.rect.width) + "x" + std::to_string(shown.rect.height) +
                              " over the editor at " + std::to_string(shownEditor.x) + "," +
                              std::to_string(shownEditor.y);
    // Its middle over the editor, its top edge within the editor's span (a
    // box wider than the editor reaches out at both sides).
    const int32_t middle = shown.rect.x + shown.rect.width / 2;
    EXPECT_GE(middle, shownEditor.x) << where;
    EXPECT_LT(middle, shownEditor.x + shownEditor.width) << where;
    EXPECT_GE(shown.rect.y, shownEditor.y) << where;
    EXPECT_LT(shown.rect.y, shownEditor.y + shownEditor.height) << where;
    EXPECT_LT(shown.rect.y + shown.rect.height / 2, shownEditor.y + shownEditor.height) << where;
    EXPECT_EQ(shown.transientFor, dialog.ofPresetWindow ? shown.owner : host);
    if (dialog.close.empty()) continue;
    // The next dialog's clicks wait out the blackout of this one's hide.
    EXPECT_TRUE(editor.AwaitWindowGone(dialog.title)) << "not closed";
    if (dialog.then.empty()) continue;
    editor.AwaitClicksCount();
    X11Test::RunWhile(dialog.then, [&] { editor.Turn(10); });
    EXPECT_TRUE(editor.AwaitWindowGone(dialog.thenGone)) << "not closed";
  }
}

// Where each window lies in the window manager's stacking, bottom first
// (_NET_CLIENT_LIST_STACKING, the ids as xprop writes them); -1 when absent.
int32_t StackingPlace(const std::string& stacking, const std::string& id) {
  const size_t list = stacking.find("# ");
  if (list == std::string::npos) return -1;
  std::istringstream ids(stacking.substr(list + 2));
  int32_t place = 0;
  for (std::string each; std::getline(ids, each, ','); ++place) {
    each.erase(0, each.find_first_not_of(' '));
    each.erase(each.find_last_not_of(" \n") + 1);
    if (each == id) return place;
  }
  return -1;
}

// A box that blocks its editor stays above it: the help box (F1, modal)
// stays above the host's windows also after the host has hidden its window
// and shown it again (openbox deletes a withdrawn window's states) and then
// brought another window of its own (its main window) forward.
TEST_F(ProductEditorUnderWindowManager, TheHelpBoxStaysAboveAfterTheHostHidAndShowedItsWindow) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  const ScreenRect shownEditor = ShownUnderManager(editor);
  ASSERT_GT(shownEditor.width, 0);
  const std::string help = editor.Xdotool("mousemove " + At({shownEditor.x + KnobA.x, shownEditor.y + KnobA.y}) +
                                          " key F1; " + X11Test::AwaitWindowNamed("Help"));
  ASSERT_GT(help.size(), 1u) << "no help box";
  const std::string box = HexId(std::stoull(help.substr(0, help.find('\n'))));
  editor.parent->Hide();
  ASSERT_TRUE(editor.TurnUntil([] { return !WindowShown("Help"); })) << "the box stayed with the host's window gone";
  editor.parent->Show();
  ASSERT_TRUE(editor.TurnUntil([] { return WindowShown("Help"); })) << "the box did not come back";
  X11ParentWindow main(1200, 900);
  const std::string mainId = HexId(main.Id());
  ASSERT_TRUE(editor.TurnUntil([&] {
    return X11Test::Tool("xprop -id " + mainId + " WM_STATE").find("Normal") != std::string::npos;
  })) << "openbox never managed the main window";
  X11Test::RunWhile("xdotool windowactivate --sync " + mainId + " 2>/dev/null; xdotool windowraise " + mainId,
                    [&] { editor.Turn(10); });
  std::string stacking;
  editor.TurnUntil([&] {
    stacking = X11Test::Tool("xprop -root _NET_CLIENT_LIST_STACKING");
    return StackingPlace(stacking, mainId) >= 0;
  });
  EXPECT_GT(StackingPlace(stacking, box), StackingPlace(stacking, mainId)) << stacking << " box " << box;
  X11Test::RunWhile(X11Test::FocusWindow(box) + " && xdotool key Escape", [&] { editor.Turn(10); });
  EXPECT_TRUE(editor.AwaitWindowGone("Help"));
}

// The background's aspect (840 x 920 at full size), kept to within the
// truncation of one length.
bool KeepsTheAspect(int32_t width, int32_t height) {
  return width > 0 && height > 0 && std::abs(int64_t(width) * 920 - int64_t(height) * 840) < 920;
}

// F1 over a control opens the help box (a window of its own, "Help"); a
// right click on the background opens the main menu at the pointer.
TEST_F(ProductEditor, F1ShowsHelpAndARightClickTheMainMenu) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  // The menu and the box run modal loops of their own, which serve the
  // editor while xdotool waits for them and closes them. The menu opens on
  // the tick after the click, the box on the key's: the script waits for
  // each to take the keyboard before it presses Escape.
  const std::string menu = editor.Xdotool("mousemove " + At(Background) + " click 3; " + X11Test::AwaitFocusedPopup() +
                                          "; xwininfo -root -children | grep YWindow; xdotool key Escape");
  // The editor's own window is inside the host's; the menu is on the root,
  // its corner at the pointer.
  EXPECT_NE(menu.find("+" + std::to_string(Background.x) + "+" + std::to_string(Background.y) + " "),
            std::string::npos)
      << menu;
  EXPECT_TRUE(editor.AwaitHidden(menu.substr(0, menu.find('\n')))) << "Escape left the menu open";
  EXPECT_TRUE(editor.frame.Resizes.empty()) << "Escape chose nothing";
  editor.Click(Background);
  const std::string help = editor.Xdotool("mousemove " + At(KnobA) + " key F1; id=$(" +
                                          X11Test::AwaitWindowNamed("Help") + "); [ -n \"$id\" ] && " +
                                          X11Test::FocusWindow("$id") + " && xdotool key Escape; echo $id");
  EXPECT_NE(help, "\n") << "no help box";
  EXPECT_TRUE(editor.AwaitWindowGone("Help"));
}

// ---- input that never stops, and a host that goes on ----

// A right click on the background opens the main menu; once it holds the
// keyboard, xdotool types the keys (its key words). The menu's window id,
// or an empty line when no menu took the keyboard.
std::string KeysInTheMainMenu(HostedEditor& editor, const std::string& keys) {
  return editor.Xdotool("mousemove " + At(Background) + " click 3; id=$(" + X11Test::AwaitFocusedPopup() +
                        "); [ -n \"$id\" ] && xdotool key " + keys + "; echo $id");
}

// Return and space typed while the main menu holds the keyboard (a preset
// name with a space typed into the wrong window) choose nothing: the menu
// opened by the mouse has no entry selected for the keys.
TEST_F(ProductEditor, ReturnAndSpaceWithTheMainMenuOpenChangeNothing) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  const std::string menu = KeysInTheMainMenu(editor, "Return space Return space");
  ASSERT_NE(menu, "\n") << "no menu took the keyboard";
  for (int i = 0; i < 20; ++i) editor.Turn(10);
  EXPECT_TRUE(editor.frame.Resizes.empty()) << "a size was chosen";
  // Still open with the keyboard: Escape closes it.
  const std::string focused = X11Test::Tool("xdotool getwindowfocus");
  EXPECT_EQ(focused + "\n", menu);
  editor.Xdotool("key Escape");
  for (int i = 0; i < 10; ++i) editor.Turn(10);
  EXPECT_TRUE(editor.frame.Resizes.empty());
  EXPECT_EQ(WindowSize(editor.EditorWindow()), std::to_string(DefaultWidth) + "x" + std::to_string(DefaultHeight));
}

// A timer of the host's own run loop, counting its calls.
struct CountingTimer final : Linux::ITimerHandler {
  tresult queryInterface(const TUID, void** object) override {
    *object = nullptr;
    return kNoInterface;
  }
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }
  void onTimer() override { ++Count; }
  int32_t Count = 0;
};

// The value entry's title (a Shift click on knobA opens it).
constexpr char ValueEntryTitle[] = "Enter new value.*";

bool ValueEntryShown() {
  return !X11Test::Tool(std::string("xdotool search --onlyvisible --name '^") + ValueEntryTitle + "$'").empty();
}

// A Shift click on knobA at the pointer move given (the screen's by default),
// then the value entry awaited: its window id and a line end, or an empty
// line when none came.
std::string OpenValueEntry(HostedEditor& editor, const std::string& move = "mousemove " + At(KnobA)) {
  return editor.Xdotool(move + " keydown shift click 1 keyup shift; " + X11Test::AwaitWindowNamed(ValueEntryTitle));
}

// A plug-in's dialog never stops its host: with the value entry open the
// host's loop turns, its own timer fires, and its window shows the editor
// redrawn at a size the host gives it meanwhile.
TEST_F(ProductEditor, WithAValueEntryOpenTheHostsTimerFiresAndItsWindowRepaints) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  CountingTimer timer;
  ASSERT_EQ(editor.loop.registerTimer(&timer, 10), kResultOk);
  const std::string id = OpenValueEntry(editor);
  ASSERT_GT(id.size(), 1u) << "no value entry";
  const int32_t before = timer.Count;
  EXPECT_TRUE(editor.TurnUntil([&] { return timer.Count >= before + 10; })) << timer.Count - before;
  EXPECT_TRUE(ValueEntryShown());
  EXPECT_TRUE(editor.HostResize(630, 690)) << WindowSize(editor.EditorWindow());
  YBitmap picture;
  ASSERT_TRUE(editor.CaptureSettled(picture));
  EXPECT_EQ(picture.GetWidth(), 630);
  EXPECT_EQ(picture.GetHeight(), 690);
  EXPECT_TRUE(ValueEntryShown());
  X11Test::RunWhile(X11Test::FocusWindow(id.substr(0, id.find('\n'))) + " && xdotool key Escape",
                    [&] { editor.Turn(10); });
  EXPECT_TRUE(editor.TurnUntil([&] { return !ValueEntryShown(); }));
  editor.loop.unregisterTimer(&timer);
}

// The host closes the view while the value entry waits for its answer: the
// entry answers cancel and goes before the editor detaches (the sanitizers
// watch the caller's code unwind), and the next view opens an entry again.
TEST_F(ProductEditor, ClosingTheViewWithTheValueEntryOpenCancelsTheEntry) {
  for (int32_t round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    HostedEditor editor(*plugin);
    ASSERT_TRUE(editor.Open());
    const std::string id = OpenValueEntry(editor);
    ASSERT_GT(id.size(), 1u) << "no value entry";
    editor.Close();
    EXPECT_TRUE(editor.TurnUntil([&] { return !ValueEntryShown(); })) << "the entry stayed";
  }
}

// A key the host hands the view (Ctrl+H over knobA: the control's help)
// reaches the editor on a turn of the plug-in's own: onKeyDown returns with
// the help box open, the host's loop and its timer go on, the key's release
// comes and goes, and Escape then closes the box.
TEST_F(ProductEditor, AKeyTheHostHandsTheViewOpensItsDialogAndTheCallReturns) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  CountingTimer timer;
  ASSERT_EQ(editor.loop.registerTimer(&timer, 10), kResultOk);
  // The editor reads the modifiers from the server, not from the host.
  editor.Xdotool("mousemove " + At(KnobA) + " keydown ctrl");
  tresult answer = kResultFalse;
  bool stuck = false;
  {
    CloseDialogIfStuck closer("Help");
    answer = editor.view->onKeyDown(u'h', 0, 0);
    closer.Returned();
    stuck = closer.Closed();
  }
  X11Test::Tool("xdotool keyup ctrl");
  EXPECT_FALSE(stuck) << "onKeyDown returned only once its help box was closed";
  EXPECT_EQ(answer, kResultOk);
  EXPECT_TRUE(editor.TurnUntil([] { return WindowShown("Help"); })) << "no help box";
  const int32_t before = timer.Count;
  EXPECT_TRUE(editor.TurnUntil([&] { return timer.Count >= before + 10; })) << timer.Count - before;
  editor.view->onKeyUp(u'h', 0, 0);
  EXPECT_TRUE(WindowShown("Help"));
  X11Test::RunWhile("id=$(" + X11Test::AwaitWindowNamed("Help") + "); " + X11Test::FocusWindow("$id") +
                        " && xdotool key Escape",
                    [&] { editor.Turn(10); });
  EXPECT_TRUE(editor.AwaitWindowGone("Help"));
  editor.loop.unregisterTimer(&timer);
}

// The host hides its window without removing the view (Ardour unmaps its
// plug-in window): the Presets window and the value entry go off the screen
// with the editor, and keys another client sends the entry meanwhile change
// nothing. Shown again, the host's window brings both back as they were:
// the entry then takes its value and closes, and the Presets window closes
// from the preset name.
void ExpectTheDialogsToFollowTheHostsWindow(YVST3TestPlugin& plugin) {
  const ParamID mix = FindParameter(plugin, "Dry/Wet");
  HostedEditor editor(plugin);
  ASSERT_TRUE(editor.Open());
  // The editor's points wherever a window manager put it.
  const std::string window = std::to_string(editor.EditorWindow());
  const auto at = [&](Point p) { return "mousemove --window " + window + " " + At(p); };
  const std::string shown = OpenValueEntry(editor, at(KnobA));
  ASSERT_GT(shown.size(), 1u) << "no value entry";
  const std::string presets = editor.Xdotool(at(PresetName) + " click 1; " + X11Test::AwaitWindowNamed("Presets"));
  ASSERT_GT(presets.size(), 1u) << "no preset window";
  const std::string entry = shown.substr(0, shown.find('\n'));
  const double before = plugin.Controller()->getParamNormalized(mix);

  editor.parent->Hide();
  EXPECT_TRUE(editor.TurnUntil([] { return !WindowShown("Presets") && !ValueEntryShown(); }))
      << "a dialog stayed on the screen";
  MouseBlackout::NoteHide();
  X11Test::RunWhile("xdotool type --window " + entry + " 37 key --window " + entry + " Return",
                    [&] { editor.Turn(10); });
  for (int i = 0; i < 20; ++i) editor.Turn(10);
  EXPECT_EQ(plugin.Controller()->getParamNormalized(mix), before) << "the hidden entry took keys";

  editor.parent->Show();
  EXPECT_TRUE(editor.TurnUntil([] { return WindowShown("Presets") && ValueEntryShown(); }))
      << "the dialogs did not come back";
  editor.AwaitClicksCount();
  X11Test::RunWhile(X11Test::FocusWindow(entry) + " && xdotool type 37 && xdotool key Return",
                    [&] { editor.Turn(10); });
  EXPECT_TRUE(editor.AwaitWindowGone(ValueEntryTitle)) << "the entry stayed";
  EXPECT_TRUE(editor.TurnUntil([&] { return plugin.Controller()->getParamNormalized(mix) != before; }))
      << "the entry set nothing";
  editor.Xdotool(at(PresetName) + " click 1");
  EXPECT_TRUE(editor.AwaitWindowGone("Presets"));
}

TEST_F(ProductEditor, TheEditorsDialogsHideWithTheHostsWindowAndComeBackWithIt) {
  ExpectTheDialogsToFollowTheHostsWindow(*plugin);
}

// The same under openbox, which withdraws the host's window when the host
// unmaps it, and manages it and the dialogs anew when they map again.
TEST_F(ProductEditorUnderWindowManager, TheEditorsDialogsHideWithTheHostsWindowAndComeBackWithIt) {
  ExpectTheDialogsToFollowTheHostsWindow(*plugin);
}

// The host closes the project with the value entry open: the view, the
// plug-in and the library go one after the other with no turn of the host's
// loop between them. The entry answers cancel and its caller unwinds on the
// way (the sanitizers watch every free), and its window goes with the
// plug-in's connection.
TEST_F(ProductEditor, ClosingTheProjectWithTheValueEntryOpenEndsTheEntryOnTheWay) {
  {
    HostedEditor editor(*plugin);
    ASSERT_TRUE(editor.Open());
    const std::string id = OpenValueEntry(editor);
    ASSERT_GT(id.size(), 1u) << "no value entry";
  }
  plugin.reset();
  host.Unload();
  // The server drops the windows once it has read the connection's end.
  const auto start = std::chrono::steady_clock::now();
  while (ValueEntryShown() && std::chrono::steady_clock::now() - start < X11Test::StateWaitLimit)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(ValueEntryShown());
}

// A click on the editor while its value entry is open brings the entry
// forward with the keyboard: the keys typed next are the entry's (Escape
// closes it). The editor's window is found wherever a window manager put it.
void ExpectKeysAfterClicksReachTheValueEntry(YVST3TestPlugin& plugin) {
  HostedEditor editor(plugin);
  ASSERT_TRUE(editor.Open());
  const std::string window = std::to_string(editor.EditorWindow());
  const auto at = [&](Point p) { return "mousemove --window " + window + " " + At(p); };
  const std::string shown = OpenValueEntry(editor, at(KnobA));
  ASSERT_GT(shown.size(), 1u) << "no value entry";
  const std::string entry = shown.substr(0, shown.find('\n'));
  const std::string focusedThere = X11Test::Bounded("sh -c 'until [ \"$(xdotool getwindowfocus)\" = " + entry +
                                                    " ]; do sleep 0.05; done; echo focused'");
  const auto awaitFocus = [&] { return X11Test::RunWhile(focusedThere, [&] { editor.Turn(10); }); };
  EXPECT_EQ(awaitFocus(), "focused\n") << "the entry never had the keyboard";
  for (const Point clicked : {Background, ButtonB}) {
    editor.Xdotool(at(clicked) + " click 1");
    EXPECT_EQ(awaitFocus(), "focused\n") << "the click kept the keyboard from the entry";
  }
  editor.Xdotool("key Escape");
  EXPECT_TRUE(editor.TurnUntil([&] { return !ValueEntryShown(); })) << "Escape did not reach the entry";
  EXPECT_TRUE(editor.frame.Resizes.empty());
}

TEST_F(ProductEditor, KeysTypedAfterAClickOnTheEditorReachItsDialog) {
  ExpectKeysAfterClicksReachTheValueEntry(*plugin);
}

// The same under openbox, which focuses the window clicked (the host's).
TEST_F(ProductEditor, UnderOpenboxKeysTypedAfterAClickOnTheEditorReachItsDialog) {
  X11Test::OpenboxSession manager;
  if (!manager.Start()) GTEST_SKIP() << manager.Reason();
  ExpectKeysAfterClicksReachTheValueEntry(*plugin);
}

// Rounds of what a user does with the editor's windows under openbox, in an
// order drawn from a fixed seed: the Presets window opened and closed by the
// preset name, its new-preset question cancelled, the value entry and Help
// opened and closed with Escape, the main menu opened and closed, the preset
// arrow, a click on the background and a Tab. After every round the editor
// takes a click (a right click on knobA reaches the host's menu) and keeps its
// size. 200 rounds unless TARNWICK_STRESS_ROUNDS says another count.
TEST_F(ProductEditorUnderWindowManager, RoundsOfDialogsMenusClicksAndKeysLeaveTheEditorWhole) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  const ScreenRect shownEditor = ShownUnderManager(editor);
  ASSERT_GT(shownEditor.width, 0);
  const std::string size = WindowSize(editor.EditorWindow());
  const auto on = [&](Point p) { return At({shownEditor.x + p.x, shownEditor.y + p.y}); };
  const std::string presets = "xdotool mousemove " + on(PresetName) + " click 1";
  // Each action's script echoes "shown" once its window showed (and had the
  // keyboard), and ends once the window is gone again.
  const auto dialog = [&](const std::string& open, const std::string& title, const std::string& close) {
    return open + "; id=$(" + X11Test::AwaitWindowNamed(title) + "); [ -n \"$id\" ] && " +
           X11Test::FocusWindow("$id") + " && echo shown; " + close + "; " + AwaitGone(title);
  };
  // After an action's script, `then` runs once a click counts again; it ends
  // once its window is gone too.
  const struct {
    const char* name;
    std::string script;
    bool opensWindow;
    std::string then;
  } actions[] = {
      {"presets", dialog(presets, "Presets", presets), true, ""},
      {"new preset",
       dialog(presets + "; p=$(" + X11Test::AwaitWindowNamed("Presets") + "); " + X11Test::FocusWindow("$p") +
                  "; xdotool mousemove --window $p " + At(PresetWindowNew) + " click 1",
              "Create new preset", "xdotool key Escape"),
       true, presets + "; " + AwaitGone("Presets")},
      {"value entry",
       dialog("xdotool mousemove " + on(KnobA) + " keydown shift click 1 keyup shift", ValueEntryTitle,
              "xdotool key Escape"),
       true, ""},
      {"help", dialog("xdotool mousemove " + on(KnobA) + " key F1", "Help", "xdotool key Escape"), true, ""},
      {"main menu",
       "xdotool mousemove " + on(Background) + " click 3; id=$(" + X11Test::AwaitFocusedPopup() +
           "); [ -n \"$id\" ] && echo shown; xdotool key Escape; " +
           X11Test::Bounded("sh -c \"while xwininfo -id $id 2>/dev/null | grep -q IsViewable; do sleep 0.05; done\""),
       true, ""},
      {"preset arrow", "xdotool mousemove " + on(PresetNext) + " click 1", false, ""},
      {"background click and Tab", "xdotool mousemove " + on(Background) + " click 1 key Tab", false, ""},
  };
  const char* asked = std::getenv("TARNWICK_STRESS_ROUNDS");
  const int32_t rounds = asked != nullptr ? std::max(1, std::atoi(asked)) : 200;
  std::mt19937 random(0x7a3c5);
  YVST3ComponentHandler& handler = *host.Handler();
  for (int32_t round = 0; round < rounds && !HasFailure(); ++round) {
    const auto& action = actions[random() % std::size(actions)];
    SCOPED_TRACE("round " + std::to_string(round) + ": " + action.name);
    const std::string said = X11Test::RunWhile(action.script, [&] { editor.Turn(10); });
    // The script ends once the action's window is gone: the check's click
    // waits out the blackout of its hide.
    if (action.opensWindow) {
      EXPECT_NE(said.find("shown"), std::string::npos) << said;
      MouseBlackout::NoteHide();
    }
    if (!action.then.empty()) {
      editor.AwaitClicksCount();
      X11Test::RunWhile(action.then, [&] { editor.Turn(10); });
      MouseBlackout::NoteHide();
    }
    const size_t menus = handler.MenuRequests.size();
    editor.Xdotool("mousemove " + on(KnobA) + " click 3");
    EXPECT_TRUE(editor.TurnUntil([&] { return handler.MenuRequests.size() > menus; })) << "the click was lost";
    EXPECT_EQ(WindowSize(editor.EditorWindow()), size);
  }
}

// A right click on knobA asks the host for its own menu of the macro
// (IComponentHandler3): the recording menu gets the plug-in's entries and
// pops up; the plug-in's own main menu does not open after it.
TEST_F(ProductEditor, AKnobsRightClickReachesTheHostsContextMenu) {
  const ParamID mix = FindParameter(*plugin, "Dry/Wet");
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  YVST3ComponentHandler& handler = *host.Handler();
  editor.Xdotool("mousemove " + At(KnobA) + " click 3");
  ASSERT_TRUE(editor.TurnUntil([&] { return !handler.Menus.empty() && !handler.Menus[0]->Popups.empty(); }))
      << "the host's menu never popped up";
  // A menu of the plug-in's own would open on a tick after the host's: the
  // loop turns past a few ticks first. One that opened anyway is closed.
  for (int i = 0; i < 10; ++i) editor.Turn(10);
  const std::string windows = X11Test::RunWhile(
      "n=$(xwininfo -root -children | grep -c YWindow); [ \"$n\" = 0 ] || xdotool key Escape; echo $n",
      [&] { editor.Turn(10); });
  EXPECT_EQ(windows, "0\n") << "no menu of the plug-in's own";
  ASSERT_EQ(handler.MenuRequests.size(), 1u);
  EXPECT_EQ(handler.MenuRequests[0].first, editor.view);
  EXPECT_EQ(handler.MenuRequests[0].second, int64_t(mix));
  ASSERT_EQ(handler.Menus.size(), 1u);
  EXPECT_FALSE(handler.Menus[0]->Names().empty());
  EXPECT_EQ(handler.Menus[0]->Popups.size(), 1u);
}

// The host's size requests: each answer keeps the background's aspect and
// fits the size offered (Ardour offers its toolbar's width), never below the
// minimal size (half the default); the editor takes the size the host then
// gives it.
TEST_F(ProductEditor, CheckSizeConstraintAnswersTheEditorsProportionsWithinTheOffer) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  const struct {
    int32_t width, height, allowedWidth, allowedHeight;
  } requests[] = {
      {438, 460, 420, 460},   // Ardour's default: its toolbar's width
      {420, 460, 420, 460},   // the editor's own size
      {638, 680, 620, 680},   // Ardour after the corner drag
      {600, 600, 547, 600},   // wider: the height decides
      {1000, 500, 456, 500},  // far wider
      {300, 900, 299, 328},   // taller: the width decides
      {100, 100, 210, 230},   // below the minimal size
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(std::to_string(request.width) + "x" + std::to_string(request.height));
    ViewRect rect{0, 0, request.width, request.height};
    ASSERT_EQ(editor.view->checkSizeConstraint(&rect), kResultOk);
    EXPECT_EQ(rect.getWidth(), request.allowedWidth);
    EXPECT_EQ(rect.getHeight(), request.allowedHeight);
    EXPECT_TRUE(KeepsTheAspect(rect.getWidth(), rect.getHeight())) << rect.getWidth() << "x" << rect.getHeight();
    editor.parent->Resize(rect.getWidth(), rect.getHeight());
    EXPECT_EQ(editor.view->onSize(&rect), kResultFalse);
    const std::string size = std::to_string(rect.getWidth()) + "x" + std::to_string(rect.getHeight());
    EXPECT_TRUE(editor.TurnUntil([&] { return WindowSize(editor.EditorWindow()) == size; }))
        << WindowSize(editor.EditorWindow()) << " for " << size;
  }
  EXPECT_TRUE(editor.frame.Resizes.empty()) << "the host's own sizes are not asked back";
}

// Where the art lies in a window of this size: scaled by the smaller of the
// two ratios to the default size (420 x 460), centred.
YRect ArtRectIn(int32_t width, int32_t height) {
  const double scale = std::min(double(width) / DefaultWidth, double(height) / DefaultHeight);
  const int32_t w = std::min(width, int32_t(std::lround(DefaultWidth * scale)));
  const int32_t h = std::min(height, int32_t(std::lround(DefaultHeight * scale)));
  const int32_t left = (width - w) / 2, top = (height - h) / 2;
  return YRect{left, top, left + w - 1, top + h - 1};
}

// The mean channel difference between rows [first, last] of the art in the
// picture and the golden scaled to the art's size (linear, at pixel centres).
double MeanDifferenceFromScaledGolden(const YBitmap& picture, const YRect& art, const YBitmap& golden, int32_t first,
                                      int32_t last) {
  const int32_t width = int32_t(art.GetWidth());
  const double sx = double(golden.GetWidth()) / width, sy = double(golden.GetHeight()) / double(art.GetHeight());
  int64_t sum = 0, count = 0;
  for (int32_t y = first; y <= last; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const YColor shown = picture.GetPixel(art.Left + x, art.Top + y);
      const YColor wanted = golden.GetPixelLinear(float(std::max(0.0, (x + 0.5) * sx - 0.5)),
                                                  float(std::max(0.0, (y + 0.5) * sy - 0.5)));
      sum += std::abs(shown.Red - wanted.Red) + std::abs(shown.Green - wanted.Green) +
             std::abs(shown.Blue - wanted.Blue);
      count += 3;
    }
  return count > 0 ? double(sum) / count : 0.0;
}

// Whatever size a host gives the view, the whole art shows: scaled by the
// smaller ratio, centred, the margins black, the knobs where the art has
// them. Where a golden has the art's size, the art is that golden exactly
// (at an even offset down: the faders' handles, placed in fractions of a
// pixel, round to other rows at an odd one); elsewhere it is the nearest golden rescaled, in its last rows too (a cut
// art misses them). Ardour's sizes are among them: its toolbar's width at
// the default size and after a corner drag.
TEST_F(ProductEditor, TheWholeArtFitsAnySizeTheHostGives) {
  const ParamID mix = FindParameter(*plugin, "Dry/Wet");
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  const struct {
    int32_t width, height;
    const char* golden;
    bool exact;
  } sizes[] = {
      {438, 460, "product_editor_software", true},   // wider: Ardour's default
      {420, 520, "product_editor_software", true},   // taller
      {420, 460, "product_editor_software", true},   // the default
      {680, 690, "product_editor_150", true},        // wider at 150 %
      {630, 758, "product_editor_150", true},        // taller at 150 %
      {638, 680, "product_editor_150", false},       // Ardour after the corner drag
      {300, 460, "product_editor_software", false},  // far taller
  };
  for (const auto& c : sizes) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ASSERT_TRUE(editor.HostResize(c.width, c.height));
    YBitmap picture;
    ASSERT_TRUE(editor.CaptureSettled(picture));
    ASSERT_EQ(picture.GetWidth(), c.width);
    ASSERT_EQ(picture.GetHeight(), c.height);
    const YRect art = ArtRectIn(c.width, c.height);
    EXPECT_EQ(MarginPixelsNotBlack(picture, art), 0);
    YBitmap golden;
    ASSERT_TRUE(
        SnapshotDetail::Load(golden, SnapshotDetail::GoldenFolder(GoldenTest) / (std::string(c.golden) + ".png")));
    if (c.exact) {
      ASSERT_EQ(art.GetWidth(), golden.GetWidth());
      ASSERT_EQ(art.GetHeight(), golden.GetHeight());
      YBitmap shown;
      shown.Create(golden.GetWidth(), golden.GetHeight());
      for (int32_t y = 0; y < golden.GetHeight(); ++y)
        for (int32_t x = 0; x < golden.GetWidth(); ++x)
          shown.SetPixel(x, y, picture.GetPixel(art.Left + x, art.Top + y));
      EXPECT_TRUE(SameBitmap(shown, golden)) << "the art differs from " << c.golden;
    } else {
      const int32_t rows = int32_t(art.GetHeight());
      EXPECT_LT(MeanDifferenceFromScaledGolden(picture, art, golden, 0, rows - 1), 8.0);
      EXPECT_LT(MeanDifferenceFromScaledGolden(picture, art, golden, rows - rows / 20, rows - 1), 8.0)
          << "the art's last rows";
    }
    // knobA under its place in the scaled art.
    const double scale = double(art.GetWidth()) / DefaultWidth;
    ParamID found = 0;
    auto finder = YVST3Ptr<IParameterFinder>::Query(editor.view);
    ASSERT_TRUE(finder);
    EXPECT_EQ(finder->findParameter(art.Left + int32_t(KnobA.x * scale), art.Top + int32_t(KnobA.y * scale), found),
              kResultOk);
    EXPECT_EQ(found, mix);
  }
}

// The editor's corner dragged outward: the editor asks the host for a size
// of the background's aspect.
TEST_F(ProductEditor, ResizingByTheEditorsCornerKeepsTheAspect) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  editor.Xdotool("mousemove 419 459 mousedown 1");
  editor.Xdotool("mousemove 449 489");
  editor.Xdotool("mousemove 479 519");
  editor.Xdotool("mouseup 1");
  ASSERT_TRUE(editor.TurnUntil([&] { return !editor.frame.Resizes.empty(); }));
  for (const YVST3TestFrame::Resize& resize : editor.frame.Resizes) {
    EXPECT_TRUE(KeepsTheAspect(resize.rect.getWidth(), resize.rect.getHeight()))
        << resize.rect.getWidth() << "x" << resize.rect.getHeight();
  }
  EXPECT_GT(editor.frame.Resizes.back().rect.getWidth(), DefaultWidth);
}

// The corner dragged to a size of its own choosing (the pointer off the
// aspect), then the host setting that size: the two pictures are one, the
// art scaled to the window, nothing cut off and no margin.
void ExpectTheCornersSizeAsTheHostsSize(HostedEditor& editor) {
  ASSERT_TRUE(editor.DragCorner({DefaultWidth - 1, DefaultHeight - 1}, {700, 600}));
  const ViewRect dragged = editor.frame.Resizes.back().rect;
  EXPECT_TRUE(KeepsTheAspect(dragged.getWidth(), dragged.getHeight()))
      << dragged.getWidth() << "x" << dragged.getHeight();
  YBitmap byCorner;
  ASSERT_TRUE(editor.CaptureSettled(byCorner));
  ASSERT_EQ(byCorner.GetWidth(), dragged.getWidth());
  ASSERT_TRUE(editor.HostResize(DefaultWidth, DefaultHeight));
  ASSERT_TRUE(editor.HostResize(dragged.getWidth(), dragged.getHeight()));
  YBitmap byHost;
  ASSERT_TRUE(editor.CaptureSettled(byHost));
  EXPECT_TRUE(SameBitmap(byCorner, byHost))
      << "the corner's picture differs from the host's at " << dragged.getWidth() << "x" << dragged.getHeight();
}

// The corner dragged out to 150 % and back shows the art as the menu's
// 150 % and the default size show it; a size off the aspect as the host
// shows it.
TEST_F(ProductEditor, TheEditorsCornerRescalesTheArt) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  ASSERT_TRUE(editor.DragCorner({DefaultWidth - 1, DefaultHeight - 1}, {629, 689}));
  EXPECT_EQ(editor.frame.Resizes.back().rect.getWidth(), 630);
  EXPECT_EQ(editor.frame.Resizes.back().rect.getHeight(), 690);
  YBitmap picture;
  ASSERT_TRUE(editor.CaptureSettled(picture));
  EXPECT_SNAPSHOT(picture, "product_editor_150");
  ASSERT_TRUE(editor.DragCorner({629, 689}, {DefaultWidth - 1, DefaultHeight - 1}));
  ASSERT_TRUE(editor.CaptureSettled(picture));
  EXPECT_PRODUCT_EDITOR_GOLDEN(picture);
  ExpectTheCornersSizeAsTheHostsSize(editor);
}

// The same through OpenGL: back at the default size within the bounds of
// its golden, and a size off the aspect as the host shows it.
TEST_F(ProductEditorOpenGL, TheEditorsCornerRescalesTheArt) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  ASSERT_TRUE(editor.DragCorner({DefaultWidth - 1, DefaultHeight - 1}, {629, 689}));
  ASSERT_TRUE(editor.DragCorner({629, 689}, {DefaultWidth - 1, DefaultHeight - 1}));
  YBitmap picture;
  ASSERT_TRUE(editor.CaptureSettled(picture));
  EXPECT_PRODUCT_EDITOR_OPENGL_GOLDEN(picture);
  ExpectTheCornersSizeAsTheHostsSize(editor);
}

// 150 % from the main menu (its fourth entry) asks the host for 630 x 690,
// and the editor shows its art at that size.
// The first Down selects the menu's first entry, "50%"; the fourth "150%".
TEST_F(ProductEditor, OneHundredFiftyPercentFromTheMainMenuReachesTheHost) {
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  const std::string menu = KeysInTheMainMenu(editor, "Down Down Down Down Return");
  EXPECT_NE(menu, "\n") << "no menu took the keyboard";
  ASSERT_TRUE(editor.TurnUntil([&] { return !editor.frame.Resizes.empty(); }));
  EXPECT_EQ(editor.frame.Resizes.back().rect.getWidth(), 630);
  EXPECT_EQ(editor.frame.Resizes.back().rect.getHeight(), 690);
  EXPECT_TRUE(editor.TurnUntil([&] { return WindowSize(editor.EditorWindow()) == "630x690"; }))
      << WindowSize(editor.EditorWindow());
  // The pointer leaves the editor, so that no control shows a hover.
  editor.Xdotool("mousemove 1000 1000");
  YBitmap picture;
  ASSERT_TRUE(editor.CaptureSettled(picture));
  EXPECT_SNAPSHOT(picture, "product_editor_150");
}

// 50 % and 75 % from the main menu in a host that keeps its window wider
// than the art and never smaller than it is (Ardour: its toolbar's width,
// 438 x 460 at the default size): the host answers each request with its
// own size, and the art takes the chosen size all the same, centred in the
// host's window with black around it, where its knobs answer; the size
// asked for is the one chosen.
TEST_F(ProductEditor, AChosenSizeShowsInAHostWindowWiderThanTheArt) {
  static constexpr int32_t HostWidth = 438, HostHeight = DefaultHeight;
  const ParamID mix = FindParameter(*plugin, "Dry/Wet");
  HostedEditor editor(*plugin);
  ASSERT_TRUE(editor.Open());
  ASSERT_TRUE(editor.HostResize(HostWidth, HostHeight));
  editor.frame.HostSize = [](const ViewRect& asked) {
    return ViewRect{0, 0, std::max(asked.getWidth(), HostWidth), std::max(asked.getHeight(), HostHeight)};
  };
  const struct {
    const char* keys;
    int32_t width, height;
    const char* golden;
  } choices[] = {
      {"Down Down Return", 315, 345, "product_editor_75_wide"},  // the second entry, 75 %
      {"Down Return", 210, 230, "product_editor_50_wide"},       // the first, 50 %
  };
  for (const auto& c : choices) {
    SCOPED_TRACE(c.golden);
    const size_t asked = editor.frame.Resizes.size();
    EXPECT_NE(KeysInTheMainMenu(editor, c.keys), "\n") << "no menu took the keyboard";
    ASSERT_TRUE(editor.TurnUntil([&] { return editor.frame.Resizes.size() > asked; }));
    EXPECT_EQ(editor.frame.Resizes.back().rect.getWidth(), c.width);
    EXPECT_EQ(editor.frame.Resizes.back().rect.getHeight(), c.height);
    EXPECT_TRUE(editor.TurnUntil([&] { return WindowSize(editor.EditorWindow()) == "438x460"; }))
        << WindowSize(editor.EditorWindow());
    editor.Xdotool("mousemove 1000 1000");
    YBitmap picture;
    ASSERT_TRUE(editor.CaptureSettled(picture));
    ASSERT_EQ(picture.GetWidth(), HostWidth);
    const int32_t left = (HostWidth - c.width) / 2, top = (HostHeight - c.height) / 2;
    const YRect art{left, top, left + c.width - 1, top + c.height - 1};
    EXPECT_EQ(MarginPixelsNotBlack(picture, art), 0) << "the art is not the chosen size, centred";
    EXPECT_SNAPSHOT(picture, c.golden);
    const double scale = double(c.width) / DefaultWidth;
    ParamID found = 0;
    auto finder = YVST3Ptr<IParameterFinder>::Query(editor.view);
    ASSERT_TRUE(finder);
    EXPECT_EQ(finder->findParameter(left + int32_t(KnobA.x * scale), top + int32_t(KnobA.y * scale), found),
              kResultOk);
    EXPECT_EQ(found, mix);
  }
  // Closed and opened again: the view asks for the host's window it had,
  // and the art keeps the chosen size in it.
  editor.Close();
  HostedEditor again(*plugin);
  ASSERT_TRUE(again.Open());
  EXPECT_EQ(again.size.getWidth(), HostWidth);
  EXPECT_EQ(again.size.getHeight(), HostHeight);
  again.Xdotool("mousemove 1000 1000");
  YBitmap picture;
  ASSERT_TRUE(again.CaptureSettled(picture));
  const int32_t left = (HostWidth - 210) / 2, top = (HostHeight - 230) / 2;
  EXPECT_EQ(MarginPixelsNotBlack(picture, YRect{left, top, left + 209, top + 229}), 0);
}

// A chosen size comes back with the state in a host that restores a wider
// view of its own (Ardour's view size, as wide as its toolbar): the view
// asks for the chosen size, and the art keeps it, centred, in the host's
// window, whatever size the view had when the state was saved.
TEST_F(ProductEditor, AChosenSizeComesBackWithTheStateInTheHostsWiderWindow) {
  static constexpr int32_t HostWidth = 438, HostHeight = DefaultHeight;
  std::vector<uint8_t> component, controller;
  {
    HostedEditor editor(*plugin);
    ASSERT_TRUE(editor.Open());
    ASSERT_TRUE(editor.HostResize(HostWidth, HostHeight));
    editor.frame.HostSize = [](const ViewRect& asked) {
      return ViewRect{0, 0, std::max(asked.getWidth(), HostWidth), std::max(asked.getHeight(), HostHeight)};
    };
    const size_t asked = editor.frame.Resizes.size();
    EXPECT_NE(KeysInTheMainMenu(editor, "Down Down Return"), "\n") << "no menu took the keyboard";  // 75 %
    ASSERT_TRUE(editor.TurnUntil([&] { return editor.frame.Resizes.size() > asked; }));
    ASSERT_TRUE(editor.TurnUntil([&] { return WindowSize(editor.EditorWindow()) == "438x460"; }));
  }
  ASSERT_EQ(plugin->GetState(component), kResultOk);
  ASSERT_EQ(plugin->GetControllerState(controller), kResultOk);
  YVST3TestHost otherHost;
  std::unique_ptr<YVST3TestPlugin> other;
  ProductBundle::StartProduct(otherHost, other);
  ASSERT_TRUE(other);
  ASSERT_EQ(other->SetState(component), kResultOk);
  ASSERT_EQ(other->SetControllerState(controller), kResultOk);
  HostedEditor again(*other);
  ASSERT_TRUE(again.Open());
  EXPECT_EQ(again.size.getWidth(), 315);
  EXPECT_EQ(again.size.getHeight(), 345);
  ASSERT_TRUE(again.HostResize(HostWidth, HostHeight));
  again.Xdotool("mousemove 1000 1000");
  YBitmap picture;
  ASSERT_TRUE(again.CaptureSettled(picture));
  const int32_t left = (HostWidth - 315) / 2, top = (HostHeight - 345) / 2;
  EXPECT_EQ(MarginPixelsNotBlack(picture, YRect{left, top, left + 314, top + 344}), 0)
      << "the art is not the chosen size, centred";
  EXPECT_SNAPSHOT(picture, "product_editor_75_wide");
}

// Closing the view only detaches the editor: twenty rounds of closing and
// opening again show the same editor, knob and side B as they were left
// (the leak checker looks at the whole program at its end).
TEST_F(ProductEditor, ClosingAndReopeningTwentyTimesKeepsTheControlsState) {
  const ParamID mix = FindParameter(*plugin, "Dry/Wet");
  YBitmap left;
  double value = 0.0;
  {
    HostedEditor editor(*plugin);
    ASSERT_TRUE(editor.Open());
    editor.Xdotool("mousemove " + At(KnobA) + " mousedown 1");
    editor.Xdotool("mousemove " + At({KnobA.x, KnobA.y - 20}));
    editor.Xdotool("mouseup 1");
    editor.Click(ButtonB);
    editor.Xdotool("mousemove 1000 1000");
    ASSERT_TRUE(editor.CaptureSettled(left));
    value = plugin->Controller()->getParamNormalized(mix);
  }
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    HostedEditor editor(*plugin);
    ASSERT_TRUE(editor.Open());
    EXPECT_EQ(editor.size.getWidth(), DefaultWidth);
    if (round != 19) continue;
    YBitmap shown;
    ASSERT_TRUE(editor.CaptureSettled(shown));
    EXPECT_TRUE(SameBitmap(shown, left)) << "the editor as it was left";
  }
  EXPECT_EQ(plugin->Controller()->getParamNormalized(mix), value);
}

}  // namespace vst3producteditor_test
