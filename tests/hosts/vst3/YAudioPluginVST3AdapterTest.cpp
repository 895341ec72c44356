// The VST 3 adapter driven in process around small recording plug-ins: its
// faces, buses and arrangements, set-up and activation, latency, state,
// parameters and units, automation, and the process call (parameter queues,
// events, transport, MIDI output).

#include "hosts/vst3/YAudioPluginVST3Adapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ActiveEventLock.h"
#include "ReportCapture.h"
#include "VST3AdapterTestSupport.h"
#include "core/CountingAllocator.h"
#include "core/YEventLock.h"
#include "core/YEventQueue.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "YVST3TestHost.h"
#include "params/YTypedParameters.h"
#include "plugin/YAudioPlugin.h"
#include "hosts/HostGestures.h"
#include "hosts/ProductChunk.h"
#include "system/YXmlDocument.h"

using namespace YVST3;

namespace {

std::string Text(const char16_t* text) { return VST3TextToUtf8(text, 128); }

// An adapter around a recording plug-in, initialised by a host and set up
// for 48 kHz blocks of at most 512 samples.
class VST3Adapter : public testing::Test {
 protected:
  static constexpr int32_t BlockLength = 512;

  void SetUp() override { Make(std::make_unique<VST3ListeningPlugin>()); }

  // The plug-in again as one that sends MIDI: it gets an event output bus
  // and the queue its messages wait in.
  void MakeSender() {
    auto made = std::make_unique<VST3ListeningPlugin>();
    made->SendsMIDI = true;
    Make(std::move(made));
  }

  void Make(std::unique_ptr<VST3ListeningPlugin> made, bool initialize = true) {
    processor.Reset();
    plugin = made.get();
    processor = MakeVST3Adapter(std::move(made));
    adapter = AdapterOf(processor);
    controller = YVST3Ptr<IEditController>::Query(processor.Get());
    component = YVST3Ptr<IComponent>::Query(processor.Get());
    if (!initialize) return;
    ASSERT_EQ(component->initialize(&application), kResultOk);
    ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, BlockLength, 48000.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(1), kResultOk);
    ASSERT_EQ(processor->setProcessing(1), kResultOk);
    handler.Clear();
  }

  void TearDown() override {
    // The host's UI thread (this one) makes every call into the host.
    for (const auto& call : handler.Calls())
      EXPECT_EQ(call.thread, hostThread) << "a handler call of kind " << int(call.kind) << " from another thread";
    if (component) component->terminate();
    controller.Reset();
    component.Reset();
    processor.Reset();
  }

  // One block of n samples over stereo buffers (constant 1.0 in).
  tresult Process(int32_t n, IParameterChanges* changes = nullptr, IEventList* events = nullptr,
                  ProcessContext* context = nullptr, IEventList* output = nullptr) {
    for (auto& channel : in) std::fill(channel.begin(), channel.end(), 1.0f);
    for (auto& channel : out) std::fill(channel.begin(), channel.end(), 0.0f);
    float* inPointers[2] = {in[0].data(), in[1].data()};
    float* outPointers[2] = {out[0].data(), out[1].data()};
    AudioBusBuffers inBus{2, 0, {}};
    inBus.channelBuffers32 = inPointers;
    AudioBusBuffers outBus{2, 0, {}};
    outBus.channelBuffers32 = outPointers;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = n;
    data.numInputs = withAudio ? 1 : 0;
    data.numOutputs = withAudio ? 1 : 0;
    data.inputs = withAudio ? &inBus : nullptr;
    data.outputs = withAudio ? &outBus : nullptr;
    data.inputParameterChanges = changes;
    data.inputEvents = events;
    data.outputEvents = output;
    data.processContext = context;
    return processor->process(data);
  }

  YVST3HostApplication application{u"Tarnwick Test Host"};
  const std::thread::id hostThread = std::this_thread::get_id();
  YVST3ComponentHandler handler;
  VST3ListeningPlugin* plugin = nullptr;
  YAudioPluginVST3Adapter* adapter = nullptr;
  YVST3Ptr<IAudioProcessor> processor;
  YVST3Ptr<IEditController> controller;
  YVST3Ptr<IComponent> component;
  bool withAudio = true;
  std::vector<float> in[2] = {std::vector<float>(BlockLength), std::vector<float>(BlockLength)};
  std::vector<float> out[2] = {std::vector<float>(BlockLength), std::vector<float>(BlockLength)};
  ReportCapture reports;
};

// ---------------------------------------------------------------------------
// Faces and life cycle

