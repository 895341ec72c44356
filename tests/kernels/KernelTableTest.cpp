// The kernel table: slot contents, the selection rule, and calls through the
// resolvers.

#include <atomic>
#include <cstdlib>
#include <thread>
#include <type_traits>
#include <vector>

#include "KernelTestSupport.h"

namespace {

using namespace kerneltest;
using SlotState = KernelTable::SlotState;

TEST(KernelTableTest, SelectionRuleByLevel) {
  struct Case {
    int level;
    KernelBuild build;
  };
  const Case cases[] = {{-1, KernelBuild::Sse2}, {0, KernelBuild::Sse2},   {1, KernelBuild::Sse2},
                        {2, KernelBuild::Sse2},  {3, KernelBuild::Sse2},   {4, KernelBuild::Sse2},
                        {5, KernelBuild::Sse2},  {6, KernelBuild::Sse2},   {7, KernelBuild::Sse2},
                        {8, KernelBuild::Avx2},  {9, KernelBuild::Avx512}, {10, KernelBuild::Avx512}};
  for (const Case& c : cases) {
    EXPECT_EQ(SelectKernelBuild(c.level), c.build) << "level " << c.level;
    // A build is only chosen on a level that can run it.
    EXPECT_LE(RequiredCpuLevel(SelectKernelBuild(c.level)), c.level < 0 ? 0 : c.level);
  }
}

// Under an emulated processor the test run names the level the emulator reports.
TEST(KernelTableTest, DetectedLevelIsTheEmulatedOne) {
  const char* expected = std::getenv("TARNWICK_EXPECT_CPU_LEVEL");
  if (!expected) GTEST_SKIP() << "not running under an emulated processor";
  EXPECT_EQ(GetCpuLevel(), std::atoi(expected));
}

// The kernels of the vector families built so far; every other slot is declared
// with its signature but holds null until its family is built.

// Must run before anything else calls these slots: it needs them unresolved.
TEST(KernelTableTest, FirstCallThroughResolverMatchesLaterCalls) {
  if (gKernelTable.StateOf(56) != SlotState::Unresolved || gKernelTable.StateOf(68) != SlotState::Unresolved ||
      gKernelTable.StateOf(36) != SlotState::Unresolved)
    GTEST_SKIP() << "the slots were already resolved by an earlier test";
  const BuildTable& build = TableOf(SelectKernelBuild(GetCpuLevel()));
  const int32_t n = 37;
  const std::vector<float> a = Signal(n, 1, false), b = Signal(n, 2, false), gains = Signal(n, 3, false);

  // Eight arguments, four of them doubles.
  std::vector<float> first(n), second(n), direct(n);
  gKernelTable.CrossfadeRampFloat(first.data(), a.data(), b.data(), n, 0.75, -0.01, 0.125, 0.02);
  EXPECT_EQ(gKernelTable.StateOf(56), SlotState::Resolved);
  gKernelTable.CrossfadeRampFloat(second.data(), a.data(), b.data(), n, 0.75, -0.01, 0.125, 0.02);
  build.CrossfadeRampFloat(direct.data(), a.data(), b.data(), n, 0.75, -0.01, 0.125, 0.02);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, direct);

  // Thirteen arguments: six floats, a flag and a pointer beyond the registers.
  std::vector<float> l1(n), r1(n), l2(n), r2(n);
  gKernelTable.StereoPanLawRampFloat(l1.data(), r1.data(), a.data(), b.data(), n, 0.9f, 0.001f, -0.4f, 0.02f, 0.5f,
                                     0.01f, false, gains.data());
  build.StereoPanLawRampFloat(l2.data(), r2.data(), a.data(), b.data(), n, 0.9f, 0.001f, -0.4f, 0.02f, 0.5f, 0.01f,
                              false, gains.data());
  EXPECT_EQ(l1, l2);
  EXPECT_EQ(r1, r2);

  // Six arguments, the last two doubles; eight with two doubles and a flag; a
  // double result from two double arguments.
  if (gKernelTable.StateOf(141) == SlotState::Unresolved && gKernelTable.StateOf(71) == SlotState::Unresolved &&
      gKernelTable.StateOf(108) == SlotState::Unresolved) {
    std::vector<float> viaSlot(n), viaBuild(n);
    gKernelTable.ReadCubicInterpolatedFloat(viaSlot.data(), n, a.data(), n - 2, 0.25, 0.7);
    build.ReadCubicInterpolatedFloat(viaBuild.data(), n, a.data(), n - 2, 0.25, 0.7);
    EXPECT_EQ(viaSlot, viaBuild);
    gKernelTable.StereoWidthRampFloat(l1.data(), r1.data(), a.data(), b.data(), n, 0.3, 0.05, true);
    build.StereoWidthRampFloat(l2.data(), r2.data(), a.data(), b.data(), n, 0.3, 0.05, true);
    EXPECT_EQ(l1, l2);
    EXPECT_EQ(r1, r2);
    std::vector<double> d1(n), d2(n);
    EXPECT_EQ(gKernelTable.RampDouble(d1.data(), n, -1.5, 0.125), build.RampDouble(d2.data(), n, -1.5, 0.125));
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(gKernelTable.StateOf(141), SlotState::Resolved);
  }

