#pragma once
// YAudioPluginVST3Adapter: the one object through which a VST 3 host drives a
// plug-in. It is at the same time the component (buses, activation, state),
// the audio processor, the edit controller with its one unit and program
// list, the MIDI controller mapping and the channel-context listener, and it
// is the plug-in's YAudioPluginInterface. Component and controller are one
// object: IConnectionPoint is refused so hosts never try to join two.
//
// Sources: YAudioPluginVST3Adapter.cpp (faces, buses, activation, state),
// YAudioPluginVST3Parameters.cpp (parameters, units, automation),
// YAudioPluginVST3Process.cpp (the process call and MIDI output),
// YAudioPluginVST3Editor.cpp (the editor view, its size and the host's
// context menu for a parameter).
//
// Parameter identifiers, which hosts keep in projects:
//   0 ... n-1                host parameters in host order
//   32767                    bypass
//   32766                    the program list "Presets" (no parameter object)
//   10000 + 130 c + k        MIDI controller k (128 channel pressure, 129 pitch
//                            bend) of channel c; an effect maps channel 0 only
//
// Threads: set-up, state and controller queries on the host's set-up thread;
// process on its audio thread. Two small locks of the adapter's own carry
// what crosses between them: the values the host set through the controller
// since the last block and the MIDI output queue. The audio thread only tries
// either lock (a busy one leaves the work to the next block), and nothing on
// the audio path allocates: the MIDI output queue is sized at construction
// and drops events while full (counted), whether or not the host gives an
// output list.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/YArray.h"
#include "core/YCriticalSection.h"
#include "core/YString.h"
#include "hosts/vst3/YVST3Interface.h"
#include "hosts/vst3/YVST3ParameterContainer.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YHostEditQueue.h"

class YAudioPlugin;

// One audio or event bus as the component reports it.
struct YVST3Bus {
  YString Name;
  YVST3::BusType Type = YVST3::kMain;
  uint32_t Flags = YVST3::BusInfo::kDefaultActive;
  bool Active = true;
  YVST3::SpeakerArrangement Arrangement = YVST3::kSpeakerArrStereo;  // audio buses
  int32_t EventChannels = 16;                                        // event buses
};

