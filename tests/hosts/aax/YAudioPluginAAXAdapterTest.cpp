// The AAX adapter driven by the fake AAX host around a fixture plug-in: the
// description, creation, initialisation, chunks, parameters, notifications,
// automation towards the host and the process callback with MIDI.

#include "hosts/aax/YAudioPluginAAXAdapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <thread>

#include "FakeAAXHost.h"
#include "ActiveEventLock.h"
#include "ReportCapture.h"
#include "core/CountingAllocator.h"
#include "core/YEventLock.h"
#include "core/YEventQueue.h"
#include "core/YNoWaitScope.h"
#include "core/YStringConvert.h"
#include "hosts/ProductChunk.h"
#include "hosts/aax/YAAXDescription.h"
#include "hosts/aax/YAAXEntryPoints.h"
#include "hosts/aax/YAAXGUI.h"
#include "plugin/PluginTestFixture.h"
#include "system/YXmlDocument.h"

namespace {

// ---- the description ----

struct ConfigurationCase {
  const char* Name;
  int32_t Min, Max;
  std::vector<std::pair<AAX_EStemFormat, AAX_EStemFormat>> Stems;
  std::vector<int32_t> Numbers;
};

std::vector<const YAAXComponentDescription*> Describe(YAAXCollection& collection, const YAAXPluginInformation& info) {
  const auto create = []() -> AAX_CEffectParameters* { return nullptr; };
  const auto gui = []() -> AAX_CEffectGUI* { return nullptr; };
  EXPECT_EQ(YAAXDescribeCollection(&collection, info, create, gui), AAX_SUCCESS);
  const YAAXEffectDescription* effect = collection.FindEffect("Tarnwick");
  EXPECT_NE(effect, nullptr);
  return effect ? effect->GetComponents() : std::vector<const YAAXComponentDescription*>{};
}

AAX_CPropertyValue Property(const YAAXComponentDescription* component, AAX_EProperty property) {
  AAX_CPropertyValue value = 0;
  EXPECT_TRUE(component->GetProperties()->GetProperty(property, &value));
  return value;
}

TEST(YAAXDescriptionTest, ComponentsFollowTheChannelRange) {
  const ConfigurationCase cases[] = {
      {"product 1..2",
       1,
       2,
       {{AAX_eStemFormat_Mono, AAX_eStemFormat_Mono},
        {AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo},
        {AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo}},
       {0, 1, 2}},
      {"2..2",
       2,
       2,
       {{AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo}, {AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo}},
       {1, 2}},
      {"minimum 0 counts as 1", 0, 1, {{AAX_eStemFormat_Mono, AAX_eStemFormat_Mono}}, {0}},
      {"3..10",
       3,
       10,
       {{AAX_eStemFormat_LCR, AAX_eStemFormat_LCR},
        {AAX_eStemFormat_Quad, AAX_eStemFormat_Quad},
        {AAX_eStemFormat_5_0, AAX_eStemFormat_5_0},
        {AAX_eStemFormat_5_1, AAX_eStemFormat_5_1},
        {AAX_eStemFormat_7_0, AAX_eStemFormat_7_0},
        {AAX_eStemFormat_7_1, AAX_eStemFormat_7_1},
        {AAX_eStemFormat_Ambi_1, AAX_eStemFormat_Ambi_1},
        {AAX_eStemFormat_Ambi_2, AAX_eStemFormat_Ambi_2},
        {AAX_eStemFormat_Ambi_3, AAX_eStemFormat_Ambi_3}},
       {5, 9, 14, 20, 27, 35, 36, 36, 36}},
      {"maximum 0", 1, 0, {}, {}},
  };
  for (const ConfigurationCase& test : cases) {
    SCOPED_TRACE(test.Name);
    YAAXPluginInformation info;
    info.MinChannelCount = test.Min;
    info.MaxChannelCount = test.Max;
    YAAXCollection collection;
    const auto components = Describe(collection, info);
    ASSERT_EQ(components.size(), test.Stems.size());
    for (size_t i = 0; i < components.size(); ++i) {
      EXPECT_EQ(uint32_t(Property(components[i], AAX_eProperty_InputStemFormat)), test.Stems[i].first);
      EXPECT_EQ(uint32_t(Property(components[i], AAX_eProperty_OutputStemFormat)), test.Stems[i].second);
      EXPECT_EQ(uint32_t(Property(components[i], AAX_eProperty_PlugInID_Native)),
                AAX_FourCharCode("CoVa") + uint32_t(test.Numbers[i]));
      EXPECT_EQ(Property(components[i], AAX_eProperty_PlugInID_AudioSuite), 0x3E112B17 + test.Numbers[i]);
    }
    EXPECT_EQ(collection.GetManufacturerName(), "Corvane");
    EXPECT_EQ(collection.GetPackageVersion(), 0x20900u);
  }
}

TEST(YAAXDescriptionTest, ProductComponentsPassTheHostsChecks) {
  YAAXPluginInformation info;
  info.MIDIInput = 1;
  YAAXCollection collection;
  const auto components = Describe(collection, info);
  ASSERT_EQ(components.size(), 3u);
  const YAAXComponentDescription& c = *components[0];
  // Properties in the order they are added.
  const std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>> expected = {
      {AAX_eProperty_ManufacturerID, AAX_CPropertyValue(AAX_FourCharCode("CoVa"))},
      {AAX_eProperty_ProductID, AAX_CPropertyValue(AAX_FourCharCode("TaWk"))},
      {AAX_eProperty_Switch60, 1},
      {AAX_eProperty_InputStemFormat, AAX_CPropertyValue(AAX_eStemFormat_Mono)},
      {AAX_eProperty_OutputStemFormat, AAX_CPropertyValue(AAX_eStemFormat_Mono)},
      {AAX_eProperty_PlugInID_Native, AAX_CPropertyValue(AAX_FourCharCode("CoVa"))},
      {AAX_eProperty_PlugInID_AudioSuite, 0x3E112B17},
      {AAX_eProperty_Switch304, 1},
      {AAX_eProperty_Switch308, 1}};
  EXPECT_EQ(c.GetProperties()->GetProperties(), expected);
  EXPECT_EQ(c.GetProcessProcedures().front().Process, &YAAXProcessCallback);
  EXPECT_TRUE(c.FindFields(YAAXFieldDeclaration::SideChainIn).empty());
  ASSERT_EQ(c.FindFields(YAAXFieldDeclaration::MIDINode).size(), 1u);
  EXPECT_EQ(c.FindFields(YAAXFieldDeclaration::MIDINode)[0]->Name, "Tarnwick");
  ASSERT_EQ(c.FindFields(YAAXFieldDeclaration::PrivateData).size(), 1u);
  EXPECT_EQ(c.FindFields(YAAXFieldDeclaration::PrivateData)[0]->Field, 7);
  EXPECT_EQ(c.FindFields(YAAXFieldDeclaration::DataInPort)[0]->Field, 4);
}

TEST(YAAXDescriptionTest, SideChainAuxiliaryOutputsAndMIDIOutput) {
  YAAXPluginInformation info;
  info.InputBusCount = 2;
  info.OutputBusCount = 3;
  info.MIDIOutput = 1;
  YAAXCollection collection;
  for (const YAAXComponentDescription* component : Describe(collection, info)) {
    ASSERT_EQ(component->FindFields(YAAXFieldDeclaration::SideChainIn).size(), 1u);
    EXPECT_EQ(component->FindFields(YAAXFieldDeclaration::SideChainIn)[0]->Field, 1);
    const auto aux = component->FindFields(YAAXFieldDeclaration::AuxOutputStem);
    ASSERT_EQ(aux.size(), 2u);
    EXPECT_EQ(aux[0]->Name, "Output 2");
    EXPECT_EQ(aux[1]->Name, "Output 3");
    EXPECT_EQ(aux[1]->StemFormat, AAX_eStemFormat_Stereo);
    const auto midi = component->FindFields(YAAXFieldDeclaration::MIDINode);
    ASSERT_EQ(midi.size(), 1u);
    EXPECT_EQ(midi[0]->Name, "Tarnwick Out");
    EXPECT_EQ(midi[0]->Type, AAX_eMIDINodeType_LocalOutput);
  }
}

// ---- identifiers ----

TEST(YAAXIdentifierTest, DecimalTextAndMasterBypass) {
  const struct {
    const char* Text;
    int32_t Index;
  } cases[] = {{"0", 0},
               {"17", 17},
               {"  42abc", 42},
               {"-3", -3},
               {"+5", 5},
               {"", 0},
               {"x9", 0},
               {"masterbypassid", 0},
               {"MasterBypassID", YAudioPluginAAXAdapter::MasterBypassIndex},
               {"99999999999", INT32_MAX}};
  for (const auto& test : cases)
    EXPECT_EQ(YAudioPluginAAXAdapter::IndexFromIdentifier(test.Text), test.Index) << test.Text;
  for (int32_t index : {0, 7, 10, 123456, -1}) {
    const auto id = YAudioPluginAAXAdapter::IdentifierFromIndex(index);
    EXPECT_EQ(id.Text, std::to_string(index));
    EXPECT_EQ(YAudioPluginAAXAdapter::IndexFromIdentifier(id.Text), index);
  }
}

TEST(YAAXIdentifierTest, MIDILengthFromStatus) {
  const struct {
    uint8_t Status;
    uint32_t Length;
  } cases[] = {{0x90, 3}, {0x80, 3}, {0xB3, 3}, {0xC0, 2}, {0xD5, 2}, {0xE1, 3},
               {0xF8, 1}, {0xF1, 2}, {0xF2, 3}, {0xF0, 4}, {0x40, 0}};
  for (const auto& test : cases)
    EXPECT_EQ(YAudioPluginAAXAdapter::MIDIMessageLength(test.Status), test.Length) << int(test.Status);
}

// ---- the adapter in the fake host ----

// When set, the next fixture made has an arpeggiator.
bool NextFixtureArpeggiates = false;

AAX_CEffectParameters* CreateFixtureAdapter() {
  auto plugin = std::make_unique<GainFixturePlugin>();
  if (NextFixtureArpeggiates)
    plugin->Options.ModulationFlags = uint8_t(plugin->Options.ModulationFlags | YPluginOptions::CreateArpeggiator);
  return new YAudioPluginAAXAdapter(std::move(plugin));
}
AAX_CEffectGUI* CreateFixtureGUI() { return new YAAXGUI(nullptr); }

YAAXPluginInformation FixtureInformation() {
  GainFixturePlugin plugin;
  plugin.Initialize();
  YAAXPluginInformation info = GetPluginInformation(plugin);
  plugin.Deinitialize();
  // The fixture offers up to eight channels; the product offers one or two.
  info.MinChannelCount = 1;
  info.MaxChannelCount = 2;
  info.MIDIOutput = 1;
  return info;
}

AAX_Result DescribeFixture(AAX_ICollection* collection) {
  return YAAXDescribeCollection(collection, FixtureInformation(), &CreateFixtureAdapter, &CreateFixtureGUI);
}

class YAudioPluginAAXAdapterTest : public testing::Test {
 protected:
  void SetUp() override {
    Host.SetSampleRate(48000.0f);
    ASSERT_EQ(Host.Describe(&DescribeFixture), AAX_SUCCESS);
    ASSERT_TRUE(Host.CheckDescription().empty());
  }

