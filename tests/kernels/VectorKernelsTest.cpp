// The float vector kernels of each build against scalar references written from
// their formulas: level test, clamps and affine maps, mid/side, ramps, mixes and
// strided gathers; the output guard and the peak search.

#include <algorithm>
#include <cfloat>
#include <functional>

#include "KernelTestSupport.h"
#include "platform/YVector.h"

namespace vectorkernels_test {

namespace {

using namespace kerneltest;

// The processor's min and max: the second operand for NaN or equal operands.
float ProcMin(float a, float b) { return a < b ? a : b; }
float ProcMax(float a, float b) { return a > b ? a : b; }

// Upper bound first, lower second; a NaN becomes the bounds in the SSE2 build
// and passes through the wider builds.
float RefClamp(bool fused, float v, float lower, float upper) {
  if (fused && std::isnan(v)) return v;
  return ProcMax(ProcMin(v, upper), lower);
}

// First element where got differs from want (NaNs equal), or success.
::testing::AssertionResult SameArray(const float* got, const std::vector<float>& want, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!SameFloat(got[i], want[size_t(i)]))
      return ::testing::AssertionFailure() << "element " << i << ": got " << got[i] << " want " << want[size_t(i)];
  return ::testing::AssertionSuccess();
}

// ---- one source, one destination, element-wise ------------------------------------

struct MapCase {
  const char* name;
  std::function<void(const BuildTable&, float* dst, const float* src, int32_t n)> run;
  std::function<float(bool fused, float x)> reference;
};

const std::vector<MapCase>& MapCases() {
  static const std::vector<MapCase> cases = {
      {"FractionalPartFloat",
       [](const BuildTable& k, float* d, const float* s, int32_t n) { k.FractionalPartFloat(d, s, n); },
       [](bool, float x) { return x - std::floor(x); }},
      {"ConstantMinusFloat",
       [](const BuildTable& k, float* d, const float* s, int32_t n) { k.ConstantMinusFloat(d, s, n, 1.5f); },
       [](bool, float x) { return 1.5f - x; }},
      {"ClampFloat",
       [](const BuildTable& k, float* d, const float* s, int32_t n) { k.ClampFloat(d, s, n, -2.0f, 3.0f); },
       [](bool fused, float x) { return RefClamp(fused, x, -2.0f, 3.0f); }},
      {"ClampFloat crossed bounds",
       [](const BuildTable& k, float* d, const float* s, int32_t n) { k.ClampFloat(d, s, n, 1.0f, 0.0f); },
       [](bool fused, float x) { return RefClamp(fused, x, 1.0f, 0.0f); }},
      {"ClampFloat zero bound",
       [](const BuildTable& k, float* d, const float* s, int32_t n) { k.ClampFloat(d, s, n, 0.0f, 1.0f); },
       [](bool fused, float x) { return RefClamp(fused, x, 0.0f, 1.0f); }},
      {"OffsetScaleFloat",
       [](const BuildTable& k, float* d, const float* s, int32_t n) { k.OffsetScaleFloat(d, s, n, -2.0f, 0.3f); },
       [](bool, float x) { return (x + -2.0f) * 0.3f; }},
      {"OffsetScaleClampFloat",
       [](const BuildTable& k, float* d, const float* s, int32_t n) {
         k.OffsetScaleClampFloat(d, s, n, 0.5f, 0.7f, -1.0f, 1.0f);
       },
       [](bool fused, float x) { return RefClamp(fused, (x + 0.5f) * 0.7f, -1.0f, 1.0f); }},
      {"ScaleOffsetFloat",
       [](const BuildTable& k, float* d, const float* s, int32_t n) { k.ScaleOffsetFloat(d, s, n, 0.3f, 0.1f); },
       [](bool fused, float x) { return RefMulAdd(fused, x, 0.3f, 0.1f); }},
      {"FourthPowerFloat",
       [](const BuildTable& k, float* d, const float* s, int32_t n) { k.FourthPowerFloat(d, s, n); },
       [](bool, float x) {
         const float s = x * x;
         return s * s;
       }},
  };
  return cases;
}

class MapKernelTest : public KernelBuildTest {};

TEST_P(MapKernelTest, MatchesReferenceForEveryLayout) {
  for (const MapCase& c : MapCases()) {
    for (const Layout& l : Layouts(true)) {
      SCOPED_TRACE(std::string(c.name) + ", " + Where(l));
      const std::vector<float> src = Signal(l.Count, uint32_t(l.Count) + 17, true);
      std::vector<float> want(src.size());
      for (size_t i = 0; i < src.size(); ++i) want[i] = c.reference(K().Fused(), src[i]);
      Guarded out(l.Count, l.Offset);
      Guarded in(l.Count, 1 - l.Offset);
      in.Fill(src);
      if (l.InPlace) {
        out.Fill(src);
        c.run(K(), out.Data(), out.Data(), l.Count);
      } else {
        c.run(K(), out.Data(), in.Data(), l.Count);
      }
      ASSERT_TRUE(SameArray(out.Data(), want, l.Count));
      ASSERT_TRUE(out.GuardsIntact());
    }
  }
}

TEST_P(MapKernelTest, NegatesBySignBit) {
  for (const Layout& l : Layouts(false)) {
    SCOPED_TRACE(Where(l));
    std::vector<float> src = Signal(l.Count, 5, true);
    if (l.Count > 2) src[1] = std::bit_cast<float>(0x7FC12345u);  // a NaN with a payload
    Guarded x(l.Count, l.Offset);
    x.Fill(src);
    K().NegateFloat(x.Data(), l.Count);
    for (int32_t i = 0; i < l.Count; ++i)
      ASSERT_EQ(std::bit_cast<uint32_t>(x[i]), std::bit_cast<uint32_t>(src[size_t(i)]) ^ 0x80000000u) << i;
    ASSERT_TRUE(x.GuardsIntact());
  }
}

TEST_P(MapKernelTest, KnownValues) {
  struct Case {
    const char* what;
    std::function<void(const BuildTable&, float*, const float*, int32_t)> run;
    std::vector<float> in, out;
  };
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {"fraction",
       [](const BuildTable& k, float* d, const float* s, int32_t n) { k.FractionalPartFloat(d, s, n); },
       {2.75f, -0.25f, -1e-10f, inf, 3.0f},
       {0.75f, 0.75f, 1.0f, nan, 0.0f}},
      {"clamp",
       [](const BuildTable& k, float* d, const float* s, int32_t n) { k.ClampFloat(d, s, n, -100000.0f, 100000.0f); },
       {0.25f, -0.5f, 1e6f, -1e6f, 100000.0f},
       {0.25f, -0.5f, 100000.0f, -100000.0f, 100000.0f}},
      {"crossed clamp",
       [](const BuildTable& k, float* d, const float* s, int32_t n) { k.ClampFloat(d, s, n, 1.0f, 0.0f); },
       {-5.0f, 0.5f, 5.0f},
       {1.0f, 1.0f, 1.0f}},
      {"offset scale",
       [](const BuildTable& k, float* d, const float* s, int32_t n) { k.OffsetScaleFloat(d, s, n, -2.0f, 0.25f); },
       {2.0f, 4.0f, 6.0f},
       {0.0f, 0.5f, 1.0f}},
      {"offset scale clamp",
       [](const BuildTable& k, float* d, const float* s, int32_t n) {
         k.OffsetScaleClampFloat(d, s, n, -2.0f, 0.25f, 0.0f, 1.0f);
       },
       {0.0f, 10.0f, 4.0f},
       {0.0f, 1.0f, 0.5f}},
      {"scale 0",
       [](const BuildTable& k, float* d, const float* s, int32_t n) { k.ScaleOffsetFloat(d, s, n, 0.0f, 0.375f); },
       {-7.0f, 1e30f, 0.0f},
       {0.375f, 0.375f, 0.375f}},
      {"fourth power",
       [](const BuildTable& k, float* d, const float* s, int32_t n) { k.FourthPowerFloat(d, s, n); },
       {-2.0f, 0.5f},
       {16.0f, 0.0625f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Repeated past a vector block, so the vector loop and the tail both see the values.
    std::vector<float> in, want;
    for (int r = 0; r < 12; ++r) {
      in.insert(in.end(), c.in.begin(), c.in.end());
      want.insert(want.end(), c.out.begin(), c.out.end());
    }
    std::vector<float> out(in.size());
    c.run(K(), out.data(), in.data(), int32_t(in.size()));
    EXPECT_TRUE(SameArray(out.data(), want, int32_t(in.size())));
  }
  const float neg[] = {0.0f, -0.0f};
  float x[] = {0.0f, -0.0f};
  K().NegateFloat(x, 2);
  EXPECT_TRUE(std::signbit(x[0]) && x[0] == 0.0f);
  EXPECT_TRUE(!std::signbit(x[1]) && x[1] == neg[0]);
}

TEST_P(MapKernelTest, ThresholdTest) {
  const float t = 1e-8f;
  for (int32_t n : Lengths()) {
    SCOPED_TRACE("count " + std::to_string(n));
    std::vector<float> x(size_t(n) + 1, 0.0f);
    EXPECT_FALSE(K().ExceedsThresholdFloat(x.data() + 1, n, t));
    // A single element at the threshold, at either sign, anywhere; just below it never counts.
    for (int32_t at = 0; at < n; at += (n > 60 ? 97 : 1)) {
      x[size_t(at) + 1] = std::nextafter(t, 0.0f);
      ASSERT_FALSE(K().ExceedsThresholdFloat(x.data() + 1, n, t)) << at;
      x[size_t(at) + 1] = (at % 2) ? -t : t;
      ASSERT_TRUE(K().ExceedsThresholdFloat(x.data() + 1, n, t)) << at;
      x[size_t(at) + 1] = 0.0f;
    }
    std::vector<float> nans(size_t(n), std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(K().ExceedsThresholdFloat(nans.data(), n, t));
    std::vector<float> ones(size_t(n), 1.0f);
    EXPECT_FALSE(K().ExceedsThresholdFloat(ones.data(), n, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(K().ExceedsThresholdFloat(ones.data(), n, 1.0f), n > 0);
  }
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(K().ExceedsThresholdFloat(&inf, 1, 1e30f));
  EXPECT_FALSE(K().ExceedsThresholdFloat(&inf, 0, 0.0f));
  EXPECT_FALSE(K().ExceedsThresholdFloat(&inf, -3, 0.0f));
}

TARNWICK_INSTANTIATE_BUILDS(MapKernelTest);

// The output guard and the peak search against scalar references written from
// their rules and against the framework vector layer's routines they took over
// from, bit for bit, with the special values (signed zeros, NaN of either sign
// and with a payload, infinities, the largest float, subnormals, the bounds and
// their neighbours) at positions that fall into vector blocks and into tails.
class GuardKernelTest : public KernelBuildTest {};

std::vector<float> GuardSignal(int32_t count, float limit) {
  const float inf = std::numeric_limits<float>::infinity();
  const float specials[] = {0.0f,
                            -0.0f,
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            std::bit_cast<float>(0x7FA12345u),  // a signalling NaN with a payload
                            std::bit_cast<float>(0xFFC00001u),
                            inf,
                            -inf,
                            FLT_MAX,
                            -FLT_MAX,
                            std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::denorm_min(),
                            limit,
                            -limit,
                            std::nextafter(limit, inf),
                            std::nextafter(-limit, -inf),
                            std::nextafter(limit, 0.0f)};
  std::vector<float> v = Signal(count, uint32_t(count) * 3 + 1, false, limit);
  for (size_t i = 0; i < v.size(); ++i)
    if ((i * 7 + size_t(count)) % 3 == 0) v[i] = specials[(i + size_t(count)) % std::size(specials)];
  return v;
}

TEST_P(GuardKernelTest, FiniteClampMatchesTheScalarRuleBitForBit) {
  for (const float limit : {2.0f, 100000.0f}) {
    for (int32_t n = 0; n <= 70; ++n) {
      for (int offset = 0; offset < 4; ++offset) {
        SCOPED_TRACE("limit " + std::to_string(limit) + ", count " + std::to_string(n) + ", offset " +
                     std::to_string(offset));
        const std::vector<float> src = GuardSignal(n, limit);
        Guarded x(n, offset);
        x.Fill(src);
        std::vector<float> incumbent = src;
        YVector::FiniteClampInPlace(incumbent.data(), n, limit);
        K().FiniteClampFloat(x.Data(), n, limit);
        for (int32_t i = 0; i < n; ++i) {
          const float v = src[size_t(i)];
          const float want = !(std::fabs(v) <= FLT_MAX) ? 0.0f : v > limit ? limit : v < -limit ? -limit : v;
          ASSERT_EQ(std::bit_cast<uint32_t>(x[i]), std::bit_cast<uint32_t>(want)) << "element " << i << ": " << v;
          ASSERT_EQ(std::bit_cast<uint32_t>(x[i]), std::bit_cast<uint32_t>(incumbent[size_t(i)])) << i;
        }
        ASSERT_TRUE(x.GuardsIntact());
      }
    }
  }
  float none = 1e9f;
  K().FiniteClampFloat(&none, -5, 1.0f);
  EXPECT_EQ(none, 1e9f);
}

// The guard over several channels: each channel as the one-array guard gives
// it, bit for bit, null channels left out and every guard intact. The counts
// include whole vectors of every build (the two-channel loop) and others.
TEST_P(GuardKernelTest, FiniteClampChannelsMatchesTheGuardOfEachChannel) {
  constexpr float kLimit = 2.0f;
  for (int32_t channels = 0; channels <= 4; ++channels) {
    for (const int32_t n : {0, 1, 4, 7, 8, 9, 16, 31, 32, 33, 48, 64, 70}) {
      for (int32_t nullAt = -1; nullAt < channels; ++nullAt) {
        SCOPED_TRACE(std::to_string(channels) + " channels, count " + std::to_string(n) + ", null " +
                     std::to_string(nullAt));
        std::vector<Guarded> data, want;
        std::vector<float*> pointers;
        for (int32_t c = 0; c < channels; ++c) {
          const std::vector<float> src = GuardSignal(n + c, kLimit);
          data.emplace_back(n, int(c % 4));
          want.emplace_back(n, int(c % 4));
          data.back().Fill({src.begin(), src.begin() + n});
          want.back().Fill({src.begin(), src.begin() + n});
          if (c != nullAt) K().FiniteClampFloat(want.back().Data(), n, kLimit);
        }
        for (int32_t c = 0; c < channels; ++c) pointers.push_back(c == nullAt ? nullptr : data[size_t(c)].Data());
        K().FiniteClampChannelsFloat(pointers.data(), channels, n, kLimit);
        for (int32_t c = 0; c < channels; ++c) {
          for (int32_t i = 0; i < n; ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(data[size_t(c)][i]), std::bit_cast<uint32_t>(want[size_t(c)][i]))
                << "channel " << c << ", element " << i;
          ASSERT_TRUE(data[size_t(c)].GuardsIntact());
        }
      }
    }
  }
}

TEST_P(GuardKernelTest, MaxAbsMatchesTheScanBitForBit) {
  const float inf = std::numeric_limits<float>::infinity();
  for (int32_t n = 0; n <= 70; ++n) {
    for (int offset = 0; offset < 4; ++offset) {
      SCOPED_TRACE("count " + std::to_string(n) + ", offset " + std::to_string(offset));
      Guarded x(n, offset);
      std::vector<float> src = GuardSignal(n, 2.0f);
      // Without the infinities, so that finite maxima win too; then with
      // one at a moving position.
      for (float& v : src) v = std::isinf(v) ? 0.5f : v;
      for (int32_t at = -1; at < n; at += 5) {
        if (at >= 0) src[size_t(at)] = at % 2 ? -inf : inf;
        x.Fill(src);
        float want = 0.0f;
        for (int32_t i = 0; i < n; ++i) want = std::fabs(src[size_t(i)]) > want ? std::fabs(src[size_t(i)]) : want;
        const float got = K().MaxAbsFloat(x.Data(), n);
        ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << "infinity at " << at;
        ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(YVector::MaxAbs(src.data(), n)));
        if (at >= 0) src[size_t(at)] = 0.25f;
      }
      ASSERT_TRUE(x.GuardsIntact());
    }
  }
  // Only NaNs and negative zeros: +0, as for no elements at all.
  const std::vector<float> empty = {-0.0f, std::numeric_limits<float>::quiet_NaN(), -0.0f,
                                    -std::numeric_limits<float>::quiet_NaN()};
  std::vector<float> quiet;
  for (int r = 0; r < 20; ++r) quiet.insert(quiet.end(), empty.begin(), empty.end());
  EXPECT_EQ(std::bit_cast<uint32_t>(K().MaxAbsFloat(quiet.data(), int32_t(quiet.size()))), 0u);
  EXPECT_EQ(std::bit_cast<uint32_t>(K().MaxAbsFloat(nullptr, 0)), 0u);
  // The largest of a long block, at its end, past every vector of the unrolled loop.
  std::vector<float> rising(4096);
  for (size_t i = 0; i < rising.size(); ++i) rising[i] = (i % 2 ? -1.0f : 1.0f) * float(i) / 4096.0f;
  EXPECT_EQ(K().MaxAbsFloat(rising.data(), 4096), 4095.0f / 4096.0f);
}

// The peak over several channels against one scalar scan of them all and
// against the per-channel peaks folded (what the meters took before), bit for
// bit: each channel at its own offset and with guards that would win if read,
// null channels left out, the largest value in each channel in turn, at
// counts that end in vector blocks and in tails.
TEST_P(GuardKernelTest, MaxAbsChannelsMatchesOneScanOverAllChannels) {
  constexpr float kWouldWin = 1e30f;
  for (int32_t channels = 0; channels <= 4; ++channels) {
    for (const int32_t n : {0, 1, 7, 8, 9, 16, 31, 32, 33, 40, 63, 64, 65, 70}) {
      for (int32_t nullAt = -1; nullAt < channels; ++nullAt) {
        for (int32_t loudest = 0; loudest < std::max(channels, 1); ++loudest) {
          SCOPED_TRACE(std::to_string(channels) + " channels, count " + std::to_string(n) + ", null " +
                       std::to_string(nullAt) + ", loudest " + std::to_string(loudest));
          std::vector<Guarded> data;
          std::vector<const float*> pointers;
          for (int32_t c = 0; c < channels; ++c) data.emplace_back(n, int(c % 4), kWouldWin);
          float want = 0.0f, folded = 0.0f;
          for (int32_t c = 0; c < channels; ++c) {
            std::vector<float> src = GuardSignal(n, 2.0f);
            for (float& v : src) v = std::isinf(v) ? 0.5f : v;
            // The loudest channel's peak sits at its last element (a tail
            // when the count is not a whole number of vectors).
            if (c == loudest && n > 0) src[size_t(n - 1)] = c % 2 ? -FLT_MAX : FLT_MAX;
            data[size_t(c)].Fill(src);
            pointers.push_back(c == nullAt ? nullptr : data[size_t(c)].Data());
            if (c == nullAt) continue;
            for (const float v : src) want = std::fabs(v) > want ? std::fabs(v) : want;
            folded = std::max(folded, K().MaxAbsFloat(data[size_t(c)].Data(), n));
          }
          const float got = K().MaxAbsChannelsFloat(pointers.data(), channels, n);
          ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want));
          ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(folded));
          for (const Guarded& g : data) ASSERT_TRUE(g.GuardsIntact());
        }
      }
    }
  }
}

// The peak found in every lane: one element larger than all the others, moved
// through each position of two channels (vector lanes of the unrolled and the
// one-vector blocks, and the tails), among NaNs of both signs and negative
// zeros that must never win. Every count from 0 to 70.
TEST_P(GuardKernelTest, MaxAbsChannelsFindsThePeakAtEveryPosition) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float background[] = {-0.0f, nan, 0.25f, -nan, -0.5f, 0.0f};
  for (int32_t n = 0; n <= 70; ++n) {
    Guarded a(n, 1, 1e30f), b(n, 3, 1e30f);
    std::vector<float> quiet(static_cast<size_t>(n), 0.0f);
    for (int32_t i = 0; i < n; ++i) quiet[size_t(i)] = background[size_t(i) % std::size(background)];
    const float* pointers[] = {a.Data(), b.Data()};
    a.Fill(quiet);
    b.Fill(quiet);
    const float none = K().MaxAbsChannelsFloat(pointers, 2, n);
    ASSERT_EQ(std::bit_cast<uint32_t>(none), std::bit_cast<uint32_t>(n > 4   ? 0.5f
                                                                     : n > 2 ? 0.25f
                                                                             : 0.0f))
        << "count " << n;
    for (int32_t at = 0; at < 2 * n; ++at) {
      SCOPED_TRACE("count " + std::to_string(n) + ", peak at " + std::to_string(at));
      Guarded& loud = at < n ? a : b;
      const int32_t i = at % n;
      std::vector<float> src = quiet;
      src[size_t(i)] = at % 2 ? -3.0f : 3.0f;
      loud.Fill(src);
      ASSERT_EQ(K().MaxAbsChannelsFloat(pointers, 2, n), 3.0f);
      ASSERT_EQ(K().MaxAbsFloat(loud.Data(), n), 3.0f);
      loud.Fill(quiet);
    }
    ASSERT_TRUE(a.GuardsIntact());
    ASSERT_TRUE(b.GuardsIntact());
  }
}

