#include "YVST2TestHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// Which host owns which effect record. The callback has only the record to go
// by; while an entry point runs, the record is not known yet and the host that
// called the entry point on this thread answers.
std::mutex registryLock;
std::vector<std::pair<YVST2Effect*, YVST2TestHost*>> registry;
thread_local YVST2TestHost* creatingHost = nullptr;

YVST2TestHost* FindHost(YVST2Effect* effect) {
  if (effect) {
    std::lock_guard<std::mutex> lock(registryLock);
    for (auto& entry : registry)
      if (entry.first == effect) return entry.second;
  }
  return creatingHost;
}

void Register(YVST2Effect* effect, YVST2TestHost* host) {
  std::lock_guard<std::mutex> lock(registryLock);
  registry.emplace_back(effect, host);
}

void Unregister(YVST2Effect* effect) {
  std::lock_guard<std::mutex> lock(registryLock);
  registry.erase(std::remove_if(registry.begin(), registry.end(), [&](auto& entry) { return entry.first == effect; }),
                 registry.end());
}

// Copies text into a plug-in's buffer of size bytes, always terminated.
void CopyText(void* buffer, const std::string& text, std::size_t size) {
  if (!buffer || size == 0) return;
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), length);
  static_cast<char*>(buffer)[length] = 0;
}

// The host's answers to the plug-in's capability questions.
bool HostCanDo(const char* text) {
  static const char* const supported[] = {"sendVstEvents",    "sendVstMidiEvent",    "sendVstTimeInfo",
                                          "receiveVstEvents", "receiveVstMidiEvent", "sizeWindow",
                                          "supplyIdle",       "startStopProcess"};
  if (!text) return false;
  for (const char* entry : supported)
    if (std::strcmp(entry, text) == 0) return true;
  return false;
}

}  // namespace

YVST2TestHost::YVST2TestHost() {
  // Room for the calling threads of a long test, so that recording a block's
  // callbacks allocates nothing on the plug-in's audio thread.
  callbacks.reserve(1 << 16);
  timeInfo.sampleRate = sampleRate;
  timeInfo.tempo = 120.0;
  timeInfo.timeSigNumerator = 4;
  timeInfo.timeSigDenominator = 4;
  timeInfo.flags = kVstTempoValid | kVstTimeSigValid | kVstPpqPosValid;
}

YVST2TestHost::~YVST2TestHost() { Close(); }

bool YVST2TestHost::Load(const std::string& libraryPath) {
  Close();
  error.clear();
  library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    error = "cannot load " + libraryPath + ": " + (reason ? reason : "unknown reason");
    return false;
  }
  void* symbol = dlsym(library, "VSTPluginMain");
  if (!symbol) symbol = dlsym(library, "main");
  if (!symbol) {
    error = libraryPath + " exports neither VSTPluginMain nor main";
    Unload();
    return false;
  }
  if (!Create(reinterpret_cast<YVST2PluginMain>(symbol))) {
    error = libraryPath + ": " + error;
    Unload();
    return false;
  }
  return true;
}

bool YVST2TestHost::Create(YVST2PluginMain entry) {
  if (effect) {
    error = "the host already holds an instance";
    return false;
  }
  error.clear();
  if (!entry) {
    error = "no entry point";
    return false;
  }
  YVST2TestHost* outer = creatingHost;
  creatingHost = this;
  YVST2Effect* created = entry(&YVST2TestHost::HostCallback);
  creatingHost = outer;
  if (!created) {
    error = "the entry point gave no effect";
    return false;
  }
  if (created->magic != kEffectMagic) {
    // Not an effect record: nothing in it can be trusted, not even the dispatcher.
    error = "the effect record has the wrong magic";
    return false;
  }
  effect = created;
  Register(effect, this);
  return true;
}

void YVST2TestHost::Close() {
  if (effect) {
    YVST2Effect* closing = effect;
    // The plug-in may still call back while it closes.
    closing->dispatcher(closing, effClose, 0, 0, nullptr, 0.0f);
    Unregister(closing);
    effect = nullptr;
  }
  Unload();
}

void YVST2TestHost::Unload() {
  if (library) dlclose(library);
  library = nullptr;
}

intptr_t YVST2TestHost::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  if (!effect) return 0;
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

void YVST2TestHost::Open(float rate, int32_t maxBlock) {
  sampleRate = rate;
  blockSize = maxBlock;
  timeInfo.sampleRate = rate;
  Dispatch(effOpen);
  Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
  Dispatch(effSetBlockSize, 0, maxBlock);
}

void YVST2TestHost::Resume() { Dispatch(effMainsChanged, 0, 1); }

void YVST2TestHost::Suspend() { Dispatch(effMainsChanged, 0, 0); }

