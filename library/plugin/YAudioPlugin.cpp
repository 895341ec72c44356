#include "plugin/YAudioPlugin.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/YLocker.h"
#include "plugin/YLFO.h"
#include "plugin/YParameterLock.h"
#include "core/YNoWaitScope.h"
#include "plugin/YPluginConfiguration.h"
#include "system/YHashedName.h"
#include "system/YModule.h"
#include "system/YXmlNode.h"

namespace {
const char* const OversamplingItemNames[YAudioPlugin::OversamplingItemCount] = {"1x",   "2x",   "3x",   "4x",
                                                                                "5x",   "6x",   "7x",   "8x",
                                                                                "16x",  "32x",  "64x",  "128x",
                                                                                "256x", "512x", "1024x"};
const char* const* OversamplingItems = OversamplingItemNames;

uint8_t ReadSwitch(YXmlNode& node, const char* name, uint8_t fallback) {
  const YHashedName key = YHashedName::FromAscii(name);
  if (!node.HasAttribute(key)) return fallback;
  return uint8_t(node.GetAttribute().GetInt());
}

// Ends undo suspension (counter to 0) or keeps it (counter to 1).
void SetUndoSuspension(YUndoHistory& undo, int32_t target) {
  while (undo.GetUndoSuspendCount() > target) undo.ResumeUndo();
  while (undo.GetUndoSuspendCount() < target) undo.SuspendUndo();
}
}  // namespace

const YChannelMode YAudioPlugin::ChannelModes[YAudioPlugin::ChannelModeCount] = {{"Left + Right", 2, 2, false},
                                                                                 {"Left", 1, 2, false},
                                                                                 {"Right", 1, 2, false},
                                                                                 {"Mono", 1, 2, true},
                                                                                 {"Stereo", 1, 2, true},
                                                                                 {"Mono + Stereo", 2, 2, true},
                                                                                 {"Left + Right (neg)", 2, 2, false},
                                                                                 {"Left & zero Right", 1, 2, false},
                                                                                 {"Right & zero Left", 1, 2, false},
                                                                                 {"Mono & zero Stereo", 1, 2, true},
                                                                                 {"Stereo & zero Mono", 1, 2, true},
                                                                                 {"Surround", 8, 8, false},
                                                                                 {"Ambisonics", 64, 64, false}};

// ---- global configuration ----

YAudioPlugin::GlobalConfiguration& YAudioPlugin::GetGlobalConfiguration() {
  static GlobalConfiguration configuration;
  return configuration;
}

void YAudioPlugin::LoadGlobalConfiguration(const YString& moduleName) {
  YXmlNode node;
  LoadPluginConfiguration(node, moduleName);
  GlobalConfiguration& global = GetGlobalConfiguration();
  const uint8_t acm = ReadSwitch(node, "ACM", 0);
  global.Surround = ReadSwitch(node, "Surround", 0);
  global.Ambisonics = ReadSwitch(node, "Ambisonics", 0);
  global.ConfirmationEnabled = ReadSwitch(node, "ConfirmationEnabled", 1);
  global.DefaultColorsByType = ReadSwitch(node, "DefaultColorsByType", 1);
  global.AllowStyleChangeToFit = ReadSwitch(node, "AllowStyleChangeToFit", 1);
  // Stored last: it marks the configuration as loaded. A file value of 0xFF
  // must not make the next plug-in read the file again.
  global.ACM.store(acm == 0xFF ? 0xFE : acm);
}

void YAudioPlugin::ResetGlobalConfigurationForTest() { GetGlobalConfiguration().ACM.store(0xFF); }

// ---- construction ----

