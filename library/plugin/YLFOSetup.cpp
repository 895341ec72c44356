// YAudioPlugin::YLFO set-up: the modulator's state for a new rate, channel
// configuration or settings, and the detectors that its audio modes need,
// all made here (under the plug-in's locks) so that a block never allocates.

#include <algorithm>
#include <cmath>

#include "core/YLocker.h"
#include "core/YRandom.h"
#include "platform/YPlatformNumbers.h"
#include "plugin/YLFO.h"

namespace {

// The processing lock of the plug-in, or the fallback when there is none.
YLockable* ProcessingLockOr(YAudioPlugin* plugin, YLockable* fallback) {
  return plugin != nullptr ? static_cast<YLockable*>(&plugin->GetProcessingLock()) : fallback;
}

// trunc(seconds x rate) as a sample count (0 for what is not a positive
// number of samples).
int32_t SamplesOf(double seconds, double sampleRate) {
  const int64_t samples = PlatformTruncateToInt64(seconds * sampleRate);
  return int32_t(std::clamp<int64_t>(samples, 0, INT32_MAX));
}

}  // namespace

int32_t YAudioPlugin::YLFO::NearestPowerOfTwo(int32_t n) {
  if (n < 2) return 1;
  if (n == 2) return 2;
  int32_t upper = 1;
  while (upper < n && upper < (1 << 30)) upper <<= 1;
  const int32_t lower = upper >> 1;
  return n - lower <= upper - n ? lower : upper;
}

int32_t YAudioPlugin::YLFO::GetPitchDetectorSize(double sampleRate, int32_t exponent) {
  exponent = std::clamp(exponent, MinFFTExponent, MaxFFTExponent);
  const int32_t rounded = PlatformRoundToInt32(sampleRate * double(1 << exponent) / PitchReferenceRate);
  return NearestPowerOfTwo(rounded);
}

int32_t YAudioPlugin::YLFO::GetFFTExponent() const {
  return std::clamp(LoadBlockNumber(Pitch.Numbers.FFTSize), MinFFTExponent, MaxFFTExponent);
}

bool YAudioPlugin::YLFO::IsPitchDetectorReady() const {
  const YPitchDetector* detector = Pitch.PitchDetector.get();
  if (detector == nullptr || Plugin == nullptr) return false;
  const double rate = Plugin->InternalSampleRate;
  return detector->BlockSize == GetPitchDetectorSize(rate, GetFFTExponent()) &&
         std::fabs(detector->Analysis.SampleRate - rate) < 1e-10;
}

double YAudioPlugin::YLFO::GetPitchOverlap(double accuracy) {
  const double a = 1.0 - accuracy;
  return 0.995 - 0.295 * a * a;
}

double YAudioPlugin::YLFO::GetPitchSmoothingTime(double speed) {
  const double s = 1.0 - speed;
  return 0.25 * s * s;
}

void YAudioPlugin::YLFO::UpdatePitchSmoothing() {
  if (Pitch.PitchDetector == nullptr) return;
  YPitchAnalysis& analysis = Pitch.PitchDetector->Analysis;
  const double stabilization = LoadBlockNumber(Pitch.Numbers.Stabilization);
  const double smoothing = GetPitchSmoothingTime(LoadBlockNumber(Pitch.Numbers.Speed));
  const bool speedChanged = !(std::fabs(analysis.SmoothingTime - smoothing) < 1e-10);
  if (speedChanged) {
    analysis.SmoothingTime = smoothing;
    analysis.UpdateSmoothingHops();
  }
  // The rate limit scales with the smoothing hops, so a new speed re-derives it too.
  if (speedChanged || !(std::fabs(analysis.Stabilization - stabilization) < 1e-10)) {
    analysis.Stabilization = stabilization;
    analysis.UpdateStabilization();
  }
}

