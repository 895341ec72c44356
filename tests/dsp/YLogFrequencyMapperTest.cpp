// The log-frequency mapper: column layout against closed forms computed here in
// long double, interpolation against the textbook Catmull-Rom form, aggregation
// against the bins of a ramp, and the clamped top of the spectrum.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/YLogFrequencyMapper.h"

namespace {

constexpr int32_t kColumns = 1024;

struct LayoutCase {
  double SampleRate;
  int32_t FFTSize;
  int32_t InterpolatedColumns;
  int32_t BinsNeeded;
};

// 48 and 44.1 kHz are the display's usual set-ups; at 8 kHz the top columns
// are clamped below Nyquist and read the Nyquist bin itself.
const LayoutCase kLayouts[] = {
    {48000.0, 4096, 662, 1708},
    {44100.0, 4096, 649, 1859},
    {8000.0, 4096, 397, 2049},
};

TEST(YLogFrequencyMapperTest, ColumnLayoutOfTheDisplayLine) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.SampleRate);
    YLogFrequencyMapper mapper;
    mapper.Configure(c.FFTSize, kColumns, c.SampleRate, 20.0, 20000.0);
    EXPECT_EQ(mapper.GetInterpolatedColumns(), c.InterpolatedColumns);
    EXPECT_EQ(mapper.GetBinsNeeded(), c.BinsNeeded);
    EXPECT_EQ(mapper.GetSpectrumLength(), c.FFTSize / 2 + 1);
    EXPECT_NEAR(mapper.GetColumnsPerDecade(), kColumns / 3.0, 1e-9);
    for (int32_t i = 0; i < kColumns; ++i) {
      const long double f = 20.0L * std::pow(1000.0L, (long double)i / 1023.0L);
      ASSERT_NEAR(mapper.GetFrequencies()[i], double(f), double(f) * 1e-6) << i;
      const long double bin = std::min(f, (long double)c.SampleRate / 2 - 1) * c.FFTSize / c.SampleRate;
      ASSERT_NEAR(mapper.GetBinPositions()[i], double(bin), double(bin) * 1e-6 + 1e-6) << i;
    }
    EXPECT_EQ(mapper.GetFrequencies()[0], 20.0f);
    EXPECT_EQ(mapper.GetFrequencies()[kColumns - 1], 20000.0f);
  }
}

TEST(YLogFrequencyMapperTest, ReconfiguringWithTheSameValuesKeepsEverything) {
  YLogFrequencyMapper mapper;
  mapper.Configure(4096, kColumns, 48000.0, 20.0, 20000.0);
  const float* positions = mapper.GetBinPositions();
  EXPECT_FALSE(mapper.SetFrequencies(kColumns, 20.0 + 1e-12, 20000.0));
  mapper.Configure(4096, kColumns, 48000.0, 20.0, 20000.0);
  EXPECT_EQ(mapper.GetBinPositions(), positions);
  mapper.Configure(2048, kColumns, 48000.0, 20.0, 20000.0);
  EXPECT_EQ(mapper.GetBinsNeeded(), int32_t(20000.0 * 2048 / 48000.0) + 2);
  mapper.Clear();
  EXPECT_EQ(mapper.GetColumnCount(), 0);
  mapper.Configure(4096, kColumns, 48000.0, 20.0, 20000.0);
  EXPECT_EQ(mapper.GetInterpolatedColumns(), 662);
}

// A spectrum of bin k = k.
std::vector<float> Ramp(int32_t fftSize) {
  std::vector<float> s(fftSize / 2 + 1);
  for (size_t k = 0; k < s.size(); ++k) s[k] = float(k);
  return s;
}

TEST(YLogFrequencyMapperTest, DirectValuesInterpolateTheRampUnchanged) {
  YLogFrequencyMapper mapper;
  mapper.Configure(4096, kColumns, 48000.0, 20.0, 20000.0);
  const std::vector<float> spectrum = Ramp(4096);
  std::vector<float> out(kColumns);
  mapper.Map(spectrum.data(), out.data(), true, true);
  // A straight line stays straight: the value is the bin position itself.
  for (int32_t i = 0; i < mapper.GetInterpolatedColumns(); ++i)
    ASSERT_NEAR(out[i], mapper.GetBinPositions()[i], 1e-3) << i;
}

