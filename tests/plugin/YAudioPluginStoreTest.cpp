// The plug-in's settings element: what is written, what a load replaces, what
// a preset leaves alone, the options with their defaults, the oversampling
// factors and the surround settings.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReportCapture.h"
#include "SettingsTestPlugin.h"
#include "core/YVariant.h"
#include "core/YWarning.h"
#include "system/YHashedName.h"

namespace {

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

// The names of the element's attributes and sub-items.
std::set<std::string> AttributeNames(const YXmlNode& node) {
  std::set<std::string> names;
  for (YXmlAttribute* a = node.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext()) {
    names.insert(Utf8Of(YString(a->GetName().GetName())));
  }
  return names;
}

std::set<std::string> SubItemNames(const YXmlNode& node) {
  std::set<std::string> names;
  for (YXmlNode* item = node.GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    names.insert(Utf8Of(item->GetName()));
  }
  return names;
}

void StorePlain(YAudioPlugin& plugin, YXmlNode& document) {
  YSettingsArchive archive(YSettingsArchive::Storing, document);
  plugin.Store(archive);
}

void LoadPlain(YAudioPlugin& plugin, YXmlNode& document) {
  YSettingsArchive archive(0, document);
  plugin.Store(archive);
}

class PluginStoreTest : public testing::Test {
 protected:
  PluginStoreTest() {
    YEventQueue::GetGlobal().ExecuteAll();
    YAudioPlugin::GetGlobalConfiguration().ACM.store(0);
  }
  ~PluginStoreTest() override {
    YEventQueue::GetGlobal().ExecuteAll();
    YAudioPlugin::ResetGlobalConfigurationForTest();
  }
};

// ---- the element ----

TEST_F(PluginStoreTest, ElementsFollowTheObjectsThePluginHas) {
  struct Case {
    const char* Name;
    int32_t MultiParameters;
    int32_t Modulators;
    bool WithoutModulation;
    bool Version;
  };
  const Case cases[] = {
      {"neither multiparameters nor modulators", 0, 0, false, true},
      {"inactive multiparameters and link-less modulators", 4, 2, false, true},
      {"without modulation", 4, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SettingsTestPlugin plugin(c.MultiParameters, c.Modulators);
    if (c.WithoutModulation) plugin.Options.StateFlags |= YPluginOptions::NoModulation;
    plugin.Initialize();
    plugin.Mix.SetNormalized(0.25);
    YXmlNode document(YString("Testsettings"));
    StorePlain(plugin, document);

    ASSERT_TRUE(document.HasAttribute(Key("#")));
    EXPECT_EQ(document.GetAttribute().GetInt(), 1);
    EXPECT_EQ(Utf8Of(YString(document.GetAttributes().GetFirst()->GetName().GetName())), "#")
        << "the marker comes first";
    EXPECT_EQ(document.HasAttribute(Key("Version")), c.Version);
    if (c.Version) {
      EXPECT_EQ(document.GetAttribute().GetInt(), 133376);
    }
    // Nothing active and no enabled modulator link: no element at all.
    EXPECT_TRUE(SubItemNames(document).empty());
  }
}

TEST_F(PluginStoreTest, WithoutModulationWritesOnlyParametersAndOptions) {
  SettingsTestPlugin plugin(2, 1, true);
  plugin.Options.StateFlags |= YPluginOptions::NoModulation;
  plugin.Initialize();
  ASSERT_EQ(plugin.MultiParameters.GetCount(), 0) << "no modulation objects are made";
  plugin.Mix.SetNormalized(0.5);
  plugin.SmartBypass = 0;
  plugin.MaxLFOBlockSize = 64;
  YXmlNode document(YString("Testsettings"));
  StorePlain(plugin, document);
  const std::set<std::string> attributes = AttributeNames(document);
  EXPECT_EQ(attributes, (std::set<std::string>{"#", "#Mix", "SmartBypass", "MaxLFOBlockSize"}));
  EXPECT_TRUE(SubItemNames(document).empty());

  // Loading still ends with the plug-in's set-up, and leaves the version.
  plugin.GetSettingsContext().SettingsVersion = 7;
  document.SetAttribute(Key("Version"), YVariant(int32_t(99)));
  plugin.Mix.SetNormalized(0.0);
  LoadPlain(plugin, document);
  EXPECT_DOUBLE_EQ(plugin.MixNumber, 0.5);
  EXPECT_EQ(plugin.GetSettingsContext().SettingsVersion, 7);
}

TEST_F(PluginStoreTest, VersionIsReadBackAndZeroWhenMissing) {
  SettingsTestPlugin plugin;
  plugin.Initialize();
  YXmlNode document(YString("Testsettings"));
  document.SetAttribute(Key("Version"), YVariant(int32_t(0x20800)));
  LoadPlain(plugin, document);
  EXPECT_EQ(plugin.GetSettingsContext().SettingsVersion, 0x20800);
  document.RemoveAttribute(Key("Version"));
  LoadPlain(plugin, document);
  EXPECT_EQ(plugin.GetSettingsContext().SettingsVersion, 0);
}

TEST_F(PluginStoreTest, MissingMultiParameterElementResetsIt) {
  SettingsTestPlugin plugin(4, 0);
  plugin.Initialize();
  for (int32_t k : {1, 3}) {
    plugin.MultiParameters[k]->Name = YString("Named");
    SettingsTestPlugin::AddLink(*plugin.MultiParameters[k], "Mix");
  }
  YXmlNode document(YString("Testsettings"));
  StorePlain(plugin, document);
  YXmlNode* list = document.FindSubItem(YString("MultiParameters"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(SubItemNames(*list), (std::set<std::string>{"MultiParameter1", "MultiParameter3"}));
  list->RemoveSubItem(list->FindSubItem(YString("MultiParameter3")), false);

  LoadPlain(plugin, document);
  EXPECT_EQ(plugin.MultiParameters[1]->GetLinks().GetCount(), 1);
  EXPECT_EQ(Utf8Of(plugin.MultiParameters[1]->Name), "Named");
  EXPECT_EQ(plugin.MultiParameters[3]->GetLinks().GetCount(), 0);
  EXPECT_FALSE(plugin.MultiParameters[3]->IsActive());
}

TEST_F(PluginStoreTest, MacroMovedByTheHostIsWrittenThoughInactive) {
  struct Case {
    const char* Name;
    std::function<void(YMultiParameter&)> Move;
    std::function<bool(const YMultiParameter&)> IsMoved;
  };
  const Case cases[] = {
      {"value", [](YMultiParameter& m) { m.Value.SetNormalized(0.3); },
       [](const YMultiParameter& m) { return std::fabs(m.Value.GetNormalized() - 0.3) < 1e-9; }},
      {"enabled", [](YMultiParameter& m) { m.Enabled.SetNormalized(1.0 - m.Enabled.GetDefaultNormalized()); },
       [](const YMultiParameter& m) { return m.Enabled.GetNormalized() != m.Enabled.GetDefaultNormalized(); }},
      {"visible", [](YMultiParameter& m) { m.Visible.SetNormalized(1.0 - m.Visible.GetDefaultNormalized()); },
       [](const YMultiParameter& m) { return m.Visible.GetNormalized() != m.Visible.GetDefaultNormalized(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SettingsTestPlugin plugin(2, 0);
    plugin.Initialize();
    c.Move(*plugin.MultiParameters[1]);
    ASSERT_FALSE(plugin.MultiParameters[1]->IsActive());
    YXmlNode document(YString("Testsettings"));
    StorePlain(plugin, document);
    YXmlNode* list = document.FindSubItem(YString("MultiParameters"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SubItemNames(*list), (std::set<std::string>{"MultiParameter1"}));

    SettingsTestPlugin loaded(2, 0);
    loaded.Initialize();
    LoadPlain(loaded, document);
    EXPECT_TRUE(c.IsMoved(*loaded.MultiParameters[1]));
  }
}

TEST_F(PluginStoreTest, LoadingReplacesLinksInsteadOfMerging) {
  SettingsTestPlugin plugin(1, 1);
  plugin.Initialize();
  YMultiParameter& multi = *plugin.MultiParameters[0];
  YAudioPlugin::YLFO& lfo = *plugin.Modulators[0];
  SettingsTestPlugin::AddLink(multi, "Mix");
  SettingsTestPlugin::AddLink(lfo, "Tone");
  YXmlNode document(YString("Testsettings"));
  StorePlain(plugin, document);
  ASSERT_NE(document.FindSubItem(YString("LFOs")), nullptr);

  SettingsTestPlugin::AddLink(multi, "Tone");
  SettingsTestPlugin::AddLink(lfo, "Mix");
  LoadPlain(plugin, document);
  ASSERT_EQ(multi.GetLinks().GetCount(), 1);
  EXPECT_EQ(Utf8Of(multi.GetLinks()[0]->GetTargetName()), "Mix");
  ASSERT_EQ(lfo.GetLinks().GetCount(), 1);
  EXPECT_EQ(Utf8Of(lfo.GetLinks()[0]->GetTargetName()), "Tone");
  EXPECT_EQ(lfo.GetLinks()[0]->GetTargetIndex(), plugin.IndexOfParameter(&plugin.Tone)) << "the target exists";
}

std::vector<std::string>& Warnings() {
  static std::vector<std::string> warnings;
  return warnings;
}

void RecordWarning(const YString& text) { Warnings().push_back(Utf8Of(text)); }

TEST_F(PluginStoreTest, ModulatorLinksToMacrosAndTargetSlotsLoadWithoutWarnings) {
  // A modulator drives the second macro, named by its own identifier; a
  // second modulator drives the first one's link amount, a target slot that
  // joins the list only between the passes.
  struct Case {
    const char* target;
    const char* resolved;  // the host-list name the link ends on; null: unresolved
    bool warned;
  };
  const Case cases[] = {
      {"Param 2", "MultiParameters - Param 2", false},
      {"Modulators - Mod 1 - Parameter 1 Value", "Modulators - Mod 1 - Parameter 1 Value", false},
      {"Nothing of that name", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    SettingsTestPlugin source(2, 2);
    source.Initialize();
    SettingsTestPlugin::AddLink(*source.Modulators[0], "Mix");
    source.Modulators[0]->SetRangesEnabled(true);
    SettingsTestPlugin::AddLink(*source.Modulators[1], c.target);
    YXmlNode document(YString("Testsettings"));
    StorePlain(source, document);

    SettingsTestPlugin target(2, 2);
    target.Initialize();
    Warnings().clear();
    const YWarningDisplay previous = SetWarningDisplay(&RecordWarning);
    LoadPlain(target, document);
    SetWarningDisplay(previous);
    EXPECT_EQ(!Warnings().empty(), c.warned);
    ASSERT_EQ(target.Modulators[1]->GetLinks().GetCount(), 1);
    const YParameterLink& link = *target.Modulators[1]->GetLinks()[0];
    if (c.resolved != nullptr) {
      ASSERT_NE(link.GetTargetParameter(), nullptr);
      EXPECT_EQ(Utf8Of(target.GetLinkTargetName(link.GetTargetIndex())), c.resolved);
    }
  }
}

TEST_F(PluginStoreTest, ModulatorsSwitchIsWrittenOnlyWhenOff) {
  SettingsTestPlugin plugin(0, 2);
  plugin.Initialize();
  ASSERT_EQ(plugin.ModulatorsEnabled, 1);
  YXmlNode on(YString("Testsettings"));
  StorePlain(plugin, on);
  EXPECT_EQ(on.FindSubItem(YString("LFOs")), nullptr) << "an empty \"LFOs\" is removed";

  plugin.ModulatorsEnabled = 0;
  YXmlNode off(YString("Testsettings"));
  StorePlain(plugin, off);
  YXmlNode* list = off.FindSubItem(YString("LFOs"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(AttributeNames(*list), (std::set<std::string>{"Enabled"}));
  EXPECT_EQ(list->GetSubItemCount(), 0) << "no modulator has an enabled link";

  LoadPlain(plugin, on);
  EXPECT_EQ(plugin.ModulatorsEnabled, 1) << "missing reads as on";
  LoadPlain(plugin, off);
  EXPECT_EQ(plugin.ModulatorsEnabled, 0);
}

// ---- presets ----

TEST_F(PluginStoreTest, PresetsLeaveGlobalOptionsAndTheLockAlone) {
  SettingsTestPlugin source(0, 0, true);
  source.Options.MaxChannels = 8;
  source.Initialize();
  source.ChannelMode = YAudioPlugin::ChannelModeSurround;
  source.SmartBypass = 0;
  source.SetOversampling(4);
  source.MainControllers[4] = 20;
  source.MaxLFOBlockSize = 128;
  source.ParameterLock->Active = true;
  SettingsTestPlugin::AddLink(*source.ParameterLock, "Tone");
  source.Mix.SetNormalized(0.75);
  YXmlNode document(YString("Testsettings"));
  StorePlain(source, document);
  ASSERT_NE(document.FindSubItem(YString("ParamLock")), nullptr);

  struct Case {
    const char* Name;
    bool Preset;
  };
  for (const Case& c : {Case{"settings", false}, Case{"preset", true}}) {
    SCOPED_TRACE(c.Name);
    SettingsTestPlugin target(0, 0, true);
    target.Options.MaxChannels = 8;
    target.Initialize();
    document.SetFlags(c.Preset ? YXmlNode::PresetDocument : 0);
    LoadPlain(target, document);
    EXPECT_DOUBLE_EQ(target.MixNumber, 0.75) << "parameters load in both";
    EXPECT_EQ(target.ChannelMode, c.Preset ? 0 : YAudioPlugin::ChannelModeSurround);
    EXPECT_EQ(target.SmartBypass, c.Preset ? 1 : 0);
    EXPECT_EQ(target.OversamplingNormal.GetIndex(), c.Preset ? 0 : 3);
    EXPECT_EQ(target.MainControllers[4], c.Preset ? 135 : 20);
    EXPECT_EQ(target.MaxLFOBlockSize, c.Preset ? YAudioPlugin::DefaultMaxLFOBlockSize : 128);
    EXPECT_EQ(target.ParameterLock->Active, !c.Preset);
    EXPECT_EQ(target.ParameterLock->GetLinks().GetCount(), c.Preset ? 0 : 1);
  }

  // A preset does not write them either.
  YXmlNode preset(YString("Testsettings"));
  preset.SetFlags(YXmlNode::PresetDocument);
  StorePlain(source, preset);
  const std::set<std::string> written = AttributeNames(preset);
  for (const char* global : {"ChannelMode", "SmartBypass", "Upsampling", "MC5"}) {
    EXPECT_EQ(written.count(global), 0u) << global;
  }
  EXPECT_EQ(written.count("MaxLFOBlockSize"), 1u) << "an option of every document";
  EXPECT_EQ(preset.FindSubItem(YString("ParamLock")), nullptr);
}

TEST_F(PluginStoreTest, PresetOnlyResolvesTheLockAgain) {
  SettingsTestPlugin plugin(0, 0, true);
  plugin.Initialize();
  YParameterLink& link = SettingsTestPlugin::AddLink(*plugin.ParameterLock, "Tone");
  link.SetTargetIndex(YParameterLink::NoTarget);
  YXmlNode preset(YString("Testsettings"));
  preset.SetFlags(YXmlNode::PresetDocument);
  LoadPlain(plugin, preset);
  ASSERT_EQ(plugin.ParameterLock->GetLinks().GetCount(), 1);
  EXPECT_EQ(link.GetTargetIndex(), plugin.IndexOfParameter(&plugin.Tone));
}

// ---- options ----

const char* const OptionKeys[] = {"ChannelMode",
                                  "SurroundChannelsEnable",
                                  "AmbisonicsOrder",
                                  "AmbisonicsCustomChannels",
                                  "Bypass",
                                  "SmartBypass",
                                  "MaxLFOBlockSizeOffline",
                                  "ACM",
                                  "Limiter",
                                  "AuditionDifference",
                                  "EnableLatencyReporting",
                                  "SleepOnSilence",
                                  "Upsampling",
                                  "UpsamplingOffline",
                                  "HQUpsampling",
                                  "MC1",
                                  "MC2",
                                  "MC3",
                                  "MC4",
                                  "MC16",
                                  "MaxLFOBlockSize",
                                  "SampleAccurateEvents",
                                  "MIDIThru",
                                  "Sinc"};

// What a plug-in writes when every option holds its default.
std::set<std::string> DefaultAttributes(const YPluginOptions& options) {
  SettingsTestPlugin plugin;
  plugin.Options = options;
  plugin.InputBusCount = 0;
  plugin.Initialize();
  YXmlNode document(YString("Testsettings"));
  StorePlain(plugin, document);
  return AttributeNames(document);
}

TEST_F(PluginStoreTest, OptionsAtTheirDefaultsWriteNothing) {
  SettingsTestPlugin plugin;
  plugin.Options.FeatureFlags |= YPluginOptions::AuditionDifferenceOption;
  plugin.Options.ParameterFlags |= YPluginOptions::Sinc;
  const std::set<std::string> written = DefaultAttributes(plugin.Options);
  for (const char* key : OptionKeys) EXPECT_EQ(written.count(key), 0u) << key;
  EXPECT_EQ(written.count("#"), 1u);
  EXPECT_EQ(written.count("Version"), 1u);
}

TEST_F(PluginStoreTest, EachOptionTravelsAndMissingGivesTheDefault) {
  struct Case {
    const char* Key;
    std::function<void(SettingsTestPlugin&)> Change;
    std::function<bool(const SettingsTestPlugin&)> IsChanged;
  };
  const Case cases[] = {
      {"SmartBypass", [](SettingsTestPlugin& p) { p.SmartBypass = 0; },
       [](const SettingsTestPlugin& p) { return p.SmartBypass == 0; }},
      {"MaxLFOBlockSizeOffline", [](SettingsTestPlugin& p) { p.GetSettingsContext().Options.Numbers1[1] = 512; },
       [](const SettingsTestPlugin& p) { return p.GetSettingsContext().Options.Numbers1[1] == 512; }},
      {"ACM", [](SettingsTestPlugin& p) { p.AGC = 1; }, [](const SettingsTestPlugin& p) { return p.AGC == 1; }},
      {"Limiter", [](SettingsTestPlugin& p) { p.Limiter = 1; },
       [](const SettingsTestPlugin& p) { return p.Limiter == 1; }},
      {"AuditionDifference", [](SettingsTestPlugin& p) { p.AuditionDifference = 1; },
       [](const SettingsTestPlugin& p) { return p.AuditionDifference == 1; }},
      {"EnableLatencyReporting", [](SettingsTestPlugin& p) { p.EnableLatencyReporting = 0; },
       [](const SettingsTestPlugin& p) { return p.EnableLatencyReporting == 0; }},
      {"SleepOnSilence", [](SettingsTestPlugin& p) { p.SleepOnSilence = 0; },
       [](const SettingsTestPlugin& p) { return p.SleepOnSilence == 0; }},
      {"UpsamplingOffline", [](SettingsTestPlugin& p) { p.OversamplingOffline.GetSelectionValue().SetIndex(2); },
       [](const SettingsTestPlugin& p) { return p.OversamplingOffline.GetIndex() == 2; }},
      {"HQUpsampling", [](SettingsTestPlugin& p) { p.HQOversampling.SetNormalized(0.0); },
       [](const SettingsTestPlugin& p) { return !p.HQOversampling.IsOn(); }},
      {"MC1", [](SettingsTestPlugin& p) { p.MainControllers[0] = 7; },
       [](const SettingsTestPlugin& p) { return p.MainControllers[0] == 7; }},
      {"MC16", [](SettingsTestPlugin& p) { p.MainControllers[15] = 64; },
       [](const SettingsTestPlugin& p) { return p.MainControllers[15] == 64; }},
      {"SampleAccurateEvents", [](SettingsTestPlugin& p) { p.SampleAccurate = false; },
       [](const SettingsTestPlugin& p) { return !p.SampleAccurate; }},
      {"MIDIThru", [](SettingsTestPlugin& p) { p.MIDIThru = 1; },
       [](const SettingsTestPlugin& p) { return p.MIDIThru == 1; }},
      {"Sinc", [](SettingsTestPlugin& p) { p.GetSettingsContext().Sinc = 1; },
       [](const SettingsTestPlugin& p) { return p.GetSettingsContext().Sinc == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    SettingsTestPlugin plugin;
    plugin.Options.FeatureFlags |= YPluginOptions::AuditionDifferenceOption;
    plugin.Options.ParameterFlags |= YPluginOptions::Sinc;
    plugin.InputBusCount = 0;
    plugin.Initialize();
    std::set<std::string> expected = DefaultAttributes(plugin.Options);
    expected.insert(c.Key);
    c.Change(plugin);
    YXmlNode document(YString("Testsettings"));
    StorePlain(plugin, document);
    EXPECT_EQ(AttributeNames(document), expected);

    SettingsTestPlugin loaded;
    loaded.Options = plugin.Options;
    loaded.InputBusCount = 0;
    loaded.Initialize();
    LoadPlain(loaded, document);
    EXPECT_TRUE(c.IsChanged(loaded));
    document.RemoveAttribute(YHashedName::FromAscii(c.Key));
    LoadPlain(loaded, document);
    EXPECT_FALSE(c.IsChanged(loaded)) << "missing reads as the default";
  }
}

TEST_F(PluginStoreTest, OptionsThePluginDoesNotOfferAreNeitherWrittenNorRead) {
  SettingsTestPlugin plugin;
  plugin.Options.FeatureFlags &= uint8_t(~(YPluginOptions::AGCOption | YPluginOptions::LimiterOption));
  plugin.InputBusCount = 1;  // audio input and no MIDI: no "MIDIThru"
  plugin.Initialize();
  plugin.AGC = 1;
  plugin.Limiter = 1;
  plugin.MIDIThru = 1;
  plugin.GetSettingsContext().Sinc = 1;
  YXmlNode document(YString("Testsettings"));
  StorePlain(plugin, document);
  const std::set<std::string> written = AttributeNames(document);
  for (const char* key : {"ACM", "Limiter", "MIDIThru", "Sinc"}) EXPECT_EQ(written.count(key), 0u) << key;
  LoadPlain(plugin, document);
  EXPECT_EQ(plugin.AGC, 1);
  EXPECT_EQ(plugin.Limiter, 1);
  EXPECT_EQ(plugin.MIDIThru, 1);
  EXPECT_EQ(plugin.GetSettingsContext().Sinc, 1);
}

TEST_F(PluginStoreTest, UpsamplingIsStoredAsAFactor) {
  struct Case {
    YVariant Stored;
    int32_t Index;
  };
  const Case cases[] = {
      {YVariant(int32_t(12)), 8},    {YVariant(int32_t(2048)), 0}, {YVariant(int32_t(4)), 3},
      {YVariant(int32_t(1)), 0},     {YVariant(int32_t(0)), 0},    {YVariant(int32_t(-8)), 0},
      {YVariant(int32_t(8)), 7},     {YVariant(int32_t(9)), 8},    {YVariant(int32_t(17)), 9},
      {YVariant(int32_t(1024)), 14}, {YVariant(int32_t(1025)), 0}, {YVariant(YString("abc")), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8Of(c.Stored.ToString()));
    SettingsTestPlugin plugin;
    plugin.Initialize();
    plugin.OversamplingNormal.GetSelectionValue().SetIndex(5);
    YXmlNode document(YString("Testsettings"));
    document.SetAttribute(Key("Upsampling"), c.Stored);
    LoadPlain(plugin, document);
    EXPECT_EQ(plugin.OversamplingNormal.GetIndex(), c.Index);
  }
  // The factor is written back, not the index.
  SettingsTestPlugin plugin;
  plugin.Initialize();
  plugin.OversamplingNormal.GetSelectionValue().SetIndex(3);
  YXmlNode document(YString("Testsettings"));
  StorePlain(plugin, document);
  ASSERT_TRUE(document.HasAttribute(Key("Upsampling")));
  EXPECT_EQ(document.GetAttribute().GetInt(), 4);
}

// The modulator block size sizes the modulators' level buffers: a stored one
// is held to 0 .. MaxLFOBlockSizeLimit, and that is what is written again.
TEST_F(PluginStoreTest, ModulatorBlockSizeIsHeldToItsRange) {
  constexpr int32_t Limit = YAudioPlugin::MaxLFOBlockSizeLimit;
  struct Case {
    YVariant Stored;
    int32_t Held;
  };
  const Case cases[] = {
      {YVariant(int32_t(0)), 0},
      {YVariant(int32_t(Limit)), Limit},
      {YVariant(int32_t(Limit + 1)), Limit},
      {YVariant(int32_t(2147483647)), Limit},
      {YVariant(int32_t(-1)), 0},
      {YVariant(std::nan("")), 0},
      {YVariant(1e300), 0},
      {YVariant(YString("nan")), 0},
      {YVariant(YString("4294967296")), 0},  // wraps to 0 in 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8Of(c.Stored.ToString()));
    SettingsTestPlugin plugin;
    plugin.Initialize();
    YXmlNode document(YString("Testsettings"));
    document.SetAttribute(Key("MaxLFOBlockSize"), c.Stored);
    LoadPlain(plugin, document);
    EXPECT_EQ(plugin.MaxLFOBlockSize, c.Held);
    plugin.UpdateMaxLFOBlockSize();
    EXPECT_GE(plugin.LFOBlockSize, 1);
    EXPECT_LE(plugin.LFOBlockSize, Limit);
    YXmlNode stored(YString("Testsettings"));
    StorePlain(plugin, stored);
    const int32_t written = stored.HasAttribute(Key("MaxLFOBlockSize")) ? stored.GetAttribute().GetInt()
                                                                        : YAudioPlugin::DefaultMaxLFOBlockSize;
    EXPECT_EQ(written, c.Held);
  }
}

TEST_F(PluginStoreTest, ChannelModeIsStoredByName) {
  struct Case {
    const char* Name;
    bool Nested;
    int32_t MaxChannels;
    const char* Stored;  // nullptr: the attribute is missing
    int32_t Mode;
  };
  const Case cases[] = {
      {"a name", false, 2, "Mono + Stereo", 5},
      {"case and accents do not matter", false, 2, "m\xf3no + STEREO", 5},
      {"unknown name", false, 2, "Quadraphonic", 0},
      {"empty name", false, 2, "", 0},
      {"missing at the top", false, 2, nullptr, 0},
      {"missing in a nested plug-in", true, 2, nullptr, 11},
      {"surround with two channels at the top", false, 2, "Surround", 0},
      {"surround with eight channels at the top", false, 8, "Surround", 11},
      {"ambisonics nested", true, 2, "Ambisonics", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SettingsTestPlugin plugin;
    plugin.Options.MaxChannels = c.MaxChannels;
    if (c.Nested) plugin.SetKindFlags(uint8_t(plugin.GetKindFlags() | YAudioPluginRoot::KindNested));
    plugin.Initialize();
    plugin.ChannelMode = 3;
    YXmlNode document(YString("Testsettings"));
    if (c.Stored != nullptr) document.SetAttribute(Key("ChannelMode"), YVariant(YString::FromCString(c.Stored)));
    LoadPlain(plugin, document);
    EXPECT_EQ(plugin.ChannelMode, c.Mode);
  }
  // A nested plug-in in "Surround" writes nothing; in mode 0 the name.
  SettingsTestPlugin nested;
  nested.SetKindFlags(uint8_t(nested.GetKindFlags() | YAudioPluginRoot::KindNested));
  nested.Initialize();
  nested.ChannelMode = YAudioPlugin::ChannelModeSurround;
  YXmlNode surround(YString("Testsettings"));
  StorePlain(nested, surround);
  EXPECT_FALSE(surround.HasAttribute(Key("ChannelMode")));
  nested.ChannelMode = 0;
  YXmlNode leftRight(YString("Testsettings"));
  StorePlain(nested, leftRight);
  ASSERT_TRUE(leftRight.HasAttribute(Key("ChannelMode")));
  EXPECT_EQ(Utf8Of(leftRight.GetAttribute().ToString()), "Left + Right");
}

TEST_F(PluginStoreTest, OlderSurroundSwitchIsReadAfterTheSurroundSettings) {
  SettingsTestPlugin plugin;
  plugin.Options.MaxChannels = 8;
  plugin.Initialize();
  plugin.Surround.ChannelEnabled[1] = 0;
  YXmlNode document(YString("Testsettings"));
  document.SetAttribute(Key("EnableSurroundProcessing"), YVariant(int32_t(1)));
  document.SetAttribute(Key("SurroundChannelsEnable"), YVariant(YString("00000000")));
  LoadPlain(plugin, document);
  EXPECT_EQ(plugin.ChannelMode, YAudioPlugin::ChannelModeSurround);
  EXPECT_EQ(plugin.Surround.ChannelEnabled[0], 1) << "the surround settings of the document were not read";
  EXPECT_EQ(plugin.Surround.ChannelEnabled[1], 0);
}

TEST_F(PluginStoreTest, FailureInTheGlobalOptionsSkipsTheirRestOnly) {
  SettingsTestPlugin plugin;
  plugin.Options.MaxChannels = 8;
  plugin.Initialize();
  YXmlNode document(YString("Testsettings"));
  document.SetAttribute(Key("ChannelMode"), YVariant(YString("Surround")));
  document.AddSubItem(YString("SurroundVolume")).AddSubItem(YString("Channel3"));  // without "value"
  document.SetAttribute(Key("SleepOnSilence"), YVariant(int8_t(0)));
  document.SetAttribute(Key("SampleAccurateEvents"), YVariant(int8_t(0)));
  document.SetAttribute(Key("#Mix"), YVariant(0.5));
  ReportCapture capture;
  LoadPlain(plugin, document);
  EXPECT_EQ(plugin.SleepOnSilence.load(), 1) << "skipped after the failure";
  EXPECT_FALSE(plugin.SampleAccurate) << "the options after the global ones still load";
  EXPECT_TRUE(ReportCapture::Get().empty()) << "a framework exception is not reported";
}

TEST_F(PluginStoreTest, GlobalOptionsFailureIsReportedUnlessItIsTheFrameworks) {
  class ThrowingBypassPlugin : public SettingsTestPlugin {
   public:
    bool SetBypassState(bool on) override {
      if (Kind == 1) ThrowException(YString("framework"));
      if (Kind == 2) throw std::runtime_error("other");
      return SettingsTestPlugin::SetBypassState(on);
    }
    int32_t Kind = 0;
  };
  struct Case {
    const char* Name;
    int32_t Kind;
    bool Reported;
  };
  for (const Case& c : {Case{"framework exception", 1, false}, Case{"other exception", 2, true}}) {
    SCOPED_TRACE(c.Name);
    ThrowingBypassPlugin plugin;
    plugin.Initialize();
    plugin.Kind = c.Kind;
    YXmlNode document(YString("Testsettings"));
    document.SetAttribute(Key("MC2"), YVariant(int32_t(9)));               // after "Bypass": skipped
    document.SetAttribute(Key("MaxLFOBlockSize"), YVariant(int32_t(32)));  // an option: still read
    ReportCapture capture;
    LoadPlain(plugin, document);
    EXPECT_EQ(plugin.MainControllers[1], 2);
    EXPECT_EQ(plugin.MaxLFOBlockSize, 32);
    bool reported = false;
    for (const std::string& report : ReportCapture::Get()) {
      reported = reported || report.find("YAudioPlugin::StoreGlobal") != std::string::npos;
    }
    EXPECT_EQ(reported, c.Reported);
  }
}

// ---- surround settings ----

TEST(SurroundSettings, EnableTextHasOneCharacterPerChannel) {
  struct Case {
    const char* Name;
    std::vector<uint8_t> Before;
    const char* Stored;  // written text, or loaded text; nullptr: none
    bool Loading;
    std::vector<uint8_t> After;
  };
  const Case cases[] = {
      {"all enabled write nothing", {1, 1, 1, 1, 1, 1, 1, 1}, nullptr, false, {}},
      {"two disabled", {1, 1, 0, 1, 1, 0, 1, 1}, "11011011", false, {}},
      {"a shorter text changes only its channels", {0, 0, 0, 0, 0, 0, 0, 0}, "10", true, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"a longer text is cut", {1, 1}, "0101010101", true, {0, 1}},
      {"any character but 0 enables", {0, 0, 0}, "x0 ", true, {1, 0, 1}},
      {"missing enables all", {0, 1, 0}, nullptr, true, {1, 1, 1}},
  };
  const YHashedName key = YHashedName::FromAscii("SurroundChannelsEnable");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    YSurroundSettings settings;
    for (uint8_t flag : c.Before) {
      settings.ChannelEnabled.Add(flag);
      settings.ChannelGains.Add(1.0);
    }
    YXmlNode node(YString("Testsettings"));
    if (!c.Loading) {
      settings.Store(YSettingsArchive(YSettingsArchive::Storing, node));
      ASSERT_EQ(node.HasAttribute(key), c.Stored != nullptr);
      if (c.Stored != nullptr) {
        EXPECT_EQ(Utf8Of(node.GetAttribute().ToString()), c.Stored);
      }
      continue;
    }
    if (c.Stored != nullptr) node.SetAttribute(key, YVariant(YString::FromCString(c.Stored)));
    settings.Store(YSettingsArchive(0, node));
    EXPECT_EQ(std::vector<uint8_t>(settings.ChannelEnabled.begin(), settings.ChannelEnabled.end()), c.After);
  }
}

TEST(SurroundSettings, VolumesAsAttributesOrChildElements) {
  YSurroundSettings settings;
  for (int32_t i = 0; i < 8; ++i) {
    settings.ChannelEnabled.Add(1);
    settings.ChannelGains.Add(1.0);
  }
  settings.AmbisonicsOrder = 0;
  // Nothing differs: the element is unchanged (the empty "SurroundVolume" is
  // removed again).
  YXmlNode untouched(YString("Testsettings"));
  settings.ChannelGains[2] = 1.00000000001;
  settings.Store(YSettingsArchive(YSettingsArchive::Storing, untouched));
  EXPECT_EQ(untouched.GetAttributeCount(), 0);
  EXPECT_EQ(untouched.GetSubItemCount(), 0);

  settings.ChannelGains[2] = 0.5;
  settings.AmbisonicsOrder = 3;
  settings.CustomAmbisonicsChannels = 12;
  YXmlNode stored(YString("Testsettings"));
  settings.Store(YSettingsArchive(YSettingsArchive::Storing, stored));
  EXPECT_EQ(AttributeNames(stored), (std::set<std::string>{"AmbisonicsOrder", "AmbisonicsCustomChannels"}));
  YXmlNode* volumes = stored.FindSubItem(YString("SurroundVolume"));
  ASSERT_NE(volumes, nullptr);
  EXPECT_EQ(AttributeNames(*volumes), (std::set<std::string>{"Channel2"}));

  // Reading: a child element "Channel3" with "value" wins over an attribute
  // of that name; "," is a decimal point too; missing ones read as 1.0.
  YXmlNode loaded(YString("Testsettings"));
  YXmlNode& element = loaded.AddSubItem(YString("SurroundVolume"));
  element.SetAttribute(YHashedName::FromAscii("Channel3"), YVariant(0.1));
  element.AddSubItem(YString("Channel3")).SetAttribute(YHashedName::FromAscii("value"), YVariant(0.25));
  element.SetAttribute(YHashedName::FromAscii("Channel4"), YVariant(YString("0,75")));
  settings.Store(YSettingsArchive(0, loaded));
  EXPECT_EQ(settings.ChannelGains[2], 1.0);
  EXPECT_EQ(settings.ChannelGains[3], 0.25);
  EXPECT_EQ(settings.ChannelGains[4], 0.75);
  EXPECT_EQ(settings.AmbisonicsOrder, 0);
  EXPECT_EQ(settings.CustomAmbisonicsChannels, 10);
}

}  // namespace
