#pragma once
// YHostEditQueue: the automation edits (begin, perform, end) a plug-in makes
// off the host's UI thread (the GUI tick's end of a quiet gesture, plug-in
// links sending from a block), kept in the order they were made for the
// adapter to send from that thread. Every host adapter that must call its
// host from the UI thread keeps one.
//
// A ring of places sized at construction with a sequence number a place: an
// edit is added without a lock (one compare-and-swap on the write position,
// tried again only when another thread added meanwhile), so a block never
// waits and never allocates, and no busy lock drops a gesture's begin or end.
// A further value for the parameter of the last waiting perform replaces that
// one (the place is claimed by one compare-and-swap of its sequence; a claim
// that fails appends instead). Places are kept for gesture ends: a begin
// needs the room a value needs, so once it is in, its end finds a place
// while fewer gestures than EndReserve are open. An edit left out (full
// queue) is answered false: the adapter has the host read the values again
// instead, and drops a gesture whose begin was left out whole (its end is
// never sent alone).

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class YHostEditQueue {
 public:
  enum class Kind : uint8_t { Begin, Perform, End };
  struct Edit {
    Kind EditKind;
    uint32_t Id;
    double Value;
  };
  // A power of two: positions wrap by masking.
  static constexpr int32_t Capacity = 1024;
  static constexpr int32_t EndReserve = 64;

  YHostEditQueue();
  YHostEditQueue(const YHostEditQueue&) = delete;
  YHostEditQueue& operator=(const YHostEditQueue&) = delete;

  // Any thread; never waits or allocates. False when the edit was left out.
  bool Add(Kind kind, uint32_t id, double value) noexcept;
  // Whether edits wait; cheap, for the adapter's every host call.
  bool IsPending() const noexcept {
    return Head.load(std::memory_order_acquire) != Tail.load(std::memory_order_acquire);
  }
  // The waiting edits in order; allocates: the host's UI thread only. An edit
  // another thread is still writing stays for the next take, with those
  // after it.
  std::vector<Edit> Take();

 private:
  struct Place {
    // The position this place takes next while free; that position plus one
    // once its edit is written.
    std::atomic<uint32_t> Sequence{0};
    Edit Entry{};
  };
  static constexpr uint32_t Mask = uint32_t(Capacity) - 1;
  // Added to a written place's sequence while a value replaces its own: a
  // taker meanwhile sees no edit there yet.
  static constexpr uint32_t Claimed = 0x80000000u;
  static_assert((Capacity & (Capacity - 1)) == 0, "the capacity must be a power of two");

  // Replaces the value of the last waiting edit when it is a perform of id.
  bool ReplaceLastValue(uint32_t id, double value) noexcept;

  std::unique_ptr<Place[]> Places;
  std::atomic<uint32_t> Tail{0};  // the next position to write
  std::atomic<uint32_t> Head{0};  // the next position to take
};
