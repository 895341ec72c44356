#pragma once
// YAudioPluginBase: what turns a set of parameters into something a host can
// drive. On top of YAudioPluginRoot it adds
// - the host parameter list with its names, indexes and digest
//   (YAudioPluginBaseList.cpp);
// - automation: values sent to the host, host and controller changes turned
//   into sample-accurate ramps of the processing values, and the pending
//   MIDI events of the block (YAudioPluginBaseAutomation.cpp);
// - bus and channel counts, the transport snapshot, and request events
//   through which any thread asks for work that runs later on the GUI tick
//   (this file's YAudioPluginBase.cpp).
// YAudioPlugin derives from it and adds set-up, the block path and the
// settings document.
//
// Lock order (see YAudioPluginRoot): setup, then processing, then the
// parameter-list lock. Host parameter changes only try their locks and drop
// the change when one is busy.
//
// Per-block operations (InterpolationPrepare/Process/Finish, the delivery of
// pending MIDI) allocate nothing and never wait.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <unordered_set>

#include "core/YEventKinds.h"
#include "core/YLockable.h"
#include "core/YString.h"
#include "midi/YMIDIProcessor.h"
#include "params/YLinkOwner.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YAudioPluginRoot.h"
#include "plugin/YAutomationEchoScope.h"
#include "plugin/YParameterList.h"
#include "plugin/YParameterNameResolver.h"
#include "plugin/YPendingHostValues.h"
#include "plugin/YParameterRamp.h"
#include "plugin/YSignalOperations.h"
#include "plugin/YUndo.h"

class YAudioPluginBase : public YAudioPluginRoot, public YMIDIProcessor, public YUndoTarget, public YLinkOwner {
 public:
  using Parameter = YHostParameter;

  // List flags.
  static constexpr uint8_t ListMayBuild = 0x01;
  static constexpr uint8_t ListResetRamps = 0x04;     // reset all ramps at the next block
  static constexpr uint8_t ListIgnoreRebuild = 0x08;  // rebuild requests are ignored
  static constexpr uint8_t ListDefault = 0x03;
  // Host flags.
  static constexpr uint8_t HostChangesAtOnce = 0x02;
  static constexpr uint8_t HostDefault = 0x02;

  // Two normalised values closer than this count as equal.
  static constexpr double ValueEpsilon = 1e-8;
  // Audio counts as running while the last block started less than this many
  // milliseconds ago.
  static constexpr uint32_t AudioRunningMilliseconds = 1025;
  // The position a host gives when it has none: ramp to the end of the next
  // block.
  static constexpr int32_t EndOfBlock = YParameterRamp::EndOfBlock;
  // Above this many pending MIDI events the list is cut back (note-offs stay).
  static constexpr int32_t PendingMIDILimit = 1024;
  // Capacity reserved by set-up: the cut-back list never holds more than one
  // note-off per channel and note, so it never grows beyond this.
  static constexpr int32_t PendingMIDIReserve = 2048;
  // Ramp records made ready by set-up (more are made when first needed).
  static constexpr int32_t ReservedRampRecords = 64;

  // Report names of guarded operations.
  static constexpr char ClearParametersOperation[] = "YAudioPluginBase::ClearParameters";
  static constexpr char SetParameterEditedOperation[] = "YAudioPluginBase::SetParameterEdited";
  static constexpr char ScheduleAutomationOperation[] = "ScheduleAutomationEvent";
  static constexpr char ScheduleMIDIOperation[] = "ScheduleMIDIEvent";
  static constexpr char InterpolationPrepareOperation[] = "YAudioPluginBase::InterpolationPrepare";
  static constexpr char InterpolationProcessOperation[] = "YAudioPluginBase::InterpolationProcess";
  static constexpr char InterpolationFinishOperation[] = "YAudioPluginBase::InterpolationFinish";
  static constexpr char TouchAutomationOperation[] = "YAudioPluginBase::Parameter::TouchAutomation";

  // The warning of FindParameter for a name that is not in the list.
  static constexpr char MissingParameterWarning[] = "Parameter doesn't exist! Module '{0}', parameter '{1}'";
  // The one warning of a load in which more than one link (or stored name)
  // found no parameter: the module and name of the first, and how many links
  // were left without their parameter.
  static constexpr char MissingParametersWarning[] =
      "Parameters don't exist! Module '{0}', {2} links dropped, the first to parameter '{1}'";

