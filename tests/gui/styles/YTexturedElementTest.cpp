// The textured element: its construction, its reader (the defaults look, the
// state looks and their opacities, the borders), the choice of the look and
// opacity for a visual state, clearing, the clockwise turn and the reduction
// of oversampled bitmaps.

#include <gtest/gtest.h>

#include <string>

#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTexturedElement.h"

namespace ytexturedelement_test {

namespace {

using ElementTest::Plain;
using ElementTest::Rgba;

const YColor White = YColor::FromRgba(255, 255, 255);

class TexturedElementTest : public ElementTest::ElementFixture {};

TEST_F(TexturedElementTest, ConstructedEmpty) {
  YTexturedElement element;
  for (int32_t i = 0; i < YTexturedElement::LookCount; ++i) {
    const YElementImage& look = element.GetLook(i);
    EXPECT_FALSE(look.loaded);
    EXPECT_TRUE(look.bitmaps.IsEmpty());
    EXPECT_EQ(look.firstBitmapSize, (YPoint{1, 1}));
    EXPECT_EQ(look.lineWidth, 1);
    EXPECT_EQ(look.inversion, 3);
  }
  EXPECT_EQ(element.borderx + element.bordery + element.contentoffsetx + element.contentoffsety, 0);
  EXPECT_EQ(element.deflayoutborderx + element.deflayoutbordery, 0);
  EXPECT_FALSE(element.invertclicked);
  EXPECT_EQ(element.normalalpha & element.disabledalpha & element.clickedhlalpha, 255);
}

TEST_F(TexturedElementTest, ReaderTakesDefaultsFromItsNodeAndLooksOverrideThemKeyByKey) {
  YTexturedStyle& style = MakeStyle({{"Resize", "1.5"}}, {Plain("art", 8, 4, White)});
  YXmlNode& node = Parse(R"(<button borderx="5" contentoffsety="3" deflayoutborderx="4" deflayoutbordery="3"
      normalalpha="300" FOCUSEDALPHA="20" Invertclicked="1" color="FF0000FF" width="11" hcorner="2">
    <normal width="22"/>
    <FOCUSED hcorner="1"><image id="art"/></FOCUSED>
  </button>)");
  YTexturedElement element;
  element.Load(node, style, YElementImage::ScaleOversampled);
  EXPECT_TRUE(element.normal.loaded);
  EXPECT_EQ(element.normal.width, 22);
  EXPECT_EQ(element.normal.hcorner, 2);
  EXPECT_EQ(Rgba(element.normal.color), "255,0,0,255");
  EXPECT_TRUE(element.focused.loaded);
  EXPECT_EQ(element.focused.width, 11);
  EXPECT_EQ(element.focused.hcorner, 1);
  EXPECT_EQ(element.focused.bitmaps.GetCount(), 1);
  // The bitmap inherits from its look, the look from the element.
  EXPECT_EQ(element.focused.bitmaps[0].hcorner, 1);
  EXPECT_FALSE(element.hl.loaded);
  EXPECT_EQ(element.normalalpha, 44);
  EXPECT_EQ(element.focusedalpha, 20);
  EXPECT_EQ(element.hlalpha, 255);
  EXPECT_EQ(element.disabledalpha, 255);
  // Borders as written (no oversampled art); default layout borders scaled.
  EXPECT_EQ(element.borderx, 5);
  EXPECT_EQ(element.bordery, 2);
  EXPECT_EQ(element.contentoffsetx, 0);
  EXPECT_EQ(element.contentoffsety, 3);
  EXPECT_EQ(element.deflayoutborderx, 6);
  EXPECT_EQ(element.deflayoutbordery, 4);  // 4.5 to even
  EXPECT_TRUE(element.invertclicked);

  // Read again without "focused": that look goes.
  element.Load(Parse(R"(<button/>)"), style, YElementImage::ScaleOversampled);
  EXPECT_FALSE(element.focused.loaded);
  EXPECT_TRUE(element.focused.bitmaps.IsEmpty());
  EXPECT_TRUE(element.normal.loaded);
  EXPECT_EQ(element.normal.width, 0);
  EXPECT_EQ(element.borderx, 2);
}

TEST_F(TexturedElementTest, AMissingNormalLookIsAddedAndReadEmpty) {
  YTexturedStyle& style = MakeStyle({});
  YXmlNode& node = Parse(R"(<edit linewidth="3"/>)");
  YTexturedElement element;
  element.Load(node, style, YElementImage::ScaleOversampled);
  EXPECT_TRUE(element.normal.loaded);
  EXPECT_EQ(element.normal.lineWidth, 3);
  EXPECT_NE(node.FindSubItem(YString("normal")), nullptr);
}

TEST_F(TexturedElementTest, BordersOfOversampledArtAreScaledByTheFactor) {
  YTexturedStyle& style = MakeStyle({{"Resize", "1.5"}}, {Plain("art", 8, 4, White)});
  YTexturedElement element;
  element.Load(Parse(R"(<panel borderx="8" bordery="5" contentoffsetx="3" contentoffsety="-2" deflayoutborderx="2">
      <normal><image id="art" Oversampling="2"/></normal></panel>)"),
               style, YElementImage::ScaleOversampled);
  EXPECT_EQ(element.borderx, 6);          // 12 / 2
  EXPECT_EQ(element.bordery, 4);          // 8 (7.5 to even) / 2
  EXPECT_EQ(element.contentoffsetx, 2);   // 4 (4.5 to even) / 2
  EXPECT_EQ(element.contentoffsety, -1);  // -3 / 2 toward zero
  EXPECT_EQ(element.deflayoutborderx, 3);
}

TEST_F(TexturedElementTest, StateLooksAndTheirOpacities) {
  enum Look { N, F, H, FH, C, CH, D };
  // Opacities 10 x (look index + 1), so an opacity names its state.
  const uint8_t opacity[] = {10, 20, 30, 40, 50, 60, 70};
  struct Config {
    const char* Name;
    bool Present[7];
    Look Expected[16];  // by state bits: 1 enabled, 2 focused, 4 hot, 8 pressed
  };
  const Look alpha[16] = {D, N, D, F, D, H, D, FH, D, C, D, C, D, CH, D, CH};
  const Config configs[] = {
      {"every look", {true, true, true, true, true, true, true}, {D, N, D, F, D, H, D, FH, D, C, D, C, D, CH, D, CH}},
      {"only normal",
       {true, false, false, false, false, false, false},
       {N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N}},
      {"only clicked",
       {true, false, false, false, true, false, false},
       {N, N, N, N, N, N, N, N, N, C, N, C, N, C, N, C}},
      // A pressed control without clicked looks falls through to the focused ones.
      {"only focusedhl",
       {true, false, false, true, false, false, false},
       {N, N, N, N, N, N, N, FH, N, N, N, N, N, FH, N, FH}},
      {"only hl", {true, false, true, false, false, false, false}, {N, N, N, N, N, H, N, H, N, N, N, N, N, H, N, H}},
      {"focused and clickedhl",
       {true, true, false, false, false, true, false},
       {N, N, N, F, N, N, N, F, N, F, N, F, N, CH, N, CH}},
  };
  for (const Config& config : configs) {
    SCOPED_TRACE(config.Name);
    YTexturedElement element;
    uint8_t* alphas[] = {&element.normalalpha,    &element.focusedalpha, &element.hlalpha,
                         &element.focusedhlalpha, &element.clickedalpha, &element.clickedhlalpha,
                         &element.disabledalpha};
    for (int32_t i = 0; i < 7; ++i) {
      element.GetLook(i).loaded = config.Present[i];
      *alphas[i] = opacity[i];
    }
    for (uint8_t state = 0; state < 16; ++state) {
      const YTexturedElement::Selection selection = element.SelectImage(state);
      EXPECT_EQ(selection.Look, &element.GetLook(config.Expected[state])) << int(state);
      EXPECT_EQ(selection.Opacity, opacity[alpha[state]]) << int(state);
    }
  }
}

TEST_F(TexturedElementTest, ClearKeepsOnlyTheOpacities) {
  YTexturedStyle& style = MakeStyle({}, {Plain("art", 2, 2, White)});
  YTexturedElement element;
  element.Load(Parse(R"(<b borderx="4" contentoffsetx="1" deflayoutbordery="2" invertclicked="1" hlalpha="9">
      <normal><image id="art"/></normal><disabled/></b>)"),
               style, YElementImage::ScaleOversampled);
  element.Clear();
  for (int32_t i = 0; i < YTexturedElement::LookCount; ++i) {
    EXPECT_FALSE(element.GetLook(i).loaded);
    EXPECT_TRUE(element.GetLook(i).bitmaps.IsEmpty());
  }
  EXPECT_EQ(element.borderx + element.contentoffsetx + element.deflayoutbordery, 0);
  EXPECT_FALSE(element.invertclicked);
  EXPECT_EQ(element.hlalpha, 9);
}

TEST_F(TexturedElementTest, TurningClockwiseSwapsTheAxes) {
  ElementTest::Image art = Plain("art", 30, 10, White);
  art.Pixels[0] = YColor::FromRgba(1, 2, 3, 4);  // top left
  YTexturedStyle& style = MakeStyle({}, {art});
  YTexturedElement element;
  element.Load(Parse(R"(<tracker borderx="1" bordery="2" contentoffsetx="3" contentoffsety="4" deflayoutborderx="5"
      deflayoutbordery="6" hlalpha="7" gradienttype="Horizontal">
    <normal minw="11" minh="12" hcorner="2" vcorner="3" hfill="Pattern" vfill="HPattern" width="13" height="14"
        rectangleborderx="15" rectanglebordery="16" rectangleofsx="17" rectangleofsy="18">
      <image id="art" minw="20" minh="8" hcorner="4" vcorner="1" hfill="VPattern" vfill="Disabled"/>
    </normal>
    <clicked><image id="art"/></clicked>
  </tracker>)"),
               style, YElementImage::ScaleNever);
  const auto describe = [](YTexturedElement& e) {
    const YElementImage& l = e.normal;
    const YElementBitmap& b = l.bitmaps[0];
    return std::to_string(b.bitmap.GetWidth()) + "x" + std::to_string(b.bitmap.GetHeight()) + " " +
           std::to_string(b.minw) + " " + std::to_string(b.minh) + " " + std::to_string(b.hcorner) + " " +
           std::to_string(b.vcorner) + " " + std::to_string(b.hfill) + " " + std::to_string(b.vfill) + " | " +
           std::to_string(l.minw) + " " + std::to_string(l.minh) + " " + std::to_string(l.hcorner) + " " +
           std::to_string(l.vcorner) + " " + std::to_string(l.hfill) + " " + std::to_string(l.vfill) + " " +
           std::to_string(l.width) + " " + std::to_string(l.height) + " " + std::to_string(l.rectangleBorderX) + " " +
           std::to_string(l.rectangleBorderY) + " " + std::to_string(l.rectangleOfsX) + " " +
           std::to_string(l.rectangleOfsY) + " " + std::to_string(l.gradientType) + " " +
           std::to_string(l.firstBitmapSize.X) + "x" + std::to_string(l.firstBitmapSize.Y) + " | " +
           std::to_string(e.borderx) + " " + std::to_string(e.bordery) + " " + std::to_string(e.contentoffsetx) + " " +
           std::to_string(e.contentoffsety) + " " + std::to_string(e.deflayoutborderx) + " " +
           std::to_string(e.deflayoutbordery) + " " + std::to_string(e.hlalpha);
  };
  const std::string before = describe(element);
  EXPECT_EQ(before, "30x10 20 8 4 1 2 4 | 11 12 2 3 3 1 30 14 15 16 17 18 4 30x10 | 1 2 3 4 5 6 7");
  element.RotateClockwise();
  EXPECT_EQ(describe(element), "10x30 8 20 1 4 2 4 | 12 11 2 3 1 3 14 30 16 15 18 17 4 30x10 | 2 1 4 3 6 5 7");
  // Clockwise: the top left corner goes to the top right.
  EXPECT_EQ(Rgba(element.normal.bitmaps[0].bitmap.GetPixel(9, 0)), "1,2,3,4");
  EXPECT_EQ(element.clicked.bitmaps[0].bitmap.GetWidth(), 10);
  element.RotateClockwise();
  EXPECT_EQ(describe(element), before);
  EXPECT_EQ(Rgba(element.normal.bitmaps[0].bitmap.GetPixel(29, 9)), "1,2,3,4");
}

TEST_F(TexturedElementTest, ReducingOversampledBitmaps) {
  YTexturedStyle& style = MakeStyle({}, {Plain("big", 8, 80, White), Plain("plain", 6, 6, White)});
  YTexturedElement element;
  element.Load(Parse(R"(<knob><normal><image id="big" Oversampling="2" hcorner="3" vcorner="5" minw="9" minh="13"/>
      <image id="plain"/></normal></knob>)"),
               style, YElementImage::ScaleNever);
  element.ReduceOversampling();
  const YElementBitmap& big = element.normal.bitmaps[0];
  EXPECT_EQ(big.bitmap.GetWidth(), 4);
  EXPECT_EQ(big.bitmap.GetHeight(), 40);
  EXPECT_EQ(big.hcorner, 1);
  EXPECT_EQ(big.vcorner, 2);
  EXPECT_EQ(big.minw, 4);
  EXPECT_EQ(big.minh, 6);
  EXPECT_EQ(big.oversampling, 1);
  EXPECT_EQ(element.normal.firstBitmapSize, (YPoint{4, 40}));
  EXPECT_EQ(element.normal.bitmaps[1].bitmap.GetWidth(), 6);
}

}  // namespace

}  // namespace ytexturedelement_test