  // A double result comes back unchanged.
  std::vector<float> ramp(n);
  const double viaResolver = gKernelTable.RampFloat(ramp.data(), n, 0.5, 0.25);
  const double viaBuild = gKernelTable.RampFloat(ramp.data(), n, 0.5, 0.25);
  EXPECT_EQ(viaResolver, viaBuild);
  EXPECT_EQ(viaResolver, 0.5 + 0.25 * n);
}

TEST(KernelTableTest, ConcurrentFirstCallsAllSucceed) {
  if (gKernelTable.StateOf(35) != SlotState::Unresolved)
    GTEST_SKIP() << "slot 35 was already resolved by an earlier test";
  constexpr int kThreads = 8;
  std::vector<std::vector<float>> data(kThreads, std::vector<float>(100, 1.5f));
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      gKernelTable.NegateFloat(data[size_t(t)].data(), 100);
    });
  go = true;
  for (std::thread& t : threads) t.join();
  for (const auto& d : data)
    for (float x : d) ASSERT_EQ(x, -1.5f);
  EXPECT_EQ(gKernelTable.StateOf(35), SlotState::Resolved);
  EXPECT_EQ(gKernelTable.EntryOf(35),
            reinterpret_cast<const void*>(TableOf(SelectKernelBuild(GetCpuLevel())).NegateFloat));
}

// Calls every present slot with a count of zero (which writes nothing), then
// checks that each holds the build that the processor's level selects; absent
// slots hold null and stay so.
// Arguments of an empty call: zeros and null pointers, except for the results
// that a kernel writes even then (a kept count).
template <typename T>
T EmptyArgument() {
  if constexpr (std::is_same_v<T, int32_t*>) {
    static int32_t written;
    return &written;
  } else {
    return T{};
  }
}

template <typename R, typename... A>
void CallEmpty(KernelSlot<R(A...)>& slot) {
  slot(EmptyArgument<A>()...);
}

TEST(KernelTableTest, PresentSlotsResolveToTheSelectedBuildAndAbsentSlotsAreNull) {
#define TARNWICK_PRESENT_1(n) EXPECT_NE(gKernelTable.StateOf(n), SlotState::Absent) << "slot " << n;
#define TARNWICK_PRESENT_0(n)                                            \
  EXPECT_EQ(gKernelTable.StateOf(n), SlotState::Absent) << "slot " << n; \
  EXPECT_EQ(gKernelTable.EntryOf(n), nullptr) << "slot " << n;
#define TARNWICK_PRESENT(n, Name, R, P, Builds, Present) TARNWICK_PRESENT_##Present(n)
  TARNWICK_KERNEL_SLOTS(TARNWICK_PRESENT)
#define TARNWICK_CALL_1(Name) CallEmpty(gKernelTable.Name);
#define TARNWICK_CALL_0(Name)
#define TARNWICK_CALL(n, Name, R, P, Builds, Present) TARNWICK_CALL_##Present(Name)
  TARNWICK_KERNEL_SLOTS(TARNWICK_CALL)

  const BuildTable& expected = TableOf(SelectKernelBuild(GetCpuLevel()));
#define TARNWICK_EXPECT_1(n, Name)                                                                       \
  EXPECT_EQ(gKernelTable.StateOf(n), SlotState::Resolved) << #Name;                                      \
  EXPECT_EQ(gKernelTable.EntryOf(n), reinterpret_cast<const void*>(expected.Name)) << #Name << " holds " \
                                                                                   << "another build";
#define TARNWICK_EXPECT_0(n, Name) EXPECT_EQ(gKernelTable.EntryOf(n), nullptr) << #Name;
#define TARNWICK_EXPECT(n, Name, R, P, Builds, Present) TARNWICK_EXPECT_##Present(n, Name)
  TARNWICK_KERNEL_SLOTS(TARNWICK_EXPECT)
}

TEST(KernelTableTest, TheBuildsAreDistinctBodies) {
  // Every present kernel has three bodies of its own: a table that pointed two
  // levels at one body would hide a missing build.
  EXPECT_NE(reinterpret_cast<const void*>(Sse2Build().ClampFloat),
            reinterpret_cast<const void*>(Avx2Build().ClampFloat));
  EXPECT_NE(reinterpret_cast<const void*>(Avx2Build().ClampFloat),
            reinterpret_cast<const void*>(Avx512Build().ClampFloat));
  EXPECT_NE(reinterpret_cast<const void*>(Sse2Build().StereoPanWidthFloat),
            reinterpret_cast<const void*>(Avx512Build().StereoPanWidthFloat));
}

}  // namespace
