// The VST 2.4 adapter around the plug-in core's gain test plug-in, driven by
// our VST 2.4 test host through the effect record as a host drives it: the
// record, the dispatcher's answers, texts written into host buffers, pins and
// speaker arrangements, parameters and the echo of the plug-in's own edits,
// state chunks, and the block path with transport, MIDI in and out and the
// channel mapping.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ReportCapture.h"
#include "YVST2TestHost.h"
#include "core/CountingAllocator.h"
#include "core/YNoWaitScope.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/HostGestures.h"
#include "hosts/ProductChunk.h"
#include "hosts/vst2/YVST2Entry.h"
#include "params/YTypedParameters.h"
#include "plugin/PluginTestFixture.h"
#include "plugin/YAudioPlugin.h"
#include "system/YXmlDocument.h"

namespace {

// The gain plug-in, recording the MIDI it is handed and emitting the MIDI a
// test asks for during its block; its latency may be a setting of its state.
class VSTTestPlugin : public StoredLatencyPlugin<> {
 public:
  VSTTestPlugin() {
    SetClassName(YString("Tarnwick"), YString("Dynamics"));
    MIDIListenerFlag = true;
    Received.reserve(64);
  }
  void ReceiveScheduledMIDIEvent(int32_t position, const uint8_t* message) override {
    if (Received.size() < Received.capacity()) Received.push_back({position, message[0], message[1], message[2]});
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override {
    GainFixturePlugin::ProcessBasicPlugin(inputs, outputs, length);
    for (const Emitted& e : ToEmit) PluginInterface->GenerateMIDIEvent(e.Offset, e.Bytes);
    ToEmit.clear();
  }

  struct ReceivedEvent {
    int32_t Position;
    uint8_t Status, Data1, Data2;
  };
  struct Emitted {
    int32_t Offset;
    uint8_t Bytes[4];
  };
  std::vector<ReceivedEvent> Received;
  std::vector<Emitted> ToEmit;
  // A second host parameter, registered only when a test's configuration
  // initialises it.
  double SecondNumber = 0.0;
  YDoubleParameter Second{YValueStore::Bind(SecondNumber), 0.0, 1.0};
};

// What the next instance of the test entry is built with.
std::function<void(VSTTestPlugin&)> NextConfiguration;
VSTTestPlugin* LastPlugin = nullptr;

YVST2Effect* TestEntry(YVST2HostCallback hostCallback) {
  auto plugin = std::make_unique<VSTTestPlugin>();
  LastPlugin = plugin.get();
  if (NextConfiguration) NextConfiguration(*plugin);
  auto adapter = std::make_unique<YAudioPluginVSTAdapter>(hostCallback, std::move(plugin), VST2UniqueID);
  return adapter.release()->GetEffect();
}

// A test host holding one adapter instance around a VSTTestPlugin.
struct Rig {
  explicit Rig(std::function<void(YVST2TestHost&)> hostSetup = {},
               std::function<void(VSTTestPlugin&)> configure = {}) {
    if (hostSetup) hostSetup(Host);
    NextConfiguration = std::move(configure);
    const bool created = Host.Create(&TestEntry);
    NextConfiguration = {};
    EXPECT_TRUE(created) << Host.GetError();
    Plugin = LastPlugin;
    Adapter = YAudioPluginVSTAdapter::FromEffect(Host.GetEffect());
  }
  void Start(float rate = 48000.0f, int32_t block = 512) {
    Host.Open(rate, block);
    Host.Resume();
  }
  YVST2TestHost Host;
  VSTTestPlugin* Plugin = nullptr;
  YAudioPluginVSTAdapter* Adapter = nullptr;
};

using Channels = std::vector<std::vector<float>>;

Channels Ramp(int32_t count, int32_t length) {
  Channels channels(std::size_t(count), std::vector<float>(std::size_t(length), 0.0f));
  for (int32_t c = 0; c < count; ++c)
    for (int32_t i = 0; i < length; ++i)
      channels[std::size_t(c)][std::size_t(i)] = 0.001f * float(i + 1) * float(c + 1);
  return channels;
}

// A buffer of 256 bytes filled with a marker, for texts the plug-in writes.
struct MarkedBuffer {
  static constexpr char Marker = 0x5A;
  MarkedBuffer() { std::memset(Bytes, Marker, sizeof Bytes); }
  std::size_t Length() const { return strnlen(Bytes, sizeof Bytes); }
  bool UntouchedFrom(std::size_t start) const {
    for (std::size_t i = start; i < sizeof Bytes; ++i)
      if (Bytes[i] != Marker) return false;
    return true;
  }
  char Bytes[256];
};

}  // namespace

// ---- the effect record ----

TEST(VST2Adapter, EffectRecordDescribesTheInstance) {
  Rig rig;
  YVST2Effect* effect = rig.Host.GetEffect();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->magic, kEffectMagic);
  EXPECT_EQ(effect->uniqueID, 1415665515);  // 'TaWk'
  EXPECT_EQ(effect->numInputs, 2);
  EXPECT_EQ(effect->numOutputs, 2);
  EXPECT_EQ(effect->numPrograms, 1);
  EXPECT_EQ(effect->numParams, rig.Plugin->GetHostParameterCount());
  EXPECT_GT(effect->numParams, 0);
  EXPECT_EQ(effect->flags, effFlagsCanReplacing | effFlagsProgramChunks | effFlagsHasEditor);
  EXPECT_EQ(effect->version, 1);
  EXPECT_FLOAT_EQ(effect->ioRatio, 1.0f);
  EXPECT_EQ(effect->object, static_cast<void*>(rig.Adapter));
  EXPECT_NE(effect->processReplacing, nullptr);
  EXPECT_NE(effect->processDoubleReplacing, nullptr);
  // The host was asked for its version and its name; the name is kept.
  EXPECT_GE(rig.Host.versionQueries, 1);
  EXPECT_EQ(rig.Adapter->HostProductName.GetLength(), int32_t(rig.Host.productString.size()));
  EXPECT_EQ(rig.Adapter->FormatName.GetLength(), 3);
}

// The delay is in the record when the instance is made, told once; the
// set-up's reports of the same latency are no change, and no notice.
TEST(VST2Adapter, InitialDelayFollowsTheReportedLatency) {
  Rig rig({}, [](VSTTestPlugin& plugin) { plugin.OwnLatency = 96; });
  EXPECT_EQ(rig.Host.GetEffect()->initialDelay, 96);
  EXPECT_EQ(rig.Host.ioChangedCount.load(), 1);
  rig.Start();
  EXPECT_EQ(rig.Host.GetEffect()->initialDelay, rig.Plugin->GetReportedLatency());
  EXPECT_EQ(rig.Host.GetEffect()->initialDelay, 96);
  rig.Host.Suspend();
  rig.Host.Resume();
  EXPECT_EQ(rig.Host.ioChangedCount.load(), 1);
}

