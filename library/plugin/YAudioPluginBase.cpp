#include "plugin/YAudioPluginBase.h"

#include <cmath>

#include "core/YEventLock.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YNumberText.h"
#include "params/YParameter.h"
#include "platform/YPlatformClock.h"
#include "platform/YPlatformMemory.h"
#include "system/YSettingsArchive.h"

namespace {
constexpr int32_t InitialPendingMIDICapacity = 16;
}  // namespace

YAudioPluginBase::YAudioPluginBase(const YPluginCreationInfo& creation)
    : YAudioPluginRoot(creation), ParameterList(this) {
  LastBlockTime.store(PlatformMilliseconds(), std::memory_order_relaxed);
  GrowPendingMIDI(InitialPendingMIDICapacity);
  try {
    ClearParametersRequest.AddHandler(this, &YAudioPluginBase::OnClearParametersRequest);
    RebuildRequest.AddHandler(this, &YAudioPluginBase::OnRebuildRequest);
    SetupGUIRequest.AddHandler(this, &YAudioPluginBase::OnSetupGUIRequest);
    HookRequest.AddHandler(this, &YAudioPluginBase::OnHookRequest);
    ReinitializeRequest.AddHandler(this, &YAudioPluginBase::OnReinitializeRequest);
    ControllerNotificationEvent.AddHandler(this, &YAudioPluginBase::OnControllerNotificationEvent);
  } catch (...) {
    PlatformAlignedFree(PendingMIDI);
    throw;
  }
}

YAudioPluginBase::~YAudioPluginBase() {
  // Handlers bound to this object go first: nothing may call into a plug-in
  // that is being torn down.
  DisconnectAll();
  ClearParameters();
  FreeRampRecords(ActiveRamps);
  FreeRampRecords(FreeRamps);
  PlatformAlignedFree(PendingMIDI);
  PendingMIDI = nullptr;
}

void YAudioPluginBase::Initialize() {
  BuildParameterList(true);
  ParameterDigest = ComputeParameterDigest();
}

void YAudioPluginBase::Deinitialize() {
  FreeParameterArray();
  ClearParameters();
}

// ---- buses ----

YString YAudioPluginBase::GetInputBusName(int32_t index) const {
  if (InputBusCount == 2) return index == 1 ? YString("Sidechain") : YString("In");
  if (InputBusCount == 1) return YString("In");
  return NumberedName("In ", index + 1);
}

YString YAudioPluginBase::GetOutputBusName(int32_t index) const {
  if (OutputBusCount <= 1) return YString("Out");
  return NumberedName("Out ", index + 1);
}

// ---- set-up ----

void YAudioPluginBase::Setup_Locked() {
  Transport = YAudioPluginInterface::UnknownTransport();

  const double rate = InternalSampleRate;
  MeterDecayFactor = std::fabs(rate) < 1e-10 ? 0.0 : std::exp(-1.0 / rate);
  MeterFallRate = std::fabs(rate) < 1e-10 ? 0.0 : 40.0 / rate;

  for (int32_t i = 0; i < ParameterList.GetCount(); ++i) {
    if (YParameter* parameter = ParameterList.GetParameter(i)) parameter->CommitProcessingValue();
  }
  for (YParameter* parameter : GetParameters()) parameter->RememberValue();
  ClearPendingRamps();
  // The audio path must not allocate: ramp records and the MIDI list get
  // their room here.
  ReserveRampRecords(ReservedRampRecords);
  if (PendingMIDICapacity < PendingMIDIReserve) GrowPendingMIDI(PendingMIDIReserve);

  SetStateFlags(uint8_t(GetStateFlags() | StateSetupDone));
  PostOnce(SetupGUIRequest, this);
  PostOnce(SettingsChangedEvent, this);
}

void YAudioPluginBase::SetupGUI() {
  for (YParameter* parameter : GetParameters()) parameter->RefreshControl();
  RequestHook();
  Undo.UpdateButtons();
  RefreshParameterNames(false);
}

void YAudioPluginBase::PostOnce(YPlainEvent& event, void* sender, uint64_t extra) {
  YEventLocker lock;
  if (event.GetHandlerCount() == 0 || event.GetPendingCount() != 0) return;
  event.ExecuteLater(nullptr, YEventArgs{nullptr, sender, extra});
}

bool YAudioPluginBase::TryPostOnce(YPlainEvent& event, void* sender, uint64_t extra) {
  YEventTryLocker lock;
  if (!lock.IsAcquired()) return false;
  // The event lock is recursive: posting under it does not wait.
  if (event.GetHandlerCount() != 0 && event.GetPendingCount() == 0)
    event.ExecuteLater(nullptr, YEventArgs{nullptr, sender, extra});
  return true;
}

// ---- request handlers ----

