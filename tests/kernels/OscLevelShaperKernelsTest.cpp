// The windowed chirp, the forward/backward crossfade and the three level shapers
// against their formulas, and their edge cases on tables whose results are known.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "OscTestSupport.h"

namespace {

using namespace kerneltest;
using namespace osctest;

class OscLevelShaperKernelsTest : public KernelBuildTest {};

double Hann(float x) { return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(x)); }

const ReferenceCase kCases[] = {
    {"OscChirpHann", &BuildTable::OscChirpHann,
     [](const WaveTable& t, float x, float p, bool cubic) {
       return Read(t, (x * x) * (p * 15.0f) + x, cubic) * Hann(x);
     },
     1e-4, false},
    {"OscReverseMix", &BuildTable::OscReverseMix,
     [](const WaveTable& t, float x, float p, bool cubic) {
       const double a = Read(t, x, cubic), b = Read(t, std::max(1.0f - x, 0.0f), cubic);
       return a + (b - a) * p;
     },
     4e-6, true},
    {"OscSignFlip", &BuildTable::OscSignFlip,
     [](const WaveTable& t, float x, float p, bool cubic) { return x <= p ? Read(t, x, cubic) : -Read(t, x, cubic); },
     2e-6, false},
    {"OscInvertTop", &BuildTable::OscInvertTop,
     [](const WaveTable& t, float x, float p, bool cubic) {
       const double y = Read(t, x, cubic), top = 2.0 * p - 1.0;
       return y < top ? y : top + 1.0 - y;
     },
     4e-6, true},
    {"OscClipLow", &BuildTable::OscClipLow,
     [](const WaveTable& t, float x, float p, bool cubic) { return std::max(Read(t, x, cubic), 2.0 * p - 1.0); }, 2e-6,
     true},
};

TEST_P(OscLevelShaperKernelsTest, MatchTheirFormulas) {
  for (const ReferenceCase& c : kCases) ExpectMatchesReference(K(), c);
}

TEST_P(OscLevelShaperKernelsTest, ReadOnlyInsideTheTable) {
  for (const ReferenceCase& c : kCases) ExpectInsideTheTable(K(), c);
}

// Closed forms on one sine cycle, on vector blocks and single elements alike.
TEST_P(OscLevelShaperKernelsTest, SineCycleShapes) {
  WaveTable sine;
  FillSine(sine);
  const std::vector<float> phases = PhaseSweep(31);
  struct Case {
    const char* name;
    ElementKernel BuildTable::*kernel;
    float p;
    double (*want)(double s, float x);
  };
  const Case cases[] = {
      {"sign flip at the middle: full-wave rectified", &BuildTable::OscSignFlip, 0.5f,
       [](double s, float) { return std::fabs(s); }},
      {"sign flip beyond 1 leaves the read", &BuildTable::OscSignFlip, 1.0f, [](double s, float) { return s; }},
      {"sign flip below 0 inverts all", &BuildTable::OscSignFlip, -0.25f, [](double s, float) { return -s; }},
      {"invert top at 0 negates", &BuildTable::OscInvertTop, 0.0f, [](double s, float) { return -s; }},
      {"invert top at 1 keeps levels below 1", &BuildTable::OscInvertTop, 1.0f, [](double s, float) { return s; }},
      {"clip low at the middle: positive half-wave", &BuildTable::OscClipLow, 0.5f,
       [](double s, float) { return std::max(s, 0.0); }},
      {"clip low at 1: constant 1", &BuildTable::OscClipLow, 1.0f, [](double, float) { return 1.0; }},
      {"reverse mix at 1: the time-reversed sine", &BuildTable::OscReverseMix, 1.0f,
       [](double, float x) { return std::sin(2 * std::numbers::pi * std::max(1.0 - x, 0.0)); }},
      {"reverse mix at the middle: symmetric, zero", &BuildTable::OscReverseMix, 0.5f,
       [](double, float) { return 0.0; }},
      {"chirp at 0: the read under the window", &BuildTable::OscChirpHann, 0.0f,
       [](double s, float x) { return s * Hann(x); }},
  };
  for (const Case& c : cases) {
    const std::vector<float> out = RunConstant(K().*c.kernel, sine, phases, c.p);
    for (size_t i = 0; i < phases.size(); ++i) {
      const double s = std::sin(2 * std::numbers::pi * double(phases[i]));
      EXPECT_NEAR(out[i], c.want(s, phases[i]), 2e-6) << c.name << ", phase " << phases[i];
    }
  }
}

// The windowed chirp is 0 at both ends of the cycle for any table and parameter;
// the sign flip keeps the sign where the phase equals the parameter.
TEST_P(OscLevelShaperKernelsTest, CycleEndsAndSplitPoint) {
  WaveTable one;
  FillConstant(one, 0.75);
  for (float p : {0.0f, 0.3f, 1.0f}) {
    const std::vector<float> ends = RunConstant(K().OscChirpHann, one, {0.0f, 1.0f, 0.0f, 1.0f, 0.0f}, p);
    for (float v : ends) EXPECT_NEAR(v, 0.0, 1e-7) << "parameter " << p;
  }
  const std::vector<float> split = {0.3f, 0.3f, 0.3f, 0.3f, 1.0f};
  std::vector<float> params = {0.3f, 0.3f, 0.3f, 0.3f, 1.0f};
  std::vector<float> out(5);
  K().OscSignFlip(one.Holder(), out.data(), split.data(), params.data(), 0, 5, false);
  for (float v : out) EXPECT_EQ(v, 0.75f);
}

TARNWICK_INSTANTIATE_BUILDS(OscLevelShaperKernelsTest);

}  // namespace
