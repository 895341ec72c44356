// Directory nodes: listings against Python's os.scandir (dot folders, a FIFO,
// links), the leaf test, the natural order and priorities, ".dirsettings"
// font and priority in their stored forms (never opened unless a regular
// file), the drive list with the special folders, paths, and the two sorts
// with a heap scratch array.

#include "gui/selector/YDirectoryTreeNode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SelectorTestSupport.h"
#include "gui/selector/YDirectorySort.h"
#include "system/YFile.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YDirectoryTreeNodeTest {

using SelectorTest::Entry;
using SelectorTest::Names;

class NodeTest : public SelectorTest::Fixture {
 protected:
  std::unique_ptr<YDirectoryTreeNode> Root(const std::string& name, bool listFiles = false,
                                           bool loadSettings = false) const {
    auto root = std::make_unique<YDirectoryTreeNode>(YPath(name), listFiles, loadSettings, int8_t(0));
    root->EnsurePopulated();
    return root;
  }
  void WriteSettings(const std::string& folder, const std::string& attributes) const {
    MakeFile(folder + "/.dirsettings", "<dir " + attributes + "/>");
  }
};

// ---- listings against os.scandir ----

TEST_F(NodeTest, ListingsMatchScandirWithDotFoldersFifosAndLinks) {
  for (const char* folder : {"t/Track 2", "t/track 10", "t/Track 1", "t/.git/objects", "t/.cache", "t/b 9", "t/b 10",
                             "t/Zeta", "t/alpha", "target/inner"})
    MakeFolder(folder);
  MakeFile("t/song 3.wav");
  MakeFile("t/song 20.wav");
  MakeFile("t/.hidden.txt");
  MakeFifo("t/pipe");
  MakeLink(Path("target"), "t/linked");
  MakeLink(Path("missing"), "t/dangling");
  for (const bool withFiles : {false, true}) {
    SCOPED_TRACE(withFiles);
    const auto root = Root("t", withFiles, true);
    EXPECT_EQ(Names(root.get()), SelectorTest::ScandirListing(Path("t"), withFiles));
  }
  // The folder order written out: natural order, case ignored.
  EXPECT_EQ(Names(Root("t").get()), "alpha b 9 b 10 linked Track 1 Track 2 track 10 Zeta");
  // The FIFO is a file of the list, never read (the listing came back).
  const auto withFiles = Root("t", true, true);
  const YDirectoryTreeNode* pipe = nullptr;
  for (int32_t i = 0; i < withFiles->children.GetCount(); ++i)
    if (withFiles->GetChild(i)->name == YString("pipe")) pipe = withFiles->GetChild(i);
  ASSERT_NE(pipe, nullptr);
  EXPECT_FALSE(pipe->isDirectory);
  EXPECT_TRUE(withFiles->GetChild(0)->nextSibling == withFiles->GetChild(1));
  EXPECT_EQ(withFiles->GetChild(0)->previousSibling, nullptr);
  EXPECT_EQ(withFiles->GetChild(withFiles->children.GetCount() - 1)->nextSibling, nullptr);
}

TEST_F(NodeTest, LeafTestSeesOnlyVisibleSubfolders) {
  struct Case {
    const char* Name;
    std::vector<std::string> Folders;
    const char* Extra;  // "fifo", "link" (to a folder) or nothing
    bool Leaf;
  };
  const Case cases[] = {
      {"empty", {}, "", true},
      {"dots", {".git", ".cache/x"}, "", true},
      {"dotsAndOne", {".git", "one"}, "", false},
      {"fifo", {}, "fifo", true},
      {"linked", {}, "link", false},
  };
  MakeFolder("elsewhere");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string name = c.Name;
    MakeFolder(name);
    for (const std::string& folder : c.Folders) MakeFolder(name + "/" + folder);
    if (std::string(c.Extra) == "fifo") MakeFifo(name + "/pipe");
    if (std::string(c.Extra) == "link") MakeLink(Path("elsewhere"), name + "/to");
    MakeFile(name + "/file.txt");
    YDirectoryTreeNode node(YPath(name), false, false, int8_t(0));
    EXPECT_EQ(node.IsLeaf(), c.Leaf);
    // Cached: a new subfolder is not seen until the test is cleared.
    MakeFolder(name + "/later");
    EXPECT_EQ(node.IsLeaf(), c.Leaf);
    node.ClearListFlags(YDirectoryTreeNode::LeafTested);
    EXPECT_FALSE(node.IsLeaf());
  }
}

