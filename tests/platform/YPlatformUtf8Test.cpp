#include "platform/YPlatformUtf8.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace {

std::u16string Utf16Of(char32_t code) {
  if (code < 0x10000) return std::u16string(1, char16_t(code));
  code -= 0x10000;
  return {char16_t(0xD800 + (code >> 10)), char16_t(0xDC00 + (code & 0x3FF))};
}

// glibc's own converter, as an independent reference for well-formed text.
std::string IconvUtf8(const std::u16string& text) {
  iconv_t converter = iconv_open("UTF-8", "UTF-16LE");
  EXPECT_NE(converter, iconv_t(-1));
  std::string input(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  std::string output(text.size() * 4 + 4, '\0');
  char* in = input.data();
  char* out = output.data();
  size_t inLeft = input.size(), outLeft = output.size();
  EXPECT_NE(iconv(converter, &in, &inLeft, &out, &outLeft), size_t(-1));
  iconv_close(converter);
  output.resize(output.size() - outLeft);
  return output;
}

}  // namespace

TEST(YPlatformUtf8, EveryScalarValueMatchesIconvAndRoundTrips) {
  // All scalar values in one text, so that pairs and neighbours are exercised too.
  std::u16string all;
  for (char32_t code = 1; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    all += Utf16Of(code);
  }
  const std::string utf8 = PlatformToUtf8(all.data(), int32_t(all.size()));
  EXPECT_EQ(utf8, IconvUtf8(all));
  EXPECT_EQ(PlatformFromUtf8(utf8), all);
}

TEST(YPlatformUtf8, KnownEncodings) {
  struct Case {
    std::u16string Text;
    std::string Utf8;
  };
  const Case cases[] = {
      {u"", ""},
      {u"abc", "abc"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\U0001F3B5", "\xF0\x9F\x8E\xB5"},  // a surrogate pair
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},  // zero is an ordinary unit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlatformToUtf8(c.Text.data(), int32_t(c.Text.size())), c.Utf8);
    EXPECT_EQ(PlatformFromUtf8(c.Utf8), c.Text);
  }
}

TEST(YPlatformUtf8, UnpairedSurrogatesBecomeReplacementCharacters) {
  struct Case {
    std::u16string Text;
    std::string Utf8;
  };
  const Case cases[] = {
      {u"\xD800", "\xEF\xBF\xBD"},                              // lone high at the end
      {u"\xDC00", "\xEF\xBF\xBD"},                              // lone low
      {u"\xD800x", "\xEF\xBF\xBDx"},                            // high followed by a non-surrogate
      {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},            // reversed pair
      {u"\xD800\xD800\xDC00", "\xEF\xBF\xBD\xF0\x90\x80\x80"},  // the second high pairs
  };
  for (const Case& c : cases) EXPECT_EQ(PlatformToUtf8(c.Text.data(), int32_t(c.Text.size())), c.Utf8);
}

TEST(YPlatformUtf8, ShortLengthsReadNothingBeyond) {
  const char16_t text[] = u"\U0001F3B5z";
  // A length that cuts a pair leaves the high surrogate unpaired.
  EXPECT_EQ(PlatformToUtf8(text, 1), "\xEF\xBF\xBD");
  EXPECT_EQ(PlatformToUtf8(text, 0), "");
  EXPECT_EQ(PlatformToUtf8(text, -5), "");
  EXPECT_EQ(PlatformToUtf8(nullptr, 3), "");
}

// Expected results are Python's bytes.decode("utf-8", "replace"), which
// replaces each maximal ill-formed subpart once.
TEST(YPlatformUtf8, IllFormedInputBecomesReplacementCharacters) {
  struct Case {
    std::string Utf8;
    std::u16string Text;
  };
  const Case cases[] = {
      {"\x80", u"\xFFFD"},                                // stray continuation byte
      {"\xC0\xAF", u"\xFFFD\xFFFD"},                      // overlong "/"
      {"\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},            // overlong, three bytes
      {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},            // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},  // above U+10FFFF
      {"\xF5", u"\xFFFD"},
      {"\xFF\xFE", u"\xFFFD\xFFFD"},
      {"\xE2\x82", u"\xFFFD"},  // truncated at the end
      {"a\xE2\x82"
       "b",
       u"a\xFFFD"
       "b"},  // truncated in the middle
      {"\xF0\x9F\x8E", u"\xFFFD"},
      {"\xC3", u"\xFFFD"},
      {"\xE2(\xA1", u"\xFFFD(\xFFFD"},
      {"\xF1\x80\x80\xE1\x80\xC2", u"\xFFFD\xFFFD\xFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlatformFromUtf8(c.Utf8), c.Text) << testing::PrintToString(c.Utf8);
}
