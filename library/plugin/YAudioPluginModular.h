#pragma once
// The modular chain: module slots placed in a grid of routing rows (signal
// lanes) and columns (stages), compiled into an ordered list of processors
// that run on every block.
//
// The build (YChainBuilder, run by the plug-in under its setup and
// processing locks) takes every decision: which slots run, where each module
// input reads from (a host input channel or a row buffer), where each output
// writes (a row buffer or straight into the host output), which of a row's
// two buffers holds its signal, the column delays that keep the rows
// time-aligned, and how the rows reach the outputs. The block path
// (YChainProcessor::Process, YColumnDelay::Run and the plug-in's
// ProcessBasicPlugin) only follows those tables: it neither allocates nor
// waits. Row buffers, column delay lines and the internal audio channels
// are sized by set-up and the build.
//
// Pointer arrays are indexed bus x S + channel, S being the channel stride
// (the plug-in's BufferChannelCount); C channels per bus are processed.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "core/YPointerArray.h"
#include "dsp/YAlignedBuffer.h"
#include "dsp/YDelayLine.h"
#include "modulation/YVoiceModulationContext.h"
#include "plugin/YAudioPluginWithModules.h"
#include "plugin/YInternalAudioChannel.h"
#include "plugin/YModuleSlot.h"

struct YChainSnapshotHeader;

// ---------------------------------------------------------------------------
// Buffers

// One channel of one row: two buffers used ping-pong, so a module that reads
// and writes the same row never overwrites the signal it reads.
struct YRowBuffer {
  YAlignedVector<float> Buffers[2];
};
using YRowBufferTable = YArray<YRowBuffer, 12>;

// Sizes a row buffer table: rows x stride entries (channels is cut to the
// stride, so rows never overlap); both buffers of channels below `channels`
// hold `samples` floats (new samples zero), the others are freed. Entry
// row x stride + ch belongs to channel ch of that row. Without `makeAll` only
// the buffers already made are resized and the others stay empty: a chain
// build given the length (YChainLayout::RowBufferLength) makes the ones it
// points at. Set-up only.
void ResizeRowBuffers(YRowBufferTable& table, int32_t rows, int32_t channels, int32_t stride, int32_t samples,
                      bool makeAll = true);
// Set-up: gives an empty buffer of a table entry `samples` zeros; a buffer
// already made stays as it is (its block never moves here).
void MakeRowBuffer(YRowBufferTable& table, int32_t entry, int32_t buffer, int32_t samples);


// Prepares an internal channel for a block of n samples and c channels:
// true when the writer replaces the content, false when it adds to content
// longer than the block. Audio thread: it never allocates, so the buffers
// must have been reserved (ReserveInternalAudioChannel); a channel without
// room gets a count of 0 and the caller writes nothing.
bool ResizeFeedbackChannel(YInternalAudioChannel& channel, int32_t n, int32_t c);
// Set-up: gives c channels room for exactly `samples` samples (the capacity
// rule's value: a longer room shrinks).
void ReserveInternalAudioChannel(YInternalAudioChannel& channel, int32_t c, int32_t samples);

// ---------------------------------------------------------------------------
// Processing context and steps

// What every processor of one sub-block needs.
// The peak one processor's output meters measured, handed to the next
// processor's input meters when they read the same buffers in the same block
// (a chain's row feeds the next module unchanged), so that a row is measured
// once. Pointers: the metered channels, up to MaxChannels (a stereo chain's
// two; wider chains measure every row).
struct YMeteredPeak {
  static constexpr int32_t MaxChannels = 2;
  const float* Buffers[MaxChannels] = {};
  int32_t Channels = 0;
  int32_t SampleCount = 0;
  // Below 0: nothing handed over.
  double Peak = -1.0;

  // Whether the peak was measured over exactly these channels of n samples.
  bool Covers(const float* const* buffers, int32_t n, int32_t channels) const {
    if (Peak < 0.0 || channels != Channels || n != SampleCount) return false;
    for (int32_t c = 0; c < channels; ++c)
      if (buffers[c] != Buffers[c]) return false;
    return true;
  }
  void Keep(const float* const* buffers, int32_t n, int32_t channels, double peak) {
    Peak = -1.0;
    if (peak < 0.0 || channels <= 0 || channels > MaxChannels) return;
    for (int32_t c = 0; c < channels; ++c) Buffers[c] = buffers[c];
    Channels = channels;
    SampleCount = n;
    Peak = peak;
  }
};

