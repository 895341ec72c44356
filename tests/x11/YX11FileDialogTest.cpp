// The file selection window in its real modal loop under Xvfb, driven by
// xdotool: a WAV file made by sox chosen in the audio-file dialog with
// Enter and compared with sox's raw dump, and a file name typed into the
// save window and confirmed with Enter (the filter's extension appended).

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "TestTemp.h"
#include "X11GuiTestSupport.h"
#include "X11TestSupport.h"
#include "files/YSampleBuffer.h"
#include "gui/selector/YFileDialogs.h"
#include "gui/selector/YFileSelectionWindow.h"
#include "gui/selector/YFileSelector.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControl.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YModalScript.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "system/YFileList.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace YX11FileDialogTest {

using X11Test::Tool;

std::string Narrow(const YString& text) {
  std::string narrow;
  for (int32_t i = 0; i < text.GetLength(); ++i) narrow += char(text[i]);
  return narrow;
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = TestTemp::Pattern("tarnwick-x11-files-XXXXXX");
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    Folder = std::filesystem::canonical(folder).string();
    if (!X11Test::PrepareDisplay()) return;
    Ready = true;
    YX11Gui::Install();
    Module = std::make_unique<YWindowsModule>();
    Module->InitGui(nullptr, std::make_unique<GuiTest::FrameStyle>(), nullptr);
    Window = std::make_unique<YControl>(Module->PseudoRoot, YString("DialogOwner"));
    Window->style = Module->Style;
    Window->root = Window.get();
    GuiTest::Place(*Window, 100, 100, 300, 200);
    Window->Clear(YControl::Flag::AutoSaveState);
    Window->Clear(YControl::Flag::MoveToScreenCenter);
    EXPECT_TRUE(Window->CreateNativeWindowInPlace(false, false));
    Window->Set(YControl::Flag::LaidOut);
    Window->Set(YControl::Flag::MinimalSizeComputed);
    Window->Set(YControl::Flag::Visible);
    YWindows::GetWindowSystem()->ShowWindow(Window.get());
    for (int i = 0; i < 10; ++i) YX11Gui::GetEventLoop()->RunOnce(10);
  }
  void TearDown() override {
    std::filesystem::remove_all(Folder);
    if (!Ready) return;
    Window.reset();
    Module.reset();
    YX11Gui::Uninstall();
  }
  YString Path(const std::string& name) const { return YString::FromCString((Folder + "/" + name).c_str()); }

  // The window's driver while its modal loop runs here (keys pressed one by one).
  static std::future<std::string> Drive(const std::string& title, const std::string& actions) {
    return X11Test::DriveWindow(title, actions);
  }

  bool Ready = false;
  std::string Folder;
  std::unique_ptr<YWindowsModule> Module;
  std::unique_ptr<YControl> Window;
};

#define NEEDS_DISPLAY() \
  if (!Ready) X11_TEST_NEEDS_DISPLAY()

TEST_F(FileDialogTest, ASoxWaveChosenWithEnterLoadsAsSoxDumpsIt) {
  NEEDS_DISPLAY();
  const std::string wav = Folder + "/tone.wav";
  ASSERT_EQ(std::system(("sox -n -r 8000 -c 2 -b 16 '" + wav + "' synth 0.02 sine 440 sine 1000").c_str()), 0);
  ASSERT_EQ(std::system(("sox '" + wav + "' -t s16 '" + Folder + "/dump.raw'").c_str()), 0);
  std::ifstream dump(Folder + "/dump.raw", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
  std::vector<int16_t> raw(bytes.size() / 2);
  std::memcpy(raw.data(), bytes.data(), raw.size() * 2);

  // The only file of the root is the list's current entry: Enter confirms it.
  auto driver = Drive("Load audio file", "key Return");
  YSampleBuffer buffer;
  YString chosen;
  ASSERT_TRUE(LoadAudioFileDialog(Window.get(), buffer, YString(), YString("X11LoadTest"), &chosen,
                                  YString::FromCString(Folder.c_str())));
  EXPECT_FALSE(driver.get().empty());
  EXPECT_EQ(Narrow(chosen), wav);
  ASSERT_EQ(buffer.GetChannelCount(), 2);
  ASSERT_EQ(size_t(buffer.GetFrames()) * 2, raw.size());
  int32_t differing = 0;
  for (int32_t frame = 0; frame < buffer.GetFrames(); ++frame)
    for (int32_t channel = 0; channel < 2; ++channel)
      if (buffer.GetChannel(channel)[frame] != float(raw[size_t(frame) * 2 + size_t(channel)]) * 3.0518509e-05f)
        ++differing;
  EXPECT_EQ(differing, 0);
}

TEST_F(FileDialogTest, ANameTypedAndEnterSaveWithTheExtension) {
  NEEDS_DISPLAY();
  YFileFilterList csv;
  csv.Add(YString("CSV files"), YString("csv"));
  YFileSelectionWindow window(Window.get(), YString("X11SaveTest"), true, YString("Export points"), &csv,
                              YString::FromCString(Folder.c_str()), YFileSelector::DefaultOptions);
  // The file-name box has the keyboard.
  auto driver = Drive("Export points", "key p o i n t s sleep 0.2 key Return");
  EXPECT_EQ(YModalScript::Run(window), YButton::ResultOk);
  EXPECT_FALSE(driver.get().empty());
  EXPECT_EQ(Narrow(window.GetChosenPath()), Folder + "/points.csv");
}

}  // namespace YX11FileDialogTest
