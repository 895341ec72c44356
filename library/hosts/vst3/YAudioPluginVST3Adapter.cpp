// YAudioPluginVST3Adapter: construction, the faces the host may ask for,
// initialize, buses and speaker arrangements, processing set-up, activation,
// latency and tail, the channel context and the state.

#include "hosts/vst3/YAudioPluginVST3Adapter.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "core/YBuffer.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "hosts/vst3/YAudioPluginVST3Editor.h"
#include "platform/YPlatformThread.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YGuiTick.h"
#include "system/YMemoryStream.h"

using namespace YVST3;

namespace {

// Pieces in which setState reads the host's stream.
constexpr int32_t StateReadPiece = 4096;

void CopyName(String128 field, const YString& text) { YVST3ParameterContainer::CopyTitle(field, text); }

// Gives out a face with one more reference.
template <class Face>
tresult Hand(Face* face, void** object) {
  face->addRef();
  *object = face;
  return kResultOk;
}

}  // namespace

YAudioPluginVST3Adapter::YAudioPluginVST3Adapter(std::unique_ptr<YAudioPlugin> plugin) {
  AttachPlugin(std::move(plugin), YString(FormatNameText));
}

YAudioPluginVST3Adapter::~YAudioPluginVST3Adapter() {
  // No tick may reach the host objects released below.
  LeaveGuiTick();
  // A view the host still holds is detached and answers nothing more; it
  // goes with the host's last reference.
  if (EditorView) {
    YLocker gui(&YGuiTick::GetLock());
    std::exchange(EditorView, nullptr)->Orphan();
  }
  if (ComponentHandler2) ComponentHandler2->release();
  if (ComponentHandler) ComponentHandler->release();
  if (HostContext) HostContext->release();
  // The interface part deinitialises and destroys the plug-in after this.
}

// ---- FUnknown ----

tresult YAudioPluginVST3Adapter::queryInterface(const TUID iid, void** object) {
  if (!object) return kInvalidArgument;
  *object = nullptr;
  if (!iid) return kNoInterface;
  // Component and controller are one object: hosts must not try to connect them.
  if (IConnectionPoint::iid.Matches(iid)) return kNoInterface;
  if (IComponent::iid.Matches(iid)) return Hand(static_cast<IComponent*>(this), object);
  if (IAudioProcessor::iid.Matches(iid)) return Hand(static_cast<IAudioProcessor*>(this), object);
  if (IMidiMapping::iid.Matches(iid)) return Hand(static_cast<IMidiMapping*>(this), object);
  if (ChannelContext::IInfoListener::iid.Matches(iid))
    return Hand(static_cast<ChannelContext::IInfoListener*>(this), object);
  if (IUnitInfo::iid.Matches(iid)) return Hand(static_cast<IUnitInfo*>(this), object);
  if (IEditController::iid.Matches(iid)) return Hand(static_cast<IEditController*>(this), object);
  if (IEditController2::iid.Matches(iid)) return Hand(static_cast<IEditController2*>(this), object);
  if (IPluginBase::iid.Matches(iid))
    return Hand(static_cast<IPluginBase*>(static_cast<IEditController*>(this)), object);
  if (FUnknown::iid.Matches(iid)) return Hand(Unknown(), object);
  return kNoInterface;
}

uint32 YAudioPluginVST3Adapter::addRef() { return References.fetch_add(1) + 1; }