// Every change of the latency, up or down, whatever brings it, is in
// initialDelay by the host's next idle, with one audioMasterIOChanged that
// finds it in place; later idles and blocks bring no other. The plug-in's
// latency is a setting of its state: 2 ms (96 samples at 48 kHz) or 4 ms.
TEST(VST2Adapter, EveryLatencyChangeReachesTheHostOnceByTheNextIdle) {
  Rig rig({}, [](VSTTestPlugin& plugin) { plugin.LatencyMs = 2.0; });
  rig.Start(48000.0f);
  ASSERT_EQ(rig.Host.GetEffect()->initialDelay, 96);
  // The states of both latencies, saved without telling the host.
  rig.Plugin->LatencyMs = 4.0;
  const std::vector<uint8_t> longer = rig.Host.GetChunk(false);
  rig.Plugin->LatencyMs = 2.0;
  const std::vector<uint8_t> shorter = rig.Host.GetChunk(false);
  auto presetOf = [](const std::vector<uint8_t>& chunk) {
    auto document = std::make_unique<YXmlNode>();
    ProductChunk::Load(chunk, *document);
    return document;
  };
  auto offUIThread = [](const std::function<void()>& call) { std::thread(call).join(); };

  struct Path {
    const char* Name;
    std::function<void(Rig&, bool longer)> Change;
  };
  const Path paths[] = {
      {"a bank chunk", [&](Rig& r, bool up) { EXPECT_TRUE(r.Host.SetChunk(up ? longer : shorter, false)); }},
      {"a program chunk", [&](Rig& r, bool up) { EXPECT_TRUE(r.Host.SetChunk(up ? longer : shorter, true)); }},
      {"a chunk set from another thread",
       [&](Rig& r, bool up) { offUIThread([&] { EXPECT_TRUE(r.Host.SetChunk(up ? longer : shorter, false)); }); }},
      {"a preset the editor loads",
       [&](Rig& r, bool up) { EXPECT_TRUE(r.Plugin->LoadPresetDocument(*presetOf(up ? longer : shorter))); }},
      {"a preset loaded on the tick's thread",
       [&](Rig& r, bool up) {
         offUIThread([&] { EXPECT_TRUE(r.Plugin->LoadPresetDocument(*presetOf(up ? longer : shorter))); });
       }},
      {"the sample rate",
       [](Rig& r, bool up) { r.Host.Dispatch(effSetSampleRate, 0, 0, nullptr, up ? 96000.0f : 48000.0f); }},
      {"a set-up of the plug-in's own",
       [](Rig& r, bool up) {
         r.Plugin->LatencyMs = up ? 4.0 : 2.0;
         r.Plugin->SetupAndReportLatency();
       }},
      {"the refresh on the tick's thread",
       [&](Rig& r, bool up) {
         r.Plugin->LatencyMs = up ? 4.0 : 2.0;
         offUIThread([&] { r.Plugin->RefreshLatency(); });
       }},
      {"a suspend and resume",
       [](Rig& r, bool up) {
         r.Host.Suspend();
         r.Plugin->LatencyMs = up ? 4.0 : 2.0;
         r.Host.Resume();
       }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.Name);
    for (const bool up : {true, false}) {
      SCOPED_TRACE(up ? "raised" : "lowered");
      const int32_t before = rig.Host.ioChangedCount.load();
      path.Change(rig, up);
      rig.Host.Dispatch(effIdle);
      EXPECT_EQ(rig.Host.GetEffect()->initialDelay, up ? 192 : 96);
      EXPECT_EQ(rig.Host.ioChangedCount.load(), before + 1);
      EXPECT_EQ(rig.Host.ioChangedDelay.load(), up ? 192 : 96) << "the delay was in place at the notice";
      // Nothing else comes of it.
      Channels in = Ramp(2, 512), out = Ramp(2, 512);
      rig.Host.ProcessReplacing(in, out, 512);
      rig.Host.Dispatch(effIdle);
      rig.Host.Dispatch(effEditIdle);
      EXPECT_EQ(rig.Host.ioChangedCount.load(), before + 1);
    }
  }
  // A state of the latency the host knows is no change.
  const int32_t before = rig.Host.ioChangedCount.load();
  EXPECT_TRUE(rig.Host.SetChunk(shorter, false));
  rig.Host.Dispatch(effIdle);
  EXPECT_EQ(rig.Host.ioChangedCount.load(), before);
  EXPECT_EQ(rig.Host.CallbacksOffUIThread(), std::vector<int32_t>{});
}

