#include "gui/editors/YSignalGeneratorEditor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "core/YFormat.h"
#include "gui/YFrameLayouts.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/YLayout.h"
#include "gui/YManualWriter.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/controls/YStatic.h"
#include "gui/controls/YZoomer.h"
#include "gui/editors/YAdvancedSettingsWindow.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YHarmonicsGeneratorWindow.h"
#include "gui/editors/YShapeViewer.h"
#include "gui/editors/YStepSequence.h"
#include "gui/editors/YSubWindowToggle.h"
#include "gui/YControlEvent.h"
#include "generator/YSignalGenerator.h"
#include "params/YDoubleValue.h"
#include "params/YIntValue.h"
#include "windows/YWindowSystem.h"
#include "system/YHashedName.h"
#include "system/YLibraryState.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t GeneratorBoldFont = 1;
constexpr int32_t GeneratorIconDown = 3;
constexpr int32_t GeneratorIconGraph = 126;
constexpr int32_t GeneratorIconSteps = 137;
constexpr int32_t GeneratorIconPresets = 111;
constexpr int32_t GeneratorIconRandomize = 112;
constexpr int32_t GeneratorTint = 1;
constexpr int32_t GeneratorGlyphSize = 15;
constexpr int32_t GeneratorTypeNoBackground = 1;
constexpr int32_t GeneratorTypeEmpty = 0;
constexpr uint8_t GeneratorLabelAlignment = 25;
constexpr int32_t GeneratorSpacer = 8;
constexpr int32_t GeneratorGeneratorWidth = 32;
constexpr int32_t GeneratorLastShape = 15;
constexpr double GeneratorCtrlAmount = 0.1;

// Glyph order of the members.
constexpr int32_t GlyphSine = 0;
constexpr int32_t GlyphRectangle = 1;
constexpr int32_t GlyphTriangle = 2;
constexpr int32_t GlyphSaw = 3;

constexpr char GeneratorDescription[] = "F_SignalGenerator";
constexpr char NormalDescription[] = "F_SignalGenerator_Normal";
constexpr char HarmonicsDescription[] = "F_SignalGenerator_Harmonics";

const YDescriptionEntry GeneratorDescriptions[] = {
    {GeneratorDescription,
     " The signal generator creates the shape of one period of the oscillator. In the normal mode it blends a "
     "basic shape, a custom shape and a step sequence, in the harmonics mode it adds up the individual harmonics."},
    {NormalDescription,
     "<name>Normal mode</name> edits the shape as a blend of a basic shape, a custom shape and a step sequencer "
     "shape, smoothed by the Smooth knob. Drag the shape display to shift the phase, right-click it to choose a "
     "basic shape."},
    {HarmonicsDescription,
     "<name>Harmonics mode</name> edits the shape as a sum of harmonics. Draw the level and the phase of each "
     "harmonic in the two graphs, or let the harmonics generator create them."},
    {nullptr, nullptr},
};

const char* const ShapeHelp =
    "<name>Shape</name> controls the main shape used by the signal generator. The predefined shapes are, in this "
    "order: Exponential, Triangle, Sine power 8, Sine power 4, Sine square, Sine, Harmonics, More harmonics, "
    "Disharmonics, Sine square root, Sine 4-root, Rectangle, Rect-saw, Saw, Noise and Mess; positions between "
    "them blend the two neighbours.";
const char* const RandomHelp =
    "<name><img icon=randomize> Randomize</name> button selects random parameters for the harmonics generator, so "
    "you can use it to get a random sound character instantly. Hold Ctrl to modify the existing settings only "
    "slightly.";
const char* const CustomShapeHelp =
    "<name>Signal generator custom shape editor</name> controls the custom shape. The shape is blended into the "
    "main shape by the Custom knob; the grid shows four bars of four beats.";

YString Text(const char* text) { return YString::FromCString(text); }

uint8_t EditorInputState(YControl* control) {
  if (control == nullptr || !control->HasWindowSystem()) return 0;
  return control->GetWindowSystem()->GetInputState();
}

// The number a mode or shape button keeps under the number tag.
int32_t ButtonNumber(void* sender) {
  auto* control = static_cast<YControl*>(sender);
  if (control == nullptr) return 0;
  auto* number = static_cast<int32_t*>(control->FindTag(YSignalGeneratorEditor::NumberTag));
  return number != nullptr ? *number : 0;
}

void SetButtonNumber(YControl* control, int32_t number) {
  control->SetTag(YSignalGeneratorEditor::NumberTag, new int32_t(number), true);
}

YSideLayout* AddSide(YControl* owner, int32_t side) { return new YSideLayout(owner, side); }

YButton* AddIconButton(YControl* parent, const char* name, int32_t icon) {
  return new YButton(parent, Text(name), MakeStdIconCaption(icon, 0));
}

// "Edit" with a standard icon in front.
YCaptionRef IconTextCaption(const char* text, int32_t icon) {
  YCaptionRef caption = MakeStdIconCaption(icon, 0);
  caption.Edit().SetText(Text(text));
  return caption;
}

