// The product's editor as a VST 2.4 host opens it: the sanitized library of
// the build tree (as vst2_tests loads it) in our test host, effEditGetRect,
// effEditOpen into a real parent window under Xvfb and effEditIdle as the
// host's idle, with the library's GUI settings file ("GPU.xml") in a
// temporary data folder of the run: the default size (also when the host
// opens before it asks for the rectangle), the picture against the goldens
// of both drawing paths, "150%" from the main menu and the editor's corner
// reaching the host, knobA dragged with xdotool reaching the host as
// automation, twenty closes and reopens, two instances with both editors
// open, and the GUI tick's work after the editor is closed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "YVST2TestHost.h"
#include "X11ParentWindow.h"
#include "graphics/YBitmap.h"
#include "hosts/HostWindows.h"
#include "hosts/ProductChunk.h"
#include "hosts/ProductEditorSupport.h"
#include "x11/X11TestSupport.h"

#ifndef TARNWICK_VST2_LIBRARY
#define TARNWICK_VST2_LIBRARY ""
#endif

namespace vst2producteditor_test {

using namespace ProductEditor;

testing::Environment* const Folder = testing::AddGlobalTestEnvironment(new DataFolder);

// One instance of the library with its editor in a parent window of the
// host's; the host's idle is effEditIdle (the editor's own loop turns in it).
struct HostedEditor {
  HostedEditor() {
    loaded = host.Load(TARNWICK_VST2_LIBRARY);
    if (!loaded) return;
    host.Open(48000.0f, 256);
    host.Resume();
  }
  ~HostedEditor() {
    if (open) Close();
  }
  bool Open() {
    YVST2Rect rect{};
    if (!host.GetEditorRect(rect)) return false;
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
    parent = std::make_unique<X11ParentWindow>(width, height);
    if (parent->Id() == 0 || host.OpenEditor(uintptr_t(parent->Id())) == 0) return false;
    open = true;
    return IdleUntil([&] {
      return HostWindows::ViewableChildren(uintptr_t(parent->Id())).size() == 1 &&
             HostWindows::HostDisplay().DistinctColours(uintptr_t(parent->Id())) > 2;
    });
  }
  // The editor in a parent window mapped at the screen's corner and then
  // moved to this place, both of which a window manager may grant later:
  // returns once the editor is open, whether or not its window is on the
  // screen yet.
  bool OpenPlaced(int32_t left, int32_t top) {
    YVST2Rect rect{};
    if (!host.GetEditorRect(rect)) return false;
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
    parent = std::make_unique<X11ParentWindow>(width, height);
    parent->Move(left, top);
    if (parent->Id() == 0 || host.OpenEditor(uintptr_t(parent->Id())) == 0) return false;
    open = true;
    return true;
  }
  // effEditClose hides the editor's window: the blackout starts.
  void Close() {
    host.CloseEditor();
    MouseBlackout::NoteHide();
    open = false;
  }
  void Idle() {
    host.IdleEditor();
    parent->Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The host's idle until the condition holds (at most StateWaitLimit).
  bool IdleUntil(const std::function<bool()>& condition) {
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
      if (std::chrono::steady_clock::now() - start > X11Test::StateWaitLimit) return false;
      Idle();
    }
    return true;
  }
  // The parent's picture once painting has settled: two captures a few
  // idles apart alike and more than two colours.
  bool CaptureSettled(YBitmap& picture) {
    YBitmap previous;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < X11Test::StateWaitLimit) {
      for (int i = 0; i < 4; ++i) Idle();
      if (!parent->Capture(picture)) continue;
      if (SameBitmap(picture, previous) && HostWindows::HostDisplay().DistinctColours(uintptr_t(parent->Id())) > 2)
        return true;
      previous = picture;
    }
    return false;
  }
  // xdotool with these arguments while the host idles, once a click counts.
  std::string Xdotool(const std::string& arguments) {
    IdleUntil([] { return MouseBlackout::Over(); });
    return X11Test::RunWhile("xdotool " + arguments, [&] { Idle(); });
  }
  // knobA pressed at its middle and moved up four times (the knob puts the
  // pointer back after each move), at the parent's place on the screen.
  void DragKnobAUp(int32_t left, int32_t top) {
    const Point at{left + KnobA.x, top + KnobA.y};
    Xdotool("mousemove " + At(at) + " mousedown 1");
    for (int step = 0; step < 4; ++step) Xdotool("mousemove " + At({at.x, at.y - 20}));
    Xdotool("mouseup 1");
    for (int i = 0; i < 10; ++i) Idle();
  }
  uintptr_t EditorWindow() const {
    const std::vector<uintptr_t> children = HostWindows::ViewableChildren(uintptr_t(parent->Id()));
    return children.size() == 1 ? children[0] : 0;
  }
  int32_t Parameter(const std::string& name) {
    for (int32_t i = 0; i < host.GetEffect()->numParams; ++i)
      if (host.GetParameterName(i) == name) return i;
    ADD_FAILURE() << "no parameter " << name;
    return -1;
  }

