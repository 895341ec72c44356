// The readers shared by every look and bitmap of the textured style: the
// placement header, the rectangle part and its word lists, the "image"
// children with their preparation, the scale modes and the finishing step.

#include <gtest/gtest.h>

#include <string>

#include <zlib.h>

#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YElementImage.h"
#include "system/StreamTestSupport.h"

namespace yelementimage_test {

namespace {

using ElementTest::Image;
using ElementTest::Plain;
using ElementTest::Rgba;

const YColor White = YColor::FromRgba(255, 255, 255);

class ElementImageTest : public ElementTest::ElementFixture {
 protected:
  // A look read from the fragment over the built-in defaults.
  YElementImage& Look(YStyle& style, const std::string& xml, int32_t scaleMode = YElementImage::ScaleNever) {
    Looks.push_back(std::make_unique<YElementImage>());
    const YElementImage builtIn;
    Looks.back()->Load(Parse(xml), style, builtIn, scaleMode);
    return *Looks.back();
  }
  std::vector<std::unique_ptr<YElementImage>> Looks;
};

TEST_F(ElementImageTest, BuiltInDefaultsOfALook) {
  const YElementImage look;
  EXPECT_EQ(look.minw + look.minh + look.hcorner + look.vcorner, 0);
  EXPECT_EQ(look.oversampling, 1);
  EXPECT_EQ(look.hfill + look.vfill + look.fill, 0);
  EXPECT_EQ(look.width + look.height + look.cornerSize, 0);
  EXPECT_FALSE(look.minimalSizeByCorners);
  EXPECT_EQ(look.lineWidth, 1);
  EXPECT_EQ(look.op, 1);
  EXPECT_EQ(look.alpha, 255);
  EXPECT_EQ(look.color.GetValue() | look.rectangleColor.GetValue(), 0u);
  EXPECT_EQ(look.rectangleBorderX + look.rectangleBorderY + look.rectangleOfsX + look.rectangleOfsY, 0);
  EXPECT_EQ(look.gradient, 16);
  EXPECT_EQ(look.gradientType, 2);
  EXPECT_EQ(look.cornerType, 1);
  EXPECT_EQ(look.inversion, 3);
  EXPECT_FALSE(look.loaded);
  EXPECT_TRUE(look.bitmaps.IsEmpty());
  EXPECT_EQ(look.firstBitmapSize, (YPoint{1, 1}));
  EXPECT_EQ(look.value, nullptr);
  EXPECT_EQ(look.arcStart, nullptr);
}

// Each row reads a look over a defaults look whose every key differs from
// the built-in defaults, so a key the node does not give shows inheritance.
TEST_F(ElementImageTest, HeaderAndRectangleAreReadKeyByKeyOverTheDefaults) {
  YTexturedStyle& style = MakeStyle({});
  YElementImage defaults;
  defaults.LoadHeader(Parse(R"(<element minw="5" minh="6" hcorner="1" vcorner="2" Oversampling="2" hfill="Pattern"
      vfill="VPattern" fill="HPattern" width="30" height="40" minimalsizebycorners="1" cornersize="3" linewidth="2"
      op="Screen" alpha="128" color="11223344" rectanglecolor="55667788" rectangleborderx="4" rectanglebordery="5"
      rectangleofsx="6" rectangleofsy="7" gradient="20" gradienttype="Horizontal" cornertype="Triangle"
      inversion="Inverted"/>)"),
                      style, YElementImage());
  struct Row {
    const char* Name;
    const char* Xml;
    const char* Expected;  // the fields in the order printed below
  };
  const auto fields = [](const YElementImage& l) {
    return std::to_string(l.minw) + " " + std::to_string(l.minh) + " " + std::to_string(l.hcorner) + " " +
           std::to_string(l.vcorner) + " " + std::to_string(l.oversampling) + " " + std::to_string(l.hfill) + " " +
           std::to_string(l.vfill) + " " + std::to_string(l.fill) + " | " + std::to_string(l.width) + " " +
           std::to_string(l.height) + " " + std::to_string(l.minimalSizeByCorners) + " " +
           std::to_string(l.cornerSize) + " " + std::to_string(l.lineWidth) + " " + std::to_string(l.op) + " " +
           std::to_string(l.alpha) + " " + Rgba(l.color) + " " + Rgba(l.rectangleColor) + " " +
           std::to_string(l.rectangleBorderX) + " " + std::to_string(l.rectangleBorderY) + " " +
           std::to_string(l.rectangleOfsX) + " " + std::to_string(l.rectangleOfsY) + " " + std::to_string(l.gradient) +
           " " + std::to_string(l.gradientType) + " " + std::to_string(l.cornerType) + " " +
           std::to_string(l.inversion);
  };
  const Row rows[] = {
      {"everything inherited but the factor", "<normal/>",
       "5 6 1 2 1 3 2 1 | 30 40 1 3 2 4 128 17,34,51,68 85,102,119,136 4 5 6 7 20 4 9 1"},
      {"keys without regard to case",
       R"(<normal MINW="9" HCorner="3" oversampling="3" FILL="pattern" Width="8" RectangleColor="FF000080"
           GradientType="vertical INVERTED" CORNERTYPE="round exterior" Inversion="by the parent"/>)",
       "9 6 3 2 3 3 2 3 | 8 40 1 3 2 4 128 17,34,51,68 255,0,0,128 4 5 6 7 20 1 2 2"},
      {"empty words: layouts and op keep the default, the others fall back",
       R"(<normal vfill="" op="" gradienttype="" cornertype="" inversion="" color=""/>)",
       "5 6 1 2 1 3 2 1 | 30 40 1 3 2 4 128 17,34,51,68 85,102,119,136 4 5 6 7 20 2 1 3"},
      {"unknown words", R"(<normal vfill="tile" op="tile" gradienttype="up" cornertype="star" inversion="maybe"/>)",
       "5 6 1 2 1 3 0 1 | 30 40 1 3 2 1 128 17,34,51,68 85,102,119,136 4 5 6 7 20 2 1 3"},
      {"six digits are opaque; alpha keeps the low 8 bits; op by name",
       R"(<normal color="FF0000" alpha="257" op="COPY"/>)",
       "5 6 1 2 1 3 2 1 | 30 40 1 3 2 12 1 255,0,0,255 85,102,119,136 4 5 6 7 20 4 9 1"},
      {"a factor below 1 is 1", R"(<normal Oversampling="0"/>)",
       "5 6 1 2 1 3 2 1 | 30 40 1 3 2 4 128 17,34,51,68 85,102,119,136 4 5 6 7 20 4 9 1"},
      {"a negative factor is 1", R"(<normal Oversampling="-3"/>)",
       "5 6 1 2 1 3 2 1 | 30 40 1 3 2 4 128 17,34,51,68 85,102,119,136 4 5 6 7 20 4 9 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    YElementImage look;
    look.LoadHeader(Parse(row.Xml), style, defaults);
    EXPECT_EQ(fields(look), row.Expected);
  }
}

TEST_F(ElementImageTest, WordReadersFallBackAsTheirListsSay) {
  YXmlNode& node = Parse(R"(<n empty="" bad="zigzag" g="Horizontal DOUBLE inverted" c="Round top &amp; bottom line"
      i="NOT INVERTED"/>)");
  const auto key = [](const char* name) { return YHashedName::FromAscii(name); };
  EXPECT_EQ(ReadGradientType(node, key("missing"), 6), 6);
  EXPECT_EQ(ReadGradientType(node, key("empty"), 6), 2);
  EXPECT_EQ(ReadGradientType(node, key("bad"), 6), 2);
  EXPECT_EQ(ReadGradientType(node, key("g"), 0), 7);
  EXPECT_EQ(ReadCornerType(node, key("missing"), 9), 9);
  EXPECT_EQ(ReadCornerType(node, key("empty"), 9), 1);
  EXPECT_EQ(ReadCornerType(node, key("bad"), 9), 1);
  EXPECT_EQ(ReadCornerType(node, key("c"), 0), 8);
  EXPECT_EQ(ReadInversion(node, key("missing"), 1), 1);
  EXPECT_EQ(ReadInversion(node, key("empty"), 1), 3);
  EXPECT_EQ(ReadInversion(node, key("bad"), 1), 3);
  EXPECT_EQ(ReadInversion(node, key("i"), 3), 0);
}

TEST_F(ElementImageTest, InvertedBitmapsInvertTheColoursReadFromTheirNode) {
  YTexturedStyle& style = MakeStyle({{"invertbitmaps", "1"}});
  EXPECT_TRUE(style.InvertBitmaps);
  YElementImage defaults;
  defaults.LoadHeader(Parse(R"(<element color="000000FF"/>)"), style, YElementImage());
  EXPECT_EQ(Rgba(defaults.color), "255,255,255,255");
  YElementImage look;
  look.LoadHeader(Parse(R"(<normal rectanglecolor="402010FF"/>)"), style, defaults);
  EXPECT_EQ(Rgba(look.rectangleColor), "191,95,47,255");
  // Inherited: inverted once, where it was read.
  EXPECT_EQ(Rgba(look.color), "255,255,255,255");
}

TEST_F(ElementImageTest, ImageChildrenLoadAndPrepareTheirBitmaps) {
  const YColor mid = YColor::FromRgba(200, 100, 127, 90);
  YTexturedStyle& style =
      MakeStyle({{"MainColor0", "FF0000FF"}}, {Plain("mid", 4, 2, mid), Plain("white", 3, 3, White)});
  struct Row {
    const char* Name;
    const char* Xml;
    int32_t Width, Height;
    YColor Pixel;
    int32_t Minw, Minh;
  };
  const Row rows[] = {
      {"as stored", R"(<normal><image id="mid"/></normal>)", 4, 2, mid, 1, 1},
      {"minimal size at least two corners and one", R"(<normal minw="15" minh="25"><image id="MID" hcorner="10"
           vcorner="12"/></normal>)",
       4, 2, mid, 21, 25},
      {"neutral contrast and brightness",
       R"(<normal><image id="mid" changecontrast="1" changebrightness="0"/></normal>)", 4, 2, mid, 1, 1},
      // (c - 127) x 510 / 255 + 127: 200 gives 273 (limited to 255), 100 gives 73, 127 stays.
      {"contrast 2", R"(<normal><image id="mid" changecontrast="2"/></normal>)", 4, 2,
       YColor::FromRgba(255, 73, 127, 90), 1, 1},
      // b = 0.5 x 255 + 127 = 254 (truncated): c - 127 + 254.
      {"brightness 0.5", R"(<normal><image id="mid" changebrightness="0.5"/></normal>)", 4, 2,
       YColor::FromRgba(255, 227, 254, 90), 1, 1},
      // b = -0.5 x 255 + 127 = -0.5, truncated toward zero to 0.
      {"brightness -0.5", R"(<normal><image id="mid" changebrightness="-0.5"/></normal>)", 4, 2,
       YColor::FromRgba(73, 0, 0, 90), 1, 1},
      {"no saturation left", R"(<normal><image id="mid" multiplysaturation="0"/></normal>)", 4, 2,
       YColor::FromRgba(200, 200, 200, 90), 1, 1},
      // Red over white with saturation from the tint and no brightness change.
      {"main colour 0 laid over the bitmap",
       R"(<normal changecolortomain0="255" colorizewithbrightness="0"><image id="white"/></normal>)", 3, 3,
       YColor::FromRgba(255, 0, 0), 1, 1},
      {"an unknown image is one transparent pixel", R"(<normal><image id="nothing"/></normal>)", 1, 1, YColor{}, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    YElementImage& look = Look(style, row.Xml);
    ASSERT_EQ(look.bitmaps.GetCount(), 1);
    const YElementBitmap& entry = look.bitmaps[0];
    ASSERT_EQ(entry.bitmap.GetWidth(), row.Width);
    ASSERT_EQ(entry.bitmap.GetHeight(), row.Height);
    for (int32_t y = 0; y < row.Height; ++y)
      for (int32_t x = 0; x < row.Width; ++x)
        ASSERT_EQ(Rgba(entry.bitmap.GetPixel(x, y)), Rgba(row.Pixel)) << x << "," << y;
    EXPECT_EQ(entry.minw, row.Minw);
    EXPECT_EQ(entry.minh, row.Minh);
  }
  EXPECT_EQ(StreamTest::RaisedMessage([&] { Look(style, R"(<normal><image file="mid"/></normal>)"); }),
            "Could not find required attribute (id).");
}

TEST_F(ElementImageTest, FrameStripsStoredAsDifferences) {
  // Two frames of 2 x 2: the second stored as differences (bias 128) from the first.
  Image strip{"strip", 2, 4, {}};
  const YColor first[4] = {YColor::FromRgba(10, 20, 30, 40), YColor::FromRgba(250, 0, 5, 255),
                           YColor::FromRgba(1, 2, 3, 4), YColor::FromRgba(128, 128, 128, 128)};
  const YColor delta[4] = {YColor::FromRgba(133, 125, 128, 129), YColor::FromRgba(138, 128, 127, 128),
                           YColor::FromRgba(0, 255, 128, 128), YColor::FromRgba(128, 128, 128, 0)};
  for (const YColor& p : first) strip.Pixels.push_back(p);
  for (const YColor& p : delta) strip.Pixels.push_back(p);
  YTexturedStyle& style = MakeStyle({}, {strip, Plain("empty", 0, 0, White)});
  YElementImage& look = Look(style, R"(<normal><image id="strip" knobcompression="1"/></normal>)");
  const YBitmap& bitmap = look.bitmaps[0].bitmap;
  const char* const expected[4] = {"15,17,30,41", "4,0,4,255", "129,129,3,4", "128,128,128,0"};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Rgba(bitmap.GetPixel(i % 2, i / 2)), Rgba(first[i]));
    EXPECT_EQ(Rgba(bitmap.GetPixel(i % 2, 2 + i / 2)), expected[i]) << i;
  }
  EXPECT_EQ(look.bitmaps[0].GetFrameCount(), 2);
}

