#include "graphics/YContentParagraph.h"

#include <algorithm>
#include <climits>

#include "core/YKeywordTable.h"
#include "graphics/YDrawer.h"
#include "graphics/YFont.h"
#include "graphics/YTextLayout.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

// The font of a run's index; -1 is the context's.
YFont* RunFont(const YContentContext& context, int32_t font) {
  return context.Drawer->GetFont(font == -1 ? context.Font : font);
}

int64_t CeilDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : a / b; }

}  // namespace

// ---- runs and the paragraph ----

YContentRun::YContentRun(const YContentRun& other)
    : Text(other.Text),
      Font(other.Font),
      ColorIndex(other.ColorIndex),
      ExplicitColor(other.ExplicitColor),
      Alpha(other.Alpha),
      Highlight(other.Highlight) {
  if (other.Item != nullptr) {
    std::unique_ptr<YContentBlock> copy = other.Item->Clone();
    Item.reset(static_cast<YContentItem*>(copy.release()));
  }
}

YContentParagraph::YContentParagraph(const YContentParagraph& other) : YContentBlock(other), Flags(other.Flags) {
  Runs.reserve(other.Runs.size());
  for (const std::unique_ptr<YContentRun>& run : other.Runs) Runs.push_back(std::make_unique<YContentRun>(*run));
}

std::unique_ptr<YContentBlock> YContentParagraph::Clone() const { return std::make_unique<YContentParagraph>(*this); }

YContentRun& YContentParagraph::AddRun() {
  Runs.push_back(std::make_unique<YContentRun>());
  return *Runs.back();
}

void YContentParagraph::LoadAttributes(const YXmlAttributeList& attributes) {
  static const YHashedName singleLine = YHashedName::FromAscii("singleline");
  for (const YXmlAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    if (a->GetName() != singleLine) continue;
    if (uint8_t(ParseContentDecimal(GetContentAttributeText(*a))) != 0)
      Flags |= SingleLine;
    else
      Flags = uint8_t(Flags & ~SingleLine);
  }
  LoadFill(attributes);
}

int32_t YContentParagraph::HeightOrOneLine(const YContentContext& context, int32_t height) const {
  if (height != 0 || Runs.empty()) return height;
  return GetFontLineHeight(RunFont(context, Runs.front()->Font));
}

int32_t YContentParagraph::Layout(const YContentContext& context, int32_t width, int32_t height) {
  YContentTextSource source(context, *this);
  YTextLayout layout(YRect{0, 0, width - 1, height - 1}, &source, Flags);
  Height = HeightOrOneLine(context, layout.GetTotalHeight());
  return Height;
}

int32_t YContentParagraph::HeightForWidth(const YContentContext& context, int32_t width, int32_t& used) {
  YContentTextSource source(context, *this);
  YTextLayout layout(YRect{0, 0, width - 1, YTextLayout::MaxExtent}, &source, Flags);
  used = layout.GetWidestLine();
  return HeightOrOneLine(context, layout.GetTotalHeight());
}

int32_t YContentParagraph::MinimalWidth(const YContentContext& context) {
  YContentTextSource source(context, *this);
  if ((Flags & SingleLine) == 0) return source.GetWidestWordWidth();
  YTextLayout layout(YRect{0, 0, YTextLayout::MaxExtent - 1, YTextLayout::MaxExtent - 1}, &source, Flags);
  return layout.GetWidestLine();
}

int32_t YContentParagraph::MinimalHeight(const YContentContext& context) {
  int32_t tallest = 0;
  for (const std::unique_ptr<YContentRun>& run : Runs) {
    tallest = std::max(tallest, GetFontLineHeight(RunFont(context, run->Font)));
  }
  return HeightOrOneLine(context, tallest);
}

