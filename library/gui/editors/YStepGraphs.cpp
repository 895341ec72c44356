#include "gui/editors/YStepGraphs.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <vector>

#include "core/YFormat.h"
#include "graphics/YClipGuard.h"
#include "graphics/YFont.h"
#include "gui/YControl.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YValueControl.h"
#include "gui/editors/YGraphColorSources.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YGraphPixels.h"
#include "generator/YSignalGenerator.h"

namespace {

constexpr uint8_t StepModifiers = YControlEvent::ControlKey | YControlEvent::AltKey | YControlEvent::ShiftKey;
constexpr int32_t StepCurveWidth = 2;
constexpr int32_t StepFillAlpha = 100;
constexpr int32_t StepLabelFont = 0;

}  // namespace

// ---- the editing model ----

void YEntryGraph::UpdateTransform(YGraphEditor* editor) {
  MinX = 0.0;
  MaxX = 1.0;
  MinY = Minimum;
  MaxY = Maximum;
  YScaledGraph::UpdateTransform(editor);
}

int32_t YEntryGraph::EntryAt(YPoint point) const {
  const int32_t n = GetEntryCount();
  if (n <= 0 || !Transform.Valid) return -1;
  const double index = std::trunc(double(n) * Transform.ToValueX(point.X));
  if (!(index >= 0.0) || index >= double(n)) return -1;
  return int32_t(index);
}

void YEntryGraph::Changed(YGraphEditor* editor, int32_t index) {
  AfterStore(index);
  StepChanged.ExecuteImmediately(YEventArgs{.Sender = this, .Extra = uint64_t(index)});
  if (editor != nullptr) editor->InvalidateGraph(this);
}

void YEntryGraph::ResetEntry(YGraphEditor* editor, int32_t index) {
  if (index < 0 || index >= GetEntryCount()) return;
  StoreEntry(index, Default);
  Changed(editor, index);
}

void YEntryGraph::Edit(YGraphEditor* editor, YControlEvent* event, YPoint point, int32_t pointer) {
  PointerRecord& record = Pointers[pointer];
  const double range = Maximum - Minimum;
  int32_t index;
  double value;
  if ((event->Input & YControlEvent::ControlKey) != 0) {
    if (record.Locked < 0) record.Locked = EntryAt(point);
    index = record.Locked;
    if (index < 0 || index >= GetEntryCount()) return;
    const int32_t moved = LastPointer.Y - point.Y;
    if (moved == 0) return;
    value = std::clamp(GetEntry(index) + moved * FineStep * range, Minimum, Maximum);
    LastPointer = editor->MoveMousePointer(LastPointer, point, pointer > 0);
  } else {
    index = EntryAt(point);
    if (index < 0) return;
    value = std::clamp(Transform.ToValueY(point.Y), std::min(Minimum, Maximum), std::max(Minimum, Maximum));
    if (Quantization > 1 && range != 0.0) {
      const double levels = double(Quantization - 1);
      value = Minimum + std::nearbyint((value - Minimum) * levels / range) * range / levels;
    }
    LastPointer = point;
  }
  StoreEntry(index, value);
  Changed(editor, index);
}

void YEntryGraph::RightClick(YGraphEditor* editor, int32_t index, uint8_t input, int32_t pointer) {
  if (index < 0) return;
  if ((input & StepModifiers) == YControlEvent::ControlKey) {
    ResetEntry(editor, index);
    return;
  }
  std::vector<YValueControl::MenuEntry> entries;
  entries.push_back(YValueControl::MenuEntry{YString("Default value"),
                                             YString("Resets the parameter to its default value."),
                                             YValueControl::IconReset, CommandDefault});
  if (!editor->helpText.IsEmpty()) {
    entries.push_back(YValueControl::MenuEntry{YString("Help"), YString("Displays information about the parameter."),
                                               YValueControl::IconHelp, CommandHelp});
  }
  // The menu's loop takes the button's release: the record must not
  // reopen the menu at the next move.
  Pointers[pointer].Right = false;
  const int32_t command = YValueControl::RunMenu ? YValueControl::RunMenu(*editor, entries) : 0;
  if (command == CommandDefault) {
    ResetEntry(editor, index);
  } else if (command == CommandHelp) {
    (editor->root != nullptr ? editor->root : editor)->ShowHelpFor(0, editor);
  }
}

