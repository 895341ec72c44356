#include "ToyAAXEffect.h"

#include <cstring>

namespace {

AAX_CEffectParameters* CreateToyEffect() { return new ToyAAXEffect; }
AAX_CEffectGUI* CreateToyGUI() { return new ToyAAXGUI; }

void ToyProcess(void* const instancesBegin[], const void* instancesEnd) {
  for (void* const* instance = instancesBegin; instance != instancesEnd; ++instance) {
    void* const* fields = static_cast<void* const*>(*instance);
    auto* effect = *static_cast<ToyAAXEffect* const*>(fields[7]);
    effect->Process(*instance);
  }
}

}  // namespace

std::atomic<int32_t> ToyAAXEffect::Live{0};
std::atomic<int32_t> ToyAAXGUI::Live{0};

ToyAAXConfig& ToyAAXCurrentConfig() {
  static ToyAAXConfig config;
  return config;
}

AAX_Result ToyAAXDescribe(AAX_ICollection* collection) {
  const ToyAAXConfig& config = ToyAAXCurrentConfig();
  AAX_IEffectDescriptor* effect = collection->NewDescriptor();
  if (!effect) return AAX_ERROR_NULL_OBJECT;
  effect->AddName("Toy");
  effect->AddProcPtr(&CreateToyEffect, AAX_eProcPtrID_Create_EffectParameters);
  effect->AddProcPtr(&CreateToyGUI, AAX_eProcPtrID_Create_EffectGUI);
  int32_t number = 0;
  for (const auto& [input, output] : config.Configurations) {
    AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
    component->AddAudioIn(0);
    if (config.SideChain) component->AddSideChainIn(1);
    component->AddAudioOut(2);
    for (int32_t aux = 0; aux < config.AuxStereoOutputs; ++aux)
      component->AddAuxOutputStem(0, AAX_eStemFormat_Stereo, ("Aux " + std::to_string(aux + 2)).c_str());
    component->AddAudioBufferLength(3);
    component->AddDataInPort(4, 4, 1);
    component->AddPrivateData(7, 8, 0);
    component->AddDataInPort(ToyGainPort, 4, 1);
    if (config.MIDIInput) component->AddMIDINode(5, AAX_eMIDINodeType_LocalInput, "Toy", 0xFFFF);
    if (config.MIDIOutput) component->AddMIDINode(6, AAX_eMIDINodeType_LocalOutput, "Toy Out", 0xFFFF);
    AAX_IPropertyMap* properties = component->NewPropertyMap();
    properties->AddProperty(AAX_eProperty_ManufacturerID, AAX_CPropertyValue(AAX_FourCharCode("Test")));
    properties->AddProperty(AAX_eProperty_ProductID, AAX_CPropertyValue(AAX_FourCharCode("ToyE")));
    properties->AddProperty(AAX_eProperty_InputStemFormat, AAX_CPropertyValue(input));
    properties->AddProperty(AAX_eProperty_OutputStemFormat, AAX_CPropertyValue(output));
    properties->AddProperty(AAX_eProperty_PlugInID_Native, AAX_CPropertyValue(AAX_FourCharCode("Test") + number++));
    component->AddProcessProc_Native(&ToyProcess, properties, nullptr, nullptr);
    effect->AddComponent(component);
  }
  collection->AddEffect("Toy", effect);
  collection->SetManufacturerName("Test Works");
  collection->AddPackageName("Toy");
  collection->SetPackageVersion(0x10000);
  return AAX_SUCCESS;
}

ToyAAXEffect::ToyAAXEffect() { ++Live; }
ToyAAXEffect::~ToyAAXEffect() { --Live; }

AAX_Result ToyAAXEffect::EffectInit() {
  Controller()->GetSampleRate(&SampleRate);
  mParameterManager.AddParameter(
      std::make_unique<AAX_CParameter<bool>>(cDefaultMasterBypassID, AAX_CString("Master Bypass"), false,
                                             AAX_CBinaryTaperDelegate<bool>(),
                                             AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true));
  const AAX_CNumberDisplayDelegate<float, 2> number;
  mParameterManager.AddParameter(
      std::make_unique<AAX_CParameter<float>>(ToyGainID, AAX_CString("Gain"), 1.0f,
                                              AAX_CLinearTaperDelegate<float>(0.0f, 2.0f),
                                              AAX_CUnitDisplayDelegateDecorator<float>(number, "x"), true));
  mPacketDispatcher.RegisterPacket(cDefaultMasterBypassID, 4);
  mPacketDispatcher.RegisterPacket(ToyGainID, ToyGainPort);
  return AAX_SUCCESS;
}

