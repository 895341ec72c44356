#pragma once
// YComboEdit: an edit field with a list of predefined texts. A "Menu" button
// on its right and the Up and Down keys open a drop-down menu of them;
// choosing one replaces the field's whole text (without a change event, as
// SetText does). Everything else is the edit field's.

#include <cstdint>

#include "core/YStringArray.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YMenuItem.h"

// An entry of the drop-down: its text as a one-line caption, and the text kept
// for choosing.
class YComboEditItem : public YMenuItem {
 public:
  static constexpr uint8_t CaptionFlags = 24;

  explicit YComboEditItem(const YString& itemText)
      : YMenuItem(YCaptionRef(itemText, CaptionFlags), 0), text(itemText) {}

  YString text;
};

class YComboEdit : public YEditControl {
 public:
  // The edit field with its keyboard button, then the drop-down and the
  // "Menu" button.
  YComboEdit(YControl* parent, const YString& name, const YString& initialText);
  ~YComboEdit() override;

  // The maker of the GUI descriptions' "comboedit".
  static YControl* MakeDescribed(YControl* parent);

  // The edit field's keys, then the "item" texts of the "items" sub-item,
  // which replace the list.
  void LoadDescription(const YXmlNode& node) override;
  void StoreInfo(YXmlNode& node) override;
  // Up and Down open the list and never reach the edit field.
  int32_t OnEvent(YControlEvent* event) override;

  void OpenDropDown();
  // The drop-down closed: a chosen entry's text becomes the text.
  void OnItemChosen(YEventArgs* args);
  // The list becomes one entry per text, in order.
  void SetItems(const YStringArray& texts);
  int32_t GetItemCount() { return dropDown != nullptr ? dropDown->GetCount() : 0; }

  // The drop-down menu (owned) and the button that opens it.
  YPopupMenu* dropDown = nullptr;
  YButton* menuButton = nullptr;

 protected:
  void CreateMenuButton();
  void OnMenuClicked(YButtonClickArgs* args);
  // The drop-down went (also when something else deleted it).
  void OnDropDownDestroyed(YEventArgs* args);
};