YAudioPlugin::YAudioPlugin(const YPluginCreationInfo& creation)
    : YAudioPluginBase(creation),
      OversamplingNormal(YValueStore::Bind(OversamplingNormalIndex), OversamplingItemCount, &OversamplingItems),
      OversamplingOffline(YValueStore::Bind(OversamplingOfflineIndex), OversamplingItemCount, &OversamplingItems),
      HQOversampling(YValueStore::Bind(HQOversamplingOn)),
      Bypass(YValueStore::Bind(BypassOn)) {
  NotProcessing = true;
  const YString unstored(YParameter::UnstoredIdentifier);
  OversamplingNormal.Init(this, YString("Oversampling (normal)"), unstored, YString(), 0);
  OversamplingOffline.Init(this, YString("Oversampling (offline)"), unstored, YString(), 0);
  HQOversampling.Init(this, YString("HQ oversampling"), unstored, YString(), true, 0, false);
  Bypass.Init(this, YString("Bypass"), unstored, YString(), false, 0, false);
  for (YParameter* parameter :
       {static_cast<YParameter*>(&OversamplingNormal), static_cast<YParameter*>(&OversamplingOffline)}) {
    parameter->SetFlagsA(uint8_t(parameter->GetFlagsA() & ~(YParameter::FlagAutomatable | 0x80)));
  }
  HQOversampling.SetFlagsA(uint8_t(HQOversampling.GetFlagsA() & ~YParameter::FlagAutomatable));
  Bypass.SetFlagsA(uint8_t(Bypass.GetFlagsA() & ~(YParameter::FlagMarksOwner | 0x80)));
  // They reach the host list only through RegisterOwnParameters, under the
  // option bits, never with the object's ordinary parameters.
  for (YParameter* parameter :
       {static_cast<YParameter*>(&OversamplingNormal), static_cast<YParameter*>(&OversamplingOffline),
        static_cast<YParameter*>(&HQOversampling), static_cast<YParameter*>(&Bypass)}) {
    parameter->SetFlagsA(uint8_t(parameter->GetFlagsA() & ~YParameter::FlagHostListed));
  }

  OversamplingNormal.NotifyEvent.AddHandler(this, &YAudioPlugin::OnOversamplingNormalChanged);
  OversamplingNormal.UpdateEvent.AddHandler(this, &YAudioPlugin::OnOversamplingNormalChanged);
  HQOversampling.NotifyEvent.AddHandler(this, &YAudioPlugin::OnOversamplingNormalChanged);
  OversamplingOffline.NotifyEvent.AddHandler(this, &YAudioPlugin::OnOversamplingOfflineChanged);
  OversamplingOffline.UpdateEvent.AddHandler(this, &YAudioPlugin::OnOversamplingOfflineChanged);

  for (int32_t i = 0; i < MainControllerCount; ++i) MainControllers[i] = GetInitialMainController(i + 1);

  UserRequest2.AddHandler(this, &YAudioPlugin::OnDeferredSetupRequest);
  UserRequest1.AddHandler(this, &YAudioPlugin::OnMaxLFOBlockSizeRequest);
  LatencyRefreshRequest.AddHandler(this, &YAudioPlugin::OnLatencyRefreshRequest);
  OversamplingSetupRequest.AddHandler(this, &YAudioPlugin::OnOversamplingSetupRequest);

  if (GetGlobalConfiguration().ACM.load() == 0xFF) {
    YModule* module = GetModule();
    LoadGlobalConfiguration(module != nullptr && !module->GetModuleName().IsEmpty() ? module->GetModuleName()
                                                                                    : GetProductName());
  }
}

YAudioPlugin::~YAudioPlugin() {
  HoldHostLoop(false);
  // The editor's controls read the plug-in: they go while it is whole.
  OwnEditorWindowPresent.store(false, std::memory_order_relaxed);
  std::unique_ptr<YEditorWindowInterface> window = std::move(EditorWindow);
  window.reset();
  DestroyModulators();
  // Nothing may call into the plug-in while its members go.
  DisconnectAll();
  // Posted requests must not run for a destroyed plug-in.
  LatencyRefreshRequest.CancelPending();
  OversamplingSetupRequest.CancelPending();
}

void YAudioPlugin::OnOversamplingNormalChanged(YEventArgs*) {
  if ((RunFlags & RunOffline) == 0) RequestOversamplingSetup();
}

void YAudioPlugin::OnOversamplingOfflineChanged(YEventArgs*) {
  if ((RunFlags & RunOffline) != 0) RequestOversamplingSetup();
}

void YAudioPlugin::RequestOversamplingSetup() {
  // A host may change the setting on its audio thread: the request never
  // waits, and one that met a busy event lock is asked for by the next block.
  OversamplingSetupPending.store(!TryPostOnce(OversamplingSetupRequest, this), std::memory_order_release);
}

