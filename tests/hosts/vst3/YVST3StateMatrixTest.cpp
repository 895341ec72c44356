// What a host sets is what it saves, through the product bundle: every host
// parameter (the macros and Bypass) set from a controller thread, the state
// saved with or without a block in between, other values set, the state
// restored (component and controller in either order) and every parameter
// read back. States the product cannot use are refused and change nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ProductBundle.h"
#include "YVST3TestHost.h"
#include "hosts/HostThread.h"
#include "hosts/ProductChunk.h"
#include "system/YXmlNode.h"

using namespace YVST3;

namespace {

constexpr ParamID BypassId = 32767;
constexpr ParamID FirstControllerId = 10000;

struct HostParameter {
  ParamID Id;
  int32 Steps;
  std::string Title;
};

class VST3StateMatrix : public testing::Test {
 protected:
  void SetUp() override {
    if (!ProductBundle::RequireProductBundle()) GTEST_SKIP() << "reported above as a failure";
    ProductBundle::StartProduct(host, plugin);
    for (const ParameterInfo& info : plugin->Parameters())
      if (info.id < FirstControllerId || info.id == BypassId)
        parameters.push_back({info.id, info.stepCount, VST3TextToUtf8(info.title)});
    ASSERT_EQ(parameters.size(), 8u) << "seven macros and Bypass";
  }

  // A random value the parameter holds as it is: a step for a stepped one.
  double RandomValue(const HostParameter& parameter) {
    const double value = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    return parameter.Steps > 0 ? std::round(value * parameter.Steps) / parameter.Steps : value;
  }

  void Set(ParamID id, double value) {
    OnHostThread([&] { EXPECT_EQ(plugin->Controller()->setParamNormalized(id, value), kResultOk); });
  }
  // Every parameter to a random value; the values set.
  std::vector<double> SetAllRandom() {
    std::vector<double> values;
    for (const HostParameter& parameter : parameters) {
      values.push_back(RandomValue(parameter));
      Set(parameter.Id, values.back());
    }
    return values;
  }
  // A block of audio on the audio thread, with the given points at offset 0
  // (none: nullptr); without samples when flush.
  void Block(const std::vector<std::pair<ParamID, double>>& points = {}, bool flush = false) {
    auto changes = MakeVST3Object<YVST3ParameterChanges>();
    for (const auto& [id, value] : points) changes->AddPoint(id, 0, value);
    YVST3ProcessOptions options;
    options.inputChanges = changes.Get();
    options.withoutAudio = flush;
    OnHostThread([&] { EXPECT_EQ(plugin->Process(flush ? 0 : 256, options), kResultOk); });
  }
  std::vector<uint8_t> Save() {
    std::vector<uint8_t> bytes;
    OnHostThread([&] { EXPECT_EQ(plugin->GetState(bytes), kResultOk); });
    return bytes;
  }
  // Component and controller state, as hosts restore them, in either order.
  void Restore(const std::vector<uint8_t>& bytes, bool controllerFirst) {
    OnHostThread([&] {
      if (controllerFirst) {
        EXPECT_EQ(plugin->SetControllerState(bytes), kResultOk);
      }
      EXPECT_EQ(plugin->SetState(bytes), kResultOk);
      if (!controllerFirst) {
        EXPECT_EQ(plugin->SetControllerState(bytes), kResultOk);
      }
    });
  }
  // Another instance of the product, active and processing.
  std::unique_ptr<YVST3TestPlugin> Start() {
    std::unique_ptr<YVST3TestPlugin> instance = host.CreatePlugin(host.Classes()[0].cid);
    EXPECT_TRUE(instance) << host.LastError();
    if (!instance) return instance;
    EXPECT_EQ(instance->SetupProcessing(48000.0, 256), kResultOk);
    EXPECT_EQ(instance->SetActive(true), kResultOk);
    EXPECT_EQ(instance->SetProcessing(true), kResultOk);
    return instance;
  }
  // Eight blocks of silence, then the sine; what comes out of the sine.
  static std::vector<float> Render(YVST3TestPlugin& instance) {
    std::vector<float> heard;
    for (int32_t block = 0; block < 72; ++block) {
      for (int32_t channel = 0; channel < 2; ++channel) {
        float* in = instance.Input(0, channel);
        for (int32_t k = 0; k < 256; ++k) in[k] = ProductChunk::RenderInput(int64_t(block) * 256 + k, 8 * 256);
      }
      EXPECT_EQ(instance.Process(256), kResultOk);
      if (block >= 8) heard.insert(heard.end(), instance.Output(0, 0), instance.Output(0, 0) + 256);
    }
    return heard;
  }
  std::vector<double> ReadAll() {
    std::vector<double> values;
    OnHostThread([&] {
      for (const HostParameter& parameter : parameters)
        values.push_back(plugin->Controller()->getParamNormalized(parameter.Id));
    });
    return values;
  }
  // Every parameter within a step of its expected value (continuous ones
  // within 1e-4).
  // `skip`: a macro taken away (ProductChunk::MacroTakenAway), not compared.
  void ExpectValues(const std::vector<double>& expected, int32_t skip = -1) {
    if (skip == ProductChunk::AllMacros) return;
    const std::vector<double> read = ReadAll();
    for (size_t i = 0; i < parameters.size(); ++i) {
      if (int32_t(i) == skip) continue;
      const double tolerance = parameters[i].Steps > 0 ? 0.5 / parameters[i].Steps : 1e-4;
      EXPECT_NEAR(read[i], expected[i], tolerance) << parameters[i].Title;
    }
  }

