#include "FakeAAXHost.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "hosts/aax/standin/AAX_SPlugInChunk.h"

namespace {

// Field indices a host accepts (an algorithm context of this many 8-byte fields at most).
constexpr AAX_CFieldIndex MaxFields = 64;

bool IsKnownStemFormat(uint32_t format) {
  switch (format) {
    case AAX_eStemFormat_Mono:
    case AAX_eStemFormat_Stereo:
    case AAX_eStemFormat_LCR:
    case AAX_eStemFormat_Quad:
    case AAX_eStemFormat_5_0:
    case AAX_eStemFormat_5_1:
    case AAX_eStemFormat_7_0:
    case AAX_eStemFormat_7_1:
    case AAX_eStemFormat_Ambi_1:
    case AAX_eStemFormat_Ambi_2:
    case AAX_eStemFormat_Ambi_3:
      return true;
    default:
      return false;
  }
}

std::string FourCharText(AAX_CTypeID id) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) text += char((id >> shift) & 0xFF);
  return text + "'";
}

// The problems of one component, each prefixed with `where`.
void CheckComponent(const YAAXComponentDescription& component, const std::string& where,
                    std::vector<std::string>& problems) {
  const auto problem = [&](const std::string& text) { problems.push_back(where + ": " + text); };
  if (component.GetProcessProcedures().size() != 1) problem("needs exactly one process procedure");
  const YAAXPropertyMap* properties = component.GetProperties();
  if (!properties) {
    problem("has no property map");
  } else {
    for (const AAX_EProperty required :
         {AAX_eProperty_ManufacturerID, AAX_eProperty_ProductID, AAX_eProperty_PlugInID_Native,
          AAX_eProperty_InputStemFormat, AAX_eProperty_OutputStemFormat})
      if (!properties->GetProperty(required, nullptr)) problem("lacks property " + std::to_string(int(required)));
    for (const AAX_EProperty stem : {AAX_eProperty_InputStemFormat, AAX_eProperty_OutputStemFormat}) {
      AAX_CPropertyValue value = 0;
      if (properties->GetProperty(stem, &value) && !IsKnownStemFormat(uint32_t(value)))
        problem("property " + std::to_string(int(stem)) + " is no stem format");
    }
  }
  const auto once = [&](YAAXFieldDeclaration::Kind kind, const char* name, bool required) {
    const size_t count = component.FindFields(kind).size();
    if (count > 1 || (required && count == 0)) problem(std::string("needs exactly one ") + name + " field");
  };
  once(YAAXFieldDeclaration::AudioIn, "audio input", true);
  once(YAAXFieldDeclaration::AudioOut, "audio output", true);
  once(YAAXFieldDeclaration::AudioBufferLength, "buffer length", true);
  once(YAAXFieldDeclaration::SideChainIn, "side-chain", false);
  std::set<AAX_CFieldIndex> used;
  for (const YAAXFieldDeclaration& field : component.GetFields()) {
    if (field.FieldKind == YAAXFieldDeclaration::AuxOutputStem) {
      // An auxiliary stem extends the output channels and takes no field of its own.
      if (!IsKnownStemFormat(field.StemFormat))
        problem("auxiliary output stem \"" + field.Name + "\" has no stem format");
      continue;
    }
    if (field.Field < 0 || field.Field >= MaxFields) {
      problem("field index " + std::to_string(field.Field) + " out of range");
      continue;
    }
    if (!used.insert(field.Field).second) problem("field " + std::to_string(field.Field) + " declared twice");
    if (field.FieldKind == YAAXFieldDeclaration::DataInPort && (field.Size == 0 || field.Size > 64))
      problem("data-in port " + std::to_string(field.Field) + " has a packet size of " + std::to_string(field.Size));
    if (field.FieldKind == YAAXFieldDeclaration::PrivateData && field.Size == 0)
      problem("private data " + std::to_string(field.Field) + " is empty");
    if (field.FieldKind == YAAXFieldDeclaration::MIDINode && field.Type != AAX_eMIDINodeType_LocalInput &&
        field.Type != AAX_eMIDINodeType_LocalOutput)
      problem("MIDI node " + std::to_string(field.Field) + " has an unknown type");
  }
}

}  // namespace

// ---- transport ----

AAX_Result FakeAAXTransport::GetCurrentTempo(double* beatsPerMinute) const {
  ++QueryCount;
  if (TempoResult == AAX_SUCCESS) *beatsPerMinute = Tempo;
  return TempoResult;
}

