#include "gui/controls/YSplitter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/YDrawer.h"
#include "graphics/YStyleBase.h"
#include "gui/controls/YOwnRelayout.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

// A size at or below this has not been given yet.
constexpr double SplitterUnsetSize = 1e-10;

YHashedName SplitterKey(const std::string& text) { return YHashedName(YString::FromCString(text.c_str())); }

// "row{0}" and "columns{0}" with the index.
YHashedName RowKey(int32_t index) { return SplitterKey("row" + std::to_string(index)); }
YHashedName ColumnKey(int32_t index) { return SplitterKey("columns" + std::to_string(index)); }

int32_t SplitterTruncate(double value) { return int32_t(std::trunc(value)); }

}  // namespace

YSplitter::YSplitter(YControl* parent, const YString& name, bool framed) : YControl(parent, name) {
  Clear(Flag::TabStop);
  Set(Flag::HoverHighlight);
  if (framed) {
    controlType = TypePanel;
  } else {
    // As an unframed panel: the help is the parent's, and the help pages
    // gather the cells' controls.
    controlType = LookNoBackground;
    Set(Flag::UseParentHelp);
    Set(Flag::HelpRoot);
  }
}

int32_t YSplitter::GetBarSize(bool betweenColumns) {
  YStyleBase* splitterStyle = GetStyle();
  if (splitterStyle == nullptr) return 0;
  return splitterStyle->GetMetric(betweenColumns ? MetricVSplitterSize : MetricHSplitterSize);
}

void YSplitter::SetDimensions(int32_t columnCount, int32_t rowCount) {
  columnCount = std::max(columnCount, 0);
  rowCount = std::max(rowCount, 0);
  std::vector<Cell> grid(size_t(columnCount) * size_t(rowCount));
  const int32_t keptColumns = std::min(columnCount, GetColumnCount());
  const int32_t keptRows = std::min(rowCount, GetRowCount());
  for (int32_t row = 0; row < keptRows; ++row) {
    for (int32_t column = 0; column < keptColumns; ++column)
      grid[size_t(row * columnCount + column)] = GetCell(column, row);
  }
  cells = std::move(grid);
  columns.resize(size_t(columnCount));
  rows.resize(size_t(rowCount));
  RelayoutOwnArrangement(this);
}

void YSplitter::SetCell(int32_t column, int32_t row, YControl* control) {
  if (column < 0 || row < 0 || column >= GetColumnCount() || row >= GetRowCount()) return;
  cells[size_t(row * GetColumnCount() + column)].control = control;
  if (control == nullptr) return;
  if (columns[size_t(column)].size.Get() <= SplitterUnsetSize)
    columns[size_t(column)].size.Put(control->layoutRatio.X);
  if (rows[size_t(row)].size.Get() <= SplitterUnsetSize) rows[size_t(row)].size.Put(control->layoutRatio.Y);
}

void YSplitter::LoadDescription(const YXmlNode& node) {
  YControl::LoadDescription(node);
  if (node.HasAttribute(SplitterKey("background")))
    controlType = node.GetAttribute().GetBool() ? TypeControl : LookNoBackground;
  int32_t columnCount = 1;
  int32_t rowCount = 1;
  if (node.HasAttribute(SplitterKey("columns"))) columnCount = node.GetAttribute().GetInt();
  if (node.HasAttribute(SplitterKey("rows"))) rowCount = node.GetAttribute().GetInt();
  SetDimensions(columnCount, rowCount);
  if (columnCount < 1 || rowCount < 1) return;
  const int32_t count = std::min(children.GetCount(), columnCount * rowCount);
  for (int32_t i = 0; i < count; ++i) SetCell(i % columnCount, i / columnCount, children[i]);
}

void YSplitter::UpdateCellMinimums() {
  for (SizeEntry& entry : columns) entry.minimum = 0;
  for (SizeEntry& entry : rows) entry.minimum = 0;
  for (int32_t row = 0; row < GetRowCount(); ++row) {
    for (int32_t column = 0; column < GetColumnCount(); ++column) {
      Cell& cell = cells[size_t(row * GetColumnCount() + column)];
      cell.natural = YPoint{1, 1};
      if (YControl* control = cell.control) {
        cell.natural = YPoint{control->minimalSize.X + 2 * control->effectiveBorder.X,
                              control->minimalSize.Y + 2 * control->effectiveBorder.Y};
      }
      columns[size_t(column)].minimum = std::max(columns[size_t(column)].minimum, cell.natural.X + 1);
      rows[size_t(row)].minimum = std::max(rows[size_t(row)].minimum, cell.natural.Y + 1);
    }
  }
}

