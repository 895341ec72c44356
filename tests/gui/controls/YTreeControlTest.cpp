// The tree control: the rows a description opens (every top-level branch of
// a hidden root listed), clicks on boxes, columns and captions with open on
// click, disabled nodes, keys, SelectRow, SetRoot and ClearChildren, deleting
// the branch that holds the current node, subtree expansion, the saved state
// (also with a node gone), row metrics, painting geometry and the help lines.

#include "gui/controls/YTreeControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlTextSupport.h"
#include "core/YEventQueue.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YScrollBar.h"
#include "system/YMemoryStream.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"
#include "system/YXmlTextWriter.h"

namespace YTreeControlTest {

using ControlText::Text;
using Event = YControlEvent;

constexpr int32_t Row = 20;
constexpr int32_t KeyEnter = 13;
constexpr int32_t KeySpace = 32;
constexpr int32_t KeyPageUp = 33;
constexpr int32_t KeyPageDown = 34;
constexpr int32_t KeyEnd = 35;
constexpr int32_t KeyHome = 36;

// The frame style with a tree row of 10 and check boxes of 8, recording what
// it paints of the rows.
class TreeStyle : public GuiTest::FrameStyle {
 public:
  int32_t GetMetric(int32_t index) override {
    if (index == 10) return 10;
    if (index == 11) return 8;
    if (index == 2 || index == 3) return 0;
    return FrameStyle::GetMetric(index);
  }
  void PaintListRow(YControl*, YDrawer&, const YRect& rect, uint8_t rowFlags, bool) override {
    Painted.push_back("row " + std::to_string(rect.Left) + "," + std::to_string(rect.Top) + " " +
                      std::to_string(rowFlags));
  }
  void PaintCheckIcon(YControl*, YDrawer&, uint8_t checkState, const YRect& rect) override {
    Painted.push_back("check " + Corners(rect) + " " + std::to_string(checkState & 3));
  }
  void PaintTreeExpander(YControl*, YDrawer&, const YRect& rect, int32_t x, int32_t y, bool expanded) override {
    Painted.push_back("box " + Corners(rect) + " at " + std::to_string(x) + "," + std::to_string(y) +
                      (expanded ? " open" : " closed"));
  }
  void PaintTreeLine(YControl*, YDrawer&, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    Painted.push_back("line " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                      std::to_string(y2));
  }
  static std::string Corners(const YRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
  }
  std::vector<std::string> Painted;
};

// root, its children A (A1, A2), B (B1) and C; rows of 20.
constexpr char Nodes[] =
    "<item text=\"root\"><item text=\"A\"><item text=\"A1\"/><item text=\"A2\"/></item>"
    "<item text=\"B\"><item text=\"B1\"/></item><item text=\"C\"/></item>";

std::string Description(const std::string& attributes, const std::string& nodes = Nodes) {
  return "<treecontrol itemheight=\"20\" " + attributes + ">" + nodes + "</treecontrol>";
}

// A "treecontrol" element in a 200 x 100 area of a laid-out window; the
// events it posts are counted when the queue runs.
struct Fixture : YEventReceiver {
  explicit Fixture(const std::string& xml = Description(""), bool laidOut = true)
      : Window(World.MakeWindow("W", 400, 400)) {
    Window.style = &Style;
    if (!laidOut) Window.Clear(YControl::Flag::LaidOut);
    Tree = static_cast<YTreeControl*>(YTreeControl::MakeDescribed(&Window));
    YXmlNode node;
    LoadXmlTextFromString(node, Text(xml.c_str()));
    Tree->LoadDescription(node);
    GuiTest::Place(*Tree, 0, 0, 200, 100);
    Tree->Refresh();
    Tree->SelectionChanged.AddHandler(this, &Fixture::OnSelection);
    Tree->NodeCheckChanged.AddHandler(this, &Fixture::OnCheck);
    Tree->NodeOpenChanged.AddHandler(this, &Fixture::OnOpen);
  }
  void OnSelection(YEventArgs*) { ++Selections; }
  void OnCheck(YValueEventArgs* args) { Checked.push_back(NarrowAscii(Named(args)->GetName())); }
  void OnOpen(YValueEventArgs* args) { Opened.push_back(NarrowAscii(Named(args)->GetName())); }
  static YTreeNode* Named(YValueEventArgs* args) { return static_cast<YTreeNode*>(args->Value.GetPointer()); }
  void Run() { YEventQueue::GetGlobal().ExecuteAll(); }

