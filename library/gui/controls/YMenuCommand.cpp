#include "gui/controls/YMenuCommand.h"

#include "core/YException.h"
#include "system/YXmlEntities.h"

YMenuCommand::YMenuCommand(const YString& commandName, const YCaptionRef& commandCaption, bool checkable,
                           bool* checkLink, bool checked)
    : caption(commandCaption), checkValue(checked), name(commandName) {
  if (checkLink != nullptr) checkTarget = checkLink;
  if (checkable) optionsA |= Checkable;
}

YMenuCommand::~YMenuCommand() {
  for (YControlTagSlot& slot : dataSlots) {
    if (slot.Deleter != nullptr) slot.Deleter(slot.Object);
    slot = YControlTagSlot{};
  }
}

void YMenuCommand::SetHelpText(const YString& text, bool fromOutside) {
  helpText = fromOutside ? EscapeXmlText(text) : text;
}

void YMenuCommand::Execute(bool state) {
  checkChanged = true;
  if (*checkTarget != state) *checkTarget = state;
  onCommand.ExecuteImmediately(YEventArgs{nullptr, this, 0});
}

void YMenuCommand::SetGroupLink(int32_t* group, int32_t value) {
  groupTarget = group;
  groupValue = value;
}

void YMenuCommand::SetStateValue(bool value) {
  *checkTarget = value;
  if (button != nullptr) button->Invalidate();
}

void* YMenuCommand::FindData(uint32_t key) const {
  for (const YControlTagSlot& slot : dataSlots)
    if (slot.Tag == key) return slot.Object;
  return nullptr;
}

bool YMenuCommand::RemoveData(uint32_t key) {
  for (YControlTagSlot& slot : dataSlots) {
    if (slot.Tag != key) continue;
    void (*deleter)(void*) = slot.Deleter;
    void* object = slot.Object;
    slot = YControlTagSlot{};
    if (deleter != nullptr) deleter(object);
    return true;
  }
  return false;
}

void YMenuCommand::StoreData(uint32_t key, void* object, bool owned, void (*deleter)(void*)) {
  RemoveData(key);
  for (int32_t i = 0; i < DataSlotCount; ++i) {
    YControlTagSlot& slot = dataSlots[(i + 1) % DataSlotCount];
    if (slot.Tag != YControlTagSlot::Free) continue;
    slot = YControlTagSlot{key, owned ? YControlTagSlot::Owned : YControlTagSlot::Borrowed, object, deleter};
    return;
  }
  if (deleter != nullptr) deleter(object);
  throw YException("YMenuCommand::SetData", "no free data slot", 0);
}
