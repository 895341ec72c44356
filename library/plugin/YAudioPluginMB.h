#pragma once
// YAudioPluginMB: the multiband plug-in layer. It splits its input into bands
// with a crossover of one of eleven kinds, lets one nested plug-in (a band
// plug-in) process each band, optionally runs a master plug-in over the whole
// signal, and compensates and reports the latency this adds.
//
// The layer creates no band plug-ins itself: a derived class adds them in its
// constructor (AddBandPlugin), sets the options and its names. N, the number
// of band plug-ins, is fixed from then on; the band count n (1 .. N) says how
// many of them are active. The parameters and band plug-ins of the inactive
// bands stay allocated and registered.
//
// Life cycle: construct (derived class adds bands, sets options) ->
// Initialize (InitializeParameters: parameters, band count, bands attached) ->
// host parameters registered -> Setup on every change of rate, block size or
// channels -> blocks -> Deinitialize -> destroyed.
//
// Threads and locks: set-up runs under the set-up and processing locks and
// hands the configuration to every nested plug-in (their own set-up takes
// their locks after ours). ReInitializeCrossover takes the processing lock
// itself. Linked band edits run on the editor's thread behind an atomic
// guard. The latency, tail and silence-hold hooks only read.
//
// Latency alignment: set-up, the crossover rebuild and the latency refresh
// size the delay tables; the block's own check never does. A block that finds
// a band's latency changed asks for the core's latency refresh and keeps the
// alignment it has; the refresh sizes the tables on the GUI tick
// (UpdateLatency) and then reports the latency they give.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/YPointerArray.h"
#include "core/YString.h"
#include "dsp/YFFTConvolver.h"
#include "dsp/YLevelSplitter.h"
#include "dsp/YSpectralCrossover.h"
#include "params/YPanoramaParameter.h"
#include "params/YTypedParameters.h"
#include "plugin/YAnalogCrossover.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YBandAnalyzer.h"
#include "plugin/YCrossoverPositionParameter.h"
#include "plugin/YEditorInput.h"
#include "plugin/YLatencyDelayTable.h"
#include "plugin/YLinearPhaseCrossover.h"
#include "plugin/YStereoCrossoverWeights.h"
#include "system/YXmlNode.h"

class YSettingsArchive;

// The gain and mix values of one block, filled by ProcessBasicPlugin and read
// by the band stages.
struct YMultibandBlockContext {
  double InputGainStart = 1.0;
  double InputGainEnd = 1.0;
  float MixStart = 1.0f;
  float MixStep = 0.0f;
  float MixEnd = 1.0f;
  float DryStart = 1.0f;
  float DryStep = 0.0f;
  uint8_t MixRamping = 0;
  uint8_t DryRamping = 0;
};

// The per-band parameter arrays: SetCount(count, truncate) appends empty
// objects up to count, and with truncate deletes those beyond it.
class YBandGainArray : public YPointerArray<YGainParameter> {
 public:
  void SetCount(int32_t count, bool truncate);
};
class YBandPanoramaArray : public YPointerArray<YPanoramaParameter> {
 public:
  void SetCount(int32_t count, bool truncate);
};
class YLimitArray : public YPointerArray<YLockedCrossoverPositionParameter> {
 public:
  void SetCount(int32_t count, bool truncate);
};
class YBandSwitchArray : public YPointerArray<YSwitchParameter> {
 public:
  void SetCount(int32_t count, bool truncate);
};

// The options a derived class may change in its constructor.
struct YMultibandOptions {
  // No per-band host parameters, evenly spread crossovers, "Link" and the
  // band values not stored.
  bool Compact = false;
  bool DryWet = true;
  bool DryWet2 = false;
  bool InputGain = true;
  bool OutputGain = true;
  bool TempGain = false;
  // Per-band latency alignment and dry delays.
  bool LatencyCompensation = false;
  // "MasterEnabled" switches the master plug-in and is stored.
  bool SwitchableMaster = true;
  // Load defaults of "MBDryWetAffectsInputGain" and "MBDryWetAffectsOutputGain".
  bool MBDryWetAffectsInputGainDefault = false;
  bool MBDryWetAffectsOutputGainDefault = false;
};

