#pragma once
// YCriticalSection: the plain mutual-exclusion lock. Recursive: the holding
// thread may lock it again, and each lock is matched by one unlock on that
// thread.
//
// A hold taken by a try (the audio thread only ever tries) is released
// without a system call: while such a hold lasts, a waiting thread does not
// sleep on the lock word, which the release would then have to wake, but
// backs off (spins, then sleeps briefly, the sleeps doubling up to a quarter
// of a millisecond) and looks again. A try is refused only while a holder
// holds the word: a waiter that is backing off or waiting for a processor
// keeps nobody out. A thread that tries again and again could then keep a
// waiter out for good (the waiter has to look inside a gap between the
// tries, which a loaded machine may never let it do), so a waiter that has
// backed off beside tried holds for a few milliseconds becomes the lock's
// heir and marks the word wanted: the tried hold's release that finds the
// mark leaves the word held, handed to the heir, which takes it at its next
// look. The tries meanwhile meet a holder; a free word is never marked, so a
// try of a free lock always succeeds. A waiting thread that meets a hold
// taken by a wait sleeps on the word as before, and that hold's release
// wakes it.
//
// The holder is a thread: the fibers of one thread share its holds. Each hold
// taken on a fiber is counted for it (platform/YPlatformFiber.h), so that a
// fiber holding a lock is not suspended: another fiber of the thread would
// enter the lock as its holder.

#include <atomic>
#include <cstdint>
#include <mutex>  // (includers of this header use the standard locks through it)
#include <thread>

#include "core/YLockable.h"
#include "platform/YPlatformFiber.h"

class YCriticalSection final : public YLockable {
 public:
  YCriticalSection() = default;
  YCriticalSection(const YCriticalSection&) = delete;
  YCriticalSection& operator=(const YCriticalSection&) = delete;
  ~YCriticalSection() = default;

  // With wait true blocks until held and returns true; with wait false tries
  // once. Mode and spin are ignored. The holder's re-entry, the try and the
  // release are inline: where the caller knows the lock's type (the audio
  // thread's tries of several locks a block) they cost a few instructions and
  // no call; only a wait and the wake-up of a sleeper are out of line.
  bool Lock(bool wait, int32_t /*mode*/, bool /*spin*/) override {
    const uintptr_t self = CurrentThread();
    if (Owner.load(std::memory_order_relaxed) == self) {
      ++Depth;
      NoteHold(1);
      return true;
    }
    if (wait) return EnterWaiting(self);
    // Only a free word is taken.
    uint32_t expected = Free;
    if (!State.compare_exchange_strong(expected, Held | Tried, std::memory_order_acquire, std::memory_order_relaxed))
      return false;
    Taken(self);
    return true;
  }
  void Unlock(int32_t /*mode*/) override {
    NoteHold(-1);
    if (--Depth > 0) return;
    Owner.store(NoThread, std::memory_order_relaxed);
    // Only the holder changes the held bits, so the kind of its hold is read
    // plainly. A tried hold has no sleeper (waiters back off instead): its
    // release is one store and no call, unless the heir has marked it.
    const uint32_t held = State.load(std::memory_order_relaxed);
    if (held == (Held | Tried)) [[likely]] {
      // An heir marking the word between the load and this store loses its
      // mark, and finds the word free (or held again, unmarked) at its next
      // look.
      State.store(Free, std::memory_order_release);
      return;
    }
    if ((held & Tried) != 0) {
      HandOver();
      return;
    }
    // Only a word marked contended can have a sleeper to wake.
    if ((State.exchange(Free, std::memory_order_release) & Contended) != 0) WakeOne();
  }

  // Convenience forms of a waiting lock and its release.
  void Enter() { Lock(true, 0, false); }
  void Leave() { Unlock(0); }

  // Whether the calling thread holds the lock now.
  bool IsHeldByCurrentThread() const { return Owner.load(std::memory_order_relaxed) == CurrentThread(); }
  // How many holds the calling thread has (0 when another thread or none
  // holds it).
  int32_t GetHoldCount() const { return IsHeldByCurrentThread() ? Depth : 0; }
  // Whether any thread holds the lock now (for measurements: the answer may
  // be out of date by the time it is read).
  bool IsHeld() const { return (State.load(std::memory_order_relaxed) & Held) != 0; }
  // Whether a waiter has marked the word wanted (held by a try, or handed to
  // that waiter by the try's release); for tests and measurements, as IsHeld.
  bool IsWanted() const { return (State.load(std::memory_order_relaxed) & Wanted) != 0; }

 private:
  // The lock word, of flags. The holder's recursion is counted in Depth, so
  // the word is only ever taken once, by the outermost hold: an untaken lock
  // costs one compare-and-swap to try and one atomic instruction to release
  // (the audio thread tries several a block), where a library mutex costs a
  // call each way and its own bookkeeping.
  enum : uint32_t {
    Free = 0,
    Held = 1,
    // Held by a wait, and a thread may be asleep on the word: the release
    // wakes one. Never set on a tried hold.
    Contended = 2,
    // Held by a try: its release never wakes anybody, and no waiter but the
    // heir changes the word while it lasts (by marking it wanted).
    Tried = 4,
    // Set by the heir on a tried hold only; that hold's release hands the
    // word to the heir, held (Tried cleared, Wanted kept), and the heir
    // clears it as it takes the word. Never set on a free word.
    Wanted = 8,
  };

  // The calling thread's identity: its thread pointer, which every running
  // thread has a distinct one of (the C library's thread handle is that
  // pointer too), read in one instruction where std::this_thread::get_id()
  // is a call into the C library. Never 0.
  static constexpr uintptr_t NoThread = 0;
  static uintptr_t CurrentThread() noexcept { return reinterpret_cast<uintptr_t>(__builtin_thread_pointer()); }

  // A waiting request from a thread that does not hold the lock: counted for
  // the no-wait scope's checks, then waits until it takes the word.
  bool EnterWaiting(uintptr_t self);
  void Acquire(uintptr_t self);
  bool ClaimHeir(uintptr_t self);
  bool TakeAsHeir(uint32_t& seen);
  void HandOver();
  void WakeOne();
  // The word is taken by the thread self: the outermost hold records it (the
  // previous holder left the depth at 0 before it let the word go).
  void Taken(uintptr_t self) {
    Owner.store(self, std::memory_order_relaxed);
    Depth = 1;
    NoteHold(1);
  }
  // Counts a hold taken (1) or released (-1) on a running fiber; while no
  // fiber runs in the process it costs one load.
  static void NoteHold(int32_t delta) noexcept {
    if (PlatformMayRunFiber()) [[unlikely]]
      PlatformNoteFiberHolds(delta);
  }

  std::atomic<uint32_t> State{Free};
  // The holding thread and its depth (the depth is only touched by the holder),
  // so that a waiting request is counted only when it could wait: a thread
  // entering again never does.
  std::atomic<uintptr_t> Owner{NoThread};
  int32_t Depth = 0;
  // The waiter that may mark the word wanted (one at a time), or NoThread.
  std::atomic<uintptr_t> Heir{NoThread};
};
