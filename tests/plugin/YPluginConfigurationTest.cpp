// The two configuration files: "YPluginConfiguration.xml" (read once per
// process into the global configuration) and "GlobalConfiguration.xml" (read
// and written by the editor), in a temporary data folder.

#include "plugin/YPluginConfiguration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "PluginTestFixture.h"
#include "core/YException.h"
#include "core/YVariant.h"
#include "system/FileTestSupport.h"
#include "system/WriteRefusalTestSupport.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr char Product[] = "ConfTest";

class PluginConfigurationTest : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    YAudioPlugin::ResetGlobalConfigurationForTest();
  }
  void TearDown() override {
    YAudioPlugin::ResetGlobalConfigurationForTest();
    FileTestFixture::TearDown();
  }

  std::string ModuleFolder() const { return "home/data/Corvane/" + std::string(Product); }
  void WriteConfiguration(const std::string& fileName, const std::string& rootElement) {
    MakeFolder(ModuleFolder());
    FileTest::WriteFile(Path(ModuleFolder() + "/" + fileName),
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + rootElement + "\n");
  }
  static bool HasInt(YXmlNode& node, const char* name, int32_t expected) {
    const YHashedName key = YHashedName::FromAscii(name);
    return node.HasAttribute(key) && node.GetAttribute().GetInt() == expected;
  }
};

