// The modular layer's life cycle, grid and build control. The compilation
// itself is YChainBuilder (YProcessorBuild.cpp); the audio side is in
// YChainProcessing.cpp.

#include "plugin/YAudioPluginModular.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "plugin/YModulationSourceList.h"

namespace {

// Sets an atomic flag from 0 to 1 for a scope; `Taken` says whether it did.
class BusyFlag {
 public:
  explicit BusyFlag(std::atomic<int32_t>& flag) : Flag(flag) {
    int32_t expected = 0;
    Taken = Flag.compare_exchange_strong(expected, 1);
  }
  ~BusyFlag() {
    if (Taken) Flag.store(0);
  }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
  bool Taken = false;

 private:
  std::atomic<int32_t>& Flag;
};

// Raises an atomic counter for a scope, never leaving it below 0.
class CounterScope {
 public:
  explicit CounterScope(std::atomic<int32_t>& counter) : Counter(counter) { Counter.fetch_add(1); }
  ~CounterScope() {
    if (Counter.fetch_sub(1) - 1 < 0) Counter.store(0);
  }
  CounterScope(const CounterScope&) = delete;
  CounterScope& operator=(const CounterScope&) = delete;

 private:
  std::atomic<int32_t>& Counter;
};

}  // namespace

// ---- construction ----

YAudioPluginModular::YAudioPluginModular(const YPluginCreationInfo& creation) : YAudioPluginWithModules(creation) {
  // The modules' parameters reach the host list without their automatable
  // flag; the modules ask for their deferred set-up themselves.
  FxFlags = uint8_t((FxFlags | FxUnexposedParameters) & ~(FxRelaySetupRequests | FxMetersOn));
  // Its modules' settings operations take this plug-in's locks.
  SharesTopLocks = true;
  MIDIInput = true;
  // The module slots fill the internal audio channels that the modulators
  // may analyse.
  ProvidesSignalChannels = true;
}

YAudioPluginModular::~YAudioPluginModular() {
  // Processors and grid point at the slots: they go first.
  Chain.Clear();
  ModuleGrid.Free();
  DeleteAllEffectSlots();
}

// ---- life cycle ----

void YAudioPluginModular::InitializeParameters() {
  YAudioPluginWithModules::InitializeParameters();
  RowCount = std::clamp(RowCount, 1, MaxChainRows);
  while (OutputEnabled.GetCount() > RowCount) OutputEnabled.RemoveAt(OutputEnabled.GetCount() - 1);
  while (OutputEnabled.GetCount() < RowCount) OutputEnabled.Add(1);
  ResizeGrid();
}

void YAudioPluginModular::ResizeGrid() {
  const int32_t rows = std::clamp(RowCount, 0, MaxChainRows);
  if (rows == GridRows && ModuleGrid.GetCount() == rows * ColumnCount) return;
  YArray<YModuleRouting*, 16> grid;
  for (int32_t i = 0; i < rows * ColumnCount; ++i) grid.Add(nullptr);
  // Cells that remain keep their slots; cut cells are dropped from the grid
  // only (the slots stay in the effect-slot list).
  for (int32_t r = 0; r < std::min(rows, GridRows); ++r) {
    for (int32_t k = 0; k < ColumnCount; ++k) grid[r * ColumnCount + k] = ModuleGrid[r * ColumnCount + k];
  }
  ModuleGrid = std::move(grid);
  GridRows = rows;
}

void YAudioPluginModular::Deinitialize() {
  {
    YLocker setup(&GetSetupLock());
    YLocker processing(&GetProcessingLock());
    Chain.Clear();
    for (YModuleRouting*& cell : ModuleGrid) cell = nullptr;
  }
  YAudioPluginWithModules::Deinitialize();
}

void YAudioPluginModular::ClearProcessors() {
  YLocker setup(&GetSetupLock());
  YLocker processing(&GetProcessingLock());
  Chain.Clear();
  for (YModuleRouting*& cell : ModuleGrid) cell = nullptr;
  const bool hadSlots = GetEffectSlotCount() > 0;
  DeleteAllEffectSlots();
  // No host-list entry may outlive the module parameter it names: a set-up
  // before the list is built again would read the deleted parameters.
  if (hadSlots) ClearParameters();
}

