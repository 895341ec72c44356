#pragma once
// YGraphEditor: the control that shows graph items over zoomable axes: X at
// the bottom, Y on the left and a second Y axis on the right. It owns only
// the view: the item list (items belong to their owner), the value range of
// the three axes, the zoom window on X and Y kept by two zoomer children,
// optional axis grids with the lines last painted (for snapping), label
// formatters, and the Alt gestures, wheel and arrow keys that zoom and
// scroll. Everything else goes to the items, in the order they were added.

#include <climits>
#include <cstdint>

#include "core/YArray.h"
#include "core/YEvent.h"
#include "core/YGraphicsTypes.h"
#include "core/YRefArray.h"
#include "core/YString.h"
#include "gui/YControl.h"
#include "gui/YManualWriter.h"

class YGraph;
class YGraphEditor;
class YFont;
class YGraphGrid;
class YLockable;
class YZoomer;
struct YGraphGridLayout;
struct YGraphRange;

// A double kept in its own storage or, once bound, in an outside variable
// (a YGraphRange's field); reads and writes go through the one in use.
class YGraphZoomValue {
 public:
  explicit YGraphZoomValue(double value) : Own(value) {}
  YGraphZoomValue(const YGraphZoomValue&) = delete;
  YGraphZoomValue& operator=(const YGraphZoomValue& other) { return *this = double(other); }
  YGraphZoomValue& operator=(double value) {
    *InUse = value;
    return *this;
  }
  operator double() const { return *InUse; }
  void Bind(double* variable) { InUse = variable != nullptr ? variable : &Own; }

 private:
  double Own;
  double* InUse = &Own;
};

// The text of an axis value.
using YGraphLabelFormatter = void (*)(YString& text, YGraphEditor* editor, double value);
// The text of the point (x, y) under the pointer.
using YGraphReadoutFormatter = void (*)(YString& text, YGraphEditor* editor, const double* point);

void FormatPercentLabel(YString& text, YGraphEditor* editor, double value);
void FormatDecibelLabel(YString& text, YGraphEditor* editor, double value);
void FormatTimeLabel(YString& text, YGraphEditor* editor, double value);
// A time on the editor's Y range mapped by the fourth power (fine steps near
// minY).
void FormatQuarticTimeLabel(YString& text, YGraphEditor* editor, double value);
// The X label, a line break, the Y label.
void FormatPointReadout(YString& text, YGraphEditor* editor, const double* point);

// Lets GUI descriptions make "grapheditor" elements: envelope editor panels
// without an envelope (no name until the description gives one).
void RegisterGraphEditorMaker();

class YGraphEditor : public YControl {
 public:
  // Mode flags.
  static constexpr uint8_t ModeRubberBand = 0x01;
  static constexpr uint8_t ModePan = 0x02;
  static constexpr uint8_t ModeZoomX = 0x04;
  static constexpr uint8_t ModeZoomY = 0x08;
  static constexpr uint8_t ModeLabelsX = 0x10;
  static constexpr uint8_t ModeLabelsY = 0x20;
  static constexpr uint8_t ModeLabelsY2 = 0x40;
  static constexpr uint8_t ModeLabelsYZoomed = 0x80;
  static constexpr uint8_t DefaultMode = 0xBC;
  // Decoration flags.
  static constexpr uint8_t DecorationY2Zoomed = 0x01;
  static constexpr uint8_t DecorationGridX = 0x02;
  static constexpr uint8_t DecorationGridY = 0x04;
  static constexpr uint8_t DecorationAxes = 0x08;
  static constexpr uint8_t DecorationReadout = 0x40;
  static constexpr uint8_t DecorationCrossHairX = 0x80;
  static constexpr uint8_t DefaultDecoration = 0x0F;
  // Cross-hair flags.
  static constexpr uint8_t CrossHairY = 0x01;
  // Axes of ZoomInAt and ZoomOutAt.
  static constexpr int32_t AxisX = 0x01;
  static constexpr int32_t AxisY = 0x02;
  // Cursors of the gestures.
  static constexpr int32_t CursorCross = 2;
  static constexpr int32_t CursorMove = 9;

  YGraphEditor(YControl* parent, const YString& name);
  // Detaches the items (they stay alive: their owner deletes them).
  ~YGraphEditor() override;

  // ---- items ----
  // Appends the item and sets its editor; with takeRange the first item's
  // range becomes the editor's. Then the item computes its transform and the
  // editor repaints.
  void AddGraph(YGraph* graph, bool takeRange);
  int32_t GetGraphCount() const { return Graphs.GetCount(); }
  YGraph* GetGraph(int32_t index) const { return Graphs[index]; }
  // The item's data changed: its overlay control repaints, or the editor.
  void InvalidateGraph(YGraph* graph);
  // The item recomputes its transform and repaints.
  void RefreshItem(YGraph* graph);

