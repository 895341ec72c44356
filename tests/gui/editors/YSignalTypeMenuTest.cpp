// The signal-type menu of a shape-generator editor in a window of the
// recording window system: Ctrl with a right click on the viewer resets Phase
// without a menu, the menu's sixteen entries with their pictures, a choice
// sets the shape exactly, pictures are drawn once for every opening, and
// choices outside 0..99 change nothing.

#include "gui/editors/YSignalTypeMenu.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/YBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YPopupMenu.h"
#include "gui/editors/YShapeViewer.h"
#include "generator/YSignalGenerator.h"
#include "params/YDoubleValue.h"

namespace ysignaltypemenu_test {

using GuiTest::World;
using Event = YControlEvent;

class Counter : public YEventReceiver {
 public:
  void On(YEventArgs*) { ++Count; }
  int32_t Count = 0;
};

class SignalTypeMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &world.MakeWindow("W", 400, 300);
    editor = &world.MakeChild(*window, "Editor", 0, 0, 400, 300);
    viewer = new YShapeViewer(editor, YString("Viewer"));
    GuiTest::Place(*viewer, 10, 10, 200, 100);
    viewer->Bind(&generator, &generator.EditedShapeSettings.Phase);
    shape.InitFourDecimals(YValueStore::Bind(generator.EditedShapeSettings.ShapePosition), 0.0, 15.0);
    menu.Owner = editor;
    menu.Generator = &generator;
    menu.ShapeValue = &shape;
    viewer->onRightClick.AddHandler(&menu, &YSignalTypeMenu::OnShowRequest);
    editor->onChange.AddHandler(&changes, &Counter::On);
    generator.ShapePositionChanged.AddHandler(&shapeEvents, &Counter::On);
    generator.PhaseChanged.AddHandler(&phaseEvents, &Counter::On);
  }
  // A right click on the viewer through the window's routing.
  void RightClickViewer(uint8_t input) {
    world.System.InputBits = input;
    World::Send(*window, World::Mouse(*window, Event::RightButtonDown, 50, 50, input));
    World::Send(*window, World::Mouse(*window, Event::RightButtonUp, 50, 50, input));
    YEventQueue::GetGlobal().ExecuteAll();
    world.System.InputBits = 0;
  }
  // Chooses the row of the open menu as the Enter key does.
  void Choose(int32_t row) {
    ASSERT_NE(menu.Menu, nullptr);
    menu.Menu->SetSelectedIndex(row, false);
    menu.Menu->ChooseCurrentItem();
    YEventQueue::GetGlobal().ExecuteAll();
  }

  World world;
  YControl* window = nullptr;
  YControl* editor = nullptr;
  YShapeViewer* viewer = nullptr;
  YSignalGenerator generator;
  YDoubleValue shape;
  YSignalTypeMenu menu;
  Counter changes, shapeEvents, phaseEvents;
};

TEST_F(SignalTypeMenuTest, CtrlWithARightClickResetsPhaseAndOpensNoMenu) {
  generator.EditedShapeSettings.Phase = 0.4;
  RightClickViewer(Event::ControlKey);
  EXPECT_EQ(menu.Menu, nullptr);
  EXPECT_EQ(generator.EditedShapeSettings.Phase, 0.0);
  // Committed and rendered: the active settings have it too.
  EXPECT_EQ(generator.ActiveShapeSettings.Phase, 0.0);
  EXPECT_EQ(phaseEvents.Count, 1);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(menu.IconsDrawn, 0);
}

