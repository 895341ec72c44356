// The product library as an AAX host meets it: loaded at run time, described
// through its registration entry, instances made through the described
// creation procedure and run through the exported process callback.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "FakeAAXHost.h"
#include "hosts/HostThread.h"
#include "hosts/ProductChunk.h"
#include "hosts/aax/standin/AAX_ACF.h"

namespace {

using RegisterEntry = ACFRESULT (*)(IACFUnknown*, IACFUnknown**);
using VersionEntry = ACFRESULT (*)(uint64_t*);
using CreateEntry = AAX_CEffectParameters* (*)(const char*, const char*);

class AAXProductTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Library = dlopen(TARNWICK_SHARED_PATH, RTLD_NOW | RTLD_LOCAL);
    if (Library) Register = reinterpret_cast<RegisterEntry>(dlsym(Library, "ACFRegisterPlugin"));
  }
  // The library stays loaded: its framework may still hold process-wide state.
  void SetUp() override {
    if (!Library) GTEST_SKIP() << "no product library: " << dlerror();
  }

  static AAX_Result DescribeThroughRegistration(AAX_ICollection* collection) {
    IACFUnknown* definition = nullptr;
    return Register(collection, &definition) == ACF_OK ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
  }

  static inline void* Library = nullptr;
  static inline RegisterEntry Register = nullptr;
  FakeAAXHost Host;
};

TEST_F(AAXProductTest, ExportsEveryEntryPoint) {
  for (const char* name : {"ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory", "ACFCanUnloadNow",
                           "ACFStartup", "ACFShutdown", "ACFGetSDKVersion", "YAAXDispatchCreateInstance",
                           "YAAXDispatchCreateGUI", "YAAXDispatchGetPluginInformation", "YAAXProcessCallback"})
    EXPECT_NE(dlsym(Library, name), nullptr) << name;
  uint64_t version = 0;
  EXPECT_EQ(reinterpret_cast<VersionEntry>(dlsym(Library, "ACFGetSDKVersion"))(&version), ACF_OK);
  EXPECT_NE(version, 0u);
  EXPECT_NE(dlsym(Library, "YAAXDispatchCreateInstance"), nullptr);
}

TEST_F(AAXProductTest, DescribesCreatesAndProcesses) {
  ASSERT_NE(Register, nullptr);
  ASSERT_EQ(Host.Describe(&DescribeThroughRegistration), AAX_SUCCESS);
  EXPECT_TRUE(Host.CheckDescription().empty());
  const YAAXEffectDescription* effect = Host.Collection().FindEffect("Tarnwick");
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(effect->GetComponents().size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    AAX_CPropertyValue native = 0;
    effect->GetComponents()[i]->GetProperties()->GetProperty(AAX_eProperty_PlugInID_Native, &native);
    EXPECT_EQ(uint32_t(native), AAX_FourCharCode("CoVa") + i);
  }
  EXPECT_EQ(Host.Collection().GetManufacturerName(), "Corvane");

  FakeAAXInstance* instances[] = {Host.CreateInstance("Tarnwick", 0), Host.CreateInstance("Tarnwick", 1),
                                  Host.CreateInstance("Tarnwick", 2)};
  for (FakeAAXInstance* instance : instances) ASSERT_NE(instance, nullptr) << Host.LastError();
  int32_t parameters = 0;
  instances[2]->Effect()->GetNumberOfParameters(&parameters);
  // At least the master bypass; the macro parameters join with their subsystem.
  EXPECT_GE(parameters, 1);

  // The state chunk survives a round trip into another instance.
  AAX_Result result = -1;
  const auto chunks = instances[2]->SaveChunks(&result);
  ASSERT_EQ(result, AAX_SUCCESS);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(instances[1]->LoadChunk(chunks[1]), AAX_SUCCESS);

  for (FakeAAXInstance* instance : instances)
    for (int32_t c = 0; c < instance->InputChannelCount(); ++c)
      for (int32_t s = 0; s < 128; ++s) instance->Input(c)[s] = 0.1f;
  AAX_CMidiPacket note{};
  note.mLength = 3;
  note.mData[0] = 0x90;
  note.mData[1] = 64;
  note.mData[2] = 90;
  instances[0]->QueueMIDI(note);
  for (int block = 0; block < 4; ++block) ASSERT_TRUE(Host.ProcessBlock(instances, 128));
  EXPECT_NE(Host.CreateGUI("Tarnwick"), nullptr);
}


