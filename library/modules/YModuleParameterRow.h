#pragma once
// YModuleParameterRow: one continuous parameter of a module's panel table,
// and the registration every module runs for such a row.

#include "core/YString.h"
#include "params/YTypedParameters.h"

class YAudioPluginRoot;

struct YModuleParameterRow {
  double Min;
  double Max;
  double Default;
  // Where a bipolar control draws from, as a fraction of the range.
  double Origin;
  YString DisplayName;
  YString Identifier;
  YString Description;
  // A description registered under this name, when not empty, replaces
  // Description.
  YString DescriptionName;
};

// The row's help text: its description, or the registered description of its
// description name.
YString GetRowDescription(const YModuleParameterRow& row);
// Sets range (steps follow), default, origin and the number to the default,
// then registers the parameter with the owner.
void InitModuleParameter(YAudioPluginRoot* owner, YContinuousParameter& parameter, const YModuleParameterRow& row);
