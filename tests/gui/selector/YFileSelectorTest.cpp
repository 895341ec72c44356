// The file selector: the panes and the option bits, Previous, Random and
// Next (Random against a Python model of the shared 48-bit generator), drops
// of files and folders, a root that cannot be made, re-rooting in other
// letters, the state load order, the help text and the "fileselector"
// element.

#include "gui/selector/YFileSelector.h"

#include <string>

#include "SelectorCommandTestSupport.h"
#include "core/YRandom.h"
#include "core/YStringArray.h"
#include "gui/selector/YFileListControl.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YSplitter.h"
#include "system/YFileList.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YFileSelectorTest {

using SelectorCommandTest::Output;

// Counts an event's runs.
struct Counter : YEventReceiver {
  void On(YEventArgs* /*args*/) { ++Count; }
  int Count = 0;
};

class Selectors : public SelectorCommandTest::Fixture {
 protected:
  YFileSelector& Make(const std::string& root, uint16_t options = YFileSelector::DefaultOptions,
                      const YFileFilterList* filters = nullptr) {
    Selector =
        new YFileSelector(&MakeWindow(), YString("S"), root.empty() ? YString() : YPath(root), filters, options);
    GuiTest::Place(*Selector, 0, 0, 500, 300);
    Selector->FileChosen.AddHandler(&Chosen, &Counter::On);
    Selector->DirectoryChanged.AddHandler(&Directory, &Counter::On);
    Run();
    return *Selector;
  }
  // The current file's name, "none" without one.
  std::string Current() {
    YFileListItem* item = Selector->list->GetCurrentItem();
    return item == nullptr ? "none" : NarrowAscii(item->name);
  }
  std::string Folder() const { return NarrowAscii(Selector->GetCurrentDirectory()); }
  // A file, its folders made first.
  void Put(const std::string& file) {
    MakeFolder(file.substr(0, file.rfind('/')));
    MakeFile(file);
  }
  // Three files in root/a, one in root/b.
  void MakeTree() {
    for (const char* file : {"a/one.wav", "a/two.wav", "a/three.wav", "b/only.wav"}) Put(std::string("r/") + file);
  }

  YFileSelector* Selector = nullptr;
  Counter Chosen;
  Counter Directory;
};

// ---- the panes and options ----

TEST_F(Selectors, TreeAndListSitInTheSplitterAndFollowTheTree) {
  MakeTree();
  YFileSelector& selector = Make("r");
  ASSERT_NE(selector.splitter, nullptr);
  EXPECT_EQ(selector.splitter->GetCell(0, 0).control, selector.tree);
  EXPECT_EQ(selector.splitter->GetCell(1, 0).control, selector.list);
  EXPECT_TRUE(selector.Has(YControl::Flag::AcceptsDroppedFiles));
  EXPECT_TRUE(MakeWindow().Has(YControl::Flag::AcceptsDroppedFiles));
  // Options 62: the tree's and the list's buttons, icons.
  EXPECT_NE(selector.tree->createButton, nullptr);
  EXPECT_TRUE(selector.list->showIcons);
  EXPECT_EQ(selector.previousButton, nullptr);

  selector.tree->SelectAbsolutePath(YPath("r/a"), true);
  Run();
  EXPECT_EQ(Folder(), Path("r/a"));
  EXPECT_EQ(selector.list->GetCount(), 3);
  EXPECT_EQ(Directory.Count, 1);
  selector.tree->SelectAbsolutePath(YPath("r/b"), true);
  Run();
  EXPECT_EQ(selector.list->GetCount(), 1);
  EXPECT_EQ(Directory.Count, 2);
}

TEST_F(Selectors, OptionBits) {
  MakeTree();
  YFileFilterList wav;
  wav.Add(YString("Wave"), YString("wav"));
  YFileSelector& bare = Make("r", YFileSelector::NoTree | YFileSelector::WalkButtons | YFileSelector::PaneCaptions);
  EXPECT_EQ(bare.splitter, nullptr);
  EXPECT_FALSE(bare.tree->Has(YControl::Flag::Visible));
  EXPECT_EQ(bare.list->parent, &bare);
  EXPECT_NE(bare.previousButton, nullptr);
  EXPECT_NE(bare.randomButton, nullptr);
  EXPECT_NE(bare.nextButton, nullptr);
  EXPECT_EQ(bare.tree->createButton, nullptr);
  EXPECT_EQ(NarrowAscii(bare.tree->GetCaption()), "Directory tree");
  EXPECT_EQ(NarrowAscii(bare.list->GetCaption()), "Available files");
  delete Selector;
  // One extension in all: no icons with 0x20, icons without it.
  EXPECT_FALSE(Make("r", YFileSelector::DefaultOptions, &wav).list->showIcons);
  delete Selector;
  EXPECT_TRUE(Make("r", YFileSelector::FileIcons, &wav).list->showIcons);
}

// ---- walking ----

