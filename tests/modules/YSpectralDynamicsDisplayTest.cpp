// The spectral dynamics module's display: its items built from the module's
// buffers and shapes and added to the analyser display and the custom shape's
// editor, the level axis and the zoom through the module's own curves, which
// items a custom shape or a drawn curve hides, the meters (a mono module
// feeds both channels from channel 0), the update after a refresh request,
// the thresholds' items driving their parameters, either side going first,
// and a picture of the analyser display.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "CurveDrawer.h"
#include "SpectralDynamicsTestModule.h"
#include "Snapshot.h"
#include "core/YLocker.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/EditorPictureSupport.h"
#include "gui/editors/YGraphEditor.h"
#include "modules/YSpectralDynamics.h"
#include "params/YValueFormat.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace YSpectralDynamicsDisplayTest {

using ModuleTest::CurveDrawer;

constexpr int32_t Columns = YSpectralDynamics::ColumnCount;
constexpr int32_t Block = 512;

std::unique_ptr<YAudioPlugin> MakeModule(int32_t channels) {
  return ModuleTest::MakeSpectralDynamics(channels, Block);
}

template <class Switch>
void SetSwitch(Switch& parameter, bool on) {
  parameter.GetStore().template Get<int8_t>() = on ? 1 : 0;
}

// Blocks of a sine at `amplitude` per channel through the block path, under
// the processing lock as the core runs them.
void RunSine(YSpectralDynamics& m, const std::vector<double>& amplitudes, int32_t blocks) {
  std::vector<std::vector<float>> signal(amplitudes.size(), std::vector<float>(Block));
  int64_t t = 0;
  for (int32_t b = 0; b < blocks; ++b) {
    for (int32_t i = 0; i < Block; ++i, ++t) {
      for (size_t c = 0; c < amplitudes.size(); ++c)
        signal[c][size_t(i)] = float(amplitudes[c] * std::sin(2.0 * M_PI * 1000.0 * double(t) / 48000.0));
    }
    std::vector<float*> in(4, nullptr), out(2, nullptr);
    for (size_t c = 0; c < amplitudes.size(); ++c) in[c] = out[c] = signal[c].data();
    YLocker lock(&m.GetProcessingLock());
    if (m.UpdatePending.exchange(false)) m.UpdateHook();
    m.ProcessBasicPlugin(in.data(), out.data(), Block);
  }
}

class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &world.MakeWindow("W", 900, 600);
    analyser = new YGraphEditor(window, YString("analyser"));
    GuiTest::Place(*analyser, 0, 0, 900, 300);
    shapes = new YGraphEditor(window, YString("shapes"));
    GuiTest::Place(*shapes, 0, 300, 300, 300);
    plugin = MakeModule(2);
  }
  void TearDown() override { plugin.reset(); }
  YSpectralDynamics& M() { return static_cast<YSpectralDynamics&>(*plugin); }
  void Attach() {
    M().AttachAnalyserDisplay(*analyser);
    M().AttachShapeDisplay(*shapes);
  }
  // The analyser's plot set directly (a layout would recompute it), every
  // item's transform after it.
  void Plot(const YRect& plot) {
    analyser->PlotArea = plot;
    for (int32_t i = 0; i < analyser->GetGraphCount(); ++i) analyser->RefreshItem(analyser->GetGraph(i));
  }
  CurveDrawer& Paint(int32_t index) {
    drawer = std::make_unique<CurveDrawer>();
    M().GetDisplayItems().SpectrumGraphs[index].Paint(analyser, *drawer);
    return *drawer;
  }
  static bool Shown(const YGraph& graph) { return (graph.Flags & YGraph::FlagShown) != 0; }

  GuiTest::World world;
  YControl* window = nullptr;
  YGraphEditor* analyser = nullptr;
  YGraphEditor* shapes = nullptr;
  std::unique_ptr<YAudioPlugin> plugin;
  std::unique_ptr<CurveDrawer> drawer;
};

