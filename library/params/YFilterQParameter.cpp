#include "params/YFilterQParameter.h"

#include "params/YValueFormat.h"

// The value is its own normalised position.
YString YFilterQValue::NormalizedToText(double x) const { return FormatDescendingScale(x); }

double YFilterQValue::TextToNormalized(YTextView text) const { return ParseDescendingScale(text); }

YString YFilterQValue::NumberToText(double number) const { return FormatDescendingScale(number); }

bool YFilterQValue::ReadDisplayText(YTextView text, double& number) const {
  number = ParseDescendingScale(text);
  return true;
}
