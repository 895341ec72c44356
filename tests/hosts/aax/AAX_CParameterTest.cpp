// Tapers, display delegates and the parameter object of the AAX stand-in.

#include "hosts/aax/standin/AAX_CParameter.h"
#include "hosts/aax/standin/AAX_CParameterManager.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// ---- tapers ----

TEST(AAXTaperDelegate, LinearMapsBothWaysAndClamps) {
  struct Case {
    float Minimum, Maximum;
    double Normalized;
    float Real;
    bool RoundTrips;  // false where the normalized value lies outside 0..1
  };
  const Case cases[] = {
      {0.0f, 1.0f, 0.25, 0.25f, true},     {-24.0f, 24.0f, 0.5, 0.0f, true},
      {-24.0f, 24.0f, 0.75, 12.0f, true},  {20.0f, 20000.0f, 1.0, 20000.0f, true},
      {20.0f, 20000.0f, 0.0, 20.0f, true}, {0.0f, 2.0f, -0.5, 0.0f, false},
      {0.0f, 2.0f, 1.5, 2.0f, false},      {0.0f, 2.0f, NaN, 0.0f, false},
      {10.0f, 0.0f, 0.3, 3.0f, true},  // given the wrong way round: the range is still 0..10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Minimum << ".." << c.Maximum << " at " << c.Normalized);
    const AAX_CLinearTaperDelegate<float> taper(c.Minimum, c.Maximum);
    EXPECT_FLOAT_EQ(taper.NormalizedToReal(c.Normalized), c.Real);
    if (c.RoundTrips) {
      EXPECT_NEAR(taper.RealToNormalized(c.Real), c.Normalized, 1e-6);
    }
    EXPECT_GE(taper.RealToNormalized(c.Real), 0.0);
    EXPECT_LE(taper.RealToNormalized(c.Real), 1.0);
  }
}

TEST(AAXTaperDelegate, LinearConstrainsAndHandlesDegenerateRanges) {
  const AAX_CLinearTaperDelegate<double> taper(-1.0, 1.0);
  EXPECT_EQ(taper.ConstrainRealValue(5.0), 1.0);
  EXPECT_EQ(taper.ConstrainRealValue(-5.0), -1.0);
  EXPECT_EQ(taper.ConstrainRealValue(NaN), -1.0);
  EXPECT_EQ(taper.RealToNormalized(7.0), 1.0);

  const AAX_CLinearTaperDelegate<double> point(3.0, 3.0);
  EXPECT_EQ(point.RealToNormalized(3.0), 0.0);  // no division by a zero range
  EXPECT_EQ(point.NormalizedToReal(0.8), 3.0);

  const AAX_CLinearTaperDelegate<int32_t> steps(0, 10);
  EXPECT_EQ(steps.NormalizedToReal(0.34), 3);
  EXPECT_EQ(steps.NormalizedToReal(0.36), 4);
  EXPECT_EQ(steps.NormalizedToReal(1.0), 10);
}

TEST(AAXTaperDelegate, BinarySwitchesAtOneHalf) {
  const AAX_CBinaryTaperDelegate<bool> taper;
  const struct {
    double Normalized;
    bool Real;
  } cases[] = {{0.0, false}, {0.49, false}, {0.5, true}, {1.0, true}, {2.0, true}, {-1.0, false}, {NaN, false}};
  for (const auto& c : cases) EXPECT_EQ(taper.NormalizedToReal(c.Normalized), c.Real) << c.Normalized;
  EXPECT_EQ(taper.RealToNormalized(true), 1.0);
  EXPECT_EQ(taper.RealToNormalized(false), 0.0);
}

TEST(AAXTaperDelegate, ClonesAreIndependentCopies) {
  std::unique_ptr<AAX_ITaperDelegate<float>> clone;
  {
    const AAX_CLinearTaperDelegate<float> taper(-6.0f, 6.0f);
    clone = taper.Clone();
  }
  EXPECT_EQ(clone->GetMinimumValue(), -6.0f);
  EXPECT_EQ(clone->GetMaximumValue(), 6.0f);
}

// ---- display delegates ----

