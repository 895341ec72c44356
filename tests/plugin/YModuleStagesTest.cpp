#include "plugin/YModuleStages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

#include "kernels/KernelTable.h"
#include "kernels/YFilterSection.h"
#include "params/YTypedParameters.h"

namespace {

using Buffer = std::vector<float>;

Buffer Signal(int32_t n, float scale, double phase) {
  Buffer x(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) x[size_t(i)] = scale * float(std::sin(0.37 * i + phase));
  return x;
}

double DbToFactor(double db) { return std::pow(10.0, db / 20.0); }

// A double parameter with its processing number set.
struct Parameter {
  YDoubleParameter Value;
  Parameter(double min, double max, double number) : Value(YValueStore::Own<double>(0.0), min, max) {
    Value.GetProcessingStore().Get<double>() = number;
  }
};

// Modulation of chosen parameters by per-sample curves.
class FakeModulation : public YStageModulation {
 public:
  struct Target {
    const YContinuousParameter* Parameter;
    std::function<float(int32_t)> Curve;
  };
  std::vector<Target> Targets;
  YModulationOffset Offset;
  int32_t RenderCalls = 0;

  const Target* Find(const YContinuousParameter& p) const {
    for (const Target& t : Targets)
      if (t.Parameter == &p) return &t;
    return nullptr;
  }
  bool IsModulated(const YContinuousParameter& p) const override { return Find(p) != nullptr; }
  double GetModulatedValue(YContinuousParameter& p, int32_t) override { return p.GetProcessingNumber(); }
  void RenderBlock(YContinuousParameter& p, int32_t offset, int32_t count, float* values) override {
    ++RenderCalls;
    const Target* t = Find(p);
    for (int32_t i = 0; i < count; ++i) values[i] = t ? t->Curve(offset + i) : float(p.GetProcessingNumber());
  }
  YModulationOffset GetModulation(YContinuousParameter&, int32_t) override { return Offset; }
};

YModuleStageContext Context(int32_t channels, YStageModulation* modulation = nullptr) {
  YModuleStageContext context;
  context.Channels = channels;
  context.Modulation = modulation;
  return context;
}

// ---- gains ----

TEST(ModuleStagesGain, DecibelGainMultipliesCopiesOrLeavesAlone) {
  struct Case {
    const char* name;
    double db, extra;
    int32_t limit;
    bool inPlace;
    double factor;  // expected on the channels within the limit
  };
  const Case cases[] = {
      {"0 dB copies", 0.0, 1.0, 8, false, 1.0},
      {"0 dB in place", 0.0, 1.0, 8, true, 1.0},
      {"+6 dB", 6.0, 1.0, 8, false, 1.9952623},
      {"-12 dB in place", -12.0, 1.0, 8, true, 0.2511886},
      {"extra factor only", 0.0, 0.5, 8, true, 0.5},
      {"both", 6.0, 0.5, 8, false, 0.9976312},
      {"first channel only", 6.0, 1.0, 1, true, 1.9952623},
  };
  constexpr int32_t n = 100;
  for (const Case& c : cases) {
    Parameter gain(-24, 24, c.db);
    Buffer in[2] = {Signal(n, 0.5f, 0.0), Signal(n, 0.5f, 1.0)};
    const Buffer original[2] = {in[0], in[1]};
    Buffer out[2] = {Buffer(n, 7.0f), Buffer(n, 7.0f)};
    const float* ins[] = {in[0].data(), in[1].data()};
    float* outs[] = {c.inPlace ? in[0].data() : out[0].data(), c.inPlace ? in[1].data() : out[1].data()};
    ApplyGainDb(Context(2), gain.Value, ins, outs, n, c.extra, c.limit);
    for (int k = 0; k < 2; ++k) {
      const bool within = k < c.limit;
      for (int32_t i = 0; i < n; ++i) {
        const float got = outs[k][i];
        if (within)
          EXPECT_NEAR(got, original[k][size_t(i)] * c.factor, 1e-6) << c.name << " " << k << " " << i;
        else
          EXPECT_EQ(got, c.inPlace ? original[k][size_t(i)] : 7.0f) << c.name;
      }
    }
  }
}

TEST(ModuleStagesGain, ModulatedDecibelGainFollowsTheCurvePerSample) {
  constexpr int32_t n = 3 * kStageChunk + 17;  // several render chunks
  Parameter gain(-24, 24, 0.0);
  FakeModulation modulation;
  modulation.Targets.push_back({&gain.Value, [](int32_t i) { return -20.0f + 0.05f * float(i); }});
  for (double extra : {1.0, 0.25}) {
    Buffer x = Signal(n, 0.5f, 0.3);
    const Buffer original = x;
    float* buffers[] = {x.data()};
    ApplyGainDb(Context(1, &modulation), gain.Value, buffers, buffers, n, extra);
    for (int32_t i = 0; i < n; ++i)
      EXPECT_NEAR(x[size_t(i)], original[size_t(i)] * DbToFactor(-20.0 + 0.05 * i) * extra, 2e-6) << i;
  }
}

TEST(ModuleStagesGain, SquaredGainWritesOrAccumulates) {
  struct Case {
    const char* name;
    double h;
    bool accumulate;
    bool modulated;
  };
  const Case cases[] = {
      {"half", 0.5, false, false},      {"half added", 0.5, true, false}, {"unity copies", 1.0, false, false},
      {"unity adds", 1.0, true, false}, {"curve", 0.0, false, true},      {"curve added", 0.0, true, true},
  };
  constexpr int32_t n = kStageChunk + 40;
  const auto curve = [](int32_t i) { return 0.2f + 0.003f * float(i); };
  for (const Case& c : cases) {
    Parameter gain(0, 2, c.h);
    FakeModulation modulation;
    if (c.modulated) modulation.Targets.push_back({&gain.Value, curve});
    const Buffer in[2] = {Signal(n, 0.5f, 0.0), Signal(n, 0.4f, 2.0)};
    const Buffer base = Signal(n, 0.3f, 4.0);
    Buffer out[2] = {base, base};
    const float* ins[] = {in[0].data(), in[1].data()};
    float* outs[] = {out[0].data(), out[1].data()};
    ApplySquaredGain(Context(2, &modulation), gain.Value, ins, outs, n, c.accumulate);
    for (int k = 0; k < 2; ++k)
      for (int32_t i = 0; i < n; ++i) {
        const double h = c.modulated ? curve(i) : c.h;
        const double want = (c.accumulate ? base[size_t(i)] : 0.0) + in[k][size_t(i)] * h * h;
        EXPECT_NEAR(out[k][size_t(i)], want, 1e-6) << c.name << " " << i;
      }
  }
}

// ---- stereo width ----

TEST(ModuleStagesWidth, CompensationLevelsOnAMonoSignal) {
  // On a mono pair the width matrix passes the signal unchanged, so only the
  // level compensation shows: w = 1 lowers by 4.3 dB, w = -1 raises by 2.3 dB.
  struct Case {
    double w, levelDb;
  };
  constexpr int32_t n = 64;
  for (const Case& c : {Case{0.0, 0.0}, Case{1.0, -4.3}, Case{-1.0, 2.3}, Case{0.5, 0.55 * 0.25 - 4.85 * 0.5}}) {
    Parameter width(-1, 1, c.w);
    Buffer l = Signal(n, 0.5f, 0.0), r = l;
    const Buffer original = l;
    float* buffers[] = {l.data(), r.data()};
    ApplyStereoWidth(Context(2), width.Value, buffers, n);
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_NEAR(l[size_t(i)], original[size_t(i)] * DbToFactor(c.levelDb), 1e-6) << c.w;
      EXPECT_NEAR(r[size_t(i)], original[size_t(i)] * DbToFactor(c.levelDb), 1e-6) << c.w;
    }
    if (c.w == 0.0) {
      EXPECT_EQ(l, original);
    }
  }
}

