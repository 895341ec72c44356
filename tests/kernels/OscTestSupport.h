#pragma once
// Shared pieces of the oscillator kernel tests: tables with known contents,
// a table fenced by NaN so that a read outside it shows in the result, the
// reading steps and the phase accumulator evaluated in long double, and phase
// lists that reach every block width of every build.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "KernelTestSupport.h"
#include "kernels/WaveTable.h"

namespace osctest {

constexpr long double kTwoPiL = 6.283185307179586476925286766559L;
constexpr int32_t kSize = wavetable::kSize;

// t[i] = sin(2 pi i / 8192), glibc's sinl rounded to float.
inline void FillSine(WaveTable& t) {
  t.Fill([](int32_t i) { return sinl(kTwoPiL * i / kSize); });
}
// t[i] = i / 8192: a linear read returns the phase itself, away from the wrap.
inline void FillRamp(WaveTable& t) {
  t.Fill([](int32_t i) { return float(i) / float(kSize); });
}
// Zeros with t[at] = 1.
inline void FillImpulse(WaveTable& t, int32_t at) {
  t.Fill([at](int32_t i) { return i == at ? 1.0f : 0.0f; });
}
// Values of mixed sign and size with no pattern.
inline void FillNoise(WaveTable& t, uint32_t seed) {
  const std::vector<float> v = kerneltest::Signal(kSize, seed, false, 1.0f);
  t.Fill([&](int32_t i) { return v[size_t(i)]; });
}

// A table of ones with its guards, inside a buffer of -1e20: every read inside
// the table gives 1 and every interpolation between ones gives 1 (for a finite
// fraction), while a read outside the table pulls the result far from 1.
class FencedTable {
 public:
  FencedTable() : Storage(size_t(wavetable::kFloats + 2 * kFence), kFenceValue), Entries(Storage.data() + kFence + 1) {
    for (int32_t i = -1; i <= kSize + 1; ++i) Entries[i] = 1.0f;
  }
  const float* const* Holder() const { return &Entries; }

 private:
  static constexpr int32_t kFence = 4096;
  static constexpr float kFenceValue = -1e20f;
  std::vector<float> Storage;
  float* Entries;
};

// The entry at index j mod 8192, the wrapped index of the design.
inline long double At(const WaveTable& t, int64_t j) { return t[int32_t(((j % kSize) + kSize) % kSize)]; }

// Position of a float phase: n = trunc(x 8192), f = x 8192 - n (exact for the
// phases the tests use).
struct RefPosition {
  int64_t N;
  long double F;
};
inline RefPosition PositionOf(float x) {
  const long double p = (long double)x * kSize;
  const long double n = truncl(p);
  return {int64_t(n), p - n};
}

inline long double LinearRef(const WaveTable& t, int64_t n, long double f) {
  const long double a = At(t, n), b = At(t, n + 1);
  return a + f * (b - a);
}
inline long double CubicRef(const WaveTable& t, int64_t n, long double f) {
  const long double a = At(t, n - 1), b = At(t, n), c = At(t, n + 1), d = At(t, n + 2);
  return b + f * (0.5L * (c - a) + f * ((2 * c + a) - 0.5L * (5 * b + d) + f * 0.5L * (3 * (b - c) - a + d)));
}
inline long double ReadRef(const WaveTable& t, float x, bool cubic) {
  const RefPosition at = PositionOf(x);
  return cubic ? CubicRef(t, at.N, at.F) : LinearRef(t, at.N, at.F);
}

// The accumulator's index and fraction.
inline long double AccumulatorRead(const WaveTable& t, uint32_t acc, bool cubic) {
  const int64_t n = acc >> 19;
  const long double f = (long double)(acc & 0x7FFFFu) / (1 << 19);
  return cubic ? CubicRef(t, n, f) : LinearRef(t, n, f);
}

// The largest magnitude among the entries a read at index n touches: the scale
// of a reading step's rounding.
inline long double ScaleAt(const WaveTable& t, int64_t n) {
  long double m = 0;
  for (int64_t k = -1; k <= 2; ++k) m = std::fmax(m, fabsl(At(t, n + k)));
  return m;
}

// t[i] = sin(2 pi (i / 8192 + 0.07)): smooth and periodic, with a slope at every
// phase the warp tests expect (0, 1/4, 1/2, 3/4 ...), so that an error in a warped
// phase shows in the value read there.
constexpr long double kSineOffset = 0.07L;
inline void FillShiftedSine(WaveTable& t) {
  t.Fill([](int32_t i) { return sinl(kTwoPiL * ((long double)i / kSize + kSineOffset)); });
}
inline long double ShiftedSine(long double phase) { return sinl(kTwoPiL * (phase + kSineOffset)); }

// Counts that reach every block width of every build: none, single elements
// only, one block of each width, every width and single elements together
// (16 + 8 + 4 + 3), and longer runs.
inline const std::vector<int32_t>& Counts() {
  static const std::vector<int32_t> counts = {0, 1, 2, 3, 4, 5, 7, 8, 12, 15, 16, 17, 31, 32, 47, 64, 100};
  return counts;
}

}  // namespace osctest

