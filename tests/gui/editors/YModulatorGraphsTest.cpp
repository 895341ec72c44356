// The GUI half of a modulator's display: created graphs attached to an
// editor receive the section's feed and nothing after they went; the dual
// item's two series; the item setters; a section's meter settings read when
// the display is built and written back when it goes; a level marker
// dragged in the display.

#include "gui/editors/YModulatorGraphs.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YMeterViews.h"
#include "modulation/modulator/YLFOEnvelopeSection.h"
#include "modulation/modulator/YLFOFollowerSection.h"

namespace YModulatorGraphsTest {

struct EditorWindow {
  GuiTest::World World;
  YControl& Window = World.MakeWindow("W", 300, 200);
  YGraphEditor& Editor = *new YGraphEditor(&Window, YString("display"));
  EditorWindow() {
    GuiTest::Place(Editor, 0, 0, 300, 200);
    Editor.PlotArea = YRect{10, 10, 289, 189};
  }
};

std::unique_ptr<YModulatorGraphs> LevelGraphs() {
  auto graphs = std::make_unique<YModulatorGraphs>();
  graphs->Create(YModulatorGraphs::Variant::Level, YString("Level"), YString("Input level"));
  YTimeGraph& time = *graphs->GetTimeGraph();
  time.InUse = true;
  time.SetChannelCount(1, 48000.0);
  return graphs;
}

TEST(ModulatorGraphs, AttachFeedDetachFeedAgain) {
  EditorWindow w;
  YModulatorDisplay display;
  auto graphs = LevelGraphs();
  graphs->AttachToEditor(display, w.Editor);
  EXPECT_TRUE(display.IsAttached());
  EXPECT_EQ(display.GetChannelCount(), 1);
  display.FeedConstant(0, 0.5, 150);
  EXPECT_DOUBLE_EQ(graphs->GetLevelData()->GetChannelMaximum(0), 0.5);
  // The history curve, four guides and the cursor are the editor's items now.
  EXPECT_EQ(graphs->GetHistoryViews()[0]->Graph.GetEditor(), &w.Editor);
  EXPECT_EQ(graphs->GetTimeGraph()->Cursor.GetEditor(), &w.Editor);
  graphs->Detach(display);
  graphs.reset();
  // Nothing reaches the freed graphs (AddressSanitizer would see it).
  display.FeedConstant(0, 0.75, 150);
  const float values[] = {1.0f, 2.0f};
  display.Feed(0, values, 2);
  EXPECT_EQ(display.GetChannelCount(), 0);
}

TEST(ModulatorGraphs, DestroyedGraphsDetachTheirDisplay) {
  EditorWindow w;
  YModulatorDisplay display;
  {
    auto graphs = LevelGraphs();
    graphs->AttachToEditor(display, w.Editor);
  }
  EXPECT_FALSE(display.IsAttached());
  display.FeedConstant(0, 0.75, 10);
}

TEST(ModulatorGraphs, ReductionScaleOnItsRange) {
  YModulatorGraphs graphs;
  graphs.Create(YModulatorGraphs::Variant::Reduction, YString("Gain"), YString(), 24);
  EXPECT_DOUBLE_EQ(graphs.GetLevelData()->ToGraphPosition(1.0), 1.0);
  EXPECT_NEAR(graphs.GetLevelData()->ToGraphPosition(0.5), 1.25, 0.01);
  YModulatorGraphs level;
  level.Create(YModulatorGraphs::Variant::Level, YString("Level"), YString());
  EXPECT_DOUBLE_EQ(level.GetLevelData()->ToGraphPosition(0.01), 0.5);
}

TEST(ModulatorGraphs, TheDualItemShowsBothRings) {
  EditorWindow w;
  YModulatorDisplay display;
  YModulatorGraphs graphs;
  graphs.Create(YModulatorGraphs::Variant::Dual, YString("Range"), YString());
  YDualTimeGraphData& data = *graphs.GetDualData();
  data.Resize(4);
  graphs.AttachToEditor(display, w.Editor);
  YDualGraphItem& item = *graphs.GetDualItem();
  EXPECT_TRUE(item.Style.Flags & YGraphLineStyle::IntervalMode);
  EXPECT_TRUE(item.IsActive());
  for (float level : {1.0f, 0.1f, 0.01f}) {
    display.FeedConstant(0, level, 8);
    display.FeedSecond(0, &level, 1, 64);
    data.Push();
  }
  item.Refresh();
  ASSERT_EQ(item.Primary.Count(), 4);
  ASSERT_EQ(item.Secondary.Count(), int32_t(data.GetSecondRing().size()));
  // Oldest first: the newest reading (-40 dB, 0.5 on the scale) is last.
  EXPECT_NEAR(item.Primary[3], 0.5, 1e-6);
  EXPECT_NEAR(item.Secondary[item.Secondary.Count() - 1], 0.5, 1e-6);
  graphs.Detach(display);
}

TEST(ModulatorGraphs, ItemSetters) {
  EditorWindow w;
  YModulatorDisplay display;
  auto graphs = LevelGraphs();
  YGraph& item = graphs->GetHistoryViews()[0]->Graph;
  EXPECT_EQ(graphs->GetChannelCount(), 0);
  graphs->AttachToEditor(display, w.Editor);
  graphs->SetDisplayState(false);
  EXPECT_EQ(item.Flags & (YGraph::FlagShown | YGraph::FlagOwnOverlay), 0);
  graphs->SetDisplayState(true);
  EXPECT_EQ(item.Flags & (YGraph::FlagShown | YGraph::FlagOwnOverlay), YGraph::FlagShown | YGraph::FlagOwnOverlay);
  graphs->SetInteractive(false);
  EXPECT_EQ(item.Flags & YGraph::FlagInteractive, 0);
  graphs->SetColour(YColor::FromValue(0xFF102030u));
  EXPECT_EQ(graphs->GetHistoryViews()[0]->ColourDefault.GetValue(), 0xFF102030u);
  EXPECT_EQ(item.Colour.GetValue(), 0xFF102030u);
  graphs->SetLineWidth(3);
  EXPECT_EQ(graphs->GetHistoryViews()[0]->LineWidth, 3);
  graphs->SetName(YString("Out"));
  graphs->SetCaption(YString("Output"));
  EXPECT_EQ(item.Label, YString("Out"));
  EXPECT_EQ(graphs->GetHistoryViews()[0]->Texts[1], YString("Output"));
  graphs->SetChannelCount(2, 44100.0);
  EXPECT_EQ(graphs->GetChannelCount(), 2);
  graphs->Detach(display);
}

template <class Section>
void SettingsFollowTheDisplay() {
  Section section;
  section.MeterSettings.SetAttribute(YHashedName(YString("SecondsPerPixel")), YVariant(0.01));
  auto graphs = LevelGraphs();
  graphs->BindSection(section);
  YTimeGraph& time = *graphs->GetTimeGraph();
  EXPECT_DOUBLE_EQ(time.SecondsPerPixel, 0.01);
  EXPECT_EQ(time.GetSamplesPerPixel(), 480);
  // The meters take the new pixel length on the next update.
  EXPECT_TRUE(time.IsScalePending());
  time.Update();
  EXPECT_FALSE(time.IsScalePending());
  EXPECT_EQ(graphs->GetLevelData()->GetPixelCapacity(), 480);
  EXPECT_EQ(section.MeterDisplay, &time);
  EXPECT_EQ(section.LevelGraph.Sink, graphs->GetLevelData());
  // The section's level feed reaches the meter while the display shows it.
  section.LevelGraph.AddConstant(0, 0.25, 100);
  EXPECT_DOUBLE_EQ(graphs->GetLevelData()->GetChannelMaximum(0), 0.25);
  time.ProcessHiddenGraphs = true;
  graphs->UnbindSection(section);
  EXPECT_EQ(section.MeterDisplay, nullptr);
  EXPECT_EQ(section.LevelGraph.Sink, nullptr);
  section.LevelGraph.AddConstant(0, 0.5, 100);
  EXPECT_DOUBLE_EQ(graphs->GetLevelData()->GetChannelMaximum(0), 0.25);
  EXPECT_TRUE(section.MeterSettings.HasAttribute(YHashedName(YString("ProcessHiddenGraphs"))));
  EXPECT_TRUE(section.MeterSettings.HasAttribute(YHashedName(YString("SecondsPerPixel"))));
  EXPECT_EQ(section.MeterSettings.GetName(), YString("Meters"));
}

TEST(ModulatorGraphs, SectionSettingsFollowTheDisplay) {
  SettingsFollowTheDisplay<YLFOFollowerSection>();
  SettingsFollowTheDisplay<YLFOEnvelopeSection>();
}

TEST(ModulatorGraphs, LevelMarkersFollowAndSetTheirParameter) {
  YLFOEnvelopeSection section;
  section.ThresholdOn.GetDoubleValue().SetRange(-80.0, 0.0);
  section.OnMarker.SetPosition(0.5);
  YModulatorGraphs graphs;
  graphs.Create(YModulatorGraphs::Variant::Level, YString("Gate"), YString());
  YLevelMarkerItem& marker = graphs.AddLevelMarker(section.OnMarker);
  EXPECT_DOUBLE_EQ(*marker.Value, -40.0);
  EXPECT_EQ(marker.Label, YString("On"));
  EXPECT_EQ(marker.LabelSide, 1);
  EXPECT_DOUBLE_EQ(marker.ValueToAxis(-40.0), 0.5);
  // A drag step writes the value and fires the change.
  *marker.Value = -20.0;
  YEventArgs args{};
  marker.ValueChanged.ExecuteImmediately(args);
  EXPECT_NEAR(section.ThresholdOn.GetNumber(), -20.0, 1e-9);
  section.OnMarker.SetPosition(0.25);
  marker.Sync();
  EXPECT_NEAR(*marker.Value, -60.0, 1e-9);
}

}  // namespace YModulatorGraphsTest
