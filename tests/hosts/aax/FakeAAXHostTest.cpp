// The fake AAX host driving a small effect written against the stand-in: the
// description walk, instance creation, the life cycle calls, automation,
// packets and the process procedure over several instances with MIDI.

#include "FakeAAXHost.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ToyAAXEffect.h"

namespace {

class FakeAAXHostTest : public testing::Test {
 protected:
  void SetUp() override {
    Saved = ToyAAXCurrentConfig();
    ASSERT_EQ(Host.Describe(&ToyAAXDescribe), AAX_SUCCESS);
  }
  void TearDown() override { ToyAAXCurrentConfig() = Saved; }

  ToyAAXEffect* Toy(FakeAAXInstance* instance) { return static_cast<ToyAAXEffect*>(instance->Effect()); }
  float PortFloat(FakeAAXInstance* instance, AAX_CFieldIndex port) {
    float value = 0;
    std::memcpy(&value, instance->PortData(port).data(), 4);
    return value;
  }

  ToyAAXConfig Saved;
  FakeAAXHost Host;
};

TEST_F(FakeAAXHostTest, WalksTheDescription) {
  EXPECT_TRUE(Host.CheckDescription().empty());
  const YAAXEffectDescription* effect = Host.Collection().FindEffect("Toy");
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(effect->GetComponents().size(), 3u);
  AAX_CPropertyValue native = 0;
  EXPECT_TRUE(effect->GetComponents()[2]->GetProperties()->GetProperty(AAX_eProperty_PlugInID_Native, &native));
  EXPECT_EQ(AAX_CTypeID(native), AAX_FourCharCode("Test") + 2);
  EXPECT_EQ(Host.Collection().GetPackageNames(), std::vector<std::string>{"Toy"});
}

// Descriptions a host must not accept, each with the problem it reports.
AAX_Result DescribeWith(AAX_ICollection* collection,
                        void (*spoil)(AAX_IEffectDescriptor*, AAX_IComponentDescriptor*)) {
  AAX_IEffectDescriptor* effect = collection->NewDescriptor();
  effect->AddName("Bad");
  AAX_IComponentDescriptor* component = effect->NewComponentDescriptor();
  component->AddAudioIn(0);
  component->AddAudioOut(2);
  component->AddAudioBufferLength(3);
  spoil(effect, component);
  collection->AddEffect("Bad", effect);
  collection->SetManufacturerName("M");
  collection->AddPackageName("P");
  return AAX_SUCCESS;
}
void NoProcess(AAX_IEffectDescriptor* effect, AAX_IComponentDescriptor* component) { effect->AddComponent(component); }
void Process(void* const[], const void*) {}
void AddProperties(AAX_IComponentDescriptor* component, AAX_CPropertyValue in, AAX_CPropertyValue native) {
  AAX_IPropertyMap* map = component->NewPropertyMap();
  map->AddProperty(AAX_eProperty_ManufacturerID, 1);
  map->AddProperty(AAX_eProperty_ProductID, 2);
  map->AddProperty(AAX_eProperty_PlugInID_Native, native);
  map->AddProperty(AAX_eProperty_InputStemFormat, in);
  map->AddProperty(AAX_eProperty_OutputStemFormat, AAX_eStemFormat_Mono);
  component->AddProcessProc_Native(&Process, map, nullptr, nullptr);
}
void BadStem(AAX_IEffectDescriptor* effect, AAX_IComponentDescriptor* component) {
  AddProperties(component, 7, 1);
  effect->AddComponent(component);
}
void FieldTwice(AAX_IEffectDescriptor* effect, AAX_IComponentDescriptor* component) {
  component->AddPrivateData(3, 8, 0);
  AddProperties(component, AAX_eStemFormat_Mono, 1);
  effect->AddComponent(component);
}
void NativeIdTwice(AAX_IEffectDescriptor* effect, AAX_IComponentDescriptor* component) {
  AddProperties(component, AAX_eStemFormat_Mono, 1);
  effect->AddComponent(component);
  AAX_IComponentDescriptor* second = effect->NewComponentDescriptor();
  second->AddAudioIn(0);
  second->AddAudioOut(2);
  second->AddAudioBufferLength(3);
  AddProperties(second, AAX_eStemFormat_Stereo, 1);
  effect->AddComponent(second);
}
void NoComponent(AAX_IEffectDescriptor*, AAX_IComponentDescriptor*) {}
void FieldOutOfRange(AAX_IEffectDescriptor* effect, AAX_IComponentDescriptor* component) {
  component->AddDataInPort(64, 4, 1);
  AddProperties(component, AAX_eStemFormat_Mono, 1);
  effect->AddComponent(component);
}

TEST(FakeAAXHostCheck, ReportsUnusableDescriptions) {
  const struct {
    AAX_Result (*Describe)(AAX_ICollection*);
    const char* Problem;
  } cases[] = {
      {[](AAX_ICollection* c) { return DescribeWith(c, &NoProcess); }, "exactly one process procedure"},
      {[](AAX_ICollection* c) { return DescribeWith(c, &BadStem); }, "property 51 is no stem format"},
      {[](AAX_ICollection* c) { return DescribeWith(c, &FieldTwice); }, "field 3 declared twice"},
      {[](AAX_ICollection* c) { return DescribeWith(c, &NativeIdTwice); }, "used twice"},
      {[](AAX_ICollection* c) { return DescribeWith(c, &NoComponent); }, "no component"},
      {[](AAX_ICollection* c) { return DescribeWith(c, &FieldOutOfRange); }, "field index 64 out of range"},
      {[](AAX_ICollection* c) { return DescribeWith(c, &NoProcess); }, "no effect-parameters creation procedure"},
  };
  for (const auto& c : cases) {
    FakeAAXHost host;
    ASSERT_EQ(host.Describe(c.Describe), AAX_SUCCESS);
    const std::vector<std::string> problems = host.CheckDescription();
    bool found = false;
    for (const std::string& problem : problems) found = found || problem.find(c.Problem) != std::string::npos;
    EXPECT_TRUE(found) << "expected a problem containing \"" << c.Problem << "\"";
    EXPECT_EQ(host.CreateInstance("Bad", 0), nullptr);
    EXPECT_FALSE(host.LastError().empty());
  }
}

TEST_F(FakeAAXHostTest, CreatesInitialisesAndDestroysInstances) {
  const int32_t before = ToyAAXEffect::Live;
  Host.SetSampleRate(96000.0f);
  FakeAAXInstance* instance = Host.CreateInstance("Toy", AAX_eStemFormat_Mono, AAX_eStemFormat_Stereo);
  ASSERT_NE(instance, nullptr) << Host.LastError();
  EXPECT_EQ(ToyAAXEffect::Live, before + 1);
  EXPECT_EQ(Toy(instance)->SampleRate, 96000.0f);
  EXPECT_EQ(instance->InputChannelCount(), 1);
  EXPECT_EQ(instance->OutputChannelCount(), 2);
  int32_t count = 0;
  instance->Effect()->GetNumberOfParameters(&count);
  EXPECT_EQ(count, 2);
  // ResetFieldData ran on the private data after initialisation.
  ToyAAXEffect* stored = nullptr;
  std::memcpy(&stored, instance->PrivateData(7), sizeof stored);
  EXPECT_EQ(stored, Toy(instance));

  EXPECT_EQ(Host.CreateInstance("Toy", AAX_eStemFormat_Stereo, AAX_eStemFormat_Mono), nullptr);
  EXPECT_EQ(Host.CreateInstance("Toy", 3), nullptr);
  EXPECT_EQ(Host.CreateInstance("Other", 0), nullptr);
  EXPECT_EQ(Host.Describe(&ToyAAXDescribe), AAX_ERROR_NULL_OBJECT);  // instances still live

  Host.DestroyInstance(instance);
  EXPECT_EQ(ToyAAXEffect::Live, before);
  EXPECT_TRUE(Host.Instances().empty());
}

TEST_F(FakeAAXHostTest, ProcessesSeveralInstancesWithTheirOwnContexts) {
  FakeAAXInstance* mono = Host.CreateInstance("Toy", 0);
  FakeAAXInstance* wide = Host.CreateInstance("Toy", 1);
  FakeAAXInstance* stereo = Host.CreateInstance("Toy", 2);
  ASSERT_TRUE(mono && wide && stereo) << Host.LastError();
  stereo->RequestParameter(ToyGainID, 0.25);  // gain 0.5, answered at once by the host
  const int32_t frames = 16;
  for (FakeAAXInstance* instance : {mono, wide, stereo})
    for (int32_t c = 0; c < instance->InputChannelCount(); ++c)
      for (int32_t i = 0; i < frames; ++i) instance->Input(c)[i] = float(c + 1) * float(i);
  mono->QueueMIDI({3, 3, {0x90, 60, 100, 0}, false});
  mono->QueueMIDI({9, 3, {0x80, 60, 0, 0}, false});
  stereo->QueueMIDI({0, 3, {0x91, 40, 90, 0}, false});

  FakeAAXInstance* const all[] = {mono, wide, stereo};
  ASSERT_TRUE(Host.ProcessBlock(all, frames)) << Host.LastError();
  for (FakeAAXInstance* instance : all) EXPECT_EQ(Toy(instance)->Blocks, 1);
  EXPECT_EQ(mono->Output(0)[5], 5.0f);
  EXPECT_EQ(wide->Output(1)[5], 5.0f);    // the mono input feeds both outputs
  EXPECT_EQ(stereo->Output(1)[4], 4.0f);  // 2 * 4 * 0.5

  ASSERT_EQ(mono->PostedMIDI().size(), 2u);
  EXPECT_EQ(mono->PostedMIDI()[0].mTimestamp, 3u);
  EXPECT_EQ(mono->PostedMIDI()[0].mData[1], 67);
  EXPECT_EQ(mono->PostedMIDI()[1].mData[0], 0x80);
  EXPECT_TRUE(wide->PostedMIDI().empty());
  ASSERT_EQ(stereo->PostedMIDI().size(), 1u);
  EXPECT_EQ(stereo->PostedMIDI()[0].mData[1], 47);

  // Queued MIDI is used once; a block of 0 samples still runs.
  ASSERT_TRUE(Host.ProcessBlock(all, 0));
  EXPECT_TRUE(mono->PostedMIDI().empty());
  EXPECT_EQ(Toy(mono)->Blocks, 2);
}

TEST_F(FakeAAXHostTest, RefusesBadBlocks) {
  FakeAAXInstance* instance = Host.CreateInstance("Toy", 0);
  ASSERT_NE(instance, nullptr);
  FakeAAXInstance* const one[] = {instance};
  EXPECT_FALSE(Host.ProcessBlock(one, Host.GetMaxBlockSize() + 1));
  EXPECT_FALSE(Host.ProcessBlock(one, -1));
  FakeAAXHost other;
  EXPECT_FALSE(other.ProcessBlock(one, 8));
  EXPECT_EQ(Toy(instance)->Blocks, 0);
}

TEST_F(FakeAAXHostTest, AMissingAudioInputFieldIsNull) {
  FakeAAXInstance* instance = Host.CreateInstance("Toy", 0);
  ASSERT_NE(instance, nullptr);
  instance->Input(0)[0] = 1.0f;
  instance->SetAudioInputMissing(true);
  FakeAAXInstance* const one[] = {instance};
  ASSERT_TRUE(Host.ProcessBlock(one, 4));
  EXPECT_EQ(instance->Output(0)[0], 0.0f);  // the toy writes silence without input
}

TEST_F(FakeAAXHostTest, AutomationRequestsAreAnsweredAndPacketsReachThePorts) {
  FakeAAXInstance* instance = Host.CreateInstance("Toy", 0);
  ASSERT_NE(instance, nullptr);
  FakeAAXInstance* const one[] = {instance};
  ASSERT_TRUE(Host.ProcessBlock(one, 1));
  EXPECT_EQ(PortFloat(instance, ToyGainPort), 1.0f);  // initial values posted by the first dispatch
  EXPECT_EQ(instance->PostedPackets().size(), 2u);

  instance->Effect()->TouchParameter(ToyGainID);
  EXPECT_EQ(instance->TouchedParameters(), std::vector<std::string>{ToyGainID});
  EXPECT_EQ(instance->RequestParameter(ToyGainID, 0.75), AAX_SUCCESS);
  instance->Effect()->ReleaseParameter(ToyGainID);
  EXPECT_TRUE(instance->TouchedParameters().empty());
  ASSERT_EQ(instance->AutomationEvents().size(), 3u);
  EXPECT_EQ(instance->AutomationEvents()[1].EventKind, FakeAAXAutomationEvent::SetValueRequest);
  EXPECT_EQ(instance->AutomationEvents()[1].Value, 0.75);
  EXPECT_DOUBLE_EQ(instance->NormalizedValue(ToyGainID), 0.75);
  ASSERT_TRUE(Host.ProcessBlock(one, 1));
  EXPECT_EQ(PortFloat(instance, ToyGainPort), 1.5f);
  EXPECT_EQ(instance->PostedPackets().size(), 3u);  // only the changed parameter

  instance->SetDeferAutomation(true);
  instance->RequestParameter(cDefaultMasterBypassID, 1.0);
  EXPECT_DOUBLE_EQ(instance->NormalizedValue(cDefaultMasterBypassID), 0.0);
  instance->DeliverAutomation();
  EXPECT_DOUBLE_EQ(instance->NormalizedValue(cDefaultMasterBypassID), 1.0);
  ASSERT_TRUE(Host.ProcessBlock(one, 1));
  EXPECT_EQ(instance->PortData(4), (std::vector<unsigned char>{1, 0, 0, 0}));

  // Automation playback reaches the parameter directly.
  EXPECT_EQ(instance->ApplyParameter(ToyGainID, 0.25), AAX_SUCCESS);
  EXPECT_FLOAT_EQ(instance->HostParameter(ToyGainID)->GetNormalizedValue(), 0.25f);
  EXPECT_EQ(instance->ApplyParameter("nothing", 0.25), AAX_ERROR_INVALID_PARAMETER_ID);
}

TEST_F(FakeAAXHostTest, NotificationsAndChunksRoundTrip) {
  FakeAAXInstance* first = Host.CreateInstance("Toy", 2);
  FakeAAXInstance* second = Host.CreateInstance("Toy", 2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->NotifyText(AAX_eNotificationEvent_TrackNameChanged, "Lead Vocal"), AAX_SUCCESS);
  EXPECT_EQ(first->Notify(AAX_eNotificationEvent_EnteringOfflineMode, nullptr, 0), AAX_SUCCESS);
  EXPECT_EQ(Toy(first)->TrackName, "Lead Vocal");
  EXPECT_EQ(Toy(first)->Notifications, (std::vector<AAX_CTypeID>{AAX_eNotificationEvent_TrackNameChanged,
                                                                 AAX_eNotificationEvent_EnteringOfflineMode}));
  first->RequestParameter(ToyGainID, 0.9);
  first->RequestParameter(cDefaultMasterBypassID, 1.0);

  AAX_Result result = -1;
  const std::vector<FakeAAXChunkData> chunks = first->SaveChunks(&result);
  EXPECT_EQ(result, AAX_SUCCESS);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].ID, AAX_ControlStateChunkID);
  EXPECT_EQ(chunks[1].ID, ToyChunkID);
  EXPECT_EQ(std::string(chunks[1].Bytes.begin(), chunks[1].Bytes.end()), "Lead Vocal");

  for (const FakeAAXChunkData& chunk : chunks) EXPECT_EQ(second->LoadChunk(chunk), AAX_SUCCESS);
  EXPECT_DOUBLE_EQ(second->NormalizedValue(ToyGainID), first->NormalizedValue(ToyGainID));
  EXPECT_DOUBLE_EQ(second->NormalizedValue(cDefaultMasterBypassID), 1.0);
  EXPECT_EQ(Toy(second)->TrackName, "Lead Vocal");

  FakeAAXChunkData unknown{AAX_FourCharCode("None"), {}};
  EXPECT_EQ(second->LoadChunk(unknown), AAX_ERROR_INVALID_CHUNK_ID);
  EXPECT_EQ(second->ReadChunk(unknown.ID, &unknown), AAX_ERROR_INVALID_CHUNK_ID);
  // A chunk read without asking its size first.
  FakeAAXChunkData direct;
  EXPECT_EQ(first->ReadChunk(AAX_ControlStateChunkID, &direct, /*askSize*/ false), AAX_SUCCESS);
  EXPECT_EQ(direct.Bytes, chunks[0].Bytes);
}

