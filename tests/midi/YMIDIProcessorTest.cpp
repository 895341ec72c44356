#include "midi/YMIDIProcessor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/YException.h"
#include "midi/YMIDIOutput.h"

// ---------------------------------------------------------------------------
// Counts the calls of the global operator new made by this thread, for the
// whole test program, so that tests can show that processing allocates nothing.

namespace {
thread_local int64_t ThreadAllocations = 0;

void* CountedAllocate(std::size_t size) {
  ++ThreadAllocations;
  return std::malloc(size == 0 ? 1 : size);
}

void* CountedAllocateAligned(std::size_t size, std::align_val_t alignment) {
  ++ThreadAllocations;
  const std::size_t align = std::max(std::size_t(alignment), sizeof(void*));
  void* p = nullptr;
  return posix_memalign(&p, align, size == 0 ? 1 : size) == 0 ? p : nullptr;
}

void* AllocateOrThrow(std::size_t size, std::align_val_t alignment = std::align_val_t(0)) {
  for (;;) {
    void* p = std::size_t(alignment) ? CountedAllocateAligned(size, alignment) : CountedAllocate(size);
    if (p) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}
}  // namespace

// The replacements pair malloc with free themselves; once the compiler inlines
// one into a test body it takes the pair for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return CountedAllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return CountedAllocateAligned(size, a);
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// ---------------------------------------------------------------------------
// A processor that records every interface call into a fixed log (so that
// recording allocates nothing) and then runs the base behaviour.

enum class Op {
  Reset,
  Note,
  AllNotesOff,
  Sustain,
  Sostenuto,
  ResetAll,
  MonoMode,
  Aftertouch,
  Program,
  Volume,
  Pan,
  PitchBend,
  Controller,
};

struct Entry {
  int Who = 0;
  Op What = Op::Reset;
  int Channel = -1;
  int Number = -1;  // note, controller or program
  int Kind = -1;
  double Value = 0;  // velocity, pressure or controller value
  bool Held = false;
  int NoteCount = 0;
  int ChannelCount = 0;
};

struct Log {
  static constexpr int Capacity = 2048;
  Entry Entries[Capacity];
  int Count = 0;

  void Add(const Entry& e) {
    if (Count < Capacity) Entries[Count++] = e;
  }
  int CountOf(int who, Op what) const {
    int n = 0;
    for (int i = 0; i < Count; ++i) n += Entries[i].Who == who && Entries[i].What == what;
    return n;
  }
  int CountOf(int who) const {
    int n = 0;
    for (int i = 0; i < Count; ++i) n += Entries[i].Who == who;
    return n;
  }
  // Index of the first entry of who, or -1.
  int FirstOf(int who) const {
    for (int i = 0; i < Count; ++i) {
      if (Entries[i].Who == who) return i;
    }
    return -1;
  }
  // The note events that reached ProcessNote of who.
  std::vector<Entry> NotesOf(int who) const {
    std::vector<Entry> notes;
    for (int i = 0; i < Count; ++i) {
      if (Entries[i].Who == who && Entries[i].What == Op::Note) notes.push_back(Entries[i]);
    }
    return notes;
  }
};

class Recorder : public YMIDIProcessor {
 public:
  Recorder(Log* log, int who) : Target(log), Who(who) {}

  void Reset() override {
    Add({Who, Op::Reset});
    YMIDIProcessor::Reset();
  }
  void ProcessNote(YMIDINoteEvent* e) override {
    Add({Who, Op::Note, e->Channel, e->Note, e->Kind, e->Velocity, e->Held, e->NoteCount, e->ChannelCount});
    YMIDIProcessor::ProcessNote(e);
  }
  void ProcessAllNotesOff(int32_t offset, double position) override {
    Add({Who, Op::AllNotesOff});
    YMIDIProcessor::ProcessAllNotesOff(offset, position);
  }
  void ProcessSustainPedal(int32_t offset, double position, int32_t channel, bool down, double value) override {
    Add({Who, Op::Sustain, channel, -1, down, value});
    YMIDIProcessor::ProcessSustainPedal(offset, position, channel, down, value);
  }
  void ProcessSostenutoPedal(int32_t offset, double position, int32_t channel, bool down, double value) override {
    Add({Who, Op::Sostenuto, channel, -1, down, value});
    YMIDIProcessor::ProcessSostenutoPedal(offset, position, channel, down, value);
  }
  void ResetAll() override {
    Add({Who, Op::ResetAll});
    YMIDIProcessor::ResetAll();
  }
  void ProcessMonoMode(int32_t offset, double position, int32_t channel) override {
    Add({Who, Op::MonoMode, channel});
    YMIDIProcessor::ProcessMonoMode(offset, position, channel);
  }
  void ProcessAftertouch(YMIDINoteEvent* e) override {
    Add({Who, Op::Aftertouch, e->Channel, e->Note, e->Kind, e->Velocity});
    YMIDIProcessor::ProcessAftertouch(e);
  }
  void ProcessProgramChange(int32_t offset, double position, int32_t channel, int8_t program) override {
    Add({Who, Op::Program, channel, program});
    YMIDIProcessor::ProcessProgramChange(offset, position, channel, program);
  }
  void ProcessVolume(int32_t offset, double position, int32_t channel, double value) override {
    Add({Who, Op::Volume, channel, -1, -1, value});
    YMIDIProcessor::ProcessVolume(offset, position, channel, value);
  }
  void ProcessPan(int32_t offset, double position, int32_t channel, double value) override {
    Add({Who, Op::Pan, channel, -1, -1, value});
    YMIDIProcessor::ProcessPan(offset, position, channel, value);
  }
  void ProcessPitchBend(int32_t offset, double position, int32_t channel, double value) override {
    Add({Who, Op::PitchBend, channel, -1, -1, value});
    YMIDIProcessor::ProcessPitchBend(offset, position, channel, value);
  }
  bool ProcessMIDIController(int32_t offset, double position, int32_t channel, int8_t controller,
                             double value) override {
    Add({Who, Op::Controller, channel, controller, -1, value});
    return YMIDIProcessor::ProcessMIDIController(offset, position, channel, controller, value);
  }

  // Sends one whole message.
  bool Send(uint8_t status, uint8_t d1 = 0, uint8_t d2 = 0, int32_t offset = 0) {
    const uint8_t message[4] = {status, d1, d2, 1};
    return ProcessMIDIEvent(offset, message);
  }
  void NoteOn(int ch, int note, int velocity = 100) { Send(uint8_t(0x90 | ch), uint8_t(note), uint8_t(velocity)); }
  void NoteOff(int ch, int note) { Send(uint8_t(0x80 | ch), uint8_t(note), 64); }
  void Sustain(bool down, int ch = 0) { Send(uint8_t(0xB0 | ch), 64, down ? 127 : 0); }
  void Sostenuto(bool down, int ch = 0) { Send(uint8_t(0xB0 | ch), 66, down ? 127 : 0); }