// ---- what a host sets is what it saves ----

constexpr AAX_CTypeID StateChunkID = AAX_FourCharCode("Brsb");

class AAXStateMatrix : public AAXProductTest {
 protected:
  void SetUp() override {
    AAXProductTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(Host.Describe(&DescribeThroughRegistration), AAX_SUCCESS);
    Instance = Host.CreateInstance("Tarnwick", 0);
    ASSERT_NE(Instance, nullptr) << Host.LastError();
    int32_t count = 0;
    ASSERT_EQ(Instance->Effect()->GetNumberOfParameters(&count), AAX_SUCCESS);
    for (int32_t i = 0; i < count; ++i) {
      AAX_CString id;
      ASSERT_EQ(Instance->Effect()->GetParameterIDFromIndex(i, &id), AAX_SUCCESS);
      Identifiers.emplace_back(id.Get());
    }
    ASSERT_EQ(Identifiers.size(), 8u) << "Master Bypass and the seven macros";
  }

  // Sets the value from a thread of its own; the value the plug-in holds.
  double Set(const std::string& id, double value) {
    double held = -1.0;
    OnHostThread([&] {
      EXPECT_EQ(Instance->RequestParameter(id.c_str(), value), AAX_SUCCESS);
      held = Instance->NormalizedValue(id.c_str());
    });
    EXPECT_NEAR(held, value, 0.5) << "the plug-in took the value";
    return held;
  }
  std::vector<double> SetAllRandom() {
    std::vector<double> values;
    for (const std::string& id : Identifiers)
      values.push_back(Set(id, std::uniform_real_distribution<double>(0, 1)(Random)));
    return values;
  }
  void Block() {
    FakeAAXInstance* instances[] = {Instance};
    OnHostThread([&] { EXPECT_TRUE(Host.ProcessBlock(instances, 128)); });
  }
  FakeAAXChunkData Save() {
    FakeAAXChunkData chunk{StateChunkID, {}};
    OnHostThread([&] { EXPECT_EQ(Instance->ReadChunk(StateChunkID, &chunk), AAX_SUCCESS); });
    EXPECT_FALSE(chunk.Bytes.empty());
    return chunk;
  }
  AAX_Result Restore(const FakeAAXChunkData& chunk) {
    AAX_Result result = -1;
    OnHostThread([&] { result = Instance->LoadChunk(chunk); });
    return result;
  }
  // Sixteen blocks of silence, then the sine on every input; what comes out
  // of the sine on the first output.
  std::vector<float> Render(FakeAAXInstance& instance) {
    std::vector<float> heard;
    FakeAAXInstance* instances[] = {&instance};
    for (int32_t block = 0; block < 144; ++block) {
      for (int32_t c = 0; c < instance.InputChannelCount(); ++c)
        for (int32_t k = 0; k < 128; ++k) instance.Input(c)[k] = ProductChunk::RenderInput(block * 128 + k, 16 * 128);
      EXPECT_TRUE(Host.ProcessBlock(instances, 128));
      if (block >= 16) heard.insert(heard.end(), instance.Output(0), instance.Output(0) + 128);
    }
    return heard;
  }
  // `skip`: a macro taken away (ProductChunk::MacroTakenAway), not compared.
  void ExpectValues(const std::vector<double>& expected, int32_t skip = -1) {
    if (skip == ProductChunk::AllMacros) return;
    for (size_t i = 0; i < Identifiers.size(); ++i) {
      if (int32_t(i) != skip) {
        EXPECT_NEAR(Instance->NormalizedValue(Identifiers[i].c_str()), expected[i], 1e-4) << Identifiers[i];
      }
    }
  }

