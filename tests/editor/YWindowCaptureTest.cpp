// Window screenshots and the control-structure dump: the modifier keys of the
// caption's right click, the numbering of the screenshot files, the maker's
// name taken out of the product name, refused names, the dump that xmllint
// reads and PNG files that PIL and pngfix read at the window's size, and the
// wait cursor ended on every path.

#include "editor/YWindowCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "EditorFrameTestSupport.h"
#include "core/YException.h"
#include "graphics/YBitmap.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YCaptionButtons.h"
#include "gui/controls/YModalScript.h"
#include "system/WriteRefusalTestSupport.h"
#include "system/YDataFolders.h"
#include "windows/YWindows.h"

namespace YWindowCaptureTest {

using EditorFrameTest::Narrow;

TEST(WindowCaptureNames, TheMakersNameIsTakenOutWithItsBlank) {
  const YString maker("Corvane");
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"Corvane Corvane Tarnwick", "Tarnwick"}, {"corvane Tarnwick", "Tarnwick"},
      {"CorvaneTarnwick", "CorvaneTarnwick"},  // no blank: stays
      {"Tarnwick Corvane ", "Tarnwick "},       {"Tarnwick", "Tarnwick"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Narrow(YWindowCapture::StripMakerName(YString::FromCString(c.name), maker)), c.expected) << c.name;
  // Another maker's name is left alone; no maker removes nothing.
  EXPECT_EQ(Narrow(YWindowCapture::StripMakerName(YString("Brisbeck Tarnwick"), maker)), "Brisbeck Tarnwick");
  EXPECT_EQ(Narrow(YWindowCapture::StripMakerName(YString("Corvane Tarnwick"), YString())), "Corvane Tarnwick");
}

TEST(WindowCaptureNames, NamesWithFolderPartsAreRefused) {
  for (const char* bad : {"", "a/b", "..", "x..y", "/abs"})
    EXPECT_THROW(YWindowCapture::CheckFileNamePart(YString::FromCString(bad)), YException) << bad;
  EXPECT_NO_THROW(YWindowCapture::CheckFileNamePart(YString("Presets_Filter.1")));
}

class CaptureTest : public EditorFrameTest::Fixture {
 protected:
  YBitmap Picture(int32_t width, int32_t height) {
    YBitmap bitmap;
    bitmap.Create(width, height);
    return bitmap;
  }
  std::string Numbered(int32_t number) {
    const std::string digits = (number < 10 ? "0" : "") + std::to_string(number);
    return "shots/Tarnwick/Tarnwick" + digits + ".png";
  }
};

TEST_F(CaptureTest, ScreenshotsTakeTheFirstFreeNumberAndReplace99) {
  MakeFolder("shots");
  const YBitmap bitmap = Picture(4, 3);
  auto save = [&] {
    return Narrow(YWindowCapture::SaveNumberedScreenshot(bitmap, YPath("shots"), YString("Tarnwick")));
  };
  for (int32_t i = 0; i <= 4; ++i) EXPECT_EQ(save(), Path(Numbered(i)));
  EXPECT_EQ(save(), Path(Numbered(5)));
  // A gap is filled first.
  std::filesystem::remove(Path(Numbered(2)));
  EXPECT_EQ(save(), Path(Numbered(2)));
  EXPECT_EQ(save(), Path(Numbered(6)));
  // All 100 taken: 99 is written again.
  for (int32_t i = 7; i < 100; ++i) MakeFile(Numbered(i), "old");
  EXPECT_EQ(save(), Path(Numbered(99)));
  EXPECT_NE(FileTest::ReadFile(Path(Numbered(99))), "old");
  EXPECT_THROW(YWindowCapture::SaveNumberedScreenshot(bitmap, YPath("shots"), YString("../up")), YException);
}

// A screenshot is written only over a regular file: with every other number
// taken, a link at the last one to a FIFO or a folder, or a loop, is refused
// and left alone.
TEST_F(CaptureTest, AScreenshotIsNotWrittenThroughALinkToAnythingButARegularFile) {
  const YBitmap bitmap = Picture(4, 3);
  MakeFolder("shots/Tarnwick");
  for (int32_t i = 0; i < 99; ++i) MakeFile(Numbered(i), "old");
  WriteRefusalTest::HostileTargets hostile;
  hostile.ExpectRefused(Path(Numbered(99)), [&]() -> std::optional<std::string> {
    return StreamTest::RaisedMessage(
        [&] { YWindowCapture::SaveNumberedScreenshot(bitmap, YPath("shots"), YString("Tarnwick")); });
  });
}

