#pragma once
// YDrawerToYBitmap: the software drawer, YDrawer drawing into a YBitmap. Every
// native window without an OpenGL context draws through one aimed at its
// backing bitmap, and painters build one on the stack for a pass into a
// bitmap of their own.
//
// The target is borrowed: the drawer never owns it. The clip rectangle is the
// target's own, shared by every drawer on that bitmap. A null target, or one
// in palette mode (its one-byte index plane cannot take 32-bit pixels), draws
// nothing.
//
// Every drawing operation is one dispatcher: it runs inside the guard
// "YDrawerToYBitmap::<operation>", checks its arguments, draws nothing for a
// blend mode outside 1 to 26, and otherwise runs the loop made for the mode's
// operator (graphics/raster/YBlendOperators.h), clipped once per call. A call
// that writes pixels marks the target changed, so drawers that keep copies of
// bitmaps (textures) see the change.

#include <cstdint>

#include "graphics/YBitmap.h"
#include "graphics/YDrawer.h"

class YDrawerToYBitmap : public YDrawer {
 public:
  // The native window's form: the style queries go to parent.
  explicit YDrawerToYBitmap(YBitmap* target, YDrawer* parent = nullptr) : YDrawer(parent), Target(target) {}
  // The painter's form: the style queries are answered by style for the
  // control in the visual state.
  YDrawerToYBitmap(YBitmap* target, YControl* control, uint8_t state, YStyleBase* style) : Target(target) {
    BindStyle(control, state, style);
  }

  YBitmap* GetTarget() const { return Target; }
  // The software drawer the drawer's operations end in: the drawer itself, or
  // the one below the forwarding drawers (YOffsetDrawer, YControlDrawer) a
  // painter wraps around it; null for any other drawer (a GPU drawer). Art
  // kept at the drawn size is drawn 1:1 only through the software drawer,
  // whose stretch it reproduces.
  static YDrawerToYBitmap* Beneath(YDrawer& drawer);
  // The same, with the origin the forwarding drawers add to the caller's
  // coordinates on their way down (zero when the drawer is the software
  // drawer itself).
  static YDrawerToYBitmap* Beneath(YDrawer& drawer, YPoint& origin);
  // The native window aims its drawer at each new backing bitmap.
  void SetTarget(YBitmap* target) { Target = target; }

  // White with the opacity as alpha: the colour the blit loops receive.
  static constexpr YColor PackOpacity(uint8_t opacity) {
    return YColor::FromValue(uint32_t(opacity) << 24 | 0xFFFFFFu);
  }

  int32_t GetWidth() override;
  int32_t GetHeight() override;

  // The target's clip rectangle (empty without a target). SetClipRect
  // replaces it, limited to the bitmap; it does not intersect.
  YRect GetClipRect() override;
  void SetClipRect(YRect rect) override;