  // The rows' names, "root A A1".
  std::string Rows() const {
    std::string names;
    for (int32_t i = 0; i < Tree->GetRowCount(); ++i)
      names += (names.empty() ? "" : " ") + NarrowAscii(Tree->GetRowNode(i)->GetName());
    return names;
  }
  std::string Current() const {
    return Tree->currentNode != nullptr ? NarrowAscii(Tree->currentNode->GetName()) : "none";
  }
  // The first node of the name, depth first.
  YTreeNode* Node(const char* name) const {
    std::function<YTreeNode*(YTreeNode*)> find = [&](YTreeNode* node) -> YTreeNode* {
      if (node->GetName() == Text(name)) return node;
      for (YTreeNode* child : node->children)
        if (YTreeNode* hit = find(child)) return hit;
      return nullptr;
    };
    return Tree->rootNode != nullptr ? find(Tree->rootNode) : nullptr;
  }
  int32_t Mouse(int32_t type, int32_t x, int32_t y) {
    Event event = GuiTest::World::Mouse(Window, type, x, y);
    return Tree->OnEvent(&event);
  }
  int32_t OnRow(int32_t type, int32_t row, int32_t x = 150) { return Mouse(type, x, row * Row + 5); }
  int32_t Key(int32_t key, int32_t type = Event::KeyDown) {
    Event event = GuiTest::World::Key(Window, type, key);
    return Tree->OnEvent(&event);
  }
  std::vector<std::string> Paint() {
    Style.Painted.clear();
    RecordingDrawer drawer;
    drawer.SetClipRect(YRect{0, 0, 199, 99});
    Tree->PaintContent(drawer);
    return Style.Painted;
  }