class YAudioPluginMB : public YAudioPlugin {
 public:
  // ---- crossover kinds and analog modes ----
  static constexpr int32_t KindCount = 14;
  static constexpr int32_t AnalogModeCount = 8;
  static const char* const KindNames[KindCount];
  static const char* const AnalogModeNames[AnalogModeCount];
  static constexpr int32_t KindAnalog = 0;
  static constexpr int32_t KindAnalogLP = 1;
  static constexpr int32_t KindLinearPhase = 2;
  static constexpr int32_t KindHybrid = 3;
  static constexpr int32_t KindLevel = 4;
  static constexpr int32_t KindPanorama = 5;
  static constexpr int32_t KindMidSide = 6;
  static constexpr int32_t KindParallel = 7;
  static constexpr int32_t KindSpectrum = 8;
  static constexpr int32_t KindTonalTransient = 9;
  static constexpr int32_t KindSerial = 10;
  static constexpr int32_t DefaultAnalogMode = 3;
  // Samples the "Analog" kind adds to the tail.
  static constexpr int32_t AnalogTail = 4096;
  // The default crossover table covers 2 to 6 bands.
  static constexpr int32_t MaxDefaultBands = 6;
  static const double DefaultCrossovers[MaxDefaultBands + 1][MaxDefaultBands - 1];

  // ---- settings keys ----
  static constexpr char BandCountKey[] = "BandCount";
  static constexpr char LinkKey[] = "Link";
  static constexpr char AnalyzerElement[] = "CrossoverAnalyzer2";
  static constexpr char MasterElement[] = "master";
  static constexpr char BandElement[] = "band";

  // ---- guarded operations ----
  static constexpr char DestructorOperation[] = "YAudioPluginMB::~YAudioPluginMB";
  static constexpr char SetupLockedMBOperation[] = "YAudioPluginMB::Setup_Locked";
  static constexpr char SetupGUIOperation[] = "YAudioPluginMB::SetupGUI";
  static constexpr char StoreOperation[] = "YAudioPluginMB::Store";
  static constexpr char ReInitializeCrossoverOperation[] = "YAudioPluginMB::ReInitializeCrossover";
  static constexpr char ProcessBasicPluginOperation[] = "YAudioPluginMB::ProcessBasicPlugin";
  static constexpr char ProcessBypassedOperation[] = "YAudioPluginMB::ProcessBypassed";
  static constexpr char ProcessUpdateOperation[] = "YAudioPluginMB::ProcessUpdate";
  // The most pointer entries (buses x channel slots) a block handles; larger
  // layouts pass the input through.
  static constexpr int32_t MaxBlockEntries = 64;

  explicit YAudioPluginMB(const YPluginCreationInfo& creation);
  ~YAudioPluginMB() override;

  // The derived class's constructor: appends a band plug-in (owned).
  void AddBandPlugin(std::unique_ptr<YAudioPlugin> band);
  // The derived class's constructor: the optional master plug-in (owned).
  void SetMasterPlugin(std::unique_ptr<YAudioPlugin> master);
  // N, the number of band objects.
  int32_t GetBandObjectCount() const { return BandPlugins.GetCount(); }
  YAudioPlugin& GetBandPlugin(int32_t i) const { return *BandPlugins[i]; }
  YAudioPlugin* GetMasterPlugin() const { return MasterPlugin.get(); }

