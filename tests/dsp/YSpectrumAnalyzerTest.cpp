// The spectrum analyzer object: the effective source table, applying the
// settings (nothing before set-up, weighting, the sonogram's forced curve),
// the looks of its graphs, the level range of registered editors, feeding by
// source and the input lock the feeds only try.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "core/YLocker.h"
#include "dsp/YSpectrumAnalyzer.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace YSpectrumAnalyzerTest {

// Records what the analyzer does to a graph editor.
struct FakeEditor final : YSpectrumAnalyzerEditor {
  void SetLevelAxis(int32_t side, double minimum, double maximum) override {
    Axes.push_back({double(side), minimum, maximum});
  }
  void SetAxisColors(uint32_t axis, uint32_t grid) override {
    AxisColor = axis;
    GridColor = grid;
  }
  void Invalidate() override { ++Invalidations; }
  std::vector<std::vector<double>> Axes;
  uint32_t AxisColor = 1;
  uint32_t GridColor = 1;
  int32_t Invalidations = 0;
};

struct FakeDisplay final : YSpectrumAnalyzerDisplay {
  void SerializeZoom(const YSettingsArchive& archive) override { archive.GetNode().GetOrAddSubItem(YString("Zoom")); }
  void BuildLevelGrid(double from, double to, int32_t divisions) override {
    Grids.push_back({from, to, double(divisions)});
  }
  void ClearSonogram() override { ++SonogramClears; }
  std::vector<std::vector<double>> Grids;
  int32_t SonogramClears = 0;
};

struct SourceCase {
  bool Input;
  bool SideChain;
  int32_t Effective[6];
};

TEST(YSpectrumAnalyzerTest, EffectiveSourcesFollowTheSourceOptions) {
  const SourceCase cases[] = {
      {true, true, {0, 1, 2, 3, 4, 5}},
      {true, false, {0, 1, 3, 3, 3, 3}},
      {false, true, {1, 2, 5, 1, 1, 1}},
      {false, false, {-1, -1, -1, -1, -1, -1}},
  };
  for (const SourceCase& c : cases) {
    for (int32_t source = 0; source < 6; ++source) {
      EXPECT_EQ(YSpectrumAnalyzer::EffectiveSource(source, c.Input, c.SideChain), c.Effective[source])
          << source << c.Input << c.SideChain;
    }
    // A source outside the table counts as 0.
    EXPECT_EQ(YSpectrumAnalyzer::EffectiveSource(9, c.Input, c.SideChain), c.Effective[0]);
    EXPECT_EQ(YSpectrumAnalyzer::EffectiveSource(-2, c.Input, c.SideChain), c.Effective[0]);
  }
}

TEST(YSpectrumAnalyzerTest, ApplyingSettingsBeforeTheFirstSetUpDoesNothing) {
  YSpectrumAnalyzer analyzer;
  analyzer.Prefilter.Reset(6.0, 6.0);
  analyzer.ApplySettings(true);
  EXPECT_FALSE(analyzer.Active);
  EXPECT_FALSE(analyzer.WeightingActive);
  EXPECT_EQ(analyzer.Weighting[0], 0.0f);
  EXPECT_FALSE(analyzer.CurveLooks[0].Shown);
}