// zlib's own compress() (Debian's zlib) writes the stream the reader inflates.
std::string Deflate(const std::string& bytes) {
  uLongf size = compressBound(uLong(bytes.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                     uLong(bytes.size())),
            Z_OK);
  out.resize(size);
  return out;
}

TEST_F(ElementImageTest, FrameStripsWithTheirAlphaApart) {
  // Two frames of 2 x 2; the alpha of the second stored as differences (bias
  // 128) from the first frame's alpha, the colour bytes used as stored.
  ElementTest::Image strip = Plain("strip", 2, 4, YColor::FromRgba(9, 8, 7, 255));
  const std::string alpha = {10, 20, 30, 40, char(133), char(123), char(128), 0};
  YTexturedStyle& style = MakeStyle({}, {strip, Plain("short", 2, 4, White)},
                                    {{"stripalpha", Deflate(alpha)}, {"shortalpha", Deflate(alpha.substr(0, 7))}});
  YElementImage& look = Look(style, R"(<normal><image id="strip" knobcompression="2"/></normal>)");
  const YBitmap& bitmap = look.bitmaps[0].bitmap;
  const int expected[8] = {10, 20, 30, 40, 15, 15, 30, 168};
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(bitmap.GetPixel(i % 2, i / 2).Alpha, expected[i]) << i;
    EXPECT_EQ(bitmap.GetPixel(i % 2, i / 2).Red, 9);
  }
  EXPECT_EQ(StreamTest::RaisedMessage(
                [&] { Look(style, R"(<normal><image id="short" knobcompression="2"/></normal>)"); }),
            "Could not read the required data from stream.");
  EXPECT_EQ(StreamTest::RaisedMessage(
                [&] { Look(style, R"(<normal><image id="nothing" knobcompression="2"/></normal>)"); }),
            "Cannot find requested resource (nothingalpha).");
}

