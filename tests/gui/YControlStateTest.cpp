// Window and control state: the state node a window and its children write,
// how a saved placement comes back on the work area, presets, and the
// window's state file (read by Python's zlib as an outside check).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/YVariant.h"
#include "gui/GuiTestSupport.h"
#include "system/FileTestSupport.h"
#include "system/WriteRefusalTestSupport.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace YControlStateTest {

using GuiTest::World;

YHashedName Key(const char* text) { return YHashedName(YString::FromCString(text)); }

std::string Text(const YXmlNode& node, const char* name) {
  if (!node.HasAttribute(Key(name))) return "(none)";
  const YString value = node.GetAttributeText(Key(name), YString());
  std::string bytes;
  for (int32_t i = 0; i < value.GetLength(); ++i) bytes += char(value[i]);
  return bytes;
}

// A control whose SaveState answers as told.
class Answering : public YControl {
 public:
  Answering(YControl* parent, const char* name, bool answer)
      : YControl(parent, YString::FromCString(name)), Answer(answer) {}
  bool SaveState(YXmlNode& node) override {
    node.SetAttribute(Key("mark"), YVariant(int32_t(1)));
    return Answer;
  }
  void ResetState() override { ++Resets; }
  bool Answer;
  int32_t Resets = 0;
};

class StateTest : public FileTest::FileTestFixture {
 protected:
  GuiTest::LoggingControl& Window(World& world, int32_t width = 800, int32_t height = 600) {
    GuiTest::LoggingControl& window = world.MakeWindow("Main", width, height, {100, 50});
    window.position = YPoint{100, 50};
    window.Set(YControl::Flag::StateLoadedOnce);
    return window;
  }
};