  YVST2TestHost host;
  bool loaded = false;
  bool open = false;
  int32_t width = 0, height = 0;
  std::unique_ptr<X11ParentWindow> parent;
};

class ProductEditorVST2 : public testing::Test {
 protected:
  void SetUp() override {
    X11_TEST_NEEDS_DISPLAY();
    KeepMesaLoaded();
    WriteGpuSettings(GpuEnable());
  }

  // The drawing path of the test's editors: software unless a test says.
  virtual int32_t GpuEnable() const { return 0; }
};

class ProductEditorVST2OpenGL : public ProductEditorVST2 {
 protected:
  int32_t GpuEnable() const override { return 1; }
};

#define NEEDS_LIBRARY(editor) ASSERT_TRUE((editor).loaded) << (editor).host.GetError()

TEST_F(ProductEditorVST2, OpensAtItsDefaultSizeAndShowsTheGolden) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  ASSERT_TRUE(editor.host.GetEffect()->flags & effFlagsHasEditor);
  ASSERT_TRUE(editor.Open());
  EXPECT_EQ(editor.width, DefaultWidth);
  EXPECT_EQ(editor.height, DefaultHeight);
  EXPECT_EQ(WindowSize(editor.EditorWindow()), DefaultSize());
  YBitmap picture;
  ASSERT_TRUE(editor.CaptureSettled(picture));
  EXPECT_PRODUCT_EDITOR_GOLDEN(picture);
}

// Mesa's llvmpipe: the VST 3 host's picture of the OpenGL path, within its
// bounds.
TEST_F(ProductEditorVST2OpenGL, ShowsTheOpenGLGoldenWithinItsBounds) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  YBitmap picture;
  ASSERT_TRUE(editor.Open() && editor.CaptureSettled(picture));
  EXPECT_PRODUCT_EDITOR_OPENGL_GOLDEN(picture);
}

// effEditClose only detaches the editor: twenty rounds of effEditClose and
// effEditOpen show the same editor, knob and side B as they were left (the
// leak checker looks at the whole program at its end).
TEST_F(ProductEditorVST2, ClosingAndReopeningTwentyTimesKeepsTheControlsState) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  ASSERT_TRUE(editor.Open());
  const int32_t mix = editor.Parameter("Dry/Wet");
  editor.Xdotool("mousemove " + At(KnobA) + " mousedown 1");
  editor.Xdotool("mousemove " + At({KnobA.x, KnobA.y - 20}));
  editor.Xdotool("mouseup 1");
  editor.Xdotool("mousemove " + At(ButtonB) + " click 1");
  for (int i = 0; i < 10; ++i) editor.Idle();
  editor.Xdotool("mousemove 1000 1000");
  YBitmap left;
  ASSERT_TRUE(editor.CaptureSettled(left));
  const float value = editor.host.GetParameter(mix);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    editor.Close();
    ASSERT_TRUE(editor.Open());
    EXPECT_EQ(editor.width, DefaultWidth);
  }
  YBitmap shown;
  ASSERT_TRUE(editor.CaptureSettled(shown));
  EXPECT_TRUE(SameBitmap(shown, left)) << "the editor as it was left";
  EXPECT_EQ(editor.host.GetParameter(mix), value);
}

// A host may open the editor before it asks for the rectangle (Ardour does):
// the library's GUI starts with that first call, and the editor opens at its
// default size all the same.
TEST_F(ProductEditorVST2, OpensWhenTheHostOpensBeforeAskingTheRectangle) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  editor.parent = std::make_unique<X11ParentWindow>(DefaultWidth, DefaultHeight);
  ASSERT_EQ(editor.host.OpenEditor(uintptr_t(editor.parent->Id())), 1);
  editor.open = true;
  YVST2Rect rect{};
  ASSERT_TRUE(editor.host.GetEditorRect(rect));
  EXPECT_EQ(rect.right - rect.left, DefaultWidth);
  EXPECT_EQ(rect.bottom - rect.top, DefaultHeight);
  ASSERT_TRUE(editor.IdleUntil([&] { return editor.EditorWindow() != 0; }));
  EXPECT_EQ(WindowSize(editor.EditorWindow()), DefaultSize());
}

