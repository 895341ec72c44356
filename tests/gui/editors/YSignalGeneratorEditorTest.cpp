// The shape generator editor in a window of the recording window system: the
// mode column and its panels, the shape buttons against the generator's own
// rendering, the harmonic count and its grid, the random harmonics with and
// without Ctrl, the generator's Editor over the editor's life, the window
// state round trip and its clamps, resets and the manual's hook, and the
// custom-shape window opened, closed and reopened.

#include "gui/editors/YSignalGeneratorEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "gui/GuiTestSupport.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YModalScript.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YShapeViewer.h"
#include "gui/editors/YStepSequence.h"
#include "gui/editors/YSubWindowToggle.h"
#include "generator/YSignalGenerator.h"
#include "params/YDoubleValue.h"
#include "params/YIntValue.h"
#include "params/YValueFormat.h"
#include "system/YLibraryState.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlTextReader.h"
#include "system/YXmlNode.h"

namespace ysignalgeneratoreditor_test {

using GuiTest::World;

class Counter : public YEventReceiver {
 public:
  void On(YEventArgs*) { ++Count; }
  int32_t Count = 0;
};

using GuiTest::FindChild;

// The table a fresh generator renders from the same edited settings.
std::vector<float> ReferenceTable(const YSignalGenerator& edited) {
  YSignalGenerator reference;
  reference.Mode = edited.Mode;
  reference.EditedShapeSettings = edited.EditedShapeSettings;
  reference.SetCount(edited.GetCount());
  reference.EditedHarmonics = edited.EditedHarmonics;
  reference.CustomShape = edited.CustomShape;
  reference.CommitParameters();
  reference.RenderTable();
  return std::vector<float>(reference.Table, reference.Table + YSignalGenerator::TableSize);
}

std::vector<float> TableOf(const YSignalGenerator& generator) {
  return std::vector<float>(generator.Table, generator.Table + YSignalGenerator::TableSize);
}

// The frame style whose caption bar takes the preset bar's commands and
// shows nothing.
class BarStyle : public GuiTest::FrameStyle {
 public:
  void UpdateCaptionBar(YControl* /*control*/) override {}
};

class SignalGeneratorEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &world.MakeWindow("W", 700, 400);
    window->style = &style;
    editor = new YSignalGeneratorEditor(window, YString("Generator"));
    GuiTest::Place(*editor, 0, 0, 700, 400);
    generator = editor->GetGenerator();
    editor->onChange.AddHandler(&changes, &Counter::On);
  }
  void Run() { YEventQueue::GetGlobal().ExecuteAll(); }
  YButton* Button(const char* name) { return static_cast<YButton*>(FindChild(editor, name)); }
  void Click(YControl* button) {
    ASSERT_NE(button, nullptr);
    static_cast<YButton*>(button)->Activate(nullptr);
    Run();
  }
  // The mode buttons, panels and Convert as the mode says.
  void ExpectMode(int32_t mode) {
    EXPECT_EQ(generator->Mode, mode);
    EXPECT_EQ(editor->ModeShapeButton->IsSwitched(), mode == 0);
    EXPECT_EQ(editor->ModeHarmonicsButton->IsSwitched(), mode == 1);
    EXPECT_EQ(editor->NormalPanel->Has(YControl::Flag::Visible), mode == 0);
    EXPECT_EQ(editor->HarmonicsPanel->Has(YControl::Flag::Visible), mode == 1);
    EXPECT_EQ(editor->ConvertButton->Has(YControl::Flag::Enabled), mode == 0);
  }

  BarStyle style;
  World world;
  YControl* window = nullptr;
  YSignalGeneratorEditor* editor = nullptr;
  YSignalGenerator* generator = nullptr;
  Counter changes;
};

