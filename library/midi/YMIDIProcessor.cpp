#include "midi/YMIDIProcessor.h"

#include <algorithm>
#include <cstring>

#include "core/YGuard.h"
#include "core/YLocker.h"

namespace {

bool ValidChannel(int32_t channel) { return channel >= 0 && channel < YMIDIProcessorBase::ChannelTotal; }
bool ValidNote(int32_t note) { return note >= 0 && note < YMIDIProcessorBase::NoteTotal; }

// Counters never go below 0.
void DecreaseNotBelowZero(int32_t& counter) { counter = counter > 0 ? counter - 1 : 0; }

// A 7-bit pedal, controller or pressure value as a double: 0 and 1 give 0,
// 64 gives 0.5, 127 gives 1.
double ControllerValue(int32_t v) { return double(std::max(v, 1) - 1) / 126.0; }
// The same for a completed 14-bit pair.
double ControllerValue14(int32_t w) { return double(std::max(w, 1) - 1) / 16382.0; }
// Pressure: 0 stays 0, else (p - 1)/127, so 127 gives 126/127.
double PressureValue(int32_t p) { return p == 0 ? 0.0 : double(p - 1) / 127.0; }

constexpr int8_t VolumeController = 7;
constexpr int8_t PanController = 10;
constexpr int8_t SustainController = 64;
constexpr int8_t SostenutoController = 66;
constexpr int8_t AllNotesOffController = 123;
constexpr int8_t MonoModeController = 126;

}  // namespace

// ---------------------------------------------------------------------------
// Construction and read-outs

YMIDIProcessorBase::YMIDIProcessorBase() { YMIDIProcessorBase::Reset(); }

YMIDIProcessorBase::~YMIDIProcessorBase() = default;

bool YMIDIProcessorBase::HasChannelArrays(int32_t channel) const {
  return ValidChannel(channel) && ChannelArraysExist[channel];
}

int32_t YMIDIProcessorBase::GetHeld(int32_t channel, int32_t note) const {
  return HasChannelArrays(channel) && ValidNote(note) ? Tables->Held[channel][note] : 0;
}

int32_t YMIDIProcessorBase::GetSustainHeld(int32_t channel, int32_t note) const {
  return HasChannelArrays(channel) && ValidNote(note) ? Tables->SustainHeld[channel][note] : 0;
}

int32_t YMIDIProcessorBase::GetSostenutoHeld(int32_t channel, int32_t note) const {
  return HasChannelArrays(channel) && ValidNote(note) ? Tables->SostenutoHeld[channel][note] : 0;
}

int32_t YMIDIProcessorBase::GetChannelCount(int32_t channel) const {
  return ValidChannel(channel) ? ChannelCount[channel] : 0;
}

int32_t YMIDIProcessorBase::GetHeldTotal(int32_t note) const { return ValidNote(note) ? HeldTotal[note] : 0; }

int32_t YMIDIProcessorBase::GetSustainTotal(int32_t note) const { return ValidNote(note) ? SustainTotal[note] : 0; }

int32_t YMIDIProcessorBase::GetBank(int32_t channel) const { return ValidChannel(channel) ? Bank[channel] : 0; }

// ---------------------------------------------------------------------------
// Forwarding

bool YMIDIProcessorBase::Passes(const YMIDIProcessorBase* listener, int32_t channel) {
  if (!listener || !*listener->EnabledPointer) return false;
  return ValidChannel(channel) && (listener->ChannelMask >> channel & 1u) != 0;
}

bool YMIDIProcessorBase::PassesNote(const YMIDIProcessorBase* listener, const YMIDINoteEvent* event) {
  if (!Passes(listener, event->Channel)) return false;
  return event->Note >= listener->LowestNote && event->Note <= listener->HighestNote;
}

void YMIDIProcessorBase::ForwardNote(YMIDINoteEvent* event) {
  for (YMIDIProcessorBase* listener : Listeners) {
    if (!PassesNote(listener, event)) continue;
    YMIDIEventHook* hook = listener->MIDIEventHook;
    if (hook && !hook->AcceptNote(event)) continue;
    listener->ProcessNotePerform(event, true);
  }
}

// ---------------------------------------------------------------------------
// Note tables

