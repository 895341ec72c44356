#include "gui/YGridLayout.h"

#include <algorithm>

#include "graphics/YStyleBase.h"
#include "gui/YControl.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

using Flag = YControl::Flag;
using YLayoutMath::Saturate;

namespace {

const YHashedName& ColumnsKey() {
  static const YHashedName key(YString("columns"));
  return key;
}
const YHashedName& VerticalFillKey() {
  static const YHashedName key(YString("verticalfill"));
  return key;
}
const YHashedName& ColumnSpanKey() {
  static const YHashedName key(YString("hspan"));
  return key;
}
const YHashedName& RowSpanKey() {
  static const YHashedName key(YString("vspan"));
  return key;
}

// The width of a plastic control for a row height, and its height for a
// column width.
int64_t PlasticWidth(YControl& control, int64_t rowHeight) {
  return YLayoutMath::PlasticOuter(control, true, Saturate(rowHeight));
}
int64_t PlasticHeight(YControl& control, int64_t columnWidth) {
  return YLayoutMath::PlasticOuter(control, false, Saturate(columnWidth));
}

}  // namespace

YGridLayout::YGridLayout(YControl* owner, int32_t columnCount) : YLayout(owner), columns(columnCount) { AddRow(); }

// ---- spans ----

int32_t YGridLayout::GetColumnSpan(const YControl& control) {
  return int16_t(uint32_t(control.layoutSpace) & 0xFFFFu);
}

int32_t YGridLayout::GetRowSpan(const YControl& control) { return int16_t(uint32_t(control.layoutSpace) >> 16); }

void YGridLayout::SetSpans(YControl& control, int32_t columnSpan, int32_t rowSpan) {
  control.layoutSpace = int32_t(uint32_t(uint16_t(int16_t(rowSpan))) << 16 | uint16_t(int16_t(columnSpan)));
}

int32_t YGridLayout::ClippedColumnSpan(const YControl& control, int32_t column) const {
  return std::max(1, std::min(GetColumnSpan(control), columns - column));
}

int32_t YGridLayout::ClippedRowSpan(const YControl& control, int32_t row) const {
  return std::max(1, std::min(GetRowSpan(control), GetRowCount() - row));
}

// ---- cells and cursor ----

void YGridLayout::AddRow() {
  rows.push_back(RowRecord{});
  cells.resize(cells.size() + size_t(std::max(0, columns)), nullptr);
  cursorRow = GetRowCount() - 1;
  cursorColumn = 0;
}

void YGridLayout::NextCell() {
  if (cursorRow == GetRowCount()) AddRow();
  if (++cursorColumn >= columns) {
    cursorColumn = 0;
    ++cursorRow;
  }
}

YControl* YGridLayout::GetCell(int32_t row, int32_t column) const {
  if (row < 0 || column < 0 || column >= columns) return nullptr;
  const size_t index = size_t(row) * size_t(columns) + size_t(column);
  return index < cells.size() ? cells[index] : nullptr;
}

YControl* YGridLayout::VisibleCell(int32_t row, int32_t column) const {
  YControl* control = GetCell(row, column);
  return control != nullptr && control->Has(Flag::Visible) ? control : nullptr;
}

void YGridLayout::LoadDescription(const YXmlNode& node) {
  YLayout::LoadDescription(node);
  if (node.HasAttribute(ColumnsKey())) {
    columns = node.GetAttribute().GetInt();
    cells.assign(size_t(std::max(0, columns)) * rows.size(), nullptr);
  }
  if (node.HasAttribute(VerticalFillKey())) verticalFill = node.GetAttribute().GetBool();
}

void YGridLayout::LoadControlPlacement(YControl* control, const YXmlNode& node) {
  if (node.HasAttribute(ColumnSpanKey())) {
    const int32_t span = node.GetAttribute().GetInt();
    SetControlSpan(control, span, false);
    for (int32_t i = 1; i < span; ++i) NextCell();
  }
  if (node.HasAttribute(RowSpanKey())) SetSpans(*control, GetColumnSpan(*control), node.GetAttribute().GetInt());
}

YGridLayout::~YGridLayout() {
  while (GetControlCount() > 0) RemoveControl(GetControl(0));
}

void YGridLayout::RemoveControl(YControl* control) {
  YLayout::RemoveControl(control);
  const auto found = std::find(cells.begin(), cells.end(), control);
  if (found != cells.end()) *found = nullptr;
}