TARNWICK_INSTANTIATE_BUILDS(GuardKernelTest);

// ---- mid/side and deinterleave --------------------------------------------------------

class PairKernelTest : public KernelBuildTest {};

TEST_P(PairKernelTest, MidSideMatchesReferenceAndRoundTrips) {
  for (const Layout& l : Layouts(true)) {
    SCOPED_TRACE(Where(l));
    const std::vector<float> left = Signal(l.Count, 3, true), right = Signal(l.Count, 4, true);
    std::vector<float> mid(left.size()), side(left.size());
    for (size_t i = 0; i < left.size(); ++i) {
      mid[i] = (left[i] + right[i]) * 0.5f;
      side[i] = (left[i] - right[i]) * 0.5f;
    }
    Guarded a(l.Count, l.Offset), b(l.Count, l.Offset), inL(l.Count, 1 - l.Offset), inR(l.Count, 1 - l.Offset);
    a.Fill(left);
    b.Fill(right);
    inL.Fill(left);
    inR.Fill(right);
    if (l.InPlace)
      K().LeftRightToMidSideFloat(a.Data(), b.Data(), a.Data(), b.Data(), l.Count);
    else
      K().LeftRightToMidSideFloat(a.Data(), b.Data(), inL.Data(), inR.Data(), l.Count);
    ASSERT_TRUE(SameArray(a.Data(), mid, l.Count));
    ASSERT_TRUE(SameArray(b.Data(), side, l.Count));

    std::vector<float> backL(left.size()), backR(left.size());
    for (size_t i = 0; i < left.size(); ++i) {
      backL[i] = mid[i] + side[i];
      backR[i] = mid[i] - side[i];
    }
    if (l.InPlace) {
      K().MidSideToLeftRightFloat(a.Data(), b.Data(), a.Data(), b.Data(), l.Count);
    } else {
      inL.Fill(mid);
      inR.Fill(side);
      K().MidSideToLeftRightFloat(a.Data(), b.Data(), inL.Data(), inR.Data(), l.Count);
    }
    ASSERT_TRUE(SameArray(a.Data(), backL, l.Count));
    ASSERT_TRUE(SameArray(b.Data(), backR, l.Count));
    ASSERT_TRUE(a.GuardsIntact() && b.GuardsIntact());
  }
}

