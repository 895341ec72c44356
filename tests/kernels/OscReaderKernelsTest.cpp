// The table readers (OscReadLinear, OscReadCubic) and the phase accumulator
// kernels (OscPhaseRamp, OscRenderLinear, OscRenderCubic) of every build the
// processor runs: closed forms on an impulse table, a sine table against glibc's
// sinl, any table against the reading steps in long double, phases that must
// stay inside the table, and the accumulator's conversions against values
// computed with Python's float and integer arithmetic.

#include <cfloat>

#include "OscTestSupport.h"

namespace {

using namespace kerneltest;
using namespace osctest;

using Reader = void (*)(const float* const*, float*, const float*, int32_t);
using Render = double (*)(const float* const*, float*, double, double, int32_t);

constexpr long double kEps = 1.0L / (1 << 24);

class OscReaderTest : public KernelBuildTest {
 protected:
  Reader ReaderOf(bool cubic) const { return cubic ? K().OscReadCubic : K().OscReadLinear; }
  Render RenderOf(bool cubic) const { return cubic ? K().OscRenderCubic : K().OscRenderLinear; }

  // Reads `phases` through the build's reader, into a guarded array or in place.
  std::vector<float> Read(const WaveTable& t, const std::vector<float>& phases, bool cubic, bool inPlace) const {
    const int32_t n = int32_t(phases.size());
    Guarded out(n, 0);
    out.Fill(phases);
    const float* source = inPlace ? out.Data() : phases.data();
    ReaderOf(cubic)(t.Holder(), out.Data(), source, n);
    EXPECT_TRUE(out.GuardsIntact()) << "wrote outside 0.." << n - 1;
    return std::vector<float>(out.Data(), out.Data() + n);
  }
};

// ---- readers ----------------------------------------------------------------------

// A table of zeros with one entry 1: halfway next to the impulse the cubic step
// gives 0.5625 and the linear one 0.5; one entry further -0.0625 and 0. Impulses
// at 0 and 8191 put the halfway points on the wrap between 8191 and 0.
struct ImpulseCase {
  int32_t Impulse;
  double Offset;  // from the impulse, in entries
  float Linear, Cubic;
};
const ImpulseCase kImpulseCases[] = {
    {100, 0.5, 0.5f, 0.5625f},   {100, -0.5, 0.5f, 0.5625f},  {100, 1.5, 0.0f, -0.0625f},
    {100, -1.5, 0.0f, -0.0625f}, {100, 0.0, 1.0f, 1.0f},      {100, 0.25, 0.75f, 0.8671875f},
    {0, -0.5, 0.5f, 0.5625f},    {0, -1.5, 0.0f, -0.0625f},   {0, 0.5, 0.5f, 0.5625f},
    {8191, 0.5, 0.5f, 0.5625f},  {8191, 1.5, 0.0f, -0.0625f}, {8191, -1.5, 0.0f, -0.0625f},
};

TEST_P(OscReaderTest, ImpulseTableGivesTheClosedForms) {
  WaveTable t;
  for (const ImpulseCase& c : kImpulseCases) {
    FillImpulse(t, c.Impulse);
    const double position = std::fmod(c.Impulse + c.Offset + kSize, double(kSize));
    // Every element holds the phase, so it passes through every block width and
    // the single elements.
    const std::vector<float> phases(37, float(position / kSize));
    for (bool cubic : {false, true})
      for (bool inPlace : {false, true}) {
        const std::vector<float> got = Read(t, phases, cubic, inPlace);
        for (size_t i = 0; i < got.size(); ++i)
          EXPECT_NEAR(got[i], cubic ? c.Cubic : c.Linear, 1e-7)
              << "impulse at " << c.Impulse << ", offset " << c.Offset << (cubic ? ", cubic" : ", linear")
              << ", element " << i;
      }
  }
}

// Halfway between grid points of a sine table the cubic step is within 1.5e-7 of
// sinl: the table's own float rounding (about 4e-8 through the step's weights)
// and the roundings of the step's intermediate terms, which near |sin| = 1 grow
// to about 6 (5 y0 + y2), keep it from 1e-7 there (1.2e-7 measured).
TEST_P(OscReaderTest, CubicSineTableBetweenGridPointsFollowsSinl) {
  WaveTable t;
  FillSine(t);
  std::vector<float> phases;
  for (int32_t k = 0; k < kSize; k += 7) phases.push_back(float((k + 0.5) / kSize));
  phases.push_back(float(8191.5 / kSize));
  const std::vector<float> got = Read(t, phases, true, false);
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], double(sinl(kTwoPiL * phases[i])), 1.5e-7) << "phase " << phases[i];
}

// Phases with exact values: 0 and 1 read t[0], 0.25 and 1.25 read t[2048],
// -1/8192 reads t[8191]; the rest against the long-double reading steps,
// negative phases extrapolating from their truncated index.
const float kPhases[] = {0.0f,         1.0f,         0.25f,   1.25f,      0.5f,    8191.5f / 8192, 0.99999994f,
                         -1.0f / 8192, -0.5f / 8192, -0.25f,  -1.3f,      3.7f,    262143.99f,     1e-8f,
                         0.123f,       2.0f / 8192,  15.999f, -262143.5f, 0.87654f};

