#pragma once
// YNoWaitScope: marks the calls on this thread, for its lifetime, as part of a
// path that must never wait (the block path, host parameter changes). Code
// that would take a lock or the event lock asks IsActive and then only tries:
// a busy lock defers or skips its work instead of blocking the audio thread.
// Scopes nest. The framework's lock wrappers count every waiting request made
// inside a scope (GetWaitingRequests): each one is a path that would block the
// audio thread whenever the lock happened to be busy.
//
//   YNoWaitScope noWait;
//   parameter->SetNormalized(value);  // posts its update only if the event lock is free

#include <cstdint>

#include "core/YCriticalSection.h"
#include "core/YLockable.h"

class YNoWaitScope {
 public:
  YNoWaitScope() noexcept : State(ThisThread()) { ++State.Depth; }
  ~YNoWaitScope() { --State.Depth; }
  YNoWaitScope(const YNoWaitScope&) = delete;
  YNoWaitScope& operator=(const YNoWaitScope&) = delete;

  static bool IsActive() noexcept { return ThisThread().Depth > 0; }

  // Called by a lock wrapper before it waits: counts the request when this
  // thread is inside a scope or watched.
  static void NoteWaitingRequest() noexcept {
    ThreadState& state = ThisThread();
    if (state.Depth > 0 || state.Watched) ++state.WaitingRequests;
  }
  // Waiting requests this thread has made inside scopes (or while watched)
  // since it started.
  static int64_t GetWaitingRequests() noexcept { return ThisThread().WaitingRequests; }

  // Makes this thread's copy of the scope's counters now: in a library
  // loaded at run time the first use on a thread allocates their block
  // (lazily, on that thread). Set-up calls that hosts may make on the thread
  // that then processes call it, so that the block's first use is not there.
  static void PrepareThread() noexcept { static_cast<void>(*static_cast<volatile int32_t*>(&ThisThread().Depth)); }

  // For its lifetime every waiting request of this thread counts, inside a
  // scope or not: a test's audio thread, whose host calls must never wait
  // even where no scope was opened.
  class Watch {
   public:
    Watch() noexcept { ThisThread().Watched = true; }
    ~Watch() { ThisThread().Watched = false; }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
  };

  // Takes a lock for its lifetime: waiting, or only trying inside a no-wait
  // scope. A null lock counts as held. Never raises. Made from a critical
  // section it takes and releases it without a virtual call, inline.
  class Locker {
   public:
    explicit Locker(YLockable* lockable, int32_t mode = YLockable::Exclusive) noexcept
        : Locker(lockable, mode, IsActive()) {}
    explicit Locker(YCriticalSection* section, int32_t mode = YLockable::Exclusive) noexcept
        : Locker(section, mode, IsActive()) {}
    // With the scope's state asked for once by the caller (IsActive), for a
    // path that takes several locks.
    Locker(YLockable* lockable, int32_t mode, bool inScope) noexcept
        : Lockable(lockable),
          Mode(mode),
          Held(lockable == nullptr || lockable->Lock(!inScope, mode, false)),
          Plain(false) {}
    Locker(YCriticalSection* section, int32_t mode, bool inScope) noexcept
        : Lockable(section),
          Mode(mode),
          Held(section == nullptr || section->Lock(!inScope, mode, false)),
          Plain(true) {}
    // Inline wherever it is used: the block path's forwarded sets release a
    // lock every block, and an out-of-line release is a call each.
    [[gnu::always_inline]] ~Locker() {
      if (!Held || Lockable == nullptr) return;
      if (Plain) {
        static_cast<YCriticalSection*>(Lockable)->Unlock(Mode);
      } else {
        Lockable->Unlock(Mode);
      }
    }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;

    bool IsHeld() const { return Held; }

   private:
    YLockable* Lockable;
    int32_t Mode;
    bool Held;
    // Whether Lockable is a critical section.
    bool Plain;
  };

 private:
  // A thread's scopes and counters, in one record: in a plug-in library each
  // thread-local look-up is a call into the dynamic loader.
  struct ThreadState {
    int32_t Depth;
    bool Watched;
    int64_t WaitingRequests;
  };
  // The calling thread's record (zero-initialised, as every thread's
  // storage). Out of line and without side effects, so that a function asking
  // several times looks it up once: the compiler would otherwise look the
  // thread-local up again wherever it needs the address.
  [[gnu::const]] static ThreadState& ThisThread() noexcept;

  ThreadState& State;
};
