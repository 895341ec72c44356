#pragma once
// YEnvelopeVoice: one playing ADSR envelope. Its compiled part (YCompiledADSR)
// holds what YADSR built from its values - the six stage boundaries, the
// compiled curve and the tremolo increments - and its playback part the
// voice's position on that curve, its release state and its tremolo phase.
// A YADSR keeps one compiled part of its own, the shared compiled envelope,
// which every voice copies when it is triggered:
//
//   YEnvelopeVoice voice;
//   adsr.Trigger(voice, 0.0);
//   double level = adsr.AdvanceVoice(voice, blockLength);   // once per block
//   adsr.Release(voice, noteOffOffset, true);
//
// All positions and lengths are in samples.

#include <cstdint>

#include "envelope/YEnvelopeCurve.h"

class YCompiledADSR {
 public:
  // Marks a stage boundary or increment that was never computed.
  static constexpr double NotBuilt = -1e50;

  YCompiledADSR();
  YCompiledADSR(const YCompiledADSR&) = delete;
  YCompiledADSR& operator=(const YCompiledADSR&) = delete;

  // Takes over another compiled part, its curve included. Allocates nothing
  // once the curve's arrays have room for the other curve.
  void CopyFrom(const YCompiledADSR& other);

  // Stage boundaries: delay end, attack end (level 1), hold end, decay end
  // (the sustain level; a held note stays here), release start, release end.
  double T0 = NotBuilt;
  double T1 = NotBuilt;
  double T2 = NotBuilt;
  double T3 = NotBuilt;
  double T4 = NotBuilt;
  double T5 = NotBuilt;
  // Per-sample rise of the tremolo fade, its fall during the release, the
  // tremolo cycles per sample and the tremolo depth at full fade.
  double FadeInIncrement = NotBuilt;
  double FadeOutDecrement = NotBuilt;
  double TremoloPhaseIncrement = 0.0;
  double TremoloDepth = 0.0;
  YEnvelopeCurve Curve;
  // The "Tremolo" value is above 1e-5.
  bool TremoloOn = false;
  // The voice carries its own (modulated) values; false in the shared part.
  bool HasOwnValues = false;
  // The voice's own "TremoloRate", "Tremolo", "Sustain" and "TremoloFadeIn",
  // which SetTempo reads instead of the generator's when HasOwnValues is set.
  double OwnTremoloRate = 0.0;
  double OwnTremolo = 0.0;
  double OwnSustain = 0.0;
  double OwnTremoloFadeIn = 0.0;
};

class YEnvelopeVoice : public YCompiledADSR {
 public:
  static constexpr int32_t ValueCount = 14;
  // The position of a voice that is not playing.
  static constexpr double Idle = -1e50;

  YEnvelopeVoice() { Reset(); }

  // The hard-restart state: idle, nothing pending, tremolo at its start.
  void Reset();

  // The release has started: the position runs from T4 towards T5.
  bool Released = false;
  // A note-off arrived; the release countdown runs.
  bool ReleasePending = false;
  // A release found the voice past its end or idle.
  bool Finished = false;
  // During the release the tremolo fade still rises instead of falling.
  bool FadeInActive = true;
  // Position on the envelope; a negative position counts the samples still to
  // wait before the envelope starts; Idle for a voice that is not playing.
  double Position = Idle;
  // Samples left until the release starts.
  double ReleaseCountdown = 1e50;
  // Factor applied to the curve during the release, so that the release
  // starts from the level the voice had.
  double ReleaseGain = 1.0;
  // Position in the tremolo wave, in cycles (kept within 0 to 1).
  double TremoloPhase = 0.0;
  // Current share of the tremolo depth, 0 to 1.
  double TremoloFade = 0.0;
  // The voice's own values, in the order of YADSR's values.
  double OwnValues[ValueCount] = {};
};
