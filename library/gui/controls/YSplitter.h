#pragma once
// YSplitter: child controls in a grid of columns and rows whose widths and
// heights the user changes by dragging the divider bars between them. Sizes
// are pixels that every later layout scales in proportion to the client
// area; a drag moves width between the two neighbours only. The sizes are
// saved with the window state ("row0"..., "columns0"...).
//
// A divider is a band of the style's splitter size plus a margin of 2 on
// each side; the style paints the middle of it.

#include <cstdint>
#include <vector>

#include "gui/YControl.h"
#include "gui/controls/YValueLink.h"

class YSplitter : public YControl {
 public:
  static constexpr int32_t LookNoBackground = 1;
  // Style metrics: the height of a bar between rows, the width of one
  // between columns.
  static constexpr int32_t MetricHSplitterSize = 22;
  static constexpr int32_t MetricVSplitterSize = 23;
  // PaintSplitter's directions.
  static constexpr int32_t HorizontalBar = 1;
  static constexpr int32_t VerticalBar = 2;

  // A column width or row height, shared when linked, and its least value.
  struct SizeEntry {
    YLinkedValue<double> size;
    int32_t minimum = 1;
  };
  struct Cell {
    YPoint natural{1, 1};
    YControl* control = nullptr;
  };

  YSplitter(YControl* parent, const YString& name, bool framed);

  // The children, then "background", "columns" and "rows"; the children fill
  // the cells row by row.
  void LoadDescription(const YXmlNode& node) override;
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  int32_t GetResizeFlags() override;
  void UpdateRectangles() override;
  void PaintContent(YDrawer& drawer) override;
  bool QueryTraitB() override { return true; }
  int32_t OnEvent(YControlEvent* event) override;
  void NotifyChange(const YCollapseState& /*state*/) override { PostControlChange(); }
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;

  int32_t GetColumnCount() const { return int32_t(columns.size()); }
  int32_t GetRowCount() const { return int32_t(rows.size()); }
  void SetDimensions(int32_t columnCount, int32_t rowCount);
  // A column or row still without a size takes the control's layout ratio.
  void SetCell(int32_t column, int32_t row, YControl* control);
  const Cell& GetCell(int32_t column, int32_t row) const { return cells[size_t(row * GetColumnCount() + column)]; }

  // The divider under a point in control coordinates (-1 for none); with
  // grab the point's offset inside the band is kept for a drag.
  struct Hit {
    int32_t Column = -1;
    int32_t Row = -1;
  };
  Hit HitTestDivider(YPoint point, bool grab);

  std::vector<Cell> cells;
  std::vector<SizeEntry> rows;
  std::vector<SizeEntry> columns;
  int32_t draggedColumn = -1;
  int32_t draggedRow = -1;
  int32_t grabX = 0;
  int32_t grabY = 0;
  int32_t dividerMargin = 2;

 private:
  int32_t GetBarSize(bool betweenColumns);
  int32_t GetBand(bool betweenColumns) { return GetBarSize(betweenColumns) + 2 * dividerMargin; }
  void UpdateCellMinimums();
  void DistributeSizes(std::vector<SizeEntry>& entries, int32_t clientLength, int32_t band);
  // The divider's first pixel along the axis, from the client's edge.
  int32_t DividerStart(const std::vector<SizeEntry>& entries, int32_t index, int32_t start, int32_t band) const;
  void DragDivider(std::vector<SizeEntry>& entries, int32_t index, int32_t pointer, int32_t grab, int32_t start,
                   int32_t band);
};
