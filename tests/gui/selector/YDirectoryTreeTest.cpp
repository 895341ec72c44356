// The directory tree over folders made on disk: rows with the root shown and
// hidden, clicks on expanders, check boxes and captions, double clicks,
// keys, check toggles, selection, collapsing (the branch's nodes deleted, a
// selection or waiting reveal inside it taken out first), SetRoot, path
// search with "Data" beside "data", removal, the saved state (three levels,
// a renamed folder, unknown ids), the subtree operations, and the painted
// expanders that follow the leaf test.

#include "gui/selector/YDirectoryTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SelectorTestSupport.h"
#include "core/YEventQueue.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YScrollBar.h"
#include "system/YFile.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YDirectoryTreeTest {

using Event = YControlEvent;

constexpr int32_t Row = 20;
constexpr int32_t KeyEnter = 13;
constexpr int32_t KeySpace = 32;
constexpr int32_t KeyPageUp = 33;
constexpr int32_t KeyPageDown = 34;
constexpr int32_t KeyEnd = 35;
constexpr int32_t KeyHome = 36;

// The frame style with tree rows of 10 and check boxes of 8, recording the
// expander boxes it paints.
class TreeStyle : public GuiTest::FrameStyle {
 public:
  int32_t GetMetric(int32_t index) override {
    if (index == 10) return 10;
    if (index == 11) return 8;
    if (index == 2 || index == 3) return 0;
    return FrameStyle::GetMetric(index);
  }
  void PaintListRow(YControl*, YDrawer&, const YRect&, uint8_t, bool) override {}
  void PaintCheckIcon(YControl*, YDrawer&, uint8_t, const YRect&) override {}
  void PaintTreeLine(YControl*, YDrawer&, int32_t, int32_t, int32_t, int32_t) override {}
  void PaintTreeExpander(YControl*, YDrawer&, const YRect& rect, int32_t, int32_t, bool expanded) override {
    Painted.push_back("box " + std::to_string(rect.Top / Row) + (expanded ? " open" : " closed"));
  }
  std::vector<std::string> Painted;
};

// tree: A (A1, A2 (A21)), B (B1), C; rows of 20 in a view of 100.
class TreeTest : public SelectorTest::Fixture, public YEventReceiver {
 protected:
  void SetUp() override {
    SelectorTest::Fixture::SetUp();
    for (const char* folder : {"tree/A/A1", "tree/A/A2/A21", "tree/B/B1", "tree/C"}) MakeFolder(folder);
  }

  YDirectoryTree& Make(const std::string& folder = "tree", bool showRoot = true, bool checks = false) {
    Window = &World.MakeWindow("W", 400, 400);
    Window->style = &Style;
    Tree = new YDirectoryTree(Window, YString("T"), folder.empty() ? YString() : YPath(folder), false, false);
    Tree->itemHeight = Row;
    Tree->itemListOptions |= YItemListControl::UnscaledItemHeight;
    Tree->SetTreeFlag(YTreeControl::ShowRoot, showRoot);
    Tree->SetItemChecks(checks);
    GuiTest::Place(*Tree, 0, 0, 200, 100);
    Tree->Refresh();
    Tree->SelectionChanged.AddHandler(this, &TreeTest::OnSelection);
    Tree->NodeCheckChanged.AddHandler(this, &TreeTest::OnCheck);
    Tree->NodeOpenChanged.AddHandler(this, &TreeTest::OnOpen);
    return *Tree;
  }
  void OnSelection(YEventArgs*) { ++Selections; }
  void OnCheck(YValueEventArgs* args) { Checked.push_back(Named(args)); }
  void OnOpen(YValueEventArgs* args) { Opened.push_back(Named(args)); }
  static std::string Named(YValueEventArgs* args) {
    return NarrowAscii(static_cast<YDirectoryTreeNode*>(args->Value.GetPointer())->name);
  }
  void Run() { YEventQueue::GetGlobal().ExecuteAll(); }