TEST_P(PairKernelTest, MidSideKnownPairs) {
  float l[] = {1.0f, 1.0f}, r[] = {1.0f, -1.0f};
  K().LeftRightToMidSideFloat(l, r, l, r, 2);
  EXPECT_EQ(l[0], 1.0f);
  EXPECT_EQ(r[0], 0.0f);
  EXPECT_EQ(l[1], 0.0f);
  EXPECT_EQ(r[1], 1.0f);
  K().MidSideToLeftRightFloat(l, r, l, r, 2);
  EXPECT_EQ(l[0], 1.0f);
  EXPECT_EQ(r[0], 1.0f);
  EXPECT_EQ(l[1], 1.0f);
  EXPECT_EQ(r[1], -1.0f);
}

TEST_P(PairKernelTest, DeinterleaveSplitsFramesAndIgnoresAnOddFloat) {
  for (const Layout& l : Layouts(false)) {
    SCOPED_TRACE(Where(l));
    const std::vector<float> interleaved = Signal(l.Count, 9, true);
    const int32_t frames = l.Count >= 2 ? l.Count / 2 : 0;
    Guarded first(frames, l.Offset), second(frames, l.Offset), in(l.Count, 1 - l.Offset);
    in.Fill(interleaved);
    K().DeinterleavePairFloat(first.Data(), second.Data(), in.Data(), l.Count);
    std::vector<float> even(static_cast<size_t>(frames)), odd(static_cast<size_t>(frames));
    for (int32_t f = 0; f < frames; ++f) {
      even[size_t(f)] = interleaved[size_t(2 * f)];
      odd[size_t(f)] = interleaved[size_t(2 * f + 1)];
    }
    ASSERT_TRUE(SameArray(first.Data(), even, frames));
    ASSERT_TRUE(SameArray(second.Data(), odd, frames));
    ASSERT_TRUE(first.GuardsIntact() && second.GuardsIntact());
  }
}

