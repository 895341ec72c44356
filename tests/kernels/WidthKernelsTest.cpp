// The stereo width, swap and geometric gain kernels of each build: against
// scalar references, and the width control's loudness against measured power.

#include <immintrin.h>

#include "KernelTestSupport.h"

namespace {

using namespace kerneltest;

// The width gain as the kernels form it: 0.5, or 0.5 / sqrt(e) through the
// processor's reciprocal square root estimate and one Newton-Raphson step.
float RefWidthGain(float w, bool compensate) {
  if (!compensate) return 0.5f;
  const float e = (w * w) * 0.5f + 0.5f;
  const float y0 = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(e)));
  return ((y0 * -0.5f) * 0.5f) * ((e * y0) * y0 - 3.0f);
}

class WidthKernelTest : public KernelBuildTest {
 protected:
  // Runs the constant or the ramped width over a stereo pair, in place or not.
  void Run(bool ramp, float* outL, float* outR, const float* inL, const float* inR, int32_t n, double width,
           double step, bool compensate) const {
    if (ramp)
      K().StereoWidthRampFloat(outL, outR, inL, inR, n, width, step, compensate);
    else
      K().StereoWidthFloat(outL, outR, inL, inR, n, float(width), compensate);
  }
};

TEST_P(WidthKernelTest, ConstantWidthMatchesReference) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float w : {0.0f, 0.5f, 1.0f, 2.5f, -1.0f, nan}) {
    for (bool compensate : {false, true}) {
      for (const Layout& l : Layouts(true)) {
        SCOPED_TRACE("width " + std::to_string(w) + (compensate ? " compensated, " : ", ") + Where(l));
        const std::vector<float> left = Signal(l.Count, 1, true), right = Signal(l.Count, 2, true);
        const bool identity = !(std::fabs(double(w - 1.0f)) >= 1e-10);
        const float g = RefWidthGain(w, compensate);
        const float a = K().Fused() ? std::fmaf(-g, w, g) : g * (1.0f - w);
        const float b = K().Fused() ? std::fmaf(g, w, g) : g * (1.0f + w);
        Guarded outL(l.Count, l.Offset), outR(l.Count, l.Offset), inL(l.Count, 1 - l.Offset),
            inR(l.Count, 1 - l.Offset);
        inL.Fill(left);
        inR.Fill(right);
        if (l.InPlace) {
          outL.Fill(left);
          outR.Fill(right);
          K().StereoWidthFloat(outL.Data(), outR.Data(), outL.Data(), outR.Data(), l.Count, w, compensate);
        } else {
          K().StereoWidthFloat(outL.Data(), outR.Data(), inL.Data(), inR.Data(), l.Count, w, compensate);
        }
        for (int32_t i = 0; i < l.Count; ++i) {
          const float L = left[size_t(i)], R = right[size_t(i)];
          const float wantL = identity ? L : RefMulAdd(K().Fused(), R, a, L * b);
          const float wantR = identity ? R : RefMulAdd(K().Fused(), R, b, L * a);
          ASSERT_TRUE(SameFloat(outL[i], wantL)) << i << ": " << outL[i] << " vs " << wantL;
          ASSERT_TRUE(SameFloat(outR[i], wantR)) << i << ": " << outR[i] << " vs " << wantR;
        }
        ASSERT_TRUE(outL.GuardsIntact() && outR.GuardsIntact());
      }
    }
  }
}

// The ramp's widths come from running sums, so its factors may differ from the
// exact products in the last bits: the outputs agree within a few units.
TEST_P(WidthKernelTest, RampedWidthMatchesReference) {
  for (bool compensate : {false, true}) {
    for (const Layout& l : Layouts(true)) {
      SCOPED_TRACE(std::string(compensate ? "compensated, " : "") + Where(l));
      const std::vector<float> left = Signal(l.Count, 3, false), right = Signal(l.Count, 4, false);
      const double start = 0.2, step = 2.5 / 1025.0;
      Guarded outL(l.Count, l.Offset), outR(l.Count, l.Offset), inL(l.Count, 1 - l.Offset), inR(l.Count, 1 - l.Offset);
      inL.Fill(left);
      inR.Fill(right);
      if (l.InPlace) {
        outL.Fill(left);
        outR.Fill(right);
        K().StereoWidthRampFloat(outL.Data(), outR.Data(), outL.Data(), outR.Data(), l.Count, start, step, compensate);
      } else {
        K().StereoWidthRampFloat(outL.Data(), outR.Data(), inL.Data(), inR.Data(), l.Count, start, step, compensate);
      }
      for (int32_t i = 0; i < l.Count; ++i) {
        const double w = start + i * step;
        const double c = compensate ? 0.5 / std::sqrt(w * w * 0.5 + 0.5) : 0.5;
        const double a = (1.0 - w) * c, b = (1.0 + w) * c;
        const double L = left[size_t(i)], R = right[size_t(i)];
        const double tolerance = 4 * kFloatEps * (std::fabs(L) + std::fabs(R)) * (std::fabs(a) + std::fabs(b));
        ASSERT_NEAR(outL[i], L * b + R * a, tolerance) << i;
        ASSERT_NEAR(outR[i], L * a + R * b, tolerance) << i;
      }
      ASSERT_TRUE(outL.GuardsIntact() && outR.GuardsIntact());
    }
  }
}