  // The unscaled blits (YDrawerToYBitmapBlits.cpp): PatBlt tiles dest with
  // the source rectangle of the pattern, anchored at dest's top-left corner;
  // BitBlt draws the bitmap from source onwards (Copy copies the pixels as
  // they are, whatever the opacity); AlphaMask paints the mask's coverage in
  // the colour. A source bitmap in palette mode draws nothing. The text slot
  // (YDrawerToYBitmapText.cpp) paints every glyph as AlphaMask does; its
  // rectangle only places the lines and does not clip.
  void PatBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override;
  void BitBlt(YRect dest, YBitmap* bitmap, YPoint source, uint8_t opacity, int32_t blend) override;
  void AlphaMask(YRect dest, YAlphaMask* mask, YPoint source, YColor color, int32_t blend) override;
  // BitBlt of under in Copy into copyDest, then BitBlt of bitmap into dest in
  // the blend, in one pass over the target's rows (the same pixels as the
  // two calls): a picture kept under a frame drawn over it at every paint.
  // In the target's own coordinates; under and bitmap may not be the target.
  void CopyThenBlend(YRect copyDest, YBitmap* under, YPoint underSource, YRect dest, YBitmap* bitmap, YPoint source,
                     uint8_t opacity, int32_t blend);
  void StretchBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override;
  using YDrawer::StretchBlt;
  void StretchBltH(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override;
  void StretchBltV(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override;
  void RotatedBlt(YRect dest, YBitmap* bitmap, YRect source, float angle, uint8_t opacity, int32_t blend) override;
  void StretchBltArc(YRect dest, YBitmap* bitmap, YRect source, double angle1, double angle2, uint8_t opacity,
                     int32_t blend) override;
  void DrawAlignedText(YFont* font, YRect rect, const YString& text, uint8_t alignment, YColor color,
                       int32_t blend) override;
  // The line chain: the first LineTo or LineToF after the drawer is built or
  // after EndLineTo only stores its point; each later one draws from the
  // target's line position of its kind (integer or double) to its point and
  // stores the point. Both kinds count on LineToCount; a call in a mode
  // outside 1 to 26, or to the stored point, draws nothing and still counts.
  // Lines are one pixel wide whatever the style's width, and the colour's
  // alpha is their opacity.
  void LineTo(YPoint point, const YLineStyle& style) override;
  void Line(YPoint a, YPoint b, const YLineStyle& style) override;
  void LineToF(YPointF point, const YLineStyle& style) override;
  void LineF(YPointF a, YPointF b, const YLineStyle& style) override;
  void EndLineTo() override;
  int32_t GetLineToCount() const { return LineToCount; }

  // The one-pixel outline: the top and bottom rows, and the columns between
  // them when the rectangle is at least three rows tall. Corners given
  // reversed are swapped first.
  void Rectangle(YRect rect, YColor color, int32_t blend) override;
  // Opaque AlphaBlend and every Copy fill store the colour's four bytes,
  // alpha included; the other modes blend at the colour's alpha.
  void FillRectangle(YRect rect, YColor color, int32_t blend) override;
  // One FillRectangle per column (direction 1) or row inside the clip
  // rectangle, each in the colour of its place in the whole rectangle.
  void FillRectangleGradient(YRect rect, YColor first, YColor second, int32_t direction, int32_t blend) override;

  // The round shapes (graphics/raster/YRoundShapes.h): straight parts at the
  // colour's alpha, curved edges anti-aliased. Radii are limited to half the
  // rectangle's smaller side; a circle below radius 1 is its centre pixel,
  // stored as by SetPixel; a disc below radius 1 draws nothing.
  void RoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) override;
  void FillRoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) override;
  void Circle(YPoint centre, int32_t radius, YColor color, int32_t blend) override;
  void FillCircle(YPoint centre, int32_t radius, YColor color, int32_t blend) override;
  // Triangles and polygons (YDrawerToYBitmapPolygons.cpp) are closed contours
  // filled under the non-zero winding rule, boundary pixels included, each
  // pixel once, at the colour's alpha (graphics/raster/YPolygonLoops.h).
  void FillTriangle(YPoint a, YPoint b, YPoint c, YColor color, int32_t blend) override;
  // One segment between each two consecutive points that differ (by 1e-10
  // or more in x or y for PolyLineF), each leaving the target's line position
  // at its end. The chain counter is not touched.
  void PolyLine(const YPointArray& points, const YLineStyle& style, YPoint offset) override;
  void PolyLineF(const YPointFArray& points, const YLineStyle& style, YPoint offset) override;
  // The offset is added to each point first; FillPolygonF then truncates
  // each coordinate toward zero (NaN and values beyond the 32-bit range held
  // at its ends).
  void FillPolygon(const YPointArray& points, YColor color, int32_t blend, YPoint offset) override;
  void FillPolygonF(const YPointFArray& points, YColor color, int32_t blend, YPoint offset) override;
  // PolyLineF under another name.
  void PaintHorizontalPolyLine(const YPointFArray& points, const YLineStyle& style, YPoint offset) override;
  // The graphs append their closing points to the caller's list, fill it
  // through FillPolygonF (the source's BaseColor (0) for the whole area) and
  // cut the list back to its own count, also when the fill throws.
  void PaintHorizontalGraph(YPointFArray& points, int32_t baseline, YGraphColorSource& colors, int32_t blend,
                            YPoint offset) override;
  void PaintHorizontalIntervalGraph(YPointFArray& upper, const YPointFArray& lower, YColor color, int32_t blend,
                                    YPoint offset) override;
  // Stores the colour's four bytes into one pixel inside the clip, unblended.
  void SetPixel(YPoint point, YColor color) override;

 protected:
  // The target when it can take 32-bit pixels, else null.
  YBitmap* DrawTarget() const { return Target != nullptr && !Target->IsPaletteMode() ? Target : nullptr; }
  // Swaps reversed corners.
  static void Normalize(YRect& rect);

 private:
  YBitmap* Target;
  // LineTo and LineToF calls since the drawer was built or the last EndLineTo.
  int32_t LineToCount = 0;
};
