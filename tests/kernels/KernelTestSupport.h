#pragma once
// Shared pieces of the kernel tests: the builds as tables of function pointers,
// a fixture that skips builds this processor cannot run, the array lengths and
// layouts every kernel is tried with, test signals with special values, and
// guarded output arrays that catch writes past the count.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/YCpuLevel.h"
#include "kernels/KernelBuilds.h"
#include "kernels/KernelTable.h"

namespace kerneltest {

// The kernels of one build, by slot name (present slots only).
struct BuildTable {
  const char* Name;
  KernelBuild Build;
#define TARNWICK_TEST_MEMBER_1(Name, R, P) R(*Name) P;
#define TARNWICK_TEST_MEMBER_0(Name, R, P)
#define TARNWICK_TEST_MEMBER(n, Name, R, P, Builds, Present) TARNWICK_TEST_MEMBER_##Present(Name, R, P)
  TARNWICK_KERNEL_SLOTS(TARNWICK_TEST_MEMBER)
#undef TARNWICK_TEST_MEMBER
#undef TARNWICK_TEST_MEMBER_0
#undef TARNWICK_TEST_MEMBER_1

  bool Fused() const { return Build != KernelBuild::Sse2; }
};

const BuildTable& Sse2Build();
const BuildTable& Avx2Build();
const BuildTable& Avx512Build();
// The table of `build`.
const BuildTable& TableOf(KernelBuild build);

// Counts a test that runs `build` (or the emulated AVX-512 build); at the end
// of the program one line on stdout (and the property "kernel_builds_run")
// says which builds ran here and how often, so a log shows whether the
// AVX-512 kernels were exercised, natively or emulated.
void NoteBuildRun(KernelBuild build, bool emulated = false);

// Parameterised over the three builds; skips, visibly, a build the processor cannot run.
class KernelBuildTest : public ::testing::TestWithParam<KernelBuild> {
 protected:
  void SetUp() override {
    const int level = GetCpuLevel();
    if (level < RequiredCpuLevel(GetParam()))
      GTEST_SKIP() << "processor level " << level << " cannot run the " << TableOf(GetParam()).Name << " build";
    NoteBuildRun(GetParam());
  }
  const BuildTable& K() const { return TableOf(GetParam()); }
};

std::string BuildName(const ::testing::TestParamInfo<KernelBuild>& info);

// A build the FFT and column detector tests run: one of the three, or the
// emulated AVX-512 build (EmulatedAvx512.h), which runs at the AVX2 build's
// processor level.
struct TestedBuild {
  KernelBuild Build;
  bool Emulated;
  int RequiredLevel() const { return RequiredCpuLevel(Emulated ? KernelBuild::Avx2 : Build); }
};
// The emulated AVX-512 build's kernels: the AVX2 build's, but for the slots
// of the emulated sources (the column detectors), whose AVX-512 bodies it runs.
const BuildTable& EmulatedAvx512Build();
// The table of `build`.
const BuildTable& TableOf(TestedBuild build);
// "Avx512Emulated", or the build's name.
std::string TestedBuildName(const ::testing::TestParamInfo<TestedBuild>& info);
inline std::ostream& operator<<(std::ostream& out, const TestedBuild& b) { return out << TableOf(b).Name; }

// Parameterised over the three builds and the emulated AVX-512 build; skips,
// visibly, one the processor cannot run.
class TestedBuildTest : public ::testing::TestWithParam<TestedBuild> {
 protected:
  void SetUp() override;
  const BuildTable& K() const { return TableOf(GetParam()); }
};

#define TARNWICK_INSTANTIATE_BUILDS_AND_EMULATED(Suite)                                             \
  INSTANTIATE_TEST_SUITE_P(Builds, Suite,                                                           \
                           ::testing::Values(::kerneltest::TestedBuild{KernelBuild::Sse2, false},   \
                                             ::kerneltest::TestedBuild{KernelBuild::Avx2, false},   \
                                             ::kerneltest::TestedBuild{KernelBuild::Avx512, false}, \
                                             ::kerneltest::TestedBuild{KernelBuild::Avx512, true}), \
                           ::kerneltest::TestedBuildName)

#define TARNWICK_INSTANTIATE_BUILDS(Suite)                                                               \
  INSTANTIATE_TEST_SUITE_P(Builds, Suite,                                                                \
                           ::testing::Values(KernelBuild::Sse2, KernelBuild::Avx2, KernelBuild::Avx512), \
                           ::kerneltest::BuildName)

// 0..51, 255..257, 1023..1025: every tail length of every build, and blocks around
// the usual audio block sizes.
const std::vector<int32_t>& Lengths();

// A count, a misalignment of the arrays in floats (0 or 1), and whether the
// destination is the source.
struct Layout {
  int32_t Count;
  int Offset;
  bool InPlace;
};
std::vector<Layout> Layouts(bool withInPlace);
// "count 5, unaligned, in place" for traces.
inline std::string Where(const Layout& l) {
  return "count " + std::to_string(l.Count) + (l.Offset ? ", unaligned" : "") + (l.InPlace ? ", in place" : "");
}

// Deterministic test samples: mostly ordinary values of mixed sign and size,
// with `specials` adding NaN, signed zeros and infinities at a few positions.
std::vector<float> Signal(int32_t count, uint32_t seed, bool specials, float magnitude = 4.0f);

// An output array with a guard zone on each side, filled with a sentinel.
class Guarded {
 public:
  Guarded(int32_t count, int offset, float fill = kSentinel());
  float* Data() { return Storage.data() + kGuard + Offset; }
  const float* Data() const { return Storage.data() + kGuard + Offset; }
  float& operator[](int32_t i) { return Data()[i]; }
  float operator[](int32_t i) const { return Data()[i]; }
  // Sets elements 0..count-1 from `values`.
  void Fill(const std::vector<float>& values);
  // True when nothing outside 0..count-1 changed.
  bool GuardsIntact() const;
  static float kSentinel() { return std::bit_cast<float>(0x7FC0BEEFu); }

 private:
  static constexpr int kGuard = 32;
  std::vector<float> Storage;
  int32_t Count;
  int Offset;
};

// Bit equality, treating any two NaNs as equal.
inline bool SameFloat(float a, float b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// Within tolerance (or both NaN, or both the same infinity).
inline bool Near(float got, double want, double tolerance) {
  if (std::isnan(got) || std::isnan(want)) return std::isnan(got) && std::isnan(want);
  if (std::isinf(got) || std::isinf(want)) return double(got) == want;
  return std::fabs(double(got) - want) <= tolerance;
}

constexpr double kFloatEps = std::numeric_limits<float>::epsilon();

// The reference's fused or separate multiply-add, as a build computes it.
inline float RefMulAdd(bool fused, float a, float b, float c) { return fused ? std::fmaf(a, b, c) : a * b + c; }

}  // namespace kerneltest
