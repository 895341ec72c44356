// The expression evaluator: typed formulas sampled across the envelope's X
// range and clipped to its Y range, checked against Python's eval of the same
// formulas; the count's range and its knob; a formula that does not parse
// leaving the points; the menu's command run through a script.

#include "gui/editors/YGraphFromExpression.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "EnvelopeToolTestSupport.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YEditControl.h"

namespace YGraphFromExpressionTest {

using EnvelopeToolTest::Output;

class Expressions : public EnvelopeToolTest::Fixture {
 protected:
  void Type(GraphFromExpression& dialog, const std::string& text) {
    for (const char c : text) {
      YControlEvent event{};
      event.Window = &dialog;
      event.Type = YControlEvent::Char;
      event.Character = char16_t(c);
      dialog.editor->OnEvent(&event);
      // The field posts its change, which the dialog relays by posting again.
      YEventQueue::GetGlobal().ExecuteAll();
      YEventQueue::GetGlobal().ExecuteAll();
    }
  }
  // Python's eval of the formula at n points over the ranges, clipped, as
  // "x,y" pairs with 12 significant digits.
  std::string PythonPoints(const std::string& formula, int n, double minX, double maxX, double minY, double maxY) {
    std::ostringstream command;
    command.precision(17);
    command << "python3 -c 'import sys\n"
            << "n, x0, x1, y0, y1 = " << n << ", " << minX << ", " << maxX << ", " << minY << ", " << maxY << "\n"
            << "out = []\n"
            << "for i in range(n):\n"
            << "    x = x0 + i * (x1 - x0) * (1.0 / (n - 1))\n"
            << "    y = min(eval(sys.argv[1]), y1)\n"
            << "    out.append(\"%.12g,%.12g\" % (x, max(y, y0)))\n"
            << "print(\" \".join(out))' '" << formula << "'";
    return Output(command.str());
  }
  std::string OurPoints() {
    std::string out;
    char text[64];
    for (const auto& [x, y] : Points()) {
      std::snprintf(text, sizeof text, "%.12g,%.12g", x, y);
      out += (out.empty() ? "" : " ") + std::string(text);
    }
    return out;
  }
};

TEST_F(Expressions, TheCountValue) {
  GraphFromExpression dialog(window, &graph);
  EXPECT_EQ(dialog.count.GetMin(), 2);
  EXPECT_EQ(dialog.count.GetMax(), 256);
  EXPECT_EQ(dialog.count.GetInc(), 1);
  EXPECT_EQ(dialog.count.GetMaxInc(), 10);
  EXPECT_EQ(dialog.count.GetNumber(), 16);
  EXPECT_EQ(dialog.count.GetDefault(), 16);
  EXPECT_EQ(dialog.name, YString("GraphExpression"));
  EXPECT_EQ(dialog.title, YString("Expression evaluator"));
  EXPECT_EQ(dialog.cancelButton, nullptr);
  ASSERT_NE(dialog.countKnob, nullptr);
  EXPECT_EQ(dialog.countKnob->name, YString("Count"));
}

TEST_F(Expressions, FormulasAgreeWithPythonsEval) {
  struct Case {
    const char* Formula;
    int Count;
    double MinX, MaxX, MinY, MaxY;
  };
  const Case cases[] = {
      {"x", 16, 0, 1, 0, 1},
      {"2*x", 16, 0, 1, 0, 1},  // cut at the top from x = 0.5 on
      {"x*x-0.25", 7, -1, 1, -1, 1},
      {"(x+1)/4", 2, 0.5, 3, 0, 1},
  };
  for (const Case& c : cases) {
    envelope().MinX = c.MinX;
    envelope().MaxX = c.MaxX;
    envelope().MinY = c.MinY;
    envelope().MaxY = c.MaxY;
    GraphFromExpression dialog(window, &graph);
    dialog.count.SetNumber(c.Count);
    dialog.editor->SetText(YString::FromCString(c.Formula));
    dialog.Evaluate();
    EXPECT_EQ(OurPoints(), PythonPoints(c.Formula, c.Count, c.MinX, c.MaxX, c.MinY, c.MaxY)) << c.Formula;
  }
}

TEST_F(Expressions, XGivesSixteenPointsTheSecondAtOneFifteenth) {
  GraphFromExpression dialog(window, &graph);
  Type(dialog, "x");
  ASSERT_EQ(envelope().GetPointCount(), 16);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(1).x, 1.0 / 15.0);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(15).x, 1.0);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(15).y, 1.0);
}

TEST_F(Expressions, AFormulaThatDoesNotParseLeavesThePoints) {
  GraphFromExpression dialog(window, &graph);
  Type(dialog, "x*0.5");
  const auto before = Points();
  const int32_t stamp = envelope().GetChangeStamp();
  // Each step of "x*0.5+(" ... "x*0.5+(0.25+" that does not parse leaves the
  // points; the ones in between that do (an open bracket at the end is
  // closed by the parser) replace them.
  Type(dialog, "+(");
  EXPECT_EQ(Points(), before);
  EXPECT_EQ(envelope().GetChangeStamp(), stamp);
  Type(dialog, "0.25");
  const auto typed = Points();
  Type(dialog, "+");
  EXPECT_EQ(Points(), typed);
  Type(dialog, "0)");
  ASSERT_EQ(envelope().GetPointCount(), 16);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(15).y, 0.75);
}

TEST_F(Expressions, ChangingTheCountEvaluatesAgain) {
  GraphFromExpression dialog(window, &graph);
  Type(dialog, "1-x");
  dialog.count.SetNumber(2);
  dialog.countKnob->ExecuteOnChange();
  ASSERT_EQ(envelope().GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(0).x, 0.0);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(1).x, 1.0);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(0).y, 1.0);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(1).y, 0.0);
}

TEST_F(Expressions, TheMenuCommandKeepsTheLastResultAndAnnouncesIt) {
  YEnvelopeGraphMenu& shown = Menu();
  int32_t announced = 0;
  struct Counter : YEventReceiver {
    int32_t* Count;
    void OnChange(YEventArgs*) { ++*Count; }
  } counter;
  counter.Count = &announced;
  shown.onChange.AddHandler(&counter, &Counter::OnChange);
  std::vector<std::string> names;
  YModalScript script;
  script.Then([&](YControl& dialog) {
    names.push_back(NarrowAscii(dialog.name));
    Type(static_cast<GraphFromExpression&>(dialog), "0.5");
  });
  OpenExpressionWindow(shown);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(names, std::vector<std::string>{"GraphExpression"});
  ASSERT_EQ(envelope().GetPointCount(), 16);
  for (const auto& point : Points()) EXPECT_DOUBLE_EQ(point.second, 0.5);
  EXPECT_GE(announced, 1);
}

}  // namespace YGraphFromExpressionTest