struct YChainContext {
  float* const* Inputs = nullptr;   // host input pointers (InputBusCount x S)
  float* const* Outputs = nullptr;  // host output pointers (OutputBusCount x S)
  int32_t SampleCount = 0;          // n
  int32_t Channels = 0;             // C
  int32_t Stride = 0;               // S
  int32_t InputBusCount = 0;
  int32_t OutputBusCount = 0;
  // Scratch of at least n floats for the second output channel of a mono
  // chain's stereo module (nobody reads it).
  float* Scratch = nullptr;
  // At least n zeros, read by inputs the build marked SilentInput.
  float* Silence = nullptr;
  // The row buffer table the chain was built on.
  YRowBufferTable* RowBuffers = nullptr;
  // The 16 internal audio channels, or null.
  YInternalAudioChannel* InternalChannels = nullptr;
  // The transport the chain's modules run with (the plug-in's own), or null:
  // each processor then asks its slot to run its module.
  const YTransportInfo* Transport = nullptr;
  // What the last processor's output meters measured (its block path only).
  mutable YMeteredPeak MeteredPeak;
};

// The latency compensation of one grid column: the rows written with less
// than the column's largest latency (and the rows not written at all) are
// delayed by the difference.
class YColumnDelay {
 public:
  YColumnDelay(int32_t rows, int32_t channels);

  // Set-up: points at the row buffers and sizes the lines (SizeLines).
  void Prepare(YRowBufferTable& table);
  // Set-up: sizes and clears the line of every delayed row that is read
  // later, and frees those of the rows nothing reads (UnreadRows).
  void SizeLines();
  // Audio thread: copies host inputs where a row still carries one, then
  // delays every row whose delay is above 0 in place (unread rows skipped).
  // Answers whether it rewrote any of the `watchedCount` buffers `watched`
  // (what was measured over them before is then not what a later reader
  // finds).
  bool Run(const YChainContext& context, const float* const* watched = nullptr, int32_t watchedCount = 0);

  int32_t GetRows() const { return Rows; }
  int32_t GetChannels() const { return Channels; }

  YArray<int32_t, 6> Delay;                 // per row, samples
  YArray<int32_t, 6> HostBus;               // per row: host input bus to copy first, or -1
  YArray<int32_t, 6> RowStart;              // per row: row x S
  YArray<int32_t, 6> BufferIndex;           // per row: the row's current buffer
  YPointerArray<YLatencyDelay> DelayLines;  // row x Channels + ch
  YArray<float*, 12> ChannelPointers;       // row x Channels + ch
  // Rows whose delayed signal nothing reads later: their lines are not run.
  uint64_t UnreadRows = 0;
  // The rows Run visits: a delay above 0 and read later, as SizeLines (the
  // last step of every change of Delay and UnreadRows) left their lines.
  // Without any the processor does not call Run.
  uint64_t RunRows = 0;

 private:
  int32_t Rows;
  int32_t Channels;
};

// One compiled step of the chain: one running module slot.
class YChainProcessor {
 public:
  // An input that would read a host input bus the plug-in does not have: it
  // reads the context's zeros.
  static constexpr int32_t SilentInput = -2;

  explicit YChainProcessor(YModuleRouting& slot) : Slot(&slot) {}

  // Audio thread: runs the module on the current block: through its direct
  // entry when the processor has a direct path (PrepareDirectPath) and the
  // module answers for the block, else through its block path.
  void Process(const YChainContext& context);
  // Set-up, in a chain with the direct-processing option: for a module with
  // a direct path (ProcessesDirectly), its state for this processor
  // (CreateDirectState, PrepareDirectState) and the processor's modulation
  // context for `sources` sources and blocks of `length` samples. Other
  // modules, and one whose state cannot be prepared, keep their block path.
  void PrepareDirectPath(int32_t sources, int32_t length);
  // Against a processing snapshot (value passed on, the module's record):
  // SnapshotSkipped while bypassed with "DWB"; a module that takes part runs
  // its snapshot processing, one that does not is left alone unless it is
  // bypassed (its inputs then pass). The processor's own pointer arrays are
  // not changed; with private buffers the row entries point into the
  // context's table. SnapshotNotPossible when the module raised. Meters,
  // internal audio channels and column delays are not run.
  int32_t ProcessSnapshot(int32_t value, YModuleSnapshotRecord& record, const YChainContext& context,
                          bool privateBuffers);
  // Points every fixed (row buffer) entry at the table's buffers again.
  void ResolvePointers(YRowBufferTable& table, int32_t channels, int32_t stride);
  // The same for copies of the pointer arrays (of the arrays' sizes).
  void PointAtRows(YRowBufferTable& table, int32_t channels, int32_t stride, float** inputs, float** outputs) const;
  // Points the host-mapped entries of pointer arrays (the processor's own or
  // copies) at the block's host channels, repeats a mono chain's channel and
  // sends channels above the processed ones to silence and scratch.
  void ResolveBlockPointers(const YChainContext& context, int32_t inputs, int32_t outputs, float** in,
                            float** out) const;

