#include "gui/YFrameLayouts.h"

#include <algorithm>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YKeywordTable.h"
#include "graphics/YStyleBase.h"
#include "gui/YControl.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

using Flag = YControl::Flag;
using YLayoutMath::Saturate;

namespace {

const YHashedName& BorderKey(int32_t index) {
  static const YHashedName keys[] = {YHashedName(YString("x1")), YHashedName(YString("y1")),
                                     YHashedName(YString("x2")), YHashedName(YString("y2"))};
  return keys[index];
}

const YHashedName& TargetKey() {
  static const YHashedName key(YString("target"));
  return key;
}

// The corner layout's targets: corner cells 0-3, then the four stacks.
const YKeywordTable<8>& TargetKeywords() {
  static const char* const keywords[] = {"corner0", "corner1", "corner2", "corner3", "left", "top", "right", "bottom"};
  static const YKeywordTable<8> table(keywords);
  return table;
}

int32_t ScaleBy(YStyleBase* style, int64_t length, bool vertical) {
  const int32_t value = Saturate(length);
  if (style == nullptr) return value;
  return vertical ? style->ScaleY(value) : style->ScaleX(value);
}

}  // namespace

// ---- overlay ----

YRect YOverlayLayout::Arrange(YControl* /*owner*/, YRect rect) {
  for (YControl* control : controls) {
    if (!control->Has(Flag::Visible)) continue;
    control->SetCellRectangle(rect);
    return YRect::Empty();
  }
  return rect;
}

void YOverlayLayout::Measure(YControl* /*owner*/, YLayoutMeasure& m, const YLayoutSizer& sizer) {
  int32_t height = 0;
  for (YControl* control : controls) {
    if (measureHidden || control->Has(Flag::Visible)) height = std::max(height, sizer.Height(*control));
  }
  int32_t width = 0;
  for (YControl* control : controls) {
    if (!measureHidden && !control->Has(Flag::Visible)) continue;
    width = std::max(width, control->Has(Flag::Plastic) ? YLayoutMath::PlasticOuter(*control, true, height)
                                                        : sizer.Width(*control));
  }
  m.NeedX = std::max(m.NeedX, width);
  m.NeedY = std::max(m.NeedY, height);
  m.GapLeft = m.GapTop = m.GapRight = m.GapBottom = 0;
}

int32_t YOverlayLayout::GetResizeFlags() {
  int32_t flags = 0;
  for (YControl* control : controls) flags |= control->GetResizeFlags();
  return flags;
}

// ---- occupied border ----

void YOccupyBorderLayout::LoadDescription(const YXmlNode& node) {
  YLayout::LoadDescription(node);
  int32_t* borders[] = {&left, &top, &right, &bottom};
  for (int32_t i = 0; i < 4; ++i) {
    if (node.HasAttribute(BorderKey(i))) *borders[i] = node.GetAttribute().GetInt();
  }
}

YRect YOccupyBorderLayout::Arrange(YControl* owner, YRect rect) {
  // The layout normally lists no control: the owner's style scales.
  YStyleBase* style = owner->GetStyle();
  YRect remaining;
  remaining.Left = Saturate(int64_t(rect.Left) + ScaleBy(style, left, false));
  remaining.Top = Saturate(int64_t(rect.Top) + ScaleBy(style, top, true));
  remaining.Right = std::max(remaining.Left, Saturate(int64_t(rect.Right) - ScaleBy(style, right, false)));
  remaining.Bottom = std::max(remaining.Top, Saturate(int64_t(rect.Bottom) - ScaleBy(style, bottom, true)));
  return remaining;
}

