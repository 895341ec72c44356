#pragma once
// YModuleSlot: the element of a modular chain that holds one module plug-in
// in one cell of the grid (row s, column k). Its routing part,
// YModuleRouting, says which rows the module reads and writes:
//   - per input the row it reads (InputIndex, -1 = the slot's own row) and
//     whether it takes the row's signal away (InputSteal);
//   - per output the row it writes; outputs always occupy consecutive rows
//     from the slot's own row, wrapping at the last row;
//   - the three 64-bit row masks the processor build works on (MaskIn,
//     MaskInSteal, MaskOut).
// For a module type with a negative input count the masks are the stored
// form and the inputs follow them; otherwise the inputs are stored and the
// masks follow them.
//
// Stored values (rows, counts, MIDI channel, note range) come from settings
// and are checked where they are used: a row outside the grid reads the
// slot's own row, counts are cut to the row count, a MIDI channel outside
// 1..16 means all channels. Row bits at or above the row count are ignored
// and no shift ever reaches 64.
//
// The routing part is written by the processor build under the plug-in's
// setup and processing locks; the block path only reads what the build left.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YArray.h"
#include "core/YEvent.h"
#include "core/YString.h"
#include "midi/YMIDIEventHook.h"
#include "midi/YMIDIProcessor.h"
#include "params/YTypedParameters.h"
#include "plugin/YAudioPluginWithFX.h"
#include "plugin/YModuleType.h"

class YAudioPluginModular;

// The largest grid the 64-bit row masks can describe.
inline constexpr int32_t MaxChainRows = 64;

// Bit r of a row mask; 0 for a row outside 0..63 (never a shift by 64).
constexpr uint64_t RowBit(int32_t row) { return row >= 0 && row < MaxChainRows ? uint64_t(1) << row : 0; }
// The mask of rows 0 .. rows - 1.
constexpr uint64_t RowRange(int32_t rows) {
  if (rows <= 0) return 0;
  if (rows >= MaxChainRows) return ~uint64_t(0);
  return (uint64_t(1) << rows) - 1;
}

// The MIDI channel mask (bit n = channel n + 1) of a stored channel number:
// 1..16 selects one channel, anything else all channels.
constexpr uint32_t MIDIChannelMask(int32_t channel) {
  return channel >= 1 && channel <= 16 ? uint32_t(1) << (channel - 1) : 0xFFFFFFFFu;
}

class YModuleRouting {
 public:
  // typeInputCount and typeOutputCount are the module type's counts (a
  // negative input count: inputs follow MaskIn; a negative output count is
  // taken positive); rows is the grid's row count.
  YModuleRouting(int32_t typeInputCount, int32_t typeOutputCount, int32_t rows);
  YModuleRouting(const YModuleRouting&) = delete;
  YModuleRouting& operator=(const YModuleRouting&) = delete;
  virtual ~YModuleRouting() = default;

  // Derives masks and row numbers for a slot in row s (the build calls it
  // for every running slot, before it reads the masks).
  void UpdateRouting(int32_t s);

  // The row input g reads when the slot sits in row s (valid after
  // UpdateRouting; a stored row outside the grid reads the default row).
  int32_t ResolveInputRow(int32_t g, int32_t s) const;
  // The number of inputs and outputs the build uses (counts cut to the
  // grid's rows and to the stored arrays).
  int32_t GetUsableInputCount() const;
  int32_t GetUsableOutputCount() const;

  int32_t GetTypeInputCount() const { return TypeInputCount; }
  int32_t GetRowCount() const { return GridRows; }

