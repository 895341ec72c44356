// The creation road every host entry takes: names -> module -> creation
// information -> the product's plug-in object, and the framework's start
// and stop around it.

#include "plugin/YPluginCreation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProductTestSupport.h"
#include "ReportCapture.h"
#include "core/YException.h"
#include "plugin/YPluginCreationInfo.h"
#include "product/TarnwickDescription.h"

namespace {

class ProductCreationRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(YModule::GetModuleCount(), 0);
    ASSERT_FALSE(FrameworkStarted());
  }
  void TearDown() override {
    EXPECT_EQ(YModule::GetModuleCount(), 0);
    EXPECT_FALSE(FrameworkStarted());
  }
  ReportCapture Reports;
};

TEST_F(ProductCreationRoad, CreateUseAndReleaseStartsAndStopsTheFrameworkEachTime) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    {
      auto host = std::make_unique<ProductTestHost>();
      std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin("Tarnwick", "");
      ASSERT_NE(plugin, nullptr);
      EXPECT_TRUE(FrameworkStarted());
      EXPECT_EQ(YModule::GetModuleCount(), 1);
      YModule* module = plugin->GetModule();
      ASSERT_NE(module, nullptr);
      EXPECT_EQ(module, YModule::Find(YString("Tarnwick")));
      // Held by the plug-in alone: the road's own reference is gone.
      EXPECT_EQ(module->GetRefCount(), 1);

      YAudioPlugin* raw = plugin.get();
      host->AttachPlugin(std::move(plugin), YString("VST3"));
      EXPECT_EQ(host->GetPlugin(), raw);
      EXPECT_EQ(module->GetRefCount(), 2);
      EXPECT_TRUE(RunBlocks(*host, 4, 256));
      // The blocks went through the plug-in's block path, none passed by.
      EXPECT_EQ(raw->PassThroughCount.load(), 0);
      host.reset();
    }
    EXPECT_EQ(YModule::GetModuleCount(), 0);
    EXPECT_FALSE(FrameworkStarted());
  }
  EXPECT_TRUE(ReportCapture::Get().empty());
}

TEST_F(ProductCreationRoad, InstancesShareOneModuleAndTheLastReleaseStopsTheFramework) {
  std::unique_ptr<YAudioPlugin> first = CreateProductPlugin("Tarnwick", "");
  // The registry ignores letter case.
  std::unique_ptr<YAudioPlugin> second = CreateProductPlugin("TARNWICK", "");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->GetModule(), second->GetModule());
  EXPECT_EQ(YModule::GetModuleCount(), 1);

  // The second one still works after the first has gone.
  first.reset();
  EXPECT_TRUE(FrameworkStarted());
  auto host = std::make_unique<ProductTestHost>();
  host->AttachPlugin(std::move(second), YString("AAX"));
  EXPECT_TRUE(RunBlocks(*host, 2, 128));
  host.reset();
}

TEST_F(ProductCreationRoad, NamesBecomeOneUnitPerByte) {
  struct Case {
    const char* product;
    const char* sub;
    std::u16string expectedProduct;
    std::u16string expectedSub;
  };
  // 0xC3 0xA9 is "é" in UTF-8: the road applies no decoding, so it stays
  // two units.
  const Case cases[] = {
      {"Tarnwick", "", u"Tarnwick", u""},
      {"Tarnwick", "Mono", u"Tarnwick", u"Mono"},
      {"Tarnwick\xC3\xA9", "\xFF", u"Tarnwick\u00C3\u00A9", u"\u00FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin(c.product, c.sub);
    ASSERT_NE(plugin, nullptr);
    const YString& product = plugin->GetProductName();
    const YString& sub = plugin->GetSubName();
    EXPECT_EQ(std::u16string(product.WideChars(), size_t(product.GetLength())), c.expectedProduct);
    EXPECT_EQ(std::u16string(sub.WideChars(), size_t(sub.GetLength())), c.expectedSub);
    EXPECT_EQ(plugin->GetModule()->GetName(), product);
  }
}

TEST_F(ProductCreationRoad, APluginThatWasNeverAttachedReleasesTheModuleItself) {
  std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin("Tarnwick", "");
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(FrameworkStarted());
  plugin.reset();
  // TearDown checks that nothing is left.
}

// Damaged description documents. Each must end creation with exactly one
// warning naming the product and the loader's message, pass the exception
// on and leave nothing behind.
struct DamagedDescription {
  const char* name;
  std::vector<unsigned char> bytes;
};

std::vector<DamagedDescription> DamagedDescriptions() {
  const unsigned char* data = nullptr;
  int64_t size = 0;
  GetEmbeddedDescription(data, size);
  std::vector<unsigned char> truncated(data, data + size / 2);
  std::vector<unsigned char> flipped(data, data + size);
  for (size_t i = 2; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
  return {
      {"empty", {}},
      {"noise", {0x13, 0x37, 0xBA, 0xD0, 0x00, 0xFF, 0x42, 0x17, 0x99}},
      {"truncated", truncated},
      {"flipped", flipped},
      {"other root", BytesOf("<settings name=\"Tarnwick\"/>")},
  };
}

TEST_F(ProductCreationRoad, DamagedDescriptionGivesOneWarningAndNoPlugin) {
  for (const DamagedDescription& damaged : DamagedDescriptions()) {
    SCOPED_TRACE(damaged.name);
    ReportCapture capture;
    DescriptionBytesScope bytes(damaged.bytes);
    std::unique_ptr<YAudioPlugin> plugin;
    YString message;
    bool raised = false;
    try {
      plugin = CreateProductPlugin("Tarnwick", "");
    } catch (const YException& e) {
      raised = true;
      message = e.GetMessage();
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(plugin, nullptr);
    EXPECT_FALSE(message.IsEmpty());
    const std::vector<std::string> reports = ReportCapture::Get();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Could not create plugin Tarnwick.\n\nError: " + Utf8Of(message));
    // A failed creation does not keep the module or the framework.
    EXPECT_EQ(YModule::GetModuleCount(), 0);
    EXPECT_FALSE(FrameworkStarted());
  }
}

TEST_F(ProductCreationRoad, TheWarningNamesTheProductAsTheEntryGaveIt) {
  ReportCapture capture;
  DescriptionBytesScope bytes({0x01, 0x02, 0x03});
  EXPECT_THROW(CreateProductPlugin("tarnWICK", "Sub"), YException);
  const std::vector<std::string> reports = ReportCapture::Get();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].rfind("Could not create plugin tarnWICK.\n\nError: ", 0), 0u) << reports[0];
}

TEST_F(ProductCreationRoad, CreationAfterAFailureWorks) {
  {
    DescriptionBytesScope bytes({0x00});
    EXPECT_THROW(CreateProductPlugin("Tarnwick", ""), YException);
  }
  std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin("Tarnwick", "");
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->GetClassName(), YString("Tarnwick"));
}

}  // namespace