TEST_F(SignalGeneratorEditorTest, BuildsTheNamedControlsAsADisplayWithoutTabStop) {
  EXPECT_EQ(editor->controlType, YControl::TypeDisplay);
  EXPECT_FALSE(editor->Has(YControl::Flag::TabStop));
  for (const char* name : {"ModeShape",
                           "ConvertToHarmonics",
                           "ModeHarmonics",
                           "ModeNormal",
                           "Trackers",
                           "Shape",
                           "sin",
                           "tri",
                           "rect",
                           "saw",
                           "Custom",
                           "CustomShapeDepth",
                           "Step",
                           "StepDepth",
                           "Smooth",
                           "Advanced",
                           "Presets",
                           "Randomize",
                           "Viewer",
                           "Harmonics",
                           "HarmonicsLabel",
                           "Generator",
                           "Random",
                           "Magnitudes",
                           "Phases"})
    EXPECT_NE(FindChild(editor, name), nullptr) << name;
  EXPECT_EQ(editor->Viewer->minClientSize.Y, YSignalGeneratorEditor::ViewerMinimalHeight);
  EXPECT_EQ(editor->Viewer->Generator, generator);
  EXPECT_EQ(editor->Viewer->Phase, &generator->EditedShapeSettings.Phase);
  EXPECT_EQ(editor->GetResizeFlags(), 3);
  ExpectMode(0);
}

TEST_F(SignalGeneratorEditorTest, ModeButtonsSwitchPanelsAndConvert) {
  Click(editor->ModeHarmonicsButton);
  ExpectMode(1);
  EXPECT_EQ(changes.Count, 1);
  Click(editor->ModeShapeButton);
  ExpectMode(0);
  EXPECT_EQ(changes.Count, 2);
}

TEST_F(SignalGeneratorEditorTest, ConvertTurnsTheShapeIntoHarmonicsAndChangesNothingInHarmonicsMode) {
  generator->EditedShapeSettings.ShapePosition = 13.0;
  generator->CommitParameters();
  generator->RenderTable();
  Click(editor->ConvertButton);
  ExpectMode(1);
  EXPECT_EQ(changes.Count, 1);
  // The generator's own analysis of the saw.
  YSignalGenerator saw;
  saw.EditedShapeSettings.ShapePosition = 13.0;
  saw.CommitParameters();
  saw.RenderTable();
  saw.ConvertToHarmonics();
  EXPECT_EQ(saw.GetCount(), generator->GetCount());
  for (int32_t k = 0; k < 256; ++k) {
    EXPECT_EQ(generator->EditedHarmonics.Magnitudes[k], saw.EditedHarmonics.Magnitudes[k]) << k;
    EXPECT_EQ(generator->EditedHarmonics.Phases[k], saw.EditedHarmonics.Phases[k]) << k;
  }
  EXPECT_EQ(TableOf(*generator), TableOf(saw));
  EXPECT_EQ(editor->GetHarmonicsValue()->GetNumber(), 256);

  const std::vector<float> before = TableOf(*generator);
  const float level = generator->EditedHarmonics.Magnitudes[3];
  // Convert is disabled now; pressed anyway it only refreshes and reports.
  editor->OnConvert(nullptr);
  ExpectMode(1);
  EXPECT_EQ(changes.Count, 2);
  EXPECT_EQ(TableOf(*generator), before);
  EXPECT_EQ(generator->EditedHarmonics.Magnitudes[3], level);
}

TEST_F(SignalGeneratorEditorTest, ShapeButtonsSetTheShapeExactlyAndRenderAsTheGeneratorDoes) {
  Counter shapeEvents;
  generator->ShapePositionChanged.AddHandler(&shapeEvents, &Counter::On);
  const struct {
    const char* Name;
    double Shape;
  } cases[] = {{"rect", 11.0}, {"saw", 13.0}, {"tri", 1.0}, {"sin", 5.0}};
  int32_t clicks = 0;
  for (const auto& c : cases) {
    editor->ShapeKnob->value->SetNormalized(0.6137);
    EXPECT_NE(generator->EditedShapeSettings.ShapePosition, c.Shape);
    Click(Button(c.Name));
    ++clicks;
    EXPECT_EQ(generator->EditedShapeSettings.ShapePosition, c.Shape) << c.Name;
    EXPECT_EQ(generator->ActiveShapeSettings.ShapePosition, c.Shape) << c.Name;
    EXPECT_EQ(TableOf(*generator), ReferenceTable(*generator)) << c.Name;
    EXPECT_EQ(shapeEvents.Count, clicks);
    EXPECT_EQ(changes.Count, clicks);
  }
  EXPECT_EQ(editor->ShapeValue.ToDisplayText(), YString("Sine"));
}

