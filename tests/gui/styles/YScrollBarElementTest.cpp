// The scroll bar element's reader: the dark variants as deep copies of the
// normal ones when missing, the arrow length, the smallest locator and the
// bar's thickness at the style's scale.

#include <gtest/gtest.h>

#include <string>

#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YScrollBarElement.h"

namespace {

using ElementTest::Plain;
using ElementTest::Rgba;

const YColor Red = YColor::FromRgba(255, 0, 0);
const YColor Blue = YColor::FromRgba(0, 0, 255);

class ScrollBarElementTest : public ElementTest::ElementFixture {};

TEST_F(ScrollBarElementTest, AMissingDarkVariantIsADeepCopy) {
  YTexturedStyle& style = MakeStyle({}, {Plain("track", 6, 20, Red), Plain("dark", 6, 20, Blue)});
  YScrollBarElement element;
  element.Load(Parse(R"(<hscrollbar><image normalalpha="99" borderx="5"><normal><image id="track"/></normal>
      <hl width="7"/></image><locatordark><normal><image id="dark"/></normal></locatordark></hscrollbar>)"),
               style);
  // The copy has the looks and values of the track, with bitmaps of its own.
  ASSERT_EQ(element.imageDark.normal.bitmaps.GetCount(), 1);
  EXPECT_NE(&element.imageDark.normal.bitmaps[0], &element.image.normal.bitmaps[0]);
  EXPECT_NE(element.imageDark.normal.bitmaps[0].bitmap.GetPixels(),
            element.image.normal.bitmaps[0].bitmap.GetPixels());
  EXPECT_EQ(Rgba(element.imageDark.normal.bitmaps[0].bitmap.GetPixel(3, 10)), "255,0,0,255");
  EXPECT_EQ(element.imageDark.normalalpha, 99);
  EXPECT_EQ(element.imageDark.borderx, 5);
  EXPECT_TRUE(element.imageDark.hl.loaded);
  EXPECT_EQ(element.imageDark.hl.width, 7);
  EXPECT_EQ(element.imageDark.normal.firstBitmapSize, (YPoint{6, 20}));
  // A tinted copy made before copying is copied too, not shared.
  const YBitmap& tinted = element.image.normal.bitmaps[0].GetTintedCopy(Blue, element.image.normal);
  YTexturedElement later;
  later.CopyFrom(element.image);
  ASSERT_EQ(later.normal.bitmaps[0].GetTintCacheCount(), 1);
  EXPECT_NE(&later.normal.bitmaps[0].GetTintedCopy(Blue, later.normal), &tinted);
  // The locator's dark variant was read from its own child.
  EXPECT_EQ(Rgba(element.locatorDark.normal.bitmaps[0].bitmap.GetPixel(0, 0)), "0,0,255,255");

  // Each can be cleared on its own (the sanitizer sees a double deletion).
  element.image.Clear();
  ASSERT_EQ(element.imageDark.normal.bitmaps.GetCount(), 1);
  EXPECT_EQ(Rgba(element.imageDark.normal.bitmaps[0].bitmap.GetPixel(0, 0)), "255,0,0,255");
  element.Reset();
  EXPECT_TRUE(element.imageDark.normal.bitmaps.IsEmpty());
  EXPECT_TRUE(element.locatorDark.normal.bitmaps.IsEmpty());
}

TEST_F(ScrollBarElementTest, LengthsAtTheStylesScale) {
  struct Row {
    const char* Name;
    const char* Resize;
    const char* Xml;
    YPoint Arrow;
    YPoint MinLocator;
    int32_t Size;
  };
  const Row rows[] = {
      {"defaults", "1", "<vscrollbar/>", {16, 16}, {16, 16}, 12},
      {"defaults scaled", "1.5", "<vscrollbar/>", {24, 24}, {24, 24}, 18},
      {"keys", "1", R"(<vscrollbar ArrowSize="10" ScrollBarSize="9"/>)", {10, 10}, {16, 16}, 9},
      {"a tall locator",
       "1",
       R"(<vscrollbar><locator><normal><image id="tall"/></normal></locator></vscrollbar>)",
       {16, 16},
       {16, 40},
       12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    YTexturedStyle& style = MakeStyle({{"Resize", row.Resize}}, {Plain("tall", 10, 40, Red)});
    YScrollBarElement element;
    element.Load(Parse(row.Xml), style);
    EXPECT_EQ(element.arrowSize, row.Arrow);
    EXPECT_EQ(element.minLocatorSize, row.MinLocator);
    EXPECT_EQ(element.scrollBarSize, row.Size);
  }
}

}  // namespace