  // ---- view ----
  // Binds the zoom window and the zoomers' locks to the range, so that every
  // zoom change lands there; the editor then shows the range.
  void BindRange(YGraphRange& range);
  // A bare plot: no zoomers, axes or labels.
  void HideAxes();
  // The zoom values from the zoomers, then Refresh and every item's
  // transform: the end of every zoom change.
  void ApplyZoomers();
  void OnZoomerChanged(YEventArgs* args);
  // One zoom step around the point (editor coordinates) on the axes given;
  // over the label areas only that axis, even when locked.
  void ZoomInAt(YPoint point, int32_t axes);
  void ZoomOutAt(YPoint point, int32_t axes);
  // The number keys' zoom level on every zoomable axis whose zoomer is not
  // locked and takes its own steps: 0 the whole range, 1 to 9 that many of
  // the zoomer's steps in from it, about the value under the point (editor
  // coordinates) when it lies in the plot, else about the view's centre.
  void SetZoomLevel(YPoint point, int32_t level);
  // Zoom fractions of an editor pixel.
  double FractionX(double x) const;
  double FractionY(double y) const;

  // ---- formatters (null restores the percent label / point read-out) ----
  void SetFormatterX(YGraphLabelFormatter formatter);
  void SetFormatterY(YGraphLabelFormatter formatter);
  void SetFormatterY2(YGraphLabelFormatter formatter);
  void SetReadoutFormatter(YGraphReadoutFormatter formatter);
  void FormatX(YString& text, double value) { FormatterX(text, this, value); }
  void FormatY(YString& text, double value) { FormatterY(text, this, value); }
  void FormatY2(YString& text, double value) { FormatterY2(text, this, value); }

  // ---- snapping to the grid lines of the last paint ----
  double SnapX(double x);
  double SnapY(double y);

  // ---- tooltip ----
  // The text shown next to the pointer after the items are painted; items
  // set it from Paint.
  void SetTooltip(const YString& text, YColor colour);
  // A box of the size at the anchor (INT32_MAX in X: the pointer), offset by
  // 20 scaled pixels on the axes asked for, flipped at the plot's edges.
  YRect PlaceTooltip(YPoint anchor, YPoint boxSize, bool offsetX, bool offsetY) const;
  // The text in a box at the anchor; a colour with alpha 0 becomes the
  // contrast of the drawer's colour 1 (written back).
  void PaintTooltipBox(YDrawer& drawer, const YString& text, YColor& colour, YPoint anchor);
  // A one-pixel frame in the frame colour around the box, its inside filled
  // with the frame colour at 100/256 of its alpha, the text in the text colour.
  static void PaintTooltipBox(YDrawer& drawer, const YString& text, YColor textColour, YColor frameColour, YFont* font,
                              YRect box);
  // Filled with style colour n and outlined in the colour word n.
  void PaintSelectionRectangle(YDrawer& drawer, YRect rect, int32_t colourNumber);

  // A length in the window's scaled pixels (unscaled without a style).
  int32_t ScalePixels(int32_t length) const;
  // Whether Ctrl is held now (false without a window system).
  bool IsControlKeyDown() const;
  // The modifier and button bits held now (0 without a window system).
  uint8_t GetInputState() const;
  // The client rectangle in editor coordinates (inclusive): "inside the
  // editor" for the items' presses.
  const YRect& GetClientArea() const { return clientRect; }
  // The read-out formatter's text for the point under an editor pixel, through
  // the zoom window and the editor's own ranges.
  void ReadOutAtPixel(YString& text, double x, double y);
  // The editor's position relative to its window: event points minus it are
  // editor points.
  YPoint GetWindowOffset() const { return windowPosition; }
  // The margins around the plot area that the flags ask for.
  YRect GetMargins() const;

  // ---- control operations ----
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  void UpdateRectangles() override;
  void PaintContent(YDrawer& drawer) override;
  void Refresh(const YRect* rect = nullptr) override;
  void StoreInfo(YXmlNode& node) override;
  bool QueryTraitB() override { return true; }
  void ResetToDefaults() override;
  // The items' parts of the manual one level deeper (not while windows are
  // not documented: the items show theirs), then the documentation event
  // with the writer, in every mode.
  void Document(YManualWriter& writer);
  int32_t OnEvent(YControlEvent* event) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;

