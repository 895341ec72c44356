#include "dsp/YFFTConvolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <deque>
#include <numbers>
#include <random>
#include <vector>

namespace yfftconvolver_test {

namespace {

std::vector<float> Noise(int32_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  std::vector<float> x(static_cast<size_t>(count));
  for (auto& v : x) v = noise(random);
  return x;
}

// y[t] = sum_k h[k] x[t - delay - k], in double.
std::vector<double> DirectConvolution(const std::vector<float>& x, const float* h, int32_t taps, int32_t delay) {
  std::vector<double> y(x.size(), 0.0);
  for (int32_t t = 0; t < int32_t(x.size()); ++t) {
    double sum = 0.0;
    for (int32_t k = 0; k < taps; ++k) {
      const int32_t i = t - delay - k;
      if (i >= 0) sum += double(h[k]) * double(x[size_t(i)]);
    }
    y[size_t(t)] = sum;
  }
  return y;
}

// Runs x through one channel in blocks of the given lengths (repeated).
std::vector<float> Filter(YFFTConvolver& convolver, YFFTConvolverState& state, const std::vector<float>& x,
                          const std::vector<int32_t>& blocks, bool inPlace) {
  std::vector<float> y(x.size(), 0.0f);
  if (inPlace) y = x;
  const auto length = int32_t(x.size());
  int32_t done = 0;
  for (size_t b = 0; done < length; ++b) {
    const int32_t count = std::min(blocks[b % blocks.size()], length - done);
    convolver.ProcessChannel(state, inPlace ? y.data() + done : x.data() + done, y.data() + done, count);
    done += count;
  }
  return y;
}

void SetTaps(YFFTConvolver& convolver, const std::vector<float>& taps) {
  convolver.SetTapCount(int32_t(taps.size()));
  std::copy(taps.begin(), taps.end(), convolver.GetTaps());
  convolver.UpdateSpectrum();
}

struct ConvolutionCase {
  int32_t Taps;
  std::vector<int32_t> Blocks;
  bool InPlace;
};

class YFFTConvolverDirectTest : public ::testing::TestWithParam<ConvolutionCase> {};

TEST_P(YFFTConvolverDirectTest, MatchesDirectConvolutionDelayedByHalfTheFFTSize) {
  const ConvolutionCase& c = GetParam();
  YFFTConvolver convolver;
  const std::vector<float> taps = Noise(c.Taps, 100u + uint32_t(c.Taps));
  SetTaps(convolver, taps);
  const int32_t n = convolver.GetFFTSize();
  const int32_t delay = n / 2;
  const int32_t length = std::max(4 * n, 64) + 3 * c.Taps + 17;
  const std::vector<float> x = Noise(length, 7u);
  YFFTConvolverState state;
  const std::vector<float> y = Filter(convolver, state, x, c.Blocks, c.InPlace);
  const std::vector<double> expected = DirectConvolution(x, taps.data(), c.Taps, delay);
  // Single-precision transforms: the error grows with the filter's energy.
  double energy = 0.0;
  for (float h : taps) energy += double(h) * h;
  const double tolerance = 2e-6 * std::sqrt(energy * c.Taps) + 1e-6;
  double worst = 0.0;
  for (int32_t t = 0; t < length; ++t) worst = std::max(worst, std::fabs(double(y[size_t(t)]) - expected[size_t(t)]));
  EXPECT_LT(worst, tolerance) << "taps " << c.Taps << " N " << n;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, YFFTConvolverDirectTest,
    ::testing::Values(ConvolutionCase{1, {1, 5, 100}, false}, ConvolutionCase{1, {7}, true},
                      ConvolutionCase{2, {1}, false}, ConvolutionCase{2, {3, 1, 8}, true},
                      ConvolutionCase{3, {1, 2, 3, 4}, false}, ConvolutionCase{7, {5, 13, 1}, false},
                      ConvolutionCase{100, {1, 255, 37, 1000}, false}, ConvolutionCase{100, {64}, true},
                      ConvolutionCase{513, {1, 511, 512, 513, 3000}, false}, ConvolutionCase{513, {100}, true},
                      ConvolutionCase{1000, {17, 4099, 2}, false}, ConvolutionCase{1025, {2048, 1}, false},
                      ConvolutionCase{2048, {333}, false}));

TEST(YFFTConvolverTest, FFTSizeFollowsTapCount) {
  struct Case {
    int32_t Taps, FFTSize;
  };
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 2}, Case{3, 4}, Case{4, 8}, Case{513, 1024}, Case{514, 2048},
                 Case{1025, 2048}, Case{2048, 4096}}) {
    YFFTConvolver convolver;
    convolver.SetTapCount(c.Taps);
    convolver.UpdateSpectrum();
    EXPECT_EQ(convolver.GetFFTSize(), c.FFTSize) << c.Taps;
    EXPECT_EQ(convolver.GetBlockLength(), c.FFTSize / 2);
  }
}

