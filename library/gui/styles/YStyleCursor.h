#pragma once
// YStyleCursor: one of the style's sixteen standard cursors: its 64 x 64
// image with alpha (decoded on first use), the hot spot, the alpha below
// which the window system makes a pixel transparent, and eight attachment
// slots in which the window system caches the native cursor it builds from
// the image.

#include <cstdint>
#include <memory>

#include "graphics/YBitmap.h"
#include "graphics/YRaster.h"

struct YStyleCursor {
  // The slots are those of a raster: as many, of the same kinds (an owned
  // object is deleted when the slots are released).
  static constexpr int32_t SlotCount = YRaster::SlotCount;

  struct Slot {
    int32_t Tag = -1;
    int32_t Kind = YRaster::SlotFree;
    YRasterAttachment* Borrowed = nullptr;
    std::unique_ptr<YRasterAttachment> Owned;
    YRasterAttachment* GetObject() const { return Kind == YRaster::SlotOwned ? Owned.get() : Borrowed; }
  };

  YStyleCursor() = default;
  YStyleCursor(const YStyleCursor&) = delete;
  YStyleCursor& operator=(const YStyleCursor&) = delete;

  void AttachOwned(int32_t index, int32_t tag, std::unique_ptr<YRasterAttachment> object);
  void AttachBorrowed(int32_t index, int32_t tag, YRasterAttachment* object);
  // Frees every slot (deleting owned objects) and the image.
  void ReleaseAttachments();

  std::unique_ptr<YBitmap> Image;
  int16_t HotSpotX = 0;
  int16_t HotSpotY = 0;
  uint8_t AlphaThreshold = 0;
  Slot Slots[SlotCount];
};
