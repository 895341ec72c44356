// Formatted content drawn through the software drawer with a small test
// style: a help page (a header from a tag set, highlighted and coloured text,
// a line, bullet rows, a justified paragraph, a rectangle and an indicator)
// and a menu row (icon cell with a fill, bold title and faded description).
// The text is in the authored test font (every glyph a box), so the pictures
// show placement, not glyph shapes.

#include <gtest/gtest.h>

#include <cstdint>

#include "Snapshot.h"
#include "graphics/TextTestSupport.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YContent.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "system/YMemoryStream.h"

namespace YContentSnapshotTest {

// The software drawer with a test style: fonts 4 to 7 large, the others
// normal; text a warm white, shape grey, red, green, blue; metric 18 (the
// widest standard icon) 16; one icon for every index.
class StyledDrawer : public YDrawerToYBitmap {
 public:
  StyledDrawer(YBitmap* target, YFont* font, YFont* large, YAlphaMask* icon)
      : YDrawerToYBitmap(target), Font(font), Large(large), Icon(icon) {}

  YFont* GetFont(int32_t index) override { return index >= 4 && index <= 7 ? Large : Font; }
  YColor GetColor(int32_t index) override {
    switch (index) {
      case 0:
        return Q(220, 235, 250);
      case 1:
        return Q(150, 150, 150, 200);
      case 2:
        return Q(60, 60, 230);
      case 3:
        return Q(60, 200, 60);
      default:
        return Q(230, 120, 40);
    }
  }
  int32_t GetMetric(int32_t index) override { return index == 18 ? 16 : 4; }
  YAlphaMask* GetStyleIcon(int32_t) override { return Icon; }

 private:
  YFont* Font;
  YFont* Large;
  YAlphaMask* Icon;
};

constexpr int32_t Copy = 12;  // the blend mode that writes pixels as they are

class ContentSheet : public TextTest::TextFontFixture {
 protected:
  void SetUp() override {
    TextTest::TextFontFixture::SetUp();
    YMemoryStream stream;
    stream.Attach(static_cast<const void*>(Bytes.data()), int64_t(Bytes.size()));
    Large.SetFromStream(stream, false, false, 18.0, 0.0);
    // A 10 x 10 diamond with soft edges.
    Icon.Create(10, 10);
    for (int32_t y = 0; y < 10; ++y) {
      for (int32_t x = 0; x < 10; ++x) {
        const int32_t distance = (x < 5 ? 4 - x : x - 5) + (y < 5 ? 4 - y : y - 5);
        Icon.GetRow(y)[x] = uint8_t(distance <= 3 ? 255 : distance == 4 ? 128 : 0);
      }
    }
  }
  void TearDown() override {
    Large.Clear();
    TextTest::TextFontFixture::TearDown();
  }

  // The markup laid out and painted into a sheet of the size, on a dark
  // ground with the content's rectangle outlined.
  YBitmap Draw(const char* markup, int32_t width, int32_t height) {
    YBitmap sheet(width, height);
    StyledDrawer drawer(&sheet, &Font, &Large, &Icon);
    drawer.SetClipRect(YRect::FromSize(width, height));
    drawer.FillRectangle(YRect::FromSize(width, height), Q(48, 40, 36), Copy);
    const YRect inner{4, 4, width - 5, height - 5};
    drawer.Rectangle(YRect{3, 3, width - 4, height - 4}, Q(90, 80, 70), Copy);
    YContent content;
    content.SetText(YString::FromCString(markup));
    const YContentContext context{&content, &drawer, 0, drawer.GetColor(0)};
    content.Layout(context, int32_t(inner.GetWidth()), int32_t(inner.GetHeight()));
    content.Paint(context, inner, false);
    return sheet;
  }

  YFont Large;
  YAlphaMask Icon;
};

TEST_F(ContentSheet, HelpPage) {
  const YBitmap sheet = Draw(
      "<tagset name=\"name\"><l1><cred></tagset>"
      "<name><img icon=save> Save</name>"
      "<p>Writes the preset <ci>now</ci> to its file, <cgreen>green</cgreen> and <i>done</i>, <tagset name=hue><c "
      "color=40C0FF></tagset><hue>tinted</hue>."
      "<hline>"
      "<li>First point</li><li size=1>Second point, a little longer</li>"
      "<justify>A longer paragraph of text that wraps over several lines and is justified.</justify>"
      "<tr cellspaces=6><td border=1 invert=1>inverted <ci>cell</ci></td><td border=1 fill=4060C0>own fill</td></tr>"
      "<rectangle width=40 height=8 color=C08040 bordercolor=FFFFFF>"
      "<indicator width=100% height=10 value=0.75 min=0 max=1 middle=0.25>",
      240, 236);
  EXPECT_SNAPSHOT(sheet, "content_help_page");
}

TEST_F(ContentSheet, MenuRow) {
  const YBitmap sheet = Draw(
      "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 "
      "padding=3><center><img icon=presets align=center valign=center></center></td><td valign=center "
      "autosize=1><left><b>Presets</b><p><alpha value=128>Load and save settings</td></tr>",
      200, 44);
  EXPECT_SNAPSHOT(sheet, "content_menu_row");
}

}  // namespace YContentSnapshotTest
