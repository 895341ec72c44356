// A modulator's block step: phase, shape, the mode's output and the links.

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "plugin/YInternalAudioChannel.h"
#include "plugin/YLFO.h"
#include "plugin/YParameterList.h"
#include "plugin/YPhaseSyncGroup.h"

namespace {

// 20 / ln 10 and ln 10 / 20.
constexpr double kDecibelsPerNeper = 8.685889638065037;
constexpr double kNepersPerDecibel = 0.11512925464970228;

double Clamp01(double x) { return std::min(std::max(x, 0.0), 1.0); }

}  // namespace

float YAudioPlugin::YLFO::LookupShape(const float* table, double x) {
  // A stored frequency or rate can leave the phase non-finite; it reads as 0.
  if (!std::isfinite(x)) x = 0.0;
  return LookupWrappedShape(table, x - Floor(x));
}

double YAudioPlugin::YLFO::MapFollowerLevel(double level) const {
  const double lmin = LoadBlockNumber(Follower.Numbers.LevelMin);
  const double lmax = std::max(lmin + 1.0, LoadBlockNumber(Follower.Numbers.LevelMax));
  if (lmin != MappedLevelMin || lmax != MappedLevelMax) {
    MappedLevelMin = lmin;
    MappedLevelMax = lmax;
    MappedAmplitudeMin = std::exp(lmin * kNepersPerDecibel);
    MappedAmplitudeMax = std::exp(lmax * kNepersPerDecibel);
  }
  const double k = MappedAmplitudeMin;
  const double l = MappedAmplitudeMax;
  switch (Follower.FollowerMode) {
    case YLFOFollowerSection::FollowerLinear:
      return Clamp01((level - k) / (l - k));
    case YLFOFollowerSection::FollowerSquared:
      return std::sqrt(Clamp01((level - k) / (l - k)));
    case YLFOFollowerSection::FollowerLogarithmic: {
      // A level that stays past a bound (or repeats) takes its logarithm once.
      const double clamped = std::clamp(level, k, l);
      if (!(clamped == MappedLogInput)) {
        MappedLogInput = clamped;
        MappedLog = std::log(clamped);
      }
      return Clamp01((kDecibelsPerNeper * MappedLog - lmin) / (lmax - lmin));
    }
    case YLFOFollowerSection::FollowerDirect:
      return Clamp01((level + k) / (l + k));
    default:
      return level;
  }
}

namespace {

// Whether a link after index i writes the target too.
bool IsWrittenLater(const YLinkArray& links, int32_t i, int32_t target) {
  for (int32_t j = i + 1; j < links.GetCount(); ++j) {
    const YParameterLink* later = links.GetData()[j];
    if (later != nullptr && later->ParameterEnabled && later->GetTargetIndex() == target) return true;
  }
  return false;
}

// Gives the link's target the value u, unless the link gave it u before and
// the target still stands where it stood then; true when the target changed.
// With notify, a change is told to the target's listeners at once
// (SetNormalizedAndNotify), else the caller tells them.
[[gnu::always_inline]] inline bool WriteTarget(YParameterLink& link, YParameter& parameter, double u, bool notify) {
  const bool same = link.WrittenParameter == &parameter && link.WrittenValue == u;
  if (same && !std::isnan(link.WrittenPosition) && parameter.GetNormalized() == link.WrittenPosition) return false;
  const bool changed = notify ? parameter.SetNormalizedAndNotify(u) : parameter.SetNormalized(u);
  link.WrittenParameter = &parameter;
  link.WrittenValue = u;
  // Read back only once the value repeats: a moving source pays nothing for
  // it. A told change never reads back, so the listeners ran after the
  // write as they always did.
  link.WrittenPosition = same && !changed ? parameter.GetNormalized() : std::numeric_limits<double>::quiet_NaN();
  return changed;
}

}  // namespace

