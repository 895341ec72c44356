// The product library as an AAX host meets it: loaded at run time, described
// through its registration entry, instances made through the described
// creation procedure and run through the exported process callback.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "FakeAAXHost.h"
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

}  // namespace
