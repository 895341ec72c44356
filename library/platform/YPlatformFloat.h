#pragma once
// Flush-to-zero and denormals-are-zero for the SSE unit of the calling thread
// (MXCSR bits 0x8000 and 0x0040). Denormal numbers are very slow on x86 and
// carry nothing audible, so the audio code runs with both bits set.

#include <cstdint>

constexpr uint32_t PlatformFlushToZeroBit = 0x8000;
constexpr uint32_t PlatformDenormalsAreZeroBit = 0x0040;

// Sets both bits for the calling thread.
void PlatformEnableFlushToZero();
// The calling thread's control word (0 where there is no SSE unit).
uint32_t PlatformGetFloatControl();
void PlatformSetFloatControl(uint32_t control);

// Sets both bits for its lifetime and restores the previous control word.
class YFlushToZeroGuard {
 public:
  YFlushToZeroGuard();
  ~YFlushToZeroGuard();
  YFlushToZeroGuard(const YFlushToZeroGuard&) = delete;
  YFlushToZeroGuard& operator=(const YFlushToZeroGuard&) = delete;

 private:
  uint32_t Saved;
};
