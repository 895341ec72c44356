#include "presets/YCurrentPreset.h"

#include <gtest/gtest.h>

#include "XmlAttributes.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

TEST(YCurrentPreset, WritesOnlyANonEmptyIdentifier) {
  YCurrentPreset preset;
  preset.Name = YString("Warm");
  YXmlNode empty(YString("Signal"));
  preset.Store(YSettingsArchive(YSettingsArchive::Storing, empty));
  EXPECT_EQ(AttributeLine(empty), "");

  preset.Id = YString("Pads~Warm");
  YXmlNode node(YString("Signal"));
  preset.Store(YSettingsArchive(YSettingsArchive::Storing, node));
  EXPECT_EQ(AttributeLine(node), "CurrentPresetID=Pads~Warm");
}

TEST(YCurrentPreset, ReadsTheNameOrTakesItFromTheIdentifier) {
  struct Case {
    const char* Id;    // null: attribute missing
    const char* Name;  // null: attribute missing
    const char* ExpectedId;
    const char* ExpectedName;
  };
  const Case cases[] = {
      {"Pads~Soft~Warm", nullptr, "Pads~Soft~Warm", "Warm"},
      {"Warm", nullptr, "Warm", "Warm"},
      {"Pads~", nullptr, "Pads~", ""},
      {"Pads~Warm", "Shown", "Pads~Warm", "Shown"},
      {nullptr, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    YXmlNode node(YString("Signal"));
    if (c.Id) node.SetAttribute(YHashedName::FromAscii("CurrentPresetID"), YVariant(YString::FromCString(c.Id)));
    if (c.Name) node.SetAttribute(YHashedName::FromAscii("CurrentPresetName"), YVariant(YString::FromCString(c.Name)));
    YCurrentPreset preset;
    preset.Name = YString("old");
    preset.Id = YString("old");
    preset.Store(YSettingsArchive(0, node));
    EXPECT_EQ(NarrowAscii(preset.Id), c.ExpectedId);
    EXPECT_EQ(NarrowAscii(preset.Name), c.ExpectedName) << c.ExpectedId;
  }
}