// Edits, latency and display notices the plug-in asks for on another thread
// (the GUI tick's thread, a block) wait for the host's UI thread: its next
// dispatcher call there delivers the edits in their order, then each notice
// once, and every callback but the block's two questions arrives on that
// thread.
TEST(VST2Adapter, NoticesFromAnotherThreadReachTheHostOnItsUIThread) {
  struct Case {
    const char* Name;
    int32_t Opcode;
  };
  const Case cases[] = {
      {"the editor's idle", effEditIdle},
      {"the host's idle", effIdle},
      {"a parameter's text", effGetParamDisplay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig rig;
    rig.Start();
    const int32_t reports = rig.Host.ioChangedCount.load(), displays = rig.Host.updateDisplayCount;
    const std::size_t sequence = rig.Host.editSequence.size();
    std::thread tick([&] {
      rig.Adapter->BeginEdit(0);
      rig.Adapter->PerformEdit(0, 0.2);
      rig.Adapter->PerformEdit(0, 0.25);
      rig.Adapter->ReportLatency(64);
      rig.Adapter->UpdateParameterNames();
      rig.Adapter->NotifyValuesChanged();
      rig.Adapter->EndEdit(0);
    });
    tick.join();
    // The delay is in place at once; the edits and notices wait.
    EXPECT_EQ(rig.Host.GetEffect()->initialDelay, 64);
    EXPECT_EQ(rig.Host.ioChangedCount.load(), reports);
    EXPECT_EQ(rig.Host.updateDisplayCount, displays);
    EXPECT_EQ(rig.Host.editSequence.size(), sequence);
    // A block on the audio thread delivers nothing.
    std::thread audio([&] {
      Channels in = Ramp(2, 512), out = Ramp(2, 512);
      rig.Host.ProcessReplacing(in, out, 512);
    });
    audio.join();
    EXPECT_EQ(rig.Host.ioChangedCount.load(), reports);
    char text[256] = {};
    rig.Host.Dispatch(c.Opcode, 0, 0, text);
    EXPECT_EQ(rig.Host.ioChangedCount.load(), reports + 1);
    EXPECT_EQ(rig.Host.updateDisplayCount, displays + 1);
    // The gesture whole and in order (the later value in place of the
    // earlier), then the display notice.
    const std::vector<std::string> delivered(rig.Host.editSequence.begin() + std::ptrdiff_t(sequence),
                                             rig.Host.editSequence.end());
    EXPECT_EQ(delivered, (std::vector<std::string>{"begin 0", "automate 0", "end 0", "display"}));
    ASSERT_FALSE(rig.Host.automation.empty());
    EXPECT_FLOAT_EQ(rig.Host.automation.back().value, 0.25f);
    // Delivered once: the next call has nothing left to send.
    rig.Host.Dispatch(c.Opcode, 0, 0, text);
    EXPECT_EQ(rig.Host.ioChangedCount.load(), reports + 1);
    EXPECT_EQ(rig.Host.updateDisplayCount, displays + 1);
    // On the UI thread a notice goes at once.
    rig.Adapter->ReportLatency(32);
    EXPECT_EQ(rig.Host.ioChangedCount.load(), reports + 2);
    EXPECT_EQ(rig.Host.CallbacksOffUIThread(), std::vector<int32_t>{});
    bool timeFromAudio = false;
    for (const YVST2TestHost::CallbackRecord& record : rig.Host.GetCallbacks())
      timeFromAudio = timeFromAudio || (record.opcode == audioMasterGetTime && !record.onUIThread);
    EXPECT_TRUE(timeFromAudio) << "the block asked for the time on its own thread";
  }
}

TEST(VST2Adapter, ChannelsForOldHostsAndPluginsWithoutInput) {
  struct Case {
    const char* Name;
    int32_t HostVersion;
    int32_t InputBuses;
    int32_t Inputs, Outputs;
  };
  const Case cases[] = {
      {"2.4 host", 2400, 1, 2, 2},      {"2.2 host", 2200, 1, 2, 2},
      {"no input bus", 2400, 0, 0, 2},  {"very old host, no input bus", 50, 0, 2, 2},
      {"host answering 1", 1, 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig rig([&](YVST2TestHost& host) { host.hostVersion = c.HostVersion; },
            [&](VSTTestPlugin& plugin) { plugin.InputBusCount = c.InputBuses; });
    EXPECT_EQ(rig.Host.GetEffect()->numInputs, c.Inputs);
    EXPECT_EQ(rig.Host.GetEffect()->numOutputs, c.Outputs);
    EXPECT_EQ(rig.Adapter->GetChannelsPerBus(), 2);
    EXPECT_TRUE(rig.Adapter->HasFullConfiguration());
  }
}

// ---- the dispatcher ----

TEST(VST2Adapter, DispatcherAnswers) {
  Rig rig;
  struct Case {
    const char* Name;
    int32_t Opcode;
    int32_t Index;
    intptr_t Value;
    intptr_t Answer;
  };
  const Case cases[] = {
      {"identify", effIdentify, 0, 0, YVST2FourCC('N', 'v', 'E', 'f')},
      {"interface version", effGetVstVersion, 0, 0, 2400},
      {"vendor version", effGetVendorVersion, 0, 0, 0x20900},
      {"category of an effect", effGetPlugCategory, 0, 0, kPlugCategUnknown},
      {"every parameter automatable", effCanBeAutomated, 3, 0, 1},
      {"program", effGetProgram, 0, 0, 0},
      {"no soft bypass", effSetBypass, 0, 1, 0},
      {"no tail", effGetTailSize, 0, 0, 0},
      {"no MIDI program", effGetCurrentMidiProgram, 0, 0, -1},
      {"samples to process echoed", effSetTotalSampleToProcess, 0, 777, 777},
      {"text to parameter", effString2Parameter, 0, 0, 0},
      {"unknown opcode", 9999, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(rig.Host.Dispatch(c.Opcode, c.Index, c.Value), c.Answer);
  }
  // One program: setting another changes nothing.
  rig.Host.Dispatch(effSetProgram, 0, 5);
  EXPECT_EQ(rig.Host.Dispatch(effGetProgram), 0);
  // Both arrangements asked for come back null.
  YVST2SpeakerArrangement dummy{};
  YVST2SpeakerArrangement* input = &dummy;
  YVST2SpeakerArrangement* output = &dummy;
  EXPECT_EQ(rig.Host.Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&input), &output), 0);
  EXPECT_EQ(input, nullptr);
  EXPECT_EQ(output, nullptr);
}

TEST(VST2Adapter, CanDoAnswers) {
  Rig rig;
  struct Case {
    const char* Text;
    intptr_t Answer;
  };
  const Case cases[] = {
      {"receiveVstEvents", -1},
      {"receiveVstMidiEvent", -1},
      {"sendVstEvents", -1},
      {"sendVstMidiEvent", -1},
      {"canMono", 1},
      {"plugAsChannelInsert", 1},
      {"plugAsSend", 1},
      {"midiProgramNames", 1},
      {"receiveVstTimeInfo", 1},
      {"bypass", -1},
      {"offline", 0},
      {"CANMONO", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(rig.Host.CanDo(c.Text), c.Answer) << c.Text;
  EXPECT_EQ(rig.Host.Dispatch(effCanDo, 0, 0, nullptr), 0);

  rig.Adapter->MidiInput = true;
  rig.Adapter->MidiOutput = true;
  EXPECT_EQ(rig.Host.CanDo("receiveVstMidiEvent"), 1);
  EXPECT_EQ(rig.Host.CanDo("sendVstEvents"), 1);
  // A plug-in taking MIDI asks the host for it on resume.
  rig.Host.Resume();
  EXPECT_EQ(rig.Host.wantMidiCount, 1);
}

// ---- texts ----

TEST(VST2Adapter, IdentityTexts) {
  {
    Rig rig;
    EXPECT_EQ(rig.Host.GetEffectName(), "Tarnwick");
    EXPECT_EQ(rig.Host.GetProductString(), "Tarnwick");
    EXPECT_EQ(rig.Host.GetVendorString(), "Corvane");
    EXPECT_EQ(rig.Host.GetProgramName(), "");
  }
  // Long class names are cut to the interface's limits.
  const std::string longName(100, 'n');
  Rig rig({}, [&](VSTTestPlugin& plugin) {
    plugin.SetClassName(YString::FromCString(longName.c_str()), YString("Dynamics"));
  });
  EXPECT_EQ(rig.Host.GetEffectName(), longName.substr(0, 31));
  EXPECT_EQ(rig.Host.GetProductString(), longName.substr(0, 63));
}

TEST(VST2Adapter, TextsStayWithinTheInterfaceLimits) {
  Rig rig;
  rig.Start();
  const int32_t count = rig.Host.GetEffect()->numParams;
  struct Case {
    const char* Name;
    int32_t Opcode;
    std::size_t Limit;  // bytes, terminating zero included
  };
  const Case cases[] = {
      {"parameter display", effGetParamDisplay, kVstMaxParamStrLen},
      {"parameter label", effGetParamLabel, kVstMaxParamStrLen},
      {"parameter name", effGetParamName, 25},
  };
  for (const Case& c : cases) {
    for (int32_t index = -1; index <= count; ++index) {
      SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(index));
      MarkedBuffer text;
      rig.Host.Dispatch(c.Opcode, index, 0, text.Bytes);
      EXPECT_LT(text.Length(), c.Limit);
      EXPECT_TRUE(text.UntouchedFrom(c.Limit));
      // The label is always empty: the display text carries the unit.
      if (index < 0 || index >= count || c.Opcode == effGetParamLabel) {
        EXPECT_EQ(text.Length(), 0u);
      }
    }
  }
  // The gain's display is its value text, cut to the limit.
  MarkedBuffer display;
  rig.Host.Dispatch(effGetParamDisplay, 0, 0, display.Bytes);
  const YString full = rig.Plugin->GetParameterList().GetParameter(0)->GetValueText();
  EXPECT_EQ(int32_t(display.Length()), std::min(full.GetLength(), kVstMaxParamStrLen - 1));
  EXPECT_NE(display.Length(), 0u);
  EXPECT_EQ(rig.Host.GetParameterName(0), "Gain");
  // Program, effect and vendor texts within theirs.
  for (const Case& c :
       {Case{"program", effGetProgramName, kVstMaxProgNameLen}, Case{"effect", effGetEffectName, kVstMaxEffectNameLen},
        Case{"vendor", effGetVendorString, kVstMaxVendorStrLen}}) {
    MarkedBuffer text;
    rig.Host.Dispatch(c.Opcode, 0, 0, text.Bytes);
    EXPECT_LT(text.Length(), c.Limit) << c.Name;
    EXPECT_TRUE(text.UntouchedFrom(c.Limit)) << c.Name;
  }
  // Null buffers are not written.
  for (int32_t opcode : {effGetParamDisplay, effGetParamLabel, effGetParamName, effGetProgramName, effGetEffectName,
                         effGetVendorString, effGetProductString})
    EXPECT_EQ(rig.Host.Dispatch(opcode, 0, 0, nullptr), 0);
}

TEST(VST2Adapter, ProgramNames) {
  struct Case {
    const char* Name;
    const char* Shown;
  };
  const Case cases[] = {
      {"", ""},
      {"Plain", "Plain"},
      {"Bank~Group~Warm Tape", "Warm Tape"},
      {"Ends with~", ""},
      {"abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvw"},
      {"x~abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvw"},
  };
  for (const Case& c : cases) {
    const YString shown = YAudioPluginVSTAdapter::MakeProgramName(YString::FromCString(c.Name));
    char text[64];
    YAudioPluginVSTAdapter::WriteHostText(text, shown, YAudioPluginVSTAdapter::ProgramNameLength);
    EXPECT_STREQ(text, c.Shown) << c.Name;
  }
}

// ---- pins and arrangements ----

TEST(VST2Adapter, PinNames) {
  struct Case {
    std::vector<const char*> Buses;
    int32_t Channels;
    std::vector<const char*> Pins;
  };
  const Case cases[] = {
      {{"In"}, 2, {"In 1", "In 2"}},
      {{"In 3"}, 2, {"In 3 ch 1", "In 3 ch 2"}},
      {{"In", "Sidechain"}, 1, {"In 1", "Sidechain 1"}},
      {{"Out"}, 0, {}},
  };
  for (const Case& c : cases) {
    YArray<YString, 8> buses, pins;
    for (const char* bus : c.Buses) buses.Add(YString::FromCString(bus));
    YAudioPluginVSTAdapter::MakePinNames(buses, c.Channels, pins);
    ASSERT_EQ(pins.GetCount(), int32_t(c.Pins.size()));
    for (int32_t i = 0; i < pins.GetCount(); ++i) {
      char text[64];
      YAudioPluginVSTAdapter::WriteHostText(text, pins[i], 63);
      EXPECT_STREQ(text, c.Pins[std::size_t(i)]);
    }
  }
}

TEST(VST2Adapter, PinPropertiesOfStereoBuses) {
  Rig rig;
  struct Case {
    int32_t Opcode;
    int32_t Index;
    bool Answered;
    const char* Label;
  };
  const Case cases[] = {
      {effGetInputProperties, 0, true, "In 1"},   {effGetInputProperties, 1, true, "In 2"},
      {effGetInputProperties, 2, false, ""},      {effGetInputProperties, -1, false, ""},
      {effGetOutputProperties, 0, true, "Out 1"}, {effGetOutputProperties, 1, true, "Out 2"},
      {effGetOutputProperties, 2, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Opcode) + " " + std::to_string(c.Index));
    YVST2PinProperties pin;
    std::memset(&pin, 0x5A, sizeof pin);
    pin.label[0] = 0;
    EXPECT_EQ(rig.Host.Dispatch(c.Opcode, c.Index, 0, &pin) != 0, c.Answered);
    if (!c.Answered) continue;
    EXPECT_STREQ(pin.label, c.Label);
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_EQ(pin.arrangementType, kSpeakerArrStereo);
    EXPECT_EQ(pin.shortLabel[0], 0x5A);  // left as the host gave it
  }
  EXPECT_EQ(rig.Host.Dispatch(effGetInputProperties, 0, 0, nullptr), 0);
}

TEST(VST2Adapter, SpeakerArrangements) {
  Rig rig;
  auto arrangement = [](int32_t channels) {
    YVST2SpeakerArrangement a{};
    a.type = channels == 1 ? kSpeakerArrMono : kSpeakerArrStereo;
    a.numChannels = channels;
    return a;
  };
  auto set = [&](const YVST2SpeakerArrangement* in, YVST2SpeakerArrangement* out) {
    return rig.Host.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(in), out);
  };
  YVST2SpeakerArrangement three = arrangement(3), two = arrangement(2), one = arrangement(1);

  // More channels than offered: refused, nothing changes.
  EXPECT_EQ(set(&three, &two), 0);
  EXPECT_EQ(set(&two, &three), 0);
  EXPECT_TRUE(rig.Adapter->HasFullConfiguration());
  EXPECT_EQ(rig.Adapter->GetHostInputsInUse(), 2);

  // Mono in, mono out.
  EXPECT_EQ(set(&one, &one), 1);
  EXPECT_FALSE(rig.Adapter->HasFullConfiguration());
  EXPECT_EQ(rig.Adapter->GetHostInputsInUse(), 1);
  EXPECT_EQ(rig.Adapter->GetHostOutputsInUse(), 1);
  EXPECT_EQ(rig.Adapter->GetHostInputChannels(), 1);
  EXPECT_EQ(rig.Adapter->GetHostOutputChannels(), 1);

  // A missing arrangement leaves its side as it was.
  EXPECT_EQ(set(nullptr, &two), 1);
  EXPECT_EQ(rig.Adapter->GetHostInputsInUse(), 1);
  EXPECT_EQ(rig.Adapter->GetHostOutputsInUse(), 2);
  EXPECT_EQ(set(&two, nullptr), 1);
  EXPECT_EQ(rig.Adapter->GetHostInputsInUse(), 2);
  EXPECT_EQ(rig.Adapter->GetHostOutputsInUse(), 2);
  EXPECT_TRUE(rig.Adapter->HasFullConfiguration());
  EXPECT_EQ(set(nullptr, nullptr), 1);
  EXPECT_TRUE(rig.Adapter->HasFullConfiguration());
}