 private:
  void Add(const Entry& e) { Target->Add(e); }
  Log* Target;
  int Who;
};

constexpr int Root = 0;

// ---------------------------------------------------------------------------
// Decoding: each raw message whole, and what reaches the processor.

struct DecodeCase {
  const char* Name;
  uint8_t Message[3];
  bool Result;
  // The first calls the message causes, in order.
  int Calls;
  Entry Expected[2];
};

constexpr double Near = 1e-12;

const DecodeCase DecodeCases[] = {
    {"note on", {0x90, 60, 100}, true, 1, {{Root, Op::Note, 0, 60, 1, 100.0 / 127}}},
    {"note on channel 16", {0x9F, 127, 127}, true, 1, {{Root, Op::Note, 15, 127, 1, 1.0}}},
    {"note on velocity 0 is note off", {0x93, 60, 0}, true, 1, {{Root, Op::Note, 3, 60, 0, 0.0}}},
    {"note off keeps release velocity", {0x85, 61, 64}, true, 1, {{Root, Op::Note, 5, 61, 0, 64.0 / 127}}},
    {"note byte masked", {0x90, 0xBC, 0x7F}, true, 1, {{Root, Op::Note, 0, 60, 1, 1.0}}},
    {"poly pressure 127", {0xA2, 64, 127}, true, 1, {{Root, Op::Aftertouch, 2, 64, 2, 126.0 / 127}}},
    {"poly pressure 1", {0xA2, 64, 1}, true, 1, {{Root, Op::Aftertouch, 2, 64, 2, 0.0}}},
    {"poly pressure 0", {0xA2, 64, 0}, true, 1, {{Root, Op::Aftertouch, 2, 64, 2, 0.0}}},
    {"channel pressure", {0xD1, 2, 99}, true, 1, {{Root, Op::Aftertouch, 1, -1, 2, 1.0 / 127}}},
    {"pitch bend centre", {0xE0, 0x00, 0x40}, true, 1, {{Root, Op::PitchBend, 0, -1, -1, 0.0}}},
    {"pitch bend top", {0xE4, 0x7F, 0x7F}, true, 1, {{Root, Op::PitchBend, 4, -1, -1, 8191.0 / 8192}}},
    {"pitch bend bottom", {0xE0, 0x00, 0x00}, true, 1, {{Root, Op::PitchBend, 0, -1, -1, -1.0}}},
    {"pitch bend bad bytes stay in range",
     {0xE0, 0xFF, 0xFF},
     true,
     1,
     {{Root, Op::PitchBend, 0, -1, -1, 8191.0 / 8192}}},
    {"program change", {0xC4, 5, 0}, false, 1, {{Root, Op::Program, 4, 5}}},
    {"volume", {0xB0, 7, 127}, true, 2, {{Root, Op::Controller, 0, 7, -1, 1.0}, {Root, Op::Volume, 0, -1, -1, 1.0}}},
    {"pan left", {0xB2, 10, 0}, true, 2, {{Root, Op::Controller, 2, 10, -1, 0.0}, {Root, Op::Pan, 2, -1, -1, -1.0}}},
    {"pan centre", {0xB2, 10, 64}, true, 2, {{Root, Op::Controller, 2, 10, -1, 0.5}, {Root, Op::Pan, 2, -1, -1, 0.0}}},
    {"sustain at threshold is down",
     {0xB0, 64, 64},
     true,
     2,
     {{Root, Op::Controller, 0, 64, -1, 0.5}, {Root, Op::Sustain, 0, -1, 1, 0.5}}},
    {"sustain below threshold is up",
     {0xB0, 64, 63},
     true,
     2,
     {{Root, Op::Controller, 0, 64, -1, 62.0 / 126}, {Root, Op::Sustain, 0, -1, 0, 62.0 / 126}}},
    {"sostenuto",
     {0xB9, 66, 127},
     true,
     2,
     {{Root, Op::Controller, 9, 66, -1, 1.0}, {Root, Op::Sostenuto, 9, -1, 1, 1.0}}},
    {"all notes off", {0xB0, 123, 0}, true, 2, {{Root, Op::Controller, 0, 123, -1, 0.0}, {Root, Op::AllNotesOff}}},
    {"mono mode", {0xB3, 126, 1}, true, 2, {{Root, Op::Controller, 3, 126, -1, 0.0}, {Root, Op::MonoMode, 3}}},
    {"plain controller", {0xB0, 1, 64}, false, 1, {{Root, Op::Controller, 0, 1, -1, 0.5}}},
    {"all sound off is a plain controller", {0xB0, 120, 0}, false, 1, {{Root, Op::Controller, 0, 120, -1, 0.0}}},
    // A trigger link's release for source 130 (0x82) is controller -126,
    // which matches no link (masked, it would be controller 2).
    {"controller byte above 127 reads signed", {0xB0, 0x82, 0}, false, 1, {{Root, Op::Controller, 0, -126, -1, 0.0}}},
    {"data byte as status", {0x45, 60, 100}, false, 0, {}},
    {"system exclusive", {0xF0, 0x7E, 0x7F}, false, 0, {}},
    {"clock", {0xF8, 0, 0}, false, 0, {}},
    {"reset", {0xFF, 0, 0}, false, 0, {}},
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, MessageBecomesOperations) {
  const DecodeCase& c = GetParam();
  Log log;
  Recorder p(&log, Root);
  log.Count = 0;
  EXPECT_EQ(p.Send(c.Message[0], c.Message[1], c.Message[2]), c.Result);
  ASSERT_GE(log.Count, c.Calls);
  if (c.Calls == 0) {
    EXPECT_EQ(log.Count, 0);
  }
  for (int i = 0; i < c.Calls; ++i) {
    const Entry& want = c.Expected[i];
    const Entry& got = log.Entries[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(int(got.What), int(want.What));
    EXPECT_EQ(got.Channel, want.Channel);
    EXPECT_EQ(got.Number, want.Number);
    EXPECT_EQ(got.Kind, want.Kind);
    EXPECT_NEAR(got.Value, want.Value, Near);
  }
}

INSTANTIATE_TEST_SUITE_P(Messages, DecodeTest, ::testing::ValuesIn(DecodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                           std::string name;
                           for (const char* s = info.param.Name; *s; ++s) name += std::isalnum(*s) ? *s : '_';
                           return name;
                         });

TEST(YMIDIProcessorDecodeTest, NullMessageIsIgnored) {
  Log log;
  Recorder p(&log, Root);
  log.Count = 0;
  EXPECT_FALSE(p.ProcessMIDIEvent(0, nullptr));
  EXPECT_EQ(log.Count, 0);
}

TEST(YMIDIProcessorDecodeTest, EventPositionFollowsTempoAndRate) {
  Log log;
  struct PositionProbe : Recorder {
    using Recorder::Recorder;
    void ProcessPitchBend(int32_t, double position, int32_t, double) override { Seen = position; }
    double Seen = -1;
  } p(&log, Root);
  p.Transport.Tempo = 120;
  p.Transport.Position = 2;
  p.SampleRate = 48000;
  p.Send(0xE0, 0, 0x40, 480);  // 480 samples = 0.01 s = 0.02 quarter notes at 120 bpm
  EXPECT_NEAR(p.Seen, 2.02, 1e-12);
  p.SampleRate = 0;  // no rate yet: no division by zero, the block position stands
  p.Send(0xE0, 0, 0x40, 480);
  EXPECT_EQ(p.Seen, 2.0);
}

TEST(YMIDIProcessorDecodeTest, FourteenBitControllerPairs) {
  Log log;
  Recorder p(&log, Root);
  log.Count = 0;
  p.Send(0xB0, 7, 100);  // coarse volume
  p.Send(0xB0, 39, 5);   // its fine part: controller 7 again, 14-bit
  p.Send(0xB0, 39, 5);   // a fine part alone is controller 39
  std::vector<Entry> controllers;
  for (int i = 0; i < log.Count; ++i) {
    if (log.Entries[i].What == Op::Controller) controllers.push_back(log.Entries[i]);
  }
  ASSERT_EQ(controllers.size(), 3u);
  EXPECT_EQ(controllers[0].Number, 7);
  EXPECT_NEAR(controllers[0].Value, 99.0 / 126, Near);
  EXPECT_EQ(controllers[1].Number, 7);
  EXPECT_NEAR(controllers[1].Value, double((100 << 7 | 5) - 1) / 16382, Near);
  EXPECT_EQ(controllers[2].Number, 39);
  EXPECT_NEAR(controllers[2].Value, 4.0 / 126, Near);
  EXPECT_NEAR(p.Volume, double((100 << 7 | 5) - 1) / 16382, Near);
}

TEST(YMIDIProcessorDecodeTest, PairingCoversControllers0To31Only) {
  Log log;
  Recorder p(&log, Root);
  log.Count = 0;
  p.Send(0xB0, 31, 1);
  p.Send(0xB0, 63, 2);  // completes 31
  p.Send(0xB0, 64, 0);  // 32 + 32: a pedal, never a fine part
  p.Send(0xB0, 96, 0);
  std::vector<int> numbers;
  for (int i = 0; i < log.Count; ++i) {
    if (log.Entries[i].What == Op::Controller) numbers.push_back(log.Entries[i].Number);
  }
  EXPECT_EQ(numbers, (std::vector<int>{31, 31, 64, 96}));
}

TEST(YMIDIProcessorDecodeTest, FullFourteenBitRange) {
  Log log;
  Recorder p(&log, Root);
  p.Send(0xB0, 7, 127);
  p.Send(0xB0, 39, 127);
  EXPECT_EQ(p.Volume, 1.0);
  p.Send(0xB0, 7, 0);
  p.Send(0xB0, 39, 1);
  EXPECT_EQ(p.Volume, 0.0);
}

TEST(YMIDIProcessorDecodeTest, BankSelect) {
  Log log;
  Recorder p(&log, Root);
  p.Send(0xB2, 0, 3);
  EXPECT_EQ(p.GetBank(2), 3);
  p.Send(0xB2, 32, 5);
  EXPECT_EQ(p.GetBank(2), 3 * 128 + 5);
  EXPECT_EQ(p.GetBank(0), 0);
  p.Reset();  // the bank survives a reset
  EXPECT_EQ(p.GetBank(2), 389);
}

// ---------------------------------------------------------------------------
// Note counting with the pedals

class NoteCountingTest : public ::testing::Test {
 protected:
  void SetUp() override { log.Count = 0; }
  std::vector<Entry> Notes() const { return log.NotesOf(Root); }
  Log log;
  Recorder p{&log, Root};
};

TEST_F(NoteCountingTest, NotesCountPerChannelAndNote) {
  p.NoteOn(0, 60);
  p.NoteOn(0, 60);
  p.NoteOn(0, 64);
  p.NoteOn(5, 60);
  EXPECT_EQ(p.GetHeld(0, 60), 2);
  EXPECT_EQ(p.GetChannelCount(0), 3);
  EXPECT_EQ(p.GetHeldTotal(60), 3);
  EXPECT_EQ(p.GetTotalCount(), 4);
  EXPECT_FALSE(p.HasChannelArrays(1));
  p.NoteOff(0, 60);
  const std::vector<Entry> notes = Notes();
  ASSERT_EQ(notes.size(), 5u);
  EXPECT_EQ(notes[1].NoteCount, 2);
  EXPECT_EQ(notes[1].ChannelCount, 2);
  EXPECT_EQ(notes[4].Kind, 0);
  EXPECT_FALSE(notes[4].Held);
  EXPECT_EQ(notes[4].NoteCount, 1);
  EXPECT_EQ(notes[4].ChannelCount, 2);
  EXPECT_EQ(p.GetTotalCount(), 3);
}

TEST_F(NoteCountingTest, NoteOffForSilentNoteStaysAtZeroAndIsDelivered) {
  p.NoteOff(3, 70);
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_TRUE(Notes()[0].Held);
  EXPECT_EQ(p.GetHeld(3, 70), 0);
  EXPECT_EQ(p.GetChannelCount(3), 0);
}

TEST_F(NoteCountingTest, SustainDefersNoteOffUntilPedalUp) {
  p.Sustain(true);
  p.NoteOn(0, 60);
  EXPECT_TRUE(Notes().back().Held);  // note on while sustained
  p.NoteOff(0, 60);
  EXPECT_TRUE(Notes().back().Held);
  EXPECT_EQ(p.GetHeld(0, 60), 1);
  EXPECT_EQ(p.GetSustainHeld(0, 60), 1);
  EXPECT_EQ(p.GetSustainTotal(60), 1);
  p.Sustain(false);
  const std::vector<Entry> notes = Notes();
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[2].Kind, 0);
  EXPECT_EQ(notes[2].Value, 0.0);
  EXPECT_FALSE(notes[2].Held);
  EXPECT_EQ(notes[2].NoteCount, 0);
  EXPECT_EQ(p.GetHeld(0, 60), 0);
  EXPECT_EQ(p.GetSustainHeld(0, 60), 0);
  EXPECT_EQ(p.GetTotalCount(), 0);
}

TEST_F(NoteCountingTest, SustainReleaseActsOnEveryChannel) {
  p.NoteOn(0, 60);
  p.NoteOn(7, 61);
  p.Sustain(true, 3);
  p.NoteOff(0, 60);
  p.NoteOff(7, 61);
  EXPECT_EQ(p.GetTotalCount(), 2);
  p.Sustain(false, 3);
  EXPECT_EQ(p.GetTotalCount(), 0);
  EXPECT_EQ(Notes().size(), 6u);
}

TEST_F(NoteCountingTest, NoteStillDownWhenSustainLiftsKeepsSounding) {
  p.Sustain(true);
  p.NoteOn(0, 60);
  p.Sustain(false);
  EXPECT_EQ(p.GetHeld(0, 60), 1);
  EXPECT_EQ(Notes().size(), 1u);
  p.NoteOff(0, 60);
  EXPECT_FALSE(Notes().back().Held);
  EXPECT_EQ(p.GetHeld(0, 60), 0);
}

TEST_F(NoteCountingTest, DisabledSustainDefersNothing) {
  p.SustainEnabled = false;
  p.NoteOn(0, 60);
  p.Sustain(true);
  EXPECT_FALSE(p.IsSustainDown());
  p.NoteOff(0, 60);
  EXPECT_FALSE(Notes().back().Held);
  EXPECT_EQ(p.GetHeld(0, 60), 0);
}

TEST_F(NoteCountingTest, SostenutoHoldsNotesSoundingAtItsPress) {
  p.NoteOn(0, 60);
  p.Sostenuto(true);
  p.NoteOn(0, 64);  // pressed after the pedal: not captured
  EXPECT_EQ(p.GetSostenutoHeld(0, 60), 1);
  EXPECT_EQ(p.GetSostenutoHeld(0, 64), 0);
  p.NoteOff(0, 60);
  EXPECT_TRUE(Notes().back().Held);
  EXPECT_EQ(p.GetHeld(0, 60), 1);
  p.NoteOff(0, 64);
  EXPECT_FALSE(Notes().back().Held);
  EXPECT_EQ(p.GetHeld(0, 64), 0);
  p.Sostenuto(false);
  const std::vector<Entry> notes = Notes();
  ASSERT_EQ(notes.size(), 5u);
  EXPECT_EQ(notes[4].Number, 60);
  EXPECT_EQ(notes[4].Kind, 0);
  EXPECT_FALSE(notes[4].Held);
  EXPECT_EQ(p.GetTotalCount(), 0);
}

TEST_F(NoteCountingTest, SostenutoLetsASecondInstanceEndAtItsNoteOff) {
  p.NoteOn(0, 60);
  p.Sostenuto(true);
  p.NoteOn(0, 60);
  p.NoteOff(0, 60);
  EXPECT_FALSE(Notes().back().Held);
  EXPECT_EQ(Notes().back().NoteCount, 1);
  p.NoteOff(0, 60);  // the captured instance stays
  EXPECT_TRUE(Notes().back().Held);
  EXPECT_EQ(p.GetHeld(0, 60), 1);
  p.Sostenuto(false);
  EXPECT_EQ(p.GetHeld(0, 60), 0);
  EXPECT_EQ(Notes().size(), 5u);
}

TEST_F(NoteCountingTest, SostenutoCapturesOnlyItsChannel) {
  p.NoteOn(0, 60);
  p.NoteOn(1, 60);
  p.Sostenuto(true, 0);
  EXPECT_EQ(p.GetSostenutoHeld(0, 60), 1);
  EXPECT_EQ(p.GetSostenutoHeld(1, 60), 0);
  p.NoteOff(1, 60);
  EXPECT_FALSE(Notes().back().Held);
  p.NoteOff(0, 60);
  EXPECT_TRUE(Notes().back().Held);
}

TEST_F(NoteCountingTest, SostenutoOnSilentChannelCapturesNothing) {
  p.Sostenuto(true, 4);
  EXPECT_TRUE(p.IsSostenutoDown());
  EXPECT_FALSE(p.HasChannelArrays(4));
  p.NoteOn(4, 60);
  p.NoteOff(4, 60);
  EXPECT_FALSE(Notes().back().Held);
}

TEST_F(NoteCountingTest, SostenutoEndsCapturedNotesWhoseKeysAreStillDown) {
  p.NoteOn(0, 60);
  p.Sostenuto(true);
  p.Sostenuto(false);
  EXPECT_EQ(p.GetHeld(0, 60), 0);
  ASSERT_EQ(Notes().size(), 2u);
  p.NoteOff(0, 60);  // the key's own note-off then ends nothing
  EXPECT_TRUE(Notes().back().Held);
  EXPECT_EQ(p.GetChannelCount(0), 0);
}

TEST_F(NoteCountingTest, SustainHoldsWhatSostenutoLets) {
  // sostenuto down, sustain down, key up, sostenuto up: sustain still holds
  p.NoteOn(0, 60);
  p.Sostenuto(true);
  p.Sustain(true);
  p.NoteOff(0, 60);
  p.Sostenuto(false);
  EXPECT_EQ(p.GetHeld(0, 60), 1);
  p.Sustain(false);
  EXPECT_EQ(p.GetHeld(0, 60), 0);
  EXPECT_EQ(Notes().size(), 3u);
}

TEST_F(NoteCountingTest, SostenutoHoldsWhatSustainLets) {
  // sustain down, key up, sostenuto down captures, sustain up: sostenuto holds
  p.Sustain(true);
  p.NoteOn(0, 60);
  p.NoteOff(0, 60);
  p.Sostenuto(true);
  p.Sustain(false);
  EXPECT_EQ(p.GetHeld(0, 60), 1);
  EXPECT_EQ(Notes().size(), 2u);
  p.Sostenuto(false);
  EXPECT_EQ(p.GetHeld(0, 60), 0);
  EXPECT_EQ(Notes().size(), 3u);
}

TEST_F(NoteCountingTest, StrayNoteOffUnderSustainDoesNotUnbalanceTheChannel) {
  // A note-off for a note that never sounded, deferred by the pedal, must end
  // nothing: otherwise the channel count drops below its sounding notes and
  // the next note or all notes off would lose note-offs.
  p.NoteOn(0, 60);
  p.Sustain(true);
  p.NoteOff(0, 61);
  p.NoteOff(0, 60);
  p.NoteOff(0, 60);  // repeated note-off
  p.Sustain(false);
  EXPECT_EQ(p.GetHeld(0, 60), 0);
  EXPECT_EQ(p.GetChannelCount(0), 0);
  std::vector<Entry> generated;
  for (const Entry& e : Notes()) {
    if (!e.Held && e.Kind == 0) generated.push_back(e);
  }
  ASSERT_EQ(generated.size(), 1u);
  EXPECT_EQ(generated[0].Number, 60);

  p.NoteOn(0, 62);
  p.Sustain(true);
  p.NoteOff(0, 70);
  p.Sustain(false);
  p.NoteOn(0, 62);  // a second instance: must not look inconsistent
  EXPECT_EQ(log.CountOf(Root, Op::ResetAll), 0);
  EXPECT_EQ(p.GetHeld(0, 62), 2);
  EXPECT_EQ(p.GetChannelCount(0), 2);
  const size_t before = Notes().size();
  p.Send(0xB0, 123, 0);
  EXPECT_EQ(Notes().size(), before + 2);  // both instances end
}

TEST_F(NoteCountingTest, NotesOutsideTheMIDIRangeAreNotCounted) {
  YMIDINoteEvent e;
  e.Channel = 16;
  e.Note = 60;
  e.Kind = YMIDINoteEvent::NoteOn;
  EXPECT_FALSE(p.ProcessNotePerformCore(&e, true));
  e.Channel = 0;
  e.Note = -1;
  EXPECT_FALSE(p.ProcessNotePerformCore(&e, true));
  EXPECT_EQ(p.GetTotalCount(), 0);
  EXPECT_TRUE(Notes().empty());
}

TEST_F(NoteCountingTest, ResetFreesTablesAndLiftsPedals) {
  p.NoteOn(2, 60);
  p.Sustain(true);
  p.Sostenuto(true, 2);
  p.Reset();
  EXPECT_FALSE(p.HasChannelArrays(2));
  EXPECT_FALSE(p.IsSustainDown());
  EXPECT_FALSE(p.IsSostenutoDown());
  EXPECT_EQ(p.GetTotalCount(), 0);
  EXPECT_EQ(p.GetHeldTotal(60), 0);
  p.NoteOn(2, 60);  // new tables start at 0
  EXPECT_EQ(p.GetHeld(2, 60), 1);
  EXPECT_EQ(p.GetSostenutoHeld(2, 60), 0);
}

// The note tables are not emptied when the processor is made, only when a
// channel's tables come to exist: a processor made over memory full of other
// values counts, holds and ends notes as one made over zeros.
TEST(YMIDIProcessorTablesTest, AProcessorMadeOverUsedMemoryCountsAsOneMadeOverZeros) {
  auto play = [](Recorder& r) {
    for (int ch = 0; ch < 16; ch += 5) EXPECT_EQ(r.GetHeld(ch, 60), 0) << ch;
    r.NoteOn(0, 60);
    r.NoteOn(0, 60);
    r.NoteOn(4, 61);
    r.Sustain(true);
    r.NoteOff(0, 60);
    r.NoteOn(9, 62);
    r.Sostenuto(true, 9);
    r.NoteOff(9, 62);
    r.Sostenuto(false, 9);
    r.Sustain(false);
    r.NoteOn(11, 63);
    r.Send(0xBB, 123, 0);  // all notes off
    r.NoteOn(2, 64);
    r.NoteOff(2, 64);
  };
  alignas(Recorder) static unsigned char used[sizeof(Recorder)];
  std::memset(used, 0x5A, sizeof used);
  Log usedLog, zeroLog;
  // The tables are a block of their own: a block of their size full of other
  // values, freed just before, is what the allocator most likely hands them
  // (not under AddressSanitizer, whose quarantine keeps freed blocks back).
  constexpr size_t TableBytes = 3 * sizeof(int32_t) * YMIDIProcessorBase::ChannelTotal * YMIDIProcessorBase::NoteTotal;
  {
    auto* dirty = static_cast<unsigned char*>(::operator new(TableBytes));
    std::memset(dirty, 0x5A, TableBytes);
    ::operator delete(dirty);
  }
  auto* overUsed = new (used) Recorder(&usedLog, Root);  // nothing empties the memory first
  Recorder overZeros(&zeroLog, Root);
  play(*overUsed);
  play(overZeros);
  const std::vector<Entry> expected = zeroLog.NotesOf(Root);
  const std::vector<Entry> got = usedLog.NotesOf(Root);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].Channel, expected[i].Channel) << i;
    EXPECT_EQ(got[i].Number, expected[i].Number) << i;
    EXPECT_EQ(got[i].Kind, expected[i].Kind) << i;
    EXPECT_EQ(got[i].Held, expected[i].Held) << i;
    EXPECT_EQ(got[i].NoteCount, expected[i].NoteCount) << i;
    EXPECT_EQ(got[i].ChannelCount, expected[i].ChannelCount) << i;
  }
  for (int ch = 0; ch < 16; ++ch) {
    for (int note = 0; note < 128; note += 7) {
      EXPECT_EQ(overUsed->GetHeld(ch, note), overZeros.GetHeld(ch, note)) << ch << " " << note;
      EXPECT_EQ(overUsed->GetSustainHeld(ch, note), 0) << ch << " " << note;
      EXPECT_EQ(overUsed->GetSostenutoHeld(ch, note), 0) << ch << " " << note;
    }
  }
  EXPECT_EQ(overUsed->GetTotalCount(), overZeros.GetTotalCount());
  overUsed->~Recorder();
}

