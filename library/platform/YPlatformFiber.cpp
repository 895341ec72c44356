// Fibers over ucontext (makecontext / swapcontext) with stacks of their own
// from mmap, and the sanitizers' switch annotations.

#include "platform/YPlatformFiber.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cxxabi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TARNWICK_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNWICK_FIBER_ASAN 1
#endif
#endif
#if TARNWICK_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

#if defined(__SANITIZE_THREAD__)
#define TARNWICK_FIBER_TSAN 1
#include <sanitizer/tsan_interface.h>
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARNWICK_FIBER_TSAN 1
#include <sanitizer/tsan_interface.h>
#endif
#endif

// The C++ runtime's exception state of a thread (the Itanium ABI's
// __cxa_eh_globals): the exceptions being handled, innermost first, and the
// count of those thrown and not caught yet. It is the thread's, not the
// stack's: a fiber suspended inside a catch handler would leave its
// exception as the resumer's std::current_exception(). Each fiber keeps its
// own, swapped in and out with its stack.
struct PlatformFiberExceptions {
  void* CaughtExceptions = nullptr;
  unsigned int UncaughtExceptions = 0;
};

static PlatformFiberExceptions* ThreadExceptionState() {
  return reinterpret_cast<PlatformFiberExceptions*>(abi::__cxa_get_globals());
}

// The running stack's values.
struct PlatformStackValues {
  void* Slots[PlatformStackValueCount] = {};
};

struct PlatformFiber {
  ucontext_t Context{};
  // The fiber's values while it is not running, and the resumer's while it
  // runs.
  PlatformStackValues OwnValues;
  PlatformStackValues CallerValues;
  // Holds of critical sections taken on the fiber and not released.
  int32_t Holds = 0;
  // The fiber's exception state while it is not running, and the resumer's
  // while it runs.
  PlatformFiberExceptions OwnExceptions;
  PlatformFiberExceptions CallerExceptions;
  // Where the resume came from: Suspend and the entry's end go back there.
  ucontext_t Caller{};
  PlatformFiber* Resumer = nullptr;
  PlatformFiberEntry Entry = nullptr;
  void* Parameter = nullptr;
  void* Mapping = nullptr;
  size_t MappingBytes = 0;
  void* StackBottom = nullptr;
  size_t StackBytes = 0;
  bool Started = false;
  bool Running = false;
  bool Ended = false;
#if TARNWICK_FIBER_ASAN
  // The stack of the resumer, as AddressSanitizer reports it at each switch
  // in, for the switch back out.
  const void* CallerBottom = nullptr;
  size_t CallerBytes = 0;
  void* CallerFakeStack = nullptr;
  void* OwnFakeStack = nullptr;
#endif
#if TARNWICK_FIBER_TSAN
  void* TsanFiber = nullptr;
  void* TsanCaller = nullptr;
#endif
};

namespace {

thread_local PlatformFiber* CurrentFiber = nullptr;
thread_local PlatformStackValues StackValues;

// The C library's own switch. AddressSanitizer's wrapper of swapcontext
// warns on its first use and clears the shadow of the whole target stack at
// every switch; the annotations around each switch tell it what it needs.
// ThreadSanitizer must not see this function's entry and exit: the switch of
// its fiber comes before the call and the return lands on the other stack,
// so they would be counted on the wrong fibers' call stacks (an ended fiber,
// left without a return, would leave its resumer's stack one frame short
// each time, until the stack's bounds went wrong).
#if TARNWICK_FIBER_TSAN
__attribute__((no_sanitize("thread")))
#endif
int SwitchContext(ucontext_t* from, const ucontext_t* to) {
#if TARNWICK_FIBER_ASAN
  using Switch = int (*)(ucontext_t*, const ucontext_t*);
  static const Switch own = [] {
    void* library = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    void* symbol = library != nullptr ? dlsym(library, "swapcontext") : nullptr;
    return symbol != nullptr ? reinterpret_cast<Switch>(symbol) : &swapcontext;
  }();
  return own(from, to);
#else
  return swapcontext(from, to);
#endif
}

// The switch out of a fiber to its resumer; with dying, the fiber's stack is
// never switched back to.
void SwitchOut(PlatformFiber* fiber, bool dying) {
#if TARNWICK_FIBER_ASAN
  __sanitizer_start_switch_fiber(dying ? nullptr : &fiber->OwnFakeStack, fiber->CallerBottom, fiber->CallerBytes);
#else
  static_cast<void>(dying);
#endif
#if TARNWICK_FIBER_TSAN
  __tsan_switch_to_fiber(fiber->TsanCaller, 0);
#endif
  if (dying) {
    setcontext(&fiber->Caller);
    std::abort();
  }
  SwitchContext(&fiber->Context, &fiber->Caller);
  // Resumed again.
#if TARNWICK_FIBER_ASAN
  __sanitizer_finish_switch_fiber(fiber->OwnFakeStack, &fiber->CallerBottom, &fiber->CallerBytes);
#endif
}

void RunEntry(unsigned high, unsigned low) {
  auto* fiber = reinterpret_cast<PlatformFiber*>((uintptr_t(high) << 32) | uintptr_t(low));
#if TARNWICK_FIBER_ASAN
  __sanitizer_finish_switch_fiber(nullptr, &fiber->CallerBottom, &fiber->CallerBytes);
#endif
  try {
    fiber->Entry(fiber->Parameter);
  } catch (...) {
    std::fputs("an exception left a fiber's entry\n", stderr);
    std::abort();
  }
  fiber->Ended = true;
  SwitchOut(fiber, true);
}

}  // namespace