TEST_F(VST3Adapter, AnswersItsFacesAndRefusesTheConnectionPoint) {
  struct Case {
    const char* name;
    YVST3Uid iid;
    bool answered;
  };
  const Case cases[] = {
      {"IComponent", IComponent::iid, true},
      {"IAudioProcessor", IAudioProcessor::iid, true},
      {"IEditController", IEditController::iid, true},
      {"IEditController2", IEditController2::iid, true},
      {"IUnitInfo", IUnitInfo::iid, true},
      {"IMidiMapping", IMidiMapping::iid, true},
      {"IInfoListener", ChannelContext::IInfoListener::iid, true},
      {"IPluginBase", IPluginBase::iid, true},
      {"FUnknown", FUnknown::iid, true},
      {"IConnectionPoint", IConnectionPoint::iid, false},
      {"IPluginFactory", IPluginFactory::iid, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t before = adapter->GetReferenceCount();
    void* face = reinterpret_cast<void*>(1);
    const tresult result = processor->queryInterface(c.iid.Data(), &face);
    if (!c.answered) {
      EXPECT_EQ(result, kNoInterface);
      EXPECT_EQ(face, nullptr);
      EXPECT_EQ(adapter->GetReferenceCount(), before);
      continue;
    }
    ASSERT_EQ(result, kResultOk);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(adapter->GetReferenceCount(), before + 1);
    static_cast<FUnknown*>(face)->release();
  }
  // Every face reaches the same object: one FUnknown identity.
  void* fromController = nullptr;
  void* fromComponent = nullptr;
  ASSERT_EQ(controller->queryInterface(FUnknown::iid.Data(), &fromController), kResultOk);
  ASSERT_EQ(component->queryInterface(FUnknown::iid.Data(), &fromComponent), kResultOk);
  EXPECT_EQ(fromController, fromComponent);
  static_cast<FUnknown*>(fromController)->release();
  static_cast<FUnknown*>(fromComponent)->release();
}

TEST_F(VST3Adapter, SecondInitializeChangesNothingAndTerminateDropsTheHandler) {
  ASSERT_EQ(processor->setBusArrangements(nullptr, 0, nullptr, 0), kResultOk);
  SpeakerArrangement mono = kSpeakerArrMono;
  ASSERT_EQ(processor->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
  EXPECT_EQ(component->initialize(&application), kResultOk);
  SpeakerArrangement arrangement = 0;
  ASSERT_EQ(processor->getBusArrangement(kInput, 0, arrangement), kResultOk);
  EXPECT_EQ(arrangement, kSpeakerArrMono) << "a second initialize must not rebuild the buses";

  ASSERT_GT(handler.References(), 1u);
  EXPECT_EQ(component->terminate(), kResultOk);
  EXPECT_EQ(handler.References(), 1u) << "both handler references are given back";
  // The plug-in still reports, but nothing reaches the handler any more.
  plugin->SendAutomation(0, 0.3);
  adapter->ReportLatency(7);
  EXPECT_TRUE(handler.Calls().empty());
}

// ---------------------------------------------------------------------------
// Buses and arrangements

TEST_F(VST3Adapter, EffectHasOneStereoAudioBusEachWayAndNoEventBus) {
  BusInfo info{};
  ASSERT_EQ(component->getBusCount(kAudio, kInput), 1);
  ASSERT_EQ(component->getBusCount(kAudio, kOutput), 1);
  ASSERT_EQ(component->getBusInfo(kAudio, kInput, 0, info), kResultOk);
  EXPECT_EQ(Text(info.name), "In");
  EXPECT_EQ(info.channelCount, 2);
  EXPECT_EQ(info.busType, kMain);
  EXPECT_EQ(info.flags, BusInfo::kDefaultActive);
  ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
  EXPECT_EQ(Text(info.name), "Out");
  EXPECT_EQ(info.direction, kOutput);

  EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(component->getBusCount(kEvent, kOutput), 0);
  EXPECT_EQ(component->getBusCount(7, kInput), 0);
  EXPECT_EQ(component->getBusInfo(kAudio, kInput, 1, info), kResultFalse);
  EXPECT_EQ(component->getBusInfo(kAudio, 5, 0, info), kResultFalse);
  EXPECT_EQ(component->activateBus(kAudio, kInput, 3, 0), kResultFalse);
  EXPECT_EQ(component->activateBus(kAudio, kInput, 0, 0), kResultOk);
}

TEST_F(VST3Adapter, SideChainInputIsAnAuxiliaryBusNamedSidechain) {
  auto made = std::make_unique<VST3ListeningPlugin>();
  made->InputBusCount = 2;
  Make(std::move(made));
  BusInfo info{};
  ASSERT_EQ(component->getBusCount(kAudio, kInput), 2);
  ASSERT_EQ(component->getBusInfo(kAudio, kInput, 1, info), kResultOk);
  EXPECT_EQ(Text(info.name), "Sidechain");
  EXPECT_EQ(info.busType, kAux);
  ASSERT_EQ(component->getBusInfo(kAudio, kInput, 0, info), kResultOk);
  EXPECT_EQ(info.busType, kMain);
}

TEST_F(VST3Adapter, BusArrangementsAreAcceptedOrRefusedByChannelCounts) {
  struct Case {
    const char* name;
    int32_t maxChannels;
    int32_t inputBuses;
    std::vector<SpeakerArrangement> ins, outs;
    tresult expected;
    // After the call: every input bus's and every output bus's arrangement.
    std::vector<SpeakerArrangement> busIns, busOuts;
  };
  const SpeakerArrangement st = kSpeakerArrStereo, mono = kSpeakerArrMono, s51 = kSpeakerArr51;
  const Case cases[] = {
      {"mono in and out", 8, 1, {mono}, {mono}, kResultOk, {mono}, {mono}},
      {"5.1 on a stereo-only plug-in", 2, 1, {s51}, {s51}, kResultFalse, {st}, {st}},
      {"5.1 in on a stereo-only plug-in", 2, 1, {s51}, {st}, kResultFalse, {st}, {st}},
      {"5.1 on a plug-in with eight channels", 8, 1, {s51}, {s51}, kResultOk, {s51}, {s51}},
      {"empty output", 8, 1, {st}, {kSpeakerArrEmpty}, kResultFalse, {st}, {st}},
      {"empty input with an input bus", 8, 1, {kSpeakerArrEmpty}, {st}, kResultFalse, {st}, {st}},
      {"empty input without an input bus", 8, 0, {kSpeakerArrEmpty}, {st}, kResultOk, {}, {st}},
      {"fewer arrangements than buses", 8, 2, {mono}, {mono}, kResultOk, {mono, mono}, {mono}},
      {"one arrangement per bus", 8, 2, {st, mono}, {st}, kResultOk, {st, mono}, {st}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto made = std::make_unique<VST3ListeningPlugin>();
    made->Options.MaxChannels = c.maxChannels;
    made->InputBusCount = c.inputBuses;
    Make(std::move(made));
    std::vector<SpeakerArrangement> ins = c.ins, outs = c.outs;
    EXPECT_EQ(processor->setBusArrangements(ins.data(), int32_t(ins.size()), outs.data(), int32_t(outs.size())),
              c.expected);
    ASSERT_EQ(component->getBusCount(kAudio, kInput), int32_t(c.busIns.size()));
    for (size_t b = 0; b < c.busIns.size(); ++b) {
      SpeakerArrangement arrangement = 0;
      ASSERT_EQ(processor->getBusArrangement(kInput, int32_t(b), arrangement), kResultOk);
      EXPECT_EQ(arrangement, c.busIns[b]) << "input bus " << b;
    }
    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(processor->getBusArrangement(kOutput, 0, arrangement), kResultOk);
    EXPECT_EQ(arrangement, c.busOuts[0]);
    EXPECT_EQ(processor->getBusArrangement(kOutput, 1, arrangement), kResultFalse);
    if (c.expected == kResultOk) {
      int32_t largest = 0;
      for (SpeakerArrangement a : c.ins) largest = std::max(largest, SpeakerChannelCount(a));
      EXPECT_EQ(adapter->GetHostInputChannels(), largest);
      EXPECT_EQ(adapter->GetHostOutputChannels(), SpeakerChannelCount(c.outs[0]));
    }
  }
}

// A block hands the plug-in each host channel in its place, on every bus,
// whether its tables of channel pointers (buses x channels) fit the process
// call's own few entries or take the wide ones: each channel carries its own
// value, the fixture passes it at 0 dB (exact), and the sanitizer build
// watches the tables' bounds.
TEST_F(VST3Adapter, EveryHostChannelReachesThePluginInItsPlaceFewOrManyChannels) {
  struct Case {
    int32_t Channels;
    int32_t InputBuses;
  } const cases[] = {{2, 1}, {8, 2}, {16, 2}, {24, 2}, {40, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Channels << " channels, " << c.InputBuses << " input buses");
    auto made = std::make_unique<VST3ListeningPlugin>();
    made->Options.MaxChannels = c.Channels;
    made->InputBusCount = c.InputBuses;
    Make(std::move(made));
    ASSERT_EQ(component->setActive(0), kResultOk);
    std::vector<SpeakerArrangement> ins(size_t(c.InputBuses), SpeakerArrangement((uint64_t(1) << c.Channels) - 1));
    std::vector<SpeakerArrangement> outs{SpeakerArrangement((uint64_t(1) << c.Channels) - 1)};
    ASSERT_EQ(processor->setBusArrangements(ins.data(), int32_t(ins.size()), outs.data(), 1), kResultOk);
    ASSERT_EQ(component->setActive(1), kResultOk);
    ASSERT_EQ(plugin->BufferChannelCount, c.Channels);
    constexpr int32_t n = 64;
    const size_t channels = size_t(c.Channels);
    std::vector<std::vector<float>> input(channels * size_t(c.InputBuses)), output(channels);
    std::vector<float*> inPointers, outPointers;
    for (size_t k = 0; k < input.size(); ++k) {
      input[k].assign(size_t(n), 0.25f * float(k + 1));
      inPointers.push_back(input[k].data());
    }
    for (auto& channel : output) {
      channel.assign(size_t(n), -1.0f);
      outPointers.push_back(channel.data());
    }
    std::vector<AudioBusBuffers> inBuses(size_t(c.InputBuses));
    for (size_t b = 0; b < inBuses.size(); ++b) {
      inBuses[b].numChannels = c.Channels;
      inBuses[b].channelBuffers32 = inPointers.data() + b * channels;
    }
    AudioBusBuffers outBus{c.Channels, 0, {}};
    outBus.channelBuffers32 = outPointers.data();
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = n;
    data.numInputs = c.InputBuses;
    data.numOutputs = 1;
    data.inputs = inBuses.data();
    data.outputs = &outBus;
    ASSERT_EQ(processor->process(data), kResultOk);
    // The main bus's channels come out as they went in.
    for (size_t k = 0; k < channels; ++k) {
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(output[k][size_t(i)], input[k][size_t(i)]) << "channel " << k << ", sample " << i;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Set-up, activation, latency and tail

TEST_F(VST3Adapter, SetupProcessingAppliesRateModeAndBlockLength) {
  ProcessSetup wide{kRealtime, kSample64, 256, 96000.0};
  EXPECT_EQ(processor->setupProcessing(wide), kResultFalse);
  EXPECT_EQ(adapter->GetProcessSetup().symbolicSampleSize, kSample32);
  EXPECT_EQ(plugin->HostSampleRate, 48000.0);
  EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse);
  EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultOk);

  plugin->LastBlockLength = 99;  // set-up forgets it: a marker of a set-up
  ProcessSetup offline{kOffline, kSample32, 1024, 96000.0};
  EXPECT_EQ(processor->setupProcessing(offline), kResultOk);
  EXPECT_EQ(plugin->HostSampleRate, 96000.0);
  EXPECT_EQ(plugin->MaxBlockLength, 1024);
  EXPECT_EQ(plugin->LastBlockLength, 0) << "a new rate sets the plug-in up";
  EXPECT_NE(plugin->RunFlags & YAudioPlugin::RunOffline, 0);
  EXPECT_EQ(adapter->GetProcessMode(), kOffline);
  EXPECT_EQ(plugin->HostFlags & YAudioPluginBase::HostChangesAtOnce, 0)
      << "host changes within a block must become ramps";

  // Rates the plug-in is not designed for are refused before anything is
  // sized from them: the set-up before stays whole.
  for (const double rate :
       {50.0, 100.0, 0.0, -48000.0, 768000.5, 2147483647.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(rate);
    ProcessSetup wrong{kRealtime, kSample32, 4096, rate};
    EXPECT_EQ(processor->setupProcessing(wrong), kResultFalse);
    EXPECT_EQ(adapter->GetProcessSetup().sampleRate, 96000.0);
    EXPECT_EQ(adapter->GetProcessSetup().maxSamplesPerBlock, 1024);
    EXPECT_EQ(plugin->HostSampleRate, 96000.0);
    EXPECT_EQ(plugin->MaxBlockLength, 1024);
    EXPECT_EQ(adapter->GetProcessMode(), kOffline);
  }
  for (const double rate : {100.5, 768000.0}) {
    SCOPED_TRACE(rate);
    ProcessSetup edge{kRealtime, kSample32, 512, rate};
    EXPECT_EQ(processor->setupProcessing(edge), kResultOk);
    EXPECT_EQ(plugin->HostSampleRate, rate);
    EXPECT_EQ(plugin->RunFlags & YAudioPlugin::RunOffline, 0);
  }
}

TEST_F(VST3Adapter, BlockLengthsOutsideTheDesignAreRefusedBeforeAnythingIsSized) {
  // Refused: kResultFalse, and the set-up before (512 samples) stays whole,
  // the scratch unsized. The lengths that would take gigabytes come last and
  // only once the cheap ones were refused, so a build that takes any length
  // fails here without sizing anything large.
  const int32_t scratch = adapter->GetScratchLength();
  const int32_t refused[] = {0, -1, YAudioPluginInterface::HighestBlockLength + 1, 1 << 30, 2147483647};
  for (const int32_t length : refused) {
    SCOPED_TRACE(length);
    ProcessSetup wrong{kRealtime, kSample32, length, 48000.0};
    ASSERT_EQ(processor->setupProcessing(wrong), kResultFalse);
    ASSERT_EQ(adapter->GetProcessSetup().maxSamplesPerBlock, BlockLength);
    ASSERT_EQ(plugin->MaxBlockLength, BlockLength);
    ASSERT_EQ(adapter->GetScratchLength(), scratch);
  }
  for (const int32_t length : {1, YAudioPluginInterface::HighestBlockLength}) {
    SCOPED_TRACE(length);
    ProcessSetup edge{kRealtime, kSample32, length, 48000.0};
    EXPECT_EQ(processor->setupProcessing(edge), kResultOk);
    EXPECT_EQ(plugin->MaxBlockLength, length);
  }
}

TEST_F(VST3Adapter, SwitchingOnSetsUpAsEachSwitchRequires) {
  // setActive sets up only when the channel count changed; setProcessing
  // always. A set-up forgets the length of the last block: the marker.
  constexpr int32_t Marker = 99;
  plugin->LastBlockLength = Marker;
  component->setActive(0);
  component->setActive(1);
  EXPECT_EQ(plugin->LastBlockLength, Marker) << "same channels: no set-up";
  component->setActive(1);
  EXPECT_EQ(plugin->LastBlockLength, Marker) << "already active: no set-up";

  SpeakerArrangement mono = kSpeakerArrMono;
  ASSERT_EQ(processor->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
  EXPECT_EQ(plugin->LastBlockLength, Marker) << "arrangements take effect at the next switch-on";
  component->setActive(0);
  component->setActive(1);
  EXPECT_EQ(plugin->LastBlockLength, 0) << "new channel count: set-up";
  EXPECT_EQ(plugin->HostChannels, 1);

  plugin->LastBlockLength = Marker;
  processor->setProcessing(0);
  EXPECT_EQ(plugin->LastBlockLength, Marker) << "switching off does nothing else";
  processor->setProcessing(1);
  EXPECT_EQ(plugin->LastBlockLength, 0) << "setProcessing always sets up";
  EXPECT_TRUE(adapter->IsActive());
  EXPECT_TRUE(adapter->IsProcessing());
}

TEST_F(VST3Adapter, LatencyIsReportedToTheHostOnlyOutsideActivation) {
  plugin->OwnLatency = 64;
  SpeakerArrangement mono = kSpeakerArrMono;
  ASSERT_EQ(processor->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
  component->setActive(0);
  handler.Clear();
  component->setActive(1);  // sets up and reports 64 from inside setActive
  for (const auto& call : handler.Calls()) EXPECT_NE(call.kind, YVST3ComponentHandler::Kind::Restart);
  EXPECT_EQ(processor->getLatencySamples(), 64u);

  adapter->ReportLatency(64);
  EXPECT_TRUE(handler.Calls().empty()) << "the host knows 64 samples";
  plugin->OwnLatency = 80;
  adapter->ReportLatency(80);
  const auto calls = handler.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, YVST3ComponentHandler::Kind::Restart);
  EXPECT_EQ(calls[0].flags, kLatencyChanged);
}

// The GUI tick's timer thread asks for restarts (a latency report, a refresh
// of the parameter names) while no editor is open: the host gets them, once
// and together, from its next call on its UI thread.
TEST_F(VST3Adapter, RestartsAskedForOnAnotherThreadReachTheHostOnItsUIThread) {
  handler.Clear();
  plugin->OwnLatency = 32;
  plugin->GetParameterList().RenameEntry(0, YString("Level"));
  std::thread tick([&] {
    adapter->ReportLatency(32);
    adapter->UpdateParameterNames();
  });
  tick.join();
  EXPECT_TRUE(handler.Calls().empty()) << "the timer thread called the host";
  // A host reading the parameters is not called back mid-way.
  EXPECT_GT(controller->getParameterCount(), 0);
  controller->getParamNormalized(0);
  EXPECT_TRUE(handler.Calls().empty()) << "a getter delivered the restart";
  // The plug-in's own turn on the UI thread (here the host handing its
  // handler again) delivers them.
  ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
  auto calls = handler.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, YVST3ComponentHandler::Kind::Restart);
  EXPECT_EQ(calls[0].flags, kLatencyChanged | kParamValuesChanged | kParamTitlesChanged);
  ParameterInfo info{};
  ASSERT_EQ(controller->getParameterInfo(0, info), kResultOk);
  EXPECT_EQ(Text(info.title), "Level");
  // Delivered once; a report on the UI thread itself goes at once, and only
  // for a latency the host does not know; names as they were restart nothing.
  controller->getParamNormalized(0);
  EXPECT_EQ(handler.Calls().size(), 1u);
  adapter->ReportLatency(32);
  adapter->UpdateParameterNames();
  EXPECT_EQ(handler.Calls().size(), 1u);
  plugin->OwnLatency = 48;
  adapter->ReportLatency(48);
  calls = handler.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].flags, kLatencyChanged);
}

// The timer thread refreshes the names while the host's UI thread holds the
// parameter list (handing or reading a value): a name it cannot read is no
// new name. No title goes empty and no restart makes the host read every
// value again, in the middle of handing over its own; once the list is free
// the refresh reads them all.
TEST_F(VST3Adapter, NamesRefreshedWhileTheListIsBusyKeepTheTitlesAndAskForNoReread) {
  ParameterInfo before{};
  ASSERT_EQ(controller->getParameterInfo(0, before), kResultOk);
  ASSERT_FALSE(Text(before.title).empty());
  handler.Clear();
  YCriticalSection& lock = plugin->GetParameterList().GetLock();
  bool whole = true;
  {
    YLocker held(&lock);
    std::thread tick([&] { whole = adapter->UpdateParameterNames(); });
    tick.join();
  }
  EXPECT_FALSE(whole) << "the busy list was not read";
  ParameterInfo during{};
  ASSERT_EQ(controller->getParameterInfo(0, during), kResultOk);
  EXPECT_EQ(Text(during.title), Text(before.title));
  // The plug-in's next turn on the UI thread delivers what waits: nothing.
  ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
  EXPECT_TRUE(handler.Calls().empty()) << "a restart for names that did not change";
  std::thread tick([&] { whole = adapter->UpdateParameterNames(); });
  tick.join();
  EXPECT_TRUE(whole);
}

TEST_F(VST3Adapter, TailIsTheProcessingTailOrInfinite) {
  struct Case {
    int32_t tail;
    uint32_t expected;
  };
  for (const Case& c : {Case{-1, kInfiniteTail}, Case{0, 0}, Case{4410, 4410}}) {
    plugin->OwnTail = c.tail;
    EXPECT_EQ(processor->getTailSamples(), c.expected) << c.tail;
  }
}

// ---------------------------------------------------------------------------
// State

TEST_F(VST3Adapter, StateRoundTripRestoresTheSettingsOnBothFaces) {
  ASSERT_TRUE(plugin->Gain.SetNormalized(0.75));
  auto saved = MakeVST3Object<YVST3MemoryStream>();
  ASSERT_EQ(component->getState(saved.Get()), kResultOk);
  ASSERT_FALSE(saved->Bytes().empty());
  auto fromController = MakeVST3Object<YVST3MemoryStream>();
  ASSERT_EQ(controller->getState(fromController.Get()), kResultOk);
  EXPECT_EQ(fromController->Bytes(), saved->Bytes()) << "one object, one state";

  ASSERT_TRUE(plugin->Gain.SetNormalized(0.25));
  auto restore = MakeVST3Object<YVST3MemoryStream>(saved->Bytes());
  ASSERT_EQ(component->setState(restore.Get()), kResultOk);
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.75, 1e-9);

  // Larger than one read piece and read through the controller face.
  ASSERT_TRUE(plugin->Gain.SetNormalized(0.25));
  auto again = MakeVST3Object<YVST3MemoryStream>(saved->Bytes());
  ASSERT_EQ(controller->setState(again.Get()), kResultOk);
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.75, 1e-9);
  EXPECT_EQ(controller->setComponentState(again.Get()), kNotImplemented);
}

TEST_F(VST3Adapter, DamagedOrMissingStateIsRefusedAndChangesNothing) {
  // Documents in the plug-in's own stored form: an empty one, and its own
  // state (Gain 0.1) with one more attribute that makes it inflate past the
  // limit (lowered here, so the test needs no hundreds of MiB).
  ASSERT_TRUE(plugin->Gain.SetNormalized(0.1));
  auto saved = MakeVST3Object<YVST3MemoryStream>();
  ASSERT_EQ(component->getState(saved.Get()), kResultOk);
  const std::vector<uint8_t> large = ProductChunk::Padded(saved->Bytes(), 64 << 10);
  ASSERT_TRUE(plugin->Gain.SetNormalized(0.6));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"garbage", std::vector<uint8_t>(5000, 0xA5)},
      {"text that is no document", {'h', 'e', 'l', 'l', 'o'}},
      {"empty document", ProductChunk::Emptied(saved->Bytes())},
      {"document past the inflate limit", large},
  };
  SetInflateLimit(16 << 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = MakeVST3Object<YVST3MemoryStream>(c.bytes);
    EXPECT_EQ(component->setState(stream.Get()), kResultFalse);
    EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.6, 1e-9);
  }
  SetInflateLimit(MaxInflatedSize);
  auto taken = MakeVST3Object<YVST3MemoryStream>(large);
  EXPECT_EQ(component->setState(taken.Get()), kResultOk) << "within the limit the same document loads";
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.1, 1e-9);
  EXPECT_EQ(component->setState(nullptr), kInvalidArgument);
  EXPECT_EQ(component->getState(nullptr), kInvalidArgument);
}