  // ---- fields ----
  YEvent<YEventArgs> ResetEvent;
  YEvent<YManualEventArgs> DocumentationEvent;
  // Where items draw, in control coordinates (inclusive).
  YRect PlotArea{0, 0, -1, -1};
  // The plot grown by 2 on every side.
  YRect ItemClipArea{0, 0, -1, -1};
  // Where overlay controls sit.
  YRect OverlayArea{0, 0, -1, -1};
  // The visible window as fractions 0..1 of the axis ranges.
  YGraphZoomValue ZoomXStart{0.0};
  YGraphZoomValue ZoomXEnd{1.0};
  YGraphZoomValue ZoomYStart{0.0};
  YGraphZoomValue ZoomYEnd{1.0};
  YGraphLabelFormatter FormatterX = FormatPercentLabel;
  YGraphLabelFormatter FormatterY = FormatPercentLabel;
  YGraphLabelFormatter FormatterY2 = FormatPercentLabel;
  YGraphReadoutFormatter ReadoutFormatter = FormatPointReadout;
  YZoomer* ZoomerX = nullptr;
  YZoomer* ZoomerY = nullptr;
  // Relative positions of the grid lines drawn in the last paint.
  YArray<double, 16> SnapListX;
  YArray<double, 16> SnapListY;
  bool SnapPreparedX = false;
  bool SnapPreparedY = false;
  // Rubber band or pan anchor, as zoom fractions.
  double DragStartX = 0.0;
  double DragStartY = 0.0;
  double DragEndX = 0.0;
  double DragEndY = 0.0;
  // Fired at the start of every paint; owners refresh their data in it.
  YEvent<YEventArgs> BeforePaint;
  uint8_t ModeFlags = DefaultMode;
  uint8_t DecorationFlags = DefaultDecoration;
  uint8_t CrossHairFlags = 0;
  // Value ranges of the axes.
  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
  double MinY2 = 0.0;
  double MaxY2 = 1.0;
  // The pointer relative to the control, taken at every paint.
  YPoint MousePosition;
  // Grids set by the owner, and by an item (which win).
  YGraphGrid* GridX = nullptr;
  YGraphGrid* GridY = nullptr;
  YGraphGrid* GridY2 = nullptr;
  YGraphGrid* GridXOverride = nullptr;
  YGraphGrid* GridYOverride = nullptr;
  YGraphGrid* GridY2Override = nullptr;
  // Held while the grids are laid out and drawn.
  YLockable* GridLock = nullptr;
  // Least distance between default labels, in unscaled pixels.
  int32_t LabelSpacingX = 60;
  int32_t LabelSpacingY = 30;
  // Lines per label interval.
  int32_t SubdivisionsX = 4;
  int32_t SubdivisionsY = 4;
  // Alpha 0: from the style.
  YColor LabelColour;
  YColor GridColour;
  YString TooltipText;
  YColor TooltipColour = YColor::FromValue(0xFFFFFFFFu);
  // INT32_MAX in X places the tooltip next to the pointer.
  YPoint TooltipPosition{INT32_MAX, 0};

 private:
  friend class YGraph;
  // The item's destructor: out of the list, order kept.
  void RemoveGraph(YGraph* graph);
  // Plot, clip and overlay areas, zoomer visibility and ranges, transforms.
  void LayOut();
  void UpdateTransforms();
  // Moves and sizes an overlay control to the overlay area.
  void PlaceOverlay(YControl* overlay);
  double Snap(YArray<double, 16>& list, bool& prepared, double value);
  // The painting steps.
  void PaintAxes(YDrawer& drawer);
  // The axes' stages: the colours and label spacings derived from the style
  // once, then each axis's labels and grid lines (a grid's layout where one
  // is set, evenly spaced defaults otherwise).
  struct AxisPaint {
    explicit AxisPaint(YDrawer& drawer) : Drawer(drawer) {}
    YDrawer& Drawer;
    YFont* Font = nullptr;
    YColor Label;
    YColor Major;
    YColor Minor;
    int32_t SpacingX = 60;
    int32_t SpacingY = 30;
  };
  AxisPaint PrepareAxisPaint(YDrawer& drawer);
  void PaintAxisX(const AxisPaint& paint);
  void PaintAxisY(const AxisPaint& paint);
  void PaintAxisY2(const AxisPaint& paint);
  void PaintAxisLabel(const AxisPaint& paint, YRect rect, double value, uint8_t alignment,
                      YGraphLabelFormatter formatter);
  void PaintLayoutLines(const AxisPaint& paint, const YGraphGridLayout& layout, bool vertical, int32_t subdivisions,
                        YArray<double, 16>& snaps);
  void PaintLayoutCaptions(const AxisPaint& paint, YGraphGridLayout& layout, const uint8_t* alignment, bool setFont);
  void PaintDefaultLines(const AxisPaint& paint, bool vertical);
  void PaintItems(YDrawer& drawer);
  void PaintPointerDecorations(YDrawer& drawer);
  // Left of the plot (the Y labels) and below it (the X labels).
  bool IsLeftOfPlot(YPoint point) const { return point.X < PlotArea.Left; }
  bool IsBelowPlot(YPoint point) const { return point.X >= PlotArea.Left && point.Y > PlotArea.Bottom; }
  bool IsInPlot(YPoint point) const;
  void ZoomAt(YPoint point, int32_t axes, bool in);
  int32_t OnGesture(YControlEvent* event, YPoint point);

  YRefArray<YGraph> Graphs;
};