bool YAudioPlugin::YLFO::WriteLinks(double out, bool eachTargetDifferent) {
  // The audio thread never waits for the link editor: a busy lock skips
  // this block's writing and the next block writes.
  YTryLocker lock(GetLock());
  if (!lock.IsHeld()) return false;
  YLinkArray& links = GetLinks();
  const YParameterList& list = Plugin->GetParameterList();
  // A changed target that a later link writes again is told of the change
  // once, after that last write: the targets changed and not yet told.
  constexpr int32_t MaxUntold = 16;
  YParameter* untold[MaxUntold];
  int32_t untoldCount = 0;
  const auto takeUntold = [&](const YParameter* parameter) {
    for (int32_t k = 0; k < untoldCount; ++k) {
      if (untold[k] != parameter) continue;
      untold[k] = untold[--untoldCount];
      return true;
    }
    return false;
  };
  for (int32_t i = 0; i < links.GetCount(); ++i) {
    YParameterLink* link = links.GetData()[i];
    if (link == nullptr || !link->ParameterEnabled) continue;
    // The link's shape, expression and range take the unipolar value and
    // apply the inversion themselves.
    const double v = eachTargetDifferent ? TargetValues[i % TargetValueCount] : out;
    double u = 0.0;
    if (!link->ComputeValue(0.5 * v + 0.5, links, u)) continue;
    const int32_t target = link->GetTargetIndex();
    if (target < 0 || target >= list.GetCount()) continue;
    YParameter* parameter = list.GetParameter(target);
    if (parameter == nullptr) continue;
    const bool earlier = untoldCount > 0 && takeUntold(parameter);
    // A target that no earlier link left untold and no later link writes
    // (every target of most lists) is told of its change with the write.
    const bool later = IsWrittenLater(links, i, target);
    if (!earlier && !later) {
      WriteTarget(*link, *parameter, u, true);
      continue;
    }
    const bool changed = WriteTarget(*link, *parameter, u, false);
    if (!(earlier || changed) || target >= list.GetCount()) continue;
    if (untoldCount < MaxUntold && later) {
      untold[untoldCount++] = parameter;
    } else {
      parameter->NotifyChanged();
    }
  }
  // Targets whose later links wrote nothing after all.
  for (int32_t k = 0; k < untoldCount; ++k) untold[k]->NotifyChanged();
  return true;
}

void YAudioPlugin::YLFO::RequestDetectorFor(int32_t m) {
  // Changed timing and a detector that is missing or too small are made on
  // the GUI tick; this block leaves the level as it was.
  if (Detector != nullptr && Detector->LevelBuffer.Capacity() < m)
    LevelBufferRequest = std::max(LevelBufferRequest, m);
  RequestDetectors();
}

void YAudioPlugin::YLFO::AnalyseFollower(const float* const* inputs, int32_t m, int32_t channelCount) {
  if (!AskForDetector(FollowerDetectorDirty.load(std::memory_order_acquire), m, channelCount)) return;
  ComputeLevel(inputs, m, channelCount, Follower.FollowerMode == YLFOFollowerSection::FollowerDirect,
               LoadBlockNumber(Follower.Numbers.BandpassMin), LoadBlockNumber(Follower.Numbers.BandpassMax),
               LoadBlockNumber(Follower.Numbers.BandpassQ), Follower.Maximize);
}

int32_t YAudioPlugin::YLFO::TakeSignalChannel(float** buffers, float* const*& inputs, int32_t m,
                                              int32_t& channelCount) {
  const int32_t k = GetFeedbackChannelIndex();
  if (k < 0 || !Plugin->ProvidesSignalChannels) return m;
  YInternalAudioChannel* table = Plugin->GetInternalAudioChannels();
  if (table == nullptr) return m;
  YInternalAudioChannel& channel = table[k];
  m = std::max(channel.SampleCount, 0);
  // Only the channels the signal holds are read, however many the plug-in
  // processes.
  const int32_t c = std::min({channelCount, channel.ChannelCount, channel.Buffers.GetCount(), MaxAnalysedChannels});
  if (m > 0 && c > 0) {
    for (int32_t ch = 0; ch < c; ++ch) {
      YAlignedVector<float>& buffer = channel.Buffers[ch];
      m = std::min(m, buffer.Count());
      buffers[ch] = buffer.Data();
    }
    inputs = buffers;
    channelCount = c;
  } else {
    m = 0;
  }
  // Consumed: the next block analyses only what the modules write anew.
  channel.SampleCount = 0;
  channel.ChannelCount = 0;
  return m;
}