  YModuleRouting* Slot;
  // The slot's module plug-in (YModuleRouting::GetBlockModule), set by the
  // build: with the context's transport the processor runs the module's block
  // path itself (ProcessNestedBlockCounted, the one path a module's block
  // takes) and reads its bypass there, without the slot's calls. Null: the
  // slot is asked (a routing without a module).
  YAudioPlugin* Module = nullptr;
  int32_t Row = 0;
  int32_t Column = 0;
  YArray<float*, 12> InputPointers;  // input g, channel ch at g x S + ch
  YArray<float*, 12> OutputPointers;
  YArray<int32_t, 6> InputRowStart;
  YArray<int32_t, 6> InputBufferIndex;
  YArray<int32_t, 6> OutputRowStart;
  YArray<int32_t, 6> OutputBufferIndex;
  // Per pointer entry: an index into the block's host pointer array, -1 for
  // a fixed row buffer, or (inputs only) SilentInput.
  YArray<int32_t, 12> InputMap;
  YArray<int32_t, 12> OutputMap;
  std::unique_ptr<YColumnDelay> ColumnDelay;
  // The direct path (PrepareDirectPath): the module's state (null when it
  // needs none) and the modulation context its parameters are evaluated
  // with; without a context the block path runs.
  std::unique_ptr<YDirectState> DirectState;
  std::unique_ptr<YVoiceModulationContext> DirectModulation;

 private:
  // Audio thread: the block through the module's direct entry; false when
  // the module answered "not supported" (nothing was written).
  bool RunDirect(float* const* inputs, float* const* outputs, int32_t n);
  // Audio thread: whether the module's output peak is its input peak, known
  // without a search (the module ran its block path and passed the measured
  // channels unchanged).
  bool PassedPeak(bool blockPath, double inputPeak, int32_t channels) const;
  // What the block pointers were last resolved for: a processor resolves
  // them again only when the key changes or, for one that reads host
  // channels, when the block's host pointer tables differ from the kept
  // ones (a host may hand other buffers any block; sub-blocks move them on).
  // Inputs below 0: none kept.
  struct BlockPointerKey {
    const float* Silence = nullptr;
    const float* Scratch = nullptr;
    int32_t Channels = 0;
    int32_t Stride = 0;
    int32_t Inputs = -1;
    int32_t Outputs = -1;
    bool StereoModule = false;
    bool operator==(const BlockPointerKey&) const = default;
  };
  // The host pointer tables (inputs, then outputs) the kept block pointers
  // were resolved from; larger tables are not kept (they resolve every block).
  static constexpr int32_t MaxKeptHostPointers = 16;
  struct HostPointerTables {
    // Entries kept of each table; Inputs below 0: the pointers read no host
    // channel, and any tables match.
    int32_t Inputs = -1;
    int32_t Outputs = 0;
    bool NoInputTable = false;
    const float* Pointers[MaxKeptHostPointers] = {};
    // Inline: every processor asks once a block, and most read no host channel.
    bool Matches(const YChainContext& context) const {
      if (Inputs < 0) return true;
      if (context.Outputs == nullptr || (context.Inputs == nullptr) != NoInputTable) return false;
      if (context.OutputBusCount * context.Stride != Outputs) return false;
      if (context.Inputs != nullptr && context.InputBusCount * context.Stride != Inputs) return false;
      const float* const* kept = Pointers;
      for (int32_t i = 0; i < Inputs; ++i)
        if (context.Inputs[i] != kept[i]) return false;
      kept += Inputs;
      for (int32_t j = 0; j < Outputs; ++j)
        if (context.Outputs[j] != kept[j]) return false;
      return true;
    }
    // False (nothing kept) when the tables do not fit or a map entry points
    // past them.
    bool Keep(const YChainContext& context, const YArray<int32_t, 12>& inputMap, const YArray<int32_t, 12>& outputMap);
  };
  bool ReadsHostChannels(int32_t inputs, int32_t outputs, int32_t stride) const;
  BlockPointerKey KeptBlockPointers;
  // Whether one of the resolved block pointers' outputs is another channel's
  // input: a module copying its inputs over then overwrites an input before
  // it reads it, and its outputs are not the inputs as they came.
  bool CrossedBlockPointers = false;
  HostPointerTables KeptHostPointers;
};