// The drag is the host's automation of "Dry/Wet": begin, values rising, end.
TEST_F(ProductEditorVST2, DraggingKnobAReachesTheHostAsAutomation) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  ASSERT_TRUE(editor.Open());
  const int32_t mix = editor.Parameter("Dry/Wet");
  const float start = editor.host.GetParameter(mix);
  editor.DragKnobAUp(0, 0);
  YVST2TestHost& host = editor.host;
  ASSERT_TRUE(editor.IdleUntil([&] { return !host.endEdits.empty(); })) << "no audioMasterEndEdit";
  EXPECT_EQ(host.beginEdits, std::vector<int32_t>{mix});
  EXPECT_EQ(host.endEdits, std::vector<int32_t>{mix});
  ASSERT_FALSE(host.automation.empty());
  float last = start;
  for (const auto& record : host.automation) {
    EXPECT_EQ(record.index, mix);
    EXPECT_GE(record.value, last);
    last = record.value;
  }
  EXPECT_GT(last, start);
  EXPECT_FLOAT_EQ(host.GetParameter(mix), last);

  // The undo click is a change of the plug-in's own: one whole gesture.
  host.editSequence.clear();
  editor.Xdotool("mousemove " + At(Undo) + " click 1");
  ASSERT_TRUE(editor.IdleUntil([&] { return std::fabs(host.GetParameter(mix) - start) < 1e-6f; }))
      << host.GetParameter(mix);
  const std::string id = std::to_string(mix);
  EXPECT_EQ(host.editSequence, (std::vector<std::string>{"begin " + id, "automate " + id, "end " + id}));
}

// "150%" from the main menu (a right click on the background; the sizes
// are its first entries): the editor asks the host for 630 x 690
// (audioMasterSizeWindow), and effEditGetRect and its window follow.
TEST_F(ProductEditorVST2, TheMainMenusSizeReachesTheHost) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  ASSERT_TRUE(editor.Open());
  for (int i = 0; i < 10; ++i) editor.Idle();
  YVST2TestHost& host = editor.host;
  host.sizeRequests.clear();
  // The menu opens on the tick after the click: the keys wait for it.
  const std::string menu = editor.Xdotool("mousemove " + At(Background) + " click 3; id=$(" +
                                          X11Test::AwaitFocusedPopup() +
                                          "); [ -n \"$id\" ] && xdotool key Home Down Down Down Return; echo $id");
  EXPECT_NE(menu, "\n") << "no menu took the keyboard";
  ASSERT_TRUE(editor.IdleUntil([&] { return !host.sizeRequests.empty(); })) << "no audioMasterSizeWindow";
  EXPECT_EQ(host.sizeRequests.back().width, DefaultWidth * 3 / 2);
  EXPECT_EQ(host.sizeRequests.back().height, DefaultHeight * 3 / 2);
  YVST2Rect rect{};
  ASSERT_TRUE(host.GetEditorRect(rect));
  EXPECT_EQ(rect.right - rect.left, DefaultWidth * 3 / 2);
  EXPECT_EQ(rect.bottom - rect.top, DefaultHeight * 3 / 2);
  const std::string large = std::to_string(DefaultWidth * 3 / 2) + "x" + std::to_string(DefaultHeight * 3 / 2);
  EXPECT_TRUE(editor.IdleUntil([&] { return WindowSize(editor.EditorWindow()) == large; }))
      << WindowSize(editor.EditorWindow());
}

// The editor's bottom-right corner pressed, dragged 120 pixels down and
// right in two moves, and let go.
void DragCornerOutward(HostedEditor& editor) {
  const Point corner{DefaultWidth - 1, DefaultHeight - 1};
  editor.Xdotool("mousemove " + At(corner) + " mousedown 1");
  editor.Xdotool("mousemove " + At({corner.x + 60, corner.y + 60}));
  editor.Xdotool("mousemove " + At({corner.x + 120, corner.y + 120}));
  editor.Xdotool("mouseup 1");
}

// The editor's bottom-right corner dragged outward: the editor asks the host
// for sizes of the background's aspect, and effEditGetRect answers the last.
TEST_F(ProductEditorVST2, ResizingAtTheEditorsCornerAsksTheHostInTheAspect) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  ASSERT_TRUE(editor.Open());
  for (int i = 0; i < 10; ++i) editor.Idle();
  YVST2TestHost& host = editor.host;
  host.sizeRequests.clear();
  DragCornerOutward(editor);
  ASSERT_TRUE(editor.IdleUntil([&] { return !host.sizeRequests.empty(); })) << "no audioMasterSizeWindow";
  for (const auto& request : host.sizeRequests)
    EXPECT_NEAR(double(request.height), double(request.width) * DefaultHeight / DefaultWidth, 1.5)
        << request.width << "x" << request.height;
  const auto last = host.sizeRequests.back();
  EXPECT_GT(last.width, DefaultWidth);
  YVST2Rect rect{};
  ASSERT_TRUE(host.GetEditorRect(rect));
  EXPECT_EQ(rect.right - rect.left, last.width);
  EXPECT_EQ(rect.bottom - rect.top, last.height);
}

