#pragma once
// YGeneratorFFTPool: the 8192-point real FFTs that all signal generators share.
// A transform needs its own work memory, and a plan keeps its work memory
// inside it, so the pool hands out whole plans: a caller takes one for the
// duration of its transforms and gives it back. Plans are made on first need
// and kept until the process ends, so after a warm-up taking and returning one
// only moves a pointer under the pool's short lock.
//
//   YGeneratorFFTPool::Holder fft;
//   fft->Inverse(spectrum);

#include <cstdint>

#include "dsp/YFFT.h"

class YGeneratorFFTPool {
 public:
  static constexpr int32_t Size = 8192;

  // A plan of Size points whose inverse divides by the size.
  static YFFT* Acquire();
  static void Release(YFFT* fft);
  // Plans made so far (for checks).
  static int32_t GetPlanCount();

  // Scoped use of one pooled plan.
  class Holder {
   public:
    Holder() : FFT(Acquire()) {}
    ~Holder() { Release(FFT); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    YFFT* operator->() const { return FFT; }
    YFFT& operator*() const { return *FFT; }

   private:
    YFFT* FFT;
  };
};
