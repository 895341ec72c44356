// The zoomer: the double range on the 2^30 - 1 units of its bar, zoom steps
// about the centre and about a point, the least visible size, the lock and
// forced zoom, the buttons' enabling, delegated zoom, ScrollBy, the bar
// moved by the user, the buttons' strips, help lines, description and state.

#include "gui/controls/YZoomer.h"

#include <gtest/gtest.h>

#include "../../XmlAttributes.h"
#include "BarTestSupport.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YScrollBar.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YZoomerTest {

using Flag = YControl::Flag;

struct Fixture : YEventReceiver {
  explicit Fixture(double low = 0.0, double high = 1.0, double least = 0.1) : Window(World.MakeWindow("W")) {
    Window.style = &Style;
    Zoomer = new YZoomer(&Window, YString("Z"), YZoomer::Horizontal, low, high, YZoomer::AllButtons, least);
    Zoomer->onChange.AddHandler(this, &Fixture::Changed);
  }
  void Changed(YEventArgs* /*args*/) { ++Changes; }
  // An owner that halves the span when asked to zoom in.
  void Halve(YEventArgs* /*args*/) { Zoomer->visibleSize.Put(Zoomer->visibleSize.Get() / 2); }
  bool Enabled(const YButton* button) const { return button->Has(Flag::Enabled); }
  double Position() const { return Zoomer->position.Get(); }
  double Size() const { return Zoomer->visibleSize.Get(); }

  BarTest::BarStyle Style;
  GuiTest::World World;
  YControl& Window;
  YZoomer* Zoomer = nullptr;
  int32_t Changes = 0;
};

TEST(YZoomerTest, TheWholeRangeFillsTheBarButOneUnit) {
  Fixture f;
  const YScrollBar& bar = *f.Zoomer->scrollBar;
  EXPECT_EQ(bar.pageSize, 1073741823);
  EXPECT_EQ(bar.position, 0);
  EXPECT_EQ(bar.maximum, 1073741823);
  EXPECT_TRUE(bar.Has(Flag::Enabled));
  EXPECT_TRUE(f.Enabled(f.Zoomer->zoomInButton));
  EXPECT_FALSE(f.Enabled(f.Zoomer->zoomOutButton));
  EXPECT_FALSE(f.Enabled(f.Zoomer->zoomDefaultButton));
  EXPECT_TRUE(f.Enabled(f.Zoomer->zoomLockButton));
  EXPECT_EQ(bar.controlType, YScrollBar::LookHScrollBar);
  EXPECT_EQ(f.Zoomer->clientControl, &bar);
}

TEST(YZoomerTest, ZoomInAndBackOut) {
  Fixture f;
  f.Zoomer->ZoomIn(true, false);
  EXPECT_NEAR(f.Position(), 0.1, 1e-12);
  EXPECT_NEAR(f.Size(), 0.8, 1e-12);
  EXPECT_TRUE(f.Enabled(f.Zoomer->zoomOutButton));
  EXPECT_EQ(f.Changes, 1);
  f.Zoomer->ZoomOut(true, false);
  EXPECT_NEAR(f.Position(), 0.0, 1e-12);
  EXPECT_NEAR(f.Size(), 1.0, 1e-12);
  EXPECT_FALSE(f.Enabled(f.Zoomer->zoomOutButton));
}

TEST(YZoomerTest, ZoomAtAPointKeepsThePoint) {
  Fixture f;
  f.Zoomer->ZoomInAt(0.0, true, false);
  EXPECT_EQ(f.Position(), 0.0);
  EXPECT_NEAR(f.Size(), 0.8, 1e-12);
  f.Zoomer->ZoomInAt(0.5, false, false);
  // 0.5 stays at the same fraction of the span: (0.5 - p) / v = 0.625.
  EXPECT_NEAR((0.5 - f.Position()) / f.Size(), 0.625, 1e-12);
  f.Zoomer->ZoomOutAt(0.5, false, false);
  EXPECT_NEAR(f.Position(), 0.0, 1e-12);
  EXPECT_NEAR(f.Size(), 0.8, 1e-12);
}

