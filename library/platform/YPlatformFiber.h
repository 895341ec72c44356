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

#include <cstddef>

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