TEST(ModuleStagesWidth, SideSignalScalesByOnePlusWidth) {
  constexpr int32_t n = 64;
  const double w = 0.6;
  Parameter width(-1, 1, w);
  const Buffer l0 = Signal(n, 0.5f, 0.0), r0 = Signal(n, 0.3f, 1.7);
  Buffer l = l0, r = r0;
  float* buffers[] = {l.data(), r.data()};
  ApplyStereoWidth(Context(2), width.Value, buffers, n);
  const double level = DbToFactor(0.55 * w * w - 4.85 * w);
  for (int32_t i = 0; i < n; ++i) {
    const double mid = (l0[size_t(i)] + r0[size_t(i)]) * 0.5, side = (l0[size_t(i)] - r0[size_t(i)]) * 0.5;
    EXPECT_NEAR(l[size_t(i)], (mid + (1 + w) * side) * level, 1e-6);
    EXPECT_NEAR(r[size_t(i)], (mid - (1 + w) * side) * level, 1e-6);
  }

  // One channel: nothing.
  Buffer mono = l0;
  float* single[] = {mono.data()};
  ApplyStereoWidth(Context(1), width.Value, single, n);
  EXPECT_EQ(mono, l0);
}

TEST(ModuleStagesWidth, ModulatedWidthHoldsEachPieceAtItsFirstValue) {
  constexpr int32_t n = 100;
  Parameter width(-1, 1, 0.0);
  FakeModulation modulation;
  const auto curve = [](int32_t i) { return -1.0f + 0.02f * float(i); };
  modulation.Targets.push_back({&width.Value, curve});
  YModuleStageContext context = Context(2, &modulation);
  context.ModulationBlockLength = 32;
  Buffer l = Signal(n, 0.5f, 0.0), r = l;  // mono: only the compensation shows
  const Buffer original = l;
  float* buffers[] = {l.data(), r.data()};
  ApplyStereoWidth(context, width.Value, buffers, n);
  for (int32_t i = 0; i < n; ++i) {
    const double w = curve(i / 32 * 32);
    const double level = DbToFactor(w >= 0 ? 0.55 * w * w - 4.85 * w : -2.3 * w);
    EXPECT_NEAR(l[size_t(i)], original[size_t(i)] * level, 2e-6) << i;
  }
}

