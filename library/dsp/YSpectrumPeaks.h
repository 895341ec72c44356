#pragma once
// Peak picking over a magnitude spectrum, shared by the analyzer displays and
// the tuner. Allocates nothing: the caller brings the output arrays.

#include <cstdint>

// Finds the bins j, 2 <= j <= count - 3, whose value is strictly above those of
// bins j - 1, j + 1, j - 2 and j + 2, in ascending order, and stores at most
// min(maxPeaks, count) of them in `peaks`. Returns how many were stored; none
// when count < 5. When `bounds` is given it receives count + 1 entries at most:
// bounds[0] = 1, for each later peak k the first smallest bin strictly between
// peak k - 1 and peak k, and bounds[found] = count (bounds[0] = count when
// count < 5).
int32_t FindSpectrumPeaks(const float* spectrum, int32_t count, int32_t* peaks, int32_t* bounds, int32_t maxPeaks);
