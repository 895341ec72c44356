// The audio-file dialog (sox-made WAV files loaded and compared with sox's
// raw dump, the identifiers' remembered files, a failed load, FIFOs refused),
// the native dialog's replacement and the directory selection window, all
// answered by scripts (no modal loop).

#include "gui/selector/YFileDialogs.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SelectorCommandTestSupport.h"
#include "files/YSampleBuffer.h"
#include "gui/selector/YDirectorySelectionWindow.h"
#include "gui/selector/YDirectoryTree.h"
#include "gui/selector/YFileListControl.h"
#include "gui/selector/YFileSelectionWindow.h"
#include "gui/selector/YFileSelector.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YEditControl.h"
#include "system/YFile.h"
#include "system/YFileList.h"

namespace YFileDialogsTest {

using SelectorCommandTest::Output;
using Answer = YModalScript::Answer;

class Dialogs : public SelectorCommandTest::Fixture {
 protected:
  void SetUp() override {
    SelectorCommandTest::Fixture::SetUp();
    MakeFolder("a");
    MakeFolder("b");
    Sox("a/tone.wav", "synth 0.01 sine 440 sine 660");
    Sox("b/noise.wav", "synth 0.005 whitenoise");
    MakeFile("a/broken.wav", "RIFF not really");
  }
  // A 16-bit stereo WAV at 8 kHz made by sox.
  void Sox(const std::string& name, const std::string& effects) {
    const std::string command = "sox -n -r 8000 -c 2 -b 16 '" + Path(name) + "' " + effects;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // sox's raw dump of the file: interleaved signed 16-bit samples.
  std::vector<int16_t> Raw(const std::string& name) {
    const std::string raw = Path("dump.raw");
    const std::string command = "sox '" + Path(name) + "' -t s16 '" + raw + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string bytes = FileTest::ReadFile(raw);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  static YFileSelectionWindow& AsWindow(YControl& window) { return static_cast<YFileSelectionWindow&>(window); }
  // Makes the window's state folder, once.
  void StateFolder(YControl& window) {
    const std::string path = NarrowAscii(window.GetWindowStateFileName());
    std::filesystem::create_directories(path.substr(0, path.rfind('/')));
  }
  // Chooses the file (below the private folder) and clicks Ok.
  Answer Choose(const std::string& file) {
    const YString path = YPath(file);
    return [this, path](YControl& window) {
      StateFolder(window);
      Titles.push_back(NarrowAscii(window.captionText) + "|" + NarrowAscii(window.name));
      AsWindow(window).selector->ShowFile(path);
      EXPECT_TRUE(YModalScript::ClickButton(window, "ok"));
      YEventQueue::GetGlobal().ExecuteAll();
    };
  }
  // Looks at what the window shows on opening, then cancels.
  Answer Opened() {
    return [this](YControl& window) {
      StateFolder(window);
      OpenedOn.push_back(NarrowAscii(AsWindow(window).GetChosenPath()));
    };
  }
  bool Load(const std::string& id, YString* chosen = nullptr, const std::string& title = "") {
    return LoadAudioFileDialog(&MakeWindow(), Buffer, YString::FromCString(title.c_str()),
                               YString::FromCString(id.c_str()), chosen, SelectorTest::ToYString(Root));
  }

  YSampleBuffer Buffer;
  std::vector<std::string> Titles;
  std::vector<std::string> OpenedOn;
};

// ---- the audio-file dialog ----

TEST_F(Dialogs, ASoxFileLoadsAsSoxDumpsIt) {
  YModalScript script;
  script.Then(Choose("a/tone.wav"));
  YString chosen;
  ASSERT_TRUE(Load("", &chosen));
  EXPECT_EQ(NarrowAscii(chosen), Path("a/tone.wav"));
  EXPECT_EQ(NarrowAscii(Buffer.GetName()), Path("a/tone.wav"));
  EXPECT_EQ(Titles, (std::vector<std::string>{"Load audio file|File_LoadAudio"}));
  const std::vector<int16_t> raw = Raw("a/tone.wav");
  ASSERT_EQ(Buffer.GetChannelCount(), 2);
  ASSERT_EQ(size_t(Buffer.GetFrames()) * 2, raw.size());
  int32_t differing = 0;
  for (int32_t frame = 0; frame < Buffer.GetFrames(); ++frame)
    for (int32_t channel = 0; channel < 2; ++channel)
      if (Buffer.GetChannel(channel)[frame] != float(raw[size_t(frame) * 2 + size_t(channel)]) * 3.0518509e-05f)
        ++differing;
  EXPECT_EQ(differing, 0);
}

TEST_F(Dialogs, EachIdentifierReopensOnItsLastFile) {
  YModalScript script;
  script.Then(Choose("a/tone.wav"));
  ASSERT_TRUE(Load("LoadAudio"));
  script.Then(Choose("b/noise.wav"));
  ASSERT_TRUE(Load("AudioFileAnalysis", nullptr, "Analyse"));
  script.Then(Opened());
  EXPECT_FALSE(Load(""));  // the default identifier, cancelled
  script.Then(Opened());
  EXPECT_FALSE(Load("AudioFileAnalysis"));
  EXPECT_EQ(OpenedOn, (std::vector<std::string>{Path("a/tone.wav"), Path("b/noise.wav")}));
  EXPECT_EQ(Titles, (std::vector<std::string>{"Load audio file|File_LoadAudio", "Analyse|File_AudioFileAnalysis"}));
  EXPECT_EQ(script.GetUnanswered(), 0);
}

TEST_F(Dialogs, AFailedLoadIsReportedWithThePath) {
  YModalScript script;
  script.Then(Choose("a/broken.wav"));
  script.Then(Record(), YButton::ResultOk);
  YString chosen;
  EXPECT_FALSE(Load("", &chosen));
  EXPECT_EQ(NarrowAscii(chosen), Path("a/broken.wav"));  // given before loading
  EXPECT_EQ(Shown, (std::vector<std::string>{"Error loading file \"" + Path("a/broken.wav") + "\"."}));
  // The choice was confirmed: the next window opens on it.
  script.Then(Opened());
  EXPECT_FALSE(Load(""));
  EXPECT_EQ(OpenedOn, (std::vector<std::string>{Path("a/broken.wav")}));
}

TEST_F(Dialogs, ARememberedFifoIsNeverOpened) {
  // Confirm a.wav in c, then replace it by a FIFO: the window reopens on it,
  // Ok refuses it, and a double-click does not return it either.
  MakeFolder("c");
  Sox("c/x.wav", "synth 0.002 sine 100");
  YModalScript script;
  script.Then(Choose("c/x.wav"));
  ASSERT_TRUE(Load(""));
  std::filesystem::remove(Path("c/x.wav"));
  ASSERT_EQ(::mkfifo(Path("c/x.wav").c_str(), 0600), 0);
  script.Then([this](YControl& window) {
    OpenedOn.push_back(NarrowAscii(AsWindow(window).GetChosenPath()));
    EXPECT_TRUE(YModalScript::ClickButton(window, "ok"));
    YEventQueue::GetGlobal().ExecuteAll();
    AsWindow(window).OnFileChosen(nullptr);
  });
  script.Then(Record(), YButton::ResultOk);
  script.Then(Record(), YButton::ResultOk);
  EXPECT_FALSE(Load(""));
  EXPECT_EQ(OpenedOn, (std::vector<std::string>{Path("c/x.wav")}));
  EXPECT_EQ(Shown, (std::vector<std::string>{"You have to select a file.", "You have to select a file."}));
  EXPECT_EQ(script.GetUnanswered(), 0);
}

// ---- the native dialog's replacement ----

TEST_F(Dialogs, TheNativeSaveDialogIsTheFrameworkWindow) {
  YFileFilterList png;
  png.Add(YString("PNG files"), YString("png"));
  MakeFile("a/old.png");
  YModalScript script;
  script.Then([this](YControl& window) {
    StateFolder(window);
    YFileSelectionWindow& files = AsWindow(window);
    Titles.push_back(NarrowAscii(window.captionText) + "|" + NarrowAscii(window.name));
    ASSERT_NE(files.fileNameBox, nullptr);  // save mode
    EXPECT_EQ(files.filterButton, nullptr);
    files.selector->ShowFile(YPath("a"));
    // The filter row's pattern: only PNG files are offered.
    EXPECT_EQ(files.selector->list->GetCount(), 1);
    files.fileNameBox->SetText(YString("shot"));
    EXPECT_TRUE(YModalScript::ClickButton(window, "ok"));
    YEventQueue::GetGlobal().ExecuteAll();
  });
  EXPECT_EQ(NarrowAscii(ShowNativeFileDialog(&MakeWindow(), true, YString("Save screenshot"), &png)),
            Path("a/shot.png"));
  EXPECT_EQ(Titles, (std::vector<std::string>{"Save screenshot|File_NativeSave"}));
  script.Close();
  EXPECT_TRUE(ShowNativeFileDialog(&MakeWindow(), true, YString("Save screenshot"), &png).IsEmpty());
  script.Button("cancel");
  EXPECT_TRUE(ShowNativeFileDialog(&MakeWindow(), false, YString("Open"), nullptr).IsEmpty());
  EXPECT_EQ(script.GetUnanswered(), 0);
}

// ---- the directory selection window ----

class Directories : public SelectorCommandTest::Fixture {
 protected:
  void SetUp() override {
    SelectorCommandTest::Fixture::SetUp();
    MakeFolder("r/x/deep");
    MakeFolder("r/y");
    MakeFolder("other/z");
  }
  // Runs the window; the answer sees it; its chosen folder after the run.
  std::string RunWindow(const std::string& root, const std::function<void(YDirectorySelectionWindow&)>& act,
                        int32_t result, int32_t* got = nullptr) {
    YDirectorySelectionWindow window(&MakeWindow(), YString("Presets"), YString("Choose"), YPath(root), true);
    const std::string path = NarrowAscii(window.GetWindowStateFileName());
    std::filesystem::create_directories(path.substr(0, path.rfind('/')));
    YModalScript script;
    script.Then([&](YControl&) { act(window); }, result);
    const int32_t returned = YModalScript::Run(window);
    if (got != nullptr) *got = returned;
    return NarrowAscii(window.GetChosenPath());
  }
};

TEST_F(Directories, AConfirmedFolderIsShownAgainCancelStoresTooASavedRootWins) {
  int32_t result = 0;
  EXPECT_EQ(RunWindow(
                "r",
                [&](YDirectorySelectionWindow& w) {
                  EXPECT_EQ(NarrowAscii(w.name), "Directory_Presets");
                  EXPECT_NE(w.okButton, nullptr);
                  EXPECT_NE(w.tree->createButton, nullptr);
                  w.tree->SelectAbsolutePath(YPath("r/x/deep"), true);
                },
                YButton::ResultOk, &result),
            Path("r/x/deep"));
  EXPECT_EQ(result, YButton::ResultOk);
  // Reopened on it; Cancel after choosing y stores y.
  std::string seen;
  RunWindow(
      "r",
      [&](YDirectorySelectionWindow& w) {
        seen = NarrowAscii(w.GetChosenPath());
        w.tree->SelectAbsolutePath(YPath("r/y"), true);
      },
      YButton::ResultCancel);
  EXPECT_EQ(seen, Path("r/x/deep"));
  // Another root from the caller: the saved root and folder win.
  std::string root;
  RunWindow(
      "other",
      [&](YDirectorySelectionWindow& w) {
        seen = NarrowAscii(w.GetChosenPath());
        root = NarrowAscii(w.tree->GetNodePath(nullptr));
      },
      YButton::ResultCancel);
  EXPECT_EQ(seen, Path("r/y"));
  EXPECT_EQ(root, Path("r"));
}

}  // namespace YFileDialogsTest
