#pragma once
// YMIDIOutput: the way back to the host. A plug-in implements SendMIDIEvent by
// handing the message to the host interface's MIDI output, with the offset made
// relative to the host block; the arpeggiator sends its notes through SendNote.

#include <cstdint>

#include "platform/YPlatformNumbers.h"

class YMIDIOutput {
 public:
  // message points to 4 bytes: status, two data bytes and a fourth byte that
  // messages made by the framework itself set to 1. offset is the sample offset
  // in the current sub-block.
  virtual void SendMIDIEvent(int32_t offset, const uint8_t* message) = 0;

  // Sends a note on or off. velocity runs from 0 to 1; it is scaled to 0-127
  // and kept inside the data-byte range, so a velocity outside 0 to 1 can never
  // produce a byte that a receiver would read as a status byte.
  void SendNote(int32_t offset, int32_t channel, int32_t note, double velocity, bool on) {
    int32_t v = PlatformRoundToInt32(velocity * 127.0);
    if (v < 0) v = 0;  // also NaN, which converts to INT32_MIN
    if (v > 127) v = 127;
    const uint8_t message[4] = {uint8_t((on ? 0x90 : 0x80) | (channel & 0x0F)), uint8_t(note & 0x7F), uint8_t(v), 1};
    SendMIDIEvent(offset, message);
  }

 protected:
  YMIDIOutput() = default;
  YMIDIOutput(const YMIDIOutput&) = default;
  YMIDIOutput& operator=(const YMIDIOutput&) = default;
  ~YMIDIOutput() = default;
};
