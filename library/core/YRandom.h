#pragma once
// YRandom: the framework's one process-wide random state. 48 significant bits
// advanced by the linear congruential step of POSIX drand48
// (state * 0x5DEECE66D + 11, modulo 2^48), seeded at library load from the
// framework clock. Every random draw of the framework advances this one state;
// several plug-in instances draw from it on different threads, so each draw is
// a single compare-and-swap step and no draw is lost or repeated.

#include <cstddef>
#include <cstdint>

class YRandom {
 public:
  static constexpr uint64_t Multiplier = 0x5DEECE66Dull;
  static constexpr uint64_t Addend = 11;
  static constexpr uint64_t Mask = (uint64_t(1) << 48) - 1;
  // The double nearest 1 / 4294967295.
  static constexpr double UnitScale = 2.3283064370807974e-10;

  // One linear congruential step of a 48-bit state.
  static constexpr uint64_t Step(uint64_t state) { return (state * Multiplier + Addend) & Mask; }

  // Advances the shared state once and returns the new state (48 bits).
  static uint64_t NextState();
  // Advances once and returns bits 16 to 47 of the new state (what jrand48
  // returns, read as unsigned).
  static uint32_t Next();
  // Advances once and returns a uniform draw from 0 (inclusive) to 1
  // (exclusive): bits 16 to 47 times UnitScale, the all-ones value giving 0.
  static double NextUniform();
  // One step each: an integer in the closed range [low, high] (low when
  // high <= low), a coin flip (bit 16 of the new state) and a choice among
  // eight (0 to 7).
  static int32_t NextInRange(int32_t low, int32_t high);
  static bool NextCoin() { return (NextState() >> 16 & 1) != 0; }
  static int32_t NextOfEight() { return int32_t(Next() & 7); }

  // The current state (48 bits).
  static uint64_t GetState();
  // Replaces the state (only the low 48 bits are kept).
  static void SetState(uint64_t state);
  // The state srand48(seed) sets: the seed in bits 16 to 47 above 0x330E.
  static void Seed(uint32_t seed);
};

// Fills `size` bytes from the system's cryptographically strong random source
// (key material, prime candidates: never the state above). Raises "Could not
// read the system's random source. " with the system's reason when it fails.
void StrongRandomBytes(void* data, size_t size);