// The knob bound to the value, named, labelled, without a layout.
YKnob* MakeKnob(YControl* parent, const char* name, const char* label, YValue* value) {
  YKnob* knob = CreateKnob(parent, Text(label), value, false);
  knob->name = Text(name);
  return knob;
}

// Glyph pictures: one period of each shape as a polyline.
void DrawGlyph(YAlphaMask& mask, int32_t glyph) {
  const int32_t size = GeneratorGlyphSize;
  mask.Create(size, size);
  mask.Fill(0);
  const double top = 2.0;
  const double bottom = size - 3.0;
  const double mid = (top + bottom) / 2.0;
  const double left = 1.0;
  const double right = size - 2.0;
  auto line = [&mask](double x0, double y0, double x1, double y1) {
    mask.DrawLine(YPointF{float(x0), float(y0)}, YPointF{float(x1), float(y1)}, 255);
  };
  const double w = right - left;
  switch (glyph) {
    case GlyphSine: {
      const int32_t steps = 24;
      for (int32_t i = 0; i < steps; ++i) {
        const double a = double(i) / steps;
        const double b = double(i + 1) / steps;
        line(left + a * w, mid - std::sin(2.0 * M_PI * a) * (mid - top), left + b * w,
             mid - std::sin(2.0 * M_PI * b) * (mid - top));
      }
      break;
    }
    case GlyphRectangle:
      line(left, mid, left, top);
      line(left, top, left + w / 2.0, top);
      line(left + w / 2.0, top, left + w / 2.0, bottom);
      line(left + w / 2.0, bottom, right, bottom);
      line(right, bottom, right, mid);
      break;
    case GlyphTriangle:
      line(left, mid, left + w / 4.0, top);
      line(left + w / 4.0, top, left + 3.0 * w / 4.0, bottom);
      line(left + 3.0 * w / 4.0, bottom, right, mid);
      break;
    default:
      line(left, bottom, right, top);
      line(right, top, right, bottom);
      break;
  }
}

}  // namespace

void RegisterSignalGeneratorEditorMaker() {
  SetGuiControlMaker(YTextView(YSignalGeneratorEditor::TypeName), &YSignalGeneratorEditor::MakeDescribed);
}

YCaptionRef MakeAlphaMaskCaption(YAlphaMask* mask, int32_t colorIndex) {
  YCaptionRef made;
  made.Edit().SetAlphaMask(mask, colorIndex);
  return made;
}

// ---- the shape value ----

YShapeValue::YShapeValue() : YStepDoubleValue(0.0, double(GeneratorLastShape), 5.0, 0.01, 0.1) {}

YString YShapeValue::NumberToText(double number) const { return YSignalGenerator::ShapeMorphText(number); }

// ---- the custom-shape and step-sequencer windows ----

YCustomShapeEditor::YCustomShapeEditor(YControl* editor, YSignalGenerator* generator)
    : YEnvelopeEditorWindow(editor, Text(WindowName), Text(Title), &generator->CustomShape), Generator(generator) {
  BarGrid.BuildBeats();
  helpText = Text(CustomShapeHelp);
  presets.SetPresetType(&presetSource, Text(PresetType), this);
  if (this->editor != nullptr) {
    this->editor->GridX = &BarGrid;
    this->editor->SetFormatterX(&YCustomShapeEditor::FormatBarPosition);
  }
}

YCustomShapeEditor::~YCustomShapeEditor() {
  if (editor != nullptr) editor->GridX = nullptr;
}

void YCustomShapeEditor::FormatBarPosition(YString& text, YGraphEditor* /*editor*/, double value) {
  YFormat format(YString("{0.2}"));
  format << 1.0 + 4.0 * value;
  text = format.GetText();
}

// ---- construction ----

YSignalGeneratorEditor::YSignalGeneratorEditor(YControl* parent, const YString& name)
    : YControl(parent, name), OwnedGenerator(std::make_unique<YSignalGenerator>()) {
  controlType = TypeDisplay;
  Generator = OwnedGenerator.get();
  ShapeValue.GetStore() = YValueStore::Bind(Generator->EditedShapeSettings.ShapePosition);
  auto percent = [](double& field) {
    auto value = std::make_unique<YPercentValue>(YValueStore::Bind(field), 0.0, 1.0);
    value->SetDefault(0.0);
    return value;
  };
  CustomValue = percent(Generator->EditedShapeSettings.EnvelopeDepth);
  StepValue = percent(Generator->EditedShapeSettings.StepDepth);
  SmoothValue = percent(Generator->EditedShapeSettings.Smoothness);
  Generator->Editor = this;
  BuildControls();
}