TEST_F(ElementImageTest, EmptyStripsHaveNoFrames) {
  YElementBitmap entry;
  EXPECT_EQ(entry.GetFrameCount(), 0);
  entry.bitmap.Create(10, 35);
  EXPECT_EQ(entry.GetFrameCount(), 3);
}

TEST_F(ElementImageTest, ScaleModesAtOneAndAHalf) {
  YTexturedStyle& style = MakeStyle({{"Resize", "1.5"}}, {Plain("art", 40, 20, White)});
  ASSERT_DOUBLE_EQ(style.GetScale(), 1.5);
  struct Row {
    int32_t Mode;
    int32_t Factor;
    int32_t Result;
    int32_t Width, Height;  // the bitmap's
    int32_t Hcorner;
    int32_t RectangleBorderX;  // 4 as written
  };
  const Row rows[] = {
      {YElementImage::ScaleOversampled, 1, 1, 40, 20, 4, 4}, {YElementImage::ScaleOversampled, 2, 2, 30, 15, 3, 6},
      {YElementImage::ScaleAlways, 1, 1, 60, 30, 6, 6},      {YElementImage::ScaleAlways, 2, 2, 30, 15, 3, 6},
      {YElementImage::ScaleNever, 1, 1, 40, 20, 4, 6},       {YElementImage::ScaleNever, 2, 1, 40, 20, 4, 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.Mode) + " " + std::to_string(row.Factor));
    YElementImage look;
    const std::string xml = R"(<normal rectangleborderx="4" linewidth="2"><image id="art" hcorner="4" minw="12"
        Oversampling=")" + std::to_string(row.Factor) +
                            R"("/></normal>)";
    EXPECT_EQ(look.Load(Parse(xml), style, YElementImage(), row.Mode), row.Result);
    const YElementBitmap& entry = look.bitmaps[0];
    EXPECT_EQ(entry.bitmap.GetWidth(), row.Width);
    EXPECT_EQ(entry.bitmap.GetHeight(), row.Height);
    EXPECT_EQ(entry.hcorner, row.Hcorner);
    EXPECT_EQ(entry.minw, 12);
    EXPECT_EQ(look.rectangleBorderX, row.RectangleBorderX);
    EXPECT_EQ(look.lineWidth, row.RectangleBorderX == 6 ? 3 : 2);
    EXPECT_EQ(look.firstBitmapSize, (YPoint{row.Width, row.Height}));
  }
}

