#include "plugin/YHostEditQueue.h"

#include "core/YLocker.h"
#include "core/YNoWaitScope.h"

YHostEditQueue::YHostEditQueue() : Edits(std::make_unique<Edit[]>(Capacity)) {}

bool YHostEditQueue::Add(Kind kind, uint32_t id, double value) {
  const YNoWaitScope::Locker lock(&Lock);
  if (!lock.IsHeld()) return false;
  if (kind == Kind::Perform && Count > 0) {
    Edit& last = Edits[Count - 1];
    if (last.EditKind == Kind::Perform && last.Id == id) {
      last.Value = value;
      return true;
    }
  }
  const int32_t room = kind == Kind::Perform ? Capacity - EndReserve : Capacity;
  if (Count >= room) return false;
  Edits[Count++] = Edit{kind, id, value};
  Pending.store(true, std::memory_order_release);
  return true;
}

std::vector<YHostEditQueue::Edit> YHostEditQueue::Take() {
  std::vector<Edit> edits;
  YLocker lock(&Lock);
  edits.assign(Edits.get(), Edits.get() + Count);
  Count = 0;
  Pending.store(false, std::memory_order_relaxed);
  return edits;
}