AAX_Result FakeAAXTransport::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const {
  ++QueryCount;
  if (MeterResult == AAX_SUCCESS) {
    *numerator = Numerator;
    *denominator = Denominator;
  }
  return MeterResult;
}

AAX_Result FakeAAXTransport::IsTransportPlaying(bool* playing) const {
  ++QueryCount;
  if (PlayingResult == AAX_SUCCESS) *playing = Playing;
  return PlayingResult;
}

AAX_Result FakeAAXTransport::GetCurrentTickPosition(int64_t* ticks) const {
  ++QueryCount;
  if (TickResult == AAX_SUCCESS) *ticks = TickPosition;
  return TickResult;
}

AAX_Result FakeAAXTransport::GetCurrentLoopPosition(bool* looping, int64_t* loopStartTick,
                                                    int64_t* loopEndTick) const {
  ++QueryCount;
  if (LoopResult == AAX_SUCCESS) {
    *looping = Looping;
    *loopStartTick = LoopStartTick;
    *loopEndTick = LoopEndTick;
  }
  return LoopResult;
}

AAX_Result FakeAAXTransport::GetCurrentNativeSampleLocation(int64_t* sampleLocation) const {
  ++QueryCount;
  if (SampleResult == AAX_SUCCESS) *sampleLocation = SampleLocation;
  return SampleResult;
}

// ---- instance ----

FakeAAXInstance::FakeAAXInstance(FakeAAXHost& host, const YAAXComponentDescription& component)
    : Host(host), ComponentDescription(&component) {
  const YAAXPropertyMap* properties = component.GetProperties();
  AAX_CPropertyValue value = 0;
  if (properties && properties->GetProperty(AAX_eProperty_InputStemFormat, &value))
    InputStem = AAX_EStemFormat(uint32_t(value));
  if (properties && properties->GetProperty(AAX_eProperty_OutputStemFormat, &value))
    OutputStem = AAX_EStemFormat(uint32_t(value));
}

FakeAAXInstance::~FakeAAXInstance() {
  if (EffectObject) EffectObject->Uninitialize();
  EffectObject.reset();
}

bool FakeAAXInstance::BuildContext(std::string* error) {
  std::vector<std::string> problems;
  CheckComponent(*ComponentDescription, "component", problems);
  if (!problems.empty()) {
    *error = problems.front();
    return false;
  }
  const size_t frames = size_t(std::max(Host.MaxBlockSize, 1));
  const bool sideChain = !ComponentDescription->FindFields(YAAXFieldDeclaration::SideChainIn).empty();
  int32_t inputs = AAX_StemFormatChannelCount(InputStem);
  SideChainIndex = inputs;
  if (sideChain) ++inputs;
  int32_t outputs = AAX_StemFormatChannelCount(OutputStem);
  for (const YAAXFieldDeclaration* aux : ComponentDescription->FindFields(YAAXFieldDeclaration::AuxOutputStem))
    outputs += AAX_StemFormatChannelCount(aux->StemFormat);
  Inputs.assign(size_t(inputs), std::vector<float>(frames, 0.0f));
  Outputs.assign(size_t(outputs), std::vector<float>(frames, 0.0f));
  for (auto& channel : Inputs) InputPointers.push_back(channel.data());
  for (auto& channel : Outputs) OutputPointers.push_back(channel.data());

  AAX_CFieldIndex highest = -1;
  for (const YAAXFieldDeclaration& field : ComponentDescription->GetFields())
    if (field.FieldKind != YAAXFieldDeclaration::AuxOutputStem) highest = std::max(highest, field.Field);
  Fields.assign(size_t(highest + 1), nullptr);
  // Reserved before pointers into them are taken.
  Ports.reserve(ComponentDescription->GetFields().size());
  PrivateBlocks.reserve(ComponentDescription->GetFields().size());
  for (const YAAXFieldDeclaration& field : ComponentDescription->GetFields()) {
    // An auxiliary stem only adds output channels (counted above).
    if (field.FieldKind == YAAXFieldDeclaration::AuxOutputStem) continue;
    void*& slot = Fields[size_t(field.Field)];
    switch (field.FieldKind) {
      case YAAXFieldDeclaration::AudioIn:
        AudioInField = field.Field;
        slot = InputPointers.data();
        break;
      case YAAXFieldDeclaration::AudioOut:
        slot = OutputPointers.data();
        break;
      case YAAXFieldDeclaration::AudioBufferLength:
        slot = &BufferLength;
        break;
      case YAAXFieldDeclaration::SideChainIn:
        slot = &SideChainIndex;
        break;
      case YAAXFieldDeclaration::AuxOutputStem:
        break;
      case YAAXFieldDeclaration::DataInPort:
        Ports.push_back({field.Field, std::vector<unsigned char>(field.Size, 0)});
        slot = Ports.back().Bytes.data();
        break;
      case YAAXFieldDeclaration::PrivateData:
        PrivateBlocks.push_back({field.Field, std::vector<uint64_t>((field.Size + 7) / 8, 0), field.Size});
        slot = PrivateBlocks.back().Words.data();
        break;
      case YAAXFieldDeclaration::MIDINode:
        MIDINodes.push_back({field.Field, std::make_unique<YAAXMIDINode>(AAX_EMIDINodeType(field.Type), field.Name,
                                                                         field.ChannelMask)});
        slot = static_cast<AAX_IMIDINode*>(MIDINodes.back().Node.get());
        break;
    }
  }
  return true;
}