YSignalGeneratorEditor::~YSignalGeneratorEditor() {
  delete CustomShapeWindow;
  CustomShapeWindow = nullptr;
  delete StepSequencerWindow;
  StepSequencerWindow = nullptr;
  delete AdvancedSettingsWindow;
  AdvancedSettingsWindow = nullptr;
  delete HarmonicsGeneratorWindow;
  HarmonicsGeneratorWindow = nullptr;
  if (Generator != nullptr) {
    // A generator moved out of the editor lives on without it.
    Generator->Editor = nullptr;
    for (YPlainEvent* event : RefreshEvents()) event->Disconnect(this);
    Generator->SettingsChanged.Disconnect(this);
    Generator->CustomShape.OnChange.Disconnect(this);
    Generator->TransformShape.OnChange.Disconnect(this);
    Generator->AmplitudeShape.OnChange.Disconnect(this);
  }
  // The children go first (as the base would delete them): the knobs and
  // the viewer still point at the generator and the values.
  DeleteLayouts();
  while (!children.IsEmpty()) delete children[0];
}

YControl* YSignalGeneratorEditor::MakeDescribed(YControl* parent) {
  return new YSignalGeneratorEditor(parent, YString());
}

const YDescriptionEntry* YSignalGeneratorEditor::GetDescriptions() { return GeneratorDescriptions; }

void YSignalGeneratorEditor::DrawGlyphs() {
  for (int32_t i = 0; i < GlyphCount; ++i) DrawGlyph(Glyphs[i], i);
}

YButton* YSignalGeneratorEditor::AddShapeButton(YControl* parent, const char* name, int32_t glyph, int32_t shape) {
  auto* button = new YButton(parent, Text(name), MakeAlphaMaskCaption(&Glyphs[glyph], GeneratorTint));
  SetButtonNumber(button, shape);
  button->onButtonClick.AddHandler(this, &YSignalGeneratorEditor::OnShapeButton);
  return button;
}

YGraphEditor* YSignalGeneratorEditor::AddHarmonicsEditor(const char* name, const char* caption, YHarmonicsGraph& graph,
                                                         float* values, YPlainEvent* relay) {
  auto* editor = new YGraphEditor(HarmonicsPanel, Text(name));
  // No zoomers: every harmonic stays in view.
  editor->ModeFlags &= uint8_t(~(YGraphEditor::ModeZoomX | YGraphEditor::ModeZoomY));
  if (editor->ZoomerX != nullptr) editor->ZoomerX->SetVisible(false);
  if (editor->ZoomerY != nullptr) editor->ZoomerY->SetVisible(false);
  graph.Values = values;
  graph.Count = &HarmonicsValue->GetStore().Get<int32_t>();
  editor->AddGraph(&graph, true);
  graph.StepChanged.AddHandler(this, &YSignalGeneratorEditor::OnHarmonicsGraphEdited);
  graph.StepChanged.AddRelay(relay);
  AddSide(editor, YSideLayout::Left)
      ->AddControl(new YStatic(editor, Text("GraphName"), YCaptionRef(Text(caption), 0), false));
  return editor;
}

void YSignalGeneratorEditor::BuildControls() {
  Clear(Flag::TabStop);
  DrawGlyphs();
  BuildPresetCommands();
  BuildModeColumn();
  BuildModePanels();
  BuildNormalPanel();
  WireNormalControls();
  BuildHarmonicsColumn();
  BuildHarmonicsGraphs();
  RebuildHarmonicsGrid();
  SubscribeToGenerator();
  UpdateModeControls();
}

void YSignalGeneratorEditor::BuildPresetCommands() {
  Presets.SetPresetType(Generator, Text(YSignalGenerator::PresetTypeName), this);
  Presets.CreateRandomButton(this, true, true);
  Presets.CreatePresetBar(this, 1, true, true);
  Presets.CreateCopyPasteButtons(this);
  Presets.OnPresetLoaded.AddHandler(this, &YSignalGeneratorEditor::OnPresetLoaded);
  Presets.OnRandomized.AddHandler(Generator, &YSignalGenerator::OnPresetLoaded);
}

void YSignalGeneratorEditor::BuildModeColumn() {
  YSideLayout* column = AddSide(this, YSideLayout::Left);
  ModeShapeButton = new YButton(this, Text("ModeShape"), YCaptionRef(Text("Normal"), 0), static_cast<bool*>(nullptr));
  ModeShapeButton->SetFont(GeneratorBoldFont);
  SetButtonNumber(ModeShapeButton, YSignalGenerator::ModeNormal);
  ModeShapeButton->helpText = Text(
      "<name>Normal</name> button switches the generator into the normal mode, which lets you edit the shape of the "
      "oscillator.");
  ConvertButton = AddIconButton(this, "ConvertToHarmonics", GeneratorIconDown);
  ConvertButton->layoutRatio.Y = 0;
  ConvertButton->helpText = Text(
      "<name><img icon=downthick> Convert</name> button converts the current shape into harmonic-based "
      "representation. The harmonics mode then shows the levels and phases of the shape's harmonics.");
  ModeHarmonicsButton =
      new YButton(this, Text("ModeHarmonics"), YCaptionRef(Text("Harmonics"), 0), static_cast<bool*>(nullptr));
  ModeHarmonicsButton->SetFont(GeneratorBoldFont);
  SetButtonNumber(ModeHarmonicsButton, YSignalGenerator::ModeHarmonics);
  ModeHarmonicsButton->helpText = Text(
      "<name>Harmonics</name> button switches the generator into the harmonics mode, which lets you edit the levels "
      "and phases of individual harmonics.");
  for (YButton* button : {ModeShapeButton, ConvertButton, ModeHarmonicsButton}) column->AddControl(button);
  ModeShapeButton->onChange.AddHandler(this, &YSignalGeneratorEditor::OnModeButton);
  ModeHarmonicsButton->onChange.AddHandler(this, &YSignalGeneratorEditor::OnModeButton);
  ConvertButton->onButtonClick.AddHandler(this, &YSignalGeneratorEditor::OnConvert);
}

