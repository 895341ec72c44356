// The drive and favourites menus of the directory tree: the drive menu ("/"
// alone) and its choice, favourites added (twice, with other letters, the
// drive list's empty root), the menu sorted while the file keeps the order
// of adding, a vanished favourite answered No and Yes, the menu without
// favourites, removal matching as adding does, a chosen favourite, and paths
// whose blanks the XML reader would collapse or a line break would change, at
// any length. The file is read back by Python's ElementTree and checked by
// xmllint.

#include <filesystem>
#include <string>
#include <vector>

#include "SelectorCommandTestSupport.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YPopupMenu.h"
#include "system/YFile.h"

namespace YDirectoryFavouritesTest {

using SelectorCommandTest::Ls;
using SelectorCommandTest::Output;

class Favourites : public SelectorCommandTest::TreeFixture {
 protected:
  void SetUp() override {
    SelectorCommandTest::TreeFixture::SetUp();
    for (const char* folder : {"tree/A", "tree/b", "tree/c", "tree/Data"}) MakeFolder(folder);
  }

  // Opens the favourites menu and gives the command, as the menu would.
  void Command(int32_t id) {
    Tree->ShowFavouritesMenu();
    Tree->OnFavouriteChosen(id);
    Run();
  }
  void Add(const std::string& name) {
    Select(name);
    Command(YDirectoryTree::AddFavouriteId);
  }
  std::string File() const { return NarrowAscii(YDirectoryTree::GetFavouritesPath()); }
  // The "Path" texts of the file by Python's ElementTree, as they are, "|"
  // between them.
  std::string FileOrder() const {
    return Output(
        "python3 -c 'import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); "
        "print(r.tag + \":\" + \"|\".join(p.text or \"\" for p in r.findall(\"Path\")))' '" +
        File() + "'");
  }
  // Whether Python's ElementTree reads the paths as the "Path" texts of the
  // file, exactly and in this order ("same", else what it read).
  std::string ConformingReading(const std::vector<std::string>& paths) const {
    std::string arguments;
    for (const std::string& path : paths) arguments += " '" + path + "'";
    return Output(
        "python3 -c 'import sys, xml.etree.ElementTree as E\n"
        "ps = [p.text or \"\" for p in E.parse(sys.argv[1]).getroot().findall(\"Path\")]\n"
        "print(\"same\" if ps == sys.argv[2:] else repr(ps))' '" +
        File() + "'" + arguments);
  }
  // Makes the folders and a tree, adds each folder, and answers their paths;
  // no message was shown and xmllint accepts the file.
  std::vector<std::string> AddAll(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) MakeFolder(folder);
    Make();
    for (const std::string& folder : folders) Add(folder);
    EXPECT_TRUE(Shown.empty());
    EXPECT_TRUE(XmllintAccepts());
    std::vector<std::string> absolute;
    for (const std::string& folder : folders) absolute.push_back(Path(folder));
    return absolute;
  }
  // The paths as our reader gives them back.
  static std::vector<std::string> OurReading() {
    YStringArray paths;
    YDirectoryTree::LoadFavourites(paths);
    std::vector<std::string> read;
    for (const YString& path : paths) read.push_back(NarrowAscii(path));
    return read;
  }
  bool XmllintAccepts() const { return Output("xmllint --noout '" + File() + "' && echo ok") == "ok"; }
  std::vector<std::string> MenuPaths() const {
    std::vector<std::string> paths;
    for (const YString& path : Tree->menuPaths) paths.push_back(NarrowAscii(path));
    return paths;
  }
  std::vector<int64_t> MenuIds() const {
    std::vector<int64_t> ids;
    for (int32_t i = 0; i < Tree->popupMenu->GetCount(); ++i) {
      YMenuItem* item = Tree->popupMenu->GetMenuItem(i);
      ids.push_back(item != nullptr ? item->commandId : -2);
    }
    return ids;
  }
  // Chooses the menu's entry of the row as a click would.
  void Choose(int32_t row) {
    Tree->popupMenu->SelectItem(row, false);
    Tree->popupMenu->ChooseCurrentItem();
    Run();
  }
  void WriteFavourites(const std::vector<std::string>& paths) {
    std::string xml = "<FavouritePaths>";
    for (const std::string& path : paths) xml += "<Path>" + path + "</Path>";
    MakeFolder("home/data/Corvane");
    FileTest::WriteFile(File(), xml + "</FavouritePaths>");
  }
};