TEST_F(Display, TheMembersAreBuiltFromTheModuleAndAddedToBothEditors) {
  YSpectralDynamics& m = M();
  // Until the editor side asks for them the module holds none of its items.
  EXPECT_FALSE(m.HasDisplayItems());
  const int32_t colours[3] = {3, 3, 4};
  const float fills[3] = {0.3f, 0.0f, 0.0f};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(m.GetDisplayItems().SpectrumGraphs[i].Source, m.SpectrumBuffers[i]) << i;
    EXPECT_EQ(m.GetDisplayItems().SpectrumGraphs[i].Owner, &m) << i;
    EXPECT_EQ(m.GetDisplayItems().SpectrumGraphs[i].ColourIndex, colours[i]) << i;
    EXPECT_EQ(m.GetDisplayItems().SpectrumGraphs[i].FillOpacity, fills[i]) << i;
    EXPECT_EQ(m.GetDisplayItems().SpectrumGraphs[i].LineWidth, 2) << i;
    EXPECT_EQ(m.GetDisplayItems().TransferGraphs[i].Value, &m.ThresholdValues[i]);
    EXPECT_EQ(m.GetDisplayItems().ThresholdMarkers[i].Value, &m.ThresholdValues[i]);
  }
  EXPECT_EQ(m.GetDisplayItems().TransferGraphs[0].Label, YString("Gate"));
  EXPECT_EQ(m.GetDisplayItems().ThresholdMarkers[2].Label, YString("Processor 2"));
  EXPECT_EQ(m.GetDisplayItems().EQShapeGraph.GetEnvelope(), &m.EQShape);
  EXPECT_EQ(m.GetDisplayItems().ReleaseShapeGraph.GetEnvelope(), &m.ReleaseShape);
  EXPECT_EQ(m.GetDisplayItems().CustomShapeGraph.GetEnvelope(), &m.CustomShape);
  for (const YMeterBarPainter& painter : m.GetDisplayItems().LevelMeters) EXPECT_EQ(painter.Boundaries[0], 0.9);
  EXPECT_EQ(m.GetAnalyserDisplay(), nullptr);
  EXPECT_FALSE(m.IsAnalyserDisplayAttached());

  Attach();
  Attach();  // once per editor
  auto* other = new YGraphEditor(window, YString("other"));
  m.AttachAnalyserDisplay(*other);
  m.AttachShapeDisplay(*other);
  EXPECT_EQ(other->GetGraphCount(), 0) << "the items stay with the editor that holds them";
  delete other;
  ASSERT_EQ(analyser->GetGraphCount(), 10);
  EXPECT_EQ(analyser->GetGraph(0), &m.GetDisplayItems().SpectrumGraphs[0]);
  EXPECT_EQ(analyser->GetGraph(3), &m.GetDisplayItems().EQShapeGraph);
  EXPECT_EQ(analyser->GetGraph(9), &m.GetDisplayItems().TransferGraphs[2]);
  ASSERT_EQ(shapes->GetGraphCount(), 4);
  EXPECT_EQ(shapes->GetGraph(0), &m.GetDisplayItems().CustomShapeGraph);
  EXPECT_EQ(shapes->GetGraph(3), &m.GetDisplayItems().ThresholdMarkers[2]);
  EXPECT_TRUE(m.IsAnalyserDisplayAttached());
  EXPECT_EQ(analyser->GridX, &m.GetDisplayItems().FrequencyGrid);
  EXPECT_EQ(analyser->MinX, YSpectralDynamics::LogMinFrequency);
  EXPECT_EQ(shapes->GridY, &m.GetDisplayItems().DecibelGrid);
  // 20 Hz to 20 kHz; -120 dB to 0 dB.
  EXPECT_GT(m.GetDisplayItems().FrequencyGrid.GetLineCount(), 0);
  EXPECT_GT(m.GetDisplayItems().DecibelGrid.GetLineCount(), 0);
  EXPECT_GT(m.GetDisplayItems().LevelGrid.GetLineCount(), 0);
  // The custom shape's points are labelled by the module's formatter.
  ASSERT_NE(m.GetDisplayItems().CustomShapeGraph.PointLabel, nullptr);
  EXPECT_EQ(m.GetDisplayItems().CustomShapeGraph.PointLabel(0.1, 0.1),
            YSpectralDynamics::FormatCustomShapePoint(0.1, 0.1));
  // The zooms land in "ZoomAnalyzer" and "Zoom".
  analyser->ZoomXStart = 0.25;
  shapes->ZoomYEnd = 0.5;
  EXPECT_EQ(m.AnalyserZoom.MinX, 0.25);
  EXPECT_EQ(m.CustomShapeZoom.MaxY, 0.5);
  YXmlNode node;
  YSettingsArchive storing(YSettingsArchive::Storing, node);
  m.Store(storing);
  const YXmlNode* analyserZoom = node.FindSubItem(YString("ZoomAnalyzer"));
  const YXmlNode* shapeZoom = node.FindSubItem(YString("Zoom"));
  ASSERT_NE(analyserZoom, nullptr);
  ASSERT_NE(shapeZoom, nullptr);
  ASSERT_TRUE(analyserZoom->HasAttribute(YHashedName::FromAscii("MinX")));
  EXPECT_EQ(analyserZoom->GetAttribute().GetDouble(), 0.25);
  ASSERT_TRUE(shapeZoom->HasAttribute(YHashedName::FromAscii("MaxY")));
  EXPECT_EQ(shapeZoom->GetAttribute().GetDouble(), 0.5);
}