// ---------------------------------------------------------------------------
// All notes off and mono mode

class AllNotesOffTest : public NoteCountingTest, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(AllNotesOffTest, EndsEverySoundingInstanceAndFreesTables) {
  p.NoteOn(0, 60);
  p.NoteOn(0, 60);
  p.NoteOn(3, 64);
  p.NoteOn(9, 36);
  p.Sustain(true);
  p.NoteOff(3, 64);  // held by the pedal
  p.Sostenuto(true, 9);
  p.NoteOff(9, 36);  // held by sostenuto... and sustain
  const size_t before = Notes().size();
  EXPECT_TRUE(p.Send(0xB9, GetParam(), 0));
  const std::vector<Entry> notes = Notes();
  ASSERT_EQ(notes.size(), before + 4);
  int perNote[128] = {};
  for (size_t i = before; i < notes.size(); ++i) {
    EXPECT_EQ(notes[i].Kind, 0);
    EXPECT_FALSE(notes[i].Held);
    EXPECT_EQ(notes[i].Value, 0.0);
    ++perNote[notes[i].Number];
  }
  EXPECT_EQ(perNote[60], 2);
  EXPECT_EQ(perNote[64], 1);
  EXPECT_EQ(perNote[36], 1);
  for (int ch = 0; ch < 16; ++ch) {
    EXPECT_FALSE(p.HasChannelArrays(ch));
    EXPECT_EQ(p.GetChannelCount(ch), 0);
  }
  EXPECT_EQ(p.GetTotalCount(), 0);
  EXPECT_FALSE(p.IsSustainDown());
  EXPECT_FALSE(p.IsSostenutoDown());
  EXPECT_EQ(log.CountOf(Root, Op::ResetAll), 0);  // counters stayed consistent
  // Nothing is left to end.
  p.Send(0xB0, 123, 0);
  EXPECT_EQ(Notes().size(), notes.size());
}