TEST_F(ElementImageTest, ResamplingBeyondTheRasterLimitRaises) {
  // 400 x 200 at 30 times: 12000 x 6000, beyond 2^26 pixels (the fonts still fit).
  YTexturedStyle& style = MakeStyle({{"Resize", "30"}}, {Plain("art", 400, 200, White)});
  EXPECT_EQ(StreamTest::RaisedMessage([&] { Look(style, R"(<normal><image id="art"/></normal>)", 1); }),
            "Raster size exceeds the supported limit.");
}

TEST_F(ElementImageTest, FinishingDerivesSizesColoursAndSharpEnlargement) {
  YTexturedStyle& style = MakeStyle({{"Resize", "1.5"}, {"MainColor1", "FF0000FF"}},
                                    {Plain("small", 10, 6, White), Plain("large", 30, 8, White)});
  YElementImage& two = Look(style, R"(<normal width="12" height="40" changecolortomain1="255"
      colorizewithbrightness="0" color="FFFFFF80" rectanglecolor="FFFFFFFF"><image id="small"/><image id="large"/></normal>)",
                            YElementImage::ScaleOversampled);
  EXPECT_TRUE(two.loaded);
  EXPECT_EQ(two.firstBitmapSize, (YPoint{10, 6}));
  EXPECT_EQ(two.width, 30);
  EXPECT_EQ(two.height, 40);
  EXPECT_EQ(Rgba(two.color), "255,0,0,128");
  EXPECT_EQ(Rgba(two.rectangleColor), "255,255,255,255");
  EXPECT_EQ(two.bitmaps[0].bitmap.GetFlags() & YRaster::FlagNoSmoothing, 0);

  YElementImage& corners = Look(style, R"(<normal minimalsizebycorners="1" width="90"><image id="small" minw="7"
      minh="3"/><image id="large" minw="5" minh="9"/></normal>)");
  EXPECT_EQ(corners.width, 7);
  EXPECT_EQ(corners.height, 9);

  struct Row {
    const char* Name;
    const char* Resize;
    const char* Xml;
    bool Sharp;
  };
  const Row rows[] = {
      {"one stretched bitmap at 1.5", "1.5", R"(<normal><image id="small"/></normal>)", true},
      {"at 1.2", "1.2", R"(<normal><image id="small"/></normal>)", true},
      {"at 0.8", "0.8", R"(<normal><image id="small"/></normal>)", true},
      {"at 1.0", "1", R"(<normal><image id="small"/></normal>)", false},
      {"with corners", "1.5", R"(<normal><image id="small" vcorner="1"/></normal>)", false},
      {"patterned", "1.5", R"(<normal><image id="small" fill="Pattern"/></normal>)", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    YTexturedStyle& scaled = MakeStyle({{"Resize", row.Resize}}, {Plain("small", 10, 6, White)});
    YElementImage& look = Look(scaled, row.Xml);
    EXPECT_EQ((look.bitmaps[0].bitmap.GetFlags() & YRaster::FlagNoSmoothing) != 0, row.Sharp);
  }
}

