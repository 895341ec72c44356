#include "graphics/YContentBlock.h"

#include <algorithm>

#include "core/YColorConversion.h"
#include "core/YKeywordTable.h"
#include "core/YVariant.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "graphics/YCaption.h"
#include "graphics/YDrawer.h"
#include "graphics/YFont.h"
#include "graphics/YFontFace.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

// The style's metrics by name, in the order of their indices.
const YKeywordTable<50>& StyleMetricKeywords() {
  static const char* const keywords[] = {
      "XSpaceInYContent",
      "YSpaceInYContent",
      "XBorderInYContent",
      "YBorderInYContent",
      "DefLayoutSpace",
      "DefGridLayoutSpace",
      "ScrollerLayoutSpace",
      "LabelSpace",
      "DefaultListBoxItemHeight",
      "ListBoxItemCheckBoxSize",
      "DefaultTreeItemHeight",
      "TreeItemCheckBoxSize",
      "TabSetLeftSize",
      "TabSetRightSize",
      "TabSetOverlapSize",
      "MenuBarLeftSize",
      "MenuBarRightSize",
      "MenuBarOverlapSize",
      "MaxStdIconSizeX",
      "MaxStdIconSizeY",
      "MaxStdBitmapSizeX",
      "MaxStdBitmapSizeY",
      "HSplitterSize",
      "VSplitterSize",
      "WindowBorderSizeX",
      "WindowBorderSizeY",
      "NoColor2ForTextAndShapes",
      "AutoColorInvertLimit",
      "AutoColorInvertPhysical",
      "BarMeterLineSize",
      "BarMeterAlpha",
      "BarMeterBackgroundAlpha",
      "BarMeterColorize",
      "BarMeterMinLightness",
      "SelectorGradient",
      "SelectorAlpha",
      "ValueButtonAlpha",
      "ValueButtonColorize",
      "GraphGridAlpha",
      "GraphGridSmallAlpha",
      "GraphUnitsAlpha",
      "PointGraphAlpha",
      "PointGraphAxisAlpha",
      "UnitAlphaValueButton",
      "UnitAlphaSwitcher",
      "UnitAlphaTracker",
      "UnitAlphaProgressBar",
      "UnitColorizeValueButton",
      "UnitColorizeSwitcher",
      "UnitColorizeTracker",
  };
  static const YKeywordTable<50> table(keywords);
  return table;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int32_t HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A pixel or metric length limited to the space, or a share of it.
int32_t SizeInSpace(YDrawer& drawer, const YContentSize& size, int32_t space, bool horizontal) {
  switch (size.Kind) {
    case YContentSize::Metric:
      return std::min(space, drawer.GetMetric(size.MetricIndex));
    case YContentSize::Percent:
      return int32_t(int64_t(size.Value) * space / 100);
    default:
      return std::min(space, horizontal ? drawer.ScaleX(size.Value) : drawer.ScaleY(size.Value));
  }
}

// Where a length goes in [first, last] by an alignment.
int32_t AlignIn(int32_t first, int32_t last, int32_t length, int32_t align) {
  if (length >= last - first + 1) return first;
  if (align == YContentItem::AlignLeft) return first;
  if (align == YContentItem::AlignRight) return last - length + 1;
  return (first + last - length + 1) / 2;
}

const YHashedName& NameInvert() {
  static const YHashedName name = YHashedName::FromAscii("invert");
  return name;
}

}  // namespace

// ---- value forms ----

int64_t ParseContentDecimal(YTextView text) {
  int32_t at = 0;
  const bool negative = text.Length > 0 && text[0] == u'-';
  if (negative) ++at;
  uint64_t value = 0;
  for (; at < text.Length && IsDigit(text[at]); ++at) value = value * 10 + uint64_t(text[at] - u'0');
  return negative ? int64_t(0 - value) : int64_t(value);
}

uint8_t ParseContentHexByte(YTextView text) {
  int32_t at = 0;
  const bool negative = text.Length > 0 && text[0] == u'-';
  if (negative) ++at;
  uint32_t value = 0;
  for (int32_t digit = 0; at < text.Length && (digit = HexDigit(text[at])) >= 0; ++at) {
    value = (value << 4 | uint32_t(digit)) & 0xFFu;
  }
  return uint8_t(negative ? 0u - value : value);
}

