#include "dsp/YSpectrumPeaks.h"

#include <algorithm>

int32_t FindSpectrumPeaks(const float* spectrum, int32_t count, int32_t* peaks, int32_t* bounds, int32_t maxPeaks) {
  if (count < 5) {
    if (bounds) bounds[0] = count;
    return 0;
  }
  const int32_t limit = std::min(maxPeaks, count);
  int32_t found = 0;
  for (int32_t j = 2; j <= count - 3 && found < limit; ++j) {
    const float v = spectrum[j];
    // Written as "not (left >= v)" so that a left neighbour that is not a
    // number does not hide a peak.
    if (!(spectrum[j - 1] >= v) && v > spectrum[j + 1] && v > spectrum[j - 2] && v > spectrum[j + 2]) {
      peaks[found++] = j;
    }
  }
  if (bounds) {
    bounds[0] = 1;
    for (int32_t k = 1; k < found; ++k) {
      int32_t lowest = peaks[k - 1] + 1;
      for (int32_t j = lowest + 1; j < peaks[k]; ++j) {
        if (spectrum[j] < spectrum[lowest]) lowest = j;
      }
      bounds[k] = lowest;
    }
    bounds[found] = count;
  }
  return found;
}
