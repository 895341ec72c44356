// YAudioPluginVSTAdapter: construction, the dispatcher, parameters, state,
// identity, pins and the plug-in's calls to the host. The block path
// (processReplacing, processEvents, GenerateMIDIEvent) is in
// YAudioPluginVSTAdapterProcess.cpp.

#include "hosts/vst2/YAudioPluginVSTAdapter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/YBuffer.h"
#include "core/YException.h"
#include "core/YLocker.h"
#include "core/YGuard.h"
#include "core/YNoWaitScope.h"
#include "core/YNumberText.h"
#include "core/YStringCompare.h"
#include "core/YStringConvert.h"
#include "core/YWarning.h"
#include "platform/YPlatformThread.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YGuiTick.h"

namespace {

// Texts of canDo.
constexpr const char* MidiInputTexts[] = {"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents",
                                          "receiveVstMidiEvent"};
constexpr const char* MidiOutputTexts[] = {"sendVstEvents", "sendVstEvent", "sendVstMidiEvents", "sendVstMidiEvent"};
constexpr const char* AlwaysTexts[] = {"midiProgramNames", "plugAsChannelInsert", "canMono", "plugAsSend",
                                       "receiveVstTimeInfo"};
constexpr char BypassText[] = "bypass";
constexpr char ReceiveMidiEventText[] = "receiveVstMidiEvent";

bool IsOneOf(const char* text, const char* const* list, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (std::strcmp(text, list[i]) == 0) return true;
  return false;
}

}  // namespace

// ---- construction ----

YAudioPluginVSTAdapter::YAudioPluginVSTAdapter(YVST2HostCallback hostCallback, std::unique_ptr<YAudioPlugin> plugin,
                                               int32_t uniqueID)
    : HostCallback(hostCallback), HostThread(PlatformCurrentThreadId()) {
  // The effect record as an SDK effect starts it.
  Effect.magic = kEffectMagic;
  Effect.dispatcher = &DispatcherEntry;
  Effect.process = &ProcessEntry;
  Effect.setParameter = &SetParameterEntry;
  Effect.getParameter = &GetParameterEntry;
  Effect.numPrograms = 1;
  Effect.numParams = 0;
  Effect.numInputs = 1;
  Effect.numOutputs = 2;
  Effect.flags = effFlagsCanReplacing;
  Effect.ioRatio = 1.0f;
  Effect.object = this;
  Effect.uniqueID = DefaultUniqueID;
  Effect.version = 1;
  Effect.processReplacing = &ProcessReplacingEntry;
  Effect.processDoubleReplacing = &ProcessDoubleEntry;

  // The MIDI queues and the output list block have their whole capacity from
  // here on: the audio path never grows them.
  for (MidiQueue* queue : {&MidiOutQueue, &MidiOutSending, &MidiInQueue, &MidiInDelivering})
    queue->Events = std::make_unique<YVST2MidiEvent[]>(MidiQueueCapacity);
  const std::size_t listWords = (YVST2EventsSize(MidiQueueCapacity) + sizeof(intptr_t) - 1) / sizeof(intptr_t);
  MidiOutList = std::make_unique<intptr_t[]>(listWords);

  try {
    Construct(std::move(plugin), uniqueID);
  } catch (const YException& e) {
    ShowWarningBox(e.GetMessage());
  } catch (...) {
    ReportGuardedException("YAudioPluginVSTAdapter::YAudioPluginVSTAdapter");
  }
  DetectHostQuirks();
}

