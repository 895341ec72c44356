#pragma once
// Recursive smoothing of a magnitude spectrum for the tuner's analysis: three
// pairs of first-order passes, each pair a backward then a forward pass with
// one coefficient, in single precision. Allocates nothing.

#include <cstdint>

// Copies count values from source to destination (the same array allowed)
// and smooths them there. The smoothing grows as rate / count falls: with
// b = rate / (46.875 count) the three coefficients are 2^(-0.5146 b), 2^(-b)
// and 2^(-1.737 b), computed in double and rounded to float. A rate of 0 makes
// them 1, which leaves all zeros. A count of 0 or less does nothing.
void SmoothSpectrum(const float* source, float* destination, int32_t count, double rate);
