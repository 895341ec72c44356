// The spectral stage's kernels in each build: the element-wise loops give the
// bits of the scalar loops they replace (every product and sum rounded on its
// own), the fused passes (scaled magnitudes, the tap convolution, the run
// fills, the double gains, the column mapping's interpolation and bin means)
// the bits of the passes or scalar loops they replace, and the array
// logarithms and exponentials stay within their stated units in the last place of the exact functions (the SSE2 build gives the C
// library's results), each element's result independent of where it lies.
// The column detector kernels follow the scalar detector's formulas within a
// few units in the last place (their logarithms and exponentials are the
// vector forms), each column's result independent of its place; the bank's
// kernel, whose logarithms and exponentials run in float lanes, follows them
// within its stated error.

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "KernelTestSupport.h"
#include "kernels/DetectorColumns.h"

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
      {"AddScaledProductFloat",
       [](const BuildTable& k, float* d, const float* a, const float* b, int32_t n) {
         k.AddScaledProductFloat(d, a, b, n, -0.3f);
       },
       [](float d, float a, float b) {
         const float scaled = a * -0.3f;
         return d + scaled * b;
       }},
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

TEST_P(SpectralKernelTest, ScaledMagnitudesGiveTheBitsOfTheirSeparatePasses) {
  // The passes they replace: the sum of two spectra, its scalings, the
  // magnitudes and their scaling, each rounded on its own.
  struct Scales {
    float Mean, Input, Output;
  };
  for (const Scales scales :
       {Scales{1.0f, 1.0f, 1.0f}, Scales{0.5f, 1.7f, 3.1e-4f}, Scales{1.0f / 3.0f, 0.9f, 1.0f}}) {
    for (const bool two : {false, true}) {
      for (const Layout& l : Layouts(false)) {
        SCOPED_TRACE(Where(l) + (two ? ", two spectra" : ", one spectrum") + ", gains " + std::to_string(scales.Mean) +
                     " " + std::to_string(scales.Input) + " " + std::to_string(scales.Output));
        const std::vector<float> a = Signal(2 * l.Count, uint32_t(l.Count) + 7, true);
        const std::vector<float> b = Signal(2 * l.Count, uint32_t(l.Count) + 8, true);
        std::vector<float> spectrum(a);
        if (two)
          for (size_t i = 0; i < spectrum.size(); ++i) spectrum[i] = spectrum[i] + b[i];
        for (float& x : spectrum) x = x * scales.Mean;
        for (float& x : spectrum) x = x * scales.Input;
        std::vector<float> want(size_t(l.Count));
        for (size_t k = 0; k < want.size(); ++k) {
          const float re = spectrum[2 * k], im = spectrum[2 * k + 1];
          want[k] = std::sqrt(re * re + im * im) * scales.Output;
        }
        Guarded inA(2 * l.Count, 1 - l.Offset), inB(2 * l.Count, l.Offset), out(l.Count, l.Offset);
        inA.Fill(a);
        inB.Fill(b);
        K().ScaledMagnitudeFloat(out.Data(), inA.Data(), two ? inB.Data() : nullptr, l.Count, scales.Mean,
                                 scales.Input, scales.Output);
        ASSERT_TRUE(SameArray(out.Data(), want, l.Count));
        ASSERT_TRUE(out.GuardsIntact());
      }
    }
  }
}

TEST_P(SpectralKernelTest, TapConvolutionGivesTheBitsOfOnePassPerTap) {
  // A smoothing kernel's passes: the product with tap 0, then one
  // MultiplyAddFloat pass per further tap (fused in the wider builds).
  for (const int32_t tapCount : {1, 2, 3, 23, 61}) {
    std::vector<float> taps = Signal(tapCount, uint32_t(tapCount), false, 1.0f);
    for (const Layout& l : Layouts(false)) {
      SCOPED_TRACE(Where(l) + ", " + std::to_string(tapCount) + " taps");
      const std::vector<float> work = Signal(l.Count + tapCount - 1, uint32_t(l.Count) + 11, true);
      std::vector<float> want(size_t(l.Count));
      for (size_t j = 0; j < want.size(); ++j) want[j] = work[j] * taps[0];
      for (int32_t i = 1; i < tapCount; ++i)
        K().MultiplyAddFloat(want.data(), work.data() + i, l.Count, taps[size_t(i)]);
      Guarded in(l.Count + tapCount - 1, 1 - l.Offset), out(l.Count, l.Offset);
      in.Fill(work);
      K().ConvolveTapsFloat(out.Data(), in.Data(), taps.data(), tapCount, l.Count);
      ASSERT_TRUE(SameArray(out.Data(), want, l.Count));
      ASSERT_TRUE(out.GuardsIntact());
    }
  }
}

