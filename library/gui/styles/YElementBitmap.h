#pragma once
// YElementBitmap: one "image" child of a look: the bitmap itself, read from
// the style's resources and prepared once (frame decoding, inversion,
// contrast, saturation, main-colour tints), with its own colourisation and
// placement header (inherited from its look), and a cache of copies tinted
// with controls' colorize colours, most recently used first.
//
// YElementBitmapList: a look's owned bitmaps in document order.

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/YBitmap.h"
#include "gui/styles/YElementPlacement.h"
#include "system/YXmlNode.h"

class YElementImage;
class YStyle;

class YElementBitmap : public YElementPlacement {
 public:
  // The cache is cut back to this many copies before a new one is added, so
  // it never holds more than one more.
  static constexpr int32_t TintCacheTrim = 32;

  YElementBitmap() = default;
  YElementBitmap(const YElementBitmap&) = delete;
  YElementBitmap& operator=(const YElementBitmap&) = delete;

  // Reads the "image" child over the look's header and loads and prepares
  // its bitmap. Raises "Could not find required attribute (id)." without an
  // "id"; an unknown image is a transparent 1 x 1 bitmap.
  void Load(const YXmlNode& node, YStyle& style, const YElementImage& look);
  // Makes this a deep copy of the source: its header, its own copy of the
  // bitmap and of every cached tinted copy.
  void CopyFrom(const YElementBitmap& source);

  // The bitmap tinted with the colorize colour by the look's
  // changeColorByColorize and colorize switches (the look's colourisation),
  // from the cache or made and put at its front.
  const YBitmap& GetTintedCopy(YColor colorize, const YElementColorization& look);
  int32_t GetTintCacheCount() const { return int32_t(TintCache.size()); }
  // The colour of the cached copy at the position (0 the most recent).
  YColor GetTintCacheKey(int32_t index) const { return TintCache[size_t(index)].Key; }

  // A frame strip is a vertical strip of square frames as wide as the
  // bitmap: height / width of them; an empty bitmap has none.
  int32_t GetFrameCount() const;

  YBitmap bitmap;

 private:
  struct TintEntry {
    YColor Key;
    std::unique_ptr<YBitmap> Copy;
  };
  std::vector<TintEntry> TintCache;
};

class YElementBitmapList {
 public:
  int32_t GetCount() const { return int32_t(Entries.size()); }
  bool IsEmpty() const { return Entries.empty(); }
  YElementBitmap& operator[](int32_t index) const { return *Entries[size_t(index)]; }
  YElementBitmap& GetFirst() const { return *Entries.front(); }
  YElementBitmap& GetLast() const { return *Entries.back(); }
  // A new empty bitmap at the end.
  YElementBitmap& Append();
  // Deletes every bitmap with its tinted copies; with freeStorage the array's
  // memory is released too.
  void Clear(bool freeStorage);
  // Hands every bitmap to the caller and leaves the list empty.
  std::vector<std::unique_ptr<YElementBitmap>> Detach(bool freeStorage);
  // Replaces the list by deep copies of the source's bitmaps.
  void CopyFrom(const YElementBitmapList& source);

 private:
  std::vector<std::unique_ptr<YElementBitmap>> Entries;
};