void YAudioPluginVSTAdapter::Construct(std::unique_ptr<YAudioPlugin> plugin, int32_t uniqueID) {
  AttachPlugin(std::move(plugin), YString(FormatNameText));
  YAudioPlugin* p = GetPlugin();
  if (p == nullptr) return;
  Effect.numParams = p->GetHostParameterCount();
  MidiOutput = p->SendsMIDI;
  MidiInput = MidiInput || p->Arpeggiator != nullptr;

  // The host's interface version; 0 and 1 both mean "before 2".
  const intptr_t version = CallHost(audioMasterVersion);
  HostVersion = version <= 1 ? 1 : int32_t(std::min<intptr_t>(version, 0x7FFFFFFF));

  // The host's name. The buffer is larger than the interface's limit and its
  // last byte stays 0, so an overlong answer is still terminated.
  char product[256] = {};
  CallHost(audioMasterGetProductString, 0, 0, product);
  product[sizeof product - 1] = 0;
  HostProductName.AssignChars(product);
  TrustOfflineProcessLevel = CompareNoCase(HostProductName, YTextView(UntrustedOfflineHost)) != 0;

  // Channels per bus: two, unless the global surround or ambisonics
  // configuration asks for the plug-in's maximum. This entry always works
  // without the plug-in's multichannel default.
  const int32_t inputBuses = p->InputBusCount;
  const int32_t outputBuses = p->GetOutputBusCount();
  if (HostVersion <= OldHostVersion && inputBuses > 0) p->Options.MaxChannels = 2;
  int32_t c = p->Options.MaxChannels;
  const YAudioPlugin::GlobalConfiguration& global = YAudioPlugin::GetGlobalConfiguration();
  if (global.Ambisonics == 0 && global.Surround == 0) {
    p->Options.MaxChannels = 2;
    c = 2;
  }
  if (c < 0) c = 0;
  ChannelsPerBus = c;

  YArray<YString, 8> names;
  for (int32_t b = 0; b < inputBuses; ++b) names.Add(p->GetInputBusName(b));
  MakePinNames(names, c, InputPinNames);
  names.Clear();
  for (int32_t b = 0; b < outputBuses; ++b) names.Add(p->GetOutputBusName(b));
  MakePinNames(names, c, OutputPinNames);

  HostInputsInUse = c * inputBuses;
  HostOutputsInUse = c * outputBuses;
  FullConfiguration = true;
  SetChannelCounts(c, c);
  p->HostChannels = c;

  Effect.numInputs = c * inputBuses;
  if (HostVersion <= AncientHostVersion && Effect.numInputs < 3) Effect.numInputs = 2;
  Effect.numOutputs = c * outputBuses;

  Effect.uniqueID = uniqueID;
  Effect.flags |= effFlagsCanReplacing | effFlagsProgramChunks;
  if (MidiInput && (c == 0 || inputBuses == 0)) Effect.flags |= effFlagsIsSynth;

  ReportLatency(p->GetReportedLatency());

  // The editor is announced for every instance; a plug-in without one
  // answers 0 to effEditGetRect and effEditOpen.
  Effect.flags |= effFlagsHasEditor;

  TakeHostProgramName(MakeProgramName(p->GetProgramName()));
  ProgramNames.Adapter = this;
  p->CurrentPresetChanged.AddHandler(&ProgramNames, &ProgramNameWatch::OnCurrentPresetChanged);
}

YAudioPluginVSTAdapter::~YAudioPluginVSTAdapter() {
  // No tick may call the host through this adapter from here on.
  LeaveGuiTick();
  // The interface base then releases the plug-in and its module reference.
  Effect.object = nullptr;
}

YAudioPluginVSTAdapter* YAudioPluginVSTAdapter::FromEffect(YVST2Effect* effect) {
  if (effect == nullptr || effect->magic != kEffectMagic || effect->dispatcher != &DispatcherEntry) return nullptr;
  return static_cast<YAudioPluginVSTAdapter*>(effect->object);
}

// ---- texts ----

void YAudioPluginVSTAdapter::WriteHostText(char* buffer, const YString& text, int32_t maxLength) {
  if (buffer == nullptr) return;
  const YBuffer narrow = GetCharBuffer(text, false);
  int64_t length = narrow.GetSize();
  if (length > maxLength) length = maxLength < 0 ? 0 : maxLength;
  if (length > 0) std::memcpy(buffer, narrow.GetData(), std::size_t(length));
  buffer[length] = 0;
}

YString YAudioPluginVSTAdapter::MakeProgramName(const YString& name) {
  int32_t start = 0;
  for (int32_t i = name.GetLength() - 1; i >= 0; --i) {
    if (name[i] == u'~') {
      start = i + 1;
      break;
    }
  }
  const int32_t length = std::min(name.GetLength() - start, ProgramNameLength);
  return name.Mid(start, length);
}