TEST(ModuleStagesWidth, WidthValueMovesByTheModulationInItsDomain) {
  struct Case {
    const char* name;
    double number, offset;
    bool linearFrequency, circular;
    double expected;
  };
  const auto frequencyPosition = [](double hz) { return std::log(hz / 20.0) / std::log(1000.0); };
  const Case cases[] = {
      {"plain", 0.25, 0.5, false, false, 0.75},
      {"clamped", 0.75, 0.5, false, false, 1.0},
      {"clamped below", 0.25, -0.5, false, false, 0.0},
      {"wrapped", 0.75, 0.5, false, true, 0.25},
      {"wrapped below", 0.25, -0.5, false, true, 0.75},
      {"frequency", 0.5, 0.1, true, false, frequencyPosition(20.0 * std::sqrt(1000.0) + 1000.0)},
      {"frequency top", 0.9, 1.5, true, false, 1.0},
      {"frequency below top", 0.9, 0.5, true, false, frequencyPosition(20.0 * std::pow(1000.0, 0.9) + 5000.0)},
      {"frequency bottom", 0.5, -1.0, true, false, 0.0},
  };
  for (const Case& c : cases) {
    Parameter width(0, 1, c.number);
    FakeModulation modulation;
    modulation.Targets.push_back({&width.Value, [](int32_t) { return 0.0f; }});
    modulation.Offset = {c.offset, c.linearFrequency, c.circular};
    EXPECT_NEAR(GetWidthValue(Context(2, &modulation), width.Value, 64), c.expected, 1e-9) << c.name;
    EXPECT_DOUBLE_EQ(GetWidthValue(Context(2), width.Value, 64), c.number) << c.name;
  }

  // On a range of -1..1 the offset counts in positions (half the range).
  Parameter wide(-1, 1, 0.0);
  FakeModulation modulation;
  modulation.Targets.push_back({&wide.Value, [](int32_t) { return 0.0f; }});
  modulation.Offset = {0.25, false, false};
  EXPECT_NEAR(GetWidthValue(Context(2, &modulation), wide.Value, 64), 0.5, 1e-12);
}

// ---- panorama ----

