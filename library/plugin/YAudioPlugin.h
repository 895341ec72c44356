#pragma once
// YAudioPlugin: the class every plug-in object of the framework derives from
// (the product's plug-in, each module of a chain, each band of a multiband
// plug-in). On top of YAudioPluginBase it holds what running audio needs: the
// option record, the built-in oversampling and bypass parameters, channel and
// surround configuration, the oversampler and latency-compensation delays,
// limiter and automatic-gain state, sleep counters and the block lengths of
// modulators and sub-blocks.
//
// Life cycle: construct -> Initialize -> Setup / SetupAndReportLatency (on the
// host's set-up thread, whenever rate, channels, block size or the
// oversampling in force change) -> ProcessBlock (audio thread) -> Deinitialize.
//
// Threads and locks. Set-up takes the setup lock, then the processing lock
// (then, when it must, the parameter-list lock); never the other way round.
// The audio thread only tries the setup lock and passes the block through
// while a set-up holds it. Set-up sizes every buffer the block path uses
// (delay lines, resampler states for MaxBlockLength host samples, the AGC
// unit, the limiter states, BlockScratch, the pending-MIDI room), so the block
// path neither allocates nor waits.
//
// Deferred latency refresh: RequestDeferredSetup (or UserRequest2 fired with a
// non-zero Extra) sets DeferredSetupCountdown to a quarter second of host
// samples. The block path counts it down; when it reaches 0 it must not run
// the refresh itself (that takes locks and allocates) but calls
// RequestLatencyRefresh(), which posts LatencyRefreshRequest. Its handler runs
// on the GUI tick: it takes the locks, sets the latency compensation up again
// and reports a changed latency (RefreshLatency). Audio passes through while it
// holds the setup lock.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/YArray.h"
#include "core/YCriticalSection.h"
#include "core/YEventKinds.h"
#include "core/YPointerArray.h"
#include "core/YRefArray.h"
#include "core/YString.h"
#include "dsp/YAlignedBuffer.h"
#include "dsp/YDelayLine.h"
#include "graphics/YImageLibrary.h"
#include "params/YMultiParameter.h"
#include "params/YMultiParameterOwner.h"
#include "midi/YArp.h"
#include "midi/YMIDIController.h"
#include "midi/YMIDINoteController.h"
#include "midi/YMIDIOutput.h"
#include "params/YModulationSource.h"
#include "params/YTypedParameters.h"
#include "plugin/YAudioPluginBase.h"
#include "plugin/YDryLine.h"
#include "plugin/YEditorWindowInterface.h"
#include "plugin/YGainCompensation.h"
#include "plugin/YOversampler.h"
#include "plugin/YSurroundSettings.h"

class YAudioPlugin;
class YControl;
class YParameterLock;
struct YModuleSnapshotRecord;
class YPluginDescription;
struct YModulePresetEntry;
struct YAutomationOptions;
struct YInternalAudioChannel;
struct YSubBlockChannels;
struct YDirectParameter;
class YModulationSourceList;
class YVoiceModulationContext;

// What a module keeps for one processor of an enclosing chain's direct path
// (YAudioPlugin::CreateDirectState); the chain owns it.
class YDirectState {
 public:
  virtual ~YDirectState() = default;
};

// Limits, counts and option bits that products, modules and the plug-in
// description fill before Initialize. Unnamed fields keep their defaults for
// the subsystems that read them.
struct YPluginOptions {
  // StateFlags
  static constexpr uint8_t NoModulation = 0x01;
  static constexpr uint8_t ModulationObjectsExist = 0x02;
  static constexpr uint8_t ArpeggiatorExists = 0x04;
  static constexpr uint8_t BypassCallsOutputHook = 0x20;
  static constexpr uint8_t HideOversampling = 0x80;
  // LifeFlags
  static constexpr uint8_t Initialized = 0x01;
  // CountFlags
  static constexpr uint8_t ManyMultiParameters = 0x02;  // 16 or more
  static constexpr uint8_t MostMultiParameters = 0x01;  // 32 or more (with bit 1)
  static constexpr uint8_t NestedCount = 0x08;
  // HostListFlags
  static constexpr uint8_t ListSubPluginParameters = 0x04;
  static constexpr uint8_t CollectSubPluginMIDI = 0x08;
  static constexpr uint8_t KeepSubPluginBuses = 0x10;
  // SourceFlags
  static constexpr uint8_t NoteSourceSource = 0x20;
  // StoreFlags
  static constexpr uint8_t MultiParametersExist = 0x02;
  static constexpr uint8_t RegisterSubPluginMultiParameters = 0x20;
  static constexpr uint8_t NestedStore = 0x40;
  // FeatureFlags
  static constexpr uint8_t BypassParameter = 0x10;
  static constexpr uint8_t AGCOption = 0x20;
  static constexpr uint8_t LimiterOption = 0x40;
  static constexpr uint8_t AuditionDifferenceOption = 0x80;
  // ModulationFlags
  static constexpr uint8_t ModulationBit3 = 0x08;
  static constexpr uint8_t CreateArpeggiator = 0x20;
  static constexpr uint8_t CreateParameterLock = 0x40;
  static constexpr uint8_t CreateNoteSource = 0x80;
  // ParameterFlags
  static constexpr uint8_t ListOversampling = 0x01;
  static constexpr uint8_t ProcessingOptions = 0x08;
  static constexpr uint8_t SynchronizePhase = 0x40;
  static constexpr uint8_t Sinc = 0x80;
  // SetupFlags
  static constexpr uint8_t SurroundCapable = 0x02;
  static constexpr uint8_t ModulatorsUseSideChain = 0x04;
  static constexpr uint8_t OnlyMultiParametersExposed = 0x08;
  static constexpr uint8_t ResetOnPreset = 0x80;
  // RunOptions
  static constexpr uint8_t ReplacementLogWindow = 0x02;
  static constexpr uint8_t IntelligentSleepDefault = 0x04;
  static constexpr uint8_t IntelligentSleep = 0x08;
  static constexpr uint8_t AlwaysResetAfterSetup = 0x10;
  static constexpr uint8_t OwnCeiling = 0x20;
  static constexpr uint8_t OversamplingByRate = 0x40;
  static constexpr uint8_t OversamplingByRateApplied = 0x80;

  int32_t MinChannels = 1;
  int32_t MaxChannels = 8;
  uint8_t StateFlags = 0x08;
  uint8_t LifeFlags = 0x30;
  uint8_t CountFlags = 0x30;
  uint8_t Byte1 = 0x05;
  int32_t Ints1[8] = {-1, 0, 2, 16, 2, 600, 200, 110000};
  int32_t Int2 = 0;
  int32_t MultiParameterCount = 4;
  int32_t PreferredMultiParameterCount = 0;
  int32_t Ints3[4] = {0, 0, 0, 0x7FFFFFFF};
  uint8_t Byte2 = 0;
  int32_t ModulatorCount = 0;
  int32_t FirstWideModulator = 0x7FFFFFFF;
  int32_t MIDIControllerCount = 32;
  uint8_t ShareFlags = 0x14;
  uint8_t HostListFlags = 0x1E;
  uint8_t SourceFlags = 0x28;
  uint8_t StoreFlags = 0x15;
  uint8_t Byte3 = 0x1E;
  uint8_t MeterFlags = 0x04;
  uint8_t Byte4 = 0;
  int32_t Ints4[3] = {-48, 48, 12};
  int32_t MeterChannelLimit = 8;
  uint8_t FeatureFlags = BypassParameter | AGCOption | LimiterOption;
  uint8_t ModulationFlags = 0x9D;
  uint8_t ParameterFlags = 0x2B;
  uint8_t SetupFlags = 0x37;
  uint8_t RunOptions = 0x0E;
  int32_t OversamplingFactor = 1;
  int32_t Int5 = 1024;
  // The editor window may be resized by the user.
  uint8_t Resizable = 1;
  // The editor's size is kept with the plug-in's settings (the product's
  // "EditorSize2").
  uint8_t StoresEditorSize = 0;
  // The processing's de-noising option.
  uint8_t Denoising = 1;
};

// Coefficients of the output peak limiter; its processing is the block path's.
struct YLimiterState {
  double InputWeight = 1.0;
  double PreviousWeight = 0.0;
  double Attack = 0.0;
  double Release = 0.0;
  double PowerHold = 0.0;
};

// One entry of the channel-mode table.
struct YChannelMode {
  const char* Name;
  int32_t Channels;  // channels the chain processes
  int32_t Limit;     // most host channels the mode takes
  bool MidSide;
};

class YAudioPlugin : public YAudioPluginBase, public YMultiParameterOwner, public YArpOwner, public YMIDIOutput {
 public:
  static constexpr int32_t OversamplingItemCount = 15;
  static constexpr int32_t OversamplingFactors[OversamplingItemCount] = {1,  2,  3,  4,   5,   6,   7,   8,
                                                                         16, 32, 64, 128, 256, 512, 1024};
  static constexpr int32_t ChannelModeCount = 13;
  static constexpr int32_t ChannelModeSurround = 11;
  static constexpr int32_t ChannelModeAmbisonics = 12;
  static const YChannelMode ChannelModes[ChannelModeCount];

  // RunFlags
  static constexpr uint8_t RunOffline = 0x01;
  static constexpr uint8_t RunResetPending = 0x02;
  static constexpr uint8_t RunBlockPath = 0x04;
  // SleepFlags
  static constexpr uint8_t SleepTailPhase = 0x01;
  static constexpr uint8_t SleepInSetup = 0x08;
  // The asleep marker of SleepCountdown.
  static constexpr int32_t AsleepMarker = -100000000;
  // Host block length assumed until the host tells its largest one.
  static constexpr int32_t DefaultMaxBlockLength = 4096;

  static constexpr char UnusableSettingsMessage[] = "The settings hold nothing this plug-in can use.";
  static constexpr char IncompleteStateMessage[] = "The settings lack a part of this plug-in's state.";
  // The editor's notice after a host state that lacked parts of the
  // plug-in's state: the rest was loaded, those parts took their defaults.
  static constexpr char PartialStateNotice[] =
      "The saved settings lacked a part of this plug-in's state. The rest was loaded; the missing part took its "
      "default settings.";
  static constexpr char SetupOperation[] = "YAudioPlugin::Setup";
  static constexpr char SetupLockedOperation[] = "YAudioPlugin::Setup_Locked";
  static constexpr char DestroyPluginWindowOperation[] = "YAudioPlugin::DestroyPluginWindow";

  // Process-wide configuration, read once from "YPluginConfiguration.xml" by
  // the first plug-in object constructed.
  struct GlobalConfiguration {
    std::atomic<uint8_t> ACM{0xFF};  // 0xFF until loaded
    uint8_t Surround = 0;
    uint8_t Ambisonics = 0;
    uint8_t ConfirmationEnabled = 1;
    uint8_t DefaultColorsByType = 1;
    uint8_t AllowStyleChangeToFit = 1;
  };
  static GlobalConfiguration& GetGlobalConfiguration();
  // Fills the global configuration from "YPluginConfiguration.xml" of the
  // module (defaults when missing).
  static void LoadGlobalConfiguration(const YString& moduleName);
  // For tests: the next plug-in constructed reads the file again.
  static void ResetGlobalConfigurationForTest();
  // The root state-flag bit: nested plug-ins attached to this one get locks
  // of their own.
  static constexpr uint8_t StateOwnLocks = 0x01;

