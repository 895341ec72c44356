#include "gui/YLayout.h"

#include <algorithm>
#include <climits>

#include "core/YException.h"
#include "core/YFormat.h"
#include "graphics/YStyleBase.h"
#include "gui/YControl.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

using Flag = YControl::Flag;

// ---- arithmetic ----

int32_t YLayoutMath::Saturate(int64_t value) { return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

int32_t YLayoutMath::ClientToOuter(YControl& control, bool vertical, int32_t size) {
  YStyleBase* style = control.GetStyle();
  return style != nullptr ? style->AddBorders(&control, vertical, size) : size;
}

int32_t YLayoutMath::OuterToClient(YControl& control, bool vertical, int32_t size) {
  YStyleBase* style = control.GetStyle();
  return style != nullptr ? style->RemoveBorders(&control, vertical, size) : size;
}

int32_t YLayoutMath::PlasticOuter(YControl& control, bool givenVertical, int32_t outerLength) {
  const int32_t client = OuterToClient(control, givenVertical, outerLength);
  return ClientToOuter(control, !givenVertical, control.ComputePlasticSize(givenVertical ? 1 : 0, client));
}

int64_t YLayoutMath::RatioShare(int64_t pool, int64_t ratio, int64_t sum) {
  if (sum <= 0) return std::max<int64_t>(0, pool);
  return std::max<int64_t>(0, pool * ratio / sum);
}

namespace {

using YLayoutMath::Saturate;

// The minimal extent along one axis, borders included.
int32_t MinimalAlong(const YControl& c, int32_t YPoint::*axis) {
  int64_t extent;
  if (c.IsCollapsed()) {
    extent = c.collapsedSize.*axis;
  } else {
    extent = c.minimalSize.*axis;
    if (c.layoutRatio.*axis == 0 && !c.Has(Flag::Plastic)) extent = std::max<int64_t>(extent, c.size.*axis);
  }
  return Saturate(extent + 2 * int64_t(c.effectiveBorder.*axis));
}

int32_t MinimalWidth(const YControl& c) { return MinimalAlong(c, &YPoint::X); }
int32_t MinimalHeight(const YControl& c) { return MinimalAlong(c, &YPoint::Y); }

int32_t ArrangedWidth(const YControl& c) {
  int64_t w = c.minimalSize.X;
  if (!c.Has(Flag::Plastic))
    w = std::max<int64_t>(w, c.IsCollapsed() ? std::max(c.size.X, c.collapsedSize.X) : c.size.X);
  return Saturate(w + 2 * int64_t(c.effectiveBorder.X));
}

int32_t ArrangedHeight(const YControl& c) {
  const bool collapsed = c.IsCollapsed();
  int64_t h;
  if (c.Has(Flag::Plastic)) {
    h = collapsed ? 0 : c.minimalSize.Y;
  } else {
    h = std::max(collapsed ? 0 : c.minimalSize.Y, collapsed ? c.collapsedSize.Y : c.size.Y);
  }
  return Saturate(h + 2 * int64_t(c.effectiveBorder.Y));
}

const YHashedName& LayoutSpaceKey() {
  static const YHashedName key(YString("layoutspace"));
  return key;
}
const YHashedName& DefaultBorderXKey() {
  static const YHashedName key(YString("deflayoutborderx"));
  return key;
}
const YHashedName& DefaultBorderYKey() {
  static const YHashedName key(YString("deflayoutbordery"));
  return key;
}
const YHashedName& SpaceKey() {
  static const YHashedName key(YString("space"));
  return key;
}

bool HasSaveRatio(const YControl& c) { return c.Has(Flag::LayoutSaveRatioX) || c.Has(Flag::LayoutSaveRatioY); }

}  // namespace

const YLayoutSizer YLayoutSizer::Minimal{MinimalWidth, MinimalHeight};
const YLayoutSizer YLayoutSizer::Arranged{ArrangedWidth, ArrangedHeight};

// ---- base ----

YLayout::YLayout(YControl* owner) {
  if (owner != nullptr) owner->layouts.Add(this);
}

YLayout::~YLayout() {
  while (!controls.IsEmpty()) RemoveControl(controls[0]);
}

void YLayout::LoadDescription(const YXmlNode& node) {
  if (node.HasAttribute(LayoutSpaceKey())) spacing = node.GetAttribute().GetInt();
  if (node.HasAttribute(DefaultBorderXKey())) defaultBorder.X = node.GetAttribute().GetInt();
  if (node.HasAttribute(DefaultBorderYKey())) defaultBorder.Y = node.GetAttribute().GetInt();
}

void YLayout::AddControl(YControl* control) {
  control->Set(Flag::PlacedByParent);
  if (defaultBorder.X >= 0) control->layoutBorder.X = defaultBorder.X;
  if (defaultBorder.Y >= 0) control->layoutBorder.Y = defaultBorder.Y;
  control->ownerLayout = this;
  controls.Add(control);
}

void YLayout::RemoveControl(YControl* control) {
  for (int32_t i = 0; i < controls.GetCount(); ++i) {
    if (controls[i] != control) continue;
    controls.RemoveAt(i);
    break;
  }
  control->Clear(Flag::PlacedByParent);
  control->ownerLayout = nullptr;
}

void YLayout::InsertControl(YControl* control) {
  AddControl(control);
  control->layoutSpace = 0;
}

YStyleBase* YLayout::GetLayoutStyle() const { return controls.IsEmpty() ? nullptr : controls[0]->GetStyle(); }

int32_t YLayout::GetGap() const {
  YStyleBase* style = GetLayoutStyle();
  if (style == nullptr) return 0;
  return std::max(0, Saturate(int64_t(style->GetMetric(MetricDefLayoutSpace)) + spacing));
}

int32_t YLayout::ScaleLength(int32_t length, bool vertical) const {
  YStyleBase* style = GetLayoutStyle();
  if (style == nullptr) return length;
  return vertical ? style->ScaleY(length) : style->ScaleX(length);
}

// ---- strips ----

void YStripLayout::LoadControlPlacement(YControl* control, const YXmlNode& node) {
  if (node.HasAttribute(SpaceKey())) control->layoutSpace = node.GetAttribute().GetInt();
}

YStripLayout::Sums YStripLayout::SumStrip(bool vertical, int32_t crossSize, const YLayoutSizer& sizer,
                                          int32_t gap) const {
  Sums sums;
  for (YControl* control : controls) {
    if (!control->Has(Flag::Visible)) continue;
    const int32_t ratio = vertical ? control->layoutRatio.Y : control->layoutRatio.X;
    if (control->Has(Flag::Plastic)) {
      const int32_t border = vertical ? control->effectiveBorder.X : control->effectiveBorder.Y;
      const int32_t length =
          YLayoutMath::PlasticOuter(*control, !vertical, Saturate(int64_t(crossSize) - 2 * int64_t(border)));
      (vertical ? control->size.Y : control->size.X) = length;
      (ratio != 0 ? sums.RatioPlastic : sums.PlainPlastic) += length;
      sums.RatioSum += ratio;
    } else if (ratio != 0 && (!vertical || !control->IsCollapsed())) {
      // A row counts a collapsed ratio control as a ratio control; a column
      // gives it its collapsed height.
      sums.RatioSum += ratio;
    } else {
      sums.Fixed += vertical ? sizer.Height(*control) : sizer.Width(*control);
    }
    sums.Fixed += int64_t(gap) + control->layoutSpace;
    ++sums.Count;
  }
  return sums;
}

void YStripLayout::Fill(bool vertical, YRect rect, int64_t fixed, int64_t ratioSum, int32_t gap) {
  int32_t visible = 0;
  YControl* only = nullptr;
  bool noSaveRatio = true;
  for (YControl* control : controls) {
    if (!control->Has(Flag::Visible)) continue;
    ++visible;
    only = control;
    if (HasSaveRatio(*control)) noSaveRatio = false;
  }
  if (visible == 0) return;
  if (visible == 1) {
    only->SetCellRectangle(rect);
    return;
  }
  const int32_t count = controls.GetCount();
  const int64_t extent = vertical ? rect.GetHeight() : rect.GetWidth();
  int64_t pool = std::max<int64_t>(0, extent - (noSaveRatio ? fixed - gap : gap));
  int64_t sum = ratioSum;
  int64_t p = vertical ? (reverse ? rect.Bottom : rect.Top) : (reverse ? rect.Right : rect.Left);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t index = reverse ? count - 1 - k : k;
    YControl* control = controls[index];
    if (!control->Has(Flag::Visible)) continue;
    const bool collapsed = control->IsCollapsed();
    const int32_t ratio = vertical ? control->layoutRatio.Y : control->layoutRatio.X;
    int64_t length;
    bool isRatio = false;
    if (!vertical && HasSaveRatio(*control) && control->minimalSize.X > 0 && control->minimalSize.Y > 0) {
      // Keeps the shape of its minimal size.
      int64_t following = 0;
      for (int32_t j = index + 1; j < count; ++j) following += controls[j]->minimalSize.X;
      const int64_t g = pool - following;
      const int64_t h = rect.GetHeight() - 2 * int64_t(control->effectiveBorder.Y);
      length = std::min(g * control->minimalSize.Y, control->minimalSize.X * h) / control->minimalSize.Y;
      isRatio = true;
    } else if (!vertical && index == 0 && control->Has(Flag::LinkedToParent)) {
      // Everything from the left edge to the current position: placed last
      // with the reverse flag, it takes what the others left.
      length = p - rect.Left + 1;
      isRatio = ratio != 0;
    } else if (ratio != 0 && (!vertical || !collapsed)) {
      // A column gives a collapsed control its collapsed height; a row keeps
      // its ratio share.
      length = YLayoutMath::RatioShare(pool, ratio, sum);
      const bool resizable = control->Has(vertical ? Flag::ResizableY : Flag::ResizableX);
      const int32_t cap = vertical ? (resizable ? control->maximalSize.Y : control->minimalSize.Y)
                                   : (resizable ? control->maximalSize.X : control->minimalSize.X);
      if (cap != INT32_MAX) length = std::min<int64_t>(length, ScaleLength(cap, vertical));
      isRatio = true;
    } else if (vertical) {
      length = int64_t(collapsed ? control->collapsedSize.Y : control->size.Y) +
               2 * int64_t(control->effectiveBorder.Y);
    } else {
      const int32_t width = collapsed ? std::max(control->size.X, control->collapsedSize.X) : control->size.X;
      length = int64_t(width) + 2 * int64_t(control->effectiveBorder.X);
    }
    const int64_t from = reverse ? p - length + 1 : p;
    const int64_t to = reverse ? p : p + length - 1;
    if (isRatio) {
      pool -= length;
      sum -= ratio;
    }
    YRect cell;
    if (vertical) {
      cell = YRect{rect.Left, Saturate(from), rect.Right, Saturate(to)};
    } else {
      cell = YRect{Saturate(from), rect.Top, Saturate(to), rect.Bottom};
    }
    control->SetCellRectangle(cell);
    const int64_t step = length + gap + control->layoutSpace;
    p = reverse ? p - step : p + step;
  }
}