TEST(YFFTConvolverTest, SetTapCountKeepsTapsAndZeroesNewOnes) {
  YFFTConvolver convolver;
  convolver.SetTapCount(3);
  convolver.GetTaps()[2] = 5.0f;
  convolver.SetTapCount(40);
  EXPECT_EQ(convolver.GetTaps()[2], 5.0f);
  for (int32_t i = 3; i < 40; ++i) EXPECT_EQ(convolver.GetTaps()[i], 0.0f) << i;
}

TEST(YFFTConvolverTest, ShiftedImpulseDelaysByBlockPlusShift) {
  for (int32_t d : {0, 5, 99}) {
    YFFTConvolver convolver;
    std::vector<float> taps(100, 0.0f);
    taps[size_t(d)] = 1.0f;
    SetTaps(convolver, taps);
    const int32_t delay = convolver.GetBlockLength() + d;
    const std::vector<float> x = Noise(2000, 3u);
    for (const std::vector<int32_t>& blocks : {std::vector<int32_t>{1}, std::vector<int32_t>{1500, 3}}) {
      YFFTConvolverState state;
      const std::vector<float> y = Filter(convolver, state, x, blocks, false);
      for (int32_t t = 0; t < 2000; ++t) {
        EXPECT_NEAR(y[size_t(t)], t < delay ? 0.0f : x[size_t(t - delay)], 1e-6f) << d << " " << t;
      }
    }
  }
}

TEST(YFFTConvolverTest, ZeroCountOnlyPrimesState) {
  YFFTConvolver convolver;
  SetTaps(convolver, Noise(9, 1u));  // N = 16, B = 8
  YFFTConvolverState state;
  float dummy = 0.0f;
  convolver.ProcessChannel(state, &dummy, &dummy, 0);
  EXPECT_EQ(state.Prime, 0);
  EXPECT_EQ(state.OutputQueue.Count(), 8);
  EXPECT_EQ(state.InputQueue.Count(), 0);
  convolver.ProcessChannel(state, &dummy, &dummy, 0);
  EXPECT_EQ(state.OutputQueue.Count(), 8);
}

TEST(YFFTConvolverTest, StatesDoNotInfluenceEachOther) {
  YFFTConvolver convolver;
  SetTaps(convolver, Noise(50, 2u));
  const std::vector<float> a = Noise(700, 10u), b = Noise(700, 11u);
  YFFTConvolverState aloneA, aloneB, sharedA, sharedB;
  const std::vector<float> expectedA = Filter(convolver, aloneA, a, {33}, false);
  const std::vector<float> expectedB = Filter(convolver, aloneB, b, {33}, false);
  std::vector<float> ya(700), yb(700);
  for (int32_t done = 0; done < 700; done += 70) {
    convolver.ProcessChannel(sharedA, a.data() + done, ya.data() + done, 70);
    convolver.ProcessChannel(sharedB, b.data() + done, yb.data() + done, 70);
  }
  EXPECT_EQ(ya, expectedA);
  EXPECT_EQ(yb, expectedB);
}

TEST(YFFTConvolverTest, NoTapsGiveSilence) {
  YFFTConvolver convolver;
  convolver.UpdateSpectrum();
  YFFTConvolverState state;
  std::vector<float> x(10, 1.0f);
  convolver.ProcessChannel(state, x.data(), x.data(), 10);
  for (float v : x) EXPECT_EQ(v, 0.0f);
}

TEST(YFFTConvolverTest, OutputScaleIsApplied) {
  YFFTConvolver convolver;
  std::vector<float> taps(8, 0.0f);
  taps[0] = 1.0f;
  SetTaps(convolver, taps);
  convolver.GetFFT().OutputScale = 2.0f;
  YFFTConvolverState state;
  const std::vector<float> x = Noise(100, 4u);
  const std::vector<float> y = Filter(convolver, state, x, {10}, false);
  const int32_t delay = convolver.GetBlockLength();
  for (int32_t t = delay; t < 100; ++t) EXPECT_NEAR(y[size_t(t)], 2.0f * x[size_t(t - delay)], 1e-6f);
}

// Magnitude of the taps' frequency response at f (in units of the rate).
double Response(const float* taps, int32_t count, double f) {
  std::complex<double> sum = 0.0;
  for (int32_t k = 0; k < count; ++k) sum += double(taps[k]) * std::polar(1.0, -2.0 * std::numbers::pi * f * k);
  return std::abs(sum);
}

