#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MultibandTestFixture.h"
#include "PluginTestFixture.h"
#include "core/YEventQueue.h"
#include "core/YNumberText.h"
#include "core/YVariant.h"
#include "plugin/YAudioPluginMB.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace yaudiopluginmb_test {

namespace {

std::string Text(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out.push_back(char(text[i]));
  return out;
}

// "Band " and the 1-based band number, " - " and the name.
YString BandParameterName(int32_t band, const char* name) {
  YString text = NumberedName("Band ", band);
  text.Append(YString(" - "));
  text.Append(YString::FromCString(name));
  return text;
}

class FakeAnalyzer : public YBandAnalyzer {
 public:
  void SetLock(YCriticalSection* lock) override { Lock = lock; }
  void Setup(double sampleRate, bool applySettings) override {
    SetupRate = sampleRate;
    AppliedSettings = applySettings;
  }
  void Store(const YSettingsArchive& archive) override {
    if (archive.IsStoring()) archive.GetNode().SetAttribute(YHashedName::FromAscii("Probe"), YVariant(int32_t(7)));
    ++StoreCount;
  }
  void Configure(const YBandAnalyzerOptions& options) override { Options = options; }

  YCriticalSection* Lock = nullptr;
  double SetupRate = 0.0;
  bool AppliedSettings = false;
  int32_t StoreCount = 0;
  YBandAnalyzerOptions Options;
};

class FakeEditorInput : public YEditorInput {
 public:
  uint32_t GetInputState() const override { return State; }
  uint32_t State = 0;
};

class MultibandTest : public ::testing::Test {
 protected:
  void SetUp() override { YEventQueue::GetGlobal().ExecuteAll(); }
  void TearDown() override { YEventQueue::GetGlobal().ExecuteAll(); }

  static std::vector<std::string> HostNames(YAudioPluginMB& plugin) {
    std::vector<std::string> names;
    const YParameterList& list = plugin.GetParameterList();
    for (int32_t i = 0; i < list.GetCount(); ++i) names.push_back(Text(list.GetEntryName(i)));
    return names;
  }
  static bool Contains(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names) {
      if (n == name) return true;
    }
    return false;
  }
  static std::vector<std::string> AttributeNames(const YXmlNode& node) {
    std::vector<std::string> names;
    for (const YXmlAttribute* a = node.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext()) {
      names.push_back(Text(YString(a->GetName().GetName())));
    }
    return names;
  }
  static std::vector<std::string> SubItemNames(const YXmlNode& node) {
    std::vector<std::string> names;
    for (const YXmlNode* s = node.GetFirstSubItem(); s != nullptr; s = s->GetNext())
      names.push_back(Text(s->GetName()));
    return names;
  }
  static void Save(YAudioPluginMB& plugin, YXmlNode& node) {
    YSettingsArchive archive(YSettingsArchive::Storing, node);
    plugin.Store(archive);
  }
  static void Load(YAudioPluginMB& plugin, YXmlNode& node) {
    YSettingsArchive archive(0, node);
    plugin.Store(archive);
  }
};

// ---- host parameters ----

struct HostListCase {
  bool Compact;
  std::vector<std::string> Present;
  std::vector<std::string> Absent;
};

class MultibandHostListTest : public MultibandTest, public ::testing::WithParamInterface<HostListCase> {};