namespace osctest {

// ---- per-element kernels -------------------------------------------------------------

using ElementKernel = void (*)(const float* const*, float*, const float*, const float*, int32_t, int32_t, bool);

// What a per-element kernel should give for one element: the table read at
// Phase (the warped phase, or the phase itself for a kernel that reads first),
// times Factor. Tolerances are on the phase and on the factor.
struct ElementExpect {
  long double Phase;
  long double Factor = 1;
};

// One kernel of a family with its formula in long double. `fused` says whether
// the build fuses multiply-adds, for formulas whose rounded intermediate the
// reference must share (the ring's sine argument).
struct ElementKernelCase {
  const char* Name;
  ElementKernel kerneltest::BuildTable::*Kernel;
  bool InPlace;  // may `out` be `phases`
  ElementExpect (*Formula)(float x, float p, bool fused);
  long double PhaseTolerance;   // relative to 1 + |phase|
  long double FactorTolerance;  // absolute
};

// Runs `kernel` over phases and params (with `shift`) into a guarded array, or in
// place; checks the guards.
inline std::vector<float> RunElementKernel(ElementKernel kernel, const WaveTable& t, const std::vector<float>& phases,
                                           const std::vector<float>& params, int32_t shift, bool cubic, bool inPlace) {
  const int32_t n = int32_t(phases.size());
  kerneltest::Guarded out(n, 1);
  out.Fill(phases);
  kernel(t.Holder(), out.Data(), inPlace ? out.Data() : phases.data(), params.data(), shift, n, cubic);
  EXPECT_TRUE(out.GuardsIntact()) << "wrote outside 0.." << n - 1;
  return std::vector<float>(out.Data(), out.Data() + n);
}

// The value a kernel should give on the shifted sine table, and how far off it
// may be: the phase error through the table's slope, the read's own rounding
// and interpolation, and the factor's error.
struct ElementValue {
  long double Value, Tolerance;
};
inline ElementValue ExpectedOnShiftedSine(const ElementKernelCase& k, float x, float p, bool fused) {
  const ElementExpect e = k.Formula(x, p, fused);
  const long double read = ShiftedSine(e.Phase);
  const long double phaseError = k.PhaseTolerance * (1 + fabsl(e.Phase));
  const long double readError = kTwoPiL * phaseError + 3e-7L;
  return {e.Factor * read, fabsl(e.Factor) * readError + k.FactorTolerance};
}

// Checks every element of a family's kernels against their formulas on the
// shifted sine table: phases across [0, 1] with its exact quarters, parameters
// across [0, 1] with 0, 1/2 and 1, one per element (shift 0), one per 4 elements
// (shift 2) and one for the whole call (shift 30), linear and cubic, in place
// where the kernel allows it, at every count.
inline void CheckFamilyAgainstFormulas(const kerneltest::BuildTable& build, const ElementKernelCase* kernels,
                                       size_t kernelCount) {
  WaveTable t;
  FillShiftedSine(t);
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float fixedPhases[] = {0.0f, 1.0f, 0.25f, 0.5f, 0.75f, 0.125f, 0.875f, 0.01f, 0.99f};
  const float fixedParams[] = {0.0f, 0.5f, 1.0f, 0.25f};
  for (size_t k = 0; k < kernelCount; ++k) {
    const ElementKernelCase& kc = kernels[k];
    const ElementKernel kernel = build.*(kc.Kernel);
    for (int32_t count : Counts())
      for (int32_t shift : {0, 2, 30}) {
        std::vector<float> phases(static_cast<size_t>(count)),
            params(size_t(count > 0 ? ((count - 1) >> shift) + 1 : 1));
        for (size_t i = 0; i < phases.size(); ++i)
          phases[i] = i % 3 == 0 ? fixedPhases[(i / 3) % std::size(fixedPhases)] : unit(random);
        for (size_t i = 0; i < params.size(); ++i)
          params[i] = i % 2 == 0 ? fixedParams[(i / 2 + size_t(count)) % std::size(fixedParams)] : unit(random);
        for (bool cubic : {false, true})
          for (bool inPlace : {false, true}) {
            if (inPlace && !kc.InPlace) continue;
            const std::vector<float> got = RunElementKernel(kernel, t, phases, params, shift, cubic, inPlace);
            for (int32_t i = 0; i < count; ++i) {
              const float x = phases[size_t(i)], p = params[uint32_t(i) >> shift];
              const ElementValue want = ExpectedOnShiftedSine(kc, x, p, build.Fused());
              EXPECT_NEAR(got[size_t(i)], double(want.Value), double(want.Tolerance))
                  << kc.Name << ": phase " << x << ", parameter " << p << ", count " << count << ", shift " << shift
                  << ", element " << i << (cubic ? ", cubic" : ", linear") << (inPlace ? ", in place" : "");
            }
          }
      }
  }
}

// One edge case: a kernel at one phase and one constant parameter, with the
// warped phase (or factor) it must give.
struct EdgeCase {
  size_t Kernel;  // index into the family's kernel list
  float Phase, Param;
  ElementExpect Want;
};

// Runs each edge case with its phase in every element of a call of 37 (so through
// every block width and the single elements) and its parameter as one value
// (shift 30), and compares with the stated result on the shifted sine table.
inline void CheckEdgeCases(const kerneltest::BuildTable& build, const ElementKernelCase* kernels,
                           const EdgeCase* cases, size_t caseCount) {
  WaveTable t;
  FillShiftedSine(t);
  for (size_t c = 0; c < caseCount; ++c) {
    const EdgeCase& e = cases[c];
    const ElementKernelCase& kc = kernels[e.Kernel];
    const std::vector<float> phases(37, e.Phase), params(1, e.Param);
    for (bool cubic : {false, true}) {
      const std::vector<float> got = RunElementKernel(build.*(kc.Kernel), t, phases, params, 30, cubic, false);
      const long double read = ShiftedSine(e.Want.Phase);
      const long double tolerance = fabsl(e.Want.Factor) *
                                        (kTwoPiL * kc.PhaseTolerance * (1 + fabsl(e.Want.Phase)) + 3e-7L) +
                                    kc.FactorTolerance;
      for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], double(e.Want.Factor * read), double(tolerance))
            << kc.Name << ": phase " << e.Phase << ", parameter " << e.Param << ", want phase " << double(e.Want.Phase)
            << " factor " << double(e.Want.Factor) << ", element " << i << (cubic ? ", cubic" : ", linear");
    }
  }
}

}  // namespace osctest

