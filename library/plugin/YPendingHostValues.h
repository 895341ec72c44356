#pragma once
// YPendingHostValues: host values that could not be applied when they came
// (one of the plug-in's locks was busy), one slot per host list index,
// handed over without a lock to the next block. Any thread may put a value
// and the block takes them; a slot keeps the latest value only, as a host's
// automation means it.
//
// The slots grow with the host list (Reserve, on the set-up side, which may
// allocate) and never move: a larger table is put in front of the earlier
// ones, which stay until the object dies, so a value put into an earlier
// table while the list grew is still taken (the earlier tables first, so the
// newer value wins).
//
//   if (!TryApply(index, value)) pending.Put(index, value);  // any host thread
//   pending.Take([&](int32_t i, double v) { ... });           // the next block

#include <atomic>
#include <cstdint>
#include <memory>

class YPendingHostValues {
 public:
  YPendingHostValues() = default;
  YPendingHostValues(const YPendingHostValues&) = delete;
  YPendingHostValues& operator=(const YPendingHostValues&) = delete;
  ~YPendingHostValues();

  // Makes a slot for each index below count. Not on the audio thread.
  void Reserve(int32_t count);
  // Keeps the value for the index; false when the index has no slot. Never
  // waits or allocates.
  bool Put(int32_t index, double value) noexcept;
  // Drops a value kept for the index (a newer one was applied).
  void Forget(int32_t index) noexcept;
  // Whether a value may be waiting.
  bool Any() const noexcept { return Waiting.load(std::memory_order_acquire); }

  // Calls apply(index, value) for each value kept; apply returns whether it
  // took the value. A value taken empties its slot unless a newer one came
  // meanwhile; one refused stays in its slot for the next call, so a newer
  // value another thread puts meanwhile is never overwritten by it.
  template <class Apply>
  void Take(Apply&& apply) {
    if (!Waiting.exchange(false)) return;
    // Oldest table first: a value in a newer table came later.
    Table* tables[MaxTables];
    int32_t count = 0;
    for (Table* t = Head.load(std::memory_order_acquire); t != nullptr && count < MaxTables; t = t->Previous)
      tables[count++] = t;
    bool refused = false;
    while (count-- > 0) {
      Table& table = *tables[count];
      for (int32_t i = 0; i < table.Count; ++i) {
        Slot& slot = table.Slots[i];
        if (!slot.Pending.load()) continue;
        const double value = slot.Value.load();
        if (!apply(i, value)) {
          refused = true;
          continue;
        }
        // A Put that stored its value before this clear is seen by the
        // look below; one after it sets Pending again itself.
        slot.Pending.store(false);
        if (slot.Value.load() != value) slot.Pending.store(true);
      }
    }
    if (refused) Waiting.store(true);
  }

 private:
  struct Slot {
    std::atomic<double> Value{0.0};
    std::atomic<bool> Pending{false};
  };
  struct Table {
    int32_t Count = 0;
    std::unique_ptr<Slot[]> Slots;
    Table* Previous = nullptr;
  };
  // Each table at least doubles the last one, so a few dozen is never reached.
  static constexpr int32_t MaxTables = 40;

  std::atomic<Table*> Head{nullptr};
  std::atomic<bool> Waiting{false};
};
