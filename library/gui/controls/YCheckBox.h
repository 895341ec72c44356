#pragma once
// YCheckBox: a caption control with a two- or three-state mark. Its state
// lives in the box or in an outside byte that the owner links in, so that a
// setting and its check box share one storage. Boxes of a YCheckBoxGroup
// behave as radio buttons: exactly the last chosen one is checked.
//
// YTitledCheckBox is a check box whose caption is a bold title followed by a
// paragraph of description.

#include <cstdint>

#include "core/YArray.h"
#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "gui/controls/YCaptionControl.h"
#include "gui/controls/YValueLink.h"
#include "gui/styles/YStyledControl.h"

class YCheckBoxGroup;

class YCheckBox : public YCaptionControl, public YStyledControl {
 public:
  using ChangeHandler = YEvent<YEventArgs>::Handler;

  static constexpr int32_t LookCheckBox = 10;
  // States.
  static constexpr uint8_t Unchecked = 0;
  static constexpr uint8_t Checked = 1;
  static constexpr uint8_t Grayed = 2;
  // Bits of options.
  static constexpr uint8_t OptionRadioButton = 0x01;
  static constexpr uint8_t OptionThreeState = 0x02;

  // Links the state by the linking rule of YLinkedValue and normalises the
  // state in use (top bit set: checked; 2 to 127: grayed), which becomes
  // the default state. The handler, when given, joins onChange.
  YCheckBox(YControl* parent, const YString& name, const YCaptionRef& caption, const YLinkedValue<uint8_t>& state,
            const ChangeHandler* handler = nullptr);
  // Leaves its group.
  ~YCheckBox() override;

  // ---- the control operations replaced here ----
  void LoadDescription(const YXmlNode& node) override;
  // A left press in the visible part or Enter toggles; a right release
  // resets or opens the reset menu.
  int32_t OnEvent(YControlEvent* event) override;
  bool SaveState(YXmlNode& node) override;
  // "check", or the default state without it.
  void LoadState(const YXmlNode& node) override;
  void ResetState() override;

  // ---- what the style reads ----
  int32_t GetCheckState() const override { return state.Get(); }
  bool IsRadioButton() const override { return (options & OptionRadioButton) != 0 || group != nullptr; }
  const YCaptionRef* GetCheckStateImage(int32_t shown) const override;

  // ---- the box's own operations ----
  // Links the state anew; a change repaints and updates the group.
  void SetStateLink(const YLinkedValue<uint8_t>& link);
  // The click: the next state (0, 1, 2 with three states, else 0 and 1),
  // the group update on a change, and the change listeners in any case.
  void Toggle();
  // Without an event, or with exactly Ctrl held, the default state; with
  // any other event the reset menu. True when handled.
  bool ResetToDefault(const YControlEvent* event);
  // "Default value" and, with a help text, "Help".
  bool ShowResetMenu();
  // The image for state 0, 1 or 2, or none while it is not set; any other
  // state raises "Invalid checkbox state to get image to.".
  const YCaptionRef* GetStateImage(int32_t shown) const;
  void SetStateImage(int32_t shown, const YCaptionRef& image);
  uint8_t GetState() const { return state.Get(); }

  // ---- fields ----
  YLinkedValue<uint8_t> state;
  YCheckBoxGroup* group = nullptr;
  // The images for states 1, 0 and 2, in this order, and whether each is set.
  YCaptionRef stateImages[3];
  bool stateImageSet[3] = {};
  uint8_t options = 0;
  int32_t defaultState = 0;

 private:
  friend class YCheckBoxGroup;
  // Makes this box the checked member of its group.
  void UpdateGroup();
  // Writes the state; a different one repaints and updates the group.
  void ChangeState(uint8_t next);
  bool ResetToDefaultState();
};

// Check boxes of which exactly the last chosen is checked. The group refers
// to its members and owns none of them.
class YCheckBoxGroup {
 public:
  YCheckBoxGroup() = default;
  YCheckBoxGroup(const YCheckBoxGroup&) = delete;
  YCheckBoxGroup& operator=(const YCheckBoxGroup&) = delete;
  // The members leave the group.
  ~YCheckBoxGroup();

  // With a selected member the box is unchecked; else a checked box becomes
  // the selected member.
  void Add(YCheckBox* box);
  // Forgets the members without touching them.
  void Clear();
  void Remove(YCheckBox* box);

  YArray<YCheckBox*, 4> members;
  YCheckBox* selected = nullptr;
};

class YTitledCheckBox : public YCheckBox {
 public:
  // How title and description are read: as markup (the program's own
  // texts), or as plain text, escaped before it joins the markup (texts from
  // outside, such as names a user typed).
  enum class Texts { Markup, Plain };

  // A bold title and a description paragraph, left-aligned and centred
  // vertically, never shown in capitals.
  YTitledCheckBox(YControl* parent, const YString& name, const YString& title, const YString& description,
                  const ChangeHandler* handler, Texts texts = Texts::Markup);
};
