// The spectral stage's kernels in each build: the element-wise loops give the
// bits of the scalar loops they replace (every product and sum rounded on its
// own), and the array logarithms and exponentials stay within their stated
// units in the last place of the exact functions (the SSE2 build gives the C
// library's results), each element's result independent of where it lies.

#include <cstring>
#include <functional>

#include "KernelTestSupport.h"

namespace {

using namespace kerneltest;

::testing::AssertionResult SameArray(const float* got, const std::vector<float>& want, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!SameFloat(got[i], want[size_t(i)]))
      return ::testing::AssertionFailure() << "element " << i << ": got " << got[i] << " want " << want[size_t(i)];
  return ::testing::AssertionSuccess();
}

class SpectralKernelTest : public KernelBuildTest {};

// Two sources a and b and a destination that starts as d (or as a, in place).
struct ElementCase {
  const char* name;
  std::function<void(const BuildTable&, float* dst, const float* a, const float* b, int32_t n)> run;
  std::function<float(float d, float a, float b)> reference;
};

TEST_P(SpectralKernelTest, ElementWiseKernelsGiveTheScalarLoopsBits) {
  const std::vector<ElementCase> cases = {
      {"MultiplyFloat",
       [](const BuildTable& k, float* d, const float* a, const float* b, int32_t n) { k.MultiplyFloat(d, a, b, n); },
       [](float, float a, float b) { return a * b; }},
      {"ScaleFloat",
       [](const BuildTable& k, float* d, const float* a, const float*, int32_t n) { k.ScaleFloat(d, a, n, -0.3f); },
       [](float, float a, float) { return a * -0.3f; }},
      {"AddProductFloat",
       [](const BuildTable& k, float* d, const float* a, const float* b, int32_t n) { k.AddProductFloat(d, a, b, n); },
       [](float d, float a, float b) { return d + a * b; }},
      {"FillFloat",
       [](const BuildTable& k, float* d, const float*, const float*, int32_t n) { k.FillFloat(d, n, 0.7f); },
       [](float, float, float) { return 0.7f; }},
  };
  for (const ElementCase& c : cases) {
    for (const Layout& l : Layouts(true)) {
      SCOPED_TRACE(std::string(c.name) + ", " + Where(l));
      const std::vector<float> a = Signal(l.Count, uint32_t(l.Count) + 3, true);
      const std::vector<float> b = Signal(l.Count, uint32_t(l.Count) + 41, true);
      const std::vector<float> d = l.InPlace ? a : Signal(l.Count, uint32_t(l.Count) + 99, false);
      std::vector<float> want(a.size());
      for (size_t i = 0; i < a.size(); ++i) want[i] = c.reference(d[i], a[i], b[i]);
      Guarded out(l.Count, l.Offset), inA(l.Count, 1 - l.Offset), inB(l.Count, l.Offset);
      out.Fill(d);
      inA.Fill(a);
      inB.Fill(b);
      c.run(K(), out.Data(), l.InPlace ? out.Data() : inA.Data(), inB.Data(), l.Count);
      ASSERT_TRUE(SameArray(out.Data(), want, l.Count));
      ASSERT_TRUE(out.GuardsIntact());
    }
  }
}

TEST_P(SpectralKernelTest, MagnitudesOfPairsGiveTheScalarLoopsBits) {
  for (const Layout& l : Layouts(false)) {
    SCOPED_TRACE(Where(l));
    const std::vector<float> pairs = Signal(2 * l.Count, uint32_t(l.Count) + 5, true);
    std::vector<float> want(size_t(l.Count));
    for (size_t k = 0; k < want.size(); ++k) {
      const float re = pairs[2 * k], im = pairs[2 * k + 1];
      want[k] = std::sqrt(re * re + im * im);
    }
    Guarded in(2 * l.Count, 1 - l.Offset), out(l.Count, l.Offset);
    in.Fill(pairs);
    K().MagnitudeFloat(out.Data(), in.Data(), l.Count);
    ASSERT_TRUE(SameArray(out.Data(), want, l.Count));
    ASSERT_TRUE(out.GuardsIntact());
  }
}

// Units in the last place of `got` against the exact value `want` (a double
// or long double result of the same argument).
template <typename T>
long double UlpError(T got, long double want) {
  const T rounded = T(want);
  const long double ulp =
      std::fabs(static_cast<long double>(std::nextafter(rounded, std::numeric_limits<T>::infinity())) -
                static_cast<long double>(rounded));
  return std::fabs(static_cast<long double>(got) - want) / ulp;
}

