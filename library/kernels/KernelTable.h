#pragma once
// KernelTable: the process-wide table through which every DSP kernel is called.
//
// Each slot is one atomic code pointer typed with its kernel's signature. It
// starts at the slot's resolver, which on the first call picks the build that
// suits the processor (SSE2, AVX2 or AVX-512; see SelectKernelBuild), stores it
// into the slot and forwards the call; later calls go straight to the build.
// The table is constant-initialised, so a kernel may be called at any time from
// any thread, static initialisers included. Callers read the slot at each call
// and never keep the pointer:
//
//   gKernelTable.ClampFloat(dst, src, count, -1.0f, 1.0f);
//
// A slot whose kernel is not part of the library yet holds null.

#include <atomic>
#include <cstdint>

#include "kernels/KernelSlots.h"

// One slot: an atomic pointer to a function of type F.
template <typename F>
class KernelSlot;

template <typename R, typename... A>
class KernelSlot<R(A...)> {
 public:
  using Function = R (*)(A...);

  constexpr KernelSlot(Function entry) : Entry(entry) {}
  KernelSlot(const KernelSlot&) = delete;
  KernelSlot& operator=(const KernelSlot&) = delete;

  // Calls the slot's current entry (resolver or build) with the arguments unchanged.
  R operator()(A... args) const { return Entry.load(std::memory_order_relaxed)(args...); }

  Function Get() const { return Entry.load(std::memory_order_relaxed); }
  // One aligned pointer-sized store: readers see the old or the new entry, never a mix.
  void Set(Function build) { Entry.store(build, std::memory_order_relaxed); }

 private:
  std::atomic<Function> Entry;
};

struct KernelTable {
#define TARNWICK_KERNEL_MEMBER(n, Name, R, P, Builds, Present) KernelSlot<R P> Name;
  TARNWICK_KERNEL_SLOTS(TARNWICK_KERNEL_MEMBER)
#undef TARNWICK_KERNEL_MEMBER

  enum class SlotState { Absent, Unresolved, Resolved };
  // Whether slot `slot` (below kKernelSlotCount) is null, still holds its resolver, or holds a build.
  SlotState StateOf(int slot) const;
  // The slot's current entry as an untyped address (null for an absent slot).
  const void* EntryOf(int slot) const;
};

extern KernelTable gKernelTable;

// The three builds of a kernel, in the order of the processor levels they need.
enum class KernelBuild { Sse2, Avx2, Avx512 };

// The build a resolver stores for processor level `level` (GetCpuLevel's scale):
// AVX-512 above 8, AVX2 at 8, SSE2 below (SSE2 is the x86-64 floor).
constexpr KernelBuild SelectKernelBuild(int level) {
  if (level > 8) return KernelBuild::Avx512;
  if (level < 8) return KernelBuild::Sse2;
  return KernelBuild::Avx2;
}

// The lowest processor level on which a build runs.
constexpr int RequiredCpuLevel(KernelBuild build) {
  return build == KernelBuild::Avx512 ? 9 : build == KernelBuild::Avx2 ? 8 : 0;
}

// Points every present slot at `build`'s body, as its resolver would on a
// processor of that level: lets tests and benchmarks run the whole DSP path
// through one build on a processor that could run a wider one. Returns false,
// changing nothing, when this processor cannot run `build`. Not for use while
// another thread processes audio through builds it expects to keep.
bool BindKernelBuild(KernelBuild build);

// The build BindKernelBuild last bound, else the processor's own: the build
// that code choosing one for itself (FFT plans) takes.
KernelBuild CurrentKernelBuild();
