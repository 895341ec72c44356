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
//
// YWaveformPass is one drawing taken apart, for DrawWaveform and for the
// multi-threaded YWaveformRenderer: the joined lines of every channel, and the
// column path's three steps (a column's extremes, the join to the previous
// column, the plot of the joined span). A column's samples and pixels depend
// only on its index, so columns may be taken out of order and on several
// threads; only the join runs from the first column to the last.

#include <cstdint>
#include <limits>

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
// The amplitude range (lo, hi) of a window given as fractions of the scale
// mode's range: -1..1 for mode 0, as given for the others.
void GetWaveformAmplitudeRange(double from, double to, int32_t scale, double& lo, double& hi);

// The level gate a drawing sees its samples through: magnitudes below Floor
// count as 0, magnitudes above Ceiling are limited to it (both linear). The
// default lets every sample through. The gate never reverses the order of two
// samples, so a column's gated extremes are the gated extremes of its samples.
struct YWaveformLevels {
  double Floor = 0.0;
  float Ceiling = std::numeric_limits<float>::infinity();

  float Apply(float value) const;
};

class YWaveformPass {
 public:
  // The bitmap must have pixels (DrawWaveform checks it).
  YWaveformPass(const YSampleBuffer& source, YBitmap& bitmap, bool vertical, int32_t first, int32_t last, double lo,
                double hi, const YColor& evenColor, const YColor& oddColor, int32_t scale,
                const YWaveformLevels& levels = YWaveformLevels{});

  // Whether anything is drawn: frames, a 32-bit bitmap and hi != lo.
  bool IsDrawable() const;
  // Whether the range has at least one sample per pixel of the time axis, so
  // that it is drawn as columns.
  bool UsesColumns() const { return Count - 1 >= Time; }
  // The pixels of the time axis: the columns of the column path.
  int32_t GetTime() const { return Time; }
  int32_t GetChannelCount() const;

  // The joined lines of every channel (a range shorter than the time axis).
  void DrawLines();
  // The extremes of a column's samples of one channel, gated, limited to
  // -1..1 (no samples: both 0).
  void GetColumnExtremes(int32_t channel, int32_t column, float& low, float& high) const;
  // Joins a column's extremes with the previous column's joined pair, which
  // becomes this column's.
  static void JoinColumn(float& low, float& high, float& previousLow, float& previousHigh);
  // Plots one joined column of a channel, within the bitmap's clip rectangle.
  void PlotColumn(int32_t channel, int32_t column, float low, float high);

 private:
  // The amplitude coordinate of a value already scaled.
  int32_t Coord(double scaled) const;
  // Sample index of the range (0 at first), gated; 0 outside the buffer.
  float SampleAt(const float* channel, int64_t index) const;
  void DrawChannelLines(int32_t channel);

  const YSampleBuffer& Source;
  YBitmap& Bitmap;
  bool Vertical;
  int32_t First;
  // Samples of the range: last - first + 1 (0 or less: none).
  int64_t Count;
  int32_t Frames;
  int32_t Time;
  int32_t Amplitude;
  double Lo;
  double Hi;
  double Factor;
  YColor EvenColor;
  YColor OddColor;
  int32_t Scale;
  YWaveformLevels Levels;
};
