#include "plugin/YSignalOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "params/YTypedParameters.h"

namespace {

constexpr int32_t kBlock = 64;

// Distinct, non-trivial test signals.
std::vector<float> Signal(int32_t n, float scale, float phase) {
  std::vector<float> x(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) x[size_t(i)] = scale * float(std::sin(0.37 * i + phase));
  return x;
}

double DbToFactor(double db) { return std::pow(10.0, db / 20.0); }

// A gain parameter (dB) whose processing number and ramp start are set directly.
struct GainParameter {
  YGainParameter Parameter{YValueStore::Own<double>(0.0), -24.0, 24.0};
  GainParameter(double rampStartDb, double processingDb) {
    SetParameterRampStart(Parameter, rampStartDb);
    Parameter.GetProcessingStore().Get<double>() = processingDb;
  }
};

struct PlainParameter {
  YDoubleParameter Parameter;
  PlainParameter(double min, double max, double rampStart, double processing)
      : Parameter(YValueStore::Own<double>(0.0), min, max) {
    SetParameterRampStart(Parameter, rampStart);
    Parameter.GetProcessingStore().Get<double>() = processing;
  }
};

// ---- gain ----

TEST(SignalOperationsGain, UnityGainLeavesInPlaceBuffersAloneAndCopiesDistinctOnes) {
  YSignalOperations ops;
  ops.ProcessedChannels = 2;
  GainParameter gain(0.0, 0.0);

  std::vector<float> a = Signal(kBlock, 0.5f, 0.0f), b = Signal(kBlock, 0.25f, 1.0f);
  const std::vector<float> a0 = a, b0 = b;
  float* buffers[] = {a.data(), b.data()};
  ops.ApplyGain(gain.Parameter, buffers, buffers, kBlock, 1.0, false);
  EXPECT_EQ(a, a0);
  EXPECT_EQ(b, b0);
  ops.ApplyGainRamp(gain.Parameter, buffers, kBlock, 1.0);
  EXPECT_EQ(a, a0);

  std::vector<float> outA(kBlock, 9.0f), outB(kBlock, 9.0f);
  float* outs[] = {outA.data(), outB.data()};
  ops.ApplyGain(gain.Parameter, buffers, outs, kBlock, 1.0, false);
  EXPECT_EQ(outA, a0);
  EXPECT_EQ(outB, b0);
}

TEST(SignalOperationsGain, RampRunsFromOldToNewGainAcrossTheBlockThenHolds) {
  YSignalOperations ops;
  ops.ProcessedChannels = 1;
  GainParameter gain(0.0, 6.0);
  std::vector<float> x(kBlock, 1.0f);
  float* buffers[] = {x.data()};
  ops.ApplyGainRamp(gain.Parameter, buffers, kBlock, 1.0);
  const double end = DbToFactor(6.0);
  for (int32_t k = 0; k < kBlock; ++k) EXPECT_NEAR(x[size_t(k)], 1.0 + k * (end - 1.0) / kBlock, 1e-5) << k;
  EXPECT_DOUBLE_EQ(gain.Parameter.GetRampStart(), 6.0);

  std::vector<float> y(kBlock, 1.0f);
  buffers[0] = y.data();
  ops.ApplyGainRamp(gain.Parameter, buffers, kBlock, 1.0);
  for (float v : y) EXPECT_NEAR(v, end, 1e-5);
}

TEST(SignalOperationsGain, AddFormsAddTheProductOrNothing) {
  struct Case {
    const char* name;
    double start, step;
  };
  const Case cases[] = {
      {"ramped", 0.5, 0.01},
      {"constant", 0.5, 0.0},
      {"unity constant", 1.0, 0.0},
      {"silent", 0.0, 0.0},
  };
  const std::vector<float> in = Signal(kBlock, 0.5f, 0.3f);
  const std::vector<float> base = Signal(kBlock, 0.2f, 2.0f);
  for (const Case& c : cases) {
    std::vector<float> out = base;
    YSignalOperations::ApplyGainValues(in.data(), out.data(), kBlock, c.start, c.step, true);
    for (int32_t k = 0; k < kBlock; ++k)
      EXPECT_NEAR(out[size_t(k)], base[size_t(k)] + in[size_t(k)] * (c.start + k * c.step), 1e-6) << c.name << k;
  }
}

TEST(SignalOperationsGain, OnlyProcessedChannelsAreTouched) {
  YSignalOperations ops;
  ops.ProcessedChannels = 1;
  GainParameter gain(-6.0, -6.0);
  std::vector<float> a(kBlock, 1.0f), b(kBlock, 1.0f);
  float* buffers[] = {a.data(), b.data()};
  ops.ApplyGainRamp(gain.Parameter, buffers, kBlock, 1.0);
  EXPECT_NEAR(a[0], DbToFactor(-6.0), 1e-6);
  EXPECT_EQ(b[0], 1.0f);

  ops.ClearChannelBuffers(buffers, kBlock);
  EXPECT_EQ(a[5], 0.0f);
  EXPECT_EQ(b[5], 1.0f);

  std::vector<float> c(kBlock, 3.0f), d(kBlock, 4.0f);
  float* to[] = {c.data(), d.data()};
  const float* from[] = {b.data(), b.data()};
  ops.CopyChannelBuffers(from, to, kBlock);
  EXPECT_EQ(c[7], 1.0f);
  EXPECT_EQ(d[7], 4.0f);
}

// ---- balance ----

TEST(SignalOperationsBalance, RampStopsAtTheEdgeOfTheRange) {
  struct Case {
    double from, to;
    int channel;  // the input that feeds the side the ramp moves to
  };
  const Case cases[] = {{0.9, 1.5, 0}, {-0.9, -1.5, 1}};
  for (const Case& c : cases) {
    PlainParameter balance(-2.0, 2.0, c.from, c.to);
    // Feed only the channel that moves over: the far output then shows 1 - |pan|.
    std::vector<float> in[2] = {std::vector<float>(kBlock, 0.0f), std::vector<float>(kBlock, 0.0f)};
    in[c.channel].assign(kBlock, 1.0f);
    std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    YSignalOperations::ApplyBalance(balance.Parameter, in[0].data(), in[1].data(), out[0].data(), out[1].data(),
                                    kBlock, false);
    const std::vector<float>& far = out[c.channel];
    const std::vector<float>& nearSide = out[1 - c.channel];
    for (int32_t i = 0; i < kBlock; ++i) {
      const double pan = 0.9 + i * 0.1 / kBlock;
      EXPECT_NEAR(far[size_t(i)], 1.0 - pan, 1e-5) << i;
      EXPECT_NEAR(nearSide[size_t(i)], pan, 1e-5) << i;
      EXPECT_GE(far[size_t(i)], 0.0f);
    }
    EXPECT_DOUBLE_EQ(balance.Parameter.GetRampStart(), c.to);

    // The next block holds at the edge: the far output is silent.
    YSignalOperations::ApplyBalance(balance.Parameter, in[0].data(), in[1].data(), out[0].data(), out[1].data(),
                                    kBlock, false);
    for (int32_t i = 0; i < kBlock; ++i) {
      EXPECT_EQ(far[size_t(i)], 0.0f);
      EXPECT_FLOAT_EQ(nearSide[size_t(i)], 1.0f);
    }
  }
}

TEST(SignalOperationsBalance, CentreCopiesOrAdds) {
  PlainParameter balance(-1.0, 1.0, 0.0, 0.0);
  const std::vector<float> l = Signal(kBlock, 0.5f, 0.0f), r = Signal(kBlock, 0.5f, 1.0f);
  std::vector<float> outL(kBlock, 1.0f), outR(kBlock, 2.0f);
  YSignalOperations::ApplyBalance(balance.Parameter, l.data(), r.data(), outL.data(), outR.data(), kBlock, true);
  for (int32_t i = 0; i < kBlock; ++i) {
    EXPECT_FLOAT_EQ(outL[size_t(i)], 1.0f + l[size_t(i)]);
    EXPECT_FLOAT_EQ(outR[size_t(i)], 2.0f + r[size_t(i)]);
  }
  YSignalOperations::ApplyBalance(balance.Parameter, l.data(), r.data(), outL.data(), outR.data(), kBlock, false);
  EXPECT_EQ(outL, l);
  EXPECT_EQ(outR, r);
}

TEST(SignalOperationsBalance, PanLawScalesTheSidesRelativeToSixDecibels) {
  struct Case {
    double lawDb, pan;
  };
  const Case cases[] = {{6.0, 0.5}, {0.0, 1.0}, {0.0, -0.5}, {-12.0, 0.25}, {3.0, -1.0}};
  const std::vector<float> l = Signal(kBlock, 0.5f, 0.0f), r = Signal(kBlock, 0.5f, 1.0f);
  for (const Case& c : cases) {
    PlainParameter balance(-1.0, 1.0, c.pan, c.pan);
    PlainParameter law(-12.0, 12.0, c.lawDb, c.lawDb);
    std::vector<float> outL(kBlock), outR(kBlock);
    YSignalOperations::ApplyBalanceWithLaw(balance.Parameter, law.Parameter, l.data(), r.data(), outL.data(),
                                           outR.data(), kBlock, false);
    const double k = 1.0 + (DbToFactor(c.lawDb - 6.0) - 1.0) * std::fabs(c.pan);
    for (int32_t i = 0; i < kBlock; ++i) {
      const double L = l[size_t(i)], R = r[size_t(i)], p = c.pan;
      const double wantL = p >= 0 ? (1 - p) * L * k : (L - p * R) * k;
      const double wantR = p >= 0 ? (R + p * L) * k : (1 + p) * R * k;
      EXPECT_NEAR(outL[size_t(i)], wantL, 1e-5) << c.lawDb << " " << p;
      EXPECT_NEAR(outR[size_t(i)], wantR, 1e-5) << c.lawDb << " " << p;
    }
  }
}

// ---- width ----

// Mid/side reference of the width kernel without compensation: factor f keeps
// the mid and scales the side by f.
void ExpectWidth(const std::vector<float>& l0, const std::vector<float>& r0, const std::vector<float>& l,
                 const std::vector<float>& r, double factorStart, double factorStep) {
  for (size_t i = 0; i < l.size(); ++i) {
    const double f = factorStart + double(i) * factorStep;
    const double mid = (l0[i] + r0[i]) * 0.5, side = (l0[i] - r0[i]) * 0.5;
    EXPECT_NEAR(l[i], mid + f * side, 1e-5) << i;
    EXPECT_NEAR(r[i], mid - f * side, 1e-5) << i;
  }
}

TEST(SignalOperationsWidth, ConstantAndRampedWidthScaleTheSideSignal) {
  YSignalOperations ops;
  ops.ProcessedChannels = 2;
  const std::vector<float> l0 = Signal(kBlock, 0.5f, 0.0f), r0 = Signal(kBlock, 0.4f, 2.0f);
  std::vector<float> l = l0, r = r0;
  float* buffers[] = {l.data(), r.data()};

  PlainParameter width(-1.0, 1.0, 0.5, 0.5);
  ops.ApplyWidth(width.Parameter, buffers, kBlock, false);
  ExpectWidth(l0, r0, l, r, 1.5, 0.0);

  l = l0;
  r = r0;
  PlainParameter ramp(-1.0, 1.0, 0.0, -1.0);
  ops.ApplyWidth(ramp.Parameter, buffers, kBlock, false);
  ExpectWidth(l0, r0, l, r, 1.0, -1.0 / kBlock);
  EXPECT_DOUBLE_EQ(ramp.Parameter.GetRampStart(), -1.0);

  // Width 0 and no change: nothing happens.
  l = l0;
  r = r0;
  PlainParameter none(-1.0, 1.0, 0.0, 0.0);
  ops.ApplyWidth(none.Parameter, buffers, kBlock, true);
  EXPECT_EQ(l, l0);
  EXPECT_EQ(r, r0);
}

TEST(SignalOperationsWidth, CompensationKeepsThePowerOfUncorrelatedChannels) {
  YSignalOperations ops;
  ops.ProcessedChannels = 2;
  constexpr int32_t n = 8192;
  std::vector<float> l(n), r(n);
  uint32_t seed = 12345;
  const auto noise = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
  };
  for (int32_t i = 0; i < n; ++i) {
    l[size_t(i)] = noise();
    r[size_t(i)] = noise();
  }
  const auto power = [](const std::vector<float>& x) {
    double s = 0;
    for (float v : x) s += double(v) * v;
    return s;
  };
  const double before = power(l) + power(r);
  float* buffers[] = {l.data(), r.data()};
  PlainParameter width(-1.0, 1.0, 0.8, 0.8);
  ops.ApplyWidth(width.Parameter, buffers, n, true);
  EXPECT_NEAR((power(l) + power(r)) / before, 1.0, 0.03);
}

