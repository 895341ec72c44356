// The editor open under Xvfb, drawn by the software drawer ("GPU.xml"
// Enable 0), while another thread runs audio blocks and host changes: the
// editor is opened through the plug-in's hooks as an adapter opens it, built
// from a fixture description (a knob on macro 1, a units display on macro
// 2), and the GUI thread edits macro 1, runs the GUI tick and paints while
// the audio thread processes blocks and sets macro 2, which the units display
// shows, from the host. Then the art of the first frame, decoded on a worker
// while the window opens: opened and closed before a paint, and opened and
// painted, twice. Run under ThreadSanitizer by tools/test-tsan.sh.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "editor/EditorTestSupport.h"
#include "editor/YControlHelp.h"
#include "editor/YPluginGuiWindow.h"
#include "gui/GuiTestSupport.h"
#include "x11/X11TestSupport.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "core/YLocker.h"
#include "plugin/PluginTestFixture.h"
#include "plugin/YGuiTick.h"
#include "plugin/SettingsTestPlugin.h"
#include "plugin/YPluginDescription.h"
#include "system/FileTestSupport.h"
#include "graphics/YImageLibrary.h"
#include "system/YGpuSettings.h"
#include "system/YMemoryStream.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

namespace yx11editorthread_test {

constexpr char Description[] =
    "<plugin publicmulti=\"2\"><control target=\"1\" image=\"btn\" pos=\"20,20\"/>"
    "<control target=\"2\" type=\"units\" pos=\"80,30\" size=\"60,20\"/></plugin>";

// The editor window, counting its paints (read on the GUI thread only).
class CountingWindow : public YPluginGuiWindow {
 public:
  using YPluginGuiWindow::YPluginGuiWindow;
  bool Paint(YDrawer& drawer) override {
    ++Paints;
    return YPluginGuiWindow::Paint(drawer);
  }
  int32_t Paints = 0;
};

// A settings plug-in with three macros and the fixture description, whose
// editor is the description's, made in the GUI module's pseudo root.
class DescribedPlugin : public SettingsTestPlugin {
 public:
  DescribedPlugin() : SettingsTestPlugin(3, 0) {
    YMemoryStream stream;
    const std::string text(Description);
    stream.Write(text.data(), int64_t(text.size()));
    stream.Seek(0, 0);
    Own.Load(stream);
    PresetDescription = &Own;
    EditorTest::AddImage(ImageLibrary, "plugin", 300, 200);
    EditorTest::AddImage(ImageLibrary, "btn", 40, 40);
  }
  // After the host interface has initialised the plug-in.
  void FinishDescription() {
    Own.LoadPresetTypes([](const YString&) -> YAudioPlugin* { return nullptr; });
    Own.ApplyEditorOptions(Options);
    Own.RefreshSnapshotSwitches();
  }
  bool PrepareEditor() override { return true; }
  std::unique_ptr<YEditorWindowInterface> CreateEditorWindow(const YString& className) override {
    auto window = std::make_unique<CountingWindow>(Root, className, this);
    window->style = Root->style;
    window->root = window.get();
    window->Clear(YControl::Flag::AutoSaveState);
    window->Clear(YControl::Flag::MoveToScreenCenter);
    window->BuildEditorFromDescription();
    window->Relayout();
    Window = window.get();
    return window;
  }
  YMultiParameter& Macro(int32_t index) { return *GetMultiParameter(index); }

  YPluginDescription Own;
  YControl* Root = nullptr;
  CountingWindow* Window = nullptr;
};

class EditorWithAudioUnderX : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    if (!X11Test::PrepareDisplay()) return;
    Ready = true;
    YGpuSettings::Set(YGpuSettings::Enable, 0);
    YX11Gui::Install();
    Module = std::make_unique<YHelpGuiModule>();
    Module->InitGui(nullptr, std::make_unique<GuiTest::FrameStyle>(), nullptr);
    Loop = YX11Gui::GetEventLoop();
    auto made = std::make_unique<DescribedPlugin>();
    made->Root = Module->PseudoRoot;
    Host = std::make_unique<FakePluginInterface>();
    Plugin = &AttachForBlocks(*Host, std::move(made), Block, 2);
    Plugin->FinishDescription();
  }
  void TearDown() override {
    if (Ready) {
      // The plug-in and its editor window go before the GUI module.
      Host.reset();
      Module.reset();
      YX11Gui::Uninstall();
      YGpuSettings::ResetToInitial();
    }
    FileTestFixture::TearDown();
  }

  // As the adapters close it: under the GUI lock, which goes before the
  // plug-in's editor lock.
  void CloseEditor() {
    YLocker gui(&YGuiTick::GetLock());
    Plugin->DestroyPluginWindow();
  }

  static constexpr int32_t Block = 256;
  bool Ready = false;
  std::unique_ptr<FakePluginInterface> Host;
  DescribedPlugin* Plugin = nullptr;
  std::unique_ptr<YHelpGuiModule> Module;
  YX11EventLoop* Loop = nullptr;
};

