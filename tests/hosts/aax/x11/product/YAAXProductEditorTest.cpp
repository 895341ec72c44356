// The product's editor as an AAX host opens it: the sanitized library of the
// build tree (as aax_product_tests loads it) described and instantiated by the
// fake AAX host, its GUI object's view in a native-window container around a
// real parent window under Xvfb, and the host's GUI timer (TimerWakeup) as
// the editor's loop, with the library's GUI settings file ("GPU.xml") in a
// temporary data folder: the default size, the pictures against the goldens
// of both drawing paths, twenty detaches and attaches, "150%" from the main
// menu and the editor's corner reaching the container, and knobA dragged
// with xdotool reaching the host as touch, set requests and release.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakeAAXHost.h"
#include "X11ParentWindow.h"
#include "graphics/YBitmap.h"
#include "hosts/HostWindows.h"
#include "hosts/ProductEditorSupport.h"
#include "hosts/aax/standin/AAX_ACF.h"
#include "x11/X11TestSupport.h"

#ifndef TARNWICK_SHARED_PATH
#define TARNWICK_SHARED_PATH ""
#endif

namespace aaxproducteditor_test {

using namespace ProductEditor;

testing::Environment* const Folder = testing::AddGlobalTestEnvironment(new DataFolder);

using RegisterEntry = ACFRESULT (*)(IACFUnknown*, IACFUnknown**);

class ProductEditorAAX : public testing::Test {
 protected:
  // The library stays loaded: its framework may still hold process-wide state.
  static void SetUpTestSuite() {
    Library = dlopen(TARNWICK_SHARED_PATH, RTLD_NOW | RTLD_LOCAL);
    if (Library) Register = reinterpret_cast<RegisterEntry>(dlsym(Library, "ACFRegisterPlugin"));
  }
  static AAX_Result Describe(AAX_ICollection* collection) {
    IACFUnknown* definition = nullptr;
    return Register(collection, &definition) == ACF_OK ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
  }
  void SetUp() override {
    X11_TEST_NEEDS_DISPLAY();
    ASSERT_NE(Library, nullptr) << dlerror();
    ASSERT_NE(Register, nullptr);
    KeepMesaLoaded();
    WriteGpuSettings(GpuEnable());
    ASSERT_EQ(Host.Describe(&Describe), AAX_SUCCESS);
    Instance = Host.CreateInstance("Tarnwick", AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
    ASSERT_NE(Instance, nullptr) << Host.LastError();
    GUI = Host.CreateGUI("Tarnwick");
    ASSERT_NE(GUI, nullptr);
  }
  // The drawing path of the test's editors: software unless a test says.
  virtual int32_t GpuEnable() const { return 0; }
  void TearDown() override {
    if (Container) CloseView();
    GUI.reset();
    if (Instance != nullptr) Host.DestroyInstance(Instance);
  }
  // The view taken from its container hides the editor's window: the
  // blackout starts.
  void CloseView() {
    Host.CloseView(*GUI);
    MouseBlackout::NoteHide();
  }
  // GetViewSize, a parent window of that size in a native-window container,
  // then the host's timer until the editor's window is mapped in it and has
  // drawn there.
  bool Open() {
    AAX_Point size;
    if (Host.OpenView(*GUI, *Instance, Probe, &size) != AAX_SUCCESS) return false;
    Host.CloseView(*GUI);
    Size = size;
    Parent = std::make_unique<X11ParentWindow>(int32_t(size.horz), int32_t(size.vert));
    Container = std::make_unique<FakeAAXViewContainer>(AAX_eViewContainer_Type_NativeWindow, uintptr_t(Parent->Id()));
    if (Host.OpenView(*GUI, *Instance, *Container) != AAX_SUCCESS) return false;
    return WakeUntil([&] {
      return HostWindows::ViewableChildren(uintptr_t(Parent->Id())).size() == 1 &&
             HostWindows::HostDisplay().DistinctColours(uintptr_t(Parent->Id())) > 2;
    });
  }
  void Wake() {
    GUI->TimerWakeup();
    Parent->Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  bool WakeUntil(const std::function<bool()>& condition) {
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
      if (std::chrono::steady_clock::now() - start > X11Test::StateWaitLimit) return false;
      Wake();
    }
    return true;
  }
  bool CaptureSettled(YBitmap& picture) {
    YBitmap previous;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < X11Test::StateWaitLimit) {
      for (int i = 0; i < 4; ++i) Wake();
      if (!Parent->Capture(picture)) continue;
      if (SameBitmap(picture, previous) && HostWindows::HostDisplay().DistinctColours(uintptr_t(Parent->Id())) > 2)
        return true;
      previous = picture;
    }
    return false;
  }
  // xdotool with these arguments while the host's timer runs, once a click
  // counts.
  std::string Xdotool(const std::string& arguments) {
    WakeUntil([] { return MouseBlackout::Over(); });
    return X11Test::RunWhile("xdotool " + arguments, [&] { Wake(); });
  }
  uintptr_t EditorWindow() const {
    const std::vector<uintptr_t> children = HostWindows::ViewableChildren(uintptr_t(Parent->Id()));
    return children.size() == 1 ? children[0] : 0;
  }