// One row added to one output after the processors ran.
struct YSummingEntry {
  int32_t BufferRow = 0;
  int32_t BufferIndex = 0;
  int32_t OutputRow = 0;
};

// ---------------------------------------------------------------------------
// The build

// The grid and the counts a build works from.
struct YChainLayout {
  static constexpr int32_t MaxColumns = 16;

  int32_t Rows = 6;
  int32_t Columns = 16;
  int32_t Channels = 2;  // C
  int32_t Stride = 2;    // S
  int32_t InputBusCount = 1;
  int32_t OutputBusCount = 1;
  int32_t LaneCount = 1;
  // Cell (row, column) at row x Columns + column; null = empty.
  YModuleRouting* const* Cells = nullptr;
  // One byte per row: 1 = the row reaches the outputs.
  const uint8_t* OutputEnabled = nullptr;
  YRowBufferTable* RowBuffers = nullptr;
  // Above 0: the build makes the row buffers it points at with this many
  // samples (zeros) and leaves the others empty, so rows no module, delay or
  // output sum uses hold no memory. 0: every buffer the grid may use must be
  // made already.
  int32_t RowBufferLength = 0;
  bool QueryModuleLatency = true;
  // Every new processor's slot hands the set-up to its module.
  bool Notify = false;

  YModuleRouting* GetCell(int32_t row, int32_t column) const {
    return Cells != nullptr ? Cells[row * Columns + column] : nullptr;
  }
};

// The processors of one build, in the order the chain runs them, made in one
// allocation (Reserve, then Make): a block visits every one of them, and
// side by side they share a page or two where each alone took one. A
// processor beyond the reserved room (never after the build's count) is
// made on its own. Set-up only, under the locks that guard the build; the
// audio thread reads the list.
class YChainProcessorList {
 public:
  YChainProcessorList() = default;
  ~YChainProcessorList() { Clear(); }
  YChainProcessorList(const YChainProcessorList&) = delete;
  YChainProcessorList& operator=(const YChainProcessorList&) = delete;

  // Deletes every processor and the room, then takes room for `count`.
  void Reserve(int32_t count);
  // A new processor for the slot, at the end of the list.
  YChainProcessor* Make(YModuleRouting& slot);
  // Deletes every processor and the room.
  void Clear();

  int32_t GetCount() const { return Pointers.GetCount(); }
  bool IsEmpty() const { return Pointers.IsEmpty(); }
  YChainProcessor* operator[](int32_t index) const { return Pointers[index]; }
  YChainProcessor* const* begin() const { return Pointers.GetData(); }
  YChainProcessor* const* end() const { return Pointers.GetData() + Pointers.GetCount(); }

 private:
  YArray<YChainProcessor*, 8> Pointers;
  YChainProcessor* Room = nullptr;
  int32_t RoomCount = 0;
  int32_t RoomUsed = 0;
  // The processors made beyond the room.
  YPointerArray<YChainProcessor> Beyond;
};

// The result of a build, and its working masks.
struct YChainBuild {
  YChainProcessorList Processors;
  YArray<YSummingEntry, 8> SummingList;
  YArray<uint8_t, 6> PassInput;
  int32_t TotalLatency = 0;
  uint64_t LiveRows[YChainLayout::MaxColumns + 1] = {};
  uint64_t StolenRows[YChainLayout::MaxColumns + 1] = {};
  uint64_t WrittenRows[YChainLayout::MaxColumns + 1] = {};

  void Clear();
};

