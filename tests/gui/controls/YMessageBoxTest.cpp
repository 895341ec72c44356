// The message boxes, answered by script: default titles, buttons and results,
// the width rule, the wrapping of one-line captions, Enter and Escape, the
// three-answer box closed without an answer, the question before a window
// that asks is closed, the busy cursor, the caption
// factories and the warning display's queue.

#include "gui/controls/YMessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "graphics/YBitmap.h"
#include "graphics/YContent.h"
#include "graphics/YContentParagraph.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YInformationViewer.h"
#include "gui/controls/YStatic.h"
#include "system/YXmlEntities.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

namespace YMessageBoxTest {

using DialogTest::Narrow;
using DialogTest::Text;
using DialogTest::TextOf;
using Flag = YControl::Flag;

class MessageBoxes : public DialogTest::DialogFixture {};

YCaptionRef Line(const char* text) { return YCaptionRef(Text(text), 24); }

// What a box showed: its title, its buttons' captions and results, and which
// one had Enter.
struct Shown {
  std::string Title;
  std::vector<std::string> Buttons;
  std::vector<int32_t> Results;
  int32_t Default = -1;
};

Shown Look(YControl& window) {
  auto& box = static_cast<YMessageBox&>(window);
  Shown shown;
  shown.Title = Narrow(box.title);
  for (int32_t i = 0; i < box.GetButtonCount(); ++i) {
    YButton* button = box.GetButton(i);
    EXPECT_EQ(Narrow(button->name), "Button" + std::to_string(i));
    shown.Buttons.push_back(TextOf(button->caption));
    shown.Results.push_back(button->modalValue);
    if ((button->flagsB & YButton::DefaultButton) != 0) {
      shown.Default = i;
      EXPECT_TRUE(button->HasFocus());
    }
  }
  return shown;
}

// A box opens at what asked it, not at the screen's centre: under the
// asking control and centred on it, or centred over the asking window. The
// window's screen corner is the pointer's place less its place in the window.
TEST_F(MessageBoxes, ABoxOpensAtTheControlOrWindowThatAsked) {
  YWindowSystem& system = *Owner->GetWindowSystem();
  const YPoint screen = system.GetCursorPosition();
  const YPoint inWindow = system.GetCursorPositionInWindow(Owner);
  const YPoint corner{screen.X - inWindow.X, screen.Y - inWindow.Y};
  struct Case {
    YControl* Asking;
    int32_t CentreX;  // in the owner window
    int32_t CentreY;  // -1: the box's top right under the asking control
  };
  const Case cases[] = {{Asker, 20 + 50, -1}, {Owner, 200, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.Asking->name));
    YPoint position;
    YPoint size;
    YModalScript script;
    script.Then([&](YControl& box) {
      position = box.position;
      size = box.GetEffectiveSize();
    });
    ShowInformationMessage(c.Asking, Line("Done."));
    ASSERT_EQ(script.GetAnswered(), 1);
    ASSERT_GT(size.X, 0);
    EXPECT_NEAR(position.X + size.X / 2, corner.X + c.CentreX, 1);
    if (c.CentreY < 0)
      EXPECT_EQ(position.Y, corner.Y + 20 + 24);
    else
      EXPECT_NEAR(position.Y + size.Y / 2, corner.Y + c.CentreY, 1);
  }
}

TEST_F(MessageBoxes, EachBoxHasItsDefaultTitleButtonsAndResults) {
  struct Case {
    const char* Name;
    std::function<void(const YString& title)> Ask;
    const char* Title;
    std::vector<std::string> Buttons;
    std::vector<int32_t> Results;
    int32_t Default;
  };
  const std::vector<Case> cases = {
      {"error", [&](const YString& t) { ShowErrorMessage(Asker, Line("Failed."), t); }, "Error", {"Close"}, {1}, 0},
      {"information",
       [&](const YString& t) { ShowInformationMessage(Asker, Line("Done."), t); },
       "Information",
       {"Close"},
       {1},
       0},
      {"yes/no, default yes",
       [&](const YString& t) { AskYesNoQuestion(Asker, Line("Sure?"), true, t); },
       "Question",
       {"Yes", "No"},
       {3, 4},
       0},
      {"yes/no, default no",
       [&](const YString& t) { AskYesNoQuestion(Asker, Line("Sure?"), false, t); },
       "Question",
       {"Yes", "No"},
       {3, 4},
       1},
      {"three answers",
       [&](const YString& t) { AskQuestion(Asker, Line("Which?"), Line("A"), Line("B"), Line("C"), 2, t); },
       "Question",
       {"A", "B", "C"},
       {1, 2, 3},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const char* given : {"", "Own title"}) {
      Shown shown;
      YModalScript script;
      script.Then([&](YControl& box) { shown = Look(box); });
      c.Ask(Text(given));
      EXPECT_EQ(script.GetAnswered(), 1);
      EXPECT_EQ(shown.Title, *given != 0 ? std::string(given) : std::string(c.Title));
      EXPECT_EQ(shown.Buttons, c.Buttons);
      EXPECT_EQ(shown.Results, c.Results);
      EXPECT_EQ(shown.Default, c.Default);
    }
  }
}

