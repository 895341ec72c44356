// The time graph: time scale, channel counts, the activity table, settings
// (names of the view items, kept settings, guides, defaults), the pitch
// detector's size, the destruction order and the resets.

#include "gui/editors/YTimeGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/YCriticalSection.h"
#include "core/YException.h"
#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YMeterViews.h"
#include "midi/YPitchDetector.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace YTimeGraphTest {

using Log = std::vector<std::string>;

// A meter, a panel view and a graph view that log their destruction.
class LoggedMeter : public YPeakLevelMeter {
 public:
  explicit LoggedMeter(Log* log) : Shared(log) {}
  ~LoggedMeter() override { Shared->push_back("meter"); }
  void Reset() override {
    Shared->push_back("reset meter");
    YPeakLevelMeter::Reset();
  }
  Log* Shared;
};

class LoggedPanel : public YMeterPanelView {
 public:
  LoggedPanel(Log* log, YLevelMeter* meter) : YMeterPanelView(YString("Level 1"), meter), Shared(log) {}
  ~LoggedPanel() override { Shared->push_back("panel view"); }
  void UpdateDisplay() override { Shared->push_back("update panel"); }
  Log* Shared;
};

class LoggedGraph : public YMeterHistoryView {
 public:
  LoggedGraph(Log* log, YLevelMeter* meter)
      : YMeterHistoryView(YString("Level 1"), meter, YColor::FromValue(0xFF204060u)), Shared(log) {}
  ~LoggedGraph() override { Shared->push_back("graph view"); }
  Log* Shared;
};

struct Binding {
  Log Events;
  YTimeGraph Graph;
  LoggedMeter* Meter = nullptr;
  LoggedPanel* Panel = nullptr;
  LoggedGraph* View = nullptr;
  Binding() {
    auto meter = std::make_unique<LoggedMeter>(&Events);
    Meter = meter.get();
    Graph.RegisterMeter(std::move(meter));
    auto panel = std::make_unique<LoggedPanel>(&Events, Meter);
    Panel = panel.get();
    Graph.RegisterPanelView(std::move(panel));
    auto view = std::make_unique<LoggedGraph>(&Events, Meter);
    View = view.get();
    Graph.RegisterGraphView(std::move(view));
  }
};

TEST(TimeGraph, SamplesPerPixelFromTheTimeScale) {
  YTimeGraph graph;
  graph.SetSampleRate(48000.0);
  EXPECT_EQ(graph.GetSamplesPerPixel(), 240);
  graph.SetSampleRate(100.0);
  EXPECT_EQ(graph.GetSamplesPerPixel(), 1);
  graph.SetSampleRate(0.0);
  EXPECT_EQ(graph.GetSamplesPerPixel(), 1);
}

TEST(TimeGraph, ChannelCountsMoveTheFirstChannelDown) {
  Binding b;
  b.Graph.SetChannelCount(2, 48000.0);
  EXPECT_EQ(b.Graph.ShownChannels, 2);
  EXPECT_EQ(b.Graph.FirstChannel, 0);
  EXPECT_EQ(b.Meter->GetChannelCount(), 2);
  EXPECT_EQ(b.Panel->ChannelCount, 2);
  EXPECT_EQ(b.View->ChannelCount, 2);
  b.Graph.FirstChannel = 7;
  b.Graph.SetChannelCount(12, 48000.0);
  EXPECT_EQ(b.Graph.FirstChannel, 4);
  EXPECT_EQ(b.Graph.ShownChannels, 8);
  EXPECT_EQ(b.Meter->GetChannelCount(), 8);
  EXPECT_EQ(b.Graph.GetChannelCount(), 8);
  // The meters' pixels follow the time scale.
  EXPECT_EQ(b.Meter->GetPixelCapacity(), 240);
}