TEST(YFFTConvolverTest, DesignLowpassMeetsItsResponse) {
  YFFTConvolver convolver;
  const double rate = 48000.0, cutoff = 6000.0;
  convolver.DesignLowpass(cutoff, rate, 1024, 0.0, true);
  ASSERT_EQ(convolver.GetTapCount(), 1025);
  EXPECT_EQ(convolver.GetEffectiveLength(), 1025);
  const float* taps = convolver.GetTaps();
  EXPECT_EQ(convolver.GetWindow().GetType(), YSignalWindow::Kaiser);
  // Pass band flat, stop band deep (Kaiser window at 170 dB, float taps).
  for (double f : {0.0, 1000.0, 3000.0, 5000.0}) EXPECT_NEAR(Response(taps, 1025, f / rate), 1.0, 1e-4) << f;
  for (double f : {7500.0, 10000.0, 20000.0, 24000.0}) EXPECT_LT(Response(taps, 1025, f / rate), 1e-6) << f;
  EXPECT_NEAR(Response(taps, 1025, cutoff / rate), 0.5, 1e-3);
}

TEST(YFFTConvolverTest, TransitionLimitsNonZeroSpan) {
  struct Case {
    double Transition;
    int32_t Span;  // trunc(180 fs / (14.357078426905355 T)) | 1, or the whole filter
  };
  const double rate = 44100.0;
  for (Case c : {Case{1000.0, 553}, Case{2000.0, 277}, Case{100.0, 1025}, Case{0.0, 1025}}) {
    YFFTConvolver convolver;
    convolver.DesignLowpass(5000.0, rate, 1024, c.Transition, false);
    EXPECT_EQ(convolver.GetEffectiveLength(), c.Span) << c.Transition;
    const float* taps = convolver.GetTaps();
    int32_t first = 0, last = 1024;
    while (taps[first] == 0.0f) ++first;
    while (taps[last] == 0.0f) --last;
    EXPECT_LE(last - first + 1, c.Span) << c.Transition;
    EXPECT_EQ(first, 512 - c.Span / 2) << c.Transition;
    // The sinc itself is symmetric about its centre (the window may not be).
    for (int32_t k = 1; k <= 512; ++k) ASSERT_EQ(taps[512 - k], taps[512 + k]) << k;
  }
}

TEST(YFFTConvolverTest, HighpassPlusLowpassIsUnitImpulse) {
  for (bool windowed : {false, true}) {
    YFFTConvolver lowpass, highpass;
    lowpass.DesignLowpass(3000.0, 48000.0, 200, 1500.0, windowed);
    highpass.CopyFrom(lowpass);
    highpass.InvertToHighpass();
    const int32_t count = lowpass.GetTapCount();
    for (int32_t i = 0; i < count; ++i) {
      const float sum = lowpass.GetTaps()[i] + highpass.GetTaps()[i];
      EXPECT_NEAR(sum, i == count / 2 ? 1.0f : 0.0f, 1e-7f) << i;
    }
  }
}

TEST(YFFTConvolverTest, ApplyWindowUsesTheRequestedType) {
  YFFTConvolver a, b;
  a.DesignLowpass(3000.0, 48000.0, 64, 0.0, true);  // leaves a Kaiser table
  b.DesignLowpass(3000.0, 48000.0, 64, 0.0, false);
  a.DesignLowpass(3000.0, 48000.0, 64, 0.0, false);
  a.ApplyWindow(YSignalWindow::Hann);
  YSignalWindow hann;
  hann.Create(65, YSignalWindow::Hann, false);
  for (int32_t i = 0; i < 65; ++i) EXPECT_FLOAT_EQ(a.GetTaps()[i], b.GetTaps()[i] * hann.GetTable()[i]) << i;
}

TEST(YFFTConvolverTest, MultiplyByComplementMatchesCircularConvolution) {
  YFFTConvolver band, lowpass;
  band.DesignLowpass(8000.0, 48000.0, 100, 0.0, true);
  band.UpdateSpectrum();
  lowpass.DesignLowpass(2000.0, 48000.0, 100, 0.0, true);
  const int32_t n = band.GetFFTSize();
  band.MultiplyByComplementOf(lowpass);

  // The filter's kernel, circularly convolved in double: h * (delta - lp) mod N.
  std::vector<double> complement(size_t(n), 0.0), kernel(size_t(n), 0.0);
  for (int32_t i = 0; i < lowpass.GetTapCount(); ++i) complement[size_t(i)] = -double(lowpass.GetTaps()[i]);
  complement[size_t(lowpass.GetTapCount() / 2)] += 1.0;
  for (int32_t i = 0; i < band.GetTapCount(); ++i) {
    for (int32_t j = 0; j < n; ++j) kernel[size_t((i + j) % n)] += double(band.GetTaps()[i]) * complement[size_t(j)];
  }

  // An impulse through the filter gives back its N-sample kernel, B late.
  std::vector<float> x(size_t(3 * n), 0.0f);
  x[0] = 1.0f;
  YFFTConvolverState state;
  const std::vector<float> y = Filter(band, state, x, {n / 2}, false);
  const int32_t delay = band.GetBlockLength();
  for (int32_t k = 0; k < n; ++k) EXPECT_NEAR(y[size_t(delay + k)], kernel[size_t(k)], 2e-6) << k;
}