TEST_F(MessageBoxes, TheErrorBoxsCloseButtonShowsTheCloseIcon) {
  YModalScript script;
  script.Then([](YControl& box) {
    const YCaption* close = static_cast<YMessageBox&>(box).GetButton(0)->caption.Get();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->ImageKind, YCaption::ImageStyleIcon);
    EXPECT_EQ(close->ImageIndex, 26);
  });
  ShowErrorMessage(Asker, Line("Failed."));
  script.Then([](YControl& box) {
    const YCaption* close = static_cast<YMessageBox&>(box).GetButton(0)->caption.Get();
    EXPECT_EQ(close->Flags & YCaption::FlagImage, 0);
  });
  ShowInformationMessage(Asker, Line("Done."));
}

// A box is a window of its own, owned by the asker's window, that cannot be
// resized, saves no state and offers no caption buttons.
TEST_F(MessageBoxes, ABoxIsAFixedWindowOwnedByTheAskersWindow) {
  YModalScript script;
  script.Then([&](YControl& box) {
    EXPECT_TRUE(box.IsRoot());
    EXPECT_EQ(box.owner, Owner);
    EXPECT_TRUE(box.Has(Flag::HasNativeWindow));
    EXPECT_FALSE(box.Has(Flag::ResizableX) || box.Has(Flag::ResizableY) || box.Has(Flag::ResizableWindow));
    EXPECT_FALSE(box.Has(Flag::AutoSaveState));
    EXPECT_FALSE(box.Has(Flag::CloseOnDeactivate));
    EXPECT_EQ(box.styleFlags, 0);
    EXPECT_EQ(box.clientControl, static_cast<YMessageBox&>(box).info);
  });
  ShowInformationMessage(Asker, Line("Done."));
  EXPECT_EQ(script.GetWindowNames(), std::vector<std::string>{""});
}

// The authored font: "abcde " is 33 pixels wide, a line 12 high; the test
// style's caption borders add 20 on each side and 30 above and below. The
// text area's minimum size is in style units; the layout scales it.
TEST_F(MessageBoxes, ALongMessageWrapsAtEightHundredAShortOneKeepsItsWidth) {
  std::string longText;
  for (int32_t i = 0; i < 60; ++i) longText += "abcde ";                                // 1980 pixels
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";  // 312 pixels
  struct Case {
    std::string Text;
    double Scale;
    YPoint MinSize;  // style units
  };
  const std::vector<Case> cases = {
      // 23 words on the 760 pixels inside 800: three lines.
      {longText, 1.0, {800, 3 * 12 + 60}},
      // 800 units are 1200 pixels: 35 words, two lines (84 pixels).
      {longText, 1.5, {800, 56}},
      {"abc", 1.0, {150, 72}},
      {alphabet, 1.0, {352, 72}},
      {alphabet, 2.0, {176, 36}},
  };
  // Asked from a window wider than any of the boxes: only the box's own
  // rule sets their widths.
  YControl& wide = World->MakeWindow("Wide", 1800, 300);
  YControl& asker = World->MakeChild(wide, "WideAsker", 20, 20, 100, 24);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text.size());
    SCOPED_TRACE(c.Scale);
    World->Style.Scale = c.Scale;
    YModalScript script;
    script.Then([&](YControl& window) {
      auto& box = static_cast<YMessageBox&>(window);
      EXPECT_EQ(box.info->minClientSize, c.MinSize);
      // The laid-out text area is at least that large, in pixels.
      EXPECT_GE(box.info->clientRect.GetWidth(), World->Style.Scaled(c.MinSize.X));
      EXPECT_GE(box.info->clientRect.GetHeight(), World->Style.Scaled(c.MinSize.Y));
    });
    ShowInformationMessage(&asker, YCaptionRef(Text(c.Text.c_str()), 24));
    EXPECT_EQ(script.GetAnswered(), 1);
  }
  World->Style.Scale = 1.0;
}

