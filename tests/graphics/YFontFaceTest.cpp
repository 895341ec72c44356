#include "graphics/YFontFace.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "graphics/FontTestSupport.h"
#include "system/YModule.h"

namespace {

using FontTest::FontFile;
using FontTest::FromUtf8;

class YFontFaceTest : public FontTest::FontSystemFixture {
 protected:
  // A shared face of an authored font, asked for by the face name.
  YFontFace* Acquire(const std::string& file, bool bold, bool italic, double height, double width = 0.0,
                     const char* faceName = "Tarnwick Test") {
    YFontFileInfo wanted;
    wanted.Path = FromUtf8(FontFile(file).string());
    wanted.Face = FromUtf8(faceName);
    wanted.Bold = bold;
    wanted.Italic = italic;
    return YFontFace::Acquire(wanted, height, width);
  }
  // An unshared face of an authored font, opened but not sized.
  std::unique_ptr<YFontFace> Open(const std::string& file) {
    auto face = std::make_unique<YFontFace>();
    face->OpenFile(FromUtf8(FontFile(file).string()));
    return face;
  }
};

std::string MessageOf(const std::function<void()>& body, int32_t* code = nullptr) {
  try {
    body();
  } catch (const YException& e) {
    if (code != nullptr) *code = e.GetCode();
    return FontTest::ToUtf8(e.GetMessage());
  }
  return "(no exception)";
}

// ---- face names ----

struct NamingCase {
  const char* File;
  const char* Face;
  bool Italic;
  bool Bold;
};

TEST_F(YFontFaceTest, FaceNamesFollowTheStyleNameRules) {
  const NamingCase cases[] = {
      {"TarnwickTest-Regular.ttf", "Tarnwick Test", false, false},
      {"TarnwickTest-BOLD.ttf", "Tarnwick Test", false, true},           // any letter case
      {"TarnwickTestCFF-Italic.otf", "Tarnwick Test CFF", true, false},  // "italic", CFF outlines
      {"TarnwickTest-BoldItalic.ttf", "Tarnwick Test Bold Italic", true, true},
      {"TarnwickTest-Light.ttf", "Tarnwick Test Light", false, false},
  };
  for (const NamingCase& c : cases) {
    SCOPED_TRACE(c.File);
    auto face = Open(c.File);
    EXPECT_EQ(FontTest::ToUtf8(face->Face), c.Face);
    EXPECT_EQ(face->Italic, c.Italic);
    EXPECT_EQ(face->Bold, c.Bold);
    EXPECT_EQ(FontTest::ToUtf8(face->Path), FontFile(c.File).string());
  }
}

TEST_F(YFontFaceTest, AFaceWithoutFamilyNameIsRefused) {
  YFontFileInfo info;
  info.Face = YString("kept");
  auto face = std::make_unique<YFontFace>();
  EXPECT_EQ(MessageOf([&] { face->OpenFile(FromUtf8(FontFile("TarnwickNoFamily.ttf").string())); }),
            "Invalid font family name.");
}

// Reads fontconfig's first family and style, slant and weight of a file.
struct FontconfigRecord {
  std::string Family;
  std::string Style;
  int Slant = 0;
  int Weight = 0;
};

bool QueryFontconfig(const std::string& file, FontconfigRecord& record) {
  const std::string command = "fc-query -f '%{family[0]}\\n%{style[0]}\\n%{slant}\\n%{weight}\\n' '" + file + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) output += buffer;
  if (::pclose(pipe) != 0) return false;
  std::array<std::string, 4> lines;
  size_t start = 0;
  for (std::string& line : lines) {
    const size_t end = output.find('\n', start);
    if (end == std::string::npos) return false;
    line = output.substr(start, end - start);
    start = end + 1;
  }
  record.Family = lines[0];
  record.Style = lines[1];
  record.Slant = std::atoi(lines[2].c_str());
  record.Weight = std::atoi(lines[3].c_str());
  return true;
}

