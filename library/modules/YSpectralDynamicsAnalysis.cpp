// YSpectralDynamics: the choice of FFT size and overlap, the column mapping,
// and the per-frame analysis that turns spectra into per-bin gains.

#include <algorithm>
#include <cmath>

#include "kernels/KernelTable.h"
#include "modules/YSpectralDynamics.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "platform/YVector.h"

namespace {

// The FFT size at 48 kHz for quality 0; each quality step doubles it.
constexpr double BaseFFTSize = 512.0;
constexpr double BaseRate = 48000.0;
constexpr double MinOverlap = 0.5;
constexpr double MaxOverlap = 0.99999;
// The resolution's default (seconds): its hop at the FFT size is the delay
// over which each frame's work spreads.
constexpr double SpreadResolution = 0.01;
// Input gains closer to 1 than this are not applied.
constexpr double InputGainTolerance = 1e-5;
constexpr double UnityTolerance = 1e-10;
// Slopes below these (dB per octave) are no slope.
constexpr double MinSlope = 0.01;
constexpr double SlopeTolerance = 1e-4;

int32_t NextPowerOfTwo(int32_t value) {
  int32_t power = 1;
  while (power < value && power < (1 << 30)) power <<= 1;
  return power;
}

}  // namespace

int32_t YSpectralDynamics::ComputeFFTSize() const {
  const int32_t quality = std::clamp(QualityParameter.GetIndex(), 0, QualityCount - 1);
  const double raw = std::nearbyint(InternalSampleRate * std::ldexp(BaseFFTSize, quality) / BaseRate);
  if (!(raw >= 3.0)) return 2;
  const int32_t wanted = raw < double(1 << 30) ? int32_t(raw) : (1 << 30);
  const int32_t upper = NextPowerOfTwo(wanted);
  const int32_t lower = upper / 2;
  const int32_t n = std::abs(upper - wanted) < std::abs(lower - wanted) ? upper : lower;
  return std::max(n, 2);
}

double YSpectralDynamics::ComputeOverlap(int32_t n) const {
  const double overlap = 1.0 - ResolutionParameter.GetNumber() * InternalSampleRate / double(n);
  return std::clamp(overlap, MinOverlap, MaxOverlap);
}

int32_t YSpectralDynamics::ComputeSpreadDelay(int32_t n) const {
  if (n < 2) return 0;
  const double overlap = std::clamp(1.0 - SpreadResolution * InternalSampleRate / double(n), MinOverlap, MaxOverlap);
  // The overlap in samples as the block processor takes it.
  const int32_t overlapSamples = std::clamp(int32_t(std::trunc(overlap * double(n))), 0, n - 1);
  return n - overlapSamples;
}

void YSpectralDynamics::ConfigureFFT(bool force) {
  const int32_t n = ComputeFFTSize();
  FFTSize = n;
  const double overlap = ComputeOverlap(n);
  FrameRate = std::max(int32_t(std::nearbyint(InternalSampleRate / ((1.0 - overlap) * double(n)))), 1);

  const int32_t analysis = FFTProcessor.AnalysisChannels;
  const bool sized = ChannelWorkBuffers.GetCount() == analysis && analysis > 0 && ChannelWorkBuffers[0].Count() == n;
  if (force || !sized) {
    ChannelWorkBuffers.Truncate(analysis);
    ChannelWorkBuffers.Grow(analysis);
    for (int32_t a = 0; a < analysis; ++a) {
      YAlignedFloatArray& gains = ChannelWorkBuffers[a];
      gains.Resize(n, n < gains.Count());
      // DC and Nyquist keep this 1 for good; the frames write the rest.
      YVector::Set(1.0f, gains.Data(), n);
    }
  }

  FFTProcessor.Owner = this;
  FFTProcessor.InputSets = YSpectralFrameProcessor::SetCount;
  FFTProcessor.OutputSets = 1;
  FFTProcessor.Channels = GetChannelCount();
  FFTProcessor.ChannelStride = GetChannelStride();
  FFTProcessor.SynthesisWindow = true;
  // The gains multiply the processed spectra in place (the last stage of a
  // frame, after every read of them).
  FFTProcessor.OutputFramesInputSet = YSpectralFrameProcessor::MainSet;
  FFTProcessor.Overlap = overlap;
  FFTProcessor.BlockSize = n;
  SpreadDelay = ComputeSpreadDelay(n);
  FFTProcessor.SpreadDelay = SpreadDelay;
  // The sets the settings do not use get no blocks until they do.
  FFTProcessor.DeferredInputSets = ((1u << YSpectralFrameProcessor::SetCount) - 1u) & ~GetUsedInputSets();
  FFTProcessor.Setup();
  if (force) FFTProcessor.Reset();
}