void YAudioPlugin::OnOversamplingSetupRequest(YEventArgs*) {
  // Only a factor that differs from the one in force needs a set-up (the
  // handler also hears a parameter's own notifications of an unchanged value).
  const int32_t before = Options.OversamplingFactor;
  const bool hq = HQOversampling.IsOn();
  UpdateOversamplingFactor();
  const int32_t after = Options.OversamplingFactor;
  Options.OversamplingFactor = before;
  const bool hqChanged = Oversampler != nullptr && Oversampler->IsHQ() != hq && after >= 2;
  if (after == before && !hqChanged) return;
  SetupAndReportLatency();
}

void YAudioPlugin::OnDeferredSetupRequest(YEventArgs* args) {
  DeferredSetupCountdown = args != nullptr && args->Extra != 0 ? int32_t(std::rint(HostSampleRate * 0.25)) : 0;
}

void YAudioPlugin::OnMaxLFOBlockSizeRequest(YEventArgs*) { UpdateMaxLFOBlockSize(); }

void YAudioPlugin::RequestDeferredSetup(YEventArgs*) {
  UserRequest2.ExecuteImmediately(YEventArgs{nullptr, nullptr, 1});
}

// ---- initialisation ----

void YAudioPlugin::InitializeParameters() {
  if (!IsNested()) {
    // The module object takes the plug-in's name elsewhere (module layer).
  } else {
    Options.CountFlags = uint8_t(Options.CountFlags | YPluginOptions::NestedCount);
    SetKindFlags(uint8_t(GetKindFlags() | KindNestedInitialised));
  }
  Bypass.SetFlagsA(uint8_t(Bypass.GetFlagsA() & ~YParameter::FlagAutomatable));
  if (Options.MaxChannels <= 2) {
    Options.SetupFlags = uint8_t(Options.SetupFlags & ~YPluginOptions::SurroundCapable);
  } else if (GetGlobalConfiguration().Ambisonics != 0) {
    Options.MaxChannels = 64;
  }
  if ((Options.ParameterFlags & YPluginOptions::ProcessingOptions) == 0) {
    Options.ModulationFlags = uint8_t(Options.ModulationFlags & ~YPluginOptions::ModulationBit3);
    Options.ParameterFlags = uint8_t(Options.ParameterFlags & ~YPluginOptions::ListOversampling);
    Options.FeatureFlags = uint8_t(Options.FeatureFlags & ~YPluginOptions::AGCOption);
  }
  if ((Options.StateFlags & YPluginOptions::NoModulation) == 0) {
    Options.ShareFlags = uint8_t(Options.ShareFlags | 0x80);
    if (Options.PreferredMultiParameterCount > 0) Options.MultiParameterCount = Options.PreferredMultiParameterCount;
  }
}

void YAudioPlugin::InitializeProcessing() {
  const int32_t channels = Options.MaxChannels < 0 ? 0 : Options.MaxChannels;
  Surround.ChannelEnabled.Clear();
  Surround.ChannelGains.Clear();
  Surround.WorkingEnabled.Clear();
  for (int32_t i = 0; i < channels; ++i) {
    Surround.ChannelEnabled.Add(1);
    Surround.WorkingEnabled.Add(1);
    Surround.ChannelGains.Add(1.0);
  }
  if ((Options.StateFlags & YPluginOptions::NoModulation) != 0) {
    if (Parent != nullptr && (Parent->Options.HostListFlags & YPluginOptions::ListSubPluginParameters) == 0) {
      ClearListFlags(ListMayBuild);
    }
    return;
  }
  CreateMultiParameters(Options.MultiParameterCount);
  CreateModulators(Options.ModulatorCount);
  if (InputBusCount == 1 && ModulatorTotal >= 1 &&
      (Options.SetupFlags & YPluginOptions::ModulatorsUseSideChain) != 0 && Parent != nullptr) {
    ModulatorSideChain = 1;
    InputBusCount = 2;
  }
  if (IsNested()) Options.MIDIControllerCount = 0;
  CreateMIDIControllers(Options.MIDIControllerCount);
  CreateNoteControllers(Options.MIDIControllerCount);
  if ((Options.ModulationFlags & YPluginOptions::CreateArpeggiator) != 0) CreateArpeggiator();
  if ((Options.ModulationFlags & YPluginOptions::CreateParameterLock) != 0) CreateParameterLock();
  if ((Options.ModulationFlags & YPluginOptions::CreateNoteSource) != 0 &&
      (Options.SourceFlags & YPluginOptions::NoteSourceSource) != 0) {
    CreateNoteSource();
  }
}

