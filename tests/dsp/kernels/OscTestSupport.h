#pragma once
// Shared pieces of the oscillator kernel tests: one-cycle tables with their guard
// entries, a reading step computed in double from the table position rules, and
// the phase arrays that put elements on vector blocks and single elements alike.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <numbers>
#include <vector>

#include "KernelTestSupport.h"
#include "dsp/kernels/WaveTable.h"

namespace osctest {

constexpr int32_t kSize = wavetable::kSize;

// A wave table filled from entry(k), guards written.
class TestTable {
 public:
  explicit TestTable(const std::function<double(int32_t)>& entry) { Table.Fill(entry); }
  const float* const* Holder() const { return Table.Holder(); }
  float operator[](int32_t k) const { return Table[k & (kSize - 1)]; }

  // The reading step at phase x in double: position x * 8192, truncation toward
  // zero, every index reduced to 13 bits.
  double Read(float x, bool cubic) const {
    const double p = double(x) * kSize;
    const double n = std::trunc(p);
    const double f = p - n;
    const int32_t j = int32_t(n);
    const double a = (*this)[j - 1], b = (*this)[j], c = (*this)[j + 1], d = (*this)[j + 2];
    if (!cubic) return b + f * (c - b);
    return b + f * (0.5 * (c - a) + f * ((2 * c + a) - 0.5 * (5 * b + d) + f * 0.5 * (3 * (b - c) - a + d)));
  }

 private:
  WaveTable Table;
};

inline TestTable SineTable() {
  return TestTable([](int32_t k) { return std::sin(2 * std::numbers::pi * k / kSize); });
}
// A cycle with sharp corners and levels beyond [-1, 1] near the peak (a cubic
// overshoot), so clamps and wraps are exercised.
inline TestTable RoughTable() {
  return TestTable([](int32_t k) {
    const double x = double(k) / kSize;
    return 1.1 * std::sin(2 * std::numbers::pi * x) + 0.3 * std::sin(14 * std::numbers::pi * x) * (x < 0.5 ? 1 : -0.5);
  });
}
inline TestTable ConstantTable(double level) {
  return TestTable([level](int32_t) { return level; });
}

// Phases in [0, 1] with both ends, the grid points and the wrap included.
inline std::vector<float> PhaseSweep(int32_t count) {
  std::vector<float> phases(count);
  const float fixed[] = {0.0f, 1.0f, 0.25f, 0.5f, 8191.5f / 8192, 0.999f, 1.0f / 8192, 0.75f};
  for (int32_t i = 0; i < count; ++i)
    phases[i] = i < 8 ? fixed[i] : float(std::fmod(0.6180339887 * i + 0.1, 1.0));
  return phases;
}

// Parameters in [0, 1] for a given shift: ((count - 1) >> shift) + 1 values.
inline std::vector<float> ParamSweep(int32_t count, int32_t shift) {
  const int32_t n = count <= 0 ? 1 : ((count - 1) >> (shift & 31)) + 1;
  std::vector<float> params(n);
  for (int32_t i = 0; i < n; ++i) params[i] = float(std::fmod(0.38196601125 * i + 0.05, 1.0));
  return params;
}

// A per-element kernel of the common signature, as a build table member.
using OscKernel = void (*)(const float* const*, float*, const float*, const float*, int32_t, int32_t, bool);
// What element i should hold: table, phase, parameter, cubic.
using OscReference = std::function<double(const TestTable&, float, float, bool)>;

struct ReferenceCase {
  const char* Name;
  OscKernel kerneltest::BuildTable::*Kernel;
  OscReference Reference;
  double Tolerance;  // absolute on levels up to 1, relative beyond
  bool InPlace;      // out may be phases
};

// Runs `c` on the rough table over counts that cover every block width and the
// single elements (16 + 8 + 4 + 3 = 31), two blocks of 256, shifts 0, 2 and 30,
// linear and cubic: every element within the tolerance of the reference, nothing
// written outside the count, and in place (where allowed) bit for bit as with
// distinct arrays.
inline void ExpectMatchesReference(const kerneltest::BuildTable& build, const ReferenceCase& c) {
  static const TestTable table = RoughTable();
  const OscKernel kernel = build.*c.Kernel;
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
          const double want = c.Reference(table, phases[i], p, cubic);
          ASSERT_TRUE(kerneltest::Near(out[i], want, c.Tolerance * std::max(1.0, std::fabs(want))))
              << "element " << i << ", phase " << phases[i] << ", parameter " << p << ": " << out[i] << " against "
              << want;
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
// infinite, NaN) in vector blocks and single elements: every read stays inside
// the table (the sanitizers see any read outside it) and nothing is written
// outside the count.
inline void ExpectInsideTheTable(const kerneltest::BuildTable& build, const ReferenceCase& c) {
  static const TestTable table = RoughTable();
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> phases = {-1.0f / 8192, -0.5f / 8192, -3.7f, 262144.0f, 3.0e5f, 1e30f, -1e30f, inf,
                                     -inf,         nan,          0.5f,  -262145.0f, 2.5e9f, -0.25f, 17.0f, 1.0f,
                                     nan,          -inf,         4e9f};
  const int32_t count = int32_t(phases.size());
  for (float p : {0.5f, -5.0f, 50.0f, 1e20f, -inf, inf, nan})
    for (bool cubic : {false, true}) {
      kerneltest::Guarded out(count, 0);
      (build.*c.Kernel)(table.Holder(), out.Data(), phases.data(), &p, 30, count, cubic);
      EXPECT_TRUE(out.GuardsIntact()) << c.Name << ", parameter " << p;
    }
}

// Runs a kernel over `phases` with one parameter value (shift 30).
inline std::vector<float> RunConstant(OscKernel kernel, const TestTable& table, const std::vector<float>& phases,
                                      float p, bool cubic = false) {
  std::vector<float> out(phases.size());
  kernel(table.Holder(), out.data(), phases.data(), &p, 30, int32_t(phases.size()), cubic);
  return out;
}

}  // namespace osctest