TEST_F(NodeTest, AFolderThatCannotBeListedIsNoLeafAndItsListingRaises) {
  YDirectoryTreeNode gone(YPath("gone"), false, false, int8_t(0));
  EXPECT_FALSE(gone.IsLeaf());
  EXPECT_THROW(gone.EnsurePopulated(), YException);
  // The populated mark was set first: the folder now counts as listed and
  // empty.
  EXPECT_TRUE(gone.HasListFlag(YDirectoryTreeNode::Populated));
  EXPECT_TRUE(gone.IsLeaf());
}

// ---- order ----

TEST_F(NodeTest, DirsettingsPriorityComesBeforeNameAndFilesBeforeFolders) {
  for (const char* folder : {"p/a", "p/b", "p/c", "p/d", "p/e"}) MakeFolder(folder);
  WriteSettings("p/d", "priority=\"-1\"");
  WriteSettings("p/a", "priority=\"1\"");
  MakeFile("p/z.txt");
  EXPECT_EQ(Names(Root("p", true, true).get()), "d z.txt b c e a");
  // Without settings loading the files read as priority 0.
  EXPECT_EQ(Names(Root("p", true, false).get()), "z.txt a b c d e");
}

TEST_F(NodeTest, SortsAreStableInNaturalOrder) {
  // Numbers count by value at the start of a word.
  const char* listed[] = {"name 10", "Track 2", "abc", "track 10", "name 9", "ABC", "Track 1"};
  YDirectoryTreeNode parent(YString(), false, false, int8_t(0));
  std::vector<std::unique_ptr<YFileListEntry>> entries;
  YArray<YFileListEntry*, 1> list;
  for (const char* name : listed) {
    parent.AddChild(new YDirectoryTreeNode(YString(), false, false, Entry(name)));
    entries.push_back(std::make_unique<YFileListEntry>());
    entries.back()->Name = YString::FromCString(name);
    list.Add(entries.back().get());
  }
  SortDirectoryTreeNodes(parent.children);
  EXPECT_EQ(Names(&parent), "abc ABC name 9 name 10 Track 1 Track 2 track 10");
  // Files first in a file list; folders keep their own order after them.
  entries[2]->Flags = YFileListEntry::FolderFlag;
  entries[5]->Flags = YFileListEntry::FolderFlag;
  SortFileListEntries(list);
  std::string names;
  for (const YFileListEntry* entry : list) names += (names.empty() ? "" : " ") + NarrowAscii(entry->Name);
  EXPECT_EQ(names, "name 9 name 10 Track 1 Track 2 track 10 abc ABC");
}