TEST_F(Display, TheLevelAxisHoldsOneAtTheTopAndTenThousandthAtTheBottom) {
  Attach();
  const YRect plot{20, 10, 1043, 210};
  Plot(plot);
  YSpectralDynamics& m = M();
  for (const float level : {1.0f, 0.0001f}) {
    std::fill(std::begin(m.SpectrumBuffers[1]), std::end(m.SpectrumBuffers[1]), level);
    Paint(1);
    const double row = level == 1.0f ? plot.Top : plot.Bottom;
    ASSERT_EQ(m.GetDisplayItems().SpectrumGraphs[1].Points.GetCount(), plot.Right - plot.Left + 1);
    for (const YPointF& p : m.GetDisplayItems().SpectrumGraphs[1].Points) ASSERT_NEAR(p.Y, row, 0.01) << level;
  }
}

TEST_F(Display, TheZoomChoosesInterpolationOrTheMaximumWithinTwoColumns) {
  Attach();
  YSpectralDynamics& m = M();
  // 128 pixels across.
  const YRect plot{20, 10, 147, 210};
  // A ramp in the display scale: column i at i / 1023.
  for (int32_t i = 0; i < Columns; ++i) m.SpectrumBuffers[0][i] = float(std::pow(10.0, 4.0 * (i / 1023.0 - 1.0)));

  // A sixteenth of the axis: half a column per pixel, interpolated, so the
  // curve rises by the same step at every pixel.
  analyser->ZoomXStart = 0.5;
  analyser->ZoomXEnd = 0.5 + 1.0 / 16.0;
  Plot(plot);
  Paint(0);
  EXPECT_EQ(m.GetDisplayItems().SpectrumGraphs[0].SmoothWidth, YSpectrumValuesGraph::Interpolate);
  const YPointFArray& zoomed = m.GetDisplayItems().SpectrumGraphs[0].Points;
  const double step = zoomed[1].Y - zoomed[0].Y;
  EXPECT_LT(step, 0.0);
  for (int32_t x = 2; x < zoomed.GetCount(); ++x) ASSERT_NEAR(zoomed[x].Y - zoomed[x - 1].Y, step, 2e-3) << x;

  // Half the axis on the 128 pixels: 4 columns per pixel, the largest value
  // within 2 columns each side. One loud column shows on the pixels whose
  // column lies within 2 of it, and on no other.
  std::fill(std::begin(m.SpectrumBuffers[0]), std::end(m.SpectrumBuffers[0]), 0.00001f);
  m.SpectrumBuffers[0][600] = 1.0f;
  analyser->ZoomXStart = 0.5;
  analyser->ZoomXEnd = 1.0;
  Plot(plot);
  Paint(0);
  ASSERT_EQ(m.GetDisplayItems().SpectrumGraphs[0].SmoothWidth, 2);
  const YGraphTransform& transform = m.GetDisplayItems().SpectrumGraphs[0].GetTransform();
  int32_t loud = 0;
  for (int32_t x = plot.Left; x <= plot.Right; ++x) {
    const double column = std::floor(1023.0 * transform.ToValueX(x));
    const bool near = std::fabs(column - 600.0) <= 2.0;
    const YPointF& p = m.GetDisplayItems().SpectrumGraphs[0].Points[x - plot.Left];
    EXPECT_NEAR(p.Y, near ? plot.Top : plot.Bottom, 0.01) << x << " column " << column;
    loud += near ? 1 : 0;
  }
  EXPECT_GE(loud, 1);
}