TEST_P(SpectralKernelTest, RunFillsWriteEachRunsValueAndNothingBeyondTheLastRun) {
  // Column ends as the spectral gains have them (several columns in one bin
  // end, runs of 2 to 60 indices), with an end that falls back and ends past
  // the limit.
  struct RunCase {
    const char* Name;
    std::vector<int32_t> Ends;
    int32_t Start, Limit;
  };
  std::vector<int32_t> columns;
  for (int32_t i = 0; i < 300; ++i) columns.push_back(i < 100 ? 2 + 2 * (i / 4) : columns.back() + 2 + 2 * (i % 29));
  std::vector<int32_t> fallback = {4, 6, 3, 6, 14, 15, 15, 40, 41};
  const std::vector<RunCase> cases = {
      {"columns", columns, 2, columns.back()},
      {"columns cut by the limit", columns, 2, columns[200] + 3},
      {"an end below the run before", fallback, 2, 41},
      {"the last run short of the array", fallback, 0, 60},
      {"no run", {1, 2, 2}, 2, 50},
  };
  const std::vector<float> values = Signal(int32_t(columns.size()), 5, false);
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int32_t count = int32_t(c.Ends.size());
    const int32_t length = c.Limit + 9;
    std::vector<float> want(size_t(length), -1.0f);
    for (int32_t i = 0, r = c.Start; i < count; ++i) {
      const int32_t end = std::min(c.Ends[size_t(i)], c.Limit);
      for (; r < end; ++r) want[size_t(r)] = values[size_t(i)];
    }
    for (int offset : {0, 1}) {
      Guarded out(length, offset);
      out.Fill(std::vector<float>(size_t(length), -1.0f));
      K().FillRunsFloat(out.Data(), values.data(), c.Ends.data(), count, c.Start, c.Limit);
      ASSERT_TRUE(SameArray(out.Data(), want, length));
      ASSERT_TRUE(out.GuardsIntact());
    }
  }
}

// Each element times its double gain, rounded once to float; with the gains
// of a running product, the bits of GeometricGainFloat's recursion.
TEST_P(SpectralKernelTest, DoubleGainsGiveTheBitsOfTheDoubleProductAndOfTheGeometricGain) {
  for (const Layout& l : Layouts(true)) {
    SCOPED_TRACE(Where(l));
    const std::vector<float> a = Signal(l.Count, uint32_t(l.Count) + 21, true);
    std::vector<double> gains(size_t(l.Count));
    double gain = 1.0;
    for (double& g : gains) {
      g = gain;
      gain *= 1.0011204639902226592;
    }
    std::vector<float> want(a.size());
    for (size_t i = 0; i < a.size(); ++i) want[i] = float(double(a[i]) * gains[i]);
    Guarded out(l.Count, l.Offset), in(l.Count, 1 - l.Offset), geometric(l.Count, l.Offset);
    out.Fill(l.InPlace ? a : std::vector<float>(a.size(), -1.0f));
    in.Fill(a);
    K().MultiplyDoubleGainsFloat(out.Data(), l.InPlace ? out.Data() : in.Data(), gains.data(), l.Count);
    ASSERT_TRUE(SameArray(out.Data(), want, l.Count));
    ASSERT_TRUE(out.GuardsIntact());
    K().GeometricGainFloat(geometric.Data(), in.Data(), l.Count, 1.0011204639902226592);
    ASSERT_TRUE(SameArray(geometric.Data(), want, l.Count));
  }
}

TEST_P(SpectralKernelTest, SmallestElementIsTheScansAndSkipsNaNs) {
  // Gains with NaNs and infinities among them, the smallest anywhere (a
  // vector's first or last lane, the remainder), and a start below them all.
  for (const Layout& l : Layouts(false)) {
    if (l.Count == 0) continue;
    SCOPED_TRACE(Where(l));
    std::vector<float> values = Signal(l.Count, uint32_t(l.Count) + 13, true);
    for (float& v : values)
      if (v == 0.0f) v = 0.25f;  // a zero of either sign ties with the other
    for (const int32_t at : {0, l.Count / 2, l.Count - 1}) {
      std::vector<float> x = values;
      x[size_t(at)] = -1e30f;
      Guarded in(l.Count, l.Offset);
      in.Fill(x);
      for (const float start : {1.7e38f, -2e30f}) {
        float want = start;
        for (const float v : x) want = v < want ? v : want;
        EXPECT_TRUE(SameFloat(K().SmallestFloat(in.Data(), l.Count, start), want))
            << "at " << at << ", start " << start;
      }
    }
  }
  EXPECT_EQ(K().SmallestFloat(nullptr, 0, 3.0f), 3.0f);
}

// The column mapper's interpolation of one column, as its scalar form wrote it.
float ReferenceInterpolation(const float* work, int32_t binsNeeded, float position) {
  const int32_t k = int32_t(position);
  const double f = double(position) - k;
  const double F = work[k];
  const double G = work[k + 1];
  if (k >= 1 && k < binsNeeded - 2) {
    const double I = work[k - 1];
    const double J = work[k + 2];
    if ((F > I && F > G) || (F < G && G > J))
      return float(F +
                   f * (0.5 * (G - I) + f * (I - 2.5 * F + 2.0 * G - 0.5 * J + 0.5 * f * (J - I + 3.0 * (F - G)))));
  }
  return float(F + f * (G - F));
}

