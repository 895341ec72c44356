#pragma once
// The two blocks that give formatted content its shape: the paragraph, runs
// of styled text with inline items that the text layout breaks into lines,
// aligns and paints glyph by glyph; and the table row with its cells, which
// puts blocks side by side.
//
// A paragraph keeps no line cache: every operation lays the text out again
// through a YContentTextSource, which resolves a run's colour and font only
// when the layout reaches that run.
//
// Padding and borders of rows and cells are scaled with the drawer's ScaleX
// wherever they are used, also vertically; cell spacing is in pixels.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YString.h"
#include "graphics/YContentBlock.h"
#include "graphics/YTextSource.h"

// One piece of a paragraph's text in one style. A run with an item has the
// text " ", which stands for the item in the flow.
struct YContentRun {
  YContentRun() = default;
  // A copy with a clone of the item.
  YContentRun(const YContentRun& other);
  YContentRun& operator=(const YContentRun&) = delete;

  std::unique_ptr<YContentItem> Item;
  YString Text;
  int32_t Font = -1;        // -1: the context's font
  int32_t ColorIndex = -1;  // -1: the context's colour
  YColor ExplicitColor;     // alpha 0: none
  uint8_t Alpha = 255;
  bool Highlight = false;  // drawn inverted on boxes of the text colour
};

class YContentParagraph : public YContentBlock {
 public:
  // Flags: the text layout's alignment in bits 0 and 1, single line 0x10.
  static constexpr uint8_t SingleLine = 0x10;

  YContentParagraph() = default;
  YContentParagraph(const YContentParagraph& other);

  std::unique_ptr<YContentBlock> Clone() const override;
  // The text's total height, or one line of the first run's font for a
  // paragraph without characters; it may exceed the height given.
  int32_t Layout(const YContentContext& context, int32_t width, int32_t height) override;
  int32_t HeightForWidth(const YContentContext& context, int32_t width, int32_t& used) override;
  // The widest word (inline items count with their natural width), or the
  // whole line when single-line.
  int32_t MinimalWidth(const YContentContext& context) override;
  // The largest line height of the runs' fonts.
  int32_t MinimalHeight(const YContentContext& context) override;
  void Paint(const YContentContext& context, YRect rect, bool invert) override;
  bool WrapsText() const override { return (Flags & SingleLine) == 0; }

  // Reads "singleline" and the fill attributes.
  void LoadAttributes(const YXmlAttributeList& attributes);

  YContentRun& AddRun();
  int32_t GetRunCount() const { return int32_t(Runs.size()); }
  YContentRun& GetRun(int32_t index) const { return *Runs[size_t(index)]; }
  YContentRun& GetLastRun() const { return *Runs.back(); }

  uint8_t Flags = 0;

 private:
  friend class YContentTextSource;

  // The height of a layout, 0 replaced by one line of the first run's font.
  int32_t HeightOrOneLine(const YContentContext& context, int32_t height) const;

  std::vector<std::unique_ptr<YContentRun>> Runs;
};

// The view of a paragraph that the text layout reads: characters of the runs'
// texts in the runs' fonts, and their inline items as objects.
class YContentTextSource : public YTextSource {
 public:
  YContentTextSource(const YContentContext& context, const YContentParagraph& paragraph);

  bool IsEnd() override;
  bool IsCharacter() override;
  const YFont* NextCharacter(uint16_t& character) override;
  void GetObjectSize(int32_t& width, int32_t& height) override;
  void SetPosition(int32_t index) override;

  // The run of the item consumed last, and its resolved colour.
  const YContentRun& GetLastRun() const { return *Paragraph.Runs[size_t(LastRun)]; }
  YColor GetLastColor() const { return LastColor; }

  // A run's colour: the style colour (or the context's) at the run's alpha; an
  // explicit colour keeps its hue at the brightness of that colour.
  static YColor ResolveRunColor(const YContentContext& context, const YContentRun& run);

 private:
  void Resolve();
  void Consumed();

  const YContentContext& Context;
  const YContentParagraph& Paragraph;
  int32_t Run = 0;
  int32_t Offset = 0;
  YColor Color;
  const YFont* Font = nullptr;
  int32_t LastRun = 0;
  YColor LastColor;
};

class YContentCell;

// A table row: cells side by side, as high as its tallest cell.
class YContentRow : public YContentBlockList {
 public:
  YContentRow() = default;
  YContentRow(const YContentRow& other) = default;

  std::unique_ptr<YContentBlock> Clone() const override { return std::make_unique<YContentRow>(*this); }
  int32_t Layout(const YContentContext& context, int32_t width, int32_t height) override;
  int32_t HeightForWidth(const YContentContext& context, int32_t width, int32_t& used) override;
  int32_t MinimalWidth(const YContentContext& context) override;
  int32_t MinimalHeight(const YContentContext& context) override;
  void Paint(const YContentContext& context, YRect rect, bool invert) override;

  // Gives fixed and auto-sized cells their widths and shares what 100 leaves
  // among the 0% cells (written into them, so it happens once); returns the
  // total width of the fixed and auto-sized cells.
  int32_t ComputeCellWidths(const YContentContext& context);
  // Gives the percentage cells their widths out of the row's width.
  void AssignPercentWidths(const YContentContext& context, int32_t rowWidth, int32_t fixedTotal);
  // Reads "height", "padding", "cellspaces", "border" and "borderalpha".
  void LoadAttributes(const YXmlAttributeList& attributes);

  YContentCell* GetCell(int32_t index) const;
  YContentCell* AddCell();

  YContentSize RowHeight;
  int16_t Padding = 0;
  uint8_t OutlineAlpha = 255;
  int16_t Border = 0;
  int16_t CellSpacing = 0;

 private:
  // Twice the scaled padding and border.
  int32_t Frame(YDrawer& drawer) const;
  bool HasFixedHeight() const;
  int32_t FixedHeight(YDrawer& drawer) const;
  // The space between the cells.
  int32_t Spacing() const;
};

// A table cell: blocks one below the other inside padding and outlines.
class YContentCell : public YContentBlockList {
 public:
  YContentCell() { Width.Kind = YContentSize::Percent; }
  YContentCell(const YContentCell& other) = default;

  std::unique_ptr<YContentBlock> Clone() const override { return std::make_unique<YContentCell>(*this); }
  int32_t Layout(const YContentContext& context, int32_t width, int32_t height) override;
  int32_t HeightForWidth(const YContentContext& context, int32_t width, int32_t& used) override;
  int32_t MinimalWidth(const YContentContext& context) override;
  int32_t MinimalHeight(const YContentContext& context) override;
  void Paint(const YContentContext& context, YRect rect, bool invert) override;

  // Reads "width", "valign", "padding", "autosize", "border", "borderalpha"
  // and the fill attributes.
  void LoadAttributes(const YXmlAttributeList& attributes);

  bool IsPercent() const { return !AutoSize && Width.Kind == YContentSize::Percent; }
  // Twice the scaled padding and border.
  int32_t Frame(YDrawer& drawer) const;

  int32_t AssignedWidth = 0;
  YContentSize Width;  // pixels or metric: fixed; percent: a share
  int16_t Padding = 2;
  uint8_t OutlineAlpha = 255;
  int16_t Border = 0;
  int32_t VAlign = 0;  // 0 top, 1 centre, 2 bottom
  bool AutoSize = false;
};
