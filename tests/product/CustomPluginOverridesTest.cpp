// The product's own steps of the plug-in operations: initialisation from its
// description, the macros it publishes, its settings keys and the A/B
// snapshots. Most cases put a small description of their own in place of the
// embedded one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ProductTestSupport.h"
#include "ReportCapture.h"
#include "core/YException.h"
#include "core/YVariant.h"
#include "plugin/YPluginCreation.h"
#include "plugin/YPluginCreationInfo.h"
#include "product/CustomPlugin.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

// A description with the product's counts and the given further attributes
// and child elements.
std::string Description(const std::string& attributes, const std::string& children = "",
                        const std::string& publicmulti = "7") {
  return "<plugin name=\"Tarnwick\" company=\"Corvane\" publicmulti=\"" + publicmulti +
         "\" multi=\"10\" mod=\"2\" midi=\"0\" " + attributes + ">" + children + "</plugin>";
}

// A product attached to a test host (which runs its Initialize); an empty
// description text keeps the embedded description.
struct AttachedProduct {
  explicit AttachedProduct(const std::string& description = "") {
    std::unique_ptr<DescriptionBytesScope> bytes;
    if (!description.empty()) bytes = std::make_unique<DescriptionBytesScope>(BytesOf(description));
    Host = std::make_unique<ProductTestHost>();
    Host->AttachPlugin(CreateProductPlugin("Tarnwick", ""), YString("VST"));
    Plugin = dynamic_cast<CustomPlugin*>(Host->GetPlugin());
  }
  CustomPlugin& operator*() const { return *Plugin; }
  CustomPlugin* operator->() const { return Plugin; }

  std::unique_ptr<ProductTestHost> Host;
  CustomPlugin* Plugin = nullptr;
};

// The message Initialize raises for a description, or "" when it succeeds.
std::string InitializeFailure(const std::string& description) {
  DescriptionBytesScope bytes(BytesOf(description));
  std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin("Tarnwick", "");
  try {
    plugin->Initialize();
  } catch (const YException& e) {
    return Utf8Of(e.GetMessage());
  }
  plugin->Deinitialize();
  return "";
}

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

// The settings document of the product, as the host's state chunk holds it.
std::unique_ptr<YXmlNode, void (*)(YXmlNode*)> Save(CustomPlugin& product) {
  std::unique_ptr<YXmlNode, void (*)(YXmlNode*)> document(YXmlNode::Create(YString("settings")),
                                                          [](YXmlNode* node) { YXmlNode::Delete(node); });
  YSettingsArchive archive(YSettingsArchive::Storing, *document);
  EXPECT_TRUE(product.StoreLock(archive));
  return document;
}

double MacroValue(const CustomPlugin& product, int32_t index) {
  return product.GetMultiParameter(index)->Value.YContinuousParameter::GetNormalized();
}

void SetMacroValue(CustomPlugin& product, int32_t index, double value) {
  YMultiParameter& multi = *product.GetMultiParameter(index);
  multi.Value.SetNormalized(value);
  multi.Value.CommitProcessingValue();
}

void SetBlock(YXmlNode& document, const char* item, const std::vector<double>& values) {
  document.GetOrAddSubItem(YString::FromCString(item))
      .SetValueData(values.data(), int64_t(values.size() * sizeof(double)), false);
}

std::vector<double> ReadBlock(const YXmlNode& document, const char* item) {
  const YXmlNode* node = document.FindSubItem(YString::FromCString(item));
  if (node == nullptr) return {};
  std::vector<double> values(64);
  const int64_t bytes =
      node->ReadValueData(values.data(), int64_t(values.size() * sizeof(double)), false, YXmlNode::ReadAvailable);
  values.resize(size_t(bytes) / sizeof(double));
  return values;
}

// ---- initialisation ----

