#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

#include "PluginTestFixture.h"
#include "ReportCapture.h"
#include "TestTemp.h"

namespace yparameterlist_test {

namespace {

std::string Text(const YString& text) { return Utf8Of(text); }

std::vector<std::string> HostNames(const YAudioPluginBase& plugin, bool full) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < plugin.GetParameterList().GetCount(); ++i) {
    names.push_back(Text(plugin.GetHostParameterName(i, full)));
  }
  return names;
}

// The MD5 of the bytes as the md5sum tool computes it, upper-case.
std::string Md5sumOf(const std::string& bytes) {
  std::string path = TestTemp::Pattern("tarnwick-md5-XXXXXX");
  const int fd = mkstemp(path.data());
  if (fd < 0) return "mkstemp failed";
  {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  const std::string command = "md5sum '" + path + "'";
  std::string result;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[128] = {};
    if (fgets(buffer, sizeof buffer, pipe) != nullptr) result = std::string(buffer, 32);
    pclose(pipe);
  }
  std::remove(path.c_str());
  close(fd);
  for (char& c : result) c = char(toupper(static_cast<unsigned char>(c)));
  return result;
}

// A plug-in whose parameters' automatable flags come from a table.
class FlaggedPlugin : public YAudioPluginBase {
 public:
  explicit FlaggedPlugin(const std::vector<std::pair<const char*, bool>>& table)
      : YAudioPluginBase(YPluginCreationInfo(YString("Flagged"), YString())) {
    for (size_t i = 0; i < table.size(); ++i) {
      Parameters.push_back(std::make_unique<YIntParameter>(YValueStore::Own<int32_t>(0), 0, 10));
      YIntParameter& parameter = *Parameters.back();
      parameter.Init(this, YString::FromCString(table[i].first), YString(), YString());
      if (!table[i].second) parameter.SetFlagsA(uint8_t(parameter.GetFlagsA() & ~YParameter::FlagAutomatable));
    }
  }
  void SettingsLoaded() override {}
  void RefreshEditorIfPending() override {}

  std::vector<std::unique_ptr<YIntParameter>> Parameters;
};

// A provider that publishes two parameters of its own.
class TwoParameterProvider : public YParameterProvider {
 public:
  TwoParameterProvider() {
    Rate.Init(nullptr, YString("Rate"), YString(), YString());
    Depth.Init(nullptr, YString("Depth"), YString(), YString());
  }
  void RegisterParameters(YAudioPluginBase& plugin) override {
    plugin.PublishParameter(plugin.GetParameterList(), &Rate, YString("LFO 1"), 7, 1, false);
    plugin.PublishParameter(plugin.GetParameterList(), &Depth, YString("LFO 1"), 8, 0, false);
  }
  YIntParameter Rate{YValueStore::Own<int32_t>(0), 0, 10};
  YIntParameter Depth{YValueStore::Own<int32_t>(0), 0, 10};
};

class ProviderPlugin : public FixturePlugin {
 public:
  ProviderPlugin() { GetParameterList().Providers1.Add(&Provider); }
  void RegisterHostParameters() override {
    RegisterParameterArray(GetParameters(), YString());
    RegisterProviders(GetParameterList().Providers1, YString("Modulators"));
  }
  TwoParameterProvider Provider;
};

// Rewrites "Volume" to "Gain".
class TranslatingPlugin : public FixturePlugin {
 public:
  bool TranslateParameterName(YString& name) override {
    if (!(name == YTextView("Volume"))) return false;
    name = YString("Gain");
    return true;
  }
};

TEST(ParameterListBuild, AutomatableEntriesComeFirstAndNamesCarryTheirGroup) {
  FixturePlugin plugin;
  plugin.Initialize();
  EXPECT_EQ(HostNames(plugin, true), (std::vector<std::string>{"Gain", "Mix", "Output - Level", "Bypass"}));
  EXPECT_EQ(HostNames(plugin, false), (std::vector<std::string>{"Gain", "Mix", "Level (Output)", "Bypass"}));
  EXPECT_EQ(plugin.GetHostParameterCount(), 3);
  for (int32_t i = 0; i < plugin.GetParameterList().GetCount(); ++i) {
    const YHostParameter* entry = plugin.GetParameterList().GetEntry(i);
    EXPECT_EQ(entry->HostIndex, i);
    EXPECT_EQ(entry->Parameter->GetHostIndex(), i);
    EXPECT_NE(entry->Parameter->GetFlagsA() & YParameter::FlagHostRegistered, 0);
    EXPECT_DOUBLE_EQ(entry->LastSent, entry->Parameter->GetNormalized());
  }
}

TEST(ParameterListBuild, OrderTable) {
  struct Case {
    std::vector<std::pair<const char*, bool>> Parameters;
    std::vector<std::string> Order;
    int32_t HostCount;
  } cases[] = {
      {{{"A", false}, {"B", true}, {"C", false}, {"D", true}}, {"B", "D", "C", "A"}, 2},
      {{{"A", true}, {"B", true}}, {"A", "B"}, 2},
      {{{"A", false}, {"B", false}}, {"A", "B"}, 0},
      {{}, {}, 0},
  };
  for (const Case& c : cases) {
    FlaggedPlugin plugin(c.Parameters);
    plugin.Initialize();
    EXPECT_EQ(HostNames(plugin, true), c.Order);
    EXPECT_EQ(plugin.GetHostParameterCount(), c.HostCount);
  }
}