  std::string Name(const std::string& id) {
    AAX_CString name;
    EXPECT_EQ(Instance->Effect()->GetParameterName(id.c_str(), &name), AAX_SUCCESS);
    return name.Get();
  }
  FakeAAXInstance* Instance = nullptr;
  std::vector<std::string> Identifiers;
  std::mt19937 Random{20261227};
};

TEST_F(AAXStateMatrix, EverySetValueIsInTheNextChunk) {
  for (bool withBlock : {false, true}) {
    SCOPED_TRACE(withBlock ? "a block between" : "no block");
    std::vector<double> expected;
    for (const std::string& id : Identifiers) expected.push_back(Instance->NormalizedValue(id.c_str()));
    for (size_t i = 0; i < Identifiers.size(); ++i) {
      SCOPED_TRACE(Identifiers[i]);
      expected[i] = Set(Identifiers[i], std::uniform_real_distribution<double>(0, 1)(Random));
      if (withBlock) Block();
      const FakeAAXChunkData saved = Save();
      SetAllRandom();
      ASSERT_EQ(Restore(saved), AAX_SUCCESS);
      ExpectValues(expected);
    }
  }
}

TEST_F(AAXStateMatrix, FuzzedValuesAndValuesAfterAPresetLoad) {
  const std::vector<double> preset = SetAllRandom();
  const FakeAAXChunkData presetChunk = Save();
  SetAllRandom();
  ASSERT_EQ(Restore(presetChunk), AAX_SUCCESS);
  ExpectValues(preset);
  const std::vector<double> values = SetAllRandom();
  const FakeAAXChunkData saved = Save();
  SetAllRandom();
  Block();
  ASSERT_EQ(Restore(saved), AAX_SUCCESS);
  ExpectValues(values);
}

// Documents the product cannot use (here in the plain text form every loader
// reads) are refused with an error and change nothing.
TEST_F(AAXStateMatrix, UnusableChunksAreRefusedAndChangeNothing) {
  const std::vector<double> values = SetAllRandom();
  Block();
  const FakeAAXChunkData before = Save();
  // Empty, minimal without a chain, another product's, and a sibling's whose
  // chain is not this product's to take.
  const char* documents[] = {"<Tarnwicksettings/>", "<Tarnwicksettings Version=\"1\"/>",
                             "<Foreignsettings Version=\"1\"/>",
                             "<Hollowmeresettings Version=\"1\"><Plugins/></Hollowmeresettings>"};
  for (const char* text : documents) {
    SCOPED_TRACE(text);
    const FakeAAXChunkData chunk{StateChunkID, std::vector<char>(text, text + std::strlen(text))};
    EXPECT_NE(Restore(chunk), AAX_SUCCESS);
    ExpectValues(values);
    EXPECT_EQ(Save().Bytes, before.Bytes) << "the chain and every setting stay";
  }
}

