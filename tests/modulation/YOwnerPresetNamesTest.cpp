// The settings owners' preset captions are the preset interface's one
// default: a preset element without "name" is not listed, an empty name is
// "Unnamed preset", for the generator, the ADSR and the tuner alike.

#include <gtest/gtest.h>

#include <string>

#include "core/YVariant.h"
#include "midi/YTunerSettings.h"
#include "modulation/YADSR.h"
#include "generator/YSignalGenerator.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace yownerpresetnames_test {

std::string Ascii(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

TEST(OwnerPresetNames, MissingNamesAreNotListedAndEmptyOnesUnnamed) {
  YSignalGenerator generator;
  YADSR adsr;
  YTunerSettings tuner;
  const std::pair<const char*, YPresetable*> owners[] = {{"generator", &generator},
                                                         {"ADSR", &adsr},
                                                         {"tuner", &tuner}};
  struct Case {
    const char* Name;  // null: no attribute
    bool Listed;
    const char* Caption;
  };
  const Case cases[] = {{"Drop D", true, "Drop D"}, {"", true, "Unnamed preset"}, {nullptr, false, "kept"}};
  for (const auto& [owner, presetable] : owners) {
    for (const Case& c : cases) {
      YXmlNode preset;
      if (c.Name != nullptr)
        preset.SetAttribute(YHashedName::FromAscii("name"), YVariant(YString::FromCString(c.Name)));
      YString caption = YString::FromCString("kept");
      EXPECT_EQ(presetable->ReadPresetName(preset, caption, nullptr), c.Listed) << owner << " " << c.Caption;
      EXPECT_EQ(Ascii(caption), c.Caption) << owner;
    }
  }
}

}  // namespace yownerpresetnames_test
