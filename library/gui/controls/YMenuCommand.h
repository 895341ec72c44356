#pragma once
// YMenuCommand: a command a window shows as a button of its caption bar,
// beside the standard buttons (the preset bar's "Random", the editors' tool
// buttons). The owner makes it, gives it a caption, name, help line, order
// key and options, and attaches it (YControl::AddAttachment), which hands the
// command over to the window. The caption bar sorts a window's commands by
// their order key and makes one caption button per command; a click on it
// writes the check state and fires onCommand at once. A command marked
// Stateful keeps its check state in the window's state and its presets.

#include <cstdint>

#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "core/YString.h"
#include "graphics/YCaption.h"
#include "gui/YControl.h"
#include "gui/controls/YButton.h"

class YMenuCommand : public YControlAttachment, public YEventReceiver {
 public:
  // Bits of optionsA.
  static constexpr uint8_t Visible = 0x01;
  static constexpr uint8_t Enabled = 0x02;
  static constexpr uint8_t NoBackground = 0x08;
  static constexpr uint8_t EnabledWithWindow = 0x10;
  static constexpr uint8_t Checkable = 0x20;
  // Bits 6 and 7 go to the button unchanged: 6 (checkable commands only) is
  // the button's Unswitchable (a click on the switched member of a group
  // switches the group off), 7 its WideCaptionEnabled (the third caption
  // shows where it fits).
  static constexpr uint8_t Unswitchable = 0x40;
  static constexpr uint8_t ThirdCaptionShown = 0x80;
  static constexpr uint8_t DefaultOptionsA = 0xD3;
  // Bits of optionsB.
  static constexpr uint8_t SizeFromCaption = 0x01;
  static constexpr uint8_t GapBefore = 0x04;
  // Bit 3 goes to the button unchanged (checkable commands only; the button
  // keeps it as YButton::CommandOption).
  static constexpr uint8_t ButtonOption = 0x08;
  // The second caption shows while the second state is on.
  static constexpr uint8_t SecondCaptionShown = 0x10;
  static constexpr uint8_t SwitchedCaptionShown = 0x20;
  static constexpr uint8_t OpaqueText = 0x40;
  // The colour that means "take the owner's colorize colour" (alpha 0).
  static constexpr uint32_t DefaultColor = 0x00808080u;
  static constexpr int32_t DataSlotCount = 8;

  // The check state lives in an owner's boolean (checkLink), which the
  // command's button switches, or without one in the command's own value.
  YMenuCommand(const YString& commandName, const YCaptionRef& commandCaption, bool checkable,
               bool* checkLink = nullptr, bool checked = false);
  ~YMenuCommand() override;
  YMenuCommand(const YMenuCommand&) = delete;
  YMenuCommand& operator=(const YMenuCommand&) = delete;

  // A command with its own colour (alpha above 0) keeps it when attached.
  bool HasFixedColor() const override { return color.Alpha != 0; }
  void SetColorize(YColor value) override { color = value; }

  // The help line shown for the command's button, which is formatted-text
  // markup: a text from outside (a preset's or file's name) is escaped so
  // that its angle brackets and ampersands show as typed.
  void SetHelpText(const YString& text, bool fromOutside);
  bool IsChecked() const { return *checkTarget; }
  // Marked Stateful, the check state is kept with the owner's state under
  // the command's name; a loaded state shows on the button at once.
  YString GetStateName() const override { return name; }
  bool GetStateValue() const override { return IsChecked(); }
  void SetStateValue(bool value) override;
  // Makes the command a member of a group of radio-style commands: the
  // group's value lives in the variable (which outlives the command), and
  // the command is checked while it holds value. Null leaves the group.
  void SetGroupLink(int32_t* group, int32_t value);
  // What a click on the command's button does: marks the check state
  // changed, writes it where the check link points when it differs, and
  // fires onCommand at once.
  void Execute(bool state);

  // ---- keyed data slots: objects a caption bar keeps with the command ----
  // Hangs the object under the key in the first free slot from slot 1
  // (wrapping); an owned one is deleted with the command or when freed.
  // Raises when all slots are taken.
  template <class T>
  void SetData(uint32_t key, T* object, bool owned) {
    void (*deleter)(void*) = [](void* p) { delete static_cast<T*>(p); };
    StoreData(key, object, owned, owned ? deleter : nullptr);
  }
  void* FindData(uint32_t key) const;
  // Frees the key's slot (deleting an owned object); false when absent.
  bool RemoveData(uint32_t key);

  // ---- fields ----
  YCaptionRef caption;
  // Shown while the second state is on (optionsB SecondCaptionShown).
  YCaptionRef secondCaption;
  // Shown where it fits (optionsA ThirdCaptionShown).
  YCaptionRef thirdCaption;
  // The fourth caption: shown while switched (optionsB SwitchedCaptionShown).
  YCaptionRef switchedCaption;
  bool checkValue = false;
  bool* checkTarget = &checkValue;
  bool checkChanged = false;
  // The second state link: the command's own value, or an owner's boolean
  // that the owner switches to show the second caption.
  bool secondValue = false;
  bool* secondTarget = &secondValue;
  // The group value link (none outside a group) and the command's own value
  // in the group.
  int32_t* groupTarget = nullptr;
  int32_t groupValue = 0;
  YString name;
  YString helpText;
  YControlTagSlot dataSlots[DataSlotCount];
  // The caption button the bar made last (a control of the owner's bar).
  YControl* button = nullptr;
  YEvent<YEventArgs> onCommand;
  // The second event: the button's click event, relayed (its sender the
  // button), after onCommand.
  YEvent<YButtonClickArgs> onButtonEvent;
  int32_t minimumWidth = 0;
  int32_t maximumWidth = INT32_MAX;
  uint8_t optionsA = DefaultOptionsA;
  uint8_t optionsB = SizeFromCaption;
  uint8_t orderKey = 0;
  YColor color = YColor::FromValue(DefaultColor);
  int32_t layoutRatioX = 0;

 private:
  void StoreData(uint32_t key, void* object, bool owned, void (*deleter)(void*));
};
