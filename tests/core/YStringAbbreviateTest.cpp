// Shortening of names to a requested length (host parameter names).

#include "core/YString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::u16string Units(const YString& s) {
  std::u16string out;
  for (int32_t i = 0; i < s.GetLength(); ++i) out += s[i];
  return out;
}

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

YString FromWide(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }

// The shortening written step by step as a reader would do it by hand, with
// the cut lowered one character at a time: the model the library is checked
// against over every short text.
std::u16string Model(const std::u16string& text, int32_t maximum) {
  if (int32_t(text.size()) <= maximum) return text;
  std::vector<std::u16string> words(1);
  for (char16_t c : text) {
    if (c <= 32)
      words.emplace_back();
    else
      words.back() += c;
  }
  int32_t sum = 0;
  int32_t n = 0;
  for (auto& word : words) {
    if (!word.empty() && word[0] >= u'a' && word[0] <= u'z') word[0] = char16_t(word[0] - 32);
    sum += int32_t(word.size());
    n = std::max(n, int32_t(word.size()));
  }
  auto join = [&](int32_t cut) {
    std::u16string out;
    for (const auto& word : words) out += word.substr(0, size_t(cut));
    return out;
  };
  if (sum <= maximum) return join(n);
  for (;;) {
    if (n < 2) break;
    --n;
    int32_t cutSum = 0;
    for (const auto& word : words) cutSum += std::min(n, int32_t(word.size()));
    if (cutSum <= maximum) return join(n);
  }
  std::u16string initials = join(1);
  if (maximum >= 0 && int32_t(initials.size()) > maximum) initials.resize(size_t(maximum));
  return initials;
}

struct AbbreviateCase {
  const char* text;
  int32_t maximum;
  const char* expected;
};

constexpr AbbreviateCase Cases[] = {
    // One name at every length a host might ask for.
    {"Input gain", 12, "Input gain"},
    {"Input gain", 10, "Input gain"},  // exactly fits: blanks stay
    {"Input gain", 9, "InputGain"},
    {"Input gain", 8, "InpuGain"},
    {"Input gain", 4, "InGa"},
    {"Input gain", 3, "IG"},  // a cut of one character that fits is not cut further
    {"Input gain", 1, "I"},
    {"Input gain", 0, ""},
    {"Input gain", -1, "IG"},  // a negative maximum: initials, uncut
    // Words of different lengths share one cut; short words stay whole.
    {"Low frequency cut", 10, "LowFreqCut"},
    {"Low frequency cut", 14, "LowFrequencCut"},
    // Separator runs, and blanks at either end, add empty words only.
    {"A  B", 2, "AB"},
    {"A  B", 3, "AB"},
    {" input gain ", 9, "InputGain"},
    {"left\tright", 9, "LeftRight"},
    {"left\nright", 5, "LeRi"},
    // Only a lower-case first letter changes.
    {"9lives xray", 10, "9livesXray"},
    {"Mid SIDE", 7, "MidSIDE"},
    // Initials that do not fit are cut to the maximum.
    {"ab cd ef", 2, "AC"},
    {"a b c d", 2, "AB"},
    {"", 0, ""},
    {"", 5, ""},
};

TEST(YStringAbbreviateTest, TableOfNames) {
  for (const auto& c : Cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.maximum));
    const YString narrow = YString::FromCString(c.text);
    EXPECT_EQ(Units(YString::Abbreviate(narrow, c.maximum)), Widen(c.expected));
    // A wide source gives the same name as an 8-bit one.
    const YString wide = FromWide(Widen(c.text));
    ASSERT_TRUE(wide.IsWide() || wide.IsEmpty());
    EXPECT_EQ(Units(YString::Abbreviate(wide, c.maximum)), Widen(c.expected));
  }
}

TEST(YStringAbbreviateTest, SourceIsLeftAlone) {
  const YString source = YString::FromCString("input gain");
  const YString shortened = YString::Abbreviate(source, 4);
  EXPECT_EQ(Units(shortened), u"InGa");
  EXPECT_EQ(Units(source), u"input gain");
}

TEST(YStringAbbreviateTest, LettersBeyondLatinKeepTheirCase) {
  // Only 'a'..'z' are raised; an accented first letter stays as it is.
  const YString source = FromWide(u"\u00e9lan vital");
  EXPECT_EQ(Units(YString::Abbreviate(source, 8)), u"\u00e9lanVita");
  const YString greek = FromWide(u"\u03b1lpha beta gamma");
  EXPECT_EQ(Units(YString::Abbreviate(greek, 6)), u"\u03b1lBeGa");
}

TEST(YStringAbbreviateTest, LongNamesLeaveInlineStorage) {
  // A result longer than the inline area of the smallest sister type.
  std::string text;
  for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
  const YString source = YString::FromCString(text.c_str());
  const int32_t maximum = 100;
  const YString4 small = YString4::Abbreviate(source, maximum);
  const YString big = YString::Abbreviate(source, maximum);
  EXPECT_LE(big.GetLength(), maximum);
  EXPECT_EQ(Units(big), Model(Widen(text), maximum));
  ASSERT_EQ(small.GetLength(), big.GetLength());
  EXPECT_EQ(small.WideChars()[small.GetLength()], 0);
  for (int32_t i = 0; i < big.GetLength(); ++i) EXPECT_EQ(small[i], big[i]);
}

TEST(YStringAbbreviateTest, AgreesWithTheStepByStepModel) {
  // Every text of up to seven characters over a letter, a capital, a digit
  // and a blank, at every maximum from -1 to 8.
  const char16_t alphabet[] = {u'a', u'B', u'1', u' '};
  std::vector<std::u16string> texts{u""};
  std::vector<std::u16string> level{u""};
  for (int length = 1; length <= 7; ++length) {
    std::vector<std::u16string> next;
    for (const auto& prefix : level)
      for (char16_t c : alphabet) next.push_back(prefix + c);
    texts.insert(texts.end(), next.begin(), next.end());
    level = std::move(next);
  }
  int failures = 0;
  for (const auto& text : texts) {
    const YString source = FromWide(text);
    for (int32_t maximum = -1; maximum <= 8 && failures < 10; ++maximum) {
      const std::u16string got = Units(YString::Abbreviate(source, maximum));
      const std::u16string want = Model(text, maximum);
      if (got != want) {
        ++failures;
        ADD_FAILURE() << "text of " << text.size() << " units at " << maximum << ": got "
                      << std::string(got.begin(), got.end()) << ", want " << std::string(want.begin(), want.end());
      }
      if (maximum >= 0 && int32_t(text.size()) > maximum) {
        EXPECT_LE(int32_t(got.size()), maximum);
      }
    }
  }
}

}  // namespace
