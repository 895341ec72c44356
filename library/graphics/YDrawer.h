#pragma once
// YDrawer: the one drawing interface of the GUI. Controls, captions, frames and
// graphs paint through its 48 virtual operations, whichever drawer stands
// behind it: the software drawer over a bitmap, the OpenGL drawer of a window,
// or a forwarding drawer (YOffsetDrawer, YControlDrawer) that shifts
// coordinates on the way to another drawer.
//
// Besides drawing, a drawer answers the style questions of the painting code
// (icons, bitmaps, fonts, colours, metrics, scaling), so painting code needs
// nothing but its drawer. A drawer answers them in one of two forms:
//   - bound: from its own control, visual state and style (BindStyle);
//   - delegated: by asking the same question of its parent drawer.
// A drawer with neither a binding nor a parent answers neutrally (no icon, no
// bitmap, no font, colours unchanged, metric 0, lengths unscaled).
//
// Rectangles, points and colours are passed by value; a drawer never changes
// what its caller holds. No operation reports bad geometry: empty rectangles,
// empty point lists and null images draw nothing. A drawer is used by one
// thread at a time and takes no locks.

#include <cstdint>

#include "core/YArray.h"
#include "core/YGraphicsTypes.h"
#include "core/YString.h"

class YAlphaMask;
class YBitmap;
class YControl;
class YFont;
class YGraphColorSource;
class YRaster;
class YStyleBase;
struct YFrameStyle;

// How a drawn pixel combines with the pixel below (the words of style
// definitions, BlendModeKeywords). Every drawing operation takes one as an
// int32; values outside 1 to 26 draw nothing.
enum YBlendMode : int32_t {
  BlendNone = 0,
  BlendAlphaBlend = 1,
  BlendCombine = 2,
  BlendModulate = 3,
  BlendScreen = 4,
  BlendModulateScreen = 5,
  BlendScreenModulate = 6,
  BlendColor = 7,
  BlendColorWithSaturation = 8,
  BlendColorMulSaturation = 9,
  BlendCopyS = 10,
  BlendCopyV = 11,
  BlendCopy = 12,
  BlendOverlay = 13,
  BlendInvert = 14,
  BlendAdd = 15,
  BlendSubtract = 16,
  BlendAverage = 17,
  BlendMin = 18,
  BlendMax = 19,
  BlendLighten = 20,
  BlendDarken = 21,
  BlendDifference = 22,
  BlendIncContrast = 23,
  BlendDecContrast = 24,
  BlendLightenByContrast = 25,
  BlendDarkenByContrast = 26,
};

// Whether a blend mode draws at all.
constexpr bool IsDrawingBlendMode(int32_t blend) { return blend >= BlendAlphaBlend && blend <= BlendDarkenByContrast; }

// Colour, width in pixels and blend mode of a line.
struct YLineStyle {
  YColor Color;
  int32_t Width = 1;
  int32_t BlendMode = BlendAlphaBlend;

  bool operator==(const YLineStyle&) const = default;
};
// The rasteriser's name for a line style.
using YPen = YLineStyle;

using YPointArray = YArray<YPoint, 32>;
// Graph painters hand these to the vector code: heap blocks 32-byte aligned.
using YPointFArray = YArray<YPointF, 32, true>;

// Fit flags of AlphaMaskFit and BitBltFit. Without any of the horizontal
// flags the image is centred horizontally, likewise vertically. Stretch wins
// over the alignments, left over right and top over bottom.
enum YFitFlags : uint8_t {
  FitLeft = 0x01,
  FitRight = 0x02,
  FitStretchWidth = 0x04,
  FitTop = 0x08,
  FitBottom = 0x10,
  FitStretchHeight = 0x20,
};

// How a bitmap piece fills a rectangle (the words of ImageFillKeywords).
enum YBitmapLayout : uint8_t {
  LayoutStretch = 0,   // StretchBlt
  LayoutHPattern = 1,  // StretchBltV: repeated across, stretched down
  LayoutVPattern = 2,  // StretchBltH: repeated down, stretched across
  LayoutPattern = 3,   // PatBlt
  LayoutDisabled = 4,  // a bit: nothing is drawn
};