TEST_P(SpectralKernelTest, BinInterpolationGivesTheScalarColumnsBits) {
  // Logarithms of bins with peaks, dips, plateaus and a NaN; positions from
  // bin 0 to the last pair, several columns per bin, at every tail length.
  constexpr int32_t Bins = 40;
  std::vector<float> work = Signal(Bins, 3, false, 30.0f);
  work[7] = work[8] = work[9];
  work[20] = std::numeric_limits<float>::quiet_NaN();
  for (const int32_t count : Lengths()) {
    if (count == 0 || count > 260) continue;
    SCOPED_TRACE("count " + std::to_string(count));
    std::vector<float> positions(static_cast<size_t>(count));
    std::vector<int32_t> indices(static_cast<size_t>(count));
    std::vector<double> fractions(static_cast<size_t>(count));
    std::vector<float> want(static_cast<size_t>(count));
    for (size_t i = 0; i < size_t(count); ++i) {
      positions[i] = float(Bins - 1.0001) * float(i) / float(count);
      indices[i] = int32_t(positions[i]);
      fractions[i] = double(positions[i]) - indices[i];
      want[i] = ReferenceInterpolation(work.data(), Bins, positions[i]);
    }
    Guarded out(count, count % 2);
    K().InterpolateBinsFloat(out.Data(), work.data(), indices.data(), fractions.data(), count, Bins);
    ASSERT_TRUE(SameArray(out.Data(), want, count));
    ASSERT_TRUE(out.GuardsIntact());
  }
}

