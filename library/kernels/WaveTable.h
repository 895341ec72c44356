#pragma once
// One cycle of a waveform as the oscillator kernels read it: 8192 floats t[0] ..
// t[8191] with guard entries around them, 8195 contiguous floats:
//
//   t[-1] = t[8191] | t[0] .. t[8191] | t[8192] = t[0], t[8193] = t[1]
//
// The owner writes the guards after every refill (WriteGuards); the kernels never
// write the table. The kernels reach it through a table holder, the address of
// the pointer to t[0], and load that pointer once when they start, so an owner
// may swap tables between calls.
//
// Phases are fractions of a cycle: position p = x * 8192, index n = trunc(p),
// fraction f = p - n, entry j = the low 13 bits of n. Every index a reading step
// uses is reduced to 13 bits, so no phase (negative, huge or NaN) reads outside
// the table.
//
// The layout constants are also what the kernel sources include; the class is
// for owners outside the kernels.

#include <cstdint>
#include <vector>

namespace wavetable {
constexpr int32_t kSize = 8192;
constexpr int32_t kIndexMask = kSize - 1;
constexpr int32_t kGuardsBefore = 1;
constexpr int32_t kFloats = kSize + 3;
}  // namespace wavetable

// An owned table with its guards. Neither copied nor moved: its holder's address
// is what the kernels keep for the length of a call.
class WaveTable {
 public:
  WaveTable() : Storage(wavetable::kFloats, 0.0f), Entries(Storage.data() + wavetable::kGuardsBefore) {}
  WaveTable(const WaveTable&) = delete;
  WaveTable& operator=(const WaveTable&) = delete;

  // Entry 0; entries -1 to 8193 are valid.
  float* Data() { return Entries; }
  const float* Data() const { return Entries; }
  float& operator[](int32_t i) { return Entries[i]; }
  float operator[](int32_t i) const { return Entries[i]; }
  // What the kernels take as their tableHolder argument.
  const float* const* Holder() const { return &Entries; }

  // Copies the guard entries from the wrapped entries (after every refill).
  void WriteGuards() {
    Entries[-1] = Entries[wavetable::kSize - 1];
    Entries[wavetable::kSize] = Entries[0];
    Entries[wavetable::kSize + 1] = Entries[1];
  }
  // Sets entry i to value(i) for i from 0 to 8191, then writes the guards.
  template <typename F>
  void Fill(F value) {
    for (int32_t i = 0; i < wavetable::kSize; ++i) Entries[i] = float(value(i));
    WriteGuards();
  }

 private:
  std::vector<float> Storage;
  float* Entries;
};
