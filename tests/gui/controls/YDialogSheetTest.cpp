// Pictures of an error box, a yes/no question and an edit dialog in the
// built-in style (the embedded style with Debian's Roboto), each painted by
// its window's own paint pass through the software drawer while the scripted
// answer holds it open, caption bar and all.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "Snapshot.h"
#include "graphics/YContent.h"
#include "gui/controls/SheetTestSupport.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"

namespace YDialogSheetTest {

using Flag = YControl::Flag;

class DialogSheet : public SheetTest::BuiltInStyleSheet {
 protected:
  void SetUp() override {
    BuiltInStyleSheet::SetUp();
    if (HasFatalFailure()) return;
    Asker = &World->MakeChild(*Owner, "Asker", 20, 20, 100, 24);
  }

  // The next box or dialog, painted as it opens; then answered.
  YModalScript& Paint(YModalScript& script, YBitmap& picture, const std::function<void(YControl&)>& answer) {
    return script.Then([&picture, answer, this](YControl& window) {
      PaintWindow(window, picture);
      answer(window);
    });
  }

  YControl* Asker = nullptr;
};

TEST_F(DialogSheet, AnErrorBox) {
  YBitmap picture;
  YModalScript script;
  Paint(script, picture, [](YControl& box) { YModalScript::PressKey(box, YModalScript::KeyEnter); });
  ShowErrorMessage(Asker,
                   YCaptionRef(YString("Could not save the preset \"Warm pad\".\n\nThe folder is read-only."), 24));
  EXPECT_EQ(script.GetAnswered(), 1);
  EXPECT_SNAPSHOT(picture, "error_box");
}

TEST_F(DialogSheet, AYesNoQuestion) {
  YBitmap picture;
  YModalScript script;
  Paint(script, picture, [](YControl& box) { YModalScript::PressKey(box, YModalScript::KeyEnter); });
  EXPECT_TRUE(AskYesNoQuestion(Asker, YCaptionRef(YString("Delete the preset \"Warm pad\"?"), 24), true));
  EXPECT_SNAPSHOT(picture, "yes_no_question");
}

TEST_F(DialogSheet, AnEditDialog) {
  YBitmap picture;
  YModalScript script;
  Paint(script, picture, [](YControl& dialog) { YModalScript::ClickButton(dialog, "Ok"); });
  YString name("Warm pad");
  EXPECT_TRUE(EditDialog(Asker, YString("Enter new preset name"), name));
  EXPECT_SNAPSHOT(picture, "edit_dialog");
}

// Boxes asked from an editor 438 pixels wide wrap their text within it: the
// help of a knob (formatted, as the parameter menu's "Help" shows it) and
// the notice of a loaded state that lacked a part (plain text).
TEST_F(DialogSheet, BoxesWrapWithinTheEditorTheyAreAskedFrom) {
  YControl& editor = World->MakeWindow("Editor", 438, 460);
  editor.style = Owner->style;
  YControl& knob = World->MakeChild(editor, "Knob", 190, 80, 40, 40);
  auto help = std::make_unique<YContent>();
  help->SetText(
      YString("<tagset name=\"name\"><l1><cred></tagset><name>Drive</name><p>How hard the input is pushed into the "
              "saturation stage before the output level restores the loudness; higher values add harmonics and "
              "compress the peaks."));
  const struct {
    const char* golden;
    YCaptionRef message;
  } boxes[] = {
      {"wrapped_help_box", MakeContentCaption(std::move(help))},
      {"wrapped_state_notice",
       YCaptionRef(YString("The saved settings lacked a part of this plug-in's state. The rest was loaded; the "
                           "missing part took its default settings."),
                   0)},
  };
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.golden);
    YBitmap picture;
    YModalScript script;
    Paint(script, picture, [](YControl& shown) { YModalScript::PressKey(shown, YModalScript::KeyEnter); });
    ShowInformationMessage(&knob, box.message, YString("Help"));
    EXPECT_EQ(script.GetAnswered(), 1);
    EXPECT_LE(picture.GetWidth(), editor.size.X);
    EXPECT_SNAPSHOT(picture, box.golden);
  }
}

}  // namespace YDialogSheetTest