TEST(ModuleStagesPanorama, BalanceWithCentreLevel) {
  struct Case {
    const char* name;
    double pan, centreDb;
    bool accumulate;
  };
  const Case cases[] = {
      {"full right", 1.0, 6.0, false},         {"full left", -1.0, 6.0, false}, {"half left, 0 dB", -0.5, 0.0, false},
      {"right, -6 dB added", 0.3, -6.0, true}, {"centre", 0.0, 0.0, false},     {"centre added", 0.0, 0.0, true},
  };
  constexpr int32_t n = 50;
  for (const Case& c : cases) {
    for (bool modulated : {false, true}) {
      Parameter pan(-1, 1, c.pan), centre(-12, 12, c.centreDb);
      FakeModulation modulation;
      if (modulated) modulation.Targets.push_back({&pan.Value, [&c](int32_t) { return float(c.pan); }});
      const Buffer l = Signal(n, 0.5f, 0.0), r = Signal(n, 0.4f, 1.3);
      const Buffer base = Signal(n, 0.2f, 3.0);
      Buffer outL = base, outR = base;
      const float* ins[] = {l.data(), r.data()};
      float* outs[] = {outL.data(), outR.data()};
      ApplyPanorama(Context(2, &modulation), pan.Value, centre.Value, ins, outs, n, c.accumulate);
      const double h = c.pan;
      const double k = (DbToFactor(c.centreDb - 6.0) - 1.0) * std::fabs(h) + 1.0;
      for (int32_t i = 0; i < n; ++i) {
        const double L = l[size_t(i)], R = r[size_t(i)];
        const double wantL = h >= 0 ? (1 - h) * L * k : (L - h * R) * k;
        const double wantR = h >= 0 ? (R + h * L) * k : (1 + h) * R * k;
        const double add = c.accumulate ? base[size_t(i)] : 0.0;
        EXPECT_NEAR(outL[size_t(i)], add + wantL, 1e-6) << c.name << " " << modulated;
        EXPECT_NEAR(outR[size_t(i)], add + wantR, 1e-6) << c.name << " " << modulated;
      }
    }
  }
}

TEST(ModuleStagesPanorama, FullyRightAtSixDecibelsSendsEverythingRight) {
  constexpr int32_t n = 16;
  Parameter pan(-1, 1, 1.0), centre(-12, 12, 6.0);
  const Buffer l(n, 0.25f), r(n, 0.5f);
  Buffer outL(n, 9.0f), outR(n, 9.0f);
  const float* ins[] = {l.data(), r.data()};
  float* outs[] = {outL.data(), outR.data()};
  ApplyPanorama(Context(2), pan.Value, centre.Value, ins, outs, n, false);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(outL[size_t(i)], 0.0f);
    EXPECT_FLOAT_EQ(outR[size_t(i)], 0.75f);
  }
}

TEST(ModuleStagesPanorama, ModulatedPanMovesPerSample) {
  constexpr int32_t n = kStageChunk + 30;
  Parameter pan(-1, 1, 0.0), centre(-12, 12, 6.0);
  FakeModulation modulation;
  const auto curve = [](int32_t i) { return -1.0f + 2.0f * float(i) / float(n); };
  modulation.Targets.push_back({&pan.Value, curve});
  Buffer l(n, 1.0f), r(n, 0.0f);
  float* buffers[] = {l.data(), r.data()};
  ApplyPanorama(Context(2, &modulation), pan.Value, centre.Value, buffers, buffers, n, false);
  for (int32_t i = 0; i < n; ++i) {
    const double h = curve(i);
    EXPECT_NEAR(l[size_t(i)], h >= 0 ? 1 - h : 1.0, 1e-6) << i;
    EXPECT_NEAR(r[size_t(i)], h >= 0 ? h : 0.0, 1e-6) << i;
  }
}

TEST(ModuleStagesPanorama, OtherChannelCountsPassThrough) {
  constexpr int32_t n = 16;
  Parameter pan(-1, 1, 1.0), centre(-12, 12, 0.0);
  const Buffer a = Signal(n, 0.5f, 0.0), b = Signal(n, 0.5f, 1.0), c = Signal(n, 0.5f, 2.0);
  Buffer oa(n, 1.0f), ob(n, 1.0f), oc(n, 1.0f);
  const float* ins[] = {a.data(), b.data(), c.data()};
  float* outs[] = {oa.data(), ob.data(), oc.data()};
  ApplyPanorama(Context(3), pan.Value, centre.Value, ins, outs, n, true);
  for (int32_t i = 0; i < n; ++i) EXPECT_FLOAT_EQ(oc[size_t(i)], 1.0f + c[size_t(i)]);
  ApplyPanorama(Context(1), pan.Value, centre.Value, ins, outs, n, false);
  EXPECT_EQ(oa, a);
}

// ---- dry/wet ----