TEST_F(VST3Adapter, StatePastTheBoundIsRefusedAfterReadingOneByteMore) {
  // Both faces' setState, with a stream that never ends and one of 256 MiB:
  // the plug-in reads no more than one byte past the largest state, refuses
  // it for its size and keeps its settings.
  ASSERT_TRUE(plugin->Gain.SetNormalized(0.6));
  const std::string expected = "The state holds more than " + std::to_string(YAudioPluginInterface::MaxStateSize) +
                               " bytes.";
  // A plug-in that reads on past four times the bound fails here, its
  // stream ended there, instead of filling the machine.
  constexpr int64_t SafetyStop = 4 * YAudioPluginInterface::MaxStateSize;
  for (const int64_t length : {YVST3GeneratedStream::Endless, int64_t(256) << 20}) {
    for (const bool asController : {false, true}) {
      SCOPED_TRACE(std::to_string(length) + (asController ? " controller" : " component"));
      YVST3GeneratedStream stream(length, SafetyStop);
      const tresult result = asController ? controller->setState(&stream) : component->setState(&stream);
      EXPECT_EQ(result, kResultFalse);
      EXPECT_EQ(stream.Handed, YAudioPluginInterface::MaxStateSize + 1);
      EXPECT_NE(Utf8Of(plugin->TakeStateNotice()).find(expected), std::string::npos);
      EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.6, 1e-9);
    }
  }
}

// ---------------------------------------------------------------------------
// Parameters, units, MIDI mapping

TEST_F(VST3Adapter, ParametersAreHostParametersBypassAndControllers) {
  struct Case {
    const char* name;
    int32_t inputBuses;
    int32_t channels;
  };
  for (const Case& c : {Case{"effect", 1, 1}, Case{"without audio input", 0, 16}}) {
    SCOPED_TRACE(c.name);
    auto made = std::make_unique<VST3ListeningPlugin>();
    made->InputBusCount = c.inputBuses;
    Make(std::move(made));
    const int32_t n = plugin->GetHostParameterCount();
    ASSERT_GT(n, 0);
    ASSERT_EQ(controller->getParameterCount(), n + 1 + 130 * c.channels);
    EXPECT_EQ(adapter->GetMIDIControllerChannels(), c.channels);

    ParameterInfo info{};
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
      EXPECT_EQ(info.id, ParamID(i));
      EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);
      const YParameter* parameter = plugin->GetParameterList().GetParameter(i);
      const int32_t steps = parameter->GetStepCount();
      EXPECT_EQ(info.stepCount, steps < 2 ? 0 : steps - 1);
      EXPECT_EQ(info.defaultNormalizedValue, double(float(parameter->GetDefaultNormalized())));
      EXPECT_EQ(Text(info.title), Utf8Of(plugin->GetHostParameterName(i, false)));
    }
    ASSERT_EQ(controller->getParameterInfo(n, info), kResultOk);
    EXPECT_EQ(info.id, YAudioPluginVST3Adapter::BypassId);
    EXPECT_EQ(Text(info.title), "Bypass");
    EXPECT_EQ(info.stepCount, 1);
    EXPECT_EQ(info.flags, 0x10001);

    // Controllers: k outer, channel inner.
    struct Controller {
      int32_t k, channel;
    };
    for (const Controller& cc : {Controller{0, 0}, Controller{7, c.channels - 1}, Controller{129, 0}}) {
      const int32_t index = n + 1 + cc.k * c.channels + cc.channel;
      ASSERT_EQ(controller->getParameterInfo(index, info), kResultOk);
      EXPECT_EQ(info.id, ParamID(10000 + 130 * cc.channel + cc.k));
      EXPECT_EQ(info.flags, 0);
      const std::string expected = c.channels == 1 ? "MIDI CC " + std::to_string(cc.k)
                                                   : "MIDI CC " + std::to_string(cc.k) + " channel " +
                                                         std::to_string(cc.channel + 1);
      EXPECT_EQ(Text(info.title), expected);
    }
    EXPECT_EQ(controller->getParameterInfo(controller->getParameterCount(), info), kResultFalse);
    EXPECT_EQ(controller->getParameterInfo(-1, info), kResultFalse);
  }
}

TEST_F(VST3Adapter, MidiControllerAssignmentFollowsTheIdScheme) {
  struct Case {
    int32_t inputBuses;
    int16_t channel;
    int16_t number;
    tresult result;
    ParamID id;
  };
  const Case cases[] = {
      {1, 3, 7, kResultOk, 10007},   {0, 3, 7, kResultOk, 10397},  {0, 15, 129, kResultOk, 10000 + 130 * 15 + 129},
      {1, 0, 128, kResultOk, 10128}, {1, 0, 130, kResultFalse, 0}, {0, 16, 7, kResultFalse, 0},
      {0, -1, 7, kResultFalse, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "inputs " << c.inputBuses << " channel " << c.channel << " cc " << c.number);
    auto made = std::make_unique<VST3ListeningPlugin>();
    made->InputBusCount = c.inputBuses;
    Make(std::move(made));
    auto mapping = YVST3Ptr<IMidiMapping>::Query(processor.Get());
    ParamID id = 0;
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, c.channel, c.number, id), c.result);
    if (c.result == kResultOk) {
      EXPECT_EQ(id, c.id);
    }
  }
}

TEST_F(VST3Adapter, HostSetValuesAreThePluginsAtOnce) {
  ASSERT_NE(plugin->Gain.GetNormalized(), 0.25);
  EXPECT_EQ(controller->setParamNormalized(0, 0.25), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(0), 0.25);
  EXPECT_EQ(plugin->Gain.GetNormalized(), 0.25) << "before any block";
  EXPECT_EQ(controller->setParamNormalized(0, 0.3), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(0), 0.3);
  EXPECT_EQ(controller->setParamNormalized(5000, 0.3), kResultFalse) << "no parameter with that id";

  // A block that brings no queue point keeps what the host set.
  ASSERT_EQ(Process(BlockLength), kResultOk);
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(0), 0.3);
  EXPECT_DOUBLE_EQ(plugin->Gain.GetNormalized(), 0.3);
}

TEST_F(VST3Adapter, ValueQueriesOfSpecialIdsAndBusyLocks) {
  EXPECT_EQ(controller->getParamNormalized(YAudioPluginVST3Adapter::BypassId), 0.0);
  ASSERT_TRUE(plugin->SetBypassState(true));
  EXPECT_EQ(controller->getParamNormalized(YAudioPluginVST3Adapter::BypassId), 1.0);
  EXPECT_EQ(controller->getParamNormalized(10005), 0.0);
  EXPECT_EQ(controller->getParamNormalized(0xFFFFFFFFu), 0.0);
  EXPECT_EQ(controller->getParamNormalized(9999), 0.0) << "no such host parameter";

  String128 text = {};
  ASSERT_EQ(controller->getParamStringByValue(YAudioPluginVST3Adapter::BypassId, 0.0, text), kResultOk);
  EXPECT_EQ(Text(text), "On") << "the current state, whatever value is asked for";
  ASSERT_EQ(controller->getParamStringByValue(10005, 0.5, text), kResultOk);
  EXPECT_EQ(Text(text), "0.5000");
  ASSERT_EQ(controller->getParamStringByValue(0, 0.5, text), kResultOk);
  EXPECT_EQ(Text(text), Utf8Of(plugin->Gain.NormalizedToText(0.5)));

  // A value's text reads back as the value.
  std::u16string typed(text);
  ParamValue value = -1.0;
  ASSERT_EQ(controller->getParamValueByString(0, typed.data(), value), kResultOk);
  EXPECT_NEAR(value, 0.5, 1e-3);
  ASSERT_EQ(controller->getParamValueByString(YAudioPluginVST3Adapter::BypassId, typed.data(), value), kResultOk);
  EXPECT_EQ(value, 0.0);

  // The host-parameter lock held by another thread: the text queries and a
  // block thread's value query answer at once, as for a missing parameter; a
  // value query on a thread that may wait waits and answers the value.
  const ParamValue gainValue = controller->getParamNormalized(0);
  YCriticalSection& lock = plugin->GetParameterList().GetLock();
  std::atomic<int> stage{0};
  std::thread holder([&] {
    lock.Enter();
    stage = 1;
    while (stage.load() != 2) std::this_thread::yield();
    lock.Leave();
  });
  while (stage.load() != 1) std::this_thread::yield();
  {
    const YNoWaitScope noWait;
    EXPECT_EQ(controller->getParamNormalized(0), 0.0);
  }
  ASSERT_EQ(controller->getParamStringByValue(0, 0.5, text), kResultOk);
  EXPECT_EQ(Text(text), "");
  std::atomic<bool> asking{false};
  ParamValue answered = -1.0;
  std::thread host([&] {
    asking = true;
    answered = controller->getParamNormalized(0);
  });
  while (!asking.load()) std::this_thread::yield();
  stage = 2;
  holder.join();
  host.join();
  EXPECT_EQ(answered, gainValue) << "the value, once the list was free";
}

TEST_F(VST3Adapter, OneUnitWithAProgramListOf128Programs) {
  auto units = YVST3Ptr<IUnitInfo>::Query(processor.Get());
  ASSERT_TRUE(units);
  EXPECT_EQ(units->getUnitCount(), 1);
  UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
  EXPECT_EQ(unit.id, 0);
  EXPECT_EQ(unit.parentUnitId, -1);
  EXPECT_EQ(Text(unit.name), "Root");
  EXPECT_EQ(unit.programListId, 32766);
  EXPECT_EQ(units->getUnitInfo(1, unit), kResultFalse);

  EXPECT_EQ(units->getProgramListCount(), 1);
  ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(list.id, 32766);
  EXPECT_EQ(Text(list.name), "Presets");
  EXPECT_EQ(list.programCount, 128);
  EXPECT_EQ(units->getProgramListInfo(1, list), kResultFalse);

  String128 name = {};
  ASSERT_EQ(units->getProgramName(32766, 12, name), kResultOk);
  EXPECT_EQ(Text(name), "12");
  EXPECT_EQ(units->getProgramName(32765, 12, name), kResultFalse);
  EXPECT_EQ(units->getProgramName(32766, 128, name), kResultFalse);
  EXPECT_EQ(units->hasProgramPitchNames(32766, 0), kResultFalse);
  EXPECT_EQ(units->getProgramPitchName(32766, 0, 60, name), kResultFalse);
  EXPECT_EQ(units->getSelectedUnit(), 0);
}

// ---------------------------------------------------------------------------
// Automation and notifications to the host

TEST_F(VST3Adapter, PluginAutomationReachesTheComponentHandler) {
  using Kind = YVST3ComponentHandler::Kind;
  plugin->SendAutomation(0, 0.3);
  adapter->EndTouch(0);
  auto calls = handler.Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, Kind::BeginEdit);
  EXPECT_EQ(calls[1].kind, Kind::PerformEdit);
  EXPECT_EQ(calls[1].id, 0u);
  EXPECT_EQ(calls[1].value, 0.3);
  EXPECT_EQ(calls[2].kind, Kind::EndEdit);

  handler.Clear();
  ASSERT_TRUE(plugin->SetBypassState(true));
  adapter->SendBypassAutomation();
  calls = handler.Calls();
  ASSERT_EQ(calls.size(), 3u) << "the bypass switch is one whole edit";
  EXPECT_EQ(calls[0].kind, Kind::BeginEdit);
  EXPECT_EQ(calls[1].kind, Kind::PerformEdit);
  EXPECT_EQ(calls[2].kind, Kind::EndEdit);
  for (const auto& call : calls) EXPECT_EQ(call.id, YAudioPluginVST3Adapter::BypassId);
  EXPECT_EQ(calls[1].value, 1.0);
  EXPECT_FALSE(plugin->IsAutomationSuspended());

  handler.Clear();
  plugin->GetParameterList().RenameEntry(0, YString("Level"));
  adapter->UpdateParameterNames();
  calls = handler.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, Kind::Restart);
  EXPECT_EQ(calls[0].flags, kParamValuesChanged | kParamTitlesChanged);

  handler.Clear();
  ASSERT_EQ(controller->setComponentHandler(nullptr), kResultOk);
  plugin->SendAutomation(0, 0.4);
  adapter->SendBypassAutomation();
  adapter->UpdateParameterNames();
  EXPECT_TRUE(handler.Calls().empty());
}