TEST(CustomPluginInitialize, TheEmbeddedDescriptionGivesTheProductsCounts) {
  AttachedProduct product;
  ASSERT_NE(product.Plugin, nullptr);
  EXPECT_EQ(product->MultiParameters.GetCount(), 10);
  EXPECT_EQ(int32_t(product->Modulators.size()), 2);
  EXPECT_TRUE(product->Controllers.IsEmpty());
  EXPECT_TRUE(product->NoteControllers.IsEmpty());
  EXPECT_EQ(product->InputBusCount, 1);
  ASSERT_EQ(product->InputLaneNames.GetCount(), 1);
  EXPECT_EQ(Utf8Of(product->InputLaneNames[0]), "Input");
  EXPECT_EQ(product->GetSmartInterpolationLimit(), 256);
  EXPECT_EQ(product->GetSettingsContext().Options.Numbers2[1], 256);
  EXPECT_EQ(product->Options.Denoising, 0);
  EXPECT_EQ(product->Options.StoresEditorSize, 1);
  const YPluginDescription& d = product->GetDescription();
  EXPECT_EQ(d.Oversampling.GetMax(), 0) << "maxoversampling 1 offers the factor 1 only";
  for (const YArray<double, 8>& values : d.SnapshotValues) EXPECT_EQ(values.GetCount(), 7);
  EXPECT_FALSE(product->Bypass.IsOn());
}

