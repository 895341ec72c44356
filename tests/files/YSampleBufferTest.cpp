#include "files/YSampleBuffer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "AudioTestSupport.h"
#include "files/YWaveChunkList.h"
#include "system/StreamTestSupport.h"

using AudioTest::Bytes;
using StreamTest::ExpectRaise;

namespace {

// Fills every channel with c * 1000 + frame.
void FillPattern(YSampleBuffer& buffer) {
  for (int32_t c = 0; c < buffer.GetChannelCount(); ++c)
    for (int32_t f = 0; f < buffer.GetFrames(); ++f) buffer.GetChannel(c)[f] = float(c * 1000 + f);
}

}  // namespace

TEST(YSampleBufferTest, NewBufferIsEmptyWithItsDefaults) {
  YSampleBuffer buffer;
  EXPECT_EQ(buffer.GetFrames(), 0);
  EXPECT_EQ(buffer.GetChannelCount(), 0);
  EXPECT_EQ(buffer.GetRate(), 48000.0);
  EXPECT_EQ(buffer.GetBits(), 32);
  EXPECT_EQ(buffer.GetScale(), 0.0f);
  EXPECT_TRUE(buffer.IsFloatSource());
  EXPECT_FALSE(buffer.IsBorrowed());
  EXPECT_EQ(buffer.GetCustomChunks(), nullptr);
  EXPECT_EQ(buffer.GetReferenceCount(), 1);
}

TEST(YSampleBufferTest, AllocateGivesAlignedChannelsWithZeroGuards) {
  YSampleBuffer buffer;
  buffer.Allocate(2, 1000);
  ASSERT_EQ(buffer.GetChannelCount(), 2);
  EXPECT_EQ(buffer.GetFrames(), 1000);
  EXPECT_EQ(buffer.GetAllocatedFrames(), 1000);
  FillPattern(buffer);
  for (int32_t c = 0; c < 2; ++c) {
    const float* channel = buffer.GetChannel(c);
    // The block starts one float before the channel, on a 32-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(channel - 1) % 32, 0u);
    EXPECT_EQ(channel[-1], 0.0f);
    EXPECT_EQ(channel[1000], 0.0f);
    EXPECT_EQ(channel[1001], 0.0f);
    EXPECT_EQ(channel[1002], 0.0f);
  }
}

TEST(YSampleBufferTest, AllocateOfTheSameShapeKeepsTheSamples) {
  YSampleBuffer buffer;
  buffer.Allocate(2, 1000);
  FillPattern(buffer);
  const float* before = buffer.GetChannel(1);
  buffer.Allocate(2, 1000);
  EXPECT_EQ(buffer.GetChannel(1), before);
  EXPECT_EQ(buffer.GetChannel(1)[999], 1999.0f);
  buffer.Allocate(2, 999);
  EXPECT_EQ(buffer.GetFrames(), 999);
}

TEST(YSampleBufferTest, PointerArraysFollowTheSmallArrayRule) {
  struct Case {
    int32_t Channels;
    int32_t Capacity;
  };
  const Case cases[] = {{1, 1}, {2, 2}, {3, 4}, {5, 8}, {8, 8}};
  for (const Case& c : cases) {
    YSampleBuffer buffer;
    buffer.Allocate(c.Channels, 4);
    EXPECT_EQ(buffer.GetChannelPointerCapacity(), c.Capacity) << c.Channels;
  }
}

TEST(YSampleBufferTest, NegativeShapesAreRefused) {
  YSampleBuffer buffer;
  ExpectRaise([&] { buffer.Allocate(-1, 10); }, "Invalid sample buffer size.", 2);
  ExpectRaise([&] { buffer.Allocate(1, -10); }, "Invalid sample buffer size.", 2);
}

