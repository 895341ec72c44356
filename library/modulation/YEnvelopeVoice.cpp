#include "modulation/YEnvelopeVoice.h"

namespace {
// Room for a standard envelope (at most eight points) with smoothed corners,
// so that rebuilding the curve or copying it into a voice allocates nothing.
constexpr int32_t kReservedSegments = 32;
constexpr int32_t kReservedJoints = 16;
}  // namespace

YCompiledADSR::YCompiledADSR() {
  Curve.SetSegmentCapacity(kReservedSegments);
  Curve.SetJointCapacity(kReservedJoints);
}

void YCompiledADSR::CopyFrom(const YCompiledADSR& other) {
  if (&other == this) return;
  T0 = other.T0;
  T1 = other.T1;
  T2 = other.T2;
  T3 = other.T3;
  T4 = other.T4;
  T5 = other.T5;
  FadeInIncrement = other.FadeInIncrement;
  FadeOutDecrement = other.FadeOutDecrement;
  TremoloPhaseIncrement = other.TremoloPhaseIncrement;
  TremoloDepth = other.TremoloDepth;
  Curve.CopyFrom(other.Curve);
  TremoloOn = other.TremoloOn;
  HasOwnValues = other.HasOwnValues;
  OwnTremoloRate = other.OwnTremoloRate;
  OwnTremolo = other.OwnTremolo;
  OwnSustain = other.OwnSustain;
  OwnTremoloFadeIn = other.OwnTremoloFadeIn;
}

void YEnvelopeVoice::Reset() {
  Released = false;
  ReleasePending = false;
  Finished = false;
  FadeInActive = TremoloFade < 0.5;
  Position = Idle;
  ReleaseCountdown = 1e50;
  ReleaseGain = 1.0;
  TremoloPhase = 0.0;
  TremoloFade = 0.0;
}