std::string YVST2TestHost::ReadText(int32_t opcode, int32_t index) {
  // Four times the largest size the interface names: a plug-in writing past
  // its limit shows up as a long text, not as a damaged stack.
  char buffer[4 * kVstMaxNameLen] = {};
  Dispatch(opcode, index, 0, buffer);
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

std::string YVST2TestHost::GetEffectName() { return ReadText(effGetEffectName, 0); }
std::string YVST2TestHost::GetVendorString() { return ReadText(effGetVendorString, 0); }
std::string YVST2TestHost::GetProductString() { return ReadText(effGetProductString, 0); }
std::string YVST2TestHost::GetProgramName() { return ReadText(effGetProgramName, 0); }
std::string YVST2TestHost::GetParameterName(int32_t index) { return ReadText(effGetParamName, index); }
std::string YVST2TestHost::GetParameterDisplay(int32_t index) { return ReadText(effGetParamDisplay, index); }
std::string YVST2TestHost::GetParameterLabel(int32_t index) { return ReadText(effGetParamLabel, index); }
intptr_t YVST2TestHost::GetVendorVersion() { return Dispatch(effGetVendorVersion); }
intptr_t YVST2TestHost::GetVstVersion() { return Dispatch(effGetVstVersion); }
intptr_t YVST2TestHost::GetPlugCategory() { return Dispatch(effGetPlugCategory); }

intptr_t YVST2TestHost::CanDo(const char* text) { return Dispatch(effCanDo, 0, 0, const_cast<char*>(text)); }

bool YVST2TestHost::GetInputProperties(int32_t index, YVST2PinProperties& properties) {
  return Dispatch(effGetInputProperties, index, 0, &properties) != 0;
}

bool YVST2TestHost::GetOutputProperties(int32_t index, YVST2PinProperties& properties) {
  return Dispatch(effGetOutputProperties, index, 0, &properties) != 0;
}

float YVST2TestHost::GetParameter(int32_t index) {
  if (!effect || !effect->getParameter) return 0.0f;
  return effect->getParameter(effect, index);
}

void YVST2TestHost::SetParameter(int32_t index, float value) {
  if (effect && effect->setParameter) effect->setParameter(effect, index, value);
}

std::vector<uint8_t> YVST2TestHost::GetChunk(bool program) {
  void* data = nullptr;
  const intptr_t size = Dispatch(effGetChunk, program ? 1 : 0, 0, &data);
  if (size <= 0 || !data) return {};
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

bool YVST2TestHost::SetChunk(const std::vector<uint8_t>& bytes, bool program) {
  // The plug-in gets its own copy to read from, as a host passes its stored bytes.
  std::vector<uint8_t> copy = bytes;
  return Dispatch(effSetChunk, program ? 1 : 0, intptr_t(copy.size()), copy.data()) != 0;
}

void YVST2TestHost::ProcessReplacing(std::vector<std::vector<float>>& inputs, std::vector<std::vector<float>>& outputs,
                                     int32_t frames) {
  if (!effect || !effect->processReplacing || frames < 0) return;
  // Channels the caller did not supply (or supplied too short) read silence
  // and write into scratch, so the plug-in never touches memory outside a buffer.
  const std::size_t length = std::size_t(frames);
  std::vector<float> silence(length, 0.0f);
  std::vector<std::vector<float>> scratch;
  auto pointerFor = [&](std::vector<std::vector<float>>& channels, int32_t channel, bool input) -> float* {
    if (std::size_t(channel) < channels.size() && channels[std::size_t(channel)].size() >= length)
      return channels[std::size_t(channel)].data();
    if (input) return silence.data();
    scratch.emplace_back(length, 0.0f);
    return scratch.back().data();
  };
  scratch.reserve(std::size_t(std::max(effect->numOutputs, 0)));
  std::vector<float*> in(std::size_t(std::max(effect->numInputs, 0)) + 1, nullptr);
  std::vector<float*> out(std::size_t(std::max(effect->numOutputs, 0)) + 1, nullptr);
  for (int32_t c = 0; c < effect->numInputs; ++c) in[std::size_t(c)] = pointerFor(inputs, c, true);
  for (int32_t c = 0; c < effect->numOutputs; ++c) out[std::size_t(c)] = pointerFor(outputs, c, false);
  effect->processReplacing(effect, in.data(), out.data(), frames);
}

intptr_t YVST2TestHost::SendMidiEvents(const std::vector<YVST2MidiEvent>& events) {
  std::vector<YVST2MidiEvent> records = events;
  std::vector<intptr_t> storage((YVST2EventsSize(records.size()) + sizeof(intptr_t) - 1) / sizeof(intptr_t), 0);
  YVST2Events* list = reinterpret_cast<YVST2Events*>(storage.data());
  list->numEvents = int32_t(records.size());
  list->reserved = 0;
  for (std::size_t i = 0; i < records.size(); ++i)
    YVST2EventSlot(*list, i) = reinterpret_cast<YVST2Event*>(&records[i]);
  return Dispatch(effProcessEvents, 0, 0, list);
}

YVST2MidiEvent YVST2TestHost::MakeMidiEvent(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2) {
  YVST2MidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = int32_t(sizeof(YVST2MidiEvent));
  event.deltaFrames = deltaFrames;
  event.midiData[0] = status;
  event.midiData[1] = data1;
  event.midiData[2] = data2;
  return event;
}

bool YVST2TestHost::GetEditorRect(YVST2Rect& rect, const YVST2Rect** address) {
  YVST2Rect* given = nullptr;
  if (Dispatch(effEditGetRect, 0, 0, &given) == 0 || given == nullptr) return false;
  rect = *given;
  if (address != nullptr) *address = given;
  return true;
}

intptr_t YVST2TestHost::OpenEditor(uintptr_t parent) {
  return Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(parent));
}

void YVST2TestHost::IdleEditor() { Dispatch(effEditIdle); }

void YVST2TestHost::CloseEditor() { Dispatch(effEditClose); }

intptr_t YVST2TestHost::EditorKeyDown(int32_t character, int32_t virtualKey) {
  return Dispatch(effEditKeyDown, character, virtualKey);
}

intptr_t YVST2TestHost::EditorKeyUp(int32_t character, int32_t virtualKey) {
  return Dispatch(effEditKeyUp, character, virtualKey);
}

std::vector<YVST2TestHost::CallbackRecord> YVST2TestHost::GetCallbacks() const {
  std::lock_guard<std::mutex> lock(callbacksLock);
  return callbacks;
}

std::vector<int32_t> YVST2TestHost::CallbacksOffUIThread() const {
  std::vector<int32_t> off;
  for (const CallbackRecord& record : GetCallbacks())
    if (!record.onUIThread && record.opcode != audioMasterGetTime &&
        record.opcode != audioMasterGetCurrentProcessLevel)
      off.push_back(record.opcode);
  return off;
}

intptr_t YVST2TestHost::HostCallback(YVST2Effect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                     float opt) {
  if (YVST2TestHost* host = FindHost(effect)) {
    {
      std::lock_guard<std::mutex> lock(host->callbacksLock);
      host->callbacks.push_back({opcode, std::this_thread::get_id() == host->uiThread});
    }
    return host->Answer(opcode, index, value, ptr, opt);
  }
  // A plug-in asking before any host is known gets only the version.
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

intptr_t YVST2TestHost::Answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  switch (opcode) {
    case audioMasterVersion:
      ++versionQueries;
      return hostVersion;
    case audioMasterAutomate:
      automation.push_back({index, opt});
      editSequence.push_back("automate " + std::to_string(index));
      return 1;
    case audioMasterBeginEdit:
      beginEdits.push_back(index);
      editSequence.push_back("begin " + std::to_string(index));
      return 1;
    case audioMasterEndEdit:
      endEdits.push_back(index);
      editSequence.push_back("end " + std::to_string(index));
      return 1;
    case audioMasterCurrentId:
      return effect ? effect->uniqueID : 0;
    case audioMasterIdle:
      return 1;
    case audioMasterWantMidi:
      ++wantMidiCount;
      return 1;
    case audioMasterGetTime:
      timeQueries.push_back(value);
      return answerTimeInfo ? reinterpret_cast<intptr_t>(&timeInfo) : 0;
    case audioMasterProcessEvents: {
      YVST2Events* list = static_cast<YVST2Events*>(ptr);
      if (!list) return 0;
      for (int32_t i = 0; i < list->numEvents; ++i) {
        const YVST2Event* event = YVST2EventSlot(*list, std::size_t(i));
        if (!event || event->type != kVstMidiType) continue;
        YVST2MidiEvent copy;
        std::memcpy(&copy, event, sizeof copy);
        midiOutput.push_back(copy);
      }
      return 1;
    }
    case audioMasterIOChanged:
      if (effect != nullptr) ioChangedDelay.store(effect->initialDelay);
      ++ioChangedCount;
      return 1;
    case audioMasterSizeWindow:
      sizeRequests.push_back({index, int32_t(value)});
      return answerSizeWindow ? 1 : 0;
    case audioMasterGetSampleRate:
      return intptr_t(sampleRate);
    case audioMasterGetBlockSize:
      return blockSize;
    case audioMasterGetCurrentProcessLevel:
      return processLevel;
    case audioMasterGetVendorString:
      CopyText(ptr, vendorString, kVstMaxVendorStrLen);
      return ptr ? 1 : 0;
    case audioMasterGetProductString:
      CopyText(ptr, productString, kVstMaxProductStrLen);
      return ptr ? 1 : 0;
    case audioMasterGetVendorVersion:
      return 1;
    case audioMasterCanDo:
      return HostCanDo(static_cast<const char*>(ptr)) ? 1 : 0;
    case audioMasterUpdateDisplay:
      ++updateDisplayCount;
      if (readProgramNameAtUpdateDisplay) programNamesAtUpdateDisplay.push_back(GetProgramName());
      editSequence.push_back("display");
      return 1;
    default:
      unknownOpcodes.push_back(opcode);
      return 0;
  }
}
