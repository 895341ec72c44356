// A modulator's event-driven modes: "Random" and "MIDI Envelope".

#include <algorithm>
#include <cmath>

#include "core/YRandom.h"
#include "plugin/YLFO.h"

namespace {

constexpr double kHashScale = 1.0 / 65535.0;

// The step index of a random position: 0 for what is not a finite position
// at or above 0, the largest index beyond it.
uint64_t StepIndex(double x) {
  if (!(x >= 0.0)) return 0;
  if (x >= 18446744073709551615.0) return ~uint64_t(0);
  // The conversion truncates, which is the floor at or above 0.
  return uint64_t(x);
}

using RandomSeeds = uint64_t[YLFORandomSection::SeedCount];

// Makes the smooth curve's terms of the first k targets for these seeds,
// keeping those that were made for them before.
void PrepareRandomTerms(YLFORandomSection& random, const RandomSeeds& seeds, int32_t k) {
  if (!std::equal(seeds, seeds + YLFORandomSection::SeedCount, random.TermSeeds)) {
    std::copy(seeds, seeds + YLFORandomSection::SeedCount, random.TermSeeds);
    random.TermCount = 0;
  }
  for (int32_t j = random.TermCount; j < k; ++j) {
    double a[YLFORandomSection::SeedCount];
    for (int32_t i = 0; i < YLFORandomSection::SeedCount; ++i)
      a[i] = YAudioPlugin::YLFO::RandomHash(seeds[i], j) * kHashScale;
    YLFORandomSection::Terms& terms = random.TermTable[j];
    terms.Start = a[1];
    terms.Rise = a[2] - a[1];
    terms.Linear = 0.5 * (a[2] - a[0]);
    terms.Square = a[0] - 2.5 * a[1] + 2.0 * a[2] - 0.5 * a[3];
    terms.Cube = 1.5 * (a[1] - a[2]) + 0.5 * (a[3] - a[0]);
  }
  random.TermCount = std::max(random.TermCount, k);
}

}  // namespace

namespace {

// The fraction of a random position past its step: x - floor(x), 0 for a
// non-finite x. Above 0 the step index is the floor itself (exact up to
// 2^64, where every double is whole), which spares the floor; 0 and -0 take
// the floor, whose sign they keep.
double StepFraction(double x, uint64_t step) {
  if (x > 0.0 && x < 18446744073709551616.0) return x - double(step);
  return std::isfinite(x) ? x - YAudioPlugin::YLFO::Floor(x) : 0.0;
}

}  // namespace

