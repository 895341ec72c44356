// The reshape kernels against their formulas, the waveshaping of a sine cycle by
// itself in closed form, and the relations between the crossfade and drive forms.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "OscTestSupport.h"

namespace {

using namespace kerneltest;
using namespace osctest;

class OscReshapeKernelsTest : public KernelBuildTest {};

float CycleOf(double w) { return std::max(std::min(float(w) * 0.5f + 0.5f, 1.0f), 0.0f); }
float DriveOf(double w, float p, float gain) {
  return (std::max(std::min(float(w), 1.0f), -1.0f) + 1.0f) * (p * p * gain + 0.5f);
}

const ReferenceCase kCases[] = {
    {"OscReshape", &BuildTable::OscReshape,
     [](const WaveTable& t, float x, float p, bool cubic) {
       const double w = Read(t, x, cubic);
       return w + (Read(t, CycleOf(w), cubic) - w) * p;
     },
     3e-5, true},
    {"OscReshapeTwice", &BuildTable::OscReshapeTwice,
     [](const WaveTable& t, float x, float p, bool cubic) {
       const double w = Read(t, x, cubic);
       return w + (Read(t, CycleOf(Read(t, CycleOf(w), cubic)), cubic) - w) * p;
     },
     2e-4, true},
    {"OscReshapeDrive", &BuildTable::OscReshapeDrive,
     [](const WaveTable& t, float x, float p, bool cubic) {
       return Read(t, DriveOf(Read(t, x, cubic), p, 8.0f), cubic);
     },
     2e-4, true},
    {"OscReshapeDriveTwice", &BuildTable::OscReshapeDriveTwice,
     [](const WaveTable& t, float x, float p, bool cubic) {
       return Read(t, DriveOf(Read(t, DriveOf(Read(t, x, cubic), p, 2.0f), cubic), p, 2.0f), cubic);
     },
     1e-3, true},
};

TEST_P(OscReshapeKernelsTest, MatchTheirFormulas) {
  for (const ReferenceCase& c : kCases) ExpectMatchesReference(K(), c);
}

TEST_P(OscReshapeKernelsTest, ReadOnlyInsideTheTable) {
  for (const ReferenceCase& c : kCases) ExpectInsideTheTable(K(), c);
}

TEST_P(OscReshapeKernelsTest, SineShapedByItself) {
  WaveTable sine;
  FillSine(sine);
  const std::vector<float> phases = PhaseSweep(300);
  const std::vector<float> plain = RunConstant(K().OscReshape, sine, phases, 0.0f);
  const std::vector<float> plainTwice = RunConstant(K().OscReshapeTwice, sine, phases, 0.0f);
  const std::vector<float> shaped = RunConstant(K().OscReshape, sine, phases, 1.0f);
  for (size_t i = 0; i < phases.size(); ++i) {
    const double s = std::sin(2 * std::numbers::pi * phases[i]);
    EXPECT_NEAR(plain[i], s, 2e-6) << "phase " << phases[i];
    EXPECT_EQ(plainTwice[i], plain[i]) << "phase " << phases[i];
    EXPECT_NEAR(shaped[i], -std::sin(std::numbers::pi * s), 1e-5) << "phase " << phases[i];
  }
}

// The drive forms at p = 0 read where the crossfade forms mix in fully at p = 1.
TEST_P(OscReshapeKernelsTest, DriveAtZeroIsTheFullReshape) {
  const WaveTable& table = RoughTable();
  const std::vector<float> phases = PhaseSweep(300);
  struct Case {
    ElementKernel BuildTable::*drive;
    ElementKernel BuildTable::*reshape;
  };
  for (const Case& c : {Case{&BuildTable::OscReshapeDrive, &BuildTable::OscReshape},
                        Case{&BuildTable::OscReshapeDriveTwice, &BuildTable::OscReshapeTwice}})
    for (bool cubic : {false, true}) {
      const std::vector<float> driven = RunConstant(K().*c.drive, table, phases, 0.0f, cubic);
      const std::vector<float> full = RunConstant(K().*c.reshape, table, phases, 1.0f, cubic);
      for (size_t i = 0; i < phases.size(); ++i) EXPECT_NEAR(driven[i], full[i], 1e-6) << "phase " << phases[i];
    }
}

// Levels of +-1 and the whole-cycle phases they map to: a level of 1 at full
// drive lands on phase 17, which reads t[0]; -1 lands on phase 0.
TEST_P(OscReshapeKernelsTest, FullDriveOfFullLevels) {
  WaveTable t;
  t.Fill([](int32_t k) { return k == 0 ? 0.25 : (k < 4096 ? 1.0 : -1.0); });
  const std::vector<float> phases = {0.1f, 0.2f, 0.6f, 0.7f, 0.3f, 0.8f, 0.4f};  // a block of 4, then singles
  const std::vector<float> once = RunConstant(K().OscReshapeDrive, t, phases, 1.0f);
  for (float v : once) EXPECT_EQ(v, 0.25f);
  // Two passes at k = 2.5: -1 reads t[0] = 0.25, which maps to 2.5 * 1.25 = 3.125,
  // an eighth of a cycle: level 1; 1 maps to phase 5 (t[0]) and then to 3.125 too.
  const std::vector<float> twice = RunConstant(K().OscReshapeDriveTwice, t, phases, 1.0f);
  for (float v : twice) EXPECT_EQ(v, 1.0f);
}

TARNWICK_INSTANTIATE_BUILDS(OscReshapeKernelsTest);

}  // namespace