INSTANTIATE_TEST_SUITE_P(Controllers, AllNotesOffTest, ::testing::Values(uint8_t(123), uint8_t(126)));

TEST_F(NoteCountingTest, AllSoundOffIsLeftToTheSubclasses) {
  p.NoteOn(0, 60);
  EXPECT_FALSE(p.Send(0xB0, 120, 0));
  EXPECT_EQ(p.GetHeld(0, 60), 1);
}

// ---------------------------------------------------------------------------
// The tree: a root with two listeners, the second disabled by its owner's switch.

class TreeTest : public ::testing::Test {
 protected:
  enum { First = 1, Second = 2 };
  void SetUp() override {
    second.EnabledPointer = &secondSwitch;
    root.Listeners.Add(&first);
    root.Listeners.Add(&second);
    log.Count = 0;
  }
  // The enabled listener acts before the root: its first call comes before
  // the root's first call of the given operation.
  void ExpectListenerFirst(Op rootAction) {
    int rootIndex = -1;
    for (int i = 0; i < log.Count && rootIndex < 0; ++i) {
      if (log.Entries[i].Who == Root && log.Entries[i].What == rootAction) rootIndex = i;
    }
    ASSERT_GE(rootIndex, 0);
    ASSERT_GE(log.FirstOf(First), 0);
    EXPECT_LT(log.FirstOf(First), rootIndex);
  }
  Log log;
  Recorder root{&log, Root};
  Recorder first{&log, First};
  Recorder second{&log, Second};
  bool secondSwitch = false;
};