// A host that swaps its handler on its UI thread (a new one, none, the first
// again) while another thread keeps automating and reporting: no call reaches
// a handler from that thread, and what was asked reaches the handler set when
// the UI thread next delivers.
TEST_F(VST3Adapter, AHandlerSwappedWhileAnotherThreadAutomatesIsCalledOnlyFromTheUIThread) {
  YVST3ComponentHandler other;
  std::atomic<bool> started{false}, stop{false};
  std::thread automation([&] {
    for (int32_t i = 0; !stop; ++i) {
      plugin->SendAutomation(0, 0.001 * (i % 1000));
      adapter->EndTouch(0);
      adapter->ReportLatency(32 + i % 2);
      started = true;
    }
  });
  while (!started) std::this_thread::yield();
  IComponentHandler* const handlers[] = {&other, nullptr, &handler};
  for (int32_t i = 0; i < 300; ++i) {
    ASSERT_EQ(controller->setComponentHandler(handlers[i % 3]), kResultOk);
    controller->getParamNormalized(0);  // a UI-thread call delivers what is queued
  }
  stop = true;
  automation.join();
  ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
  handler.Clear();
  plugin->SendAutomation(0, 0.5);
  adapter->EndTouch(0);
  controller->getParamNormalized(0);
  for (const auto& call : other.Calls()) EXPECT_EQ(call.thread, hostThread) << "kind " << int(call.kind);
  // The last edit arrives whole; restarts the other thread asked for may
  // follow it (edits come first).
  std::vector<YVST3ComponentHandler::Kind> edits;
  for (const auto& call : handler.Calls())
    if (call.kind != YVST3ComponentHandler::Kind::Restart) edits.push_back(call.kind);
  ASSERT_GE(edits.size(), 3u);
  EXPECT_EQ(edits[edits.size() - 3], YVST3ComponentHandler::Kind::BeginEdit);
  EXPECT_EQ(edits[edits.size() - 2], YVST3ComponentHandler::Kind::PerformEdit);
  EXPECT_EQ(edits.back(), YVST3ComponentHandler::Kind::EndEdit);
}

// What the host saw, in call order: "begin 0", "perform 0 0.25", "end 0",
// "restart 1" (edits and restart flags).
std::vector<std::string> Sequence(const YVST3ComponentHandler& handler) {
  using Kind = YVST3ComponentHandler::Kind;
  std::vector<std::string> seen;
  for (const auto& call : handler.Calls()) {
    switch (call.kind) {
      case Kind::BeginEdit:
        seen.push_back("begin " + std::to_string(call.id));
        break;
      case Kind::PerformEdit:
        seen.push_back("perform " + std::to_string(call.id) + " " + std::to_string(std::lround(call.value * 100.0)));
        break;
      case Kind::EndEdit:
        seen.push_back("end " + std::to_string(call.id));
        break;
      case Kind::Restart:
        seen.push_back("restart " + std::to_string(call.flags));
        break;
      default:
        break;
    }
  }
  return seen;
}

void Gesture(YAudioPlugin& plugin, int32_t index, int32_t kind) {
  YParameterGestureArgs event;
  event.Kind = kind;
  plugin.GetParameterList().GetParameter(index)->SendGesture(event);
}

// A plug-in with a second host parameter beside the gain.
class TwoParameterPlugin : public VST3ListeningPlugin {
 public:
  TwoParameterPlugin() { Second.Init(this, YString("Second"), YString(), YString()); }
  double Number = 0.0;
  YDoubleParameter Second{YValueStore::Bind(Number), 0.0, 1.0};
};

// A knob held in the editor keeps one gesture open until its release; a
// change the plug-in makes on its own meanwhile (undo, a controller) is a
// whole gesture of its own, and the next control's gesture starts after the
// first one ended.
TEST_F(VST3Adapter, AHeldControlsGestureEndsAtItsReleaseAndOwnChangesAreWholeGestures) {
  Make(std::make_unique<TwoParameterPlugin>());
  ASSERT_GE(plugin->GetHostParameterCount(), 2);
  Gesture(*plugin, 0, YParameterGestureArgs::GestureBegins);
  plugin->SendAutomation(0, 0.2);
  plugin->SendAutomation(0, 0.3);
  plugin->SendAutomation(1, 0.5);  // a change of the plug-in's own meanwhile
  EXPECT_EQ(adapter->GetTouchedCount(), 1) << "only the held control's gesture stays open";
  Gesture(*plugin, 0, YParameterGestureArgs::GestureEnds);
  EXPECT_EQ(adapter->GetTouchedCount(), 0) << "the release closed it, not the timer";
  Gesture(*plugin, 1, YParameterGestureArgs::GestureBegins);
  plugin->SendAutomation(1, 0.6);
  Gesture(*plugin, 1, YParameterGestureArgs::GestureEnds);
  EXPECT_EQ(Sequence(handler),
            (std::vector<std::string>{"begin 0", "perform 0 20", "perform 0 30", "begin 1", "perform 1 50", "end 1",
                                      "end 0", "begin 1", "perform 1 60", "end 1"}));
  EXPECT_FALSE(plugin->IsAutomationSuspended());
}

// A whole-state change of the plug-in's own (a preset, settings, the A/B
// switch end in SendAllAutomation) tells the host to read every value again;
// a state the host sets itself does not call it back.
// A plug-in whose loaded settings end as the plug-in core's do: in
// SendAllAutomation.
class SettingsNoticePlugin : public VST3ListeningPlugin {
 public:
  void SettingsLoaded() override { YAudioPlugin::SettingsLoaded(); }
};

TEST_F(VST3Adapter, WholeStateChangesOfThePluginAskTheHostToReadTheValuesAgain) {
  Make(std::make_unique<SettingsNoticePlugin>());
  plugin->SendAllAutomation();
  EXPECT_EQ(Sequence(handler), (std::vector<std::string>{"restart " + std::to_string(kParamValuesChanged)}));

  auto saved = MakeVST3Object<YVST3MemoryStream>();
  ASSERT_EQ(component->getState(saved.Get()), kResultOk);
  auto restore = MakeVST3Object<YVST3MemoryStream>(saved->Bytes());
  handler.Clear();
  ASSERT_EQ(component->setState(restore.Get()), kResultOk);
  for (const auto& call : handler.Calls()) {
    if (call.kind == YVST3ComponentHandler::Kind::Restart) {
      EXPECT_EQ(call.flags & kParamValuesChanged, 0) << "the host's own state load called it back";
    }
  }
}

// The GUI tick's timer closing a gesture and plug-in links sending from a
// block reach the handler off the host's UI thread: they wait, in order, for
// the plug-in's next turn on that thread (never a getter of the host's). A
// block adds to the queue without a lock.
TEST_F(VST3Adapter, EditsMadeOnOtherThreadsReachTheHostInOrderOnItsUIThread) {
  plugin->OwnLatency = 16;
  std::thread other([&] {
    adapter->BeginTouch(0);
    adapter->PerformEdit(0, 0.6);
    adapter->EndTouch(0);
    adapter->EndEdit(2);  // no gesture of the host's: never sent
    const YNoWaitScope noWait;
    adapter->BeginEdit(1);
    adapter->PerformEdit(1, 0.1);
    adapter->PerformEdit(1, 0.2);  // replaces the waiting value
    adapter->EndEdit(1);
    adapter->ReportLatency(16);
  });
  other.join();
  EXPECT_TRUE(handler.Calls().empty()) << "another thread called the host";
  controller->getParamNormalized(0);
  EXPECT_TRUE(handler.Calls().empty()) << "a getter called the host back";
  ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
  EXPECT_EQ(Sequence(handler), (std::vector<std::string>{"begin 0", "perform 0 60", "end 0", "begin 1", "perform 1 20",
                                                         "end 1", "restart " + std::to_string(kLatencyChanged)}));
  // Delivered once; an edit on the UI thread itself goes at once.
  handler.Clear();
  ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
  adapter->BeginEdit(3);
  EXPECT_EQ(Sequence(handler), (std::vector<std::string>{"begin 3"}));
  adapter->EndEdit(3);
  // A restart on the UI thread comes after the edits waiting before it.
  handler.Clear();
  std::thread([&] { adapter->PerformEdit(0, 0.4); }).join();
  plugin->GetParameterList().RenameEntry(0, YString("Level"));
  adapter->UpdateParameterNames();
  EXPECT_EQ(Sequence(handler),
            (std::vector<std::string>{"perform 0 40",
                                      "restart " + std::to_string(kParamValuesChanged | kParamTitlesChanged)}));
}

// Gestures a block left open past the queue's records (HostAbandonedGestures)
// turn every later lone value away only until the host's handler changes or
// processing is switched on again: then the adapter gives their records back
// (and ends the gestures the host had their begins of on the old handler).
TEST_F(VST3Adapter, GesturesLeftOpenByBlocksAreGivenBackForANewHandlerOrAStart) {
  using Abandoned = HostAbandonedGestures;
  YVST3ComponentHandler second;
  struct Case {
    const char* Name;
    std::function<void()> Restart;
    YVST3ComponentHandler* After;
  };
  const Case cases[] = {
      {"a new handler", [&] { ASSERT_EQ(controller->setComponentHandler(&second), kResultOk); }, &second},
      {"processing switched on again",
       [&] {
         ASSERT_EQ(processor->setProcessing(0), kResultOk);
         ASSERT_EQ(processor->setProcessing(1), kResultOk);
       },
       &handler},
      {"activated again",
       [&] {
         ASSERT_EQ(processor->setProcessing(0), kResultOk);
         ASSERT_EQ(component->setActive(0), kResultOk);
         ASSERT_EQ(component->setActive(1), kResultOk);
         ASSERT_EQ(processor->setProcessing(1), kResultOk);
       },
       &handler},
  };
  const std::string lone = std::to_string(Abandoned::Lone), fresh = std::to_string(Abandoned::Fresh);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Make(std::make_unique<VST3ListeningPlugin>());
    std::thread([&] {
      Abandoned::Begin(*adapter);
      adapter->PerformEdit(int32_t(Abandoned::Lone), 0.5);
    }).join();
    ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
    const std::vector<std::string> held = Sequence(handler);
    EXPECT_EQ(std::count(held.begin(), held.end(), "perform " + lone + " 50"), 0) << "the records were not all taken";
    handler.Clear();
    c.Restart();
    if (c.After != &handler) {
      // The old handler's gestures are ended on it as it goes.
      const std::vector<std::string> ended = Sequence(handler);
      EXPECT_EQ(ended.size(), size_t(YHostEditQueue::MaxGestures));
      EXPECT_EQ(std::count_if(ended.begin(), ended.end(),
                              [](const std::string& call) { return call.starts_with("end "); }),
                std::ptrdiff_t(YHostEditQueue::MaxGestures));
    }
    c.After->Clear();
    std::thread([&] { Abandoned::After(*adapter); }).join();
    ASSERT_EQ(controller->setComponentHandler(c.After), kResultOk);
    EXPECT_EQ(Sequence(*c.After), (std::vector<std::string>{"perform " + lone + " 50", "begin " + fresh,
                                                            "perform " + fresh + " 75", "end " + fresh}));
    ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
  }
}

namespace {

// The edits the handler recorded, as HostGestureFaults reads them.
std::vector<HostEditCall> HostEditCalls(const YVST3ComponentHandler& handler) {
  std::vector<HostEditCall> calls;
  using Call = YVST3ComponentHandler::Kind;
  for (const auto& call : handler.Calls()) {
    if (call.kind == Call::BeginEdit) calls.push_back({HostEditCall::Kind::Begin, call.id});
    if (call.kind == Call::PerformEdit) calls.push_back({HostEditCall::Kind::Value, call.id});
    if (call.kind == Call::EndEdit) calls.push_back({HostEditCall::Kind::End, call.id});
  }
  return calls;
}

}  // namespace

// The queue flooded from another thread (HostEditFlood): the host gets no
// value outside its gesture and the end of every begin, with a whole new
// gesture after; what was left out it is asked to read again.
TEST_F(VST3Adapter, AFloodedEditQueueKeepsEveryGestureWholeForTheHost) {
  std::thread([&] { HostEditFlood::First(*adapter); }).join();
  ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
  std::thread([&] { HostEditFlood::Second(*adapter); }).join();
  ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
  bool reread = false;
  for (const auto& call : handler.Calls())
    if (call.kind == YVST3ComponentHandler::Kind::Restart) reread = reread || (call.flags & kParamValuesChanged) != 0;
  EXPECT_EQ(HostGestureFaults(HostEditCalls(handler)), std::vector<std::string>{});
  EXPECT_TRUE(reread) << "the values left out were not read again";
  const std::vector<std::string> seen = Sequence(handler);
  const std::string fresh = std::to_string(HostEditFlood::Fresh);
  const auto begin = std::find(seen.begin(), seen.end(), "begin " + fresh);
  ASSERT_GE(std::distance(begin, seen.end()), std::ptrdiff_t(3)) << "the new gesture was not sent";
  EXPECT_EQ(std::vector<std::string>(begin, begin + 3),
            (std::vector<std::string>{"begin " + fresh, "perform " + fresh + " 75", "end " + fresh}));
}

// A gesture begun on the host's UI thread, ended on another thread after it
// filled the queue (HostEditUIGesture): the UI thread's begin kept its end's
// place, so the host gets the end at the plug-in's next turn and no gesture
// stays open.
TEST_F(VST3Adapter, AGestureBegunOnTheUIThreadFindsItsEndsPlaceInAFullQueue) {
  HostEditUIGesture::Begin(*adapter);
  std::thread([&] { HostEditUIGesture::FloodAndEnd(*adapter); }).join();
  ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
  const std::vector<std::string> seen = Sequence(handler);
  const std::string id = std::to_string(HostEditUIGesture::Id);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "end " + id), seen.end()) << "the gesture's end was left out";
  EXPECT_EQ(HostGestureFaults(HostEditUIGesture::Own(HostEditCalls(handler))), std::vector<std::string>{});
}

