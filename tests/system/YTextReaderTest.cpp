#include "system/YTextReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YException.h"
#include "system/TestByteStream.h"

namespace ytextreader_test {

namespace {

using Bytes = std::vector<unsigned char>;

std::u16string UnitsOf(const YString& text) {
  std::u16string units;
  for (int32_t i = 0; i < text.GetLength(); ++i) units += text[i];
  return units;
}

std::string Narrow(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Utf16Of(const std::u16string& text) {
  Bytes out;
  for (char16_t unit : text) {
    out.push_back(static_cast<unsigned char>(unit & 0xFF));
    out.push_back(static_cast<unsigned char>(unit >> 8));
  }
  return out;
}

const YCodec& Codec(const char* name) { return *YCodec::Find(YString::FromCString(name)); }

// Every line the reader returns until it answers false.
std::vector<std::u16string> ReadAll(YTextReader& reader) {
  std::vector<std::u16string> lines;
  YString line;
  while (reader.ReadLine(line)) {
    lines.push_back(UnitsOf(line));
    if (lines.size() > 1000) break;
  }
  EXPECT_TRUE(line.IsEmpty());
  return lines;
}

struct LineCase {
  const char* Codec;
  Bytes Input;
  std::vector<std::u16string> Lines;
};

std::vector<LineCase> LineCases() {
  const std::u16string hundred(100, u'q');
  return {
      {"", Of("ab\r\nc"), {u"ab", u"c"}},
      {"", Of("\n"), {u""}},
      {"", Of(""), {}},
      {"", Of("\r\r"), {}},  // only carriage returns: no line
      {"", Of("a\rb\n\nc\n"), {u"ab", u"", u"c"}},
      {"", Of(std::string("a\0b", 3)), {u"a", u"b"}},  // a zero ends a line
      {"", Bytes{0xE9, '\n'}, {u"\u00E9"}},
      {"", Of(std::string(100, 'q')), {hundred}},  // a last line of 100 characters
      {"utf8", Bytes{0xEF, 0xBB, 0xBF, 'a', '\n', 'b'}, {u"a", u"b"}},
      {"utf8", Bytes{0xC3, '\n', 'A', '\n'}, {u"\u0001A"}},  // LF inside a broken sequence is consumed
      {"utf8", Bytes{'x', 0xF0, 0x9F, 0x98, 0x80, '\r', '\n'}, {u"x\U0001F600"}},
      {"utf8", Bytes{'x', 0xE2, 0x82}, {u"x"}},        // open sequence at the end: nothing
      {"utf8", Bytes{0xC0, 0x8A, 'y'}, {u"\uFFFDy"}},  // an overlong line feed is no line end
      {"utf16", Utf16Of(u"ab\r\nc"), {u"ab", u"c"}},
      {"utf16", Utf16Of(u"\u20AC\n\U0001F600"), {u"\u20AC", u"\U0001F600"}},
      {"utf16", Bytes{'a', 0, '\n', 0, 'b'}, {u"a"}},               // a last odd byte is dropped
      {"utf16", Bytes{0x0A, 0x01, 0x00, 0x0A}, {u"\u010A\u0A00"}},  // line feeds only as whole units
      {"windows-1252", Bytes{0x80, 'a', '\n', 0x81}, {u"\u20ACa", u"\uFFFD"}},
      {"KOI8-R", Bytes{0xC1, 0xC2}, {u"\u0430\u0431"}},
  };
}

}  // namespace

// Every case is read with every combination of buffer size and stream piece
// size, so that refills fall at every position inside sequences and line ends.
TEST(YTextReader, LineRulesHoldAcrossRefills) {
  for (const LineCase& c : LineCases()) {
    for (int64_t bufferSize : {1, 2, 3, 7, 1024}) {
      for (int64_t piece : {int64_t(1), int64_t(2), int64_t(5), INT64_MAX}) {
        TestByteStream stream(c.Input);
        stream.MaxRead = piece;
        YTextReader reader(stream, Codec(c.Codec), bufferSize);
        EXPECT_EQ(ReadAll(reader), c.Lines) << "codec '" << c.Codec << "' input " << ::testing::PrintToString(c.Input)
                                            << " buffer " << bufferSize << " piece " << piece;
      }
    }
  }
}

TEST(YTextReader, RefillsWithOneReadOfTheBufferSize) {
  TestByteStream stream(Of("line one\nline two\n"));
  YTextReader reader(stream, Codec("utf8"), 4);
  YString line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(Narrow(line), "line one");
  EXPECT_EQ(stream.ReadCalls, 3);  // 4 + 4 + 4 bytes: the line end is in the third piece
  EXPECT_EQ(stream.Position, 12);
}

TEST(YTextReader, ReadsFromABorrowedBuffer) {
  unsigned char buffer[3];
  TestByteStream stream(Of("abcdef\ngh"));
  YTextReader reader(stream, Codec(""), buffer, sizeof(buffer));
  EXPECT_EQ(ReadAll(reader), (std::vector<std::u16string>{u"abcdef", u"gh"}));
}

TEST(YTextReader, Utf16Header) {
  struct Case {
    Bytes Input;
    const char* Message;  // nullptr: accepted
    int32_t Code;
  };
  const Case cases[] = {
      {{0xFF, 0xFE, 'a', 0}, nullptr, 0},
      {{0xFE, 0xFF, 'a', 0}, "Invalid UTF8 header.", 0},
      {{0xFF}, "Could not read the required data from stream.", 256},
      {{}, "Could not read the required data from stream.", 256},
  };
  for (const Case& c : cases) {
    TestByteStream stream(c.Input);
    YTextReader reader(stream, Codec("utf16"));
    if (c.Message == nullptr) {
      reader.ReadHeader();
      EXPECT_EQ(ReadAll(reader), (std::vector<std::u16string>{u"a"}));
      continue;
    }
    try {
      reader.ReadHeader();
      ADD_FAILURE() << "no error for " << ::testing::PrintToString(c.Input);
    } catch (const YException& e) {
      EXPECT_EQ(Narrow(e.GetMessage()), c.Message);
      EXPECT_EQ(e.GetCode(), c.Code);
    }
  }
}

TEST(YTextReader, OtherCodecsReadNoHeader) {
  for (const char* name : {"", "utf8", "latin2"}) {
    TestByteStream stream(Bytes{0xFF, 0xFE, '\n'});
    YTextReader reader(stream, Codec(name));
    reader.ReadHeader();
    EXPECT_EQ(stream.ReadCalls, 0) << name;
  }
}

TEST(YTextReader, StreamErrorsPassThrough) {
  // The interface's default Read raises "Service \"read from stream\" is not implemented.".
  YStream bare;
  YTextReader reader(bare, Codec("utf8"));
  YString line;
  try {
    reader.ReadLine(line);
    ADD_FAILURE() << "no error";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
}

TEST(YTextReader, AStreamThatOverstatesItsReadIsClamped) {
  // The stream stores nothing and claims a megabyte: only the buffer's own
  // eight bytes are taken.
  unsigned char buffer[8] = {'a', 'b', '\n', 'c', 'd', 'e', 'f', '\n'};
  LyingStream stream(1 << 20);
  YTextReader reader(stream, Codec(""), buffer, sizeof(buffer));
  YString line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(Narrow(line), "ab");
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(Narrow(line), "cdef");
}

}  // namespace ytextreader_test