  // ---- overridden operations of the plug-in core ----
  void Deinitialize() override;
  void Store(YSettingsArchive& archive) override;
  void Setup_Locked() override;
  void SetupGUI() override;
  // The processing latency at the internal rate: the bands' latencies (at
  // this plug-in's rate), the master's and the crossover's.
  int32_t GetLatency() const override;
  int32_t GetProcessingTail() const override;
  // Silent samples to keep processing before sleeping.
  int32_t GetSleepTail() const override;
  void RegisterHostParameters() override;
  // An edit made in the editor; links it to the other active bands when
  // "Link" is on or the Alt key is held.
  void ParameterEdited(int32_t index, double value) override;
  void InitializeParameters() override;
  void RequestReset() override;
  void UpdateMaxLFOBlockSize() override;

  // ---- block path (YAudioPluginMBProcess.cpp; audio thread, no allocation) ----
  // The alignment check (a latency refresh asked for when the bands'
  // latencies moved) and the side-chain-in-use test.
  void PrepareBlock(int32_t count) override;
  // A channel the channel mode leaves unprocessed: through the analog
  // crossover's all-passes so it stays in phase with the split channels.
  void ProcessBypassed(float* samples, int32_t count, int32_t channel) override;
  void ProcessUpdate() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override;
  // One block's shape and the scratch channels carved for it, shared by the
  // stages ProcessBasicPlugin runs in turn.
  struct BlockShape {
    int32_t Count;
    int32_t Channels;  // processed channels per bus
    int32_t Slots;     // channel entries per bus in the pointer arrays
    int32_t InBuses;
    int32_t OutBuses;
    float* Sum[MaxBlockEntries] = {};
    float* BandInput[MaxBlockEntries] = {};
    float* BandOutput[MaxBlockEntries] = {};
    float* OwnOutput = nullptr;
    float* Levels = nullptr;
  };
  // Blocks that are not split into bands: nothing to process, silence when
  // there is no input, the input passed through when the buffers do not fit
  // or there are no bands. True when the block is done.
  bool FinishesBlockUnsplit(const BlockShape& block, float* const* inputs, float* const* outputs);
  // The block's input gain ramp into the context, the output gain's ends.
  void TakeBlockGains(YMultibandBlockContext& context, double& outStart, double& outEnd);
  // The mix and dry level ramps into the context.
  void TakeBlockMix(YMultibandBlockContext& context, int32_t count);
  void CarveBlockBuffers(BlockShape& block);
  // The "Level" kind's per-sample level in dB, or null for the other kinds.
  const float* ComputeLevelKindLevels(const BlockShape& block);
  // The bands one after another (serial) or side by side into the sum;
  // returns the channels holding the result.
  float* const* ProcessBandLayout(BlockShape& block, const YMultibandBlockContext& context, float* const* inputs,
                                  float* const* outputs, const float* levels, bool& parallel);
  void ApplyBlockOutputGain(const BlockShape& block, const YMultibandBlockContext& context, float* const* result,
                            double outStart, double outEnd);
  // The result to the outputs, through the master plug-in when it runs.
  void RouteBlockToOutput(const BlockShape& block, float* const* result, float* const* outputs, bool parallel);
  // Band b's input: gains, the split of the kind, latency alignment, pan.
  void PrepareBandInput(const YMultibandBlockContext& context, int32_t band, float* const* in, float* const* bandInput,
                        int32_t count, const float* levels);
  // Its stages: the band's gain ramp (band gain, input gain, mix), the
  // latency alignment of a split band, and the band's panorama.
  void TakeBandGainRamp(const YMultibandBlockContext& context, int32_t band, int32_t count, float& start, float& step);
  void AlignBandLatency(int32_t band, float* const* bandInput, int32_t count);
  void PanBandInput(const YMultibandBlockContext& context, int32_t band, float* const* bandInput, int32_t count);
  // Band b's plug-in, its dry/wet mix, mute, bypass and the sum.
  void ProcessBand(const YMultibandBlockContext& context, int32_t band, float* const* bandInput,
                   float* const* bandOutput, float* const* sum, int32_t count);
  // Scratch channels of the internal block length the block path uses.
  int32_t GetMultibandScratchChannels() const;

