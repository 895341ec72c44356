// The file selection window, the audio-file dialog, the native dialog's
// replacement and the directory selection window, each run through scripted
// answers (no modal loop): names with the filter's extension, the overwrite
// question, the filter menu, Enter as Ok, Locate through a recording
// xdg-open, the state per identifier (Ok stores, Cancel does not; the
// directory window stores on Cancel too), a damaged "filterindex", FIFOs
// refused for loading, and WAV files made by sox loaded and compared with
// sox's own raw dump.

#include "gui/selector/YFileSelectionWindow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SelectorCommandTestSupport.h"
#include "files/YSampleBuffer.h"
#include "gui/selector/YDirectorySelectionWindow.h"
#include "gui/selector/YDirectoryTree.h"
#include "gui/selector/YFileDialogs.h"
#include "gui/selector/YFileListControl.h"
#include "gui/selector/YFileSelector.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YPopupMenu.h"
#include "system/YFile.h"
#include "system/YFileList.h"
#include "system/YXmlNode.h"

namespace YFileSelectionWindowTest {

using SelectorCommandTest::Output;
using Answer = YModalScript::Answer;

class Windows : public SelectorCommandTest::Fixture {
 protected:
  void SetUp() override {
    SelectorCommandTest::Fixture::SetUp();
    Csv.Add(YString("CSV files"), YString("csv"));
    Two.Add(YString("Wave files"), YString("wav"));
    Two.Add(YString("Text files"), YString("txt;csv"));
    Put("d/points.csv");
    Put("d/song.wav");
    Put("d/notes.txt");
    Put("d/sub/inner.wav");
  }
  void Put(const std::string& file) {
    MakeFolder(file.substr(0, file.rfind('/')));
    MakeFile(file);
  }
  // The window's state file, its folder made.
  std::string StateFile(YControl& window) {
    const std::string path = NarrowAscii(window.GetWindowStateFileName());
    std::filesystem::create_directories(path.substr(0, path.rfind('/')));
    return path;
  }
  static YFileSelectionWindow& AsWindow(YControl& window) { return static_cast<YFileSelectionWindow&>(window); }
  // Clicks the button and runs the click's posted handlers.
  static void Click(YControl& window, const char* name) {
    EXPECT_TRUE(YModalScript::ClickButton(window, name)) << name;
    YEventQueue::GetGlobal().ExecuteAll();
  }
  // Answers: types a name into the file-name box, then clicks Ok.
  static Answer TypeAndOk(const std::string& name) {
    return [name](YControl& window) {
      AsWindow(window).fileNameBox->SetText(YString::FromCString(name.c_str()));
      Click(window, "ok");
    };
  }
  // Selects the file (a path below the private folder) as a click would.
  Answer ClickFile(const std::string& path, bool ok) {
    const YString full = YPath(path);
    return [full, ok](YControl& window) {
      YFileSelectionWindow& files = AsWindow(window);
      files.selector->ShowFile(full);
      files.OnFileClicked(nullptr);
      if (ok) {
        Click(window, "ok");
      }
    };
  }
  YFileSelectionWindow* New(const std::string& id, bool save, const YFileFilterList* filters,
                            const std::string& root = "d") {
    return new YFileSelectionWindow(&MakeWindow(), YString::FromCString(id.c_str()), save, YString("Title"), filters,
                                    root.empty() ? YString() : YPath(root), YFileSelector::DefaultOptions);
  }
  // Runs a window to its end and gives the result; the window deleted after.
  int32_t RunWindow(YFileSelectionWindow* window, std::string* path = nullptr) {
    StateFile(*window);
    const int32_t result = YModalScript::Run(*window);
    if (path != nullptr) *path = NarrowAscii(window->GetChosenPath());
    delete window;
    Run();
    return result;
  }
  static std::string BoxText(YControl& window) { return SelectorCommandTest::Fixture::BoxText(window); }

