#include "core/YShortcutEvent.h"

namespace {
YShortcutBoundObject* BoundObjectOf(int32_t kind, uint64_t value) {
  if (kind != YShortcutEvent::BoundOwnedObject) return nullptr;
  return reinterpret_cast<YShortcutBoundObject*>(static_cast<uintptr_t>(value));
}

// Whether the handler wants the key with these modifier bits.
bool Wants(const YShortcutHandler& handler, const YShortcutEventArgs& key, uint8_t modifiers) {
  if (handler.Stage != key.Stage || handler.KeyCode != key.KeyCode) return false;
  if (handler.Subset == 0) return handler.Modifiers == modifiers;
  return handler.Modifiers == (modifiers & handler.Modifiers);
}
}  // namespace

YShortcutEvent::~YShortcutEvent() {
  YEventLocker lock;
  // Only waiting posts stand in the queue; without them the queue may be gone.
  if (Queue != nullptr && !Pending.IsEmpty()) Queue->Remove(this);
  for (const YShortcutHandler& handler : Handlers) {
    handler.Call.Listener->RemoveEvent(this);
    DeleteBoundObject(handler);
  }
}

bool YShortcutEvent::Matches(const YShortcutHandler& handler, const YShortcutEventArgs& key) {
  return Wants(handler, key, key.Modifiers & uint8_t(~IgnoredModifiers));
}

bool YShortcutEvent::HasMatch(const YShortcutEventArgs& key, bool keepButtons) const {
  YEventLocker lock;
  const uint8_t modifiers = keepButtons ? key.Modifiers : uint8_t(key.Modifiers & ~IgnoredModifiers);
  for (const YShortcutHandler& handler : Handlers) {
    if (Wants(handler, key, modifiers)) return true;
  }
  return false;
}

void YShortcutEvent::AddHandler(const YShortcutHandler& handler) {
  std::unique_ptr<YShortcutBoundObject> bound(BoundObjectOf(handler.BoundKind, handler.BoundValue));
  YShortcutHandler record = handler;
  record.BoundValue = bound ? 0 : handler.BoundValue;
  AddOwningHandler(record, std::move(bound));
}

void YShortcutEvent::AddOwningHandler(YShortcutHandler handler, std::unique_ptr<YShortcutBoundObject> bound) {
  if (handler.Call.Listener == nullptr) return;
  // Bits that matching ignores would make an equal test fail for every key.
  handler.Modifiers &= uint8_t(~IgnoredModifiers);
  if (handler.BoundKind == BoundOwnedObject) handler.BoundValue = reinterpret_cast<uintptr_t>(bound.get());
  YEventLocker lock;
  Handlers.Add(handler);
  try {
    handler.Call.Listener->AddEvent(this);
  } catch (...) {
    Handlers.RemoveAt(Handlers.GetCount() - 1);
    throw;
  }
  if (handler.BoundKind == BoundOwnedObject) bound.release();
}

void YShortcutEvent::DeleteBoundObject(const YShortcutHandler& handler) {
  std::unique_ptr<YShortcutBoundObject> owned(BoundObjectOf(handler.BoundKind, handler.BoundValue));
}

void YShortcutEvent::Disconnect(YEventReceiver* listener) {
  YEventLocker lock;
  bool removed = false;
  for (int32_t i = Handlers.GetCount() - 1; i >= 0; --i) {
    const YShortcutHandler handler = Handlers.GetData()[i];
    if (handler.Call.Listener != listener) continue;
    Handlers.RemoveAt(i);
    DeleteBoundObject(handler);
    removed = true;
  }
  if (removed) listener->RemoveEvent(this);
}

bool YShortcutEvent::ExecuteLater(YEventQueue* queue, YShortcutEventArgs& key) {
  if (queue == nullptr) queue = &YEventQueue::GetGlobal();
  YEventLocker lock;
  if (Handlers.IsEmpty()) return false;
  key.Queue = queue;
  key.Modifiers &= uint8_t(~IgnoredModifiers);
  bool wanted = false;
  for (const YShortcutHandler& handler : Handlers) {
    if (Matches(handler, key)) {
      wanted = true;
      break;
    }
  }
  if (!wanted) return false;
  UseQueue(queue, Pending.GetCount());
  Pending.Add(key);
  try {
    queue->Add(this);
  } catch (...) {
    Pending.RemoveAt(Pending.GetCount() - 1, false, false);
    throw;
  }
  return true;
}

void YShortcutEvent::ExecutePendingEvent() {
  YShortcutEventArgs key;
  int32_t count;
  {
    YEventLocker lock;
    if (Pending.IsEmpty()) return;
    // Its entry goes with it (the queue's run only looked at it).
    if (Queue != nullptr) Queue->RemoveFirst(this);
    key = Pending.GetData()[0];
    Pending.RemoveAt(0, false, false);
    count = Handlers.GetCount();
  }
  if (count == 0) return;
  RunScope run(this);
  for (int32_t i = 0; i < count && i < Handlers.GetCount(); ++i) {
    key.Modifiers &= uint8_t(~IgnoredModifiers);
    // A copy: the call may change the list.
    const YShortcutHandler handler = Handlers.GetData()[i];
    if (!Matches(handler, key)) continue;
    key.BoundKind = handler.BoundKind;
    key.BoundValue = handler.BoundValue;
    YGuard(ExecutePendingEventOperation,
           [&] { handler.Call.Invoke(handler.Call.Listener, handler.Call.Method, &key); });
    if (run.EventDestroyed()) break;
  }
}

void YShortcutEvent::CancelPending() {
  YEventLocker lock;
  if (Pending.IsEmpty()) return;
  if (Queue != nullptr) Queue->Remove(this);
  Pending.Clear(false, false);
}

YShortcutBoundObject* YShortcutEvent::GetBoundObject(const YShortcutEventArgs& key) {
  return BoundObjectOf(key.BoundKind, key.BoundValue);
}

int32_t YShortcutEvent::GetPendingCount() const {
  YEventLocker lock;
  return Pending.GetCount();
}
