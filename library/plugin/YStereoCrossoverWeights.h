#pragma once
// YStereoCrossoverWeights: the per-band channel weights of the "Panorama" and
// "Mid/Side" crossover kinds. Band i takes A[i] of the left channel (or of the
// mid signal) and B[i] of the right channel (or of the side signal); lower
// bands take more of A, higher bands more of B, and each set of weights sums
// to 1 (panorama) or 0.5 (mid/side), so the bands add up to the input.

#include <cstdint>

class YStereoCrossoverWeights {
 public:
  // Bands the weights hold without allocating; more are refused.
  static constexpr int32_t MaxBands = 8;

  // n bands from the n - 1 normalised crossover positions (0 .. 1). With an
  // unchanged band count every band ramps from its previous weights. n is
  // limited to 0 .. MaxBands.
  void Configure(int32_t n, const double* positions, bool midSide);
  // Back to a new object: no bands, no ramps.
  void Reset();
  // Audio thread: the band's share of a stereo pair (in place allowed). A set
  // ramp flag is cleared and the block moves from the previous to the current
  // weights; otherwise the current weights hold throughout.
  void ApplyBand(int32_t band, const float* leftIn, const float* rightIn, float* leftOut, float* rightOut,
                 int32_t count);

  int32_t BandCount = 0;
  uint8_t MidSide = 0;
  // 1: the band's next block ramps from the previous to the current weights;
  // the block path clears it when done.
  uint8_t RampFlags[MaxBands] = {};
  double WeightsA[MaxBands] = {};
  double WeightsB[MaxBands] = {};
  double PreviousA[MaxBands] = {};
  double PreviousB[MaxBands] = {};
};