TEST(CustomPluginInitialize, DescriptionAttributesAndTheirDefaults) {
  struct Case {
    const char* attributes;
    int32_t smartLimit;
    int32_t buses;
    uint8_t denoising;
    uint8_t resizable;
    bool resetOnPreset;
    uint8_t latencyReporting;
  };
  const Case cases[] = {
      {"", 32, 1, 1, 1, false, 1},
      {"smartinterpolation=\"256\" demonoising=\"0\" latencyreporting=\"0\"", 256, 1, 0, 1, false, 0},
      {"sidechain=\"1\" resizable=\"0\" resetonpreset=\"1\" latencyreporting=\"1\"", 32, 2, 1, 0, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    AttachedProduct product(Description(c.attributes));
    ASSERT_NE(product.Plugin, nullptr);
    EXPECT_EQ(product->GetSmartInterpolationLimit(), c.smartLimit);
    EXPECT_EQ(product->InputBusCount, c.buses);
    EXPECT_EQ(product->InputLaneNames.GetCount(), c.buses);
    if (c.buses == 2) {
      EXPECT_EQ(Utf8Of(product->InputLaneNames[1]), "Sidechain");
    }
    EXPECT_EQ(product->Options.Denoising, c.denoising);
    EXPECT_EQ(product->Options.Resizable, c.resizable);
    EXPECT_EQ((product->Options.SetupFlags & YPluginOptions::ResetOnPreset) != 0, c.resetOnPreset);
    EXPECT_EQ(product->EnableLatencyReporting, c.latencyReporting);
  }
}

TEST(CustomPluginInitialize, ANestedGenericLayerTakesItsCountsFromTheProduct) {
  AttachedProduct product(Description("ModularExMods=\"3\" ModularExMPs=\"5\""));
  ASSERT_NE(product.Plugin, nullptr);
  YXXXPlugin nested(YPluginCreationInfo(YString("Tarnwick"), YString()), 2);
  product->AttachSubPlugin(nested, false);
  EXPECT_EQ(nested.MultiParameters.GetCount(), 5);
  EXPECT_EQ(int32_t(nested.Modulators.size()), 3);
  nested.Deinitialize();

  // At the top the generic layer keeps its own counts.
  YXXXPlugin alone(YPluginCreationInfo(YString("Tarnwick"), YString()), 2);
  alone.Initialize();
  EXPECT_EQ(alone.MultiParameters.GetCount(), YXXXPlugin::DefaultMultiParameterCount);
  EXPECT_EQ(int32_t(alone.Modulators.size()), YXXXPlugin::DefaultModulatorCount);
  alone.Deinitialize();
}

TEST(CustomPluginInitialize, MaximumOversamplingGivesTheExponentRange) {
  struct Case {
    const char* value;
    int32_t exponent;
  };
  const Case cases[] = {{"8", 3}, {"5", 2}, {"2", 1}, {"3", 1}, {"16", 4}, {"1", 0}, {"0", 0}, {"-4", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    AttachedProduct product(Description(std::string("maxoversampling=\"") + c.value + "\""));
    ASSERT_NE(product.Plugin, nullptr);
    EXPECT_EQ(product->GetDescription().Oversampling.GetMin(), 0);
    EXPECT_EQ(product->GetDescription().Oversampling.GetMax(), c.exponent);
  }
  AttachedProduct absent(Description(""));
  EXPECT_EQ(absent->GetDescription().Oversampling.GetMax(), 3) << "the default is 8";
}

TEST(CustomPluginInitialize, PresetTypesFromTheDescription) {
  AttachedProduct plain(Description(""));
  const YPluginDescription& one = plain->GetDescription();
  ASSERT_EQ(one.GetPresetTypeCount(), 1);
  EXPECT_TRUE(one.PresetTypeNames[0].IsEmpty());
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(Utf8Of(one.PresetNames[side][0]), "INIT");
    EXPECT_TRUE(one.PresetFolders[side][0].IsEmpty());
  }

  AttachedProduct typed(Description("", "<presetid name=\"drive\"> 3, ,5 </presetid>"));
  const YPluginDescription& two = typed->GetDescription();
  ASSERT_EQ(two.GetPresetTypeCount(), 2);
  EXPECT_EQ(Utf8Of(two.PresetTypeNames[1]), "drive");
  ASSERT_EQ(two.PresetTypeMembers.GetCount(), 1);
  ASSERT_EQ(two.PresetTypeMembers[0].GetCount(), 2);
  EXPECT_EQ(two.PresetTypeMembers[0][0], 2);
  EXPECT_EQ(two.PresetTypeMembers[0][1], 4);
}

TEST(CustomPluginInitialize, DescriptionsThatStopInitialisation) {
  struct Case {
    const char* what;
    std::string description;
    const char* message;
  };
  const Case cases[] = {
      {"a macro number of 0", Description("", "<ignoremultiparameters>0</ignoremultiparameters>"),
       "Incorrect ignore multiparameters settings."},
      {"a macro number above the count", Description("", "<ignoremultiparameters>2,11</ignoremultiparameters>"),
       "Incorrect ignore multiparameters settings."},
      {"a module the chain does not hold", Description("", "<storemodule>Reverb 9</storemodule>"),
       "Module with id Reverb 9 has not been found."},
      {"a preset type naming no chain module",
       Description("", "<presetid name=\"x\" Modules=\"Reverb 9\">1</presetid>"),
       "Module with id Reverb 9 has not been found."},
      {"a preset type without a name", Description("", "<presetid>1</presetid>"),
       "Could not find required attribute (name)."},
      {"an unknown ceiling parameter", Description("CeilingParam=\"No such parameter\""),
       "Ceiling parameter has not been found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(InitializeFailure(c.description), c.message);
  }
  EXPECT_EQ(InitializeFailure(Description("", "<ignoremultiparameters>2,5</ignoremultiparameters>")), "");
}

TEST(CustomPluginInitialize, ModulesTheDescriptionNamesAreFoundInTheChain) {
  AttachedProduct product(
      Description("",
                  "<storemodule id=\"sat\" presets=\"0\">Saturator 1</storemodule>"
                  "<storemodule>Volume &amp; Panorama 2</storemodule>"
                  "<presetid name=\"colour\" Modules=\"saturator 1, SpectralDynamics 1\">4,7</presetid>"));
  ASSERT_NE(product.Plugin, nullptr);
  const YPluginDescription& d = product->GetDescription();
  struct Entry {
    const char* id;
    int32_t column;
    int32_t hasPresets;
  };
  const Entry stored[] = {{"sat", 7, 0}, {"Volume & Panorama 2", 15, 1}};
  ASSERT_EQ(d.ModulePresets.GetCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(stored[i].id);
    EXPECT_EQ(Utf8Of(d.ModulePresets[i].id), stored[i].id);
    EXPECT_EQ(d.ModulePresets[i].module, &product->GetModule(0, stored[i].column)->GetPlugin());
    EXPECT_EQ(d.ModulePresets[i].hasPresets, stored[i].hasPresets);
  }
  ASSERT_EQ(d.PresetTypeModules.GetCount(), 1);
  const Entry typed[] = {{"saturator 1", 7, 1}, {"SpectralDynamics 1", 5, 1}};
  ASSERT_EQ(d.PresetTypeModules[0].GetCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(typed[i].id);
    EXPECT_EQ(Utf8Of(d.PresetTypeModules[0][i].id), typed[i].id);
    EXPECT_EQ(d.PresetTypeModules[0][i].module, &product->GetModule(0, typed[i].column)->GetPlugin());
  }
}

TEST(CustomPluginInitialize, TheCeilingComesFromTheNamedParameter) {
  AttachedProduct plain;
  EXPECT_EQ(plain->CeilingParameter, nullptr);
  EXPECT_DOUBLE_EQ(plain->GetLimiterCeiling(), -1.0) << "the core's: no ceiling of its own";

  AttachedProduct product(Description("CeilingParam=\"Volume &amp; Panorama 2 - Gain\""));
  ASSERT_NE(product.Plugin, nullptr);
  const int32_t index = product->FindParameter(YString("Volume & Panorama 2 - Gain"));
  ASSERT_GE(index, 0);
  auto* gain = dynamic_cast<YContinuousParameter*>(product->GetParameterList().GetParameter(index));
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(product->CeilingParameter, gain);
  for (double position : {0.2, 0.9, 0.5}) {
    SCOPED_TRACE(position);
    gain->SetNormalized(position);
    gain->CommitProcessingValue();
    // The gain in force as a linear factor, whatever ramp came before.
    const double expected = std::pow(10.0, gain->GetProcessingNumber() / 20.0);
    EXPECT_NEAR(product->GetLimiterCeiling(), expected, 1e-9 * expected);
    EXPECT_NEAR(product->GetLimiterCeiling(), expected, 1e-9 * expected);
  }

  // A settings load builds the chain anew: the ceiling follows the new
  // module's parameter, not the deleted one.
  auto document = Save(*product);
  ASSERT_TRUE(product->LoadSettingsDocument(*document));
  const int32_t reloaded = product->FindParameter(YString("Volume & Panorama 2 - Gain"));
  ASSERT_GE(reloaded, 0);
  auto* newGain = dynamic_cast<YContinuousParameter*>(product->GetParameterList().GetParameter(reloaded));
  ASSERT_NE(newGain, nullptr);
  EXPECT_EQ(product->CeilingParameter, newGain);
  const double expected = std::pow(10.0, newGain->GetProcessingNumber() / 20.0);
  EXPECT_NEAR(product->GetLimiterCeiling(), expected, 1e-9 * expected);
}

// ---- publishing ----

TEST(CustomPluginPublishing, OnlyThePublicMacrosAreAutomatable) {
  struct Case {
    const char* publicmulti;
    int32_t published;
  };
  for (const Case& c : {Case{"7", 7}, Case{"3", 3}, Case{"0", 0}}) {
    SCOPED_TRACE(c.publicmulti);
    AttachedProduct product(Description("", "", c.publicmulti));
    ASSERT_NE(product.Plugin, nullptr);
    EXPECT_EQ(product->GetHostParameterCount(), c.published);
    for (int32_t i = 0; i < product->MultiParameters.GetCount(); ++i) {
      const bool automatable = (product->MultiParameters[i]->Value.GetFlagsA() & YParameter::FlagAutomatable) != 0;
      EXPECT_EQ(automatable, i < c.published) << i;
      if (i < c.published) {
        EXPECT_EQ(product->GetParameterList().GetParameter(i), &product->MultiParameters[i]->Value);
      }
    }
  }
}

// ---- settings ----

TEST(CustomPluginStore, DefaultsWriteNoBypassOversamplingOrSnapshotKey) {
  AttachedProduct product;
  auto document = Save(*product);
  for (const char* key : {"Bypass", "Oversampling", "AB"}) EXPECT_FALSE(document->HasAttribute(Key(key))) << key;
  // The product keeps its chain's settings in the same document.
  EXPECT_TRUE(document->HasAttribute(Key("Version")));
}

TEST(CustomPluginStore, BypassAndSnapshotChoiceRoundTrip) {
  AttachedProduct product;
  product->SetBypassState(true);
  product->GetDescription().CurrentSnapshot = YPluginDescription::SnapshotB;
  auto document = Save(*product);
  EXPECT_TRUE(document->HasAttribute(Key("Bypass")));
  ASSERT_TRUE(document->HasAttribute(Key("AB")));
  EXPECT_EQ(document->GetAttribute().GetInt(), 1);

  AttachedProduct loaded;
  ASSERT_TRUE(loaded->LoadSettingsDocument(*document));
  EXPECT_TRUE(loaded->Bypass.IsOn());
  const YPluginDescription& d = loaded->GetDescription();
  EXPECT_EQ(d.CurrentSnapshot, YPluginDescription::SnapshotB);
  EXPECT_EQ(d.SnapshotSwitchA.GetNumber(), 0);
  EXPECT_EQ(d.SnapshotSwitchB.GetNumber(), 1);
}

TEST(CustomPluginStore, OversamplingExponentIsHeldToTheDescribedRange) {
  struct Case {
    const char* maxoversampling;
    int32_t stored;
    int32_t exponent;
    int32_t factor;
  };
  const Case cases[] = {
      {"1", 3, 0, 1}, {"1", 40, 0, 1}, {"8", 2, 2, 4}, {"8", 40, 3, 8}, {"8", -3, 0, 1}, {"8", -2147483647, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.maxoversampling) + " " + std::to_string(c.stored));
    AttachedProduct product(Description(std::string("maxoversampling=\"") + c.maxoversampling + "\""));
    auto document = Save(*product);
    document->SetAttribute(Key("Oversampling"), YVariant(c.stored));
    ASSERT_TRUE(product->LoadSettingsDocument(*document));
    EXPECT_EQ(product->GetDescription().Oversampling.GetNumber(), c.exponent);
    EXPECT_EQ(YAudioPlugin::OversamplingFactors[product->OversamplingNormal.GetIndex()], c.factor);
  }
}

TEST(CustomPluginStore, EditorSizeReadsWithCommaOrSemicolon) {
  struct Case {
    const char* text;
    int32_t width;
    int32_t height;
  };
  const Case cases[] = {{"1015,773", 1015, 773}, {"1015;773", 1015, 773}, {"800", 640, 480}, {"wide,tall", 640, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AttachedProduct product;
    product->EditorWidth = 640;
    product->EditorHeight = 480;
    auto document = Save(*product);
    ASSERT_TRUE(document->HasAttribute(Key("EditorSize2")));
    EXPECT_EQ(Utf8Of(document->GetAttribute().ToString()), "640,480");
    document->SetAttribute(Key("EditorSize2"), YVariant(YString::FromCString(c.text)));
    ASSERT_TRUE(product->LoadSettingsDocument(*document));
    EXPECT_EQ(product->EditorWidth, c.width);
    EXPECT_EQ(product->EditorHeight, c.height);
  }
}

TEST(CustomPluginStore, PresetFoldersOnlyWhenTheDescriptionKeepsThem) {
  struct Case {
    const char* attributes;
    bool folders;
  };
  for (const Case& c : {Case{"presetfolders=\"0\"", false}, Case{"", true}}) {
    SCOPED_TRACE(c.attributes);
    AttachedProduct product(Description(c.attributes, "<presetid name=\"drive\">1</presetid>"));
    YPluginDescription& d = product->GetDescription();
    d.PresetFolders[0][0] = YString("/presets/a");
    d.PresetFolders[1][1] = YString("/presets/b drive");
    d.PresetNames[1][1] = YString("Warm");
    d.PresetNames[0][0] = YString();
    auto document = Save(*product);
    EXPECT_EQ(document->HasAttribute(Key("PresetFolderA")), c.folders);
    EXPECT_EQ(document->HasAttribute(Key("PresetFolderBdrive")), c.folders);
    EXPECT_FALSE(document->HasAttribute(Key("PresetFolderB"))) << "an empty folder is not written";
    EXPECT_FALSE(document->HasAttribute(Key("PresetNameA"))) << "an empty name is not written";
    ASSERT_TRUE(document->HasAttribute(Key("PresetNameBdrive")));
    EXPECT_EQ(Utf8Of(document->GetAttribute().ToString()), "Warm");

    // Without folders a folder key in the document is not read either.
    document->SetAttribute(Key("PresetFolderA"), YVariant(YString("/presets/a")));
    AttachedProduct loaded(Description(c.attributes, "<presetid name=\"drive\">1</presetid>"));
    ASSERT_TRUE(loaded->LoadSettingsDocument(*document));
    const YPluginDescription& l = loaded->GetDescription();
    EXPECT_EQ(Utf8Of(l.PresetFolders[0][0]), c.folders ? "/presets/a" : "");
    EXPECT_EQ(Utf8Of(l.PresetNames[1][1]), "Warm");
    EXPECT_EQ(Utf8Of(l.PresetNames[0][0]), "") << "a missing name reads as empty";
  }
}

// The stored "a" block, and what the snapshot holds after loading it: a
// negative expectation stands for the current value of that macro.
TEST(CustomPluginStore, SnapshotBlocksAreCutAndFilledFromTheMacros) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> block;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"three values", {0.1, 0.2, 0.3}, {0.1, 0.2, 0.3, -1, -1, -1, -1}},
      {"none", {}, {-1, -1, -1, -1, -1, -1, -1}},
      {"ten values", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7}},
      {"values that are no positions", {nan, 1.5, -0.25, 0.0, 1.0}, {-1, -1, -1, 0.0, 1.0, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedProduct product;
    for (int32_t i = 0; i < 7; ++i) SetMacroValue(*product, i, 0.61 + 0.01 * i);
    auto document = Save(*product);
    SetBlock(*document, "a", c.block);
    ASSERT_TRUE(product->LoadSettingsDocument(*document));
    const YArray<double, 8>& a = product->GetDescription().SnapshotValues[0];
    ASSERT_EQ(a.GetCount(), 7);
    for (int32_t i = 0; i < 7; ++i) {
      const double expected = c.expected[size_t(i)] < 0.0 ? 0.61 + 0.01 * i : c.expected[size_t(i)];
      EXPECT_NEAR(a[i], expected, 1e-9) << i;
      // Snapshot A is the current one: the macros take its values.
      EXPECT_NEAR(MacroValue(*product, i), expected, 1e-9) << i;
    }
  }
}