uint32_t YSpectralDynamics::GetUsedInputSets() const {
  uint32_t used = 1u << YSpectralFrameProcessor::MainSet;
  // The look-ahead as the parameter asks for it and as the update hook
  // applied it: either may be ahead of the other.
  if (DynamicsBlock.LookAheadActive || LookAheadParameter.GetNumber() > 0.0 ||
      LookAheadParameter.GetProcessingNumber() > 0.0)
    used |= 1u << YSpectralFrameProcessor::DetectionSet;
  if (DetectorInputParameter.GetIndex() != DetectorInput) used |= 1u << YSpectralFrameProcessor::SideChainSet;
  return used;
}

void YSpectralDynamics::MakeUsedInputSets() {
  // Never on the audio thread: a host change there asks the GUI tick.
  if (YNoWaitScope::IsActive()) {
    TryPostOnce(InputSetsRequest, this);
    return;
  }
  uint32_t wanted = 0;
  int32_t channels = 0, n = 0;
  {
    YLocker lock(&GetProcessingLock());
    wanted = GetUsedInputSets() & FFTProcessor.GetMissingInputSets();
    channels = FFTProcessor.Channels;
    n = FFTProcessor.BlockSize;
  }
  if (wanted == 0 || n < 2 || channels < 1) return;
  // Made without the lock, so that a block meets it busy only for the
  // hand-over; what the hand-over gives back is freed after it.
  YAlignedVector<float> blocks[YSpectralFrameProcessor::SetCount];
  for (int32_t s = 0; s < YSpectralFrameProcessor::SetCount; ++s) {
    if (((wanted >> s) & 1u) != 0) blocks[s] = YFFTProcessor::MakeInputBlocks(channels, n);
  }
  YLocker lock(&GetProcessingLock());
  for (int32_t s = 0; s < YSpectralFrameProcessor::SetCount; ++s) {
    if (((wanted >> s) & 1u) == 0) continue;
    const int32_t seed = s == YSpectralFrameProcessor::DetectionSet ? YSpectralFrameProcessor::MainSet : -1;
    FFTProcessor.InstallInputBlocks(s, blocks[s], seed);
  }
}

// Audio thread, from the update hook.
void YSpectralDynamics::FollowFFTParameters() {
  const int32_t n = ComputeFFTSize();
  if (n != FFTSize || ChannelWorkBuffers.GetCount() != FFTProcessor.AnalysisChannels) {
    // A new size means new buffers and a new latency: the set-up runs off the
    // audio thread, and the frames keep the current size until then.
    const bool posted = TryPostOnce(FFTSetupRequest, this);
    FFTSetupPending.store(!posted, std::memory_order_release);
    return;
  }
  FFTSetupPending.store(false, std::memory_order_release);
  const double overlap = ComputeOverlap(n);
  if (overlap == FFTProcessor.Overlap) return;
  // The same size: the processor takes the new hop without allocating.
  FrameRate = std::max(int32_t(std::nearbyint(InternalSampleRate / ((1.0 - overlap) * double(n)))), 1);
  FFTProcessor.Overlap = overlap;
  FFTProcessor.Setup();
}

void YSpectralDynamics::GetAnalysisKey(double* key) const {
  key[0] = InternalSampleRate;
  key[1] = double(FFTSize);
  key[2] = SmoothnessParameter.GetNumber();
  key[3] = SlopeParameter.GetNumber();
}

void YSpectralDynamics::ConfigureAnalysis() {
  // A host change inside a no-wait scope only tries the lock; when the frames
  // hold it, the update hook before the next block configures instead.
  YNoWaitScope::Locker lock(&GetProcessingLock());
  if (!lock.IsHeld()) {
    UpdatePending.store(true);
    return;
  }
  const double rate = InternalSampleRate;
  if (rate < 1.0 || FFTSize < 2) return;
  GetAnalysisKey(LastAnalysisKey);
  AnalysisCurrent = true;
  LogFrequencyMapper.Configure(FFTSize, ColumnCount, rate, MinFrequency, MaxFrequency);
  const float* positions = LogFrequencyMapper.GetBinPositions();
  for (int32_t i = 0; i < ColumnCount - 1; ++i) ColumnBinEnds[i] = 2 * int32_t(std::nearbyint(positions[i]));
  ColumnBinEnds[ColumnCount - 1] = FFTSize;
  SmoothingKernel.Configure(std::min(SmoothnessParameter.GetNumber() * ColumnCount, double(ColumnCount)), 0.0);
  const double slope = SlopeParameter.GetNumber();
  SlopeFactor = slope < MinSlope || std::fabs(slope) < SlopeTolerance ? 1.0 : std::exp(slope * SlopePerColumn);
  double gain = 1.0;
  for (double& columnGain : SlopeGains) {
    columnGain = gain;
    gain *= SlopeFactor;
  }
  RefreshRequest.store(true, std::memory_order_release);
}

