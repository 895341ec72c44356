#include "dsp/YSpectrumAnalyzerCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "core/YScratchBuffer.h"
#include "dsp/YSideChainEqualizer.h"
#include "kernels/KernelTable.h"
#include "platform/YPlatformNumbers.h"
#include "platform/YVector.h"

namespace YSpectrumAnalyzerCoreDetail {

// Samples handled at once on the stack: channel mixes, decimation and the
// half-band cascade work through blocks of any length in pieces of this size
// (even, so that halving keeps its phase across pieces).
constexpr int32_t kChunk = 1024;
// The display bands of the five resolutions, and the columns between which
// neighbouring resolutions cross-fade.
constexpr int32_t kColumnStart[YSpectrumAnalyzerCore::ResolutionCount] = {613, 408, 203, 0, 0};
constexpr int32_t kColumnEnd[YSpectrumAnalyzerCore::ResolutionCount] = {1023, 818, 613, 408, 203};
constexpr int32_t kFadePoints[YSpectrumAnalyzerCore::ResolutionCount + 1] = {1023, 818, 613, 408, 203, 0};
// The anti-alias low-pass before decimation, in Hz.
constexpr double kAntiAliasFrequency = 24900.0;
// The shortest analysis window, in seconds.
constexpr double kShortestWindow = 0.02;
// The spectrum floor of the logarithmic averages and of the line's blend.
constexpr float kLevelFloor = 1e-10f;
// ln(10)/20: dB to nepers; and -6 log2(10): the peak isolation's attenuation
// exponent per unit of PeakDetection (-120 dB at 1).
constexpr double kNepersPerDb = 0.11512925464970228;
constexpr double kIsolationExponent = -19.931568569324174;
// Added per resolution step to the line's logarithms, so that the narrower
// bins of the lower resolutions meet the level of the higher ones.
constexpr float kResolutionLift = 0.31622776f;

// The truncating double-to-int conversion, limited to lo .. hi (NaN gives lo).
int32_t TruncateWithin(double value, int32_t lo, int32_t hi) {
  const int64_t v = PlatformTruncateToInt64(value);
  if (v == INT64_MIN || v < lo) return lo;
  return v > hi ? hi : int32_t(v);
}

}  // namespace YSpectrumAnalyzerCoreDetail

namespace spectrum_core = YSpectrumAnalyzerCoreDetail;

YSpectrumAnalyzerCore::YSpectrumAnalyzerCore() {
  std::copy(std::begin(spectrum_core::kColumnStart), std::end(spectrum_core::kColumnStart), ColumnStart);
  std::copy(std::begin(spectrum_core::kColumnEnd), std::end(spectrum_core::kColumnEnd), ColumnEnd);
  std::copy(std::begin(spectrum_core::kFadePoints), std::end(spectrum_core::kFadePoints), FadePoints);
}

YSpectrumAnalyzerCore::~YSpectrumAnalyzerCore() = default;

double YSpectrumAnalyzerCore::SectionQuality(int32_t k) {
  // Slope index 5 of the equalizer's cuts is the eighth order.
  return YSideChainEqualizer::ButterworthQuality(5, k + 1);
}

// ---------------------------------------------------------------------------
// Set-up

