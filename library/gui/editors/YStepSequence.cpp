#include "gui/editors/YStepSequence.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/YNumberText.h"
#include "core/YRandom.h"
#include "core/YVariant.h"
#include "graphics/YBitmap.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/YFrameLayouts.h"
#include "gui/YGridLayout.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/controls/YStatic.h"
#include "gui/controls/YZoomer.h"
#include "gui/editors/YEnvelopeGraph.h"
#include "gui/editors/YEnvelopeGraphMenu.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YSignalTypeMenu.h"
#include "generator/YShapeCatalogue.h"
#include "generator/YSignalGenerator.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsArrays.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t StepsCaptionNormal = 2;
constexpr int32_t StepsEditorWidth = 300;
constexpr int32_t StepsEditorHeight = 200;
constexpr int32_t StepsIconRandomize = 112;
constexpr int32_t StepsTypeColumns = 4;
constexpr int32_t StepsKnobColumns = 4;
constexpr int32_t StepsPlainKnobColumns = 2;
constexpr int32_t StepsBorderTop = 8;
// Step shapes sit in the catalogue after the 16 periodic shapes.
constexpr int32_t StepsFirstCatalogueIndex = YShapeCatalogue::PeriodicCount;
constexpr double StepsDrawScale = 1.0 / 4294967296.0;

YString StepsText(const char* text) { return YString::FromCString(text); }

YButton* StepsRandomButton(YControl* parent, const char* name, const char* text) {
  YCaptionRef caption = MakeStdIconCaption(StepsIconRandomize, 0);
  caption.Edit().SetText(StepsText(text));
  return new YButton(parent, StepsText(name), caption);
}

// An integer attribute; false when the node has none.
bool StepsReadInteger(const YXmlNode& node, const char* key, int32_t& number) {
  const YXmlAttribute* attribute = node.FindAttribute(YHashedName::FromAscii(key));
  if (attribute == nullptr) return false;
  const YString text = attribute->GetValue().ToString();
  number = ReadInteger<int32_t>(text.View());
  return true;
}

}  // namespace