void YSignalGeneratorEditor::BuildModePanels() {
  auto* overlay = new YOverlayLayout(this);
  NormalPanel = new YPanel(this, Text("ModeNormal"), false);
  NormalPanel->helpText = YLibraryState::Get().GetDescription(YTextView(NormalDescription));
  HarmonicsPanel = new YPanel(this, Text("ModeHarmonics"), false);
  HarmonicsPanel->helpText = YLibraryState::Get().GetDescription(YTextView(HarmonicsDescription));
  overlay->AddControl(NormalPanel);
  overlay->AddControl(HarmonicsPanel);
}

void YSignalGeneratorEditor::BuildNormalPanel() {
  auto* trackers = new YPanel(NormalPanel, Text("Trackers"), false);
  AddSide(NormalPanel, YSideLayout::Top)->AddControl(trackers);
  auto* shapePanel = new YPanel(trackers, Text("Shape"), false);
  auto* depths = new YPanel(trackers, YString(), false);
  depths->layoutRatio.X = 0;
  YSideLayout* trackerRow = AddSide(trackers, YSideLayout::Top);
  trackerRow->AddControl(shapePanel);
  trackerRow->AddControl(depths);
  BuildShapePanel(shapePanel);
  BuildDepthPanels(depths);

  Viewer = new YShapeViewer(NormalPanel, Text("Viewer"));
  Viewer->Bind(Generator, &Generator->EditedShapeSettings.Phase);
  Viewer->controlType = GeneratorTypeNoBackground;
  Viewer->Clear(Flag::TabStop);
  Viewer->minClientSize.Y = ViewerMinimalHeight;
  NormalPanel->SetClientControl(Viewer);
}

void YSignalGeneratorEditor::BuildShapePanel(YControl* shapePanel) {
  ShapeKnob = MakeKnob(shapePanel, "Shape", "Shape", &ShapeValue);
  ShapeKnob->layoutPlacement = PlaceTop;
  ShapeKnob->helpText = Text(ShapeHelp);
  shapePanel->SetClientControl(ShapeKnob);
  YSideLayout* shapeButtons = AddSide(shapePanel, YSideLayout::Bottom);
  shapeButtons->AddControl(AddShapeButton(shapePanel, "sin", GlyphSine, YShapeCatalogue::SineIndex));
  shapeButtons->AddControl(AddShapeButton(shapePanel, "tri", GlyphTriangle, YShapeCatalogue::TriangleIndex));
  shapeButtons->AddControl(AddShapeButton(shapePanel, "rect", GlyphRectangle, YShapeCatalogue::RectangleIndex));
  shapeButtons->AddControl(AddShapeButton(shapePanel, "saw", GlyphSaw, YShapeCatalogue::SawIndex));
}

YControl* YSignalGeneratorEditor::AddBlendPanel(YControl* depths, const BlendPanel& blend, YKnob*& knob) {
  auto* panel = new YPanel(depths, Text(blend.Name), false);
  knob = MakeKnob(panel, blend.ValueName, blend.Name, blend.Value);
  knob->helpText = Text(blend.KnobHelp);
  panel->SetClientControl(knob);
  auto* edit = new YButton(panel, Text("edit"), IconTextCaption("Edit", blend.EditIcon));
  edit->helpText = Text(blend.EditHelp);
  edit->onButtonClick.AddHandler(this, blend.OnEdit);
  if (YManualWriter::DocumentsWindows()) edit->onDocument.AddHandler(this, blend.OnDocument);
  AddSide(panel, YSideLayout::Bottom)->AddControl(edit);
  return panel;
}

void YSignalGeneratorEditor::BuildDepthPanels(YControl* depths) {
  YSideLayout* depthRow = AddSide(depths, YSideLayout::Top);
  YControl* custom = AddBlendPanel(
      depths,
      {"Custom", "CustomShapeDepth", CustomValue.get(),
       "<name>Custom</name> controls the amount of the custom shape that is blended into the main shape. "
       "Edit the custom shape with the button below.",
       GeneratorIconGraph, "<name><img icon=graph> Edit</name> button shows the custom shape editor.",
       &YSignalGeneratorEditor::OnEditCustomShape, &YSignalGeneratorEditor::DocumentCustomShapeEditor},
      CustomKnob);
  depthRow->AddControl(custom);
  YControl* step =
      AddBlendPanel(depths,
                    {"Step", "StepDepth", StepValue.get(),
                     "<name>Step</name> controls the amount of the step sequencer shape that is blended into the main "
                     "shape (which has already been blended with the custom shape).",
                     GeneratorIconSteps,
                     "<name><img icon=analyse> Edit</name> button shows the step sequencer editor.",
                     &YSignalGeneratorEditor::OnEditStepSequence, &YSignalGeneratorEditor::DocumentStepSequencer},
                    StepKnob);
  depthRow->AddControl(step);

  SmoothKnob = MakeKnob(depths, "Smooth", "Smooth", SmoothValue.get());
  SmoothKnob->layoutPlacement = PlaceTop;
  SmoothKnob->helpText =
      Text("<name>Smooth</name> controls the amount of smoothing. Higher values round off the edges of the shape.");
  depthRow->AddControl(SmoothKnob);
  depthRow->AddControl(BuildAdvancedPanel(depths));
}

