// The editor's "analyzer" control: the builder's analyser (slot, "Source",
// opacity, options, stored settings) and its graph editor; the GUI tick's
// repaint of an active analyser's graph editors (slot 3), none for an
// inactive analyser or a closed editor; and a 1 kHz sine fed through the
// block path's display feed, labelled at its column of the log-frequency
// axis (1023 log(f/20) / log(1000)) within one column.

#include "editor/YEditorAnalyzerDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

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
  std::string Build(const std::string& controls) {
    MakePlugin("<plugin publicmulti=\"4\">" + controls + "</plugin>", 4);
    Window = new YPluginGuiWindow(Host, YString("Editor"), Plugin.get());
    try {
      Window->BuildEditorFromDescription();
    } catch (const YException&) {
      return "error";
    }
    return "";
  }
  YEditorAnalyzerDisplay* Slot(int32_t index) {
    return dynamic_cast<YEditorAnalyzerDisplay*>(Plugin->GetPresetDescription()->AnalyzerDisplays[index].get());
  }
};

TEST_F(AnalyzerControlTest, BuildsTheAnalyzerInTheSlotOfItsSourceWithTheEditorsChoices) {
  ASSERT_EQ(Build("<control type=\"analyzer\" source=\"3\" pos=\"10,20\" size=\"400,200\"/>"), "");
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
  ASSERT_EQ(Build("<control type=\"analyzer\" source=\"1\">" + text + "</control>"), "");
  YEditorAnalyzerDisplay* display = Slot(0);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->Analyzer.FFTSizePow, 13);
  EXPECT_EQ(display->Analyzer.ResolutionDb, -90);
  EXPECT_EQ(display->Analyzer.Options, 0xAD);
}

TEST_F(AnalyzerControlTest, SourceOutsideOneToSixteenMakesNoAnalyzer) {
  EXPECT_EQ(Build("<control type=\"analyzer\" source=\"17\"/>"), "error");
  for (int32_t slot = 0; slot < YPluginDescription::DisplaySlotCount; ++slot) EXPECT_EQ(Slot(slot), nullptr);
}

// ---- the block path and the GUI tick ----

class AnalyzerFeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &world.MakeWindow("W", 1200, 400);
    auto made = std::make_unique<YEditorAnalyzerDisplay>();
    display = made.get();
    graph = CreateAnalyzerGraph(display->Items, window);
    GuiTest::Place(*graph, 0, 0, 1200, 400);
    graph->Refresh();
    // The new child left the window to be laid out; it is, by hand. The
    // test windows have no painter: a whole-window repaint marks them dirty.
    window->Set(YControl::Flag::LaidOut);
    window->Set(YControl::Flag::FullRepaint);
    rig.Description.SetAnalyzerDisplay(Slot, std::move(made));
    rig.Plugin->CapturedSlots.push_back(Slot);
    rig.Plugin->UpdateDisplaySampleRates(true);
  }
  void OpenEditor() {
    rig.Plugin->BorrowedEditorWindow = &editorWindow;
    rig.Plugin->GetWindowContext().EditorOpen.store(true);
  }
  void TearDown() override {
    rig.Plugin->GetWindowContext().EditorOpen.store(false);
    rig.Plugin->BorrowedEditorWindow = nullptr;
  }
  // The graph editor had a repaint requested since the last call.
  bool TakeRepaint() {
    const bool pending = window->dirty;
    window->dirty = false;
    return pending;
  }
  void FeedSine(double hertz, int32_t blocks) {
    constexpr int32_t Block = 512;
    for (int32_t b = 0; b < blocks; ++b) {
      for (int32_t k = 0; k < Block; ++k) {
        const double t = double(sampleIndex++) / 48000.0;
        rig.InL[size_t(k)] = rig.InR[size_t(k)] = float(0.5 * std::sin(2.0 * std::numbers::pi * hertz * t));
      }
      rig.Run(Block);
    }
  }

  static constexpr int32_t Slot = 2;
  DisplayFeedTest::FeedRig rig;
  GuiTest::World world;
  YControl* window = nullptr;
  YEditorAnalyzerDisplay* display = nullptr;
  YGraphEditor* graph = nullptr;
  FakeEditorWindow editorWindow;
  int64_t sampleIndex = 0;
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
