#include "gui/styles/YStyleCursor.h"

#include "core/YException.h"

namespace {

YStyleCursor::Slot& SlotAt(YStyleCursor::Slot* slots, int32_t index) {
  if (index < 0 || index >= YStyleCursor::SlotCount) ThrowException(YString("Index out of range."));
  return slots[index];
}

}  // namespace

void YStyleCursor::AttachOwned(int32_t index, int32_t tag, std::unique_ptr<YRasterAttachment> object) {
  Slot& slot = SlotAt(Slots, index);
  slot.Owned = std::move(object);
  slot.Borrowed = nullptr;
  slot.Tag = tag;
  slot.Kind = YRaster::SlotOwned;
}

void YStyleCursor::AttachBorrowed(int32_t index, int32_t tag, YRasterAttachment* object) {
  Slot& slot = SlotAt(Slots, index);
  slot.Owned.reset();
  slot.Borrowed = object;
  slot.Tag = tag;
  slot.Kind = YRaster::SlotBorrowed;
}

void YStyleCursor::ReleaseAttachments() {
  for (Slot& slot : Slots) {
    slot.Owned.reset();
    slot.Borrowed = nullptr;
    slot.Tag = -1;
    slot.Kind = YRaster::SlotFree;
  }
  Image.reset();
}