TEST(TimeGraph, ActivityTable) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W");
  struct Case {
    bool InUse, Suspended, Enabled, Shown, Holder;
    uint8_t Mode;
    bool PanelArea, Hidden, ViewOn;
    bool Active, ActiveOrForced;
  };
  const Case cases[] = {
      // in use, suspended, enabled, shown, holder, mode, panel area, hidden graphs, view on
      {true, false, true, true, false, 0, false, false, true, true, true},
      {false, false, true, true, false, 0, false, false, true, false, false},
      {true, true, true, true, false, 0, false, false, true, false, false},
      {true, false, false, true, false, 0, false, false, true, false, false},
      {true, false, true, false, false, 0, false, false, true, false, false},
      {true, false, true, false, true, 0, false, false, true, true, true},
      // Panels shown: the graphs only when forced.
      {true, false, true, true, false, 0, true, false, true, true, false},
      {true, false, true, true, false, 0, true, true, true, true, true},
      // Graphs shown: the panels are not active.
      {true, false, true, true, false, 1, true, false, true, false, true},
      // A view switched off.
      {true, false, true, true, false, 0, false, false, false, false, false},
      {true, false, true, true, false, 0, false, true, false, false, true},
  };
  for (const Case& c : cases) {
    YTimeGraph graph;
    graph.InUse = c.InUse;
    graph.Suspended = c.Suspended;
    graph.Enabled = c.Enabled;
    graph.Shown = c.Shown;
    if (c.Holder) graph.Holder = std::make_shared<int>(1);
    graph.SetDisplayMode(c.Mode);
    graph.PanelArea = c.PanelArea ? &window : nullptr;
    graph.ProcessHiddenGraphs = c.Hidden;
    YMeterPanelView panel(YString("p"), nullptr);
    YMeterHistoryView view(YString("g"), nullptr, YColor{});
    panel.Enabled = c.ViewOn;
    view.Visible = c.ViewOn;
    const int32_t row = int32_t(&c - cases);
    EXPECT_EQ(graph.IsActive(&panel), c.Active) << row;
    EXPECT_EQ(graph.IsActiveOrForced(&view), c.ActiveOrForced) << row;
  }
}

TEST(TimeGraph, ViewItemNames) {
  EXPECT_EQ(YTimeGraph::ViewItemName(YString("Level 1"), 'M'), YString("Level1M"));
  EXPECT_EQ(YTimeGraph::ViewItemName(YString("Level 1"), 'T'), YString("Level1T"));
  EXPECT_EQ(YTimeGraph::ViewItemName(YString("In/out (dB)\t2"), 'T'), YString("InoutdB2T"));
}

YXmlNode& Stored(YTimeGraph& graph, YXmlNode& node) {
  graph.Store(YSettingsArchive(YSettingsArchive::Storing, node));
  return node;
}

TEST(TimeGraph, KeptSettingsRoundTripWhileNotInUse) {
  YXmlNode loaded(YString("Meters2"));
  loaded.SetAttribute(YHashedName(YString("SecondsPerPixel")), YVariant(0.01));
  loaded.AddSubItem(YString("Level1M")).SetAttribute(YHashedName(YString("DisplayMaximum")), YVariant(true));
  loaded.AddSubItem(YString("Future")).SetAttribute(YHashedName(YString("X")), YVariant(3));
  YTimeGraph graph;
  graph.Store(YSettingsArchive(0, loaded));
  // Not in use: nothing is applied.
  EXPECT_EQ(graph.SecondsPerPixel, YTimeGraph::DefaultSecondsPerPixel);
  YXmlNode saved(YString("Meters2"));
  Stored(graph, saved);
  EXPECT_EQ(saved.CompareTree(loaded), 0);
  EXPECT_EQ(saved.GetName(), YString("Meters2"));
}

TEST(TimeGraph, DefaultsAreNotStored) {
  Binding b;
  b.Graph.InUse = true;
  YXmlNode node(YString("Meters2"));
  Stored(b.Graph, node);
  EXPECT_EQ(node.GetAttributeCount(), 0);
  EXPECT_EQ(node.GetSubItemCount(), 0);
}