// ---- parameters ----

TEST(VST2Adapter, HostValuesAreClampedAndRead) {
  Rig rig;
  rig.Start();
  struct Case {
    float Sent;
    float Read;
  };
  const Case cases[] = {{0.25f, 0.25f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {0.75f, 0.75f}, {std::nanf(""), 0.0f}};
  for (const Case& c : cases) {
    rig.Host.SetParameter(0, c.Sent);
    EXPECT_NEAR(rig.Host.GetParameter(0), c.Read, 1e-6) << c.Sent;
  }
  const int32_t count = rig.Host.GetEffect()->numParams;
  for (int32_t index : {-1, count, count + 5, 1 << 30}) {
    EXPECT_EQ(rig.Host.GetParameter(index), 0.0f) << index;
    rig.Host.SetParameter(index, 0.5f);  // ignored, no fault
  }
}

TEST(VST2Adapter, OwnEditsReachTheHostAndTheirEchoIsIgnored) {
  Rig rig;
  rig.Start();
  rig.Host.SetParameter(0, 0.5f);
  rig.Adapter->BeginEdit(0);
  rig.Adapter->PerformEdit(0, 0.8);
  rig.Adapter->EndEdit(0);
  ASSERT_EQ(rig.Host.automation.size(), 1u);
  EXPECT_EQ(rig.Host.automation[0].index, 0);
  EXPECT_FLOAT_EQ(rig.Host.automation[0].value, 0.8f);
  EXPECT_EQ(rig.Host.beginEdits, std::vector<int32_t>{0});
  EXPECT_EQ(rig.Host.endEdits, std::vector<int32_t>{0});
  // The echo (setParameter inside PerformEdit) did not apply the value; the
  // scope has ended, so host values apply again.
  EXPECT_NEAR(rig.Host.GetParameter(0), 0.5f, 1e-6);
  EXPECT_FALSE(rig.Plugin->IsAutomationSuspended());
  {
    const YAutomationEchoScope echo(*rig.Plugin);
    rig.Host.SetParameter(0, 0.1f);
    EXPECT_NEAR(rig.Host.GetParameter(0), 0.5f, 1e-6);
    // Another thread's value meanwhile is the host's own.
    std::thread([&] { rig.Host.SetParameter(0, 0.2f); }).join();
    EXPECT_NEAR(rig.Host.GetParameter(0), 0.2f, 1e-6);
  }
  rig.Host.SetParameter(0, 0.1f);
  EXPECT_NEAR(rig.Host.GetParameter(0), 0.1f, 1e-6);
}

// effSetSampleRate has no answer: a rate the plug-in is not designed for is
// ignored before anything is sized from it, and the last good one stays.
TEST(VST2Adapter, ARateOutsideTheDesignKeepsTheLastGoodOne) {
  Rig rig;
  rig.Start(48000.0f, 512);
  ASSERT_EQ(rig.Plugin->HostSampleRate, 48000.0);
  for (const float rate : {0.0f, 50.0f, 100.0f, -44100.0f, 800000.0f, 2147483647.0f, std::nanf(""), INFINITY}) {
    SCOPED_TRACE(rate);
    rig.Host.Dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    EXPECT_EQ(rig.Plugin->HostSampleRate, 48000.0);
  }
  rig.Host.Dispatch(effSetSampleRate, 0, 0, nullptr, 768000.0f);
  EXPECT_EQ(rig.Plugin->HostSampleRate, 768000.0);
}

TEST(VST2Adapter, ABlockLengthOutsideTheDesignKeepsTheLastGoodOne) {
  // The call has no answer: the length is ignored, the last good one stays.
  // The lengths that would take gigabytes come last and only once the cheap
  // ones were ignored, so a build that takes any length fails here without
  // sizing anything large.
  Rig rig;
  rig.Start(48000.0f, 512);
  const int32_t scratch = rig.Adapter->GetScratchLength();
  const intptr_t ignored[] = {
      0, -1, YAudioPluginInterface::HighestBlockLength + 1, intptr_t(1) << 30, 2147483647, (intptr_t(1) << 32) + 512};
  for (const intptr_t length : ignored) {
    SCOPED_TRACE(length);
    rig.Host.Dispatch(effSetBlockSize, 0, length, nullptr);
    ASSERT_EQ(rig.Adapter->GetBlockSize(), 512);
    ASSERT_EQ(rig.Plugin->MaxBlockLength, 512);
    ASSERT_EQ(rig.Adapter->GetScratchLength(), scratch);
  }
  rig.Host.Dispatch(effSetBlockSize, 0, YAudioPluginInterface::HighestBlockLength, nullptr);
  EXPECT_EQ(rig.Adapter->GetBlockSize(), YAudioPluginInterface::HighestBlockLength);
  EXPECT_EQ(rig.Plugin->MaxBlockLength, YAudioPluginInterface::HighestBlockLength);
}

namespace {
// The value of host point k: a different one each time, exact as a float.
float PointValue(int32_t k) { return 0.125f + 0.75f * float((k * 37) % 256) / 256.0f; }
}  // namespace

// Host values while the plug-in works on other threads: another thread saving
// the state (a chunk) or the host's UI thread reporting the plug-in's own
// edits holds back only its own thread's host values. Every one of 400 values
// the host sets on its audio thread is applied (by the next block at the
// latest, or once a busy lock is free).
TEST(VST2Adapter, HostValuesWhileAnotherThreadSavesOrReportsEditsAreAllApplied) {
  enum class Other { SavesTheState, ReportsEdits };
  for (const Other other : {Other::SavesTheState, Other::ReportsEdits}) {
    SCOPED_TRACE(other == Other::SavesTheState ? "saving" : "reporting edits");
    Rig rig({}, [](VSTTestPlugin& plugin) { plugin.Second.Init(&plugin, YString("Second"), YString(), YString()); });
    rig.Start(48000.0f, 256);
    const int32_t gain = rig.Plugin->IndexOfParameter(&rig.Plugin->Gain);
    ASSERT_GE(gain, 0);
    std::vector<float> a(256, 0.25f), b(256, 0.5f), c(256), d(256);
    float* inputs[2] = {a.data(), b.data()};
    float* outputs[2] = {c.data(), d.data()};
    YVST2Effect* effect = rig.Host.GetEffect();
    std::atomic<bool> started{false}, stop{false};
    int32_t lost = 0;
    // The host's audio thread; this thread is the host's UI thread.
    std::thread audio([&] {
      while (!started.load()) std::this_thread::yield();
      for (int32_t k = 0; k < 400; ++k) {
        effect->setParameter(effect, gain, PointValue(k));
        effect->processReplacing(effect, inputs, outputs, 256);
        while (rig.Plugin->HasPendingHostValues()) {
          std::this_thread::yield();
          effect->processReplacing(effect, inputs, outputs, 256);
        }
        if (std::fabs(rig.Plugin->Gain.GetNormalized() - double(PointValue(k))) > 1e-6) ++lost;
      }
      stop.store(true);
    });
    const int32_t second = gain == 0 ? 1 : 0;
    for (int32_t k = 0; !stop.load(); ++k) {
      if (other == Other::SavesTheState) {
        EXPECT_FALSE(rig.Host.GetChunk(false).empty());
      } else {
        rig.Adapter->BeginEdit(second);
        rig.Adapter->PerformEdit(second, double(k % 100) / 100.0);
        rig.Adapter->EndEdit(second);
        if (rig.Host.automation.size() > 4096) rig.Host.automation.clear();
        if (rig.Host.editSequence.size() > 4096) rig.Host.editSequence.clear();
        if (rig.Host.beginEdits.size() > 4096) rig.Host.beginEdits.clear();
        if (rig.Host.endEdits.size() > 4096) rig.Host.endEdits.clear();
      }
      started.store(true);
    }
    audio.join();
    EXPECT_EQ(lost, 0) << "of 400 values";
  }
}

// The plug-in's own automation sent from another thread (a block's links)
// faster than the host's UI thread takes it, so the queue may fill: still
// every begin the host gets has its end and no gesture is left open (a value
// a full queue turns away has the host read the values again instead).
TEST(VST2Adapter, AutomationFromAnotherThreadReachesTheHostAsWholeGestures) {
  Rig rig({}, [](VSTTestPlugin& plugin) { plugin.Second.Init(&plugin, YString("Second"), YString(), YString()); });
  rig.Start();
  ASSERT_GE(rig.Plugin->GetHostParameterCount(), 2);
  rig.Host.editSequence.clear();
  std::atomic<bool> stop{false};
  std::thread links([&] {
    for (int32_t k = 0; k < 4000; ++k) rig.Plugin->SendAutomation(k % 2, double(k % 100) / 100.0);
    stop.store(true);
  });
  // The host's idle calls deliver what waits, meanwhile and once more after.
  while (!stop.load()) rig.Host.Dispatch(effIdle);
  links.join();
  rig.Host.Dispatch(effIdle);
  int32_t open[2] = {0, 0}, gestures = 0;
  for (const std::string& call : rig.Host.editSequence) {
    const bool begin = call.starts_with("begin "), end = call.starts_with("end ");
    if (!begin && !end) continue;
    const int32_t index = call.back() - '0';
    ASSERT_TRUE(index == 0 || index == 1) << call;
    if (begin) {
      EXPECT_EQ(open[index], 0) << "a second begin inside a gesture of " << index;
      ++open[index];
      ++gestures;
    } else {
      EXPECT_EQ(open[index], 1) << "an end without its begin of " << index;
      --open[index];
    }
  }
  EXPECT_EQ(open[0] + open[1], 0) << "a gesture left open";
  EXPECT_GT(gestures, 0);
}

namespace {

// The edits the test host recorded, as HostGestureFaults reads them.
std::vector<HostEditCall> HostEditCalls(const YVST2TestHost& host) {
  std::vector<HostEditCall> calls;
  const std::pair<const char*, HostEditCall::Kind> prefixes[] = {{"begin ", HostEditCall::Kind::Begin},
                                                                 {"automate ", HostEditCall::Kind::Value},
                                                                 {"end ", HostEditCall::Kind::End}};
  for (const std::string& call : host.editSequence)
    for (const auto& [prefix, kind] : prefixes)
      if (call.starts_with(prefix)) calls.push_back({kind, uint32_t(std::stoul(call.substr(std::strlen(prefix))))});
  return calls;
}

}  // namespace

// The queue flooded from another thread (HostEditFlood), the host's idle
// calls taking what waits: no audioMasterAutomate outside its gesture, the
// end of every begin, a whole new gesture after, and a display notice for
// the values left out.
TEST(VST2Adapter, AFloodedEditQueueKeepsEveryGestureWholeForTheHost) {
  Rig rig;
  rig.Start();
  rig.Host.editSequence.clear();
  std::thread([&] { HostEditFlood::First(*rig.Adapter); }).join();
  rig.Host.Dispatch(effIdle);
  std::thread([&] { HostEditFlood::Second(*rig.Adapter); }).join();
  rig.Host.Dispatch(effIdle);
  EXPECT_EQ(HostGestureFaults(HostEditCalls(rig.Host)), std::vector<std::string>{});
  const std::vector<std::string>& seen = rig.Host.editSequence;
  EXPECT_NE(std::find(seen.begin(), seen.end(), "display"), seen.end()) << "the values left out were not read again";
  const std::string fresh = std::to_string(HostEditFlood::Fresh);
  const auto begin = std::find(seen.begin(), seen.end(), "begin " + fresh);
  ASSERT_GE(std::distance(begin, seen.end()), std::ptrdiff_t(3)) << "the new gesture was not sent";
  EXPECT_EQ(std::vector<std::string>(begin, begin + 3),
            (std::vector<std::string>{"begin " + fresh, "automate " + fresh, "end " + fresh}));
}

// Gestures a block left open past the queue's records (HostAbandonedGestures)
// turn every later lone value away only until processing resumes: then the
// adapter gives their records back.
TEST(VST2Adapter, GesturesLeftOpenByBlocksAreGivenBackWhenProcessingResumes) {
  using Abandoned = HostAbandonedGestures;
  Rig rig;
  rig.Start();
  std::thread([&] {
    Abandoned::Begin(*rig.Adapter);
    rig.Adapter->PerformEdit(int32_t(Abandoned::Lone), 0.5);
  }).join();
  rig.Host.editSequence.clear();
  rig.Host.Dispatch(effIdle);
  const std::string lone = std::to_string(Abandoned::Lone), fresh = std::to_string(Abandoned::Fresh);
  const std::vector<std::string>& seen = rig.Host.editSequence;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "automate " + lone), 0) << "the records were not all taken";
  rig.Host.Suspend();
  rig.Host.Resume();
  rig.Host.editSequence.clear();
  std::thread([&] { Abandoned::After(*rig.Adapter); }).join();
  rig.Host.Dispatch(effIdle);
  EXPECT_EQ(rig.Host.editSequence,
            (std::vector<std::string>{"automate " + lone, "begin " + fresh, "automate " + fresh, "end " + fresh}));
}

