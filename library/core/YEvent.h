#pragma once
// Events and handlers. An event (YEvent<A>, A being its argument record) is a
// member of the object that fires it and keeps a list of handlers, each a
// member function bound to a listener. The list lives in a heap record made
// with the first handler, so an event nobody listens to is a few words and
// firing it reads one of them. Firing runs the handlers at once
// (ExecuteImmediately) or stores a copy of the argument and posts the event to
// a YEventQueue (ExecuteLater), whose run on the GUI thread then calls the
// handlers (ExecutePendingEvent).
//
// Every listener derives from YEventReceiver, which remembers the events that
// hold its handlers and disconnects from all of them when it is destroyed, so
// no event ever calls into a destroyed object. An event is itself a receiver,
// which lets one event relay another (AddRelay).
//
// Connecting, disconnecting, posting and cancelling hold the event lock
// (YEventLock); handlers always run without it, so they may fire events,
// connect and disconnect handlers, and destroy listeners or the running event.
//
//   class Editor : public YEventReceiver {
//    public:
//     void OnChange(YEventArgs* args);
//   };
//   YEvent<YEventArgs> changed;
//   changed.AddHandler(&editor, &Editor::OnChange);
//   changed.ExecuteImmediately(YEventArgs{nullptr, this, 0});

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/YArray.h"
#include "core/YEventLock.h"
#include "core/YEventQueue.h"
#include "core/YGuard.h"

class YEventBase;

// A listener: anything whose member functions handle events.
class YEventReceiver {
 public:
  YEventReceiver() noexcept = default;
  // A copy listens to nothing: handlers are bound to one object.
  YEventReceiver(const YEventReceiver&) noexcept : YEventReceiver() {}
  YEventReceiver& operator=(const YEventReceiver&) noexcept { return *this; }
  // Disconnects every handler of this listener.
  virtual ~YEventReceiver();

  // Records that the event holds a handler of this listener (once).
  void AddEvent(YEventBase* event);
  // Forgets the event; an event not in the list changes nothing.
  void RemoveEvent(YEventBase* event);
  // Removes every handler of this listener from every event. A listener class
  // whose handlers may fire while its own members are being torn down calls
  // this first in its destructor.
  void DisconnectAll();

  // The events that hold handlers of this listener.
  int32_t GetEventCount() const;
  bool IsListeningTo(const YEventBase* event) const;

 private:
  // The heap list of a listener of two events or more.
  struct EventList;
  static constexpr uintptr_t ListBit = 1;
  static EventList* ListOf(uintptr_t word) {
    return (word & ListBit) != 0 ? reinterpret_cast<EventList*>(word & ~ListBit) : nullptr;
  }
  static int32_t CountOf(uintptr_t word);
  static YEventBase* FirstOf(uintptr_t word);

  // The events, in one word: 0 for none, the event's address for one (most
  // listeners, and every event is a listener too, of the events it relays),
  // or the address of a heap list with the low bit set. A parameter holds
  // six events and a host session thousands of parameters, so the word is
  // all a listener of one event or none pays. Written under the event lock
  // (off the audio thread); read without it only to skip an empty list.
  std::atomic<uintptr_t> Events{0};
};

// A member function of a listener class, kept as the bytes of its pointer to
// member; the handler's invoker copies them back into its own type.
class YEventMethod {
 public:
  YEventMethod() = default;
  template <class M>
  static YEventMethod From(M method) {
    static_assert(std::is_member_function_pointer_v<M> && sizeof(M) == sizeof(Bytes));
    YEventMethod stored;
    std::memcpy(stored.Bytes, &method, sizeof method);
    return stored;
  }
  template <class M>
  M To() const {
    static_assert(std::is_member_function_pointer_v<M> && sizeof(M) == sizeof(Bytes));
    M method;
    std::memcpy(&method, Bytes, sizeof method);
    return method;
  }
  bool IsNull() const {
    for (unsigned char byte : Bytes) {
      if (byte != 0) return false;
    }
    return true;
  }
  bool operator==(const YEventMethod& other) const { return std::memcmp(Bytes, other.Bytes, sizeof Bytes) == 0; }

 private:
  alignas(void*) unsigned char Bytes[2 * sizeof(void*)] = {};
};

