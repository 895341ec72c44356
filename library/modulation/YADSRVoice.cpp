// YADSR's envelope voices: trigger (with legato restart from the current
// level), release (with its countdown) and the once-per-block advance with the
// tremolo. Audio thread; no lock, no allocation once the tremolo shape exists.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/YLocker.h"

#include "core/YRandom.h"
#include "modulation/YADSR.h"
#include "modulation/YADSRParameters.h"
#include "modulation/YVoiceModulationContext.h"
#include "generator/YSignalGenerator.h"
#include "params/YTypedParameters.h"

namespace {

constexpr double kEpsilon = 1e-10;
constexpr double kZeroLevel = 1e-5;
// Positions at or below this belong to an idle voice.
constexpr double kIdleBelow = -1e10;

// Bisection on [lo, hi] for the position where the rising curve reaches level.
double FindLevel(YEnvelopeCurve& curve, double lo, double hi, double level, int32_t iterations) {
  for (int32_t i = 0; i < iterations; ++i) {
    const double mid = (lo + hi) / 2.0;
    if (curve.GetValue(mid) < level) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return (lo + hi) / 2.0;
}

}  // namespace

double YADSR::TremoloWave(double phase) const {
  const float* table = GetTremoloTable();
  const double u = phase * double(YSignalGenerator::TableSize);
  if (!std::isfinite(u)) return 0.0;
  const double whole = std::trunc(u);
  // The table's guard entry after its end makes entry i + 1 readable.
  const int32_t i = int32_t(std::fmod(whole, double(YSignalGenerator::TableSize)));
  const float f = float(u - whole);
  return double(table[i] + (table[i + 1] - table[i]) * f);
}

bool YADSR::ComputeOwnValue(YEnvelopeVoice& voice, int32_t index, YVoiceModulationContext* context) {
  double v = ActiveValues[index];
  YContinuousParameter* parameter = OwnerParameters != nullptr ? OwnerParameters->GetParameter(index) : nullptr;
  const bool modulated = parameter != nullptr && parameter->IsModulationOn();
  if (modulated) {
    // The modulation works on the knob's scale: through the value's curve
    // there and back.
    const YDoubleValue& value = parameter->GetDoubleValue();
    const double min = value.GetMin();
    const double range = value.GetMax() - min;
    if (range > 0.0) {
      const double n = std::clamp((v - min) / range, 0.0, 1.0);
      const double moved = parameter->GetModulation()->ApplyToValue(value.CurveToNormalized(n), context, 0);
      v = min + value.CurveFromNormalized(moved) * range;
    }
  }
  voice.OwnValues[index] = v;
  switch (index) {
    case ValueTremoloRate:
      voice.OwnTremoloRate = v;
      break;
    case ValueTremolo:
      voice.OwnTremolo = v;
      break;
    case ValueSustain:
      voice.OwnSustain = v;
      break;
    case ValueTremoloFadeIn:
      voice.OwnTremoloFadeIn = v;
      break;
    default:
      break;
  }
  return modulated;
}

void YADSR::BuildVoiceEnvelope(YEnvelopeVoice& voice) {
  YOptionalLocker lock(Lock);
  BuildEnvelope(voice, VoiceEnvelope, voice.OwnValues);
  voice.Curve.Build(VoiceEnvelope, false, true);
  // The voice's own tremolo values time its tremolo at the current tempo.
  ComputeTremolo(voice);
}

void YADSR::Trigger(YEnvelopeVoice& voice, double offset, YVoiceModulationContext* context) {
  if (context != nullptr && OwnerParameters != nullptr) {
    voice.HasOwnValues = true;
    for (int32_t k = 0; k < ValueCount; ++k) ComputeOwnValue(voice, k, context);
    BuildVoiceEnvelope(voice);
  } else {
    voice.CopyFrom(SharedEnvelope);
  }

  const double old = voice.Position;
  double position;
  if (voice.T0 >= 1.0 || voice.Finished || old >= voice.T5 || old <= kIdleBelow) {
    // A delay of a sample or more, or a voice that is not sounding: fresh start.
    position = -offset;
  } else if (old < voice.T2) {
    // Still in the attack or hold: the voice goes on where it is.
    position = std::max(-offset, old);
  } else {
    // Decay, sustain or release: restart legato from the current level, found
    // on the attack part of the new curve.
    const double level = AdvanceVoice(voice, 0.0);
    if (CustomShape) {
      position = voice.Curve.GetValue(0.0) >= voice.Curve.GetValue(voice.T1)
                     ? 0.0
                     : FindLevel(voice.Curve, voice.T0, voice.T1, level, 40);
    } else if (std::fabs(ActiveValues[ValueAttackShape]) >= kEpsilon) {
      position = FindLevel(voice.Curve, voice.T0, voice.T1, level, 20);
    } else {
      position = voice.T0 + level * (voice.T1 - voice.T0);
    }
  }

  voice.Released = false;
  voice.ReleasePending = false;
  voice.Finished = false;
  voice.FadeInActive = voice.TremoloFade < 0.5;
  voice.ReleaseCountdown = 1e50;
  voice.ReleaseGain = 1.0;
  voice.TremoloFade = 0.0;
  voice.Position = position;
  if (TremoloRandomPhase && context != nullptr) {
    const uint64_t state = YRandom::Step(context->GetDriftGenerator());
    context->SetDriftGenerator(state);
    const uint32_t draw = uint32_t(state >> 16);
    voice.TremoloPhase = draw == 0xFFFFFFFFu ? 0.0 : double(draw) * YRandom::UnitScale;
  } else if (TremoloRandomPhase) {
    voice.TremoloPhase = YRandom::NextUniform();
  } else {
    // An envelope that was never built starts its tremolo half a cycle in.
    voice.TremoloPhase = voice.T3 < 1e-5 ? 0.5 : 0.0;
  }
  // A fade-in shorter than two samples starts at full depth.
  voice.TremoloFade = voice.FadeInIncrement > 0.5 ? 1.0 : 0.0;
}

void YADSR::Release(YEnvelopeVoice& voice, double offset, bool immediate, YVoiceModulationContext* context) {
  if (voice.Released || voice.ReleasePending || voice.Finished) return;
  if (voice.Position >= voice.T5 || voice.Position <= kIdleBelow) {
    voice.Finished = true;
    return;
  }
  voice.ReleasePending = true;
  // Without immediate release the envelope first completes attack, hold and decay.
  voice.ReleaseCountdown = offset + (immediate && ImmediateRelease ? 0.0 : std::max(0.0, voice.T3 - voice.Position));
  if (context == nullptr || OwnerParameters == nullptr) return;

  bool modulated = false;
  for (int32_t k : {ValueRelease, ValueReleaseShape}) {
    YContinuousParameter* parameter = OwnerParameters->GetParameter(k);
    modulated |= parameter != nullptr && parameter->IsModulationOn();
  }
  if (!modulated) return;
  // A voice that took no values of its own at its trigger starts from the
  // generator's active values.
  if (!voice.HasOwnValues) {
    std::copy(std::begin(ActiveValues), std::end(ActiveValues), voice.OwnValues);
    voice.OwnTremoloRate = ActiveValues[ValueTremoloRate];
    voice.OwnTremolo = ActiveValues[ValueTremolo];
    voice.OwnSustain = ActiveValues[ValueSustain];
    voice.OwnTremoloFadeIn = ActiveValues[ValueTremoloFadeIn];
  }
  ComputeOwnValue(voice, ValueRelease, context);
  ComputeOwnValue(voice, ValueReleaseShape, context);
  voice.HasOwnValues = true;
  BuildVoiceEnvelope(voice);
}

double YADSR::AdvanceVoice(YEnvelopeVoice& voice, double step) {
  // Waiting for the start (or idle): the release countdown does not run.
  if (voice.Position < 0.0) {
    voice.Position += step;
    return 0.0;
  }
  const double level = voice.Curve.GetValue(voice.Position);

  auto advancePhase = [&] {
    voice.TremoloPhase += voice.TremoloPhaseIncrement * step;
    // Wrapping gives the same wave values and keeps the phase precise.
    if (voice.TremoloPhase >= 1.0) voice.TremoloPhase -= std::floor(voice.TremoloPhase);
  };

  if (voice.Released) {
    voice.Position += step;
    double out = voice.ReleaseGain * level;
    if (!(voice.TremoloOn && TremoloInReleaseStage)) return out;
    out -= voice.TremoloDepth * voice.TremoloFade * TremoloWave(voice.TremoloPhase);
    advancePhase();
    if (voice.FadeInActive) {
      voice.TremoloFade += voice.FadeInIncrement * step;
      if (voice.TremoloFade >= 1.0) {
        voice.TremoloFade = 1.0;
        voice.FadeInActive = false;
      }
    } else {
      voice.TremoloFade = std::max(voice.TremoloFade - voice.FadeOutDecrement * step, 0.0);
    }
    return std::max(out, 0.0);
  }

  bool tremolo;
  if (voice.Position < voice.T3) {
    // Delay, attack, hold, decay: a held note stops at the sustain point.
    voice.Position = std::min(voice.Position + step, voice.T4);
    tremolo = voice.TremoloOn && TremoloInDecayStage && voice.Position >= voice.T2;
  } else {
    tremolo = voice.TremoloOn;
  }

  double dip = 0.0;
  double out = level;
  if (tremolo) {
    dip = voice.TremoloDepth * voice.TremoloFade * TremoloWave(voice.TremoloPhase);
    out = level - dip;
    advancePhase();
    voice.TremoloFade = std::min(voice.TremoloFade + voice.FadeInIncrement * step, 1.0);
  }

  if (voice.ReleasePending) {
    voice.ReleaseCountdown -= step;
    if (voice.ReleaseCountdown < 0.0) {
      // The release continues from the level just returned (without the
      // tremolo's dip when the tremolo goes on into the release).
      voice.Released = true;
      voice.Position = voice.T4;
      const double releaseStart = voice.Curve.GetValue(voice.T4);
      const double from = TremoloInReleaseStage ? out + dip : out;
      voice.ReleaseGain = releaseStart <= kZeroLevel ? 1.0 : from / releaseStart;
    }
  }
  return tremolo ? std::max(out, 0.0) : out;
}