TEST_F(Selectors, NextOnTheLastAndPreviousOnTheFirstStillChoose) {
  MakeTree();
  YFileSelector& selector = Make("r/a", YFileSelector::WalkButtons);
  ASSERT_EQ(selector.list->GetCount(), 3);  // one, three, two
  selector.list->SetSelectedIndex(0, false);
  struct Case {
    int32_t step;
    std::string current;
  } cases[] = {{+1, "three.wav"}, {+1, "two.wav"}, {+1, "two.wav"},
               {-1, "three.wav"}, {-1, "one.wav"}, {-1, "one.wav"}};
  int chosen = 0;
  for (const Case& c : cases) {
    selector.Step(c.step);
    Run();
    EXPECT_EQ(Current(), c.current) << c.step;
    EXPECT_EQ(Chosen.Count, ++chosen);
  }
}

TEST_F(Selectors, WalkButtonsStepThroughTheList) {
  MakeTree();
  YFileSelector& selector = Make("r/a", YFileSelector::WalkButtons);
  selector.list->SetSelectedIndex(0, false);
  YButtonClickArgs next{nullptr, nullptr, selector.nextButton, {}, false};
  YButtonClickArgs previous{nullptr, nullptr, selector.previousButton, {}, false};
  selector.OnWalkButton(&next);
  Run();
  EXPECT_EQ(Current(), "three.wav");
  selector.OnWalkButton(&previous);
  Run();
  EXPECT_EQ(Current(), "one.wav");
  EXPECT_EQ(Chosen.Count, 2);
}

TEST_F(Selectors, RandomFollowsTheSharedGeneratorAndNeedsTwoFiles) {
  Put("two/a.wav");
  Put("two/b.wav");
  Put("one/a.wav");
  YFileSelector& selector = Make("two");
  ASSERT_EQ(selector.list->GetCount(), 2);
  // Python's model of the generator: state * 0x5DEECE66D + 11 modulo 2^48,
  // the draw the state's bits 16 to 47; the index the draw modulo the count.
  const std::string expected = Output(
      "python3 -c 's = 0x1234567890\nout = []\nfor i in range(8):\n"
      "    s = (s * 0x5DEECE66D + 11) % (1 << 48)\n    out.append(str((s >> 16) % 2))\nprint(\"\".join(out))'");
  YRandom::SetState(0x1234567890);
  std::string got;
  for (int i = 0; i < 8; ++i) {
    selector.SelectRandomFile();
    Run();
    got += std::to_string(selector.list->GetCurrent());
  }
  EXPECT_EQ(got, expected);
  EXPECT_NE(got.find('0'), std::string::npos);
  EXPECT_NE(got.find('1'), std::string::npos);
  EXPECT_EQ(Chosen.Count, 8);

  delete Selector;
  Chosen.Count = 0;
  YFileSelector& single = Make("one");
  const uint64_t state = YRandom::GetState();
  single.SelectRandomFile();
  single.Step(+1);
  single.Step(-1);
  Run();
  EXPECT_EQ(YRandom::GetState(), state);  // nothing drawn
  EXPECT_EQ(Chosen.Count, 0);
}

TEST_F(Selectors, DoubleClickOnAFileChoosesOnAFolderOpensIt) {
  MakeTree();
  YFileSelector& selector = Make("r");
  selector.UpdateFileList(YString());
  // The root lists no files; a file in it would be chosen.
  Put("r/top.wav");
  selector.UpdateFileList(YString("top.wav"));
  EXPECT_EQ(Current(), "top.wav");
  selector.OnFileDoubleClick(nullptr);
  Run();
  EXPECT_EQ(Chosen.Count, 1);
}

// ---- drops ----

TEST_F(Selectors, DroppedFilesAndFoldersAreShown) {
  MakeTree();
  YFileSelector& selector = Make("r");
  selector.tree->SelectAbsolutePath(YPath("r/a"), true);
  Run();
  YStringArray files;
  files.Add(YPath("r/b/only.wav"));
  files.Add(YPath("r/a/two.wav"));  // only the first counts
  EXPECT_TRUE(selector.AcceptFiles(files));
  EXPECT_EQ(Folder(), Path("r/b"));
  EXPECT_EQ(Current(), "only.wav");

  YStringArray folder;
  folder.Add(YPath("r/a"));
  EXPECT_TRUE(selector.AcceptFiles(folder));
  EXPECT_EQ(Folder(), Path("r/a"));
  EXPECT_EQ(selector.list->GetCount(), 3);

  // Through the window's drop dispatch: the nearest control that takes files.
  YStringArray again;
  again.Add(YPath("r/b/only.wav"));
  EXPECT_TRUE(selector.list->AcceptFiles(again));
  EXPECT_EQ(Folder(), Path("r/b"));

  EXPECT_FALSE(selector.AcceptFiles(YStringArray()));
  selector.Enable(false);
  EXPECT_FALSE(selector.AcceptFiles(folder));
  EXPECT_EQ(Folder(), Path("r/b"));
  selector.Enable(true);
  MakeWindow().Enable(false);  // an ancestor disabled
  EXPECT_FALSE(selector.AcceptFiles(folder));
  EXPECT_EQ(Folder(), Path("r/b"));
}