TEST(TimeGraph, SettingsRoundTripInUse) {
  Binding b;
  b.Graph.InUse = true;
  b.Graph.SecondsPerPixel = 0.02;
  b.Graph.Enabled = false;
  b.Graph.SetStaticMode(false);
  b.Graph.ProcessHiddenGraphs = true;
  b.Graph.Guide[2] = 0.5;
  b.Panel->DisplayMaximum = true;
  b.View->Visible = false;
  b.View->Alpha = 0.25f;
  b.View->Colour = YColor::FromValue(0xFF112233u);
  YXmlNode node(YString("Meters2"));
  Stored(b.Graph, node);
  EXPECT_TRUE(node.HasAttribute(YHashedName(YString("Guide2"))));
  EXPECT_FALSE(node.HasAttribute(YHashedName(YString("Guide0"))));
  ASSERT_TRUE(node.HasSubItem(YString("Level1M")));
  ASSERT_TRUE(node.HasSubItem(YString("Level1T")));
  EXPECT_EQ(node.FindSubItem(YString("Level1T"))->GetAttributeText(YHashedName(YString("Color")), YString()),
            YString("112233FF"));

  Binding c;
  c.Graph.InUse = true;
  c.Graph.Store(YSettingsArchive(0, node));
  EXPECT_DOUBLE_EQ(c.Graph.SecondsPerPixel, 0.02);
  EXPECT_FALSE(c.Graph.Enabled);
  EXPECT_FALSE(c.Graph.IsStaticMode());
  EXPECT_TRUE(c.Graph.ProcessHiddenGraphs);
  EXPECT_DOUBLE_EQ(c.Graph.Guide[2], 0.5);
  EXPECT_DOUBLE_EQ(c.Graph.Guide[1], 1.0);
  EXPECT_TRUE(c.Panel->DisplayMaximum);
  EXPECT_FALSE(c.View->Visible);
  EXPECT_FLOAT_EQ(c.View->Alpha, 0.25f);
  EXPECT_EQ(c.View->Colour.GetValue(), 0xFF112233u);
  YXmlNode again(YString("Meters2"));
  Stored(c.Graph, again);
  EXPECT_EQ(again.CompareTree(node), 0);

  // A graph view without its item takes its defaults.
  YXmlNode bare(YString("Meters2"));
  c.Graph.Store(YSettingsArchive(0, bare));
  EXPECT_TRUE(c.View->Visible);
  EXPECT_FLOAT_EQ(c.View->Alpha, 0.5f);
  EXPECT_EQ(c.View->Colour.GetValue(), 0xFF204060u);
}

TEST(TimeGraph, GuidesFromSubItemsOrAttributes) {
  YTimeGraph graph;
  graph.InUse = true;
  YXmlNode node(YString("Meters2"));
  node.AddSubItem(YString("Guide0")).SetAttribute(YHashedName(YString("value")), YVariant(YString("0,25")));
  node.AddSubItem(YString("Guide1")).SetAttribute(YHashedName(YString("value")), YVariant(YString("0.75")));
  node.SetAttribute(YHashedName(YString("Guide3")), YVariant(0.125));
  graph.Store(YSettingsArchive(0, node));
  EXPECT_DOUBLE_EQ(graph.Guide[0], 0.25);
  EXPECT_DOUBLE_EQ(graph.Guide[1], 0.75);
  EXPECT_DOUBLE_EQ(graph.Guide[2], 1.0);
  EXPECT_DOUBLE_EQ(graph.Guide[3], 0.125);
  YXmlNode broken(YString("Meters2"));
  broken.AddSubItem(YString("Guide2"));
  EXPECT_THROW(graph.Store(YSettingsArchive(0, broken)), YException);
}

