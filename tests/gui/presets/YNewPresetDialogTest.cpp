// The new-preset dialog as the owners' name question, answered by script:
// "Preset 4" offered for the fourth entry, an empty name asked again, Cancel
// writing nothing, a modulation source's links preset asking through it and
// quiet saving not asking.

#include "gui/presets/YNewPresetDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/DialogTestSupport.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YEditDialog.h"
#include "gui/presets/YAskingWindow.h"
#include "params/LinkTestOwner.h"
#include "params/YModulationSource.h"
#include "presets/YNewPresetQuestion.h"
#include "presets/YPresetable.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace ynewpresetdialog_test {

using DialogTest::Narrow;
using DialogTest::Text;

std::string Attribute(const YXmlNode& node, const char* key) {
  return Narrow(node.GetAttributeText(YHashedName::FromAscii(key), YString()));
}

class NewPresetDialog : public DialogTest::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    Before = SetNewPresetQuestion(nullptr);
    InstallNewPresetDialog();
  }
  void TearDown() override {
    SetNewPresetQuestion(Before);
    DialogFixture::TearDown();
  }
  // An answer that records the dialog's texts, then enters name and info.
  YModalScript::Answer Enter(const char* name, const char* info, bool confirm = true) {
    return [this, name, info, confirm](YControl& window) {
      auto& dialog = static_cast<YEditDialog&>(window);
      Shown.push_back(Narrow(dialog.editor->GetText()) + "|" + Narrow(dialog.infoEditor->GetText()));
      dialog.editor->SetText(Text(name));
      dialog.infoEditor->SetText(Text(info));
      EXPECT_TRUE(YModalScript::ClickButton(window, confirm ? "Ok" : "Cancel"));
    };
  }
  YNewPresetQuestion Before = nullptr;
  std::vector<std::string> Shown;
};

TEST_F(NewPresetDialog, OffersThePresetNumberAndAsksAgainOnAnEmptyName) {
  YPresetable owner;
  YXmlNode preset;
  preset.SetAttribute(YHashedName::FromAscii("info"), YVariant(Text("Old")));
  YModalScript script;
  script.Then(Enter("", "ignored"));
  script.Then(Enter("Bright <b>", "Airy"));
  EXPECT_TRUE(owner.SavePreset(preset, 3, AsPresetWindow(Asker), false, YString()));
  EXPECT_EQ(Shown, (std::vector<std::string>{"Preset 4|Old", "|ignored"}));
  EXPECT_EQ(script.GetWindowNames(), (std::vector<std::string>{"EditDialogWithInfo", "EditDialogWithInfo"}));
  EXPECT_EQ(Attribute(preset, "name"), "Bright <b>");
  EXPECT_EQ(Attribute(preset, "info"), "Airy");
  EXPECT_EQ(script.GetUnanswered(), 0);
}

TEST_F(NewPresetDialog, CancelWritesNothing) {
  YPresetable owner;
  YXmlNode preset;
  YModalScript script;
  script.Then(Enter("Typed", "Info", false));
  EXPECT_FALSE(owner.SavePreset(preset, 0, AsPresetWindow(Asker), false, Text("Proposed")));
  EXPECT_EQ(Shown, (std::vector<std::string>{"Proposed|"}));
  EXPECT_EQ(preset.GetAttributeCount(), 0);
}

TEST_F(NewPresetDialog, AModulationSourceAsksThroughTheDialogUnlessQuiet) {
  LinkTestOwner links;
  YModulationSource source(&links);
  YModalScript script;
  script.Then(Enter("Wobble", ""));
  YXmlNode preset;
  EXPECT_TRUE(source.SavePreset(preset, 1, AsPresetWindow(Asker), false, YString()));
  EXPECT_EQ(Shown, (std::vector<std::string>{"Preset 2|"}));
  EXPECT_EQ(Attribute(preset, "name"), "Wobble");
  YXmlNode quiet;
  EXPECT_TRUE(source.SavePreset(quiet, 1, AsPresetWindow(Asker), true, YString()));
  EXPECT_EQ(script.GetWindowNames().size(), 1u);
  EXPECT_EQ(quiet.GetAttributeCount(), 0);
}

}  // namespace ynewpresetdialog_test