TEST(AAXDisplayDelegate, NumberTextWithLimits) {
  const AAX_CNumberDisplayDelegate<float, 3> display;
  const struct {
    float Value;
    int32_t Limit;  // -1: the call without a limit
    const char* Text;
  } cases[] = {
      {0.5f, -1, "0.500"},    {0.5f, 5, "0.500"},      {0.5f, 4, "0.50"},   {0.5f, 2, "0"},
      {0.5f, 1, "0"},         {0.5f, 0, ""},           {0.5f, -3, ""},      {123.456f, 4, "123"},
      {-1.25f, 3, "-1"},      {-0.0001f, -1, "0.000"}, {1.0f, -1, "1.000"}, {1234567.0f, -1, "1234567.000"},
      {0.0005f, -1, "0.001"},
  };
  for (const auto& c : cases) {
    AAX_CString text("junk");
    if (c.Limit == -1)
      ASSERT_TRUE(display.ValueToString(c.Value, &text));
    else
      ASSERT_TRUE(display.ValueToString(c.Value, c.Limit, &text));
    EXPECT_EQ(text.StdString(), c.Text) << c.Value << " limit " << c.Limit;
  }
}

TEST(AAXDisplayDelegate, NumberTextAgreesWithPrintfAndIgnoresTheLocale) {
  // printf's %.*f in the "C" locale is the reference; a decimal comma locale
  // must change nothing.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  const AAX_CNumberDisplayDelegate<double, 2> two;
  const AAX_CNumberDisplayDelegate<double, 5> five;
  std::vector<double> values = {0.0, 1e-9, 0.125, 0.375, 2.675, 1e6 + 0.005, 99.995, 12345.6789, -3.14159};
  for (int i = 1; i < 200; ++i) values.push_back(std::sin(i * 1.7) * std::pow(10.0, i % 7 - 2));
  for (double value : values) {
    std::setlocale(LC_NUMERIC, "C");
    char expected2[64], expected5[64];
    std::snprintf(expected2, sizeof expected2, "%.2f", value);
    std::snprintf(expected5, sizeof expected5, "%.5f", value);
    if (german) std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    AAX_CString text;
    two.ValueToString(value, &text);
    if (std::string(expected2) != "-0.00") {
      EXPECT_EQ(text.StdString(), expected2);
    }
    five.ValueToString(value, &text);
    if (std::string(expected5) != "-0.00000") {
      EXPECT_EQ(text.StdString(), expected5);
    }
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(AAXDisplayDelegate, NumberTextReadsBack) {
  const AAX_CNumberDisplayDelegate<float, 3> display;
  const struct {
    const char* Text;
    bool Read;
    float Value;
  } cases[] = {
      {"0.5", true, 0.5f}, {" 1.25 ", true, 1.25f}, {"+2", true, 2.0f}, {"-7", true, -7.0f}, {"1e3", true, 1000.0f},
      {".5", true, 0.5f},  {"", false, 0},          {"abc", false, 0},  {"1.5x", false, 0},  {"nan", false, 0},
      {"inf", false, 0},   {"-", false, 0},         {"+-1", false, 0},  {"1e39", false, 0},  {"1,5", false, 0},
  };
  for (const auto& c : cases) {
    float value = 42.0f;
    EXPECT_EQ(display.StringToValue(AAX_CString(c.Text), &value), c.Read) << '"' << c.Text << '"';
    EXPECT_FLOAT_EQ(value, c.Read ? c.Value : 42.0f) << '"' << c.Text << '"';
  }
  int32_t whole = 0;
  const AAX_CNumberDisplayDelegate<int32_t, 0> integers;
  EXPECT_TRUE(integers.StringToValue(AAX_CString("2.6"), &whole));
  EXPECT_EQ(whole, 3);
  EXPECT_FALSE(integers.StringToValue(AAX_CString("5e9"), &whole));
}

TEST(AAXDisplayDelegate, NumberTextRoundTripsWithinItsPrecision) {
  const AAX_CNumberDisplayDelegate<float, 3> display;
  for (int i = -200; i <= 200; ++i) {
    const float value = float(i) * 0.0137f;
    AAX_CString text;
    float back = 0;
    display.ValueToString(value, &text);
    ASSERT_TRUE(display.StringToValue(text, &back)) << text.Get();
    EXPECT_NEAR(back, value, 0.0005f) << text.Get();
  }
}

TEST(AAXDisplayDelegate, UnitDecoratorAppendsAndStripsTheUnit) {
  const AAX_CUnitDisplayDelegateDecorator<float> display(AAX_CNumberDisplayDelegate<float, 2>(), "dB");
  AAX_CString text;
  display.ValueToString(-6.0f, &text);
  EXPECT_EQ(text.StdString(), "-6.00 dB");
  display.ValueToString(-6.0f, 8, &text);
  EXPECT_EQ(text.StdString(), "-6.00 dB");
  display.ValueToString(-6.0f, 7, &text);  // the unit goes before the number is cut
  EXPECT_EQ(text.StdString(), "-6.00");
  display.ValueToString(-6.0f, 3, &text);
  EXPECT_EQ(text.StdString(), "-6");
  display.ValueToString(-6.0f, 0, &text);
  EXPECT_EQ(text.StdString(), "");

  for (const char* typed : {"-3.5 dB", "-3.5dB", "-3.5 DB", " -3.5 ", "-3.5"}) {
    float value = 0;
    EXPECT_TRUE(display.StringToValue(AAX_CString(typed), &value)) << typed;
    EXPECT_FLOAT_EQ(value, -3.5f) << typed;
  }
  float value = 0;
  EXPECT_FALSE(display.StringToValue(AAX_CString("-3.5 Hz"), &value));

  const auto copy = display.Clone();  // owns its own inner delegate
  copy->ValueToString(1.0f, &text);
  EXPECT_EQ(text.StdString(), "1.00 dB");
}

TEST(AAXDisplayDelegate, BinaryTexts) {
  const AAX_CBinaryDisplayDelegate<bool> display("bypass", "on");
  AAX_CString text;
  display.ValueToString(true, &text);
  EXPECT_EQ(text.StdString(), "on");
  display.ValueToString(false, &text);
  EXPECT_EQ(text.StdString(), "bypass");
  display.ValueToString(false, 3, &text);
  EXPECT_EQ(text.StdString(), "byp");
  display.ValueToString(true, 0, &text);
  EXPECT_EQ(text.StdString(), "");

  const struct {
    const char* Text;
    bool Read;
    bool Value;
  } cases[] = {{"on", true, true},    {"ON", true, true}, {" bypass ", true, false}, {"Bypass", true, false},
               {"off", false, false}, {"", false, false}, {"o", false, false}};
  for (const auto& c : cases) {
    bool value = !c.Value;
    EXPECT_EQ(display.StringToValue(AAX_CString(c.Text), &value), c.Read) << c.Text;
    if (c.Read) {
      EXPECT_EQ(value, c.Value) << c.Text;
    }
  }
}

// ---- parameters ----

class RecordingAutomation : public AAX_IAutomationDelegate {
 public:
  AAX_Result TouchParameter(AAX_CParamID id) override {
    Log.push_back(std::string("touch ") + id);
    return AAX_SUCCESS;
  }
  AAX_Result ReleaseParameter(AAX_CParamID id) override {
    Log.push_back(std::string("release ") + id);
    return AAX_SUCCESS;
  }
  AAX_Result PostSetValueRequest(AAX_CParamID id, double value) override {
    Log.push_back(std::string("set ") + id + " " + std::to_string(value));
    return AAX_SUCCESS;
  }
  std::vector<std::string> Log;
};

AAX_CParameter<float> MakeGain(bool automatable = true) {
  return AAX_CParameter<float>("7", AAX_CString("Gain"), 1.0f, AAX_CLinearTaperDelegate<float>(0.0f, 4.0f),
                               AAX_CNumberDisplayDelegate<float, 3>(), automatable);
}

TEST(AAXParameter, DefaultsAndTexts) {
  const AAX_CParameter<float> gain = MakeGain();
  EXPECT_STREQ(gain.Identifier(), "7");
  EXPECT_EQ(gain.Name(), "Gain");
  EXPECT_DOUBLE_EQ(gain.GetNormalizedValue(), 0.25);
  EXPECT_DOUBLE_EQ(gain.GetNormalizedDefaultValue(), 0.25);
  EXPECT_EQ(gain.GetNumberOfSteps(), 128u);
  EXPECT_EQ(gain.GetType(), AAX_eParameterType_Continuous);

  AAX_CString text;
  EXPECT_TRUE(gain.GetValueString(&text));
  EXPECT_EQ(text.StdString(), "1.000");
  EXPECT_TRUE(gain.GetStringFromNormalizedValue(0.5, 3, &text));
  EXPECT_EQ(text.StdString(), "2.0");
  EXPECT_TRUE(gain.GetStringFromNormalizedValue(0.5, 2, &text));
  EXPECT_EQ(text.StdString(), "2");
  EXPECT_TRUE(gain.GetStringFromNormalizedValue(0.5, -1, &text));
  EXPECT_EQ(text.StdString(), "2.000");
  double normalized = 0;
  EXPECT_TRUE(gain.GetNormalizedValueFromString(AAX_CString("3"), &normalized));
  EXPECT_DOUBLE_EQ(normalized, 0.75);
  EXPECT_TRUE(gain.GetNormalizedValueFromString(AAX_CString("99"), &normalized));  // constrained by the taper
  EXPECT_DOUBLE_EQ(normalized, 1.0);
  EXPECT_FALSE(gain.GetNormalizedValueFromString(AAX_CString("loud"), &normalized));

  const AAX_CParameter<bool> bypass(cDefaultMasterBypassID, AAX_CString("Master Bypass"), false,
                                    AAX_CBinaryTaperDelegate<bool>(), AAX_CBinaryDisplayDelegate<bool>("bypass", "on"),
                                    true);
  EXPECT_EQ(bypass.GetNumberOfSteps(), 2u);
  EXPECT_EQ(bypass.GetType(), AAX_eParameterType_Discrete);
  EXPECT_TRUE(bypass.GetStringFromNormalizedValue(0.7, -1, &text));
  EXPECT_EQ(text.StdString(), "on");
}

TEST(AAXParameter, DefaultOutsideTheRangeIsConstrained) {
  const AAX_CParameter<float> gain("g", AAX_CString("G"), 9.0f, AAX_CLinearTaperDelegate<float>(0.0f, 4.0f),
                                   AAX_CNumberDisplayDelegate<float>());
  EXPECT_EQ(gain.GetDefaultValue(), 4.0f);
  EXPECT_EQ(gain.GetNormalizedValue(), 1.0);
}

TEST(AAXParameter, UnconnectedOrNotAutomatableChangesAtOnce) {
  RecordingAutomation automation;
  for (const bool connected : {false, true}) {
    AAX_CParameter<float> gain = MakeGain(/*automatable*/ !connected);
    if (connected) gain.SetAutomationDelegate(&automation);
    EXPECT_TRUE(gain.SetNormalizedValue(0.5));
    EXPECT_EQ(gain.GetValue(), 2.0f);
    EXPECT_TRUE(gain.SetValueWithFloat(3.0f));
    EXPECT_EQ(gain.GetValue(), 3.0f);
    EXPECT_TRUE(gain.SetValueFromString(AAX_CString("0.5")));
    EXPECT_EQ(gain.GetValue(), 0.5f);
    EXPECT_TRUE(gain.SetNormalizedValue(7.0));  // clamped
    EXPECT_EQ(gain.GetValue(), 4.0f);
    EXPECT_FALSE(gain.SetNormalizedValue(NaN));
    EXPECT_FALSE(gain.SetValueWithFloat(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(gain.GetValue(), 4.0f);
  }
  EXPECT_TRUE(automation.Log.empty());
}

TEST(AAXParameter, ConnectedAutomatableParameterAsksTheHost) {
  RecordingAutomation automation;
  AAX_CParameter<float> gain = MakeGain();
  gain.SetAutomationDelegate(&automation);
  gain.Touch();
  EXPECT_TRUE(gain.SetValueWithFloat(2.0f));
  gain.Release();
  EXPECT_EQ(gain.GetValue(), 1.0f);  // unchanged until the host applies it
  ASSERT_EQ(automation.Log.size(), 3u);
  EXPECT_EQ(automation.Log[0], "touch 7");
  EXPECT_EQ(automation.Log[1], "set 7 0.500000");
  EXPECT_EQ(automation.Log[2], "release 7");

  gain.UpdateNormalizedValue(0.5);  // the host's answer
  EXPECT_EQ(gain.GetValue(), 2.0f);
  gain.UpdateNormalizedValue(NaN);
  EXPECT_EQ(gain.GetValue(), 2.0f);
  gain.UpdateNormalizedValue(-3.0);
  EXPECT_EQ(gain.GetValue(), 0.0f);
}

TEST(AAXParameter, TypedAccessOnlyInTheParametersOwnType) {
  AAX_CParameter<float> gain = MakeGain(false);
  float real = 0;
  bool flag = true;
  int32_t whole = 0;
  double precise = 0;
  EXPECT_TRUE(gain.GetValueAsFloat(&real));
  EXPECT_EQ(real, 1.0f);
  EXPECT_FALSE(gain.GetValueAsBool(&flag));
  EXPECT_FALSE(gain.GetValueAsInt32(&whole));
  EXPECT_FALSE(gain.GetValueAsDouble(&precise));
  EXPECT_FALSE(gain.SetValueWithBool(true));
  EXPECT_FALSE(gain.SetValueWithDouble(2.0));
  EXPECT_EQ(gain.GetValue(), 1.0f);

  gain.SetNumberOfSteps(5);
  gain.SetType(AAX_eParameterType_Discrete);
  EXPECT_EQ(gain.GetNumberOfSteps(), 5u);
  EXPECT_EQ(gain.GetType(), AAX_eParameterType_Discrete);
}

TEST(AAXParameterManager, OwnsUniqueParametersAndFindsThemExactly) {
  RecordingAutomation automation;
  AAX_CParameterManager manager;
  const auto make = [](const char* id, float value) {
    return std::make_unique<AAX_CParameter<float>>(id, AAX_CString(id), value,
                                                   AAX_CLinearTaperDelegate<float>(0.0f, 1.0f),
                                                   AAX_CNumberDisplayDelegate<float>(), true);
  };
  EXPECT_EQ(manager.AddParameter(make("0", 0.1f)), AAX_SUCCESS);
  EXPECT_EQ(manager.AddParameter(make("1", 0.2f)), AAX_SUCCESS);
  EXPECT_EQ(manager.AddParameter(make("1", 0.9f)), AAX_ERROR_INVALID_PARAMETER_ID);  // the first one stays
  EXPECT_EQ(manager.AddParameter(std::unique_ptr<AAX_IParameter>()), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(manager.AddParameter(make("2", 0.3f)), AAX_SUCCESS);
  ASSERT_EQ(manager.NumParameters(), 3);
  EXPECT_FLOAT_EQ(float(manager.GetParameterByID("1")->GetNormalizedValue()), 0.2f);
  EXPECT_EQ(manager.GetParameterByID("01"), nullptr);
  EXPECT_EQ(manager.GetParameterByID(nullptr), nullptr);
  EXPECT_EQ(manager.GetParameter(3), nullptr);
  EXPECT_EQ(manager.GetParameter(-1), nullptr);

  manager.RemoveParameterByID("0");
  EXPECT_EQ(manager.NumParameters(), 2);
  EXPECT_EQ(manager.GetParameterIndex("2"), 1);
  EXPECT_STREQ(manager.GetParameter(0)->Identifier(), "1");

  // Connecting the automation reaches present and later parameters.
  manager.Initialize(&automation);
  manager.AddParameter(make("3", 0.0f));
  manager.GetParameterByID("1")->SetNormalizedValue(1.0);
  manager.GetParameterByID("3")->Touch();
  EXPECT_EQ(automation.Log, (std::vector<std::string>{"set 1 1.000000", "touch 3"}));
  manager.RemoveAllParameters();
  EXPECT_EQ(manager.NumParameters(), 0);
  EXPECT_EQ(manager.GetParameterByID("1"), nullptr);
}

}  // namespace
