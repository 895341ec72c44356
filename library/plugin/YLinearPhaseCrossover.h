#pragma once
// YLinearPhaseCrossover: the filter bank of the FIR crossover kinds, one
// YFFTConvolver per band. All band filters of a design have the same length
// and the same centre, so the bands stay aligned in time: with design size S
// every filter has S taps centred on tap S/2 and an FFT size of 2S, and the
// bank delays by S/2 + S = 3S/2 samples through the convolver.
//
//   DesignFromAnalog   "Analog LP": the magnitudes of an analog crossover's
//                      band chains with linear phase
//   DesignWindowedSinc "Linear-phase" (Kaiser-windowed sinc crossovers) and
//                      "Hybrid" (the same with the span shrinking as the
//                      crossover frequency rises)
//
// A design allocates and costs one FFT per band (up to 64K points at
// 192 kHz): it runs off the audio thread, into a bank the audio does not use,
// and the owner swaps the finished bank in under its processing lock. The
// channel states belong to the owner and carry over, so the stream continues
// through the new filters without restarting the delay.

#include <cstdint>

#include "core/YPointerArray.h"
#include "dsp/YFFT.h"
#include "dsp/YFFTConvolver.h"

class YAnalogCrossover;

class YLinearPhaseCrossover {
 public:
  YLinearPhaseCrossover();
  YLinearPhaseCrossover(const YLinearPhaseCrossover&) = delete;
  YLinearPhaseCrossover& operator=(const YLinearPhaseCrossover&) = delete;

  // Appends new convolvers up to n; with `shrink`, destroys those beyond n.
  void SetFilterCount(int32_t n, bool shrink);
  // "Analog LP" from an analog design of n bands in modes 2 to 7, size S
  // (raised to a power of two). Fewer than two bands design nothing.
  void DesignFromAnalog(int32_t n, YAnalogCrossover& analog, int32_t size);
  // "Linear-phase" (hybrid false) or "Hybrid" (hybrid true) at the n - 1
  // ascending frequencies (Hz), size S a power of two of at least 8.
  void DesignWindowedSinc(int32_t n, const double* frequencies, double sampleRate, int32_t size, bool hybrid);

  // The crossover latency through the convolver: (taps + FFT size of band 0's
  // filter) / 2, that is 3S/2; 0 without filters.
  int32_t GetLatency() const;

  int32_t GetBandCount() const { return BandCount; }
  int32_t GetFilterCount() const { return Filters.GetCount(); }
  YFFTConvolver& Filter(int32_t band) { return *Filters[band]; }

 private:
  int32_t BandCount = 0;
  YPointerArray<YFFTConvolver> Filters;
  // The plan of the analog design's transforms (inverse divides by N).
  YFFT FFT;
};