PlatformFiber* PlatformCreateFiber(PlatformFiberEntry entry, void* parameter, size_t stackBytes) {
  const long pageSize = sysconf(_SC_PAGESIZE);
  const size_t page = pageSize > 0 ? size_t(pageSize) : 4096;
  const size_t stack = (stackBytes + page - 1) / page * page;
  const size_t bytes = stack + page;
  void* mapping =
      mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  // The lowest page stays unreachable: an overflow faults there.
  if (mprotect(mapping, page, PROT_NONE) != 0) {
    munmap(mapping, bytes);
    return nullptr;
  }
  auto* fiber = new (std::nothrow) PlatformFiber;
  if (fiber == nullptr) {
    munmap(mapping, bytes);
    return nullptr;
  }
  fiber->Entry = entry;
  fiber->Parameter = parameter;
  fiber->Mapping = mapping;
  fiber->MappingBytes = bytes;
  fiber->StackBottom = static_cast<char*>(mapping) + page;
  fiber->StackBytes = stack;
  if (getcontext(&fiber->Context) != 0) {
    PlatformDestroyFiber(fiber);
    return nullptr;
  }
  fiber->Context.uc_stack.ss_sp = fiber->StackBottom;
  fiber->Context.uc_stack.ss_size = fiber->StackBytes;
  fiber->Context.uc_link = nullptr;
  const uintptr_t address = reinterpret_cast<uintptr_t>(fiber);
  makecontext(&fiber->Context, reinterpret_cast<void (*)()>(&RunEntry), 2, unsigned(address >> 32),
              unsigned(address & 0xFFFFFFFFu));
#if TARNWICK_FIBER_TSAN
  fiber->TsanFiber = __tsan_create_fiber(0);
#endif
  return fiber;
}

void PlatformDestroyFiber(PlatformFiber* fiber) {
  if (fiber == nullptr || fiber->Running) return;
#if TARNWICK_FIBER_TSAN
  if (fiber->TsanFiber != nullptr) __tsan_destroy_fiber(fiber->TsanFiber);
#endif
#if TARNWICK_FIBER_ASAN
  // The frames' red zones would stay marked in the shadow of the pages, and
  // the next mapping there (an image's pixels) would read as a stack.
  __asan_unpoison_memory_region(fiber->StackBottom, fiber->StackBytes);
#endif
  munmap(fiber->Mapping, fiber->MappingBytes);
  delete fiber;
}

bool PlatformResumeFiber(PlatformFiber* fiber) {
  if (fiber == nullptr || fiber->Ended || fiber->Running) return false;
  fiber->Resumer = CurrentFiber;
  fiber->Running = true;
  fiber->Started = true;
  CurrentFiber = fiber;
  PlatformRunningFibers.fetch_add(1, std::memory_order_relaxed);
  PlatformFiberExceptions* const exceptions = ThreadExceptionState();
  fiber->CallerExceptions = *exceptions;
  *exceptions = fiber->OwnExceptions;
  PlatformStackValues& values = StackValues;
  fiber->CallerValues = values;
  values = fiber->OwnValues;
#if TARNWICK_FIBER_ASAN
  __sanitizer_start_switch_fiber(&fiber->CallerFakeStack, fiber->StackBottom, fiber->StackBytes);
#endif
#if TARNWICK_FIBER_TSAN
  fiber->TsanCaller = __tsan_get_current_fiber();
  __tsan_switch_to_fiber(fiber->TsanFiber, 0);
#endif
  SwitchContext(&fiber->Caller, &fiber->Context);
#if TARNWICK_FIBER_ASAN
  __sanitizer_finish_switch_fiber(fiber->CallerFakeStack, nullptr, nullptr);
#endif
  fiber->OwnExceptions = *exceptions;
  *exceptions = fiber->CallerExceptions;
  fiber->OwnValues = values;
  values = fiber->CallerValues;
  PlatformRunningFibers.fetch_sub(1, std::memory_order_relaxed);
  CurrentFiber = fiber->Resumer;
  fiber->Resumer = nullptr;
  fiber->Running = false;
  return !fiber->Ended;
}

void PlatformSuspendFiber() {
  PlatformFiber* fiber = CurrentFiber;
  if (fiber == nullptr) return;
  SwitchOut(fiber, false);
}

PlatformFiber* PlatformCurrentFiber() { return CurrentFiber; }

bool PlatformHasFiberEnded(const PlatformFiber* fiber) { return fiber == nullptr || fiber->Ended; }

void*& PlatformStackSlot(PlatformStackValue slot) noexcept { return StackValues.Slots[slot]; }

std::atomic<int32_t> PlatformRunningFibers{0};

void PlatformNoteFiberHolds(int32_t delta) noexcept {
  if (PlatformFiber* fiber = CurrentFiber) fiber->Holds += delta;
}

int32_t PlatformGetFiberHolds() noexcept {
  const PlatformFiber* fiber = CurrentFiber;
  return fiber != nullptr ? fiber->Holds : 0;
}