void YContentParagraph::Paint(const YContentContext& context, YRect rect, bool invert) {
  YDrawer& drawer = *context.Drawer;
  YContentTextSource source(context, *this);
  YTextLayout layout(rect, &source, Flags);
  YColor text = drawer.GetColor(0);
  if (invert) text = InvertContentColor(text);
  YRect filled = rect;
  const bool inverted = PaintFill(context, filled, invert, 0, 255);
  YGlyphPosition glyph;
  while (layout.NextGlyph(glyph)) {
    const YContentRun& run = source.GetLastRun();
    const bool flip = inverted != run.Highlight;
    if (run.Highlight) drawer.FillRectangle(glyph.Cell, text, BlendAlphaBlend);
    if (glyph.Object) {
      if (run.Item != nullptr) run.Item->Paint(context, glyph.Cell, flip);
      continue;
    }
    if (glyph.Mask == nullptr) continue;
    const YColor color = flip ? FlipContentColor(source.GetLastColor()) : source.GetLastColor();
    drawer.AlphaMask(glyph.GetMaskRect(), const_cast<YAlphaMask*>(glyph.Mask), YPoint{0, 0}, color, BlendAlphaBlend);
  }
}

// ---- the text source ----

YContentTextSource::YContentTextSource(const YContentContext& context, const YContentParagraph& paragraph)
    : Context(context), Paragraph(paragraph) {
  Resolve();
}

YColor YContentTextSource::ResolveRunColor(const YContentContext& context, const YContentRun& run) {
  YDrawer& drawer = *context.Drawer;
  YColor base = run.ColorIndex == -1 ? context.Color : drawer.GetColor(run.ColorIndex);
  base = base.WithAlpha(ScaleContentAlpha(base.Alpha, run.Alpha));
  if (run.ExplicitColor.Alpha == 0) return base;
  const YColor given =
      drawer.ResolveColor(run.ExplicitColor.WithAlpha(ScaleContentAlpha(run.ExplicitColor.Alpha, run.Alpha)));
  const int32_t m = GetMaxChannel(base);
  const int32_t n = GetMaxChannel(given);
  if (n == 0) return YColor{uint8_t(m), uint8_t(m), uint8_t(m), given.Alpha};
  return YColor{uint8_t(given.Blue * m / n), uint8_t(given.Green * m / n), uint8_t(given.Red * m / n), given.Alpha};
}

void YContentTextSource::Resolve() {
  if (Run >= Paragraph.GetRunCount()) return;
  const YContentRun& run = Paragraph.GetRun(Run);
  if (run.Item != nullptr) return;
  Color = ResolveRunColor(Context, run);
  Font = RunFont(Context, run.Font);
}

bool YContentTextSource::IsEnd() {
  const int32_t count = Paragraph.GetRunCount();
  if (Run < count && Offset < Paragraph.GetRun(Run).Text.GetLength()) return false;
  for (int32_t next = Run + 1; next < count; ++next) {
    if (Paragraph.GetRun(next).Text.IsEmpty()) continue;
    Run = next;
    Offset = 0;
    Resolve();
    return false;
  }
  Offset = INT_MAX;
  return true;
}

bool YContentTextSource::IsCharacter() {
  return Run >= Paragraph.GetRunCount() || Paragraph.GetRun(Run).Item == nullptr;
}

void YContentTextSource::Consumed() {
  LastRun = Run;
  LastColor = Color;
  ++Offset;
}

const YFont* YContentTextSource::NextCharacter(uint16_t& character) {
  if (IsEnd()) {
    character = 0;
    return nullptr;
  }
  character = Paragraph.GetRun(Run).Text[Offset];
  Consumed();
  return Font;
}

void YContentTextSource::GetObjectSize(int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  if (IsEnd()) return;
  const YContentRun& run = Paragraph.GetRun(Run);
  if (run.Item != nullptr) {
    const YPoint size = run.Item->GetNaturalSize(Context);
    width = size.X;
    height = size.Y;
  }
  Consumed();
}