TEST_F(VST3Adapter, ChannelContextSetsTrackNameAndColour) {
  auto info = YVST3Ptr<ChannelContext::IInfoListener>::Query(processor.Get());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->setChannelContextInfos(nullptr), kResultFalse);
  auto list = MakeVST3Object<YVST3AttributeList>();
  list->setString(ChannelContext::kChannelNameKey, u"Lead Vocal");
  list->setInt(ChannelContext::kChannelColorKey, 0xFF336699);
  ASSERT_EQ(info->setChannelContextInfos(list.Get()), kResultOk);
  EXPECT_EQ(Utf8Of(adapter->TrackName), "Lead Vocal");
  EXPECT_EQ(adapter->GetTrackColor(), 0xFF336699);

  // A name that differs only in case and accents is the same track.
  auto same = MakeVST3Object<YVST3AttributeList>();
  same->setString(ChannelContext::kChannelNameKey, u"LEAD VÓCAL");
  ASSERT_EQ(info->setChannelContextInfos(same.Get()), kResultOk);
  EXPECT_EQ(Utf8Of(adapter->TrackName), "Lead Vocal");
}

TEST_F(VST3Adapter, HostNameIsKeptAndBitwigSwitchesTheQuirkOn) {
  EXPECT_EQ(Utf8Of(adapter->HostProductName), "Tarnwick Test Host");
  const bool before = YAudioPluginInterface::HasHostQuirk();
  if (!before) {
    // Without IHostApplication the name stays empty and the flag off.
    Make(std::make_unique<VST3ListeningPlugin>(), false);
    auto list = MakeVST3Object<YVST3AttributeList>();
    ASSERT_EQ(component->initialize(list.Get()), kResultOk);
    EXPECT_TRUE(adapter->HostProductName.IsEmpty());
    EXPECT_FALSE(YAudioPluginInterface::HasHostQuirk());
  }
  YVST3HostApplication bitwig(u"Bitwig Studio");
  Make(std::make_unique<VST3ListeningPlugin>(), false);
  ASSERT_EQ(component->initialize(&bitwig), kResultOk);
  EXPECT_TRUE(YAudioPluginInterface::HasHostQuirk());
  component->terminate();
}

// ---------------------------------------------------------------------------
// Processing: parameter queues, events, transport

TEST_F(VST3Adapter, QueuePointsBecomeRampPointsAndTheLastSampleMeansTheBlockEnd) {
  struct Case {
    int32_t offset;
    int32_t expected;
  };
  for (const Case& c : {Case{510, 510}, Case{511, 512}, Case{100, 100}}) {
    SCOPED_TRACE(c.offset);
    Make(std::make_unique<VST3ListeningPlugin>());
    withAudio = true;
    ASSERT_EQ(Process(BlockLength), kResultOk);  // audio wakes the plug-in
    withAudio = false;                           // no audio in the next call: its ramps stay pending for inspection
    const int32_t gain = plugin->IndexOfParameter(&plugin->Gain);
    ASSERT_GE(gain, 0);
    auto changes = MakeVST3Object<YVST3ParameterChanges>();
    changes->AddPoint(ParamID(gain), c.offset, 0.9);
    ASSERT_EQ(Process(BlockLength, changes.Get()), kResultOk);
    const YParameterRamp* ramp = plugin->FindRamp(gain);
    ASSERT_NE(ramp, nullptr) << "the change must be sample-accurate, not immediate; asleep " << plugin->NotProcessing
                             << ", host flags " << int(plugin->HostFlags);
    EXPECT_EQ(ramp->Points[ramp->Count - 1].Position, c.expected);
    EXPECT_EQ(ramp->Points[ramp->Count - 1].Value, 0.9);
  }
}

// A host value on the thread that reports the plug-in's own is its echo and
// dropped; the same value on another thread meanwhile is the host's and
// applied.
TEST_F(VST3Adapter, HostValuesAreDroppedOnlyOnTheThreadThatSendsAutomation) {
  const double before = plugin->Gain.GetNormalized();
  {
    const YAutomationEchoScope echo(*plugin);
    adapter->ApplyHostParameterChange(0, 10, 0.9);
    adapter->ApplyHostParameterChange(YAudioPluginVST3Adapter::BypassId, 0, 1.0);
    EXPECT_EQ(plugin->Gain.GetNormalized(), before);
    EXPECT_EQ(plugin->FindRamp(0), nullptr);
    EXPECT_GE(plugin->Bypass.GetNormalized(), 0.5) << "the bypass id is not an echo";
    std::thread([&] { adapter->ApplyHostParameterChange(0, 10, 0.9); }).join();
    EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.9, 1e-9) << "another thread's value is applied";
  }
}

namespace {
// The value of host point k: a different one each time.
double PointValue(int32_t k) { return 0.1 + 0.8 * double((k * 37) % 400) / 400.0; }
}  // namespace

// A host automating a parameter while another thread saves the state: a save
// holds back only its own thread's host values, so every point is applied
// (a point that met a busy lock by a later block, once the lock is free).
TEST_F(VST3Adapter, HostPointsWhileAnotherThreadSavesAreAllApplied) {
  const int32_t gain = plugin->IndexOfParameter(&plugin->Gain);
  ASSERT_GE(gain, 0);
  std::atomic<bool> stop{false};
  std::atomic<int32_t> saves{0};
  std::thread saver([&] {
    while (!stop.load()) {
      auto out = MakeVST3Object<YVST3MemoryStream>();
      EXPECT_EQ(component->getState(out.Get()), kResultOk);
      saves.fetch_add(1);
    }
  });
  while (saves.load() == 0) std::this_thread::yield();
  int32_t lost = 0;
  for (int32_t k = 0; k < 400; ++k) {
    auto changes = MakeVST3Object<YVST3ParameterChanges>();
    changes->AddPoint(ParamID(gain), 0, PointValue(k));
    ASSERT_EQ(Process(BlockLength, changes.Get()), kResultOk);
    while (plugin->HasPendingHostValues()) {
      std::this_thread::yield();
      ASSERT_EQ(Process(BlockLength), kResultOk);
    }
    if (std::fabs(plugin->Gain.GetNormalized() - PointValue(k)) > 1e-9) ++lost;
  }
  const int32_t during = saves.load();
  stop.store(true);
  saver.join();
  EXPECT_EQ(lost, 0) << "of 400 points, over " << during << " saves";
}

// The symmetric case: the host hands values on its UI thread while a block's
// links send the plug-in's own automation on another. Every value is
// applied, and the edits queued meanwhile reach the host as whole gestures.
TEST_F(VST3Adapter, HostValuesWhileAnotherThreadSendsAutomationAreAppliedAndGesturesStayWhole) {
  const int32_t gain = plugin->IndexOfParameter(&plugin->Gain);
  ASSERT_GE(gain, 0);
  std::atomic<bool> stop{false};
  std::atomic<int32_t> sends{0};
  std::thread links([&] {
    for (int32_t k = 0; !stop.load(); ++k) {
      plugin->SendAutomation(gain, PointValue(k));
      sends.fetch_add(1);
      std::this_thread::yield();
    }
  });
  while (sends.load() == 0) std::this_thread::yield();
  int32_t lost = 0;
  for (int32_t k = 0; k < 400; ++k) {
    ASSERT_EQ(controller->setParamNormalized(ParamID(gain), PointValue(k)), kResultOk);
    if (std::fabs(plugin->Gain.GetNormalized() - PointValue(k)) > 1e-9) ++lost;
  }
  stop.store(true);
  links.join();
  EXPECT_EQ(lost, 0) << "of 400 values, over " << sends.load() << " sends";

  // What waits goes with the host's next setter; then every begin has its
  // end. (A value may come alone: a full queue turns a begin away and drops
  // its gesture whole, the value after it may find room again.)
  ASSERT_EQ(controller->setParamNormalized(ParamID(gain), 0.5), kResultOk);
  int32_t open = 0, begins = 0;
  for (const auto& call : handler.Calls()) {
    if (call.kind == YVST3ComponentHandler::Kind::BeginEdit) {
      EXPECT_EQ(open, 0) << "a second begin inside a gesture";
      ++open;
      ++begins;
    } else if (call.kind == YVST3ComponentHandler::Kind::EndEdit) {
      EXPECT_EQ(open, 1) << "an end without its begin";
      --open;
    }
  }
  EXPECT_EQ(open, 0) << "a gesture left open";
  EXPECT_GT(begins, 0);
}

// A host enumerating the parameters is never called back from inside a
// getter: the plug-in's edits made on another thread wait for the host's next
// setter (or the editor's timer) and go there, in their order.
TEST_F(VST3Adapter, QueuedEditsWaitOutTheHostsGettersAndGoAtItsNextSetter) {
  const int32_t gain = plugin->IndexOfParameter(&plugin->Gain);
  ASSERT_GE(gain, 0);
  std::thread([&] { plugin->SendAutomation(gain, 0.25); }).join();
  const int32 count = controller->getParameterCount();
  for (int32 i = 0; i < count; ++i) {
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
    controller->getParamNormalized(info.id);
  }
  EXPECT_TRUE(handler.Calls().empty()) << "a getter called the host back";
  ASSERT_EQ(controller->setParamNormalized(YAudioPluginVST3Adapter::BypassId, 0.0), kResultOk);
  const std::string id = std::to_string(gain);
  EXPECT_EQ(Sequence(handler), (std::vector<std::string>{"begin " + id, "perform " + id + " 25", "end " + id}));
}

TEST_F(VST3Adapter, SpecialIdsBecomeProgramChangesBypassAndMidiMessages) {
  auto made = std::make_unique<VST3ListeningPlugin>();
  made->InputBusCount = 0;  // sixteen controller channels
  Make(std::move(made));
  withAudio = false;
  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  changes->AddPoint(10000 + 130 * 2 + 128, 5, 1.0);  // channel pressure, channel 3
  changes->AddPoint(10000 + 130 * 2 + 129, 6, 0.5);  // pitch bend
  changes->AddPoint(10000 + 7, 7, 1.0);              // volume, channel 1
  changes->AddPoint(10000 + 130 * 15 + 64, 8, 0.0);  // sustain off, channel 16
  changes->AddPoint(10000 + 130 * 16, 9, 1.0);       // no such channel: dropped
  changes->AddPoint(YAudioPluginVST3Adapter::ProgramListId, 0, 12.0 / 128.0 + 1e-6);
  changes->AddPoint(YAudioPluginVST3Adapter::BypassId, 0, 0.75);
  ASSERT_EQ(Process(BlockLength, changes.Get()), kResultOk);

  struct Expected {
    int32_t position;
    std::array<uint8_t, 4> bytes;
  };
  const Expected expected[] = {
      {5, {0xD2, 127, 0, 1}},
      {6, {0xE2, 0x00, 0x40, 1}},
      {7, {0xB0, 7, 127, 1}},
      {8, {0xBF, 64, 0, 1}},
  };
  ASSERT_EQ(plugin->Received.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plugin->Received[i].Position, expected[i].position);
    EXPECT_EQ(plugin->Received[i].Bytes, expected[i].bytes);
  }
  ASSERT_EQ(plugin->Programs.size(), 1u);
  EXPECT_EQ(plugin->Programs[0], 12);
  EXPECT_GE(plugin->Bypass.GetNormalized(), 0.5);
}

TEST_F(VST3Adapter, HostEventsBecomeFourByteMidiMessages) {
  withAudio = false;
  const uint8_t sysex[] = {0xF0, 0x7E, 0x01, 0x02, 0x03, 0xF7};
  const uint8_t shortData[] = {0xC3, 0x05};
  auto events = MakeVST3Object<YVST3EventList>();
  auto add = [&](Event e) { events->addEvent(e); };
  Event e{};
  e.sampleOffset = 3;
  e.type = Event::kNoteOnEvent;
  e.noteOn = NoteOnEvent{1, 60, 0.0f, 100.0f / 127.0f, 0, -1};
  add(e);
  e.sampleOffset = 4;
  e.noteOn = NoteOnEvent{2, 61, 0.0f, 0.0f, 0, -1};  // velocity 0: a note off
  add(e);
  e.sampleOffset = 5;
  e.type = Event::kNoteOffEvent;
  e.noteOff = NoteOffEvent{0, 62, 0.5f, -1, 0.0f};
  add(e);
  e.sampleOffset = 6;
  e.type = Event::kPolyPressureEvent;
  e.polyPressure = PolyPressureEvent{15, 63, 1.0f, -1};
  add(e);
  e.sampleOffset = 7;
  e.type = Event::kDataEvent;
  e.data = DataEvent{uint32_t(sizeof sysex), DataEvent::kMidiSysEx, sysex};
  add(e);
  e.sampleOffset = 8;
  e.data = DataEvent{uint32_t(sizeof shortData), DataEvent::kMidiSysEx, shortData};
  add(e);
  e.sampleOffset = 9;
  e.type = Event::kNoteOnEvent;
  e.noteOn = NoteOnEvent{16, 60, 0.0f, 1.0f, 0, -1};  // no such channel: dropped
  add(e);
  e.type = Event::kNoteExpressionValueEvent;  // not MIDI: ignored
  add(e);
  ASSERT_EQ(Process(BlockLength, nullptr, events.Get()), kResultOk);

  struct Expected {
    int32_t position;
    std::array<uint8_t, 4> bytes;
  };
  const Expected expected[] = {
      {3, {0x91, 60, 100, 1}}, {4, {0x82, 61, 0, 1}},         {5, {0x80, 62, 64, 1}},
      {6, {0xAF, 63, 127, 1}}, {7, {0xF0, 0x7E, 0x01, 0x02}}, {8, {0xC3, 0x05, 0, 0}},
  };
  ASSERT_EQ(plugin->Received.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plugin->Received[i].Position, expected[i].position);
    EXPECT_EQ(plugin->Received[i].Bytes, expected[i].bytes);
  }
}