TEST_F(NodeTest, LongListsSortThroughTheHeapScratchArray) {
  // Just inside the stack scratch array, just above it, and 30 000.
  for (const int32_t count : {SortStackScratchLimit - 1, SortStackScratchLimit + 1, 30000}) {
    SCOPED_TRACE(count);
    const int32_t pairs = count / 2;
    std::vector<int32_t> order(size_t(pairs), 0);
    for (int32_t i = 0; i < pairs; ++i) order[size_t(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    YDirectoryTreeNode parent(YString(), false, false, int8_t(0));
    // Every number twice, the second in capitals: ties keep their order.
    for (const int32_t n : order) {
      parent.AddChild(new YDirectoryTreeNode(YString(), false, false, Entry(("n " + std::to_string(n)).c_str())));
      parent.AddChild(new YDirectoryTreeNode(YString(), false, false, Entry(("N " + std::to_string(n)).c_str())));
    }
    SortDirectoryTreeNodes(parent.children);
    ASSERT_EQ(parent.children.GetCount(), 2 * pairs);
    int32_t wrong = 0;
    for (int32_t i = 0; i < parent.children.GetCount(); ++i) {
      const std::string expected = (i % 2 == 0 ? "n " : "N ") + std::to_string(i / 2);
      wrong += NarrowAscii(parent.GetChild(i)->name) != expected;
    }
    EXPECT_EQ(wrong, 0);
  }
}

// ---- ".dirsettings" ----

TEST_F(NodeTest, DirsettingsFontAndPriorityForms) {
  struct Case {
    const char* Xml;
    int32_t Font;
    int32_t Priority;
  };
  const Case cases[] = {
      {"<dir font=\"BOLD\"/>", 1, 0},
      {"<dir font=\"Large3\"/>", 6, 0},
      {"<dir font=\"heavy\"/>", 0, 0},
      {"<dir font=\"\"/>", 0, 0},
      {"<dir/>", -1, 0},
      {"<dir priority=\"300\"/>", -1, 44},
      {"<dir priority=\"-5\"/>", -1, -5},
      {"<other priority=\"7\" font=\"italic\"><x priority=\"3\"/></other>", 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Xml);
    YDirectoryTreeNode node(YString(), false, false, Entry("x"));
    YXmlNode document;
    LoadXmlTextFromString(document, YString::FromCString(c.Xml));
    node.ApplySettings(document);
    EXPECT_EQ(node.font, c.Font);
    EXPECT_EQ(node.priority, c.Priority);
  }
  // Stored numbers: 8-bit ones as they are, wider ones and floating-point
  // ones as a truth value.
  struct Number {
    YVariant Value;
    int32_t Priority;
  };
  const Number numbers[] = {
      {YVariant(int8_t(-3)), -3},  {YVariant(int16_t(-3)), 1}, {YVariant(int32_t(0)), 0},
      {YVariant(int64_t(500)), 1}, {YVariant(0.5), 1},         {YVariant(1e-12), 0},
  };
  for (const Number& n : numbers) {
    YDirectoryTreeNode node(YString(), false, false, Entry("x"));
    YXmlNode document;
    document.SetAttribute(YHashedName(YString("priority")), n.Value);
    node.ApplySettings(document);
    EXPECT_EQ(node.priority, n.Priority) << n.Value.GetType();
  }
}

TEST_F(NodeTest, SettingsAreReadFromFoldersOnlyAndABadFileKeepsTheDefaults) {
  MakeFolder("s/bold");
  WriteSettings("s/bold", "font=\"bold\" priority=\"-2\"");
  MakeFolder("s/broken");
  MakeFile("s/broken/.dirsettings", "<dir font=\"bold\"");
  MakeFolder("s/dirsettingsFolder/.dirsettings");
  const auto root = Root("s", false, true);
  ASSERT_EQ(Names(root.get()), "bold broken dirsettingsFolder");
  EXPECT_EQ(root->GetChild(0)->font, 1);
  EXPECT_EQ(root->GetChild(0)->priority, -2);
  EXPECT_EQ(root->GetChild(0)->caption.Get()->FontIndex, 1);
  for (int32_t i : {1, 2}) {
    EXPECT_EQ(root->GetChild(i)->font, -1);
    EXPECT_EQ(root->GetChild(i)->priority, 0);
  }
  // A root node never reads its own settings.
  YDirectoryTreeNode self(YPath("s/bold"), false, true, int8_t(0));
  EXPECT_EQ(self.font, -1);
}

TEST_F(NodeTest, ASettingsFifoIsNeverOpened) {
  MakeFolder("f/piped");
  MakeFifo("f/piped/.dirsettings");
  MakeFifo("f/music.wav");
  // Opening the FIFO for reading would wait for a writer: the listing runs
  // aside, and a writer is sent when it has not come back in time (a bound
  // that a listing on a loaded machine never reaches).
  auto listing = std::async(std::launch::async, [this] {
    auto root = std::make_unique<YDirectoryTreeNode>(YPath("f"), true, true, int8_t(0));
    root->EnsurePopulated();
    return Names(root.get());
  });
  if (listing.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "the listing opened a FIFO";
    for (const char* fifo : {"f/piped/.dirsettings", "f/music.wav"}) {
      const int writer = ::open(Path(fifo).c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
  }
  EXPECT_EQ(listing.get(), "music.wav piped");
}

// ---- the drive list and paths ----

TEST_F(NodeTest, TheEmptyRootListsTheDriveThenTheSpecialFolders) {
  SetUserDir("DESKTOP", "home/Desk");
  SetUserDir("DOCUMENTS", "home/docs");
  SetUserDir("DOWNLOAD", "elsewhere/dl");
  MakeFolder("home/docs/Data");
  MakeFolder("home/Desk");
  YDirectoryTreeNode root(YString(), false, true, int8_t(0));
  root.EnsurePopulated();
  // The drive (priority 0), then the whole paths in natural order; the
  // downloads folder, named but not there, is left out.
  const std::string expected[][2] = {{"/", "/"},
                                     {Path("home"), "home"},
                                     {Path("home/Desk"), "Desk"},
                                     {Path("home/docs"), "docs"}};
  ASSERT_EQ(root.children.GetCount(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const YDirectoryTreeNode* child = root.GetChild(i);
    EXPECT_EQ(NarrowAscii(child->name), expected[i][0]);
    EXPECT_EQ(NarrowAscii(child->displayText), expected[i][1]);
    EXPECT_EQ(NarrowAscii(child->GetPath()), expected[i][0]);
    EXPECT_EQ(child->priority, i == 0 ? 0 : 1);
    EXPECT_EQ(child->nameIsPath, i != 0);
    EXPECT_NE(child->icon, nullptr);
  }
  YDirectoryTreeNode* docs = root.GetChild(3);
  docs->EnsurePopulated();
  ASSERT_EQ(Names(docs), "Data");
  EXPECT_EQ(NarrowAscii(docs->GetChild(0)->GetPath()), Path("home/docs/Data"));
  EXPECT_EQ(NarrowAscii(docs->GetChild(0)->GetRelativePath()), Path("home/docs/Data"));
  // Below the drive: "/" joined with the names.
  YDirectoryTreeNode* drive = root.GetChild(0);
  drive->EnsurePopulated();
  for (int32_t i = 0; i < drive->children.GetCount(); ++i)
    EXPECT_EQ(NarrowAscii(drive->GetChild(i)->GetPath()), "/" + NarrowAscii(drive->GetChild(i)->name));
}

TEST_F(NodeTest, PathsJoinTheRootPathWithTheNamesBelowIt) {
  MakeFolder("r/a/b");
  const auto root = Root("r");
  EXPECT_EQ(root->GetPath(), YPath("r"));
  EXPECT_TRUE(root->GetRelativePath().IsEmpty());
  YDirectoryTreeNode* a = root->GetChild(0);
  a->EnsurePopulated();
  EXPECT_EQ(a->GetChild(0)->GetPath(), YPath("r/a/b"));
  EXPECT_EQ(NarrowAscii(a->GetChild(0)->GetRelativePath()), "a/b");
  EXPECT_EQ(a->GetChild(0)->depth, 2);
  EXPECT_EQ(a->GetChild(0)->flags, YDirectoryTreeNode::DirectoryNewFlags);
  // Collapsing drops the children; the next listing reads the disk again.
  MakeFolder("r/a/c");
  a->DeleteChildren(false, true);
  a->ClearListFlags(YDirectoryTreeNode::Populated);
  a->EnsurePopulated();
  EXPECT_EQ(Names(a), "b c");
}

}  // namespace YDirectoryTreeNodeTest
