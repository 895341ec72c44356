#include "params/YReentryGuard.h"

YReentryGuard::ThreadStack& YReentryGuard::ThisThread() noexcept {
  static thread_local ThreadStack stack{};
  return stack;
}
