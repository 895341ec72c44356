#pragma once

// The meter writes the signal operations make, kept inline so that a caller
// feeding several meters a block (an effect slot's two pairs) writes them
// without a call per pair. Audio thread only.

#include <algorithm>
#include <cstdint>

#include "params/YTypedParameters.h"

namespace YMeterWrite {

// Writes a meter's new level: the processing number always, the value when it
// differs, both changed flags, then the coalesced update for the GUI tick.
// `value` is the meter's own (its GetDoubleValue), looked up once by the caller.
inline void Write(YContinuousParameter& meter, YDoubleValue& value, double level) {
  const double v = std::max(value.GetMin(), std::min(level, value.GetMax()));
  YValueStore& processing = meter.GetProcessingStore();
  processing.Get<double>() = v;
  processing.MarkChanged();
  // The value's number when it differs, then its changed flag (set once: the
  // number's own setter would set it as well).
  YValueStore& store = value.GetStore();
  if (store.Load<double>() != v) store.Put<double>(v);
  store.MarkChanged();
  // The audio thread never waits: a busy event lock skips this redraw, the
  // next block posts again. With nobody listening (no editor open) there is
  // nothing to post (TryPostUpdate asks that inline).
  meter.TryPostUpdate();
}

// A slot's two peak meters: `linear` decays by decayOverBlock and takes level
// when higher; `decibels` falls by n samples at fallRate and takes
// decibelLevel when higher.
[[gnu::always_inline]] inline void WritePeakPair(YDoubleParameter& linear, double level, double decayOverBlock,
                                                 YDoubleParameter& decibels, double decibelLevel, int32_t n,
                                                 double fallRate) {
  // Their values without the virtual look-up: both meters are plain doubles.
  YDoubleValue& linearValue = linear.GetTypedValue();
  Write(linear, linearValue, std::max(decayOverBlock * linearValue.GetNumber(), level));
  YDoubleValue& decibelValue = decibels.GetTypedValue();
  Write(decibels, decibelValue, std::max(decibelValue.GetNumber() - n * fallRate, decibelLevel));
}

}  // namespace YMeterWrite