TEST_F(SignalGeneratorEditorTest, TheShapeValueSnapsToHundredthsAndShowsTheMorph) {
  EXPECT_EQ(editor->ShapeValue.GetMin(), 0.0);
  EXPECT_EQ(editor->ShapeValue.GetMax(), 15.0);
  EXPECT_EQ(editor->ShapeValue.GetDefault(), 5.0);
  editor->ShapeValue.FromString(YTextView("4.444"));
  EXPECT_DOUBLE_EQ(generator->EditedShapeSettings.ShapePosition, 4.44);
  EXPECT_EQ(editor->ShapeValue.ToDisplayText(), YSignalGenerator::ShapeMorphText(4.44));
  for (YDoubleValue* value : {editor->CustomValue.get(), editor->StepValue.get(), editor->SmoothValue.get()}) {
    EXPECT_EQ(value->GetMin(), 0.0);
    EXPECT_EQ(value->GetMax(), 1.0);
    EXPECT_EQ(value->GetInc(), 0.00025);
    EXPECT_EQ(value->GetMaxInc(), 0.0025);
  }
  editor->CustomValue->SetNormalized(0.5);
  EXPECT_EQ(generator->EditedShapeSettings.EnvelopeDepth, 0.5);
}

TEST_F(SignalGeneratorEditorTest, AKnobEditRendersAndRelaysToTheGeneratorsEvent) {
  Counter depthEvents;
  generator->StepDepthChanged.AddHandler(&depthEvents, &Counter::On);
  editor->StepValue->SetNormalized(0.75);
  editor->StepKnob->ExecuteOnChange();
  Run();
  EXPECT_EQ(generator->ActiveShapeSettings.StepDepth, 0.75);
  EXPECT_EQ(TableOf(*generator), ReferenceTable(*generator));
  EXPECT_EQ(depthEvents.Count, 1);
  EXPECT_EQ(changes.Count, 1);
}

TEST_F(SignalGeneratorEditorTest, HarmonicCountRangeStepsAndGrid) {
  YIntValue* count = editor->GetHarmonicsValue();
  EXPECT_EQ(count->GetMin(), 1);
  EXPECT_EQ(count->GetMax(), 256);
  EXPECT_EQ(count->GetDefault(), 32);
  EXPECT_EQ(count->GetInc(), 1);
  EXPECT_EQ(count->GetMaxInc(), 10);
  EXPECT_EQ(editor->HarmonicsButton->value, count);

  const YGraphGrid& grid = editor->Harmonics.Grid;
  EXPECT_EQ(grid.GetLineCount(), 33);
  for (const int32_t n : {1, 256, 7}) {
    count->SetNumber(n);
    editor->HarmonicsButton->ExecuteOnChange();
    Run();
    EXPECT_EQ(generator->GetCount(), n);
    ASSERT_EQ(grid.GetLineCount(), n + 1) << n;
    for (int32_t i = 0; i <= n; ++i) {
      EXPECT_DOUBLE_EQ(grid.GetLine(i).Position, double(i) / n);
      EXPECT_EQ(grid.GetLine(i).Caption.Get()->Text, YString::FromCString(std::to_string(i).c_str()));
      EXPECT_EQ(grid.GetLine(i).Level, 0);
    }
    EXPECT_EQ(editor->Harmonics.MagnitudesEditor->GridX, &grid);
    EXPECT_EQ(editor->Harmonics.PhasesEditor->GridX, &grid);
    EXPECT_EQ(editor->Harmonics.Magnitudes.GetEntryCount(), n);
  }
  // Stepping holds the range.
  count->SetNumber(256);
  count->Step(1);
  EXPECT_EQ(count->GetNumber(), 256);
  count->SetNumber(1);
  count->Step(-1);
  EXPECT_EQ(count->GetNumber(), 1);
}