YStepSequence::YStepSequence(YControl* parent, const YString& name, const YString& title, int32_t* count,
                             double* values, YSignalGenerator* generator, YControl* owner)
    : YControl(GetDesktopControl(parent), name),
      Count(count),
      Values(values),
      Generator(generator),
      OwnerEditor(owner) {
  // 1. The window.
  CreateWindow(parent, title, false, YPoint{}, YPoint{}, false);
  captionText = title;
  SetCaptionType(StepsCaptionNormal);

  // 2. The count, held in 2..32 from the start.
  *Count = std::clamp(*Count, MinimumCount, Capacity);
  CountValue = std::make_unique<YIntValue>(YValueStore::Bind(*Count), MinimumCount, Capacity);
  CountValue->SetDefault(*Count);

  // 3. Placeholder grids (UpdateGrids builds them for the settings).
  StepGrid.BuildSteps(0, 10, 1);
  PercentGrid.BuildPercent(0, 100, 20);

  // 4. Quantization and the step item.
  if (Generator != nullptr) {
    QuantizationValue = std::make_unique<YIntSpecialValue>(YValueStore::Bind(Generator->StepQuantization), 1,
                                                           QuantizationMaximum, 1, StepsText("Off"));
  } else {
    QuantizationValue =
        std::make_unique<YIntSpecialValue>(YValueStore::Own<int32_t>(1), 1, QuantizationMaximum, 1, StepsText("Off"));
  }
  Graph.Values = Values;
  Graph.Count = Count;
  Graph.Generator = Generator;
  Graph.Window = OwnerEditor;
  Graph.SelectedType = -1;
  Graph.Minimum = -1.0;
  Graph.Maximum = 1.0;
  Graph.Default = 0.0;
  Graph.Quantization = QuantizationValue->GetNumber();
  Graph.BarColourIndex = 1;
  Graph.SecondColourIndex = 4;
  Graph.BarOpacity = 220;

  // 5. Events.
  Graph.StepChanged.AddHandler(this, &YStepSequence::OnItemStepChanged);
  if (Generator != nullptr) Generator->SettingsChanged.AddHandler(this, &YStepSequence::OnGeneratorChanged);

  // 6. Cancel's backup.
  std::copy(Values, Values + Capacity, BackupValues);
  BackupCount = *Count;
  if (Generator != nullptr) std::copy(Generator->StepTypes, Generator->StepTypes + Capacity, BackupTypes);

  // 7. "Base on 0%".
  if (Generator != nullptr) {
    BaseCommand = new YMenuCommand(StepsText("StepBaseLowest"), YCaptionRef(StepsText("Base on 0%"), 0), true,
                                   &Generator->StepBaseLowest);
    BaseCommand->SetHelpText(StepsText("<name>Base on 0%</name> makes the lowest step level 0 % instead of -100 %, "
                                       "so the sequence runs from the centre line upwards. The stored values keep "
                                       "their full range."),
                             false);
    BaseCommand->onCommand.AddHandler(this, &YStepSequence::OnStepSettingChanged);
    AddAttachment(BaseCommand);
  }

  // 8. The editor.
  Editor = new YGraphEditor(this, StepsText("graph"));
  Editor->AddGraph(&Graph, true);
  Editor->minClientSize = YPoint{StepsEditorWidth, StepsEditorHeight};
  Editor->ModeFlags &= uint8_t(~(YGraphEditor::ModeZoomX | YGraphEditor::ModeZoomY));
  if (Editor->ZoomerX != nullptr) Editor->ZoomerX->SetVisible(false);
  if (Editor->ZoomerY != nullptr) Editor->ZoomerY->SetVisible(false);
  Editor->helpText = StepsText(
      "The step editor shows one bar per step. Draw over the bars with the mouse to set the steps; hold Ctrl for "
      "fine adjustment, Ctrl with the right button resets a step.");
  SetClientControl(Editor);

  // 9. Ok and Cancel.
  YButton* cancel = AddOkCancelButtons(this, 0, nullptr);
  cancel->onButtonClick.AddHandler(this, &YStepSequence::OnCancel);

  // 10. Presets.
  Presets.SetPresetType(this, StepsText(PresetTypeName), this);
  Presets.CreateRandomButton(this, true, true);
  Presets.CreatePresetBar(this, 1, true, false);
  Presets.CreateCopyPasteButtons(this);

  // 11. The type palette.
  if (Generator != nullptr) {
    auto* types = new YPanel(this, StepsText("Types"), false);
    (new YSideLayout(this, YSideLayout::Left))->AddControl(types);
    auto* first = new YSideLayout(types, YSideLayout::Top);
    auto* grid = new YGridLayout(types, StepsTypeColumns);
    for (int32_t i = 0; i < TypeCount; ++i) {
      Icons[i] = std::make_unique<YBitmap>(IconSize, IconSize);
      DrawTypeIcon(*Icons[i], i, this);
      YString buttonName = StepsText("Type");
      YString digits;
      FormatInteger(digits, i, 10, 0, u'0');
      buttonName.Append(digits.View());
      auto* button = new YButton(types, buttonName, MakeImageCaption(YString(), Icons[i].get(), 0));
      button->flagsA |= YButton::Switchable | YButton::Unswitchable;
      button->SetSwitchedValue(i);
      button->SetUnswitchedValue(-1);
      button->SetRadioGroup(&Graph.SelectedType);
      if (i > 0) button->JoinRing(TypeButtons[0]);
      button->helpText = StepsText(YSignalGenerator::StepTypeNames[i]);
      button->onButtonClick.AddHandler(this, &YStepSequence::OnTypeButton);
      TypeButtons[i] = button;
      if (i == 0) {
        first->AddControl(button);
      } else {
        grid->InsertControl(button);
      }
    }
  }

  // 12. The knobs.
  new YGridLayout(this, Generator != nullptr ? StepsKnobColumns : StepsPlainKnobColumns);
  CountKnob = AddKnobToLastLayout(this, StepsText("Number of steps"), CountValue.get(), false);
  CountKnob->name = StepsText("Count");
  CountKnob->helpText = StepsText("<name>Number of steps</name> sets how many steps the sequence has, 2 to 32.");
  CountKnob->onChange.AddHandler(this, &YStepSequence::OnStepSettingChanged);

  // 13. Quantization and the random buttons.
  if (Generator != nullptr) {
    QuantizationKnob = AddKnobToLastLayout(this, StepsText("Quantization"), QuantizationValue.get(), false);
    QuantizationKnob->name = StepsText("Quantization");
    QuantizationKnob->helpText = StepsText(
        "<name>Quantization</name> sets the number of levels drawing snaps to; Off draws freely. It only steers "
        "editing: the sound changes when steps are drawn.");
    QuantizationKnob->onChange.AddHandler(this, &YStepSequence::OnQuantizationChanged);
    new YOccupyBorderLayout(this, 0, StepsBorderTop, 0, 0);
    auto* row = new YSideLayout(this, YSideLayout::Top);
    YButton* randomValues = StepsRandomButton(this, "RandomValues", "Random values");
    randomValues->helpText = StepsText(
        "<name><img icon=randomize> Random values</name> button generates random sequence of values, but keeps the "
        "shape of each step.");
    randomValues->onButtonClick.AddHandler(this, &YStepSequence::OnRandomValues);
    YButton* randomShapes = StepsRandomButton(this, "RandomShapes", "Random shapes");
    randomShapes->helpText = StepsText(
        "<name><img icon=randomize> Random shapes</name> button generates random sequence of shapes, but keeps the "
        "values of each step.");
    randomShapes->onButtonClick.AddHandler(this, &YStepSequence::OnRandomShapes);
    row->AddControl(randomValues);
    row->AddControl(randomShapes);
  }

  // 14.
  UpdateGrids();
}