TEST_F(ElementImageTest, ClearingAndReloadingEmptyTheBitmapList) {
  YTexturedStyle& style = MakeStyle({}, {Plain("a", 2, 2, White)});
  YElementImage& look = Look(style, R"(<normal><image id="a"/><image id="a"/></normal>)");
  EXPECT_EQ(look.bitmaps.GetCount(), 2);
  look.Load(Parse(R"(<normal><image id="a"/></normal>)"), style, YElementImage(), 0);
  EXPECT_EQ(look.bitmaps.GetCount(), 1);
  auto detached = look.bitmaps.Detach(true);
  EXPECT_EQ(detached.size(), 1u);
  EXPECT_TRUE(look.bitmaps.IsEmpty());
  look.bitmaps.Append();
  look.ClearBitmaps();
  EXPECT_TRUE(look.bitmaps.IsEmpty());
}

TEST_F(ElementImageTest, GetColorsTintsTheFinishedColoursWithTheColorizeColour) {
  YTexturedStyle& style = MakeStyle({});
  YElementImage& look = Look(style, R"(<normal color="FFFFFFC8" rectanglecolor="808080FF" changecolorbycolorize="255"
      colorizewithbrightness="0"/>)");
  YColor fill, line;
  look.GetColors(YColor::FromRgba(255, 0, 0, 0), fill, line);
  EXPECT_EQ(Rgba(fill), "255,255,255,200");
  look.GetColors(YColor::FromRgba(255, 0, 0), fill, line);
  EXPECT_EQ(Rgba(fill), "255,0,0,200");
  EXPECT_EQ(Rgba(line), "128,128,128,255");
}

}  // namespace

}  // namespace yelementimage_test
