#pragma once
// YModuleParameterRow: one row of a module's table of continuous parameters
// (range, default, origin, names, help text), and the step that gives a
// parameter its row in InitializeParameters.

#include "core/YString.h"

class YAudioPluginRoot;
class YContinuousParameter;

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

// Sets range (and with it the steps), default, origin and number, then
// registers the parameter with owner under the row's names.
void InitModuleParameter(YContinuousParameter& parameter, YAudioPluginRoot* owner, const YModuleParameterRow& row);