void FakeAAXInstance::SetAudioInputMissing(bool missing) {
  if (AudioInField >= 0) Fields[size_t(AudioInField)] = missing ? nullptr : InputPointers.data();
}

void FakeAAXInstance::PrepareBlock(int32_t frames) {
  BufferLength = frames;
  BlockMIDI = std::move(QueuedMIDI);
  QueuedMIDI.clear();
  for (auto& midi : MIDINodes) {
    if (midi.Node->GetType() == AAX_eMIDINodeType_LocalInput)
      midi.Node->SetInputPackets(BlockMIDI.data(), uint32_t(BlockMIDI.size()));
    else
      midi.Node->ClearPosted();
  }
}

YAAXMIDINode* FakeAAXInstance::FindMIDINode(AAX_EMIDINodeType type) const {
  for (const auto& midi : MIDINodes)
    if (midi.Node->GetType() == type) return midi.Node.get();
  return nullptr;
}

const std::vector<AAX_CMidiPacket>& FakeAAXInstance::PostedMIDI() const {
  static const std::vector<AAX_CMidiPacket> none;
  const YAAXMIDINode* node = FindMIDINode(AAX_eMIDINodeType_LocalOutput);
  return node ? node->GetPosted() : none;
}

AAX_Result FakeAAXInstance::Notify(AAX_CTypeID type, const void* data, uint32_t size) {
  return EffectObject->NotificationReceived(type, data, size);
}

AAX_Result FakeAAXInstance::NotifyText(AAX_CTypeID type, const char* text) {
  AAX_CString string(text);
  return EffectObject->NotificationReceived(type, static_cast<const AAX_IString*>(&string), uint32_t(sizeof string));
}

std::vector<FakeAAXChunkData> FakeAAXInstance::SaveChunks(AAX_Result* result) {
  std::vector<FakeAAXChunkData> chunks;
  int32_t count = 0;
  AAX_Result status = EffectObject->GetNumberOfChunks(&count);
  for (int32_t index = 0; status == AAX_SUCCESS && index < count; ++index) {
    FakeAAXChunkData chunk;
    status = EffectObject->GetChunkIDFromIndex(index, &chunk.ID);
    if (status == AAX_SUCCESS) status = ReadChunk(chunk.ID, &chunk);
    if (status == AAX_SUCCESS) chunks.push_back(std::move(chunk));
  }
  if (result) *result = status;
  return chunks;
}

AAX_Result FakeAAXInstance::ReadChunk(AAX_CTypeID id, FakeAAXChunkData* chunk, bool askSize, bool askSizeTwice,
                                      uint32_t roomWithoutSize) {
  uint32_t room = roomWithoutSize;
  if (askSize) {
    for (int ask = askSizeTwice ? 2 : 1; ask > 0; --ask) {
      const AAX_Result result = EffectObject->GetChunkSize(id, &room);
      if (result != AAX_SUCCESS) return result;
    }
  }
  YAAXChunk record(id, room);
  const AAX_Result result = EffectObject->GetChunk(id, record.Get());
  if (result != AAX_SUCCESS) return result;
  const std::span<const char> data = record.GetData();
  chunk->ID = id;
  chunk->Bytes.assign(data.begin(), data.end());
  return AAX_SUCCESS;
}

