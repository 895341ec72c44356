#pragma once
// YSmoothingKernel: a symmetric, normalised set of 2h + 1 weights that smooths
// spectra, shapes and other sampled curves by convolution. Its shape is a
// Gaussian bell that falls to exp(-4) at the configured width (in samples),
// optionally lifted towards a flat box.
//
// A line is smoothed either with its ends extended by their end values
// (ApplyWeighted, ApplyMaximum) or as one period of a periodic signal
// (ApplyPeriodic). Narrow kernels convolve directly; from half-width 31 on the
// weighted forms may go through the FFT, whose form of the taps is rebuilt
// only when the padded length changes. Once the work buffers have grown to a
// line's length, applying a kernel allocates nothing.

#include <cstdint>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YFFT.h"

class YSmoothingKernel {
 public:
  // Half-widths from this on may convolve through the FFT.
  static constexpr int32_t FFTHalfWidth = 31;
  // The widest half-width a configuration gives (wider widths keep their bell
  // but are cut there, so the tap count stays an int32).
  static constexpr int32_t MaxHalfWidth = 1 << 20;

  explicit YSmoothingKernel(int32_t width = 0);
  YSmoothingKernel(const YSmoothingKernel&) = delete;
  YSmoothingKernel& operator=(const YSmoothingKernel&) = delete;
  ~YSmoothingKernel() { Clear(); }

  // Set-up. width in samples, shape 0 (Gaussian) to 1 (box). Nothing happens
  // when both equal the current ones within 1e-10; a kernel whose half-width
  // ceil(width) is below 1 keeps its taps and does not smooth.
  void Configure(double width, double shape);
  // Frees the taps and buffers and the FFT plan's memory.
  void Clear();
  // The FFT's scratch from `area` (YFFT::ShareWorkMemory; kept by Clear),
  // for an owner whose other plans never transform while this kernel
  // applies. Set-up.
  void ShareFFTWork(YFFTWorkArea* area) { FFT.ShareWorkMemory(area); }

  // destination[j] = the weighted sum of the taps over the source extended by
  // h copies of its first and last value; in place allowed. Directly below
  // half-width 31 or without allowFFT, else through the FFT.
  void ApplyWeighted(const float* source, float* destination, int32_t n, bool allowFFT);
  // destination[j] = total x the largest tap-weighted value around j, so the
  // centre weighs 1 and its neighbours follow the bell; in place allowed.
  void ApplyMaximum(const float* source, float* destination, int32_t n);
  // Smooths a block that is one period of a periodic signal; in place allowed.
  void ApplyPeriodic(const float* source, float* destination, int32_t n, bool allowFFT);
  // The circular smoothing of the signal generators' shapes: ApplyPeriodic
  // with the destination first.
  void Apply(float* destination, const float* source, int32_t n, bool allowFFT) {
    ApplyPeriodic(source, destination, n, allowFFT);
  }

  // The three steps of the periodic form, for callers that assemble the work
  // buffer themselves. FillPeriodic: work[i] = block[(i - h) mod n] for i = 0
  // .. workLength - 1. ConvolveDirect: output[j] = sum of tap[i] x work[j + i]
  // (work holds n + 2h values). ConvolveFFT: the same through the FFT of
  // fftLength (a power of two not below n + 2h); work is overwritten.
  void FillPeriodic(const float* block, float* work, int32_t n, int32_t workLength) const;
  void ConvolveDirect(float* output, const float* work, int32_t n) const;
  void ConvolveFFT(float* output, float* work, int32_t n, int32_t fftLength);

  int32_t GetHalfWidth() const { return HalfWidth; }
  double GetWidth() const { return Width; }
  double GetShape() const { return Shape; }
  int32_t GetTapCount() const { return Taps.Count(); }
  const float* GetTaps() const { return Taps.Data(); }
  // The sum of the weights before normalisation.
  double GetTotal() const { return Total; }
  // The padded length the FFT form of the taps was made for; 0 = none.
  int32_t GetFFTLength() const { return FFTLength; }
  // The work buffer (its capacity only grows).
  const YAlignedFloatArray& GetWork() const { return Work; }

 private:
  // Fills the work buffer with the source and h copies of each end value,
  // the right end continued up to length.
  float* Extend(const float* source, int32_t n, int32_t length);
  // The taps' spectrum for padded length m, when m is not the prepared one.
  void PrepareFFT(int32_t m);

  int32_t HalfWidth = 0;
  double Width = 0.0;
  double Shape = 0.0;
  YAlignedFloatArray Taps;
  YAlignedFloatArray Work;
  int32_t FFTLength = 0;
  YFFT FFT;
  YAlignedFloatArray FFTTaps;
  double Total = 0.0;
};
