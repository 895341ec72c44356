// Pictures of an error box, a yes/no question and an edit dialog in the
// built-in style (the embedded style with Debian's Roboto), each painted by
// its window's own paint pass through the software drawer while the scripted
// answer holds it open, caption bar and all.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ControlPaintSupport.h"
#include "Snapshot.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/YWindowPainter.h"
#include "gui/controls/YCaptionButtons.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/styles/StyleTestSupport.h"
#include "gui/styles/YStyleCreation.h"

namespace YDialogSheetTest {


class DialogSheet : public StyleTest::StyleFixture {
 protected:
  void SetUp() override {
    StyleFixture::SetUp();
    InstallCaptionBars();
    CreateStyle(*Module, nullptr);
    ASSERT_NE(Module->Style, nullptr);
    World = std::make_unique<GuiTest::World>();
    World->System.Recording = false;
    Owner = &World->MakeWindow("Owner", 400, 300);
    Owner->style = Module->Style;
    Asker = &World->MakeChild(*Owner, "Asker", 20, 20, 100, 24);
  }
  // The windows go before the style.
  void TearDown() override {
    World.reset();
    StyleFixture::TearDown();
  }

  // The next box or dialog, painted as it opens; then answered.
  YModalScript& Paint(YModalScript& script, YBitmap& picture, const std::function<void(YControl&)>& answer) {
    return script.Then([&picture, answer, this](YControl& window) {
      ControlPaint::PaintOpenWindow(*World, window, picture);
      answer(window);
    });
  }

  std::unique_ptr<GuiTest::World> World;
  YControl* Owner = nullptr;
  YControl* Asker = nullptr;
};

TEST_F(DialogSheet, AnErrorBox) {
  YBitmap picture;
  YModalScript script;
  Paint(script, picture, [](YControl& box) { YModalScript::PressKey(box, YModalScript::KeyEnter); });
  ShowErrorMessage(Asker, YCaptionRef(YString("Could not save the preset \"Warm pad\".\n\nThe folder is read-only."), 24));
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

}  // namespace YDialogSheetTest