bool YSpectrumAnalyzerCore::Setup(double sampleRate, int32_t fftSize, int32_t topFrequency, double timeResolution) {
  if (!(sampleRate > 0.0 && sampleRate < 2147483648.0)) return false;
  if (fftSize < MinFFTSize || fftSize > MaxFFTSize || (fftSize & (fftSize - 1)) != 0) return false;

  InputRate = sampleRate;
  Decimation = 1;
  AnalysisRate = sampleRate;
  if (sampleRate > DecimationAbove) {
    // Down to 50 .. 100 kHz: by 2 up to 199999 Hz, by 4 up to 399999 Hz, ...
    const int32_t d = int32_t(sampleRate);
    int32_t factor = 1;
    if (d < 150000) {
      factor = d / 50000;
    } else {
      while (factor < d / 50000) factor <<= 1;
    }
    if (sampleRate / factor < 50000.0) factor /= 2;
    Decimation = std::max(factor, 1);
    for (int32_t k = 0; k < SectionCount; ++k)
      AntiAlias[k].Design(YFilterSection::LowPass, 0.0, spectrum_core::kAntiAliasFrequency, double(float(sampleRate)),
                          SectionQuality(k));
    AnalysisRate = sampleRate / Decimation;
  }

  FFT.SetSize(fftSize);
  FFT.PrepareWorkMemory();

  // The window shortens from the whole frame towards 20 ms as the time
  // resolution approaches 1; it covers the oldest samples of a frame.
  const int32_t shortest = spectrum_core::TruncateWithin(AnalysisRate * spectrum_core::kShortestWindow, 0, fftSize);
  const double reach = (1.0 - timeResolution) * (1.0 - timeResolution) * double(fftSize - shortest);
  const int32_t length = shortest + spectrum_core::TruncateWithin(reach, 0, fftSize - shortest);
  if (length != Window.GetLength()) Window.Create(length, Window.GetType(), false);
  WindowScale = Window.GetSum() > 0.0f ? 1.0f / Window.GetSum() : 0.0f;

  const int32_t bins = fftSize / 2 + 1;
  Frame.Resize(fftSize, false);
  Spectrum.Resize(bins, false);
  LineSpectrum.Resize(bins, false);
  HarmonicCopy.Resize(bins, false);

  DisplayMapper.Configure(fftSize, LineColumns, AnalysisRate, 20.0, double(topFrequency));
  // A quarter of any rate: each resolution halves the rate of the one above.
  for (int32_t k = 0; k < SectionCount; ++k)
    HalfBand[k].Design(YFilterSection::LowPass, 0.0, 1.0, 4.0, SectionQuality(k));
  double rate = AnalysisRate;
  const float* frequencies = DisplayMapper.GetFrequencies();
  for (int32_t r = 0; r < ResolutionCount; ++r, rate *= 0.5)
    ResolutionMappers[r].Configure(fftSize, ColumnEnd[r] - ColumnStart[r] + 1, rate, frequencies[ColumnStart[r]],
                                   frequencies[ColumnEnd[r]]);
  FFTSize = fftSize;
  return true;
}

void YSpectrumAnalyzerCore::SetWindowType(int32_t type) {
  if (type == Window.GetType() || !YSignalWindow::GetTypeName(type)) return;
  Window.Create(Window.GetLength(), type, false);
  WindowScale = Window.GetSum() > 0.0f ? 1.0f / Window.GetSum() : 0.0f;
}

void YSpectrumAnalyzerCore::SetPeakDetection(double amount, double thresholdDb) {
  PeakDetection = amount;
  PeakThreshold = thresholdDb;
}

bool YSpectrumAnalyzerCore::ConfigureEngine(YSpectrumEngine& engine, const YSpectrumEngineSettings& settings) {
  const double fraction = settings.overlapFraction;
  if (FFTSize == 0 || !(fraction >= 0.0 && fraction <= MaxOverlapFraction)) return false;
  YLocker lock(&engine.Lock);
  engine.Settings = settings;
  engine.Overlap = int32_t(double(FFTSize) * fraction) & ~3;
  const int32_t levels = settings.multiResolution ? ResolutionCount : 1;
  for (int32_t t = 0; t < YSpectrumAverager::CurveTypeCount; ++t) {
    for (int32_t r = 0; r < levels; ++r) {
      if (settings.curveEnabled[t])
        engine.EnsureAverager(r, t);
      else
        engine.DeleteAverager(r, t);
    }
  }
  double rate = AnalysisRate;
  for (int32_t r = 0; r < levels; ++r, rate *= 0.5) {
    const double framesPerSecond = rate / ((1.0 - fraction) * FFTSize);
    const int32_t frameCount = spectrum_core::TruncateWithin(settings.averageLength * framesPerSecond, 1, INT32_MAX);
    engine.SetupResolution(r, frameCount, FFTSize, framesPerSecond);
  }
  for (int32_t r = levels; r < ResolutionCount; ++r) engine.ClearResolution(r);
  return true;
}

void YSpectrumAnalyzerCore::ResetEngine(YSpectrumEngine& engine) {
  YLocker lock(&engine.Lock);
  for (auto& resolution : engine.Averagers)
    for (auto& averager : resolution)
      if (averager) averager->Reset();
}

void YSpectrumAnalyzerCore::EnsureConfigured(YSpectrumEngine& engine) {
  if (engine.Collectors[0].Samples.Count() != FFTSize) ConfigureEngine(engine, engine.Settings);
}

// ---------------------------------------------------------------------------
// Audio thread