void YAudioPlugin::YLFO::Setup() {
  YAudioPlugin* plugin = Plugin;
  const double rate = plugin != nullptr ? plugin->InternalSampleRate : 0.0;
  const bool audioInput = plugin != nullptr && plugin->InputBusCount != 0;

  // 1. Locks, phase and values.
  YLockable* generatorLock = ProcessingLockOr(plugin, &ShapeGenerator.OwnLock);
  ShapeGenerator.Lock = generatorLock;
  ShapeGenerator.CustomShape.SetLock(generatorLock);
  ShapeGenerator.TransformShape.SetLock(generatorLock);
  ShapeGenerator.AmplitudeShape.SetLock(generatorLock);
  ModulatorPhase = 1.0;
  FollowerValue = 0.0;
  EnvelopeValue = 0.0;

  // 2. The audio detector of the modes that listen.
  if (audioInput) {
    if (Detector == nullptr && UsesLevelDetector(Mode)) Detector = std::make_unique<YModulatorDetector>(this);
    if (Detector != nullptr) {
      Detector->Setup(plugin->ProcessedChannelCount, rate, &plugin->GetProcessingLock());
      UpdateDetector();
    }
  }

  // 3. The envelope generator and its voice.
  YADSR& adsr = Envelope.ADSR;
  adsr.SampleRate = rate;
  adsr.SetLock(plugin != nullptr ? &plugin->GetProcessingLock() : nullptr);
  if (YSignalGenerator* tremolo = adsr.GetTremoloShape()) {
    tremolo->Lock = ProcessingLockOr(plugin, &tremolo->OwnLock);
  }
  adsr.Update();
  Envelope.Voice.Reset();
  Envelope.GateCounter = 0;
  Envelope.LastTriggerValue = Envelope.Trigger.IsOn();

  // 4.
  UpdateDetector();

  // 5. Flags, clock and seeds.
  FollowerDetectorDirty.store(false, std::memory_order_relaxed);
  EnvelopeDetectorDirty.store(false, std::memory_order_relaxed);
  Random.RandomClock = 0.0;
  const uint64_t seed = YRandom::NextState();
  for (uint64_t& s : Random.RandomSeeds) s = seed;
  Random.NoteRandomValue = YRandom::NextUniform();

  // 6. Pitch detection.
  if (audioInput) {
    PrepareDetectors();
    Pitch.AutoTune.SampleRate = rate;
    Pitch.AutoTune.AutoTuneSpeed = LoadBlockNumber(Pitch.Numbers.AutoTuneSpeed);
    Pitch.AutoTune.AutoTuneDepth = LoadBlockNumber(Pitch.Numbers.AutoTuneDepth);
    Pitch.AutoTune.UpdateCoefficients();
    Pitch.PitchValue = 0.0;
  }
}

void YAudioPlugin::YLFO::UpdateDetector() {
  YAudioPlugin* plugin = Plugin;
  if (plugin == nullptr || plugin->InputBusCount == 0) return;
  if (Detector == nullptr) {
    if (!UsesLevelDetector(Mode)) return;
    Detector = std::make_unique<YModulatorDetector>(this);
    Detector->Setup(plugin->ProcessedChannelCount, plugin->InternalSampleRate, &plugin->GetProcessingLock());
  }
  const double rate = plugin->InternalSampleRate;
  ApplyDetectorTiming(Detector->LevelSettings);
  const int32_t delay = Mode == ModeMIDIEnvelope ? 0 : SamplesOf(Follower.Delay.GetNumber(), rate);
  Detector->Configure(rate, delay, plugin->ProcessedChannelCount);
  ReserveLevelBuffer();
}

void YAudioPlugin::YLFO::ApplyDetectorTiming(YLevelDetectorSettings& settings) const {
  if (Mode == ModeMIDIEnvelope) {
    settings.Attack = Envelope.DetectorAttack.GetNumber();
    settings.Release = Envelope.DetectorRelease.GetNumber();
    settings.RMSLength = Envelope.RMSLength.GetNumber();
    settings.PeakHold = Envelope.DetectorHold.GetNumber();
    settings.ReleaseTimeMode = Envelope.ReleaseTimeMode;
  } else {
    settings.Attack = Follower.Attack.GetNumber();
    settings.Release = Follower.Release.GetNumber();
    settings.RMSLength = Follower.RMSLength.GetNumber();
    settings.PeakHold = Follower.Hold.GetNumber();
    settings.ReleaseTimeMode = Follower.ReleaseTimeMode;
  }
}

