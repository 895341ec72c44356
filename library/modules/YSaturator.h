#pragma once
// YSaturator: the saturation module ("Saturator"; older chains name it
// "Limiter"). It drives the signal into one of nine waveshaper curves, can
// add even harmonics, clips, adds generated harmonics and wraps all of it in
// a compander that compresses before the shaping and undoes the compression
// after it; the output gain (or, in the limiter style, the ceiling) follows.
//
// The same class is the band processor of the multiband saturator and, in
// other enclosing plug-ins, a limiter-style stage, so the parameters it
// creates depend on what encloses it: InitializeParameters first works out
// the variant (YSaturatorVariant) from the enclosing plug-in's class name and
// two inherited core options, then creates only that variant's parameters.
// A parameter the variant does not create keeps an empty display name and
// counts as absent on the signal path.
//
// Threads: the update hook, the processing set-up and the block path run on
// the audio thread under the module's processing lock. The block path
// (ProcessBasicPlugin, RunChain) allocates nothing: its work buffers come
// from the processing set-up.

#include <atomic>
#include <cstdint>
#include <memory>

#include "dsp/YDynamicsDetector.h"
#include "gui/editors/YGraph.h"
#include "gui/editors/YGraphGrid.h"
#include "modules/YCompanderRatioParameter.h"
#include "modules/YSaturatorCurveGraph.h"
#include "modules/YSaturatorState.h"
#include "params/YTypedParameters.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YDirectParameter.h"

// Which parameters and stages a saturator has, from what encloses it.
struct YSaturatorVariant {
  // The enclosing plug-in's class is the multiband saturator, the multiband
  // limiter or the maximizer.
  bool InSaturatorMB = false;
  bool InLimiterMB = false;
  bool InMaximizer = false;
  // The module's own class is "YSaturator".
  bool OwnClass = false;
  bool LimiterStyle = false;
  // Not enclosed by any of those three, and of its own class.
  bool Standalone = false;
  // The transfer-curve display is shown.
  bool ShowGraph = false;
  // The mode "Disabled" and the antialiasing and harmonics parameters exist.
  bool HasSaturationSwitch = false;
  bool HasClipping = false;
  bool HasCompander = false;
  // Input gain "Gain" and harmonics gain "HGain" (else "GainIn" and "Gain").
  bool ShortIdentifiers = false;
  // The output gain is a ceiling (-R..0 dB).
  bool Ceiling = false;
};

class YSaturator : public YAudioPlugin {
 public:
  static constexpr char ClassName[] = "YSaturator";
  static constexpr char CategoryName[] = "Distortion";
  static constexpr char TypeName[] = "Saturator";
  // What the constructor writes into two further name fields.
  static constexpr char AliasName[] = "Fennick";
  // A creation name containing this marks a module whose stored input gain
  // counted half (see Store).
  static constexpr char HalfgainMark[] = "Kettleby";
  static constexpr char HalfgainKey[] = "halfgain";
  // Enclosing classes that change the variant.
  static constexpr char SaturatorMBClassName[] = "YSaturatorMB";
  static constexpr char LimiterMBClassName[] = "Garrowby";
  static constexpr char MaximizerClassName[] = "Brantock";
  // The inherited core options read by the variant (the plug-in's second
  // option byte): short identifiers and clipping; the wide gain range.
  static constexpr uint8_t ShortIdentifiersOption = 0x08;
  static constexpr uint8_t WideGainOption = 0x80;
  // Gain range R in dB with and without the wide option.
  static constexpr double WideGainRange = 48.0;
  static constexpr double NarrowGainRange = 24.0;

  // The modes; index = waveshaper type, the last switches the saturation off.
  static constexpr int32_t ModeCount = 10;
  static constexpr int32_t DisabledMode = 9;
  static const char* const ModeNames[ModeCount];
  // Host ordering keys.
  static constexpr int32_t InputGainKeyInSaturatorMB = 90000;
  static constexpr int32_t ClipKeyInSaturatorMB = 712;
  static constexpr int32_t ClipKey = 110000;
  static constexpr int32_t ClipAtEndKey = 140400;
  static constexpr int32_t HarmonicsKey = 6;
  static constexpr int32_t CompanderKey = 140500;
  // The compander's transfer curve: its top in dB and the processor's range.
  static constexpr double CompanderTop = 20.0;
  static constexpr double CompanderRange = 96.0;
  static constexpr double CompanderMakeupWeight = 0.5;
  // The ratio that reads "Infinity" and the ratio it stands for.
  static constexpr double InfiniteRatioSetting = 20.0;
  static constexpr double InfiniteRatio = 1.7e308;
  // The level item's line colour.
  static constexpr uint32_t LevelColour = 0xFFFFFFFFu;

