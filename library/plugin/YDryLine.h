#pragma once
// YDryLine: the latency delay of the dry signal a bypass plays. While the
// plug-in processes, nobody listens to the line's output: every block only
// writes the block into the ring (Feed), so that a bypass that starts later
// finds the signal of a latency ago. Reading the delayed block out as well
// would cost a copy per channel and block for nothing. The ring and its
// position end exactly as Process leaves them.

#include <cstdint>

#include "dsp/YDelayLine.h"

class YDryLine : public YLatencyDelay {
 public:
  // Set-up: as YLatencyDelay::SetLength, with room for the ring alone, made
  // in one allocation. The capacity rule's power of two would reserve up to
  // as much again, never touched (a line of 8672 samples held 16384).
  bool SetLength(int32_t length) {
    if (length == Length) return false;
    const int32_t ring = length < 2 ? 1 : length;
    // The old signal is discarded anyway: nothing to copy into the new room.
    Buffer.Resize(0, false);
    if (Buffer.Capacity() != ring) Buffer.SetCapacity(ring);
    return YLatencyDelay::SetLength(length);
  }

  // Audio thread: the ring takes the block; nothing is read out. A block
  // longer than the ring passes through Process into `scratch` (count
  // samples), which then holds the delayed samples nobody reads.
  void Feed(const float* input, float* scratch, int32_t count) {
    if (count <= 0 || RequestedLength <= 0 || input == nullptr) return;
    if (count > Length) {
      Process(input, scratch, count);
      return;
    }
    WriteShort(input, count);
  }
};
