#pragma once
// A stand-in for the plug-in that owns an arpeggiator: its MIDI processor (at
// 48 kHz, 120 bpm, transport stopped), a listener that records what reaches
// the processor's listeners, and a MIDI output that records what would go to
// the host, each event with its absolute sample time.

#include <cstdint>
#include <vector>

#include "midi/YArp.h"
#include "midi/YMIDIOutput.h"
#include "midi/YMIDIProcessor.h"

struct ArpNote {
  int64_t Time;  // absolute sample
  bool On;
  int32_t Channel;
  int32_t Note;
  int32_t Velocity;  // the MIDI byte

  bool operator==(const ArpNote&) const = default;
};

struct RecordingListener : YMIDIProcessorBase {
  void ProcessNotePerform(YMIDINoteEvent* event, bool) override { Notes.push_back(*event); }
  std::vector<YMIDINoteEvent> Notes;
};

struct ArpTestOwner : YArpOwner, YMIDIOutput {
  ArpTestOwner() {
    Processor.SampleRate = 48000;
    Processor.Transport.Tempo = 120;
    Processor.Listeners.Add(&Listener);
  }

  YMIDIProcessor& GetArpProcessor() override { return Processor; }
  YMIDIOutput* GetArpOutput() override { return this; }
  void RestartArpModulators() override { ++Restarts; }
  void PublishArpParameter(YParameter& parameter, const YString& group, int32_t key) override {
    static_cast<void>(group);
    Published.push_back({&parameter, key});
  }
  void SendMIDIEvent(int32_t offset, const uint8_t* message) override {
    Sent.push_back({BlockStart + offset, (message[0] & 0xF0) == 0x90, message[0] & 0x0F, message[1], message[2]});
  }

  // Routes a note the way the plug-in routes host notes to the arpeggiator.
  void Play(YArp& arp, int32_t note, bool on, double velocity = 100.0 / 127.0) {
    YMIDINoteEvent event;
    event.Note = int8_t(note);
    event.Kind = on ? YMIDINoteEvent::NoteOn : YMIDINoteEvent::NoteOff;
    event.Velocity = velocity;
    arp.ProcessNotePerformCore(&event, true);
  }

  // Runs the arpeggiator over total samples in blocks of `block`, moving the
  // host position on while the transport plays.
  void Run(YArp& arp, int64_t total, int32_t block) {
    for (int64_t done = 0; done < total;) {
      const int32_t n = int32_t(std::min<int64_t>(block, total - done));
      arp.Process(n);
      done += n;
      BlockStart += n;
      if ((Processor.Transport.Flags & 1) != 0)
        Processor.Transport.Position += n * Processor.Transport.Tempo / 60.0 / Processor.SampleRate;
    }
  }

  std::vector<ArpNote> NoteOns() const {
    std::vector<ArpNote> ons;
    for (const ArpNote& n : Sent)
      if (n.On) ons.push_back(n);
    return ons;
  }

  YMIDIProcessor Processor;
  RecordingListener Listener;
  std::vector<ArpNote> Sent;
  int64_t BlockStart = 0;
  int32_t Restarts = 0;
  struct Publication {
    YParameter* Parameter;
    int32_t Key;
  };
  std::vector<Publication> Published;
};