TEST(YFFTConvolverTest, CopyFromFiltersLikeTheOriginal) {
  YFFTConvolver original, copy;
  original.DesignLowpass(5000.0, 48000.0, 300, 0.0, true);
  original.GetAuxiliary().Resize(3, false);
  original.UpdateSpectrum();
  original.GetFFT().OutputScale = 0.5f;
  copy.GetFFT().NormaliseInverse = false;
  copy.CopyFrom(original);
  EXPECT_EQ(copy.GetTapCount(), original.GetTapCount());
  EXPECT_EQ(copy.GetAuxiliary().Count(), 3);
  EXPECT_EQ(copy.GetEffectiveLength(), original.GetEffectiveLength());
  EXPECT_EQ(copy.GetWindow().GetLength(), original.GetWindow().GetLength());
  EXPECT_EQ(copy.GetFFTSize(), original.GetFFTSize());
  EXPECT_TRUE(copy.GetFFT().NormaliseInverse);
  const std::vector<float> x = Noise(3000, 6u);
  YFFTConvolverState a, b;
  EXPECT_EQ(Filter(original, a, x, {128}, false), Filter(copy, b, x, {128}, false));
}

// The queue against a plain double-ended queue, through growth, wrapping and
// linearising.
TEST(YFloatFifoTest, BehavesLikeAQueue) {
  std::mt19937 random(42u);
  std::uniform_int_distribution<int32_t> length(0, 40);
  YFloatFifo fifo;
  std::deque<float> reference;
  float next = 0.0f;
  std::vector<float> buffer(128);
  size_t longest = 0;
  bool wrapped = false;
  for (int step = 0; step < 5000; ++step) {
    const int32_t n = length(random);
    switch (random() % 4) {
      case 0:
      case 1: {
        for (int32_t i = 0; i < n; ++i) buffer[size_t(i)] = next++;
        fifo.Push(buffer.data(), n);
        reference.insert(reference.end(), buffer.begin(), buffer.begin() + n);
        break;
      }
      case 2: {
        fifo.PushValue(-1.0f, n / 4);
        reference.insert(reference.end(), size_t(n / 4), -1.0f);
        break;
      }
      default: {
        const int32_t take = std::min(3 * n, int32_t(reference.size()));
        fifo.Pop(buffer.data(), take);
        for (int32_t i = 0; i < take; ++i) {
          ASSERT_EQ(buffer[size_t(i)], reference.front()) << step;
          reference.pop_front();
        }
        if (step % 97 == 0) fifo.Linearize();
        break;
      }
    }
    ASSERT_EQ(fifo.Count(), int32_t(reference.size()));
    longest = std::max(longest, reference.size());
    wrapped = wrapped || fifo.IsWrapped();
    ASSERT_LE(fifo.GetReadIndex(), fifo.GetRingSize());
  }
  // Memory stays bounded by the longest queue, not by the traffic.
  EXPECT_TRUE(wrapped);
  EXPECT_GT(longest, 60u);
  EXPECT_LE(size_t(fifo.GetRingSize()), 4 * longest);
}

TEST(YFloatFifoTest, PopBeyondCountGivesSilence) {
  YFloatFifo fifo;
  const float x[3] = {1, 2, 3};
  fifo.Push(x, 3);
  float y[5] = {9, 9, 9, 9, 9};
  fifo.Pop(y, 5);
  EXPECT_EQ(y[2], 3.0f);
  EXPECT_EQ(y[3], 0.0f);
  EXPECT_EQ(y[4], 0.0f);
  EXPECT_EQ(fifo.Count(), 0);
}

TEST(YFFTConvolverStateArrayTest, OwnsItsStates) {
  YFFTConvolverStateArray states;
  states.SetCount(3, false);
  ASSERT_EQ(states.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_NE(states[i], nullptr);
    EXPECT_EQ(states[i]->Prime, 1);
  }
  states.SetCount(2, false);  // no shrink: unchanged
  EXPECT_EQ(states.Count(), 3);
  states.SetCount(2, true);
  EXPECT_EQ(states.Count(), 2);

  // Kept states are only forgotten: the caller owns them now.
  YFFTConvolverState* kept = states[1];
  states.Truncate(1, true);
  EXPECT_EQ(states.Count(), 1);
  delete kept;
  states.Truncate(5, false);  // above the count: nothing
  EXPECT_EQ(states.Count(), 1);
  states.Clear(false, true);
  EXPECT_EQ(states.Count(), 0);
  states.SetCount(4, false);  // the destructor deletes these (the leak checker watches)
}

}  // namespace

}  // namespace yfftconvolver_test