int32_t YEntryGraph::OnEvent(YGraphEditor* editor, YControlEvent* event) {
  if (editor == nullptr || GetEntryCount() <= 0) return 0;
  const int32_t pointer = event->Pointer;
  if (pointer < 0 || pointer >= PointerRecordCount) return 0;
  PointerRecord& record = Pointers[pointer];
  const YPoint offset = editor->GetWindowOffset();
  const YPoint point{event->X - offset.X, event->Y - offset.Y};
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      record.Left = true;
      record.Locked = -1;
      LastPointer = point;
      Edit(editor, event, point, pointer);
      return 1;
    case YControlEvent::MouseMove:
      if (record.Left) {
        Edit(editor, event, point, pointer);
        return 1;
      }
      if (!record.Right) return 0;
      RightClick(editor, EntryAt(point), event->Input, pointer);
      return 1;
    case YControlEvent::RightButtonDown:
      record.Right = true;
      RightClick(editor, EntryAt(point), event->Input, pointer);
      return 1;
    case YControlEvent::RightDoubleClick:
      if (!record.Right) return 0;
      RightClick(editor, EntryAt(point), event->Input, pointer);
      return 1;
    case YControlEvent::LeftButtonUp:
      if (!record.Left) return 0;
      record.Left = false;
      return 1;
    case YControlEvent::RightButtonUp:
      if (!record.Right) return 0;
      record.Right = false;
      return 1;
    case YControlEvent::FocusLost:
      for (PointerRecord& each : Pointers) each = PointerRecord{};
      return 0;
    default:
      return 0;
  }
}

int32_t YEntryGraph::GetCursor(YGraphEditor* editor, YPoint /*point*/) {
  if (editor == nullptr) return -1;
  if (Pointers[0].Left || Pointers[0].Right) return editor->IsControlKeyDown() ? CursorFine : CursorPen;
  return YControl::CursorDefault;
}

YColor YEntryGraph::BarColour(YDrawer& drawer) const {
  const YColor colour = drawer.GetColor(BarColourIndex);
  return colour.WithAlpha(uint8_t(((colour.Alpha + 1) * BarOpacity) >> 8));
}

bool YEntryGraph::EntriesVisible(int32_t count) const {
  if (count < 1 || !Transform.Valid) return false;
  return std::fabs(Transform.PixelsPerUnitX) / count >= 1.0;
}

void YEntryGraph::EntrySpan(int32_t index, int32_t count, double& left, double& right) const {
  left = Transform.ToPixelX(double(index) / count);
  right = Transform.ToPixelX(double(index + 1) / count);
}

YRect YEntryGraph::BarRect(int32_t index, int32_t count, double value) const {
  double left, right;
  EntrySpan(index, count, left, right);
  YRect bar{GraphPixelRound(left), 0, GraphPixelRound(right) - 1, 0};
  const int32_t y0 = GraphPixelRound(Transform.ToPixelY(Default));
  const int32_t y1 = GraphPixelRound(Transform.ToPixelY(value));
  bar.Top = std::min(y0, y1);
  bar.Bottom = std::max(y0, y1);
  if (bar.Right - bar.Left + 1 >= 3) {
    ++bar.Left;
    --bar.Right;
  }
  return bar;
}

// ---- steps ----

YStepGraph::~YStepGraph() = default;

void YStepGraph::AfterStore(int32_t index) {
  if (Generator == nullptr || SelectedType < 0 || index < 0 || index >= YSignalGenerator::StepCapacity) return;
  Generator->StepTypes[index] = SelectedType;
  Generator->StepTypeChanged.ExecuteImmediately(YEventArgs{.Sender = this, .Extra = uint64_t(index)});
}

void YStepGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  const int32_t n = GetEntryCount();
  if (editor == nullptr || Values == nullptr || !EntriesVisible(n)) return;
  YClipGuard clip(drawer, editor->PlotArea, true);
  if (clip.IsEmpty()) return;
  const YColor colour = BarColour(drawer);
  for (int32_t i = 0; i < n; ++i) drawer.FillRectangle(BarRect(i, n, Values[i]), colour, BlendAlphaBlend);
}

YStepShapeGraph::~YStepShapeGraph() = default;

void YStepShapeGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (Generator == nullptr) {
    YStepGraph::Paint(editor, drawer);
    return;
  }
  if (editor == nullptr || !Transform.Valid) return;
  YClipGuard clip(drawer, editor->PlotArea, true);
  if (clip.IsEmpty()) return;
  Generator->RenderSteps(Generator->EditedShapeSettings, Buffer, 1.0);
  const YRect& plot = editor->PlotArea;
  const int32_t width = plot.Right - plot.Left + 1;
  if (width < 1) return;
  SizePointArray(Points, width);
  YPointF* points = Points.GetData();
  int32_t previous = -1;
  for (int32_t x = plot.Left; x <= plot.Right; ++x) {
    const int32_t k = std::min(int32_t(int64_t(x - plot.Left) * BufferSize / width), BufferSize - 1);
    float r = Buffer[k];
    if (previous >= 0 && k > previous) r = *std::max_element(Buffer + previous + 1, Buffer + k + 1);
    previous = k;
    const double level = (std::clamp(double(r), -1.0, 1.0) + 1.0) * 0.5;
    points[x - plot.Left] = YPointF{double(x), Transform.ToPixelY(MinY + level * (MaxY - MinY))};
  }
  const YColor line = ResolveColour(drawer);
  const YColor fill = line.WithAlpha(uint8_t(((line.Alpha + 1) * StepFillAlpha) >> 8));
  YTwoColorSource colours(fill, fill);
  const int32_t middle = GraphPixelRound(Transform.ToPixelY(MinY + 0.5 * (MaxY - MinY)));
  drawer.PaintHorizontalGraph(Points, middle, colours, BlendAlphaBlend, YPoint{});
  drawer.PaintHorizontalPolyLine(Points, YLineStyle{line, drawer.ScaleX(StepCurveWidth), BlendAlphaBlend}, YPoint{});
}