YControl* YSignalGeneratorEditor::BuildAdvancedPanel(YControl* depths) {
  auto* advancedPanel = new YPanel(depths, Text("Advanced"), false);
  auto* advanced = new YButton(advancedPanel, Text("Advanced"), YCaptionRef(Text("Advanced"), 0));
  advanced->helpText = Text(
      "<name>Advanced</name> button displays an additional window with more advanced settings for post-processing "
      "the signal shape, such as harmonics or custom transformations.");
  advanced->onButtonClick.AddHandler(this, &YSignalGeneratorEditor::OnAdvanced);
  if (YManualWriter::DocumentsWindows())
    advanced->onDocument.AddHandler(this, &YSignalGeneratorEditor::DocumentAdvancedSettings);
  advancedPanel->SetClientControl(advanced);
  AddPresetButtons(advancedPanel, AddSide(advancedPanel, YSideLayout::Bottom));
  return advancedPanel;
}

void YSignalGeneratorEditor::AddPresetButtons(YControl* parent, YSideLayout* row) {
  YButton* presetsButton = AddIconButton(parent, "Presets", GeneratorIconPresets);
  YButton* randomizeButton = AddIconButton(parent, "Randomize", GeneratorIconRandomize);
  presetsButton->onButtonClick.AddHandler(this, &YSignalGeneratorEditor::OnPresetsButton);
  randomizeButton->onButtonClick.AddHandler(this, &YSignalGeneratorEditor::OnRandomizeButton);
  row->AddControl(presetsButton);
  row->AddControl(randomizeButton);
}

void YSignalGeneratorEditor::WireNormalControls() {
  const struct {
    YControl* Control;
    YPlainEvent* Relay;
  } wired[] = {{ShapeKnob, &Generator->ShapePositionChanged},
               {CustomKnob, &Generator->EnvelopeDepthChanged},
               {StepKnob, &Generator->StepDepthChanged},
               {SmoothKnob, &Generator->SmoothnessChanged},
               {Viewer, &Generator->PhaseChanged}};
  for (const auto& w : wired) {
    w.Control->onChange.AddHandler(this, &YSignalGeneratorEditor::OnParameterEdited);
    w.Control->onChange.AddRelay(w.Relay);
  }
  ShapeMenu.Owner = this;
  ShapeMenu.Generator = Generator;
  ShapeMenu.ShapeValue = &ShapeValue;
  ShapeMenu.ShapeKnob = ShapeKnob;
  Viewer->onRightClick.AddHandler(&ShapeMenu, &YSignalTypeMenu::OnShowRequest);
  ShapeKnob->onDoubleClick.AddHandler(&ShapeMenu, &YSignalTypeMenu::OnShowRequest);
}

void YSignalGeneratorEditor::BuildHarmonicsColumn() {
  YSideLayout* harmonicsColumn = AddSide(HarmonicsPanel, YSideLayout::Left);
  Generator->SetCount(std::clamp(Generator->GetCount(), HarmonicsMinimum, HarmonicsMaximum));
  auto* count = new YIntValue(YValueStore::Own<int32_t>(Generator->GetCount()), HarmonicsMinimum, HarmonicsMaximum);
  count->SetDefault(HarmonicsDefault);
  HarmonicsValue = count;
  HarmonicsButton = new YValueButton(HarmonicsPanel, Text("Harmonics"), count, true);
  HarmonicsButton->layoutBorder.X = GeneratorSpacer;
  YLabel* label = AddControlWithLabel(HarmonicsPanel, Text("Harmonics"), HarmonicsButton);
  label->layoutRatio.X = 100;
  label->layoutPlacement = 0;
  HarmonicsButton->onChange.AddHandler(this, &YSignalGeneratorEditor::OnHarmonicsCountChanged);
  auto* spacer = new YControl(HarmonicsPanel, YString());
  spacer->controlType = GeneratorTypeEmpty;
  spacer->minClientSize = YPoint{GeneratorSpacer, GeneratorSpacer};
  spacer->layoutRatio = YPoint{0, 0};
  auto* generatorButton = new YButton(HarmonicsPanel, Text("Generator"), YCaptionRef(Text("Generator"), 0));
  generatorButton->minClientSize.X = GeneratorGeneratorWidth;
  generatorButton->helpText = Text(
      "<name>Generator</name> button shows a powerful harmonics generator, which can create unlimited number of "
      "various timbres and even analyze a sample and extract harmonics from it.");
  generatorButton->onButtonClick.AddHandler(this, &YSignalGeneratorEditor::OnHarmonicsGenerator);
  if (YManualWriter::DocumentsWindows())
    generatorButton->onDocument.AddHandler(this, &YSignalGeneratorEditor::DocumentHarmonicsGenerator);
  YButton* random = AddIconButton(HarmonicsPanel, "Random", GeneratorIconRandomize);
  random->helpText = Text(RandomHelp);
  random->onButtonClick.AddHandler(this, &YSignalGeneratorEditor::OnRandomHarmonics);
  auto* harmonicsPresets = new YPanel(HarmonicsPanel, YString(), false);
  harmonicsPresets->layoutRatio.Y = 0;
  AddPresetButtons(harmonicsPresets, AddSide(harmonicsPresets, YSideLayout::Top));
  for (YControl* control : {static_cast<YControl*>(spacer), static_cast<YControl*>(generatorButton),
                            static_cast<YControl*>(random), static_cast<YControl*>(harmonicsPresets)})
    harmonicsColumn->AddControl(control);
}