TEST_P(WidthKernelTest, KnownWidths) {
  const int32_t n = 37;
  const std::vector<float> left = Signal(n, 5, false), right = Signal(n, 6, false);
  std::vector<float> l(n), r(n);
  // Width 1 copies both channels exactly (and in place leaves them alone).
  K().StereoWidthFloat(l.data(), r.data(), left.data(), right.data(), n, 1.0f, true);
  EXPECT_EQ(l, left);
  EXPECT_EQ(r, right);
  // Width 0: both outputs the mono sum, halved or times 0.7071 with compensation.
  for (bool ramp : {false, true}) {
    Run(ramp, l.data(), r.data(), left.data(), right.data(), n, 0.0, 0.0, false);
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_FLOAT_EQ(l[size_t(i)], (left[size_t(i)] + right[size_t(i)]) / 2) << i;
      EXPECT_EQ(l[size_t(i)], r[size_t(i)]) << i;
    }
    Run(ramp, l.data(), r.data(), left.data(), right.data(), n, 0.0, 0.0, true);
    for (int32_t i = 0; i < n; ++i) {
      const double sum = double(left[size_t(i)]) + right[size_t(i)];
      EXPECT_NEAR(l[size_t(i)], 0.70710678 * sum, 1e-5 * std::fabs(sum) + 1e-7) << i;
      EXPECT_EQ(l[size_t(i)], r[size_t(i)]) << i;
    }
  }
  // The ramp at width 1 with no step is the identity matrix.
  for (bool compensate : {false, true}) {
    K().StereoWidthRampFloat(l.data(), r.data(), left.data(), right.data(), n, 1.0, 0.0, compensate);
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_EQ(l[size_t(i)], left[size_t(i)]) << i;
      EXPECT_EQ(r[size_t(i)], right[size_t(i)]) << i;
    }
  }
}

// Two uncorrelated channels of equal power keep that power at every width when
// compensated, in both kernels.
TEST_P(WidthKernelTest, CompensationKeepsThePowerOfUncorrelatedNoise) {
  constexpr int32_t n = 65536;
  std::mt19937 random(11);
  std::normal_distribution<float> noise(0.0f, 0.5f);
  std::vector<float> left(n), right(n);
  for (int32_t i = 0; i < n; ++i) left[size_t(i)] = noise(random), right[size_t(i)] = noise(random);
  auto power = [](const std::vector<float>& x) {
    double sum = 0;
    for (float v : x) sum += double(v) * v;
    return sum / double(x.size());
  };
  const double inputPower = (power(left) + power(right)) / 2;
  std::vector<float> l(n), r(n);
  for (double w = 0.0; w <= 3.0; w += 0.25) {
    for (bool ramp : {false, true}) {
      SCOPED_TRACE("width " + std::to_string(w) + (ramp ? ", ramp" : ""));
      Run(ramp, l.data(), r.data(), left.data(), right.data(), n, w, 0.0, true);
      EXPECT_NEAR(10 * std::log10(power(l) / inputPower), 0.0, 0.1);
      EXPECT_NEAR(10 * std::log10(power(r) / inputPower), 0.0, 0.1);
    }
  }
}

TEST_P(WidthKernelTest, SwapExchangesBuffers) {
  for (const Layout& l : Layouts(false)) {
    SCOPED_TRACE(Where(l));
    const std::vector<float> a = Signal(l.Count, 7, true), b = Signal(l.Count, 8, true);
    Guarded x(l.Count, l.Offset), y(l.Count, 1 - l.Offset);
    x.Fill(a);
    y.Fill(b);
    K().SwapFloat(x.Data(), y.Data(), l.Count);
    for (int32_t i = 0; i < l.Count; ++i) {
      ASSERT_TRUE(SameFloat(x[i], b[size_t(i)]) && SameFloat(y[i], a[size_t(i)])) << i;
    }
    K().SwapFloat(x.Data(), x.Data(), l.Count);
    for (int32_t i = 0; i < l.Count; ++i) ASSERT_TRUE(SameFloat(x[i], b[size_t(i)])) << i;
    ASSERT_TRUE(x.GuardsIntact() && y.GuardsIntact());
  }
}

TEST_P(WidthKernelTest, GeometricGainMultipliesInOrder) {
  for (const Layout& l : Layouts(true)) {
    SCOPED_TRACE(Where(l));
    const std::vector<float> src = Signal(l.Count, 9, true);
    Guarded out(l.Count, l.Offset), in(l.Count, 1 - l.Offset);
    in.Fill(src);
    const double factor = 0.9973;
    if (l.InPlace) {
      out.Fill(src);
      K().GeometricGainFloat(out.Data(), out.Data(), l.Count, factor);
    } else {
      K().GeometricGainFloat(out.Data(), in.Data(), l.Count, factor);
    }
    double gain = 1.0;
    for (int32_t i = 0; i < l.Count; ++i, gain *= factor)
      ASSERT_TRUE(SameFloat(out[i], float(double(src[size_t(i)]) * gain))) << i;
    ASSERT_TRUE(out.GuardsIntact());
  }
  const std::vector<float> src = Signal(40, 10, false);
  std::vector<float> out(40);
  K().GeometricGainFloat(out.data(), src.data(), 40, 1.0);
  EXPECT_EQ(out, src);
  K().GeometricGainFloat(out.data(), src.data(), 40, 0.5);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(out[size_t(i)], std::ldexp(src[size_t(i)], -i)) << i;
}

TARNWICK_INSTANTIATE_BUILDS(WidthKernelTest);

}  // namespace