void YContentTextSource::SetPosition(int32_t index) {
  const int32_t count = Paragraph.GetRunCount();
  int32_t left = std::max(index, 0);
  Run = 0;
  while (Run < count - 1 && left > Paragraph.GetRun(Run).Text.GetLength()) {
    left -= Paragraph.GetRun(Run).Text.GetLength();
    ++Run;
  }
  Offset = left;
  Resolve();
}

// ---- rows ----

YContentCell* YContentRow::GetCell(int32_t index) const { return static_cast<YContentCell*>(GetChild(index)); }

YContentCell* YContentRow::AddCell() { return static_cast<YContentCell*>(Add(std::make_unique<YContentCell>())); }

int32_t YContentRow::Frame(YDrawer& drawer) const { return 2 * (drawer.ScaleX(Padding) + drawer.ScaleX(Border)); }

int32_t YContentRow::Spacing() const { return std::max(GetCount() - 1, 0) * CellSpacing; }

bool YContentRow::HasFixedHeight() const {
  return RowHeight.Kind == YContentSize::Metric || (RowHeight.Kind == YContentSize::Pixels && RowHeight.Value != 0);
}

int32_t YContentRow::FixedHeight(YDrawer& drawer) const {
  return RowHeight.Kind == YContentSize::Metric ? drawer.GetMetric(RowHeight.MetricIndex)
                                                : drawer.ScaleY(RowHeight.Value);
}

int32_t YContentRow::ComputeCellWidths(const YContentContext& context) {
  YDrawer& drawer = *context.Drawer;
  int64_t fixed = 0;
  int32_t percentSum = 0;
  int32_t unshared = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    YContentCell& cell = *GetCell(i);
    const int32_t q = cell.Frame(drawer);
    if (cell.AutoSize) {
      int32_t used = 0;
      cell.HeightForWidth(context, INT_MAX, used);
      cell.AssignedWidth = used + q;
      fixed += cell.AssignedWidth;
    } else if (cell.Width.Kind == YContentSize::Percent) {
      percentSum += cell.Width.Value;
      if (cell.Width.Value == 0) ++unshared;
    } else {
      const int32_t width = cell.Width.Kind == YContentSize::Metric ? drawer.GetMetric(cell.Width.MetricIndex)
                                                                    : drawer.ScaleX(cell.Width.Value);
      cell.AssignedWidth = width + q;
      fixed += cell.AssignedWidth;
    }
  }
  int32_t left = 100 - percentSum;
  for (int32_t i = 0; i < GetCount() && unshared > 0; ++i) {
    YContentCell& cell = *GetCell(i);
    if (!cell.IsPercent() || cell.Width.Value != 0) continue;
    const int32_t share = left / unshared;
    cell.Width.Value = share;
    left -= share;
    --unshared;
  }
  return LimitToInt32(fixed);
}

void YContentRow::AssignPercentWidths(const YContentContext& context, int32_t rowWidth, int32_t fixedTotal) {
  const int64_t space = int64_t(rowWidth) - Frame(*context.Drawer) - fixedTotal - Spacing();
  for (int32_t i = 0; i < GetCount(); ++i) {
    YContentCell& cell = *GetCell(i);
    if (cell.IsPercent()) cell.AssignedWidth = LimitToInt32(space * cell.Width.Value / 100);
  }
}

int32_t YContentRow::Layout(const YContentContext& context, int32_t width, int32_t height) {
  YDrawer& drawer = *context.Drawer;
  const int32_t q = Frame(drawer);
  AssignPercentWidths(context, width, ComputeCellWidths(context));
  int32_t tallest = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    YContentCell& cell = *GetCell(i);
    tallest = std::max(tallest, cell.Layout(context, cell.AssignedWidth, height - q));
  }
  int32_t result = q + tallest;
  if (RowHeight.IsSet()) {
    int32_t wanted = 0;
    if (RowHeight.Kind == YContentSize::Metric)
      wanted = std::min(height, drawer.GetMetric(RowHeight.MetricIndex));
    else if (RowHeight.Kind == YContentSize::Percent)
      wanted = int32_t(int64_t(RowHeight.Value) * height / 100);
    else
      wanted = std::min(height, drawer.ScaleY(RowHeight.Value));
    if (wanted >= result) result = wanted;
  }
  Height = result;
  return result;
}

