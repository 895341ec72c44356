#include "dsp/YLogFrequencyMapper.h"

#include <algorithm>
#include <cmath>

#include "kernels/KernelTable.h"
#include "platform/YVector.h"

namespace {

constexpr double kTolerance = 1e-10;
constexpr double kLn10 = 2.302585092994046;
// Keeps the logarithm of an empty bin finite.
constexpr float kLogFloor = 1e-15f;

bool Differs(double a, double b) { return std::fabs(a - b) >= kTolerance; }

}  // namespace

bool YLogFrequencyMapper::SetFrequencies(int32_t n, double fmin, double fmax) {
  n = std::max(n, 1);
  if (n == ColumnCount && !Differs(fmin, MinFrequency) && !Differs(fmax, MaxFrequency)) return false;
  ColumnCount = n;
  MinFrequency = fmin;
  MaxFrequency = fmax;
  LogMin = std::log10(fmin);
  LogMax = std::log10(fmax);
  ColumnsPerDecade = n / (LogMax - LogMin);
  Frequencies.Resize(n, false);
  const double step = n > 1 ? (LogMax - LogMin) / (n - 1) : 0.0;
  for (int32_t i = 0; i < n; ++i) Frequencies[i] = float(std::exp((LogMin + i * step) * kLn10));
  return true;
}

void YLogFrequencyMapper::Configure(int32_t fftSize, int32_t n, double sampleRate, double fmin, double fmax) {
  const bool columnsChanged = SetFrequencies(n, fmin, fmax);
  if (!columnsChanged && fftSize == FFTSize && !Differs(sampleRate, SampleRate)) return;
  FFTSize = fftSize;
  SampleRate = sampleRate;
  n = ColumnCount;

  // The clamp is 1 Hz below Nyquist, so the top columns share one position.
  const double top = sampleRate / 2.0 - 1.0;
  const double binsPerHz = (2.0 * std::floor(fftSize / 2.0)) / sampleRate;
  BinPositions.Resize(n, false);
  for (int32_t i = 0; i < n; ++i) BinPositions[i] = float(std::min(double(Frequencies[i]), top) * binsPerHz);

  const int32_t oldLength = SpectrumBuffer.Count();
  SpectrumBuffer.Resize(std::max(fftSize / 2, 0) + 1, false);
  if (SpectrumBuffer.Count() > oldLength)
    YVector::Zero(SpectrumBuffer.Data() + oldLength, SpectrumBuffer.Count() - oldLength);

  InterpolatedColumns = n;
  for (int32_t i = 1; i < n; ++i) {
    if (double(BinPositions[i]) - double(BinPositions[i - 1]) > 1.0) {
      InterpolatedColumns = i;
      break;
    }
  }
  BinsNeeded = int32_t(BinPositions[n - 1]) + 2;
  // The interpolation reads the bins from k - 1 to k + 2 around each
  // interpolated column's position k; the logarithms of the bins above are
  // never read.
  InterpolatedBins = 0;
  if (InterpolatedColumns > 0)
    InterpolatedBins = std::min(BinsNeeded, int32_t(BinPositions[InterpolatedColumns - 1]) + 3);
  WorkBuffer.Resize(BinsNeeded, false);

  BinIndices.Resize(InterpolatedColumns, false);
  BinFractions.Resize(InterpolatedColumns, false);
  for (int32_t i = 0; i < InterpolatedColumns; ++i) {
    BinIndices[i] = int32_t(BinPositions[i]);
    BinFractions[i] = double(BinPositions[i]) - BinIndices[i];
  }
  // The bin ranges of the aggregated columns, up to the first that spans no
  // bin.
  AggregatedFirst = std::max(InterpolatedColumns, 1);
  AggregateEdges.Resize(std::max(n - AggregatedFirst + 1, 1), false);
  AggregatedCount = 0;
  if (AggregatedFirst < n) AggregateEdges[0] = int32_t(BinPositions[AggregatedFirst - 1]);
  for (int32_t i = AggregatedFirst; i < n; ++i) {
    const int32_t end = int32_t(BinPositions[i]);
    if (end <= AggregateEdges[AggregatedCount]) break;
    AggregateEdges[++AggregatedCount] = end;
  }
}

void YLogFrequencyMapper::Map(const float* spectrum, float* out, bool useMaximum, bool directValues) {
  const int32_t n = ColumnCount;
  if (n <= 0 || BinsNeeded <= 0) return;
  WorkBuffer.Resize(BinsNeeded, false);
  float* work = WorkBuffer.Data();
  // Only the bins the interpolation reads.
  const int32_t bins = InterpolatedBins;
  if (spectrum != work) YVector::Copy(spectrum, work, bins);
  if (!directValues) {
    YVector::AddConstantInPlace(kLogFloor, work, bins);
    gKernelTable.LogArrayFloat(work, work, bins);
  }

  // The interpolated columns: the Catmull-Rom cubic through the four bins
  // around a local peak, a straight line elsewhere and at the ends.
  const int32_t interpolated = InterpolatedColumns;
  gKernelTable.InterpolateBinsFloat(out, work, BinIndices.Data(), BinFractions.Data(), interpolated, BinsNeeded);
  if (!directValues) gKernelTable.ExpArrayFloat(out, out, interpolated);

  // Aggregated columns read the spectrum as it was passed in.
  const int32_t first = AggregatedFirst;
  const int32_t count = AggregatedCount;
  const int32_t* edges = AggregateEdges.Data();
  if (useMaximum) {
    for (int32_t j = 0; j < count; ++j) out[first + j] = YVector::Max(spectrum + edges[j], edges[j + 1] - edges[j]);
  } else {
    gKernelTable.BinMeansFloat(out + first, spectrum, edges, count);
  }
  if (first + count < n) YVector::Zero(out + first + count, n - first - count);
}

void YLogFrequencyMapper::Clear() {
  Frequencies.Resize(0, true);
  SpectrumBuffer.Resize(0, true);
  BinPositions.Resize(0, true);
  WorkBuffer.Resize(0, true);
  BinIndices.Resize(0, true);
  BinFractions.Resize(0, true);
  AggregateEdges.Resize(0, true);
  AggregatedFirst = 0;
  AggregatedCount = 0;
  ColumnCount = 0;
  InterpolatedColumns = 0;
  InterpolatedBins = 0;
  BinsNeeded = 0;
  FFTSize = 0;
  SampleRate = 0.0;
}