AAX_Result FakeAAXInstance::LoadChunk(const FakeAAXChunkData& chunk) {
  YAAXChunk record = YAAXChunk::FromBytes(chunk.ID, chunk.Bytes);
  return EffectObject->SetChunk(chunk.ID, record.Get());
}

AAX_Result FakeAAXInstance::ApplyParameter(const char* identifier, double normalized, AAX_EUpdateSource source) {
  return EffectObject->UpdateParameterNormalizedValue(identifier, normalized, source);
}

AAX_Result FakeAAXInstance::RequestParameter(const char* identifier, double normalized) {
  return EffectObject->SetParameterNormalizedValue(identifier, normalized);
}

double FakeAAXInstance::NormalizedValue(const char* identifier) {
  double value = 0;
  EffectObject->GetParameterNormalizedValue(identifier, &value);
  return value;
}

AAX_IParameter* FakeAAXInstance::HostParameter(const char* identifier) {
  return EffectObject->ParameterManager().GetParameterByID(identifier);
}

void FakeAAXInstance::DeliverAutomation() {
  const auto pending = std::move(PendingRequests);
  PendingRequests.clear();
  for (const auto& [identifier, value] : pending)
    EffectObject->UpdateParameterNormalizedValue(identifier.c_str(), value, AAX_eUpdateSource_Parameter);
}

std::vector<unsigned char> FakeAAXInstance::PortData(AAX_CFieldIndex port) const {
  for (const auto& buffer : Ports)
    if (buffer.Field == port) return buffer.Bytes;
  return {};
}

const void* FakeAAXInstance::PrivateData(AAX_CFieldIndex field) const {
  for (const auto& block : PrivateBlocks)
    if (block.Field == field) return block.Words.data();
  return nullptr;
}

AAX_Result FakeAAXInstance::GetSampleRate(float* sampleRate) const {
  if (!sampleRate) return AAX_ERROR_NULL_OBJECT;
  if (SampleRateResult == AAX_SUCCESS) *sampleRate = Host.SampleRate;
  return SampleRateResult;
}

AAX_Result FakeAAXInstance::GetInputStemFormat(AAX_EStemFormat* format) const {
  if (!format) return AAX_ERROR_NULL_OBJECT;
  if (StemFormatResult == AAX_SUCCESS) *format = InputStem;
  return StemFormatResult;
}

AAX_Result FakeAAXInstance::GetOutputStemFormat(AAX_EStemFormat* format) const {
  if (!format) return AAX_ERROR_NULL_OBJECT;
  if (StemFormatResult == AAX_SUCCESS) *format = OutputStem;
  return StemFormatResult;
}

AAX_Result FakeAAXInstance::SetSignalLatency(int32_t samples) {
  if (LatencyResult == AAX_SUCCESS) Latencies.push_back(samples);
  return LatencyResult;
}

AAX_Result FakeAAXInstance::PostPacket(AAX_CFieldIndex port, const void* data, uint32_t size) {
  if (!data) return AAX_ERROR_NULL_OBJECT;
  for (auto& buffer : Ports) {
    if (buffer.Field != port) continue;
    // A packet must be exactly the size the port was declared with.
    if (size != buffer.Bytes.size()) return AAX_ERROR_NULL_OBJECT;
    std::memcpy(buffer.Bytes.data(), data, size);
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (RecordPackets) Packets.push_back({port, std::vector<unsigned char>(bytes, bytes + size)});
    return AAX_SUCCESS;
  }
  return AAX_ERROR_NULL_OBJECT;
}

AAX_ITransport* FakeAAXInstance::GetTransport() { return &Host.SessionTransport; }

AAX_Result FakeAAXInstance::TouchParameter(AAX_CParamID id) {
  if (!id) return AAX_ERROR_NULL_OBJECT;
  Automation.push_back({FakeAAXAutomationEvent::Touch, id, 0.0});
  if (std::find(Touched.begin(), Touched.end(), id) == Touched.end()) Touched.emplace_back(id);
  return AAX_SUCCESS;
}

AAX_Result FakeAAXInstance::ReleaseParameter(AAX_CParamID id) {
  if (!id) return AAX_ERROR_NULL_OBJECT;
  Automation.push_back({FakeAAXAutomationEvent::Release, id, 0.0});
  std::erase(Touched, std::string(id));
  return AAX_SUCCESS;
}

