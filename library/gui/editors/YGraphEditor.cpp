#include "gui/editors/YGraphEditor.h"

#include <climits>

#include "graphics/YStyleBase.h"
#include "gui/YControlEvent.h"
#include "gui/editors/YGraph.h"
#include "windows/YWindowSystem.h"

YGraphEditor::YGraphEditor(YControl* parent, const YString& name) : YControl(parent, name) {}

YGraphEditor::~YGraphEditor() {
  for (YGraph* graph : Graphs) graph->Editor = nullptr;
}

void YGraphEditor::AddGraph(YGraph* graph, bool takeRange) {
  Graphs.Add(graph);
  graph->Editor = this;
  if (takeRange && Graphs.GetCount() == 1) graph->GetRange(MinX, MaxX, MinY, MaxY);
  graph->UpdateTransform(this);
  Invalidate();
}

void YGraphEditor::RemoveGraph(YGraph* graph) {
  const int32_t index = Graphs.IndexOf(graph);
  if (index >= 0) Graphs.RemoveAt(index);
}

void YGraphEditor::SetTooltip(const YString& text, YColor colour) {
  TooltipText = text;
  TooltipColour = colour;
  TooltipPosition = YPoint{INT32_MAX, 0};
}

int32_t YGraphEditor::ScalePixels(int32_t length) const {
  YStyleBase* style = GetStyle();
  return style != nullptr ? style->ScaleX(length) : length;
}

bool YGraphEditor::IsControlKeyDown() const {
  if (!HasWindowSystem()) return false;
  return (GetWindowSystem()->GetInputState() & YControlEvent::ControlKey) != 0;
}
