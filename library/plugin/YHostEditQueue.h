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
// that fails appends instead).
//
// Gestures stay whole. A begin takes two places, its own and one kept for
// its end, and a record of its gesture (at most MaxGestures open at once):
// the end of a gesture begun here always finds a place. A begin left out
// (no room, no record) leaves its gesture out whole: its values and its end
// are answered false too (while a gesture left out has no record, so are
// the values of parameters without a gesture). The host's UI thread passes
// the edits it sends at once through Pass, so a gesture begun there and
// ended on another thread keeps its end's place as well. An edit left out is answered false:
// the adapter has the host read the values again instead.
//
// One parameter's begin and end come one at a time (the plug-in makes them
// under its touch lock); values and other parameters' edits may come from
// any thread at any time.
//
// A gesture whose end never comes (a host that replaced its handler, a
// block thread that stopped between begin and end) would keep its record
// and its end's place for good, and once every record is taken every later
// value would be left out: the adapter gives them back (ForgetGestures)
// when its host's handler changes and when processing starts again.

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
  // The gestures the queue keeps an end's place for at once.
  static constexpr int32_t MaxGestures = 64;

  YHostEditQueue();
  YHostEditQueue(const YHostEditQueue&) = delete;
  YHostEditQueue& operator=(const YHostEditQueue&) = delete;

  // Any thread; never waits or allocates. False when the edit was left out.
  bool Add(Kind kind, uint32_t id, double value) noexcept;
  // The host's UI thread, for an edit it sends at once rather than adds:
  // counted as Add counts it (a begin keeps its end's place, a gesture left
  // out stays out). False when the edit must not be sent.
  bool Pass(Kind kind, uint32_t id) noexcept;
  // Any thread; never waits or allocates. Every gesture's record goes, and
  // with it the place kept for its end and what was left out: the values of
  // a gesture still open are admitted again, and its end, when it comes, as
  // an edit of no gesture (the adapter sends only the ends its host has a
  // begin for). Edits already waiting stay.
  void ForgetGestures() noexcept;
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
  static_assert(2 * MaxGestures < Capacity, "the gestures' places must leave room for values");

  // Admits the edit, taking `own` places for it (1 when it is added, 0 when
  // it is sent at once) and keeping or giving back its gesture's record.
  bool Admit(Kind kind, uint32_t id, int32_t own) noexcept;
  bool AdmitBegin(uint32_t id, int32_t own) noexcept;
  bool AdmitEnd(uint32_t id, int32_t own) noexcept;
  // A begin left out: its gesture is recorded as left out (or counted, when
  // no record is free).
  bool LeaveOut(uint32_t id) noexcept;
  // Whether a value of id belongs to a gesture left out.
  bool IsLeftOut(uint32_t id) const noexcept;
  // The record of id's gesture (its index, and its word in `word`); -1 when
  // none.
  int32_t FindGesture(uint32_t id, uint64_t& word) const noexcept;
  bool Reserve(int32_t places) noexcept;
  void Release(int32_t places) noexcept { Used.fetch_sub(places, std::memory_order_acq_rel); }
  // Writes an admitted edit at the write position.
  void Write(Kind kind, uint32_t id, double value) noexcept;
  // Replaces the value of the last waiting edit when it is a perform of id.
  bool ReplaceLastValue(uint32_t id, double value) noexcept;

  std::unique_ptr<Place[]> Places;
  std::atomic<uint32_t> Tail{0};  // the next position to write
  std::atomic<uint32_t> Head{0};  // the next position to take
  // Places written or kept for the ends of open gestures.
  std::atomic<int32_t> Used{0};
  // The gestures' records: 0 free, else id << 2 | Open or LeftOut.
  std::unique_ptr<std::atomic<uint64_t>[]> Gestures;
  // Gestures left out that have a record or not, and those without one
  // (their end, found by no record, is counted off).
  std::atomic<int32_t> LeftOut{0};
  std::atomic<int32_t> Unrecorded{0};
};