TEST(YSpectrumAnalyzerTest, PrefilterWeighting) {
  YSpectrumAnalyzer analyzer;
  analyzer.Setup(48000.0, true);
  // Flat at 0 with depth 1: off, and lines pass unchanged.
  EXPECT_FALSE(analyzer.WeightingActive);
  std::vector<float> line(1024, 1.0f);
  analyzer.ApplyPrefilter(line.data());
  EXPECT_EQ(line, std::vector<float>(1024, 1.0f));

  // The same envelope with depth 0: on, every factor 1.
  analyzer.Depth = 0.0;
  analyzer.ApplySettings(false);
  EXPECT_TRUE(analyzer.WeightingActive);
  for (float w : analyzer.Weighting) EXPECT_EQ(w, 1.0f);

  // +6 dB with depth 1 halves the column.
  analyzer.Depth = 1.0;
  analyzer.Prefilter.Reset(6.0, 6.0);
  analyzer.ApplySettings(false);
  EXPECT_TRUE(analyzer.WeightingActive);
  analyzer.ApplyPrefilter(line.data());
  for (int32_t k : {0, 511, 1023}) EXPECT_NEAR(line[size_t(k)], 0.501187, 1e-5) << k;

  // A ramp from 0 to 20 dB over the display: 1 at the first column, 0.1 at the last.
  analyzer.Prefilter.Reset(0.0, 20.0);
  analyzer.ApplySettings(false);
  EXPECT_NEAR(analyzer.Weighting[0], 1.0, 1e-6);
  EXPECT_NEAR(analyzer.Weighting[1023], 0.1, 1e-6);
  EXPECT_NEAR(analyzer.Weighting[511], std::pow(10.0, -(20.0 * 511.0 / 1023.0) / 20.0), 1e-4);

  // Not active and no sonogram: nothing is weighted.
  analyzer.Enabled = false;
  analyzer.ApplySettings(false);
  std::vector<float> untouched(1024, 1.0f);
  analyzer.ApplyPrefilter(untouched.data());
  EXPECT_EQ(untouched, std::vector<float>(1024, 1.0f));
}

TEST(YSpectrumAnalyzerTest, TheSonogramAloneConfiguresBothEnginesWithTheMovingAverageWhileCurvesStayHidden) {
  YSpectrumAnalyzer analyzer;
  FakeDisplay display;
  analyzer.SetDisplay(&display);
  analyzer.Enabled = false;
  analyzer.SonogramEnabled = true;
  analyzer.CurveEnabled[2] = true;
  analyzer.Setup(48000.0, true);
  EXPECT_FALSE(analyzer.Active);
  EXPECT_TRUE(analyzer.SonogramActive);
  for (int32_t e = 0; e < 2; ++e) {
    const YSpectrumEngineSettings& settings = analyzer.GetEngine(e).GetSettings();
    EXPECT_TRUE(settings.curveEnabled[0]) << e;
    EXPECT_FALSE(settings.curveEnabled[2]) << e;
    EXPECT_NEAR(settings.overlapFraction, 0.75, 1e-12);
  }
  for (const YSpectrumGraphLook& look : analyzer.CurveLooks) EXPECT_FALSE(look.Shown);
  EXPECT_TRUE(analyzer.SonogramLook.Shown);
  EXPECT_FALSE(analyzer.AppliedCurveEnabled[0]);
  EXPECT_EQ(display.SonogramClears, 0);

  // Switched off, the sonogram is cleared.
  analyzer.SonogramEnabled = false;
  analyzer.ApplySettings(true);
  EXPECT_EQ(display.SonogramClears, 1);
  EXPECT_FALSE(analyzer.SonogramLook.Shown);
}

std::vector<float> Sine(int32_t count, double frequency) {
  std::vector<float> out(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) out[size_t(i)] = float(std::sin(2.0 * M_PI * frequency * i / 48000.0));
  return out;
}

float LinePeak(YSpectrumAnalyzer& analyzer, int32_t engine) {
  std::vector<float> line(1024);
  analyzer.ComputeLine(analyzer.GetEngine(engine), line.data(), 0, 0.0);
  return *std::max_element(line.begin(), line.end());
}

