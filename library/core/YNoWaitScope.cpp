#include "core/YNoWaitScope.h"

// Built with the TLS descriptor dialect, in an object of its own
// (CMakeLists.txt). The compiler takes a descriptor's call to keep every
// register but the result, while the loader's fallback for a library without
// static TLS to spare keeps only the integer ones around a thread's first
// allocation: here nothing else is live across it, and no caller shares the
// object, so each caller treats the accessor as any other call.
YNoWaitScope::ThreadState& YNoWaitScope::ThisThread() noexcept {
  static thread_local ThreadState state{};
  return state;
}
