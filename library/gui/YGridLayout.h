#pragma once
// YGridLayout: controls in rows and columns, with cells that span several
// columns or rows, columns that share spare width by ratio and, with
// "verticalfill", rows that share spare height. Within its owner's layout
// list the grid is a strip at the top of the remaining rectangle.
//
// A control's placement cell holds its column span (low 16 bits) and row
// span (high 16 bits). Spans below 1 count as 1, so no index leaves the
// column and row arrays.

#include <vector>

#include "gui/YLayout.h"

class YGridLayout : public YLayout {
 public:
  YGridLayout(YControl* owner, int32_t columnCount);
  // Lets every control go through the grid's own RemoveControl (the base's
  // destructor would only reach the base's).
  ~YGridLayout() override;

  // Appends a row with empty cells and moves the cursor to its first column.
  void AddRow();
  // Moves the cursor one cell on (to the next row after the last column),
  // adding a row when the cursor stands on the row after the last.
  void NextCell();

  // "columns" (empties every cell), "verticalfill".
  void LoadDescription(const YXmlNode& node) override;
  // "hspan" (the spanned cells stay empty), "vspan".
  void LoadControlPlacement(YControl* control, const YXmlNode& node) override;
  // Removes the control and empties the first cell holding it.
  void RemoveControl(YControl* control) override;
  // Puts the control into the cursor's cell (replacing what was there) and
  // moves the cursor on.
  void InsertControl(YControl* control) override;
  void SetControlSpan(YControl* control, int32_t span, bool advance) override;
  YRect Arrange(YControl* owner, YRect rect) override;
  void Measure(YControl* owner, YLayoutMeasure& measure, const YLayoutSizer& sizer) override;
  int32_t GetResizeFlags() override;

  int32_t GetColumnCount() const { return columns; }
  int32_t GetRowCount() const { return int32_t(rows.size()); }
  // The control of a cell, none for an empty one or outside the cells.
  YControl* GetCell(int32_t row, int32_t column) const;
  int32_t GetCursorRow() const { return cursorRow; }
  int32_t GetCursorColumn() const { return cursorColumn; }
  // The size of a row as the last pass left it.
  int32_t GetRowSize(int32_t row) const { return rows[row].Size; }
  // The width of a column as the last pass left it.
  int32_t GetColumnWidth(int32_t column) const { return YLayoutMath::Saturate(work[column].Width); }

  static int32_t GetColumnSpan(const YControl& control);
  static int32_t GetRowSpan(const YControl& control);
  static void SetSpans(YControl& control, int32_t columnSpan, int32_t rowSpan);

  bool verticalFill = false;

 private:
  struct RowRecord {
    int32_t Size = 0;
    bool AllPlastic = false;
  };
  // Per column: width, ratio, occupancy, and the position after it.
  struct Column {
    int64_t Width = 0;
    int64_t Ratio = 0;
    int32_t Occupied = 0;
    int64_t End = 0;
  };

  // The visible control of a cell, else none.
  YControl* VisibleCell(int32_t row, int32_t column) const;
  int32_t ClippedColumnSpan(const YControl& control, int32_t column) const;
  int32_t ClippedRowSpan(const YControl& control, int32_t row) const;
  // Spreads a cell's need over its columns that have ratios, in proportion
  // to them: each gets at least (need less the ratio-free widths) x ratio /
  // the span's ratio sum.
  void RaiseRatioColumns(int32_t first, int32_t span, int64_t need);
  // The all-plastic rows' sizes from the plastic heights of their cells.
  void SizePlasticRows();
  int32_t RowGap() const { return GetGap(); }
  int32_t ColumnGap() const;

  int32_t columns = 1;
  int32_t cursorRow = 0;
  int32_t cursorColumn = 0;
  std::vector<RowRecord> rows;
  std::vector<YControl*> cells;
  // Work arrays of the passes, kept so that a pass allocates nothing once
  // they have grown.
  std::vector<Column> work;
  std::vector<int64_t> rowRatios;
};
