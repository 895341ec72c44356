// The side-chain graph's areas: their stored form, the missing-attribute
// rules and the replacement of old items.

#include <gtest/gtest.h>

#include <memory>

#include "dsp/YGraphAreas.h"
#include "system/SettingsTestSupport.h"
#include "system/XmlTextTestSupport.h"
#include "system/YXmlNode.h"

namespace {

using SettingsTest::Loading;
using SettingsTest::Storing;

TEST(YGraphAreasTest, MissingAttributesLoadTheirRules) {
  YXmlNode root(YString("Areas"));
  root.AddSubItem(YString("Item"));
  YGraphAreas areas;
  ASSERT_TRUE(areas.MaximizeRows);
  areas.Store(Loading(root));
  ASSERT_EQ(areas.Areas.GetCount(), 1);
  const YGraphArea& area = *areas.Areas[0];
  EXPECT_EQ(area.Color.GetValue(), YColor::FromRgba(0, 0, 0, 255).GetValue());  // opaque black
  EXPECT_EQ(area.Enabled, 1);
  EXPECT_EQ(XmlTextTest::Utf8(area.Name), "Undefined");
  EXPECT_DOUBLE_EQ(area.Min.GetNumber(), YGraphArea::DefaultX);
  EXPECT_FALSE(areas.MaximizeRows);  // a tree without it turns it off
  EXPECT_EQ(areas.RowHeight, 20);
}

TEST(YGraphAreasTest, StoresColoursAsRrggbbaaAndReplacesOldItems) {
  YGraphAreas areas;
  auto area = std::make_unique<YGraphArea>();
  area->Max.SetNumber(3.0);
  areas.Areas.Add(std::move(area));
  areas.Alpha = 0.25;
  YXmlNode root(YString("Areas"));
  areas.Store(Storing(root));
  areas.Store(Storing(root));
  const SettingsTest::Attributes top = {{"MaximizeRows", "1"}, {"Alpha", "0.25"}};
  EXPECT_EQ(SettingsTest::AttributesOf(root), top);
  ASSERT_EQ(root.GetSubItemCount(), 1);
  const YXmlNode& item = *root.GetFirstSubItem();
  const SettingsTest::Attributes expected = {
      {"Color", "FF000064"}, {"Enabled", "1"}, {"Row", "0"}, {"Height", "1"}, {"Name", "Undefined"}};
  EXPECT_EQ(SettingsTest::AttributesOf(item), expected);
  ASSERT_NE(item.FindSubItem(YString("Max")), nullptr);

  YGraphAreas loaded;
  loaded.Areas.Add(std::make_unique<YGraphArea>());
  loaded.Areas.Add(std::make_unique<YGraphArea>());
  loaded.Store(Loading(root));
  ASSERT_EQ(loaded.Areas.GetCount(), 1);
  EXPECT_EQ(loaded.Areas[0]->Color.GetValue(), YColor::FromRgba(255, 0, 0, 100).GetValue());
  EXPECT_DOUBLE_EQ(loaded.Areas[0]->Max.GetNumber(), 3.0);
  EXPECT_EQ(loaded.Alpha, 0.25);
}

}  // namespace
