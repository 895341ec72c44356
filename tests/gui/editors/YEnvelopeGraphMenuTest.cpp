// The envelope graph's menu window in the recording window system: which
// controls it offers for which covered points, its captions and help texts,
// and what its handlers do to the envelope. Randomize is checked against
// glibc's jrand48 run from the same state.

#include "gui/editors/YEnvelopeGraphMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ReportCapture.h"
#include "core/YRandom.h"
#include "envelope/YEnvelope.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControlEvent.h"
#include "gui/editors/EnvelopeTestSupport.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YCheckBox.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/controls/YPopupMenu.h"
#include "gui/controls/YSelectorList.h"
#include "gui/controls/YStatic.h"
#include "gui/editors/YGraphEditor.h"
#include "windows/YWindows.h"

namespace YEnvelopeGraphMenuTest {

using Point = YEnvelopePoint;

YString Text(const char* text) { return YString::FromCString(text); }

std::string TextOf(const YCaptionRef& caption) {
  YString text;
  caption.GetText(text);
  return Utf8Of(text);
}

// Every control below the root, depth first.
void Collect(YControl* control, std::vector<YControl*>& out) {
  for (YControl* child : control->children) {
    out.push_back(child);
    Collect(child, out);
  }
}

struct PointValues {
  double X, Y;
  uint8_t Flags = Point::DefaultFlags;
  int32_t Type = Point::TypeMode1;
};

using Changes = EnvelopeChanges;

// The frame style with a caption bar that takes the window's commands (the
// preset bar's) and shows nothing.
class MenuStyle : public GuiTest::FrameStyle {
 public:
  void UpdateCaptionBar(YControl* /*control*/) override { ++CaptionBarUpdates; }
  int32_t CaptionBarUpdates = 0;
};

class EnvelopeMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    // The menu window takes its owner's style.
    window = &world.MakeWindow("W", 400, 300);
    window->style = &style;
    editor = MakeEnvelopeEditor(*window, graph);
    envelope().OnChange.AddHandler(&changes, &Changes::OnChange);
  }
  void TearDown() override {
    menu.reset();
    YEnvelopeGraphMenu::RunStepEditor = nullptr;
    YEnvelopeGraphMenu::RunTool = nullptr;
  }

  YEnvelope& envelope() { return *graph.GetEnvelope(); }
  YEnvelopePoint& P(int32_t i) { return envelope().GetPoint(i); }

  void SetPoints(std::initializer_list<PointValues> points) {
    YEnvelope& e = envelope();
    while (e.GetPointCount() > 0) e.RemovePoint(0, false, false);
    for (const PointValues& values : points) {
      auto p = std::make_unique<YEnvelopePoint>(values.X, values.Y, 0.0);
      p->Flags = values.Flags;
      p->Type = values.Type;
      e.AppendPoint(std::move(p));
    }
    graph.UpdateTransform(editor);
  }
  // Covers the points of the indices (all of them without any).
  void Cover(std::initializer_list<int32_t> indices = {}) {
    covered.Clear();
    if (indices.size() == 0) {
      for (int32_t i = 0; i < envelope().GetPointCount(); ++i) covered.Add(&P(i));
    }
    for (const int32_t i : indices) covered.Add(&P(i));
  }
  YEnvelopeGraphMenu& Open(bool insertAllowed = true) {
    menu = std::make_unique<YEnvelopeGraphMenu>(editor, &graph, YPoint{150, 60}, &covered, insertAllowed);
    changes.Indices.clear();
    changes.Senders.clear();
    return *menu;
  }

  std::vector<YControl*> Controls() {
    std::vector<YControl*> all;
    Collect(menu.get(), all);
    return all;
  }
  YControl* Named(const char* name) {
    for (YControl* control : Controls())
      if (control->name == Text(name)) return control;
    return nullptr;
  }
  YButton* ButtonCaptioned(const char* caption) {
    for (YControl* control : Controls()) {
      auto* button = dynamic_cast<YButton*>(control);
      if (button != nullptr && TextOf(button->caption) == caption) return button;
    }
    return nullptr;
  }
  YCheckBox* Box(const char* name) { return dynamic_cast<YCheckBox*>(Named(name)); }
  void Click(const char* caption) {
    YButton* button = ButtonCaptioned(caption);
    ASSERT_NE(button, nullptr) << caption;
    button->Click(nullptr);
    YEventQueue::GetGlobal().ExecuteAll();
  }
  // One change event for all points, sent by the graph.
  void ExpectOneChange() {
    EXPECT_EQ(changes.Indices, std::vector<int32_t>{-1});
    ASSERT_EQ(changes.Senders.size(), 1u);
    EXPECT_EQ(changes.Senders[0], static_cast<void*>(&graph));
  }

  MenuStyle style;
  GuiTest::World world;
  YControl* window = nullptr;
  YGraphEditor* editor = nullptr;
  YEnvelopeGraph graph;
  Changes changes;
  YEnvelopePointList covered;
  std::unique_ptr<YEnvelopeGraphMenu> menu;
};