  explicit YAudioPluginBase(const YPluginCreationInfo& creation);
  ~YAudioPluginBase() override;

  YAudioPluginBase* GetPluginBase() override { return this; }

  // ---- life cycle ----
  // Builds the host parameter list and stores the first parameter digest.
  void Initialize() override;
  // Forgets the parameter array, then clears the host list.
  void Deinitialize() override;

  // ---- buses ----
  int32_t GetOutputBusCount() const { return OutputBusCount; }
  // 2 buses: 1 is "Sidechain", others "In"; 1 bus: "In"; else "In " and index + 1.
  virtual YString GetInputBusName(int32_t index) const;
  // "Out" for at most one bus, else "Out " and index + 1.
  virtual YString GetOutputBusName(int32_t index) const;

  // ---- set-up hooks ----
  // Runs under the setup and processing locks: resets the transport snapshot,
  // the meter coefficients, the processing values and ramps, and posts the
  // GUI set-up request and the settings-changed event.
  virtual void Setup_Locked();
  // On the GUI side after set-up: refreshes controls, runs RequestHook,
  // updates the undo buttons and the host's parameter names.
  virtual void SetupGUI();
  virtual void RequestHook() {}
  // Asks for every ramp to be reset at the next block.
  virtual void Reinitialize() { SetListFlags(ListResetRamps); }
  virtual void OnControllerNotification(int32_t code, int32_t channel) {
    static_cast<void>(code);
    static_cast<void>(channel);
  }
  virtual void ProcessUpdate() {}
  virtual int32_t GetLatency() const { return 0; }
  virtual void ResetArpeggiator() {}

  // ---- host parameter list (YAudioPluginBaseList.cpp) ----
  // Adds the object's own parameters, then the providers' (second array
  // first), then the parameter sections'.
  virtual void RegisterHostParameters();
  virtual void ExposeOnlyMultiParameters() {}
  virtual void BuildParameterTable() { BuildParameterList(true); }
  virtual void ResolveLinkTargets() {}
  virtual int32_t GetHostParameterCount() const { return ParameterList.GetHostParameterCount(); }
  // May rewrite an unknown name into a known one; true when it did.
  virtual bool TranslateParameterName(YString& name) {
    static_cast<void>(name);
    return false;
  }
  virtual bool IsParameterLinked(int32_t index) const {
    static_cast<void>(index);
    return false;
  }

  void RegisterParameterArray(const YArray<YParameter*, 5>& parameters, const YString& prefix);
  void RegisterProviders(YArray<YParameterProvider*, 4>& providers, const YString& group);
  // Sets the host key (a higher one stays when keepHigher), sets (1) or
  // clears (0) the automatable flag unless automatable < 0, then adds the
  // parameter to the list.
  Parameter* PublishParameter(YParameterList& list, YParameter* parameter, const YString& group, int32_t key,
                              int32_t automatable, bool keepHigher);
  // Copies an entry of a nested plug-in's list into this list under group.
  Parameter* AddNestedEntry(const Parameter& nested, const YString& group);
  // Builds the list once (nothing while it is not empty or building is off).
  void BuildParameterList(bool withFinalStep);
  void ClearParameters();
  // The host's name of an entry; full gives the whole group path.
  YString GetHostParameterName(int32_t index, bool full) const;
  // The index of a name; an unknown name shows a warning and gives -1 (or
  // the index of "Band 1 " and the name); an empty name gives 0.
  int32_t FindParameter(const YString& name);
  // While above 0, FindParameter shows no warning for a name it misses: the
  // lookups are provisional and repeated once every target exists.
  // Atomic: other threads may look names up while a load runs.
  std::atomic<int32_t> QuietNameLookups{0};

  // ---- the missing names of a load ----
  // Between the outermost Begin and its End (a settings load, on the loading
  // thread), the names FindParameter misses are collected on the outermost
  // plug-in instead of each shown, and every plug-in of it keeps the result
  // of each stored name it resolved (ResolveParameterName), so a name many
  // links repeat is searched once. The outermost End shows one warning: the
  // MissingParameterWarning of the one name, or MissingParametersWarning
  // with the count of links left without a target (CountUnresolvedLinks)
  // and the names missed outside a resolution (at least the count of names
  // missed). Nested; other threads look names up as outside a load.
  void BeginNameReport();
  void EndNameReport();
  // Links of the plug-in whose stored target name found no parameter.
  virtual int32_t CountUnresolvedLinks() const { return 0; }
  // Opens a report for its scope.
  class YNameReportScope {
   public:
    explicit YNameReportScope(YAudioPluginBase& plugin) : Plugin(plugin) { Plugin.BeginNameReport(); }
    ~YNameReportScope() { Plugin.EndNameReport(); }
    YNameReportScope(const YNameReportScope&) = delete;
    YNameReportScope& operator=(const YNameReportScope&) = delete;