namespace osctest {

// ---- kernels that shape, gate, ring and reshape the read ---------------------------------

// Every entry set to `level`.
inline void FillConstant(WaveTable& t, double level) {
  t.Fill([level](int32_t) { return level; });
}
// A cycle with sharp corners and levels beyond [-1, 1] near the peaks (as a cubic
// overshoot gives), so that clamps and wraps are exercised.
inline const WaveTable& RoughTable() {
  static WaveTable table;
  static const bool filled = [] {
    table.Fill([](int32_t k) {
      const double x = double(k) / kSize;
      return 1.1 * std::sin(2 * std::numbers::pi * x) +
             0.3 * std::sin(14 * std::numbers::pi * x) * (x < 0.5 ? 1 : -0.5);
    });
    return true;
  }();
  (void)filled;
  return table;
}
// The reading step in double.
inline double Read(const WaveTable& t, float x, bool cubic) { return double(ReadRef(t, x, cubic)); }

// Phases in [0, 1] with both ends, the quarters and the wrap first.
inline std::vector<float> PhaseSweep(int32_t count) {
  std::vector<float> phases(static_cast<size_t>(count > 0 ? count : 0));
  const float fixed[] = {0.0f, 1.0f, 0.25f, 0.5f, 8191.5f / 8192, 0.999f, 1.0f / 8192, 0.75f};
  for (size_t i = 0; i < phases.size(); ++i)
    phases[i] = i < 8 ? fixed[i] : float(std::fmod(0.6180339887 * double(i) + 0.1, 1.0));
  return phases;
}
// Parameters in [0, 1] for a given shift: ((count - 1) >> shift) + 1 values.
inline std::vector<float> ParamSweep(int32_t count, int32_t shift) {
  const int32_t n = count <= 0 ? 1 : ((count - 1) >> (shift & 31)) + 1;
  std::vector<float> params(static_cast<size_t>(n));
  for (size_t i = 0; i < params.size(); ++i) params[i] = float(std::fmod(0.38196601125 * double(i) + 0.05, 1.0));
  return params;
}

// What element i should hold: table, phase, parameter, cubic.
using OscReference = double (*)(const WaveTable&, float, float, bool);

struct ReferenceCase {
  const char* Name;
  ElementKernel kerneltest::BuildTable::*Kernel;
  OscReference Reference;
  double Tolerance;  // absolute on levels up to 1, relative beyond
  bool InPlace;      // out may be phases
};

// Runs `c` on the rough table over counts that reach every block width and the
// single elements (16 + 8 + 4 + 3 = 31), two blocks of 256, shifts 0, 2 and 30,
// linear and cubic: every element within the tolerance of the reference, nothing
// written outside the count, and in place (where allowed) bit for bit as with
// distinct arrays.
inline void ExpectMatchesReference(const kerneltest::BuildTable& build, const ReferenceCase& c) {
  const WaveTable& table = RoughTable();
  const ElementKernel kernel = build.*c.Kernel;
  for (int32_t count : {0, 1, 2, 3, 4, 7, 16, 31, 300})
    for (int32_t shift : {0, 2, 30})
      for (bool cubic : {false, true}) {
        SCOPED_TRACE(std::string(c.Name) + ", count " + std::to_string(count) + ", shift " + std::to_string(shift) +
                     (cubic ? ", cubic" : ", linear"));
        const std::vector<float> phases = PhaseSweep(count);
        const std::vector<float> params = ParamSweep(count, shift);
        kerneltest::Guarded out(count, 1);
        kernel(table.Holder(), out.Data(), phases.data(), params.data(), shift, count, cubic);
        EXPECT_TRUE(out.GuardsIntact());
        for (int32_t i = 0; i < count; ++i) {
          const float p = params[uint32_t(i) >> (shift & 31)];
          const double want = c.Reference(table, phases[size_t(i)], p, cubic);
          ASSERT_TRUE(kerneltest::Near(out[i], want, c.Tolerance * std::max(1.0, std::fabs(want))))
              << "element " << i << ", phase " << phases[size_t(i)] << ", parameter " << p << ": " << out[i]
              << " against " << want;
        }
        if (!c.InPlace) continue;
        kerneltest::Guarded same(count, 1);
        same.Fill(phases);
        kernel(table.Holder(), same.Data(), same.Data(), params.data(), shift, count, cubic);
        EXPECT_TRUE(same.GuardsIntact());
        for (int32_t i = 0; i < count; ++i)
          ASSERT_TRUE(kerneltest::SameFloat(same[i], out[i])) << "in place, element " << i;
      }
}

// Phases and parameters no caller should pass (negative, 262144 and beyond,
// infinite, NaN) in vector blocks and single elements, on a table fenced by
// -1e20: every read stays inside the table (a read of the fence would put a huge
// level into the result; the sanitizers see reads beyond the fence) and nothing
// is written outside the count.
inline void ExpectInsideTheTable(const kerneltest::BuildTable& build, const ReferenceCase& c) {
  const FencedTable table;
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> phases = {-1.0f / 8192, -0.5f / 8192, -3.7f, 262144.0f, 3.0e5f,     1e30f,  -1e30f,
                                     inf,          -inf,         nan,   0.5f,      -262145.0f, 2.5e9f, -0.25f,
                                     17.0f,        1.0f,         nan,   -inf,      4e9f};
  const int32_t count = int32_t(phases.size());
  for (float p : {0.5f, -5.0f, 50.0f, 1e6f, nan})
    for (bool cubic : {false, true}) {
      kerneltest::Guarded out(count, 0);
      (build.*c.Kernel)(table.Holder(), out.Data(), phases.data(), &p, 30, count, cubic);
      EXPECT_TRUE(out.GuardsIntact()) << c.Name << ", parameter " << p;
      for (int32_t i = 0; i < count; ++i)
        EXPECT_FALSE(std::isfinite(out[i]) && std::fabs(out[i]) > 1e10f)
            << c.Name << ", parameter " << p << ", element " << i << ": " << out[i];
    }
}

// Runs a kernel over `phases` with one parameter value (shift 30).
inline std::vector<float> RunConstant(ElementKernel kernel, const WaveTable& table, const std::vector<float>& phases,
                                      float p, bool cubic = false) {
  std::vector<float> out(phases.size());
  kernel(table.Holder(), out.data(), phases.data(), &p, 30, int32_t(phases.size()), cubic);
  return out;
}

}  // namespace osctest