// The power of two nearest rint(0.0853 x rate), a tie to the smaller one,
// worked out here without the framework's helper.
int32_t NearestPowerOfTwo(double rate) {
  const double a = std::nearbyint(0.08533333333333333 * rate);
  int32_t best = 1;
  for (int32_t p = 1; p <= (1 << 20); p *= 2) {
    if (std::fabs(a - p) < std::fabs(a - best)) best = p;
  }
  return best;
}

TEST(TimeGraph, PitchDetectorSizes) {
  EXPECT_EQ(YTimeGraph::PitchDetectorSize(44100.0), 4096);
  EXPECT_EQ(YTimeGraph::PitchDetectorSize(96000.0), 8192);
  for (double rate : {8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0}) {
    EXPECT_EQ(YTimeGraph::PitchDetectorSize(rate), NearestPowerOfTwo(rate)) << rate;
  }
  YTimeGraph graph;
  graph.FeatureFlags = YTimeGraph::FeaturePitchTimeScale;
  graph.PitchDetector = std::make_unique<YPitchDetector>();
  graph.SetSampleRate(44100.0);
  EXPECT_EQ(graph.PitchDetector->BlockSize, 4096);
  EXPECT_DOUBLE_EQ(graph.PitchDetector->Overlap, 0.8);
}

TEST(TimeGraph, DestructionOrder) {
  auto b = std::make_unique<Binding>();
  Log* events = nullptr;
  {
    // The log outlives the graph: move it out first.
    static Log kept;
    kept.clear();
    b->Meter->Shared = b->Panel->Shared = b->View->Shared = &kept;
    events = &kept;
  }
  b.reset();
  EXPECT_EQ(*events, (Log{"graph view", "panel view", "meter"}));
}

TEST(TimeGraph, ResetsUnderTheLockAndUpdatesPanels) {
  Binding b;
  YCriticalSection lock;
  b.Graph.ProcessingLock = &lock;
  b.Graph.Reset();
  EXPECT_EQ(b.Events, (Log{"reset meter", "reset meter"}));
  b.Events.clear();
  b.Graph.Update();  // no rate yet
  EXPECT_TRUE(b.Events.empty());
  b.Graph.InUse = true;
  b.Graph.SetSampleRate(48000.0);
  b.Graph.Update();
  EXPECT_EQ(b.Events, (Log{"update panel"}));
  b.Events.clear();
  b.Graph.Suspended = true;
  b.Graph.Update();
  EXPECT_TRUE(b.Events.empty());
}

// Opaque style colours.
class OpaqueDrawer : public RecordingDrawer {
 public:
  YColor GetColor(int32_t /*index*/) override { return YColor::FromValue(0xFF80C040u); }
};

TEST(TimeGraph, CursorAndGuidesInTheEditor) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W");
  auto* editor = new YGraphEditor(&window, YString("display"));
  GuiTest::Place(*editor, 0, 0, 200, 100);
  editor->PlotArea = YRect{10, 10, 189, 89};
  YTimeGraph graph;
  graph.AddToEditor(*editor);
  for (int32_t i = 0; i < YTimeGraph::GuideCount; ++i) {
    EXPECT_EQ(graph.GuideItems[i].Value, &graph.Guide[i]);
    EXPECT_EQ(graph.GuideItems[i].ColourIndex, 2);
    EXPECT_FLOAT_EQ(graph.GuideItems[i].AlphaFactor, 0.9f);
    EXPECT_EQ(graph.GuideItems[i].GetEditor(), editor);
  }
  graph.Cursor.CursorPosition = 40;
  OpaqueDrawer drawer;
  graph.Cursor.Paint(editor, drawer);
  // Five pixels ending at the cursor column, from alpha 0 to (255 + 1) x 120 / 256.
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"FillRectangleGradient (45, 10, 50, 89) 0x0080C040 0x7880C040 1 1"}));
}

}  // namespace YTimeGraphTest