void YAudioPlugin::SetSmartInterpolationLimit(int32_t limit) {
  YPluginOptionBlock& options = GetSettingsContext().Options;
  options.Numbers1[0] = limit;
  options.Numbers2[1] = limit;
}

int32_t YAudioPlugin::GetSmartInterpolationLimit() const { return GetSettingsContext().Options.Numbers1[0]; }

void YAudioPlugin::CreateMultiParameters(int32_t count) {
  if (count <= 0) return;
  if (count >= 16) Options.CountFlags = uint8_t(Options.CountFlags | YPluginOptions::ManyMultiParameters);
  if (count >= 32) Options.CountFlags = uint8_t(Options.CountFlags | YPluginOptions::MostMultiParameters);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = MultiParameters.GetCount();
    MultiParameters.Add(std::make_unique<YMultiParameter>(this, index));
    // A multiparameter is a link source: its links find their targets again
    // with every other source's.
    LinkSources.Add(MultiParameters[index]);
  }
  MarkAllForScan();
  Options.StoreFlags = uint8_t(Options.StoreFlags | YPluginOptions::MultiParametersExist);
}

void YAudioPlugin::CreateParameterLock() {
  // Each initialisation installs a new, empty lock.
  ParameterLock.reset();
  ParameterLock = std::make_unique<YParameterLock>(this);
}

// ---- multiparameters ----

YMultiParameter* YAudioPlugin::GetMultiParameter(int32_t index) const {
  if (index < 0 || index >= MultiParameters.GetCount()) return nullptr;
  return MultiParameters[index];
}

double YAudioPlugin::GetMultiParameterValue(int32_t index) const {
  const YMultiParameter* multi = GetMultiParameter(index);
  return multi != nullptr ? multi->Value.GetParameterValue() : 0.0;
}

void YAudioPlugin::UpdateMultiParameterDependents(int32_t index, int32_t source, bool add) {
  YMultiParameter* multi = GetMultiParameter(index);
  if (multi == nullptr) return;
  if (add) {
    multi->AddDependent(source);
  } else {
    multi->RemoveDependent(source);
  }
}

bool YAudioPlugin::IsApplyingUndoSnapshot() const { return YUndoHistory::GetRestoreCount() > 0; }

void YAudioPlugin::UpdateMultiParameterActivity() {
  bool active = false;
  for (const YMultiParameter* multi : MultiParameters) active = active || multi->IsActiveInBlocks();
  MultiParametersNeedProcessing = active ? 1 : 0;
  // A mode or an activity setting changed: the next scan asks every
  // multiparameter.
  MarkAllForScan();
}

void YAudioPlugin::PublishMultiParameterPart(YParameter* parameter, const YString& group, int32_t key,
                                             int32_t automatable) {
  PublishParameter(GetParameterList(), parameter, group, key, automatable, false);
}

void YAudioPlugin::AddMultiParameterValue(YParameter* parameter, const YString& group) {
  YParameterList& list = GetParameterList();
  if (!parameter->GetDisplayName(true).IsEmpty()) {
    list.AddParameter(parameter, group);
    return;
  }
  // A multiparameter without a name is listed as its group alone, not with
  // a dangling " - ".
  list.AddNamedEntry(parameter, group, false);
  if (parameter->GetOwner() == nullptr) parameter->SetOwner(this);
}

// Inline into both of the scan's loops: the block asks it for every meter.
[[gnu::always_inline]] inline bool YAudioPlugin::ScanMultiParameter(YMultiParameter& multi, int32_t& meters) {
  // A meter never needs the followers' processing (NeedsProcessing says no
  // at once); it only asks for the meters' pass.
  if (multi.Mode == YMultiParameter::ModeMeter) {
    if (meters < MaxBlockMeters) BlockMeters[meters] = &multi;
    ++meters;
    return true;
  }
  if (!multi.NeedsProcessing()) return false;
  FollowersActive = 1;
  return true;
}

