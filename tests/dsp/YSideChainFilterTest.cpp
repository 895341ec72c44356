// The side-chain filter: its stored settings, the designs of its fixed stages
// (checked against the published BS.1770 coefficients), the low- and
// high-pass rules, the rectifier and the block path.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "core/CountingAllocator.h"
#include "dsp/YSideChainFilter.h"
#include "system/SettingsTestSupport.h"
#include "system/YXmlNode.h"

namespace ysidechainfilter_test {

namespace {

using SettingsTest::AttributesOf;
using SettingsTest::Loading;
using SettingsTest::Storing;

std::complex<double> Response(const YFilterSection& s, double f, double rate) {
  const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / rate);
  return (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.feedback1 * z1 - s.feedback2 * z1 * z1);
}

std::complex<double> Biquad(const double* b, const double* a, double f, double rate) {
  const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / rate);
  return (b[0] + b[1] * z1 + b[2] * z1 * z1) / (a[0] + a[1] * z1 + a[2] * z1 * z1);
}

double Db(std::complex<double> h) { return 20.0 * std::log10(std::abs(h)); }

// ---- settings ----

TEST(YSideChainFilterTest, DefaultsAreActiveThroughTheGainAlone) {
  YSideChainFilter filter;
  EXPECT_TRUE(filter.IsActive());  // gain 1 has a magnitude above 1e-10
  filter.SideChainGain = 0.0;
  EXPECT_FALSE(filter.IsActive());
  filter.SideChainEqEnabled = true;
  EXPECT_TRUE(filter.IsActive());
}

TEST(YSideChainFilterTest, StoresOnlyWhatDiffersAndFilterKeysOnRequest) {
  YSideChainFilter filter;
  filter.Reset(nullptr);
  YXmlNode empty(YString("S"));
  filter.Store(Storing(empty), true);
  EXPECT_TRUE(AttributesOf(empty).empty());
  EXPECT_EQ(empty.GetSubItemCount(), 0);

  filter.EnabledSideChain = true;
  filter.SideChainMinF = 100.0;
  filter.SideChainGain = 2.0;
  filter.ThreePhaseFiltering = true;
  YXmlNode with(YString("S"));
  filter.Store(Storing(with), true);
  const SettingsTest::Attributes expected = {{"EnabledSideChain", "1"},
                                             {"SideChainMinF", "100"},
                                             {"SideChainGain", "2"},
                                             {"ThreePhaseFiltering", "1"}};
  EXPECT_EQ(AttributesOf(with), expected);

  YXmlNode without(YString("S"));
  filter.Store(Storing(without), false);
  const SettingsTest::Attributes withoutKeys = {{"EnabledSideChain", "1"}, {"ThreePhaseFiltering", "1"}};
  EXPECT_EQ(AttributesOf(without), withoutKeys);

  YSideChainFilter loaded;
  loaded.Reset(nullptr);
  loaded.Store(Loading(with), true);
  EXPECT_TRUE(loaded.EnabledSideChain);
  EXPECT_EQ(loaded.SideChainMinF, 100.0);
  EXPECT_EQ(loaded.SideChainMaxF, 20000.0);
  EXPECT_EQ(loaded.SideChainGain, 2.0);
  EXPECT_TRUE(loaded.ThreePhaseFiltering);
  EXPECT_FALSE(loaded.SideChainEqEnabled);
}

TEST(YSideChainFilterTest, NonFiniteNumbersLoadAsDefaults) {
  YXmlNode node(YString("S"));
  SettingsTest::SetText(node, "SideChainMinF", "nan");
  SettingsTest::SetText(node, "SideChainGain", "inf");
  YSideChainFilter filter;
  filter.SideChainMinF = 50.0;
  filter.Store(Loading(node), true);
  EXPECT_EQ(filter.SideChainMinF, 20.0);
  EXPECT_EQ(filter.SideChainGain, 1.0);
}

TEST(YSideChainFilterTest, EqualizerElementOnlyWhileEnabled) {
  YSideChainFilter filter;
  filter.Reset(nullptr);
  filter.Equalizer.Bands[0]->Y = 5.0;
  // Reading settings with the equalizer off leaves the bands alone.
  YXmlNode off(YString("S"));
  filter.Store(Loading(off), true);
  EXPECT_EQ(filter.Equalizer.Bands[0]->Y, 5.0);
  EXPECT_EQ(off.GetSubItemCount(), 0);

  filter.SideChainEqEnabled = true;
  YXmlNode on(YString("S"));
  filter.Store(Storing(on), true);
  ASSERT_NE(on.FindSubItem(YString("SideChainEq")), nullptr);
  YSideChainFilter loaded;
  loaded.Reset(nullptr);
  loaded.Store(Loading(on), true);
  EXPECT_TRUE(loaded.SideChainEqEnabled);
  EXPECT_EQ(loaded.Equalizer.Bands[0]->Y, 5.0);
}