TEST(SignalOperationsWidth, SingleChannelIsLeftAlone) {
  YSignalOperations ops;
  ops.ProcessedChannels = 1;
  std::vector<float> l = Signal(kBlock, 0.5f, 0.0f), r = Signal(kBlock, 0.5f, 1.0f);
  const std::vector<float> l0 = l, r0 = r;
  float* buffers[] = {l.data(), r.data()};
  PlainParameter width(-1.0, 1.0, 0.0, 1.0);
  ops.ApplyWidth(width.Parameter, buffers, kBlock, false);
  EXPECT_EQ(l, l0);
  EXPECT_EQ(r, r0);
  EXPECT_DOUBLE_EQ(width.Parameter.GetRampStart(), 0.0);
}

// ---- meters ----

class SignalOperationsMeter : public ::testing::Test {
 protected:
  static constexpr double kRate = 48000.0;
  void SetUp() override { Ops.SetSampleRate(kRate); }

  static void SetMeter(YContinuousParameter& meter, double v) {
    meter.GetDoubleValue().SetNumber(v);
    meter.GetProcessingStore().Get<double>() = v;
    meter.GetDoubleValue().GetStore().ClearChanged();
    meter.GetProcessingStore().ClearChanged();
  }
  static void ExpectMeter(YContinuousParameter& meter, double v) {
    EXPECT_NEAR(meter.GetNumber(), v, 1e-9);
    EXPECT_NEAR(meter.GetProcessingNumber(), v, 1e-9);
    EXPECT_TRUE(meter.GetDoubleValue().GetStore().IsChanged());
    EXPECT_TRUE(meter.GetProcessingStore().IsChanged());
  }

