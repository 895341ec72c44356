// The meter views: the panel's controls for the view flags and display
// kinds, the bars' zones and peak band, values, resets, the "Maximum value"
// option, the graph view's colour adaptation and stored settings; and
// pictures of a panel view and of a history graph in its editor.

#include "gui/editors/YMeterViews.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Snapshot.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YPopupMenu.h"
#include "gui/controls/YStatic.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YTimeGraph.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace YMeterViewsTest {

YControl* Child(YControl& parent, const char* name) {
  for (int32_t i = 0; i < parent.children.GetCount(); ++i) {
    if (parent.children[i]->name == YString::FromCString(name)) return parent.children[i];
  }
  return nullptr;
}

YString CaptionText(YControl* control) {
  YString text;
  if (auto* caption = dynamic_cast<YCaptionControl*>(control)) caption->caption.GetText(text);
  return text;
}

// A time graph with one two-channel peak meter and its panel view in a window.
struct Panel {
  GuiTest::World World;
  YControl& Window = World.MakeWindow("W", 300, 200);
  YTimeGraph Graph;
  YPeakLevelMeter* Meter = nullptr;
  YMeterPanelView* View = nullptr;

  explicit Panel(uint8_t viewFlags, const char* name = "Level 1", int32_t displayKind = 2) {
    Graph.ViewFlags = viewFlags;
    Graph.PanelContainer = &Window;
    std::unique_ptr<YPeakLevelMeter> meter;
    if (displayKind == 2) {
      meter = std::make_unique<YPeakLevelMeter>();
    }
    auto summed = std::make_unique<YLevelMeter>(YLevelMeter::DisplaySummed, 0.0f);
    YLevelMeter* shown = meter != nullptr ? static_cast<YLevelMeter*>(meter.get()) : summed.get();
    Meter = meter.get();
    if (meter != nullptr) {
      Graph.RegisterMeter(std::move(meter));
    } else {
      Graph.RegisterMeter(std::move(summed));
    }
    auto view = std::make_unique<YMeterPanelView>(YString::FromCString(name), shown);
    View = view.get();
    Graph.InUse = true;
    Graph.SetChannelCount(2, 48000.0);
    Graph.RegisterPanelView(std::move(view));
  }
  // Two channels with the peaks 0.5 and 0.25.
  void Feed() {
    const std::vector<float> left(64, 0.5f), right(64, -0.25f);
    const float* channels[] = {left.data(), right.data()};
    Meter->ProcessBlock(channels, 64, 2);
  }
};

TEST(MeterPanelView, AnEmptyNameHasNoLabel) {
  Panel named(YTimeGraph::ViewValueButton);
  EXPECT_NE(Child(*named.View->Panel, "name"), nullptr);
  EXPECT_EQ(CaptionText(Child(*named.View->Panel, "name")), YString("Level 1"));
  Panel bare(YTimeGraph::ViewValueButton, "");
  EXPECT_EQ(Child(*bare.View->Panel, "name"), nullptr);
}

TEST(MeterPanelView, TheValueButtonShowsTheLargerHeldPeak) {
  Panel p(YTimeGraph::ViewValueButton);
  ASSERT_NE(p.View->ValueButton, nullptr);
  EXPECT_EQ(p.View->ChannelTexts.size(), 8u);
  EXPECT_TRUE(p.View->ChannelTexts[1]->Has(YControl::Flag::Visible));
  EXPECT_FALSE(p.View->ChannelTexts[2]->Has(YControl::Flag::Visible));
  EXPECT_EQ(p.View->ChannelTexts[0]->TextButton, nullptr);
  p.Feed();
  p.View->UpdateDisplay();
  EXPECT_EQ(CaptionText(p.View->ValueButton), YString("-6.02"));
}

TEST(MeterPanelView, ChannelValuesReplaceTheButton) {
  Panel p(YTimeGraph::ViewValueButton | YTimeGraph::ViewChannelValues);
  EXPECT_EQ(p.View->ValueButton, nullptr);
  ASSERT_NE(p.View->ChannelTexts[1]->TextButton, nullptr);
  EXPECT_EQ(p.View->ChannelTexts[1]->name, YString("Channel1"));
  p.Feed();
  p.View->UpdateDisplay();
  EXPECT_EQ(CaptionText(p.View->ChannelTexts[0]->TextButton), YString("-6.02"));
  EXPECT_EQ(CaptionText(p.View->ChannelTexts[1]->TextButton), YString("-12.0"));
  // With the unit.
  p.Graph.ViewFlags |= YTimeGraph::ViewWithUnit;
  p.View->UpdateDisplay();
  EXPECT_EQ(CaptionText(p.View->ChannelTexts[1]->TextButton), YString("-12.0 dB"));
}

