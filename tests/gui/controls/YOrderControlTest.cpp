// The order control: the permutation code of every order of 1 to 8 items
// against the table that Python's itertools.permutations and the rule
// written out in data/make_order_reference.py give; the codes through a
// 32-bit float; the worked examples; the box geometry; a drag that reorders
// step by step and writes the bound value; selection by keys; enable
// parameters and the double click; and the painting of disabled, white and
// selected boxes on the recording drawer.

#include "gui/controls/YOrderControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "ControlTextSupport.h"
#include "ValueControlSupport.h"
#include "data/OrderReference.h"
#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "params/YDoubleValue.h"
#include "params/YParameter.h"

namespace YOrderControlTest {

using ControlText::Text;
using ValueControls::ChangeCounter;
using Event = YControlEvent;

std::vector<int32_t> OrderOf(const YItemOrder& record) {
  return std::vector<int32_t>(record.order, record.order + record.count);
}

TEST(YOrderControlTest, EveryOrderOfUpToEightItemsHasThePythonCodeAndDecodesBack) {
  for (int32_t n = 1; n <= OrderReference::MaxItems; ++n) {
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    int32_t row = 0;
    std::vector<bool> seen(static_cast<size_t>(std::tgamma(n + 1) + 0.5), false);
    do {
      YItemOrder record;
      SetItemCount(record, n);
      std::copy(order.begin(), order.end(), record.order);
      EncodeOrder(record);
      ASSERT_EQ(record.index, OrderReference::Codes[n][row]) << n << " items, order " << row;
      seen[static_cast<size_t>(record.index)] = true;
      YItemOrder decoded;
      SetItemCount(decoded, n);
      decoded.index = record.index;
      DecodeOrder(decoded);
      ASSERT_EQ(OrderOf(decoded), order) << n << " items, code " << record.index;
      ++row;
    } while (std::next_permutation(order.begin(), order.end()));
    // The codes are the indexes 0 .. n! - 1, each once.
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; })) << n;
  }
}

TEST(YOrderControlTest, CodesOfUpToEightItemsSurviveAFloatAndTwelveDoNot) {
  for (int32_t n = 1; n <= YOrderControl::MaxItemsThroughFloat; ++n) {
    const int32_t orders = int32_t(std::lround(std::tgamma(n + 1)));
    for (int32_t index = 0; index < orders; ++index) {
      const float carried = float(OrderIndexToNormalized(index));
      ASSERT_EQ(OrderIndexFromNormalized(double(carried)), index) << n << " items, code " << index;
    }
  }
  // Twelve items: large codes change on the way through a float.
  const int32_t large = YItemOrder::IndexScale - 3;
  EXPECT_NE(OrderIndexFromNormalized(double(float(OrderIndexToNormalized(large)))), large);
  // In double every code of twelve items survives.
  for (int32_t index : {0, 1, 12345678, large, YItemOrder::IndexScale}) {
    EXPECT_EQ(OrderIndexFromNormalized(OrderIndexToNormalized(index)), index);
  }
}

