#include "dsp/modules/YModuleParameterRow.h"

#include "params/YTypedParameters.h"
#include "system/YLibraryState.h"

void InitModuleParameter(YContinuousParameter& parameter, YAudioPluginRoot* owner, const YModuleParameterRow& row) {
  YDoubleValue& value = parameter.GetDoubleValue();
  value.SetRange(row.Min, row.Max);
  value.SetDefault(row.Default);
  value.SetOrigin(row.Origin);
  value.SetNumber(row.Default);
  const YString description =
      row.DescriptionName.IsEmpty() ? row.Description : YLibraryState::Get().GetDescription(row.DescriptionName.View());
  parameter.Init(owner, row.DisplayName, row.Identifier, description);
}
