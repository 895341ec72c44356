#pragma once
// The static transfer curve of a set of dynamics processors (compressors,
// expanders, and a gate with a floor), drawn as an envelope of output level
// over input level for the dynamics detector to compile. Set-up code: it
// allocates and holds no state between calls.
//
// Levels are in the detector's units; the curve is worked out in decibels
// (20 log10) between -140 dB and the top, then written as linear points.
//
// The work happens in lists inside the call's frame, and the points go into
// the envelope's own point objects (YEnvelope::AssignPoints): with
// TransferPointLimit points reserved in the envelope, a curve of up to two
// processors and a gate is rebuilt without touching the heap, so an update
// hook may rebuild it on the audio thread.

#include <cstdint>

class YEnvelope;

// One compressor (acting above its threshold) or expander (below it).
struct YDynamicsProcessor {
  double Threshold;
  // Exactly 20 (within 1e-10) means infinite.
  double Ratio;
  // Smoothing width given to this processor's curve points.
  double Knee;
  // Decibels over which the processor acts; 96 means unlimited.
  double Range;
  bool Above;
};

// The gate: below Threshold the output falls to Floor over Width decibels.
struct YDynamicsFloor {
  double Threshold;
  double Knee;
  double Width;
  double Floor;
};

// A working point of the curve, in decibels: slope A below it (-1 when none),
// the output rising by dx / B above it.
struct YTransferBreakpoint {
  double X;
  double A;
  double B;
  double Knee;
  double Range;
  double Y;
};

// Stable merge sort by X; X values within 1e-10 count as equal and keep their
// order. The merge buffer lies on the stack for short lists.
void SortBreakpoints(YTransferBreakpoint* breakpoints, int32_t count);

// Inline room of the working lists.
inline constexpr int32_t TransferBreakpointRoom = 32;
// The most points a curve of up to two processors and a gate has (the walk
// adds at most a start and a chain of range ends per processor, the gate two
// points, the origin and the extension one each): what owners reserve in the
// envelopes that receive it.
inline constexpr int32_t TransferPointLimit = 24;

// Replaces the envelope's points by the curve's and returns the smallest
// processor threshold (1.7e308 without processors). top is the highest input
// in dB; extend continues the last segment to +64 dB.
double BuildTransferEnvelope(const YDynamicsProcessor* processors, int32_t count, const YDynamicsFloor* floorRecord,
                             YEnvelope& envelope, double top, bool extend);
