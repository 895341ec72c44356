// The step sequence editor: the count held in 2..32, the controls with and
// without a generator, the grids for quantization and "Base on 0%", random
// values and shapes against glibc's jrand48 from the same state, the preset
// form (all items, non-zero types, crafted counts), Cancel, the type icons
// against the step tables, the "Off" value and the envelope menu's modal run.

#include "gui/editors/YStepSequence.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "EnvelopeToolTestSupport.h"
#include "core/YRandom.h"
#include "graphics/YBitmap.h"
#include "graphics/YStyleBase.h"
#include "gui/GuiTestSupport.h"
#include "gui/YGridLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YModalScript.h"
#include "gui/editors/YEnvelopeMenuTools.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YSignalGeneratorEditor.h"
#include "generator/YShapeCatalogue.h"
#include "generator/YSignalGenerator.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace YStepSequenceTest {

using GuiTest::World;

using GuiTest::FindChild;

// The captions of a grid's major lines, in order.
std::string Captions(const YGraphGrid& grid) {
  std::string out;
  for (int32_t i = 0; i < grid.GetLineCount(); ++i) {
    if (grid.GetLine(i).Level != 0) continue;
    YString text;
    grid.GetLine(i).Caption.GetText(text);
    const std::string caption = NarrowAscii(text);
    if (!caption.empty()) out += (out.empty() ? "" : " ") + caption;
  }
  return out;
}

bool HasAttribute(const YXmlNode& node, const std::string& key) {
  return node.FindAttribute(YHashedName::FromAscii(key.c_str())) != nullptr;
}

// jrand48 on the state as its three 16-bit words, read as unsigned.
uint32_t Jrand48(unsigned short state[3]) { return uint32_t(jrand48(state)); }

void StateWords(uint64_t state, unsigned short words[3]) {
  for (int32_t i = 0; i < 3; ++i) words[i] = (unsigned short)(state >> (16 * i));
}

class Counter : public YEventReceiver {
 public:
  void On(YEventArgs*) { ++Count; }
  int32_t Count = 0;
};

// The frame style whose caption bar takes the preset bar's commands and
// shows nothing.
class BarStyle : public GuiTest::FrameStyle {
 public:
  void UpdateCaptionBar(YControl* /*control*/) override {}
};

class StepSequenceTest : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTest::FileTestFixture::SetUp();
    window = &world.MakeWindow("W", 600, 400);
    window->style = &style;
    values = generator.EditedShapeSettings.StepValues;
  }
  void TearDown() override {
    YEventQueue::GetGlobal().ExecuteAll();
    FileTest::FileTestFixture::TearDown();
  }

  std::unique_ptr<YStepSequence> Open(bool withGenerator) {
    return std::make_unique<YStepSequence>(window, YString("SignalGenerator_StepSequencer"), YString("Step sequencer"),
                                           &count, values, withGenerator ? &generator : nullptr, nullptr);
  }
  void Click(YControl* button) {
    ASSERT_NE(button, nullptr);
    static_cast<YButton*>(button)->Activate(nullptr);
    YEventQueue::GetGlobal().ExecuteAll();
  }

  BarStyle style;
  World world;
  YControl* window = nullptr;
  YSignalGenerator generator;
  int32_t count = 8;
  double* values = nullptr;
};

TEST_F(StepSequenceTest, TheCountIsHeldInTwoToThirtyTwo) {
  const struct { int32_t given, held; } cases[] = {{1, 2}, {40, 32}, {-5, 2}, {2, 2}, {32, 32}, {17, 17}};
  for (const auto& c : cases) {
    count = c.given;
    auto steps = Open(false);
    EXPECT_EQ(count, c.held) << c.given;
    EXPECT_EQ(steps->CountValue->GetMin(), 2);
    EXPECT_EQ(steps->CountValue->GetMax(), 32);
    EXPECT_EQ(steps->CountValue->GetDefault(), c.held);
    // Step lines 1..count and the caption-less end line.
    EXPECT_EQ(steps->StepGrid.GetLineCount(), c.held + 1);
  }
}