// ---- the window ----

TEST_F(EnvelopeMenus, CaptionsFollowTheCoveredPoints) {
  const struct {
    int32_t Points;
    std::vector<int32_t> Covered;
    const char* Caption;
  } cases[] = {
      {1, {0}, "Properties of all points"},  // one of one: all points
      {3, {1}, "Point properties"},
      {4, {1, 2}, "Properties of 2 points"},
      {4, {0, 1, 2, 3}, "Properties of all points"},
      {0, {}, "Properties of all points"},
  };
  for (const auto& c : cases) {
    SetPoints({});
    for (int32_t i = 0; i < c.Points; ++i) envelope().AppendPoint(std::make_unique<YEnvelopePoint>(0.1 * i, 0.5));
    covered.Clear();
    for (const int32_t i : c.Covered) covered.Add(&P(i));
    Open();
    EXPECT_EQ(Utf8Of(menu->GetCaption()), c.Caption) << c.Points << " points";
  }
}

TEST_F(EnvelopeMenus, AnEmptyEnvelopeOffersOnlyTheWholeEnvelopeCommands) {
  SetPoints({});
  Cover();
  Open();
  EXPECT_EQ(menu->GetCaption(), Text("Properties of all points"));
  // 0 locked of 0 covered.
  ASSERT_NE(Box("Locked"), nullptr);
  EXPECT_EQ(Box("Locked")->GetState(), YCheckBox::Checked);
  for (const char* absent : {"Clear points", "Distribute points", "Randomize", "Mirror X", "Mirror Y"})
    EXPECT_EQ(ButtonCaptioned(absent), nullptr) << absent;
  EXPECT_EQ(Named("Curvature"), nullptr);
  EXPECT_EQ(Named("Smoothing"), nullptr);
  EXPECT_EQ(menu->curveTypeList, nullptr);
  EXPECT_EQ(menu->lockSidesCommand, nullptr);
  for (const char* present :
       {"Step sequencer", "Insert points", "Export CSV", "Import CSV", "Expression evaluator", "Analyse audio"})
    EXPECT_NE(ButtonCaptioned(present), nullptr) << present;
  EXPECT_NE(Box("DrawingMode"), nullptr);
  EXPECT_NE(Named("SnapX"), nullptr);
  EXPECT_NE(Named("SnapY"), nullptr);
  // No pictures were drawn.
  EXPECT_TRUE(menu->icons[0].Mask.IsEmpty());
}

TEST_F(EnvelopeMenus, DistributeNeedsThreeCoveredPoints) {
  SetPoints({{0, 0.1}, {0.3, 0.5}, {0.6, 0.2}, {1, 0.9}});
  Cover({0, 1});
  Open();
  EXPECT_EQ(ButtonCaptioned("Distribute points"), nullptr);
  for (const char* present : {"Randomize", "Mirror X", "Mirror Y", "Clear points"})
    EXPECT_NE(ButtonCaptioned(present), nullptr) << present;
  EXPECT_NE(Named("Curvature"), nullptr);
  EXPECT_NE(Named("Smoothing"), nullptr);
  Cover({0, 1, 2});
  Open();
  EXPECT_NE(ButtonCaptioned("Distribute points"), nullptr);
}

