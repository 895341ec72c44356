// The curve segment evaluators of every kind, form and build against the curve
// formulas evaluated in long double with glibc's powl, sinl, floorl and truncl,
// plus the edge cases of each kind. Tolerances follow where each kind computes:
// a few float roundings for the single-precision kinds, 1e-13 of the terms'
// size for the double kinds, the vector power's bound for the pow bend.

#include <cstring>
#include <functional>
#include <tuple>
#include <utility>

#include "KernelTestSupport.h"
#include "kernels/CurveCoefficients.h"

namespace {

using namespace kerneltest;

using RampF = void (*)(const double*, float*, double, double, int32_t);
using ArrayF = void (*)(const double*, float*, const float*, int32_t);
using RampD = void (*)(const double*, double*, double, double, int32_t);
using ArrayD = void (*)(const double*, double*, const double*, int32_t);

constexpr long double kEpsF = 1.0L / (1 << 24);         // 2^-24
constexpr long double kEpsD = 1.1102230246251565e-16L;  // 2^-53
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What a form must produce at one position: a value within a tolerance, or NaN.
struct Expect {
  long double Value;
  long double Tolerance;
};

// One kind's four evaluators (null where the kind has no such form), its block,
// and its reference for the float forms and the double forms at position x (the
// float forms of single-precision kinds see x rounded to float).
struct KindCase {
  std::string Name;
  RampF BuildTable::*RampFloat;
  ArrayF BuildTable::*ArrayFloat;
  RampD BuildTable::*RampDouble;
  ArrayD BuildTable::*ArrayDouble;
  std::vector<double> Block;
  bool FloatPositions;  // the float forms round ramp positions to float
  std::function<Expect(double x, bool fused)> FloatRef;
  std::function<Expect(double x, bool fused)> DoubleRef;
  double Low, High;  // where the random positions fall
};

template <typename Block>
std::vector<double> BlockOf(const Block& b) {
  std::vector<double> v(sizeof(Block) / sizeof(double));
  std::memcpy(v.data(), &b, sizeof(Block));
  return v;
}

// An output array of T with guards of a sentinel on both sides.
template <typename T>
struct GuardedOut {
  static constexpr int kGuard = 8;
  std::vector<T> Storage;
  int32_t Count;
  GuardedOut(int32_t count, T sentinel) : Storage(size_t(2 * kGuard + std::max(count, 0)), sentinel), Count(count) {}
  T* Data() { return Storage.data() + kGuard; }
  T operator[](int32_t i) const { return Storage[size_t(kGuard + i)]; }
  bool GuardsIntact(T sentinel) const {
    for (int i = 0; i < kGuard; ++i)
      if (std::memcmp(&Storage[size_t(i)], &sentinel, sizeof(T)) != 0 ||
          std::memcmp(&Storage[Storage.size() - 1 - size_t(i)], &sentinel, sizeof(T)) != 0)
        return false;
    return true;
  }
};

template <typename T>
::testing::AssertionResult Matches(T got, const Expect& want) {
  if (std::isnan(want.Value)) {
    if (std::isnan(got)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want NaN";
  }
  if (std::isinf(want.Value) && (long double)got == want.Value) return ::testing::AssertionSuccess();
  if (fabsl((long double)got - want.Value) <= want.Tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << double(got) << ", want " << double(want.Value) << " +- "
                                       << double(want.Tolerance);
}

// Every tail length of every build, and a few longer blocks.
std::vector<int32_t> CurveLengths() {
  std::vector<int32_t> v;
  for (int32_t n = 0; n <= 40; ++n) v.push_back(n);
  for (int32_t n : {63, 257, 1025}) v.push_back(n);
  return v;
}

class CurveKernelTest : public KernelBuildTest {
 protected:
  // Runs every form of `c`: arrays of random positions (apart and in place) and
  // ramps with exact dyadic positions, against the reference; counts of 0 and
  // below write nothing.
  void CheckKind(const KindCase& c) {
    SCOPED_TRACE(c.Name);
    const BuildTable& k = K();
    const bool fused = k.Fused();
    const double* block = c.Block.data();
    std::mt19937 random(1234);
    std::uniform_real_distribution<double> where(c.Low, c.High);
    for (int32_t n : CurveLengths()) {
      SCOPED_TRACE("count " + std::to_string(n));
      std::vector<double> positions(static_cast<size_t>(n));
      for (double& x : positions) x = where(random);
      if (c.ArrayFloat) {
        std::vector<float> in(positions.begin(), positions.end());
        for (bool inPlace : {false, true}) {
          GuardedOut<float> out(n, 777.0f);
          if (inPlace) std::copy(in.begin(), in.end(), out.Data());
          (k.*c.ArrayFloat)(block, out.Data(), inPlace ? out.Data() : in.data(), n);
          for (int32_t i = 0; i < n; ++i)
            ASSERT_TRUE(Matches(out[i], c.FloatRef(in[size_t(i)], fused))) << "float array at " << in[size_t(i)];
          ASSERT_TRUE(out.GuardsIntact(777.0f));
        }
      }
      if (c.ArrayDouble) {
        for (bool inPlace : {false, true}) {
          GuardedOut<double> out(n, 777.0);
          if (inPlace) std::copy(positions.begin(), positions.end(), out.Data());
          (k.*c.ArrayDouble)(block, out.Data(), inPlace ? out.Data() : positions.data(), n);
          for (int32_t i = 0; i < n; ++i)
            ASSERT_TRUE(Matches(out[i], c.DoubleRef(positions[size_t(i)], fused)))
                << "double array at " << positions[size_t(i)];
          ASSERT_TRUE(out.GuardsIntact(777.0));
        }
      }
      // Dyadic start and step: every way of forming x0 + i step is exact.
      const double step = std::ldexp(std::round((c.High - c.Low) / (n + 1) * 1024.0) + 1.0, -10);
      const double x0 = std::ldexp(std::round(c.Low * 256.0), -8);
      if (c.RampFloat) {
        GuardedOut<float> out(n, 777.0f);
        (k.*c.RampFloat)(block, out.Data(), x0, step, n);
        for (int32_t i = 0; i < n; ++i) {
          const double x = x0 + i * step;
          ASSERT_TRUE(Matches(out[i], c.FloatRef(c.FloatPositions ? double(float(x)) : x, fused)))
              << "float ramp at " << x;
        }
        ASSERT_TRUE(out.GuardsIntact(777.0f));
      }
      if (c.RampDouble) {
        GuardedOut<double> out(n, 777.0);
        (k.*c.RampDouble)(block, out.Data(), x0, step, n);
        for (int32_t i = 0; i < n; ++i)
          ASSERT_TRUE(Matches(out[i], c.DoubleRef(x0 + i * step, fused))) << "double ramp at " << x0 + i * step;
        ASSERT_TRUE(out.GuardsIntact(777.0));
      }
    }
    // Counts of 0 and below write nothing.
    for (int32_t n : {0, -1, -7}) {
      std::vector<float> f(4, 5.0f);
      std::vector<double> d(4, 5.0);
      const std::vector<float> fin(4, 0.5f);
      const std::vector<double> din(4, 0.5);
      if (c.RampFloat) (k.*c.RampFloat)(block, f.data(), 0.5, 0.25, n);
      if (c.ArrayFloat) (k.*c.ArrayFloat)(block, f.data(), fin.data(), n);
      if (c.RampDouble) (k.*c.RampDouble)(block, d.data(), 0.5, 0.25, n);
      if (c.ArrayDouble) (k.*c.ArrayDouble)(block, d.data(), din.data(), n);
      EXPECT_EQ(f, std::vector<float>(4, 5.0f)) << n;
      EXPECT_EQ(d, std::vector<double>(4, 5.0)) << n;
    }
  }
};

// ---- references ----------------------------------------------------------------------

// A value formed from terms: tolerance `units` roundings of `eps` of the terms' sum.
Expect FromTerms(long double value, long double terms, long double eps, long double units) {
  return {value, units * eps * terms + 1e-300L};
}

// A double-precision evaluation rounded once to float.
Expect RoundedToFloat(Expect e) { return {e.Value, e.Tolerance + kEpsF * fabsl(e.Value)}; }

// y = low + span (1 - max(0, 1 - u^e1)^e2) with each power within
// 2 (1 + |p ln b|) + 1 units of eps (the vector power's bound, which the standard
// functions meet too), propagated through the clamp and the second power.
Expect PowBendExpect(long double u, long double low, long double span, long double e1, long double e2,
                     long double eps) {
  auto bound = [&](long double base, long double p) {
    return base > 0 ? (2 * (1 + fabsl(p * logl(base))) + 1) * eps * powl(base, p) : 0.0L;
  };
  const long double p1 = powl(u, e1), d1 = bound(u, e1);
  const long double t = 1 - p1, slack = d1 + 2 * eps;
  const long double tLow = std::max(0.0L, t - slack), tHigh = std::max(0.0L, t + slack);
  const long double p2Low = powl(tLow, e2) - bound(tLow, e2), p2High = powl(tHigh, e2) + bound(tHigh, e2);
  const long double yA = low + span * (1 - p2Low), yB = low + span * (1 - p2High);
  const long double y = low + span * (1 - powl(std::max(0.0L, t), e2));
  return {y, fabsl(yA - yB) / 2 + fabsl(y - (yA + yB) / 2) + 3 * eps * (fabsl(low) + fabsl(span))};
}

// A long linear float ramp forms every value in double and rounds it once: no drift.
TEST_P(CurveKernelTest, LongLinearRampDoesNotDrift) {
  const CurveLinearCoefficients k{0.0, -0.3, 1.0 / 3.0};
  constexpr int32_t kCount = 1 << 20;
  std::vector<float> out(kCount);
  K().CurveLinearRampFloat(CurveBlock(k), out.data(), 0.1, 1e-3, kCount);
  for (int32_t i = 0; i < kCount; i += 997) {
    const long double want = (0.1L + i * 1e-3L) / 3.0L - 0.3L;
    ASSERT_LE(fabsl(out[size_t(i)] - want), kEpsF * fabsl(want) + 1e-12L * (1 + fabsl(want))) << i;
  }
  const long double last = (0.1L + (kCount - 1) * 1e-3L) / 3.0L - 0.3L;
  EXPECT_LE(fabsl(out[kCount - 1] - last), kEpsF * fabsl(last));
}

// ---- polynomial kinds ----------------------------------------------------------------

TEST_P(CurveKernelTest, LinearMatchesLongDouble) {
  const CurveLinearCoefficients k{kNaN, 0.37, -2.25};
  KindCase c{"linear",
             &BuildTable::CurveLinearRampFloat,
             &BuildTable::CurveLinearArrayFloat,
             &BuildTable::CurveLinearRampDouble,
             &BuildTable::CurveLinearArrayDouble,
             BlockOf(k),
             false,
             nullptr,
             nullptr,
             -3.0,
             5.0};
  // The array form computes in single precision; the ramp in double.
  c.FloatRef = [k](double x, bool) {
    const long double s = float(k.Slope), i = float(k.Intercept), xf = float(x);
    return FromTerms(s * xf + i, fabsl(s * xf) + fabsl(i), kEpsF, 2);
  };
  c.DoubleRef = [k](double x, bool) {
    const long double y = (long double)k.Slope * x + k.Intercept;
    return FromTerms(y, fabsl((long double)k.Slope * x) + fabsl(k.Intercept), 1e-13L, 1);
  };
  CheckKind(c);
  // The float ramp is formed in double, so it meets the double reference rounded once.
  c.ArrayFloat = nullptr;
  c.FloatRef = [&](double x, bool f) { return RoundedToFloat(c.DoubleRef(x, f)); };
  CheckKind(c);
}

TEST_P(CurveKernelTest, QuadraticMatchesLongDouble) {
  const CurveQuadraticCoefficients k{0.75, -1.5, 0.2};
  KindCase c{"quadratic",
             &BuildTable::CurveQuadraticRampFloat,
             &BuildTable::CurveQuadraticArrayFloat,
             &BuildTable::CurveQuadraticRampDouble,
             &BuildTable::CurveQuadraticArrayDouble,
             BlockOf(k),
             true,
             nullptr,
             nullptr,
             -4.0,
             4.0};
  c.FloatRef = [k](double x, bool) {
    const long double a = float(k.A), b = float(k.B), cc = float(k.C), xf = float(x);
    return FromTerms((a * xf + b) * xf + cc, fabsl(a * xf * xf) + fabsl(b * xf) + fabsl(cc), kEpsF, 3);
  };
  c.DoubleRef = [k](double x, bool) {
    const long double a = k.A, b = k.B, cc = k.C;
    return FromTerms((a * x + b) * x + cc, fabsl(a * x * x) + fabsl(b * x) + fabsl(cc), 1e-13L, 1);
  };
  CheckKind(c);
}

// A quadratic Bezier from (0, 1) over control (3, -2) to (4, 5), solved for u.
CurveRootQuadraticCoefficients BezierBlock() {
  const double x0 = 0.0, x1 = 3.0, x2 = 4.0, y0 = 1.0, y1 = -2.0, y2 = 5.0;
  const double p = x0 - 2 * x1 + x2;
  return {y0 - 2 * y1 + y2, 2 * (y1 - y0), y0, 0, kNaN, -(x1 - x0) / p, x1 * x1 - x0 * x2, p, 1.0 / p};
}

TEST_P(CurveKernelTest, RootQuadraticMatchesLongDouble) {
  const CurveRootQuadraticCoefficients k = BezierBlock();
  auto ref = [k](double x, long double tolerance) {
    const long double s = std::max(0.0L, (long double)k.P * x + k.Q);
    const long double u = sqrtl(s) * k.R + k.U0;
    const long double y = ((long double)k.A * u + k.B) * u + k.C;
    const long double terms = fabsl(k.A * u * u) + fabsl(k.B * u) + fabsl(k.C) + fabsl(k.R * sqrtl(s));
    // The root amplifies the rounding of p x + q near 0.
    const long double ds = tolerance * (fabsl(k.P * x) + fabsl(k.Q));
    const long double du = fabsl(k.R) * (sqrtl(s + ds) - sqrtl(std::max(0.0L, s - ds)));
    const Expect e = FromTerms(y, terms, tolerance, 1);
    return Expect{e.Value, e.Tolerance + fabsl(2 * k.A * u + k.B) * du + fabsl(k.A) * du * du};
  };
  // Positions reach outside the segment on both sides, where p x + q < 0.
  KindCase c{"root-quadratic",
             &BuildTable::CurveRootQuadraticRampFloat,
             &BuildTable::CurveRootQuadraticArrayFloat,
             &BuildTable::CurveRootQuadraticRampDouble,
             &BuildTable::CurveRootQuadraticArrayDouble,
             BlockOf(k),
             false,
             [ref](double x, bool) { return RoundedToFloat(ref(x, 1e-13L)); },
             [ref](double x, bool) { return ref(x, 1e-13L); },
             -2.0,
             12.0};
  CheckKind(c);
}

TEST_P(CurveKernelTest, CubicMatchesLongDouble) {
  const CurveCubicCoefficients k{-0.125, 0.5, 1.75, -3.0};
  auto ref = [k](double x) {
    const long double a = k.A, b = k.B, cc = k.C, d = k.D;
    return FromTerms(((a * x + b) * x + cc) * x + d,
                     fabsl(a * x * x * x) + fabsl(b * x * x) + fabsl(cc * x) + fabsl(d), 1e-13L, 1);
  };
  KindCase c{"cubic",
             &BuildTable::CurveCubicRampFloat,
             &BuildTable::CurveCubicArrayFloat,
             &BuildTable::CurveCubicRampDouble,
             &BuildTable::CurveCubicArrayDouble,
             BlockOf(k),
             false,
             [ref](double x, bool) { return RoundedToFloat(ref(x)); },
             [ref](double x, bool) { return ref(x); },
             -6.0,
             9.0};
  CheckKind(c);
}

Expect QuarticRef(const CurveQuarticCoefficients& k, double x) {
  const long double t = (long double)x + k.Offset;
  const long double y = (((k.A * t + k.B) * t + k.C) * t + k.D) * t + k.E;
  const long double terms = fabsl(k.A * t * t * t * t) + fabsl(k.B * t * t * t) + fabsl(k.C * t * t) + fabsl(k.D * t) +
                            fabsl(k.E) + fabsl(x) * (fabsl(k.D) + 4 * fabsl(k.A * t * t * t));
  return FromTerms(y, terms, 1e-13L, 1);
}

TEST_P(CurveKernelTest, QuarticMatchesLongDouble) {
  const CurveQuarticCoefficients k{-1.5, 0.3, -0.8, 0.45, 1.25, -0.6};
  KindCase c{"quartic",
             &BuildTable::CurveQuarticRampFloat,
             &BuildTable::CurveQuarticArrayFloat,
             &BuildTable::CurveQuarticRampDouble,
             &BuildTable::CurveQuarticArrayDouble,
             BlockOf(k),
             false,
             [k](double x, bool) { return RoundedToFloat(QuarticRef(k, x)); },
             [k](double x, bool) { return QuarticRef(k, x); },
             -1.0,
             4.0};
  CheckKind(c);
}

TEST_P(CurveKernelTest, QuarticPairMatchesLongDouble) {
  const CurveQuarticPairCoefficients k{{-1.0, 0.5, -0.25, 0.75, 1.0, 2.0}, {-2.0, -0.3, 0.6, -1.2, 0.4, 3.5}, 2.0};
  auto ref = [k](double x) { return QuarticRef(x < k.Split ? k.PieceA : k.PieceB, x); };
  KindCase c{"quartic pair",
             nullptr,
             &BuildTable::CurveQuarticPairArrayFloat,
             nullptr,
             &BuildTable::CurveQuarticPairArrayDouble,
             BlockOf(k),
             false,
             [ref](double x, bool) { return RoundedToFloat(ref(x)); },
             [ref](double x, bool) { return ref(x); },
             0.5,
             3.5};
  CheckKind(c);
}

// ---- periodic kinds -------------------------------------------------------------------

// u = (x - start) rate as the form computes it: float operations in the float
// forms, double in the double forms (a subtraction and a product in every build).
long double PeriodAt(double x, double start, double rate, bool single) {
  if (single) return (long double)((float(x) - float(start)) * float(rate));
  return (long double)((x - start) * rate);
}

struct PeriodicCase {
  const char* Name;
  RampF BuildTable::*RampFloat;
  ArrayF BuildTable::*ArrayFloat;
  RampD BuildTable::*RampDouble;
  ArrayD BuildTable::*ArrayDouble;
  // y from u, the (rounded) coefficients and whether u is float.
  std::function<long double(long double u, long double base, long double height)> Shape;
};

TEST_P(CurveKernelTest, PeriodicKindsMatchLongDouble) {
  const double start = 1.25, rate = 2.75, base = -0.5, height = 1.75;
  const auto stairs = BlockOf(CurveStairsCoefficients{kNaN, start, base, kNaN, rate, height});
  const auto saw = BlockOf(CurveSawCoefficients{kNaN, start, base, height, rate});
  const auto triangles = BlockOf(CurveTrianglesCoefficients{kNaN, start, base, height, kNaN, rate});
  const auto pulses = BlockOf(CurvePulsesCoefficients{kNaN, start, base, base + height, kNaN, rate});
  const PeriodicCase cases[] = {
      {"stairs", &BuildTable::CurveStairsRampFloat, &BuildTable::CurveStairsArrayFloat,
       &BuildTable::CurveStairsRampDouble, &BuildTable::CurveStairsArrayDouble,
       [](long double u, long double b, long double h) { return truncl(u) * h + b; }},
      {"pulses", &BuildTable::CurvePulsesRampFloat, &BuildTable::CurvePulsesArrayFloat,
       &BuildTable::CurvePulsesRampDouble, &BuildTable::CurvePulsesArrayDouble,
       [](long double u, long double b, long double h) { return int64_t(truncl(u)) % 2 != 0 ? h : b; }},
      {"saw", &BuildTable::CurveSawRampFloat, &BuildTable::CurveSawArrayFloat, &BuildTable::CurveSawRampDouble,
       &BuildTable::CurveSawArrayDouble,
       [](long double u, long double b, long double h) { return (u - floorl(u)) * h + b; }},
      {"triangles", &BuildTable::CurveTrianglesRampFloat, &BuildTable::CurveTrianglesArrayFloat,
       &BuildTable::CurveTrianglesRampDouble, &BuildTable::CurveTrianglesArrayDouble,
       [](long double u, long double b, long double h) { return (1 - fabsl(2 * (u - floorl(u)) - 1)) * h + b; }},
  };
  for (const PeriodicCase& p : cases) {
    const bool isPulses = std::string(p.Name) == "pulses";
    const std::vector<double>& block = isPulses                          ? pulses
                                       : std::string(p.Name) == "stairs" ? stairs
                                       : std::string(p.Name) == "saw"    ? saw
                                                                         : triangles;
    auto ref = [&p, isPulses, start, rate, base, height](double x, bool single, long double eps) {
      const long double u = PeriodAt(x, start, rate, single);
      const long double b = single ? float(base) : base;
      const long double h = single ? (isPulses ? float(base + height) : float(height))
                                   : (isPulses ? base + height : height);
      const long double y = p.Shape(u, b, h);
      return FromTerms(y, fabsl(y) + fabsl(b) + fabsl(h) * (1 + fabsl(u)), eps, 2);
    };
    KindCase c{p.Name,
               p.RampFloat,
               p.ArrayFloat,
               p.RampDouble,
               p.ArrayDouble,
               block,
               true,
               [ref](double x, bool) { return ref(x, true, kEpsF); },
               [ref](double x, bool) { return ref(x, false, 1e-13L); },
               -2.0,
               9.0};
    CheckKind(c);
  }
}

// ---- pow bend and sine ------------------------------------------------------------------

TEST_P(CurveKernelTest, PowBendMatchesLongDouble) {
  // Curvatures -0.8, 0, 0.6 (e1 = e^(3c), e2 = 1/e1) over a segment 0.5 .. 2.5,
  // with positions up to past its end (u > 1).
  for (double curvature : {-0.8, 0.0, 0.6}) {
    const double e1 = std::exp(3 * curvature);
    const CurvePowBendCoefficients k{-0.5, 0.5, -1.25, 3.5, e1, 1 / e1};
    auto floatRef = [k](double x, bool) {
      const float u = (float(x) + float(k.Offset)) * float(k.Scale);
      return PowBendExpect(u, float(k.Low), float(k.Span), float(k.E1), float(k.E2), kEpsF);
    };
    auto doubleRef = [k](double x, bool) {
      return PowBendExpect((x + k.Offset) * k.Scale, k.Low, k.Span, k.E1, k.E2, kEpsD);
    };
    KindCase c{"pow bend " + std::to_string(curvature),
               &BuildTable::CurvePowBendRampFloat,
               &BuildTable::CurvePowBendArrayFloat,
               &BuildTable::CurvePowBendRampDouble,
               &BuildTable::CurvePowBendArrayDouble,
               BlockOf(k),
               true,
               floatRef,
               doubleRef,
               0.5,
               3.2};
    CheckKind(c);
  }
}

TEST_P(CurveKernelTest, PowBendPairMatchesLongDouble) {
  const CurvePowBendPairCoefficients k{{-1.0, 1.0, 0.5, 1.0, std::exp(1.2), std::exp(-1.2)},
                                       {-2.0, 1.0, 1.5, 1.0, std::exp(-0.9), std::exp(0.9)},
                                       2.0};
  auto ref = [k](double x) {
    const CurvePowBendCoefficients& p = x < k.Split ? k.PieceA : k.PieceB;
    return PowBendExpect(((long double)x + p.Offset) * p.Scale, p.Low, p.Span, p.E1, p.E2, kEpsD);
  };
  KindCase c{"pow-bend pair",
             nullptr,
             &BuildTable::CurvePowBendPairArrayFloat,
             nullptr,
             &BuildTable::CurvePowBendPairArrayDouble,
             BlockOf(k),
             false,
             [ref](double x, bool) { return RoundedToFloat(ref(x)); },
             [ref](double x, bool) { return ref(x); },
             1.0,
             3.5};
  CheckKind(c);
}

TEST_P(CurveKernelTest, SineMatchesLongDouble) {
  // Three cycles over 2 .. 6: rate (2 pi 3 - pi) / 4, angles up to about 16.
  const double pi = 3.14159265358979323846;
  const CurveSineCoefficients k{kNaN, 2.0, 0.25, -1.5, kNaN, (6 * pi - pi) / 4};
  auto floatRef = [k](double x, bool fused) {
    const float d = float(x) - float(k.Start);
    const float angle = RefMulAdd(fused, d, float(k.Rate), -1.5707964f);
    const long double mid = float(k.Mid), amplitude = float(k.Amplitude);
    const long double y = mid + amplitude * sinl(angle);
    return Expect{y, fabsl(amplitude) * 2 * kEpsF + 2 * kEpsF * (fabsl(mid) + fabsl(amplitude))};
  };
  auto doubleRef = [k](double x, bool fused) {
    const double d = x - k.Start;
    const double angle = fused ? std::fma(d, k.Rate, -1.5707963267948966) : d * k.Rate + -1.5707963267948966;
    const long double y = k.Mid + k.Amplitude * sinl(angle);
    return Expect{y, 1e-13L * (fabsl(k.Mid) + fabsl(k.Amplitude))};
  };
  KindCase c{"sine",
             &BuildTable::CurveSineRampFloat,
             &BuildTable::CurveSineArrayFloat,
             &BuildTable::CurveSineRampDouble,
             &BuildTable::CurveSineArrayDouble,
             BlockOf(k),
             true,
             floatRef,
             doubleRef,
             1.0,
             7.0};
  CheckKind(c);
}


// ---- edge cases ---------------------------------------------------------------------------

// The four evaluators of one kind (null where it has no such form).
struct Forms {
  RampF BuildTable::*RampFloat;
  ArrayF BuildTable::*ArrayFloat;
  RampD BuildTable::*RampDouble;
  ArrayD BuildTable::*ArrayDouble;
};
#define TARNWICK_FORMS(Kind)                                                                                         \
  Forms {                                                                                                            \
    &BuildTable::Curve##Kind##RampFloat, &BuildTable::Curve##Kind##ArrayFloat, &BuildTable::Curve##Kind##RampDouble, \
        &BuildTable::Curve##Kind##ArrayDouble                                                                        \
  }
#define TARNWICK_ARRAY_FORMS(Kind) \
  Forms { nullptr, &BuildTable::Curve##Kind##ArrayFloat, nullptr, &BuildTable::Curve##Kind##ArrayDouble }

// 37 copies of one position: every copy goes through vector blocks or single
// elements, by build.
constexpr int32_t kCopies = 37;

std::vector<float> FloatArrayAt(const BuildTable& k, const Forms& f, const std::vector<double>& block, double x,
                                int32_t count = kCopies) {
  std::vector<float> out(size_t(count), 0.0f);
  const std::vector<float> in(static_cast<size_t>(count), float(x));
  (k.*f.ArrayFloat)(block.data(), out.data(), in.data(), count);
  return out;
}
std::vector<double> DoubleArrayAt(const BuildTable& k, const Forms& f, const std::vector<double>& block, double x,
                                  int32_t count = kCopies) {
  std::vector<double> out(size_t(count), 0.0);
  const std::vector<double> in(size_t(count), x);
  (k.*f.ArrayDouble)(block.data(), out.data(), in.data(), count);
  return out;
}

template <typename T>
bool Same(T a, T b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Exact values at chosen positions, in both precisions, through vector blocks
// and single elements alike (NaN where a NaN is wanted).
TEST_P(CurveKernelTest, ExactValuesAtChosenPositions) {
  const auto bezier = BlockOf(BezierBlock());
  const CurveRootQuadraticCoefficients b = BezierBlock();
  const double outside = b.A * b.U0 * b.U0 + b.B * b.U0 + b.C;  // exact for these dyadic values
  const auto quarticPair =
      BlockOf(CurveQuarticPairCoefficients{{-1.0, 0.5, -0.25, 0.75, 1.0, 2.0}, {-2.0, 0.0, 0.0, 0.0, 0.0, 8.5}, 2.0});
  // u = (x - 1) * 2; base 0.5, height 1.5 (levels 0.5 and 2).
  const auto stairs = BlockOf(CurveStairsCoefficients{kNaN, 1.0, 0.5, kNaN, 2.0, 1.5});
  const auto pulses = BlockOf(CurvePulsesCoefficients{kNaN, 1.0, 0.5, 2.0, kNaN, 2.0});
  const auto saw = BlockOf(CurveSawCoefficients{kNaN, 1.0, 0.5, 1.5, 2.0});
  const auto triangles = BlockOf(CurveTrianglesCoefficients{kNaN, 1.0, 0.5, 1.5, kNaN, 2.0});
  // u = (x - 0.5) * 0.5: u = 0 at 0.5, 1 at 2.5.
  const auto powBend = BlockOf(CurvePowBendCoefficients{-0.5, 0.5, -1.25, 3.5, std::exp(1.8), std::exp(-1.8)});
  const auto powPair =
      BlockOf(CurvePowBendPairCoefficients{{-1.0, 1.0, 0.5, 1.0, 2.0, 0.5}, {-2.0, 1.0, 7.0, 1.0, 2.0, 0.5}, 2.0});
  const auto sine = BlockOf(CurveSineCoefficients{kNaN, 2.0, 0.25, -1.5, kNaN, 4.75});
  const float big = 3.0e9f;
  struct Case {
    const char* what;
    Forms forms;
    const std::vector<double>* block;
    double x;
    double want;
  };
  const Case cases[] = {
      {"root-quadratic past the end keeps u = u0", TARNWICK_FORMS(RootQuadratic), &bezier, 10.0, outside},
      {"root-quadratic far past the end", TARNWICK_FORMS(RootQuadratic), &bezier, 1e6, outside},
      {"quartic pair below the split takes piece A", TARNWICK_ARRAY_FORMS(QuarticPair), &quarticPair, 1.0, 2.0},
      {"quartic pair at the split takes piece B", TARNWICK_ARRAY_FORMS(QuarticPair), &quarticPair, 2.0, 8.5},
      {"quartic pair at NaN takes piece B", TARNWICK_ARRAY_FORMS(QuarticPair), &quarticPair, kNaN, kNaN},
      {"stairs at start", TARNWICK_FORMS(Stairs), &stairs, 1.0, 0.5},
      {"stairs at u = 2.5", TARNWICK_FORMS(Stairs), &stairs, 2.25, 3.5},
      {"stairs at u = -0.5 truncate to the first stair", TARNWICK_FORMS(Stairs), &stairs, 0.75, 0.5},
      {"stairs at u = -1.5", TARNWICK_FORMS(Stairs), &stairs, 0.25, -1.0},
      {"stairs at u = 3e9 take INT32_MIN", TARNWICK_FORMS(Stairs), &stairs, 1.0 + big / 2, 0.5 - 2147483648.0 * 1.5},
      {"stairs at NaN take INT32_MIN", TARNWICK_FORMS(Stairs), &stairs, kNaN, 0.5 - 2147483648.0 * 1.5},
      {"pulses at u = 1.5", TARNWICK_FORMS(Pulses), &pulses, 1.75, 2.0},
      {"pulses at u = -0.5", TARNWICK_FORMS(Pulses), &pulses, 0.75, 0.5},
      {"pulses at u = -1.5 (trunc -1, odd)", TARNWICK_FORMS(Pulses), &pulses, 0.25, 2.0},
      {"pulses at u = -3e9 take INT32_MIN (even)", TARNWICK_FORMS(Pulses), &pulses, 1.0 - big / 2, 0.5},
      {"pulses at NaN take INT32_MIN (even)", TARNWICK_FORMS(Pulses), &pulses, kNaN, 0.5},
      {"saw at start", TARNWICK_FORMS(Saw), &saw, 1.0, 0.5},
      {"saw at u = 2.5", TARNWICK_FORMS(Saw), &saw, 2.25, 0.5 + 0.75},
      {"saw at u = -0.25 continues the period", TARNWICK_FORMS(Saw), &saw, 0.875, 0.5 + 0.75 * 1.5},
      {"triangles at frac 0", TARNWICK_FORMS(Triangles), &triangles, 2.0, 0.5},
      {"triangles at frac 0.5", TARNWICK_FORMS(Triangles), &triangles, 2.25, 2.0},
      {"triangles at u = -0.25", TARNWICK_FORMS(Triangles), &triangles, 0.875, 0.5 + 0.75},
      {"pow bend at u = 0", TARNWICK_FORMS(PowBend), &powBend, 0.5, -1.25},
      {"pow bend at u = 1", TARNWICK_FORMS(PowBend), &powBend, 2.5, -1.25 + 3.5},
      {"pow bend past the end", TARNWICK_FORMS(PowBend), &powBend, 3.0, -1.25 + 3.5},
      {"pow bend far past the end", TARNWICK_FORMS(PowBend), &powBend, 1e6, -1.25 + 3.5},
      {"pow-bend pair at the split takes piece B", TARNWICK_ARRAY_FORMS(PowBendPair), &powPair, 2.0, 7.0},
      {"pow-bend pair below the split takes piece A", TARNWICK_ARRAY_FORMS(PowBendPair), &powPair, 1.0, 0.5},
      {"sine at start is a trough", TARNWICK_FORMS(Sine), &sine, 2.0, 0.25 + 1.5},
  };
  const BuildTable& k = K();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t n : {1, 3, 4, 11, 12, kCopies}) {
      SCOPED_TRACE(n);
      for (float y : FloatArrayAt(k, c.forms, *c.block, c.x, n)) ASSERT_TRUE(Same(y, float(c.want))) << y;
      for (double y : DoubleArrayAt(k, c.forms, *c.block, c.x, n)) ASSERT_TRUE(Same(y, c.want)) << y;
      // A ramp whose positions all are x (a step of 0, or below 1e-10 where tested).
      if (c.forms.RampFloat && !std::isnan(c.x)) {
        std::vector<float> f(static_cast<size_t>(n));
        std::vector<double> d(static_cast<size_t>(n));
        (k.*c.forms.RampFloat)(c.block->data(), f.data(), c.x, 0.0, n);
        (k.*c.forms.RampDouble)(c.block->data(), d.data(), c.x, 0.0, n);
        for (float y : f) ASSERT_TRUE(Same(y, float(c.want))) << y;
        for (double y : d) ASSERT_TRUE(Same(y, c.want)) << y;
      }
    }
  }
}

// A float ramp of a single-precision kind rounds its positions to float first.
TEST_P(CurveKernelTest, QuadraticFloatRampRoundsPositions) {
  const auto identity = BlockOf(CurveQuadraticCoefficients{0.0, 1.0, 0.0});
  float f[3];
  double d[3];
  K().CurveQuadraticRampFloat(identity.data(), f, 16777217.0, 1.0, 3);
  K().CurveQuadraticRampDouble(identity.data(), d, 16777217.0, 1.0, 3);
  EXPECT_EQ(f[0], 16777216.0f);
  EXPECT_EQ(f[1], 16777218.0f);
  EXPECT_EQ(d[0], 16777217.0);
  EXPECT_EQ(d[2], 16777219.0);
}

// The quartic ramp adds the offset to x0 before it steps: at x0 = -offset, t is 0.
TEST_P(CurveKernelTest, QuarticRampStartsAtItsConstantTerm) {
  const CurveQuarticCoefficients q{-1.7, 0.3, -0.8, 0.45, 1.25, -0.6123456789};
  const auto block = BlockOf(q);
  std::vector<float> f(kCopies);
  std::vector<double> d(kCopies);
  K().CurveQuarticRampFloat(block.data(), f.data(), 1.7, 0.01, kCopies);
  K().CurveQuarticRampDouble(block.data(), d.data(), 1.7, 0.01, kCopies);
  EXPECT_EQ(f[0], float(q.E));
  EXPECT_EQ(d[0], q.E);
}

// A ramp's count 1 gives f(x0); a step of 0 gives f(x0) everywhere; the stairs,
// pow-bend and sine ramps also fill x0 for steps below 1e-10 (and NaN), so their
// values are the array form's at x0.
TEST_P(CurveKernelTest, ConstantRamps) {
  const std::vector<std::pair<Forms, std::vector<double>>> kinds = {
      {TARNWICK_FORMS(Linear), BlockOf(CurveLinearCoefficients{9.0, 0.37, -2.25})},
      {TARNWICK_FORMS(Quadratic), BlockOf(CurveQuadraticCoefficients{0.75, -1.5, 0.2})},
      {TARNWICK_FORMS(RootQuadratic), BlockOf(BezierBlock())},
      {TARNWICK_FORMS(Cubic), BlockOf(CurveCubicCoefficients{-0.125, 0.5, 1.75, -3.0})},
      {TARNWICK_FORMS(Quartic), BlockOf(CurveQuarticCoefficients{-1.5, 0.3, -0.8, 0.45, 1.25, -0.6})},
      {TARNWICK_FORMS(Pulses), BlockOf(CurvePulsesCoefficients{9.0, 1.0, 0.5, 2.0, 0.5, 2.3})},
      {TARNWICK_FORMS(Saw), BlockOf(CurveSawCoefficients{9.0, 1.0, 0.5, 1.5, 2.3})},
      {TARNWICK_FORMS(Triangles), BlockOf(CurveTrianglesCoefficients{9.0, 1.0, 0.5, 1.5, 0.0, 2.3})},
      {TARNWICK_FORMS(Stairs), BlockOf(CurveStairsCoefficients{9.0, 1.0, 0.5, 0.4, 2.3, 1.5})},
      {TARNWICK_FORMS(PowBend), BlockOf(CurvePowBendCoefficients{-0.5, 0.5, -1.25, 3.5, 2.5, 0.4})},
      {TARNWICK_FORMS(Sine), BlockOf(CurveSineCoefficients{9.0, 2.0, 0.25, -1.5, 0.0, 4.75})},
  };
  const BuildTable& k = K();
  const double x0 = 1.375;
  for (size_t kind = 0; kind < kinds.size(); ++kind) {
    SCOPED_TRACE(kind);
    const Forms& f = kinds[kind].first;
    const double* block = kinds[kind].second.data();
    const bool fills = kind >= 8;
    float oneF;
    double oneD;
    (k.*f.RampFloat)(block, &oneF, x0, 0.5, 1);
    (k.*f.RampDouble)(block, &oneD, x0, 0.5, 1);
    EXPECT_TRUE(Same(oneD, DoubleArrayAt(k, f, kinds[kind].second, x0, 1)[0]));
    if (f.RampFloat != &BuildTable::CurveLinearRampFloat) {
      EXPECT_TRUE(Same(oneF, FloatArrayAt(k, f, kinds[kind].second, x0, 1)[0]));
    }
    std::vector<double> steps = {0.0, -0.0};
    if (fills) steps.insert(steps.end(), {9e-11, -9e-11, kNaN});
    for (double step : steps) {
      SCOPED_TRACE(step);
      std::vector<float> rf(kCopies);
      std::vector<double> rd(kCopies);
      (k.*f.RampFloat)(block, rf.data(), x0, step, kCopies);
      (k.*f.RampDouble)(block, rd.data(), x0, step, kCopies);
      const std::vector<float> af = FloatArrayAt(k, f, kinds[kind].second, x0);
      const std::vector<double> ad = DoubleArrayAt(k, f, kinds[kind].second, x0);
      for (int32_t i = 0; i < kCopies; ++i) {
        ASSERT_TRUE(Same(rd[size_t(i)], fills ? ad[size_t(i)] : oneD)) << i;
        ASSERT_TRUE(Same(rf[size_t(i)], fills ? af[size_t(i)] : oneF)) << i;
      }
    }
  }
  // A step just above the threshold does move.
  std::vector<double> moving(4);
  k.CurveStairsRampDouble(kinds[8].second.data(), moving.data(), 1.0, 1e-10, 4);
  EXPECT_TRUE(std::isfinite(moving[3]));
}

// Fields that the evaluators do not read change nothing.
TEST_P(CurveKernelTest, UnreadFieldsChangeNothing) {
  struct Case {
    Forms forms;
    std::vector<double> block;
    std::vector<int> unread;  // double indices
  };
  CurveRootQuadraticCoefficients rq = BezierBlock();
  rq.FormFlag = 1;
  const Case cases[] = {
      {TARNWICK_FORMS(Linear), BlockOf(CurveLinearCoefficients{9.0, 0.37, -2.25}), {0}},
      {TARNWICK_FORMS(RootQuadratic), BlockOf(rq), {3, 4}},
      {TARNWICK_FORMS(Stairs), BlockOf(CurveStairsCoefficients{9.0, 1.0, 0.5, 0.4, 2.3, 1.5}), {0, 3}},
      {TARNWICK_FORMS(Pulses), BlockOf(CurvePulsesCoefficients{9.0, 1.0, 0.5, 2.0, 0.5, 2.3}), {0, 4}},
      {TARNWICK_FORMS(Saw), BlockOf(CurveSawCoefficients{9.0, 1.0, 0.5, 1.5, 2.3}), {0}},
      {TARNWICK_FORMS(Triangles), BlockOf(CurveTrianglesCoefficients{9.0, 1.0, 0.5, 1.5, 0.0, 2.3}), {0, 4}},
      {TARNWICK_FORMS(Sine), BlockOf(CurveSineCoefficients{9.0, 2.0, 0.25, -1.5, 0.0, 4.75}), {0, 4}},
  };
  const BuildTable& k = K();
  auto render = [&](const Forms& f, const std::vector<double>& block) {
    std::vector<float> rf(kCopies), af(kCopies), in(kCopies);
    std::vector<double> rd(kCopies), ad(kCopies), ind(kCopies);
    for (int32_t i = 0; i < kCopies; ++i) ind[size_t(i)] = in[size_t(i)] = 0.75f + 0.125f * float(i);
    (k.*f.RampFloat)(block.data(), rf.data(), 0.75, 0.125, kCopies);
    (k.*f.RampDouble)(block.data(), rd.data(), 0.75, 0.125, kCopies);
    (k.*f.ArrayFloat)(block.data(), af.data(), in.data(), kCopies);
    (k.*f.ArrayDouble)(block.data(), ad.data(), ind.data(), kCopies);
    return std::make_tuple(rf, af, rd, ad);
  };
  for (size_t n = 0; n < std::size(cases); ++n) {
    SCOPED_TRACE(n);
    const auto want = render(cases[n].forms, cases[n].block);
    for (double garbage : {kNaN, 0.0, -1e300}) {
      std::vector<double> changed = cases[n].block;
      for (int index : cases[n].unread) changed[size_t(index)] = garbage;
      const auto got = render(cases[n].forms, changed);
      for (int32_t i = 0; i < kCopies; ++i) {
        ASSERT_TRUE(Same(std::get<0>(got)[size_t(i)], std::get<0>(want)[size_t(i)])) << i;
        ASSERT_TRUE(Same(std::get<1>(got)[size_t(i)], std::get<1>(want)[size_t(i)])) << i;
        ASSERT_TRUE(Same(std::get<2>(got)[size_t(i)], std::get<2>(want)[size_t(i)])) << i;
        ASSERT_TRUE(Same(std::get<3>(got)[size_t(i)], std::get<3>(want)[size_t(i)])) << i;
      }
    }
  }
}

// Which elements take the vector power or sine: in the AVX2 and AVX-512 builds
// all but the last count mod 4 floats (count mod 2 doubles); in SSE2 none.
TEST_P(CurveKernelTest, VectorBlocksAndStandardFunctionTails) {
  const BuildTable& k = K();
  // A straight pow bend (e1 = e2 = 1): the standard powf(x, 1) is exactly x, the
  // vector power is not.
  const auto line = BlockOf(CurvePowBendCoefficients{0.0, 1.0, 0.0, 1.0, 1.0, 1.0});
  const auto sine = BlockOf(CurveSineCoefficients{0.0, 0.0, 0.0, 1.0, 0.0, 1.0});
  std::vector<float> in(16);
  for (int i = 0; i < 16; ++i) in[size_t(i)] = 0.0371f + 0.0583f * float(i);
  auto standardBend = [&](float u) {
    const float t = 1.0f - powf(u, 1.0f);
    return RefMulAdd(k.Fused(), 1.0f - powf(t > 0 ? t : 0.0f, 1.0f), 1.0f, 0.0f);
  };
  auto standardSine = [&](float x) {
    return RefMulAdd(k.Fused(), sinf(RefMulAdd(k.Fused(), x - 0.0f, 1.0f, -1.5707964f)), 1.0f, 0.0f);
  };
  struct Kind {
    const char* name;
    ArrayF BuildTable::*array;
    const std::vector<double>* block;
    std::function<float(float)> standard;
  };
  const Kind kinds[] = {{"pow bend", &BuildTable::CurvePowBendArrayFloat, &line, standardBend},
                        {"sine", &BuildTable::CurveSineArrayFloat, &sine, standardSine}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::vector<float> eleven(11), twelve(12), sixteen(16);
    (k.*kind.array)(kind.block->data(), eleven.data(), in.data(), 11);
    (k.*kind.array)(kind.block->data(), twelve.data(), in.data(), 12);
    (k.*kind.array)(kind.block->data(), sixteen.data(), in.data(), 16);
    int vectorDiffers = 0;
    for (int i = 0; i < 12; ++i) {
      const float standard = kind.standard(in[size_t(i)]);
      if (!k.Fused()) {
        // SSE2: the standard functions everywhere.
        ASSERT_TRUE(Same(twelve[size_t(i)], standard)) << i;
        if (i < 11) {
          ASSERT_TRUE(Same(eleven[size_t(i)], standard)) << i;
        }
        continue;
      }
      // Every one of 12 is a vector lane, as in a run of 16; of 11, the last 3 are not.
      ASSERT_TRUE(Same(twelve[size_t(i)], sixteen[size_t(i)])) << i;
      if (i < 8) {
        ASSERT_TRUE(Same(eleven[size_t(i)], sixteen[size_t(i)])) << i;
      } else if (i < 11) {
        ASSERT_TRUE(Same(eleven[size_t(i)], standard)) << i;
      }
      vectorDiffers += !Same(twelve[size_t(i)], standard);
    }
    if (k.Fused()) {
      EXPECT_GT(vectorDiffers, 0) << "no element showed the vector function";
    }
  }
}

// NaN appears only where the vector power meets u < 0 or a NaN position; the
// standard-function paths clamp 1 - u^e1 = NaN to 0 and give low + span.
TEST_P(CurveKernelTest, PowBendNaNOnlyInVectorBlocks) {
  const BuildTable& k = K();
  // u = x; a straight line from 1 to 3 (low 1, span 2, e1 = e2 = 1).
  const auto line = BlockOf(CurvePowBendCoefficients{0.0, 1.0, 1.0, 2.0, 1.0, 1.0});
  for (int32_t n : {3, 4, 8, 11, 12, 16, 21}) {
    SCOPED_TRACE(n);
    const int32_t vectorEnd = k.Fused() ? n - n % 4 : 0;
    // u = -0.5: the standard power continues the line (y = 0), the vector power is NaN.
    const std::vector<float> before = FloatArrayAt(k, TARNWICK_ARRAY_FORMS(PowBend), line, -0.5, n);
    const std::vector<float> nan = FloatArrayAt(k, TARNWICK_ARRAY_FORMS(PowBend), line, kNaN, n);
    for (int32_t i = 0; i < n; ++i) {
      if (i < vectorEnd) {
        EXPECT_TRUE(std::isnan(before[size_t(i)])) << i;
        EXPECT_TRUE(std::isnan(nan[size_t(i)])) << i;
      } else {
        EXPECT_EQ(before[size_t(i)], 0.0f) << i;
        EXPECT_EQ(nan[size_t(i)], 3.0f) << i;
      }
    }
    // Doubles: vector blocks up to the last count mod 2 elements.
    const int32_t vectorEndD = k.Fused() ? n - n % 2 : 0;
    const std::vector<double> nanD = DoubleArrayAt(k, TARNWICK_ARRAY_FORMS(PowBend), line, kNaN, n);
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(std::isnan(nanD[size_t(i)]), i < vectorEndD) << i;
    // The pair: a NaN position takes piece B and becomes its low + span, except in
    // the last count mod 4 elements of the AVX2 build.
    const auto pair =
        BlockOf(CurvePowBendPairCoefficients{{0.0, 1.0, 1.0, 2.0, 1.0, 1.0}, {0.0, 1.0, 5.0, 2.0, 1.0, 1.0}, 0.5});
    const std::vector<double> pairNaN = DoubleArrayAt(k, TARNWICK_ARRAY_FORMS(PowBendPair), pair, kNaN, n);
    const int32_t nanFrom = GetParam() == KernelBuild::Avx2 ? n - n % 4 : n;
    for (int32_t i = 0; i < n; ++i) {
      if (i >= nanFrom)
        EXPECT_TRUE(std::isnan(pairNaN[size_t(i)])) << i;
      else
        EXPECT_EQ(pairNaN[size_t(i)], 7.0) << i;
    }
  }
}

// With curvature 0 the pow bend is the straight line: to rounding where the
// standard power serves, within the vector power's accuracy elsewhere.
TEST_P(CurveKernelTest, StraightPowBendIsTheLine) {
  const BuildTable& k = K();
  const auto line = BlockOf(CurvePowBendCoefficients{-1.0, 0.25, 2.0, -3.0, 1.0, 1.0});
  // Positions 1 + i / 32 are exact in every way of forming them: u = (x - 1) / 4 exactly.
  constexpr int32_t kCount = 101;
  std::vector<float> f(kCount);
  std::vector<double> d(kCount);
  k.CurvePowBendRampFloat(line.data(), f.data(), 1.0, 0.03125, kCount);
  k.CurvePowBendRampDouble(line.data(), d.data(), 1.0, 0.03125, kCount);
  for (int32_t i = 0; i < kCount; ++i) {
    const double u = i / 128.0, want = 2.0 - 3.0 * u;
    // The vector power x^1 is within about 6e-7 of x (float), a few 1e-16 (double).
    EXPECT_NEAR(f[size_t(i)], want, (k.Fused() ? 3.0 * 7e-7 : 0.0) + 4 * kFloatEps) << i;
    EXPECT_NEAR(d[size_t(i)], want, (k.Fused() ? 3.0 * 1e-14 : 0.0) + 4e-16 * 3) << i;
  }
}

// Angles of 2^31 pi / 4 or more: the vector sine takes them as 0 (the value is
// mid), the standard functions give their own value. A NaN position gives NaN in
// every build, also beside such an angle in a vector block (the vector sine
// treats each lane on its own).
TEST_P(CurveKernelTest, SineOfHugeAnglesAndNaN) {
  const BuildTable& k = K();
  const auto sine = BlockOf(CurveSineCoefficients{0.0, 0.0, 0.25, -1.5, 0.0, 1.0});
  constexpr int32_t kCount = 11;  // AVX2: 8 in a vector block, 3 single
  const int32_t vectorEnd = k.Fused() ? 8 : 0;
  std::vector<float> in(kCount, 3.0e9f), out(kCount);
  k.CurveSineArrayFloat(sine.data(), out.data(), in.data(), kCount);
  const float standard = RefMulAdd(k.Fused(), sinf(RefMulAdd(k.Fused(), 3.0e9f, 1.0f, -1.5707964f)), -1.5f, 0.25f);
  for (int32_t i = 0; i < kCount; ++i) EXPECT_EQ(out[size_t(i)], i < vectorEnd ? 0.25f : standard) << i;
  in[1] = std::numeric_limits<float>::quiet_NaN();
  in[9] = in[1];
  k.CurveSineArrayFloat(sine.data(), out.data(), in.data(), kCount);
  EXPECT_TRUE(std::isnan(out[1]));
  EXPECT_EQ(out[0], k.Fused() ? 0.25f : standard);
  EXPECT_TRUE(std::isnan(out[9]));
  // Doubles keep NaN in every lane.
  std::vector<double> ind(kCount, 3.0e9), outd(kCount);
  ind[1] = kNaN;
  k.CurveSineArrayDouble(sine.data(), outd.data(), ind.data(), kCount);
  EXPECT_TRUE(std::isnan(outd[1]));
  EXPECT_TRUE(std::isfinite(outd[0]));
}

// The builds the processor runs agree on every double kind to the last bits (the
// pow-bend and sine vector functions within their double accuracy).
TEST(CurveKernelBuildsTest, DoubleFormsAgreeAcrossBuilds) {
  struct Kind {
    const char* name;
    ArrayD BuildTable::*array;
    std::vector<double> block;
    double low, high;
  };
  const Kind kinds[] = {
      {"quadratic", &BuildTable::CurveQuadraticArrayDouble, BlockOf(CurveQuadraticCoefficients{0.75, -1.5, 0.2}), -4,
       4},
      {"root-quadratic", &BuildTable::CurveRootQuadraticArrayDouble, BlockOf(BezierBlock()), -1, 5},
      {"cubic", &BuildTable::CurveCubicArrayDouble, BlockOf(CurveCubicCoefficients{-0.125, 0.5, 1.75, -3.0}), -6, 9},
      {"quartic", &BuildTable::CurveQuarticArrayDouble,
       BlockOf(CurveQuarticCoefficients{-1.5, 0.3, -0.8, 0.45, 1.25, -0.6}), -1, 4},
      {"saw", &BuildTable::CurveSawArrayDouble, BlockOf(CurveSawCoefficients{0, 1.25, -0.5, 1.75, 2.75}), -2, 9},
      {"triangles", &BuildTable::CurveTrianglesArrayDouble,
       BlockOf(CurveTrianglesCoefficients{0, 1.25, -0.5, 1.75, 0, 2.75}), -2, 9},
      {"pow bend", &BuildTable::CurvePowBendArrayDouble,
       BlockOf(CurvePowBendCoefficients{-0.5, 0.5, -1.25, 3.5, 2.5, 0.4}), 0.5, 3.0},
      {"sine", &BuildTable::CurveSineArrayDouble, BlockOf(CurveSineCoefficients{0, 2.0, 0.25, -1.5, 0, 4.75}), 1, 7},
  };
  std::vector<KernelBuild> builds;
  for (KernelBuild b : {KernelBuild::Sse2, KernelBuild::Avx2, KernelBuild::Avx512})
    if (GetCpuLevel() >= RequiredCpuLevel(b)) builds.push_back(b);
  std::mt19937 random(99);
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::uniform_real_distribution<double> where(kind.low, kind.high);
    std::vector<double> in(203);
    for (double& x : in) x = where(random);
    std::vector<double> first(in.size()), other(in.size());
    (TableOf(builds[0]).*kind.array)(kind.block.data(), first.data(), in.data(), int32_t(in.size()));
    for (size_t b = 1; b < builds.size(); ++b) {
      (TableOf(builds[b]).*kind.array)(kind.block.data(), other.data(), in.data(), int32_t(in.size()));
      for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(other[i], first[i], 1e-12 * (1 + fabs(first[i]))) << TableOf(builds[b]).Name << " at " << in[i];
    }
  }
}

TARNWICK_INSTANTIATE_BUILDS(CurveKernelTest);

}  // namespace
