// The control object model: construction and destruction order, the pseudo
// root, visibility and enabling with focus moves and twins, collapsing,
// placement in a cell, captions, tagged slots with freed slots, container
// types and the drawer's font index.

#include <gtest/gtest.h>

#include <cstring>

#include "XmlAttributes.h"
#include "core/YKeywordTable.h"
#include "graphics/YControlDrawer.h"
#include "gui/GuiTestSupport.h"

namespace YControlTest {

using GuiTest::Log;
using GuiTest::LoggingControl;
using GuiTest::Place;
using GuiTest::World;
using Flag = YControl::Flag;

// Logs the name of each control whose onDestroy fires.
class DestroyWatcher : public YEventReceiver {
 public:
  void Watch(YControl& control) { control.onDestroy.AddHandler(this, &DestroyWatcher::OnDestroy); }
  void OnDestroy(YEventArgs* args) {
    const YControl* control = static_cast<const YControl*>(args->Sender);
    Order.push_back(NarrowAscii(control->name) + " (" + std::to_string(control->children.GetCount()) + " children)");
  }
  Log Order;
};

TEST(YControlTest, AParentFiresItsDestroyEventBeforeItsChildrenGoFirstChildFirst) {
  World world;
  DestroyWatcher watcher;
  auto* window = new YControl(world.PseudoRoot.get(), YString("Window"));
  auto* a = new YControl(window, YString("A"));
  auto* a1 = new YControl(a, YString("A1"));
  auto* b = new YControl(window, YString("B"));
  for (YControl* control : {window, a, a1, b}) watcher.Watch(*control);
  delete window;
  // Each child is still complete when its own event fires, and leaves the
  // list before the next one goes.
  EXPECT_EQ(watcher.Order, (Log{"Window (2 children)", "A (1 children)", "A1 (0 children)", "B (0 children)"}));
}

TEST(YControlTest, AControlUnderThePseudoRootIsAWindowOfItsOwn) {
  World world;
  YControl window(world.PseudoRoot.get(), YString("W"));
  EXPECT_TRUE(window.IsRoot());
  EXPECT_EQ(window.parent, nullptr);
  EXPECT_EQ(world.PseudoRoot->children.GetCount(), 0);
  EXPECT_EQ(window.guiModule, world.Module.get());
  YControl child(&window, YString("C"));
  EXPECT_EQ(child.root, &window);
  EXPECT_EQ(child.parent, &window);
  ASSERT_EQ(window.children.GetCount(), 1);
}

TEST(YControlTest, SetVisibleReportsWhetherAnythingChanged) {
  struct Case {
    bool visible;
    bool showAllowed;
    bool value;
    bool result;
    bool visibleAfter;
  };
  const Case cases[] = {
      {true, true, true, false, true},     // showing a visible control
      {false, true, false, false, false},  // hiding a hidden one
      {false, false, true, false, false},  // a refused show
      {true, true, false, true, false},   {false, true, true, true, true},
  };
  for (const Case& c : cases) {
    World world;
    LoggingControl& window = world.MakeWindow("W");
    LoggingControl& child = world.MakeChild(window, "C", 0, 0, 10, 10);
    child.Set(Flag::Visible, c.visible);
    child.Set(Flag::ShowAllowed, c.showAllowed);
    world.Shared.clear();
    EXPECT_EQ(child.SetVisible(c.value), c.result);
    EXPECT_EQ(child.Has(Flag::Visible), c.visibleAfter);
    // Only hiding a shown control tells it that it is hidden.
    const bool hiddenSent = !world.Events().empty();
    EXPECT_EQ(hiddenSent, c.result && !c.value);
  }
}

TEST(YControlTest, DisablingOrHidingTheFocusMovesItAlongTheTabRing) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  const std::vector<LoggingControl*> row = world.MakeRow(window);
  LoggingControl &a = *row[0], &b = *row[1], &c = *row[2];
  b.SetFocus();
  ASSERT_TRUE(b.HasFocus());
  b.Enable(false);
  EXPECT_TRUE(c.HasFocus());
  c.SetVisible(false);
  EXPECT_TRUE(a.HasFocus());
  // Nothing else can take it: the focus stays where it was.
  a.Enable(false);
  EXPECT_TRUE(a.HasFocus());
}

