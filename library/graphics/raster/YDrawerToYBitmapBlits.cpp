// Unscaled blits of the software drawer: a bitmap, a tiled pattern, and a
// coverage mask in one colour.

#include <algorithm>

#include "core/YGuard.h"
#include "graphics/raster/YBlitLoops.h"
#include "graphics/raster/YDrawerToYBitmap.h"

namespace {

// A bitmap whose pixels the blit loops can read: 32-bit and not empty.
bool IsBlitSource(const YBitmap* bitmap) {
  return bitmap != nullptr && !bitmap->IsPaletteMode() && !bitmap->IsEmpty();
}

}  // namespace

void YDrawerToYBitmap::PatBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  YGuard("YDrawerToYBitmap::PatBlt", [&] {
    YBitmap* target = DrawTarget();
    if (target == nullptr || !IsBlitSource(bitmap)) return;
    // Tiles may come from style files: only the part inside the pattern is
    // read, and a reversed tile is empty.
    const YRect tile{std::max(source.Left, 0), std::max(source.Top, 0), std::min(source.Right, bitmap->GetWidth() - 1),
                     std::min(source.Bottom, bitmap->GetHeight() - 1)};
    YBlend::WithOperator(blend, [&]<class Operator>(std::type_identity<Operator>) {
      if (BlendPattern<Operator>(*target, dest, *bitmap, tile, dest.Left, dest.Top, PackOpacity(opacity).Alpha))
        target->SetChanged();
    });
  });
}

void YDrawerToYBitmap::BitBlt(YRect dest, YBitmap* bitmap, YPoint source, uint8_t opacity, int32_t blend) {
  YGuard("YDrawerToYBitmap::BitBlt", [&] {
    YBitmap* target = DrawTarget();
    if (target == nullptr || !IsBlitSource(bitmap)) return;
    // Copy copies the pixels as they are, alpha included, whatever the
    // opacity; the rectangle copy marks the target changed itself.
    if (blend == BlendCopy) {
      target->CopyRect(dest, *bitmap, source);
      return;
    }
    YBlend::WithOperator(blend, [&]<class Operator>(std::type_identity<Operator>) {
      if (BlendBitmap<Operator>(*target, dest, *bitmap, source, PackOpacity(opacity).Alpha)) target->SetChanged();
    });
  });
}

void YDrawerToYBitmap::CopyThenBlend(YRect copyDest, YBitmap* under, YPoint underSource, YRect dest, YBitmap* bitmap,
                                     YPoint source, uint8_t opacity, int32_t blend) {
  YGuard("YDrawerToYBitmap::CopyThenBlend", [&] {
    YBitmap* target = DrawTarget();
    if (target == nullptr) return;
    const bool copies = IsBlitSource(under) && under != target;
    const bool blends = IsBlitSource(bitmap) && bitmap != target;
    // A blend in Copy, a missing side or a source that is the target: the
    // two calls as they are.
    if (!copies || !blends || blend == BlendCopy || SharesPixels(*target, *under) || SharesPixels(*target, *bitmap)) {
      if (copies) BitBlt(copyDest, under, underSource, 255, BlendCopy);
      if (blends) BitBlt(dest, bitmap, source, opacity, blend);
      return;
    }
    const bool known = YBlend::WithOperator(blend, [&]<class Operator>(std::type_identity<Operator>) {
      if (CopyThenBlendBitmap<Operator>(*target, copyDest, *under, underSource, dest, *bitmap, source,
                                        PackOpacity(opacity).Alpha))
        target->SetChanged();
    });
    // A mode outside the known ones blends nothing; the copy is still made.
    if (!known) BitBlt(copyDest, under, underSource, 255, BlendCopy);
  });
}

void YDrawerToYBitmap::AlphaMask(YRect dest, YAlphaMask* mask, YPoint source, YColor color, int32_t blend) {
  YGuard("YDrawerToYBitmap::AlphaMask", [&] {
    YBitmap* target = DrawTarget();
    if (target == nullptr || mask == nullptr) return;
    YBlend::WithOperator(blend, [&]<class Operator>(std::type_identity<Operator>) {
      if (BlendAlphaMask<Operator>(*target, dest, *mask, source, color)) target->SetChanged();
    });
  });
}
