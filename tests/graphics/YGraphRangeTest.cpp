// The stored view range of a graph editor: only values away from their
// defaults are written, the locks only when set, the sub-item stays; a load
// takes defaults for what is missing and never gives an empty or inverted
// range, whatever a preset or host state holds.

#include "graphics/YGraphRange.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "XmlAttributes.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace YGraphRangeTest {

const YString Key("Zoom");

std::string Stored(YGraphRange range) {
  YXmlNode node;
  range.Serialize(YSettingsArchive(YSettingsArchive::Storing, node), Key);
  const YXmlNode* zoom = node.FindSubItem(Key);
  return zoom != nullptr ? AttributeLine(*zoom) : "(no sub-item)";
}

struct StoreCase {
  YGraphRange Range;
  const char* Expected;
};

TEST(YGraphRange, StoresOnlyWhatDiffersFromTheDefaults) {
  const StoreCase cases[] = {
      {{}, ""},
      {{0.25, 0.5, 0.0, 1.0, false, false}, "MinX=0.25 MaxX=0.5"},
      {{0.0, 1.0, 0.1, 0.3, false, true}, "MinY=0.1 MaxY=0.3 LY=1"},
      {{0.0, 1.0, 0.0, 1.0, true, false}, "LX=1"},
      // Within 1e-10 of the default counts as the default.
      {{5e-11, 1.0 - 5e-11, 0.0, 1.0, false, false}, ""},
      {{0.25, 0.75, -60.0, 0.0, false, false}, "MinX=0.25 MaxX=0.75 MinY=-60 MaxY=0"},
  };
  for (const StoreCase& c : cases) EXPECT_EQ(Stored(c.Range), c.Expected) << c.Expected;
}

TEST(YGraphRange, ADefaultRangeKeepsItsEmptySubItem) {
  YXmlNode node;
  YGraphRange range;
  range.Serialize(YSettingsArchive(YSettingsArchive::Storing, node), Key);
  const YXmlNode* zoom = node.FindSubItem(Key);
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->GetAttributeCount(), 0);
}

struct LoadCase {
  const char* Name;
  std::vector<std::pair<const char*, double>> Attributes;
  YGraphRange Expected;
};

YGraphRange Loaded(const LoadCase& c, YGraphRange start) {
  YXmlNode node;
  YXmlNode& zoom = node.GetOrAddSubItem(Key);
  for (const auto& [name, value] : c.Attributes) zoom.SetAttribute(YHashedName::FromAscii(name), YVariant(value));
  start.Serialize(YSettingsArchive(0, node), Key);
  return start;
}

TEST(YGraphRange, LoadsWithDefaultsAndKeepsEveryRangeOpen) {
  const LoadCase cases[] = {
      {"empty", {}, {}},
      {"MaxX 2 without MinX", {{"MaxX", 2.0}}, {0.0, 1.0, 0.0, 1.0, false, false}},
      {"MaxX below MinX", {{"MinX", 0.5}, {"MaxX", 0.25}}, {0.5, 0.5 + 1e-10, 0.0, 1.0, false, false}},
      {"MaxY equal to MinY", {{"MinY", 0.3}, {"MaxY", 0.3}}, {0.0, 1.0, 0.3, 0.3 + 1e-10, false, false}},
      {"MinX at 1", {{"MinX", 1.0}}, {0.9999999999, 1.0 + 1e-10, 0.0, 1.0, false, false}},
      {"locks", {{"LX", 1.0}, {"LY", 1.0}}, {0.0, 1.0, 0.0, 1.0, true, true}},
      {"decibels", {{"MinY", -60.0}, {"MaxY", 0.0}}, {0.0, 1.0, -60.0, 0.0, false, false}},
  };
  // A range that is not the default, so that nothing is left as it was.
  const YGraphRange start{0.4, 0.6, 0.4, 0.6, true, true};
  for (const LoadCase& c : cases) {
    const YGraphRange r = Loaded(c, start);
    EXPECT_DOUBLE_EQ(r.MinX, c.Expected.MinX) << c.Name;
    EXPECT_DOUBLE_EQ(r.MaxX, c.Expected.MaxX) << c.Name;
    EXPECT_DOUBLE_EQ(r.MinY, c.Expected.MinY) << c.Name;
    EXPECT_DOUBLE_EQ(r.MaxY, c.Expected.MaxY) << c.Name;
    EXPECT_GT(r.MaxX, r.MinX) << c.Name;
    EXPECT_GT(r.MaxY, r.MinY) << c.Name;
    EXPECT_EQ(r.LX, c.Expected.LX) << c.Name;
    EXPECT_EQ(r.LY, c.Expected.LY) << c.Name;
  }
}

TEST(YGraphRange, AMissingSubItemLoadsTheDefaultsAndAddsNothing) {
  YXmlNode node;
  YGraphRange range{0.4, 0.6, 0.4, 0.6, true, true};
  range.Serialize(YSettingsArchive(0, node), Key);
  EXPECT_EQ(node.FindSubItem(Key), nullptr);
  EXPECT_EQ(range.MinX, 0.0);
  EXPECT_EQ(range.MaxX, 1.0);
  EXPECT_FALSE(range.LX);
}

TEST(YGraphRange, StoreLoadStoreIsIdentical) {
  YXmlNode first, second;
  YGraphRange a{0.125, 0.625, 0.0, 0.75, true, false};
  a.Serialize(YSettingsArchive(YSettingsArchive::Storing, first), Key);
  YGraphRange b;
  b.Serialize(YSettingsArchive(0, first), Key);
  b.Serialize(YSettingsArchive(YSettingsArchive::Storing, second), Key);
  EXPECT_EQ(AttributeLine(*second.FindSubItem(Key)), AttributeLine(*first.FindSubItem(Key)));
}

}  // namespace YGraphRangeTest