void YAudioPluginVSTAdapter::MakePinNames(const YArray<YString, 8>& busNames, int32_t channelsPerBus,
                                          YArray<YString, 8>& pins) {
  pins.Clear();
  for (const YString& bus : busNames) {
    YString prefix = bus;
    const char16_t last = bus.GetLength() > 0 ? bus[bus.GetLength() - 1] : char16_t(0);
    if (last >= u'0' && last <= u'9')
      prefix.Append(YTextView(" ch "));
    else
      prefix.Append(u' ');
    for (int32_t i = 1; i <= channelsPerBus; ++i) {
      YString number;
      FormatInteger(number, i, 10, 0, u' ');
      YString pin = prefix;
      pin.Append(number);
      pins.Add(pin);
    }
  }
}

// ---- host calls ----

intptr_t YAudioPluginVSTAdapter::CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  if (HostCallback == nullptr) return 0;
  return HostCallback(&Effect, opcode, index, value, ptr, opt);
}

bool YAudioPluginVSTAdapter::IsOfflineProcessLevel() {
  return CallHost(audioMasterGetCurrentProcessLevel) == kVstProcessLevelOffline && TrustOfflineProcessLevel;
}

void YAudioPluginVSTAdapter::BeginEdit(int32_t index) { SendEdit(YHostEditQueue::Kind::Begin, index, 0.0); }

void YAudioPluginVSTAdapter::EndEdit(int32_t index) { SendEdit(YHostEditQueue::Kind::End, index, 0.0); }

void YAudioPluginVSTAdapter::PerformEdit(int32_t index, double value) {
  SendEdit(YHostEditQueue::Kind::Perform, index, value);
}

void YAudioPluginVSTAdapter::SendEdit(YHostEditQueue::Kind kind, int32_t index, double value) {
  if (index < 0) return;
  bool sent = false;
  if (OnHostThread()) {
    // Edits and notices asked for before go first. Counted by the queue as
    // well: a gesture begun here and ended on another thread finds its end's
    // place there.
    DeliverPendingHostCalls();
    sent = EditQueue.Pass(kind, uint32_t(index));
    if (sent) CallHostEdit(kind, index, value);
  } else {
    // Another thread: the edit waits for the host's UI thread.
    sent = EditQueue.Add(kind, uint32_t(index), value);
  }
  // A value left out (alone or with its gesture) has the host read the
  // values again.
  if (!sent && kind == YHostEditQueue::Kind::Perform)
    PendingHostCalls.fetch_or(UpdateDisplayNotice, std::memory_order_acq_rel);
}

void YAudioPluginVSTAdapter::CallHostEdit(YHostEditQueue::Kind kind, int32_t index, double value) {
  const auto open = std::find(HostOpenEdits.begin(), HostOpenEdits.end(), index);
  switch (kind) {
    case YHostEditQueue::Kind::Begin:
      if (open != HostOpenEdits.end()) return;
      HostOpenEdits.push_back(index);
      CallHost(audioMasterBeginEdit, index);
      return;
    case YHostEditQueue::Kind::End:
      if (open == HostOpenEdits.end()) return;
      HostOpenEdits.erase(open);
      CallHost(audioMasterEndEdit, index);
      return;
    case YHostEditQueue::Kind::Perform:
      break;
  }
  YAudioPlugin* p = GetPlugin();
  if (p == nullptr) return;
  // The value is the plug-in's own: only the host is told. The scope makes
  // the host's echo of it on this thread (setParameter, also from inside
  // audioMasterAutomate) a no-op; a value the host sets on another thread
  // meanwhile is applied.
  const YAutomationEchoScope echo(*p);
  CallHost(audioMasterAutomate, index, 0, nullptr, float(value));
}

void YAudioPluginVSTAdapter::ReportLatency(int32_t samples) {
  YGuard("YAudioPluginVSTAdapter::ReportLatency", [&] {
    YAudioPluginInterface::ReportLatency(samples);
    // Only a change is announced: every set-up reports, and a host may
    // answer the notice by switching the plug-in off and on again.
    if (Effect.initialDelay == samples) return;
    // In place before the notice: the host reads it when audioMasterIOChanged
    // arrives, and a host asking meanwhile sees it already.
    Effect.initialDelay = samples;
    NotifyHost(IOChangedNotice);
  });
}

bool YAudioPluginVSTAdapter::UpdateParameterNames() {
  YGuard("YAudioPluginVSTAdapter::UpdateParameterNames", [&] { NotifyHost(UpdateDisplayNotice); });
  return true;
}

