#pragma once
// The envelope graph tests' editor and change recorder.
//
//   YGraphEditor* editor = MakeEnvelopeEditor(window, graph);
//   envelope.OnChange.AddHandler(&changes, &EnvelopeChanges::OnChange);

#include <cstdint>
#include <vector>

#include "GraphEditorTestSupport.h"
#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YEnvelopeGraph.h"
#include "gui/editors/YGraphEditor.h"

// The graph editor tests' editor (at (10, 20) of the window, 380 x 260),
// showing the graph. Its plot runs from (100, 10) to (300, 210) in editor
// coordinates: over 0..1 on both axes, x pixel = 100 + 200 v and y pixel =
// 210 - 200 v.
inline YGraphEditor* MakeEnvelopeEditor(YControl& window, YEnvelopeGraph& graph) {
  YGraphEditor* editor = GraphEditorTest::MakeEditor(window);
  editor->ItemClipArea = YRect{98, 8, 302, 212};
  editor->OverlayArea = YRect{98, 0, 379, 212};
  editor->AddGraph(&graph, false);
  return editor;
}

// The change events an envelope fires, as (sender, point index) pairs.

class EnvelopeChanges : public YEventReceiver {
 public:
  void OnChange(YValueEventArgs* args) {
    Senders.push_back(args->Sender);
    Indices.push_back(int32_t(args->Value.GetNumber()));
  }
  void Clear() {
    Senders.clear();
    Indices.clear();
  }
  std::vector<void*> Senders;
  std::vector<int32_t> Indices;
};