TEST(MeterPanelView, ASummedMeterHasOneSlot) {
  Panel p(YTimeGraph::ViewValueButton, "Sum", 1);
  EXPECT_EQ(p.View->ChannelTexts.size(), 1u);
  EXPECT_NE(p.View->ValueButton, nullptr);
}

TEST(MeterPanelView, BarsChangeZoneAtEightNinthsWithAThinPeakBand) {
  Panel p(YTimeGraph::ViewValueButton);
  p.View->SetChannelBars(0, 0.95, 0.95);
  const YMeterBarPainter& level = *p.View->LevelBars[0];
  const YMeterBarPainter& peak = *p.View->PeakMarks[0];
  EXPECT_DOUBLE_EQ(level.Boundaries[0], 8.0 / 9.0);
  EXPECT_DOUBLE_EQ(*level.HighSource.Pointer, 0.95);
  EXPECT_DOUBLE_EQ(*peak.LowSource.Pointer, 0.95);
  EXPECT_NEAR(*peak.HighSource.Pointer - *peak.LowSource.Pointer, 1e-5, 1e-12);
  // Painted on a 10 x 901 bar: zone 1 up to 8/9, zone 2 (colour 2) above.
  YBarMeter& bar = *p.View->ChannelTexts[0];
  bar.clientRect = YRect{0, 0, 10, 900};
  bar.SegmentLength = 1;
  RecordingDrawer drawer;
  bar.PaintContent(drawer);
  const Calls calls = drawer.DrawCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1], "FillRectangle (0, 100, 10, 900) 0x00000000 1");
  EXPECT_EQ(calls[2], "FillRectangle (0, 45, 10, 100) 0x00000000 1");
  // The peak mark: one pixel of zone 2 at 0.95.
  EXPECT_EQ(calls[3], "FillRectangle (0, 45, 10, 45) 0x00000000 1");
  int32_t zoneTwo = 0;
  for (const std::string& call : drawer.AllCalls()) zoneTwo += call == "GetColor 2" ? 1 : 0;
  EXPECT_EQ(zoneTwo, 2);
}

TEST(MeterPanelView, PlainClickResetsEveryMeterCtrlClickOnlyOne) {
  Panel p(YTimeGraph::ViewValueButton);
  auto other = std::make_unique<YPeakLevelMeter>();
  YPeakLevelMeter* second = other.get();
  p.Graph.RegisterMeter(std::move(other));
  p.Graph.SetChannelCount(2, 48000.0);
  const std::vector<float> loud(64, 0.9f);
  const float* channels[] = {loud.data(), loud.data()};
  auto feed = [&] {
    p.Meter->ProcessBlock(channels, 64, 2);
    second->ProcessBlock(channels, 64, 2);
  };
  feed();
  p.View->OnValueClick(true);
  EXPECT_EQ(p.Meter->GetMaximum(), 0.0);
  EXPECT_GT(second->GetMaximum(), 0.8);
  feed();
  p.View->OnValueClick(false);
  EXPECT_EQ(p.Meter->GetMaximum(), 0.0);
  EXPECT_EQ(second->GetMaximum(), 0.0);
}

TEST(MeterPanelView, MaximumValueOption) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W");
  Panel p(YTimeGraph::ViewValueButton);
  auto* menu = new YPopupMenu(&window, YString("menu"));
  p.View->ContextMenu(*menu);
  YMenuItem* item = menu->GetMenuItem(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->commandId, YMeterView::CommandMaximum);
  EXPECT_EQ(p.View->GetMaximumIcon(), YMeterView::IconUnchecked);
  EXPECT_FALSE(p.View->ExecuteCommand(menu, 999));
  EXPECT_TRUE(p.View->ExecuteCommand(menu, YMeterView::CommandMaximum));
  EXPECT_TRUE(p.View->DisplayMaximum);
  EXPECT_EQ(p.View->GetMaximumIcon(), YMeterView::IconChecked);
  p.View->ContextMenu(*menu);
  ASSERT_NE(menu->GetMenuItem(1), nullptr);
  // A loud block, then more than the 2 s hold of quiet: the held peak has
  // fallen to the quiet level, the maximum since the reset has not.
  const std::vector<float> loud(64, 0.5f), quiet(100000, 0.01f);
  const float* loudChannels[] = {loud.data(), loud.data()};
  const float* quietChannels[] = {quiet.data(), quiet.data()};
  p.Meter->ProcessBlock(loudChannels, 64, 2);
  p.Meter->ProcessBlock(quietChannels, 100000, 2);
  p.View->UpdateDisplay();
  EXPECT_EQ(CaptionText(p.View->ValueButton), YString("-6.02"));
  p.View->ExecuteCommand(menu, YMeterView::CommandMaximum);
  p.View->UpdateDisplay();
  EXPECT_EQ(CaptionText(p.View->ValueButton), YString("-40.0"));
  // A view without a meter offers nothing.
  YMeterPanelView empty(YString("x"), nullptr);
  auto* none = new YPopupMenu(&window, YString("none"));
  empty.ContextMenu(*none);
  EXPECT_EQ(none->GetMenuItem(0), nullptr);
  delete none;
  delete menu;
}