TEST(YZoomerTest, ZoomingInStopsAtTheLeastVisibleSize) {
  Fixture f;
  for (int32_t i = 0; i < 20; ++i) f.Zoomer->ZoomIn(false, false);
  EXPECT_EQ(f.Size(), 0.1);
  EXPECT_FALSE(f.Enabled(f.Zoomer->zoomInButton));
  EXPECT_TRUE(f.Enabled(f.Zoomer->zoomOutButton));
}

TEST(YZoomerTest, TheLockStopsAllButForcedZoom) {
  Fixture f;
  f.Zoomer->lock.Put(true);
  f.Zoomer->UpdateScrollBar(false);
  f.Zoomer->ZoomIn(true, false);
  f.Zoomer->ZoomInAt(0.5, true, false);
  EXPECT_EQ(f.Size(), 1.0);
  EXPECT_FALSE(f.Enabled(f.Zoomer->zoomInButton));
  EXPECT_FALSE(f.Enabled(f.Zoomer->zoomOutButton));
  EXPECT_FALSE(f.Enabled(f.Zoomer->zoomDefaultButton));
  EXPECT_TRUE(f.Enabled(f.Zoomer->zoomLockButton));
  f.Zoomer->ZoomIn(true, true);
  EXPECT_NEAR(f.Size(), 0.8, 1e-12);
}

TEST(YZoomerTest, TheLockButtonSwitchesTheLockAndALinkedLockIsShared) {
  Fixture f;
  f.Zoomer->zoomLockButton->Activate(nullptr);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(f.Zoomer->IsLocked());
  EXPECT_FALSE(f.Enabled(f.Zoomer->zoomInButton));
  bool shared = false;
  f.Zoomer->LinkLock(YLinkedValue<bool>::Outside(&shared), false);
  EXPECT_FALSE(f.Zoomer->IsLocked());
  EXPECT_TRUE(f.Enabled(f.Zoomer->zoomInButton));
  f.Zoomer->zoomLockButton->Activate(nullptr);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(shared);
  EXPECT_TRUE(f.Zoomer->zoomLockButton->IsSwitched());
}

// A window emptied at once (a rebuilt editor) deletes the zoomer's buttons
// before the zoomer: its end then leaves the lock button alone.
TEST(YZoomerTest, AParentDeletingItsChildrenTakesTheButtonsFirst) {
  Fixture f;
  f.Window.DeleteChildren(0);
  EXPECT_TRUE(f.Window.children.IsEmpty());
}

TEST(YZoomerTest, TheDefaultButtonShowsTheWholeRange) {
  Fixture f;
  f.Zoomer->ZoomIn(false, false);
  f.Zoomer->zoomDefaultButton->Activate(nullptr);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(f.Size(), 1.0);
  EXPECT_EQ(f.Position(), 0.0);
}

TEST(YZoomerTest, ARangeAwayFromZeroAndTheBarMovedBack) {
  Fixture f(10, 20);
  f.Zoomer->SetRange(10, 20, 12, 5, false);
  const YScrollBar& bar = *f.Zoomer->scrollBar;
  EXPECT_EQ(bar.position, 214748364);
  EXPECT_EQ(bar.pageSize, 536870912);
  f.Zoomer->scrollBar->SetPosition(0, true);
  EXPECT_EQ(f.Position(), 10.0);
  EXPECT_EQ(f.Changes, 1);
}

TEST(YZoomerTest, ScrollByMovesWholeStepsTowardsTheMinimum) {
  Fixture f(10, 20);
  f.Zoomer->SetRange(10, 20, 12, 5, false);
  f.Zoomer->ScrollBy(3, false);
  EXPECT_EQ(f.Zoomer->scrollBar->position, 214748364 - 3 * 33554432);
  // Without notification the zoomer's position waits for the next update.
  EXPECT_EQ(f.Position(), 12.0);
  f.Zoomer->ScrollBy(-1, true);
  EXPECT_EQ(f.Zoomer->scrollBar->position, 214748364 - 2 * 33554432);
  EXPECT_NEAR(f.Position(), 10.0 + (214748364.0 - 2 * 33554432) / 1073741823 * 10, 1e-9);
}