TARNWICK_INSTANTIATE_BUILDS(PairKernelTest);

// ---- ramps ------------------------------------------------------------------------------

// The ramp the SSE2 build computes: below `block` elements a running sum from
// start; otherwise four lanes start + k * step advanced by 4 * step over the
// first m = count - count % block elements, then m * step + start and a running
// sum. Returns the value after the last element.
double Sse2Ramp(int32_t count, double start, double step, int32_t block, std::vector<double>& values) {
  values.assign(size_t(count > 0 ? count : 0), 0.0);
  int32_t i = 0;
  double v = start;
  if (count >= block) {
    const int32_t m = count - count % block;
    double lanes[4];
    for (int k = 0; k < 4; ++k) lanes[k] = start + double(k) * step;
    for (; i < m; i += 4)
      for (int k = 0; k < 4; ++k) {
        values[size_t(i + k)] = lanes[k];
        lanes[k] += 4.0 * step;
      }
    v = double(m) * step + start;
  }
  for (; i < count; ++i) {
    values[size_t(i)] = v;
    v += step;
  }
  return v;
}

struct RampCase {
  double start, step;
  bool exact;  // dyadic values: every build's double ramp is exact
};
const RampCase kRamps[] = {
    {0.25, 1.0 / 1024, true}, {-3.0, 0.5, true}, {1.0, 0.0, true}, {0.1, 0.0123456789, false}, {1000.3, -0.71, false}};

