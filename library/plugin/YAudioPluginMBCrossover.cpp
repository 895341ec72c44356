// YAudioPluginMB: the crossover network's configuration. Turns the crossover
// parameters into the objects the block path uses: the kind in effect, the
// filters or weights of that kind, the per-channel filter memory, the
// crossover latency, the bands' masks and the way the positions are shown.
// It runs on set-up, when the kind changes and before a block after another
// crossover parameter changed; never per sample.

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "plugin/YAudioPluginMB.h"

namespace {

constexpr double MinFrequency = 20.0;
constexpr double MaxFrequency = 20000.0;
// log10 20 and its third: s = p / 3 - log10(20) / 3.
constexpr double LogTwentyOverThree = 0.4336766652213271;
// 20 / ln 10 and the single-precision 1e-4 the level floor uses.
constexpr double DecibelsPerNeper = 8.685889638065037;
constexpr double LevelFloor = 9.999999747378752e-05;
// 1 / 48000.
constexpr double PerReferenceRate = 2.0833333333333333e-05;

// The number of band objects at the first configuration in the process with
// two or more bands: the band masks carry every bit from it upward.
std::atomic<int32_t> FirstBandObjectCount{0};

}  // namespace

int32_t YAudioPluginMB::NearestPowerOfTwo(double u) {
  double p = u;
  if (u >= 3.0) {
    p = 1.0;
    while (p < u) p *= 2.0;
  }
  const double result = std::fabs(p - u) < std::fabs(p / 2.0 - u) ? p : p / 2.0;
  return int32_t(result);
}

int32_t YAudioPluginMB::LinearPhaseDesignSize(double sampleRate) {
  return NearestPowerOfTwo(std::nearbyint(0.042666666666666665 * sampleRate));
}

int32_t YAudioPluginMB::AnalogLinearPhaseDesignSize(int32_t mode, double sampleRate) {
  const double taps = (2048.0 * double(std::max(mode, int32_t(4))) - 6144.0) * PerReferenceRate * sampleRate;
  return NearestPowerOfTwo(std::nearbyint(taps));
}

double YAudioPluginMB::GetCrossoverFrequency(int32_t j) const {
  return std::clamp(std::pow(10.0, Limits[j]->GetNumber()), MinFrequency, MaxFrequency);
}

double YAudioPluginMB::GetCrossoverPosition(int32_t j) const {
  return Limits[j]->GetNumber() * (1.0 / 3.0) - LogTwentyOverThree;
}

double YAudioPluginMB::GetCrossoverThreshold(int32_t j) const {
  const double s = GetCrossoverPosition(j);
  return DecibelsPerNeper * std::log(std::max(s * s, LevelFloor));
}

YSpectralSplitterSettings YAudioPluginMB::MakeSpectralSplitterSettings(int32_t kind) const {
  YSpectralSplitterSettings settings;
  const double fs = InternalSampleRate;
  const double resolution = CSSpectralResolution.GetNumber();
  settings.Mode = kind - KindSpectrum;
  settings.Channels = ProcessedChannelCount;
  settings.ChannelStride = BufferChannelCount;
  settings.FFTSize =
      NearestPowerOfTwo(std::nearbyint(std::ldexp(1.0, 9 + int32_t(std::nearbyint(4.0 * resolution))) * fs / 48000.0));
  settings.BandCount = BandCount;
  settings.SampleRate = fs;
  settings.Overlap = 0.3 * resolution + 0.6;
  const int32_t thresholds = std::clamp(BandCount - 1, int32_t(0), int32_t(YLevelSplitter::MaxThresholds));
  for (int32_t j = 0; j < thresholds && j < Limits.GetCount(); ++j) settings.Thresholds[j] = GetCrossoverThreshold(j);
  const double slope = CrossoverLevelSlope.GetNumber();
  settings.Slope = slope * slope * slope * 10.0 + 0.1;
  settings.Tilt = CSSlope.GetNumber();
  const double smoothing = CSSmoothing.GetNumber();
  settings.SmoothingWidth = int32_t(std::nearbyint(smoothing * smoothing * 0.25 * double(settings.FFTSize)));
  settings.TransientWindow = CSTransientResolution.GetNumber();
  settings.TransientRelease = CSTransientRelease.GetNumber();
  return settings;
}

int32_t YAudioPluginMB::GetInternalBlockLength() const {
  return std::max(MaxBlockLength, int32_t(1)) * std::max(Options.OversamplingFactor, int32_t(1));
}

void YAudioPluginMB::ReInitializeCrossover(bool reset) {
  YGuard(ReInitializeCrossoverOperation, [&] {
    YLocker processing(&GetProcessingLock());
    RebuildCrossover.store(0);
    ConfigureCrossover(std::min(CrossoverType.GetIndex(), KindSerial), reset);
    // The alignment tables follow the band count and the bands' latencies
    // here, so that the block's own check finds them sized.
    InitMultiBandLatencyCompensation();
  });
}

void YAudioPluginMB::SetBandMasks() {
  const int32_t objects = BandPlugins.GetCount();
  int32_t first = 0;
  FirstBandObjectCount.compare_exchange_strong(first, objects);
  const int32_t from = FirstBandObjectCount.load();
  const uint32_t upper = from >= 32 ? 0u : (0xFFFFFFFFu << from);
  for (int32_t i = 0; i < BandCount && i < objects; ++i) {
    BandPlugins[i]->BandMask = (i < 32 ? (1u << i) : 0u) | upper;
  }
}