void YAudioPluginVSTAdapter::NotifyPresetChanged() {
  YGuard("YAudioPluginVSTAdapter::NotifyPresetChanged", [&] { NotifyHost(UpdateDisplayNotice); });
}

void YAudioPluginVSTAdapter::NotifyValuesChanged() {
  YGuard("YAudioPluginVSTAdapter::NotifyValuesChanged", [&] { NotifyHost(UpdateDisplayNotice); });
}

bool YAudioPluginVSTAdapter::OnHostThread() const {
  return HostThread.load(std::memory_order_acquire) == PlatformCurrentThreadId();
}

void YAudioPluginVSTAdapter::NotifyHost(HostNotice notice) {
  if (!OnHostThread()) {
    PendingHostCalls.fetch_or(notice, std::memory_order_acq_rel);
    return;
  }
  // Notices asked for before go first, as a delivery sends them.
  DeliverPendingHostCalls();
  CallHost(notice == IOChangedNotice ? audioMasterIOChanged : audioMasterUpdateDisplay);
}

void YAudioPluginVSTAdapter::DeliverPendingHostCalls() {
  if ((PendingHostCalls.load(std::memory_order_acquire) == 0 && !EditQueue.IsPending()) || DeliveringHostCalls ||
      !OnHostThread())
    return;
  DeliveringHostCalls = true;
  struct Release {
    bool& Delivering;
    ~Release() { Delivering = false; }
  } release{DeliveringHostCalls};
  for (const YHostEditQueue::Edit& edit : EditQueue.Take()) CallHostEdit(edit.EditKind, int32_t(edit.Id), edit.Value);
  const int32_t notices = PendingHostCalls.exchange(0, std::memory_order_acq_rel);
  if ((notices & IOChangedNotice) != 0) CallHost(audioMasterIOChanged);
  if ((notices & UpdateDisplayNotice) != 0) CallHost(audioMasterUpdateDisplay);
}

// ---- configuration ----

void YAudioPluginVSTAdapter::resume() {
  // Processing starts again: a gesture a block began and never ended (the
  // host stopped the blocks between) holds its record no longer.
  EditQueue.ForgetGestures();
  YGuard("YAudioPluginVSTAdapter::resume", [&] {
    if ((Effect.flags & effFlagsIsSynth) != 0 || canDo(ReceiveMidiEventText) == 1) CallHost(audioMasterWantMidi, 0, 1);
    SetOffline(IsOfflineProcessLevel());
    UpdateChannelCount(false);
    // Switched on, the plug-in starts at its settings: no ramp from before.
    if (YAudioPlugin* plugin = GetPlugin()) plugin->RequestCleanStart();
  });
}

void YAudioPluginVSTAdapter::setSampleRate(float rate) {
  // The call has no answer: a rate the plug-in is not designed for is
  // ignored before anything is sized from it, and the last good one stays.
  if (!IsProcessableSampleRate(double(rate))) return;
  SampleRate = rate;
  YGuard("YAudioPluginVSTAdapter::setSampleRate", [&] {
    SetOffline(IsOfflineProcessLevel());
    YAudioPluginInterface::SetSampleRate(double(rate));
    UpdateChannelCount(false);
  });
}

void YAudioPluginVSTAdapter::setBlockSize(intptr_t size) {
  // The call has no answer: a length the plug-in is not designed for is
  // ignored before anything is sized from it, and the last good one stays.
  if (!IsProcessableBlockLength(size)) return;
  BlockSize = int32_t(size);
  // The plug-in sizes its block buffers for this at its next set-up (resume
  // or sample-rate change), so no block ever finds them short.
  YGuard("YAudioPluginVSTAdapter::setBlockSize", [&] { SetMaxBlockLength(int32_t(size)); });
}