TEST_F(StepSequenceTest, AGeneratorAddsThePaletteTheQuantizationAndTheRandomButtons) {
  const char* generatorOnly[] = {"Types", "Type0", "Type36", "Quantization", "RandomValues", "RandomShapes"};
  for (bool withGenerator : {true, false}) {
    auto steps = Open(withGenerator);
    for (const char* name : generatorOnly) EXPECT_EQ(FindChild(steps.get(), name) != nullptr, withGenerator) << name;
    EXPECT_NE(FindChild(steps.get(), "Count"), nullptr);
    EXPECT_EQ(steps->Editor->name, YString("graph"));
    EXPECT_EQ(steps->Editor->minClientSize, (YPoint{300, 200}));
    EXPECT_EQ(steps->BaseCommand != nullptr, withGenerator);
    // The knobs' grid.
    YGridLayout* grid = nullptr;
    for (YLayout* layout : steps->layouts)
      if (auto* g = dynamic_cast<YGridLayout*>(layout)) grid = g;
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), withGenerator ? 4 : 2);
    // Without a generator the quantization stays Off.
    EXPECT_EQ(steps->GetQuantization(), 1);
  }
}

TEST_F(StepSequenceTest, TheQuantizationShowsOffAndItsLevelGrid) {
  auto steps = Open(true);
  YIntSpecialValue& q = *steps->QuantizationValue;
  EXPECT_EQ(NarrowAscii(q.ToDisplayText()), "Off");
  EXPECT_EQ(NarrowAscii(q.IndexToText(0)), "Off");
  EXPECT_EQ(NarrowAscii(q.IndexToText(4)), "5");
  EXPECT_EQ(q.GetInc(), 1);
  EXPECT_EQ(q.GetMaxInc(), 10);
  // Base on 0% is on by default.
  EXPECT_EQ(Captions(*steps->Editor->GridY), "0% 20% 40% 60% 80% 100%");
  q.SetNumber(5);
  EXPECT_EQ(NarrowAscii(q.ToDisplayText()), "5");
  steps->OnQuantizationChanged(nullptr);
  EXPECT_EQ(steps->Graph.Quantization, 5);
  EXPECT_EQ(steps->Editor->GridY, &steps->LevelGrid);
  EXPECT_EQ(Captions(steps->LevelGrid), "0 1 2 3 4");
  EXPECT_EQ(generator.StepQuantization, 5);
}

TEST_F(StepSequenceTest, BaseOnZeroLabelsZeroToHundredAndKeepsTheValues) {
  generator.StepBaseLowest = false;
  auto steps = Open(true);
  EXPECT_DOUBLE_EQ(steps->Editor->MinY, -1.0);
  EXPECT_EQ(Captions(*steps->Editor->GridY), "-100% -80% -60% -40% -20% 0% 20% 40% 60% 80% 100%");
  values[0] = -0.75;
  generator.StepBaseLowest = true;
  steps->OnStepSettingChanged(nullptr);
  EXPECT_DOUBLE_EQ(steps->Editor->MinY, 0.0);
  EXPECT_EQ(Captions(*steps->Editor->GridY), "0% 20% 40% 60% 80% 100%");
  EXPECT_DOUBLE_EQ(values[0], -0.75);
  EXPECT_DOUBLE_EQ(steps->Graph.Minimum, -1.0);
}

TEST_F(StepSequenceTest, RandomValuesOnFiveLevelsFollowJrand48AndKeepTheTypes) {
  auto steps = Open(true);
  for (int32_t i = 0; i < 32; ++i) generator.StepTypes[i] = i % 37;
  count = 32;
  steps->QuantizationValue->SetNumber(5);
  const uint64_t start = 0x123456789ABCull;
  YRandom::SetState(start);
  unsigned short words[3];
  StateWords(start, words);
  Click(FindChild(steps.get(), "RandomValues"));
  const std::set<double> levels{-1.0, -0.5, 0.0, 0.5, 1.0};
  for (int32_t i = 0; i < 32; ++i) {
    EXPECT_TRUE(levels.count(values[i]) == 1) << values[i];
    const double u = Jrand48(words) / 4294967296.0;
    EXPECT_DOUBLE_EQ(values[i], std::nearbyint(u * 4) * 0.5 - 1.0) << i;
    EXPECT_EQ(generator.StepTypes[i], i % 37);
  }
  unsigned short now[3];
  StateWords(YRandom::GetState(), now);
  EXPECT_TRUE(std::equal(now, now + 3, words));
}

