#pragma once
// YReentryGuard: stops an operation from running again on the same thread
// while it is running (a change that comes back through listeners), without
// turning away calls from other threads, which go on to take the lock that
// serialises them. Each thread keeps the guards it is inside on a small
// stack of its own; nothing is shared between threads.
//
//   YReentryGuard::Scope scope(ValueGuard);
//   if (scope.IsNested()) return 0.0;

#include <cstdint>

class YReentryGuard {
 public:
  // Guards one thread can be inside at once; deeper nesting is refused as if
  // nested.
  static constexpr int32_t MaxDepth = 16;

 private:
  // One record per thread, so that a scope finds its thread's guards with one
  // look-up of the thread's storage (a plug-in library pays a call for each).
  struct ThreadStack {
    const YReentryGuard* Active[MaxDepth];
    int32_t Depth;
  };
  // The calling thread's record (zero-initialised, as every thread's
  // storage). Out of line and without side effects: the scope keeps the
  // address it got, where the compiler would otherwise look the thread-local
  // up again for the release.
  [[gnu::const]] static ThreadStack& ThisThread() noexcept;

 public:
  YReentryGuard() noexcept = default;
  YReentryGuard(const YReentryGuard&) = delete;
  YReentryGuard& operator=(const YReentryGuard&) = delete;

  class Scope {
   public:
    explicit Scope(const YReentryGuard& guard) noexcept : Stack(ThisThread()) {
      for (int32_t i = 0; i < Stack.Depth; ++i) {
        if (Stack.Active[i] == &guard) return;
      }
      if (Stack.Depth >= MaxDepth) return;
      Stack.Active[Stack.Depth++] = &guard;
      Guard = &guard;
    }
    ~Scope() {
      if (Guard == nullptr) return;
      // Usually the top; the GUI thread's fibers may end scopes out of order.
      int32_t i = Stack.Depth - 1;
      while (i > 0 && Stack.Active[i] != Guard) --i;
      for (; i + 1 < Stack.Depth; ++i) Stack.Active[i] = Stack.Active[i + 1];
      --Stack.Depth;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    bool IsNested() const { return Guard == nullptr; }

   private:
    // The thread's stack, looked up once for the scope's life.
    ThreadStack& Stack;
    // The guard entered, none when nested.
    const YReentryGuard* Guard = nullptr;
  };

  // Whether the calling thread is inside this guard now.
  bool IsEnteredHere() const noexcept {
    const ThreadStack& stack = ThisThread();
    for (int32_t i = 0; i < stack.Depth; ++i) {
      if (stack.Active[i] == this) return true;
    }
    return false;
  }

 private:
  // Gives every guard its own address.
  [[maybe_unused]] char Identity = 0;
};
