#include "graphics/YRaster.h"

#include <algorithm>

#include "core/YException.h"

YRasterAttachment::~YRasterAttachment() = default;
YTextureDescriptor::~YTextureDescriptor() = default;

YRaster::~YRaster() {
  for (int32_t i = 0; i < SlotCount; ++i) ReleaseSlot(i);
}

void YRaster::AttachOwned(int32_t index, int32_t id, std::unique_ptr<YRasterAttachment> object) {
  ReleaseSlot(index);
  Slots[index] = Slot{id, SlotOwned, object.release()};
}

void YRaster::AttachBorrowed(int32_t index, int32_t id, YRasterAttachment* object) {
  ReleaseSlot(index);
  Slots[index] = Slot{id, SlotBorrowed, object};
}

void YRaster::ReleaseSlot(int32_t index) {
  Slot& slot = Slots[index];
  // The slot is the owning container of an owned attachment.
  if (slot.Kind == SlotOwned) std::unique_ptr<YRasterAttachment> owned(slot.Object);
  slot = Slot{};
}

bool YRaster::ClipRect(YRect& rect) const {
  rect.Left = std::max(rect.Left, Clip.Left);
  rect.Top = std::max(rect.Top, Clip.Top);
  rect.Right = std::min(rect.Right, Clip.Right);
  rect.Bottom = std::min(rect.Bottom, Clip.Bottom);
  return rect.IsEmpty();
}

namespace {

// One axis of ClipBlit, in 64 bits so that no edge arithmetic can overflow.
// Returns false when nothing is left on the axis.
bool ClipBlitAxis(int32_t& low, int32_t& high, int32_t& source, int32_t clipLow, int32_t clipHigh,
                  int32_t sourceSize) {
  int64_t l = low, h = high, s = source;
  if (l < clipLow) {
    s += clipLow - l;
    l = clipLow;
  }
  if (s < 0) {
    l -= s;
    s = 0;
  }
  h = std::min<int64_t>(h, clipHigh);
  if (h - l + s >= sourceSize) h = l + sourceSize - s - 1;
  if (h < l) return false;
  // Non-empty: l and h lie inside the clip range and s inside the source.
  low = int32_t(l);
  high = int32_t(h);
  source = int32_t(s);
  return true;
}

}  // namespace

bool YRaster::ClipBlit(YRect& dest, const YRaster& source, YPoint& sourcePosition) const {
  if (dest.IsEmpty()) return true;
  if (!ClipBlitAxis(dest.Left, dest.Right, sourcePosition.X, Clip.Left, Clip.Right, source.Width)) return true;
  return !ClipBlitAxis(dest.Top, dest.Bottom, sourcePosition.Y, Clip.Top, Clip.Bottom, source.Height);
}

bool YRaster::IsWithinLimit(int64_t width, int64_t height) {
  if (width < 0 || height < 0 || width > MaxSide || height > MaxSide) return false;
  return width * height <= MaxPixels;
}

void YRaster::CheckLimit(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return;
  if (!IsWithinLimit(width, height)) ThrowException("Raster size exceeds the supported limit.");
}

void YRaster::TakeGeometry(YRaster& other) {
  Width = other.Width;
  Height = other.Height;
  Clip = other.Clip;
  Texture = std::move(other.Texture);
  other.SetEmptySize();
}