  // The record {parameter index, value} of ParameterChanged.
  struct ParameterChangedArgs {
    YEventQueue* Queue = nullptr;
    void* Sender = nullptr;
    int32_t Index = 0;
    double Value = 0.0;
  };

  explicit YAudioPlugin(const YPluginCreationInfo& creation);
  ~YAudioPlugin() override;

  // ---- life cycle ----
  void Initialize() override;
  void Deinitialize() override;
  virtual void InitializeParameters();
  virtual void InitializeProcessing();
  virtual void InitializeLinks() {}
  void DestroyPluginWindow();
  // The smart-interpolation limit: the block length of smooth parameter
  // interpolation, kept in both of its places in the shared option record.
  void SetSmartInterpolationLimit(int32_t limit);
  int32_t GetSmartInterpolationLimit() const;

  // Makes count multiparameters (indexes 0 to count - 1) and sets the count
  // flags.
  virtual void CreateMultiParameters(int32_t count);
  // The subsystems that make these objects set them up; the core keeps only
  // their counts and option bits.
  virtual void CreateModulators(int32_t count);
  virtual void CreateMIDIControllers(int32_t count);
  virtual void CreateNoteControllers(int32_t count);

  // ---- settings (YAudioPluginStore.cpp, YAudioPluginStoreLock.cpp) ----
  // The plug-in's element of the settings tree: "#", the stored parameters,
  // "Version" (not for a plug-in without modulation), the global options
  // (not in presets), the multiparameters and modulators in two passes
  // around the rebuilt parameter list, the MIDI controllers, "Arp",
  // "ParamLock" and the options. Loading replaces rather than merges and
  // ends with Setup. Loading into a running plug-in goes through StoreLock.
  static constexpr char StoreGlobalOperation[] = "YAudioPlugin::StoreGlobal";
  static constexpr char StoreModulatorSettingsOperation[] = "YAudioPlugin::StoreLFO settings";
  static constexpr char StoreModulatorLinksOperation[] = "YAudioPlugin::StoreLFO parameters";
  static constexpr char StoreParamLockOperation[] = "YAudioPlugin::StoreParamLock";
  static constexpr char StoreLockOperation[] = "StoreLock";
  static constexpr char BypassKey[] = "Bypass";
  static constexpr char VersionKey[] = "Version";
  static constexpr int32_t SettingsVersion = 0x20900;
  static constexpr char ModulatorsEnabledKey[] = "Enabled";
  static constexpr char ParamLockElement[] = "ParamLock";
  static constexpr char ChannelModeKey[] = "ChannelMode";
  static constexpr char LegacySurroundKey[] = "EnableSurroundProcessing";
  // Option defaults of the document ("written when it differs").
  static constexpr int32_t DefaultMaxLFOBlockSizeOffline = 2048;
  static constexpr int32_t DefaultMaxLFOBlockSize = 1024;
  // A loaded "MaxLFOBlockSize" is held to 0 .. this: the modulators' level
  // buffers are sized by it.
  static constexpr int32_t MaxLFOBlockSizeLimit = 65536;
  void Store(YSettingsArchive& archive) override;
  // What StoreLock calls: Store.
  virtual void StoreEntry(YSettingsArchive& archive) { Store(archive); }
  // Before loading (nothing when storing): every multiparameter and
  // modulator loses its links, the MIDI controllers are reset unless a
  // preset loads while DoNotLoadFromPresets is on, the note controllers
  // are reset.
  void ResetBeforeLoad(const YSettingsArchive& archive);
  // The global options that presets never carry: "ChannelMode" (with the
  // surround settings in a surround mode), "Bypass", "SmartBypass",
  // "MaxLFOBlockSizeOffline", "ACM", "Limiter", "AuditionDifference",
  // "EnableLatencyReporting", "SleepOnSilence", the oversampling factors
  // and the controller slots. Inside one guard (a failure skips the
  // remaining keys and is not passed on).
  virtual void StoreGlobal(YSettingsArchive& archive);
  // The options every document carries: "MaxLFOBlockSize" (never read from a
  // preset), "SampleAccurateEvents", "MIDIThru", "Sinc". Unguarded.
  void StoreOptions(YSettingsArchive& archive);
  // "MC1" to "MC16": each written only when it differs from its initial
  // assignment; a missing one reads as that.
  void StoreControllerSlots(const YSettingsArchive& archive);
  // The multiparameters: "MultiParameters" holds "MultiParameter" followed
  // by the index for each active one, written in two passes (settings, then
  // the links once every target exists); a missing element resets its
  // multiparameter on loading.
  static constexpr char MultiParametersElement[] = "MultiParameters";
  static constexpr char MultiParameterElement[] = "MultiParameter";
  static constexpr char MultiParameterNameKey[] = "Name";
  static constexpr char StoreMultiParameterSettingsOperation[] = "YAudioPlugin::StoreMultiParameters settings";
  static constexpr char StoreMultiParameterLinksOperation[] = "YAudioPlugin::StoreMultiParameters parameters";
  void StoreMultiParameters(YSettingsArchive& archive, bool links);
  // The settings of a multiparameter whose "Storable" flag is clear: stored
  // without its value and flags; loading keeps its value and flags.
  static void StoreUnstorableMultiParameter(YMultiParameter& multi, const YSettingsArchive& item);
  // The modulators' two passes under "LFOs": first their settings form with
  // their links (StoreModulators) and the "Enabled" switch of all
  // modulators; after the list rebuild, when loading, their links again, so
  // that links to the new target slots find them.
  void StoreModulatorPass(YSettingsArchive& archive, bool links);
  // Between the passes: new target slots and the host list the links name.
  void PrepareLinkTargets(YSettingsArchive& archive);
  // Every multiparameter and modulator makes the target slots its ranges
  // switch asks for; true when any changed.
  bool CreateSourceTargets();
  // ---- the block path's fields ----
  // What every block reads and writes of the plug-in's own state, declared
  // together and first among the plug-in's members so that they share a few
  // cache lines, near the base's block fields (its last members): a host
  // paces blocks far apart, and what lay scattered over the object cost
  // pages taken in anew per plug-in (the nested modules' included) each
  // block.
  // Option bytes the block reads are here too; the others stay with the
  // settings below.
  YPluginOptions Options;
  // The "Bypass" value the crossfade heads to, and its progress (1 settled).
  uint8_t BypassState = 0;
  float BypassFade = 1.0f;
  // A settled bypass skips the chain, whose lines then hold the audio of the
  // moment it stopped. Leaving such a bypass first runs the chain for
  // `BypassRefillLength` samples (twice the total latency, set by the
  // latency set-up) with the output still dry, and only then crossfades.
  bool BypassChainIdle = false;
  int32_t BypassRefill = 0;
  int32_t BypassRefillLength = 0;
  // Option bytes (0 or 1), stored with the global settings.
  uint8_t SmartBypass = 1;
  uint8_t AuditionDifference = 0;
  int8_t BypassOn = 0;
  double HostSampleRate = 0.0;
  int32_t HostChannels = 2;
  int32_t ProcessedChannels = 2;
  // The largest block the host will send; set by the adapter before set-up.
  int32_t MaxBlockLength = DefaultMaxBlockLength;
  int32_t ChannelMode = 0;
  uint8_t RunFlags = 0;
  double LimiterCeiling = -1.0;

  int32_t MaxLFOBlockSize = DefaultMaxLFOBlockSize;
  int32_t LFOBlockSize = 1024;
  int32_t InterpolationStep = 1024;
  int32_t MinInterpolationStep = 256;

  int32_t ProcessingLatency = 0;
  int32_t SubBlockOffset = 0;
  int32_t LastBlockLength = 0;
  double LastMusicalPosition = -1.0;
  // The short way's count of NotePassedUnchanged (64 bits: a plug-in that
  // is never nested counts on without a reset), and its result.
  int64_t PassedSamples = 0;
  int32_t PassedChannelCount = 0;
  int32_t PassedChannels = 0;
  // Nonzero while this plug-in runs its sub-blocks: the nested plug-ins it
  // runs then take its block time rather than read the clock again.
  std::atomic<uint8_t> RunningSubBlocks{0};
  int32_t EffectiveChannelMode = 0;
  int32_t ModeChannelLimit = 0;
  uint8_t AGCActive = 0;
  uint8_t LimiterActive = 0;
  int32_t TotalLatency = 0;
  int32_t DeferredSetupCountdown = -1;
  int32_t SleepCountdown = 0;
  uint8_t SleepFlags = 0;
  // The silence a sounding plug-in waits for before its tail: two seconds at
  // the host rate, worked out again only when the rate moved (a sounding
  // block of an eligible plug-in restarts the countdown from it). Block path
  // only, under the set-up lock.
  double SleepHoldRate = std::numeric_limits<double>::quiet_NaN();
  int32_t SleepHoldLength = 0;
  int32_t GetSleepHoldLength() {
    if (!(HostSampleRate == SleepHoldRate)) {
      SleepHoldRate = HostSampleRate;
      SleepHoldLength = 2 * int32_t(std::rint(HostSampleRate));
    }
    return SleepHoldLength;
  }
  uint32_t CleanStartTaken = 0xFFFFFFFFu;
  std::atomic<bool> OversamplingSetupPending{false};
  // Per-plug-in scratch for the block path (dry copies and the like):
  // BlockScratchChannels channels of MaxBlockLength samples each, sized by
  // set-up.
  YAlignedFloatArray BlockScratch;
  int32_t BlockScratchChannels = 0;
  float* GetScratchChannel(int32_t channel) {
    return BlockScratch.Data() + int64_t(channel) * int64_t(MaxBlockLength);
  }
  // The most pointer entries (bus x stride) a block's channel tables hold.
  static constexpr int32_t MaxPointerEntries = 512;
  // The block path's tables of channel pointers (the dry copies, the
  // plug-in's view through the channel modes, the sub-blocks' offsets, a
  // nested module's view of its buses), PointerTableCount of them. They lie
  // here rather than in the audio thread's frames, where each table's room
  // (4 KiB) spread a block's few pointers over as many pages; one after the
  // other, each the block's stride long, they share a line or two. Read and
  // written under the processing lock only (a nested module's is its
  // parent's). Never emptied: a step writes the entries it reads.
  static constexpr int32_t PointerTableCount = 9;
  std::unique_ptr<float*[]> PointerRoom =
      std::make_unique_for_overwrite<float*[]>(size_t(PointerTableCount) * size_t(MaxPointerEntries));
  // The tables lie at the stride of the plug-in's widest bus layout: a
  // block's entries (its buses x BufferChannelCount, checked against
  // MaxPointerEntries by every block path) stay within it.
  int32_t GetPointerStride() const {
    return std::clamp(BufferChannelCount * std::max(std::max(InputBusCount, GetOutputBusCount()), 1), 0,
                      MaxPointerEntries);
  }
  float** GetPointerTable(int32_t table, int32_t stride) {
    return PointerRoom.get() + int64_t(table) * int64_t(stride);
  }
  float** GetPointerTable(int32_t table) { return GetPointerTable(table, GetPointerStride()); }
  // Latency compensation (each line sized by set-up).
  YPointerArray<YLatencyDelay> UnprocessedDelays;
  YPointerArray<YDryLine> DryDelays;
  YPointerArray<YLatencyDelay> ModeDelays;
  YPointerArray<YLatencyDelay> AuditionDelays;

