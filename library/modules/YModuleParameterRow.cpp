#include "modules/YModuleParameterRow.h"

#include "system/YLibraryState.h"

YString GetRowDescription(const YModuleParameterRow& row) {
  if (row.DescriptionName.IsEmpty()) return row.Description;
  return YLibraryState::Get().GetDescription(row.DescriptionName.View());
}

void InitModuleParameter(YAudioPluginRoot* owner, YContinuousParameter& parameter, const YModuleParameterRow& row) {
  YDoubleValue& value = parameter.GetDoubleValue();
  value.SetRange(row.Min, row.Max);
  value.SetDefault(row.Default);
  value.SetOrigin(row.Origin);
  value.SetNumber(row.Default);
  parameter.Init(owner, row.DisplayName, row.Identifier, GetRowDescription(row));
}