AAX_Result FakeAAXInstance::PostSetValueRequest(AAX_CParamID id, double normalizedValue) {
  if (!id) return AAX_ERROR_NULL_OBJECT;
  const std::string identifier = id;  // the pointer may not survive the answer
  Automation.push_back({FakeAAXAutomationEvent::SetValueRequest, identifier, normalizedValue});
  if (DeferAutomation) {
    PendingRequests.emplace_back(identifier, normalizedValue);
    return AAX_SUCCESS;
  }
  EffectObject->UpdateParameterNormalizedValue(identifier.c_str(), normalizedValue, AAX_eUpdateSource_Parameter);
  return AAX_SUCCESS;
}

// ---- host ----

FakeAAXHost::FakeAAXHost() : Recorded(std::make_unique<YAAXCollection>()) {}

FakeAAXHost::~FakeAAXHost() { Live.clear(); }

AAX_Result FakeAAXHost::Describe(DescriptionEntry entry) {
  if (!entry || !Live.empty()) {
    Error = entry ? "instances of the earlier description still live" : "no description entry";
    return AAX_ERROR_NULL_OBJECT;
  }
  Recorded = std::make_unique<YAAXCollection>();
  return entry(Recorded.get());
}

std::vector<std::string> FakeAAXHost::CheckDescription() const {
  std::vector<std::string> problems;
  const YAAXCollection& collection = *Recorded;
  if (collection.GetEffects().empty()) problems.push_back("no effect described");
  if (collection.GetManufacturerName().empty()) problems.push_back("no manufacturer name");
  if (collection.GetPackageNames().empty()) problems.push_back("no package name");
  for (const auto& effect : collection.GetEffects()) {
    const std::string where = "effect " + effect.ID;
    const YAAXEffectDescription& description = *effect.Description;
    if (description.GetNames().empty()) problems.push_back(where + ": no name");
    if (!description.FindEffectParametersProc())
      problems.push_back(where + ": no effect-parameters creation procedure");
    if (description.GetComponents().empty()) problems.push_back(where + ": no component");
    std::set<AAX_CPropertyValue> nativeIDs;
    for (size_t c = 0; c < description.GetComponents().size(); ++c) {
      const YAAXComponentDescription& component = *description.GetComponents()[c];
      const std::string place = where + " component " + std::to_string(c);
      CheckComponent(component, place, problems);
      AAX_CPropertyValue native = 0;
      const YAAXPropertyMap* properties = component.GetProperties();
      if (properties && properties->GetProperty(AAX_eProperty_PlugInID_Native, &native) &&
          !nativeIDs.insert(native).second)
        problems.push_back(place + ": native plug-in id " + FourCharText(AAX_CTypeID(native)) + " used twice");
    }
  }
  return problems;
}

FakeAAXInstance* FakeAAXHost::CreateInstance(const std::string& effectID, int32_t componentIndex) {
  const YAAXEffectDescription* effect = Recorded->FindEffect(effectID);
  if (!effect || componentIndex < 0 || size_t(componentIndex) >= effect->GetComponents().size()) {
    Error = "no component " + std::to_string(componentIndex) + " of effect " + effectID;
    return nullptr;
  }
  return Create(effectID, effect->GetComponents()[size_t(componentIndex)]);
}

FakeAAXInstance* FakeAAXHost::CreateInstance(const std::string& effectID, AAX_EStemFormat input,
                                             AAX_EStemFormat output) {
  const YAAXEffectDescription* effect = Recorded->FindEffect(effectID);
  if (effect) {
    for (const YAAXComponentDescription* component : effect->GetComponents()) {
      const YAAXPropertyMap* properties = component->GetProperties();
      AAX_CPropertyValue in = 0, out = 0;
      if (properties && properties->GetProperty(AAX_eProperty_InputStemFormat, &in) &&
          properties->GetProperty(AAX_eProperty_OutputStemFormat, &out) && uint32_t(in) == input &&
          uint32_t(out) == output)
        return Create(effectID, component);
    }
  }
  Error = "no component of effect " + effectID + " for these stem formats";
  return nullptr;
}