// A gesture begun on the host's UI thread, ended on another thread after it
// filled the queue (HostEditUIGesture): the UI thread's begin kept its end's
// place, so the host gets the end at its next idle and no gesture stays open.
TEST(VST2Adapter, AGestureBegunOnTheUIThreadFindsItsEndsPlaceInAFullQueue) {
  Rig rig;
  rig.Start();
  rig.Host.editSequence.clear();
  HostEditUIGesture::Begin(*rig.Adapter);
  std::thread([&] { HostEditUIGesture::FloodAndEnd(*rig.Adapter); }).join();
  rig.Host.Dispatch(effIdle);
  const std::vector<std::string>& seen = rig.Host.editSequence;
  const std::string id = std::to_string(HostEditUIGesture::Id);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "end " + id), seen.end()) << "the gesture's end was left out";
  EXPECT_EQ(HostGestureFaults(HostEditUIGesture::Own(HostEditCalls(rig.Host))), std::vector<std::string>{});
}

// The plug-in's own changes as the host sees them: a control held in the
// editor keeps one gesture until its release, any other change is begin,
// automate, end at once, and a whole-state change asks the host to read the
// display again.
TEST(VST2Adapter, OwnChangesReachTheHostAsWholeGesturesOrADisplayUpdate) {
  Rig rig({}, [](VSTTestPlugin& plugin) { plugin.Second.Init(&plugin, YString("Second"), YString(), YString()); });
  rig.Start();
  ASSERT_GE(rig.Plugin->GetHostParameterCount(), 2);
  rig.Host.editSequence.clear();
  auto gesture = [&](int32_t index, int32_t kind) {
    YParameterGestureArgs event;
    event.Kind = kind;
    rig.Plugin->GetParameterList().GetParameter(index)->SendGesture(event);
  };
  gesture(0, YParameterGestureArgs::GestureBegins);
  rig.Plugin->SendAutomation(0, 0.25);
  rig.Plugin->SendAutomation(1, 0.5);  // an undo step meanwhile
  gesture(0, YParameterGestureArgs::GestureEnds);
  rig.Plugin->SendAutomation(1, 0.75);
  rig.Plugin->SendAllAutomation();
  EXPECT_EQ(rig.Host.editSequence, (std::vector<std::string>{"begin 0", "automate 0", "begin 1", "automate 1", "end 1",
                                                             "end 0", "begin 1", "automate 1", "end 1", "display"}));
  EXPECT_EQ(rig.Adapter->GetTouchedCount(), 0);
  EXPECT_FALSE(rig.Plugin->IsAutomationSuspended());
}