// ---- designs ----

TEST(YSideChainFilterTest, LoudnessStageMatchesBs1770At48k) {
  // The two biquads published in ITU-R BS.1770 for 48 kHz.
  const double shelfB[] = {1.53512485958697, -2.69169618940638, 1.19839281085285};
  const double shelfA[] = {1.0, -1.69065929318241, 0.73248077421585};
  const double passB[] = {1.0, -2.0, 1.0};
  const double passA[] = {1.0, -1.99004745483398, 0.99007225036621};
  YSideChainFilter filter;
  filter.SetSampleRate(48000.0);
  for (double f = 10.0; f <= 20000.0; f *= 1.1) {
    const double ours =
        Db(Response(filter.LoudnessFilter[0], f, 48000.0) * Response(filter.LoudnessFilter[1], f, 48000.0));
    const double published = Db(Biquad(shelfB, shelfA, f, 48000.0) * Biquad(passB, passA, f, 48000.0));
    EXPECT_NEAR(ours, published, 0.05) << f << " Hz";
  }
}

TEST(YSideChainFilterTest, PsychoAcousticSectionsAboveHalfTheRatePass) {
  YSideChainFilter filter;
  filter.SetSampleRate(12000.0);
  for (int i = 0; i < 3; ++i) EXPECT_NE(filter.Prefilter[i].frequency, 0.0) << i;
  const YFilterSection& fourth = filter.Prefilter[3];
  EXPECT_EQ(fourth.b0, 1.0);
  EXPECT_EQ(fourth.b1, 0.0);
  EXPECT_EQ(fourth.b2, 0.0);
  EXPECT_EQ(fourth.feedback1, 0.0);
  EXPECT_EQ(fourth.feedback2, 0.0);
  filter.SetSampleRate(48000.0);
  EXPECT_NEAR(filter.Prefilter[3].frequency, 6396.5, 0.1);
}

TEST(YSideChainFilterTest, PhaseSplitterIgnoresTheRate) {
  YSideChainFilter a;
  YSideChainFilter b;
  a.SetSampleRate(32000.0);
  b.SetSampleRate(96000.0);
  for (int i = 0; i < kPrefilterSections; ++i) {
    EXPECT_EQ(a.PhaseSplitter[i].b0, b.PhaseSplitter[i].b0);
    EXPECT_EQ(a.PhaseSplitter[i].feedback2, b.PhaseSplitter[i].feedback2);
    EXPECT_EQ(a.PhaseSplitter[i].sampleRate, 44100.0);
  }
}

struct PassCase {
  double MinF, MaxF, Rate;
  bool LowPass, HighPass;
};

TEST(YSideChainFilterTest, LowAndHighPassRules) {
  const PassCase cases[] = {
      {20.0, 20000.5, 44100.0, false, false},                                            // within 1 Hz of the defaults
      {20.0, 19999.0, 44100.0, true, false},    {20.0, 19999.0, 32000.0, false, false},  // above 0.499 x rate
      {22000.0, 20000.0, 44100.0, false, true}, {22010.0, 20000.0, 44100.0, false, false},
      {20.5, 20000.0, 44100.0, false, false},
  };
  for (const PassCase& c : cases) {
    YSideChainFilter filter;
    filter.EnabledSideChain = true;
    filter.SideChainMinF = c.MinF;
    filter.SideChainMaxF = c.MaxF;
    filter.UpdateFilters(c.Rate);
    EXPECT_EQ(filter.LowPassActive, c.LowPass) << c.MinF << " " << c.MaxF << " " << c.Rate;
    EXPECT_EQ(filter.HighPassActive, c.HighPass) << c.MinF << " " << c.MaxF << " " << c.Rate;
  }
  YSideChainFilter off;
  off.SideChainMinF = 100.0;
  off.UpdateFilters(48000.0);
  EXPECT_FALSE(off.HighPassActive);  // EnabledSideChain is off
}

