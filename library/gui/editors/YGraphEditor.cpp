#include "gui/editors/YGraphEditor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "core/YFormat.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "graphics/YClipGuard.h"
#include "graphics/YFont.h"
#include "graphics/YGraphRange.h"
#include "graphics/YOffsetDrawer.h"
#include "graphics/YStyleBase.h"
#include "graphics/YTextLayout.h"
#include "gui/YControlEvent.h"
#include "gui/YFrameLayouts.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/controls/YCaptionControl.h"
#include "gui/controls/YScrollBar.h"
#include "gui/controls/YZoomer.h"
#include "gui/editors/YEnvelopeEditor.h"
#include "gui/editors/YGraph.h"
#include "gui/editors/YGraphGrid.h"
#include "params/YValueFormat.h"
#include "system/YGpuSettings.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"
#include "windows/YWindowSystem.h"

namespace {

constexpr double GraphEditorTolerance = 1e-10;
// The margin around the plot with axes or labels, and the label strips.
constexpr int32_t PlotMargin = 5;
constexpr int32_t XLabelHeight = 12;
constexpr int32_t YLabelWidth = 36;
// Between the plot and the Y labels.
constexpr int32_t LabelGap = 4;
// Half the height of a default Y label's box.
constexpr int32_t YLabelHalfHeight = 10;
// The pointer offset of the tooltip box, in unscaled pixels.
constexpr int32_t TooltipOffset = 20;
// The least visible size of the zoomers.
constexpr double ZoomerLeastSize = 1e-8;
// The virtual key codes of the digit 0: above the letters and on the keypad.
constexpr int32_t KeyDigitZero = 48;
constexpr int32_t KeyKeypadZero = 96;
// The label font and the style values of the derived colours.
constexpr int32_t LabelFont = 3;
constexpr int32_t StyleValueMajorGrid = 38;
constexpr int32_t StyleValueMinorGrid = 39;
constexpr int32_t StyleValueLabel = 40;
// One wheel notch.
constexpr int32_t WheelNotch = 120;
constexpr char PaintAxesOperation[] = "YGraphEditor::Paint axes";

YHashedName Key(const char* text) { return YHashedName::FromAscii(text); }

// The state sub-item of item i: "graph0", "graph1", ...
YString GraphStateName(int32_t index) {
  YFormat name(YString("graph{0}"));
  name << index;
  return name.GetText();
}

uint8_t ScaleAlpha(uint8_t alpha, int32_t value) { return uint8_t(std::clamp(((alpha + 1) * value) >> 8, 0, 255)); }

YLineStyle Pen(YColor colour) { return YLineStyle{colour, 1, BlendAlphaBlend}; }

void AddHelpItem(YXmlNode& node, const char* text) {
  node.AddSubItem(YString("controlitem")).SetValue(YVariant(YString::FromCString(text)));
}

}  // namespace

// ---- formatters ----

void FormatPercentLabel(YString& text, YGraphEditor* /*editor*/, double value) {
  const double percent = value * 100.0;
  YFormat format(std::fabs(value) >= 0.01 ? YString("{0.1}%") : YString("{0.2}%"));
  format << percent;
  text = format.GetText();
}

void FormatDecibelLabel(YString& text, YGraphEditor* /*editor*/, double value) {
  YFormat format(YString("{+0.2} dB"));
  format << value;
  text = format.GetText();
}

void FormatTimeLabel(YString& text, YGraphEditor* /*editor*/, double value) { text = FormatTime(value); }

void FormatQuarticTimeLabel(YString& text, YGraphEditor* editor, double value) {
  const double low = editor->MinY, high = editor->MaxY;
  const double span = high - low;
  const double t = span != 0.0 ? (value - low) / span : 0.0;
  text = FormatTime(std::clamp(low + t * t * t * t * span, std::min(low, high), std::max(low, high)));
}

void FormatPointReadout(YString& text, YGraphEditor* editor, const double* point) {
  YString x, y;
  editor->FormatX(x, point[0]);
  editor->FormatY(y, point[1]);
  YFormat joined(YString("{0}\n{1}"));
  joined << x << y;
  text = joined.GetText();
}

// ---- construction ----

namespace {

// A described "grapheditor" is an envelope editor panel without an envelope
// (disabled until one is attached), its preset bar showing the name.
YControl* MakeGraphEditor(YControl* parent) {
  return new YEnvelopeEditorPanel(parent, YString(), nullptr, YString(), 0, 1);
}

// Control type "nobackground".
constexpr int32_t OverlayControlType = 1;

// The child in which an item with its own overlay paints when drawing is in
// software: only that control repaints when the item's data change. It lets
// the pointer through to the editor and paints the item in editor
// coordinates.
class YGraphOverlay final : public YControl {
 public:
  YGraphOverlay(YGraphEditor* editor, YGraph* graph) : YControl(editor, YString()), Editor(editor), Graph(graph) {
    controlType = OverlayControlType;
    Set(Flag::MouseTransparent);
    Clear(Flag::TabStop);
  }
  void PaintContent(YDrawer& drawer) override {
    if (Graph->GetEditor() != Editor) return;
    const YRect& area = Editor->OverlayArea;
    YOffsetDrawer shifted(&drawer, YPoint{-area.Left, -area.Top});
    Graph->Paint(Editor, shifted);
  }

 private:
  YGraphEditor* Editor;
  YGraph* Graph;
};

}  // namespace

void RegisterGraphEditorMaker() { SetGuiControlMaker(YTextView("grapheditor"), &MakeGraphEditor); }

YGraphEditor::YGraphEditor(YControl* parent, const YString& name) : YControl(parent, name) {
  controlType = TypeDisplay;
  auto* corners = new YCornerLayout(this);
  ZoomerX = new YZoomer(this, YString("ZoomerX"), YZoomer::Horizontal, 0.0, 1.0, YZoomer::AllButtons, ZoomerLeastSize);
  ZoomerX->onChange.AddHandler(this, &YGraphEditor::OnZoomerChanged);
  corners->bottomStack.AddControl(ZoomerX);
  ZoomerY = new YZoomer(this, YString("ZoomerY"), YZoomer::Vertical, 0.0, 1.0, YZoomer::AllButtons, ZoomerLeastSize);
  ZoomerY->onChange.AddHandler(this, &YGraphEditor::OnZoomerChanged);
  corners->rightStack.AddControl(ZoomerY);
}

YGraphEditor::~YGraphEditor() {
  // The overlay controls die with the children.
  for (YGraph* graph : Graphs) {
    graph->Editor = nullptr;
    graph->Overlay = nullptr;
  }
}