void YSplitter::GetMinimalContentSize(int32_t& width, int32_t& height) {
  UpdateCellMinimums();
  int64_t needX = int64_t(std::max(GetColumnCount() - 1, 0)) * GetBand(true);
  int64_t needY = int64_t(std::max(GetRowCount() - 1, 0)) * GetBand(false);
  for (const SizeEntry& entry : columns) needX += entry.minimum;
  for (const SizeEntry& entry : rows) needY += entry.minimum;
  width = int32_t(std::max<int64_t>(width, needX));
  height = int32_t(std::max<int64_t>(height, needY));
}

int32_t YSplitter::GetResizeFlags() {
  int32_t resize = 0;
  for (const Cell& cell : cells) {
    if (cell.control == nullptr || !cell.control->Has(Flag::Visible)) continue;
    if (cell.control->layoutRatio.X > 0) resize |= 1;
    if (cell.control->layoutRatio.Y > 0) resize |= 2;
  }
  return resize;
}

void YSplitter::DistributeSizes(std::vector<SizeEntry>& entries, int32_t clientLength, int32_t band) {
  const int64_t available = int64_t(clientLength) - int64_t(std::max<size_t>(entries.size(), 1) - 1) * band;
  if (available < 1) return;
  double total = 0.0;
  for (SizeEntry& entry : entries) {
    if (entry.size.Get() < entry.minimum) entry.size.Put(entry.minimum);
    total += std::max(entry.size.Get(), 1.0);
  }
  const double fill = double(available);
  if (total != fill) {
    for (SizeEntry& entry : entries) entry.size.Put(std::max(1.0, std::min(fill, entry.size.Get() * fill / total)));
  }
  // Entries left below their minimum by the scaling take it from those above
  // theirs, in order, when the others can spare it.
  int64_t deficit = 0;
  int64_t surplus = 0;
  for (const SizeEntry& entry : entries) {
    const int64_t spare = int64_t(std::trunc(entry.size.Get() - entry.minimum));
    if (spare < 0) deficit -= spare;
    if (spare > 0) surplus += spare;
  }
  if (deficit < 1 || surplus < deficit) return;
  for (SizeEntry& entry : entries) {
    const int64_t spare = int64_t(std::trunc(entry.size.Get() - entry.minimum));
    if (entry.size.Get() < entry.minimum) {
      entry.size.Put(entry.minimum);
    } else if (spare > 0) {
      const int64_t given = std::min(spare, deficit);
      entry.size.Put(entry.size.Get() - double(given));
      deficit -= given;
    }
  }
}

void YSplitter::UpdateRectangles() {
  YControl::UpdateRectangles();
  UpdateCellMinimums();
  const int32_t bandX = GetBand(true);
  const int32_t bandY = GetBand(false);
  DistributeSizes(columns, clientRect.GetWidth(), bandX);
  DistributeSizes(rows, clientRect.GetHeight(), bandY);
  int32_t top = clientRect.Top;
  for (int32_t row = 0; row < GetRowCount(); ++row) {
    const int32_t bottom = SplitterTruncate(top + rows[size_t(row)].size.Get()) - 1;
    int32_t left = clientRect.Left;
    for (int32_t column = 0; column < GetColumnCount(); ++column) {
      const int32_t right = SplitterTruncate(left + columns[size_t(column)].size.Get()) - 1;
      if (YControl* control = GetCell(column, row).control) control->SetCellRectangle(YRect{left, top, right, bottom});
      left = right + 1 + bandX;
    }
    top = bottom + 1 + bandY;
  }
}

int32_t YSplitter::DividerStart(const std::vector<SizeEntry>& entries, int32_t index, int32_t start,
                                int32_t band) const {
  int64_t at = int64_t(start) + int64_t(index) * band;
  for (int32_t i = 0; i <= index; ++i) at += SplitterTruncate(entries[size_t(i)].size.Get());
  return int32_t(at);
}

YSplitter::Hit YSplitter::HitTestDivider(YPoint point, bool grab) {
  Hit hit;
  if (!clientRect.Contains(point.X, point.Y)) return hit;
  const int32_t bandX = GetBand(true);
  for (int32_t k = 0; k + 1 < GetColumnCount(); ++k) {
    const int32_t u = DividerStart(columns, k, clientRect.Left, bandX);
    if (point.X >= u && point.X < u + bandX) {
      hit.Column = k;
      if (grab) grabX = point.X - u;
      break;
    }
  }
  const int32_t bandY = GetBand(false);
  for (int32_t k = 0; k + 1 < GetRowCount(); ++k) {
    const int32_t u = DividerStart(rows, k, clientRect.Top, bandY);
    if (point.Y >= u && point.Y < u + bandY) {
      hit.Row = k;
      if (grab) grabY = point.Y - u;
      break;
    }
  }
  return hit;
}