// Audio thread: the host's inputs straight to its outputs (input bus b to
// output bus b, outputs without an input cleared); the chain of a plug-in
// that has no module at all.
void PassChainThrough(const YChainContext& context);
// Audio thread: one sub-block through a built chain: the passed input, every
// processor in order, then (with latency) cleared outputs and the summing
// list. A chain without processors and without passed input is silent.
void RunChainBlock(const YChainBuild& build, const YChainContext& context);
// The end of a block: (with latency) cleared outputs, then the summing list
// read from the context's row buffers.
void SumChainOutputs(const YChainBuild& build, const YChainContext& context);
// Input bus 0 into output bus 0 (cleared without host inputs).
void PassFirstBus(const YChainContext& context);

class YChainBuilder {
 public:
  // The host input bus of a lane row.
  static int32_t HostBusOfLaneRow(int32_t row, int32_t inputBusCount);
  // The row at which input lane `lane` enters the grid.
  static int32_t LaneEntryRow(int32_t lane, int32_t inputBusCount);

  // Compiles the grid: the slots' RunFlag must be set beforehand (the
  // plug-in takes it from "Enabled"); the build may clear it for slots that
  // can never receive a signal. False (and an empty result) when the row
  // buffers are not set up for the layout.
  static bool Build(const YChainLayout& layout, YChainBuild& build);
};

// ---------------------------------------------------------------------------
// The modular plug-in layer

class YAudioPluginModular : public YAudioPluginWithModules {
 public:
  // A document without the chain is usable only as one module's settings.
  bool CanApplySettingsDocument(const YXmlNode& document) const override;
  // The older forms, with the chain in the first band or one module's
  // settings to import, hold other parts than this plug-in saves: they load
  // as they always did. A document with the chain under its root holds as
  // many modules as the plug-in saves, and what the core asks.
  bool HoldsWholeState(const YXmlNode& document, const YXmlNode& own) const override;
  // A chain of more "Plugin" entries than the grid has cells: each entry
  // builds a module, and a cell keeps only the last.
  static constexpr char TooManyModulesError[] = "The state holds more than {0} modules.";
  void CheckStateBounds(const YXmlNode& document) const override;

  using Processor = YChainProcessor;

  static constexpr int32_t DefaultRowCount = 6;
  static constexpr int32_t DefaultColumnCount = 16;
  // Floats in a 64-byte cache line: a row buffer's length is a multiple.
  static constexpr int32_t RowBufferLineSamples = 16;
  static constexpr char ProcessUpdateOperation[] = "YAudioPluginModular::ProcessUpdate";
  static constexpr char ModuleNotFoundMessage[] = "Module with id {0} has not been found.";
  static constexpr char CellOutsideGridMessage[] =
      "Module at row {0}, column {1} lies outside the chain and was skipped.";

  explicit YAudioPluginModular(const YPluginCreationInfo& creation);
  ~YAudioPluginModular() override;

  // ---- life cycle ----
  void InitializeParameters() override;
  void Deinitialize() override;
  void Setup_Locked() override;
  void ProcessUpdate() override;
  int32_t GetLatency() const override { return ChainTotalLatency; }
  // Rebuilds the chain for a latency request: only tries the setup lock
  // (false when it is held elsewhere or the build fails); a changed latency
  // is announced.
  bool UpdateLatency() override;

  // ---- settings (YAudioPluginModularStore.cpp) ----
  // The chain: "Output" followed by the row number for each disabled row,
  // "Plugins" with one "Plugin" element per occupied cell (column by column,
  // each column from row 0 down), then the core's settings. Loading also
  // takes a chain kept under "band0", and turns the settings document of a
  // single-module plug-in into a chain of one module.
  static constexpr char StoreOperation[] = "YAudioPluginModular::Store";
  static constexpr char OutputElement[] = "Output";
  static constexpr char PluginsElement[] = "Plugins";
  static constexpr char PluginElement[] = "Plugin";
  static constexpr char FirstBandElement[] = "band0";
  static constexpr char ModuleTypeMissingMessage[] = "Module not found: ";
  static constexpr char IncorrectSettingsMessage[] = "Modular with incorrect settings.";
  static constexpr char SiblingSettingsRoot[] = "Hollowmeresettings";
  static constexpr char SiblingPluginName[] = "Hollowmere";
  void Store(YSettingsArchive& archive) override;
  // The "Enabled" attribute of one "Output" element: written only as 0,
  // missing reads as 1.
  static void StoreOutputEnabled(uint8_t& enabled, const YSettingsArchive& archive);