class YAudioPluginVST3Adapter final : public YVST3::IEditController,
                                      public YVST3::IEditController2,
                                      public YVST3::IUnitInfo,
                                      public YVST3::IComponent,
                                      public YVST3::IAudioProcessor,
                                      public YVST3::IMidiMapping,
                                      public YVST3::ChannelContext::IInfoListener,
                                      public YAudioPluginInterface {
 public:
  static constexpr YVST3::ParamID BypassId = 32767;
  static constexpr YVST3::ParamID ProgramListId = 32766;
  static constexpr YVST3::ParamID MIDIControllerBase = 10000;
  static constexpr int32_t ControllersPerChannel = 130;
  static constexpr int32_t ProgramCount = 128;
  // Events the MIDI output queue holds between two deliveries. The queue is
  // made only for a plug-in with an event output bus.
  static constexpr int32_t MIDIOutCapacity = 2048;

  static constexpr char FormatNameText[] = "VST3";
  static constexpr char ClassNameText[] = "YAudioPluginVST3Adapter";
  static constexpr char MIDIInBusName[] = "Midi In";
  static constexpr char MIDIOutBusName[] = "Midi Out";
  static constexpr char BypassTitle[] = "Bypass";
  static constexpr char ControllerTitle[] = "MIDI CC {0}";
  static constexpr char ChannelControllerTitle[] = "MIDI CC {0} channel {1}";
  static constexpr char UnitName[] = "Root";
  static constexpr char ProgramListName[] = "Presets";

  static constexpr char InitializeOperation[] = "YAudioPluginVST3Adapter::initialize";
  static constexpr char SetBusArrangementsOperation[] = "YAudioPluginVST3Adapter::setBusArrangements";
  static constexpr char SetupProcessingOperation[] = "YAudioPluginVST3Adapter::setupProcessing";
  static constexpr char SetActiveOperation[] = "YAudioPluginVST3Adapter::setActive";
  static constexpr char SetProcessingOperation[] = "YAudioPluginVST3Adapter::setProcessing";
  static constexpr char ReportLatencyOperation[] = "YAudioPluginVST3Adapter::ReportLatency";
  static constexpr char StateOperation[] = "YAudioPluginVST3Adapter::setState";
  static constexpr char GetStateOperation[] = "YAudioPluginVST3Adapter::getState";
  static constexpr char ChannelContextOperation[] = "YAudioPluginVST3Adapter::setChannelContextInfos";
  static constexpr char GetParamNormalizedOperation[] = "YAudioPluginVST3Adapter::getParamNormalized";
  static constexpr char SetParamNormalizedOperation[] = "YAudioPluginVST3Adapter::setParamNormalized";
  static constexpr char GetParamStringOperation[] = "YAudioPluginVST3Adapter::getParamStringByValue";
  static constexpr char GetParamValueOperation[] = "YAudioPluginVST3Adapter::getParamValueByString";
  static constexpr char UpdateParameterNamesOperation[] = "YAudioPluginVST3Adapter::UpdateParameterNames";
  static constexpr char AutomationOperation[] = "YAudioPluginVST3Adapter::PerformEdit";
  static constexpr char ProcessOperation[] = "YAudioPluginVST3Adapter::process";
  static constexpr char GenerateMIDIOperation[] = "YAudioPluginVST3Adapter::GenerateMIDIEvent";
  static constexpr char ChangeEditorSizeOperation[] = "YAudioPluginVST3Adapter::ChangeEditorSize";
  static constexpr char TouchAutomationOperation[] = "YAudioPluginVST3Adapter::TouchAutomation";
  // The name createView answers, and the host whose own menus stay ours.
  static constexpr char EditorViewName[] = "editor";
  static constexpr char MenuLessHost[] = "Bitwig";

  // The editor view (YAudioPluginVST3Editor.h).
  class YEditor;

  // Attaches the plug-in under the format name "VST3" (runs its Initialize).
  // The adapter starts with one reference, held by its creator.
  explicit YAudioPluginVST3Adapter(std::unique_ptr<YAudioPlugin> plugin);
  YAudioPluginVST3Adapter(const YAudioPluginVST3Adapter&) = delete;
  YAudioPluginVST3Adapter& operator=(const YAudioPluginVST3Adapter&) = delete;

  // ---- FUnknown ----
  YVST3::tresult queryInterface(const YVST3::TUID iid, void** object) override;
  YVST3::uint32 addRef() override;
  YVST3::uint32 release() override;

  // ---- IPluginBase (both faces) ----
  YVST3::tresult initialize(YVST3::FUnknown* context) override;
  YVST3::tresult terminate() override;

  // ---- IComponent ----
  YVST3::tresult getControllerClassId(YVST3::TUID classId) override;
  YVST3::tresult setIoMode(YVST3::IoMode mode) override;
  YVST3::int32 getBusCount(YVST3::MediaType type, YVST3::BusDirection direction) override;
  YVST3::tresult getBusInfo(YVST3::MediaType type, YVST3::BusDirection direction, YVST3::int32 index,
                            YVST3::BusInfo& bus) override;
  YVST3::tresult getRoutingInfo(YVST3::RoutingInfo& inInfo, YVST3::RoutingInfo& outInfo) override;
  YVST3::tresult activateBus(YVST3::MediaType type, YVST3::BusDirection direction, YVST3::int32 index,
                             YVST3::TBool state) override;
  YVST3::tresult setActive(YVST3::TBool state) override;
  // Both faces: one object, one state.
  YVST3::tresult setState(YVST3::IBStream* state) override;
  YVST3::tresult getState(YVST3::IBStream* state) override;

  // ---- IAudioProcessor ----
  YVST3::tresult setBusArrangements(YVST3::SpeakerArrangement* inputs, YVST3::int32 numIns,
                                    YVST3::SpeakerArrangement* outputs, YVST3::int32 numOuts) override;
  YVST3::tresult getBusArrangement(YVST3::BusDirection direction, YVST3::int32 index,
                                   YVST3::SpeakerArrangement& arrangement) override;
  YVST3::tresult canProcessSampleSize(YVST3::int32 symbolicSampleSize) override;
  YVST3::uint32 getLatencySamples() override;
  YVST3::tresult setupProcessing(YVST3::ProcessSetup& setup) override;
  YVST3::tresult setProcessing(YVST3::TBool state) override;
  YVST3::tresult process(YVST3::ProcessData& data) override;
  YVST3::uint32 getTailSamples() override;

  // ---- IEditController ----
  YVST3::tresult setComponentState(YVST3::IBStream* state) override;
  YVST3::int32 getParameterCount() override;
  YVST3::tresult getParameterInfo(YVST3::int32 paramIndex, YVST3::ParameterInfo& info) override;
  YVST3::tresult getParamStringByValue(YVST3::ParamID id, YVST3::ParamValue valueNormalized,
                                       YVST3::String128 string) override;
  YVST3::tresult getParamValueByString(YVST3::ParamID id, YVST3::TChar* string,
                                       YVST3::ParamValue& valueNormalized) override;
  YVST3::ParamValue normalizedParamToPlain(YVST3::ParamID id, YVST3::ParamValue valueNormalized) override;
  YVST3::ParamValue plainParamToNormalized(YVST3::ParamID id, YVST3::ParamValue plainValue) override;
  YVST3::ParamValue getParamNormalized(YVST3::ParamID id) override;
  YVST3::tresult setParamNormalized(YVST3::ParamID id, YVST3::ParamValue value) override;
  YVST3::tresult setComponentHandler(YVST3::IComponentHandler* handler) override;
  YVST3::IPlugView* createView(YVST3::FIDString name) override;

  // ---- IEditController2 ----
  YVST3::tresult setKnobMode(YVST3::KnobMode mode) override;
  YVST3::tresult openHelp(YVST3::TBool onlyCheck) override;
  YVST3::tresult openAboutBox(YVST3::TBool onlyCheck) override;

  // ---- IUnitInfo ----
  YVST3::int32 getUnitCount() override;
  YVST3::tresult getUnitInfo(YVST3::int32 unitIndex, YVST3::UnitInfo& info) override;
  YVST3::int32 getProgramListCount() override;
  YVST3::tresult getProgramListInfo(YVST3::int32 listIndex, YVST3::ProgramListInfo& info) override;
  YVST3::tresult getProgramName(YVST3::ProgramListID listId, YVST3::int32 programIndex,
                                YVST3::String128 name) override;
  YVST3::tresult getProgramInfo(YVST3::ProgramListID listId, YVST3::int32 programIndex, YVST3::CString attributeId,
                                YVST3::String128 attributeValue) override;
  YVST3::tresult hasProgramPitchNames(YVST3::ProgramListID listId, YVST3::int32 programIndex) override;
  YVST3::tresult getProgramPitchName(YVST3::ProgramListID listId, YVST3::int32 programIndex, YVST3::int16 midiPitch,
                                     YVST3::String128 name) override;
  YVST3::UnitID getSelectedUnit() override;
  YVST3::tresult selectUnit(YVST3::UnitID unitId) override;
  YVST3::tresult getUnitByBus(YVST3::MediaType type, YVST3::BusDirection direction, YVST3::int32 busIndex,
                              YVST3::int32 channel, YVST3::UnitID& unitId) override;
  YVST3::tresult setUnitProgramData(YVST3::int32 listOrUnitId, YVST3::int32 programIndex,
                                    YVST3::IBStream* data) override;

  // ---- IMidiMapping ----
  YVST3::tresult getMidiControllerAssignment(YVST3::int32 busIndex, YVST3::int16 channel,
                                             YVST3::CtrlNumber midiControllerNumber, YVST3::ParamID& id) override;

  // ---- ChannelContext::IInfoListener ----
  YVST3::tresult setChannelContextInfos(YVST3::IAttributeList* list) override;

  // ---- YAudioPluginInterface: what the plug-in sends to the host ----
  void BeginEdit(int32_t index) override;
  void PerformEdit(int32_t index, double value) override;
  void EndEdit(int32_t index) override;
  void SendBypassAutomation() override;
  void GenerateMIDIEvent(int32_t position, const uint8_t* message) override;
  void ReportLatency(int32_t samples) override;
  // False when the parameter list was busy: nothing was read or changed,
  // and the names are compared again at the next refresh.
  bool UpdateParameterNames() override;
  // A whole-state change of the plug-in's own: restartComponent with
  // kParamValuesChanged (from the host's UI thread). Its single values send
  // nothing: hosts take a lone performEdit for a gesture's value, and the
  // restart that follows has them read every value.
  void NotifyValuesChanged() override;
  void PerformEditWithoutGesture(int32_t, double) override {}
  // The editor window changed its size on its own: the host is asked to
  // resize the view, unless the change came from the host or the view is
  // being attached. True when the request was dealt with.
  bool ChangeEditorSize(int32_t width, int32_t height) override;
  // A right or middle press on a control bound to a host parameter opens the
  // host's context menu of that parameter with the plug-in's own entries;
  // no gesture reaches the host from here.
  void TouchAutomation(int32_t index, YParameterGestureArgs& event) override;

  // One point of a host parameter queue (or a controller value) at a sample
  // offset of the current block. Audio thread.
  void ApplyHostParameterChange(YVST3::ParamID id, int32_t offset, double value);

  // ---- read-outs for checks ----
  int32_t GetProcessMode() const { return ProcessMode; }
  const YVST3::ProcessSetup& GetProcessSetup() const { return ProcessSetupRecord; }
  bool IsActive() const { return Active; }
  bool IsProcessing() const { return Processing; }
  int64_t GetTrackColor() const { return TrackColor; }
  int32_t GetMIDIOutQueueCount();
  int32_t GetDroppedMIDIOutCount() const { return DroppedMIDIOut.load(); }
  uint32_t GetReferenceCount() const { return References.load(); }
  // The channels the MIDI controller ids cover: 1 for an effect, else 16.
  int32_t GetMIDIControllerChannels() const { return ControllerChannels; }
  YEditor* GetEditorView() const { return EditorView; }
  bool IsResizeGuardFree() const { return ResizeGuard.load() == 0; }
  bool IsViewResizing() const { return ViewResizing; }
  bool IsHostResizeAllowed() const { return HostResizeAllowed; }

  // Whether the plug-in takes MIDI input / sends MIDI output (its event buses).
  static bool WantsMIDIInput(const YAudioPlugin& plugin);
  static bool WantsMIDIOutput(const YAudioPlugin& plugin);
  // The number of bytes a MIDI message with this status byte has; 0 for a
  // byte that starts no complete short message (data bytes, system exclusive,
  // undefined system bytes).
  static int32_t MIDIMessageLength(uint8_t status);

 private:
  // One outgoing event; the bytes of a data event live beside it until the
  // host has taken it.
  struct QueuedEvent {
    YVST3::Event Event;
    uint8_t Bytes[4];
  };

  ~YAudioPluginVST3Adapter() override;

  YVST3::FUnknown* Unknown() { return static_cast<YVST3::IEditController*>(this); }
  std::vector<YVST3Bus>* FindBusList(YVST3::MediaType type, YVST3::BusDirection direction);
  void CreateBuses();
  void CreateParameters();
  // Runs the plug-in's set-up and lets host changes within a block become
  // ramp points again (set-up makes them immediate).
  void UpdateChannelCountForHost(bool onlyWhenChanged);
  // setActive and setProcessing; the stored state is active or processing.
  YVST3::tresult SwitchState(bool state, bool& stored, bool onlyWhenChanged, const char* operation);
  bool TakeStateBusy();
  void GiveStateBusy() { StateBusy.store(0); }
  // Component-handler restarts come from the host's UI thread (the thread
  // that initialised the plug-in and set the handler): asked for on another
  // thread (the GUI tick's timer), they wait in PendingRestartFlags for the
  // plug-in's next turn on the host's UI thread: the view's run-loop timer,
  // the end of a state load, a handler set, or the end of a
  // setParamNormalized (there all but the restarts that make the host read
  // the parameters again: hosts hand their values in a row). Never inside a
  // getter: a host enumerating the parameters is not called back mid-way.
  bool OnHostThread() const;
  void RestartComponent(YVST3::int32 flags);
  // Delivers what waits for the host's UI thread: the queued edits first, in
  // the order they were made, then the restarts. Only on that thread, and
  // never inside a host call that hands values or changes the layout or the
  // state (HostCallScope). The withheld flags stay waiting for a later turn.
  void DeliverPendingRestarts(YVST3::int32 withheld = 0);
  // The flags with those waiting, taken; kLatencyChanged only when the
  // latency differs from the one the host knows (which it then knows).
  YVST3::int32 TakeRestartFlags(YVST3::int32 flags);
  // The latency getLatencySamples answers now.
  int32_t CurrentLatency();
  // A host call that hands values (setParamNormalized), changes the buses or
  // the set-up, or loads a state: a restart asked for inside waits until it
  // ends (setState delivers at its end, the others leave it to the plug-in's
  // next turn: the view's timer, the host's next setter). Hosts re-read every value on
  // kParamValuesChanged while values they queued before are still on their
  // way to the controller; a re-read inside would replace those in the
  // host's copy with the plug-in's older ones.
  struct HostCallScope {
    explicit HostCallScope(YAudioPluginVST3Adapter& adapter) : Adapter(adapter) { ++Adapter.HostCallDepth; }
    ~HostCallScope() { --Adapter.HostCallDepth; }
    HostCallScope(const HostCallScope&) = delete;
    HostCallScope& operator=(const HostCallScope&) = delete;
    YAudioPluginVST3Adapter& Adapter;
  };
  // Edits (beginEdit, performEdit, endEdit) made off the host's UI thread (the
  // GUI tick's timer closing a gesture, plug-in links running in a block) wait
  // in one queue, so each parameter's begin, perform and end keep their order;
  // an edit made on the UI thread first delivers the queue, then goes at once.
  using EditKind = YHostEditQueue::Kind;
  void SendEdit(EditKind kind, YVST3::ParamID id, double value);
  void CallHandlerEdit(EditKind kind, YVST3::ParamID id, double value);
  void DeliverPendingEdits();
  bool IsBypassOn() const;
  // Reads a host parameter's name, step count and default, each under its own
  // try of the host-parameter lock.
  void ReadHostParameter(int32_t index, YString& name, int32_t& steps, double& defaultValue);
  int32_t ReadHostParameterCount();
  // Audio thread: every point of the host's parameter queues, queue by
  // queue, as apply(id, offset, value).
  template <class Apply>
  void ForEachQueuePoint(YVST3::IParameterChanges* changes, Apply&& apply);
  // A call without samples: the parameter points only, nothing else.
  void FlushParameters(YVST3::IParameterChanges* changes);
  // Audio thread: the transport record from the host's context.
  void FillTransport(const YVST3::ProcessContext* context);
  void ScheduleEvents(YVST3::IEventList* events);
  void DeliverMIDIOutput(YVST3::IEventList* events);
  bool AppendMIDIOut(const QueuedEvent& entry);

  std::atomic<uint32_t> References{1};
  bool Initialized = false;
  YVST3::FUnknown* HostContext = nullptr;  // counted while initialized

  int32_t ProcessMode = -1;
  YVST3::SpeakerArrangement InputArrangement = YVST3::kSpeakerArrStereo;
  YVST3::SpeakerArrangement OutputArrangement = YVST3::kSpeakerArrStereo;
  int32_t LatencySamples = 0;
  int32_t TailSamples = 0;
  friend class YEditor;
  // The host's context menu for the parameter at the press; true when it
  // was shown.
  bool PopupHostMenu(int32_t index);

  // The one live view (cleared by the view's destructor) and the frame the
  // host gave it (not counted).
  YEditor* EditorView = nullptr;
  YVST3::IPlugFrame* PlugFrame = nullptr;
  // The index whose press showed the host's menu: its release opens no
  // menu of ours.
  int32_t HostMenuIndex = -1;
  // The view's size as the host last set it (onSize) or was asked for: the
  // window's later notice of that size is not sent back to the host.
  int32_t HostViewWidth = -1;
  int32_t HostViewHeight = -1;
  bool ViewResizing = false;
  YVST3::IComponentHandler* ComponentHandler = nullptr;    // counted
  YVST3::IComponentHandler2* ComponentHandler2 = nullptr;  // counted
  // Whether a handler is set, for the calls that may come from other threads
  // (audio, the plug-in's own): they read this, never the pointer the host's
  // thread swaps, and hand their work to that thread.
  std::atomic<bool> HandlerSet{false};
  bool Processing = false;
  bool Active = false;
  bool HostResizeAllowed = true;
  std::atomic<int32_t> StateBusy{0};
  // The host's UI thread (0 until initialize) and the restarts waiting for it.
  std::atomic<uint64_t> HostThread{0};
  std::atomic<int32_t> PendingRestartFlags{0};
  // The latency the host knows: answered by getLatencySamples or told by a
  // restart. A report of the same value restarts nothing.
  std::atomic<int32_t> HostLatency{0};
  // Host calls in progress that keep restarts waiting (HostCallScope).
  std::atomic<int32_t> HostCallDepth{0};
  // The edits waiting for the host's UI thread. Values left out (busy lock,
  // full queue) become a restart with kParamValuesChanged, so the host reads
  // them again.
  YHostEditQueue EditQueue;
  // UI thread only: the parameters whose beginEdit the host has had and not
  // yet its endEdit (an end without a begin, or a second begin, never goes).
  std::vector<YVST3::ParamID> HostOpenEdits;
  bool DeliveringEdits = false;
  YVST3::ProcessSetup ProcessSetupRecord{YVST3::kRealtime, YVST3::kSample32, 1024, 44100.0};
  int64_t TrackColor = 0;
  YVST3::UnitID SelectedUnit = YVST3::kRootUnitId;
  int32_t ControllerChannels = 1;

  std::vector<YVST3Bus> AudioInputs, AudioOutputs, EventInputs, EventOutputs;
  YVST3ParameterContainer Parameters;

  YCriticalSection MIDIOutLock;
  // Made (under MIDIOutLock) when initialize gives the plug-in an event
  // output bus; without one the plug-in's MIDI has nowhere to go and is
  // counted as dropped.
  std::unique_ptr<QueuedEvent[]> MIDIOutQueue;
  int32_t MIDIOutCount = 0;
  // Set with an append, cleared by the drain (both under MIDIOutLock): a
  // block with nothing queued does not take the lock.
  std::atomic<bool> MIDIOutPending{false};
  std::atomic<int32_t> DroppedMIDIOut{0};
};
