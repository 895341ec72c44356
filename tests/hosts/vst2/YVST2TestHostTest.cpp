// The test host and the interface declarations, checked against VST 2.4
// plug-ins that Debian ships and nobody here wrote, and against ardour's own
// scanner. A plug-in that is missing fails the test with the package to install.

#include "YVST2TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "hosts/ArdourScanner.h"

namespace {

constexpr const char* kThreeBandEQ = "/usr/lib/vst/3BandEQ-vst.so";
constexpr const char* kZamEQ2 = "/usr/lib/vst/ZamEQ2-vst.so";
constexpr const char* kZamDelay = "/usr/lib/vst/ZamDelay-vst.so";
constexpr const char* kKars = "/usr/lib/vst/Kars-vst.so";
constexpr const char* kPlateReverb = "/usr/lib/lxvst/DragonflyPlateReverb-vst.so";

// The Debian package that installs a plug-in of the list above.
const char* PackageOf(const std::string& path) {
  if (path.find("/Zam") != std::string::npos || path.find("/ZaM") != std::string::npos) return "zam-plugins";
  if (path.find("Dragonfly") != std::string::npos) return "dragonfly-reverb-vst";
  return "dpf-plugins-vst";
}

std::string Missing(const std::string& path) {
  return path + " is missing: install the Debian package " + PackageOf(path);
}

// Loads a plug-in into host and starts it at 48 kHz with blocks of up to 512.
::testing::AssertionResult LoadAndOpen(YVST2TestHost& host, const std::string& path) {
  if (!std::filesystem::exists(path)) return ::testing::AssertionFailure() << Missing(path);
  if (!host.Load(path)) return ::testing::AssertionFailure() << host.GetError();
  host.Open(48000.0f, 512);
  return ::testing::AssertionSuccess();
}

using Channels = std::vector<std::vector<float>>;

// count channels of length samples, each a sine of its own frequency.
Channels Sines(int32_t count, int32_t length, int32_t start = 0) {
  Channels channels(std::size_t(std::max(count, 0)), std::vector<float>(std::size_t(length)));
  for (std::size_t c = 0; c < channels.size(); ++c)
    for (int32_t i = 0; i < length; ++i)
      channels[c][std::size_t(i)] = 0.5f * std::sin(float(start + i) * 0.05f * float(c + 1));
  return channels;
}

Channels Filled(int32_t count, int32_t length, float value) {
  return Channels(std::size_t(std::max(count, 0)), std::vector<float>(std::size_t(length), value));
}

}  // namespace

// ---------------------------------------------------------------------------
// Identity: what the effect record and the dispatcher tell about each plug-in.

struct KnownPlugin {
  const char* path;
  const char* name;
  const char* vendor;
  const char* product;
  int32_t uniqueID;
  int32_t inputs;
  int32_t outputs;
  int32_t params;
  bool synth;
  bool chunks;
};

const KnownPlugin kKnownPlugins[] = {
    {kThreeBandEQ, "3 Band EQ", "DISTRHO", "3BandEQ", YVST2FourCC('D', '3', 'E', 'Q'), 2, 2, 6, false, false},
    {kZamEQ2, "ZamEQ2", "Damien Zammit", "ZamEQ2", YVST2FourCC('Z', 'E', 'Q', '2'), 1, 1, 12, false, false},
    {kKars, "Kars", "falkTX", "Kars", YVST2FourCC('D', 'K', 'r', 's'), 0, 1, 3, true, false},
    {kPlateReverb, "Dragonfly Plate Reverb", "Michael Willis", "Dragonfly Plate Reverb",
     YVST2FourCC('d', 'f', 'p', '3'), 2, 2, 9, false, true},
};

class VST2TestHostIdentity : public ::testing::TestWithParam<KnownPlugin> {};

