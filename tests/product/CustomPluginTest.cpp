// The product's plug-in object: its class layers and the description it
// loads when it is constructed.

#include "product/CustomPlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProductTestSupport.h"
#include "ReportCapture.h"
#include "plugin/YPluginCreation.h"
#include "plugin/YPluginCreationInfo.h"
#include "system/YHashedName.h"

namespace {

std::string Ascii(const YString& text) { return Utf8Of(text); }

// A module for plug-ins the tests construct directly.
class ModuleScope {
 public:
  ModuleScope() : Module(YModule::Acquire(YString("Tarnwick"))) {}
  ~ModuleScope() { YModuleDecRef(Module); }
  ModuleScope(const ModuleScope&) = delete;
  ModuleScope& operator=(const ModuleScope&) = delete;
  YPluginCreationInfo Creation() const { return YPluginCreationInfo(YString("Tarnwick"), YString()); }

 private:
  YModule* Module;
};

std::unique_ptr<CustomPlugin> CreateProduct() {
  std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin("Tarnwick", "");
  auto* product = dynamic_cast<CustomPlugin*>(plugin.get());
  if (product == nullptr) return nullptr;
  plugin.release();
  return std::unique_ptr<CustomPlugin>(product);
}

TEST(CustomPluginDescription, TheProductHoldsItsEmbeddedDescription) {
  std::unique_ptr<CustomPlugin> product = CreateProduct();
  ASSERT_NE(product, nullptr);
  const YPluginDescription& d = product->GetDescription();

  EXPECT_EQ(Ascii(d.GetProductName(YString("fallback"))), "Tarnwick");
  EXPECT_EQ(Ascii(d.GetCompany(YString("fallback"))), "Corvane");
  EXPECT_EQ(Ascii(d.GetValueText()).find("IN OUT Dry/Wet Charge Tone Anodize Magnetize"), 0u);

  struct Number {
    const char* what;
    int32_t value;
    int32_t expected;
  };
  const Number numbers[] = {
      {"publicmulti", d.GetPublicMultiCount(), 7},
      {"multi", d.GetMultiCount(), 10},
      {"mod", d.GetModulatorCount(), 2},
      {"midi", d.GetMidiControllerCount(), 0},
      {"sidechain", d.GetSidechain(), 0},
      {"maxoversampling", d.GetMaxOversampling(), 1},
      {"smartinterpolation", d.GetSmartInterpolation(), 256},
      {"presetfolders", d.GetPresetFoldersEnabled(), 0},
      {"demonoising", d.GetDenoising(), 0},
      {"resizable (absent)", d.GetResizable(), 1},
      {"resetonpreset (absent)", d.GetResetOnPreset(), 0},
  };
  for (const Number& n : numbers) EXPECT_EQ(n.value, n.expected) << n.what;

  const uint32_t colors[] = {0x7F4B00FFu, 0x171717FFu, 0xFFFFFFFFu, 0x00497FFFu};
  for (int32_t i = 0; i < 4; ++i) {
    uint32_t rgba = 0;
    EXPECT_TRUE(d.GetColor(i, rgba)) << i;
    EXPECT_EQ(rgba, colors[i]) << i;
  }
  EXPECT_TRUE(d.GetCeilingParameter().IsEmpty());
  EXPECT_EQ(product->CeilingParameter, nullptr);

  YArray<YPluginControlDescription, 1> controls;
  d.GetControls(controls);
  ASSERT_EQ(controls.GetCount(), 34);
  EXPECT_EQ(Ascii(controls[0].target), "a");
  EXPECT_EQ(Ascii(controls[9].type), "slider");
  EXPECT_EQ(controls[9].height, 560);
  EXPECT_EQ(Ascii(controls[26].image), "glasslogoSKLOTHROUGH");
  EXPECT_EQ(Ascii(controls[33].type), "text");

  // Snapshot A is current and shown on its switch.
  EXPECT_EQ(d.CurrentSnapshot, YPluginDescription::SnapshotA);
  EXPECT_EQ(d.SnapshotSwitchA.GetNumber(), 1);
  EXPECT_EQ(d.SnapshotSwitchB.GetNumber(), 0);

  // The product's document sets no automation option: all defaults.
  const YAutomationOptions& options = product->GetAutomationOptions();
  EXPECT_EQ(options.ModularExMods, 1);
  EXPECT_EQ(options.ModularExMPs, 0);
  EXPECT_EQ(options.DynamicsAutomateEq, 0);
}

TEST(CustomPluginDescription, AutomationOptionsComeFromTheLoadedRoot) {
  // Names in other letter cases; 8-bit fields keep the low byte.
  DescriptionBytesScope bytes(
      BytesOf("<plugin name=\"Other\" MODULAREXMODS=\"3\" modularexmps=\"5\" DynamicsAutomateEq=\"257\" "
              "OscAutomateHarmonics=\"1\"/>"));
  std::unique_ptr<CustomPlugin> product = CreateProduct();
  ASSERT_NE(product, nullptr);
  const YAutomationOptions& options = product->GetAutomationOptions();
  EXPECT_EQ(options.ModularExMods, 3);
  EXPECT_EQ(options.ModularExMPs, 5);
  EXPECT_EQ(options.DynamicsAutomateEq, 1);
  EXPECT_EQ(options.OscAutomateHarmonics, 1);
  EXPECT_EQ(options.OscAutomateCustomShape, 0);
  EXPECT_EQ(Ascii(product->GetDescription().GetProductName(YString())), "Other");
  // The class name is the product's whatever the document says.
  EXPECT_EQ(Ascii(product->GetClassName()), "Tarnwick");
}

TEST(CustomPluginLayers, EachLayerNamesItselfAndTheProductNameWins) {
  ModuleScope module;
  struct Case {
    const char* layer;
    std::unique_ptr<YAudioPlugin> plugin;
    const char* className;
    const char* name;
  };
  Case cases[] = {
      {"YXXXPlugin", std::make_unique<YXXXPlugin>(module.Creation(), 3), "YXXX", "YXXX"},
      {"YXXX1Plugin", std::make_unique<YXXX1Plugin>(module.Creation()), "YXXX1", "YXXX"},
      {"CustomPlugin", std::make_unique<CustomPlugin>(module.Creation()), "Tarnwick", "Tarnwick"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    EXPECT_EQ(Ascii(c.plugin->GetClassName()), c.className);
    EXPECT_EQ(Ascii(c.plugin->GetName()), c.name);
    EXPECT_TRUE(c.plugin->GetCategory().IsEmpty());
  }
}

TEST(CustomPluginLayers, DefaultsOfTheGenericLayers) {
  ModuleScope module;
  YXXXPlugin first(module.Creation(), 3);
  EXPECT_EQ(first.RowCount, 3);
  EXPECT_EQ(Ascii(first.SidechainName), "Sidechain");
  EXPECT_EQ(first.Options.MultiParameterCount, 32);
  EXPECT_EQ(first.Options.ModulatorCount, 4);
  EXPECT_EQ(first.InputBusCount, 2);
  EXPECT_NE(first.FxFlags & YAudioPluginWithFX::FxMetersOn, 0);
  EXPECT_GT(first.GetModuleTypeCount(), 0);

  CustomPlugin product(module.Creation());
  EXPECT_EQ(product.RowCount, 6);
  EXPECT_EQ(product.Options.MultiParameterCount, 100);
  EXPECT_EQ(product.Options.PreferredMultiParameterCount, 128);
  EXPECT_EQ(product.Options.ModulatorCount, 16);
  EXPECT_EQ(product.Options.MIDIControllerCount, 128);
  EXPECT_EQ(product.Options.SetupFlags & YPluginOptions::ResetOnPreset, 0);
  // Its description asks for no side chain: one input bus, named "In".
  EXPECT_EQ(product.InputBusCount, 1);
  EXPECT_EQ(Ascii(product.GetInputBusName(0)), "In");
  // Without surround in the process-wide configuration: mono and stereo.
  EXPECT_EQ(product.Options.MaxChannels, 2);
}

TEST(CustomPluginLayers, ProductDestroyedWithoutInitializeLeavesNothing) {
  {
    std::unique_ptr<CustomPlugin> product = CreateProduct();
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(YModule::GetModuleCount(), 1);
  }
  EXPECT_EQ(YModule::GetModuleCount(), 0);
  EXPECT_FALSE(FrameworkStarted());
}

TEST(CustomPluginLayers, InitializedProductRunsAndIsDestroyedThroughItsHost) {
  auto host = std::make_unique<ProductTestHost>();
  host->AttachPlugin(CreateProductPlugin("Tarnwick", ""), YString("VST"));
  auto* product = dynamic_cast<CustomPlugin*>(host->GetPlugin());
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(product->GetRowCount(), 6);
  // The description's "midi" is 0: no MIDI controller links or note controllers.
  EXPECT_EQ(product->Options.MIDIControllerCount, 0);
  EXPECT_TRUE(product->Controllers.IsEmpty());
  EXPECT_EQ(host->FormatName, YString("VST"));
  EXPECT_TRUE(RunBlocks(*host, 3, 64));
  host.reset();
  EXPECT_EQ(YModule::GetModuleCount(), 0);
}

}  // namespace
