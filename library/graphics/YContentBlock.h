#pragma once
// Formatted content is a tree of blocks. Every block lays itself out in an
// available size, reports the sizes it needs and paints itself into a
// rectangle through a drawer, which also answers the style questions
// (colours, fonts, metrics, icons, bitmaps, scaling). This file holds the
// block interface with the background fill that every block shares, the
// vertical block list (the root of every content and the base of table
// cells) and the four leaf items: image, line, rectangle and indicator.
// Paragraphs and tables are in YContentParagraph.h, the markup that builds
// the tree in YContent.h.
//
// Rectangles are inclusive. Colours with alpha 0 count as no colour. Every
// drawing call blends with AlphaBlend. Only Layout stores heights; an owner
// lays the content out with its rectangle's size before every paint.

#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "core/YGraphicsTypes.h"
#include "core/YString.h"

class YAlphaMask;
class YBitmap;
class YContentBlockList;
class YDrawer;
class YFont;
class YXmlAttribute;
class YXmlAttributeList;

// A size given in the markup: pixels (scaled by the drawer when used), a
// percentage of the space given, or one of the style's metrics.
struct YContentSize {
  static constexpr int32_t Pixels = 0;
  static constexpr int32_t Percent = 1;
  static constexpr int32_t Metric = 2;

  int32_t Kind = Pixels;
  int32_t Value = 0;
  int32_t MetricIndex = 0;

  // Empty: 0 pixels. Leading digits: their value, a percentage when the text
  // holds "%" anywhere (the metric index stays). Anything else names a style
  // metric (unknown names give metric 0; the value stays).
  void Parse(YTextView text);
  // Whether the size asks for anything: a metric, or a value other than 0.
  bool IsSet() const { return Kind == Metric || Value != 0; }
};

// The value forms of markup attributes.
// An optional "-", then decimal digits up to the first other character (none
// gives 0); wraps like the integer it is stored in.
int64_t ParseContentDecimal(YTextView text);
// The same in hexadecimal, kept modulo 256 ("50" is 0x50).
uint8_t ParseContentHexByte(YTextView text);
// An attribute's value as text.
YString GetContentAttributeText(const YXmlAttribute& attribute);

// What goes with every layout and paint call.
struct YContentContext {
  const YContentBlockList* Root = nullptr;  // the content being laid out or painted
  YDrawer* Drawer = nullptr;
  int32_t Font = 0;  // the owner's font index, for runs without their own
  YColor Color;      // the owner's colour, for runs, lines and icons without their own
};

// A colour's second inversion besides flipping its bits: bright colours
// become black, dark ones the same hue at full brightness, black white. The
// alpha stays.
YColor FlipContentColor(YColor color);
// The colour with red, green and blue inverted bitwise.
YColor InvertContentColor(YColor color);
// The vertical fill of blocks and bars: from the colour at the top to a shade
// at the middle and back (bright colours shade darker, dark ones lighter).
void FillContentGradient(YDrawer& drawer, YRect rect, YColor color);
// ((alpha + 1) x opacity) >> 8: an alpha scaled by an opacity.
uint8_t ScaleContentAlpha(uint8_t alpha, uint8_t opacity);
// The largest of red, green and blue.
uint8_t GetMaxChannel(YColor color);
// The line height of a font's face; 0 without a font or face.
int32_t GetFontLineHeight(const YFont* font);

class YContentBlock {
 public:
  YContentBlock() = default;
  YContentBlock(const YContentBlock&) = default;
  YContentBlock& operator=(const YContentBlock&) = delete;
  virtual ~YContentBlock();

  // A new, independent copy.
  virtual std::unique_ptr<YContentBlock> Clone() const;
  // Lays the block out, stores its height and returns it.
  virtual int32_t Layout(const YContentContext& context, int32_t width, int32_t height);
  // The height needed at the width; the width actually used goes to used.
  virtual int32_t HeightForWidth(const YContentContext& context, int32_t width, int32_t& used);
  // The narrowest width the block can take (the widest word of wrapping text).
  virtual int32_t MinimalWidth(const YContentContext& context);
  // The smallest height (one line for text).
  virtual int32_t MinimalHeight(const YContentContext& context);
  virtual void Paint(const YContentContext& context, YRect rect, bool invert);
  // Whether the height depends on the width.
  virtual bool WrapsText() const;

  // Paints the background: n one-pixel outlines (rect shrinks by one on every
  // side after each), then the fill. Returns whether the contents are drawn
  // inverted: negated by an inverted block, cleared by a block with a fill
  // colour of its own.
  bool PaintFill(const YContentContext& context, YRect& rect, bool invert, int32_t outlines,
                 uint8_t outlineAlpha) const;
  // Reads the fill attributes "invert", "fillalpha" and "fill".
  void LoadFill(const YXmlAttributeList& attributes);

  int32_t Height = 0;
  bool Invert = false;
  uint8_t FillAlpha = 0;  // a fill in the style's text colour
  YColor FillColor = YColor::FromValue(0x00FFFFFFu);
};

// Blocks one below the other; owns its children.
class YContentBlockList : public YContentBlock {
 public:
  YContentBlockList() = default;
  // The fields and a clone of each child, in a list whose capacity is the
  // count for up to two children, else the next power of two.
  YContentBlockList(const YContentBlockList& other);
  ~YContentBlockList() override;