void YSignalGeneratorEditor::BuildHarmonicsGraphs() {
  auto* graphs = new YStackLayout(HarmonicsPanel, YStackLayout::Vertical);
  Harmonics.MagnitudesEditor = AddHarmonicsEditor("Magnitudes", "Level", Harmonics.Magnitudes,
                                                  Generator->EditedHarmonics.Magnitudes,
                                                  &Generator->HarmonicLevelChanged);
  Harmonics.MagnitudesEditor->helpText = Text(
      "<name>Magnitudes graph</name> contains the levels of the individual harmonics. Draw with the mouse to set "
      "them; the octaves are highlighted.");
  Harmonics.PhasesEditor = AddHarmonicsEditor("Phases", "Phase", Harmonics.Phases, Generator->EditedHarmonics.Phases,
                                              &Generator->HarmonicPhaseChanged);
  Harmonics.PhasesEditor->helpText = Text(
      "<name>Phases graph</name> contains the phases of the individual harmonics. Draw with the mouse to set them.");
  graphs->AddControl(Harmonics.MagnitudesEditor);
  graphs->AddControl(Harmonics.PhasesEditor);
}

void YSignalGeneratorEditor::SubscribeToGenerator() {
  Generator->CustomShape.OnChange.AddHandler(this, &YSignalGeneratorEditor::OnEnvelopeRefresh);
  Generator->TransformShape.OnChange.AddHandler(this, &YSignalGeneratorEditor::OnEnvelopeRefresh);
  Generator->AmplitudeShape.OnChange.AddHandler(this, &YSignalGeneratorEditor::OnEnvelopeRefresh);
  for (YPlainEvent* event : RefreshEvents()) event->AddHandler(this, &YSignalGeneratorEditor::OnGeneratorRefresh);
  Generator->SettingsChanged.AddHandler(this, &YSignalGeneratorEditor::OnGeneratorSettingsChanged);
}

// ---- mode controls and the grid ----

void YSignalGeneratorEditor::UpdateModeControls() {
  const int32_t mode = Generator->Mode;
  ModeShapeButton->SetSwitched(mode == YSignalGenerator::ModeNormal);
  NormalPanel->SetVisible(mode == YSignalGenerator::ModeNormal);
  ModeHarmonicsButton->SetSwitched(mode == YSignalGenerator::ModeHarmonics);
  HarmonicsPanel->SetVisible(mode == YSignalGenerator::ModeHarmonics);
  ConvertButton->Enable(mode == YSignalGenerator::ModeNormal);
}

void YSignalGeneratorEditor::RebuildHarmonicsGrid() {
  Harmonics.MagnitudesEditor->GridX = nullptr;
  Harmonics.PhasesEditor->GridX = nullptr;
  // Lines at i / Count for i = 0..Count, all of level 0.
  Harmonics.Grid.BuildRange(0, HarmonicsValue->GetNumber(), 1);
  Harmonics.MagnitudesEditor->GridX = &Harmonics.Grid;
  Harmonics.PhasesEditor->GridX = &Harmonics.Grid;
  Invalidate();
}

// ---- edits ----

void YSignalGeneratorEditor::TakePendingRender() {
  if (!Generator->RenderPending) return;
  Generator->RenderPending = false;
  Generator->CommitParameters();
  Generator->RenderTable();
}

void YSignalGeneratorEditor::ApplyEdit() {
  Generator->PublishEdit(false);
  TakePendingRender();
  Invalidate();
  ExecuteOnChange();
}

void YSignalGeneratorEditor::OnParameterEdited(YEventArgs* /*args*/) { ApplyEdit(); }

void YSignalGeneratorEditor::OnModeButton(YEventArgs* args) {
  Generator->Mode = std::clamp(ButtonNumber(args != nullptr ? args->Sender : nullptr),
                               int32_t(YSignalGenerator::ModeNormal), int32_t(YSignalGenerator::ModeHarmonics));
  Generator->PublishEdit(false);
  TakePendingRender();
  UpdateModeControls();
  UpdateLayout();
  ExecuteOnChange();
}

