#pragma once
// Shared pieces of the direct waveshaper kernel tests: the (thresholded, folder)
// flags, a fixture that fetches a group's kernels from the factory of each
// build, and a long-double reference of the common frame (regions, fold, sign,
// even term, blend) around a group's curve c(u).

#include <algorithm>
#include <functional>

#include "KernelTestSupport.h"
#include "ShaperTestParams.h"

namespace kerneltest {

struct ShaperFlags {
  bool thresholded, folder;
};
inline std::string Describe(ShaperFlags f) {
  return std::string(f.thresholded ? "thresholded " : "") + (f.folder ? "folding" : "plain");
}
inline constexpr ShaperFlags kAllShaperFlags[] = {{false, false}, {false, true}, {true, false}, {true, true}};

using LD = long double;
using ReferenceCurve = std::function<LD(LD)>;

// The triangle of period 2: w - n for even n = trunc(w), 1 - (w - n) for odd.
inline LD ReferenceFold(LD w) {
  const LD n = std::trunc(w), f = w - n;
  return std::fmod(n, LD(2)) != 0 ? 1 - f : f;
}

// The shaped magnitude of a = |x| with the curve c of the argument u.
inline LD ReferenceMagnitude(ShaperFlags flags, const ShaperKernelParams& p, float a, const ReferenceCurve& c) {
  const LD gain = p.gain, in = p.curveInputScale, outScale = p.curveOutputScale, t = p.threshold;
  if (!flags.thresholded) {
    if (!flags.folder && a >= 1.0f) return p.ceiling;
    return gain * outScale * c((flags.folder ? ReferenceFold(a) : LD(a)) * in);
  }
  if (a < p.threshold) return gain * a;
  if (!flags.folder) {
    if (a >= 1.0f) return p.ceiling;
    return (c((a - t) * in) * outScale + t) * gain;
  }
  const float w = (a - p.threshold) * p.drive;  // rounded as the kernel forms it
  return (c(ReferenceFold(w) * (1 - t) * in) * outScale + t) * gain;
}

struct ShaperReference {
  LD value, tolerance;
};
inline ShaperReference ReferenceOutput(ShaperFlags flags, const ShaperKernelParams& p, float x,
                                       const ReferenceCurve& c) {
  const LD m = ReferenceMagnitude(flags, p, std::fabs(x), c);
  const LD s = x < 0 ? -m : m;
  const LD g = std::min(std::fabs(s), std::fabs(s - x));
  const LD even = double(p.asymmetry) > 1e-8 ? LD(p.asymmetry) * g * g : 0;
  const LD y = x * (1 - LD(p.mix)) + (s + even) * p.mix;
  return {y, 16 * kFloatEps * (std::fabs(LD(x)) + std::fabs(s) + even + 1)};
}

// Inputs over the whole curve and beyond, with the region edges among them.
inline std::vector<float> ShaperInputs(int32_t count, uint32_t seed, float threshold) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-3.5f, 3.5f);
  const float edges[] = {1.0f, -1.0f, threshold, -threshold, 0.0f, -0.0f, 0.99999994f, 2.0f, -3.0f};
  std::vector<float> v(size_t(std::max(count, 0)));
  for (size_t i = 0; i < v.size(); ++i) v[i] = (i % 7 == 5) ? edges[(i / 7) % 9] : value(random);
  return v;
}

// The kernel of `flags` at every length and layout against the reference, out of
// place and in place, its input untouched and nothing written past the count.
inline void ExpectFollowsReference(ShaperKernel kernel, ShaperFlags flags, const ShaperKernelParams& p,
                                   const ReferenceCurve& c) {
  for (const Layout& l : Layouts(false)) {
    SCOPED_TRACE(Where(l));
    const std::vector<float> x = ShaperInputs(l.Count, uint32_t(l.Count + 17), p.threshold);
    Guarded out(l.Count, l.Offset), in(l.Count, 1 - l.Offset), inPlace(l.Count, l.Offset);
    in.Fill(x);
    inPlace.Fill(x);
    ShaperChannelState unused{};
    kernel(&p, &unused, in.Data(), out.Data(), l.Count);
    kernel(&p, &unused, inPlace.Data(), inPlace.Data(), l.Count);
    for (int32_t i = 0; i < l.Count; ++i) {
      const ShaperReference want = ReferenceOutput(flags, p, x[size_t(i)], c);
      ASSERT_NEAR(out[i], double(want.value), double(want.tolerance)) << i << ": x " << x[size_t(i)];
      ASSERT_TRUE(SameFloat(out[i], inPlace[i])) << i;
      ASSERT_TRUE(SameFloat(in[i], x[size_t(i)])) << i;
    }
    ASSERT_TRUE(out.GuardsIntact() && inPlace.GuardsIntact());
  }
}

// A known shaped value: (thresholded, folder), threshold, asymmetry, input, output.
struct ShaperKnownCase {
  ShaperFlags flags;
  double t;
  float asymmetry, x;
  double want;
};

