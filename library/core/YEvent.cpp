#include "core/YEvent.h"

#include "core/YScopeChain.h"

namespace {
// The innermost handler run on this thread (a chain through nested runs). A
// run binds its reference to it once, so that its end restores the chain
// without looking the thread-local up again.
thread_local YEventBase::RunScope* CurrentRun = nullptr;
}  // namespace

// ---- YEventReceiver ----

YEventReceiver::~YEventReceiver() { DisconnectAll(); }

void YEventReceiver::AddEvent(YEventBase* event) {
  YEventLocker lock;
  for (YEventBase* present : Events) {
    if (present == event) return;
  }
  Events.Add(event);
}

void YEventReceiver::RemoveEvent(YEventBase* event) {
  YEventLocker lock;
  for (int32_t i = 0; i < Events.GetCount(); ++i) {
    if (Events.GetData()[i] != event) continue;
    Events.RemoveAt(i);
    return;
  }
}

void YEventReceiver::DisconnectAll() {
  if (Events.IsEmpty()) return;
  YEventLocker lock;
  while (!Events.IsEmpty()) {
    YEventBase* event = Events.GetData()[0];
    const int32_t before = Events.GetCount();
    event->Disconnect(this);
    // The event removes itself from this list when it held a handler of ours;
    // should it not have, drop it here rather than loop forever.
    if (Events.GetCount() == before && Events.GetData()[0] == event) Events.RemoveAt(0);
  }
}

int32_t YEventReceiver::GetEventCount() const {
  YEventLocker lock;
  return Events.GetCount();
}

bool YEventReceiver::IsListeningTo(const YEventBase* event) const {
  YEventLocker lock;
  for (const YEventBase* present : Events) {
    if (present == event) return true;
  }
  return false;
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