void YMIDIProcessorBase::EnsureChannelArrays(int32_t channel) {
  if (!ValidChannel(channel) || ChannelArraysExist[channel]) return;
  std::memset(Tables->Held[channel], 0, sizeof(Tables->Held[channel]));
  std::memset(Tables->SustainHeld[channel], 0, sizeof(Tables->SustainHeld[channel]));
  std::memset(Tables->SostenutoHeld[channel], 0, sizeof(Tables->SostenutoHeld[channel]));
  ChannelArraysExist[channel] = true;
}

void YMIDIProcessorBase::DropChannelArrays() {
  for (bool& exists : ChannelArraysExist) exists = false;
}

void YMIDIProcessorBase::UpdateNoteTotals(int32_t note) {
  if (!ValidNote(note)) return;
  int32_t sustain = 0, held = 0, total = 0;
  for (int32_t ch = 0; ch < ChannelTotal; ++ch) {
    if (!ChannelArraysExist[ch]) continue;
    sustain += Tables->SustainHeld[ch][note];
    held += Tables->Held[ch][note];
    total += ChannelCount[ch];
  }
  SustainTotal[note] = sustain;
  HeldTotal[note] = held;
  TotalCount = total;
}

void YMIDIProcessorBase::ReleaseInstance(int32_t offset, double position, int32_t channel, int32_t note) {
  // Callers release only sounding instances, so the channel count keeps
  // matching the sum of its notes.
  DecreaseNotBelowZero(Tables->Held[channel][note]);
  DecreaseNotBelowZero(ChannelCount[channel]);
  UpdateNoteTotals(note);
  YMIDINoteEvent off;
  off.Offset = offset;
  off.Position = position;
  off.Channel = int8_t(channel);
  off.Note = int8_t(note);
  off.Kind = YMIDINoteEvent::NoteOff;
  off.Velocity = 0;
  off.NoteCount = Tables->Held[channel][note];
  off.ChannelCount = ChannelCount[channel];
  off.Held = false;
  DispatchNote(&off);
}

// ---------------------------------------------------------------------------
// The processor interface

void YMIDIProcessorBase::Reset() {
  YOptionalLocker lock(Lock);
  for (YMIDIProcessorBase* listener : Listeners) {
    if (listener && *listener->EnabledPointer) listener->Reset();
  }
  SustainDown = false;
  SostenutoDown = false;
  DropChannelArrays();
  std::fill(std::begin(SustainTotal), std::end(SustainTotal), 0);
  std::fill(std::begin(HeldTotal), std::end(HeldTotal), 0);
  std::fill(std::begin(ChannelCount), std::end(ChannelCount), 0);
  TotalCount = 0;
}

void YMIDIProcessorBase::ProcessNote(YMIDINoteEvent*) {
  // Makes the caller wait until a concurrent holder of the lock has finished.
  YOptionalLocker lock(Lock);
}

void YMIDIProcessorBase::DispatchNote(YMIDINoteEvent* event) {
  YOptionalLocker lock(Lock);
  ProcessNote(event);
}

void YMIDIProcessorBase::ProcessNotePerform(YMIDINoteEvent* event, bool deliver) {
  YOptionalLocker lock(Lock);
  ForwardNote(event);
  ProcessNotePerformCore(event, deliver);
}

bool YMIDIProcessorBase::ProcessNotePerformCore(YMIDINoteEvent* event, bool deliver) {
  return YGuard("YMIDIProcessorBase::ProcessNotePerformCore", false, [&] {
    YOptionalLocker lock(Lock);
    const int32_t ch = event->Channel;
    const int32_t n = event->Note;
    // Events that do not come from decoding may carry anything; the tables
    // have room for MIDI's range only.
    if (!ValidChannel(ch) || !ValidNote(n)) return false;
    EnsureChannelArrays(ch);
    if (event->Kind == YMIDINoteEvent::NoteOn) {
      ++Tables->Held[ch][n];
      ++ChannelCount[ch];
      event->Held = SustainDown;
    } else if (SustainDown) {
      ++Tables->SustainHeld[ch][n];  // the note keeps sounding until the pedal lifts
      event->Held = true;
    } else {
      event->Held = true;
      // Sostenuto keeps the instances it captured; only the others end here.
      if (Tables->SostenutoHeld[ch][n] < Tables->Held[ch][n]) {
        event->Held = false;
        if (Tables->Held[ch][n] > 0) {
          --Tables->Held[ch][n];
          --ChannelCount[ch];
        }
      }
    }
    Tables->Held[ch][n] = std::max(Tables->Held[ch][n], 0);
    ChannelCount[ch] = std::max(ChannelCount[ch], 0);
    event->NoteCount = Tables->Held[ch][n];
    event->ChannelCount = ChannelCount[ch];
    if (ChannelCount[ch] < Tables->Held[ch][n]) {
      ResetAll();
      return false;
    }
    UpdateNoteTotals(n);
    if (deliver) ProcessNote(event);
    return true;
  });
}

