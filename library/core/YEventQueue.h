#pragma once
// YEventQueue: events posted for later. Any thread posts (YEvent::ExecuteLater);
// the thread that owns the GUI runs the queue on every GUI tick
// (ExecuteAll), and each entry runs its event's handlers with that event's
// oldest pending argument. The queue holds one entry per pending argument, in
// posting order; all access goes through the event lock, and no handler runs
// while it is held.

#include <cstdint>

#include "core/YArray.h"

class YEventBase;

class YEventQueue {
 public:
  // Entries kept inside the object before the list moves to the heap.
  static constexpr int32_t InlineEntries = 32;

  // The process-wide queue that the GUI tick runs. It is never destroyed, so
  // events of static objects that die late can still leave it.
  static YEventQueue& GetGlobal();

  YEventQueue() = default;
  YEventQueue(const YEventQueue&) = delete;
  YEventQueue& operator=(const YEventQueue&) = delete;
  // Drops the entries without running them: the events waiting in it lose
  // their pending arguments, so none of them refers to the queue afterwards.
  virtual ~YEventQueue();

  // Appends one entry for the event (under the event lock).
  void Add(YEventBase* event);
  // Removes every entry of the event, keeping the storage (under the event lock).
  void Remove(YEventBase* event);
  // Removes the event's oldest entry, if any; an event calls it under the
  // event lock as it takes its oldest pending argument, so that entries and
  // pending arguments always change together.
  void RemoveFirst(YEventBase* event);

  // Runs the entries that are in the queue now, oldest first; entries posted
  // meanwhile wait for the next call. Call it on the thread that owns the GUI.
  // Handlers may post, cancel, destroy events and run the queue again.
  void ExecuteAll();

  // Entries waiting, and the entry storage (for checks).
  int32_t GetCount() const;
  int32_t GetCapacity() const;

 private:
  YArray<YEventBase*, InlineEntries> Events;
};
