#pragma once
// YLogFrequencyMapper: turns a linear-frequency magnitude spectrum (FFT bins)
// into a fixed number of columns spaced logarithmically between two
// frequencies. Columns closer together than one bin are interpolated between
// the logarithms of the bins (Catmull-Rom at local peaks, else linear);
// columns that span several bins take their maximum or mean.
//
// The spectrum handed to Map holds fftSize/2 + 1 magnitudes, bin 0 (DC) to bin
// fftSize/2 (Nyquist): when the top columns are clamped below the Nyquist
// frequency the interpolation reads that last bin.
//
//   mapper.Configure(4096, 1024, 48000.0, 20.0, 20000.0);   // set-up
//   mapper.Map(magnitudes, columns, true, false);           // per frame

#include <cstdint>

#include "dsp/YAlignedBuffer.h"

class YLogFrequencyMapper {
 public:
  YLogFrequencyMapper() = default;
  YLogFrequencyMapper(const YLogFrequencyMapper&) = delete;
  YLogFrequencyMapper& operator=(const YLogFrequencyMapper&) = delete;

  // The column frequencies: n columns (at least 1) from fmin to fmax, equally
  // spaced in log10. Returns whether anything changed.
  bool SetFrequencies(int32_t n, double fmin, double fmax);
  // Columns and bin positions for a spectrum of fftSize at sampleRate. Does
  // nothing when nothing differs from the last configuration. Set-up only: it
  // may allocate.
  void Configure(int32_t fftSize, int32_t n, double sampleRate, double fmin, double fmax);
  // Audio or GUI thread, once configured: writes the n column values to out
  // from fftSize/2 + 1 magnitudes. useMaximum: aggregated columns take the
  // largest bin, else the mean. directValues: interpolate the values as they
  // are, not their logarithms. Allocates nothing.
  void Map(const float* spectrum, float* out, bool useMaximum, bool directValues);
  // Frees the buffers; the next Configure recomputes everything.
  void Clear();

  int32_t GetColumnCount() const { return ColumnCount; }
  const float* GetFrequencies() const { return Frequencies.Data(); }
  const float* GetBinPositions() const { return BinPositions.Data(); }
  int32_t GetInterpolatedColumns() const { return InterpolatedColumns; }
  int32_t GetBinsNeeded() const { return BinsNeeded; }
  double GetColumnsPerDecade() const { return ColumnsPerDecade; }
  int32_t GetFFTSize() const { return FFTSize; }
  double GetSampleRate() const { return SampleRate; }
  // A buffer of fftSize/2 + 1 values (its last the Nyquist bin) for callers
  // that assemble their spectrum here; zeroed where it grew.
  float* GetSpectrumBuffer() { return SpectrumBuffer.Data(); }
  int32_t GetSpectrumLength() const { return SpectrumBuffer.Count(); }
  // The work buffer of binsNeeded values; a spectrum already assembled here is
  // not copied again.
  float* GetWorkBuffer() { return WorkBuffer.Data(); }

 private:
  YAlignedFloatArray Frequencies;
  int32_t ColumnCount = 0;
  double MinFrequency = 0.0;
  double MaxFrequency = 0.0;
  double LogMin = 0.0;
  double LogMax = 0.0;
  double ColumnsPerDecade = 0.0;
  YAlignedFloatArray SpectrumBuffer;
  YAlignedFloatArray BinPositions;
  int32_t InterpolatedColumns = 0;
  int32_t BinsNeeded = 0;
  // The bins from 0 that the interpolated columns read (at most BinsNeeded).
  int32_t InterpolatedBins = 0;
  YAlignedFloatArray WorkBuffer;
  // Per interpolated column: the bin below its position and the fraction of
  // the way to the next.
  YAlignedVector<int32_t> BinIndices;
  YAlignedVector<double> BinFractions;
  // The aggregated columns from AggregatedFirst on that span at least one
  // bin: column AggregatedFirst + j reads the bins from AggregateEdges[j] up
  // to AggregateEdges[j + 1]; the columns after them are 0.
  int32_t AggregatedFirst = 0;
  int32_t AggregatedCount = 0;
  YAlignedVector<int32_t> AggregateEdges;
  int32_t FFTSize = 0;
  double SampleRate = 0.0;
};