  FakeAAXInstance* Create(AAX_EStemFormat in = AAX_eStemFormat_Stereo, AAX_EStemFormat out = AAX_eStemFormat_Stereo) {
    FakeAAXInstance* instance = Host.CreateInstance("Tarnwick", in, out);
    EXPECT_NE(instance, nullptr) << Host.LastError();
    return instance;
  }
  static YAudioPluginAAXAdapter* Adapter(FakeAAXInstance* instance) {
    return static_cast<YAudioPluginAAXAdapter*>(instance->Effect());
  }
  static GainFixturePlugin* Plugin(FakeAAXInstance* instance) {
    return static_cast<GainFixturePlugin*>(Adapter(instance)->GetPlugin());
  }
  // The host index of the fixture's gain.
  static int32_t GainIndex(FakeAAXInstance* instance) {
    GainFixturePlugin* plugin = Plugin(instance);
    return plugin->IndexOfParameter(&plugin->Gain);
  }
  static std::string GainID(FakeAAXInstance* instance) { return std::to_string(GainIndex(instance)); }

  FakeAAXHost Host;
};

TEST_F(YAudioPluginAAXAdapterTest, CreationAndInitialisation) {
  FakeAAXInstance* instance = Create(AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo);
  ASSERT_NE(instance, nullptr);
  YAudioPluginAAXAdapter* adapter = Adapter(instance);
  EXPECT_TRUE(adapter->IsConstructionFinished());
  EXPECT_EQ(adapter->FormatName, YString("AAX"));
  EXPECT_EQ(adapter->HostProductName, YString("ProTools"));
  EXPECT_EQ(Plugin(instance)->HostSampleRate, 48000.0);
  EXPECT_EQ(adapter->GetInputChannelCount(), 1);
  EXPECT_EQ(adapter->GetOutputChannelCount(), 2);
  EXPECT_EQ(adapter->GetSDKChunkCount(), 1);
  // The latency reached the host (PreparePlugin reports it last).
  ASSERT_FALSE(instance->ReportedLatencies().empty());
  EXPECT_EQ(instance->ReportedLatencies().back(), 0);

  // The master bypass first, then one parameter per host parameter.
  const int32_t hostCount = Plugin(instance)->GetHostParameterCount();
  ASSERT_GT(hostCount, 0);
  int32_t count = 0;
  adapter->GetNumberOfParameters(&count);
  EXPECT_EQ(count, hostCount + 1);
  AAX_IParameter* bypass = instance->HostParameter("MasterBypassID");
  ASSERT_NE(bypass, nullptr);
  EXPECT_EQ(bypass->GetNumberOfSteps(), 2u);
  EXPECT_EQ(bypass->GetType(), AAX_eParameterType_Discrete);
  AAX_CString id;
  adapter->GetMasterBypassParameter(&id);
  EXPECT_EQ(id, "MasterBypassID");
  for (int32_t i = 0; i < hostCount; ++i) EXPECT_NE(instance->HostParameter(std::to_string(i).c_str()), nullptr);
  EXPECT_EQ(instance->HostParameter(std::to_string(hostCount).c_str()), nullptr);

  // The private data holds the adapter's address; the bypass packet port is
  // registered (dispatched with the first block).
  YAudioPluginAAXAdapter* stored = nullptr;
  std::memcpy(&stored, instance->PrivateData(7), sizeof stored);
  EXPECT_EQ(stored, adapter);
  FakeAAXInstance* list[] = {instance};
  ASSERT_TRUE(Host.ProcessBlock(list, 16));
  ASSERT_FALSE(instance->PostedPackets().empty());
  EXPECT_EQ(instance->PostedPackets()[0].Port, 4);

  EXPECT_NE(Host.CreateGUI("Tarnwick"), nullptr);
}

TEST_F(YAudioPluginAAXAdapterTest, FailedStemQueriesGiveNoChannels) {
  FakeAAXInstance* instance = Create();
  instance->StemFormatResult = AAX_ERROR_NULL_OBJECT;
  Adapter(instance)->PreparePlugin();
  EXPECT_EQ(Adapter(instance)->GetInputChannelCount(), 0);
  EXPECT_EQ(Adapter(instance)->GetOutputChannelCount(), 0);
}

TEST_F(YAudioPluginAAXAdapterTest, ChunkIdsAndCounts) {
  YAudioPluginAAXAdapter* adapter = Adapter(Create());
  int32_t count = 0;
  EXPECT_EQ(adapter->GetNumberOfChunks(&count), AAX_SUCCESS);
  EXPECT_EQ(count, 2);
  const struct {
    int32_t Index;
    AAX_CTypeID ID;
    AAX_Result Result;
  } cases[] = {{0, AAX_FourCharCode("elck"), AAX_SUCCESS},
               {1, AAX_FourCharCode("Brsb"), AAX_SUCCESS},
               {2, 0, AAX_ERROR_INVALID_CHUNK_INDEX},
               {-1, 0, AAX_ERROR_INVALID_CHUNK_INDEX}};
  for (const auto& test : cases) {
    AAX_CTypeID id = 1;
    EXPECT_EQ(adapter->GetChunkIDFromIndex(test.Index, &id), test.Result);
    EXPECT_EQ(id, test.ID);
  }
  uint32_t size = 0;
  EXPECT_EQ(adapter->GetChunkSize(AAX_FourCharCode("Nope"), &size), AAX_ERROR_INVALID_CHUNK_ID);
}

TEST_F(YAudioPluginAAXAdapterTest, StateChunkRoundTrip) {
  FakeAAXInstance* instance = Create();
  GainFixturePlugin* plugin = Plugin(instance);
  plugin->Gain.SetNormalized(0.75);
  const double saved = plugin->Gain.GetNormalized();

  AAX_Result result = -1;
  const std::vector<FakeAAXChunkData> chunks = instance->SaveChunks(&result);
  ASSERT_EQ(result, AAX_SUCCESS);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[1].ID, AAX_FourCharCode("Brsb"));
  ASSERT_FALSE(chunks[1].Bytes.empty());

