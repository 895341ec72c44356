#include "dsp/YFFTConvolver.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/YScratchBuffer.h"
#include "platform/YVector.h"

namespace {

// Gains closer to 1 than this are not applied.
constexpr double kUnityTolerance = 1e-10;

// Smallest power of two at or above size (size >= 1).
int32_t PowerOfTwoAtLeast(int32_t size) {
  int32_t p = 1;
  while (p < size) p <<= 1;
  return p;
}

// A scratch array from the process-wide pool, given back on scope exit.
class ScopedScratch {
 public:
  ScopedScratch() = default;
  ScopedScratch(const ScopedScratch&) = delete;
  ScopedScratch& operator=(const ScopedScratch&) = delete;
  ~ScopedScratch() { ReleaseScratchBuffer(Node); }

  float* Take(int32_t floats) {
    if (!Node) Node = YScratchBuffer::Acquire(floats * int32_t(sizeof(float)));
    return Node->Buffer;
  }

 private:
  YScratchBuffer* Node = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// YFloatFifo

void YFloatFifo::GrowRing(int32_t size) {
  if (size <= RingSize) return;
  if (Data.Count() < size) Data.Resize(size, false);
  RingSize = size;
}

template <typename Write>
void YFloatFifo::Append(int32_t n, Write&& write) {
  if (n <= 0) return;
  if (Wrapped) {
    const int32_t writeIndex = (ReadIndex + QueuedCount) % RingSize;
    if (ReadIndex - writeIndex >= n) {
      write(Data.Data() + writeIndex, 0, n);
      QueuedCount += n;
      return;
    }
    Linearize();
  }
  // The queued data lies in read .. read + count - 1.
  const int32_t end = ReadIndex + QueuedCount;
  const int32_t first = std::min(n, RingSize - end);
  if (first > 0) {
    write(Data.Data() + end, 0, first);
    QueuedCount += first;
    if (first == n) return;
  }
  const int32_t rest = n - std::max(first, 0);
  if (ReadIndex < rest) {
    GrowRing(PowerOfTwoAtLeast(ReadIndex + QueuedCount + rest));
    write(Data.Data() + ReadIndex + QueuedCount, n - rest, rest);
  } else {
    write(Data.Data(), n - rest, rest);
    Wrapped = true;
  }
  QueuedCount += rest;
}

void YFloatFifo::Push(const float* source, int32_t n) {
  Append(n, [source](float* destination, int32_t offset, int32_t count) {
    YVector::Copy(source + offset, destination, count);
  });
}

void YFloatFifo::PushValue(float value, int32_t n) {
  Append(n, [value](float* destination, int32_t, int32_t count) { YVector::Set(value, destination, count); });
}

void YFloatFifo::Pop(float* destination, int32_t n) {
  if (n <= 0) return;
  // More than is queued: the missing samples come out as silence.
  if (n > QueuedCount) {
    YVector::Zero(destination + QueuedCount, n - QueuedCount);
    n = QueuedCount;
  }
  const int32_t first = std::min(n, RingSize - ReadIndex);
  YVector::Copy(Data.Data() + ReadIndex, destination, first);
  const int32_t rest = n - first;
  if (rest > 0) {
    YVector::Copy(Data.Data(), destination + first, rest);
    ReadIndex = rest;
    Wrapped = false;
  } else {
    ReadIndex += first;
  }
  QueuedCount -= n;
  if (QueuedCount == 0 || ReadIndex == RingSize) {
    ReadIndex = 0;
    Wrapped = false;
  }
}

void YFloatFifo::Linearize() {
  if (ReadIndex == 0) return;
  const int32_t oldRingSize = RingSize;
  const int32_t end = ReadIndex + QueuedCount;
  if (RingSize < end) GrowRing(PowerOfTwoAtLeast(end));
  float* data = Data.Data();
  if (Wrapped) std::memcpy(data + oldRingSize, data, size_t(end - oldRingSize) * sizeof(float));
  std::memmove(data, data + ReadIndex, size_t(QueuedCount) * sizeof(float));
  ReadIndex = 0;
  Wrapped = false;
}

// ---------------------------------------------------------------------------
// YFFTConvolverStateArray

void YFFTConvolverStateArray::SetCount(int32_t n, bool shrink) {
  const int32_t count = States.Count();
  if (n > count) {
    // The array owns its states; a failed allocation leaves only whole ones.
    States.Resize(n, false);
    int32_t filled = count;
    try {
      for (; filled < n; ++filled) States[filled] = new YFFTConvolverState();
    } catch (...) {
      States.Resize(filled, false);
      throw;
    }
  } else if (n < count && shrink) {
    Truncate(n, false);
  }
}

void YFFTConvolverStateArray::Truncate(int32_t n, bool keep) {
  if (n < 0) n = 0;
  if (n > States.Count()) return;
  if (!keep) {
    for (int32_t i = n; i < States.Count(); ++i) delete States[i];
  }
  States.Resize(n, n == 0);
}

void YFFTConvolverStateArray::Clear(bool keep, bool freeStorage) {
  if (!keep) {
    for (int32_t i = 0; i < States.Count(); ++i) delete States[i];
  }
  States.Resize(0, freeStorage);
}

// ---------------------------------------------------------------------------
// YFFTConvolver

YFFTConvolver::YFFTConvolver() {
  Window.SetAttenuation(YSignalWindow::DefaultAttenuation);
  FFT.NormaliseInverse = true;
  FFT.OutputScale = 1.0f;
}

void YFFTConvolver::SetTapCount(int32_t count) { Taps.ResizeZeroed(std::max(count, 0), true); }

void YFFTConvolver::DesignLowpass(double cutoff, double sampleRate, int32_t length, double transition, bool windowed) {
  const int32_t tapCount = std::max(length, 0) | 1;
  int32_t effective = tapCount;
  SetTapCount(tapCount);
  if (transition > 0.0) {
    const double limit = std::trunc(KaiserLengthNumerator * sampleRate / (KaiserLengthDivisor * transition));
    // Out-of-range (or NaN) limits do not shorten the filter.
    if (limit >= 0.0 && limit < double(INT_MAX)) effective = std::min(effective, int32_t(limit) | 1);
  }
  float* taps = Taps.Data();
  const int32_t centre = tapCount / 2;
  const double ratio = 2.0 * cutoff / sampleRate;
  const double pi = std::numbers::pi;
  taps[centre] = float(ratio);
  for (int32_t k = 1; k <= effective / 2; ++k) {
    const auto tap = float(std::sin(pi * ratio * double(k)) / (pi * double(k)));
    taps[centre + k] = tap;
    taps[centre - k] = tap;
  }
  for (int32_t k = effective / 2 + 1; k <= tapCount / 2; ++k) {
    taps[centre + k] = 0.0f;
    taps[centre - k] = 0.0f;
  }
  EffectiveLength = effective;
  if (windowed) ApplyWindow(YSignalWindow::Kaiser);
}

void YFFTConvolver::ApplyWindow(int32_t windowType) {
  const int32_t tapCount = Taps.Count();
  const int32_t effective = std::min(EffectiveLength, tapCount);
  if (effective <= 0) return;
  // Rebuilt when the length or the type changed, so a table of another type
  // is never applied.
  Window.Update(effective, windowType, false);
  YVector::MulInPlace(Window.GetTable(), Taps.Data() + (tapCount - effective) / 2, effective);
}

void YFFTConvolver::InvertToHighpass() {
  const int32_t tapCount = Taps.Count();
  if (tapCount <= 0) return;
  const int32_t effective = std::clamp(EffectiveLength, 0, tapCount);
  float* taps = Taps.Data();
  for (int32_t i = (tapCount - effective) / 2; i <= (tapCount + effective) / 2 - 1; ++i) taps[i] = -taps[i];
  taps[tapCount / 2] += 1.0f;
}

void YFFTConvolver::UpdateSpectrum() {
  const int32_t tapCount = Taps.Count();
  const int32_t span = 2 * tapCount - 2;
  const int32_t n = span < 3 ? std::max(span, 0) : PowerOfTwoAtLeast(span);
  FFTSize = n;
  DirectGain = tapCount == 1 ? Taps[0] : 0.0f;
  Spectrum.Resize(n, true);
  if (n < 2) return;
  YVector::Copy(Taps.Data(), Spectrum.Data(), tapCount);
  YVector::Zero(Spectrum.Data() + tapCount, n - tapCount);
  FFT.SetSize(n);
  FFT.Forward(Spectrum.Data());
}

void YFFTConvolver::MultiplyByComplementOf(const YFFTConvolver& lowpass) {
  const int32_t n = FFTSize;
  if (n < 2) return;
  ScopedScratch scope;
  float* scratch = scope.Take(n);
  // Taps beyond this filter's transform length cannot be represented in it.
  const int32_t lowpassTaps = std::min(lowpass.Taps.Count(), n);
  YVector::MulConstant(lowpass.Taps.Data(), -1.0f, scratch, lowpassTaps);
  YVector::Zero(scratch + lowpassTaps, n - lowpassTaps);
  if (lowpass.Taps.Count() / 2 < n) scratch[lowpass.Taps.Count() / 2] += 1.0f;
  FFT.SetSize(n);
  FFT.Forward(scratch);
  MultiplyPackedSpectra(Spectrum.Data(), scratch, n);
}

void YFFTConvolver::CopyFrom(const YFFTConvolver& other) {
  if (&other == this) return;
  Taps.Resize(other.Taps.Count(), true);
  YVector::Copy(other.Taps.Data(), Taps.Data(), Taps.Count());
  Auxiliary.Resize(other.Auxiliary.Count(), true);
  YVector::Copy(other.Auxiliary.Data(), Auxiliary.Data(), Auxiliary.Count());
  EffectiveLength = other.EffectiveLength;
  // The window table is built again from its parameters: the same table.
  Window.SetAttenuation(other.Window.GetAttenuation());
  Window.Create(other.Window.GetLength(), other.Window.GetType(), false);
  Spectrum.Resize(other.Spectrum.Count(), true);
  YVector::Copy(other.Spectrum.Data(), Spectrum.Data(), Spectrum.Count());
  FFTSize = other.FFTSize;
  DirectGain = other.DirectGain;
  FFT.OutputScale = other.FFT.OutputScale;
  if (FFT.NormaliseInverse != other.FFT.NormaliseInverse) {
    // The flag is read when a plan is made: drop the current one.
    FFT.NormaliseInverse = other.FFT.NormaliseInverse;
    FFT.SetSize(0);
  }
  FFT.SetSize(FFTSize);
}

// Audio thread.
void YFFTConvolver::ProcessChannel(YFFTConvolverState& state, const float* in, float* out, int32_t count) {
  const int32_t n = FFTSize;
  if (n < 2) {
    // One tap (or none): a plain gain, without a block delay.
    if (count <= 0) return;
    if (in != out) YVector::Copy(in, out, count);
    YVector::MulConstantInPlace(DirectGain, out, count);
    return;
  }
  const int32_t block = n / 2;
  if (state.Tail.Count() < block) state.Tail.ResizeZeroed(block, false);
  if (state.Prime) {
    state.Prime = 0;
    state.OutputQueue.PushValue(0.0f, block);
  }
  state.InputQueue.Push(in, count);
  FFT.SetSize(n);

  if (state.Work.Count() < n) state.Work.Resize(n, false);
  const bool scaled = std::fabs(double(FFT.OutputScale) - 1.0) >= kUnityTolerance;
  float* tail = state.Tail.Data();
  float* scratch = state.Work.Data();
  while (state.InputQueue.Count() >= block) {
    state.InputQueue.Pop(scratch, block);
    YVector::Zero(scratch + block, n - block);
    FFT.Forward(scratch);
    MultiplyPackedSpectra(scratch, Spectrum.Data(), n);
    FFT.Inverse(scratch);
    if (scaled) YVector::MulConstantInPlace(FFT.OutputScale, scratch, n);
    YVector::AddInPlace(tail, scratch, block);
    state.OutputQueue.Push(scratch, block);
    YVector::Copy(scratch + block, tail, block);
  }
  if (count > 0) state.OutputQueue.Pop(out, count);
}
