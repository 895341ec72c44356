// The edit dialogs, answered by script: the layouts and their settings, the
// title bar, the text selected at the start so that typing replaces it,
// Enter confirming through "Ok", Cancel, Escape and the window's close
// leaving the caller's strings, the wide view, the information field and the
// non-modal dialog's text event.

#include "gui/controls/YEditDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YOnScreenKeyboard.h"
#include "gui/controls/YStatic.h"

namespace YEditDialogTest {

using DialogTest::Narrow;
using DialogTest::Text;
using Flag = YControl::Flag;

class EditDialogs : public DialogTest::DialogFixture {
 protected:
  // Types the characters at the window's focus, as the keyboard does.
  static void Type(YControl& window, const char* text) {
    for (const char* c = text; *c != 0; ++c) {
      YControlEvent event{};
      event.Window = &window;
      event.Type = YControlEvent::Char;
      event.Character = char16_t(*c);
      YControl::DispatchEvent(&window, &event);
    }
  }
};

TEST_F(EditDialogs, TheTextStartsSelectedTypingReplacesItAndEnterConfirms) {
  YString text = Text("Old name");
  YModalScript script;
  script.Then([](YControl& window) {
    auto& dialog = static_cast<YEditDialog&>(window);
    EXPECT_TRUE(dialog.editor->HasFocus());
    int32_t first = -1, last = -1;
    dialog.editor->GetSelectionRange(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 7);
    Type(window, "New");
    YModalScript::PressKey(window, YModalScript::KeyEnter);
    EXPECT_FALSE(window.Has(Flag::WindowOpen));
  });
  EXPECT_TRUE(EditDialog(Asker, Text("Enter new preset name"), text));
  EXPECT_EQ(Narrow(text), "New");
  EXPECT_EQ(script.GetWindowNames(), std::vector<std::string>{"EditDialog"});
}

TEST_F(EditDialogs, CancelEscapeAndTheWindowsCloseLeaveTheText) {
  const std::vector<std::pair<const char*, std::function<void(YControl&)>>> ways = {
      {"Cancel", [](YControl& w) { EXPECT_TRUE(YModalScript::ClickButton(w, "Cancel")); }},
      {"Escape", [](YControl& w) { YModalScript::PressKey(w, YModalScript::KeyEscape); }},
      {"close", [](YControl& w) { w.CancelWindow(); }},
  };
  for (const auto& [name, close] : ways) {
    SCOPED_TRACE(name);
    YString text = Text("Kept");
    int32_t result = 0;
    YModalScript script;
    script.Then([&, &close = close](YControl& window) {
      Type(window, "Lost");
      close(window);
      result = window.GetWindowResult();
    });
    EXPECT_FALSE(EditDialog(Asker, Text("Name"), text));
    EXPECT_EQ(result, 2);
    EXPECT_EQ(Narrow(text), "Kept");
  }
}

TEST_F(EditDialogs, AnEmptyTitleGivesNoTitleBar) {
  for (const char* title : {"", "Rename"}) {
    SCOPED_TRACE(title);
    YEditDialog dialog(Asker, Text("EditDialog"), Text(title), Text("x"), true, YCharFilter::Any, false,
                       YEditDialog::ModeSingleLine, false);
    if (*title == 0) {
      EXPECT_EQ(dialog.captionType, 0);
    } else {
      EXPECT_NE(dialog.captionType, 0);
    }
  }
}

TEST_F(EditDialogs, TheLayouts) {
  struct Case {
    const char* Name;
    int32_t Mode;
    bool Wide;
    bool MultiLine;
    bool Info;
    bool Keyboard;
  };
  const std::vector<Case> cases = {
      {"single line", YEditDialog::ModeSingleLine, false, false, false, true},
      {"multi-line", YEditDialog::ModeMultiLine, false, true, false, true},
      {"with information", YEditDialog::ModeWithInfo, false, false, true, true},
      {"wide view", YEditDialog::ModeMultiLine, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    YEditDialog dialog(Asker, Text("D"), Text("T"), Text("abc"), true, YCharFilter::Integer, true, c.Mode, c.Wide);
    EXPECT_TRUE(dialog.IsRoot());
    EXPECT_EQ(dialog.owner, Owner);
    EXPECT_EQ(Narrow(dialog.editor->name), "Editor");
    EXPECT_EQ(dialog.editor->IsMultiLine(), c.MultiLine);
    EXPECT_EQ(dialog.infoEditor != nullptr, c.Info);
    EXPECT_EQ(dialog.keyboard != nullptr, c.Keyboard);
    if (dialog.keyboard != nullptr) {
      EXPECT_EQ(Narrow(dialog.keyboard->name), "Keyboard");
      EXPECT_EQ(dialog.keyboard->editTarget, dialog.editor);
    }
    if (c.Mode == YEditDialog::ModeSingleLine) {
      EXPECT_EQ(dialog.clientControl, dialog.keyboard);
    }
    // The wide view takes no filter; the others the caller's.
    EXPECT_EQ(dialog.editor->inputFilter, c.Wide ? &YCharFilter::Any : &YCharFilter::Integer);
    EXPECT_EQ(dialog.editor->maskCharacter, u'#');
    EXPECT_NE(dialog.extensionPanel, nullptr);
    EXPECT_EQ(dialog.extensionPanel->layoutRatio.Y, 0);
    EXPECT_EQ(Narrow(dialog.okButton->name), "Ok");
    EXPECT_EQ(dialog.okButton->modalValue, 1);
    EXPECT_NE(dialog.okButton->flagsB & YButton::DefaultButton, 0);
    ASSERT_NE(dialog.cancelButton, nullptr);
    EXPECT_EQ(dialog.cancelButton->modalValue, 2);
    EXPECT_FALSE(dialog.Has(Flag::SaveSubControlState));
    EXPECT_EQ(dialog.Has(Flag::SaveWindowSize), c.Wide);
    if (c.MultiLine) {
      EXPECT_EQ(dialog.editor->rows, 5);
      EXPECT_EQ(dialog.editor->minClientSize, (YPoint{200, 200}));
    }
  }
}

TEST_F(EditDialogs, TheMultiLineTextIsWideWrappedAndHasOnlyOk) {
  const YString report = Text("line one\nline two");
  YModalScript script;
  script.Then([&](YControl& window) {
    auto& dialog = static_cast<YEditDialog&>(window);
    // The recording screen's work area is 1920 wide.
    EXPECT_EQ(dialog.minClientSize.X, 1920 / 4);
    EXPECT_GE(dialog.size.X, 1920 / 4);
    EXPECT_NE(dialog.editor->editFlags & YEditControl::WrapLines, 0);
    EXPECT_EQ(dialog.cancelButton, nullptr);
    EXPECT_EQ(dialog.keyboard, nullptr);
    EXPECT_EQ(Narrow(dialog.editor->GetText()), "line one\nline two");
    EXPECT_TRUE(YModalScript::ClickButton(window, "Ok"));
  });
  ShowMultiLineText(Asker, Text("Report"), report);
  EXPECT_EQ(script.GetWindowNames(), std::vector<std::string>{"EditDialogMultiLine"});
  EXPECT_EQ(script.GetUnanswered(), 0);
}

TEST_F(EditDialogs, TheInformationDialogStoresBothTextsOnlyOnOk) {
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    YString name = Text("Preset");
    YString info = Text("About it");
    YModalScript script;
    script.Then([&](YControl& window) {
      auto& dialog = static_cast<YEditDialog&>(window);
      EXPECT_EQ(Narrow(dialog.infoEditor->GetCaption()), "Information");
      EXPECT_EQ(dialog.infoEditor->captionType, 1);
      EXPECT_EQ(Narrow(dialog.infoEditor->GetText()), "About it");
      EXPECT_TRUE(dialog.infoEditor->IsMultiLine());
      dialog.editor->SetText(Text("Renamed"));
      dialog.infoEditor->SetText(Text("Changed"));
      EXPECT_TRUE(YModalScript::ClickButton(window, confirm ? "Ok" : "Cancel"));
    });
    EXPECT_EQ(EditDialogWithInfo(Asker, Text("Preset"), name, Text("Information"), info), confirm);
    EXPECT_EQ(Narrow(name), confirm ? "Renamed" : "Preset");
    EXPECT_EQ(Narrow(info), confirm ? "Changed" : "About it");
    EXPECT_EQ(script.GetWindowNames(), std::vector<std::string>{"EditDialogWithInfo"});
  }
}

TEST_F(EditDialogs, TheMultiLineDialogKeepsEnterForItsText) {
  YString text = Text("a");
  YModalScript script;
  script.Then([](YControl& window) {
    YModalScript::PressKey(window, YModalScript::KeyEnter);
    // Enter went into the field: still open.
    EXPECT_TRUE(window.Has(Flag::WindowOpen));
    EXPECT_TRUE(YModalScript::ClickButton(window, "Ok"));
  });
  EXPECT_TRUE(EditDialogMultiLine(Asker, Text("Information"), text));
  EXPECT_EQ(script.GetWindowNames(), std::vector<std::string>{"EditDialogMultiLine"});
}

// A listener of the non-modal dialog's text.
struct TextListener : YEventReceiver {
  void OnText(YTextEventArgs* args) { Texts.push_back(Narrow(args->Text)); }
  std::vector<std::string> Texts;
};

TEST_F(EditDialogs, TheNonModalDialogDeliversTheTextOnlyAfterOk) {
  TextListener listener;
  const YEditDialogHandler handler = YEditDialogHandler::Make(&listener, &TextListener::OnText);
  YEditDialog* dialog = OpenEditDialog(Asker, Text("Enter new value"), Text("1.5"), handler);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Narrow(dialog->name), "EditDialog");
  EXPECT_TRUE(dialog->Has(Flag::WindowOpen));
  EXPECT_TRUE(dialog->Has(Flag::OpenNonModal));
  dialog->editor->SetText(Text("2.5"));
  EXPECT_TRUE(YModalScript::ClickButton(*dialog, "Cancel"));
  EXPECT_TRUE(listener.Texts.empty());
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(listener.Texts.empty());

  dialog->Open();
  dialog->editor->SetText(Text("3.5"));
  YModalScript::PressKey(*dialog, YModalScript::KeyEnter);
  EXPECT_EQ(listener.Texts, std::vector<std::string>{"3.5"});
  // The destructor disconnects the handler.
  delete dialog;
  EXPECT_EQ(listener.GetEventCount(), 0);
}

}  // namespace YEditDialogTest