TEST_F(StepSequenceTest, ContinuousRandomValuesAndTheAllOnesDraw) {
  EXPECT_EQ(YStepSequence::RandomStepValue(0xFFFFFFFFu, 1), -1.0);
  EXPECT_EQ(YStepSequence::RandomStepValue(0, 1), -1.0);
  EXPECT_EQ(YStepSequence::RandomStepValue(0x80000000u, 1), 0.0);
  EXPECT_EQ(YStepSequence::RandomStepValue(0xFFFFFFFEu, 1), double(float(2.0 * (0xFFFFFFFEu / 4294967296.0) - 1.0)));
  // Ties to even: u = 0.375 at q = 5 is n = 1.5, so 2 (0.0); 0.125 is 0.5, so 0 (-1).
  EXPECT_EQ(YStepSequence::RandomStepValue(0x60000000u, 5), 0.0);
  EXPECT_EQ(YStepSequence::RandomStepValue(0x20000000u, 5), -1.0);
  EXPECT_EQ(YStepSequence::RandomStepValue(0xFFFFFFFFu, 5), -1.0);
}

TEST_F(StepSequenceTest, RandomShapesStayInTheTypesAndKeepTheValues) {
  auto steps = Open(true);
  count = 32;
  for (int32_t i = 0; i < 32; ++i) values[i] = i / 64.0;
  const uint64_t start = 0xFEDCBA987654ull;
  YRandom::SetState(start);
  unsigned short words[3];
  StateWords(start, words);
  Click(FindChild(steps.get(), "RandomShapes"));
  for (int32_t i = 0; i < 32; ++i) {
    EXPECT_EQ(generator.StepTypes[i], int32_t(Jrand48(words) % 37)) << i;
    EXPECT_GE(generator.StepTypes[i], 0);
    EXPECT_LE(generator.StepTypes[i], 36);
    EXPECT_DOUBLE_EQ(values[i], i / 64.0);
  }
  // Only the counted steps change.
  count = 4;
  generator.StepTypes[4] = 0;
  Click(FindChild(steps.get(), "RandomShapes"));
  EXPECT_EQ(generator.StepTypes[4], 0);
}

TEST_F(StepSequenceTest, APresetHoldsAllItemsAndOnlyTheNonZeroTypes) {
  count = 4;
  auto steps = Open(true);
  for (int32_t i = 0; i < 32; ++i) values[i] = (i - 16) / 16.0;
  generator.StepTypes[1] = 7;
  generator.StepTypes[3] = 36;
  generator.StepTypes[5] = 9;  // beyond the count: not written
  steps->QuantizationValue->SetNumber(3);
  YXmlNode preset;
  ASSERT_TRUE(steps->SavePreset(preset, 0, nullptr, true, YString()));
  EXPECT_TRUE(HasAttribute(preset, "Count"));
  EXPECT_TRUE(HasAttribute(preset, "Quantization"));
  for (int32_t i = 0; i < 32; ++i) EXPECT_TRUE(HasAttribute(preset, "Item" + std::to_string(i))) << i;
  EXPECT_TRUE(HasAttribute(preset, "Item16"));  // the value 0 is written too
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(HasAttribute(preset, "Types" + std::to_string(i)), i == 1 || i == 3) << i;

  // Loaded into fresh settings: all 32 values come back.
  for (int32_t i = 0; i < 32; ++i) values[i] = 0.5;
  std::fill(std::begin(generator.StepTypes), std::end(generator.StepTypes), 2);
  count = 8;
  steps->QuantizationValue->SetNumber(1);
  Counter changes;
  steps->onChange.AddHandler(&changes, &Counter::On);
  ASSERT_TRUE(steps->LoadPreset(preset, nullptr));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(generator.GetStepItemCount(), 4);
  EXPECT_EQ(steps->GetQuantization(), 3);
  for (int32_t i = 0; i < 32; ++i) EXPECT_DOUBLE_EQ(values[i], (i - 16) / 16.0) << i;
  EXPECT_EQ(generator.StepTypes[0], 0);
  EXPECT_EQ(generator.StepTypes[1], 7);
  EXPECT_EQ(generator.StepTypes[3], 36);
  EXPECT_EQ(generator.StepTypes[4], 2);  // beyond the loaded count: untouched
  EXPECT_GE(changes.Count, 1);
  EXPECT_EQ(steps->StepGrid.GetLineCount(), 5);
}