YString GetContentAttributeText(const YXmlAttribute& attribute) { return attribute.GetValue().ToString(); }

void YContentSize::Parse(YTextView text) {
  if (text.Length == 0) {
    Kind = Pixels;
    Value = 0;
    return;
  }
  if (IsDigit(text[0])) {
    Value = int32_t(ParseContentDecimal(text));
    Kind = Pixels;
    for (int32_t i = 0; i < text.Length; ++i) {
      if (text[i] == u'%') Kind = Percent;
    }
    return;
  }
  Kind = Metric;
  MetricIndex = std::max(StyleMetricKeywords().Find(text), 0);
}

// ---- colours ----

uint8_t ScaleContentAlpha(uint8_t alpha, uint8_t opacity) { return uint8_t(((uint32_t(alpha) + 1) * opacity) >> 8); }

uint8_t GetMaxChannel(YColor color) { return std::max({color.Red, color.Green, color.Blue}); }

YColor FlipContentColor(YColor color) {
  const uint8_t m = GetMaxChannel(color);
  if (m >= 128) return YColor{0, 0, 0, color.Alpha};
  if (m == 0) return YColor{255, 255, 255, color.Alpha};
  return YColor{uint8_t(color.Blue * 255 / m), uint8_t(color.Green * 255 / m), uint8_t(color.Red * 255 / m),
                color.Alpha};
}

YColor InvertContentColor(YColor color) {
  return YColor{uint8_t(~color.Blue), uint8_t(~color.Green), uint8_t(~color.Red), color.Alpha};
}

void FillContentGradient(YDrawer& drawer, YRect rect, YColor color) {
  const int32_t m = GetMaxChannel(color);
  YColor shade = YColor{16, 16, 16, color.Alpha};
  if (m > 0) {
    const int32_t target = m >= 128 ? m - 16 : m + 16;
    shade = YColor{uint8_t(color.Blue * target / m), uint8_t(color.Green * target / m),
                   uint8_t(color.Red * target / m), color.Alpha};
  }
  const int32_t middle = int32_t((int64_t(rect.Top) + rect.Bottom) / 2);
  drawer.FillRectangleGradient(YRect{rect.Left, rect.Top, rect.Right, middle}, color, shade, 0, BlendAlphaBlend);
  drawer.FillRectangleGradient(YRect{rect.Left, middle + 1, rect.Right, rect.Bottom}, shade, color, 0,
                               BlendAlphaBlend);
}

int32_t GetFontLineHeight(const YFont* font) {
  if (font == nullptr || font->GetFace() == nullptr) return 0;
  return font->GetFace()->GetLineHeight();
}

// ---- the block ----

YContentBlock::~YContentBlock() = default;

std::unique_ptr<YContentBlock> YContentBlock::Clone() const { return nullptr; }
int32_t YContentBlock::Layout(const YContentContext&, int32_t, int32_t) { return 0; }
int32_t YContentBlock::HeightForWidth(const YContentContext&, int32_t, int32_t& used) {
  used = 0;
  return 0;
}
int32_t YContentBlock::MinimalWidth(const YContentContext&) { return 0; }
int32_t YContentBlock::MinimalHeight(const YContentContext&) { return 0; }
void YContentBlock::Paint(const YContentContext&, YRect, bool) {}
bool YContentBlock::WrapsText() const { return false; }

