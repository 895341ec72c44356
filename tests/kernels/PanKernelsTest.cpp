// The stereo panorama kernels of each build against a double-precision
// reference of the balance matrix, and the panorama's known values.

#include <functional>

#include "KernelTestSupport.h"

namespace pankernels_test {

namespace {

using namespace kerneltest;

struct Coefficients {
  double LeftToLeft, RightToLeft, LeftToRight, RightToRight;
};

// The balance matrix; `nanTakesLeftRow` selects the row a NaN position takes
// (the constant kernels test p < 0, the ramped ones p >= 0).
Coefficients Balance(double g, double p, bool nanTakesLeftRow) {
  const bool left = std::isnan(p) ? nanTakesLeftRow : p < 0.0;
  if (left) return {g, -g * p, 0.0, g * (1.0 + p)};
  return {g * (1.0 - p), 0.0, g * p, g};
}

// One element's expected outputs and tolerances.
struct Expected {
  double Left, Right, LeftTolerance, RightTolerance;
};

Expected Apply(const Coefficients& c, double k, float inL, float inR, const float* gain, float oldL, float oldR,
               bool accumulate, double relative) {
  const float a = gain ? inL * *gain : inL, b = gain ? inR * *gain : inR;
  Expected e;
  e.Left = (c.LeftToLeft * a + c.RightToLeft * b) * k;
  e.Right = (c.LeftToRight * a + c.RightToRight * b) * k;
  e.LeftTolerance = relative * kFloatEps * (std::fabs(c.LeftToLeft * a) + std::fabs(c.RightToLeft * b)) * std::fabs(k);
  e.RightTolerance = relative * kFloatEps * (std::fabs(c.LeftToRight * a) + std::fabs(c.RightToRight * b)) *
                     std::fabs(k);
  if (accumulate) {
    e.Left += oldL;
    e.Right += oldR;
    e.LeftTolerance += 2 * kFloatEps * (std::fabs(e.Left) + std::fabs(double(oldL)));
    e.RightTolerance += 2 * kFloatEps * (std::fabs(e.Right) + std::fabs(double(oldR)));
  }
  return e;
}

// The kernel under test as one call form, with the reference for element i.
struct PanCase {
  const char* name;
  std::function<void(const BuildTable&, float*, float*, const float*, const float*, int32_t, bool, const float*)> run;
  std::function<std::pair<Coefficients, double>(int32_t i)> matrix;  // coefficients and law factor k
  double relative;                                                   // tolerance in float epsilons
};

// Dyadic ramps, exact in float, so only the products and sums round.
const float kGainStep = 1.0f / 4096, kPanStep = 1.0f / 1024, kLawStep = 1.0f / 2048;

std::vector<PanCase> PanCases() {
  std::vector<PanCase> cases;
  for (float pan : {-1.0f, -0.3f, -0.0f, 0.0f, 0.45f, 1.0f}) {
    cases.push_back({"StereoPanFloat",
                     [pan](const BuildTable& k, float* ol, float* orr, const float* il, const float* ir, int32_t n,
                           bool acc, const float* g) { k.StereoPanFloat(ol, orr, il, ir, n, 0.8f, pan, acc, g); },
                     [pan](int32_t) { return std::pair(Balance(0.8f, pan, false), 1.0); }, 8.0});
    cases.push_back(
        {"StereoPanLawFloat",
         [pan](const BuildTable& k, float* ol, float* orr, const float* il, const float* ir, int32_t n, bool acc,
               const float* g) { k.StereoPanLawFloat(ol, orr, il, ir, n, 0.8f, pan, 0.5f, acc, g); },
         [pan](int32_t) { return std::pair(Balance(0.8f, pan, false), 1.0 + (0.5 - 1.0) * std::fabs(double(pan))); },
         12.0});
  }
  for (float width : {-1.0f, 0.0f, 0.4f, 1.0f, 2.5f}) {
    cases.push_back(
        {"StereoPanWidthFloat",
         [width](const BuildTable& k, float* ol, float* orr, const float* il, const float* ir, int32_t n, bool acc,
                 const float* g) { k.StereoPanWidthFloat(ol, orr, il, ir, n, 1.1f, -0.25f, width, acc, g); },
         [width](int32_t) {
           const double w = width, u = 1.0 / std::sqrt(2.0 * (1.0 + w * w));
           const double same = u * (1 + w), cross = u * (1 - w);
           const Coefficients p = Balance(1.1f, -0.25f, false);
           return std::pair(Coefficients{p.LeftToLeft * same + p.RightToLeft * cross,
                                         p.LeftToLeft * cross + p.RightToLeft * same,
                                         p.LeftToRight * same + p.RightToRight * cross,
                                         p.LeftToRight * cross + p.RightToRight * same},
                            1.0);
         },
         // the width factor comes from the reciprocal-square-root estimate
         (std::fabs(width) + 1) * 24.0});
  }
  cases.push_back(
      {"StereoPanRampFloat",
       [](const BuildTable& k, float* ol, float* orr, const float* il, const float* ir, int32_t n, bool acc,
          const float* g) { k.StereoPanRampFloat(ol, orr, il, ir, n, 0.75f, kGainStep, -0.5f, kPanStep, acc, g); },
       [](int32_t i) {
         return std::pair(Balance(0.75 + i * double(kGainStep), -0.5 + i * double(kPanStep), true), 1.0);
       },
       8.0});
  cases.push_back(
      {"StereoPanLawRampFloat",
       [](const BuildTable& k, float* ol, float* orr, const float* il, const float* ir, int32_t n, bool acc,
          const float* g) {
         k.StereoPanLawRampFloat(ol, orr, il, ir, n, 0.75f, kGainStep, -0.5f, kPanStep, 0.5f, kLawStep, acc, g);
       },
       [](int32_t i) {
         const double p = -0.5 + i * double(kPanStep), law = 0.5 + i * double(kLawStep);
         return std::pair(Balance(0.75 + i * double(kGainStep), p, true), 1.0 + (law - 1.0) * std::fabs(p));
       },
       12.0});
  return cases;
}

class PanKernelTest : public KernelBuildTest {};

TEST_P(PanKernelTest, MatchesReferenceForEveryLayout) {
  for (const PanCase& c : PanCases())
    for (const Layout& l : Layouts(true))
      for (int variant = 0; variant < 4; ++variant) {
        const bool accumulate = variant & 1, withGains = variant & 2;
        SCOPED_TRACE(std::string(c.name) + ", " + Where(l) + (accumulate ? ", accumulate" : "") +
                     (withGains ? ", gains" : ""));
        const std::vector<float> inL = Signal(l.Count, 61, true), inR = Signal(l.Count, 62, true),
                                 oldL = Signal(l.Count, 63, false), oldR = Signal(l.Count, 64, false),
                                 gains = Signal(l.Count, 65, false, 1.0f);
        Guarded outL(l.Count, l.Offset), outR(l.Count, l.Offset), srcL(l.Count, 1 - l.Offset),
            srcR(l.Count, 1 - l.Offset), g(l.Count, 0);
        srcL.Fill(inL);
        srcR.Fill(inR);
        g.Fill(gains);
        // In place: the outputs are the inputs (their old contents are the inputs).
        outL.Fill(l.InPlace ? inL : oldL);
        outR.Fill(l.InPlace ? inR : oldR);
        const std::vector<float>& beforeL = l.InPlace ? inL : oldL;
        const std::vector<float>& beforeR = l.InPlace ? inR : oldR;
        c.run(K(), outL.Data(), outR.Data(), l.InPlace ? outL.Data() : srcL.Data(),
              l.InPlace ? outR.Data() : srcR.Data(), l.Count, accumulate, withGains ? g.Data() : nullptr);
        for (int32_t i = 0; i < l.Count; ++i) {
          const size_t s = size_t(i);
          const auto [m, k] = c.matrix(i);
          const Expected e = Apply(m, k, inL[s], inR[s], withGains ? &gains[s] : nullptr, beforeL[s], beforeR[s],
                                   accumulate, c.relative);
          ASSERT_TRUE(Near(outL[i], e.Left, e.LeftTolerance)) << "left " << i << ": " << outL[i] << " vs " << e.Left;
          ASSERT_TRUE(Near(outR[i], e.Right, e.RightTolerance))
              << "right " << i << ": " << outR[i] << " vs " << e.Right;
        }
        ASSERT_TRUE(outL.GuardsIntact() && outR.GuardsIntact());
      }
}

TEST_P(PanKernelTest, KnownValues) {
  const int32_t n = 37;
  const std::vector<float> ones(n, 1.0f), zeros(n, 0.0f), x = Signal(n, 70, false), y = Signal(n, 71, false);
  std::vector<float> l(n), r(n);
  auto all = [](const std::vector<float>& v, float value) {
    for (float e : v)
      if (!SameFloat(e, value)) return false;
    return true;
  };

  K().StereoPanFloat(l.data(), r.data(), x.data(), y.data(), n, 1.0f, 0.0f, false, nullptr);
  EXPECT_EQ(l, x);
  EXPECT_EQ(r, y);
  K().StereoPanFloat(l.data(), r.data(), x.data(), y.data(), n, 1.0f, 0.0f, true, nullptr);
  for (int i = 0; i < n; ++i) EXPECT_EQ(l[size_t(i)], x[size_t(i)] + x[size_t(i)]);

  K().StereoPanFloat(l.data(), r.data(), ones.data(), ones.data(), n, 1.0f, 0.5f, false, nullptr);
  EXPECT_TRUE(all(l, 0.5f) && all(r, 1.5f));
  K().StereoPanFloat(l.data(), r.data(), ones.data(), ones.data(), n, 1.0f, -0.5f, false, nullptr);
  EXPECT_TRUE(all(l, 1.5f) && all(r, 0.5f));
  K().StereoPanFloat(l.data(), r.data(), ones.data(), ones.data(), n, 2.0f, 1.0f, false, nullptr);
  EXPECT_TRUE(all(l, 0.0f) && all(r, 4.0f));
  K().StereoPanFloat(l.data(), r.data(), ones.data(), ones.data(), n, 2.0f, -1.0f, false, nullptr);
  EXPECT_TRUE(all(l, 4.0f) && all(r, 0.0f));

  // Law: halves the folded sum at the extremes, no effect at the centre.
  K().StereoPanLawFloat(l.data(), r.data(), ones.data(), ones.data(), n, 1.0f, 1.0f, 0.5f, false, nullptr);
  EXPECT_TRUE(all(l, 0.0f) && all(r, 1.0f));
  K().StereoPanLawFloat(l.data(), r.data(), x.data(), y.data(), n, 1.0f, 0.0f, 0.5f, false, nullptr);
  EXPECT_EQ(l, x);

  // Width 0: (L + R) / sqrt(2) on both sides; the same array on both inputs gives sqrt(2) x.
  K().StereoPanWidthFloat(l.data(), r.data(), ones.data(), zeros.data(), n, 1.0f, 0.0f, 0.0f, false, nullptr);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(l[size_t(i)], 0.70710678f, 4e-7f);
    EXPECT_NEAR(r[size_t(i)], 0.70710678f, 4e-7f);
  }
  K().StereoPanWidthFloat(l.data(), r.data(), x.data(), x.data(), n, 1.0f, 0.0f, 0.0f, false, nullptr);
  for (int i = 0; i < n; ++i)
    EXPECT_NEAR(l[size_t(i)], 1.41421356f * x[size_t(i)], 1e-6f * std::fabs(x[size_t(i)]) * 4);
  // Width -1 swaps the channels.
  K().StereoPanWidthFloat(l.data(), r.data(), x.data(), y.data(), n, 1.0f, 0.0f, -1.0f, false, nullptr);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(l[size_t(i)], y[size_t(i)], 1e-6f * std::fabs(y[size_t(i)]) * 4);
    EXPECT_NEAR(r[size_t(i)], x[size_t(i)], 1e-6f * std::fabs(x[size_t(i)]) * 4);
  }