  plugin->Gain.SetNormalized(0.1);
  EXPECT_EQ(instance->LoadChunk(chunks[1]), AAX_SUCCESS);
  EXPECT_NEAR(plugin->Gain.GetNormalized(), saved, 1e-9);

  // Without asking the size first, and with the size asked twice.
  FakeAAXChunkData direct;
  EXPECT_EQ(instance->ReadChunk(AAX_FourCharCode("Brsb"), &direct, false), AAX_SUCCESS);
  EXPECT_EQ(direct.Bytes, chunks[1].Bytes);
  FakeAAXChunkData twice;
  EXPECT_EQ(instance->ReadChunk(AAX_FourCharCode("Brsb"), &twice, true, true), AAX_SUCCESS);
  EXPECT_EQ(twice.Bytes, chunks[1].Bytes);
}

TEST_F(YAudioPluginAAXAdapterTest, StateChunkFailures) {
  FakeAAXInstance* instance = Create();
  ReportCapture reports;
  // Too little room: refused, nothing written beyond it.
  FakeAAXChunkData small;
  EXPECT_EQ(instance->ReadChunk(AAX_FourCharCode("Brsb"), &small, false, false, 4), AAX_ERROR_INCORRECT_CHUNK_SIZE);
  // Damaged data.
  FakeAAXChunkData damaged{AAX_FourCharCode("Brsb"), {'n', 'o', 't', ' ', 'x', 'm', 'l'}};
  EXPECT_EQ(instance->LoadChunk(damaged), AAX_ERROR_INCORRECT_CHUNK_SIZE);
  // 'elck' belongs to the base: a damaged one is refused there.
  FakeAAXChunkData control{AAX_FourCharCode("elck"), {1, 2, 3}};
  EXPECT_EQ(instance->LoadChunk(control), AAX_ERROR_INCORRECT_CHUNK_SIZE);

  // The plug-in's own state emptied, and grown past the inflate limit
  // (lowered, so no hundreds of MiB are needed): refused, nothing changed.
  GainFixturePlugin* plugin = Plugin(instance);
  plugin->Gain.SetNormalized(0.3);
  FakeAAXChunkData own{AAX_FourCharCode("Brsb"), {}};
  ASSERT_EQ(instance->ReadChunk(own.ID, &own), AAX_SUCCESS);
  auto chunk = [&](const std::vector<uint8_t>& bytes) {
    return FakeAAXChunkData{own.ID, std::vector<char>(bytes.begin(), bytes.end())};
  };
  const std::vector<uint8_t> bytes(own.Bytes.begin(), own.Bytes.end());
  const FakeAAXChunkData large = chunk(ProductChunk::Padded(bytes, 64 << 10));
  plugin->Gain.SetNormalized(0.7);
  SetInflateLimit(16 << 10);
  EXPECT_NE(instance->LoadChunk(chunk(ProductChunk::Emptied(bytes))), AAX_SUCCESS);
  EXPECT_NE(instance->LoadChunk(large), AAX_SUCCESS);
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.7, 1e-9);
  SetInflateLimit(MaxInflatedSize);
  EXPECT_EQ(instance->LoadChunk(large), AAX_SUCCESS) << "within the limit the same state loads";
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.3, 1e-9);
}