class RampKernelTest : public KernelBuildTest {
 protected:
  // The float each element must hold (SSE2: exactly; wider builds: exactly for
  // dyadic ramps, else within one float step of the exact ramp value).
  void ExpectRamp(const float* got, const RampCase& r, int32_t n, int32_t block,
                  const std::function<float(int32_t, float)>& apply,
                  const std::function<double(int32_t)>& scale) const {
    std::vector<double> values;
    Sse2Ramp(n, r.start, r.step, block, values);
    const bool exact = !K().Fused() || r.exact;
    for (int32_t i = 0; i < n; ++i) {
      const float want = apply(i, float(exact ? values[size_t(i)] : r.start + i * r.step));
      const double tolerance = exact ? 0.0 : 2.0 * kFloatEps * scale(i);
      ASSERT_TRUE(exact ? SameFloat(got[i], want) : Near(got[i], want, tolerance))
          << "element " << i << " got " << got[i] << " want " << want;
    }
  }
};

TEST_P(RampKernelTest, RampFloat) {
  for (const RampCase& r : kRamps)
    for (const Layout& l : Layouts(false)) {
      SCOPED_TRACE(Where(l) + ", step " + std::to_string(r.step));
      Guarded out(l.Count, l.Offset);
      const double next = K().RampFloat(out.Data(), l.Count, r.start, r.step);
      ExpectRamp(
          out.Data(), r, l.Count, 8, [](int32_t, float g) { return g; },
          [&](int32_t i) { return std::fabs(r.start + i * r.step); });
      std::vector<double> values;
      const double want = Sse2Ramp(l.Count, r.start, r.step, 8, values);
      if (!K().Fused() || r.exact) {
        ASSERT_EQ(next, want);
      } else {
        ASSERT_NEAR(next, want, 1e-12 * (std::fabs(r.start) + l.Count * std::fabs(r.step)));
      }
      ASSERT_TRUE(out.GuardsIntact());
    }
}