  YFileFilterList Csv;
  YFileFilterList Two;
};

// ---- names ----

// A typed name that ends in the extension (any case) keeps it as typed.
TEST_F(Windows, SaveModeAppendsTheSingleExtension) {
  struct Case {
    std::string typed, saved;
  } cases[] = {{"points2", "points2.csv"},
               {"new.csv", "new.csv"},
               {"NEW.CSV", "NEW.CSV"},
               {"a b", "a b.csv"},
               {"table.csv.txt", "table.csv.txt.csv"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    YModalScript script;
    script.Then(TypeAndOk(c.typed));
    std::string path;
    EXPECT_EQ(RunWindow(New("Save", true, &Csv), &path), YButton::ResultOk);
    EXPECT_EQ(path, Path("d/" + c.saved));
    EXPECT_EQ(script.GetUnanswered(), 0);
  }
  // Without a filter, or with two extensions in the row, the name stays.
  YModalScript script;
  script.Then(TypeAndOk("plain"));
  std::string path;
  EXPECT_EQ(RunWindow(New("Save", true, nullptr), &path), YButton::ResultOk);
  EXPECT_EQ(path, Path("d/plain"));
}

TEST_F(Windows, ClickingAFileFillsTheNameWithoutTheExtension) {
  std::unique_ptr<YFileSelectionWindow> window(New("Click", true, &Csv));
  window->selector->ShowFile(YPath("d/points.csv"));
  window->OnFileClicked(nullptr);
  EXPECT_EQ(NarrowAscii(window->fileNameBox->GetText()), "points");
  EXPECT_EQ(window->fileNameBox->selectionAnchor, 0);
  EXPECT_EQ(window->fileNameBox->selectionEnd, YEditControl::SelectAllEnd);  // all of it
  EXPECT_EQ(NarrowAscii(window->GetFileName()), "points.csv");
  // Without a single extension the whole name.
  std::unique_ptr<YFileSelectionWindow> plain(New("Click2", true, nullptr));
  plain->selector->ShowFile(YPath("d/points.csv"));
  plain->OnFileClicked(nullptr);
  EXPECT_EQ(NarrowAscii(plain->fileNameBox->GetText()), "points.csv");
}

// ---- closing ----

TEST_F(Windows, ADoubleClickInSaveModeAsksBeforeOverwritingInLoadModeCloses) {
  std::vector<std::string> asked;
  const YString file = YPath("d/points.csv");
  auto doubleClick = [file](YControl& window) {
    AsWindow(window).selector->ShowFile(file);
    AsWindow(window).OnFileChosen(nullptr);
  };
  {
    YModalScript script;
    script.Then(doubleClick);
    // The question is formatted content (the path in red below the text).
    script.Then(
        [&](YControl& box) {
          const YCaption* shown = static_cast<YMessageBox&>(box).info->caption.Get();
          asked.push_back(shown != nullptr && shown->Content != nullptr ? "content" : BoxText(box));
        },
        YButton::ResultNo);  // No: stays open
    YFileSelectionWindow* window = New("Over", true, &Csv);
    EXPECT_EQ(RunWindow(window), YButton::ResultCancel);  // closed by the script afterwards
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "content");
  }
  {
    YModalScript script;
    script.Then(doubleClick);
    script.Result(YButton::ResultYes);
    std::string path;
    EXPECT_EQ(RunWindow(New("Over", true, &Csv), &path), YButton::ResultOk);
    EXPECT_EQ(path, Path("d/points.csv"));
  }
  {
    YModalScript script;
    script.Then(doubleClick);
    std::string path;
    EXPECT_EQ(RunWindow(New("Load", false, &Csv), &path), YButton::ResultOk);
    EXPECT_EQ(path, Path("d/points.csv"));
    EXPECT_EQ(script.GetAnswered(), 1);  // no question
    EXPECT_EQ(script.GetUnanswered(), 0);
  }
}

TEST_F(Windows, OkWithoutAFileSaysSoAndStaysOpen) {
  std::vector<std::string> shown;
  YModalScript script;
  script.Then([](YControl& window) { Click(window, "ok"); });
  script.Then([&](YControl& box) { shown.push_back(BoxText(box)); }, YButton::ResultOk);
  // Load mode in an empty folder: no file to return.
  MakeFolder("empty");
  EXPECT_EQ(RunWindow(New("Load", false, nullptr, "empty")), YButton::ResultCancel);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "You have to select a file.");
}

// Saving needs a name that is not blank (".csv" alone would be a hidden
// file) in a folder on disk: the tree's root has no folder of its own, and a
// path without one would land in the host's working folder.
TEST_F(Windows, SaveModeRefusesABlankNameAndTheTreesRoot) {
  struct Case {
    std::string typed, root;
  } cases[] = {{"", "d"}, {"   ", "d"}, {".csv", "d"}, {" .csv", "d"}, {"shot", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.typed + "\" under \"" + c.root + "\"");
    std::vector<std::string> shown;
    YModalScript script;
    script.Then(TypeAndOk(c.typed));
    script.Then([&](YControl& box) { shown.push_back(BoxText(box)); }, YButton::ResultOk);
    YFileSelectionWindow* window = New("Blank", true, &Csv, c.root);
    EXPECT_EQ(RunWindow(window), YButton::ResultCancel) << "stays open until the script closes it";
    EXPECT_EQ(shown, std::vector<std::string>{"You have to select a file."});
  }
}

