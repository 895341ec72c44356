#include "plugin/YHostEditQueue.h"

namespace {

constexpr uint64_t OpenGesture = 1;
constexpr uint64_t LeftOutGesture = 2;
constexpr uint64_t StateMask = 3;

uint64_t GestureWord(uint32_t id, uint64_t state) { return (uint64_t(id) << 2) | state; }

}  // namespace

YHostEditQueue::YHostEditQueue()
    : Places(std::make_unique<Place[]>(Capacity)), Gestures(std::make_unique<std::atomic<uint64_t>[]>(MaxGestures)) {
  for (uint32_t i = 0; i < uint32_t(Capacity); ++i) Places[i].Sequence.store(i, std::memory_order_relaxed);
  for (int32_t i = 0; i < MaxGestures; ++i) Gestures[i].store(0, std::memory_order_relaxed);
}

bool YHostEditQueue::Reserve(int32_t places) noexcept {
  int32_t used = Used.load(std::memory_order_acquire);
  do {
    if (used + places > Capacity) return false;
  } while (!Used.compare_exchange_weak(used, used + places, std::memory_order_acq_rel));
  return true;
}

int32_t YHostEditQueue::FindGesture(uint32_t id, uint64_t& word) const noexcept {
  for (int32_t i = 0; i < MaxGestures; ++i) {
    word = Gestures[i].load(std::memory_order_acquire);
    if (word != 0 && (word >> 2) == id) return i;
  }
  return -1;
}

bool YHostEditQueue::IsLeftOut(uint32_t id) const noexcept {
  // The common case, nothing left out, reads one counter.
  if (LeftOut.load(std::memory_order_acquire) == 0) return false;
  uint64_t word = 0;
  if (FindGesture(id, word) >= 0) return (word & StateMask) == LeftOutGesture;
  // A value of no recorded gesture may belong to one left out unrecorded.
  return Unrecorded.load(std::memory_order_acquire) > 0;
}

bool YHostEditQueue::LeaveOut(uint32_t id) noexcept {
  LeftOut.fetch_add(1, std::memory_order_acq_rel);
  for (int32_t i = 0; i < MaxGestures; ++i) {
    uint64_t free = 0;
    if (Gestures[i].compare_exchange_strong(free, GestureWord(id, LeftOutGesture), std::memory_order_acq_rel))
      return false;
  }
  Unrecorded.fetch_add(1, std::memory_order_acq_rel);
  return false;
}

bool YHostEditQueue::AdmitBegin(uint32_t id, int32_t own) noexcept {
  uint64_t word = 0;
  const int32_t found = FindGesture(id, word);
  // A second begin inside an open gesture keeps no second place.
  if (found >= 0 && (word & StateMask) == OpenGesture) return Reserve(own);
  // Left out already: the gesture stays out until its end.
  if (found >= 0) return false;
  if (!Reserve(own + 1)) return LeaveOut(id);
  for (int32_t i = 0; i < MaxGestures; ++i) {
    uint64_t free = 0;
    if (Gestures[i].compare_exchange_strong(free, GestureWord(id, OpenGesture), std::memory_order_acq_rel))
      return true;
  }
  Release(own + 1);
  return LeaveOut(id);
}

bool YHostEditQueue::AdmitEnd(uint32_t id, int32_t own) noexcept {
  uint64_t word = 0;
  const int32_t found = FindGesture(id, word);
  if (found >= 0 && Gestures[found].compare_exchange_strong(word, 0, std::memory_order_acq_rel)) {
    if ((word & StateMask) == LeftOutGesture) {
      LeftOut.fetch_sub(1, std::memory_order_acq_rel);
      return false;
    }
    // The place kept for it is its own; an end sent at once gives it back.
    if (own == 0) Release(1);
    return true;
  }
  // No record: the end of a gesture left out unrecorded, or of none begun
  // here (the adapter sends no end the host has no gesture for).
  int32_t unrecorded = Unrecorded.load(std::memory_order_acquire);
  while (unrecorded > 0) {
    if (Unrecorded.compare_exchange_weak(unrecorded, unrecorded - 1, std::memory_order_acq_rel)) {
      LeftOut.fetch_sub(1, std::memory_order_acq_rel);
      return false;
    }
  }
  return Reserve(own);
}

void YHostEditQueue::ForgetGestures() noexcept {
  for (int32_t i = 0; i < MaxGestures; ++i) {
    const uint64_t word = Gestures[i].exchange(0, std::memory_order_acq_rel);
    if (word == 0) continue;
    if ((word & StateMask) == OpenGesture)
      Release(1);
    else
      LeftOut.fetch_sub(1, std::memory_order_acq_rel);
  }
  const int32_t unrecorded = Unrecorded.exchange(0, std::memory_order_acq_rel);
  if (unrecorded > 0) LeftOut.fetch_sub(unrecorded, std::memory_order_acq_rel);
}

bool YHostEditQueue::Admit(Kind kind, uint32_t id, int32_t own) noexcept {
  switch (kind) {
    case Kind::Begin:
      return AdmitBegin(id, own);
    case Kind::End:
      return AdmitEnd(id, own);
    case Kind::Perform:
      break;
  }
  return !IsLeftOut(id) && Reserve(own);
}

bool YHostEditQueue::Pass(Kind kind, uint32_t id) noexcept { return Admit(kind, id, 0); }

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
  if (kind == Kind::Perform) {
    if (IsLeftOut(id)) return false;
    if (ReplaceLastValue(id, value)) return true;
  }
  if (!Admit(kind, id, 1)) return false;
  Write(kind, id, value);
  return true;
}

void YHostEditQueue::Write(Kind kind, uint32_t id, double value) noexcept {
  // Admitted: the places in use, this one among them, are at most the
  // capacity, so the place at the write position has been taken in its last
  // lap (a taker frees a place before it moves the read position on, and
  // gives back its count after).
  uint32_t position = Tail.load(std::memory_order_relaxed);
  for (;;) {
    Place& place = Places[position & Mask];
    const uint32_t sequence = place.Sequence.load(std::memory_order_acquire);
    if (sequence != position) {
      // Another thread wrote here (or claimed its last edit to replace the
      // value): the write position has moved on.
      position = Tail.load(std::memory_order_relaxed);
      continue;
    }
    if (Tail.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
      place.Entry = Edit{kind, id, value};
      place.Sequence.store(position + 1, std::memory_order_release);
      return;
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
    // finds the place free, then the count of places in use.
    place.Sequence.store(position + uint32_t(Capacity), std::memory_order_release);
    Head.store(position + 1, std::memory_order_release);
    Release(1);
  }
  return edits;
}