void YMIDIProcessorBase::ProcessAllNotesOff(int32_t offset, double position) {
  YGuard("YMIDIProcessorBase::ProcessAllNotesOff", [&] {
    YOptionalLocker lock(Lock);
    for (YMIDIProcessorBase* listener : Listeners) {
      if (listener) listener->ProcessAllNotesOff(offset, position);
    }
    for (int32_t ch = 0; ch < ChannelTotal; ++ch) {
      if (!ChannelArraysExist[ch]) continue;
      for (int32_t n = 0; n < NoteTotal; ++n) {
        Tables->SustainHeld[ch][n] = 0;
        Tables->SostenutoHeld[ch][n] = 0;
        while (Tables->Held[ch][n] > 0) {
          if (ChannelCount[ch] <= 0) {
            ResetAll();
            return;
          }
          ReleaseInstance(offset, position, ch, n);
        }
        UpdateNoteTotals(n);
      }
    }
    std::fill(std::begin(ChannelCount), std::end(ChannelCount), 0);
    Reset();
  });
}

void YMIDIProcessorBase::ProcessSustainPedal(int32_t offset, double position, int32_t channel, bool down,
                                             double value) {
  YOptionalLocker lock(Lock);
  ForwardSustainPedal(offset, position, channel, down, value);
  ProcessSustain(offset, position, channel, down);
}

void YMIDIProcessorBase::ForwardSustainPedal(int32_t offset, double position, int32_t channel, bool down,
                                             double value) {
  for (YMIDIProcessorBase* listener : Listeners) {
    if (!Passes(listener, channel)) continue;
    YMIDIEventHook* hook = listener->MIDIEventHook;
    if (hook && !hook->AcceptSustain(offset, position, channel, down, value)) continue;
    listener->ProcessSustainPedal(offset, position, channel, down, value);
  }
}

void YMIDIProcessorBase::ProcessSostenutoPedal(int32_t offset, double position, int32_t channel, bool down,
                                               double value) {
  YOptionalLocker lock(Lock);
  for (YMIDIProcessorBase* listener : Listeners) {
    if (!Passes(listener, channel)) continue;
    YMIDIEventHook* hook = listener->MIDIEventHook;
    if (hook && !hook->AcceptSostenuto(offset, position, channel, down, value)) continue;
    listener->ProcessSostenutoPedal(offset, position, channel, down, value);
  }
  ProcessSostenuto(offset, position, channel, down);
}

void YMIDIProcessorBase::ProcessSustain(int32_t offset, double position, int32_t, bool down) {
  YGuard("YMIDIProcessorBase::ProcessSustain", [&] {
    SustainDown = SustainEnabled && down;
    if (SustainDown) return;
    // The pedal is one state for all channels: lifting it ends the deferred
    // note-offs everywhere, except the instances sostenuto still captures.
    for (int32_t ch = 0; ch < ChannelTotal; ++ch) {
      if (!ChannelArraysExist[ch]) continue;
      for (int32_t n = 0; n < NoteTotal; ++n) {
        const int32_t deferred = Tables->SustainHeld[ch][n];
        if (deferred <= 0) continue;
        Tables->SustainHeld[ch][n] = 0;
        // A deferred note-off whose note no longer sounds (a stray or repeated
        // note-off) ends nothing: it must not take an instance of another note
        // off the channel's count.
        for (int32_t i = deferred - Tables->SostenutoHeld[ch][n]; i > 0 && Tables->Held[ch][n] > 0; --i) {
          ReleaseInstance(offset, position, ch, n);
        }
      }
    }
  });
}

