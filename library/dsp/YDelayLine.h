#pragma once
// Sample-stream helpers for the audio thread:
//   YDelayLine     a ring buffer delaying a signal by whole samples; a length
//                  change keeps the buffered signal, stretched linearly.
//   YLatencyDelay  the latency-compensation delay: a length change discards
//                  the buffered signal.
//   YMovingAverage a running-sum moving average that never goes below zero.
// None of them locks, throws or allocates while processing; memory is only
// allocated when a length changes.

#include <cstdint>
#include <utility>

#include "core/YArray.h"
#include "dsp/YAlignedBuffer.h"
#include "platform/YVector.h"

// Resamples samples[0 .. oldCount) linearly onto samples[0 .. newCount), in
// place (interpolation in double). The array must hold the larger count.
// samples[0] never changes.
void StretchLinear(float* samples, int32_t oldCount, int32_t newCount);

class YDelayLine {
 public:
  YDelayLine() = default;
  YDelayLine(const YDelayLine&) = delete;
  YDelayLine& operator=(const YDelayLine&) = delete;
  // Lines move with the records that hold them; the moved-from line is an
  // empty pass-through.
  YDelayLine(YDelayLine&& other) noexcept { *this = std::move(other); }
  YDelayLine& operator=(YDelayLine&& other) noexcept {
    if (this != &other) {
      Buffer = std::move(other.Buffer);
      Length = std::exchange(other.Length, 0);
      RequestedLength = std::exchange(other.RequestedLength, 0);
      Position = std::exchange(other.Position, 0);
    }
    return *this;
  }
  virtual ~YDelayLine() = default;

  // An empty pass-through holding no memory: length, requested length and
  // position 0, the ring freed.
  void Free() {
    Length = RequestedLength = Position = 0;
    Buffer.SetCapacity(0);
  }
  // The same pass-through, keeping the ring's memory (zeroed) for the next
  // length: what the audio thread may do after set-up reserved the ring.
  void Empty() {
    Buffer.Clear();
    Length = RequestedLength = Position = 0;
  }

  // Sets the delay in samples and keeps the buffered signal, stretched onto
  // the new length. A length of 0 or less makes the line a pass-through (the
  // ring keeps one sample). Returns false when the ring length stays the same.
  bool SetLength(int32_t length);

  // Audio thread: delays a block from one array into another (the same array
  // runs ProcessInPlace).
  void Process(const float* input, float* output, int32_t count);
  // Audio thread: delays a block in place.
  void ProcessInPlace(float* data, int32_t count);

  // Rotates the ring so that the oldest sample is at index 0.
  void Unwrap();

  int32_t GetLength() const { return Length; }
  int32_t GetRequestedLength() const { return RequestedLength; }
  int32_t GetPosition() const { return Position; }
  YAlignedFloatArray& GetBuffer() { return Buffer; }
  const YAlignedFloatArray& GetBuffer() const { return Buffer; }

  // Buffers at least this long give memory back when they shrink.
  static constexpr int32_t ShrinkThreshold = 1250000;

 protected:
  // Ring storage; its count is at least the length.
  YAlignedFloatArray Buffer;
  // Ring length; 0 until the first length change, then at least 1.
  int32_t Length = 0;
  // The last value given to SetLength; 0 or less means pass-through.
  int32_t RequestedLength = 0;
  // Index of the oldest sample, the next one to go out.
  int32_t Position = 0;

  // Block not longer than the ring: the ring takes the input, nothing is read
  // out (the write half of ProcessShort).
  void WriteShort(const float* input, int32_t count);

 private:
  // Block not longer than the ring: output = delayed samples, ring = input.
  void ProcessShort(const float* input, float* output, int32_t count);
};

class YLatencyDelay : public YDelayLine {
 public:
  // Sets the delay in samples and discards the buffered signal: the position
  // goes to 0 and the ring content is left for the owner to clear. Returns
  // false (and changes nothing) when the argument is the current length.
  bool SetLength(int32_t length);
};

struct YMovingAverage {
  // Sets the window length in samples (truncated, at least 1). A new length
  // clears the state; the same length keeps it.
  void SetLength(double length);
  // Zeroes position, sum and ring.
  void Reset();
  // Zeroes position and sum and frees the ring (the scale stays).
  void Free();

  // Audio thread: filters a block; input and output may be the same array.
  // Without a window the output is silence.
  void Process(const float* input, float* output, int32_t count);
  // Audio thread: Process's first stage, the window's running sums, unscaled
  // (input and output may be the same array). Without a window the output is
  // silence and the answer false.
  bool RunSums(const float* input, float* output, int32_t count);
  // Audio thread: feeds a block into the window without output.
  void Push(const float* input, int32_t count);

  int32_t GetLength() const { return Ring.GetCount(); }

  // Ring index of the oldest sample.
  int32_t Position = 0;
  // Running sum of the samples in the ring.
  double Sum = 0.0;
  // 1 / window length.
  double Scale = 0.0;
  // The last window-length input samples.
  YArray<float, 8> Ring;
};

// Inline: the detectors' averaging calls it too, on every block.
inline bool YMovingAverage::RunSums(const float* input, float* output, int32_t count) {
  const int32_t window = Ring.GetCount();
  if (window == 0) {
    YVector::Zero(output, count);
    return false;
  }
  float* ring = Ring.GetData();
  double sum = Sum;
  int32_t position = Position;
  for (int32_t i = 0; i < count; ++i) {
    const float x = input[i];
    const float old = ring[position];
    ring[position] = x;
    sum = double(x) + (sum - double(old));
    output[i] = float(sum);
    if (++position == window) position = 0;
  }
  Sum = sum;
  Position = position;
  return true;
}