// A right click on the value button opens the view's menu at the button;
// Enter on "Maximum value" switches the option, and the menu goes.
TEST(MeterPanelView, ARightClickOnTheValueButtonOffersTheMaximum) {
  Panel p(YTimeGraph::ViewValueButton);
  YButton* button = p.View->ValueButton;
  ASSERT_NE(button, nullptr);
  // The panel and its button where the layout would put them.
  GuiTest::Place(*p.View->Panel, 0, 0, 200, 100);
  GuiTest::Place(*button, 10, 70, 80, 20);
  const int32_t x = button->windowPosition.X + button->size.X / 2;
  const int32_t y = button->windowPosition.Y + button->size.Y / 2;
  GuiTest::World::Send(p.Window, GuiTest::World::Mouse(p.Window, YControlEvent::RightButtonDown, x, y,
                                                       YControlEvent::RightButton));
  GuiTest::World::Send(p.Window, GuiTest::World::Mouse(p.Window, YControlEvent::RightButtonUp, x, y));
  YEventQueue::GetGlobal().ExecuteAll();
  YPopupMenu* menu = p.View->menu;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(p.View->anchorControl, button);
  EXPECT_TRUE(menu->Has(YControl::Flag::WindowOpen));
  ASSERT_NE(menu->GetMenuItem(0), nullptr);
  EXPECT_EQ(menu->GetMenuItem(0)->commandId, YMeterView::CommandMaximum);
  menu->SetSelectedIndex(0, false);
  GuiTest::World::Send(*menu, GuiTest::World::Key(*menu, YControlEvent::KeyDown, 13));
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(p.View->DisplayMaximum);
  EXPECT_EQ(p.View->menu, nullptr);
}

TEST(MeterPanelView, DisplayMaximumIsStoredOnlyWhenSet) {
  Panel p(YTimeGraph::ViewValueButton);
  YXmlNode node(YString("Level1M"));
  p.View->Store(YSettingsArchive(YSettingsArchive::Storing, node));
  EXPECT_EQ(node.GetAttributeCount(), 0);
  p.View->DisplayMaximum = true;
  p.View->Store(YSettingsArchive(YSettingsArchive::Storing, node));
  EXPECT_EQ(node.GetAttributeCount(), 1);
}

TEST(MeterHistoryView, ColourAdaptsToTheStyle) {
  struct Case {
    uint32_t Style, Adapted;
  };
  // Opaque R 0x20, G 0x40, B 0x60: a light style (largest 0xE0) scales it
  // up to 0xE0, a dark one (0x50) keeps min(0x60, 128).
  for (const Case& c :
       {Case{0xFF80E040u, 0xFF4A95E0u}, Case{0xFF503010u, 0xFF204060u}, Case{0xFF000000u, 0xFF204060u}}) {
    EXPECT_EQ(YMeterHistoryView::AdaptColour(YColor::FromValue(0xFF204060u), YColor::FromValue(c.Style)).GetValue(),
              c.Adapted)
        << std::hex << c.Style;
  }
  // Black becomes the target on every channel; the alpha stays.
  EXPECT_EQ(YMeterHistoryView::AdaptColour(YColor::FromValue(0x80000000u), YColor::FromValue(0xFFC0C0C0u)).GetValue(),
            0x80C0C0C0u);
}

TEST(MeterHistoryView, StyleAndStoredSettings) {
  YPeakLevelMeter meter;
  YMeterHistoryView view(YString("Level 1"), &meter, YColor::FromValue(0xFF204060u));
  view.DotRadius = 2;
  view.ApplyStyle();
  EXPECT_TRUE(view.Graph.Flags & YGraph::FlagShown);
  EXPECT_FLOAT_EQ(view.Graph.AlphaFactor, 0.5f);
  EXPECT_FLOAT_EQ(view.Graph.Style.DotAlpha, 1.0f);
  EXPECT_FLOAT_EQ(view.Graph.Style.FillAlpha, 0.5f);
  EXPECT_EQ(view.Graph.Style.LineWidth, 1);
  view.Visible = false;
  view.ApplyStyle();
  EXPECT_FALSE(view.Graph.Flags & YGraph::FlagShown);

  YXmlNode node(YString("Level1T"));
  view.Visible = true;
  view.Store(YSettingsArchive(YSettingsArchive::Storing, node));
  EXPECT_EQ(node.GetAttributeCount(), 0);
  view.Alpha = 0.75f;
  view.Colour = YColor::FromValue(0x80102030u);
  view.Store(YSettingsArchive(YSettingsArchive::Storing, node));
  EXPECT_EQ(node.GetAttributeText(YHashedName(YString("Color")), YString()), YString("10203080"));
  YMeterHistoryView loaded(YString("Level 1"), &meter, YColor::FromValue(0xFF204060u));
  loaded.Store(YSettingsArchive(0, node));
  EXPECT_FLOAT_EQ(loaded.Alpha, 0.75f);
  EXPECT_EQ(loaded.Colour.GetValue(), 0x80102030u);
}