TEST(YSideChainFilterTest, LowPassTakesResonanceAndHighPassMaxQ) {
  YSideChainFilter filter;
  filter.EnabledSideChain = true;
  filter.SideChainMinF = 100.0;
  filter.SideChainMaxF = 5000.0;
  filter.SideChainResonance = 2.0;
  filter.SideChainMaxQ = 0.9;
  filter.UpdateFilters(48000.0);
  EXPECT_EQ(filter.LowPass.quality, 2.0);
  EXPECT_EQ(filter.LowPass.type, YFilterSection::LowPass);
  EXPECT_EQ(filter.HighPass.quality, 0.9);
  EXPECT_EQ(filter.HighPass.type, YFilterSection::HighPass);
}

// ---- rectifier and block path ----

TEST(YSideChainFilterTest, RectifierOfIdealQuadratureStaysInItsRipple) {
  constexpr int n = 4096;
  std::vector<float> a(n), b(n), t(n), out(n);
  for (int i = 0; i < n; ++i) {
    const double x = 2.0 * std::numbers::pi * i / 1000.0;
    a[i] = float(std::cos(x));
    b[i] = float(std::sin(x));
  }
  YSideChainFilter::CombineQuadrature(a.data(), b.data(), t.data(), out.data(), n);
  float low = 1.0f, high = 0.0f;
  for (float v : out) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // (1 + sqrt 2 / 2 ...) / (2 sqrt 2): cos(pi/8)^2-type bounds of the four views.
  EXPECT_GE(low, 0.8535f);
  EXPECT_LE(high, 0.9240f);
  EXPECT_NEAR(low, 0.85355, 1e-3);
  EXPECT_NEAR(high, 0.92388, 1e-3);
}

TEST(YSideChainFilterTest, NeutralChainCopiesAndLeavesInPlaceDataAlone) {
  YSideChainFilter filter;
  filter.SetSampleRate(48000.0);
  YSideChainChannel channel;
  filter.ResetChannel(channel);
  std::vector<float> in = {0.5f, -0.25f, 1.0f, 0.0f, 3.0f};
  std::vector<float> out(in.size(), 9.0f);
  filter.Process(channel, in.data(), out.data(), int32_t(in.size()), true);
  EXPECT_EQ(out, in);
  std::vector<float> same = in;
  filter.Process(channel, same.data(), same.data(), int32_t(same.size()), true);
  EXPECT_EQ(same, in);
}

// What a caller may skip the filter on: only a chain that copies its input.
TEST(YSideChainFilterTest, PassesUnchangedOnlyWithoutStagesAndAtUnitGain) {
  const struct {
    const char* Name;
    void (*Set)(YSideChainFilter&);
    bool AllowThreePhase;
    bool Unchanged;
    // Whether Process changes the test signal (a flat equalizer runs but
    // keeps it).
    bool Changes;
  } cases[] = {
      {"defaults", [](YSideChainFilter&) {}, true, true, false},
      {"gain within the tolerance of 1", [](YSideChainFilter& f) { f.SideChainGain = 1.0 + 1e-12; }, true, true,
       false},
      {"three-phase not allowed", [](YSideChainFilter& f) { f.ThreePhaseFiltering = true; }, false, true, false},
      {"three-phase", [](YSideChainFilter& f) { f.ThreePhaseFiltering = true; }, true, false, true},
      {"gain 2", [](YSideChainFilter& f) { f.SideChainGain = 2.0; }, true, false, true},
      {"gain 0", [](YSideChainFilter& f) { f.SideChainGain = 0.0; }, true, false, true},
      {"psycho-acoustic", [](YSideChainFilter& f) { f.PsychoAcousticPrefiltering = true; }, true, false, true},
      {"loudness", [](YSideChainFilter& f) { f.PsychoAcousticPrefilteringITU1770 = true; }, true, false, true},
      {"flat equalizer", [](YSideChainFilter& f) { f.SideChainEqEnabled = true; }, true, false, false},
      {"low-pass",
       [](YSideChainFilter& f) {
         f.EnabledSideChain = true;
         f.SideChainMaxF = 2000.0;
         f.UpdateFilters(48000.0);
       },
       true, false, true},
      {"high-pass",
       [](YSideChainFilter& f) {
         f.EnabledSideChain = true;
         f.SideChainMinF = 500.0;
         f.UpdateFilters(48000.0);
       },
       true, false, true},
  };
  std::vector<float> in(300);
  for (size_t i = 0; i < in.size(); ++i) in[i] = float(std::sin(0.7 * double(i)) + 0.3 * std::cos(0.05 * double(i)));
  for (const auto& c : cases) {
    YSideChainFilter filter;
    filter.Reset(nullptr);
    filter.SetSampleRate(48000.0);
    c.Set(filter);
    EXPECT_EQ(filter.PassesUnchanged(c.AllowThreePhase), c.Unchanged) << c.Name;
    YSideChainChannel channel;
    filter.ResetChannel(channel);
    std::vector<float> out(in.size(), 9.0f);
    filter.Process(channel, in.data(), out.data(), int32_t(in.size()), c.AllowThreePhase);
    // Unchanged means bit for bit.
    EXPECT_EQ(out == in, !c.Changes) << c.Name;
  }
}