TEST(YOrderControlTest, TheWorkedExamples) {
  YItemOrder record;
  SetItemCount(record, 3);
  struct Case {
    int32_t Index;
    std::vector<int32_t> Order;
  } cases[] = {{1, {1, 0, 2}}, {3, {0, 2, 1}}, {5, {2, 1, 0}}, {0, {0, 1, 2}}, {6 + 5, {2, 1, 0}}};
  for (const Case& c : cases) {
    record.index = c.Index;
    DecodeOrder(record);
    EXPECT_EQ(OrderOf(record), c.Order) << c.Index;
  }
  EncodeOrder(record);
  EXPECT_EQ(record.index, 5);
  // Twelve items at 1.0: the reversed order.
  SetItemCount(record, 12);
  record.index = OrderIndexFromNormalized(1.0);
  DecodeOrder(record);
  EXPECT_EQ(OrderOf(record), (std::vector<int32_t>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  // One item: always (0).
  SetItemCount(record, 1);
  for (int32_t index : {0, 1, 7, 479001599}) {
    record.index = index;
    DecodeOrder(record);
    EXPECT_EQ(OrderOf(record), (std::vector<int32_t>{0})) << index;
  }
  // MoveEntry: position 2 to position 0 of (0, 2, 1) gives (1, 0, 2), code 1.
  SetItemCount(record, 3);
  record.index = 3;
  DecodeOrder(record);
  MoveEntry(record, 2, 0);
  EXPECT_EQ(OrderOf(record), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(record.index, 1);
}

struct Fixture {
  explicit Fixture(int32_t count, double normalized = 0.0, int32_t width = 100)
      : Bound(YValueStore::Own<double>(normalized), 0, 1),
        Window(World.MakeWindow("W", 400, 300, {100, 50})),
        Control(*new YOrderControl(&Window, Text("O"), &Bound)),
        Changes(Control) {
    const char* const names[] = {"Lo", "Mid", "Hi", "Air", "Sub"};
    for (int32_t i = 0; i < count; ++i) Control.AddItem(YCaptionRef(Text(names[i % 5]), 5), Colors[i % 3]);
    GuiTest::Place(Control, 10, 10, width, 30);
    Control.LayOutItems();
  }
  int32_t Mouse(int32_t type, int32_t x, uint8_t input = 0) {
    return GuiTest::World::Send(Window, GuiTest::World::Mouse(Window, type, 10 + x, 20, input));
  }
  std::vector<YRect> Boxes() {
    std::vector<YRect> boxes;
    for (YOrderItem* item : Control.items) boxes.push_back(item->rect);
    return boxes;
  }

  static constexpr YColor Colors[3] = {YColor::FromValue(0xFFD04020u), YColor::FromValue(0xFF20A040u),
                                       YColor::FromValue(0xFF3060D0u)};
  YDoubleValue Bound;
  GuiTest::World World;
  YControl& Window;
  YOrderControl& Control;
  ChangeCounter Changes;
};

TEST(YOrderControlTest, BoxesShareTheRowWithTheRemaindersToTheLaterOnes) {
  Fixture f(3);
  // Value 0: the added order.
  EXPECT_EQ(OrderOf(*f.Control.order), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(f.Boxes(), (std::vector<YRect>{{0, 0, 31, 29}, {34, 0, 65, 29}, {68, 0, 99, 29}}));
  Fixture g(3, 0.0, 101);
  EXPECT_EQ(g.Boxes(), (std::vector<YRect>{{0, 0, 31, 29}, {34, 0, 65, 29}, {68, 0, 100, 29}}));
  // A column lays out along y.
  f.Control.layoutOptions |= YOrderControl::OptionVertical;
  GuiTest::Place(f.Control, 10, 10, 40, 100);
  f.Control.LayOutItems();
  EXPECT_EQ(f.Boxes(), (std::vector<YRect>{{0, 0, 39, 31}, {0, 34, 39, 65}, {0, 68, 39, 99}}));
  EXPECT_EQ(f.Control.GetResizeFlags(), 2);
}

TEST(YOrderControlTest, TheMinimalSizeOfARowAndOfAColumn) {
  Fixture f(3);
  int32_t rowWidth = 0;
  int32_t rowHeight = 0;
  f.Control.GetMinimalContentSize(rowWidth, rowHeight);
  f.Control.layoutOptions |= YOrderControl::OptionVertical;
  int32_t columnWidth = 0;
  int32_t columnHeight = 0;
  f.Control.GetMinimalContentSize(columnWidth, columnHeight);
  // One box is the largest caption and 3 x 4 around it; 8 between boxes and
  // across the axis.
  EXPECT_GE(columnWidth, 12 + 8);
  EXPECT_EQ(rowWidth, 3 * (columnWidth - 8) + 2 * 8);
  EXPECT_EQ(columnHeight, 3 * (rowHeight - 8) + 2 * 8);
}

TEST(YOrderControlTest, ADragReordersStepByStepAndWritesTheValue) {
  Fixture f(3, 3.0 / 479001599.0);
  EXPECT_EQ(OrderOf(*f.Control.order), (std::vector<int32_t>{0, 2, 1}));
  int32_t steps = 0;
  struct Listener : YEventReceiver {
    void On(YEventArgs* /*args*/) { ++*Count; }
    int32_t* Count = nullptr;
  } listener;
  listener.Count = &steps;
  f.Control.OrderChanged.AddHandler(&listener, &Listener::On);
  // Press on the box at position 2 (item 1), drag it to position 0.
  f.Mouse(Event::LeftButtonDown, 80);
  EXPECT_EQ(f.Control.GetSelectedPosition(), 2);
  EXPECT_EQ(f.Control.dragPosition, 68);
  EXPECT_EQ(f.Control.grabOffset, -12);
  f.Mouse(Event::MouseMove, 50);
  EXPECT_EQ(OrderOf(*f.Control.order), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(steps, 1);
  f.Mouse(Event::MouseMove, 10);
  EXPECT_EQ(OrderOf(*f.Control.order), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(f.Control.GetSelectedPosition(), 0);
  EXPECT_EQ(f.Bound.GetNumber(), 1.0 / 479001599.0);
  EXPECT_EQ(steps, 2);
  f.Mouse(Event::LeftButtonUp, 10);
  EXPECT_FALSE(f.Control.IsDragging());
  // A move without the button does nothing.
  f.Mouse(Event::MouseMove, 80);
  EXPECT_EQ(steps, 2);
  // Every paint reads the order from the value again.
  f.Bound.SetNumber(5.0 / 479001599.0);
  f.Control.LayOutItems();
  EXPECT_EQ(OrderOf(*f.Control.order), (std::vector<int32_t>{2, 1, 0}));
}

TEST(YOrderControlTest, ArrowKeysSelectAndStopAtTheEnds) {
  Fixture f(3);
  const auto key = [&](int32_t code) {
    Event down = GuiTest::World::Key(f.Window, Event::KeyDown, code);
    const int32_t handled = f.Control.OnEvent(&down);
    Event up = GuiTest::World::Key(f.Window, Event::KeyUp, code);
    EXPECT_EQ(f.Control.OnEvent(&up), 1);
    return handled;
  };
  EXPECT_EQ(key(Event::KeyArrowLeft), 1);
  EXPECT_EQ(f.Control.GetSelectedPosition(), 0);
  key(Event::KeyArrowRight);
  key(Event::KeyArrowRight);
  key(Event::KeyArrowRight);
  EXPECT_EQ(f.Control.GetSelectedPosition(), 2);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(f.Changes.Count, 2);
  // A position given from outside is clamped to the items.
  f.Control.SetSelectedPosition(7, false);
  EXPECT_EQ(f.Control.GetSelectedPosition(), 2);
}

using Enable = ValueControls::EnableParameter;

TEST(YOrderControlTest, DoubleClicksToggleEnableParameters) {
  Fixture f(3);
  // Without enable parameters a double click changes nothing, yet reports.
  EXPECT_FALSE(f.Control.SetItemEnabled(0, false));
  Enable second(1.0);
  f.Control.enableParameters.Add(nullptr);
  f.Control.enableParameters.Add(&second);
  int32_t refreshed = 0;
  f.Control.onEnableToggled = [&] { ++refreshed; };
  EXPECT_TRUE(f.Control.SetItemEnabled(0, false));
  EXPECT_TRUE(f.Control.IsItemEnabled(0));
  f.Mouse(Event::LeftDoubleClick, 40);
  EXPECT_DOUBLE_EQ(second.Value, 0.0);
  EXPECT_FALSE(f.Control.IsItemEnabled(1));
  EXPECT_EQ(refreshed, 1);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(f.Changes.Count, 1);
  EXPECT_FALSE(f.Control.SetItemEnabled(1, false));
  // A double click on the item without a parameter posts the change and
  // toggles nothing.
  f.Mouse(Event::LeftDoubleClick, 10);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(f.Control.IsItemEnabled(0));
  EXPECT_EQ(refreshed, 1);
  // The third item has no entry at all: its double click is a press.
  f.Mouse(Event::LeftDoubleClick, 80);
  EXPECT_EQ(f.Control.GetSelectedPosition(), 2);
  EXPECT_TRUE(f.Control.IsDragging());
}

// The fill calls of a paint, in order.
Calls Fills(const Calls& calls) {
  Calls fills;
  for (const std::string& call : calls) {
    if (call.rfind("FillRectangle", 0) == 0) fills.push_back(call);
  }
  return fills;
}

TEST(YOrderControlTest, DisabledWhiteAndSelectedBoxes) {
  Fixture f(3);
  f.Control.items[1]->color = YColor::FromValue(0xFFFFFFFFu);
  Enable third(0.0);
  f.Control.enableParameters.Add(nullptr);
  f.Control.enableParameters.Add(nullptr);
  f.Control.enableParameters.Add(&third);
  f.Control.SetSelectedPosition(0, false);
  f.Control.layoutOptions = 0;
  RecordingDrawer drawer;
  f.Control.PaintContent(drawer);
  // Normal boxes at background alpha 160: (alpha + 1) x 160 / 256. White
  // takes the style's colour 1 (the recording style answers 0xFF000001); the
  // disabled third box has alpha (255 x 80 + 80) / 256 = 80, so 50.
  EXPECT_EQ(Fills(drawer.DrawCalls()),
            (Calls{"FillRectangle (34, 0, 65, 29) 0xA0000001 1", "FillRectangle (68, 0, 99, 29) 0x323060D0 1",
                   "FillRectangle (0, 0, 31, 29) 0xA0D04020 1"}));
  EXPECT_EQ(f.Control.items[2]->caption.Get()->TextOpacity, 80);
  EXPECT_EQ(f.Control.items[0]->caption.Get()->TextOpacity, 255);
}

TEST(YOrderControlTest, ADraggedBoxFollowsThePointerInsideTheClient) {
  Fixture f(3);
  f.Mouse(Event::LeftButtonDown, 5);
  f.Mouse(Event::MouseMove, 25);  // still over position 0
  EXPECT_EQ(f.Control.dragPosition, 20);
  f.Control.layoutOptions = 0;
  RecordingDrawer drawer;
  f.Control.PaintContent(drawer);
  const Calls fills = Fills(drawer.DrawCalls());
  ASSERT_EQ(fills.size(), 3u);
  EXPECT_EQ(fills[2], "FillRectangle (20, 0, 52, 29) 0xA0D04020 1");
  // Past the end it is pushed back inside.
  f.Control.dragPosition = 90;
  RecordingDrawer pushed;
  f.Control.PaintContent(pushed);
  EXPECT_EQ(Fills(pushed.DrawCalls())[2], "FillRectangle (67, 0, 99, 29) 0xA0D04020 1");
}

TEST(YOrderControlTest, OneItemAndTheTwelfthLimit) {
  Fixture f(1, 0.7);
  EXPECT_EQ(OrderOf(*f.Control.order), (std::vector<int32_t>{0}));
  EXPECT_EQ(f.Boxes(), (std::vector<YRect>{{0, 0, 99, 29}}));
  for (int32_t i = 1; i < 12; ++i) EXPECT_TRUE(f.Control.AddItem(YCaptionRef(), YColor{}));
  EXPECT_FALSE(f.Control.AddItem(YCaptionRef(), YColor{}));
  EXPECT_EQ(f.Control.order->count, 12);
}

}  // namespace YOrderControlTest