TEST_F(YAudioPluginAAXAdapterTest, ControlStateChunkReachesThePlugin) {
  FakeAAXInstance* instance = Create();
  GainFixturePlugin* plugin = Plugin(instance);
  const std::string gain = GainID(instance);
  instance->RequestParameter(gain.c_str(), 0.25);
  FakeAAXChunkData control;
  ASSERT_EQ(instance->ReadChunk(AAX_FourCharCode("elck"), &control), AAX_SUCCESS);
  instance->RequestParameter(gain.c_str(), 0.9);
  ASSERT_EQ(instance->LoadChunk(control), AAX_SUCCESS);
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.25, 1e-6);
}

TEST_F(YAudioPluginAAXAdapterTest, ParameterValuesAndDefaults) {
  FakeAAXInstance* instance = Create();
  YAudioPluginAAXAdapter* adapter = Adapter(instance);
  GainFixturePlugin* plugin = Plugin(instance);
  const std::string gain = GainID(instance);
  const double initial = plugin->Gain.GetDefaultNormalized();

  instance->RequestParameter(gain.c_str(), 0.7);
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.7, 1e-9);
  EXPECT_NEAR(instance->NormalizedValue(gain.c_str()), 0.7, 1e-9);
  double value = -1;
  // The default stays the parameter's default, whatever its current value.
  EXPECT_EQ(adapter->GetParameterDefaultNormalizedValue(gain.c_str(), &value), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(value, initial);
  EXPECT_NEAR(instance->HostParameter(gain.c_str())->GetNormalizedDefaultValue(), initial, 1e-6);
  EXPECT_EQ(adapter->GetParameterDefaultNormalizedValue("MasterBypassID", &value), AAX_SUCCESS);
  EXPECT_EQ(value, 0.0);

  // Relative changes clamp to 0..1.
  instance->RequestParameter(gain.c_str(), 0.9);
  EXPECT_EQ(adapter->SetParameterNormalizedRelative(gain.c_str(), 0.3), AAX_SUCCESS);
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 1.0, 1e-9);
  EXPECT_EQ(adapter->SetParameterNormalizedRelative(gain.c_str(), -5.0), AAX_SUCCESS);
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.0, 1e-9);

  // Indices outside the list answer 0 and change nothing.
  EXPECT_EQ(adapter->GetParameterNormalizedValue("9999", &value), AAX_SUCCESS);
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(adapter->SetParameterNormalizedValue("9999", 0.5), AAX_SUCCESS);

  // The host applies values unless the plug-in is itself reporting one.
  EXPECT_EQ(instance->ApplyParameter(gain.c_str(), 0.4), AAX_SUCCESS);
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.4, 1e-9);
  {
    const YAutomationEchoScope echo(*plugin);
    EXPECT_EQ(instance->ApplyParameter(gain.c_str(), 0.8), AAX_SUCCESS);
    EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.4, 1e-9);
    // Another thread's value meanwhile is the host's own.
    std::thread([&] { EXPECT_EQ(instance->ApplyParameter(gain.c_str(), 0.6), AAX_SUCCESS); }).join();
    EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.6, 1e-9);
  }
}

// A rate the plug-in is not designed for is ignored at initialisation before
// anything is sized from it: the plug-in keeps the rate it was made with.
TEST_F(YAudioPluginAAXAdapterTest, ARateOutsideTheDesignKeepsTheRateBefore) {
  for (const float rate : {2147483647.0f, 800000.0f, 100.0f, 0.0f, std::nanf("")}) {
    SCOPED_TRACE(rate);
    Host.SetSampleRate(rate);
    FakeAAXInstance* instance = Create();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Plugin(instance)->HostSampleRate, 44100.0);
  }
  Host.SetSampleRate(768000.0f);
  FakeAAXInstance* instance = Create();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(Plugin(instance)->HostSampleRate, 768000.0);
}