void YSpectrumAnalyzerCore::AddSamples(YSpectrumEngine* const engines[2], int32_t channelMode,
                                       const float* const* channels, int32_t sampleCount, int32_t channelCount,
                                       int32_t engineIndex) {
  if (sampleCount <= 0 || channelCount < 1 || !channels || engineIndex < -1 || engineIndex > 1) return;
  YSpectrumEngine* engine = engines[engineIndex < 0 ? 0 : engineIndex];
  if (!engine) return;
  if (channelCount < 2) {
    FeedEngine(*engine, channels[0], sampleCount);
    return;
  }
  switch (channelMode) {
    case Left:
      FeedEngine(*engine, channels[0], sampleCount);
      return;
    case Right:
      FeedEngine(*engine, channels[1], sampleCount);
      return;
    case LeftAndRight:
      if (engineIndex < 0) {
        FeedEngine(*engine, channels[0], sampleCount);
        if (engines[1]) FeedEngine(*engines[1], channels[1], sampleCount);
        return;
      }
      break;  // a chosen engine analyses the mix
    case Mix:
      break;
    default:
      return;
  }
  alignas(32) float mix[spectrum_core::kChunk];
  const float scale = float(1.0 / channelCount);
  for (int32_t done = 0; done < sampleCount; done += spectrum_core::kChunk) {
    const int32_t m = std::min(spectrum_core::kChunk, sampleCount - done);
    if (channelCount == 2) {
      const float* a = channels[0] + done;
      const float* b = channels[1] + done;
      for (int32_t i = 0; i < m; ++i) mix[i] = 0.5f * a[i] + 0.5f * b[i];
    } else {
      YVector::Add(channels[0] + done, channels[1] + done, mix, m);
      for (int32_t c = 2; c < channelCount; ++c) YVector::AddInPlace(channels[c] + done, mix, m);
      YVector::MulConstantInPlace(scale, mix, m);
    }
    FeedEngine(*engine, mix, m);
  }
}

void YSpectrumAnalyzerCore::FeedEngine(YSpectrumEngine& engine, const float* samples, int32_t count) {
  if (count <= 0 || FFTSize == 0) return;
  EnsureConfigured(engine);
  if (Decimation >= 2)
    Decimate(engine, samples, count);
  else
    Collect(engine, samples, count);
}

void YSpectrumAnalyzerCore::Decimate(YSpectrumEngine& engine, const float* samples, int32_t count) {
  // The engine keeps its place in the current group of Decimation samples, so
  // that blocks of any size (automation splits blocks at odd places) keep one
  // sample in Decimation, the first of each group.
  if (engine.DecimationPhase >= Decimation) engine.DecimationPhase = 0;  // after a set-up to a lower factor
  alignas(32) float filtered[spectrum_core::kChunk];
  for (int32_t done = 0; done < count; done += spectrum_core::kChunk) {
    const int32_t m = std::min(spectrum_core::kChunk, count - done);
    gKernelTable.FilterChain(AntiAlias, engine.DecimationState, SectionCount, samples + done, filtered, m, 0);
    int32_t kept = 0;
    for (int32_t i = 0; i < m; ++i) {
      if (engine.DecimationPhase == 0) engine.DecimationHeld = filtered[i];
      if (++engine.DecimationPhase == Decimation) {
        filtered[kept++] = engine.DecimationHeld;  // kept <= i: read already
        engine.DecimationPhase = 0;
      }
    }
    Collect(engine, filtered, kept);
  }
}

void YSpectrumAnalyzerCore::Collect(YSpectrumEngine& engine, const float* samples, int32_t count) {
  YSpectrumCollector& collector = engine.Collectors[0];
  while (count > 0) {
    const int32_t take = std::min(FFTSize - collector.Fill, count);
    YVector::Copy(samples, collector.Samples.Data() + collector.Fill, take);
    collector.Fill += take;
    samples += take;
    count -= take;
    if (collector.Fill >= FFTSize) ProcessFrame(engine, 0);
  }
}

