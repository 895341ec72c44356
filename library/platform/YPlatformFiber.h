#pragma once
// Fibers: second stacks on the calling thread, switched to and from by the
// code itself (no scheduler, no thread). The GUI thread runs a host's turn on
// one, so that code waiting for a modal window's answer can leave the host's
// callback (the fiber is suspended) and go on at a later turn (resumed),
// while the host's own loop keeps running meanwhile.
//
// A fiber runs its entry at its first resume. Resume returns when the fiber
// suspends itself or its entry returns; a fiber resumed from another fiber
// returns to that one. Nothing may be thrown out of the entry (it is caught
// and ends the program). Each fiber has its own C++ exception state (what
// std::current_exception() and std::uncaught_exceptions() answer), so a
// fiber suspended in a catch handler leaves none of it to its resumer.
// Switches are announced to AddressSanitizer and
// ThreadSanitizer when built with them, so that both follow the stacks.
//
// Values of the running stack: a few values that belong to the code's stack
// rather than its thread, each fiber keeping its own (null at its start) and
// each thread's own stack its own, swapped with the exception state. And the
// holds of the framework's critical sections a fiber took and has not
// released, which core/YCriticalSection.h counts while a fiber runs: a fiber
// that suspended with one would leave the lock to whatever runs on the
// thread meanwhile, as its own thread's (the GUI thread's event loop lets a
// fiber wait only without them).

#include <atomic>
#include <cstddef>
#include <cstdint>

struct PlatformFiber;  // opaque; owned by its creator

using PlatformFiberEntry = void (*)(void* parameter);

// A stack the GUI code of a turn fits in, sanitizers' frames included. Only
// the pages used are backed by memory.
inline constexpr size_t PlatformFiberStackBytes = size_t(4) << 20;

// A fiber of the stack size (rounded up to whole pages, with a guard page
// below) that calls entry(parameter) at its first resume. Null when the
// system refuses the memory.
PlatformFiber* PlatformCreateFiber(PlatformFiberEntry entry, void* parameter,
                                   size_t stackBytes = PlatformFiberStackBytes);
// Frees a fiber that does not run now. One that has not ended loses its stack
// unwound: its creator ends it first when objects live on it.
void PlatformDestroyFiber(PlatformFiber* fiber);
// Switches to the fiber until it suspends or ends: true while it can be
// resumed again (it suspended), false once its entry returned. A fiber that
// ended, or the running one, is not resumed (false).
bool PlatformResumeFiber(PlatformFiber* fiber);
// On a fiber: back to the stack that resumed it; returns at the next resume.
// Does nothing on a thread's own stack.
void PlatformSuspendFiber();
// The fiber the calling code runs on, none on a thread's own stack.
PlatformFiber* PlatformCurrentFiber();
bool PlatformHasFiberEnded(const PlatformFiber* fiber);

// The slots of the running stack's values, one for each user above.
enum PlatformStackValue : int32_t {
  // The newest automation echo scope (plugin/YAutomationEchoScope.h).
  PlatformStackEchoScopes,
  PlatformStackValueCount,
};
// The running stack's value of the slot, to read or set.
void*& PlatformStackSlot(PlatformStackValue slot) noexcept;

// Fibers running now on any thread of the process (resumed and not yet
// suspended or ended): while none runs, no hold needs counting, which a lock
// learns from one load and no call.
extern std::atomic<int32_t> PlatformRunningFibers;
inline bool PlatformMayRunFiber() noexcept { return PlatformRunningFibers.load(std::memory_order_relaxed) != 0; }
// Adds delta to the running fiber's holds; nothing on a thread's own stack.
void PlatformNoteFiberHolds(int32_t delta) noexcept;
// The running fiber's holds (0 on a thread's own stack).
int32_t PlatformGetFiberHolds() noexcept;