void YGridLayout::InsertControl(YControl* control) {
  if (cursorRow == GetRowCount()) AddRow();
  if (columns < 1) return;
  const size_t index = size_t(cursorRow) * size_t(columns) + size_t(cursorColumn);
  if (cells[index] != nullptr) RemoveControl(cells[index]);
  cells[index] = control;
  AddControl(control);
  SetSpans(*control, 1, 1);
  if (++cursorColumn >= columns) {
    cursorColumn = 0;
    ++cursorRow;
  }
}

void YGridLayout::SetControlSpan(YControl* control, int32_t span, bool advance) {
  SetSpans(*control, span, GetRowSpan(*control));
  if (!advance) return;
  for (int32_t i = 1; i < span; ++i) NextCell();
}

int32_t YGridLayout::ColumnGap() const {
  YStyleBase* style = GetLayoutStyle();
  if (style == nullptr) return 0;
  return std::max(0, Saturate(int64_t(style->GetMetric(MetricDefGridLayoutSpace)) + spacing));
}

// ---- passes ----

void YGridLayout::RaiseRatioColumns(int32_t first, int32_t span, int64_t need) {
  int64_t ratioSum = 0;
  for (int32_t k = first; k < first + span; ++k) {
    if (work[k].Ratio == 0) {
      need -= work[k].Width;
    } else {
      ratioSum += work[k].Ratio;
    }
  }
  if (ratioSum == 0) return;
  for (int32_t k = first; k < first + span; ++k) {
    if (work[k].Ratio != 0) work[k].Width = std::max(work[k].Width, need * work[k].Ratio / ratioSum);
  }
}

void YGridLayout::SizePlasticRows() {
  const int32_t rowCount = GetRowCount();
  for (int32_t r = 0; r < rowCount; ++r) {
    if (!rows[r].AllPlastic) continue;
    int64_t size = 0;
    for (int32_t c = 0; c < columns; ++c) {
      YControl* control = VisibleCell(r, c);
      if (control == nullptr || !control->Has(Flag::Plastic) || GetRowSpan(*control) > 1) continue;
      size = std::max(size, PlasticHeight(*control, work[c].Width));
    }
    rows[r].Size = Saturate(size);
  }
}

void YGridLayout::Measure(YControl* /*owner*/, YLayoutMeasure& m, const YLayoutSizer& sizer) {
  const int32_t rowCount = GetRowCount();
  if (columns < 1) {
    for (RowRecord& row : rows) row = RowRecord{0, true};
    return;
  }
  for (int32_t r = 0; r < rowCount; ++r) {
    int32_t size = 0;
    bool allPlastic = true;
    for (int32_t c = 0; c < columns; ++c) {
      YControl* control = VisibleCell(r, c);
      if (control == nullptr || GetRowSpan(*control) > 1) continue;
      size = std::max(size, sizer.Height(*control));
      if (!control->Has(Flag::Plastic)) allPlastic = false;
    }
    rows[r] = RowRecord{size, allPlastic};
  }

  work.assign(size_t(columns), Column{});
  int32_t counted = 0;
  int32_t smallestSpan = INT32_MAX;
  int32_t largestSpan = 0;
  for (int32_t c = 0; c < columns; ++c) {
    for (int32_t r = 0; r < rowCount; ++r) {
      YControl* control = rows[r].AllPlastic ? nullptr : VisibleCell(r, c);
      if (control == nullptr) continue;
      ++counted;
      const int32_t span = ClippedColumnSpan(*control, c);
      smallestSpan = std::min(smallestSpan, span);
      largestSpan = std::max(largestSpan, span);
      work[c].Occupied = 1;
      if (span > 1) continue;
      if (control->Has(Flag::Plastic)) {
        work[c].Width = std::max(work[c].Width, PlasticWidth(*control, rows[r].Size));
      } else {
        work[c].Width = std::max<int64_t>(work[c].Width, sizer.Width(*control));
        work[c].Ratio = std::max<int64_t>(work[c].Ratio, control->layoutRatio.X);
      }
    }
  }
  if (counted == 0) return;

  // Spanning cells, the narrow ones first.
  for (int32_t span = std::max(2, smallestSpan); span <= largestSpan; ++span) {
    for (int32_t c = 0; c < columns; ++c) {
      for (int32_t r = 0; r < rowCount; ++r) {
        YControl* control = rows[r].AllPlastic ? nullptr : VisibleCell(r, c);
        if (control == nullptr || ClippedColumnSpan(*control, c) != span) continue;
        const int64_t need = sizer.Width(*control);
        int64_t total = 0;
        bool hasRatio = false;
        for (int32_t k = c; k < c + span; ++k) {
          total += work[k].Width;
          if (work[k].Ratio == 0) continue;
          hasRatio = true;
          if (need > total) RaiseRatioColumns(c, span, need);
          break;
        }
        if (hasRatio || total >= need) continue;
        if (total == 0) {
          work[c].Width = need;
          work[c].Ratio = std::max<int64_t>(work[c].Ratio, control->layoutRatio.X);
          continue;
        }
        // In proportion to the widths the columns have.
        int64_t deficit = need - total;
        for (int32_t k = c; k < c + span && total > 0; ++k) {
          const int64_t old = work[k].Width;
          const int64_t add = old * deficit / total;
          work[k].Width = old + add;
          deficit -= add;
          total -= old;
        }
      }
    }
  }

  // The ratio columns keep their proportions, each at least its width.
  int64_t ratioTotal = 0;
  for (const Column& column : work) ratioTotal += std::max<int64_t>(0, column.Ratio);
  if (ratioTotal > 0) {
    int64_t widest = 0;
    for (const Column& column : work) {
      if (column.Ratio > 0) widest = std::max(widest, ratioTotal * column.Width / column.Ratio);
    }
    for (Column& column : work) {
      if (column.Ratio > 0) column.Width = widest * column.Ratio / ratioTotal;
    }
  }
  SizePlasticRows();

  const int32_t rowGap = RowGap();
  int64_t width = 0;
  int32_t occupied = 0;
  for (const Column& column : work) {
    width += column.Width;
    occupied += column.Occupied;
  }
  width += int64_t(ColumnGap()) * std::max(0, occupied - 1);
  int64_t height = 0;
  for (const RowRecord& row : rows) {
    if (row.Size >= 1) height += int64_t(row.Size) + rowGap;
  }
  if (height == 0) height = rowGap;
  m.UsedY = Saturate(m.UsedY + height);
  const int64_t need = m.NeedY - height;
  m.GapTop = int32_t(std::max<int64_t>(0, std::min<int64_t>(rowGap, -need)));
  m.GapLeft = m.GapRight = 0;
  m.NeedY = Saturate(std::max<int64_t>(0, need));
  m.NeedX = Saturate(std::max<int64_t>(m.NeedX, width));
}