class YDrawer {
 public:
  YDrawer() = default;
  // A drawer that forwards to parent (not owned).
  explicit YDrawer(YDrawer* parent) : Parent(parent) {}
  YDrawer(const YDrawer&) = delete;
  YDrawer& operator=(const YDrawer&) = delete;

  // ---- the 48 operations, in their order ----

  // Drawers own nothing they draw with.
  virtual ~YDrawer();

  // The size of the drawing surface. Base form: the size override when
  // non-zero, else the parent's size minus the origin (0 without a parent).
  virtual int32_t GetWidth();
  virtual int32_t GetHeight();

  // Style queries (bound or delegated, see above).
  virtual YAlphaMask* GetStyleIcon(int32_t index);
  virtual YBitmap* GetStyleBitmap(int32_t index);
  // Index -1 stands for the painted control's own font.
  virtual YFont* GetFont(int32_t index);
  virtual YColor GetColor(int32_t index);
  virtual YColor ResolveColor(YColor color);
  virtual int32_t GetMetric(int32_t index);
  virtual int32_t ScaleX(int32_t length);
  virtual int32_t ScaleY(int32_t length);
  // The visual state passed with style queries: 1 enabled, 2 focused, 4 under
  // the mouse, 8 pressed.
  virtual uint8_t GetState();
  virtual void SetState(uint8_t state);

  // The clip rectangle in this drawer's coordinates.
  virtual YRect GetClipRect() = 0;
  virtual void SetClipRect(YRect rect) = 0;

