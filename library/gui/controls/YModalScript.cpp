#include "gui/controls/YModalScript.h"

#include <utility>

#include "gui/YControl.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YButton.h"
#include "platform/YPlatformUtf8.h"

namespace {

// The script in scope (GUI thread only, as the boxes are).
YModalScript* Current = nullptr;

std::string Utf8(const YString& text) {
  YString wide(text);
  return PlatformToUtf8(wide.MutableChars(), wide.GetLength());
}

template <typename Match>
YButton* FindButton(YControl& control, const Match& match) {
  for (YControl* child : control.children) {
    if (auto* button = dynamic_cast<YButton*>(child); button != nullptr && match(*button)) return button;
    if (YButton* deeper = FindButton(*child, match)) return deeper;
  }
  return nullptr;
}

}  // namespace

YModalScript::YModalScript() : previous(Current) { Current = this; }

YModalScript::~YModalScript() { Current = previous; }

YModalScript& YModalScript::Key(int32_t key, uint8_t input) {
  return Then([key, input](YControl& window) { PressKey(window, key, input); });
}

YModalScript& YModalScript::Keys(std::vector<int32_t> keys) {
  return Then([keys = std::move(keys)](YControl& window) {
    for (int32_t key : keys) {
      if (!window.Has(YControl::Flag::WindowOpen)) return;
      PressKey(window, key);
    }
  });
}

YModalScript& YModalScript::Button(const std::string& name) {
  return Then([this, name](YControl& window) {
    if (!ClickButton(window, name)) ++unanswered;
  });
}

YModalScript& YModalScript::Result(int32_t result) {
  return Then(
      [result](YControl& window) {
        if (YButton* button = FindButton(window, [result](YButton& b) { return b.modalValue == result; }))
          button->Activate(nullptr);
      },
      result);
}

YModalScript& YModalScript::Close() {
  return Then([](YControl& window) { window.CancelWindow(); });
}

YModalScript& YModalScript::Then(Answer answer, int32_t resultIfOpen) {
  answers.push_back(Step{std::move(answer), resultIfOpen});
  return *this;
}

bool YModalScript::IsActive() { return Current != nullptr; }

int32_t YModalScript::Run(YControl& window) {
  if (Current == nullptr) return window.ExecuteModal();
  return Current->RunScripted(window);
}

int32_t YModalScript::RunScripted(YControl& window) {
  windowNames.push_back(Utf8(window.name));
  Step step;
  if (answers.empty()) {
    ++unanswered;
  } else {
    step = std::move(answers.front());
    answers.pop_front();
    ++answered;
  }
  // Open without a loop: a button or a cancel then closes the window as a
  // non-modal one, with its result.
  window.Set(YControl::Flag::WindowOpen);
  window.Set(YControl::Flag::OpenNonModal);
  window.SetWindowResult(0);
  // Showing activates the window, which must not close it (as in a modal run).
  const bool closeOnDeactivate = window.Has(YControl::Flag::CloseOnDeactivate);
  window.Clear(YControl::Flag::CloseOnDeactivate);
  window.ShowWindow();
  window.Set(YControl::Flag::CloseOnDeactivate, closeOnDeactivate);
  if (step.Act) step.Act(window);
  if (window.Has(YControl::Flag::WindowOpen)) {
    window.SetWindowResult(step.ResultIfOpen);
    window.OnCloseWindow();
  }
  window.Clear(YControl::Flag::WindowOpen);
  window.Clear(YControl::Flag::OpenNonModal);
  window.Clear(YControl::Flag::ShownFlag);
  return window.GetWindowResult();
}

void YModalScript::PressKey(YControl& window, int32_t key, uint8_t input) {
  for (const int32_t type : {int32_t(YControlEvent::KeyDown), int32_t(YControlEvent::KeyUp)}) {
    if (!window.Has(YControl::Flag::WindowOpen)) return;
    YControlEvent event{};
    event.Window = &window;
    event.Type = type;
    event.Key = key;
    event.Input = input;
    YControl::DispatchEvent(&window, &event);
  }
}

bool YModalScript::ClickButton(YControl& window, const std::string& name) {
  YButton* button = FindButton(window, [&name](YButton& b) { return Utf8(b.name) == name; });
  if (button == nullptr) {
    button = FindButton(window, [&name](YButton& b) {
      YString shown;
      b.caption.GetText(shown);
      return Utf8(shown) == name;
    });
  }
  if (button == nullptr) return false;
  button->Activate(nullptr);
  return true;
}
