// The directory tree's command buttons: the rows built on a folder root and
// on the drive list, the icon captions, Create (trimmed names, levels, the
// new folder selected), Rename, Delete (read-only files, a failing delete),
// the locations, the names refused, and Rename and Delete held back on the
// root, drive and special rows both at the buttons and in the handlers. What
// is on disk afterwards is read by ls and Python's os.listdir.

#include "gui/selector/YDirectoryCommands.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SelectorCommandTestSupport.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"

namespace YDirectoryCommandsTest {

using SelectorCommandTest::Listdir;
using SelectorCommandTest::Ls;
using SelectorCommandTest::Names;
using SelectorCommandTest::Walk;

class Commands : public SelectorCommandTest::TreeFixture {
 protected:
  void SetUp() override {
    SelectorCommandTest::TreeFixture::SetUp();
    for (const char* folder : {"tree/A/A1", "tree/B"}) MakeFolder(folder);
  }

  // The button children by name, in order; a row's buttons by layout.
  std::vector<std::string> ButtonNames(int32_t layout) const {
    std::vector<std::string> names;
    for (YControl* child : Tree->children) {
      if (dynamic_cast<YButton*>(child) == nullptr) continue;
      if (layout >= 0 && child->ownerLayout != Tree->layouts[layout]) continue;
      names.push_back(NarrowAscii(child->name));
    }
    return names;
  }
  static bool Enabled(const YButton* button) { return button->Has(YControl::Flag::Enabled); }
};

// ---- the buttons ----

TEST_F(Commands, AFolderRootGetsTheThreeCommandsTheDriveListTheLocationsAndMenus) {
  Make();
  EXPECT_EQ(ButtonNames(-1), (std::vector<std::string>{"create", "rename", "delete"}));
  const int32_t layouts = Tree->layouts.GetCount();
  EXPECT_EQ(static_cast<YSideLayout*>(Tree->layouts[layouts - 1])->side, YSideLayout::Bottom);
  EXPECT_EQ(Tree->locationPaths.GetCount(), 0);
  EXPECT_FALSE(Tree->createButton->Has(YControl::Flag::TabStop));

  delete Tree;
  SetUserDir("DESKTOP", "home/Desk top");
  SetUserDir("DOCUMENTS", "home/Docs");
  SetUserDir("DOWNLOAD", "home/Down");
  YDataFolders::ResetForTest();
  Make("");
  ASSERT_EQ(Tree->layouts.GetCount(), layouts + 1);
  EXPECT_EQ(ButtonNames(layouts - 1), (std::vector<std::string>{"create", "rename", "delete"}));
  EXPECT_EQ(ButtonNames(layouts),
            (std::vector<std::string>{"Root", "Home", "Desktop", "Documents", "Downloads", "Drives", "Favourites"}));
  ASSERT_EQ(Tree->locationPaths.GetCount(), 5);
  const std::vector<std::string> folders = {"", Path("home"), Path("home/Desk top"), Path("home/Docs"),
                                            Path("home/Down")};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(NarrowAscii(Tree->locationPaths[i]), folders[size_t(i)]) << i;
  // The menus' buttons: the icon above the text, colourised.
  const YCaption* drives = Tree->drivesButton->caption.Get();
  EXPECT_EQ(drives->ImagePosition, YCaption::ImageAbove);
  EXPECT_EQ(drives->ImageIndex, 44);
  EXPECT_EQ(Tree->drivesButton->colorize.GetValue(), 0xff007f1bu);
  EXPECT_EQ(Tree->favouritesButton->caption.Get()->ImageIndex, 109);
  EXPECT_EQ(Tree->favouritesButton->colorize.GetValue(), 0xff7f0000u);
}

TEST_F(Commands, IconCaptionsTakeTheIconAndEachImagePosition) {
  for (int32_t position = 0; position < 4; ++position) {
    const YCaptionRef caption = MakeIconCaption(YString("Drives"), 44, position);
    YString text;
    caption.GetText(text);
    EXPECT_EQ(NarrowAscii(text), "Drives");
    EXPECT_EQ(caption.Get()->ImagePosition, position);
    EXPECT_EQ(caption.Get()->ImageIndex, 44);
    EXPECT_EQ(caption.Get()->ImageKind, MakeIconCaption(YString("x"), 1, 1).Get()->ImageKind);
  }
}

// ---- create ----

TEST_F(Commands, CreateTrimsTheNameMakesEveryLevelAndSelectsTheNewFolder) {
  Make();
  Select("tree/A");
  {
    YModalScript script;
    script.Then(Prompted("  name \t"));
    Tree->CreateDirectory();
    EXPECT_EQ(script.GetUnanswered(), 0);
  }
  Run();
  EXPECT_EQ(Shown, std::vector<std::string>{"Enter new directory name"});
  EXPECT_EQ(Listdir(Path("tree/A")), "A1 name");
  EXPECT_EQ(Ls(Path("tree/A")), "A1 name");
  EXPECT_EQ(Selected(), Path("tree/A/name"));

  // Two levels below the root (nothing selected stands for the root).
  Tree->currentNode = nullptr;
  {
    YModalScript script;
    script.Then(Type("X/Y"));
    Tree->CreateDirectory();
  }
  Run();
  EXPECT_EQ(Listdir(Path("tree")), "A B X");
  EXPECT_EQ(Ls(Path("tree/X")), "Y");
  EXPECT_EQ(Selected(), Path("tree/X/Y"));
  EXPECT_TRUE(Tree->GetSelected()->parent->IsOpen());

  // A level that is a file: the service's message, and the deepest folder
  // that exists is selected.
  MakeFile("tree/X/plain", "x");
  Select("tree/X");
  Shown.clear();
  {
    YModalScript script;
    script.Then(Type("plain/inner"));
    script.Then(Record(), YMessageResult::First);
    Tree->CreateDirectory();
    EXPECT_EQ(script.GetPending(), 0);
  }
  Run();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], "Could not create path \"" + Path("tree/X/plain") + "\". File exists");
  EXPECT_EQ(Ls(Path("tree/X")), "Y plain");
  EXPECT_EQ(Selected(), Path("tree/X"));
}

