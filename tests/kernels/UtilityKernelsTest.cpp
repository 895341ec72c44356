// The utility kernels: the limited 64-bit ramp, the cubic resampling reader
// (against a long-double Catmull-Rom), the spectrum tilt (against the decibel
// formula in long double) and the byte scrambler.

#include "KernelTestSupport.h"

namespace {

using namespace kerneltest;

class UtilityKernelTest : public KernelBuildTest {};

// ---- RampInt64WithLimit --------------------------------------------------------------

TEST_P(UtilityKernelTest, LimitedRampKeepsValuesWhoseSuccessorStaysWithinTheLimit) {
  struct Case {
    int32_t count;
    int64_t limit;
    std::vector<int64_t> stored;
    int32_t kept;
    int64_t next;
  };
  const Case cases[] = {
      {5, 25, {0, 10, 20}, 2, 30},
      {5, 40, {0, 10, 20, 30, 40}, 4, 50},
      {5, 50, {0, 10, 20, 30, 40}, 5, 50},
      {-3, 50, {}, -3, 0},
      {0, 50, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count) + ", limit " + std::to_string(c.limit));
    std::vector<int64_t> values(8, -1);
    int32_t kept = 99;
    EXPECT_EQ(K().RampInt64WithLimit(values.data(), c.count, 0, 10, c.limit, &kept), c.next);
    EXPECT_EQ(kept, c.kept);
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], i < c.stored.size() ? c.stored[i] : -1) << i;
  }
  // The ramp wraps as two's complement, and the first value is never compared.
  int64_t values[2];
  int32_t kept = 0;
  EXPECT_EQ(K().RampInt64WithLimit(values, 2, INT64_MAX, 1, 0, &kept), INT64_MIN + 1);
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(values[1], INT64_MIN);
  EXPECT_EQ(K().RampInt64WithLimit(values, 2, 100, 1, 0, &kept), 101);
  EXPECT_EQ(kept, 0);
  EXPECT_EQ(values[0], 100);
}

// ---- ReadCubicInterpolatedFloat -----------------------------------------------------------

// The reader's result from exact rules: 32.32 positions from the truncated start
// and step, up to (not including) the first position whose successor passes the limit;
// taps clamped into 0..limitIndex + 1; 0 for positions outside that range.
struct CubicReference {
  std::vector<long double> Values;
  std::vector<long double> Scale;  // the sum of the taps' magnitudes, for tolerances
};

CubicReference ReferenceCubic(const std::vector<float>& source, int32_t count, int32_t limitIndex, double start,
                              double step) {
  CubicReference out;
  out.Values.assign(size_t(count > 0 ? count : 0), 0.0L);
  out.Scale.assign(out.Values.size(), 0.0L);
  auto fixed = [](double x) { return int64_t(std::trunc(x * 4294967296.0)); };
  int64_t position = fixed(start);
  const int64_t increment = fixed(step), limit = int64_t(limitIndex) << 32, lastTap = int64_t(limitIndex) + 1;
  for (int32_t j = 0; j < count; ++j) {
    const int64_t next = int64_t(uint64_t(position) + uint64_t(increment));
    if (next > limit) break;
    const int64_t i = position >> 32;
    if (i >= 0 && i <= lastTap) {
      auto at = [&](int64_t k) { return (long double)source[size_t(std::clamp<int64_t>(k, 0, lastTap))]; };
      const long double a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
      const long double t = (long double)float(uint32_t(uint64_t(position))) / 4294967296.0L;
      const long double p = (d - a) + 3 * (b - c), q = (a + 2 * c) - 0.5L * (5 * b + d), r = 0.5L * (c - a);
      out.Values[size_t(j)] = ((0.5L * t * p + q) * t + r) * t + b;
      out.Scale[size_t(j)] = fabsl(a) + fabsl(b) + fabsl(c) + fabsl(d);
    }
    position = next;
  }
  return out;
}