void YSplitter::PaintContent(YDrawer& drawer) {
  YStyleBase* splitterStyle = GetStyle();
  if (splitterStyle == nullptr) return;
  const int32_t barX = GetBarSize(true);
  const int32_t barY = GetBarSize(false);
  for (int32_t k = 0; k + 1 < GetColumnCount(); ++k) {
    const int32_t u = DividerStart(columns, k, clientRect.Left, barX + 2 * dividerMargin);
    splitterStyle->PaintSplitter(this, drawer,
                                 YRect{u + dividerMargin, clientRect.Top, u + dividerMargin + barX - 1,
                                       clientRect.Bottom},
                                 VerticalBar, k == draggedColumn);
  }
  for (int32_t k = 0; k + 1 < GetRowCount(); ++k) {
    const int32_t u = DividerStart(rows, k, clientRect.Top, barY + 2 * dividerMargin);
    splitterStyle->PaintSplitter(this, drawer,
                                 YRect{clientRect.Left, u + dividerMargin, clientRect.Right,
                                       u + dividerMargin + barY - 1},
                                 HorizontalBar, k == draggedRow);
  }
}

void YSplitter::DragDivider(std::vector<SizeEntry>& entries, int32_t index, int32_t pointer, int32_t grab,
                            int32_t start, int32_t band) {
  int64_t wanted = int64_t(pointer) - grab - start;
  for (int32_t i = 0; i < index; ++i) wanted -= SplitterTruncate(entries[size_t(i)].size.Get() + band);
  SizeEntry& first = entries[size_t(index)];
  SizeEntry& second = entries[size_t(index) + 1];
  // The pair keeps its combined width.
  const int64_t pair = SplitterTruncate(first.size.Get() + second.size.Get());
  const int64_t width = std::max<int64_t>(std::min<int64_t>(wanted, pair - second.minimum), first.minimum);
  first.size.Put(double(width));
  second.size.Put(double(pair - width));
}

int32_t YSplitter::OnEvent(YControlEvent* event) {
  const YPoint point{event->X - windowPosition.X, event->Y - windowPosition.Y};
  switch (event->Type) {
    case YControlEvent::LeftButtonDown: {
      const Hit hit = HitTestDivider(point, true);
      if (hit.Column < 0 && hit.Row < 0) return 1;
      draggedColumn = hit.Column;
      draggedRow = hit.Row;
      Invalidate();
      return 1;
    }
    case YControlEvent::LeftButtonUp:
      draggedColumn = -1;
      draggedRow = -1;
      Invalidate();
      return 1;
    case YControlEvent::MouseMove:
      if (!Has(Flag::LeftPressed)) return YControl::OnEvent(event);
      if (draggedColumn >= 0) DragDivider(columns, draggedColumn, point.X, grabX, clientRect.Left, GetBand(true));
      if (draggedRow >= 0) DragDivider(rows, draggedRow, point.Y, grabY, clientRect.Top, GetBand(false));
      if (draggedColumn >= 0 || draggedRow >= 0) RelayoutOwnArrangement(this);
      return 1;
    default:
      return YControl::OnEvent(event);
  }
}

int32_t YSplitter::GetCursor(YPoint point, YStyleCursor*& cursor) {
  Hit hit{draggedColumn, draggedRow};
  if (hit.Column < 0 && hit.Row < 0) hit = HitTestDivider(point, false);
  if (hit.Column >= 0 && hit.Row >= 0) return CursorCorner;
  if (hit.Column >= 0) return CursorHorizontal;
  if (hit.Row >= 0) return CursorVertical;
  return YControl::GetCursor(point, cursor);
}

bool YSplitter::SaveState(YXmlNode& node) {
  YControl::SaveState(node);
  for (int32_t i = 0; i < GetRowCount(); ++i) node.SetAttribute(RowKey(i), YVariant(rows[size_t(i)].size.Get()));
  for (int32_t i = 0; i < GetColumnCount(); ++i)
    node.SetAttribute(ColumnKey(i), YVariant(columns[size_t(i)].size.Get()));
  return true;
}

void YSplitter::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  for (int32_t i = 0; i < GetRowCount(); ++i) {
    SizeEntry& entry = rows[size_t(i)];
    entry.size.Put(node.HasAttribute(RowKey(i)) ? node.GetAttribute().GetDouble() : entry.size.Get());
  }
  for (int32_t i = 0; i < GetColumnCount(); ++i) {
    SizeEntry& entry = columns[size_t(i)];
    entry.size.Put(node.HasAttribute(ColumnKey(i)) ? node.GetAttribute().GetDouble() : entry.size.Get());
  }
}