uint32 YAudioPluginVST3Adapter::release() {
  const uint32 left = References.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

// ---- IPluginBase ----

tresult YAudioPluginVST3Adapter::initialize(FUnknown* context) {
  YLocker tick(&YGuiTick::GetLock());
  if (Initialized) return kResultOk;
  Initialized = true;
  HostThread.store(PlatformCurrentThreadId(), std::memory_order_release);
  if (context) {
    context->addRef();
    HostContext = context;
  }
  YGuard(InitializeOperation, [&] {
    if (context) {
      void* face = nullptr;
      if (context->queryInterface(IHostApplication::iid.Data(), &face) == kResultOk && face) {
        auto* application = static_cast<IHostApplication*>(face);
        String128 name = {};
        if (application->getName(name) == kResultOk) {
          name[127] = 0;
          int32_t length = 0;
          while (length < 128 && name[length]) ++length;
          HostProductName = YString::FromUtf16(name, length);
        }
        application->release();
      }
    }
    ViewResizing = false;
    InputArrangement = kSpeakerArrStereo;
    OutputArrangement = kSpeakerArrStereo;
    SetChannelCounts(2, 2);
    CreateBuses();
    EventInputs.clear();
    EventOutputs.clear();
    if (YAudioPlugin* plugin = GetPlugin()) {
      if (WantsMIDIInput(*plugin)) EventInputs.push_back(YVST3Bus{YString(MIDIInBusName), kMain});
      if (WantsMIDIOutput(*plugin)) EventOutputs.push_back(YVST3Bus{YString(MIDIOutBusName), kMain});
    }
    if (!EventOutputs.empty()) {
      // The host's set-up thread, before any block: the queue the blocks
      // append to (an initialize after a terminate keeps the one made).
      YLocker queue(&MIDIOutLock);
      if (!MIDIOutQueue) MIDIOutQueue.reset(new QueuedEvent[MIDIOutCapacity]);
    }
    CreateParameters();
    UpdateChannelCountForHost(false);
    // The host asks for the latency before it processes: it knows this one.
    HostLatency.store(CurrentLatency());
  });
  DetectHostQuirks();
  return kResultOk;
}

tresult YAudioPluginVST3Adapter::terminate() {
  // No tick may use the host objects while they go.
  YLocker tick(&YGuiTick::GetLock());
  // What the controller held from the host goes; the plug-in stays until the
  // last release. The plain handler pointer goes with the counted one, so no
  // automation reaches a handler the host may already have destroyed.
  Parameters.Clear();
  if (ComponentHandler2) std::exchange(ComponentHandler2, nullptr)->release();
  if (ComponentHandler) std::exchange(ComponentHandler, nullptr)->release();
  HandlerSet.store(false, std::memory_order_release);
  if (HostContext) std::exchange(HostContext, nullptr)->release();
  Initialized = false;
  return kResultOk;
}

// ---- MIDI wishes of the plug-in ----

bool YAudioPluginVST3Adapter::WantsMIDIInput(const YAudioPlugin& plugin) {
  // Modulators, MIDI and note controllers listen to MIDI, and a modular
  // plug-in hands MIDI to the modules of its chain.
  if (plugin.ModulatorTotal > 0 || !plugin.Controllers.IsEmpty() || !plugin.NoteControllers.IsEmpty()) return true;
  if (plugin.Arpeggiator) return true;
  return dynamic_cast<const YAudioPluginModular*>(&plugin) != nullptr;
}

bool YAudioPluginVST3Adapter::WantsMIDIOutput(const YAudioPlugin& plugin) {
  // A plug-in that sends MIDI (its arpeggiator) gets an event output bus.
  return plugin.SendsMIDI;
}

// ---- buses ----

std::vector<YVST3Bus>* YAudioPluginVST3Adapter::FindBusList(MediaType type, BusDirection direction) {
  if (direction != kInput && direction != kOutput) return nullptr;
  if (type == kAudio) return direction == kInput ? &AudioInputs : &AudioOutputs;
  if (type == kEvent) return direction == kInput ? &EventInputs : &EventOutputs;
  return nullptr;
}

void YAudioPluginVST3Adapter::CreateBuses() {
  AudioInputs.clear();
  AudioOutputs.clear();
  YAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  for (int32_t i = 0; i < plugin->InputBusCount; ++i) {
    YVST3Bus bus{plugin->GetInputBusName(i), i == 1 ? kAux : kMain};
    bus.Arrangement = InputArrangement;
    AudioInputs.push_back(bus);
  }
  for (int32_t j = 0; j < plugin->GetOutputBusCount(); ++j) {
    YVST3Bus bus{plugin->GetOutputBusName(j), kMain};
    bus.Arrangement = OutputArrangement;
    AudioOutputs.push_back(bus);
  }
}

tresult YAudioPluginVST3Adapter::getControllerClassId(TUID) { return kNotImplemented; }
tresult YAudioPluginVST3Adapter::setIoMode(IoMode) { return kNotImplemented; }
tresult YAudioPluginVST3Adapter::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

int32 YAudioPluginVST3Adapter::getBusCount(MediaType type, BusDirection direction) {
  const std::vector<YVST3Bus>* list = FindBusList(type, direction);
  return list ? int32(list->size()) : 0;
}

tresult YAudioPluginVST3Adapter::getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& info) {
  const std::vector<YVST3Bus>* list = FindBusList(type, direction);
  if (!list || index < 0 || index >= int32(list->size())) return kResultFalse;
  const YVST3Bus& bus = (*list)[size_t(index)];
  info.mediaType = type;
  info.direction = direction;
  info.channelCount = type == kAudio ? SpeakerChannelCount(bus.Arrangement) : bus.EventChannels;
  CopyName(info.name, bus.Name);
  info.busType = bus.Type;
  info.flags = bus.Flags;
  return kResultOk;
}

