#include "gui/editors/YFrequencyMarkerGraph.h"

#include <algorithm>
#include <cmath>

#include "params/YValueFormat.h"

double YFrequencyMarkerGraph::ValueToAxis(double value) {
  return std::clamp(value / 3.0 - 0.4336766652213271, 0.0, 1.0);
}

double YFrequencyMarkerGraph::AxisToValue(double axis) {
  return std::clamp(axis * 3.0 + LowestValue, LowestValue, HighestValue);
}

void YFrequencyMarkerGraph::FormatValue(YString& text, YGraphEditor* /*editor*/, double value) {
  text = FormatFrequency(std::exp(value * std::log(10.0)));
}
