#pragma once
// YPeakHoldWindow: the maximum of the last L values of a stream, exactly, in
// constant time per value on average. It keeps the last L values in a ring
// and, in a second ring, the positions of the values that can still become
// the maximum (candidates), whose values decrease from the oldest to the
// newest.
//
// SetLength allocates (set-up); Push runs on the audio thread and never does.

#include <cstdint>

#include "dsp/YAlignedBuffer.h"

class YPeakHoldWindow {
 public:
  // The value of the newest candidate after a reset: below every sample, so
  // the first value pushed removes the initial candidate.
  static constexpr float ResetBackValue = -3.4e38f;

  YPeakHoldWindow() { SetLength(1, true); }

  // Sets the window length (a length below 2 is 1). Unless force is set, the
  // same length changes nothing. Otherwise the window restarts empty (all
  // values 0, one candidate at position 0).
  void SetLength(int32_t length, bool force);
  // Empties the window without changing its length.
  void Clear();
  // Frees both rings (length and positions stay).
  void Free();

  // Audio thread: enters v and returns the maximum of the last Length values.
  float Push(float v);

  int32_t GetLength() const { return Length; }
  int32_t GetCandidateCount() const { return CandidateCount; }
  // Memory held by the two rings, in elements each.
  int32_t GetCapacity() const { return Samples.Capacity(); }

 private:
  int32_t Length = 1;
  int32_t WritePosition = 0;
  YAlignedFloatArray Samples;
  float BackValue = ResetBackValue;
  int32_t CandidateCount = 0;
  int32_t CandidateHead = 0;
  YAlignedVector<int32_t> Candidates;
};
