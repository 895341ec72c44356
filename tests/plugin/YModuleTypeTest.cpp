#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/YException.h"
#include "plugin/YAudioPluginWithModules.h"
#include "plugin/YModuleType.h"
#include "ModuleTestFixtures.h"

namespace ymoduletype_test {

namespace {

std::string Text(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out.push_back(char(text[i]));
  return out;
}

// A product table as the product's construction fills it.
class ModuleTypeTableTest : public ::testing::Test {
 protected:
  ModuleTypeTableTest() { Host.RegisterModuleTypes(false); }

  YAudioPluginWithModules Host{TestCreationInfo()};
};

// ---- the product's table ----

struct ExpectedType {
  const char* Category;
  const char* ShortName;
  const char* MiddleName;
  const char* LongName;
  int32_t Inputs;
};

const ExpectedType ProductTypes[] = {
    {"Dynamics", "SpectDyn", "SpectralDyn", "SpectralDynamics", 2},
    {"Dynamics", "SpectDynEx", "SpectralDynEx", "SpectralDynamicsEx", 2},
    {"Distortion", "Saturator", "Saturator", "Saturator", 1},
    {"Distortion", "SatMB", "SaturatorMB", "SaturatorMB", 2},
    {"Utility", "VolPan", "VolPan", "Volume & Panorama", 1},
};

TEST_F(ModuleTypeTableTest, HoldsTheFiveTypesInRegistrationOrder) {
  ASSERT_EQ(Host.GetModuleTypeCount(), 5);
  for (int32_t i = 0; i < 5; ++i) {
    const ExpectedType& expected = ProductTypes[i];
    const YModuleType* type = Host.GetModuleType(i);
    ASSERT_NE(type, nullptr) << i;
    EXPECT_EQ(Text(type->Category), expected.Category) << i;
    EXPECT_EQ(Text(type->ShortName), expected.ShortName) << i;
    EXPECT_EQ(Text(type->MiddleName), expected.MiddleName) << i;
    EXPECT_EQ(Text(type->LongName), expected.LongName) << i;
    EXPECT_EQ(type->InputCount, expected.Inputs) << i;
    EXPECT_EQ(type->OutputCount, 1) << i;
    EXPECT_EQ(type->TypeFlag, 0) << i;
    EXPECT_EQ(type->Enabled, 1) << i;
    EXPECT_TRUE(type->ExtraText.IsEmpty()) << i;
  }
  EXPECT_EQ(Host.GetModuleType(-1), nullptr);
  EXPECT_EQ(Host.GetModuleType(5), nullptr);
}

TEST_F(ModuleTypeTableTest, WithoutDynamicsLeavesOutTheTwoDynamicsTypes) {
  YAudioPluginWithModules host(TestCreationInfo());
  host.RegisterModuleTypes(true);
  ASSERT_EQ(host.GetModuleTypeCount(), 3);
  EXPECT_EQ(Text(host.GetModuleType(0)->MiddleName), "Saturator");
  for (const char* name : {"SpectralDynamics", "SpectDyn", "SpectralDyn", "SpectralDynamicsEx", "SpectDynEx"}) {
    EXPECT_EQ(host.ResolveModuleType(YString::FromCString(name).View()), nullptr) << name;
  }
  EXPECT_NE(host.ResolveModuleType("VolPan"), nullptr);
}

TEST_F(ModuleTypeTableTest, FillingTwiceAddsNothing) {
  const int32_t aliases = Host.GetTypeAliases().GetCount();
  const int32_t replacements = Host.GetNameReplacements().GetCount();
  Host.RegisterModuleTypes(false);
  EXPECT_EQ(Host.GetModuleTypeCount(), 5);
  EXPECT_EQ(Host.GetTypeAliases().GetCount(), aliases);
  EXPECT_EQ(Host.GetNameReplacements().GetCount(), replacements);
}

// ---- lookups ----

struct LookupCase {
  const char* Name;
  const char* Expected;  // main name of the type found, or null
};

const LookupCase Lookups[] = {
    {"VolPan", "VolPan"},
    {"volpan", "VolPan"},
    {"VOLPAN", "VolPan"},
    {"Volume & Panorama", "VolPan"},
    {"volume & panorama", "VolPan"},
    {"SpectralDynamics", "SpectralDyn"},
    {"SpectDyn", "SpectralDyn"},
    {"SpectralDyn", "SpectralDyn"},
    {"spectraldynex", "SpectralDynEx"},
    {"SatMB", "SaturatorMB"},
    {"Saturator", "Saturator"},
    // Near misses find nothing: no prefix or blank tolerance.
    {"", nullptr},
    {"Vol", nullptr},
    {"VolPan ", nullptr},
    {"Volume", nullptr},
    {"Unknown", nullptr},
    // Name replacements are for chain settings only, not for type lookups.
    {"Limiter", nullptr},
};

TEST_F(ModuleTypeTableTest, FindsTypesByAnyOfTheirNames) {
  for (const LookupCase& c : Lookups) {
    const YString name = YString::FromCString(c.Name);
    const YModuleType* found = Host.ResolveModuleType(name.View());
    if (c.Expected == nullptr) {
      EXPECT_EQ(found, nullptr) << '"' << c.Name << '"';
      EXPECT_EQ(Host.FindModuleType(name.View()), nullptr) << c.Name;
    } else {
      ASSERT_NE(found, nullptr) << c.Name;
      EXPECT_EQ(Text(found->MiddleName), c.Expected) << c.Name;
      EXPECT_EQ(Host.FindModuleType(name.View()), found) << c.Name;
    }
  }
}

TEST_F(ModuleTypeTableTest, MainNamesWinOverOtherNames) {
  // A second type whose long name is another type's main name: the type
  // with that main name is found, whatever the registration order.
  ASSERT_NE(Host.RegisterModuleType(std::make_unique<YModuleType>(YString("X"), YString("Extra"), YString("VolPan"),
                                                                  YString("Test"), nullptr, YString(), 1, 1, 0)),
            nullptr);
  EXPECT_EQ(Text(Host.FindModuleType("VolPan")->MiddleName), "VolPan");
  EXPECT_EQ(Text(Host.FindModuleType("X")->MiddleName), "Extra");
}

// ---- aliases and replacements ----

TEST_F(ModuleTypeTableTest, ProductAliasesNameTypesThatAreNotRegistered) {
  const YStringMap& aliases = Host.GetTypeAliases();
  EXPECT_EQ(aliases.GetCount(), 9);
  aliases.ForEach([&](const YString& alias, const YString& target) {
    EXPECT_EQ(Host.ResolveModuleType(alias.View()), nullptr) << Text(alias);
    EXPECT_EQ(Host.FindModuleType(target.View()), nullptr) << Text(target);
    EXPECT_EQ(Host.FindModuleType(alias.View()), nullptr) << Text(alias);
  });
  // Once a target type exists, its aliases lead to it.
  std::string someAlias;
  std::string itsTarget;
  aliases.ForEach([&](const YString& alias, const YString& target) {
    if (someAlias.empty()) {
      someAlias = Text(alias);
      itsTarget = Text(target);
    }
  });
  const YModuleType* added =
      Host.RegisterModuleType(std::make_unique<YModuleType>(YString(), YString::FromCString(itsTarget.c_str()),
                                                            YString(), YString("Test"), nullptr, YString(), 1, 1, 0));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(Host.ResolveModuleType(YString::FromCString(someAlias.c_str()).View()), added);
}

TEST_F(ModuleTypeTableTest, NameReplacementsMapOldModuleNames) {
  const struct {
    const char* Name;
    const char* Replaced;
  } cases[] = {
      {"Limiter", "Saturator"}, {"limiter", "Saturator"}, {"Filter", "Equalizer"},
      {"FILTER", "Equalizer"},  {"VolPan", "VolPan"},     {"", ""},
  };
  EXPECT_EQ(Host.GetNameReplacements().GetCount(), 2);
  for (const auto& c : cases) {
    EXPECT_EQ(Text(Host.ReplaceModuleName(YString::FromCString(c.Name))), c.Replaced) << c.Name;
  }
  // A chain setting naming "Limiter" is loaded as a saturator.
  const YModuleType* type = Host.ResolveModuleType(Host.ReplaceModuleName(YString("Limiter")).View());
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(Text(type->MiddleName), "Saturator");
}

TEST_F(ModuleTypeTableTest, AliasesAndReplacementsAreAddedOnce) {
  EXPECT_FALSE(Host.AddTypeAlias(YString("parametricequalizer"), YString("VolPan")));
  EXPECT_FALSE(Host.AddNameReplacement(YString("LIMITER"), YString("VolPan")));
  EXPECT_FALSE(Host.AddTypeAlias(YString(), YString("VolPan")));
  EXPECT_FALSE(Host.AddTypeAlias(YString("Empty"), YString()));
  EXPECT_EQ(Host.GetTypeAliases().GetCount(), 9);
  EXPECT_EQ(Text(Host.ReplaceModuleName(YString("Limiter"))), "Saturator");
}

// Alias chains: followed to their end, but a cycle gives no type and ends.
class ModuleTypeAliasChainTest : public ::testing::Test {
 protected:
  ModuleTypeAliasChainTest() {
    Host.RegisterModuleType(std::make_unique<YModuleType>(YString("VP"), YString("VolPan"), YString(),
                                                          YString("Utility"), nullptr, YString(), 1, 1, 0));
  }
  YAudioPluginWithModules Host{TestCreationInfo()};
};

TEST_F(ModuleTypeAliasChainTest, LongestChainWithoutCycleResolves) {
  // Every alias is on the chain, so it is as long as a chain can be.
  ASSERT_TRUE(Host.AddTypeAlias(YString("A"), YString("B")));
  ASSERT_TRUE(Host.AddTypeAlias(YString("B"), YString("C")));
  ASSERT_TRUE(Host.AddTypeAlias(YString("C"), YString("vp")));
  for (const char* name : {"A", "b", "C"}) {
    const YModuleType* type = Host.ResolveModuleType(YString::FromCString(name).View());
    ASSERT_NE(type, nullptr) << name;
    EXPECT_EQ(Text(type->MiddleName), "VolPan") << name;
  }
}

TEST_F(ModuleTypeAliasChainTest, CyclesGiveNoType) {
  ASSERT_TRUE(Host.AddTypeAlias(YString("Self"), YString("self")));
  ASSERT_TRUE(Host.AddTypeAlias(YString("Ping"), YString("Pong")));
  ASSERT_TRUE(Host.AddTypeAlias(YString("Pong"), YString("Ping")));
  ASSERT_TRUE(Host.AddTypeAlias(YString("Lead"), YString("Ping")));  // into the cycle
  ASSERT_TRUE(Host.AddTypeAlias(YString("Dead"), YString("Nowhere")));
  for (const char* name : {"Self", "Ping", "Pong", "Lead", "Dead", "Nowhere"}) {
    EXPECT_EQ(Host.ResolveModuleType(YString::FromCString(name).View()), nullptr) << name;
  }
  // A cycle elsewhere does not hide a type reached by a sound chain.
  ASSERT_TRUE(Host.AddTypeAlias(YString("Good"), YString("VolPan")));
  EXPECT_NE(Host.ResolveModuleType("Good"), nullptr);
}

// ---- types, factories and creation ----

TEST(ModuleTypeNames, EmptyNamesTakeTheNextShorterOne) {
  const struct {
    const char* Short;
    const char* Middle;
    const char* Long;
    const char* ExpectedMiddle;
    const char* ExpectedLong;
  } cases[] = {
      {"S", "M", "L", "M", "L"},
      {"S", "", "L", "S", "L"},
      {"S", "M", "", "M", "M"},
      {"S", "", "", "S", "S"},
  };
  for (const auto& c : cases) {
    YModuleType type(YString::FromCString(c.Short), YString::FromCString(c.Middle), YString::FromCString(c.Long),
                     YString("Test"), nullptr, YString(), 1, 1, 0);
    EXPECT_EQ(Text(type.MiddleName), c.ExpectedMiddle);
    EXPECT_EQ(Text(type.LongName), c.ExpectedLong);
    EXPECT_EQ(Text(type.ShortName), c.Short);
  }
}

TEST_F(ModuleTypeTableTest, RegisteringATypeTwiceKeepsTheFirst) {
  const YModuleType* first = Host.FindModuleType("VolPan");
  EXPECT_EQ(Host.RegisterModuleType(std::make_unique<YModuleType>(YString("Other"), YString("volpan"), YString(),
                                                                  YString("Test"), nullptr, YString(), 2, 1, 0)),
            nullptr);
  EXPECT_EQ(Host.RegisterModuleType(nullptr), nullptr);
  EXPECT_EQ(Host.GetModuleTypeCount(), 5);
  EXPECT_EQ(Host.FindModuleType("VolPan"), first);
  EXPECT_EQ(Host.FindModuleType("Other"), nullptr);

  ASSERT_TRUE(RegisterTestModuleTypes(Host));
  EXPECT_FALSE(RegisterTestModuleTypes(Host));
  EXPECT_EQ(Host.GetModuleTypeCount(), 7);
}

TEST_F(ModuleTypeTableTest, TypeWithoutFactoryCreatesNothingAndSaysSo) {
  const YModuleType* type = Host.FindModuleType("Saturator");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->GetFactory(), nullptr);
  try {
    type->CreatePlugin(Host.GetCreationInfo());
    FAIL() << "no exception";
  } catch (const YException& e) {
    const std::string message = Text(e.GetMessage());
    EXPECT_NE(message.find("\"Saturator\""), std::string::npos) << message;
    EXPECT_NE(message.find("no factory"), std::string::npos) << message;
  }
}

// Removes a process-wide factory registration at the end of a test.
struct FactoryRegistration {
  explicit FactoryRegistration(const char* name) : Name(YString::FromCString(name)) {}
  ~FactoryRegistration() { UnregisterModuleTypeFactory(Name.View()); }
  YString Name;
};

std::unique_ptr<YAudioPlugin> CreateNothing(const YPluginCreationInfo&) { return nullptr; }

TEST_F(ModuleTypeTableTest, FactoriesRegisteredLaterAreUsedByTheTable) {
  FactoryRegistration cleanup("Saturator");
  EXPECT_FALSE(RegisterModuleTypeFactory(YString("Saturator"), nullptr));
  EXPECT_FALSE(RegisterModuleTypeFactory(YString(), &CreateTestGainModule));
  ASSERT_TRUE(RegisterModuleTypeFactory(YString("saturator"), &CreateTestGainModule));
  EXPECT_TRUE(RegisterModuleTypeFactory(YString("Saturator"), &CreateTestGainModule));  // the same again
  EXPECT_FALSE(RegisterModuleTypeFactory(YString("SATURATOR"), &CreateTestDelayModule));
  EXPECT_EQ(FindModuleTypeFactory("Saturator"), &CreateTestGainModule);

  const YModuleType* type = Host.FindModuleType("Saturator");
  std::unique_ptr<YAudioPlugin> plugin = type->CreatePlugin(Host.GetCreationInfo());
  ASSERT_NE(plugin, nullptr);
  EXPECT_NE(dynamic_cast<TestGainModule*>(plugin.get()), nullptr);
  // Other types of the table still have none.
  EXPECT_THROW(Host.FindModuleType("VolPan")->CreatePlugin(Host.GetCreationInfo()), YException);

  EXPECT_TRUE(UnregisterModuleTypeFactory("Saturator"));
  EXPECT_FALSE(UnregisterModuleTypeFactory("Saturator"));
  EXPECT_THROW(type->CreatePlugin(Host.GetCreationInfo()), YException);
}

TEST_F(ModuleTypeTableTest, FactoryThatMakesNothingRaises) {
  YModuleType type(YString("N"), YString("Nothing"), YString(), YString("Test"), &CreateNothing, YString(), 1, 1, 0);
  EXPECT_THROW(type.CreatePlugin(Host.GetCreationInfo()), YException);
}

TEST_F(ModuleTypeTableTest, CreatesModulesThroughTheirTypes) {
  ASSERT_TRUE(RegisterTestModuleTypes(Host));
  const YModuleType* delayType = Host.ResolveModuleType("delay");
  ASSERT_NE(delayType, nullptr);
  std::unique_ptr<YAudioPlugin> delay = delayType->CreatePlugin(Host.GetCreationInfo());
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(Text(delay->GetClassName()), "TestDelay");
  EXPECT_EQ(delay->GetLatency(), TestDelayModule::DefaultDelay);
  // The module shares its owner's product.
  EXPECT_EQ(Text(delay->GetProductName()), Text(Host.GetProductName()));

  const YModuleType* gainType = Host.ResolveModuleType("Test Gain");
  ASSERT_NE(gainType, nullptr);
  std::unique_ptr<YAudioPlugin> gain = gainType->CreatePlugin(Host.GetCreationInfo());
  EXPECT_EQ(Text(gain->GetClassName()), "TestGain");
  EXPECT_EQ(gain->GetLatency(), 0);
}

}  // namespace

}  // namespace ymoduletype_test
