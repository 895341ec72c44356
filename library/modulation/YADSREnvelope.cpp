// YADSR's envelope building and tremolo timing: the stage boundaries in
// samples, the breakpoint envelope with its compiled curve, the tempo
// rounding of stage times and the tremolo's per-sample increments.

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/YLocker.h"
#include "modulation/YADSR.h"
#include "params/YParameter.h"

namespace {

constexpr double kEpsilon = 1e-10;
// Levels at or below this count as zero.
constexpr double kZeroLevel = 1e-5;
// The least distance from the decay end to the release start, in seconds.
constexpr double kSustainGap = 0.05;
// The random-phase tremolo fades in over at least this many seconds.
constexpr double kRandomPhaseFadeIn = 0.02;

// The power-of-two multiple of d that first reaches t - 1e-10, searching from
// d. t is above 0, so halving ends.
double StraightSearch(double t, double d) {
  while (d > t) d *= 0.5;
  while (t - kEpsilon > d) d *= 2.0;
  return d;
}

// Whether a host tempo can time anything: above 0 and finite.
bool UsableTempo(double tempo) { return std::isfinite(tempo) && tempo > 0.0; }

}  // namespace

double YADSR::QuantizeTime(double t) const {
  // A negative (or not-a-number) time would never end the searches below.
  if (!(t > 0.0)) return 0.0;
  const int32_t mode = EnvelopeSync;
  if (mode <= 0 || mode >= EnvelopeSyncCount || !UsableTempo(Tempo)) return t;
  const double beat = 60.0 / Tempo;
  double q;
  switch (mode) {
    case 5:
    case 6:
    case 7: {
      const double grid = mode == 5 ? beat / 4.0 : mode == 6 ? beat / 2.0 : beat;
      q = std::ceil(t / grid) * grid;
      break;
    }
    case 2:
    case 3:
    case 4: {
      const double triplet = mode == 2 ? beat * 4.0 / 3.0 : mode == 3 ? beat * 2.0 / 3.0 : beat / 3.0;
      if (t > triplet + kEpsilon) {
        q = StraightSearch(t, beat);
      } else if (t - kEpsilon > triplet / 2.0) {
        q = triplet;
      } else {
        q = StraightSearch(t, triplet / 2.0);
      }
      break;
    }
    default:
      q = StraightSearch(t, beat);
      break;
  }
  return std::isfinite(q) ? q : t;
}

// ---- building ----

void YADSR::Update() {
  YOptionalLocker lock(Lock);
  BuildEnvelope(SharedEnvelope, BuiltEnvelope, ActiveValues);
  // Not forced: every build of the envelope gives it a new edit serial.
  SharedEnvelope.Curve.Build(BuiltEnvelope);
  SetTempo(SharedEnvelope, Tempo);
}

void YADSR::BuildEnvelope(YCompiledADSR& compiled, YEnvelope& envelope, const double* values) {
  YOptionalLocker lock(Lock);
  if (CustomShape) {
    BuildCustomEnvelope(compiled, envelope, values);
  } else {
    BuildStandardEnvelope(compiled, envelope, values);
  }
  compiled.FadeOutDecrement = 1.0 / std::max(compiled.T5 - compiled.T4, 1.0);
  compiled.TremoloOn = values[ValueTremolo] > kZeroLevel;
  envelope.MarkChanged();
}

void YADSR::BuildStandardEnvelope(YCompiledADSR& compiled, YEnvelope& envelope, const double* values) {
  const double sr = SampleRate;
  const double attack = QuantizeTime(values[ValueAttack]) * sr;
  const double release = QuantizeTime(values[ValueRelease]) * sr;
  compiled.T0 = QuantizeTime(values[ValueDelay]) * sr;
  compiled.T1 = compiled.T0 + attack;
  // A hold is at least a thousandth of the attack.
  const double hold =
      values[ValueHold] - kEpsilon <= 0.0 ? 0.0 : std::max(0.001 * attack, QuantizeTime(values[ValueHold]) * sr);
  compiled.T2 = compiled.T1 + hold;
  compiled.T3 = std::max(compiled.T2 + QuantizeTime(values[ValueDecay]) * sr, 1.0);
  compiled.T4 = compiled.T3 + QuantizeTime(kSustainGap) * sr;
  compiled.T5 = compiled.T4 + release;

  // The old points go to the spares and come back as the new ones, so that a
  // rebuild allocates nothing once the envelope has been built.
  for (int32_t i = envelope.GetPointCount() - 1; i >= 0; --i) {
    std::unique_ptr<YEnvelopePoint> point = envelope.RemovePoint(i, true, false);
    if (SpareCount < SparePointCount) SparePoints[SpareCount++] = std::move(point);
  }
  envelope.MarkChanged();
  auto add = [&](double x, double y, double curvature, double smooth1, double smooth2) {
    std::unique_ptr<YEnvelopePoint> point = SpareCount > 0 ? std::move(SparePoints[--SpareCount])
                                                           : std::make_unique<YEnvelopePoint>();
    *point = YEnvelopePoint(x, y, curvature);
    point->Flags = uint8_t(YEnvelopePoint::DefaultFlags & ~(YEnvelopePoint::LockSides | YEnvelopePoint::Proportional));
    point->SmoothX1 = smooth1;
    point->SmoothX2 = smooth2;
    envelope.AppendPoint(std::move(point));
  };

  const double sustain = values[ValueSustain];
  const double smoothing = values[ValueSmoothing];
  const double holdLevel = values[ValueHoldLevel];
  const double attackShape = -values[ValueAttackShape];
  const double decayShape = values[ValueDecayShape];
  const double releaseShape = values[ValueReleaseShape];
  add(0.0, 0.0, attackShape, 0.0, 0.0);
  if (compiled.T0 > 0.0) add(compiled.T0, 0.0, attackShape, smoothing, smoothing);
  add(compiled.T1, 1.0, decayShape, smoothing, smoothing);
  if (compiled.T2 - kEpsilon > compiled.T1) add(compiled.T2, holdLevel, decayShape, smoothing, smoothing);
  if (std::fabs(sustain - 1.0) >= kEpsilon || std::fabs(holdLevel - 1.0) >= kEpsilon)
    add(compiled.T3, sustain, 0.0, smoothing, 0.0);
  add(compiled.T4 - kEpsilon, sustain, releaseShape, 0.0, 0.0);
  // A release from a zero sustain starts at 0.5; the voice's release gain
  // scales it to the level the voice had.
  if (sustain < kZeroLevel) add(compiled.T4, 0.5, releaseShape, 0.0, 0.0);
  add(compiled.T5, 0.0, 0.0, 0.0, 0.0);
  envelope.MinX = 0.0;
  envelope.MaxX = compiled.T5;
  envelope.RefreshCache();
}

