#include "modules/YSpectralDynamicsScales.h"

#include <algorithm>
#include <cmath>

#include "params/YValueFormat.h"

namespace {

constexpr double kPositionPerLog = 0.10857362047581297;
constexpr double kLogPerPosition = 9.210340371976182;

}  // namespace

double YTransferScale::ToPosition(double v) { return std::log(v * v) * kPositionPerLog + 1.0; }

double YTransferScale::FromPosition(double p) { return std::sqrt(std::exp(p * kLogPerPosition - kLogPerPosition)); }

YString YTransferScale::Format(double v) { return FormatDecibels(v * v); }

double YThresholdMarkerGraph::ValueToAxis(double value) { return std::clamp(value, Lowest, Highest); }

double YThresholdMarkerGraph::AxisToValue(double axis) { return std::clamp(axis, Lowest, Highest); }

void YThresholdMarkerGraph::FormatValue(YString& text, YGraphEditor* /*editor*/, double value) {
  text = LabelFormatter != nullptr ? LabelFormatter(value) : YTransferScale::Format(value);
}