  // What the multiparameters' activity check (CheckMultiParameterActivity),
  // the sub-block preparation and the pending update read every block.
  uint8_t MultiParametersNeedProcessing = 0;
  uint8_t FollowersActive = 0;
  uint8_t MultiParameterInMeterMode = 0;
  int32_t MultiParameterTotal = 0;
  int32_t ModulatorTotal = 0;
  uint8_t HasModulators = 0;
  uint8_t ModulatorSideChain = 0;
  uint8_t ModulatorsEnabled = 0;
  uint8_t ModulatorsActive = 0;
  // A multiparameter could not apply its value: the next block asks all.
  std::atomic<bool> MultiParameterProcessingRequest{false};
  // The multiparameters the last pass found with work or in Meter mode, a
  // bit by index (block path only).
  uint64_t ScanKept = 0;
  // The last pass kept only meters (no multiparameter with other work) and
  // asked by the marks.
  bool ScanKeptMetersOnly = false;
  // The meters the block's check found (BlockMeters' count).
  int32_t BlockMeterCount = 0;
  // Set by changes that ask for UpdateHook before the next block.
  std::atomic<bool> UpdatePending{false};

 private:
  YAudioPlugin* Parent = nullptr;

 public:
  // Fired (at once) by a load when the target slots changed, and after the
  // parameter list was built between the two passes.
  YPlainEvent TargetsChanged;
  YPlainEvent ParametersRebuilt;
  // "ParamLock": stored with the lock; a preset only makes the links find
  // their targets again.
  void StoreParamLock(YSettingsArchive& archive);
  // Whether the document the archive works on is a preset (its root's first
  // user flag).
  static bool IsPresetDocument(const YSettingsArchive& archive);

  // The settings operation: Store wrapped in the locks (loading only: the
  // set-up, processing and parameter-list locks of this plug-in, or of the
  // outermost one when SharesTopLocks), the parameter lock's begin and end,
  // the held-back list rebuild and, after a load, the MIDI reset, an empty
  // undo history and one notification from the outermost operation.
  // Exceptions stay inside; the answer is whether Store ran to its end.
  bool StoreLock(YSettingsArchive& archive);
  // The store of a plug-in inside an element its enclosing plug-in
  // reserves: the preset flag of the document is cleared around StoreLock
  // unless the document's root asks nested plug-ins to obey it too.
  bool StoreNested(YSettingsArchive& archive);
  // After a load: Setup, the queued change notification, the host's update
  // request 2, every host value sent to the host and the cached host values
  // refreshed. Nothing while the outermost plug-in is not initialised.
  void SettingsLoaded() override;
  // Applies a size request that waits for the open editor.
  void RefreshEditorIfPending() override;
  // Run before a load replaces the settings; nothing in the core.
  virtual void OnEditorClosing() {}
  // Loads a whole document (already parsed) through StoreLock; when the load
  // does not complete, the settings taken just before are loaded again and
  // the answer is false. A document the plug-in cannot apply whole
  // (CanApplySettingsDocument) is refused before anything changes.
  bool LoadSettingsDocument(YXmlNode& document);
  // Whether the document holds settings this plug-in can apply whole: an
  // empty one (no attribute, no element) holds none.
  virtual bool CanApplySettingsDocument(const YXmlNode& document) const;
  // The same for a preset: the document's root is marked as a preset first.
  bool LoadPresetDocument(YXmlNode& document);
  // The same for a host state. One the earlier saver wrote gets first what
  // that saver left out, as it meant it (CompleteEarlierState, no notice).
  // A state that lacks parts the plug-in's saver never leaves out
  // (HoldsWholeState) is completed (FillMissingState) and then loaded, with
  // FilledStateLoading set: the rest of a project's settings is never given
  // up for a missing part, and StateNotice tells the editor. A load that
  // changes the number of host parameters is undone and refused.
  bool LoadStateDocument(YXmlNode& document);
  // Whether the document holds the parts that make the plug-in what it is
  // and that its saver never leaves out; `own` is the plug-in's own saved
  // state of the moment, for the parts that are as the plug-in has them.
  // Here: with StoresEveryModulationElement, in a document that has
  // EveryModulationElementKey, an element for every macro and modulator and
  // every macro's name; otherwise nothing, since the saver (or the earlier
  // one) leaves out a macro or modulator it holds nothing for and a missing
  // one loads at its initial state. Layers above add theirs (the chain, the
  // product's snapshots). Never compared: a macro's links (a macro may have
  // none), values, and the elements a user's settings add or drop
  // (controllers, the parameter lock, ...).
  virtual bool HoldsWholeState(const YXmlNode& document, const YXmlNode& own) const;
  // Raises a YException when the document holds more of a kind than the
  // plug-in can use, before anything of it is applied: building what no
  // plug-in can hold would cost seconds and change nothing. Here the links
  // of the macros and modulators together (YAudioPluginState.cpp; macros and
  // modulators themselves are read by the plug-in's own names, so further
  // elements build nothing); the modular chain bounds its modules by its
  // cells.
  virtual void CheckStateBounds(const YXmlNode& document) const;
  // The most links a state's macros and modulators may hold together: the
  // product's hold 22, and 2048 load in about 11 ms and 7 MB (release
  // build), what refusing a state may cost.
  static constexpr int32_t MaxStateLinks = 2048;
  static constexpr char TooManyLinksError[] = "The state holds more than {0} links.";
  // Puts into a host state what it lacks of `own` (see HoldsWholeState).
  // Here nothing: the load itself returns a modulator or macro whose
  // element is missing to its initial state. A product whose description
  // defines its macros, modulators and chain fills them from there, so a
  // missing macro comes back with the name and links it is defined with.
  virtual void FillMissingState(YXmlNode& document, const YXmlNode& own) const;
  // The saver writes an element for every macro and modulator, also one
  // that holds nothing but its initial state, and every macro's name, an
  // empty one too, so that a missing one is a part the document lacks and
  // not one the saver left out. Set by a product that defines its macros
  // and modulators (a new instance's are not at their initial state, and a
  // missing one takes them from there).
  bool StoresEveryModulationElement = false;
  // The root attribute (1) by which such a saver marks its states. A host
  // state without it was written by the earlier saver, which left out a
  // modulator without an enabled link, a macro that needed no element (no
  // name, no enabled link, its value and switches at their defaults) and a
  // macro's empty name.
  static constexpr char EveryModulationElementKey[] = "EveryModulationElement";
  // Whether the document is a state of the earlier saver (see above).
  bool IsEarlierState(const YXmlNode& document) const;
  // Puts into a state of the earlier saver what it left out, as it meant
  // it, before the state is judged (HoldsWholeState): here an empty name for
  // each macro without one; a missing macro or modulator loads at its
  // initial state. A product whose description defines its macros and
  // modulators puts in the defined ones, made what the saver left out
  // (FillLeftOutItems).
  virtual void CompleteEarlierState(YXmlNode& document, const YXmlNode& own) const;
  // Set while a host state completed by FillMissingState loads: a layer
  // whose parts drive others (macros driving the chain) brings them into
  // line, so that what is heard is what the filled values show.
  bool FilledStateLoading = false;
  // What the editor tells the user when it next opens: a host state that
  // was loaded partly or refused (empty when there is nothing to tell).
  // Set on the thread that loads, taken (read and cleared) by the editor.
  void SetStateNotice(const YString& notice);
  YString TakeStateNotice();
  // FillMissingState's steps for a plug-in with defaults of its own: every
  // item of own's element `element` that the document's element lacks is
  // copied from the defaults' element, in own's order. Items are told apart
  // by their name and, when `key` is given, that attribute's value (the
  // chain's modules all are "Plugin", each with its "FullName"). An item the
  // defaults do not hold either is left to the load.
  static void FillMissingItems(YXmlNode& document, const YXmlNode& own, const YXmlNode& defaults, const char* element,
                               const char* key = nullptr);
  // CompleteEarlierState's step for such a plug-in: as FillMissingItems,
  // and each item put in has its links switched off ("ParameterEnabled" 0);
  // a macro also an empty name and its value and switches at their
  // defaults. The modulators' and macros' other settings are the defaults'.
  static void FillLeftOutItems(YXmlNode& document, const YXmlNode& own, const YXmlNode& defaults, const char* element);
  // Each macro of the document that lacks its name takes the defaults'.
  static void FillMissingMacroNames(YXmlNode& document, const YXmlNode& defaults);
  // Whether the document holds at least one of own's elements.
  static bool HoldsAnyPart(const YXmlNode& document, const YXmlNode& own);
  // Whether the document's element of that name holds as many sub-elements
  // of every name as own's does (true when own has no such element).
  static bool HoldsEveryItem(const YXmlNode& document, const YXmlNode& own, const char* element);
  // Why the last StoreLock did not complete (empty after one that did).
  YString LastStoreFailure;
  // Inside a catch block: the message of the exception being handled.
  static YString DescribeCurrentException();

  // The parameter lock, made by InitializeProcessing when the options ask
  // for it (YPluginOptions::CreateParameterLock).
  std::unique_ptr<YParameterLock> ParameterLock;
  void CreateParameterLock();
  // Set while a StoreLock on this plug-in runs.
  bool StoreInProgress = false;
  YCriticalSection StateNoticeLock;
  YString StateNotice;
  // The plug-in belongs to a modular plug-in: its settings operations take
  // the outermost plug-in's locks. Inherited by the plug-ins attached below.
  bool SharesTopLocks = false;
  // Set by every settings operation.
  bool SettingsTouched = false;
  // Options of the plug-in's element.
  uint8_t MIDIThru = 0;
  // The plug-in takes MIDI input (it made modulators or MIDI controllers, or
  // it is a modular plug-in).
  bool MIDIInput = false;

