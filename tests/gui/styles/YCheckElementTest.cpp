// The check-box element's reader: the box follows its art's oversampling,
// the three marks always follow the style's scale, and the content space.

#include <gtest/gtest.h>

#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YCheckElement.h"

namespace ycheckelement_test {

namespace {

using ElementTest::Plain;

const YColor White = YColor::FromRgba(255, 255, 255);

class CheckElementTest : public ElementTest::ElementFixture {};

TEST_F(CheckElementTest, TheMarksFollowTheStylesScale) {
  YTexturedStyle& style = MakeStyle({{"Resize", "2"}}, {Plain("art", 8, 8, White)});
  YCheckElement element;
  YXmlNode& node = Parse(R"(<checkbox ContentSpace="5"><image><normal><image id="art"/></normal></image>
      <on><normal><image id="art"/></normal></on><grayed width="3"/></checkbox>)");
  element.Load(node, style);
  EXPECT_EQ(element.image.normal.bitmaps[0].bitmap.GetWidth(), 8);
  EXPECT_EQ(element.image.normal.width, 8);
  EXPECT_EQ(element.on.normal.bitmaps[0].bitmap.GetWidth(), 16);
  EXPECT_EQ(element.on.normal.width, 16);
  EXPECT_EQ(element.grayed.normal.width, 6);
  EXPECT_TRUE(node.HasSubItem(YString("off")));
  EXPECT_EQ(element.contentSpace, 5);

  element.Reset();
  EXPECT_TRUE(element.on.normal.bitmaps.IsEmpty());
  EXPECT_EQ(element.contentSpace, YCheckElement::DefaultContentSpace);
  element.Load(Parse("<radiobutton/>"), style);
  EXPECT_EQ(element.contentSpace, 2);
}

}  // namespace

}  // namespace ycheckelement_test
