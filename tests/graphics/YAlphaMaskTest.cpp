// Alpha masks: creation and derived data, the anti-aliased disc, the coloured
// bitmap cache and the "MASK" stream, read from blocks that
// tests/fuzz/make_mask_corpus.py wrote with Python's zlib.

#include "graphics/YAlphaMask.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "TestData.h"
#include "core/YException.h"
#include "graphics/GraphicsTestSupport.h"
#include "system/YMemoryStream.h"

namespace {

constexpr const char* InvalidText = "Alphamask stream content is invalid.";
constexpr const char* ReadErrorText = "Could not read the required data from stream.";

std::vector<uint8_t> ReadCorpusFile(const char* name) {
  const auto path = TestSourcePath(std::filesystem::path("tests/fuzz/corpus/mask") / name);
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The coverage the corpus script writes into a width x height mask.
std::vector<uint8_t> ScriptCoverage(int32_t width, int32_t height) {
  std::vector<uint8_t> bytes;
  for (int32_t i = 0; i < width * height; ++i) bytes.push_back(uint8_t((i * 37 + width * 3 + height) % 256));
  return bytes;
}

std::string MessageOf(const YException& e) {
  std::string text;
  for (int32_t i = 0; i < e.GetMessage().GetLength(); ++i) text += char(e.GetMessage()[i]);
  return text;
}

struct LoadCase {
  const char* file;
  bool compressed;
  const char* error;  // nullptr when the block loads
  int32_t width, height;
};

TEST(YAlphaMaskLoad, BlocksWrittenByPythonLoadToTheirBytes) {
  const LoadCase cases[] = {
      {"seed-plain-32x22", false, nullptr, 32, 22},
      {"seed-plain-32x22", true, nullptr, 32, 22},  // the inflate attempt fails, the plain read follows
      {"seed-zlib-32x22", true, nullptr, 32, 22},
      {"seed-zlib-32x22", false, InvalidText, 0, 0},
      {"seed-plain-5x3-ignored-fields", true, nullptr, 5, 3},
      {"seed-zlib-1x1", true, nullptr, 1, 1},
      {"seed-plain-empty", false, nullptr, 0, 0},
      {"seed-zlib-zero-width", true, nullptr, 0, 0},
      {"seed-wrong-magic", true, InvalidText, 0, 0},
      {"seed-short-header", false, ReadErrorText, 0, 0},
      {"seed-empty", true, ReadErrorText, 0, 0},
      {"seed-short-coverage", false, ReadErrorText, 0, 0},
      {"seed-zlib-short-coverage", true, InvalidText, 0, 0},  // the plain retry meets zlib bytes
      {"seed-zlib-truncated", true, InvalidText, 0, 0},
      {"seed-negative-width", false, InvalidText, 0, 0},
      {"seed-negative-height", false, InvalidText, 0, 0},
      {"seed-beyond-limit", false, InvalidText, 0, 0},
      {"seed-beyond-pixel-limit", false, InvalidText, 0, 0},
      {"seed-product-wraps-32-bits", false, InvalidText, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.compressed ? " compressed" : " plain"));
    const std::vector<uint8_t> block = ReadCorpusFile(c.file);
    YAlphaMask mask;
    if (c.error == nullptr) {
      mask.Load(block.data(), int32_t(block.size()), c.compressed);
      ASSERT_EQ(mask.GetWidth(), c.width);
      ASSERT_EQ(mask.GetHeight(), c.height);
      EXPECT_EQ(mask.GetClipRect(), c.width > 0 ? YRect::FromSize(c.width, c.height) : YRect::Empty());
      if (c.width > 0) {
        EXPECT_EQ(CoverageBytes(mask), ScriptCoverage(c.width, c.height));
      }
      continue;
    }
    try {
      mask.Load(block.data(), int32_t(block.size()), c.compressed);
      ADD_FAILURE() << "loaded";
    } catch (const YException& e) {
      EXPECT_EQ(MessageOf(e), c.error);
      EXPECT_EQ(e.GetCode(), std::string(c.error) == ReadErrorText ? YException::StreamData : YException::General);
    }
    EXPECT_TRUE(mask.IsEmpty());
  }
}

TEST(YAlphaMaskLoad, AHeaderFailureLeavesTheMaskAsItWas) {
  YAlphaMask mask;
  mask.Create(3, 3);
  mask.Fill(42);
  for (const char* file : {"seed-wrong-magic", "seed-short-header", "seed-beyond-limit", "seed-negative-width"}) {
    const std::vector<uint8_t> block = ReadCorpusFile(file);
    EXPECT_THROW(mask.Load(block.data(), int32_t(block.size()), false), YException) << file;
    ASSERT_EQ(mask.GetWidth(), 3) << file;
    EXPECT_EQ(CoverageBytes(mask), std::vector<uint8_t>(9, 42)) << file;
  }
  // A coverage read that comes back short leaves the mask empty.
  const std::vector<uint8_t> block = ReadCorpusFile("seed-short-coverage");
  EXPECT_THROW(mask.Load(block.data(), int32_t(block.size()), false), YException);
  EXPECT_TRUE(mask.IsEmpty());
  EXPECT_EQ(mask.GetCoverage(), nullptr);
}

TEST(YAlphaMaskLoad, ReadTakesTheStreamFromItsPosition) {
  std::vector<uint8_t> bytes = {0xAA, 0xBB};
  const std::vector<uint8_t> block = ReadCorpusFile("seed-plain-5x3-ignored-fields");
  bytes.insert(bytes.end(), block.begin(), block.end());
  bytes.push_back(0xCC);
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
  stream.Seek(2, YStream::SeekStart);
  YAlphaMask mask;
  mask.Read(stream);
  EXPECT_EQ(CoverageBytes(mask), ScriptCoverage(5, 3));
  EXPECT_EQ(stream.GetPosition(), int64_t(bytes.size()) - 1);
}

TEST(YAlphaMask, CreateFillAndFree) {
  YAlphaMask mask;
  EXPECT_EQ(mask.GetFlags(), YRaster::FlagScaled);
  mask.Create(4, 2);
  EXPECT_FALSE(mask.IsChanged());
  EXPECT_EQ(mask.GetClipRect(), YRect::FromSize(4, 2));
  mask.SetDerivedBytes(YBuffer(16));
  mask.SetSpans(std::make_unique<std::vector<YMaskSpan>>(1, YMaskSpan{0, 1, 2}));
  mask.Fill(9);
  EXPECT_EQ(CoverageBytes(mask), std::vector<uint8_t>(8, 9));
  EXPECT_EQ(mask.GetSpans(), nullptr);
  EXPECT_EQ(mask.GetDerivedBytes().GetSize(), 0);
  mask.Create(0, 5);
  EXPECT_TRUE(mask.IsEmpty());
  EXPECT_EQ(mask.GetClipRect(), YRect::Empty());
}

TEST(YAlphaMask, FillCircleOfRadiusOne) {
  for (const auto& [value, corner, full] : {std::tuple{255, 149, 255}, std::tuple{128, (129 * 149) >> 8, 128}}) {
    YAlphaMask mask;
    mask.Create(5, 5);
    mask.Fill(0);
    mask.FillCircle({2, 2}, 1, uint8_t(value));
    const uint8_t c = uint8_t(corner), f = uint8_t(full);
    EXPECT_EQ(CoverageBytes(mask), (std::vector<uint8_t>{0, 0, 0, 0, 0,  //
                                                         0, c, f, c, 0,  //
                                                         0, f, f, f, 0,  //
                                                         0, c, f, c, 0,  //
                                                         0, 0, 0, 0, 0}))
        << value;
  }
}

TEST(YAlphaMask, FillCircleWithoutRadiusOrFarAwayDrawsNothing) {
  const struct {
    YPoint centre;
    int32_t radius;
  } cases[] = {
      {{2, 2}, 0},
      {{2, 2}, -3},
      {{2, 2}, INT_MIN},
      {{INT_MIN, INT_MIN}, INT_MAX},
      {{INT_MAX, 2}, INT_MAX - 10},
      {{2, INT_MIN}, 100},
  };
  for (const auto& c : cases) {
    YAlphaMask mask;
    mask.Create(5, 5);
    mask.Fill(7);
    mask.ClearChanged();
    mask.FillCircle(c.centre, c.radius, 255);
    EXPECT_EQ(CoverageBytes(mask), std::vector<uint8_t>(25, 7)) << c.centre.X << " r " << c.radius;
    EXPECT_FALSE(mask.IsChanged());
  }
}

TEST(YAlphaMask, FillCircleOfAHugeRadiusCoversTheMask) {
  YAlphaMask mask;
  mask.Create(4, 4);
  mask.Fill(0);
  mask.FillCircle({1, 1}, INT_MAX, 255);
  EXPECT_EQ(CoverageBytes(mask), std::vector<uint8_t>(16, 255));
}

TEST(YAlphaMask, FillCircleClippedByTheMaskEqualsThePartOfTheWholeDisc) {
  YAlphaMask whole;
  whole.Create(9, 9);
  whole.Fill(0);
  whole.FillCircle({4, 4}, 4, 200);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x) {
      EXPECT_EQ(whole.GetRow(y)[x], whole.GetRow(8 - y)[x]);
      EXPECT_EQ(whole.GetRow(y)[x], whole.GetRow(y)[8 - x]);
    }
  YAlphaMask corner;
  corner.Create(5, 5);
  corner.Fill(0);
  corner.FillCircle({0, 0}, 4, 200);
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(corner.GetRow(y)[x], whole.GetRow(y + 4)[x + 4]) << x << ", " << y;
}

TEST(YAlphaMask, ColoredBitmapIsCachedPerColour) {
  YAlphaMask mask;
  mask.Create(3, 1);
  const uint8_t coverage[3] = {0, 128, 255};
  std::copy(coverage, coverage + 3, mask.GetCoverage());
  const YColor color = YColor::FromValue(0x80112233);
  YBitmap* first = mask.GetColoredBitmap(color);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(PixelValues(*first), (std::vector<uint32_t>{0x00112233, 0x40112233, 0x80112233}));  // (129 x c) >> 8
  EXPECT_EQ(mask.GetColoredBitmap(color), first);
  EXPECT_EQ(PixelValues(*mask.GetColoredBitmap(YColor::FromValue(0xFF000000))),
            (std::vector<uint32_t>{0x00000000, 0x80000000, 0xFF000000}));
  mask.GetColoredBitmap(color);
  mask.Fill(255);
  EXPECT_EQ(PixelValues(*mask.GetColoredBitmap(color)), std::vector<uint32_t>(3, 0x80112233));
}

}  // namespace
