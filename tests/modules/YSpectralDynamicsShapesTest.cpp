// The spectral dynamics module's drawn shapes and detector set-up: the
// per-column equaliser, weight and threshold tables, shapes that follow
// their parameters, per-column attack and release times (on every analysis
// channel), the gains and ratios the panels hand to the detector, the custom
// shape's label and the stored shape modes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "XmlAttributes.h"
#include "core/CountingAllocator.h"
#include "modules/YSpectralDynamics.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t Columns = YSpectralDynamics::ColumnCount;

// A module at 48 kHz with `channels` channels, set up.
class ShapeFixture {
 public:
  explicit ShapeFixture(int32_t channels = 2, bool link = true)
      : Plugin(YSpectralDynamics::Create(YPluginCreationInfo(YString("SpectralTests"), YString("Test")))) {
    M().Initialize();
    M().HostSampleRate = 48000.0;
    M().HostChannels = channels;
    M().BufferChannelCount = 2;
    M().MaxBlockLength = 512;
    M().LinkParameter.GetStore().Get<int8_t>() = link ? 1 : 0;
    M().Setup();
  }
  YSpectralDynamics& M() { return static_cast<YSpectralDynamics&>(*Plugin); }

  // Sets a parameter on both its sides, as the host and the editor do.
  static void Set(YContinuousParameter& parameter, double number) {
    parameter.GetDoubleValue().SetNumber(number);
    parameter.CommitProcessingValue();
  }
  // A threshold parameter at a level in dB (square-root domain).
  static void SetDecibels(YContinuousParameter& parameter, double db) {
    Set(parameter, std::sqrt(std::pow(10.0, db / 20.0)));
  }

  std::unique_ptr<YAudioPlugin> Plugin;
};

void SetPoints(YEnvelope& shape, std::initializer_list<std::pair<double, double>> points) {
  shape.SetPointCapacity(0);
  for (auto [x, y] : points) shape.AppendPoint(std::make_unique<YEnvelopePoint>(x, y, 0.0));
  shape.Validate();
}

double Decibels(double v) { return 20.0 * std::log10(v); }

// ---- shape tables ----

TEST(YSpectralDynamicsShapes, FlatThresholdAtTheProcessorThresholdWeighsByTheEqualiserAlone) {
  ShapeFixture f;
  YSpectralDynamics& m = f.M();
  // The update hook drew a flat threshold at "threshold1" (-40 dB).
  ASSERT_EQ(m.ThresholdShape.GetPointCount(), 2);
  EXPECT_NEAR(m.ThresholdShape.GetPoint(0).y, -40.0, 1e-9);
  EXPECT_NEAR(m.LastShapeValues[0], -40.0, 1e-9);
  // A sloping equaliser: -12 dB at 20 Hz up to 0 dB at 20 kHz.
  m.EQShape.Reset(-12.0, 0.0);
  m.CompileShapeTables();
  const float* weights = m.SpectrumBuffers[4];
  const float* thresholds = m.SpectrumBuffers[5];
  const float* equaliser = m.SpectrumBuffers[6];
  EXPECT_NEAR(equaliser[0], std::pow(10.0, -12.0 / 20.0), 1e-6);
  EXPECT_NEAR(equaliser[Columns - 1], 1.0, 1e-6);
  EXPECT_NEAR(equaliser[511], std::pow(10.0, -12.0 * (1.0 - 511.0 / 1023.0) / 20.0), 1e-5);
  for (int32_t i = 0; i < Columns; ++i) {
    ASSERT_NEAR(weights[i], equaliser[i], 1e-6) << i;
    ASSERT_NEAR(thresholds[i], 1.0f, 1e-6) << i;
  }
}