void YOccupyBorderLayout::Measure(YControl* owner, YLayoutMeasure& m, const YLayoutSizer& /*sizer*/) {
  YStyleBase* style = owner->GetStyle();
  const int64_t gap = controls.IsEmpty() ? 0 : GetGap();
  const int64_t bx = ScaleBy(style, int64_t(left) + right, false);
  const int64_t by = ScaleBy(style, int64_t(top) + bottom, true);
  m.UsedY = Saturate(m.UsedY + by + gap);
  m.NeedY = Saturate(std::max<int64_t>(0, m.NeedY - by - gap));
  m.NeedX = Saturate(std::max<int64_t>(m.NeedX, bx));
  m.UsedX = Saturate(m.UsedX + bx + gap);
  m.NeedX = Saturate(std::max<int64_t>(0, m.NeedX - bx - gap));
  m.NeedY = Saturate(std::max<int64_t>(m.NeedY, by));
  m.GapLeft = m.GapTop = m.GapRight = m.GapBottom = 0;
}

// ---- corner ----

YCornerLayout::YCornerLayout(YControl* owner)
    : YLayout(owner),
      leftStack(nullptr, YStackLayout::Vertical),
      topStack(nullptr, YStackLayout::Horizontal),
      rightStack(nullptr, YStackLayout::Vertical),
      bottomStack(nullptr, YStackLayout::Horizontal) {}

YCornerLayout::~YCornerLayout() = default;

void YCornerLayout::SetCorner(int32_t corner, YControl* control) {
  if (corners[corner] != nullptr) RemoveControl(corners[corner]);
  AddControl(control);
  control->layoutPlacement = 0;
  corners[corner] = control;
}

void YCornerLayout::LoadControlPlacement(YControl* control, const YXmlNode& node) {
  const YString target = node.GetRequiredAttribute(TargetKey()).ToString();
  const int32_t index = TargetKeywords().Find(target.View());
  if (index < 0) ThrowException(YFormat::FromLiteral("Invalid target for corner layout."));
  if (index < CornerCount) {
    SetCorner(index, control);
    return;
  }
  YStackLayout* stacks[] = {&leftStack, &topStack, &rightStack, &bottomStack};
  YStackLayout& stack = *stacks[index - CornerCount];
  stack.AddControl(control);
  control->layoutSpace = 0;
  stack.LoadControlPlacement(control, node);
}

void YCornerLayout::RemoveControl(YControl* control) {
  YLayout::RemoveControl(control);
  for (YControl*& corner : corners) {
    if (corner == control) corner = nullptr;
  }
}

bool YCornerLayout::IsCornerShown(int32_t corner) const {
  return corners[corner] != nullptr && corners[corner]->Has(Flag::Visible);
}

YCornerLayout::FrameSizes YCornerLayout::ComputeFrame(YControl* owner) {
  YLayoutMeasure left;
  YLayoutMeasure top;
  YLayoutMeasure right;
  YLayoutMeasure bottom;
  leftStack.MeasureMinimal(owner, left);
  topStack.MeasureMinimal(owner, top);
  rightStack.MeasureMinimal(owner, right);
  bottomStack.MeasureMinimal(owner, bottom);
  FrameSizes f{left.UsedX,
               top.UsedY,
               right.UsedX,
               bottom.UsedY,
               std::max(top.NeedX, bottom.NeedX),
               std::max(left.NeedY, right.NeedY)};
  // Each shown corner widens its column and row to its minimal size.
  const bool onLeft[] = {true, false, true, false};
  const bool onTop[] = {true, true, false, false};
  for (int32_t corner = 0; corner < CornerCount; ++corner) {
    if (!IsCornerShown(corner)) continue;
    const YPoint minimal = corners[corner]->minimalSize;
    int32_t& column = onLeft[corner] ? f.Left : f.Right;
    int32_t& row = onTop[corner] ? f.Top : f.Bottom;
    column = std::max(column, minimal.X);
    row = std::max(row, minimal.Y);
  }
  return f;
}

