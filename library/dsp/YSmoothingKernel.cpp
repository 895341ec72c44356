#include "dsp/YSmoothingKernel.h"

#include <algorithm>
#include <cmath>

#include "core/YArray.h"
#include "kernels/KernelTable.h"
#include "platform/YVector.h"

namespace {

constexpr double kTolerance = 1e-10;

// Kernels of half-width 1 or less leave a line as it is.
void CopyLine(const float* source, float* destination, int32_t n) {
  if (source != destination) YVector::Copy(source, destination, n);
}

}  // namespace

YSmoothingKernel::YSmoothingKernel(int32_t width) { Configure(width, 0.0); }

void YSmoothingKernel::Configure(double width, double shape) {
  if (std::fabs(width - Width) < kTolerance && std::fabs(shape - Shape) < kTolerance) return;
  Width = width;
  Shape = shape;
  const double ceiling = std::ceil(width);
  // Below 1 (and a width that is not a number) the kernel does not smooth.
  const int32_t h = ceiling >= 1.0 ? int32_t(std::min(ceiling, double(MaxHalfWidth))) : 0;
  HalfWidth = h;
  if (h < 1) return;

  Taps.Resize(2 * h + 1, false);
  FFTLength = 0;
  float* taps = Taps.Data();
  // The bell reaches exp(-4) at the distance `width` from the centre.
  taps[h] = 1.0f;
  const double step = 2.0 / width;
  for (int32_t k = 1; k <= h; ++k) {
    const double x = k * step;
    taps[h - k] = float(std::exp(-x * x));
  }
  if (std::fabs(shape) >= kTolerance) {
    const float s = float(shape);
    const float rest = float(1.0 - shape);
    for (int32_t k = 0; k < h; ++k) taps[k] = s + rest * taps[k];
  }
  const double sum = YVector::Sum(taps, h);
  for (int32_t k = 1; k <= h; ++k) taps[h + k] = taps[h - k];
  Total = 2.0 * sum + 1.0;
  YVector::MulConstantInPlace(float(1.0 / Total), taps, 2 * h + 1);
}

void YSmoothingKernel::Clear() {
  Taps.Resize(0, true);
  Work.Resize(0, true);
  FFTTaps.Resize(0, true);
  YFFTWorkArea* shared = FFT.SharedWork;
  FFT = YFFT();
  FFT.ShareWorkMemory(shared);
  FFTLength = 0;
  HalfWidth = 0;
  Width = 0.0;
  Shape = 0.0;
  Total = 0.0;
}

float* YSmoothingKernel::Extend(const float* source, int32_t n, int32_t length) {
  const int32_t h = HalfWidth;
  Work.Resize(length, false);
  float* work = Work.Data();
  YVector::Set(source[0], work, h);
  YVector::Copy(source, work + h, n);
  YVector::Set(source[n - 1], work + h + n, length - h - n);
  return work;
}

void YSmoothingKernel::PrepareFFT(int32_t m) {
  if (m == FFTLength) return;
  FFT.NormaliseInverse = true;
  FFT.SetSize(m);
  FFTTaps.Resize(m, false);
  const int32_t taps = 2 * HalfWidth + 1;
  YVector::Copy(Taps.Data(), FFTTaps.Data(), taps);
  YVector::Zero(FFTTaps.Data() + taps, m - taps);
  FFT.Forward(FFTTaps.Data());
  FFTLength = m;
}

void YSmoothingKernel::ApplyWeighted(const float* source, float* destination, int32_t n, bool allowFFT) {
  if (n <= 0) return;
  const int32_t h = HalfWidth;
  if (h <= 1) return CopyLine(source, destination, n);
  if (h < FFTHalfWidth || !allowFFT) {
    const float* work = Extend(source, n, n + 2 * h);
    ConvolveDirect(destination, work, n);
    return;
  }
  const int32_t m = YArrayDetail::PowerOfTwoNotBelow(n + 2 * h);
  float* work = Extend(source, n, m);
  ConvolveFFT(destination, work, n, m);
}

void YSmoothingKernel::ApplyMaximum(const float* source, float* destination, int32_t n) {
  if (n <= 0) return;
  const int32_t h = HalfWidth;
  if (h <= 1) return CopyLine(source, destination, n);
  const float* work = Extend(source, n, n + 2 * h);
  const float* taps = Taps.Data();
  const float total = float(Total);
  for (int32_t j = 0; j < n; ++j) {
    float largest = taps[0] * work[j];
    for (int32_t k = 1; k <= 2 * h; ++k) largest = std::max(largest, taps[k] * work[j + k]);
    destination[j] = total * largest;
  }
}

void YSmoothingKernel::ApplyPeriodic(const float* source, float* destination, int32_t n, bool allowFFT) {
  if (n <= 0) return;
  const int32_t h = HalfWidth;
  if (h < 2) return CopyLine(source, destination, n);
  const bool useFFT = allowFFT && h >= FFTHalfWidth;
  const int32_t length = useFFT ? YArrayDetail::PowerOfTwoNotBelow(n + 2 * h) : n + 2 * h;
  Work.Resize(length, false);
  FillPeriodic(source, Work.Data(), n, length);
  if (useFFT)
    ConvolveFFT(destination, Work.Data(), n, length);
  else
    ConvolveDirect(destination, Work.Data(), n);
}

void YSmoothingKernel::FillPeriodic(const float* block, float* work, int32_t n, int32_t workLength) const {
  if (n <= 0) return;
  // Every position reads the block modulo its length, so a kernel wider than
  // the block and the FFT's longer tail stay inside it.
  int32_t index = (n - HalfWidth % n) % n;
  for (int32_t i = 0; i < workLength; ++i) {
    work[i] = block[index];
    if (++index == n) index = 0;
  }
}

void YSmoothingKernel::ConvolveDirect(float* output, const float* work, int32_t n) const {
  // The product with tap 0 and one multiply-add pass per further tap, in one
  // pass over the output (each sum kept in a register over the taps).
  gKernelTable.ConvolveTapsFloat(output, work, Taps.Data(), 2 * HalfWidth + 1, n);
}

void YSmoothingKernel::ConvolveFFT(float* output, float* work, int32_t n, int32_t fftLength) {
  PrepareFFT(fftLength);
  FFT.Forward(work);
  MultiplyPackedSpectra(work, FFTTaps.Data(), fftLength);
  FFT.Inverse(work);
  if (std::fabs(FFT.OutputScale - 1.0f) >= kTolerance) YVector::MulConstantInPlace(FFT.OutputScale, work, fftLength);
  YVector::Copy(work + 2 * HalfWidth, output, n);
}
