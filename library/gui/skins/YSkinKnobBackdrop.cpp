// The knob over the window's background: the box a blended strip's paint
// fills itself, and its first frames kept composed over that background.

#include <algorithm>
#include <memory>

#include "graphics/YBitmap.h"
#include "graphics/YClipGuard.h"
#include "graphics/YDrawer.h"
#include "graphics/YOffsetDrawer.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/skins/YSkinKnob.h"

bool YSkinKnob::TakesBackdrop() const {
  // The "empty" look (type 0) is never asked to paint.
  return blend && images.GetCount() > 0 && fillerX.GetCount() == 0 && fillerY.GetCount() == 0 && controlType != 0;
}

YRect YSkinKnob::TakeBackdrop(const Backdrop& given) {
  backdropBox = YRect::Empty();
  backdrop = given;
  const YPoint extent = GetEffectiveSize();
  const int32_t w = extent.X, h = extent.Y;
  if (given.Art == nullptr || !TakesBackdrop() || w <= 0 || h <= 0 || !IsEffectivelyVisible()) return backdropBox;
  // The position a paint of a part of the knob shows; a paint of all of it
  // may take a newer one, whose first frame then has no composed picture
  // for the box: that paint copies the backdrop itself.
  const double p = shown.valid && RefreshesByPicture() ? shown.position : GetPaintPosition();
  const Strip strip = StripAt(w, p);
  if (strip.Variant == nullptr) return backdropBox;
  const YRect box = FrameCover(strip, strip.First, w, h);
  if (box.IsEmpty()) return backdropBox;
  // The box lies inside the backdrop's pixels, and every frame's picture of
  // its size fits in the limit.
  const YRect art{given.Origin.X + box.Left, given.Origin.Y + box.Top, given.Origin.X + box.Right,
                  given.Origin.Y + box.Bottom};
  if (art.Left < 0 || art.Top < 0 || art.Right >= given.Art->GetWidth() || art.Bottom >= given.Art->GetHeight())
    return backdropBox;
  if (box.GetWidth() * box.GetHeight() * int64_t(sizeof(YColor)) * strip.Count > ComposedByteLimit) return backdropBox;
  backdropBox = box;
  return backdropBox;
}

int64_t YSkinKnob::GetComposedBytes() const { return composed.Bytes; }

void YSkinKnob::PaintBackdrop(YDrawer& drawer, const YRect& box) {
  if (box.IsEmpty() || backdrop.Art == nullptr) return;
  YClipGuard inside(drawer, box, true);
  if (inside.IsEmpty()) return;
  drawer.BitBlt(box, backdrop.Art, YPoint{backdrop.Origin.X + box.Left, backdrop.Origin.Y + box.Top}, 255, BlendCopy);
}

YBitmap* YSkinKnob::ComposedFrame(const Strip& strip, uint8_t alpha, const YRect& box, int32_t w, int32_t h,
                                  bool copied) {
  const int32_t index = std::clamp(strip.First, 0, strip.Count - 1);
  if (backdrop.Art == nullptr || box != FrameCover(strip, index, w, h)) return nullptr;
  Composed& c = composed;
  if (c.Art != backdrop.Art || c.Origin != backdrop.Origin || c.Stamp != backdrop.Stamp ||
      c.Variant != strip.Variant || c.Extent != YPoint{w, h} || c.Alpha != alpha ||
      int32_t(c.Frames.size()) != strip.Count) {
    c = Composed{backdrop.Art, backdrop.Origin, backdrop.Stamp, strip.Variant, YPoint{w, h}, alpha, {}, 0};
    c.Frames.resize(size_t(strip.Count));
  }
  ComposedBox& kept = c.Frames[size_t(index)];
  if (kept.Picture != nullptr && kept.Box == box) return kept.Picture.get();
  // The backdrop copied and the frame blended by the same drawer calls as a
  // paint without the picture makes, in a bitmap of the box's size.
  const int32_t bw = int32_t(box.GetWidth()), bh = int32_t(box.GetHeight());
  auto made = std::make_unique<YBitmap>(bw, bh);
  YDrawerToYBitmap target(made.get());
  target.SetClipRect(YRect::FromSize(bw, bh));
  YOffsetDrawer moved(&target, YPoint{-box.Left, -box.Top}, w, h);
  PaintBackdrop(moved, box);
  PaintFrame(moved, strip, index, alpha, w, h, copied);
  const auto bytesOf = [](const YBitmap* b) { return b == nullptr ? 0 : int64_t(b->GetWidth()) * b->GetHeight() * 4; };
  c.Bytes += bytesOf(made.get()) - bytesOf(kept.Picture.get());
  kept = ComposedBox{box, std::move(made)};
  return kept.Picture.get();
}
