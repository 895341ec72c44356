#pragma once
// YSignalGeneratorEditor: the control that edits one shape generator, which
// it owns. GUI descriptions make it as "signalgeneratoreditor". It shows the
// generator in one of two modes, picked by the generator's Mode:
// - normal: the Shape, Custom, Step and Smooth knobs, four buttons that set
//   the basic shape exactly, and the shape viewer;
// - harmonics: the harmonic count and the magnitude and phase bar graphs.
// A column on the left switches the modes and converts a normal shape into
// harmonics. The generator's preset manager gives the preset bar, the
// preset-based randomizer and clipboard copy and paste.
//
//   auto* editor = new YSignalGeneratorEditor(parent, YString("Shape"));
//   editor->onChange.AddHandler(this, &Owner::OnShapeEdited);
//
// Every edit ends the same way: the generator publishes it (committed and
// rendered), the editor repaints and fires onChange. While the editor lives
// it is the generator's Editor, and so the owner of its deferred renders: it
// takes them when the generator announces SettingsChanged.
//
// YCustomShapeEditor is the window the Custom panel's "edit" button opens
// over the generator's custom shape: an envelope editor window with a grid
// of four bars, labels 1.00 to 5.00 and presets of its own type.

#include <array>
#include <cstdint>
#include <memory>

#include "core/YEventKinds.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YCaption.h"
#include "gui/YControl.h"
#include "gui/editors/YEnvelopeEditor.h"
#include "gui/editors/YGraphGrid.h"
#include "gui/editors/YSignalTypeMenu.h"
#include "gui/editors/YStepGraphs.h"
#include "gui/presets/YPresetManager.h"
#include "params/YStepDoubleValue.h"

class YAdvancedSettingsWindow;
struct YManualEventArgs;
struct YManualWriter;
class YButton;
class YDoubleValue;
class YHarmonicsGeneratorWindow;
class YIntValue;
class YKnob;
class YShapeViewer;
class YSideLayout;
class YSideLayout;
class YSignalGenerator;
class YStepSequence;
class YValueButton;
struct YButtonClickArgs;
struct YDescriptionEntry;

// Lets GUI descriptions make "signalgeneratoreditor" elements.
void RegisterSignalGeneratorEditorMaker();

// A new caption showing the mask (borrowed) in the style colour of the index.
YCaptionRef MakeAlphaMaskCaption(YAlphaMask* mask, int32_t colorIndex);

// The basic-shape position 0..15 in steps of 0.01, shown as the generator's
// morph text ("70% Sine, 30% Harmonics").
class YShapeValue : public YStepDoubleValue {
 public:
  YShapeValue();

 protected:
  YString NumberToText(double number) const override;
};

class YCustomShapeEditor : public YEnvelopeEditorWindow {
 public:
  static constexpr char PresetType[] = "YOscillatorCustomShape";
  static constexpr char WindowName[] = "SignalGenerator_EnvelopeEditor";
  static constexpr char Title[] = "Edit the signal shape";

  // A window over the generator's custom shape, owned by the editor.
  YCustomShapeEditor(YControl* editor, YSignalGenerator* generator);
  ~YCustomShapeEditor() override;

  // The X labels: 1 + 4x with two decimals (bars 1.00 to 5.00).
  static void FormatBarPosition(YString& text, YGraphEditor* editor, double value);

  YSignalGenerator* Generator;
  YGraphGrid BarGrid;
};

class YSignalGeneratorEditor : public YControl {
 public:
  static constexpr char TypeName[] = "signalgeneratoreditor";
  static constexpr int32_t HarmonicsMinimum = 1;
  static constexpr int32_t HarmonicsMaximum = 256;
  static constexpr int32_t HarmonicsDefault = 32;
  static constexpr int32_t ViewerMinimalHeight = 170;
  static constexpr int32_t GlyphCount = 4;
  // The depths ResetToDefaults writes without committing.
  static constexpr double ResetCustomDepth = 0.25;
  static constexpr double ResetStepDepth = 0.25;
  static constexpr double ResetSmoothness = 0.5;
  // The tag under which mode and shape buttons keep their number.
  static constexpr uint32_t NumberTag = 0;

  YSignalGeneratorEditor(YControl* parent, const YString& name);
  ~YSignalGeneratorEditor() override;
  YSignalGeneratorEditor(const YSignalGeneratorEditor&) = delete;
  YSignalGeneratorEditor& operator=(const YSignalGeneratorEditor&) = delete;

  // What the registry's "signalgeneratoreditor" makes.
  static YControl* MakeDescribed(YControl* parent);
  // The help texts the editor names: "F_SignalGenerator",
  // "F_SignalGenerator_Normal", "F_SignalGenerator_Harmonics" (ended by a
  // null entry), for the product's description list.
  static const YDescriptionEntry* GetDescriptions();

  // Builds every control, stage by stage, in the order of their children.
  void BuildControls();
  // The mode buttons, the two panels and Convert from the generator's Mode.
  void UpdateModeControls();
  // The shared X grid of the harmonics graphs: lines 0..Count labelled.
  void RebuildHarmonicsGrid();