// Audio thread, under the processing lock.
void YSpectralDynamics::AnalyseFrame(int32_t source, float* const* spectra, int32_t n) {
  for (int32_t part = 0; part < AnalysisParts; ++part) AnalyseFramePart(source, part, spectra, n);
}

bool YSpectralDynamics::FrameFitsLists(int32_t n) const {
  const int32_t analysis = FFTProcessor.AnalysisChannels;
  const bool summed = analysis == 1 && GetChannelCount() > 2;
  return (!summed || (FFTProcessor.WorkSpectra.GetCount() >= 1 && FFTProcessor.WorkSpectra[0].Count() >= n)) &&
         FFTProcessor.AnalysisColumns.GetCount() >= analysis && FFTProcessor.StoredColumns.GetCount() >= analysis &&
         FFTProcessor.FrameColumns.GetCount() >= analysis && ChannelWorkBuffers.GetCount() >= analysis &&
         GetColumnDetectorCount() >= analysis * ColumnCount && ChannelBuffers[0].Count() >= analysis * ColumnCount &&
         LogFrequencyMapper.GetFFTSize() == n && LogFrequencyMapper.GetSpectrumLength() >= n / 2 + 1;
}

// Audio thread, under the processing lock.
void YSpectralDynamics::AnalyseFramePart(int32_t source, int32_t part, float* const* spectra, int32_t n) {
  const int32_t channels = GetChannelCount();
  if (channels < 1 || n < 2) return;
  // The set-up sized everything for the analysis channels and N; a frame
  // that does not fit (a set-up is pending) changes nothing.
  if (!FrameFitsLists(n)) return;
  if (part == 0) {
    // What the whole analysis of this source follows, fixed at its start.
    AnalysisDisplay = IsAnalyserDisplayAttached();
    // The capture sums the levels of analysis channel 0: they are kept while
    // a capture runs, display or not.
    AnalysisCapturing = CaptureFrames >= 0;
    AnalysisMode = DetectorInputParameter.GetIndex();
    MapToColumns(spectra, n);
    return;
  }
  if (part == 1) {
    FinishColumns(source, n);
    return;
  }
  // The detection columns of a combination wait for the side-chain's.
  if (AnalysisMode >= DetectorSum && source == SourceDetection) return;
  if (part <= DetectorSlices + 1) {
    const int32_t first = (part - 2) * ColumnCount / DetectorSlices;
    RunColumnDetectors(first, (part - 1) * ColumnCount / DetectorSlices, n);
    return;
  }
  SpreadColumnGains(n);
}

// Audio thread: the spectra of a source mapped onto the columns, per
// analysis channel.
void YSpectralDynamics::MapToColumns(float* const* spectra, int32_t n) {
  const int32_t analysis = FFTProcessor.AnalysisChannels;
  const int32_t channels = GetChannelCount();
  const int32_t step = analysis >= 2 ? 1 : channels;
  for (int32_t a = 0; a < channels && a < analysis; a += step) {
    if (ChannelWorkBuffers[a].Count() < n) continue;
    // The spectrum analysed: the channel's own, or for the linked analysis the
    // average complex spectrum of the channels (two summed by the magnitude
    // pass itself, more first summed into the working copy), times the
    // detector's input gain. A gain of 1 multiplies exactly.
    const float* spectrum = spectra[a];
    const float* other = nullptr;
    float meanGain = 1.0f;
    if (analysis == 1 && channels != 1) {
      meanGain = float(1.0 / double(channels));
      if (channels == 2) {
        other = spectra[1];
      } else {
        float* sum = FFTProcessor.WorkSpectra[0].Data();
        YVector::Copy(spectra[0], sum, n);
        for (int32_t c = 1; c < channels; ++c) gKernelTable.AddFloat(sum, spectra[c], n);
        spectrum = sum;
      }
    }
    const double inputGain = DynamicsBlock.InputGain;
    const float g = std::fabs(inputGain - 1.0) >= InputGainTolerance ? float(inputGain) : 1.0f;

    // Magnitudes of the bins over the window's sum; the first pair (DC and
    // Nyquist) as one complex value, and the Nyquist bin once more at the end
    // for the mapper. The mapper writes every column.
    float* magnitudes = LogFrequencyMapper.GetSpectrumBuffer();
    const int32_t half = n / 2;
    const double windowSum = double(FFTProcessor.GetWindowSum());
    const double w = windowSum != 0.0 ? 1.0 / windowSum : 1.0;
    const float scale = std::fabs(w - 1.0) >= UnityTolerance ? float(w) : 1.0f;
    gKernelTable.ScaledMagnitudeFloat(magnitudes, spectrum, other, half, meanGain, g, scale);
    const float nyquist = other != nullptr ? spectrum[1] + other[1] : spectrum[1];
    magnitudes[half] = std::fabs(nyquist * meanGain * g) * scale;
    LogFrequencyMapper.Map(magnitudes, FFTProcessor.FrameColumns[a].Data(), false, false);
  }
}