TEST(YLogFrequencyMapperTest, InterpolationRunsBetweenLogarithms) {
  YLogFrequencyMapper mapper;
  mapper.Configure(4096, kColumns, 48000.0, 20.0, 20000.0);
  const std::vector<float> spectrum = Ramp(4096);
  std::vector<float> out(kColumns);
  mapper.Map(spectrum.data(), out.data(), true, false);
  // Between bins k and k + 1 of a rising ramp there is no peak: the value is
  // the geometric interpolation k^(1-f) (k+1)^f.
  for (int32_t i = 0; i < mapper.GetInterpolatedColumns(); ++i) {
    const double p = mapper.GetBinPositions()[i];
    const int32_t k = int32_t(p);
    const double f = p - k;
    const double want = std::exp((1 - f) * std::log(k + 1e-15) + f * std::log(k + 1.0 + 1e-15));
    ASSERT_NEAR(out[i], want, want * 2e-5 + 1e-6) << i;
  }
}

TEST(YLogFrequencyMapperTest, AggregatedColumnsTakeMaximumOrMean) {
  YLogFrequencyMapper mapper;
  mapper.Configure(4096, kColumns, 48000.0, 20.0, 20000.0);
  const std::vector<float> spectrum = Ramp(4096);
  std::vector<float> maxima(kColumns), means(kColumns);
  mapper.Map(spectrum.data(), maxima.data(), true, false);
  mapper.Map(spectrum.data(), means.data(), false, false);
  for (int32_t i = mapper.GetInterpolatedColumns(); i < kColumns; ++i) {
    const int32_t first = int32_t(mapper.GetBinPositions()[i - 1]);
    const int32_t end = int32_t(mapper.GetBinPositions()[i]);
    ASSERT_GT(end, first) << i;
    EXPECT_EQ(maxima[i], float(end - 1)) << i;
    EXPECT_FLOAT_EQ(means[i], (first + end - 1) / 2.0f) << i;
  }
}

TEST(YLogFrequencyMapperTest, ClampedTopColumnsReadZeroFromTheFirstEmptyOne) {
  // At 32 kHz every column above 15999 Hz sits at the same bin position.
  YLogFrequencyMapper mapper;
  mapper.Configure(8192, kColumns, 32000.0, 20.0, 20000.0);
  std::vector<float> spectrum(8192 / 2 + 1, 2.0f);
  std::vector<float> out(kColumns, -1.0f);
  mapper.Map(spectrum.data(), out.data(), false, false);
  int32_t firstEmpty = kColumns;
  for (int32_t i = mapper.GetInterpolatedColumns(); i < kColumns; ++i) {
    if (int32_t(mapper.GetBinPositions()[i]) == int32_t(mapper.GetBinPositions()[i - 1])) {
      firstEmpty = i;
      break;
    }
  }
  ASSERT_LT(firstEmpty, kColumns);
  EXPECT_GT(mapper.GetFrequencies()[firstEmpty], 15999.0f);
  for (int32_t i = 0; i < firstEmpty; ++i) ASSERT_NEAR(out[i], 2.0f, 1e-5) << i;
  for (int32_t i = firstEmpty; i < kColumns; ++i) ASSERT_EQ(out[i], 0.0f) << i;
}