  // ---- parameters ----
  // Sets band count n = count (1 .. 6, at most N) and the starting crossover
  // positions and band values for it.
  void ApplyBandDefaults(int32_t count);
  void OnCrossoverKindChanged(YEventArgs* args);
  void OnLevelSlopeChanged(YEventArgs* args);
  void OnCrossoverParameterChanged(YEventArgs* args);
  void OnSpectralResolutionChanged(YEventArgs* args);

  // ---- settings ----
  // "BandCount" and the values of the active bands' parameters.
  void StoreBandCount(YSettingsArchive& archive);

  // ---- crossover ----
  // Under the processing lock: clears the rebuild flag and configures the
  // selected kind (above 10 acts as "Serial").
  void ReInitializeCrossover(bool reset);
  // The configuration proper; reset restarts the kind's filter memory.
  void ConfigureCrossover(int32_t kind, bool reset);
  // Nearest power of two of u (a tie goes to the smaller one).
  static int32_t NearestPowerOfTwo(double u);
  // The design size S of the FIR kinds at a processing rate.
  static int32_t LinearPhaseDesignSize(double sampleRate);
  static int32_t AnalogLinearPhaseDesignSize(int32_t mode, double sampleRate);
  // The record every spectral splitter is configured with.
  YSpectralSplitterSettings MakeSpectralSplitterSettings(int32_t kind) const;
  // Frequency (clamped to 20 .. 20000 Hz), normalised position and level
  // threshold (dB) of crossover j.
  double GetCrossoverFrequency(int32_t j) const;
  double GetCrossoverPosition(int32_t j) const;
  double GetCrossoverThreshold(int32_t j) const;

  // ---- latency compensation ----
  // The most bands the compensation aligns.
  static constexpr int32_t MaxAlignedBands = 32;
  // Sizes the input and dry delay tables from the bands' latencies and notes
  // what they were sized for. May allocate: set-up, the crossover rebuild and
  // the latency refresh run it, under the processing lock.
  void InitMultiBandLatencyCompensation();
  // Audio thread: whether the tables are sized for the bands' latencies now
  // (reads only).
  bool IsLatencyCompensationCurrent() const;
  // Brings the alignment up to date before the core recomputes and reports
  // the latency (the latency refresh on the GUI tick).
  bool UpdateLatency() override;

  // ---- members, in declaration order ----
  int32_t DefaultBandCount = 3;
  YMultibandOptions MBOptions;
  uint8_t DryWetAffectsInputGain = 1;
  uint8_t DryWetAffectsInputPan = 1;
  uint8_t MBDryWetAffectsInputGain = 0;
  uint8_t MBDryWetAffectsOutputGain = 1;
  uint8_t FilterSideChain = 1;
  uint8_t MasterEnabled = 1;
  // "DryWet0", "DryWet100", "DryWet20", "DryWet2100": forced mixes, set only
  // by loading settings.
  uint8_t DryWetForced0 = 0;
  uint8_t DryWetForced100 = 0;
  uint8_t DryWet2Forced0 = 0;
  uint8_t DryWet2Forced100 = 0;
  YString MasterName;
  YLimitArray Limits;
  // The alternate layouts of the crossover positions.
  YGainValue GainLayout;
  YPercentValue PercentLayout;
  YPanoramaValue PanoramaLayout;
  YBandGainArray BandGains;
  YBandPanoramaArray BandPanoramas;
  YBandSwitchArray BandMutes;
  YBandSwitchArray BandBypasses;

  YPercentParameter DryWet;
  YPercentParameter DryWet2;
  YGainParameter InputGain;
  YGainParameter OutputGain;
  YGainParameter TempGain;
  YSelectionParameter CrossoverType;
  YSelectionParameter CrossoverAnalogMode;
  YPercentParameter CrossoverLevelSlope;
  YQuadraticGainParameter CrossoverLevelValue;
  YGainParameter CSSlope;
  YPercentParameter CSSmoothing;
  YPercentParameter CSTransientRelease;
  YPercentParameter CSTransientResolution;
  YPercentParameter CSSpectralResolution;