void YSignalGeneratorEditor::OnConvert(YButtonClickArgs* /*args*/) {
  Generator->ConvertToHarmonics();
  HarmonicsValue->SetNumber(std::clamp(Generator->GetCount(), HarmonicsMinimum, HarmonicsMaximum));
  RebuildHarmonicsGrid();
  UpdateModeControls();
  UpdateLayout();
  ExecuteOnChange();
}

void YSignalGeneratorEditor::OnShapeButton(YButtonClickArgs* args) {
  const int32_t shape = std::clamp(ButtonNumber(args != nullptr ? args->Sender : nullptr), 0, GeneratorLastShape);
  Generator->EditedShapeSettings.ShapePosition = double(shape);
  Generator->PublishEdit(false);
  TakePendingRender();
  if (ShapeKnob != nullptr) ShapeKnob->Refresh();
  Invalidate();
  YEventArgs event;
  event.Sender = args != nullptr ? args->Sender : nullptr;
  Generator->ShapePositionChanged.ExecuteImmediately(event);
  ExecuteOnChange();
}

void YSignalGeneratorEditor::OnHarmonicsCountChanged(YEventArgs* /*args*/) {
  Generator->SetCount(HarmonicsValue->GetNumber());
  Generator->PublishEdit(false);
  TakePendingRender();
  RebuildHarmonicsGrid();
  if (Harmonics.MagnitudesEditor != nullptr) Harmonics.MagnitudesEditor->RefreshItem(&Harmonics.Magnitudes);
  if (Harmonics.PhasesEditor != nullptr) Harmonics.PhasesEditor->RefreshItem(&Harmonics.Phases);
  Invalidate();
  ExecuteOnChange();
}

void YSignalGeneratorEditor::OnHarmonicsGraphEdited(YEventArgs* /*args*/) { ApplyEdit(); }

void YSignalGeneratorEditor::OnRandomHarmonics(YButtonClickArgs* /*args*/) {
  const bool ctrl = (EditorInputState(this) & YControlEvent::ControlKey) != 0;
  Generator->Randomize(ctrl ? GeneratorCtrlAmount : 1.0);
  Generator->GenerateHarmonics(Generator->EditedHarmonics);
  Generator->PublishEdit(true);
  TakePendingRender();
  Invalidate();
  ExecuteOnChange();
}

void YSignalGeneratorEditor::OnPresetLoaded(YEventArgs* /*args*/) {
  TakePendingRender();
  Refresh();
  UpdateLayout();
  ExecuteOnChange();
}

void YSignalGeneratorEditor::OnPresetsButton(YButtonClickArgs* args) {
  if ((EditorInputState(this) & YControlEvent::ControlKey) != 0) {
    Presets.LoadRandomPreset(nullptr);
    return;
  }
  Presets.ShowPresetWindow(args != nullptr ? static_cast<YControl*>(args->Button) : this);
}

void YSignalGeneratorEditor::OnRandomizeButton(YButtonClickArgs* /*args*/) { Presets.RandomizeByPresets(); }

void YSignalGeneratorEditor::OnGeneratorRefresh(YEventArgs* /*args*/) { Refresh(); }

void YSignalGeneratorEditor::OnEnvelopeRefresh(YValueEventArgs* /*args*/) { Refresh(); }

std::array<YPlainEvent*, 5> YSignalGeneratorEditor::RefreshEvents() const {
  return {&Generator->ShapeSettingsChanged, &Generator->OperationsChanged, &Generator->StepsChanged,
          &Generator->HarmonicsGeneratorChanged, &Generator->HarmonicsTableChanged};
}

void YSignalGeneratorEditor::OnGeneratorSettingsChanged(YEventArgs* /*args*/) {
  if (!Generator->RenderPending) return;
  TakePendingRender();
  Invalidate();
}

// ---- the custom-shape and step-sequencer windows ----

namespace {

// Closes and deletes a sub-window; true when it was shown.
template <typename Window>
bool GeneratorCloseSubWindow(Window*& window) {
  if (window == nullptr) return false;
  const bool shown = IsSubWindowShown(window);
  window->OnCloseWindow();
  delete window;
  window = nullptr;
  return shown;
}

}  // namespace

void YSignalGeneratorEditor::OnEditCustomShape(YButtonClickArgs* /*args*/) {
  if (GeneratorCloseSubWindow(CustomShapeWindow)) return;
  CustomShapeWindow = new YCustomShapeEditor(this, Generator);
  CustomShapeWindow->onChange.AddHandler(this, &YSignalGeneratorEditor::OnParameterEdited);
  // Opened non-modally, so that its own Ok and Cancel close (hide) it.
  CustomShapeWindow->Open();
}

void YSignalGeneratorEditor::OnEditStepSequence(YButtonClickArgs* /*args*/) {
  if (GeneratorCloseSubWindow(StepSequencerWindow)) return;
  StepSequencerCount = Generator->GetStepItemCount();
  StepSequencerWindow = CreateStepSequencerWindow(this, Generator, &StepSequencerCount);
  StepSequencerWindow->onChange.AddHandler(this, &YSignalGeneratorEditor::OnParameterEdited);
  StepSequencerWindow->Open();
}

