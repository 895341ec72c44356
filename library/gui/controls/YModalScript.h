#pragma once
// YModalScript: answers for the message boxes and edit dialogs, so that tests
// never wait on a modal loop. While a script is in scope, every box or dialog
// that would run its loop (through YModalScript::Run) is shown without one
// and handed to the script's next answer instead: the answer acts on the
// window as the user would (a key, a button, the system's close) and the
// window's result is what the box then returns.
//
//   YModalScript script;
//   script.Key(YModalScript::KeyEnter);       // the first box: Enter
//   script.Button("Cancel");                  // the second: its Cancel button
//   script.Close();                           // the third: the window's close
//   script.Then([](YControl& box) { ... });   // the fourth: looked at, then cancelled
//   EXPECT_FALSE(AskYesNoQuestion(parent, YCaptionRef(YString("Sure?"), 24), false));
//
// Scripts nest: the innermost one answers, and the one before comes back when
// it ends. A box met while the script has no answer left is closed as by the
// system (result 2) and counted in GetUnanswered. Keys and buttons reach the
// window through its window system (the tests' recording one serves).

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/YString.h"

class YControl;

class YModalScript {
 public:
  static constexpr int32_t KeyEnter = 13;
  static constexpr int32_t KeyEscape = 27;
  static constexpr int32_t KeyTab = 9;

  // An answer: acts on the open window. When it leaves the window open, the
  // window is closed with resultIfOpen.
  using Answer = std::function<void(YControl& window)>;

  YModalScript();
  ~YModalScript();
  YModalScript(const YModalScript&) = delete;
  YModalScript& operator=(const YModalScript&) = delete;

  // The next box: a key pressed and released (down and up) at its focus.
  YModalScript& Key(int32_t key, uint8_t input = 0);
  // The next box: the keys in turn (the window may close at any of them).
  YModalScript& Keys(std::vector<int32_t> keys);
  // The next box: its button of the name (or, when none has it, of the
  // caption text) is clicked; a missing one counts as unanswered.
  YModalScript& Button(const std::string& name);
  // The next box: the button whose result is the given one is clicked; a box
  // without such a button closes with the result.
  YModalScript& Result(int32_t result);
  // The next box: closed by the system (its close button), as CancelWindow.
  YModalScript& Close();
  // The next box: anything, then closed with resultIfOpen when still open.
  YModalScript& Then(Answer answer, int32_t resultIfOpen = 2);

  // Answers not used yet; boxes met without an answer; boxes answered.
  int32_t GetPending() const { return int32_t(answers.size()); }
  int32_t GetUnanswered() const { return unanswered; }
  int32_t GetAnswered() const { return answered; }
  // The names of the windows answered, in order (a box's name is empty; an
  // edit dialog's is "EditDialog", ...).
  const std::vector<std::string>& GetWindowNames() const { return windowNames; }

  // The modal run of the boxes and dialogs: by the current script's next
  // answer when one is in scope, else the window's ExecuteModal.
  static int32_t Run(YControl& window);
  // Whether a script is in scope.
  static bool IsActive();

  // Helpers for answers: sends a key down and up to the window; clicks the
  // button of the name or caption text (false when it has none).
  static void PressKey(YControl& window, int32_t key, uint8_t input = 0);
  static bool ClickButton(YControl& window, const std::string& name);

 private:
  struct Step {
    Answer Act;
    int32_t ResultIfOpen = 2;
  };
  int32_t RunScripted(YControl& window);

  std::deque<Step> answers;
  int32_t unanswered = 0;
  int32_t answered = 0;
  std::vector<std::string> windowNames;
  YModalScript* previous = nullptr;
};