void YAudioPluginBase::OnClearParametersRequest(YEventArgs*) {
  YLocker setup(&GetSetupLock());
  YLocker processing(&GetProcessingLock());
  ClearParameters();
  ResetArpeggiator();
}

void YAudioPluginBase::OnRebuildRequest(YEventArgs*) {
  if (HasListFlag(ListIgnoreRebuild)) return;
  YLocker setup(&GetSetupLock());
  YLocker processing(&GetProcessingLock());
  BuildParameterTable();
}

void YAudioPluginBase::OnNestedRebuildRequest(YEventArgs*) {
  if (HasListFlag(ListIgnoreRebuild) || Parent == nullptr) return;
  Parent->RebuildRequest.ExecuteImmediately(YEventArgs{nullptr, Parent, 0});
}

void YAudioPluginBase::OnSetupGUIRequest(YEventArgs*) { SetupGUI(); }

void YAudioPluginBase::OnHookRequest(YEventArgs*) { RequestHook(); }

void YAudioPluginBase::OnReinitializeRequest(YEventArgs*) { Reinitialize(); }

void YAudioPluginBase::OnControllerNotificationEvent(YEventArgs* args) {
  const auto value = uint32_t(args->Extra);
  OnControllerNotification(int8_t(value & 0xff), int8_t((value >> 8) & 0xff));
}

// ---- MIDI controllers ----

void YAudioPluginBase::DispatchControllerEvent(int32_t number, double value, int32_t channel, int32_t code) {
  // The MIDI controller objects (parameter bindings of controller numbers)
  // receive the event here once they exist.
  static_cast<void>(number);
  static_cast<void>(value);
  if (!ControllerNotificationFlag) return;
  const uint32_t packed = (uint32_t(uint8_t(int8_t(channel))) << 8) | uint8_t(int8_t(code));
  ControllerNotificationEvent.ExecuteLater(nullptr, YEventArgs{nullptr, this, packed});
}

// ---- program changes ----

void YAudioPluginBase::ProcessProgramChange(int32_t offset, double position, int32_t channel, int8_t program) {
  YMIDIProcessor::ProcessProgramChange(offset, position, channel, program);
  if (!ProgramChangeEnabled) return;
  DeferredProgramChange.store(int32_t((uint32_t(channel & 0xFF) << 8) | uint8_t(program)));
  PostDeferredProgramChange();
}

void YAudioPluginBase::PostWaitingProgramChange() {
  // The audio thread never waits for the event lock: a busy lock leaves the
  // value for the next block.
  YEventTryLocker lock;
  if (!lock.IsAcquired()) return;
  const int32_t value = DeferredProgramChange.exchange(-1);
  if (value >= 0) ProgramChanged.ExecuteLater(nullptr, YEventArgs{nullptr, this, uint64_t(value)});
}

// ---- nesting ----

void YAudioPluginBase::ConnectToParent(YAudioPluginBase& parent) {
  Parent = &parent;
  SetKindFlags(uint8_t(GetKindFlags() | KindNested));
  ShareLocksAndContext(parent);
  // Its ramps now take from the pool of the parent's lock; records it
  // reserved alone are not needed.
  if (&GetRampPoolOwner() != this) FreeRampRecords(FreeRamps);
  RebuildRequest.AddMethodHandler(this, &YAudioPluginBase::OnNestedRebuildRequest);
}

// ---- undo target ----

double YAudioPluginBase::GetUndoEntryValue(int32_t index) const {
  const YParameter* parameter = ParameterList.GetParameter(index);
  return parameter != nullptr ? parameter->GetNormalized() : 0.0;
}

void YAudioPluginBase::ApplyUndoEntryValue(int32_t index, double value) {
  Parameter* entry = ParameterList.GetEntry(index);
  if (entry == nullptr) return;
  entry->LastSent = value;
  YParameter* parameter = entry->Parameter;
  if (parameter->SetNormalized(value)) parameter->SetProcessingNormalized(parameter->GetNormalized());
  if (PluginInterface != nullptr) SendAutomation(index, value);
}

void YAudioPluginBase::StoreUndoSettings(YXmlNode& document) {
  YSettingsArchive archive(YSettingsArchive::Storing, document);
  Store(archive);
}

void YAudioPluginBase::LoadUndoSettings(YXmlNode& document) {
  YLocker setup(&GetSetupLock());
  YLocker processing(&GetProcessingLock());
  YSettingsArchive archive(0, document);
  Store(archive);
  RefreshEditorIfPending();
}

void YAudioPluginBase::SyncCachedHostValues() {
  for (int32_t i = 0; i < ParameterList.GetCount(); ++i) {
    Parameter* entry = ParameterList.GetEntry(i);
    entry->LastSent = entry->Parameter->GetNormalized();
  }
}