// A busy list: the text queries and a block thread's value query answer at
// once (as for a missing parameter); a value query on a thread that may wait
// waits for the list and answers the value, not 0.0.
TEST(VST2Adapter, OnlyAHostThreadsValueQueryWaitsForABusyParameterList) {
  Rig rig;
  rig.Start();
  rig.Host.SetParameter(0, 0.6f);
  ASSERT_NEAR(rig.Host.GetParameter(0), 0.6f, 1e-6);
  std::mutex m;
  std::condition_variable cv;
  bool held = false, release = false;
  std::thread holder([&] {
    YCriticalSection& lock = rig.Plugin->GetParameterList().GetLock();
    lock.Enter();
    {
      std::unique_lock<std::mutex> l(m);
      held = true;
      cv.notify_all();
      cv.wait(l, [&] { return release; });
    }
    lock.Leave();
  });
  {
    std::unique_lock<std::mutex> l(m);
    cv.wait(l, [&] { return held; });
  }
  EXPECT_EQ(rig.Host.GetParameterName(0), "");
  EXPECT_EQ(rig.Host.GetParameterDisplay(0), "");
  {
    const YNoWaitScope noWait;
    EXPECT_EQ(rig.Host.GetParameter(0), 0.0f);
  }
  std::atomic<bool> asking{false};
  float answered = -1.0f;
  std::thread host([&] {
    asking = true;
    answered = rig.Host.GetParameter(0);
  });
  while (!asking.load()) std::this_thread::yield();
  {
    std::lock_guard<std::mutex> l(m);
    release = true;
    cv.notify_all();
  }
  holder.join();
  host.join();
  EXPECT_NEAR(answered, 0.6f, 1e-6) << "the value, once the list was free";
  EXPECT_NEAR(rig.Host.GetParameter(0), 0.6f, 1e-6);
}

// ---- state ----

TEST(VST2Adapter, ChunksRoundTripTheSettings) {
  for (bool program : {false, true}) {
    SCOPED_TRACE(program ? "program chunk" : "bank chunk");
    Rig rig;
    rig.Start();
    rig.Host.SetParameter(0, 0.8f);
    const std::vector<uint8_t> chunk = rig.Host.GetChunk(program);
    ASSERT_FALSE(chunk.empty());
    rig.Host.SetParameter(0, 0.1f);
    EXPECT_TRUE(rig.Host.SetChunk(chunk, !program));
    EXPECT_NEAR(rig.Host.GetParameter(0), 0.8f, 1e-6);
  }
  Rig rig;
  rig.Host.SetParameter(0, 0.3f);
  EXPECT_FALSE(rig.Host.SetChunk({1, 2, 3, 4, 5, 6, 7, 8}, false));
  EXPECT_FALSE(rig.Host.SetChunk({}, false));
  EXPECT_EQ(rig.Host.Dispatch(effSetChunk, 0, 16, nullptr), 0);
  EXPECT_EQ(rig.Host.Dispatch(effGetChunk, 0, 0, nullptr), 0);
  EXPECT_NEAR(rig.Host.GetParameter(0), 0.3f, 1e-6);

  // The plug-in's own state emptied, and grown past the inflate limit
  // (lowered, so no hundreds of MiB are needed): refused, nothing changed.
  const std::vector<uint8_t> own = rig.Host.GetChunk(false);
  const std::vector<uint8_t> large = ProductChunk::Padded(own, 64 << 10);
  rig.Host.SetParameter(0, 0.7f);
  SetInflateLimit(16 << 10);
  EXPECT_FALSE(rig.Host.SetChunk(ProductChunk::Emptied(own), false));
  EXPECT_FALSE(rig.Host.SetChunk(large, false));
  EXPECT_NEAR(rig.Host.GetParameter(0), 0.7f, 1e-6);
  SetInflateLimit(MaxInflatedSize);
  EXPECT_TRUE(rig.Host.SetChunk(large, false)) << "within the limit the same state loads";
  EXPECT_NEAR(rig.Host.GetParameter(0), 0.3f, 1e-6);
}

TEST(VST2Adapter, ChunkClaimedPastTheBoundIsRefusedBeforeAnyByteIsRead) {
  // The host claims 256 MiB (and more than a size can say) over a real
  // buffer of 16 bytes: refused for its size, both kinds of chunk, before a
  // byte is read (AddressSanitizer reports a read past the 16).
  Rig rig;
  rig.Start();
  rig.Host.SetParameter(0, 0.4f);
  const std::string expected = "The state holds more than " + std::to_string(YAudioPluginInterface::MaxStateSize) +
                               " bytes.";
  std::vector<uint8_t> bytes(16, 0);
  for (const intptr_t claimed : {intptr_t(256) << 20, intptr_t(YAudioPluginInterface::MaxStateSize) + 1,
                                 std::numeric_limits<intptr_t>::max()}) {
    for (const int32_t program : {0, 1}) {
      SCOPED_TRACE(std::to_string(claimed) + (program != 0 ? " program" : " bank"));
      EXPECT_EQ(rig.Host.Dispatch(effSetChunk, program, claimed, bytes.data()), 0);
      EXPECT_NE(Utf8Of(rig.Plugin->TakeStateNotice()).find(expected), std::string::npos);
      EXPECT_NEAR(rig.Host.GetParameter(0), 0.4f, 1e-6);
    }
  }
}

// ---- host quirks ----

TEST(VST2Adapter, OfflineLevelOfDreamIIIsNotTrusted) {
  struct Case {
    const char* Product;
    bool Trusted;
  };
  const Case cases[] = {{"Dream II", false},    {"dream ii", false}, {"DREAM II", false},
                        {"Dream II Pro", true}, {"Dream", true},     {"Tarnwick Test Host", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Product);
    Rig rig([&](YVST2TestHost& host) {
      host.productString = c.Product;
      host.processLevel = kVstProcessLevelOffline;
      host.timeInfo.flags = kVstPpqPosValid;
      host.timeInfo.samplePos = 0.0;
      host.timeInfo.ppqPos = 0.0;
    });
    EXPECT_EQ(rig.Adapter->TrustsOfflineProcessLevel(), c.Trusted);
    rig.Start();
    Channels in = Ramp(2, 32), out = Ramp(2, 32);
    rig.Host.ProcessReplacing(in, out, 32);
    // Offline, a position of 0 counts as unknown; online it is 0.
    EXPECT_EQ(rig.Adapter->Transport.SamplePosition, c.Trusted ? -1 : 0);
    EXPECT_EQ((rig.Plugin->RunFlags & YAudioPlugin::RunOffline) != 0, c.Trusted);
  }
}

// ---- the block ----

