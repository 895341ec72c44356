// The side and stack layouts: each row builds a small tree in a window,
// arranges or measures it and compares the cells the controls got (and the
// rectangle that remained) with what the strip rules give.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "LayoutTestSupport.h"
#include "core/YException.h"
#include "gui/YFrameLayouts.h"
#include "gui/YGridLayout.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace YLayoutTest {

using namespace GuiTest;
using namespace LayoutTest;

struct Row {
  const char* Name;
  // Builds the tree inside the window and returns what it shows.
  std::function<std::string(World&, YControl&)> Run;
  std::string Expected;
};

void RunRows(std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    World world;
    LoggingControl& window = world.MakeWindow("W");
    EXPECT_EQ(row.Run(world, window), row.Expected) << row.Name;
  }
}

TEST(YLayoutTest, StripsArrangeTheirControls) {
  RunRows({
      {"a side whose controls are all hidden takes no strip",
       [](World&, YControl& w) {
         auto* side = new YSideLayout(&w, YSideLayout::Left);
         for (int32_t i = 0; i < 2; ++i) {
           Box& box = MakeBox(w, {10, 10, 0, 0});
           box.Clear(Flag::Visible);
           side->InsertControl(&box);
         }
         return Of(side->Arrange(&w, YRect{0, 0, 99, 99}));
       },
       "{0,0,99,99}"},
      {"one visible control fills the whole strip",
       [](World& world, YControl& w) {
         world.Style.LayoutSpace = 2;
         auto* side = new YSideLayout(&w, YSideLayout::Left);
         Box& box = MakeBox(w, {30, 10, 0, 100});
         side->InsertControl(&box);
         const YRect rest = side->Arrange(&w, YRect{0, 0, 99, 99});
         return Of(rest) + Cell(box);
       },
       "{32,0,99,99}{0,0,29,99}"},
      {"the middle ratio control of a column gets what the fixed ones and the gaps leave",
       [](World& world, YControl& w) {
         world.Style.LayoutSpace = 2;
         auto* side = new YSideLayout(&w, YSideLayout::Left);
         Box& a = MakeBox(w, {20, 30, 0, 0});
         Box& b = MakeBox(w, {20, 5, 0, 100});
         Box& c = MakeBox(w, {20, 40, 0, 0});
         for (Box* box : {&a, &b, &c}) side->InsertControl(box);
         side->Arrange(&w, YRect{0, 0, 49, 199});
         return Cell(a) + Cell(b) + Cell(c);
       },
       "{0,0,19,29}{0,32,19,157}{0,160,19,199}"},
      {"ratios 100 and 300 share 400 pixels",
       [](World&, YControl& w) {
         auto* stack = new YStackLayout(&w, YStackLayout::Vertical);
         Box& a = MakeBox(w, {10, 0, 100, 100});
         Box& b = MakeBox(w, {10, 0, 100, 300});
         stack->InsertControl(&a);
         stack->InsertControl(&b);
         const YRect rest = stack->Arrange(&w, YRect{0, 0, 49, 399});
         return Of(rest) + Cell(a) + Cell(b);
       },
       "{0,0,-1,-1}{0,0,49,99}{0,100,49,399}"},
      {"a ratio control capped at 50 leaves the rest of the pool unused",
       [](World&, YControl& w) {
         auto* stack = new YStackLayout(&w, YStackLayout::Vertical);
         Box& a = MakeBox(w, {10, 0, 100, 100});
         a.maximalSize.Y = 50;
         Box& b = MakeBox(w, {10, 30, 100, 0});
         stack->InsertControl(&a);
         stack->InsertControl(&b);
         stack->Arrange(&w, YRect{0, 0, 49, 399});
         return Cell(a) + Cell(b);
       },
       "{0,0,49,49}{0,50,49,79}"},
      {"without its resize flag a ratio control is capped by its minimal height",
       [](World&, YControl& w) {
         auto* stack = new YStackLayout(&w, YStackLayout::Vertical);
         Box& a = MakeBox(w, {10, 0, 100, 100});
         a.Clear(Flag::ResizableY);
         a.minimalSize.Y = 70;
         Box& b = MakeBox(w, {10, 0, 100, 100});
         stack->InsertControl(&a);
         stack->InsertControl(&b);
         stack->Arrange(&w, YRect{0, 0, 49, 199});
         return Cell(a) + Cell(b);
       },
       "{0,0,49,69}{0,70,49,199}"},
      {"with the reverse flag the last control lies at the far edge",
       [](World&, YControl& w) {
         auto* stack = new YStackLayout(&w, YStackLayout::Horizontal);
         stack->reverse = true;
         Box& a = MakeBox(w, {10, 10, 0, 100});
         Box& b = MakeBox(w, {20, 10, 0, 100});
         stack->InsertControl(&a);
         stack->InsertControl(&b);
         stack->Arrange(&w, YRect{0, 0, 99, 9});
         return Cell(a) + Cell(b);
       },
       "{70,0,79,9}{80,0,99,9}"},
      {"a flipped column whose controls are all collapsed lies down as a row",
       [](World&, YControl& w) {
         auto* stack = new YStackLayout(&w, YStackLayout::Vertical);
         stack->flip = true;
         Box& a = MakeBox(w, {15, 30, 0, 100});
         Box& b = MakeBox(w, {15, 30, 0, 100});
         for (Box* box : {&a, &b}) {
           // Collapsed in place, without the relayout that SetCollapsed runs.
           box->collapse.Collapsed = 1;
           box->collapsedSize = YPoint{15, 8};
           stack->InsertControl(box);
         }
         stack->Arrange(&w, YRect{0, 0, 99, 99});
         return Cell(a) + Cell(b);
       },
       "{0,0,14,29}{15,0,29,29}"},
      {"a linked first control of a reversed row takes what the others leave",
       [](World&, YControl& w) {
         auto* stack = new YStackLayout(&w, YStackLayout::Horizontal);
         stack->reverse = true;
         Box& title = MakeBox(w, {5, 10, 100, 100});
         title.Set(Flag::LinkedToParent);
         Box& button = MakeBox(w, {20, 10, 0, 100});
         stack->InsertControl(&title);
         stack->InsertControl(&button);
         stack->Arrange(&w, YRect{0, 0, 99, 9});
         return Cell(title) + Cell(button);
       },
       "{0,0,79,9}{80,0,99,9}"},
      {"a save-ratio control of a row keeps the shape of its minimal size",
       [](World&, YControl& w) {
         auto* stack = new YStackLayout(&w, YStackLayout::Horizontal);
         Box& shaped = MakeBox(w, {10, 10, 0, 100});
         shaped.Set(Flag::LayoutSaveRatioX);
         shaped.minimalSize = YPoint{40, 10};
         Box& fixed = MakeBox(w, {20, 10, 0, 100});
         fixed.minimalSize = YPoint{20, 10};
         stack->InsertControl(&shaped);
         stack->InsertControl(&fixed);
         // 80 pixels are left beside the fixed one, but at a height of 10
         // the shape of 40 x 10 needs only 40.
         stack->Arrange(&w, YRect{0, 0, 99, 9});
         return Cell(shaped) + Cell(fixed);
       },
       "{0,0,39,9}{40,0,59,9}"},
      {"the space after a control moves the next one on",
       [](World&, YControl& w) {
         auto* side = new YSideLayout(&w, YSideLayout::Top);
         Box& a = MakeBox(w, {10, 10, 0, 0});
         Box& b = MakeBox(w, {10, 10, 0, 0});
         side->InsertControl(&a);
         side->InsertControl(&b);
         a.layoutSpace = 5;
         const YRect rest = side->Arrange(&w, YRect{0, 0, 99, 99});
         return Of(rest) + Cell(a) + Cell(b);
       },
       "{0,10,99,99}{0,0,9,9}{15,0,24,9}"},
  });
}