  // ---- the grid ----
  int32_t GetRowCount() const { return RowCount; }
  int32_t GetColumnCount() const { return ColumnCount; }
  // The slot in a cell; null for an empty cell or a cell outside the grid.
  YModuleSlot* GetModule(int32_t row, int32_t column) const;
  // Puts a new slot of the type into the cell (deleting the one there) and
  // returns it. Interactive calls store an undo step, announce the change,
  // rebuild the chain and reset the plug-in; others change only the grid
  // and the slot list. A cell outside the grid adds a load message and
  // returns null.
  YModuleSlot* SetModule(int32_t row, int32_t column, const YModuleType& type, bool interactive);
  // The first slot whose full name equals the identifier (case- and
  // accent-insensitive); raises "Module with id {0} has not been found.".
  YModuleSlot* FindModule(const YString& identifier) const;
  // Under the outermost plug-in's setup and processing locks: builds with
  // notification and announces a changed latency. Returns the chain version.
  int32_t RebuildProcessors();
  // Compiles the grid (see YChainBuilder). Returns at once when the row
  // buffers were never set up or another build is running.
  void BuildProcessors(bool notify);
  // Deletes every processor, every slot, and empties the grid.
  void ClearProcessors();
  // Appends text to the load messages (the title is kept from the first).
  void AddLoadMessage(const YString& text, const YString& title);

  // ---- processing snapshots (YChainSnapshot.cpp) ----
  // Without a block: the size a snapshot of the current chain needs (header,
  // offsets and one record per processor: the module's own snapshot size,
  // at least 40 bytes; records start at 8-byte boundaries). With a block:
  // constructs the snapshot there and returns its size; a block that is too
  // small or not aligned to ChainSnapshotAlignment is refused with 0 and
  // nothing is written. A module whose set-up lock is busy leaves the
  // snapshot stale.
  int32_t GetProcessingSnapshot(void* block, int32_t blockSize) override;
  // Processes n samples against a snapshot, taking no lock of this plug-in:
  // SnapshotNotPossible for a stale, missing or foreign snapshot, a block
  // longer than set-up prepared for, or a module that failed (the outputs
  // are then partly written); else SnapshotProcessed. With privateBuffers
  // the rows live in the snapshot's own buffers (made on first use), so the
  // block path's rows are not touched.
  int32_t ProcessSnapshot(int32_t value, void* snapshot, float* const* inputs, float* const* outputs, int32_t n,
                          bool privateBuffers) override;
  // The notice goes to the module of every processor, in order.
  void ForwardSnapshotNotice(int32_t value) override;
  // Sets each record's take-part flag: the module must accept the note
  // (AcceptsMIDIEvent) and its own SnapshotNoteOn must agree. False for a
  // stale snapshot, or when a module's set-up lock is busy (the later flags
  // stay as they were).
  bool SnapshotNoteOn(const YMIDINoteEvent& event, void* snapshot) override;
  // The same operation of every module that takes part (a module whose
  // set-up lock is busy is skipped); nothing for a stale snapshot.
  void SnapshotEvent1(int32_t value, void* snapshot) override;
  void SnapshotEvent2(int32_t value, void* snapshot) override;
  void SnapshotEvent3(int32_t value, void* snapshot) override;
  void SnapshotEvent4(int32_t value, void* snapshot) override;
  // Nested in a chain: its record is its own snapshot header.
  int32_t ProcessNestedSnapshot(int32_t value, YModuleSnapshotRecord& record, float* const* inputs,
                                float* const* outputs, int32_t n, bool privateBuffers) override;

  // ---- what the host of nested plug-ins sees ----
  int32_t GetSubPluginCount() const override { return Chain.Processors.GetCount(); }
  YEffectSlot* GetSubPlugin(int32_t index) const override;
  // Whether the module of processor index takes the note event: the slot's
  // MIDI channel (0 = all), note range, sustain filter for the current pedal
  // state and velocity range (on the 0..127 scale) must all admit it, and
  // the module must not be bypassed. False for an index outside the chain.
  bool AcceptsMIDIEvent(int32_t index, const YMIDINoteEvent& event) override;

  // ---- block path ----
  // Audio thread: one sub-block through the chain.
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override;