TEST_F(SignalGeneratorEditorTest, AHarmonicsGraphEditRendersTheHarmonics) {
  Click(editor->ModeHarmonicsButton);
  generator->EditedHarmonics.Magnitudes[2] = 0.5f;
  generator->EditedHarmonics.Phases[2] = 0.25f;
  editor->Harmonics.Magnitudes.StepChanged.ExecuteImmediately(YEventArgs{});
  EXPECT_EQ(generator->ActiveHarmonics.Magnitudes[2], 0.5f);
  EXPECT_EQ(TableOf(*generator), ReferenceTable(*generator));
  EXPECT_EQ(changes.Count, 2);
}

TEST_F(SignalGeneratorEditorTest, RandomVariesByATenthWithCtrlAndAllWithout) {
  Click(editor->ModeHarmonicsButton);
  YHarmonics& h = generator->EditedHarmonics;
  h.Harmonicity = 0.0;
  h.Slope = 0.0;
  h.Fullness = 0.5;
  h.FundamentalMinimum = 0.5;
  h.Sharpen = 0.0;
  const int64_t seed = generator->Seed;
  world.System.InputBits = YControlEvent::ControlKey;
  Click(Button("Random"));
  world.System.InputBits = 0;
  EXPECT_EQ(generator->Seed, seed);
  for (const double v : {h.Harmonicity, h.Slope, h.Sharpen}) EXPECT_LE(std::fabs(v), 0.1 + 1e-12);
  for (const double v : {h.Fullness, h.FundamentalMinimum}) EXPECT_LE(std::fabs(v - 0.5), 0.1 + 1e-12);
  EXPECT_EQ(TableOf(*generator), ReferenceTable(*generator));
  EXPECT_EQ(changes.Count, 2);

  // Without Ctrl a new timbre: a new seed (the same one again once in 2^32).
  int32_t reseeded = 0;
  for (int32_t round = 0; round < 3; ++round) {
    const int64_t before = generator->Seed;
    Click(Button("Random"));
    if (generator->Seed != before) ++reseeded;
  }
  EXPECT_GE(reseeded, 2);
  EXPECT_EQ(TableOf(*generator), ReferenceTable(*generator));
  EXPECT_EQ(changes.Count, 5);
}

TEST_F(SignalGeneratorEditorTest, TheEditorIsTheGeneratorsEditorWhileItLives) {
  EXPECT_EQ(generator->Editor, editor);
  // A deferred edit (the menu's path) is rendered by the editor on the
  // generator's announcement.
  generator->EditedShapeSettings.ShapePosition = 13.0;
  generator->PublishEdit(false);
  EXPECT_TRUE(generator->RenderPending);
  Run();
  EXPECT_FALSE(generator->RenderPending);
  EXPECT_EQ(TableOf(*generator), ReferenceTable(*generator));

  std::unique_ptr<YSignalGenerator> kept = std::move(editor->OwnedGenerator);
  delete editor;
  editor = nullptr;
  EXPECT_EQ(kept->Editor, nullptr);
  // Without an editor an edit renders at once.
  kept->EditedShapeSettings.ShapePosition = 11.0;
  kept->PublishEdit(false);
  EXPECT_FALSE(kept->RenderPending);
  EXPECT_EQ(TableOf(*kept), ReferenceTable(*kept));
}