void YSpectrumAnalyzerCore::ProcessFrame(YSpectrumEngine& engine, int32_t resolution) {
  if (resolution < 0 || resolution >= ResolutionCount) return;
  YSpectrumCollector& collector = engine.Collectors[resolution];
  if (FFTSize == 0 || collector.Samples.Count() != FFTSize) return;
  if (resolution < ResolutionCount - 1 && engine.Settings.multiResolution) Cascade(engine, resolution);

  const int32_t length = std::min(Window.GetLength(), FFTSize);
  YVector::Mul(collector.Samples.Data(), Window.GetTable(), Frame.Data(), length);
  YVector::Zero(Frame.Data() + length, FFTSize - length);
  FFT.Forward(Frame.Data());

  // The block path only tries the lock: while the display reads the engine,
  // this frame is left out of the averages rather than waited for.
  YNoWaitScope::Locker lock(&engine.Lock);
  if (lock.IsHeld()) ComputeSpectrum(engine, Frame.Data(), resolution);
  const int32_t overlap = engine.Overlap;
  std::memmove(collector.Samples.Data(), collector.Samples.Data() + FFTSize - overlap,
               size_t(overlap) * sizeof(float));
  collector.Fill = overlap;
  if (lock.IsHeld() && resolution == 0) {
    // By index: a listener may remove itself.
    for (size_t i = 0; i < engine.Listeners.size(); ++i) engine.Listeners[i]->OnFrame(engine);
  }
}

void YSpectrumAnalyzerCore::Cascade(YSpectrumEngine& engine, int32_t resolution) {
  YSpectrumCollector& collector = engine.Collectors[resolution];
  YSpectrumCollector& next = engine.Collectors[resolution + 1];
  if (next.Samples.Count() != FFTSize) return;
  const float* source = collector.Samples.Data() + engine.Overlap;
  int32_t remaining = FFTSize - engine.Overlap;
  alignas(32) float filtered[spectrum_core::kChunk];
  while (remaining > 0) {
    const int32_t m = std::min(spectrum_core::kChunk, remaining);
    gKernelTable.FilterChain(HalfBand, collector.HalfBandState, SectionCount, source, filtered, m, 0);
    source += m;
    remaining -= m;
    // Every second filtered sample, the first on.
    const int32_t halved = (m + 1) / 2;
    for (int32_t j = 0; j < halved; ++j) filtered[j] = filtered[2 * j];
    for (int32_t at = 0; at < halved;) {
      const int32_t take = std::min(FFTSize - next.Fill, halved - at);
      YVector::Copy(filtered + at, next.Samples.Data() + next.Fill, take);
      next.Fill += take;
      at += take;
      if (next.Fill >= FFTSize) ProcessFrame(engine, resolution + 1);
    }
  }
}

void YSpectrumAnalyzerCore::ComputeSpectrum(YSpectrumEngine& engine, float* frame, int32_t resolution) {
  const int32_t bins = FFTSize / 2 + 1;
  float* spectrum = Spectrum.Data();
  // DC stands alone (its Perm partner is the Nyquist term, which gets the
  // frame's last bin, the one the display mapper reads at the top).
  PackedMagnitudes(frame, spectrum, FFTSize);
  YVector::MulConstantInPlace(WindowScale, spectrum, bins);
  if (PeakDetection - 1e-10 > 0.0 && FFTSize >= 10) IsolatePeaks(spectrum, bins);
  if (engine.Settings.logAveraging) {
    YVector::ThresholdLessThanInPlace(spectrum, bins, spectrum_core::kLevelFloor);
    YVector::Ln(spectrum, spectrum, bins);
  }
  const std::span<const float> magnitudes(spectrum, size_t(bins));
  for (auto& averager : engine.Averagers[resolution])
    if (averager) averager->Add(magnitudes);
}

void YSpectrumAnalyzerCore::IsolatePeaks(float* spectrum, int32_t bins) {
  // Only bins that stand above both neighbours on each side, and above the
  // threshold below the maximum, keep their level.
  const int32_t half = bins - 1;
  const double threshold = double(YVector::Max(spectrum, half)) *
                           std::exp(PeakThreshold * spectrum_core::kNepersPerDb);
  const float attenuation = float(std::exp2(PeakDetection * spectrum_core::kIsolationExponent));
  const float* s = spectrum;
  int32_t gap = 0;
  const int32_t limit = std::max(half, 5) - 2;
  for (int32_t k = 2; k < limit; ++k) {
    const bool peak = double(s[k]) > threshold && s[k - 1] < s[k] && s[k] > s[k + 1] && s[k - 2] < s[k - 1] &&
                      s[k + 2] < s[k + 1];
    if (!peak) continue;
    YVector::MulConstantInPlace(attenuation, spectrum + gap, k - gap);
    gap = k + 1;
  }
  YVector::MulConstantInPlace(attenuation, spectrum + gap, bins - gap);
}

// ---------------------------------------------------------------------------
// Display line

