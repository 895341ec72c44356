// The gate, the power shape and the phase quantiser against their formulas, the
// power shape against long-double powers, and the staircases of the quantiser.

#include <cmath>
#include <numbers>

#include "OscTestSupport.h"

namespace {

using namespace kerneltest;
using namespace osctest;

class OscGateQuantizeKernelsTest : public KernelBuildTest {};

const ReferenceCase kCases[] = {
    {"OscGate", &BuildTable::OscGate,
     [](const WaveTable& t, float x, float p, bool cubic) {
       const double y = Read(t, x, cubic);
       return std::fabs(y) >= p ? y : 0.0;
     },
     2e-6, true},
    {"OscPowerShape", &BuildTable::OscPowerShape,
     [](const WaveTable& t, float x, float p, bool cubic) {
       const double y = Read(t, x, cubic), c = std::pow(20.0, 2.0 * p - 1.0);
       return std::copysign(std::pow(std::fabs(y), c), y);
     },
     4e-5, true},
    {"OscQuantize", &BuildTable::OscQuantize,
     [](const WaveTable& t, float x, float p, bool cubic) {
       const float s = p * p * 100.0f + 2.0f;
       return Read(t, std::floor(x * s) / s, cubic);
     },
     4e-6, true},
};

TEST_P(OscGateQuantizeKernelsTest, MatchTheirFormulas) {
  for (const ReferenceCase& c : kCases) ExpectMatchesReference(K(), c);
}

TEST_P(OscGateQuantizeKernelsTest, ReadOnlyInsideTheTable) {
  for (const ReferenceCase& c : kCases) ExpectInsideTheTable(K(), c);
}

// Levels of exactly +-0.5 through the power shape: 0.5^c with c = 20^(2p - 1),
// against the long-double power (the bounds of the vector exponential and
// logarithm on blocks, a few units in the last place on single elements).
TEST_P(OscGateQuantizeKernelsTest, PowerShapeOfHalfLevels) {
  struct Case {
    float p;
    long double exponent;
  };
  const Case cases[] = {
      {1.0f, 20.0L}, {0.0f, 0.05L}, {0.5f, 1.0L}, {0.75f, std::sqrt(20.0L)}, {0.25f, 1 / std::sqrt(20.0L)}};
  for (double level : {0.5, -0.5})
    for (const Case& c : cases) {
      WaveTable table;
      FillConstant(table, level);
      const std::vector<float> out = RunConstant(K().OscPowerShape, table, PhaseSweep(31), c.p);
      const long double want = std::copysign(std::pow(0.5L, c.exponent), (long double)level);
      // The exponent's own single-precision error grows with |c ln 0.5|.
      const long double bound = 3e-7L * (1 + c.exponent * std::log(2.0L)) + 2.4e-7L;
      for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i] / want, 1.0L, bound) << "level " << level << ", parameter " << c.p << ", element " << i;
    }
  // Zero stays zero, and +-1 stay +-1.
  for (double level : {0.0, 1.0, -1.0}) {
    WaveTable table;
    FillConstant(table, level);
    const std::vector<float> out = RunConstant(K().OscPowerShape, table, PhaseSweep(31), 0.9f);
    for (float v : out) EXPECT_EQ(v, float(level));
  }
}

// On a sine cycle the gate keeps exactly the samples with |sin| >= p and zeroes
// the rest; a parameter of 0 leaves the plain read.
TEST_P(OscGateQuantizeKernelsTest, GateOnASine) {
  WaveTable sine;
  FillSine(sine);
  const std::vector<float> phases = PhaseSweep(300);
  std::vector<float> plain(phases.size());
  const float zero = 0.0f;
  K().OscGate(sine.Holder(), plain.data(), phases.data(), &zero, 30, int32_t(phases.size()), false);
  const std::vector<float> gated = RunConstant(K().OscGate, sine, phases, 0.5f);
  for (size_t i = 0; i < phases.size(); ++i) {
    EXPECT_NEAR(plain[i], std::sin(2 * std::numbers::pi * phases[i]), 2e-6);
    EXPECT_EQ(gated[i], std::fabs(plain[i]) >= 0.5f ? plain[i] : 0.0f) << "phase " << phases[i];
  }
}

// The quantiser holds the table value found at the start of each of s steps.
TEST_P(OscGateQuantizeKernelsTest, QuantizerStaircases) {
  // Entry k holds k, so a read names the phase it was taken at.
  WaveTable ramp;
  ramp.Fill([](int32_t k) { return double(k); });
  struct Case {
    float p;
    float phase;
    double entry;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0},     {0.0f, 0.49f, 0},          {0.0f, 0.5f, 4096},           {0.0f, 0.99f, 4096},
      {0.1f, 0.3f, 0},     {0.1f, 0.34f, 8192.0 / 3}, {0.1f, 0.7f, 2 * 8192.0 / 3}, {1.0f, 0.5f, 4096},
      {-1.0f, 0.5f, 4096},
  };
  for (const Case& c : cases) {
    // On a vector block (16 equal phases) and on a single element.
    for (int32_t count : {16, 1}) {
      const std::vector<float> out = RunConstant(K().OscQuantize, ramp, std::vector<float>(count, c.phase), c.p);
      EXPECT_NEAR(out[0], c.entry, 0.01) << "parameter " << c.p << ", phase " << c.phase << ", count " << count;
    }
  }
  // A phase of exactly 1.0 holds the level of phase 0: t[0] (the block's divide
  // may land a unit in the last place below 1, a tiny fraction of the last step).
  WaveTable sine;
  FillSine(sine);
  for (int32_t count : {16, 1}) {
    const std::vector<float> out = RunConstant(K().OscQuantize, sine, std::vector<float>(count, 1.0f), 0.0f);
    EXPECT_NEAR(out[0], 0.0, 1e-6) << "count " << count;
  }
}

TARNWICK_INSTANTIATE_BUILDS(OscGateQuantizeKernelsTest);

}  // namespace