// The host's parameter objects show a plain number (three decimals) and add no
// unit: a unit belongs to the plug-in's own value text, and a host that shows
// a unit beside the value would print it twice.
TEST_F(YAudioPluginAAXAdapterTest, ParametersCarryNoUnit) {
  FakeAAXInstance* instance = Create();
  YAudioPluginAAXAdapter* adapter = Adapter(instance);
  const std::string gain = GainID(instance);
  instance->RequestParameter(gain.c_str(), 0.7);
  ASSERT_NE(Plugin(instance)->Gain.GetValueText().FindNoCase(YTextView("dB")), -1)
      << "the fixture's own value text shows its unit";
  AAX_CString text;
  ASSERT_EQ(adapter->GetParameterValueString(gain.c_str(), &text, 32), AAX_SUCCESS);
  EXPECT_EQ(text.StdString(), "0.700");
  const int32_t count = Plugin(instance)->GetHostParameterCount();
  for (int32_t i = 0; i < count; ++i) {
    const std::string id = std::to_string(i);
    ASSERT_EQ(adapter->GetParameterValueString(id.c_str(), &text, 32), AAX_SUCCESS) << id;
    char* end = nullptr;
    std::strtod(text.Get(), &end);
    EXPECT_TRUE(end != text.Get() && *end == 0) << id << ": " << text.StdString();
  }
}

TEST_F(YAudioPluginAAXAdapterTest, MasterBypassSwitchesAndShowsAtOneThreshold) {
  FakeAAXInstance* instance = Create();
  YAudioPluginAAXAdapter* adapter = Adapter(instance);
  GainFixturePlugin* plugin = Plugin(instance);
  const struct {
    double Value;
    int32_t MaxLength;
    const char* Text;
    int8_t Bypassed;
  } cases[] = {
      {0.0, 8, "Off", 0}, {0.3, 8, "Off", 0}, {0.5, 8, "Bypassed", 1}, {1.0, 7, "Byp", 1}, {1.0, 20, "Bypassed", 1}};
  for (const auto& test : cases) {
    AAX_CString text;
    EXPECT_EQ(adapter->GetParameterStringFromValue("MasterBypassID", test.Value, &text, test.MaxLength), AAX_SUCCESS);
    EXPECT_EQ(text, test.Text) << test.Value;
    adapter->SetParameterNormalizedValue("MasterBypassID", test.Value);
    EXPECT_EQ(plugin->BypassOn, test.Bypassed) << test.Value;
  }
  // The lower-case identifier is not the bypass: it is index 0.
  double zero = -1, lower = -2;
  adapter->GetParameterNormalizedValue("0", &zero);
  adapter->GetParameterNormalizedValue("masterbypassid", &lower);
  EXPECT_EQ(zero, lower);

  // The plug-in reports its bypass: the host's parameter follows and this
  // thread takes host values again.
  adapter->SendBypassAutomation(true);
  EXPECT_EQ(instance->HostParameter("MasterBypassID")->GetNormalizedValue(), 1.0);
  EXPECT_FALSE(plugin->IsAutomationSuspended());
}

TEST_F(YAudioPluginAAXAdapterTest, ParameterNamesOfEveryLength) {
  FakeAAXInstance* instance = Create();
  YAudioPluginAAXAdapter* adapter = Adapter(instance);
  const struct {
    int32_t Length;
    const char* Text;
  } bypass[] = {{20, "Master Bypass"}, {13, "Master Bypass"}, {12, "Mast Byp"}, {8, "Mast Byp"},
                {7, "MstByp"},         {6, "MstByp"},         {5, "MByp"},      {3, "MByp"}};
  for (const auto& test : bypass) {
    AAX_CString name;
    EXPECT_EQ(adapter->GetParameterNameOfLength("MasterBypassID", &name, test.Length), AAX_SUCCESS);
    EXPECT_EQ(name, test.Text) << test.Length;
  }
  AAX_CString full;
  adapter->GetParameterName("MasterBypassID", &full);
  EXPECT_EQ(full, "Master Bypass");

  const std::string gain = GainID(instance);
  const YString hostName = Plugin(instance)->GetHostParameterName(GainIndex(instance), false);
  for (int32_t length : {32, 4, 2}) {
    AAX_CString name;
    EXPECT_EQ(adapter->GetParameterNameOfLength(gain.c_str(), &name, length), AAX_SUCCESS);
    const YBuffer expected = GetCharBuffer(YString::Abbreviate(hostName, length), true);
    EXPECT_STREQ(name.Get(), reinterpret_cast<const char*>(expected.GetData())) << length;
  }
  AAX_CString name;
  adapter->GetParameterName(gain.c_str(), &name);
  EXPECT_EQ(name, "Gain");
  EXPECT_EQ(instance->HostParameter(gain.c_str())->Name(), "Gain");
  AAX_CString none;
  adapter->GetParameterName("9999", &none);
  EXPECT_EQ(none, "");

  // Value text through the plug-in's own formatting, cut to the maximum.
  AAX_CString text;
  adapter->GetParameterStringFromValue(gain.c_str(), 1.0, &text, -1);
  const YBuffer own = GetCharBuffer(Plugin(instance)->Gain.NormalizedToText(1.0), true);
  EXPECT_STREQ(text.Get(), reinterpret_cast<const char*>(own.GetData()));
  adapter->GetParameterStringFromValue(gain.c_str(), 1.0, &text, 2);
  EXPECT_EQ(text.Length(), 2u);
}