TEST(YSpectrumAnalyzerTest, SourceTwoWithOnlyAnInputShowsInputAndOutputInTheirColours) {
  YSpectrumAnalyzer analyzer;
  analyzer.Options = YSpectrumAnalyzer::ConstructorOptions | YSpectrumAnalyzer::InputSource;
  analyzer.Source = 2;
  analyzer.ChannelMode = YSpectrumAnalyzer::Mix;
  FakeEditor editor;
  analyzer.AttachEditor(&editor);
  analyzer.Setup(48000.0, true);
  EXPECT_EQ(analyzer.GetEffectiveSource(), YSpectrumAnalyzer::InputAndOutput);
  EXPECT_TRUE(analyzer.ShowsTwoSignals());
  const YSpectrumGraphLook& first = analyzer.CurveLooks[YSpectrumAnalyzer::CurveGraphIndex(0, 0)];
  const YSpectrumGraphLook& second = analyzer.CurveLooks[YSpectrumAnalyzer::CurveGraphIndex(1, 0)];
  EXPECT_TRUE(first.Shown && second.Shown);
  EXPECT_TRUE(first.HasColor && second.HasColor);
  EXPECT_EQ(first.Color, 0xFF000F25u);
  EXPECT_EQ(second.Color, 0xFF00347Fu);
  EXPECT_TRUE(first.Peaks);
  EXPECT_FALSE(second.Peaks);
  // Colour values shown and not filled: both take label numbers in order.
  EXPECT_EQ(first.LabelNumber, 0);
  EXPECT_EQ(second.LabelNumber, 1);
  EXPECT_FALSE(analyzer.CurveLooks[YSpectrumAnalyzer::CurveGraphIndex(0, 1)].Shown);

  // The input reaches the first engine, the (silent) output the second.
  std::vector<float> input = Sine(16384, 1000.0), output(16384, 0.0f);
  const float* in[2] = {input.data(), input.data()};
  const float* out[2] = {output.data(), output.data()};
  for (int32_t at = 0; at < 16384; at += 512) {
    const float* inBlock[2] = {in[0] + at, in[1] + at};
    const float* outBlock[2] = {out[0] + at, out[1] + at};
    analyzer.AnalyzeBlock(inBlock, nullptr, outBlock, 512, 2);
  }
  EXPECT_GT(LinePeak(analyzer, 0), 0.1f);
  EXPECT_LT(LinePeak(analyzer, 1), 1e-3f);
  analyzer.DetachEditor(&editor);
}

TEST(YSpectrumAnalyzerTest, ASingleSignalUsesColor1AndAColourWithoutAlphaKeepsTheAutomaticOne) {
  YSpectrumAnalyzer analyzer;
  analyzer.Setup(48000.0, true);
  EXPECT_FALSE(analyzer.ShowsTwoSignals());
  const YSpectrumGraphLook& first = analyzer.CurveLooks[YSpectrumAnalyzer::CurveGraphIndex(0, 0)];
  EXPECT_TRUE(first.Shown);
  EXPECT_EQ(first.Color, 0xFF00347Fu);
  EXPECT_FALSE(analyzer.CurveLooks[YSpectrumAnalyzer::CurveGraphIndex(1, 0)].Shown);

  analyzer.CurveStyles[0].Color1 = 0x00FF0000;
  analyzer.UpdateGraphStyles();
  EXPECT_FALSE(first.HasColor);
  analyzer.CurveStyles[0].Color1 = 0x01FF0000;
  analyzer.UpdateGraphStyles();
  EXPECT_TRUE(first.HasColor);
  EXPECT_EQ(first.Color, 0x01FF0000u);

  // Opacities: the analyzer's alpha for the graphs, times "Alpha" of the
  // sonogram for the sonogram.
  analyzer.Alpha = 0.5f;
  analyzer.SonogramAlpha = 0.5f;
  analyzer.UpdateGraphStyles();
  EXPECT_EQ(first.Opacity, 0.5f);
  EXPECT_EQ(analyzer.ComparisonLook.Opacity, 0.5f);
  EXPECT_EQ(analyzer.ComparisonLook.Color, 0xFFBF0000u);
  EXPECT_EQ(analyzer.ComparisonLook.LineWidth, 2);
  EXPECT_EQ(analyzer.SonogramLook.Opacity, 0.25f);
}