// The part of every event that the queue and the listeners see, whatever the
// argument type.
class YEventBase : public YEventReceiver {
 public:
  YEventBase() = default;
  YEventBase(const YEventBase&) = delete;
  YEventBase& operator=(const YEventBase&) = delete;
  ~YEventBase() override;

  // Takes the oldest pending argument together with the event's oldest entry
  // in its queue and runs the handlers with it; nothing when there is none (a
  // cancel came first). Called by the queue's run.
  virtual void ExecutePendingEvent() = 0;
  // Drops every pending argument and the event's entries in its queue.
  virtual void CancelPending() = 0;
  // Removes every handler whose listener is the given one.
  virtual void Disconnect(YEventReceiver* listener) = 0;

  // The queue the event was last posted to, or null.
  YEventQueue* GetQueue() const;

  // Marks a run of this event's handlers on the calling thread, so that a
  // handler that destroys the event ends the run instead of letting it read
  // the destroyed handler list.
  class RunScope {
   public:
    explicit RunScope(const YEventBase* event);
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    bool EventDestroyed() const { return Destroyed; }

   private:
    friend class YEventBase;
    // The calling thread's innermost run, looked up once for the scope's life
    // (a thread-local look-up is a call in a plug-in library) and restored
    // through it at the end.
    RunScope*& Current;
    const YEventBase* Event;
    bool Destroyed = false;
    RunScope* Previous;
  };

 protected:
  // Points the event at queue for a new post (under the event lock). Posts
  // still waiting in another queue move along, so that the event never has
  // entries in a queue it no longer knows.
  void UseQueue(YEventQueue* queue, int32_t pendingCount);

  YEventQueue* Queue = nullptr;
};

// A handler: the listener, its method, the offset from the listener's receiver
// part to the class that declares the method, and the invoker that knows the
// method's real type.
template <typename A>
struct YEventHandler {
  using Invoker = void (*)(YEventReceiver* listener, YEventMethod method, A* argument);
  YEventReceiver* Listener;
  YEventMethod Method;
  int32_t ThisOffset;
  Invoker Invoke;

  bool SameMethod(const YEventHandler& other) const {
    if (Listener != other.Listener || !(Method == other.Method)) return false;
    return Method.IsNull() || ThisOffset == other.ThisOffset;
  }

  // The record for listener's method, which may be declared in a base B of L.
  template <class L, class B, class R>
  static YEventHandler Make(L* listener, R (B::*method)(A*)) {
    static_assert(std::is_base_of_v<YEventReceiver, L>, "a listener derives from YEventReceiver");
    static_assert(std::is_base_of_v<B, L>, "the method belongs to the listener's class");
    YEventReceiver* receiver = listener;
    YEventHandler handler;
    handler.Listener = receiver;
    handler.Method = YEventMethod::From(method);
    handler.ThisOffset = 0;
    if (method != nullptr && listener != nullptr) {
      handler.ThisOffset =
          int32_t(reinterpret_cast<intptr_t>(static_cast<B*>(listener)) - reinterpret_cast<intptr_t>(receiver));
    }
    handler.Invoke = &CallMethod<L, B, R>;
    return handler;
  }

 private:
  template <class L, class B, class R>
  static void CallMethod(YEventReceiver* listener, YEventMethod method, A* argument) {
    const auto typed = method.template To<R (B::*)(A*)>();
    if (typed == nullptr) return;
    B* object = static_cast<L*>(listener);
    (object->*typed)(argument);
  }
};

// Operation names under which a handler's unexpected exception is reported.
inline constexpr char ExecuteImmediatelyOperation[] = "YEvent::ExecuteImmediately";
inline constexpr char ExecutePendingEventOperation[] = "YEvent::ExecutePendingEvent";

// An event over the argument record A, which begins with the fields
// `YEventQueue* Queue` and `void* Sender`. Only arguments that can be copied as
// raw memory can be posted; the others (a text) only run immediately.
template <typename A>
class YEvent : public YEventBase {
 public:
  using Argument = A;
  using Handler = YEventHandler<A>;
  static constexpr bool Postable = std::is_trivially_copyable_v<A>;

  YEvent() = default;
  // Leaves the queue (waiting posts never run), disconnects from the
  // listeners and drops the pending arguments.
  ~YEvent() override;