bool YSpectrumAnalyzerCore::PrepareLineSpectrum(YSpectrumEngine& engine, int32_t resolution, int32_t curveType,
                                                double deharmonize) {
  const int32_t bins = FFTSize / 2 + 1;
  float* spectrum = LineSpectrum.Data();
  const YSpectrumAverager* averager = engine.GetAverager(resolution, curveType);
  const int32_t got = averager ? std::min(averager->GetBinCount(), bins) : 0;
  if (averager) averager->Get(std::span<float>(spectrum, size_t(got)));
  if (engine.Settings.logAveraging) YVector::Exp(spectrum, spectrum, got);
  YVector::Zero(spectrum + got, bins - got);
  Deharmonize(spectrum, bins, deharmonize);
  return averager != nullptr;
}

void YSpectrumAnalyzerCore::ComputeLine(YSpectrumEngine& engine, float* line, int32_t curveType, double deharmonize) {
  YLocker lock(&engine.Lock);
  if (FFTSize == 0 || !engine.GetAverager(0, curveType)) {
    YVector::Zero(line, LineColumns);
    return;
  }
  if (!engine.Settings.multiResolution) {
    PrepareLineSpectrum(engine, 0, curveType, deharmonize);
    DisplayMapper.Map(LineSpectrum.Data(), line, true, false);
    return;
  }

  // Neighbouring resolutions cross-fade linearly between the logarithms; the
  // weights of a column add up to 1.
  alignas(32) float blend[LineColumns];
  YVector::Zero(line, LineColumns);
  for (int32_t r = 0; r < ResolutionCount; ++r) {
    PrepareLineSpectrum(engine, r, curveType, deharmonize);
    YVector::Zero(blend, LineColumns);
    ResolutionMappers[r].Map(LineSpectrum.Data(), blend + ColumnStart[r], true, false);
    YVector::ThresholdLessThanInPlace(blend, LineColumns, spectrum_core::kLevelFloor);
    YVector::Ln(blend, blend, LineColumns);
    const int32_t width = ColumnEnd[r] - ColumnStart[r] + 1;
    if (r > 0) YVector::AddConstantInPlace(float(r) * spectrum_core::kResolutionLift, blend + ColumnStart[r], width);
    if (r < ResolutionCount - 1) {
      const int32_t from = FadePoints[r + 2];
      const int32_t c = FadePoints[r + 1] - FadePoints[r + 2] + 1;
      for (int32_t k = 0; k < c; ++k) blend[from + k] *= float(double(k) / c);
    }
    if (r > 0) {
      const int32_t from = FadePoints[r + 1];
      const int32_t c = FadePoints[r] - FadePoints[r + 1] + 1;
      for (int32_t k = 0; k < c; ++k) blend[from + k] *= float(1.0 - double(k) / c);
    }
    YVector::AddInPlace(blend + ColumnStart[r], line + ColumnStart[r], width);
  }
  YVector::Exp(line, line, LineColumns);
}

void YSpectrumAnalyzerCore::ApplyPrefilter(float*) {}

void YSpectrumAnalyzerCore::Deharmonize(float* x, int32_t n, double amount) {
  if (!(amount > 1e-10) || n < 2) return;
  const float maximum = YVector::Max(x, n);
  if (!(maximum > 1e-5f)) return;

  // The harmonic sums come from the spectrum as it was before both passes.
  alignas(32) float local[spectrum_core::kChunk];
  YScratchBuffer* scratch = nullptr;
  float* g = local;
  if (n > spectrum_core::kChunk) {
    if (n <= HarmonicCopy.Count()) {
      g = HarmonicCopy.Data();
    } else {
      scratch = YScratchBuffer::Acquire(int32_t(size_t(n) * sizeof(float)));
      g = scratch->Buffer;
    }
  }
  YVector::Copy(x, g, n);

  const float v = float(std::pow(1.0 - amount, 16.0));
  for (int32_t h = 2; h <= 3; ++h) {
    const int32_t last = (n - 2) / h + 1;
    for (int32_t k = 1; k <= last; ++k) {
      float sum = 0.0f;
      for (int32_t j = h * k - h + 1; j <= h * k && j < n; ++j) sum += g[j];
      const float weighted = x[k] * sum;
      x[k] = weighted + v * (x[k] - weighted);
    }
    x[0] *= v;
    for (int32_t k = last + 1; k < n; ++k) x[k] *= v;
  }
  ReleaseScratchBuffer(scratch);

  const float newMaximum = YVector::Max(x, n);
  if (newMaximum > 1e-20f) YVector::MulConstantInPlace(float(double(maximum) / newMaximum), x, n);
}