TEST_P(SpectralKernelTest, BinMeansGiveTheBitsOfTheDoubleSumOfEachRange) {
  // Ranges of 1 to 40 bins, neighbours of equal and of different lengths, at
  // every tail length.
  const std::vector<float> bins = Signal(20000, 9, false, 100.0f);
  for (const int32_t count : Lengths()) {
    if (count == 0 || count > 300) continue;
    SCOPED_TRACE("count " + std::to_string(count));
    std::vector<int32_t> edges = {3};
    for (int32_t i = 0; i < count; ++i) edges.push_back(edges.back() + 1 + (i * 7 / 5) % 40);
    std::vector<float> want(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      double sum = 0.0;
      for (int32_t b = edges[size_t(i)]; b < edges[size_t(i) + 1]; ++b) sum += bins[size_t(b)];
      want[size_t(i)] = float(sum) / float(edges[size_t(i) + 1] - edges[size_t(i)]);
    }
    Guarded out(count, count % 2);
    K().BinMeansFloat(out.Data(), bins.data(), edges.data(), count);
    ASSERT_TRUE(SameArray(out.Data(), want, count));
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

// ---- column detectors ----

// Their kernels run in the emulated AVX-512 build as well.
class ColumnKernelTest : public TestedBuildTest {};

using Kind = DetectorStepKind;

bool IsLog(Kind k) { return k != Kind::LinearOnePole && k != Kind::SqrtOnePole && k != Kind::SquareOnePole; }

// The scalar detector's step of one direction: the level, or the log state.
double ReferenceStep(Kind kind, double h, double x, double c, double lx, double s) {
  const auto move = [&](double k) { return s + k * (lx - s); };
  switch (kind) {
    case Kind::LinearOnePole:
      return (h - x) * c + x;
    case Kind::SqrtOnePole: {
      const double root = (std::sqrt(h) - std::sqrt(x)) * c + std::sqrt(x);
      return root * root;
    }
    case Kind::SquareOnePole:
      return std::sqrt((h * h - x * x) * c + x * x);
    case Kind::LogOnePole:
      return (s - lx) * c + lx;
    case Kind::MediumAttack:
      return move(std::min((0.9 - h + x) * (1.0 - c), 1.0));
    case Kind::ExtremeAttack:
      return move(std::min((1.0 - c) * ((x - h) * 4.0 + 0.9), 1.0));
    case Kind::FastestRelease:
      return move(std::min((1.0 - c) * (h + 0.9 - x), 1.0));
    case Kind::ExtremeRelease: {
      const double shape = std::max((h - x) * 2.1 + 0.7, 0.9);
      return move(std::min((1.0 - c) * shape * shape, 1.0));
    }
  }
  return h;
}

// Columns of a detector in motion: levels and powers from silence to 0 dB,
// every tenth column's level log kept (as a settled column has it).
struct Columns {
  std::vector<double> Values, Powers, Levels, Attack, Release, Logged, Logs, GainLogs;
  explicit Columns(int32_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> exponent(-14.0, 0.2), coefficient(0.0, 0.999);
    for (int32_t i = 0; i < n; ++i) {
      const double level = i % 13 == 5 ? 0.0 : std::pow(10.0, exponent(random));
      Values.push_back(i % 17 == 3 ? 0.0 : std::pow(10.0, 2.0 * exponent(random)));
      Powers.push_back(std::pow(10.0, 2.0 * exponent(random)));
      Levels.push_back(level);
      Attack.push_back(coefficient(random));
      Release.push_back(coefficient(random));
      Logged.push_back(i % 10 == 0 ? level + 1e-15 : std::numeric_limits<double>::quiet_NaN());
      Logs.push_back(i % 10 == 0 ? std::log(level + 1e-15) : 0.0);
    }
    GainLogs.assign(size_t(n), 0.0);
  }
  DetectorColumnStep Step(const DetectorColumnSettings& settings, int32_t first) {
    DetectorColumnStep step{};
    step.Settings = settings;
    const size_t f = size_t(first);
    step.Values = &Values[f];
    step.Powers = &Powers[f];
    step.Levels = &Levels[f];
    step.AttackCoefficients = &Attack[f];
    step.ReleaseCoefficients = &Release[f];
    step.LoggedLevels = &Logged[f];
    step.LevelLogs = &Logs[f];
    step.GainLogs = &GainLogs[f];
    return step;
  }
};

DetectorColumnSettings StepSettings(Kind attack, Kind release, DetectorColumnAveraging averaging, bool limit,
                                    bool floor) {
  return {averaging, 0.3, 0.7, attack, release, limit, floor, 1e-4, 1e-15, 1.0000000036274937e-15};
}

// Calls f(attack, release, averaging, limit, floor, round) for every pair of
// step kinds, each pair with the next of the averagings, limits and floors in
// turn; round counts the pairs from 1.
template <typename F>
void ForEveryKindPair(F&& f) {
  const Kind kinds[] = {Kind::LinearOnePole, Kind::SqrtOnePole,   Kind::SquareOnePole,  Kind::LogOnePole,
                        Kind::MediumAttack,  Kind::ExtremeAttack, Kind::FastestRelease, Kind::ExtremeRelease};
  const DetectorColumnAveraging averagings[] = {DetectorColumnAveraging::None, DetectorColumnAveraging::OnePole,
                                                DetectorColumnAveraging::Averaged, DetectorColumnAveraging::Targets};
  int32_t round = 0;
  for (const Kind attack : kinds) {
    for (const Kind release : kinds) {
      const DetectorColumnAveraging averaging = averagings[round % 4];
      const bool limit = round % 3 == 1, floor = round % 5 == 2;
      ++round;
      f(attack, release, averaging, limit, floor, round);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST_P(ColumnKernelTest, ColumnStepsFollowTheScalarDetectorsFormulas) {
  constexpr int32_t Count = 37;  // a remainder in every build
  ForEveryKindPair(
      [&](Kind attack, Kind release, DetectorColumnAveraging averaging, bool limit, bool floor, int32_t round) {
        SCOPED_TRACE(testing::Message() << "attack " << int(attack) << ", release " << int(release) << ", averaging "
                                        << int(averaging) << ", limit " << limit << ", floor " << floor);
        Columns columns(Count, uint32_t(round));
        const Columns before = columns;
        const DetectorColumnStep step = columns.Step(StepSettings(attack, release, averaging, limit, floor), 0);
        K().DetectorColumnSteps(&step, Count);
        for (size_t i = 0; i < size_t(Count); ++i) {
          const double value = before.Values[i];
          double p = value, x = value;
          if (averaging == DetectorColumnAveraging::OnePole) p = value * 0.3 + before.Powers[i] * 0.7;
          if (averaging != DetectorColumnAveraging::Targets) x = std::sqrt(p);
          const double h = before.Levels[i];
          const bool up = h < x;
          const double sum = h + 1e-15;
          const double s = sum == before.Logged[i] ? before.Logs[i] : std::log(sum);
          const Kind kind = up ? attack : release;
          double y = ReferenceStep(kind, h, x, up ? before.Attack[i] : before.Release[i], std::log(x + 1e-15), s);
          if (IsLog(kind)) y = std::exp(y);
          if (limit) y = std::min(y, 1.0);
          if (floor) y = std::max(y, 1e-4);
          ASSERT_NEAR(columns.Levels[i], y, 1e-12 * y) << "column " << i;
          const double gainLog = std::log(columns.Levels[i] + 1.0000000036274937e-15);
          ASSERT_NEAR(columns.GainLogs[i], gainLog, 1e-14 * std::fabs(gainLog)) << "column " << i;
          if (averaging <= DetectorColumnAveraging::OnePole) {
            ASSERT_EQ(columns.Powers[i], p) << "column " << i;
          } else {
            ASSERT_EQ(columns.Powers[i], before.Powers[i]) << "column " << i;
          }
        }
      });
}

TEST_P(ColumnKernelTest, AColumnsStepAndGainDoNotDependOnItsPlaceOrTheCount) {
  constexpr int32_t Count = 21;
  const DetectorColumnSettings settings =
      StepSettings(Kind::LinearOnePole, Kind::ExtremeRelease, DetectorColumnAveraging::OnePole, false, false);
  Columns all(Count, 7);
  DetectorColumnStep step = all.Step(settings, 0);
  K().DetectorColumnSteps(&step, Count);
  std::vector<float> gains(static_cast<size_t>(Count));
  std::vector<double> curve(all.GainLogs);
  for (double& y : curve) y = 0.5 * y - 1.0;
  DetectorColumnGains together{gains.data(), curve.data(), all.Levels.data(), 0.8, 0.2};
  K().DetectorColumnLogGains(&together, Count);
  for (int32_t first = 0; first < Count; first += 4) {
    const int32_t count = std::min(3, Count - first);
    Columns part(Count, 7);
    step = part.Step(settings, first);
    K().DetectorColumnSteps(&step, count);
    std::vector<float> partGains(static_cast<size_t>(count));
    DetectorColumnGains apart{partGains.data(), curve.data() + first, all.Levels.data() + first, 0.8, 0.2};
    K().DetectorColumnLogGains(&apart, count);
    for (int32_t i = first; i < first + count; ++i) {
      ASSERT_EQ(part.Levels[size_t(i)], all.Levels[size_t(i)]) << "column " << i;
      ASSERT_EQ(part.GainLogs[size_t(i)], all.GainLogs[size_t(i)]) << "column " << i;
      ASSERT_EQ(partGains[size_t(i - first)], gains[size_t(i)]) << "column " << i;
    }
  }
}

TEST_P(ColumnKernelTest, ColumnLogGainsAreTheCurvesGainAndOneWhenQuiet) {
  // Levels from silence up, with the quiet edge 1e-10 itself; curve values of
  // a 2:1 compressor's gain in the log domain.
  std::vector<double> levels = {0.0, 1e-12, 1e-10, 1.0000001e-10, 1e-6, 0.01, 0.3, 1.0, 2.5};
  while (levels.size() < 23) levels.push_back(0.7 * levels.back());
  std::vector<double> curve;
  for (double l : levels) curve.push_back(0.5 * std::log(std::max(l, 1e-30)));
  std::vector<float> gains(levels.size());
  const DetectorColumnGains g{gains.data(), curve.data(), levels.data(), 0.75, 0.25};
  K().DetectorColumnLogGains(&g, int32_t(levels.size()));
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i] <= 1e-10) {
      EXPECT_EQ(gains[i], 1.0f) << "level " << levels[i];
      continue;
    }
    const float want = float(std::exp(curve[i]) / levels[i] * 0.75 + 0.25);
    EXPECT_LE(std::fabs(gains[i] - want), std::fabs(std::nextafter(want, 0.0f) - want)) << "level " << levels[i];
  }
}

// A bank's state over the columns, its own copy of a Columns record's.
struct BankColumns {
  std::vector<float> Values, Rings, Gains;
  std::vector<double> Powers, Sums, Levels, Attack, Release, Logged, Logs, GainLogs;
  std::vector<int32_t> Positions;
  BankColumns(const Columns& c, int32_t window, uint32_t seed)
      : Powers(c.Powers), Levels(c.Levels), Attack(c.Attack), Release(c.Release), Logged(c.Logged), Logs(c.Logs) {
    const size_t n = c.Levels.size();
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> exponent(-26.0, 0.3);
    for (size_t i = 0; i < n * size_t(window); ++i) Rings.push_back(float(std::pow(10.0, exponent(random))));
    for (size_t i = 0; i < n; ++i) {
      double sum = 0.0;
      for (int32_t k = 0; k < window; ++k) sum += double(Rings[i * size_t(window) + size_t(k)]);
      Sums.push_back(sum);
      Positions.push_back(int32_t(i) % window);
    }
    Values.assign(n, 0.0f);
    Gains.assign(n, 0.0f);
    GainLogs.assign(n, 0.0);
  }
  DetectorColumnBank Bank(const DetectorColumnBank& settings, int32_t first) {
    DetectorColumnBank k = settings;
    k.Values = &Values[size_t(first)];
    k.Powers = Powers.data();
    k.Sums = Sums.data();
    k.Positions = Positions.data();
    k.Rings = Rings.data();
    k.Levels = Levels.data();
    k.AttackCoefficients = Attack.data();
    k.ReleaseCoefficients = Release.data();
    k.LoggedLevels = Logged.data();
    k.LevelLogs = Logs.data();
    k.Gains = &Gains[size_t(first)];
    k.GainLogs = &GainLogs[size_t(first)];
    return k;
  }
};

// Within rel of want's magnitude (levels, gains) or abs (logarithms); two
// NaNs (a level never logged) agree.
::testing::AssertionResult Near(double got, double want, double rel, double abs = 0.0) {
  if (std::isnan(got) && std::isnan(want)) return ::testing::AssertionSuccess();
  if (std::fabs(got - want) <= rel * std::fabs(want) + abs) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got << " want " << want << " (" << (got - want) << " off)";
}

// A curve in the log domain of a constant, a linear and a quadratic piece
// (repeated in that order).
DetectorColumnCurve MakeCurve(int32_t pieces) {
  DetectorColumnCurve curve{};
  curve.Pieces = pieces;
  const double a[] = {0.0, 0.0, -0.02}, b[] = {0.0, 0.5, 0.43}, c[] = {-12.5, 0.0, -0.1};
  for (int32_t k = 0; k < pieces; ++k) {
    curve.Ends[k] = k + 1 < pieces ? -25.0 + 21.0 * k / (pieces - 2) : 1.7e308;
    curve.A[k] = a[k % 3];
    curve.B[k] = b[k % 3];
    curve.C[k] = c[k % 3];
  }
  return curve;
}

// A bank stepped in place (slot 172) against what it replaces in double
// lanes: the averaging by hand (the running sum's own arithmetic), bit for
// bit; the step by slot 163, the curve by the segment kernels (one value a
// call, the piece by the count of ends at or below it) and the gains by slot
// 164, within the float lanes' error (the bank's logarithms within about
// 1.5e-7 absolute and its exponentials 1.5e-7 relative, each state on its own
// path for five steps: levels and gains within 2e-6 relative, logarithms
// 2e-6 absolute); over several steps (the rings wrap), from a column that is
// not the first, with a remainder in every build. The same columns stepped
// in two calls split at an odd column, or in calls of five columns (each a
// group shorter than the kernel's and a remainder), give the one call's
// bits: a column's result does not depend on where in a call or a group it
// lies. Those calls step in a room of their own (DetectorColumnScratch, as an
// owner keeps it: filled with NaN bytes first, then reused by every call of
// every case, curves of other lengths included) where the one call steps on
// the stack: the room carries nothing from one call to the next.

TEST_P(ColumnKernelTest, ABanksStepsAreTheColumnKernelsAndTheCurvesSegments) {
  // More columns than the kernel takes in several groups of passes (128
  // each), and a remainder after them in every build.
  constexpr int32_t Count = 301, First = 3, Steps = 5;
  // Curves in the log domain of a constant, a linear and a quadratic piece
  // (repeated in that order): three pieces, and eleven (more than the kernel
  // unrolls).
  const DetectorColumnCurve curves[] = {MakeCurve(3), MakeCurve(11)};
  const auto curveValue = [&](const DetectorColumnCurve& curve, double x) {
    int32_t k = 0;
    for (int32_t j = 0; j + 1 < curve.Pieces; ++j) k += x >= curve.Ends[j] ? 1 : 0;
    double y = curve.C[k];
    if (k % 3 == 1) K().ScaleOffsetDouble(&y, &x, 1, curve.B[k], curve.C[k]);
    const double quadratic[3] = {curve.A[k], curve.B[k], curve.C[k]};
    if (k % 3 == 2) K().CurveQuadraticArrayDouble(quadratic, &y, &x, 1);
    return y;
  };
  struct Case {
    DetectorColumnAveraging Averaging;
    int32_t Window;
    Kind Attack, Release;
    // The curve (curves' index), or none (-1).
    int32_t Curve;
  } const cases[] = {
      {DetectorColumnAveraging::RunningSum, 1, Kind::LinearOnePole, Kind::LogOnePole, 0},
      {DetectorColumnAveraging::RunningSum, 3, Kind::MediumAttack, Kind::SqrtOnePole, 1},
      {DetectorColumnAveraging::OnePole, 0, Kind::ExtremeAttack, Kind::ExtremeRelease, 0},
      {DetectorColumnAveraging::None, 0, Kind::SquareOnePole, Kind::FastestRelease, -1},
      {DetectorColumnAveraging::RunningSum, 2, Kind::LogOnePole, Kind::SquareOnePole, -1},
      {DetectorColumnAveraging::OnePole, 0, Kind::LinearOnePole, Kind::SquareOnePole, 1},
  };
  constexpr double GainLevelOffset = 1.0000000036274937e-15;
  const auto room = std::make_unique<DetectorColumnScratch>();
  std::memset(room->Bytes, 0xFF, sizeof(room->Bytes));
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "averaging " << int(t.Averaging) << ", window " << t.Window);
    Columns want(First + Count, 5);
    BankColumns bank(want, std::max(t.Window, 1), 9);
    BankColumns split = bank, pieces = bank;
    std::vector<float> ring = bank.Rings;
    std::vector<double> sums = bank.Sums;
    std::vector<int32_t> positions = bank.Positions;
    // The step takes the powers the test averaged; the bank averages them.
    const DetectorColumnSettings step =
        StepSettings(t.Attack, t.Release, DetectorColumnAveraging::Averaged, true, false);
    DetectorColumnBank settings{};
    settings.Settings = step;
    settings.Settings.Averaging = t.Averaging;
    settings.Window = t.Window;
    settings.WindowScale = t.Window > 0 ? 1.0 / double(t.Window) : 0.0;
    const bool curved = t.Curve >= 0;
    settings.Curve = curved ? &curves[t.Curve] : nullptr;
    settings.WetGain = 0.9;
    settings.DryGain = 0.1;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> exponent(-28.0, 0.2);
    for (int32_t s = 0; s < Steps; ++s) {
      for (size_t i = size_t(First); i < want.Values.size(); ++i) {
        bank.Values[i] = i % 11 == 4 ? 0.0f : float(std::pow(10.0, exponent(random)));
        // The averaging by hand; the step then takes the averaged powers.
        const double v = double(bank.Values[i]);
        double p = v;
        if (t.Averaging == DetectorColumnAveraging::OnePole) p = v * 0.3 + want.Powers[i] * 0.7;
        if (t.Averaging == DetectorColumnAveraging::RunningSum) {
          float& oldest = ring[i * size_t(t.Window) + size_t(positions[i])];
          sums[i] = sums[i] - double(oldest) + v;
          oldest = bank.Values[i];
          positions[i] = (positions[i] + 1) % t.Window;
          p = std::max(0.0, sums[i] * settings.WindowScale);
        }
        want.Values[i] = p;
        want.Powers[i] = p;
      }
      DetectorColumnStep reference = want.Step(step, First);
      K().DetectorColumnSteps(&reference, Count);
      std::vector<double> levels(static_cast<size_t>(Count)), curveValues(static_cast<size_t>(Count));
      std::vector<float> gains(static_cast<size_t>(Count));
      for (size_t j = 0; j < size_t(Count); ++j) {
        const size_t i = j + size_t(First);
        levels[j] = want.Levels[i] + GainLevelOffset;
        const bool loud = levels[j] > 1e-10;
        if (curved && loud) {
          want.Logged[i] = levels[j];
          want.Logs[i] = want.GainLogs[i];
        }
        curveValues[j] = curved ? curveValue(curves[t.Curve], loud ? want.GainLogs[i] : 0.0) : 0.0;
      }
      const DetectorColumnGains referenceGains{gains.data(), curveValues.data(), levels.data(), 0.9, 0.1};
      K().DetectorColumnLogGains(&referenceGains, Count);

      const DetectorColumnBank k = bank.Bank(settings, First);
      K().DetectorColumnBankSteps(&k, First, Count);
      split.Values = bank.Values;
      constexpr int32_t Split = First + 17;
      DetectorColumnBank head = split.Bank(settings, First), tail = split.Bank(settings, Split);
      head.Scratch = tail.Scratch = room.get();
      K().DetectorColumnBankSteps(&head, First, Split - First);
      K().DetectorColumnBankSteps(&tail, Split, First + Count - Split);
      pieces.Values = bank.Values;
      constexpr int32_t Piece = 5;
      for (int32_t at = First; at < First + Count; at += Piece) {
        DetectorColumnBank piece = pieces.Bank(settings, at);
        piece.Scratch = room.get();
        K().DetectorColumnBankSteps(&piece, at, std::min(Piece, First + Count - at));
      }
      for (size_t j = 0; j < size_t(Count); ++j) {
        const size_t i = j + size_t(First);
        ASSERT_TRUE(Near(bank.Levels[i], want.Levels[i], 2e-6)) << "step " << s << ", column " << i;
        ASSERT_EQ(bank.Powers[i], want.Powers[i]) << "step " << s << ", column " << i;
        ASSERT_TRUE(Near(bank.Logged[i], want.Logged[i], 2e-6)) << "step " << s << ", column " << i;
        ASSERT_TRUE(Near(bank.Logs[i], want.Logs[i], 0.0, 2e-6)) << "step " << s << ", column " << i;
        if (curved) {
          ASSERT_TRUE(Near(bank.Gains[i], gains[j], 2e-6)) << "step " << s << ", column " << i;
          ASSERT_TRUE(SameFloat(split.Gains[i], bank.Gains[i])) << "step " << s << ", column " << i;
          ASSERT_TRUE(SameFloat(pieces.Gains[i], bank.Gains[i])) << "step " << s << ", column " << i;
        } else {
          ASSERT_TRUE(Near(bank.GainLogs[i], want.GainLogs[i], 0.0, 2e-6)) << "step " << s << ", column " << i;
          ASSERT_EQ(split.GainLogs[i], bank.GainLogs[i]) << "step " << s << ", column " << i;
          ASSERT_EQ(pieces.GainLogs[i], bank.GainLogs[i]) << "step " << s << ", column " << i;
        }
        ASSERT_EQ(split.Levels[i], bank.Levels[i]) << "step " << s << ", column " << i;
        ASSERT_EQ(split.Logs[i], bank.Logs[i]) << "step " << s << ", column " << i;
        ASSERT_EQ(pieces.Levels[i], bank.Levels[i]) << "step " << s << ", column " << i;
        ASSERT_EQ(pieces.Logs[i], bank.Logs[i]) << "step " << s << ", column " << i;
        if (t.Averaging != DetectorColumnAveraging::RunningSum) continue;
        ASSERT_EQ(bank.Sums[i], sums[i]) << "step " << s << ", column " << i;
        ASSERT_EQ(bank.Positions[i], positions[i]) << "step " << s << ", column " << i;
      }
      if (t.Averaging == DetectorColumnAveraging::RunningSum) {
        ASSERT_EQ(std::memcmp(bank.Rings.data(), ring.data(), ring.size() * sizeof(float)), 0) << "step " << s;
      }
    }
  }
}

