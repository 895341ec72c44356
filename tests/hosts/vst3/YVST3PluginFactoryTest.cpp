// The factory and the creation entry, in process: the records a host reads,
// the factory's life, and instances built through the stand-in product.

#include "hosts/vst3/YVST3PluginFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ReportCapture.h"
#include "VST3AdapterTestSupport.h"
#include "YVST3TestHost.h"

using namespace YVST3;

namespace {

std::string Field(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

class VST3Factory : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(YVST3PluginFactory::Current(), nullptr) << "a factory outlived an earlier test";
    factory = YVST3Ptr<IPluginFactory>(GetPluginFactory());
    ASSERT_TRUE(factory);
  }
  void TearDown() override {
    VST3ProductStandIn::FailCreation = false;
    factory.Reset();
    EXPECT_EQ(YVST3PluginFactory::Current(), nullptr);
  }

  YVST3Ptr<IPluginFactory> factory;
  ReportCapture reports;
};

TEST_F(VST3Factory, ExportsAnswerAsTheHostsExpect) {
  EXPECT_TRUE(ModuleEntry(nullptr));
  EXPECT_TRUE(ModuleExit());
  // Two calls give the same object, the second with one more reference.
  auto* again = GetPluginFactory();
  EXPECT_EQ(again, factory.Get());
  EXPECT_EQ(YVST3PluginFactory::Current()->GetReferenceCount(), 2u);
  again->release();
  EXPECT_EQ(YVST3PluginFactory::Current()->GetReferenceCount(), 1u);

  // The last release ends the factory; the next call makes a new one.
  factory.Reset();
  EXPECT_EQ(YVST3PluginFactory::Current(), nullptr);
  factory = YVST3Ptr<IPluginFactory>(GetPluginFactory());
  ASSERT_TRUE(factory);
  EXPECT_EQ(factory->countClasses(), 1);
}

TEST_F(VST3Factory, AnswersTheFactoryInterfacesOnly) {
  struct Case {
    YVST3Uid iid;
    bool answered;
  };
  for (const Case& c : {Case{FUnknown::iid, true}, Case{IPluginFactory::iid, true}, Case{IPluginFactory2::iid, true},
                        Case{IPluginFactory3::iid, true}, Case{IComponent::iid, false}}) {
    void* face = nullptr;
    EXPECT_EQ(factory->queryInterface(c.iid.Data(), &face) == kResultOk, c.answered);
    if (face) static_cast<FUnknown*>(face)->release();
  }
}

TEST_F(VST3Factory, RecordsNameTheOneEffectClass) {
  PFactoryInfo info;
  std::memset(&info, 0x55, sizeof info);
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_EQ(Field(info.vendor, sizeof info.vendor), "Corvane");
  // No address is offered until the vendor has real ones.
  EXPECT_TRUE(Field(info.url, sizeof info.url).empty());
  EXPECT_TRUE(Field(info.email, sizeof info.email).empty());
  EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);

  auto factory2 = YVST3Ptr<IPluginFactory2>::Query(factory.Get());
  ASSERT_TRUE(factory2);
  PClassInfo2 klass;
  std::memset(&klass, 0x55, sizeof klass);
  ASSERT_EQ(factory2->getClassInfo2(0, &klass), kResultOk);
  EXPECT_EQ(std::string(klass.cid, 16), "CoVaaproTaWkTaWk");
  EXPECT_EQ(klass.cardinality, 0x7FFFFFFF);
  EXPECT_EQ(Field(klass.category, sizeof klass.category), "Audio Module Class");
  EXPECT_EQ(Field(klass.name, sizeof klass.name), "Tarnwick");
  EXPECT_EQ(klass.classFlags, 0u);
  EXPECT_EQ(Field(klass.subCategories, sizeof klass.subCategories), "Fx");
  EXPECT_EQ(Field(klass.vendor, sizeof klass.vendor), "Corvane") << "hosts that show only the class's vendor";
  EXPECT_EQ(Field(klass.version, sizeof klass.version), "2.9");
  EXPECT_EQ(Field(klass.sdkVersion, sizeof klass.sdkVersion), "VST 3.6.5");
  EXPECT_EQ(factory2->getClassInfo2(1, &klass), kInvalidArgument);

  PClassInfo plain;
  ASSERT_EQ(factory->getClassInfo(0, &plain), kResultOk);
  EXPECT_EQ(std::memcmp(plain.cid, klass.cid, 16), 0);
  EXPECT_EQ(Field(plain.name, sizeof plain.name), "Tarnwick");

  auto factory3 = YVST3Ptr<IPluginFactory3>::Query(factory.Get());
  ASSERT_TRUE(factory3);
  PClassInfoW wide;
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_EQ(VST3TextToUtf8(wide.name, PClassInfo::kNameSize), "Tarnwick");
  EXPECT_EQ(VST3TextToUtf8(wide.sdkVersion, PClassInfo2::kVersionSize), "VST 3.6.5");
  EXPECT_EQ(VST3TextToUtf8(wide.vendor, PClassInfo2::kVendorSize), "Corvane");
  EXPECT_EQ(Field(wide.subCategories, sizeof wide.subCategories), "Fx");
}