int64_t YStripLayout::LengthForRatios(bool vertical, const Sums& sums, int64_t base, const YLayoutSizer& sizer) const {
  int64_t length = base;
  if (sums.RatioSum >= 1) {
    int64_t largest = 0;
    for (YControl* control : controls) {
      if (!control->Has(Flag::Visible) || control->Has(Flag::Plastic)) continue;
      const int32_t ratio = vertical ? control->layoutRatio.Y : control->layoutRatio.X;
      if (ratio < 1) continue;
      if (vertical && control->IsCollapsed()) continue;
      const int64_t own = vertical ? sizer.Height(*control) : sizer.Width(*control);
      largest = std::max(largest, sums.RatioSum * own / ratio);
    }
    length += largest;
  }
  return std::max<int64_t>(0, length);
}

int32_t YStripLayout::LargestCross(bool vertical, const YLayoutSizer& sizer, bool& counted) const {
  int32_t largest = 0;
  counted = false;
  for (YControl* control : controls) {
    if (!control->Has(Flag::Visible)) continue;
    largest = std::max(largest, vertical ? sizer.Width(*control) : sizer.Height(*control));
    if (!control->Has(Flag::StripExempt)) counted = true;
  }
  return largest;
}

int32_t YStripLayout::CollectResizeFlags(bool x, bool y) const {
  int32_t flags = 0;
  for (YControl* control : controls) {
    if (!control->Has(Flag::Visible)) continue;
    const bool wantX = x && control->layoutRatio.X > 0;
    const bool wantY = y && control->layoutRatio.Y > 0;
    if (!wantX && !wantY) continue;
    const int32_t own = control->GetResizeFlags();
    if (wantX) flags |= own & 1;
    if (wantY) flags |= own & 2;
  }
  return flags;
}