YRect YGridLayout::Arrange(YControl* /*owner*/, YRect rect) {
  const int32_t rowCount = GetRowCount();
  if (rowCount == 0) return rect;
  const int32_t columnGap = ColumnGap();
  const int32_t rowGap = RowGap();
  work.assign(size_t(std::max(0, columns)), Column{});

  // Widths of single cells and occupancy, from the previous pass's rows.
  for (int32_t c = 0; c < columns; ++c) {
    for (int32_t r = 0; r < rowCount; ++r) {
      YControl* control = rows[r].AllPlastic ? nullptr : VisibleCell(r, c);
      if (control == nullptr) continue;
      const int32_t span = ClippedColumnSpan(*control, c);
      if (span <= 1) {
        if (control->Has(Flag::Plastic)) {
          work[c].Width = std::max(work[c].Width, PlasticWidth(*control, rows[r].Size));
        } else if (control->layoutRatio.X != 0) {
          work[c].Ratio = std::max<int64_t>(work[c].Ratio, control->layoutRatio.X);
        } else {
          const int32_t own = control->IsCollapsed() ? std::max(control->size.X, control->collapsedSize.X)
                                                     : control->size.X;
          work[c].Width = std::max(work[c].Width, int64_t(own) + 2 * int64_t(control->effectiveBorder.X));
        }
      }
      for (int32_t k = c; k < c + span; ++k) ++work[k].Occupied;
    }
  }
  // Spanning cells: a ratio of their own, or their width spread evenly.
  for (int32_t c = 0; c < columns; ++c) {
    for (int32_t r = 0; r < rowCount; ++r) {
      YControl* control = VisibleCell(r, c);
      if (control == nullptr) continue;
      const int32_t span = ClippedColumnSpan(*control, c);
      if (span < 2) continue;
      const int64_t need = control->Has(Flag::Plastic) ? PlasticWidth(*control, rows[r].Size) : control->minimalSize.X;
      int64_t total = 0;
      int64_t largestRatio = 0;
      for (int32_t k = c; k < c + span; ++k) {
        total += work[k].Width;
        largestRatio = std::max(largestRatio, work[k].Ratio);
      }
      if (control->layoutRatio.X >= 1) {
        if (largestRatio < control->layoutRatio.X) work[c].Ratio = control->layoutRatio.X;
        continue;
      }
      if (total >= need) continue;
      if (largestRatio <= 0) {
        const int64_t share = (need - total) / span;
        for (int32_t k = c + 1; k < c + span; ++k) work[k].Width += share;
        work[c].Width += (need - total) - (span - 1) * share;
      } else {
        RaiseRatioColumns(c, span, need);
      }
    }
  }

  rowRatios.assign(size_t(rowCount), 0);
  for (int32_t r = 0; r < rowCount; ++r) {
    int64_t size = 0;
    bool allPlastic = true;
    for (int32_t c = 0; c < columns; ++c) {
      YControl* control = VisibleCell(r, c);
      if (control == nullptr || GetRowSpan(*control) > 1) continue;
      const int32_t own = control->IsCollapsed() ? control->collapsedSize.Y : control->size.Y;
      size = std::max(size, int64_t(own) + 2 * int64_t(control->effectiveBorder.Y));
      rowRatios[r] = std::max<int64_t>(rowRatios[r], control->layoutRatio.Y);
      if (!control->Has(Flag::Plastic)) allPlastic = false;
    }
    rows[r] = RowRecord{Saturate(size), columns < 1 || allPlastic};
  }

  if (verticalFill) {
    // Rows with a ratio share what the others leave of the height.
    int64_t spare = rect.GetHeight();
    int64_t counted = 0;
    int64_t ratioSum = 0;
    for (int32_t r = 0; r < rowCount; ++r) {
      if (rowRatios[r] != 0) {
        ratioSum += rowRatios[r];
        ++counted;
      } else if (rows[r].Size > 0) {
        spare -= rows[r].Size;
        ++counted;
      }
    }
    spare -= (counted - 1) * rowGap;
    for (int32_t r = 0; r < rowCount; ++r) {
      if (rowRatios[r] == 0) continue;
      const int64_t size = YLayoutMath::RatioShare(spare, rowRatios[r], ratioSum);
      rows[r].Size = Saturate(size);
      spare -= size;
      ratioSum -= rowRatios[r];
    }
  }

  int32_t occupied = 0;
  int64_t spare = rect.GetWidth();
  int64_t ratioSum = 0;
  for (const Column& column : work) {
    if (column.Occupied > 0) ++occupied;
    if (column.Ratio == 0) spare -= column.Width;
    ratioSum += column.Ratio;
  }
  spare -= int64_t(std::max(1, occupied) - 1) * columnGap;
  for (Column& column : work) {
    if (column.Ratio <= 0) continue;
    column.Width = std::max(column.Width, YLayoutMath::RatioShare(spare, column.Ratio, ratioSum));
    spare -= column.Width;
    ratioSum -= column.Ratio;
  }
  SizePlasticRows();

  int64_t x = rect.Left;
  for (Column& column : work) {
    x += column.Width + (column.Occupied > 0 ? columnGap : 0);
    column.End = x;
  }
  int64_t y = rect.Top;
  for (int32_t r = 0; r < rowCount; ++r) {
    if (rows[r].Size <= 0) continue;
    for (int32_t c = 0; c < columns; ++c) {
      YControl* control = VisibleCell(r, c);
      if (control == nullptr) continue;
      const int32_t span = ClippedColumnSpan(*control, c);
      const int32_t rowSpan = ClippedRowSpan(*control, r);
      int64_t bottom = y - 1 + int64_t(rowSpan - 1) * rowGap;
      for (int32_t k = r; k < r + rowSpan; ++k) bottom += rows[k].Size;
      const int64_t left = c > 0 ? work[c - 1].End : rect.Left;
      const int64_t right = work[c + span - 1].End - columnGap - 1;
      control->SetCellRectangle(YRect{Saturate(left), Saturate(y), Saturate(right), Saturate(bottom)});
    }
    y += int64_t(rowGap) + rows[r].Size;
  }
  rect.Top = Saturate(y);
  return rect;
}

int32_t YGridLayout::GetResizeFlags() {
  int32_t flags = 0;
  for (YControl* control : cells) {
    if (control == nullptr || !control->Has(Flag::Visible)) continue;
    const bool wantX = control->layoutRatio.X > 0;
    const bool wantY = verticalFill && control->layoutRatio.Y > 0;
    if (!wantX && !wantY) continue;
    const int32_t own = control->GetResizeFlags();
    if (wantX) flags |= own & 1;
    if (wantY) flags |= own & 2;
  }
  return flags;
}
