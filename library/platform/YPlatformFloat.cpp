#include "platform/YPlatformFloat.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

uint32_t PlatformGetFloatControl() {
#if defined(__SSE2__)
  return _mm_getcsr();
#else
  return 0;
#endif
}

void PlatformSetFloatControl([[maybe_unused]] uint32_t control) {
#if defined(__SSE2__)
  _mm_setcsr(control);
#endif
}

void PlatformEnableFlushToZero() {
  PlatformSetFloatControl(PlatformGetFloatControl() | PlatformFlushToZeroBit | PlatformDenormalsAreZeroBit);
}

YFlushToZeroGuard::YFlushToZeroGuard() : Saved(PlatformGetFloatControl()) { PlatformEnableFlushToZero(); }

YFlushToZeroGuard::~YFlushToZeroGuard() { PlatformSetFloatControl(Saved); }