TEST_F(Commands, TypedNamesThatAreEmptyOrLeaveTheFolderAreRefused) {
  Make();
  Select("tree/A");
  struct Case {
    const char* Typed;
    bool Create;
    const char* Message;
  };
  const std::vector<Case> cases = {
      {"", true, "Invalid name \"\"."},
      {" ", true, "Invalid name \"\"."},
      {"..", true, "Invalid name \"..\"."},
      {" .. ", false, "Invalid name \"..\"."},
      {"../out", true, "Invalid name \"../out\"."},
      {"x/../../out", true, "Invalid name \"x/../../out\"."},
      {"./x", true, "Invalid name \"./x\"."},
      {"x//y", true, "Invalid name \"x//y\"."},
      {"/etc/x", true, "Invalid name \"/etc/x\"."},
      {"x\\..\\..", true, "Invalid name \"x\\..\\..\"."},
      {"a/b", false, "Invalid name \"a/b\"."},
      {".", false, "Invalid name \".\"."},
  };
  const std::string before = Walk(Path("tree"));
  const std::string tree = Names(Path("tree")), inA = Names(Path("tree/A")), above = Names(Root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    Shown.clear();
    {
      YModalScript script;
      script.Then(Type(c.Typed));
      script.Then(Record(), YMessageResult::First);
      if (c.Create) {
        Tree->CreateDirectory();
      } else {
        Tree->RenameDirectory();
      }
      EXPECT_EQ(script.GetUnanswered(), 0);
      EXPECT_EQ(script.GetPending(), 0);
    }
    Run();
    EXPECT_EQ(Shown, std::vector<std::string>{c.Message});
    EXPECT_EQ(Names(Path("tree")), tree);
    EXPECT_EQ(Names(Path("tree/A")), inA);
    EXPECT_EQ(Names(Root), above);
    EXPECT_EQ(Selected(), Path("tree/A"));
  }
  EXPECT_EQ(Walk(Path("tree")), before);
  // A name with dots inside stays an ordinary name.
  {
    YModalScript script;
    script.Then(Type("v1..2"));
    Tree->CreateDirectory();
  }
  EXPECT_EQ(Listdir(Path("tree/A")), "A1 v1..2");
}

// ---- rename ----