TEST_F(EnvelopeMenus, InsertAndClearFollowTheClickAndThePointCounts) {
  SetPoints({{0, 0.1}, {0.5, 0.5}, {1, 0.9}});
  Cover({1});
  Open(false);
  EXPECT_EQ(ButtonCaptioned("Insert points"), nullptr);

  graph.MaximumPointCount = 3;
  graph.MinimumPointCount = 2;
  Open();
  ASSERT_NE(ButtonCaptioned("Insert points"), nullptr);
  EXPECT_FALSE(ButtonCaptioned("Insert points")->Has(YControl::Flag::Enabled));
  EXPECT_TRUE(ButtonCaptioned("Clear points")->Has(YControl::Flag::Enabled));
  EXPECT_EQ(ButtonCaptioned("Insert points")->name, Text("Insert"));
  EXPECT_EQ(ButtonCaptioned("Insert points")->modalValue, YEnvelopeGraphMenu::ResultInsertPoints);

  graph.MaximumPointCount = 4;
  graph.MinimumPointCount = 3;
  Open();
  EXPECT_TRUE(ButtonCaptioned("Insert points")->Has(YControl::Flag::Enabled));
  EXPECT_FALSE(ButtonCaptioned("Clear points")->Has(YControl::Flag::Enabled));
  EXPECT_EQ(ButtonCaptioned("Clear points")->modalValue, YEnvelopeGraphMenu::ResultClearPoints);
}

TEST_F(EnvelopeMenus, TheGroupsShowTheFirstCoveredPointWithoutRunningAHandler) {
  const uint8_t firstFlags = Point::LockSides | Point::Locked;
  SetPoints({{0, 0.1, Point::DefaultFlags, Point::TypeSines},
             {0.5, 0.5, firstFlags, Point::TypeSaw},
             {1, 0.9, Point::DefaultFlags, Point::TypeMode2}});
  P(1).SmoothingType = Point::SmoothingFaster;
  Cover({1, 2});
  Open();
  YEventQueue::GetGlobal().ExecuteAll();
  ASSERT_NE(menu->curveTypeList, nullptr);
  EXPECT_EQ(menu->curveTypeList->GetSelectedIndex(), Point::TypeSaw);
  EXPECT_EQ(menu->curveTypeList->GetItemCount(), 13);
  EXPECT_EQ(menu->curveTypeList->name, Text("Value"));
  // Showing the type changed no point and announced nothing.
  EXPECT_EQ(P(2).Type, Point::TypeMode2);
  EXPECT_TRUE(changes.Indices.empty());
  EXPECT_FALSE(menu->integralCurvatureCommand->IsChecked());
  EXPECT_TRUE(menu->lockSidesCommand->IsChecked());
  EXPECT_FALSE(menu->proportionalCommand->IsChecked());
  EXPECT_TRUE(menu->fasterSmoothingCommand->IsChecked());
  // One of two covered points is locked: the box starts clear.
  EXPECT_EQ(menu->lockedCount, 1);
  EXPECT_EQ(Box("Locked")->GetState(), YCheckBox::Unchecked);
  // The items: the type's name under its picture.
  const YCaption& item = *menu->curveTypeList->items[Point::TypeStairs]->Caption.Get();
  EXPECT_EQ(item.Text, Text("Stairs"));
  EXPECT_EQ(item.Image, &menu->icons[Point::TypeStairs].Mask);
  EXPECT_EQ(item.ImagePosition, YCaption::ImageAbove);
  EXPECT_EQ(item.TextLayoutFlags, 9);
  EXPECT_EQ(menu->icons[Point::TypeStairs].Mask.GetWidth(), 48);
}