double YAudioPlugin::YLFO::ProcessRandom(double l, int32_t n, bool eachTargetDifferent) {
  YLFORandomSection& random = Random;
  const int32_t k = eachTargetDifferent ? std::clamp(GetLinks().GetCount(), 1, TargetValueCount) : 1;
  // Only the first k values are read; one target (the usual case) keeps its
  // value in first alone.
  double values[TargetValueCount];
  double first = random.NoteRandomValue;

  if (random.RandomType == YLFORandomSection::TypeChangeOnNote) {
    if (k >= 2) {
      const auto w = uint64_t(std::nearbyint(random.NoteRandomValue * 2147483647.0));
      for (int32_t j = 1; j < k; ++j) values[j] = RandomHash(w, j) * kHashScale;
    }
  } else {
    // The position: the LFO's phase, the host's musical position while it
    // plays, or the mode's own clock of two units per second.
    double p = 0.0;
    double exponent = LoadBlockNumber(random.Numbers.Speed);
    if (random.SyncToLFO) {
      p = ModulatorPhase;
      exponent += 1.0;
    } else if (const YTransportInfo& transport = Plugin->Transport;
               (transport.Flags & 0x01) != 0 && transport.Position >= 0.0) {
      p = transport.Position;
    } else {
      p = std::max(0.0, random.RandomClock);
      random.RandomClock += double(n) / (0.5 * Plugin->InternalSampleRate);
    }
    // The rate moves only with "Speed" (and the sync switch): its power of 2
    // is taken again only then.
    if (!(exponent == RandomRateExponent)) {
      RandomRateExponent = exponent;
      RandomRate = std::exp2(exponent);
    }
    const double x = p * RandomRate;
    const uint64_t step = StepIndex(x);
    const double f = StepFraction(x, step);
    RandomSeeds seeds = {step, step + 1, step + 2, step + 3};
    if (random.TrueRandom) {
      if (step != random.RandomStep) {
        random.RandomStep = step;
        std::copy(random.RandomSeeds + 1, random.RandomSeeds + YLFORandomSection::SeedCount, random.RandomSeeds);
        random.RandomSeeds[YLFORandomSection::SeedCount - 1] = YRandom::Next();
      }
      // Element by element: four words, not a library copy.
      for (int32_t i = 0; i < YLFORandomSection::SeedCount; ++i) seeds[i] = random.RandomSeeds[i];
    }
    const double smoothness = LoadBlockNumber(random.Numbers.Smoothness);
    if (random.RandomType == YLFORandomSection::TypeSteps) {
      const bool quantized = std::fabs(smoothness - 1.0) >= 1e-10;
      const double q = quantized ? std::max(std::nearbyint(smoothness * 100.0), 2.0) - 1.0 : 1.0;
      const auto stepValue = [&](int32_t j) {
        const double v = RandomHash(seeds[0], j) * kHashScale;
        return quantized ? std::nearbyint(v * q) / q : v;
      };
      first = stepValue(0);
      for (int32_t j = 1; j < k; ++j) values[j] = stepValue(j);
    } else {
      PrepareRandomTerms(random, seeds, k);
      const auto smoothValue = [&](int32_t j) {
        const YLFORandomSection::Terms& terms = random.TermTable[j];
        const double linear = terms.Start + f * terms.Rise;
        const double curve = terms.Start + f * (terms.Linear + f * (terms.Square + f * terms.Cube));
        return std::max(0.0, linear + smoothness * (curve - linear));
      };
      first = smoothValue(0);
      for (int32_t j = 1; j < k; ++j) values[j] = smoothValue(j);
    }
  }

  const double modulation = LoadBlockNumber(random.Numbers.LFOModulation);
  const auto targetValue = [&](double v) {
    const double t = random.Project ? GetShapeValue(v * LoadBlockNumber(random.Numbers.IntervalSize) +
                                                    LoadBlockNumber(random.Numbers.Phase))
                                    : std::min(2.0 * v - 1.0, 1.0);
    return t + (l - t) * modulation;
  };
  TargetValues[0] = targetValue(first);
  for (int32_t j = 1; j < k; ++j) TargetValues[j] = targetValue(values[j]);
  return TargetValues[0];
}

// ---- "MIDI Envelope" ----

void YAudioPlugin::YLFO::ApplyEnvelopeAction(int32_t action, double offset) {
  YLFOEnvelopeSection& envelope = Envelope;
  switch (action) {
    case YLFOEnvelopeSection::ActionStartSingle:
    case YLFOEnvelopeSection::ActionStart:
    case YLFOEnvelopeSection::ActionStartLegato:
      envelope.ADSR.Trigger(envelope.Voice, offset);
      break;
    case YLFOEnvelopeSection::ActionStartForced:
      envelope.Voice.Reset();
      envelope.ADSR.Trigger(envelope.Voice, offset);
      break;
    case YLFOEnvelopeSection::ActionStopSingle:
    case YLFOEnvelopeSection::ActionStop:
      envelope.ADSR.Release(envelope.Voice, offset, false);
      break;
    default:
      break;
  }
}

void YAudioPlugin::YLFO::RebuildEnvelopeIfChanged() {
  // The section's parameters mark the generator; the rebuild reuses its
  // points, so the block allocates nothing.
  YADSR& adsr = Envelope.ADSR;
  if (adsr.RebuildNeeded.exchange(0) == 0) return;
  adsr.Update();
}

void YAudioPlugin::YLFO::ApplyTriggerAction(bool gate) {
  ApplyEnvelopeAction(gate ? Envelope.ActionOn : Envelope.ActionOff, 0.0);
}