  // ---- the plug-in's own presets and the A/B comparison (YAudioPluginPresets.cpp) ----
  // A preset is a ".preset" file of XML text in the working preset folder
  // (documents / company / name, and "@" + id below it for a preset type):
  // the root "preset" with one attribute per stored multiparameter (its
  // number from 1, the position as %.10g) and one child per stored module.
  // The description (GetPresetDescription) holds the preset types, the
  // current preset of each type per A/B side, both sides' values and the
  // oversampling choice. A plug-in without a description raises
  // "Internal preset system failure." from every operation that reads it.
  static constexpr char PresetFileExtension[] = "preset";
  static constexpr char PresetRootElement[] = "preset";
  static constexpr char PresetTypesElement[] = "Presets";
  static constexpr char InitialPresetName[] = "INIT";
  static constexpr char PresetSystemFailureMessage[] = "Internal preset system failure.";
  YPluginDescription* GetPresetDescription() const { return PresetDescription; }
  // Not owned; set by the product that owns the description.
  YPluginDescription* PresetDescription = nullptr;
  // The working (shared false) or shared preset folder of a preset type. The
  // working folder is created when missing, filled first from the shared
  // one; a failed fill is shown (ShowPresetError) and leaves no working
  // folder, so the next call tries the fill again. A new working folder
  // then receives the initial preset (WriteInitialPreset) unless the shared
  // one brought it. The shared folder is only read, never created.
  YString GetPresetFolder(const YString& id, bool shared);
  // Writes "INIT.preset" into the folder unless it holds one: a preset
  // without positions, which loads every multiparameter's default. The
  // current preset of every type starts as "INIT", so the preset window
  // lists and loads the preset the name shows, and the arrows come back to
  // it. A failed write raises.
  void WriteInitialPreset(const YString& folder);
  // The working folder joined with folder (none when empty) and name +
  // ".preset".
  YString GetPresetFilePath(const YString& folder, const YString& name, const YString& id);
  // The active side's current preset name of a type; raises "Internal preset
  // system failure." when the type has no name slot. Unguarded: for the
  // editor's thread.
  YString& CurrentPresetName(const YString& id);
  // The active side's current preset folder of a type (empty: the preset
  // folder itself); the same rules.
  YString& CurrentPresetFolder(const YString& id);
  // Makes folder/name the type's current preset on the active side and
  // announces it (CurrentPresetChanged).
  void SetCurrentPreset(const YString& id, const YString& folder, const YString& name);
  // Fired at once, on the editor's thread, whenever what the preset names
  // show may have changed: a preset saved, stepped to, chosen or loaded, the
  // other A/B side made active. The product's state store posts it (the host
  // may restore a state on any thread). The preset selectors repaint on it.
  YPlainEvent CurrentPresetChanged;
  void AnnounceCurrentPreset() { CurrentPresetChanged.ExecuteImmediately(YEventArgs{nullptr, this, 0}); }
  // The editor's preset window, kept with the plug-in and deleted with it
  // (none while never opened). Only the editor's thread touches it.
  class OwnedWindow {
   public:
    virtual ~OwnedWindow() = default;
  };
  std::unique_ptr<OwnedWindow> PresetWindow;
  // Writes the multiparameters and modules of a type into a preset
  // document's root; the main type also writes the other types' current
  // presets under "Presets". Multiparameter numbers of a type beyond
  // "publicmulti" are left out (the A/B sides hold only the public ones).
  void StorePreset(YXmlNode& document, const YString& id);
  // Saves the current settings of a type as folder/name.preset (replacing a
  // file of that name only once the new one is complete) and makes it the
  // type's current preset; a failed write raises and changes nothing.
  void SavePresetFile(const YString& folder, const YString& name, const YString& id);
  // Sets the plug-in from a preset document: an undo step, the modules, the
  // multiparameters (their positions into the active A/B side), every value
  // to the host and the host told that the preset changed. With
  // "resetonpreset" the set-up lock is held throughout and the plug-in set
  // up again at the end.
  void ApplyPreset(YXmlNode& document, const YString& id);
  // Reads the type's current preset file (any stored form) and applies it;
  // the main type also takes the other types' current presets from it.
  void LoadPresetFile(const YString& id);
  // Makes the previous (-1) or next (+1) preset file of the type current, in
  // ComparePresetPaths order (the main type never enters an "@" folder), and
  // loads it. A current preset not in the list goes to the first one; an
  // empty folder does nothing.
  void StepPreset(int32_t step, const YString& id);
  // Shows a preset failure that does not stop the operation (a failed fill
  // of the working folder): a warning (ShowWarningBox) unless a layer above
  // shows it its own way.
  virtual void ShowPresetError(const YString& message);
  // The A/B comparison: the description's CopyToSnapshot captures the active
  // side, ApplySnapshot applies it and RefreshSnapshotSwitches updates the
  // "a" and "b" indicators.
  // Capture, the other side active, indicators, apply with notification.
  void SwitchAB();
  // Capture, then the other side becomes a copy of the active one: values,
  // current folders and current names of every preset type.
  void CopyABSide();
  // The active side applied; notify as a switch from the editor does.
  void ApplyABSide(bool notify);
  // The name of the current program for VST 2.4 hosts: the active side's
  // current preset of the main type, as the editor's preset name shows it
  // (empty without a preset description). Any thread.
  virtual YString GetProgramName();
  // A host's name for the current program: the main type's current preset
  // name on the active side becomes it, and the editor hears of it on its
  // own thread. False without a preset description. Any thread.
  virtual bool SetProgramName(const YString& name);
  // An undo step, then random positions (slight: the position +-0.1) for the
  // randomizable multiparameters of a type. Raises "Unknown preset ID."
  // after the undo step.
  void RandomizeMultiParameters(const YString& id, bool slight);
  // The oversampling factor from the description's choice (2 to the choice,
  // held to its range); with setup the plug-in is set up again.
  void ApplyOversamplingChoice(bool setup);
  // Stores or loads each module of the list on the archive's child named by
  // its id (made when missing), through its nested settings operation. A
  // module without presets of its own is left out of preset documents.
  void StoreModuleSettings(YSettingsArchive& archive, const YArray<YModulePresetEntry, 4>& modules);

  // ---- nesting ----
  void AttachSubPlugin(YAudioPlugin& nested, bool relaySetupRequests);
  void GiveOwnLocks(YAudioPlugin& nested);
  bool CopySetupToSubPlugin(YAudioPlugin& nested, bool runSetup);
  YAudioPlugin* GetParentPlugin() const { return Parent; }
  // Set by an enclosing multiband plug-in: the band this plug-in processes
  // (-1 for its master plug-in) and the band mask its modules read.
  int32_t BandIndex = 0;
  uint32_t BandMask = 0xFFFFFFFFu;
  virtual void ForwardToParent(int32_t code, void* argument);

  // ---- set-up ----
  void Setup_Locked() override;
  void Reinitialize() override;
  virtual bool Setup();
  void SetupAndReportLatency();
  void SetupOversampler(bool configure);
  void SetupLatencyCompensation();
  virtual void CancelDeferredSetup() { DeferredSetupCountdown = -1; }
  virtual void RequestReset();
  // A clean start: every plug-in of this one's tree (the outermost plug-in
  // and its nested ones) starts its next processed block with each smoothed
  // value at its target, without a ramp from an earlier value. A new
  // instance starts clean by itself; a settings load, a reset and the host's
  // activation ask for one. Any thread; the blocks take it (TakeCleanStart).
  void RequestCleanStart();
  virtual void UpdateOversamplingFactor();
  // Selects the "Oversampling (normal)" item for a factor (below 2 and above
  // 1024 give 1x); a change runs SetupAndReportLatency.
  void SetOversampling(int32_t factor);
  // The item index SetOversampling selects for a factor.
  static int32_t OversamplingIndexForFactor(int32_t factor);
  // Selects the item of an oversampling parameter for a factor, limited to
  // the parameter's range; the parameter is told when it changed.
  static void SelectOversamplingFactor(YSelectionParameter& parameter, int32_t factor);
  virtual int32_t AdjustChannelCount(int32_t& count);
  virtual void UpdateMaxLFOBlockSize();
  // Audio thread, every block of every plug-in (its nested ones too): the
  // multiparameters' activity check and the interpolation steps it sets.
  // Inline: the call cost as much as the few reads and bounds inside.
  // ModulatorsActive follows the modulators' "Enabled" switches and links
  // (UpdateModulatorsActive); a multiparameter with work in this block makes
  // the plug-in active.
  [[gnu::always_inline]] void UpdateLFOBlockSizes() {
    CheckMultiParameterActivity();
    const bool active = FollowersActive != 0;
    const YPluginOptionBlock& options = GetSettingsContext().Options;
    int32_t smooth = options.Numbers1[0];
    if ((RunFlags & RunOffline) != 0) smooth = smooth < options.Numbers1[1] ? smooth : options.Numbers1[1];
    int32_t step = smooth < LFOBlockSize ? smooth : LFOBlockSize;
    if (step < 1) step = 1;
    InterpolationStep = active ? step : LFOBlockSize;
    MinInterpolationStep = step;
  }
  virtual void PrepareArpeggiator() { ResetArpeggiator(); }
  virtual bool MayChangeLatency() { return true; }
  // Brings the plug-in's own latency up to date before it is recomputed and
  // reported (a modular chain rebuilds its processors); false gives the
  // refresh up for now. The core has nothing to update.
  virtual bool UpdateLatency() { return true; }