TEST(MeterHistoryView, RefreshTakesTheHistoryInTimeOrder) {
  YTimeGraph graph;
  graph.SetStaticMode(false);
  auto meter = std::make_unique<YPeakLevelMeter>();
  YPeakLevelMeter* m = meter.get();
  graph.RegisterMeter(std::move(meter));
  graph.SecondsPerPixel = 1.0 / 48000.0;
  graph.SetChannelCount(1, 48000.0);
  auto view = std::make_unique<YMeterHistoryView>(YString("L"), m, YColor::FromValue(0xFF204060u));
  YMeterHistoryView* v = view.get();
  graph.RegisterGraphView(std::move(view));
  graph.RefreshGraphs(4);
  const float samples[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  const float* channels[] = {samples};
  m->ProcessBlock(channels, 6, 1);
  graph.RefreshGraphs(4);
  ASSERT_EQ(v->Graph.Primary.Count(), 4);
  EXPECT_FLOAT_EQ(v->Graph.Primary[0], 0.3f);
  EXPECT_FLOAT_EQ(v->Graph.Primary[3], 0.6f);
}

// ---- pictures ----

class PictureDrawer : public YDrawerToYBitmap {
 public:
  explicit PictureDrawer(YBitmap* target) : YDrawerToYBitmap(target) {}
  YColor GetColor(int32_t index) override { return index == 2 ? Q(60, 60, 230) : Q(90, 210, 60); }
  int32_t GetMetric(int32_t index) override { return index == YBarMeter::MetricLineSize ? 3 : 0; }
};

TEST(MeterViewPictures, PanelViewBars) {
  Panel p(YTimeGraph::ViewValueButton);
  p.Graph.SetChannelCount(2, 48000.0);
  const std::vector<float> left(64, 0.95f), right(64, 0.4f);
  const float* channels[] = {left.data(), right.data()};
  p.Meter->ProcessBlock(channels, 64, 2);
  p.View->UpdateDisplay();
  YBitmap bitmap(60, 120);
  PictureDrawer drawer(&bitmap);
  drawer.SetClipRect(YRect::FromSize(60, 120));
  drawer.FillRectangle(YRect::FromSize(60, 120), Q(30, 26, 24), 12);
  for (int32_t c = 0; c < 2; ++c) {
    YBarMeter& bar = *p.View->ChannelTexts[size_t(c)];
    bar.clientRect = YRect{10 + 25 * c, 10, 25 + 25 * c, 109};
    bar.PaintContent(drawer);
  }
  EXPECT_SNAPSHOT(bitmap, "meter_panel_view");
}

TEST(MeterViewPictures, HistoryGraphInItsEditor) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W", 240, 120);
  auto* editor = new YGraphEditor(&window, YString("display"));
  GuiTest::Place(*editor, 0, 0, 240, 120);
  editor->PlotArea = YRect{10, 10, 229, 109};
  YPeakLevelMeter meter;
  YMeterHistoryView view(YString("Level"), &meter, YColor::FromValue(0xFF40A0F0u));
  view.DotRadius = 2;
  view.ApplyStyle();
  view.AddToEditor(*editor);
  view.History.resize(55);
  for (size_t i = 0; i < view.History.size(); ++i) {
    const double t = double(i) / 54.0;
    view.History[i] = float(0.45 + 0.35 * std::sin(9.0 * t) * std::exp(-1.5 * t) + (i % 11 == 0 ? -0.3 : 0.0));
  }
  view.Graph.SetPrimarySource(&view.History, 20);
  view.Graph.CopyFromSources();
  view.Graph.UpdateTransform(editor);
  YBitmap bitmap(240, 120);
  PictureDrawer drawer(&bitmap);
  drawer.SetClipRect(YRect::FromSize(240, 120));
  drawer.FillRectangle(YRect::FromSize(240, 120), Q(30, 26, 24), 12);
  view.Graph.Paint(editor, drawer);
  EXPECT_SNAPSHOT(bitmap, "meter_history_graph");
}

}  // namespace YMeterViewsTest