bool YAudioPluginVSTAdapter::setSpeakerArrangement(const YVST2SpeakerArrangement* input,
                                                   const YVST2SpeakerArrangement* output) {
  return YGuard("YAudioPluginVSTAdapter::setSpeakerArrangement", false, [&] {
    YAudioPlugin* p = GetPlugin();
    if (p == nullptr) return false;
    const int32_t m = p->Options.MaxChannels;
    const int32_t inputBuses = p->InputBusCount;
    const int32_t outputBuses = p->GetOutputBusCount();
    if (input != nullptr && (input->numChannels < 0 || input->numChannels > m * inputBuses)) return false;
    if (output != nullptr && (output->numChannels < 0 || output->numChannels > m * outputBuses)) return false;
    // A side without an arrangement keeps the count in use.
    if (input != nullptr) HostInputsInUse = inputBuses > 0 ? input->numChannels : 0;
    if (output != nullptr) HostOutputsInUse = output->numChannels;
    FullConfiguration = HostInputsInUse == inputBuses * m && HostOutputsInUse == m * outputBuses;
    const int32_t inputs = inputBuses > 0 ? std::min(HostInputsInUse, m) : 0;
    int32_t outputs = std::min(HostOutputsInUse, m);
    if (outputs < 2) outputs = 1;
    SetChannelCounts(inputs, outputs);
    return true;
  });
}

// ---- parameters ----

void YAudioPluginVSTAdapter::setParameter(int32_t index, float value) {
  YGuard("YAudioPluginVSTAdapter::setParameter", [&] {
    YAudioPlugin* p = GetPlugin();
    if (p == nullptr || p->IsAutomationSuspended()) return;
    double v = double(value);
    if (!(v >= 0.0)) v = 0.0;  // NaN too
    if (v > 1.0) v = 1.0;
    p->SetParameterFromHost(HostChangePosition, index, v);
  });
}

float YAudioPluginVSTAdapter::getParameter(int32_t index) {
  return YGuard("YAudioPluginVSTAdapter::getParameter", 0.0f, [&] {
    YAudioPlugin* p = GetPlugin();
    if (p == nullptr) return 0.0f;
    YParameterList& list = p->GetParameterList();
    const YAudioPluginBase::HostValueQuery lock(list.GetLock());
    if (!lock.IsHeld() || index < 0 || index >= p->GetHostParameterCount() || index >= list.GetCount()) return 0.0f;
    YParameter* parameter = list.GetParameter(index);
    return parameter != nullptr ? float(parameter->GetNormalized()) : 0.0f;
  });
}

void YAudioPluginVSTAdapter::getParameterName(int32_t index, char* text) {
  if (text == nullptr) return;
  text[0] = 0;
  YGuard("YAudioPluginVSTAdapter::getParameterName", [&] {
    YAudioPlugin* p = GetPlugin();
    if (p == nullptr) return;
    YParameterList& list = p->GetParameterList();
    YTryLocker lock(list.GetLock());
    if (!lock.IsHeld() || index < 0 || index >= p->GetHostParameterCount() || index >= list.GetCount()) return;
    const YString name = YString::Abbreviate(p->GetHostParameterName(index, true), ParameterNameLength);
    WriteHostText(text, name, ParameterNameLength);
  });
}

void YAudioPluginVSTAdapter::getParameterDisplay(int32_t index, char* text) {
  if (text == nullptr) return;
  text[0] = 0;
  YGuard("YAudioPluginVSTAdapter::getParameterDisplay", [&] {
    YAudioPlugin* p = GetPlugin();
    if (p == nullptr) return;
    YParameterList& list = p->GetParameterList();
    YTryLocker lock(list.GetLock());
    if (!lock.IsHeld() || index < 0 || index >= p->GetHostParameterCount() || index >= list.GetCount()) return;
    if (YParameter* parameter = list.GetParameter(index))
      WriteHostText(text, parameter->GetValueText(), ParameterTextLength);
  });
}

void YAudioPluginVSTAdapter::getParameterLabel(int32_t index, char* text) {
  if (text == nullptr) return;
  text[0] = 0;
  YGuard("YAudioPluginVSTAdapter::getParameterLabel", [&] {
    YAudioPlugin* p = GetPlugin();
    if (p == nullptr) return;
    YParameterList& list = p->GetParameterList();
    YTryLocker lock(list.GetLock());
    if (!lock.IsHeld() || index < 0 || index >= p->GetHostParameterCount() || index >= list.GetCount()) return;
    // No parameter of the framework carries a unit label for hosts: the
    // value text shows the unit, and hosts that show both would print it
    // twice. The label stays empty.
  });
}

// ---- programs and state ----