TEST_F(EnvelopeMenus, HelpTextsAndNamesAreTheSystemsOwn) {
  SetPoints({{0, 0.1}, {0.5, 0.5}, {1, 0.9}});
  Cover();
  Open();
  EXPECT_EQ(menu->name, Text("EnvelopeMenu"));
  EXPECT_EQ(menu->controlType, YControl::TypeWindow);
  EXPECT_EQ(Utf8Of(menu->helpText),
            "<name>Envelope graph menu</name> provides additional features which are used to edit the graph. Open "
            "the menu using right mouse button in the graph. Please note that if you select some points in the "
            "graph, or click on a point for example, the menu will be different and will cover only those features "
            "related to the selected set of points.");
  EXPECT_EQ(Named("SnapX")->helpText, YString());
  EXPECT_EQ(Utf8Of(Named("SnapY")->helpText),
            "<name>Snap</name> button activates the snap to grid feature. Alternatively you can press "
            "<control>Alt</control> while dragging a point or selection.");
  EXPECT_EQ(Utf8Of(ButtonCaptioned("Export CSV")->helpText),
            "<name>Export CSV</name> feature lets you export the graph to a CSV file. CSV file is a simple text "
            "format, which has multiple lines with X and Y coordinates delimited by ';'. For example: "
            "<p>0.275;0.2<p>0.438;0.5<p>0.775;0.67");
  EXPECT_EQ(Utf8Of(ButtonCaptioned("Step sequencer")->helpText),
            "<name>Step sequencer</name> button generates the envelope from step sequencer.");
  EXPECT_EQ(Utf8Of(ButtonCaptioned("Expression evaluator")->helpText).rfind("<name>Expression evaluator</name>", 0),
            0u);
  EXPECT_EQ(menu->integralCurvatureCommand->name, Text("IntegralCurvature"));
  EXPECT_EQ(TextOf(menu->fasterSmoothingCommand->caption), "Faster smoothing");
  EXPECT_EQ(Utf8Of(menu->lockSidesCommand->helpText),
            "<name>Lock sides</name> makes the smoothing factor equal on both sides.");
  ASSERT_NE(Named("Curvature"), nullptr);
  EXPECT_EQ(Named("Curvature")->GetCaption(), Text("Curvature"));
  // The preset bar's commands went to the window.
  EXPECT_EQ(menu->presets.PresetType, Text("yenvelope"));
  EXPECT_NE(menu->presets.PresetsCommand, nullptr);
}

// ---- the handlers ----

