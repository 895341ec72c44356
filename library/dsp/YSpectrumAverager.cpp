#include "dsp/YSpectrumAverager.h"

#include <algorithm>

#include "platform/YVector.h"

namespace YSpectrumAveragerDetail {

int32_t Common(std::span<const float> frame, int32_t bins) { return std::min(int32_t(frame.size()), bins); }
int32_t Common(std::span<float> out, int32_t bins) { return std::min(int32_t(out.size()), bins); }

// level = max(level, frame) per bin.
void RaiseTo(const float* frame, float* level, int32_t count) {
  for (int32_t k = 0; k < count; ++k) level[k] = std::max(level[k], frame[k]);
}

// out = sum / frames, or the floor before any frame.
void MeanOrFloor(const float* sum, int32_t frames, std::span<float> out, int32_t bins) {
  const int32_t n = Common(out, bins);
  if (frames < 1)
    YVector::Set(YSpectrumAverager::FloorValue, out.data(), n);
  else
    YVector::MulConstant(sum, float(1.0 / frames), out.data(), n);
}

}  // namespace YSpectrumAveragerDetail

std::unique_ptr<YSpectrumAverager> YSpectrumAverager::Create(int32_t curveType) {
  switch (curveType) {
    case MovingAverage:
      return std::make_unique<YSpectrumMovingAverage>();
    case LongTermAverage:
      return std::make_unique<YSpectrumLongTermAverage>();
    case DecayingPeak:
      return std::make_unique<YSpectrumDecayingPeak>();
    case PeakHold:
      return std::make_unique<YSpectrumPeakHold>();
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------------------
// YSpectrumMovingAverage

void YSpectrumMovingAverage::Setup(int32_t frameCount, int32_t fftSize, double) {
  const int32_t bins = BinsFor(fftSize);
  frameCount = std::max(frameCount, 1);
  if (bins == BinCount && frameCount == int32_t(Ring.size())) return;
  BinCount = bins;
  Sum.Resize(bins, false);
  Sum.Clear();
  Ring.clear();
  Ring.resize(size_t(frameCount));
  for (YAlignedFloatArray& frame : Ring) frame.ResizeZeroed(bins, false);
  Filled = 0;
  RingIndex = 0;
}

void YSpectrumMovingAverage::Reset() {
  Filled = 0;
  RingIndex = 0;
  Sum.Clear();
  for (YAlignedFloatArray& frame : Ring) frame.Clear();
}

void YSpectrumMovingAverage::Add(std::span<const float> frame) {
  if (Ring.empty()) return;
  const int32_t n = YSpectrumAveragerDetail::Common(frame, BinCount);
  float* oldest = Ring[size_t(RingIndex)].Data();
  YVector::SubInPlace(oldest, Sum.Data(), BinCount);
  YVector::AddInPlace(frame.data(), Sum.Data(), n);
  YVector::Copy(frame.data(), oldest, n);
  YVector::Zero(oldest + n, BinCount - n);
  RingIndex = (RingIndex + 1) % int32_t(Ring.size());
  Filled = std::min(Filled + 1, int32_t(Ring.size()));
}

void YSpectrumMovingAverage::Get(std::span<float> out) const {
  YSpectrumAveragerDetail::MeanOrFloor(Sum.Data(), Filled, out, BinCount);
}

// ---------------------------------------------------------------------------
// YSpectrumLongTermAverage

void YSpectrumLongTermAverage::Setup(int32_t, int32_t fftSize, double) {
  // The length and rate do not matter here: a set-up for the same size keeps
  // the sum (the reset that follows a reconfiguration clears it).
  const int32_t bins = BinsFor(fftSize);
  if (bins == BinCount) return;
  BinCount = bins;
  Sum.Resize(bins, false);
  Sum.Clear();
  FrameCount = 0;
}

void YSpectrumLongTermAverage::Reset() {
  Sum.Clear();
  FrameCount = 0;
}

void YSpectrumLongTermAverage::Add(std::span<const float> frame) {
  const int32_t n = YSpectrumAveragerDetail::Common(frame, BinCount);
  if (n < 1 || YVector::Max(frame.data(), n) < SilenceLevel) return;
  YVector::AddInPlace(frame.data(), Sum.Data(), n);
  ++FrameCount;
}

void YSpectrumLongTermAverage::Get(std::span<float> out) const {
  YSpectrumAveragerDetail::MeanOrFloor(Sum.Data(), FrameCount, out, BinCount);
}

// ---------------------------------------------------------------------------
// YSpectrumDecayingPeak

void YSpectrumDecayingPeak::Setup(int32_t, int32_t fftSize, double framesPerSecond) {
  const int32_t bins = BinsFor(fftSize);
  if (bins != BinCount) {
    BinCount = bins;
    Level.Resize(bins, false);
    YVector::Set(PeakStart, Level.Data(), bins);
  }
  // One unit per second whatever the frame rate.
  Decay = float(-1.0 / framesPerSecond);
}

void YSpectrumDecayingPeak::Reset() { YVector::Set(PeakStart, Level.Data(), BinCount); }

void YSpectrumDecayingPeak::Add(std::span<const float> frame) {
  YVector::AddConstantInPlace(Decay, Level.Data(), BinCount);
  YSpectrumAveragerDetail::RaiseTo(frame.data(), Level.Data(), YSpectrumAveragerDetail::Common(frame, BinCount));
}

void YSpectrumDecayingPeak::Get(std::span<float> out) const {
  YVector::Copy(Level.Data(), out.data(), YSpectrumAveragerDetail::Common(out, BinCount));
}

// ---------------------------------------------------------------------------
// YSpectrumPeakHold

void YSpectrumPeakHold::Setup(int32_t, int32_t fftSize, double) {
  const int32_t bins = BinsFor(fftSize);
  if (bins == BinCount) return;
  BinCount = bins;
  Level.Resize(bins, false);
  YVector::Set(PeakStart, Level.Data(), bins);
}

void YSpectrumPeakHold::Reset() { YVector::Set(PeakStart, Level.Data(), BinCount); }

void YSpectrumPeakHold::Add(std::span<const float> frame) {
  YSpectrumAveragerDetail::RaiseTo(frame.data(), Level.Data(), YSpectrumAveragerDetail::Common(frame, BinCount));
}

void YSpectrumPeakHold::Get(std::span<float> out) const {
  YVector::Copy(Level.Data(), out.data(), YSpectrumAveragerDetail::Common(out, BinCount));
}
