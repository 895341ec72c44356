#pragma once
// YCaptionList: a small list of shared captions (the value control's context
// menu keeps its entries in one). Each entry holds one reference.

#include <cstdint>

#include "core/YArray.h"
#include "graphics/YCaption.h"

class YCaptionList {
 public:
  // Appends an entry sharing the caption.
  void Add(const YCaptionRef& caption) { Entries.Add(caption); }
  // Releases every entry (the last holder of a caption destroys it) and the
  // storage.
  void Clear() { Entries.Free(); }
  int32_t GetCount() const { return Entries.GetCount(); }
  const YCaptionRef& operator[](int32_t index) const { return Entries[index]; }

 private:
  YArray<YCaptionRef, 4> Entries;
};