TEST(YLayoutTest, StripsMeasureTheirControls) {
  RunRows({
      {"a top strip of 20 with gap 3 leaves its gap towards the centre",
       [](World& world, YControl& w) {
         world.Style.LayoutSpace = 1;
         auto* side = new YSideLayout(&w, YSideLayout::Top);
         side->spacing = 2;
         Box& box = MakeBox(w, {10, 20, 0, 0});
         side->InsertControl(&box);
         YLayoutMeasure m;
         side->MeasureMinimal(&w, m);
         return std::to_string(m.UsedY) + " " + std::to_string(m.GapTop) + " " + std::to_string(m.NeedX) + " " +
                std::to_string(m.NeedY);
       },
       "23 3 10 0"},
      {"a column needs the length at which each ratio control gets its own height",
       [](World&, YControl& w) {
         auto* side = new YSideLayout(&w, YSideLayout::Left);
         Box& a = MakeBox(w, {10, 30, 0, 100});
         a.minimalSize = YPoint{10, 30};
         Box& b = MakeBox(w, {10, 10, 0, 300});
         b.minimalSize = YPoint{10, 10};
         Box& c = MakeBox(w, {10, 25, 0, 0});
         for (Box* box : {&a, &b, &c}) side->InsertControl(box);
         YLayoutMeasure m;
         side->MeasureMinimal(&w, m);
         // 400 x 30 / 100 for a, then the fixed 25.
         return std::to_string(m.UsedX) + " " + std::to_string(m.NeedY);
       },
       "10 145"},
      {"a stack leaves no gap to remove",
       [](World& world, YControl& w) {
         world.Style.LayoutSpace = 4;
         auto* stack = new YStackLayout(&w, YStackLayout::Horizontal);
         Box& a = MakeBox(w, {10, 20, 0, 0});
         Box& b = MakeBox(w, {30, 5, 0, 0});
         stack->InsertControl(&a);
         stack->InsertControl(&b);
         YLayoutMeasure m;
         m.GapLeft = 7;
         stack->MeasureMinimal(&w, m);
         return std::to_string(m.UsedY) + " " + std::to_string(m.NeedX) + " " + std::to_string(m.GapLeft);
       },
       "24 44 0"},
  });
}