TEST_P(OscReaderTest, PhasesReadAsTheReadingStepsInEveryPosition) {
  WaveTable t;
  FillNoise(t, 7);
  const int32_t listLength = int32_t(std::size(kPhases));
  for (int32_t count : Counts())
    for (int32_t rotation = 0; rotation < listLength; ++rotation) {
      std::vector<float> phases(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) phases[size_t(i)] = kPhases[(i + rotation) % listLength];
      for (bool cubic : {false, true})
        for (bool inPlace : {false, true}) {
          const std::vector<float> got = Read(t, phases, cubic, inPlace);
          for (int32_t i = 0; i < count; ++i) {
            const float x = phases[size_t(i)];
            const RefPosition at = PositionOf(x);
            // Rounding of the steps: a few units of the touched entries, more for
            // the cubic's coefficients and for a fraction far from [0, 1).
            const long double scale = ScaleAt(t, at.N) * (1 + fabsl(at.F)) * (cubic ? 48 : 8);
            EXPECT_NEAR(got[size_t(i)], double(ReadRef(t, x, cubic)), double(scale * kEps))
                << "phase " << x << ", count " << count << ", element " << i << (cubic ? ", cubic" : ", linear");
          }
        }
    }
}

TEST_P(OscReaderTest, GridPhasesReadTheirEntryExactly) {
  WaveTable t;
  FillNoise(t, 11);
  struct Exact {
    float Phase;
    int32_t Entry;
  };
  const Exact cases[] = {{0.0f, 0}, {1.0f, 0}, {0.25f, 2048}, {1.25f, 2048}, {-1.0f / 8192, 8191}, {3.0f, 0}};
  for (const Exact& c : cases)
    for (bool cubic : {false, true}) {
      const std::vector<float> got = Read(t, std::vector<float>(31, c.Phase), cubic, false);
      for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(SameFloat(got[i], t[c.Entry])) << "phase " << c.Phase << " element " << i << " got " << got[i]
                                                   << ", want t[" << c.Entry << "] = " << t[c.Entry];
    }
  // Half an entry below 0: t[0] - 0.5 (t[1] - t[0]).
  const std::vector<float> got = Read(t, std::vector<float>(31, -0.5f / 8192), false, false);
  for (float y : got) EXPECT_NEAR(y, t[0] - 0.5 * (double(t[1]) - t[0]), 4 * kEps);
}

// Phases whose index leaves the int32 range, huge negative ones and those just
// past 262144: every read must stay inside the table. The table is all ones in a
// fenced buffer, so a result of exactly 1 shows that every entry read was inside.
TEST_P(OscReaderTest, NoPhaseReadsOutsideTheTable) {
  const FencedTable t;
  const float phases[] = {262144.0f, 262144.5f, 262145.75f, 1e6f,   -1e6f, 3e9f,       -3e9f,
                          1e30f,     -1e30f,    4e34f,      -4e34f, -0.5f, -262144.25f};
  for (int32_t count : {1, 3, 4, 16, 31, 64})
    for (bool cubic : {false, true}) {
      std::vector<float> in(static_cast<size_t>(count)), out(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) in[size_t(i)] = phases[size_t(i) % std::size(phases)];
      ReaderOf(cubic)(t.Holder(), out.data(), in.data(), count);
      for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(out[size_t(i)], 1.0f) << "phase " << in[size_t(i)] << (cubic ? ", cubic" : ", linear");
    }
  // NaN and infinite phases give no defined value, but read nothing outside the
  // table either (the sanitizers watch the single elements).
  const float odd[] = {std::nanf(""), INFINITY, -INFINITY, FLT_MAX, -FLT_MAX};
  std::vector<float> in(40), out(40);
  for (size_t i = 0; i < in.size(); ++i) in[i] = odd[i % std::size(odd)];
  for (bool cubic : {false, true}) ReaderOf(cubic)(t.Holder(), out.data(), in.data(), int32_t(in.size()));
}

TEST_P(OscReaderTest, NonPositiveCountWritesNothing) {
  WaveTable t;
  FillNoise(t, 3);
  for (int32_t count : {0, -1, -100})
    for (bool cubic : {false, true}) {
      Guarded out(0, 0);
      const float phase = 0.3f;
      ReaderOf(cubic)(t.Holder(), out.Data(), &phase, count);
      EXPECT_TRUE(out.GuardsIntact());
    }
}

// ---- phase accumulator -----------------------------------------------------------

// Conversions of a phase to the accumulator, P = trunc(frac(v) * 4294967295.0)
// mod 2^32, as Python computes it:
//   math.trunc((v - math.trunc(v)) * 4294967295.0) % 2**32
struct ConversionCase {
  double Phase;
  uint32_t Accumulator;
};
const ConversionCase kConversions[] = {
    {0.5, 2147483647u},
    {0.75, 3221225471u},
    {0.25, 1073741823u},
    {-0.25, 3221225473u},
    {1.25, 1073741823u},
    {1.0, 0u},
    {0.0, 0u},
    {2.5, 2147483647u},
    {-0.75, 1073741825u},
    {0.1, 429496729u},
    {0.999999999, 4294967290u},
    {-1.0 / 8192, 4294443009u},
    {1.0 / 3, 1431655765u},
};

