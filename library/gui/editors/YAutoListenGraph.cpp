#include "gui/editors/YAutoListenGraph.h"

#include <algorithm>
#include <cmath>

#include "core/YLocker.h"
#include "dsp/YSideChainEqualizer.h"
#include "gui/YControlEvent.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YGraphPixels.h"
#include "gui/editors/YPointGraph.h"
#include "params/YValueFormat.h"

namespace {

// 20 Hz at the left end of the unzoomed axis, 20 kHz (1000 times more) at the right.
const double LogLowest = std::log(20.0);
const double LogSpan = std::log(1000.0);

}  // namespace

bool YAutoListenGraph::IsListening() const { return Owner.ListenBandPass; }

void YAutoListenGraph::Paint(YGraphEditor* editor, YDrawer& /*drawer*/) {
  if (Points != nullptr) {
    if (Owner.AutoListenEnabled) {
      Points->OptionB = uint8_t(Points->OptionB & ~YPointGraph::RubberBandSelect);
    } else {
      Points->OptionB = uint8_t(Points->OptionB | YPointGraph::RubberBandSelect);
    }
  }
  if (editor == nullptr || !IsListening()) return;
  YString text = FormatFrequency(Owner.ListenFrequency);
  text.Append(u'\n');
  text.Append(FormatNoteOfFrequency(Owner.ListenFrequency).View());
  editor->SetTooltip(text, YColor::FromValue(0));
}

void YAutoListenGraph::SetListening(bool on, double frequency, double height) {
  {
    YOptionalLocker lock(Owner.Lock);
    Owner.ListenBandPass = on;
    if (on) {
      Owner.ListenFrequency = frequency;
      Owner.ListenWidth = height;
    }
    Owner.RebuildPending = true;
  }
  Owner.PostResponseChanged(this);
}

void YAutoListenGraph::Update(YGraphEditor* editor, YPoint point) {
  const YRect& p = editor->PlotArea;
  const double width = double(p.Right - p.Left), height = double(p.Bottom - p.Top);
  const double fx =
      ClampUnit(editor->ZoomXStart + (editor->ZoomXEnd - editor->ZoomXStart) * (point.X - p.Left) / width);
  const double fy =
      ClampUnit(editor->ZoomYStart + (editor->ZoomYEnd - editor->ZoomYStart) * (p.Bottom - point.Y) / height);
  SetListening(true, std::exp(fx * LogSpan + LogLowest), fy);
  editor->Invalidate();
}

int32_t YAutoListenGraph::OnEvent(YGraphEditor* editor, YControlEvent* event) {
  if (editor == nullptr) return 0;
  const YPoint offset = editor->GetWindowOffset();
  const YPoint point{event->X - offset.X, event->Y - offset.Y};
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      if (!editor->GetClientArea().Contains(point.X, point.Y)) return 0;
      if (!Owner.AutoListenEnabled && (event->Input & YControlEvent::ShiftKey) == 0) return 0;
      Update(editor, point);
      return 1;
    case YControlEvent::MouseMove:
      if (!IsListening()) return 0;
      Update(editor, point);
      return 1;
    case YControlEvent::LeftButtonUp:
      if (!IsListening()) return 0;
      SetListening(false, 0.0, 0.0);
      editor->Invalidate();
      return 1;
    default:
      return 0;
  }
}
