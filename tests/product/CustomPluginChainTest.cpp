// The product's embedded chain: what a new instance holds once its Initialize
// has loaded the document, and that the chain survives the host's state.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ProductTestSupport.h"
#include "ReportCapture.h"
#include "TestData.h"
#include "data/ChainExpectation.h"
#include "hosts/ProductChunk.h"
#include "params/YMultiParameter.h"
#include "params/YParameter.h"
#include "plugin/YLFO.h"
#include "plugin/YModuleSlot.h"
#include "plugin/YPluginCreation.h"
#include "product/CustomPlugin.h"
#include "product/TarnwickChain.h"
#include "system/YMemoryStream.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlDocument.h"
#include "system/YZlibStream.h"
#include "system/YXmlNode.h"

namespace {

std::string Ascii(const YString& text) { return Utf8Of(text); }

// A product attached to a host of the tests' own: Initialize has run.
struct NewInstance {
  NewInstance() {
    Host->AttachPlugin(CreateProductPlugin("Tarnwick", ""), YString("VST"));
    Product = dynamic_cast<CustomPlugin*>(Host->GetPlugin());
  }

  // The full host-list name of a link's target; empty when it has none.
  std::string TargetOf(const YParameterLink& link) const {
    YParameter* target = link.GetTargetParameter();
    if (target == nullptr) return std::string();
    return Ascii(Product->GetLinkTargetName(Product->IndexOfParameter(target)));
  }
  std::vector<std::string> TargetsOf(const YModulationSource& source) const {
    std::vector<std::string> names;
    for (const YParameterLink* link : source.GetLinks()) names.push_back(link != nullptr ? TargetOf(*link) : "(null)");
    return names;
  }
  double ValueOf(const char* name) const {
    const int32_t index = Product->FindParameter(YString::FromCString(name));
    YParameter* parameter = index >= 0 ? Product->GetLinkTarget(index) : nullptr;
    return parameter != nullptr ? parameter->GetNormalized() : std::nan("");
  }

  // The product's host state, as a host saves it, and a host state loaded
  // (expected to load): the notice it leaves.
  static std::vector<uint8_t> SaveState(CustomPlugin& product) {
    YXmlNode document(YString("Tarnwicksettings"));
    YSettingsArchive storing(YSettingsArchive::Storing, document);
    EXPECT_TRUE(product.StoreLock(storing));
    return ProductChunk::Save(document);
  }
  static std::string LoadState(CustomPlugin& product, const std::vector<uint8_t>& bytes) {
    YXmlNode document;
    ProductChunk::Load(bytes, document);
    EXPECT_TRUE(product.LoadStateDocument(document)) << Ascii(product.LastStoreFailure);
    return Ascii(product.TakeStateNotice());
  }

