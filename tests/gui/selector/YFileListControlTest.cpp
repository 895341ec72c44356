// The file list: natural order with folders after files, the filter list and
// its single-extension display rule (a rename gets the extension back), the
// captions, Delete after a question (the Delete key, No, a failure), Rename
// with trimmed and refused names, and a list of 25 600 files ordered as
// Python orders os.listdir's names.

#include "gui/selector/YFileListControl.h"

#include <filesystem>
#include <string>
#include <vector>

#include "SelectorCommandTestSupport.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "system/YFile.h"
#include "system/YFileList.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YFileListControlTest {

using SelectorCommandTest::Listdir;
using SelectorCommandTest::Ls;
using SelectorCommandTest::Names;
using SelectorCommandTest::Output;
using SelectorCommandTest::Walk;

class FileLists : public SelectorCommandTest::Fixture {
 protected:
  YFileList& Make(bool listDirectories = false, bool showIcons = false) {
    List = new YFileList(&MakeWindow(), YString("L"), listDirectories, showIcons);
    GuiTest::Place(*List, 0, 0, 300, 200);
    return *List;
  }
  void Show(const std::string& folder, const YFileFilterList* filters = nullptr) {
    List->SetDirectory(YPath(folder), filters);
  }
  std::string Rows() const {
    std::string rows;
    for (int32_t i = 0; i < List->GetItems()->GetCount(); ++i) {
      const auto* item = static_cast<const YFileListItem*>(List->GetItems()->GetItem(i));
      rows += (rows.empty() ? "" : "|") + NarrowAscii(item->displayText) + (item->isDirectory ? "/" : "");
    }
    return rows;
  }
  // Makes the row of that shown text current.
  void Current(const std::string& shown) {
    for (int32_t i = 0; i < List->GetItems()->GetCount(); ++i) {
      if (NarrowAscii(static_cast<YFileListItem*>(List->GetItems()->GetItem(i))->displayText) != shown) continue;
      List->SelectItem(i, false);
      return;
    }
    ADD_FAILURE() << "no row " << shown;
  }
  std::string CurrentText() {
    YFileListItem* item = List->GetCurrentItem();
    return item == nullptr ? "none" : NarrowAscii(item->displayText);
  }

  YFileList* List = nullptr;
};

// ---- listing ----

TEST_F(FileLists, FilesInNaturalOrderThenFoldersWhenAsked) {
  MakeFolder("f/sub 10");
  MakeFolder("f/Sub 9");
  for (const char* file : {"a 2.wav", "a 10.wav", "A 1.wav", "b.wav"}) MakeFile(std::string("f/") + file);
  Make();
  Show("f");
  EXPECT_EQ(Rows(), "A 1.wav|a 2.wav|a 10.wav|b.wav");
  delete List;
  Make(true);
  Show("f");
  EXPECT_EQ(Rows(), "A 1.wav|a 2.wav|a 10.wav|b.wav|Sub 9/|sub 10/");
  // A folder is no file path.
  Current("Sub 9");
  EXPECT_TRUE(List->GetCurrentFilePath().IsEmpty());
  Current("b.wav");
  EXPECT_EQ(NarrowAscii(List->GetCurrentFilePath()), Path("f/b.wav"));
  // The options of the list.
  EXPECT_TRUE(List->HasOption(YListBox::OwnsSource));
  EXPECT_TRUE(List->HasOption(YListBox::ComputeColumns));
}

TEST_F(FileLists, OneExtensionInAllHidesItAndARenameGetsItBack) {
  MakeFolder("f");
  for (const char* file : {"points.csv", "notes.txt", "other.wav"}) MakeFile(std::string("f/") + file);
  YFileFilterList csv;
  csv.Add(YString("CSV files"), YString("csv"));
  Make();
  Show("f", &csv);
  EXPECT_EQ(Rows(), "points");
  Current("points");
  {
    YModalScript script;
    script.Then(Prompted(" new "));
    List->RenameCurrentFile();
  }
  EXPECT_EQ(Shown, std::vector<std::string>{"Rename file \"points\" to"});
  EXPECT_EQ(Listdir(Path("f")), "new.csv notes.txt other.wav");
  EXPECT_EQ(Rows(), "new");
  EXPECT_EQ(CurrentText(), "new");

  // Two extensions (one row or two): names keep them, the typed text stays.
  YFileFilterList two;
  two.Add(YString("Tables"), YString("csv;txt"));
  YFileFilterList rows;
  rows.Add(YString("CSV"), YString("csv"));
  rows.Add(YString("Text"), YString("txt"));
  for (const YFileFilterList* filters : {&two, &rows}) {
    Show("f", filters);
    EXPECT_EQ(Rows(), "new.csv|notes.txt");
  }
  Current("notes.txt");
  {
    YModalScript script;
    script.Then(Type("zz.txt"));
    List->RenameCurrentFile();
  }
  EXPECT_EQ(Ls(Path("f")), "new.csv other.wav zz.txt");
  EXPECT_EQ(Rows(), "new.csv|zz.txt");
  EXPECT_EQ(CurrentText(), "zz.txt");
  // No filter list: every file, whole names.
  Show("f");
  EXPECT_EQ(Rows(), "new.csv|other.wav|zz.txt");
}