// A box is no wider than the window it is asked from, less the room around
// its text (40 units, never fewer pixels): a long text wraps there, also a
// formatted one and one asked by the window itself. A window narrower than
// the box can be (150 units and the room) gives way to the screen's work
// area (1919 pixels wide here), where the 800 units hold again.
TEST_F(MessageBoxes, ABoxWrapsItsTextWithinTheWindowThatAsked) {
  std::string longText;
  for (int32_t i = 0; i < 60; ++i) longText += "abcde ";  // 1980 pixels
  auto formatted = [&] {
    auto content = std::make_unique<YContent>();
    content->SetText(Text(longText.c_str()));
    return MakeContentCaption(std::move(content));
  };
  const struct {
    const char* name;
    int32_t windowWidth;
    bool askedByWindow;
    bool markup;
    double scale;
    int32_t textWidth;  // style units
  } cases[] = {
      {"an editor's control", 438, false, false, 1.0, 398},
      {"the editor itself", 438, true, false, 1.0, 398},
      {"formatted text", 438, false, true, 1.0, 398},
      {"at 150 %", 438, false, false, 1.5, 252},
      {"a window narrower than the box", 150, false, false, 1.0, 800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World->Style.Scale = c.scale;
    YControl& window = World->MakeWindow("Editor", c.windowWidth, 300);
    YControl& knob = World->MakeChild(window, "Knob", 20, 20, 40, 40);
    int32_t lines = 0;
    YModalScript script;
    script.Then([&](YControl& shown) {
      auto& box = static_cast<YMessageBox&>(shown);
      EXPECT_EQ(box.info->minClientSize.X, c.textWidth);
      lines = box.info->minClientSize.Y;
    });
    ShowInformationMessage(c.askedByWindow ? &window : &knob,
                           c.markup ? formatted() : YCaptionRef(Text(longText.c_str()), 24));
    EXPECT_EQ(script.GetAnswered(), 1);
    // Several lines, not one.
    EXPECT_GT(lines, 12 * 3);
  }
  World->Style.Scale = 1.0;
}

TEST_F(MessageBoxes, OneLineCaptionsWrapOtherFlagsStay) {
  const std::vector<std::pair<uint8_t, uint8_t>> cases = {{24, 8}, {8, 8}, {0, 0}, {16, 16}, {25, 25}};
  for (const auto& [given, shown] : cases) {
    SCOPED_TRACE(int(given));
    YCaptionRef message(Text("Some text."), given);
    YModalScript script;
    script.Then([&, expected = shown](YControl& box) {
      const YCaption* caption = static_cast<YMessageBox&>(box).info->caption.Get();
      EXPECT_EQ(caption->TextLayoutFlags, expected);
      EXPECT_EQ(caption->BlockAlignment, 0);  // centred both ways
    });
    ShowInformationMessage(Asker, message);
    // The caller's caption is not changed under its feet.
    EXPECT_EQ(message.Get()->TextLayoutFlags, given);
  }
}

TEST_F(MessageBoxes, EnterPressesTheDefaultAnswerEscapeDoesNothing) {
  for (const bool defaultIsYes : {true, false}) {
    SCOPED_TRACE(defaultIsYes);
    bool stayedOpen = false;
    YModalScript script;
    script.Then([&](YControl& box) {
      YModalScript::PressKey(box, YModalScript::KeyEscape);
      stayedOpen = box.Has(Flag::WindowOpen);
      YModalScript::PressKey(box, YModalScript::KeyEnter);
    });
    EXPECT_EQ(AskYesNoQuestion(Asker, Line("Sure?"), defaultIsYes), defaultIsYes);
    EXPECT_TRUE(stayedOpen);
  }
  // Tab moves to the other answer, which Enter then presses.
  YModalScript script;
  script.Keys({YModalScript::KeyTab, YModalScript::KeyEnter});
  EXPECT_FALSE(AskYesNoQuestion(Asker, Line("Sure?"), true));
  // The error box closes with Escape.
  script.Key(YModalScript::KeyEscape, 0);
  ShowErrorMessage(Asker, Line("Failed."));
  EXPECT_EQ(script.GetPending(), 0);
}

// A window that asks before closing: Escape (with CloseOnEscape) asks the
// question with Yes as the default, No keeps the window open, Yes closes it
// as a cancel. Without the standard dialogs installed nobody is asked and the
// window stays.
TEST_F(MessageBoxes, AWindowThatAsksBeforeClosingClosesOnlyOnYes) {
  const YControl::Dialogs before = YControl::GetDialogs();
  YControl::SetDialogs(YControl::Dialogs{});
  Owner->Set(Flag::AskBeforeClose);
  Owner->Set(Flag::CloseOnEscape);
  Owner->Open();
  auto escape = [&] {
    World->Send(*Owner, GuiTest::World::Key(*Owner, YControlEvent::KeyDown, YControlEvent::KeyEscape));
  };
  {
    YModalScript script;
    escape();
    EXPECT_EQ(script.GetUnanswered(), 0);
    EXPECT_TRUE(Owner->Has(Flag::WindowOpen));
  }
  InstallControlDialogs();
  struct Case {
    const char* Answer;
    bool Closes;
  };
  for (const Case& c : {Case{"No", false}, Case{"Yes", true}}) {
    SCOPED_TRACE(c.Answer);
    Shown shown;
    std::string message;
    YModalScript script;
    script.Then([&](YControl& box) {
      shown = Look(box);
      message = TextOf(static_cast<YMessageBox&>(box).info->caption);
      YModalScript::ClickButton(box, c.Answer);
    });
    escape();
    EXPECT_EQ(script.GetAnswered(), 1);
    EXPECT_EQ(message, "Are you sure you want to close the application?");
    EXPECT_EQ(shown.Buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(shown.Default, 0);
    EXPECT_EQ(Owner->Has(Flag::WindowOpen), !c.Closes);
  }
  EXPECT_EQ(Owner->GetWindowResult(), 2);
  YControl::SetDialogs(before);
}

TEST_F(MessageBoxes, TheThreeAnswerBoxGivesZeroWhenClosedWithoutAnAnswer) {
  struct Case {
    const char* Name;
    std::function<void(YModalScript&)> Answer;
    int32_t Result;
  };
  const std::vector<Case> cases = {
      {"first", [](YModalScript& s) { s.Button("Button0"); }, 1},
      {"second", [](YModalScript& s) { s.Button("Button1"); }, 2},
      {"third", [](YModalScript& s) { s.Result(3); }, 3},
      {"Enter on the default", [](YModalScript& s) { s.Key(YModalScript::KeyEnter); }, 2},
      {"the window's close", [](YModalScript& s) { s.Close(); }, 0},
      {"Escape, then the close", [](YModalScript& s) { s.Keys({YModalScript::KeyEscape}); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    YModalScript script;
    c.Answer(script);
    EXPECT_EQ(AskQuestion(Asker, Line("Replace?"), Line("Merge"), Line("Replace"), Line("Skip"), 1), c.Result);
  }
  // The yes/no question closed by the system answers no.
  YModalScript script;
  script.Close();
  EXPECT_FALSE(AskYesNoQuestion(Asker, Line("Sure?"), true));
}

TEST_F(MessageBoxes, ABusyCursorIsSuspendedWhileTheBoxIsOpen) {
  YWindows::SetForcedCursor(1);
  int32_t during = 0;
  YModalScript script;
  script.Then([&](YControl&) { during = YWindows::GetForcedCursor(); });
  ShowErrorMessage(Asker, Line("Failed."));
  EXPECT_EQ(during, -1);
  EXPECT_EQ(YWindows::GetForcedCursor(), 1);
  {
    YCursorOverrideGuard outer(Owner);
    EXPECT_EQ(YWindows::GetForcedCursor(), -1);
  }
  EXPECT_EQ(YWindows::GetForcedCursor(), 1);
  YWindows::SetForcedCursor(-1);
}

TEST_F(MessageBoxes, ABoxWithoutAnAnswerIsClosedAndCounted) {
  YModalScript script;
  EXPECT_FALSE(AskYesNoQuestion(Asker, Line("Sure?"), true));
  EXPECT_EQ(script.GetUnanswered(), 1);
  script.Button("NoSuchButton");
  ShowErrorMessage(Asker, Line("Failed."));
  EXPECT_EQ(script.GetUnanswered(), 2);
}

TEST_F(MessageBoxes, TheCaptionFactories) {
  YBitmap bitmap;
  bitmap.Create(64, 64);
  const YCaptionRef image = MakeBitmapCaption(&bitmap, 3);
  EXPECT_EQ(image.Get()->ImageKind, YCaption::ImageBitmap);
  EXPECT_EQ(image.Get()->Image, &bitmap);
  EXPECT_EQ(image.Get()->ImageColorIndex, 3);
  EXPECT_NE(image.Get()->Flags & YCaption::FlagImage, 0);

  auto content = std::make_unique<YContent>();
  content->SetText(Text("<b>Bold</b>"));
  YContent* given = content.get();
  const YCaptionRef formatted = MakeContentCaption(std::move(content));
  EXPECT_EQ(formatted.Get()->Content, given);
  EXPECT_NE(formatted.Get()->Flags & YCaption::FlagContent, 0);
}

// Outside text goes into markup escaped: a name with markup characters is
// shown as it is written.
TEST_F(MessageBoxes, OutsideTextInMarkupIsEscaped) {
  const YString name = Text("a<b>&c");
  YCaptionRef message;
  YString markup = Text("Could not open ");
  markup.Append(EscapeXmlText(name).View());
  message.Edit().SetFormattedText(markup);
  ASSERT_NE(message.Get()->Content, nullptr);
  std::string shown;
  YModalScript script;
  script.Then([&](YControl& box) {
    const YCaption* caption = static_cast<YMessageBox&>(box).info->caption.Get();
    ASSERT_NE(caption->Content, nullptr);
    ASSERT_EQ(caption->Content->GetCount(), 1);
    const auto* paragraph = static_cast<const YContentParagraph*>(caption->Content->GetChild(0));
    for (int32_t i = 0; i < paragraph->GetRunCount(); ++i) shown += Narrow(paragraph->GetRun(i).Text);
  });
  ShowErrorMessage(Asker, message);
  EXPECT_EQ(shown, "Could not open a<b>&c");
}

TEST_F(MessageBoxes, TheTextViewerRunsTheInformationWindow) {
  struct Case {
    bool OkCancel;
    const char* Press;  // a button, or nullptr for the window's close
    bool Result;
    std::vector<std::string> Buttons;
  };
  const std::vector<Case> cases = {
      {false, "Close", true, {"Close"}},
      {true, "Ok", true, {"Ok", "Cancel"}},
      {true, "Cancel", false, {"Ok", "Cancel"}},
      {true, nullptr, false, {"Ok", "Cancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Press != nullptr ? c.Press : "close");
    std::vector<std::string> buttons;
    std::string title;
    YModalScript script;
    script.Then([&](YControl& window) {
      auto& viewer = static_cast<YInformationWindow&>(window);
      title = Narrow(viewer.title);
      EXPECT_EQ(viewer.minClientSize, (YPoint{500, 250}));
      EXPECT_FALSE(viewer.Has(Flag::AutoSaveState));
      for (YButton* b : {viewer.okButton, viewer.cancelButton})
        if (b != nullptr) buttons.push_back(TextOf(b->caption));
      if (c.Press != nullptr) {
        EXPECT_TRUE(YModalScript::ClickButton(window, c.Press));
      } else {
        window.CancelWindow();
      }
    });
    EXPECT_EQ(ShowTextViewer(Asker, Line("Report"), YString(), c.OkCancel), c.Result);
    EXPECT_EQ(script.GetWindowNames(), std::vector<std::string>{"help"});
    EXPECT_EQ(title, "Information");
    EXPECT_EQ(buttons, c.Buttons);
  }
}

// The warning display's boxes, with the posted work in a queue of the
// test's and the desktop the finder answers in the test's hands.
class WarningBoxes : public MessageBoxes {
 protected:
  void SetUp() override {
    MessageBoxes::SetUp();
    // The desktop's boxes take the module's style.
    World->Module->Style = &World->Style;
    Desktop = World->PseudoRoot.get();
    Boxes = std::make_unique<YWarningBoxes>([this](std::function<void()> work) { Posted.push_back(std::move(work)); },
                                            [this] { return Desktop; });
  }
  void TearDown() override {
    Boxes.reset();
    Posted.clear();
    World->Module->Style = nullptr;
    MessageBoxes::TearDown();
  }
  // Runs the posted work, and what that posts in turn.
  void RunPosted() {
    while (!Posted.empty()) {
      std::function<void()> work = std::move(Posted.front());
      Posted.pop_front();
      work();
    }
  }
  std::string OpenText() const {
    YMessageBox* box = Boxes->GetOpenBox();
    return box != nullptr ? TextOf(box->info->caption) + " / " + Narrow(box->title) : std::string();
  }

  YControl* Desktop = nullptr;
  std::deque<std::function<void()>> Posted;
  std::unique_ptr<YWarningBoxes> Boxes;
};

// Scripted: each warning in its own error box, one after another, with the
// box's flag set while a box is open.
TEST_F(WarningBoxes, ComeInErrorBoxesOneAtATime) {
  std::vector<std::string> shown;
  std::vector<bool> flagged;
  YModalScript script;
  for (int32_t i = 0; i < 3; ++i) {
    script.Then([&, i](YControl& box) {
      shown.push_back(TextOf(static_cast<YMessageBox&>(box).info->caption) + " / " +
                      Narrow(static_cast<YMessageBox&>(box).title));
      flagged.push_back(YWindows::IsWarningBoxOpen());
      // A warning that arrives while a box is open waits for it.
      if (i == 0) {
        Boxes->Add(Text("Second <b>."));
        Boxes->Add(Text("Third."));
        EXPECT_EQ(shown.size(), 1u);
      }
    });
  }
  Boxes->Add(Text("First."));
  EXPECT_EQ(shown, (std::vector<std::string>{"First. / Error", "Second <b>. / Error", "Third. / Error"}));
  EXPECT_EQ(flagged, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(YWindows::IsWarningBoxOpen());
}

// Unscripted: the box opens without a loop of its own (Add returns with it
// open); its close lets the next one open on a later turn.
TEST_F(WarningBoxes, OpenWithoutALoopAndTheNextFollowsTheClose) {
  Boxes->Add(Text("First."));
  Boxes->Add(Text("Second."));
  EXPECT_EQ(OpenText(), "First. / Error");
  EXPECT_TRUE(Boxes->GetOpenBox()->Has(Flag::OpenNonModal));
  EXPECT_TRUE(YWindows::IsWarningBoxOpen());
  EXPECT_EQ(Boxes->GetWaitingCount(), 1);
  // Its "Close" button, as the user clicks it.
  EXPECT_TRUE(YModalScript::ClickButton(*Boxes->GetOpenBox(), "Button0"));
  EXPECT_EQ(OpenText(), "First. / Error");
  RunPosted();
  EXPECT_EQ(OpenText(), "Second. / Error");
  Boxes->GetOpenBox()->CloseWindow(1);
  RunPosted();
  EXPECT_EQ(Boxes->GetOpenBox(), nullptr);
  EXPECT_EQ(Boxes->GetShownCount(), 2);
  EXPECT_FALSE(YWindows::IsWarningBoxOpen());
}

// The desktop going (its instance closed) takes its box at once, before the
// desktop is deleted; the warning opens again on the next desktop the
// finder gives, or goes to standard error when there is none. The boxes'
// owner going takes the open box and writes the waiting warnings out.
TEST_F(WarningBoxes, TheDesktopOrTheOwnerGoingTakesTheOpenBox) {
  struct Case {
    const char* Name;
    bool NextDesktop;
    const char* Reopened;
    const char* Written;
  };
  const Case cases[] = {{"another desktop", true, "First. / Error", ""},
                        {"no desktop", false, "", "First.\nSecond.\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Desktop = World->PseudoRoot.get();
    Boxes->Add(Text("First."));
    Boxes->Add(Text("Second."));
    Boxes->CloseOn(Owner);  // not a desktop with a box: nothing goes
    EXPECT_EQ(OpenText(), "First. / Error");
    Boxes->CloseOn(Desktop);
    EXPECT_EQ(Boxes->GetOpenBox(), nullptr);
    EXPECT_FALSE(YWindows::IsWarningBoxOpen());
    if (!c.NextDesktop) Desktop = nullptr;
    testing::internal::CaptureStderr();
    RunPosted();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Written);
    EXPECT_EQ(OpenText(), c.Reopened);
    EXPECT_EQ(YWindows::IsWarningBoxOpen(), c.NextDesktop);
    // The owner goes with the box open and a warning waiting.
    testing::internal::CaptureStderr();
    Boxes.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.NextDesktop ? "First.\nSecond.\n" : "");
    EXPECT_FALSE(YWindows::IsWarningBoxOpen());
    // Work it posted before it went finds it gone.
    RunPosted();
    Boxes = std::make_unique<YWarningBoxes>([this](std::function<void()> work) { Posted.push_back(std::move(work)); },
                                            [this] { return Desktop; });
  }
}

}  // namespace YMessageBoxTest