   private:
    YAudioPluginBase& Plugin;
  };
  // The entry of a stored name that may come from an older version: found
  // as it is, or rewritten by the renaming rules and, last, by word
  // similarity; every rewrite is logged in the context's replacement log.
  // -1 when nothing fits. With resolvedName, a found entry's name goes there.
  int32_t ResolveParameterName(const YString& name, YString* resolvedName = nullptr);
  int32_t IndexOfParameter(const YParameter* parameter) { return ParameterList.IndexOfParameter(parameter); }
  // The enclosing plug-in's module path, " - ", and this plug-in's name.
  YString GetModulePath() const;
  // Upper-case hexadecimal MD5 of the host-visible full names; empty for a
  // nested plug-in and without a plug-in interface.
  YString ComputeParameterDigest() const;
  // Tells the host to read the names again when they changed (or force).
  void RefreshParameterNames(bool force);

  // ---- what parameter links need (YLinkOwner) ----
  int32_t GetLinkTargetCount() const override { return ParameterList.GetCount(); }
  YParameter* GetLinkTarget(int32_t index) const override { return ParameterList.GetParameter(index); }
  int32_t ResolveLinkTargetName(const YString& name) override { return ResolveParameterName(name); }
  YString GetLinkTargetName(int32_t index) const override { return ParameterList.GetEntryName(index); }
  YLockable* GetLinkProcessingLock() override { return &GetProcessingLock(); }
  void ClearReplacementLog() override { GetSettingsContext().ReplacementLog = YString(); }
  // Empties the log; the plug-in class shows it in the editor first.
  void ShowReplacementLog() override { GetSettingsContext().ReplacementLog = YString(); }

  YParameterList& GetParameterList() { return ParameterList; }
  const YParameterList& GetParameterList() const { return ParameterList; }

  // ---- parameter sections ----
  // The sections attached with the plug-in as their list (envelope point
  // sets, shape sections): each registers its parameters when the list is
  // built, after the plug-in's own and the providers'. The plug-in keeps the
  // pointers, not the sections; a section leaves before it is destroyed
  // (RemoveParameterSection).
  void AddParameterSection(YPluginParameterSection* section);
  void RemoveParameterSection(const YPluginParameterSection* section);
  const YArray<YPluginParameterSection*, 1>& GetParameterSections() const { return ParameterSections; }
  const YString& GetParameterDigest() const { return ParameterDigest; }

  // ---- automation (YAudioPluginBaseAutomation.cpp) ----
  // A parameter was changed inside the plug-in: sends it to the host and
  // records the old value for undo.
  void ParameterEdited(int32_t index, double value) override;
  // A gesture on the parameter began.
  virtual void OnParameterChanged(int32_t index, double value) {
    static_cast<void>(index);
    static_cast<void>(value);
  }
  // A gesture ended: closes the open undo group.
  virtual void OnParameterReleased(int32_t index, double value);
  // Shows the parameter's context menu over the control (argument); true
  // when it did. The plug-in class has the menu; the base shows none.
  virtual bool ShowParameterMenu(int32_t index, void* argument) {
    static_cast<void>(index);
    static_cast<void>(argument);
    return false;
  }
  // Undo hooks: the old value of an edited parameter, and the end of a
  // gesture; both go to the undo history.
  virtual void UndoStore(int32_t index, double oldValue) { Undo.UndoStore(index, oldValue); }
  virtual void CloseUndoGroup() { Undo.CloseOpenGroup(); }