TEST(YControlTest, ATwinFollowsEnableAndSetVisible) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& control = world.MakeChild(window, "C", 0, 0, 10, 10);
  LoggingControl& label = world.MakeChild(window, "L", 20, 0, 10, 10);
  control.twin = &label;
  control.Enable(false);
  EXPECT_FALSE(label.Has(Flag::Enabled));
  control.SetVisible(false);
  EXPECT_FALSE(label.Has(Flag::Visible));
  control.Enable(true);
  control.SetVisible(true);
  EXPECT_TRUE(label.Has(Flag::Enabled));
  EXPECT_TRUE(label.Has(Flag::Visible));
}

TEST(YControlTest, CollapsingGivesBackExactlyTheSpaceExpandingAdded) {
  World world;
  LoggingControl& window = world.MakeWindow("W", 400, 300);
  // Not resizable by its layouts, the window keeps the size it is given.
  window.Clear(Flag::ResizableWindow);
  LoggingControl& panel = world.MakeChild(window, "P", 0, 0, 400, 120);
  panel.collapsedSize = YPoint{40, 20};
  // Expanding had made the window 100 units taller.
  panel.Set(Flag::GrewWindowHeight);
  world.Shared.clear();
  panel.SetCollapsed(YCollapseState::Value(true));
  EXPECT_TRUE(panel.IsCollapsed());
  EXPECT_EQ(window.size, (YPoint{400, 200}));
  // Collapsing again changes nothing and tells nobody.
  panel.SetCollapsed(YCollapseState::Value(true));
  EXPECT_EQ(window.size, (YPoint{400, 200}));
  EXPECT_EQ(world.Events(), Log{"P NotifyChange"});
}

TEST(YControlTest, ExpandingGrowsTheWindowAndCollapsingGivesItBack) {
  World world;
  LoggingControl& window = world.MakeWindow("W", 400, 60);
  window.Clear(Flag::ResizableWindow);
  LoggingControl& panel = world.MakeChild(window, "P", 0, 0, 400, 120);
  panel.SetCollapsed(YCollapseState::Value(true));
  panel.collapsedSize = YPoint{40, 20};
  ASSERT_EQ(window.size, (YPoint{400, 60}));
  // Expanded, the panel covers 120 rows: the window grows to them.
  panel.SetCollapsed(YCollapseState::Value(false));
  EXPECT_EQ(window.size, (YPoint{400, 120}));
  EXPECT_TRUE(panel.Has(Flag::GrewWindowHeight));
  EXPECT_FALSE(panel.Has(Flag::GrewWindowWidth));
  // Collapsed, the panel gives back the 100 rows between its two heights.
  panel.SetCollapsed(YCollapseState::Value(true));
  EXPECT_EQ(window.size, (YPoint{400, 20}));
}

TEST(YControlTest, SharedCollapseStatesMoveTogether) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& a = world.MakeChild(window, "A", 0, 0, 10, 10);
  LoggingControl& b = world.MakeChild(window, "B", 0, 20, 10, 10);
  b.SetCollapsed(YCollapseState::Share(&a.collapse));
  a.collapseLink = &b;
  a.SetCollapsed(YCollapseState::Value(true));
  EXPECT_TRUE(b.IsCollapsed());
  b.SetCollapsed(YCollapseState::Own());
  EXPECT_FALSE(b.IsCollapsed());
  EXPECT_TRUE(a.IsCollapsed());
}

TEST(YControlTest, SetCellRectanglePlacesByRatioPlacementAndBorder) {
  struct Case {
    const char* what;
    int32_t ratioX;
    uint8_t placement;
    YPoint border;
    YPoint position;
    YPoint size;
  };
  // Cell (10, 20)-(109, 59): 100 by 40; the control is 31 by 10.
  const Case cases[] = {
      {"left", 0, YControl::PlaceLeft, {0, 0}, {10, 35}, {31, 10}},
      {"left with border", 0, YControl::PlaceLeft, {2, 3}, {12, 35}, {31, 10}},
      {"centred: odd free pixel goes right", 0, 0, {0, 0}, {44, 35}, {31, 10}},
      {"right", 0, YControl::PlaceRight, {2, 0}, {77, 35}, {31, 10}},
      {"top", 0, YControl::PlaceTop, {0, 4}, {44, 24}, {31, 10}},
      {"bottom", 0, YControl::PlaceBottom, {0, 4}, {44, 46}, {31, 10}},
      {"ratio fills the width", 100, YControl::PlaceLeft, {1, 0}, {11, 35}, {98, 10}},
      {"fill", 0, YControl::PlaceFill, {1, 2}, {11, 22}, {98, 36}},
  };
  for (const Case& c : cases) {
    World world;
    LoggingControl& window = world.MakeWindow("W");
    LoggingControl& control = world.MakeChild(window, "C", 0, 0, 31, 10);
    control.layoutRatio = YPoint{c.ratioX, 0};
    control.layoutPlacement = c.placement;
    control.effectiveBorder = c.border;
    control.SetCellRectangle(YRect{10, 20, 109, 59});
    EXPECT_EQ(control.position, c.position) << c.what;
    EXPECT_EQ(control.size, c.size) << c.what;
  }
}