// ---- harmonics ----

YHarmonicsGraph::YHarmonicsGraph() {
  Minimum = 0.0;
  Maximum = 1.0;
  Default = 0.0;
}

YHarmonicsGraph::~YHarmonicsGraph() = default;

bool YHarmonicsGraph::IsOctave(int32_t index) {
  return index >= 0 && (index < 2 || std::has_single_bit(uint32_t(index) + 1));
}

YString YHarmonicsGraph::LabelText(int32_t index) {
  if (index == 0) return YString("Fundamental");
  if (!IsOctave(index)) return YString();
  YFormat format(YString("{0+} oct"));
  format << int64_t(std::bit_width(uint32_t(index) + 1) - 1);
  return format.GetText();
}

void YHarmonicsGraph::PaintLabel(YGraphEditor* editor, YDrawer& drawer, int32_t index, double left, double right,
                                 YColor colour) {
  const YString text = LabelText(index);
  YHarmonicLabelMask* label = Labels.Find(index);
  if (label == nullptr) {
    label = new YHarmonicLabelMask;
    Labels.Insert(index, label);
  }
  const bool rendered = label->Mask.GetWidth() > 0 && label->Mask.GetHeight() > 0;
  if (!rendered || label->Text.GetLength() != text.GetLength() ||
      label->Text.CompareNoCaseNoAccents(0, text.View(), 0, INT32_MAX) != 0) {
    label->Text = text;
    label->Mask.Free();
    if (YFont* font = drawer.GetFont(StepLabelFont)) {
      font->RenderToAlphaMask(text, label->Mask, true);
      label->Mask.SetFlags(uint8_t(label->Mask.GetFlags() & ~YRaster::FlagScaled));
    }
  }
  if (label->Mask.GetWidth() <= 0 || label->Mask.GetHeight() <= 0) return;
  const int32_t inset = drawer.ScaleX(LabelInset);
  const YRect& plot = editor->PlotArea;
  const YRect box{GraphPixelRound(left), plot.Top + inset, GraphPixelRound(right) - 1, plot.Bottom - inset};
  drawer.AlphaMaskFit(box, &label->Mask, YRect::FromSize(label->Mask.GetWidth(), label->Mask.GetHeight()), FitBottom,
                      colour, BlendAlphaBlend, YPoint{-1, -1});
}

void YHarmonicsGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  const int32_t n = GetEntryCount();
  if (editor == nullptr || Values == nullptr || !EntriesVisible(n)) return;
  YClipGuard clip(drawer, editor->PlotArea, true);
  if (clip.IsEmpty()) return;
  const YColor bar = BarColour(drawer);
  const YColor second = drawer.GetColor(SecondColourIndex);
  YColor octave = bar;
  if (second.Alpha > 2) {
    const int32_t w = ((second.Alpha + 1) * OctaveMix) >> 8;
    const auto mix = [w](uint8_t s, uint8_t b) { return uint8_t((s * w + b * (255 - w)) >> 8); };
    octave = YColor::FromRgba(mix(second.Red, bar.Red), mix(second.Green, bar.Green), mix(second.Blue, bar.Blue),
                              bar.Alpha);
  }
  const YColor band = second.WithAlpha(uint8_t(((second.Alpha + 1) * BandAlpha) >> 8));
  const int32_t luminance = (bar.Red * 19595 + bar.Green * 38469 + bar.Blue * 7471) >> 16;
  const YColor label =
      (luminance >= 128 ? YColor::FromRgba(0, 0, 0, 255) : YColor::FromRgba(255, 255, 255, 255)).WithAlpha(bar.Alpha);
  const YRect& plot = editor->PlotArea;
  for (int32_t i = 0; i < n; ++i) {
    const YRect rect = BarRect(i, n, Values[i]);
    if (!IsOctave(i)) {
      drawer.FillRectangle(rect, bar, BlendAlphaBlend);
      continue;
    }
    double left, right;
    EntrySpan(i, n, left, right);
    drawer.FillRectangle(YRect{GraphPixelRound(left), plot.Top, GraphPixelRound(right) - 1, plot.Bottom}, band,
                         BlendAlphaBlend);
    drawer.FillRectangle(rect, octave, BlendAlphaBlend);
    PaintLabel(editor, drawer, i, left, right, label);
  }
}

YHarmonicsGraphs::YHarmonicsGraphs() = default;

YHarmonicsGraphs::~YHarmonicsGraphs() = default;
