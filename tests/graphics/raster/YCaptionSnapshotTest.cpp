// A caption sheet drawn through the software drawer with a small test style:
// a text with a style icon (an alpha mask) and with a style bitmap, in the
// four image positions, each caption centred in its cell. The text is in the
// authored test font (every glyph a box), so the sheet shows placement, not
// glyph shapes; it depends on FreeType's rendering of those boxes only.

#include <gtest/gtest.h>

#include <cstdint>

#include "Snapshot.h"
#include "graphics/TextTestSupport.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YCaption.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"

namespace {

// The software drawer with the style questions answered by a test style:
// one font, text colour 0 a warm white, image colour 1 a blue, spacing 4
// across and 2 down, borders 3 and 2.
class StyledDrawer : public YDrawerToYBitmap {
 public:
  StyledDrawer(YBitmap* target, YFont* font, YAlphaMask* icon, YBitmap* bitmap)
      : YDrawerToYBitmap(target), Font(font), Icon(icon), Bitmap(bitmap) {}

  YFont* GetFont(int32_t) override { return Font; }
  YColor GetColor(int32_t index) override { return index == 1 ? Q(230, 140, 40) : Q(220, 235, 250); }
  int32_t GetMetric(int32_t index) override {
    static constexpr int32_t metrics[4] = {4, 2, 3, 2};
    return index >= 0 && index < 4 ? metrics[index] : 0;
  }
  YAlphaMask* GetStyleIcon(int32_t) override { return Icon; }
  YBitmap* GetStyleBitmap(int32_t) override { return Bitmap; }

 private:
  YFont* Font;
  YAlphaMask* Icon;
  YBitmap* Bitmap;
};

constexpr int32_t Copy = 12;  // the blend mode that writes pixels as they are

class CaptionSheet : public TextTest::TextFontFixture {};

TEST_F(CaptionSheet, TextWithIconAndBitmapInFourPositions) {
  // A 12 x 12 diamond with soft edges, and a 12 x 12 bitmap in four colours.
  YAlphaMask icon;
  icon.Create(12, 12);
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      const int32_t distance = (x < 6 ? 5 - x : x - 6) + (y < 6 ? 5 - y : y - 6);
      icon.GetRow(y)[x] = uint8_t(distance <= 4 ? 255 : distance == 5 ? 128 : 0);
    }
  }
  YBitmap bitmap(12, 12);
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x)
      bitmap.SetPixel(x, y,
                      x < 6 ? (y < 6 ? Q(40, 40, 220) : Q(40, 200, 40)) : (y < 6 ? Q(220, 60, 60) : Q(0, 200, 230)));

  constexpr int32_t CellWidth = 64, CellHeight = 44;
  YBitmap sheet(4 * CellWidth, 2 * CellHeight);
  StyledDrawer drawer(&sheet, &Font, &icon, &bitmap);
  drawer.SetClipRect(YRect::FromSize(sheet.GetWidth(), sheet.GetHeight()));
  drawer.FillRectangle(YRect::FromSize(sheet.GetWidth(), sheet.GetHeight()), Q(48, 40, 36), Copy);

  for (int32_t row = 0; row < 2; ++row) {
    for (int32_t position = 0; position < 4; ++position) {
      const YRect cell{position * CellWidth, row * CellHeight, position * CellWidth + CellWidth - 1,
                       row * CellHeight + CellHeight - 1};
      drawer.Rectangle(cell, Q(90, 80, 70), Copy);
      YCaptionRef caption;
      YCaption& edit = caption.Edit();
      edit.SetText(TextTest::Text(u"Ab # c"));
      if (row == 0)
        edit.SetIcon(0);
      else
        edit.SetStyleBitmap(0);
      edit.ImagePosition = position;
      edit.BlockAlignment = 0;  // centred both ways
      caption.Get()->Paint(caption, drawer, cell, nullptr, 255);
    }
  }
  EXPECT_SNAPSHOT(sheet, "caption_sheet");
}

}  // namespace
