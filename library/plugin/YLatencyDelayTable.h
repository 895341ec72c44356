#pragma once
// YLatencyDelayTable: the multiband plug-in's latency-compensation delays, one
// entry per band (or bus) holding one delay line per channel. Shrinking
// releases the delay lines that fall off (their rings freed, length, capacity
// and position zeroed) before they leave the table, and an empty table or
// entry holds no storage.

#include <cstdint>

#include "core/YArray.h"
#include "dsp/YDelayLine.h"

struct YLatencyDelayEntry {
  // Cuts the list to n delay lines (nothing when n is not below the count).
  void Shrink(int32_t n);
  // Appends empty lines (no ring, length 0) up to n, or cuts down to n.
  void SetLineCount(int32_t n);

  YArray<YLatencyDelay, 2> Lines;
};

class YLatencyDelayTable {
 public:
  // Appends empty entries up to n (set-up).
  void Grow(int32_t n);
  // Cuts the table to n entries (nothing when n is not below the count).
  void Shrink(int32_t n);
  // Grows the table with empty entries to n, or cuts it to n.
  void SetBandCount(int32_t n) {
    if (n <= Count()) {
      Shrink(n);
    } else {
      Grow(n);
    }
  }
  // Unless keepLines, every line releases its ring and every entry its
  // storage; the table then holds no entries, and with freeStorage no
  // storage either.
  void Clear(bool keepLines, bool freeStorage);

  int32_t Count() const { return Entries.GetCount(); }
  YLatencyDelayEntry& operator[](int32_t index) { return Entries[index]; }

 private:
  YArray<YLatencyDelayEntry, 2> Entries;
};

// The name the multiband plug-in's per-band delays go by: one entry per band,
// one line per input bus and processing channel.
using YBandDelayTable = YLatencyDelayTable;