void YAudioPluginModular::Setup_Locked() {
  // The core's set-up, then every slot's CopySetup.
  YAudioPluginWithModules::Setup_Locked();
  ResizeGrid();
  const int32_t channels = std::max(ProcessedChannelCount, 2);
  const int32_t stride = std::max(BufferChannelCount, channels);
  if (BufferChannelCount < channels) BufferChannelCount = stride;
  // Every buffer a block reads or writes holds the longest block the chain
  // runs (the host's longest times the oversampling factor) in whole cache
  // lines, and no more: a short block's rows then share a few pages. A longer
  // block passes through (the core already lets none longer than its
  // maximum reach the chain), and a new maximum sizes them again here.
  const int64_t longest = int64_t(std::max(MaxBlockLength, 1)) * int64_t(std::max(Options.OversamplingFactor, 1));
  const int64_t lines = (longest + RowBufferLineSamples - 1) / RowBufferLineSamples * RowBufferLineSamples;
  RowBufferLength = int32_t(std::min<int64_t>(lines, std::numeric_limits<int32_t>::max() / 8));
  ResizeRowBuffers(RowBuffers, GridRows, channels, stride, RowBufferLength, false);
  Scratch.Resize(RowBufferLength, true);
  Silence.ResizeZeroed(RowBufferLength, true);
  Silence.Clear();
  for (YInternalAudioChannel& channel : InternalChannels) {
    channel.SampleCount = 0;
    channel.ChannelCount = 0;
  }
  BuildProcessors(false);
  // The core's set-up sized the latency lines (bypass, dry signal) before
  // the chain was built: at the first set-up its latency was not known yet.
  if (GetLatency() != ProcessingLatency) SetupLatencyCompensation();
}

void YAudioPluginModular::ProcessUpdate() {
  // The core's pass only: the modules' own pass is not run from here.
  YGuard(ProcessUpdateOperation, [&] { YAudioPlugin::ProcessUpdate(); });
}

// ---- the grid ----

YModuleSlot* YAudioPluginModular::GetModule(int32_t row, int32_t column) const {
  if (row < 0 || row >= GridRows || column < 0 || column >= ColumnCount) return nullptr;
  return static_cast<YModuleSlot*>(ModuleGrid[row * ColumnCount + column]);
}

YAudioPlugin& YAudioPluginModular::GetOutermost() {
  YAudioPlugin* outer = this;
  while (outer->GetParentPlugin() != nullptr) outer = outer->GetParentPlugin();
  return *outer;
}

void YAudioPluginModular::AddLoadMessage(const YString& text, const YString& title) {
  if (!LoadMessages.IsEmpty()) {
    LoadMessages.Append(YTextView("\n\n"));
  } else {
    LoadMessagesTitle = title;
  }
  LoadMessages.Append(text);
}