TEST(YSpectralDynamicsShapes, ThresholdParameterMovesTheDrawnCurveAndKeepsTheWeights) {
  ShapeFixture f;
  YSpectralDynamics& m = f.M();
  const double minX = m.ThresholdShape.MinX, maxX = m.ThresholdShape.MaxX;
  SetPoints(m.ThresholdShape, {{minX, -50.0}, {(minX + maxX) / 2, -30.0}, {maxX, -45.0}});
  m.CompileShapeTables();
  const std::vector<float> before(m.SpectrumBuffers[4], m.SpectrumBuffers[4] + Columns);
  // Column 0 lies 10 dB below the processor's threshold: weighted up 10 dB.
  EXPECT_NEAR(Decibels(before[0]), 10.0, 1e-4);

  ShapeFixture::SetDecibels(m.Threshold1Parameter, -30.0);
  m.UpdateHook();
  EXPECT_NEAR(m.LastShapeValues[0], -30.0, 1e-9);
  ASSERT_EQ(m.ThresholdShape.GetPointCount(), 3);
  EXPECT_NEAR(m.ThresholdShape.GetPoint(0).y, -40.0, 1e-9);
  EXPECT_NEAR(m.ThresholdShape.GetPoint(1).y, -20.0, 1e-9);
  EXPECT_NEAR(m.ThresholdShape.GetPoint(2).y, -35.0, 1e-9);
  for (int32_t i = 0; i < Columns; ++i)
    ASSERT_NEAR(m.SpectrumBuffers[4][i], before[size_t(i)], 2e-6 * before[size_t(i)]) << i;
}

TEST(YSpectralDynamicsShapes, FollowParameterCases) {
  ShapeFixture f;
  YSpectralDynamics& m = f.M();
  const double minX = m.ThresholdShape.MinX, maxX = m.ThresholdShape.MaxX;
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> points;
    double slot, value;
    bool moved;
    std::vector<double> ys;
  } const cases[] = {
      {"two equal ends are replaced", {{minX, -55.0}, {maxX, -55.0}}, -40.0, -30.0, true, {-30.0, -30.0}},
      {"one point is replaced", {{minX, -55.0}}, -40.0, -30.0, true, {-30.0, -30.0}},
      {"a drawn curve moves", {{minX, -55.0}, {maxX, -45.0}}, -40.0, -30.0, true, {-45.0, -35.0}},
      {"an unset slot moves nothing", {{minX, -55.0}, {maxX, -45.0}}, 1.7e308, -30.0, true, {-55.0, -45.0}},
      {"the same value changes nothing", {{minX, -55.0}, {maxX, -45.0}}, -30.0, -30.0, false, {-55.0, -45.0}},
  };
  for (const Case& c : cases) {
    YEnvelope shape;
    shape.MinX = minX;
    shape.MaxX = maxX;
    shape.MinY = -80.0;
    shape.MaxY = 0.0;
    for (auto [x, y] : c.points) shape.AppendPoint(std::make_unique<YEnvelopePoint>(x, y, 0.0));
    double slot = c.slot;
    const int32_t stamp = shape.GetChangeStamp();
    EXPECT_EQ(m.FollowParameter(c.value, slot, shape), c.moved) << c.name;
    EXPECT_EQ(slot, c.moved ? c.value : c.slot) << c.name;
    EXPECT_EQ(shape.GetChangeStamp() != stamp, c.moved) << c.name;
    ASSERT_EQ(shape.GetPointCount(), int32_t(c.ys.size())) << c.name;
    for (size_t i = 0; i < c.ys.size(); ++i) EXPECT_NEAR(shape.GetPoint(int32_t(i)).y, c.ys[i], 1e-12) << c.name;
    EXPECT_EQ(shape.GetPoint(0).x, minX) << c.name;
  }
}

// ---- time tables ----

TEST(YSpectralDynamicsShapes, AttackAndReleaseShapesSetEachColumnsTimeOnEveryChannel) {
  // Link off: two analysis channels, both follow the drawn shapes.
  ShapeFixture f(2, false);
  YSpectralDynamics& m = f.M();
  ASSERT_EQ(m.GetColumnDetectorCount(), 2 * Columns);
  const double rate = m.DynamicsBlock.SampleRate;
  ASSERT_EQ(rate, m.FrameRate);
  const auto coefficient = [&](double seconds) { return std::exp(-1.0 / (seconds * rate)); };

  // Flat shapes: every column takes the parameter.
  ShapeFixture::Set(m.AttackParameter, 0.05);
  m.UpdateHook();
  for (int32_t d = 0; d < m.GetColumnDetectorCount(); ++d) {
    ASSERT_NEAR(m.ColumnDetector(d).AttackCoefficient, coefficient(0.05), 1e-12) << d;
    ASSERT_NEAR(m.ColumnDetector(d).ReleaseCoefficient, coefficient(0.1), 1e-12) << d;
  }

  // A drawn attack shape at 0.5 on the low half, 1 at the top.
  const double minX = m.AttackShape.MinX, maxX = m.AttackShape.MaxX;
  SetPoints(m.AttackShape, {{minX, 0.5}, {(minX + maxX) / 2, 0.5}, {maxX, 1.0}});
  m.CompileTimeTables();
  const double lo = 0.0, hi = 1.0;
  for (int32_t a = 0; a < 2; ++a) {
    const YColumnDetectorBank::Column low = m.ColumnDetector(a * Columns);
    const YColumnDetectorBank::Column top = m.ColumnDetector(a * Columns + Columns - 1);
    EXPECT_NEAR(low.AttackCoefficient, coefficient(lo + (hi - lo) / 16.0), 1e-12) << a;
    EXPECT_NEAR(top.AttackCoefficient, coefficient(hi), 1e-9) << a;
    // The release shape is still flat.
    EXPECT_NEAR(low.ReleaseCoefficient, coefficient(0.1), 1e-12) << a;
  }
}

