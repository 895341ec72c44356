#include "gui/editors/YGraphFromExpression.h"

#include <memory>

#include "core/YCharFilter.h"
#include "core/YException.h"
#include "core/YExpressionParser.h"
#include "core/YExpressionVariables.h"
#include "core/YLocker.h"
#include "envelope/YEnvelope.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YStatic.h"
#include "gui/editors/YEnvelopeGraph.h"
#include "gui/editors/YEnvelopeGraphMenu.h"
#include "gui/editors/YGraphEditor.h"
#include "params/YLinkExpression.h"

GraphFromExpression::GraphFromExpression(YControl* parent, YEnvelopeGraph* target)
    : YEditDialog(parent, YString("GraphExpression"), YString("Expression evaluator"), YString(), false,
                  YCharFilter::Any, false, ModeSingleLine, false),
      graph(target) {
  count.SetRange(MinimumCount, MaximumCount);
  count.SetDefault(DefaultCount);
  count.SetNumber(DefaultCount);
  count.SetName(YString("value"));
  onChange.AddHandler(this, &GraphFromExpression::OnChanged);
  onText.AddHandler(this, &GraphFromExpression::OnText);
  countKnob = AddKnob(extensionPanel, YCaptionRef(YString("Number of points"), 24), YString("Count"), &count, false);
  countKnob->onChange.AddHandler(this, &GraphFromExpression::OnChanged);
}

GraphFromExpression::~GraphFromExpression() = default;

void GraphFromExpression::OnChanged(YEventArgs* /*args*/) { Evaluate(); }

void GraphFromExpression::OnText(YTextEventArgs* /*args*/) { Evaluate(); }

void GraphFromExpression::Evaluate() {
  YEnvelope* envelope = graph != nullptr ? graph->GetEnvelope() : nullptr;
  if (envelope == nullptr || editor == nullptr) return;
  YExpressionVariables variables;
  YExpressionBinding& x = variables.Add(YString("x"), 0.0);
  std::unique_ptr<YExpressionNode> tree;
  try {
    tree = ParseExpression(editor->GetText(), variables);
  } catch (const YException&) {
    return;
  }
  if (tree == nullptr) return;
  const int32_t n = std::max(MinimumCount, count.GetNumber());
  {
    YOptionalLocker lock(graph->GetEnvelopeLock(), true, YLockable::Exclusive);
    while (envelope->GetPointCount() > 0) envelope->RemovePoint(envelope->GetPointCount() - 1, false, false);
    envelope->MarkChanged();
    const double minX = envelope->MinX;
    const double step = (envelope->MaxX - minX) * (1.0 / double(n - 1));
    for (int32_t i = 0; i < n; ++i) {
      const double at = minX + double(i) * step;
      x.Value = at;
      double y = tree->Evaluate(variables);
      if (y > envelope->MaxY) y = envelope->MaxY;
      if (y < envelope->MinY) y = envelope->MinY;
      envelope->AppendPoint(std::make_unique<YEnvelopePoint>(at, y, 0.0));
    }
    envelope->SortPoints();
    envelope->Validate();
  }
  if (YGraphEditor* shown = graph->GetEditor()) shown->Invalidate();
}

namespace {

// Posts the menu's change event after each evaluation of the window.
class MenuAnnouncer : public YEventReceiver {
 public:
  explicit MenuAnnouncer(YControl& menu) : Menu(menu) {}
  void OnChanged(YEventArgs* /*args*/) { Menu.PostControlChange(); }

 private:
  YControl& Menu;
};

}  // namespace

void OpenExpressionWindow(YEnvelopeGraphMenu& menu) {
  try {
    MenuAnnouncer announcer(menu);
    GraphFromExpression window(&menu, menu.graph);
    window.onChange.AddHandler(&announcer, &MenuAnnouncer::OnChanged);
    YModalScript::Run(window);
  } catch (const YException& error) {
    ShowErrorMessage(&menu, YCaptionRef(error.GetMessage(), 24));
  }
}