TEST_F(TreeTest, DisabledListenerGetsNoNotesControllersOrPedals) {
  const uint8_t messages[][3] = {
      {0x90, 60, 100}, {0x80, 60, 0}, {0xB0, 1, 64}, {0xB0, 7, 100}, {0xB0, 10, 100}, {0xB0, 64, 127}, {0xB0, 64, 0},
      {0xB0, 66, 127}, {0xB0, 66, 0}, {0xA0, 60, 5}, {0xD0, 5, 0},   {0xE0, 0, 0},    {0xC0, 3, 0},
  };
  for (const auto& m : messages) {
    log.Count = 0;
    SCOPED_TRACE(int(m[0]) * 256 + m[1]);
    root.Send(m[0], m[1], m[2]);
    EXPECT_GT(log.CountOf(First), 0);
    EXPECT_EQ(log.CountOf(Second), 0);
  }
  EXPECT_EQ(first.GetTotalCount(), 0);
  EXPECT_NEAR(first.Volume, 99.0 / 126, Near);
  EXPECT_EQ(second.Volume, 0.5);
}

TEST_F(TreeTest, NotesReachListenersOnceAndAreCountedThere) {
  root.NoteOn(0, 60);
  EXPECT_EQ(log.CountOf(First, Op::Note), 1);
  EXPECT_EQ(log.CountOf(Root, Op::Note), 1);
  EXPECT_EQ(first.GetHeld(0, 60), 1);
  EXPECT_EQ(root.GetHeld(0, 60), 1);
  EXPECT_EQ(second.GetHeld(0, 60), 0);
  ExpectListenerFirst(Op::Note);
  log.Count = 0;
  root.Send(0xB0, 7, 100);
  ExpectListenerFirst(Op::Volume);
}