TEST(YControlTest, SetCellRectangleKeepsTheMinimalAspectWithBothSaveRatios) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  window.clientRect = YRect{5, 7, 394, 292};
  LoggingControl& control = world.MakeChild(window, "C", 0, 0, 1, 1);
  control.Set(Flag::LayoutSaveRatioX);
  control.Set(Flag::LayoutSaveRatioY);
  control.minimalSize = YPoint{20, 10};
  control.SetCellRectangle(YRect{0, 0, 99, 29});
  // 100 by 30 holds 60 by 30 at 2:1, centred.
  EXPECT_EQ(control.size, (YPoint{60, 30}));
  EXPECT_EQ(control.position, (YPoint{19, 0}));
  // Not placed by the parent: the parent's client origin is added.
  EXPECT_EQ(control.windowPosition, (YPoint{24, 7}));
}

TEST(YControlTest, ACaptionChangeOfLetterCaseOnlyChangesNothing) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  window.SetCaption(YString("Gain"), 2);
  world.System.ClearLog();
  window.SetCaption(YString("GAIN"), 2);
  EXPECT_EQ(window.GetCaption(), YString("Gain"));
  EXPECT_TRUE(world.System.CallsOf("SetWindowTitle").empty());
  window.SetCaption(YString("Gate"), 2);
  EXPECT_EQ(world.System.CallsOf("SetWindowTitle"), (Calls{"SetWindowTitle W"}));
}

// Counts the deletions of tagged objects.
struct TaggedObject {
  explicit TaggedObject(int32_t* deletions) : Deletions(deletions) {}
  ~TaggedObject() { ++*Deletions; }
  int32_t* Deletions;
};

TEST(YControlTest, TagsProbePastTakenAndFreedSlots) {
  constexpr uint32_t nativeWindow = YControl::MakeTag("W3WD");
  constexpr uint32_t checkBinding = YControl::MakeTag("CCBI");
  static_assert(YControl::HomeSlot(nativeWindow) == 7 && YControl::HomeSlot(checkBinding) == 11);
  // Three tags with the home slot 7.
  constexpr uint32_t second = YControl::MakeTag("W3WD") ^ 0x10;
  constexpr uint32_t third = YControl::MakeTag("W3WD") ^ 0x20;
  static_assert(YControl::HomeSlot(second) == 7 && YControl::HomeSlot(third) == 7);

  int32_t deletions = 0;
  {
    YControl control;
    control.SetTag(nativeWindow, new TaggedObject(&deletions), true);
    control.SetTag(second, new TaggedObject(&deletions), true);
    int32_t borrowed = 5;
    control.SetTag(third, &borrowed, false);
    EXPECT_EQ(control.GetTagSlot(8).Tag, second);
    EXPECT_EQ(control.GetTagSlot(9).Tag, third);
    // Freeing the home slot keeps the tags that probed past it reachable.
    EXPECT_TRUE(control.RemoveTag(nativeWindow));
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(control.FindTag(nativeWindow), nullptr);
    EXPECT_NE(control.FindTag(second), nullptr);
    EXPECT_EQ(control.FindTag(third), &borrowed);
    // A tag stored again is found once, in the freed slot.
    control.SetTag(third, &borrowed, false);
    EXPECT_EQ(control.GetTagSlot(7).Tag, YControlTagSlot::Freed);
    control.SetTag(nativeWindow, new TaggedObject(&deletions), true);
    EXPECT_EQ(control.GetTagSlot(7).Tag, nativeWindow);
    EXPECT_FALSE(control.RemoveTag(checkBinding));
  }
  // The destructor deletes the owned objects that remain, not the borrowed.
  EXPECT_EQ(deletions, 3);
}