  // How far the "Output gain" macro moves the level of a sine, in dB, from
  // its lowest to its highest value (each held for a while, the bypass off);
  // both are put back.
  double OutputGainSpan() {
    const std::vector<double> values = ReadAll();
    size_t macro = 0, bypass = 0;
    for (size_t i = 0; i < parameters.size(); ++i) {
      if (parameters[i].Title == "Output gain") macro = i;
      if (parameters[i].Id == BypassId) bypass = i;
    }
    EXPECT_EQ(parameters[macro].Title, "Output gain");
    Set(BypassId, 0.0);
    double level[2] = {0.0, 0.0};
    int64_t sample = 0;
    for (int side = 0; side < 2; ++side) {
      Set(parameters[macro].Id, double(side));
      for (int block = 0; block < 32; ++block) {
        for (int32_t channel = 0; channel < 2; ++channel) {
          float* in = plugin->Input(0, channel);
          for (int32_t k = 0; k < 256; ++k)
            in[k] = 0.1f * float(std::sin(2.0 * M_PI * 1000.0 * double(sample + k) / 48000.0));
        }
        sample += 256;
        Block();
      }
      const float* out = plugin->Output(0, 0);
      for (int32_t k = 0; k < 256; ++k) level[side] += double(out[k]) * double(out[k]);
    }
    Set(parameters[macro].Id, values[macro]);
    Set(BypassId, values[bypass]);
    return 10.0 * std::log10((level[1] + 1e-30) / (level[0] + 1e-30));
  }

