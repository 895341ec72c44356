#include "files/YYafReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "AudioTestSupport.h"
#include "files/YSampleBuffer.h"
#include "system/StreamTestSupport.h"

using namespace AudioTest;
using StreamTest::RaisedMessage;

namespace {

void ReadYaf(YSampleBuffer& buffer, const Bytes& bytes) {
  ByteStream stream(bytes);
  ReadYafFile(buffer, stream.Stream);
}

}  // namespace

TEST(YYafReaderTest, ScaleAndChannelMajorSamples) {
  YSampleBuffer buffer;
  ReadYaf(buffer, Yaf(44100, 2, 3, 0.5f, {2147483647, 0, -2147483647, 1073741824, -1073741824, 1}));
  ASSERT_EQ(buffer.GetChannelCount(), 2);
  ASSERT_EQ(buffer.GetFrames(), 3);
  EXPECT_EQ(buffer.GetRate(), 44100.0);
  EXPECT_EQ(buffer.GetScale(), 0.5f);
  EXPECT_EQ(buffer.GetBits(), 32);
  const double factor = 0.5 / 2147483647.0;
  EXPECT_EQ(buffer.GetChannel(0)[0], 0.5f);
  EXPECT_EQ(buffer.GetChannel(0)[1], 0.0f);
  EXPECT_EQ(buffer.GetChannel(0)[2], -0.5f);
  EXPECT_EQ(buffer.GetChannel(1)[0], float(1073741824 * factor));
  EXPECT_EQ(buffer.GetChannel(1)[2], float(factor));

  YSampleBuffer unit;
  ReadYaf(unit, Yaf(8000, 1, 1, 1.0f, {2147483647}));
  EXPECT_EQ(unit.GetChannel(0)[0], 1.0f);
}

TEST(YYafReaderTest, DamagedHeadersRaiseTheirMessages) {
  const Bytes good = Yaf(44100, 1, 2, 1.0f, {1, 2});
  Bytes wrongMagic = good;
  wrongMagic[3] = '2';
  const std::string prefix = "Invalid file contents. ";
  ExpectDamagedFiles(
      {
          {"59 bytes", Bytes(good.begin(), good.begin() + 59), prefix + "No YAF header found.", 256},
          {"wrong magic", wrongMagic, prefix + "Invalid YAF header.", 256},
          {"no channels", Yaf(44100, 0, 2, 1.0f, {1, 2}), prefix + "Invalid YAF header.", 256},
          {"no frames", Yaf(44100, 1, 0, 1.0f, {}), prefix + "Invalid YAF header.", 256},
          {"negative rate", Yaf(-1, 1, 2, 1.0f, {1, 2}), prefix + "Invalid YAF header.", 256},
          {"a sample missing", Yaf(44100, 1, 3, 1.0f, {1, 2}), prefix + "Could not load samples.", 256},
          {"half a sample", Bytes(good.begin(), good.end() - 2), prefix + "Could not load samples.", 256},
          // 65536 x 65536 x 4 overflows 32 bits; the file holds nothing of it.
          {"overflowing size", Yaf(44100, 65536, 65536, 1.0f, {1}), prefix + "Could not load samples.", 256},
          {"largest header", Yaf(44100, INT32_MAX, INT32_MAX, 1.0f, {}), prefix + "Could not load samples.", 256},
      },
      ReadYaf);
}