// ---- items ----

void YGraphEditor::AddGraph(YGraph* graph, bool takeRange) {
  Graphs.Add(graph);
  graph->Editor = this;
  if (takeRange && Graphs.GetCount() == 1) graph->GetRange(MinX, MaxX, MinY, MaxY);
  if (graph->Overlay == nullptr && (graph->Flags & YGraph::FlagOwnOverlay) != 0 &&
      YGpuSettings::Get(YGpuSettings::Enable) == 0) {
    graph->Overlay = new YGraphOverlay(this, graph);
    PlaceOverlay(graph->Overlay);
  }
  graph->UpdateTransform(this);
  Invalidate();
}

void YGraphEditor::RemoveGraph(YGraph* graph) {
  if (graph->Overlay != nullptr) {
    // An item going away takes its overlay control along.
    delete graph->Overlay;
    graph->Overlay = nullptr;
  }
  const int32_t index = Graphs.IndexOf(graph);
  if (index >= 0) Graphs.RemoveAt(index);
}

void YGraphEditor::PlaceOverlay(YControl* overlay) {
  const YPoint at{OverlayArea.Left, OverlayArea.Top};
  const YPoint extent{std::max(0, OverlayArea.Right - OverlayArea.Left + 1),
                      std::max(0, OverlayArea.Bottom - OverlayArea.Top + 1)};
  if (overlay->position == at && overlay->size == extent) return;
  overlay->position = at;
  overlay->size = extent;
  overlay->RecalculateRectangles();
}

void YGraphEditor::InvalidateGraph(YGraph* graph) {
  if (graph != nullptr && graph->Overlay != nullptr) {
    graph->Overlay->Invalidate();
  } else {
    Invalidate();
  }
}

void YGraphEditor::RefreshItem(YGraph* graph) {
  if (graph == nullptr || graph->Editor != this) return;
  graph->UpdateTransform(this);
  InvalidateGraph(graph);
}

void YGraphEditor::UpdateTransforms() {
  for (YGraph* graph : Graphs) graph->UpdateTransform(this);
}

// ---- view ----

void YGraphEditor::BindRange(YGraphRange& range) {
  if (ZoomerX != nullptr) {
    ZoomXStart.Bind(&range.MinX);
    ZoomXEnd.Bind(&range.MaxX);
    ZoomerX->LinkLock(YLinkedValue<bool>::Outside(&range.LX), false);
  }
  if (ZoomerY != nullptr) {
    ZoomYStart.Bind(&range.MinY);
    ZoomYEnd.Bind(&range.MaxY);
    ZoomerY->LinkLock(YLinkedValue<bool>::Outside(&range.LY), false);
  }
  UpdateRectangles();
}

void YGraphEditor::HideAxes() {
  ModeFlags &= uint8_t(~(ModeZoomX | ModeZoomY | ModeLabelsX | ModeLabelsY | ModeLabelsY2));
  DecorationFlags &= uint8_t(~DecorationAxes);
  if (ZoomerX != nullptr) ZoomerX->SetVisible(false);
  if (ZoomerY != nullptr) ZoomerY->SetVisible(false);
  LayOut();
}

void YGraphEditor::ApplyZoomers() {
  if (ZoomerX != nullptr) {
    ZoomXStart = ZoomerX->position.Get();
    ZoomXEnd = ZoomerX->position.Get() + ZoomerX->visibleSize.Get();
  }
  if (ZoomerY != nullptr) {
    ZoomYStart = 1.0 - (ZoomerY->position.Get() + ZoomerY->visibleSize.Get());
    ZoomYEnd = 1.0 - ZoomerY->position.Get();
  }
  Refresh();
  UpdateTransforms();
}

void YGraphEditor::OnZoomerChanged(YEventArgs* /*args*/) { ApplyZoomers(); }

double YGraphEditor::FractionX(double x) const {
  const double width = double(PlotArea.Right) - PlotArea.Left;
  if (width <= 0.0) return ZoomXStart;
  return ZoomXStart + (ZoomXEnd - ZoomXStart) * (x - PlotArea.Left) / width;
}

double YGraphEditor::FractionY(double y) const {
  const double height = double(PlotArea.Bottom) - PlotArea.Top;
  if (height <= 0.0) return ZoomYStart;
  return ZoomYStart + (ZoomYEnd - ZoomYStart) * (PlotArea.Bottom - y) / height;
}

void YGraphEditor::ZoomAt(YPoint point, int32_t axes, bool in) {
  const auto step = [in](YZoomer* zoomer, double centre, bool forced) {
    if (zoomer == nullptr) return;
    if (in) {
      zoomer->ZoomInAt(centre, false, forced);
    } else {
      zoomer->ZoomOutAt(centre, false, forced);
    }
  };
  const double fx = FractionX(point.X), fy = FractionY(point.Y);
  if (IsLeftOfPlot(point)) {
    step(ZoomerY, 1.0 - fy, true);
  } else if (IsBelowPlot(point)) {
    step(ZoomerX, fx, true);
  } else {
    if ((axes & AxisX) != 0 && (ModeFlags & ModeZoomX) != 0) step(ZoomerX, fx, false);
    if ((axes & AxisY) != 0 && (ModeFlags & ModeZoomY) != 0) step(ZoomerY, 1.0 - fy, false);
  }
  ApplyZoomers();
}

void YGraphEditor::SetZoomLevel(YPoint point, int32_t level) {
  const bool inPlot = IsInPlot(point);
  const auto set = [&](YZoomer* zoomer, double at) {
    if (zoomer == nullptr || zoomer->IsLocked() || (zoomer->flags & YZoomer::DelegatedZoom) != 0) return;
    const double before = zoomer->visibleSize.Get();
    const double visible = zoomer->GetRangeLength() * std::pow(zoomer->zoomFactor, level);
    // The value under the pointer (or the view's centre) stays where it is.
    const double centre = inPlot ? at : zoomer->position.Get() + before / 2.0;
    const double start = before > 0.0 ? centre - (centre - zoomer->position.Get()) * visible / before : centre;
    zoomer->visibleSize.Put(visible);
    zoomer->position.Put(level == 0 ? zoomer->minimum : start);
    zoomer->UpdateScrollBar(false);
  };
  if ((ModeFlags & ModeZoomX) != 0) set(ZoomerX, FractionX(point.X));
  if ((ModeFlags & ModeZoomY) != 0) set(ZoomerY, 1.0 - FractionY(point.Y));
  ApplyZoomers();
}

