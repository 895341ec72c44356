#include "gui/controls/YComboEdit.h"

#include "core/YKeywordTable.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YRepeaterButton.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

YComboEdit::YComboEdit(YControl* parent, const YString& name, const YString& initialText)
    : YEditControl(parent, name, initialText, true) {
  dropDown = new YPopupMenu(parent, YString());
  CreateMenuButton();
}

YComboEdit::~YComboEdit() {
  // The menu's close handler points here.
  delete dropDown;
}

void YComboEdit::OnDropDownDestroyed(YEventArgs* /*args*/) { dropDown = nullptr; }

YControl* YComboEdit::MakeDescribed(YControl* parent) { return new YComboEdit(parent, YString(), YString()); }

void YComboEdit::CreateMenuButton() {
  const int32_t downTriangle = StdIconKeywords().Find(YTextView("downtriangle"));
  menuButton = new YButton(this, YString("Menu"), MakeStdIconCaption(downTriangle, 0));
  menuButton->onButtonClick.AddHandler(this, &YComboEdit::OnMenuClicked);
  menuButton->Set(Flag::UseParentHelp);
  dropDown->onWindowClosed.AddHandler(this, &YComboEdit::OnItemChosen);
  dropDown->onDestroy.AddHandler(this, &YComboEdit::OnDropDownDestroyed);
  menuButton->layoutRatio.X = 0;
  (new YSideLayout(this, YSideLayout::Right))->AddControl(menuButton);
}

void YComboEdit::OnMenuClicked(YButtonClickArgs* /*args*/) { OpenDropDown(); }

void YComboEdit::OpenDropDown() {
  if (dropDown != nullptr) dropDown->Open();
}

void YComboEdit::OnItemChosen(YEventArgs* /*args*/) {
  if (dropDown == nullptr || dropDown->resultId < 0) return;
  const auto* chosen = dynamic_cast<YComboEditItem*>(dropDown->chosenItem);
  if (chosen != nullptr) SetText(chosen->text);
}

void YComboEdit::SetItems(const YStringArray& texts) {
  if (dropDown == nullptr) return;
  auto* entries = static_cast<YListItemArray*>(dropDown->itemSource);
  entries->Clear();
  for (const YString& itemText : texts) dropDown->AddItem(new YComboEditItem(itemText));
  dropDown->Refresh();
}

void YComboEdit::LoadDescription(const YXmlNode& node) {
  YEditControl::LoadDescription(node);
  // Every text first: an entry without "text" fails the load and leaves the
  // list as it was.
  YStringArray texts;
  if (const YXmlNode* items = node.FindSubItem(YString("items"))) {
    const YHashedName textKey(YString("text"));
    for (const YXmlNode* item = items->GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
      if (!(item->GetName() == YString("item"))) continue;
      texts.Add(item->GetRequiredAttribute(textKey).ToString());
    }
  }
  SetItems(texts);
}

void YComboEdit::StoreInfo(YXmlNode& node) {
  YEditControl::StoreInfo(node);
  node.SetAttribute(YHashedName(YString("controlname")), YVariant(YString("Combo-edit")));
  node.SetAttribute(YHashedName(YString("control")),
                    YVariant(YString("Combo-edit control is editable like a normal editor, however you can use button "
                                     "located on the right-hand side to show a menu containing the predefined "
                                     "values.")));
  node.AddSubItem(YString("controlitem"))
      .SetValue(
          YVariant(YString("<control>Up, Down or Space key</control> or a click on the button shows the menu.")));
}

int32_t YComboEdit::OnEvent(YControlEvent* event) {
  const bool arrow = event->Key == YControlEvent::KeyArrowUp || event->Key == YControlEvent::KeyArrowDown;
  if (event->Type == YControlEvent::KeyDown && arrow) {
    OpenDropDown();
    return 1;
  }
  if (event->Type == YControlEvent::KeyUp && arrow) return 1;
  return YEditControl::OnEvent(event);
}
