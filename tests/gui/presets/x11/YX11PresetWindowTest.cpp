// The preset window of a store with presets in folders as a real window
// under Xvfb, driven from outside: xdotool clicks into the search field and
// types a search, and the list shows the matches of the whole tree.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "XmlAttributes.h"
#include "graphics/FontTestSupport.h"
#include "graphics/YFont.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YEditControl.h"
#include "gui/presets/YPresetManager.h"
#include "gui/presets/YPresetWindow.h"
#include "platform/x11/X11GuiTestSupport.h"
#include "presets/PresetTestSupport.h"
#include "presets/YPresetable.h"
#include "system/FileTestSupport.h"
#include "system/YMemoryStream.h"

namespace yx11presetwindow_test {

using X11Test::Tool;

constexpr char Store[] =
    "<r><preset name=\"Bass warm\"/><preset name=\"Bass\" info=\"cold\"/>"
    "<Directory Name=\"Keys\"><preset name=\"Lead 1\"/><preset name=\"Pad\" info=\"warm bass\"/>"
    "<Directory Name=\"Deep\"><preset name=\"Plain\"/></Directory></Directory></r>";

class PresetWindowUnderX : public X11Test::GuiWindowTest {
 protected:
  void SetUp() override {
    Root = PresetTest::UseDataFoldersIn(Environment, Folder.Path);
    // The frame style answers the control font with the authored test font
    // (lines of 12), as a real style answers with its own: without a face a
    // one-line field measures 0 pixels high.
    StartFontSystem();
    const std::string bytes = FileTest::ReadFile(FontTest::FontFile("TarnwickTest-Regular.ttf").string());
    YMemoryStream stream;
    stream.Attach(static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
    Font.SetFromStream(stream, false, false, 12.0, 0.0);
    auto style = std::make_unique<GuiTest::FrameStyle>();
    style->Font = &Font;
    if (!StartGui("PresetOwner", 300, 200, std::move(style))) return;
    Asker = new YControl(Window.get(), YString::FromCString("Asker"));
    GuiTest::Place(*Asker, 20, 20, 100, 24);
    ShowOwner();
    Manager.DefaultCaption = YString::FromCString("Test presets");
    Manager.SetPresetType(&Owner, YString::FromCString("TestType"), nullptr);
    PresetTest::Parse(Manager.Root, Store);
    Manager.SaveStore();
  }
  void TearDown() override {
    delete Manager.Window;
    Manager.Window = nullptr;
    GuiWindowTest::TearDown();
    Font.Clear();
    StopFontSystem();
    YDataFolders::ResetForTest();
  }
  std::string Listed() const {
    std::string out;
    YPresetList* list = Manager.Window->List;
    for (int32_t i = 0; i < list->GetCount(); ++i) out += (out.empty() ? "" : ",") + NarrowAscii(list->GetEntry(i)->GetName());
    return out;
  }
  // The screen point in the middle of a control of the preset window.
  std::string ScreenPoint(const YControl& control) const {
    const YPresetWindow& window = *Manager.Window;
    const int64_t x = int64_t(window.position.X) + control.windowPosition.X + control.size.X / 2;
    const int64_t y = int64_t(window.position.Y) + control.windowPosition.Y + control.size.Y / 2;
    return std::to_string(x) + " " + std::to_string(y);
  }

  StreamTest::TempFolder Folder;
  std::string Root;
  FileTest::EnvironmentGuard Environment;
  YFont Font;
  YPresetable Owner;
  YPresetManager Manager;
  YControl* Asker = nullptr;
};

TEST_F(PresetWindowUnderX, SearchTypedByXdotoolListsTheMatches) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  Manager.ShowPresetWindow(Asker);
  ASSERT_NE(Manager.Window, nullptr);
  const std::string id = Tool("timeout 10 xdotool search --sync --onlyvisible --name '^Test presets$' | head -1");
  ASSERT_FALSE(id.empty());
  Settle();
  YEditControl& search = *Manager.Window->Search;
  // One line of the test font, not 0 pixels.
  EXPECT_GE(search.size.Y, 12);
  EXPECT_EQ(Listed(), "Bass warm,Bass");

  Tool("xdotool windowfocus --sync " + id + " mousemove " + ScreenPoint(search) + " click 1");
  ASSERT_TRUE(RunUntil([&] { return search.HasFocus(); }));
  Tool("xdotool type --delay 20 'warm bass'");
  ASSERT_TRUE(RunUntil([&] { return NarrowAscii(search.GetText()) == "warm bass"; }));
  Settle();
  // The blank is "&": by name at the root, by information in Keys.
  EXPECT_EQ(Listed(), "Bass warm,Pad");

  Tool("xdotool key ctrl+a BackSpace type --delay 20 'lead|plain'");
  ASSERT_TRUE(RunUntil([&] { return NarrowAscii(search.GetText()) == "lead|plain"; }));
  Settle();
  EXPECT_EQ(Listed(), "Lead 1,Plain");
}

}  // namespace yx11presetwindow_test
