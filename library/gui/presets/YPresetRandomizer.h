#pragma once
// The counts of the preset randomizer (YPresetManager::RandomizeByPresets):
// how many more presets it crosses into the base preset when the source
// folder names no "Iterations", with c presets left after the base was taken.
// "Randomizer Multi" folders cross max(min(c / 2, 8), min(c, 3)); any other
// source trunc(c^0.4), at most 7 and at least 1.

#include <cstdint>

int32_t RandomizerCrossCount(int32_t remaining, bool multi);

// The most crossings a store's "Iterations" may ask for.
inline constexpr int32_t RandomizerMostIterations = 32;
