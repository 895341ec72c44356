// The sync, chirp and ring oscillator kernels of every build the processor runs,
// against their warps, windows and ring sine evaluated in long double with
// glibc's cosl and sinl, and at the edge cases of the windows and warps.

#include "OscTestSupport.h"

namespace {

using namespace kerneltest;
using namespace osctest;

long double SyncPhase(float x, float p) { return (long double)x * (1 + 15.0L * p); }
long double ChirpPhase(float x, float p) { return x + 15.0L * p * x * x; }
long double Hann(float x) { return 0.5L - 0.5L * cosl(kTwoPiL * x); }
long double Tukey(float x) {
  if (x >= 0.25f && x <= 0.75f) return 1;
  return 0.5L - 0.5L * cosl(2 * kTwoPiL * x);
}

ElementExpect Sync(float x, float p, bool) { return {SyncPhase(x, p)}; }
ElementExpect SyncTukey(float x, float p, bool) { return {SyncPhase(x, p), Tukey(x)}; }
ElementExpect SyncHann(float x, float p, bool) { return {SyncPhase(x, p), Hann(x)}; }
ElementExpect Chirp(float x, float p, bool) { return {ChirpPhase(x, p)}; }
ElementExpect ChirpTukey(float x, float p, bool) { return {ChirpPhase(x, p), Tukey(x)}; }
// The sine's argument carries the float rounding of 2 pi x and of the product,
// as the build forms it; the sine of that argument is then held to the vector
// sine's bound.
ElementExpect Ring(float x, float p, bool fused) {
  const float u = x * 6.2831855f;
  const float angle = fused ? std::fmaf(u, p * 15.0f, u) : (p * 15.0f + 1.0f) * u;
  return {x, sinl(angle)};
}

// Warped phases reach 16: a few units in the last place of that. Windows and
// the ring sine: the vector cosine and sine's 1.6 * 2^-24 and the roundings of
// 0.5 - 0.5 c and of the float 2 pi and 4 pi.
const ElementKernelCase kKernels[] = {
    {"OscSync", &BuildTable::OscSync, true, Sync, 2e-7L, 0},
    {"OscSyncTukey", &BuildTable::OscSyncTukey, false, SyncTukey, 2e-7L, 3e-7L},
    {"OscSyncHann", &BuildTable::OscSyncHann, false, SyncHann, 2e-7L, 3e-7L},
    {"OscRing", &BuildTable::OscRing, false, Ring, 0, 2e-7L},
    {"OscChirp", &BuildTable::OscChirp, true, Chirp, 3e-7L, 0},
    {"OscChirpTukey", &BuildTable::OscChirpTukey, false, ChirpTukey, 3e-7L, 3e-7L},
};
enum { kSync, kSyncTukey, kSyncHann, kRing, kChirp, kChirpTukey };

const EdgeCase kEdges[] = {
    // w = 0: sync and chirp are the plain read; w = 1: sync plays 16 cycles, the
    // chirp reaches 1 + 15 = 16 at the end of the cycle and 4.25 half way.
    {kSync, 0.3f, 0.0f, {0.3L}},
    {kChirp, 0.3f, 0.0f, {0.3L}},
    {kSync, 0.5f, 1.0f, {8.0L}},
    {kSync, 17.0f / 32, 1.0f, {8.5L}},
    {kSync, 1.0f, 1.0f, {16.0L}},
    {kChirp, 0.5f, 1.0f, {4.25L}},
    {kChirp, 1.0f, 1.0f, {16.0L}},
    // The windows: Tukey 0, 1/2, 1 ... 1, 1/2, 0 at 0, 1/8, 1/4 .. 3/4, 7/8, 1;
    // Hann 0, 1/2, 1, 0 at 0, 1/4, 1/2, 1.
    {kSyncTukey, 0.0f, 0.0f, {0.0L, 0.0L}},
    {kSyncTukey, 0.125f, 0.0f, {0.125L, 0.5L}},
    {kSyncTukey, 0.25f, 0.0f, {0.25L, 1.0L}},
    {kSyncTukey, 0.5f, 0.0f, {0.5L, 1.0L}},
    {kSyncTukey, 0.75f, 0.0f, {0.75L, 1.0L}},
    {kSyncTukey, 0.875f, 0.0f, {0.875L, 0.5L}},
    {kSyncTukey, 1.0f, 0.0f, {1.0L, 0.0L}},
    {kChirpTukey, 0.5f, 1.0f, {4.25L, 1.0L}},
    {kChirpTukey, 0.875f, 0.0f, {0.875L, 0.5L}},
    {kSyncHann, 0.0f, 0.5f, {0.0L, 0.0L}},
    {kSyncHann, 0.25f, 0.0f, {0.25L, 0.5L}},
    {kSyncHann, 0.5f, 0.0f, {0.5L, 1.0L}},
    {kSyncHann, 1.0f, 1.0f, {16.0L, 0.0L}},
    // The ring: sin(2 pi x) at w = 0, sin(32 pi x) at w = 1; 0 at phase 0.
    {kRing, 0.25f, 0.0f, {0.25L, 1.0L}},
    {kRing, 0.75f, 0.0f, {0.75L, -1.0L}},
    {kRing, 1.0f / 64, 1.0f, {1.0L / 64, 1.0L}},
    {kRing, 0.0f, 0.7f, {0.0L, 0.0L}},
};

class OscSyncKernelsTest : public KernelBuildTest {};

TEST_P(OscSyncKernelsTest, KernelsFollowTheirWarpsAndWindows) {
  CheckFamilyAgainstFormulas(K(), kKernels, std::size(kKernels));
}

TEST_P(OscSyncKernelsTest, EdgeCasesGiveTheirPhasesAndWindows) {
  CheckEdgeCases(K(), kKernels, kEdges, std::size(kEdges));
}

// The windows are exactly 0 at the cycle's ends, in blocks and single elements,
// so the windowed kernels start and end every cycle at 0; and exactly 1 (the
// plain sync or chirp read) through the Tukey window's middle half.
TEST_P(OscSyncKernelsTest, WindowedKernelsAreZeroAtTheEndsAndPlainInTheMiddle) {
  WaveTable t;
  FillNoise(t, 21);
  struct Pair {
    ElementKernel BuildTable::*Windowed;
    ElementKernel BuildTable::*Plain;
    bool Tukey;
  };
  const Pair pairs[] = {{&BuildTable::OscSyncTukey, &BuildTable::OscSync, true},
                        {&BuildTable::OscChirpTukey, &BuildTable::OscChirp, true},
                        {&BuildTable::OscSyncHann, &BuildTable::OscSync, false}};
  std::vector<float> phases;
  for (int32_t i = 0; i <= 40; ++i) phases.push_back(float(i) / 40);
  const std::vector<float> params = {0.6f};
  for (const Pair& pair : pairs)
    for (bool cubic : {false, true}) {
      const std::vector<float> windowed = RunElementKernel(K().*pair.Windowed, t, phases, params, 30, cubic, false);
      const std::vector<float> plain = RunElementKernel(K().*pair.Plain, t, phases, params, 30, cubic, false);
      for (size_t i = 0; i < phases.size(); ++i) {
        const float x = phases[i];
        if (x == 0.0f || x == 1.0f) {
          EXPECT_EQ(std::fabs(windowed[i]), 0.0f) << "phase " << x;
        }
        if (pair.Tukey && x >= 0.25f && x <= 0.75f) {
          EXPECT_EQ(windowed[i], plain[i]) << "phase " << x;
        }
      }
    }
}

TARNWICK_INSTANTIATE_BUILDS(OscSyncKernelsTest);

}  // namespace