// A host that resizes the editor's window itself, later and in the order
// asked (one queued audioMasterSizeWindow a round, as hosts that resize
// their plug-in windows after the call do): the editor follows each size it
// is given and asks for none of them again, so after the corner drag's
// requests the host's queue runs dry, at the last size the drag asked. An
// editor that passed a given size back as a request of its own would answer
// each late resize with one more request, and the two sizes would chase each
// other for ever. A size the host then gives of its own is not asked back
// either.
TEST_F(ProductEditorVST2, AHostThatResizesTheEditorLaterGetsNoRequestsBack) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  ASSERT_TRUE(editor.Open());
  for (int i = 0; i < 10; ++i) editor.Idle();
  YVST2TestHost& host = editor.host;
  host.sizeRequests.clear();
  DragCornerOutward(editor);
  editor.Xdotool("mousemove 1000 1000");
  ASSERT_TRUE(editor.IdleUntil([&] { return host.sizeRequests.size() >= 2; })) << "fewer than two requests";
  for (int i = 0; i < 10; ++i) editor.Idle();
  const size_t dragged = host.sizeRequests.size();
  const auto last = host.sizeRequests.back();
  const std::string window = std::to_string(editor.EditorWindow());
  // The host resizes its window and the editor's, then idles until the
  // editor's window has the size and a few times more.
  const auto give = [&](int32_t width, int32_t height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    editor.parent->Resize(width, height);
    X11Test::Tool("xdotool windowsize " + window + " " + std::to_string(width) + " " + std::to_string(height));
    EXPECT_TRUE(editor.IdleUntil([&] { return WindowSize(editor.EditorWindow()) == size; })) << size;
    for (int i = 0; i < 5; ++i) editor.Idle();
  };
  size_t played = 0;
  while (played < host.sizeRequests.size() && played < dragged + 20) {
    const auto request = host.sizeRequests[played++];
    give(request.width, request.height);
  }
  EXPECT_EQ(host.sizeRequests.size(), dragged) << "requests after the host's own resizes";
  const std::string final = std::to_string(last.width) + "x" + std::to_string(last.height);
  EXPECT_EQ(WindowSize(editor.EditorWindow()), final);
  // A size the host gives of its own accord (the art's aspect at 125 %) is
  // followed and not asked back either.
  give(DefaultWidth * 5 / 4, DefaultHeight * 5 / 4);
  EXPECT_EQ(host.sizeRequests.size(), dragged) << "a request after the host's own size";
}

// A right click on the window (at the point, on the background or a
// margin) opens the main menu; once it holds the keyboard, xdotool types the
// keys. The menu's window id, or an empty line.
std::string KeysInTheMainMenu(HostedEditor& editor, Point at, const std::string& keys) {
  return editor.Xdotool("mousemove " + At(at) + " click 3; id=$(" + X11Test::AwaitFocusedPopup() +
                        "); [ -n \"$id\" ] && xdotool key " + keys + "; echo $id");
}

// A host that keeps its window wider than the editor (Ardour keeps it as
// wide as its toolbar, 438 pixels) and otherwise takes the editor's size:
// the editor is as wide as the host's window, and the art shows centred in
// it at the size chosen from the main menu (its margins black, as in the
// VST 3 host). The chosen size comes back with the state in another
// instance opened in such a window.
TEST_F(ProductEditorVST2, AChosenSizeShowsCentredInAHostWindowWiderThanTheEditor) {
  static constexpr int32_t HostWidth = 438;
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  ASSERT_TRUE(editor.Open());
  // The host's window as wide as its toolbar, and each size the editor asks
  // for as far as that allows; the editor's window then and its picture.
  const auto hostAndCheck = [&](HostedEditor& hosted, int32_t width, int32_t height) {
    hosted.parent->Resize(std::max(HostWidth, width), height);
    const std::string wide = std::to_string(HostWidth) + "x" + std::to_string(height);
    ASSERT_TRUE(hosted.IdleUntil([&] { return WindowSize(hosted.EditorWindow()) == wide; }))
        << WindowSize(hosted.EditorWindow());
    hosted.Xdotool("mousemove 1000 1000");
    YBitmap picture;
    ASSERT_TRUE(hosted.CaptureSettled(picture));
    ASSERT_EQ(picture.GetWidth(), HostWidth);
    const int32_t left = (HostWidth - width) / 2;
    EXPECT_EQ(MarginPixelsNotBlack(picture, YRect{left, 0, left + width - 1, height - 1}), 0)
        << "the art is not at " << width << "x" << height << ", centred";
  };
  hostAndCheck(editor, DefaultWidth, DefaultHeight);
  const struct {
    const char* keys;
    int32_t width, height;
  } choices[] = {
      {"Down Down Return", 315, 345},  // the second entry, 75 %
      {"Down Return", 210, 230},       // the first, 50 %
  };
  YVST2TestHost& host = editor.host;
  for (const auto& c : choices) {
    SCOPED_TRACE(c.width);
    const size_t asked = host.sizeRequests.size();
    // The host's window is wider than the art at every size: its left margin.
    EXPECT_NE(KeysInTheMainMenu(editor, Point{3, 100}, c.keys), "\n") << "no menu took the keyboard";
    ASSERT_TRUE(editor.IdleUntil([&] { return host.sizeRequests.size() > asked; })) << "no audioMasterSizeWindow";
    EXPECT_EQ(host.sizeRequests.back().width, c.width);
    EXPECT_EQ(host.sizeRequests.back().height, c.height);
    hostAndCheck(editor, c.width, c.height);
  }
  const std::vector<uint8_t> state = host.GetChunk(false);
  editor.Close();
  HostedEditor again;
  NEEDS_LIBRARY(again);
  ASSERT_TRUE(again.host.SetChunk(state, false));
  ASSERT_TRUE(again.Open());
  EXPECT_EQ(again.width, 210);
  EXPECT_EQ(again.height, 230);
  hostAndCheck(again, 210, 230);
}

