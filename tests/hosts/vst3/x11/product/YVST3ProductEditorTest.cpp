// The product's editor as a VST 3 host opens it: the sanitized bundle of the
// build tree in our test host, its view embedded into a real parent window
// under Xvfb and run through the host's loop, with the library's GUI
// settings file ("GPU.xml") in a temporary data folder of the run.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "ProductBundle.h"
#include "X11ParentWindow.h"
#include "YVST3TestHost.h"
#include "YVST3TestHostEditor.h"
#include "Snapshot.h"
#include "graphics/YBitmap.h"
#include "hosts/HostWindows.h"
#include "platform/x11/X11TestSupport.h"

using namespace YVST3;

namespace vst3producteditor_test {

// The product's editor at 100 %: half its background.
constexpr int32_t DefaultWidth = 420;
constexpr int32_t DefaultHeight = 460;

// The user data folder of the whole run, made before the library reads it
// (the library resolves its folders once).
class DataFolder : public testing::Environment {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/tarnwick-editor-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Root() = pattern;
    setenv("XDG_DATA_HOME", pattern, 1);
    std::filesystem::create_directories(Root() + "/Corvane");
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(Root(), ignored);
  }
  static std::string& Root() {
    static std::string root;
    return root;
  }
};
testing::Environment* const Folder = testing::AddGlobalTestEnvironment(new DataFolder);

// The GUI settings the next first editor of the library reads: the drawing
// path (0 software, 1 OpenGL) and no display scaling.
void WriteGpuSettings(int32_t enable) {
  std::ofstream(DataFolder::Root() + "/Corvane/GPU.xml")
      << "<GPU Enable=\"" << enable << "\" HDPI=\"0\"/>\n";
}

// Mesa's GLX library stays loaded: the GL dispatcher would unload it at
// exit, with the display records it holds still allocated.
void KeepMesaLoaded() {
  static void* handle = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  static_cast<void>(handle);
}

// "WIDTHxHEIGHT" of a window, as xwininfo reports it.
std::string WindowSize(uintptr_t window) {
  const std::string info = X11Test::Tool("xwininfo -id " + std::to_string(window));
  const auto field = [&](const char* name) {
    const size_t at = info.find(name);
    if (at == std::string::npos) return std::string("?");
    const size_t start = at + std::string(name).size();
    return info.substr(start, info.find('\n', start) - start);
  };
  return field("Width: ") + "x" + field("Height: ");
}

bool SameBitmap(const YBitmap& a, const YBitmap& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetWidth() == 0) return false;
  for (int32_t y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.GetRow(y), b.GetRow(y), size_t(a.GetWidth()) * sizeof(YColor)) != 0) return false;
  return true;
}

// The host's side of one open editor: the view, its frame with the host's
// run loop, and the parent window it is embedded in.
struct HostedEditor {
  explicit HostedEditor(YVST3TestPlugin& plugin) : plugin(plugin) {}
  ~HostedEditor() { Close(); }

  // createView, the size the view asks for, a parent window of that size,
  // attached, then the loop turned until the editor's window is mapped.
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
    return TurnUntil([&] { return HostWindows::ViewableChildren(parent->Id()).size() == 1; });
  }
  void Close() {
    if (view == nullptr) return;
    view->removed();
    view->setFrame(nullptr);
    view->release();
    view = nullptr;
  }
  // Turns the host's loop until the condition holds (at most five seconds).
  template <class Condition>
  bool TurnUntil(Condition condition) {
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return false;
      Turn(20);
    }
    return true;
  }
  void Turn(int32_t milliseconds) {
    loop.RunOnce(milliseconds);
    parent->Drain();
  }
  // The parent's picture once painting has settled: two captures a few
  // ticks apart alike and more than one colour. False when it never settles.
  bool CaptureSettled(YBitmap& picture) {
    YBitmap previous;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
      for (int i = 0; i < 4; ++i) Turn(25);
      if (!parent->Capture(picture)) continue;
      if (SameBitmap(picture, previous) && HostWindows::HostDisplay().DistinctColours(parent->Id()) > 2) return true;
      previous = picture;
    }
    return false;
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
  EXPECT_SNAPSHOT_WITHIN(picture, "product_editor_opengl");
  // Drawn through OpenGL indeed: not the software path's picture.
  YBitmap software;
  ASSERT_TRUE(SnapshotDetail::Load(software, SnapshotDetail::GoldenFolder(__FILE__) / "product_editor_software.png"));
  EXPECT_FALSE(SameBitmap(picture, software));
}

}  // namespace vst3producteditor_test
