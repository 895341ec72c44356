#pragma once
// YAdvancedSettingsWindow: the shape generator editor's window for the less
// used settings of its generator: the global switches, the custom sample,
// phase and skew, harmonics 2 to 8 beside the fundamental, post-processing
// and the shape and amplitude transformation graphs. Every control writes the
// generator's edited settings directly; a change reaches the editor through
// the window's onChange (which commits and renders) and the generator's host
// parameters through the generator's change event of the setting.
//
//   auto* window = new YAdvancedSettingsWindow(generator, editor);
//   window->onChange.AddHandler(editor, &YSignalGeneratorEditor::OnParameterEdited);
//   window->ShowWindow();
//
// Its presets (type "YOscillator_AdvancedSettings") hold exactly the
// generator's advanced settings store ("Operations" and "CustomSample"), so
// a preset never touches the basic shape or the switches.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YArray.h"
#include "gui/YControl.h"
#include "gui/presets/YPresetManager.h"
#include "presets/YPresetable.h"

class YCheckBox;
class YDoubleValue;
class YDraggableValueControl;
class YEnvelopeEditorPanel;
class YPanel;
class YSampleBuffer;
class YSignalGenerator;
struct YButtonClickArgs;

class YAdvancedSettingsWindow : public YControl, public YPresetable {
 public:
  static constexpr char WindowName[] = "SignalGenerator_AdvancedSettings";
  static constexpr char Title[] = "Advanced settings";
  static constexpr char PresetTypeName[] = "YOscillator_AdvancedSettings";
  static constexpr char LoadTitle[] = "Load a custom sample";
  static constexpr char LoadIdentifier[] = "AudioFileAnalysis";
  static constexpr int32_t MinimalClientWidth = 300;
  static constexpr int32_t GraphSize = 220;
  // The harmonic value buttons keep 2k (level) or 2k + 1 (phase) under this
  // tag, k being the slot of harmonic k + 2.
  static constexpr uint32_t HarmonicTag = 0;

  // A top-level window over the editor, on the generator (borrowed).
  YAdvancedSettingsWindow(YSignalGenerator* generator, YControl* editor);
  ~YAdvancedSettingsWindow() override;

  // ---- presets ----
  bool SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                  const YString& proposedName) override;
  bool LoadPreset(YXmlNode& preset, YPresetWindow* window) override;

  // ---- the control operations replaced here ----
  // The controls show the generator's values again.
  void Refresh(const YRect* rect = nullptr) override;

  // ---- handlers ----
  void OnAdvancedSettingChanged(YEventArgs* args);
  void OnHarmonicValueChanged(YEventArgs* args);
  void OnLoadCustomSample(YButtonClickArgs* args);
  void OnClearCustomSample(YButtonClickArgs* args);
  void OnPositionChanged(YEventArgs* args);
  void OnGeneratorRefresh(YEventArgs* args);

  // The sample as the custom sample (what "Load sample" does after its
  // file window): an error is shown and the previous sample kept.
  void TakeCustomSample(YSampleBuffer& sample);
  // "Depth" and "Clear sample" by the generator's CustomSample flag.
  void UpdateCustomSampleControls();

  YSignalGenerator* GetGenerator() const { return Generator; }

  YEnvelopeEditorPanel* ShapeGraph = nullptr;
  YEnvelopeEditorPanel* AmplitudeGraph = nullptr;
  // Enabled only while a custom sample is loaded: "Depth", "Clear".
  YArray<YControl*, 2> CustomSampleControls;
  YPresetManager Presets;
  YControl* Transformations = nullptr;
  // Null when the generator had no playback position at construction.
  YCheckBox* PositionBox = nullptr;

 private:
  // The value of a knob or value button bound to the field: range, default,
  // the field clamped into the range.
  template <class Value>
  Value* MakeValue(double& field, double min, double max, double defaultNumber);
  // Commit, render, the list enabled, layout, the change event posted.
  void FinishCustomSampleEdit();
  YCheckBox* AddSwitch(YControl* panel, const char* name, const char* caption, bool* state, const char* help);
  // The window's panels, built in turn by the constructor: the left column's
  // settings, custom sample and shape panels, the right column's harmonics
  // and post-processing panels, and the transformation graphs below them.
  void BuildSettingsPanel(YPanel* left);
  void BuildCustomSamplePanel(YPanel* left);
  void BuildShapePanel(YPanel* left);
  void BuildHarmonicsPanel(YPanel* right);
  void BuildPostProcessingPanel(YPanel* right);
  void BuildTransformations();

  YSignalGenerator* Generator;
  std::vector<std::unique_ptr<YDoubleValue>> Values;
  // Every knob and value button, for Refresh.
  std::vector<YDraggableValueControl*> ValueControls;
  uint8_t PositionState = 0;
};