TEST(YLayoutTest, AnInvalidSideIsRefused) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  auto* side = new YSideLayout(&window, 4);
  side->InsertControl(&MakeBox(window, {10, 10, 0, 0}));
  YLayoutMeasure m;
  for (const std::function<void()>& call : {std::function<void()>([&] {
                                              side->Arrange(&window, YRect{0, 0, 9, 9});
                                            }),
                                            std::function<void()>([&] { side->MeasureMinimal(&window, m); })}) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage(), YString("Invalid side-layout direction."));
    }
  }
}

TEST(YLayoutTest, ResizeFlagsComeFromRatioControls) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  struct Flagged : public Box {
    using Box::Box;
    int32_t GetResizeFlags() override { return 3; }
  };
  auto* top = new YSideLayout(&window, YSideLayout::Top);
  auto* wide = new Flagged(&window, "F");
  wide->layoutRatio = YPoint{100, 0};
  top->InsertControl(wide);
  EXPECT_EQ(top->GetResizeFlags(), 1);
  auto* left = new YSideLayout(&window, YSideLayout::Left);
  auto* tall = new Flagged(&window, "G");
  tall->layoutRatio = YPoint{0, 0};
  left->InsertControl(tall);
  EXPECT_EQ(left->GetResizeFlags(), 0);
  EXPECT_EQ(window.GetResizeFlags(), 1);
}