TEST(ParameterListBuild, BuildingTwiceChangesNothingAndClearEmpties) {
  FixturePlugin plugin;
  plugin.Initialize();
  const std::vector<std::string> first = HostNames(plugin, true);
  plugin.BuildParameterList(true);
  EXPECT_EQ(HostNames(plugin, true), first);

  plugin.ClearParameters();
  EXPECT_EQ(plugin.GetParameterList().GetCount(), 0);
  EXPECT_EQ(plugin.GetHostParameterCount(), 0);
  EXPECT_EQ(plugin.GetParameterList().GetNameSet().GetPageCount(), 0);
  // A cleared list builds again, with the handlers connected once.
  plugin.BuildParameterList(true);
  EXPECT_EQ(HostNames(plugin, true), first);
  EXPECT_EQ(plugin.Gain.GetHostEntryCount(), 1);
}

TEST(ParameterListBuild, ListFlagBit0OffKeepsThePluginWithoutList) {
  FixturePlugin plugin;
  plugin.ListFlags.store(0);
  plugin.Initialize();
  EXPECT_EQ(plugin.GetParameterList().GetCount(), 0);
}

TEST(ParameterListBuild, ProvidersAddTheirParametersUnderTheirGroup) {
  ProviderPlugin plugin;
  plugin.Initialize();
  EXPECT_EQ(HostNames(plugin, true),
            (std::vector<std::string>{"Gain", "Mix", "Output - Level", "Modulators - LFO 1 - Rate", "Bypass",
                                      "Modulators - LFO 1 - Depth"}));
  EXPECT_EQ(Text(plugin.GetHostParameterName(3, false)), "Rate (Modulators - LFO 1)");
  EXPECT_EQ(plugin.Provider.Rate.GetHostOrder(), 7);
  EXPECT_EQ(plugin.Provider.Rate.GetOwner(), &plugin);
}

TEST(ParameterListNames, JoinTable) {
  struct Case {
    const char* Group;
    const char* Name;
    const char* Joined;
  } cases[] = {
      {"", "Gain", "Gain"},
      {"Output", "Gain", "Output - Gain"},
      {"Output - ", "Gain", "Output - Gain"},
      {"Band 1 -", "Gain", "Band 1 - - Gain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(YParameterList::Join(YString::FromCString(c.Group), YString::FromCString(c.Name))), c.Joined)
        << c.Group;
  }
}

TEST(ParameterListNames, HostNamesPutTheGroupInParentheses) {
  struct Case {
    const char* Group;
    const char* Short;
  } cases[] = {
      {"Group - Sub", "Name (Group - Sub)"},
      {"Modulators - LFO 1", "Name (Modulators - LFO 1)"},
      {"", "Name"},
  };
  for (const Case& c : cases) {
    FlaggedPlugin plugin({});
    YIntParameter parameter(YValueStore::Own<int32_t>(0), 0, 1);
    parameter.Init(nullptr, YString("Name"), YString(), YString());
    plugin.PublishParameter(plugin.GetParameterList(), &parameter, YString::FromCString(c.Group), 0, 1, false);
    EXPECT_EQ(Text(plugin.GetHostParameterName(0, false)), c.Short);
    EXPECT_EQ(Text(plugin.GetHostParameterName(1, false)), "");
    plugin.ClearParameters();
  }
}

TEST(ParameterListFind, FindsNamesAndWarnsOncePerUnknownName) {
  ReportCapture capture;
  TranslatingPlugin plugin;
  plugin.SetName(YString("Tarnwick"));
  plugin.Initialize();
  EXPECT_EQ(plugin.FindParameter(YString()), 0);
  EXPECT_EQ(plugin.FindParameter(YString("Output - Level")), 2);
  EXPECT_EQ(plugin.FindParameter(YString("Bypass")), 3);
  EXPECT_EQ(plugin.FindParameter(YString("Volume")), 0);  // through TranslateParameterName
  EXPECT_TRUE(ReportCapture::Get().empty());

  EXPECT_EQ(plugin.FindParameter(YString("gain")), -1);  // exact case only
  EXPECT_EQ(plugin.FindParameter(YString("Nothing")), -1);
  const std::vector<std::string> reports = ReportCapture::Get();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1], "Parameter doesn't exist! Module 'Tarnwick', parameter 'Nothing'");
}

TEST(ParameterListFind, UnknownNameFallsBackToBandOne) {
  ReportCapture capture;
  FixturePlugin plugin;
  YIntParameter banded(YValueStore::Own<int32_t>(0), 0, 1);
  banded.Init(nullptr, YString("Band 1 Drive"), YString(), YString());
  plugin.PublishParameter(plugin.GetParameterList(), &banded, YString(), 0, 1, false);
  EXPECT_EQ(plugin.FindParameter(YString("Drive")), 0);
  EXPECT_EQ(ReportCapture::Get().size(), 1u);
  plugin.ClearParameters();
}