TEST_F(EnvelopeMenus, DistributeSpacesTheInnerCoveredPointsEvenly) {
  SetPoints({{0, 0.1}, {0.1, 0.5}, {0.15, 0.2}, {1, 0.9}});
  Cover();
  Open();
  Click("Distribute points");
  EXPECT_DOUBLE_EQ(P(0).x, 0.0);
  EXPECT_DOUBLE_EQ(P(1).x, 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(P(2).x, 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(P(3).x, 1.0);
  ExpectOneChange();
}

TEST_F(EnvelopeMenus, MirrorXKeepsPinnedEndsAndSwapsTheirValues) {
  SetPoints({{0, 0.2, Point::DefaultFlags | Point::FixedX},
             {0.2, 0.5},
             {0.7, 0.6},
             {1, 0.9, Point::DefaultFlags | Point::FixedX}});
  Cover();
  Open();
  Click("Mirror X");
  ASSERT_EQ(envelope().GetPointCount(), 4);
  const double xs[] = {0.0, 0.3, 0.8, 1.0};
  const double ys[] = {0.9, 0.6, 0.5, 0.2};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(P(i).x, xs[i], 1e-12) << i;
    EXPECT_DOUBLE_EQ(P(i).y, ys[i]) << i;
  }
  // The covered list was taken anew in the sorted order.
  ASSERT_EQ(covered.GetCount(), 4);
  EXPECT_EQ(covered[1], &P(1));
  ExpectOneChange();
}

TEST_F(EnvelopeMenus, MirrorYLeavesYFixedPointsAlone) {
  SetPoints({{0, 0.2}, {0.5, 0.3, Point::DefaultFlags | Point::FixedY}, {1, 0.9}});
  Cover();
  Open();
  Click("Mirror Y");
  EXPECT_DOUBLE_EQ(P(0).y, 0.8);
  EXPECT_DOUBLE_EQ(P(1).y, 0.3);
  EXPECT_NEAR(P(2).y, 0.1, 1e-15);
  ExpectOneChange();
}

// The draws of glibc's jrand48 from a 48-bit state, unsigned.
std::vector<uint32_t> Jrand48(uint64_t state, int32_t count) {
  unsigned short xsubi[3] = {uint16_t(state), uint16_t(state >> 16), uint16_t(state >> 32)};
  std::vector<uint32_t> draws;
  for (int32_t i = 0; i < count; ++i) draws.push_back(uint32_t(jrand48(xsubi)));
  return draws;
}

// The state whose next step's upper 32 bits are all ones.
uint64_t StateBeforeAllOnes() {
  // The multiplier's inverse modulo 2^48 by Newton's iteration.
  uint64_t inverse = YRandom::Multiplier;
  for (int32_t i = 0; i < 6; ++i) inverse *= 2 - YRandom::Multiplier * inverse;
  const uint64_t target = 0xFFFFFFFF0000ull | 0x1234;
  return ((target - YRandom::Addend) * inverse) & YRandom::Mask;
}

TEST_F(EnvelopeMenus, RandomizeMovesEveryFreeYByDrawsOfTheSharedState) {
  SetPoints({{0, 0.5}, {0.3, 0.5, Point::DefaultFlags | Point::FixedY}, {0.6, 0.5}, {1, 0.5}});
  P(2).Flags |= Point::Selected;
  // Only the selected point is covered, but every free point moves.
  Cover({2});
  Open();
  const uint64_t state = 0x123456789ABCull;
  YRandom::SetState(state);
  Click("Randomize");
  const std::vector<uint32_t> draws = Jrand48(state, 3);
  const int32_t moved[] = {0, 2, 3};
  for (int32_t k = 0; k < 3; ++k) {
    const double v = draws[size_t(k)] * 4.656612874161595e-10 - 1.0;
    EXPECT_DOUBLE_EQ(P(moved[k]).y, 0.5 + 0.1 * v) << moved[k];
  }
  EXPECT_DOUBLE_EQ(P(1).y, 0.5);
  // Three draws, no more: the shared state is where jrand48 left it.
  unsigned short xsubi[3] = {uint16_t(state), uint16_t(state >> 16), uint16_t(state >> 32)};
  for (int32_t i = 0; i < 3; ++i) jrand48(xsubi);
  EXPECT_EQ(YRandom::GetState(), uint64_t(xsubi[0]) | uint64_t(xsubi[1]) << 16 | uint64_t(xsubi[2]) << 32);
  ExpectOneChange();
}

TEST_F(EnvelopeMenus, RandomizeTakesTheAllOnesDrawAsZero) {
  SetPoints({{0, 0.5}, {1, 0.5, Point::DefaultFlags | Point::FixedY}});
  Cover();
  Open();
  const uint64_t state = StateBeforeAllOnes();
  ASSERT_EQ(Jrand48(state, 1)[0], 0xFFFFFFFFu);
  YRandom::SetState(state);
  Click("Randomize");
  // r = 0: v = -1, a tenth of the range down (all ones would give about +1).
  EXPECT_DOUBLE_EQ(P(0).y, 0.4);
}

TEST_F(EnvelopeMenus, RandomizedValuesAreBroughtBackIntoTheRange) {
  SetPoints({{0, 1.0}, {1, 0.0}});
  Cover();
  Open();
  for (int32_t i = 0; i < 20; ++i) {
    Click("Randomize");
    for (int32_t p = 0; p < 2; ++p) {
      EXPECT_GE(P(p).y, 0.0);
      EXPECT_LE(P(p).y, 1.0);
    }
  }
}

TEST_F(EnvelopeMenus, TheStepSequencerTurnsStepsIntoStairs) {
  SetPoints(
      {{0, 0.2, Point::DefaultFlags | Point::FixedX}, {0.4, 0.1}, {1, 0.9, Point::DefaultFlags | Point::FixedX}});
  envelope().DefaultY = 0.3;
  Cover();
  Open();
  int32_t firstCount = 0;
  double firstValue = 0.0;
  YEnvelopeGraphMenu::RunStepEditor = [&](YEnvelopeGraphMenu& shown, YEnvelopeGraph& edited) {
    EXPECT_EQ(&shown, menu.get());
    firstCount = edited.StepCount;
    firstValue = edited.StepValues[31];
    for (int32_t i = 0; i < 8; ++i) edited.StepValues[i] = 0.1 * (i + 1);
    return 1;
  };
  menu->windowResult = 0;
  Click("Step sequencer");
  // The first use starts with 8 steps at the base level, as a float.
  EXPECT_EQ(firstCount, 8);
  EXPECT_EQ(firstValue, double(0.3f));
  ASSERT_EQ(envelope().GetPointCount(), 9);
  for (int32_t i = 0; i <= 8; ++i) {
    EXPECT_DOUBLE_EQ(P(i).x, i * 0.125) << i;
    EXPECT_DOUBLE_EQ(P(i).y, 0.1 * (std::min(i, 7) + 1)) << i;
    EXPECT_EQ(P(i).Type, Point::TypeStairs) << i;
    const uint8_t pin = i == 0 || i == 8 ? Point::FixedX : 0;
    EXPECT_EQ(P(i).Flags, Point::DefaultFlags | pin) << i;
  }
  ExpectOneChange();
  // A confirmed sequence closes the menu with 1.
  EXPECT_EQ(menu->windowResult, 1);
}

TEST_F(EnvelopeMenus, ACancelledStepSequenceChangesNothingAndKeepsTheMenuOpen) {
  SetPoints({{0, 0.2}, {1, 0.9}});
  Cover();
  Open();
  graph.StepCount = 4;
  int32_t runs = 0;
  YEnvelopeGraphMenu::RunStepEditor = [&](YEnvelopeGraphMenu&, YEnvelopeGraph& edited) {
    ++runs;
    EXPECT_EQ(edited.StepCount, 4);
    return 2;
  };
  const int32_t stamp = envelope().GetChangeStamp();
  menu->windowResult = 0;
  Click("Step sequencer");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(envelope().GetPointCount(), 2);
  EXPECT_EQ(envelope().GetChangeStamp(), stamp);
  EXPECT_TRUE(changes.Indices.empty());
  EXPECT_EQ(menu->windowResult, 0);
  // Without a step editor at all the sequencer counts as cancelled.
  YEnvelopeGraphMenu::RunStepEditor = nullptr;
  Click("Step sequencer");
  EXPECT_EQ(envelope().GetPointCount(), 2);
  EXPECT_TRUE(changes.Indices.empty());
}

TEST_F(EnvelopeMenus, TheStepSequencerFillsAnEmptyEnvelopeWithoutPins) {
  SetPoints({});
  Cover();
  Open();
  graph.StepCount = 2;
  graph.StepValues[0] = 0.25;
  graph.StepValues[1] = 0.75;
  YEnvelopeGraphMenu::RunStepEditor = [](YEnvelopeGraphMenu&, YEnvelopeGraph&) { return 1; };
  Click("Step sequencer");
  ASSERT_EQ(envelope().GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(P(1).x, 0.5);
  EXPECT_DOUBLE_EQ(P(2).y, 0.75);
  EXPECT_FALSE(P(0).Has(Point::FixedX));
  EXPECT_FALSE(P(2).Has(Point::FixedX));
  ExpectOneChange();
}

TEST_F(EnvelopeMenus, ClearPointsKeepsThePinnedOnes) {
  SetPoints({{0, 0.2, Point::DefaultFlags | Point::FixedX},
             {0.3, 0.5, Point::DefaultFlags | Point::Locked},
             {0.5, 0.4, Point::DefaultFlags | Point::FixedY},
             {0.7, 0.6},
             {1, 0.9, Point::DefaultFlags | Point::FixedX}});
  graph.MinimumPointCount = 4;
  Cover();
  Open();
  menu->ClearPoints();
  // Locked does not protect; the minimum count only disables the button.
  ASSERT_EQ(envelope().GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(P(0).x, 0.0);
  EXPECT_DOUBLE_EQ(P(1).x, 0.5);
  EXPECT_DOUBLE_EQ(P(2).x, 1.0);
  ExpectOneChange();
}

TEST_F(EnvelopeMenus, ExecuteMenuCarriesOutClearAndInsertAfterTheWindowCloses) {
  SetPoints(
      {{0, 0.2, Point::DefaultFlags | Point::FixedX}, {0.5, 0.5}, {1, 0.9, Point::DefaultFlags | Point::FixedX}});
  Cover();
  Open();
  world.System.ModalScript.push_back([&] { ButtonCaptioned("Clear points")->Click(nullptr); });
  menu->ExecuteMenu();
  EXPECT_EQ(envelope().GetPointCount(), 2);
  ExpectOneChange();

  // Insert at the click (150, 60): x = 0.25, y = 0.75 in the plot.
  Cover();
  Open();
  world.System.ModalScript.push_back([&] { ButtonCaptioned("Insert points")->Click(nullptr); });
  menu->ExecuteMenu();
  ASSERT_EQ(envelope().GetPointCount(), 3);
  EXPECT_NEAR(P(1).x, 0.25, 0.01);
  EXPECT_EQ(graph.GetPointer(0).PointIndex, -1);
  EXPECT_EQ(graph.GetPointer(0).DragMode, DragPoint);

  // Closed by "Close": nothing.
  Cover();
  Open();
  world.System.ModalScript.push_back([&] { ButtonCaptioned("Close")->Click(nullptr); });
  menu->ExecuteMenu();
  EXPECT_EQ(envelope().GetPointCount(), 3);
  EXPECT_TRUE(changes.Indices.empty());
}

TEST_F(EnvelopeMenus, ARightClickOnAPointRunsTheMenuForThatPoint) {
  // Plot pixels: x = 100 + 200 v, y = 210 - 200 v (editor coordinates, the
  // window's are 10 and 20 further).
  SetPoints({{0, 0.2}, {0.5, 0.5}, {1, 0.9}});
  bool insertOffered = true;
  std::string caption;
  world.System.ModalScript.push_back([&] {
    YControl* shown = YWindows::GetWindow(YWindows::GetWindowCount() - 1);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name, Text("EnvelopeMenu"));
    caption = Utf8Of(shown->GetCaption());
    std::vector<YControl*> all;
    Collect(shown, all);
    for (YControl* control : all) {
      auto* button = dynamic_cast<YButton*>(control);
      if (button == nullptr) continue;
      if (TextOf(button->caption) == "Insert points") insertOffered = true;
      if (TextOf(button->caption) == "Clear points") button->Click(nullptr);
    }
  });
  insertOffered = false;
  const auto send = [&](int32_t type) {
    YControlEvent event;
    event.Type = type;
    event.X = 200 + 10;
    event.Y = 110 + 20;
    return graph.OnEvent(editor, &event);
  };
  send(YControlEvent::RightButtonDown);
  EXPECT_EQ(send(YControlEvent::RightButtonUp), 1);
  EXPECT_EQ(caption, "Point properties");
  EXPECT_FALSE(insertOffered);
  // "Clear points" took the clicked point away.
  ASSERT_EQ(envelope().GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(P(1).x, 1.0);
  ExpectOneChange();
}

TEST_F(EnvelopeMenus, AttributeHandlersChangeEveryCoveredPointWhateverItsFlags) {
  SetPoints(
      {{0, 0.2, Point::DefaultFlags | Point::FixedX | Point::Locked}, {0.5, 0.5}, {1, 0.9, Point::DefaultFlags}});
  P(0).c = 0.4;
  P(0).cx = 0.3;
  P(1).SmoothX1 = 0.1;
  P(1).SmoothX2 = 0.2;
  Cover({0, 1});
  Open();
  const auto expectOnly = [&](const char* what, const std::function<bool(const YEnvelopePoint&)>& changed) {
    EXPECT_TRUE(changed(P(0))) << what;
    EXPECT_TRUE(changed(P(1))) << what;
    EXPECT_FALSE(changed(P(2))) << what;
    ExpectOneChange();
    changes.Indices.clear();
    changes.Senders.clear();
  };
  menu->curveTypeList->SelectIndex(Point::TypeTriangles, true);
  YEventQueue::GetGlobal().ExecuteAll();
  expectOnly("type", [](const YEnvelopePoint& p) { return p.Type == Point::TypeTriangles; });
  Box("Locked")->Toggle();
  YEventQueue::GetGlobal().ExecuteAll();
  expectOnly("locked", [](const YEnvelopePoint& p) { return p.Has(Point::Locked); });
  menu->integralCurvatureCommand->Execute(false);
  expectOnly("integral", [](const YEnvelopePoint& p) { return !p.Has(Point::IntegralCurvature); });
  menu->proportionalCommand->Execute(false);
  expectOnly("proportional", [](const YEnvelopePoint& p) { return !p.Has(Point::Proportional); });
  menu->lockSidesCommand->Execute(false);
  expectOnly("lock sides", [](const YEnvelopePoint& p) { return !p.Has(Point::LockSides); });
  menu->fasterSmoothingCommand->Execute(true);
  expectOnly("faster", [](const YEnvelopePoint& p) { return p.SmoothingType == Point::SmoothingFaster; });
  for (YControl* control : Controls()) {
    if (control->name != Text("Clear")) continue;
    static_cast<YButton*>(control)->Click(nullptr);
  }
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(P(0).c, 0.0);
  EXPECT_EQ(P(0).cx, 0.0);
  EXPECT_EQ(P(1).SmoothX1, 0.0);
  EXPECT_EQ(P(1).SmoothX2, 0.0);
  EXPECT_EQ(changes.Indices.size(), 2u);
}

TEST_F(EnvelopeMenus, TheCheckBoxesWriteTheEnvelopesSettings) {
  SetPoints({{0, 0.2}, {1, 0.9}});
  Cover({0});
  Open();
  Box("DrawingMode")->Toggle();
  Box("SnaptogridY")->Toggle();
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(envelope().DrawingMode);
  EXPECT_FALSE(envelope().SnapToGridX);
  EXPECT_TRUE(envelope().SnapToGridY);
  // The covered points are collected anew (none selected: all of them), and
  // nothing is announced.
  EXPECT_EQ(covered.GetCount(), 2);
  EXPECT_TRUE(changes.Indices.empty());
}

TEST_F(EnvelopeMenus, TheSnapPopupStoresTheChosenUnits) {
  SetPoints({{0, 0.2}, {1, 0.9}});
  Cover();
  Open();
  const auto choose = [&](const char* button, int32_t row, std::vector<int64_t>* ids = nullptr) {
    world.System.ModalScript.push_back([&, row, ids] {
      auto* popup = dynamic_cast<YPopupMenu*>(YWindows::GetWindow(YWindows::GetWindowCount() - 1));
      ASSERT_NE(popup, nullptr);
      if (ids != nullptr) {
        for (int32_t i = 0; popup->GetMenuItem(i) != nullptr; ++i) ids->push_back(popup->GetMenuItem(i)->commandId);
      }
      if (row < 0) {
        popup->CloseChain(YPopupMenu::ResultClosed);
        return;
      }
      popup->SetSelectedIndex(row, false);
      popup->ChooseCurrentItem();
    });
    YButtonClickArgs args{nullptr, nullptr, static_cast<YButton*>(Named(button)), YPoint{}, false};
    menu->OnOverrideUnits(&args);
  };
  std::vector<int64_t> ids;
  choose("SnapX", 3, &ids);  // "5"
  EXPECT_EQ(envelope().OverrideUnitsX, 5);
  EXPECT_EQ(envelope().OverrideUnitsY, 0);
  // "Disable" is 0, the units 3 to 16 are their own ids.
  EXPECT_EQ(ids, (std::vector<int64_t>{0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  choose("SnapY", 14);  // "16"
  EXPECT_EQ(envelope().OverrideUnitsY, 16);
  choose("SnapX", -1);  // closed without a choice
  EXPECT_EQ(envelope().OverrideUnitsX, 5);
  choose("SnapX", 0);  // "Disable"
  EXPECT_EQ(envelope().OverrideUnitsX, 0);
  EXPECT_TRUE(changes.Indices.empty());
}

TEST_F(EnvelopeMenus, ToolButtonsHandTheirCommandToTheToolRunner) {
  SetPoints({{0, 0.2}, {1, 0.9}});
  Cover();
  Open();
  std::vector<YEnvelopeMenuTool> run;
  YEnvelopeGraphMenu::RunTool = [&](YEnvelopeGraphMenu&, YEnvelopeMenuTool tool) { run.push_back(tool); };
  for (const char* caption : {"Export CSV", "Import CSV", "Expression evaluator", "Analyse audio"}) Click(caption);
  EXPECT_EQ(run, (std::vector<YEnvelopeMenuTool>{YEnvelopeMenuTool::ExportCsv, YEnvelopeMenuTool::ImportCsv,
                                                 YEnvelopeMenuTool::Expression, YEnvelopeMenuTool::AnalyseAudio}));
}

TEST_F(EnvelopeMenus, APointEditWithNothingCoveredStillAnnounces) {
  SetPoints({{0, 0.2}, {1, 0.9}});
  covered.Clear();
  Open();
  EXPECT_EQ(menu->GetCaption(), Text("Properties of 0 points"));
  menu->OnClearSmoothing(nullptr);
  ExpectOneChange();
}

}  // namespace YEnvelopeGraphMenuTest