// ---- drives ----

TEST_F(Favourites, TheDriveMenuHoldsTheRootAloneAndChoosingItMakesItTheRoot) {
  Make("");
  Tree->drivesButton->Activate(nullptr);
  Run();
  ASSERT_NE(Tree->popupMenu, nullptr);
  EXPECT_EQ(MenuPaths(), std::vector<std::string>{"/"});
  EXPECT_EQ(MenuIds(), std::vector<int64_t>{0});
  EXPECT_EQ(Tree->popupMenu->GetMenuItem(0)->caption.Get() != nullptr, true);
  Choose(0);
  EXPECT_EQ(NarrowAscii(Tree->GetRoot()->rootPath), "/");
  YString caption;
  Tree->rootCaption.GetText(caption);
  EXPECT_EQ(NarrowAscii(caption), "/");
  EXPECT_TRUE(Tree->GetRoot()->HasChildren());
  EXPECT_NE(Tree->FindNodeByPath(YString("usr"), false), nullptr);
}

// ---- adding ----

TEST_F(Favourites, AddingTwiceIsRefusedIgnoringCaseAndAccents) {
  Make();
  Add("tree/Data");
  EXPECT_TRUE(Shown.empty());
  EXPECT_EQ(FileOrder(), "FavouritePaths:" + Path("tree/Data"));
  EXPECT_TRUE(XmllintAccepts());
  // Saved through a temporary file that is gone again.
  EXPECT_EQ(Ls(Path("home/data/Corvane")), "FavouritePaths.xml");
  {
    YModalScript script;
    script.Then(Record(), YMessageResult::First);
    Add("tree/Data");
    EXPECT_EQ(script.GetPending(), 0);
  }
  EXPECT_EQ(Shown, std::vector<std::string>{"Directory '" + Path("tree/Data") + "' already is in the Favourites."});
  // Stored with other letters and accents: the same folder.
  WriteFavourites({Path("tree/d\xC3\xA0TA")});
  Shown.clear();
  {
    YModalScript script;
    script.Then(Record(), YMessageResult::First);
    Add("tree/Data");
    EXPECT_EQ(script.GetPending(), 0);
  }
  EXPECT_EQ(Shown, std::vector<std::string>{"Directory '" + Path("tree/Data") + "' already is in the Favourites."});
  EXPECT_EQ(FileOrder(), "FavouritePaths:" + Path("tree/d\xC3\xA0TA"));
}

TEST_F(Favourites, ALongPathWithBlanksComesBackAsItWasAdded) {
  const std::string folder = "tree/a folder with blanks that goes on and on/past sixty characters of path";
  MakeFolder(folder);
  Make();
  Add(folder);
  EXPECT_TRUE(XmllintAccepts());
  Tree->ShowFavouritesMenu();
  EXPECT_EQ(MenuPaths(), std::vector<std::string>{Path(folder)});
  Choose(0);
  EXPECT_EQ(Selected(), Path(folder));
}

