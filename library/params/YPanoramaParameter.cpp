#include "params/YPanoramaParameter.h"

#include "params/YValueFormat.h"

YPanoramaValue::YPanoramaValue(const YValueStore& store, double min, double max) noexcept
    : YPercentValue(store, min, max) {
  // The centre, whatever the range.
  if (max != min) SetOrigin(-min / (max - min));
}

YString YPanoramaValue::NumberToText(double number) const { return FormatPanorama(number); }
