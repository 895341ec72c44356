// The arpeggiator's generator: the step clock of one sub-block, the note
// selection of one step and the emission of notes into the owner's MIDI path.
// Audio thread; nothing here waits except for the owner processor's lock,
// which the block path already holds.

#include <algorithm>
#include <cmath>

#include "core/YEventLock.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YRandom.h"
#include "midi/YArp.h"

namespace {

constexpr double Tolerance = 1e-10;
constexpr uint8_t TransportPlaying = 0x01;

// Factors of the velocity and length rows, and the probability levels.
constexpr double LevelFactors[YArpBank::LevelRows] = {1.0, 0.75, 0.5, 0.25};
constexpr int32_t ProbabilityLevels[YArpBank::LevelRows] = {4, 3, 2, 1};

// Note rows with a meaning of their own.
constexpr int32_t LastTransposeRow = 12;
constexpr int32_t LastIndexRow = 16;
constexpr int32_t RandomRow = 17;
constexpr int32_t UpRow = 18;
constexpr int32_t UpTwoPassRow = 19;
constexpr int32_t DownRow = 20;
constexpr int32_t DownTwoPassRow = 21;
constexpr int32_t UpDownRow = 22;
constexpr int32_t UpDownTwiceRow = 23;
constexpr int32_t AllNotesRow = 24;

// The first set row of a four-row matrix in the column, or -1.
int32_t FirstSetRow(const uint8_t (&matrix)[YArpBank::LevelRows][YArpBank::Columns], int32_t column) {
  for (int32_t r = 0; r < YArpBank::LevelRows; ++r)
    if (YArpBank::IsSet(matrix[r][column])) return r;
  return -1;
}

// The shuffle delay of odd steps, in steps: a third of a step at 100 %, half
// a step at 200 %.
double ShuffleAmount(double x) {
  if (x > 1.0) return x * 0.16666666666666669 + 0.16666666666666663;
  if (std::fabs(x) >= Tolerance) return x * 0.3333333333333333;
  return x;
}

// k modulo m in 0..m - 1 for any finite k.
int32_t Wrap(double k, int32_t m) {
  double r = std::fmod(k, double(m));
  if (r < 0) r += m;
  return std::clamp(int32_t(r), 0, m - 1);
}

}  // namespace

uint32_t YArp::Draw() {
  RandomState = YRandom::Step(RandomState);
  return uint32_t(RandomState >> 16);
}

void YArp::RestartSequence() {
  StepIndex = 0;
  std::fill(std::begin(Counters), std::end(Counters), 0);
  NewNote = false;
}

void YArp::PostStepEvent() {
  // Never waits: a busy event lock skips this notification.
  YEventTryLocker lock;
  if (!lock.IsAcquired()) return;
  if (StepEvent.GetHandlerCount() != 0 && StepEvent.GetPendingCount() == 0)
    StepEvent.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0});
}

