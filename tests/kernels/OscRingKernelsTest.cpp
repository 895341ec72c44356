// The offset and reverse ring kernels against their formulas, and the products
// a sine cycle gives in closed form.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "OscTestSupport.h"

namespace {

using namespace kerneltest;
using namespace osctest;

class OscRingKernelsTest : public KernelBuildTest {};

const ReferenceCase kCases[] = {
    {"OscOffsetRing", &BuildTable::OscOffsetRing,
     [](const WaveTable& t, float x, float p, bool cubic) { return Read(t, x, cubic) * Read(t, x + p, cubic); }, 6e-6,
     true},
    {"OscReverseRing", &BuildTable::OscReverseRing,
     [](const WaveTable& t, float x, float p, bool cubic) {
       const double w = Read(t, x, cubic), r = Read(t, std::max(1.0f - x, 0.0f), cubic);
       return w + p * (w * r - w);
     },
     6e-6, true},
};

TEST_P(OscRingKernelsTest, MatchTheirFormulas) {
  for (const ReferenceCase& c : kCases) ExpectMatchesReference(K(), c);
}

TEST_P(OscRingKernelsTest, ReadOnlyInsideTheTable) {
  for (const ReferenceCase& c : kCases) ExpectInsideTheTable(K(), c);
}

TEST_P(OscRingKernelsTest, SineCycleProducts) {
  WaveTable sine;
  FillSine(sine);
  const std::vector<float> phases = PhaseSweep(300);
  struct Case {
    const char* name;
    ElementKernel BuildTable::*kernel;
    float p;
    double (*want)(double x);
  };
  const Case cases[] = {
      {"offset 0: the square", &BuildTable::OscOffsetRing, 0.0f,
       [](double x) { return std::pow(std::sin(2 * std::numbers::pi * x), 2); }},
      {"offset a quarter: half a sine of twice the frequency", &BuildTable::OscOffsetRing, 0.25f,
       [](double x) { return 0.5 * std::sin(4 * std::numbers::pi * x); }},
      {"offset a half: the negated square", &BuildTable::OscOffsetRing, 0.5f,
       [](double x) { return -std::pow(std::sin(2 * std::numbers::pi * x), 2); }},
      {"offset a whole cycle: the square again", &BuildTable::OscOffsetRing, 1.0f,
       [](double x) { return std::pow(std::sin(2 * std::numbers::pi * x), 2); }},
      {"reverse 0: the plain read", &BuildTable::OscReverseRing, 0.0f,
       [](double x) { return std::sin(2 * std::numbers::pi * x); }},
      {"reverse a half: w/2 - w^2/2", &BuildTable::OscReverseRing, 0.5f,
       [](double x) {
         const double w = std::sin(2 * std::numbers::pi * x);
         return 0.5 * w - 0.5 * w * w;
       }},
      {"reverse 1: -sin^2", &BuildTable::OscReverseRing, 1.0f,
       [](double x) { return -std::pow(std::sin(2 * std::numbers::pi * x), 2); }},
  };
  for (const Case& c : cases) {
    const std::vector<float> out = RunConstant(K().*c.kernel, sine, phases, c.p);
    for (size_t i = 0; i < phases.size(); ++i)
      EXPECT_NEAR(out[i], c.want(phases[i]), 3e-6) << c.name << ", phase " << phases[i];
  }
}

// Element 256 opens the second block and still takes params[256 >> shift].
TEST_P(OscRingKernelsTest, ParametersCountOnAcrossBlocks) {
  WaveTable sine;
  FillSine(sine);
  const int32_t count = 300;
  const std::vector<float> phases(count, 0.125f);
  for (int32_t shift : {0, 3}) {
    std::vector<float> params(((count - 1) >> shift) + 1, 0.0f);
    params[256 >> shift] = 0.25f;  // only the elements that read this entry are offset
    std::vector<float> out(count);
    K().OscOffsetRing(sine.Holder(), out.data(), phases.data(), params.data(), shift, count, false);
    const double plain = std::pow(std::sin(std::numbers::pi / 4), 2);
    const double offset = std::sin(std::numbers::pi / 4) * std::sin(2 * std::numbers::pi * 0.375);
    for (int32_t i = 0; i < count; ++i)
      EXPECT_NEAR(out[i], (i >> shift) == (256 >> shift) ? offset : plain, 2e-6)
          << "shift " << shift << ", element " << i;
  }
}

TARNWICK_INSTANTIATE_BUILDS(OscRingKernelsTest);

}  // namespace