TEST_F(StepSequenceTest, MissingKeysLoadAsDefaultsAndCraftedCountsAreClamped) {
  auto steps = Open(true);
  std::fill(std::begin(generator.StepTypes), std::end(generator.StepTypes), 5);
  const struct {
    const char* count;
    int32_t held;
  } cases[] = {{"1000", 32}, {"-3", 2}, {"1", 2}, {"12", 12}};
  for (const auto& c : cases) {
    YXmlNode preset;
    preset.SetAttribute(YHashedName::FromAscii("Count"), YVariant(YString::FromCString(c.count)));
    preset.SetAttribute(YHashedName::FromAscii("Item2"), YVariant(0.25));
    ASSERT_TRUE(steps->LoadPreset(preset, nullptr));
    EXPECT_EQ(count, c.held) << c.count;
    for (int32_t i = 0; i < c.held; ++i) EXPECT_EQ(generator.StepTypes[i], 0) << i;
    EXPECT_DOUBLE_EQ(values[2], 0.25);
    EXPECT_DOUBLE_EQ(values[3], 0.0);
    EXPECT_EQ(steps->GetQuantization(), 1);
  }
  // No "Count": the count stays.
  YXmlNode empty;
  ASSERT_TRUE(steps->LoadPreset(empty, nullptr));
  EXPECT_EQ(count, 12);
}

TEST_F(StepSequenceTest, CancelPutsBackTheStateOfTheOpening) {
  for (int32_t i = 0; i < 32; ++i) values[i] = i / 32.0;
  generator.StepTypes[2] = 4;
  count = 6;
  auto steps = Open(true);
  YRandom::SetState(1);
  Click(FindChild(steps.get(), "RandomValues"));
  Click(FindChild(steps.get(), "RandomShapes"));
  count = 20;
  Counter changes;
  steps->onChange.AddHandler(&changes, &Counter::On);
  steps->OnCancel(nullptr);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(generator.GetStepItemCount(), 6);
  for (int32_t i = 0; i < 32; ++i) EXPECT_DOUBLE_EQ(values[i], i / 32.0);
  EXPECT_EQ(generator.StepTypes[2], 4);
  EXPECT_EQ(generator.StepTypes[0], 0);
  EXPECT_EQ(changes.Count, 1);
}

TEST_F(StepSequenceTest, ATypeButtonSelectsTheTypeAnEditWrites) {
  auto steps = Open(true);
  Click(FindChild(steps.get(), "Type5"));
  EXPECT_EQ(steps->Graph.SelectedType, 5);
  Click(FindChild(steps.get(), "Type12"));
  EXPECT_EQ(steps->Graph.SelectedType, 12);
  EXPECT_FALSE(steps->TypeButtons[5]->IsSwitched());
  Click(FindChild(steps.get(), "Type12"));
  EXPECT_EQ(steps->Graph.SelectedType, -1);
  EXPECT_EQ(NarrowAscii(steps->TypeButtons[1]->helpText), YSignalGenerator::StepTypeNames[1]);
}