TEST_F(Display, ACustomShapeOrADrawnCurveHidesTheTransferGraphs) {
  Attach();
  YSpectralDynamics& m = M();
  struct Row {
    const char* Name;
    bool Custom, Equalizer, Threshold, Attack, Release;
    bool Gate, Processor1, Processor2;
    bool Transfer[3];
    bool Markers[3];
  };
  const Row rows[] = {
      {"no curve, all on", false, false, false, false, false, true, true, true, {1, 1, 1}, {1, 1, 1}},
      {"processor 2 off", false, false, false, false, false, true, true, false, {1, 1, 0}, {1, 1, 0}},
      {"custom shape", true, false, false, false, false, true, true, true, {0, 0, 0}, {0, 0, 0}},
      {"equaliser drawn", false, true, false, false, false, false, true, true, {0, 0, 0}, {0, 1, 1}},
      {"threshold drawn", false, false, true, false, false, true, false, true, {0, 0, 0}, {1, 0, 1}},
      {"attack drawn", false, false, false, true, false, true, true, false, {0, 0, 0}, {1, 1, 0}},
      {"release and custom", true, false, false, false, true, true, true, true, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Row& r : rows) {
    m.EnabledCustomShape = r.Custom;
    m.ShowEqualizerGraph = r.Equalizer;
    m.ShowThresholdGraph = r.Threshold;
    m.ShowAttackGraph = r.Attack;
    m.ShowReleaseGraph = r.Release;
    SetSwitch(m.GatePanel, r.Gate);
    SetSwitch(m.Processor1Panel, r.Processor1);
    SetSwitch(m.Processor2Panel, r.Processor2);
    m.UpdateGraphVisibility();
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(Shown(m.GetDisplayItems().TransferGraphs[i]), r.Transfer[i]) << r.Name << " transfer " << i;
      EXPECT_EQ(Shown(m.GetDisplayItems().ThresholdMarkers[i]), r.Markers[i]) << r.Name << " marker " << i;
    }
    EXPECT_EQ(Shown(m.GetDisplayItems().EQShapeGraph), r.Equalizer) << r.Name;
    EXPECT_EQ(Shown(m.GetDisplayItems().ThresholdShapeGraph), r.Threshold) << r.Name;
    EXPECT_EQ(Shown(m.GetDisplayItems().AttackShapeGraph), r.Attack) << r.Name;
    EXPECT_EQ(Shown(m.GetDisplayItems().ReleaseShapeGraph), r.Release) << r.Name;
    EXPECT_EQ((m.GetDisplayItems().CustomShapeGraph.Flags & YGraph::FlagInteractive) != 0, r.Custom) << r.Name;
    // A time curve puts its parameter's range on the level axis, without
    // the level grid.
    const bool times = r.Attack || r.Release;
    const YDoubleValue& range = (r.Attack ? m.AttackParameter : m.ReleaseParameter).GetDoubleValue();
    EXPECT_EQ(analyser->MinY, times ? range.GetMin() : -80.0) << r.Name;
    EXPECT_EQ(analyser->MaxY, times ? range.GetMax() : 0.0) << r.Name;
    EXPECT_EQ(analyser->GridY, times ? nullptr : &m.GetDisplayItems().LevelGrid) << r.Name;
    EXPECT_EQ(analyser->FormatterY, times ? FormatQuarticTimeLabel : FormatDecibelLabel) << r.Name;
  }
}