// ---- side ----

void YSideLayout::CheckSide() const {
  if (side < Left || side > Bottom) ThrowException(YFormat::FromLiteral("Invalid side-layout direction."));
}

YRect YSideLayout::Arrange(YControl* /*owner*/, YRect rect) {
  if (controls.IsEmpty()) return rect;
  CheckSide();
  const bool vertical = side == Left || side == Right;
  if (controls.GetCount() == 1 && controls[0]->Has(Flag::Visible) && controls[0]->Has(Flag::Plastic)) {
    YControl& only = *controls[0];
    if (vertical) {
      only.minimalSize.X = YLayoutMath::PlasticOuter(only, true, Saturate(rect.GetHeight()));
    } else {
      only.minimalSize.Y = YLayoutMath::PlasticOuter(only, false, Saturate(rect.GetWidth()));
    }
  }
  bool counted = false;
  const int32_t thickness = LargestCross(vertical, YLayoutSizer::Arranged, counted);
  if (!counted) return rect;
  const int32_t gap = GetGap();
  const Sums sums = SumStrip(vertical, thickness, YLayoutSizer::Arranged, gap);
  if (thickness < 1) return rect;
  YRect strip = rect;
  YRect remaining = rect;
  const int64_t take = int64_t(thickness) + gap;
  switch (side) {
    case Left:
      strip.Right = Saturate(int64_t(rect.Left) + thickness - 1);
      remaining.Left = Saturate(rect.Left + take);
      break;
    case Right:
      strip.Left = Saturate(int64_t(rect.Right) - thickness + 1);
      remaining.Right = Saturate(rect.Right - take);
      break;
    case Top:
      strip.Bottom = Saturate(int64_t(rect.Top) + thickness - 1);
      remaining.Top = Saturate(rect.Top + take);
      break;
    default:
      strip.Top = Saturate(int64_t(rect.Bottom) - thickness + 1);
      remaining.Bottom = Saturate(rect.Bottom - take);
      break;
  }
  Fill(vertical, strip, sums.Fixed + sums.PlainPlastic, sums.RatioSum, gap);
  return remaining;
}