  // The registry's factory: a new module with the module flag set.
  static std::unique_ptr<YAudioPlugin> Create(const YPluginCreationInfo& creation);

  explicit YSaturator(const YPluginCreationInfo& creation);
  ~YSaturator() override;

  // The core's own, then the variant, then the variant's parameters with
  // ranges, defaults, names, host keys and update-request bits, in panel
  // order.
  void InitializeParameters() override;
  // Reconfigures the waveshaper and the compander from the parameters.
  void UpdateHook() override;
  // The core's Store, then the module's rules: "halfgain", and the clipping
  // switches of older settings.
  void Store(YSettingsArchive& archive) override;
  // Processing set-up: the core's, then the state sized to the channels and
  // the longest block.
  void PrepareArpeggiator() override;
  // Audio thread: the saturation chain on the module's state, then the output
  // gain (in the limiter style also the ceiling of the core's limiter).
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override;
  // The direct path, when an enclosing chain runs the module directly: a
  // YSaturatorState per processor, sized to the channels and the longest
  // block with its detector channels attached; once per block the pending
  // update and the block records of the input gain, output gain and dry/wet;
  // then the input gain into work buffers, the saturation chain (which then
  // uses a mix and an input gain of 1), the output gain and the linear dry/wet
  // with the unprocessed inputs. DirectNotSupported for a state that does not
  // fit the block (the block path then runs).
  bool ProcessesDirectly() const override { return true; }
  std::unique_ptr<YDirectState> CreateDirectState() override;
  bool PrepareDirectState(YDirectState& state) override;
  void PrepareDirect() override;
  int32_t ProcessDirect(YVoiceModulationContext* context, YDirectState* state, float* const* inputs,
                        float* const* outputs, int32_t length, bool accumulate) override;
  // No output after the input ends.
  int32_t GetProcessingTail() const override { return 0; }
  // The module has no settings beyond its parameters and no editor of its own.
  void SettingsLoaded() override {}
  void RefreshEditorIfPending() override {}
  // GUI side: the core's update, then, with a display editor attached, the
  // level item takes the current display level and is refreshed.
  void ProcessUpdate() override;

  // GUI side: the display's graph editor shows the transfer curve and the
  // level item (added in that order), until it or the module goes.
  void AttachDisplay(YGraphEditor& editor);
  // The display's graph editor: the level item's, which forgets an editor
  // when the editor is destroyed, so the module never holds a dead one.
  YGraphEditor* GetDisplayEditor() const { return LevelGraph.GetEditor(); }

  // Audio thread: compression, display level, saturation, clipper, harmonics,
  // restoration and the clip at the end, over the state's channels, from the
  // inputs to the outputs (the same arrays allowed). A block longer than the
  // state's block length passes through unprocessed.
  void RunChain(YSaturatorState& state, const float* const* inputs, float* const* outputs, int32_t length);

  // Whether the module's own class name is `name` over its whole length,
  // accents folded, case kept.
  bool IsOwnClass(YTextView name) const;

  const YSaturatorVariant& GetVariant() const { return Variant; }
  bool IsHalfgain() const { return Halfgain; }
  bool IsSaturationOn() const { return SaturationOn; }
  bool IsCompanderOn() const { return CompanderOn; }
  // The display's input level, smoothed. The block path writes it and the
  // editor reads it, each once, without a lock.
  double GetDisplayLevel() const { return DisplayLevel.load(std::memory_order_relaxed); }
  YSaturatorState& GetState() { return State; }
  YDynamicsDetector& GetDetector() { return Detector; }

