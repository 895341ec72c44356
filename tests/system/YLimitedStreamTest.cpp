#include "system/YLimitedStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "system/StreamTestSupport.h"
#include "system/YMemoryStream.h"

namespace ylimitedstream_test {

using StreamTest::ExpectRaise;

namespace {

// A memory stream holding the bytes 0, 1, 2 ... count - 1.
std::unique_ptr<YMemoryStream> Numbered(int count) {
  auto stream = std::make_unique<YMemoryStream>();
  for (int i = 0; i < count; ++i) {
    const unsigned char byte = static_cast<unsigned char>(i);
    stream->Write(&byte, 1);
  }
  return stream;
}

}  // namespace

TEST(YLimitedStreamTest, NonSeekableWindowReadsUpToItsLimit) {
  auto inner = Numbered(20);
  inner->Seek(3, YStream::SeekStart);
  YSizeStream window;
  window.Attach(inner.get(), 8, false, false);
  unsigned char buffer[8] = {};
  EXPECT_EQ(window.Read(buffer, 5), 5);
  EXPECT_EQ(buffer[0], 3);
  EXPECT_EQ(window.Read(buffer, 5), 3);
  EXPECT_EQ(buffer[2], 10);
  EXPECT_TRUE(window.IsEnd());
  EXPECT_EQ(window.Read(buffer, 5), 0);
  EXPECT_EQ(inner->GetPosition(), 11);  // the inner stream continues after the part

  for (int32_t origin : {0, 1, 2, 9}) window.Seek(8, origin);  // the current position: nothing happens
  ExpectRaise([&] { window.Seek(0, YStream::SeekStart); }, "Seeking operation is forbidden for the size-stream.",
              YException::StreamData);
  EXPECT_EQ(window.GetPosition(), 8);
  EXPECT_EQ(window.GetSize(), 8);
  ExpectRaise([&] { window.Read(buffer, -1); }, "Trying to read a block of negative size.", YException::General);
}

TEST(YLimitedStreamTest, WriteStopsAtTheLimit) {
  YMemoryStream inner;
  YSizeStream window;
  window.Attach(&inner, 4, false, false);
  ExpectRaise([&] { window.Write("abcdef", 6); }, "The stream cannot be written, because its size is out of range.",
              YException::StreamData);
  EXPECT_EQ(inner.GetSize(), 4);
  EXPECT_EQ(window.GetPosition(), 4);
  window.Write("", 0);  // nothing left, nothing asked: no error
  ExpectRaise([&] { window.Write("g", 1); }, "The stream cannot be written, because its size is out of range.",
              YException::StreamData);
  ExpectRaise([&] { window.Write("g", -1); }, "Trying to write a block of negative size.", YException::General);
  EXPECT_EQ(inner.GetSize(), 4);
}

TEST(YLimitedStreamTest, SeekableWindowPositionsTheInnerStream) {
  auto inner = Numbered(200);
  inner->Seek(100, YStream::SeekStart);
  YSizeStream window;
  window.Attach(inner.get(), 50, true, false);
  struct Case {
    int64_t offset;
    int32_t origin;
    int64_t count;
  } cases[] = {
      {10, YStream::SeekStart, 10},    {80, YStream::SeekStart, 50},          {-5, YStream::SeekEnd, 45},
      {-100, YStream::SeekCurrent, 0}, {INT64_MAX, YStream::SeekCurrent, 50}, {INT64_MIN, YStream::SeekEnd, 0},
  };
  for (const Case& c : cases) {
    window.Seek(c.offset, c.origin);
    EXPECT_EQ(window.GetPosition(), c.count) << c.offset;
    EXPECT_EQ(inner->GetPosition(), 100 + c.count) << c.offset;
  }
  ExpectRaise([&] { window.Seek(0, 3); }, "Invalid seek origin.", YException::InvalidArgument);
  window.Seek(48, YStream::SeekStart);
  unsigned char buffer[8];
  EXPECT_EQ(window.Read(buffer, 8), 2);
  EXPECT_EQ(buffer[0], 148);
  EXPECT_EQ(buffer[1], 149);
}

TEST(YLimitedStreamTest, OwnershipAndServices) {
  YSizeStream empty;
  EXPECT_FALSE(empty.IsOpen());
  EXPECT_EQ(empty.GetSubstream(), nullptr);
  char byte = 0;
  ExpectRaise([&] { empty.Read(&byte, 1); }, "Size-stream is not attached.", YException::StreamNotInitialized);

  {
    // An owned inner stream goes with the window (the sanitizer sees a leak otherwise).
    YSizeStream owning;
    YMemoryStream* inner = Numbered(4).release();
    owning.Attach(inner, 2, false, true);
    EXPECT_TRUE(owning.IsOpen());
    EXPECT_EQ(owning.GetSubstream(), inner);
    owning.Flush();
  }
  {
    YSizeStream window;
    auto inner = Numbered(4);
    ExpectRaise([&] { window.Attach(inner.get(), -1, false, false); }, "Invalid size-stream limit.",
                YException::InvalidArgument);
    EXPECT_EQ(window.GetSize(), 0);
    EXPECT_EQ(window.Read(&byte, 1), 0);
    ExpectRaise([&] { window.Truncate(); }, "Service \"truncate stream\" is not implemented.",
                YException::NotImplemented);
  }
}

}  // namespace ylimitedstream_test