tresult YAudioPluginVST3Adapter::activateBus(MediaType type, BusDirection direction, int32 index, TBool state) {
  const HostCallScope call(*this);
  std::vector<YVST3Bus>* list = FindBusList(type, direction);
  if (!list || index < 0 || index >= int32(list->size())) return kResultFalse;
  (*list)[size_t(index)].Active = state != 0;
  return kResultOk;
}

tresult YAudioPluginVST3Adapter::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                    SpeakerArrangement* outputs, int32 numOuts) {
  const HostCallScope call(*this);
  return YGuard(SetBusArrangementsOperation, kResultFalse, [&]() -> tresult {
    YAudioPlugin* plugin = GetPlugin();
    if (!plugin) return kResultFalse;
    // A count without its array is a host fault: nothing to read.
    if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return kResultFalse;
    numIns = std::max(numIns, 0);
    numOuts = std::max(numOuts, 0);
    int32_t largestIn = 0, smallestIn = INT32_MAX, largestOut = 0, smallestOut = INT32_MAX;
    for (int32 i = 0; i < numIns; ++i) {
      const int32_t channels = SpeakerChannelCount(inputs[i]);
      largestIn = std::max(largestIn, channels);
      smallestIn = std::min(smallestIn, channels);
    }
    for (int32 i = 0; i < numOuts; ++i) {
      const int32_t channels = SpeakerChannelCount(outputs[i]);
      largestOut = std::max(largestOut, channels);
      smallestOut = std::min(smallestOut, channels);
    }
    const int32_t most = plugin->Options.MaxChannels;
    const bool accepted = largestIn <= most && (plugin->InputBusCount == 0 || smallestIn > 0) && largestOut <= most &&
                          smallestOut > 0;
    if (!accepted) return kResultFalse;

    if (numIns > 0) InputArrangement = inputs[0];
    if (numOuts > 0) OutputArrangement = outputs[0];
    CreateBuses();
    SetChannelCounts(largestIn, largestOut);
    for (size_t k = 0; k < AudioInputs.size() && int32(k) < numIns; ++k) AudioInputs[k].Arrangement = inputs[k];
    for (size_t k = 0; k < AudioOutputs.size() && int32(k) < numOuts; ++k) AudioOutputs[k].Arrangement = outputs[k];
    // The plug-in takes the new counts at its next switch-on.
    return kResultOk;
  });
}

tresult YAudioPluginVST3Adapter::getBusArrangement(BusDirection direction, int32 index,
                                                   SpeakerArrangement& arrangement) {
  const std::vector<YVST3Bus>* list = FindBusList(kAudio, direction);
  if (!list || index < 0 || index >= int32(list->size())) return kResultFalse;
  arrangement = (*list)[size_t(index)].Arrangement;
  return kResultOk;
}

// ---- processing set-up and activation ----

tresult YAudioPluginVST3Adapter::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
}

void YAudioPluginVST3Adapter::UpdateChannelCountForHost(bool onlyWhenChanged) {
  UpdateChannelCount(onlyWhenChanged);
  // Set-up makes host changes take effect at once; within a VST 3 block they
  // are sample-accurate points, so they become ramps again.
  if (YAudioPlugin* plugin = GetPlugin()) {
    YLocker setup(&plugin->GetSetupLock());
    plugin->HostFlags.fetch_and(uint8_t(~YAudioPluginBase::HostChangesAtOnce));
  }
}

tresult YAudioPluginVST3Adapter::setupProcessing(ProcessSetup& setup) {
  if (canProcessSampleSize(setup.symbolicSampleSize) != kResultOk) return kResultFalse;
  // A rate or a block length the plug-in is not designed for is refused
  // before anything is sized from it; the set-up before stays.
  if (!IsProcessableSampleRate(setup.sampleRate)) return kResultFalse;
  if (!IsProcessableBlockLength(setup.maxSamplesPerBlock)) return kResultFalse;
  YLocker tick(&YGuiTick::GetLock());
  const HostCallScope call(*this);
  YGuard(SetupProcessingOperation, [&] {
    ProcessSetupRecord = setup;
    ProcessMode = setup.processMode;
    SetOffline(setup.processMode == kOffline);
    SetSampleRate(setup.sampleRate);
    // The largest block sizes the scratch the block path uses, so the
    // audio thread never has to allocate.
    SetMaxBlockLength(setup.maxSamplesPerBlock);
    UpdateChannelCountForHost(false);
  });
  return kResultOk;
}