TEST(YLogFrequencyMapperTest, ClampedInterpolatedColumnsReadTheNyquistBin) {
  // A short FFT interpolates every column; at 32 kHz the top ones lie between
  // the last bin below Nyquist and the Nyquist bin, which the spectrum holds
  // as its last value (the vector is exactly that long, so reading past it
  // would be caught).
  YLogFrequencyMapper mapper;
  mapper.Configure(256, kColumns, 32000.0, 20.0, 20000.0);
  ASSERT_EQ(mapper.GetInterpolatedColumns(), kColumns);
  ASSERT_EQ(mapper.GetBinsNeeded(), 129);
  std::vector<float> spectrum(129, 1.0f);
  spectrum[128] = 100.0f;
  std::vector<float> out(kColumns);
  mapper.Map(spectrum.data(), out.data(), true, false);
  const double f = mapper.GetBinPositions()[kColumns - 1] - 127.0;
  EXPECT_NEAR(f, 15999.0 * 256 / 32000.0 - 127.0, 1e-4);
  EXPECT_NEAR(out[kColumns - 1], std::exp(f * std::log(100.0)), 1e-3);
}

// The textbook Catmull-Rom segment between p1 and p2.
double CatmullRom(double p0, double p1, double p2, double p3, double t) {
  return 0.5 * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t);
}

TEST(YLogFrequencyMapperTest, APeakBetweenBinsTakesTheCubicShape) {
  // 1 kHz columns at a 1 kHz bin spacing would be trivial; the display's
  // layout at FFT 512 puts many columns between the bins around 3 kHz.
  YLogFrequencyMapper mapper;
  mapper.Configure(512, kColumns, 48000.0, 20.0, 20000.0);
  const int32_t peak = 32;  // 3 kHz
  std::vector<float> spectrum(257, 1.0f);
  spectrum[peak] = 10.0f;
  std::vector<float> out(kColumns);
  mapper.Map(spectrum.data(), out.data(), true, true);
  int32_t checked = 0;
  for (int32_t i = 0; i < mapper.GetInterpolatedColumns(); ++i) {
    const double p = mapper.GetBinPositions()[i];
    const int32_t k = int32_t(p);
    if (k != peak && k != peak - 1) continue;
    const double t = p - k;
    const double want = CatmullRom(spectrum[k - 1], spectrum[k], spectrum[k + 1], spectrum[k + 2], t);
    ASSERT_NEAR(out[i], want, 1e-4) << i;
    // Next to the peak the curve bulges above the straight line.
    const double straight = spectrum[k] + t * (spectrum[k + 1] - spectrum[k]);
    const double fromPeak = k == peak ? t : 1.0 - t;
    if (fromPeak > 0.1 && fromPeak < 0.5) {
      EXPECT_GT(out[i], straight + 0.1) << i;
    }
    ++checked;
  }
  EXPECT_GT(checked, 4);
}

TEST(YLogFrequencyMapperTest, MapKeepsItsBuffersOnceConfigured) {
  YLogFrequencyMapper mapper;
  mapper.Configure(4096, kColumns, 48000.0, 20.0, 20000.0);
  const std::vector<float> spectrum = Ramp(4096);
  std::vector<float> out(kColumns);
  mapper.Map(spectrum.data(), out.data(), true, false);
  const float* work = mapper.GetWorkBuffer();
  mapper.Map(spectrum.data(), out.data(), false, false);
  EXPECT_EQ(mapper.GetWorkBuffer(), work);
  // A smaller configuration reuses the larger buffers.
  mapper.Configure(1024, kColumns, 48000.0, 20.0, 20000.0);
  EXPECT_EQ(mapper.GetWorkBuffer(), work);
}

TEST(YLogFrequencyMapperTest, ASpectrumAssembledInTheWorkBufferIsNotCopied) {
  YLogFrequencyMapper a, b;
  a.Configure(4096, kColumns, 48000.0, 20.0, 20000.0);
  b.Configure(4096, kColumns, 48000.0, 20.0, 20000.0);
  const std::vector<float> spectrum = Ramp(4096);
  for (int32_t k = 0; k < b.GetBinsNeeded(); ++k) b.GetWorkBuffer()[k] = spectrum[k];
  std::vector<float> fromOutside(kColumns), fromWork(kColumns);
  a.Map(spectrum.data(), fromOutside.data(), true, true);
  b.Map(b.GetWorkBuffer(), fromWork.data(), true, true);
  for (int32_t i = 0; i < a.GetInterpolatedColumns(); ++i) ASSERT_EQ(fromWork[i], fromOutside[i]) << i;
}

}  // namespace
