#include "gui/editors/YAdvancedSettingsWindow.h"

#include <algorithm>

#include "core/YException.h"
#include "files/YSampleBuffer.h"
#include "gui/selector/YFileDialogs.h"
#include "gui/YGridLayout.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YCheckBox.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/controls/YStatic.h"
#include "gui/editors/YEnableCommand.h"
#include "gui/editors/YEnvelopeEditor.h"
#include "generator/YSignalGenerator.h"
#include "params/YDoubleValue.h"
#include "params/YModulatorValues.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t AdvancedCaptionNormal = 2;
constexpr int32_t AdvancedIconEnable = 47;
constexpr uint8_t AdvancedTextFlags = 24;
constexpr int32_t AdvancedSettingsColumns = 2;
constexpr int32_t AdvancedShapeColumns = 4;
constexpr int32_t AdvancedHarmonicsColumns = 3;
constexpr int32_t AdvancedPostColumns = 4;
constexpr int32_t AdvancedFirstHarmonic = 2;

// The fundamental's level: reset to 1, but drawn from the centre like the
// other levels.
class AdvancedCentredPercentValue : public YPercentValue {
 public:
  using YPercentValue::YPercentValue;
  double GetDefaultNormalized() const override { return 0.5; }
};

YString AdvancedText(const char* text) { return YString::FromCString(text); }

// "Enable" with the style's enable icon in front.
YCaptionRef AdvancedEnableCaption() {
  YCaptionRef caption = MakeStdIconCaption(AdvancedIconEnable, 0);
  caption.Edit().SetText(AdvancedText("Enable"));
  return caption;
}

// A framed panel with its caption in a top side layout of the column.
YPanel* AdvancedAddPanel(YControl* column, const char* name, const char* caption, const char* help) {
  auto* panel = new YPanel(column, AdvancedText(name), true);
  panel->SetCaption(AdvancedText(caption), AdvancedCaptionNormal);
  panel->helpText = AdvancedText(help);
  (new YSideLayout(column, YSideLayout::Top))->AddControl(panel);
  return panel;
}

// The number n as text ("2").
YString AdvancedNumber(int32_t n) {
  YString text;
  text.Append(char16_t(u'0' + n));
  return text;
}

const char* const SettingsHelp =
    "<name>Settings panel</name> contains some global settings of the oscillator. They are not part of the presets "
    "of this window.";
const char* const NormalizeHelp =
    "<name>Normalize</name> switch enables normalization to -1..+1. The shape is scaled so that its highest peak "
    "reaches full level, whatever the mix of its sources.";
const char* const InvertHelp =
    "<name>Invert</name> switch simply inverts the output shape vertically. Peaks become troughs and the other way "
    "round.";
const char* const CrossfadingHelp =
    "<name>Enable crossfading</name> enables interpolation between shapes when the shape is changing. This avoids "
    "clicks when the shape changes while it plays.";
const char* const PositionHelp =
    "<name>Show position</name> makes the editor display a position indicator. It marks where in the shape the "
    "oscillator currently plays; the switch holds for every editor.";
const char* const Interpolate10Help =
    "<name>Interpolate between 1 and 0</name> smoothens the discontinuity between 1 and 0 values, which is "
    "inevitable for shapes such as saw or rect for example. Switch it off to keep the edges sharp.";
const char* const CustomSampleHelp =
    "<name>Custom sample panel</name> contains parameters of the custom sample that you can load and mix with the "
    "other sources. The sample is stored with the settings, so the file is not needed later.";
const char* const DepthHelp =
    "<name>Depth</name> controls the amount of custom sample mix. At 0 % the sample is not heard, at 100 % it "
    "replaces the other sources.";
const char* const LoadHelp =
    "<name>Load sample</name> button displays a file selection window, which lets you select the custom sample "
    "file. The first channel of the file is resampled to one period of the shape.";
