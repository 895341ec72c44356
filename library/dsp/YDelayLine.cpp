#include "dsp/YDelayLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernels/KernelTable.h"
#include "platform/YVector.h"

namespace {

// The chunk size for short rings.
constexpr int32_t kSmallChunk = 16;
// The longest moving-average window (about six minutes at 48 kHz).
constexpr double kLongestWindow = double(1 << 24);

// samples[i] from the samples around fractional index a of the old array.
inline float Interpolate(const float* samples, double a) {
  const double whole = std::floor(a);
  const auto index = int32_t(whole);
  const double s0 = samples[index];
  const double s1 = samples[index + 1];
  return float(s0 + (s1 - s0) * (a - whole));
}

}  // namespace

void StretchLinear(float* samples, int32_t oldCount, int32_t newCount) {
  if (newCount < 2 || oldCount == newCount || oldCount <= 0) return;
  const int32_t n = newCount - 1;
  if (oldCount == 1) {
    std::fill(samples + 1, samples + newCount, samples[0]);
    return;
  }
  const double ratio = double(oldCount - 1) * (1.0 / double(n));
  if (oldCount > newCount) {
    // Shrinking reads at or above i: go upward.
    for (int32_t i = 1; i < n; ++i) samples[i] = Interpolate(samples, double(i) * ratio);
    samples[n] = samples[oldCount - 1];
    return;
  }
  // Growing reads at or below i: go downward, after placing the last sample.
  samples[n] = samples[oldCount - 1];
  for (int32_t i = newCount - 2; i >= 1; --i) samples[i] = Interpolate(samples, double(i) * ratio);
}

// ---------------------------------------------------------------------------
// YDelayLine

bool YDelayLine::SetLength(int32_t length) {
  RequestedLength = length;
  const int32_t newLength = length < 2 ? 1 : length;
  if (newLength == Length) return false;
  Unwrap();
  const int32_t oldLength = Length;
  if (oldLength < newLength) {
    if (Buffer.Count() < newLength) Buffer.ResizeZeroed(newLength, false);
    StretchLinear(Buffer.Data(), oldLength, newLength);
  } else {
    StretchLinear(Buffer.Data(), oldLength, newLength);
    // Long rings give memory back; shorter ones keep their block for the next
    // change.
    if (newLength >= ShrinkThreshold) {
      Buffer.Resize(newLength, false);
      const int32_t capacity = YAlignedFloatArray::CapacityFor(newLength);
      if (Buffer.Capacity() != capacity) Buffer.SetCapacity(capacity);
    }
  }
  Length = newLength;
  return true;
}

void YDelayLine::Unwrap() {
  const int32_t p = Position;
  if (p == 0) return;
  if (Buffer.Count() < Length + p) Buffer.Resize(Length + p, false);
  float* ring = Buffer.Data();
  std::memcpy(ring + Length, ring, size_t(p) * sizeof(float));
  std::memmove(ring, ring + p, size_t(Length) * sizeof(float));
  Position = 0;
}

void YDelayLine::ProcessShort(const float* input, float* output, int32_t count) {
  float* ring = Buffer.Data();
  const int32_t first = std::min(count, Length - Position);
  YVector::Copy(ring + Position, output, first);
  // What lies beyond the ring's end, when the block wraps.
  if (count > first) YVector::Copy(ring, output + first, count - first);
  WriteShort(input, count);
}

void YDelayLine::WriteShort(const float* input, int32_t count) {
  float* ring = Buffer.Data();
  if (count == Length) {
    YVector::Copy(input, ring, count);
    Position = 0;
    return;
  }
  const int32_t first = std::min(count, Length - Position);
  YVector::Copy(input, ring + Position, first);
  if (count > first) YVector::Copy(input + first, ring, count - first);
  Position = (Position + count) % Length;
}