// Names and styles of Debian's font packages, compared with what fontconfig
// reads from the same files under the face-name rules: the family, then the
// style unless it is Regular, Italic or Bold; italic for any slant, bold for
// fontconfig's bold weight (200) and above.
TEST_F(YFontFaceTest, FaceNamesAgreeWithFontconfig) {
  const char* files[] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Italic.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-BoldItalic.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Light.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf",
      "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-MediumItalic.ttf",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    FontconfigRecord record;
    ASSERT_TRUE(QueryFontconfig(file, record)) << "fc-query failed (fontconfig and the font packages are in "
                                                  "tools/packages-test.txt)";
    std::string expected = record.Family;
    if (record.Style != "Regular" && record.Style != "Italic" && record.Style != "Bold")
      expected += " " + record.Style;
    auto face = std::make_unique<YFontFace>();
    face->OpenFile(FromUtf8(file));
    EXPECT_EQ(FontTest::ToUtf8(face->Face), expected);
    EXPECT_EQ(face->Italic, record.Slant != 0);
    EXPECT_EQ(face->Bold, record.Weight >= 200);
  }
}

// ---- opening ----

TEST_F(YFontFaceTest, BytesThatAreNoFontAreRefusedWithTheirMessage) {
  const std::string truncated = [] {
    std::string bytes = FileTest::ReadFile(FontFile("TarnwickTest-Regular.ttf").string());
    return bytes.substr(0, 64);
  }();
  const struct {
    std::string Bytes;
    const char* Message;
  } cases[] = {
      // Long enough for every FreeType driver to look and say it is not theirs.
      {std::string(1000, 'x'), "Invalid file contents. Unknown font file format."},
      {truncated, "Invalid file contents. Invalid font file format."},
  };
  for (const auto& c : cases) {
    auto face = std::make_unique<YFontFace>();
    int32_t code = -1;
    EXPECT_EQ(MessageOf([&] { face->OpenMemory(c.Bytes.data(), int32_t(c.Bytes.size())); }, &code), c.Message);
    EXPECT_EQ(code, 256);
  }
}

TEST_F(YFontFaceTest, AMissingFileRaisesTheFileErrorAndFreesTheBytes) {
  auto face = std::make_unique<YFontFace>();
  EXPECT_THROW(face->OpenFile(FromUtf8("/nonexistent/font.ttf")), YException);
  EXPECT_EQ(face->GetFileBytes().GetSize(), 0);
  EXPECT_EQ(face->GetHandle(), nullptr);
}

// ---- sizes ----

TEST_F(YFontFaceTest, SizesGiveWholePixelMetrics) {
  const struct {
    double Height;
    double Width;
    int32_t Ascender;
    int32_t Descender;
    int32_t LineHeight;
    int32_t AdvanceA;  // 26.6
  } cases[] = {
      {12.0, 0.0, 9, 3, 12, 6 * 64},     {12.0, 24.0, 9, 3, 12, 12 * 64},  // width twice the height: advances double
      {-12.0, 0.0, 9, 3, 12, 6 * 64},                                      // whole pixels
      {-12.0, -24.0, 9, 3, 12, 12 * 64}, {24.0, 0.0, 18, 6, 24, 12 * 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Height);
    SCOPED_TRACE(c.Width);
    auto face = Open("TarnwickTest-Regular.ttf");
    face->SetSize(c.Height, c.Width);
    EXPECT_EQ(face->GetAscender(), c.Ascender);
    EXPECT_EQ(face->GetDescender(), c.Descender);
    EXPECT_EQ(face->GetLineHeight(), c.LineHeight);
    EXPECT_EQ(face->GetHeight(), c.Height);
    EXPECT_EQ(face->GetWidth(), c.Width);
    EXPECT_EQ(face->GetGlyph('a')->AdvanceX, c.AdvanceA);
  }
}