TEST(VST2Adapter, TransportFromTheHostsTimeInfo) {
  struct Case {
    const char* Name;
    bool Answer;
    bool Offline;
    int32_t Flags;
    double Tempo, Ppq, Bar, Sample, CycleStart, CycleEnd;
    int32_t Numerator, Denominator;
    // Expected.
    double ETempo, EPpq, EBar;
    int64_t ESample;
    int32_t ENumerator, EDenominator;
    double ECycleStart, ECycleEnd;
    bool EPlaying;
  };
  const int32_t all = kVstTempoValid | kVstPpqPosValid | kVstBarsValid | kVstTimeSigValid | kVstTransportPlaying;
  const Case cases[] = {
      {"everything", true, false, all,  128, 9.5, 8.0, 4410.4, 4,   12, 4, 4,  //
       128,          9.5,  8.0,   4410, 4,   4,   4,   12,     true},
      {"no answer", false, false, all, 128, 9.5, 8.0, 4410, 4,    12, 4, 4,  //
       -1,          -1,    -1,    -1,  4,   4,   -1,  -1,   false},
      {"no answer offline",
       false,
       true,
       all,
       128,
       9.5,
       8.0,
       4410,
       4,
       12,
       4,
       4,  //
       -1,
       -1,
       -1,
       -1,
       4,
       4,
       -1,
       -1,
       false},
      {"tempo of 1 or less",
       true,
       false,
       kVstTempoValid,
       1.0,
       0,
       0,
       0,
       0,
       0,
       4,
       4,  //
       -1,
       -1,
       -1,
       0,
       4,
       4,
       -1,
       -1,
       false},
      {"flags not set",
       true,
       false,
       0,
       128,
       9.5,
       8.0,
       12.6,
       0,
       0,
       3,
       4,  //
       -1,
       -1,
       -1,
       13,
       4,
       4,
       -1,
       -1,
       false},
      {"offline zero positions",
       true,
       true,
       kVstPpqPosValid,
       120,
       0,
       0,
       0,
       0,
       0,
       4,
       4,  //
       -1,
       -1,
       -1,
       -1,
       4,
       4,
       -1,
       -1,
       true},
      {"online zero positions",
       true,
       false,
       kVstPpqPosValid,
       120,
       0,
       0,
       0,
       0,
       0,
       4,
       4,  //
       -1,
       0,
       -1,
       0,
       4,
       4,
       -1,
       -1,
       false},
      {"6/8 bar on half quarters",
       true,
       false,
       kVstBarsValid | kVstTimeSigValid,
       0,
       0,
       7.3,
       0,
       0,
       0,
       6,
       8,  //
       -1,
       -1,
       7.5,
       0,
       6,
       8,
       -1,
       -1,
       false},
      {"3/4 bar on quarters",
       true,
       false,
       kVstBarsValid | kVstTimeSigValid,
       0,
       0,
       7.3,
       0,
       0,
       0,
       3,
       4,  //
       -1,
       -1,
       7.0,
       0,
       3,
       4,
       -1,
       -1,
       false},
      {"bars without time signature",
       true,
       false,
       kVstBarsValid,
       0,
       0,
       7.3,
       0,
       0,
       0,
       6,
       8,  //
       -1,
       -1,
       7.0,
       0,
       4,
       4,
       -1,
       -1,
       false},
      {"numerator 0 ignored",
       true,
       false,
       kVstTimeSigValid,
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       8,  //
       -1,
       -1,
       -1,
       0,
       4,
       4,
       -1,
       -1,
       false},
      {"empty cycle with its flag",
       true,
       false,
       kVstCyclePosValid,
       0,
       0,
       0,
       0,
       5,
       5,
       4,
       4,  //
       -1,
       -1,
       -1,
       0,
       4,
       4,
       -1,
       -1,
       false},
      {"cycle without its flag",
       true,
       false,
       0,
       0,
       0,
       0,
       0,
       2,
       6,
       4,
       4,  //
       -1,
       -1,
       -1,
       0,
       4,
       4,
       2,
       6,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig rig([&](YVST2TestHost& host) {
      host.answerTimeInfo = c.Answer;
      host.processLevel = c.Offline ? kVstProcessLevelOffline : kVstProcessLevelRealtime;
      YVST2TimeInfo& t = host.timeInfo;
      t.flags = c.Flags;
      t.tempo = c.Tempo;
      t.ppqPos = c.Ppq;
      t.barStartPos = c.Bar;
      t.samplePos = c.Sample;
      t.cycleStartPos = c.CycleStart;
      t.cycleEndPos = c.CycleEnd;
      t.timeSigNumerator = c.Numerator;
      t.timeSigDenominator = c.Denominator;
    });
    rig.Start();
    Channels in = Ramp(2, 64), out = Ramp(2, 64);
    rig.Host.timeQueries.clear();
    rig.Host.ProcessReplacing(in, out, 64);
    ASSERT_EQ(rig.Host.timeQueries.size(), 1u);
    EXPECT_EQ(rig.Host.timeQueries[0], 0x3EC7);
    const YTransportInfo& t = rig.Adapter->Transport;
    EXPECT_DOUBLE_EQ(t.Tempo, c.ETempo);
    EXPECT_DOUBLE_EQ(t.Position, c.EPpq);
    EXPECT_DOUBLE_EQ(t.BarStart, c.EBar);
    EXPECT_EQ(t.SamplePosition, c.ESample);
    EXPECT_EQ(t.TimeSignatureNumerator, c.ENumerator);
    EXPECT_EQ(t.TimeSignatureDenominator, c.EDenominator);
    EXPECT_DOUBLE_EQ(t.LoopStart, c.ECycleStart);
    EXPECT_DOUBLE_EQ(t.LoopEnd, c.ECycleEnd);
    EXPECT_EQ((t.Flags & YAudioPluginInterface::TransportPlaying) != 0, c.EPlaying);
    EXPECT_EQ(t.Flags & 0x06, 0);
  }
}

TEST(VST2Adapter, EmptyBlocksTouchNothing) {
  Rig rig;
  rig.Start();
  rig.Host.SendMidiEvents({YVST2TestHost::MakeMidiEvent(5, 0x90, 60, 100)});
  rig.Plugin->ToEmit.push_back({0, {0x80, 60, 0, 0}});
  rig.Adapter->GenerateMIDIEvent(1, rig.Plugin->ToEmit[0].Bytes);
  rig.Plugin->ToEmit.clear();
  rig.Host.timeQueries.clear();
  float sample = 0.0f;
  float* channels[2] = {&sample, &sample};
  YVST2Effect* effect = rig.Host.GetEffect();
  effect->processReplacing(effect, channels, channels, 0);
  effect->processReplacing(effect, channels, nullptr, 16);
  effect->processReplacing(effect, channels, channels, -5);
  EXPECT_TRUE(rig.Host.timeQueries.empty());
  EXPECT_TRUE(rig.Host.midiOutput.empty());
  EXPECT_TRUE(rig.Plugin->Received.empty());
  // The queued events go with the next real block.
  Channels in = Ramp(2, 32), out = Ramp(2, 32);
  rig.Host.ProcessReplacing(in, out, 32);
  EXPECT_EQ(rig.Plugin->Received.size(), 1u);
  EXPECT_EQ(rig.Host.midiOutput.size(), 1u);
}

TEST(VST2Adapter, MidiInputKeepsOrderAndOffsetsAndDropsSysex) {
  Rig rig;
  rig.Start();
  // Two system-exclusive events around three channel messages.
  char dump[4] = {char(0xF0), 1, 2, char(0xF7)};
  YVST2MidiSysexEvent sysex{};
  sysex.type = kVstSysExType;
  sysex.byteSize = int32_t(sizeof sysex);
  sysex.dumpBytes = 4;
  sysex.sysexDump = dump;
  YVST2MidiEvent notes[3] = {YVST2TestHost::MakeMidiEvent(7, 0x90, 60, 100),
                             YVST2TestHost::MakeMidiEvent(3, 0xB0, 1, 64),
                             YVST2TestHost::MakeMidiEvent(30, 0x80, 60, 0)};
  std::vector<intptr_t> storage(YVST2EventsSize(5) / sizeof(intptr_t) + 1, 0);
  YVST2Events* list = reinterpret_cast<YVST2Events*>(storage.data());
  list->numEvents = 5;
  YVST2EventSlot(*list, 0) = reinterpret_cast<YVST2Event*>(&sysex);
  YVST2EventSlot(*list, 1) = reinterpret_cast<YVST2Event*>(&notes[0]);
  YVST2EventSlot(*list, 2) = reinterpret_cast<YVST2Event*>(&notes[1]);
  YVST2EventSlot(*list, 3) = reinterpret_cast<YVST2Event*>(&sysex);
  YVST2EventSlot(*list, 4) = reinterpret_cast<YVST2Event*>(&notes[2]);
  EXPECT_EQ(rig.Host.Dispatch(effProcessEvents, 0, 0, list), 1);
  EXPECT_EQ(rig.Host.Dispatch(effProcessEvents, 0, 0, nullptr), 1);

  Channels in = Ramp(2, 64), out = Ramp(2, 64);
  rig.Host.ProcessReplacing(in, out, 64);
  ASSERT_EQ(rig.Plugin->Received.size(), 3u);
  const int32_t positions[3] = {7, 3, 30};
  const uint8_t statuses[3] = {0x90, 0xB0, 0x80};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rig.Plugin->Received[i].Position, positions[i]);
    EXPECT_EQ(rig.Plugin->Received[i].Status, statuses[i]);
  }
  // Delivered once: the next block hands nothing again.
  rig.Host.ProcessReplacing(in, out, 64);
  EXPECT_EQ(rig.Plugin->Received.size(), 3u);
}

TEST(VST2Adapter, MidiOutputReachesTheHostAfterTheBlock) {
  Rig rig;
  rig.Start();
  rig.Plugin->ToEmit = {{17, {0x90, 64, 90, 0}}, {3, {0xB0, 7, 100, 0}}, {40, {0x80, 64, 0, 0}}};
  Channels in = Ramp(2, 64), out = Ramp(2, 64);
  rig.Host.ProcessReplacing(in, out, 64);
  ASSERT_EQ(rig.Host.midiOutput.size(), 3u);
  const int32_t offsets[3] = {17, 3, 40};
  const uint8_t statuses[3] = {0x90, 0xB0, 0x80};
  for (std::size_t i = 0; i < 3; ++i) {
    const YVST2MidiEvent& e = rig.Host.midiOutput[i];
    EXPECT_EQ(e.type, kVstMidiType);
    EXPECT_EQ(e.byteSize, 32);
    EXPECT_EQ(e.deltaFrames, offsets[i]);
    EXPECT_EQ(e.midiData[0], statuses[i]);
    EXPECT_EQ(e.flags | e.noteLength | e.noteOffset | e.detune | e.noteOffVelocity | e.reserved1 | e.reserved2, 0);
  }
  rig.Host.ProcessReplacing(in, out, 64);
  EXPECT_EQ(rig.Host.midiOutput.size(), 3u);

  // Beyond the queue's capacity events are dropped and counted, never written
  // past the queue.
  const uint8_t note[4] = {0x90, 1, 1, 0};
  for (int32_t i = 0; i < YAudioPluginVSTAdapter::MidiQueueCapacity + 6; ++i) rig.Adapter->GenerateMIDIEvent(i, note);
  rig.Host.ProcessReplacing(in, out, 64);
  EXPECT_EQ(rig.Host.midiOutput.size(), 3u + std::size_t(YAudioPluginVSTAdapter::MidiQueueCapacity));
  EXPECT_EQ(rig.Adapter->GetDroppedMidiEvents(), 6);
}