  int32_t BandCount = 1;
  int32_t EffectiveKind = 0;
  int32_t CrossoverLatency = 0;
  uint8_t SideChainInUse = 0;
  uint8_t Link = 0;
  std::atomic<int32_t> LinkedEditGuard{0};
  std::atomic<uint8_t> RebuildCrossover{0};

  YAnalogCrossover AnalogCrossover;
  YAnalogCrossoverStateList AnalogStates;
  std::unique_ptr<YLinearPhaseCrossover> LinearPhaseCrossover;
  YPointerArray<YFFTConvolverStateArray> ConvolverStates;
  YLevelSplitter LevelSplitter;
  YStereoCrossoverWeights StereoWeights;
  YPointerArray<YSpectralSplitter> SpectralSplitters;

  YPointerArray<YAudioPlugin> BandPlugins;
  YXmlNode DefaultBandSettings;
  std::unique_ptr<YAudioPlugin> MasterPlugin;
  // The editor's spectrum analyzer; none until the editor side provides it.
  std::unique_ptr<YBandAnalyzer> BandAnalyzer;
  YBandDelayTable InputDelays;
  YBandDelayTable DryDelays;
  // What the delay tables were last sized for (under the processing lock):
  // the bands counted, the lines per band and each band's latency.
  int32_t AlignedBandCount = -1;
  int32_t AlignedLineCount = 0;
  int32_t AlignedBandLatencies[MaxAlignedBands] = {};
  // The bands' latency that alignment gives (the largest, bypassed bands
  // counted, as the reported latency counts them); -1 while no alignment
  // between two or more bands is in force.
  std::atomic<int32_t> AlignedLatency{-1};
  uint8_t CollapsedBandEditor = 0;
  uint8_t CollapsedMultiBandMeters = 1;
  // The block path's buffers, sized by set-up: sum, band input and band
  // output channels, the level array and the delayed dry channel.
  YAlignedFloatArray BlockBuffers;
  int32_t BlockBufferLength = 0;

  // The open editor's input state (not owned; set by the editor).
  YEditorInput* EditorInput = nullptr;

 private:
  // The name tables the selections point at.
  static const char* const* const KindTable;
  static const char* const* const AnalogModeTable;

  // Creates one parameter of the tables.
  void CreateMultibandParameters();
  void CreateBandParameters();
  // Whether linking applies to this edit ("Link" on, or Alt in an open
  // editor).
  bool IsLinkingRequested() const;
  // Band masks for the active bands.
  void SetBandMasks();
  // The alternate layout of every position for a kind.
  void SetPositionLayouts(int32_t kind);
  // The longest block the crossover sees: the host's largest block times
  // the oversampling factor.
  int32_t GetInternalBlockLength() const;
  // Zeroes every delay line of both tables.
  void ClearDelayLines();
  // Whether a modulator reads the side chain behind the band split: one that
  // takes audio (an audio mode) with "Enabled" and "Side-chain" on.
  virtual bool ModulatorsReadSideChain() const;
  // Clears the filter memory of the effective kind.
  void ClearCrossoverMemory(int32_t buses, int32_t channels);
  // Combines per-band values as the kind says: a sum in "Serial", else the
  // largest (at least 0).
  int32_t CombineBandValues(int32_t (*value)(YAudioPlugin&)) const;
  // Each active band's latency as the compensation aligns it (0 while
  // bypassed), for at most MaxAlignedBands bands; count receives how many.
  // Returns what AlignedLatency would hold for them. Reads only.
  int32_t ReadBandLatencies(int32_t* latencies, int32_t& count) const;
};