  // ---- processing snapshots (YAudioPluginSnapshot.cpp) ----
  // A second way of running a plug-in: a caller takes a snapshot into a
  // block of its own memory, then processes blocks against it. The core
  // keeps nothing in a snapshot of its own (size 0: an enclosing chain gives
  // it a default record) and cannot process one alone (not possible); the
  // modular layer covers its whole chain.
  static constexpr int32_t SnapshotProcessed = 0;
  static constexpr int32_t SnapshotSkipped = 1;
  static constexpr int32_t SnapshotNotPossible = 3;
  // Without a block: the size a snapshot needs. With a block of blockSize
  // bytes: constructs the snapshot there and returns its size; 0 when the
  // plug-in has none or the block does not fit. A plug-in that reports 40
  // bytes or more constructs an object derived from YModuleSnapshotRecord at
  // the start of the block.
  virtual int32_t GetProcessingSnapshot(void* block, int32_t blockSize);
  // Processes n samples against a snapshot taken by GetProcessingSnapshot.
  virtual int32_t ProcessSnapshot(int32_t value, void* snapshot, float* const* inputs, float* const* outputs,
                                  int32_t n, bool privateBuffers);
  // A notice for the modules of a chain; the core has none.
  virtual void ForwardSnapshotNotice(int32_t value) { static_cast<void>(value); }
  // The snapshot's note and event operations: false from SnapshotNoteOn
  // keeps the plug-in out of the snapshot's processing.
  virtual bool SnapshotNoteOn(const YMIDINoteEvent& event, void* snapshot);
  virtual void SnapshotEvent1(int32_t value, void* snapshot);
  virtual void SnapshotEvent2(int32_t value, void* snapshot);
  virtual void SnapshotEvent3(int32_t value, void* snapshot);
  virtual void SnapshotEvent4(int32_t value, void* snapshot);
  // A nested plug-in's processing against its record in the enclosing
  // chain's snapshot. The core runs its own block path (which tries its
  // set-up lock and holds its processing lock, as for any block) with the
  // transport the enclosing plug-in handed over; 0 when processed.
  virtual int32_t ProcessNestedSnapshot(int32_t value, YModuleSnapshotRecord& record, float* const* inputs,
                                        float* const* outputs, int32_t n, bool privateBuffers);
  // The transport hand-over before snapshot processing: the enclosing
  // plug-in's transport record becomes the one the next snapshot block runs
  // with.
  void TakeSnapshotTransport(const YTransportInfo& transport) { SnapshotTransport = transport; }
  const YTransportInfo& GetSnapshotTransport() const { return SnapshotTransport; }
  // ---- the direct path (YAudioPluginDirect.cpp) ----
  // A third way of running a module: a chain with the direct-processing
  // option (IsDirectProcessing, passed on by AttachSubPlugin) runs each of its
  // modules without the module's own block pipeline (bypass, oversampling,
  // sub-blocks): once per block RunDirect, then, when the module answers
  // "not supported", its block path. The chain owns one state per processor
  // (CreateDirectState, PrepareDirectState at set-up) and hands over its
  // processor's modulation context. Modules with the option enable
  // modulation of the parameters their direct path reads.
  static constexpr int32_t DirectProcessed = 0;
  static constexpr int32_t DirectNotSupported = 3;
  // Whether the plug-in has a direct path of its own (the core's
  // ProcessDirect answers "not supported"). A chain gives only such modules a
  // direct path: the others run their block path alone, which steps their
  // automation once a block.
  virtual bool ProcessesDirectly() const { return false; }
  // Set-up: a new state for one processor, or null (none needed).
  virtual std::unique_ptr<YDirectState> CreateDirectState() { return nullptr; }
  // Set-up: sizes a state made by CreateDirectState for the plug-in's
  // set-up in force; false when it cannot be used.
  virtual bool PrepareDirectState(YDirectState& state) {
    static_cast<void>(state);
    return true;
  }
  // Audio thread, once per block before ProcessDirect: the pending update
  // hook (a module also takes its parameters' block state).
  virtual void PrepareDirect() { RunPendingUpdate(); }
  // Audio thread: n samples from the inputs to the outputs (pointer arrays
  // as the block path's) with the processor's modulation context and state;
  // DirectProcessed, or DirectNotSupported (the core's answer: nothing was
  // written).
  virtual int32_t ProcessDirect(YVoiceModulationContext* context, YDirectState* state, float* const* inputs,
                                float* const* outputs, int32_t n, bool accumulate);
  // Audio thread: the direct-processing entry a chain calls. Tries the set-up
  // lock, then the processing lock, without waiting (either busy, or a block
  // longer than set-up prepared: the inputs pass to the outputs, added when
  // accumulating, and the answer is DirectProcessed); then the clean start,
  // the block's automation, PrepareDirect and ProcessDirect, whose answer it
  // returns.
  int32_t RunDirect(YVoiceModulationContext* context, YDirectState* state, float* const* inputs, float* const* outputs,
                    int32_t n, bool accumulate);
  // The modulation sources a module's parameters use, or null: the core asks
  // its enclosing plug-in; whoever keeps a source list answers with it.
  virtual YModulationSourceList* FindModulationSources();
  // The direct stages (audio thread). A parameter record says whether the
  // parameter is read per sample (rendered into the block scratch) or once
  // for the block; see YDirectParameter. Inputs and outputs may be the same
  // buffers.
  // Gain in dB on min(channels, limit) channels, times m: per block a gain of
  // 1 (within 1e-10) copies.
  void ApplyGainDirect(YVoiceModulationContext* context, const YDirectParameter& gain, const float* const* in,
                       float* const* out, int32_t n, double m, int32_t limit);
  // The square root of a gain (the value squared is the factor); with
  // accumulate the result is added to the outputs.
  void ApplyQuadraticGainDirect(YVoiceModulationContext* context, const YDirectParameter& gain, const float* const* in,
                                float* const* out, int32_t n, bool accumulate);
  // Pan -1..1 with the law in dB (6 is the plain balance), only with exactly
  // two channels (else the inputs are copied or added).
  void ApplyPanoramaDirect(YVoiceModulationContext* context, const YDirectParameter& pan, const YDirectParameter& law,
                           const float* const* in, float* const* out, int32_t n, bool accumulate);
  // Widening on channels 0 and 1 in place: the width w = d + 1 without power
  // compensation, then 10^(G/20) with G = 0.55 d^2 - 4.85 d (d >= 0) or
  // -2.3 d; read per sample, in pieces of LFOBlockSize samples.
  void ApplyStereoWidthDirect(YVoiceModulationContext* context, const YDirectParameter& width, float* const* buffers,
                              int32_t n);
  // wet = dry a + wet b with the mix v (0..1): (cos, sin)(v pi/2) with the
  // sine law, else (1 - v, v); nothing for a block value of 1.
  void ApplyDryWetDirect(YVoiceModulationContext* context, const YDirectParameter& mix, const float* const* dry,
                         float* const* wet, int32_t n, bool sineLaw);
  // Set by a module's update hook after it reconfigured its processing (a
  // watcher, such as a display, takes it with exchange).
  std::atomic<bool> Reconfigured{false};

  // Tells the host adapter the latency to report (ReportLatencyCallback).
  void ReportLatency(int32_t latency);
  virtual double GetLimiterCeiling() const;
  void UpdateDisplaySampleRates(bool force);
  // Sets "Bypass"; true when it changed. Inside a no-wait scope (a host's
  // point on the audio thread) its update is posted only by trying, and a
  // post that may not have gone is posted again by RetryDeferredPosts.
  virtual bool SetBypassState(bool on);
  // Posts the bypass update that a busy event lock left out; the next block
  // and the GUI tick call it. Never waits.
  void RetryDeferredPosts();

  // ---- latency ----
  int32_t GetTotalLatency();
  int32_t GetReportedLatency();
  int32_t GetTailLength();
  virtual int32_t GetProcessingTail() const { return -1; }
  // Audio thread: asks for the deferred latency refresh on the GUI tick
  // (posts LatencyRefreshRequest; never waits or allocates).
  // Never waits (audio thread); false when the request could not be posted
  // now and must be asked for again.
  bool RequestLatencyRefresh();
  // Non-audio thread: under the locks, sets up the latency compensation again
  // and reports a changed latency to the plug-in interface. True when the
  // latency changed.
  bool RefreshLatency();
  // Non-audio thread: reports the latency when it differs from the one the
  // host adapter last reported (every set-up computes it, only some report
  // it: a load's does not). Takes the setup lock to read it (the caller holds
  // no later lock of the order without it). True when it reported.
  bool ReportChangedLatency();
  // A handler other code connects to its own events: asks for a deferred
  // latency refresh a quarter second from now.
  void RequestDeferredSetup(YEventArgs* args);
  // Latency report to the host adapter: set by the adapter; called with the
  // reported latency whenever set-up changed it.
  void (*ReportLatencyCallback)(void* context, int32_t latency) = nullptr;
  void* ReportLatencyContext = nullptr;
  // Set whenever a latency was reported since the adapter last cleared it.
  std::atomic<bool> LatencyChanged{false};

  // ---- clean start (audio thread) ----
  // When the outermost plug-in counted a clean-start request this plug-in
  // has not taken yet, every parameter's ramp start becomes its processing
  // value (YParameterBase::SnapRampStart). Called at the start of each
  // processed block, after the host's changes at the block's start arrived
  // and, for a nested plug-in, after the enclosing one's macros moved its
  // parameters. The check is inline: a request is rare, the check is made
  // by every plug-in in every block.
  void TakeCleanStart() {
    const uint32_t requests = GetOutermostPlugin().CleanStartRequests.load(std::memory_order_acquire);
    if (requests != CleanStartTaken) SnapRampStarts(requests);
  }
  // Takes the clean start counted as requests.
  void SnapRampStarts(uint32_t requests);
  // The outermost plug-in's count of clean-start requests; the count this
  // plug-in took last, CleanStartTaken, is with the block path's fields (a
  // new plug-in has taken none, so its first block starts clean).
  std::atomic<uint32_t> CleanStartRequests{0};

  // ---- MIDI scheduling of the sub-block loop (audio thread) ----
  // Hands the due pending MIDI events to the MIDI processor and returns the
  // length of the next sub-block (at most samples).
  int32_t ConsumeDueMIDIEvents(int32_t samples, bool limitByVoices);
  // The shortest time until a voice needs a sub-block boundary; the voice
  // subsystem overrides it.
  virtual int32_t GetShortestVoiceTime() const { return 0x7FFFFFFF; }

  // ---- host parameter list ----
  void RegisterHostParameters() override;
  void RegisterOwnParameters();
  // The multiparameters' step of RegisterOwnParameters: each publishes its
  // parameters (YMultiParameter::RegisterParameters).
  virtual void PublishMultiParameters();
  virtual bool ReregisterHostParameters();
  void ExposeOnlyMultiParameters() override;
  void AddSubPluginParameters(YAudioPlugin& listOwner, YAudioPlugin& nested, const YString& group, bool clearExposed);
  virtual void RebuildHostParameters(bool showLog);
  void OnParameterChanged(int32_t index, double value) override;

  // ---- the parameter context menu and the replacement log (YAudioPluginParameterMenu.cpp) ----
  // One entry of a parameter's context menu; a negative command is a
  // separator.
  struct ParameterMenuItem {
    YString Caption;
    YString Description;
    int32_t Icon = -1;
    int32_t Command = 0;
  };
  static constexpr int32_t CommandDefaultValue = 1;
  static constexpr int32_t CommandHelp = 4;
  static constexpr char ReplacementLogTitle[] = "Parameter replacement log";
  // The menu of the host index over the parent control (a YControl), run
  // modally; its command carried out. True: the menu was shown.
  bool ShowParameterMenu(int32_t index, void* parent) override;
  // "Default value", then "Help" unless the index names a parameter
  // without a description.
  void BuildParameterMenuItems(int32_t index, std::vector<ParameterMenuItem>& items);
  // 1 resets the entry (and its linked twins) to the default and sends the
  // change; 4 shows the parameter's description in the help box.
  void ExecuteParameterCommand(int32_t index, int32_t command);
  // Appends the text (when given) to the root's log; shows the log in the
  // editor's text window when forced (or ShowReplacementLogAlways) while the
  // editor is open and ReplacementLogWindow is set; empties it in any case.
  void ShowReplacementLog(bool force, const YString* text);
  void ShowReplacementLog() override { ShowReplacementLog(false, nullptr); }
  // The library-wide switch that shows the log after every load.
  static inline bool ShowReplacementLogAlways = false;