int32_t YContentRow::HeightForWidth(const YContentContext& context, int32_t width, int32_t& used) {
  YDrawer& drawer = *context.Drawer;
  if (HasFixedHeight()) {
    used = MinimalWidth(context);
    return FixedHeight(drawer);
  }
  const int32_t q = Frame(drawer);
  int64_t total = int64_t(Spacing()) + q;
  AssignPercentWidths(context, width, ComputeCellWidths(context));
  int32_t tallest = 0;
  int64_t widestShare = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    YContentCell& cell = *GetCell(i);
    int32_t cellUsed = 0;
    tallest = std::max(tallest, cell.HeightForWidth(context, cell.AssignedWidth, cellUsed));
    if (!cell.IsPercent()) {
      total += cell.AssignedWidth;
    } else if (cell.Width.Value > 0) {
      widestShare = std::max(widestShare, CeilDiv(int64_t(cellUsed) * 100, cell.Width.Value));
    }
  }
  used = LimitToInt32(total + widestShare);
  return tallest + q;
}

int32_t YContentRow::MinimalWidth(const YContentContext& context) {
  const int64_t fixed = ComputeCellWidths(context);
  int64_t widestShare = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    YContentCell& cell = *GetCell(i);
    if (!cell.IsPercent() || cell.Width.Value <= 0) continue;
    widestShare = std::max(widestShare, CeilDiv(int64_t(cell.MinimalWidth(context)) * 100, cell.Width.Value));
  }
  return LimitToInt32(fixed + widestShare + Frame(*context.Drawer) + Spacing());
}

int32_t YContentRow::MinimalHeight(const YContentContext& context) {
  if (HasFixedHeight()) return FixedHeight(*context.Drawer);
  int32_t tallest = 0;
  for (int32_t i = 0; i < GetCount(); ++i) tallest = std::max(tallest, GetCell(i)->MinimalHeight(context));
  return tallest + Frame(*context.Drawer);
}

