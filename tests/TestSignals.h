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