TEST(CustomPluginStore, SnapshotsHoldTheMacroValuesAsEightByteBlocks) {
  AttachedProduct product;
  std::vector<double> created;
  for (int32_t i = 0; i < 7; ++i) created.push_back(MacroValue(*product, i));
  for (int32_t i = 0; i < 7; ++i) SetMacroValue(*product, i, 0.1 * (i + 1));
  auto document = Save(*product);
  // Snapshot A (current) holds the values saved; snapshot B still the new
  // instance's, whenever the first saving came.
  const std::vector<double> a = ReadBlock(*document, "a");
  const std::vector<double> b = ReadBlock(*document, "b");
  ASSERT_EQ(a.size(), 7u);
  ASSERT_EQ(b.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_NEAR(a[i], 0.1 * double(i + 1), 1e-12) << i;
    EXPECT_NEAR(b[i], created[i], 1e-12) << i;
  }

  // Snapshot B current: its block is what the macros take.
  document->SetAttribute(Key("AB"), YVariant(int32_t(1)));
  SetBlock(*document, "b", {0.9, 0.8});
  AttachedProduct loaded;
  ASSERT_TRUE(loaded->LoadSettingsDocument(*document));
  EXPECT_NEAR(MacroValue(*loaded, 0), 0.9, 1e-9);
  EXPECT_NEAR(MacroValue(*loaded, 1), 0.8, 1e-9);
  EXPECT_NEAR(MacroValue(*loaded, 2), 0.3, 1e-9);
  EXPECT_NEAR(loaded->GetDescription().SnapshotValues[0][0], 0.1, 1e-9);
}

