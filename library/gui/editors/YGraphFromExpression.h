#pragma once
// GraphFromExpression: the envelope menu's "Expression evaluator", a small
// edit dialog in which the user types a formula in x. While the text changes
// (and when the number of points changes), the envelope of the target graph
// is replaced by Count evenly spaced samples of the formula across its X
// range, clipped to its Y range, so the graph shows the result live. A text
// that does not parse leaves the points alone: a half-typed formula never
// clears the graph. There is no undo inside the dialog; closing it keeps the
// last result.
//
//   GraphFromExpression window(&menu, menu.graph);
//   YModalScript::Run(window);

#include <cstdint>

#include "core/YEventKinds.h"
#include "gui/controls/YEditDialog.h"
#include "params/YIntValue.h"

class YEnvelopeGraph;
class YEnvelopeGraphMenu;
class YKnob;

class GraphFromExpression : public YEditDialog {
 public:
  static constexpr int32_t MinimumCount = 2;
  static constexpr int32_t MaximumCount = 256;
  static constexpr int32_t DefaultCount = 16;

  GraphFromExpression(YControl* parent, YEnvelopeGraph* target);
  ~GraphFromExpression() override;

  // Parses the field's text in x and, when it parses, replaces the target
  // envelope's points by the formula's samples.
  void Evaluate();
  // The change handlers that run Evaluate.
  void OnChanged(YEventArgs* args);
  void OnText(YTextEventArgs* args);

  YIntValue count;
  YKnob* countKnob = nullptr;
  YEnvelopeGraph* graph;
};

// The menu's command: the window over the menu, run modally; the menu's own
// change event is posted after each evaluation.
void OpenExpressionWindow(YEnvelopeGraphMenu& menu);