// The icon as the drawing rules give it, from the step table: the columns
// from min(h, 31) to 31 hold the overlaid contrast colour or the curve.
TEST_F(StepSequenceTest, TypeIconsFollowTheirStepTables) {
  auto steps = Open(true);
  for (int32_t type : {1, 20}) {
    const YBitmap& icon = *steps->Icons[type];
    ASSERT_EQ(icon.GetWidth(), 32);
    ASSERT_EQ(icon.GetHeight(), 32);
    const float* table = YShapeCatalogue::GetStep(YShapeCatalogue::PeriodicCount + type);
    for (int32_t x = 1; x < 31; ++x) {
      const double h = 31 - 31 * double(table[x * 32]);
      const int32_t top = std::min(int32_t(h), 31);
      // Above the curve (two pixels clear of it, where the line cannot
      // reach) nothing is drawn.
      const double neighbours =
          std::min({h, 31 - 31 * double(table[(x - 1) * 32]), 31 - 31 * double(table[(x + 1) * 32])});
      for (int32_t y = 0; y < int32_t(neighbours) - 1; ++y)
        EXPECT_EQ(icon.GetPixel(x, y).Alpha, 0) << type << " " << x << " " << y;
      for (int32_t y = top; y < 31; ++y) EXPECT_GT(icon.GetPixel(x, y).Alpha, 0) << type << " " << x << " " << y;
    }
  }
  EXPECT_NE(std::memcmp(steps->Icons[1]->GetPixels(), steps->Icons[20]->GetPixels(), 32 * 32 * 4), 0);
}

TEST_F(StepSequenceTest, TheContrastColour) {
  const struct {
    uint32_t colour, contrast;
  } cases[] = {{0xFF000000u, 0xFFFFFFFFu},
               {0x80402010u, 0x80FF7F3Fu},
               {0xFF808080u, 0xFF000000u},
               {0x20FF0000u, 0x20000000u},
               {0xFF00007Fu, 0xFF0000FFu}};
  for (const auto& c : cases) EXPECT_EQ(YStepSequence::ContrastColour(c.colour), c.contrast) << std::hex << c.colour;
}

// The shape generator editor's step-sequencer window: built anew at each
// opening, deleted by the button, rebuilt after its own close.
class GeneratorSteps : public StepSequenceTest {
 protected:
  void SetUp() override {
    StepSequenceTest::SetUp();
    editor = new YSignalGeneratorEditor(window, YString("Generator"));
    GuiTest::Place(*editor, 0, 0, 600, 400);
    edit = static_cast<YButton*>(FindChild(FindChild(editor, "Step"), "edit"));
  }
  YSignalGeneratorEditor* editor = nullptr;
  YButton* edit = nullptr;
};

TEST_F(GeneratorSteps, EditEditEditClosesAndBuildsAnew) {
  ASSERT_NE(edit, nullptr);
  YSignalGenerator& g = *editor->GetGenerator();
  g.SetStepItemCount(5);
  Click(edit);
  YStepSequence* first = editor->StepSequencerWindow;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsEffectivelyVisible());
  EXPECT_EQ(first->name, YString("SignalGenerator_StepSequencer"));
  EXPECT_EQ(first->GetCaption(), YString("Step sequencer"));
  EXPECT_EQ(first->GetCount(), 5);
  EXPECT_NE(FindChild(first, "Types"), nullptr);
  Click(edit);
  EXPECT_EQ(editor->StepSequencerWindow, nullptr);
  g.SetStepItemCount(9);
  g.EditedShapeSettings.StepValues[0] = 0.125;
  Click(edit);
  ASSERT_NE(editor->StepSequencerWindow, nullptr);
  EXPECT_EQ(editor->StepSequencerWindow->GetCount(), 9);
  EXPECT_EQ(editor->StepSequencerWindow->StepGrid.GetLineCount(), 10);
}

