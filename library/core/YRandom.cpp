#include "core/YRandom.h"

#include <atomic>

#include "core/YException.h"
#include "platform/YPlatformClock.h"
#include "platform/YPlatformRandom.h"

namespace {

uint64_t SeedState(uint32_t seed) { return (uint64_t(seed) << 16) | 0x330E; }

// The state is seeded on first use; the loader's initialiser below makes that
// first use happen at load.
std::atomic<uint64_t>& State() {
  static std::atomic<uint64_t> state{SeedState(PlatformMilliseconds())};
  return state;
}

[[maybe_unused]] const bool SeededAtLoad = (State(), true);

}  // namespace

uint64_t YRandom::NextState() {
  std::atomic<uint64_t>& state = State();
  uint64_t current = state.load(std::memory_order_relaxed);
  uint64_t next = Step(current);
  // A failed exchange reloads current; the step is recomputed from the value
  // another thread left, so every draw sees a state no other draw has seen.
  while (!state.compare_exchange_weak(current, next, std::memory_order_relaxed)) next = Step(current);
  return next;
}

uint32_t YRandom::Next() { return uint32_t(NextState() >> 16); }

double YRandom::NextUniform() {
  const uint32_t r = Next();
  return r == 0xFFFFFFFFu ? 0.0 : double(r) * UnitScale;
}

int32_t YRandom::NextInRange(int32_t low, int32_t high) {
  const uint32_t r = Next();
  if (high <= low) return low;
  // The span counts in 64 bits: [INT32_MIN, INT32_MAX] holds 2^32 values.
  const uint64_t span = uint64_t(int64_t(high) - int64_t(low)) + 1;
  return int32_t(int64_t(low) + int64_t(uint64_t(r) % span));
}

uint64_t YRandom::GetState() { return State().load(std::memory_order_relaxed); }

void YRandom::SetState(uint64_t state) { State().store(state & Mask, std::memory_order_relaxed); }

void YRandom::Seed(uint32_t seed) { SetState(SeedState(seed)); }

void StrongRandomBytes(void* data, size_t size) {
  if (PlatformRandomBytes(data, size)) return;
  YString reason;
  GetLastErrorText(reason);
  YString message("Could not read the system's random source. ");
  message.Append(reason);
  ThrowException(message);
}
