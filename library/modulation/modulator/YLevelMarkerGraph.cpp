#include "modulation/modulator/YLevelMarkerGraph.h"

#include "params/YTypedParameters.h"

void YLevelMarkerGraph::Bind(YContinuousParameter* parameter, const YString& caption, int32_t captionSide) {
  Parameter = parameter;
  Caption = caption;
  CaptionSide = captionSide;
}

double YLevelMarkerGraph::GetPosition() const {
  return Parameter != nullptr ? DecibelsToPosition(Parameter->GetNumber()) : 0.0;
}

bool YLevelMarkerGraph::SetPosition(double position) {
  if (Parameter == nullptr) return false;
  const YDoubleValue& value = Parameter->GetDoubleValue();
  const double x = value.ToNormalized(PositionToDecibels(position));
  return Parameter->SetNormalized(x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x));
}