TEST_F(SignalTypeMenuTest, APlainRightClickOpensFourColumnsOfTheSixteenShapes) {
  RightClickViewer(0);
  ASSERT_NE(menu.Menu, nullptr);
  EXPECT_EQ(menu.Menu->columnCount, 4);
  EXPECT_EQ(menu.Menu->name, YString("SignalTypeMenu"));
  ASSERT_EQ(menu.Menu->GetCount(), 16);
  const char* names[] = {"Exponential", "Triangle",  "Sine power 8",   "Sine power 4", "Sine square",
                         "Sine",        "Harmonics", "More harmonics", "Disharmonics", "Sine square root",
                         "Sine 4-root", "Rectangle", "Rect-saw",       "Saw",          "Noise",
                         "Mess"};
  for (int32_t i = 0; i < 16; ++i) {
    YMenuItem* entry = menu.Menu->GetMenuItem(i);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->commandId, i);
    const YCaption& caption = *entry->caption.Get();
    EXPECT_EQ(caption.Text, YString::FromCString(names[i]));
    EXPECT_EQ(caption.Image, menu.GetIcon(i));
    EXPECT_EQ(caption.ImagePosition, YCaption::ImageAbove);
    EXPECT_EQ(caption.BorderX, 8);
    EXPECT_EQ(caption.BorderY, 8);
  }
  EXPECT_EQ(phaseEvents.Count, 0);
}

TEST_F(SignalTypeMenuTest, ChoosingSawSetsTheShapeToExactlyThirteen) {
  generator.EditedShapeSettings.ShapePosition = 2.7;
  menu.Show();
  Choose(YShapeCatalogue::SawIndex);
  EXPECT_EQ(generator.EditedShapeSettings.ShapePosition, 13.0);
  EXPECT_EQ(shape.GetNumber(), 13.0);
  EXPECT_EQ(generator.ActiveShapeSettings.ShapePosition, 13.0);
  EXPECT_EQ(shapeEvents.Count, 1);
  EXPECT_EQ(changes.Count, 1);
}

TEST_F(SignalTypeMenuTest, IconsAreDrawnOnceForAllOpenings) {
  menu.Show();
  YPopupMenu* first = menu.Menu;
  YBitmap* icons[16];
  for (int32_t i = 0; i < 16; ++i) icons[i] = menu.GetIcon(i);
  EXPECT_EQ(menu.IconsDrawn, 16);
  menu.Show();
  EXPECT_NE(menu.Menu, first);
  EXPECT_EQ(menu.IconsDrawn, 16);
  for (int32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(menu.GetIcon(i), icons[i]);
    EXPECT_EQ(menu.Menu->GetMenuItem(i)->caption.Get()->Image, icons[i]);
  }
}

TEST_F(SignalTypeMenuTest, IconsAreOddSizedFromTheScaledSixtyByForty) {
  struct Case {
    double Scale;
    int32_t Width, Height;
  };
  for (const Case& c : {Case{1.0, 61, 41}, Case{1.5, 91, 61}, Case{1.25, 75, 51}}) {
    YSignalTypeMenu fresh;
    fresh.Owner = editor;
    fresh.Generator = &generator;
    world.Style.Scale = c.Scale;
    YBitmap* icon = fresh.GetIcon(5);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetWidth(), c.Width) << c.Scale;
    EXPECT_EQ(icon->GetHeight(), c.Height) << c.Scale;
  }
  EXPECT_EQ(menu.GetIcon(16), nullptr);
  EXPECT_EQ(menu.GetIcon(-1), nullptr);
}

TEST_F(SignalTypeMenuTest, ChoicesOutsideZeroToNinetyNineChangeNothing) {
  generator.EditedShapeSettings.ShapePosition = 2.7;
  menu.Show();
  // Closed without a choice: the result id stays -1.
  menu.Menu->CloseChain(YPopupMenu::ResultClosed);
  YEventQueue::GetGlobal().ExecuteAll();
  for (const int64_t index : {int64_t(-1), int64_t(100), int64_t(1) << 40}) menu.ChooseShape(index);
  EXPECT_EQ(generator.EditedShapeSettings.ShapePosition, 2.7);
  EXPECT_EQ(shapeEvents.Count, 0);
  EXPECT_EQ(changes.Count, 0);
  // 99 is still a choice (the render limits it to the catalogue).
  menu.ChooseShape(99);
  EXPECT_EQ(generator.EditedShapeSettings.ShapePosition, 99.0);
}

}  // namespace ysignaltypemenu_test
