// YPendingHostValues: the slot tables.

#include "plugin/YPendingHostValues.h"

YPendingHostValues::~YPendingHostValues() {
  Table* t = Head.load(std::memory_order_acquire);
  while (t != nullptr) {
    Table* previous = t->Previous;
    delete t;
    t = previous;
  }
}

void YPendingHostValues::Reserve(int32_t count) {
  Table* head = Head.load(std::memory_order_acquire);
  const int32_t have = head != nullptr ? head->Count : 0;
  if (count <= have) return;
  auto table = std::make_unique<Table>();
  table->Count = count > 2 * have ? count : 2 * have;
  table->Slots = std::make_unique<Slot[]>(size_t(table->Count));
  table->Previous = head;
  Head.store(table.release(), std::memory_order_release);
}

bool YPendingHostValues::Put(int32_t index, double value) noexcept {
  Table* head = Head.load(std::memory_order_acquire);
  if (head == nullptr || index < 0 || index >= head->Count) return false;
  Slot& slot = head->Slots[index];
  slot.Value.store(value);
  slot.Pending.store(true);
  Waiting.store(true);
  return true;
}

void YPendingHostValues::Forget(int32_t index) noexcept {
  if (index < 0) return;
  for (Table* t = Head.load(std::memory_order_acquire); t != nullptr; t = t->Previous) {
    if (index >= t->Count) continue;
    Slot& slot = t->Slots[index];
    if (slot.Pending.load(std::memory_order_relaxed)) slot.Pending.store(false, std::memory_order_relaxed);
  }
}