TEST_P(RampKernelTest, GainRamps) {
  for (const RampCase& r : kRamps)
    for (const Layout& l : Layouts(true)) {
      SCOPED_TRACE(Where(l) + ", step " + std::to_string(r.step));
      const std::vector<float> src = Signal(l.Count, 21, true), old = Signal(l.Count, 22, false);
      Guarded out(l.Count, l.Offset), in(l.Count, 1 - l.Offset);
      in.Fill(src);
      out.Fill(src);
      const float* source = l.InPlace ? out.Data() : in.Data();
      const double next = K().GainRampFloat(out.Data(), source, l.Count, r.start, r.step);
      ExpectRamp(
          out.Data(), r, l.Count, 8, [&](int32_t i, float g) { return g * src[size_t(i)]; },
          [&](int32_t i) { return std::fabs(src[size_t(i)] * (r.start + i * r.step)); });
      std::vector<double> values;
      if (!K().Fused() || r.exact) {
        ASSERT_EQ(next, Sse2Ramp(l.Count, r.start, r.step, 8, values));
      }

      // Accumulating form: dst + gain * src, fused in the wider builds.
      out.Fill(old);
      in.Fill(src);
      K().GainRampAddFloat(out.Data(), in.Data(), l.Count, r.start, r.step);
      ExpectRamp(
          out.Data(), r, l.Count, 8,
          [&](int32_t i, float g) { return RefMulAdd(K().Fused(), g, src[size_t(i)], old[size_t(i)]); },
          [&](int32_t i) { return std::fabs(old[size_t(i)]) + std::fabs(src[size_t(i)] * (r.start + i * r.step)); });
      ASSERT_TRUE(out.GuardsIntact());
    }
}

TEST_P(RampKernelTest, CrossfadeRamp) {
  const double stepsB[] = {1.0 / 512, -0.003};
  for (const RampCase& r : kRamps)
    for (double stepB : stepsB)
      for (const Layout& l : Layouts(true)) {
        SCOPED_TRACE(Where(l));
        const std::vector<float> a = Signal(l.Count, 31, true), b = Signal(l.Count, 32, true);
        Guarded out(l.Count, l.Offset), inA(l.Count, 1 - l.Offset), inB(l.Count, 1 - l.Offset);
        inA.Fill(a);
        inB.Fill(b);
        out.Fill(b);
        const double startB = 0.5;
        K().CrossfadeRampFloat(out.Data(), inA.Data(), l.InPlace ? out.Data() : inB.Data(), l.Count, r.start, r.step,
                               startB, stepB);
        std::vector<double> gA, gB;
        Sse2Ramp(l.Count, r.start, r.step, 4, gA);
        Sse2Ramp(l.Count, startB, stepB, 4, gB);
        const bool exact = !K().Fused() || (r.exact && stepB > 0);
        for (int32_t i = 0; i < l.Count; ++i) {
          const size_t s = size_t(i);
          if (exact) {
            const float want = RefMulAdd(K().Fused(), float(gB[s]), b[s], float(gA[s]) * a[s]);
            ASSERT_TRUE(SameFloat(out[i], want)) << i << ": " << out[i] << " vs " << want;
          } else {
            const double ga = r.start + i * r.step, gb = startB + i * stepB;
            const double want = double(float(ga) * a[s]) + double(float(gb)) * b[s];
            const double tolerance = 4.0 * kFloatEps * (std::fabs(ga * a[s]) + std::fabs(gb * b[s]));
            ASSERT_TRUE(Near(out[i], want, tolerance)) << i << ": " << out[i] << " vs " << want;
          }
        }
        ASSERT_TRUE(out.GuardsIntact());
      }
}

TEST_P(RampKernelTest, KnownValues) {
  float out[9];
  EXPECT_EQ(K().RampFloat(out, 8, 0.0, 0.125), 1.0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], 0.125f * float(i));
  out[0] = 42.0f;
  EXPECT_EQ(K().RampFloat(out, 0, 0.3, 0.1), 0.3);
  EXPECT_EQ(K().RampFloat(out, -5, 0.3, 0.1), 0.3);
  EXPECT_EQ(out[0], 42.0f);
  EXPECT_EQ(K().RampFloat(out, 1, 0.3, 0.1), 0.3 + 0.1);
  EXPECT_EQ(out[0], float(0.3));

  // A fade-in from silence reaches 1 after the block.
  std::vector<float> src(100, 1.0f), dst(100);
  EXPECT_NEAR(K().GainRampFloat(dst.data(), src.data(), 100, 0.0, 1.0 / 100), 1.0, 1e-15);
  EXPECT_EQ(dst[0], 0.0f);
  // Gain 0, step 0 accumulates nothing.
  std::vector<float> acc = Signal(100, 8, false), before = acc;
  K().GainRampAddFloat(acc.data(), src.data(), 100, 0.0, 0.0);
  EXPECT_EQ(acc, before);

  // A ramp continued from the returned value equals one call over the whole length.
  std::vector<float> whole(1000), parts(1000);
  K().RampFloat(whole.data(), 1000, 0.1, 0.001);
  const double next = K().RampFloat(parts.data(), 333, 0.1, 0.001);
  K().RampFloat(parts.data() + 333, 667, next, 0.001);
  for (int i = 0; i < 1000; ++i) ASSERT_LE(std::fabs(whole[size_t(i)] - parts[size_t(i)]), 1e-7f) << i;
}

TARNWICK_INSTANTIATE_BUILDS(RampKernelTest);

// ---- mixes ------------------------------------------------------------------------------