  static std::string NameOf(const YTreeNode* node) {
    if (node == nullptr) return "none";
    return node->parent == nullptr ? "root" : NarrowAscii(static_cast<const YDirectoryTreeNode*>(node)->name);
  }
  std::string Rows() const {
    std::string names;
    for (int32_t i = 0; i < Tree->GetRowCount(); ++i)
      names += (names.empty() ? "" : " ") + NameOf(Tree->GetRowNode(i));
    return names;
  }
  std::string Current() const { return NameOf(Tree->currentNode); }
  // The row node of that name.
  YDirectoryTreeNode* Node(const char* name) const {
    for (int32_t i = 0; i < Tree->GetRowCount(); ++i) {
      if (NameOf(Tree->GetRowNode(i)) == name) return static_cast<YDirectoryTreeNode*>(Tree->GetRowNode(i));
    }
    return nullptr;
  }
  int32_t Mouse(int32_t type, int32_t x, int32_t y) {
    Event event = GuiTest::World::Mouse(*Window, type, x, y);
    return Tree->OnEvent(&event);
  }
  int32_t OnRow(int32_t type, int32_t row, int32_t x = 150) { return Mouse(type, x, row * Row + 5); }
  int32_t Key(int32_t key, int32_t type = Event::KeyDown) {
    Event event = GuiTest::World::Key(*Window, type, key);
    return Tree->OnEvent(&event);
  }
  std::vector<std::string> Paint() {
    Style.Painted.clear();
    RecordingDrawer drawer;
    drawer.SetClipRect(YRect{0, 0, 199, 99});
    Tree->PaintContent(drawer);
    return Style.Painted;
  }
  std::string Saved() {
    YXmlNode state;
    Tree->SaveState(state);
    return XmlText(state);
  }
  static std::string XmlText(const YXmlNode& node) {
    const std::string attributes = AttributeLine(node);
    std::string text = "<" + NarrowAscii(node.GetName()) + (attributes.empty() ? "" : " " + attributes) + ">";
    for (const YXmlNode* item = node.GetFirstSubItem(); item != nullptr; item = item->GetNext())
      text += XmlText(*item);
    return text + "</" + NarrowAscii(node.GetName()) + ">";
  }
  void Load(const std::string& xml) {
    YXmlNode state;
    LoadXmlTextFromString(state, YString::FromCString(xml.c_str()));
    Tree->LoadState(state);
  }

  TreeStyle Style;
  // Before the world, which runs what is still queued when it goes.
  int32_t Selections = 0;
  std::vector<std::string> Checked;
  std::vector<std::string> Opened;
  GuiTest::World World;
  YControl* Window = nullptr;
  YDirectoryTree* Tree = nullptr;
};

// ---- rows ----

TEST_F(TreeTest, RowsWithTheRootShownAndHidden) {
  Make();
  EXPECT_EQ(Rows(), "root A B C");
  EXPECT_EQ(Current(), "root");
  EXPECT_EQ(Tree->scrollBar->maximum, 4 * Row - 1);
  // Every top-level folder of a hidden root is a row, from the first one on.
  Tree->SetTreeFlag(YTreeControl::ShowRoot, false);
  Tree->Refresh();
  EXPECT_EQ(Rows(), "A B C");
  EXPECT_EQ(Current(), "A");
  // A hidden root without folders: no rows, no current node.
  MakeFolder("bare/.dot");
  Make("bare", false);
  EXPECT_EQ(Rows(), "");
  EXPECT_EQ(Current(), "none");
  EXPECT_EQ(Key(KeyHome), 0);
}

TEST_F(TreeTest, ExpandersFollowTheLeafTest) {
  Make();
  // A and B hold folders, C none; the root is open.
  EXPECT_EQ(Paint(), (std::vector<std::string>{"box 0 open", "box 1 closed", "box 2 closed"}));
  YStyleCursor* cursor = nullptr;
  // C's expander column (level 2: 16..30): the normal cursor, and a click
  // there selects the row.
  EXPECT_NE(Tree->GetCursor(YPoint{20, 3 * Row + 5}, cursor), YControl::CursorClickable);
  EXPECT_EQ(Tree->GetCursor(YPoint{20, 1 * Row + 5}, cursor), YControl::CursorClickable);
  EXPECT_EQ(Tree->GetCursor(YPoint{8, 5}, cursor), YControl::CursorClickable);
  OnRow(Event::LeftButtonDown, 3, 20);
  EXPECT_EQ(Current(), "C");
  EXPECT_EQ(Rows(), "root A B C");
  OnRow(Event::LeftButtonDown, 1, 20);
  EXPECT_EQ(Rows(), "root A A1 A2 B C");
  EXPECT_EQ(Current(), "C");
}