// Two instances, each in a host of its own, both editors open: the drag in
// the first moves only the first's macro, and the second still shows its
// untouched editor.
TEST_F(ProductEditorVST2, TwoInstancesWithBothEditorsOpenKeepTheirOwnState) {
  HostedEditor first, second;
  NEEDS_LIBRARY(first);
  NEEDS_LIBRARY(second);
  ASSERT_TRUE(first.Open());
  ASSERT_TRUE(second.Open());
  const int32_t mix = first.Parameter("Dry/Wet");
  const float before = second.host.GetParameter(mix);
  // The second parent was mapped last, at the same place: move it aside.
  second.parent->Move(DefaultWidth + 20, 0);
  for (int i = 0; i < 10; ++i) {
    first.Idle();
    second.Idle();
  }
  first.DragKnobAUp(0, 0);
  for (int i = 0; i < 10; ++i) second.Idle();
  EXPECT_GT(first.host.GetParameter(mix), before);
  EXPECT_FLOAT_EQ(second.host.GetParameter(mix), before);
  EXPECT_TRUE(second.host.automation.empty());
  YBitmap picture;
  ASSERT_TRUE(second.CaptureSettled(picture));
  EXPECT_PRODUCT_EDITOR_GOLDEN(picture);
  ASSERT_TRUE(first.CaptureSettled(picture));
  YBitmap untouched;
  ASSERT_TRUE(second.CaptureSettled(untouched));
  EXPECT_FALSE(SameBitmap(picture, untouched)) << "the first editor shows its moved knob";
}

// A key the host hands the editor (effEditKeyDown: Ctrl+H over knobA, the
// control's help) reaches it on a turn of the plug-in's own: the call
// returns 1 with the help box open, the host's idle goes on, and Escape
// then closes the box.
TEST_F(ProductEditorVST2, AKeyTheHostHandsTheEditorOpensItsDialogAndTheCallReturns) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  ASSERT_TRUE(editor.Open());
  // The editor reads the modifiers from the server, not from the host.
  editor.Xdotool("mousemove " + At(KnobA) + " keydown ctrl");
  intptr_t answer = 0;
  bool stuck = false;
  {
    CloseDialogIfStuck closer("Help");
    answer = editor.host.EditorKeyDown('h', 0);
    closer.Returned();
    stuck = closer.Closed();
  }
  X11Test::Tool("xdotool keyup ctrl");
  EXPECT_FALSE(stuck) << "effEditKeyDown returned only once its help box was closed";
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(editor.IdleUntil([] { return WindowShown("Help"); })) << "no help box";
  editor.host.EditorKeyUp('h', 0);
  for (int i = 0; i < 10; ++i) editor.Idle();
  EXPECT_TRUE(WindowShown("Help"));
  X11Test::RunWhile("id=$(" + X11Test::AwaitWindowNamed("Help") + "); " + X11Test::FocusWindow("$id") +
                        " && xdotool key Escape",
                    [&] { editor.Idle(); });
  EXPECT_TRUE(editor.IdleUntil([] { return !WindowShown("Help"); })) << "Escape left the box open";
  MouseBlackout::NoteHide();
}

// The boxes the editor opens are no wider than the editor: knobA's help
// from its menu (a right click, then "Help", the menu's last entry) and the
// notice of a loaded state that lacked a part ("Settings") wrap their text
// within its width.
// The preset name's click opens the Presets window; its New opens the
// dialog "Create new preset" (the commands return once it is asked for).
std::string OpenNewPresetDialog() {
  return "xdotool mousemove 221 22 click 1; p=$(" + X11Test::AwaitWindowNamed("Presets") + "); [ -n \"$p\" ] && " +
         X11Test::FocusWindow("$p") + " && xdotool mousemove --window $p 110 252 click 1";
}