TEST_F(TreeTest, DisabledListenerStillGetsAllNotesOff) {
  root.Send(0xB0, 123, 0);
  EXPECT_EQ(log.CountOf(Second, Op::AllNotesOff), 1);
  EXPECT_EQ(log.CountOf(Second, Op::Controller), 0);
  EXPECT_EQ(log.CountOf(First, Op::AllNotesOff), 2);  // as a controller of its own, and from the root
}

TEST_F(TreeTest, ResetsSkipTheDisabledListener) {
  root.ResetAll();
  EXPECT_EQ(log.CountOf(First, Op::ResetAll), 1);
  EXPECT_EQ(log.CountOf(Second), 0);
  log.Count = 0;
  root.Reset();
  EXPECT_EQ(log.CountOf(First, Op::Reset), 1);
  EXPECT_EQ(log.CountOf(Second), 0);
}

TEST_F(TreeTest, OwnerSwitchEnablesTheListener) {
  secondSwitch = true;
  root.NoteOn(0, 60);
  EXPECT_EQ(log.CountOf(Second, Op::Note), 1);
  EXPECT_LT(log.FirstOf(First), log.FirstOf(Second));  // listeners in array order
}

TEST_F(TreeTest, ChannelMaskAndNoteRange) {
  first.ChannelMask = ~(1u << 2);
  first.LowestNote = 40;
  first.HighestNote = 80;
  root.NoteOn(2, 60);
  root.Send(0xB2, 7, 10);
  EXPECT_EQ(log.CountOf(First), 0);
  root.NoteOn(0, 39);
  root.NoteOn(0, 81);
  root.Send(0xA0, 20, 10);  // poly pressure outside the range
  EXPECT_EQ(log.CountOf(First), 0);
  root.Send(0xD0, 10, 0);  // channel pressure has no note to test
  root.NoteOn(0, 40);
  root.NoteOn(0, 80);
  EXPECT_EQ(log.CountOf(First, Op::Aftertouch), 1);
  EXPECT_EQ(log.CountOf(First, Op::Note), 2);
}

// A hook that answers each of its ten operations from a table and counts
// what it was asked, with the channel of the last question.
struct TableHook : YMIDIEventHook {
  enum { Note, Controller, Sustain, Sostenuto, MonoMode, Aftertouch, Program, Volume, Pan, PitchBend, Total };
  bool Answer[Total] = {true, true, true, true, true, true, true, true, true, true};
  int Asked[Total] = {};
  int LastChannel = -1;

