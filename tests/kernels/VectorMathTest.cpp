// The vector logarithm, exponential, power, sine, cosine and hyperbolic tangent
// of every build and width against glibc's long-double functions, and their special lanes bit for
// bit.

#include <cfloat>
#include <functional>

#include "KernelTestSupport.h"
#include "VectorMathBuilds.h"

namespace {

using namespace kerneltest;

struct BuildArrays {
  decltype(&sse2::VecFloatArray) Float;
  decltype(&sse2::VecDoubleArray) Double;
  std::vector<int32_t> FloatWidths, DoubleWidths;
};

BuildArrays ArraysOf(KernelBuild build) {
  switch (build) {
    case KernelBuild::Sse2:
      return {&sse2::VecFloatArray, &sse2::VecDoubleArray, {4}, {2}};
    case KernelBuild::Avx2:
      return {&avx2::VecFloatArray, &avx2::VecDoubleArray, {4, 8}, {2, 4}};
    case KernelBuild::Avx512:
      return {&avx512::VecFloatArray, &avx512::VecDoubleArray, {4, 8, 16}, {2, 4, 8}};
  }
  return {};
}

const char* NameOf(VecFunction f) {
  switch (f) {
    case VecFunction::Log:
      return "log";
    case VecFunction::Exp:
      return "exp";
    case VecFunction::Pow:
      return "pow";
    case VecFunction::Sin:
      return "sin";
    case VecFunction::Cos:
      return "cos";
    case VecFunction::Tanh:
      return "tanh";
  }
  return "?";
}

class VectorMathTest : public KernelBuildTest {
 protected:
  // Runs f over x (and p) at `width`; x.size() must be a multiple of the width.
  std::vector<float> RunFloat(VecFunction f, int32_t width, const std::vector<float>& x,
                              const std::vector<float>& p = {}) const {
    std::vector<float> out(x.size(), Guarded::kSentinel());
    const std::vector<float> exponents = p.empty() ? std::vector<float>(x.size(), 1.0f) : p;
    EXPECT_TRUE(ArraysOf(GetParam()).Float(f, width, out.data(), x.data(), exponents.data(), int32_t(x.size())));
    return out;
  }
  std::vector<double> RunDouble(VecFunction f, int32_t width, const std::vector<double>& x,
                                const std::vector<double>& p = {}) const {
    std::vector<double> out(x.size(), 0.0);
    const std::vector<double> exponents = p.empty() ? std::vector<double>(x.size(), 1.0) : p;
    EXPECT_TRUE(ArraysOf(GetParam()).Double(f, width, out.data(), x.data(), exponents.data(), int32_t(x.size())));
    return out;
  }
};

// Measured bounds: the prescribed float steps reach 1.22 units in the last place
// for the logarithm (x = 0.699723 in the 16-lane form, 1.4140443 in the others;
// the exponential stays below 1.1) and 1.55 * 2^-24 for the sine and cosine
// (x = -209.69151), a little above the 1.2 and 1.5 that were hoped for.
constexpr long double kLogExpUlp = 1.25L;
constexpr long double kSineBound = 1.6L;

// Units in the last place of a float or double result, exact for normal results.
long double UlpOfFloat(long double y) { return std::ldexp(1.0L, std::ilogb(y) - 23); }
long double UlpOfDouble(long double y) { return std::ldexp(1.0L, std::ilogb(y) - 52); }

// Pads a sweep to a multiple of 16 lanes.
template <typename T>
void PadTo16(std::vector<T>& v, T fill) {
  while (v.size() % 16) v.push_back(fill);
}

// ---- accuracy against long double -----------------------------------------------------

TEST_P(VectorMathTest, FloatLogAndExpWithinUlpOfLongDouble) {
  // Every 65537th float from the smallest normal to the largest, a run around 1,
  // and the worst arguments that a sweep of every float in [0.5, 2) found.
  std::vector<float> logArgs = {1.4140443f, 0.699723f}, expArgs;
  for (uint32_t bits = 0x00800000; bits < 0x7F800000; bits += 65537) logArgs.push_back(std::bit_cast<float>(bits));
  for (float x = 0.5f; x < 2.0f; x += 0.0001237f) logArgs.push_back(x);
  for (float x = -87.0f; x <= 87.0f; x += 0.00731f) expArgs.push_back(x);
  PadTo16(logArgs, 1.0f);
  PadTo16(expArgs, 0.0f);
  for (int32_t width : ArraysOf(GetParam()).FloatWidths) {
    SCOPED_TRACE("width " + std::to_string(width));
    const std::vector<float> logs = RunFloat(VecFunction::Log, width, logArgs);
    for (size_t i = 0; i < logArgs.size(); ++i) {
      const long double want = logl(logArgs[i]);
      if (want == 0) {
        ASSERT_EQ(logs[i], 0.0f);
        continue;
      }
      const long double error = fabsl(logs[i] - want) / UlpOfFloat(want);
      ASSERT_LE(error, kLogExpUlp) << "log " << logArgs[i] << " gave " << logs[i];
    }
    const std::vector<float> exps = RunFloat(VecFunction::Exp, width, expArgs);
    for (size_t i = 0; i < expArgs.size(); ++i) {
      const long double want = expl(expArgs[i]);
      const long double error = fabsl(exps[i] - want) / UlpOfFloat(want);
      ASSERT_LE(error, kLogExpUlp) << "exp " << expArgs[i] << " gave " << exps[i];
    }
  }
}

TEST_P(VectorMathTest, FloatSineAndCosineWithinAbsoluteBound) {
  // Sparse enough for the emulated runs, plus the worst argument a dense sweep found.
  std::vector<float> args = {-209.69151f};
  for (float x = -450.0f; x <= 450.0f; x += 0.0377f) args.push_back(x);
  PadTo16(args, 0.0f);
  const long double bound = kSineBound * std::ldexp(1.0L, -24);
  for (int32_t width : ArraysOf(GetParam()).FloatWidths) {
    SCOPED_TRACE("width " + std::to_string(width));
    const std::vector<float> sines = RunFloat(VecFunction::Sin, width, args);
    const std::vector<float> cosines = RunFloat(VecFunction::Cos, width, args);
    for (size_t i = 0; i < args.size(); ++i) {
      ASSERT_LE(fabsl(sines[i] - sinl(args[i])), bound) << "sin " << args[i];
      ASSERT_LE(fabsl(cosines[i] - cosl(args[i])), bound) << "cos " << args[i];
    }
  }
}

// The tangent over the Clip 1 shaper's arguments 0 to pi (odd, so some
// negations too) and on to where it is 1. A sweep of every float in 0 to pi
// measured 1.82 units in the last place with the 12-bit reciprocal estimate
// (x = 0.664884508), 1.33 with the 14-bit one of the 16-lane form (0.63135469)
// and 2.08 in the SSE2 build's unfused form (0.649145246); the 12-bit estimate's
// last bits differ between processor makers, hence the margin.
constexpr long double kTanhUlp = 2.25L;
constexpr long double kTanhUlp14 = 1.5L;

TEST_P(VectorMathTest, FloatTanhWithinUlpOfLongDouble) {
  std::vector<float> args = {0.664884508f, 0.63135469f, 0.649145246f, 0.625f, 0.62500006f};
  for (float x = 0.0f; x <= 3.1415927f; x += 0.0001173f) args.push_back(x);
  for (float x = 3.1415927f; x < 46.0f; x += 0.00917f) args.push_back(x);
  const size_t positive = args.size();
  for (size_t i = 0; i < positive; i += 3) args.push_back(-args[i]);
  PadTo16(args, 0.5f);
  for (int32_t width : ArraysOf(GetParam()).FloatWidths) {
    SCOPED_TRACE("width " + std::to_string(width));
    const long double bound = width == 16 ? kTanhUlp14 : kTanhUlp;
    const std::vector<float> got = RunFloat(VecFunction::Tanh, width, args);
    for (size_t i = 0; i < args.size(); ++i) {
      const long double want = tanhl(args[i]);
      if (want == 0) {
        ASSERT_TRUE(SameFloat(got[i], args[i])) << "tanh " << args[i];
        continue;
      }
      ASSERT_LE(fabsl(got[i] - want) / UlpOfFloat(want), bound) << "tanh " << args[i] << " gave " << got[i];
    }
  }
}

// Each lane takes its own half of the tangent: a vector whose lanes all lie on
// one side of 0.625 computes only that half, one with lanes on both sides
// computes both and selects, and the results agree bit for bit.
TEST_P(VectorMathTest, TanhLaneDoesNotDependOnItsNeighbours) {
  const std::vector<float> small = {0.0f,  0.1f,  -0.3f, 0.625f, 0.5f,  -0.61f, 0.2f,    0.01f,
                                    -0.0f, 0.33f, 0.6f,  -0.05f, 0.44f, 0.125f, -0.625f, 0.58f};
  const std::vector<float> large = {0.62500006f, 0.7f, -1.5f,         3.1415927f, 10.0f, -43.65f, 44.5f, 1e30f,
                                    -2.0f,       0.9f, std::nanf(""), 20.0f,      -0.8f, 1.0f,    5.5f,  87.0f};
  for (int32_t width : ArraysOf(GetParam()).FloatWidths) {
    const std::vector<float> smallAlone = RunFloat(VecFunction::Tanh, width, small);
    const std::vector<float> largeAlone = RunFloat(VecFunction::Tanh, width, large);
    for (uint32_t pattern : {0x5555u, 0x0001u, 0xFFFEu, 0x8000u, 0x0F0Fu}) {
      std::vector<float> mixed(16);
      for (size_t k = 0; k < 16; ++k) mixed[k] = (pattern >> k) & 1 ? small[k] : large[k];
      const std::vector<float> got = RunFloat(VecFunction::Tanh, width, mixed);
      for (size_t k = 0; k < 16; ++k)
        ASSERT_TRUE(SameFloat(got[k], (pattern >> k) & 1 ? smallAlone[k] : largeAlone[k]))
            << "width " << width << " pattern " << std::hex << pattern << " lane " << std::dec << k << " x "
            << mixed[k];
    }
  }
}

TEST_P(VectorMathTest, FloatPowerWithinItsGrowingBound) {
  const float exponents[] = {-20.0f, -3.0f, -0.5f, 0.37f, 1.0f, 2.5f, 20.0f};
  std::vector<float> bases, powers;
  for (float p : exponents)
    for (float u = 1.0f; u > 1e-30f; u *= 0.97f) {
      if (std::fabs(p * std::log(u)) >= 86.0f) break;
      bases.push_back(u);
      powers.push_back(p);
    }
  while (bases.size() % 16) {
    bases.push_back(1.0f);
    powers.push_back(1.0f);
  }
  for (int32_t width : ArraysOf(GetParam()).FloatWidths) {
    SCOPED_TRACE("width " + std::to_string(width));
    const std::vector<float> got = RunFloat(VecFunction::Pow, width, bases, powers);
    for (size_t i = 0; i < bases.size(); ++i) {
      const long double want = powl(bases[i], powers[i]);
      const long double bound = 2.0L * (1.0L + fabsl(powers[i] * logl(bases[i]))) * std::ldexp(1.0L, -24);
      ASSERT_LE(fabsl(got[i] - want) / want, bound) << bases[i] << " ^ " << powers[i] << " gave " << got[i];
    }
  }
}

TEST_P(VectorMathTest, DoubleFormsWithinFewUlpOfLongDouble) {
  std::vector<double> logArgs, expArgs, sinArgs, bases, powers;
  for (uint64_t bits = 0x0010000000000000; bits < 0x7FF0000000000000; bits += 0x0000400000000000 + 12345)
    logArgs.push_back(std::bit_cast<double>(bits));
  for (double x = 0.5; x < 2.0; x += 0.000734567) logArgs.push_back(x);
  for (double x = -708.0; x <= 708.0; x += 0.137) expArgs.push_back(x);
  for (double x = -450.0; x <= 450.0; x += 0.0377) sinArgs.push_back(x);
  for (double p : {-20.0, -0.5, 0.37, 2.5, 20.0})
    for (double u = 1.0; u > 1e-300; u *= 0.97) {
      if (std::fabs(p * std::log(u)) >= 700.0) break;
      bases.push_back(u);
      powers.push_back(p);
    }
  PadTo16(logArgs, 1.0);
  PadTo16(expArgs, 0.0);
  PadTo16(sinArgs, 0.0);
  while (bases.size() % 16) {
    bases.push_back(1.0);
    powers.push_back(1.0);
  }
  for (int32_t width : ArraysOf(GetParam()).DoubleWidths) {
    SCOPED_TRACE("width " + std::to_string(width));
    const std::vector<double> logs = RunDouble(VecFunction::Log, width, logArgs);
    for (size_t i = 0; i < logArgs.size(); ++i) {
      const long double want = logl(logArgs[i]);
      if (want == 0) {
        ASSERT_EQ(logs[i], 0.0);
        continue;
      }
      ASSERT_LE(fabsl(logs[i] - want) / UlpOfDouble(want), 2.0L) << "log " << logArgs[i];
    }
    const std::vector<double> exps = RunDouble(VecFunction::Exp, width, expArgs);
    for (size_t i = 0; i < expArgs.size(); ++i) {
      const long double want = expl(expArgs[i]);
      ASSERT_LE(fabsl(exps[i] - want) / UlpOfDouble(want), 2.0L) << "exp " << expArgs[i];
    }
    const std::vector<double> sines = RunDouble(VecFunction::Sin, width, sinArgs);
    for (size_t i = 0; i < sinArgs.size(); ++i)
      ASSERT_LE(fabsl(sines[i] - sinl(sinArgs[i])), 2.0L * std::ldexp(1.0L, -53)) << "sin " << sinArgs[i];
    const std::vector<double> pows = RunDouble(VecFunction::Pow, width, bases, powers);
    for (size_t i = 0; i < bases.size(); ++i) {
      const long double want = powl(bases[i], powers[i]);
      const long double bound = 2.0L * (1.0L + fabsl(powers[i] * logl(bases[i]))) * std::ldexp(1.0L, -53);
      ASSERT_LE(fabsl(pows[i] - want) / want, bound) << bases[i] << " ^ " << powers[i];
    }
  }
}

// ---- special lanes ------------------------------------------------------------------------

// A lane's expected result: exact bits, any NaN, or a finite value.
enum class Expect { Bits, AnyNaN, Finite };

struct FloatSpecial {
  VecFunction Function;
  float X, P;
  Expect Kind;
  uint32_t Bits;
};

struct DoubleSpecial {
  VecFunction Function;
  double X, P;
  Expect Kind;
  uint64_t Bits;
};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kInfD = std::numeric_limits<double>::infinity();
const float kPayloadNaN = std::bit_cast<float>(0x7FC12345u);
const double kPayloadNaND = std::bit_cast<double>(0x7FF8000000012345ull);

const FloatSpecial kFloatSpecials[] = {
    {VecFunction::Log, 1.0f, 0, Expect::Bits, 0x00000000},
    {VecFunction::Log, 0.0f, 0, Expect::Bits, 0xFF800000},
    {VecFunction::Log, -0.0f, 0, Expect::Bits, 0xFF800000},
    {VecFunction::Log, 1e-40f, 0, Expect::Bits, 0xFF800000},
    {VecFunction::Log, -1.0f, 0, Expect::Bits, 0x7FC00101},
    {VecFunction::Log, -1e-40f, 0, Expect::Bits, 0xFF800000},  // subnormals count as zero
    {VecFunction::Log, -kInf, 0, Expect::Bits, 0x7FC00101},
    {VecFunction::Log, kInf, 0, Expect::Bits, 0x7F800000},
    {VecFunction::Log, kPayloadNaN, 0, Expect::Bits, 0x7FC12345},
    {VecFunction::Exp, 0.0f, 0, Expect::Bits, 0x3F800000},
    {VecFunction::Exp, 87.29f, 0, Expect::Finite, 0},
    {VecFunction::Exp, 87.3f, 0, Expect::Bits, 0x7F800000},
    {VecFunction::Exp, -87.3f, 0, Expect::Bits, 0x00000000},
    {VecFunction::Exp, kInf, 0, Expect::Bits, 0x7F800000},
    {VecFunction::Exp, -kInf, 0, Expect::Bits, 0x00000000},
    {VecFunction::Exp, kPayloadNaN, 0, Expect::Bits, 0x7FC12345},
    // The tangent's exponential of 2|x| is VecExpFloat: +inf from 87.3 on gives
    // exactly 1 from |x| = 43.65 (below the design's 44.4), and NaN stays NaN.
    {VecFunction::Tanh, 0.0f, 0, Expect::Bits, 0x00000000},
    {VecFunction::Tanh, -0.0f, 0, Expect::Bits, 0x80000000},
    {VecFunction::Tanh, 43.6f, 0, Expect::Bits, 0x3F800000},
    {VecFunction::Tanh, 43.65f, 0, Expect::Bits, 0x3F800000},
    {VecFunction::Tanh, -43.65f, 0, Expect::Bits, 0xBF800000},
    {VecFunction::Tanh, 44.5f, 0, Expect::Bits, 0x3F800000},
    {VecFunction::Tanh, 1e30f, 0, Expect::Bits, 0x3F800000},
    {VecFunction::Tanh, kInf, 0, Expect::Bits, 0x3F800000},
    {VecFunction::Tanh, -kInf, 0, Expect::Bits, 0xBF800000},
    {VecFunction::Tanh, kPayloadNaN, 0, Expect::AnyNaN, 0},
    {VecFunction::Tanh, -kPayloadNaN, 0, Expect::AnyNaN, 0},
    {VecFunction::Pow, 1.0f, 7.5f, Expect::Bits, 0x3F800000},
    {VecFunction::Pow, 1.0f, -1e30f, Expect::Bits, 0x3F800000},
    {VecFunction::Pow, -0.5f, 2.0f, Expect::AnyNaN, 0},
    {VecFunction::Pow, 0.0f, 0.0f, Expect::AnyNaN, 0},
    {VecFunction::Pow, 0.0f, 3.0f, Expect::Bits, 0x00000000},
    {VecFunction::Pow, 1e-40f, 3.0f, Expect::Bits, 0x00000000},
    {VecFunction::Pow, 0.0f, -1.0f, Expect::Bits, 0x7F800000},
    {VecFunction::Pow, kInf, 2.0f, Expect::Bits, 0x7F800000},
    {VecFunction::Pow, 2.0f, 0.0f, Expect::Bits, 0x3F800000},
    {VecFunction::Pow, kInf, 0.0f, Expect::AnyNaN, 0},
    {VecFunction::Sin, 0.0f, 0, Expect::Bits, 0x00000000},
    {VecFunction::Sin, -0.0f, 0, Expect::Bits, 0x80000000},
    {VecFunction::Sin, 3.0e9f, 0, Expect::Bits, 0x00000000},
    {VecFunction::Sin, -3.0e9f, 0, Expect::Bits, 0x80000000},
    {VecFunction::Sin, kPayloadNaN, 0, Expect::AnyNaN, 0},
    {VecFunction::Sin, kInf, 0, Expect::AnyNaN, 0},
    {VecFunction::Sin, -kInf, 0, Expect::AnyNaN, 0},
    {VecFunction::Cos, 0.0f, 0, Expect::Bits, 0x3F800000},
    {VecFunction::Cos, 3.0e9f, 0, Expect::Bits, 0x3F800000},
    {VecFunction::Cos, -3.0e9f, 0, Expect::Bits, 0x3F800000},
    {VecFunction::Cos, kPayloadNaN, 0, Expect::AnyNaN, 0},
    {VecFunction::Cos, -kInf, 0, Expect::AnyNaN, 0},
};

const DoubleSpecial kDoubleSpecials[] = {
    {VecFunction::Log, 1.0, 0, Expect::Bits, 0},
    {VecFunction::Log, 0.0, 0, Expect::Bits, 0xFFF0000000000000},
    {VecFunction::Log, -0.0, 0, Expect::Bits, 0xFFF0000000000000},
    {VecFunction::Log, 1e-310, 0, Expect::Bits, 0xFFF0000000000000},
    {VecFunction::Log, -1.0, 0, Expect::Bits, 0x7FF8000000000101},
    {VecFunction::Log, -kInfD, 0, Expect::Bits, 0x7FF8000000000101},
    {VecFunction::Log, kInfD, 0, Expect::Bits, 0x7FF0000000000000},
    {VecFunction::Log, kPayloadNaND, 0, Expect::Bits, 0x7FF8000000012345},
    {VecFunction::Exp, 0.0, 0, Expect::Bits, 0x3FF0000000000000},
    {VecFunction::Exp, 708.38, 0, Expect::Finite, 0},
    {VecFunction::Exp, 708.39, 0, Expect::Bits, 0x7FF0000000000000},
    {VecFunction::Exp, -708.39, 0, Expect::Bits, 0},
    {VecFunction::Exp, -kInfD, 0, Expect::Bits, 0},
    {VecFunction::Exp, kPayloadNaND, 0, Expect::Bits, 0x7FF8000000012345},
    {VecFunction::Pow, 1.0, 7.5, Expect::Bits, 0x3FF0000000000000},
    {VecFunction::Pow, -0.5, 2.0, Expect::AnyNaN, 0},
    {VecFunction::Pow, 0.0, 0.0, Expect::AnyNaN, 0},
    {VecFunction::Pow, 0.0, 3.0, Expect::Bits, 0},
    {VecFunction::Sin, 0.0, 0, Expect::Bits, 0},
    {VecFunction::Sin, -0.0, 0, Expect::Bits, 0x8000000000000000},
    {VecFunction::Sin, 3.0e9, 0, Expect::Bits, 0},
    {VecFunction::Sin, -3.0e9, 0, Expect::Bits, 0x8000000000000000},
    {VecFunction::Sin, kPayloadNaND, 0, Expect::AnyNaN, 0},
    {VecFunction::Sin, kInfD, 0, Expect::AnyNaN, 0},
};

template <typename T, typename U>
::testing::AssertionResult Matches(T got, Expect kind, U bits) {
  const bool ok = kind == Expect::Bits     ? std::bit_cast<U>(got) == bits
                  : kind == Expect::AnyNaN ? std::isnan(got)
                                           : std::isfinite(got);
  if (ok) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got << " (bits " << std::hex << std::bit_cast<U>(got) << ")";
}

// Each special value in every lane position of a vector of ordinary values: the
// special lane gives its value, the other lanes exactly what they give alone.
TEST_P(VectorMathTest, FloatSpecialLanesInEveryPosition) {
  for (int32_t width : ArraysOf(GetParam()).FloatWidths) {
    for (const FloatSpecial& c : kFloatSpecials) {
      SCOPED_TRACE(std::string(NameOf(c.Function)) + " of " + std::to_string(c.X) + ", width " +
                   std::to_string(width));
      std::vector<float> ordinary(static_cast<size_t>(width)), exponents(static_cast<size_t>(width), c.P);
      for (int32_t k = 0; k < width; ++k) ordinary[size_t(k)] = 0.3f + 0.37f * float(k);
      const std::vector<float> alone = RunFloat(c.Function, width, ordinary, exponents);
      for (int32_t lane = 0; lane < width; ++lane) {
        std::vector<float> x = ordinary;
        x[size_t(lane)] = c.X;
        const std::vector<float> got = RunFloat(c.Function, width, x, exponents);
        for (int32_t k = 0; k < width; ++k) {
          if (k == lane)
            ASSERT_TRUE(Matches(got[size_t(k)], c.Kind, c.Bits)) << "lane " << k;
          else
            ASSERT_TRUE(SameFloat(got[size_t(k)], alone[size_t(k)])) << "lane " << k;
        }
      }
    }
  }
}

TEST_P(VectorMathTest, DoubleSpecialLanesInEveryPosition) {
  for (int32_t width : ArraysOf(GetParam()).DoubleWidths) {
    for (const DoubleSpecial& c : kDoubleSpecials) {
      SCOPED_TRACE(std::string(NameOf(c.Function)) + " of " + std::to_string(c.X) + ", width " +
                   std::to_string(width));
      std::vector<double> ordinary(static_cast<size_t>(width)), exponents(static_cast<size_t>(width), c.P);
      for (int32_t k = 0; k < width; ++k) ordinary[size_t(k)] = 0.3 + 0.37 * k;
      const std::vector<double> alone = RunDouble(c.Function, width, ordinary, exponents);
      for (int32_t lane = 0; lane < width; ++lane) {
        std::vector<double> x = ordinary;
        x[size_t(lane)] = c.X;
        const std::vector<double> got = RunDouble(c.Function, width, x, exponents);
        for (int32_t k = 0; k < width; ++k) {
          if (k == lane)
            ASSERT_TRUE(Matches(got[size_t(k)], c.Kind, c.Bits)) << "lane " << k;
          else
            ASSERT_EQ(std::bit_cast<uint64_t>(got[size_t(k)]), std::bit_cast<uint64_t>(alone[size_t(k)])) << k;
        }
      }
    }
  }
}

// An overflowed finite argument and a NaN in one vector: each lane keeps its own
// rule (sine 0 and NaN, cosine 1 and NaN).
TEST_P(VectorMathTest, OverflowedArgumentDoesNotSpreadToNaNLanes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int32_t width : ArraysOf(GetParam()).FloatWidths) {
    std::vector<float> x(size_t(width), 0.5f);
    x[0] = 3.0e9f;
    x[1] = nan;
    x[2] = kInf;
    const std::vector<float> s = RunFloat(VecFunction::Sin, width, x), c = RunFloat(VecFunction::Cos, width, x);
    EXPECT_EQ(std::bit_cast<uint32_t>(s[0]), 0u) << width;
    EXPECT_TRUE(std::isnan(s[1]) && std::isnan(s[2])) << width;
    EXPECT_EQ(c[0], 1.0f) << width;
    EXPECT_TRUE(std::isnan(c[1]) && std::isnan(c[2])) << width;
  }
  for (int32_t width : ArraysOf(GetParam()).DoubleWidths) {
    std::vector<double> x(size_t(width), 0.5);
    x[0] = 3.0e9;
    x[1] = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> s = RunDouble(VecFunction::Sin, width, x);
    EXPECT_EQ(std::bit_cast<uint64_t>(s[0]), 0u) << width;
    EXPECT_TRUE(std::isnan(s[1])) << width;
  }
}

TEST_P(VectorMathTest, CosineIsEvenAndSineOddBitForBit) {
  std::vector<float> x, negated;
  for (float a = 0.0f; a < 200.0f; a += 0.0917f) x.push_back(a);
  PadTo16(x, 1.0f);
  for (float a : x) negated.push_back(-a);
  for (int32_t width : ArraysOf(GetParam()).FloatWidths) {
    const std::vector<float> c = RunFloat(VecFunction::Cos, width, x), cn = RunFloat(VecFunction::Cos, width, negated);
    const std::vector<float> s = RunFloat(VecFunction::Sin, width, x), sn = RunFloat(VecFunction::Sin, width, negated);
    for (size_t i = 0; i < x.size(); ++i) {
      ASSERT_EQ(std::bit_cast<uint32_t>(c[i]), std::bit_cast<uint32_t>(cn[i])) << x[i];
      ASSERT_EQ(std::bit_cast<uint32_t>(s[i]), std::bit_cast<uint32_t>(sn[i]) ^ 0x80000000u) << x[i];
    }
  }
}

TARNWICK_INSTANTIATE_BUILDS(VectorMathTest);

}  // namespace
