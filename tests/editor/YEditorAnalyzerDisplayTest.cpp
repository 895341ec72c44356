// The editor's "analyzer" control: the builder's analyser (slot, "Source",
// opacity, options, stored settings) and its graph editor; a rebuild
// emptying the old layout's slots; the GUI tick's
// repaint of an active analyser's graph editors (slot 3), none for an
// inactive analyser or a closed editor; and a 1 kHz sine fed through the
// block path's display feed, labelled at its column of the log-frequency
// axis (1023 log(f/20) / log(1000)) within one column.

#include "editor/YEditorAnalyzerDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/DisplayFeedFixture.h"
#include "editor/EditorTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/ItemRecordingDrawer.h"
#include "gui/editors/YGraphEditor.h"
#include "plugin/DisplayFeedTestSupport.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace YEditorAnalyzerDisplayTest {

using FileTest::Narrow;

// ---- the builder ----

class AnalyzerControlTest : public EditorTest::PluginEditorFixture {
 protected:
  YEditorAnalyzerDisplay* Slot(int32_t index) {
    return dynamic_cast<YEditorAnalyzerDisplay*>(Plugin->GetPresetDescription()->AnalyzerDisplays[index].get());
  }
};

TEST_F(AnalyzerControlTest, BuildsTheAnalyzerInTheSlotOfItsSourceWithTheEditorsChoices) {
  ASSERT_EQ(BuildEditor("<control type=\"analyzer\" source=\"3\" pos=\"10,20\" size=\"400,200\"/>"), "");
  YEditorAnalyzerDisplay* display = Slot(2);
  ASSERT_NE(display, nullptr);
  EXPECT_TRUE(Plugin->GetPresetDescription()->DisplaysPresent.load());
  const YSpectrumAnalyzer& analyzer = display->Analyzer;
  EXPECT_EQ(analyzer.Source, 2);
  EXPECT_FLOAT_EQ(analyzer.Alpha, 0.75f);
  EXPECT_FLOAT_EQ(analyzer.DefaultAlpha, 0.75f);
  EXPECT_EQ(analyzer.Options, 0xAD);
  EXPECT_EQ(analyzer.GetEditorCount(), 1);
  ASSERT_EQ(Window->placements.GetCount(), 1);
  auto* graph = dynamic_cast<YGraphEditor*>(Window->placements[0].control);
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->Has(YControl::Flag::MouseTransparent));
  EXPECT_EQ(graph->GetGraphCount(), 10);
}

TEST_F(AnalyzerControlTest, ReadsTheStoredSettingsOfTheElement) {
  YSpectrumAnalyzer stored;
  stored.FFTSizePow = 13;
  stored.ResolutionDb = -90;
  YXmlNode root;
  stored.SerializeSettings(YSettingsArchive(YSettingsArchive::Storing, root));
  const std::string text = Narrow(SaveToText(root));
  ASSERT_EQ(text[0], '$');
  ASSERT_EQ(BuildEditor("<control type=\"analyzer\" source=\"1\">" + text + "</control>"), "");
  YEditorAnalyzerDisplay* display = Slot(0);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->Analyzer.FFTSizePow, 13);
  EXPECT_EQ(display->Analyzer.ResolutionDb, -90);
  EXPECT_EQ(display->Analyzer.Options, 0xAD);
}

TEST_F(AnalyzerControlTest, SourceOutsideOneToSixteenMakesNoAnalyzer) {
  EXPECT_NE(BuildEditor("<control type=\"analyzer\" source=\"17\"/>"), "");
  for (int32_t slot = 0; slot < YPluginDescription::DisplaySlotCount; ++slot) EXPECT_EQ(Slot(slot), nullptr);
}

