#include "plugin/YHostEditQueue.h"

YHostEditQueue::YHostEditQueue() : Places(std::make_unique<Place[]>(Capacity)) {
  for (uint32_t i = 0; i < uint32_t(Capacity); ++i) Places[i].Sequence.store(i, std::memory_order_relaxed);
}

bool YHostEditQueue::ReplaceLastValue(uint32_t id, double value) noexcept {
  const uint32_t position = Tail.load(std::memory_order_acquire);
  const uint32_t last = position - 1;
  Place& place = Places[last & Mask];
  // Written and not taken: its sequence is the position after it.
  uint32_t written = position;
  if (!place.Sequence.compare_exchange_strong(written, position ^ Claimed, std::memory_order_acquire)) return false;
  // Claimed: no taker reads it and no other thread replaces it. It is the
  // last edit only while nothing was added after it.
  const bool replaced = Tail.load(std::memory_order_acquire) == position && place.Entry.EditKind == Kind::Perform &&
                        place.Entry.Id == id;
  if (replaced) place.Entry.Value = value;
  place.Sequence.store(position, std::memory_order_release);
  return replaced;
}

bool YHostEditQueue::Add(Kind kind, uint32_t id, double value) noexcept {
  if (kind == Kind::Perform && ReplaceLastValue(id, value)) return true;
  const uint32_t room = uint32_t(kind == Kind::End ? Capacity : Capacity - EndReserve);
  uint32_t position = Tail.load(std::memory_order_relaxed);
  for (;;) {
    if (position - Head.load(std::memory_order_acquire) >= room) return false;
    Place& place = Places[position & Mask];
    const uint32_t sequence = place.Sequence.load(std::memory_order_acquire);
    const auto lead = int32_t(sequence - position);
    if (lead != 0) {
      // Another thread wrote here (or claimed its last edit to replace the
      // value): the write position has moved on. At the write position
      // itself a place still holding an edit means the queue is full.
      const uint32_t tail = Tail.load(std::memory_order_relaxed);
      if (lead < 0 && tail == position) return false;
      position = tail;
      continue;
    }
    if (Tail.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
      place.Entry = Edit{kind, id, value};
      place.Sequence.store(position + 1, std::memory_order_release);
      return true;
    }
  }
}

std::vector<YHostEditQueue::Edit> YHostEditQueue::Take() {
  std::vector<Edit> edits;
  for (;;) {
    const uint32_t position = Head.load(std::memory_order_acquire);
    Place& place = Places[position & Mask];
    // Claimed as a replacing value claims it: neither reads the edit while
    // the other writes it.
    uint32_t written = position + 1;
    if (!place.Sequence.compare_exchange_strong(written, position ^ Claimed, std::memory_order_acquire)) {
      // Nothing written there yet, a value being replaced (it goes with the
      // next take), or another taker took it and moved on.
      if (Head.load(std::memory_order_acquire) != position) continue;
      break;
    }
    edits.push_back(place.Entry);
    // Free for the next lap first: an adder that still sees the old head
    // finds the queue full rather than the place busy.
    place.Sequence.store(position + uint32_t(Capacity), std::memory_order_release);
    Head.store(position + 1, std::memory_order_release);
  }
  return edits;
}
