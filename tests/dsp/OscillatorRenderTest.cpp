// The waveform preview's render routine: the mode dispatch, the shape parameters
// it builds (a clamped ramp with shift 0, or one unclamped value with shift 30),
// the phase it returns, and the preview's own one-cycle render against glibc's
// sinl.

#include "dsp/OscillatorRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernels/KernelTable.h"
#include "kernels/WaveTable.h"

namespace {

constexpr long double kTwoPiL = 6.283185307179586476925286766559L;

void FillSine(WaveTable& t, long double offset) {
  t.Fill([offset](int32_t i) { return sinl(kTwoPiL * ((long double)i / wavetable::kSize + offset)); });
}

TEST(OscillatorRenderTest, PreviewRendersOneCycleOfTheTable) {
  WaveTable t;
  FillSine(t, 0);
  for (int32_t count : {7, 100, 512, 1000}) {
    std::vector<float> out(static_cast<size_t>(count));
    const double next = RenderOscillator(t.Holder(), 0, out.data(), 0.0, 1.0 / count, 0.0, 0.0, count, false);
    for (int32_t i = 0; i < count; ++i)
      EXPECT_NEAR(out[size_t(i)], double(sinl(kTwoPiL * i / count)), 2e-6) << "count " << count << ", sample " << i;
    // The accumulator converts with 2^32 - 1 and truncates: one cycle ends just
    // short of phase 1, never past it.
    EXPECT_LE(next, 1.0);
    EXPECT_NEAR(next, 1.0, 1e-6) << "count " << count;
  }
}

TEST(OscillatorRenderTest, ModeZeroCallsTheAccumulatorKernels) {
  WaveTable t;
  FillSine(t, 0.1L);
  for (bool cubic : {false, true}) {
    std::vector<float> got(40), want(40);
    const double next = RenderOscillator(t.Holder(), 0, got.data(), 0.3, 0.013, 0.7, 0.01, 40, cubic);
    const double wantNext = cubic ? gKernelTable.OscRenderCubic(t.Holder(), want.data(), 0.3, 0.013, 40)
                                  : gKernelTable.OscRenderLinear(t.Holder(), want.data(), 0.3, 0.013, 40);
    EXPECT_EQ(next, wantNext);
    EXPECT_EQ(got, want);
  }
}

// The phase-offset mode (12) reads the table at phase + parameter, so its output
// shows the parameter each element received.
struct ParameterCase {
  const char* What;
  double Start, Increment;
  std::vector<float> (*Want)(int32_t count);
};
const ParameterCase kParameterCases[] = {
    {"a constant parameter is passed unclamped", 1.3, 0.0,
     [](int32_t count) { return std::vector<float>(size_t(count), 1.3f); }},
    {"an increment below 1e-10 counts as constant", -0.4, 5e-11,
     [](int32_t count) { return std::vector<float>(size_t(count), -0.4f); }},
    {"a ramp is clamped to [0, 1] element by element", -0.5, 0.1,
     [](int32_t count) {
       std::vector<float> v(static_cast<size_t>(count));
       for (int32_t i = 0; i < count; ++i) v[size_t(i)] = std::fmin(std::fmax(float(-0.5 + 0.1 * i), 0.0f), 1.0f);
       return v;
     }},
    {"a falling ramp is clamped too", 1.2, -0.05,
     [](int32_t count) {
       std::vector<float> v(static_cast<size_t>(count));
       for (int32_t i = 0; i < count; ++i) v[size_t(i)] = std::fmin(std::fmax(float(1.2 - 0.05 * i), 0.0f), 1.0f);
       return v;
     }},
};

TEST(OscillatorRenderTest, ParametersReachTheKernelClampedOrConstant) {
  WaveTable t;
  FillSine(t, 0.1L);
  constexpr int32_t kCount = 37;
  for (const ParameterCase& c : kParameterCases) {
    std::vector<float> out(kCount);
    RenderOscillator(t.Holder(), 12, out.data(), 0.05, 0.02, c.Start, c.Increment, kCount, false);
    std::vector<float> phases(kCount);
    gKernelTable.OscPhaseRamp(phases.data(), 0.05, 0.02, kCount);
    const std::vector<float> params = c.Want(kCount);
    for (int32_t i = 0; i < kCount; ++i) {
      const long double x = (long double)phases[size_t(i)] + params[size_t(i)];
      EXPECT_NEAR(out[size_t(i)], double(sinl(kTwoPiL * (x + 0.1L))), 1e-5) << c.What << ", element " << i;
    }
  }
}

// Modes 1 to 29 call slot mode + 4 on OscPhaseRamp's phases and return its next
// phase; other modes render nothing but still return it.
TEST(OscillatorRenderTest, ModesDispatchToTheirSlots) {
  WaveTable t;
  FillSine(t, 0.2L);
  constexpr int32_t kCount = 29;
  struct Mode {
    int32_t Number;
    KernelSlot<void(const float* const*, float*, const float*, const float*, int32_t, int32_t, bool)>* Slot;
  };
  const Mode modes[] = {{1, &gKernelTable.OscSkew},           {3, &gKernelTable.OscSqueeze},
                        {7, &gKernelTable.OscRing},           {9, &gKernelTable.OscChirpTukey},
                        {11, &gKernelTable.OscSymmetricBend}, {16, &gKernelTable.OscReverseTail}};
  for (const Mode& m : modes)
    for (bool cubic : {false, true}) {
      std::vector<float> got(kCount), want(kCount), phases(kCount);
      const double next =
          RenderOscillator(t.Holder(), m.Number, got.data(), 0.25, 0.5 / kCount, 0.35, 0.0, kCount, cubic);
      EXPECT_EQ(next, gKernelTable.OscPhaseRamp(phases.data(), 0.25, 0.5 / kCount, kCount)) << "mode " << m.Number;
      const float param = 0.35f;
      (*m.Slot)(t.Holder(), want.data(), phases.data(), &param, 30, kCount, cubic);
      EXPECT_EQ(got, want) << "mode " << m.Number;
    }
  for (int32_t mode : {30, 31, 1000, -1}) {
    std::vector<float> out(8, -7.0f), phases(8);
    const double next = RenderOscillator(t.Holder(), mode, out.data(), 0.25, 0.5, 0.5, 0.0, 3, false);
    EXPECT_EQ(next, 0.75) << "mode " << mode;
    EXPECT_EQ(out, std::vector<float>(8, -7.0f)) << "mode " << mode;
  }
}

}  // namespace
