#pragma once

// The meter writes the signal operations make, kept inline so that a caller
// feeding several meters a block (an effect slot's two pairs) writes them
// without a call per pair. Audio thread only.

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "params/YTypedParameters.h"

namespace YMeterWrite {

// What a block reads and writes of one meter, kept by the meter's owner
// beside its other hot state: the value's number and the processing number
// (the meter's two stores are bound here) and the value's range, copied
// when the meter is made (a meter's range never changes). Other threads
// read the numbers through the meter's stores, whole, as before.
struct Level {
  double Number = 0.0;
  double Processing = 0.0;
  double Min = 0.0;
  double Max = 1.0;
};

// As Write below, on a meter's level record: the same number lands in the same
// places (the stores are bound to the record). The changed flags are not
// written: a level meter's stores are marked changed when it is made and
// nothing clears them. `before` is the record's number as the caller read
// it this block; only this thread writes it.
inline void WriteLevel(YParameterBase& meter, Level& level, double before, double number) {
  const double v = std::max(level.Min, std::min(number, level.Max));
  std::atomic_ref<double>(level.Processing).store(v, std::memory_order_relaxed);
  if (before != v) std::atomic_ref<double>(level.Number).store(v, std::memory_order_relaxed);
  meter.TryPostUpdate();
}

// Writes a meter's new level: the processing number always, the value when it
// differs, both changed flags, then the coalesced update for the GUI tick.
// `value` is the meter's own (its GetDoubleValue), looked up once by the caller.
// `before` is the value's number as the caller read it this block.
inline void Write(YContinuousParameter& meter, YDoubleValue& value, double before, double level) {
  const double v = std::max(value.GetMin(), std::min(level, value.GetMax()));
  YValueStore& processing = meter.GetProcessingStore();
  processing.Get<double>() = v;
  processing.MarkChanged();
  // The value's number when it differs, then its changed flag (set once: the
  // number's own setter would set it as well).
  YValueStore& store = value.GetStore();
  if (before != v) store.Put<double>(v);
  store.MarkChanged();
  // The audio thread never waits: a busy event lock skips this redraw, the
  // next block posts again. With nobody listening (no editor open) there is
  // nothing to post (TryPostUpdate asks that inline).
  meter.TryPostUpdate();
}

inline void Write(YContinuousParameter& meter, YDoubleValue& value, double level) {
  Write(meter, value, value.GetStore().Load<double>(), level);
}

// A slot's two peak meters: `linear` decays by decayOverBlock and takes level
// when higher; `decibels` falls by n samples at fallRate and takes
// decibelLevel when higher.
[[gnu::always_inline]] inline void WritePeakPair(YDoubleParameter& linear, double level, double decayOverBlock,
                                                 YDoubleParameter& decibels, double decibelLevel, int32_t n,
                                                 double fallRate) {
  // Their values without the virtual look-up: both meters are plain doubles.
  // Each number is read once: the decay or fall starts from it and the
  // write compares with it (only this thread writes a meter's number).
  YDoubleValue& linearValue = linear.GetTypedValue();
  const double linearBefore = linearValue.GetNumber();
  Write(linear, linearValue, linearBefore, std::max(decayOverBlock * linearBefore, level));
  YDoubleValue& decibelValue = decibels.GetTypedValue();
  const double decibelBefore = decibelValue.GetNumber();
  Write(decibels, decibelValue, decibelBefore, std::max(decibelBefore - n * fallRate, decibelLevel));
}

// WritePeakPair on two meters' level records (WriteLevel), the same
// arithmetic, with the dB meter's number and its falling line (that number
// less n samples at the fall rate) worked out by the caller, who asks the
// line whether the block's dB level can beat it at all. `level` is the
// linear meter's level, `decibelValue` the dB meter's.
[[gnu::always_inline]] inline void WritePeakPair(YParameterBase& linear, Level& linearLevel, double level,
                                                 double decayOverBlock, YParameterBase& decibels, Level& decibelLevel,
                                                 double decibelBefore, double decibelLine, double decibelValue) {
  const double linearBefore = std::atomic_ref<double>(linearLevel.Number).load(std::memory_order_relaxed);
  WriteLevel(linear, linearLevel, linearBefore, std::max(decayOverBlock * linearBefore, level));
  WriteLevel(decibels, decibelLevel, decibelBefore, std::max(decibelLine, decibelValue));
}

}  // namespace YMeterWrite