TEST_F(FileLists, RowCaptionsShowTheTextAndAFolderIcon) {
  MakeFolder("f/sub");
  MakeFile("f/a.wav");
  Make(true);
  Show("f");
  auto* file = static_cast<YFileListItem*>(List->GetItems()->GetItem(0));
  auto* folder = static_cast<YFileListItem*>(List->GetItems()->GetItem(1));
  const YCaptionRef fileCaption = file->GetCaption(List, 0);
  YString text;
  fileCaption.GetText(text);
  EXPECT_EQ(NarrowAscii(text), "a.wav");
  EXPECT_EQ(fileCaption.Get()->TextLayoutFlags, 24 | 0x10);
  EXPECT_EQ(fileCaption.Get()->Image, nullptr);
  // A folder shows the icon service's picture, without one the style's
  // folder icon.
  ASSERT_NE(folder->icon, nullptr);
  EXPECT_EQ(folder->GetCaption(List, 0).Get()->Image, folder->icon);
  folder->icon = nullptr;
  folder->ForgetCaption();
  const YCaptionRef folderCaption = folder->GetCaption(List, 0);
  EXPECT_EQ(folderCaption.Get()->ImageKind, YCaption::ImageStyleIcon);
  EXPECT_EQ(folderCaption.Get()->ImageIndex, YFileList::FolderIcon);
  EXPECT_TRUE(file->HasName());
  EXPECT_EQ(file->CompareName(YString("a.wav")), 0);
  EXPECT_NE(file->CompareName(YString("b.wav")), 0);
  // With icons every file has one, and rows are at least 18 high.
  delete List;
  Make(false, true);
  EXPECT_GE(List->itemHeight, YFileList::IconRowHeight);
  Show("f");
  file = static_cast<YFileListItem*>(List->GetItems()->GetItem(0));
  ASSERT_NE(file->icon, nullptr);
  EXPECT_EQ(file->GetCaption(List, 0).Get()->Image, file->icon);
}

// ---- delete ----

TEST_F(FileLists, DeleteAsksAndNoLeavesTheFile) {
  MakeFolder("f");
  for (const char* file : {"a.wav", "b.wav"}) MakeFile(std::string("f/") + file);
  Make();
  Show("f");
  Current("b.wav");
  {
    YModalScript script;
    script.Result(YMessageResult::No);
    // The Delete key asks as the button does.
    EXPECT_TRUE(List->OnDeleteKey());
    EXPECT_EQ(script.GetAnswered(), 1);
  }
  EXPECT_EQ(Ls(Path("f")), "a.wav b.wav");
  EXPECT_EQ(Rows(), "a.wav|b.wav");
  List->AddFileButtons(nullptr, true);
  YButton* remove = nullptr;
  for (YControl* child : List->children) {
    if (NarrowAscii(child->name) == "delete") remove = static_cast<YButton*>(child);
  }
  ASSERT_NE(remove, nullptr);
  EXPECT_FALSE(remove->Has(YControl::Flag::TabStop));
  {
    YModalScript script;
    script.Result(YMessageResult::Yes);
    remove->Activate(nullptr);
    Run();
    EXPECT_EQ(script.GetAnswered(), 1);
  }
  EXPECT_EQ(Listdir(Path("f")), "a.wav");
  EXPECT_EQ(Rows(), "a.wav");
}

