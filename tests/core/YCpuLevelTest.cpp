// Processor level detection against made-up CPUID and XCR0 contents.

#include "core/YCpuLevel.h"

#include <gtest/gtest.h>

#include <cpuid.h>

namespace {

constexpr uint32_t Bit(int n) { return uint32_t(1) << n; }

// Register contents of a processor, with everything a level-9 machine reports.
struct FakeCpu final : YCpuLevel::Source {
  uint32_t maxLeaf = 0xD;
  uint32_t edx1 = Bit(0) | Bit(15) | Bit(23) | Bit(24) | Bit(25) | Bit(26);
  uint32_t ecx1 = Bit(0) | Bit(9) | Bit(19) | Bit(20) | Bit(23) | Bit(27) | Bit(28) | Bit(12);
  uint32_t ebx7 = Bit(5) | Bit(8) | Bit(16) | Bit(30) | Bit(31);
  uint64_t xcr0 = 0xE7;
  int cpuidCalls = 0;
  int xgetbvCalls = 0;
  bool leaf7Read = false;

  void Cpuid(uint32_t leaf, uint32_t subleaf, uint32_t r[4]) override {
    ++cpuidCalls;
    r[0] = r[1] = r[2] = r[3] = 0;
    if (leaf == 0) r[0] = maxLeaf;
    if (leaf == 1) {
      r[2] = ecx1;
      r[3] = edx1;
    }
    if (leaf == 7 && subleaf == 0) {
      leaf7Read = true;
      r[1] = ebx7;
    }
  }
  uint64_t ReadXcr0() override {
    ++xgetbvCalls;
    return xcr0;
  }
};

struct LevelCase {
  const char* what;
  void (*change)(FakeCpu&);
  int level;
  bool xgetbvAllowed;
};

const LevelCase kCases[] = {
    {"full AVX-512 machine", [](FakeCpu&) {}, 9, true},
    {"no CPUID leaves", [](FakeCpu& c) { c.maxLeaf = 0; }, 0, false},
    {"no FXSR", [](FakeCpu& c) { c.edx1 &= ~Bit(24); }, 0, false},
    {"no SSE2", [](FakeCpu& c) { c.edx1 &= ~Bit(26); }, 1, false},
    {"no SSE3", [](FakeCpu& c) { c.ecx1 &= ~Bit(0); }, 2, false},
    {"no SSSE3", [](FakeCpu& c) { c.ecx1 &= ~Bit(9); }, 3, false},
    {"no SSE4.1", [](FakeCpu& c) { c.ecx1 &= ~Bit(19); }, 4, false},
    {"no POPCNT", [](FakeCpu& c) { c.ecx1 &= ~Bit(23); }, 5, false},
    {"OSXSAVE clear", [](FakeCpu& c) { c.ecx1 &= ~Bit(27); }, 6, false},
    {"AVX without OS YMM state", [](FakeCpu& c) { c.xcr0 = 0x3; }, 6, true},
    {"no AVX", [](FakeCpu& c) { c.ecx1 &= ~Bit(28); }, 6, true},
    {"AVX only, leaf 7 absent", [](FakeCpu& c) { c.maxLeaf = 6; }, 7, true},
    {"no AVX2", [](FakeCpu& c) { c.ebx7 &= ~Bit(5); }, 7, true},
    {"AVX2 without FMA", [](FakeCpu& c) { c.ecx1 &= ~Bit(12); }, 7, true},
    {"AVX2 without BMI2", [](FakeCpu& c) { c.ebx7 &= ~Bit(8); }, 7, true},
    {"XCR0 lacks bit 5", [](FakeCpu& c) { c.xcr0 &= ~uint64_t(0x20); }, 8, true},
    {"XCR0 lacks bit 6", [](FakeCpu& c) { c.xcr0 &= ~uint64_t(0x40); }, 8, true},
    {"XCR0 lacks bit 7", [](FakeCpu& c) { c.xcr0 &= ~uint64_t(0x80); }, 8, true},
    {"no AVX-512 BW", [](FakeCpu& c) { c.ebx7 &= ~Bit(30); }, 8, true},
    {"no AVX-512 VL", [](FakeCpu& c) { c.ebx7 &= ~Bit(31); }, 8, true},
    {"no AVX-512 F", [](FakeCpu& c) { c.ebx7 &= ~Bit(16); }, 8, true},
};

TEST(YCpuLevelTest, DetectsTheLevelOfEachMachine) {
  for (const LevelCase& c : kCases) {
    SCOPED_TRACE(c.what);
    FakeCpu cpu;
    c.change(cpu);
    std::atomic<int32_t> cache{-1};
    EXPECT_EQ(YCpuLevel::Detect(cpu, cache), c.level);
    EXPECT_EQ(cache.load(), c.level);
    if (!c.xgetbvAllowed) {
      EXPECT_EQ(cpu.xgetbvCalls, 0);
    }
  }
}

TEST(YCpuLevelTest, DoesNotReadLeaf7PastTheMaximumLeaf) {
  FakeCpu cpu;
  cpu.maxLeaf = 6;
  std::atomic<int32_t> cache{-1};
  YCpuLevel::Detect(cpu, cache);
  EXPECT_FALSE(cpu.leaf7Read);
}

TEST(YCpuLevelTest, SecondCallUsesTheCache) {
  FakeCpu cpu;
  std::atomic<int32_t> cache{-1};
  EXPECT_EQ(YCpuLevel::GetCached(cpu, cache), 9);
  const int calls = cpu.cpuidCalls + cpu.xgetbvCalls;
  cpu.maxLeaf = 0;  // a fresh detection would now give 0
  EXPECT_EQ(YCpuLevel::GetCached(cpu, cache), 9);
  EXPECT_EQ(cpu.cpuidCalls + cpu.xgetbvCalls, calls);
}

// The real processor: the level agrees with the compiler's own CPUID helpers.
TEST(YCpuLevelTest, RealProcessorAgreesWithCompilerHelpers) {
  const int level = GetCpuLevel();
  EXPECT_EQ(GetCpuLevel(), level);
  EXPECT_GE(level, 2) << "every x86-64 processor has SSE2";
  __builtin_cpu_init();
  EXPECT_EQ(level >= 6, __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("popcnt"));
  if (level >= 8) {
    EXPECT_TRUE(__builtin_cpu_supports("avx2"));
    EXPECT_TRUE(__builtin_cpu_supports("fma"));
    EXPECT_TRUE(__builtin_cpu_supports("bmi2"));
  }
  if (level == 9) {
    EXPECT_TRUE(__builtin_cpu_supports("avx512f"));
    EXPECT_TRUE(__builtin_cpu_supports("avx512bw"));
    EXPECT_TRUE(__builtin_cpu_supports("avx512vl"));
  }
  const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                      __builtin_cpu_supports("avx512vl");
  if (avx512 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("bmi2")) {
    EXPECT_EQ(level, 9);
  }
}

}  // namespace