  YSignalOperations Ops;
};

TEST_F(SignalOperationsMeter, PeakDecaysBelowAndJumpsAbove) {
  YDoubleParameter meter(YValueStore::Own<double>(0.0), 0.0, 1.0);
  const int32_t n = 480;
  SetMeter(meter, 0.8);
  Ops.UpdatePeakMeter(meter, 0.1, n);
  const double decayed = 0.8 * std::exp(-double(n) / kRate);
  ExpectMeter(meter, decayed);
  Ops.UpdatePeakMeter(meter, 0.1, n);
  ExpectMeter(meter, decayed * std::exp(-double(n) / kRate));

  Ops.UpdatePeakMeter(meter, 0.95, n);
  ExpectMeter(meter, 0.95);
  // Above the range: limited.
  Ops.UpdatePeakMeter(meter, 3.0, n);
  ExpectMeter(meter, 1.0);
}

TEST_F(SignalOperationsMeter, LinearPeakFallsFortyDecibelsPerSecond) {
  YDoubleParameter meter(YValueStore::Own<double>(0.0), -100.0, 0.0);
  SetMeter(meter, -10.0);
  Ops.UpdatePeakMeterLinear(meter, -60.0, int32_t(kRate / 10));
  ExpectMeter(meter, -14.0);
  Ops.UpdatePeakMeterLinear(meter, -3.0, 100);
  ExpectMeter(meter, -3.0);
  SetMeter(meter, -99.0);
  Ops.UpdatePeakMeterLinear(meter, -200.0, int32_t(kRate));
  ExpectMeter(meter, -100.0);
}