TEST_F(TreeTest, DoubleClicksOpenAndCloseDestroyingTheChildren) {
  Make();
  OnRow(Event::LeftDoubleClick, 1);
  EXPECT_EQ(Rows(), "root A A1 A2 B C");
  EXPECT_EQ(Current(), "A");
  YDirectoryTreeNode* a = Node("A");
  EXPECT_EQ(a->children.GetCount(), 2);
  OnRow(Event::LeftDoubleClick, 1);
  EXPECT_EQ(Rows(), "root A B C");
  EXPECT_EQ(a->children.GetCount(), 0);
  EXPECT_FALSE(a->HasListFlag(YDirectoryTreeNode::Populated));
  // The next opening reads the folder again.
  MakeFolder("tree/A/A3");
  OnRow(Event::LeftDoubleClick, 1);
  EXPECT_EQ(Rows(), "root A A1 A2 A3 B C");
  Run();
  EXPECT_EQ(Opened, (std::vector<std::string>{"A", "A", "A"}));
}

TEST_F(TreeTest, KeysMoveTheSelection) {
  struct Case {
    int32_t From;
    int32_t Key;
    const char* Current;
  };
  // root A A1 A2 A21 B B1 C: eight rows of 20, a page of 5.
  const Case cases[] = {
      {0, Event::KeyArrowUp, "root"}, {7, Event::KeyArrowDown, "C"},
      {0, Event::KeyArrowDown, "A"},  {2, KeyPageUp, "root"},
      {7, KeyPageDown, "C"},          {1, KeyPageDown, "B1"},
      {4, KeyHome, "root"},           {4, KeyEnd, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.From) + " " + std::to_string(c.Key));
    Make();
    Tree->SetSubtreeExpanded(nullptr, true);
    Tree->Refresh();
    ASSERT_EQ(Rows(), "root A A1 A2 A21 B B1 C");
    Tree->SelectRow(c.From, false);
    EXPECT_EQ(Key(c.Key), 1);
    EXPECT_EQ(Key(c.Key, Event::KeyUp), 1);
    EXPECT_EQ(Current(), c.Current);
  }
  // Enter and Space open and close the selected folder.
  Make();
  Tree->SelectRow(2, false);
  Key(KeyEnter);
  EXPECT_EQ(Rows(), "root A B B1 C");
  Key(KeySpace);
  EXPECT_EQ(Rows(), "root A B C");
}

// ---- check marks ----

TEST_F(TreeTest, CheckTogglesAndTheirStoredForm) {
  Make("tree", true, true);
  struct Case {
    int32_t State;
    bool Enabled;
    int32_t After;
  };
  const Case cases[] = {{1, true, 0}, {2, true, 0}, {0, true, 1}, {0, false, 0}, {1, false, 1}};
  YDirectoryTreeNode* b = Node("B");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.State) + (c.Enabled ? " enabled" : " disabled"));
    b->SetCheckState(c.State);
    b->SetEnabled(c.Enabled);
    Tree->ToggleNodeCheck(b);
    EXPECT_EQ(b->GetCheckState(), c.After);
    YXmlNode stored;
    EXPECT_EQ(Tree->StoreNodeCheck(b, stored), c.After != 0);
    EXPECT_EQ(stored.HasAttribute(YHashedName(YString("check"))), c.After != 0);
  }
  // Without check boxes nothing is stored.
  Tree->SetItemChecks(false);
  YXmlNode stored;
  EXPECT_FALSE(Tree->StoreNodeCheck(b, stored));
  Run();
  EXPECT_EQ(Checked, (std::vector<std::string>{"B", "B", "B"}));
}

TEST_F(TreeTest, AClickOnTheCheckColumnOfANodeWithoutACheckBoxSelectsIt) {
  Make("tree", true, true);
  // B at level 1: its column 16..30, its check box from 30, 8 wide.
  OnRow(Event::LeftButtonDown, 2, 34);
  EXPECT_EQ(Node("B")->GetCheckState(), 1);
  EXPECT_EQ(Current(), "root");
  Node("B")->SetHasCheck(false);
  OnRow(Event::LeftButtonDown, 2, 34);
  EXPECT_EQ(Node("B")->GetCheckState(), 1);
  EXPECT_EQ(Current(), "B");
}

// ---- selection ----

TEST_F(TreeTest, SelectRowOnTheCurrentRowPostsNothing) {
  Make();
  Run();
  Selections = 0;
  Tree->SelectRow(0, true);
  Tree->SelectRow(9, true);
  Run();
  EXPECT_EQ(Selections, 0);
  Tree->SelectRow(2, true);
  Run();
  EXPECT_EQ(Selections, 1);
}

