#pragma once
// YSpinWait: the staged back-off of the framework's spinning waits (a task's
// Wait, the read/write lock). A wait for a short hold should not cost a context
// switch, so the checks come ever further apart: 64 checks without pause, 256
// checks each after one processor pause, 256 checks each after four pauses,
// then either one yield of the time slice or, for a patient caller, rounds of
// 16 pauses each followed by a check.
//
//   while (!YSpinWait::SpinUntil([&] { return TryTake(); }, false)) {}

#include <atomic>
#include <cstdint>

#include "platform/YPlatformThread.h"

class YSpinWait {
 public:
  static constexpr int32_t FreeChecks = 64;
  static constexpr int32_t SinglePauseChecks = 256;
  static constexpr int32_t FourPauseChecks = 256;
  static constexpr int32_t PatientRoundPauses = 16;

  // Runs the stages, calling check before each pause; returns true as soon as
  // check answers true, false when the stages are used up (after the yield, or
  // the last patient round).
  template <class Check>
  static bool SpinUntil(Check&& check, bool patient, int32_t patientRounds = 256) {
    for (int32_t i = 0; i < FreeChecks; ++i) {
      if (check()) return true;
    }
    for (int32_t i = 0; i < SinglePauseChecks; ++i) {
      PlatformCpuPause();
      if (check()) return true;
    }
    for (int32_t i = 0; i < FourPauseChecks; ++i) {
      Pause(4);
      if (check()) return true;
    }
    if (!patient) {
      PlatformYieldThread();
      return check();
    }
    for (int32_t round = 0; round < patientRounds; ++round) {
      Pause(PatientRoundPauses);
      if (check()) return true;
    }
    return false;
  }

  // Returns once value differs from seen, or the stages are used up; the
  // caller looks again and repeats as needed.
  template <class T>
  static void WaitWhileEqual(const std::atomic<T>& value, T seen, bool patient) {
    SpinUntil([&] { return value.load(std::memory_order_acquire) != seen; }, patient);
  }

 private:
  static void Pause(int32_t count) {
    for (int32_t i = 0; i < count; ++i) PlatformCpuPause();
  }
};
