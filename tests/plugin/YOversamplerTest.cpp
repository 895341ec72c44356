// The oversampler checked against results worked out here: the Butterworth
// quality factors from their closed form, the IIR path's magnitude and phase
// against the analog 20th-order Butterworth prototype (plain, and through the
// bilinear transform that the section design uses), the FIR path's delay by
// impulses and sines, and the removal of components above the host Nyquist
// frequency.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <tuple>
#include <vector>

#include "plugin/YOversampler.h"

namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;
constexpr double kRate = 48000.0;
constexpr int kOrder = 20;

std::unique_ptr<YOversampler> Make(double rate, int32_t factor, bool hq) {
  auto os = std::make_unique<YOversampler>();
  os->Configure(rate, factor, hq);
  return os;
}

// Up, identity (the plug-in copies its input to its output), down, in blocks
// of `block` host samples.
std::vector<float> RoundTrip(YOversampler& os, YResamplerState& state, const std::vector<float>& in, int32_t block) {
  std::vector<float> out(in.size(), 0.0f);
  const auto total = int32_t(in.size());
  for (int32_t done = 0; done < total; done += block) {
    const int32_t n = std::min(block, total - done);
    os.Upsample(state, in.data() + done, n);
    std::copy_n(state.Upsampled.Data(), n * os.GetFactor(), state.Output.Data());
    os.Downsample(state, out.data() + done, n, false);
  }
  return out;
}

// The up path's response to a unit impulse, divided by the factor: the
// low-pass's own impulse response at the oversampled rate.
std::vector<double> UpImpulseResponse(YOversampler& os, int32_t hostSamples, int32_t block) {
  YResamplerState state;
  os.PrepareState(state, block);
  std::vector<float> in(size_t(hostSamples), 0.0f);
  in[0] = 1.0f;
  std::vector<double> h;
  const int32_t f = os.GetFactor();
  for (int32_t done = 0; done < hostSamples; done += block) {
    const int32_t n = std::min(block, hostSamples - done);
    os.Upsample(state, in.data() + done, n);
    for (int32_t i = 0; i < n * f; ++i) h.push_back(double(state.Upsampled[i]) / f);
  }
  return h;
}

// sum h[n] e^(-jwn) at `hz` for the rate `rate`.
Complex Dft(const std::vector<double>& h, double hz, double rate) {
  const double w = 2 * kPi * hz / rate;
  Complex sum = 0.0;
  for (size_t n = 0; n < h.size(); ++n) sum += h[n] * std::polar(1.0, -w * double(n));
  return sum;
}

// The analog Butterworth prototype H(s) = prod 1 / (s^2 + s / Q_k + 1), s in
// units of the cut-off, with Q_k from the closed form.
Complex Butterworth(Complex s) {
  Complex h = 1.0;
  for (int k = 1; k <= kOrder / 2; ++k) {
    const double q = 1.0 / (2.0 * std::cos((2.0 * k - 1.0) * kPi / (2.0 * kOrder)));
    h /= s * s + s / q + 1.0;
  }
  return h;
}

// The digital low-pass that the bilinear transform makes of the prototype,
// pre-warped to the cut-off `cutoff` at rate `rate`, at `hz`.
Complex WarpedButterworth(double hz, double cutoff, double rate) {
  return Butterworth(Complex(0.0, std::tan(kPi * hz / rate) / std::tan(kPi * cutoff / rate)));
}

double Db(double magnitude) { return 20.0 * std::log10(magnitude); }

// Amplitude and phase (radians, lag positive) of the `hz` component of
// x[start .. start + count - 1], measured as a*sin(wt - phase).
struct Tone {
  double Amplitude;
  double Phase;
};
Tone Measure(const std::vector<float>& x, double hz, double rate, int32_t start, int32_t count) {
  const double w = 2 * kPi * hz / rate;
  double s = 0.0, c = 0.0;
  for (int32_t t = start; t < start + count; ++t) {
    s += double(x[size_t(t)]) * std::sin(w * t);
    c += double(x[size_t(t)]) * std::cos(w * t);
  }
  s *= 2.0 / count;
  c *= 2.0 / count;
  return {std::hypot(s, c), std::atan2(-c, s)};
}

double WrapPhase(double phase) { return std::remainder(phase, 2 * kPi); }

std::vector<float> Sine(int32_t count, double hz, double rate, double amplitude) {
  std::vector<float> x(static_cast<size_t>(count));
  for (int32_t t = 0; t < count; ++t) x[size_t(t)] = float(amplitude * std::sin(2 * kPi * hz * t / rate));
  return x;
}