  // ---- what the undo history needs (YUndoTarget) ----
  int32_t GetUndoEntryCount() const override { return ParameterList.GetCount(); }
  double GetUndoEntryValue(int32_t index) const override;
  void ApplyUndoEntryValue(int32_t index, double value) override;
  void StoreUndoSettings(YXmlNode& document) override;
  void LoadUndoSettings(YXmlNode& document) override;
  void SyncCachedHostValues() override;
  // The undo and redo buttons belong to the editor, which connects them
  // through UndoButtonsHook while it is open.
  void UpdateUndoButtons(bool canUndo, bool canRedo) override {
    if (UndoButtonsHook) UndoButtonsHook(canUndo, canRedo);
  }
  std::function<void(bool canUndo, bool canRedo)> UndoButtonsHook;
  // Whether the history can step back or forward now.
  bool CanUndo() const { return Undo.CanUndo(); }
  bool CanRedo() const { return Undo.CanRedo(); }
  void UndoStep() { Undo.Undo(); }
  void RedoStep() { Undo.Redo(); }

  // Sends one value to the host inside a gesture (host-visible indexes only):
  // the gesture of a control the editor holds pressed stays open until its
  // release; any other send off the block threads is a whole gesture.
  void SendAutomation(int32_t index, double value);
  // Sends every changed value marked for it (after a load), closing gestures,
  // then tells the host that its values changed as a whole.
  void SendAllAutomation();
  // The edited/host-sync step without the virtual slot.
  void SyncToHost(int32_t index, double value);

  // A host change at a sample position of the current block (EndOfBlock
  // when the host gives none). A thread that may wait (a host's controller,
  // editor or state thread) takes the locks in the plug-in's order, so the
  // value is the plug-in's at once and in the next saved state. A block
  // thread, or a call inside a no-wait scope (YNoWaitScope), only tries them;
  // when one is busy the value is kept in the index's pending slot and
  // applied at the start of the next block (ApplyPendingHostValues), never
  // dropped.
  void SetParameterFromHost(int32_t position, int32_t index, double value) {
    SetParameterFromHost(position, index, value, MayWaitForLocks());
  }
  void SetParameterFromHost(int32_t position, int32_t index, double value, bool mayWait);
  // Marks the calling thread as one that runs blocks (a host's audio
  // thread): host changes made on it never wait.
  static void MarkBlockThread() noexcept { BlockThread = true; }
  // Whether a host change on the calling thread may wait for the locks: not
  // on a block thread, not inside a no-wait scope.
  static bool MayWaitForLocks() noexcept;
  // Holds the parameter list for a host's query of a value (VST 3
  // getParamNormalized, VST 2.4 getParameter): waited for where a host change
  // may wait, only tried on a block thread or inside a no-wait scope. A tick
  // or a set-up holding the list for a moment must not answer the host's
  // controller thread as for a missing parameter (0.0): hosts show that
  // value, automate from it and write it back into their projects.
  class HostValueQuery {
   public:
    explicit HostValueQuery(YLockable& lock) noexcept
        : Lock(lock), Held(lock.Lock(MayWaitForLocks(), YLockable::Exclusive, false)) {}
    ~HostValueQuery() {
      if (Held) Lock.Unlock(YLockable::Exclusive);
    }
    HostValueQuery(const HostValueQuery&) = delete;
    HostValueQuery& operator=(const HostValueQuery&) = delete;
    bool IsHeld() const { return Held; }

   private:
    YLockable& Lock;
    bool Held;
  };
  // Applies the host values kept while a lock was busy, at the start of the
  // block; values whose lock is still busy wait for the next one. The GUI
  // tick calls it too while no audio runs.
  void ApplyPendingHostValues();
  // Whether a host value waits in its slot.
  bool HasPendingHostValues() const { return PendingHostValues.Any(); }
  // Whether a block ran within the last AudioRunningMilliseconds.
  bool IsAudioRunning() const;
  // A change from a MIDI controller or the editor: ramped over the
  // controller ramp length while audio runs, else at once.
  void SetParameterFromController(int32_t index, double value) override;
  void CancelRamp(int32_t index);
  void ClearPendingRamps();
  // Adds a ramp point for the parameter at the position (or applies it at
  // once when ramps are off or the position is 0 or less).
  void SetParameterEdited(int32_t position, int32_t index, double value);

