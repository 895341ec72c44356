// The phase-warp oscillator kernels (OscSkew, OscBend, OscSqueeze) of every build
// the processor runs, against their warps evaluated in long double with glibc's
// powl and exp2l, and at the edge cases of each warp.

#include "OscTestSupport.h"

namespace {

using namespace kerneltest;
using namespace osctest;

constexpr long double k098 = 0.98f, k001 = 0.01f, k099 = 0.99f;

ElementExpect Skew(float x, float p, bool) {
  const long double c = k098 * p + k001;
  return {x <= c ? 0.5L * x / c : 0.5L + 0.5L * (x - c) / (1 - c)};
}
ElementExpect Bend(float x, float p, bool) {
  const long double e = exp2l(3 * fabsl(2.0L * p - 1));
  if (p >= 0.5f) return {powl(x, e)};
  return {std::fmax(1 - powl(1.0L - x, e), 0.0L)};
}
ElementExpect Squeeze(float x, float p, bool) {
  const long double c = k099 * p + k001;
  return {x <= c ? x / c : 0.0L};
}

// Quotients from the refined reciprocal estimate are good to a few units in the
// last place; the vector powers to the bounds of the vector math layer.
const ElementKernelCase kKernels[] = {
    {"OscSkew", &BuildTable::OscSkew, true, Skew, 1e-6L, 0},
    {"OscBend", &BuildTable::OscBend, true, Bend, 3e-6L, 0},
    {"OscSqueeze", &BuildTable::OscSqueeze, true, Squeeze, 1e-6L, 0},
};
enum { kSkew, kBend, kSqueeze };

const EdgeCase kEdges[] = {
    // 1/2 leaves skew and bend the identity; squeeze at 1 (c rounds to exactly 1).
    {kSkew, 0.3f, 0.5f, {0.3L}},
    {kBend, 0.3f, 0.5f, {0.3L}},
    {kSqueeze, 0.3f, 1.0f, {0.3L}},
    {kSqueeze, 0.999f, 1.0f, {0.999L}},
    // Skew's break point c maps to half a cycle: 0.01 at w = 0, 0.99 at w = 1.
    {kSkew, 0.01f, 0.0f, {0.5L}},
    {kSkew, 0.005f, 0.0f, {0.25L}},
    {kSkew, 0.99f, 1.0f, {0.5L}},
    {kSkew, 0.0f, 0.3f, {0.0L}},
    {kSkew, 1.0f, 0.3f, {1.0L}},
    // Bend: x^8 at w = 1, 1 - (1 - x)^8 at w = 0; the ends stay put.
    {kBend, 0.5f, 1.0f, {0.00390625L}},
    {kBend, 0.5f, 0.0f, {0.99609375L}},
    {kBend, 0.0f, 1.0f, {0.0L}},
    {kBend, 1.0f, 0.0f, {1.0L}},
    {kBend, 0.75f, 0.75f, {powl(0.75L, 2.8284271247461900976L)}},
    // Squeeze at w = 0 plays the cycle in the first 1% and then holds t[0].
    {kSqueeze, 0.005f, 0.0f, {0.5L}},
    {kSqueeze, 0.5f, 0.0f, {0.0L}},
    {kSqueeze, 0.3f, 0.5f, {0.3L / (k099 * 0.5L + k001)}},
};

class OscWarpKernelsTest : public KernelBuildTest {};

TEST_P(OscWarpKernelsTest, KernelsFollowTheirWarps) { CheckFamilyAgainstFormulas(K(), kKernels, std::size(kKernels)); }

TEST_P(OscWarpKernelsTest, EdgeCasesGiveTheirWarpedPhases) {
  CheckEdgeCases(K(), kKernels, kEdges, std::size(kEdges));
}

// At the break point the single elements divide exactly: skew gives 0.5 there.
TEST_P(OscWarpKernelsTest, SkewAtItsBreakPointIsExactlyHalfInSingleElements) {
  WaveTable t;
  FillRamp(t);
  for (float w : {0.0f, 0.3f, 0.5f, 1.0f}) {
    const float c = w * 0.98f + 0.01f;
    float out = -1;
    K().OscSkew(t.Holder(), &out, &c, &w, 0, 1, false);
    EXPECT_EQ(out, 0.5f) << "w " << w;
  }
}

TARNWICK_INSTANTIATE_BUILDS(OscWarpKernelsTest);

}  // namespace