TEST_F(Favourites, PathsWithRunsOfBlanksOrBlanksAtTheirEndsComeBackExactly) {
  // The reader collapses blanks in element text, so these need their exact
  // text kept beside it; an ordinary path is stored as before.
  const std::vector<std::string> folders = {"tree/a  b", "tree/ lead", "tree/trail ", "tree/tab\tbed", "tree/b"};
  const std::vector<std::string> absolute = AddAll(folders);
  // Python's ElementTree reads each path exactly from its element's text;
  // ours from "Exact" where it has one.
  EXPECT_EQ(ConformingReading(absolute), "same");
  EXPECT_EQ(
      Output("python3 -c 'import sys, xml.etree.ElementTree as E\n"
             "print(\"|\".join(\",\".join(p.keys()) for p in E.parse(sys.argv[1]).getroot().findall(\"Path\")))' '" +
             File() + "'"),
      "Exact||Exact|Exact|");
  EXPECT_EQ(OurReading(), absolute);
  // A chosen one is found, and each is removed by its exact text.
  Tree->ShowFavouritesMenu();
  ASSERT_EQ(MenuPaths().size(), folders.size());
  Choose(0);
  EXPECT_EQ(Selected(), MenuPaths()[0]);
  for (const std::string& folder : folders) {
    Select(folder);
    Command(YDirectoryTree::RemoveFavouriteId);
  }
  EXPECT_TRUE(Shown.empty());
  EXPECT_EQ(FileOrder(), "FavouritePaths:");
}

// Paths longer than a line of the indented layout, with blanks where it
// would break them: past its first 60 characters wherever the test's folder
// lies, after and before a separator, in runs, a tab and at the end.
TEST_F(Favourites, LongPathsWithBlanksComeBackExactlyInEveryReader) {
  const std::string deep = "tree/" + std::string(70, 'x');
  const std::vector<std::string> folders = {
      "tree/one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen", deep + "/ lead",
      deep + "/trail /b", deep + "/a  b\tc ", deep + "/" + std::string(60, 'y') + " z"};
  std::vector<std::string> absolute = AddAll(folders);
  EXPECT_EQ(ConformingReading(absolute), "same");
  EXPECT_EQ(OurReading(), absolute);
  // Written again after a removal, the others still come back exactly.
  Select(folders[0]);
  Command(YDirectoryTree::RemoveFavouriteId);
  absolute.erase(absolute.begin());
  EXPECT_EQ(ConformingReading(absolute), "same");
  EXPECT_EQ(OurReading(), absolute);
}

TEST_F(Favourites, TheDriveListsRootAddsAnEmptyPath) {
  Make("");
  EXPECT_EQ(Selected(), "root");
  Command(YDirectoryTree::AddFavouriteId);
  EXPECT_EQ(FileOrder(), "FavouritePaths:");
  EXPECT_EQ(Output("python3 -c 'import sys, xml.etree.ElementTree as E; "
                   "print(len(E.parse(sys.argv[1]).getroot().findall(\"Path\")))' '" +
                   File() + "'"),
            "1");
  EXPECT_TRUE(XmllintAccepts());
}