// A group's direct kernels in the build of the test's parameter.
class DirectShaperTest : public KernelBuildTest {
 protected:
  explicit DirectShaperTest(int32_t type) : type_(type) {}
  ShaperKernel Kernel(ShaperFlags f) const {
    const ShaperKernel kernel = K().ShaperKernelFactory(0, f.thresholded, f.folder, type_);
    EXPECT_NE(kernel, nullptr);
    return kernel;
  }
  // The kernel over `data`, in place, as the waveshaper calls it.
  std::vector<float> Run(ShaperFlags f, const ShaperKernelParams& p, std::vector<float> data) const {
    ShaperChannelState unused{};
    Kernel(f)(&p, &unused, data.data(), data.data(), int32_t(data.size()));
    return data;
  }
  // -0.0 is not below 0, so its shaped value is +0. The vector blend shows the
  // sign: x * (1 - mix) is -0 and only +0 from s makes the sum +0.
  template <class Params>
  void ExpectNegativeZeroShapesToPlusZero(Params params) const {
    for (ShaperFlags flags : kAllShaperFlags)
      for (double t : {0.0, 0.5}) {
        const std::vector<float> out = Run(flags, params(t), std::vector<float>(7, -0.0f));
        for (size_t i = 0; i < out.size(); ++i)
          EXPECT_TRUE(SameFloat(out[i], 0.0f)) << Describe(flags) << " t " << t << " at " << i << ": " << out[i];
      }
  }

  // A NaN sample takes the curve (or, thresholded, the linear branch) and stays
  // NaN in every step.
  template <class Params>
  void ExpectNaNStaysNaN(Params params) const {
    for (ShaperFlags flags : kAllShaperFlags)
      for (size_t count : {3, 13, 32}) {
        const std::vector<float> out =
            Run(flags, params(flags.thresholded ? 0.5 : 0), std::vector<float>(count, std::nanf("")));
        for (size_t i = 0; i < out.size(); ++i) EXPECT_TRUE(std::isnan(out[i])) << Describe(flags) << " at " << i;
      }
  }

  // Each known shaped value (asymmetry as given, mix 1) at every position of
  // blocks of 1 to 3, 12, 23 and 31 samples, so every step of every build gives it.
  template <class Params, size_t N>
  void ExpectKnownResults(const ShaperKnownCase (&cases)[N], Params params, double tolerance) const {
    for (const ShaperKnownCase& c : cases)
      for (size_t count : {1, 2, 3, 12, 23, 31}) {
        SCOPED_TRACE(Describe(c.flags) + " t " + std::to_string(c.t) + " asymmetry " + std::to_string(c.asymmetry) +
                     " x " + std::to_string(c.x) + " count " + std::to_string(count));
        const std::vector<float> out = Run(c.flags, params(c.t, 1.0f, c.asymmetry), std::vector<float>(count, c.x));
        for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.want, tolerance) << i;
      }
  }

  // The frame around curve c, over blends, thresholds and drives (0: as the
  // threshold gives it). Thresholds near 1 get their drive capped below
  // 1 / (1 - threshold); the folded argument must then hold in the tails as in
  // the vector steps.
  template <class Params>
  void ExpectFollowsReferenceEverywhere(Params params, const ReferenceCurve& c) const {
    struct Setting {
      double t;
      float mix, asymmetry, drive;
    };
    const Setting settings[] = {{0, 1, 0, 0},          {0, 0.3f, 0.7f, 0},     {0.5, 1, 0, 0},
                                {0.2, 0.6f, 0.25f, 0}, {0.9, 0.85f, 1.0f, 0},  {0.35, 0, 0.5f, 0},
                                {0.5, 1, 0, 1.0f},     {0.99999, 1, 0, 50000}, {0.3, 0.5f, 0.5f, 1.2f}};
    for (const Setting& setting : settings) {
      ShaperKernelParams p = params(setting.t, setting.mix, setting.asymmetry);
      if (setting.drive != 0) p.drive = setting.drive;
      for (ShaperFlags flags : kAllShaperFlags) {
        SCOPED_TRACE(Describe(flags) + " t " + std::to_string(setting.t) + " mix " + std::to_string(setting.mix) +
                     " asymmetry " + std::to_string(setting.asymmetry) + " drive " + std::to_string(p.drive));
        ExpectFollowsReference(Kernel(flags), flags, p, c);
      }
    }
  }

  // With the drive capped, one input gives one value whichever step takes it
  // (within `tolerance` where the steps and the tail evaluate the curve apart).
  template <class Params>
  void ExpectCappedDriveGivesOneValue(Params params, double tolerance = 2 * kFloatEps) const {
    ShaperKernelParams p = params(0.5, 1.0f, 0.0f);
    p.drive = 1.0f;
    for (float x : {0.75f, 0.9f, -0.6f, 1.3f})
      for (size_t count : {3, 12, 23, 31}) {
        const std::vector<float> out = Run({true, true}, p, std::vector<float>(count, x));
        for (size_t i = 1; i < out.size(); ++i)
          EXPECT_NEAR(out[i], out[0], tolerance) << "x " << x << " count " << count << " at " << i;
      }
  }

 private:
  int32_t type_;
};

}  // namespace kerneltest
