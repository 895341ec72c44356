#include "hosts/aax/standin/AAX_CEffectParameters.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

void AppendBytes(std::string& out, const void* data, size_t size) { out.append(static_cast<const char*>(data), size); }

// Reads the control state; false for anything damaged (short, long, counts
// beyond the data).
bool ReadControlState(const char* data, size_t size, std::vector<std::pair<std::string, double>>& values) {
  size_t at = 0;
  const auto take = [&](void* out, size_t bytes) {
    if (size - at < bytes) return false;
    std::memcpy(out, data + at, bytes);
    at += bytes;
    return true;
  };
  uint32_t count = 0;
  if (!take(&count, 4)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length = 0;
    if (!take(&length, 4) || size - at < length) return false;
    std::string id(data + at, length);
    at += length;
    double value = 0;
    if (!take(&value, 8)) return false;
    values.emplace_back(std::move(id), value);
  }
  return at == size;
}

}  // namespace

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller) {
  if (!controller) return AAX_ERROR_NULL_OBJECT;
  if (HostController) Uninitialize();
  HostController = controller;
  mParameterManager.Initialize(controller->GetAutomationDelegate());
  mPacketDispatcher.Initialize(controller, &mParameterManager);
  return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize() {
  mPacketDispatcher.Clear();
  mPacketDispatcher.Initialize(nullptr, nullptr);
  mParameterManager.RemoveAllParameters();
  mParameterManager.Initialize(nullptr);
  HostController = nullptr;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID, const void*, uint32_t) { return AAX_SUCCESS; }

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count) {
  if (!count) return AAX_ERROR_NULL_OBJECT;
  *count = mParameterManager.NumParameters();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetMasterBypassParameter(AAX_IString* identifier) {
  if (!identifier) return AAX_ERROR_NULL_OBJECT;
  identifier->Set(cDefaultMasterBypassID);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIndex(AAX_CParamID identifier, int32_t* index) {
  if (!index) return AAX_ERROR_NULL_OBJECT;
  *index = mParameterManager.GetParameterIndex(identifier);
  return *index < 0 ? AAX_ERROR_INVALID_PARAMETER_ID : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, AAX_IString* identifier) {
  if (!identifier) return AAX_ERROR_NULL_OBJECT;
  const AAX_IParameter* parameter = mParameterManager.GetParameter(index);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  identifier->Set(parameter->Identifier());
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable(AAX_CParamID identifier, bool* automatable) {
  if (!automatable) return AAX_ERROR_NULL_OBJECT;
  const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  *automatable = parameter->Automatable();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamID identifier, int32_t* steps) {
  if (!steps) return AAX_ERROR_NULL_OBJECT;
  const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  *steps = int32_t(parameter->GetNumberOfSteps());
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterType(AAX_CParamID identifier, AAX_EParameterType* type) {
  if (!type) return AAX_ERROR_NULL_OBJECT;
  const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  *type = parameter->GetType();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID identifier, AAX_IString* name) {
  return GetParameterNameOfLength(identifier, name, -1);
}

AAX_Result AAX_CEffectParameters::GetParameterNameOfLength(AAX_CParamID identifier, AAX_IString* name,
                                                           int32_t length) {
  if (!name) return AAX_ERROR_NULL_OBJECT;
  const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  AAX_CString text(parameter->Name());
  if (length >= 0) text.Truncate(length);
  name->Set(text.Get());
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(AAX_CParamID identifier, double* value) {
  if (!value) return AAX_ERROR_NULL_OBJECT;
  const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  *value = parameter->GetNormalizedDefaultValue();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueString(AAX_CParamID identifier, AAX_IString* text,
                                                          int32_t maxLength) {
  if (!text) return AAX_ERROR_NULL_OBJECT;
  const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->GetValueString(maxLength, text);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue(AAX_CParamID identifier, double value, AAX_IString* text,
                                                              int32_t maxLength) {
  if (!text) return AAX_ERROR_NULL_OBJECT;
  const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->GetStringFromNormalizedValue(value, maxLength, text);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterValueFromString(AAX_CParamID identifier, double* value,
                                                              const AAX_IString& text) {
  if (!value) return AAX_ERROR_NULL_OBJECT;
  const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  if (!parameter->GetNormalizedValueFromString(text, value)) *value = parameter->GetNormalizedValue();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID identifier, double* value) {
  if (!value) return AAX_ERROR_NULL_OBJECT;
  const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  *value = parameter->GetNormalizedValue();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID identifier, double value) {
  AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->SetNormalizedValue(value);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedRelative(AAX_CParamID identifier, double change) {
  AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->SetNormalizedValue(AAX_ClampNormalized(parameter->GetNormalizedValue() + change));
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID identifier, double value,
                                                                 AAX_EUpdateSource) {
  AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->UpdateNormalizedValue(value);
  mPacketDispatcher.SetDirty(identifier);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID identifier) {
  AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->Touch();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID identifier) {
  AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
  if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->Release();
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void* data, uint32_t size) {
  if (data && size > 0) std::memset(data, 0, size);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GenerateCoefficients() {
  if (!HostController) return AAX_ERROR_NULL_OBJECT;
  return mPacketDispatcher.Dispatch();
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count) {
  if (!count) return AAX_ERROR_NULL_OBJECT;
  *count = 1;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) {
  if (!id) return AAX_ERROR_NULL_OBJECT;
  if (index != 0) {
    *id = 0;
    return AAX_ERROR_INVALID_CHUNK_INDEX;
  }
  *id = AAX_ControlStateChunkID;
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID id, uint32_t* size) {
  if (!size) return AAX_ERROR_NULL_OBJECT;
  if (id != AAX_ControlStateChunkID) return AAX_ERROR_INVALID_CHUNK_ID;
  *size = uint32_t(ControlState().size());
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) {
  if (!chunk) return AAX_ERROR_NULL_OBJECT;
  if (id != AAX_ControlStateChunkID) return AAX_ERROR_INVALID_CHUNK_ID;
  const std::string state = ControlState();
  if (chunk->fSize < 0 || size_t(chunk->fSize) < state.size()) return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  std::memcpy(AAX_ChunkData(chunk), state.data(), state.size());
  chunk->fSize = int32_t(state.size());
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) {
  if (!chunk) return AAX_ERROR_NULL_OBJECT;
  if (id != AAX_ControlStateChunkID) return AAX_ERROR_INVALID_CHUNK_ID;
  std::vector<std::pair<std::string, double>> values;
  if (chunk->fSize < 0 || !ReadControlState(AAX_ChunkData(chunk), size_t(chunk->fSize), values))
    return AAX_ERROR_INCORRECT_CHUNK_SIZE;
  // Through the virtual setter, so that a plug-in sees the restored values as
  // it sees any other host setting; identifiers it no longer has are skipped.
  for (const auto& [identifier, value] : values)
    if (mParameterManager.GetParameterByID(identifier.c_str())) SetParameterNormalizedValue(identifier.c_str(), value);
  return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) {
  if (!chunk || !isEqual) return AAX_ERROR_NULL_OBJECT;
  *isEqual = false;
  if (chunk->fChunkID != AAX_ControlStateChunkID || chunk->fSize < 0) return AAX_SUCCESS;
  const std::string state = ControlState();
  *isEqual = state.size() == size_t(chunk->fSize) &&
             std::memcmp(state.data(), AAX_ChunkData(chunk), state.size()) == 0;
  return AAX_SUCCESS;
}

std::string AAX_CEffectParameters::ControlState() const {
  std::string state;
  const uint32_t count = uint32_t(mParameterManager.NumParameters());
  AppendBytes(state, &count, 4);
  for (int32_t i = 0; i < mParameterManager.NumParameters(); ++i) {
    const AAX_IParameter* parameter = mParameterManager.GetParameter(i);
    const uint32_t length = uint32_t(std::strlen(parameter->Identifier()));
    const double value = parameter->GetNormalizedValue();
    AppendBytes(state, &length, 4);
    AppendBytes(state, parameter->Identifier(), length);
    AppendBytes(state, &value, 8);
  }
  return state;
}