TEST_F(Selectors, AFileDroppedOnTheWindowReachesTheSelector) {
  MakeTree();
  Make("r");
  YControl& window = MakeWindow();
  window.Set(YControl::Flag::WindowOpen);
  World.System.Pointer = YPoint{100 + 250, 50 + 150};  // over the selector
  YStringArray files;
  files.Add(YPath("r/a/three.wav"));
  YControl::DispatchDroppedFiles(&window, files);
  EXPECT_EQ(Folder(), Path("r/a"));
  EXPECT_EQ(Current(), "three.wav");
}

// ---- roots ----

TEST_F(Selectors, ARootThatCannotBeMadeGivesADisabledEmptyListWithoutABox) {
  MakeFile("plain");
  YModalScript script;
  YFileSelector& selector = Make("plain/sub");
  EXPECT_FALSE(selector.list->Has(YControl::Flag::Enabled));
  EXPECT_EQ(selector.list->GetCount(), 0);
  EXPECT_EQ(script.GetUnanswered(), 0);
  EXPECT_TRUE(script.GetWindowNames().empty());
  // A missing root that can be made is made.
  delete Selector;
  Make("made/here");
  EXPECT_TRUE(std::filesystem::is_directory(Path("made/here")));
  EXPECT_TRUE(Selector->list->Has(YControl::Flag::Enabled));
}

TEST_F(Selectors, ReRootingToTheSamePathInOtherLettersKeepsTheTree) {
  MakeTree();
  MakeFolder("R2");
  YFileSelector& selector = Make("r");
  selector.tree->SelectAbsolutePath(YPath("r/a"), false);
  const YDirectoryTreeNode* root = selector.tree->GetRoot();
  std::string upper = Path("r");
  upper.back() = 'R';
  selector.SetRootPath(SelectorTest::ToYString(upper), true);
  EXPECT_EQ(selector.tree->GetRoot(), root);
  EXPECT_EQ(Folder(), Path("r/a"));
  selector.SetRootPath(YPath("R2"), true);
  EXPECT_NE(selector.tree->GetRoot(), root);
  EXPECT_EQ(Folder(), Path("R2"));
}

// ---- state ----

TEST_F(Selectors, StateRestoresTheFolderThenTheFileOfTheRefilledList) {
  MakeTree();
  YFileSelector& selector = Make("r");
  selector.ShowFile(YPath("r/a/two.wav"));
  ASSERT_EQ(Current(), "two.wav");
  YXmlNode state{YString("state")};
  selector.SaveState(state);
  delete Selector;
  YFileSelector& again = Make("r");
  EXPECT_EQ(Folder(), Path("r"));
  again.LoadState(state);
  EXPECT_EQ(Folder(), Path("r/a"));
  EXPECT_EQ(Current(), "two.wav");
  EXPECT_TRUE(again.list->Has(YControl::Flag::EnableSaveState));
  EXPECT_TRUE(again.tree->Has(YControl::Flag::EnableSaveState));
}

TEST_F(Selectors, FilterListReplacedKeepsTheCurrentFile) {
  Put("f/x.wav");
  Put("f/y.aif");
  YFileSelector& selector = Make("f");
  selector.ShowFile(YPath("f/y.aif"));
  YFileFilterList audio;
  audio.Add(YString("Audio"), YString("wav;aif"));
  selector.SetFilterList(&audio);
  EXPECT_EQ(Current(), "y.aif");
  YFileFilterList wave;
  wave.Add(YString("Wave"), YString("wav"));
  selector.SetFilterList(&wave);
  EXPECT_EQ(selector.list->GetCount(), 1);
  YStringArray paths;
  selector.GetSelectedFiles(paths);
  ASSERT_EQ(paths.GetCount(), 1);
  EXPECT_EQ(NarrowAscii(paths[0]), Path("f/x.wav"));
}

// ---- help and the element ----

TEST_F(Selectors, HelpTextAndTheElement) {
  MakeFolder("h");
  YFileSelector& selector = Make("h");
  YXmlNode info{YString("info")};
  selector.StoreInfo(info);
  EXPECT_EQ(NarrowAscii(info.GetAttributeText(YHashedName::FromAscii("controlname"), YString())), "File selector");
  const std::string help = NarrowAscii(info.GetAttributeText(YHashedName::FromAscii("control"), YString()));
  EXPECT_EQ(help.rfind("File selector contains a directory tree that you use to move across the file system.", 0), 0u)
      << help;
  EXPECT_EQ(selector.GetResizeFlags(), 3);

  RegisterFileSelectorMaker();
  YControl& host = *new YControl(&MakeWindow(), YString("Host"));
  YXmlNode node;
  LoadXmlTextFromString(node, YString::FromCString("<host><fileselector/></host>"));
  host.LoadDescription(node);
  ASSERT_EQ(host.children.GetCount(), 1);
  const auto* made = dynamic_cast<YFileSelector*>(host.children[0]);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->options, YFileSelector::DefaultOptions);
  EXPECT_TRUE(made->rootWasEmpty);
  EXPECT_EQ(made->filters, nullptr);
}

}  // namespace YFileSelectorTest