TEST_F(Windows, EnterAnywhereIsOk) {
  YModalScript script;
  script.Then([](YControl& window) {
    AsWindow(window).fileNameBox->SetText(YString("entered"));
    YModalScript::PressKey(window, YModalScript::KeyEnter);
    YEventQueue::GetGlobal().ExecuteAll();
  });
  std::string path;
  EXPECT_EQ(RunWindow(New("Enter", true, &Csv), &path), YButton::ResultOk);
  EXPECT_EQ(path, Path("d/entered.csv"));
}

// ---- the filter ----

TEST_F(Windows, OneFilterRowHasNoButtonSeveralHaveAMenu) {
  std::unique_ptr<YFileSelectionWindow> one(New("One", false, &Csv));
  EXPECT_EQ(one->filterButton, nullptr);
  EXPECT_EQ(one->selector->list->GetCount(), 1);  // points.csv
  std::unique_ptr<YFileSelectionWindow> none(New("None", false, nullptr));
  EXPECT_EQ(none->selector->list->GetCount(), 3);

  std::unique_ptr<YFileSelectionWindow> two(New("Two", false, &Two));
  ASSERT_NE(two->filterButton, nullptr);
  EXPECT_EQ(NarrowAscii(two->GetFilterLabel(0)), "Wave files (wav)");
  EXPECT_EQ(NarrowAscii(two->GetFilterLabel(1)), "Text files (csv;txt)");
  EXPECT_EQ(NarrowAscii(two->GetFilterLabel(2)), "");
  EXPECT_EQ(two->selector->list->GetCount(), 1);  // song.wav
  two->OnFilterButton(nullptr);
  ASSERT_NE(two->filterMenu, nullptr);
  EXPECT_EQ(NarrowAscii(two->filterMenu->name), "FilterMenu");
  two->filterMenu->resultId = 1;
  two->OnFilterChosen(nullptr);
  EXPECT_EQ(two->filterIndex, 1);
  EXPECT_EQ(two->selector->list->GetCount(), 2);  // notes.txt, points.csv
  YString text;
  two->filterButton->caption.GetText(text);
  EXPECT_EQ(NarrowAscii(text), "Text files (csv;txt)");
  two->filterMenu->resultId = -1;  // nothing chosen
  two->OnFilterChosen(nullptr);
  EXPECT_EQ(two->filterIndex, 1);
}

// ---- state ----

TEST_F(Windows, OkStoresTheStateCancelDoesNot) {
  {
    YModalScript script;
    script.Then(ClickFile("d/sub/inner.wav", true));
    EXPECT_EQ(RunWindow(New("Kept", false, nullptr)), YButton::ResultOk);
  }
  {
    // Cancel after moving elsewhere: the next window still shows inner.wav.
    YModalScript script;
    script.Then([&](YControl& window) {
      YFileSelectionWindow& files = AsWindow(window);
      EXPECT_EQ(NarrowAscii(files.selector->GetCurrentDirectory()), Path("d/sub"));
      EXPECT_EQ(NarrowAscii(files.GetFileName()), "inner.wav");
      EXPECT_EQ(NarrowAscii(files.pathBox->GetText()), "sub");
      ClickFile("d/song.wav", false)(window);
      Click(window, "cancel");
    });
    EXPECT_EQ(RunWindow(New("Kept", false, nullptr)), YButton::ResultCancel);
  }
  {
    YModalScript script;
    script.Then(
        [&](YControl& window) { EXPECT_EQ(NarrowAscii(AsWindow(window).GetChosenPath()), Path("d/sub/inner.wav")); });
    RunWindow(New("Kept", false, nullptr));
    // Another identifier starts afresh.
    script.Then([&](YControl& window) {
      EXPECT_EQ(NarrowAscii(AsWindow(window).selector->GetCurrentDirectory()), Path("d"));
    });
    RunWindow(New("Other", false, nullptr));
  }
  // The file is the framework's state file of "File_Kept".
  YFileSelectionWindow* probe = New("Kept", false, nullptr);
  const std::string file = StateFile(*probe);
  delete probe;
  EXPECT_EQ(file.substr(file.rfind('/') + 1), "Window_File_Kept.winstate");
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(Windows, AFilterIndexOutsideTheRowsIsIgnored) {
  struct Case {
    const char* saved;
    int32_t index;
  } cases[] = {{"1", 1}, {"99", 0}, {"-1", 0}, {"2", 0}, {"x", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    std::unique_ptr<YFileSelectionWindow> window(New("Index", false, &Two));
    YXmlNode state{YString("ControlState")};
    window->SaveState(state);
    state.SetAttribute(YHashedName::FromAscii("filterindex"), YVariant(YString::FromCString(c.saved)));
    window->LoadState(state);
    EXPECT_EQ(window->filterIndex, c.index);
    EXPECT_EQ(window->selector->list->GetCount(), c.index == 1 ? 2 : 1);
  }
}

TEST_F(Windows, HelpTextsAndControls) {
  std::unique_ptr<YFileSelectionWindow> save(New("Help", true, &Two));
  struct Case {
    const YControl* control;
    const char* start;
  } cases[] = {
      {save.get(), "<name>File selection window</name> serves to select a file to save or load data."},
      {save->pathBox, "<name>Path</name> contains the current path."},
      {save->locateButton,
       "<name><img icon=search> Locate</name> button shows the selected folder in system explorer/finder."},
      {save->fileNameBox, "<name>Filename</name> contains the current filename into which to save data."},
      {save->filterButton,
       "<name>Filter</name> button changes the current filter, which modifies the set of files shown in the file "
       "list based on their extension."},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.control, nullptr) << c.start;
    EXPECT_EQ(NarrowAscii(c.control->helpText).rfind(c.start, 0), 0u) << NarrowAscii(c.control->helpText);
  }
  EXPECT_EQ(NarrowAscii(save->name), "File_Help");
  EXPECT_EQ(NarrowAscii(save->selector->name), "fileselector");
  EXPECT_EQ(save->selector->list->minVisibleRows, 16);
  EXPECT_EQ(save->minClientSize.X, 600);
  EXPECT_EQ(NarrowAscii(save->customPanel->name), "custom");
  // Load mode has no file-name box.
  std::unique_ptr<YFileSelectionWindow> load(New("Help2", false, nullptr));
  EXPECT_EQ(load->fileNameBox, nullptr);
  EXPECT_EQ(load->filterButton, nullptr);
}

// ---- the path box ----

TEST_F(Windows, ATypedPathIsFollowedWhenItLeadsToAFolder) {
  std::unique_ptr<YFileSelectionWindow> window(New("Typed", false, nullptr));
  struct Case {
    std::string typed, folder, shown;
  } cases[] = {{"sub", "d/sub", "sub"},
               {"nowhere", "d/sub", "nowhere"},  // nothing happens
               {"", "d", ""},
               {Path("d/sub"), "d/sub", "sub"}};  // absolute inside the root
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    window->pathBox->SetText(YString::FromCString(c.typed.c_str()));
    window->OnPathEntered(nullptr);
    EXPECT_EQ(NarrowAscii(window->selector->GetCurrentDirectory()), Path(c.folder));
    EXPECT_EQ(NarrowAscii(window->pathBox->GetText()), c.shown);
  }
  EXPECT_EQ(window->selector->list->GetCount(), 1);  // inner.wav
}

