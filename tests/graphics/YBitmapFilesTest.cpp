// Image files: the PNG, JPEG, TGA and YIMG readers on fixtures that
// tests/graphics/data/make_images.py wrote (PNG and YIMG by hand with zlib, TGA
// with struct, JPEG with cjpeg and PIL), each against the pixels PIL, djpeg or
// the script's own YIMG decoder gave; refused files with their messages; the
// writers in round trips; loading by extension; library failures met inside
// the stream callbacks. The PNG files written here are left in the build
// folder for the script's check mode (PIL and pngfix read them).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "TestData.h"
#include "core/YException.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/YBitmap.h"
#include "system/StreamTestSupport.h"
#include "system/WriteRefusalTestSupport.h"
#include "system/YMemoryStream.h"
#include "system/YResourceLibrary.h"
#include "system/YZlibStream.h"

namespace {

using StreamTest::ExpectRaise;
using StreamTest::ReadFile;
using StreamTest::ToYString;

constexpr int32_t StreamData = YException::StreamData;
constexpr const char* ReadErrorText = "Could not read the required data from stream.";

std::string FixturePath(const std::string& name) {
  return TestSourcePath(std::filesystem::path("tests/graphics/data/images") / name).string();
}

std::string Fixture(const std::string& name) {
  const std::string path = FixturePath(name);
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  return ReadFile(path);
}

// The bitmap in the text form of the script's .expected files.
std::string Dump(const YBitmap& bitmap) {
  std::ostringstream out;
  char text[16];
  const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
  out << (bitmap.IsPaletteMode() ? "palette " : "rgba ") << w << " " << h << "\n";
  if (bitmap.IsPaletteMode()) {
    for (int32_t k = 0; k < YBitmap::PaletteSize; ++k) {
      std::snprintf(text, sizeof(text), k ? " %08X" : "%08X", bitmap.GetPalette()[k].GetValue());
      out << text;
    }
    out << "\n";
  }
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (bitmap.IsPaletteMode())
        std::snprintf(text, sizeof(text), x ? " %02X" : "%02X", bitmap.GetIndexRow(y)[x]);
      else
        std::snprintf(text, sizeof(text), x ? " %08X" : "%08X", bitmap.GetPixel(x, y).GetValue());
      out << text;
    }
    out << "\n";
  }
  return out.str();
}

enum class Reader { Png, Jpeg, Tga, TgaExpanded, Yimg };

// Reads bytes with one reader through a memory stream.
void ReadWith(YBitmap& bitmap, Reader reader, const std::string& bytes) {
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
  switch (reader) {
    case Reader::Png:
      bitmap.ReadPNG(stream);
      break;
    case Reader::Jpeg:
      bitmap.ReadJPEG(stream);
      break;
    case Reader::Tga:
      bitmap.ReadTGA(stream, false);
      break;
    case Reader::TgaExpanded:
      bitmap.ReadTGA(stream, true);
      break;
    case Reader::Yimg:
      bitmap.LoadYIMG(stream);
      break;
  }
}

// A stream over bytes that raises once `failAt` bytes have been read or written.
class FailingStream : public YStream {
 public:
  FailingStream(std::string bytes, int64_t failAt) : Bytes(std::move(bytes)), FailAt(failAt) {}
  int64_t Read(void* buffer, int64_t count) override {
    if (Position + count > FailAt) ThrowException("The test stream fails.", YException::StreamData);
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, int64_t(Bytes.size()) - Position));
    std::memcpy(buffer, Bytes.data() + Position, size_t(n));
    Position += n;
    return n;
  }
  void Write(const void*, int64_t count) override {
    if (Position + count > FailAt) ThrowException("The test stream is full.", YException::StreamData);
    Position += count;
  }
  void Flush() override {}

 private:
  std::string Bytes;
  int64_t FailAt;
  int64_t Position = 0;
};

// ---- fixtures against their independently decoded pixels ----

struct FixtureCase {
  const char* file;
  Reader reader;
};

class ImageFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(ImageFixture, ReadsThePixelsTheIndependentDecoderGives) {
  const FixtureCase& c = GetParam();
  YBitmap bitmap;
  ReadWith(bitmap, c.reader, Fixture(c.file));
  EXPECT_EQ(Dump(bitmap), ReadFile(FixturePath(std::string(c.file) + ".expected")));
  EXPECT_TRUE(bitmap.IsChanged());
  EXPECT_EQ(bitmap.GetClipRect(), YRect::FromSize(bitmap.GetWidth(), bitmap.GetHeight()));
}

TEST_P(ImageFixture, LoadingTheFileByItsExtensionGivesTheSame) {
  const FixtureCase& c = GetParam();
  YBitmap bitmap;
  bitmap.LoadImageFile(ToYString(FixturePath(c.file)));
  EXPECT_EQ(Dump(bitmap), ReadFile(FixturePath(std::string(c.file) + ".expected")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImageFixture,
    testing::Values(FixtureCase{"png_rgba8.png", Reader::Png}, FixtureCase{"png_rgb8.png", Reader::Png},
                    FixtureCase{"png_rgb16.png", Reader::Png}, FixtureCase{"png_gray1.png", Reader::Png},
                    FixtureCase{"png_gray8.png", Reader::Png}, FixtureCase{"png_gray16.png", Reader::Png},
                    FixtureCase{"png_gray_alpha.png", Reader::Png}, FixtureCase{"png_palette4_trns.png", Reader::Png},
                    FixtureCase{"png_interlaced.png", Reader::Png}, FixtureCase{"jpeg_baseline.jpg", Reader::Jpeg},
                    FixtureCase{"jpeg_progressive.jpg", Reader::Jpeg}, FixtureCase{"jpeg_gray.jpg", Reader::Jpeg},
                    FixtureCase{"jpeg_truncated.jpg", Reader::Jpeg}, FixtureCase{"tga24_bottomup.tga", Reader::Tga},
                    FixtureCase{"tga24_topdown.tga", Reader::Tga}, FixtureCase{"tga32_rle.tga", Reader::Tga},
                    FixtureCase{"tga16.tga", Reader::Tga}, FixtureCase{"tga_map24.tga", Reader::Tga},
                    FixtureCase{"tga_map32.tga", Reader::Tga}, FixtureCase{"tga_gray.tga", Reader::Tga},
                    FixtureCase{"tga_id200.tga", Reader::Tga}, FixtureCase{"yimg_type0.yimg", Reader::Yimg},
                    FixtureCase{"yimg_type1.yimg", Reader::Yimg}, FixtureCase{"yimg_type2.yimg", Reader::Yimg}),
    [](const testing::TestParamInfo<FixtureCase>& info) {
      std::string name = info.param.file;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// ---- refused files ----

struct FailureCase {
  const char* file;
  Reader reader;
  const char* message;
  int32_t code;
};

class RefusedFile : public testing::TestWithParam<FailureCase> {};

TEST_P(RefusedFile, RaisesItsMessageAndCode) {
  const FailureCase& c = GetParam();
  const std::string bytes = Fixture(c.file);
  YBitmap bitmap;
  ExpectRaise([&] { ReadWith(bitmap, c.reader, bytes); }, c.message, c.code);
  // Whatever was reached, the bitmap never claims pixels it does not have.
  if (!bitmap.IsEmpty()) {
    EXPECT_TRUE(bitmap.IsPaletteMode() ? bitmap.GetIndexPlane() != nullptr : bitmap.GetPixels() != nullptr);
  }
}

constexpr const char* PngError = "Error loading a PNG file.";
constexpr const char* TgaCorrupt = "TGA image file is corrupt.";
constexpr const char* TgaInvalid = "Invalid file contents. Invalid TGA header.";
constexpr const char* YimgCorrupt = "YIMG file is corrupt.";

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    testing::Values(
        FailureCase{"fail_png_side.png", Reader::Png, PngError, 0},
        FailureCase{"fail_png_pixels.png", Reader::Png, PngError, 0},
        FailureCase{"fail_png_truncated.png", Reader::Png, PngError, 0},
        FailureCase{"fail_png_not.png", Reader::Png, PngError, 0},
        FailureCase{"fail_jpeg_empty.jpg", Reader::Jpeg, "Error loading JPEG file - Empty input file", 0},
        FailureCase{"fail_jpeg_huge.jpg", Reader::Jpeg,
                    "Error loading JPEG file - Image size exceeds the supported limit.", 0},
        FailureCase{"fail_jpeg_cmyk.jpg", Reader::Jpeg,
                    "Error loading JPEG file - Unsupported color conversion request", 0},
        FailureCase{"fail_tga17.tga", Reader::Tga, "Invalid file contents. No TGA header present.", StreamData},
        FailureCase{"fail_tga_rle_overrun.tga", Reader::Tga, TgaCorrupt, 0},
        FailureCase{"fail_tga_huge.tga", Reader::Tga, TgaCorrupt, 0},
        FailureCase{"fail_tga_short.tga", Reader::Tga, TgaCorrupt, 0},
        FailureCase{"fail_tga_map257.tga", Reader::Tga, TgaInvalid, StreamData},
        FailureCase{"fail_tga_map16.tga", Reader::Tga, TgaInvalid, StreamData},
        FailureCase{"fail_tga_depth15.tga", Reader::Tga, TgaInvalid, StreamData},
        FailureCase{"fail_tga_map_missing.tga", Reader::Tga, TgaCorrupt, 0},
        FailureCase{"fail_tga_map_missing.tga", Reader::TgaExpanded, TgaCorrupt, 0},
        FailureCase{"fail_yimg_jpeg_smaller.yimg", Reader::Yimg, YimgCorrupt, 0},
        FailureCase{"fail_yimg_huge.yimg", Reader::Yimg, YimgCorrupt, 0},
        FailureCase{"fail_yimg_negative_part.yimg", Reader::Yimg, YimgCorrupt, 0},
        FailureCase{"fail_yimg_side.yimg", Reader::Yimg, YimgCorrupt, 0},
        FailureCase{"fail_yimg_magic.yimg", Reader::Yimg, YimgCorrupt, 0},
        FailureCase{"fail_yimg_type3.yimg", Reader::Yimg, "Unknown YIMG file type. Please update the software.", 0},
        FailureCase{"fail_yimg_header.yimg", Reader::Yimg, ReadErrorText, StreamData},
        FailureCase{"fail_yimg_short.yimg", Reader::Yimg, ReadErrorText, StreamData}),
    [](const testing::TestParamInfo<FailureCase>& info) {
      std::string name = std::string(info.param.file) + (info.param.reader == Reader::TgaExpanded ? "_expanded" : "");
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// ---- details of the readers ----

TEST(YBitmapTGA, ColourMappedImagesExpandThroughThePaletteWhenAsked) {
  const std::string bytes = Fixture("tga_map24.tga");
  YBitmap kept, expanded;
  ReadWith(kept, Reader::Tga, bytes);
  ReadWith(expanded, Reader::TgaExpanded, bytes);
  ASSERT_TRUE(kept.IsPaletteMode());
  EXPECT_FALSE(expanded.IsPaletteMode());
  // Slots the 16-entry map leaves stay opaque white.
  for (int32_t k = 16; k < YBitmap::PaletteSize; ++k) EXPECT_EQ(kept.GetPalette()[k].GetValue(), 0xFFFFFFFFu) << k;
  kept.ExpandPalette();
  EXPECT_EQ(Dump(expanded), Dump(kept));
}

TEST(YBitmapTGA, ResourcesAreReadStoredAndCompressed) {
  const std::string bytes = Fixture("tga32_rle.tga");
  YResourceLibrary library;
  library.AddResource("plain.tga", bytes.data(), int64_t(bytes.size()), false);
  library.AddResource("packed.tga", bytes.data(), int64_t(bytes.size()), true);
  for (const YString& name : {YString("plain.tga"), YString("packed.tga")}) {
    YBitmap bitmap;
    bitmap.ReadTGAResource(library.FindResource(name), false);
    EXPECT_EQ(Dump(bitmap), ReadFile(FixturePath("tga32_rle.tga.expected")));
  }
}

TEST(YBitmapTGA, ZeroSidesGiveAnEmptyBitmapWithoutReadingPixels) {
  for (const bool mapped : {false, true}) {
    std::string bytes(18, '\0');
    bytes[1] = mapped ? 1 : 0;
    bytes[2] = mapped ? 1 : 2;
    bytes[5] = mapped ? 2 : 0;
    bytes[7] = mapped ? 24 : 0;
    bytes[12] = 5;  // width 5, height 0
    bytes[16] = mapped ? 8 : 24;
    YBitmap bitmap(3, 3);
    ReadWith(bitmap, Reader::Tga, bytes);
    EXPECT_TRUE(bitmap.IsEmpty()) << mapped;
  }
}

TEST(YBitmapPNG, StreamFailuresInsideTheLibraryBecomeTheReadersMessage) {
  const std::string bytes = Fixture("png_rgba8.png");
  for (const int64_t failAt : {int64_t(0), int64_t(8), int64_t(40), int64_t(bytes.size()) - 5}) {
    FailingStream stream(bytes, failAt);
    YBitmap bitmap;
    ExpectRaise([&] { bitmap.ReadPNG(stream); }, PngError, 0);
  }
}

TEST(YBitmapJPEG, StreamFailuresInsideTheLibraryBecomeTheReadersMessage) {
  // At the first read, and at the read after the data of a file cut short.
  const std::string bytes = Fixture("jpeg_truncated.jpg");
  for (const int64_t failAt : {int64_t(0), int64_t(4096)}) {
    FailingStream stream(bytes, failAt);
    YBitmap bitmap;
    ExpectRaise([&] { bitmap.ReadJPEG(stream); }, "Error loading JPEG file - Input file read error", 0);
  }
}

// ---- PNG writer ----

// The folder the written files are left in for the script's check mode.
std::filesystem::path WrittenFolder() {
  const auto folder = std::filesystem::current_path() / "written_png";
  std::filesystem::create_directories(folder);
  return folder;
}

void SaveWritten(const YBitmap& bitmap, const std::string& name) {
  const auto path = WrittenFolder() / name;
  bitmap.SavePNGFile(ToYString(path.string()));
  StreamTest::WriteFile(path.string() + ".expected", Dump(bitmap));
}

YBitmap PaletteBitmap(int32_t width, int32_t height, bool translucent) {
  YColor palette[YBitmap::PaletteSize];
  for (int32_t k = 0; k < YBitmap::PaletteSize; ++k)
    palette[k] = YColor{uint8_t(k), uint8_t(255 - k), uint8_t(k * 7), 255};
  if (translucent) palette[3].Alpha = 90;
  YBitmap bitmap;
  bitmap.CreatePaletteDirect(width, height, palette);
  for (int32_t i = 0; i < width * height; ++i) bitmap.GetIndexPlane()[i] = uint8_t(i * 5 % 256);
  return bitmap;
}

TEST(YBitmapPNGWrite, ReadingBackGivesTheSameImage) {
  YBitmap rgba;
  FillPattern(rgba, 13, 7, 5);
  SaveWritten(rgba, "written_rgba.png");
  YBitmap opaque = PaletteBitmap(9, 5, false);
  SaveWritten(opaque, "written_palette.png");
  YBitmap translucent = PaletteBitmap(9, 5, true);
  SaveWritten(translucent, "written_palette_trns.png");

  for (const YBitmap* source : {&rgba, &opaque, &translucent}) {
    YMemoryStream stream;
    source->WritePNG(stream);
    stream.Seek(0, YStream::SeekStart);
    YBitmap back;
    back.ReadPNG(stream);
    EXPECT_EQ(Dump(back), Dump(*source));
  }
  YBitmap loaded;
  loaded.LoadPNGFile(ToYString((WrittenFolder() / "written_rgba.png").string()));
  EXPECT_EQ(PixelValues(loaded), PixelValues(rgba));
}

TEST(YBitmapPNGWrite, EmptyBitmapsAndFailingStreamsAreRefused) {
  YBitmap empty;
  YMemoryStream stream;
  ExpectRaise([&] { empty.WritePNG(stream); }, "Empty image cannot be saved to PNG.", 0);
  YBitmap rgba;
  FillPattern(rgba, 8, 8);
  FailingStream full("", 20);
  // The stream's own failure passes through the library unchanged.
  ExpectRaise([&] { rgba.WritePNG(full); }, "The test stream is full.", StreamData);
}

// Screenshots and other pictures are saved only over a regular file: a link
// in their place to a FIFO or a folder, or a loop, is refused and left alone.
TEST(YBitmapPNGWrite, SavingRefusesLinksToAnythingButARegularFile) {
  StreamTest::TempFolder folder;
  WriteRefusalTest::HostileTargets hostile;
  YBitmap rgba;
  FillPattern(rgba, 8, 8);
  const std::string path = folder.File("screenshot.png");
  hostile.ExpectRefused(path, [&]() -> std::optional<std::string> {
    return StreamTest::RaisedMessage([&] { rgba.SavePNGFile(ToYString(path)); });
  });
}

// ---- YIMG ----

TEST(YBitmapYIMG, HeaderGivesTheSizeAndLeavesTheBitmapAlone) {
  const std::string bytes = Fixture("yimg_type2.yimg");
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
  const YBitmap::YIMGHeader header = YBitmap::ReadYIMGHeader(stream);
  EXPECT_EQ(header.Width, 6);
  EXPECT_EQ(header.Height, 13);
  EXPECT_EQ(header.FramePeriod, 5);
  EXPECT_EQ(header.Type, 2);
  EXPECT_EQ(stream.GetPosition(), YBitmap::YIMGHeaderSize);
}

struct RoundTrip {
  int32_t type;
  int32_t framePeriod;
};

TEST(YBitmapYIMG, WrittenImagesLoadBack) {
  // A strip of 4 frames of 10 x 6 (the last one 3 rows short) with smooth
  // colour, so JPEG keeps it close, and any alpha.
  const int32_t width = 10, height = 21;
  YBitmap source(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      source.SetPixel(x, y, YColor{uint8_t(x * 20), uint8_t(y * 10), 128, uint8_t(x * 31 + y * 57)});
  for (const RoundTrip c : {RoundTrip{0, 0}, RoundTrip{1, 0}, RoundTrip{2, 0}, RoundTrip{2, 6}, RoundTrip{2, 21}}) {
    YMemoryStream stream;
    source.WriteYIMG(stream, c.type, c.framePeriod);
    stream.Seek(0, YStream::SeekStart);
    YBitmap back;
    back.LoadYIMG(stream);
    ASSERT_EQ(back.GetWidth(), width);
    ASSERT_EQ(back.GetHeight(), height);
    EXPECT_EQ(stream.GetPosition(), stream.GetSize()) << c.type;
    if (c.type == 0) {
      EXPECT_EQ(PixelValues(back), PixelValues(source));
      continue;
    }
    // Colour as the JPEG decoder gives it; alpha exact (type 2) or opaque.
    YMemoryStream jpeg;
    source.WriteJPEG(jpeg, 90);
    jpeg.Seek(0, YStream::SeekStart);
    YBitmap colour;
    colour.ReadJPEG(jpeg);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const uint8_t alpha = c.type == 2 ? source.GetPixel(x, y).Alpha : 255;
        ASSERT_EQ(back.GetPixel(x, y), colour.GetPixel(x, y).WithAlpha(alpha)) << c.type << " " << x << "," << y;
      }
  }
}

TEST(YBitmapYIMG, ZeroWidthLoadsAsAnEmptyBitmap) {
  YBitmap empty;
  YMemoryStream stream;
  empty.WriteYIMG(stream, 0, 0);
  stream.Seek(0, YStream::SeekStart);
  YBitmap back(4, 4);
  back.LoadYIMG(stream);
  EXPECT_TRUE(back.IsEmpty());
}

TEST(YBitmapYIMG, AlphaPlaneIsCodedAgainstTheFirstFrame) {
  // 2 x 5 with a frame period of 2: rows 2 and 3 against rows 0 and 1, row 4
  // (an incomplete frame) against row 0.
  const uint8_t stored[10] = {10, 250, 20, 30, 128, 128, 138, 100, 0, 255};
  const uint8_t expected[10] = {10, 250, 20, 30, 10, 250, 30, 2, 138, 121};
  YBitmap bitmap(2, 5);
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(stored), 10);
  bitmap.ReadAlphaPlane(2, stream);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(bitmap.GetPixels()[i].Alpha, expected[i]) << i;
  EXPECT_EQ(bitmap.GetPixels()[0].Red, 255);
  // A period of at least the height stores the plane as it is.
  YBitmap plain(2, 5);
  stream.Seek(0, YStream::SeekStart);
  plain.ReadAlphaPlane(5, stream);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(plain.GetPixels()[i].Alpha, stored[i]) << i;
}

TEST(YBitmapYIMG, FramePredictionAddsTheFrameAboveInEveryChannel) {
  YBitmap bitmap;
  FillBitmap(bitmap, 1, 3, {0x10203040, 0x80808080, 0x81827F00});
  YBitmap unchanged(bitmap);
  for (const int32_t period : {0, -1, 3, 4}) {
    YBitmap copy(bitmap);
    copy.ApplyFramePrediction(period);
    EXPECT_EQ(PixelValues(copy), PixelValues(unchanged)) << period;
  }
  bitmap.ApplyFramePrediction(1);
  // Row 1 = row 0 + 0x80 - 128 per byte; row 2 = stored + decoded row 1 - 128.
  EXPECT_EQ(PixelValues(bitmap), (std::vector<uint32_t>{0x10203040, 0x10203040, 0x11222FC0}));
}

TEST(YBitmapYIMG, ExpandPaletteGivesEachPixelItsPaletteColour) {
  YColor palette[YBitmap::PaletteSize] = {};
  palette[5] = YColor::FromValue(0xFFFF0000);
  YBitmap bitmap;
  bitmap.CreatePaletteDirect(3, 2, palette);
  for (int32_t i = 0; i < 6; ++i) bitmap.GetIndexPlane()[i] = i % 2 ? 5 : 0;
  bitmap.ClearChanged();
  bitmap.ExpandPalette();
  EXPECT_FALSE(bitmap.IsPaletteMode());
  EXPECT_EQ(bitmap.GetDirectBitmap(), nullptr);
  EXPECT_TRUE(bitmap.IsChanged());
  EXPECT_EQ(PixelValues(bitmap), (std::vector<uint32_t>{0, 0xFFFF0000, 0, 0xFFFF0000, 0, 0xFFFF0000}));
  const std::vector<uint32_t> before = PixelValues(bitmap);
  bitmap.ExpandPalette();
  EXPECT_EQ(PixelValues(bitmap), before);
}

// ---- loading by extension ----

TEST(YBitmapLoadImageFile, TriesTheReadersByExtensionThenTGA) {
  StreamTest::TempFolder folder;
  const std::string tga = Fixture("tga24_topdown.tga");
  const std::string expected = ReadFile(FixturePath("tga24_topdown.tga.expected"));
  for (const char* name : {"picture.PNG", "picture", "picture.jpeg", "picture.Yimg", "dots.in.folder/picture"}) {
    const std::string path = folder.File(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    StreamTest::WriteFile(path, tga);
    YBitmap bitmap;
    bitmap.LoadImageFile(ToYString(path));
    EXPECT_EQ(Dump(bitmap), expected) << name;
  }
  // A PNG named .tga is no TGA: nothing takes it.
  const std::string misnamed = folder.File("image.tga");
  StreamTest::WriteFile(misnamed, Fixture("png_rgba8.png"));
  YBitmap bitmap;
  ExpectRaise([&] { bitmap.LoadImageFile(ToYString(misnamed)); }, "Could not load image \"" + misnamed + "\".", 0);
  const std::string missing = folder.File("missing.png");
  ExpectRaise([&] { bitmap.LoadImageFile(ToYString(missing)); }, "Could not load image \"" + missing + "\".", 0);
}

// A FIFO (a picture file's name made a pipe by someone) would block the
// reader for ever: refused when it is opened, with no writer on the other
// side.
TEST(YBitmapLoadImageFile, AFifoIsRefusedAtOnce) {
  StreamTest::TempFolder folder;
  for (const char* name : {"pipe.png", "pipe.yimg", "pipe"}) {
    const std::string path = folder.File(name);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << name;
    YBitmap bitmap;
    ExpectRaise([&] { bitmap.LoadImageFile(ToYString(path)); }, "Could not load image \"" + path + "\".", 0);
    if (std::string(name) == "pipe.png") {
      EXPECT_THROW(bitmap.LoadPNGFile(ToYString(path)), YException);
    }
    EXPECT_TRUE(bitmap.IsEmpty()) << name;
  }
}

}  // namespace
