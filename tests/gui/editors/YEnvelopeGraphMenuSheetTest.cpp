// A picture of the envelope graph menu in the built-in style (the embedded
// style with Debian's Roboto): three covered points of four, so every group
// is there, painted by the window's own paint pass through the software
// drawer while the modal run holds it open.

#include <gtest/gtest.h>

#include <memory>

#include "Snapshot.h"
#include "gui/controls/SheetTestSupport.h"
#include "gui/editors/EnvelopeTestSupport.h"
#include "gui/editors/YEnvelopeGraphMenu.h"

namespace YEnvelopeGraphMenuSheetTest {

using Point = YEnvelopePoint;

class MenuSheet : public SheetTest::BuiltInStyleSheet {
 protected:
  void SetUp() override {
    BuiltInStyleSheet::SetUp();
    if (HasFatalFailure()) return;
    Graph = std::make_unique<YEnvelopeGraph>();
    Editor = MakeEnvelopeEditor(*Owner, *Graph);
  }
  // The graph outlives its editor.
  void TearDown() override {
    BuiltInStyleSheet::TearDown();
    Graph.reset();
  }

  YGraphEditor* Editor = nullptr;
  std::unique_ptr<YEnvelopeGraph> Graph;
};

TEST_F(MenuSheet, ThreeCoveredPointsOfFour) {
  YEnvelope& envelope = *Graph->GetEnvelope();
  while (envelope.GetPointCount() > 0) envelope.RemovePoint(0, false, false);
  const double xs[] = {0.0, 0.3, 0.6, 1.0};
  for (const double x : xs) {
    auto point = std::make_unique<YEnvelopePoint>(x, 0.5);
    point->Type = Point::TypeSmooth1;
    envelope.AppendPoint(std::move(point));
  }
  YEnvelopePointList covered;
  for (int32_t i = 0; i < 3; ++i) covered.Add(&envelope.GetPoint(i));
  YBitmap picture;
  World->System.ModalScript.push_back([&] {
    YControl* window = YWindows::GetWindow(YWindows::GetWindowCount() - 1);
    ASSERT_NE(window, nullptr);
    PaintWindow(*window, picture);
    window->CloseWindow(2);
  });
  YEnvelopeGraphMenu menu(Editor, Graph.get(), YPoint{150, 60}, &covered, true);
  menu.ExecuteMenu();
  ASSERT_FALSE(picture.IsEmpty());
  EXPECT_SNAPSHOT(picture, "envelope_graph_menu");
}

}  // namespace YEnvelopeGraphMenuSheetTest