void YADSR::BuildCustomEnvelope(YCompiledADSR& compiled, YEnvelope& envelope, const double* values) {
  const double sr = SampleRate;
  const double attack = QuantizeTime(values[ValueAttack]) * sr;
  const double release = QuantizeTime(values[ValueRelease]) * sr;
  compiled.T0 = 0.0;
  compiled.T1 = compiled.T2 = compiled.T3 = std::max(attack, 1.0);
  compiled.T4 = compiled.T3 + kSustainGap * sr;
  compiled.T5 = compiled.T4 + release;

  CustomAttackShape.MarkChanged();
  envelope = CustomAttackShape;
  envelope.ScaleX(compiled.T1, true);
  envelope.MinX = 0.0;
  envelope.MaxX = compiled.T5;

  CustomReleaseShape.MarkChanged();
  YEnvelope tail(CustomReleaseShape);
  tail.ScaleX(release, true);
  tail.Offset(compiled.T4, 0.0, false);
  // The release starts at the level where the attack shape ends.
  const int32_t count = tail.GetPointCount();
  const int32_t attackCount = envelope.GetPointCount();
  if (count > 0 && attackCount > 0) {
    const double first = tail.GetPoint(0).y;
    const double last = envelope.GetPoint(attackCount - 1).y;
    if (first >= kZeroLevel && last >= kZeroLevel) tail.ScaleY(last / first, true);
  }
  tail.NormalizeY(true);
  for (int32_t i = 0; i < count; ++i) envelope.AppendPoint(std::make_unique<YEnvelopePoint>(tail.GetPoint(i)));
  envelope.Validate();
}

// ---- tempo and tremolo ----

void YADSR::SetTempo(YCompiledADSR& compiled, double tempo) {
  const double previous = Tempo;
  Tempo = tempo;
  const bool same = tempo == previous || std::fabs(tempo - previous) < kEpsilon ||
                    (std::isnan(tempo) && std::isnan(previous));
  if (!same) {
    if (EnvelopeSync != 0) Update();
    TempoChangeUnannounced = true;
  }
  // The audio thread only tries the event lock; an announcement that found it
  // busy is made up at a later block.
  if (TempoChangeUnannounced && PostTempoChanged()) TempoChangeUnannounced = false;
  ComputeTremolo(compiled);
}

bool YADSR::PostTempoChanged() { return PostEventOnce(TempoChanged, this, true); }

void YADSR::ComputeTremolo(YCompiledADSR& compiled) const {
  if (!compiled.TremoloOn) {
    compiled.TremoloPhaseIncrement = 0.0;
    compiled.TremoloDepth = 0.0;
    compiled.FadeInIncrement = 1.0;
    compiled.FadeOutDecrement = 1.0;
    return;
  }
  const bool own = compiled.HasOwnValues;
  const double rate = own ? compiled.OwnTremoloRate : ActiveValues[ValueTremoloRate];
  const double depth = own ? compiled.OwnTremolo : ActiveValues[ValueTremolo];
  const double sustain = own ? compiled.OwnSustain : ActiveValues[ValueSustain];
  const double fadeIn = own ? compiled.OwnTremoloFadeIn : ActiveValues[ValueTremoloFadeIn];
  const double sr = SampleRate;

  // Cycles per whole note of the sync lengths "32" ... "1/64"; the odd
  // entries of the name list are their triplets.
  static constexpr double kCyclesPerWholeNote[12] = {1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0,
                                                     2.0,      4.0,      8.0,     16.0,    32.0,    64.0};
  const int32_t n = TremoloSync;
  double increment;
  if (n >= 1 && n < TremoloSyncCount && UsableTempo(Tempo)) {
    const double triplet = (n - 1) % 2 == 1 ? 1.5 : 1.0;
    increment = kCyclesPerWholeNote[(n - 1) / 2] * triplet * Tempo / (240.0 * sr);
  } else {
    increment = std::pow(10.0, rate) / sr;
  }
  // Without a sample rate nothing is timed; the tremolo stands still.
  compiled.TremoloPhaseIncrement = sr > 0.0 && std::isfinite(increment) ? increment : 0.0;
  compiled.TremoloDepth = depth * (TremoloBySustain ? sustain : 1.0);
  const double fadeTime = TremoloRandomPhase ? std::max(fadeIn, kRandomPhaseFadeIn) : fadeIn;
  compiled.FadeInIncrement = 1.0 / std::max(fadeTime * sr, 1.0);
}