TEST_P(OscReaderTest, PhasesConvertToTheAccumulatorAndBack) {
  WaveTable t;
  for (const ConversionCase& c : kConversions) {
    float unused = 0;
    for (bool cubic : {false, true})
      EXPECT_DOUBLE_EQ(RenderOf(cubic)(t.Holder(), &unused, c.Phase, 0.25, 0), double(c.Accumulator) / 4294967295.0)
          << "phase " << c.Phase;
    EXPECT_EQ(K().OscPhaseRamp(&unused, c.Phase, 0.25, 0), double(float(c.Accumulator) * 0x1p-32f)) << c.Phase;
    float first = -1;
    K().OscPhaseRamp(&first, c.Phase, 0.0, 1);
    EXPECT_EQ(first, float(double(c.Accumulator) * (1.0 / 4294967295.0))) << "phase " << c.Phase;
  }
  // Start 0.5 with nothing to render: the render kernels' return and the ramp's.
  float unused = 0;
  EXPECT_EQ(K().OscRenderLinear(t.Holder(), &unused, 0.5, 0.0, 0), 0.4999999998835847);
  EXPECT_EQ(K().OscPhaseRamp(&unused, 0.5, 0.0, 0), 0.5);
}

TEST_P(OscReaderTest, RampAndRenderReturnTheirOwnForms) {
  WaveTable t;
  FillNoise(t, 5);
  float phases[3];
  EXPECT_EQ(K().OscPhaseRamp(phases, 0.25, 0.5, 3), 0.75);
  EXPECT_EQ(phases[0], 0.25f);
  EXPECT_EQ(phases[1], 0.75f);
  EXPECT_EQ(phases[2], 0.25f);
  // Start plus three converted increments falls three units short of 3221225471.
  float out[3];
  for (bool cubic : {false, true})
    EXPECT_DOUBLE_EQ(RenderOf(cubic)(t.Holder(), out, 0.25, 0.5, 3), (3221225471.0 - 3) / 4294967295.0);
}

TEST_P(OscReaderTest, StartHalfReadsIndex4095AtTheTopFraction) {
  // Index 4095 with fraction 1 - 2^-19 (P = 2147483647), not index 4096.
  WaveTable t;
  FillImpulse(t, 4096);
  for (int32_t count : {1, 4, 16}) {
    std::vector<float> out(static_cast<size_t>(count));
    K().OscRenderLinear(t.Holder(), out.data(), 0.5, 0.0, count);
    for (float y : out) EXPECT_EQ(y, 1.0f - 0x1p-19f);
  }
}

// Every sample against the accumulator read in long double, the ramp's phases
// exactly, and the returned phase, for starts and increments of every kind
// (1.25 steps as 0.25, negative increments run backwards, 0 and 1 stand still).
TEST_P(OscReaderTest, AccumulatorKernelsFollowTheAccumulator) {
  WaveTable t;
  FillNoise(t, 9);
  const double starts[] = {0.0, 0.5, -0.25, 0.9999, 0.3};
  const double increments[] = {1.0 / 1000, 1.25, -0.37, 0.5, 0.0, 1.0, 3e-5, 0.99999};
  for (double start : starts)
    for (double increment : increments)
      for (int32_t count : Counts()) {
        uint32_t acc = 0, inc = 0;
        for (const double* v : {&start, &increment}) {
          const double f = *v - std::trunc(*v);
          (v == &start ? acc : inc) = uint32_t(uint64_t(int64_t(f * 4294967295.0)));
        }
        const uint32_t end = acc + uint32_t(count) * inc;
        Guarded ramp(count, 0);
        EXPECT_EQ(K().OscPhaseRamp(ramp.Data(), start, increment, count), double(float(end) * 0x1p-32f));
        EXPECT_TRUE(ramp.GuardsIntact());
        for (bool cubic : {false, true}) {
          Guarded out(count, 1);
          EXPECT_DOUBLE_EQ(RenderOf(cubic)(t.Holder(), out.Data(), start, increment, count), end / 4294967295.0);
          EXPECT_TRUE(out.GuardsIntact());
          for (int32_t i = 0; i < count; ++i) {
            const uint32_t p = acc + uint32_t(i) * inc;
            const long double scale = ScaleAt(t, p >> 19) * (cubic ? 48 : 8);
            EXPECT_NEAR(out[i], double(AccumulatorRead(t, p, cubic)), double(scale * kEps))
                << "start " << start << " increment " << increment << " count " << count << " element " << i;
            if (!cubic) {
              EXPECT_EQ(ramp[i], float(double(p) * (1.0 / 4294967295.0))) << "element " << i;
            }
          }
        }
      }
}

TARNWICK_INSTANTIATE_BUILDS(OscReaderTest);

}  // namespace