struct MixCase {
  const char* name;
  bool writesDst2;  // the spread kernels write a second destination
  std::function<void(const BuildTable&, float* d, float* d2, const float* a, const float* b, const float* c,
                     int32_t n)>
      run;
  // (fused, dst, dst2, a, b, c) -> new dst and dst2.
  std::function<std::pair<float, float>(bool, float, float, float, float, float)> reference;
};

const std::vector<MixCase>& MixCases() {
  static const std::vector<MixCase> cases = {
      {"AddFloat", false,
       [](const BuildTable& k, float* d, float*, const float* a, const float*, const float*, int32_t n) {
         k.AddFloat(d, a, n);
       },
       [](bool, float d, float, float a, float, float) { return std::pair(d + a, 0.0f); }},
      {"MultiplyAddFloat", false,
       [](const BuildTable& k, float* d, float*, const float* a, const float*, const float*, int32_t n) {
         k.MultiplyAddFloat(d, a, n, 0.3f);
       },
       [](bool f, float d, float, float a, float, float) { return std::pair(RefMulAdd(f, a, 0.3f, d), 0.0f); }},
      {"MixTwoFloat", false,
       [](const BuildTable& k, float* d, float*, const float* a, const float* b, const float*, int32_t n) {
         k.MixTwoFloat(d, a, b, n, 0.7f, -1.3f);
       },
       [](bool f, float, float, float a, float b, float) {
         return std::pair(RefMulAdd(f, b, -1.3f, a * 0.7f), 0.0f);
       }},
      {"CrossfadeInPlaceFloat", false,
       [](const BuildTable& k, float* d, float*, const float* a, const float*, const float*, int32_t n) {
         k.CrossfadeInPlaceFloat(d, a, n, 0.6f, 0.4f);
       },
       [](bool f, float d, float, float a, float, float) { return std::pair(RefMulAdd(f, a, 0.4f, d * 0.6f), 0.0f); }},
      {"CrossfadeInPlaceGainsFloat", false,
       [](const BuildTable& k, float* d, float*, const float* a, const float* b, const float* c, int32_t n) {
         k.CrossfadeInPlaceGainsFloat(d, a, n, b, c);
       },
       [](bool f, float d, float, float a, float b, float c) { return std::pair(RefMulAdd(f, a, c, d * b), 0.0f); }},
      {"InterpolateFloat", false,
       [](const BuildTable& k, float* d, float*, const float* a, const float* b, const float* c, int32_t n) {
         k.InterpolateFloat(d, a, b, n, c);
       },
       [](bool f, float, float, float a, float b, float t) { return std::pair(RefMulAdd(f, b - a, t, a), 0.0f); }},
      {"SpreadToPairFloat", true,
       [](const BuildTable& k, float* d, float* d2, const float* a, const float*, const float*, int32_t n) {
         k.SpreadToPairFloat(d, d2, a, n, -0.9f);
       },
       [](bool, float, float, float a, float, float) { return std::pair(a * -0.9f, a * -0.9f); }},
      {"SpreadToPairAddFloat", true,
       [](const BuildTable& k, float* d, float* d2, const float* a, const float*, const float*, int32_t n) {
         k.SpreadToPairAddFloat(d, d2, a, n, 1.7f);
       },
       [](bool, float d, float d2, float a, float, float) { return std::pair(d + a * 1.7f, d2 + a * 1.7f); }},
      {"SpreadToPairGainsFloat", true,
       [](const BuildTable& k, float* d, float* d2, const float* a, const float* b, const float*, int32_t n) {
         k.SpreadToPairGainsFloat(d, d2, a, b, n);
       },
       [](bool, float, float, float a, float b, float) { return std::pair(a * b, a * b); }},
      {"SpreadToPairGainsAddFloat", true,
       [](const BuildTable& k, float* d, float* d2, const float* a, const float* b, const float*, int32_t n) {
         k.SpreadToPairGainsAddFloat(d, d2, a, b, n);
       },
       [](bool, float d, float d2, float a, float b, float) { return std::pair(d + a * b, d2 + a * b); }},
  };
  return cases;
}

class MixKernelTest : public KernelBuildTest {};

TEST_P(MixKernelTest, MatchesReferenceForEveryLayout) {
  for (const MixCase& c : MixCases())
    for (const Layout& l : Layouts(false)) {
      SCOPED_TRACE(std::string(c.name) + ", " + Where(l));
      const std::vector<float> d0 = Signal(l.Count, 41, true), e0 = Signal(l.Count, 42, true),
                               a = Signal(l.Count, 43, true), b = Signal(l.Count, 44, true, 1.0f),
                               t = Signal(l.Count, 45, false, 1.0f);
      Guarded dst(l.Count, l.Offset), dst2(l.Count, l.Offset), inA(l.Count, 1 - l.Offset), inB(l.Count, 1 - l.Offset),
          inC(l.Count, l.Offset);
      dst.Fill(d0);
      dst2.Fill(e0);
      inA.Fill(a);
      inB.Fill(b);
      inC.Fill(t);
      c.run(K(), dst.Data(), dst2.Data(), inA.Data(), inB.Data(), inC.Data(), l.Count);
      std::vector<float> want(d0.size()), want2(d0.size());
      for (size_t i = 0; i < d0.size(); ++i)
        std::tie(want[i], want2[i]) = c.reference(K().Fused(), d0[i], e0[i], a[i], b[i], t[i]);
      ASSERT_TRUE(SameArray(dst.Data(), want, l.Count));
      if (c.writesDst2) {
        ASSERT_TRUE(SameArray(dst2.Data(), want2, l.Count));
      } else {
        ASSERT_TRUE(SameArray(dst2.Data(), e0, l.Count)) << "the second destination was touched";
      }
      ASSERT_TRUE(dst.GuardsIntact() && dst2.GuardsIntact());
    }
}

