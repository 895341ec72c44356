// The captioned elements: the caption element's reader and the scaling of
// its metrics with and without oversampled art, and the caption metrics the
// style hands out by control type and caption type.

#include <gtest/gtest.h>

#include <string>

#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YCaptionedElement.h"

namespace {

using ElementTest::Plain;

const YColor White = YColor::FromRgba(255, 255, 255);

class CaptionedElementTest : public ElementTest::ElementFixture {
 protected:
  static std::string Metrics(const YCaptionElement& c) {
    return std::to_string(c.captionheight) + " " + std::to_string(c.topborder) + " " +
           std::to_string(c.captionimageheight) + " " + std::to_string(c.contenttopborder) + " " +
           std::to_string(c.contentbottomborder) + " " + std::to_string(c.contentleftborder) + " " +
           std::to_string(c.contentrightborder) + " " + std::to_string(c.captiontextoffset);
  }
  static std::string Switches(const YCaptionElement& c) {
    return std::to_string(c.captiontextcolorbw) + std::to_string(c.backgroundundercaption) +
           std::to_string(c.painthighcaption) + std::to_string(c.centertext) + " " + std::to_string(c.captionfont);
  }
};

TEST_F(CaptionedElementTest, AnEmptySectionGivesCaptionsAtTheirDefaults) {
  YTexturedStyle& style = MakeStyle({});
  YXmlNode& section = Parse("<window/>");
  YCaptionedElement element;
  element.Load(section, style);
  for (const YCaptionElement* caption : {&element.small, &element.normal, &element.large}) {
    EXPECT_EQ(Metrics(*caption), "0 0 0 0 0 0 0 0");
    EXPECT_EQ(Switches(*caption), "1011 0");
    EXPECT_TRUE(caption->normal.loaded);
  }
  EXPECT_TRUE(element.image.normal.loaded);
  for (const char* child : {"image", "smallcaption", "normalcaption", "largecaption"})
    EXPECT_NE(section.FindSubItem(YString::FromCString(child)), nullptr) << child;
  EXPECT_EQ(element.FindCaption(0), nullptr);
  EXPECT_EQ(element.FindCaption(1), &element.small);
  EXPECT_EQ(element.FindCaption(3), &element.large);
  EXPECT_EQ(element.FindCaption(4), nullptr);
}

TEST_F(CaptionedElementTest, CaptionKeysAndTheirScaling) {
  YTexturedStyle& style = MakeStyle({{"Resize", "1.5"}}, {Plain("art", 8, 8, White)});
  struct Row {
    const char* Name;
    const char* Xml;
    const char* Metrics;
    const char* Switches;
  };
  const Row rows[] = {
      {"the image height follows the caption height", R"(<w><normalcaption captionheight="20"/></w>)",
       "30 0 30 0 0 0 0 0", "1011 0"},
      {"keys and words without regard to case",
       R"(<w><normalcaption CaptionFont="LARGE2" CaptionTextColorBW="0" BackgroundUnderCaption="1"
           PaintHighCaption="0" CenterText="0" CaptionTextOffset="3"/></w>)",
       "0 0 0 0 0 0 0 3", "0100 5"},
      {"an unknown font is normal", R"(<w><normalcaption captionfont="huge"/></w>)", "0 0 0 0 0 0 0 0", "1011 0"},
      {"an empty font is normal", R"(<w><normalcaption captionfont=""/></w>)", "0 0 0 0 0 0 0 0", "1011 0"},
      // Insets beyond the strip's rectangle (ofs 1 + border 2 on the left,
      // border 2 - ofs 1 on the right, the content borders for the image
      // height) follow the scale; the part below the image too.
      {"scaled around the insets",
       R"(<w><normalcaption contentleftborder="9" contentrightborder="5" contenttopborder="4"
           contentbottomborder="2" captionimageheight="16" captionheight="24" topborder="6" resizetopborder="1"
           resizebottomborder="1"><normal rectangleofsx="1" rectangleborderx="2" rectanglebordery="1"/></normalcaption></w>)",
       "33 9 21 5 3 12 7 0", "1011 0"},
      {"insets below their rectangle's stay",
       R"(<w><normalcaption contentleftborder="2" contentrightborder="1" contenttopborder="4"><normal
           rectangleofsx="1" rectangleborderx="2"/></normalcaption></w>)",
       "0 0 0 4 0 2 1 0", "1011 0"},
      {"resizing switched off",
       R"(<w><normalcaption contentleftborder="9" contentrightborder="5" resizeleftborder="0"
           resizerightborder="0"/></w>)",
       "0 0 0 0 0 9 5 0", "1011 0"},
      // With oversampled background art: the scaled value divided by the factor.
      {"oversampled art",
       R"(<w><image><normal><image id="art" Oversampling="2"/></normal></image><normalcaption captionheight="40"
           topborder="3" contentleftborder="5" contentrightborder="6" contenttopborder="2" contentbottomborder="8"
           resizeleftborder="0"/></w>)",
       "30 2 30 1 6 4 4 0", "1011 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    YCaptionedElement element;
    element.Load(Parse(row.Xml), style);
    EXPECT_EQ(Metrics(element.normal), row.Metrics);
    EXPECT_EQ(Switches(element.normal), row.Switches);
  }
}