void YGraphEditor::ZoomInAt(YPoint point, int32_t axes) { ZoomAt(point, axes, true); }
void YGraphEditor::ZoomOutAt(YPoint point, int32_t axes) { ZoomAt(point, axes, false); }

// ---- formatters ----

void YGraphEditor::SetFormatterX(YGraphLabelFormatter formatter) {
  FormatterX = formatter != nullptr ? formatter : FormatPercentLabel;
}
void YGraphEditor::SetFormatterY(YGraphLabelFormatter formatter) {
  FormatterY = formatter != nullptr ? formatter : FormatPercentLabel;
}
void YGraphEditor::SetFormatterY2(YGraphLabelFormatter formatter) {
  FormatterY2 = formatter != nullptr ? formatter : FormatPercentLabel;
}
void YGraphEditor::SetReadoutFormatter(YGraphReadoutFormatter formatter) {
  ReadoutFormatter = formatter != nullptr ? formatter : FormatPointReadout;
}

// ---- snapping ----

double YGraphEditor::Snap(YArray<double, 16>& list, bool& prepared, double value) {
  if (list.IsEmpty()) return value;
  if (!prepared) {
    list.Add(0.0);
    list.Add(1.0);
    SortDoubleArray(list);
    prepared = true;
  }
  const int32_t count = list.GetCount();
  // The neighbouring pair around the value: the first two below the first,
  // the last two above the last.
  int32_t lo = 0, hi = count - 1;
  if (value - list[0] <= GraphEditorTolerance) {
    hi = std::min(1, count - 1);
  } else if (list[count - 1] - value <= GraphEditorTolerance) {
    lo = std::max(0, count - 2);
  } else {
    while (hi > lo + 1) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (list[mid] - value > GraphEditorTolerance) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
  }
  return value - list[lo] < list[hi] - value ? list[lo] : list[hi];
}

double YGraphEditor::SnapX(double x) { return Snap(SnapListX, SnapPreparedX, x); }
double YGraphEditor::SnapY(double y) { return Snap(SnapListY, SnapPreparedY, y); }

// ---- tooltip ----

void YGraphEditor::SetTooltip(const YString& text, YColor colour) {
  TooltipText = text;
  TooltipColour = colour;
  TooltipPosition = YPoint{INT32_MAX, 0};
}

YRect YGraphEditor::PlaceTooltip(YPoint anchor, YPoint boxSize, bool offsetX, bool offsetY) const {
  const int32_t offset = ScalePixels(TooltipOffset);
  const int32_t dx = offsetX ? offset : 0, dy = offsetY ? offset : 0;
  int32_t top = std::max(PlotArea.Top, anchor.Y) + dy;
  if (top + boxSize.Y > PlotArea.Bottom)
    top = std::max(PlotArea.Top, std::min(anchor.Y, PlotArea.Bottom) - boxSize.Y - 1 - dy);
  int32_t left = std::max(PlotArea.Left, anchor.X) + dx;
  if (left + boxSize.X > PlotArea.Right)
    left = std::max(PlotArea.Left, std::min(anchor.X, PlotArea.Right) - boxSize.X - 1 - dx);
  return YRect{left, top, left + boxSize.X - 1, top + boxSize.Y - 1};
}

void YGraphEditor::PaintTooltipBox(YDrawer& drawer, const YString& text, YColor& colour, YPoint anchor) {
  YFont* font = GetFont();
  YPoint extent;
  if (font != nullptr) font->GetTextSize(text, extent.X, extent.Y);
  const YPoint boxSize{extent.X + 4, extent.Y + 4};
  const bool atPointer = anchor.X == INT32_MAX;
  const YRect box = PlaceTooltip(atPointer ? MousePosition : anchor, boxSize, atPointer, atPointer);
  if (colour.Alpha == 0) colour = YCaptionControl::ContrastColor(drawer.GetColor(1));
  const YColor contrast = YCaptionControl::ContrastColor(colour);
  const auto grey = uint8_t((19595 * contrast.Red + 38469 * contrast.Green + 7471 * contrast.Blue) >> 16);
  PaintTooltipBox(drawer, text, colour, YColor{grey, grey, grey, colour.Alpha}, font, box);
}

void YGraphEditor::PaintTooltipBox(YDrawer& drawer, const YString& text, YColor textColour, YColor frameColour,
                                   YFont* font, YRect box) {
  drawer.Rectangle(box, frameColour, BlendAlphaBlend);
  const YRect inner{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1};
  drawer.FillRectangle(inner, frameColour.WithAlpha(uint8_t((frameColour.Alpha * 100 + 100) >> 8)), BlendAlphaBlend);
  const YRect textRect{inner.Left + 1, inner.Top + 1, inner.Right - 1, inner.Bottom - 1};
  drawer.AlignedTextOut(font, textRect, text, YTextLayout::AlignLeft, textColour, BlendAlphaBlend);
}

void YGraphEditor::PaintSelectionRectangle(YDrawer& drawer, YRect rect, int32_t colourNumber) {
  const YRect r{std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom), std::max(rect.Left, rect.Right),
                std::max(rect.Top, rect.Bottom)};
  const YColor fill = drawer.GetColor(colourNumber);
  drawer.FillRectangle(r, fill.WithAlpha(uint8_t((fill.Alpha * 50 + 50) >> 8)), BlendAlphaBlend);
  // The colour number taken as the outline's colour word: a near-black
  // outline, kept as the editor has always drawn it.
  drawer.Rectangle(r, YColor::FromValue(0xFF000000u + uint32_t(colourNumber) * 65536u), BlendAlphaBlend);
}

// ---- geometry ----

int32_t YGraphEditor::ScalePixels(int32_t length) const {
  YStyleBase* style = GetStyle();
  return style != nullptr ? style->ScaleX(length) : length;
}

bool YGraphEditor::IsControlKeyDown() const { return (GetInputState() & YControlEvent::ControlKey) != 0; }

uint8_t YGraphEditor::GetInputState() const {
  if (!HasWindowSystem()) return 0;
  return GetWindowSystem()->GetInputState();
}

void YGraphEditor::ReadOutAtPixel(YString& text, double x, double y) {
  const double point[2] = {MinX + (MaxX - MinX) * FractionX(x), MinY + (MaxY - MinY) * FractionY(y)};
  ReadoutFormatter(text, this, point);
}