TEST(YZoomerTest, AnEmptyRangeUsesTheWholeScale) {
  Fixture f(5, 5, 0.0);
  EXPECT_EQ(f.Size(), 0.0);
  EXPECT_EQ(f.Zoomer->scrollBar->pageSize, 1);
  EXPECT_EQ(f.Zoomer->scrollBar->position, 0);
}

TEST(YZoomerTest, DelegatedZoomAsksTheOwnerAndKeepsTheCentre) {
  Fixture f;
  f.Zoomer->flags = YZoomer::DelegatedZoom;
  f.Zoomer->onZoomInRequest.AddHandler(&f, &Fixture::Halve);
  f.Zoomer->ZoomIn(true, false);
  EXPECT_EQ(f.Size(), 0.5);
  EXPECT_EQ(f.Position(), 0.25);
  // At a point the request is all that happens.
  f.Zoomer->ZoomInAt(0.0, true, false);
  EXPECT_EQ(f.Size(), 0.25);
  EXPECT_EQ(f.Position(), 0.25);
}

TEST(YZoomerTest, ButtonsSitInTheirOwnStripsInOrder) {
  Fixture f;
  ASSERT_EQ(f.Zoomer->layouts.GetCount(), 4);
  const YButton* order[] = {f.Zoomer->zoomDefaultButton, f.Zoomer->zoomOutButton, f.Zoomer->zoomInButton,
                            f.Zoomer->zoomLockButton};
  for (int32_t i = 0; i < 4; ++i) {
    const auto* strip = dynamic_cast<const YSideLayout*>(f.Zoomer->layouts[i]);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->side, YSideLayout::Right);
    ASSERT_EQ(strip->controls.GetCount(), 1);
    EXPECT_EQ(strip->controls[0], order[i]);
    EXPECT_FALSE(order[i]->Has(Flag::TabStop));
  }
  EXPECT_EQ(f.Zoomer->zoomLockButton->name, YString("ZoomLock"));
  // A zoomer with no buttons has no strips.
  YZoomer bare(&f.Window, YString("B"), YZoomer::Vertical, 0, 1, 0, 0.1);
  EXPECT_EQ(bare.layouts.GetCount(), 0);
  EXPECT_EQ(bare.scrollBar->controlType, YScrollBar::LookVScrollBar);
}

TEST(YZoomerTest, HelpLines) {
  Fixture f;
  YXmlNode node;
  f.Zoomer->StoreInfo(node);
  ASSERT_TRUE(node.HasAttribute(YHashedName(YString("control"))));
  EXPECT_EQ(node.GetAttribute().ToString(),
            YString("Zoomer provides a simple way to zoom and move in an enlargeable view. "));
  std::vector<std::string> lines;
  for (const YXmlNode* item = node.GetFirstSubItem(); item != nullptr; item = item->GetNext())
    lines.push_back(NarrowAscii(item->GetValue().ToString()));
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "<control><img icon=zoomin> Plus button</control> zooms-in.",
                "<control><img icon=zoomout> Minus button</control> zooms-out.",
                "<control><img icon=zoomdefault> Zoom default button</control> zooms to the default ratio, which "
                "typically means full zoom-out.",
                "<control><img icon=lock> Lock button</control> locks the zoom ratio."}));
}

TEST(YZoomerTest, DescriptionAndState) {
  Fixture f;
  YZoomer made(&f.Window, YString("D"));
  YXmlNode node;
  LoadXmlTextFromString(
      node, YString::FromCString(
                R"(<zoomer vertical="0" mmin="0" mmax="100" minpagesize="5" pagesize="20" position="90"/>)"));
  made.LoadDescription(node);
  EXPECT_EQ(made.scrollBar->controlType, YScrollBar::LookHScrollBar);
  EXPECT_NE(made.zoomLockButton, nullptr);
  EXPECT_EQ(made.visibleSize.Get(), 20.0);
  // Kept inside the range.
  EXPECT_EQ(made.position.Get(), 80.0);

  YXmlNode state;
  made.SaveState(state);
  f.Zoomer->LoadState(state);
  EXPECT_EQ(f.Zoomer->maximum, 100.0);
  EXPECT_EQ(f.Size(), 20.0);
  EXPECT_EQ(f.Position(), 80.0);
}

}  // namespace YZoomerTest