TEST_F(VST3Adapter, TransportTakesWhatTheContextMarksValid) {
  withAudio = false;
  struct Case {
    const char* name;
    bool withContext;
    uint32_t state;
    double tempo, music, bar, cycleStart, cycleEnd;
    int32_t numerator, denominator;
    // Expected record.
    double eTempo, ePosition, eBar, eLoopStart, eLoopEnd;
    int32_t eNumerator, eDenominator;
    uint8_t eFlags;
  };
  using C = ProcessContext;
  const uint32_t all = C::kTempoValid | C::kProjectTimeMusicValid | C::kBarPositionValid | C::kTimeSigValid;
  const Case cases[] = {
      {"no context", false, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, 4, 4, 0},
      {"4/4 playing", true, all | C::kPlaying, 120, 9.5, 8.0, 0, 0, 4, 4, 120, 9.5, 8.0, -1, -1, 4, 4, 1},
      {"tempo 1 is no tempo", true, all, 1.0, 2.0, 0.0, 0, 0, 4, 4, -1, 2.0, 0.0, -1, -1, 4, 4, 0},
      {"6/8 rounds bars to eighths", true, all, 90, 4, 3.2, 0, 0, 6, 8, 90, 4, 3.0, -1, -1, 6, 8, 0},
      {"3/4 rounds bars to quarters", true, all, 90, 4, 3.4, 0, 0, 3, 4, 90, 4, 3.0, -1, -1, 3, 4, 0},
      {"7/16 rounds bars to sixteenths", true, all, 90, 4, 3.3, 0, 0, 7, 16, 90, 4, 3.25, -1, -1, 7, 16, 0},
      {"bar without signature: quarters", true, C::kBarPositionValid, 0, 0, 2.6, 0, 0, 0, 0, -1, -1, 3.0, -1, -1, 4, 4,
       0},
      {"signature below 2 becomes 1", true, C::kTimeSigValid, 0, 0, 0, 0, 0, 0, -3, -1, -1, -1, -1, -1, 1, 1, 0},
      {"cycle", true, C::kCycleActive, 0, 0, 0, 4.0, 8.0, 0, 0, -1, -1, -1, 4.0, 8.0, 4, 4, 0},
      {"empty cycle", true, C::kCycleActive, 0, 0, 0, 4.0, 4.0, 0, 0, -1, -1, -1, -1, -1, 4, 4, 0},
      {"cycle not active", true, 0, 0, 0, 0, 4.0, 8.0, 0, 0, -1, -1, -1, -1, -1, 4, 4, 0},
      // After blocks that told everything, a block without a context knows nothing again.
      {"full context", true, all | C::kCycleActive | C::kPlaying, 100, 5, 4.0, 2.0, 6.0, 3, 4, 100, 5, 4.0, 2.0, 6.0,
       3, 4, 1},
      {"no context after one", false, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, 4, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessContext context{};
    context.state = c.state;
    context.sampleRate = 48000.0;
    context.projectTimeSamples = 4800;
    context.tempo = c.tempo;
    context.projectTimeMusic = c.music;
    context.barPositionMusic = c.bar;
    context.cycleStartMusic = c.cycleStart;
    context.cycleEndMusic = c.cycleEnd;
    context.timeSigNumerator = c.numerator;
    context.timeSigDenominator = c.denominator;
    ASSERT_EQ(Process(64, nullptr, nullptr, c.withContext ? &context : nullptr), kResultOk);
    const YTransportInfo& t = adapter->Transport;
    EXPECT_EQ(t.Tempo, c.eTempo);
    EXPECT_EQ(t.Position, c.ePosition);
    EXPECT_EQ(t.BarStart, c.eBar);
    EXPECT_EQ(t.SamplePosition, c.withContext ? 4800 : -1);
    EXPECT_EQ(t.TimeSignatureNumerator, c.eNumerator);
    EXPECT_EQ(t.TimeSignatureDenominator, c.eDenominator);
    EXPECT_EQ(t.LoopStart, c.eLoopStart);
    EXPECT_EQ(t.LoopEnd, c.eLoopEnd);
    EXPECT_EQ(t.Flags, c.eFlags);
  }
}

TEST_F(VST3Adapter, CallWithoutSamplesTakesOnlyParameterPoints) {
  // Hosts flush parameter changes while no audio runs: no samples, no
  // buffers. Parameters and the bypass are taken; MIDI and audio are not.
  MakeSender();
  withAudio = false;
  ASSERT_EQ(controller->setParamNormalized(0, 0.2), kResultOk);
  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  changes->AddPoint(YAudioPluginVST3Adapter::BypassId, 0, 1.0);
  changes->AddPoint(0, 0, 0.2);
  changes->AddPoint(10007, 0, 1.0);
  changes->AddPoint(YAudioPluginVST3Adapter::ProgramListId, 0, 0.5);
  adapter->GenerateMIDIEvent(0, std::array<uint8_t, 4>{0x90, 60, 100, 1}.data());
  auto output = MakeVST3Object<YVST3EventList>();
  const int32_t blocks = plugin->ProcessCount;
  ASSERT_EQ(Process(0, changes.Get(), nullptr, nullptr, output.Get()), kResultOk);

  EXPECT_GE(plugin->Bypass.GetNormalized(), 0.5);
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.2, 1e-9);
  EXPECT_TRUE(plugin->Received.empty());
  EXPECT_TRUE(plugin->Programs.empty());
  EXPECT_EQ(plugin->ProcessCount, blocks);
  EXPECT_EQ(output->getEventCount(), 0);
  EXPECT_EQ(adapter->GetMIDIOutQueueCount(), 1) << "kept for a block with an output list";
  String128 text = {};
  ASSERT_EQ(controller->getParamStringByValue(YAudioPluginVST3Adapter::BypassId, 0.0, text), kResultOk);
  EXPECT_EQ(Text(text), "On");

  // The next blocks with audio are bypassed: the input passes at unity gain
  // once the crossfade has run (50 ms).
  withAudio = true;
  plugin->GainDb = -6.0;
  for (int32_t b = 0; b < 8; ++b) ASSERT_EQ(Process(BlockLength), kResultOk);
  for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(out[c][BlockLength - 1], 1.0f) << "channel " << c;

  // A negative count is no call at all.
  auto off = MakeVST3Object<YVST3ParameterChanges>();
  off->AddPoint(YAudioPluginVST3Adapter::BypassId, 0, 0.0);
  withAudio = false;
  EXPECT_EQ(Process(-1, off.Get()), kResultOk);
  EXPECT_GE(plugin->Bypass.GetNormalized(), 0.5);
}

TEST_F(VST3Adapter, BypassSetByTheHostReadsBackAtOnce) {
  const ParamID bypass = YAudioPluginVST3Adapter::BypassId;
  ASSERT_EQ(controller->setParamNormalized(bypass, 1.0), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(bypass), 1.0) << "before any block";
  EXPECT_GE(plugin->Bypass.GetNormalized(), 0.5) << "the plug-in takes it at once";

  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  changes->AddPoint(bypass, 0, 1.0);
  ASSERT_EQ(Process(BlockLength, changes.Get()), kResultOk);
  EXPECT_GE(plugin->Bypass.GetNormalized(), 0.5);
  EXPECT_EQ(controller->getParamNormalized(bypass), 1.0) << "now the plug-in's own state";

  // Switched off by the host: taken at once, and kept by a block that does
  // not bring it again.
  ASSERT_EQ(controller->setParamNormalized(bypass, 0.0), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(bypass), 0.0);
  ASSERT_EQ(Process(BlockLength), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(bypass), 0.0);
  EXPECT_LT(plugin->Bypass.GetNormalized(), 0.5);
}

// Counts the updates of a parameter that reach its listeners (an editor).
struct UpdateListener : YEventReceiver {
  std::atomic<int32_t> Updates{0};
  void OnUpdate(YEventArgs*) { Updates.fetch_add(1); }
};

// Another thread holds one of the locks a host point needs while the host
// automates the bypass and a parameter through the process call: the audio
// thread never waits, the bypass switches at once, and what the lock kept out
// (the parameter's value, the bypass's update to the editor) arrives in the
// blocks after the lock is free.
TEST_F(VST3Adapter, HostPointsNeverWaitForABusyLockAndArriveOnceItIsFree) {
  enum class Held { EventLock, ListLock, SetupLock, ProcessingLock };
  const ActiveEventLock activeEventLock;
  for (const Held which : {Held::EventLock, Held::ListLock, Held::SetupLock, Held::ProcessingLock}) {
    SCOPED_TRACE(int(which));
    Make(std::make_unique<VST3ListeningPlugin>());
    UpdateListener listener;
    plugin->Bypass.UpdateEvent.AddHandler(&listener, &UpdateListener::OnUpdate);
    ASSERT_EQ(Process(BlockLength), kResultOk);  // audio wakes the plug-in
    const int32_t gain = plugin->IndexOfParameter(&plugin->Gain);
    ASSERT_GE(gain, 0);
    YEventQueue::GetGlobal().ExecuteAll();
    listener.Updates.store(0);

    std::atomic<bool> held{false}, release{false}, timedOut{false};
    // Bounded: a block that did wait ends the hold by its time-out, not a hang.
    auto holdUntilReleased = [&] {
      held.store(true);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!release.load())
        if (std::chrono::steady_clock::now() >= until) {
          timedOut.store(true);
          return;
        } else {
          std::this_thread::yield();
        }
    };
    std::thread holder([&] {
      auto hold = [&](YCriticalSection& lock) {
        lock.Lock(true, YLockable::Exclusive, false);
        holdUntilReleased();
        lock.Unlock(YLockable::Exclusive);
      };
      switch (which) {
        case Held::EventLock: {
          YEventLocker lock;
          holdUntilReleased();
          break;
        }
        case Held::ListLock:
          hold(plugin->GetParameterList().GetLock());
          break;
        case Held::SetupLock:
          hold(plugin->GetSetupLock());
          break;
        case Held::ProcessingLock:
          hold(plugin->GetProcessingLock());
          break;
      }
    });
    while (!held.load()) std::this_thread::yield();

    const YNoWaitScope::Watch watch;
    const int64_t waits = YNoWaitScope::GetWaitingRequests();
    for (int32_t block = 0; block < 4; ++block) {
      auto changes = MakeVST3Object<YVST3ParameterChanges>();
      changes->AddPoint(YAudioPluginVST3Adapter::BypassId, 0, block % 2 == 0 ? 1.0 : 0.0);
      changes->AddPoint(ParamID(gain), 0, 0.25 + 0.1 * block);
      ASSERT_EQ(Process(BlockLength, changes.Get()), kResultOk);
      EXPECT_EQ(plugin->Bypass.IsOn(), block % 2 == 0) << "the switch itself changes at once";
    }
    // The last point of each: the bypass on, the gain at 0.55.
    auto last = MakeVST3Object<YVST3ParameterChanges>();
    last->AddPoint(YAudioPluginVST3Adapter::BypassId, 0, 1.0);
    last->AddPoint(ParamID(gain), 0, 0.55);
    ASSERT_EQ(Process(BlockLength, last.Get()), kResultOk);
    EXPECT_EQ(YNoWaitScope::GetWaitingRequests() - waits, 0) << "the audio thread asked to wait";
    EXPECT_FALSE(timedOut.load()) << "a block waited for the lock";

    release.store(true);
    holder.join();
    ASSERT_EQ(Process(BlockLength), kResultOk);
    ASSERT_EQ(Process(BlockLength), kResultOk);
    YEventQueue::GetGlobal().ExecuteAll();
    EXPECT_TRUE(plugin->Bypass.IsOn());
    EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.55, 1e-9) << "the value kept while the lock was busy";
    EXPECT_GE(listener.Updates.load(), 1) << "the bypass update reached the editor";
    EXPECT_FALSE(plugin->HasPendingHostValues());
    listener.DisconnectAll();
  }
}