YRect YCornerLayout::Arrange(YControl* owner, YRect rect) {
  int64_t spacingInEffect = spacing;
  if (!controls.IsEmpty()) {
    YStyleBase* style = GetLayoutStyle();
    spacingInEffect += style != nullptr ? style->GetMetric(MetricDefLayoutSpace) : 0;
  }
  const int64_t g = std::max<int64_t>(0, spacingInEffect);
  const FrameSizes f = ComputeFrame(owner);
  const int64_t x0 = rect.Left;
  const int64_t y0 = rect.Top;
  const int64_t x1 = rect.Right;
  const int64_t y1 = rect.Bottom;
  const auto box = [](int64_t l, int64_t t, int64_t r, int64_t b) {
    return YRect{Saturate(l), Saturate(t), Saturate(r), Saturate(b)};
  };
  const bool shown[] = {IsCornerShown(0), IsCornerShown(1), IsCornerShown(2), IsCornerShown(3)};
  if (shown[0]) corners[0]->SetCellRectangle(box(x0, y0, x0 + f.Left - 1, y0 + f.Top - 1));
  if (shown[1]) corners[1]->SetCellRectangle(box(x1 - f.Right + 1, y0, x1, y0 + f.Top - 1));
  if (shown[2]) corners[2]->SetCellRectangle(box(x0, y1 - f.Bottom + 1, x0 + f.Left - 1, y1));
  if (shown[3]) corners[3]->SetCellRectangle(box(x1 - f.Right + 1, y1 - f.Bottom + 1, x1, y1));
  const auto gapIf = [g](bool on) { return on ? g : 0; };
  leftStack.Arrange(owner, box(x0, y0 + f.Top + gapIf(shown[0]), x0 + f.Left - 1, y1 - f.Bottom - gapIf(shown[2])));
  topStack.Arrange(owner, box(x0 + f.Left + gapIf(shown[0]), y0, x1 - f.Right - gapIf(shown[1]), y0 + f.Top - 1));
  rightStack.Arrange(owner, box(x1 - f.Right + 1, y0 + f.Top + gapIf(shown[1]), x1, y1 - f.Bottom - gapIf(shown[3])));
  bottomStack.Arrange(owner,
                      box(x0 + f.Left + gapIf(shown[2]), y1 - f.Bottom + 1, x1 - f.Right - gapIf(shown[3]), y1));
  return box(x0 + f.Left + gapIf(f.Left > 0), y0 + f.Top + gapIf(f.Top > 0), x1 - f.Right - gapIf(f.Right > 0),
             y1 - f.Bottom - gapIf(f.Bottom > 0));
}

void YCornerLayout::Measure(YControl* owner, YLayoutMeasure& m, const YLayoutSizer& /*sizer*/) {
  const FrameSizes f = ComputeFrame(owner);
  const int64_t g = controls.IsEmpty() ? 0 : GetGap();
  const int32_t c0 = IsCornerShown(0) ? 1 : 0;
  const int32_t c1 = IsCornerShown(1) ? 1 : 0;
  const int32_t c2 = IsCornerShown(2) ? 1 : 0;
  const int32_t c3 = IsCornerShown(3) ? 1 : 0;
  const int64_t across = int64_t(f.Left) + f.Right + g * std::max(c0 + c2, c1 + c3);
  const int64_t down = int64_t(f.Top) + f.Bottom + g * std::max(c0 + c1, c2 + c3);
  m.UsedX = Saturate(m.UsedX + across);
  m.UsedY = Saturate(m.UsedY + down);
  m.NeedX = Saturate(std::max<int64_t>({0, m.NeedX - across, f.NeedX}));
  m.NeedY = Saturate(std::max<int64_t>({0, m.NeedY - down, f.NeedY}));
  m.GapLeft = m.GapTop = m.GapRight = m.GapBottom = 0;
}

int32_t YCornerLayout::GetResizeFlags() {
  return leftStack.CollectResizeFlags(true, true) | topStack.CollectResizeFlags(true, true) |
         rightStack.CollectResizeFlags(true, true) | bottomStack.CollectResizeFlags(true, true);
}