YModuleSlot* YAudioPluginModular::SetModule(int32_t row, int32_t column, const YModuleType& type, bool interactive) {
  if (row < 0 || row >= GridRows || column < 0 || column >= ColumnCount) {
    YFormat message{YString(CellOutsideGridMessage)};
    message << row << column;
    AddLoadMessage(message.GetText(), GetName());
    return nullptr;
  }
  YAudioPlugin& outer = GetOutermost();
  bool undoSuspended = false;
  if (interactive && !outer.Undo.IsRecordingSuspended()) {
    outer.Undo.UndoStoreSettings(false);
    outer.Undo.SuspendUndo();
    undoSuspended = true;
  }
  struct UndoScope {
    YUndoHistory& Undo;
    bool Active;
    ~UndoScope() {
      if (Active) Undo.ResumeUndo();
    }
  } undoScope{outer.Undo, undoSuspended};
  CounterScope changing(ChangesInProgress);

  // The plug-in's lock order: setup, processing, then the parameter list.
  YLocker setup(&outer.GetSetupLock());
  YLocker processing(&outer.GetProcessingLock());
  YLocker list(&outer.GetParameterList().GetLock());
  if (interactive) ModulesChanging.ExecuteImmediately(YEventArgs{nullptr, this, 0});

  YModuleRouting*& cell = ModuleGrid[row * ColumnCount + column];
  if (cell != nullptr) {
    // The processors must not keep a pointer to the slot that goes.
    auto* old = static_cast<YModuleSlot*>(cell);
    Chain.Clear();
    cell = nullptr;
    const int32_t at = EffectSlots.IndexOf(old);
    if (at >= 0) DeleteEffectSlot(at);
  }
  const YString name = MakeUniqueName(type.LongName);
  auto slot = std::make_unique<YModuleSlot>(*this, type, name);
  YModuleSlot* created = slot.get();
  AddEffectSlot(std::move(slot));
  cell = created;
  // Every module hears this plug-in's MIDI through its slot's triggers (the
  // slot's deletion deinitialises the module, which leaves the list).
  YAudioPlugin& module = created->GetPlugin();
  if (Listeners.IndexOf(&module) < 0) Listeners.Add(&module);

  if (interactive) {
    ModulesChanged.ExecuteImmediately(YEventArgs{nullptr, this, 0});
    RebuildProcessors();
    outer.RequestReset();
  }
  return created;
}

YModuleSlot* YAudioPluginModular::FindModule(const YString& identifier) const {
  for (YEffectSlot* slot : EffectSlots) {
    if (slot->FullName.GetLength() == identifier.GetLength() &&
        slot->FullName.CompareNoCaseNoAccents(0, identifier, 0, identifier.GetLength()) == 0) {
      if (auto* module = dynamic_cast<YModuleSlot*>(slot)) return module;
    }
  }
  YFormat message{YString(ModuleNotFoundMessage)};
  message << identifier;
  ThrowException(message);
}

YEffectSlot* YAudioPluginModular::GetSubPlugin(int32_t index) const {
  if (index < 0 || index >= Chain.Processors.GetCount()) return nullptr;
  return static_cast<YModuleSlot*>(Chain.Processors[index]->Slot);
}

bool YAudioPluginModular::AcceptsMIDIEvent(int32_t index, const YMIDINoteEvent& event) {
  auto* slot = static_cast<YModuleSlot*>(GetSubPlugin(index));
  if (slot == nullptr) return false;
  if (slot->MIDIChannel != 0 && slot->MIDIChannel != event.Channel + 1) return false;
  if (event.Note < slot->NoteMin || event.Note > slot->NoteMax) return false;
  if ((IsSustainDown() ? slot->SustainDownFilter : slot->SustainUpFilter) == 0) return false;
  const double velocity = std::round(event.Velocity * 127.0);
  if (!(velocity >= slot->TVelocityOn && velocity <= slot->TVelocityMax)) return false;
  return !slot->IsModuleBypassed();
}

// ---- builds ----

void YAudioPluginModular::BuildProcessors(bool notify) {
  if (RowBuffers.IsEmpty()) return;
  BusyFlag busy(BuildBusy);
  if (!busy.Taken) return;
  YLocker setup(&GetSetupLock());
  YLocker processing(&GetProcessingLock());
  BuildChain_Locked(notify);
  if (!notify) return;

  // A set-up from inside the build finds it busy and builds nothing itself.
  const int32_t channels = ProcessedChannelCount;
  const int32_t stride = BufferChannelCount;
  Setup();
  if (channels != ProcessedChannelCount || stride != BufferChannelCount) {
    BuildChain_Locked(false);
    return;
  }
  // The set-up may have resized the row buffers: point the chain at them
  // again and size the internal channels for their length; the modules'
  // direct states follow their new set-up.
  for (YChainProcessor* processor : Chain.Processors) {
    processor->ResolvePointers(RowBuffers, ProcessedChannelCount, BufferChannelCount);
  }
  ReserveFeedbackChannels();
  PrepareDirectPaths();
}

