#include "system/YStreamText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YException.h"
#include "system/TestByteStream.h"

namespace ystreamtext_test {

namespace {

using Bytes = std::vector<unsigned char>;

Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The 8-bit text of a YString whose units are all below 256 ("?" otherwise).
std::string Narrow(const YString& text) {
  std::string result;
  for (int32_t i = 0; i < text.GetLength(); ++i) result += text[i] < 256 ? char(text[i]) : '?';
  return result;
}

YString Wide(const std::string& text) {
  std::u16string units(text.begin(), text.end());
  return YString::FromUtf16(units.data(), int32_t(units.size()));
}

template <typename Body>
int32_t RaisedCode(Body body, YString* message = nullptr) {
  try {
    body();
  } catch (const YException& e) {
    if (message) *message = e.GetMessage();
    return e.GetCode();
  }
  return -1;
}

// Expected texts from Python: base64.b64encode(bytes, altchars=b'+-').
struct Base64Case {
  const char* Hex;
  const char* Text;
};
const Base64Case kBase64Cases[] = {
    {"", ""},
    {"61", "YQ=="},
    {"6162", "YWI="},
    {"616263", "YWJj"},
    {"61626364", "YWJjZA=="},
    {"6162636465", "YWJjZGU="},
    {"FBFF", "+-8="},
    {"FF", "-w=="},
    {"000000", "AAAA"},
    {"00254A6F94B9DE", "ACVKb5S53g=="},
    {"FBEFBEFFFE", "++++--4="},
    {"FAFBFCFDFEFF00010203040506070809", "+vv8-f7-AAECAwQFBgcICQ=="},
};

TEST(YStreamTextTest, Base64MatchesPythonWithPlusMinusAlphabet) {
  for (const Base64Case& c : kBase64Cases) {
    const Bytes bytes = FromHex(c.Hex);
    std::u16string units(size_t(Base64Length(int64_t(bytes.size()))), u'\0');
    const int32_t written = int32_t(Base64Encode(bytes.data(), int64_t(bytes.size()), units.data()));
    EXPECT_EQ(std::string(units.begin(), units.begin() + written), c.Text) << c.Hex;

    TestByteStream source(bytes);
    YString text;
    EncodeBase64Text(source, text, false, false);
    EXPECT_EQ(Narrow(text), c.Text) << c.Hex;
    EncodeBase64Text(source, text, true, true);
    EXPECT_EQ(Narrow(text), std::string("$") + c.Text) << c.Hex;

    TestByteStream target;
    EXPECT_EQ(DecodeBase64Text(target, text, true), int32_t(bytes.size())) << c.Hex;
    EXPECT_EQ(target.Bytes, bytes) << c.Hex;
    EXPECT_LE(target.WriteCalls, 1);
  }
}

TEST(YStreamTextTest, Base64OfALongStreamIsOneText) {
  Bytes bytes(1000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
  std::u16string whole(size_t(Base64Length(1000)), u'\0');
  Base64Encode(bytes.data(), 1000, whole.data());
  TestByteStream source(bytes);
  YString text;
  EncodeBase64Text(source, text, false, true);
  ASSERT_EQ(text.GetLength(), 1 + 1336);
  EXPECT_EQ(Narrow(text).substr(0, 41), "$AwoRGB8mLTQ7QklQV15lbHN6gYiPlp2kq7K5wMfO");  // Python's first characters
  EXPECT_TRUE(YString::Equals(text.Mid(1, 1336).View(), YTextView(whole.data(), int32_t(whole.size()))));

  TestByteStream target;
  EXPECT_EQ(DecodeBase64Text(target, text, true), 1000);
  EXPECT_EQ(target.Bytes, bytes);
}

struct DecodeCase {
  const char* Text;
  bool Dollar;
  const char* BytesHex;
  int32_t Writes;
};

TEST(YStreamTextTest, DecodeTable) {
  const DecodeCase cases[] = {
      {"", true, "", 0},
      {"$YWJj", true, "616263", 1},
      {"616263", true, "616263", 3},
      {"61626", true, "6162", 2},  // the odd last digit is ignored
      {"aBcD", true, "ABCD", 2},   // either case
      {"YWJj\nZA==", false, "61626364", 1},
      {"YWJj\r\nZA==", false, "616263", 1},    // stops at CR
      {"YW*J", false, "", 0},                  // the first group was not completed
      {"YWJjZ", false, "616263", 1},           // a single leftover character gives nothing
      {"YWJjZA==YWJj", false, "61626364", 1},  // "=" ends the data
      {"$YWJj", false, "", 0},                 // "$" is invalid without dollar mode
      {"$", true, "", 0},
      {"+-8=", false, "FBFF", 1},
      {"+/8=", false, "", 0},  // "/" is not in the alphabet
  };
  for (const DecodeCase& c : cases) {
    TestByteStream target;
    const Bytes expected = FromHex(c.BytesHex);
    EXPECT_EQ(DecodeBase64Text(target, Wide(c.Text), c.Dollar), int32_t(expected.size())) << c.Text;
    EXPECT_EQ(target.Bytes, expected) << c.Text;
    EXPECT_EQ(target.WriteCalls, c.Writes) << c.Text;
  }
}

TEST(YStreamTextTest, DecodeRejectsWideUnitsAndBadHexDigits) {
  TestByteStream target;
  const char16_t wide[] = u"YWJj\u0141A==";
  EXPECT_EQ(DecodeBase64Text(target, YString::FromUtf16(wide, 9), false), 3);
  EXPECT_EQ(target.Bytes, FromText("abc"));

  TestByteStream hex;
  YString message;
  EXPECT_EQ(RaisedCode([&] { DecodeBase64Text(hex, Wide("61Z2"), true); }, &message), YException::General);
  EXPECT_TRUE(message == YTextView("Invalid character to be converted to a number."));
  EXPECT_EQ(hex.Bytes, FromHex("61"));  // written before the bad pair
}

TEST(YStreamTextTest, HexEncode) {
  TestByteStream source(FromHex("000AFF7F80"));
  YString text;
  HexEncode(source, text, false);
  EXPECT_EQ(Narrow(text), "000AFF7F80");
  source.Position = 3;
  HexEncode(source, text, false);
  EXPECT_EQ(Narrow(text), "7F80");
  source.Position = 3;
  HexEncode(source, text, true);  // rewinds first
  EXPECT_EQ(Narrow(text), "000AFF7F80");

  Bytes many(300);
  for (size_t i = 0; i < many.size(); ++i) many[i] = uint8_t(i);
  TestByteStream longer(many);
  HexEncode(longer, text, false);
  ASSERT_EQ(text.GetLength(), 600);
  EXPECT_EQ(Narrow(text).substr(254, 8), "7F808182");
  EXPECT_EQ(Narrow(text).substr(592), "28292A2B");
}

TEST(YStreamTextTest, ReadTextLines) {
  TestByteStream source(FromText("a\r\nb\n\nlast\r"));
  YString line;
  const char* expected[] = {"a", "b", "", "last"};
  for (const char* e : expected) {
    ASSERT_TRUE(TryReadTextLine(source, line));
    EXPECT_EQ(Narrow(line), e);
  }
  EXPECT_FALSE(TryReadTextLine(source, line));
  EXPECT_TRUE(line.IsEmpty());
  YString message;
  EXPECT_EQ(RaisedCode([&] { ReadTextLine(source); }, &message), YException::StreamData);
  EXPECT_TRUE(message == YTextView("Could not load a line from stream."));
}

TEST(YStreamTextTest, LongLinesAndLatin1Bytes) {
  std::string text(600, 'x');
  text[0] = 'A';
  text[599] = 'Z';
  TestByteStream source(FromText(text));
  YString line;
  ASSERT_TRUE(TryReadTextLine(source, line));
  EXPECT_EQ(Narrow(line), text);
  EXPECT_FALSE(TryReadTextLine(source, line));

  // Exactly 255 characters fill the first piece; the next read finds the end.
  TestByteStream exact(FromText(std::string(255, 'q') + "\nnext"));
  EXPECT_EQ(ReadTextLine(exact).GetLength(), 255);
  EXPECT_EQ(Narrow(ReadTextLine(exact)), "next");

  TestByteStream latin(FromHex("E90A"));
  line = ReadTextLine(latin);
  ASSERT_EQ(line.GetLength(), 1);
  EXPECT_EQ(line[0], u'\u00E9');  // a byte, not UTF-8
}

TEST(YStreamTextTest, ReadAllText) {
  TestByteStream source(FromHex("61006209630D0A01647F"));
  YString text;
  ReadAllText(source, text, false);
  // Zero becomes LF; tab and LF stay; CR and 0x01 go; 0x7F is not a control character here.
  EXPECT_EQ(Narrow(text), "a\nb\tc\nd\x7F");

  std::string big(700, 'k');
  TestByteStream longer(FromText(big));
  longer.Position = 650;
  ReadAllText(longer, text, true);
  EXPECT_EQ(text.GetLength(), 700);
}

TEST(YStreamTextTest, StreamAnsweringImpossibleCountsRaises) {
  LyingStream source(100000);
  YString text;
  EXPECT_EQ(RaisedCode([&] { HexEncode(source, text, false); }), YException::StreamData);
  EXPECT_EQ(RaisedCode([&] { ReadAllText(source, text, false); }), YException::StreamData);
  EXPECT_EQ(RaisedCode([&] { EncodeBase64Text(source, text, false, true); }), YException::StreamData);
}

}  // namespace

}  // namespace ystreamtext_test
