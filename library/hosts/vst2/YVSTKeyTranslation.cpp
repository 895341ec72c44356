// TranslateKey: the VST virtual-key table and the character path.

#include "hosts/vst2/YVSTKeyTranslation.h"

#include <iterator>
#include <memory>
#include <optional>

#include "core/YGuard.h"
#include "gui/YControl.h"
#include "gui/YControlEvent.h"
#include "windows/YGuiServices.h"
#include "windows/YWindows.h"

namespace {

// The VST virtual key codes 1 ... 23 and the key codes (Windows virtual-key
// values) they give; 0 for a key that is not handled. Space (7) takes the
// character path with ' '.
constexpr int32_t VirtualKeyCodes[] = {
    0,   // 0: none
    8,   // 1: back
    9,   // 2: tab
    0,   // 3: clear
    13,  // 4: return
    0,   // 5: pause
    27,  // 6: escape
    32,  // 7: space
    34,  // 8: next
    35,  // 9: end
    36,  // 10: home
    37,  // 11: left
    38,  // 12: up
    39,  // 13: right
    40,  // 14: down
    33,  // 15: page up
    34,  // 16: page down
    0,   // 17: select
    42,  // 18: print
    13,  // 19: enter
    0,   // 20: snapshot
    45,  // 21: insert
    46,  // 22: delete
    47,  // 23: help
};
constexpr uint8_t VirtualKeySpace = 7;

// The symbols on the digit keys with Shift: digit d gives ShiftedDigits[d].
constexpr char16_t ShiftedDigits[] = u")!@#$%^&*(";

bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int32_t SendKey(YControl* window, int32_t keyCode, YPoint mouse, uint8_t input, bool down) {
  YControlEvent event{};
  event.Window = window;
  event.Type = down ? YControlEvent::KeyDown : YControlEvent::KeyUp;
  event.Key = keyCode;
  event.X = mouse.X;
  event.Y = mouse.Y;
  event.Input = input;
  return YControl::SendEvent(window, &event);
}

bool Translate(char16_t character, uint8_t virtualKey, YControl* window, bool down) {
  uint8_t input = 0;
  window->GetInputState(input);
  const YPoint mouse = window->GetMousePosition();

  if (character == 13 || character == 8) return SendKey(window, character, mouse, input, down) != 0;

  if (character == 0) {
    if (virtualKey >= std::size(VirtualKeyCodes) || VirtualKeyCodes[virtualKey] == 0) return false;
    if (virtualKey != VirtualKeySpace) return SendKey(window, VirtualKeyCodes[virtualKey], mouse, input, down) != 0;
    character = u' ';
  }

  const bool shift = (input & YControlEvent::ShiftKey) != 0;
  if (!shift && IsUpper(character)) character = char16_t(character - u'A' + u'a');
  if (shift && IsLower(character)) character = char16_t(character - u'a' + u'A');
  if (shift && IsDigit(character)) character = ShiftedDigits[character - u'0'];

  bool handled = false;
  if (down) {
    YControlEvent event{};
    event.Window = window;
    event.Type = YControlEvent::Char;
    event.Character = character;
    event.X = mouse.X;
    event.Y = mouse.Y;
    event.Input = input;
    handled = YControl::SendEvent(window, &event) != 0;
  }

  if (IsLower(character)) character = char16_t(character - u'a' + u'A');
  if (!IsUpper(character) && !IsDigit(character)) return handled;
  const bool keyHandled = SendKey(window, character, mouse, input, down) != 0;
  return handled || keyHandled;
}

}  // namespace

bool TranslateKey(char16_t character, uint8_t virtualKey, YControl* editorWindow, bool down) {
  if (editorWindow == nullptr) return false;
  // A host hands the key from its own stack: the controls get it on a turn
  // of the GUI's own (YGuiServices::RunHostTurn), so that a dialog the key
  // opens (Ctrl+H's help, a value entry) waits there and the host's call
  // returns at once. The job may end after this returns: its answer lives
  // beside it, and a key whose job still waits for its dialog counts as
  // handled (the editor took it).
  const auto handled = std::make_shared<std::optional<bool>>();
  const auto job = [handled, character, virtualKey, editorWindow, down] {
    *handled =
        YGuard("ProcessVSTKeyDown", false, [&] { return Translate(character, virtualKey, editorWindow, down); });
  };
  YGuiServices* gui = YWindows::GetGuiServices();
  if (gui == nullptr) {
    job();
  } else {
    gui->RunHostTurn(job);
  }
  return handled->value_or(true);
}