AAX_Result ToyAAXEffect::NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) {
  Notifications.push_back(type);
  if (type == AAX_eNotificationEvent_TrackNameChanged && data)
    TrackName = static_cast<const AAX_IString*>(data)->Get();
  return AAX_CEffectParameters::NotificationReceived(type, data, size);
}

AAX_Result ToyAAXEffect::ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size) {
  AAX_CEffectParameters::ResetFieldData(field, data, size);
  if (field == 7 && size >= sizeof(ToyAAXEffect*)) {
    ToyAAXEffect* self = this;
    std::memcpy(data, &self, sizeof self);
  }
  return AAX_SUCCESS;
}

AAX_Result ToyAAXEffect::GetNumberOfChunks(int32_t* count) {
  const AAX_Result result = AAX_CEffectParameters::GetNumberOfChunks(count);
  if (result == AAX_SUCCESS) ++*count;
  return result;
}

AAX_Result ToyAAXEffect::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) {
  int32_t own = 0;
  AAX_CEffectParameters::GetNumberOfChunks(&own);
  if (id && index == own) {
    *id = ToyChunkID;
    return AAX_SUCCESS;
  }
  return AAX_CEffectParameters::GetChunkIDFromIndex(index, id);
}

AAX_Result ToyAAXEffect::GetChunkSize(AAX_CTypeID id, uint32_t* size) {
  if (id != ToyChunkID) return AAX_CEffectParameters::GetChunkSize(id, size);
  *size = uint32_t(TrackName.size());
  return AAX_SUCCESS;
}

AAX_Result ToyAAXEffect::GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) {
  if (id != ToyChunkID) return AAX_CEffectParameters::GetChunk(id, chunk);
  if (chunk->fSize < int32_t(TrackName.size())) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  std::memcpy(AAX_ChunkData(chunk), TrackName.data(), TrackName.size());
  chunk->fSize = int32_t(TrackName.size());
  return AAX_SUCCESS;
}

AAX_Result ToyAAXEffect::SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) {
  if (id != ToyChunkID) return AAX_CEffectParameters::SetChunk(id, chunk);
  if (chunk->fSize < 0) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  TrackName.assign(AAX_ChunkData(chunk), size_t(chunk->fSize));
  return AAX_SUCCESS;
}

void ToyAAXEffect::Process(void* context) {
  void* const* fields = static_cast<void* const*>(context);
  const auto* inputs = static_cast<float* const*>(fields[0]);
  auto* const* outputs = static_cast<float* const*>(fields[2]);
  const int32_t frames = *static_cast<const int32_t*>(fields[3]);
  int32_t bypass = 0;
  float gain = 0;
  std::memcpy(&bypass, fields[4], 4);
  std::memcpy(&gain, fields[ToyGainPort], 4);
  AAX_EStemFormat in = AAX_eStemFormat_None, out = AAX_eStemFormat_None;
  Controller()->GetInputStemFormat(&in);
  Controller()->GetOutputStemFormat(&out);
  const int32_t inChannels = AAX_StemFormatChannelCount(in);
  for (int32_t c = 0; c < AAX_StemFormatChannelCount(out); ++c) {
    const float* source = inputs ? inputs[c < inChannels ? c : 0] : nullptr;
    for (int32_t i = 0; i < frames; ++i) outputs[c][i] = source ? (bypass ? source[i] : source[i] * gain) : 0.0f;
  }
  auto* midiIn = static_cast<AAX_IMIDINode*>(fields[5]);
  auto* midiOut = static_cast<AAX_IMIDINode*>(fields[6]);
  if (midiIn && midiOut) {
    const AAX_CMidiStream* stream = midiIn->GetNodeBuffer();
    for (uint32_t p = 0; p < stream->mBufferSize; ++p) {
      AAX_CMidiPacket echo = stream->mBuffer[p];
      echo.mData[1] = uint8_t(echo.mData[1] + 7);
      midiOut->PostMIDIPacket(&echo);
    }
  }
  ++Blocks;
}