// A destination may be any source: the block path interpolates into b, mixes
// into a, and so on.
TEST_P(MixKernelTest, DestinationMayBeASource) {
  for (int32_t n : {1, 7, 33, 257}) {
    SCOPED_TRACE(n);
    const std::vector<float> a = Signal(n, 51, false), b = Signal(n, 52, false), t = Signal(n, 53, false, 1.0f);
    std::vector<float> want(static_cast<size_t>(n)), io = b;
    K().InterpolateFloat(want.data(), a.data(), b.data(), n, t.data());
    K().InterpolateFloat(io.data(), a.data(), io.data(), n, t.data());
    EXPECT_EQ(io, want);
    io = a;
    K().MixTwoFloat(want.data(), a.data(), b.data(), n, 0.3f, 0.6f);
    K().MixTwoFloat(io.data(), io.data(), b.data(), n, 0.3f, 0.6f);
    EXPECT_EQ(io, want);
    io = a;
    K().SpreadToPairFloat(want.data(), std::vector<float>(size_t(n)).data(), a.data(), n, 0.5f);
    std::vector<float> other(static_cast<size_t>(n));
    K().SpreadToPairFloat(io.data(), other.data(), io.data(), n, 0.5f);
    EXPECT_EQ(io, want);
    EXPECT_EQ(other, want);
  }
}

TEST_P(MixKernelTest, KnownValues) {
  const int32_t n = 40;
  const std::vector<float> a(n, 0.25f), b(n, 0.75f), zeros(n, 0.0f), ones(n, 1.0f);
  std::vector<float> out(n);
  K().InterpolateFloat(out.data(), a.data(), b.data(), n, ones.data());
  EXPECT_EQ(out, b);
  K().InterpolateFloat(out.data(), a.data(), b.data(), n, zeros.data());
  EXPECT_EQ(out, a);
  out = b;
  K().CrossfadeInPlaceFloat(out.data(), a.data(), n, 1.0f, 0.0f);
  EXPECT_EQ(out, b);
  K().CrossfadeInPlaceFloat(out.data(), a.data(), n, 0.0f, 1.0f);
  EXPECT_EQ(out, a);
  K().MixTwoFloat(out.data(), b.data(), a.data(), n, 1.0f, 0.0f);
  EXPECT_EQ(out, b);
  out = a;
  K().MultiplyAddFloat(out.data(), b.data(), n, 0.0f);
  EXPECT_EQ(out, a);
  std::vector<float> x(n, 0.0f), y(n, 0.0f);
  K().SpreadToPairAddFloat(x.data(), y.data(), b.data(), 0, 2.0f);
  K().SpreadToPairGainsAddFloat(x.data(), y.data(), b.data(), b.data(), -1);
  EXPECT_EQ(x, zeros);
  K().SpreadToPairAddFloat(x.data(), y.data(), b.data(), n, 0.3f);
  for (int i = 0; i < n; ++i) EXPECT_EQ(x[size_t(i)], 0.75f * 0.3f);
  EXPECT_EQ(x, y);
}

TARNWICK_INSTANTIATE_BUILDS(MixKernelTest);

// ---- strided gathers ----------------------------------------------------------------------

class GatherKernelTest : public KernelBuildTest {};

TEST_P(GatherKernelTest, EveryStrideAndCountReadsOnlyItsElements) {
  const int32_t strides[] = {-3, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 32, 64, 128, 256, 512};
  for (int32_t stride : strides)
    for (const Layout& l : Layouts(false)) {
      if (std::abs(stride) >= 64 && l.Count > 260) continue;  // keep the sources small
      SCOPED_TRACE("stride " + std::to_string(stride) + ", " + Where(l));
      // The source holds exactly the elements the kernel may read, so any read
      // beyond them is caught by the address sanitizer.
      const int64_t span = l.Count > 0 ? int64_t(l.Count - 1) * std::abs(stride) + 1 : 0;
      std::vector<float> storage(size_t(span + l.Offset + (span == 0 ? 1 : 0)));
      const std::vector<float> values = Signal(int32_t(span), uint32_t(stride + 1000), true);
      std::copy(values.begin(), values.end(), storage.begin() + l.Offset);
      const float* src = storage.data() + l.Offset + (stride < 0 && span > 0 ? span - 1 : 0);
      std::vector<float> picked(static_cast<size_t>(l.Count > 0 ? l.Count : 0));
      for (int32_t i = 0; i < l.Count; ++i) picked[size_t(i)] = src[int64_t(i) * stride];

      Guarded dst(l.Count, l.Offset);
      K().StridedGatherFloat(dst.Data(), src, l.Count, stride);
      ASSERT_TRUE(SameArray(dst.Data(), picked, l.Count));
      ASSERT_TRUE(dst.GuardsIntact());

      const std::vector<float> base = Signal(l.Count, 77, false);
      dst.Fill(base);
      K().StridedGatherAddFloat(dst.Data(), src, l.Count, stride);
      std::vector<float> sums(picked.size());
      for (size_t i = 0; i < sums.size(); ++i) sums[i] = base[i] + picked[i];
      ASSERT_TRUE(SameArray(dst.Data(), sums, l.Count));
      ASSERT_TRUE(dst.GuardsIntact());
    }
}

TEST_P(GatherKernelTest, KnownValues) {
  std::vector<float> src(16);
  for (int i = 0; i < 16; ++i) src[size_t(i)] = float(i);
  std::vector<float> dst(8);
  K().StridedGatherFloat(dst.data(), src.data(), 8, 2);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dst[size_t(i)], float(2 * i));
  std::fill(dst.begin(), dst.end(), 1.0f);
  K().StridedGatherAddFloat(dst.data(), src.data(), 8, 2);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dst[size_t(i)], float(2 * i + 1));
  K().StridedGatherFloat(dst.data(), src.data() + 5, 8, 0);
  for (float x : dst) EXPECT_EQ(x, 5.0f);
}

TARNWICK_INSTANTIATE_BUILDS(GatherKernelTest);

}  // namespace

}  // namespace vectorkernels_test