YStepSequence::~YStepSequence() {
  if (Generator != nullptr) Generator->SettingsChanged.Disconnect(this);
  Graph.StepChanged.Disconnect(this);
  // The children go first: the knobs, buttons and the editor point at the
  // values, the icons and the step item.
  DeleteLayouts();
  while (!children.IsEmpty()) delete children[0];
}

// ---- grids and edits ----

void YStepSequence::UpdateGrids() {
  StepGrid.BuildSteps(1, *Count + 1, 1);
  Editor->GridX = &StepGrid;
  Graph.Default = 0.0;
  const bool baseLowest = Generator != nullptr && Generator->StepBaseLowest;
  Editor->MinY = baseLowest ? 0.0 : -1.0;
  const int32_t q = QuantizationValue->GetNumber();
  Graph.Quantization = q;
  if (q > 1) {
    LevelGrid.BuildRange(0, q - 1, 1);
    Editor->GridY = &LevelGrid;
  } else {
    PercentGrid.BuildPercent(baseLowest ? 0 : -100, 100, 20);
    Editor->GridY = &PercentGrid;
  }
  Editor->Invalidate();
}

void YStepSequence::ApplyChanges() {
  if (Generator != nullptr) {
    Generator->SetStepItemCount(*Count);
    Generator->PublishEdit(false);
    for (int32_t i = 0; i < *Count; ++i) {
      Generator->StepValueChanged.ExecuteImmediately(YEventArgs{.Sender = this, .Extra = uint64_t(i)});
      Generator->StepTypeChanged.ExecuteImmediately(YEventArgs{.Sender = this, .Extra = uint64_t(i)});
    }
  }
  ExecuteOnChange();
  Editor->Invalidate();
}

void YStepSequence::OnItemStepChanged(YEventArgs* args) {
  if (Generator != nullptr) {
    Generator->StepValueChanged.ExecuteImmediately(
        YEventArgs{.Sender = this, .Extra = args != nullptr ? args->Extra : 0});
  }
  ExecuteOnChange();
}

void YStepSequence::OnGeneratorChanged(YEventArgs* /*args*/) { Refresh(); }

void YStepSequence::OnStepSettingChanged(YEventArgs* /*args*/) {
  UpdateGrids();
  ApplyChanges();
}

void YStepSequence::OnQuantizationChanged(YEventArgs* /*args*/) {
  UpdateGrids();
  Editor->Invalidate();
}

void YStepSequence::OnTypeButton(YButtonClickArgs* /*args*/) { Invalidate(); }

void YStepSequence::OnCancel(YButtonClickArgs* /*args*/) {
  std::copy(BackupValues, BackupValues + Capacity, Values);
  *Count = BackupCount;
  if (Generator != nullptr) std::copy(BackupTypes, BackupTypes + Capacity, Generator->StepTypes);
  ApplyChanges();
}

double YStepSequence::RandomStepValue(uint32_t r, int32_t quantization) {
  const double u = r == std::numeric_limits<uint32_t>::max() ? 0.0 : double(r) * StepsDrawScale;
  if (quantization > 1) {
    const float n = float(std::nearbyint(u * double(quantization - 1)));
    return double(2.0f * n * (1.0f / float(quantization - 1)) - 1.0f);
  }
  return double(float(2.0 * u - 1.0));
}

void YStepSequence::OnRandomValues(YButtonClickArgs* /*args*/) {
  const int32_t q = QuantizationValue->GetNumber();
  for (int32_t i = 0; i < *Count; ++i) Values[i] = RandomStepValue(YRandom::Next(), q);
  ApplyChanges();
}

void YStepSequence::OnRandomShapes(YButtonClickArgs* /*args*/) {
  if (Generator == nullptr) return;
  for (int32_t i = 0; i < *Count; ++i) Generator->StepTypes[i] = int32_t(YRandom::Next() % uint32_t(TypeCount));
  ApplyChanges();
}

// ---- icons ----

uint32_t YStepSequence::ContrastColour(uint32_t argb) {
  const YColor c = YColor::FromValue(argb);
  const int32_t brightest = std::max({int32_t(c.Red), int32_t(c.Green), int32_t(c.Blue)});
  if (brightest == 0) return YColor::FromRgba(255, 255, 255, c.Alpha).GetValue();
  if (brightest >= 128) return YColor::FromRgba(0, 0, 0, c.Alpha).GetValue();
  const auto scale = [&](uint8_t channel) { return uint8_t(int32_t(channel) * 255 / brightest); };
  return YColor::FromRgba(scale(c.Red), scale(c.Green), scale(c.Blue), c.Alpha).GetValue();
}

