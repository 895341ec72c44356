#include "dsp/YSTFTAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void YSTFTAnalyzer::ProcessTimeBlock(int32_t, float*) {}
void YSTFTAnalyzer::ProcessWindowedBlock(int32_t, float*) {}
void YSTFTAnalyzer::ProcessSpectrum(int32_t, float*) {}

void YSTFTAnalyzer::Setup() {
  const int32_t n = BlockSize;
  FillPosition = std::min(FillPosition, n);
  Window.Update(n, YSignalWindow::Hann, false);

  // trunc(overlap x N), clamped to 0 .. N-1; NaN counts as 0.
  const double wanted = std::trunc(Overlap * double(n));
  int32_t overlap = 0;
  if (wanted > double(n - 1)) {
    overlap = n - 1;
  } else if (wanted > 0.0) {
    overlap = int32_t(wanted);
  }
  if (overlap < 0) overlap = 0;
  OverlapSamples = overlap;
  EffectiveOverlap = n > 0 ? double(overlap) / double(n) : 0.0;
  HopRatio = 1.0 - Overlap;

  // Buffers grow to N (power-of-two capacity) and never shrink here.
  if (InputBuffer.Count() < n) InputBuffer.Resize(n, false);
  if (SpectrumBuffer.Count() < n) SpectrumBuffer.Resize(n, false);
}

void YSTFTAnalyzer::Reset() {
  if (BlockSize == 0) return;
  FillPosition = 0;
  if (InputBuffer.Count() > 0) std::memset(InputBuffer.Data(), 0, size_t(InputBuffer.Count()) * sizeof(float));
  if (SpectrumBuffer.Count() > 0) {
    std::memset(SpectrumBuffer.Data(), 0, size_t(SpectrumBuffer.Count()) * sizeof(float));
  }
}

void YSTFTAnalyzer::Process(const float* samples, int32_t count) {
  const int32_t n = BlockSize;
  // Unconfigured: no block could ever fill (and the loop would not advance).
  if (n < 1 || InputBuffer.Count() < n) return;
  FFT.SetSize(n);
  const int32_t overlap = OverlapSamples;
  float* input = InputBuffer.Data();
  float* spectrum = SpectrumBuffer.Data();
  const float* window = Window.GetTable();

  while (count > 0) {
    const int32_t take = std::min(count, n - FillPosition);
    std::memcpy(input + FillPosition, samples, size_t(take) * sizeof(float));
    FillPosition += take;
    samples += take;
    count -= take;
    if (FillPosition < n) continue;

    ProcessTimeBlock(n, input);
    for (int32_t i = 0; i < n; ++i) spectrum[i] = input[i] * window[i];
    ProcessWindowedBlock(n, spectrum);
    FFT.Forward(spectrum);
    ProcessSpectrum(n, spectrum);
    std::memmove(input, input + (n - overlap), size_t(overlap) * sizeof(float));
    FillPosition = overlap;
  }
}
