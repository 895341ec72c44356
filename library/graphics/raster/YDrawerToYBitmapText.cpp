// Text of the software drawer: the layout places the glyphs, and each glyph's
// mask is blended in the colour by the mask loop of the call's mode.

#include "core/YGuard.h"
#include "graphics/YFont.h"
#include "graphics/YFontFace.h"
#include "graphics/YTextLayout.h"
#include "graphics/YTextSource.h"
#include "graphics/raster/YBlitLoops.h"
#include "graphics/raster/YDrawerToYBitmap.h"

void YDrawerToYBitmap::DrawAlignedText(YFont* font, YRect rect, const YString& text, uint8_t alignment, YColor color,
                                       int32_t blend) {
  YGuard("YDrawerToYBitmap::AlignedTextOut", [&] {
    YBitmap* target = DrawTarget();
    if (target == nullptr || font == nullptr) return;
    const YFontFace* face = font->GetFace();
    if (face == nullptr || face->GetHandle() == nullptr) return;
    YBlend::WithOperator(blend, [&]<class Operator>(std::type_identity<Operator>) {
      // The rectangle only places the lines; the glyphs are clipped by the
      // target's clip rectangle alone.
      YPlainTextSource source(text, font);
      YTextLayout layout(rect, &source, alignment);
      YGlyphPosition glyph;
      bool drawn = false;
      while (layout.NextGlyph(glyph)) {
        if (glyph.Mask == nullptr) continue;
        drawn |= BlendAlphaMask<Operator>(*target, glyph.GetMaskRect(), *glyph.Mask, YPoint{0, 0}, color);
      }
      if (drawn) target->SetChanged();
    });
  });
}