const char* const ClearHelp =
    "<name>Clear sample</name> button removes the custom sample if it has been loaded. The other sources stay as "
    "they are.";
const char* const ShapeHelp =
    "<name>Shape panel</name> contains parameters performing various transformations on the signal shape. Phase "
    "shifts the shape within the period, Skew and Full skew stretch one end of it and squeeze the other, and Halve "
    "moves the boundary between its two halves.";
const char* const HarmonicsHelp =
    "<name>Harmonics panel</name> lets you add separate harmonics of the original signal. Each row sets the level "
    "and the phase of the shape played at that multiple of its frequency; the first row is the shape itself.";
const char* const PostProcessingHelp =
    "<name>Post-processing panel</name> lets you post-process the shape after all the previous generator items. "
    "Scale and Offset change its level; what leaves the range -1..+1 is clipped, or with Wrap wrapped around to the "
    "other end.";
const char* const TransformHelp =
    "<name>Shape transformation graph</name> lets you perform arbitrary modification of the graph shape. It maps "
    "every position of the period to the position that is played there.";
const char* const AmplitudeTransformHelp =
    "<name>Amplitude transformation graph</name> lets you perform arbitrary modification of the graph amplitude. "
    "It maps every level of the shape to the level that comes out.";

}  // namespace

template <class Value>
Value* YAdvancedSettingsWindow::MakeValue(double& field, double min, double max, double defaultNumber) {
  auto value = std::make_unique<Value>(YValueStore::Bind(field), min, max);
  value->SetDefault(defaultNumber);
  // A value out of range (a crafted setting) is held to it in the generator too.
  value->Clamp();
  Value* made = value.get();
  Values.push_back(std::move(value));
  return made;
}

YCheckBox* YAdvancedSettingsWindow::AddSwitch(YControl* panel, const char* name, const char* caption, bool* state,
                                              const char* help) {
  // The box switches the generator's boolean between 0 and 1 in place.
  auto* box = new YCheckBox(panel, AdvancedText(name), YCaptionRef(AdvancedText(caption), AdvancedTextFlags),
                            YLinkedValue<uint8_t>::Outside(reinterpret_cast<uint8_t*>(state)));
  box->helpText = AdvancedText(help);
  box->onChange.AddHandler(this, &YAdvancedSettingsWindow::OnAdvancedSettingChanged);
  panel->layouts.GetLast()->InsertControl(box);
  return box;
}

YAdvancedSettingsWindow::YAdvancedSettingsWindow(YSignalGenerator* generator, YControl* editor)
    : YControl(GetDesktopControl(editor), AdvancedText(WindowName)), Generator(generator) {
  // 1.-3. The window.
  CreateWindow(editor, AdvancedText(Title), false, YPoint{}, YPoint{}, false);
  captionText = AdvancedText(Title);
  SetCaptionType(AdvancedCaptionNormal);

  // 4.-6. Size, state, Close and the preset bar.
  minClientSize.X = MinimalClientWidth;
  Clear(Flag::SaveSubControlState);
  AddCloseButton(this);
  Presets.SetPresetType(this, AdvancedText(PresetTypeName), this);
  Presets.CreateRandomButton(this, true, true);
  Presets.CreatePresetBar(this, 1, true, false);
  Presets.CreateCopyPasteButtons(this);

  // 7. The columns and their panels.
  auto* left = new YPanel(this, AdvancedText("Left"), false);
  auto* right = new YPanel(this, AdvancedText("Right"), false);
  YSideLayout* columns = new YSideLayout(this, YSideLayout::Top);
  columns->AddControl(left);
  columns->AddControl(right);

  BuildSettingsPanel(left);
  BuildCustomSamplePanel(left);
  BuildShapePanel(left);
  BuildHarmonicsPanel(right);
  BuildPostProcessingPanel(right);
  BuildTransformations();

  // 8.-9. Values changed elsewhere, and the sample's controls.
  Generator->OperationsChanged.AddHandler(this, &YAdvancedSettingsWindow::OnGeneratorRefresh);
  UpdateCustomSampleControls();
}