void YAudioPlugin::ScanMultiParameterActivity(bool all) {
  int32_t meters = 0;
  const uint64_t marks = TakeScanMarks();
  const int32_t count = MultiParameters.GetCount();
  YMultiParameter* const* multis = MultiParameters.GetData();
  uint64_t kept = 0;
  if (all || (marks & ScanAllMark) != 0 || count > ScanMarkCount) {
    for (int32_t i = 0; i < count; ++i) {
      if (ScanMultiParameter(*multis[i], meters) && i < ScanMarkCount) kept |= uint64_t(1) << i;
    }
  } else {
    // In index order, as the meters' pass wants them. A multiparameter left
    // out answered false when last asked and has not been written since.
    for (uint64_t asked = ScanKept | marks; asked != 0; asked &= asked - 1) {
      const int32_t i = std::countr_zero(asked);
      if (i < count && ScanMultiParameter(*multis[i], meters)) kept |= uint64_t(1) << i;
    }
  }
  ScanKept = kept;
  ScanKeptMetersOnly = FollowersActive == 0 && count <= ScanMarkCount;
  BlockMeterCount = meters;
  if (meters != 0 || FollowersActive != 0) MultiParameterInMeterMode = 1;
}

void YAudioPlugin::ProcessMultiParameters(int32_t samples) {
  if (MultiParameterInMeterMode == 0 && FollowersActive == 0) return;
  // The audio thread never waits: a busy lock leaves the work to the next
  // block. Only the block path calls this, inside the no-wait scope that
  // ProcessBlock (or, for a nested plug-in, its parent's) keeps open.
  if (MultiParameterInMeterMode != 0) {
    // Only a meter has a meter's pass: the block's check listed them (a
    // mode changed since then is asked again by ProcessMeter itself).
    if (BlockMeterCount <= MaxBlockMeters) {
      for (int32_t i = 0; i < BlockMeterCount; ++i) BlockMeters[i]->ProcessMeter();
    } else {
      for (YMultiParameter* multi : MultiParameters)
        if (multi->Mode == YMultiParameter::ModeMeter) multi->ProcessMeter();
    }
  }
  if (FollowersActive != 0) {
    for (YMultiParameter* multi : MultiParameters) multi->ProcessBlock(samples);
  }
}

void YAudioPlugin::Initialize() {
  InitializeParameters();
  InitializeProcessing();
  if ((Options.StateFlags & YPluginOptions::NoModulation) == 0) {
    const bool ignored = HasListFlag(ListIgnoreRebuild);
    SetListFlags(ListIgnoreRebuild);
    YAudioPluginBase::Initialize();
    InitializeLinks();
    if (!ignored) ClearListFlags(ListIgnoreRebuild);
    if (!ignored) BuildParameterList(true);
  }
  UpdateMaxLFOBlockSize();
  if (Parent == nullptr) SetUndoSuspension(Undo, 0);
  Options.LifeFlags = uint8_t(Options.LifeFlags | YPluginOptions::Initialized);
}

void YAudioPlugin::Deinitialize() {
  ResetArpeggiator();
  YAudioPluginBase::Deinitialize();
  DestroyPluginWindow();
  if (Parent != nullptr) {
    const int32_t at = Parent->Listeners.IndexOf(this);
    if (at >= 0) Parent->Listeners.RemoveAt(at);
  }
}


// ---- nesting ----

void YAudioPlugin::AttachSubPlugin(YAudioPlugin& nested, bool relaySetupRequests) {
  nested.Parent = this;
  nested.ConnectToParent(*this);
  if (SharesTopLocks) nested.SharesTopLocks = true;
  if ((GetStateFlags() & StateOwnLocks) != 0) GiveOwnLocks(nested);
  SetUndoSuspension(nested.Undo, 1);

  YPluginOptions& theirs = nested.Options;
  uint8_t share = uint8_t(theirs.ShareFlags & ~(0x08 | 0x20 | 0x80 | 0x10));
  share = uint8_t(share | (Options.ShareFlags & (0x08 | 0x20 | 0x80)));
  if ((theirs.ShareFlags & 0x10) != 0) share = uint8_t(share | (Options.ShareFlags & 0x10));
  theirs.ShareFlags = share;
  if ((Options.StateFlags & YPluginOptions::HideOversampling) != 0) {
    theirs.StateFlags = uint8_t(theirs.StateFlags | YPluginOptions::HideOversampling);
  }
  if ((Options.HostListFlags & YPluginOptions::KeepSubPluginBuses) == 0 && nested.InputBusCount >= 2) {
    nested.InputBusCount = 1;
    nested.OutputBusCount = 1;
  }
  nested.ChannelMode = ChannelModeSurround;
  // Before the nested plug-in initialises: its parameters take modulation
  // when its enclosing chain runs it directly.
  if (IsDirectProcessing()) nested.SetKindFlags(uint8_t(nested.GetKindFlags() | KindDirectProcessing));

  nested.Initialize();
  nested.InitializeLinks();
  if ((GetKindFlags() & 0x40) != 0) nested.SetKindFlags(uint8_t(nested.GetKindFlags() | 0x40));

  nested.ClearParametersRequest.AddRelay(&ClearParametersRequest);
  if (relaySetupRequests) nested.UserRequest2.AddRelay(&UserRequest2);
  nested.UserRequest1.AddRelay(&UserRequest1);

  if ((Options.HostListFlags & YPluginOptions::CollectSubPluginMIDI) != 0) Listeners.Add(&nested);
}