  // Appends a handler: listener's method, run after those added before. Adding
  // the same method twice makes it run twice. A null listener adds nothing.
  template <class L, class B, class R>
  void AddHandler(L* listener, R (B::*method)(A*)) {
    AddHandler(Handler::Make(listener, method));
  }
  void AddHandler(const Handler& handler);
  // As AddHandler, unless the same listener's same method is already a handler.
  template <class L, class B, class R>
  void AddMethodHandler(L* listener, R (B::*method)(A*)) {
    AddMethodHandler(Handler::Make(listener, method));
  }
  void AddMethodHandler(const Handler& handler);
  // Lets target fire whenever this event fires, in the same delivery mode.
  void AddRelay(YEvent* target) { AddHandler(target, &YEvent::RelayEventHandler); }

  void Disconnect(YEventReceiver* listener) override;

  // Runs the handlers now, on this thread, without the event lock. A handler
  // that raises does not stop the others. The argument's queue field is set to
  // null. Returns whether at least one handler returned normally.
  bool ExecuteImmediately(A& argument);
  bool ExecuteImmediately(A&& argument) { return ExecuteImmediately(argument); }

  // Stores a copy of the argument and posts the event to queue (the global
  // queue when null); the caller's record gets the queue too. Returns false,
  // storing nothing, when the event has no handler. Any thread may post.
  bool ExecuteLater(YEventQueue* queue, A& argument) requires Postable;
  bool ExecuteLater(YEventQueue* queue, A&& argument) requires Postable { return ExecuteLater(queue, argument); }
  // As ExecuteLater, unless a post of this event is still waiting: then
  // nothing is stored and the answer is false. Check and post take the event
  // lock once (a caller that holds it already does not wait).
  bool ExecuteLaterOnce(YEventQueue* queue, A& argument) requires Postable;
  bool ExecuteLaterOnce(YEventQueue* queue, A&& argument) requires Postable {
    return ExecuteLaterOnce(queue, argument);
  }

  void ExecutePendingEvent() override;
  void CancelPending() override;

  // The handler that relays to this event: posts a copy of the argument to the
  // queue that delivered it, or runs it at once when it came immediately.
  void RelayEventHandler(A* argument);

  int32_t GetHandlerCount() const {
    const uintptr_t shared = Shared.load(std::memory_order_acquire);
    if ((shared & HandlersBit) == 0) return 0;
    // The bit is set: subtracting it folds into the field's offset.
    return reinterpret_cast<const Lists*>(shared - HandlersBit)->Handlers.GetCount();
  }
  int32_t GetPendingCount() const;
  // Read without the event lock, for threads that must not wait: false only
  // when the event had no handler at some moment of the call (a handler being
  // added meanwhile may be missed).
  bool MayHaveHandlers() const { return (Shared.load(std::memory_order_relaxed) & HandlersBit) != 0; }
  // Read without the event lock, as MayHaveHandlers: whether listener's
  // method is the event's one handler. A caller that runs that handler's
  // work itself when it is (a block path telling one owner of a change)
  // does what ExecuteImmediately would, without the calls through the
  // handler record.
  template <class L, class B, class R>
  bool HasOnlyHandler(L* listener, R (B::*method)(A*)) const {
    const uintptr_t shared = Shared.load(std::memory_order_acquire);
    if ((shared & HandlersBit) == 0) return false;
    const Lists* lists = reinterpret_cast<const Lists*>(shared - HandlersBit);
    if (lists->Handlers.GetCount() != 1) return false;
    return lists->Handlers.GetData()[0].SameMethod(Handler::Make(listener, method));
  }
  // Whether the event ever had a handler: only then does it hold the heap
  // record of its handlers and pending arguments.
  bool HasLists() const { return GetLists() != nullptr; }

 private:
  // The handlers and the pending arguments. Most events never get a handler
  // (a parameter has six, and a session without an editor listens to few of
  // them), so an event holds only the address of this record, made by its
  // first handler (off the audio thread, under the event lock) and kept until
  // the event is destroyed: a thread that reads it without the lock never
  // sees it go.
  struct Lists {
    // One inline: most events have one handler (a parameter's events: its
    // host entry, its owner); more go to the heap as they are added.
    YArray<Handler, 1> Handlers;
    YArray<A, 1, true> Pending;
  };