void YAdvancedSettingsWindow::BuildSettingsPanel(YPanel* left) {
  YPanel* settings = AdvancedAddPanel(left, "Settings", "Settings", SettingsHelp);
  settings->Set(Flag::Collapsable);
  new YGridLayout(settings, AdvancedSettingsColumns);
  AddSwitch(settings, "Normalize", "Normalize", &Generator->Normalize, NormalizeHelp);
  YCheckBox* invert = AddSwitch(settings, "Invert", "Invert", &Generator->Invert, InvertHelp);
  invert->onChange.AddRelay(&Generator->InvertChanged);
  AddSwitch(settings, "Crossfading", "Enable crossfading", &Generator->InterpolateShapeChanges, CrossfadingHelp);
  if (Generator->HighlightPosition >= 0.0) {
    // One flag for the whole process: the box keeps a copy of it.
    PositionState = YSignalGenerator::ShowHighlightPosition.load() ? YCheckBox::Checked : YCheckBox::Unchecked;
    PositionBox = new YCheckBox(settings, AdvancedText("Position"),
                                YCaptionRef(AdvancedText("Show position"), AdvancedTextFlags),
                                YLinkedValue<uint8_t>::Outside(&PositionState));
    PositionBox->helpText = AdvancedText(PositionHelp);
    PositionBox->onChange.AddHandler(this, &YAdvancedSettingsWindow::OnPositionChanged);
    settings->layouts.GetLast()->InsertControl(PositionBox);
  }
  AddSwitch(settings, "Interpolate10", "Interpolate between 1 and 0", &Generator->Interpolate10, Interpolate10Help);
}

void YAdvancedSettingsWindow::BuildCustomSamplePanel(YPanel* left) {
  YShapeSettings& shape = Generator->EditedShapeSettings;
  YPanel* sample = AdvancedAddPanel(left, "CustomSample", "Custom sample", CustomSampleHelp);
  YSideLayout* sampleButtons = new YSideLayout(sample, YSideLayout::Bottom);
  auto* load = new YButton(sample, AdvancedText("Load"), YCaptionRef(AdvancedText("Load sample"), AdvancedTextFlags));
  load->helpText = AdvancedText(LoadHelp);
  load->onButtonClick.AddHandler(this, &YAdvancedSettingsWindow::OnLoadCustomSample);
  auto* clear =
      new YButton(sample, AdvancedText("Clear"), YCaptionRef(AdvancedText("Clear sample"), AdvancedTextFlags));
  clear->helpText = AdvancedText(ClearHelp);
  clear->onButtonClick.AddHandler(this, &YAdvancedSettingsWindow::OnClearCustomSample);
  sampleButtons->AddControl(load);
  sampleButtons->AddControl(clear);
  new YGridLayout(sample, AdvancedSettingsColumns);
  YKnob* depth = AddKnobToLastLayout(sample, AdvancedText("Depth"),
                                     MakeValue<YPercentValue>(shape.CustomSampleDepth, 0.0, 1.0, 0.0), false);
  depth->name = AdvancedText("Depth");
  depth->helpText = AdvancedText(DepthHelp);
  depth->onChange.AddRelay(&onChange);
  depth->onChange.AddRelay(&Generator->CustomSampleDepthChanged);
  ValueControls.push_back(depth);
  CustomSampleControls.Add(depth);
  CustomSampleControls.Add(clear);
}

