#pragma once
// YTempoParameter: a tempo in beats per minute, shown "{0} bpm", whose minimum
// shows "Off" (the owner then follows the host's tempo). It is stored like
// every continuous parameter (StoreValue: written when it differs from the
// default, read back limited to the range).

#include "params/YModulatorValues.h"
#include "params/YTypedParameters.h"

class YTempoParameter : public YContinuousParameterOf<YTempoValue> {
 public:
  YTempoParameter(const YValueStore& store, double min, double max) : YContinuousParameterOf(store, min, max) {
    Value.Init(store, min, max);
  }
};