void YMIDIProcessorBase::ProcessSostenuto(int32_t offset, double position, int32_t channel, bool down) {
  YGuard("YMIDIProcessorBase::ProcessSostenuto", [&] {
    SostenutoDown = SostenutoEnabled && down;
    if (SostenutoDown) {
      // Captures what sounds on this channel now; later notes are not held.
      if (HasChannelArrays(channel)) {
        std::memcpy(Tables->SostenutoHeld[channel], Tables->Held[channel], sizeof(Tables->Held[channel]));
      }
      return;
    }
    // Captured notes end even when their keys are still down, except as many
    // as the sustain pedal holds.
    for (int32_t ch = 0; ch < ChannelTotal; ++ch) {
      if (!ChannelArraysExist[ch]) continue;
      for (int32_t n = 0; n < NoteTotal; ++n) {
        const int32_t captured = Tables->SostenutoHeld[ch][n];
        if (captured <= 0) continue;
        Tables->SostenutoHeld[ch][n] = 0;
        for (int32_t i = captured - Tables->SustainHeld[ch][n]; i > 0 && Tables->Held[ch][n] > 0; --i) {
          ReleaseInstance(offset, position, ch, n);
        }
      }
    }
  });
}

void YMIDIProcessorBase::ResetAll() {
  YOptionalLocker lock(Lock);
  for (YMIDIProcessorBase* listener : Listeners) {
    if (listener && *listener->EnabledPointer) listener->ResetAll();
  }
  Reset();
}

void YMIDIProcessorBase::ProcessMonoMode(int32_t offset, double position, int32_t channel) {
  YOptionalLocker lock(Lock);
  for (YMIDIProcessorBase* listener : Listeners) {
    if (!Passes(listener, channel)) continue;
    YMIDIEventHook* hook = listener->MIDIEventHook;
    if (hook && !hook->AcceptMonoMode(offset, position, channel)) continue;
    listener->ProcessMonoMode(offset, position, channel);
  }
  ProcessAllNotesOff(offset, position);
}

void YMIDIProcessorBase::ProcessAftertouch(YMIDINoteEvent* event) {
  YOptionalLocker lock(Lock);
  for (YMIDIProcessorBase* listener : Listeners) {
    // Channel pressure (note -1) has no note to test against a listener's range.
    const bool passes = event->Note < 0 ? Passes(listener, event->Channel) : PassesNote(listener, event);
    if (!passes) continue;
    YMIDIEventHook* hook = listener->MIDIEventHook;
    if (hook && !hook->AcceptAftertouch(event)) continue;
    listener->ProcessAftertouch(event);
  }
}

void YMIDIProcessorBase::ProcessProgramChange(int32_t offset, double position, int32_t channel, int8_t program) {
  YOptionalLocker lock(Lock);
  for (YMIDIProcessorBase* listener : Listeners) {
    if (!Passes(listener, channel)) continue;
    YMIDIEventHook* hook = listener->MIDIEventHook;
    if (hook && !hook->AcceptProgramChange(offset, position, channel, program)) continue;
    listener->ProcessProgramChange(offset, position, channel, program);
  }
}

void YMIDIProcessorBase::ProcessVolume(int32_t offset, double position, int32_t channel, double value) {
  YOptionalLocker lock(Lock);
  Volume = value;
  for (YMIDIProcessorBase* listener : Listeners) {
    if (!Passes(listener, channel)) continue;
    YMIDIEventHook* hook = listener->MIDIEventHook;
    if (hook && !hook->AcceptVolume(offset, position, channel, value)) continue;
    listener->ProcessVolume(offset, position, channel, value);
  }
}

void YMIDIProcessorBase::ProcessPan(int32_t offset, double position, int32_t channel, double value) {
  YOptionalLocker lock(Lock);
  Pan = value;
  for (YMIDIProcessorBase* listener : Listeners) {
    if (!Passes(listener, channel)) continue;
    YMIDIEventHook* hook = listener->MIDIEventHook;
    if (hook && !hook->AcceptPan(offset, position, channel, value)) continue;
    listener->ProcessPan(offset, position, channel, value);
  }
}

void YMIDIProcessorBase::ProcessPitchBend(int32_t offset, double position, int32_t channel, double value) {
  YOptionalLocker lock(Lock);
  PitchBend = value;
  for (YMIDIProcessorBase* listener : Listeners) {
    if (!Passes(listener, channel)) continue;
    YMIDIEventHook* hook = listener->MIDIEventHook;
    if (hook && !hook->AcceptPitchBend(offset, position, channel, value)) continue;
    listener->ProcessPitchBend(offset, position, channel, value);
  }
}