  YVST3TestHost host;
  std::unique_ptr<YVST3TestPlugin> plugin;
  std::vector<HostParameter> parameters;
  std::mt19937 random{20261227};
};

// Each parameter in turn: set, (a block, a flush without samples, or
// nothing), saved, every parameter moved, restored in either order.
TEST_F(VST3StateMatrix, EverySetValueIsInTheNextSavedState) {
  enum class Between { Nothing, Block, Flush };
  for (const Between between : {Between::Nothing, Between::Block, Between::Flush}) {
    SCOPED_TRACE(between == Between::Nothing ? "no block" : between == Between::Block ? "a block" : "a flush");
    std::vector<double> expected = ReadAll();
    for (size_t i = 0; i < parameters.size(); ++i) {
      SCOPED_TRACE(parameters[i].Title);
      const double value = RandomValue(parameters[i]);
      Set(parameters[i].Id, value);
      expected[i] = value;
      // The host sends what it set again with the next call, as hosts do.
      if (between == Between::Block) Block({{parameters[i].Id, value}});
      if (between == Between::Flush) Block({{parameters[i].Id, value}}, true);
      const std::vector<uint8_t> saved = Save();
      SetAllRandom();
      Restore(saved, i % 2 == 1);
      ExpectValues(expected);
    }
  }
}

TEST_F(VST3StateMatrix, FuzzedValuesWithoutABlockAreRestored) {
  for (bool controllerFirst : {false, true}) {
    SCOPED_TRACE(controllerFirst ? "controller first" : "component first");
    const std::vector<double> values = SetAllRandom();
    const std::vector<uint8_t> saved = Save();
    SetAllRandom();
    Block();
    Restore(saved, controllerFirst);
    ExpectValues(values);
  }
}

TEST_F(VST3StateMatrix, ValuesSetAfterAPresetLoadAreSaved) {
  const std::vector<double> presetValues = SetAllRandom();
  const std::vector<uint8_t> preset = Save();
  SetAllRandom();
  Restore(preset, false);
  ExpectValues(presetValues);
  // Set after the load, with nothing processed: the next state has them.
  const std::vector<double> values = SetAllRandom();
  const std::vector<uint8_t> saved = Save();
  Restore(preset, true);
  ExpectValues(presetValues);
  Restore(saved, false);
  ExpectValues(values);
}

// A host's own copy of the values through the product (all calls on the
// thread that created it, the host's UI thread): every parameter set 5 times
// and handed to the controller with no block in between, with or without the
// host restoring its default bus layout before it hands them (buses, set-up
// at another rate, activation); saved, other values set, restored. The
// host's copy and the controller agree at every step, and the restored
// values are those the host had at saving.
TEST_F(VST3StateMatrix, TheHostsCopyOfTheValuesIsWhatTheStateSaves) {
  std::vector<ParamID> ids;
  for (const HostParameter& parameter : parameters) ids.push_back(parameter.Id);
  auto expectSame = [&](const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
    ASSERT_EQ(actual.size(), parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
      const double tolerance = parameters[i].Steps > 0 ? 0.5 / parameters[i].Steps : 1e-4;
      EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ": " << parameters[i].Title;
    }
  };
  for (const bool layoutRestored : {false, true}) {
    SCOPED_TRACE(layoutRestored ? "with the bus layout restored" : "values only");
    YVST3HostValueCopy copy(*plugin->Controller(), *host.Handler(), ids);
    auto setAll = [&] {
      for (const HostParameter& parameter : parameters) copy.Set(parameter.Id, RandomValue(parameter));
    };
    const double rates[] = {44100.0, 96000.0, 48000.0, 88200.0, 32000.0};
    for (int32_t round = 0; round < 5; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      setAll();
      if (layoutRestored) {
        ASSERT_EQ(plugin->SetProcessing(false), kResultOk);
        ASSERT_EQ(plugin->SetActive(false), kResultOk);
        ASSERT_EQ(plugin->SetBusArrangements({kSpeakerArrStereo}, {kSpeakerArrStereo}), kResultOk);
        ASSERT_EQ(plugin->Component()->activateBus(kAudio, kInput, 0, 1), kResultOk);
        ASSERT_EQ(plugin->Component()->activateBus(kAudio, kOutput, 0, 1), kResultOk);
        ASSERT_EQ(plugin->SetupProcessing(rates[round], 64 << round), kResultOk);
        ASSERT_EQ(plugin->SetActive(true), kResultOk);
        ASSERT_EQ(plugin->SetProcessing(true), kResultOk);
      }
      ASSERT_TRUE(copy.Hand());
      const std::vector<double> answered = copy.ControllerValues();
      expectSame(copy.Values(), answered, "the host's copy against the controller");
    }
    const std::vector<double> atSave = copy.Values();
    std::vector<uint8_t> saved;
    ASSERT_EQ(plugin->GetState(saved), kResultOk);
    setAll();
    ASSERT_TRUE(copy.Hand());
    ASSERT_EQ(plugin->SetState(saved), kResultOk);
    copy.ReadAll();  // as hosts do after a load
    expectSame(copy.ControllerValues(), atSave, "the controller after the load");
    expectSame(copy.Values(), atSave, "the host's copy after the load");
  }
}

// Documents the product cannot use (nothing in them, another product's, a
// chain-less one under the product's own root) are refused with kResultFalse
// and leave the state as it was: the parameters, their names, the latency
// and the chain (the saved state is the same).
TEST_F(VST3StateMatrix, UnusableStatesAreRefusedAndChangeNothing) {
  const std::vector<double> values = SetAllRandom();
  Block();
  const std::vector<uint8_t> before = Save();
  const std::vector<ParameterInfo> infos = plugin->Parameters();
  const uint32 latency = plugin->Processor()->getLatencySamples();

  const std::vector<ProductChunk::UnusableDocument> cases = ProductChunk::UnusableDocuments();
  for (const ProductChunk::UnusableDocument& c : cases) {
    SCOPED_TRACE(c.Name);
    OnHostThread([&] { EXPECT_EQ(plugin->SetState(c.Bytes), kResultFalse); });
    ExpectValues(values);
    const std::vector<ParameterInfo> now = plugin->Parameters();
    ASSERT_EQ(now.size(), infos.size());
    for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(VST3TextToUtf8(now[i].title), VST3TextToUtf8(infos[i].title));
    EXPECT_EQ(plugin->Processor()->getLatencySamples(), latency);
    EXPECT_EQ(Save(), before) << "the chain and every setting stay";
  }
}

// The product's own state lacking one part (a chain module, a macro, a
// macro's name, a modulator, a snapshot, ...) is refused with
// kResultFalse and changes nothing: the values, the titles, the macros'
// targets (the saved state is the same) and what they do, and the latency.
TEST_F(VST3StateMatrix, StatesLackingAPartLoadTheRestAndTheProductsOwnPart) {
  const std::vector<double> values = SetAllRandom();
  Block();
  const std::vector<uint8_t> whole = Save();
  const std::vector<std::string> shape = ProductChunk::Shape(whole);
  const std::vector<ParameterInfo> infos = plugin->Parameters();
  const uint32 latency = plugin->Processor()->getLatencySamples();
  OutputGainSpan();  // past the chain's latency
  const double span = OutputGainSpan();
  EXPECT_NEAR(span, 24.0, 3.0) << "Output gain spans 24 dB";
  const std::vector<ProductChunk::UnusableDocument> cases = ProductChunk::LackingOnePart(whole);
  ASSERT_GT(cases.size(), 20u);
  for (const ProductChunk::UnusableDocument& c : cases) {
    SCOPED_TRACE(c.Description);
    Restore(whole, false);
    OnHostThread([&] { EXPECT_EQ(plugin->SetState(c.Bytes), kResultOk) << "the rest of the state loads"; });
    ExpectValues(values, ProductChunk::MacroTakenAway(c.Description));
    const std::vector<ParameterInfo> now = plugin->Parameters();
    ASSERT_EQ(now.size(), infos.size());
    for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(VST3TextToUtf8(now[i].title), VST3TextToUtf8(infos[i].title));
    EXPECT_EQ(plugin->Processor()->getLatencySamples(), latency);
    EXPECT_EQ(ProductChunk::Shape(Save()), shape) << "the missing part is back: the product's own";
    OutputGainSpan();  // past the chain's latency again: a load starts it afresh
    EXPECT_NEAR(OutputGainSpan(), span, 3.0) << "the macros still move the sound";
  }
  // The whole state still loads.
  Restore(whole, false);
  ExpectValues(values);
}

// A state with a setting for which a saver would leave an element out (a
// modulator's links switched off or gone, a macro without links or name)
// loads into a new instance as it was saved: the same values, and the same
// bytes saved again (a part filled from the defaults would differ).
TEST_F(VST3StateMatrix, ElementsTheSaverMayLeaveOutLoadBackIntoANewInstance) {
  const std::vector<uint8_t> fresh = Save();
  for (const ProductChunk::UnusableDocument& c : ProductChunk::LeftOutBySaver(fresh)) {
    SCOPED_TRACE(c.Description);
    Restore(c.Bytes, false);
    const std::vector<uint8_t> saved = Save();
    EXPECT_TRUE(saved != fresh) << "the setting is in the saved state";
    const std::vector<double> values = ReadAll();

    std::unique_ptr<YVST3TestPlugin> other = host.CreatePlugin(host.Classes()[0].cid);
    ASSERT_TRUE(other) << host.LastError();
    ASSERT_EQ(other->SetupProcessing(48000.0, 256), kResultOk);
    ASSERT_EQ(other->SetActive(true), kResultOk);
    std::vector<uint8_t> again;
    OnHostThread([&] {
      EXPECT_EQ(other->SetState(saved), kResultOk);
      EXPECT_EQ(other->SetControllerState(saved), kResultOk);
      for (size_t i = 0; i < parameters.size(); ++i)
        EXPECT_NEAR(other->Controller()->getParamNormalized(parameters[i].Id), values[i], 1e-9) << parameters[i].Title;
      EXPECT_EQ(other->GetState(again), kResultOk);
    });
    EXPECT_TRUE(again == saved) << "saved again, the state is the same";
    ASSERT_EQ(other->SetActive(false), kResultOk);
  }
}

// A state filled from the product's defaults sounds as the values the host
// then reads: without the macros and the snapshots (the macros back at their
// defaults beside the saved chain) or without a module (back at its defaults
// beside the saved macros), a 1 kHz sine comes out as from a new instance set
// to those values, within -100 dB.
TEST_F(VST3StateMatrix, AStateFilledFromTheDefaultsSoundsAsTheValuesItShows) {
  for (const HostParameter& parameter : parameters)
    if (parameter.Id != BypassId) Set(parameter.Id, RandomValue(parameter));
  Block();
  const std::vector<uint8_t> saved = Save();
  for (const ProductChunk::FilledState& c : ProductChunk::FilledStates()) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<YVST3TestPlugin> loaded = Start(), set = Start();
    ASSERT_TRUE(loaded && set);
    std::vector<float> heard, expected;
    OnHostThread([&] {
      const std::vector<uint8_t> filled = ProductChunk::Without(saved, c.Parts, c.Module);
      EXPECT_EQ(loaded->SetState(filled), kResultOk);
      EXPECT_EQ(loaded->SetControllerState(filled), kResultOk);
      for (const HostParameter& parameter : parameters) {
        const double shown = loaded->Controller()->getParamNormalized(parameter.Id);
        EXPECT_EQ(set->Controller()->setParamNormalized(parameter.Id, shown), kResultOk);
      }
      // The values reach the processor as a host sends them: points of the
      // next block, here with an empty one.
      auto changes = MakeVST3Object<YVST3ParameterChanges>();
      for (const HostParameter& parameter : parameters)
        changes->AddPoint(parameter.Id, 0, set->Controller()->getParamNormalized(parameter.Id));
      YVST3ProcessOptions options;
      options.inputChanges = changes.Get();
      options.withoutAudio = true;
      EXPECT_EQ(set->Process(0, options), kResultOk);
      heard = Render(*loaded);
      expected = Render(*set);
    });
    double level = 0.0;
    const double difference = ProductChunk::PeakDifferenceDb(heard, expected, level);
    EXPECT_GT(level, 1e-3) << "the sine comes through";
    EXPECT_LT(difference, -100.0) << "what is heard is what the values show";
    loaded->SetProcessing(false);
    set->SetProcessing(false);
    loaded->SetActive(false);
    set->SetActive(false);
  }
}