void YAudioPluginVSTAdapter::getProgramName(char* text) {
  if (text == nullptr) return;
  text[0] = 0;
  // The one program is the current preset, named as the editor shows it.
  YGuard("YAudioPluginVSTAdapter::getProgramName", [&] {
    YAudioPlugin* p = GetPlugin();
    if (p == nullptr) return;
    const YString name = MakeProgramName(p->GetProgramName());
    TakeHostProgramName(name);
    WriteHostText(text, name, ProgramNameLength);
  });
}

bool YAudioPluginVSTAdapter::TakeHostProgramName(const YString& name) {
  YLocker lock(&ProgramNameLock);
  if (HostProgramName == name) return false;
  HostProgramName = name;
  return true;
}

void YAudioPluginVSTAdapter::ProgramNameWatch::OnCurrentPresetChanged(YEventArgs*) {
  // Any thread: the notice waits for the host's UI thread when it must.
  YGuard("YAudioPluginVSTAdapter::OnCurrentPresetChanged", [&] {
    YAudioPlugin* p = Adapter != nullptr ? Adapter->GetPlugin() : nullptr;
    if (p != nullptr && Adapter->TakeHostProgramName(MakeProgramName(p->GetProgramName())))
      Adapter->NotifyHost(UpdateDisplayNotice);
  });
}

intptr_t YAudioPluginVSTAdapter::getProgramNameIndexed(int32_t program, char* text) {
  if (text == nullptr || program != 0) return 0;
  getProgramName(text);
  return 1;
}

void YAudioPluginVSTAdapter::setProgramName(const char* text) {
  if (text == nullptr) return;
  const std::string name(text, strnlen(text, std::size_t(kVstMaxProgNameLen)));
  YGuard("YAudioPluginVSTAdapter::setProgramName", [&] {
    YAudioPlugin* p = GetPlugin();
    if (p == nullptr) return;
    // The host's own name: no notice of it comes back.
    const YString given = YString::FromCString(name.c_str());
    TakeHostProgramName(MakeProgramName(given));
    p->SetProgramName(given);
  });
}

int32_t YAudioPluginVSTAdapter::getChunk(void** data, bool isPreset) {
  static_cast<void>(isPreset);  // program and bank chunks are the same
  if (data == nullptr) return 0;
  *data = nullptr;
  ChunkStream.Clear();
  SaveState(ChunkStream);
  const int64_t size = ChunkStream.GetSize();
  if (size <= 0 || size > 0x7FFFFFFF) return 0;
  *data = const_cast<unsigned char*>(ChunkStream.GetData());
  return int32_t(size);
}

int32_t YAudioPluginVSTAdapter::setChunk(void* data, int32_t byteSize, bool isPreset) {
  static_cast<void>(isPreset);
  if (data == nullptr || byteSize <= 0) return 0;
  return LoadState(YBuffer::Borrow(data, byteSize)) ? 1 : 0;
}

// ---- identity ----

bool YAudioPluginVSTAdapter::getEffectName(char* name) {
  return YGuard("YAudioPluginVSTAdapter::getEffectName", false, [&] {
    YAudioPlugin* p = GetPlugin();
    if (name == nullptr || p == nullptr) return false;
    WriteHostText(name, p->GetClassName(), EffectNameLength);
    return true;
  });
}

bool YAudioPluginVSTAdapter::getProductString(char* text) {
  return YGuard("YAudioPluginVSTAdapter::getProductString", false, [&] {
    YAudioPlugin* p = GetPlugin();
    if (text == nullptr || p == nullptr) return false;
    WriteHostText(text, p->GetClassName(), ProductStringLength);
    return true;
  });
}

bool YAudioPluginVSTAdapter::getVendorString(char* text) {
  return YGuard("YAudioPluginVSTAdapter::getVendorString", false, [&] {
    if (text == nullptr) return false;
    WriteHostText(text, YString(VendorName), VendorStringLength);
    return true;
  });
}

int32_t YAudioPluginVSTAdapter::canDo(const char* text) {
  if (text == nullptr) return 0;
  if (IsOneOf(text, MidiInputTexts, std::size(MidiInputTexts))) return MidiInput ? 1 : -1;
  if (IsOneOf(text, MidiOutputTexts, std::size(MidiOutputTexts))) return MidiOutput ? 1 : -1;
  if (IsOneOf(text, AlwaysTexts, std::size(AlwaysTexts))) return 1;
  if (std::strcmp(text, BypassText) == 0) return -1;
  return 0;
}

