#include "core/YCpuLevel.h"

#include <cpuid.h>

namespace YCpuLevel {
namespace {

constexpr uint32_t Bit(int n) { return uint32_t(1) << n; }
constexpr bool Has(uint32_t value, uint32_t mask) { return (value & mask) == mask; }

enum { Eax = 0, Ebx = 1, Ecx = 2, Edx = 3 };

// Leaf 1 EDX: FPU, CMOV, MMX, FXSR, SSE; then SSE2.
constexpr uint32_t kBaseEdx = Bit(0) | Bit(15) | Bit(23) | Bit(24) | Bit(25);
constexpr uint32_t kSse2Edx = Bit(26);
// Leaf 1 ECX.
constexpr uint32_t kSse3Ecx = Bit(0);
constexpr uint32_t kSsse3Ecx = Bit(9);
constexpr uint32_t kSse41Ecx = Bit(19);
constexpr uint32_t kSse42PopcntEcx = Bit(20) | Bit(23);
constexpr uint32_t kOsxsaveEcx = Bit(27);
constexpr uint32_t kAvxEcx = Bit(28);
constexpr uint32_t kFmaEcx = Bit(12);
// Leaf 7 subleaf 0 EBX: AVX2, BMI2; AVX-512 F, BW, VL.
constexpr uint32_t kAvx2Bmi2Ebx = Bit(5) | Bit(8);
constexpr uint32_t kAvx512Ebx = Bit(16) | Bit(30) | Bit(31);
// XCR0: XMM and YMM state; opmask, upper halves of ZMM0-15, ZMM16-31.
constexpr uint64_t kAvxState = 0x6;
constexpr uint64_t kAvx512State = 0xE0;

class HardwareSource final : public Source {
 public:
  void Cpuid(uint32_t leaf, uint32_t subleaf, uint32_t r[4]) override {
    __cpuid_count(leaf, subleaf, r[Eax], r[Ebx], r[Ecx], r[Edx]);
  }
  uint64_t ReadXcr0() override {
    // Written out rather than through _xgetbv, which needs the whole unit built
    // for XSAVE.
    uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (uint64_t(high) << 32) | low;
  }
};

std::atomic<int32_t> gCpuLevel{-1};

}  // namespace

int Detect(Source& source, std::atomic<int32_t>& cache) {
  int level = 0;
  // Publishes each level as soon as it is known to be safe.
  auto reach = [&](int next) {
    level = next;
    cache.store(level, std::memory_order_relaxed);
  };
  cache.store(0, std::memory_order_relaxed);

  uint32_t r[4];
  source.Cpuid(0, 0, r);
  const uint32_t maxLeaf = r[Eax];
  if (maxLeaf < 1) return level;

  source.Cpuid(1, 0, r);
  const uint32_t ecx1 = r[Ecx], edx1 = r[Edx];
  if (!Has(edx1, kBaseEdx)) return level;
  reach(1);
  if (!Has(edx1, kSse2Edx)) return level;
  reach(2);
  if (!Has(ecx1, kSse3Ecx)) return level;
  reach(3);
  if (!Has(ecx1, kSsse3Ecx)) return level;
  reach(4);
  if (!Has(ecx1, kSse41Ecx)) return level;
  reach(5);
  if (!Has(ecx1, kSse42PopcntEcx)) return level;
  reach(6);

  // XGETBV faults unless the OS has set OSXSAVE, so test that bit first.
  if (!Has(ecx1, kOsxsaveEcx)) return level;
  const uint64_t xcr0 = source.ReadXcr0();
  if (!Has(ecx1, kAvxEcx) || (xcr0 & kAvxState) != kAvxState) return level;
  reach(7);

  // Leaf 7 exists only when the maximum leaf says so; reading past it returns
  // another leaf's data on some processors.
  if (maxLeaf < 7) return level;
  source.Cpuid(7, 0, r);
  const uint32_t ebx7 = r[Ebx];
  // The AVX2 builds also use FMA3 and BMI2, so level 8 needs all three.
  if (!Has(ebx7, kAvx2Bmi2Ebx) || !Has(ecx1, kFmaEcx)) return level;
  reach(8);

  if (!Has(ebx7, kAvx512Ebx) || (xcr0 & kAvx512State) != kAvx512State) return level;
  reach(9);
  return level;
}

int GetCached(Source& source, std::atomic<int32_t>& cache) {
  const int32_t known = cache.load(std::memory_order_relaxed);
  if (known >= 0) return known;
  return Detect(source, cache);
}

}  // namespace YCpuLevel

int GetCpuLevel() {
  const int32_t known = YCpuLevel::gCpuLevel.load(std::memory_order_relaxed);
  if (known >= 0) return known;
  YCpuLevel::HardwareSource hardware;
  return YCpuLevel::Detect(hardware, YCpuLevel::gCpuLevel);
}