// ---- Locate ----

TEST_F(Windows, LocateOpensTheFolderThroughXdgOpen) {
  // A recording xdg-open first on the PATH.
  MakeFolder("bin");
  const std::string log = Path("xdg.log");
  FileTest::WriteFile(Path("bin/xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$#:$1\" >> '" + log + "'\n");
  ::chmod(Path("bin/xdg-open").c_str(), 0755);
  const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", (Path("bin") + ":" + oldPath).c_str(), 1);
  Put("d/a $(touch pwned) b/x.wav");
  std::unique_ptr<YFileSelectionWindow> window(New("Locate", false, nullptr));
  window->selector->ShowFile(YPath("d/a $(touch pwned) b"));
  window->OnLocate(nullptr);
  // The child writes at its own pace, and its log shows before its line
  // does: wait for the whole line (the bound only ends a hang).
  const auto lineWritten = [&log] {
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !text.empty() && text.back() == '\n';
  };
  const auto start = std::chrono::steady_clock::now();
  while (!lineWritten() && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) ::usleep(10000);
  ::setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(Output("cat '" + log + "'"), "1:" + Path("d/a $(touch pwned) b"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// ---- FIFOs ----

TEST_F(Windows, AFifoIsNeverReturnedForLoading) {
  ASSERT_EQ(::mkfifo(Path("d/pipe.wav").c_str(), 0600), 0);
  std::vector<std::string> shown;
  YModalScript script;
  script.Then(ClickFile("d/pipe.wav", true));
  script.Then([&](YControl& box) { shown.push_back(BoxText(box)); }, YButton::ResultOk);
  EXPECT_EQ(RunWindow(New("Fifo", false, nullptr)), YButton::ResultCancel);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "You have to select a file.");
  // A double-click on it does not close the window either.
  const YString pipe = YPath("d/pipe.wav");
  script.Then([pipe](YControl& window) {
    AsWindow(window).selector->ShowFile(pipe);
    AsWindow(window).OnFileChosen(nullptr);
  });
  script.Then([&](YControl& box) { shown.push_back(BoxText(box)); }, YButton::ResultOk);
  EXPECT_EQ(RunWindow(New("Fifo", false, nullptr)), YButton::ResultCancel);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], "You have to select a file.");
}

}  // namespace YFileSelectionWindowTest