bool YAudioPluginVST3Adapter::TakeStateBusy() {
  int32_t expected = 0;
  return StateBusy.compare_exchange_strong(expected, 1);
}

tresult YAudioPluginVST3Adapter::SwitchState(bool state, bool& stored, bool onlyWhenChanged, const char* operation) {
  const HostCallScope call(*this);
  // Processing starts again: a gesture a block began and never ended (the
  // host stopped the blocks between) holds its record no longer.
  if (state && !stored) EditQueue.ForgetGestures();
  if (!TakeStateBusy()) {
    stored = state;
    return kResultOk;
  }
  YGuard(operation, [&] {
    if (state && !stored) UpdateChannelCountForHost(onlyWhenChanged);
  });
  stored = state;
  GiveStateBusy();
  return kResultOk;
}

tresult YAudioPluginVST3Adapter::setActive(TBool state) {
  YNoWaitScope::PrepareThread();
  YLocker tick(&YGuiTick::GetLock());
  // Switched on, the plug-in starts at its settings: no ramp from before.
  if (state != 0) {
    YGuard(SetActiveOperation, [&] {
      if (YAudioPlugin* plugin = GetPlugin()) plugin->RequestCleanStart();
    });
  }
  return SwitchState(state != 0, Active, true, SetActiveOperation);
}

tresult YAudioPluginVST3Adapter::setProcessing(TBool state) {
  // Hosts that switch processing on from the audio thread have its
  // thread-local block made here, before the first block.
  YNoWaitScope::PrepareThread();
  return SwitchState(state != 0, Processing, false, SetProcessingOperation);
}

int32_t YAudioPluginVST3Adapter::CurrentLatency() {
  YAudioPlugin* plugin = GetPlugin();
  return plugin ? std::max(plugin->GetReportedLatency(), 0) : 0;
}

uint32 YAudioPluginVST3Adapter::getLatencySamples() {
  LatencySamples = CurrentLatency();
  HostLatency.store(LatencySamples);
  return uint32(LatencySamples);
}

uint32 YAudioPluginVST3Adapter::getTailSamples() {
  YAudioPlugin* plugin = GetPlugin();
  TailSamples = plugin ? plugin->GetTailLength() : 0;
  return TailSamples < 0 ? kInfiniteTail : uint32(TailSamples);
}

void YAudioPluginVST3Adapter::ReportLatency(int32_t samples) {
  YAudioPluginInterface::ReportLatency(samples);
  YGuard(ReportLatencyOperation, [&] {
    // Inside setActive, setProcessing or another report the host is not
    // called back; it reads the value through getLatencySamples.
    if (!HandlerSet.load(std::memory_order_acquire)) return;
    if (!OnHostThread()) {
      PendingRestartFlags.fetch_or(kLatencyChanged);
      return;
    }
    if (!TakeStateBusy()) return;
    struct Give {
      YAudioPluginVST3Adapter& Adapter;
      ~Give() { Adapter.GiveStateBusy(); }
    } give{*this};
    // Only a latency the host does not know yet. The host takes only the
    // latency from this restart: other changes waiting are no part of it
    // (inside a set-up call they must wait).
    const int32_t latency = std::max(samples, 0);
    if (latency == HostLatency.load()) return;
    HostLatency.store(latency);
    PendingRestartFlags.fetch_and(~int32(kLatencyChanged));
    ComponentHandler->restartComponent(kLatencyChanged);
  });
}

bool YAudioPluginVST3Adapter::OnHostThread() const {
  const uint64_t host = HostThread.load(std::memory_order_acquire);
  return host == 0 || host == PlatformCurrentThreadId();
}

int32 YAudioPluginVST3Adapter::TakeRestartFlags(int32 flags) {
  flags |= PendingRestartFlags.exchange(0);
  if ((flags & kLatencyChanged) != 0) {
    const int32_t latency = CurrentLatency();
    if (latency == HostLatency.load())
      flags &= ~int32(kLatencyChanged);
    else
      HostLatency.store(latency);
  }
  return flags;
}

