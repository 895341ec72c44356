#pragma once
// YGeneratorTableCache: rendered tables a signal generator keeps for reuse,
// each entry a lock and a 32-byte aligned sample buffer. The generator empties
// it when it is cleared and when it is destroyed.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YCriticalSection.h"
#include "dsp/YAlignedBuffer.h"

class YGeneratorTableCache {
 public:
  struct Entry {
    YCriticalSection Lock;
    YAlignedFloatArray Samples;
  };

  YGeneratorTableCache() = default;
  YGeneratorTableCache(const YGeneratorTableCache&) = delete;
  YGeneratorTableCache& operator=(const YGeneratorTableCache&) = delete;
  ~YGeneratorTableCache() { Clear(false, true); }

  // Takes an entry over; returns its position.
  int32_t Add(std::unique_ptr<Entry> entry);
  // Empties the cache. Without keep the entries are destroyed; with keep they
  // are only forgotten, their other owner keeps them. freeStorage also gives
  // the position array's memory back.
  void Clear(bool keep, bool freeStorage);

  int32_t GetCount() const { return int32_t(Entries.size()); }
  int32_t GetCapacity() const { return int32_t(Entries.capacity()); }
  Entry* GetEntry(int32_t index) const { return Entries[size_t(index)].get(); }

 private:
  std::vector<std::unique_ptr<Entry>> Entries;
};