  // ---- what the build asks of the module behind the slot ----
  // The module's latency in samples at the processing rate.
  virtual int32_t QueryModuleLatency() { return 0; }
  // The module's bus counts after routing (inputs: both input bus counts).
  virtual void ApplyInputBusCount(int32_t count) { static_cast<void>(count); }
  virtual void ApplyOutputBusCount(int32_t count) { static_cast<void>(count); }
  // With a notifying build: hands the plug-in's set-up to the module.
  virtual void CopyModuleSetup() {}
  // ---- what processing asks of it (audio thread) ----
  // True while the module's "Bypass" is on.
  virtual bool IsModuleBypassed() const { return false; }
  // The fewest channels the module processes.
  virtual int32_t GetModuleMinChannels() const { return 1; }
  // Runs the module's own block path (inputs null for a module without
  // inputs). May raise; the processor guards it.
  virtual void ProcessModule(float* const* inputs, float* const* outputs, int32_t n) {
    static_cast<void>(inputs);
    static_cast<void>(outputs);
    static_cast<void>(n);
  }
  // The module a chain with the direct-processing option runs through its
  // direct entry (YAudioPlugin::RunDirect), or null: the chain then runs
  // its block path.
  virtual YAudioPlugin* GetDirectModule() { return nullptr; }
  // The module plug-in whose block path ProcessModule runs, or null (the
  // chain then calls ProcessModule and the two queries above). The build
  // hands it to the slot's processor.
  virtual YAudioPlugin* GetBlockModule() { return nullptr; }
  // Hands the enclosing plug-in's transport to the module before snapshot
  // processing.
  virtual void HandOverSnapshotTransport() {}
  // The module's processing against its record in a snapshot; its result.
  virtual int32_t ProcessModuleSnapshot(int32_t /*value*/, YModuleSnapshotRecord& /*record*/, float* const* /*inputs*/,
                                        float* const* /*outputs*/, int32_t /*n*/, bool /*privateBuffers*/) {
    return 0;
  }
  // The slot's level meters (audio thread). The chain asks whether the slot
  // feeds them at all; only then does it measure the block's peaks (GetPeak
  // of the module's input before it runs and of its output after) and hand
  // both over in one call once the module has run. A peak below 0: that pair
  // is not fed this block.
  virtual bool FeedsModuleMeters() const { return false; }
  virtual void FeedModuleMeters(double inputPeak, double outputPeak, int32_t n) {
    static_cast<void>(inputPeak);
    static_cast<void>(outputPeak);
    static_cast<void>(n);
  }

  // The slot's MIDI input settings for the module.
  virtual void ApplyMIDISettings(uint32_t channelMask, int8_t lowestNote, int8_t highestNote, bool enabled) {
    static_cast<void>(channelMask);
    static_cast<void>(lowestNote);
    static_cast<void>(highestNote);
    static_cast<void>(enabled);
  }

  // ---- routing (stored with the slot's settings unless noted) ----
  int32_t InputCount = 0;
  int32_t ActiveInputCount = 0;  // written by the build
  YArray<int32_t, 6> InputIndex;
  YArray<uint8_t, 6> InputSteal;
  uint64_t MaskIn = 0;
  int32_t OutputCount = 0;
  int32_t ActiveOutputCount = 0;  // written by the build
  YArray<int32_t, 6> OutputIndex;
  int32_t FeedbackChannel = -1;
  double FeedbackGain = 1.0;
  uint64_t MaskInSteal = 0;
  uint64_t MaskOut = 0;

  // ---- run state and switches ----
  uint8_t RunFlag = 0;  // written by the build
  // Written by ProcessModule (audio thread): how many of the first output
  // channels hold the input's samples unchanged up to the module's output
  // clamp (0: not known).
  int32_t ModulePassedChannels = 0;
  int32_t Latency = 0;  // written by the build
  uint8_t Mute = 0;
  uint8_t DWB = 0;
  uint8_t EnableMIDIInput = 0;
  int32_t MIDIChannel = 0;
  int32_t NoteMin = 0;
  int32_t NoteMax = 127;
  uint8_t LastSustainState = 0;
  uint8_t LastControllerState = 0;

 private:
  int32_t TypeInputCount;
  int32_t GridRows;
};

