#pragma once
// The host's transport as one plug-in instance sees it. Every query writes its
// output only on success; a caller presets the outputs it relies on.
// Tick positions count 960000 ticks per quarter note.

#include <cstdint>

#include "hosts/aax/standin/AAXTypes.h"

inline constexpr int64_t AAX_TicksPerQuarterNote = 960000;

class AAX_ITransport {
 public:
  virtual ~AAX_ITransport() = default;
  virtual AAX_Result GetCurrentTempo(double* beatsPerMinute) const = 0;
  virtual AAX_Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const = 0;
  virtual AAX_Result IsTransportPlaying(bool* playing) const = 0;
  virtual AAX_Result GetCurrentTickPosition(int64_t* ticks) const = 0;
  virtual AAX_Result GetCurrentLoopPosition(bool* looping, int64_t* loopStartTick, int64_t* loopEndTick) const = 0;
  virtual AAX_Result GetCurrentNativeSampleLocation(int64_t* sampleLocation) const = 0;
};