  static inline void* Library = nullptr;
  static inline RegisterEntry Register = nullptr;
  FakeAAXHost Host;
  FakeAAXInstance* Instance = nullptr;
  std::unique_ptr<AAX_CEffectGUI> GUI;
  // A container of another type, for the size before the window exists.
  FakeAAXViewContainer Probe{AAX_eViewContainer_Type_NULL, 0};
  std::unique_ptr<FakeAAXViewContainer> Container;
  std::unique_ptr<X11ParentWindow> Parent;
  AAX_Point Size;
};

class ProductEditorAAXOpenGL : public ProductEditorAAX {
 protected:
  int32_t GpuEnable() const override { return 1; }
};

TEST_F(ProductEditorAAX, OpensAtItsDefaultSizeAndShowsTheGolden) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(Size.horz, float(DefaultWidth));
  EXPECT_EQ(Size.vert, float(DefaultHeight));
  EXPECT_EQ(WindowSize(EditorWindow()), DefaultSize());
  YBitmap picture;
  ASSERT_TRUE(CaptureSettled(picture));
  EXPECT_PRODUCT_EDITOR_GOLDEN(picture);
}

// Mesa's llvmpipe: the VST 3 host's picture of the OpenGL path, within its
// bounds.
TEST_F(ProductEditorAAXOpenGL, ShowsTheOpenGLGoldenWithinItsBounds) {
  YBitmap picture;
  ASSERT_TRUE(Open() && CaptureSettled(picture));
  EXPECT_PRODUCT_EDITOR_OPENGL_GOLDEN(picture);
}

// Taking the view from its container only detaches the editor: twenty
// rounds of detaching and attaching to a new container show the same
// editor, knob and side B as they were left (the leak checker looks at the
// whole program at its end).
TEST_F(ProductEditorAAX, ClosingAndReopeningTwentyTimesKeepsTheControlsState) {
  ASSERT_TRUE(Open());
  Instance->ClearAutomationEvents();
  Xdotool("mousemove " + At(KnobA) + " mousedown 1");
  Xdotool("mousemove " + At({KnobA.x, KnobA.y - 20}));
  Xdotool("mouseup 1");
  ASSERT_TRUE(WakeUntil([&] { return !Instance->AutomationEvents().empty(); }));
  const std::string mix = Instance->AutomationEvents().front().Identifier;
  Xdotool("mousemove " + At(ButtonB) + " click 1");
  for (int i = 0; i < 10; ++i) Wake();
  Xdotool("mousemove 1000 1000");
  YBitmap left;
  ASSERT_TRUE(CaptureSettled(left));
  const double value = Instance->NormalizedValue(mix.c_str());
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    CloseView();
    ASSERT_TRUE(Open());
    EXPECT_EQ(Size.horz, float(DefaultWidth));
  }
  YBitmap shown;
  ASSERT_TRUE(CaptureSettled(shown));
  EXPECT_TRUE(SameBitmap(shown, left)) << "the editor as it was left";
  EXPECT_EQ(Instance->NormalizedValue(mix.c_str()), value);
}

// "150%" from the main menu: the editor asks its container for 630 x 690
// (SetViewSize, vertical first), and GetViewSize and its window follow.
TEST_F(ProductEditorAAX, TheMainMenusSizeReachesTheContainer) {
  ASSERT_TRUE(Open());
  for (int i = 0; i < 10; ++i) Wake();
  Container->SizeRequests.clear();
  // The menu opens on the tick after the click: the keys wait for it.
  const std::string menu = Xdotool("mousemove " + At(Background) + " click 3; id=$(" + X11Test::AwaitFocusedPopup() +
                                   "); [ -n \"$id\" ] && xdotool key Home Down Down Down Return; echo $id");
  EXPECT_NE(menu, "\n") << "no menu took the keyboard";
  ASSERT_TRUE(WakeUntil([&] { return !Container->SizeRequests.empty(); })) << "no SetViewSize";
  EXPECT_EQ(Container->SizeRequests.back().horz, float(DefaultWidth * 3 / 2));
  EXPECT_EQ(Container->SizeRequests.back().vert, float(DefaultHeight * 3 / 2));
  AAX_Point size;
  ASSERT_EQ(GUI->GetViewSize(&size), AAX_SUCCESS);
  EXPECT_EQ(size.horz, float(DefaultWidth * 3 / 2));
  EXPECT_EQ(size.vert, float(DefaultHeight * 3 / 2));
  const std::string large = std::to_string(DefaultWidth * 3 / 2) + "x" + std::to_string(DefaultHeight * 3 / 2);
  EXPECT_TRUE(WakeUntil([&] { return WindowSize(EditorWindow()) == large; })) << WindowSize(EditorWindow());
}

