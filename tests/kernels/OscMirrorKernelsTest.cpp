// The symmetric, mirrored and split phase-warp oscillator kernels of every build
// the processor runs, against their warps evaluated in long double with glibc's
// expl, exp2l and powl, at the edge cases of each warp, and with parameters
// outside [0, 1], which must still read inside the table.

#include "OscTestSupport.h"

namespace {

using namespace kerneltest;
using namespace osctest;

constexpr long double k098 = 0.98f, k001 = 0.01f;

ElementExpect SymmetricBend(float x, float p, bool) {
  const long double k = expl(8.0L * p - 4);
  if (x <= 0.5f) return {0.5L * powl(2.0L * x, k)};
  return {std::fmin(1 - 0.5L * powl(2 - 2.0L * x, k), 1.0L)};
}
ElementExpect PhaseOffset(float x, float p, bool) { return {(long double)x + p}; }
ElementExpect TwinCycle(float x, float p, bool) {
  const long double c = k098 * p + k001;
  return {x < c ? x / c : 1 + (x - 1.0L) / (1 - c)};
}
ElementExpect MirrorSkew(float x, float p, bool) {
  const long double c = k098 * p + k001, a = fabsl(2.0L * x - 1);
  return {a <= c ? 0.5L * a / c : 0.5L + 0.5L * (a - c) / (1 - c)};
}
ElementExpect MirrorBend(float x, float p, bool) {
  const long double a = fabsl(2.0L * x - 1), k = exp2l(3 * fabsl(2.0L * p - 1));
  if (p >= 0.5f) return {std::fmin(powl(a, k), 1.0L)};
  return {std::fmax(1 - powl(1 - a, k), 0.0L)};
}
ElementExpect ReverseTail(float x, float p, bool) { return {x < p ? x : std::fmax(1.0L - x, 0.0L)}; }

const ElementKernelCase kKernels[] = {
    {"OscSymmetricBend", &BuildTable::OscSymmetricBend, true, SymmetricBend, 3e-6L, 0},
    {"OscPhaseOffset", &BuildTable::OscPhaseOffset, true, PhaseOffset, 1.2e-7L, 0},
    {"OscTwinCycle", &BuildTable::OscTwinCycle, true, TwinCycle, 1e-6L, 0},
    {"OscMirrorSkew", &BuildTable::OscMirrorSkew, true, MirrorSkew, 1e-6L, 0},
    {"OscMirrorBend", &BuildTable::OscMirrorBend, true, MirrorBend, 3e-6L, 0},
    {"OscReverseTail", &BuildTable::OscReverseTail, true, ReverseTail, 1.2e-7L, 0},
};
enum { kSymmetricBend, kPhaseOffset, kTwinCycle, kMirrorSkew, kMirrorBend, kReverseTail };

const EdgeCase kEdges[] = {
    // p = 1/2: the symmetric bend is the identity, the mirror bend reads |2x - 1|.
    {kSymmetricBend, 0.3f, 0.5f, {0.3L}},
    {kSymmetricBend, 0.8f, 0.5f, {0.8L}},
    {kMirrorBend, 0.2f, 0.5f, {0.6L}},
    // The symmetric bend keeps its midpoint and ends for every p.
    {kSymmetricBend, 0.5f, 0.0f, {0.5L}},
    {kSymmetricBend, 0.5f, 1.0f, {0.5L}},
    {kSymmetricBend, 0.0f, 0.9f, {0.0L}},
    {kSymmetricBend, 1.0f, 0.1f, {1.0L}},
    {kSymmetricBend, 0.25f, 1.0f, {0.5L * powl(0.5L, expl(4))}},
    // Two table cycles of lengths c and 1 - c; at x = c the upper branch gives 0.
    {kTwinCycle, 0.25f, 0.5f, {0.5L}},
    {kTwinCycle, 0.5f, 0.5f, {0.0L}},
    {kTwinCycle, 0.75f, 0.5f, {0.5L}},
    {kTwinCycle, 0.0f, 0.2f, {0.0L}},
    // The mirrored skew: 1 at the ends, 0 in the middle, |2x - 1| at p = 1/2.
    {kMirrorSkew, 0.0f, 0.3f, {1.0L}},
    {kMirrorSkew, 1.0f, 0.3f, {1.0L}},
    {kMirrorSkew, 0.5f, 0.3f, {0.0L}},
    {kMirrorSkew, 0.125f, 0.5f, {0.75L}},
    {kMirrorSkew, 0.625f, 0.5f, {0.25L}},
    // The mirrored bend: a^8 at p = 1, 1 - (1 - a)^8 at p = 0.
    {kMirrorBend, 0.25f, 1.0f, {0.00390625L}},
    {kMirrorBend, 0.25f, 0.0f, {0.99609375L}},
    {kMirrorBend, 0.0f, 1.0f, {1.0L}},
    // Forward to p, then backward from 1 - p; x = p takes the reversed branch.
    {kReverseTail, 0.25f, 0.5f, {0.25L}},
    {kReverseTail, 0.75f, 0.5f, {0.25L}},
    {kReverseTail, 0.3f, 0.3f, {0.7L}},
    {kReverseTail, 1.0f, 0.5f, {0.0L}},
    {kReverseTail, 0.6f, 1.0f, {0.6L}},
    {kReverseTail, 0.2f, 0.0f, {0.8L}},
    // The offset reads on into the next cycle: 0.9 + 0.25 reads as 0.15.
    {kPhaseOffset, 0.9f, 0.25f, {1.15L}},
    {kPhaseOffset, 0.3f, 0.0f, {0.3L}},
};

class OscMirrorKernelsTest : public KernelBuildTest {};

TEST_P(OscMirrorKernelsTest, KernelsFollowTheirWarps) {
  CheckFamilyAgainstFormulas(K(), kKernels, std::size(kKernels));
}

TEST_P(OscMirrorKernelsTest, EdgeCasesGiveTheirWarpedPhases) {
  CheckEdgeCases(K(), kKernels, kEdges, std::size(kEdges));
}

// The preview passes a constant parameter unclamped: beyond [0, 1] the warps
// divide by break points at or past 0 and 1 and raise to large powers, giving
// negative, huge, infinite or NaN phases. None may read outside the table: on a
// table of ones every result is 1, or NaN where the warped phase is not finite.
TEST_P(OscMirrorKernelsTest, ParametersOutsideTheRangeStillReadInsideTheTable) {
  const FencedTable fenced;
  std::vector<float> phases;
  for (int32_t i = 0; i <= 36; ++i) phases.push_back(float(i) / 36);
  for (const ElementKernelCase& kc : kKernels)
    for (float p : {-3.0f, -0.2f, 1.0102f, 1.5f, 40.0f, -1e30f})
      for (bool cubic : {false, true}) {
        std::vector<float> out(phases.size());
        (K().*kc.Kernel)(fenced.Holder(), out.data(), phases.data(), &p, 30, int32_t(out.size()), cubic);
        for (size_t i = 0; i < out.size(); ++i)
          EXPECT_TRUE(out[i] == 1.0f || std::isnan(out[i]))
              << kc.Name << ": parameter " << p << ", phase " << phases[i] << " gave " << out[i];
      }
}

// The warp routine with a running element index: element i of a block starting
// at `first` uses params[(first + i) >> shift].
TEST(OscPhaseOffsetWarpTest, UsesTheRunningElementIndex) {
  const std::vector<float> params = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
  const std::vector<float> phases(6, 0.5f);
  struct Case {
    int32_t First, Shift;
    float Want[6];
  };
  const Case cases[] = {
      {0, 0, {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}},
      {4, 2, {0.6f, 0.6f, 0.6f, 0.6f, 0.7f, 0.7f}},
      {3, 34, {0.5f, 0.6f, 0.6f, 0.6f, 0.6f, 0.7f}},  // the shift is taken mod 32
      {7, 30, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
  };
  using Warp = void (*)(float*, const float*, const float*, int32_t, int32_t, int32_t);
  const std::pair<KernelBuild, Warp> builds[] = {{KernelBuild::Sse2, sse2::OscPhaseOffsetWarp},
                                                 {KernelBuild::Avx2, avx2::OscPhaseOffsetWarp},
                                                 {KernelBuild::Avx512, avx512::OscPhaseOffsetWarp}};
  for (const auto& [build, warp] : builds) {
    if (GetCpuLevel() < RequiredCpuLevel(build)) continue;
    for (const Case& c : cases) {
      std::vector<float> out(8, -1.0f);
      warp(out.data(), phases.data(), params.data(), c.First, c.Shift, 6);
      for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(out[i], c.Want[i]) << "first " << c.First << ", shift " << c.Shift << ", element " << i;
      EXPECT_EQ(out[6], -1.0f);
      EXPECT_EQ(out[7], -1.0f);
    }
  }
}

TARNWICK_INSTANTIATE_BUILDS(OscMirrorKernelsTest);

}  // namespace