  // The low bit of the record's address in Shared: set while the event has a
  // handler. Written under the event lock.
  static constexpr uintptr_t HandlersBit = 1;
  Lists* GetLists() const { return reinterpret_cast<Lists*>(Shared.load(std::memory_order_acquire) & ~HandlersBit); }
  // The record, made when missing; under the event lock.
  Lists& MakeLists();
  // Publishes whether the record holds a handler; under the event lock.
  void UpdateHandlersBit(Lists& lists) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(&lists);
    Shared.store(lists.Handlers.IsEmpty() ? address : address | HandlersBit, std::memory_order_release);
  }

  // Runs the handlers with argument: at most count of them, each read afresh
  // from the current list, so handlers removed meanwhile are not called.
  bool RunHandlers(Lists& lists, A* argument, int32_t count, const char* operationName);
  // The run of an event with one handler (most events). Nothing is read from
  // the list after the call, so a handler that changes the list or destroys
  // the event needs no run record (whose thread-local look-up is a call in a
  // plug-in library), and the call needs few registers kept.
  static bool RunFirstHandler(const Lists& lists, A* argument, const char* operationName);
  // ExecuteLater's work, under the event lock; queue is not null.
  bool PostLocked(YEventQueue* queue, A& argument) requires Postable;

  // The record's address (null until the first handler) with HandlersBit.
  std::atomic<uintptr_t> Shared{0};
};

// ---- YEvent members ----

template <typename A>
YEvent<A>::~YEvent() {
  YEventLocker lock;
  Lists* lists = GetLists();
  if (lists == nullptr) return;
  // Only waiting posts stand in the queue; without them the queue may be gone.
  if (Queue != nullptr && !lists->Pending.IsEmpty()) Queue->Remove(this);
  for (const Handler& handler : lists->Handlers) handler.Listener->RemoveEvent(this);
  Shared.store(0, std::memory_order_relaxed);
  delete lists;
}

template <typename A>
typename YEvent<A>::Lists& YEvent<A>::MakeLists() {
  Lists* lists = GetLists();
  if (lists == nullptr) {
    lists = new Lists;
    Shared.store(reinterpret_cast<uintptr_t>(lists), std::memory_order_release);
  }
  return *lists;
}

template <typename A>
void YEvent<A>::AddHandler(const Handler& handler) {
  if (handler.Listener == nullptr) return;
  YEventLocker lock;
  Lists& lists = MakeLists();
  lists.Handlers.Add(handler);
  try {
    handler.Listener->AddEvent(this);
  } catch (...) {
    lists.Handlers.RemoveAt(lists.Handlers.GetCount() - 1);
    throw;
  }
  UpdateHandlersBit(lists);
}

template <typename A>
void YEvent<A>::AddMethodHandler(const Handler& handler) {
  YEventLocker lock;
  if (const Lists* lists = GetLists()) {
    for (const Handler& present : lists->Handlers) {
      if (present.SameMethod(handler)) return;
    }
  }
  AddHandler(handler);
}

template <typename A>
void YEvent<A>::Disconnect(YEventReceiver* listener) {
  YEventLocker lock;
  Lists* lists = GetLists();
  if (lists == nullptr) return;
  bool removed = false;
  for (int32_t i = lists->Handlers.GetCount() - 1; i >= 0; --i) {
    if (lists->Handlers.GetData()[i].Listener != listener) continue;
    lists->Handlers.RemoveAt(i);
    removed = true;
  }
  UpdateHandlersBit(*lists);
  if (removed) listener->RemoveEvent(this);
}

template <typename A>
bool YEvent<A>::ExecuteImmediately(A& argument) {
  const uintptr_t shared = Shared.load(std::memory_order_acquire);
  if ((shared & HandlersBit) == 0) return false;
  // The bit is set: subtracting it folds into the fields' offsets.
  Lists* lists = reinterpret_cast<Lists*>(shared - HandlersBit);
  // The list is empty with the bit set only while a removal on another thread
  // has not yet cleared it; RunHandlers then runs nothing.
  const int32_t count = lists->Handlers.GetCount();
  argument.Queue = nullptr;
  if (count == 1) return RunFirstHandler(*lists, &argument, ExecuteImmediatelyOperation);
  return RunHandlers(*lists, &argument, count, ExecuteImmediatelyOperation);
}