void YArp::Process(int32_t n) {
  YGuard(ProcessOperation, [&] {
    if (EnabledOn == 0 || n <= 0) return;
    YMIDIProcessor& owner = Owner.GetArpProcessor();
    const YTransportInfo& transport = owner.Transport;

    // Tempo: the own one unless "Off"; a host without a usable tempo (0 or
    // below) runs the clock at the own tempo as well.
    bool ownTempo = std::fabs(TempoValue - TempoOff) >= Tolerance;
    double tempo = ownTempo ? TempoValue : transport.Tempo;
    if (!(tempo > 0.0) || !std::isfinite(tempo)) {
      tempo = std::max(TempoValue, TempoOff);
      ownTempo = true;
    }
    const double samplesPerBeat = owner.SampleRate * 60.0 / tempo;
    if (!(samplesPerBeat > 0.0) || !std::isfinite(samplesPerBeat)) return;
    const bool playing = (transport.Flags & TransportPlaying) != 0;
    // The host grid is seen 4 samples late.
    const double hostStart = transport.Position - 4.0 / std::max(1.0, samplesPerBeat);

    ClampSettings();
    const YArpBank& bank = GetBankForPlay(BankNumber);

    // Note-offs due in this sub-block, in order of offset and channel.
    YMIDINoteEvent* pending = Pending.GetData();
    for (int32_t i = 1; i < Pending.GetCount(); ++i) {
      const YMIDINoteEvent event = pending[i];
      int32_t j = i;
      while (j > 0 && (pending[j - 1].Offset > event.Offset ||
                       (pending[j - 1].Offset == event.Offset && pending[j - 1].Channel > event.Channel))) {
        pending[j] = pending[j - 1];
        --j;
      }
      pending[j] = event;
    }
    while (!Pending.IsEmpty()) {
      if (Pending[0].Offset >= n) {
        for (YMIDINoteEvent& event : Pending) event.Offset -= n;
        break;
      }
      YMIDINoteEvent event = Pending[0];
      EmitNote(event);
      Pending.RemoveAt(0, false, false);
    }

    const double stepsPerBeat = GetStepsPerBeat(RateIndex);
    const double lengthFactor = NoteLength8 ? NoteLengthValue * 8.0 : NoteLengthValue;
    const double shuffle = ShuffleAmount(ShuffleValue);
    const bool shuffled = std::fabs(ShuffleValue) >= Tolerance;

    const double start = playing && !ownTempo ? hostStart : OwnPosition;
    if (playing) {
      if (!AutoReset) {
        // Locked to the host's step grid.
        OwnPosition = start;
        NextStepTime = std::ceil(start * stepsPerBeat) / stepsPerBeat;
        StepIndex = Wrap(std::floor(start * stepsPerBeat) + 1.0, StepCount);
      } else if (std::fabs(OwnPosition - start) >= 1.0) {
        OwnPosition = start;
        NextStepTime = std::ceil(start * stepsPerBeat) / stepsPerBeat;
      }
    }
    OwnPosition += double(n) / samplesPerBeat;

    // Where a new note restarts the pattern: the boundary just passed when the
    // sub-block starts less than a tenth of a step after it, else the next.
    const double startSteps = start * stepsPerBeat;
    double boundary = std::ceil(startSteps);
    if (boundary - startSteps > 0.9) boundary -= 1.0;
    const double evenBoundary = std::trunc(boundary / 2.0) * 2.0;

    int8_t held[NoteTotal];
    int32_t heldCount = -1;
    bool stepped = false;
    for (int32_t pass = 0; pass < MaxStepsPerCall; ++pass) {
      bool restarted = false;
      if (AutoReset && NewNote && !(shuffled && (StepIndex & 1) != 0)) {
        RestartSequence();
        NextStepTime = (shuffled ? evenBoundary : boundary) / stepsPerBeat;
        restarted = true;
      }
      if (restarted || StepIndex == 0) Owner.RestartArpModulators();

      const double offsetSamples = (NextStepTime - start) * samplesPerBeat;
      if (!(offsetSamples < double(n))) break;
      const int32_t offset = offsetSamples > 0.0 ? int32_t(offsetSamples) : 0;
      // A step played after its time (a restart at the boundary just passed,
      // a clock catching up) ends when it would have ended.
      const double late = offsetSamples < 0.0 ? -offsetSamples : 0.0;

      const double current = NextStepTime * stepsPerBeat;
      const double nextSteps = (StepIndex & 1) == 0 ? std::rint(current) + 1.0 + shuffle
                                                    : std::rint(current - shuffle) + 1.0;
      const double next = nextSteps / stepsPerBeat;

      if (heldCount < 0) {
        heldCount = 0;
        for (int32_t m = 0; m < NoteTotal; ++m)
          if (HeldCounts[m] > 0) held[heldCount++] = int8_t(m);
      }
      if (heldCount > 0)
        PlayStep(bank, StepIndex, held, heldCount, offset, late, NextStepTime, next - NextStepTime, samplesPerBeat,
                 lengthFactor, n);

      NextStepTime = next;
      StepIndex = (StepIndex + 1) % StepCount;
      stepped = true;
    }
    if (stepped) PostStepEvent();
  });
}