// Snapshot B of a new instance is the instance as it was created, in every
// format, however late or early the host first asks for the state.
TEST(CustomPluginStore, SnapshotBOfANewInstanceIsItsStateAtCreationInEveryFormat) {
  constexpr int32_t SuperCharge = 3;
  for (const char* format : {"VST", "VST3", "AAX"}) {
    for (const bool askedBeforeTheEdit : {false, true}) {
      SCOPED_TRACE(std::string(format) + (askedBeforeTheEdit ? ", state asked before the edit" : ""));
      auto host = std::make_unique<ProductTestHost>();
      host->AttachPlugin(CreateProductPlugin("Tarnwick", ""), YString::FromCString(format));
      auto* product = dynamic_cast<CustomPlugin*>(host->GetPlugin());
      ASSERT_NE(product, nullptr);
      const double created = MacroValue(*product, SuperCharge);
      ASSERT_NEAR(created, 0.2, 1e-9);
      if (askedBeforeTheEdit) Save(*product);
      SetMacroValue(*product, SuperCharge, 0.75);
      auto document = Save(*product);
      const std::vector<double> a = ReadBlock(*document, "a");
      const std::vector<double> b = ReadBlock(*document, "b");
      ASSERT_EQ(b.size(), 7u);
      EXPECT_NEAR(a[SuperCharge], 0.75, 1e-12);
      EXPECT_NEAR(b[SuperCharge], created, 1e-12);
    }
  }
}