TEST(YSpectrumAnalyzerTest, ANewResolutionRebuildsTheLevelGridOnceAndMovesEveryEditor) {
  YSpectrumAnalyzer analyzer;
  FakeDisplay display;
  analyzer.SetDisplay(&display);
  analyzer.Options |= YSpectrumAnalyzer::RightLevelAxis;
  analyzer.AxisColor = 0xFF102030;
  FakeEditor editors[2];
  for (FakeEditor& editor : editors) analyzer.AttachEditor(&editor);
  // The first registration builds the grid for -60 once.
  ASSERT_EQ(display.Grids.size(), 1u);
  display.Grids.clear();
  for (FakeEditor& editor : editors) editor.Axes.clear();

  analyzer.ResolutionDb = -90;
  analyzer.UpdateGraphStyles();
  ASSERT_EQ(display.Grids.size(), 1u);
  EXPECT_EQ(display.Grids[0], (std::vector<double>{-90.0, 0.0, 10.0}));
  EXPECT_EQ(analyzer.AppliedResolutionDb, -90);
  EXPECT_EQ(analyzer.GetLevelFloor(), -90.0);
  for (FakeEditor& editor : editors) {
    const std::vector<std::vector<double>> both = {{0.0, -90.0, 0.0}, {1.0, -90.0, 0.0}};
    EXPECT_EQ(editor.Axes, both);
    EXPECT_EQ(editor.AxisColor, 0xFF102030u);
    EXPECT_EQ(editor.GridColor, 0u);
  }

  // Without a change the grid stays.
  analyzer.UpdateGraphStyles();
  EXPECT_EQ(display.Grids.size(), 1u);
  for (FakeEditor& editor : editors) analyzer.DetachEditor(&editor);
  EXPECT_EQ(analyzer.GetEditorCount(), 0);
}

TEST(YSpectrumAnalyzerTest, FeedsNeedAnEditorOrEnableWhenHiddenAndStopWhenFrozen) {
  YSpectrumAnalyzer analyzer;
  analyzer.Setup(48000.0, true);
  EXPECT_FALSE(analyzer.IsFed());
  FakeEditor editor;
  analyzer.AttachEditor(&editor);
  EXPECT_TRUE(analyzer.IsFed());
  analyzer.Freeze = true;
  EXPECT_FALSE(analyzer.IsFed());
  analyzer.EnableWhenHidden = true;
  EXPECT_TRUE(analyzer.IsFed());
  analyzer.DetachEditor(&editor);
}

// Holds a lock on another thread until released.
class LockHolder {
 public:
  explicit LockHolder(YLockable& lock)
      : Thread([this, &lock] {
          lock.Lock(true, YLockable::Exclusive, true);
          Held = true;
          while (!Release) std::this_thread::yield();
          lock.Unlock(YLockable::Exclusive);
        }) {
    while (!Held) std::this_thread::yield();
  }
  ~LockHolder() {
    Release = true;
    Thread.join();
  }

 private:
  std::atomic<bool> Held{false};
  std::atomic<bool> Release{false};
  std::thread Thread;
};

TEST(YSpectrumAnalyzerTest, AFeedThatMeetsABusyInputLockLeavesTheBlockOut) {
  YSpectrumAnalyzer analyzer;
  analyzer.EnableWhenHidden = true;
  analyzer.Setup(48000.0, true);
  std::vector<float> input = Sine(16384, 1000.0);
  const float* channels[1] = {input.data()};
  {
    LockHolder holder(analyzer.GetInputLock());
    analyzer.AnalyzeBlock(channels, channels, channels, 16384, 1);
    analyzer.AddSamples(channels, 16384, 1, -1);
  }
  EXPECT_LT(LinePeak(analyzer, 0), 1e-3f);
  analyzer.AnalyzeBlock(channels, channels, channels, 16384, 1);
  EXPECT_GT(LinePeak(analyzer, 0), 0.1f);
}