TEST_F(SignalGeneratorEditorTest, AGuiDescriptionMakesItAsSignalGeneratorEditor) {
  RegisterSignalGeneratorEditorMaker();
  YXmlNode node;
  LoadXmlTextFromString(node, YString::FromCString(R"(<c><SignalGeneratorEditor/></c>)"));
  const int32_t before = window->children.GetCount();
  CreateDescriptionElements(window, node, false);
  ASSERT_EQ(window->children.GetCount(), before + 1);
  auto* made = dynamic_cast<YSignalGeneratorEditor*>(window->children[before]);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->name.IsEmpty());
  EXPECT_EQ(made->GetGenerator()->Editor, made);
  EXPECT_NE(made->GetGenerator(), generator);
}

// ---- the control operations ----

// A second editor that loads the first one's saved window state.
YSignalGeneratorEditor* LoadCopy(World& world, YStyleBase* style, YSignalGeneratorEditor& source) {
  YXmlNode saved(YString("state"));
  EXPECT_TRUE(source.SaveState(saved));
  EXPECT_NE(saved.FindSubItem(YString("value")), nullptr);
  YControl& otherWindow = world.MakeWindow("V", 700, 400);
  otherWindow.style = style;
  auto* loaded = new YSignalGeneratorEditor(&otherWindow, YString("Generator"));
  loaded->LoadState(saved);
  return loaded;
}

TEST_F(SignalGeneratorEditorTest, WindowStateRoundTripOfTheNormalModeRenders) {
  generator->EditedShapeSettings.ShapePosition = 12.5;
  generator->EditedShapeSettings.EnvelopeDepth = 0.3;
  generator->EditedShapeSettings.StepDepth = 0.4;
  generator->EditedShapeSettings.Smoothness = 0.2;
  generator->CustomShape.Reset(-0.5, 0.5);
  generator->CommitParameters();
  generator->RenderTable();
  YSignalGeneratorEditor* loaded = LoadCopy(world, &style, *editor);
  YSignalGenerator& g = *loaded->GetGenerator();
  EXPECT_EQ(g.Mode, YSignalGenerator::ModeNormal);
  EXPECT_EQ(g.EditedShapeSettings.ShapePosition, 12.5);
  EXPECT_EQ(g.EditedShapeSettings.EnvelopeDepth, 0.3);
  EXPECT_EQ(g.EditedShapeSettings.StepDepth, 0.4);
  EXPECT_EQ(g.EditedShapeSettings.Smoothness, 0.2);
  EXPECT_FALSE(YSignalGenerator::IsDefaultCustomShape(g.CustomShape));
  EXPECT_EQ(g.CustomShape.GetPointCount(), 2);
  // Rendered at once, as the first one is.
  EXPECT_EQ(TableOf(g), TableOf(*generator));
  EXPECT_EQ(TableOf(g), ReferenceTable(g));
  EXPECT_TRUE(loaded->NormalPanel->Has(YControl::Flag::Visible));
}

TEST_F(SignalGeneratorEditorTest, WindowStateRoundTripOfTheHarmonicsModeRenders) {
  Click(editor->ModeHarmonicsButton);
  generator->SetCount(64);
  generator->EditedHarmonics.Magnitudes[5] = 0.75f;
  generator->EditedHarmonics.Phases[5] = 0.5f;
  generator->CommitParameters();
  generator->RenderTable();
  YSignalGeneratorEditor* loaded = LoadCopy(world, &style, *editor);
  YSignalGenerator& g = *loaded->GetGenerator();
  EXPECT_EQ(g.Mode, YSignalGenerator::ModeHarmonics);
  EXPECT_EQ(g.GetCount(), 64);
  EXPECT_EQ(g.EditedHarmonics.Magnitudes[5], 0.75f);
  EXPECT_EQ(g.EditedHarmonics.Phases[5], 0.5f);
  EXPECT_EQ(TableOf(g), TableOf(*generator));
  EXPECT_EQ(loaded->GetHarmonicsValue()->GetNumber(), 64);
  EXPECT_EQ(loaded->Harmonics.Grid.GetLineCount(), 65);
  EXPECT_TRUE(loaded->HarmonicsPanel->Has(YControl::Flag::Visible));
  EXPECT_FALSE(loaded->NormalPanel->Has(YControl::Flag::Visible));
}