TEST(YControlTest, ContainerTypeIsTheNearestContainerAncestors) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  window.controlType = 1;  // "nobackground": no container
  LoggingControl& menu = world.MakeChild(window, "M", 0, 0, 10, 10);
  menu.controlType = YControl::TypeMenu;
  LoggingControl& item = world.MakeChild(menu, "I", 0, 0, 10, 10);
  item.controlType = 8;
  LoggingControl& inner = world.MakeChild(item, "N", 0, 0, 5, 5);
  EXPECT_EQ(item.GetContainerControlType(), 23);
  EXPECT_EQ(inner.GetContainerControlType(), 23);
  // The control itself does not count.
  EXPECT_EQ(menu.GetContainerControlType(), 2);
}

TEST(YControlTest, TheDrawersFontMinusOneIsTheControlsFontIndex) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& control = world.MakeChild(window, "C", 0, 0, 10, 10);
  control.SetFont(3);
  world.Style.Name(&control, "C");
  RecordingDrawer surface;
  YControlDrawer drawer(&surface, YPoint{}, 10, 10, &control, 1, &world.Style, 0, control.GetFontIndex());
  drawer.GetFont(-1);
  drawer.GetFont(2);
  YControlDrawer measuring(nullptr, YPoint{}, 10, 10, nullptr, 0, &world.Style, 0, 3);
  measuring.GetFont(-1);
  EXPECT_EQ(world.Style.Log, (Calls{"Font 3 C", "Font 2 C", "Font 0 null"}));
}

TEST(YControlTest, ResetToDefaultsExpandsAndEnablesTheSubtree) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& child = world.MakeChild(window, "C", 0, 0, 10, 10);
  child.SetCollapsed(YCollapseState::Value(true));
  child.Enable(false);
  child.Clear(Flag::EnabledSubControls);
  window.ResetToDefaults();
  EXPECT_FALSE(child.IsCollapsed());
  EXPECT_TRUE(child.Has(Flag::Enabled));
  EXPECT_TRUE(child.Has(Flag::EnabledSubControls));
  EXPECT_FALSE(window.Has(Flag::AutoSaveState));
}

TEST(YControlTest, ThePlasticSizeWithoutAnOverrideIsNotImplemented) {
  YControl control;
  try {
    control.ComputePlasticSize(0, 10);
    FAIL();
  } catch (const YException& error) {
    EXPECT_EQ(error.GetCode(), YException::NotImplemented);
  }
}

}  // namespace YControlTest

namespace YControlTest {

TEST(YControlTest, DeleteChildrenKeepsKeepOnClearFromAnIndexAndReportsTheFocus) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  const std::vector<LoggingControl*> row = world.MakeRow(window);
  row[1]->Set(Flag::KeepOnClear);
  row[0]->SetFocus();
  EXPECT_FALSE(window.DeleteChildren(1));
  ASSERT_EQ(window.children.GetCount(), 2);
  EXPECT_EQ(window.children[1], row[1]);
  // From index 0 the kept one goes too, and so does the focus.
  world.MakeChild(window, "D", 0, 0, 1, 1);
  row[0]->SetFocus();
  EXPECT_TRUE(window.DeleteChildren(0));
  EXPECT_EQ(window.children.GetCount(), 0);
  EXPECT_EQ(window.focus, nullptr);
  // A focus deeper down counts too.
  LoggingControl& panel = world.MakeChild(window, "P", 0, 0, 50, 50);
  world.MakeChild(panel, "K", 0, 0, 10, 10).SetFocus();
  EXPECT_TRUE(window.DeleteChildren(0));
}