void YAudioPlugin::YLFO::Process(float* const* inputs, int32_t blockLength, int32_t channelCount) {
  YAudioPlugin* plugin = Plugin;
  if (plugin == nullptr) return;
  const int32_t n = blockLength;
  const bool eachTargetDifferent = Mode == ModeRandom && Random.EachTargetDifferent;
  const double rate = plugin->InternalSampleRate;
  if (rate <= 0.0) return;

  // Speed, phase-sync group, host sync and MIDI reset.
  double increment = Load(Block.Frequency) / rate;
  // The rate serves only the synced phase: while sync is off it is made
  // again in the first synced block.
  const bool synced = Load(Block.HostSync) != 0;
  if (synced) HostSync.UpdateRate();
  const int32_t group = GetPhaseSyncGroupIndex();
  if (group >= 0 && !synced) {
    plugin->GetSettingsContext().PhaseGroups[group].Claim(ModulatorPhase, increment, n);
  }
  const bool midiReset = YMIDITrigger::TriggerEnabled;
  if (midiReset) {
    double ignored = ModulatorPhase;
    if (synced) HostSync.UpdatePhase(plugin->Transport, ignored, increment, rate);
    const bool reset = Load(Block.MIDIReset) != 0;
    if (reset && !LastResetValue) ModulatorPhase = YMIDITrigger::Phase;
    LastResetValue = reset;
  } else if (synced) {
    HostSync.UpdatePhase(plugin->Transport, ModulatorPhase, increment, rate);
  }

  // A stored frequency or rate can make the phase non-finite; it restarts.
  if (!std::isfinite(ModulatorPhase)) ModulatorPhase = 0.0;
  if (!std::isfinite(increment)) increment = 0.0;

  if (ShapeGenerator.RenderPending) {
    ShapeGenerator.RenderPending = false;
    ShapeGenerator.RenderTable();
  }

  // The shape at the wrapped phase.
  double x = 0.0;
  double l = 0.0;
  if (midiReset && YMIDITrigger::SingleShot) {
    x = std::max(0.0, std::min(SingleShotEndPhase(), ModulatorPhase));
    l = GetShapeValue(x);
  } else {
    // The phase is finite here: its wrap lies in 0..1.
    x = ModulatorPhase - Floor(ModulatorPhase);
    l = LookupWrappedShape(ShapeGenerator.Table, x);
  }
  ShapePosition.store(x, std::memory_order_relaxed);

  // The samples the audio modes analyse: the side-chain bus when asked for,
  // or the plug-in's signal channel that "FeedbackChannel" names.
  const bool audioInput = plugin->InputBusCount != 0;
  if (!audioInput && (Mode == ModeEnvelope || Mode == ModePitch)) Mode = ModeNormal;
  int32_t m = 0;
  float* signal[MaxAnalysedChannels];
  if (audioInput && IsAudioMode(Mode)) {
    m = inputs != nullptr ? n : 0;
    if (m > 0 && Load(Block.SideChain) != 0 && plugin->InputBusCount == 2) inputs += plugin->ProcessedChannelCount;
    if (n >= 1 && GetFeedbackChannelIndex() >= 0) m = TakeSignalChannel(signal, inputs, m, channelCount);
  }

  double out = 0.0;
  switch (Mode) {
    case ModeNormal:
      out = l;
      break;
    case ModeEnvelope: {
      double t = 0.0;
      if (Follower.Project) {
        t = GetShapeValue(FollowerValue * LoadBlockNumber(Follower.Numbers.IntervalSize) +
                          LoadBlockNumber(Follower.Numbers.Phase));
      } else {
        t = std::clamp(2.0 * FollowerValue - 1.0, -1.0, 1.0);
      }
      out = t + (l - t) * LoadBlockNumber(Follower.Numbers.LFOModulation);
      if (m > 0) {
        AnalyseFollower(inputs, m, channelCount);
        // A graph without its data object (no editor made one) takes nothing:
        // its feeds are not called at all.
        if (Follower.LevelGraph.Sink != nullptr)
          Follower.LevelGraph.AddConstant(0, std::sqrt(std::max(0.0, FollowerValue)), m);
        if (Follower.OutputGraph.Sink != nullptr) Follower.OutputGraph.AddConstant(0, 0.5 * out + 0.5, m);
        if (Follower.InputGraph.Sink != nullptr) Follower.InputGraph.AddAudio(inputs, m, 1);
      }
      FollowerValue = MapFollowerLevel(FollowerValue);
      break;
    }
    case ModeMIDIEnvelope:
      out = ProcessEnvelope(l, inputs, m, n, channelCount);
      break;
    case ModeRandom:
      out = ProcessRandom(l, n, eachTargetDifferent);
      break;
    case ModePitch: {
      const double p = m > 0 ? ComputePitchValue(inputs, m, false) : Pitch.PitchValue;
      out = p + (l - p) * LoadBlockNumber(Pitch.Numbers.LFOModulation);
      break;
    }
    default:
      out = 0.0;
      break;
  }

  ModulatorPhase += double(n) * increment;
  WriteLinks(out, eachTargetDifferent);
}

void YAudioPlugin::YLFO::ProcessUpdate() {
  YGuard(ProcessUpdateOperation, [&] {
    if (Follower.MeterDisplay != nullptr) Follower.MeterDisplay->Update();
    if (Envelope.MeterDisplay != nullptr) Envelope.MeterDisplay->Update();
    if (YSignalGenerator::ShowHighlightPosition.load(std::memory_order_relaxed)) ShapeGenerator.PostSettingsChanged();
  });
}