TEST_F(SignalGeneratorEditorTest, AMissingValueLoadsTheDefaults) {
  generator->EditedShapeSettings.ShapePosition = 12.0;
  generator->Mode = YSignalGenerator::ModeHarmonics;
  YXmlNode empty(YString("state"));
  editor->LoadState(empty);
  EXPECT_EQ(generator->Mode, YSignalGenerator::ModeNormal);
  EXPECT_EQ(generator->EditedShapeSettings.ShapePosition, 5.0);
  EXPECT_TRUE(YSignalGenerator::IsDefaultCustomShape(generator->CustomShape));
}

TEST_F(SignalGeneratorEditorTest, ARootEditorWithoutSubControlStateKeepsOnlyTheControlState) {
  auto* root = new YSignalGeneratorEditor(world.PseudoRoot.get(), YString("Root"));
  ASSERT_TRUE(root->IsRoot());
  root->Clear(YControl::Flag::SaveSubControlState);
  root->GetGenerator()->EditedShapeSettings.ShapePosition = 9.0;
  YXmlNode saved(YString("state"));
  EXPECT_TRUE(root->SaveState(saved));
  EXPECT_EQ(saved.FindSubItem(YString("value")), nullptr);

  YXmlNode state(YString("state"));
  editor->GetGenerator()->EditedShapeSettings.ShapePosition = 2.0;
  editor->SaveState(state);
  root->LoadState(state);
  EXPECT_EQ(root->GetGenerator()->EditedShapeSettings.ShapePosition, 9.0);

  // With the option on the root carries the generator.
  root->Set(YControl::Flag::SaveSubControlState);
  root->LoadState(state);
  EXPECT_EQ(root->GetGenerator()->EditedShapeSettings.ShapePosition, 2.0);
  delete root;
}

TEST_F(SignalGeneratorEditorTest, ACraftedStateLoadsClamped) {
  // An unknown mode and a shape beyond the table.
  YXmlNode state(YString("state"));
  YXmlNode& value = state.GetOrAddSubItem(YString("value"));
  value.SetAttribute(YHashedName::FromAscii("Mode"), YVariant(int32_t(9)));
  value.SetAttribute(YHashedName::FromAscii("value"), YVariant(99.0));
  editor->LoadState(state);
  ExpectMode(0);
  EXPECT_EQ(generator->EditedShapeSettings.ShapePosition, 15.0);
  EXPECT_EQ(generator->ActiveShapeSettings.ShapePosition, 15.0);
  EXPECT_EQ(TableOf(*generator), ReferenceTable(*generator));

  // A harmonic count beyond the arrays.
  YXmlNode counted(YString("state"));
  YXmlNode& harmonics = counted.GetOrAddSubItem(YString("value"));
  harmonics.SetAttribute(YHashedName::FromAscii("Mode"), YVariant(YString("Harmonics")));
  harmonics.GetOrAddSubItem(YString("Harmonics"))
      .SetAttribute(YHashedName::FromAscii("Count"), YVariant(int32_t(100000)));
  editor->LoadState(counted);
  ExpectMode(1);
  EXPECT_EQ(generator->GetCount(), 256);
  EXPECT_EQ(editor->GetHarmonicsValue()->GetNumber(), 256);
  EXPECT_EQ(editor->Harmonics.Grid.GetLineCount(), 257);
  EXPECT_EQ(TableOf(*generator), ReferenceTable(*generator));
}

