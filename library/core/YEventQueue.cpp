#include "core/YEventQueue.h"

#include <new>

#include "core/YEvent.h"
#include "core/YEventLock.h"

YEventQueue& YEventQueue::GetGlobal() {
  // Built in static storage on first use and never destroyed: events of static
  // objects may be destroyed after it at exit and must still be able to leave it.
  alignas(YEventQueue) static unsigned char storage[sizeof(YEventQueue)];
  static YEventQueue* const instance = ::new (static_cast<void*>(storage)) YEventQueue();
  return *instance;
}

YEventQueue::~YEventQueue() {
  YEventLocker lock;
  // Each cancel removes every entry of its event from this queue.
  while (!Events.IsEmpty()) {
    YEventBase* event = Events.GetData()[0];
    event->CancelPending();
    if (!Events.IsEmpty() && Events.GetData()[0] == event) Remove(event);
  }
}

void YEventQueue::Add(YEventBase* event) {
  YEventLocker lock;
  Events.Add(event);
}

void YEventQueue::Remove(YEventBase* event) {
  YEventLocker lock;
  for (int32_t i = Events.GetCount() - 1; i >= 0; --i) {
    if (Events.GetData()[i] == event) Events.RemoveAt(i, false, false);
  }
}

void YEventQueue::RemoveFirst(YEventBase* event) {
  YEventLocker lock;
  for (int32_t i = 0; i < Events.GetCount(); ++i) {
    if (Events.GetData()[i] != event) continue;
    Events.RemoveAt(i, false, false);
    return;
  }
}

// Each step only looks at the first entry; the event removes it itself when it
// takes its argument. Taking both in one hold of the lock keeps a cancel and a
// new post from another thread from slipping in between, which would leave an
// entry without an argument (or the reverse).
void YEventQueue::ExecuteAll() {
  int32_t remaining;
  {
    YEventLocker lock;
    remaining = Events.GetCount();
  }
  for (; remaining > 0; --remaining) {
    YEventBase* event;
    {
      YEventLocker lock;
      if (Events.IsEmpty()) return;
      event = Events.GetData()[0];
    }
    event->ExecutePendingEvent();
  }
}

int32_t YEventQueue::GetCount() const {
  YEventLocker lock;
  return Events.GetCount();
}

int32_t YEventQueue::GetCapacity() const {
  YEventLocker lock;
  return Events.GetCapacity();
}
