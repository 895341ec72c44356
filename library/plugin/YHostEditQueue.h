#pragma once
// YHostEditQueue: the automation edits (begin, perform, end) a plug-in makes
// off the host's UI thread (the GUI tick's end of a quiet gesture, plug-in
// links sending from a block), kept in the order they were made for the
// adapter to send from that thread. Every host adapter that must call its
// host from the UI thread keeps one.
//
// Sized at construction: a block only tries the lock and never allocates;
// another thread may wait the short time a take holds it. A further value for
// the parameter of the last waiting perform replaces that one. Places are kept
// for gesture ends, which a full queue of values must not lose. An edit left
// out (busy lock, full queue) is answered false: the adapter has the host read
// the values again instead.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/YCriticalSection.h"

class YHostEditQueue {
 public:
  enum class Kind : uint8_t { Begin, Perform, End };
  struct Edit {
    Kind EditKind;
    uint32_t Id;
    double Value;
  };
  static constexpr int32_t Capacity = 1024;
  static constexpr int32_t EndReserve = 64;

  YHostEditQueue();
  YHostEditQueue(const YHostEditQueue&) = delete;
  YHostEditQueue& operator=(const YHostEditQueue&) = delete;

  // Any thread. False when the edit was left out.
  bool Add(Kind kind, uint32_t id, double value);
  // Whether edits wait; cheap, for the adapter's every host call.
  bool IsPending() const { return Pending.load(std::memory_order_acquire); }
  // The waiting edits in order; the queue is empty afterwards. Allocates:
  // the host's UI thread only.
  std::vector<Edit> Take();

 private:
  YCriticalSection Lock;
  std::unique_ptr<Edit[]> Edits;
  int32_t Count = 0;
  // Set with an append, cleared by a take (both under Lock).
  std::atomic<bool> Pending{false};
};
