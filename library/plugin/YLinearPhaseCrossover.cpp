#include "plugin/YLinearPhaseCrossover.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "kernels/KernelTable.h"
#include "plugin/YAnalogCrossover.h"

namespace {

int32_t PowerOfTwoAtLeast(int32_t n) {
  int32_t p = 1;
  while (p < n) p *= 2;
  return p;
}

// Keeps the magnitude of every complex bin of a Perm-packed spectrum of h
// floats and drops its phase; the two real bins keep their values and signs.
void ZeroPhase(float* spectrum, int32_t h) {
  constexpr float smallest = std::numeric_limits<float>::min();
  for (int32_t k = 1; k < h / 2; ++k) {
    float& re = spectrum[2 * k];
    float& im = spectrum[2 * k + 1];
    const float power = re * re + im * im;
    re = power < smallest ? 0.0f : std::sqrt(power);
    im = 0.0f;
  }
}

}  // namespace

YLinearPhaseCrossover::YLinearPhaseCrossover() {
  FFT.NormaliseInverse = true;
  FFT.OutputScale = 1.0f;
}

void YLinearPhaseCrossover::SetFilterCount(int32_t n, bool shrink) {
  while (Filters.GetCount() < n) Filters.Add(new YFFTConvolver());
  if (shrink) Filters.SetCount(n);
}

int32_t YLinearPhaseCrossover::GetLatency() const {
  if (Filters.GetCount() == 0) return 0;
  const YFFTConvolver& first = *Filters[0];
  return (first.GetTapCount() + first.GetFFTSize()) / 2;
}

void YLinearPhaseCrossover::DesignFromAnalog(int32_t n, YAnalogCrossover& analog, int32_t size) {
  BandCount = n;
  if (n < 2) return;
  if (size >= 3) size = PowerOfTwoAtLeast(size);
  SetFilterCount(n, true);
  const int32_t h = size;
  // One state serves every band: each band uses its own blocks.
  auto state = std::make_unique<YAnalogCrossoverState>();
  FFT.SetSize(h);
  for (int32_t b = 0; b < n; ++b) {
    YFFTConvolver& filter = *Filters[b];
    filter.SetTapCount(size);
    float* taps = filter.GetTaps();
    std::memset(taps, 0, size_t(h) * sizeof(float));
    taps[0] = 1.0f;
    analog.RenderBandImpulse(*state, b, taps, taps, h);
    FFT.Forward(taps);
    if (2 * h >= 8) ZeroPhase(taps, h);
    FFT.Inverse(taps);
    if (std::fabs(double(FFT.OutputScale) - 1.0) >= 1e-10) {
      for (int32_t i = 0; i < h; ++i) taps[i] *= FFT.OutputScale;
    }
    // The zero-phase response becomes a symmetric filter centred on h/2.
    gKernelTable.SwapFloat(taps, taps + h / 2, h / 2);
    filter.UpdateSpectrum();
  }
}

void YLinearPhaseCrossover::DesignWindowedSinc(int32_t n, const double* frequencies, double sampleRate, int32_t size,
                                               bool hybrid) {
  BandCount = n;
  if (n < 2) return;
  SetFilterCount(n, true);
  const int32_t half = size / 2;
  for (int32_t j = 0; j + 1 < n; ++j) {
    const double cutoff = double(float(frequencies[j]));
    Filters[j]->DesignLowpass(cutoff, double(float(sampleRate)), half, hybrid ? frequencies[j] : -1.0, true);
  }
  // The top band: the high-pass complement of the last crossover.
  YFFTConvolver& top = *Filters[n - 1];
  top.CopyFrom(*Filters[n - 2]);
  top.InvertToHighpass();
  // Middle bands, from the top down while the band below still holds its
  // plain low-pass: low-pass(f[j]) x high-pass(f[j - 1]), S + 1 taps centred
  // on S/2 (the taps keep only the low-pass).
  for (int32_t j = n - 2; j >= 1; --j) {
    YFFTConvolver& band = *Filters[j];
    band.SetTapCount(size);
    band.UpdateSpectrum();
    band.MultiplyByComplementOf(*Filters[j - 1]);
  }
  // The outer bands move their H + 1 taps S/4 later, centring them on S/2.
  const int32_t shift = size / 4;
  for (YFFTConvolver* filter : {&top, Filters[0]}) {
    filter->SetTapCount(size);
    float* taps = filter->GetTaps();
    std::memmove(taps + shift, taps, size_t(half + 1) * sizeof(float));
    std::memset(taps, 0, size_t(shift) * sizeof(float));
    filter->UpdateSpectrum();
  }
}