  // ---- state (read by tests, snapshots and the editor) ----
  const YChainBuild& GetChain() const { return Chain; }
  const YRowBufferTable& GetRowBuffers() const { return RowBuffers; }
  int32_t GetRowBufferLength() const { return RowBufferLength; }
  YInternalAudioChannel* GetInternalAudioChannels() override { return InternalChannels; }
  bool HasChainLatency() const { return HasLatency != 0; }

  std::atomic<int32_t> ChainVersion{0};
  std::atomic<int32_t> BuildBusy{0};
  // Raised while SetModule changes the chain.
  std::atomic<int32_t> ChangesInProgress{0};
  uint8_t QueryModuleLatency = 1;
  // Rows of the grid; set before InitializeParameters (at most 64).
  int32_t RowCount = DefaultRowCount;
  // One byte per row: 1 = the row reaches the outputs.
  YArray<uint8_t, 6> OutputEnabled;
  // The names of the input lanes in lane order ("Input", "Sidechain").
  YArray<YString, 2> InputLaneNames;
  float NoteOnVelocity[128] = {};
  uint64_t NoteOnTime[128] = {};
  YString LoadMessages;
  YString LoadMessagesTitle;

  // Run at once with this plug-in as sender.
  YPlainEvent ModulesChanging;
  YPlainEvent ModulesChanged;
  YPlainEvent ChainLatencyChanged;

  // The "Enabled" switch of a slot changed: the chain is rebuilt.
  void OnSlotEnabledChanged(YEventArgs* args);

 private:
  YAudioPlugin& GetOutermost();
  void AnnounceLatencyChange();
  // The context of one block on the given row buffers and scratch. Inline:
  // every block makes one.
  YChainContext MakeContext(float* const* inputs, float* const* outputs, int32_t length, YRowBufferTable& rows,
                            float* scratch) {
    YChainContext context;
    context.Inputs = inputs;
    context.Outputs = outputs;
    context.SampleCount = length;
    context.Channels = std::min(ProcessedChannelCount, BufferChannelCount);
    context.Stride = BufferChannelCount;
    context.InputBusCount = inputs != nullptr ? InputBusCount : 0;
    context.OutputBusCount = GetOutputBusCount();
    context.Scratch = scratch;
    context.Silence = Silence.Data();
    context.RowBuffers = &rows;
    context.InternalChannels = InternalChannels;
    context.Transport = &Transport;
    return context;
  }
  // The snapshot's header when it was taken of this plug-in's current chain.
  YChainSnapshotHeader* FindCurrentSnapshot(void* snapshot) const;
  // Calls one of the snapshot event operations of every module that takes
  // part in a current snapshot.
  void ForwardSnapshotEvent(void (YAudioPlugin::*operation)(int32_t, void*), int32_t value, void* snapshot);
  // Resizes the grid to RowCount x ColumnCount, keeping cells that remain.
  void ResizeGrid();
  // Loading: the chain's cells from "Plugins", or the single-module import.
  void LoadChain(YXmlNode& node, const YSettingsArchive& archive);
  void ImportSingleModule(YXmlNode& node, const YSettingsArchive& archive);
  // The module type a document of one module's settings imports as (its
  // root names it), or null.
  const YModuleType* FindImportedModuleType(const YXmlNode& node) const;
  // The node of a settings tree that holds this plug-in's chain, or null.
  const YXmlNode* FindChainNode(const YXmlNode& root) const;
  // Later slots sharing an earlier slot's full name get a fresh one.
  void MakeSlotNamesUnique();
  // The build proper, with the locks held and the busy flag taken.
  void BuildChain_Locked(bool notify);
  // With the direct-processing option: every processor's direct path for
  // the modules' set-up in force (locks held).
  void PrepareDirectPaths();
  // The internal audio channels the slots write, sized for the row buffers'
  // length (set-up and builds, never the audio thread).
  void ReserveFeedbackChannels();

  int32_t ChainTotalLatency = 0;
  const int32_t ColumnCount = DefaultColumnCount;
  uint8_t HasLatency = 0;
  YChainBuild Chain;
  YRowBufferTable RowBuffers;
  int32_t RowBufferLength = 0;
  // Cell (row, column) at row x ColumnCount + column; the slots are owned
  // by the effect-slot list.
  YArray<YModuleRouting*, 16> ModuleGrid;
  int32_t GridRows = 0;
  YInternalAudioChannel InternalChannels[InternalAudioChannelCount];
  YAlignedVector<float> Scratch;
  YAlignedVector<float> Silence;
};
