#pragma once
// YStepSequence: the window that edits a step sequence, up to 32 values in
// -1..1 drawn as bars with the pointer. The sequence (its count and 32
// values) belongs to the caller and is edited in place. With a shape
// generator every step also has a step type (one of its 37 step shapes),
// and the window adds the type palette, a quantization knob, random values
// and shapes and "Base on 0%"; every edit then reaches the generator at
// once. Cancel puts back the state from the moment of opening.
//
//   YStepSequence steps(menu, YString("EnvelopeStepSequencerEditor"), YString("Step sequencer"),
//                       &count, values, nullptr, nullptr);
//   if (steps.ExecuteModal() == YButton::ResultOk) ...
//
// Presets (type "YStepSequence") hold "Count", "Quantization" (when not 1),
// all 32 "Item" values and, with a generator, the non-zero "Types" of the
// counted steps.

#include <cstdint>
#include <memory>

#include "gui/YControl.h"
#include "gui/editors/YGraphGrid.h"
#include "gui/editors/YStepGraphs.h"
#include "gui/presets/YPresetManager.h"
#include "params/YIntSpecialValue.h"
#include "params/YIntValue.h"
#include "presets/YPresetable.h"

class YBitmap;
class YButton;
class YGraphEditor;
class YKnob;
class YMenuCommand;
class YSignalGenerator;
struct YButtonClickArgs;

class YStepSequence : public YControl, public YPresetable {
 public:
  static constexpr int32_t Capacity = 32;
  static constexpr int32_t MinimumCount = 2;
  static constexpr int32_t TypeCount = 37;
  static constexpr int32_t IconSize = 32;
  static constexpr int32_t QuantizationMaximum = 100;
  static constexpr char PresetTypeName[] = "YStepSequence";

  // A top-level window owned by the parent's window. count is clamped into
  // 2..32 (written back); values holds 32 doubles. generator and owner may
  // be null (the envelope menu's private sequence).
  YStepSequence(YControl* parent, const YString& name, const YString& title, int32_t* count, double* values,
                YSignalGenerator* generator, YControl* owner);
  ~YStepSequence() override;

  // ---- presets ----
  bool SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                  const YString& proposedName) override;
  bool LoadPreset(YXmlNode& preset, YPresetWindow* window) override;

  // With a generator: commit and render, the step notifications for the
  // counted steps; then the change listeners and a repaint.
  void ApplyChanges();
  // The step grid for the count, the vertical range and the percent or
  // quantization-level grid.
  void UpdateGrids();

  // ---- handlers ----
  void OnStepSettingChanged(YEventArgs* args);
  void OnQuantizationChanged(YEventArgs* args);
  void OnCancel(YButtonClickArgs* args);
  void OnRandomValues(YButtonClickArgs* args);
  void OnRandomShapes(YButtonClickArgs* args);
  void OnTypeButton(YButtonClickArgs* args);
  void OnItemStepChanged(YEventArgs* args);
  void OnGeneratorChanged(YEventArgs* args);

  // The value a draw r gives at quantization q (1 continuous).
  static double RandomStepValue(uint32_t r, int32_t quantization);
  // The 32 x 32 picture of step shape index (0..36) in colour c1: the area
  // under the curve in its contrast colour, the curve over it.
  static void DrawTypeIcon(YBitmap& icon, int32_t index, YControl* styled);
  // The contrast colour of c: brightened to full when dark, black when
  // bright, white for black; c's alpha.
  static uint32_t ContrastColour(uint32_t argb);

  int32_t GetCount() const { return *Count; }
  int32_t GetQuantization() const { return QuantizationValue->GetNumber(); }

  YPresetManager Presets;
  // Cancel's state.
  double BackupValues[Capacity] = {};
  int32_t BackupTypes[Capacity] = {};
  int32_t BackupCount = MinimumCount;
  YGraphEditor* Editor = nullptr;
  YKnob* CountKnob = nullptr;
  std::unique_ptr<YIntValue> CountValue;
  YGraphGrid StepGrid;
  YGraphGrid PercentGrid;
  YGraphGrid LevelGrid;
  std::unique_ptr<YBitmap> Icons[TypeCount];
  YButton* TypeButtons[TypeCount] = {};
  // Without a generator the quantization stays 1 in its own slot.
  std::unique_ptr<YIntSpecialValue> QuantizationValue;
  YKnob* QuantizationKnob = nullptr;
  YMenuCommand* BaseCommand = nullptr;
  YStepShapeGraph Graph;

 private:
  int32_t* Count;
  double* Values;
  YSignalGenerator* Generator;
  YControl* OwnerEditor;
};

// The shape generator editor's step-sequencer window over the editor
// ("SignalGenerator_StepSequencer", "Step sequencer"), on the generator's
// step values and the given count, with the editor as its owner.
YStepSequence* CreateStepSequencerWindow(YControl* editor, YSignalGenerator* generator, int32_t* count);

// Runs the step editor modally over the envelope menu on the graph's steps
// (installed as the menu's step editor by InstallEnvelopeMenuTools).
class YEnvelopeGraph;
class YEnvelopeGraphMenu;
int32_t RunEnvelopeStepSequence(YEnvelopeGraphMenu& menu, YEnvelopeGraph& graph);
