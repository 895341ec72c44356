// The waveshaper: its curves against closed forms (dsp/data/WaveshaperReference.h,
// computed in Python), the choice of configuration, and the agreement of the
// per-sample and block paths.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestSignals.h"
#include "dsp/YWaveshaper.h"
#include "dsp/data/WaveshaperReference.h"
#include "system/YGpuSettings.h"

namespace {

// Sets the process-wide anti-aliasing option for one test and restores it.
class AntialiasingOption {
 public:
  explicit AntialiasingOption(bool on) : Saved(YGpuSettings::GetSaturationAntialiasing()) {
    YGpuSettings::SetSaturationAntialiasing(on);
  }
  ~AntialiasingOption() { YGpuSettings::SetSaturationAntialiasing(Saved); }

 private:
  bool Saved;
};


// One channel through Process.
std::vector<float> RunBlock(YWaveshaper& shaper, YWaveshaperState& state, const std::vector<float>& in, bool ramp,
                            double mix = 1.0, double gain = 1.0, double gainStep = 0.0, double asymmetry = 0.0) {
  std::vector<float> out(in.size(), -9.0f);
  const float* inputs[] = {in.data()};
  float* outputs[] = {out.data()};
  shaper.Process(&state, inputs, outputs, int32_t(in.size()), 1, ramp, mix, 0.0, gain, gainStep, asymmetry, 0.0);
  return out;
}

TEST(YWaveshaper, CurvesMatchTheirClosedForms) {
  for (const WaveshaperReferenceCase& c : WaveshaperReference) {
    SCOPED_TRACE(c.Name);
    YWaveshaper shaper;
    shaper.Configure(c.Type, c.Hardness, true, false);
    EXPECT_FALSE(shaper.IsAntialiased());
    YWaveshaperState state{};
    const std::vector<float> in = {float(c.Input)};
    EXPECT_NEAR(RunBlock(shaper, state, in, false, c.Mix, 1.0, 0.0, c.Asymmetry)[0], c.Output, 2e-6) << "block";
    EXPECT_NEAR(RunBlock(shaper, state, in, true, c.Mix, 1.0, 0.0, c.Asymmetry)[0], c.Output, 2e-6) << "per sample";
  }
}

TEST(YWaveshaper, KneeGainTakesFullScaleToOne) {
  YWaveshaper shaper;
  shaper.Configure(kShaperSoft1, 0.5, true, false);
  // 1 / (0.5 + 1/pi).
  EXPECT_NEAR(shaper.Params.gain, 1.2220309407033145, 1e-6);
  EXPECT_NEAR(shaper.Params.curveTop, 0.3183098861837907, 1e-7);
  EXPECT_EQ(shaper.Params.ceiling, 1.0f);
}

// The anti-aliased curves from a zero state; where two successive arguments
// coincide the output is the curve at the midpoint, in the per-sample path as
// in the block path.
TEST(YWaveshaper, AntialiasedCurvesAverageOverTheStepAndAgreeInBothPaths) {
  AntialiasingOption option(true);
  for (const AntialiasedReferenceCase& c : AntialiasedReference) {
    SCOPED_TRACE(c.Name);
    YWaveshaper shaper;
    shaper.Configure(c.Type, 0.0, true, true);
    ASSERT_TRUE(shaper.IsAntialiased());
    YWaveshaperState sampleState{};
    const float first = shaper.ProcessSample(sampleState, float(c.Inputs[0]));
    const float second = shaper.ProcessSample(sampleState, float(c.Inputs[1]));
    EXPECT_NEAR(first, c.Outputs[0], 2e-6);
    EXPECT_NEAR(second, c.Outputs[1], 2e-6);
    YWaveshaperState blockState{};
    const std::vector<float> block = RunBlock(shaper, blockState, {float(c.Inputs[0]), float(c.Inputs[1])}, false);
    EXPECT_EQ(block[0], first);
    EXPECT_EQ(block[1], second);
  }
}

TEST(YWaveshaper, PerSampleAndBlockPathsAgree) {
  const std::vector<float> in = UniformNoise(1000, 7, 1.5f);
  struct Case {
    int32_t Type;
    double Hardness;
    bool Antialiased;
  };
  std::vector<Case> cases;
  for (int32_t type = 0; type <= 9; ++type) {
    for (double hardness : {0.0, 0.3}) cases.push_back({type, hardness, false});
    if (type < 7) cases.push_back({type, 0.0, true});
  }
  AntialiasingOption option(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.Type << " hardness " << c.Hardness << " aa " << c.Antialiased);
    YWaveshaper shaper;
    shaper.Configure(c.Type, c.Hardness, true, c.Antialiased);
    EXPECT_EQ(shaper.IsAntialiased(), c.Antialiased);
    YWaveshaperState blockState{}, sampleState{};
    const std::vector<float> block = RunBlock(shaper, blockState, in, false, 0.8, 1.25, 0.0, 0.3);
    const std::vector<float> perSample = RunBlock(shaper, sampleState, in, true, 0.8, 1.25, 0.0, 0.3);
    for (size_t i = 0; i < in.size(); ++i) {
      // The anti-aliased kernel is one scalar loop; the direct kernels' vector
      // steps differ from their one-sample tail by rounding.
      if (c.Antialiased)
        ASSERT_EQ(block[i], perSample[i]) << i;
      else
        ASSERT_NEAR(block[i], perSample[i], 2e-6) << i;
    }
  }
}