double YAudioPlugin::YLFO::ProcessEnvelope(double l, const float* const* inputs, int32_t m, int32_t n,
                                           int32_t channelCount) {
  YLFOEnvelopeSection& envelope = Envelope;
  RebuildEnvelopeIfChanged();
  if (n >= 1 && envelope.TriggerSource == YLFOEnvelopeSection::TriggerAudio && Plugin->InputBusCount != 0) {
    bool gate = envelope.GateCounter > 0;
    if (m >= 1 && AskForDetector(EnvelopeDetectorDirty.load(std::memory_order_acquire), m, channelCount)) {
      const double on = std::exp(LoadBlockNumber(envelope.Numbers.ThresholdOn) * 0.11512925464970228);
      const double off = std::exp(LoadBlockNumber(envelope.Numbers.ThresholdOff) * 0.11512925464970228);
      const float* level = ComputeLevel(inputs, m, channelCount, false, LoadBlockNumber(envelope.Numbers.BandpassMin),
                                        LoadBlockNumber(envelope.Numbers.BandpassMax),
                                        LoadBlockNumber(envelope.Numbers.BandpassQ), false);
      // Between the thresholds the gate keeps its state; the first sample
      // past the other threshold decides.
      for (int32_t i = 0; level != nullptr && i < m; ++i) {
        if (!gate && level[i] > on) {
          gate = true;
          break;
        }
        if (gate && level[i] < off) {
          gate = false;
          break;
        }
      }
      if (level != nullptr && envelope.MeterEnabled && envelope.LevelGraph.IsFeeding()) {
        float* shown = Detector->LevelBuffer.Data();
        for (int32_t i = 0; i < m; ++i) shown[i] = std::sqrt(std::max(shown[i], 0.0f));
        envelope.LevelGraph.AddValues(0, shown, m);
      }
    }
    if (gate != (envelope.GateCounter > 0)) ApplyTriggerAction(gate);
    envelope.GateCounter = gate ? 1 : 0;
  }

  if (n >= 1 && (envelope.TriggerSource != YLFOEnvelopeSection::TriggerAudio || Plugin->InputBusCount == 0)) {
    envelope.LevelGraph.AddConstant(0, 0.0, n);
  }

  const bool button = LoadBlockNumber(envelope.Numbers.Trigger) != 0;
  if (button != envelope.LastTriggerValue) ApplyTriggerAction(button);
  envelope.LastTriggerValue = button;

  if (Plugin->Transport.Tempo > 0.0) envelope.ADSR.SetTempo(Plugin->Transport.Tempo);
  RebuildEnvelopeIfChanged();
  const double e = std::clamp(envelope.ADSR.AdvanceVoice(envelope.Voice, double(n)), 0.0, 1.0);
  EnvelopeValue = e;
  const double t = envelope.Project ? GetShapeValue(e * LoadBlockNumber(envelope.Numbers.IntervalSize) +
                                                    LoadBlockNumber(envelope.Numbers.Phase))
                                    : std::clamp(2.0 * e - 1.0, -1.0, 1.0);
  const double out = t + (l - t) * LoadBlockNumber(envelope.Numbers.LFOModulation);
  if (n >= 1) {
    envelope.OutputGraph.AddConstant(0, 0.5 * out + 0.5, n);
    // A signal channel may hold fewer samples than the block.
    if (inputs != nullptr && m >= 1) envelope.InputGraph.AddAudio(inputs, std::min(m, n), 1);
  }
  return out;
}

void YAudioPlugin::YLFO::ProcessNote(YMIDINoteEvent* event) {
  if (event == nullptr || !Enabled.IsOn()) return;
  YMIDITrigger::ProcessNote(event);
  const bool noteOn = event->Kind == YMIDINoteEvent::NoteOn;
  if (Mode == ModeRandom && noteOn && Random.RandomType == YLFORandomSection::TypeChangeOnNote) {
    Random.NoteRandomValue = YRandom::NextUniform();
  }
  YLFOEnvelopeSection& envelope = Envelope;
  if (Mode != ModeMIDIEnvelope || envelope.TriggerSource != YLFOEnvelopeSection::TriggerMIDI) return;
  if (event->Kind != YMIDINoteEvent::NoteOn && event->Kind != YMIDINoteEvent::NoteOff) return;
  if (envelope.MIDIChannel >= 1 && envelope.MIDIChannel - 1 != event->Channel) return;
  if (event->Note < envelope.MIDINoteMin || event->Note > envelope.MIDINoteMax) return;
  const int32_t held = event->ChannelCount;
  const int32_t action = noteOn ? envelope.ActionOn : envelope.ActionOff;
  const bool single = action == YLFOEnvelopeSection::ActionStartSingle ||
                      action == YLFOEnvelopeSection::ActionStopSingle;
  bool apply = false;
  if (noteOn) {
    if (single) {
      if (held > 1) return;
      apply = envelope.GateCounter++ == 0;
    } else if (action == YLFOEnvelopeSection::ActionStartLegato) {
      apply = held >= 2;
    } else {
      envelope.GateCounter = 0;
      apply = true;
    }
  } else if (single) {
    if (held > 0) return;
    envelope.GateCounter = std::max(envelope.GateCounter, 1) - 1;
    apply = envelope.GateCounter == 0;
  } else {
    envelope.GateCounter = 0;
    apply = true;
  }
  if (apply) ApplyEnvelopeAction(action, double(event->Offset));
}
