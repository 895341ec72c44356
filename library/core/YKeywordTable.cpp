#include "core/YKeywordTable.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/YArray.h"
#include "core/YStringCompare.h"

uint32_t YKeywordTableBase::Hash(YTextView text, int32_t prefixLength) {
  uint32_t h = 1;
  const int32_t end = std::min(text.Length, prefixLength);
  for (int32_t i = 0; i < end; ++i) {
    // Only the low byte of the folded character counts, so an 8-bit text and
    // its 16-bit copy hash alike. Accents are folded as the comparison folds
    // them, so an accented word lands in the bucket of its plain keyword.
    const int32_t code = int32_t(static_cast<int8_t>(static_cast<uint8_t>(FoldNoCase(text[i]) & 0xFF)));
    h ^= uint32_t(code * (i + 5));
  }
  return h;
}

int32_t YKeywordTableBase::Find(YTextView word) const {
  EnsureBuilt();
  int32_t slot = BucketOf(word);
  while (slot != Count) {
    const int32_t index = Slots[slot];
    const char* keyword = Keywords[index];
    if (CompareNoCase(word, YTextView(keyword, int32_t(std::strlen(keyword)))) == 0) return index;
    slot = Chain[slot];
  }
  return -1;
}

int32_t YKeywordTableBase::GetPrefixLength() const {
  EnsureBuilt();
  return PrefixLength;
}

const int32_t* YKeywordTableBase::GetSlots() const {
  EnsureBuilt();
  return Slots;
}

const int32_t* YKeywordTableBase::GetChain() const {
  EnsureBuilt();
  return Chain;
}

void YKeywordTableBase::EnsureBuilt() const {
  // The flag is published only after the build has finished; a lookup that
  // sees it set reads the finished tables without taking anything.
  if (Built.load(std::memory_order_acquire)) return;
  std::call_once(BuildOnce, [this] {
    Build();
    Built.store(true, std::memory_order_release);
  });
}

void YKeywordTableBase::Build() const {
  const int32_t n = Count;
  // Per-keyword lengths and buckets, per-bucket counts and the slots taken by
  // the first pass. The build runs once per table, so its scratch may allocate.
  YArray<int32_t, 32> lengths;
  YArray<int32_t, 32> buckets;
  YArray<int32_t, 32> counts;
  YArray<uint8_t, 32> used;
  int32_t longest = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t length = int32_t(std::strlen(Keywords[k]));
    lengths.Add(length);
    buckets.Add(0);
    counts.Add(0);
    used.Add(0);
    longest = std::max(longest, length);
  }
  auto view = [&](int32_t k) { return YTextView(Keywords[k], lengths[k]); };

  // Choose the prefix length: the first one whose longest chain is below 3
  // and whose score beats the best so far, else the best-scoring one.
  int32_t chosen = 1;
  int32_t bestScore = INT_MAX;
  int32_t bestPrefix = 1;
  bool stoppedEarly = false;
  for (int32_t p = 1; p <= longest; ++p) {
    for (int32_t b = 0; b < n; ++b) counts[b] = 0;
    for (int32_t k = 0; k < n; ++k) ++counts[int32_t(Hash(view(k), p) % uint32_t(n))];
    int32_t largest = 0;
    int32_t notHeading = 0;
    for (int32_t b = 0; b < n; ++b) {
      largest = std::max(largest, counts[b]);
      notHeading += std::max(counts[b], 1);
    }
    notHeading -= n;
    const int32_t d = notHeading * largest;
    if (d + p < bestScore) {
      if (largest < 3) {
        chosen = p;
        stoppedEarly = true;
        break;
      }
      bestPrefix = p;
      bestScore = d + p / 4;
    }
  }
  if (!stoppedEarly) chosen = bestPrefix;
  PrefixLength = chosen;
  for (int32_t k = 0; k < n; ++k) buckets[k] = BucketOf(view(k));

  // Coalesced chaining. The first keyword of each bucket takes the slot of the
  // bucket's number; the others fill the free slots in list order, each linked
  // directly behind its bucket's head.
  for (int32_t s = 0; s < n; ++s) {
    Chain[s] = n;
    Slots[s] = -1;
  }
  for (int32_t k = 0; k < n; ++k) {
    const int32_t b = buckets[k];
    if (used[b] == 0) {
      Slots[b] = k;
      used[b] = 1;
    }
  }
  // Which keywords took a head slot in the first pass.
  YArray<uint8_t, 32> placed;
  for (int32_t k = 0; k < n; ++k) placed.Add(0);
  for (int32_t s = 0; s < n; ++s) {
    if (used[s] != 0) placed[Slots[s]] = 1;
  }
  int32_t cursor = 0;
  for (int32_t k = 0; k < n; ++k) {
    if (placed[k] != 0) continue;
    while (used[cursor] != 0) ++cursor;
    const int32_t head = buckets[k];
    Slots[cursor] = k;
    Chain[cursor] = Chain[head];
    Chain[head] = cursor;
    ++cursor;
  }
}
