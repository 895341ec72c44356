#pragma once
// YLevelSplitter: shares a signal out among n bands by its level. Each
// crossover point j has a threshold t_j (dB) and a softness k (dB of gain per
// dB of level): band b is at 0 dB inside its level zone, the two bands next to
// a threshold are both at -6 dB on it, and each band falls by k dB per dB of
// level beyond the edges t_j +- 6/k. The "Level" crossover kind weights its
// samples with it; the spectral crossover weights its bins with it.

#include <cstdint>

class YLevelSplitter {
 public:
  // Thresholds one splitter holds (at most nine bands).
  static constexpr int32_t MaxThresholds = 8;
  static constexpr int32_t MaxBands = MaxThresholds + 1;
  // The softness never goes below this, so the edges stay finite.
  static constexpr double MinSoftness = 1e-6;

  // n bands (limited to 0 .. MaxBands) from the n - 1 ascending thresholds in
  // dB and the softness k (its magnitude is used). Allocates nothing, so the
  // audio thread may call it.
  void Configure(int32_t n, const double* thresholds, double softness);

  // The gain in dB of band b at a level in dB: the sum over the points below
  // b of min(k (level - upper), 0) and over the points from b up of
  // min(k (lower - level), 0). 0 with one band.
  double BandGainDb(int32_t band, double level) const;

  // Audio thread: destination[i] = source[i] x the band's weight at
  // levels[i] (dB). A block of one sample, or one whose first two levels are
  // equal, takes one weight from levels[0]. With n <= 1 the band is a copy.
  void ApplyBand(int32_t band, const float* source, float* destination, int32_t count, const float* levels) const;

  int32_t BandCount = 0;
  // |k|.
  double Softness = 1.0;
  // t_j + 6/k and t_j - 6/k, one per crossover point.
  double Upper[MaxThresholds] = {};
  double Lower[MaxThresholds] = {};
};