// The owner's lock, counting its holds.
class RecordingOwnerLock final : public YLockable {
 public:
  bool Lock(bool wait, int32_t mode, bool spin) override {
    ++Holds;
    return Inner.Lock(wait, mode, spin);
  }
  void Unlock(int32_t mode) override { Inner.Unlock(mode); }
  int32_t Holds = 0;

 private:
  YCriticalSection Inner;
};

TEST(YSpectrumAnalyzerTest, SetUpReconfigurationAndSmoothingTakeTheOwnersLockLineUpdatesAndFeedsDoNot) {
  YSpectrumAnalyzer analyzer;
  RecordingOwnerLock owner;
  analyzer.SetOwnerLock(&owner);
  analyzer.EnableWhenHidden = true;
  struct Step {
    const char* Name;
    std::function<void()> Run;
    bool TakesOwner;
  };
  std::vector<float> samples(2048, 0.5f);
  const float* channels[1] = {samples.data()};
  const Step steps[] = {
      {"Setup", [&] { analyzer.Setup(48000.0, true); }, true},
      {"ApplySettings(true)", [&] { analyzer.ApplySettings(true); }, true},
      {"ApplySettings(false)", [&] { analyzer.ApplySettings(false); }, false},
      {"UpdateSmoothing", [&] { analyzer.UpdateSmoothing(); }, true},
      {"UpdateAnalyzerLines", [&] { analyzer.UpdateAnalyzerLines(); }, false},
      {"AnalyzeBlock", [&] { analyzer.AnalyzeBlock(channels, channels, channels, 2048, 1); }, false},
  };
  for (const Step& step : steps) {
    owner.Holds = 0;
    step.Run();
    EXPECT_EQ(owner.Holds > 0, step.TakesOwner) << step.Name;
  }
  // The engines are configured while the owner's lock is held: a thread
  // holding it keeps a reconfiguration from reaching them.
  std::atomic<bool> done{false};
  analyzer.AverageLength = 1.0;
  std::thread reconfigure;
  {
    YLocker hold(&owner);
    reconfigure = std::thread([&] {
      analyzer.ApplySettings(true);
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done);
    EXPECT_NE(analyzer.GetEngine(0).GetSettings().averageLength, 1.0);
  }
  reconfigure.join();
  EXPECT_EQ(analyzer.GetEngine(0).GetSettings().averageLength, 1.0);
}

// A line item that reports a fixed peak and counts its updates.
struct FakeItem final : YSpectrumLineItem {
  explicit FakeItem(float peak, const float* reference = nullptr) : Peak(peak), Reference(reference) {}
  float UpdateLine() override {
    ++Updates;
    return Peak;
  }
  bool IsShown() const override { return true; }
  const float* GetPeakLevelReference() const override { return Reference; }
  float Peak;
  const float* Reference;
  int32_t Updates = 0;
};

TEST(YSpectrumAnalyzerTest, LineUpdatesRaiseTheCommonPeakOverTheAppliedCurvesOnly) {
  YSpectrumAnalyzer analyzer;
  analyzer.CurveEnabled[1] = true;
  analyzer.Setup(48000.0, true);
  FakeItem first0(0.2f), second0(5.0f), first1(0.4f), first2(9.0f), comparison(7.0f);
  FakeItem sharing(0.6f, &analyzer.PeakLevel), ownPeak(8.0f);
  analyzer.CurveItems[YSpectrumAnalyzer::CurveGraphIndex(0, 0)] = &first0;
  analyzer.CurveItems[YSpectrumAnalyzer::CurveGraphIndex(1, 0)] = &second0;
  analyzer.CurveItems[YSpectrumAnalyzer::CurveGraphIndex(0, 1)] = &first1;
  analyzer.CurveItems[YSpectrumAnalyzer::CurveGraphIndex(0, 2)] = &first2;
  analyzer.ComparisonItem = &comparison;
  analyzer.ExtraItems = {&sharing, &ownPeak};
  analyzer.UpdateAnalyzerLines();
  // One signal: the second engine's graph and the disabled type 2 are left
  // out, the comparison is off; the extra item without the common reference
  // updates but does not count.
  EXPECT_FLOAT_EQ(analyzer.PeakLevel, 0.6f);
  EXPECT_EQ(second0.Updates, 0);
  EXPECT_EQ(first2.Updates, 0);
  EXPECT_EQ(comparison.Updates, 0);
  EXPECT_EQ(ownPeak.Updates, 1);

  analyzer.ComparisonEnabled = true;
  analyzer.ChannelMode = YSpectrumAnalyzer::LeftAndRight;
  analyzer.ApplySettings(true);
  analyzer.UpdateAnalyzerLines();
  EXPECT_FLOAT_EQ(analyzer.PeakLevel, 7.0f);
  EXPECT_EQ(second0.Updates, 1);
}

// Whether another thread finds the lock free now.
bool FreeForAnotherThread(YCriticalSection& lock) {
  bool free = false;
  std::thread([&] {
    YTryLocker probe(lock);
    free = probe.IsHeld();
  }).join();
  return free;
}

// A line item that records, per step, whether the analyzer's data lock was held.
struct LockProbeItem final : YSpectrumLineItem {
  explicit LockProbeItem(YSpectrumAnalyzer& analyzer) : Analyzer(analyzer) {}
  void FetchLine() override { HeldWhileFetching = !FreeForAnotherThread(Analyzer.GetInputLock()); }
  float UpdateLine() override {
    HeldWhileUpdating = !FreeForAnotherThread(Analyzer.GetInputLock());
    return 1.0f;
  }
  bool IsShown() const override { return true; }
  YSpectrumAnalyzer& Analyzer;
  bool HeldWhileFetching = false;
  bool HeldWhileUpdating = true;
};

TEST(YSpectrumAnalyzerTest, LineUpdatesCopyUnderTheDataLockAndProcessOutsideIt) {
  YSpectrumAnalyzer analyzer;
  analyzer.Setup(48000.0, true);
  LockProbeItem curve(analyzer), extra(analyzer);
  analyzer.CurveItems[YSpectrumAnalyzer::CurveGraphIndex(0, 0)] = &curve;
  analyzer.ExtraItems = {&extra};
  analyzer.UpdateAnalyzerLines();
  for (const LockProbeItem* item : {&curve, &extra}) {
    EXPECT_TRUE(item->HeldWhileFetching);
    EXPECT_FALSE(item->HeldWhileUpdating);
  }
  EXPECT_TRUE(FreeForAnotherThread(analyzer.GetInputLock()));
}

TEST(YSpectrumAnalyzerTest, ABoundDisplayProcessorFollowsTheAnalyzersSettings) {
  YSpectrumAnalyzer analyzer;
  analyzer.Slope = 0.0;
  analyzer.Smoothness = 0.0;
  analyzer.UpdateSmoothing();
  YSpectrumDisplayProcessor curve, sonogram;
  analyzer.BindDisplayProcessor(curve);
  analyzer.BindDisplayProcessor(sonogram, true);
  EXPECT_EQ(curve.Smoothing, &analyzer.GetSmoothing());
  EXPECT_EQ(sonogram.Smoothing, nullptr);
  EXPECT_EQ(curve.PeakLevel, &analyzer.PeakLevel);

  analyzer.Gain = 20.0;
  analyzer.ViewType = 2;
  analyzer.Deharmonize = 0.5;
  analyzer.Normalize = false;
  std::vector<float> line(1024, 0.0f);
  line[0] = 0.5f;
  curve.ProcessLine(line.data());
  EXPECT_NEAR(line[101], 5.0f, 1e-5);
  EXPECT_EQ(line[102], 0.0f);
  EXPECT_EQ(curve.GetDeharmonize(), 0.5);
  EXPECT_FALSE(curve.GetNormalize());
  EXPECT_EQ(curve.GetBandCount(), 10);
}

}  // namespace YSpectrumAnalyzerTest
