#include "modules/YCompanderRatioParameter.h"

#include "params/YValueFormat.h"

YString YCompanderRatioValue::NumberToText(double number) const { return FormatRatio(number); }

bool YCompanderRatioValue::ReadDisplayText(YTextView text, double& number) const {
  number = ParseRatio(text);
  return true;
}
