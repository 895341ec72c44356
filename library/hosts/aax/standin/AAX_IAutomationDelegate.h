#pragma once
// The host's automation as parameters reach it: gestures and requests to set
// a value. The host answers a set request, now or later, by applying the value
// with the effect's UpdateParameterNormalizedValue.

#include "hosts/aax/standin/AAXTypes.h"

class AAX_IAutomationDelegate {
 public:
  virtual ~AAX_IAutomationDelegate() = default;
  virtual AAX_Result TouchParameter(AAX_CParamID id) = 0;
  virtual AAX_Result ReleaseParameter(AAX_CParamID id) = 0;
  virtual AAX_Result PostSetValueRequest(AAX_CParamID id, double normalizedValue) = 0;
};
