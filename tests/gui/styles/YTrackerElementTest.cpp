// The tracker and progress bar element's reader: its keys and defaults, the
// value button read and widened only when enabled, the pointer and its
// resize switches read only when enabled, and Reset.

#include <gtest/gtest.h>

#include <string>

#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTrackerElement.h"

namespace ytrackerelement_test {

namespace {

using ElementTest::Plain;

const YColor White = YColor::FromRgba(255, 255, 255);

class TrackerElementTest : public ElementTest::ElementFixture {};

std::string Describe(const YTrackerElement& t) {
  return std::to_string(t.selectorOverlay) + " " + std::to_string(t.borderSize) + " " +
         std::to_string(t.valueBorderSize) + " " + std::to_string(t.resizePointerX) + " " +
         std::to_string(t.resizePointerY) + " " + std::to_string(t.enableValueButton) +
         std::to_string(t.enablePointer) + " | " + std::to_string(t.image.normal.loaded) +
         std::to_string(t.selector.normal.loaded) + std::to_string(t.valueButton.normal.loaded) +
         std::to_string(t.pointer.normal.loaded) + " " + std::to_string(t.valueButton.normal.width);
}

TEST_F(TrackerElementTest, KeysAndWhatEachSwitchReads) {
  // Scale 1.5: the value button's width is at least ScaleX(60) = 90.
  YTexturedStyle& style = MakeStyle({{"Resize", "1.5"}});
  struct Row {
    const char* Name;
    const char* Xml;
    const char* Expected;
  };
  const Row rows[] = {
      {"defaults", "<tracker/>", "0 0 0 1 1 00 | 1100 0"},
      {"keys without regard to case", R"(<tracker SelectorOverlay="1" BorderSize="4" ValueBorderSize="-2"/>)",
       "1 4 -2 1 1 00 | 1100 0"},
      {"resize switches are read only with pointers", R"(<tracker resizepointerx="0" resizepointery="0"/>)",
       "0 0 0 1 1 00 | 1100 0"},
      {"pointer with its switches", R"(<tracker enablepointer="1" resizepointerx="0" resizepointery="7"/>)",
       "0 0 0 0 7 01 | 1101 0"},
      {"a narrow value button is widened", R"(<tracker enablevaluebutton="1"><valuebutton width="40"/></tracker>)",
       "0 0 0 1 1 10 | 1110 90"},
      {"a wide value button is scaled", R"(<tracker enablevaluebutton="2"><valuebutton width="80"/></tracker>)",
       "0 0 0 1 1 10 | 1110 120"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    YTrackerElement element;
    YXmlNode& node = Parse(row.Xml);
    element.Load(node, style);
    EXPECT_EQ(Describe(element), row.Expected);
    EXPECT_FALSE(element.vertical);
    // The track and the selector are always there; the children are added.
    EXPECT_TRUE(node.HasSubItem(YString("image")));
    EXPECT_TRUE(node.HasSubItem(YString("selector")));
    EXPECT_EQ(node.HasSubItem(YString("pointer")), element.enablePointer);
  }
}

TEST_F(TrackerElementTest, TheValueButtonsFirstBitmapIsWidenedToo) {
  YTexturedStyle& style = MakeStyle({{"Resize", "1.5"}}, {Plain("button", 30, 10, White)});
  YTrackerElement element;
  element.Load(Parse(R"(<tracker enablevaluebutton="1"><valuebutton><normal minw="20">
      <image id="button"/></normal></valuebutton></tracker>)"),
               style);
  ASSERT_EQ(element.valueButton.normal.bitmaps.GetCount(), 1);
  EXPECT_EQ(element.valueButton.normal.bitmaps[0].minw, 90);
  EXPECT_EQ(element.valueButton.normal.width, 90);  // max(30, 60) scaled
}

TEST_F(TrackerElementTest, ResetClearsTheLooksAndTheSwitches) {
  YTexturedStyle& style = MakeStyle({}, {Plain("art", 8, 8, White)});
  YTrackerElement element;
  element.Load(Parse(R"(<tracker enablepointer="1" enablevaluebutton="1" bordersize="3" resizepointerx="0">
      <image><normal><image id="art"/></normal></image><pointer><normal><image id="art"/></normal></pointer>
      </tracker>)"),
               style);
  element.vertical = true;
  ASSERT_EQ(element.image.normal.bitmaps.GetCount(), 1);
  ASSERT_EQ(element.pointer.normal.bitmaps.GetCount(), 1);
  element.Reset();
  // Clearing keeps a look's rectangle values; the next reading replaces them.
  EXPECT_EQ(Describe(element), "0 0 0 1 1 00 | 0000 60");
  EXPECT_FALSE(element.vertical);
  EXPECT_TRUE(element.image.normal.bitmaps.IsEmpty());
  EXPECT_TRUE(element.pointer.normal.bitmaps.IsEmpty());
}

}  // namespace

}  // namespace ytrackerelement_test