TEST(YSideChainFilterTest, ThreePhaseGivesASteadyEnvelopeOfASine) {
  constexpr double rate = 44100.0;
  YSideChainFilter filter;
  filter.ThreePhaseFiltering = true;
  filter.SideChainGain = 2.0;
  filter.SetSampleRate(rate);
  YSideChainChannel channel;
  filter.ResetChannel(channel);
  const int n = 3000;  // crosses the stack chunk
  std::vector<float> x(n * 4);
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = float(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * double(i) / rate));
  for (int block = 0; block < 4; ++block) {
    float* p = x.data() + block * n;
    CountingAllocator::Scope scope;
    filter.Process(channel, p, p, n, true);
    EXPECT_EQ(scope.Allocations(), 0);
  }
  // After settling: 2 x 0.5 x (0.8536 .. 0.9239), with some slack for the
  // splitter's phase error.
  for (size_t i = x.size() / 2; i < x.size(); ++i) {
    EXPECT_GT(x[i], 0.84f) << i;
    EXPECT_LT(x[i], 0.935f) << i;
  }
}

TEST(YSideChainFilterTest, EqualizerStageRunsWithoutAllocating) {
  YSideChainFilter filter;
  filter.Reset(nullptr);
  filter.EnableEqualizer(true);
  for (YEqBand* band : filter.Equalizer.Bands) {
    band->Enabled = true;
    band->Y = 6.0;
    band->HarmonicsDepth = 0.9;
  }
  filter.SetSampleRate(48000.0);
  YSideChainChannel channel;
  filter.ResetChannel(channel);
  std::vector<float> x(2048, 0.1f);
  CountingAllocator::Scope scope;
  filter.Process(channel, x.data(), x.data(), int32_t(x.size()), true);
  EXPECT_EQ(scope.Allocations(), 0);
  EXPECT_GT(filter.Equalizer.SectionCount, 6);
}

// The equalizer's sections are made only once it is on: a filter reset or
// loaded with it off holds none; a load that turns it on makes them before a
// block runs it, so the block allocates nothing and sounds bit for bit as the
// filter whose settings were loaded.
TEST(YSideChainFilterTest, EqualizerSectionsAreMadeWhenALoadTurnsItOn) {
  YSideChainFilter source;
  source.Reset(nullptr);
  source.EnableEqualizer(true);
  for (YEqBand* band : source.Equalizer.Bands) {
    band->Enabled = true;
    band->Y = 6.0;
  }
  YXmlNode on(YString("S"));
  source.Store(Storing(on), true);

  YSideChainFilter loaded;
  loaded.Reset(nullptr);
  YXmlNode off(YString("S"));
  loaded.Store(Loading(off), true);
  EXPECT_EQ(loaded.Equalizer.Sections.GetCount(), 0);
  loaded.Store(Loading(on), true);
  ASSERT_TRUE(loaded.SideChainEqEnabled);
  EXPECT_GE(loaded.Equalizer.Sections.GetCount(),
            loaded.Equalizer.BandCount * YSideChainEqualizer::MaxSectionsPerBand);

  constexpr int32_t n = 2048;
  std::vector<float> x(n), expected(n), output(n);
  for (int32_t i = 0; i < n; ++i) x[size_t(i)] = 0.5f * float(std::sin(0.05 * i) + 0.3 * std::sin(0.7 * i));
  YSideChainChannel sourceChannel, loadedChannel;
  source.SetSampleRate(48000.0);
  loaded.SetSampleRate(48000.0);
  source.ResetChannel(sourceChannel);
  loaded.ResetChannel(loadedChannel);
  source.Process(sourceChannel, x.data(), expected.data(), n, true);
  CountingAllocator::Scope scope;
  loaded.Process(loadedChannel, x.data(), output.data(), n, true);
  EXPECT_EQ(scope.Allocations(), 0);
  EXPECT_GT(loaded.Equalizer.SectionCount, 0);
  EXPECT_EQ(output, expected);
}

}  // namespace

}  // namespace ysidechainfilter_test