TEST(YLayoutTest, ControlsLeaveTheirLayoutWhenDestroyed) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  auto* stack = new YStackLayout(&window, YStackLayout::Vertical);
  stack->defaultBorder = YPoint{3, -1};
  Box& a = MakeBox(window, {10, 10, 0, 0});
  a.layoutBorder = YPoint{1, 2};
  Box& b = MakeBox(window, {10, 10, 0, 0});
  stack->InsertControl(&a);
  stack->InsertControl(&b);
  EXPECT_TRUE(a.Has(Flag::PlacedByParent));
  EXPECT_EQ(a.ownerLayout, stack);
  EXPECT_EQ(a.layoutBorder, (YPoint{3, 2}));
  delete &a;
  ASSERT_EQ(stack->GetControlCount(), 1);
  EXPECT_EQ(stack->GetControl(0), &b);
  // Deleting the owner's layouts lets the rest go.
  window.DeleteLayouts();
  EXPECT_FALSE(b.Has(Flag::PlacedByParent));
  EXPECT_EQ(b.ownerLayout, nullptr);
}

std::string Columns(const YGridLayout& grid) {
  std::string text;
  for (int32_t c = 0; c < grid.GetColumnCount(); ++c)
    text += (c > 0 ? "/" : "") + std::to_string(grid.GetColumnWidth(c));
  return text;
}

std::string Cursor(const YGridLayout& grid) {
  return std::to_string(grid.GetCursorRow()) + "," + std::to_string(grid.GetCursorColumn());
}

