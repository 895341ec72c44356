#include "modulation/modulator/YModulatorSectionParameters.h"

YQuarticNumberValue::YQuarticNumberValue(const YValueStore& store, double min, double max) noexcept
    : YQuarticCurveValue(store, min, max) {
  SetFormat(YString("{0.4}"));
}