 private:
  // Works out the variant from the enclosing plug-in and the inherited options.
  void ComputeVariant();
  // The parameter groups the variant has, in the order hosts list them:
  // input and output gains (or the ceiling), the shaping controls, the
  // clipper's switches, the harmonics panel and the compander panel.
  void InitGainParameters(double range);
  void InitShapingParameters();
  void InitClippingParameters();
  // Which clipping switches the variant has (a switch it lacks has no name),
  // noted once its parameters are made and again at each set-up, so that the
  // audio thread does not ask for the names every block.
  void NotePresentSwitches();
  // Whether the clip runs at the end of the chain: its switch present and on.
  bool ClipsAtEnd() const { return ClippingAtEndPresent && ClippingAtEnd.IsOn(); }
  void InitHarmonicsParameters(double range);
  void InitCompanderParameters();
  // Connects the update request to the parameters whose changes need the
  // update hook (output gain and dry/wet are read every block instead).
  void ConnectUpdateRequests();
  // The compander's detector from its parameters (set-up work: allocates).
  void ConfigureCompander();
  // Sets the update request; connected to the parameters that ask for the
  // update hook.
  void OnUpdateRequest(YEventArgs* args);

  const char* const* ModeTable = ModeNames;

 public:
  // Decibels, -R..R.
  YGainParameter InputGain;
  // Decibels, -R..R, or the ceiling -R..0.
  YGainParameter OutputGain;
  // 0 dry .. 1 wet.
  YPercentParameter DryWet;
  // The square root of the amplitude where the linear region ends.
  YQuadraticGainParameter Threshold;
  // 0..5.
  YPercentParameter EvenHarmonics;
  YSelectionParameter Mode;
  YSwitchParameter EnableClipping;
  YSwitchParameter ClippingAtEnd;
  YSwitchParameter Antialiasing;
  YPanelSwitchParameter HarmonicsPanel;
  // Decibels, -R..R.
  YGainParameter HarmonicsGain;
  // -1..1 each: the 2nd to 5th harmonic.
  YPercentParameter Harmonic2;
  YPercentParameter Harmonic3;
  YPercentParameter Harmonic4;
  YPercentParameter Harmonic5;
  YPanelSwitchParameter CompanderPanel;
  YPercentParameter CompanderDryWet;
  // Decibels, -20..20.
  YGainParameter CompanderOutput;
  // The square root of the amplitude, 0.01..1.
  YQuadraticGainParameter CompanderThreshold;
  YCompanderRatioParameter CompanderRatio;
  // Seconds.
  YTimeParameter CompanderAttack;
  YTimeParameter CompanderRelease;
  // The display's input level item (white): its Value is the level the last
  // update took (LevelShown), its ValueChanged the change event.
  YScaledGraph LevelGraph;
  // The transfer curve; its unit is the module's state once the variant shows
  // the graph.
  YSaturatorCurveGraph CurveGraph;
  // The display's grid, for the editor side to build and show.
  YGraphGrid GraphGrid;

 private:
  YDynamicsDetector Detector;
  // The compander's detector settings, kept so that the update hook rebuilds
  // its curve in the point objects the set-up reserved.
  YDynamicsDetectorSettings CompanderCurveSettings;
  YSaturatorState State;
  // The block scratch channel of the direct path's first work buffer (after
  // the direct stages' two value channels).
  static constexpr int32_t DirectWorkChannel = 2;
  // Counts the compander's configurations, so that a direct state attaches
  // its detector channels again after a new one.
  int32_t CompanderConfiguration = 0;
  // The direct path's block records of the input gain, output gain and
  // dry/wet.
  YDirectParameter DirectInputGain;
  YDirectParameter DirectOutputGain;
  YDirectParameter DirectDryWet;
  YSaturatorVariant Variant;
  bool Halfgain = false;
  bool SaturationOn = true;
  bool CompanderOn = false;
  // Which clipping switches the variant has (NotePresentSwitches).
  bool EnableClippingPresent = false;
  bool ClippingAtEndPresent = false;
  std::atomic<double> DisplayLevel{0.0};
  // The GUI side's copy of the display level, which the level item shows.
  double LevelShown = 0.0;
  // The compander settings of the last configuration, so that the update
  // hook rebuilds the detector only when they change.
  static constexpr int32_t CompanderSettingCount = 7;
  double CompanderSettings[CompanderSettingCount] = {-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0};
};
