#include "system/YMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "system/StreamTestSupport.h"

namespace ymemorystream_test {

using StreamTest::ExpectRaise;

namespace {

std::string Content(const YMemoryStream& stream, int64_t size) {
  return std::string(reinterpret_cast<const char*>(stream.GetData()), size_t(size));
}

}  // namespace

TEST(YMemoryStreamTest, WriteGrowsExactlyFirstThenByPowersOfTwo) {
  YMemoryStream stream;
  EXPECT_EQ(stream.GetCapacity(), 0);
  std::vector<int64_t> capacities;
  for (int i = 0; i < 9; ++i) {
    const char byte = char('a' + i);
    stream.Write(&byte, 1);
    capacities.push_back(stream.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<int64_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
  EXPECT_EQ(Content(stream, 9), "abcdefghi");

  YMemoryStream hundred;
  const std::string bytes(100, 'x');
  hundred.Write(bytes.data(), 100);
  EXPECT_EQ(hundred.GetCapacity(), 100);
  hundred.Write("y", 1);
  EXPECT_EQ(hundred.GetCapacity(), 128);
  EXPECT_EQ(hundred.GetSize(), 101);
}

TEST(YMemoryStreamTest, OverwriteKeepsSizeAndSeekClamps) {
  YMemoryStream stream;
  stream.Write("0123456789", 10);
  stream.Seek(0, YStream::SeekStart);
  stream.Write("abc", 3);
  EXPECT_EQ(stream.GetSize(), 10);
  EXPECT_EQ(stream.GetPosition(), 3);
  EXPECT_EQ(Content(stream, 10), "abc3456789");

  struct Case {
    int64_t offset;
    int32_t origin;
    int64_t position;
  } cases[] = {
      {20, YStream::SeekStart, 10}, {-4, YStream::SeekEnd, 6},         {-100, YStream::SeekCurrent, 0},
      {4, YStream::SeekCurrent, 4}, {INT64_MAX, YStream::SeekEnd, 10}, {INT64_MIN, YStream::SeekCurrent, 0},
      {-1, YStream::SeekStart, 0},
  };
  for (const Case& c : cases) {
    stream.Seek(c.offset, c.origin);
    EXPECT_EQ(stream.GetPosition(), c.position) << c.offset << " " << c.origin;
  }
  ExpectRaise([&] { stream.Seek(0, 3); }, "Invalid seek origin.", YException::InvalidArgument);
  stream.Seek(6, YStream::SeekStart);
  EXPECT_FALSE(stream.IsEnd());
  stream.Seek(0, YStream::SeekEnd);
  EXPECT_TRUE(stream.IsEnd());
}

TEST(YMemoryStreamTest, NegativeAndZeroCounts) {
  YMemoryStream stream;
  char buffer[4];
  ExpectRaise([&] { stream.Read(buffer, -1); }, "Trying to read a block of negative size.", YException::General);
  ExpectRaise([&] { stream.Write(buffer, -1); }, "Trying to write a block of negative size.", YException::General);
  ExpectRaise([&] { stream.ReadLine(buffer, -1); }, "Trying to read a string of negative size.", YException::General);
  stream.Write("ab", 2);
  stream.Seek(0, YStream::SeekStart);
  EXPECT_EQ(stream.Read(buffer, 0), 0);
  stream.Write(buffer, 0);
  EXPECT_EQ(stream.GetSize(), 2);
  // A write whose end lies beyond the 64-bit range is refused before anything moves.
  stream.Seek(0, YStream::SeekEnd);
  EXPECT_THROW(stream.Write(buffer, INT64_MAX), std::bad_alloc);
  EXPECT_EQ(stream.GetSize(), 2);
}

TEST(YMemoryStreamTest, ReadStopsAtTheSize) {
  YMemoryStream stream;
  stream.Write("hello", 5);
  stream.Seek(1, YStream::SeekStart);
  char buffer[16] = {};
  EXPECT_EQ(stream.Read(buffer, 16), 4);
  EXPECT_EQ(std::string(buffer, 4), "ello");
  EXPECT_EQ(stream.Read(buffer, 16), 0);
  EXPECT_TRUE(stream.IsEnd());
}

TEST(YMemoryStreamTest, ReadLine) {
  struct Step {
    std::string text;
    int32_t result;
  };
  struct Case {
    const char* name;
    std::string bytes;
    int64_t size;
    std::vector<Step> steps;
  } cases[] = {
      // The zero byte is stored; the c behind it is hidden from text readers.
      {"zero byte is kept",
       std::string("ab\0c\n", 5),
       16,
       {{"ab", YStream::LineComplete}, {"", YStream::LineEndOfStream}}},
      {"long line in pieces",
       "abcde",
       3,
       {{"ab", YStream::LineBufferFull},
        {"cd", YStream::LineBufferFull},
        {"e", YStream::LineComplete},
        {"", YStream::LineEndOfStream}}},
      {"CR LF", "a\r\nb", 16, {{"a", YStream::LineComplete}, {"b", YStream::LineComplete}}},
      {"size 1 stores only the terminator", "abc", 1, {{"", YStream::LineBufferFull}, {"", YStream::LineBufferFull}}},
      {"empty line", "\nx", 16, {{"", YStream::LineComplete}, {"x", YStream::LineComplete}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YMemoryStream stream;
    stream.Write(c.bytes.data(), int64_t(c.bytes.size()));
    stream.Seek(0, YStream::SeekStart);
    for (const Step& step : c.steps) {
      std::vector<char> buffer(size_t(c.size), '#');
      EXPECT_EQ(stream.ReadLine(buffer.data(), c.size), step.result);
      EXPECT_EQ(std::string(buffer.data()), step.text);
    }
  }
  YMemoryStream stream;
  stream.Write(std::string("ab\0c\n", 5).data(), 5);
  stream.Seek(0, YStream::SeekStart);
  char buffer[16];
  stream.ReadLine(buffer, 16);
  EXPECT_EQ(buffer[3], 'c');
  EXPECT_EQ(stream.ReadLine(buffer, 16), YStream::LineEndOfStream);
  EXPECT_EQ(stream.GetPosition(), stream.GetSize());
  char untouched = '#';
  EXPECT_EQ(stream.ReadLine(&untouched, 0), YStream::LineComplete);
  EXPECT_EQ(untouched, '#');
}

TEST(YMemoryStreamTest, DetachHandsOverAnExactOwnedBlock) {
  YMemoryStream stream;
  const std::string bytes(100, 'q');
  stream.Write(bytes.data(), 60);
  stream.Write(bytes.data(), 40);
  EXPECT_EQ(stream.GetCapacity(), 128);
  YBuffer out;
  stream.Detach(out);
  EXPECT_EQ(out.GetSize(), 100);
  EXPECT_FALSE(out.IsBorrowed());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), 100), bytes);
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(stream.GetCapacity(), 0);
  EXPECT_EQ(stream.GetPosition(), 0);
  EXPECT_FALSE(stream.IsBorrowed());
}

TEST(YMemoryStreamTest, AttachReadsInPlace) {
  const char memory[] = "line one\nline two";
  YMemoryStream stream;
  stream.Write("old", 3);
  stream.Attach(memory, int64_t(sizeof memory - 1));
  EXPECT_TRUE(stream.IsBorrowed());
  EXPECT_EQ(stream.GetData(), reinterpret_cast<const unsigned char*>(memory));
  EXPECT_EQ(stream.GetSize(), 17);
  EXPECT_EQ(stream.GetPosition(), 0);
  char line[32];
  EXPECT_EQ(stream.ReadLine(line, 32), YStream::LineComplete);
  EXPECT_STREQ(line, "line one");

  // Detaching a borrowed block passes it on, still borrowed.
  YBuffer out;
  stream.Detach(out);
  EXPECT_TRUE(out.IsBorrowed());
  EXPECT_EQ(out.GetData(), reinterpret_cast<const unsigned char*>(memory));
  EXPECT_EQ(out.GetSize(), 17);

  ExpectRaise([&] { stream.Attach(memory, -1); }, "Trying to read a block of negative size.", YException::General);
}

TEST(YMemoryStreamTest, WritesNeverReallocateOrSpoilBorrowedMemory) {
  {
    // Writable memory: writes inside it land there; a larger write moves the
    // data into an owned block and leaves the caller's memory alone.
    char memory[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    YMemoryStream stream;
    stream.Attach(static_cast<void*>(memory), 8);
    stream.Seek(2, YStream::SeekStart);
    stream.Write("XY", 2);
    EXPECT_EQ(std::string(memory, 8), "abXYefgh");
    EXPECT_TRUE(stream.IsBorrowed());
    stream.Seek(6, YStream::SeekStart);
    stream.Write("1234", 4);
    EXPECT_FALSE(stream.IsBorrowed());
    EXPECT_EQ(std::string(memory, 8), "abXYefgh");
    EXPECT_EQ(stream.GetSize(), 10);
    EXPECT_EQ(Content(stream, 10), "abXYef1234");
  }
  {
    // Read-only memory is copied before the first write.
    static const char memory[] = "constant";
    YMemoryStream stream;
    stream.Attach(memory, 8);
    stream.Write("C", 1);
    EXPECT_STREQ(memory, "constant");
    EXPECT_FALSE(stream.IsBorrowed());
    EXPECT_EQ(Content(stream, 8), "Constant");
  }
  {
    YBuffer block(4);
    std::memcpy(block.GetData(), "wxyz", 4);
    YMemoryStream stream;
    stream.AttachBuffer(block);
    stream.Write("W", 1);
    EXPECT_EQ(block.GetData()[0], 'W');
    stream.Clear();
    EXPECT_EQ(block.GetSize(), 4);  // only forgotten
    EXPECT_EQ(stream.GetCapacity(), 0);
  }
}

TEST(YMemoryStreamTest, ServicesOfTheInterface) {
  YMemoryStream stream;
  stream.Flush();
  EXPECT_TRUE(stream.IsOpen());
  ExpectRaise([&] { stream.Truncate(); }, "Service \"truncate stream\" is not implemented.",
              YException::NotImplemented);
  ExpectRaise([&] { stream.GetSubstream(); }, "Service \"return substream\" is not implemented.",
              YException::NotImplemented);
  stream.WriteLine(YString("x"));
  EXPECT_EQ(Content(stream, 3), "x\r\n");
}

}  // namespace ymemorystream_test