TEST_P(UtilityKernelTest, CubicReaderMatchesLongDoubleCatmullRom) {
  // Guarded by NaN on both sides: a read outside 0..limitIndex + 1 shows.
  constexpr int32_t kSource = 300;
  std::vector<float> padded(kSource + 64, std::numeric_limits<float>::quiet_NaN());
  const std::vector<float> signal = Signal(kSource, 77, false, 1.0f);
  std::copy(signal.begin(), signal.end(), padded.begin() + 32);
  const float* source = padded.data() + 32;
  struct Run {
    double start, step;
    int32_t limitIndex;
  };
  const Run runs[] = {{0.0, 0.37, kSource - 2},      {1.0, 1.0, kSource - 2},   {2.75, 0.0125, kSource - 2},
                      {250.5, -0.73, kSource - 2},   {-3.2, 0.5, kSource - 2},  {5.0, 2.5, 40},
                      {0.1, 0.2500001, kSource - 2}, {299.5, -1.0, kSource - 2}};
  for (const Run& r : runs) {
    for (int32_t n : Lengths()) {
      SCOPED_TRACE("start " + std::to_string(r.start) + ", step " + std::to_string(r.step) + ", count " +
                   std::to_string(n));
      Guarded out(n, 1);
      K().ReadCubicInterpolatedFloat(out.Data(), n, source, r.limitIndex, r.start, r.step);
      const CubicReference want = ReferenceCubic(signal, n, r.limitIndex, r.start, r.step);
      for (int32_t j = 0; j < n; ++j)
        ASSERT_LE(fabsl(out[j] - want.Values[size_t(j)]), 4 * kFloatEps * want.Scale[size_t(j)]) << j;
      ASSERT_TRUE(out.GuardsIntact());
    }
  }
}

TEST_P(UtilityKernelTest, CubicReaderEdges) {
  std::vector<float> source(64);
  for (size_t i = 0; i < source.size(); ++i) source[i] = float(i * i % 17) - 3.5f;
  // Integer positions copy the source exactly.
  std::vector<float> out(40);
  K().ReadCubicInterpolatedFloat(out.data(), 40, source.data(), 62, 1.0, 1.0);
  for (int j = 0; j < 40; ++j) ASSERT_EQ(out[size_t(j)], source[size_t(j) + 1]) << j;
  // Positions 0, 2, ..., 18 with limit index 12: 6 kept (12's successor 14 passes
  // the limit), then 4 zeros.
  std::vector<float> ten(10, 99.0f);
  K().ReadCubicInterpolatedFloat(ten.data(), 10, source.data(), 12, 0.0, 2.0);
  for (int j = 0; j < 6; ++j) EXPECT_EQ(ten[size_t(j)], source[size_t(2 * j)]) << j;
  for (int j = 6; j < 10; ++j) EXPECT_EQ(ten[size_t(j)], 0.0f) << j;
  // Before the source: zeros, and position 0 repeats sample 0 as its left tap.
  std::vector<float> early(12, 99.0f);
  K().ReadCubicInterpolatedFloat(early.data(), 12, source.data(), 62, -2.0, 0.25);
  for (int j = 0; j < 8; ++j) EXPECT_EQ(early[size_t(j)], 0.0f) << j;
  EXPECT_EQ(early[8], source[0]);
  // Start or step that no position can hold: nothing read, no undefined conversion.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300}) {
    std::vector<float> odd(9, 99.0f);
    K().ReadCubicInterpolatedFloat(odd.data(), 9, source.data(), 62, bad, 1.0);
    for (float v : odd) EXPECT_EQ(v, 0.0f) << bad;
    K().ReadCubicInterpolatedFloat(odd.data(), 9, source.data(), 62, 3.0, bad);
    for (float v : odd) EXPECT_TRUE(std::isfinite(v)) << bad;
  }
  std::vector<float> none(3, 99.0f);
  K().ReadCubicInterpolatedFloat(none.data(), 0, source.data(), 62, 0.0, 1.0);
  K().ReadCubicInterpolatedFloat(none.data(), -5, source.data(), 62, 0.0, 1.0);
  EXPECT_EQ(none, std::vector<float>(3, 99.0f));
}

// Above 1024 positions the reader works in blocks; the result is the same as
// for one run of positions.
TEST_P(UtilityKernelTest, CubicReaderLongRunsAcrossBlocks) {
  const std::vector<float> signal = Signal(6000, 5, false, 1.0f);
  for (int32_t n : {1024, 1025, 2048, 3001}) {
    SCOPED_TRACE(n);
    std::vector<float> out(static_cast<size_t>(n));
    K().ReadCubicInterpolatedFloat(out.data(), n, signal.data(), 5998, 0.5, 1.9);
    const CubicReference want = ReferenceCubic(signal, n, 5998, 0.5, 1.9);
    for (int32_t j = 0; j < n; ++j)
      ASSERT_LE(fabsl(out[size_t(j)] - want.Values[size_t(j)]), 4 * kFloatEps * want.Scale[size_t(j)]) << j;
  }
}

// ---- ApplyTiltGainFloat -------------------------------------------------------------