// The editor's bottom-right corner dragged outward: the container is asked
// for sizes of the background's aspect, and GetViewSize answers the last.
TEST_F(ProductEditorAAX, ResizingAtTheEditorsCornerAsksTheContainerInTheAspect) {
  ASSERT_TRUE(Open());
  for (int i = 0; i < 10; ++i) Wake();
  Container->SizeRequests.clear();
  const Point corner{DefaultWidth - 1, DefaultHeight - 1};
  Xdotool("mousemove " + At(corner) + " mousedown 1");
  Xdotool("mousemove " + At({corner.x + 60, corner.y + 60}));
  Xdotool("mousemove " + At({corner.x + 120, corner.y + 120}));
  Xdotool("mouseup 1");
  ASSERT_TRUE(WakeUntil([&] { return !Container->SizeRequests.empty(); })) << "no SetViewSize";
  for (const AAX_Point& request : Container->SizeRequests)
    EXPECT_NEAR(double(request.vert), double(request.horz) * DefaultHeight / DefaultWidth, 1.5)
        << request.horz << "x" << request.vert;
  const AAX_Point last = Container->SizeRequests.back();
  EXPECT_GT(last.horz, float(DefaultWidth));
  AAX_Point size;
  ASSERT_EQ(GUI->GetViewSize(&size), AAX_SUCCESS);
  EXPECT_EQ(size.horz, last.horz);
  EXPECT_EQ(size.vert, last.vert);
}

// The drag is one gesture of the host's automation: touch, set requests
// rising, release, all of "Dry/Wet"'s parameter.
TEST_F(ProductEditorAAX, DraggingKnobAReachesTheHostAsTouchSetAndRelease) {
  ASSERT_TRUE(Open());
  for (int i = 0; i < 10; ++i) Wake();
  Instance->ClearAutomationEvents();
  Xdotool("mousemove " + At(KnobA) + " mousedown 1");
  for (int step = 0; step < 4; ++step) Xdotool("mousemove " + At({KnobA.x, KnobA.y - 20}));
  Xdotool("mouseup 1");
  ASSERT_TRUE(WakeUntil([&] {
    const auto& events = Instance->AutomationEvents();
    return !events.empty() && events.back().EventKind == FakeAAXAutomationEvent::Release;
  }));
  const auto& events = Instance->AutomationEvents();
  ASSERT_GE(events.size(), 3u);
  const std::string id = events.front().Identifier;
  EXPECT_EQ(events.front().EventKind, FakeAAXAutomationEvent::Touch);
  double last = -1.0;
  for (size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i].Identifier, id);
    EXPECT_EQ(events[i].EventKind, FakeAAXAutomationEvent::SetValueRequest);
    EXPECT_GE(events[i].Value, last);
    last = events[i].Value;
  }
  EXPECT_EQ(events.back().Identifier, id);
  EXPECT_DOUBLE_EQ(Instance->NormalizedValue(id.c_str()), last);
  EXPECT_TRUE(Instance->TouchedParameters().empty());

  // The undo click is a change of the plug-in's own: touched, set, released.
  Instance->ClearAutomationEvents();
  Xdotool("mousemove " + At(Undo) + " click 1");
  ASSERT_TRUE(WakeUntil([&] {
    const auto& undone = Instance->AutomationEvents();
    return !undone.empty() && undone.back().EventKind == FakeAAXAutomationEvent::Release;
  }));
  const auto& undone = Instance->AutomationEvents();
  ASSERT_EQ(undone.size(), 3u);
  EXPECT_EQ(undone[0].EventKind, FakeAAXAutomationEvent::Touch);
  EXPECT_EQ(undone[1].EventKind, FakeAAXAutomationEvent::SetValueRequest);
  EXPECT_EQ(undone[2].EventKind, FakeAAXAutomationEvent::Release);
  for (const FakeAAXAutomationEvent& event : undone) EXPECT_EQ(event.Identifier, id);
  EXPECT_LT(undone[1].Value, last) << "the value before the drag";
}

}  // namespace aaxproducteditor_test