TEST_F(YAudioPluginAAXAdapterTest, QueriesNeverWaitAndSetsWaitOffTheBlockThread) {
  FakeAAXInstance* instance = Create();
  YAudioPluginAAXAdapter* adapter = Adapter(instance);
  GainFixturePlugin* plugin = Plugin(instance);
  const std::string gain = GainID(instance);
  instance->RequestParameter(gain.c_str(), 0.6);

  std::promise<void> locked, release;
  std::thread holder([&] {
    YCriticalSection& lock = plugin->GetParameterList().GetLock();
    lock.Lock(true, YLockable::Exclusive, false);
    locked.set_value();
    release.get_future().wait();
    lock.Unlock(YLockable::Exclusive);
  });
  locked.get_future().wait();
  double value = -1;
  EXPECT_EQ(adapter->GetParameterNormalizedValue(gain.c_str(), &value), AAX_SUCCESS);
  EXPECT_NEAR(value, 0.6, 1e-6) << "the host's own parameter object answers";
  AAX_CString name("x");
  adapter->GetParameterName(gain.c_str(), &name);
  EXPECT_EQ(name, "");
  // A block thread's change finds the lock busy and is kept for the next
  // block; a set from a thread that runs no blocks (the host's data model)
  // waits and is applied at once.
  std::thread audio([&] {
    YAudioPluginBase::MarkBlockThread();
    instance->ApplyParameter(gain.c_str(), 0.1);
    adapter->SetParameterNormalizedValue(gain.c_str(), 0.1);
  });
  audio.join();
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.6, 1e-9);
  std::thread setter([&] { adapter->SetParameterNormalizedValue(gain.c_str(), 0.2); });
  release.set_value();
  holder.join();
  setter.join();
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.2, 1e-9);
  // The block thread's value, kept while the lock was busy, came before the
  // data model's: the next block leaves the later one.
  FakeAAXInstance* list[] = {instance};
  ASSERT_TRUE(Host.ProcessBlock(list, 16));
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.2, 1e-9);
}

// The host switches the master bypass and automates a parameter from its own
// thread, and saves and loads the state there, while the blocks run: the
// audio thread neither allocates nor asks for a lock in a way that could wait,
// and the last values arrive.
TEST_F(YAudioPluginAAXAdapterTest, BypassAndParametersFromAnotherThreadLeaveTheBlocksAlone) {
  const ActiveEventLock activeEventLock;
  FakeAAXInstance* instance = Create();
  GainFixturePlugin* plugin = Plugin(instance);
  const std::string gain = GainID(instance);
  FakeAAXInstance* list[] = {instance};
  for (int32_t b = 0; b < 8; ++b) ASSERT_TRUE(Host.ProcessBlock(list, 64));
  FakeAAXChunkData chunk;
  ASSERT_EQ(instance->ReadChunk(AAX_FourCharCode("Brsb"), &chunk), AAX_SUCCESS);

  std::atomic<bool> stop{false};
  std::atomic<int32_t> rounds{0};
  double last = 0.0;
  std::thread host([&] {
    for (int32_t k = 0; !stop.load(); ++k) {
      if (k % 16 == 15) instance->LoadChunk(chunk);
      instance->RequestParameter("MasterBypassID", k % 2 == 0 ? 1.0 : 0.0);
      last = double(k % 100) / 100.0;
      instance->ApplyParameter(gain.c_str(), last);
      rounds.fetch_add(1);
      YEventQueue::GetGlobal().ExecuteAll();
    }
  });
  while (rounds.load() == 0) std::this_thread::yield();
  instance->RecordPackets = false;
  int64_t allocations = 0;
  const YNoWaitScope::Watch watch;
  const int64_t waits = YNoWaitScope::GetWaitingRequests();
  for (int32_t b = 0; b < 300; ++b) {
    CountingAllocator::Scope scope;
    const bool processed = Host.ProcessBlock(list, 64);
    allocations += scope.Allocations();
    ASSERT_TRUE(processed);
  }
  const int64_t waited = YNoWaitScope::GetWaitingRequests() - waits;
  stop.store(true);
  host.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(waited, 0);
  instance->RequestParameter("MasterBypassID", 1.0);
  ASSERT_TRUE(Host.ProcessBlock(list, 64));
  EXPECT_TRUE(plugin->Bypass.IsOn());
  EXPECT_NEAR(plugin->Gain.GetNormalized(), last, 1e-6);
}

TEST_F(YAudioPluginAAXAdapterTest, AutomationTowardsTheHost) {
  FakeAAXInstance* instance = Create();
  YAudioPluginAAXAdapter* adapter = Adapter(instance);
  GainFixturePlugin* plugin = Plugin(instance);
  const int32_t index = GainIndex(instance);
  const std::string gain = std::to_string(index);
  instance->SetDeferAutomation(true);
  EXPECT_EQ(adapter->BeginEditResult(index), AAX_SUCCESS);
  EXPECT_EQ(adapter->PerformEditResult(index, 0.3), AAX_SUCCESS);
  EXPECT_EQ(adapter->EndEditResult(index), AAX_SUCCESS);
  EXPECT_EQ(adapter->BeginEditResult(9999), AAX_ERROR_INVALID_PARAMETER_ID);
  const auto& events = instance->AutomationEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].EventKind, FakeAAXAutomationEvent::Touch);
  EXPECT_EQ(events[1].EventKind, FakeAAXAutomationEvent::SetValueRequest);
  EXPECT_EQ(events[1].Identifier, gain);
  EXPECT_DOUBLE_EQ(events[1].Value, 0.3);
  EXPECT_EQ(events[2].EventKind, FakeAAXAutomationEvent::Release);
  // The plug-in's own automation through the core: the host's echo is ignored.
  plugin->Gain.SetNormalized(0.8);
  plugin->SendAutomation(index, 0.8);
  instance->DeliverAutomation();
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.8, 1e-9);

  // The plug-in's own changes as the host's automation sees them: a single
  // change and the bypass button are touched, set and released; a whole-state
  // change sets the host's parameter objects that differ, without a touch.
  instance->ClearAutomationEvents();
  auto sequence = [&] {
    std::vector<std::string> seen;
    for (const FakeAAXAutomationEvent& event : instance->AutomationEvents()) {
      const char* kind = event.EventKind == FakeAAXAutomationEvent::Touch     ? "touch "
                         : event.EventKind == FakeAAXAutomationEvent::Release ? "release "
                                                                              : "set ";
      seen.push_back(kind + event.Identifier +
                     (event.EventKind == FakeAAXAutomationEvent::SetValueRequest
                          ? " " + std::to_string(std::lround(event.Value * 100.0))
                          : std::string()));
    }
    instance->ClearAutomationEvents();
    return seen;
  };
  // The editor's thread, which runs no blocks (this one did).
  auto onEditorThread = [](auto&& work) { std::thread(work).join(); };
  plugin->Gain.SetNormalized(0.3);
  onEditorThread([&] { plugin->SendAutomation(index, 0.3); });
  EXPECT_EQ(sequence(), (std::vector<std::string>{"touch " + gain, "set " + gain + " 30", "release " + gain}));
  EXPECT_EQ(adapter->GetTouchedCount(), 0);
  instance->DeliverAutomation();

  ASSERT_TRUE(plugin->SetBypassState(true));
  onEditorThread([&] { adapter->SendBypassAutomation(); });
  const std::string bypass = YAAXMasterBypassID;
  EXPECT_EQ(sequence(), (std::vector<std::string>{"touch " + bypass, "set " + bypass + " 100", "release " + bypass}));
  instance->DeliverAutomation();

  plugin->Gain.SetNormalized(0.9);
  onEditorThread([&] { plugin->SendAllAutomation(); });
  EXPECT_EQ(sequence(), (std::vector<std::string>{"set " + gain + " 90"}));
  instance->DeliverAutomation();
  double shown = 0.0;
  ASSERT_EQ(adapter->AAX_CEffectParameters::GetParameterNormalizedValue(gain.c_str(), &shown), AAX_SUCCESS);
  EXPECT_NEAR(shown, 0.9, 1e-6);
  EXPECT_NEAR(plugin->Gain.GetNormalized(), 0.9, 1e-9) << "the host's echo changed nothing";
  EXPECT_FALSE(plugin->IsAutomationSuspended());
}