TEST_F(CaptureTest, TheModifierKeysChooseTheTool) {
  Build();
  EditorFrameTest::ScreenshotSystem shots;
  YControl& window = World->MakeWindow("Tool");
  constexpr uint8_t ctrl = YControlEvent::ControlKey, shift = YControlEvent::ShiftKey, alt = YControlEvent::AltKey;
  const std::string dump = Narrow(YWindowCapture::GetUserTempFilePath(YString("ControlStructure_Tool.xml")));
  const struct {
    const char* name;
    uint8_t keys;
    int32_t shots;
    bool dumped;
  } cases[] = {
      {"none", 0, 0, false},
      {"Ctrl", ctrl, 0, false},
      {"Shift", shift, 0, false},
      {"Ctrl+Alt", uint8_t(ctrl | alt), 0, false},
      {"Ctrl+Shift", uint8_t(ctrl | shift), 1, false},
      {"Ctrl+Shift+Alt", uint8_t(ctrl | shift | alt), 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dump);
    shots.Shots = 0;
    shots.InputBits = c.keys;
    GenerateManual(&window, YString("Corvane"));
    EXPECT_EQ(shots.Shots, c.shots);
    EXPECT_EQ(std::filesystem::exists(dump), c.dumped);
    EXPECT_EQ(YWindows::GetForcedCursor(), -1) << "the wait cursor ended";
  }
  // A window without a native window: nothing, whatever the keys.
  YControl loose(World->PseudoRoot.get(), YString("Loose"));
  shots.InputBits = uint8_t(ctrl | shift);
  shots.Shots = 0;
  GenerateManual(&loose, YString("Corvane"));
  EXPECT_EQ(shots.Shots, 0);
  loose.SetParent(nullptr);
}

TEST_F(CaptureTest, AScreenshotFileOfTheWindowsSizeThatPilAndPngfixRead) {
  Build();
  EditorFrameTest::ScreenshotSystem shots;
  World->Module->SetName(YString("Corvane Tarnwick"));
  YControl& window = World->MakeWindow("Shot", 120, 80);
  CaptureManualScreenshots(&window, YString("Corvane"));
  const std::string file = Narrow(YDataFolders::GetDataPath_File_User(YString("SCREENSHOTS"), false)) +
                           "/Tarnwick/Tarnwick00.png";
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  const std::string pil =
      "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
      "sys.exit(0 if im.size == (120, 80) else 3)\" '" +
      file + "'";
  EXPECT_EQ(std::system(pil.c_str()), 0) << pil;
  const std::string pngfix = "pngfix '" + file + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(pngfix.c_str()), 0) << pngfix;
  EXPECT_EQ(YWindows::GetForcedCursor(), -1);
}

TEST_F(CaptureTest, TheEditorGivesTheCaptionToolItsDescriptionsCompany) {
  EditorFrameTest::ScreenshotSystem shots;
  shots.InputBits = YControlEvent::ControlKey | YControlEvent::ShiftKey;
  World->Module->SetName(YString("Corvane Tarnwick"));
  const std::string folder = Narrow(YDataFolders::GetDataPath_File_User(YString("SCREENSHOTS"), false));
  for (const char* company : {"Corvane", "Lumen"}) {
    SCOPED_TRACE(company);
    delete Window;
    Window = nullptr;
    Build(std::string("<plugin publicmulti=\"3\" company=\"") + company + "\"/>");
    ASSERT_NE(GetCaptionRightClickTool(), nullptr);
    YControl& window = World->MakeWindow("Captioned", 30, 20);
    GetCaptionRightClickTool()(&window);
  }
  EXPECT_TRUE(std::filesystem::exists(folder + "/Tarnwick/Tarnwick00.png"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/Corvane Tarnwick/Corvane Tarnwick00.png"));
}

TEST_F(CaptureTest, TwoDumpsWriteOneFileThatXmllintReads) {
  Build();
  YControl& window = World->MakeWindow("Dumped");
  World->MakeChild(window, "Child", 0, 0, 10, 10).Set(YControl::Flag::HelpRoot);
  const std::string dump = Narrow(YWindowCapture::GetUserTempFilePath(YString("ControlStructure_Dumped.xml")));
  DumpControlStructure(&window);
  ASSERT_TRUE(std::filesystem::exists(dump));
  FileTest::WriteFile(dump, "stale");
  DumpControlStructure(&window);
  const std::string text = FileTest::ReadFile(dump);
  EXPECT_NE(text.find("<ControlStructure"), std::string::npos) << text;
  EXPECT_NE(text.find("HelpRoot"), std::string::npos) << text;
  const std::string xmllint = "xmllint --noout '" + dump + "'";
  EXPECT_EQ(std::system(xmllint.c_str()), 0) << xmllint;
}

TEST_F(CaptureTest, FailuresAreShownAndTheWaitCursorEnds) {
  Build();
  EditorFrameTest::ScreenshotSystem shots;
  // The window's name cannot name a file, and the module name has a folder.
  YControl& window = World->MakeWindow("a/b");
  World->Module->SetName(YString("../Tarnwick"));
  std::vector<std::string> boxes;
  YModalScript script;
  script.Then([&](YControl& box) { boxes.push_back(EditorFrameTest::BoxText(box)); });
  script.Then([&](YControl& box) { boxes.push_back(EditorFrameTest::BoxText(box)); });
  DumpControlStructure(&window);
  CaptureManualScreenshots(&window, YString("Corvane"));
  EXPECT_EQ(boxes, (std::vector<std::string>{YWindowCapture::UnsafeNameText, YWindowCapture::UnsafeNameText}));
  EXPECT_EQ(YWindows::GetForcedCursor(), -1);
  // The bitmap form passes its exceptions on; the cursor ends all the same.
  YBitmap bitmap;
  CaptureWindowScreenshot(&window, bitmap);
  EXPECT_EQ(bitmap.GetWidth(), 400);
  EXPECT_EQ(YWindows::GetForcedCursor(), -1);
}

}  // namespace YWindowCaptureTest
