#pragma once
// YScaledArtCache: art a control draws at a size other than its image's,
// kept stretched at that size. The software drawer's stretch samples every
// pixel bilinearly on every paint and then blends the samples; a copy
// stretched once by the same drawer (with Copy, onto an unclipped
// destination) and blended 1:1 on later paints gives the same pixels, at the
// cost of the blend alone.
//
// Each copy is keyed by its bitmap, the source rectangle in it and the drawn
// size, so the frames of a film strip are copies of their own. Asking for
// another size empties the cache first (the control was resized), and the
// copies together stay within the byte limit (DefaultByteLimit: a 75-frame
// strip at 150 % of 146 x 100 is 10 MB), the one used longest ago dropped
// first; the owner's end (the editor closing) frees them. The bitmaps are
// borrowed: a copy stays right while its bitmap keeps the pixels of the
// rectangle and the row and column around it (a control's images; rows decoded
// from the top never change once decoded).
//
// One control's, on the editor's thread: nothing is shared, nothing locked.

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/YBitmap.h"

class YScaledArtCache {
 public:
  static constexpr int64_t DefaultByteLimit = int64_t(16) << 20;

  explicit YScaledArtCache(int64_t byteLimit = DefaultByteLimit) : ByteLimit(byteLimit) {}

  // The source rectangle (pixel centres, inclusive) of bitmap stretched to
  // width x height: the software drawer's StretchBlt with Copy, made on the
  // first ask. Null for an empty or palette-mode bitmap, size or rectangle,
  // or a copy alone larger than the limit.
  YBitmap* GetCopy(YBitmap& bitmap, const YRect& source, int32_t width, int32_t height);
  void Clear();
  int32_t GetCount() const { return int32_t(Copies.size()); }
  int64_t GetBytes() const { return Bytes; }

 private:
  struct Copy {
    const YBitmap* Bitmap = nullptr;
    YPoint BitmapSize;
    YRect Source;
    uint64_t Used = 0;
    std::unique_ptr<YBitmap> Scaled;
  };
  int64_t ByteLimit;
  std::vector<Copy> Copies;
  YPoint Size;
  int64_t Bytes = 0;
  uint64_t Clock = 0;
};
