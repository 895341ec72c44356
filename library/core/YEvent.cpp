#include "core/YEvent.h"

#include <memory>

#include "core/YScopeChain.h"

namespace {
// The innermost handler run on this thread (a chain through nested runs). A
// run binds its reference to it once, so that its end restores the chain
// without looking the thread-local up again.
thread_local YEventBase::RunScope* CurrentRun = nullptr;
}  // namespace

// ---- YEventReceiver ----

struct YEventReceiver::EventList {
  // Always two events or more: one lives in the word itself.
  YArray<YEventBase*, 4> Items;
};

int32_t YEventReceiver::CountOf(uintptr_t word) {
  if (word == 0) return 0;
  const EventList* list = ListOf(word);
  return list != nullptr ? list->Items.GetCount() : 1;
}

YEventBase* YEventReceiver::FirstOf(uintptr_t word) {
  const EventList* list = ListOf(word);
  return list != nullptr ? list->Items.GetData()[0] : reinterpret_cast<YEventBase*>(word);
}

YEventReceiver::~YEventReceiver() { DisconnectAll(); }

void YEventReceiver::AddEvent(YEventBase* event) {
  YEventLocker lock;
  const uintptr_t word = Events.load(std::memory_order_relaxed);
  if (word == 0) {
    Events.store(reinterpret_cast<uintptr_t>(event), std::memory_order_relaxed);
    return;
  }
  if (EventList* list = ListOf(word)) {
    for (YEventBase* present : list->Items) {
      if (present == event) return;
    }
    list->Items.Add(event);
    return;
  }
  if (reinterpret_cast<YEventBase*>(word) == event) return;
  auto list = std::make_unique<EventList>();
  list->Items.Add(reinterpret_cast<YEventBase*>(word));
  list->Items.Add(event);
  Events.store(reinterpret_cast<uintptr_t>(list.release()) | ListBit, std::memory_order_relaxed);
}

void YEventReceiver::RemoveEvent(YEventBase* event) {
  YEventLocker lock;
  const uintptr_t word = Events.load(std::memory_order_relaxed);
  EventList* list = ListOf(word);
  if (list == nullptr) {
    if (word != 0 && reinterpret_cast<YEventBase*>(word) == event) Events.store(0, std::memory_order_relaxed);
    return;
  }
  for (int32_t i = 0; i < list->Items.GetCount(); ++i) {
    if (list->Items.GetData()[i] != event) continue;
    list->Items.RemoveAt(i);
    // Back to the word alone at one event.
    if (list->Items.GetCount() == 1) {
      Events.store(reinterpret_cast<uintptr_t>(list->Items.GetData()[0]), std::memory_order_relaxed);
      delete list;
    }
    return;
  }
}

void YEventReceiver::DisconnectAll() {
  if (Events.load(std::memory_order_relaxed) == 0) return;
  YEventLocker lock;
  for (uintptr_t word = Events.load(std::memory_order_relaxed); word != 0;
       word = Events.load(std::memory_order_relaxed)) {
    YEventBase* event = FirstOf(word);
    const int32_t before = CountOf(word);
    event->Disconnect(this);
    // The event removes itself from this list when it held a handler of ours;
    // should it not have, drop it here rather than loop forever.
    const uintptr_t after = Events.load(std::memory_order_relaxed);
    if (CountOf(after) == before && FirstOf(after) == event) RemoveEvent(event);
  }
}

int32_t YEventReceiver::GetEventCount() const {
  YEventLocker lock;
  return CountOf(Events.load(std::memory_order_relaxed));
}

bool YEventReceiver::IsListeningTo(const YEventBase* event) const {
  YEventLocker lock;
  const uintptr_t word = Events.load(std::memory_order_relaxed);
  if (const EventList* list = ListOf(word)) {
    for (const YEventBase* present : list->Items) {
      if (present == event) return true;
    }
    return false;
  }
  return word != 0 && reinterpret_cast<const YEventBase*>(word) == event;
}

// ---- YEventBase ----

YEventBase::~YEventBase() {
  for (RunScope* run = CurrentRun; run != nullptr; run = run->Previous) {
    if (run->Event == this) run->Destroyed = true;
  }
}

YEventQueue* YEventBase::GetQueue() const {
  YEventLocker lock;
  return Queue;
}

void YEventBase::UseQueue(YEventQueue* queue, int32_t pendingCount) {
  if (Queue == queue) return;
  if (Queue != nullptr && pendingCount > 0) {
    Queue->Remove(this);
    for (int32_t i = 0; i < pendingCount; ++i) queue->Add(this);
  }
  Queue = queue;
}

YEventBase::RunScope::RunScope(const YEventBase* event) : Current(CurrentRun), Event(event), Previous(Current) {
  Current = this;
}

YEventBase::RunScope::~RunScope() { LeaveScopeChain(Current, this, &RunScope::Previous); }