void YAudioPluginMB::SetPositionLayouts(int32_t kind) {
  YValue* layout = nullptr;
  switch (kind) {
    case KindLevel:
    case KindSpectrum:
      layout = &GainLayout;
      break;
    case KindPanorama:
      layout = &PanoramaLayout;
      break;
    case KindMidSide:
    case KindParallel:
    case KindTonalTransient:
    case KindSerial:
      layout = &PercentLayout;
      break;
    default:
      break;
  }
  for (YLockedCrossoverPositionParameter* limit : Limits) limit->SetAlternateLayout(layout);
}

void YAudioPluginMB::ConfigureCrossover(int32_t kind, bool reset) {
  const int32_t n = BandCount;
  const int32_t buses = InputBusCount;
  const int32_t slots = BufferChannelCount;
  const int32_t channelStates = std::max(buses * slots, int32_t(0));
  if (n < 2) {
    if (!BandPlugins.IsEmpty()) BandPlugins[0]->BandMask = 0xFFFFFFFFu;
    AnalogStates.DeleteAll();
    ConvolverStates.DeleteAll();
    SpectralSplitters.DeleteAll();
    CrossoverLatency = 0;
    EffectiveKind = kind;
    SetPositionLayouts(kind);
    return;
  }
  SetBandMasks();
  const int32_t crossovers = std::min(n - 1, Limits.GetCount());
  const double fs = InternalSampleRate;

  if (kind <= KindHybrid) {
    double frequencies[YAnalogCrossover::MaxBands] = {};
    for (int32_t j = 0; j < crossovers && j < YAnalogCrossover::MaxBands; ++j) {
      frequencies[j] = GetCrossoverFrequency(j);
    }
    SpectralSplitters.DeleteAll();
    const int32_t mode = CrossoverAnalogMode.GetIndex();
    const int32_t effective = kind == KindAnalogLP ? (mode >= 2 ? KindAnalogLP : KindAnalog) : kind;
    if (effective == KindAnalog) {
      CrossoverLatency = 0;
      AnalogCrossover.Design(n, frequencies, fs, mode);
      AnalogStates.SetCount(channelStates, true);
      const int32_t block = GetInternalBlockLength();
      for (YAnalogCrossoverState* state : AnalogStates) {
        if (reset) state->Reset();
        state->Prepare(block);
      }
      ConvolverStates.DeleteAll();
    } else {
      // Designed into a bank of its own, then swapped in: the stream goes on
      // through the new filters.
      auto bank = std::make_unique<YLinearPhaseCrossover>();
      if (effective == KindAnalogLP) {
        AnalogCrossover.Design(n, frequencies, fs, mode);
        bank->DesignFromAnalog(n, AnalogCrossover, AnalogLinearPhaseDesignSize(mode, fs));
      } else {
        bank->DesignWindowedSinc(n, frequencies, fs, LinearPhaseDesignSize(fs), kind == KindHybrid);
      }
      LinearPhaseCrossover = std::move(bank);
      CrossoverLatency = LinearPhaseCrossover->GetLatency();
      AnalogStates.DeleteAll();
      while (ConvolverStates.GetCount() < channelStates) ConvolverStates.Add(new YFFTConvolverStateArray());
      ConvolverStates.SetCount(channelStates);
      if (reset) {
        for (YFFTConvolverStateArray* states : ConvolverStates) states->Clear(false, true);
      }
      // One state per band in every slot, so the block path never resizes.
      for (YFFTConvolverStateArray* states : ConvolverStates) states->SetCount(n, true);
    }
    EffectiveKind = effective;
    SetPositionLayouts(EffectiveKind);
    return;
  }

  AnalogStates.DeleteAll();
  ConvolverStates.DeleteAll();
  if (kind <= KindParallel) SpectralSplitters.DeleteAll();
  double values[YAnalogCrossover::MaxBands] = {};
  switch (kind) {
    case KindLevel: {
      CrossoverLatency = 0;
      for (int32_t j = 0; j < crossovers && j < YAnalogCrossover::MaxBands; ++j) values[j] = GetCrossoverThreshold(j);
      const double slope = CrossoverLevelSlope.GetNumber();
      LevelSplitter.Configure(n, values, slope * slope * slope * 10.0 + 0.1);
      break;
    }
    case KindPanorama:
    case KindMidSide:
      CrossoverLatency = 0;
      if (reset) StereoWeights.Reset();
      for (int32_t j = 0; j < crossovers && j < YAnalogCrossover::MaxBands; ++j) values[j] = GetCrossoverPosition(j);
      StereoWeights.Configure(n, values, kind == KindMidSide);
      break;
    case KindSpectrum:
    case KindTonalTransient: {
      YSpectralSplitterSettings settings = MakeSpectralSplitterSettings(kind);
      while (SpectralSplitters.GetCount() < buses) SpectralSplitters.Add(new YSpectralSplitter());
      SpectralSplitters.SetCount(std::max(buses, int32_t(0)));
      const int32_t block = GetInternalBlockLength();
      for (YSpectralSplitter* splitter : SpectralSplitters) {
        splitter->Configure(settings);
        splitter->PrepareBlockLength(block);
      }
      CrossoverLatency = SpectralSplitters.IsEmpty() ? 0 : SpectralSplitters[0]->GetLatency();
      break;
    }
    default:
      CrossoverLatency = 0;
      break;
  }
  EffectiveKind = kind;
  SetPositionLayouts(kind);
}