TEST(YLayoutTest, GridsArrangeAndMeasureTheirCells) {
  RunRows({
      {"the insertion cursor fills row by row and a fifth control adds a row",
       [](World&, YControl& w) {
         auto* grid = new YGridLayout(&w, 2);
         std::string text;
         Box* last = nullptr;
         for (const char* name : {"A", "B", "C", "D", "E"}) {
           last = &MakeBox(w, {10, 10, 0, 0}, name);
           grid->InsertControl(last);
           text += Cursor(*grid) + " ";
         }
         return text + std::to_string(grid->GetRowCount()) + " " + std::to_string(grid->GetCell(2, 0) == last);
       },
       "0,1 1,0 1,1 2,0 2,1 3 1"},
      {"hspan 2 leaves the rest of the row empty",
       [](World&, YControl& w) {
         auto* grid = new YGridLayout(&w, 2);
         Box& a = MakeBox(w, {10, 10, 0, 0}, "A");
         grid->InsertControl(&a);
         YXmlNode node;
         node.SetAttribute(YHashedName(YString("hspan")), YVariant(int32_t(2)));
         grid->LoadControlPlacement(&a, node);
         Box& b = MakeBox(w, {10, 10, 0, 0}, "B");
         grid->InsertControl(&b);
         return std::to_string(YGridLayout::GetColumnSpan(a)) + " " + std::to_string(grid->GetCell(0, 1) == nullptr) +
                " " + std::to_string(grid->GetCell(1, 0) == &b);
       },
       "2 1 1"},
      {"one ratio column takes the whole width",
       [](World&, YControl& w) {
         auto* grid = new YGridLayout(&w, 1);
         Box& a = MakeBox(w, {10, 10, 100, 0});
         grid->InsertControl(&a);
         const YRect rest = grid->Arrange(&w, YRect{0, 0, 399, 99});
         return Of(rest) + Cell(a);
       },
       "{0,10,399,99}{0,0,399,9}"},
      {"ratios 1 and 3 share 400 pixels as 100 and 300",
       [](World&, YControl& w) {
         auto* grid = new YGridLayout(&w, 2);
         Box& a = MakeBox(w, {10, 10, 1, 0});
         Box& b = MakeBox(w, {10, 10, 3, 0});
         grid->InsertControl(&a);
         grid->InsertControl(&b);
         grid->Arrange(&w, YRect{0, 0, 399, 99});
         return Cell(a) + Cell(b);
       },
       "{0,0,99,9}{100,0,399,9}"},
      {"a spanning deficit is spread in proportion when measuring and evenly when arranging",
       [](World&, YControl& w) {
         auto* grid = new YGridLayout(&w, 2);
         Box& a = MakeBox(w, {30, 10, 0, 0});
         Box& b = MakeBox(w, {10, 10, 0, 0});
         Box& c = MakeBox(w, {80, 10, 0, 0});
         c.minimalSize.X = 80;
         for (Box* box : {&a, &b, &c}) grid->InsertControl(box);
         grid->SetControlSpan(&c, 2, true);
         YLayoutMeasure m;
         grid->MeasureMinimal(&w, m);
         const std::string measured = Columns(*grid) + " " + std::to_string(m.NeedX);
         grid->Arrange(&w, YRect{0, 0, 399, 99});
         return measured + " " + Columns(*grid) + " " + Cell(a) + Cell(b);
       },
       "60/20 80 50/30 {0,0,29,9}{50,0,59,9}"},
      {"verticalfill gives a ratio row what the fixed rows and the gap leave",
       [](World& world, YControl& w) {
         world.Style.LayoutSpace = 4;
         auto* grid = new YGridLayout(&w, 1);
         grid->verticalFill = true;
         Box& fixed = MakeBox(w, {10, 20, 100, 0});
         Box& tall = MakeBox(w, {10, 5, 100, 100});
         grid->InsertControl(&fixed);
         grid->InsertControl(&tall);
         grid->Arrange(&w, YRect{0, 0, 99, 199});
         return std::to_string(grid->GetRowSize(1)) + " " + Cell(tall);
       },
       "176 {0,24,99,199}"},
      {"rows of plastic controls add nothing to the owner's minimal size",
       [](World&, YControl& w) {
         auto* grid = new YGridLayout(&w, 1);
         Box& plastic = MakeBox(w, {10, 10, 100, 0});
         plastic.Set(Flag::Plastic);
         grid->InsertControl(&plastic);
         YLayoutMeasure m;
         grid->MeasureMinimal(&w, m);
         return std::to_string(m.UsedY) + " " + std::to_string(m.NeedX) + " " + std::to_string(m.NeedY);
       },
       "0 0 0"},
      {"a grid without visible cells passes the rectangle on",
       [](World&, YControl& w) {
         auto* grid = new YGridLayout(&w, 2);
         Box& hidden = MakeBox(w, {10, 10, 0, 0});
         hidden.Clear(Flag::Visible);
         grid->InsertControl(&hidden);
         return Of(grid->Arrange(&w, YRect{0, 0, 99, 99}));
       },
       "{0,0,99,99}"},
      {"plain controls keep ratio x 100 and share the width equally",
       [](World&, YControl& w) {
         auto* grid = new YGridLayout(&w, 2);
         auto* a = new Box(&w, "A");
         a->size = YPoint{10, 10};
         auto* b = new Box(&w, "B");
         b->size = YPoint{30, 10};
         grid->InsertControl(a);
         grid->InsertControl(b);
         grid->Arrange(&w, YRect{0, 0, 399, 99});
         return Columns(*grid);
       },
       "200/200"},
      {"removing a control empties its cell",
       [](World&, YControl& w) {
         auto* grid = new YGridLayout(&w, 1);
         Box& a = MakeBox(w, {10, 10, 0, 0});
         grid->InsertControl(&a);
         grid->RemoveControl(&a);
         return std::to_string(grid->GetControlCount()) + " " + std::to_string(grid->GetCell(0, 0) == nullptr) + " " +
                std::to_string(a.Has(Flag::PlacedByParent));
       },
       "0 1 0"},
  });
}

// A node carrying one attribute.
void SetText(YXmlNode& node, const char* key, const char* value) {
  node.SetAttribute(YHashedName(YString::FromCString(key)), YVariant(YString::FromCString(value)));
}