// Documents past the bounds of a document file (too many elements, too large)
// and files that are no regular file (a FIFO nobody writes to) are unreadable
// files too, refused before they cost more than the bounds allow.
TEST_F(PluginConfigurationTest, MissingOrUnreadableFilesGiveAnEmptyConfigurationNode) {
  std::string manyElements = "<Configuration>";
  for (int32_t k = 0; k < 40000; ++k) manyElements += "<a/>";
  manyElements += "</Configuration>";
  const std::string tooLarge = "<Configuration ACM='1'>" + std::string(size_t(1) << 20, ' ') + "</Configuration>";
  const struct {
    const char* label;
    std::string content;
  } cases[] = {
      {"missing", ""},
      {"garbage", "this is not a document \x01\x02"},
      {"many elements", manyElements},
      {"too large", tooLarge},
      {"fifo", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string label = c.label;
    if (label != "missing") {
      MakeFolder(ModuleFolder());
      for (const char* name : {"/YPluginConfiguration.xml", "/GlobalConfiguration.xml"}) {
        const std::string path = Path(ModuleFolder() + name);
        std::filesystem::remove(path);
        if (label == "fifo") {
          ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
          FileTest::WriteFile(path, c.content);
        }
      }
    }
    YXmlNode plugin(YString("Fresh"));
    LoadPluginConfiguration(plugin, YString(Product));
    EXPECT_EQ(plugin.GetName(), YString("Configuration"));
    EXPECT_EQ(plugin.GetAttributeCount(), 0);

    GainFixturePlugin owner{YString(Product)};
    YXmlNode global(YString("Fresh"));
    LoadGlobalConfigurationFile(owner, global, false);
    EXPECT_EQ(global.GetName(), YString("Configuration"));
    EXPECT_EQ(global.GetAttributeCount(), 0);

    const YAudioPlugin::GlobalConfiguration& configuration = YAudioPlugin::GetGlobalConfiguration();
    EXPECT_EQ(configuration.ACM.load(), 0);
    EXPECT_EQ(configuration.Surround, 0);
    EXPECT_EQ(configuration.Ambisonics, 0);
    EXPECT_EQ(configuration.ConfirmationEnabled, 1);
    EXPECT_EQ(configuration.DefaultColorsByType, 1);
    EXPECT_EQ(configuration.AllowStyleChangeToFit, 1);
    YAudioPlugin::ResetGlobalConfigurationForTest();
  }
}

TEST_F(PluginConfigurationTest, MissingAttributesKeepTheirDefaults) {
  WriteConfiguration("YPluginConfiguration.xml", "<Configuration Ambisonics=\"1\"/>");
  GainFixturePlugin plugin{YString(Product)};
  const YAudioPlugin::GlobalConfiguration& configuration = YAudioPlugin::GetGlobalConfiguration();
  EXPECT_EQ(configuration.Ambisonics, 1);
  EXPECT_EQ(configuration.Surround, 0);
  EXPECT_EQ(configuration.ConfirmationEnabled, 1);
  EXPECT_EQ(configuration.ACM.load(), 0);
}

TEST_F(PluginConfigurationTest, EveryAttributeIsRead) {
  WriteConfiguration("YPluginConfiguration.xml",
                     "<Anything ACM=\"1\" Surround=\"1\" Ambisonics=\"1\" ConfirmationEnabled=\"0\" "
                     "DefaultColorsByType=\"0\" AllowStyleChangeToFit=\"0\"><Sub ACM=\"0\"/></Anything>");
  GainFixturePlugin plugin{YString(Product)};
  const YAudioPlugin::GlobalConfiguration& configuration = YAudioPlugin::GetGlobalConfiguration();
  EXPECT_EQ(configuration.ACM.load(), 1);
  EXPECT_EQ(configuration.Surround, 1);
  EXPECT_EQ(configuration.Ambisonics, 1);
  EXPECT_EQ(configuration.ConfirmationEnabled, 0);
  EXPECT_EQ(configuration.DefaultColorsByType, 0);
  EXPECT_EQ(configuration.AllowStyleChangeToFit, 0);
}

TEST_F(PluginConfigurationTest, OnlyTheFirstPluginReadsTheFile) {
  WriteConfiguration("YPluginConfiguration.xml", "<Configuration Surround=\"1\"/>");
  GainFixturePlugin first{YString(Product)};
  ASSERT_EQ(YAudioPlugin::GetGlobalConfiguration().Surround, 1);
  WriteConfiguration("YPluginConfiguration.xml", "<Configuration Surround=\"0\" Ambisonics=\"1\"/>");
  GainFixturePlugin second{YString(Product)};
  EXPECT_EQ(YAudioPlugin::GetGlobalConfiguration().Surround, 1);
  EXPECT_EQ(YAudioPlugin::GetGlobalConfiguration().Ambisonics, 0);
}

TEST_F(PluginConfigurationTest, AnACMValueOf255StillCountsAsLoaded) {
  WriteConfiguration("YPluginConfiguration.xml", "<Configuration ACM=\"255\" Surround=\"1\"/>");
  GainFixturePlugin first{YString(Product)};
  WriteConfiguration("YPluginConfiguration.xml", "<Configuration Surround=\"0\"/>");
  GainFixturePlugin second{YString(Product)};
  EXPECT_NE(YAudioPlugin::GetGlobalConfiguration().ACM.load(), 0xFF);
  EXPECT_EQ(YAudioPlugin::GetGlobalConfiguration().Surround, 1);
}

TEST_F(PluginConfigurationTest, GlobalConfigurationIsWrittenAndReadBack) {
  GainFixturePlugin plugin{YString(Product)};
  YXmlNode node(YString("Other"));
  node.SetAttribute(YHashedName::FromAscii("GUI"), YVariant(int32_t(3)));
  node.AddSubItem(YString("BandPluginDefaultSettings"));
  node.AddSubItem(YString("bandplugindefaultsettings"));
  node.AddSubItem(YString("Kept"));
  SaveGlobalConfigurationFile(plugin, node);
  EXPECT_TRUE(Present(ModuleFolder() + "/GlobalConfiguration.xml"));

  YXmlNode loaded;
  LoadGlobalConfigurationFile(plugin, loaded, false);
  EXPECT_EQ(loaded.GetName(), YString("Configuration"));
  EXPECT_TRUE(HasInt(loaded, "GUI", 3));
  EXPECT_FALSE(loaded.HasSubItem(YString("BandPluginDefaultSettings")));
  EXPECT_TRUE(loaded.HasSubItem(YString("Kept")));
}

TEST_F(PluginConfigurationTest, GlobalConfigurationAsTextLoadsAsItIs) {
  WriteConfiguration("GlobalConfiguration.xml", "<Layout GUI=\"2\"/>");
  GainFixturePlugin plugin{YString(Product)};
  YXmlNode loaded;
  LoadGlobalConfigurationFile(plugin, loaded, false);
  EXPECT_EQ(loaded.GetName(), YString("Layout"));
  EXPECT_TRUE(HasInt(loaded, "GUI", 2));
  // Saved back, the root gets its fixed name.
  SaveGlobalConfigurationFile(plugin, loaded);
  YXmlNode again;
  LoadGlobalConfigurationFile(plugin, again, false);
  EXPECT_EQ(again.GetName(), YString("Configuration"));
  EXPECT_TRUE(HasInt(again, "GUI", 2));
}

TEST_F(PluginConfigurationTest, GlobalConfigurationByPluginNameUsesTheFolderOfThatName) {
  GainFixturePlugin plugin{YString(Product)};
  plugin.SetName(YString("Band"));
  MakeFolder("home/data/Corvane/Band");
  FileTest::WriteFile(Path("home/data/Corvane/Band/GlobalConfiguration.xml"),
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration GUI=\"5\"/>\n");
  YXmlNode byName;
  LoadGlobalConfigurationFile(plugin, byName, true);
  EXPECT_TRUE(HasInt(byName, "GUI", 5));
  YXmlNode byModule;
  LoadGlobalConfigurationFile(plugin, byModule, false);
  EXPECT_FALSE(byModule.HasAttribute(YHashedName::FromAscii("GUI")));
}

// The configuration is written only over a regular file: a link in its place
// to a FIFO or a folder, or a loop, is refused and left alone.
TEST_F(PluginConfigurationTest, AConfigurationLinkedToAnythingButARegularFileIsLeftAlone) {
  MakeFolder(ModuleFolder());
  GainFixturePlugin plugin{YString(Product)};
  YXmlNode node(YString("Configuration"));
  WriteRefusalTest::HostileTargets hostile;
  hostile.ExpectRefused(Path(ModuleFolder() + "/GlobalConfiguration.xml"), [&]() -> std::optional<std::string> {
    return StreamTest::RaisedMessage([&] { SaveGlobalConfigurationFile(plugin, node); });
  });
}

TEST_F(PluginConfigurationTest, ASaveThatCannotWriteRaises) {
  // A file where the module folder should be.
  MakeFolder("home/data/Corvane");
  MakeFile(ModuleFolder(), "in the way");
  GainFixturePlugin plugin{YString(Product)};
  YXmlNode node;
  EXPECT_THROW(SaveGlobalConfigurationFile(plugin, node), YException);
}

}  // namespace
