// The value texts of a multiparameter: one row per value mode, the "Off"
// texts, the user's templates, and the way back from a shown text to its
// position.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MultiTestOwner.h"
#include "ValueTestText.h"
#include "params/YMultiParameter.h"

namespace ymultiparametertext_test {

namespace {

constexpr double NoParse = std::numeric_limits<double>::quiet_NaN();

struct TextCase {
  const char* Name;
  int32_t Mode;
  int32_t ValueMode;
  std::vector<const char*> Banks;
  const char* Template;
  const char* ToValue;
  double X;
  const char* Expected;
  // The position the shown text reads back as; NaN: not checked.
  double Parsed;
};

void Configure(YMultiParameter& multi, const TextCase& c) {
  multi.Mode = c.Mode;
  multi.ValueMode = c.ValueMode;
  if (!c.Banks.empty()) {
    multi.SetBankCount(int32_t(c.Banks.size()));
    for (size_t i = 0; i < c.Banks.size(); ++i) multi.BankName[int32_t(i)] = YString::FromCString(c.Banks[i]);
  }
  multi.VMExpression = YString::FromCString(c.Template);
  multi.VMExpressionToValue = YString::FromCString(c.ToValue);
}

constexpr int32_t Normal = YMultiParameter::ModeNormal;
constexpr int32_t Banks = YMultiParameter::ModeBanks;

TEST(MultiParameterText, EachValueModeShowsAndReadsItsText) {
  const std::vector<const char*> abcd = {"A", "B", "C", "D"};
  const TextCase cases[] = {
      {"percents", Normal, 0, {}, "", "", 0.5, "50.0%", 0.5},
      {"percents in banks", Banks, 0, abcd, "", "", 0.25, "25.0%", 0.25},
      {"signed percents", Normal, 1, {}, "", "", 0.75, "+50.0%", 0.75},
      {"signed percents below", Normal, 1, {}, "", "", 0.25, "-50.0%", 0.25},
      {"by first parameter, no links", Normal, 2, {}, "", "", 0.3, "30.0%", 0.3},
      {"bank name", Banks, 3, abcd, "", "", 2.0 / 3.0, "C", 2.0 / 3.0},
      {"bank name rounds", Banks, 3, abcd, "", "", 0.5, "C", 2.0 / 3.0},
      {"bank name, last", Banks, 3, {"Low", "Mid", "High"}, "", "", 1.0, "High", 1.0},
      {"names with percents", Banks, 4, abcd, "", "", 0.5, "50% B, 50% C", NoParse},
      {"names with percents, on a bank", Banks, 4, abcd, "", "", 1.0 / 3.0, "B", NoParse},
      {"names with percents, 25/75", Banks, 4, abcd, "", "", 0.25, "25% A, 75% B", NoParse},
      {"interpolated", Banks, 5, {"100 Hz", "200 Hz"}, "", "", 0.5, "150.0 Hz", 0.5},
      {"interpolated, two decimals", Banks, 5, {"-12 dB", "0 dB", "+12 dB"}, "", "", 0.25, "-6.00 dB", 0.25},
      {"interpolated, plus sign", Banks, 5, {"-12 dB", "0 dB", "+12 dB"}, "", "", 0.75, "+6.00 dB", 0.75},
      {"interpolated, no decimals", Banks, 5, {"1000 Hz", "3000 Hz"}, "", "", 0.5, "2000 Hz", 0.5},
      {"interpolated, names not numbers", Banks, 5, {"Soft", "Hard"}, "", "", 0.4, "Soft", NoParse},
      {"interpolated log", Banks, 6, {"100 Hz", "1000 Hz"}, "", "", 0.5, "316.2 Hz", NoParse},
      {"bank number", Banks, 7, abcd, "", "", 0.5, "2.50", 0.5},
      {"bank number and name", Banks, 8, abcd, "", "", 0.5, "2.50 C", 0.5},
      {"expression", Normal, 9, {}, "Gain {x*2;1} {x;percents}", "", 0.25, "Gain 0.5 25.0%", NoParse},
      {"expression in banks", Banks, 9, abcd, "{x*100;0} steps", "x/100", 0.25, "25 steps", 0.25},
      {"expression, kinds", Normal, 9, {}, "{x;volume} / {x;-3}", "", 1.0, "0.00 dB / 1", NoParse},
      {"expression without placeholders", Normal, 9, {}, "fixed", "", 0.7, "fixed", NoParse},
      {"expression, missing brace", Normal, 9, {}, "{x", "", 0.5, "Missing '}'", NoParse},
      {"expression, broken formula", Normal, 9, {}, "{x+}", "", 0.5, "", NoParse},
  };
  for (const TextCase& c : cases) {
    MultiTestOwner owner(1);
    YMultiParameter& multi = *owner.Multis[0];
    Configure(multi, c);
    const std::string shown = Utf8(multi.FormatValueText(c.X));
    if (std::string(c.Name) == "expression, broken formula") {
      // The parser's own message, not a value.
      EXPECT_NE(shown.find("'x+'"), std::string::npos) << c.Name << ": " << shown;
      continue;
    }
    EXPECT_EQ(shown, c.Expected) << c.Name;
    if (!std::isnan(c.Parsed)) {
      EXPECT_NEAR(multi.ParseValueText(YString::FromCString(shown.c_str())), c.Parsed, 1e-9) << c.Name;
    }
  }
}

TEST(MultiParameterText, OffTextsAtTheEnds) {
  struct Case {
    const char* Name;
    bool MinIsOff, MaxIsOff;
    double X;
    const char* Expected;
  };
  const Case cases[] = {
      {"min at 0", true, false, 0.0, "Off"}, {"min just above", true, false, 0.005, "0.50%"},
      {"max at 1", false, true, 1.0, "Off"}, {"max just below", false, true, 0.99, "99.0%"},
      {"none", false, false, 0.0, "0.00%"},
  };
  for (const Case& c : cases) {
    MultiTestOwner owner(1);
    YMultiParameter& multi = *owner.Multis[0];
    multi.MinIsOff = c.MinIsOff;
    multi.MaxIsOff = c.MaxIsOff;
    EXPECT_EQ(Utf8(multi.FormatValueText(c.X)), c.Expected) << c.Name;
  }
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  multi.OriginIsOff = true;
  multi.Value.GetDoubleValue().SetOrigin(0.5);
  EXPECT_EQ(Utf8(multi.FormatValueText(0.5)), "Off");
  EXPECT_EQ(Utf8(multi.FormatValueText(0.6)), "60.0%");
}

// The first target's own text shows the value; typed text in the target's
// units finds the position that gives it.
TEST(MultiParameterText, ByFirstParameterUsesTheTargetsUnits) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  multi.ValueMode = YMultiParameter::ValueModeByFirstParameter;
  YMultiParameterLink& link = multi.AddLink();
  link.SetTargetName(YString("Mix"));
  link.ResolveTarget();
  link.RangeMode = YParameterLink::ModeValueToMaxValue;
  link.Value.GetDoubleValue().SetNumber(0.2);
  link.MaxValue.GetDoubleValue().SetNumber(0.6);
  const YString shown = multi.FormatValueText(0.5);
  EXPECT_EQ(Utf8(shown), Utf8(owner.Mix.NormalizedToText(0.4)));
  EXPECT_NEAR(multi.ParseValueText(shown), 0.5, 1e-6);