// Audio thread: the columns smoothed, sloped and weighted (combined with
// the detection columns for a combination), per analysis channel.
void YSpectralDynamics::FinishColumns(int32_t source, int32_t n) {
  const int32_t analysis = FFTProcessor.AnalysisChannels;
  const int32_t channels = GetChannelCount();
  const int32_t mode = AnalysisMode;
  const int32_t step = analysis >= 2 ? 1 : channels;
  const float* weights = SpectrumBuffers[4];
  for (int32_t a = 0; a < channels && a < analysis; a += step) {
    if (ChannelWorkBuffers[a].Count() < n) continue;
    float* x = FFTProcessor.FrameColumns[a].Data();
    SmoothingKernel.ApplyWeighted(x, x, ColumnCount, true);
    if (std::fabs(SlopeFactor - 1.0) >= UnityTolerance)
      gKernelTable.MultiplyDoubleGainsFloat(x, x, SlopeGains, ColumnCount);

    if (mode >= DetectorSum) {
      float* stored = FFTProcessor.StoredColumns[a].Data();
      if (source == SourceDetection) {
        // The side-chain call of this frame combines them.
        YVector::Copy(x, stored, ColumnCount);
        continue;
      }
      const float* y = stored;
      for (int32_t i = 0; i < ColumnCount; ++i) {
        switch (mode) {
          case DetectorSum:
            x[i] = x[i] + y[i];
            break;
          case DetectorInputMinus:
            x[i] = std::max(x[i] - y[i], 0.0f);
            break;
          case DetectorSideChainMinus:
            x[i] = std::max(y[i] - x[i], 0.0f);
            break;
          case DetectorMultiply:
            x[i] = x[i] * y[i];
            break;
          case DetectorMaximum:
            x[i] = std::max(x[i], y[i]);
            break;
          default:
            x[i] = std::min(x[i], y[i]);
            break;
        }
      }
    }
    if (!UseMaximumParameter.IsOn()) {
      float* powers = FFTProcessor.AnalysisColumns[a].Data();
      gKernelTable.MultiplyFloat(powers, x, weights, ColumnCount);
      gKernelTable.MultiplyFloat(powers, powers, powers, ColumnCount);
    }
  }
}