TEST(DisplayMeters, AMonoModuleFeedsBothMeterChannelsFromChannelZero) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W", 600, 300);
  struct Row {
    int32_t Channels;
    std::vector<double> Amplitudes;
  };
  const Row rows[] = {{1, {0.5}}, {2, {0.5, 0.1}}};
  for (const Row& r : rows) {
    auto* editor = new YGraphEditor(&window, YString("analyser"));
    GuiTest::Place(*editor, 0, 0, 600, 300);
    std::unique_ptr<YAudioPlugin> plugin = MakeModule(r.Channels);
    auto& m = static_cast<YSpectralDynamics&>(*plugin);
    // Not attached: no meter moves.
    RunSine(m, r.Amplitudes, 40);
    m.ProcessUpdate();
    for (const YMeterBarPainter& painter : m.GetDisplayItems().LevelMeters) EXPECT_EQ(painter.High, 0.0) << r.Channels;

    m.AttachAnalyserDisplay(*editor);
    int32_t fired = 0;
    struct Counter : YEventReceiver {
      int32_t* Count;
      void OnChanged(YEventArgs*) { ++*Count; }
    } counter;
    counter.Count = &fired;
    m.MetersChanged.AddHandler(&counter, &Counter::OnChanged);
    RunSine(m, r.Amplitudes, 40);
    m.ProcessUpdate();
    EXPECT_EQ(fired, 1) << r.Channels;
    for (int32_t k = 0; k < 2; ++k) {
      // The smoothers hold squared output peaks; the meter maps their
      // amplitudes from -60 dB to 0 dB onto 0..1, then takes the root.
      for (int32_t meter = 0; meter < 2; ++meter) {
        const double amplitude = std::sqrt(m.MeterSmoothers[2 * meter + k].Level);
        const double expected = std::sqrt(std::clamp((amplitude - 0.001) / 0.999, 0.0, 1.0));
        EXPECT_NEAR(m.GetDisplayItems().LevelMeters[2 * k + meter].High, expected, 1e-12) << r.Channels << " " << k;
        EXPECT_GT(m.GetDisplayItems().LevelMeters[2 * k + meter].High, 0.1) << r.Channels << " " << k;
      }
    }
    if (r.Channels == 1) {
      EXPECT_EQ(m.GetDisplayItems().LevelMeters[2].High, m.GetDisplayItems().LevelMeters[0].High);
      EXPECT_EQ(m.GetDisplayItems().LevelMeters[3].High, m.GetDisplayItems().LevelMeters[1].High);
    } else {
      EXPECT_LT(m.GetDisplayItems().LevelMeters[2].High, m.GetDisplayItems().LevelMeters[0].High)
          << "channel 1 is quieter";
    }
    // Nothing new: no event.
    m.ProcessUpdate();
    EXPECT_EQ(fired, 1);
    delete editor;
    EXPECT_FALSE(m.IsAnalyserDisplayAttached()) << "the editor's end detaches the display";
  }
  const double power[][2] = {{1.0, 1.0}, {1e-6, 0.0}, {0.0, 0.0}, {4.0, 1.0}, {0.5005 * 0.5005, std::sqrt(0.5)}};
  for (const auto& p : power) EXPECT_NEAR(YSpectralDynamics::MeterValue(p[0]), p[1], 1e-12) << p[0];
}

TEST_F(Display, ProcessUpdateAfterARefreshRequestUpdatesTheVisibility) {
  Attach();
  YSpectralDynamics& m = M();
  m.ProcessUpdate();
  EXPECT_FALSE(m.RefreshRequest.load());
  m.ShowEqualizerGraph = false;
  m.ShowAttackGraph = true;
  m.ProcessUpdate();
  EXPECT_FALSE(Shown(m.GetDisplayItems().AttackShapeGraph)) << "no request, no change";
  {
    YLocker lock(&m.GetProcessingLock());
    m.UpdateHook();
  }
  EXPECT_TRUE(m.RefreshRequest.load());
  m.ProcessUpdate();
  EXPECT_FALSE(m.RefreshRequest.load());
  EXPECT_TRUE(Shown(m.GetDisplayItems().AttackShapeGraph));
  EXPECT_FALSE(Shown(m.GetDisplayItems().EQShapeGraph));
  EXPECT_EQ(analyser->MinY, m.AttackParameter.GetDoubleValue().GetMin());

  // Frames hand the display new values: the next update takes the refresh.
  EXPECT_FALSE(m.AnalyserDisplayRefresh.load());
  RunSine(m, {0.5, 0.5}, 16);
  EXPECT_TRUE(m.AnalyserDisplayRefresh.load());
  m.ProcessUpdate();
  EXPECT_FALSE(m.AnalyserDisplayRefresh.load());
}

TEST_F(Display, TheThresholdItemsFollowAndDriveTheirParameters) {
  Attach();
  YSpectralDynamics& m = M();
  m.Threshold1Parameter.GetDoubleValue().SetNumber(0.2);
  analyser->BeforePaint.ExecuteImmediately(YEventArgs{nullptr, analyser, 0});
  EXPECT_EQ(m.ThresholdValues[1], 0.2);
  // Dragged to -52 dB: the parameter follows and the update hook is asked for.
  m.UpdatePending.store(false);
  m.ThresholdValues[1] = 0.05;
  m.GetDisplayItems().ThresholdMarkers[1].ValueChanged.ExecuteImmediately(
      YEventArgs{nullptr, &m.GetDisplayItems().ThresholdMarkers[1], 0});
  EXPECT_NEAR(m.Threshold1Parameter.GetNumber(), 0.05, 1e-9);
  EXPECT_TRUE(m.UpdatePending.load());
  m.ThresholdValues[0] = 0.1;
  m.GetDisplayItems().TransferGraphs[0].ValueChanged.ExecuteImmediately(
      YEventArgs{nullptr, &m.GetDisplayItems().TransferGraphs[0], 0});
  EXPECT_NEAR(m.GateThresholdParameter.GetNumber(), 0.1, 1e-9);
  // The transfer graph's scale and label.
  EXPECT_NEAR(m.GetDisplayItems().TransferGraphs[0].ValueToAxis(0.1), 20.0 * std::log10(0.01) / 80.0 + 1.0, 1e-12);
  YString text;
  m.GetDisplayItems().TransferGraphs[0].FormatValue(text, analyser, 0.1);
  EXPECT_EQ(text, FormatDecibels(0.01));
}

