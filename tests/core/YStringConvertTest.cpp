#include "core/YStringConvert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace ystringconvert_test {

namespace {

std::vector<unsigned char> BytesOf(const YBuffer& bytes) {
  if (bytes.GetSize() == 0) return {};
  return std::vector<unsigned char>(bytes.GetData(), bytes.GetData() + bytes.GetSize());
}

std::vector<unsigned char> LittleEndian(const std::u16string& units) {
  std::vector<unsigned char> out;
  for (char16_t unit : units) {
    out.push_back(static_cast<unsigned char>(unit & 0xFF));
    out.push_back(static_cast<unsigned char>(unit >> 8));
  }
  return out;
}

YString Wide(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }

}  // namespace

// ---- 8-bit buffers ----

TEST(YStringConvert, CharBufferBorrowsALiteral) {
  const YString literal = "abc";
  for (bool terminate : {false, true}) {
    const YBuffer bytes = GetCharBuffer(literal, terminate);
    EXPECT_TRUE(bytes.IsBorrowed());
    EXPECT_EQ(bytes.GetData(), reinterpret_cast<const unsigned char*>(literal.LiteralChars()));
    EXPECT_EQ(bytes.GetSize(), terminate ? 4 : 3);
    if (terminate) {
      EXPECT_EQ(bytes.GetData()[3], 0);
    }
  }
  const YBuffer empty = GetCharBuffer(YString(), true);
  ASSERT_EQ(empty.GetSize(), 1);
  EXPECT_EQ(empty.GetData()[0], 0);
}

TEST(YStringConvert, CharBufferOfALiteralPrefixIsTerminatedByACopy) {
  static const char constant[] = "abcdef";
  const YString prefix = YString::BorrowLiteral(constant, 3);

  const YBuffer unterminated = GetCharBuffer(prefix, false);
  EXPECT_TRUE(unterminated.IsBorrowed());
  EXPECT_EQ(BytesOf(unterminated), (std::vector<unsigned char>{'a', 'b', 'c'}));

  const YBuffer terminated = GetCharBuffer(prefix, true);
  EXPECT_FALSE(terminated.IsBorrowed());
  EXPECT_EQ(BytesOf(terminated), (std::vector<unsigned char>{'a', 'b', 'c', 0}));
}

TEST(YStringConvert, CharBufferNarrowsWideText) {
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<unsigned char> bytes;  // without the terminator
  };
  const Case cases[] = {
      {"Latin-1 kept", u"\u00E9\u0101", {0xE9, 'a'}},
      {"below 256 never folded", u"\u00C0\u00FF", {0xC0, 0xFF}},
      {"no base letter: low byte", u"\u20AC", {0xAC}},
      {"base letter above 255", u"\u1E9B", {0x7F}},  // long s with dot: base U+017F
      {"Cyrillic short i", u"\u0419", {0x18}},       // base U+0418
      {"ASCII", u"Preset 12", {'P', 'r', 'e', 's', 'e', 't', ' ', '1', '2'}},
      {"empty", u"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const YString text = Wide(c.text);
    const YBuffer plain = GetCharBuffer(text, false);
    EXPECT_FALSE(plain.IsBorrowed());
    EXPECT_EQ(BytesOf(plain), c.bytes);

    std::vector<unsigned char> terminated = c.bytes;
    terminated.push_back(0);
    const YBuffer withZero = GetCharBuffer(text, true);
    EXPECT_FALSE(withZero.IsBorrowed());
    EXPECT_EQ(BytesOf(withZero), terminated);
  }

  const YString longText = Wide(std::u16string(200, u'\u0101'));
  EXPECT_EQ(BytesOf(GetCharBuffer(longText, false)), std::vector<unsigned char>(200, 'a'));
}

// ---- UTF-16 buffers ----

TEST(YStringConvert, WideBufferBorrowsWideText) {
  const YString inlineText = Wide(u"abc");
  const YString blockText = Wide(std::u16string(100, u'\u4E2D'));
  for (const YString* text : {&inlineText, &blockText}) {
    for (bool terminate : {false, true}) {
      const YBuffer bytes = GetWideBuffer(*text, terminate);
      EXPECT_TRUE(bytes.IsBorrowed());
      EXPECT_EQ(bytes.GetData(), reinterpret_cast<const unsigned char*>(text->WideChars()));
      EXPECT_EQ(bytes.GetSize(), 2 * (text->GetLength() + (terminate ? 1 : 0)));
      if (terminate) {
        EXPECT_EQ(bytes.GetData()[bytes.GetSize() - 1], 0);
        EXPECT_EQ(bytes.GetData()[bytes.GetSize() - 2], 0);
      }
    }
  }
  EXPECT_EQ(GetWideBuffer(inlineText, false).GetSize(), 6);
}

TEST(YStringConvert, WideBufferWidensALiteral) {
  const YString literal = "caf\xE9";
  const YBuffer plain = GetWideBuffer(literal, false);
  EXPECT_FALSE(plain.IsBorrowed());
  EXPECT_EQ(BytesOf(plain), LittleEndian(u"caf\u00E9"));

  const YBuffer terminated = GetWideBuffer(literal, true);
  EXPECT_EQ(BytesOf(terminated), LittleEndian(std::u16string(u"caf\u00E9") + char16_t(0)));

  static const char constant[] = "abcdef";
  EXPECT_EQ(BytesOf(GetWideBuffer(YString::BorrowLiteral(constant, 2), true)),
            LittleEndian(std::u16string(u"ab") + char16_t(0)));

  EXPECT_EQ(GetWideBuffer(YString(), false).GetSize(), 0);
  EXPECT_EQ(BytesOf(GetWideBuffer(YString(), true)), (std::vector<unsigned char>{0, 0}));
}

// ---- the byte block ----

TEST(YStringConvert, TextBytesOwnership) {
  YBuffer owned = GetCharBuffer(Wide(u"xyz"), true);
  ASSERT_FALSE(owned.IsBorrowed());
  const unsigned char* data = owned.GetData();

  YBuffer moved(std::move(owned));
  EXPECT_EQ(owned.GetData(), nullptr);
  EXPECT_EQ(owned.GetSize(), 0);
  EXPECT_EQ(moved.GetData(), data);

  YBuffer target = GetCharBuffer("borrowed", false);
  target = std::move(moved);  // drops the borrowed block, takes the owned one
  EXPECT_EQ(target.GetData(), data);
  EXPECT_FALSE(target.IsBorrowed());

  void* detached = target.Detach();
  EXPECT_EQ(detached, data);
  EXPECT_EQ(target.GetData(), nullptr);
  EXPECT_EQ(std::memcmp(detached, "xyz", 4), 0);
  std::free(detached);
}

}  // namespace ystringconvert_test