YRect YGraphEditor::GetMargins() const {
  if ((DecorationFlags & DecorationAxes) == 0 && (ModeFlags & (ModeLabelsX | ModeLabelsY | ModeLabelsY2)) == 0)
    return YRect{0, 0, 0, 0};
  return YRect{PlotMargin + ((ModeFlags & ModeLabelsY) != 0 ? ScalePixels(YLabelWidth) : 0), PlotMargin,
               PlotMargin + ((ModeFlags & ModeLabelsY2) != 0 ? ScalePixels(YLabelWidth) : 0),
               PlotMargin + ((ModeFlags & ModeLabelsX) != 0 ? ScalePixels(XLabelHeight) : 0)};
}

bool YGraphEditor::IsInPlot(YPoint point) const {
  return point.X >= PlotArea.Left && point.X <= PlotArea.Right && point.Y >= PlotArea.Top &&
         point.Y <= PlotArea.Bottom;
}

void YGraphEditor::LayOut() {
  const YRect m = GetMargins();
  PlotArea = YRect{clientRect.Left + m.Left, clientRect.Top + m.Top, clientRect.Right - m.Right,
                   clientRect.Bottom - m.Bottom};
  ItemClipArea = YRect{PlotArea.Left - 2, PlotArea.Top - 2, PlotArea.Right + 2, PlotArea.Bottom + 2};
  OverlayArea = YRect{PlotArea.Left - 2, clientRect.Top, clientRect.Right, PlotArea.Bottom + 2};
  if (ZoomerY != nullptr) ZoomerY->SetVisible((ModeFlags & ModeZoomY) != 0);
  if (ZoomerX != nullptr) ZoomerX->Set(Flag::Visible, (ModeFlags & ModeZoomX) != 0);
  if (ZoomerX != nullptr && (ModeFlags & ModeZoomX) != 0)
    ZoomerX->SetRange(0.0, 1.0, ZoomXStart, ZoomXEnd - ZoomXStart, false);
  if (ZoomerY != nullptr && (ModeFlags & ModeZoomY) != 0)
    ZoomerY->SetRange(0.0, 1.0, 1.0 - ZoomYEnd, ZoomYEnd - ZoomYStart, false);
  for (YGraph* graph : Graphs) {
    graph->UpdateTransform(this);
    if (graph->Overlay != nullptr) PlaceOverlay(graph->Overlay);
  }
}

void YGraphEditor::GetMinimalContentSize(int32_t& width, int32_t& height) {
  YPoint least{LabelSpacingX, LabelSpacingY};
  for (YGraph* graph : Graphs) {
    const YPoint item = graph->GetMinimalSize(this);
    least.X = std::max(least.X, item.X);
    least.Y = std::max(least.Y, item.Y);
  }
  const YRect m = GetMargins();
  width = m.Left + m.Right + least.X;
  height = m.Top + m.Bottom + least.Y;
}

void YGraphEditor::UpdateRectangles() {
  YControl::UpdateRectangles();
  LayOut();
}

void YGraphEditor::Refresh(const YRect* rect) {
  YControl::Refresh(rect);
  LayOut();
}

// ---- help, reset, documentation ----

void YGraphEditor::StoreInfo(YXmlNode& node) {
  YControl::StoreInfo(node);
  node.SetAttribute(Key("controlname"), YVariant(YString("Graph editor")));
  node.SetAttribute(Key("control"), YVariant(YString("Graph editor will show and edit one or more graphs.")));
  const bool zoomX = (ModeFlags & ModeZoomX) != 0, zoomY = (ModeFlags & ModeZoomY) != 0;
  if (zoomX || zoomY)
    AddHelpItem(node,
                "<control>Zoomers</control> below and on the right control the zoom amount and position of the view.");
  if (zoomX && zoomY) {
    AddHelpItem(node,
                "<control>Mouse wheel</control> zooms in or out. Hold <control>Shift</control> to move the view "
                "horizontally instead, without zooming. Hold <control>Ctrl</control> to move the view vertically "
                "instead, without zooming. Alternatively you can zoom in using <control>Alt + right button double "
                "click</control> and out using <control>Alt + left button double click</control>. You can also use "
                "keyboard <control>numbers 0 to 9</control> to quickly set the zoom level.");
    AddHelpItem(node,
                "<control>Drag a rectangle using the left mouse button while holding Alt</control> zooms into the "
                "selected rectangle if possible.");
    AddHelpItem(node,
                "<control>Drag using the left mouse button while holding Alt and Ctrl</control> to scroll the view. "
                "This is not possible when zoomed all the way out as there is nothing to scroll.");
  }
  YString sections;
  for (YGraph* graph : Graphs) {
    if ((graph->Flags & YGraph::FlagShown) == 0) continue;
    YXmlNode itemNode;
    graph->StoreInfo(itemNode);
    const YXmlAttribute* name = itemNode.FindAttribute(Key("controlname"));
    if (name == nullptr || name->GetValue().ToString().IsEmpty()) continue;
    YFormat header(YString("<header1>{0}</header1>"));
    header << name->GetValue().ToString();
    sections.Append(header.GetText());
    if (const YXmlAttribute* control = itemNode.FindAttribute(Key("control")))
      sections.Append(control->GetValue().ToString());
    for (const YXmlNode* item = itemNode.GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
      if (!(item->GetName() == YString("controlitem"))) continue;
      YFormat line(YString("<li>{0}</li>"));
      line << item->GetValue().ToString();
      sections.Append(line.GetText());
    }
  }
  if (sections.IsEmpty()) return;
  const YXmlAttribute* info = node.FindAttribute(Key("info"));
  YString text = info != nullptr ? info->GetValue().ToString() : YString();
  text.Append(sections);
  node.SetAttribute(Key("info"), YVariant(text));
}

void YGraphEditor::ResetToDefaults() {
  YControl::ResetToDefaults();
  ResetEvent.ExecuteImmediately(YEventArgs{nullptr, this, 0});
  for (YGraph* graph : Graphs) graph->ResetToDefaults(this);
}

void YGraphEditor::Document(YManualWriter& writer) {
  if (YManualWriter::DocumentsWindows()) {
    YManualWriter::Nested deeper(writer);
    for (YGraph* graph : Graphs) graph->Document(this, writer);
  }
  DocumentationEvent.ExecuteImmediately(YManualEventArgs{nullptr, this, &writer});
}

// ---- state ----

bool YGraphEditor::SaveState(YXmlNode& node) {
  bool stored = YControl::SaveState(node);
  for (int32_t i = 0; i < Graphs.GetCount(); ++i) {
    YXmlNode& item = node.GetOrAddSubItem(GraphStateName(i));
    stored = Graphs[i]->SaveState(item) || stored;
  }
  return stored;
}