TEST(YSpectralDynamicsShapes, FlatAttackShapeSetsTheParameter) {
  ShapeFixture f;
  YSpectralDynamics& m = f.M();
  m.AttackShape.Reset(0.5, 0.5);
  m.AttackShape.FireChange(nullptr, -1);
  EXPECT_NEAR(m.AttackParameter.GetNumber(), 1.0 / 16.0, 1e-12);
}

// ---- detector set-up ----

TEST(YSpectralDynamicsShapes, TempGainRaisesTheInputAndLowersTheOutputByTheRatio) {
  struct Case {
    double temp, ratio;
    bool processor;
    double inputDb, outputDb;
  } const cases[] = {
      {6.0, 2.0, true, 6.0, -3.0},
      {6.0, 2.0, false, 6.0, -6.0},
      {6.0, 0.5, true, 6.0, -6.0},   // ratios below 1 : 1 count as 1
      {-6.0, 2.0, true, -6.0, 6.0},  // a cut is given back whole
  };
  for (const Case& c : cases) {
    ShapeFixture f;
    YSpectralDynamics& m = f.M();
    ShapeFixture::Set(m.TempGainParameter, c.temp);
    ShapeFixture::Set(m.Ratio1Parameter, c.ratio);
    m.Processor1Panel.GetStore().Get<int8_t>() = c.processor ? 1 : 0;
    m.UpdateHook();
    EXPECT_NEAR(Decibels(m.DynamicsBlock.InputGain), c.inputDb, 1e-9) << c.temp << " " << c.ratio;
    EXPECT_NEAR(Decibels(m.DynamicsBlock.OutputGain), c.outputDb, 1e-9) << c.temp << " " << c.ratio;
  }
}

TEST(YSpectralDynamicsShapes, GainChangesReachTheDetectorWithoutARebuild) {
  ShapeFixture f;
  YSpectralDynamics& m = f.M();
  const int32_t stamp = m.CustomShape.GetChangeStamp();
  ShapeFixture::Set(m.DryWetParameter, 0.5);
  ShapeFixture::Set(m.OutputGainParameter, -6.0);
  ShapeFixture::Set(m.AttackParameter, 0.2);
  {
    // Automated gains, mix and times (the flat attack shape follows in its
    // own points): the update hook allocates nothing.
    CountingAllocator::Scope scope;
    m.UpdateHook();
    EXPECT_EQ(scope.Allocations(), 0);
  }
  EXPECT_EQ(m.CustomShape.GetChangeStamp(), stamp) << "the curve was not rebuilt";
  EXPECT_EQ(m.DynamicsBlock.Mix, 0.5);
  EXPECT_NEAR(Decibels(m.DynamicsBlock.OutputGain), -6.0, 1e-9);
  EXPECT_NEAR(m.DynamicsBlock.WetGain, 0.5 * std::pow(10.0, -6.0 / 20.0), 1e-12);
  EXPECT_NEAR(m.ColumnDetector(5).AttackCoefficient, std::exp(-1.0 / (0.2 * m.FrameRate)), 1e-12);
  ASSERT_EQ(m.AttackShape.GetPointCount(), 2);
  EXPECT_NEAR(m.AttackShape.GetPoint(1).y, std::pow(0.2, 0.25), 1e-12);
  EXPECT_TRUE(m.AttackShape.GetPoint(1).Has(YEnvelopePoint::FixedX));
  // A processor change rebuilds the curve.
  ShapeFixture::Set(m.KneeSize1Parameter, 0.5);
  m.UpdateHook();
  EXPECT_NE(m.CustomShape.GetChangeStamp(), stamp);
  EXPECT_EQ(m.DynamicsBlock.Mix, 0.5);
}