TEST_F(TreeTest, CollapsingAnAncestorMovesTheSelectionOntoIt) {
  Make();
  Tree->SelectPath(YString("A/A2/A21"), true);
  EXPECT_EQ(Current(), "A21");
  EXPECT_EQ(Rows(), "root A A1 A2 A21 B C");
  // Collapsing an unrelated folder keeps it.
  Tree->ToggleOpen(Node("B"));
  Tree->ToggleOpen(Node("B"));
  EXPECT_EQ(Current(), "A21");
  Tree->ToggleOpen(Node("A"));
  EXPECT_EQ(Current(), "A");
  EXPECT_EQ(Rows(), "root A B C");
}

TEST_F(TreeTest, ARebuildThatLostTheCurrentNodeTakesTheFirstRow) {
  Make();
  Tree->SetSubtreeExpanded(nullptr, true);
  Tree->SelectPath(YString("B/B1"), false);
  EXPECT_EQ(Tree->scrollBar->position, 7 * Row - 100);
  // B closed behind the tree's back: B1 is no row any more, so the first
  // row becomes current and is scrolled to.
  Node("B")->SetOpen(false);
  Tree->Refresh();
  EXPECT_EQ(Current(), "root");
  EXPECT_EQ(Tree->scrollBar->position, 0);
}

// ---- the mends ----