void YContentRow::Paint(const YContentContext& context, YRect rect, bool invert) {
  YDrawer& drawer = *context.Drawer;
  const int32_t border = drawer.ScaleX(Border);
  const int32_t inset = drawer.ScaleX(Padding) + border;
  YRect filled = rect;
  const bool inverted = PaintFill(context, filled, invert, border, OutlineAlpha);
  const YRect inner{rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
  AssignPercentWidths(context, int32_t(rect.GetWidth()), ComputeCellWidths(context));
  int64_t x = inner.Left;
  for (int32_t i = 0; i < GetCount(); ++i) {
    YContentCell& cell = *GetCell(i);
    cell.Paint(context, LimitRect(x, inner.Top, x + cell.AssignedWidth - 1, inner.Bottom), inverted);
    x += int64_t(cell.AssignedWidth) + CellSpacing;
  }
}

void YContentRow::LoadAttributes(const YXmlAttributeList& attributes) {
  static const YHashedName height = YHashedName::FromAscii("height");
  static const YHashedName padding = YHashedName::FromAscii("padding");
  static const YHashedName cellSpaces = YHashedName::FromAscii("cellspaces");
  static const YHashedName border = YHashedName::FromAscii("border");
  static const YHashedName borderAlpha = YHashedName::FromAscii("borderalpha");
  for (const YXmlAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    const YString value = GetContentAttributeText(*a);
    if (a->GetName() == height)
      RowHeight.Parse(value);
    else if (a->GetName() == padding)
      Padding = int16_t(ParseContentDecimal(value));
    else if (a->GetName() == cellSpaces)
      CellSpacing = int16_t(ParseContentDecimal(value));
    else if (a->GetName() == border)
      Border = int16_t(ParseContentDecimal(value));
    else if (a->GetName() == borderAlpha)
      OutlineAlpha = ParseContentHexByte(value);
  }
}

// ---- cells ----

int32_t YContentCell::Frame(YDrawer& drawer) const { return 2 * (drawer.ScaleX(Padding) + drawer.ScaleX(Border)); }

int32_t YContentCell::Layout(const YContentContext& context, int32_t width, int32_t height) {
  const int32_t q = Frame(*context.Drawer);
  Height = q + LayoutChildren(context, width - q, height - q);
  return Height;
}

int32_t YContentCell::HeightForWidth(const YContentContext& context, int32_t width, int32_t& used) {
  const int32_t q = Frame(*context.Drawer);
  const int32_t height = YContentBlockList::HeightForWidth(context, width - q, used);
  used += q;
  return height + q;
}

int32_t YContentCell::MinimalWidth(const YContentContext& context) {
  YDrawer& drawer = *context.Drawer;
  int32_t widest = YContentBlockList::MinimalWidth(context);
  if (Width.Kind == YContentSize::Metric)
    widest = std::max(widest, drawer.GetMetric(Width.MetricIndex));
  else if (Width.Kind == YContentSize::Pixels)
    widest = std::max(widest, drawer.ScaleX(Width.Value));
  return widest + Frame(drawer);
}

int32_t YContentCell::MinimalHeight(const YContentContext& context) {
  return YContentBlockList::MinimalHeight(context) + Frame(*context.Drawer);
}

void YContentCell::Paint(const YContentContext& context, YRect rect, bool invert) {
  YDrawer& drawer = *context.Drawer;
  const int32_t border = drawer.ScaleX(Border);
  const int32_t inset = drawer.ScaleX(Padding) + border;
  YRect filled = rect;
  const bool inverted = PaintFill(context, filled, invert, border, OutlineAlpha);
  YRect inner{rect.Left + inset, rect.Top + inset, rect.Right - inset, rect.Bottom - inset};
  const int32_t t = Height - 2 * inset - 1;
  if (VAlign == 2) {
    inner.Top = std::max(inner.Top, inner.Bottom - t);
  } else if (VAlign == 1) {
    const int32_t g = int32_t((int64_t(rect.Top) + rect.Bottom - t + 1) / 2);
    if (g > inner.Top) {
      inner.Top = g;
      inner.Bottom = g + t;
    }
  }
  PaintChildren(context, inner.Left, inner.Top, inner.Right, inverted);
}

void YContentCell::LoadAttributes(const YXmlAttributeList& attributes) {
  static const YHashedName width = YHashedName::FromAscii("width");
  static const YHashedName valign = YHashedName::FromAscii("valign");
  static const YHashedName padding = YHashedName::FromAscii("padding");
  static const YHashedName autoSize = YHashedName::FromAscii("autosize");
  static const YHashedName border = YHashedName::FromAscii("border");
  static const YHashedName borderAlpha = YHashedName::FromAscii("borderalpha");
  for (const YXmlAttribute* a = attributes.GetFirst(); a != nullptr; a = a->GetNext()) {
    const YString value = GetContentAttributeText(*a);
    if (a->GetName() == width) {
      Width.Parse(value);
    } else if (a->GetName() == valign) {
      const int32_t found = TextVAlignKeywords().Find(value);
      VAlign = found < 0 ? 1 : found;
    } else if (a->GetName() == padding) {
      Padding = int16_t(ParseContentDecimal(value));
    } else if (a->GetName() == autoSize) {
      AutoSize = uint8_t(ParseContentDecimal(value)) != 0;
    } else if (a->GetName() == border) {
      Border = int16_t(ParseContentDecimal(value));
    } else if (a->GetName() == borderAlpha) {
      OutlineAlpha = ParseContentHexByte(value);
    }
  }
  LoadFill(attributes);
}