TEST_F(YFontFaceTest, SizesThatCannotBeHandedToFreeTypeAreRefused) {
  const double infinity = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* Label;
    const char* File;
    double Height;
    double Width;
  } cases[] = {
      {"retried down to 1 without a height", "TarnwickZeroHeight.ttf", 12.0, 0.0},
      {"a pixel size FreeType refuses gets one attempt", "TarnwickZeroHeight.ttf", -12.0, 0.0},
      {"negative height, positive width", "TarnwickTest-Regular.ttf", -12.0, 12.0},
      {"negative width, positive height", "TarnwickTest-Regular.ttf", 12.0, -12.0},
      {"negative width, zero height", "TarnwickTest-Regular.ttf", 0.0, -12.0},
      {"beyond the bound", "TarnwickTest-Regular.ttf", 2048.5, 0.0},
      {"pixels beyond the bound", "TarnwickTest-Regular.ttf", -70000.0, 0.0},
      {"26.6 overflow", "TarnwickTest-Regular.ttf", 4e7, 0.0},
      {"infinite", "TarnwickTest-Regular.ttf", infinity, 0.0},
      {"not a number", "TarnwickTest-Regular.ttf", nan, 0.0},
      {"width not a number", "TarnwickTest-Regular.ttf", 12.0, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    auto face = Open(c.File);
    EXPECT_EQ(MessageOf([&] { face->SetSize(c.Height, c.Width); }), "Unable to accept required font size.");
  }
  auto face = Open("TarnwickTest-Regular.ttf");
  face->SetSize(2048.0, 0.0);
  EXPECT_EQ(face->GetLineHeight(), 2048);
}

// Debian's Terminus is bitmap-only, with strikes of 12, 14, 16 ... 32 pixels
// (as ftdump lists them): a size without a strike is refused by FreeType and
// retried at 0.9 times the height until one rounds to a strike.
TEST_F(YFontFaceTest, ARefusedSizeIsRetriedAtNineTenths) {
  const double f = double(0.9f);
  const struct {
    double Asked;
    double Used;  // 0: refused
  } cases[] = {
      {14.0, 14.0},         {15.0, 15.0 * f * f},  // 13.49999 rounds to 13 pixels; 12.15 to the 12-pixel strike
      {30.0, 30.0 * f * f},                        // 27 fails, 24.3 rounds to 24
      {11.0, 0.0},                                 // nothing below 12
      {-15.0, 0.0},                                // a pixel size gets one attempt
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Asked);
    auto face = std::make_unique<YFontFace>();
    face->OpenFile(FromUtf8("/usr/share/fonts/opentype/terminus/terminus-normal.otb"));
    if (c.Used == 0.0) {
      EXPECT_EQ(MessageOf([&] { face->SetSize(c.Asked, 0.0); }), "Unable to accept required font size.");
      continue;
    }
    face->SetSize(c.Asked, 0.0);
    EXPECT_EQ(face->GetHeight(), c.Used);
    EXPECT_EQ(face->GetHandle()->size->metrics.y_ppem, FT_UShort(std::lround(c.Used)));
    EXPECT_GT(face->GetLineHeight(), 0);
  }
}

// The 1-bit strikes come out of FreeType as 1-bit bitmaps; their glyphs become
// coverage of 0 and 255.
TEST_F(YFontFaceTest, OneBitStrikesBecomeFullCoverage) {
  auto face = std::make_unique<YFontFace>();
  face->OpenFile(FromUtf8("/usr/share/fonts/opentype/terminus/terminus-normal.otb"));
  EXPECT_EQ(FontTest::ToUtf8(face->Face), "Terminus Medium");
  face->SetSize(-16.0, 0.0);
  const YGlyph* glyph = face->GetGlyph('M');
  ASSERT_NE(glyph->Mask, nullptr);
  EXPECT_EQ(glyph->AdvanceX, 8 * 64);
  EXPECT_LE(glyph->Mask->GetWidth(), 8);
  int32_t covered = 0;
  for (int32_t y = 0; y < glyph->Mask->GetHeight(); ++y) {
    for (int32_t x = 0; x < glyph->Mask->GetWidth(); ++x) {
      const uint8_t value = glyph->Mask->GetRow(y)[x];
      EXPECT_TRUE(value == 0 || value == 255) << int(value);
      covered += value == 255;
    }
  }
  EXPECT_GT(covered, 10);
}