TEST_F(TreeTest, DeletedBranchesTakeTheSelectionAndTheWaitingRevealWithThem) {
  struct Case {
    const char* Name;
    void (*Delete)(YDirectoryTree& tree, YDirectoryTreeNode* a);
  };
  const Case cases[] = {
      {"collapse", [](YDirectoryTree& tree, YDirectoryTreeNode* a) { tree.ToggleOpen(a); }},
      {"reload", [](YDirectoryTree& tree, YDirectoryTreeNode* a) { tree.ReloadNode(a); }},
      {"subtree", [](YDirectoryTree& tree, YDirectoryTreeNode* a) { tree.SetSubtreeExpanded(a->parent, false); }},
      {"load closed",
       [](YDirectoryTree& tree, YDirectoryTreeNode* a) {
         YXmlNode state;
         tree.LoadNodeState(a, state);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Make();
    Tree->SelectPath(YString("A/A2/A21"), false);
    YDirectoryTreeNode* a = Node("A");
    // A reveal parked for the next rebuild, inside the branch.
    Tree->pendingReveal = Node("A1");
    c.Delete(*Tree, a);
    EXPECT_TRUE(Tree->pendingReveal == nullptr);
    EXPECT_TRUE(Tree->currentNode == a || Tree->currentNode == nullptr);
    // Rebuilding, painting and moving never touch the freed nodes.
    Tree->Refresh();
    Paint();
    Key(Event::KeyArrowDown);
    EXPECT_EQ(Rows(), "root A B C");
  }
}

TEST_F(TreeTest, AFolderIsFoundByItsExactNameBeforeALooserOne) {
  MakeFolder("tree/Data/upper");
  MakeFolder("tree/data/lower");
  Make();
  Tree->SelectPath(YString("data/lower"), false);
  EXPECT_EQ(Current(), "lower");
  Tree->SelectPath(YString("Data/upper"), false);
  EXPECT_EQ(Current(), "upper");
  // Without an exact name the looser match finds the folder.
  EXPECT_EQ(NameOf(Tree->FindNodeByPath(YString("b/b1"), false)), "B1");
  EXPECT_EQ(Tree->FindNodeByPath(YString("B/none"), false), nullptr);
  EXPECT_EQ(NameOf(Tree->FindNodeByPath(YString("B/none"), true)), "B");
  // Saved state names "data" exactly.
  Load("<s><selected><item id=\"data\"/><item id=\"lower\"/></selected></s>");
  EXPECT_EQ(NarrowAscii(Tree->GetSelected()->GetPath()), Path("tree/data/lower"));
  Load("<s><selected><item id=\"Data\"/></selected></s>");
  EXPECT_EQ(NarrowAscii(Tree->GetSelected()->GetPath()), Path("tree/Data"));
}

// ---- root, absolute paths, removal ----

TEST_F(TreeTest, SetRootWithAnEmptyPathShowsRootOverTheDrives) {
  SetUserDir("DOCUMENTS", "home/docs");
  Make();
  Tree->SetRoot(YString(), true, true);
  std::string caption;
  {
    YString text;
    Tree->rootCaption.GetText(text);
    caption = NarrowAscii(text);
  }
  EXPECT_EQ(caption, "Root");
  EXPECT_EQ(Tree->rootCaption.Get()->FontIndex, 2);
  ASSERT_GE(Tree->GetRowCount(), 3);
  EXPECT_EQ(NameOf(Tree->GetRowNode(1)), "/");
  EXPECT_EQ(Tree->GetRoot()->GetChild(1)->priority, 1);
  // An absolute path below a special folder.
  MakeFolder("home/docs/Songs");
  Tree->SelectAbsolutePath(YPath("home/docs/Songs"), false);
  EXPECT_EQ(NarrowAscii(Tree->GetSelected()->GetPath()), Path("home/docs/Songs"));
  // A path caption.
  Tree->SetRoot(YPath("tree"), false, true);
  YString text;
  Tree->rootCaption.GetText(text);
  EXPECT_EQ(text, YPath("tree"));
  EXPECT_EQ(Rows(), "root A B C");
  Tree->SelectAbsolutePath(YPath("tree/B/B1"), false);
  EXPECT_EQ(Current(), "B1");
  // Outside the root: the root itself.
  Tree->SelectAbsolutePath(YPath("home"), false);
  EXPECT_EQ(Current(), "root");
}

TEST_F(TreeTest, RemovingANodeMovesTheSelectionToTheRowAbove) {
  Make();
  Tree->SetSubtreeExpanded(nullptr, true);
  Tree->SelectPath(YString("B/B1"), false);
  Tree->RemoveNode(Node("B"), true);
  // A's last open descendant.
  EXPECT_EQ(Current(), "A21");
  EXPECT_EQ(Rows(), "root A A1 A2 A21 C");
  EXPECT_EQ(Node("A")->nextSibling, Node("C"));
  Tree->SelectRow(1, false);
  Tree->RemoveNode(Node("A"), true);
  EXPECT_EQ(Current(), "root");
  EXPECT_EQ(Rows(), "root C");
  Tree->RemoveNode(Tree->GetRoot(), true);
  EXPECT_EQ(Rows(), "");
  EXPECT_EQ(Current(), "none");
  Run();
  EXPECT_EQ(Selections, 3);
}

TEST_F(TreeTest, TheDirectorytreeElementBuildsATreeAtTheDriveList) {
  RegisterDirectoryTreeMaker();
  Window = &World.MakeWindow("W");
  YControl& host = *new YControl(Window, YString("Host"));
  YXmlNode node;
  LoadXmlTextFromString(node, YString::FromCString("<host><directorytree showroot=\"0\"/></host>"));
  host.LoadDescription(node);
  ASSERT_EQ(host.children.GetCount(), 1);
  const auto* tree = dynamic_cast<YDirectoryTree*>(host.children[0]);
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->GetRoot()->rootPath.IsEmpty());
  EXPECT_FALSE(tree->HasTreeFlag(YTreeControl::ShowRoot));
  EXPECT_TRUE(tree->HasTreeFlag(YTreeControl::OwnsNodes));
  EXPECT_FALSE(tree->HasTreeFlag(YTreeControl::CloseOthers));
  // Icons and folder settings, folders only; rows tall enough for icons.
  EXPECT_EQ(tree->GetRoot()->options, YDirectoryTreeNode::LoadSettings);
  EXPECT_GE(tree->itemHeight, YDirectoryTree::IconRowHeight);
}

// ---- saved state ----

TEST_F(TreeTest, StateThreeLevelsDeepComesBackAndStopsAtARenamedFolder) {
  Make();
  Tree->SelectPath(YString("A/A2/A21"), false);
  YXmlNode saved;
  EXPECT_TRUE(Tree->SaveState(saved));
  EXPECT_EQ(XmlText(saved),
            "< open=1><selected><item id=A></item><item id=A2></item><item id=A21></item></selected>"
            "<item open=1 id=A><item open=1 id=A2></item></item></>");
  Make();
  EXPECT_EQ(Rows(), "root A B C");
  Tree->LoadState(saved);
  EXPECT_EQ(Current(), "A21");
  EXPECT_EQ(Rows(), "root A A1 A2 A21 B C");
  // The middle folder renamed: the first-level folder is selected.
  std::filesystem::rename(Path("tree/A/A2"), Path("tree/A/Renamed"));
  Make();
  Tree->LoadState(saved);
  EXPECT_EQ(Current(), "A");
  EXPECT_EQ(Rows(), "root A A1 Renamed B C");
}

TEST_F(TreeTest, CheckedFoldersAreSavedAndRestored) {
  Make("tree", true, true);
  Tree->ToggleOpen(Node("A"));
  Tree->ToggleNodeCheck(Node("A1"));
  Tree->ToggleNodeCheck(Node("C"));
  YXmlNode saved;
  Tree->SaveState(saved);
  EXPECT_EQ(XmlText(saved),
            "< open=1><selected></selected><item open=1 id=A><item check=1 id=A1></item></item>"
            "<item check=1 id=C></item></>");
  Make("tree", true, true);
  Tree->LoadState(saved);
  EXPECT_EQ(Rows(), "root A A1 A2 B C");
  EXPECT_EQ(Node("A1")->GetCheckState(), 1);
  EXPECT_EQ(Node("C")->GetCheckState(), 1);
  EXPECT_EQ(Node("A2")->GetCheckState(), 0);
}

TEST_F(TreeTest, NothingOpenWritesNoItemAndUnknownIdsAreIgnored) {
  Make();
  Tree->ToggleOpen(Tree->GetRoot());
  EXPECT_EQ(Saved(), "<><selected></selected></>");
  Make();
  Load(
      "<s open=\"1\"><item id=\"nowhere\" open=\"1\"/><item id=\"B\" open=\"1\"><item id=\"gone\"/></item>"
      "<item id=\"\" open=\"1\"/></s>");
  EXPECT_EQ(Rows(), "root A B B1 C");
  EXPECT_EQ(Current(), "root");
}

TEST_F(TreeTest, SavedPathsStopAtAMissingOrEmptyId) {
  Make();
  Tree->SelectPath(YString("A/A2"), false);
  YXmlNode settings;
  EXPECT_TRUE(Tree->SaveNodePath(Tree->currentNode, settings, YString("selected")));
  EXPECT_EQ(XmlText(settings), "<><selected><item id=A></item><item id=A2></item></selected></>");
  EXPECT_FALSE(Tree->SaveNodePath(nullptr, settings, YString("none")));
  struct Case {
    const char* Xml;
    const char* Reached;
  };
  const Case cases[] = {
      {"<s><p><item id=\"A\"/><item id=\"vanished\"/><item id=\"A1\"/></p></s>", "A"},
      {"<s><p><item id=\"a\"/><item id=\"\"/><item id=\"A1\"/></p></s>", "A"},
      {"<s><p><item id=\"A\"/><item/><item id=\"A1\"/></p></s>", "A"},
      {"<s><p><item id=\"A\"/><item id=\"A2\"/><item id=\"A21\"/></p></s>", "A21"},
      {"<s/>", "root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Xml);
    YXmlNode node;
    LoadXmlTextFromString(node, YString::FromCString(c.Xml));
    EXPECT_EQ(NameOf(Tree->FindSavedNode(node, YString("p"))), c.Reached);
    // A missing sub-item is added empty.
    EXPECT_NE(node.FindSubItem(YString("p")), nullptr);
  }
}

// ---- subtree operations ----

TEST_F(TreeTest, SubtreesOpenWholeAndCloseWithTheirGrandchildren) {
  MakeLink(Path("tree"), "tree/C/loop");
  Make();
  // The link back up stays closed: the expansion ends.
  Tree->SetSubtreeExpanded(nullptr, true);
  Tree->Refresh();
  EXPECT_EQ(Rows(), "root A A1 A2 A21 B B1 C loop");
  YDirectoryTreeNode* a2 = Node("A2");
  ASSERT_NE(a2, nullptr);
  Tree->SetSubtreeExpanded(nullptr, false);
  Tree->Refresh();
  EXPECT_EQ(Rows(), "root A B C");
  EXPECT_EQ(Node("A")->children.GetCount(), 0);
  // The node itself stays closed; below it everything opens.
  MakeFolder("tree/A/A2/A22");
  Tree->SetSubtreeExpanded(Node("A"), true);
  Tree->Refresh();
  EXPECT_EQ(Rows(), "root A B C");
  Node("A")->SetOpen(true);
  Tree->Refresh();
  EXPECT_EQ(Rows(), "root A A1 A2 A21 A22 B C");
}

}  // namespace YDirectoryTreeTest