TEST_F(Commands, RenameReplacesTheLastLevelAndAFailureLeavesTheNode) {
  Make();
  Select("tree/A");
  {
    YModalScript script;
    script.Then(Prompted(" Renamed "));
    Tree->RenameDirectory();
  }
  Run();
  EXPECT_EQ(Shown, std::vector<std::string>{"Rename directory \"A\" to"});
  EXPECT_EQ(Ls(Path("tree")), "B Renamed");
  EXPECT_EQ(NarrowAscii(Tree->GetSelected()->name), "Renamed");
  EXPECT_EQ(NarrowAscii(Tree->GetSelected()->displayText), "Renamed");
  EXPECT_EQ(Selected(), Path("tree/Renamed"));

  // Onto an existing folder: refused by the file service, shown, unchanged.
  Shown.clear();
  {
    YModalScript script;
    script.Then(Type("B"));
    script.Then(Record(), YMessageResult::First);
    Tree->RenameDirectory();
  }
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].rfind("Could not rename file \"" + Path("tree/Renamed") + "\" to \"" + Path("tree/B") + "\".", 0),
            0u)
      << Shown[0];
  EXPECT_EQ(Listdir(Path("tree")), "B Renamed");
  EXPECT_EQ(NarrowAscii(Tree->GetSelected()->name), "Renamed");

  // Cancelled: nothing.
  {
    YModalScript script;
    script.Button("Cancel");
    Tree->RenameDirectory();
  }
  EXPECT_EQ(Listdir(Path("tree")), "B Renamed");
}

// ---- delete ----