TEST_F(YAudioPluginAAXAdapterTest, NotificationsAndLatency) {
  FakeAAXInstance* instance = Create();
  YAudioPluginAAXAdapter* adapter = Adapter(instance);
  instance->NotifyText(AAX_eNotificationEvent_TrackNameChanged, "Drums");
  EXPECT_EQ(adapter->TrackName, YString("Drums"));
  instance->NotifyText(AAX_eNotificationEvent_TrackNameChanged, "DRUMS");
  EXPECT_EQ(adapter->TrackName, YString("Drums"));
  instance->NotifyText(AAX_eNotificationEvent_SessionPathChanged, "/sessions/a");
  EXPECT_EQ(adapter->SessionPath, YString("/sessions/a"));
  EXPECT_EQ(adapter->TrackName, YString("Drums"));
  EXPECT_EQ(instance->Notify(AAX_eNotificationEvent_EnteringOfflineMode, nullptr, 0), AAX_SUCCESS);
  EXPECT_NE(Plugin(instance)->RunFlags & YAudioPlugin::RunOffline, 0);
  instance->Notify(AAX_eNotificationEvent_ExitingOfflineMode, nullptr, 0);
  EXPECT_EQ(Plugin(instance)->RunFlags & YAudioPlugin::RunOffline, 0);

  adapter->ReportLatency(64);
  EXPECT_EQ(instance->ReportedLatencies().back(), 64);
  EXPECT_EQ(adapter->GetReportedLatencyValue(), 64);
}

TEST_F(YAudioPluginAAXAdapterTest, ThreeInstancesInOneCallWithMIDI) {
  Host.Transport().Tempo = 90.0;
  Host.Transport().TickPosition = 7 * 960000 + 480000;  // 7.5 quarter notes
  Host.Transport().Numerator = 3;
  Host.Transport().Playing = true;
  FakeAAXInstance* instances[] = {Create(AAX_eStemFormat_Mono, AAX_eStemFormat_Mono), Create(), Create()};
  for (FakeAAXInstance* instance : instances) ASSERT_NE(instance, nullptr);
  const double gains[] = {0.25, 0.5, 0.75};
  for (int i = 0; i < 3; ++i) {
    instances[i]->RequestParameter(GainID(instances[i]).c_str(), gains[i]);
    Adapter(instances[i])->MIDIOutput = true;
    for (int32_t c = 0; c < instances[i]->InputChannelCount(); ++c)
      for (int32_t s = 0; s < 64; ++s) instances[i]->Input(c)[s] = 0.5f;
  }
  AAX_CMidiPacket note{};
  note.mTimestamp = 3;
  note.mLength = 3;
  note.mData[0] = 0x90;
  note.mData[1] = 60;
  note.mData[2] = 100;
  instances[1]->QueueMIDI(note);
  // Events the plug-in sends before the block are posted with it, in order.
  const uint8_t program[4] = {0xC1, 5, 0x77, 0x77};
  const uint8_t noteOff[4] = {0x81, 60, 0, 1};
  Adapter(instances[2])->GenerateMIDIEvent(1, program);
  Adapter(instances[2])->GenerateMIDIEvent(9, noteOff);

  ASSERT_TRUE(Host.ProcessBlock(instances, 64));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    GainFixturePlugin* plugin = Plugin(instances[i]);
    EXPECT_GT(plugin->ProcessCount, 0);
    const float factor = float(std::pow(10.0, plugin->GainDb / 20.0));
    EXPECT_NEAR(instances[i]->Output(0)[40], 0.5f * factor, 1e-4f);
    const YTransportInfo& transport = Adapter(instances[i])->YAudioPluginInterface::Transport;
    EXPECT_EQ(transport.Tempo, 90.0);
    EXPECT_EQ(transport.Position, 7.5);
    EXPECT_EQ(transport.BarStart, 6.0);
    EXPECT_EQ(transport.TimeSignatureNumerator, 3);
    EXPECT_EQ(transport.LoopStart, -1.0);
    EXPECT_EQ(transport.Flags & 0x07, 1);
  }
  EXPECT_NE(Plugin(instances[0])->GainDb, Plugin(instances[2])->GainDb);
  const auto& posted = instances[2]->PostedMIDI();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].mTimestamp, 1u);
  EXPECT_EQ(posted[0].mLength, 2u);
  EXPECT_EQ(posted[0].mData[0], 0xC1);
  EXPECT_EQ(posted[0].mData[2], 0);  // nothing beyond the message
  EXPECT_EQ(posted[1].mLength, 3u);
  EXPECT_EQ(Adapter(instances[2])->GetQueuedMIDICount(), 0);
  EXPECT_TRUE(instances[0]->PostedMIDI().empty());
}