bool YContentBlock::PaintFill(const YContentContext& context, YRect& rect, bool invert, int32_t outlines,
                              uint8_t outlineAlpha) const {
  YDrawer& drawer = *context.Drawer;
  const YColor text = drawer.GetColor(0);
  const YColor base = invert ? InvertContentColor(text) : text;
  if (Invert) {
    FillContentGradient(drawer, rect, base.WithAlpha(ScaleContentAlpha(text.Alpha, 255)));
    return !invert;
  }
  if (outlines > 0) {
    const YColor outline = base.WithAlpha(ScaleContentAlpha(text.Alpha, outlineAlpha));
    for (int32_t i = 0; i < outlines; ++i) {
      drawer.Rectangle(rect, outline, BlendAlphaBlend);
      rect = YRect{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
  }
  if (FillAlpha != 0) {
    FillContentGradient(drawer, rect, base.WithAlpha(ScaleContentAlpha(text.Alpha, FillAlpha)));
    return invert;
  }
  if (FillColor.Alpha != 0) {
    FillContentGradient(drawer, rect, invert ? FlipContentColor(FillColor) : FillColor);
    return false;
  }
  return invert;
}

void YContentBlock::LoadFill(const YXmlAttributeList& attributes) {
  static const YHashedName fillAlpha = YHashedName::FromAscii("fillalpha");
  static const YHashedName fill = YHashedName::FromAscii("fill");
  for (const YXmlAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    const YString value = GetContentAttributeText(*a);
    if (a->GetName() == NameInvert()) {
      Invert = ParseContentDecimal(value) != 0;
    } else if (a->GetName() == fillAlpha) {
      FillAlpha = ParseContentHexByte(value);
    } else if (a->GetName() == fill) {
      FillColor = HexToColor(value);
    }
  }
}

// ---- the block list ----

YContentBlockList::YContentBlockList(const YContentBlockList& other) : YContentBlock(other) {
  Children.Reserve(other.Children.GetCount());
  for (const std::unique_ptr<YContentBlock>& child : other.Children) Children.Add(child->Clone());
}

YContentBlockList::~YContentBlockList() = default;

std::unique_ptr<YContentBlock> YContentBlockList::Clone() const { return std::make_unique<YContentBlockList>(*this); }

YContentBlock* YContentBlockList::Add(std::unique_ptr<YContentBlock> block) {
  YContentBlock* added = block.get();
  Children.Add(std::move(block));
  return added;
}

bool YContentBlockList::FindImage(uint32_t, YBitmap*& bitmap, YAlphaMask*& mask) const {
  bitmap = nullptr;
  mask = nullptr;
  return false;
}

int32_t YContentBlockList::LayoutChildren(const YContentContext& context, int32_t width, int32_t height) {
  int64_t used = 0;
  for (std::unique_ptr<YContentBlock>& child : Children) {
    used += child->Layout(context, width, LimitToInt32(height - used));
  }
  return int32_t(std::min<int64_t>(height, used));
}

int32_t YContentBlockList::Layout(const YContentContext& context, int32_t width, int32_t height) {
  Height = LayoutChildren(context, width, height);
  return Height;
}

int32_t YContentBlockList::HeightForWidth(const YContentContext& context, int32_t width, int32_t& used) {
  int64_t total = 0;
  used = 0;
  for (std::unique_ptr<YContentBlock>& child : Children) {
    int32_t childUsed = 0;
    total += child->HeightForWidth(context, width, childUsed);
    used = std::max(used, childUsed);
  }
  return LimitToInt32(total);
}

int32_t YContentBlockList::MinimalWidth(const YContentContext& context) {
  int32_t widest = 0;
  for (std::unique_ptr<YContentBlock>& child : Children) widest = std::max(widest, child->MinimalWidth(context));
  return widest;
}

int32_t YContentBlockList::MinimalHeight(const YContentContext& context) {
  int64_t total = 0;
  for (std::unique_ptr<YContentBlock>& child : Children) total += child->MinimalHeight(context);
  return LimitToInt32(total);
}

void YContentBlockList::PaintChildren(const YContentContext& context, int32_t left, int32_t top, int32_t right,
                                      bool invert) {
  int64_t y = top;
  for (std::unique_ptr<YContentBlock>& child : Children) {
    child->Paint(context, LimitRect(left, y, right, y + child->Height - 1), invert);
    y += child->Height;
  }
}

void YContentBlockList::Paint(const YContentContext& context, YRect rect, bool invert) {
  YRect filled = rect;
  const bool inverted = PaintFill(context, filled, invert, 0, 255);
  PaintChildren(context, rect.Left, rect.Top, rect.Right, inverted);
}

bool YContentBlockList::WrapsText() const {
  for (const std::unique_ptr<YContentBlock>& child : Children) {
    if (child->WrapsText()) return true;
  }
  return false;
}

// ---- leaf items ----

int32_t YContentItem::Layout(const YContentContext& context, int32_t, int32_t) {
  int32_t height = GetNaturalSize(context).Y;
  if (Height.Kind == YContentSize::Metric) {
    height = std::max(height, context.Drawer->GetMetric(Height.MetricIndex));
  } else if (Height.Kind == YContentSize::Pixels) {
    height = std::max(height, context.Drawer->ScaleY(Height.Value));
  }
  YContentBlock::Height = height;
  return height;
}

int32_t YContentItem::HeightForWidth(const YContentContext& context, int32_t, int32_t& used) {
  const YPoint size = GetNaturalSize(context);
  used = size.X;
  return size.Y;
}

int32_t YContentItem::MinimalWidth(const YContentContext& context) { return GetNaturalSize(context).X; }
int32_t YContentItem::MinimalHeight(const YContentContext& context) { return GetNaturalSize(context).Y; }

YRect YContentItem::Place(const YContentContext& context, YRect rect) {
  YDrawer& drawer = *context.Drawer;
  const YPoint natural = GetNaturalSize(context);
  const int32_t spaceX = int32_t(rect.GetWidth());
  const int32_t spaceY = int32_t(rect.GetHeight());
  int32_t w = natural.X;
  if (Width.IsSet()) w = std::max(w, SizeInSpace(drawer, Width, spaceX, true));
  int32_t h = natural.Y;
  if (Height.IsSet()) h = std::max(h, SizeInSpace(drawer, Height, spaceY, false));
  const int32_t x = AlignIn(rect.Left, rect.Right, w, Align);
  const int32_t y = AlignIn(rect.Top, rect.Bottom, h, VAlign);
  return YRect{std::max(rect.Left, x), std::max(rect.Top, y),
               LimitToInt32(std::min<int64_t>(int64_t(x) + w - 1, rect.Right)),
               LimitToInt32(std::min<int64_t>(int64_t(y) + h - 1, rect.Bottom))};
}

void YContentItem::Paint(const YContentContext& context, YRect rect, bool invert) {
  PaintItem(context, Place(context, rect), invert);
}

void YContentItem::LoadAttributes(const YXmlAttributeList& attributes) {
  static const YHashedName width = YHashedName::FromAscii("width");
  static const YHashedName height = YHashedName::FromAscii("height");
  static const YHashedName align = YHashedName::FromAscii("align");
  static const YHashedName valign = YHashedName::FromAscii("valign");
  for (const YXmlAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    const YString value = GetContentAttributeText(*a);
    if (a->GetName() == width) {
      Width.Parse(value);
    } else if (a->GetName() == height) {
      Height.Parse(value);
    } else if (a->GetName() == align) {
      const int32_t found = TextAlignKeywords().Find(value);
      Align = found < 0 ? AlignCentre : found;
    } else if (a->GetName() == valign) {
      const int32_t found = TextVAlignKeywords().Find(value);
      VAlign = found < 0 ? AlignCentre : found;
    }
  }
}

// ---- image ----

bool YContentImage::FindEntry(const YContentContext& context, YBitmap*& bitmap, YAlphaMask*& mask) const {
  bitmap = nullptr;
  mask = nullptr;
  return context.Root != nullptr && context.Root->FindImage(Source, bitmap, mask);
}

YPoint YContentImage::GetNaturalSize(const YContentContext& context) {
  YDrawer& drawer = *context.Drawer;
  const YRaster* raster = nullptr;
  if (SourceKind == SourceBitmap) {
    raster = drawer.GetStyleBitmap(int32_t(Source));
  } else if (SourceKind == SourceIcon) {
    raster = drawer.GetStyleIcon(int32_t(Source));
  } else if (SourceKind == SourceTable) {
    YBitmap* bitmap = nullptr;
    YAlphaMask* mask = nullptr;
    if (!FindEntry(context, bitmap, mask)) return YPoint{};
    if (bitmap != nullptr) return YCaption::GetLogicalSize(*bitmap, drawer);
    if (mask != nullptr) return YCaption::GetLogicalSize(*mask, drawer);
    return YPoint{};
  }
  if (raster == nullptr) return YPoint{};
  return YPoint{raster->GetWidth(), raster->GetHeight()};
}

void YContentImage::PaintItem(const YContentContext& context, YRect placed, bool invert) {
  YDrawer& drawer = *context.Drawer;
  YBitmap* bitmap = nullptr;
  YAlphaMask* mask = nullptr;
  if (SourceKind == SourceBitmap) {
    bitmap = drawer.GetStyleBitmap(int32_t(Source));
  } else if (SourceKind == SourceIcon) {
    mask = drawer.GetStyleIcon(int32_t(Source));
  } else if (SourceKind == SourceTable) {
    FindEntry(context, bitmap, mask);
  }
  if (bitmap != nullptr) {
    drawer.StretchBlt(placed, bitmap, YRect::FromSize(bitmap->GetWidth(), bitmap->GetHeight()),
                      drawer.GetColor(1).Alpha, BlendAlphaBlend);
  } else if (mask != nullptr) {
    const YColor color = invert ? FlipContentColor(context.Color) : context.Color;
    drawer.AlphaMaskFit(placed, mask, YRect::FromSize(mask->GetWidth(), mask->GetHeight()), 0, color, BlendAlphaBlend,
                        YPoint{-1, -1});
  }
}

// ---- line ----

// The spaces and the thickness are in the style's units, as every other
// length of a content: a separator of a menu drawn at half size is half as
// high (never thinner than a pixel).
YPoint YContentLine::GetNaturalSize(const YContentContext& context) {
  YDrawer& drawer = *context.Drawer;
  return YPoint{2 * drawer.ScaleX(HSpace) + 1, 2 * drawer.ScaleY(VSpace) + ScaledThickness(drawer)};
}

int32_t YContentLine::ScaledThickness(YDrawer& drawer) const {
  return Thickness > 0 ? std::max(1, drawer.ScaleY(Thickness)) : Thickness;
}

void YContentLine::PaintItem(const YContentContext& context, YRect placed, bool invert) {
  YDrawer& drawer = *context.Drawer;
  YColor color = ColorIndex == -1 ? context.Color : drawer.GetColor(ColorIndex);
  color = color.WithAlpha(ScaleContentAlpha(color.Alpha, Alpha));
  if (color.Alpha == 0) return;
  if (invert) color = InvertContentColor(color);
  const int32_t thickness = ScaledThickness(drawer);
  const int32_t hSpace = drawer.ScaleX(HSpace);
  const int32_t top = int32_t((int64_t(placed.Top) + placed.Bottom - thickness + 1) / 2);
  drawer.FillRectangle(YRect{placed.Left + hSpace, top, placed.Right - hSpace, top + thickness - 1}, color,
                       BlendAlphaBlend);
}

// ---- rectangle ----

YPoint YContentRectangle::GetNaturalSize(const YContentContext&) { return YPoint{1, 1}; }

void YContentRectangle::PaintItem(const YContentContext& context, YRect placed, bool) {
  YDrawer& drawer = *context.Drawer;
  if (OutlineColor.Alpha != 0) {
    drawer.Rectangle(placed, drawer.ResolveColor(OutlineColor), BlendAlphaBlend);
    placed = YRect{placed.Left + 1, placed.Top + 1, placed.Right - 1, placed.Bottom - 1};
  }
  if (FillColor.Alpha != 0) drawer.FillRectangle(placed, drawer.ResolveColor(FillColor), BlendAlphaBlend);
}

// ---- indicator ----

YPoint YContentIndicator::GetNaturalSize(const YContentContext&) { return YPoint{1, 1}; }

void YContentIndicator::PaintItem(const YContentContext& context, YRect placed, bool) {
  YDrawer& drawer = *context.Drawer;
  // With max equal to min no position on the bar is defined: only the
  // outline is drawn.
  const double range = Max - Min;
  const bool scaled = range != 0.0;
  const double span = double(placed.Right) - placed.Left;
  const int32_t xm = scaled ? int32_t(placed.Left + (Middle - Min) * span / range) : placed.Left;
  if (scaled && Color.Alpha != 0) {
    const double clamped = std::min(std::max(Value, Min), Max);
    const int32_t xv = int32_t(placed.Left + (clamped - Min) * span / range);
    int32_t top = placed.Top + 1;
    int32_t bottom = placed.Bottom - 1;
    if (top > bottom) std::swap(top, bottom);
    FillContentGradient(drawer, YRect{std::min(xm, xv), top, std::max(xm, xv), bottom}, Color);
  }
  if (OutlineColor.Alpha != 0) {
    const YColor outline = drawer.ResolveColor(OutlineColor);
    const YRect shrunk{placed.Left + 1, placed.Top + 1, placed.Right - 1, placed.Bottom - 1};
    drawer.Rectangle(shrunk, outline, BlendAlphaBlend);
    if (scaled)
      drawer.FillRectangle(YRect{xm - 1, shrunk.Top + 1, xm + 1, shrunk.Bottom - 1}, outline, BlendAlphaBlend);
  }
}