TEST_P(VST2TestHostIdentity, RecordAndTextsMatchThePackage) {
  const KnownPlugin& known = GetParam();
  YVST2TestHost host;
  ASSERT_TRUE(LoadAndOpen(host, known.path));
  const YVST2Effect* effect = host.GetEffect();

  EXPECT_EQ(effect->magic, kEffectMagic);
  EXPECT_NE(effect->dispatcher, nullptr);
  EXPECT_NE(effect->processReplacing, nullptr);
  EXPECT_NE(effect->setParameter, nullptr);
  EXPECT_NE(effect->getParameter, nullptr);
  EXPECT_EQ(effect->uniqueID, known.uniqueID);
  EXPECT_EQ(effect->numInputs, known.inputs);
  EXPECT_EQ(effect->numOutputs, known.outputs);
  EXPECT_EQ(effect->numParams, known.params);
  EXPECT_GE(effect->numPrograms, 1);
  EXPECT_TRUE(effect->flags & effFlagsCanReplacing);
  EXPECT_EQ((effect->flags & effFlagsIsSynth) != 0, known.synth);
  EXPECT_EQ((effect->flags & effFlagsProgramChunks) != 0, known.chunks);

  EXPECT_EQ(host.GetEffectName(), known.name);
  EXPECT_EQ(host.GetVendorString(), known.vendor);
  EXPECT_EQ(host.GetProductString(), known.product);
  EXPECT_LT(host.GetEffectName().size(), std::size_t(kVstMaxEffectNameLen));
  EXPECT_LT(host.GetVendorString().size(), std::size_t(kVstMaxVendorStrLen));
  EXPECT_LT(host.GetProductString().size(), std::size_t(kVstMaxProductStrLen));
  EXPECT_EQ(host.GetVstVersion(), kVstVersion);
  EXPECT_EQ(host.GetPlugCategory(), known.synth ? kPlugCategSynth : kPlugCategEffect);
  EXPECT_EQ(host.CanDo("receiveVstMidiEvent"), known.synth ? 1 : -1);
  for (int32_t i = 0; i < effect->numParams; ++i) EXPECT_FALSE(host.GetParameterName(i).empty()) << "parameter " << i;
}

