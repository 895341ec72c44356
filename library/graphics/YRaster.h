#pragma once
// YRaster: the base of the two kinds of raster image, YBitmap (colour pixels)
// and YAlphaMask (coverage bytes). It holds what both share: the pixel size, an
// inclusive clip rectangle, the changed and scaled flags, the pixel scale, eight
// attachment slots for objects that other layers hang on a raster, and the
// texture descriptor a GPU drawer keeps its per-raster data in.
//
// Every size that comes from data (image files, mask streams) is checked
// against one raster limit before anything is allocated: sides up to 262 144
// pixels and at most 2^26 pixels in all. The sizes are computed in 64 bits.

#include <cstdint>
#include <memory>

#include "core/YGraphicsTypes.h"

// An object attached to a raster; owned ones are deleted through this.
class YRasterAttachment {
 public:
  virtual ~YRasterAttachment();
};

// Per-raster data of a drawer that keeps copies of rasters (GPU textures). The
// raster only owns and deletes it.
class YTextureDescriptor {
 public:
  virtual ~YTextureDescriptor();
};

class YRaster {
 public:
  // Flag bits.
  static constexpr uint8_t FlagChanged = 0x01;      // pixels, palette, coverage or size changed
  static constexpr uint8_t FlagNoSmoothing = 0x02;  // enlarged by nearest pixel (both directions larger)
  static constexpr uint8_t FlagScaled = 0x04;       // logical size = drawer's scaled size / pixel scale
  // Attachment slots; a slot of kind SlotOwned deletes its object on release.
  static constexpr int32_t SlotCount = 8;
  static constexpr int32_t SlotFree = 0;
  static constexpr int32_t SlotBorrowed = 1;
  static constexpr int32_t SlotOwned = 2;
  // The raster limit for sizes that come from data.
  static constexpr int32_t MaxSide = 262144;
  static constexpr int64_t MaxPixels = int64_t(1) << 26;

  // Sampling modes of the stretching and scaling operations. Masks sample
  // bilinearly in both filtering modes; other values draw nothing.
  static constexpr int32_t SampleNearest = 0;
  static constexpr int32_t SampleLinear = 1;
  static constexpr int32_t SampleCubic = 2;

  struct Slot {
    int32_t Id = -1;
    int32_t Kind = SlotFree;
    YRasterAttachment* Object = nullptr;
  };

  YRaster(const YRaster&) = delete;
  YRaster& operator=(const YRaster&) = delete;
  virtual ~YRaster();

  int32_t GetWidth() const { return Width; }
  int32_t GetHeight() const { return Height; }
  bool IsEmpty() const { return Width <= 0 || Height <= 0; }
  const YRect& GetClipRect() const { return Clip; }

  uint8_t GetFlags() const { return Flags; }
  void SetFlags(uint8_t flags) { Flags = flags; }
  bool IsChanged() const { return (Flags & FlagChanged) != 0; }
  void SetChanged() { Flags |= FlagChanged; }
  void ClearChanged() { Flags = uint8_t(Flags & ~FlagChanged); }
  bool IsScaled() const { return (Flags & FlagScaled) != 0; }
  int8_t GetPixelScale() const { return PixelScale; }
  void SetPixelScale(int8_t scale) { PixelScale = scale; }

  const Slot& GetSlot(int32_t index) const { return Slots[index]; }
  // Puts an object into a slot, releasing what the slot held. An owned object
  // is deleted when the slot is released; a borrowed one is not.
  void AttachOwned(int32_t index, int32_t id, std::unique_ptr<YRasterAttachment> object);
  void AttachBorrowed(int32_t index, int32_t id, YRasterAttachment* object);
  void ReleaseSlot(int32_t index);

  YTextureDescriptor* GetTextureDescriptor() const { return Texture.get(); }
  void SetTextureDescriptor(std::unique_ptr<YTextureDescriptor> texture) { Texture = std::move(texture); }

  // Intersects rect with the clip rectangle in place; true when nothing is left.
  bool ClipRect(YRect& rect) const;
  // Clips a copy of source, read from sourcePosition, into dest against this
  // raster's clip rectangle and the source's size, adjusting both in place;
  // true when nothing is left.
  bool ClipBlit(YRect& dest, const YRaster& source, YPoint& sourcePosition) const;

  // Whether a width x height raster lies within the raster limit (0 x 0 does).
  // Negative sides are outside it.
  static bool IsWithinLimit(int64_t width, int64_t height);
  // Raises "Raster size exceeds the supported limit." (code 0) for a positive
  // size outside the limit; every Create calls it before allocating.
  static void CheckLimit(int64_t width, int64_t height);

 protected:
  YRaster() = default;

  void DeleteTextureDescriptor() { Texture.reset(); }
  // Width, height and clip for an empty raster.
  void SetEmptySize() {
    Width = 0;
    Height = 0;
    Clip = YRect::Empty();
  }
  // Width, height and the whole raster as clip.
  void SetSize(int32_t width, int32_t height) {
    Width = width;
    Height = height;
    Clip = YRect::FromSize(width, height);
  }
  // Moves size, clip and texture descriptor from other (which keeps its flags).
  void TakeGeometry(YRaster& other);

  int32_t Width = 0;
  int32_t Height = 0;
  YRect Clip = YRect::Empty();
  uint8_t Flags = FlagScaled;
  int8_t PixelScale = 1;

 private:
  Slot Slots[SlotCount];
  std::unique_ptr<YTextureDescriptor> Texture;
};