  bool Ask(int op, int channel) {
    ++Asked[op];
    LastChannel = channel;
    return Answer[op];
  }
  bool AcceptNote(const YMIDINoteEvent* e) override { return Ask(Note, e->Channel); }
  bool AcceptController(int32_t, double, int32_t channel, int8_t, double) override { return Ask(Controller, channel); }
  bool AcceptSustain(int32_t, double, int32_t channel, bool, double) override { return Ask(Sustain, channel); }
  bool AcceptSostenuto(int32_t, double, int32_t channel, bool, double) override { return Ask(Sostenuto, channel); }
  bool AcceptMonoMode(int32_t, double, int32_t channel) override { return Ask(MonoMode, channel); }
  bool AcceptAftertouch(const YMIDINoteEvent* e) override { return Ask(Aftertouch, e->Channel); }
  bool AcceptProgramChange(int32_t, double, int32_t channel, int8_t) override { return Ask(Program, channel); }
  bool AcceptVolume(int32_t, double, int32_t channel, double) override { return Ask(Volume, channel); }
  bool AcceptPan(int32_t, double, int32_t channel, double) override { return Ask(Pan, channel); }
  bool AcceptPitchBend(int32_t, double, int32_t channel, double) override { return Ask(PitchBend, channel); }
};

// One operation of the root per hook operation, on channel 3, and what the
// listener records when the event reaches it.
struct HookCase {
  const char* Name;
  int Operation;
  void (*Send)(Recorder& root);
  Op Reaches;
};

YMIDINoteEvent HookTestEvent(uint8_t kind) {
  YMIDINoteEvent e;
  e.Channel = 3;
  e.Note = 60;
  e.Kind = kind;
  e.Velocity = 0.5;
  return e;
}

const HookCase HookCases[] = {
    {"Note", TableHook::Note,
     [](Recorder& r) {
       YMIDINoteEvent e = HookTestEvent(YMIDINoteEvent::NoteOn);
       r.ProcessNotePerform(&e, true);
     },
     Op::Note},
    {"Controller", TableHook::Controller, [](Recorder& r) { r.ProcessMIDIController(0, 0.0, 3, 1, 0.5); },
     Op::Controller},
    {"Sustain", TableHook::Sustain, [](Recorder& r) { r.ProcessSustainPedal(0, 0.0, 3, true, 1.0); }, Op::Sustain},
    {"Sostenuto", TableHook::Sostenuto, [](Recorder& r) { r.ProcessSostenutoPedal(0, 0.0, 3, true, 1.0); },
     Op::Sostenuto},
    {"MonoMode", TableHook::MonoMode, [](Recorder& r) { r.ProcessMonoMode(0, 0.0, 3); }, Op::MonoMode},
    {"Aftertouch", TableHook::Aftertouch,
     [](Recorder& r) {
       YMIDINoteEvent e = HookTestEvent(YMIDINoteEvent::Pressure);
       r.ProcessAftertouch(&e);
     },
     Op::Aftertouch},
    {"ProgramChange", TableHook::Program, [](Recorder& r) { r.ProcessProgramChange(0, 0.0, 3, 9); }, Op::Program},
    {"Volume", TableHook::Volume, [](Recorder& r) { r.ProcessVolume(0, 0.0, 3, 0.25); }, Op::Volume},
    {"Pan", TableHook::Pan, [](Recorder& r) { r.ProcessPan(0, 0.0, 3, -0.5); }, Op::Pan},
    {"PitchBend", TableHook::PitchBend, [](Recorder& r) { r.ProcessPitchBend(0, 0.0, 3, 0.75); }, Op::PitchBend},
};

class EventHookTest : public TreeTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(EventHookTest, TheKindsOperationPassesOrStopsTheEvent) {
  const HookCase& c = GetParam();
  // A null hook passes everything.
  c.Send(root);
  EXPECT_EQ(log.CountOf(First, c.Reaches), 1);

  TableHook hook;
  first.MIDIEventHook = &hook;
  for (const bool answer : {true, false}) {
    SCOPED_TRACE(answer);
    log.Count = 0;
    hook = TableHook();
    hook.Answer[c.Operation] = answer;
    c.Send(root);
    EXPECT_EQ(log.CountOf(First, c.Reaches), answer ? 1 : 0);
    EXPECT_EQ(hook.LastChannel, 3);
    // Only the event's own operation is asked, once.
    for (int op = 0; op < TableHook::Total; ++op) EXPECT_EQ(hook.Asked[op], op == c.Operation ? 1 : 0) << op;
  }
  // The parent acts on the event itself whatever the hook says.
  EXPECT_GT(log.CountOf(Root), 0);
}

INSTANTIATE_TEST_SUITE_P(Operations, EventHookTest, ::testing::ValuesIn(HookCases),
                         [](const ::testing::TestParamInfo<HookCase>& info) { return std::string(info.param.Name); });

TEST_F(TreeTest, AHookIsAskedOnlyAfterTheParentsOwnTests) {
  TableHook hook;
  second.MIDIEventHook = &hook;  // disabled by its owner's switch
  first.MIDIEventHook = &hook;
  first.ChannelMask = ~(1u << 2);
  first.LowestNote = 40;
  root.NoteOn(0, 39);  // below the note range
  root.NoteOn(2, 60);  // masked channel
  root.Send(0xB2, 7, 10);
  root.Send(0xE2, 0, 0);
  for (int op = 0; op < TableHook::Total; ++op) EXPECT_EQ(hook.Asked[op], 0) << op;
  root.NoteOn(0, 40);
  EXPECT_EQ(hook.Asked[TableHook::Note], 1);
}

TEST_F(TreeTest, AHookDecidesForItsOwnListenerOnly) {
  TableHook hook;
  hook.Answer[TableHook::Note] = hook.Answer[TableHook::PitchBend] = false;
  first.MIDIEventHook = &hook;
  secondSwitch = true;
  root.NoteOn(0, 60);
  root.Send(0xE0, 0, 0);
  root.Send(0xB0, 1, 0);
  EXPECT_EQ(log.CountOf(First, Op::Note), 0);
  EXPECT_EQ(log.CountOf(First, Op::PitchBend), 0);
  EXPECT_EQ(log.CountOf(First, Op::Controller), 1);
  EXPECT_EQ(log.CountOf(Second, Op::Note), 1);
  EXPECT_EQ(log.CountOf(Second, Op::PitchBend), 1);
  EXPECT_EQ(root.PitchBend, -1.0);
  EXPECT_EQ(first.PitchBend, 0.0);
}

TEST_F(TreeTest, ControllerResultIsTheListenersOr) {
  struct Claims : Recorder {
    using Recorder::Recorder;
    bool ProcessMIDIController(int32_t, double, int32_t, int8_t, double) override { return true; }
  } claims{&log, 3};
  root.Listeners.Add(&claims);
  EXPECT_TRUE(root.Send(0xB0, 1, 0));
  claims.EnabledFlag = false;
  EXPECT_FALSE(root.Send(0xB0, 1, 0));
}