INSTANTIATE_TEST_SUITE_P(DebianPlugins, VST2TestHostIdentity, ::testing::ValuesIn(kKnownPlugins),
                         [](const auto& info) {
                           std::string name = std::filesystem::path(info.param.path).stem().string();
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// ---------------------------------------------------------------------------
// Audio through processReplacing.

struct PassThroughCase {
  const char* path;
  int32_t frames;
};

class VST2TestHostAudio : public ::testing::TestWithParam<PassThroughCase> {};

// Both equalizers start flat (every band at 0 dB), so a block comes out as it
// went in; every output sample of the block is written and nothing past it.
TEST_P(VST2TestHostAudio, FlatEqualizerPassesTheBlockThrough) {
  const PassThroughCase& test = GetParam();
  YVST2TestHost host;
  ASSERT_TRUE(LoadAndOpen(host, test.path));
  host.Resume();
  const YVST2Effect* effect = host.GetEffect();

  const int32_t room = 512 + 16;
  for (int32_t block = 0; block < 3; ++block) {
    if (block == 2) {  // a suspend and resume between blocks changes nothing
      host.Suspend();
      host.Resume();
    }
    Channels inputs = Sines(effect->numInputs, room, block * test.frames);
    Channels outputs = Filled(effect->numOutputs, room, std::numeric_limits<float>::quiet_NaN());
    host.ProcessReplacing(inputs, outputs, test.frames);
    for (std::size_t c = 0; c < outputs.size(); ++c) {
      const std::vector<float>& source = inputs[std::min(c, inputs.size() - 1)];
      for (int32_t i = 0; i < test.frames; ++i) {
        const float out = outputs[c][std::size_t(i)];
        ASSERT_TRUE(std::isfinite(out)) << "channel " << c << " sample " << i << " of block " << block;
        ASSERT_NEAR(out, source[std::size_t(i)], 1e-4f) << "channel " << c << " sample " << i;
      }
      for (int32_t i = test.frames; i < room; ++i)
        ASSERT_TRUE(std::isnan(outputs[c][std::size_t(i)])) << "written past the block at " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DebianPlugins, VST2TestHostAudio,
                         ::testing::Values(PassThroughCase{kThreeBandEQ, 512}, PassThroughCase{kThreeBandEQ, 1},
                                           PassThroughCase{kThreeBandEQ, 300}, PassThroughCase{kZamEQ2, 512},
                                           PassThroughCase{kZamEQ2, 77}));

TEST(VST2TestHostAudioGain, MasterAtMinimumAttenuatesBy24Decibels) {
  YVST2TestHost host;
  ASSERT_TRUE(LoadAndOpen(host, kThreeBandEQ));
  ASSERT_EQ(host.GetParameterName(3), "Master");
  host.SetParameter(3, 0.0f);
  host.Resume();
  Channels inputs = Sines(2, 512);
  Channels outputs = Filled(2, 512, 0.0f);
  host.ProcessReplacing(inputs, outputs, 512);
  double in = 0.0, out = 0.0;
  for (std::size_t c = 0; c < 2; ++c)
    for (std::size_t i = 0; i < 512; ++i) {
      in += double(inputs[c][i]) * inputs[c][i];
      out += double(outputs[c][i]) * outputs[c][i];
    }
  EXPECT_NEAR(10.0 * std::log10(out / in), -24.0, 0.1);
}

// ---------------------------------------------------------------------------
// Parameters: values and texts through the record's entries and the dispatcher.

struct ParameterCase {
  const char* path;
  int32_t index;
  const char* name;
  const char* label;
  float value;
  const char* display;
};

const ParameterCase kParameterCases[] = {
    {kThreeBandEQ, 0, "Low", "dB", 1.0f, "24.000000"},
    {kThreeBandEQ, 0, "Low", "dB", 0.0f, "-24.000000"},
    {kThreeBandEQ, 4, "Low-Mid Freq", "Hz", 1.0f, "1000.000000"},
    {kThreeBandEQ, 3, "Master", "dB", 0.5f, "0.000000"},
    {kZamDelay, 4, "Divisor", " ", 1.0f, "5"},
    {kZamDelay, 4, "Divisor", " ", 0.0f, "1"},
    {kZamDelay, 1, "Time", "ms", 1.0f, "8000.000000"},
};

class VST2TestHostParameters : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(VST2TestHostParameters, SetValueReadsBackWithItsText) {
  const ParameterCase& test = GetParam();
  YVST2TestHost host;
  ASSERT_TRUE(LoadAndOpen(host, test.path));
  EXPECT_EQ(host.GetParameterName(test.index), test.name);
  EXPECT_EQ(host.GetParameterLabel(test.index), test.label);
  host.SetParameter(test.index, test.value);
  EXPECT_FLOAT_EQ(host.GetParameter(test.index), test.value);
  EXPECT_EQ(host.GetParameterDisplay(test.index), test.display);
  // A value the host set is not reported back to the host as automation.
  EXPECT_TRUE(host.automation.empty());
}

INSTANTIATE_TEST_SUITE_P(DebianPlugins, VST2TestHostParameters, ::testing::ValuesIn(kParameterCases));

// ---------------------------------------------------------------------------
// State chunks.

TEST(VST2TestHostChunks, ChunkMovesSettingsToAnotherInstance) {
  YVST2TestHost source;
  ASSERT_TRUE(LoadAndOpen(source, kPlateReverb));
  ASSERT_TRUE(source.GetEffect()->flags & effFlagsProgramChunks);
  source.SetParameter(1, 0.35f);
  source.SetParameter(3, 0.75f);
  const std::vector<uint8_t> bank = source.GetChunk(false);
  ASSERT_FALSE(bank.empty());
  EXPECT_EQ(source.GetChunk(true), bank);  // this plug-in keeps one state for both kinds

  YVST2TestHost target;
  ASSERT_TRUE(LoadAndOpen(target, kPlateReverb));
  ASSERT_NE(target.GetParameter(1), source.GetParameter(1));
  EXPECT_TRUE(target.SetChunk(bank, false));
  for (int32_t i = 0; i < source.GetEffect()->numParams; ++i) {
    EXPECT_FLOAT_EQ(target.GetParameter(i), source.GetParameter(i)) << "parameter " << i;
    EXPECT_EQ(target.GetParameterDisplay(i), source.GetParameterDisplay(i)) << "parameter " << i;
  }
  EXPECT_EQ(target.GetChunk(false), bank);
}

TEST(VST2TestHostChunks, PlugInWithoutChunksGivesNone) {
  YVST2TestHost host;
  ASSERT_TRUE(LoadAndOpen(host, kThreeBandEQ));
  ASSERT_FALSE(host.GetEffect()->flags & effFlagsProgramChunks);
  EXPECT_TRUE(host.GetChunk(false).empty());
}

// ---------------------------------------------------------------------------
// MIDI into a synthesizer: the event list's layout and the sample offsets.

class VST2TestHostMidi : public ::testing::TestWithParam<int32_t> {};

TEST_P(VST2TestHostMidi, NoteSoundsFromItsSampleOffset) {
  const int32_t offset = GetParam();
  YVST2TestHost host;
  ASSERT_TRUE(LoadAndOpen(host, kKars));
  host.Resume();
  EXPECT_GE(host.wantMidiCount, 1);  // the synthesizer asks for MIDI when it resumes

  Channels inputs;
  Channels outputs = Filled(1, 512, 1.0f);
  host.ProcessReplacing(inputs, outputs, 512);
  for (float sample : outputs[0]) ASSERT_EQ(sample, 0.0f) << "sound without a note";

  host.SendMidiEvents({YVST2TestHost::MakeMidiEvent(offset, 0x90, 60, 100)});
  host.ProcessReplacing(inputs, outputs, 512);
  int32_t first = -1;
  for (int32_t i = 0; i < 512 && first < 0; ++i)
    if (std::fabs(outputs[0][std::size_t(i)]) > 1e-6f) first = i;
  EXPECT_EQ(first, offset);
}

INSTANTIATE_TEST_SUITE_P(Offsets, VST2TestHostMidi, ::testing::Values(0, 1, 100, 511));

// ---------------------------------------------------------------------------
// Transport: a tempo-synchronised delay reads the host's time info.

struct TempoCase {
  bool answer;
  double tempo;
  int32_t echoAt;  // samples at 48 kHz
};

class VST2TestHostTimeInfo : public ::testing::TestWithParam<TempoCase> {};

// ZamDelay with "Sync BPM" on delays by one quarter note at the host's tempo;
// without transport it keeps its own time of 160 ms.
TEST_P(VST2TestHostTimeInfo, SyncedDelayFollowsTheHostTempo) {
  const TempoCase& test = GetParam();
  YVST2TestHost host;
  ASSERT_TRUE(LoadAndOpen(host, kZamDelay));
  ASSERT_EQ(host.GetParameterName(2), "Sync BPM");
  host.SetParameter(2, 1.0f);  // Sync BPM
  host.SetParameter(3, 1.0f);  // low-pass fully open
  host.SetParameter(6, 1.0f);  // wet only
  host.answerTimeInfo = test.answer;
  host.timeInfo.tempo = test.tempo;
  host.timeInfo.flags = kVstTempoValid | kVstTransportPlaying | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid;
  host.Resume();

  int32_t echo = -1;
  Channels inputs = Filled(1, 512, 0.0f);
  Channels outputs = Filled(1, 512, 0.0f);
  for (int32_t block = 0; block < 120 && echo < 0; ++block) {
    inputs[0][0] = block == 0 ? 1.0f : 0.0f;
    host.ProcessReplacing(inputs, outputs, 512);
    for (int32_t i = 0; i < 512 && echo < 0; ++i) {
      const int32_t at = block * 512 + i;
      if (at > 100 && std::fabs(outputs[0][std::size_t(i)]) > 0.05f) echo = at;
    }
  }
  EXPECT_EQ(echo, test.echoAt);
  ASSERT_FALSE(host.timeQueries.empty());
  EXPECT_TRUE(host.timeQueries.front() & kVstTempoValid);
}

INSTANTIATE_TEST_SUITE_P(Tempi, VST2TestHostTimeInfo,
                         ::testing::Values(TempoCase{true, 120.0, 24000}, TempoCase{true, 90.0, 32000},
                                           TempoCase{false, 120.0, 7680}));

// ---------------------------------------------------------------------------
// Loading failures.

namespace {

YVST2Effect* NoEffect(YVST2HostCallback) { return nullptr; }

YVST2Effect* WrongMagic(YVST2HostCallback) {
  static YVST2Effect record{};
  record.magic = YVST2FourCC('N', 'o', 'p', 'e');
  return &record;
}

}  // namespace

TEST(VST2TestHostLoading, FailuresLeaveNothingLoaded) {
  struct Case {
    const char* what;
    bool (*attempt)(YVST2TestHost&);
    const char* errorPart;
  };
  const Case cases[] = {
      {"missing file", [](YVST2TestHost& h) { return h.Load("/nonexistent/Nothing-vst.so"); }, "/nonexistent/"},
      {"library without entry", [](YVST2TestHost& h) { return h.Load("libm.so.6"); }, "exports neither"},
      {"no entry", [](YVST2TestHost& h) { return h.Create(nullptr); }, "no entry"},
      {"null effect", [](YVST2TestHost& h) { return h.Create(&NoEffect); }, "no effect"},
      {"wrong magic", [](YVST2TestHost& h) { return h.Create(&WrongMagic); }, "magic"},
  };
  for (const Case& test : cases) {
    YVST2TestHost host;
    EXPECT_FALSE(test.attempt(host)) << test.what;
    EXPECT_FALSE(host.IsLoaded()) << test.what;
    EXPECT_NE(host.GetError().find(test.errorPart), std::string::npos) << test.what << ": " << host.GetError();
  }
}

TEST(VST2TestHostLoading, ReloadAfterCloseGivesAFreshInstance) {
  YVST2TestHost host;
  ASSERT_TRUE(LoadAndOpen(host, kThreeBandEQ));
  host.SetParameter(0, 1.0f);
  host.Close();
  EXPECT_FALSE(host.IsLoaded());
  ASSERT_TRUE(LoadAndOpen(host, kThreeBandEQ));
  EXPECT_FLOAT_EQ(host.GetParameter(0), 0.5f);
}

// ---------------------------------------------------------------------------
// The host's side of the callback, driven by a minimal in-test plug-in that
// asks what a plug-in asks.

namespace {

struct FakePlugin {
  YVST2Effect record{};
  YVST2HostCallback host = nullptr;
  intptr_t versionBeforeCreation = 0;
  char product[kVstMaxProductStrLen] = {};
  intptr_t sampleRate = 0;
  intptr_t blockSize = 0;
  intptr_t processLevel = -1;
  const YVST2TimeInfo* time = nullptr;
  intptr_t canDoEvents = 0;
  intptr_t canDoNonsense = 0;
  bool closed = false;
};

FakePlugin* fakePlugin = nullptr;

intptr_t FakeDispatcher(YVST2Effect* effect, int32_t opcode, int32_t, intptr_t, void*, float) {
  FakePlugin* plugin = static_cast<FakePlugin*>(effect->object);
  if (opcode == effClose) plugin->closed = true;
  return 0;
}

void FakeProcess(YVST2Effect* effect, float**, float**, int32_t) {
  FakePlugin* plugin = static_cast<FakePlugin*>(effect->object);
  YVST2HostCallback host = plugin->host;
  plugin->processLevel = host(effect, audioMasterGetCurrentProcessLevel, 0, 0, nullptr, 0.0f);
  plugin->time =
      reinterpret_cast<const YVST2TimeInfo*>(host(effect, audioMasterGetTime, 0, kVstTempoValid, nullptr, 0.0f));

  // Two system-exclusive events around two notes: only the notes are MIDI.
  static char dump[] = {char(0xF0), 0x7E, char(0xF7)};
  YVST2MidiSysexEvent sysex{};
  sysex.type = kVstSysExType;
  sysex.byteSize = int32_t(sizeof sysex);
  sysex.dumpBytes = 3;
  sysex.sysexDump = dump;
  YVST2MidiEvent on = YVST2TestHost::MakeMidiEvent(5, 0x90, 64, 90);
  YVST2MidiEvent off = YVST2TestHost::MakeMidiEvent(400, 0x80, 64, 0);
  alignas(YVST2Events) char block[YVST2EventsSize(4)] = {};
  YVST2Events* list = reinterpret_cast<YVST2Events*>(block);
  list->numEvents = 4;
  YVST2EventSlot(*list, 0) = reinterpret_cast<YVST2Event*>(&sysex);
  YVST2EventSlot(*list, 1) = reinterpret_cast<YVST2Event*>(&on);
  YVST2EventSlot(*list, 2) = reinterpret_cast<YVST2Event*>(&sysex);
  YVST2EventSlot(*list, 3) = reinterpret_cast<YVST2Event*>(&off);
  host(effect, audioMasterProcessEvents, 0, 0, list, 0.0f);

  host(effect, audioMasterBeginEdit, 2, 0, nullptr, 0.0f);
  host(effect, audioMasterAutomate, 2, 0, nullptr, 0.25f);
  host(effect, audioMasterEndEdit, 2, 0, nullptr, 0.0f);
  host(effect, audioMasterIOChanged, 0, 0, nullptr, 0.0f);
  host(effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
  host(effect, audioMasterSizeWindow, 640, 480, nullptr, 0.0f);
  host(effect, 9999, 0, 0, nullptr, 0.0f);
}

YVST2Effect* FakeMain(YVST2HostCallback host) {
  FakePlugin* plugin = fakePlugin;
  plugin->host = host;
  plugin->versionBeforeCreation = host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f);
  plugin->record.magic = kEffectMagic;
  plugin->record.object = plugin;
  plugin->record.dispatcher = &FakeDispatcher;
  plugin->record.processReplacing = &FakeProcess;
  plugin->record.numOutputs = 1;
  // Asked while the instance is being created, before the host knows the record.
  host(&plugin->record, audioMasterGetProductString, 0, 0, plugin->product, 0.0f);
  plugin->sampleRate = host(&plugin->record, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
  plugin->blockSize = host(&plugin->record, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
  static char events[] = "sendVstEvents";
  static char nonsense[] = "makeCoffee";
  plugin->canDoEvents = host(&plugin->record, audioMasterCanDo, 0, 0, events, 0.0f);
  plugin->canDoNonsense = host(&plugin->record, audioMasterCanDo, 0, 0, nonsense, 0.0f);
  return &plugin->record;
}

}  // namespace

TEST(VST2TestHostCallback, AnswersAndRecordsWhatAPlugInAsks) {
  FakePlugin plugin;
  fakePlugin = &plugin;
  {
    YVST2TestHost host;
    host.sampleRate = 96000.0f;
    host.blockSize = 128;
    host.processLevel = kVstProcessLevelOffline;
    host.productString = std::string(100, 'p');  // longer than the plug-in's buffer
    ASSERT_TRUE(host.Create(&FakeMain)) << host.GetError();

    EXPECT_EQ(plugin.versionBeforeCreation, kVstVersion);
    EXPECT_EQ(std::string(plugin.product), std::string(kVstMaxProductStrLen - 1, 'p'));
    EXPECT_EQ(plugin.sampleRate, 96000);
    EXPECT_EQ(plugin.blockSize, 128);
    EXPECT_EQ(plugin.canDoEvents, 1);
    EXPECT_EQ(plugin.canDoNonsense, 0);

    Channels inputs, outputs = Filled(1, 16, 0.0f);
    host.ProcessReplacing(inputs, outputs, 16);
    EXPECT_EQ(plugin.processLevel, kVstProcessLevelOffline);
    EXPECT_EQ(plugin.time, &host.timeInfo);
    ASSERT_EQ(host.timeQueries.size(), 1u);
    EXPECT_EQ(host.timeQueries[0], kVstTempoValid);

    ASSERT_EQ(host.midiOutput.size(), 2u);
    EXPECT_EQ(host.midiOutput[0].deltaFrames, 5);
    EXPECT_EQ(host.midiOutput[0].midiData[0], 0x90);
    EXPECT_EQ(host.midiOutput[0].midiData[1], 64);
    EXPECT_EQ(host.midiOutput[1].deltaFrames, 400);
    EXPECT_EQ(host.midiOutput[1].midiData[0], 0x80);

    ASSERT_EQ(host.automation.size(), 1u);
    EXPECT_EQ(host.automation[0].index, 2);
    EXPECT_FLOAT_EQ(host.automation[0].value, 0.25f);
    EXPECT_EQ(host.beginEdits, std::vector<int32_t>{2});
    EXPECT_EQ(host.endEdits, std::vector<int32_t>{2});
    EXPECT_EQ(host.ioChangedCount.load(), 1);
    EXPECT_EQ(host.updateDisplayCount, 1);
    ASSERT_EQ(host.sizeRequests.size(), 1u);
    EXPECT_EQ(host.sizeRequests[0].width, 640);
    EXPECT_EQ(host.sizeRequests[0].height, 480);
    EXPECT_EQ(host.unknownOpcodes, std::vector<int32_t>{9999});

    host.answerTimeInfo = false;
    host.ProcessReplacing(inputs, outputs, 16);
    EXPECT_EQ(plugin.time, nullptr);
  }
  EXPECT_TRUE(plugin.closed);  // the host's destructor closes the instance
  fakePlugin = nullptr;
}

// ---------------------------------------------------------------------------
// ardour's scanner: a real host's view of the same plug-ins.

TEST(ArdourVST2Scanner, AgreesWithTheTestHost) {
  for (const char* path : {kThreeBandEQ, kZamEQ2}) {
    ASSERT_TRUE(std::filesystem::exists(path)) << Missing(path);
    const ArdourScanResult scan = RunArdourScanner(kArdourVST2Scanner, path);
    ASSERT_TRUE(scan.Succeeded()) << scan.error;
    ASSERT_EQ(scan.plugins.size(), 1u) << scan.cacheText;
    const ArdourPluginInfo& info = scan.plugins[0];

    YVST2TestHost host;
    ASSERT_TRUE(LoadAndOpen(host, path));
    EXPECT_EQ(info.element, "VST2Info");
    EXPECT_EQ(info.identifier, std::to_string(host.GetEffect()->uniqueID)) << path;
    EXPECT_EQ(info.name, host.GetEffectName()) << path;
    EXPECT_EQ(info.vendor, host.GetVendorString()) << path;
    EXPECT_EQ(info.inputs, host.GetEffect()->numInputs) << path;
    EXPECT_EQ(info.outputs, host.GetEffect()->numOutputs) << path;
    EXPECT_EQ(info.category, "Effect") << path;
    EXPECT_EQ(info.Attribute("can_process_replace"), "1") << path;
  }
}

TEST(ArdourVST2Scanner, MissingPlugInOrScannerIsReported) {
  ArdourScanResult scan = RunArdourScanner(kArdourVST2Scanner, "/nonexistent/Nothing-vst.so");
  EXPECT_FALSE(scan.Succeeded());
  EXPECT_NE(scan.error.find("/nonexistent/Nothing-vst.so"), std::string::npos) << scan.error;

  scan = RunArdourScanner("/nonexistent/ardour-vst-scanner", kThreeBandEQ);
  EXPECT_FALSE(scan.Succeeded());
  EXPECT_NE(scan.error.find("install the Debian package ardour"), std::string::npos) << scan.error;
}

TEST(ArdourVST2Scanner, CacheAttributesAreDecoded) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n<VST2Cache version=\"1\">\n"
      "  <VST2Info id=\"42\" name=\"A &amp; B &lt;1&gt;\" creator='Q&quot;R' n_inputs=\"3\" n_outputs=\"x\"/>\n"
      "  <VST2InfoExtra id=\"7\"/>\n"
      "  <VST2Info id=\"43\" name=\"&#65;&#x42;\"></VST2Info>\n"
      "</VST2Cache>\n";
  const std::vector<ArdourPluginInfo> found = ArdourScannerDetail::ParseCache(text, "VST2Info");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].identifier, "42");
  EXPECT_EQ(found[0].name, "A & B <1>");
  EXPECT_EQ(found[0].vendor, "Q\"R");
  EXPECT_EQ(found[0].inputs, 3);
  EXPECT_EQ(found[0].outputs, -1);
  EXPECT_EQ(found[1].identifier, "43");
  EXPECT_EQ(found[1].name, "AB");
}