TEST_F(ProductEditorVST2, ItsBoxesAreNoWiderThanTheEditor) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  ASSERT_TRUE(editor.Open());
  const std::vector<ProductChunk::UnusableDocument> lacking =
      ProductChunk::LackingOnePart(editor.host.GetChunk(false));
  ASSERT_FALSE(lacking.empty());
  const struct {
    const char* title;
    std::function<void()> open;
    std::string commands;
  } boxes[] = {
      {"Help", [] {},
       "xdotool mousemove " + At(KnobA) + " click 3; " + X11Test::AwaitFocusedPopup() +
           " >/dev/null; xdotool key End Return"},
      {"Settings", [&] { editor.host.SetChunk(lacking.front().Bytes, false); }, "true"},
      // The preset window's New, a dialog with its on-screen keyboard (the
      // preset window stays open behind it).
      {"Create new preset", [] {}, OpenNewPresetDialog()},
  };
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.title);
    editor.IdleUntil([] { return MouseBlackout::Over(); });
    box.open();
    const std::string info = X11Test::RunWhile(box.commands + "; id=$(" + X11Test::AwaitWindowNamed(box.title) +
                                                   "); [ -n \"$id\" ] && xwininfo -id $id && " +
                                                   X11Test::FocusWindow("$id") + " && xdotool key Escape",
                                               [&] { editor.Idle(); });
    const int32_t width = ScreenRectIn(info).width;
    EXPECT_GT(width, 0) << "no box";
    EXPECT_LE(width, editor.width);
    EXPECT_TRUE(editor.IdleUntil([&] { return !WindowShown(box.title); })) << "Escape left the box open";
    MouseBlackout::NoteHide();
  }
}

// A preset made in the Presets window becomes the current preset: the
// program takes its name, and the host hears of it (audioMasterUpdateDisplay,
// after which a host reads the program's name again), with the name in
// place by then.
TEST_F(ProductEditorVST2, ANewPresetsNameReachesTheHost) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  ASSERT_TRUE(editor.Open());
  YVST2TestHost& host = editor.host;
  const std::string before = host.GetProgramName();
  ASSERT_NE(before, "Fresh take");
  host.programNamesAtUpdateDisplay.clear();
  host.readProgramNameAtUpdateDisplay = true;
  editor.IdleUntil([] { return MouseBlackout::Over(); });
  X11Test::RunWhile(OpenNewPresetDialog() + "; d=$(" + X11Test::AwaitWindowNamed("Create new preset") +
                        "); [ -n \"$d\" ] && " + X11Test::FocusWindow("$d") +
                        " && xdotool type 'Fresh take' && xdotool key Return",
                    [&] { editor.Idle(); });
  EXPECT_TRUE(editor.IdleUntil([&] { return !WindowShown("Create new preset"); })) << "the dialog stayed open";
  EXPECT_TRUE(editor.IdleUntil([&] {
    const auto& names = host.programNamesAtUpdateDisplay;
    return std::find(names.begin(), names.end(), "Fresh take") != names.end();
  })) << "no audioMasterUpdateDisplay with the new name in place";
  host.readProgramNameAtUpdateDisplay = false;
  EXPECT_EQ(host.GetProgramName(), "Fresh take");
  MouseBlackout::NoteHide();
}

// The editor in a host's window that openbox manages, as on a desktop.
class ProductEditorVST2UnderWindowManager : public UnderOpenbox<ProductEditorVST2> {};