// A slot's pair of meters in one call moves each meter to the very number the
// single updates give it: decaying or jumping, falling or rising, limited.
TEST_F(SignalOperationsMeter, APairUpdatesAsTheSingleUpdatesDo) {
  struct Case {
    double Linear, Level, Decibels, DecibelLevel;
    int32_t N;
  };
  const Case cases[] = {{0.8, 0.1, -10.0, -60.0, 480}, {0.2, 0.95, -50.0, -3.0, 32}, {0.5, 3.0, -99.0, -200.0, 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.N);
    YDoubleParameter linear(YValueStore::Own<double>(0.0), 0.0, 1.0),
        linearAlone(YValueStore::Own<double>(0.0), 0.0, 1.0);
    YDoubleParameter decibels(YValueStore::Own<double>(0.0), -100.0, 0.0),
        decibelsAlone(YValueStore::Own<double>(0.0), -100.0, 0.0);
    SetMeter(linear, c.Linear);
    SetMeter(linearAlone, c.Linear);
    SetMeter(decibels, c.Decibels);
    SetMeter(decibelsAlone, c.Decibels);
    const double decay = std::pow(Ops.MeterDecay, c.N);
    Ops.UpdatePeakMeterPair(linear, c.Level, decay, decibels, c.DecibelLevel, c.N);
    YSignalOperations::UpdatePeakMeterDecayed(linearAlone, c.Level, decay);
    Ops.UpdatePeakMeterLinear(decibelsAlone, c.DecibelLevel, c.N);
    ExpectMeter(linear, linearAlone.GetNumber());
    ExpectMeter(decibels, decibelsAlone.GetNumber());
  }
}

TEST_F(SignalOperationsMeter, ReductionHoldsTheDeepestAndReleasesTowardsZero) {
  YDoubleParameter meter(YValueStore::Own<double>(0.0), -60.0, 0.0);
  const int32_t n = 4800;
  SetMeter(meter, -12.0);
  // No reduction now: the held one releases.
  Ops.UpdateReductionMeter(meter, 1.0, n);
  const double held = 1.0 - DbToFactor(-12.0);
  ExpectMeter(meter, 20.0 * std::log10(1.0 - std::exp(-double(n) / kRate) * held));
  EXPECT_LT(meter.GetNumber(), 0.0);
  EXPECT_GT(meter.GetNumber(), -12.0);
  // A deeper reduction is taken at once.
  Ops.UpdateReductionMeter(meter, DbToFactor(-20.0), n);
  ExpectMeter(meter, -20.0);
  // Full reduction is limited to the range.
  Ops.UpdateReductionMeter(meter, 0.0, n);
  ExpectMeter(meter, -60.0);
}

}  // namespace