// Audio thread.
void YDelayLine::Process(const float* input, float* output, int32_t count) {
  if (input == output) {
    ProcessInPlace(output, count);
    return;
  }
  if (count <= 0) return;
  if (RequestedLength <= 0) {
    YVector::Copy(input, output, count);
    return;
  }
  if (count <= Length) {
    ProcessShort(input, output, count);
    return;
  }
  if (Length >= kSmallChunk) {
    for (int32_t done = 0; done < count; done += Length) {
      ProcessShort(input + done, output + done, std::min(Length, count - done));
    }
    return;
  }
  float* ring = Buffer.Data();
  for (int32_t i = 0; i < count; ++i) {
    output[i] = ring[Position];
    ring[Position] = input[i];
    if (++Position == Length) Position = 0;
  }
}

// Audio thread: each sample trades places with the ring's oldest one, a run
// of samples at a time (the runs end where the ring wraps).
void YDelayLine::ProcessInPlace(float* data, int32_t count) {
  if (RequestedLength <= 0 || count <= 0) return;
  float* ring = Buffer.Data();
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(count - done, Length - Position);
    gKernelTable.SwapFloat(data + done, ring + Position, n);
    done += n;
    Position += n;
    if (Position == Length) Position = 0;
  }
}

// ---------------------------------------------------------------------------
// YLatencyDelay

bool YLatencyDelay::SetLength(int32_t length) {
  if (length == Length) return false;
  RequestedLength = length;
  const int32_t newLength = length < 2 ? 1 : length;
  const int32_t capacity = YAlignedFloatArray::CapacityFor(newLength);
  if (Buffer.Count() < newLength) {
    Buffer.Resize(newLength, false);
  } else {
    Buffer.Resize(newLength, false);
    if (Buffer.Capacity() != capacity) Buffer.SetCapacity(capacity);
  }
  // The old signal is discarded: start from silence rather than from
  // whatever the block held.
  Buffer.Clear();
  Length = newLength;
  Position = 0;
  return true;
}

// ---------------------------------------------------------------------------
// YMovingAverage

void YMovingAverage::SetLength(double length) {
  // NaN and anything below 2 give the one-sample window.
  int32_t newLength = 1;
  if (length >= 2.0) newLength = int32_t(std::trunc(std::min(length, kLongestWindow)));
  if (newLength == Ring.GetCount()) return;
  const int32_t capacity = newLength <= YArray<float, 8>::InlineCount ? newLength
                                                                      : YArrayDetail::PowerOfTwoNotBelow(newLength);
  if (newLength > Ring.GetCount()) {
    if (Ring.GetCapacity() < capacity) Ring.SetCapacity(capacity);
    while (Ring.GetCount() < newLength) Ring.Add(0.0f);
  } else {
    while (Ring.GetCount() > newLength) Ring.RemoveAt(Ring.GetCount() - 1, false, false);
    if (Ring.GetCapacity() != capacity) Ring.SetCapacity(capacity);
  }
  Scale = 1.0 / double(newLength);
  Reset();
}

void YMovingAverage::Reset() {
  Position = 0;
  Sum = 0.0;
  if (Ring.GetCount() > 0) std::memset(Ring.GetData(), 0, size_t(Ring.GetCount()) * sizeof(float));
}

void YMovingAverage::Free() {
  Position = 0;
  Sum = 0.0;
  Ring.Free();
}

// Audio thread.
void YMovingAverage::Process(const float* input, float* output, int32_t count) {
  if (count <= 0 || !RunSums(input, output, count)) return;
  const auto scale = float(Scale);
  if (scale == 0.0f) {
    YVector::Zero(output, count);
  } else if (scale != 1.0f) {
    YVector::MulConstantInPlace(scale, output, count);
  }
  YVector::ThresholdLessThanInPlace(output, count, 0.0f);
}

// Audio thread.
void YMovingAverage::Push(const float* input, int32_t count) {
  const int32_t window = Ring.GetCount();
  if (count <= 0 || window == 0) return;
  float* ring = Ring.GetData();
  if (count >= window) {
    YVector::Copy(input + (count - window), ring, window);
    Sum = double(YVector::Sum(ring, window));
    Position = 0;
    return;
  }
  double sum = Sum;
  int32_t position = Position;
  for (int32_t i = 0; i < count; ++i) {
    const float x = input[i];
    const float old = ring[position];
    ring[position] = x;
    sum = sum + (double(x) - double(old));
    if (++position == window) position = 0;
  }
  Sum = sum;
  Position = position;
}