void YArp::PlayStep(const YArpBank& bank, int32_t column, const int8_t* held, int32_t count, int32_t offset,
                    double late, double time, double stepLength, double samplesPerBeat, double lengthFactor,
                    int32_t subBlock) {
  const int32_t octaves = OctaveCount;
  const int32_t positions = count * octaves;  // U
  const int32_t upLength = std::min(positions, SequenceLengthValue);
  const int32_t upDownTwiceLength = std::min(2 * positions, SequenceLengthValue);
  const int32_t upDownLength = std::min(2 * positions - 2, SequenceLengthValue);
  const int32_t secondPass = positions == 1 ? 0 : 1;

  int32_t octaveList[YArpBank::OctaveRows];
  int32_t octaveCount = 0;
  for (int32_t r = 0; r < YArpBank::OctaveRows; ++r)
    if (YArpBank::IsSet(bank.Octaves[r][column])) octaveList[octaveCount++] = YArpBank::DefaultOctaveRow - r;
  if (octaveCount == 0) octaveList[octaveCount++] = 0;
  const int32_t velocityRow = FirstSetRow(bank.Velocities, column);
  const int32_t lengthRow = FirstSetRow(bank.Lengths, column);
  const int32_t probabilityRow = FirstSetRow(bank.Probabilities, column);
  const double velocityFactor = velocityRow >= 0 ? LevelFactors[velocityRow] : 0.0;
  const double lengthScale = lengthRow >= 0 ? LevelFactors[lengthRow] : 0.0;
  const uint32_t level = probabilityRow >= 0 ? uint32_t(ProbabilityLevels[probabilityRow]) : 0u;

  // The counters of rows 18 to 23: tested and reset when their row is used.
  auto advance = [&](int32_t row, int32_t limit, int32_t stride, bool twoPass) {
    int32_t& c = Counters[row - UpRow];
    if (c >= limit) c = twoPass && (c & 1) == 0 ? secondPass : 0;
    const int32_t p = c;
    c += stride;
    return p;
  };

  for (int32_t row = 0; row < YArpBank::NoteRows; ++row) {
    if (!YArpBank::IsSet(bank.Notes[row][column])) continue;
    int32_t transpose = 0;
    int32_t first = 0;
    int32_t last = 0;
    int32_t p = -1;  // a run position, for the generator rows
    bool down = false;
    if (row <= LastTransposeRow) {
      transpose = LastTransposeRow - row;
    } else if (row <= LastIndexRow) {
      first = last = (row - LastTransposeRow) % count;
    } else if (row == RandomRow) {
      p = int32_t(Draw() % uint32_t(positions));
    } else if (row == UpRow) {
      p = advance(row, upLength, 1, false);
    } else if (row == UpTwoPassRow) {
      p = advance(row, upLength, 2, true);
    } else if (row == DownRow) {
      p = advance(row, upLength, 1, false);
      down = true;
    } else if (row == DownTwoPassRow) {
      p = advance(row, upLength, 2, true);
      down = true;
    } else if (row == UpDownRow) {
      const int32_t c = advance(row, upDownLength, 1, false);
      p = c < positions ? c : 2 * positions - 2 - c;
    } else if (row == UpDownTwiceRow) {
      const int32_t c = advance(row, upDownTwiceLength, 1, false);
      p = c < positions ? c : 2 * positions - 1 - c;
    } else if (row == AllNotesRow) {
      last = count - 1;
    }
    if (p >= 0) {
      p = std::clamp(p, 0, positions - 1);
      transpose = 12 * (down ? octaves - 1 - p / count : p / count);
      first = last = down ? count - 1 - p % count : p % count;
    }

    for (int32_t y = first; y <= last; ++y) {
      const int32_t m = held[y];
      const double base = IgnoreVelocity ? 1.0 : HeldVelocities[m];
      if (Draw() % 5u > level) continue;
      for (int32_t k = 0; k < octaveCount; ++k) {
        const int32_t note = m + transpose + 12 * octaveList[k];
        if (note < 0 || note >= NoteTotal) continue;
        EmitSelected(note, base * velocityFactor, lengthScale, offset, late, time, stepLength, samplesPerBeat,
                     lengthFactor, subBlock);
      }
    }
  }
}

void YArp::EmitSelected(int32_t note, double velocity, double lengthScale, int32_t offset, double late, double time,
                        double stepLength, double samplesPerBeat, double lengthFactor, int32_t n) {
  // A note whose velocity byte would be 0 is a note-off to every receiver, and
  // its own note-off would then be stray: neither is sent.
  if (!(velocity * 127.0 >= 0.5)) return;
  const double beats = stepLength * lengthFactor * lengthScale;
  const double lengthSamples = std::trunc(beats * samplesPerBeat);
  int32_t gap = lengthSamples < 4.0 ? 1 : int32_t(std::min(lengthSamples, 1e9)) - 2;
  gap = std::max(1, gap - int32_t(std::rint(std::min(late, 1e9))));
  const int32_t channel = ChannelNumber >= 2 ? ChannelNumber - 1 : 0;

  YMIDINoteEvent on;
  on.Offset = offset;
  on.Position = time;
  on.Channel = int8_t(channel);
  on.Note = int8_t(note);
  on.Kind = YMIDINoteEvent::NoteOn;
  on.Velocity = velocity;
  YMIDINoteEvent off = on;
  off.Kind = YMIDINoteEvent::NoteOff;
  off.Offset = offset + gap;
  off.Position = time + beats;
  EmitNote(on);
  if (off.Offset < n) {
    EmitNote(off);
    return;
  }
  off.Offset -= n;
  Pending.Add(off);
}

void YArp::EmitNote(YMIDINoteEvent& event) {
  YMIDIProcessor& owner = Owner.GetArpProcessor();
  YMIDINoteEvent forwarded = event;
  {
    YOptionalLocker lock(owner.Lock);
    owner.ForwardNote(&forwarded);
  }
  YMIDINoteEvent counted = event;
  owner.ProcessNotePerformCore(&counted, true);
  if (YMIDIOutput* output = Owner.GetArpOutput())
    output->SendNote(event.Offset, event.Channel, event.Note, event.Velocity, event.Kind == YMIDINoteEvent::NoteOn);
}
