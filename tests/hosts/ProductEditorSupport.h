#pragma once
// What the tests of the product's editor in our hosts share: the run's data
// folder with the GUI settings file ("GPU.xml"), Mesa kept loaded, the
// editor's default size and the places of its controls at 100 %, the mouse
// blackout the tests wait out before their input, and the comparison of the
// parent window's picture with the goldens of the VST 3 host's test (every
// host shows the same editor).

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include <dlfcn.h>

#include "Snapshot.h"
#include "TestTemp.h"
#include "graphics/YBitmap.h"
#include "x11/OpenboxSession.h"
#include "x11/X11TestSupport.h"
#include "x11/YX11WindowSystem.h"

namespace ProductEditor {

// The product's editor at 100 %: half its background.
inline constexpr int32_t DefaultWidth = 420;
inline constexpr int32_t DefaultHeight = 460;

// Points of the editor at 100 % (the description's places in the full-size
// background, halved).
struct Point {
  int32_t x, y;
};
inline constexpr Point KnobA{210, 100};
inline constexpr Point ButtonA{42, 20};
inline constexpr Point ButtonB{67, 20};
inline constexpr Point Undo{320, 20};
inline constexpr Point Background{60, 440};

inline std::string At(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// The mouse blackout: for a moment after a window of the editor hides (the
// editor closed, a dialog or menu of it gone), its window system swallows
// button input, so that clicks aimed at the window that went do not land on
// the one below. The plug-in keeps its record of it inside the loaded
// library, out of the test's reach: the tests note each hide they cause
// once it is done (the call returned, the window seen gone), which is no
// earlier than the library's own, and wait until the blackout from there is
// over before their next input. A fast build opens the next editor and
// clicks it well within the blackout of the one closed before.
class MouseBlackout {
 public:
  static constexpr std::chrono::milliseconds Span{YX11WindowSystem::MouseBlackoutMilliseconds};
  static void NoteHide() { Last() = std::chrono::steady_clock::now(); }
  // Whether a click now counts.
  static bool Over() { return std::chrono::steady_clock::now() - Last() >= Span; }

 private:
  static std::chrono::steady_clock::time_point& Last() {
    static std::chrono::steady_clock::time_point last{};
    return last;
  }
};

// The place and size of a window on the screen (xwininfo's absolute corner).
struct ScreenRect {
  int32_t x = -1, y = -1, width = 0, height = 0;
};
inline ScreenRect ScreenRectIn(const std::string& info) {
  ScreenRect r;
  auto field = [&](const char* key) {
    const size_t at = info.find(key);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::strlen(key));
  };
  r.x = field("Absolute upper-left X:");
  r.y = field("Absolute upper-left Y:");
  r.width = field("Width:");
  r.height = field("Height:");
  return r;
}
inline ScreenRect ScreenRectOf(const std::string& window) {
  return ScreenRectIn(X11Test::Tool("xwininfo -id " + window));
}

// A host test's fixture with openbox managing the display, as on a desktop:
// the manager frames the host's window and places it, and puts each window
// of ours where its hints say. Skips where openbox is not installed.
template <class Base>
class UnderOpenbox : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    if (!manager.Start()) GTEST_SKIP() << manager.Reason();
  }
  void TearDown() override { manager.Stop(); }

  X11Test::OpenboxSession manager;
};

// Whether a window of the title (a pattern) is on the screen.
inline bool WindowShown(const std::string& title) {
  return !X11Test::Tool("xdotool search --onlyvisible --name '^" + title + "$'").empty();
}

// Around a host's call that must not run a dialog's loop on the host's
// stack: a call that did would return only once its dialog closed, and the
// test would hang. When the call has not returned (Returned) within
// StateWaitLimit, the dialog of the title is given the keyboard and Escape,
// the call comes back, and Closed() says the test fails.
class CloseDialogIfStuck {
 public:
  explicit CloseDialogIfStuck(const std::string& title)
      : closer([this, title] {
          std::unique_lock<std::mutex> lock(mutex);
          if (wake.wait_for(lock, X11Test::StateWaitLimit, [this] { return returned; })) return;
          closed = true;
          lock.unlock();
          X11Test::Tool("id=$(xdotool search --onlyvisible --name '^" + title +
                        "$' | head -1); [ -n \"$id\" ] && xdotool windowfocus --sync $id key Escape");
        }) {}
  ~CloseDialogIfStuck() { Returned(); }
  CloseDialogIfStuck(const CloseDialogIfStuck&) = delete;
  CloseDialogIfStuck& operator=(const CloseDialogIfStuck&) = delete;
  void Returned() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      returned = true;
    }
    wake.notify_all();
    if (closer.joinable()) closer.join();
  }
  bool Closed() {
    std::lock_guard<std::mutex> lock(mutex);
    return closed;
  }

 private:
  std::mutex mutex;
  std::condition_variable wake;
  bool returned = false;
  bool closed = false;
  std::thread closer;
};