  // ---- handlers ----
  void OnParameterEdited(YEventArgs* args);
  void OnModeButton(YEventArgs* args);
  void OnConvert(YButtonClickArgs* args);
  void OnShapeButton(YButtonClickArgs* args);
  void OnHarmonicsCountChanged(YEventArgs* args);
  void OnHarmonicsGraphEdited(YEventArgs* args);
  void OnRandomHarmonics(YButtonClickArgs* args);
  void OnPresetLoaded(YEventArgs* args);
  void OnPresetsButton(YButtonClickArgs* args);
  void OnRandomizeButton(YButtonClickArgs* args);
  void OnEditCustomShape(YButtonClickArgs* args);
  // The step-sequencer window: closes a shown one, else builds it anew.
  void OnEditStepSequence(YButtonClickArgs* args);
  // The advanced settings window: built on first use, then hidden and shown.
  void OnAdvanced(YButtonClickArgs* args);
  // The "Generator" button: the harmonics generator window, made on first
  // use, then hidden and shown (YHarmonicsGeneratorWindow.cpp).
  void OnHarmonicsGenerator(YButtonClickArgs* args);
  // The "Advanced" button's document hook: a temporary advanced settings
  // window of the generator documented as a window of the manual.
  void DocumentAdvancedSettings(YManualEventArgs* args);
  // The "Generator" button's document hook, the same for the harmonics
  // generator window.
  void DocumentHarmonicsGenerator(YManualEventArgs* args);
  // The "edit" buttons' document hooks: a temporary custom shape editor and
  // a temporary step-sequencer window on the generator's steps.
  void DocumentCustomShapeEditor(YManualEventArgs* args);
  void DocumentStepSequencer(YManualEventArgs* args);
  // The generator's notifications: the controls show its values again.
  void OnGeneratorRefresh(YEventArgs* args);
  void OnEnvelopeRefresh(YValueEventArgs* args);
  // SettingsChanged: a render deferred to the editor is taken now.
  void OnGeneratorSettingsChanged(YEventArgs* args);

  // ---- the control operations replaced here ----
  int32_t GetResizeFlags() override { return 3; }
  void UpdateRectangles() override;
  void Refresh(const YRect* rect = nullptr) override;
  void StoreInfo(YXmlNode& node) override;
  bool QueryTraitB() override { return true; }
  void ResetToDefaults() override;
  // The manual's hook: the harmonics panel documented, back to normal mode.
  void WriteDocumentation(YManualWriter& writer) override;
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;

  YSignalGenerator* GetGenerator() const { return Generator; }
  YIntValue* GetHarmonicsValue() const { return HarmonicsValue; }

  // ---- members ----
  YControl* NormalPanel = nullptr;
  YControl* HarmonicsPanel = nullptr;
  YButton* ModeShapeButton = nullptr;
  YButton* ModeHarmonicsButton = nullptr;
  YButton* ConvertButton = nullptr;
  YShapeViewer* Viewer = nullptr;
  YValueButton* HarmonicsButton = nullptr;
  // Sine, rectangle, triangle and saw.
  YAlphaMask Glyphs[GlyphCount];
  // The generator (owned: moving it out leaves the editor without one).
  std::unique_ptr<YSignalGenerator> OwnedGenerator;
  YKnob* ShapeKnob = nullptr;
  YKnob* CustomKnob = nullptr;
  YKnob* StepKnob = nullptr;
  YKnob* SmoothKnob = nullptr;
  YShapeValue ShapeValue;
  std::unique_ptr<YDoubleValue> CustomValue;
  std::unique_ptr<YDoubleValue> StepValue;
  std::unique_ptr<YDoubleValue> SmoothValue;
  YHarmonicsGraphs Harmonics;
  // The signal-type menu and its icons.
  YSignalTypeMenu ShapeMenu;
  YPresetManager Presets;
  // The custom-shape window (owned), or null.
  YCustomShapeEditor* CustomShapeWindow = nullptr;
  // The step-sequencer window (owned), or null, and the step count it edits
  // (written into the generator with every edit).
  YStepSequence* StepSequencerWindow = nullptr;
  int32_t StepSequencerCount = 8;
  // The advanced settings window (owned), or null.
  YAdvancedSettingsWindow* AdvancedSettingsWindow = nullptr;
  // The harmonics generator window (owned), or null.
  YHarmonicsGeneratorWindow* HarmonicsGeneratorWindow = nullptr;

 private:
  // Commit, render, repaint, onChange.
  void ApplyEdit();
  // The render the generator deferred to its editor.
  void TakePendingRender();
  void DrawGlyphs();
  YButton* AddShapeButton(YControl* parent, const char* name, int32_t glyph, int32_t shape);
  // The stages of BuildControls.
  void BuildPresetCommands();
  void BuildModeColumn();
  void BuildModePanels();
  void BuildNormalPanel();
  void BuildShapePanel(YControl* shapePanel);
  void BuildDepthPanels(YControl* depths);
  YControl* BuildAdvancedPanel(YControl* depths);
  void WireNormalControls();
  void BuildHarmonicsColumn();
  void BuildHarmonicsGraphs();
  void SubscribeToGenerator();
  // A depth that blends a shape in (custom, step): a panel with its knob and
  // the button that edits the shape. Returns the panel.
  struct BlendPanel {
    const char* Name;
    const char* ValueName;
    YValue* Value;
    const char* KnobHelp;
    int32_t EditIcon;
    const char* EditHelp;
    void (YSignalGeneratorEditor::*OnEdit)(YButtonClickArgs*);
    void (YSignalGeneratorEditor::*OnDocument)(YManualEventArgs*);
  };
  YControl* AddBlendPanel(YControl* depths, const BlendPanel& blend, YKnob*& knob);
  // The "Presets" and "Randomize" buttons into the row.
  void AddPresetButtons(YControl* parent, YSideLayout* row);
  YGraphEditor* AddHarmonicsEditor(const char* name, const char* caption, YHarmonicsGraph& graph, float* values,
                                   YPlainEvent* relay);
  // The generator's notifications that refresh the controls.
  std::array<YPlainEvent*, 5> RefreshEvents() const;
  // Whether SaveState and LoadState carry the generator's settings.
  bool CarriesGeneratorState() const;

  YSignalGenerator* Generator = nullptr;
  YIntValue* HarmonicsValue = nullptr;
};