// A box the editor opens while the host's window is still being placed (the
// window manager maps it late: openbox stopped meanwhile) waits for that
// place: the notice of a loaded state that lacked a part comes up over the
// editor once its window is on the screen, not where the editor's window
// seemed to be before (the screen's top left corner).
TEST_F(ProductEditorVST2UnderWindowManager, ANoticeAskedWhileTheHostPlacesItsWindowOpensOverTheEditor) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  const std::vector<uint8_t> saved = editor.host.GetChunk(false);
  const std::vector<ProductChunk::UnusableDocument> lacking = ProductChunk::LackingOnePart(saved);
  ASSERT_FALSE(lacking.empty());
  manager.Pause();
  const bool opened = editor.OpenPlaced(900, 400);
  if (opened) editor.host.SetChunk(lacking.front().Bytes, false);
  // The notice is taken and its box made while the window waits.
  for (int i = 0; i < 20; ++i) editor.Idle();
  manager.Resume();
  ASSERT_TRUE(opened);
  ASSERT_TRUE(editor.IdleUntil([] { return WindowShown("Settings"); })) << "no notice";
  ASSERT_TRUE(editor.IdleUntil([&] {
    return X11Test::Tool("xprop -id " + std::to_string(editor.parent->Id()) + " WM_STATE").find("Normal") !=
           std::string::npos;
  })) << "openbox never managed the host's window";
  const ScreenRect shownEditor = ScreenRectOf(std::to_string(editor.EditorWindow()));
  const std::string info = X11Test::RunWhile("id=$(" + X11Test::AwaitWindowNamed("Settings") +
                                                 "); [ -n \"$id\" ] && xwininfo -id $id && " +
                                                 X11Test::FocusWindow("$id") + " && xdotool key Escape",
                                             [&] { editor.Idle(); });
  const ScreenRect box = ScreenRectIn(info);
  ASSERT_GT(box.width, 0);
  const std::string where = std::to_string(box.x) + "," + std::to_string(box.y) + " over the editor at " +
                            std::to_string(shownEditor.x) + "," + std::to_string(shownEditor.y);
  const int32_t middleX = box.x + box.width / 2, middleY = box.y + box.height / 2;
  EXPECT_GE(middleX, shownEditor.x) << where;
  EXPECT_LT(middleX, shownEditor.x + shownEditor.width) << where;
  EXPECT_GE(middleY, shownEditor.y) << where;
  EXPECT_LT(middleY, shownEditor.y + shownEditor.height) << where;
  EXPECT_TRUE(editor.IdleUntil([] { return !WindowShown("Settings"); })) << "Escape left the box open";
  MouseBlackout::NoteHide();
}

// The value entry's title (a Shift click on knobA opens it).
constexpr char ValueEntryTitle[] = "Enter new value.*";
// The preset name, whose click opens the Presets window.
constexpr Point PresetName{221, 22};

// The host hides its window without closing the editor (unmaps its parent,
// as Ardour hides its plug-in window): the Presets window and the value
// entry go off the screen with the editor, and keys another client sends
// the entry meanwhile change nothing. Shown again, the host's window brings
// both back as they were: the entry then takes its value and closes, and
// the Presets window closes from the preset name.
TEST_F(ProductEditorVST2, TheEditorsDialogsHideWithTheHostsWindowAndComeBackWithIt) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  ASSERT_TRUE(editor.Open());
  const int32_t mix = editor.Parameter("Dry/Wet");
  const std::string shown = editor.Xdotool("mousemove " + At(KnobA) + " keydown shift click 1 keyup shift; " +
                                           X11Test::AwaitWindowNamed(ValueEntryTitle));
  ASSERT_GT(shown.size(), 1u) << "no value entry";
  const std::string entry = shown.substr(0, shown.find('\n'));
  const std::string presets =
      editor.Xdotool("mousemove " + At(PresetName) + " click 1; " + X11Test::AwaitWindowNamed("Presets"));
  ASSERT_GT(presets.size(), 1u) << "no preset window";
  const float before = editor.host.GetParameter(mix);

  editor.parent->Hide();
  EXPECT_TRUE(editor.IdleUntil([] { return !WindowShown("Presets") && !WindowShown(ValueEntryTitle); }))
      << "a dialog stayed on the screen";
  MouseBlackout::NoteHide();
  X11Test::RunWhile("xdotool type --window " + entry + " 37 key --window " + entry + " Return",
                    [&] { editor.Idle(); });
  for (int i = 0; i < 20; ++i) editor.Idle();
  EXPECT_EQ(editor.host.GetParameter(mix), before) << "the hidden entry took keys";

  editor.parent->Show();
  EXPECT_TRUE(editor.IdleUntil([] { return WindowShown("Presets") && WindowShown(ValueEntryTitle); }))
      << "the dialogs did not come back";
  editor.IdleUntil([] { return MouseBlackout::Over(); });
  X11Test::RunWhile(X11Test::FocusWindow(entry) + " && xdotool type 37 && xdotool key Return", [&] { editor.Idle(); });
  EXPECT_TRUE(editor.IdleUntil([] { return !WindowShown(ValueEntryTitle); })) << "the entry stayed";
  MouseBlackout::NoteHide();
  EXPECT_TRUE(editor.IdleUntil([&] { return editor.host.GetParameter(mix) != before; })) << "the entry set nothing";
  editor.Xdotool("mousemove " + At(PresetName) + " click 1");
  EXPECT_TRUE(editor.IdleUntil([] { return !WindowShown("Presets"); }));
  MouseBlackout::NoteHide();
}