// The user's folders of the whole run in a folder of its own under the
// temporary folder, made before the library reads them (the library resolves
// its folders once): the home folder (the user's presets are
// $HOME/Documents) and the XDG data, configuration, cache and state folders,
// for the plug-in, the window manager (openbox keeps its log in the cache
// folder) and the tools the tests run. Register it once per program:
//   testing::Environment* const Folder = testing::AddGlobalTestEnvironment(new ProductEditor::DataFolder);
class DataFolder : public testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = TestTemp::Pattern("tarnwick-editor-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Root() = pattern;
    setenv("HOME", pattern.c_str(), 1);
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Root() + "/.config").c_str(), 1);
    TestTemp::MakeFontconfigFiles(Root() + "/.config");
    setenv("XDG_CACHE_HOME", (Root() + "/.cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (Root() + "/.local/state").c_str(), 1);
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

// The GUI settings the next first editor of the library reads: the drawing
// path (0 software, 1 OpenGL) and no display scaling.
inline void WriteGpuSettings(int32_t enable) {
  std::ofstream(DataFolder::Root() + "/Corvane/GPU.xml") << "<GPU Enable=\"" << enable << "\" HDPI=\"0\"/>\n";
}

// Mesa's GLX library stays loaded: the GL dispatcher would unload it at
// exit, with the display records it holds still allocated.
inline void KeepMesaLoaded() {
  static void* handle = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  static_cast<void>(handle);
}

// "WIDTHxHEIGHT" of a window, as xwininfo reports it.
inline std::string WindowSize(uintptr_t window) {
  const std::string info = X11Test::Tool("xwininfo -id " + std::to_string(window));
  const auto field = [&](const char* name) {
    const size_t at = info.find(name);
    if (at == std::string::npos) return std::string("?");
    const size_t start = at + std::string(name).size();
    return info.substr(start, info.find('\n', start) - start);
  };
  return field("Width: ") + "x" + field("Height: ");
}

inline std::string DefaultSize() { return std::to_string(DefaultWidth) + "x" + std::to_string(DefaultHeight); }

inline bool SameBitmap(const YBitmap& a, const YBitmap& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetWidth() == 0) return false;
  for (int32_t y = 0; y < a.GetHeight(); ++y)
    if (std::memcmp(a.GetRow(y), b.GetRow(y), size_t(a.GetWidth()) * sizeof(YColor)) != 0) return false;
  return true;
}

// Pixels of the window outside the art that are not opaque black.
inline int64_t MarginPixelsNotBlack(const YBitmap& picture, const YRect& art) {
  int64_t wrong = 0;
  for (int32_t y = 0; y < picture.GetHeight(); ++y)
    for (int32_t x = 0; x < picture.GetWidth(); ++x)
      if ((x < art.Left || x > art.Right || y < art.Top || y > art.Bottom) &&
          picture.GetPixel(x, y).GetValue() != 0xFF000000u)
        ++wrong;
  return wrong;
}

// The test whose snapshots folder holds the editor's goldens.
inline constexpr char GoldenTest[] = "tests/hosts/vst3/x11/product/YVST3ProductEditorTest.cpp";

// The picture against the VST 3 host's golden of the software path, exactly.
#define EXPECT_PRODUCT_EDITOR_GOLDEN(picture) \
  EXPECT_TRUE(SnapshotDetail::Check((picture), "product_editor_software", ::ProductEditor::GoldenTest))

// The OpenGL path's picture (Mesa's llvmpipe under Xvfb) within the bounds
// stated beside its golden, and drawn through OpenGL indeed: not the software
// path's picture.
inline testing::AssertionResult IsOpenGLPicture(const YBitmap& picture) {
  testing::AssertionResult within = SnapshotDetail::Check(picture, "product_editor_opengl", GoldenTest, true);
  if (!within) return within;
  YBitmap software;
  if (!SnapshotDetail::Load(software, SnapshotDetail::GoldenFolder(GoldenTest) / "product_editor_software.png"))
    return testing::AssertionFailure() << "no golden product_editor_software.png";
  if (SameBitmap(picture, software)) return testing::AssertionFailure() << "the software path's picture";
  return testing::AssertionSuccess();
}
#define EXPECT_PRODUCT_EDITOR_OPENGL_GOLDEN(picture) EXPECT_TRUE(::ProductEditor::IsOpenGLPicture(picture))

}  // namespace ProductEditor