TEST(YSpectralDynamicsShapes, RatiosOfTheParameterAndTheCurveTheyGive) {
  // Processor 1 at -40 dB without knee: the output at 0 dB input shows the
  // ratio in use (copied back into the custom shape, square-root domain).
  struct Case {
    double setting;
    bool expander;
    double outputDb;
  } const cases[] = {
      {5.0, false, -40.0},               // the top value is infinite
      {0.5, false, -40.0 + 40.0 * 1.5},  // 0.5 is 1 / 1.5
      {1.5, false, -40.0 + 40.0 / 1.5},
      {1.0, false, 0.0},
      {2.0, true, 0.0},  // an expander leaves the top alone
  };
  for (const Case& c : cases) {
    ShapeFixture f;
    YSpectralDynamics& m = f.M();
    ShapeFixture::Set(m.KneeSize1Parameter, 0.0);
    ShapeFixture::Set(m.Ratio1Parameter, c.setting);
    m.Expander1 = c.expander;
    m.UpdateHook();
    const YEnvelope& shape = m.CustomShape;
    ASSERT_GE(shape.GetPointCount(), 2) << c.setting;
    const YEnvelopePoint& last = shape.GetPoint(shape.GetPointCount() - 1);
    EXPECT_NEAR(last.x, 1.0, 1e-12) << c.setting;
    EXPECT_NEAR(Decibels(last.y * last.y), c.outputDb, 1e-6) << c.setting;
  }
}

TEST(YSpectralDynamicsShapes, OneToTwoExpanderInEachShapeMode) {
  // Processor 1 as a 1 : 2 expander at T dB without knee. Below T the
  // textbook law is T + 2 (in - T) dB (1 dB down in, 2 dB down out), down to
  // the curve's bottom at -140 dB. The curve's points lie on that law; the
  // logarithmic mode joins them by straight lines in dB and so follows the
  // law everywhere. The linear and square-root modes join the same points by
  // straight lines in their own domain (levels, or their square roots): they
  // meet the law at the points and lie above it between them.
  const auto law = [](double threshold, double in) {
    return in >= threshold ? in : std::max(threshold + 2.0 * (in - threshold), -140.0);
  };
  for (const double threshold : {-30.0, -50.0}) {
    const double bottom = (threshold - 140.0) / 2.0;  // where the law reaches -140 dB
    for (const int32_t mode : {0, 1, 2}) {
      ShapeFixture f;
      YSpectralDynamics& m = f.M();
      ShapeFixture::Set(m.KneeSize1Parameter, 0.0);
      ShapeFixture::Set(m.Ratio1Parameter, 2.0);
      ShapeFixture::SetDecibels(m.Threshold1Parameter, threshold);
      m.Expander1 = true;
      m.ShapeModeParameter.GetSelectionValue().SetIndex(mode);
      m.UpdateHook();
      // The mode's domain, and the law's points (levels) joined in it.
      const auto to = [mode](double v) { return mode == 0 ? v : std::sqrt(v); };
      const auto from = [mode](double v) { return mode == 0 ? v : v * v; };
      const auto joined = [&](double in) {
        const double x = std::pow(10.0, in / 20.0);
        const double x0 = std::pow(10.0, bottom / 20.0), x1 = std::pow(10.0, threshold / 20.0);
        if (x >= x1) return in;
        if (x <= x0) return -400.0;
        return Decibels(from(to(x1) * (to(x) - to(x0)) / (to(x1) - to(x0))));
      };
      double worst = 0.0;
      for (double in = -80.0; in <= 0.0; in += 0.5) {
        const double level = std::pow(10.0, in / 20.0);
        const double out = in + Decibels(m.DynamicsBlock.GainFunction(m.DynamicsBlock.GainCurve, level));
        const double expected = mode == 2 ? law(threshold, in) : joined(in);
        ASSERT_NEAR(out, expected, 0.1) << "mode " << mode << ", threshold " << threshold << ", input " << in;
        worst = std::max(worst, out - law(threshold, in));
      }
      // How far the joined modes lie above the law (measured: 43 dB and
      // 32 dB at T = -30, at -80 dB input).
      if (mode != 2) {
        EXPECT_GT(worst, 10.0) << mode;
      }
    }
  }
}