TEST_F(Commands, DeleteAsksOnceAndRemovesReadOnlyFilesAndTheRow) {
  MakeFolder("tree/A/A1/deep");
  MakeFile("tree/A/one", "1");
  MakeFile("tree/A/A1/deep/two", "2");
  ASSERT_EQ(::chmod(Path("tree/A/one").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(Path("tree/A/A1/deep/two").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(Path("tree/A/A1/deep").c_str(), 0555), 0);
  Make();
  Select("tree/A");
  {
    // No keeps everything.
    YModalScript script;
    script.Result(YMessageResult::No);
    Tree->DeleteDirectory();
  }
  EXPECT_EQ(Ls(Path("tree")), "A B");
  {
    YModalScript script;
    script.Result(YMessageResult::Yes);
    Tree->DeleteDirectory();
    EXPECT_EQ(script.GetAnswered(), 1);
  }
  Run();
  EXPECT_EQ(Ls(Path("tree")), "B");
  EXPECT_EQ(Listdir(Path("tree")), "B");
  EXPECT_EQ(Tree->FindNodeByPath(YString("A"), false), nullptr);
  EXPECT_EQ(Selected(), "root");
}

// Clears the immutable attribute again, so that the folder can go.
struct Immutable {
  explicit Immutable(std::string file) : File(std::move(file)) {
    Set = std::system(("chattr +i '" + File + "' 2>/dev/null").c_str()) == 0;
  }
  ~Immutable() {
    if (Set) (void)std::system(("chattr -i '" + File + "'").c_str());
  }
  std::string File;
  bool Set = false;
};

TEST_F(Commands, AFailingDeleteShowsTheFirstMessageAndTheFolderKeepsItsRow) {
  MakeFile("tree/A/A1/locked", "x");
  const Immutable locked(Path("tree/A/A1/locked"));
  if (!locked.Set) GTEST_SKIP() << "chattr +i is not available here";
  Make();
  Select("tree/A");
  {
    YModalScript script;
    script.Result(YMessageResult::Yes);
    script.Then(Record(), YMessageResult::First);
    Tree->DeleteDirectory();
    EXPECT_EQ(script.GetUnanswered(), 0);
  }
  Run();
  EXPECT_EQ(Shown, std::vector<std::string>{"Could not delete file \"" + Path("tree/A/A1/locked") +
                                            "\". Operation not permitted"});
  EXPECT_EQ(Ls(Path("tree/A/A1")), "locked");
  EXPECT_NE(Tree->FindNodeByPath(YString("A"), false), nullptr);
  EXPECT_EQ(Selected(), Path("tree/A"));
}

// ---- locations ----

TEST_F(Commands, RootFromTheDocumentsFolderReturnsToTheDriveList) {
  MakeFolder("home/Docs/inside");
  SetUserDir("DOCUMENTS", "home/Docs");
  YDataFolders::ResetForTest();
  Make("");
  Tree->GoToLocation(3);
  Run();
  EXPECT_EQ(NarrowAscii(Tree->GetRoot()->rootPath), Path("home/Docs"));
  YString caption;
  Tree->rootCaption.GetText(caption);
  EXPECT_EQ(NarrowAscii(caption), Path("home/Docs"));
  // The buttons stay and still work: "Root" by its click.
  Tree->locationButtons[0]->Activate(nullptr);
  Run();
  EXPECT_TRUE(Tree->GetRoot()->rootPath.IsEmpty());
  Tree->rootCaption.GetText(caption);
  EXPECT_EQ(NarrowAscii(caption), "Root");
  EXPECT_EQ(NarrowAscii(Tree->GetRoot()->GetChild(0)->name), "/");
}

// ---- the rows that are not the user's ----

TEST_F(Commands, RenameAndDeleteAreHeldBackOnTheRootDriveAndSpecialRows) {
  SetUserDir("DOCUMENTS", "home/Docs");
  MakeFolder("home/Docs");
  YDataFolders::ResetForTest();
  Make("");
  YDirectoryTreeNode* root = Tree->GetRoot();
  std::vector<YDirectoryTreeNode*> held = {nullptr, root};
  for (int32_t i = 0; i < root->children.GetCount(); ++i) held.push_back(root->GetChild(i));
  ASSERT_GE(held.size(), 5u);  // the drive, the profile, the documents
  for (YDirectoryTreeNode* node : held) {
    SCOPED_TRACE(node == nullptr ? "none" : NarrowAscii(node->name));
    Tree->currentNode = node;
    Tree->UpdateCommandButtons();
    EXPECT_FALSE(Enabled(Tree->renameButton));
    EXPECT_FALSE(Enabled(Tree->deleteButton));
    // The drive list's root is no folder to create in; the drive and the
    // special folders are.
    const bool driveList = node == nullptr || node->IsRoot();
    EXPECT_EQ(Enabled(Tree->createButton), !driveList);
    if (driveList) {
      YModalScript script;
      Tree->CreateDirectory();
      Tree->createButton->Activate(nullptr);
      Run();
      EXPECT_TRUE(script.GetWindowNames().empty());
    }
    // The handlers themselves do nothing: no question, no dialog.
    YModalScript script;
    Tree->DeleteDirectory();
    Tree->RenameDirectory();
    Tree->deleteButton->Activate(nullptr);
    Tree->renameButton->Activate(nullptr);
    Run();
    EXPECT_EQ(script.GetUnanswered(), 0);
    EXPECT_TRUE(script.GetWindowNames().empty());
  }
  EXPECT_EQ(Ls(Path("home")), "Docs config");
  // A folder inside a special folder is the user's again.
  Select("home/Docs");
  Tree->SelectAbsolutePath(YPath("home/config"), true);
  Run();
  EXPECT_TRUE(Enabled(Tree->renameButton));
  EXPECT_TRUE(Enabled(Tree->deleteButton));
  // The file service's own refusal below: the drive list's empty path and "/".
  for (const char* path : {"", "/"}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(YFile::DeleteTree(YString::FromCString(path)), YException);
  }
  EXPECT_TRUE(std::filesystem::exists("/usr"));
}

TEST_F(Commands, AFolderRootKeepsItsRowButTheFoldersBelowAreTheUsers) {
  Make();
  EXPECT_FALSE(Enabled(Tree->deleteButton));
  Select("tree/B");
  EXPECT_TRUE(Enabled(Tree->deleteButton));
  Tree->SelectRow(0, true);
  Run();
  EXPECT_EQ(Selected(), "root");
  EXPECT_FALSE(Enabled(Tree->deleteButton));
  EXPECT_FALSE(Enabled(Tree->renameButton));
  YModalScript script;
  Tree->DeleteDirectory();
  EXPECT_TRUE(script.GetWindowNames().empty());
  EXPECT_EQ(Ls(Root), "home shared tmp tree");
}

}  // namespace YDirectoryCommandsTest