TEST(YControlTest, SetParentMovesASubtreeToAnotherWindow) {
  World world;
  LoggingControl& first = world.MakeWindow("A");
  LoggingControl& second = world.MakeWindow("B");
  LoggingControl& panel = world.MakeChild(first, "P", 0, 0, 50, 50);
  LoggingControl& drop = world.MakeChild(panel, "D", 0, 0, 10, 10);
  drop.Set(Flag::AcceptsDroppedFiles);
  first.SetClientControl(&panel);
  EXPECT_TRUE(panel.Has(Flag::PlacedByParent));
  panel.SetParent(&second);
  EXPECT_EQ(first.children.GetCount(), 0);
  EXPECT_EQ(first.clientControl, nullptr);
  EXPECT_FALSE(panel.Has(Flag::PlacedByParent));
  EXPECT_EQ(drop.root, &second);
  EXPECT_TRUE(second.Has(Flag::AcceptsDroppedFiles));
  EXPECT_EQ(second.CountDescendants(), 2);
  // Without a parent the control becomes a window of its own.
  panel.SetParent(nullptr);
  EXPECT_TRUE(panel.IsRoot());
  EXPECT_EQ(drop.root, &panel);
  delete &panel;
}

}  // namespace YControlTest

namespace YControlTest {

TEST(YControlTest, TheInputChainPassesThroughEnabledParentsThatLetItUp) {
  const struct {
    const char* what;
    bool panelEnabled;
    bool panelSubControls;
    Flag childLink;
    bool enabled;
  } cases[] = {
      {"plain", true, true, Flag::Count, true},
      {"disabled parent", false, true, Flag::Count, false},
      {"parent without sub-controls", true, false, Flag::Count, false},
      {"linked to its parent", true, false, Flag::LinkedToParent, true},
      {"reachable alone", true, false, Flag::ReachableAlone, true},
      {"linked but the parent disabled", false, false, Flag::LinkedToParent, false},
  };
  for (const auto& c : cases) {
    World world;
    LoggingControl& window = world.MakeWindow("W");
    LoggingControl& panel = world.MakeChild(window, "P", 0, 0, 50, 50);
    LoggingControl& child = world.MakeChild(panel, "C", 0, 0, 10, 10);
    panel.Set(Flag::Enabled, c.panelEnabled);
    panel.Set(Flag::EnabledSubControls, c.panelSubControls);
    if (c.childLink != Flag::Count) child.Set(c.childLink);
    EXPECT_EQ(child.IsEffectivelyEnabled(), c.enabled) << c.what;
    uint8_t state = 0;
    child.GetVisualState(state);
    EXPECT_EQ((state & YControl::StateEnabled) != 0, c.enabled) << c.what;
    // A control the chain does not reach is not hit and takes no focus.
    EXPECT_EQ(panel.FindChildAt(YPoint{5, 5}, true) == &child, c.enabled) << c.what;
    EXPECT_EQ(child.CanTakeFocus(), c.enabled) << c.what;
  }
}

TEST(YControlTest, RescaleWindowScalesTheSizeAndTellsTheWindow) {
  World world;
  LoggingControl& window = world.MakeWindow("W", 400, 301, YPoint{70, 80});
  window.Clear(Flag::ResizableWindow);
  world.MakeChild(window, "C", 0, 0, 10, 10);
  window.position = YPoint{};
  window.RescaleWindow(1.0, 1.5);
  EXPECT_EQ(window.size, (YPoint{600, 451}));
  EXPECT_EQ(window.position, (YPoint{70, 80}));
  // The relayout that follows measures the window again.
  EXPECT_EQ(window.minimalSize, (YPoint{10, 10}));
}

TEST(YControlTest, TheCaptionReferenceIsTheObjectOrANewPlainCaption) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  window.SetCaption(YString("Gain"), 1);
  const YCaptionRef plain = window.GetCaptionRef();
  ASSERT_FALSE(plain.IsEmpty());
  EXPECT_EQ(plain.GetShareCount(), 1);
  window.captionObject = YCaptionRef(YString("Formatted"), 8);
  const YCaptionRef formatted = window.GetCaptionRef();
  EXPECT_EQ(formatted.Get(), window.captionObject.Get());
  // A new caption drops the object.
  window.SetCaption(YString("Gate"), 1);
  EXPECT_TRUE(window.captionObject.IsEmpty());
}

}  // namespace YControlTest

