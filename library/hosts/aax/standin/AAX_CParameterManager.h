#pragma once
// The parameters of one effect instance, in the order they were added, owned
// by the manager. Identifiers are unique; lookups by identifier are exact,
// case-sensitive text comparisons.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "hosts/aax/standin/AAX_CParameter.h"

class AAX_CParameterManager {
 public:
  AAX_CParameterManager() = default;
  AAX_CParameterManager(const AAX_CParameterManager&) = delete;
  AAX_CParameterManager& operator=(const AAX_CParameterManager&) = delete;

  // Connects every parameter, present and future, to the host's automation
  // (null disconnects).
  void Initialize(AAX_IAutomationDelegate* automation);

  // Takes ownership. A null parameter gives AAX_ERROR_NULL_OBJECT; one whose
  // identifier is already taken is destroyed and gives
  // AAX_ERROR_INVALID_PARAMETER_ID (the first one stays).
  AAX_Result AddParameter(std::unique_ptr<AAX_IParameter> parameter);
  AAX_Result AddParameter(AAX_IParameter* parameter) {
    return AddParameter(std::unique_ptr<AAX_IParameter>(parameter));
  }
  void RemoveParameterByID(AAX_CParamID identifier);
  void RemoveAllParameters();

  int32_t NumParameters() const { return int32_t(Parameters.size()); }
  // Null for an unknown identifier or an index out of range.
  AAX_IParameter* GetParameterByID(AAX_CParamID identifier) const;
  AAX_IParameter* GetParameter(int32_t index) const;
  // -1 for an unknown identifier.
  int32_t GetParameterIndex(AAX_CParamID identifier) const;

 private:
  void Reindex();

  std::vector<std::unique_ptr<AAX_IParameter>> Parameters;
  std::unordered_map<std::string, int32_t> Index;
  AAX_IAutomationDelegate* Automation = nullptr;
};