TARNWICK_INSTANTIATE_BUILDS(SpectralKernelTest);
TARNWICK_INSTANTIATE_BUILDS_AND_EMULATED(ColumnKernelTest);

::testing::AssertionResult SameDoubles(const std::vector<double>& got, const std::vector<double>& want) {
  for (size_t i = 0; i < want.size(); ++i)
    if (std::bit_cast<uint64_t>(got[i]) != std::bit_cast<uint64_t>(want[i]) &&
        !(std::isnan(got[i]) && std::isnan(want[i])))
      return ::testing::AssertionFailure() << "column " << i << ": got " << got[i] << " want " << want[i];
  return ::testing::AssertionSuccess();
}

// The sixteen-lane builds (native and emulated) against the AVX2 build, where
// the two are meant to agree bit for bit: the column steps and log gains
// (slots 163 and 164: the same double operations a column, and the wide
// logarithm's mantissa and exponent instructions give the bit operations'
// values for the normal arguments a detector takes), over every pair of step
// kinds and each averaging, with a remainder at 4 and at 8 double lanes; and a
// bank's (slot 172) averaging state, and its levels where both directions step
// in the linear domain. The bank's logarithms, gains and log-domain levels
// differ in their last bits (the sixteen-lane float logarithm sums its
// polynomial in another order); the test above holds them to the reference.
class ColumnSixteenLaneTest : public TestedBuildTest {};