// The effect slot of one grid cell: the nested module plug-in (YEffectSlot)
// with its routing, its "Enabled" switch (switching it recompiles the
// chain) and its mute and skip-while-bypassed switches. The modular layer
// creates it in SetModule and owns it through its effect-slot list.
class YModuleSlot : public YEffectSlot, public YModuleRouting, public YEventReceiver {
 public:
  static constexpr char EnabledIdentifier[] = "Enabled";
  static constexpr char BankKey[] = "Bank";

  // Makes the module of the type and sets the slot up for the owner's grid.
  // Raises a YException when the type cannot make its module. The slot is
  // not yet in the owner's list (SetModule adds it).
  YModuleSlot(YAudioPluginModular& owner, const YModuleType& type, const YString& fullName);
  ~YModuleSlot() override;

  // On while "Enabled" is on and the module is not hidden.
  bool IsActive() const override;
  // The meters, then "Enabled".
  void RegisterMeters(YParameterList& list, const YString& prefix) override;
  // Marks the slot renamed, then refreshes the owner's editor side.
  void OnPluginChanged() override;

  const YModuleType& GetModuleType() const { return *ModuleType; }
  YAudioPluginModular& GetModular() const { return *Modular; }
  YSwitchParameter& GetEnabledParameter() { return EnabledParameter; }
  bool IsEnabled() const { return EnabledParameter.IsOn(); }

  // ---- what the build and processing ask of the module ----
  int32_t QueryModuleLatency() override;
  void ApplyInputBusCount(int32_t count) override;
  void ApplyOutputBusCount(int32_t count) override;
  void CopyModuleSetup() override { CopySetup(); }
  void ApplyMIDISettings(uint32_t channelMask, int8_t lowestNote, int8_t highestNote, bool enabled) override;
  bool IsModuleBypassed() const override;
  int32_t GetModuleMinChannels() const override;
  void ProcessModule(float* const* inputs, float* const* outputs, int32_t n) override;
  YAudioPlugin* GetDirectModule() override { return &GetPlugin(); }
  YAudioPlugin* GetBlockModule() override { return &GetPlugin(); }
  void HandOverSnapshotTransport() override;
  int32_t ProcessModuleSnapshot(int32_t value, YModuleSnapshotRecord& record, float* const* inputs,
                                float* const* outputs, int32_t n, bool privateBuffers) override;
  bool FeedsModuleMeters() const override { return MetersFed(); }
  void FeedModuleMeters(double inputPeak, double outputPeak, int32_t n) override {
    // The chain calls this only after FeedsModuleMeters() said yes.
    FeedLevelMetersFed(inputPeak, outputPeak, n);
  }

  // Free text kept with the slot.
  YString Notes;

  // ---- settings (YModuleSlotStore.cpp) ----
  // The slot's keys, its banks, then "Renamed" and the module's settings
  // under "PluginSettings". Loading sets values only; they take effect at
  // the next build of the chain.
  void Store(YSettingsArchive& archive);

  // ---- banks of module settings ----
  static constexpr int32_t MaxBankCount = 64;
  // The outermost plug-in, whatever the nesting depth.
  static constexpr int32_t BankUpdateRootLevel = 2147483647;
  // Makes the bank switch's range, CurrentBank and the bank list agree with
  // BankCount; with trim, banks beyond BankCount are deleted.
  void SyncBanks(bool trim);
  // The bank switch changed: switches to its bank when there are banks.
  void OnBankChanged(YEventArgs* args);
  // Loads the current bank into the module, then applies the multiparameters
  // listed in BankUpdateMP again (on the plug-in BankUpdateLevel levels up).
  void LoadBank();
  int32_t GetBankNodeCount() const { return int32_t(Banks.size()); }
  YXmlNode& GetBankNode(int32_t index) const { return *Banks[size_t(index)]; }
  YIntParameter& GetBankParameter() { return BankParameter; }