  // Blits. Opacity applies to the whole image.
  // The source part repeated over dest from dest's top-left corner.
  virtual void PatBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) = 0;
  // 1:1 from the source position; dest is cut to what the bitmap holds (CutToImage).
  virtual void BitBlt(YRect dest, YBitmap* bitmap, YPoint source, uint8_t opacity, int32_t blend) = 0;
  // The colour through the mask at 1:1 (coverage times colour alpha); dest cut as for BitBlt.
  virtual void AlphaMask(YRect dest, YAlphaMask* mask, YPoint source, YColor color, int32_t blend) = 0;
  // The source part scaled to fill dest.
  virtual void StretchBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) = 0;
  // Base form: each coordinate rounded to the nearest integer (halves to
  // even), then the integer StretchBlt.
  virtual void StretchBlt(const YRectF& dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend);
  // A mask or bitmap at its own size. Base forms: AlphaMask and BitBlt.
  virtual void AlphaMaskExact(YRect dest, YAlphaMask* mask, YPoint source, YColor color, int32_t blend);
  virtual void BitBltExact(YRect dest, YBitmap* bitmap, YPoint source, uint8_t opacity, int32_t blend);
  // Stretched across and repeated down; stretched down and repeated across.
  virtual void StretchBltH(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) = 0;
  virtual void StretchBltV(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) = 0;
  // Scaled to dest and turned by angle (radians) about dest's centre.
  virtual void RotatedBlt(YRect dest, YBitmap* bitmap, YRect source, float angle, uint8_t opacity, int32_t blend) = 0;
  // The sector between the two angles (radians, either order) as seen from
  // dest's centre; nothing when they differ by less than 1e-10.
  virtual void StretchBltArc(YRect dest, YBitmap* bitmap, YRect source, double angle1, double angle2, uint8_t opacity,
                             int32_t blend) = 0;

  // The text laid out in rect (alignment: the text layout's flags), each
  // glyph's coverage painted in the colour, once. Painting code calls
  // AlignedTextOut, which adds the text shadow.
  virtual void DrawAlignedText(YFont* font, YRect rect, const YString& text, uint8_t alignment, YColor color,
                               int32_t blend) = 0;

  // Line chain: the first LineTo after EndLineTo (or ever) only sets the start.
  virtual void LineTo(YPoint point, const YLineStyle& style) = 0;
  virtual void Line(YPoint a, YPoint b, const YLineStyle& style) = 0;
  virtual void LineToF(YPointF point, const YLineStyle& style) = 0;
  virtual void LineF(YPointF a, YPointF b, const YLineStyle& style) = 0;
  virtual void EndLineTo() = 0;

  // One-pixel outline on the four inclusive edges.
  virtual void Rectangle(YRect rect, YColor color, int32_t blend) = 0;
  virtual void FillRectangle(YRect rect, YColor color, int32_t blend) = 0;
  // Direction 1: first at the left, second at the right; otherwise first at
  // the top, second at the bottom.
  virtual void FillRectangleGradient(YRect rect, YColor first, YColor second, int32_t direction, int32_t blend) = 0;
  virtual void RoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) = 0;
  virtual void FillRoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) = 0;
  virtual void Circle(YPoint centre, int32_t radius, YColor color, int32_t blend) = 0;
  virtual void FillCircle(YPoint centre, int32_t radius, YColor color, int32_t blend) = 0;
  virtual void FillTriangle(YPoint a, YPoint b, YPoint c, YColor color, int32_t blend) = 0;

  // Point lists: every point is moved by offset.
  virtual void PolyLine(const YPointArray& points, const YLineStyle& style, YPoint offset) = 0;
  virtual void PolyLineF(const YPointFArray& points, const YLineStyle& style, YPoint offset) = 0;
  virtual void FillPolygon(const YPointArray& points, YColor color, int32_t blend, YPoint offset) = 0;
  virtual void FillPolygonF(const YPointFArray& points, YColor color, int32_t blend, YPoint offset) = 0;
  // A polyline whose x coordinates rise from point to point.
  virtual void PaintHorizontalPolyLine(const YPointFArray& points, const YLineStyle& style, YPoint offset) = 0;
  // The area between the curve and y = baseline, coloured by the source. An
  // implementation may append to the list while it draws; it leaves the list
  // as it found it.
  virtual void PaintHorizontalGraph(YPointFArray& points, int32_t baseline, YGraphColorSource& colors, int32_t blend,
                                    YPoint offset) = 0;
  // The band between two curves; the upper list is restored as for PaintHorizontalGraph.
  virtual void PaintHorizontalIntervalGraph(YPointFArray& upper, const YPointFArray& lower, YColor color,
                                            int32_t blend, YPoint offset) = 0;
  // The colour written without blending, only inside the clip rectangle.
  virtual void SetPixel(YPoint point, YColor color) = 0;

  // ---- text ----
  // The entry point of all painting code for text: nothing when the colour's
  // alpha is 0 or the font has no open face; a shadow first (the colour's red,
  // green and blue inverted, one pixel right and down) when the face's line
  // height is at least 11 and (alpha + 1) x text-shadow strength >= 256; then
  // the text. Runs inside the guard "YDrawer::AlignedTextOut".
  void AlignedTextOut(YFont* font, YRect rect, const YString& text, uint8_t alignment, YColor color, int32_t blend);

  // ---- bitmap helpers ----
  // Fits the source part of the mask (span from size, or the source's own when
  // size.X < 0) into the box by the fit flags, never enlarging it, and paints
  // it in the colour; returns the rectangle drawn into ((0, 0, -1, -1) when
  // nothing is drawn).
  YRect AlphaMaskFit(YRect box, YAlphaMask* mask, YRect source, uint8_t flags, YColor color, int32_t blend,
                     YPoint size);
  // The same for a bitmap with an opacity.
  YRect BitBltFit(YRect box, YBitmap* bitmap, YRect source, uint8_t flags, uint8_t opacity, int32_t blend,
                  YPoint size);
  // The whole bitmap stretched to a rectangle of size centred on the point.
  void PaintBitmapCentered(YPoint centre, YBitmap* bitmap, YPoint size, uint8_t opacity, int32_t blend);
  // The bitmap scaled to the rectangle's width, aspect kept, top-aligned; the
  // rest below is the last keptRows rows stretched, or the colour when none
  // are kept. A bitmap without pixels draws nothing.
  void PaintBitmapFitWidth(YRect rect, YBitmap* bitmap, int32_t keptRows, YColor color, uint8_t opacity,
                           int32_t blend);
  // One piece by its layout; nothing for an empty bitmap or the Disabled bit;
  // a layout above 3 without that bit raises "Invalid bitmap layout flags
  // specified for processing.".
  void PaintBitmapLayout(YRect rect, YBitmap* bitmap, YRect source, uint8_t layout, uint8_t opacity, int32_t blend);
  // Nine-piece painting: corners of borders.X x borders.Y kept undistorted
  // (scaled by at most scale), edges and centre by their layouts. Returns the
  // scale used.
  double PaintBitmapBorders(YRect dest, YBitmap* bitmap, YRect source, YPoint borders, uint8_t centreLayout,
                            uint8_t edgeLayoutTopBottom, uint8_t edgeLayoutLeftRight, uint8_t opacity, int32_t blend,
                            double scale);

  // ---- frames and gradients ----
  // Fill and border of a styled frame.
  void PaintFrame(const YFrameStyle& frame);
  // The fill of a gradient type (0 to 7); other types draw nothing.
  void FillGradient(YRect rect, YColor first, YColor second, int32_t gradientType, int32_t blend);
  // Direction 2: top half first to second, bottom half back; any other
  // direction the left and right halves likewise, with that direction.
  void FillMirroredGradient(YRect rect, YColor first, YColor second, int32_t direction, int32_t blend);
  // FillRectangleGradient as one-pixel FillRectangle lines, only those inside
  // the clip rectangle. Direction 1 runs left to right, any other top to bottom.
  void FillGradientLines(YRect rect, YColor first, YColor second, int32_t direction, int32_t blend);
  // The straight border bands of a frame in its line colour and blend, inset
  // along the band's length.
  void PaintFrameVerticalBands(const YFrameStyle& frame, int32_t inset, bool left, bool right);
  void PaintFrameHorizontalBands(const YFrameStyle& frame, int32_t inset, bool top, bool bottom);

  // ---- base state ----
  YDrawer* GetParent() const { return Parent; }
  YPoint GetOrigin() const { return Origin; }
  void SetOrigin(YPoint origin) { Origin = origin; }
  // 0 means derived from the parent.
  void SetSize(int32_t width, int32_t height) {
    SizeWidth = width;
    SizeHeight = height;
  }
  uint8_t GetTextShadowStrength() const { return TextShadowStrength; }
  void SetTextShadowStrength(uint8_t strength) { TextShadowStrength = strength; }

  // Makes the style queries bound: answered by the style for the control
  // (opaque here: handed through to the style) in the visual state. The
  // control's font index is handed in by whoever binds (the drawing layer
  // cannot read a control): GetFont(-1) asks for it, or for font 0 without
  // a control.
  void BindStyle(YControl* control, uint8_t state, YStyleBase* style, int32_t controlFont = 0);
  bool IsStyleBound() const { return StyleBound; }
  YControl* GetControl() const { return Control; }
  YStyleBase* GetStyle() const { return Style; }

  // dest cut to what an image of its size holds from the source position:
  // right <= left + width - source.X - 1, bottom likewise. For the BitBlt and
  // AlphaMask implementations.
  static YRect CutToImage(YRect dest, const YRaster& image, YPoint source);

 protected:
  YDrawer* Parent = nullptr;
  YPoint Origin;
  int32_t SizeWidth = 0;
  int32_t SizeHeight = 0;
  uint8_t TextShadowStrength = 0;

 private:
  bool StyleBound = false;
  uint8_t VisualState = 0;
  int32_t ControlFont = 0;
  YControl* Control = nullptr;
  YStyleBase* Style = nullptr;
};

// A 64-bit coordinate limited to the int32 range.
constexpr int32_t LimitToInt32(int64_t value) {
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}
// A rectangle of 64-bit edges, each limited to the int32 range.
constexpr YRect LimitRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return YRect{LimitToInt32(left), LimitToInt32(top), LimitToInt32(right), LimitToInt32(bottom)};
}
// a + b limited to the int32 range: coordinates moved by an origin never wrap.
constexpr int32_t AddCoordinate(int32_t a, int64_t b) { return LimitToInt32(a + b); }
// The rectangle moved by (dx, dy), limited to the int32 range.
constexpr YRect MoveRect(YRect rect, int64_t dx, int64_t dy) {
  return YRect{AddCoordinate(rect.Left, dx), AddCoordinate(rect.Top, dy), AddCoordinate(rect.Right, dx),
               AddCoordinate(rect.Bottom, dy)};
}
constexpr YPoint MovePoint(YPoint point, int64_t dx, int64_t dy) {
  return YPoint{AddCoordinate(point.X, dx), AddCoordinate(point.Y, dy)};
}