TEST_F(StateTest, AWindowWritesItsPositionAndItsSizeInStyleUnits) {
  struct Case {
    const char* Name;
    YPoint Size;
    double Scale;
    const char* WindowSize;
  };
  const Case cases[] = {{"scale 1", {800, 600}, 1.0, "800,600"}, {"scale 1.5", {1200, 900}, 1.5, "800,600"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    World world;
    world.Style.Scale = c.Scale;
    GuiTest::LoggingControl& window = Window(world, c.Size.X, c.Size.Y);
    YXmlNode node{YString("ControlState")};
    node.SetAttribute(Key("maximized"), YVariant(int32_t(1)));
    EXPECT_TRUE(window.SaveState(node));
    EXPECT_EQ(Text(node, "WindowPos"), "100,50");
    EXPECT_EQ(Text(node, "WindowSize"), c.WindowSize);
    EXPECT_EQ(Text(node, "maximized"), "(none)");  // not maximised now: removed
  }
}

TEST_F(StateTest, ASavedPlacementComesBackOnTheWorkArea) {
  // The work area is (0, 0)-(1919, 1039).
  struct Case {
    const char* Name;
    const char* Pos;
    const char* Size;  // nullptr: none
    double Scale;
    YPoint Position;
    YPoint WindowSize;
  };
  const Case cases[] = {
      {"comma", "100,50", "800,600", 1.0, {100, 50}, {800, 600}},
      {"semicolon", "100;50", "800;600", 1.0, {100, 50}, {800, 600}},
      {"scale 2 limited by the work area", "10,20", "800,600", 2.0, {10, 0}, {1600, 1040}},
      {"right of the screen", "1800,50", "800,600", 1.0, {1120, 50}, {800, 600}},
      {"larger than the work area", "0,0", "5000,4000", 1.0, {0, 0}, {1920, 1040}},
      {"no size keeps the current one", "300,200", nullptr, 1.0, {300, 200}, {400, 300}},
      {"out of the 32-bit range", "99999999999,-99999999999", "99999999999,7", 1.0, {0, 0}, {1920, 7}},
      {"no numbers", "left,top", nullptr, 1.0, {0, 0}, {400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    World world;
    world.Style.Scale = c.Scale;
    GuiTest::LoggingControl& window = Window(world, 400, 300);
    window.minimalSize = YPoint{1, 1};
    YXmlNode node{YString("ControlState")};
    node.SetAttribute(Key("WindowPos"), YVariant(YString::FromCString(c.Pos)));
    if (c.Size != nullptr) node.SetAttribute(Key("WindowSize"), YVariant(YString::FromCString(c.Size)));
    window.LoadState(node);
    EXPECT_EQ(window.position, c.Position);
    EXPECT_EQ(window.size, c.WindowSize);
    EXPECT_TRUE(window.Has(YControl::Flag::StateLoaded));
  }
}

TEST_F(StateTest, AWindowSavedMaximisedComesBackMaximisedWithoutItsRectangle) {
  World world;
  GuiTest::LoggingControl& window = Window(world, 400, 300);
  YXmlNode node{YString("ControlState")};
  node.SetAttribute(Key("WindowPos"), YVariant(YString("700,500")));
  node.SetAttribute(Key("maximized"), YVariant(int32_t(1)));
  window.LoadState(node);
  EXPECT_TRUE(world.System.Find(&window)->Maximized);
  EXPECT_EQ(window.position, (YPoint{100, 50}));
  EXPECT_TRUE(window.Has(YControl::Flag::StateLoaded));
}

TEST_F(StateTest, OnlyNamedParticipatingChildrenThatWroteSomethingLeaveAnElement) {
  World world;
  GuiTest::LoggingControl& window = Window(world);
  auto* unnamed = new Answering(&window, "", true);
  auto* excluded = new Answering(&window, "Off", true);
  excluded->Clear(YControl::Flag::EnableSaveState);
  new Answering(&window, "Quiet", false);
  new Answering(&window, "Kept", true);
  YXmlNode node{YString("ControlState")};
  window.SaveState(node);
  EXPECT_EQ(node.GetSubItemCount(), 1);
  EXPECT_NE(node.FindSubItem(YString("Kept")), nullptr);
  // Loading a node without the children's elements resets only those that
  // take part.
  YXmlNode empty{YString("ControlState")};
  window.LoadState(empty);
  EXPECT_EQ(unnamed->Resets, 0);
  EXPECT_EQ(excluded->Resets, 0);
}

TEST_F(StateTest, APresetNeverMovesResizesOrCollapsesTheWindow) {
  World world;
  GuiTest::LoggingControl& window = Window(world, 400, 300);
  window.Set(YControl::Flag::Collapsable);
  YXmlNode preset{YString("preset")};
  YXmlNode& state = preset.AddSubItem(YString("state"));
  state.SetAttribute(Key("WindowPos"), YVariant(YString("700,500")));
  state.SetAttribute(Key("WindowSize"), YVariant(YString("900,700")));
  state.SetAttribute(Key("collapsed"), YVariant(int8_t(1)));
  EXPECT_TRUE(window.LoadPreset(preset));
  EXPECT_EQ(window.position, (YPoint{100, 50}));
  EXPECT_EQ(window.size, (YPoint{400, 300}));
  EXPECT_FALSE(window.IsCollapsed());
  EXPECT_TRUE(window.Has(YControl::Flag::SaveWindowPos));
  EXPECT_TRUE(window.Has(YControl::Flag::LaidOut));
}

TEST_F(StateTest, TheStateFileIsCompressedYbxAndAnUnreadableOneLeavesTheWindowAlone) {
  World world;
  GuiTest::LoggingControl& window = Window(world, 400, 300);
  // In the GUI module's folder of the user's data.
  const YString name = window.GetWindowStateFileName();
  std::string path;
  for (int32_t i = 0; i < name.GetLength(); ++i) path += char(name[i]);
  const std::string user = Root + "/home/data/Corvane/";
  ASSERT_EQ(path.compare(0, user.size(), user), 0) << path;
  ASSERT_EQ(path.substr(path.rfind('/')), "/Window_Main.winstate");
  std::filesystem::create_directories(path.substr(0, path.rfind('/')));
  EXPECT_TRUE(window.LoadWindowState());  // no file: nothing loaded
  EXPECT_FALSE(window.SaveWindowState());

  // Outside check: zlib inflates the file to a block that starts with the
  // YBX signature (0, "YBX").
  const std::string command =
      "/usr/bin/python3 -c \"import sys, zlib; "
      "sys.stdout.write(zlib.decompress(open(sys.argv[1], 'rb').read())[:4].hex())\" '" +
      path + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char head[16] = {};
  const size_t read = std::fread(head, 1, 8, pipe);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(std::string(head, read), "00594258");

  window.position = YPoint{5, 6};
  EXPECT_FALSE(window.LoadWindowState());
  EXPECT_EQ(window.position, (YPoint{100, 50}));

  FileTest::WriteFile(path, "not a state file");
  window.position = YPoint{5, 6};
  EXPECT_TRUE(window.LoadWindowState());
  EXPECT_EQ(window.position, (YPoint{5, 6}));
}

// The state file is written only over a regular file: a link in its place to
// a FIFO or a folder, or a loop, is refused (the save says it failed) and
// left alone, and loading from it fails at once instead of waiting.
TEST_F(StateTest, AStateFileLinkedToAnythingButARegularFileIsLeftAlone) {
  World world;
  GuiTest::LoggingControl& window = Window(world, 400, 300);
  const std::string path = FileTest::Narrow(window.GetWindowStateFileName());
  std::filesystem::create_directories(path.substr(0, path.rfind('/')));
  WriteRefusalTest::HostileTargets hostile;
  hostile.ExpectRefused(path, [&]() -> std::optional<std::string> {
    EXPECT_TRUE(window.SaveWindowState());
    EXPECT_TRUE(window.LoadWindowState());
    return std::nullopt;  // the window tells only that it failed
  });
}

TEST_F(StateTest, StoreInfoWritesTheHelpText) {
  World world;
  GuiTest::LoggingControl& window = Window(world);
  YXmlNode node{YString("control")};
  window.StoreInfo(node);
  EXPECT_EQ(Text(node, "info"), "(none)");
  window.helpText = YString("Gain of the output");
  window.StoreInfo(node);
  EXPECT_EQ(Text(node, "info"), "Gain of the output");
}

}  // namespace YControlStateTest

namespace YControlStateTest {

// Closing saves the state file unless the window only saves accepted
// results and was cancelled.
TEST_F(StateTest, ClosingSavesTheStateUnlessACancelIsNotToBeSaved) {
  for (const bool onlyIfAccepted : {false, true}) {
    SCOPED_TRACE(onlyIfAccepted);
    World world;
    GuiTest::LoggingControl& window = Window(world, 400, 300);
    window.Set(YControl::Flag::AutoSaveState);
    window.Set(YControl::Flag::SaveStateOnlyIfAccepted, onlyIfAccepted);
    const YString name = window.GetWindowStateFileName();
    std::string path;
    for (int32_t i = 0; i < name.GetLength(); ++i) path += char(name[i]);
    std::filesystem::create_directories(path.substr(0, path.rfind('/')));
    std::filesystem::remove(path);
    window.Open();
    window.CancelWindow();
    EXPECT_EQ(std::filesystem::exists(path), !onlyIfAccepted);
  }
}

}  // namespace YControlStateTest