  std::unique_ptr<YContentBlock> Clone() const override;
  int32_t Layout(const YContentContext& context, int32_t width, int32_t height) override;
  int32_t HeightForWidth(const YContentContext& context, int32_t width, int32_t& used) override;
  int32_t MinimalWidth(const YContentContext& context) override;
  int32_t MinimalHeight(const YContentContext& context) override;
  void Paint(const YContentContext& context, YRect rect, bool invert) override;
  bool WrapsText() const override;

  // Appends a child and returns it.
  YContentBlock* Add(std::unique_ptr<YContentBlock> block);
  int32_t GetCount() const { return Children.GetCount(); }
  int32_t GetCapacity() const { return Children.GetCapacity(); }
  YContentBlock* GetChild(int32_t index) const { return Children[index].get(); }

  // An image registered under the code, looked up by images of source kind
  // 0. A plain list has none.
  virtual bool FindImage(uint32_t code, YBitmap*& bitmap, YAlphaMask*& mask) const;

 protected:
  // The children laid out in width x height, stacked; min(height, their sum).
  int32_t LayoutChildren(const YContentContext& context, int32_t width, int32_t height);
  // The children from top down from (left, top) to right, each at its height.
  void PaintChildren(const YContentContext& context, int32_t left, int32_t top, int32_t right, bool invert);

 private:
  YArray<std::unique_ptr<YContentBlock>, 2> Children;
};

// The base of the leaf items: a natural size, placed in the rectangle given
// by the sizes and alignments of the markup.
class YContentItem : public YContentBlock {
 public:
  std::unique_ptr<YContentBlock> Clone() const override = 0;
  // The natural height, raised to a pixel or metric height (a percentage
  // height acts only when painting).
  int32_t Layout(const YContentContext& context, int32_t width, int32_t height) override;
  int32_t HeightForWidth(const YContentContext& context, int32_t width, int32_t& used) override;
  int32_t MinimalWidth(const YContentContext& context) override;
  int32_t MinimalHeight(const YContentContext& context) override;
  // Places the item and paints it there; no fill.
  void Paint(const YContentContext& context, YRect rect, bool invert) override;

  virtual YPoint GetNaturalSize(const YContentContext& context) = 0;
  virtual void PaintItem(const YContentContext& context, YRect placed, bool invert) = 0;

  // The rectangle the item takes inside rect; never outside it.
  YRect Place(const YContentContext& context, YRect rect);
  // Reads "width", "height", "align" and "valign".
  void LoadAttributes(const YXmlAttributeList& attributes);

  static constexpr int32_t AlignLeft = 0;  // also top
  static constexpr int32_t AlignCentre = 1;
  static constexpr int32_t AlignRight = 2;  // also bottom

  YContentSize Width;
  YContentSize Height;
  int32_t Align = AlignLeft;
  int32_t VAlign = AlignCentre;
};

// An image: a style icon (a mask, fitted and never enlarged), a style bitmap
// (stretched) or an image registered with the content.
class YContentImage : public YContentItem {
 public:
  static constexpr int32_t SourceTable = 0;
  static constexpr int32_t SourceIcon = 1;
  static constexpr int32_t SourceBitmap = 2;
  static constexpr int32_t SourceNone = -1;

  std::unique_ptr<YContentBlock> Clone() const override { return std::make_unique<YContentImage>(*this); }
  YPoint GetNaturalSize(const YContentContext& context) override;
  void PaintItem(const YContentContext& context, YRect placed, bool invert) override;

  int32_t SourceKind = SourceNone;
  uint32_t Source = 0;

 private:
  // The raster of a table entry: its bitmap, else its mask.
  bool FindEntry(const YContentContext& context, YBitmap*& bitmap, YAlphaMask*& mask) const;
};

// A horizontal line with free space around it.
class YContentLine : public YContentItem {
 public:
  std::unique_ptr<YContentBlock> Clone() const override { return std::make_unique<YContentLine>(*this); }
  YPoint GetNaturalSize(const YContentContext& context) override;
  void PaintItem(const YContentContext& context, YRect placed, bool invert) override;
  // The thickness in the drawer's pixels: at least one for a line that has one.
  int32_t ScaledThickness(YDrawer& drawer) const;

  int32_t Thickness = 1;
  int32_t ColorIndex = 1;  // -1: the context's colour
  uint8_t Alpha = 200;
  int32_t HSpace = 6;
  int32_t VSpace = 6;
};

// A filled rectangle with an optional outline, sized by the markup.
class YContentRectangle : public YContentItem {
 public:
  std::unique_ptr<YContentBlock> Clone() const override { return std::make_unique<YContentRectangle>(*this); }
  YPoint GetNaturalSize(const YContentContext& context) override;
  void PaintItem(const YContentContext& context, YRect placed, bool invert) override;

  YColor FillColor = YColor::FromValue(0xFFFF0000u);
  YColor OutlineColor = YColor::FromValue(0x00FFFFFFu);
};

// A horizontal bar between min and max, drawn from middle to value, with a
// marker at middle.
class YContentIndicator : public YContentItem {
 public:
  std::unique_ptr<YContentBlock> Clone() const override { return std::make_unique<YContentIndicator>(*this); }
  YPoint GetNaturalSize(const YContentContext& context) override;
  void PaintItem(const YContentContext& context, YRect placed, bool invert) override;

  YColor Color = YColor::FromValue(0xFFFF0000u);
  YColor OutlineColor = YColor::FromValue(0xFF000000u);
  double Value = 0.0;
  double Min = 0.0;
  double Max = 1.0;
  double Middle = 0.0;
};
