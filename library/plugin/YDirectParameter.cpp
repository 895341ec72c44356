#include "plugin/YDirectParameter.h"

#include <algorithm>
#include <cmath>

#include "params/YTypedParameters.h"
#include "plugin/YParameterModulation.h"
#include "plugin/YSignalOperations.h"

namespace {
// A parameter is unchanged within this.
constexpr double kUnchanged = 1e-10;

bool HasSourceInUse(const YParameterModulation& modulation) {
  const int32_t chains = std::clamp(modulation.ChainCount, 0, YParameterModulation::ChainCapacity);
  for (int32_t c = 0; c < chains; ++c)
    if (modulation.SourceCounts[size_t(c)] > 0) return true;
  return false;
}
}  // namespace

void YDirectParameter::Bind(YContinuousParameter& parameter) {
  Parameter = &parameter;
  Modulation = dynamic_cast<YParameterModulation*>(parameter.GetModulation());
}

// Audio thread.
void YDirectParameter::Prepare() {
  if (Parameter == nullptr) return;
  Start = Parameter->GetRampStart();
  Target = Parameter->GetProcessingNumber();
  Changed = std::fabs(Start - Target) >= kUnchanged;
  const bool enabled = Modulation != nullptr && Modulation->Enabled;
  Modulated = enabled && (HasSourceInUse(*Modulation) || Modulation->IsDriftActive());
  SourcesIdle = !enabled || Modulation->AllSourcesIdle();
  Static = !Changed && SourcesIdle;
}

// Audio thread.
void YDirectParameter::Finish() {
  if (Parameter != nullptr) SetParameterRampStart(*Parameter, Target);
}
