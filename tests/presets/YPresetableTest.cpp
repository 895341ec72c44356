// The preset interface's defaults: captions from "name", the new-preset
// question before saving, and settings objects storing through Store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    QuestionGuard refuse([](YPresetWindow*, YString&, YString&) { return false; });
    YXmlNode refused;
    EXPECT_FALSE(settings.SavePreset(refused, 0, nullptr, false, YString::FromCString("Proposed")));
    EXPECT_FALSE(refused.HasAttribute(Key("Gain")));
    // Quiet saving asks nothing.
    YXmlNode quiet;
    EXPECT_TRUE(settings.SavePreset(quiet, 0, nullptr, true, YString()));
    EXPECT_EQ(Ascii(quiet.GetAttributeText(Key("Gain"), YString())), "0.5");
  }
  QuestionGuard agree([](YPresetWindow*, YString&, YString&) { return true; });
  YXmlNode saved;
  EXPECT_TRUE(settings.SavePreset(saved, 0, nullptr, false, YString::FromCString("Proposed")));
  EXPECT_EQ(Ascii(saved.GetAttributeText(Key("name"), YString())), "Proposed");

  Settings loaded;
  EXPECT_TRUE(loaded.LoadPreset(saved, nullptr));
  EXPECT_EQ(Ascii(loaded.Gain), "0.5");
  YPresetable plain;
  EXPECT_FALSE(plain.LoadPreset(saved, nullptr));
}

// What the new-preset question was shown, and how it answers each time.
struct Asked {
  static inline std::vector<std::string> Names;
  static inline std::vector<std::string> Infos;
  static inline std::vector<const char*> Answers;  // null: cancel
  static bool Answer(YPresetWindow*, YString& name, YString& info) {
    Names.push_back(Ascii(name));
    Infos.push_back(Ascii(info));
    const size_t turn = Names.size() - 1;
    if (turn >= Answers.size() || Answers[turn] == nullptr) return false;
    name = YString::FromCString(Answers[turn]);
    info = YString::FromCString("about it");
    return true;
  }
  static void Reset(std::vector<const char*> answers) {
    Names.clear();
    Infos.clear();
    Answers = std::move(answers);
  }
};

TEST(PresetableTest, NewPresetQuestion) {
  QuestionGuard guard(&Asked::Answer);
  YPresetable plain;
  // The fourth entry without a proposed name is offered "Preset 4"; an empty
  // name asks again; the confirmed texts are written.
  Asked::Reset({"", "Warm"});
  YXmlNode preset;
  preset.SetAttribute(Key("info"), YVariant(YString::FromCString("old info")));
  EXPECT_TRUE(plain.SavePreset(preset, 3, nullptr, false, YString()));
  EXPECT_EQ(Asked::Names, (std::vector<std::string>{"Preset 4", ""}));
  EXPECT_EQ(Asked::Infos[0], "old info");
  EXPECT_EQ(Ascii(preset.GetAttributeText(Key("name"), YString())), "Warm");
  EXPECT_EQ(Ascii(preset.GetAttributeText(Key("info"), YString())), "about it");

  // A proposed name is offered as it is; Cancel writes nothing.
  Asked::Reset({nullptr});
  YXmlNode cancelled;
  EXPECT_FALSE(plain.SavePreset(cancelled, 0, nullptr, false, YString::FromCString("Mine")));
  EXPECT_EQ(Asked::Names, (std::vector<std::string>{"Mine"}));
  EXPECT_EQ(cancelled.GetAttributeCount(), 0);

  // Quiet asks nothing and writes nothing.
  Asked::Reset({"x"});
  YXmlNode quiet;
  EXPECT_TRUE(AskNewPresetNameAndInfo(quiet, 0, nullptr, true, YString::FromCString("Mine")));
  EXPECT_TRUE(Asked::Names.empty());
  EXPECT_EQ(quiet.GetAttributeCount(), 0);
}

TEST(PresetableTest, WithoutAQuestionNobodyIsAsked) {
  QuestionGuard none(nullptr);
  YXmlNode proposed;
  EXPECT_TRUE(AskNewPresetNameAndInfo(proposed, 5, nullptr, false, YString::FromCString("Given")));
  EXPECT_EQ(Ascii(proposed.GetAttributeText(Key("name"), YString())), "Given");
  YXmlNode plain;
  EXPECT_TRUE(AskNewPresetNameAndInfo(plain, 5, nullptr, false, YString()));
  EXPECT_EQ(plain.GetAttributeCount(), 0);
  EXPECT_EQ(Ascii(ProposeNewPresetName(0, YString())), "Preset 1");
}

}  // namespace ypresetable_test