TEST(YLayoutTest, OverlaysAndBordersArrangeAndMeasure) {
  RunRows({
      {"the second of three pages gets the rectangle, the others keep theirs",
       [](World&, YControl& w) {
         auto* overlay = new YOverlayLayout(&w);
         Box& a = MakeBox(w, {10, 10, 100, 100});
         Box& b = MakeBox(w, {10, 10, 100, 100});
         Box& c = MakeBox(w, {10, 10, 100, 100});
         for (Box* page : {&a, &b, &c}) overlay->InsertControl(page);
         a.Clear(Flag::Visible);
         c.Clear(Flag::Visible);
         a.position = c.position = YPoint{5, 5};
         const YRect rest = overlay->Arrange(&w, YRect{0, 0, 99, 49});
         return Of(rest) + Cell(a) + Cell(b) + Cell(c);
       },
       "{0,0,-1,-1}{5,5,14,14}{0,0,99,49}{5,5,14,14}"},
      {"an overlay whose pages are all hidden passes the rectangle on",
       [](World&, YControl& w) {
         auto* overlay = new YOverlayLayout(&w);
         Box& a = MakeBox(w, {10, 10, 100, 100});
         a.Clear(Flag::Visible);
         overlay->InsertControl(&a);
         return Of(overlay->Arrange(&w, YRect{0, 0, 99, 49}));
       },
       "{0,0,99,49}"},
      {"with measure-hidden a larger hidden page sets the size",
       [](World&, YControl& w) {
         auto* overlay = new YOverlayLayout(&w);
         overlay->InsertControl(&MakeBox(w, {20, 10, 0, 0}));
         Box& hidden = MakeBox(w, {50, 30, 0, 0});
         hidden.Clear(Flag::Visible);
         overlay->InsertControl(&hidden);
         std::string text;
         for (bool measureHidden : {false, true}) {
           overlay->measureHidden = measureHidden;
           YLayoutMeasure m;
           overlay->MeasureMinimal(&w, m);
           text += std::to_string(m.NeedX) + "x" + std::to_string(m.NeedY) + " ";
         }
         return text;
       },
       "20x10 50x30 "},
      {"borders 4, 2, 4, 2 read from a description shrink the rectangle and measure",
       [](World&, YControl& w) {
         auto* border = new YOccupyBorderLayout(&w, 0, 0, 0, 0);
         YXmlNode node;
         for (const char* key : {"x1", "x2"}) SetText(node, key, "4");
         for (const char* key : {"y1", "y2"}) SetText(node, key, "2");
         border->LoadDescription(node);
         YLayoutMeasure m;
         border->MeasureMinimal(&w, m);
         const YRect rest = border->Arrange(&w, YRect{0, 0, 99, 49});
         return Of(rest) + " " + std::to_string(m.UsedX) + " " + std::to_string(m.UsedY) + " " +
                std::to_string(m.NeedX) + " " + std::to_string(m.NeedY);
       },
       "{4,2,95,47} 8 4 0 4"},
      {"borders larger than the rectangle leave one pixel at the shifted corner",
       [](World&, YControl& w) {
         auto* border = new YOccupyBorderLayout(&w, 60, 30, 60, 30);
         return Of(border->Arrange(&w, YRect{0, 0, 99, 49}));
       },
       "{60,30,60,30}"},
      {"the borders scale with the owner's style",
       [](World& world, YControl& w) {
         world.Style.Scale = 1.5;
         auto* border = new YOccupyBorderLayout(&w, 4, 2, 4, 2);
         return Of(border->Arrange(&w, YRect{0, 0, 99, 49}));
       },
       "{6,3,93,46}"},
  });
}