  // A pan ramp across the centre switches rows at the first position >= 0.
  float rl[5], rr[5];
  K().StereoPanRampFloat(rl, rr, ones.data(), ones.data(), 5, 1.0f, 0.0f, -0.5f, 0.25f, false, nullptr);
  const float wantL[] = {1.5f, 1.25f, 1.0f, 0.75f, 0.5f}, wantR[] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rl[i], wantL[i]) << i;
    EXPECT_EQ(rr[i], wantR[i]) << i;
  }

  // A gains array of ones equals no gains.
  std::vector<float> l2(n), r2(n);
  K().StereoPanLawRampFloat(l.data(), r.data(), x.data(), y.data(), n, 0.9f, 0.01f, 0.3f, -0.02f, 2.0f, 0.1f, false,
                            ones.data());
  K().StereoPanLawRampFloat(l2.data(), r2.data(), x.data(), y.data(), n, 0.9f, 0.01f, 0.3f, -0.02f, 2.0f, 0.1f, false,
                            nullptr);
  EXPECT_EQ(l, l2);
  EXPECT_EQ(r, r2);
}

TEST_P(PanKernelTest, NonFiniteValuesSpoilBothOutputs) {
  const int32_t n = 41;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> in(n, 1.0f), l(n), r(n);
  K().StereoPanFloat(l.data(), r.data(), in.data(), in.data(), n, 1.0f, nan, false, nullptr);
  for (int i = 0; i < n; ++i) EXPECT_TRUE(std::isnan(l[size_t(i)]) && std::isnan(r[size_t(i)])) << i;
  K().StereoPanRampFloat(l.data(), r.data(), in.data(), in.data(), n, 1.0f, 0.0f, nan, 0.0f, false, nullptr);
  for (int i = 0; i < n; ++i) EXPECT_TRUE(std::isnan(l[size_t(i)]) && std::isnan(r[size_t(i)])) << i;

  // A NaN right sample at pan 0.5 (its left coefficient is 0) still spoils both.
  std::vector<float> right(n, 1.0f);
  right[3] = nan;
  right[n - 2] = std::numeric_limits<float>::infinity();
  K().StereoPanFloat(l.data(), r.data(), in.data(), right.data(), n, 1.0f, 0.5f, false, nullptr);
  for (int i = 0; i < n; ++i) {
    const bool bad = i == 3 || i == n - 2;
    EXPECT_EQ(std::isnan(l[size_t(i)]), bad) << i;
    EXPECT_EQ(std::isnan(r[size_t(i)]) || std::isinf(r[size_t(i)]), bad) << i;
  }
  EXPECT_TRUE(std::isnan(r[3]));

  // Counts of zero or less touch nothing.
  std::vector<float> keepL = Signal(n, 80, false), keepR = Signal(n, 81, false);
  l = keepL;
  r = keepR;
  for (int32_t count : {0, -1, -1000}) {
    K().StereoPanFloat(l.data(), r.data(), in.data(), in.data(), count, 1.0f, 0.0f, false, nullptr);
    K().StereoPanRampFloat(l.data(), r.data(), in.data(), in.data(), count, 1.0f, 0.1f, 0.0f, 0.1f, true, nullptr);
    K().StereoPanLawFloat(l.data(), r.data(), in.data(), in.data(), count, 1.0f, 0.0f, 2.0f, false, nullptr);
    K().StereoPanLawRampFloat(l.data(), r.data(), in.data(), in.data(), count, 1, 0, 0, 0, 1, 0, true, nullptr);
    K().StereoPanWidthFloat(l.data(), r.data(), in.data(), in.data(), count, 1.0f, 0.0f, 2.0f, false, nullptr);
  }
  EXPECT_EQ(l, keepL);
  EXPECT_EQ(r, keepR);
}

TARNWICK_INSTANTIATE_BUILDS(PanKernelTest);

}  // namespace

}  // namespace pankernels_test