void YAudioPlugin::GiveOwnLocks(YAudioPlugin& nested) {
  nested.SetStateFlags(uint8_t(nested.GetStateFlags() | StateOwnLocks));
  nested.UseOwnLocks();
}

bool YAudioPlugin::CopySetupToSubPlugin(YAudioPlugin& nested, bool runSetup) {
  nested.Options.MaxChannels = std::min(nested.Options.MaxChannels, Options.MaxChannels);
  nested.BufferChannelCount = BufferChannelCount;
  const int32_t channels = std::max(nested.Options.MinChannels, ProcessedChannelCount);
  nested.HostChannels = channels;
  nested.ProcessedChannels = channels;
  nested.ProcessedChannelCount = channels;
  nested.InternalSampleRate = InternalSampleRate;
  nested.HostSampleRate = InternalSampleRate;
  nested.MaxBlockLength = MaxBlockLength * std::max(1, Options.OversamplingFactor);
  nested.RunFlags = uint8_t((nested.RunFlags & ~RunOffline) | (RunFlags & RunOffline));
  if (runSetup) return nested.Setup();
  return (RunFlags & RunOffline) != 0;
}

void YAudioPlugin::ForwardToParent(int32_t code, void* argument) {
  if (Parent != nullptr) Parent->ForwardToParent(code, argument);
}

bool YAudioPlugin::SetBypassState(bool on) {
  const bool changed = Bypass.SetNormalized(on ? 1.0 : 0.0);
  // The switch's post only tried the event lock: it is made again until one
  // goes through (a post still pending is not repeated).
  if (changed && YNoWaitScope::IsActive()) BypassPostDeferred.store(true, std::memory_order_release);
  return changed;
}

void YAudioPlugin::RetryDeferredPosts() {
  if (!BypassPostDeferred.load(std::memory_order_acquire)) return;
  if (!BypassPostDeferred.exchange(false, std::memory_order_acq_rel)) return;
  if (!Bypass.TryPostUpdate()) BypassPostDeferred.store(true, std::memory_order_release);
}

void YAudioPlugin::TakePendingUpdate() {
  if (UpdatePending.exchange(false)) UpdateHook();
}

double YAudioPlugin::GetLimiterCeiling() const {
  return (Options.RunOptions & YPluginOptions::OwnCeiling) != 0 ? LimiterCeiling : -1.0;
}

int32_t YAudioPlugin::AdjustChannelCount(int32_t& count) {
  count = std::max(count, Options.MinChannels);
  return count;
}

// ---- host parameter list ----

void YAudioPlugin::RegisterHostParameters() {
  // The base adds the object's own parameters, then the providers'.
  YAudioPluginBase::RegisterHostParameters();
  RegisterOwnParameters();
}

void YAudioPlugin::RegisterOwnParameters() {
  YParameterList& list = GetParameterList();
  const int32_t first = list.GetCount();
  const YString noGroup;
  auto add = [&](YParameter* parameter) {
    if (list.IndexOfParameter(parameter) < 0) list.AddParameter(parameter, noGroup);
  };
  if ((Options.FeatureFlags & YPluginOptions::BypassParameter) != 0) add(&Bypass);
  if ((Options.ParameterFlags & YPluginOptions::ListOversampling) != 0 &&
      (Options.StateFlags & YPluginOptions::HideOversampling) == 0) {
    add(&OversamplingNormal);
    add(&OversamplingOffline);
    add(&HQOversampling);
  }
  // The modulators' parameters are linkable inside the plug-in but never
  // published to the host: the loop below clears their listing flag.
  RegisterModulatorParameters();
  for (int32_t i = first; i < list.GetCount(); ++i) {
    if (YParameter* parameter = list.GetParameter(i)) {
      parameter->SetFlagsA(uint8_t(parameter->GetFlagsA() & ~YParameter::FlagAutomatable));
    }
  }
  PublishMultiParameters();
  PublishControllerParameters();
  PublishArpeggiatorParameters();
}