void YSignalGeneratorEditor::OnAdvanced(YButtonClickArgs* /*args*/) {
  ToggleKeptSubWindow(this, AdvancedSettingsWindow, [this] { return new YAdvancedSettingsWindow(Generator, this); });
}

void YSignalGeneratorEditor::DocumentAdvancedSettings(YManualEventArgs* args) {
  YAdvancedSettingsWindow window(Generator, this);
  window.DocumentSubWindow(*args->Writer, YString(), 0);
}

void YSignalGeneratorEditor::DocumentCustomShapeEditor(YManualEventArgs* args) {
  YCustomShapeEditor window(this, Generator);
  window.DocumentSubWindow(*args->Writer, YString(), -1);
}

void YSignalGeneratorEditor::DocumentStepSequencer(YManualEventArgs* args) {
  int32_t count = Generator->GetStepItemCount();
  std::unique_ptr<YStepSequence> window(CreateStepSequencerWindow(this, Generator, &count));
  window->DocumentSubWindow(*args->Writer, YString(), 0);
}

void YSignalGeneratorEditor::DocumentHarmonicsGenerator(YManualEventArgs* args) {
  YHarmonicsGeneratorWindow window(Generator, this);
  window.DocumentSubWindow(*args->Writer, YString(), 0);
}

// ---- the control operations ----

void YSignalGeneratorEditor::Refresh(const YRect* /*rect*/) {
  Invalidate();
  // A count set on the generator (an analysis sets 256) brings its grid
  // along; the graphs read the count from the value.
  const int32_t count = std::clamp(Generator->GetCount(), HarmonicsMinimum, HarmonicsMaximum);
  const bool recount = HarmonicsValue->GetNumber() != count;
  HarmonicsValue->SetNumber(count);
  if (recount) RebuildHarmonicsGrid();
  for (YKnob* knob : {ShapeKnob, CustomKnob, StepKnob, SmoothKnob})
    if (knob != nullptr) knob->Refresh();
  if (HarmonicsButton != nullptr) HarmonicsButton->Refresh();
  Invalidate();
  UpdateModeControls();
}

void YSignalGeneratorEditor::UpdateRectangles() {
  UpdateModeControls();
  Presets.UpdatePresetButton();
  YControl::UpdateRectangles();
  Refresh();
}

void YSignalGeneratorEditor::StoreInfo(YXmlNode& node) {
  YString info = helpText;
  if (!info.IsEmpty()) info.Append(YLibraryState::Get().GetDescription(YTextView(GeneratorDescription)));
  node.SetAttribute(YHashedName::FromAscii("info"), YVariant(info));
}

void YSignalGeneratorEditor::ResetToDefaults() {
  YControl::ResetToDefaults();
  Generator->Reset(true);
  Generator->EditedShapeSettings.EnvelopeDepth = ResetCustomDepth;
  Generator->EditedShapeSettings.StepDepth = ResetStepDepth;
  Generator->EditedShapeSettings.Smoothness = ResetSmoothness;
}

void YSignalGeneratorEditor::WriteDocumentation(YManualWriter& writer) {
  Generator->ConvertToHarmonics();
  Refresh();
  UpdateModeControls();
  HarmonicsPanel->DocumentSubWindow(writer, Text("#"), 1);
  Generator->Mode = YSignalGenerator::ModeNormal;
  Refresh();
  UpdateModeControls();
}

bool YSignalGeneratorEditor::CarriesGeneratorState() const { return !(IsRoot() && !Has(Flag::SaveSubControlState)); }

bool YSignalGeneratorEditor::SaveState(YXmlNode& node) {
  YControl::SaveState(node);
  if (CarriesGeneratorState())
    Generator->Store(YSettingsArchive(YSettingsArchive::Storing, node.GetOrAddSubItem(YString("value"))));
  return true;
}

void YSignalGeneratorEditor::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  if (!CarriesGeneratorState()) return;
  YXmlNode& editable = const_cast<YXmlNode&>(node);
  Generator->Store(YSettingsArchive(0, editable.GetOrAddSubItem(YString("value"))));
  // The generator's store holds its counts; the editor's own values it uses
  // are held here.
  Generator->Mode =
      std::clamp(Generator->Mode, int32_t(YSignalGenerator::ModeNormal), int32_t(YSignalGenerator::ModeHarmonics));
  YShapeSettings& shape = Generator->EditedShapeSettings;
  if (!std::isfinite(shape.ShapePosition)) shape.ShapePosition = 5.0;
  shape.ShapePosition = std::clamp(shape.ShapePosition, 0.0, double(GeneratorLastShape));
  Generator->CommitParameters();
  Generator->RenderTable();
  HarmonicsValue->SetNumber(std::clamp(Generator->GetCount(), HarmonicsMinimum, HarmonicsMaximum));
  RebuildHarmonicsGrid();
  Refresh();
}