TEST_F(VST3Factory, EachInstanceIsItsOwnAdapterAroundItsOwnPlugin) {
  const int32_t before = VST3ProductStandIn::Created.load();
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(factory->createInstance(YVST3ClassId.Data(), IComponent::iid.Data(), &first), kResultOk);
  ASSERT_EQ(factory->createInstance(YVST3ClassId.Data(), IAudioProcessor::iid.Data(), &second), kResultOk);
  YVST3Ptr<IComponent> a(static_cast<IComponent*>(first));
  YVST3Ptr<IAudioProcessor> b(static_cast<IAudioProcessor*>(second));
  EXPECT_EQ(VST3ProductStandIn::Created.load(), before + 2);

  auto processorOfA = YVST3Ptr<IAudioProcessor>::Query(a.Get());
  ASSERT_TRUE(processorOfA);
  auto* adapterA = AdapterOf(processorOfA);
  auto* adapterB = AdapterOf(b);
  EXPECT_NE(adapterA, adapterB);
  EXPECT_NE(adapterA->GetPlugin(), adapterB->GetPlugin());
  EXPECT_EQ(Utf8Of(adapterA->FormatName), "VST3");
  EXPECT_EQ(Utf8Of(adapterA->GetPlugin()->GetProductName()), "Tarnwick");
  // The host holds the only reference besides our query.
  EXPECT_EQ(adapterA->GetReferenceCount(), 2u);
  EXPECT_EQ(adapterB->GetReferenceCount(), 1u);
}

TEST_F(VST3Factory, RefusedCreationLeavesNothingBehind) {
  struct Case {
    const char* name;
    YVST3Uid cid;
    YVST3Uid iid;
    bool fail;
  };
  const Case cases[] = {
      {"another class", YVST3Uid::FromWords(1, 2, 3, 4), IComponent::iid, false},
      {"an interface the adapter lacks", YVST3ClassId, IPluginFactory::iid, false},
      {"the product cannot be built", YVST3ClassId, IComponent::iid, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VST3ProductStandIn::FailCreation = c.fail;
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(c.cid.Data(), c.iid.Data(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
  }
  VST3ProductStandIn::FailCreation = true;
  EXPECT_EQ(YVST3DispatchCreateInstance(nullptr, "Tarnwick", ""), nullptr);
  // A framework exception is quiet; the leak checker sees anything left over.
  EXPECT_TRUE(ReportCapture::Get().empty());
}

TEST_F(VST3Factory, CreationEntryHandsOutTheProcessorFace) {
  FUnknown* made = YVST3DispatchCreateInstance(nullptr, "Tarnwick", "");
  ASSERT_NE(made, nullptr);
  void* processor = nullptr;
  ASSERT_EQ(made->queryInterface(IAudioProcessor::iid.Data(), &processor), kResultOk);
  EXPECT_EQ(processor, static_cast<void*>(made));
  static_cast<FUnknown*>(processor)->release();
  EXPECT_EQ(made->release(), 0u);
}

}  // namespace