  // Per block: applies the target-slot changes that waited for a busy
  // source lock, then returns the first sub-block length; *maxStep may be
  // lowered to smoothStep while a smooth ramp runs.
  // Most blocks of most plug-ins (their nested ones too) carry no ramp and
  // have nothing to clear or apply: the three steps then only do what the
  // full passes would (inline, without the calls).
  int32_t InterpolationPrepare(int32_t blockLength, int32_t* maxStep, int32_t smoothStep) {
    if (ActiveRamps.IsEmpty() && SplitBlockLength == 0 && !EndPointFlag && !HasDeferredTargetChanges() &&
        !HasListFlag(ListResetRamps)) {
      const int32_t r = blockLength < *maxStep ? blockLength : *maxStep;
      if (r >= 0) return r;
    }
    return PrepareRamps(blockLength, maxStep, smoothStep);
  }
  // Per sub-block: done samples were processed; returns the next length.
  int32_t InterpolationProcess(int32_t done, int32_t limit) {
    if (!ActiveRamps.IsEmpty()) return ProcessRamps(done, limit);
    SplitBlockLength -= done;
    return limit;
  }
  // At the end of the block.
  void InterpolationFinish() {
    if (!ActiveRamps.IsEmpty()) FinishRamps();
    SplitBlockLength = 0;
  }

  // A MIDI message (its first four bytes) at a sample position.
  void ScheduleMIDIEvent(int32_t position, const uint8_t* message) override;
  // The pending events: low 32 bits the scaled position, high 32 bits the
  // message bytes (byte 0 lowest).
  const uint64_t* GetPendingMIDIEvents() const { return PendingMIDI; }
  int32_t GetPendingMIDICount() const { return PendingMIDICount; }
  int32_t GetPendingMIDICapacity() const { return PendingMIDICapacity; }
  void ClearPendingMIDIEvents() { PendingMIDICount = 0; }
  // Audio thread: drops the first count pending events and moves the
  // positions of the others back by shift samples. Allocates nothing.
  void ConsumePendingMIDIEvents(int32_t count, int32_t shift) {
    if (count > PendingMIDICount) count = PendingMIDICount;
    if (count < 0) count = 0;
    const int32_t rest = PendingMIDICount - count;
    for (int32_t i = 0; i < rest; ++i) {
      const uint64_t event = PendingMIDI[count + i];
      const uint32_t position = uint32_t(int64_t(GetMIDIEventPosition(event)) - shift);
      PendingMIDI[i] = (event & 0xFFFFFFFF00000000ull) | position;
    }
    PendingMIDICount = rest;
  }
  static uint64_t PackMIDIEvent(int32_t position, const uint8_t* message);
  static int32_t GetMIDIEventPosition(uint64_t event) { return int32_t(uint32_t(event)); }
  static uint8_t GetMIDIEventByte(uint64_t event, int32_t byte) { return uint8_t(event >> (32 + 8 * byte)); }
  // Receives every scheduled event while the MIDI-listener flag is set.
  virtual void ReceiveScheduledMIDIEvent(int32_t position, const uint8_t* message) {
    static_cast<void>(position);
    static_cast<void>(message);
  }

  // Ramp records in use by this object and waiting in the pool it shares
  // (for checks).
  int32_t GetActiveRampCount() const { return ActiveRamps.Count; }
  int32_t GetFreeRampCount() const { return GetRampPoolOwner().FreeRamps.Count; }
  const YParameterRamp* FindRamp(int32_t index) const;
  // Makes sure at least count records wait in the pool (set-up only).
  void ReserveRampRecords(int32_t count);
  // The object whose free list is this object's pool of ramp records: the
  // outermost of this object and its parents that lock processing with this
  // object's lock (the same lock object). Every ramp list of theirs is
  // touched only under that lock, so they share one pool and one reserve;
  // a nested plug-in with locks of its own keeps a pool of its own.
  const YAudioPluginBase& GetRampPoolOwner() const;
  YAudioPluginBase& GetRampPoolOwner() {
    return const_cast<YAudioPluginBase&>(static_cast<const YAudioPluginBase*>(this)->GetRampPoolOwner());
  }