bool YMIDIProcessorBase::ProcessMIDIController(int32_t offset, double position, int32_t channel, int8_t controller,
                                               double value) {
  return YGuard("YMIDIProcessorBase::ProcessMIDIController", false, [&] {
    YOptionalLocker lock(Lock);
    bool result = false;
    for (YMIDIProcessorBase* listener : Listeners) {
      if (!Passes(listener, channel)) continue;
      YMIDIEventHook* hook = listener->MIDIEventHook;
      if (hook && !hook->AcceptController(offset, position, channel, controller, value)) continue;
      result |= listener->ProcessMIDIController(offset, position, channel, controller, value);
    }
    switch (controller) {
      case VolumeController:
        ProcessVolume(offset, position, channel, value);
        return true;
      case PanController:
        ProcessPan(offset, position, channel, std::clamp(2.0 * value - 1.0, -1.0, 1.0));
        return true;
      case SustainController:
        ProcessSustainPedal(offset, position, channel, value >= PedalThreshold, value);
        return true;
      case SostenutoController:
        ProcessSostenutoPedal(offset, position, channel, value >= PedalThreshold, value);
        return true;
      case AllNotesOffController:
        ProcessAllNotesOff(offset, position);
        return true;
      case MonoModeController:
        ProcessMonoMode(offset, position, channel);
        return true;
      default:
        return result;
    }
  });
}

// ---------------------------------------------------------------------------
// Decoding

bool YMIDIProcessor::ProcessMIDIEvent(int32_t offset, const uint8_t* message) {
  return YGuard("YMIDIProcessor::ProcessMIDIEvent", false, [&] {
    YOptionalLocker lock(Lock);
    if (!message) return false;
    const uint8_t status = message[0];
    if (status < 0x80 || status >= 0xF0) return false;
    // Data bytes are masked to 7 bits: a malformed byte must not turn into a
    // negative program or note, or a bend outside -1 to 1. The controller
    // number of a control change is the exception (below).
    const int32_t d1 = message[1] & 0x7F;
    const int32_t d2 = message[2] & 0x7F;
    const int8_t channel = int8_t(status & 0x0F);
    double position = Transport.Position;
    if (SampleRate > 0) position += double(offset) * Transport.Tempo / (SampleRate * 60.0);

    YMIDINoteEvent event;
    event.Offset = offset;
    event.Position = position;
    event.Channel = channel;
    switch (status & 0xF0) {
      case 0x80:
      case 0x90:
        event.Note = int8_t(d1);
        // The unmasked velocity byte decides: only 0 turns a note on into a note off.
        event.Kind = (status & 0xF0) == 0x90 && message[2] != 0 ? YMIDINoteEvent::NoteOn : YMIDINoteEvent::NoteOff;
        event.Velocity = double(d2) / 127.0;  // release velocity for note-offs
        ProcessNotePerform(&event, true);
        return true;
      case 0xA0:
        event.Note = int8_t(d1);
        event.Kind = YMIDINoteEvent::Pressure;
        event.Velocity = PressureValue(d2);
        ProcessAftertouch(&event);
        return true;
      case 0xD0:
        event.Note = -1;
        event.Kind = YMIDINoteEvent::Pressure;
        event.Velocity = PressureValue(d1);
        ProcessAftertouch(&event);
        return true;
      case 0xE0: {
        const int32_t bend = ((d2 << 7) | d1) - 8192;
        ProcessPitchBend(offset, position, channel, double(bend) / 8192.0);
        return true;
      }
      case 0xC0:
        ProcessProgramChange(offset, position, channel, int8_t(d1));
        return false;
      default:
        break;
    }

    // 0xB0, control change. A coarse controller 0-31 waits for its fine part
    // (controller + 32); the pair then reports the coarse number a second time
    // with the 14-bit value. The controller byte is read as a signed byte: the
    // release message that a trigger link on a source of 128 to 134 queues
    // carries its source there, and as a negative number it matches no
    // controller (masked, source 130 would drive the links on controller 2).
    const int32_t controller = int8_t(message[1]);
    int32_t reported = controller;
    int32_t raw = d2;
    double value = 0;
    if (controller >= 32 && controller <= 63 && controller - 32 == PendingMSBController) {
      raw = d2 | (int32_t(PendingMSBValue) << 7);
      value = ControllerValue14(raw);
      PendingMSBController = -1;
      reported = controller - 32;
    } else {
      value = ControllerValue(d2);
      if (controller >= 0 && controller <= 31) {
        PendingMSBController = int8_t(controller);
        PendingMSBValue = int8_t(d2);
      }
    }
    if (reported == 0) Bank[channel] = raw;
    return ProcessMIDIController(offset, position, channel, int8_t(reported), value);
  });
}