  std::unique_ptr<ProductTestHost> Host = std::make_unique<ProductTestHost>();
  CustomPlugin* Product = nullptr;
};

class ChainOfANewInstance : public testing::Test, protected NewInstance {
 protected:
  void SetUp() override { ASSERT_NE(Product, nullptr); }
};

TEST_F(ChainOfANewInstance, HoldsTheFourModulesInOneRow) {
  struct Cell {
    int32_t column;
    const char* fullName;
    const char* typeName;
  };
  const Cell cells[] = {
      {0, "Volume & Panorama 1", "VolPan"},
      {5, "SpectralDynamics 1", "SpectralDyn"},
      {7, "Saturator 1", "Saturator"},
      {15, "Volume & Panorama 2", "VolPan"},
  };
  EXPECT_EQ(Product->GetEffectSlotCount(), 4);
  for (const Cell& cell : cells) {
    SCOPED_TRACE(cell.fullName);
    YModuleSlot* slot = Product->GetModule(0, cell.column);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(Ascii(slot->FullName), cell.fullName);
    EXPECT_EQ(Ascii(slot->GetModuleType().MiddleName), cell.typeName);
  }
  // The module settings the document gives reached the modules.
  EXPECT_NEAR(ValueOf("Saturator 1 - Dry/Wet"), 0.15, 1e-9);
  EXPECT_NEAR(ValueOf("SpectralDynamics 1 - General parameters - Dry/Wet"), 0.5, 1e-9);
  EXPECT_NEAR(ValueOf("SpectralDynamics 1 - Dynamic detection - Attack"), 0.106696764602, 1e-9);
}

TEST_F(ChainOfANewInstance, HoldsTheTenMultiParametersAndTheirLinks) {
  struct Macro {
    const char* name;
    int32_t mode;
    std::vector<std::string> targets;
  };
  const Macro macros[] = {
      {"Input gain", YMultiParameter::ModeNormal, {"Volume & Panorama 1 - Gain"}},
      {"Output gain", YMultiParameter::ModeNormal, {"Volume & Panorama 2 - Gain"}},
      {"Dry/Wet",
       YMultiParameter::ModeNormal,
       {"SpectralDynamics 1 - General parameters - Dry/Wet", "MultiParameters - Param 7 - Parameter 1 MaxValue",
        "MultiParameters - Param 7 - Parameter 2 MaxValue"}},
      {"Super-charge",
       YMultiParameter::ModeBanks,
       {"SpectralDynamics 1 - Processor 1 - Ratio", "SpectralDynamics 1 - Dynamic detection - Attack",
        "SpectralDynamics 1 - Dynamic detection - RMS length", "SpectralDynamics 1 - Dynamic detection - Release",
        "SpectralDynamics 1 - Processor 1 - Threshold", "SpectralDynamics 1 - General parameters - Mode",
        "SpectralDynamics 1 - General parameters - Input gain"}},
      {"Tone",
       YMultiParameter::ModeNormal,
       {"SpectralDynamics 1 - Spectrum - Slope", "SpectralDynamics 1 - General parameters - Output gain"}},
      {"Anodize", YMultiParameter::ModeNormal, {"SpectralDynamics 1 - General parameters - Temp gain"}},
      {"Magnetize", YMultiParameter::ModeNormal, {"Saturator 1 - Dry/Wet", "Saturator 1 - Output gain"}},
      {"Input", YMultiParameter::ModeMeter, {"Volume & Panorama 1 - Meters - Out dB"}},
      {"Output", YMultiParameter::ModeMeter, {"Volume & Panorama 2 - Meters - Out dB"}},
      {"Animation", YMultiParameter::ModeNormal, {}},
  };
  for (int32_t i = 0; i < 10; ++i) {
    const Macro& macro = macros[i];
    SCOPED_TRACE(macro.name);
    YMultiParameter* multi = Product->GetMultiParameter(i);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(Ascii(multi->Name), macro.name);
    EXPECT_EQ(multi->Mode, macro.mode);
    EXPECT_EQ(TargetsOf(*multi), macro.targets);
    // Help texts name the product.
    EXPECT_NE(Ascii(multi->Info).find("Tarnwick"), std::string::npos);
  }
  // The values the document gives for links, and a bank count.
  YMultiParameter& magnetize = *Product->GetMultiParameter(6);
  ASSERT_EQ(magnetize.GetLinks().GetCount(), 2);
  EXPECT_NEAR(magnetize.GetLinks()[0]->MaxValue.GetNumber(), 0.5, 1e-12);
  // The make-down: from 0 dB ("Value" 0.5) towards -1 dB of the +-24 dB range.
  EXPECT_NEAR(magnetize.GetLinks()[1]->Value.GetNumber(), 0.5, 1e-12);
  EXPECT_NEAR(magnetize.GetLinks()[1]->MaxValue.GetNumber(), 0.479166667, 1e-9);
  YMultiParameter& anodize = *Product->GetMultiParameter(5);
  ASSERT_EQ(anodize.GetLinks().GetCount(), 1);
  EXPECT_NEAR(anodize.GetLinks()[0]->Range.GetNumber(), 1.0 / 3.0, 1e-9);
  EXPECT_EQ(Product->GetMultiParameter(3)->GetBankCount(), 3);
  EXPECT_NEAR(Product->GetMultiParameter(9)->Value.GetTargetValue(), 0.230024066696, 1e-9);
}

TEST_F(ChainOfANewInstance, HoldsTheRandomModulatorAndTheFollowerThatDrivesIt) {
  ASSERT_GE(Product->Modulators.size(), 2u);
  const YAudioPlugin::YLFO& random = *Product->Modulators[0];
  EXPECT_TRUE(random.IsEnabled());
  EXPECT_EQ(random.Mode, YAudioPlugin::YLFO::ModeRandom);
  EXPECT_EQ(random.Random.RandomType, YLFORandomSection::TypeSmooth);
  EXPECT_EQ(TargetsOf(random), std::vector<std::string>{"MultiParameters - Param 10 - Animation"});
  ASSERT_EQ(random.GetLinks().GetCount(), 1);
  EXPECT_NEAR(random.GetLinks()[0]->Range.GetNumber(), 0.292, 1e-12);

  const YAudioPlugin::YLFO& follower = *Product->Modulators[1];
  EXPECT_TRUE(follower.IsEnabled());
  EXPECT_EQ(follower.Mode, YAudioPlugin::YLFO::ModeEnvelope);
  EXPECT_EQ(TargetsOf(follower), std::vector<std::string>{"Modulators - Mod 1 - Parameter 1 Value"});
}

TEST_F(ChainOfANewInstance, TheRandomModulatorMovesTheAnimationMacro) {
  YMultiParameter& animation = *Product->GetMultiParameter(9);
  std::vector<double> seen;
  for (int32_t round = 0; round < 8; ++round) {
    ASSERT_TRUE(RunBlocks(*Host, 8, 512));
    seen.push_back(animation.Value.GetTargetValue());
  }
  // A smooth random curve: the value keeps changing, within the macro's range.
  int32_t changes = 0;
  for (size_t i = 1; i < seen.size(); ++i) changes += seen[i] != seen[i - 1] ? 1 : 0;
  EXPECT_GE(changes, 4);
  for (double v : seen) {
    EXPECT_GE(v, 0.0);
    EXPECT_LE(v, 1.0);
  }
}

TEST_F(ChainOfANewInstance, BypassIsOffAndBlocksRun) {
  EXPECT_FALSE(Product->Bypass.IsOn());
  EXPECT_TRUE(RunBlocks(*Host, 4, 256));
}

TEST_F(ChainOfANewInstance, SavedChainLoadsBackIntoAnotherInstance) {
  YXmlNode saved(YString("YXXXsettings"));
  YSettingsArchive save(YSettingsArchive::Storing, saved);
  Product->YAudioPluginModular::Store(save);

  NewInstance other;
  ASSERT_NE(other.Product, nullptr);
  // Empty the other instance's chain first: the load must rebuild it.
  other.Product->ClearProcessors();
  ASSERT_EQ(other.Product->GetEffectSlotCount(), 0);
  YSettingsArchive load(0, saved);
  other.Product->YAudioPluginModular::Store(load);
  ASSERT_EQ(other.Product->GetEffectSlotCount(), 4);
  for (int32_t column : {0, 5, 7, 15}) {
    ASSERT_NE(other.Product->GetModule(0, column), nullptr) << column;
    EXPECT_EQ(other.Product->GetModule(0, column)->FullName, Product->GetModule(0, column)->FullName);
  }
  EXPECT_EQ(other.TargetsOf(*other.Product->GetMultiParameter(3)), TargetsOf(*Product->GetMultiParameter(3)));
}

// A state with a setting for which a saver would leave an element out (a
// modulator's links switched off or gone, a macro without links or name) is
// a whole state: loaded into a new instance it brings no notice and saves
// again as it was saved.
TEST_F(ChainOfANewInstance, ElementsTheSaverMayLeaveOutAreNoPartTheStateLacks) {
  for (const ProductChunk::UnusableDocument& c : ProductChunk::LeftOutBySaver(SaveState(*Product))) {
    SCOPED_TRACE(c.Description);
    EXPECT_EQ(LoadState(*Product, c.Bytes), "");
    const std::vector<uint8_t> saved = SaveState(*Product);
    NewInstance other;
    ASSERT_NE(other.Product, nullptr);
    EXPECT_EQ(LoadState(*other.Product, saved), "") << "a whole state is no notice";
    EXPECT_TRUE(SaveState(*other.Product) == saved) << "saved again, the state is the same";
  }
}

// A state of the earlier saver (the saver without StoresEveryModulationElement
// writes it: without the mark, without a modulator that has no enabled link,
// a macro that needs no element) loads into a new instance as the saving
// instance has it: no notice, the random modulator's link still off, and
// saved again the state the saving instance saves. The host tests' earlier
// form (ProductChunk::EarlierSaverForm) is that saver's. The same state
// marked as this saver's lacks the part: it comes back from the defaults
// (the modulator with its link on), with the notice.
TEST_F(ChainOfANewInstance, AStateOfTheEarlierSaverLoadsAsItWasSaved) {
  struct Case {
    const char* Name;
    std::vector<uint8_t> (*Edit)(const std::vector<uint8_t>& chunk);
  };
  const Case cases[] = {{"the random modulator switched off", ProductChunk::RandomModulatorSwitchedOff},
                        {"the Animation macro without name, at its default", ProductChunk::AnimationMacroUnnamed}};
  const std::vector<uint8_t> fresh = SaveState(*Product);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(LoadState(*Product, c.Edit(fresh)), "");
    const std::vector<uint8_t> saved = SaveState(*Product);
    Product->StoresEveryModulationElement = false;
    const std::vector<uint8_t> earlier = SaveState(*Product);
    Product->StoresEveryModulationElement = true;
    EXPECT_TRUE(ProductChunk::Shape(earlier) != ProductChunk::Shape(saved)) << "the earlier saver left it out";
    EXPECT_TRUE(ProductChunk::EarlierSaverForm(saved) == earlier) << "the earlier form is the earlier saver's";

    NewInstance other;
    ASSERT_NE(other.Product, nullptr);
    EXPECT_EQ(LoadState(*other.Product, earlier), "") << "what the earlier saver left out is no missing part";
    const std::vector<uint8_t> again = SaveState(*other.Product);
    EXPECT_EQ(ProductChunk::EnabledModulatorLinks(again, ProductChunk::RandomModulator),
              ProductChunk::EnabledModulatorLinks(saved, ProductChunk::RandomModulator));
    EXPECT_TRUE(again == saved) << "loaded as the saving instance has it";

    NewInstance stripped;
    ASSERT_NE(stripped.Product, nullptr);
    EXPECT_EQ(LoadState(*stripped.Product, ProductChunk::EarlierSaverForm(saved, true)),
              YAudioPlugin::PartialStateNotice);
    EXPECT_EQ(ProductChunk::EnabledModulatorLinks(SaveState(*stripped.Product), ProductChunk::RandomModulator), 1)
        << "the modulator as the defaults have it";
  }
}