void YStepSequence::DrawTypeIcon(YBitmap& icon, int32_t index, YControl* styled) {
  uint8_t state = 0;
  if (styled != nullptr) styled->GetVisualState(state);
  YDrawerToYBitmap drawer(&icon, styled, state, styled != nullptr ? styled->GetStyle() : nullptr);
  const YColor c1 = drawer.GetColor(1);
  icon.Fill(c1.WithAlpha(0));
  drawer.SetClipRect(YRect::FromSize(IconSize, IconSize));
  const YColor contrast = YColor::FromValue(ContrastColour(c1.GetValue()));
  const float* table = YShapeCatalogue::GetStep(StepsFirstCatalogueIndex + index);
  const int32_t last = IconSize - 1;
  const int32_t stride = YShapeCatalogue::StepTableSize / IconSize;
  YPointFArray points;
  points.Add(YPointF{0.0, double(last)});
  for (int32_t i = 0; i < IconSize; ++i) {
    const double h = last - last * double(table[i * stride]);
    const int32_t top = std::min(int32_t(h), last);
    drawer.FillRectangle(YRect{i, top, i, last}, contrast, BlendOverlay);
    points.Add(YPointF{double(i), h});
  }
  points.Add(YPointF{double(last), double(last)});
  drawer.PolyLineF(points, YLineStyle{c1.WithAlpha(255), 1, BlendOverlay}, YPoint{});
}

// ---- presets ----

bool YStepSequence::SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                               const YString& proposedName) {
  if (!YPresetable::SavePreset(preset, index, window, quiet, proposedName)) return false;
  const YSettingsArchive archive(YSettingsArchive::Storing, preset);
  preset.SetAttribute(YHashedName::FromAscii("Count"), YVariant(*Count));
  const int32_t q = QuantizationValue->GetNumber();
  if (q != 1) preset.SetAttribute(YHashedName::FromAscii("Quantization"), YVariant(q));
  // A default no value equals: all 32 items are written.
  StoreDoubleArray(archive, Values, Capacity, StepsText("Item"), 0, std::numeric_limits<double>::quiet_NaN());
  if (Generator != nullptr) StoreIntArray(archive, Generator->StepTypes, *Count, StepsText("Types"), 0, 0);
  return true;
}

bool YStepSequence::LoadPreset(YXmlNode& preset, YPresetWindow* /*window*/) {
  const YSettingsArchive archive(0, preset);
  int32_t count = *Count;
  // An imported preset may hold any count; the arrays have 32 entries.
  if (StepsReadInteger(preset, "Count", count)) *Count = std::clamp(count, MinimumCount, Capacity);
  int32_t q = 1;
  StepsReadInteger(preset, "Quantization", q);
  QuantizationValue->SetNumber(q);
  QuantizationValue->Clamp();
  StoreDoubleArray(archive, Values, Capacity, StepsText("Item"), 0, 0.0);
  if (Generator != nullptr) StoreIntArray(archive, Generator->StepTypes, *Count, StepsText("Types"), 0, 0);
  ApplyChanges();
  UpdateGrids();
  CountKnob->Refresh();
  return true;
}

// ---- the owners ----

YStepSequence* CreateStepSequencerWindow(YControl* editor, YSignalGenerator* generator, int32_t* count) {
  auto* window = new YStepSequence(editor, StepsText("SignalGenerator_StepSequencer"), StepsText("Step sequencer"),
                                   count, generator->EditedShapeSettings.StepValues, generator, editor);
  window->helpText = StepsText(
      "<name>Signal generator step sequencer editor</name> controls the step sequencer shape. Draw the steps' levels "
      "with the mouse; with a step type selected in the palette, drawing also gives the steps that shape. Every "
      "change is heard at once; Cancel returns to the steps as they were when the window opened.");
  return window;
}


int32_t RunEnvelopeStepSequence(YEnvelopeGraphMenu& menu, YEnvelopeGraph& graph) {
  double backup[YStepSequence::Capacity];
  std::copy(graph.StepValues, graph.StepValues + YStepSequence::Capacity, backup);
  const int32_t backupCount = graph.StepCount;
  YStepSequence window(&menu, StepsText("EnvelopeStepSequencerEditor"), StepsText("Step sequencer"), &graph.StepCount,
                       graph.StepValues, nullptr, nullptr);
  const int32_t result = YModalScript::Run(window);
  if (result != YButton::ResultOk) {
    std::copy(backup, backup + YStepSequence::Capacity, graph.StepValues);
    graph.StepCount = backupCount;
  }
  return result;
}