void YGraphEditor::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  for (int32_t i = 0; i < Graphs.GetCount(); ++i) {
    if (const YXmlNode* item = node.FindSubItem(GraphStateName(i))) Graphs[i]->LoadState(*item);
  }
  ApplyZoomers();
}

// ---- painting ----

namespace {

// One axis's default labels and lines, in the terms of the axis: a span
// along it, the label boxes and the line ends across it.
struct DefaultAxis {
  bool Vertical = false;
  int32_t Start = 0;   // the pixel of the low end (left, or bottom for Y)
  int32_t Length = 0;  // pixels in the plot along the axis
};

// The position of step k of n along the axis.
int32_t AxisPixel(const DefaultAxis& axis, int32_t k, int32_t n) {
  const int32_t offset = int32_t(int64_t(axis.Length) * k / n);
  return axis.Vertical ? axis.Start - offset : axis.Start + offset;
}

// The label range of an axis: the whole range, or its zoomed part.
void ZoomedRange(double low, double high, bool zoomed, double start, double end, double& a, double& b) {
  a = zoomed ? low + (high - low) * start : low;
  b = zoomed ? low + (high - low) * end : high;
}

}  // namespace

void YGraphEditor::PaintContent(YDrawer& drawer) {
  if (PlotArea.Right < PlotArea.Left || PlotArea.Bottom < PlotArea.Top) return;
  BeforePaint.ExecuteImmediately(YEventArgs{nullptr, this, 0});
  YGuard(PaintAxesOperation, [&] { PaintAxes(drawer); });
  TooltipText = YString();
  MousePosition = GetLocalMousePosition();
  PaintItems(drawer);
  PaintPointerDecorations(drawer);
}

void YGraphEditor::PaintAxes(YDrawer& drawer) {
  const AxisPaint paint = PrepareAxisPaint(drawer);
  const YRect& p = PlotArea;
  if ((DecorationFlags & DecorationAxes) != 0) {
    drawer.Line(YPoint{p.Left, p.Bottom}, YPoint{p.Right, p.Bottom}, Pen(paint.Label));
    drawer.Line(YPoint{p.Left, p.Top}, YPoint{p.Left, p.Bottom}, Pen(paint.Label));
  }
  SnapListX.Clear();
  SnapListY.Clear();
  SnapPreparedX = SnapPreparedY = false;
  std::unique_ptr<YLocker> hold;
  if (GridLock != nullptr) hold = std::make_unique<YLocker>(GridLock);
  PaintAxisX(paint);
  PaintAxisY(paint);
  PaintAxisY2(paint);
}

YGraphEditor::AxisPaint YGraphEditor::PrepareAxisPaint(YDrawer& drawer) {
  AxisPaint c(drawer);
  c.Font = drawer.GetFont(LabelFont);
  const YColor styleColour = GetStyleColor(1);
  c.Label = LabelColour.Alpha != 0
                ? LabelColour
                : styleColour.WithAlpha(ScaleAlpha(styleColour.Alpha, drawer.GetMetric(StyleValueLabel)));
  const YColor contrast = YCaptionControl::ContrastColor(styleColour);
  c.Major = GridColour.Alpha != 0
                ? GridColour
                : contrast.WithAlpha(ScaleAlpha(contrast.Alpha, drawer.GetMetric(StyleValueMajorGrid)));
  c.Minor = GridColour.Alpha != 0
                ? GridColour.WithAlpha(uint8_t((GridColour.Alpha + 1) >> 1))
                : contrast.WithAlpha(ScaleAlpha(contrast.Alpha, drawer.GetMetric(StyleValueMinorGrid)));
  c.SpacingX = std::max(1, ScalePixels(LabelSpacingX));
  c.SpacingY = std::max(1, ScalePixels(LabelSpacingY));
  return c;
}

void YGraphEditor::PaintAxisLabel(const AxisPaint& c, YRect rect, double value, uint8_t alignment,
                                  YGraphLabelFormatter formatter) {
  YString label;
  formatter(label, this, value);
  c.Drawer.AlignedTextOut(c.Font, rect, label, uint8_t(alignment | YTextLayout::SingleLine), c.Label, BlendAlphaBlend);
}

// Lines of a grid layout: captioned ones major (without the ends beside the
// axis lines), then the subdivisions or the layout's plain lines.
void YGraphEditor::PaintLayoutLines(const AxisPaint& c, const YGraphGridLayout& layout, bool vertical,
                                    int32_t subdivisions, YArray<double, 16>& snaps) {
  const YRect& p = PlotArea;
  const auto line = [&](int32_t pixel, YColor colour) {
    if (vertical) {
      c.Drawer.Line(YPoint{p.Left, pixel}, YPoint{p.Right, pixel}, Pen(colour));
    } else {
      c.Drawer.Line(YPoint{pixel, p.Top}, YPoint{pixel, p.Bottom}, Pen(colour));
    }
  };
  const int32_t count = layout.Labels.GetCount();
  const bool skipEnds = (DecorationFlags & DecorationAxes) != 0;
  for (int32_t i = 0; i < count; ++i) {
    if (skipEnds && (i == 0 || i == count - 1)) continue;
    line(int32_t(layout.Labels[i]->PixelCoordinate), c.Major);
    snaps.Add(layout.Labels[i]->Position);
  }
  if (layout.PlainLines.IsEmpty()) {
    const int32_t parts = std::max(1, subdivisions);
    for (int32_t i = 0; i + 1 < count; ++i) {
      const int32_t p0 = int32_t(layout.Labels[i]->PixelCoordinate);
      const int32_t p1 = int32_t(layout.Labels[i + 1]->PixelCoordinate);
      const double r0 = layout.Labels[i]->Position, r1 = layout.Labels[i + 1]->Position;
      for (int32_t k = 1; k < parts; ++k) {
        line(p0 + k * (p1 - p0) / parts, c.Minor);
        snaps.Add(k * (r1 - r0) / parts + r0);
      }
    }
  } else {
    for (const YGraphGridLayout::PlainLine& plain : layout.PlainLines) {
      line(int32_t(plain.Pixel), c.Minor);
      snaps.Add(plain.Position);
    }
  }
}

void YGraphEditor::PaintLayoutCaptions(const AxisPaint& c, YGraphGridLayout& layout, const uint8_t* alignment,
                                       bool setFont) {
  for (YGraphGridLine* label : layout.Labels) {
    YCaption& caption = label->Caption.Edit();
    caption.TextColorIndex = -1;
    caption.ExplicitColor = c.Label;
    if (setFont) caption.FontIndex = LabelFont;
    label->Caption.Get()->Paint(label->Caption, c.Drawer, label->CaptionRect, alignment, 255);
  }
}