TEST(CustomPluginStore, IgnoredMacrosStayOutOfSettingsPresetsAndSnapshots) {
  const std::string description = Description("", "<ignoremultiparameters>2,5</ignoremultiparameters>");
  AttachedProduct product(description);
  ASSERT_NE(product.Plugin, nullptr);
  for (int32_t i = 0; i < 10; ++i) {
    const YMultiParameter& multi = *product->GetMultiParameter(i);
    const bool ignored = i == 1 || i == 4;
    EXPECT_EQ(multi.Storable, !ignored) << i;
    EXPECT_EQ(multi.StorableInPresets, !ignored) << i;
  }
  for (int32_t i = 0; i < 7; ++i) SetMacroValue(*product, i, 0.8);
  auto document = Save(*product);
  const YXmlNode* list = document->FindSubItem(YString("MultiParameters"));
  ASSERT_NE(list, nullptr);
  for (int32_t i : {1, 2, 4}) {
    const YXmlNode* element = list->FindSubItem(YString::FromCString(("MultiParameter" + std::to_string(i)).c_str()));
    ASSERT_NE(element, nullptr) << i;
    EXPECT_EQ(element->HasAttribute(Key("Value")), i == 2) << i;
  }
  YXmlNode preset(YString("preset"));
  for (YMultiParameter* multi : product->MultiParameters) multi->StorePresetValue(preset, true);
  EXPECT_TRUE(preset.HasAttribute(Key("3")));
  EXPECT_FALSE(preset.HasAttribute(Key("2")));
  EXPECT_FALSE(preset.HasAttribute(Key("5")));

  // A document with other values: the ignored macros keep theirs, in the
  // settings and from the snapshot alike.
  YXmlNode* stored = document->FindSubItem(YString("MultiParameters"));
  for (int32_t i : {1, 2, 4})
    stored->FindSubItem(YString::FromCString(("MultiParameter" + std::to_string(i)).c_str()))
        ->SetAttribute(Key("Value"), YVariant(0.2));
  SetBlock(*document, "a", {0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3});
  ASSERT_TRUE(product->LoadSettingsDocument(*document));
  for (int32_t i = 0; i < 7; ++i) {
    const bool ignored = i == 1 || i == 4;
    EXPECT_NEAR(MacroValue(*product, i), ignored ? 0.8 : 0.3, 1e-9) << i;
    EXPECT_EQ(product->GetMultiParameter(i)->Storable, !ignored) << i;
  }
}