// A state that lacks a part of the product's (a module, a macro, its name,
// a modulator, a snapshot) loads the rest; the product fills the
// missing part from its own definition, and the latency stays.
TEST_F(AAXStateMatrix, StatesLackingAPartLoadTheRestAndTheProductsOwnPart) {
  const std::vector<double> values = SetAllRandom();
  Block();
  const FakeAAXChunkData whole = Save();
  const std::vector<uint8_t> saved(whole.Bytes.begin(), whole.Bytes.end());
  const std::vector<std::string> shape = ProductChunk::Shape(saved);
  std::vector<std::string> names;
  for (const std::string& id : Identifiers) names.push_back(Name(id));
  const std::vector<ProductChunk::UnusableDocument> cases = ProductChunk::LackingOnePart(saved);
  ASSERT_GT(cases.size(), 20u);
  for (const ProductChunk::UnusableDocument& c : cases) {
    SCOPED_TRACE(c.Description);
    ASSERT_EQ(Restore(whole), AAX_SUCCESS);
    const size_t latencies = Instance->ReportedLatencies().size();
    const int32_t latency = latencies > 0 ? Instance->ReportedLatencies().back() : -1;
    EXPECT_EQ(Restore({StateChunkID, std::vector<char>(c.Bytes.begin(), c.Bytes.end())}), AAX_SUCCESS);
    ExpectValues(values, ProductChunk::MacroTakenAway(c.Description));
    for (size_t i = 0; i < Identifiers.size(); ++i) EXPECT_EQ(Name(Identifiers[i]), names[i]);
    const std::vector<int32_t>& reported = Instance->ReportedLatencies();
    for (size_t k = latencies; k < reported.size() && latency >= 0; ++k)
      EXPECT_EQ(reported[k], latency) << "the latency changed";
    const FakeAAXChunkData after = Save();
    EXPECT_EQ(ProductChunk::Shape(std::vector<uint8_t>(after.Bytes.begin(), after.Bytes.end())), shape)
        << "the missing part is back: the product's own";
  }
  // The whole state still loads.
  EXPECT_EQ(Restore(whole), AAX_SUCCESS);
  ExpectValues(values);
}


// ---- what a host sets is what the plug-in plays ----

// Each macro set through one of the host's parameter paths moves the level of
// a steady sine (997 Hz, -23 dBFS RMS, 48 kHz) as the same setting does in the
// VST 3 bundle. With Dry/Wet at 0 the chain is a plain delay times the two
// gain stages, each from -12 dB at 0 to +12 dB at 1; Dry/Wet 0 passes the
// input untouched, and at 1 the processed sound alone is -3.15 dB on this sine
// (tarnwick-render through the VST 3 bundle, the same blocks of 512 samples,
// steady from the twentieth block on).
struct MacroLevelCase {
  const char* Macro;
  double Value;
  double DryWet;      // Dry/Wet around the macro's own setting
  double ExpectedDb;  // output RMS over input RMS
  double ToleranceDb;
};

// How the host hands the value over: its own controls or a control surface
// (SetParameterNormalizedValue, which the host answers with
// UpdateParameterNormalizedValue), or automation playback
// (UpdateParameterNormalizedValue alone).
enum class HostPath { Request, Automation };

class AAXMacroLevels : public AAXProductTest,
                       public testing::WithParamInterface<std::tuple<int32_t, HostPath, MacroLevelCase>> {
 protected:
  static constexpr int32_t BlockLength = 512;
  static constexpr double Amplitude = 0.1;

  float Signal(int64_t k) const {
    return float(Amplitude * std::sin(2.0 * M_PI * 997.0 * double(k) / double(Host.GetSampleRate())));
  }
  std::string IdentifierOf(const std::string& name) {
    int32_t count = 0;
    Instance->Effect()->GetNumberOfParameters(&count);
    for (int32_t i = 0; i < count; ++i) {
      AAX_CString id;
      AAX_CString shown;
      Instance->Effect()->GetParameterIDFromIndex(i, &id);
      Instance->Effect()->GetParameterName(id.Get(), &shown);
      if (name == shown.Get()) return id.Get();
    }
    ADD_FAILURE() << "no parameter named " << name;
    return "";
  }
  // From a host thread of its own; the plug-in reads the value back at once.
  void Set(const std::string& name, double value, HostPath path) {
    const std::string id = IdentifierOf(name);
    OnHostThread([&] {
      const AAX_Result result = path == HostPath::Request ? Instance->RequestParameter(id.c_str(), value)
                                                          : Instance->ApplyParameter(id.c_str(), value);
      EXPECT_EQ(result, AAX_SUCCESS);
    });
    EXPECT_NEAR(Instance->NormalizedValue(id.c_str()), value, 1e-6) << name;
  }
  // One block of the sine on every input channel; each output channel's sum
  // of squares is added to `energy` when given.
  void Run(std::vector<double>* energy) {
    for (int32_t c = 0; c < Instance->InputChannelCount(); ++c)
      for (int32_t i = 0; i < BlockLength; ++i) Instance->Input(c)[i] = Signal(Position + i);
    FakeAAXInstance* instances[] = {Instance};
    OnHostThread([&] { EXPECT_TRUE(Host.ProcessBlock(instances, BlockLength)); });
    Position += BlockLength;
    if (!energy) return;
    energy->resize(size_t(Instance->OutputChannelCount()));
    for (int32_t c = 0; c < Instance->OutputChannelCount(); ++c)
      for (int32_t i = 0; i < BlockLength; ++i) {
        const double y = Instance->Output(c)[i];
        (*energy)[size_t(c)] += y * y;
      }
  }

  FakeAAXInstance* Instance = nullptr;
  int64_t Position = 0;
};