TEST(YSpectralDynamicsShapes, CustomShapeReplacesTheProcessors) {
  ShapeFixture f;
  YSpectralDynamics& m = f.M();
  // Unity up to -40 dB, then flat: a limiter at -40 dB.
  SetPoints(m.CustomShape, {{0.0, 0.0}, {0.1, 0.1}, {1.0, 0.1}});
  m.EnabledCustomShape = true;
  ShapeFixture::Set(m.AttackParameter, 0.0);
  ShapeFixture::Set(m.RMSLengthParameter, 0.0);
  m.UpdateHook();
  // The custom shape is kept as drawn; the detector's curve is its square:
  // output 0.01 (-40 dB) from level 0.01 up.
  EXPECT_EQ(m.CustomShape.GetPointCount(), 3);
  EXPECT_NEAR(m.CustomShape.GetPoint(2).y, 0.1, 1e-12);
  struct Case {
    double levelDb, gainDb;
  } const cases[] = {{0.0, -40.0}, {-20.0, -20.0}, {-60.0, 0.0}};
  for (const Case& c : cases) {
    YLevelDetector channel;
    m.DynamicsBlock.YDynamicsDetector::AttachChannel(channel);
    const double level = std::pow(10.0, c.levelDb / 20.0);
    EXPECT_NEAR(Decibels(m.DynamicsBlock.GetGain(channel, level * level)), c.gainDb, 1e-3) << c.levelDb;
  }
}

// ---- labels and settings ----

TEST(YSpectralDynamicsShapes, CustomShapePointLabel) {
  EXPECT_EQ(NarrowAscii(YSpectralDynamics::FormatCustomShapePoint(0.1, 0.1)), "In : -40.0 dB\nOut : -40.0 dB");
  ShapeFixture f;
  EXPECT_EQ(f.M().CustomShapeLabel, &YSpectralDynamics::FormatCustomShapePoint);
}

TEST(YSpectralDynamicsShapes, StoredShapeModes) {
  struct Case {
    const char* attack;  // null: missing
    const char* release;
    int32_t attackMode, releaseMode;
  } const cases[] = {
      {nullptr, nullptr, 3, 1},
      {"", "", 3, 1},
      {"Slowest", "Extreme", 0, 5},
      {"Nonsense", "Nonsense", 3, 3},
  };
  for (const Case& c : cases) {
    ShapeFixture f;
    YSpectralDynamics& m = f.M();
    m.AttackMode = 0;
    m.ReleaseMode = 0;
    YXmlNode node;
    if (c.attack) node.SetAttribute(YHashedName::FromAscii("AttackMode"), YVariant(YString::FromCString(c.attack)));
    if (c.release) node.SetAttribute(YHashedName::FromAscii("ReleaseMode"), YVariant(YString::FromCString(c.release)));
    YSettingsArchive loading(0, node);
    m.StoreDynamics(loading);
    EXPECT_EQ(m.AttackMode, c.attackMode) << (c.attack ? c.attack : "missing");
    EXPECT_EQ(m.ReleaseMode, c.releaseMode) << (c.release ? c.release : "missing");
  }
  // Written by name, and only away from the defaults ("Fast" and "Slow").
  ShapeFixture f;
  YSpectralDynamics& m = f.M();
  m.AttackMode = 3;
  m.ReleaseMode = 6;
  YXmlNode node;
  YSettingsArchive storing(YSettingsArchive::Storing, node);
  m.StoreDynamics(storing);
  const std::string line = AttributeLine(node);
  EXPECT_EQ(line.find("AttackMode"), std::string::npos) << line;
  EXPECT_NE(line.find("ReleaseMode=Custom"), std::string::npos) << line;
  const YXmlNode* shapes = node.FindSubItem(YString("CustomShapes"));
  ASSERT_NE(shapes, nullptr);
  EXPECT_EQ(shapes->FindSubItem(YString("CustomAttackShape")), nullptr);
  EXPECT_NE(shapes->FindSubItem(YString("CustomReleaseShape")), nullptr);
}

}  // namespace