TEST_F(SignalGeneratorEditorTest, ResetToDefaultsWritesTheDepthsWithoutCommitting) {
  generator->EditedShapeSettings.ShapePosition = 12.0;
  generator->CommitParameters();
  generator->RenderTable();
  editor->ResetToDefaults();
  EXPECT_EQ(generator->EditedShapeSettings.ShapePosition, 5.0);
  EXPECT_EQ(generator->EditedShapeSettings.EnvelopeDepth, 0.25);
  EXPECT_EQ(generator->EditedShapeSettings.StepDepth, 0.25);
  EXPECT_EQ(generator->EditedShapeSettings.Smoothness, 0.5);
  EXPECT_EQ(generator->ActiveShapeSettings.EnvelopeDepth, 0.0);
  EXPECT_EQ(generator->ActiveShapeSettings.Smoothness, 0.0);
  // The table is the plain sine of zero depths.
  YSignalGenerator sine;
  sine.CommitParameters();
  sine.RenderTable();
  EXPECT_EQ(TableOf(*generator), TableOf(sine));
  editor->Refresh();
  EXPECT_EQ(editor->CustomKnob->value->ToDisplayText(), FormatPercent(0.25));
  EXPECT_EQ(editor->StepKnob->value->ToDisplayText(), FormatPercent(0.25));
  EXPECT_EQ(editor->SmoothKnob->value->ToDisplayText(), FormatPercent(0.5));
}

TEST_F(SignalGeneratorEditorTest, DocumentingLeavesTheEditorInNormalMode) {
  for (const int32_t mode : {YSignalGenerator::ModeHarmonics, YSignalGenerator::ModeNormal}) {
    Click(mode == 1 ? editor->ModeHarmonicsButton : editor->ModeShapeButton);
    YManualWriter writer;
    editor->WriteDocumentation(writer);
    ExpectMode(0);
  }
}

TEST_F(SignalGeneratorEditorTest, StoreInfoAppendsTheGeneratorsDescriptionToAHelpText) {
  static const YDescriptionEntry* entries = YSignalGeneratorEditor::GetDescriptions();
  YString general;
  for (const YDescriptionEntry* e = entries; e->Name != nullptr; ++e)
    if (YString::FromCString(e->Name) == YString("F_SignalGenerator")) general = YString::FromCString(e->Text);
  ASSERT_FALSE(general.IsEmpty());
  YXmlNode node(YString("control"));
  editor->StoreInfo(node);
  EXPECT_EQ(node.GetAttributeText(YHashedName::FromAscii("info"), YString()), YString());
  editor->helpText = YString("Editor.");
  editor->StoreInfo(node);
  YString expected("Editor.");
  expected.Append(YLibraryState::Get().GetDescription(YTextView("F_SignalGenerator")));
  EXPECT_EQ(node.GetAttributeText(YHashedName::FromAscii("info"), YString()), expected);
}

// ---- the custom-shape window ----

TEST_F(SignalGeneratorEditorTest, TheCustomEditButtonOpensClosesAndReopens) {
  YButton* edit = static_cast<YButton*>(FindChild(FindChild(editor, "Custom"), "edit"));
  ASSERT_NE(edit, nullptr);
  Click(edit);
  YCustomShapeEditor* first = editor->CustomShapeWindow;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsEffectivelyVisible());
  EXPECT_EQ(first->name, YString("SignalGenerator_EnvelopeEditor"));
  EXPECT_EQ(first->GetCaption(), YString("Edit the signal shape"));
  Click(edit);
  EXPECT_EQ(editor->CustomShapeWindow, nullptr);
  Click(edit);
  ASSERT_NE(editor->CustomShapeWindow, nullptr);

  // Closed by its own close box: one click builds it again.
  editor->CustomShapeWindow->OnCloseWindow();
  Run();
  EXPECT_FALSE(editor->CustomShapeWindow->IsEffectivelyVisible());
  Click(edit);
  ASSERT_NE(editor->CustomShapeWindow, nullptr);
  EXPECT_TRUE(editor->CustomShapeWindow->IsEffectivelyVisible());
}

