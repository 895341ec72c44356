#pragma once
// The two containers in which envelopes are edited, both around a graph
// editor "EnvelopeEditorGraph" showing one envelope graph, both with a preset
// bar for envelope presets (the preset type "yenvelope", stored and loaded by
// the graph itself with the envelope's ranges in "minx" ... "maxy"):
// - YEnvelopeEditorPanel, placed inside another window; built without an
//   envelope it is disabled and its graph edits a private envelope.
// - YEnvelopeEditorWindow, a modal window over a caller's envelope that keeps
//   a copy taken when it opened: "Cancel" puts the copy back (points and
//   ranges), "Ok" keeps the edits.
//
//   YEnvelopeEditorWindow window(this, YString("Shape"), YString("Custom shape"), &envelope);
//   if (YModalScript::Run(window) == YButton::ResultOk) ...;

#include <cstdint>

#include "core/YEventKinds.h"
#include "envelope/YEnvelope.h"
#include "gui/YControl.h"
#include "gui/editors/YEnvelopeGraph.h"
#include "gui/editors/YGraphGrid.h"
#include "gui/editors/YGraphPresetSource.h"
#include "gui/presets/YPresetManager.h"

class YGraphEditor;
struct YButtonClickArgs;

// The envelope presets of a graph in the manager, asked from the owner.
void SetEnvelopePresetType(YPresetManager& manager, YGraphPresetSource& source, YControl* owner);

// Repaints a control whenever an envelope announces a change.
class YEnvelopeRepainter : public YEventReceiver {
 public:
  void OnChange(YValueEventArgs* args);
  YControl* Target = nullptr;
};

class YEnvelopeEditorPanel : public YControl {
 public:
  // The envelope is borrowed (none: disabled, a private envelope); an empty
  // caption shows none; minimalEditorSize above 0 is the editor's least
  // client width and height; nameDisplay goes to the preset bar.
  YEnvelopeEditorPanel(YControl* parent, const YString& name, YEnvelope* envelope, const YString& caption,
                       int32_t minimalEditorSize, int32_t nameDisplay);
  ~YEnvelopeEditorPanel() override;

  // Shows another envelope (none: a private one, and the panel disabled);
  // the editor's repaint follows it. The same envelope changes nothing.
  void SetEnvelope(YEnvelope* envelope);
  // The envelope given at construction announces its edits as the panel's
  // change.
  void OnEnvelopeChange(YValueEventArgs* args);

  YEnvelopeGraph graph;
  YGraphPresetSource presetSource{&graph};
  YPresetManager presets;
  YGraphGrid gridX;
  YGraphGrid gridY;
  YGraphEditor* editor = nullptr;

 private:
  YEnvelopeRepainter repainter;
  YEnvelope* shown = nullptr;
};

class YEnvelopeEditorWindow : public YControl {
 public:
  // A top-level window under the owner's GUI root, owned by its window;
  // edits the envelope in place.
  YEnvelopeEditorWindow(YControl* owner, const YString& name, const YString& title, YEnvelope* envelope);
  ~YEnvelopeEditorWindow() override;

  // The backup, the editor and its grids, Ok and Cancel, the preset bar.
  void BuildContents();
  // Cancel: the backup back into the envelope, validated, a new stamp, and
  // the window's change listeners once.
  void OnCancel(YButtonClickArgs* args);
  void OnEnvelopeChange(YValueEventArgs* args);

  YEnvelope backup;
  YGraphGrid gridX;
  YGraphGrid gridY;
  YEnvelopeGraph graph;
  YGraphPresetSource presetSource{&graph};
  YGraphEditor* editor = nullptr;
  YPresetManager presets;

 private:
  YEnvelopeRepainter repainter;
  YEnvelope* edited;
};
