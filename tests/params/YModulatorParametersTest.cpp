#include "params/YModulatorParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/YRandom.h"
#include "params/ValueTestText.h"
#include "params/YValueFormat.h"

namespace {

// What a user sees and types, against references computed here from the
// closed forms (20 log10, 10^x, 60 / period) rather than from the classes.
struct TextCase {
  const char* Name;
  double Number;       // the number held
  std::string Shown;   // its display text
  const char* Typed;   // a typed text
  double TypedNumber;  // the number the typed text sets
};

template <class P>
void CheckTexts(P& parameter, const TextCase& c) {
  YDoubleValue& value = parameter.GetDoubleValue();
  value.SetNumber(c.Number);
  EXPECT_EQ(Utf8(parameter.GetValueText()), c.Shown) << c.Name;
  EXPECT_EQ(Utf8(parameter.NormalizedToText(parameter.GetNormalized())), c.Shown) << c.Name << " position text";
  parameter.SetNormalized(parameter.TextToNormalized(YString::FromCString(c.Typed)));
  EXPECT_NEAR(value.GetNumber(), c.TypedNumber, 1e-9) << c.Name << " typed " << c.Typed;
}

TEST(YModulatorValuesTest, PhaseShowsDegreesAndPercent) {
  YPhaseParameter phase(YValueStore::Own<double>(0.0), 0.0, 1.0);
  const TextCase cases[] = {
      {"quarter", 0.25, "90\u00b0 (25.0%)", "180", 0.5},
      {"three quarters", 0.75, "270\u00b0 (75.0%)", "90", 0.25},
      {"zero", 0.0, "0\u00b0 (0%)", "360", 1.0},
  };
  for (const TextCase& c : cases) CheckTexts(phase, c);
}

TEST(YModulatorValuesTest, DecibelGainAgainstTwentyLog10) {
  YDecibelGainParameter gain(YValueStore::Own<double>(1.0), 0.0, 4.0);
  // 20 log10(0.5) = -6.0206; 10^(0/20) = 1; 10^(6/20) = 1.99526.
  const TextCase cases[] = {
      {"half", 0.5, "-6.02 dB", "0", 1.0},
      {"unity", 1.0, "0.00 dB", "6", std::pow(10.0, 0.3)},
      {"quarter", 0.25, "-12.0 dB", "-20", 0.1},
      {"silence", 0.0, "silence", "-6.020599913279624", 0.5},
  };
  for (const TextCase& c : cases) CheckTexts(gain, c);
  EXPECT_EQ(Utf8(FormatDecibels(0.5)), "-6.02 dB");
}

TEST(YModulatorValuesTest, DecibelGainScaleAndRamp) {
  YDecibelGainParameter gain(YValueStore::Own<double>(1.0), 0.0, 2.0);
  gain.Init(nullptr, YString("Gain"), YString("gain"), YString());
  EXPECT_TRUE(gain.Scale(4.0));
  EXPECT_EQ(gain.GetNumber(), 2.0) << "limited to the maximum";
  EXPECT_EQ(gain.GetProcessingNumber(), 2.0);
  double start = 0.0, step = 0.0;
  EXPECT_TRUE(gain.GetRamp(4, start, step, 0.5));
  EXPECT_DOUBLE_EQ(start, 0.5) << "last ramped gain 1 x scale";
  EXPECT_DOUBLE_EQ(step, 0.125);
  EXPECT_FALSE(gain.GetRamp(4, start, step, 0.5));
  EXPECT_DOUBLE_EQ(start, 1.0);
  EXPECT_EQ(step, 0.0);
  EXPECT_TRUE(gain.ApplyGainFactor(0.25));
  EXPECT_EQ(gain.GetNumber(), 0.5);
}

TEST(YModulatorValuesTest, LogFrequencyAgainstPowersOfTen) {
  YLogFrequencyValue value(YValueStore::Own<double>(2.0), 1.0, std::log10(20000.0));
  struct Case {
    double Number;
    const char* Shown;
  } shown[] = {{3.0, "1000 Hz"}, {2.0, "100.0 Hz"}, {std::log10(440.0), "440.0 Hz"}};
  for (const Case& c : shown) {
    value.SetNumber(c.Number);
    EXPECT_EQ(Utf8(value.ToDisplayText()), c.Shown) << c.Number;
  }
  EXPECT_TRUE(value.FromDisplayText(YString("10 kHz")));
  EXPECT_NEAR(value.GetNumber(), 4.0, 1e-12);
  for (const char* refused : {"0", "-50", "none"}) {
    value.GetStore().ClearChanged();
    EXPECT_FALSE(value.FromDisplayText(YString::FromCString(refused))) << refused;
    EXPECT_NEAR(value.GetNumber(), 4.0, 1e-12) << refused;
    EXPECT_FALSE(value.GetStore().IsChanged()) << refused;
  }
  EXPECT_TRUE(value.SetFromPeriod(0.01));
  EXPECT_NEAR(value.GetNumber(), 2.0, 1e-12) << "100 Hz";
  EXPECT_FALSE(value.SetFromPeriod(1e-11));
  EXPECT_FALSE(value.SetFromPeriod(0.0));
  EXPECT_NEAR(value.GetNumber(), 2.0, 1e-12);
  EXPECT_TRUE(value.HasNotePanel());
}

TEST(YModulatorValuesTest, TempoFromPeriodIsSixtyOverPeriod) {
  YTempoValue tempo;
  tempo.Init(YValueStore::Own<double>(120.0), 20.0, 300.0);
  EXPECT_EQ(tempo.GetDefault(), 120.0);
  EXPECT_EQ(Utf8(tempo.GetName()), "value");
  struct Case {
    double Period;
    double Bpm;
  } cases[] = {{2.0, 60.0 / 2.0}, {1.5, 60.0 / 1.5}, {0.5, 60.0}, {0.001, 60.0}, {10.0, 20.0}};
  for (const Case& c : cases) {
    tempo.SetFromPeriod(c.Period);
    EXPECT_DOUBLE_EQ(tempo.GetNumber(), c.Bpm) << c.Period;
  }
  tempo.SetNumber(30.0);
  // "{0}" writes a double with four decimals.
  EXPECT_EQ(Utf8(tempo.ToDisplayText()), "30.0000 bpm");
  tempo.SetNumber(20.0);
  EXPECT_EQ(Utf8(tempo.ToDisplayText()), "Off");
  EXPECT_EQ(Utf8(tempo.NormalizedToText(0.0)), "Off");
  EXPECT_EQ(Utf8(tempo.NormalizedToText(1.0)), "300.0000 bpm");
  EXPECT_DOUBLE_EQ(tempo.GetInc(), 280.0 * 2.5e-4);
  EXPECT_DOUBLE_EQ(tempo.GetMaxInc(), 2800.0 * 2.5e-4);
}

TEST(YModulatorValuesTest, SemitonesSignedWithExactZero) {
  YSemitoneParameter pitch(YValueStore::Own<double>(0.0), -12.0, 12.0);
  const TextCase cases[] = {
      {"zero", 0.0, "0", "0", 0.0},
      {"tiny", 1e-11, "0", "-7", -7.0},
      {"half up", 0.5, "+0.50", "+3.25", 3.25},
      {"down", -3.25, "-3.25", "12", 12.0},
  };
  for (const TextCase& c : cases) CheckTexts(pitch, c);
  EXPECT_EQ(pitch.GetDoubleValue().GetOriginNormalized(), 0.5);
}

TEST(YModulatorValuesTest, SignedIntegerAndSquareRootCurve) {
  YSignedIntValue number;
  EXPECT_EQ(number.GetMax(), 1);
  EXPECT_EQ(number.GetInc(), 1);
  EXPECT_EQ(number.GetMaxInc(), 10);
  number.SetRange(-10, 10);
  number.SetNumber(3);
  EXPECT_EQ(Utf8(number.ToDisplayText()), "+3");
  number.SetNumber(-3);
  EXPECT_EQ(Utf8(number.ToDisplayText()), "-3");

  YSquareRootCurveValue root(YValueStore::Own<double>(0.0), 0.0, 1.0);
  EXPECT_DOUBLE_EQ(root.FromNormalized(0.25), 0.5);
  EXPECT_EQ(root.FromNormalized(-1.0), 0.0);
  EXPECT_DOUBLE_EQ(root.ToNormalized(0.5), 0.25);
  double values[] = {0.0, 0.25, 1.0, -0.5};
  root.FromNormalizedArray(values, 4);
  EXPECT_EQ(values[1], 0.5);
  EXPECT_EQ(values[3], 0.0);
}

TEST(YModulatorValuesTest, FloatValueKeepsFloats) {
  float variable = 0.3f;
  YFloatValue value(variable, 0.0f, 2.0f);
  EXPECT_EQ(value.GetDefault(), 0.3f);
  EXPECT_EQ(Utf8(value.ToDisplayText()), "0.3000");
  EXPECT_EQ(Utf8(value.ToString()), "0.30000001");
  EXPECT_TRUE(value.SetNormalized(1.0));
  EXPECT_EQ(variable, 2.0f);
  value.FromString(YString("5"));
  EXPECT_EQ(variable, 2.0f) << "clamped";
  EXPECT_FLOAT_EQ(value.GetInc(), 0.0005f);
  value.SetFormat(YString("{0.1} x"));
  EXPECT_EQ(Utf8(value.NormalizedToText(0.25)), "0.5 x");
}

// ---- integer classes ----

TEST(YModulatorParametersTest, PowerOfTwo) {
  YPowerOfTwoParameter power(YValueStore::Own<int32_t>(0), 0, 10);
  struct Case {
    double Position;
    const char* Shown;
  } shown[] = {{1.0, "1024"}, {0.0, "1"}, {0.5, "32"}, {0.26, "8"}};
  for (const Case& c : shown) EXPECT_EQ(Utf8(power.NormalizedToText(c.Position)), c.Shown) << c.Position;
  struct Typed {
    const char* Text;
    int32_t Exponent;
  } typed[] = {{"1000", 9}, {"1024", 10}, {"2", 1}, {"1", 1}, {"0.4", 0}, {"5000", 10}};
  for (const Typed& t : typed) {
    power.SetNormalized(power.TextToNormalized(YString::FromCString(t.Text)));
    EXPECT_EQ(power.GetIntValue().GetNumber(), t.Exponent) << t.Text;
  }
  EXPECT_EQ(Utf8(power.GetValueText()), "1024");
}

TEST(YModulatorParametersTest, IndexShownFromOne) {
  YIndexParameter index(YValueStore::Own<int32_t>(0), 0, 10);
  EXPECT_EQ(Utf8(index.GetValueText()), "1");
  index.SetNormalized(index.TextToNormalized(YString("5")));
  EXPECT_EQ(index.GetIntValue().GetNumber(), 4);
  EXPECT_EQ(Utf8(index.GetValueText()), "5");
  EXPECT_EQ(Utf8(index.NormalizedToText(1.0)), "11");
  EXPECT_EQ(Utf8(index.GetItemText(2)), "3");
  EXPECT_TRUE(index.SetItem(7));
  EXPECT_EQ(index.GetIntValue().GetNumber(), 7);
  EXPECT_FALSE(index.SetItem(7));
  EXPECT_TRUE(index.SetItem(99));
  EXPECT_EQ(index.GetIntValue().GetNumber(), 10);
}

TEST(YModulatorParametersTest, IntOffTextAndRandomize) {
  YIntOffParameter steps(YValueStore::Own<int32_t>(1), 1, 1000);
  EXPECT_EQ(Utf8(steps.GetValueText()), "Off");
  EXPECT_EQ(Utf8(steps.NormalizedToText(0.0)), "Off");
  EXPECT_EQ(Utf8(steps.NormalizedToText(1.0)), "1000");
  steps.GetIntValue().SetNumber(16);
  EXPECT_EQ(Utf8(steps.GetValueText()), "16");

  YRandom::SetState(0x5DEECE66Dull);
  steps.Randomize();
  EXPECT_EQ(steps.GetIntValue().GetNumber(), 16) << "randomise flag off";
  EXPECT_EQ(YRandom::GetState(), 0x5DEECE66Dull);
  steps.SetOptions(YIntParameter::Randomisable);
  uint64_t state = 0x5DEECE66Dull;
  for (int i = 0; i < 200; ++i) {
    steps.GetIntValue().GetStore().ClearChanged();
    steps.Randomize();
    state = (state * 25214903917ull + 11) & ((uint64_t(1) << 48) - 1);
    const int32_t expected = 1 + int32_t(uint32_t(state >> 16) % 1000u);
    ASSERT_EQ(steps.GetIntValue().GetNumber(), expected) << i;
    EXPECT_TRUE(steps.GetIntValue().GetStore().IsChanged());
  }
}

TEST(YModulatorParametersTest, ModulatorFrequencyShowsHertz) {
  YModulatorFrequencyParameter frequency(YValueStore::Own<double>(1.0), 0.01, 100.0, false);
  EXPECT_EQ(Utf8(frequency.NormalizedToText(0.5)), "1.000 Hz");
  EXPECT_EQ(Utf8(frequency.NormalizedToText(1.0)), "100.0 Hz");
}

}  // namespace
