#include "core/YEvent.h"

#include <cstring>
#include <new>

#include "core/YScopeChain.h"

namespace {
// The innermost handler run on this thread (a chain through nested runs). A
// run binds its reference to it once, so that its end restores the chain
// without looking the thread-local up again.
thread_local YEventBase::RunScope* CurrentRun = nullptr;
}  // namespace

// ---- YEventReceiver ----

// A count, a capacity and then the events, in one heap block: a listener of
// a few events (a host entry listens to four of its parameter's) pays one
// small block.
struct YEventReceiver::EventList {
  // Always two events or more: one lives in the word itself.
  int32_t Count;
  int32_t Capacity;

  YEventBase** Items() { return reinterpret_cast<YEventBase**>(this + 1); }
  YEventBase* const* Items() const { return reinterpret_cast<YEventBase* const*>(this + 1); }

  static EventList* Make(int32_t capacity) {
    static_assert(sizeof(EventList) % alignof(YEventBase*) == 0);
    auto* list = static_cast<EventList*>(::operator new(sizeof(EventList) + size_t(capacity) * sizeof(YEventBase*)));
    list->Count = 0;
    list->Capacity = capacity;
    return list;
  }
  static void Free(EventList* list) { ::operator delete(static_cast<void*>(list)); }
  bool Contains(const YEventBase* event) const {
    for (int32_t i = 0; i < Count; ++i) {
      if (Items()[i] == event) return true;
    }
    return false;
  }
};

int32_t YEventReceiver::CountOf(uintptr_t word) {
  if (word == 0) return 0;
  const EventList* list = ListOf(word);
  return list != nullptr ? list->Count : 1;
}

YEventBase* YEventReceiver::FirstOf(uintptr_t word) {
  const EventList* list = ListOf(word);
  return list != nullptr ? list->Items()[0] : reinterpret_cast<YEventBase*>(word);
}

YEventReceiver::~YEventReceiver() { DisconnectAll(); }

void YEventReceiver::AddEvent(YEventBase* event) {
  YEventLocker lock;
  const uintptr_t word = Events.load(std::memory_order_relaxed);
  if (word == 0) {
    Events.store(reinterpret_cast<uintptr_t>(event), std::memory_order_relaxed);
    return;
  }
  EventList* list = ListOf(word);
  if (list == nullptr) {
    if (reinterpret_cast<YEventBase*>(word) == event) return;
    list = EventList::Make(2);
    list->Items()[list->Count++] = reinterpret_cast<YEventBase*>(word);
  } else {
    if (list->Contains(event)) return;
    if (list->Count == list->Capacity) {
      EventList* larger = EventList::Make(2 * list->Capacity);
      std::memcpy(static_cast<void*>(larger->Items()), list->Items(), size_t(list->Count) * sizeof(YEventBase*));
      larger->Count = list->Count;
      EventList::Free(list);
      list = larger;
    }
  }
  list->Items()[list->Count++] = event;
  Events.store(reinterpret_cast<uintptr_t>(list) | ListBit, std::memory_order_relaxed);
}

void YEventReceiver::RemoveEvent(YEventBase* event) {
  YEventLocker lock;
  const uintptr_t word = Events.load(std::memory_order_relaxed);
  EventList* list = ListOf(word);
  if (list == nullptr) {
    if (word != 0 && reinterpret_cast<YEventBase*>(word) == event) Events.store(0, std::memory_order_relaxed);
    return;
  }
  YEventBase** items = list->Items();
  for (int32_t i = 0; i < list->Count; ++i) {
    if (items[i] != event) continue;
    // The order stays: a listener leaves its events first to last.
    std::memmove(static_cast<void*>(items + i), items + i + 1, size_t(list->Count - i - 1) * sizeof(YEventBase*));
    --list->Count;
    // Back to the word alone at one event.
    if (list->Count == 1) {
      Events.store(reinterpret_cast<uintptr_t>(items[0]), std::memory_order_relaxed);
      EventList::Free(list);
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
  if (const EventList* list = ListOf(word)) return list->Contains(event);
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