TEST(YWaveshaper, SteadyAntialiasedInputGivesTheCurveAndSilenceGivesZero) {
  AntialiasingOption option(true);
  YWaveshaper shaper;
  shaper.Configure(kShaperSoft3, 0.0, true, true);
  YWaveshaperState state{};
  std::vector<float> in(64, 0.5f);
  in.insert(in.end(), 64, 0.0f);
  const std::vector<float> out = RunBlock(shaper, state, in, true);
  EXPECT_FLOAT_EQ(out[63], 0.75f);  // 2x - x^2 at 0.5
  EXPECT_EQ(out[127], 0.0f);
}

TEST(YWaveshaper, TheAntialiasingOptionIsOnUntilSettingsSayOtherwise) {
  EXPECT_TRUE(YGpuSettings::GetSaturationAntialiasing());
  YWaveshaper shaper;
  shaper.Configure(kShaperSoft3, 0.0, true, true);
  EXPECT_TRUE(shaper.IsAntialiased());
}

TEST(YWaveshaper, ConfigurationFollowsHardnessTypeAndOption) {
  struct Case {
    const char* Name;
    int32_t Type;
    double Hardness;
    bool Allowed;
    bool Option;
    bool Antialiased;
    float Drive;
    float InputScale;
  };
  const Case cases[] = {
      {"hardness 1e-9 has no knee", kShaperSoft1, 1e-9, false, true, false, 1.0f, 1.5707963705062866f},
      {"hardness 1e-9 may be anti-aliased", kShaperSoft1, 1e-9, true, true, true, 1.0f, 1.5707963705062866f},
      {"a knee is never anti-aliased", kShaperSoft1, 0.5, true, true, false, 2.0f, 2.0f * 1.5707963705062866f},
      {"folder 1 is never anti-aliased", kShaperFolder1, 0.0, true, true, false, 1.0f, 1.1941919326782227f},
      {"folder 2 is never anti-aliased", kShaperFolder2, 0.0, true, true, false, 1.0f, 6.2831854820251465f},
      {"the option off forbids it", kShaperClip1, 0.0, true, false, false, 1.0f, 3.1415927410125732f},
      {"almost full hardness drives with 1", kShaperSoft3, 0.99999999995, false, true, false, 1.0f, 1.0f},
      {"a high hardness caps the fold drive", kShaperFolder2, 0.999999, false, true, false, 100000.0f,
       float(1.0 / (1.0 - 0.999999)) * 6.2831854820251465f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    AntialiasingOption option(c.Option);
    YWaveshaper shaper;
    shaper.Configure(c.Type, c.Hardness, true, c.Allowed);
    EXPECT_EQ(shaper.IsAntialiased(), c.Antialiased);
    EXPECT_EQ(shaper.GetType(), c.Type);
    EXPECT_EQ(shaper.Params.drive, c.Drive);
    EXPECT_FLOAT_EQ(shaper.Params.curveInputScale, c.InputScale);
  }
  // At drive 1 with the hardness at 1 the whole range is linear.
  YWaveshaper linear;
  linear.Configure(kShaperSoft3, 0.99999999995, true, false);
  YWaveshaperState state{};
  EXPECT_EQ(linear.ProcessSample(state, 0.5f), 0.5f);
}

TEST(YWaveshaper, ConfiguringTwiceWithTheSameArgumentsChangesNothing) {
  AntialiasingOption option(true);
  YWaveshaper shaper;
  shaper.Configure(kShaperClip2, 0.25, true, false);
  const ShaperKernel kernel = shaper.Kernel;
  shaper.Params.gain = 123.0f;  // a reconfiguration would recompute it
  shaper.Configure(kShaperClip2, 0.25 + 1e-12, true, false);
  EXPECT_EQ(shaper.Params.gain, 123.0f);
  EXPECT_EQ(shaper.Kernel, kernel);
  // Any part of the key changes it.
  shaper.Configure(kShaperClip2, 0.25, false, false);
  EXPECT_NE(shaper.Params.gain, 123.0f);
  shaper.Params.gain = 123.0f;
  shaper.Configure(kShaperClip2, 0.25, true, false);
  EXPECT_NE(shaper.Params.gain, 123.0f);
  // The option is read each time: switching it reconfigures an allowed curve.
  shaper.Configure(kShaperClip2, 0.0, true, true);
  EXPECT_TRUE(shaper.IsAntialiased());
  YGpuSettings::SetSaturationAntialiasing(false);
  shaper.Configure(kShaperClip2, 0.0, true, true);
  EXPECT_FALSE(shaper.IsAntialiased());
}

TEST(YWaveshaper, TypesOutsideTheCurvesRunTheInputGainOnly) {
  const std::vector<float> in = UniformNoise(100, 3, 2.0f);
  for (int32_t type : {YWaveshaper::IdentityType, 12, -3}) {
    SCOPED_TRACE(type);
    YWaveshaper shaper;
    shaper.Configure(type, 0.4, true, true);
    EXPECT_TRUE(shaper.IsIdentity());
    YWaveshaperState state{};
    for (bool ramp : {false, true}) {
      const std::vector<float> out = RunBlock(shaper, state, in, ramp, 0.3, 2.0, 0.0, 1.0);
      for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], 2.0f * in[i]) << i << " ramp " << ramp;
    }
    // A ramped input gain: sample i takes start + i step.
    const std::vector<float> ramped = RunBlock(shaper, state, in, false, 1.0, 0.5, 0.01);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_FLOAT_EQ(ramped[i], float(0.5 + 0.01 * double(i)) * in[i]) << i;
  }
}