TEST_F(EditorWithAudioUnderX, AnotherThreadRunsBlocksWhileTheEditorIsOpen) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  // Opened as an adapter opens it, standalone (no host window here).
  ASSERT_TRUE(Plugin->CreateEditor());
  ASSERT_NE(Plugin->Window, nullptr);
  ASSERT_EQ(Plugin->Window->placements.GetCount(), 2);
  Plugin->OpenEditorWindow(true);
  Plugin->Window->Set(YControl::Flag::Visible);
  YWindows::GetWindowSystem()->ShowWindow(Plugin->Window);
  Plugin->SetEditorAttached(true);
  ASSERT_TRUE(Plugin->IsEditorShown());
  for (int i = 0; i < 10; ++i) Loop->RunOnce(10);

  // The host's changes go to the macro the units display shows: its text is
  // read on the GUI thread while the host writes the value.
  const int32_t hostIndex = Plugin->IndexOfParameter(&Plugin->Macro(1).Value);
  ASSERT_GE(hostIndex, 0);
  constexpr int32_t Blocks = 300;
  std::atomic<int32_t> processed{0};
  std::thread audio([&] {
    std::vector<float> inL(Block, 0.25f), inR(Block, -0.25f), outL(Block), outR(Block);
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {outL.data(), outR.data()};
    for (int32_t i = 0; i < Blocks; ++i) {
      Plugin->SetParameterFromHost(0, hostIndex, double(i % 100) / 100.0);
      Host->ProcessAudio(inputs, outputs, Block);
      processed.fetch_add(1, std::memory_order_release);
    }
  });
  // The GUI thread: edits as a knob drag does, the GUI tick, repaints.
  const int32_t paintsBefore = Plugin->Window->Paints;
  const auto start = std::chrono::steady_clock::now();
  for (int32_t turn = 0; processed.load(std::memory_order_acquire) < Blocks; ++turn) {
    Plugin->Macro(0).Value.SetNormalized(double(turn % 50) / 50.0);
    Plugin->Macro(0).Value.CommitProcessingValue();
    Plugin->OnGuiTick();
    Plugin->InvalidateEditor();
    Loop->RunOnce(2);
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) break;
  }
  audio.join();
  EXPECT_EQ(processed.load(), Blocks);
  for (int i = 0; i < 10; ++i) Loop->RunOnce(10);
  EXPECT_GT(Plugin->Window->Paints, paintsBefore);
  // The host's last change reached its macro.
  EXPECT_NEAR(Plugin->Macro(1).Value.GetNormalized(), double((Blocks - 1) % 100) / 100.0, 1e-9);

  Plugin->SetEditorAttached(false);
  EXPECT_FALSE(Plugin->IsEditorShown());
}

// The YIMG bytes of a pattern image (decoded from the top as far as asked).
std::vector<uint8_t> PatternYimg(int32_t width, int32_t height) {
  YBitmap image(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) image.SetPixel(x, y, YColor::FromRgba(uint8_t(x * 7), uint8_t(y), 90, 255));
  YMemoryStream memory;
  image.WriteYIMG(memory, 0, 0);
  const auto* data = static_cast<const uint8_t*>(memory.GetData());
  return std::vector<uint8_t>(data, data + memory.GetSize());
}

TEST_F(EditorWithAudioUnderX, AnotherThreadDecodesTheArtWhileTheWindowOpens) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  const std::vector<uint8_t> background = PatternYimg(300, 200), knob = PatternYimg(40, 40);
  for (int32_t round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Embedded images nothing has decoded yet, as in a fresh process.
    Plugin->ImageLibrary.Clear();
    YImageEntry* plugin =
        Plugin->ImageLibrary.RegisterEmbedded(YString("plugin"), background.data(), int32_t(background.size()));
    YImageEntry* button = Plugin->ImageLibrary.RegisterEmbedded(YString("btn"), knob.data(), int32_t(knob.size()));
    // Closed before any paint: the worker is stopped and waited for.
    ASSERT_TRUE(Plugin->CreateEditor());
    Plugin->OpenEditorWindow(true);
    EXPECT_TRUE(Plugin->Window->artAhead.IsStarted());
    CloseEditor();
    // Opened and painted: the first paint waits for the worker.
    ASSERT_TRUE(Plugin->CreateEditor());
    Plugin->OpenEditorWindow(true);
    EXPECT_TRUE(Plugin->Window->artAhead.IsStarted());
    Plugin->Window->Set(YControl::Flag::Visible);
    YWindows::GetWindowSystem()->ShowWindow(Plugin->Window);
    Plugin->SetEditorAttached(true);
    ASSERT_TRUE(X11Test::RunUntil(*Loop, [&] { return Plugin->Window->Paints > 0; }));
    EXPECT_FALSE(Plugin->Window->artAhead.IsStarted());
    EXPECT_TRUE(plugin->IsComplete());
    EXPECT_EQ(plugin->GetImage()->GetPixel(299, 199).GetValue(),
              YColor::FromRgba(uint8_t(299 * 7), 199, 90, 255).GetValue());
    EXPECT_GT(button->GetImage()->GetWidth(), 0);
    Plugin->SetEditorAttached(false);
    CloseEditor();
  }
}

}  // namespace yx11editorthread_test