  // ---- MIDI controllers ----
  // A controller event: handed to the MIDI controllers of the plug-in, then
  // posted to OnControllerNotification when the notification flag is set.
  void DispatchControllerEvent(int32_t number, double value, int32_t channel, int32_t code);
  // Forwards to the listeners; then, while ProgramChangeEnabled, posts
  // ProgramChanged with (channel << 8) | program, so that its handlers run on
  // the GUI tick. Never waits: a busy event lock keeps the value for
  // PostDeferredProgramChange.
  void ProcessProgramChange(int32_t offset, double position, int32_t channel, int8_t program) override;
  // Posts a program change that found the event lock busy (audio thread).
  // The check is inline: the blocks of every plug-in ask, and there is
  // rarely one.
  void PostDeferredProgramChange() {
    if (HasDeferredProgramChange()) PostWaitingProgramChange();
  }
  bool HasDeferredProgramChange() const { return DeferredProgramChange.load(std::memory_order_relaxed) >= 0; }
  bool ProgramChangeEnabled = false;
  // Extra: (channel << 8) | program.
  YPlainEvent ProgramChanged;

  // ---- nesting ----
  // Makes this plug-in a nested one of parent: it shares the parent's locks
  // and context, and its rebuild requests reach the parent at once.
  void ConnectToParent(YAudioPluginBase& parent);
  YAudioPluginBase* GetParent() const { return Parent; }

  // The block operations on channel buffers (meters, copy and clear, gain,
  // balance, width) over the processed channels with this plug-in's meter
  // coefficients.
  YSignalOperations GetSignalOperations() const {
    return YSignalOperations{ProcessedChannelCount, MeterDecayFactor, MeterFallRate};
  }

  // The context's scratch buffers, created on first request.
  YScratchBufferPool& GetScratchBufferPool() { return GetSettingsContext().GetScratchBufferPool(); }

  // ---- fields the plug-in class and the host adapters set ----
  // (The channel and bus counts, the sleep flag and the block clock are with
  // the block path's fields at the end.)
  YAudioPluginInterface* PluginInterface = nullptr;  // not owned
  double MeterDecayFactor = 0.0;
  double MeterFallRate = 0.0;
  // Set by a set-up on any thread, cleared by the host's audio thread: each
  // change one atomic operation.
  std::atomic<uint8_t> HostFlags{HostDefault};
  // Whether this thread is reporting this plug-in's values to the host or
  // runs one of its settings operations (YAutomationEchoScope): a host value
  // arriving on it meanwhile is an echo, and edits are not published. Per
  // thread: another thread's save or send never drops a host's value.
  bool IsAutomationSuspended() const noexcept { return YAutomationEchoScope::IsActive(*this); }
  int32_t ControllerRampLength = 0;
  bool HasListFlag(uint8_t flag) const { return (ListFlags.load(std::memory_order_acquire) & flag) != 0; }
  void SetListFlags(uint8_t flags) { ListFlags.fetch_or(flags, std::memory_order_acq_rel); }
  void ClearListFlags(uint8_t flags) { ListFlags.fetch_and(uint8_t(~flags), std::memory_order_acq_rel); }

  // ---- request events: post from any thread, run on the GUI tick ----
  YPlainEvent ClearParametersRequest;
  YPlainEvent RebuildRequest;
  YPlainEvent UserRequest1;
  YPlainEvent UserRequest2;
  YPlainEvent SetupGUIRequest;
  YPlainEvent HookRequest;
  YPlainEvent ReinitializeRequest;
  YPlainEvent UserRequest3;
  // Extra: (channel << 8) | code, both as signed bytes.
  YPlainEvent ControllerNotificationEvent;
  YPlainEvent UserRequest4;

  // Posts the event when it has handlers and nothing is pending.
  static void PostOnce(YPlainEvent& event, void* sender, uint64_t extra = 0);
  // The same for the audio thread: never waits for the event lock; false
  // when it was busy and nothing was posted (the caller tries again later).
  static bool TryPostOnce(YPlainEvent& event, void* sender, uint64_t extra = 0);

 private:
  void OnClearParametersRequest(YEventArgs* args);
  void OnRebuildRequest(YEventArgs* args);
  void OnNestedRebuildRequest(YEventArgs* args);
  void OnSetupGUIRequest(YEventArgs* args);
  void OnHookRequest(YEventArgs* args);
  void OnReinitializeRequest(YEventArgs* args);
  void OnControllerNotificationEvent(YEventArgs* args);