// Default lines: square cells when the spacings differ.
void YGraphEditor::PaintDefaultLines(const AxisPaint& c, bool vertical) {
  const YRect& p = PlotArea;
  const int32_t along = vertical ? p.Bottom - p.Top + 1 : p.Right - p.Left + 1;
  const int32_t spacing = vertical ? c.SpacingY : c.SpacingX;
  const int32_t other = vertical ? c.SpacingX : c.SpacingY;
  const int32_t subdivisions = std::max(1, vertical ? SubdivisionsY : SubdivisionsX);
  const int32_t n = along / spacing * subdivisions * std::max(1, spacing / other);
  const DefaultAxis axis{vertical, vertical ? p.Bottom : p.Left, along};
  for (int32_t l = 1; l < n; ++l) {
    const int32_t at = AxisPixel(axis, l, n);
    const YColor colour = l % subdivisions == 0 ? c.Major : c.Minor;
    if (vertical) {
      c.Drawer.Line(YPoint{p.Left, at}, YPoint{p.Right, at}, Pen(colour));
    } else {
      c.Drawer.Line(YPoint{at, p.Top}, YPoint{at, p.Bottom}, Pen(colour));
    }
  }
}

void YGraphEditor::PaintAxisX(const AxisPaint& c) {
  const YRect& p = PlotArea;
  const YRect& client = clientRect;
  const int32_t width = p.Right - p.Left + 1;
  YGraphGrid* grid = GridXOverride != nullptr ? GridXOverride : GridX;
  bool ok = false;
  if (grid != nullptr) {
    YGraphGridLayout layout;
    YGraphGridOptions options;
    options.ShowCaptions = (ModeFlags & ModeLabelsX) != 0;
    ok = grid->LayoutLines(c.Drawer, YRect{p.Left, p.Bottom + 1, p.Right, client.Bottom}, 1, layout, options,
                           ZoomXStart, ZoomXEnd, LabelFont);
    if (ok) {
      YClipGuard clip(c.Drawer, YRect{p.Left, p.Top, p.Right, client.Bottom}, true);
      if (!clip.IsEmpty()) {
        if ((ModeFlags & ModeLabelsX) != 0) PaintLayoutCaptions(c, layout, nullptr, false);
        if ((DecorationFlags & DecorationGridX) != 0) PaintLayoutLines(c, layout, false, SubdivisionsX, SnapListX);
      }
    }
  }
  if (ok) return;
  if ((ModeFlags & ModeLabelsX) != 0) {
    double low, high;
    ZoomedRange(MinX, MaxX, true, ZoomXStart, ZoomXEnd, low, high);
    const YRect band{p.Left, p.Bottom + 1, p.Right, client.Bottom};
    PaintAxisLabel(c, band, low, YTextLayout::AlignMiddle | YTextLayout::AlignLeft, FormatterX);
    PaintAxisLabel(c, band, high, YTextLayout::AlignMiddle | YTextLayout::AlignRight, FormatterX);
    const int32_t n = width / c.SpacingX;
    const DefaultAxis axis{false, p.Left, width};
    for (int32_t k = 1; k < n; ++k) {
      const int32_t x = AxisPixel(axis, k, n);
      PaintAxisLabel(c, YRect{x - LabelSpacingX, p.Bottom + 1, x + LabelSpacingX, client.Bottom},
                     low + k * (high - low) / n, YTextLayout::AlignMiddle | YTextLayout::AlignCentre, FormatterX);
    }
  }
  if ((DecorationFlags & DecorationGridX) != 0) PaintDefaultLines(c, false);
}

void YGraphEditor::PaintAxisY(const AxisPaint& c) {
  const YRect& p = PlotArea;
  const YRect& client = clientRect;
  const int32_t height = p.Bottom - p.Top + 1;
  YGraphGrid* grid = GridYOverride != nullptr ? GridYOverride : GridY;
  const bool zoomed = (ModeFlags & ModeLabelsYZoomed) != 0;
  bool ok = false;
  if (grid != nullptr) {
    YGraphGridLayout layout;
    YGraphGridOptions options;
    options.ShowCaptions = (ModeFlags & ModeLabelsY) != 0;
    ok = grid->LayoutLines(c.Drawer, YRect{client.Left, p.Top, p.Left - LabelGap, p.Bottom}, 2, layout, options,
                           zoomed ? double(ZoomYStart) : 0.0, zoomed ? double(ZoomYEnd) : 1.0, LabelFont);
    if (ok) {
      YClipGuard clip(c.Drawer, YRect{client.Left, p.Top, p.Right, p.Bottom}, true);
      if (!clip.IsEmpty()) {
        const uint8_t alignment = YCaption::BlockRight;
        if ((ModeFlags & ModeLabelsY) != 0) PaintLayoutCaptions(c, layout, &alignment, false);
        if ((DecorationFlags & DecorationGridY) != 0) PaintLayoutLines(c, layout, true, SubdivisionsY, SnapListY);
      }
    }
  }
  if (ok) return;
  if ((ModeFlags & ModeLabelsY) != 0) {
    double low, high;
    ZoomedRange(MinY, MaxY, zoomed, ZoomYStart, ZoomYEnd, low, high);
    const YRect band{client.Left, p.Top, p.Left - LabelGap, p.Bottom};
    PaintAxisLabel(c, band, low, YTextLayout::AlignBottom | YTextLayout::AlignRight, FormatterY);
    PaintAxisLabel(c, band, high, YTextLayout::AlignRight, FormatterY);
    const int32_t n = height / c.SpacingY;
    const DefaultAxis axis{true, p.Bottom, height};
    for (int32_t k = 1; k < n; ++k) {
      const int32_t y = AxisPixel(axis, k, n);
      PaintAxisLabel(c, YRect{client.Left, y - YLabelHalfHeight, p.Left - LabelGap, y + YLabelHalfHeight},
                     low + k * (high - low) / n, YTextLayout::AlignMiddle | YTextLayout::AlignRight, FormatterY);
    }
  }
  if ((DecorationFlags & DecorationGridY) != 0) PaintDefaultLines(c, true);
}