TEST_F(FileLists, AFailedDeleteIsShownAndTheRowStays) {
  MakeFolder("f");
  MakeFile("f/a.wav");
  Make();
  Show("f");
  Current("a.wav");
  std::filesystem::remove(Path("f/a.wav"));
  {
    YModalScript script;
    script.Result(YMessageResult::Yes);
    script.Then(Record(), YMessageResult::First);
    List->DeleteCurrentFile();
    EXPECT_EQ(script.GetPending(), 0);
  }
  EXPECT_EQ(Shown,
            std::vector<std::string>{"Could not delete file \"" + Path("f/a.wav") + "\". No such file or directory"});
  EXPECT_EQ(Rows(), "a.wav");
}

// ---- rename ----

TEST_F(FileLists, RenameTrimsTheNameRefusesBadOnesAndReSorts) {
  MakeFolder("f");
  for (const char* file : {"a.wav", "m.wav", "z.wav"}) MakeFile(std::string("f/") + file);
  Make();
  Show("f");
  Current("z.wav");
  {
    YModalScript script;
    script.Then(Type("\t b.wav  "));
    List->RenameCurrentFile();
  }
  EXPECT_EQ(Listdir(Path("f")), "a.wav b.wav m.wav");
  EXPECT_EQ(Rows(), "a.wav|b.wav|m.wav");
  EXPECT_EQ(CurrentText(), "b.wav");
  const std::string before = Walk(Path("f"));
  for (const char* typed : {"", "  ", "..", "../b.wav", "x/y.wav", "x\\y"}) {
    SCOPED_TRACE(typed);
    Shown.clear();
    YModalScript script;
    script.Then(Type(typed));
    script.Then(Record(), YMessageResult::First);
    List->RenameCurrentFile();
    EXPECT_EQ(script.GetPending(), 0);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].rfind("Invalid name", 0), 0u);
    EXPECT_EQ(Names(Path("f")), "a.wav b.wav m.wav");
    EXPECT_EQ(Names(Root), "f home shared tmp");
  }
  EXPECT_EQ(Walk(Path("f")), before);
  // Onto an existing file: the file service refuses, nothing moves.
  Shown.clear();
  {
    YModalScript script;
    script.Then(Type("a.wav"));
    script.Then(Record(), YMessageResult::First);
    List->RenameCurrentFile();
  }
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].rfind("Could not rename file", 0), 0u);
  EXPECT_EQ(Rows(), "a.wav|b.wav|m.wav");
  EXPECT_EQ(CurrentText(), "b.wav");
}

// ---- many entries ----

TEST_F(FileLists, TwentyFiveThousandSixHundredFilesSortAsPythonSortsThem) {
  // Names with numbers after a blank (natural order by value), letters in
  // both cases, and plain names; created by Python, ordered by Python.
  const std::string folder = Path("many");
  const std::string made = Output(
      "python3 -c 'import os, sys\n"
      "os.makedirs(sys.argv[1])\n"
      "for i in range(25600):\n"
      "    name = [\"take %d\" % (i * 7919 % 25600), \"Take %d b\" % i, \"x%05d\" % i, \"Mix %d\" % (i % 97)][i % 4]\n"
      "    name += \".\" + str(i)\n"
      "    open(os.path.join(sys.argv[1], name), \"w\").close()\n"
      "print(len(os.listdir(sys.argv[1])))' '" +
      folder + "'");
  ASSERT_EQ(made, "25600");
  Make();
  List->SetDirectory(YPath("many"), nullptr);
  ASSERT_EQ(List->GetCount(), 25600);
  const std::string expected = Output(
      "python3 -c 'import os, re, sys\n"
      "def natural(name):\n"
      "    parts = re.split(r\"(?<!\\S)(\\d+)\", name)\n"
      "    return [int(p) if i % 2 else p.lower() for i, p in enumerate(parts)]\n"
      "names = os.listdir(sys.argv[1])\n"
      "names.sort(key=natural)\n"
      "print(\"|\".join(names))' '" +
      folder + "'");
  EXPECT_EQ(Rows(), expected);
}

// ---- the description element ----

TEST_F(FileLists, TheFileListBoxElementIsAListOfFilesWithIcons) {
  RegisterFileListMaker();
  YControl& host = *new YControl(&MakeWindow(), YString("Host"));
  YXmlNode node;
  LoadXmlTextFromString(node, YString::FromCString("<host><filelistbox/></host>"));
  host.LoadDescription(node);
  ASSERT_EQ(host.children.GetCount(), 1);
  const auto* list = dynamic_cast<YFileList*>(host.children[0]);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->listDirectories);
  EXPECT_TRUE(list->showIcons);
  EXPECT_GE(list->itemHeight, YFileList::IconRowHeight);
}

}  // namespace YFileListControlTest
