#include "params/YStepDoubleValue.h"

#include <cmath>

#include "core/YVariant.h"

YStepDoubleValue::YStepDoubleValue(double min, double max, double defaultNumber, double inc, double maxInc) noexcept {
  Min = min;
  Max = max;
  Default = defaultNumber;
  Inc = inc;
  MaxInc = maxInc;
  Store.Get<double>() = defaultNumber;
}

void YStepDoubleValue::LoadDefinition(const YXmlNode& node) {
  YDoubleValue::LoadDefinition(node);
  if (const YVariant* v = FindAttribute(node, "step")) SetStep(v->GetDouble());
}

void YStepDoubleValue::Clamp() {
  double& number = Store.Get<double>();
  // The grid uses the stored reciprocal, so a step of 0.01 multiplies by 100.
  number = std::floor(number * Reciprocal + 0.5) * StepSize;
  Store.MarkChanged();
  if (number > Max) number = Max;
  if (number < Min || std::isnan(number)) number = Min;
}