TEST_F(Favourites, TheMenuIsSortedWhileTheFileKeepsTheOrderOfAdding) {
  Make();
  for (const char* folder : {"tree/c", "tree/b", "tree/Data", "tree/A"}) Add(folder);
  EXPECT_EQ(FileOrder(), "FavouritePaths:" + Path("tree/c") + "|" + Path("tree/b") + "|" + Path("tree/Data") + "|" +
                             Path("tree/A"));
  EXPECT_TRUE(XmllintAccepts());
  Tree->ShowFavouritesMenu();
  ASSERT_NE(Tree->popupMenu, nullptr);
  EXPECT_EQ(MenuPaths(),
            (std::vector<std::string>{Path("tree/A"), Path("tree/b"), Path("tree/c"), Path("tree/Data")}));
  const std::vector<int64_t> ids = MenuIds();
  ASSERT_EQ(ids.size(), 7u);
  EXPECT_EQ(std::vector<int64_t>(ids.begin(), ids.begin() + 4), (std::vector<int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(ids[5], YDirectoryTree::AddFavouriteId);
  EXPECT_EQ(ids[6], YDirectoryTree::RemoveFavouriteId);
  // Choosing one returns to the drive list and selects it there.
  Choose(2);
  EXPECT_TRUE(Tree->GetRoot()->rootPath.IsEmpty());
  EXPECT_EQ(Selected(), Path("tree/c"));
}

TEST_F(Favourites, WithoutFavouritesTheMenuHoldsTheTwoCommandsAlone) {
  Make();
  Tree->ShowFavouritesMenu();
  EXPECT_EQ(MenuIds(), (std::vector<int64_t>{YDirectoryTree::AddFavouriteId, YDirectoryTree::RemoveFavouriteId}));
  EXPECT_FALSE(std::filesystem::exists(File()));
}

// ---- vanished folders ----

TEST_F(Favourites, AVanishedFavouriteAnsweredNoStaysAndYesGoes) {
  MakeFolder("tree/gone");
  Make();
  Add("tree/gone");
  Add("tree/b");
  std::filesystem::remove(Path("tree/gone"));
  const std::string question = "Directory '" + Path("tree/gone") +
                               "' doesn't exist. Do you want to remove it from the favourites?";
  for (const int32_t answer : {YMessageResult::No, YMessageResult::Yes}) {
    SCOPED_TRACE(answer);
    Shown.clear();
    Tree->ShowFavouritesMenu();
    ASSERT_EQ(MenuPaths(), (std::vector<std::string>{Path("tree/b"), Path("tree/gone")}));
    YModalScript script;
    script.Then(Record(), answer);
    Choose(1);
    EXPECT_EQ(script.GetPending(), 0);
    EXPECT_EQ(Shown, std::vector<std::string>{question});
  }
  EXPECT_EQ(FileOrder(), "FavouritePaths:" + Path("tree/b"));
  Tree->ShowFavouritesMenu();
  EXPECT_EQ(MenuPaths(), std::vector<std::string>{Path("tree/b")});
  EXPECT_EQ(Ls(Path("tree")), "A Data b c");
}

// ---- removing ----

TEST_F(Favourites, RemovingMatchesAsAddingDoesTheExactTextFirst) {
  MakeFolder("tree/data/x");
  WriteFavourites({Path("tree/Data"), Path("tree/data"), Path("tree/DATA/x"), Path("tree/b")});
  Make();
  // "Data" and "data" are both stored: the exact text goes.
  Select("tree/data");
  {
    YModalScript script;
    Command(YDirectoryTree::RemoveFavouriteId);
    EXPECT_TRUE(script.GetWindowNames().empty());
  }
  EXPECT_EQ(FileOrder(), "FavouritePaths:" + Path("tree/Data") + "|" + Path("tree/DATA/x") + "|" + Path("tree/b"));
  // Stored in other letters than the folder's path: found all the same,
  // as adding it again would be refused.
  Select("tree/data/x");
  {
    YModalScript script;
    Command(YDirectoryTree::RemoveFavouriteId);
    EXPECT_TRUE(script.GetWindowNames().empty());
  }
  EXPECT_EQ(FileOrder(), "FavouritePaths:" + Path("tree/Data") + "|" + Path("tree/b"));
  EXPECT_TRUE(XmllintAccepts());
  // Not there in any letters: said so.
  Select("tree/c");
  {
    YModalScript script;
    script.Then(Record(), YMessageResult::First);
    Command(YDirectoryTree::RemoveFavouriteId);
  }
  EXPECT_EQ(Shown, std::vector<std::string>{"Directory '" + Path("tree/c") + "' is not present in the Favourites."});
  EXPECT_EQ(FileOrder(), "FavouritePaths:" + Path("tree/Data") + "|" + Path("tree/b"));
}

TEST_F(Favourites, RemovingWithoutAFileShowsTheOpenErrorThenNotPresent) {
  Make();
  Select("tree/b");
  {
    YModalScript script;
    script.Then(Record(), YMessageResult::First);
    script.Then(Record(), YMessageResult::First);
    Command(YDirectoryTree::RemoveFavouriteId);
    EXPECT_EQ(script.GetPending(), 0);
  }
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_NE(Shown[0].find(File()), std::string::npos) << Shown[0];
  EXPECT_EQ(Shown[1], "Directory '" + Path("tree/b") + "' is not present in the Favourites.");
  EXPECT_FALSE(std::filesystem::exists(File()));
}

}  // namespace YDirectoryFavouritesTest