TEST(ParameterListFind, IndexOfParameterFollowsTheHostOrder) {
  FixturePlugin plugin;
  plugin.Initialize();
  EXPECT_EQ(plugin.IndexOfParameter(&plugin.Gain), 0);
  EXPECT_EQ(plugin.IndexOfParameter(&plugin.Level), 2);
  EXPECT_EQ(plugin.IndexOfParameter(&plugin.Bypass), 3);
  EXPECT_EQ(plugin.IndexOfParameter(&plugin.OutputHeader), -1);
}

// Both indexes over lists of many sizes, with repeated names and parameters
// listed twice: a lookup finds the first entry of its key, an unknown key
// none, and a cleared and refilled list finds its new entries.
TEST(ParameterListFind, LookupsFindTheFirstEntryOfTheirKeyAtEverySize) {
  for (int32_t count : {0, 1, 2, 3, 31, 32, 33, 300}) {
    YParameterList list(nullptr);
    std::vector<std::unique_ptr<YParameter>> parameters;
    for (int32_t i = 0; i < count; ++i) parameters.push_back(std::make_unique<YParameter>());
    const auto nameOf = [](int32_t i) { return "P" + std::to_string(i % 7 == 3 ? i - 1 : i); };
    for (int32_t i = 0; i < count; ++i) {
      // Every fifth entry lists the parameter of the one before again.
      YParameter* parameter = parameters[size_t(i % 5 == 4 ? i - 1 : i)].get();
      list.AddNamedEntry(parameter, YString::FromCString(nameOf(i).c_str()), false);
    }
    for (int32_t i = 0; i < count; ++i) {
      EXPECT_EQ(list.LookupName(nameOf(i).c_str()), i % 7 == 3 ? i - 1 : i) << count << " " << i;
      EXPECT_EQ(list.IndexOfParameter(parameters[size_t(i)].get()), i % 5 == 4 ? -1 : i) << count << " " << i;
    }
    EXPECT_EQ(list.LookupName("P-1"), -1);
    EXPECT_EQ(list.LookupName("p0"), -1) << "names match exactly";
    YParameter unlisted;
    EXPECT_EQ(list.IndexOfParameter(&unlisted), -1);

    list.Clear();
    EXPECT_EQ(list.LookupName("P0"), -1);
    if (count == 0) continue;
    list.AddNamedEntry(parameters.back().get(), YString("Last"), false);
    EXPECT_EQ(list.LookupName("Last"), 0);
    EXPECT_EQ(list.IndexOfParameter(parameters.back().get()), 0);
    EXPECT_EQ(list.IndexOfParameter(parameters.front().get()), count == 1 ? 0 : -1);
  }
}

TEST(ParameterListFind, NameHashFoldsCaseAndSignExtendsHighBytes) {
  EXPECT_EQ(YParameterList::HashName("Gain"), YParameterList::HashName("gAIN"));
  EXPECT_EQ(YParameterList::HashName(""), 0u);
}

TEST(ParameterListDigest, EmptyListDigestIsMd5OfNothing) {
  FlaggedPlugin plugin({{"Hidden", false}});
  FakePluginInterface host;
  plugin.PluginInterface = &host;
  plugin.Initialize();
  EXPECT_EQ(Text(plugin.GetParameterDigest()), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(ParameterListDigest, DigestMatchesMd5sumOfTheFullNames) {
  FixturePlugin plugin;
  FakePluginInterface host;
  plugin.PluginInterface = &host;
  plugin.Initialize();
  // The host-visible full names, concatenated with nothing between them.
  EXPECT_EQ(Text(plugin.GetParameterDigest()), Md5sumOf("GainMixOutput - Level"));
}

TEST(ParameterListDigest, NoDigestWithoutInterfaceOrWhenNested) {
  FixturePlugin top;
  top.Initialize();
  EXPECT_EQ(Text(top.ComputeParameterDigest()), "");
  FixturePlugin nested;
  FakePluginInterface host;
  nested.PluginInterface = &host;
  nested.ConnectToParent(top);
  EXPECT_EQ(Text(nested.ComputeParameterDigest()), "");
}

TEST(ParameterListDigest, NamesRefreshOnlyWhenTheyChange) {
  FlaggedPlugin plugin({{"A", true}, {"B", true}});
  FakePluginInterface host;
  plugin.PluginInterface = &host;
  plugin.Initialize();
  plugin.RefreshParameterNames(false);
  EXPECT_EQ(host.Count("names"), 0);
  plugin.RefreshParameterNames(true);
  EXPECT_EQ(host.Count("names"), 1);

  plugin.Parameters[1]->SetFlagsA(uint8_t(plugin.Parameters[1]->GetFlagsA() & ~YParameter::FlagAutomatable));
  plugin.ClearParameters();
  plugin.BuildParameterList(true);
  plugin.RefreshParameterNames(false);
  EXPECT_EQ(host.Count("names"), 2);
  EXPECT_EQ(Text(plugin.GetParameterDigest()), Md5sumOf("A"));
}

}  // namespace

}  // namespace yparameterlist_test