TEST_F(YAudioPluginAAXAdapterTest, TransportEdgeCases) {
  FakeAAXInstance* instance = Create();
  YAudioPluginAAXAdapter* adapter = Adapter(instance);
  FakeAAXTransport& transport = Host.Transport();
  struct Case {
    const char* Name;
    void (*Set)(FakeAAXTransport&);
    double Position, BarStart, LoopStart, LoopEnd, Tempo;
    int32_t Numerator, Denominator;
  };
  const Case cases[] = {
      {"one quarter", [](FakeAAXTransport& t) { t.TickPosition = 960000; }, 1.0, 0.0, -1, -1, 120, 4, 4},
      {"meter 0/0",
       [](FakeAAXTransport& t) {
         t.Numerator = 0;
         t.Denominator = 0;
         t.TickPosition = 5 * 960000;
       },
       5.0, 4.0, -1, -1, 120, 4, 4},
      {"negative", [](FakeAAXTransport& t) { t.TickPosition = -5 * 960000; }, -5.0, -4.0, -1, -1, 120, 4, 4},
      {"looping",
       [](FakeAAXTransport& t) {
         t.Looping = true;
         t.LoopStartTick = 960000;
         t.LoopEndTick = 4 * 960000;
       },
       0.0, 0.0, 1.0, 4.0, 120, 4, 4},
      {"tempo fails", [](FakeAAXTransport& t) { t.TempoResult = AAX_ERROR_NULL_OBJECT; }, 0.0, 0.0, -1, -1, -1, 4, 4},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    transport = FakeAAXTransport();
    test.Set(transport);
    adapter->GetPlaybackInfo();
    const YTransportInfo& info = adapter->YAudioPluginInterface::Transport;
    EXPECT_EQ(info.Position, test.Position);
    EXPECT_EQ(info.BarStart, test.BarStart);
    EXPECT_EQ(info.LoopStart, test.LoopStart);
    EXPECT_EQ(info.LoopEnd, test.LoopEnd);
    EXPECT_EQ(info.Tempo, test.Tempo);
    EXPECT_EQ(info.TimeSignatureNumerator, test.Numerator);
    EXPECT_EQ(info.TimeSignatureDenominator, test.Denominator);
  }
}

TEST_F(YAudioPluginAAXAdapterTest, MissingInputAndEmptyBlocks) {
  FakeAAXInstance* instance = Create(AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo);
  for (int32_t s = 0; s < 32; ++s) instance->Input(0)[s] = 0.25f;
  FakeAAXInstance* list[] = {instance};
  ASSERT_TRUE(Host.ProcessBlock(list, 32));
  // A mono input feeds both channels of the stereo plug-in.
  EXPECT_NEAR(instance->Output(0)[10], 0.25f, 1e-6f);
  EXPECT_NEAR(instance->Output(1)[10], 0.25f, 1e-6f);
  const int32_t processed = Plugin(instance)->ProcessCount;
  ASSERT_TRUE(Host.ProcessBlock(list, 0));
  EXPECT_EQ(Plugin(instance)->ProcessCount, processed);
  instance->SetAudioInputMissing(true);
  ASSERT_TRUE(Host.ProcessBlock(list, 32));
  EXPECT_EQ(instance->Output(0)[10], 0.0f);
}

TEST_F(YAudioPluginAAXAdapterTest, MIDIOutputQueueIsBoundedAndDropsWithoutOutput) {
  YAudioPluginAAXAdapter* adapter = Adapter(Create());
  const uint8_t message[4] = {0x90, 60, 100, 0};
  adapter->MIDIOutput = false;
  adapter->GenerateMIDIEvent(0, message);
  EXPECT_EQ(adapter->GetQueuedMIDICount(), 0);
  adapter->MIDIOutput = true;
  for (int32_t i = 0; i < YAudioPluginAAXAdapter::MIDIOutputRoom + 5; ++i) adapter->GenerateMIDIEvent(i, message);
  EXPECT_EQ(adapter->GetQueuedMIDICount(), YAudioPluginAAXAdapter::MIDIOutputRoom);
  EXPECT_EQ(adapter->GetDroppedMIDICount(), 5);
  const uint8_t data[4] = {0x40, 1, 2, 3};  // no status byte: never sent
  adapter->GenerateMIDIEvent(0, data);
  EXPECT_EQ(adapter->GetDroppedMIDICount(), 5);
}

TEST(YAAXProcessCallbackTest, SkipsContextsWithoutAnAdapter) {
  void* fields[YAAXContextFieldCount] = {};
  uint64_t privateBlock = 0;
  fields[YAAXFieldPrivateData] = &privateBlock;
  void* contexts[] = {fields, nullptr};
  YAAXProcessCallback(contexts, contexts + 2);
  YAAXProcessCallback(nullptr, nullptr);
}

}  // namespace

TEST_F(YAudioPluginAAXAdapterTest, AnArpeggiatorsNotesReachTheHost) {
  NextFixtureArpeggiates = true;
  FakeAAXInstance* instance = Create();
  NextFixtureArpeggiates = false;
  ASSERT_NE(instance, nullptr);
  GainFixturePlugin* plugin = Plugin(instance);
  ASSERT_NE(plugin->Arpeggiator, nullptr);
  EXPECT_TRUE(GetMIDIOptions(*plugin).Output);
  plugin->Arpeggiator->Enabled.SetNormalized(1.0);
  plugin->Arpeggiator->ChannelNumber = 4;
  AAX_CMidiPacket note{};
  note.mTimestamp = 10;
  note.mLength = 3;
  note.mData[0] = 0x90;
  note.mData[1] = 67;
  note.mData[2] = 100;
  instance->QueueMIDI(note);
  FakeAAXInstance* list[] = {instance};
  ASSERT_TRUE(Host.ProcessBlock(list, 64));
  // The arpeggiator plays on its own channel beside the key, where the key arrived.
  const auto& posted = instance->PostedMIDI();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].mTimestamp, 10u);
  EXPECT_EQ(posted[0].mData[0], 0x93);
  EXPECT_EQ(posted[0].mData[1], 67);
  EXPECT_EQ(posted[0].mData[2], 127);
}