FakeAAXInstance* FakeAAXHost::Create(const std::string& effectID, const YAAXComponentDescription* component) {
  const AAX_CreateEffectParametersProc create = Recorded->FindEffect(effectID)->FindEffectParametersProc();
  if (!create) {
    Error = "effect " + effectID + " has no effect-parameters creation procedure";
    return nullptr;
  }
  std::unique_ptr<FakeAAXInstance> instance(new FakeAAXInstance(*this, *component));
  if (!instance->BuildContext(&Error)) return nullptr;
  instance->EffectObject.reset(create());
  if (!instance->EffectObject) {
    Error = "the creation procedure of effect " + effectID + " gave no object";
    return nullptr;
  }
  const AAX_Result initialized = instance->EffectObject->Initialize(instance.get());
  if (initialized != AAX_SUCCESS) {
    Error = "Initialize of effect " + effectID + " failed with " + std::to_string(initialized);
    return nullptr;
  }
  for (auto& block : instance->PrivateBlocks)
    instance->EffectObject->ResetFieldData(block.Field, block.Words.data(), block.Size);
  Live.push_back(std::move(instance));
  return Live.back().get();
}

void FakeAAXHost::DestroyInstance(FakeAAXInstance* instance) {
  std::erase_if(Live, [instance](const std::unique_ptr<FakeAAXInstance>& live) { return live.get() == instance; });
}

std::unique_ptr<AAX_CEffectGUI> FakeAAXHost::CreateGUI(const std::string& effectID) {
  const YAAXEffectDescription* effect = Recorded->FindEffect(effectID);
  const AAX_CreateEffectGUIProc create = effect ? effect->FindGUIProc() : nullptr;
  return std::unique_ptr<AAX_CEffectGUI>(create ? create() : nullptr);
}

AAX_Result FakeAAXHost::OpenView(AAX_CEffectGUI& gui, FakeAAXInstance& instance, FakeAAXViewContainer& container,
                                 AAX_Point* size) {
  if (gui.GetEffectParameters() == nullptr) {
    const AAX_Result initialized = gui.Initialize(instance.Effect());
    if (initialized != AAX_SUCCESS) return initialized;
  }
  AAX_Point viewSize;
  const AAX_Result sized = gui.GetViewSize(&viewSize);
  if (size != nullptr) *size = viewSize;
  gui.SetViewContainer(&container);
  return sized;
}

void FakeAAXHost::CloseView(AAX_CEffectGUI& gui) { gui.SetViewContainer(nullptr); }

AAX_Result FakeAAXViewContainer::GetModifiers(uint32_t* modifiers) {
  if (modifiers == nullptr) return AAX_ERROR_NULL_OBJECT;
  *modifiers = Modifiers;
  return AAX_SUCCESS;
}

AAX_Result FakeAAXViewContainer::SetViewSize(AAX_Point& size) {
  SizeRequests.push_back(size);
  if (OnSetViewSize) OnSetViewSize();
  return AAX_SUCCESS;
}

AAX_Result FakeAAXViewContainer::HandleParameterMouseDown(AAX_CParamID identifier, uint32_t modifiers) {
  MouseCalls.push_back({true, identifier != nullptr ? identifier : "", modifiers});
  return AAX_SUCCESS;
}

AAX_Result FakeAAXViewContainer::HandleParameterMouseUp(AAX_CParamID identifier, uint32_t modifiers) {
  MouseCalls.push_back({false, identifier != nullptr ? identifier : "", modifiers});
  return AAX_SUCCESS;
}

bool FakeAAXHost::ProcessBlock(std::span<FakeAAXInstance* const> instances, int32_t frames) {
  if (frames < 0 || frames > MaxBlockSize) {
    Error = "block of " + std::to_string(frames) + " samples outside 0.." + std::to_string(MaxBlockSize);
    return false;
  }
  for (FakeAAXInstance* instance : instances) {
    const bool live =
        std::any_of(Live.begin(), Live.end(), [instance](const auto& owned) { return owned.get() == instance; });
    if (!live) {
      Error = "an instance of another host or a destroyed one";
      return false;
    }
  }
  // A block of a few instances allocates nothing on the host's side, so that
  // tests count only the plug-ins' allocations.
  void* few[16];
  std::vector<void*> many(instances.size() > std::size(few) ? instances.size() : 0);
  void** contexts = many.empty() ? few : many.data();
  size_t made = 0;
  for (FakeAAXInstance* instance : instances) {
    instance->EffectObject->GenerateCoefficients();
    instance->PrepareBlock(frames);
    contexts[made++] = instance->Context();
  }
  size_t start = 0;
  while (start < instances.size()) {
    const AAX_CProcessProc process = instances[start]->Component().GetProcessProcedures().front().Process;
    size_t end = start + 1;
    while (end < instances.size() && instances[end]->Component().GetProcessProcedures().front().Process == process)
      ++end;
    process(contexts + start, contexts + end);
    start = end;
  }
  return true;
}