  TreeStyle Style;
  // Before the world, which runs what is still queued when it goes.
  int32_t Selections = 0;
  std::vector<std::string> Checked;
  std::vector<std::string> Opened;
  GuiTest::World World;
  YControl& Window;
  YTreeControl* Tree = nullptr;
};

// ---- rows from the description ----

TEST(YTreeControlTest, TheDescriptionOpensTheRows) {
  struct Case {
    const char* Attributes;
    const char* Rows;
  };
  const Case cases[] = {
      // New nodes start open.
      {"", "root A A1 A2 B B1 C"},
      {"open=\"0\"", "root A B C"},
      {"open=\"1\"", "root A A1 A2 B B1 C"},
      // Every top-level branch of a hidden root is listed.
      {"showroot=\"0\"", "A A1 A2 B B1 C"},
      {"showroot=\"0\" open=\"0\"", "A B C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Attributes);
    Fixture f(Description(c.Attributes));
    EXPECT_EQ(f.Rows(), c.Rows);
    EXPECT_EQ(f.Tree->scrollBar->maximum, Row * f.Tree->GetRowCount() - 1);
  }
}

TEST(YTreeControlTest, NodeKeysAndTheSelectedNode) {
  Fixture f(Description("checkboxes=\"1\"",
                        "<item text=\"root\"><item text=\"A\" open=\"0\"><item text=\"A1\" selected=\"1\"/></item>"
                        "<item text=\"B\" check=\"1\" hascheckbox=\"0\" enabled=\"0\" selected=\"1\"/></item>"));
  // The last node marked selected wins; A stays closed.
  EXPECT_EQ(f.Current(), "B");
  EXPECT_EQ(f.Rows(), "root A B");
  EXPECT_TRUE(f.Tree->HasItemChecks());
  const YTreeNode* b = f.Node("B");
  EXPECT_EQ(b->GetCheckState(), 1);
  EXPECT_FALSE(b->HasCheck());
  EXPECT_FALSE(b->IsEnabled());
  EXPECT_EQ(f.Node("A1")->flags, YTreeNode::NewFlags);
  EXPECT_EQ(f.Node("A1")->depth, 2);
  EXPECT_EQ(f.Node("A")->nextSibling, b);
  EXPECT_EQ(b->previousSibling, f.Node("A"));
}

// ---- mouse ----

TEST(YTreeControlTest, OpenOnClickClosesTheOtherTopLevelBranches) {
  Fixture f;
  f.Tree->SetTreeFlag(YTreeControl::OpenOnClick, true);
  EXPECT_EQ(f.OnRow(Event::LeftButtonDown, 4), 1);  // B
  EXPECT_EQ(f.Rows(), "root A B B1 C");
  EXPECT_EQ(f.Current(), "B");
  f.Node("A")->SetOpen(true);
  f.Node("B1")->AddChild()->caption.SetText(Text("B11"));
  f.Tree->Refresh();
  EXPECT_EQ(f.Rows(), "root A A1 A2 B B1 B11 C");
  f.OnRow(Event::LeftButtonDown, 2);  // A1
  EXPECT_EQ(f.Rows(), "root A A1 A2 B C");
  f.Run();
  EXPECT_EQ(f.Selections, 2);
}

TEST(YTreeControlTest, ClicksOnCheckBoxesColumnsAndCaptions) {
  Fixture f(Description("checkboxes=\"1\""));
  // A at level 2: its column 16..30, its check box from 30, 8 wide.
  f.OnRow(Event::LeftButtonDown, 1, 38);
  EXPECT_EQ(f.Node("A")->GetCheckState(), 1);
  f.OnRow(Event::LeftButtonDown, 1, 16);
  EXPECT_EQ(f.Rows(), "root A B B1 C");
  f.OnRow(Event::LeftButtonDown, 4, 100);
  EXPECT_EQ(f.Current(), "C");
  // A double click on a caption selects and toggles.
  f.OnRow(Event::LeftDoubleClick, 2, 100);
  EXPECT_EQ(f.Rows(), "root A B C");
  EXPECT_EQ(f.Current(), "B");
  // Below the last row: handled, nothing changes.
  EXPECT_EQ(f.Mouse(Event::LeftButtonDown, 100, 95), 1);
  EXPECT_EQ(f.Mouse(Event::LeftButtonUp, 100, 95), 1);
  EXPECT_EQ(f.Current(), "B");
  f.Run();
  EXPECT_EQ(f.Checked, std::vector<std::string>{"A"});
  EXPECT_EQ(f.Opened, (std::vector<std::string>{"A", "B"}));
  // C's selection, B's by the double click and B's toggle, A's toggle.
  EXPECT_EQ(f.Selections, 4);

  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(f.Tree->GetCursor(YPoint{20, 25}, cursor), YControl::CursorClickable);  // A's column
  EXPECT_EQ(f.Tree->GetCursor(YPoint{34, 25}, cursor), YControl::CursorClickable);  // A's check box
  EXPECT_NE(f.Tree->GetCursor(YPoint{20, 65}, cursor), YControl::CursorClickable);  // C has no children
}

TEST(YTreeControlTest, TheWheelScrollsUnlessAModifierIsHeld) {
  Fixture f;
  Event wheel = GuiTest::World::Mouse(f.Window, Event::MouseWheel, 30, 5, YControlEvent::ControlKey);
  wheel.Delta = -120;
  f.Tree->OnEvent(&wheel);
  EXPECT_EQ(f.Tree->scrollBar->position, 0);
  wheel.Input = 0;
  EXPECT_EQ(f.Tree->OnEvent(&wheel), 1);
  EXPECT_GT(f.Tree->scrollBar->position, 0);
  // The rows follow the scroll position.
  EXPECT_EQ(f.Tree->RowAt(YPoint{30, 0}), f.Tree->scrollBar->position / Row);
}

// A revealed row lies wholly in view; row indexes are clamped.
TEST(YTreeControlTest, RevealedRowsLieWhollyInView) {
  Fixture f;  // 7 rows of 20 in a view of 100
  f.Tree->SelectRow(6, false);
  EXPECT_EQ(f.Tree->scrollBar->position, 40);
  f.Tree->EnsureRowVisible(-5);
  EXPECT_EQ(f.Tree->scrollBar->position, 0);
  f.Tree->EnsureRowVisible(99);
  EXPECT_EQ(f.Tree->scrollBar->position, 40);
  // A node in a closed branch: its ancestors open.
  f.Tree->ToggleNodeOpen(f.Node("B"));
  f.Tree->EnsureNodeVisible(f.Node("B1"));
  EXPECT_EQ(f.Rows(), "root A A1 A2 B B1 C");
}

// ---- disabled nodes and keys ----

TEST(YTreeControlTest, ADisabledNodeKeepsItsCheckButOpensBySpace) {
  Fixture f(Description("checkboxes=\"1\""));
  YTreeNode* a = f.Node("A");
  a->SetEnabled(false);
  f.Tree->ToggleNodeCheck(a);
  f.OnRow(Event::LeftButtonDown, 1, 34);
  EXPECT_EQ(a->GetCheckState(), 0);
  f.Tree->SelectRow(1, false);
  f.Key(KeySpace);  // A shows a check box: nothing
  EXPECT_EQ(f.Rows(), "root A A1 A2 B B1 C");
  a->SetHasCheck(false);
  f.Key(KeySpace);
  EXPECT_EQ(f.Rows(), "root A B B1 C");
  f.Key(KeySpace);
  EXPECT_EQ(f.Rows(), "root A A1 A2 B B1 C");
  f.Run();
  EXPECT_TRUE(f.Checked.empty());
  // An enabled node with a check box: Space checks it.
  f.Tree->SelectRow(4, false);
  f.Key(KeySpace);
  EXPECT_EQ(f.Node("B")->GetCheckState(), 1);
}

TEST(YTreeControlTest, KeysMoveTheSelection) {
  struct Case {
    int32_t From;
    int32_t Key;
    const char* Current;
  };
  // Seven rows of 20 in a view of 100: a page is 5 rows.
  const Case cases[] = {
      {3, KeyHome, "root"},
      {3, KeyEnd, "C"},
      {0, Event::KeyArrowUp, "root"},
      {0, Event::KeyArrowDown, "A"},
      {6, Event::KeyArrowDown, "C"},
      {0, KeyPageDown, "B1"},
      {6, KeyPageUp, "A"},
      {4, KeyPageDown, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    Fixture f;
    f.Tree->SelectRow(c.From, false);
    EXPECT_EQ(f.Key(c.Key), 1);
    EXPECT_EQ(f.Key(c.Key, Event::KeyUp), 1);
    EXPECT_EQ(f.Current(), c.Current);
  }
  Fixture f;
  f.Tree->SelectRow(1, false);
  f.Key(KeyEnter);
  EXPECT_EQ(f.Rows(), "root A B B1 C");
  f.Run();
  EXPECT_EQ(f.Opened, std::vector<std::string>{"A"});
}

TEST(YTreeControlTest, KeysOnAnEmptyTreeGoToTheDefault) {
  Fixture hidden(Description("showroot=\"0\"", "<item text=\"root\"/>"));
  EXPECT_EQ(hidden.Rows(), "");
  EXPECT_EQ(hidden.Current(), "none");
  EXPECT_EQ(hidden.Key(KeyHome), 0);
  EXPECT_EQ(hidden.Key(KeyHome, Event::KeyUp), 0);
  EXPECT_TRUE(hidden.Paint().empty());

  GuiTest::World world;
  YControl& window = world.MakeWindow("W");
  YTreeControl bare(&window, Text("T"));
  bare.Refresh();
  Event home = GuiTest::World::Key(window, Event::KeyDown, KeyHome);
  EXPECT_EQ(bare.OnEvent(&home), 0);
}

// ---- SelectRow, SetRoot, ClearChildren ----

TEST(YTreeControlTest, SelectRowNotifiesOnlyForANewRowWhenAsked) {
  Fixture f;
  f.Tree->SelectRow(2, false);
  EXPECT_EQ(f.Current(), "A1");
  f.Tree->SelectRow(2, true);  // the current row
  f.Tree->SelectRow(-1, true);
  f.Tree->SelectRow(7, true);
  f.Run();
  EXPECT_EQ(f.Selections, 0);
  EXPECT_EQ(f.Current(), "A1");
  f.Tree->SelectRow(6, true);
  f.Run();
  EXPECT_EQ(f.Selections, 1);
  EXPECT_EQ(f.Current(), "C");
}

TEST(YTreeControlTest, SetRootBeforeAndAfterTheFirstLayout) {
  // Trees the test owns.
  auto first = std::make_unique<YTreeNode>();
  first->caption = YTreeNode::MakeCaption();
  first->caption.SetText(Text("first"));
  first->AddChild()->caption.SetText(Text("x"));
  auto second = std::make_unique<YTreeNode>();
  second->caption.SetText(Text("second"));
  YTreeNode* y = second->AddChild();
  y->caption.SetText(Text("y"));

  GuiTest::World world;
  YControl& window = world.MakeWindow("W");
  window.Clear(YControl::Flag::LaidOut);
  YTreeControl tree(&window, Text("T"));
  tree.SetTreeFlag(YTreeControl::OwnsNodes, false);
  tree.SetRoot(first.get());
  tree.currentNode = y;
  // Before the first layout the selected node stays.
  tree.SetRoot(second.get());
  EXPECT_EQ(tree.currentNode, y);
  EXPECT_EQ(tree.GetRowCount(), 0);
  // The same root again changes nothing.
  window.Set(YControl::Flag::LaidOut);
  tree.SetRoot(second.get());
  EXPECT_EQ(tree.currentNode, y);
  // Laid out: the selection is cleared and the rows rebuilt.
  tree.SetRoot(first.get());
  EXPECT_EQ(tree.GetRowCount(), 2);
  EXPECT_EQ(tree.currentNode, first.get());
  tree.SetRoot(nullptr);
  EXPECT_EQ(tree.GetRowCount(), 0);
  EXPECT_EQ(tree.currentNode, nullptr);
}

// A node that counts its deletions.
struct CountedNode : YTreeNode {
  explicit CountedNode(int32_t& count) : Count(count) {}
  ~CountedNode() override { ++Count; }
  int32_t& Count;
};

TEST(YTreeControlTest, ClearChildrenDeletesOrOnlyDrops) {
  int32_t deleted = 0;
  YTreeNode parent;
  auto* a = parent.AddChild(new CountedNode(deleted));
  a->AddChild(new CountedNode(deleted));
  parent.AddChild(new CountedNode(deleted));
  YTreeNode::ClearChildren(parent.children, false, true);
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(parent.children.GetCount(), 0);
  EXPECT_EQ(parent.children.GetCapacity(), 0);

  // With keep the list empties and the nodes stay the caller's.
  std::vector<std::unique_ptr<YTreeNode>> kept;
  for (int32_t i = 0; i < 2; ++i) kept.push_back(std::make_unique<CountedNode>(deleted));
  for (auto& node : kept) parent.AddChild(node.get());
  YTreeNode::ClearChildren(parent.children, true, false);
  EXPECT_EQ(parent.children.GetCount(), 0);
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(kept[1]->parent, &parent);
}

// ---- deleting branches (run under AddressSanitizer) ----

TEST(YTreeControlTest, DeletingTheBranchOfTheCurrentNodeLeavesNothingDangling) {
  Fixture f;
  f.Tree->SelectRow(3, false);  // A2
  f.Tree->pendingReveal = f.Node("A1");
  YTreeNode* a = f.Node("A");
  // Collapsed and emptied in one step, as a tree that lists its branches
  // afresh on opening does.
  a->SetOpen(false);
  f.Tree->DeleteNodeChildren(a);
  EXPECT_EQ(f.Current(), "A");
  EXPECT_EQ(f.Tree->pendingReveal, nullptr);
  EXPECT_EQ(f.Tree->GetRowCount(), 0);
  // Painting and keys before and after the next rebuild.
  f.Paint();
  f.Key(Event::KeyArrowDown);
  f.Tree->Refresh();
  EXPECT_EQ(f.Rows(), "root A B B1 C");
  EXPECT_FALSE(f.Paint().empty());
  f.Key(Event::KeyArrowDown);
  f.Key(KeyEnd);
  EXPECT_EQ(f.Current(), "C");
}

TEST(YTreeControlTest, ReplacingAnOwnedRootBeforeLayoutDropsTheOldSelection) {
  Fixture f(Description(""), false);
  f.Tree->currentNode = f.Node("B1");
  f.Tree->pendingReveal = f.Node("A2");
  f.Tree->CreateRoot();
  EXPECT_EQ(f.Tree->currentNode, nullptr);
  EXPECT_EQ(f.Tree->pendingReveal, nullptr);
  f.Window.Set(YControl::Flag::LaidOut);
  f.Tree->Refresh();
  f.Paint();
  EXPECT_EQ(f.Tree->GetRowCount(), 1);
  EXPECT_EQ(f.Tree->currentNode, f.Tree->rootNode);
}

// ---- subtree expansion ----

TEST(YTreeControlTest, SubtreesOpenWholeAndCloseOneLevel) {
  Fixture f(Description("open=\"0\""));
  f.Tree->SetSubtreeExpanded(nullptr, true);
  f.Tree->Refresh();
  EXPECT_EQ(f.Rows(), "root A A1 A2 B B1 C");
  // Collapsing closes only the direct children; the node itself stays open.
  f.Tree->SetSubtreeExpanded(f.Tree->rootNode, false);
  f.Tree->Refresh();
  EXPECT_EQ(f.Rows(), "root A B C");
  EXPECT_TRUE(f.Tree->rootNode->IsOpen());
  f.Node("root")->SetOpen(false);
  // SetOpenRecursive also opens the ancestors.
  f.Tree->SetOpenRecursive(f.Node("B1"), true, true);
  EXPECT_EQ(f.Rows(), "root A B B1 C");
}

// ---- saved state ----

// Restored as saved, and through the state's XML text (a window state
// file), whose keys come back as text.
TEST(YTreeControlTest, OpenBranchesChecksAndSelectionComeBack) {
  Fixture saved(Description("checkboxes=\"1\""));
  saved.Tree->ToggleNodeOpen(saved.Node("B"));
  saved.Tree->ToggleNodeCheck(saved.Node("C"));
  saved.Tree->SelectRow(3, false);  // A2
  YXmlNode state(Text("T"));
  EXPECT_TRUE(saved.Tree->SaveState(state));
  const YXmlNode* selected = state.FindSubItem(Text("selected"));
  ASSERT_NE(selected, nullptr);
  ASSERT_EQ(selected->GetSubItemCount(), 2);
  EXPECT_EQ(NarrowAscii(selected->GetLastSubItem()->GetAttributeText(YHashedName(Text("id")), YString())), "A2");
  YMemoryStream text;
  WriteXmlText(state, text, false, false);
  text.Seek(0, YStream::SeekStart);
  YXmlNode parsed;
  LoadXmlTextMaybeCompressed(parsed, text);

  for (const YXmlNode* restored : {&state, &parsed}) {
    SCOPED_TRACE(restored == &state ? "as saved" : "through its text");
    Fixture loaded(Description("checkboxes=\"1\" open=\"0\""));
    loaded.Tree->LoadState(*restored);
    EXPECT_EQ(loaded.Rows(), "root A A1 A2 B C");
    EXPECT_EQ(loaded.Current(), "A2");
    EXPECT_EQ(loaded.Node("C")->GetCheckState(), 1);
    EXPECT_EQ(loaded.Node("A")->GetCheckState(), 0);
    loaded.Run();
    EXPECT_EQ(loaded.Selections, 1);
  }
}

TEST(YTreeControlTest, APathToADeletedNodeStopsAtItsDeepestAncestor) {
  Fixture saved;
  saved.Tree->SelectRow(3, false);  // A2
  YXmlNode state(Text("T"));
  saved.Tree->SaveState(state);
  Fixture loaded;
  loaded.Tree->DeleteNodeChildren(loaded.Node("A"));
  loaded.Tree->LoadState(state);
  EXPECT_EQ(loaded.Current(), "A");
}

// ---- metrics, painting, help ----

TEST(YTreeControlTest, RowHeightFromTheItemHeightAndTheStyle) {
  struct Case {
    const char* Xml;
    double Scale;
    int32_t Height;
  };
  const Case cases[] = {
      {"<treecontrol/>", 1.0, 10},
      {"<treecontrol/>", 2.0, 20},
      // A height the description gives is not scaled.
      {"<treecontrol itemheight=\"30\"/>", 2.0, 30},
      {"<treecontrol itemheight=\"5\"/>", 1.0, 10},
      {"<treecontrol minvisiblerows=\"4\" itemheight=\"12\"/>", 1.0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Xml);
    Fixture f;
    f.Style.Scale = c.Scale;
    YTreeControl tree(&f.Window, Text("T"));
    YXmlNode node;
    LoadXmlTextFromString(node, Text(c.Xml));
    tree.LoadDescription(node);
    int32_t width = -1;
    int32_t height = -1;
    tree.GetMinimalContentSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, tree.minVisibleRows * c.Height);
    EXPECT_EQ(tree.checkBoxSize, int32_t(8 * c.Scale));
  }
}

TEST(YTreeControlTest, RowsPaintLinesBoxesCaptionsAndChecks) {
  Fixture f(Description("checkboxes=\"1\""));
  f.Tree->SelectRow(1, false);
  f.Node("B")->SetOpen(false);
  f.Tree->Refresh();
  const std::vector<std::string> painted = f.Paint();
  auto from = [&](const std::string& first, size_t count) {
    for (size_t i = 0; i < painted.size(); ++i)
      if (painted[i] == first) return std::vector<std::string>(painted.begin() + i, painted.begin() + i + count);
    return std::vector<std::string>{};
  };
  // A: current (flags 52 + 8), level 2: column 16, line at 21, box 9 around
  // (21, 30), check box at 30, caption at 30 + 8 + 4 - 1 = 41.
  EXPECT_EQ(from("row 2,20 60", 4), (std::vector<std::string>{"row 2,20 60", "line 21,20-21,39", "line 21,30-39,30",
                                                              "box 17,26,25,34 at 21,30 open"}));
  EXPECT_EQ(from("check 30,26,37,33 0", 1).size(), 1u);
  // A2: the last child ends its line at the middle; A's sibling B carries
  // A's column through the row.
  EXPECT_EQ(from("row 2,60 52", 4),
            (std::vector<std::string>{"row 2,60 52", "line 35,60-35,70", "line 35,70-53,70", "line 21,60-21,79"}));
  // B: closed.
  const std::vector<std::string> b = from("row 2,80 36", 4);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[3], "box 17,86,25,94 at 21,90 closed");
}

TEST(YTreeControlTest, HelpLines) {
  Fixture f;
  YXmlNode node(Text("info"));
  f.Tree->StoreInfo(node);
  EXPECT_EQ(NarrowAscii(node.GetAttributeText(YHashedName(Text("controlname")), YString())), "Tree-control");
  std::vector<std::string> lines;
  for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext())
    if (child->GetName() == Text("controlitem")) lines.push_back(NarrowAscii(child->GetValue().ToString()));
  const std::vector<std::string> expected = {
      "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
      "checked/unchecked.",
      "<control>Mouse-wheel</control>, <control>Up</control> and <control>Down</control> arrow keys, <control>Page "
      "Up</control> and <control> Page Down</control> move the selection.",
      "<control>Enter</control> opens/closes the selected item.",
      "<control>Space</control> checks or unchecks the selected item.",
      "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one."};
  EXPECT_EQ(lines, expected);
}

}  // namespace YTreeControlTest