// Arguments spread over the range a detector or mapper meets: logarithms of
// 1e-300 to 1e300 (1e-38 to 1e38 in float), exponentials of -700 to 700 (-87
// to 87), at a length that leaves a remainder in every build.
template <typename T>
std::vector<T> Arguments(bool logarithm, int32_t count) {
  std::vector<T> x(static_cast<size_t>(count));
  const long double top = std::is_same_v<T, double> ? (logarithm ? 690.0L : 700.0L) : (logarithm ? 87.0L : 87.0L);
  for (int32_t i = 0; i < count; ++i) {
    const long double t = -1.0L + 2.0L * (i + 0.37L) / count;
    x[size_t(i)] = logarithm ? T(std::exp(t * top)) : T(t * top);
  }
  return x;
}

// The worst error of f over Arguments in units in the last place; with
// `library`, each result must be the C library's.
template <typename T>
double WorstUlps(void (*f)(T*, const T*, int32_t), bool logarithm, bool library) {
  constexpr int32_t Count = 4099;
  const std::vector<T> x = Arguments<T>(logarithm, Count);
  std::vector<T> y(x.size());
  f(y.data(), x.data(), Count);
  long double worst = 0.0L;
  for (size_t i = 0; i < x.size(); ++i) {
    if (library) {
      EXPECT_EQ(y[i], logarithm ? std::log(x[i]) : std::exp(x[i])) << "element " << i;
    }
    const auto wide = static_cast<long double>(x[i]);
    worst = std::max(worst, UlpError(y[i], logarithm ? std::log(wide) : std::exp(wide)));
  }
  return double(worst);
}

TEST_P(SpectralKernelTest, ArrayLogarithmsAndExponentialsStayWithinTheirStatedUlps) {
  const bool library = GetParam() == KernelBuild::Sse2;
  // VectorMath.h: the double forms within 2 units in the last place, the
  // float logarithm within 1.25 and the float exponential within 1.1.
  EXPECT_LE(WorstUlps(K().LogArrayDouble, true, library), 2.0);
  EXPECT_LE(WorstUlps(K().ExpArrayDouble, false, library), 2.0);
  EXPECT_LE(WorstUlps(K().LogArrayFloat, true, library), 1.25);
  EXPECT_LE(WorstUlps(K().ExpArrayFloat, false, library), 1.1);
}

// Every element of x through f in one call of each count, against the same
// element alone (bit for bit, NaNs included).
template <typename T>
void ExpectPlaceIndependent(void (*f)(T*, const T*, int32_t), const std::vector<T>& x) {
  for (size_t count = 1; count <= x.size(); ++count) {
    std::vector<T> all(count);
    f(all.data(), x.data(), int32_t(count));
    for (size_t at = 0; at < count; ++at) {
      T one = 0;
      f(&one, x.data() + at, 1);
      ASSERT_EQ(std::memcmp(&all[at], &one, sizeof(T)), 0)
          << "count " << count << ", element " << at << ": " << all[at] << " and " << one;
    }
  }
}

TEST_P(SpectralKernelTest, AnElementsLogarithmAndExponentialDoNotDependOnItsPlaceOrTheCount) {
  const std::vector<double> xd = {0.5, 1e-15, 3.0, 1.0, 7e-9, 2.5e3, 0.9999, 42.0, 1e-300, -3.5, 20.0};
  const std::vector<float> xf = {0.5f, 1e-15f, 3.0f, 1.0f, 7e-9f, 2.5e3f, 0.9999f, 42.0f, 1e-30f, -3.5f, 20.0f};
  ExpectPlaceIndependent(K().LogArrayDouble, xd);
  ExpectPlaceIndependent(K().ExpArrayDouble, xd);
  ExpectPlaceIndependent(K().LogArrayFloat, xf);
  ExpectPlaceIndependent(K().ExpArrayFloat, xf);
  // The exact points: ln 1 = 0, exp 0 = 1, and ln 0 = -inf.
  double d = 1.0, r = -1.0;
  K().LogArrayDouble(&r, &d, 1);
  EXPECT_EQ(r, 0.0);
  d = 0.0;
  K().ExpArrayDouble(&r, &d, 1);
  EXPECT_EQ(r, 1.0);
  K().LogArrayDouble(&r, &d, 1);
  EXPECT_EQ(r, -std::numeric_limits<double>::infinity());
  float f = 0.0f, g = 0.0f;
  K().LogArrayFloat(&g, &f, 1);
  EXPECT_EQ(g, -std::numeric_limits<float>::infinity());
}

TARNWICK_INSTANTIATE_BUILDS(SpectralKernelTest);

}  // namespace