int32_t YAudioPluginVSTAdapter::getMidiKeyName(int32_t channel, YVST2MidiKeyName* keyName) {
  static_cast<void>(channel);
  // The plug-in core names no keys: the host shows its own names.
  static_cast<void>(keyName);
  return 0;
}

// ---- pins ----

bool YAudioPluginVSTAdapter::FillPinProperties(int32_t index, YVST2PinProperties* properties,
                                               const YArray<YString, 8>& names, int32_t busCount) {
  if (properties == nullptr || index < 0 || index >= ChannelsPerBus * busCount || index >= names.GetCount())
    return false;
  WriteHostText(properties->label, names[index], PinLabelLength);
  switch (ChannelsPerBus) {
    case 1:
      properties->flags = kVstPinIsActive;
      properties->arrangementType = kSpeakerArrMono;
      break;
    case 2:
      properties->flags = kVstPinIsActive | kVstPinIsStereo;
      properties->arrangementType = kSpeakerArrStereo;
      break;
    case 8:
      properties->flags = kVstPinIsActive | kVstPinUseSpeaker;
      properties->arrangementType = kSpeakerArr80Music;
      break;
    default:
      properties->flags = kVstPinIsActive | kVstPinUseSpeaker;
      properties->arrangementType = kSpeakerArrUserDefined;
      break;
  }
  return true;
}

bool YAudioPluginVSTAdapter::getInputProperties(int32_t index, YVST2PinProperties* properties) {
  return YGuard("YAudioPluginVSTAdapter::getInputProperties", false, [&] {
    YAudioPlugin* p = GetPlugin();
    return p != nullptr && FillPinProperties(index, properties, InputPinNames, p->InputBusCount);
  });
}

bool YAudioPluginVSTAdapter::getOutputProperties(int32_t index, YVST2PinProperties* properties) {
  return YGuard("YAudioPluginVSTAdapter::getOutputProperties", false, [&] {
    YAudioPlugin* p = GetPlugin();
    return p != nullptr && FillPinProperties(index, properties, OutputPinNames, p->GetOutputBusCount());
  });
}

// ---- the dispatcher ----

