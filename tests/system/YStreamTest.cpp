#include "system/YStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/YException.h"

namespace ystream_test {

namespace {

std::string Utf8Of(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);  // messages are ASCII
  return out;
}

// Serves reads from a byte string and records every Write call; everything
// else is the interface's default.
class RecordingStream : public YStream {
 public:
  explicit RecordingStream(std::string source = {}) : Source(std::move(source)) {}
  void Write(const void* data, int64_t count) override {
    Writes.emplace_back(static_cast<const char*>(data), size_t(count));
  }
  int64_t Read(void* buffer, int64_t count) override {
    ReadSizes.push_back(count);
    const int64_t left = int64_t(Source.size()) - Offset;
    const int64_t taken = count < left ? count : left;
    if (taken <= 0) return 0;
    Source.copy(static_cast<char*>(buffer), size_t(taken), size_t(Offset));
    Offset += taken;
    return taken;
  }
  std::string Written() const {
    std::string all;
    for (const std::string& piece : Writes) all += piece;
    return all;
  }

  std::string Source;
  int64_t Offset = 0;
  std::vector<std::string> Writes;
  std::vector<int64_t> ReadSizes;
};

// The same with a position and a size, so the default Seek can work out
// distances from the start and the end.
class PositionedStream : public RecordingStream {
 public:
  using RecordingStream::RecordingStream;
  int64_t GetPosition() override { return Offset; }
  int64_t GetSize() override { return int64_t(Source.size()); }
};

void ExpectRaise(const std::function<void()>& call, const std::string& message, int32_t code) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected: " << message;
  } catch (const YException& e) {
    EXPECT_EQ(Utf8Of(e.GetMessage()), message);
    EXPECT_EQ(e.GetCode(), code);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
}

}  // namespace

