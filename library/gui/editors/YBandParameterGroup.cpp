#include "gui/editors/YBandParameterGroup.h"

#include "dsp/YEqBandParameters.h"

void YBandParameterGroup::AddParameters(const Append& append) {
  ParametersRegistered = true;
  Parameters.RegisterParameters(append);
}