// A rebuild empties the slots of the old layout: with the other layout's
// analyzer in another slot, only that slot holds a display afterwards.
TEST_F(AnalyzerControlTest, ARebuildEmptiesTheOldLayoutsSlots) {
  MakePlugin(
      "<plugin publicmulti=\"4\" GUICount=\"2\">"
      "<GUI0><control type=\"analyzer\" source=\"3\" size=\"40,20\"/></GUI0>"
      "<GUI1><control type=\"analyzer\" source=\"5\" size=\"40,20\"/></GUI1></plugin>");
  Window = new YPluginGuiWindow(Host, YString("Editor"), Plugin.get());
  Window->BuildEditorFromDescription();
  // The layout stored by an earlier test of the program may be either one.
  const int32_t first = Slot(2) != nullptr ? 2 : 4;
  const int32_t second = first == 2 ? 4 : 2;
  ASSERT_NE(Slot(first), nullptr);
  ASSERT_EQ(Slot(second), nullptr);
  Window->RebuildContents(nullptr);
  EXPECT_EQ(Slot(first), nullptr);
  ASSERT_NE(Slot(second), nullptr);
  EXPECT_EQ(Slot(second)->Analyzer.GetEditorCount(), 1);
  EXPECT_TRUE(Plugin->GetPresetDescription()->DisplaysPresent.load());
}

// ---- the block path and the GUI tick ----

class AnalyzerFeedTest : public EditorTest::DisplayFeedFixture {
 protected:
  void SetUp() override {
    MakeWindow(1200, 400);
    auto made = std::make_unique<YEditorAnalyzerDisplay>();
    display = made.get();
    graph = CreateAnalyzerGraph(display->Items, window);
    GuiTest::Place(*graph, 0, 0, 1200, 400);
    graph->Refresh();
    MarkLaidOut();
    rig.Description.SetAnalyzerDisplay(Slot, std::move(made));
    rig.Plugin->CapturedSlots.push_back(Slot);
    rig.Plugin->UpdateDisplaySampleRates(true);
  }

  static constexpr int32_t Slot = 2;
  YEditorAnalyzerDisplay* display = nullptr;
  YGraphEditor* graph = nullptr;
};

TEST_F(AnalyzerFeedTest, ActiveAnalyzerInSlotThreeRepaintsItsGraphOnTheTick) {
  ASSERT_TRUE(display->Analyzer.Active);
  TakeRepaint();
  rig.Plugin->ProcessUpdate();
  EXPECT_FALSE(TakeRepaint()) << "closed editor";
  OpenEditor();
  rig.Plugin->ProcessUpdate();
  EXPECT_TRUE(TakeRepaint());
  display->Analyzer.Enabled = false;
  display->Analyzer.ApplySettings(false);
  ASSERT_FALSE(display->Analyzer.Active);
  TakeRepaint();
  rig.Plugin->ProcessUpdate();
  EXPECT_FALSE(TakeRepaint()) << "inactive analyser";
}

// Records the peak markers (discs of radius 2) of a paint.
class MarkerDrawer : public ItemRecordingDrawer {
 public:
  explicit MarkerDrawer(YFont* font) : ItemRecordingDrawer(font, 1) {}
  void FillCircle(YPoint centre, int32_t radius, YColor color, int32_t blend) override {
    if (radius == 2) Markers.push_back(centre);
    ItemRecordingDrawer::FillCircle(centre, radius, color, blend);
  }
  std::vector<YPoint> Markers;
};

TEST_F(AnalyzerFeedTest, SineAtOneKilohertzIsLabelledAtItsColumn) {
  OpenEditor();
  FeedSine(1000.0, 60);
  MarkerDrawer drawer(nullptr);
  drawer.SetClipRect(YRect::FromSize(1200, 400));
  graph->PaintContent(drawer);
  ASSERT_FALSE(drawer.Markers.empty());
  // The highest peak is drawn last.
  const YRect& plot = graph->PlotArea;
  const double column = (drawer.Markers.back().X - plot.Left) * 1023.0 / (plot.Right - plot.Left);
  const double expected = 1023.0 * std::log(1000.0 / 20.0) / std::log(1000.0);
  EXPECT_NEAR(column, expected, 1.0) << "plot " << plot.Left << ".." << plot.Right;
}

}  // namespace YEditorAnalyzerDisplayTest