// A state of the earlier saver, which left out the random modulator whose
// link was switched off, loads into a new instance as it sounded: the link
// stays off (nothing is filled in), saved again it is the state the saving
// instance saves, and a 1 kHz sine comes out as from the saving instance,
// within -100 dB. The same state marked as this saver's lacks the
// modulator: it comes back from the defaults with its link on.
TEST_F(VST3StateMatrix, AStateOfTheEarlierSaverLoadsBackAsItSounded) {
  const std::vector<uint8_t> fresh = Save();
  std::unique_ptr<YVST3TestPlugin> saving = Start(), loading = Start(), stripped = Start();
  ASSERT_TRUE(saving && loading && stripped);
  auto load = [](YVST3TestPlugin& instance, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out;
    EXPECT_EQ(instance.SetState(bytes), kResultOk);
    EXPECT_EQ(instance.SetControllerState(bytes), kResultOk);
    EXPECT_EQ(instance.GetState(out), kResultOk);
    return out;
  };
  std::vector<std::string> faults;
  OnHostThread([&] { faults = ProductChunk::LoadEarlierState(fresh, *saving, *loading, *stripped, load, Render); });
  EXPECT_EQ(faults, std::vector<std::string>{});
  for (YVST3TestPlugin* instance : {saving.get(), loading.get(), stripped.get()}) {
    instance->SetProcessing(false);
    instance->SetActive(false);
  }
}

}  // namespace