// The second Y axis: captions only.
void YGraphEditor::PaintAxisY2(const AxisPaint& c) {
  const YRect& p = PlotArea;
  const YRect& client = clientRect;
  const int32_t height = p.Bottom - p.Top + 1;
  YGraphGrid* grid = GridY2Override != nullptr ? GridY2Override : GridY2;
  const bool zoomed = (DecorationFlags & DecorationY2Zoomed) != 0;
  bool ok = false;
  if (grid != nullptr) {
    YGraphGridLayout layout;
    YGraphGridOptions options;
    ok = grid->LayoutLines(c.Drawer, YRect{p.Right + LabelGap, p.Top, client.Right, p.Bottom}, 2, layout, options,
                           zoomed ? double(ZoomYStart) : 0.0, zoomed ? double(ZoomYEnd) : 1.0, -1);
    if (ok) {
      YClipGuard clip(c.Drawer, YRect{p.Right, p.Top, client.Right, p.Bottom}, true);
      const uint8_t alignment = YCaption::BlockLeft;
      if (!clip.IsEmpty()) PaintLayoutCaptions(c, layout, &alignment, true);
    }
  }
  if (ok || (ModeFlags & ModeLabelsY2) == 0) return;
  double low, high;
  ZoomedRange(MinY2, MaxY2, zoomed, ZoomYStart, ZoomYEnd, low, high);
  const YRect band{p.Right + LabelGap, p.Top, client.Right, p.Bottom};
  PaintAxisLabel(c, band, low, YTextLayout::AlignBottom, FormatterY2);
  PaintAxisLabel(c, band, high, YTextLayout::AlignLeft, FormatterY2);
  const int32_t n = height / c.SpacingY;
  const DefaultAxis axis{true, p.Bottom, height};
  for (int32_t k = 1; k < n; ++k) {
    const int32_t y = AxisPixel(axis, k, n);
    PaintAxisLabel(c, YRect{p.Right + LabelGap, y - YLabelHalfHeight, client.Right, y + YLabelHalfHeight},
                   low + k * (high - low) / n, YTextLayout::AlignMiddle, FormatterY2);
  }
}

void YGraphEditor::PaintItems(YDrawer& drawer) {
  bool onTop = false;
  for (int32_t i = Graphs.GetCount() - 1; i >= 0; --i) {
    YGraph* graph = Graphs[i];
    if ((graph->Flags & YGraph::FlagOnTop) != 0) {
      onTop = true;
      continue;
    }
    if ((graph->Flags & YGraph::FlagShown) != 0 && graph->Overlay == nullptr) graph->Paint(this, drawer);
  }
  if (!onTop) return;
  for (int32_t i = Graphs.GetCount() - 1; i >= 0; --i) {
    YGraph* graph = Graphs[i];
    const uint8_t both = YGraph::FlagShown | YGraph::FlagOnTop;
    if ((graph->Flags & both) == both && graph->Overlay == nullptr) graph->Paint(this, drawer);
  }
}

void YGraphEditor::PaintPointerDecorations(YDrawer& drawer) {
  const YRect& p = PlotArea;
  const YPoint mouse = MousePosition;
  const bool inside = IsInPlot(mouse);
  if (inside && ((DecorationFlags & DecorationCrossHairX) != 0 || (CrossHairFlags & CrossHairY) != 0)) {
    const YColor base = drawer.GetColor(1);
    const YColor colour = base.WithAlpha(uint8_t((base.Alpha * 80 + 80) >> 8));
    if ((CrossHairFlags & CrossHairY) != 0)
      drawer.Line(YPoint{p.Left, mouse.Y}, YPoint{p.Right, mouse.Y}, Pen(colour));
    if ((DecorationFlags & DecorationCrossHairX) != 0)
      drawer.Line(YPoint{mouse.X, p.Top}, YPoint{mouse.X, p.Bottom}, Pen(colour));
  }
  if (!TooltipText.IsEmpty()) {
    PaintTooltipBox(drawer, TooltipText, TooltipColour, TooltipPosition);
  } else if ((DecorationFlags & DecorationReadout) != 0 && inside) {
    const double point[2] = {MinX + (MaxX - MinX) * FractionX(mouse.X), MinY + (MaxY - MinY) * FractionY(mouse.Y)};
    YString readout;
    ReadoutFormatter(readout, this, point);
    YColor colour;
    PaintTooltipBox(drawer, readout, colour, YPoint{INT32_MAX, 0});
  }
  if ((ModeFlags & ModeRubberBand) != 0) {
    const double sx = ZoomXEnd - ZoomXStart, sy = ZoomYEnd - ZoomYStart;
    if (sx == 0.0 || sy == 0.0) return;
    const auto px = [&](double f) {
      return int32_t(std::lround((f - ZoomXStart) * (p.Right - p.Left) / sx + p.Left));
    };
    const auto py = [&](double f) {
      return int32_t(std::lround((ZoomYStart - f) * (p.Bottom - p.Top) / sy + p.Bottom));
    };
    // Colour number 4: the outline is the colour word 0xFF040000.
    PaintSelectionRectangle(drawer, YRect{px(DragStartX), py(DragStartY), px(DragEndX), py(DragEndY)}, 4);
  }
}

// ---- input ----

