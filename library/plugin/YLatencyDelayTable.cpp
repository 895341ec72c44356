#include "plugin/YLatencyDelayTable.h"

#include <algorithm>

namespace {

// Releases the elements from n on and drops them; storage goes at count 0.
template <typename Array, typename Release>
void ShrinkArray(Array& array, int32_t n, Release&& release) {
  n = std::max(n, int32_t(0));
  const int32_t count = array.GetCount();
  if (n >= count) return;
  for (int32_t i = n; i < count; ++i) release(array[i]);
  if (n == 0) {
    array.Clear(false, true);
    return;
  }
  for (int32_t i = count - 1; i >= n; --i) array.RemoveAt(i, false, i == n);
}

}  // namespace

void YLatencyDelayEntry::Shrink(int32_t n) {
  ShrinkArray(Lines, n, [](YLatencyDelay& line) { line.Free(); });
}

void YLatencyDelayEntry::SetLineCount(int32_t n) {
  if (n <= Lines.GetCount()) {
    Shrink(n);
    return;
  }
  while (Lines.GetCount() < n) Lines.Add(YLatencyDelay());
}

void YLatencyDelayTable::Clear(bool keepLines, bool freeStorage) {
  if (!keepLines) {
    for (int32_t i = 0; i < Entries.GetCount(); ++i) Entries[i].Shrink(0);
  }
  Entries.Clear(false, freeStorage);
}

void YLatencyDelayTable::Grow(int32_t n) {
  while (Entries.GetCount() < n) Entries.Add(YLatencyDelayEntry());
}

void YLatencyDelayTable::Shrink(int32_t n) {
  ShrinkArray(Entries, n, [](YLatencyDelayEntry& entry) { entry.Shrink(0); });
}