TEST_F(CaptionedElementTest, OversampledArtScalesTheStripsBitmaps) {
  YTexturedStyle& style = MakeStyle({{"Resize", "1.5"}}, {Plain("art", 8, 8, White), Plain("strip", 20, 10, White)});
  YCaptionedElement element;
  element.Load(Parse(R"(<panel><image><normal><image id="art" Oversampling="2"/></normal></image>
      <smallcaption><normal><image id="strip"/></normal></smallcaption></panel>)"),
               style);
  EXPECT_EQ(element.image.normal.bitmaps[0].bitmap.GetWidth(), 6);
  // Read with scale mode 1: resampled although not oversampled itself.
  EXPECT_EQ(element.small.normal.bitmaps[0].bitmap.GetWidth(), 30);
  element.Clear();
  EXPECT_TRUE(element.small.normal.bitmaps.IsEmpty());
  EXPECT_FALSE(element.image.normal.loaded);
}

TEST_F(CaptionedElementTest, CaptionMetricsByControlTypeAndCaptionType) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, R"(<ystyle>
      <window><normalcaption captionheight="20" topborder="4"/><largecaption captionheight="30"/></window>
      <control><normalcaption captionheight="10" topborder="1"/></control>
      <editor><smallcaption captionheight="7"/></editor>
      <edit><normalcaption captionheight="12"/></edit>
      <menu><normalcaption captionheight="13"/></menu>
    </ystyle>)");
  struct Row {
    int32_t ControlType;
    int32_t CaptionType;
    int32_t Height;
    int32_t HeightWithoutTop;
  };
  const Row rows[] = {
      {2, 2, 24, 20},  {2, 3, 30, 30},  {2, 1, 0, 0},   {2, 0, 0, 0}, {2, 4, 0, 0},
      {3, 2, 0, 0},    {4, 2, 11, 10},  {5, 2, 11, 10}, {6, 2, 0, 0}, {6, 1, 7, 7},
      {17, 2, 12, 12}, {23, 2, 13, 13}, {8, 2, 0, 0},   {0, 2, 0, 0}, {25, 2, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.ControlType) + " " + std::to_string(row.CaptionType));
    EXPECT_EQ(style.GetCaptionHeight(row.ControlType, row.CaptionType, false), row.Height);
    EXPECT_EQ(style.GetCaptionHeight(row.ControlType, row.CaptionType, true), row.HeightWithoutTop);
  }
  // "display" is missing: its controls use "control", and no section is added.
  EXPECT_EQ(style.display, &style.control);
  EXPECT_EQ(style.FindCaptionMetrics(5, 2), &style.control.normal);
  EXPECT_NE(style.editor, &style.control);
  EXPECT_EQ(style.FindCaptionMetrics(8, 2), nullptr);
  EXPECT_EQ(style.GetResources().FindSubItem(YString("display")), nullptr);
  EXPECT_NE(style.GetResources().FindSubItem(YString("panel")), nullptr);
  // Reading again keeps the same answers.
  style.Initialize(Module.get());
  EXPECT_EQ(style.GetCaptionHeight(2, 2, false), 24);
  EXPECT_EQ(style.editor->small.captionheight, 7);
}

}  // namespace