int32_t YGraphEditor::OnGesture(YControlEvent* event, YPoint point) {
  const uint8_t modifiers = event->Input &
                            (YControlEvent::ControlKey | YControlEvent::AltKey | YControlEvent::ShiftKey);
  const bool alt = (event->Input & YControlEvent::AltKey) != 0;
  const bool shift = (event->Input & YControlEvent::ShiftKey) != 0;
  const bool ctrl = (event->Input & YControlEvent::ControlKey) != 0;
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      if (!alt || shift || !IsInPlot(point)) return 0;
      DragStartX = DragEndX = FractionX(point.X);
      DragStartY = DragEndY = FractionY(point.Y);
      ModeFlags |= ctrl ? ModePan : ModeRubberBand;
      Invalidate();
      return 1;
    case YControlEvent::LeftButtonUp: {
      Invalidate();
      ModeFlags &= uint8_t(~ModePan);
      if ((ModeFlags & ModeRubberBand) == 0) return 0;
      ModeFlags &= uint8_t(~(ModeRubberBand | ModePan));
      const double x0 = std::min(DragStartX, DragEndX), x1 = std::max(DragStartX, DragEndX);
      const double y0 = std::min(DragStartY, DragEndY), y1 = std::max(DragStartY, DragEndY);
      if (x1 - x0 >= GraphEditorTolerance && y1 - y0 >= GraphEditorTolerance) {
        if (ZoomerX != nullptr) {
          ZoomerX->visibleSize.Put(x1 - x0);
          ZoomerX->position.Put(x0);
          ZoomerX->UpdateScrollBar(false);
        }
        if (ZoomerY != nullptr) {
          ZoomerY->visibleSize.Put(y1 - y0);
          ZoomerY->position.Put(1.0 - y1);
          ZoomerY->UpdateScrollBar(false);
        }
        ApplyZoomers();
      }
      return 1;
    }
    case YControlEvent::LeftDoubleClick:
    case YControlEvent::RightDoubleClick:
      if (modifiers != YControlEvent::AltKey || !IsInPlot(point)) return 0;
      if (event->Type == YControlEvent::LeftDoubleClick) {
        ZoomOutAt(point, AxisX | AxisY);
      } else {
        ZoomInAt(point, AxisX | AxisY);
      }
      return 1;
    case YControlEvent::MouseMove:
      if ((DecorationFlags & (DecorationReadout | DecorationCrossHairX)) != 0 || (CrossHairFlags & CrossHairY) != 0)
        Invalidate();
      if ((ModeFlags & ModePan) != 0) {
        const double fx = FractionX(point.X), fy = FractionY(point.Y);
        if (ZoomerX != nullptr) {
          const double moved = DragStartX + ZoomerX->position.Get() - fx;
          if (moved != ZoomerX->position.Get()) {
            ZoomerX->position.Put(moved);
            ZoomerX->UpdateScrollBar(false);
          }
        }
        if (ZoomerY != nullptr) {
          const double moved = ZoomerY->position.Get() + fy - DragStartY;
          if (moved != ZoomerY->position.Get()) {
            ZoomerY->position.Put(moved);
            ZoomerY->UpdateScrollBar(false);
          }
        }
        ApplyZoomers();
        DragStartX = FractionX(point.X);
        DragStartY = FractionY(point.Y);
        return 1;
      }
      if ((ModeFlags & ModeRubberBand) != 0) {
        DragEndX = FractionX(point.X);
        DragEndY = FractionY(point.Y);
        Invalidate();
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

int32_t YGraphEditor::OnEvent(YControlEvent* event) {
  YControlEvent local = *event;
  if (event->IsMouse()) {
    local.X -= windowPosition.X;
    local.Y -= windowPosition.Y;
  }
  const YPoint point{local.X, local.Y};
  if ((ModeFlags & (ModeZoomX | ModeZoomY)) != 0) {
    if (const int32_t used = OnGesture(&local, point)) return used;
  }
  if (PlotArea.Right >= PlotArea.Left && PlotArea.Bottom >= PlotArea.Top) {
    const uint8_t both = YGraph::FlagInteractive | YGraph::FlagShown;
    for (int32_t i = 0; i < Graphs.GetCount(); ++i) {
      YGraph* graph = Graphs[i];
      if ((graph->Flags & both) != both) continue;
      if (const int32_t used = graph->OnEvent(this, event)) return used;
    }
  }
  const bool alt = (local.Input & YControlEvent::AltKey) != 0;
  const bool shift = (local.Input & YControlEvent::ShiftKey) != 0;
  const bool ctrl = (local.Input & YControlEvent::ControlKey) != 0;
  if (local.Type == YControlEvent::MouseWheel && !alt) {
    if (shift || ctrl) {
      const int32_t delta = local.Delta;
      const int32_t steps = std::abs(delta) >= WheelNotch ? delta / WheelNotch : (delta > 0) - (delta < 0);
      YZoomer* zoomer = shift ? ZoomerX : ZoomerY;
      if (zoomer != nullptr) zoomer->ScrollBy(steps, true);
    } else if (local.Delta < 0) {
      ZoomOutAt(point, AxisX | AxisY);
    } else {
      ZoomInAt(point, AxisX | AxisY);
    }
    return 1;
  }
  if (local.Type == YControlEvent::KeyDown || local.Type == YControlEvent::KeyUp) {
    const int32_t key = local.Key;
    // The number keys above the letters and on the keypad, without Ctrl,
    // Alt or Shift, set the zoom level about the pointer (a key event
    // carries it in the window's coordinates).
    const int32_t digit = key >= KeyDigitZero && key <= KeyDigitZero + 9     ? key - KeyDigitZero
                          : key >= KeyKeypadZero && key <= KeyKeypadZero + 9 ? key - KeyKeypadZero
                                                                             : -1;
    if (digit >= 0 && !alt && !shift && !ctrl && (ModeFlags & (ModeZoomX | ModeZoomY)) != 0) {
      if (local.Type == YControlEvent::KeyDown)
        SetZoomLevel(YPoint{local.X - windowPosition.X, local.Y - windowPosition.Y}, digit);
      return 1;
    }
    const bool horizontal = key == YControlEvent::KeyArrowLeft || key == YControlEvent::KeyArrowRight;
    const bool vertical = key == YControlEvent::KeyArrowUp || key == YControlEvent::KeyArrowDown;
    YZoomer* zoomer = horizontal ? ZoomerX : vertical ? ZoomerY : nullptr;
    if (zoomer != nullptr && zoomer->scrollBar != nullptr) {
      if (local.Type == YControlEvent::KeyUp) return 1;
      const int32_t direction = key == YControlEvent::KeyArrowLeft || key == YControlEvent::KeyArrowUp ? -1 : 1;
      YScrollBar* bar = zoomer->scrollBar;
      bar->SetPosition(bar->position + direction * bar->GetScrollStep(), true);
      return 1;
    }
  }
  return YControl::OnEvent(event);
}

int32_t YGraphEditor::GetCursor(YPoint point, YStyleCursor*& cursor) {
  if ((ModeFlags & ModePan) != 0) return CursorMove;
  if ((ModeFlags & ModeRubberBand) != 0) return CursorCross;
  const uint8_t both = YGraph::FlagInteractive | YGraph::FlagShown;
  for (int32_t i = 0; i < Graphs.GetCount(); ++i) {
    YGraph* graph = Graphs[i];
    if ((graph->Flags & both) != both) continue;
    const int32_t id = graph->GetCursor(this, point);
    if (id != -1) return id;
  }
  uint8_t input = 0;
  if (HasWindowSystem()) input = GetWindowSystem()->GetInputState();
  const bool alt = (input & YControlEvent::AltKey) != 0, shift = (input & YControlEvent::ShiftKey) != 0;
  const bool ctrl = (input & YControlEvent::ControlKey) != 0;
  if (alt && !shift) {
    if ((ModeFlags & ModeZoomX) != 0) {
      if (ctrl) return CursorMove;
      if ((ModeFlags & ModeZoomY) != 0) return CursorCross;
    } else if (ctrl && (ModeFlags & ModeZoomY) != 0) {
      return CursorMove;
    }
  }
  if (IsLeftOfPlot(point)) return CursorVertical;
  if (IsBelowPlot(point)) return CursorHorizontal;
  return YControl::GetCursor(point, cursor);
}