// A host automating the bypass and a parameter every block while another
// thread saves and loads the state: the audio thread neither allocates nor
// asks for a lock in a way that could wait.
TEST_F(VST3Adapter, BypassAutomatedEveryBlockAgainstStateCallsFromAnotherThreadNeverWaits) {
  const ActiveEventLock activeEventLock;
  UpdateListener listener;  // an editor's bypass display
  plugin->Bypass.UpdateEvent.AddHandler(&listener, &UpdateListener::OnUpdate);
  const int32_t gain = plugin->IndexOfParameter(&plugin->Gain);
  ASSERT_GE(gain, 0);
  // The host's two lists, made before the count: bypass on and off in turn.
  YVST3Ptr<YVST3ParameterChanges> lists[2] = {MakeVST3Object<YVST3ParameterChanges>(),
                                              MakeVST3Object<YVST3ParameterChanges>()};
  for (int32_t k = 0; k < 2; ++k) {
    lists[k]->AddPoint(YAudioPluginVST3Adapter::BypassId, 0, k == 0 ? 1.0 : 0.0);
    lists[k]->AddPoint(ParamID(gain), 0, 0.3 + 0.2 * k);
    lists[k]->AddPoint(ParamID(gain), BlockLength / 2, 0.4 + 0.2 * k);
  }
  for (int32_t b = 0; b < 8; ++b) ASSERT_EQ(Process(BlockLength, lists[b % 2].Get()), kResultOk);
  auto saved = MakeVST3Object<YVST3MemoryStream>();
  ASSERT_EQ(component->getState(saved.Get()), kResultOk);
  const std::vector<uint8_t> bytes = saved->Bytes();

  std::atomic<bool> stop{false};
  std::atomic<int32_t> stateCalls{0};
  std::thread host([&] {
    while (!stop.load()) {
      auto out = MakeVST3Object<YVST3MemoryStream>();
      component->getState(out.Get());
      auto in = MakeVST3Object<YVST3MemoryStream>(bytes);
      component->setState(in.Get());
      stateCalls.fetch_add(1);
      YEventQueue::GetGlobal().ExecuteAll();  // the GUI side runs what was posted
    }
  });
  while (stateCalls.load() == 0) std::this_thread::yield();
  int64_t allocations = 0;
  const YNoWaitScope::Watch watch;  // the whole process call, not only its scopes
  const int64_t waits = YNoWaitScope::GetWaitingRequests();
  for (int32_t b = 0; b < 300; ++b) {
    CountingAllocator::Scope scope;
    const tresult result = Process(BlockLength, lists[b % 2].Get());
    allocations += scope.Allocations();
    ASSERT_EQ(result, kResultOk);
  }
  const int64_t waited = YNoWaitScope::GetWaitingRequests() - waits;
  stop.store(true);
  host.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(waited, 0);
  EXPECT_GT(stateCalls.load(), 1);
  listener.DisconnectAll();
}

TEST_F(VST3Adapter, BypassSurvivesAPresetAndTheLoadedPluginIsBypassed) {
  const ParamID bypass = YAudioPluginVST3Adapter::BypassId;
  ASSERT_TRUE(plugin->SetBypassState(true));
  auto preset = MakeVST3Object<YVST3MemoryStream>();
  ASSERT_EQ(component->getState(preset.Get()), kResultOk);
  ASSERT_TRUE(plugin->SetBypassState(false));
  ASSERT_EQ(controller->setParamNormalized(bypass, 0.0), kResultOk);

  auto load = MakeVST3Object<YVST3MemoryStream>(preset->Bytes());
  ASSERT_EQ(component->setState(load.Get()), kResultOk);
  auto again = MakeVST3Object<YVST3MemoryStream>(preset->Bytes());
  EXPECT_EQ(controller->setComponentState(again.Get()), kNotImplemented);
  EXPECT_EQ(controller->getParamNormalized(bypass), 1.0);

  // The input passes at unity gain once the crossfade has run.
  plugin->GainDb = -6.0;
  for (int32_t b = 0; b < 8; ++b) ASSERT_EQ(Process(BlockLength), kResultOk);
  for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(out[c][BlockLength - 1], 1.0f) << "channel " << c;
}

TEST_F(VST3Adapter, LoadedStateReplacesValuesTheHostSetBefore) {
  ASSERT_TRUE(plugin->Gain.SetNormalized(0.75));
  auto saved = MakeVST3Object<YVST3MemoryStream>();
  ASSERT_EQ(component->getState(saved.Get()), kResultOk);
  ASSERT_EQ(controller->setParamNormalized(0, 0.1), kResultOk);
  auto restore = MakeVST3Object<YVST3MemoryStream>(saved->Bytes());
  ASSERT_EQ(component->setState(restore.Get()), kResultOk);
  EXPECT_NEAR(controller->getParamNormalized(0), 0.75, 1e-9);
}

// The host parameters as a host lists them: automatable, not the bypass.
std::vector<ParamID> HostParameterIds(IEditController& controller) {
  std::vector<ParamID> ids;
  for (int32 i = 0; i < controller.getParameterCount(); ++i) {
    ParameterInfo info{};
    if (controller.getParameterInfo(i, info) != kResultOk) continue;
    if ((info.flags & ParameterInfo::kCanAutomate) != 0 && info.id != YAudioPluginVST3Adapter::BypassId)
      ids.push_back(info.id);
  }
  return ids;
}

void ExpectSameValues(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << ", parameter " << i;
}

// A host keeps a copy of every value: what it sets waits in its queue until
// its timer hands the queue to the controller, and on kParamValuesChanged it
// reads every value again. While it sets every parameter 5 times with no
// block in between, the plug-in's own thread asks for such a re-read (and,
// in the second case, the host restores its default bus layout before it
// hands its values: buses, set-up with a new latency, activation). Saved,
// other values set, restored: the host's copy and the controller agree at
// every step, and the restored values are the ones the host had at saving.
TEST_F(VST3Adapter, TheHostsCopyOfTheValuesIsWhatTheStateSaves) {
  struct Case {
    const char* Name;
    bool LayoutRestored;
  };
  for (const Case& c : {Case{"values only", false}, Case{"with the bus layout restored", true}}) {
    SCOPED_TRACE(c.Name);
    Make(std::make_unique<VST3ListeningPlugin>());
    const std::vector<ParamID> ids = HostParameterIds(*controller.Get());
    ASSERT_FALSE(ids.empty());
    YVST3HostValueCopy host(*controller.Get(), handler, ids);
    // The editor's view, whose run-loop timer is the plug-in's own turn on
    // the host's UI thread: what waits for the host goes there.
    YVST3Ptr<IPlugView> view(controller->createView("editor"));
    auto timer = YVST3Ptr<Linux::ITimerHandler>::Query(view.Get());
    ASSERT_TRUE(timer);
    std::mt19937 random(0x354085);
    auto setAll = [&] {
      for (const ParamID id : ids) host.Set(id, std::uniform_real_distribution<double>(0.0, 1.0)(random));
    };
    auto plugInsThread = [&] { std::thread([&] { adapter->NotifyValuesChanged(); }).join(); };
    for (int32_t round = 0; round < 5; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      plugInsThread();
      setAll();
      if (c.LayoutRestored) {
        ASSERT_EQ(component->setActive(0), kResultOk);
        SpeakerArrangement stereo = kSpeakerArrStereo;
        ASSERT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
        ASSERT_EQ(component->activateBus(kAudio, kInput, 0, 1), kResultOk);
        ASSERT_EQ(component->activateBus(kAudio, kOutput, 0, 1), kResultOk);
        plugin->OwnLatency = 16 * (round + 1);
        ProcessSetup setup{kRealtime, kSample32, BlockLength, 48000.0};
        ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
        ASSERT_EQ(component->setActive(1), kResultOk);
      }
      ASSERT_TRUE(host.Hand());
      timer->onTimer();
      const std::vector<double> answered = host.ControllerValues();
      ExpectSameValues(host.Values(), answered, "the host's copy against the controller");
    }
    EXPECT_GT(host.Rereads(), 0) << "the plug-in's restarts reached the host";

    const std::vector<double> atSave = host.Values();
    auto saved = MakeVST3Object<YVST3MemoryStream>();
    ASSERT_EQ(component->getState(saved.Get()), kResultOk);
    plugInsThread();
    setAll();
    ASSERT_TRUE(host.Hand());
    auto restore = MakeVST3Object<YVST3MemoryStream>(saved->Bytes());
    ASSERT_EQ(component->setState(restore.Get()), kResultOk);
    host.ReadAll();  // as hosts do after a load
    ExpectSameValues(host.ControllerValues(), atSave, "the controller after the load");
    ExpectSameValues(host.Values(), atSave, "the host's copy after the load");
  }
}

// Restarts with kLatencyChanged tell the host a latency it does not know:
// a host that prepares many rates and block sizes (off, set up, on,
// processing, then it asks) hears of each real change once and of nothing
// else. The plug-in's latency is a millisecond.
class MillisecondLatencyPlugin : public VST3ListeningPlugin {
 public:
  int32_t GetLatency() const override { return int32_t(HostSampleRate / 1000.0); }
};

TEST_F(VST3Adapter, LatencyRestartsOnlyForARealChange) {
  Make(std::make_unique<MillisecondLatencyPlugin>());
  ASSERT_EQ(processor->getLatencySamples(), 48u);
  struct Row {
    double Rate;
    int32 Block;
    int32_t Restarts;
  };
  const Row rows[] = {
      {48000.0, 512, 0},  {48000.0, 64, 0},  {48000.0, 4096, 0}, {96000.0, 512, 1}, {96000.0, 32, 0},
      {44100.0, 1024, 1}, {44100.0, 1, 0},   {44100.0, 8192, 0}, {48000.0, 256, 1}, {48000.0, 256, 0},
      {192000.0, 128, 1}, {22050.0, 128, 1}, {22050.0, 512, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.Rate) + " Hz, " + std::to_string(row.Block) + " samples");
    handler.Clear();
    ASSERT_EQ(processor->setProcessing(0), kResultOk);
    ASSERT_EQ(component->setActive(0), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, row.Block, row.Rate};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(1), kResultOk);
    ASSERT_EQ(processor->setProcessing(1), kResultOk);
    EXPECT_GT(controller->getParameterCount(), 0);  // a query delivers what waits
    int32_t restarts = 0;
    for (const auto& call : handler.Calls())
      if (call.kind == YVST3ComponentHandler::Kind::Restart && (call.flags & kLatencyChanged) != 0) ++restarts;
    EXPECT_EQ(restarts, row.Restarts);
    EXPECT_EQ(processor->getLatencySamples(), uint32(row.Rate / 1000.0));
  }
  // Reports from the plug-in's own thread wait for the host's UI thread and
  // are told only when the value differs from the host's.
  handler.Clear();
  std::thread([&] { adapter->ReportLatency(22); }).join();
  EXPECT_GT(controller->getParameterCount(), 0);
  EXPECT_TRUE(handler.Calls().empty()) << "the host knows 22 samples";
}

// Every change of the latency, up or down, whatever brings it, reaches the
// host as one restartComponent (kLatencyChanged) by its next turn (here a
// value it hands over), with getLatencySamples answering the new latency;
// later blocks and turns bring no other. The plug-in's latency is a setting
// of its state: 2 ms (96 samples at 48 kHz) or 4 ms.
TEST_F(VST3Adapter, EveryLatencyChangeRestartsTheHostOnceByItsNextTurn) {
  auto made = std::make_unique<StoredLatencyPlugin<VST3ListeningPlugin>>();
  StoredLatencyPlugin<VST3ListeningPlugin>& stored = *made;
  stored.LatencyMs = 2.0;
  Make(std::move(made));
  ASSERT_EQ(processor->getLatencySamples(), 96u);
  // The states of both latencies, saved without telling the host.
  auto save = [&] {
    auto stream = MakeVST3Object<YVST3MemoryStream>();
    EXPECT_EQ(component->getState(stream.Get()), kResultOk);
    return stream->Bytes();
  };
  stored.LatencyMs = 4.0;
  const std::vector<uint8_t> longer = save();
  stored.LatencyMs = 2.0;
  const std::vector<uint8_t> shorter = save();
  auto load = [&](bool up, bool asController) {
    auto stream = MakeVST3Object<YVST3MemoryStream>(up ? longer : shorter);
    EXPECT_EQ(asController ? controller->setState(stream.Get()) : component->setState(stream.Get()), kResultOk);
  };
  auto loadPreset = [&](bool up) {
    YXmlNode document;
    ProductChunk::Load(up ? longer : shorter, document);
    EXPECT_TRUE(stored.LoadPresetDocument(document));
  };
  auto setUp = [&](double rate) {
    ASSERT_EQ(processor->setProcessing(0), kResultOk);
    ASSERT_EQ(component->setActive(0), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, BlockLength, rate};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(1), kResultOk);
    ASSERT_EQ(processor->setProcessing(1), kResultOk);
  };
  auto offUIThread = [](const std::function<void()>& call) { std::thread(call).join(); };
  auto latencyRestarts = [&] {
    int32_t restarts = 0;
    for (const auto& call : handler.Calls())
      if (call.kind == YVST3ComponentHandler::Kind::Restart && (call.flags & kLatencyChanged) != 0) ++restarts;
    return restarts;
  };
  auto hostTurn = [&] { EXPECT_EQ(controller->setParamNormalized(0, controller->getParamNormalized(0)), kResultOk); };

  struct Path {
    const char* Name;
    std::function<void(bool longer)> Change;
  };
  const Path paths[] = {
      {"the component's state", [&](bool up) { load(up, false); }},
      {"the controller's state", [&](bool up) { load(up, true); }},
      {"a state set from another thread", [&](bool up) { offUIThread([&] { load(up, false); }); }},
      {"a preset the editor loads", [&](bool up) { loadPreset(up); }},
      {"a preset loaded on the tick's thread", [&](bool up) { offUIThread([&] { loadPreset(up); }); }},
      {"the sample rate", [&](bool up) { setUp(up ? 96000.0 : 48000.0); }},
      {"a set-up of the plug-in's own",
       [&](bool up) {
         stored.LatencyMs = up ? 4.0 : 2.0;
         stored.SetupAndReportLatency();
       }},
      {"the refresh on the tick's thread",
       [&](bool up) {
         stored.LatencyMs = up ? 4.0 : 2.0;
         offUIThread([&] { stored.RefreshLatency(); });
       }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.Name);
    for (const bool up : {true, false}) {
      SCOPED_TRACE(up ? "raised" : "lowered");
      handler.Clear();
      path.Change(up);
      hostTurn();
      EXPECT_EQ(latencyRestarts(), 1);
      EXPECT_EQ(processor->getLatencySamples(), up ? 192u : 96u);
      // Nothing else comes of it.
      ASSERT_EQ(Process(BlockLength), kResultOk);
      hostTurn();
      EXPECT_EQ(latencyRestarts(), 1);
    }
  }
  // A state of the latency the host knows is no change.
  handler.Clear();
  load(false, false);
  hostTurn();
  EXPECT_EQ(latencyRestarts(), 0);
}