std::vector<float> Noise(int32_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  std::vector<float> x(static_cast<size_t>(count));
  for (auto& v : x) v = noise(random);
  return x;
}

// ---------------------------------------------------------------------------
// Filter design, latency and tail

TEST(OversamplerDesign, FactorOneDoesNothing) {
  for (bool hq : {true, false}) {
    YOversampler os;
    EXPECT_FALSE(os.Configure(0.0, 1, true));  // the constructor's values
    EXPECT_TRUE(os.Configure(kRate, 1, hq));
    EXPECT_EQ(os.GetLatency(), 0);
    EXPECT_EQ(os.GetTail(), 0);
    EXPECT_EQ(os.GetTapCount(), 0);
    YResamplerState state;
    state.UpMemory[3].y1 = 0.25;
    os.PrepareState(state, 64);
    EXPECT_EQ(state.UpMemory[3].y1, 0.25);
    EXPECT_EQ(state.Upsampled.Capacity(), 0);
    // Blocks pass unchanged.
    const std::vector<float> in = Noise(300, 1);
    EXPECT_EQ(RoundTrip(os, state, in, 64), in);
  }
}

TEST(OversamplerDesign, FIRLengthIsTheNearerPowerOfTwo) {
  struct Case {
    int32_t Factor;
    double Rate;
    int32_t Length;
  };
  const Case cases[] = {
      {2, 48000.0, 512},   // c = 512 exactly
      {2, 44100.0, 512},   // c = 470: 512 is nearer than 256
      {3, 48000.0, 512},   // c = 768: a tie between 1024 and 512 takes 512
      {4, 48000.0, 1024},  // c = 1024
      {5, 48000.0, 1024},  // c = 1280
      {8, 44100.0, 2048},  // c = 1882
      {2, 96000.0, 1024},  // c = 1024
      {1024, 48000.0, 262144},
      {2, 100.0, 1},  // c = 1: below 3 the length is c itself
      {2, 10.0, 0},   // c = 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(YOversampler::FIRDesignLength(c.Factor, c.Rate), c.Length) << c.Factor << "x " << c.Rate;
}

TEST(OversamplerDesign, HQLatencyAndTail) {
  struct Case {
    int32_t Factor;
    double Rate;
    int32_t Taps, FFTSize, Latency, Tail;
  };
  const Case cases[] = {
      {2, 48000.0, 513, 1024, 768, 256},   {2, 44100.0, 513, 1024, 768, 256},
      {3, 48000.0, 513, 1024, 512, 171},   {4, 48000.0, 1025, 2048, 768, 256},
      {8, 96000.0, 4097, 8192, 1536, 512}, {1024, 48000.0, 262145, 524288, 768, 256},
  };
  for (const Case& c : cases) {
    auto os = Make(c.Rate, c.Factor, true);
    EXPECT_EQ(os->GetTapCount(), c.Taps) << c.Factor << "x " << c.Rate;
    EXPECT_EQ(os->GetFFTSize(), c.FFTSize) << c.Factor << "x " << c.Rate;
    EXPECT_EQ(os->GetLatency(), c.Latency) << c.Factor << "x " << c.Rate;
    EXPECT_EQ(os->GetTail(), c.Tail) << c.Factor << "x " << c.Rate;
  }
}

TEST(OversamplerDesign, IIRReportsNoLatencyAndAFixedTail) {
  for (int32_t factor : {2, 4, 16, 1024}) {
    auto os = Make(kRate, factor, false);
    EXPECT_EQ(os->GetLatency(), 0);
    EXPECT_EQ(os->GetTail(), 1024);
    EXPECT_TRUE(os->GetFlags() & YOversampler::FlagIIRDown);
  }
}

TEST(OversamplerDesign, ButterworthSections) {
  for (double rate : {44100.0, 48000.0}) {
    auto os = Make(rate, 4, false);
    ASSERT_EQ(os->GetSectionCount(), 10);
    for (int32_t i = 0; i < 10; ++i) {
      const int k = 10 - i;
      const double q = 1.0 / (2.0 * std::cos((2.0 * k - 1.0) * kPi / 40.0));
      const YFilterSection& s = os->GetSection(i);
      EXPECT_NEAR(s.quality, q, 1e-6 * q) << "section " << i;
      EXPECT_EQ(s.type, YFilterSection::LowPass);
      EXPECT_NEAR(s.frequency, 20000.0 / 44100.0 * rate, 1e-9 * rate);
      EXPECT_DOUBLE_EQ(s.sampleRate, 4 * rate);
    }
  }
  // 20 kHz at 44.1 kHz.
  EXPECT_NEAR(Make(44100.0, 2, false)->GetSection(0).frequency, 20000.0, 1e-9);
}

TEST(OversamplerDesign, ConfigureReportsChanges) {
  YOversampler os;
  EXPECT_TRUE(os.Configure(kRate, 2, true));
  EXPECT_FALSE(os.Configure(kRate, 2, true));
  EXPECT_FALSE(os.Configure(kRate + 5e-11, 2, true));
  EXPECT_TRUE(os.Configure(kRate + 1e-6, 2, true));
  EXPECT_TRUE(os.Configure(kRate, 2, true));
  EXPECT_TRUE(os.Configure(kRate, 4, true));
  EXPECT_TRUE(os.Configure(kRate, 4, false));
  EXPECT_FALSE(os.IsHQ());
  // Factors outside 1 .. 1024 are clamped.
  EXPECT_TRUE(os.Configure(kRate, 0, false));
  EXPECT_EQ(os.GetFactor(), 1);
  EXPECT_FALSE(os.Configure(kRate, -7, false));
  EXPECT_TRUE(os.Configure(kRate, 5000, false));
  EXPECT_EQ(os.GetFactor(), 1024);
}

// A host rate that is no usable number leaves a filter that passes silence,
// never NaN.
TEST(OversamplerDesign, UnusableRateGivesSilence) {
  for (double rate : {0.0, -44100.0, std::nan("")}) {
    for (bool hq : {true, false}) {
      YOversampler os;
      os.Configure(kRate, 2, hq);  // a designed filter first
      os.Configure(rate, 2, hq);
      EXPECT_EQ(os.GetLatency(), 0);
      YResamplerState state;
      os.PrepareState(state, 64);
      const std::vector<float> out = RoundTrip(os, state, Noise(200, 2), 64);
      for (float v : out) ASSERT_EQ(v, 0.0f) << rate << (hq ? " HQ" : " IIR");
    }
  }
}

// ---------------------------------------------------------------------------
// The IIR path's response

struct MagnitudeCase {
  int32_t Factor;
  double Ratio;        // frequency / cut-off
  double WarpedTolDb;  // against the bilinear-transformed prototype
  double PlainTolDb;   // against 1 / sqrt(1 + (f/fc)^40); < 0 skips
};

class OversamplerIIRMagnitude : public testing::TestWithParam<MagnitudeCase> {};

TEST_P(OversamplerIIRMagnitude, IsButterworth) {
  const MagnitudeCase& c = GetParam();
  auto os = Make(kRate, c.Factor, false);
  const double rate = kRate * c.Factor;
  const double cutoff = YOversampler::IIRCutoffRatio * kRate;
  const double hz = c.Ratio * cutoff;
  const std::vector<double> h = UpImpulseResponse(*os, 160, 64);
  const double measured = Db(std::abs(Dft(h, hz, rate)));
  const double warped = Db(std::abs(WarpedButterworth(hz, cutoff, rate)));
  EXPECT_NEAR(measured, warped, c.WarpedTolDb) << c.Factor << "x at " << hz << " Hz";
  if (c.PlainTolDb >= 0) {
    const double plain = Db(1.0 / std::sqrt(1.0 + std::pow(c.Ratio, 2.0 * kOrder)));
    EXPECT_NEAR(measured, plain, c.PlainTolDb) << c.Factor << "x at " << hz << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(Oversampler, OversamplerIIRMagnitude,
                         testing::Values(MagnitudeCase{2, 0.25, 0.001, 0.01}, MagnitudeCase{2, 0.9, 0.01, 0.1},
                                         MagnitudeCase{2, 1.0, 0.01, 0.05}, MagnitudeCase{2, 1.05, 0.05, -1},
                                         MagnitudeCase{2, 1.3, 0.1, -1}, MagnitudeCase{4, 0.5, 0.001, 0.01},
                                         MagnitudeCase{4, 1.0, 0.01, 0.05}, MagnitudeCase{4, 1.2, 0.1, -1},
                                         MagnitudeCase{16, 0.9, 0.01, 0.05}, MagnitudeCase{16, 1.0, 0.01, 0.05},
                                         MagnitudeCase{16, 1.1, 0.05, 0.3}, MagnitudeCase{16, 1.3, 0.1, 0.5},
                                         MagnitudeCase{16, 1.5, 0.2, 1.0}, MagnitudeCase{1024, 0.5, 0.01, 0.01},
                                         MagnitudeCase{1024, 1.0, 0.05, 0.05}, MagnitudeCase{1024, 1.2, 0.2, 0.2},
                                         MagnitudeCase{1024, 1.4, 0.5, 0.5}));

// ---------------------------------------------------------------------------
// Round trips

// An impulse comes out exactly the reported latency late, and the whole round
// trip matches direct convolution in double: zero insertion with gain f, the
// taps and the convolver's block delay in each direction, then decimation.
TEST(OversamplerRoundTrip, HQImpulseArrivesAtTheLatency) {
  struct Case {
    int32_t Factor;
    double Rate;
    int32_t Latency;
    int32_t Block;
  };
  const Case cases[] = {
      {2, 48000.0, 768, 512}, {2, 48000.0, 768, 37},  {2, 48000.0, 768, 256}, {2, 44100.0, 768, 100},
      {3, 48000.0, 512, 100}, {4, 48000.0, 768, 512}, {8, 48000.0, 768, 64},
  };
  for (const Case& c : cases) {
    auto os = Make(c.Rate, c.Factor, true);
    ASSERT_EQ(os->GetLatency(), c.Latency);
    YResamplerState state;
    os->PrepareState(state, c.Block);
    const int32_t at = 100;
    std::vector<float> in(size_t(at + 2 * c.Latency + 200), 0.0f);
    in[size_t(at)] = 1.0f;
    const std::vector<float> out = RoundTrip(*os, state, in, c.Block);
    const auto peak =
        std::max_element(out.begin(), out.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(peak - out.begin(), at + c.Latency) << c.Factor << "x " << c.Rate << " block " << c.Block;

    const int32_t taps = os->GetTapCount();
    const float* h = os->GetTaps();
    std::vector<double> twice(size_t(2 * taps - 1), 0.0);
    for (int32_t i = 0; i < taps; ++i)
      for (int32_t j = 0; j < taps; ++j) twice[size_t(i + j)] += double(h[i]) * double(h[j]);
    const int32_t delay = 2 * os->GetBlockLength();
    double worst = 0.0;
    for (int32_t t = 0; t < int32_t(out.size()); ++t) {
      const int32_t k = (t - at) * c.Factor - delay;
      const double want = k >= 0 && k < int32_t(twice.size()) ? c.Factor * twice[size_t(k)] : 0.0;
      worst = std::max(worst, std::fabs(double(out[size_t(t)]) - want));
    }
    EXPECT_LT(worst, 1e-5) << c.Factor << "x " << c.Rate << " block " << c.Block;
    // The pass band's gain: the peak is close to the unit impulse.
    EXPECT_NEAR(out[size_t(at + c.Latency)], 1.0f, 0.05f);
  }
}

struct SineCase {
  bool HQ;
  int32_t Factor;
  double Hz;
  int32_t Block;
};

class OversamplerSine : public testing::TestWithParam<SineCase> {};

// A sine well below the cut-off survives up, identity and down: with HQ
// unchanged but for the reported latency; through the IIR cascade with the
// gain and phase of the bilinear-transformed Butterworth, applied twice.
TEST_P(OversamplerSine, SurvivesTheRoundTrip) {
  const SineCase& c = GetParam();
  auto os = Make(kRate, c.Factor, c.HQ);
  YResamplerState state;
  os->PrepareState(state, c.Block);
  const double amplitude = 0.5;
  const std::vector<float> out = RoundTrip(*os, state, Sine(24000, c.Hz, kRate, amplitude), c.Block);
  // Whole periods of the tone, after the filters have settled.
  const auto count = int32_t(std::lround(kRate / c.Hz * std::floor(9600 * c.Hz / kRate)));
  const Tone tone = Measure(out, c.Hz, kRate, 24000 - count, count);
  const double w = 2 * kPi * c.Hz / kRate;
  Complex want;
  if (c.HQ) {
    want = std::polar(1.0, -w * os->GetLatency());
  } else {
    const Complex h = WarpedButterworth(c.Hz, YOversampler::IIRCutoffRatio * kRate, kRate * c.Factor);
    want = h * h;
  }
  EXPECT_NEAR(tone.Amplitude / amplitude, std::abs(want), 1e-4);
  EXPECT_NEAR(WrapPhase(tone.Phase + std::arg(want)), 0.0, 1e-3);
  if (c.HQ) {
    // Sample by sample against the delayed input.
    const int32_t latency = os->GetLatency();
    for (int32_t t = 24000 - count; t < 24000; ++t)
      ASSERT_NEAR(out[size_t(t)], amplitude * std::sin(w * (t - latency)), 2e-4) << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Oversampler, OversamplerSine,
                         testing::Values(SineCase{true, 2, 50.0, 512}, SineCase{true, 2, 5000.0, 128},
                                         SineCase{true, 4, 1000.0, 512}, SineCase{true, 8, 12000.0, 99},
                                         SineCase{false, 2, 50.0, 512}, SineCase{false, 2, 5000.0, 128},
                                         SineCase{false, 4, 1000.0, 512}, SineCase{false, 8, 12000.0, 99},
                                         SineCase{false, 64, 3000.0, 64}));

// A component above the host Nyquist frequency, made in the oversampled
// domain (as a plug-in's distortion would), is removed by the down path
// instead of folding back into the audible band.
TEST(OversamplerRoundTrip, DownPathRemovesWhatWouldAlias) {
  struct Case {
    bool HQ;
    int32_t Factor;
    double Hz;
    double MaxDb;
  };
  const Case cases[] = {
      {true, 2, 26000.0, -100.0},  // just above the host Nyquist frequency
      {true, 2, 40000.0, -100.0},   {true, 4, 60000.0, -100.0},
      {false, 2, 36000.0, -120.0},  // the prototype gives -178 dB
      {false, 4, 40000.0, -100.0},  // -128 dB
      {false, 8, 100000.0, -120.0},
  };
  for (const Case& c : cases) {
    auto os = Make(kRate, c.Factor, c.HQ);
    YResamplerState state;
    const int32_t block = 256;
    os->PrepareState(state, block);
    const int32_t total = 16384;
    std::vector<float> out(static_cast<size_t>(total));
    const double rate = kRate * c.Factor;
    int64_t t = 0;
    for (int32_t done = 0; done < total; done += block) {
      os->Upsample(state, nullptr, block);
      for (int32_t i = 0; i < block * c.Factor; ++i, ++t)
        state.Output[i] = float(std::sin(2 * kPi * c.Hz * double(t) / rate));
      os->Downsample(state, out.data() + done, block, false);
    }
    // After the filter's start-up, whatever is left is far below the tone.
    float peak = 0.0f;
    for (int32_t i = 4096; i < total; ++i) peak = std::max(peak, std::fabs(out[size_t(i)]));
    EXPECT_LT(Db(peak), c.MaxDb) << (c.HQ ? "HQ " : "IIR ") << c.Factor << "x " << c.Hz << " Hz";
  }
}

// ---------------------------------------------------------------------------
// Block path behaviour

class OversamplerBlocks : public testing::TestWithParam<bool> {};

TEST_P(OversamplerBlocks, SilenceInSilenceOut) {
  auto os = Make(kRate, 4, GetParam());
  YResamplerState state;
  os->PrepareState(state, 128);
  std::vector<float> out(128, 1.0f);
  for (int block = 0; block < 20; ++block) {
    os->Upsample(state, nullptr, 128);
    ASSERT_EQ(state.Upsampled.Count(), 512);
    ASSERT_EQ(state.Output.Count(), 512);
    for (int32_t i = 0; i < 512; ++i) ASSERT_EQ(state.Upsampled[i], 0.0f);
    os->Downsample(state, out.data(), 128, false);
    for (float v : out) ASSERT_EQ(v, 0.0f);
  }
  // Without input buses.
  os->PrepareEmptyOutput(state, 100);
  ASSERT_EQ(state.Output.Count(), 400);
  for (int32_t i = 0; i < 400; ++i) ASSERT_EQ(state.Output[i], 0.0f);
}

// Downsample with accumulate adds what it would otherwise write.
TEST_P(OversamplerBlocks, AccumulateAdds) {
  auto os = Make(kRate, 2, GetParam());
  YResamplerState writeState, addState;
  os->PrepareState(writeState, 64);
  os->PrepareState(addState, 64);
  const std::vector<float> in = Noise(64 * 10, 3);
  const std::vector<float> base = Noise(64, 4);
  for (int32_t done = 0; done < int32_t(in.size()); done += 64) {
    std::vector<float> written(64), added = base;
    for (auto [state, out, accumulate] :
         {std::tuple{&writeState, &written, false}, std::tuple{&addState, &added, true}}) {
      os->Upsample(*state, in.data() + done, 64);
      std::copy_n(state->Upsampled.Data(), 128, state->Output.Data());
      os->Downsample(*state, out->data(), 64, accumulate);
    }
    for (size_t i = 0; i < 64; ++i) ASSERT_EQ(added[i], base[i] + written[i]) << done + int32_t(i);
  }
}

// PrepareState returns a used state to rest: it then behaves as a new one.
TEST_P(OversamplerBlocks, PrepareStateRestsTheChannel) {
  auto os = Make(kRate, 2, GetParam());
  const std::vector<float> in = Noise(2000, 5);
  YResamplerState fresh, used;
  os->PrepareState(fresh, 100);
  os->PrepareState(used, 100);
  RoundTrip(*os, used, Noise(777, 6), 100);
  os->PrepareState(used, 100);
  EXPECT_EQ(RoundTrip(*os, used, in, 100), RoundTrip(*os, fresh, in, 100));
}

// Configure with unchanged values keeps the filter and every channel's memory:
// the signal continues as if nothing had happened.
TEST_P(OversamplerBlocks, UnchangedConfigureKeepsState) {
  const std::vector<float> in = Noise(4096, 7);
  auto steady = Make(kRate, 2, GetParam());
  YResamplerState steadyState;
  steady->PrepareState(steadyState, 256);
  const std::vector<float> want = RoundTrip(*steady, steadyState, in, 256);

  auto os = Make(kRate, 2, GetParam());
  YResamplerState state;
  os->PrepareState(state, 256);
  const std::vector<float> first(in.begin(), in.begin() + 2048), second(in.begin() + 2048, in.end());
  std::vector<float> got = RoundTrip(*os, state, first, 256);
  EXPECT_FALSE(os->Configure(kRate, 2, GetParam()));
  const std::vector<float> rest = RoundTrip(*os, state, second, 256);
  got.insert(got.end(), rest.begin(), rest.end());
  EXPECT_EQ(got, want);
}

// Block lengths do not change the result.
TEST_P(OversamplerBlocks, BlockLengthDoesNotMatter) {
  const std::vector<float> in = Noise(3000, 8);
  std::vector<std::vector<float>> results;
  for (int32_t block : {512, 1, 17, 300}) {
    auto os = Make(kRate, 3, GetParam());
    YResamplerState state;
    os->PrepareState(state, 512);
    results.push_back(RoundTrip(*os, state, in, block));
  }
  for (size_t i = 1; i < results.size(); ++i)
    for (size_t t = 0; t < in.size(); ++t) ASSERT_NEAR(results[i][t], results[0][t], 1e-5) << i << " " << t;
}

// After PrepareState with the longest block, blocks up to that length move
// no buffer and grow no queue or work area.
TEST_P(OversamplerBlocks, PreparedStateDoesNotGrow) {
  for (int32_t factor : {2, 8, 64}) {
    auto os = Make(kRate, factor, GetParam());
    YResamplerState state;
    const int32_t maxBlock = 512;
    os->PrepareState(state, maxBlock);
    struct Snapshot {
      const float* Up;
      const float* Out;
      const float* Tails[2];
      int32_t Rings[4];
      const float* Works[2];
      bool operator==(const Snapshot&) const = default;
    };
    const auto snap = [&] {
      return Snapshot{state.Upsampled.Data(),
                      state.Output.Data(),
                      {state.UpConvolver.Tail.Data(), state.DownConvolver.Tail.Data()},
                      {state.UpConvolver.InputQueue.GetRingSize(), state.UpConvolver.OutputQueue.GetRingSize(),
                       state.DownConvolver.InputQueue.GetRingSize(), state.DownConvolver.OutputQueue.GetRingSize()},
                      {state.UpConvolver.Work.Data(), state.DownConvolver.Work.Data()}};
    };
    const Snapshot before = snap();
    const std::vector<float> in = Noise(maxBlock, 9);
    std::vector<float> out(static_cast<size_t>(maxBlock));
    for (int32_t n : {512, 1, 511, 37, 512, 512, 300, 2, 512, 450, 512}) {
      os->Upsample(state, in.data(), n);
      os->Downsample(state, out.data(), n, false);
      ASSERT_TRUE(snap() == before) << factor << "x block " << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Oversampler, OversamplerBlocks, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "HQ" : "IIR"; });

}  // namespace