TEST_P(ColumnSixteenLaneTest, GivesTheAvx2BuildsBitsWhereTheBuildsAgree) {
  if (GetCpuLevel() < RequiredCpuLevel(KernelBuild::Avx2)) GTEST_SKIP() << "no AVX2 build to compare with";
  const BuildTable& avx2 = Avx2Build();
  constexpr int32_t Count = 45;
  ForEveryKindPair(
      [&](Kind attack, Kind release, DetectorColumnAveraging averaging, bool limit, bool floor, int32_t round) {
        const DetectorColumnSettings settings = StepSettings(attack, release, averaging, limit, floor);
        SCOPED_TRACE(testing::Message() << "attack " << int(attack) << ", release " << int(release));
        Columns got(Count, uint32_t(round) + 100u), want = got;
        const DetectorColumnStep step = got.Step(settings, 0), reference = want.Step(settings, 0);
        K().DetectorColumnSteps(&step, Count);
        avx2.DetectorColumnSteps(&reference, Count);
        ASSERT_TRUE(SameDoubles(got.Levels, want.Levels));
        ASSERT_TRUE(SameDoubles(got.GainLogs, want.GainLogs));
        ASSERT_TRUE(SameDoubles(got.Powers, want.Powers));
        std::vector<double> curve(want.GainLogs);
        for (double& y : curve) y = 0.5 * y - 1.0;
        std::vector<float> gains(static_cast<size_t>(Count)), wantGains(static_cast<size_t>(Count));
        const DetectorColumnGains g{gains.data(), curve.data(), want.Levels.data(), 0.8, 0.2};
        const DetectorColumnGains wantG{wantGains.data(), curve.data(), want.Levels.data(), 0.8, 0.2};
        K().DetectorColumnLogGains(&g, Count);
        avx2.DetectorColumnLogGains(&wantG, Count);
        ASSERT_TRUE(SameArray(gains.data(), wantGains, Count));
      });
  if (HasFatalFailure()) return;

  const DetectorColumnCurve curve = MakeCurve(5);
  struct Case {
    DetectorColumnAveraging Averaging;
    int32_t Window;
    Kind Attack, Release;
    bool Curved;
  } const cases[] = {
      {DetectorColumnAveraging::RunningSum, 3, Kind::LinearOnePole, Kind::SquareOnePole, true},
      {DetectorColumnAveraging::OnePole, 0, Kind::SqrtOnePole, Kind::LinearOnePole, false},
      {DetectorColumnAveraging::RunningSum, 1, Kind::ExtremeAttack, Kind::LogOnePole, true},
      {DetectorColumnAveraging::None, 0, Kind::MediumAttack, Kind::SquareOnePole, false},
  };
  constexpr int32_t BankCount = 301, Steps = 4;
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "bank, averaging " << int(t.Averaging) << ", attack " << int(t.Attack));
    const Columns columns(BankCount, 11);
    BankColumns got(columns, std::max(t.Window, 1), 13), want = got;
    DetectorColumnBank settings{};
    settings.Settings = StepSettings(t.Attack, t.Release, t.Averaging, true, false);
    settings.Window = t.Window;
    settings.WindowScale = t.Window > 0 ? 1.0 / double(t.Window) : 0.0;
    settings.Curve = t.Curved ? &curve : nullptr;
    settings.WetGain = 0.9;
    settings.DryGain = 0.1;
    const bool linear = !IsLog(t.Attack) && !IsLog(t.Release);
    std::mt19937 random(17);
    std::uniform_real_distribution<double> exponent(-28.0, 0.2);
    for (int32_t s = 0; s < Steps; ++s) {
      for (size_t i = 0; i < size_t(BankCount); ++i) got.Values[i] = float(std::pow(10.0, exponent(random)));
      want.Values = got.Values;
      const DetectorColumnBank k = got.Bank(settings, 0), reference = want.Bank(settings, 0);
      K().DetectorColumnBankSteps(&k, 0, BankCount);
      avx2.DetectorColumnBankSteps(&reference, 0, BankCount);
      ASSERT_TRUE(SameDoubles(got.Powers, want.Powers)) << "step " << s;
      ASSERT_TRUE(SameDoubles(got.Sums, want.Sums)) << "step " << s;
      ASSERT_EQ(got.Positions, want.Positions) << "step " << s;
      ASSERT_EQ(std::memcmp(got.Rings.data(), want.Rings.data(), want.Rings.size() * sizeof(float)), 0)
          << "step " << s;
      if (linear) {
        ASSERT_TRUE(SameDoubles(got.Levels, want.Levels)) << "step " << s;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, ColumnSixteenLaneTest,
                         ::testing::Values(TestedBuild{KernelBuild::Avx512, false},
                                           TestedBuild{KernelBuild::Avx512, true}),
                         TestedBuildName);

}  // namespace