void YAudioPluginVST3Adapter::RestartComponent(int32 flags) {
  if (!HandlerSet.load(std::memory_order_acquire)) return;
  if (!OnHostThread() || HostCallDepth.load() > 0) {
    PendingRestartFlags.fetch_or(flags);
    return;
  }
  // Edits made before come first, as a delivery sends them.
  DeliverPendingEdits();
  if (const int32 taken = TakeRestartFlags(flags)) ComponentHandler->restartComponent(taken);
}

void YAudioPluginVST3Adapter::DeliverPendingRestarts(int32 withheld) {
  if (HostCallDepth.load() > 0) return;
  DeliverPendingEdits();
  if ((PendingRestartFlags.load(std::memory_order_relaxed) & ~withheld) == 0 || !ComponentHandler || !OnHostThread() ||
      DeliveringEdits)
    return;
  // Never inside setActive, setProcessing or a report: the host may answer
  // with those calls.
  if (!TakeStateBusy()) return;
  struct Give {
    YAudioPluginVST3Adapter& Adapter;
    ~Give() { Adapter.GiveStateBusy(); }
  } give{*this};
  int32 flags = TakeRestartFlags(0);
  if (const int32 later = flags & withheld) {
    PendingRestartFlags.fetch_or(later);
    flags &= ~later;
  }
  if (flags != 0) ComponentHandler->restartComponent(flags);
}

// ---- channel context ----

tresult YAudioPluginVST3Adapter::setChannelContextInfos(IAttributeList* list) {
  if (!list) return kResultFalse;
  YGuard(ChannelContextOperation, [&] {
    String128 name = {};
    if (list->getString(ChannelContext::kChannelNameKey, name, sizeof name) == kResultOk) {
      name[127] = 0;
      int32_t length = 0;
      while (length < 128 && name[length]) ++length;
      const YString text = YString::FromUtf16(name, length);
      const bool same = text.GetLength() == TrackName.GetLength() &&
                        text.CompareNoCaseNoAccents(0, TrackName, 0, text.GetLength()) == 0;
      if (!same) TrackName = text;
    }
    int64 color = 0;
    if (list->getInt(ChannelContext::kChannelColorKey, color) == kResultOk && color != TrackColor) TrackColor = color;
    // The core has no hook for track changes yet; the track name stays on
    // the interface for whoever reads it.
  });
  return kResultOk;
}

// ---- state ----

tresult YAudioPluginVST3Adapter::getState(IBStream* state) {
  if (!state) return kInvalidArgument;
  YLocker tick(&YGuiTick::GetLock());
  return YGuard(GetStateOperation, kInternalError, [&]() -> tresult {
    YMemoryStream chunk;
    // A failed save writes nothing: an empty chunk reported as success would
    // replace the host's copy of the settings with nothing.
    if (!SaveState(chunk)) return kInternalError;
    const int64_t size = chunk.GetSize();
    if (size > INT32_MAX) return kInternalError;
    int32 written = 0;
    return state->write(const_cast<unsigned char*>(chunk.GetData()), int32(size), &written);
  });
}

tresult YAudioPluginVST3Adapter::setState(IBStream* state) {
  if (!state) return kInvalidArgument;
  YLocker tick(&YGuiTick::GetLock());
  // What the load asks the host to read again goes once it is whole.
  struct Deliver {
    YAudioPluginVST3Adapter& Adapter;
    ~Deliver() { Adapter.DeliverPendingRestarts(); }
  } deliver{*this};
  const HostCallScope call(*this);
  return YGuard(StateOperation, kInternalError, [&]() -> tresult {
    YMemoryStream chunk;
    unsigned char piece[StateReadPiece];
    // Reading stops one byte past the largest state: a stream that never
    // ends, or one of gigabytes, costs no more than that before LoadState
    // refuses it for its size.
    for (int64_t left = MaxStateSize + 1; left > 0;) {
      const int32 wanted = int32(std::min<int64_t>(left, StateReadPiece));
      int32 read = 0;
      const tresult result = state->read(piece, wanted, &read);
      // A failing read or an impossible count ends the stream like its end.
      if (result != kResultOk || read <= 0 || read > wanted) break;
      chunk.Write(piece, read);
      left -= read;
    }
    YBuffer block;
    chunk.Detach(block);
    // A state that cannot be applied whole changed nothing: the host is told.
    if (!LoadState(block)) return kResultFalse;
    return kResultOk;
  });
}

tresult YAudioPluginVST3Adapter::setComponentState(IBStream*) { return kNotImplemented; }