void YAudioPlugin::PublishMultiParameters() {
  for (YMultiParameter* multi : MultiParameters) multi->RegisterParameters();
}

bool YAudioPlugin::ReregisterHostParameters() {
  ClearParameters();
  return CreateSourceTargets();
}

bool YAudioPlugin::TranslateParameterName(YString& name) {
  for (YMultiParameter* multi : MultiParameters) {
    if (multi == nullptr || !(multi->Value.GetIdentifier() == name.View())) continue;
    const int32_t index = IndexOfParameter(&multi->Value);
    if (index < 0) return false;
    name = GetParameterList().GetEntryName(index);
    return true;
  }
  return false;
}

void YAudioPlugin::ExposeOnlyMultiParameters() {
  if ((Options.SetupFlags & YPluginOptions::OnlyMultiParametersExposed) == 0) return;
  YParameterList& list = GetParameterList();
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    if (YParameter* parameter = list.GetParameter(i)) {
      parameter->SetFlagsA(uint8_t(parameter->GetFlagsA() & ~YParameter::FlagAutomatable));
    }
  }
  for (YMultiParameter* multi : MultiParameters) {
    multi->Value.SetFlagsA(uint8_t(multi->Value.GetFlagsA() | YParameter::FlagAutomatable));
  }
}

void YAudioPlugin::AddSubPluginParameters(YAudioPlugin& listOwner, YAudioPlugin& nested, const YString& group,
                                          bool clearExposed) {
  if ((listOwner.Options.HostListFlags & YPluginOptions::ListSubPluginParameters) == 0) return;
  nested.BuildParameterList(true);
  YParameterList& theirs = nested.GetParameterList();
  if ((nested.Options.StoreFlags & YPluginOptions::RegisterSubPluginMultiParameters) != 0) {
    // Only the multiparameters and "Bypass".
    for (YMultiParameter* multi : nested.MultiParameters) {
      if (Parameter* entry = listOwner.GetParameterList().AddParameter(&multi->Value, group)) entry->Flag = true;
      if (clearExposed) {
        multi->Value.SetFlagsA(uint8_t(multi->Value.GetFlagsA() & ~YParameter::FlagAutomatable));
      }
    }
    if (Parameter* entry = listOwner.GetParameterList().AddParameter(&nested.Bypass, group)) entry->Flag = true;
    return;
  }
  for (int32_t i = 0; i < theirs.GetCount(); ++i) {
    const Parameter* entry = theirs.GetEntry(i);
    if (entry == nullptr) continue;
    listOwner.AddNestedEntry(*entry, group);
    if (clearExposed) {
      if (YParameter* parameter = theirs.GetParameter(i)) {
        parameter->SetFlagsA(uint8_t(parameter->GetFlagsA() & ~YParameter::FlagAutomatable));
      }
    }
  }
}

void YAudioPlugin::RebuildHostParameters(bool showLog) {
  YAudioPlugin* root = this;
  while (root->Parent != nullptr) root = root->Parent;
  if (showLog) root->GetSettingsContext().ReplacementLog = YString();
  const YAutomationEchoScope echo(*root);
  {
    // The plug-in's one lock order: setup, processing, then the list.
    YLocker setup(&root->GetSetupLock());
    YLocker processing(&root->GetProcessingLock());
    YLocker listLock(&root->GetParameterList().GetLock());
    ClearParametersRequest.ExecuteImmediately(YEventArgs{nullptr, this, 0});
    ReregisterHostParameters();
    RebuildRequest.ExecuteImmediately(YEventArgs{nullptr, this, 0});
  }
  if (showLog) root->ShowReplacementLog(true, nullptr);
}

void YAudioPlugin::OnParameterChanged(int32_t index, double value) {
  ParameterChanged.ExecuteImmediately(ParameterChangedArgs{nullptr, this, index, value});
}