TEST_F(VST3Adapter, AudioPassesThroughTheBlock) {
  ASSERT_EQ(Process(BlockLength), kResultOk);
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < BlockLength; ++i) ASSERT_EQ(out[c][size_t(i)], 1.0f) << "channel " << c << " sample " << i;
  EXPECT_GT(plugin->ProcessCount, 0);
}

// The thread that makes the host's process calls is a block thread from its
// first call on, one without samples too: host changes made on it later,
// outside any block, never wait for a lock. A thread that never processed
// still may.
TEST_F(VST3Adapter, AProcessCallMarksItsThreadAsABlockThread) {
  for (const int32_t n : {0, BlockLength}) {
    SCOPED_TRACE(n);
    bool mayWaitBefore = false;
    bool mayWaitAfter = true;
    tresult result = kResultFalse;
    std::thread audio([&] {
      mayWaitBefore = YAudioPluginBase::MayWaitForLocks();
      result = Process(n);
      mayWaitAfter = YAudioPluginBase::MayWaitForLocks();
    });
    audio.join();
    EXPECT_EQ(result, kResultOk);
    EXPECT_TRUE(mayWaitBefore) << "a new thread";
    EXPECT_FALSE(mayWaitAfter) << "the thread that processed";
  }
}

// ---------------------------------------------------------------------------
// MIDI output

TEST_F(VST3Adapter, GeneratedMidiGoesOutAsItsProperEventKind) {
  MakeSender();
  struct Case {
    const char* name;
    std::array<uint8_t, 4> message;
    uint16_t type;
    // For controller events: number, value, value2; for notes: pitch; for
    // data: the bytes and their count.
    int32_t a, b, c;
  };
  const Case cases[] = {
      {"note on", {0x93, 60, 127, 1}, Event::kNoteOnEvent, 60, 127, 0},
      {"note on with velocity 0 stays a note on", {0x90, 61, 0, 1}, Event::kNoteOnEvent, 61, 0, 0},
      {"note off", {0x83, 62, 64, 1}, Event::kNoteOffEvent, 62, 64, 0},
      {"poly pressure", {0xA3, 63, 90, 1}, Event::kPolyPressureEvent, 63, 90, 0},
      {"control change", {0xB3, 7, 100, 1}, Event::kLegacyMIDICCOutEvent, 7, 100, 0},
      {"program change", {0xC3, 12, 0, 1}, Event::kLegacyMIDICCOutEvent, kCtrlProgramChange, 12, 0},
      {"channel pressure", {0xD3, 77, 0, 1}, Event::kLegacyMIDICCOutEvent, kAfterTouch, 77, 0},
      {"pitch bend", {0xE3, 0x00, 0x40, 1}, Event::kLegacyMIDICCOutEvent, kPitchBend, 0x00, 0x40},
      {"song position: three bytes of data", {0xF2, 0x10, 0x20, 1}, Event::kDataEvent, 3, 0, 0},
      {"song select: two bytes of data", {0xF3, 0x05, 0x33, 1}, Event::kDataEvent, 2, 0, 0},
      {"clock: one byte of data", {0xF8, 0x11, 0x22, 1}, Event::kDataEvent, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plugin->Outgoing = {{17, c.message}};
    VST3FixedEventList output;
    ASSERT_EQ(Process(BlockLength, nullptr, nullptr, nullptr, &output), kResultOk);
    ASSERT_GE(output.getEventCount(), 1) << "one event per processed sub-block";
    Event e{};
    ASSERT_EQ(output.getEvent(0, e), kResultOk);
    EXPECT_EQ(e.sampleOffset, 17);
    EXPECT_EQ(e.busIndex, 0);
    ASSERT_EQ(e.type, c.type);
    const int16_t channel = c.message[0] & 0x0F;
    switch (c.type) {
      case Event::kNoteOnEvent:
        EXPECT_EQ(e.noteOn.channel, channel);
        EXPECT_EQ(e.noteOn.pitch, c.a);
        EXPECT_FLOAT_EQ(e.noteOn.velocity, float(c.b) / 127.0f);
        EXPECT_EQ(e.noteOn.noteId, -1);
        break;
      case Event::kNoteOffEvent:
        EXPECT_EQ(e.noteOff.channel, channel);
        EXPECT_EQ(e.noteOff.pitch, c.a);
        EXPECT_FLOAT_EQ(e.noteOff.velocity, float(c.b) / 127.0f);
        break;
      case Event::kPolyPressureEvent:
        EXPECT_EQ(e.polyPressure.channel, channel);
        EXPECT_EQ(e.polyPressure.pitch, c.a);
        EXPECT_FLOAT_EQ(e.polyPressure.pressure, float(c.b) / 127.0f);
        break;
      case Event::kLegacyMIDICCOutEvent:
        EXPECT_EQ(e.midiCCOut.channel, channel);
        EXPECT_EQ(e.midiCCOut.controlNumber, c.a);
        EXPECT_EQ(e.midiCCOut.value, c.b);
        EXPECT_EQ(e.midiCCOut.value2, c.c);
        break;
      case Event::kDataEvent:
        // Sized by the status byte: the framework's fourth byte never goes out.
        ASSERT_EQ(e.data.size, uint32_t(c.a));
        EXPECT_EQ(e.data.type, DataEvent::kMidiSysEx);
        for (int32_t i = 0; i < c.a; ++i) EXPECT_EQ(e.data.bytes[i], c.message[size_t(i)]) << i;
        break;
      default:
        break;
    }
  }
}

TEST_F(VST3Adapter, MessagesWithoutAStatusByteAreNotSent) {
  MakeSender();
  for (const auto& message : {std::array<uint8_t, 4>{0x45, 1, 2, 1}, std::array<uint8_t, 4>{0xF0, 1, 2, 1},
                              std::array<uint8_t, 4>{0xF7, 0, 0, 1}}) {
    adapter->GenerateMIDIEvent(0, message.data());
  }
  EXPECT_EQ(adapter->GetMIDIOutQueueCount(), 0);
}

TEST_F(VST3Adapter, APluginWithoutAnEventOutputQueuesNoMidi) {
  // No event output bus: the host takes no events from this plug-in, so its
  // messages are counted as dropped and no block hands any out.
  ASSERT_EQ(component->getBusCount(kEvent, kOutput), 0);
  plugin->Outgoing = {{3, {0x90, 60, 100, 1}}};
  VST3FixedEventList output;
  ASSERT_EQ(Process(BlockLength, nullptr, nullptr, nullptr, &output), kResultOk);
  adapter->GenerateMIDIEvent(5, std::array<uint8_t, 4>{0x80, 60, 0, 1}.data());
  EXPECT_EQ(output.getEventCount(), 0);
  EXPECT_EQ(adapter->GetMIDIOutQueueCount(), 0);
  EXPECT_EQ(adapter->GetDroppedMIDIOutCount(), 2);
  // A plug-in that sends MIDI gets the bus and, with it, the queue.
  MakeSender();
  ASSERT_EQ(component->getBusCount(kEvent, kOutput), 1);
  adapter->GenerateMIDIEvent(5, std::array<uint8_t, 4>{0x80, 60, 0, 1}.data());
  EXPECT_EQ(adapter->GetMIDIOutQueueCount(), 1);
  EXPECT_EQ(adapter->GetDroppedMIDIOutCount(), 0);
}

TEST_F(VST3Adapter, MidiOutputWaitsForAListAndIsBounded) {
  MakeSender();
  const std::array<uint8_t, 4> note{0x90, 60, 100, 1};
  const int32_t capacity = YAudioPluginVST3Adapter::MIDIOutCapacity;
  for (int32_t i = 0; i < capacity + 10; ++i) adapter->GenerateMIDIEvent(i % BlockLength, note.data());
  EXPECT_EQ(adapter->GetMIDIOutQueueCount(), capacity);
  EXPECT_EQ(adapter->GetDroppedMIDIOutCount(), 10);

  ASSERT_EQ(Process(BlockLength), kResultOk);  // no output list: kept
  EXPECT_EQ(adapter->GetMIDIOutQueueCount(), capacity);

  VST3FixedEventList output;
  ASSERT_EQ(Process(BlockLength, nullptr, nullptr, nullptr, &output), kResultOk);
  EXPECT_EQ(output.getEventCount(), capacity);
  EXPECT_EQ(adapter->GetMIDIOutQueueCount(), 0);
  Event e{};
  ASSERT_EQ(output.getEvent(5, e), kResultOk);
  EXPECT_EQ(e.sampleOffset, 5) << "queue order is kept";

  // Drained: the next block sends nothing; a message queued after the drain
  // goes out with the block after it.
  VST3FixedEventList again;
  ASSERT_EQ(Process(BlockLength, nullptr, nullptr, nullptr, &again), kResultOk);
  EXPECT_EQ(again.getEventCount(), 0);
  adapter->GenerateMIDIEvent(7, note.data());
  VST3FixedEventList later;
  ASSERT_EQ(Process(BlockLength, nullptr, nullptr, nullptr, &later), kResultOk);
  ASSERT_EQ(later.getEventCount(), 1);
  ASSERT_EQ(later.getEvent(0, e), kResultOk);
  EXPECT_EQ(e.sampleOffset, 7);
}

TEST_F(VST3Adapter, SteadyBlocksAllocateNothing) {
  MakeSender();
  plugin->Outgoing = {{3, {0x90, 60, 100, 1}}, {9, {0xF8, 0, 0, 1}}};
  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  changes->AddPoint(0, 100, 0.2);
  changes->AddPoint(0, 300, 0.8);
  changes->AddPoint(10007, 50, 0.5);
  auto events = MakeVST3Object<YVST3EventList>();
  Event e{};
  e.type = Event::kNoteOnEvent;
  e.sampleOffset = 20;
  e.noteOn = NoteOnEvent{0, 60, 0.0f, 0.5f, 0, -1};
  events->addEvent(e);
  ProcessContext context = MakeVST3Transport(48000.0, 0, 120.0, true);
  VST3FixedEventList output;
  controller->setParamNormalized(0, 0.4);
  // The first blocks may make what set-up did not (ramp records, MIDI room).
  for (int32_t i = 0; i < 3; ++i) {
    output.Clear();
    ASSERT_EQ(Process(BlockLength, changes.Get(), events.Get(), &context, &output), kResultOk);
  }
  plugin->Received.clear();
  controller->setParamNormalized(0, 0.6);
  int64_t allocations = 0;
  for (int32_t i = 0; i < 4; ++i) {
    output.Clear();
    context.projectTimeSamples += BlockLength;
    CountingAllocator::Scope scope;
    ASSERT_EQ(Process(BlockLength, changes.Get(), events.Get(), &context, &output), kResultOk);
    allocations += scope.Allocations();
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(output.getEventCount(), 0);
}

}  // namespace

TEST_F(VST3Adapter, AnArpeggiatorsNotesReachTheHost) {
  auto made = std::make_unique<VST3ListeningPlugin>();
  made->Options.ModulationFlags = uint8_t(made->Options.ModulationFlags | YPluginOptions::CreateArpeggiator);
  Make(std::move(made));
  // An event output bus for the notes, and an input for the keys.
  EXPECT_EQ(component->getBusCount(kEvent, kOutput), 1);
  EXPECT_EQ(component->getBusCount(kEvent, kInput), 1);
  ASSERT_NE(plugin->Arpeggiator, nullptr);
  plugin->Arpeggiator->Enabled.SetNormalized(1.0);
  plugin->Arpeggiator->TempoValue = 120.0;  // its own clock: these blocks carry no context
  plugin->Arpeggiator->RateIndex = 4;       // "1/16x"

  auto events = MakeVST3Object<YVST3EventList>();
  Event e{};
  e.sampleOffset = 100;
  e.type = Event::kNoteOnEvent;
  e.noteOn = NoteOnEvent{0, 64, 0.0f, 100.0f / 127.0f, 0, -1};
  events->addEvent(e);
  VST3FixedEventList output;
  ASSERT_EQ(Process(BlockLength, nullptr, events.Get(), nullptr, &output), kResultOk);
  // "Channel" off: the arpeggiator's note replaces the key, where it arrived.
  ASSERT_EQ(output.getEventCount(), 1);
  Event sent{};
  ASSERT_EQ(output.getEvent(0, sent), kResultOk);
  EXPECT_EQ(sent.type, Event::kNoteOnEvent);
  EXPECT_EQ(sent.sampleOffset, 100);
  EXPECT_EQ(sent.noteOn.pitch, 64);
  EXPECT_FLOAT_EQ(sent.noteOn.velocity, 1.0f);
  // Its note-off follows a sixteenth (120 bpm) after the step's boundary.
  for (int32_t i = 0; i < 12; ++i) ASSERT_EQ(Process(BlockLength, nullptr, nullptr, nullptr, &output), kResultOk);
  ASSERT_GE(output.getEventCount(), 2);
  ASSERT_EQ(output.getEvent(1, sent), kResultOk);
  EXPECT_EQ(sent.type, Event::kNoteOffEvent);
  EXPECT_EQ(sent.noteOff.pitch, 64);
}