TEST(DisplayLifetimes, EitherTheEditorOrTheModuleMayGoFirst) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W", 600, 300);
  {
    auto* editor = new YGraphEditor(&window, YString("analyser"));
    auto* shapes = new YGraphEditor(&window, YString("shapes"));
    std::unique_ptr<YAudioPlugin> plugin = MakeModule(2);
    auto& m = static_cast<YSpectralDynamics&>(*plugin);
    m.AttachAnalyserDisplay(*editor);
    m.AttachShapeDisplay(*shapes);
    delete editor;
    delete shapes;
    EXPECT_EQ(m.GetAnalyserDisplay(), nullptr);
    EXPECT_EQ(m.GetShapeDisplay(), nullptr);
    EXPECT_FALSE(m.IsAnalyserDisplayAttached());
    m.ProcessUpdate();
  }
  auto* editor = new YGraphEditor(&window, YString("analyser"));
  GuiTest::Place(*editor, 0, 0, 600, 300);
  {
    std::unique_ptr<YAudioPlugin> plugin = MakeModule(2);
    static_cast<YSpectralDynamics&>(*plugin).AttachAnalyserDisplay(*editor);
    static_cast<YSpectralDynamics&>(*plugin).AnalyserZoom.MinX = 0.125;
  }
  // The editor keeps its zoom in its own storage and no grid of the module.
  EXPECT_EQ(editor->GetGraphCount(), 0);
  EXPECT_EQ(editor->GridX, nullptr);
  EXPECT_EQ(editor->GridY, nullptr);
  EXPECT_EQ(double(editor->ZoomXStart), 0.125);
  editor->ZoomXStart = 0.25;
  editor->Refresh();
  delete editor;
}

class DisplaySnapshot : public TextTest::TextFontFixture {};

TEST_F(DisplaySnapshot, TheAnalyserDisplayWithItsCurves) {
  GuiTest::World world;
  YGraphEditor* editor = EditorPictures::MakeEditor(world, 480, 240);
  std::unique_ptr<YAudioPlugin> plugin = MakeModule(2);
  auto& m = static_cast<YSpectralDynamics&>(*plugin);
  // Levels falling with frequency with two resonances, the processed levels
  // 6 dB under them above the middle, and gains dipping in the middle.
  for (int32_t i = 0; i < Columns; ++i) {
    const double x = i / 1023.0;
    const double db = -18.0 - 40.0 * x + 14.0 * std::exp(-std::pow((x - 0.2) / 0.03, 2.0)) +
                      10.0 * std::exp(-std::pow((x - 0.65) / 0.05, 2.0));
    const double level = std::pow(10.0, db / 20.0);
    m.SpectrumBuffers[0][i] = float(level);
    m.SpectrumBuffers[1][i] = float(x > 0.5 ? level * 0.5 : level);
    m.SpectrumBuffers[2][i] =
        float(std::pow(10.0, (-3.0 - 12.0 * std::exp(-std::pow((x - 0.55) / 0.12, 2.0))) / 20.0));
  }
  m.ShowEqualizerGraph = false;
  SetSwitch(m.GatePanel, true);
  SetSwitch(m.Processor2Panel, true);
  m.GateThresholdParameter.GetDoubleValue().SetNumber(0.03);
  m.Threshold1Parameter.GetDoubleValue().SetNumber(0.1);
  m.Threshold2Parameter.GetDoubleValue().SetNumber(0.3);
  m.AttachAnalyserDisplay(*editor);
  m.GetDisplayItems().SpectrumGraphs[0].Colour = YColor::FromRgba(90, 160, 240, 255);
  m.GetDisplayItems().SpectrumGraphs[1].Colour = YColor::FromRgba(240, 240, 240, 255);
  m.GetDisplayItems().SpectrumGraphs[2].Colour = YColor::FromRgba(120, 230, 120, 255);

  YBitmap bitmap(480, 240);
  EditorPictures::StyledDrawer drawer(&bitmap, &Font);
  EditorPictures::PaintEditor(*editor, drawer, bitmap);
  EXPECT_SNAPSHOT(bitmap, "spectral_dynamics_display");
}

}  // namespace YSpectralDynamicsDisplayTest