TEST_P(AAXMacroLevels, MoveTheLevelAsInTheVST3Bundle) {
  const auto& [component, path, row] = GetParam();
  SCOPED_TRACE(std::string(row.Macro) + " at " + std::to_string(row.Value) + ", component " +
               std::to_string(component) + (path == HostPath::Request ? ", requested" : ", automated"));
  ASSERT_EQ(Host.Describe(&DescribeThroughRegistration), AAX_SUCCESS);
  Host.SetSampleRate(48000.0f);
  Host.SetMaxBlockSize(BlockLength);
  Instance = Host.CreateInstance("Tarnwick", component);
  ASSERT_NE(Instance, nullptr) << Host.LastError();
  ASSERT_FALSE(Instance->ReportedLatencies().empty());
  const int64_t latency = Instance->ReportedLatencies().back();
  // The gains at unity first and a few blocks run, so that the change comes
  // while the plug-in plays, as a host's does.
  Set("Input gain", 0.5, path);
  Set("Output gain", 0.5, path);
  Set("Dry/Wet", row.DryWet, path);
  for (int32_t b = 0; b < 4; ++b) Run(nullptr);
  Set(row.Macro, row.Value, path);
  // The change glides over its block; one latency later the output is steady.
  const int64_t steady = Position + latency + 4 * BlockLength;
  while (Position < steady) Run(nullptr);
  constexpr int32_t Measured = 8;
  std::vector<double> energy;
  for (int32_t b = 0; b < Measured; ++b) Run(&energy);
  ASSERT_EQ(int32_t(energy.size()), Instance->OutputChannelCount());
  const double inputMeanSquare = Amplitude * Amplitude / 2.0;
  for (size_t c = 0; c < energy.size(); ++c) {
    const double meanSquare = energy[c] / double(Measured * BlockLength);
    const double db = 10.0 * std::log10(std::max(meanSquare, 1e-30) / inputMeanSquare);
    EXPECT_NEAR(db, row.ExpectedDb, row.ToleranceDb) << "output channel " << c;
  }
}

// The 8 measured blocks hold a whole number of periods only nearly (0.02 dB
// at most); the processed sound's compressor adds a few hundredths more.
constexpr MacroLevelCase MacroLevelCases[] = {
    {"Output gain", 0.0, 0.0, -12.0, 0.05}, {"Output gain", 1.0, 0.0, 12.0, 0.05},
    {"Input gain", 0.0, 0.0, -12.0, 0.05},  {"Input gain", 1.0, 0.0, 12.0, 0.05},
    {"Dry/Wet", 0.0, 0.5, 0.0, 0.05},       {"Dry/Wet", 1.0, 0.0, -3.15, 0.1},
};