void YAdvancedSettingsWindow::BuildShapePanel(YPanel* left) {
  YShapeSettings& shape = Generator->EditedShapeSettings;
  YPanel* shapePanel = AdvancedAddPanel(left, "Shape", "Shape", ShapeHelp);
  new YGridLayout(shapePanel, AdvancedShapeColumns);
  const struct {
    const char* Name;
    const char* Caption;
    double* Field;
    bool Phase;
    YPlainEvent* Relay;
  } knobs[] = {{"Phase", "Phase", &shape.Phase, true, &Generator->PhaseChanged},
               {"Skew", "Skew", &shape.Skew, false, &Generator->SkewChanged},
               {"FullSkew", "Full skew", &shape.FullSkew, false, &Generator->FullSkewChanged},
               {"Halve", "Halve", &shape.Halve, false, &Generator->HalveChanged}};
  for (const auto& k : knobs) {
    YDoubleValue* value = k.Phase ? static_cast<YDoubleValue*>(MakeValue<YPhaseValue>(*k.Field, -1.0, 1.0, 0.0))
                                  : MakeValue<YPercentValue>(*k.Field, -1.0, 1.0, 0.0);
    YKnob* knob = AddKnobToLastLayout(shapePanel, AdvancedText(k.Caption), value, false);
    knob->name = AdvancedText(k.Name);
    knob->onChange.AddRelay(&onChange);
    knob->onChange.AddRelay(k.Relay);
    ValueControls.push_back(knob);
  }
}

void YAdvancedSettingsWindow::BuildHarmonicsPanel(YPanel* right) {
  YShapeSettings& shape = Generator->EditedShapeSettings;
  YPanel* harmonics = AdvancedAddPanel(right, "Harmonics", "Harmonics", HarmonicsHelp);
  auto* harmonicsGrid = new YGridLayout(harmonics, AdvancedHarmonicsColumns);
  auto* fundamental = new YValueButton(harmonics, AdvancedNumber(1),
                                       MakeValue<AdvancedCentredPercentValue>(Generator->Fundamental, -1.0, 1.0, 1.0),
                                       false);
  AddControlWithLabel(harmonics, AdvancedNumber(1), fundamental);
  harmonicsGrid->NextCell();
  fundamental->onChange.AddRelay(&onChange);
  fundamental->onChange.AddHandler(this, &YAdvancedSettingsWindow::OnAdvancedSettingChanged);
  ValueControls.push_back(fundamental);
  for (int32_t n = AdvancedFirstHarmonic; n < AdvancedFirstHarmonic + YShapeSettings::HarmonicCount; ++n) {
    const int32_t k = n - AdvancedFirstHarmonic;
    auto* level = new YValueButton(harmonics, AdvancedNumber(n),
                                   MakeValue<YPercentValue>(shape.HarmonicLevels[k], -1.0, 1.0, 0.0), false);
    AddControlWithLabel(harmonics, AdvancedNumber(n), level);
    YString phaseName = AdvancedNumber(n);
    phaseName.Append(YTextView("phase"));
    auto* phase =
        new YValueButton(harmonics, phaseName, MakeValue<YPhaseValue>(shape.HarmonicPhases[k], 0.0, 1.0, 0.0), false);
    harmonicsGrid->InsertControl(phase);
    const int32_t tags[2] = {2 * k, 2 * k + 1};
    YValueButton* buttons[2] = {level, phase};
    for (int32_t i = 0; i < 2; ++i) {
      buttons[i]->SetTag(HarmonicTag, new int32_t(tags[i]), true);
      buttons[i]->onChange.AddRelay(&onChange);
      buttons[i]->onChange.AddHandler(this, &YAdvancedSettingsWindow::OnHarmonicValueChanged);
      ValueControls.push_back(buttons[i]);
    }
  }
}