TEST(YSampleBufferTest, FreeKeepsTheFormatButDropsSamplesAndChunks) {
  YSampleBuffer buffer;
  buffer.SetRate(44100.0);
  buffer.SetBits(24);
  buffer.SetName("drum");
  buffer.Allocate(2, 10);
  buffer.SetCustomChunks(std::make_unique<YWaveChunkList>());
  buffer.Free();
  EXPECT_EQ(buffer.GetFrames(), 0);
  EXPECT_EQ(buffer.GetAllocatedFrames(), 0);
  EXPECT_EQ(buffer.GetChannelPointerCount(), 0);
  EXPECT_EQ(buffer.GetChannelCount(), 2);
  EXPECT_EQ(buffer.GetRate(), 44100.0);
  EXPECT_EQ(buffer.GetBits(), 24);
  EXPECT_EQ(StreamTest::Narrow(buffer.GetName()), "drum");
  EXPECT_EQ(buffer.GetCustomChunks(), nullptr);
}

TEST(YSampleBufferTest, BorrowedMemoryIsNeverFreed) {
  std::vector<float> left(20, 1.0f), right(20, 2.0f);
  float* pointers[2] = {left.data(), right.data()};
  {
    YSampleBuffer buffer;
    buffer.Attach(pointers, 2, 15, 5);
    EXPECT_TRUE(buffer.IsBorrowed());
    EXPECT_EQ(buffer.GetFrames(), 15);
    EXPECT_EQ(buffer.GetChannel(1), right.data() + 5);
    buffer.Free();
    EXPECT_FALSE(buffer.IsBorrowed());
    buffer.Attach(pointers, 2, 15, 0);
  }  // the destructor frees nothing either: AddressSanitizer would report it
  EXPECT_EQ(left[0], 1.0f);
  EXPECT_EQ(right[19], 2.0f);
}

TEST(YSampleBufferTest, AttachRangeIsAViewThatLeavesItsSourceIntact) {
  YSampleBuffer source;
  source.SetRate(22050.0);
  source.SetName("long");
  source.SetBits(16);
  source.Allocate(2, 500);
  FillPattern(source);
  {
    YSampleBuffer view;
    view.AttachRange(source, 100, 10);
    EXPECT_TRUE(view.IsBorrowed());
    EXPECT_EQ(view.GetFrames(), 100);
    EXPECT_EQ(view.GetChannelCount(), 2);
    EXPECT_EQ(view.GetRate(), 22050.0);
    EXPECT_EQ(view.GetAllocatedFrames(), 500);
    EXPECT_EQ(StreamTest::Narrow(view.GetName()), "long");
    EXPECT_EQ(view.GetBits(), 32);  // not copied
    EXPECT_EQ(view.GetChannel(0)[0], 10.0f);
    EXPECT_EQ(view.GetChannel(1)[99], 1109.0f);
    view.Free();
  }
  EXPECT_EQ(source.GetChannel(1)[499], 1499.0f);
  YSampleBuffer all;
  all.AttachRange(source, 1 << 30, 0);
  EXPECT_EQ(all.GetFrames(), 500);
}

TEST(YSampleBufferTest, OwnershipMovesThroughAttachRangeAndDetach) {
  YSampleBuffer receiver;
  {
    YSampleBuffer source;
    source.Allocate(1, 50);
    FillPattern(source);
    receiver.AttachRange(source, source.GetFrames(), 0);
    source.Detach();
    receiver.SetOwning();
    EXPECT_EQ(source.GetFrames(), 0);
    EXPECT_EQ(source.GetChannelPointerCount(), 0);
    EXPECT_EQ(source.GetChannelCount(), 1);
  }
  // The receiver owns the memory now (LeakSanitizer checks that it frees it).
  EXPECT_FALSE(receiver.IsBorrowed());
  EXPECT_EQ(receiver.GetChannel(0)[49], 49.0f);
  EXPECT_EQ(receiver.GetChannel(0)[-1], 0.0f);
}

