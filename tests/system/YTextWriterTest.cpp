#include "system/YTextWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YException.h"
#include "system/TestByteStream.h"
#include "system/YTextReader.h"

namespace {

using Bytes = std::vector<unsigned char>;

YString Wide(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }

std::u16string UnitsOf(const YString& text) {
  std::u16string units;
  for (int32_t i = 0; i < text.GetLength(); ++i) units += text[i];
  return units;
}

const YCodec& Codec(const char* name) { return *YCodec::Find(YString::FromCString(name)); }

}  // namespace

TEST(YTextWriter, WriteLineAddsOneLineFeed) {
  std::vector<const char*> eightBit = {"", "utf8"};
  for (int32_t i = 0; i < CodePageCount; ++i) eightBit.push_back(CodePages[i].Names[0]);
  for (const char* name : eightBit) {
    TestByteStream stream;
    YTextWriter writer(stream, Codec(name));
    writer.WriteLine(YString("x"));
    writer.Close();
    EXPECT_EQ(stream.Bytes, (Bytes{'x', 10})) << name;
  }
  TestByteStream stream;
  YTextWriter writer(stream, Codec("utf16"));
  writer.WriteLine(YString("x"));
  writer.Close();
  EXPECT_EQ(stream.Bytes, (Bytes{'x', 0, 10, 0}));
}

TEST(YTextWriter, HandsTheBufferOnWhenFull) {
  struct Case {
    const char* Codec;
    int64_t Capacity;
    const char* Text;
    std::vector<int64_t> Writes;  // sizes of the Write calls, Close's included
  };
  const Case cases[] = {
      {"", 4, "abcdefg", {3, 3, 1}},  // a byte is stored only below capacity - 1
      {"", 1, "abc", {1, 1, 1}},       {"", 1024, "abc", {3}},
      {"utf8", 4, "\xE9\xE9", {3, 1}},  // two-byte sequences are stored byte by byte
      {"utf16", 4, "abc", {2, 2, 2}},   // capacity - 2 before a unit
      {"utf16", 5, "abc", {4, 2}},     {"utf16", 1, "ab", {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    TestByteStream stream;
    YTextWriter writer(stream, Codec(c.Codec), c.Capacity);
    writer.WriteText(YString::FromCString(c.Text));
    writer.Close();
    EXPECT_EQ(stream.WriteSizes, c.Writes) << c.Codec << " capacity " << c.Capacity << " " << c.Text;
  }
}

TEST(YTextWriter, Utf16HeaderGoesFirst) {
  TestByteStream stream;
  YTextWriter writer(stream, Codec("utf16"));
  writer.WriteHeader();
  writer.WriteText(YString("a"));
  writer.Close();
  EXPECT_EQ(stream.Bytes, (Bytes{0xFF, 0xFE, 'a', 0}));
  EXPECT_EQ(stream.WriteSizes, (std::vector<int64_t>{1, 1, 2}));

  // A header written after text keeps the order of the bytes.
  TestByteStream late;
  YTextWriter lateWriter(late, Codec("utf16"));
  lateWriter.WriteText(YString("a"));
  lateWriter.WriteHeader();
  lateWriter.Close();
  EXPECT_EQ(late.Bytes, (Bytes{'a', 0, 0xFF, 0xFE}));

  for (const char* name : {"", "utf8", "KOI8-R"}) {
    TestByteStream none;
    YTextWriter noneWriter(none, Codec(name));
    noneWriter.WriteHeader();
    noneWriter.Close();
    EXPECT_TRUE(none.Bytes.empty()) << name;
  }
}

TEST(YTextWriter, NothingIsWrittenUntilFlushOrClose) {
  TestByteStream stream;
  {
    YTextWriter writer(stream, Codec("utf8"));
    writer.WriteText(YString("held"));
    EXPECT_EQ(stream.WriteCalls, 0);
    writer.Flush();
    EXPECT_EQ(stream.Bytes, (Bytes{'h', 'e', 'l', 'd'}));
    writer.Flush();  // nothing held: no empty write
    EXPECT_EQ(stream.WriteCalls, 1);
  }
}

TEST(YTextWriter, ClosedWriterRaises) {
  TestByteStream stream;
  unsigned char buffer[16];
  YTextWriter writer(stream, Codec("utf8"), buffer, sizeof(buffer));
  writer.WriteText(YString("ab"));
  writer.Close();
  writer.Close();
  EXPECT_EQ(stream.Bytes, (Bytes{'a', 'b'}));
  try {
    writer.WriteText(YString("c"));
    ADD_FAILURE() << "no error";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetCode(), 258);
  }
}

// Lines written through each codec read back unchanged (with characters each
// codec can hold).
TEST(YTextWriter, RoundTripsThroughTheReader) {
  struct Case {
    const char* Codec;
    std::vector<std::u16string> Lines;
  };
  const Case cases[] = {
      {"", {u"plain", u"", u"caf\u00E9"}},     {"utf8", {u"\u20AC \U0001F600", u"", u"\u00E9\u4E00"}},
      {"utf16", {u"\u20AC \U0001F600", u"x"}}, {"windows-1251", {u"\u041F\u0440\u0438\u0432\u0435\u0442", u"\u20AC"}},
      {"ISO-8859-7", {u"\u0391\u03B2\u03B3"}}, {"Apple Roman", {u"\u00C4\u20AC\u03A9"}},
  };
  for (const Case& c : cases) {
    TestByteStream stream;
    YTextWriter writer(stream, Codec(c.Codec), 7);
    writer.WriteHeader();
    for (const std::u16string& line : c.Lines) writer.WriteLine(Wide(line));
    writer.Close();

    stream.Position = 0;
    YTextReader reader(stream, Codec(c.Codec), 5);
    reader.ReadHeader();
    std::vector<std::u16string> read;
    YString line;
    while (reader.ReadLine(line)) read.push_back(UnitsOf(line));
    EXPECT_EQ(read, c.Lines) << c.Codec;
  }
}