namespace YControlTest {

TEST(YControlTest, TheControlTypesTheFrameworkReadsAreTheDescriptionsNames) {
  const struct {
    int32_t type;
    const char* name;
  } types[] = {{YControl::TypeWindow, "window"},   {YControl::TypePanel, "panel"}, {YControl::TypeControl, "control"},
               {YControl::TypeDisplay, "display"}, {YControl::TypeEdit, "edit"},   {YControl::TypeMenu, "menu"}};
  for (const auto& t : types) {
    EXPECT_EQ(ControlTypeKeywords().Find(YTextView(t.name, int32_t(std::strlen(t.name)))), t.type) << t.name;
  }
  // A new control is a "control" with the "normal" font.
  YControl control;
  EXPECT_EQ(control.controlType, ControlTypeKeywords().Find("control"));
  EXPECT_EQ(control.font, FontKeywords().Find("normal"));
}

}  // namespace YControlTest

namespace YControlTest {

TEST(YControlTest, ADestroyedControlLeavesNoPathToItself) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  const std::vector<LoggingControl*> row = world.MakeRow(window);
  LoggingControl& b = *row[1];
  World::Send(window, World::Mouse(window, YControlEvent::MouseMove, 25, 5));
  ASSERT_EQ(window.hoverChild, &b);
  b.SetFocus();
  window.hooks.Add(&b);
  YControl::StartDragDrop(&b, YString("item"));
  delete &b;
  EXPECT_EQ(window.hoverChild, nullptr);
  EXPECT_EQ(window.focusChild, nullptr);
  EXPECT_EQ(window.hooks.GetCount(), 0);
  EXPECT_EQ(YWindows::GetDragSource(), nullptr);
  // The ring closes over the gap, and routing goes on over the place.
  EXPECT_EQ(row[0]->tabNext, row[2]);
  EXPECT_EQ(row[2]->tabPrevious, row[0]);
  World::Send(window, World::Mouse(window, YControlEvent::MouseMove, 45, 5));
  EXPECT_EQ(window.hoverChild, row[2]);
  row[0]->SetFocus();
  World::Send(window, World::Key(window, YControlEvent::KeyDown, YControlEvent::KeyTab));
  EXPECT_EQ(window.focus, row[2]);
}

}  // namespace YControlTest

namespace YControlTest {

TEST(YControlTest, LoadPresetNameReadsTheNameOrNamesAnEmptyOneUnnamed) {
  const struct {
    const char* value;  // null: no attribute
    bool result;
    const char* caption;
  } cases[] = {{"Warm", true, "Warm"}, {"", true, "Unnamed preset"}, {nullptr, false, "before"}};
  for (const auto& c : cases) {
    YControl control;
    YXmlNode node(YString("Preset"));
    if (c.value != nullptr) node.SetAttribute(YHashedName(YString("name")), YVariant(YString::FromCString(c.value)));
    YCaptionRef caption(YString("before"), 24);
    EXPECT_EQ(control.LoadPresetName(node, caption), c.result);
    YString text;
    caption.GetText(text);
    EXPECT_EQ(NarrowAscii(text), c.caption);
  }
}

}  // namespace YControlTest

namespace YControlTest {

TEST(YControlTest, ANewStyleDropsTheStyleDataOfTheWholeWindow) {
  World world;
  LoggingControl& window = world.MakeWindow("W");
  LoggingControl& child = world.MakeChild(window, "C", 0, 0, 10, 10);
  world.Style.Name(&window, "W");
  world.Style.Name(&child, "C");
  window.Set(Flag::RectanglesValid);
  child.Set(Flag::RectanglesValid);
  window.SetStyle(&world.Style);
  EXPECT_TRUE(child.Has(Flag::RectanglesValid));
  EXPECT_EQ(world.Style.Log, Calls{});
  GuiTest::FrameStyle other;
  // Held from layout, so that no relayout rebuilds what the change dropped.
  window.Clear(Flag::LaidOut);
  window.SetStyle(&other);
  EXPECT_EQ(window.GetStyle(), &other);
  EXPECT_FALSE(window.Has(Flag::RectanglesValid));
  EXPECT_FALSE(child.Has(Flag::RectanglesValid));
  // The old style forgot both before the window changed its style.
  EXPECT_EQ(world.Style.Log, (Calls{"Forget W", "Forget C"}));
  // A window that takes another window's style shares it.
  LoggingControl& second = world.MakeWindow("S");
  second.UseStyleOf(&child);
  EXPECT_EQ(second.GetStyle(), &other);
  // The windows outlive this style.
  window.style = second.style = &world.Style;
}

}  // namespace YControlTest