TEST_F(GeneratorSteps, AfterItsCloseBoxOneClickShowsOneNewWindow) {
  Click(edit);
  ASSERT_NE(editor->StepSequencerWindow, nullptr);
  editor->StepSequencerWindow->OnCloseWindow();
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_FALSE(editor->StepSequencerWindow->IsEffectivelyVisible());
  editor->GetGenerator()->SetStepItemCount(3);
  Click(edit);
  ASSERT_NE(editor->StepSequencerWindow, nullptr);
  EXPECT_TRUE(editor->StepSequencerWindow->IsEffectivelyVisible());
  EXPECT_EQ(editor->StepSequencerWindow->GetCount(), 3);
}

TEST_F(GeneratorSteps, AStepChangeRendersTheGeneratorsTable) {
  Click(edit);
  YStepSequence& steps = *editor->StepSequencerWindow;
  YSignalGenerator& g = *editor->GetGenerator();
  g.EditedShapeSettings.StepDepth = 1.0;
  g.EditedShapeSettings.StepValues[0] = -0.5;
  steps.ApplyChanges();
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(g.ActiveShapeSettings.StepValues[0], -0.5);
  // A fresh generator renders the same table from the same settings.
  YSignalGenerator reference;
  reference.EditedShapeSettings = g.EditedShapeSettings;
  std::copy(std::begin(g.StepTypes), std::end(g.StepTypes), reference.StepTypes);
  reference.SetStepItemCount(g.GetStepItemCount());
  reference.CommitParameters();
  reference.RenderTable();
  EXPECT_TRUE(std::equal(g.Table, g.Table + YSignalGenerator::TableSize, reference.Table));
  // A count change through the knob reaches the generator.
  steps.CountValue->SetNumber(11);
  steps.OnStepSettingChanged(nullptr);
  EXPECT_EQ(g.GetStepItemCount(), 11);
}

// The envelope menu's step sequencer, through the modal run.
class EnvelopeSteps : public EnvelopeToolTest::Fixture {
 protected:
  // The installed runners are global: later tests start without them.
  void TearDown() override {
    YEnvelopeGraphMenu::RunStepEditor = nullptr;
    YEnvelopeGraphMenu::RunTool = nullptr;
    EnvelopeToolTest::Fixture::TearDown();
  }
};

TEST_F(EnvelopeSteps, TheMenuRunsTheEditorOnItsPrivateSteps) {
  InstallEnvelopeMenuTools();
  YEnvelopeGraphMenu& shown = Menu();
  std::string title;
  YModalScript script;
  script.Then([&](YControl& steps) {
    title = NarrowAscii(steps.name);
    auto& editor = static_cast<YStepSequence&>(steps);
    EXPECT_EQ(FindChild(&steps, "Types"), nullptr);
    editor.CountValue->SetNumber(4);
    editor.OnStepSettingChanged(nullptr);
    for (int32_t i = 0; i < 4; ++i) graph.StepValues[i] = i / 4.0;
    EXPECT_TRUE(YModalScript::ClickButton(steps, "Ok"));
  });
  shown.OnStepSequencer(nullptr);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(title, "EnvelopeStepSequencerEditor");
  EXPECT_EQ(graph.StepCount, 4);
  ASSERT_EQ(envelope().GetPointCount(), 5);
  EXPECT_DOUBLE_EQ(envelope().GetPoint(2).y, 0.5);
}

TEST_F(EnvelopeSteps, CancelKeepsTheEnvelopeAndTheSteps) {
  InstallEnvelopeMenuTools();
  SetPoints({{0.0, 0.0}, {1.0, 1.0}});
  YEnvelopeGraphMenu& shown = Menu();
  graph.StepCount = 6;
  for (int32_t i = 0; i < 32; ++i) graph.StepValues[i] = 0.25;
  YModalScript script;
  script.Then([&](YControl& steps) {
    static_cast<YStepSequence&>(steps).CountValue->SetNumber(9);
    graph.StepValues[0] = -1.0;
    EXPECT_TRUE(YModalScript::ClickButton(steps, "Cancel"));
  });
  shown.OnStepSequencer(nullptr);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(graph.StepCount, 6);
  EXPECT_DOUBLE_EQ(graph.StepValues[0], 0.25);
  EXPECT_EQ(envelope().GetPointCount(), 2);
}

}  // namespace YStepSequenceTest
