// The vector layer's four-channel rectangle copy and set: row steps in bytes,
// an empty size writes nothing, overlapping rectangles of one image.

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/YVector.h"

namespace {

// A 6 x 5 image of 4-byte pixels, every byte different, with a row step of
// 7 pixels (one pixel of padding that must never be written).
constexpr int32_t Step = 7 * 4;

std::vector<uint8_t> Image() {
  std::vector<uint8_t> bytes(size_t(Step) * 5);
  std::iota(bytes.begin(), bytes.end(), uint8_t(0));
  return bytes;
}

TEST(YVectorRect, CopyMovesTheRectangleRowByRow) {
  const std::vector<uint8_t> source = Image();
  std::vector<uint8_t> target(size_t(Step) * 5, 0xEE);
  YVector::CopyRectC4(source.data() + Step + 4, Step, target.data() + 2 * Step + 8, Step, 3, 2);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x)
      for (int32_t k = 0; k < 4; ++k) {
        const bool inside = y >= 2 && y < 4 && x >= 2 && x < 5;
        const size_t at = size_t(y * Step + x * 4 + k);
        EXPECT_EQ(target[at], inside ? source[size_t((y - 1) * Step + (x - 1) * 4 + k)] : 0xEE) << x << ", " << y;
      }
}

TEST(YVectorRect, EmptySizesWriteNothing) {
  const std::vector<uint8_t> source = Image();
  const uint8_t value[4] = {1, 2, 3, 4};
  for (const auto& [width, height] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-1, 5}, std::pair{5, -7}}) {
    std::vector<uint8_t> target(size_t(Step) * 5, 0xEE);
    YVector::CopyRectC4(source.data(), Step, target.data(), Step, width, height);
    YVector::SetRectC4(value, target.data(), Step, width, height);
    EXPECT_EQ(target, std::vector<uint8_t>(size_t(Step) * 5, 0xEE)) << width << " x " << height;
  }
}

TEST(YVectorRect, SetWritesTheFourBytesOfEveryPixel) {
  std::vector<uint8_t> target(size_t(Step) * 5, 0xEE);
  const uint8_t value[4] = {0x10, 0x20, 0x30, 0x40};
  YVector::SetRectC4(value, target.data() + Step + 4, Step, 5, 3);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 7; ++x)
      for (int32_t k = 0; k < 4; ++k) {
        const bool inside = y >= 1 && y < 4 && x >= 1 && x < 6;
        EXPECT_EQ(target[size_t(y * Step + x * 4 + k)], inside ? value[k] : 0xEE);
      }
}

TEST(YVectorRect, OverlappingRectanglesCopyAsThroughATemporary) {
  for (const int32_t shift : {1, -1}) {
    std::vector<uint8_t> image = Image();
    const std::vector<uint8_t> original = image;
    // Down and right by one pixel (shift 1), or up and left (shift -1).
    const uint8_t* from = image.data() + (shift > 0 ? 0 : Step + 4);
    uint8_t* to = image.data() + (shift > 0 ? Step + 4 : 0);
    YVector::CopyRectC4(from, Step, to, Step, 5, 4);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 5; ++x) {
        const int32_t ty = shift > 0 ? y + 1 : y, tx = shift > 0 ? x + 1 : x;
        const int32_t sy = shift > 0 ? y : y + 1, sx = shift > 0 ? x : x + 1;
        for (int32_t k = 0; k < 4; ++k)
          EXPECT_EQ(image[size_t(ty * Step + tx * 4 + k)], original[size_t(sy * Step + sx * 4 + k)]) << shift;
      }
  }
}

}  // namespace
