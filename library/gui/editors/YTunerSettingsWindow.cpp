#include "gui/editors/YTunerSettingsWindow.h"

#include <algorithm>

#include "core/YNumberText.h"
#include "gui/YGridLayout.h"
#include "gui/YLayout.h"
#include "gui/controls/YCheckBox.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YStatic.h"
#include "gui/controls/YSwitcher.h"
#include "gui/editors/YTunerControl.h"
#include "midi/YTunerDetector.h"
#include "midi/YTunerProcessor.h"
#include "midi/YTunerSettingsUpdates.h"
#include "params/YDoubleValue.h"
#include "params/YEnumValue.h"
#include "params/YNoteNumberValue.h"

namespace {

const char* const TunerWindowName = "TunerSettings";
const char* const TunerWindowTitle = "Tuner settings";
// The caption type "normal" of the window and its panels.
constexpr int32_t NormalCaptionType = 2;
constexpr int32_t PanelSpacerSize = 8;
constexpr int32_t BaseRotatorFont = 4;
// Wide enough for the caption bar: the title and the preset commands (a
// caption bar squeezed below its title's width never settles).
constexpr int32_t SettingsWindowWidth = 520;

const char* const BaseFrequencyHelpText =
    "<name>Base frequency</name> defines the pitch standard, the predefined middle A frequency, which is normally "
    "440Hz, but you may want to define it differently for specific musical purposes.";

using TunerModeValue = YEnumValue<YEnumerations::PitchDetectionMode>;

YString WindowText(const char* text) { return YString::FromCString(text); }

YSideLayout* WindowRow(YControl* owner) { return new YSideLayout(owner, YSideLayout::Top); }

// A framed panel in its own row at the top of the window, with its caption
// and an 8 x 8 spacer above its contents.
YPanel* AddSettingsPanel(YControl* window, const char* caption, bool enabled) {
  auto* panel = new YPanel(window, WindowText("Tuner"), true);
  panel->SetCaption(WindowText(caption), NormalCaptionType);
  WindowRow(window)->AddControl(panel);
  auto* spacer = new YPanel(panel, YString(), false);
  spacer->minClientSize = YPoint{PanelSpacerSize, PanelSpacerSize};
  WindowRow(panel)->AddControl(spacer);
  panel->Enable(enabled);
  return panel;
}

YString SlotNumberText(int32_t number) {
  YString text;
  FormatInteger(text, number, 10, 0, u' ');
  return text;
}

}  // namespace

YTunerSettingsWindow::YTunerSettingsWindow(YTunerControl& tuner)
    : YControl(GetDesktopControl(&tuner), WindowText(TunerWindowName)), Tuner(tuner), Record(tuner.GetSettings()) {
  CreateWindow(&tuner, WindowText(TunerWindowTitle), false, YPoint{}, YPoint{}, false);
  captionText = WindowText(TunerWindowTitle);
  SetCaptionType(NormalCaptionType);
  // The record, not a window state, decides what the controls show: a state
  // loaded into them would overwrite the record with old values.
  Clear(Flag::SaveSubControlState);
  minClientSize.X = SettingsWindowWidth;
  // The record within the controls' ranges before the values take it.
  ReadRecord();

  Presets.SetPresetType(&Record, YString::FromCString(YTunerSettings::PresetTypeName), this);
  Presets.OnPresetLoaded.AddHandler(this, &YTunerSettingsWindow::OnTunerPresetLoaded);
  Presets.CreatePresetBar(this, 1, true, true);
  AddCloseButton(this);

  auto* frequency = new YDoubleValue(YValueStore::Bind(BaseFrequency), YTunerSettings::MinBaseFrequency,
                                     YTunerSettings::MaxBaseFrequency);
  frequency->SetDefault(DefaultBaseFrequency);
  frequency->SetFormat(WindowText("{0.2} Hz"));
  WindowRow(this);
  BaseFrequencyControl = new YKnob(this, WindowText("BaseFrequency"), frequency, true);
  BaseFrequencyControl->controlType = YKnob::LookRotator;
  BaseFrequencyControl->font = BaseRotatorFont;
  SetKnobCaption(BaseFrequencyControl, YCaptionRef(WindowText("Base frequency"), YKnob::LabelTextFlags));
  layouts.GetLast()->InsertControl(BaseFrequencyControl);
  BaseFrequencyControl->SetHelpText(WindowText(BaseFrequencyHelpText));
  BaseFrequencyControl->onChange.AddHandler(this, &YTunerSettingsWindow::OnBaseFrequencyChanged);

  BuildTunerPanel();
  BuildPolyTunerPanel();
}

YTunerSettingsWindow::~YTunerSettingsWindow() = default;