TEST_P(MultibandHostListTest, ListsTheBandsUnlessCompact) {
  const HostListCase& c = GetParam();
  IdentityMultiband plugin(6, [&](IdentityMultiband& mb) { mb.MBOptions.Compact = c.Compact; });
  plugin.Initialize();
  const std::vector<std::string> names = HostNames(plugin);
  for (const std::string& name : c.Present) EXPECT_TRUE(Contains(names, name)) << name;
  for (const std::string& name : c.Absent) EXPECT_FALSE(Contains(names, name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Options, MultibandHostListTest,
    ::testing::Values(
        HostListCase{false,
                     {"Dry/Wet",
                      "Input gain",
                      "Output gain",
                      "Crossover type",
                      "Crossover analog mode",
                      "Level crossover slope",
                      "Level crossover value",
                      "Crossover tone",
                      "Crossover smoothing",
                      "Crossover transient release",
                      "Crossover transient resolution",
                      "Crossover spectral resolution",
                      "Band gain 1",
                      "Band gain 6",
                      "Band limit 1",
                      "Band limit 5",
                      "Band panorama 6",
                      "Band mute 6",
                      "Band bypass 6",
                      "Band 1 - Gain",
                      "Band 6 - Gain"},
                     {"Dry", "Temporary gain", "Band limit 6", "Band gain 7", "Band 7 - Gain"}},
        HostListCase{true,
                     {"Dry/Wet", "Input gain", "Output gain", "Crossover type", "Crossover spectral resolution"},
                     {"Band gain 1", "Band limit 1", "Band panorama 1", "Band mute 1", "Band 1 - Gain"}}));

TEST_F(MultibandTest, BandParametersReachTheHostInBandOrder) {
  IdentityMultiband plugin;
  plugin.Initialize();
  int32_t previous = -1;
  for (int32_t band = 1; band <= 6; ++band) {
    const int32_t index = plugin.FindParameter(BandParameterName(band, "Gain"));
    ASSERT_GE(index, 0) << band;
    EXPECT_GT(index, previous) << band;
    EXPECT_EQ(plugin.GetParameterList().GetParameter(index), &plugin.Bands[size_t(band - 1)]->Gain);
    previous = index;
  }
}

// ---- linked band edits ----

struct LinkCase {
  const char* Name;
  bool Link;
  bool EditorOpen;
  uint32_t Keys;
  int32_t EditedBand;         // 0-based; -1: "Dry/Wet"
  std::vector<bool> Follows;  // per band: takes the edited value
};

class MultibandLinkTest : public MultibandTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(MultibandLinkTest, LinkedEditsReachTheOtherActiveBands) {
  const LinkCase& c = GetParam();
  IdentityMultiband plugin;
  plugin.Initialize();
  ASSERT_EQ(plugin.BandCount, 3);
  FakeEditorInput input;
  input.State = c.Keys;
  plugin.EditorInput = &input;
  plugin.GetWindowContext().EditorOpen.store(c.EditorOpen);
  plugin.Link = c.Link ? 1 : 0;

  const double value = 0.8;
  YParameter* edited = nullptr;
  YString name("Dry/Wet");
  if (c.EditedBand >= 0) {
    edited = &plugin.Bands[size_t(c.EditedBand)]->Gain;
    name = BandParameterName(c.EditedBand + 1, "Gain");
  } else {
    edited = &plugin.DryWet;
  }
  const int32_t index = plugin.FindParameter(name);
  ASSERT_GE(index, 0);
  edited->SetNormalized(value);
  plugin.ParameterEdited(index, value);
  for (int32_t band = 0; band < 6; ++band) {
    if (band == c.EditedBand) continue;
    const double expected = c.Follows[size_t(band)] ? value : 0.5;
    EXPECT_NEAR(plugin.Bands[size_t(band)]->Gain.GetNormalized(), expected, 1e-12) << c.Name << " band " << band;
  }
  EXPECT_EQ(plugin.LinkedEditGuard.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultibandLinkTest,
    ::testing::Values(
        LinkCase{"link", true, false, 0, 1, {true, false, true, false, false, false}},
        LinkCase{"alt key", false, true, YEditorInput::AltKey, 1, {true, false, true, false, false, false}},
        LinkCase{"alt key, editor closed",
                 false,
                 false,
                 YEditorInput::AltKey,
                 1,
                 {false, false, false, false, false, false}},
        LinkCase{"no link", false, true, 0, 1, {false, false, false, false, false, false}},
        LinkCase{"inactive band", true, false, 0, 4, {false, false, false, false, false, false}},
        LinkCase{"not a band", true, false, 0, -1, {false, false, false, false, false, false}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return "Case" + std::to_string(info.index); });

// Counts the edits that reach the plug-in while one linked edit runs.
class CountingMultiband : public IdentityMultiband {
 public:
  void ParameterEdited(int32_t index, double value) override {
    ++Edits;
    IdentityMultiband::ParameterEdited(index, value);
  }
  int32_t Edits = 0;
};

TEST_F(MultibandTest, LinkedChangesDoNotLinkAgain) {
  CountingMultiband plugin;
  plugin.Initialize();
  plugin.Link = 1;
  const int32_t index = plugin.FindParameter(YString("Band 1 - Gain"));
  ASSERT_GE(index, 0);
  plugin.Bands[0]->Gain.SetNormalized(0.25);
  plugin.ParameterEdited(index, 0.25);
  // The two linked bands report their edits; neither starts a link of its own.
  EXPECT_LE(plugin.Edits, 3);
  EXPECT_NEAR(plugin.Bands[1]->Gain.GetNormalized(), 0.25, 1e-12);
  EXPECT_NEAR(plugin.Bands[2]->Gain.GetNormalized(), 0.25, 1e-12);
  EXPECT_NEAR(plugin.Bands[3]->Gain.GetNormalized(), 0.5, 1e-12);
}

// ---- parameters ----

TEST_F(MultibandTest, DefaultCrossoversFollowTheBandCount) {
  const std::vector<std::vector<double>> table = {
      {1000}, {200, 2000}, {200, 1000, 5000}, {100, 500, 2000, 8000}, {100, 300, 1000, 3000, 8000}};
  for (int32_t bands = 2; bands <= 6; ++bands) {
    IdentityMultiband plugin(6, [&](IdentityMultiband& mb) { mb.DefaultBandCount = bands; });
    plugin.Initialize();
    EXPECT_EQ(plugin.BandCount, bands);
    const std::vector<double>& row = table[size_t(bands - 2)];
    for (size_t j = 0; j < row.size(); ++j) EXPECT_NEAR(plugin.Hertz(int32_t(j)), row[j], 1e-9 * row[j]) << bands;
    // Limits beyond the row keep 440 Hz.
    for (int32_t j = bands - 1; j < 5; ++j) EXPECT_NEAR(plugin.Hertz(j), 440.0, 1e-9) << bands;
  }
}

TEST_F(MultibandTest, CompactModeSpreadsTheCrossoversEvenly) {
  IdentityMultiband plugin(4, [](IdentityMultiband& mb) { mb.MBOptions.Compact = true; });
  plugin.Initialize();
  EXPECT_EQ(plugin.BandCount, 4);
  const double expected[] = {112.468265038069, 632.455532033676, 3556.558820077845};
  for (int32_t k = 1; k < 4; ++k) {
    EXPECT_NEAR(plugin.Hertz(k - 1), 20.0 * std::pow(1000.0, k / 4.0), 1e-9);
    EXPECT_NEAR(plugin.Hertz(k - 1), expected[k - 1], 1e-6);
    EXPECT_EQ(plugin.Limits[k - 1]->GetFlagsA() & YParameter::FlagAutomatable, 0);
  }
  EXPECT_EQ(plugin.BandGains[0]->GetFlagsA() & YParameter::FlagAutomatable, 0);
  EXPECT_EQ(plugin.BandPanoramas[0]->GetFlagsA() & YParameter::FlagAutomatable, 0);
}

TEST_F(MultibandTest, ParametersCarryTheirNamesRangesAndDefaults) {
  IdentityMultiband plugin;
  plugin.Initialize();
  EXPECT_EQ(Text(YString::FromString4(plugin.DryWet.GetIdentifier())), "DryWet");
  EXPECT_EQ(Text(plugin.DryWet.GetDisplayName(false)), "Dry/Wet");
  EXPECT_EQ(Text(plugin.InputGain.GetDisplayName(true)), "Input gain");
  EXPECT_TRUE(plugin.DryWet2.GetIdentifier().IsEmpty());
  EXPECT_EQ(Text(plugin.CrossoverType.GetValueText()), "Analog");
  EXPECT_EQ(Text(plugin.CrossoverAnalogMode.GetValueText()), "24dB/oct");
  EXPECT_FALSE(plugin.CrossoverType.IsStored());
  EXPECT_EQ(plugin.CSSlope.GetHostOrder(), 110000);
  EXPECT_EQ(plugin.CrossoverLevelSlope.GetHostOrder(), 92000);
  EXPECT_NE(plugin.CSSmoothing.GetFlagsA() & YParameter::FlagImmediate, 0);
  EXPECT_DOUBLE_EQ(plugin.CSTransientResolution.GetDoubleValue().GetMax(), 0.2);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(Text(YString::FromString4(plugin.BandGains[i]->GetIdentifier())), "Gain" + std::to_string(i));
    EXPECT_EQ(Text(plugin.BandPanoramas[i]->GetDisplayName(false)), "Band panorama " + std::to_string(i + 1));
    EXPECT_EQ(Text(YString::FromString4(plugin.BandBypasses[i]->GetIdentifier())), "Bypass" + std::to_string(i));
    EXPECT_EQ(plugin.BandMutes[i]->GetFlagsA() & YParameter::FlagAutomatable, 0);
  }
  ASSERT_EQ(plugin.Limits.GetCount(), 5);
  EXPECT_EQ(Text(plugin.Limits[4]->GetDisplayName(false)), "Band limit 5");
  EXPECT_NE(plugin.Limits[0]->GetFlagsA() & YParameter::FlagSmoothRamp, 0);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(plugin.Bands[size_t(i)]->BandIndex, i);

  IdentityMultiband wet(2, [](IdentityMultiband& mb) { mb.MBOptions.DryWet2 = true; });
  wet.Initialize();
  EXPECT_EQ(Text(wet.DryWet.GetDisplayName(false)), "Wet");
  EXPECT_EQ(Text(wet.DryWet2.GetDisplayName(false)), "Dry");
  EXPECT_DOUBLE_EQ(wet.DryWet2.GetDoubleValue().GetDefault(), 1.0);
}

TEST_F(MultibandTest, SpectralResolutionChangeCountsDownAQuarterSecond) {
  IdentityMultiband plugin;
  plugin.Start(48000.0);
  plugin.CSSpectralResolution.SetNormalized(0.75);
  plugin.CSSpectralResolution.SendChange(false, true, false);
  EXPECT_EQ(plugin.DeferredSetupCountdown, 12000);
  EXPECT_EQ(plugin.RebuildCrossover.load(), 1);
}

TEST_F(MultibandTest, LevelSlopeRebuildsOnlyOutsideTheLevelKind) {
  IdentityMultiband plugin;
  plugin.Start();
  for (const int32_t kind : {YAudioPluginMB::KindAnalog, YAudioPluginMB::KindLevel}) {
    plugin.SelectKind(kind);
    plugin.RebuildCrossover.store(0);
    plugin.CrossoverLevelSlope.SendChange(false, true, false);
    EXPECT_EQ(plugin.RebuildCrossover.load(), kind == YAudioPluginMB::KindLevel ? 0 : 1) << kind;
    plugin.RebuildCrossover.store(0);
    plugin.CrossoverLevelValue.SendChange(false, true, false);
    EXPECT_EQ(plugin.RebuildCrossover.load(), 0) << kind;
    plugin.Limits[0]->SendChange(false, true, false);
    EXPECT_EQ(plugin.RebuildCrossover.load(), 1) << kind;
  }
}

// ---- settings ----

TEST_F(MultibandTest, AFreshPluginWritesItsKeysInOrder) {
  IdentityMultiband plugin;
  plugin.BandAnalyzer = std::make_unique<FakeAnalyzer>();
  plugin.Initialize();
  YXmlNode node(YString("MB"));
  Save(plugin, node);
  const std::vector<std::string> keys = AttributeNames(node);
  const std::vector<std::string> expected = {
      "CrossoverMode", "CrossoverType", "DryWetAffectsInputGain", "MBDryWetAffectsOutputGain", "Link", "BandCount",
      "Limit0",        "Limit1"};
  ASSERT_GE(keys.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + long(expected.size())), expected);
  for (const char* absent : {"Gain0", "Pan0", "Mute0", "Bypass0", "DryWet", "InputGain", "OutputGain", "Limit2",
                             "MasterEnabled", "FilterSideChain", "CollapsedMultiBandMeters"}) {
    EXPECT_FALSE(Contains(keys, absent)) << absent;
  }
  EXPECT_EQ(Text(node.GetAttributeText(YHashedName::FromAscii("CrossoverMode"), YString())), "24dB/oct");
  EXPECT_EQ(Text(node.GetAttributeText(YHashedName::FromAscii("CrossoverType"), YString())), "Analog");
  const std::vector<std::string> elements = SubItemNames(node);
  ASSERT_GE(elements.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(elements.begin(), elements.begin() + 4),
            (std::vector<std::string>{"CrossoverAnalyzer2", "band0", "band1", "band2"}));
  EXPECT_FALSE(Contains(elements, "band3"));
  EXPECT_TRUE(node.FindSubItem(YString("CrossoverAnalyzer2"))->HasAttribute(YHashedName::FromAscii("Probe")));
}

TEST_F(MultibandTest, CompactPluginsStoreNoLinkOrBands) {
  IdentityMultiband plugin(4, [](IdentityMultiband& mb) { mb.MBOptions.Compact = true; });
  plugin.Initialize();
  YXmlNode node(YString("MB"));
  Save(plugin, node);
  const std::vector<std::string> keys = AttributeNames(node);
  for (const char* absent : {"Link", "BandCount", "Limit0", "Gain0"}) EXPECT_FALSE(Contains(keys, absent)) << absent;
  EXPECT_TRUE(node.HasSubItem(YString("band3")));
}

TEST_F(MultibandTest, SettingsRoundTrip) {
  IdentityMultiband source;
  source.Initialize();
  source.ApplyBandDefaults(4);
  source.CrossoverType.GetSelectionValue().SetIndex(YAudioPluginMB::KindMidSide);
  source.CrossoverAnalogMode.GetSelectionValue().SetIndex(6);
  source.Link = 1;
  source.FilterSideChain = 0;
  source.BandGains[3]->GetDoubleValue().SetNumber(-6.0);
  source.BandMutes[2]->SetNormalized(1.0);
  source.Bands[3]->Gain.GetDoubleValue().SetNumber(4.5);
  YXmlNode node(YString("MB"));
  Save(source, node);

  IdentityMultiband target;
  target.Initialize();
  Load(target, node);
  EXPECT_EQ(target.BandCount, 4);
  EXPECT_EQ(target.CrossoverType.GetIndex(), YAudioPluginMB::KindMidSide);
  EXPECT_EQ(target.CrossoverAnalogMode.GetIndex(), 6);
  EXPECT_EQ(target.Link, 1);
  EXPECT_EQ(target.FilterSideChain, 0);
  EXPECT_NEAR(target.Hertz(2), 5000.0, 1e-6);
  EXPECT_DOUBLE_EQ(target.BandGains[3]->GetNumber(), -6.0);
  EXPECT_TRUE(target.BandMutes[2]->IsOn());
  EXPECT_DOUBLE_EQ(target.Bands[3]->Gain.GetNumber(), 4.5);
}

struct LegacyCase {
  const char* Name;
  std::vector<std::pair<const char*, const char*>> Texts;
  std::vector<const char*> TrueFlags;
  int32_t Kind;
  int32_t Mode;
};

class MultibandLegacyTest : public MultibandTest, public ::testing::WithParamInterface<LegacyCase> {};

TEST_P(MultibandLegacyTest, OlderDocumentsLoadTheirKind) {
  const LegacyCase& c = GetParam();
  IdentityMultiband plugin;
  plugin.Initialize();
  plugin.CrossoverType.GetSelectionValue().SetIndex(YAudioPluginMB::KindSpectrum);
  YXmlNode node(YString("MB"));
  for (const auto& [key, text] : c.Texts) {
    node.SetAttribute(YHashedName::FromAscii(key), YVariant(YString::FromCString(text)));
  }
  for (const char* key : c.TrueFlags) node.SetAttribute(YHashedName::FromAscii(key), YVariant(true));
  Load(plugin, node);
  EXPECT_EQ(plugin.CrossoverType.GetIndex(), c.Kind) << c.Name;
  EXPECT_EQ(plugin.CrossoverAnalogMode.GetIndex(), c.Mode) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, MultibandLegacyTest,
    ::testing::Values(
        LegacyCase{"disabled", {{"CrossoverType", "Disabled"}}, {}, 7, 3},
        LegacyCase{"fixed Q", {}, {"LinearPhaseCrossover", "LinearPhaseCrossoverFixedQ"}, 3, 3},
        LegacyCase{"linear phase", {}, {"LinearPhaseCrossover"}, 2, 3},
        LegacyCase{"disabled wins", {}, {"CrossoverLevel", "CrossoverDisabled"}, 7, 3},
        LegacyCase{"level", {}, {"CrossoverLevel", "LinearPhaseCrossover"}, 4, 3}, LegacyCase{"nothing", {}, {}, 0, 3},
        LegacyCase{"lower case", {{"CrossoverType", "mid/side"}, {"CrossoverMode", "72DB/OCT"}}, {}, 6, 5},
        LegacyCase{"unknown names", {{"CrossoverType", "Wobble"}, {"CrossoverMode", "7dB"}}, {}, 0, 3},
        LegacyCase{"type wins over flags", {{"CrossoverType", "Serial"}}, {"CrossoverLevel"}, 10, 3}),
    [](const ::testing::TestParamInfo<LegacyCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(MultibandTest, ADisabledKindIsRewrittenInTheDocument) {
  IdentityMultiband plugin;
  plugin.Initialize();
  YXmlNode node(YString("MB"));
  node.SetAttribute(YHashedName::FromAscii("CrossoverType"), YVariant(YString("Disabled")));
  Load(plugin, node);
  EXPECT_EQ(Text(node.GetAttributeText(YHashedName::FromAscii("CrossoverType"), YString())), "Parallel");
}

TEST_F(MultibandTest, ADocumentWithoutBandsLoadsIntoBandZero) {
  GainFixturePlugin single;
  single.Initialize();
  single.Gain.GetDoubleValue().SetNumber(7.5);
  YXmlNode node(YString("Single"));
  {
    YSettingsArchive archive(YSettingsArchive::Storing, node);
    single.Store(archive);
  }
  IdentityMultiband plugin;
  plugin.Initialize();
  Load(plugin, node);
  EXPECT_EQ(plugin.BandCount, 1);
  EXPECT_DOUBLE_EQ(plugin.Bands[0]->Gain.GetNumber(), 7.5);
}

TEST_F(MultibandTest, AMissingLinkOrAnalyzerElementKeepsWhatWasThere) {
  IdentityMultiband plugin;
  auto analyzer = std::make_unique<FakeAnalyzer>();
  FakeAnalyzer& probe = *analyzer;
  plugin.BandAnalyzer = std::move(analyzer);
  plugin.Initialize();
  plugin.Link = 1;
  YXmlNode node(YString("MB"));
  Load(plugin, node);
  EXPECT_EQ(plugin.Link, 1);
  EXPECT_EQ(probe.StoreCount, 0);
}

struct BandCountCase {
  bool Present;
  int32_t Stored;
  int32_t Expected;
};

class MultibandBandCountTest : public MultibandTest, public ::testing::WithParamInterface<BandCountCase> {};

TEST_P(MultibandBandCountTest, LoadedBandCountsStayInsideTheBandObjects) {
  const BandCountCase& c = GetParam();
  IdentityMultiband plugin;
  plugin.Initialize();
  YXmlNode node(YString("MB"));
  if (c.Present) node.SetAttribute(YHashedName::FromAscii("BandCount"), YVariant(int32_t(c.Stored)));
  YSettingsArchive archive(0, node);
  plugin.StoreBandCount(archive);
  EXPECT_EQ(plugin.BandCount, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, MultibandBandCountTest,
                         ::testing::Values(BandCountCase{true, 9, 6}, BandCountCase{true, 6, 6},
                                           BandCountCase{true, 4, 4}, BandCountCase{true, 0, 1},
                                           BandCountCase{true, -3, 1}, BandCountCase{false, 0, 1}));

TEST_F(MultibandTest, OneBandWritesNoBandCountAndOnlyItsOwnValues) {
  IdentityMultiband plugin;
  plugin.Initialize();
  plugin.ApplyBandDefaults(1);
  plugin.BandGains[0]->GetDoubleValue().SetNumber(3.0);
  plugin.BandGains[1]->GetDoubleValue().SetNumber(3.0);
  YXmlNode node(YString("MB"));
  YSettingsArchive archive(YSettingsArchive::Storing, node);
  plugin.StoreBandCount(archive);
  EXPECT_EQ(AttributeNames(node), std::vector<std::string>{"Gain0"});
}

// ---- crossover kinds ----

struct KindCase {
  int32_t Kind;
  int32_t Mode;
  int32_t Effective;
  int32_t Latency;  // at 48 kHz
  int32_t Layout;   // 0 hertz, 1 gain, 2 panorama, 3 percent
};

class MultibandKindTest : public MultibandTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(MultibandKindTest, EachKindConfiguresItsEffectiveKindAndLatency) {
  const KindCase& c = GetParam();
  IdentityMultiband plugin;
  plugin.Start(48000.0);
  plugin.CrossoverAnalogMode.GetSelectionValue().SetIndex(c.Mode);
  plugin.SelectKind(c.Kind);
  EXPECT_EQ(plugin.EffectiveKind, c.Effective);
  EXPECT_EQ(plugin.CrossoverLatency, c.Latency);
  const YValue* layouts[] = {nullptr, &plugin.GainLayout, &plugin.PanoramaLayout, &plugin.PercentLayout};
  for (YLockedCrossoverPositionParameter* limit : plugin.Limits)
    EXPECT_EQ(limit->GetAlternateLayout(), layouts[c.Layout]);
  // Per-channel objects only of the kind in use.
  const int32_t channels = plugin.InputBusCount * plugin.BufferChannelCount;
  EXPECT_EQ(plugin.AnalogStates.GetCount(), c.Effective == 0 ? channels : 0);
  const bool fir = c.Effective >= 1 && c.Effective <= 3;
  EXPECT_EQ(plugin.ConvolverStates.GetCount(), fir ? channels : 0);
  EXPECT_EQ(plugin.SpectralSplitters.GetCount(), c.Effective == 8 || c.Effective == 9 ? 1 : 0);
  EXPECT_EQ(plugin.GetLatency(), c.Latency);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MultibandKindTest,
                         ::testing::Values(KindCase{0, 3, 0, 0, 0}, KindCase{1, 3, 1, 3072, 0},
                                           KindCase{1, 0, 0, 0, 0}, KindCase{1, 1, 0, 0, 0},
                                           KindCase{1, 7, 1, 12288, 0}, KindCase{2, 3, 2, 3072, 0},
                                           KindCase{3, 3, 3, 3072, 0}, KindCase{4, 3, 4, 0, 1},
                                           KindCase{5, 3, 5, 0, 2}, KindCase{6, 3, 6, 0, 3}, KindCase{7, 3, 7, 0, 3},
                                           KindCase{8, 3, 8, 2048, 1}, KindCase{9, 3, 9, 2048, 3},
                                           KindCase{10, 3, 10, 0, 3}, KindCase{11, 3, 10, 0, 3},
                                           KindCase{12, 3, 10, 0, 3}, KindCase{13, 3, 10, 0, 3}));

TEST_F(MultibandTest, DesignSizesFollowTheRate) {
  struct Row {
    double Rate;
    int32_t Sizes[5];  // "Linear-phase", "Analog LP" modes 2..4, 5, 6, 7
  };
  const Row rows[] = {{32000, {1024, 1024, 2048, 4096, 4096}},  {44100, {2048, 2048, 4096, 4096, 8192}},
                      {48000, {2048, 2048, 4096, 4096, 8192}},  {88200, {4096, 4096, 8192, 8192, 16384}},
                      {96000, {4096, 4096, 8192, 8192, 16384}}, {192000, {8192, 8192, 16384, 16384, 32768}}};
  for (const Row& row : rows) {
    EXPECT_EQ(YAudioPluginMB::LinearPhaseDesignSize(row.Rate), row.Sizes[0]) << row.Rate;
    for (int32_t mode = 2; mode <= 4; ++mode) {
      EXPECT_EQ(YAudioPluginMB::AnalogLinearPhaseDesignSize(mode, row.Rate), row.Sizes[1]) << row.Rate;
    }
    for (int32_t mode = 5; mode <= 7; ++mode) {
      EXPECT_EQ(YAudioPluginMB::AnalogLinearPhaseDesignSize(mode, row.Rate), row.Sizes[mode - 3]) << row.Rate;
    }
  }
}

TEST_F(MultibandTest, OneBandConfiguresNoCrossover) {
  IdentityMultiband plugin;
  plugin.Start();
  plugin.ApplyBandDefaults(1);
  for (int32_t kind = 0; kind < YAudioPluginMB::KindCount; ++kind) {
    plugin.SelectKind(kind);
    EXPECT_EQ(plugin.CrossoverLatency, 0) << kind;
    EXPECT_EQ(plugin.Bands[0]->BandMask, 0xFFFFFFFFu) << kind;
    EXPECT_EQ(plugin.AnalogStates.GetCount() + plugin.ConvolverStates.GetCount() + plugin.SpectralSplitters.GetCount(),
              0)
        << kind;
  }
}

TEST_F(MultibandTest, BandMasksCarryTheBandAndTheBitsAboveTheBandObjects) {
  IdentityMultiband plugin;
  plugin.Start();
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(plugin.Bands[size_t(i)]->BandMask, (1u << i) | 0xFFFFFFC0u) << i;
}

TEST_F(MultibandTest, CrossoverQuantitiesOfAPosition) {
  IdentityMultiband plugin;
  plugin.Initialize();
  plugin.Limits[0]->GetDoubleValue().SetNumber(std::log10(440.0));
  EXPECT_NEAR(plugin.GetCrossoverFrequency(0), 440.0, 1e-9);
  EXPECT_NEAR(plugin.GetCrossoverPosition(0), 0.44747, 1e-5);
  EXPECT_NEAR(plugin.GetCrossoverThreshold(0), -13.97, 0.005);
  plugin.Limits[0]->GetDoubleValue().SetNumber(1.0);
  EXPECT_DOUBLE_EQ(plugin.GetCrossoverFrequency(0), 20.0);
}

TEST_F(MultibandTest, SpectralSplitterSettingsFollowTheParameters) {
  IdentityMultiband plugin;
  plugin.Start(48000.0);
  const double resolutions[] = {0.0, 0.25, 0.5, 0.75, 1.0};
  const int32_t sizes[] = {512, 1024, 2048, 4096, 8192};
  for (int32_t i = 0; i < 5; ++i) {
    plugin.CSSpectralResolution.GetDoubleValue().SetNumber(resolutions[i]);
    const YSpectralSplitterSettings settings = plugin.MakeSpectralSplitterSettings(YAudioPluginMB::KindTonalTransient);
    EXPECT_EQ(settings.FFTSize, sizes[i]);
    EXPECT_EQ(settings.Mode, 1);
    EXPECT_DOUBLE_EQ(settings.Overlap, 0.3 * resolutions[i] + 0.6);
  }
  plugin.CSSmoothing.GetDoubleValue().SetNumber(0.5);
  plugin.CrossoverLevelSlope.GetDoubleValue().SetNumber(0.5);
  const YSpectralSplitterSettings settings = plugin.MakeSpectralSplitterSettings(YAudioPluginMB::KindSpectrum);
  EXPECT_EQ(settings.SmoothingWidth, 512);  // 0.25 x 0.25 x 8192
  EXPECT_DOUBLE_EQ(settings.Slope, 1.35);
  EXPECT_EQ(settings.BandCount, 3);
  EXPECT_NEAR(settings.Thresholds[0], plugin.GetCrossoverThreshold(0), 1e-12);
}

// Identity bands in "Linear-phase": the bands add up to the input 3S/2 later.
TEST_F(MultibandTest, LinearPhaseBandsDeliverAnImpulseThreeHalfDesignSizesLate) {
  for (const auto& [rate, latency] : {std::pair<double, int32_t>{48000.0, 3072}, {96000.0, 6144}}) {
    IdentityMultiband plugin;
    plugin.Start(rate);
    plugin.SelectKind(YAudioPluginMB::KindLinearPhase);
    ASSERT_EQ(plugin.CrossoverLatency, latency);
    const int32_t length = 2 * latency;
    std::vector<float> impulse(size_t(length), 0.0f);
    impulse[0] = 1.0f;
    std::vector<double> sum(size_t(length), 0.0);
    for (int32_t band = 0; band < plugin.BandCount; ++band) {
      YFFTConvolverState state;
      std::vector<float> out(size_t(length), 0.0f);
      plugin.LinearPhaseCrossover->Filter(band).ProcessChannel(state, impulse.data(), out.data(), length);
      for (int32_t i = 0; i < length; ++i) sum[size_t(i)] += out[size_t(i)];
    }
    for (int32_t i = 0; i < length; ++i) {
      ASSERT_NEAR(sum[size_t(i)], i == latency ? 1.0 : 0.0, 1e-5) << rate << " sample " << i;
    }
  }
}

// ---- latency, tail and silence hold ----

struct LatencyCase {
  const char* Name;
  int32_t Kind;
  int32_t Bands;
  std::vector<int32_t> Latencies;
  std::vector<int32_t> Tails;
  int32_t Latency;
  int32_t Tail;
};

class MultibandLatencyTest : public MultibandTest, public ::testing::WithParamInterface<LatencyCase> {};

TEST_P(MultibandLatencyTest, BandsAndCrossoverMakeTheLatencyAndTail) {
  const LatencyCase& c = GetParam();
  IdentityMultiband plugin;
  plugin.Start();
  plugin.ApplyBandDefaults(c.Bands);
  for (size_t i = 0; i < c.Latencies.size(); ++i) plugin.Bands[i]->OwnLatency = c.Latencies[i];
  for (size_t i = 0; i < c.Tails.size(); ++i) plugin.Bands[i]->OwnTail = c.Tails[i];
  plugin.SelectKind(c.Kind);
  EXPECT_EQ(plugin.GetLatency(), c.Latency) << c.Name;
  EXPECT_EQ(plugin.GetSleepTail(), c.Latency) << c.Name;
  EXPECT_EQ(plugin.GetProcessingTail(), c.Tail) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultibandLatencyTest,
    ::testing::Values(LatencyCase{"serial sums", 10, 3, {64, 0, 128}, {10, 20, 30}, 192, 60},
                      LatencyCase{"analog takes the largest", 0, 3, {64, 0, 128}, {10, 20, 30}, 128, 4126},
                      LatencyCase{"parallel takes the largest", 7, 3, {64, 0, 128}, {10, 20, 30}, 128, 30},
                      LatencyCase{"one analog band", 0, 1, {5}, {100}, 5, 100},
                      LatencyCase{"two analog bands", 0, 2, {0, 0}, {100, 300}, 0, 4396},
                      LatencyCase{"unlimited tail", 0, 3, {0, 0, 0}, {100, -1, 5}, 0, -1},
                      LatencyCase{"inactive bands do not count", 0, 2, {0, 0, 900}, {1, 2, -1}, 0, 4098},
                      LatencyCase{"linear phase", 2, 3, {0, 10, 0}, {1, 2, 3}, 3082, 3 + 2 * 3072}),
    [](const ::testing::TestParamInfo<LatencyCase>& info) { return "Case" + std::to_string(info.index); });

// ---- latency compensation ----

struct DelayCase {
  const char* Name;
  int32_t Bands;
  std::vector<int32_t> Latencies;
  int32_t BypassedBand;  // -1: none
  bool DryWet;
  std::vector<int32_t> InputDelays;  // per band; empty: no input table
  std::vector<int32_t> DryDelays;    // per band; empty: no dry table
};

class MultibandDelayTest : public MultibandTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(MultibandDelayTest, DelayTablesAlignTheBands) {
  const DelayCase& c = GetParam();
  IdentityMultiband plugin(6, [&](IdentityMultiband& mb) {
    mb.MBOptions.LatencyCompensation = true;
    mb.MBOptions.DryWet = c.DryWet;
  });
  plugin.Start();
  plugin.ApplyBandDefaults(c.Bands);
  for (size_t i = 0; i < c.Latencies.size(); ++i) plugin.Bands[i]->OwnLatency = c.Latencies[i];
  if (c.BypassedBand >= 0) plugin.BandBypasses[c.BypassedBand]->SetNormalized(1.0);
  plugin.InitMultiBandLatencyCompensation();
  const int32_t lines = plugin.InputBusCount * plugin.ProcessedChannelCount;
  auto check = [&](YBandDelayTable& table, const std::vector<int32_t>& delays, const char* what) {
    ASSERT_EQ(table.Count(), int32_t(delays.size())) << c.Name << " " << what;
    for (int32_t band = 0; band < table.Count(); ++band) {
      ASSERT_EQ(table[band].Lines.GetCount(), lines) << c.Name << " " << what;
      for (int32_t line = 0; line < lines; ++line) {
        EXPECT_EQ(table[band].Lines[line].GetRequestedLength(), delays[size_t(band)]) << c.Name << " " << what;
      }
    }
  };
  check(plugin.InputDelays, c.InputDelays, "input");
  check(plugin.DryDelays, c.DryDelays, "dry");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultibandDelayTest,
    ::testing::Values(DelayCase{"one late band", 3, {0, 0, 256}, -1, true, {256, 256, 0}, {0, 0, 256}},
                      DelayCase{"without dry/wet", 3, {0, 0, 256}, -1, false, {256, 256, 0}, {}},
                      DelayCase{"equal latencies", 3, {64, 64, 64}, -1, true, {}, {64, 64, 64}},
                      DelayCase{"no latency", 3, {0, 0, 0}, -1, true, {}, {}},
                      DelayCase{"late band bypassed", 3, {0, 0, 256}, 2, true, {}, {}},
                      DelayCase{"inactive bands do not count", 2, {10, 30, 500}, -1, true, {20, 0}, {10, 30}},
                      DelayCase{"one band", 1, {100, 7}, -1, true, {}, {100}},
                      DelayCase{"one band without latency", 1, {0, 7}, -1, true, {}, {}}),
    [](const ::testing::TestParamInfo<DelayCase>& info) { return "Case" + std::to_string(info.index); });

// With one band of latency 256, every band's input delay plus its own latency
// comes to the same sample.
TEST_F(MultibandTest, CompensationAlignsEveryBandToTheSample) {
  IdentityMultiband plugin(6, [](IdentityMultiband& mb) { mb.MBOptions.LatencyCompensation = true; });
  plugin.Start();
  plugin.SetLatencies({0, 256, 0});
  plugin.InitMultiBandLatencyCompensation();
  const int32_t length = 600;
  for (int32_t band = 0; band < 3; ++band) {
    std::vector<float> signal(size_t(length), 0.0f);
    signal[0] = 1.0f;
    plugin.InputDelays[band].Lines[0].ProcessInPlace(signal.data(), length);
    // The band itself: its latency as a delay line.
    YLatencyDelay own;
    own.SetLength(plugin.Bands[size_t(band)]->OwnLatency);
    own.GetBuffer().Clear();
    own.ProcessInPlace(signal.data(), length);
    for (int32_t i = 0; i < length; ++i) ASSERT_EQ(signal[size_t(i)], i == 256 ? 1.0f : 0.0f) << band << " " << i;
  }
}

// A band that oversamples reports its latency at the multiband rate; the
// reported latency and the alignment agree.
TEST_F(MultibandTest, AnOversamplingBandReportsWhatTheAlignmentUses) {
  IdentityMultiband plugin(6, [](IdentityMultiband& mb) { mb.MBOptions.LatencyCompensation = true; });
  plugin.Initialize();
  plugin.Bands[1]->OversamplingNormal.GetSelectionValue().SetIndex(1);
  plugin.Bands[1]->OwnLatency = 256;
  plugin.Prepare(48000.0);
  ASSERT_EQ(plugin.Bands[1]->Options.OversamplingFactor, 2);
  const int32_t bandLatency = plugin.Bands[1]->GetTotalLatency();
  ASSERT_TRUE(plugin.Bands[1]->Oversampler);
  EXPECT_EQ(bandLatency, 128 + plugin.Bands[1]->Oversampler->GetLatency());
  EXPECT_EQ(plugin.GetLatency(), bandLatency);
  EXPECT_EQ(plugin.GetSleepTail(), bandLatency);
  plugin.InitMultiBandLatencyCompensation();
  ASSERT_EQ(plugin.InputDelays.Count(), 3);
  EXPECT_EQ(plugin.InputDelays[0].Lines[0].GetRequestedLength(), bandLatency);
  EXPECT_EQ(plugin.InputDelays[1].Lines[0].GetRequestedLength(), 0);
}

// ---- master plug-in ----

// Six bands and a master plug-in named "Master".
IdentityMultiband* WithMaster(std::unique_ptr<IdentityMultiband>& owner, GainFixturePlugin*& master) {
  owner = std::make_unique<IdentityMultiband>(6, [&](IdentityMultiband& mb) {
    auto plugin = std::make_unique<GainFixturePlugin>();
    master = plugin.get();
    mb.SetMasterPlugin(std::move(plugin));
    mb.MasterName = YString("Master");
  });
  return owner.get();
}

TEST_F(MultibandTest, TheMasterIsListedStoredAndCountedWhileEnabled) {
  std::unique_ptr<IdentityMultiband> owner;
  GainFixturePlugin* master = nullptr;
  IdentityMultiband& plugin = *WithMaster(owner, master);
  plugin.Start();
  EXPECT_EQ(master->BandIndex, -1);
  EXPECT_EQ(master->GetParentPlugin(), &plugin);
  EXPECT_TRUE(Contains(HostNames(plugin), "Master - Gain"));

  plugin.SetLatencies({10, 20, 30});
  plugin.SetTails({1, 2, 3});
  master->OwnLatency = 50;
  master->OwnTail = 7;
  EXPECT_EQ(plugin.GetLatency(), 80);
  EXPECT_EQ(plugin.GetProcessingTail(), 3 + 7 + YAudioPluginMB::AnalogTail);
  plugin.MasterEnabled = 0;
  EXPECT_EQ(plugin.GetLatency(), 30);
  EXPECT_EQ(plugin.GetProcessingTail(), 3 + 7 + YAudioPluginMB::AnalogTail);
  master->OwnTail = -1;
  EXPECT_EQ(plugin.GetProcessingTail(), -1);

  master->Gain.GetDoubleValue().SetNumber(-3.0);
  YXmlNode node(YString("MB"));
  Save(plugin, node);
  EXPECT_TRUE(Contains(AttributeNames(node), "MasterEnabled"));
  const std::vector<std::string> elements = SubItemNames(node);
  ASSERT_GE(elements.size(), 3u);
  EXPECT_EQ(elements[1], "master");
  EXPECT_EQ(elements[2], "band0");

  std::unique_ptr<IdentityMultiband> otherOwner;
  GainFixturePlugin* otherMaster = nullptr;
  IdentityMultiband& other = *WithMaster(otherOwner, otherMaster);
  other.Initialize();
  Load(other, node);
  EXPECT_EQ(other.MasterEnabled, 0);
  EXPECT_DOUBLE_EQ(otherMaster->Gain.GetNumber(), -3.0);

  // A document without the element gives the master an empty one to load.
  YXmlNode bare(YString("MB"));
  otherMaster->Gain.GetDoubleValue().SetNumber(5.0);
  Load(other, bare);
  EXPECT_TRUE(bare.HasSubItem(YString("master")));
  EXPECT_DOUBLE_EQ(otherMaster->Gain.GetNumber(), 0.0);
  EXPECT_EQ(other.MasterEnabled, 1);
}

// ---- kind changes and set-up ----

TEST_F(MultibandTest, AKindChangeReconfiguresAndReportsTheLatency) {
  IdentityMultiband plugin;
  std::vector<int32_t> reports;
  plugin.ReportLatencyContext = &reports;
  plugin.ReportLatencyCallback = [](void* context, int32_t latency) {
    static_cast<std::vector<int32_t>*>(context)->push_back(latency);
  };
  plugin.Start(48000.0);
  reports.clear();
  plugin.CrossoverType.SetNormalized(2.0 / double(YAudioPluginMB::KindCount - 1));
  ASSERT_EQ(plugin.CrossoverType.GetIndex(), YAudioPluginMB::KindLinearPhase);
  plugin.CrossoverType.SendChange(false, false, true);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(plugin.EffectiveKind, YAudioPluginMB::KindLinearPhase);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), 3072);
}

TEST_F(MultibandTest, ARateChangeSizesTheCoreDelaysForTheNewLatency) {
  IdentityMultiband plugin;
  plugin.Start(48000.0);
  plugin.SelectKind(YAudioPluginMB::KindLinearPhase);
  plugin.Prepare(96000.0);
  EXPECT_EQ(plugin.CrossoverLatency, 6144);
  EXPECT_EQ(plugin.ProcessingLatency, 6144);
  EXPECT_EQ(plugin.GetTotalLatency(), 6144);
}

TEST_F(MultibandTest, SetupClearsTheAnalogFilterMemory) {
  IdentityMultiband plugin;
  plugin.Start();
  ASSERT_EQ(plugin.AnalogStates.GetCount(), 2);
  YAnalogCrossoverState& state = *plugin.AnalogStates[0];
  std::vector<float> in(256, 1.0f);
  std::vector<float> out(256, 0.0f);
  for (int32_t band = 0; band < 3; ++band) plugin.AnalogCrossover.ProcessBand(state, band, in.data(), out.data(), 256);
  ASSERT_GT(state.GetBandCount(), 0);
  plugin.Prepare(48000.0);
  EXPECT_EQ(state.GetBandCount(), 0);
}

// ---- set-up, reset, block sizes ----

TEST_F(MultibandTest, SetupHandsTheConfigurationOnAndClearsTheDelays) {
  IdentityMultiband plugin(6, [](IdentityMultiband& mb) { mb.MBOptions.LatencyCompensation = true; });
  auto analyzer = std::make_unique<FakeAnalyzer>();
  FakeAnalyzer& probe = *analyzer;
  plugin.BandAnalyzer = std::move(analyzer);
  plugin.Start(44100.0);
  EXPECT_EQ(probe.Options.Source, 2);
  EXPECT_TRUE(probe.Options.InputAnalysable);
  EXPECT_FALSE(probe.Options.SideChainPresent);
  EXPECT_EQ(probe.Options.DisplayFlags & 0x30, 0x20);
  EXPECT_DOUBLE_EQ(probe.Options.Alpha, 0.3);
  EXPECT_DOUBLE_EQ(probe.SetupRate, 44100.0);
  EXPECT_TRUE(probe.AppliedSettings);
  EXPECT_EQ(probe.Lock, &plugin.GetProcessingLock());
  for (GainFixturePlugin* band : plugin.Bands) {
    EXPECT_DOUBLE_EQ(band->InternalSampleRate, 44100.0);
    EXPECT_EQ(band->ProcessedChannelCount, plugin.ProcessedChannelCount);
  }

  plugin.SetLatencies({0, 100, 0});
  plugin.InitMultiBandLatencyCompensation();
  YLatencyDelay& line = plugin.InputDelays[0].Lines[0];
  ASSERT_EQ(line.GetLength(), 100);
  for (int32_t i = 0; i < line.GetBuffer().Count(); ++i) line.GetBuffer()[i] = 1.0f;
  plugin.SideChainInUse = 1;
  plugin.Prepare(48000.0);
  EXPECT_EQ(line.GetLength(), 100);
  for (int32_t i = 0; i < line.GetBuffer().Count(); ++i) ASSERT_EQ(line.GetBuffer()[i], 0.0f) << i;
  EXPECT_EQ(plugin.SideChainInUse, 0);
  EXPECT_DOUBLE_EQ(probe.SetupRate, 48000.0);
}

TEST_F(MultibandTest, AResetStopsAtTheFirstBandThatMayNotSleep) {
  IdentityMultiband plugin;
  plugin.Start();
  plugin.Options.RunOptions = uint8_t(plugin.Options.RunOptions | YPluginOptions::IntelligentSleepDefault);
  for (GainFixturePlugin* band : plugin.Bands) {
    band->Options.RunOptions = uint8_t(band->Options.RunOptions | YPluginOptions::IntelligentSleepDefault);
    band->RunFlags = 0;
  }
  plugin.RequestReset();
  EXPECT_NE(plugin.Options.RunOptions & YPluginOptions::IntelligentSleep, 0);

  plugin.Bands[0]->Options.RunOptions =
      uint8_t(plugin.Bands[0]->Options.RunOptions & ~YPluginOptions::IntelligentSleepDefault);
  plugin.RequestReset();
  EXPECT_EQ(plugin.Options.RunOptions & YPluginOptions::IntelligentSleep, 0);
  EXPECT_NE(plugin.Bands[0]->RunFlags & YAudioPlugin::RunResetPending, 0);
  EXPECT_EQ(plugin.Bands[1]->RunFlags & YAudioPlugin::RunResetPending, 0);
}

TEST_F(MultibandTest, ModulatorBlocksAreBoundedByTheActiveBands) {
  IdentityMultiband plugin;
  plugin.Start();
  plugin.MaxLFOBlockSize = 1024;
  plugin.Bands[2]->MaxLFOBlockSize = 256;
  plugin.Bands[5]->MaxLFOBlockSize = 16;
  plugin.UpdateMaxLFOBlockSize();
  EXPECT_EQ(plugin.LFOBlockSize, 256);
}

TEST_F(MultibandTest, APluginWithoutBandsIsDestroyedCleanly) {
  auto plugin = std::make_unique<IdentityMultiband>(0);
  plugin.reset();
  auto initialised = std::make_unique<IdentityMultiband>(0);
  initialised->Initialize();
  EXPECT_EQ(initialised->BandCount, 1);
  initialised->Deinitialize();
  initialised.reset();
}

}  // namespace

}  // namespace yaudiopluginmb_test