void YSideLayout::Measure(YControl* /*owner*/, YLayoutMeasure& m, const YLayoutSizer& sizer) {
  if (controls.IsEmpty()) return;
  CheckSide();
  const bool vertical = side == Left || side == Right;
  bool counted = false;
  const int32_t thickness = LargestCross(vertical, sizer, counted);
  if (!counted) return;
  const int32_t gap = GetGap();
  const Sums sums = SumStrip(vertical, thickness, sizer, gap);
  if (thickness < 1) return;
  const int64_t length = LengthForRatios(vertical, sums, sums.Fixed + sums.PlainPlastic - gap, sizer);
  const int64_t take = int64_t(thickness) + gap;
  if (vertical) {
    m.UsedX = Saturate(m.UsedX + take);
    const int64_t need = m.NeedX - take;
    (side == Left ? m.GapLeft : m.GapRight) = int32_t(std::max<int64_t>(0, std::min<int64_t>(gap, -need)));
    m.GapTop = m.GapBottom = 0;
    m.NeedX = Saturate(std::max<int64_t>(0, need));
    m.NeedY = Saturate(std::max<int64_t>(m.NeedY, length));
  } else {
    m.UsedY = Saturate(m.UsedY + take);
    const int64_t need = m.NeedY - take;
    (side == Top ? m.GapTop : m.GapBottom) = int32_t(std::max<int64_t>(0, std::min<int64_t>(gap, -need)));
    m.GapLeft = m.GapRight = 0;
    m.NeedY = Saturate(std::max<int64_t>(0, need));
    m.NeedX = Saturate(std::max<int64_t>(m.NeedX, length));
  }
}

