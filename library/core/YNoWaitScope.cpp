#include "core/YNoWaitScope.h"

YNoWaitScope::ThreadState& YNoWaitScope::ThisThread() noexcept {
  static thread_local ThreadState state{};
  return state;
}