// A state of the earlier saver that also lacks a part of this saver's (a
// module) is filled, with the notice, and what that saver left out stays as
// it meant it: the switched-off modulator's link off, a macro's empty name
// empty (not the defaults' "Tone").
TEST_F(ChainOfANewInstance, AStateOfTheEarlierSaverLackingAModuleKeepsWhatThatSaverLeftOut) {
  const std::vector<uint8_t> edited = ProductChunk::RandomModulatorSwitchedOff(SaveState(*Product));
  YXmlNode document;
  ProductChunk::Load(edited, document);
  document.GetOrAddSubItem(YString("MultiParameters"))
      .GetOrAddSubItem(YString::FromCString(ProductChunk::ToneMacro))
      .SetAttribute(YHashedName::FromAscii("Name"), YVariant(YString()));
  EXPECT_EQ(LoadState(*Product, ProductChunk::Save(document)), "");
  Product->StoresEveryModulationElement = false;
  const std::vector<uint8_t> earlier = SaveState(*Product);
  Product->StoresEveryModulationElement = true;

  NewInstance other;
  ASSERT_NE(other.Product, nullptr);
  EXPECT_EQ(LoadState(*other.Product, ProductChunk::Without(earlier, {}, "Volume & Panorama 1")),
            YAudioPlugin::PartialStateNotice);
  EXPECT_EQ(ProductChunk::EnabledModulatorLinks(SaveState(*other.Product), ProductChunk::RandomModulator), 0);
  EXPECT_EQ(Ascii(other.Product->GetMultiParameter(ProductChunk::ToneIndex)->Name), "");
  EXPECT_EQ(other.Product->GetEffectSlotCount(), 4) << "the module filled in";
}