void YSideLayout::MeasureMinimal(YControl* owner, YLayoutMeasure& measure) {
  if (controls.GetCount() == 1 && controls[0]->Has(Flag::Visible) && controls[0]->Has(Flag::Plastic) && side >= Left &&
      side <= Bottom) {
    YControl& only = *controls[0];
    YStyleBase* style = owner->GetStyle();
    if (side == Left || side == Right) {
      const int32_t given = style != nullptr ? style->ScaleY(owner->minClientSize.Y) : owner->minClientSize.Y;
      only.minimalSize.X = YLayoutMath::PlasticOuter(only, true, given);
    } else {
      const int32_t given = style != nullptr ? style->ScaleX(owner->minClientSize.X) : owner->minClientSize.X;
      only.minimalSize.Y = YLayoutMath::PlasticOuter(only, false, given);
    }
  }
  Measure(owner, measure, YLayoutSizer::Minimal);
}

int32_t YSideLayout::GetResizeFlags() {
  if (side == Top || side == Bottom) return CollectResizeFlags(true, false);
  if (side == Left || side == Right) return CollectResizeFlags(false, true);
  return 0;
}

// ---- stack ----

bool YStackLayout::IsVerticalInEffect() const {
  bool vertical = orientation == Vertical;
  if (!flip) return vertical;
  for (YControl* control : controls) {
    if (control->Has(Flag::Visible) && !control->IsCollapsed()) return vertical;
  }
  return !vertical;
}

YRect YStackLayout::Arrange(YControl* /*owner*/, YRect rect) {
  if (controls.IsEmpty()) return rect;
  const bool vertical = IsVerticalInEffect();
  const int32_t gap = GetGap();
  const int64_t cross = vertical ? rect.GetWidth() : rect.GetHeight();
  const Sums sums = SumStrip(vertical, Saturate(cross), YLayoutSizer::Arranged, gap);
  if (sums.Count > 0) Fill(vertical, rect, sums.Fixed + sums.PlainPlastic, sums.RatioSum, gap);
  return YRect::Empty();
}

void YStackLayout::Measure(YControl* /*owner*/, YLayoutMeasure& m, const YLayoutSizer& sizer) {
  if (controls.IsEmpty()) return;
  const bool vertical = IsVerticalInEffect();
  bool counted = false;
  const int32_t thickness = LargestCross(vertical, sizer, counted);
  if (counted) {
    const int32_t gap = GetGap();
    const Sums sums = SumStrip(vertical, thickness, sizer, gap);
    const int64_t length =
        LengthForRatios(vertical, sums, sums.RatioPlastic + sums.Fixed + sums.PlainPlastic - gap, sizer);
    const int64_t take = int64_t(gap) + thickness;
    if (vertical) {
      m.UsedX = Saturate(m.UsedX + take);
      m.NeedX = Saturate(std::max<int64_t>(0, m.NeedX - take));
      m.NeedY = Saturate(std::max<int64_t>(m.NeedY, length));
    } else {
      m.UsedY = Saturate(m.UsedY + take);
      m.NeedY = Saturate(std::max<int64_t>(0, m.NeedY - take));
      m.NeedX = Saturate(std::max<int64_t>(m.NeedX, length));
    }
  }
  m.GapLeft = m.GapTop = m.GapRight = m.GapBottom = 0;
}