TEST_F(FakeAAXHostTest, CreatesTheGUIThroughItsProcedure) {
  const int32_t before = ToyAAXGUI::Live;
  {
    std::unique_ptr<AAX_CEffectGUI> gui = Host.CreateGUI("Toy");
    EXPECT_NE(dynamic_cast<ToyAAXGUI*>(gui.get()), nullptr);
    EXPECT_EQ(ToyAAXGUI::Live, before + 1);
  }
  EXPECT_EQ(ToyAAXGUI::Live, before);
  EXPECT_EQ(Host.CreateGUI("Other"), nullptr);
}

TEST_F(FakeAAXHostTest, SideChainAndAuxiliaryOutputsShapeTheContext) {
  ToyAAXCurrentConfig().SideChain = true;
  ToyAAXCurrentConfig().AuxStereoOutputs = 2;
  ToyAAXCurrentConfig().MIDIInput = false;
  FakeAAXHost host;
  ASSERT_EQ(host.Describe(&ToyAAXDescribe), AAX_SUCCESS);
  EXPECT_TRUE(host.CheckDescription().empty());
  FakeAAXInstance* instance = host.CreateInstance("Toy", AAX_eStemFormat_Stereo, AAX_eStemFormat_Stereo);
  ASSERT_NE(instance, nullptr) << host.LastError();
  EXPECT_EQ(instance->InputChannelCount(), 3);   // two channels and the side chain
  EXPECT_EQ(instance->OutputChannelCount(), 6);  // two channels and two stereo stems
  void* const* fields = static_cast<void* const*>(instance->Context());
  EXPECT_EQ(*static_cast<const int32_t*>(fields[1]), 2);
  EXPECT_EQ(static_cast<float* const*>(fields[0])[2], instance->Input(2));
  EXPECT_EQ(fields[5], nullptr);  // no MIDI input declared
  EXPECT_NE(fields[6], nullptr);
}

TEST_F(FakeAAXHostTest, TransportAnswersOnlyOnSuccess) {
  FakeAAXInstance* instance = Host.CreateInstance("Toy", 0);
  ASSERT_NE(instance, nullptr);
  AAX_ITransport* transport = instance->Effect()->Transport();
  ASSERT_EQ(transport, &Host.Transport());
  Host.Transport().Tempo = 90.0;
  Host.Transport().TickPosition = 3 * AAX_TicksPerQuarterNote;
  Host.Transport().MeterResult = AAX_ERROR_NULL_OBJECT;
  double tempo = -1;
  int64_t ticks = 0;
  int32_t numerator = 4, denominator = 4;
  EXPECT_EQ(transport->GetCurrentTempo(&tempo), AAX_SUCCESS);
  EXPECT_EQ(tempo, 90.0);
  EXPECT_EQ(transport->GetCurrentTickPosition(&ticks), AAX_SUCCESS);
  EXPECT_EQ(ticks, 2880000);
  Host.Transport().Numerator = 0;
  EXPECT_EQ(transport->GetCurrentMeter(&numerator, &denominator), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(numerator, 4);  // untouched by a failing query
  EXPECT_EQ(Host.Transport().QueryCount, 3);
}

}  // namespace