// Audio thread: the column detectors from column `first` to `end`
// (exclusive) of every analysis channel; with "Use maximum frequency" the
// one detector of each channel, in the slice that starts at column 0.
void YSpectralDynamics::RunColumnDetectors(int32_t firstColumn, int32_t endColumn, int32_t n) {
  const int32_t analysis = FFTProcessor.AnalysisChannels;
  const int32_t channels = GetChannelCount();
  const int32_t step = analysis >= 2 ? 1 : channels;
  const bool display = AnalysisDisplay;
  const bool capturing = AnalysisCapturing;
  const float* weights = SpectrumBuffers[4];
  const float* thresholds = SpectrumBuffers[5];
  for (int32_t a = 0; a < channels && a < analysis; a += step) {
    if (ChannelWorkBuffers[a].Count() < n) continue;
    const float* x = FFTProcessor.FrameColumns[a].Data();
    const int32_t first = a * ColumnCount;
    float* gains = ChannelBuffers[2].Data() + first;
    float* levels = ChannelBuffers[0].Data() + first;
    float* mixed = ChannelBuffers[3].Data() + first;
    const float* powers = FFTProcessor.AnalysisColumns[a].Data();
    if (UseMaximumParameter.IsOn()) {
      if (firstColumn != 0) continue;
      // One detector, the first of the channel, hears the loudest column and
      // sets the gain of the whole spectrum, in its record.
      ColumnBank.Release(DetectorChannelPointers.Data(), DetectorChannelPointers.Count());
      int32_t loudest = 0;
      for (int32_t i = 1; i < ColumnCount; ++i) {
        if (x[i] > x[loudest]) loudest = i;
      }
      const double level = double(weights[loudest]) * double(x[loudest]);
      const float gain =
          float(ColumnBank.GetRecordGain(DynamicsBlock, DetectorChannelPointers.Data(), first, level * level));
      YVector::Set(gain, gains, ColumnCount);
      const float mix = float(MixGain(gain));
      if (display || capturing) YVector::Mul(thresholds, x, levels, ColumnCount);
      if (display) YVector::Set(mix, mixed, ColumnCount);
      continue;
    }
    // The slice's detectors step together, their state kept over the columns
    // of every analysis channel (the wide builds run their logarithms and
    // exponentials over the slice at once).
    YLevelDetector* const* records = DetectorChannelPointers.Data();
    DynamicsBlock.GetBankGains(ColumnBank, records, GetColumnDetectorCount(), powers + firstColumn,
                               gains + firstColumn, first + firstColumn, endColumn - firstColumn);
    if (!capturing && !display) continue;
    // The bank's levels: the own columns' always, the first records' while
    // it holds them.
    const double* bankLevels = ColumnBank.GetLevels() + first;
    const int32_t lent = ColumnBank.Holds() ? 0 : ColumnBank.GetLentCount() - first;
    for (int32_t i = firstColumn; i < endColumn; ++i) {
      const double level = i < lent ? records[first + i]->Level : bankLevels[i];
      levels[i] = float(level) * thresholds[i];
      if (display) mixed[i] = float(MixGain(gains[i]));
    }
  }
}

// Audio thread: the columns' gains smoothed, equalised and spread onto the
// Perm indices of every analysis channel.
void YSpectralDynamics::SpreadColumnGains(int32_t n) {
  const int32_t analysis = FFTProcessor.AnalysisChannels;
  const int32_t channels = GetChannelCount();
  const int32_t step = analysis >= 2 ? 1 : channels;
  const bool display = AnalysisDisplay;
  const float* equaliser = SpectrumBuffers[6];
  for (int32_t a = 0; a < channels && a < analysis; a += step) {
    if (ChannelWorkBuffers[a].Count() < n) continue;
    const int32_t first = a * ColumnCount;
    float* gains = ChannelBuffers[2].Data() + first;
    float* levels = ChannelBuffers[0].Data() + first;
    const float* mixed = ChannelBuffers[3].Data() + first;
    if (UseMaximumParameter.IsOn()) {
      MinimumGain = float(MixGain(gains[0]));
    } else {
      // The smallest gain (mixed, when shown) of the channel.
      const float smallest = gKernelTable.SmallestFloat(display ? mixed : gains, ColumnCount, 1.7e38f);
      MinimumGain = display ? smallest : float(MixGain(smallest));
      SpectrumSmoothingKernel.ApplyWeighted(gains, gains, ColumnCount, true);
    }
    if (ApplyEQParameter.IsOn()) YVector::MulInPlace(equaliser, gains, ColumnCount);
    if (display) YVector::Mul(levels, gains, ChannelBuffers[1].Data() + first, ColumnCount);

    // The gains onto the Perm indices, a run of indices per column; DC and
    // Nyquist (0 and 1) stay 1.
    const int32_t length = std::min(ChannelWorkBuffers[a].Count(), n);
    gKernelTable.FillRunsFloat(ChannelWorkBuffers[a].Data(), gains, ColumnBinEnds, ColumnCount, 2, length);
  }
}

// Audio thread, under the processing lock.
void YSpectralDynamics::FinishFrame() {
  if (CaptureFrames >= 0 && ChannelBuffers[0].Count() >= ColumnCount) {
    YVector::AddInPlace(ChannelBuffers[0].Data(), SpectrumBuffers[3], ColumnCount);
    ++CaptureFrames;
  }
  if (!IsAnalyserDisplayAttached() || ChannelBuffers[0].Count() < ColumnCount) return;
  // The display graphs read these under the same lock.
  YVector::Copy(ChannelBuffers[0].Data(), SpectrumBuffers[0], ColumnCount);
  YVector::Copy(ChannelBuffers[1].Data(), SpectrumBuffers[1], ColumnCount);
  YVector::Copy(ChannelBuffers[3].Data(), SpectrumBuffers[2], ColumnCount);
  AnalyserDisplayRefresh.store(true, std::memory_order_release);
}