// Every component: mono, mono in and stereo out, stereo.
INSTANTIATE_TEST_SUITE_P(EveryComponentAndPath, AAXMacroLevels,
                         testing::Combine(testing::Values(0, 1, 2),
                                          testing::Values(HostPath::Request, HostPath::Automation),
                                          testing::ValuesIn(MacroLevelCases)));


// A state with a setting for which a saver would leave an element out (a
// modulator's links switched off or gone, a macro without links or name)
// loads into a new instance as it was saved: the same values, and the same
// bytes saved again (a part filled from the defaults would differ).
TEST_F(AAXStateMatrix, ElementsTheSaverMayLeaveOutLoadBackIntoANewInstance) {
  const FakeAAXChunkData fresh = Save();
  for (const ProductChunk::UnusableDocument& c :
       ProductChunk::LeftOutBySaver(std::vector<uint8_t>(fresh.Bytes.begin(), fresh.Bytes.end()))) {
    SCOPED_TRACE(c.Description);
    ASSERT_EQ(Restore({StateChunkID, std::vector<char>(c.Bytes.begin(), c.Bytes.end())}), AAX_SUCCESS);
    const FakeAAXChunkData saved = Save();
    EXPECT_TRUE(saved.Bytes != fresh.Bytes) << "the setting is in the saved state";
    std::vector<double> values;
    for (const std::string& id : Identifiers) values.push_back(Instance->NormalizedValue(id.c_str()));

    FakeAAXInstance* other = Host.CreateInstance("Tarnwick", 0);
    ASSERT_NE(other, nullptr) << Host.LastError();
    FakeAAXChunkData again{StateChunkID, {}};
    OnHostThread([&] {
      EXPECT_EQ(other->LoadChunk(saved), AAX_SUCCESS);
      for (size_t i = 0; i < Identifiers.size(); ++i)
        EXPECT_NEAR(other->NormalizedValue(Identifiers[i].c_str()), values[i], 1e-9) << Identifiers[i];
      EXPECT_EQ(other->ReadChunk(StateChunkID, &again), AAX_SUCCESS);
    });
    EXPECT_TRUE(again.Bytes == saved.Bytes) << "saved again, the state is the same";
  }
}

// A state of the earlier saver, which left out the random modulator whose
// link was switched off, loads into a new instance as it sounded: the link
// stays off (nothing is filled in), saved again it is the state the saving
// instance saves, and a 1 kHz sine comes out as from the saving instance,
// within -100 dB. The same state marked as this saver's lacks the
// modulator: it comes back from the defaults with its link on.
TEST_F(AAXStateMatrix, AStateOfTheEarlierSaverLoadsBackAsItSounded) {
  const FakeAAXChunkData fresh = Save();
  FakeAAXInstance* saving = Host.CreateInstance("Tarnwick", 0);
  FakeAAXInstance* loading = Host.CreateInstance("Tarnwick", 0);
  FakeAAXInstance* stripped = Host.CreateInstance("Tarnwick", 0);
  ASSERT_TRUE(saving && loading && stripped) << Host.LastError();
  auto load = [](FakeAAXInstance& instance, const std::vector<uint8_t>& bytes) {
    EXPECT_EQ(instance.LoadChunk({StateChunkID, std::vector<char>(bytes.begin(), bytes.end())}), AAX_SUCCESS);
    FakeAAXChunkData chunk{StateChunkID, {}};
    EXPECT_EQ(instance.ReadChunk(StateChunkID, &chunk), AAX_SUCCESS);
    return std::vector<uint8_t>(chunk.Bytes.begin(), chunk.Bytes.end());
  };
  auto render = [this](FakeAAXInstance& instance) { return Render(instance); };
  std::vector<std::string> faults;
  OnHostThread([&] {
    faults = ProductChunk::LoadEarlierState(std::vector<uint8_t>(fresh.Bytes.begin(), fresh.Bytes.end()), *saving,
                                            *loading, *stripped, load, render);
  });
  EXPECT_EQ(faults, std::vector<std::string>{});
}

}  // namespace
