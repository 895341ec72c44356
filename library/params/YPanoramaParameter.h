#pragma once
// YPanoramaValue and YPanoramaParameter: a stereo position from -1 (left) to
// 1 (right), shown as "center", "30% left" or "100% right" and typed in
// percent. The volume and panorama module and the multiband plug-in's band
// panoramas use it.
//
// The parameter has no gain ramp (GetRamp answers start 0, step 0): the pan
// stages read the processing number and the previous block's position
// themselves.

#include "params/YTypedParameters.h"

class YPanoramaValue : public YPercentValue {
 public:
  // Range -1..1 (steps 0.0005 and 0.005), default the store's number
  // (clamped), drawn from the centre.
  explicit YPanoramaValue(const YValueStore& store, double min = -1.0, double max = 1.0) noexcept;

 protected:
  YString NumberToText(double number) const override;
};

class YPanoramaParameter : public YContinuousParameterOf<YPanoramaValue> {
 public:
  explicit YPanoramaParameter(const YValueStore& store,
                              const YValueStore& processing = YValueStore::Own<double>(0.0)) noexcept
      : YContinuousParameterOf(store, -1.0, 1.0, processing) {}
};