void YTunerSettingsWindow::BuildTunerPanel() {
  TunerPanel = AddSettingsPanel(this, TunerWindowTitle, Tuner.GetDetector() != nullptr);
  new YGridLayout(TunerPanel, 2);
  ModeSwitcher =
      new YSwitcher(TunerPanel, WindowText("PitchDetectionMode"), new TunerModeValue(DetectionMode), true, true);
  AddControlWithLabel(TunerPanel, WindowText("Pitch detection mode"), ModeSwitcher);
  ModeSwitcher->onChange.AddHandler(this, &YTunerSettingsWindow::OnModeChanged);

  AccuracyBox =
      new YCheckBox(TunerPanel, WindowText("HighAccuracy"), YCaptionRef(WindowText("High accuracy detector"), 24),
                    YLinkedValue<uint8_t>(Record.GetHighAccuracy() ? YCheckBox::Checked : YCheckBox::Unchecked));
  WindowRow(TunerPanel)->AddControl(AccuracyBox);
  AccuracyBox->onChange.AddHandler(this, &YTunerSettingsWindow::OnAccuracyChanged);
}

void YTunerSettingsWindow::BuildPolyTunerPanel() {
  PolyTunerPanel = AddSettingsPanel(this, "PolyTuner settings", Tuner.GetPolyTuner() != nullptr);
  new YGridLayout(PolyTunerPanel, 2);
  for (int32_t i = 0; i < YTunerSettings::StringCount; ++i) {
    YString name = WindowText("Note");
    name.Append(SlotNumberText(i + 1).View());
    YString label = WindowText("Note ");
    label.Append(SlotNumberText(i + 1).View());
    NoteButtons[i] = new YValueButton(PolyTunerPanel, name, new YNoteNumberValue(YValueStore::Bind(Notes[i])), true);
    AddControlWithLabel(PolyTunerPanel, label, NoteButtons[i]);
    NoteButtons[i]->onChange.AddHandler(this, &YTunerSettingsWindow::OnNoteChanged);
  }
}

void YTunerSettingsWindow::ReadRecord() {
  BaseFrequency =
      std::clamp(Record.GetBaseFrequency(), YTunerSettings::MinBaseFrequency, YTunerSettings::MaxBaseFrequency);
  Record.SetBaseFrequency(BaseFrequency);
  DetectionMode = std::clamp(Record.GetPitchDetectionMode(), 0, TunerModeValue::Count - 1);
  Record.SetPitchDetectionMode(DetectionMode);
  for (int32_t i = 0; i < YTunerSettings::StringCount; ++i) {
    Notes[i] = std::clamp(Record.GetNote(i), int32_t(YNoteNumberValue::Off), int32_t(YNoteNumberValue::Highest));
    Record.SetNote(i, Notes[i]);
  }
  // Built already: the controls show the new numbers.
  if (BaseFrequencyControl == nullptr) return;
  BaseFrequencyControl->UpdateValueText();
  BaseFrequencyControl->Refresh();
  ModeSwitcher->UpdateValueText();
  ModeSwitcher->Refresh();
  AccuracyBox->SetStateLink(
      YLinkedValue<uint8_t>(Record.GetHighAccuracy() ? YCheckBox::Checked : YCheckBox::Unchecked));
  for (YValueButton* button : NoteButtons) {
    button->UpdateValueText();
    button->Refresh();
  }
}

// ---- the controls' changes ----

void YTunerSettingsWindow::OnBaseFrequencyChanged(YEventArgs* args) {
  Record.SetBaseFrequency(BaseFrequency);
  OnTunerNoteChanged(args);
}

void YTunerSettingsWindow::OnModeChanged(YEventArgs* args) {
  Record.SetPitchDetectionMode(DetectionMode);
  ApplyTunerDetectorSettings(args);
}

void YTunerSettingsWindow::OnAccuracyChanged(YEventArgs* args) {
  Record.SetHighAccuracy(AccuracyBox->GetState() == YCheckBox::Checked);
  OnTunerAccuracyChanged(args);
}

void YTunerSettingsWindow::OnNoteChanged(YEventArgs* args) {
  for (int32_t i = 0; i < YTunerSettings::StringCount; ++i) Record.SetNote(i, Notes[i]);
  OnTunerNoteChanged(args);
}

// ---- the handlers ----

void YTunerSettingsWindow::OnTunerPresetLoaded(YEventArgs* /*args*/) {
  ReadRecord();
  TunerSettings::OnPresetLoaded(Tuner.GetDetector(), Tuner.GetPolyTuner());
}

void YTunerSettingsWindow::ApplyTunerDetectorSettings(YEventArgs*) {
  TunerSettings::OnDetectionModeChanged(Tuner.GetDetector());
}

void YTunerSettingsWindow::OnTunerAccuracyChanged(YEventArgs*) {
  TunerSettings::OnHighAccuracyChanged(Tuner.GetDetector());
}

void YTunerSettingsWindow::OnTunerNoteChanged(YEventArgs*) {
  TunerSettings::OnStringNoteChanged(Tuner.GetPolyTuner());
}
