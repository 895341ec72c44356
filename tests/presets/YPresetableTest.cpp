// The preset interface's defaults: captions from "name", the new-preset
// question before saving, and settings objects storing through Store.

#include <gtest/gtest.h>

#include <string>

#include "core/YVariant.h"
#include "presets/YNewPresetQuestion.h"
#include "presets/YPresetable.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace ypresetable_test {

YHashedName Key(const char* text) { return YHashedName(YString::FromCString(text)); }

std::string Ascii(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

class Settings : public YPresetableSettings {
 public:
  void Store(const YSettingsArchive& archive) override {
    if (archive.IsStoring()) {
      archive.GetNode().SetAttribute(Key("Gain"), YVariant(Gain));
    } else {
      Gain = archive.GetNode().GetAttributeText(Key("Gain"), YString());
    }
  }
  YString Gain;
};

class QuestionGuard {
 public:
  explicit QuestionGuard(YNewPresetQuestion question) : Before(SetNewPresetQuestion(question)) {}
  ~QuestionGuard() { SetNewPresetQuestion(Before); }

 private:
  YNewPresetQuestion Before;
};

TEST(PresetableTest, CaptionsFromName) {
  struct Case {
    const char* Name;  // null: no attribute
    bool Listed;
    const char* Caption;
  };
  const Case cases[] = {{"Drop D", true, "Drop D"}, {"", true, "Unnamed preset"}, {nullptr, false, "kept"}};
  YPresetable plain;
  for (const Case& c : cases) {
    YXmlNode preset;
    if (c.Name != nullptr) preset.SetAttribute(Key("name"), YVariant(YString::FromCString(c.Name)));
    YString caption = YString::FromCString("kept");
    EXPECT_EQ(plain.ReadPresetName(preset, caption, nullptr), c.Listed) << c.Caption;
    EXPECT_EQ(Ascii(caption), c.Caption);
  }
  EXPECT_FALSE(plain.CaptionNeedsContent());
}

TEST(PresetableTest, SettingsStoreOnlyWhenTheQuestionAgrees) {
  Settings settings;
  settings.Gain = YString::FromCString("0.5");
  {
    QuestionGuard refuse([](YXmlNode&, YPresetWindow*) { return false; });
    YXmlNode refused;
    EXPECT_FALSE(settings.SavePreset(refused, 0, nullptr, false, YString::FromCString("Proposed")));
    EXPECT_FALSE(refused.HasAttribute(Key("Gain")));
    // Quiet saving asks nothing.
    YXmlNode quiet;
    EXPECT_TRUE(settings.SavePreset(quiet, 0, nullptr, true, YString()));
    EXPECT_EQ(Ascii(quiet.GetAttributeText(Key("Gain"), YString())), "0.5");
  }
  QuestionGuard agree([](YXmlNode&, YPresetWindow*) { return true; });
  YXmlNode saved;
  EXPECT_TRUE(settings.SavePreset(saved, 0, nullptr, false, YString::FromCString("Proposed")));
  EXPECT_EQ(Ascii(saved.GetAttributeText(Key("name"), YString())), "Proposed");

  Settings loaded;
  EXPECT_TRUE(loaded.LoadPreset(saved, nullptr));
  EXPECT_EQ(Ascii(loaded.Gain), "0.5");
  YPresetable plain;
  EXPECT_FALSE(plain.LoadPreset(saved, nullptr));
}

}  // namespace ypresetable_test
