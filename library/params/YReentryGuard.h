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

  YReentryGuard() noexcept = default;
  YReentryGuard(const YReentryGuard&) = delete;
  YReentryGuard& operator=(const YReentryGuard&) = delete;

  class Scope {
   public:
    explicit Scope(const YReentryGuard& guard) noexcept {
      for (int32_t i = 0; i < Depth; ++i) {
        if (Active[i] == &guard) return;
      }
      if (Depth >= MaxDepth) return;
      Active[Depth++] = &guard;
      Entered = true;
    }
    ~Scope() {
      if (Entered) --Depth;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    bool IsNested() const { return !Entered; }

   private:
    bool Entered = false;
  };

  // Whether the calling thread is inside this guard now.
  bool IsEnteredHere() const noexcept {
    for (int32_t i = 0; i < Depth; ++i) {
      if (Active[i] == this) return true;
    }
    return false;
  }

 private:
  static inline thread_local const YReentryGuard* Active[MaxDepth] = {};
  static inline thread_local int32_t Depth = 0;
  // Gives every guard its own address.
  [[maybe_unused]] char Identity = 0;
};