TEST(ModuleStagesMix, DryWetWeights) {
  struct Case {
    const char* name;
    double e;
    bool equalPower;
    double wet, dry;
  };
  const Case cases[] = {
      {"equal power half", 0.5, true, 0.70710678, 0.70710678},
      {"equal power quarter", 0.25, true, std::sin(std::numbers::pi / 8), std::cos(std::numbers::pi / 8)},
      {"linear quarter", 0.25, false, 0.25, 0.75},
      {"dry", 0.0, true, 0.0, 1.0},
      {"wet", 1.0, true, 1.0, 0.0},
  };
  constexpr int32_t n = kStageChunk + 9;
  for (const Case& c : cases) {
    for (bool modulated : {false, true}) {
      Parameter mix(0, 1, c.e);
      FakeModulation modulation;
      if (modulated) modulation.Targets.push_back({&mix.Value, [&c](int32_t) { return float(c.e); }});
      const Buffer dry = Signal(n, 0.5f, 0.0);
      const Buffer wet = Signal(n, 0.3f, 2.0);
      Buffer out = wet;
      const float* drys[] = {dry.data()};
      float* outs[] = {out.data()};
      MixDryWet(Context(1, &modulation), mix.Value, drys, outs, n, c.equalPower);
      for (int32_t i = 0; i < n; ++i)
        EXPECT_NEAR(out[size_t(i)], wet[size_t(i)] * c.wet + dry[size_t(i)] * c.dry, 1e-6)
            << c.name << " " << modulated << " " << i;
      if (c.e == 1.0 && !modulated) {
        EXPECT_EQ(out, wet);
      }
    }
  }
}

TEST(ModuleStagesMix, ModulatedMixFollowsTheCurve) {
  constexpr int32_t n = 300;
  Parameter mix(0, 1, 1.0);
  FakeModulation modulation;
  const auto curve = [](int32_t i) { return float(i) / float(n); };
  modulation.Targets.push_back({&mix.Value, curve});
  const Buffer dry(n, 1.0f);
  Buffer out(n, 0.0f);
  const float* drys[] = {dry.data()};
  float* outs[] = {out.data()};
  MixDryWet(Context(1, &modulation), mix.Value, drys, outs, n, true);
  for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(out[size_t(i)], std::cos(curve(i) * std::numbers::pi / 2), 1e-6);
}

// ---- prefilter bank ----

// The complex amplitude of a sine of frequency f in x (correlation with
// cos and sin over a whole number of periods).
std::complex<double> Phasor(const Buffer& x, size_t from, size_t count, double f, double rate) {
  std::complex<double> sum = 0.0;
  for (size_t i = from; i < from + count; ++i)
    sum += double(x[i]) * std::polar(1.0, -2 * std::numbers::pi * f * i / rate);
  return sum;
}

TEST(ModuleStagesPrefilter, TwoChainsStayInQuadrature) {
  constexpr double kRate = 44100.0;
  YFilterSection bank[kPrefilterSections];
  DesignPrefilterBank(bank);
  for (const YFilterSection& s : bank) EXPECT_EQ(s.type, YFilterSection::AllPass);

  YFilterSection* chains[2][4];
  for (int i = 0; i < 4; ++i) {
    chains[0][i] = &bank[2 * i];
    chains[1][i] = &bank[2 * i + 1];
  }
  for (double f : {50.0, 80.0, 150.0, 300.0, 700.0, 1500.0, 3000.0, 6000.0, 10000.0, 14000.0, 18000.0}) {
    // Settle for half a second, then measure over whole periods.
    const size_t settle = size_t(kRate / 2);
    const size_t periods = size_t(std::ceil(0.2 * f));
    const size_t count = size_t(std::llround(double(periods) * kRate / f));
    const size_t n = settle + count;
    Buffer in(n);
    for (size_t i = 0; i < n; ++i) in[i] = float(0.5 * std::sin(2 * std::numbers::pi * f * double(i) / kRate));
    std::complex<double> phasors[2];
    for (int c = 0; c < 2; ++c) {
      SectionState states[4] = {};
      SectionState* statePointers[4] = {&states[0], &states[1], &states[2], &states[3]};
      Buffer out(n);
      gKernelTable.FilterChainIndirect(chains[c], statePointers, 4, in.data(), out.data(), int32_t(n), 0);
      phasors[c] = Phasor(out, settle, count, f, kRate);
      // All-pass: the level stays.
      EXPECT_NEAR(std::abs(phasors[c]) / (0.25 * double(count)), 1.0, 0.01) << f;
    }
    const double degrees = std::arg(phasors[0] / phasors[1]) * 180.0 / std::numbers::pi;
    EXPECT_NEAR(std::fabs(degrees), 90.0, 1.2) << f << " Hz";
  }
}

