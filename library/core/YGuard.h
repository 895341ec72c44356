#pragma once
// The guard around every entry from outside (host calls, window-system events,
// timers, handlers) and every callback whose failure must not stop its caller.
// A YException ends the operation with its neutral result and no report; any
// other exception is reported as "SYSTEM EXCEPTION! <operation>" through
// ReportSystemException, and the operation also ends neutrally. Nothing leaves
// the guard.
//
//   bool ok = YGuard("YModule::Initialize", false, [&] { return Initialize(); });
//   YGuard("YEvent::ExecuteImmediately", [&] { handler(); });

#include <utility>

#include "core/YException.h"

// Reports an exception that is not a YException, naming the guarded operation
// (a literal of the guarding code). Never throws.
void ReportGuardedException(const char* operationName) noexcept;

template <class F, class R>
R YGuard(const char* operationName, R neutral, F&& body) noexcept {
  try {
    return R(std::forward<F>(body)());
  } catch (const YException&) {
  } catch (...) {
    ReportGuardedException(operationName);
  }
  return neutral;
}

template <class F>
void YGuard(const char* operationName, F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (const YException&) {
  } catch (...) {
    ReportGuardedException(operationName);
  }
}