// ---------------------------------------------------------------------------
// Locking and failures

class CountingLock final : public YLockable {
 public:
  bool Lock(bool, int32_t mode, bool) override {
    if (Refuse) return false;
    EXPECT_EQ(mode, YLockable::Exclusive);
    ++Depth;
    ++Taken;
    return true;
  }
  void Unlock(int32_t) override { --Depth; }
  int Depth = 0;
  int Taken = 0;
  bool Refuse = false;
};

TEST(YMIDIProcessorLockTest, EveryOperationHoldsAndReleasesTheLock) {
  Log log;
  Recorder p(&log, Root);
  CountingLock lock;
  p.Lock = &lock;
  const uint8_t messages[][3] = {{0x90, 60, 1},  {0xB0, 64, 127}, {0x80, 60, 0}, {0xB0, 64, 0},
                                 {0xB0, 123, 0}, {0xE0, 0, 0},    {0xC0, 1, 0}};
  for (const auto& m : messages) {
    const int before = lock.Taken;
    p.Send(m[0], m[1], m[2]);
    EXPECT_GT(lock.Taken, before);
    EXPECT_EQ(lock.Depth, 0);
  }
  const int before = lock.Taken;
  YMIDINoteEvent e;
  p.YMIDIProcessor::ProcessNote(&e);  // the base only waits for the lock
  EXPECT_EQ(lock.Taken, before + 1);
  EXPECT_EQ(lock.Depth, 0);
}

TEST(YMIDIProcessorLockTest, LockNotObtainedEndsTheEventWithFalse) {
  Log log;
  Recorder p(&log, Root);
  CountingLock lock;
  lock.Refuse = true;
  p.Lock = &lock;
  log.Count = 0;
  EXPECT_FALSE(p.Send(0x90, 60, 100));
  EXPECT_EQ(log.Count, 0);
}

std::vector<std::string> Reports;
void CaptureReport(const YString& text) {
  std::string s;
  for (int32_t i = 0; i < text.GetLength(); ++i) s += char(text[i]);
  Reports.push_back(s);
}

TEST(YMIDIProcessorFailureTest, ForeignExceptionIsReportedAndContained) {
  struct Throws : YMIDIProcessor {
    void ProcessNote(YMIDINoteEvent*) override { throw std::runtime_error("boom"); }
  } p;
  Reports.clear();
  const YSystemExceptionSink previous = SetSystemExceptionSink(&CaptureReport);
  const uint8_t noteOn[4] = {0x90, 60, 100, 1};
  EXPECT_TRUE(p.ProcessMIDIEvent(0, noteOn));  // the counting step fails, the event is still a note
  SetSystemExceptionSink(previous);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0], "SYSTEM EXCEPTION! YMIDIProcessorBase::ProcessNotePerformCore");
  EXPECT_EQ(p.GetHeld(0, 60), 1);
}

// ---------------------------------------------------------------------------
// Processing allocates nothing, from the first note of every channel on.

TEST(YMIDIProcessorAllocationTest, ProcessingAllocatesNothing) {
  Log log;
  Recorder root(&log, Root);
  Recorder first(&log, 1);
  Recorder second(&log, 2);
  second.EnabledFlag = false;
  root.Listeners.Add(&first);
  root.Listeners.Add(&second);
  first.Listeners.Add(&second);

  const int64_t before = ThreadAllocations;
  for (int round = 0; round < 3; ++round) {
    log.Count = 0;
    for (int ch = 0; ch < 16; ++ch) {
      root.NoteOn(ch, 60 + ch);
      root.NoteOn(ch, 60 + ch);
      root.Send(uint8_t(0xA0 | ch), uint8_t(60 + ch), 50);
      root.Send(uint8_t(0xE0 | ch), 1, 2);
    }
    root.Sustain(true);
    root.Sostenuto(true, 4);
    for (int ch = 0; ch < 16; ++ch) root.NoteOff(ch, 60 + ch);
    root.Sustain(false);
    root.Sostenuto(false);
    root.Send(0xB0, 7, 3);
    root.Send(0xB0, 39, 4);
    root.Send(0xB0, 0, 1);
    root.Send(0xB0, 32, 2);
    root.Send(0xC0, 9);
    root.NoteOn(3, 40);
    root.Send(0xB0, 123, 0);
    root.NoteOn(3, 40);
    root.Send(0xB3, 126, 0);
    root.ResetAll();
  }
  const int64_t allocations = ThreadAllocations - before;
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(root.GetTotalCount(), 0);
}

// ---------------------------------------------------------------------------
// Output

struct CollectingOutput : YMIDIOutput {
  void SendMIDIEvent(int32_t offset, const uint8_t* message) override {
    Offsets.push_back(offset);
    Messages.push_back({message[0], message[1], message[2], message[3]});
  }
  std::vector<int32_t> Offsets;
  std::vector<std::vector<uint8_t>> Messages;
};

struct SendNoteCase {
  int Channel;
  int Note;
  double Velocity;
  bool On;
  uint8_t Expected[4];
};

TEST(YMIDIOutputTest, SendNoteBuildsTheMessage) {
  const SendNoteCase cases[] = {
      {0, 60, 1.0, true, {0x90, 60, 127, 1}},
      {3, 61, 100.0 / 127, true, {0x93, 61, 100, 1}},
      {15, 127, 0.5, false, {0x8F, 127, 64, 1}},  // 63.5 rounds to even
      {2, 60, 0.0, true, {0x92, 60, 0, 1}},
      {2, 60, 2.0, true, {0x92, 60, 127, 1}},  // kept a data byte
      {2, 60, -1.0, true, {0x92, 60, 0, 1}},
      {2, 60, std::numeric_limits<double>::quiet_NaN(), true, {0x92, 60, 0, 1}},
  };
  for (const SendNoteCase& c : cases) {
    CollectingOutput out;
    out.SendNote(17, c.Channel, c.Note, c.Velocity, c.On);
    ASSERT_EQ(out.Messages.size(), 1u);
    EXPECT_EQ(out.Offsets[0], 17);
    EXPECT_EQ(out.Messages[0], std::vector<uint8_t>(c.Expected, c.Expected + 4)) << c.Velocity;
  }
}

TEST(YMIDIOutputTest, SentNotesDecodeBack) {
  CollectingOutput out;
  for (int v = 0; v <= 127; ++v) out.SendNote(0, 1, 60, v / 127.0, true);
  for (int v = 0; v <= 127; ++v) EXPECT_EQ(out.Messages[size_t(v)][2], v);
}

}  // namespace
