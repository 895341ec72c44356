// The preset window's folder tree: folders known by their names (matched
// without case and accents when a state is restored), the open/close column
// of a folder without sub-folders, closing the folder of the selection,
// open-on-select on a deep folder, the page keys (also before the first
// layout), the saved state below closed folders and removing a folder.

#include "gui/presets/YPresetTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/YEventQueue.h"
#include "core/YException.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YScrollBar.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace ypresettree_test {

using Event = YControlEvent;
constexpr int32_t Row = 20;
constexpr int32_t KeyPageUp = 33;
constexpr int32_t KeyPageDown = 34;

std::string Narrow(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

class RowStyle : public GuiTest::FrameStyle {
 public:
  int32_t GetMetric(int32_t index) override {
    if (index == 10) return Row;
    if (index == 2 || index == 3) return 0;
    return FrameStyle::GetMetric(index);
  }
};

// Folders from an outline "Name(child child) Name": the root holds them.
YPresetFolderNode* Folder(YPresetFolderNode* parent, const std::string& name) {
  auto* node = new YPresetFolderNode();
  node->Name = YString::FromCString(name.c_str());
  node->caption = YTreeNode::MakeCaption();
  node->caption.Edit().SetText(YString::FromCString(("caption of " + name).c_str()));
  if (parent != nullptr) parent->AddChild(node);
  return node;
}

// root: A (A1 (A1x), A2), B (B1), C.
YPresetFolderNode* Sample() {
  YPresetFolderNode* root = Folder(nullptr, "");
  YPresetFolderNode* a = Folder(root, "A");
  Folder(Folder(a, "A1"), "A1x");
  Folder(a, "A2");
  Folder(Folder(root, "B"), "B1");
  Folder(root, "C");
  return root;
}

struct Fixture : YEventReceiver {
  explicit Fixture(bool laidOut = true) : Window(World.MakeWindow("W", 400, 400)) {
    Window.style = &Style;
    if (!laidOut) Window.Clear(YControl::Flag::LaidOut);
    Tree = new YPresetTree(&Window, YString::FromCString("tree"));
    if (laidOut) GuiTest::Place(*Tree, 0, 0, 200, 200);
    Tree->SetRoot(Sample());
    Tree->Refresh();
    Tree->SelectionChanged.AddHandler(this, &Fixture::OnSelection);
  }
  void OnSelection(YEventArgs*) { ++Selections; }
  void Run() { YEventQueue::GetGlobal().ExecuteAll(); }
  std::string Rows() const {
    std::string names;
    for (int32_t i = 0; i < Tree->GetRowCount(); ++i)
      names += (names.empty() ? "" : " ") + (i == 0 ? std::string("R") : Narrow(Tree->GetRowNode(i)->GetName()));
    return names;
  }
  std::string Current() const { return Tree->currentNode != nullptr ? Narrow(Tree->currentNode->GetName()) : "none"; }
  YPresetFolderNode* Node(const char* name) const {
    std::function<YTreeNode*(YTreeNode*)> find = [&](YTreeNode* node) -> YTreeNode* {
      if (Narrow(node->GetName()) == name) return node;
      for (YTreeNode* child : node->children)
        if (YTreeNode* hit = find(child)) return hit;
      return nullptr;
    };
    return static_cast<YPresetFolderNode*>(find(Tree->rootNode));
  }
  int32_t Click(int32_t row, int32_t x) {
    Event event = GuiTest::World::Mouse(Window, Event::LeftButtonDown, x, row * Row + 5);
    return Tree->OnEvent(&event);
  }
  int32_t Key(int32_t key) {
    Event event = GuiTest::World::Key(Window, Event::KeyDown, key);
    return Tree->OnEvent(&event);
  }
  std::string Saved() {
    YXmlNode state;
    Tree->SaveState(state);
    YXmlNode selected;
    std::string out;
    std::function<void(const YXmlNode&, int)> walk = [&](const YXmlNode& node, int depth) {
      for (const YXmlNode* item = node.GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
        out += std::string(size_t(depth), '.') + Narrow(item->GetName()) + ":" +
               Narrow(item->GetAttributeText(YHashedName::FromAscii("id"), YString())) + ";";
        walk(*item, depth + 1);
      }
    };
    walk(state, 0);
    return out;
  }

  RowStyle Style;
  int32_t Selections = 0;
  GuiTest::World World;
  GuiTest::LoggingControl& Window;
  YPresetTree* Tree;
};

TEST(PresetTree, ColumnOfAFolderWithoutSubFoldersSelects) {
  Fixture f;
  ASSERT_EQ(f.Rows(), "R A A1 A1x A2 B B1 C");
  // Row 7 is C (depth 1, level 2): its column spans 2 + 14 .. 2 + 28.
  EXPECT_EQ(f.Click(7, 2 + 14 + 5), 1);
  EXPECT_EQ(f.Current(), "C");
  EXPECT_EQ(f.Rows(), "R A A1 A1x A2 B B1 C");
  f.Run();
  EXPECT_EQ(f.Selections, 1);
}

TEST(PresetTree, ClosingTheFolderOfTheSelectionSelectsIt) {
  Fixture f;
  f.Tree->SelectRow(3, false);  // A1x
  ASSERT_EQ(f.Current(), "A1x");
  f.Run();
  f.Selections = 0;
  const int32_t aRow = f.Tree->RowOf(f.Node("A"));
  f.Click(aRow, 2 + 14 + 5);
  EXPECT_EQ(f.Current(), "A");
  EXPECT_EQ(f.Rows(), "R A B B1 C");
  f.Run();
  EXPECT_GE(f.Selections, 1);
}

TEST(PresetTree, OpenOnSelectOpensTheDeepPathAndClosesOtherBranches) {
  Fixture f;
  f.Tree->SetTreeFlag(YTreeControl::OpenOnClick, true);
  f.Node("A")->SetOpen(false);
  f.Tree->Refresh();
  ASSERT_EQ(f.Rows(), "R A B B1 C");
  // B1, a deep folder, clicked on its caption.
  f.Click(f.Tree->RowOf(f.Node("B1")), 150);
  EXPECT_EQ(f.Current(), "B1");
  EXPECT_EQ(f.Rows(), "R A B B1 C");
  // Now A: B closes, A opens with A1 still open inside it.
  f.Click(1, 150);
  EXPECT_EQ(f.Rows(), "R A A1 A1x A2 B C");
  EXPECT_EQ(f.Current(), "A");
}

TEST(PresetTree, PageKeysAndEnds) {
  Fixture f;  // a page of 100 pixels: 5 rows of the 8
  f.Tree->scrollBar->pageSize = 100;
  f.Tree->SelectRow(4, false);
  f.Key(KeyPageDown);
  EXPECT_EQ(f.Current(), "C");  // clamped to the last row
  f.Key(KeyPageDown);
  EXPECT_EQ(f.Current(), "C");
  f.Key(KeyPageUp);
  EXPECT_EQ(f.Current(), "A1");
  f.Tree->SelectRow(1, false);
  f.Key(YControlEvent::KeyArrowUp);
  f.Key(YControlEvent::KeyArrowUp);
  EXPECT_EQ(f.Tree->currentNode, f.Tree->rootNode);
  f.Tree->SelectRow(7, false);
  f.Key(YControlEvent::KeyArrowDown);
  EXPECT_EQ(f.Current(), "C");
}

TEST(PresetTree, PageKeysBeforeTheFirstLayoutMoveOneRow) {
  Fixture f(false);
  f.Tree->rowHeight = 0;
  f.Tree->SelectRow(2, false);
  f.Key(KeyPageDown);
  EXPECT_EQ(f.Current(), "A1x");
  f.Key(KeyPageUp);
  EXPECT_EQ(f.Current(), "A1");
}

TEST(PresetTree, RestoresByNameWithoutCaseToTheDeepestMatch) {
  Fixture f;
  YXmlNode state;
  LoadXmlTextFromString(
      state, YString::FromCString(
                 "<state open=\"1\"><selected><item id=\"a\"/><item id=\"A1\"/><item id=\"renamed\"/></selected>"
                 "<item id=\"a\" open=\"1\"><item id=\"a1\" open=\"1\"/></item></state>"));
  f.Tree->LoadState(state);
  EXPECT_EQ(f.Current(), "A1");
  EXPECT_TRUE(f.Node("A1")->IsOpen());
  EXPECT_FALSE(f.Node("B")->IsOpen());
  EXPECT_EQ(f.Rows(), "R A A1 A1x A2 B C");
}

TEST(PresetTree, NamesDifferingInCaseRestoreTheFirst) {
  Fixture f;
  YPresetFolderNode* second = Folder(f.Tree->GetRoot(), "c");
  f.Tree->Refresh();
  YXmlNode state;
  LoadXmlTextFromString(state, YString::FromCString("<state><selected><item id=\"c\"/></selected></state>"));
  f.Tree->LoadState(state);
  EXPECT_EQ(f.Tree->currentNode, f.Node("C"));
  EXPECT_NE(f.Tree->currentNode, second);
}

TEST(PresetTree, NothingSavedBelowAClosedFolder) {
  Fixture f;
  for (const char* name : {"A", "A1x", "A2", "B1", "C"}) f.Node(name)->SetOpen(false);  // A1 stays open inside A
  f.Node("B")->SetOpen(true);
  f.Tree->Refresh();
  f.Tree->SelectRow(f.Tree->RowOf(f.Node("B1")), false);
  EXPECT_EQ(f.Saved(), "selected:;.item:B;.item:B1;item:B;");
  f.Node("A")->SetOpen(true);
  EXPECT_EQ(f.Saved(), "selected:;.item:B;.item:B1;item:A;.item:A1;item:B;");
}

TEST(PresetTree, RemovingTheSelectedFolderSelectsItsParent) {
  Fixture f;
  f.Tree->SelectRow(f.Tree->RowOf(f.Node("A1x")), false);
  f.Tree->RemoveFolder(f.Node("A1"));
  EXPECT_EQ(f.Current(), "A");
  EXPECT_EQ(f.Rows(), "R A A2 B B1 C");
  EXPECT_EQ(f.Node("A2")->previousSibling, nullptr);
  EXPECT_THROW(f.Tree->GetRoot()->RemoveChildAt(3, false), YException);
}

TEST(PresetTree, FindByElement) {
  YXmlNode store;
  LoadXmlTextFromString(store,
                        YString::FromCString("<r><Directory Name=\"x\"><Directory Name=\"y\"/></Directory></r>"));
  YPresetFolderNode root;
  root.Element = &store;
  YPresetFolderNode* x = Folder(&root, "x");
  x->Element = store.GetFirstSubItem();
  YPresetFolderNode* y = Folder(x, "y");
  y->Element = x->Element->GetFirstSubItem();
  EXPECT_EQ(root.FindByElement(y->Element), y);
  EXPECT_EQ(root.FindByElement(&store), &root);
  YXmlNode other;
  EXPECT_EQ(root.FindByElement(&other), nullptr);
}

}  // namespace ypresettree_test