TEST(YStreamTest, DefaultServicesNameTheMissingService) {
  YStream stream;
  char byte = 0;
  struct Case {
    const char* message;
    std::function<void()> call;
  } cases[] = {
      {"Service \"return substream\" is not implemented.", [&] { stream.GetSubstream(); }},
      {"Service \"write to stream\" is not implemented.", [&] { stream.Write(&byte, 1); }},
      {"Service \"read from stream\" is not implemented.", [&] { stream.Read(&byte, 1); }},
      {"Service \"get stream position\" is not implemented.", [&] { stream.GetPosition(); }},
      {"Service \"flush stream\" is not implemented.", [&] { stream.Flush(); }},
      {"Service \"end of stream test\" is not implemented.", [&] { stream.IsEnd(); }},
      {"Service \"truncate stream\" is not implemented.", [&] { stream.Truncate(); }},
      {"Service \"stream size detection\" is not implemented.", [&] { stream.GetSize(); }},
      // Services built on others fail with the message of the one they need.
      {"Service \"write to stream\" is not implemented.", [&] { stream.WriteZeros(3); }},
      {"Service \"write to stream\" is not implemented.", [&] { stream.WriteLine(YString("x")); }},
      {"Service \"read from stream\" is not implemented.",
       [&] {
         char line[8];
         stream.ReadLine(line, 8);
       }},
      {"Service \"get stream position\" is not implemented.", [&] { stream.Seek(4, YStream::SeekStart); }},
      {"Service \"stream size detection\" is not implemented.", [&] { stream.Seek(0, YStream::SeekEnd); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ExpectRaise(c.call, c.message, YException::NotImplemented);
  }
  EXPECT_TRUE(stream.IsOpen());
}

TEST(YStreamTest, WriteZerosWritesPiecesOfAtMost1024) {
  RecordingStream stream;
  stream.WriteZeros(2500);
  ASSERT_EQ(stream.Writes.size(), 3u);
  EXPECT_EQ(stream.Writes[0].size(), 1024u);
  EXPECT_EQ(stream.Writes[1].size(), 1024u);
  EXPECT_EQ(stream.Writes[2].size(), 452u);
  EXPECT_EQ(stream.Written(), std::string(2500, '\0'));

  for (int64_t count : {int64_t(0), int64_t(-5), INT64_MIN}) {
    RecordingStream none;
    none.WriteZeros(count);
    EXPECT_TRUE(none.Writes.empty()) << count;
  }
}

TEST(YStreamTest, ReadLineSplitsLines) {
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
      {"CR LF ends a line",
       std::string("a\r\nb"),
       16,
       {{"a", YStream::LineComplete}, {"b", YStream::LineComplete}, {"", YStream::LineEndOfStream}}},
      {"size 2 cuts every character off",
       "ab",
       2,
       {{"a", YStream::LineBufferFull}, {"b", YStream::LineBufferFull}, {"", YStream::LineEndOfStream}}},
      {"CR at the end is dropped", "x\r", 16, {{"x", YStream::LineComplete}, {"", YStream::LineEndOfStream}}},
      {"a lone CR is no line", "\r", 16, {{"", YStream::LineEndOfStream}}},
      {"a lone LF is an empty line", "\n", 16, {{"", YStream::LineComplete}, {"", YStream::LineEndOfStream}}},
      {"a zero byte ends a line",
       std::string("ab\0cd", 5),
       16,
       {{"ab", YStream::LineComplete}, {"cd", YStream::LineComplete}, {"", YStream::LineEndOfStream}}},
      {"two letters and CR LF", "ab\r\n", 16, {{"ab", YStream::LineComplete}, {"", YStream::LineEndOfStream}}},
      {"empty stream", "", 16, {{"", YStream::LineEndOfStream}}},
      {"a line exactly filling the buffer",
       "abc\n",
       4,
       {{"abc", YStream::LineBufferFull}, {"", YStream::LineComplete}, {"", YStream::LineEndOfStream}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingStream stream(c.bytes);
    for (const Step& step : c.steps) {
      std::vector<char> buffer(size_t(c.size), '#');
      EXPECT_EQ(stream.ReadLine(buffer.data(), c.size), step.result);
      EXPECT_EQ(std::string(buffer.data()), step.text);
    }
  }
}

TEST(YStreamTest, ReadLineWithoutRoomReadsNothing) {
  RecordingStream stream("abc");
  char buffer[1] = {'#'};
  EXPECT_EQ(stream.ReadLine(buffer, 1), YStream::LineBufferFull);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(stream.ReadLine(buffer, 0), YStream::LineBufferFull);
  EXPECT_EQ(stream.ReadLine(buffer, -4), YStream::LineBufferFull);
  EXPECT_TRUE(stream.ReadSizes.empty());
}

TEST(YStreamTest, DefaultSeekSkipsForwardOnly) {
  {
    RecordingStream stream("abcdef");
    ExpectRaise([&] { stream.Seek(-1, YStream::SeekCurrent); },
                "Service \"backward seek in a stream\" is not implemented.", YException::NotImplemented);
    ExpectRaise([&] { stream.Seek(0, 3); }, "Invalid seek origin.", YException::InvalidArgument);
    ExpectRaise([&] { stream.Seek(0, -1); }, "Invalid seek origin.", YException::InvalidArgument);
    EXPECT_TRUE(stream.ReadSizes.empty());
  }
  {
    PositionedStream stream(std::string(3000, 'x') + "yz");
    stream.Seek(2500, YStream::SeekStart);
    EXPECT_EQ(stream.ReadSizes, (std::vector<int64_t>{1024, 1024, 452}));
    stream.Seek(-1, YStream::SeekEnd);  // to 3001
    EXPECT_EQ(stream.Offset, 3001);
    char bytes[4] = {};
    EXPECT_EQ(stream.Read(bytes, 1), 1);
    EXPECT_EQ(bytes[0], 'z');
    ExpectRaise([&] { stream.Seek(0, YStream::SeekStart); },
                "Service \"backward seek in a stream\" is not implemented.", YException::NotImplemented);
  }
  {
    // Past the end: stops quietly after the short read.
    RecordingStream stream("abc");
    stream.Seek(5000, YStream::SeekCurrent);
    EXPECT_EQ(stream.ReadSizes, (std::vector<int64_t>{1024}));
    EXPECT_EQ(stream.Offset, 3);
  }
  {
    // Extreme offsets do not overflow into a backward seek.
    PositionedStream stream("abc");
    stream.Seek(INT64_MAX, YStream::SeekEnd);
    EXPECT_EQ(stream.Offset, 3);
  }
}

TEST(YStreamTest, WriteTextAndWriteLine) {
  const char16_t eAcute[] = {0x00E9};
  const char16_t clef[] = {0xD834, 0xDD1E};  // U+1D11E as a surrogate pair
  struct Case {
    const char* name;
    YString text;
    bool line;
    std::string expected;
  } cases[] = {
      {"empty line", YString(), true, "\r\n"},
      {"UTF-16 becomes UTF-8", YString::FromUtf16(eAcute, 1), true, "\xC3\xA9\r\n"},
      {"a literal keeps its bytes", YString("\xE9"), true, "\xE9\r\n"},
      {"surrogate pair is one sequence", YString::FromUtf16(clef, 2), false, "\xF0\x9D\x84\x9E"},
      {"no terminator, no line end", YString("abc"), false, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingStream stream;
    if (c.line)
      stream.WriteLine(c.text);
    else
      stream.WriteText(c.text);
    EXPECT_EQ(stream.Written(), c.expected);
    EXPECT_EQ(stream.Writes.size(), c.line ? 2u : 1u);
  }
}

TEST(YStreamTest, CopyToCopiesInPiecesAndStopsAtTheEnd) {
  struct Case {
    int64_t sourceSize;
    int64_t count;
    int64_t copied;
    std::vector<int64_t> reads;
  } cases[] = {
      {100000, 70000, 70000, {65536, 4464}},
      {1000, 70000, 1000, {65536}},
      {65536, 200000, 65536, {65536, 65536}},
      {1000, 0, 0, {}},
      {1000, -3, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::string bytes(size_t(c.sourceSize), 0);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + 3);
    RecordingStream source(bytes);
    RecordingStream target;
    EXPECT_EQ(YStream::CopyTo(source, target, c.count), c.copied);
    EXPECT_EQ(source.ReadSizes, c.reads);
    EXPECT_EQ(target.Written(), bytes.substr(0, size_t(c.copied)));
  }
}

TEST(YStreamTest, ReadErrorHasStreamDataCode) {
  ExpectRaise([] { RaiseStreamReadError(); }, "Could not read the required data from stream.", YException::StreamData);
}

}  // namespace ystream_test
