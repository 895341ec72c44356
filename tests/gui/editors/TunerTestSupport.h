#pragma once
// The tuner tests' strings: harmonic tones that the real poly tuner detects.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

namespace TunerTest {

constexpr double Rate = 48000.0;

// Harmonic tones, one per (note, detune in semitones): four partials at
// h x f x 2^(detune / 12), level 0.3 / h, at 48 kHz.
inline std::vector<float> Chord(std::initializer_list<std::pair<int32_t, double>> strings, size_t length = 65536) {
  std::vector<float> x(length, 0.0f);
  for (auto [note, detune] : strings) {
    const double f = 440.0 * std::exp2((note - 69 + detune) / 12.0);
    for (int h = 1; h <= 4; ++h) {
      for (size_t i = 0; i < x.size(); ++i) {
        x[i] += float(0.3 / h * std::sin(2.0 * std::numbers::pi * h * f * double(i) / Rate));
      }
    }
  }
  return x;
}

}  // namespace TunerTest