TEST_P(UtilityKernelTest, TiltMatchesDecibelsPerOctave) {
  struct Case {
    double slope, rate;
  };
  const Case cases[] = {{-6.0, 48000.0}, {3.0, 44100.0}, {4.5, 96000.0}, {-1.5, 8000.0}};
  std::vector<int32_t> counts = Lengths();
  counts.insert(counts.end(), {2048, 3001});
  for (const Case& c : cases) {
    for (int32_t n : counts) {
      for (bool inPlace : {false, true}) {
        SCOPED_TRACE("slope " + std::to_string(c.slope) + ", count " + std::to_string(n) +
                     (inPlace ? ", in place" : ""));
        const std::vector<float> in = Signal(n, uint32_t(n), false);
        Guarded out(n, 0);
        if (inPlace) {
          out.Fill(in);
          K().ApplyTiltGainFloat(out.Data(), out.Data(), n, c.slope, c.rate);
        } else {
          K().ApplyTiltGainFloat(out.Data(), in.data(), n, c.slope, c.rate);
        }
        const double s = 1.0 / (40.0 * n);
        for (int32_t k = 0; k < n; ++k) {
          const long double r = std::max<long double>(float(k * c.rate * s), 1.0L);
          const long double gain = powl(10.0L, c.slope * log2l(r) / 20.0L);
          const long double exponent = fabsl(c.slope * log2l(r) / 20.0L * logl(10.0L));
          const long double want = gain * in[size_t(k)];
          ASSERT_LE(fabsl(out[k] - want), 4.0L * (1.0L + exponent) * kFloatEps * fabsl(want) + 1e-37L) << k;
        }
        ASSERT_TRUE(out.GuardsIntact());
      }
    }
  }
}

TEST_P(UtilityKernelTest, TiltLeavesBinsAtOrBelowTwentyHertz) {
  const std::vector<float> in = Signal(1000, 3, false);
  std::vector<float> out(in.size());
  K().ApplyTiltGainFloat(out.data(), in.data(), 1000, 0.0, 48000.0);
  EXPECT_EQ(out, in);
  // rate 2000, 1000 bins: r = k / 20, so bins 0 to 20 (r at most 1) stay.
  K().ApplyTiltGainFloat(out.data(), in.data(), 1000, 6.0, 2000.0);
  for (size_t k = 0; k <= 20; ++k) EXPECT_EQ(out[k], in[k]) << k;
  EXPECT_NE(out[21], in[21]);
}

// ---- ScrambleBytes ---------------------------------------------------------------------

TEST_P(UtilityKernelTest, ScramblerRestoresSplitsAndAgreesAcrossBuilds) {
  std::vector<uint8_t> zeros(8, 0);
  uint8_t key = 0xA7;
  K().ScrambleBytes(zeros.data(), 8, &key);
  // The key sequence itself: each key is (previous + 0x3B) XOR 0x96.
  EXPECT_EQ(zeros, (std::vector<uint8_t>{0xA7, 0x74, 0x39, 0xE2, 0x8B, 0x50, 0x1D, 0xCE}));
  EXPECT_EQ(key, 0x9F);

  std::vector<uint8_t> data(1000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + i / 3);
  const std::vector<uint8_t> original = data;
  for (int32_t split : {0, 1, 31, 32, 33, 500, 999, 1000}) {
    SCOPED_TRACE(split);
    std::vector<uint8_t> whole = original, pieces = original;
    uint8_t wholeKey = 0xA7, pieceKey = 0xA7;
    K().ScrambleBytes(whole.data(), 1000, &wholeKey);
    K().ScrambleBytes(pieces.data(), split, &pieceKey);
    K().ScrambleBytes(pieces.data() + split, 1000 - split, &pieceKey);
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(pieceKey, wholeKey);
    EXPECT_EQ(wholeKey, 0x3F);
    // The same bytes as the baseline build.
    std::vector<uint8_t> baseline = original;
    uint8_t baselineKey = 0xA7;
    Sse2Build().ScrambleBytes(baseline.data(), 1000, &baselineKey);
    EXPECT_EQ(whole, baseline);
    uint8_t againKey = 0xA7;
    K().ScrambleBytes(whole.data(), 1000, &againKey);
    EXPECT_EQ(whole, original);
  }
  uint8_t unchanged = 0x42;
  K().ScrambleBytes(data.data(), 0, &unchanged);
  K().ScrambleBytes(data.data(), -4, &unchanged);
  EXPECT_EQ(unchanged, 0x42);
  EXPECT_EQ(data, original);
}

TARNWICK_INSTANTIATE_BUILDS(UtilityKernelTest);

}  // namespace