TEST(YSampleBufferTest, SetFormatReallocatesOnlyOnChangeAndClears) {
  YSampleBuffer buffer;
  buffer.SetFormat(2, 44100.0, 100, false);
  FillPattern(buffer);
  const float* before = buffer.GetChannel(0);
  buffer.SetFormat(2, 44100.0 + 1e-12, 100, false);
  EXPECT_EQ(buffer.GetChannel(0), before);
  EXPECT_EQ(buffer.GetRate(), 44100.0);
  EXPECT_EQ(buffer.GetChannel(0)[5], 5.0f);
  buffer.SetFormat(2, 44100.0, 100, true);
  EXPECT_EQ(buffer.GetChannel(0), before);
  EXPECT_EQ(buffer.GetChannel(1)[99], 0.0f);
  buffer.SetFormat(2, 48000.0, 100, false);
  EXPECT_EQ(buffer.GetRate(), 48000.0);
}

// ---- ConvertSamples ----

TEST(ConvertSamplesTest, IntegerWidthsUseTheSystemsScales) {
  struct Case {
    const char* Name;
    Bytes Data;
    int32_t Bits;
    std::vector<float> Expected;
  };
  const float scale24 = std::bit_cast<float>(uint32_t(0x34000001));
  const Case cases[] = {
      {"8-bit zero point 127", {0, 127, 254, 255}, 8, {-1.0f, 0.0f, 1.0f, 128 * 0.007874016f}},
      {"16-bit over 32767",
       AudioTest::Samples<int16_t>({32767, -32768, 1, 0}),
       16,
       {1.0f, -32768 * 3.0518509e-05f, 3.0518509e-05f, 0.0f}},
      {"24-bit over 8388607",
       AudioTest::Int24({8388607, -8388608, -1, 256}),
       24,
       {8388607 * scale24, -8388608 * scale24, -scale24, 256 * scale24}},
      {"32-bit in double",
       AudioTest::Samples<int32_t>({2147483647, -2147483647 - 1, 1, 0}),
       32,
       {1.0f, float(-2147483648.0 / 2147483647.0), float(1.0 / 2147483647.0), 0.0f}},
      {"64-bit over 2^63",
       AudioTest::Samples<int64_t>({INT64_MAX, INT64_MIN, int64_t(1) << 62, 0}),
       64,
       {1.0f, -1.0f, 0.5f, 0.0f}},
  };
  for (const Case& c : cases) {
    YSampleBuffer buffer;
    ConvertSamples(buffer, c.Data.data(), int32_t(c.Data.size()), c.Bits, 1, false, 0, 0);
    ASSERT_EQ(buffer.GetFrames(), int32_t(c.Expected.size())) << c.Name;
    for (size_t i = 0; i < c.Expected.size(); ++i)
      EXPECT_EQ(buffer.GetChannel(0)[i], c.Expected[i]) << c.Name << " " << i;
  }
  EXPECT_NEAR(-32768 * 3.0518509e-05f, -1.00003, 1e-5);
}

TEST(ConvertSamplesTest, FloatWidthsAreCopiedAndDoublesLimited) {
  YSampleBuffer single;
  const Bytes floats = AudioTest::Samples<float>({0.25f, -3.5f, 1e30f, 7.0f});
  ConvertSamples(single, floats.data(), int32_t(floats.size()), 32, 2, true, 0, 0);
  ASSERT_EQ(single.GetFrames(), 2);
  EXPECT_EQ(single.GetChannel(0)[0], 0.25f);
  EXPECT_EQ(single.GetChannel(1)[0], -3.5f);
  EXPECT_EQ(single.GetChannel(0)[1], 1e30f);
  EXPECT_EQ(single.GetChannel(1)[1], 7.0f);

  YSampleBuffer doubles;
  const Bytes data = AudioTest::Samples<double>({1e6, -1e6, 0.1, -99.5});
  ConvertSamples(doubles, data.data(), int32_t(data.size()), 64, 1, true, 0, 0);
  ASSERT_EQ(doubles.GetFrames(), 4);
  EXPECT_EQ(doubles.GetChannel(0)[0], 100.0f);
  EXPECT_EQ(doubles.GetChannel(0)[1], -100.0f);
  EXPECT_EQ(doubles.GetChannel(0)[2], 0.1f);
  EXPECT_EQ(doubles.GetChannel(0)[3], -99.5f);
}