  // In Banks mode the first link's bank values are read back.
  multi.Mode = YMultiParameter::ModeBanks;
  const double banks[] = {0.0, 0.8, 0.2, 1.0};
  for (int32_t i = 0; i < 4; ++i) link.BankValues[i] = banks[i];
  EXPECT_EQ(Utf8(multi.FormatValueText(1.0 / 6.0)), Utf8(owner.Mix.NormalizedToText(0.4)));
  EXPECT_NEAR(multi.ParseValueText(owner.Mix.NormalizedToText(0.4)), 1.0 / 6.0, 1e-6)
      << "the first pair of banks that encloses the value";
}

// Log interpolation against the closed form 10^(log10 a + x (log10 b - log10 a)).
TEST(MultiParameterText, LogInterpolationFollowsTheClosedForm) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  multi.Mode = YMultiParameter::ModeBanks;
  multi.ValueMode = YMultiParameter::ValueModeBankNameInterpolatedLog;
  multi.SetBankCount(2);
  multi.BankName[0] = YString("20 Hz");
  multi.BankName[1] = YString("20000 Hz");
  for (const double x : {0.0, 0.1, 0.25, 0.5, 0.7, 0.9, 1.0}) {
    const long double closed = std::pow(10.0L, std::log10(20.0L) + x * (std::log10(20000.0L) - std::log10(20.0L)));
    const double shown = YString(multi.FormatValueText(x)).ToDouble();
    const double decimals = closed >= 1000 ? 0 : closed >= 100 ? 1 : 2;
    EXPECT_NEAR(shown, double(closed), 0.5 * std::pow(10.0, -decimals) + 1e-9) << x;
    const std::string typed = std::to_string(double(closed)) + " Hz";
    EXPECT_NEAR(multi.ParseValueText(YString::FromCString(typed.c_str())), x, 1e-7) << x;
  }
}

// Typed bank numbers and names with one bank and no cycle: there is one
// position, 0, and nothing divides by zero.
TEST(MultiParameterText, OneBankParsesToTheStart) {
  for (const int32_t valueMode : {3, 4, 5, 6, 7, 8}) {
    MultiTestOwner owner(1);
    YMultiParameter& multi = *owner.Multis[0];
    multi.Mode = YMultiParameter::ModeBanks;
    multi.ValueMode = valueMode;
    multi.SetBankCount(1);
    multi.BankName[0] = YString("100 Hz");
    const double position = multi.ParseValueText(YString("3"));
    EXPECT_TRUE(std::isfinite(position)) << valueMode;
    EXPECT_GE(position, 0.0) << valueMode;
    EXPECT_LE(position, 1.0) << valueMode;
    if (valueMode != 5 && valueMode != 6) {
      EXPECT_EQ(position, 0.0) << valueMode;
    }
  }
}

TEST(MultiParameterText, BankNamesScoreByOccurrence) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  multi.Mode = YMultiParameter::ModeBanks;
  multi.ValueMode = YMultiParameter::ValueModeBankName;
  multi.SetBankCount(5);
  const char* names[] = {"Clean", "Crunch", "Lead", "Lead Boost", "Off"};
  for (int32_t i = 0; i < 5; ++i) multi.BankName[i] = YString::FromCString(names[i]);
  struct Case {
    const char* Typed;
    double Position;
  };
  const Case cases[] = {
      {"crunch", 0.25}, {"LEAD", 0.5}, {"lead boost", 0.75}, {"a lead tone", 0.5}, {"nothing", 0.0}, {"", 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(multi.ParseValueText(YString::FromCString(c.Typed)), c.Position) << c.Typed;
  }
}

TEST(MultiParameterText, TypedTextsThatAreNotNumbersStayInRange) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  for (const char* typed : {"nan", "inf", "-inf", "1e400", "abc"}) {
    const double position = multi.ParseValueText(YString::FromCString(typed));
    EXPECT_TRUE(position >= 0.0 && position <= 1.0) << typed;
  }
}

}  // namespace

}  // namespace ymultiparametertext_test