// ---- sharing ----

TEST_F(YFontFaceTest, FacesAreSharedWhenNameStylesAndSizeAgree) {
  const struct {
    double First;
    double Second;
    bool Shared;
  } cases[] = {
      {12.0, 12.0, true}, {12.0, 12.00005, true}, {12.0, 12.001, false}, {-12.0, -12.0, true}, {-12.0, 12.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Second);
    YFontFace* first = Acquire("TarnwickTest-Regular.ttf", false, false, c.First);
    YFontFace* second = Acquire("TarnwickTest-Regular.ttf", false, false, c.Second);
    EXPECT_EQ(first == second, c.Shared);
    EXPECT_EQ(first->GetRefCount(), c.Shared ? 2 : 1);
    EXPECT_EQ(YFontFace::GetSharedFaceCount(), c.Shared ? 1 : 2);
    EXPECT_TRUE(first->IsShared());
    second->Release();
    EXPECT_EQ(first->GetRefCount(), 1);
    first->Release();
    EXPECT_EQ(YFontFace::GetSharedFaceCount(), 0);
  }
}

TEST_F(YFontFaceTest, StylesAreImitatedByTheTransform) {
  const struct {
    bool Bold;
    bool Italic;
    int32_t AdvanceA;  // 26.6 at 12 pixels
  } cases[] = {
      {false, false, 384},
      {true, false, 480},  // widened 1.25 times
      {false, true, 384},  // slanted: the advance keeps its length
      {true, true, 480},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bold);
    SCOPED_TRACE(c.Italic);
    YFontFace* face = Acquire("TarnwickTest-Regular.ttf", c.Bold, c.Italic, 12.0);
    EXPECT_EQ(face->Bold, c.Bold);
    EXPECT_EQ(face->Italic, c.Italic);
    EXPECT_EQ(face->GetGlyph('a')->AdvanceX, c.AdvanceA);
    FT_Matrix matrix{};
    FT_Get_Transform(face->GetHandle(), &matrix, nullptr);
    EXPECT_EQ(matrix.xx, c.Bold ? 0x14000 : 0x10000);
    EXPECT_EQ(matrix.xy, c.Italic ? 0x4000 : 0);
    EXPECT_EQ(matrix.yx, 0);
    EXPECT_EQ(matrix.yy, 0x10000);
    // The same request finds the same face, with its flags after imitation.
    YFontFace* again = Acquire("TarnwickTest-Regular.ttf", c.Bold, c.Italic, 12.0);
    EXPECT_EQ(again, face);
    EXPECT_EQ(face->GetRefCount(), 2);
    again->Release();
    face->Release();
  }
}

TEST_F(YFontFaceTest, AFileWithTheStylesIsNotTransformed) {
  YFontFace* face = Acquire("TarnwickTest-BoldItalic.ttf", true, true, 12.0);
  FT_Matrix matrix{};
  FT_Get_Transform(face->GetHandle(), &matrix, nullptr);
  EXPECT_EQ(matrix.xx, 0x10000);
  EXPECT_EQ(matrix.xy, 0);
  EXPECT_EQ(face->GetGlyph('a')->AdvanceX, 384);
  face->Release();
}

TEST_F(YFontFaceTest, AFailedCreationLeavesTheTableAsItWas) {
  YFontFace* kept = Acquire("TarnwickTest-Regular.ttf", false, false, 12.0);
  EXPECT_THROW(Acquire("TarnwickZeroHeight.ttf", false, false, 12.0, 0.0, "Tarnwick Zero Height"), YException);
  EXPECT_THROW(Acquire("TarnwickNoFamily.ttf", false, false, 12.0, 0.0, "None"), YException);
  EXPECT_THROW(Acquire("missing.ttf", false, false, 12.0, 0.0, "Missing"), YException);
  EXPECT_EQ(YFontFace::GetSharedFaceCount(), 1);
  kept->Release();
}

