// The selector list: the index from the value with halves to even, the
// unclamped index, groups and their header tabs, header clicks, the arrow
// keys at the ends, the empty list's size, the saved index and replacing
// the value object.

#include "gui/controls/YSelectorList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BlockCaptionSupport.h"
#include "ControlTextSupport.h"
#include "ValueControlSupport.h"
#include "core/YEventQueue.h"
#include "core/YVariant.h"
#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YSelectorListTest {

using ControlText::BlockPainter;
using ControlText::Text;
using ValueControls::ChangeCounter;
using ValueControls::FixedPosition;
using ValueControls::Names;
using ValueControls::Numbered;
using Event = YControlEvent;

const char* const NameTable[] = {"a", "b", "c", "d", "e"};
const char* const* NameList = NameTable;

YCaptionRef Block(int32_t width, int32_t height = 12) {
  YCaptionRef caption(YString(), 24);
  caption.Edit().SetBorders(YPoint{0, 0});
  caption.Edit().SetPainter(std::make_unique<BlockPainter>(width, height));
  return caption;
}

struct Fixture {
  Fixture() : Window(World.MakeWindow("W")) {}
  // A list of count block items placed at (0, 0) in the size.
  YSelectorList& MakeList(int32_t count, int32_t width = 300, int32_t height = 20) {
    auto* list = new YSelectorList(&Window, Text("S"), nullptr, false, false);
    for (int32_t i = 0; i < count; ++i) list->AddItem(Block(20));
    GuiTest::Place(*list, 0, 0, width, height);
    return *list;
  }
  int32_t Send(YSelectorList& list, int32_t type, int32_t key = 0) {
    Event event = GuiTest::World::Key(Window, type, key);
    return list.OnEvent(&event);
  }
  int32_t Click(YSelectorList& list, YPoint point) {
    Event event = GuiTest::World::Mouse(Window, Event::LeftButtonDown, point.X, point.Y, Event::LeftButton);
    return list.OnEvent(&event);
  }
  static YPoint Centre(const YRect& rect) {
    return YPoint{(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
  }

  GuiTest::World World;
  YControl& Window;
};

TEST(YSelectorListTest, TheIndexFollowsTheValueWithHalvesToEven) {
  struct Case {
    int32_t Steps;
    double Position;
    int32_t Index;
  } cases[] = {{5, 0.5, 2},  {5, 0.49, 2}, {5, 0.375, 2},  {5, 0.625, 2}, {1, 0.9, 0},
               {3, 0.25, 0}, {3, 0.75, 2}, {3, 0.2499, 0}, {3, 0.2501, 1}};
  for (const Case& c : cases) {
    Fixture f;
    FixedPosition value(&NameList, c.Steps, c.Position);
    YSelectorList list(&f.Window, Text("S"), &value, false, true);
    EXPECT_EQ(list.GetItemCount(), c.Steps);
    EXPECT_EQ(list.GetSelectedIndex(), c.Index) << c.Steps << " " << c.Position;
    // The same when the value moves under the list.
    value.Position = 0.0;
    list.Refresh();
    value.Position = c.Position;
    list.Refresh();
    EXPECT_EQ(list.GetSelectedIndex(), c.Index) << c.Steps << " " << c.Position;
    EXPECT_EQ(value.GetIndex(), c.Index);
  }
}

TEST(YSelectorListTest, ASelectionIsClampedAndWrittenToTheValueUnlessUnclamped) {
  Fixture f;
  Names names(Numbered(5));
  YSelectorList& list = f.MakeList(3);
  list.SetValue(&names.Value(), false);
  ChangeCounter changes(list);
  list.SelectIndex(4, true);
  EXPECT_EQ(list.GetItemCount(), 5);
  EXPECT_EQ(names.Value().GetIndex(), 4);

  YSelectorList& bare = f.MakeList(3);
  ChangeCounter bareChanges(bare);
  bare.SelectIndex(7, true);
  EXPECT_EQ(bare.GetSelectedIndex(), 2);
  bare.options = YSelectorList::OptionNoClamp;
  bare.SelectIndex(9, false);
  EXPECT_EQ(bare.GetSelectedIndex(), 9);
  // Nothing shows as selected: no item gets the selection fill.
  bare.UpdateRectangles();
  RecordingDrawer drawer(400, 100);
  bare.PaintContent(drawer);
  for (const std::string& call : drawer.DrawCalls()) EXPECT_EQ(call.find("Fill"), std::string::npos) << call;
  // Selecting the same index again changes and posts nothing.
  bare.SelectIndex(9, true);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(bareChanges.Count, 1);
}

// Six items in three groups of two at items 0, 2 and 4; headers 20 wide.
YSelectorList& Grouped(Fixture& f) {
  YSelectorList& list = f.MakeList(6);
  for (int32_t first : {0, 2, 4}) list.AddHeader(Block(20), first);
  return list;
}

TEST(YSelectorListTest, TheHeadersUpToTheCurrentGroupSitAtTheStartTheRestAtTheEnd) {
  Fixture f;
  YSelectorList& list = Grouped(f);
  list.SelectIndex(3, false);
  list.UpdateRectangles();
  ASSERT_EQ(list.currentGroup, 1);
  // Header padding 10: tabs 30 wide.
  EXPECT_EQ(list.headers[0]->Tab.Rect, (YRect{0, 0, 29, 19}));
  EXPECT_EQ(list.headers[1]->Tab.Rect, (YRect{30, 0, 59, 19}));
  EXPECT_EQ(list.headers[2]->Tab.Rect, (YRect{270, 0, 299, 19}));
  // The second group's items share the space between.
  EXPECT_EQ(list.items[2]->Rect, (YRect{60, 0, 164, 19}));
  EXPECT_EQ(list.items[3]->Rect, (YRect{165, 0, 269, 19}));
  EXPECT_TRUE(list.items[0]->Rect.IsEmpty());
  EXPECT_TRUE(list.items[5]->Rect.IsEmpty());

  // In grid mode the tabs stack from the top and from the bottom.
  list.options = YSelectorList::OptionGrid;
  list.columnCount = 2;
  GuiTest::Place(list, 0, 0, 100, 200);
  list.UpdateRectangles();
  EXPECT_EQ(list.headers[0]->Tab.Rect, (YRect{0, 0, 99, 21}));
  EXPECT_EQ(list.headers[1]->Tab.Rect, (YRect{0, 22, 99, 43}));
  EXPECT_EQ(list.headers[2]->Tab.Rect, (YRect{0, 178, 99, 199}));
  EXPECT_EQ(list.items[2]->Rect, (YRect{0, 44, 49, 177}));
  EXPECT_EQ(list.items[3]->Rect, (YRect{50, 44, 99, 177}));
}

TEST(YSelectorListTest, AHeaderClickShowsItsGroupWithoutChangingTheSelection) {
  Fixture f;
  YSelectorList& list = Grouped(f);
  ChangeCounter changes(list);
  list.UpdateRectangles();
  ASSERT_EQ(list.currentGroup, 0);
  EXPECT_EQ(f.Click(list, Fixture::Centre(list.headers[2]->Tab.Rect)), 1);
  list.UpdateRectangles();
  EXPECT_EQ(list.currentGroup, 2);
  EXPECT_EQ(list.GetSelectedIndex(), 0);
  EXPECT_FALSE(list.items[4]->Rect.IsEmpty());
  EXPECT_TRUE(list.items[0]->Rect.IsEmpty());
  // The layout stays with the shown group until the selection moves.
  list.UpdateRectangles();
  EXPECT_EQ(list.currentGroup, 2);
  // A click on an item there selects it.
  f.Click(list, Fixture::Centre(list.items[5]->Rect));
  EXPECT_EQ(list.GetSelectedIndex(), 5);
  list.SelectIndex(1, false);
  list.UpdateRectangles();
  EXPECT_EQ(list.currentGroup, 0);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(changes.Count, 1);
}

TEST(YSelectorListTest, ArrowKeysStopAtTheEndsAndAreNotPassedOn) {
  struct Case {
    int32_t From;
    int32_t Key;
    int32_t To;
    int32_t Posted;
  } cases[] = {{2, Event::KeyArrowRight, 2, 0},
               {0, Event::KeyArrowLeft, 0, 0},
               {1, Event::KeyArrowRight, 2, 1},
               {1, Event::KeyArrowLeft, 0, 1}};
  for (const Case& c : cases) {
    Fixture f;
    YSelectorList& list = f.MakeList(3);
    list.SelectIndex(c.From, false);
    ChangeCounter changes(list);
    EXPECT_EQ(f.Send(list, Event::KeyDown, c.Key), 1);
    EXPECT_EQ(f.Send(list, Event::KeyUp, c.Key), 1);
    YEventQueue::GetGlobal().ExecuteAll();
    EXPECT_EQ(list.GetSelectedIndex(), c.To) << c.From << " " << c.Key;
    EXPECT_EQ(changes.Count, c.Posted) << c.From << " " << c.Key;
  }
}

TEST(YSelectorListTest, NaturalSizes) {
  Fixture f;
  f.World.Style.Scale = 2.0;
  YSelectorList& empty = f.MakeList(0);
  int32_t width = 0;
  int32_t height = 0;
  empty.GetMinimalContentSize(width, height);
  EXPECT_EQ(width, 32);
  EXPECT_EQ(height, 32);

  // Cells of the largest caption plus the item padding (2, not scaled).
  YSelectorList& row = f.MakeList(0);
  row.AddItem(Block(20, 10));
  row.AddItem(Block(30, 8));
  row.AddItem(Block(10, 12));
  row.GetMinimalContentSize(width, height);
  EXPECT_EQ(width, 96);
  EXPECT_EQ(height, 14);
  row.options = YSelectorList::OptionGrid;
  row.columnCount = 2;
  row.GetMinimalContentSize(width, height);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 28);
  EXPECT_EQ(row.GetResizeFlags(), 3);
}

TEST(YSelectorListTest, ASavedIndexBeyondTheItemsLoadsAsTheLast) {
  Fixture f;
  Names names(Numbered(3));
  YSelectorList list(&f.Window, Text("S"), &names.Value(), false, true);
  YXmlNode state(Text("S"));
  state.SetAttribute(YHashedName(Text("selected")), YVariant(int32_t(9)));
  list.LoadState(state);
  EXPECT_EQ(list.GetSelectedIndex(), 2);
  EXPECT_EQ(names.Value().GetIndex(), 2);
  YXmlNode saved(Text("S"));
  EXPECT_TRUE(list.SaveState(saved));
  ASSERT_TRUE(saved.HasAttribute(YHashedName(Text("selected"))));
  EXPECT_EQ(saved.GetAttribute().GetInt(), 2);
}

TEST(YSelectorListTest, DescribedItemsAreCentredCaptions) {
  Fixture f;
  auto* list = static_cast<YSelectorList*>(YSelectorList::MakeDescribed(&f.Window));
  YXmlNode node;
  LoadXmlTextFromString(node, Text("<selector><item>One</item><item>Two</item></selector>"));
  list->LoadDescription(node);
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(ControlText::TextOf(list->items[1]->Caption), "Two");
  EXPECT_EQ(list->items[1]->Caption.Get()->TextLayoutFlags, 24);
  EXPECT_EQ(list->items[1]->Caption.Get()->BlockAlignment, 0);
  EXPECT_EQ(list->controlType, YSelectorList::LookSelector);
}

// A selection value that reports its own deletion.
class Tracked : public YSelectionValue {
 public:
  Tracked(int32_t count, bool* deleted)
      : YSelectionValue(YValueStore::Own<int32_t>(0), count, &NameList, 0), Deleted(deleted) {}
  ~Tracked() override { *Deleted = true; }
  bool* Deleted;
};

TEST(YSelectorListTest, ANewValueObjectDeletesTheOldOneOnlyWhenOwned) {
  Fixture f;
  bool borrowedGone = false;
  bool ownedGone = false;
  bool lastGone = false;
  Tracked borrowed(2, &borrowedGone);
  YSelectorList list(&f.Window, Text("S"), &borrowed, false, true);
  list.SetValue(new Tracked(3, &ownedGone), true);
  EXPECT_FALSE(borrowedGone);
  EXPECT_EQ(list.GetItemCount(), 3);
  list.SetValue(new Tracked(4, &lastGone), true);
  EXPECT_TRUE(ownedGone);
  EXPECT_EQ(list.GetItemCount(), 4);
  // The same object again is kept.
  list.SetValue(list.value, true);
  EXPECT_FALSE(lastGone);
  EXPECT_EQ(list.GetItemCount(), 4);
  list.SetValue(nullptr, false);
  EXPECT_TRUE(lastGone);
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(YSelectorListTest, CtrlRightClickGoesBackToTheDefault) {
  Fixture f;
  Names names(Numbered(4), 3, 1);
  YSelectorList& list = f.MakeList(0);
  list.SetValue(&names.Value(), false);
  EXPECT_EQ(list.GetSelectedIndex(), 3);
  Event event = GuiTest::World::Mouse(f.Window, Event::RightButtonUp, 5, 5, Event::ControlKey);
  EXPECT_EQ(list.OnEvent(&event), 1);
  list.Refresh();
  EXPECT_EQ(names.Value().GetIndex(), 1);
  EXPECT_EQ(list.GetSelectedIndex(), 1);
}

}  // namespace YSelectorListTest