  // ---- hooks of derived classes ----
  virtual void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) {
    static_cast<void>(inputs);
    static_cast<void>(outputs);
    static_cast<void>(length);
  }
  // Start of every sub-block, before the modulator preparation hands over to
  // ProcessBasicPlugin.
  virtual void PrepareBlock(int32_t count) { static_cast<void>(count); }
  // A channel the channel mode leaves unprocessed, after the core filled it;
  // changed in place. channel is the slot index bus x BufferChannelCount + c.
  virtual void ProcessBypassed(float* samples, int32_t count, int32_t channel) {
    static_cast<void>(samples);
    static_cast<void>(count);
    static_cast<void>(channel);
  }
  virtual int32_t GetSleepTail() const { return 0; }
  virtual bool CanSleep() const { return true; }
  // Runs UpdateHook once when a change asked for it. Read before it is
  // exchanged, as the deferred posts are: most sub-blocks find nothing
  // pending. Inline: every plug-in, nested ones too, asks every sub-block.
  void RunPendingUpdate() {
    if (UpdatePending.load(std::memory_order_relaxed) && UpdatePending.exchange(false)) UpdateHook();
  }
  virtual void OutputHook(float* const* meterBuffers, int32_t length, int32_t channels) {
    static_cast<void>(meterBuffers);
    static_cast<void>(length);
    static_cast<void>(channels);
  }

  // ---- block path (YAudioPluginProcess.cpp) ----
  // Audio thread. Pointer arrays are indexed bus x BufferChannelCount +
  // channel; n is in host samples. Nothing here waits or allocates: the setup
  // and processing locks are only tried (the block passes through while
  // either is busy), and every buffer comes from set-up: BlockScratch must
  // hold GetBlockScratchChannels() channels of MaxBlockLength samples (a block
  // longer than that, or a scratch too small, passes through as well).
  // Sleep uses the base's NotProcessing flag as the asleep byte.
  static constexpr float SilenceThreshold = 1e-8f;
  static constexpr float OutputLimit = 100000.0f;
  // The output limiter's ceiling, -0.05 dBFS.
  static constexpr double LimiterLevel = 0.9942600727081299;
  // A bypass fade at or above this is settled.
  static constexpr double SettledFade = 0.9999999999;
  static constexpr char ProcessAudioOperation[] = "YAudioPlugin::ProcessAudio";
  static constexpr char ProcessAudioPrepareOperation[] = "YAudioPlugin::ProcessAudio_Prepare";
  static constexpr char ProcessAudioFinishOperation[] = "YAudioPlugin::ProcessAudio_Finish";
  static constexpr char ProcessBlockOperation[] = "YAudioPlugin::ProcessBlock";

  // One host block with the host's transport.
  void ProcessBlock(float* const* inputs, float* const* outputs, int32_t n, const YTransportInfo& host);
  // One block of a nested module, called by its parent's chain inside the
  // parent's sub-blocks, whose checks hold for the module as well: in the
  // state most blocks find a module in (awake, no bypass on or fading, no
  // channel mode, oversampling, AGC, limiter or audition difference, not in
  // place) the module's processing lock is tried and the block runs its
  // automation, update hook, DSP, dry lines and output clamp without the
  // other steps of ProcessBlock; any other block, or a call outside the
  // parent's sub-blocks, takes ProcessBlock. The output is ProcessBlock's.
  // GetPassedChannels() then goes into *passed. Without `passed` it is the
  // short way alone (RunNestedBlock): nothing else runs when it cannot. The
  // slot calls it, with the short way inline here (no frame of its own).
  // Answers whether the short way ran.
  bool ProcessNestedBlockCounted(float* const* inputs, float* const* outputs, int32_t n, const YTransportInfo& host,
                                 int32_t* passed);
  // A module's block path (audio thread): its call passed the first
  // `channels` input channels of `length` samples to the outputs unchanged.
  // The short way of a nested block counts these calls over its sub-blocks.
  void NotePassedUnchanged(int32_t length, int32_t channels) {
    PassedSamples += length;
    if (channels < PassedChannelCount) PassedChannelCount = channels;
  }
  // After ProcessNestedBlockCounted: how many of the first output channels hold the
  // input's samples as they came, up to the output clamp (every sub-block of
  // the short way passed them; 0 for any other block). The chain then knows
  // the output's peak from the input's.
  int32_t GetPassedChannels() const { return PassedChannels; }
  // Its plain case: false when it did not run (nothing was written).
  bool RunNestedBlock(float* const* inputs, float* const* outputs, int32_t n, const YTransportInfo& host);
  // The chain under the locks: transport, bypass, AGC, oversampling, limiter.
  void ProcessOversampled(float* const* inputs, float* const* outputs, int32_t n, const YTransportInfo& host);
  // Its stages: the bypass switch followed, the unprocessed channels passed,
  // the chain at the oversampled rate, the output peak limiter, and the
  // bypass mix (or the dry lines kept fed).
  void FollowBypassSwitch();
  // The block's dry input copies when it runs in place or in a channel mode.
  float* const* CopyDryInputs(float* const* inputs, int32_t n, float** dry);
  // A block that cannot be processed passes the host channels through.
  void PassBlockThrough(float* const* inputs, float* const* outputs, int32_t n);
  void PassUnprocessedChannels(float* const* inputs, float* const* outputs, int32_t n);
  void ProcessChainOversampled(float* const* dryInputs, float* const* outputs, int32_t n);
  void LimitOutputPeaks(float* const* outputs, int32_t n);
  void MixBypassOrFeedDryLines(float* const* dryInputs, float* const* outputs, int32_t n);
  // Whether the output is the bypass's (bypassed, fading or refilling): then
  // MixBypassOrFeedDryLines mixes, otherwise it only feeds the dry lines.
  bool IsBypassMixing() const { return BypassState == 1 || BypassFade < SettledFade || BypassRefill > 0; }
  // Writes the bypass output or the crossfade between processed and dry.
  void ProcessBypass(float* const* inputs, float* const* outputs, int32_t n, bool withDelay);
  // The "Bypass" switch's value, read whole where the switch keeps it
  // (BypassOn, bound at construction and never rebound): a module's chain
  // asks it every block, and the switch object lies away from the block's
  // fields.
  bool IsBypassOn() { return std::atomic_ref<int8_t>(BypassOn).load(std::memory_order_relaxed) != 0; }
  // Set when a bypass change inside a no-wait scope may have left its update
  // unposted.
  std::atomic<bool> BypassPostDeferred{false};
  // Fills the transport snapshot (Transport) from the host's record.
  void UpdateTransport(const YTransportInfo& host);
  // Channel modes, the sub-block loop, audition difference; n internal samples.
  void ProcessSubBlocks(float* const* inputs, float* const* outputs, int32_t n);
  // Its stages, in order (audio thread): the channel tables and the mode's
  // input copies; the stereo mode on the inputs, or the surround channels the
  // plug-in sees; the sub-block loop, split at ramp points and MIDI events;
  // the stereo mode on the outputs, or the surround gains; the audition
  // difference.
  void PrepareSubBlockChannels(YSubBlockChannels& channels, float* const* inputs, float* const* outputs, int32_t n);
  void ApplyStereoInputMode(YSubBlockChannels& channels, int32_t n);
  void SelectSurroundChannels(YSubBlockChannels& channels, int32_t n);
  // The sub-block loop over the plug-in's view of the channels (bi, bo: the
  // buses it processes; only the first `entries` pointers are read).
  void RunSubBlocks(float* const* procIn, float* const* procOut, int32_t bi, int32_t bo, int32_t entries, int32_t n);
  void ApplyStereoOutputMode(YSubBlockChannels& channels, int32_t n);
  void ApplySurroundGains(const YSubBlockChannels& channels, float* const* outputs, int32_t n);
  void SubtractAuditionInput(const YSubBlockChannels& channels, float* const* inputs, float* const* outputs,
                             int32_t n);
  // Sorts the pending MIDI events by position (stable); the position of the
  // first one after the block's start, or INT32_MAX.
  void SortPendingMIDIEvents();
  int32_t FirstLaterMIDIEventPosition();
  // One sub-block: preparation, update hook, ProcessBasicPlugin, finishing.
  void ProcessAudio(float* const* inputs, float* const* outputs, int32_t n);
  void ProcessAudio_Prepare(float* const* inputs, int32_t n);
  void ProcessAudio_Finish(int32_t n);
  // The end's phase restart and display feed, for the sub-blocks that have either.
  void ProcessAudio_FinishGuarded(bool synchronize, bool feed);
  // Whether ProcessAudio_Prepare has anything to do: the plug-in owns its
  // context (phase groups), or has a modulator, multiparameter work, an
  // arpeggiator or a waiting program change. Most nested plug-ins have none
  // and leave the call and its guard out. Inline: asked every sub-block.
  bool HasSubBlockPreparation() {
    return &GetSettingsContext() == &GetOwnContext() || ModulatorsActive != 0 || MultiParameterInMeterMode != 0 ||
           FollowersActive != 0 || Arpeggiator || HasDeferredProgramChange();
  }
  // The end of a sub-block: the description's displays take what the
  // sub-block captured for their slots (the display lock and each display's
  // lock only tried), then the captures are cleared.
  void FeedDisplays();
  // After processing (eligible plug-ins): true when asleep after this block.
  bool UpdateSleepState(float* const* inputs, float* const* outputs, int32_t n);
  // An asleep plug-in's block of n samples.
  void RestBlock(float* const* outputs, int32_t n, const YTransportInfo& host);
  // The first input sample of the block that is not silent (n when none is).
  int32_t FirstLoudInputSample(float* const* inputs, int32_t n) const;
  // Part of a processed block: the chain, the clamp, the sleep state.
  void ProcessSpan(float* const* inputs, float* const* outputs, int32_t n, bool eligible, const YTransportInfo& host);
  // A block that wakes the plug-in after rest silent samples or may put it
  // to sleep before its end: asleep, processed and asleep again in parts.
  void ProcessSleepEdges(float* const* inputs, float* const* outputs, int32_t n, int32_t rest, bool eligible,
                         const YTransportInfo& host);
  // Receives the block before the channel modes; does nothing here. Final
  // while no plug-in needs it: every block of every module called it, and a
  // call to an empty virtual function cost a module about 17 instructions a
  // block. A plug-in that needs the hook drops the "final".
  virtual void PreProcess(float* const* inputs, float* const* outputs, int32_t n) final {
    static_cast<void>(inputs);
    static_cast<void>(outputs);
    static_cast<void>(n);
  }
  // Channels of MaxBlockLength samples the block path takes from BlockScratch
  // for the configuration in force (read by set-up after the channel
  // configuration and the oversampling factor are known). The block path
  // asks it several times a block: it is inline.
  int32_t GetBlockScratchChannels() const {
    const int32_t f = Options.OversamplingFactor > 1 ? Options.OversamplingFactor : 1;
    const int32_t inputs = InputBusCount > 0 ? InputBusCount : 0;
    return (ProcessedChannels > 0 ? ProcessedChannels : 0) * inputs + f * (2 * inputs + 3);
  }
  bool IsAsleep() const { return NotProcessing; }
  // Whether the core lets this plug-in sleep on silence at all (the main
  // menu offers the switch only then): intelligent sleep on, the instance's
  // own switch on and the plug-in able to sleep.
  bool MaySleepOnSilence() const {
    return (Options.RunOptions & YPluginOptions::IntelligentSleep) != 0 && SleepOnSilence.load() != 0 && CanSleep();
  }
  // The tempo of the most recent block of any plug-in (120 until the first).
  static double GetLastHostTempo();
  // The process-wide "PluginSleepOnSilence" switch (on by default).
  static void SetPluginSleepOnSilence(bool on);
  static bool GetPluginSleepOnSilence();

  // Blocks passed through because a lock was busy or the block did not fit
  // the buffers set-up prepared.
  std::atomic<int32_t> PassThroughCount{0};
  // ---- end of block path ----

  // ---- option record and built-in parameters ----
  // (The option record itself is with the block path's fields.)

  int32_t OversamplingNormalIndex = 0;
  int32_t OversamplingOfflineIndex = 0;
  int8_t HQOversamplingOn = 1;
  YSelectionParameter OversamplingNormal;
  YSelectionParameter OversamplingOffline;
  YSwitchParameter HQOversampling;

  // Option bytes (0 or 1), stored with the global settings.
  uint8_t AGC = 0;
  uint8_t Limiter = 0;
  uint8_t RandomizerCompensation = 1;
  uint8_t FurtherOptions[2] = {0, 0};
  uint8_t EnableLatencyReporting = 1;
  uint8_t FurtherOption = 1;
  // Read by the audio thread before it takes any lock (the sleep test).
  std::atomic<uint8_t> SleepOnSilence{1};

  YSwitchParameter Bypass;
  // The phase synchronisation group this plug-in joins as a module of a
  // chain (-1 none); stored with the module's slot.
  int32_t SynchronizePhaseIndex = -1;

  YSurroundSettings Surround;

  // ---- host configuration ----
  // (The host configuration, the latency lines, the scratch and the sleep
  // state are with the block path's fields.)


  std::unique_ptr<YOversampler> Oversampler;
  YPointerArray<YResamplerState> ResamplerStates;

  YAGCUnit AGCUnit;
  // The AGC's start-up countdown returned by its set-up.
  int32_t AGCStartupCountdown = 0;

  YLimiterState LimiterState;
  // Two doubles per channel: power and envelope.
  YAlignedVector<double> LimiterChannels;


  YEvent<ParameterChangedArgs> ParameterChanged;
  // Posted by RequestLatencyRefresh; its handler runs RefreshLatency.
  YPlainEvent LatencyRefreshRequest;
  // Posted when an oversampling parameter in force changed; its handler runs
  // SetupAndReportLatency on the GUI tick (a change may come from a host
  // thread, where a set-up must not run).
  YPlainEvent OversamplingSetupRequest;
  // Posts OversamplingSetupRequest without waiting; when the event lock was
  // busy, OversamplingSetupPending makes the next block ask again.
  // (OversamplingSetupPending is with the block path's fields.)
  void RequestOversamplingSetup();

  // ---- multiparameters ----
  YPointerArray<YMultiParameter> MultiParameters;
  YMultiParameterPublishing MultiParameterPublishing;
  // The continuous-multiparameters switch (multiparameters that allow it lose
  // their stepping).
  uint8_t ContinuousMultiParameters = 0;
  // Per-block work of the multiparameters (audio thread): the activity
  // check of UpdateLFOBlockSizes, and the meters and slews of a sub-block.
  // The check is inline: most plug-ins (nested ones) have no multiparameter
  // with work in blocks and leave at its first test.
  void CheckMultiParameterActivity() {
    FollowersActive = 0;
    MultiParameterInMeterMode = 0;
    // A plain read first: the flag is rarely set, and the exchange is a
    // locked operation the block would pay in every plug-in.
    const bool requested = MultiParameterProcessingRequest.load(std::memory_order_relaxed) &&
                           MultiParameterProcessingRequest.exchange(false, std::memory_order_acq_rel);
    if (MultiParametersNeedProcessing == 0 && !requested) return;
    // Nothing marked since a pass that kept the meters alone: its list of
    // them stands, and no other multiparameter has work.
    if (ScanKeptMetersOnly && !requested && !HasScanMarks()) {
      if (BlockMeterCount != 0) MultiParameterInMeterMode = 1;
      return;
    }
    ScanMultiParameterActivity(requested);
  }
  // The check's pass over the multiparameters: sets FollowersActive and
  // MultiParameterInMeterMode. It asks the meters and the multiparameters
  // its last pass found with work (ScanKept) and those marked since
  // (YMultiParameterOwner::MarkForScan); a request, a mark of all or more
  // multiparameters than the marks cover asks every one.
  void ScanMultiParameterActivity(bool all);
  // Whether the multiparameter is a meter or has work in this block; a
  // meter is listed for the meters' pass.
  bool ScanMultiParameter(YMultiParameter& multi, int32_t& meters);
  void ProcessMultiParameters(int32_t samples);
  // The meters the block's check found, in list order, for the meters' pass
  // of its sub-blocks: the pass then calls only them. With more meters than
  // the array holds the pass asks every multiparameter's mode.
  static constexpr int32_t MaxBlockMeters = 16;
  YMultiParameter* BlockMeters[MaxBlockMeters] = {};
  // (Their count, BlockMeterCount, is with the block path's fields.)

  // What the parameter links and the multiparameters need of the plug-in.
  int32_t GetMultiParameterCount() const override { return MultiParameters.GetCount(); }
  double GetMultiParameterValue(int32_t index) const override;
  void UpdateMultiParameterDependents(int32_t index, int32_t source, bool add) override;
  YLinkOwner* GetMultiParameterLinkOwner() override { return this; }
  YAudioPluginRoot* GetMultiParameterRoot() override { return this; }
  YMultiParameter* GetMultiParameter(int32_t index) const override;
  double GetMultiParameterSampleRate() const override { return InternalSampleRate; }
  bool IsContinuousMultiParameterMode() const override { return ContinuousMultiParameters != 0; }
  bool IsApplyingUndoSnapshot() const override;
  void UpdateMultiParameterActivity() override;
  void RequestMultiParameterProcessing() override {
    MultiParameterProcessingRequest.store(true, std::memory_order_release);
  }
  const YMultiParameterPublishing& GetMultiParameterPublishing() const override { return MultiParameterPublishing; }
  void PublishMultiParameterPart(YParameter* parameter, const YString& group, int32_t key,
                                 int32_t automatable) override;
  void AddMultiParameterValue(YParameter* parameter, const YString& group) override;
  bool IsMultiParameterOwnerBypassed() const override { return BypassOn != 0; }
  // The set-up lock, then the processing lock, and an undo step; End runs
  // the queued events and releases both (YAudioPluginEditorHooks.cpp).
  void BeginMultiParameterPulse() override;
  void EndMultiParameterPulse() override;

  // ---- modulation (objects made by their subsystems) ----
  // (The multiparameters' and modulators' activity flags, the scan's kept
  // set and the meter count are with the block path's fields.)

  // ---- modulators (YLFO.h) ----
  class YLFO;
  // The modulators in creation order; their index is their position.
  std::vector<std::unique_ptr<YLFO>> Modulators;
  // Whether the process-wide "ACM" option makes every assignable set create
  // its parameters (only a loaded 1 counts).
  static bool IsACMOn();
  // The product's automation switches; the core has none and asks its
  // enclosing plug-in.
  virtual const YAutomationOptions* FindAutomationOptions() const;
  // ModulatorsActive: on when an enabled modulator has at least one link.
  // Also the handler of every modulator's "Enabled".
  void UpdateModulatorsActive(YEventArgs* args = nullptr);
  // The GUI tick: while the editor is open and the rate is set, each
  // modulator's ProcessUpdate; then, in every case, the editor's pending
  // requests (a re-layout, which covers a repaint, then a repaint).
  void ProcessUpdate() override;
  // ProcessUpdate's display step: under the display lock, every display of
  // the description repaints (an analyser only while active).
  void RepaintDisplays();
  // ---- editor requests ----
  // Bits of EditorRequests.
  static constexpr uint8_t EditorRepaintRequest = 0x01;
  static constexpr uint8_t EditorLayoutRequest = 0x02;
  // Asks the GUI tick to repaint or re-lay out the editor (any thread; never
  // waits).
  void RequestEditorUpdate(uint8_t bits) { EditorRequests.fetch_or(bits, std::memory_order_acq_rel); }
  // Repaints the shown editor window, resp. re-lays it out; nothing while
  // no editor is shown.
  virtual void InvalidateEditor();
  virtual void UpdateEditor();
  std::atomic<uint8_t> EditorRequests{0};
  // The plug-in at the top of the nesting (this one when it has no parent).
  // Inline: the blocks of every plug-in ask (TakeCleanStart).
  YAudioPlugin& GetOutermostPlugin() {
    YAudioPlugin* plugin = this;
    while (plugin->Parent != nullptr) plugin = plugin->Parent;
    return *plugin;
  }
  const YAudioPlugin& GetOutermostPlugin() const {
    const YAudioPlugin* plugin = this;
    while (plugin->Parent != nullptr) plugin = plugin->Parent;
    return *plugin;
  }
  // Whether the parameter is in this plug-in's list and a link targets it.
  bool IsListedParameterLinked(const YParameter& parameter) const;
  // The outermost plug-in's IsListedParameterLinked.
  bool IsTargetOfAnyLink(const YParameter& parameter) const override;
  // Takes the modulators out of the MIDI and link-source lists and deletes
  // them, last first.
  void DestroyModulators();
  // Set-up of every modulator, then the active flag (inside Setup_Locked).
  void SetupModulators();
  // The modulators' registration into the parameter list, in list order.
  void RegisterModulatorParameters();
  // The "LFOs" element of the plug-in's settings: "LFO" and the index for
  // each modulator. Writing: only modulators with an enabled link. Reading:
  // a modulator without its element is reset, and every modulator's
  // detectors are made ready for processing.
  static constexpr char ModulatorsElement[] = "LFOs";
  static constexpr char StoreModulatorsOperation[] = "YAudioPlugin::StoreModulators";
  void StoreModulators(YSettingsArchive& archive);
  // The plug-in fills the sixteen internal signal channels that a
  // modulator's "FeedbackChannel" may analyse (none in the core).
  bool ProvidesSignalChannels = false;
  // Those channels (InternalAudioChannelCount of them), or null while the
  // plug-in has none.
  virtual YInternalAudioChannel* GetInternalAudioChannels() { return nullptr; }

  // ---- MIDI controller links and note controllers (YAudioPluginControllers.cpp) ----
  // The source numbers for which the link sources "Main 1" to "Main 16" stand.
  int32_t MainControllers[MainControllerCount] = {};
  YPointerArray<YMIDIController> Controllers;
  // Links respond to MIDI only while on. Off in a new plug-in; a settings
  // document without the key turns it on.
  bool ControllersEnabled = false;
  // When on, loading a preset leaves the links as they are.
  bool DoNotLoadFromPresets = false;
  // Links with Channel 0 follow only the channel of the last note-on.
  bool SingleChannel = true;
  // The zero-based channel of the last note-on; -1 after construction and set-up.
  int32_t LastNoteChannel = -1;
  YPointerArray<YMIDINoteController> NoteControllers;
  // Note controllers respond to MIDI only while on.
  bool NoteControllersEnabled = false;
  // Note-ons minus note-offs while the note controllers are enabled, never
  // below 0; cleared at set-up.
  int32_t HeldNoteCount = 0;
  // The last note-on that reached a note controller in a pitch mode.
  int8_t LastNote = 0;

  // A source number that main-controller assignment 1..16 stands for.
  int32_t GetMainController(int32_t assignment) const override;
  // Maps a source value through the link into its target and publishes it
  // (Toggle, Trigger or continuous). Audio thread.
  void ApplyMIDIControllerValue(YMIDIController& link, double value, int32_t channel, int32_t source);
  // The link pass: while ControllersEnabled, every enabled link on this source
  // whose channel rule takes the zero-based channel gets the value, in list
  // order. Audio thread.
  void ApplyControllerLinks(int32_t source, double value, int32_t channel);
  // The link pass for the note sources 130 to 134 with the values each takes
  // from a note-on or note-off event. Audio thread.
  void ApplyNoteToControllerLinks(const YMIDINoteEvent& event);
  // While NoteControllersEnabled: counts the note in HeldNoteCount and offers
  // it to every enabled note controller on its channel, in list order.
  // Audio thread.
  void ApplyNoteToNoteControllers(const YMIDINoteEvent& event);
  // After a pitch bend (PitchBend already holds it), while notes are held:
  // the enabled note controllers in a pitch mode on the channel map LastNote
  // again. Audio thread.
  void ReevaluateNoteControllers(int32_t channel);

  // ---- the lists' settings and host parameters ----
  static constexpr char StoreControllersOperation[] = "YAudioPlugin::StoreControllers";
  // Host parameters of the first this many links and note controllers.
  static constexpr int32_t PublishedControllerCount = 32;
  // Before a settings document is read: every link is reset unless the
  // document is a preset and DoNotLoadFromPresets is on; every note
  // controller is reset.
  void ResetControllersForLoad(const YSettingsArchive& archive);
  // Writes or reads both lists and their four switches on the plug-in's
  // element ("Controllers", "NoteControllers"). Inside its own guard.
  void StoreControllers(YSettingsArchive& archive);
  // One element per list position, named itemName and the position plus
  // first; writing only entries with a target name, resetting on reading
  // those whose element is missing.
  static void StoreControllerList(const YSettingsArchive& archive, YPointerArray<YMIDIController>& list,
                                  const char* itemName, int32_t first);
  static void StoreNoteControllerList(const YSettingsArchive& archive, YPointerArray<YMIDINoteController>& list,
                                      const char* itemName, int32_t first);
  // Publishes the parameters of the first 32 links ("MIDI controllers") and
  // note controllers ("MIDI note controllers").
  void PublishControllerParameters();

  // ---- link targets ----
  // The modulation sources whose links target this plug-in's parameters, in
  // search order: multiparameters, modulators, then the note source. Their
  // creators add them; not owned.
  YRefArray<YModulationSource> LinkSources;
  // The note source: a modulation source with links of its own (made when
  // the options ask for it).
  std::unique_ptr<YModulationSource> NoteSource;
  // Every source's links look their targets up again (under the source's
  // lock), then every link and note controller with a target name.
  void ResolveLinkTargets() override;
  // Whether a link of a source, a MIDI controller link or a note controller
  // targets the parameter at the host index.
  bool IsParameterLinked(int32_t index) const override;
  // The links, MIDI controller links and note controllers whose target name
  // found no parameter (the count the end of a load reports).
  int32_t CountUnresolvedLinks() const override;
  // A multiparameter's value named by its own identifier ("Param 10") becomes
  // its host-list name, which carries the multiparameter's group and name.
  bool TranslateParameterName(YString& name) override;

  // Mid/side processing of the channel mode in force (top-level plug-ins).
  uint8_t MidSide = 0;

  // ---- editor (YAudioPluginEditor.cpp) ----
  // The plug-in makes its editor window once, when a host first asks for
  // the editor, and keeps it until DestroyPluginWindow: closing the host's
  // view only detaches it, so its controls keep their state. Adapters call
  //   open:   CreateEditor; when true OpenEditorWindow(false), the window's
  //           SetHostWindow(parent), SetEditorAttached(true);
  //   close:  SetEditorAttached(false) while a window exists;
  //   re-open: as open (CreateEditor answers true at once).
  // All on the host's UI thread under the GUI lock.
  static constexpr char CreateEditorOperation[] = "YAudioPlugin::CreateEditor";
  static constexpr char DestroyEditorContentsOperation[] = "YAudioPlugin::DestroyEditorContents";
  // The owned editor window; null until the first CreateEditor.
  std::unique_ptr<YEditorWindowInterface> EditorWindow;
  // Whether EditorWindow is set, kept by CreateEditor and DestroyPluginWindow.
  std::atomic<bool> OwnEditorWindowPresent{false};
  // A window lent by someone else, used where EditorWindow is null; never
  // owned, cleared by DestroyEditorContents. Atomic: blocks ask whether it is
  // set (HasEditorWindowForBlocks).
  std::atomic<YEditorWindowInterface*> BorrowedEditorWindow{nullptr};
  YEditorWindowInterface* GetEditorWindow() const {
    return EditorWindow ? EditorWindow.get() : BorrowedEditorWindow.load(std::memory_order_relaxed);
  }
  bool HasEditorWindow() const { return GetEditorWindow() != nullptr; }
  // The same answer for the audio thread, which must not read EditorWindow
  // while the GUI thread makes or deletes it: only atomics, never the window.
  bool HasEditorWindowForBlocks() const {
    return OwnEditorWindowPresent.load(std::memory_order_relaxed) ||
           BorrowedEditorWindow.load(std::memory_order_relaxed) != nullptr;
  }
  // An editor window exists and the host's view is attached.
  bool IsEditorShown() const;
  // True when an editor window exists afterwards. Never raises: a failure
  // answers false (a YException silently, any other reported).
  bool CreateEditor();
  // Whether the plug-in has an editor; prepares its look. None in the core.
  virtual bool PrepareEditor() { return false; }
  // Makes the editor window (the class name names the plug-in's class). The
  // core has no GUI to make one with: the layers that have an editor make
  // theirs (YPluginEditorWindow or a subclass).
  virtual std::unique_ptr<YEditorWindowInterface> CreateEditorWindow(const YString& className);
  // The second half of the creation, under the editor lock.
  void PrepareEditorWindow();
  // The window's native window: hosted (adapters pass false) or standalone.
  void OpenEditorWindow(bool standalone);
  // The host's view attached or detached; detaching closes the window's
  // native side and keeps the window.
  void SetEditorAttached(bool attached);
  // The GUI refresh after a set-up, with the editor's relayout held back
  // until it is done, then one relayout of the open editor.
  void SetupGUI() override;
  // The open editor's minimal size again, then its layout.
  virtual void RefreshEditor();
  // Takes the editor's contents down under the editor lock: the displays,
  // the borrowed window, the presets menu and the preset window, the
  // multiparameters' controls.
  // The window itself stays. Never raises.
  virtual void DestroyEditorContents();
  // The stored size times the window's scale, held to the work area, and
  // with atLeastMinimal not below the window's minimal size. Nothing without
  // an own window or with a stored size that is not positive.
  void ApplyEditorSize(bool atLeastMinimal);
  // The size ApplyEditorSize gives (computed in 64 bits; every result is
  // between 0 and the work area).
  static YPoint ComputeEditorSize(YPoint stored, double scale, YPoint minimal, YPoint workArea, bool atLeastMinimal);
  // The GUI tick of the editor window. An instance on the GUI tick's list
  // (a host's) lets the shared tick run when due (YGuiTick::TickFromHostLoop,
  // which reaches every instance); any other runs ProcessUpdate while its
  // editor is shown.
  void OnGuiTick();
  // While the host's view is attached, the instance's host loop drives the
  // GUI tick (YGuiTick::AddHostLoop); false hands it back.
  void HoldHostLoop(bool on);
  bool HoldsHostLoop() const { return HostLoopHeld; }
  // Keyboard input for this instance's editor: off for one host that needs
  // it ("Reason" or a shorter prefix of it, any case), on for every other
  // host and for a host that gives no name.
  bool WantsEditorKeyboardInput() const;
  static bool IsKeyboardlessHost(const YString& hostName);
  // The control of the open editor window, set by the editor while it
  // lives: the owner of the menus and boxes the core shows.
  YControl* EditorControl = nullptr;
  // The editor's size in unscaled pixels; 0 when no size is stored.
  int32_t EditorWidth = 0;
  int32_t EditorHeight = 0;
  // A size request waiting for the open editor (RefreshEditorIfPending).
  bool EditorSizePending = false;
  bool HostLoopHeld = false;
  // The presets menu window of the plug-in header while it is open.
  std::unique_ptr<OwnedWindow> PresetMenuWindow;
  // Set while the editor builder runs (0 outside a build).
  std::atomic<int32_t> EditorBuildInProgress{0};
  YString Text;
  // The instance's own images: those found as files and the colour-adjusted
  // variants. Image look-ups try it before the process-wide library; its
  // entries go with the plug-in.
  YImageLibrary ImageLibrary;

  // ---- MIDI entry points and the arpeggiator (YAudioPluginMIDI.cpp) ----
  static constexpr char ProcessMIDIControllerOperation[] = "YAudioPlugin::ProcessMIDIController";
  static constexpr char ProcessAftertouchOperation[] = "YAudioPlugin::ProcessAftertouch";
  static constexpr char ProcessPitchBendOperation[] = "YAudioPlugin::ProcessPitchBend";
  static constexpr char ProcessNoteOperation[] = "YAudioPlugin::ProcessNote";
  static constexpr char StoreArpOperation[] = "YAudioPlugin::StoreArp";
  static constexpr char ArpElement[] = "Arp";
  // The host ordering key of the arpeggiator's parameters in a plug-in whose
  // class code is "YXXX".
  static constexpr int32_t ArpHostKey = 91100;
  static constexpr char ArpHostKeyClass[] = "YXXX";
  // The processor interface's slots (audio thread, inside the block path):
  // each runs the base step, then the controller links and note
  // controllers; notes and the sustain pedal go to the arpeggiator while it
  // is enabled.
  void ProcessNote(YMIDINoteEvent* event) override;
  void ProcessNotePerform(YMIDINoteEvent* event, bool deliver) override;
  void ProcessSustainPedal(int32_t offset, double position, int32_t channel, bool down, double value) override;
  void ProcessAftertouch(YMIDINoteEvent* event) override;
  void ProcessPitchBend(int32_t offset, double position, int32_t channel, double value) override;
  bool ProcessMIDIController(int32_t offset, double position, int32_t channel, int8_t controller,
                             double value) override;
  // The arpeggiator and the note source, made by InitializeProcessing when the
  // option bits ask for them (each replaces the one before).
  void CreateArpeggiator();
  void CreateNoteSource();
  // Resets the arpeggiator when there is one.
  void ResetArpeggiator() override;
  // Posts a waiting program change, then runs the arpeggiator over n
  // processing samples (audio thread). Inline: every sub-block preparation
  // asks, and most plug-ins have neither.
  void ProcessArpeggiator(int32_t n) {
    PostDeferredProgramChange();
    if (Arpeggiator) Arpeggiator->Process(n);
  }
  // The "Arp" element of the settings: written or read with "Enabled"; an
  // empty element is removed. Inside its own guard.
  void StoreArp(YSettingsArchive& archive);
  // Publishes the arpeggiator's parameters under "Arpeggiator".
  void PublishArpeggiatorParameters();
  // What the arpeggiator needs of its owner.
  YMIDIProcessor& GetArpProcessor() override { return *this; }
  YMIDIOutput* GetArpOutput() override { return this; }
  // A sequence starts: every modulator with "ArpReset" on takes its MIDI
  // reset phase. Audio thread; allocates nothing.
  void RestartArpModulators() override;
  void PublishArpParameter(YParameter& parameter, const YString& group, int32_t key) override;
  // Hands a message to the host interface at the sub-block's offset within
  // the host block (processing samples scaled to host samples).
  void SendMIDIEvent(int32_t offset, const uint8_t* message) override;

  std::unique_ptr<YArp> Arpeggiator;
  // The plug-in sends MIDI to the host: the adapters give it a MIDI output.
  bool SendsMIDI = false;

 private:
  // LoadSettingsDocument, with the host state's checks when wholeState.
  bool LoadDocument(YXmlNode& document, bool wholeState);
  void OnOversamplingNormalChanged(YEventArgs* args);
  void OnOversamplingOfflineChanged(YEventArgs* args);
  void OnDeferredSetupRequest(YEventArgs* args);
  void OnMaxLFOBlockSizeRequest(YEventArgs* args);
  void OnLatencyRefreshRequest(YEventArgs* args);
  void OnOversamplingSetupRequest(YEventArgs* args);
  // Resizes a delay list to count lines of the given length, each cleared.
  template <typename Line>
  static void SizeDelayList(YPointerArray<Line>& list, int32_t count, int32_t length);

  YTransportInfo SnapshotTransport;
};
