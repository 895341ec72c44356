// The double vector kernels of each build against scalar references, and their
// edge cases.

#include <functional>

#include "KernelTestSupport.h"

namespace {

using namespace kerneltest;

constexpr double kSentinelD = -7.25e300;

// A double array with guard zones, like Guarded for floats.
class GuardedD {
 public:
  GuardedD(int32_t count, int offset)
      : Storage(size_t(2 * kGuard + offset + (count > 0 ? count : 0)), kSentinelD), Count(count), Offset(offset) {}
  double* Data() { return Storage.data() + kGuard + Offset; }
  void Fill(const std::vector<double>& v) {
    for (size_t i = 0; i < v.size(); ++i) Data()[i] = v[i];
  }
  bool GuardsIntact() const {
    for (size_t i = 0; i < Storage.size(); ++i) {
      const int64_t index = int64_t(i) - kGuard - Offset;
      if (index >= 0 && index < Count) continue;
      if (Storage[i] != kSentinelD) return false;
    }
    return true;
  }

 private:
  static constexpr int kGuard = 16;
  std::vector<double> Storage;
  int64_t Count;
  int Offset;
};

bool SameDouble(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

std::vector<double> SignalD(int32_t count, uint32_t seed) {
  const std::vector<float> f = Signal(count, seed, true);
  std::vector<double> d(f.size());
  for (size_t i = 0; i < f.size(); ++i) d[i] = double(f[i]) * (1.0 + 1e-9 * double(i % 13));
  return d;
}

// The build's min-then-max order: NaN becomes hi in SSE2 and stays NaN otherwise.
double RefClamp(bool fused, double x, double lo, double hi) {
  if (std::isnan(x) && fused) return x;
  const double upper = x < hi ? x : hi;
  return upper > lo ? upper : lo;
}

struct DoubleCase {
  const char* name;
  bool pairs;  // the count is of (x, y) pairs
  std::function<void(const BuildTable&, double*, const double*, int32_t)> run;
  // Writes the expected element(s) of one element (or pair) at index i of src.
  std::function<void(bool fused, const double* src, double* want)> reference;
};

const std::vector<DoubleCase>& DoubleCases() {
  static const std::vector<DoubleCase> cases = {
      {"ClampDouble", false,
       [](const BuildTable& k, double* d, const double* s, int32_t n) { k.ClampDouble(d, s, n, -0.5, 2.0); },
       [](bool f, const double* s, double* w) { *w = RefClamp(f, *s, -0.5, 2.0); }},
      {"ClampDouble crossed", false,
       [](const BuildTable& k, double* d, const double* s, int32_t n) { k.ClampDouble(d, s, n, 2.0, 1.0); },
       [](bool f, const double* s, double* w) { *w = RefClamp(f, *s, 2.0, 1.0); }},
      {"OffsetScaleDouble", false,
       [](const BuildTable& k, double* d, const double* s, int32_t n) { k.OffsetScaleDouble(d, s, n, -1.0, 0.5); },
       [](bool, const double* s, double* w) { *w = (*s + -1.0) * 0.5; }},
      {"ScaleOffsetDouble", false,
       [](const BuildTable& k, double* d, const double* s, int32_t n) { k.ScaleOffsetDouble(d, s, n, 0.3, 0.1); },
       [](bool f, const double* s, double* w) { *w = f ? std::fma(*s, 0.3, 0.1) : *s * 0.3 + 0.1; }},
      {"CubeDouble", false, [](const BuildTable& k, double* d, const double* s, int32_t n) { k.CubeDouble(d, s, n); },
       [](bool, const double* s, double* w) { *w = (*s * *s) * *s; }},
      {"FourthPowerDouble", false,
       [](const BuildTable& k, double* d, const double* s, int32_t n) { k.FourthPowerDouble(d, s, n); },
       [](bool, const double* s, double* w) { *w = (*s * *s) * (*s * *s); }},
      {"NormalizePairsDouble", true,
       [](const BuildTable& k, double* d, const double* s, int32_t n) { k.NormalizePairsDouble(d, s, n); },
       [](bool f, const double* s, double* w) {
         const double x = s[0], y = s[1];
         double square = f ? std::fma(y, y, x * x) : y * y + x * x;
         square = square > 1e-10 ? square : 1e-10;
         const double g = 1.0 / std::sqrt(square);
         w[0] = x * g;
         w[1] = y * g;
       }},
      {"RotatePairsDouble", true,
       [](const BuildTable& k, double* d, const double* s, int32_t n) { k.RotatePairsDouble(d, s, n); },
       [](bool, const double* s, double* w) {
         w[0] = std::bit_cast<double>(std::bit_cast<uint64_t>(s[1]) ^ 0x8000000000000000ull);
         w[1] = s[0];
       }},
  };
  return cases;
}

class DoubleKernelTest : public KernelBuildTest {};

TEST_P(DoubleKernelTest, MatchesReferenceForEveryLayout) {
  for (const DoubleCase& c : DoubleCases()) {
    for (const Layout& l : Layouts(true)) {
      SCOPED_TRACE(std::string(c.name) + ", " + Where(l));
      const int32_t elements = c.pairs ? 2 * l.Count : l.Count;
      const std::vector<double> src = SignalD(elements, uint32_t(l.Count) + 3);
      std::vector<double> want(src.size());
      for (size_t i = 0; i < src.size(); i += c.pairs ? 2 : 1)
        c.reference(K().Fused(), src.data() + i, want.data() + i);
      GuardedD out(elements, l.Offset), in(elements, 1 - l.Offset);
      in.Fill(src);
      if (l.InPlace) {
        out.Fill(src);
        c.run(K(), out.Data(), out.Data(), l.Count);
      } else {
        c.run(K(), out.Data(), in.Data(), l.Count);
      }
      for (int32_t i = 0; i < elements; ++i)
        ASSERT_TRUE(SameDouble(out.Data()[i], want[size_t(i)]))
            << i << ": " << out.Data()[i] << " vs " << want[size_t(i)];
      ASSERT_TRUE(out.GuardsIntact());
    }
  }
}

TEST_P(DoubleKernelTest, RampFollowsTheProductsAndReturnsTheNextValue) {
  for (const Layout& l : Layouts(false)) {
    SCOPED_TRACE(Where(l));
    GuardedD out(l.Count, l.Offset);
    const double next = K().RampDouble(out.Data(), l.Count, 0.3, 0.01);
    for (int32_t i = 0; i < l.Count; ++i) ASSERT_NEAR(out.Data()[i], 0.3 + i * 0.01, 1e-12) << i;
    EXPECT_NEAR(next, 0.3 + l.Count * 0.01, 1e-12);
    ASSERT_TRUE(out.GuardsIntact());
  }
  double five[5];
  EXPECT_EQ(K().RampDouble(five, 5, 1.0, 0.5), 3.5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(five[i], 1.0 + 0.5 * i);
  double untouched = kSentinelD;
  EXPECT_EQ(K().RampDouble(&untouched, 0, 7.0, 1.0), 7.0);
  EXPECT_EQ(K().RampDouble(&untouched, -2, 7.0, 1.0), 7.0);
  EXPECT_EQ(untouched, kSentinelD);
}

// Values repeated past a vector block, so vector loops and tails both see them.
std::vector<double> Repeated(const std::vector<double>& v, int times = 9) {
  std::vector<double> out;
  for (int r = 0; r < times; ++r) out.insert(out.end(), v.begin(), v.end());
  return out;
}

TEST_P(DoubleKernelTest, KnownValues) {
  std::vector<double> x = Repeated({-0.5, 0.25, 7.0});
  K().ClampDouble(x.data(), x.data(), int32_t(x.size()), 0.0, 1.0);
  EXPECT_EQ(x, Repeated({0.0, 0.25, 1.0}));
  K().ClampDouble(x.data(), x.data(), int32_t(x.size()), 2.0, 1.0);
  EXPECT_EQ(x, Repeated({2.0, 2.0, 2.0}));

  std::vector<double> pairs = Repeated({0.0, 2.0, 3.0, 4.0, 0.0, 0.0, 1e-6, 0.0});
  K().NormalizePairsDouble(pairs.data(), pairs.data(), int32_t(pairs.size() / 2));
  for (size_t i = 0; i < pairs.size(); i += 8) {
    EXPECT_EQ(pairs[i], 0.0);
    EXPECT_EQ(pairs[i + 1], 1.0);
    EXPECT_NEAR(pairs[i + 2], 0.6, 1.2e-16);
    EXPECT_NEAR(pairs[i + 3], 0.8, 1.2e-16);
    EXPECT_EQ(pairs[i + 4], 0.0);
    EXPECT_EQ(pairs[i + 5], 0.0);
    EXPECT_NEAR(pairs[i + 6], 0.1, 1e-15);  // the squared length is raised to 1e-10
    EXPECT_EQ(pairs[i + 7], 0.0);
  }

  std::vector<double> turn = Repeated({1.0, 0.0, 0.0, 1.0});
  K().RotatePairsDouble(turn.data(), turn.data(), int32_t(turn.size() / 2));
  for (size_t i = 0; i < turn.size(); i += 4) {
    EXPECT_TRUE(turn[i] == 0.0 && std::signbit(turn[i]));
    EXPECT_EQ(turn[i + 1], 1.0);
    EXPECT_EQ(turn[i + 2], -1.0);
    EXPECT_EQ(turn[i + 3], 0.0);
  }
  // Four quarter turns restore every pair bit for bit, NaN payloads and zeros included.
  std::vector<double> original = SignalD(202, 9);
  original[5] = std::bit_cast<double>(0x7FF8000000012345ull);
  std::vector<double> spun = original;
  for (int t = 0; t < 4; ++t) K().RotatePairsDouble(spun.data(), spun.data(), 101);
  for (size_t i = 0; i < original.size(); ++i)
    ASSERT_EQ(std::bit_cast<uint64_t>(spun[i]), std::bit_cast<uint64_t>(original[i])) << i;

  std::vector<double> two = Repeated({-2.0}, 11), powers(two.size());
  K().FourthPowerDouble(powers.data(), two.data(), int32_t(two.size()));
  EXPECT_EQ(powers, Repeated({16.0}, 11));
  K().CubeDouble(powers.data(), two.data(), int32_t(two.size()));
  EXPECT_EQ(powers, Repeated({-8.0}, 11));
}

TARNWICK_INSTANTIATE_BUILDS(DoubleKernelTest);

}  // namespace
