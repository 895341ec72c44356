#pragma once
// DrawWaveform: paints a range of a sample buffer into a bitmap as a waveform,
// one trace per channel. A range with fewer samples than the time axis has
// pixels is drawn as joined anti-aliased lines; a longer one as one
// minimum-to-maximum span per pixel column, each joined to its neighbour so
// the trace has no gaps. Time runs left to right, or in vertical orientation
// from the bottom row upwards.
//
// Scale modes (the function applied to a value before it is placed):
//   0 (and any other value) linear; 1 magnitude; 2 square;
//   3 decibels over 80 dB mapped to 0..1 (0 below 1e-4);
//   4 decibels over 120 dB mapped to 0..1 (0 below 1e-6).
// A value v lies at (hi - f(v)) x A / (hi - lo) along the amplitude axis of A
// pixels: hi at the top (vertical: the left edge), lo at the bottom.

#include <cstdint>

#include "core/YGraphicsTypes.h"

class YBitmap;
class YSampleBuffer;

// Draws samples first to last (inclusive) of every channel; even channels in
// evenColor, odd ones in oddColor. A bitmap without pixels raises "Bitmap is
// not initialized."; a source without frames, or an empty amplitude range
// (hi = lo), draws nothing. Samples outside the buffer count as 0, and so do
// samples that are not finite. The bitmap's line position is left at the last
// point of the last joined line.
void DrawWaveform(const YSampleBuffer& source, YBitmap& bitmap, bool vertical, int32_t first, int32_t last, double lo,
                  double hi, const YColor& evenColor, const YColor& oddColor, int32_t scale);

// The scale function of a mode.
double WaveformScale(float value, int32_t scale);