void YAudioPluginModular::BuildChain_Locked(bool notify) {
  // Processors go before anything they point at can change.
  Chain.Clear();
  for (YEffectSlot* slot : EffectSlots) {
    if (auto* module = dynamic_cast<YModuleSlot*>(slot)) module->RunFlag = module->IsEnabled() ? 1 : 0;
  }

  YChainLayout layout;
  layout.Rows = GridRows;
  layout.Columns = ColumnCount;
  layout.Channels = ProcessedChannelCount;
  layout.Stride = BufferChannelCount;
  layout.InputBusCount = InputBusCount;
  layout.OutputBusCount = GetOutputBusCount();
  layout.LaneCount = std::max(InputLaneNames.GetCount(), 1);
  layout.Cells = ModuleGrid.GetData();
  layout.OutputEnabled = OutputEnabled.GetCount() >= GridRows ? OutputEnabled.GetData() : nullptr;
  layout.RowBuffers = &RowBuffers;
  layout.RowBufferLength = RowBufferLength;
  layout.QueryModuleLatency = QueryModuleLatency != 0;
  layout.Notify = notify;
  YChainBuilder::Build(layout, Chain);

  ReserveFeedbackChannels();
  PrepareDirectPaths();

  ChainTotalLatency = Chain.TotalLatency;
  HasLatency = ChainTotalLatency > 0 ? 1 : 0;
  ChainVersion.fetch_add(1);
}

void YAudioPluginModular::ReserveFeedbackChannels() {
  for (const YChainProcessor* processor : Chain.Processors) {
    const int32_t f = processor->Slot->FeedbackChannel;
    if (f >= 0 && f < InternalAudioChannelCount) {
      ReserveInternalAudioChannel(InternalChannels[f], std::max(ProcessedChannelCount, 1), RowBufferLength);
    }
  }
}

void YAudioPluginModular::PrepareDirectPaths() {
  if (!IsDirectProcessing()) return;
  const YModulationSourceList* sources = FindModulationSources();
  const int32_t count = sources != nullptr ? sources->GetCount() : 0;
  for (YChainProcessor* processor : Chain.Processors) processor->PrepareDirectPath(count, RowBufferLength);
}

int32_t YAudioPluginModular::RebuildProcessors() {
  YAudioPlugin& outer = GetOutermost();
  const int32_t before = ChainTotalLatency;
  {
    YLocker setup(&outer.GetSetupLock());
    YLocker processing(&outer.GetProcessingLock());
    BuildProcessors(true);
  }
  if (ChainTotalLatency != before) AnnounceLatencyChange();
  return ChainVersion.load();
}

bool YAudioPluginModular::UpdateLatency() {
  return YGuard("YAudioPluginModular::UpdateLatency", false, [&] {
    YLocker trial(&GetSetupLock(), false);
    const int32_t before = ChainTotalLatency;
    {
      YLocker setup(&GetSetupLock());
      YLocker processing(&GetProcessingLock());
      BuildProcessors(false);
    }
    if (ChainTotalLatency != before) AnnounceLatencyChange();
    return true;
  });
}

void YAudioPluginModular::AnnounceLatencyChange() {
  ChainLatencyChanged.ExecuteImmediately(YEventArgs{nullptr, this, 0});
  // The core refreshes its latency compensation and tells the host on the
  // next block (a deferred set-up that is due at once).
  UserRequest2.ExecuteImmediately(YEventArgs{nullptr, this, 0});
}

void YAudioPluginModular::OnSlotEnabledChanged(YEventArgs*) { RebuildProcessors(); }

// ---- block path ----

// Audio thread.
void YAudioPluginModular::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) {
  const YChainContext context = MakeContext(inputs, outputs, length, RowBuffers, Scratch.Data());
  if (length <= 0 || outputs == nullptr) return;
  // Without modules, or with a block longer than set-up prepared for (the
  // buffers must not be overrun), the input passes through.
  if (EffectSlots.IsEmpty() || length > RowBufferLength || Scratch.Count() < length) {
    PassChainThrough(context);
    return;
  }
  RunChainBlock(Chain, context);
}
