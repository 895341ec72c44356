// The GUI settings file "GPU.xml": the two value columns (no file, a missing
// key), the range mends of "FPS" and "Enable", the sample root check, what a
// save keeps and leaves out (read back by xmllint), and the settings that
// reach other parts (the XML saver's text switch, the waveshapers' option).

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "ShellCommand.h"
#include "dsp/YWaveshaper.h"
#include "kernels/ShaperKernel.h"
#include "platform/YPlatformUtf8.h"
#include "system/FileTestSupport.h"
#include "system/WriteRefusalTestSupport.h"
#include "system/YGpuSettings.h"
#include "system/YXmlDocument.h"
#include "windows/YWindows.h"

namespace yguisettingsfile_test {

using Key = YGpuSettings::Key;

class GuiSettingsFileTest : public FileTest::FileTestFixture {
 protected:
  void SetUp() override {
    FileTestFixture::SetUp();
    YGpuSettings::ResetToInitial();
  }
  void TearDown() override {
    YGpuSettings::ResetToInitial();
    FileTestFixture::TearDown();
  }
  std::string FilePath() const { return Path("home/data/Corvane/GPU.xml"); }
  void WriteSettings(const std::string& text) const {
    MakeFolder("home/data/Corvane");
    FileTest::WriteFile(FilePath(), text);
  }
  // An attribute of the saved file's root as xmllint reads it ("" when absent).
  std::string SavedAttribute(const std::string& name) const { return Xpath("string(/GPU/@" + name + ")"); }
  // The number of attributes of the saved root other than the sample root
  // (which a process that read no file writes as an empty text).
  std::string SavedAttributeCount() const { return Xpath("count(/GPU/@*[name()!='SampleRoot'])"); }
  std::string Xpath(const std::string& expression) const {
    std::string out = RunCommand("xmllint --xpath \"" + expression + "\" '" + FilePath() + "' 2>/dev/null");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  bool SavedFileIsWellFormed() const {
    return RunCommand("xmllint --noout '" + FilePath() + "' >/dev/null 2>&1 && echo ok") == "ok\n";
  }
};

TEST_F(GuiSettingsFileTest, WithoutAFileTheInitialValuesStay) {
  YWindows::LoadGuiSettings();
  EXPECT_EQ(YGpuSettings::Get(Key::Enable), 2);
  EXPECT_EQ(YGpuSettings::Get(Key::FPS), 40);
  EXPECT_EQ(YGpuSettings::GetTickPeriod(), 25u);
  EXPECT_EQ(YGpuSettings::Get(Key::EnablePluginKeyboardInput), 0);
  EXPECT_FALSE(YWindows::GetPluginKeyboardInput());
  EXPECT_EQ(YGpuSettings::Get(Key::SampleMaxMemory), 10000);
  EXPECT_TRUE(YGpuSettings::GetSampleRoot().IsEmpty());
}

TEST_F(GuiSettingsFileTest, ARootWithoutAttributesGivesEveryKeyItsDefault) {
  WriteSettings("<GPU/>");
  YWindows::LoadGuiSettings();
  for (int32_t key = 0; key < YGpuSettings::KeyCount; ++key) {
    SCOPED_TRACE(YGpuSettings::GetKeyInfo(Key(key)).Name);
    EXPECT_EQ(YGpuSettings::Get(Key(key)), YGpuSettings::GetKeyInfo(Key(key)).Default);
  }
  EXPECT_EQ(YGpuSettings::Get(Key::Enable), 1);
  EXPECT_TRUE(YWindows::GetPluginKeyboardInput());
  EXPECT_EQ(YGpuSettings::Get(Key::SampleMaxMemory), 4000);
  EXPECT_EQ(YGpuSettings::GetSampleRoot(), YGpuSettings::GetDefaultSampleRoot());
}

TEST_F(GuiSettingsFileTest, AnEmptyFileKeepsTheInitialValues) {
  WriteSettings("");
  YWindows::LoadGuiSettings();
  EXPECT_EQ(YGpuSettings::Get(Key::Enable), 2);
}

// A document of another root holds no settings of this kind: it is treated as
// no file, so the initial values stay (its missing keys are not read as the
// defaults, whose "Enable" 1 would force the OpenGL drawer), and a save
// writes a settings file of its own in its place.
TEST_F(GuiSettingsFileTest, AFileOfAnotherRootIsTreatedAsAbsent) {
  for (const char* text : {"<x/>", "<x Enable=\"1\" FPS=\"5\"/>", "<settings><GPU Enable=\"1\"/></settings>"}) {
    SCOPED_TRACE(text);
    YGpuSettings::ResetToInitial();
    WriteSettings(text);
    YWindows::LoadGuiSettings();
    EXPECT_EQ(YGpuSettings::Get(Key::Enable), 2);
    EXPECT_EQ(YGpuSettings::Get(Key::FPS), 40);
    EXPECT_EQ(YGpuSettings::Get(Key::EnablePluginKeyboardInput), 0);
    YWindows::SaveGuiSettings();
    EXPECT_EQ(Xpath("name(/*)"), "GPU");
    EXPECT_EQ(SavedAttribute("Enable"), "2");
  }
  WriteSettings("<gpu Enable=\"0\"/>");
  YWindows::LoadGuiSettings();
  EXPECT_EQ(YGpuSettings::Get(Key::Enable), 0) << "the root's name is compared without case";
}

// "FPS" below 1 would divide by zero; "Enable" has three modes. The other
// numbers keep what the file says.
TEST_F(GuiSettingsFileTest, FrameRateAndDrawingModeAreHeldInRange) {
  struct Case {
    const char* Attribute;
    Key Setting;
    int32_t Expected;
  };
  const Case cases[] = {
      {"FPS=\"0\"", Key::FPS, 1},
      {"FPS=\"-20\"", Key::FPS, 1},
      {"FPS=\"100000\"", Key::FPS, 240},
      {"FPS=\"60\"", Key::FPS, 60},
      {"Enable=\"7\"", Key::Enable, 2},
      {"Enable=\"-1\"", Key::Enable, 0},
      {"Enable=\"0\"", Key::Enable, 0},
      {"SampleMaxMemory=\"-3\"", Key::SampleMaxMemory, -3},
      {"ParallelLoadingThreads=\"999\"", Key::ParallelLoadingThreads, 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Attribute);
    WriteSettings(std::string("<GPU ") + c.Attribute + "/>");
    YWindows::LoadGuiSettings();
    EXPECT_EQ(YGpuSettings::Get(c.Setting), c.Expected);
  }
  WriteSettings("<GPU FPS=\"60\"/>");
  YWindows::LoadGuiSettings();
  EXPECT_EQ(YGpuSettings::GetTickPeriod(), 16u);
  WriteSettings("<GPU FPS=\"0\"/>");
  YWindows::LoadGuiSettings();
  EXPECT_EQ(YGpuSettings::GetTickPeriod(), 1000u);
}

TEST_F(GuiSettingsFileTest, ASaveOfDefaultsWritesNoSettingAndKeepsForeignAttributes) {
  WriteSettings("<GPU Foreign=\"kept\" FPS=\"60\"/>");
  YWindows::LoadGuiSettings();
  YGpuSettings::Set(Key::FPS, 40);
  YWindows::SaveGuiSettings();
  ASSERT_TRUE(SavedFileIsWellFormed());
  EXPECT_EQ(SavedAttribute("Foreign"), "kept");
  EXPECT_EQ(SavedAttributeCount(), "1");
}

TEST_F(GuiSettingsFileTest, ValuesOtherThanTheDefaultsAreWrittenAsDecimalText) {
  YWindows::LoadGuiSettings();  // no file: Enable 2, keyboard off, 10000
  YGpuSettings::Set(Key::TabletMode, 1);
  YWindows::SaveGuiSettings();
  ASSERT_TRUE(SavedFileIsWellFormed());
  EXPECT_EQ(SavedAttribute("Enable"), "2");
  EXPECT_EQ(SavedAttribute("EnablePluginKeyboardInput"), "0");
  EXPECT_EQ(SavedAttribute("SampleMaxMemory"), "10000");
  EXPECT_EQ(SavedAttribute("TabletMode"), "1");
  EXPECT_EQ(SavedAttributeCount(), "4");

  // Read back, every value is the same.
  YGpuSettings::ResetToInitial();
  YGpuSettings::Set(Key::TabletMode, 0);
  YWindows::LoadGuiSettings();
  EXPECT_EQ(YGpuSettings::Get(Key::TabletMode), 1);
  EXPECT_EQ(YGpuSettings::Get(Key::SampleMaxMemory), 10000);
}

// The main menu's "GPU acceleration" switches between 0 and 2, never 1.
TEST_F(GuiSettingsFileTest, DrawingModeTogglesBetweenSoftwareAndTwo) {
  WriteSettings("<GPU/>");
  YWindows::LoadGuiSettings();
  ASSERT_EQ(YGpuSettings::Get(Key::Enable), 1);
  YGpuSettings::Set(Key::Enable, 0);
  YWindows::SaveGuiSettings();
  EXPECT_EQ(SavedAttribute("Enable"), "0");
  YGpuSettings::Set(Key::Enable, 2);
  YWindows::SaveGuiSettings();
  EXPECT_EQ(SavedAttribute("Enable"), "2");
}

TEST_F(GuiSettingsFileTest, TheSampleRootMustBeAnExistingFolder) {
  MakeFolder("samples");
  WriteSettings("<GPU SampleRoot=\"" + Path("samples") + "\"/>");
  YWindows::LoadGuiSettings();
  EXPECT_EQ(YGpuSettings::GetSampleRoot(), YPath("samples"));

  WriteSettings("<GPU SampleRoot=\"" + Path("missing") + "\"/>");
  YWindows::LoadGuiSettings();
  EXPECT_EQ(YGpuSettings::GetSampleRoot(), YGpuSettings::GetDefaultSampleRoot());

  // A root that differs from the default by letter case only is not written.
  std::string shouted = PlatformToUtf8(YGpuSettings::GetDefaultSampleRoot().WideChars(),
                                       YGpuSettings::GetDefaultSampleRoot().GetLength());
  for (char& c : shouted) c = char(std::toupper(static_cast<unsigned char>(c)));
  YGpuSettings::SetSampleRoot(FileTest::ToYString(shouted));
  YWindows::SaveGuiSettings();
  EXPECT_EQ(SavedAttribute("SampleRoot"), "");
  YGpuSettings::SetSampleRoot(YPath("samples"));
  YWindows::SaveGuiSettings();
  EXPECT_EQ(SavedAttribute("SampleRoot"), Path("samples"));
}

TEST_F(GuiSettingsFileTest, SettingsReachTheXmlSaverAndTheWaveshapers) {
  WriteSettings("<GPU DisableYBX=\"1\" SaturationAntialiasing=\"0\"/>");
  YWindows::LoadGuiSettings();
  EXPECT_TRUE(IsYBXDisabled());
  EXPECT_FALSE(YGpuSettings::GetSaturationAntialiasing());
  YWaveshaper shaper;
  shaper.Configure(kShaperClip2, 0.0, true, true);
  EXPECT_FALSE(shaper.IsAntialiased());

  YGpuSettings::ResetToInitial();
  EXPECT_FALSE(IsYBXDisabled());
  shaper.Configure(kShaperClip2, 0.0, true, true);
  EXPECT_TRUE(shaper.IsAntialiased());
}

TEST_F(GuiSettingsFileTest, AFailedWriteReachesTheCaller) {
  MakeFolder("home/data/Corvane/GPU.xml/inside");  // a folder where the file goes
  EXPECT_THROW(YWindows::SaveGuiSettings(), YException);
}

// "GPU.xml" is written only over a regular file: a link in its place to a FIFO
// or a folder, or a loop, is neither read (without waiting) nor replaced.
TEST_F(GuiSettingsFileTest, ASettingsFileLinkedToAnythingButARegularFileIsLeftAlone) {
  MakeFolder("home/data/Corvane");
  WriteRefusalTest::HostileTargets hostile;
  hostile.ExpectRefused(FilePath(), [&]() -> std::optional<std::string> {
    return StreamTest::RaisedMessage([] { YWindows::SaveGuiSettings(); });
  });
}

}  // namespace yguisettingsfile_test