void YAudioPlugin::YLFO::ReserveLevelBuffer() {
  // The level buffer holds the longest sub-block the core hands over, or a
  // longer one a block asked for, so that blocks never allocate.
  const int32_t length = std::max({Plugin->LFOBlockSize, LevelBufferRequest, 1});
  const auto reserve = [](YAlignedFloatArray& buffer, int32_t floats) {
    if (buffer.Capacity() >= floats) return;
    const int32_t count = buffer.Count();
    buffer.Resize(floats, false);
    buffer.Resize(count, false);
  };
  reserve(Detector->LevelBuffer, length);
  reserve(Detector->WorkBuffer, length * (GetAnalysedChannelCount() + 1));
}

void YAudioPlugin::YLFO::PrepareDetectors() {
  YAudioPlugin* plugin = Plugin;
  if (plugin == nullptr || plugin->InputBusCount == 0) return;
  if (UsesLevelDetector(Mode) && (Detector == nullptr || !Detector->Prepared)) {
    if (Detector == nullptr) Detector = std::make_unique<YModulatorDetector>(this);
    Detector->Setup(plugin->ProcessedChannelCount, plugin->InternalSampleRate, &plugin->GetProcessingLock());
    UpdateDetector();
  } else if (Detector != nullptr) {
    ReserveLevelBuffer();
  }
  // The pitch detector serves the mode "Pitch" and the pitch modulation of
  // the level modes.
  const bool pitchWanted = Mode == ModePitch || ((Mode == ModeEnvelope || Mode == ModeMIDIEnvelope) &&
                                                 std::fabs(PitchModulation.GetNumber()) >= 1e-10);
  if (Pitch.PitchDetector == nullptr && !pitchWanted) return;
  if (Pitch.PitchDetector == nullptr) Pitch.PitchDetector = std::make_unique<YPitchDetector>();
  const double rate = plugin->InternalSampleRate;
  if (rate < 1.0) return;
  YPitchDetector& detector = *Pitch.PitchDetector;
  const double overlap = GetPitchOverlap(LoadBlockNumber(Pitch.Numbers.DetectionAccuracy));
  const bool overlapChanged = !(std::fabs(detector.Overlap - overlap) < 1e-10);
  if (IsPitchDetectorReady() && !overlapChanged) return;
  // Size, rate and overlap need the detector's set-up, which may allocate;
  // it runs with the smoothing already in place, so its hops fit the new
  // hop length.
  detector.BlockSize = GetPitchDetectorSize(rate, GetFFTExponent());
  detector.Analysis.SampleRate = rate;
  detector.Overlap = overlap;
  detector.Analysis.SmoothingTime = GetPitchSmoothingTime(LoadBlockNumber(Pitch.Numbers.Speed));
  detector.Analysis.Stabilization = LoadBlockNumber(Pitch.Numbers.Stabilization);
  detector.Setup();
  detector.Reset();
}

void YAudioPlugin::YLFO::SetMode(int32_t mode) {
  if (mode == Mode) return;
  Mode = mode;
  RequestDetectors();
}

bool YAudioPlugin::YLFO::RequestDetectors() { return YAudioPluginBase::TryPostOnce(DetectorRequest, this); }

void YAudioPlugin::YLFO::OnDetectorRequest(YEventArgs*) {
  if (Plugin == nullptr) return;
  YLocker setup(&Plugin->GetSetupLock());
  YLocker processing(&Plugin->GetProcessingLock());
  PrepareDetectors();
  // Timing changed while blocks ran: the detector takes it here, where it
  // may allocate.
  // A flag set again after this exchange brings another request.
  const bool follower = FollowerDetectorDirty.exchange(false, std::memory_order_acq_rel);
  const bool envelope = EnvelopeDetectorDirty.exchange(false, std::memory_order_acq_rel);
  if (envelope) Envelope.ADSR.Update();
  if (follower || envelope) UpdateDetector();
}