TEST(YLayoutTest, CornerLayoutsFrameTheCentre) {
  RunRows({
      {"a second corner0 replaces the first",
       [](World&, YControl& w) {
         auto* corner = new YCornerLayout(&w);
         YXmlNode node;
         SetText(node, "target", "corner0");
         Box& first = MakeBox(w, {10, 10, 0, 0});
         Box& second = MakeBox(w, {10, 10, 0, 0});
         corner->LoadControlPlacement(&first, node);
         corner->LoadControlPlacement(&second, node);
         return std::to_string(corner->GetCorner(0) == &second) + " " + std::to_string(corner->GetControlCount()) +
                " " + std::to_string(first.Has(Flag::PlacedByParent)) + " " + std::to_string(second.layoutPlacement);
       },
       "1 1 0 0"},
      {"a destroyed corner control leaves its cell empty",
       [](World&, YControl& w) {
         auto* corner = new YCornerLayout(&w);
         YXmlNode node;
         SetText(node, "target", "corner1");
         Box* box = &MakeBox(w, {10, 10, 0, 0});
         corner->LoadControlPlacement(box, node);
         delete box;
         const YRect centre = corner->Arrange(&w, YRect{0, 0, 99, 99});
         return std::to_string(corner->GetCorner(1) == nullptr) + " " + Of(centre);
       },
       "1 {0,0,99,99}"},
      {"targets ignore case",
       [](World&, YControl& w) {
         auto* corner = new YCornerLayout(&w);
         YXmlNode node;
         SetText(node, "target", "CORNER2");
         Box& box = MakeBox(w, {10, 10, 0, 0});
         corner->LoadControlPlacement(&box, node);
         return std::to_string(corner->GetCorner(2) == &box);
       },
       "1"},
      {"without corners and spacing the centre is what the stacks leave",
       [](World& world, YControl& w) {
         world.Style.LayoutSpace = 2;
         auto* corner = new YCornerLayout(&w);
         YXmlNode left;
         SetText(left, "target", "left");
         YXmlNode top;
         SetText(top, "target", "Top");
         Box& a = MakeBox(w, {10, 10, 100, 100});
         Box& b = MakeBox(w, {10, 8, 100, 100});
         a.minimalSize = YPoint{10, 10};
         b.minimalSize = YPoint{10, 8};
         corner->LoadControlPlacement(&a, left);
         corner->LoadControlPlacement(&b, top);
         const YRect centre = corner->Arrange(&w, YRect{0, 0, 99, 99});
         return Of(centre) + Cell(a) + Cell(b) + " " + std::to_string(a.ownerLayout == &corner->leftStack);
       },
       "{12,10,99,99}{0,10,11,99}{12,0,99,9} 1"},
      {"shown corners take their cells and a gap from the stacks",
       [](World& world, YControl& w) {
         world.Style.LayoutSpace = 1;
         auto* corner = new YCornerLayout(&w);
         YXmlNode node;
         SetText(node, "target", "corner3");
         Box& c3 = MakeBox(w, {10, 10, 100, 100});
         c3.minimalSize = YPoint{20, 15};
         corner->LoadControlPlacement(&c3, node);
         YXmlNode right;
         SetText(right, "target", "right");
         Box& r = MakeBox(w, {10, 10, 100, 100});
         corner->LoadControlPlacement(&r, right);
         const YRect centre = corner->Arrange(&w, YRect{0, 0, 99, 99});
         YLayoutMeasure m;
         corner->MeasureMinimal(&w, m);
         return Of(centre) + Cell(c3) + Cell(r) + " " + std::to_string(m.UsedX) + " " + std::to_string(m.UsedY);
       },
       "{0,0,78,83}{80,85,99,99}{80,0,99,83} 21 16"},
  });
}

TEST(YLayoutTest, ACornerTargetMustBeGivenAndKnown) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  auto* corner = new YCornerLayout(&window);
  Box& box = MakeBox(window, {10, 10, 0, 0});
  struct Case {
    const char* Target;
    const char* Message;
  };
  for (const Case& c : {Case{nullptr, "Could not find required attribute (target)."},
                        Case{"middle", "Invalid target for corner layout."}}) {
    YXmlNode node;
    if (c.Target != nullptr) SetText(node, "target", c.Target);
    try {
      corner->LoadControlPlacement(&box, node);
      ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage(), YString::FromCString(c.Message));
    }
    // The control stays a child that no layout arranges.
    EXPECT_EQ(box.ownerLayout, nullptr);
  }
}

}  // namespace YLayoutTest
