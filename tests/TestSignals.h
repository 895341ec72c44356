#pragma once
// Test signals shared by the DSP tests.

#include <cstdint>
#include <random>
#include <vector>

// n samples drawn evenly from -spread..spread, the same for the same seed.
inline std::vector<float> UniformNoise(size_t n, uint32_t seed, float spread) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-spread, spread);
  std::vector<float> samples(n);
  for (float& v : samples) v = value(random);
  return samples;
}

// Pink noise (three one-pole filtered white noises and a little white), about
// -18 dBFS RMS; the same for the same seed.
inline std::vector<float> PinkNoise(size_t length, uint32_t seed = 12345) {
  std::vector<float> noise(length);
  double b0 = 0.0, b1 = 0.0, b2 = 0.0;
  for (float& sample : noise) {
    seed = seed * 1664525u + 1013904223u;
    const double white = double(seed >> 8) / double(1u << 24) * 2.0 - 1.0;
    b0 = 0.99765 * b0 + white * 0.0990460;
    b1 = 0.96300 * b1 + white * 0.2965164;
    b2 = 0.57000 * b2 + white * 1.0526913;
    sample = float(0.125 * 0.5 * (b0 + b1 + b2 + white * 0.1848));
  }
  return noise;
}