  int32_t BankCount = 1;
  int32_t CurrentBank = 0;
  YString BankUpdateMP;
  int32_t BankUpdateLevel = 0;

  // ---- MIDI triggers (YModuleSlotTriggers.cpp) ----
  // The module's MIDI event hook: every MIDI event meant for the module asks
  // it first. Notes pass with TProbability; a note-off passes exactly when its
  // note-on passed. With TNoteOff a released key plays a note of its own,
  // ended by a note-off one second later; the sustain pedal and controller TCC
  // crossing 0.5 can play note 60. The other seven kinds always pass. Audio
  // thread; allocates nothing.
  class YTriggerHook final : public YMIDIEventHook {
   public:
    explicit YTriggerHook(YModuleSlot& slot) : Slot(slot) {}
    YTriggerHook(const YTriggerHook&) = delete;
    YTriggerHook& operator=(const YTriggerHook&) = delete;

    bool AcceptNote(const YMIDINoteEvent* event) override;
    bool AcceptController(int32_t offset, double position, int32_t channel, int8_t controller, double value) override;
    bool AcceptSustain(int32_t offset, double position, int32_t channel, bool down, double value) override;
    bool AcceptSostenuto(int32_t, double, int32_t, bool, double) override { return true; }
    bool AcceptMonoMode(int32_t, double, int32_t) override { return true; }
    bool AcceptAftertouch(const YMIDINoteEvent*) override { return true; }
    bool AcceptProgramChange(int32_t, double, int32_t, int8_t) override { return true; }
    bool AcceptVolume(int32_t, double, int32_t, double) override { return true; }
    bool AcceptPan(int32_t, double, int32_t, double) override { return true; }
    bool AcceptPitchBend(int32_t, double, int32_t, double) override { return true; }

   private:
    // The velocity of the note a released key plays.
    double GetReleaseVelocity(const YMIDINoteEvent& release) const;
    // Performs a gesture note (note 60, velocity 1) on the module.
    void PerformGestureNote(int32_t offset, double position, int32_t channel, bool on);

    YModuleSlot& Slot;
    // Per channel and note: the last note-on was dropped by the probability.
    uint8_t DroppedNoteOn[16][128] = {};
  };
  // Installed as the module's MIDIEventHook by the constructor, removed by the
  // destructor.
  YTriggerHook TriggerHook{*this};
  // Probabilities at or above this pass every note without a draw.
  static constexpr double CertainProbability = 0.9999999999;
  // The note the pedal and controller gestures play.
  static constexpr int8_t GestureNote = 60;

  // ---- MIDI triggers (trigger form of the settings) ----
  uint8_t TNoteOn = 1;
  uint8_t TNoteOff = 0;
  uint8_t TSustainOn = 0;
  uint8_t TSustainOff = 0;
  uint8_t TCCOn = 0;
  uint8_t TCCOff = 0;
  int32_t TCC = 66;
  double TProbability = 1.0;
  double TVOIncPerSec = -0.1;
  uint8_t TVOOverride = 0;
  // 0 note-on velocity, 1 constant, 2 length of the held note.
  int32_t TVOBy = 0;
  static constexpr const char* VelocitySourceNames[] = {"Note-on velocity", "Constant", "Length"};
  // ---- note filter (form used under a hidden owner) ----
  int32_t TVelocityOn = 0;
  int32_t TVelocityMax = 127;
  uint8_t SustainDownFilter = 1;
  uint8_t SustainUpFilter = 1;

 private:
  struct NodeDeleter {
    void operator()(YXmlNode* node) const noexcept;
  };
  std::vector<std::unique_ptr<YXmlNode, NodeDeleter>> Banks;
  YIntParameter BankParameter{YValueStore::Own<int32_t>(0), 0, 1};

  YAudioPluginModular* Modular;
  const YModuleType* ModuleType;
  YSwitchParameter EnabledParameter;
};