// ---- harmonic shaper ----

TEST(ModuleStagesHarmonics, FullScaleSineGetsOnlyTheAskedHarmonics) {
  // Chebyshev identity T_k(cos t) = cos kt: with c0 = 1 the order-k level
  // appears at harmonic k; the shifts of the even orders only move DC
  // (+c2 for order 2, -c4 for order 4).
  struct Case {
    double c[kHarmonicCoefficients];
  };
  const Case cases[] = {
      {{1.0, 0.3, 0.2, 0.5, 0.0, 0.25}},
      {{1.0, 1.0, 0.0, 0.0, 0.4, 0.0}},
      {{1.0, 0.0, 0.7, 0.0, 0.0, 0.0}},
      {{1.0, 0.5, -0.3, 0.1, -0.2, 0.05}},
  };
  constexpr int32_t n = 4096;
  constexpr int32_t bin = 16;  // whole periods: the DFT bins are exact
  for (const Case& c : cases) {
    Buffer x(n);
    for (int32_t i = 0; i < n; ++i) x[size_t(i)] = float(std::cos(2 * std::numbers::pi * bin * i / n));
    ShapeHarmonics(c.c, x.data(), n);
    for (int32_t h = 0; h <= 7; ++h) {
      const std::complex<double> p = Phasor(x, 0, n, double(h * bin), double(n));
      const double amplitude = std::abs(p) / (h == 0 ? n : n / 2);
      double want = 0.0;
      if (h == 0) want = std::fabs(c.c[2] - c.c[4]);
      if (h >= 1 && h <= 5) want = std::fabs(c.c[h]);
      EXPECT_NEAR(amplitude, want, 2e-5) << "harmonic " << h;
    }
    // Nothing between the harmonics.
    for (int32_t k : {5, 23, 40, 77, 200, 1000}) {
      EXPECT_NEAR(std::abs(Phasor(x, 0, n, double(k), double(n))) / (n / 2), 0.0, 2e-5) << "bin " << k;
    }
  }
}

TEST(ModuleStagesHarmonics, KnownSamples) {
  struct Case {
    const char* name;
    double c[kHarmonicCoefficients];
    float in, out;
  };
  const Case cases[] = {
      {"first order unclamped", {1.0, 0.5, 0.0, 1.0, 0.0, 0.0}, 2.0f, 2.0f},
      {"silence stays silent", {3.0, 0.5, 0.2, 1.0, 0.7, 0.3}, 0.0f, 0.0f},
      {"no order: zeros", {1.0, 0.0, 1e-9, 0.0, 0.0, 0.0}, 0.8f, 0.0f},
      {"first order only", {2.0, 0.25, 0.0, 0.0, 0.0, 1e-9}, 0.8f, 0.4f},
      {"drive clamps the higher orders", {4.0, 0.0, 1.0, 0.0, 0.0, 0.0}, 0.5f, 2.0f},
      {"order 2 at half", {1.0, 0.0, 1.0, 0.0, 0.0, 0.0}, 0.5f, 0.5f},
      {"order 5 at half", {1.0, 0.0, 0.0, 0.0, 0.0, 1.0}, 0.5f, 0.5f * (16 * 0.0625f - 20 * 0.25f + 5)},
      {"order 4 at -1", {1.0, 0.0, 0.0, 0.0, 1.0, 0.0}, -1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    float x[3] = {c.in, c.in, c.in};
    ShapeHarmonics(c.c, x, 3);
    for (float v : x) EXPECT_NEAR(v, c.out, 1e-6) << c.name;
  }
}

TEST(ModuleStagesHarmonics, LongBlocksMatchSampleBySample) {
  const double c[kHarmonicCoefficients] = {1.5, 0.4, 0.3, 0.2, 0.1, 0.05};
  constexpr int32_t n = 2 * kStageChunk + 77;
  Buffer block = Signal(n, 1.0f, 0.2);
  Buffer single = block;
  ShapeHarmonics(c, block.data(), n);
  for (int32_t i = 0; i < n; ++i) ShapeHarmonics(c, &single[size_t(i)], 1);
  EXPECT_EQ(block, single);
}

}  // namespace