// The custom-shape and step windows' own Ok, Cancel and close box hide the
// window; the next click builds a fresh one, the one after closes and
// deletes it.
TEST_F(SignalGeneratorEditorTest, TheSubWindowsOwnButtonsAndCloseBoxHideThem) {
  auto shown = [this](const char* panel) -> YControl* {
    if (std::string(panel) == "Custom") return editor->CustomShapeWindow;
    return editor->StepSequencerWindow;
  };
  for (const char* panel : {"Custom", "Step"}) {
    for (const char* how : {"Ok", "Cancel", "close box"}) {
      SCOPED_TRACE(std::string(panel) + " " + how);
      YButton* edit = static_cast<YButton*>(FindChild(FindChild(editor, panel), "edit"));
      Click(edit);
      YControl* first = shown(panel);
      ASSERT_NE(first, nullptr);
      EXPECT_TRUE(IsSubWindowShown(first));
      if (std::string(how) == "close box") {
        first->CancelWindow();
      } else {
        EXPECT_TRUE(YModalScript::ClickButton(*first, how));
      }
      Run();
      EXPECT_EQ(shown(panel), first);
      EXPECT_FALSE(IsSubWindowShown(first));
      Click(edit);
      ASSERT_NE(shown(panel), nullptr);
      EXPECT_TRUE(IsSubWindowShown(shown(panel)));
      Click(edit);
      EXPECT_EQ(shown(panel), nullptr);
    }
  }
}

TEST_F(SignalGeneratorEditorTest, CustomShapeEditsRenderTheGenerator) {
  editor->OnEditCustomShape(nullptr);
  ASSERT_NE(editor->CustomShapeWindow, nullptr);
  generator->EditedShapeSettings.EnvelopeDepth = 1.0;
  generator->CustomShape.Reset(0.5, 0.5);
  generator->CustomShape.MarkChanged();
  editor->CustomShapeWindow->ExecuteOnChange();
  Run();
  EXPECT_EQ(generator->ActiveShapeSettings.EnvelopeDepth, 1.0);
  EXPECT_EQ(TableOf(*generator), ReferenceTable(*generator));
}

TEST_F(SignalGeneratorEditorTest, TheCustomShapeWindowHasItsOwnPresetsBarsAndLabels) {
  editor->OnEditCustomShape(nullptr);
  YCustomShapeEditor& window = *editor->CustomShapeWindow;
  EXPECT_EQ(window.presets.PresetType, YString("YOscillatorCustomShape"));
  EXPECT_EQ(window.editor->GridX, &window.BarGrid);
  const YGraphGrid& grid = window.BarGrid;
  ASSERT_EQ(grid.GetLineCount(), 17);
  const char* captions[] = {"1",   "1.2", "1.3", "1.4", "2",   "2.2", "2.3", "2.4", "3",
                            "3.2", "3.3", "3.4", "4",   "4.2", "4.3", "4.4", ""};
  for (int32_t i = 0; i <= 16; ++i) {
    EXPECT_DOUBLE_EQ(grid.GetLine(i).Position, i / 16.0);
    EXPECT_EQ(grid.GetLine(i).Caption.Get()->Text, YString::FromCString(captions[i])) << i;
    EXPECT_EQ(grid.GetLine(i).Level, (i % 4 == 0) ? 0 : 1) << i;
  }
  const struct {
    double X;
    const char* Text;
  } labels[] = {{0.0, "1.00"}, {0.5, "3.00"}, {1.0, "5.00"}, {0.3, "2.20"}};
  for (const auto& l : labels) {
    YString text;
    window.editor->FormatX(text, l.X);
    EXPECT_EQ(text, YString::FromCString(l.Text));
  }
  const YString first("<name>Signal generator custom shape editor</name> controls the custom shape.");
  EXPECT_EQ(window.helpText.Mid(0, first.GetLength()), first);
}

}  // namespace ysignalgeneratoreditor_test