template <typename A>
bool YEvent<A>::RunHandlers(Lists& lists, A* argument, int32_t count, const char* operationName) {
  if (count <= 0) return false;
  if (count == 1) return RunFirstHandler(lists, argument, operationName);
  RunScope run(this);
  bool result = false;
  // The record lives as long as the event, which the run checks after each
  // call.
  for (int32_t i = 0; i < count && i < lists.Handlers.GetCount(); ++i) {
    // A copy: the call may change the list.
    const Handler handler = lists.Handlers.GetData()[i];
    if (YGuard(operationName, false, [&] {
          handler.Invoke(handler.Listener, handler.Method, argument);
          return true;
        })) {
      result = true;
    }
    if (run.EventDestroyed()) break;
  }
  return result;
}

template <typename A>
bool YEvent<A>::RunFirstHandler(const Lists& lists, A* argument, const char* operationName) {
  // A handler removed before the run starts (on another thread) is not called.
  if (lists.Handlers.IsEmpty()) return false;
  // Read as the call's arguments, before the call: nothing of the list is
  // read after it.
  const Handler& handler = lists.Handlers.GetData()[0];
  return YGuard(operationName, false,
                [&, listener = handler.Listener, method = handler.Method, invoke = handler.Invoke] {
                  invoke(listener, method, argument);
                  return true;
                });
}

template <typename A>
bool YEvent<A>::ExecuteLater(YEventQueue* queue, A& argument) requires Postable {
  if (queue == nullptr) queue = &YEventQueue::GetGlobal();
  YEventLocker lock;
  return PostLocked(queue, argument);
}

template <typename A>
bool YEvent<A>::ExecuteLaterOnce(YEventQueue* queue, A& argument) requires Postable {
  if (queue == nullptr) queue = &YEventQueue::GetGlobal();
  YEventLocker lock;
  const Lists* lists = GetLists();
  if (lists != nullptr && !lists->Pending.IsEmpty()) return false;
  return PostLocked(queue, argument);
}

template <typename A>
bool YEvent<A>::PostLocked(YEventQueue* queue, A& argument) requires Postable {
  Lists* lists = GetLists();
  if (lists == nullptr || lists->Handlers.IsEmpty()) return false;
  UseQueue(queue, lists->Pending.GetCount());
  argument.Queue = queue;
  lists->Pending.Add(argument);
  try {
    queue->Add(this);
  } catch (...) {
    lists->Pending.RemoveAt(lists->Pending.GetCount() - 1, false, false);
    throw;
  }
  return true;
}

template <typename A>
void YEvent<A>::ExecutePendingEvent() {
  if constexpr (Postable) {
    A argument;
    int32_t count;
    Lists* lists;
    {
      YEventLocker lock;
      lists = GetLists();
      if (lists == nullptr || lists->Pending.IsEmpty()) return;
      // Its entry goes with it (the queue's run only looked at it).
      if (Queue != nullptr) Queue->RemoveFirst(this);
      argument = lists->Pending.GetData()[0];
      lists->Pending.RemoveAt(0, false, false);
      count = lists->Handlers.GetCount();
    }
    RunHandlers(*lists, &argument, count, ExecutePendingEventOperation);
  }
}

template <typename A>
void YEvent<A>::CancelPending() {
  YEventLocker lock;
  Lists* lists = GetLists();
  if (lists == nullptr || lists->Pending.IsEmpty()) return;
  if (Queue != nullptr) Queue->Remove(this);
  lists->Pending.Clear(false, false);
}

template <typename A>
void YEvent<A>::RelayEventHandler(A* argument) {
  A copy = *argument;
  if constexpr (Postable) {
    if (copy.Queue != nullptr) {
      ExecuteLater(copy.Queue, copy);
      return;
    }
  }
  ExecuteImmediately(copy);
}

template <typename A>
int32_t YEvent<A>::GetPendingCount() const {
  YEventLocker lock;
  const Lists* lists = GetLists();
  return lists != nullptr ? lists->Pending.GetCount() : 0;
}
