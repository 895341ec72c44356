#pragma once
// YOnScreenKeyboard: keys on the screen that type into an edit field without
// a physical keyboard. Letter and digit keys send characters, the special
// keys (BackSpace, Delete, and for multi-line fields Tab and Enter) send key
// presses; every event goes to the first target, then to the edit target.
// The edit field's filter decides which blocks of keys there are (its key
// groups) and disables the keys it refuses. Letters are capitals at the
// start of the text and of a sentence while auto-capitalisation is on.
//
// An edit field opens one in a window of its own ("Keyboard") with a field
// of its own, copied back when the window closes; an edit dialog embeds one
// under its field.

#include <cstdint>

#include "graphics/YAlphaMask.h"
#include "gui/YControl.h"
#include "gui/controls/YButton.h"

class YCharFilter;
class YEditControl;
class YLayout;

// A key: a button that is no tab stop and knows the code it sends, which is
// also its shortcut.
class YKeyboardKey : public YButton {
 public:
  YKeyboardKey(YControl* parent, const YString& name, const YCaptionRef& caption, int32_t code);
  // The key's shortcut: a click.
  void OnShortcut(YShortcutEventArgs* args);

  int32_t keyCode;
};

class YOnScreenKeyboard : public YControl {
 public:
  // Key groups without a filter.
  static constexpr uint8_t DefaultKeyGroups = 23;
  static constexpr int32_t KeyFont = 5;

  // The whole key field for the filter (none: every group); full adds Tab
  // and Enter.
  YOnScreenKeyboard(YControl* parent, const YString& name, const YCharFilter* filter, bool full);
  ~YOnScreenKeyboard() override;

  // One row of keys in the block, indented on both sides; keys the filter
  // refuses are disabled.
  YControl* CreateButtonLine(YControl* block, const char* characters, const YCharFilter* filter, int32_t leftIndent,
                             int32_t rightIndent);
  // The character a letter key types now.
  char16_t ChooseCharacter(char16_t upper);
  // The key showing the character, or the named special key; none when the
  // keyboard has none.
  YKeyboardKey* FindKey(char16_t character);
  YKeyboardKey* FindKey(const YString& keyName);
  // What a click on a key sends.
  void OnCharacterKey(YButtonClickArgs* args);
  void OnSpecialKey(YButtonClickArgs* args);

  uint8_t autoCapitalize = 1;
  uint8_t capitals = 0;
  YAlphaMask enterIcon;
  YAlphaMask backSpaceIcon;
  // Where a keyboard window puts its field and its "Close" button.
  YLayout* editLayout = nullptr;
  YLayout* bottomLayout = nullptr;
  YControl* firstTarget = nullptr;
  YEditControl* editTarget = nullptr;
  const YCharFilter* keyFilter;

 private:
  // A plain block of rows in the key field.
  YControl* MakeBlock(YLayout* field, const char* blockName, int32_t ratioX);
  void AddSpacer(YLayout* field);
  YKeyboardKey* AddSpecialKey(YControl* block, const char* keyName, const YCaptionRef& caption, int32_t code);
  // The modifiers and pointer of an event sent to the targets.
  YControlEvent MakeEvent(int32_t type) const;
  void Send(YControlEvent event);
};
