#include "kernels/KernelTable.h"

#include <cstddef>

#include "core/YCpuLevel.h"
#include "kernels/KernelBuilds.h"

namespace {

// The choice of Resolver::Run. The test for AVX-512 comes first, and the level
// is read again for the second test: while another thread's first detection is
// still running the two readings may differ, and either answer is a build that
// runs on this processor.
KernelBuild ResolveBuild() {
  if (GetCpuLevel() > 8) return KernelBuild::Avx512;
  if (GetCpuLevel() < 8) return KernelBuild::Sse2;
  return KernelBuild::Avx2;
}

template <typename F>
struct Resolver;

// The first entry of a slot: has exactly the slot's signature, stores the chosen
// build and forwards the call to it (a tail call at any optimisation level that
// allows one), so the build returns straight to the slot's caller.
template <typename R, typename... A>
struct Resolver<R(A...)> {
  using Function = R (*)(A...);

  template <KernelSlot<R(A...)> KernelTable::*Slot, Function Sse2, Function Avx2, Function Avx512>
  static R Run(A... args) {
    const KernelBuild choice = ResolveBuild();
    const Function build = choice == KernelBuild::Avx512 ? Avx512 : choice == KernelBuild::Avx2 ? Avx2 : Sse2;
    (gKernelTable.*Slot).Set(build);
    return build(args...);
  }
};

}  // namespace

// The builds each slot chooses from, for SSE2, AVX2 and AVX-512 in that order.
#define TARNWICK_BUILDS(Builds, Name) \
  TARNWICK_SSE2_BODY_##Builds(Name), TARNWICK_AVX2_BODY_##Builds(Name), TARNWICK_AVX512_BODY_##Builds(Name)

#define TARNWICK_INITIAL_1(Name, R, P, Builds) \
  &Resolver<R P>::template Run<&KernelTable::Name, TARNWICK_BUILDS(Builds, Name)>
#define TARNWICK_INITIAL_0(Name, R, P, Builds) nullptr
#define TARNWICK_INITIAL(n, Name, R, P, Builds, Present) TARNWICK_INITIAL_##Present(Name, R, P, Builds),

constinit KernelTable gKernelTable = {TARNWICK_KERNEL_SLOTS(TARNWICK_INITIAL)};

// The members are the slots in number order, one pointer each.
#define TARNWICK_CHECK_ORDER(n, Name, R, P, Builds, Present) \
  static_assert(offsetof(KernelTable, Name) == (n) * sizeof(void*), "slot " #n " out of order");
TARNWICK_KERNEL_SLOTS(TARNWICK_CHECK_ORDER)
static_assert(sizeof(KernelTable) == kKernelSlotCount * sizeof(void*));

KernelTable::SlotState KernelTable::StateOf(int slot) const {
  switch (slot) {
#define TARNWICK_STATE(n, Name, R, P, Builds, Present)                      \
  case n: {                                                                 \
    const auto entry = Name.Get();                                          \
    if (entry == nullptr) return SlotState::Absent;                         \
    using Initial = KernelSlot<R P>::Function;                              \
    const Initial initial = TARNWICK_INITIAL_##Present(Name, R, P, Builds); \
    return entry == initial ? SlotState::Unresolved : SlotState::Resolved;  \
  }
    TARNWICK_KERNEL_SLOTS(TARNWICK_STATE)
#undef TARNWICK_STATE
  }
  return SlotState::Absent;
}

namespace {
// -1 until BindKernelBuild binds a build.
std::atomic<int> gBoundBuild{-1};
}  // namespace

KernelBuild CurrentKernelBuild() {
  const int bound = gBoundBuild.load(std::memory_order_relaxed);
  return bound < 0 ? ResolveBuild() : static_cast<KernelBuild>(bound);
}

bool BindKernelBuild(KernelBuild build) {
  if (GetCpuLevel() < RequiredCpuLevel(build)) return false;
  gBoundBuild.store(static_cast<int>(build), std::memory_order_relaxed);
#define TARNWICK_BIND_1(Name, Builds)                          \
  {                                                            \
    using Function = decltype(gKernelTable.Name)::Function;    \
    const Function builds[] = {TARNWICK_BUILDS(Builds, Name)}; \
    gKernelTable.Name.Set(builds[static_cast<int>(build)]);    \
  }
#define TARNWICK_BIND_0(Name, Builds)
#define TARNWICK_BIND(n, Name, R, P, Builds, Present) TARNWICK_BIND_##Present(Name, Builds)
  TARNWICK_KERNEL_SLOTS(TARNWICK_BIND)
#undef TARNWICK_BIND
#undef TARNWICK_BIND_0
#undef TARNWICK_BIND_1
  return true;
}

const void* KernelTable::EntryOf(int slot) const {
  switch (slot) {
#define TARNWICK_ENTRY(n, Name, R, P, Builds, Present) \
  case n:                                              \
    return reinterpret_cast<const void*>(Name.Get());
    TARNWICK_KERNEL_SLOTS(TARNWICK_ENTRY)
#undef TARNWICK_ENTRY
  }
  return nullptr;
}
