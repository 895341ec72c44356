#pragma once
// The processor's vector instruction-set level, 0 to 9, on which the DSP kernel
// table chooses between the SSE2, AVX2 and AVX-512 builds of every kernel.
//
//   0 no usable vector support     5 SSE4.1
//   1 SSE (FPU, CMOV, MMX, FXSR)   6 SSE4.2 and POPCNT
//   2 SSE2                         7 AVX with the OS saving XMM and YMM state
//   3 SSE3                         8 AVX2, FMA3 and BMI2 (what the AVX2 builds use)
//   4 SSSE3                        9 AVX-512 F, BW and VL with the OS saving
//                                    opmask and ZMM state (what the AVX-512 builds use)

#include <atomic>
#include <cstdint>

// The level, detected on the first call and kept for the process. Takes no lock;
// a call made while another thread's first detection is still running may see a
// lower, intermediate level (every level is safe to act on).
int GetCpuLevel();

namespace YCpuLevel {

// Where detection reads the processor from; tests substitute their own registers.
class Source {
 public:
  virtual ~Source() = default;
  // CPUID of leaf/subleaf into eax, ebx, ecx, edx.
  virtual void Cpuid(uint32_t leaf, uint32_t subleaf, uint32_t registers[4]) = 0;
  // XCR0, the register state the operating system saves. Only called once
  // CPUID leaf 1 has reported OSXSAVE: without it the instruction faults.
  virtual uint64_t ReadXcr0() = 0;
};

// Runs the detection against `source`, storing each level reached into `cache`
// as it goes (so a concurrent reader sees a safe, possibly lower level), and
// returns the final level.
int Detect(Source& source, std::atomic<int32_t>& cache);

// The cached form: returns `cache` when it is 0 or more, else detects.
int GetCached(Source& source, std::atomic<int32_t>& cache);

}  // namespace YCpuLevel