  // Ramps.
  // The full passes of the three interpolation steps (see there).
  int32_t PrepareRamps(int32_t blockLength, int32_t* maxStep, int32_t smoothStep);
  int32_t ProcessRamps(int32_t done, int32_t limit);
  void FinishRamps();
  YParameterRamp* FindActiveRamp(int32_t index) const;
  YParameterRamp* TakeFreeRamp();
  void FreeRampRecords(YParameterRampList& list);
  void SetProcessingFromRamp(const YParameterRamp& ramp);
  void ScheduleAutomationEvent(int32_t position, int32_t index, double value);
  // Pending MIDI.
  void GrowPendingMIDI(int32_t capacity);
  void CutBackPendingMIDI();
  // The host change once its locks are held: false when a nested plug-in's
  // lock was busy (its value is then kept for the next block).
  bool ApplyParameterFromHost(int32_t position, int32_t index, double value);

  // Set on a thread once it ran a block.
  static inline thread_local bool BlockThread = false;

  // SetParameterFromHost's work with the locks only tried: false when one was busy.
  bool TrySetParameterFromHost(int32_t position, int32_t index, double value);

  YParameterList ParameterList;
  YArray<YPluginParameterSection*, 1> ParameterSections;
  // Host values that met a busy lock, for the next block.
  YPendingHostValues PendingHostValues;
  YString ParameterDigest;
  // The free records of the pool this object owns (empty while it shares
  // its parent's: GetRampPoolOwner).
  YParameterRampList FreeRamps;
  YAudioPluginBase* Parent = nullptr;
  // A program change not posted yet, or -1.
  std::atomic<int32_t> DeferredProgramChange{-1};
  // PostDeferredProgramChange's post, once it found one waiting.
  void PostWaitingProgramChange();

  // The missing names of the load that runs (BeginNameReport), kept on the
  // outermost plug-in and touched only by the loading thread.
  struct YNameReport {
    int32_t Depth = 0;
    // Numbers the loads, so that a plug-in's NameResults of an earlier load
    // are never taken for this one's.
    uint64_t Load = 0;
    YString FirstName;
    YString FirstModule;
    // Every name that found no parameter.
    std::unordered_set<std::u16string> MissingNames;
    // Names FindParameter missed outside a resolution.
    int32_t MissedLookups = 0;
  };
  YNameReport NameReport;
  std::atomic<std::thread::id> NameReportThread{};
  // Resolutions running on this thread: their rules' lookups miss on the way.
  static inline thread_local int32_t ResolvingNames = 0;
  YAudioPluginBase& GetNameReportOwner();
  // The report running on this thread (the outermost plug-in's), or null.
  YNameReport* GetRunningNameReport();
  void NoteMissingName(YNameReport& report, const YString& name);
  void ShowNameReport(const YNameReport& report);

 public:
  // The plug-in's undo history; recording stays suspended (counter 1) until
  // initialisation ends.
  YUndoHistory Undo{*this};
  // Word profiles of the entry names for ResolveParameterName; emptied with
  // the list.
  YParameterSimilarityCache SimilarityCache;
  // The stored names resolved during the load that NameResultsLoad numbers
  // (see BeginNameReport); emptied with the list.
  YParameterNameResults NameResults;
  uint64_t NameResultsLoad = 0;

  // ---- the block path's fields ----
  // What every block reads and writes of this layer's state, last among its
  // members: the derived plug-in declares its block fields first, so a block
  // finds both close together rather than spread over the object.
  int32_t BufferChannelCount = 2;
  int32_t InputBusCount = 1;
  int32_t ReservedCount = 1;
  int32_t OutputBusCount = 1;
  int32_t FurtherCount1 = 1;
  int32_t FurtherCount2 = -1;
  bool ControllerNotificationFlag = false;
  bool MIDIListenerFlag = false;
  int32_t ProcessedChannelCount = 1;
  double InternalSampleRate = 0.0;
  // The list's flags: the audio thread clears ListResetRamps while loads and
  // saves on other threads set it or hold ListIgnoreRebuild, so every change
  // is one atomic operation (a plain read-modify-write lost the other's bit).
  std::atomic<uint8_t> ListFlags{ListDefault};
  bool NotProcessing = false;
  bool SampleAccurate = true;
  int32_t PositionScale = 1;
  int32_t PositionOffset = 0;
  // The framework clock at the start of the last block.
  std::atomic<uint32_t> LastBlockTime{0};
  int32_t SplitBlockLength = 0;
  bool EndPointFlag = false;

 private:
  YParameterRampList ActiveRamps;
  uint64_t* PendingMIDI = nullptr;  // 32-byte aligned
  int32_t PendingMIDICount = 0;
  int32_t PendingMIDICapacity = 0;

 public:
};