// ---- the embedded bytes against Python's zlib ----

std::vector<unsigned char> Expected() {
  return std::vector<unsigned char>(ChainInflated, ChainInflated + ChainInflatedSize);
}

constexpr char Regenerate[] =
    "the checked-in expectation is older than product/TarnwickChain.xml: after a build, run "
    "python3 tests/product/data/make_chain_expectation.py build/product/TarnwickChain.ybx";

TEST(EmbeddedChainBytes, AreTheZlibStreamPythonInflatedToTheExpectedYbx) {
  const unsigned char* data = nullptr;
  int64_t size = 0;
  GetEmbeddedChain(data, size);
  ASSERT_GT(size, 2);
  // An RFC 1950 stream: deflate with a 32 KiB window, header check multiple of 31.
  EXPECT_EQ(data[0], 0x78);
  EXPECT_EQ((data[0] * 256 + data[1]) % 31, 0);

  YMemoryStream compressed;
  compressed.Attach(static_cast<const void*>(data), size);
  YZlibStream inflating;
  inflating.Open(&compressed, false, 0);
  std::vector<unsigned char> inflated;
  unsigned char piece[1024];
  for (int64_t got; (got = inflating.Read(piece, sizeof piece)) > 0;)
    inflated.insert(inflated.end(), piece, piece + got);
  inflating.Close();
  EXPECT_EQ(inflated, Expected()) << Regenerate;
}

TEST(EmbeddedChainBytes, ExpectedYbxIsWhatTheFrameworkWritesForTheXml) {
  // The source document read and written uncompressed the way the build's
  // converter does before it compresses.
  YXmlNode root;
  LoadFromFile(root, YString::FromCString(TestSourcePath("product/TarnwickChain.xml").c_str()));
  YMemoryStream memory;
  SaveToStream(root, memory, false);
  const std::vector<unsigned char> written(memory.GetData(), memory.GetData() + memory.GetSize());
  EXPECT_EQ(written, Expected()) << Regenerate;
  // And the expectation reads back as the chain document.
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(ChainInflated), ChainInflatedSize);
  YXmlNode again;
  LoadFromStream(again, stream);
  EXPECT_EQ(Ascii(again.GetName()), "YXXXsettings");
  ASSERT_NE(again.FindSubItem(YString("Plugins")), nullptr);
  EXPECT_EQ(again.FindSubItem(YString("Plugins"))->GetSubItemCount(), 4);
}

}  // namespace