TEST(YWaveshaper, NormalisedCurvesMeetOneAtFullScaleWithoutAStep) {
  for (int32_t type = 0; type <= 6; ++type) {
    for (double hardness : {0.0, 0.2, 0.7}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " hardness " << hardness);
      YWaveshaper shaper;
      shaper.Configure(type, hardness, true, false);
      YWaveshaperState state{};
      EXPECT_NEAR(shaper.ProcessSample(state, 0.99999f), 1.0f, 1e-4);
      EXPECT_EQ(shaper.ProcessSample(state, 1.0f), 1.0f);
      EXPECT_EQ(shaper.ProcessSample(state, -3.0f), -1.0f);
      if (hardness > 0.0) {
        // Continuous at the knee.
        const auto x = float(hardness);
        EXPECT_NEAR(shaper.ProcessSample(state, x * 0.99999f), shaper.ProcessSample(state, x * 1.00001f), 1e-4);
      }
    }
  }
}

TEST(YWaveshaper, HardnessOutsideItsRangeIsLimited) {
  struct Case {
    double Given;
    double Taken;
  };
  const Case cases[] = {{std::nan(""), 0.0}, {-0.5, 0.0}, {3.0, 1.0}};
  const std::vector<float> in = UniformNoise(64, 5, 1.2f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Given);
    YWaveshaper given, taken;
    given.Configure(kShaperClip1, c.Given, true, false);
    taken.Configure(kShaperClip1, c.Taken, true, false);
    YWaveshaperState a{}, b{};
    EXPECT_EQ(RunBlock(given, a, in, false), RunBlock(taken, b, in, false));
    EXPECT_TRUE(std::isfinite(given.Params.gain));
  }
}

}  // namespace