// The product with latency of its own (the Tone macro linked to the
// spectral dynamics' switch), its blocks run on an audio thread of their
// own.
struct LatentProduct {
  explicit LatentProduct(YVST2TestHost& host) : host(host) {}
  // Links the macro and runs four blocks; false when the host refused the
  // state.
  bool Prepare() {
    if (!host.SetChunk(ProductChunk::AddMacroLink(host.GetChunk(false), ProductChunk::ToneMacro,
                                                  ProductChunk::SpectralDynamicsEnabled),
                       false))
      return false;
    for (int k = 0; k < 4; ++k) Block();
    return true;
  }
  void Block() {
    std::thread audio([&] { host.ProcessReplacing(in, out, 256); });
    audio.join();
  }
  // Waits, running a block and then the host's UI-thread step, for a
  // latency report (audioMasterIOChanged) whose delay meets the condition.
  bool Reported(const std::function<void()>& uiStep, const std::function<bool(int32_t)>& wanted) {
    const int32_t reports = host.ioChangedCount.load();
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < X11Test::StateWaitLimit) {
      Block();
      uiStep();
      if (host.ioChangedCount.load() > reports && wanted(host.GetEffect()->initialDelay)) return true;
    }
    return false;
  }

  YVST2TestHost& host;
  std::vector<std::vector<float>> in{2, std::vector<float>(256, 0.0f)};
  std::vector<std::vector<float>> out{2, std::vector<float>(256)};
};

// A latency change the block hands to the tick reaches the host on its UI
// thread, with the editor open (its idle runs the tick) and after it closed
// (the tick's own thread runs it; the report waits for the host's next call
// on its UI thread, here the value text its display reads). The blocks run on
// an audio thread of their own; every callback but the block's two questions
// comes from the host's UI thread.
TEST_F(ProductEditorVST2, ALatencyChangeReachesTheHostOnItsUIThreadWithAndWithoutTheEditor) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  YVST2TestHost& host = editor.host;
  LatentProduct product(host);
  ASSERT_TRUE(product.Prepare());
  const int32_t delay = host.GetEffect()->initialDelay;
  ASSERT_GT(delay, 0) << "the spectral dynamics bring latency";
  const auto reported = [&](const std::function<void()>& uiStep, const std::function<bool(int32_t)>& wanted) {
    return product.Reported(uiStep, wanted);
  };

  ASSERT_TRUE(editor.Open());
  host.SetParameter(ProductChunk::ToneIndex, 0.05f);
  EXPECT_TRUE(reported([&] { editor.Idle(); }, [&](int32_t now) { return now < delay; }))
      << "no audioMasterIOChanged with the lower delay while the editor is open";
  editor.Close();

  host.SetParameter(ProductChunk::ToneIndex, 0.9f);
  EXPECT_TRUE(reported(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        host.GetParameterDisplay(ProductChunk::ToneIndex);
      },
      [&](int32_t now) { return now == delay; }))
      << "no audioMasterIOChanged with the delay back after the editor closed";
  EXPECT_EQ(host.CallbacksOffUIThread(), std::vector<int32_t>{});
}

// A failed state load opens a warning box, which runs no loop of its own:
// the host runs on beneath it, and so does the GUI tick. While the box is
// open a latency change reaches the host and the editor repaints the knob
// the host moved.
TEST_F(ProductEditorVST2, WhileAWarningBoxIsOpenTheTickGoesOn) {
  HostedEditor editor;
  NEEDS_LIBRARY(editor);
  ASSERT_TRUE(editor.Open());
  YVST2TestHost& host = editor.host;
  LatentProduct product(host);
  ASSERT_TRUE(product.Prepare());
  // The spectral dynamics bring latency.
  const int32_t delay = host.GetEffect()->initialDelay;
  ASSERT_GT(delay, 0);
  EXPECT_FALSE(host.SetChunk(ProductChunk::UnusableDocuments().front().Bytes, false));
  ASSERT_TRUE(editor.IdleUntil([] { return WindowShown("Error"); })) << "no warning box";
  // The box may lie over the editor: its picture is taken with the box open.
  YBitmap before;
  ASSERT_TRUE(editor.CaptureSettled(before));

  host.SetParameter(ProductChunk::ToneIndex, 0.05f);
  EXPECT_TRUE(product.Reported([&] { editor.Idle(); }, [&](int32_t now) { return now < delay; }))
      << "no audioMasterIOChanged while the box is open";
  const int32_t mix = editor.Parameter("Dry/Wet");
  host.SetParameter(mix, host.GetParameter(mix) > 0.5f ? 0.1f : 0.9f);
  YBitmap after;
  EXPECT_TRUE(editor.IdleUntil([&] { return editor.parent->Capture(after) && !SameBitmap(after, before); }))
      << "the editor never repainted";
  EXPECT_TRUE(WindowShown("Error")) << "the box went meanwhile";
  X11Test::RunWhile("id=$(" + X11Test::AwaitWindowNamed("Error") + "); " + X11Test::FocusWindow("$id") +
                        " && xdotool key Return",
                    [&] { editor.Idle(); });
  EXPECT_TRUE(editor.IdleUntil([] { return !WindowShown("Error"); })) << "the box never answered";
  MouseBlackout::NoteHide();
}

}  // namespace vst2producteditor_test
