#include "hosts/aax/standin/AAX_CParameterManager.h"

void AAX_CParameterManager::Initialize(AAX_IAutomationDelegate* automation) {
  Automation = automation;
  for (auto& parameter : Parameters) parameter->SetAutomationDelegate(automation);
}

AAX_Result AAX_CParameterManager::AddParameter(std::unique_ptr<AAX_IParameter> parameter) {
  if (!parameter) return AAX_ERROR_NULL_OBJECT;
  std::string id = parameter->Identifier();
  if (Index.count(id)) return AAX_ERROR_INVALID_PARAMETER_ID;
  parameter->SetAutomationDelegate(Automation);
  Index.emplace(std::move(id), int32_t(Parameters.size()));
  Parameters.push_back(std::move(parameter));
  return AAX_SUCCESS;
}

void AAX_CParameterManager::RemoveParameterByID(AAX_CParamID identifier) {
  const int32_t index = GetParameterIndex(identifier);
  if (index < 0) return;
  Parameters.erase(Parameters.begin() + index);
  Reindex();
}

void AAX_CParameterManager::RemoveAllParameters() {
  Parameters.clear();
  Index.clear();
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID identifier) const {
  return GetParameter(GetParameterIndex(identifier));
}

AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t index) const {
  if (index < 0 || index >= NumParameters()) return nullptr;
  return Parameters[size_t(index)].get();
}

int32_t AAX_CParameterManager::GetParameterIndex(AAX_CParamID identifier) const {
  if (!identifier) return -1;
  const auto found = Index.find(identifier);
  return found == Index.end() ? -1 : found->second;
}

void AAX_CParameterManager::Reindex() {
  Index.clear();
  for (size_t i = 0; i < Parameters.size(); ++i) Index.emplace(Parameters[i]->Identifier(), int32_t(i));
}
