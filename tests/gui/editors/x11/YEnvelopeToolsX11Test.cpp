// The expression evaluator in its real modal loop under Xvfb: xdotool finds
// the dialog by its title and types a formula key by key, so every key's
// change reaches the live evaluation through the X11 input path, and Enter
// closes it with the last result kept. The GUI's start-up installs the
// menu's tool windows.

#include <string>

#include "XmlAttributes.h"
#include "envelope/YEnvelope.h"
#include "gui/editors/YEnvelopeGraph.h"
#include "gui/editors/YEnvelopeGraphMenu.h"
#include "gui/editors/YGraphFromExpression.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YModalScript.h"
#include "x11/X11GuiTestSupport.h"

namespace YEnvelopeToolsX11Test {

class EnvelopeToolsUnderX : public X11Test::GuiWindowTest {
 protected:
  void SetUp() override {
    if (!StartGui("ToolOwner", 300, 200)) return;
    ShowOwner();
  }
};

TEST_F(EnvelopeToolsUnderX, TypedFormulaIsEvaluatedLiveAndKeptByEnter) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  EXPECT_TRUE(bool(YEnvelopeGraphMenu::RunTool));
  YEnvelopeGraph graph;
  std::string seenAfterX;
  {
    GraphFromExpression dialog(Window.get(), &graph);
    // "2" alone is a constant (cut at 1); "2*" does not parse; "2*x" is cut
    // at the top from x = 0.5 on.
    auto driver = X11Test::DriveWindow("Expression evaluator", "key --delay 80 2 asterisk x sleep 0.4 key Return");
    YModalScript::Run(dialog);
    EXPECT_FALSE(driver.get().empty());
    EXPECT_EQ(NarrowAscii(dialog.editor->GetText()), "2*x");
  }
  const YEnvelope& e = *graph.GetEnvelope();
  ASSERT_EQ(e.GetPointCount(), 16);
  EXPECT_DOUBLE_EQ(e.GetPoint(1).y, 2.0 / 15.0);
  EXPECT_DOUBLE_EQ(e.GetPoint(7).y, 14.0 / 15.0);
  for (int32_t i = 8; i < 16; ++i) EXPECT_DOUBLE_EQ(e.GetPoint(i).y, 1.0) << i;
}

}  // namespace YEnvelopeToolsX11Test