void YAdvancedSettingsWindow::BuildPostProcessingPanel(YPanel* right) {
  YShapeSettings& shape = Generator->EditedShapeSettings;
  YPanel* post = AdvancedAddPanel(right, "PostProcessing", "Post-processing", PostProcessingHelp);
  new YGridLayout(post, AdvancedPostColumns);
  auto* wrap = new YMenuCommand(AdvancedText("Wrap"), YCaptionRef(AdvancedText("Wrap"), 0), true, &shape.PostWrap);
  wrap->onCommand.AddRelay(&onChange);
  wrap->onCommand.AddHandler(this, &YAdvancedSettingsWindow::OnAdvancedSettingChanged);
  post->AddAttachment(wrap);
  auto* postEnable =
      new YEnableCommand(&shape.PostEnable, post, YEnableCommand::ModeChildrenInput, AdvancedEnableCaption());
  postEnable->onCommand.AddRelay(&onChange);
  postEnable->onCommand.AddHandler(this, &YAdvancedSettingsWindow::OnAdvancedSettingChanged);
  post->AddAttachment(postEnable);
  const struct {
    const char* Name;
    double* Field;
    double Min, Max, Default;
    YPlainEvent* Relay;
  } postKnobs[] = {{"Offset", &shape.PostAdd, -1.0, 1.0, 0.0, &Generator->PostAddChanged},
                   {"Scale", &shape.PostScale, 0.0, 10.0, 1.0, &Generator->PostScaleChanged}};
  for (const auto& k : postKnobs) {
    YKnob* knob = AddKnobToLastLayout(post, AdvancedText(k.Name),
                                      MakeValue<YPercentValue>(*k.Field, k.Min, k.Max, k.Default), false);
    knob->name = AdvancedText(k.Name);
    knob->onChange.AddRelay(&onChange);
    knob->onChange.AddRelay(k.Relay);
    ValueControls.push_back(knob);
  }
}

void YAdvancedSettingsWindow::BuildTransformations() {
  Transformations = new YPanel(this, AdvancedText("Transformations"), true);
  Transformations->SetCaption(AdvancedText("Transformations"), AdvancedCaptionNormal);
  Transformations->Set(Flag::Collapsable);
  auto* graphs = new YStackLayout(Transformations, YStackLayout::Horizontal);
  const struct {
    const char* Name;
    const char* Caption;
    YEnvelope* Envelope;
    bool* Enable;
    const char* Help;
  } graphPanels[] = {{"Transform", "Shape", &Generator->TransformShape, &Generator->TransformEnable, TransformHelp},
                     {"AmplitudeTransform", "Amplitude", &Generator->AmplitudeShape,
                      &Generator->AmplitudeTransformEnable, AmplitudeTransformHelp}};
  YEnvelopeEditorPanel** made[2] = {&ShapeGraph, &AmplitudeGraph};
  for (int32_t i = 0; i < 2; ++i) {
    const auto& g = graphPanels[i];
    auto* panel = new YEnvelopeEditorPanel(Transformations, AdvancedText(g.Name), g.Envelope, AdvancedText(g.Caption),
                                           GraphSize, 0);
    panel->helpText = AdvancedText(g.Help);
    panel->onChange.AddRelay(&onChange);
    panel->onChange.AddHandler(this, &YAdvancedSettingsWindow::OnAdvancedSettingChanged);
    auto* enable = new YEnableCommand(g.Enable, panel, YEnableCommand::ModeChildrenInput, AdvancedEnableCaption());
    enable->onCommand.AddRelay(&onChange);
    enable->onCommand.AddHandler(this, &YAdvancedSettingsWindow::OnAdvancedSettingChanged);
    panel->AddAttachment(enable);
    graphs->AddControl(panel);
    *made[i] = panel;
  }
  if (!Generator->TransformEnable && !Generator->AmplitudeTransformEnable)
    Transformations->SetCollapsed(YCollapseState::Value(true));
  SetClientControl(Transformations);
}

YAdvancedSettingsWindow::~YAdvancedSettingsWindow() {
  Generator->OperationsChanged.Disconnect(this);
  // The children go first: the knobs and buttons point at the values.
  DeleteLayouts();
  while (!children.IsEmpty()) delete children[0];
}

// ---- changes ----

void YAdvancedSettingsWindow::OnAdvancedSettingChanged(YEventArgs* /*args*/) {
  Generator->CommitParameters();
  Generator->RenderTable();
}