bool SameBytes(const YBuffer& a, const YBuffer& b) {
  return a.GetSize() == b.GetSize() && std::memcmp(a.GetData(), b.GetData(), size_t(a.GetSize())) == 0;
}

TEST(CustomPluginStore, AChunkSavedAfterTheHostAutomatedEveryMacroSavesBackTheSame) {
  // The host moves the seven public macros through its parameter path and
  // saves, with no block between (the modules have not followed yet) or
  // after a few blocks; a fresh instance, set up as a host does, loads the
  // chunk and saves it again byte for byte.
  const char* const macros[] = {"Input gain", "Output gain", "Dry/Wet",  "Super-charge",
                                "Tone",       "Anodize",     "Magnetize"};
  const auto attach = [](const char* format) {
    auto host = std::make_unique<ProductTestHost>();
    host->AttachPlugin(CreateProductPlugin("Tarnwick", ""), YString::FromCString(format));
    EXPECT_TRUE(RunBlocks(*host, 4, 256));
    return host;
  };
  for (const char* format : {"VST3", "VST"}) {
    for (const int32_t blocks : {0, 3}) {
      SCOPED_TRACE(testing::Message() << format << ", " << blocks << " blocks after the automation");
      const std::unique_ptr<ProductTestHost> host = attach(format);
      YAudioPlugin& plugin = *host->GetPlugin();
      const YBuffer before = SaveStateChunk(*host);
      for (size_t m = 0; m < std::size(macros); ++m) {
        int32_t index = -1;
        for (int32_t i = 0; i < plugin.GetHostParameterCount(); ++i) {
          if (Utf8Of(plugin.GetParameterList().GetParameter(i)->GetDisplayName(false)) == macros[m]) index = i;
        }
        ASSERT_GE(index, 0) << macros[m];
        plugin.SetParameterFromHost(0, index, 0.3 + 0.05 * double(m));
      }
      // (RunBlocks sets the host's layout up again, which runs the set-up.)
      if (blocks > 0) {
        ASSERT_TRUE(RunBlocks(*host, blocks, 256));
      }
      const YBuffer saved = SaveStateChunk(*host);
      ASSERT_GT(saved.GetSize(), 0);
      EXPECT_FALSE(SameBytes(saved, before));

      const std::unique_ptr<ProductTestHost> fresh = attach(format);
      ASSERT_TRUE(fresh->LoadState(saved));
      EXPECT_TRUE(SameBytes(SaveStateChunk(*fresh), saved));
    }
  }
}

TEST(CustomPluginStore, TheEmbeddedChainStillSetsIgnoredMacros) {
  // The chain is the product's own definition: an ignored macro gets its
  // value from it and stays out of the settings afterwards.
  AttachedProduct product(Description("", "<ignoremultiparameters>10</ignoremultiparameters>"));
  ASSERT_NE(product.Plugin, nullptr);
  const YMultiParameter& animation = *product->GetMultiParameter(9);
  EXPECT_EQ(Utf8Of(animation.Name), "Animation");
  EXPECT_NEAR(animation.Value.GetTargetValue(), 0.230024066696, 1e-9);
  EXPECT_FALSE(animation.Storable);
  EXPECT_FALSE(animation.StorableInPresets);
}

}  // namespace