// ---- glyphs ----

TEST_F(YFontFaceTest, GlyphsBelow256AndAboveAreDistinctAndStable) {
  auto face = Open("TarnwickTest-Regular.ttf");
  face->SetSize(12.0, 0.0);
  const struct {
    uint16_t Character;
    int32_t Advance;  // whole pixels
    bool HasMask;
  } cases[] = {
      {0x0000, 12, true}, {0x0100, 18, true}, {'a', 6, true},    {'A', 9, true},
      {' ', 3, false},    {'\n', 3, false},   {0x00E4, 6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Character);
    const YGlyph* glyph = face->GetGlyph(c.Character);
    EXPECT_TRUE(glyph->Loaded);
    EXPECT_NE(glyph->GlyphIndex, 0u);
    EXPECT_EQ(glyph->AdvanceX, c.Advance * 64);
    EXPECT_EQ(glyph->AdvanceY, 0);
    EXPECT_EQ(glyph->Mask != nullptr, c.HasMask);
    EXPECT_EQ(face->GetGlyph(c.Character), glyph);
  }
  EXPECT_NE(face->GetGlyph(0x0000), face->GetGlyph(0x0100));
}

TEST_F(YFontFaceTest, AGlyphMaskIsTheBoxCoverage) {
  auto face = Open("TarnwickTest-Regular.ttf");
  face->SetSize(12.0, 0.0);
  const YGlyph* glyph = face->GetGlyph('a');
  ASSERT_NE(glyph->Mask, nullptr);
  // The box spans x 0 to 6 pixels and stands on the baseline, 8.4 pixels high.
  EXPECT_EQ(glyph->Mask->GetWidth(), 6);
  EXPECT_EQ(glyph->BearingX, 0);
  EXPECT_GE(glyph->BearingY, 8);
  EXPECT_LE(glyph->BearingY, 9);
  EXPECT_EQ(glyph->Mask->GetHeight(), glyph->BearingY);
  // Whole rows below the top are fully covered.
  const YAlphaMask& mask = *glyph->Mask;
  for (int32_t y = 1; y < mask.GetHeight(); ++y)
    for (int32_t x = 0; x < mask.GetWidth(); ++x) EXPECT_EQ(mask.GetRow(y)[x], 255) << x << "," << y;
}

TEST_F(YFontFaceTest, AMissingCharacterIsAskedOnceAndTakesNoRoom) {
  const struct { uint16_t Character; } cases[] = {{'\t'}, {0x2603}};
  for (const auto& c : cases) {
    auto face = Open("TarnwickTest-Regular.ttf");
    face->SetSize(12.0, 0.0);
    const YGlyph* glyph = face->GetGlyph(c.Character);
    EXPECT_EQ(face->GetGlyphLoadCount(), 1);
    EXPECT_TRUE(glyph->Loaded);
    EXPECT_EQ(glyph->GlyphIndex, 0u);
    EXPECT_EQ(glyph->AdvanceX, 0);
    EXPECT_EQ(glyph->Mask, nullptr);
    EXPECT_EQ(face->GetGlyph(c.Character), glyph);
    EXPECT_EQ(face->GetGlyphLoadCount(), 1);
  }
}