intptr_t YAudioPluginVSTAdapter::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  // Set-up, state and editor calls come on the host's main thread: they and
  // a GUI tick never overlap (YGuiTick::GetLock, the GUI lock).
  const bool setup = opcode == effSetSampleRate || opcode == effSetBlockSize || opcode == effMainsChanged ||
                     opcode == effGetChunk || opcode == effSetChunk || opcode == effSetProgram ||
                     opcode == effEditGetRect || opcode == effEditOpen || opcode == effEditClose ||
                     opcode == effEditIdle || opcode == effEditKeyDown || opcode == effEditKeyUp;
  YOptionalLocker tick(setup ? &YGuiTick::GetLock() : nullptr);
  // The instance's opening and its editor's come on the host's UI thread.
  if (opcode == effOpen || opcode == effEditOpen)
    HostThread.store(PlatformCurrentThreadId(), std::memory_order_release);
  switch (opcode) {
    case effSetProgram:
      setProgram(int32_t(value));
      return 0;
    case effGetProgram:
      return 0;
    case effGetProgramName:
      getProgramName(static_cast<char*>(ptr));
      return 0;
    case effGetProgramNameIndexed:
      return getProgramNameIndexed(index, static_cast<char*>(ptr));
    case effSetProgramName:
      setProgramName(static_cast<const char*>(ptr));
      return 0;
    case effGetParamLabel:
      getParameterLabel(index, static_cast<char*>(ptr));
      return 0;
    case effGetParamDisplay:
      getParameterDisplay(index, static_cast<char*>(ptr));
      return 0;
    case effGetParamName:
      getParameterName(index, static_cast<char*>(ptr));
      return 0;
    case effSetSampleRate:
      setSampleRate(opt);
      return 0;
    case effSetBlockSize:
      setBlockSize(value);
      return 0;
    case effMainsChanged:
      // A host that resumes from its audio thread has that thread's
      // thread-local block made here, before the first block.
      YNoWaitScope::PrepareThread();
      if (value != 0)
        resume();
      else
        suspend();
      return 0;
    case effEditGetRect:
      return Editor.getRect(static_cast<YVST2Rect**>(ptr));
    case effEditOpen:
      return Editor.open(ptr);
    case effEditClose:
      Editor.close();
      return 0;
    case effEditIdle:
      Editor.idle();
      return 0;
    case effEditKeyDown:
      return Editor.onKeyDown(index, value);
    case effEditKeyUp:
      return Editor.onKeyUp(index, value);
    case effSetEditKnobMode:
      return Editor.setKnobMode(value) ? 1 : 0;
    case effIdentify:
      return IdentifyAnswer;
    case effGetChunk:
      return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
      return setChunk(ptr, int32_t(std::clamp<intptr_t>(value, 0, 0x7FFFFFFF)), index != 0);
    case effProcessEvents:
      return processEvents(static_cast<const YVST2Events*>(ptr));
    case effCanBeAutomated:
      return 1;
    case effGetInputProperties:
      return getInputProperties(index, static_cast<YVST2PinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
      return getOutputProperties(index, static_cast<YVST2PinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
      return (Effect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
    case effSetSpeakerArrangement:
      return setSpeakerArrangement(reinterpret_cast<const YVST2SpeakerArrangement*>(value),
                                   static_cast<const YVST2SpeakerArrangement*>(ptr))
                 ? 1
                 : 0;
    case effGetEffectName:
      return getEffectName(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorString:
      return getVendorString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetProductString:
      return getProductString(static_cast<char*>(ptr)) ? 1 : 0;
    case effGetVendorVersion:
      return getVendorVersion();
    case effCanDo:
      return canDo(static_cast<const char*>(ptr));
    case effGetVstVersion:
      return kVstVersion;
    case effGetCurrentMidiProgram:
      return -1;
    case effGetMidiKeyName:
      return getMidiKeyName(index, static_cast<YVST2MidiKeyName*>(ptr));
    case effGetSpeakerArrangement:
      if (value != 0) *reinterpret_cast<YVST2SpeakerArrangement**>(value) = nullptr;
      if (ptr != nullptr) *static_cast<YVST2SpeakerArrangement**>(ptr) = nullptr;
      return 0;
    case effSetTotalSampleToProcess:
      return value;
    default:
      // effOpen, effClose, effString2Parameter, effSetBypass, tails,
      // parameter properties and everything unknown.
      return 0;
  }
}

// ---- static entries ----

intptr_t YAudioPluginVSTAdapter::DispatcherEntry(YVST2Effect* effect, int32_t opcode, int32_t index, intptr_t value,
                                                 void* ptr, float opt) {
  YAudioPluginVSTAdapter* adapter = FromEffect(effect);
  if (adapter == nullptr) return 0;
  const intptr_t result = YGuard("YAudioPluginVSTAdapter::dispatcher", intptr_t(0),
                                 [&] { return adapter->Dispatch(opcode, index, value, ptr, opt); });
  if (opcode == effClose) {
    // The host forgets the record with this call; the instance goes with it.
    YGuard("YAudioPluginVSTAdapter::close", [&] { delete adapter; });
    return 1;
  }
  // The host's call is done (and the GUI lock free): on its UI thread the
  // notices waiting for it go now.
  YGuard("YAudioPluginVSTAdapter::DeliverPendingHostCalls", [&] { adapter->DeliverPendingHostCalls(); });
  return result;
}

void YAudioPluginVSTAdapter::ProcessEntry(YVST2Effect*, float**, float**, int32_t) {}

void YAudioPluginVSTAdapter::ProcessDoubleEntry(YVST2Effect*, double**, double**, int32_t) {}

void YAudioPluginVSTAdapter::ProcessReplacingEntry(YVST2Effect* effect, float** inputs, float** outputs,
                                                   int32_t sampleFrames) {
  if (YAudioPluginVSTAdapter* adapter = FromEffect(effect)) adapter->processReplacing(inputs, outputs, sampleFrames);
}

void YAudioPluginVSTAdapter::SetParameterEntry(YVST2Effect* effect, int32_t index, float value) {
  if (YAudioPluginVSTAdapter* adapter = FromEffect(effect)) adapter->setParameter(index, value);
}

float YAudioPluginVSTAdapter::GetParameterEntry(YVST2Effect* effect, int32_t index) {
  YAudioPluginVSTAdapter* adapter = FromEffect(effect);
  return adapter != nullptr ? adapter->getParameter(index) : 0.0f;
}
