#include "params/YLogFrequencyParameter.h"

#include <cmath>

#include "params/YEntryPanel.h"
#include "params/YValueFormat.h"

bool YLogFrequencyValue::SetFromPeriod(double seconds) {
  if (!(seconds > 1e-10)) return false;
  Write(std::log10(1.0 / seconds));
  return true;
}

YString YLogFrequencyValue::NumberToText(double number) const { return FormatLogFrequency(number); }

bool YLogFrequencyValue::ReadDisplayText(YTextView text, double& number) const {
  const double hertz = ParseFrequency(text);
  if (!(hertz > 0.0)) return false;
  number = std::log10(hertz);
  return true;
}

bool YLogFrequencyValue::HasNotePanel() const { return ReachesAudibleRange(std::pow(10.0, Min), std::pow(10.0, Max)); }

void YLogFrequencyValue::AddEntryPanel(YEditDialog* dialog) {
  if (HasNotePanel()) AddEntryPanelOf(YEntryPanelKind::FrequencyNote, dialog);
}