// Rendered bitmaps of every pixel mode, 3 x 2 pixels with rows padded to 4
// bytes, become the same 8-bit coverage, whichever way their rows run.
TEST(YFontFaceCoverageTest, BitmapsBecomeCoverageRowByRowByTheirPitch) {
  const std::vector<uint8_t> expected = {255, 0, 255, 0, 255, 255};
  const std::vector<uint8_t> grayExpected = {255, 0, 85, 0, 170, 255};
  const struct {
    const char* Label;
    unsigned char Mode;
    int Pitch;
    unsigned short Grays;
    std::vector<uint8_t> Bytes;
    const std::vector<uint8_t>* Coverage;
  } cases[] = {
      {"gray, down", FT_PIXEL_MODE_GRAY, 4, 256, {255, 0, 85, 9, 0, 170, 255, 9}, &grayExpected},
      {"gray, up", FT_PIXEL_MODE_GRAY, -4, 256, {0, 170, 255, 9, 255, 0, 85, 9}, &grayExpected},
      {"mono, down", FT_PIXEL_MODE_MONO, 4, 2, {0xA0, 0, 0, 0, 0x7F, 0, 0, 0}, &expected},
      {"mono, up", FT_PIXEL_MODE_MONO, -4, 2, {0x60, 0, 0, 0, 0xBF, 0, 0, 0}, &expected},
      {"gray 2-bit", FT_PIXEL_MODE_GRAY2, 4, 4, {0xC4, 0, 0, 0, 0x2F, 0, 0, 0}, &grayExpected},
      {"gray 4-bit", FT_PIXEL_MODE_GRAY4, 4, 16, {0xF0, 0x50, 0, 0, 0x0A, 0xF0, 0, 0}, &grayExpected},
      {"colour",
       FT_PIXEL_MODE_BGRA,
       12,
       0,
       {1, 2, 3, 255, 1, 2, 3, 0, 1, 2, 3, 85, 1, 2, 3, 0, 1, 2, 3, 170, 1, 2, 3, 255},
       &grayExpected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    std::vector<uint8_t> bytes = c.Bytes;
    FT_Bitmap bitmap{};
    bitmap.rows = 2;
    bitmap.width = 3;
    bitmap.pitch = c.Pitch;
    bitmap.num_grays = c.Grays;
    bitmap.pixel_mode = c.Mode;
    bitmap.buffer = bytes.data();
    YAlphaMask mask;
    YFontFace::CopyCoverage(bitmap, mask);
    ASSERT_EQ(mask.GetWidth(), 3);
    ASSERT_EQ(mask.GetHeight(), 2);
    EXPECT_EQ(std::vector<uint8_t>(mask.GetCoverage(), mask.GetCoverage() + 6), *c.Coverage);
  }
}

// ---- start and stop ----

TEST(FontSystemTest, StartAndStopAreCounted) {
  EXPECT_FALSE(IsFontSystemStarted());
  StartFontSystem();
  StartFontSystem();
  StopFontSystem();
  EXPECT_TRUE(IsFontSystemStarted());
  StopFontSystem();
  EXPECT_FALSE(IsFontSystemStarted());
  EXPECT_EQ(FontTest::ToUtf8([] {
              try {
                GetFreeTypeLibrary();
              } catch (const YException& e) {
                return e.GetMessage();
              }
              return YString();
            }()),
            "Font system is not started.");
}

TEST(FontSystemTest, TheModuleStartsAndStopsTheFontSystem) {
  InstallFontSystemHooks();
  YModule* module = YModule::Acquire(YString("FontSystemTest"));
  EXPECT_TRUE(IsFontSystemStarted());
  YModuleDecRef(module);
  EXPECT_FALSE(IsFontSystemStarted());
  YModule::SetFontSystemHooks({});
}

TEST(FontSystemTest, AFaceStillReferencedAtStopIsDeletedAndReported) {
  FontTest::Reports().clear();
  const YSystemExceptionSink previous = SetSystemExceptionSink(&FontTest::CaptureReport);
  StartFontSystem();
  YFontFileInfo wanted;
  wanted.Path = FromUtf8(FontFile("TarnwickTest-Regular.ttf").string());
  wanted.Face = YString("Tarnwick Test");
  YFontFace::Acquire(wanted, 12.0, 0.0);  // never released
  StopFontSystem();
  SetSystemExceptionSink(previous);
  EXPECT_EQ(YFontFace::GetSharedFaceCount(), 0);
  ASSERT_EQ(FontTest::Reports().size(), 1u);
  EXPECT_EQ(FontTest::Reports()[0], "SYSTEM EXCEPTION! StopFontSystem: font face still in use");
}

}  // namespace