TEST(VST2Adapter, ChannelMapping) {
  const double doubleDb = 20.0 * std::log10(2.0);
  // Stereo: each output is twice its own input.
  {
    Rig rig;
    rig.Start();
    rig.Plugin->GainDb = doubleDb;
    Channels in = Ramp(2, 128), out(2, std::vector<float>(128, 9.0f));
    rig.Host.ProcessReplacing(in, out, 128);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < 128; ++i)
        ASSERT_FLOAT_EQ(out[std::size_t(c)][std::size_t(i)], 2.0f * in[std::size_t(c)][std::size_t(i)])
            << c << " " << i;
  }
  // Mono host on a stereo bus: both plug-in inputs read host input 1, both
  // outputs land in host output 1; host channel 2 is neither read nor written.
  {
    Rig rig;
    YVST2SpeakerArrangement mono{};
    mono.numChannels = 1;
    ASSERT_EQ(rig.Host.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &mono), 1);
    rig.Start();
    rig.Plugin->GainDb = doubleDb;
    Channels in = Ramp(1, 128);
    in.push_back(std::vector<float>(128, 100.0f));
    Channels out(2, std::vector<float>(128, 9.0f));
    rig.Host.ProcessReplacing(in, out, 128);
    for (int32_t i = 0; i < 128; ++i) {
      ASSERT_FLOAT_EQ(out[0][std::size_t(i)], 2.0f * in[0][std::size_t(i)]) << i;
      ASSERT_FLOAT_EQ(out[1][std::size_t(i)], 9.0f) << i;
    }
  }
}

TEST(VST2Adapter, HostPointerArraysAreNeverWritten) {
  Rig rig;
  rig.Start();
  std::vector<float> left(64, 0.5f), outLeft(64), outRight(64);
  float* inputs[2] = {left.data(), nullptr};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  float* const inputsBefore[2] = {inputs[0], inputs[1]};
  float* const outputsBefore[2] = {outputs[0], outputs[1]};
  YVST2Effect* effect = rig.Host.GetEffect();
  effect->processReplacing(effect, inputs, outputs, 64);
  EXPECT_EQ(inputs[0], inputsBefore[0]);
  EXPECT_EQ(inputs[1], inputsBefore[1]);
  EXPECT_EQ(outputs[0], outputsBefore[0]);
  EXPECT_EQ(outputs[1], outputsBefore[1]);
  // Null inputs altogether are silence.
  effect->processReplacing(effect, nullptr, outputs, 64);
  for (float v : outRight) EXPECT_EQ(v, 0.0f);
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
std::atomic<bool> CountingMallocs{false};
std::atomic<int64_t> MallocCount{0};
void OnMalloc(const volatile void*, size_t) {
  if (CountingMallocs.load(std::memory_order_relaxed)) MallocCount.fetch_add(1, std::memory_order_relaxed);
}
void OnFree(const volatile void*) {}
}  // namespace
#endif

TEST(VST2Adapter, BlocksAllocateNothing) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "allocation counting uses the AddressSanitizer's malloc hooks";
#else
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
  ASSERT_TRUE(installed);
  Rig rig;
  YVST2SpeakerArrangement mono{};
  mono.numChannels = 1;
  for (bool monoHost : {false, true}) {
    SCOPED_TRACE(monoHost ? "mono host" : "stereo host");
    if (monoHost) rig.Host.Dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &mono);
    rig.Start();
    // The test host's own records get their room first.
    rig.Host.timeQueries.reserve(64);
    rig.Host.midiOutput.reserve(256);
    rig.Plugin->ToEmit.reserve(4);
    std::vector<float> a(512, 0.25f), b(512, 0.5f), c(512), d(512);
    float* inputs[2] = {a.data(), b.data()};
    float* outputs[2] = {c.data(), d.data()};
    YVST2MidiEvent note = YVST2TestHost::MakeMidiEvent(10, 0x90, 60, 100);
    YVST2Events list{};
    list.numEvents = 1;
    YVST2EventSlot(list, 0) = reinterpret_cast<YVST2Event*>(&note);
    YVST2Effect* effect = rig.Host.GetEffect();
    effect->processReplacing(effect, inputs, outputs, 512);
    rig.Host.timeQueries.clear();
    rig.Host.midiOutput.clear();
    MallocCount.store(0);
    CountingMallocs.store(true);
    for (int32_t block = 0; block < 8; ++block) {
      effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0.0f);
      rig.Plugin->ToEmit.push_back({5, {0x80, 60, 0, 0}});
      effect->setParameter(effect, 0, block % 2 ? 0.3f : 0.7f);
      effect->processReplacing(effect, inputs, outputs, 512);
    }
    CountingMallocs.store(false);
    EXPECT_EQ(MallocCount.load(), 0);
    EXPECT_EQ(rig.Host.midiOutput.size(), 8u);
  }
#endif
}

TEST(VST2Adapter, AnArpeggiatorsNotesReachTheHost) {
  Rig rig({}, [](VSTTestPlugin& plugin) {
    plugin.Options.ModulationFlags = uint8_t(plugin.Options.ModulationFlags | YPluginOptions::CreateArpeggiator);
  });
  EXPECT_EQ(rig.Host.CanDo("sendVstMidiEvent"), 1);
  EXPECT_EQ(rig.Host.CanDo("receiveVstMidiEvent"), 1);
  rig.Start();
  ASSERT_NE(rig.Plugin->Arpeggiator, nullptr);
  rig.Plugin->Arpeggiator->Enabled.SetNormalized(1.0);
  rig.Plugin->Arpeggiator->ChannelNumber = 2;
  YVST2MidiEvent note = YVST2TestHost::MakeMidiEvent(100, 0x90, 60, 100);
  std::vector<intptr_t> storage(YVST2EventsSize(1) / sizeof(intptr_t) + 1, 0);
  YVST2Events* list = reinterpret_cast<YVST2Events*>(storage.data());
  list->numEvents = 1;
  YVST2EventSlot(*list, 0) = reinterpret_cast<YVST2Event*>(&note);
  EXPECT_EQ(rig.Host.Dispatch(effProcessEvents, 0, 0, list), 1);
  Channels in = Ramp(2, 512), out = Ramp(2, 512);
  rig.Host.ProcessReplacing(in, out, 512);
  // The arpeggiator's note, on its own channel, where the input note arrived.
  ASSERT_EQ(rig.Host.midiOutput.size(), 1u);
  EXPECT_EQ(rig.Host.midiOutput[0].deltaFrames, 100);
  EXPECT_EQ(rig.Host.midiOutput[0].midiData[0], 0x91);
  EXPECT_EQ(rig.Host.midiOutput[0].midiData[1], 60);
  EXPECT_EQ(rig.Host.midiOutput[0].midiData[2], 127);
}

// A host that automates a parameter with setParameter from another thread
// (and saves and loads the chunk there) while its audio thread runs
// processReplacing: the audio thread neither allocates nor asks for a lock in
// a way that could wait, and the host's last value arrives.
TEST(VST2Adapter, SetParameterFromAnotherThreadLeavesTheBlocksAlone) {
  Rig rig;
  rig.Start(48000.0f, 256);
  rig.Host.timeQueries.reserve(4096);
  const int32_t gain = rig.Plugin->IndexOfParameter(&rig.Plugin->Gain);
  ASSERT_GE(gain, 0);
  std::vector<float> a(256, 0.25f), b(256, 0.5f), c(256), d(256);
  float* inputs[2] = {a.data(), b.data()};
  float* outputs[2] = {c.data(), d.data()};
  YVST2Effect* effect = rig.Host.GetEffect();
  for (int32_t block = 0; block < 8; ++block) effect->processReplacing(effect, inputs, outputs, 256);
  const std::vector<uint8_t> chunk = rig.Host.GetChunk(false);
  ASSERT_FALSE(chunk.empty());

  std::atomic<bool> stop{false};
  std::atomic<int32_t> rounds{0};
  float last = 0.0f;
  std::thread host([&] {
    for (int32_t k = 0; !stop.load(); ++k) {
      if (k % 16 == 15) rig.Host.SetChunk(chunk, false);
      last = float(k % 100) / 100.0f;
      effect->setParameter(effect, gain, last);
      rounds.fetch_add(1);
    }
  });
  while (rounds.load() == 0) std::this_thread::yield();
  int64_t allocations = 0;
  const YNoWaitScope::Watch watch;
  const int64_t waits = YNoWaitScope::GetWaitingRequests();
  for (int32_t block = 0; block < 300; ++block) {
    rig.Host.timeQueries.clear();
    CountingAllocator::Scope scope;
    effect->processReplacing(effect, inputs, outputs, 256);
    allocations += scope.Allocations();
  }
  const int64_t waited = YNoWaitScope::GetWaitingRequests() - waits;
  stop.store(true);
  host.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(waited, 0);
  // What the last setParameter set, taken by the next block at the latest.
  effect->processReplacing(effect, inputs, outputs, 256);
  EXPECT_NEAR(effect->getParameter(effect, gain), last, 1e-6);
}