void YAdvancedSettingsWindow::OnHarmonicValueChanged(YEventArgs* args) {
  auto* control = static_cast<YControl*>(args != nullptr ? args->Sender : nullptr);
  const auto* tag = control != nullptr ? static_cast<const int32_t*>(control->FindTag(HarmonicTag)) : nullptr;
  if (tag == nullptr) return;
  YEventArgs slot{.Sender = this, .Extra = uint64_t(*tag / 2)};
  YPlainEvent& event = (*tag % 2) != 0 ? Generator->HarmonicPhaseChanged : Generator->HarmonicLevelChanged;
  event.ExecuteImmediately(slot);
}

void YAdvancedSettingsWindow::OnPositionChanged(YEventArgs* /*args*/) {
  YSignalGenerator::ShowHighlightPosition.store(PositionState != YCheckBox::Unchecked);
}

void YAdvancedSettingsWindow::OnGeneratorRefresh(YEventArgs* /*args*/) { Refresh(); }

void YAdvancedSettingsWindow::Refresh(const YRect* rect) {
  for (YDraggableValueControl* control : ValueControls) control->Refresh();
  if (PositionBox != nullptr) {
    PositionState = YSignalGenerator::ShowHighlightPosition.load() ? YCheckBox::Checked : YCheckBox::Unchecked;
  }
  UpdateCustomSampleControls();
  YControl::Refresh(rect);
}

// ---- the custom sample ----

void YAdvancedSettingsWindow::UpdateCustomSampleControls() {
  for (int32_t i = 0; i < CustomSampleControls.GetCount(); ++i)
    CustomSampleControls[i]->Enable(Generator->CustomSampleLoaded);
}

void YAdvancedSettingsWindow::FinishCustomSampleEdit() {
  Generator->CommitParameters();
  Generator->RenderTable();
  UpdateCustomSampleControls();
  UpdateLayout();
  onChange.ExecuteLater(nullptr, YEventArgs{.Sender = this});
}

void YAdvancedSettingsWindow::TakeCustomSample(YSampleBuffer& sample) {
  try {
    Generator->SetCustomSample(sample);
    FinishCustomSampleEdit();
  } catch (const YException& error) {
    ShowErrorMessage(this, YCaptionRef(error.GetMessage(), AdvancedTextFlags));
  }
}

void YAdvancedSettingsWindow::OnLoadCustomSample(YButtonClickArgs* /*args*/) {
  YSampleBuffer sample;
  try {
    // The dialog reports a file it could not load itself.
    if (!LoadAudioFileDialog(this, sample, AdvancedText(LoadTitle), AdvancedText(LoadIdentifier), nullptr, YString()))
      return;
  } catch (const YException& error) {
    ShowErrorMessage(this, YCaptionRef(error.GetMessage(), AdvancedTextFlags));
    return;
  }
  TakeCustomSample(sample);
}

void YAdvancedSettingsWindow::OnClearCustomSample(YButtonClickArgs* /*args*/) {
  try {
    Generator->ClearCustomSample();
    FinishCustomSampleEdit();
  } catch (const YException& error) {
    ShowErrorMessage(this, YCaptionRef(error.GetMessage(), AdvancedTextFlags));
  }
}

// ---- presets ----

bool YAdvancedSettingsWindow::SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                                         const YString& proposedName) {
  if (!YPresetable::SavePreset(preset, index, window, quiet, proposedName)) return false;
  Generator->StoreAdvancedSettings(YSettingsArchive(YSettingsArchive::Storing, preset));
  return true;
}

bool YAdvancedSettingsWindow::LoadPreset(YXmlNode& preset, YPresetWindow* /*window*/) {
  Generator->StoreAdvancedSettings(YSettingsArchive(0, preset));
  Generator->CommitParameters();
  Generator->RenderTable();
  UpdateCustomSampleControls();
  Refresh();
  UpdateLayout();
  onChange.ExecuteLater(nullptr, YEventArgs{.Sender = this});
  return true;
}