TEST(ConvertSamplesTest, FramesAreInterleavedAndAPartialFrameIsIgnored) {
  // Three channels, seven samples: two whole frames.
  const Bytes data = AudioTest::Samples<int16_t>({1, 2, 3, 4, 5, 6, 7});
  for (int32_t channels : {1, 2, 3}) {
    YSampleBuffer buffer;
    ConvertSamples(buffer, data.data(), int32_t(data.size()), 16, channels, false, 0, 0);
    ASSERT_EQ(buffer.GetFrames(), 7 / channels) << channels;
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t f = 0; f < buffer.GetFrames(); ++f)
        EXPECT_EQ(buffer.GetChannel(c)[f], float(1 + f * channels + c) * 3.0518509e-05f) << channels;
  }
  // Unaligned float data takes the byte-wise road with the same result.
  Bytes shifted(1, 0);
  const Bytes floats = AudioTest::Samples<float>({1.5f, 2.5f, 3.5f, 4.5f});
  shifted.insert(shifted.end(), floats.begin(), floats.end());
  YSampleBuffer buffer;
  ConvertSamples(buffer, shifted.data() + 1, int32_t(floats.size()), 32, 2, true, 0, 0);
  EXPECT_EQ(buffer.GetChannel(1)[1], 4.5f);
}

TEST(ConvertSamplesTest, SkippedChannelsAndAFirstFrame) {
  YSampleBuffer buffer;
  buffer.Allocate(1, 6);
  FillPattern(buffer);
  // Two source channels, of which one is taken, written from frame 3 on.
  const Bytes data = AudioTest::Samples<int16_t>({100, -1, 200, -1, 300, -1});
  ConvertSamples(buffer, data.data(), int32_t(data.size()), 16, 1, false, 1, 3);
  EXPECT_EQ(buffer.GetChannel(0)[2], 2.0f);
  EXPECT_EQ(buffer.GetChannel(0)[3], 100 * 3.0518509e-05f);
  EXPECT_EQ(buffer.GetChannel(0)[5], 300 * 3.0518509e-05f);
  // A range beyond the buffer is refused rather than written.
  ExpectRaise([&] { ConvertSamples(buffer, data.data(), int32_t(data.size()), 16, 1, false, 1, 4); },
              "Invalid sample conversion arguments.", 2);
}

TEST(ConvertSamplesTest, OtherWidthsRaiseBeforeAnythingIsWritten) {
  YSampleBuffer buffer;
  buffer.Allocate(1, 4);
  FillPattern(buffer);
  const Bytes data(64, 0x11);
  for (int32_t bits : {0, 4, 12, 20, 40, 48, 56, 128}) {
    ExpectRaise([&] { ConvertSamples(buffer, data.data(), int32_t(data.size()), bits, 1, false, 0, 0); },
                "Invalid source bitrate.", 0);
  }
  EXPECT_EQ(buffer.GetFrames(), 4);
  EXPECT_EQ(buffer.GetChannel(0)[3], 3.0f);
}

TEST(AudioMemoryLimitTest, LimitIsCheckedWithGuardsAndRestored) {
  EXPECT_EQ(GetAudioMemoryLimit(), DefaultAudioMemoryLimit);
  SetAudioMemoryLimit(2 * (100 + 4) * 4);
  CheckAudioMemory(2, 100);
  ExpectRaise([] { CheckAudioMemory(2, 101); },
              "Audio file too large to load. Its samples need 840 bytes; the limit is 832 bytes.", 0);
  SetAudioMemoryLimit(0);
  EXPECT_EQ(GetAudioMemoryLimit(), DefaultAudioMemoryLimit);
  ExpectRaise([] { CheckAudioMemory(65535, INT32_MAX); },
              "Audio file too large to load. Its samples need 562941364273140 bytes; the limit is 1073741824 bytes.",
              0);
}
