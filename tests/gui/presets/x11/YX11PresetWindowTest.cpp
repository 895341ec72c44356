// The preset window of a store with presets in folders as a real window
// under Xvfb, driven from outside by xdotool: a search typed into the search
// field lists the matches of the whole tree; a folder and a preset renamed
// through their buttons and the real edit dialogs; a preset dragged from
// the list onto a folder of the tree.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "XmlAttributes.h"
#include "graphics/FontTestSupport.h"
#include "graphics/YFont.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YScrollBar.h"
#include "gui/controls/YEditControl.h"
#include "gui/presets/YPresetManager.h"
#include "gui/presets/YPresetWindow.h"
#include "x11/X11GuiTestSupport.h"
#include "presets/PresetTestSupport.h"
#include "presets/YPresetable.h"
#include "system/FileTestSupport.h"
#include "system/YMemoryStream.h"
#include "windows/YWindows.h"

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
    for (int32_t i = 0; i < list->GetCount(); ++i)
      out += (out.empty() ? "" : ",") + NarrowAscii(list->GetEntry(i)->GetName());
    return out;
  }
  // The screen point in the middle of a control of the preset window.
  std::string ScreenPoint(const YControl& control) const {
    const YPresetWindow& window = *Manager.Window;
    const int64_t x = int64_t(window.position.X) + control.windowPosition.X + control.size.X / 2;
    const int64_t y = int64_t(window.position.Y) + control.windowPosition.Y + control.size.Y / 2;
    return std::to_string(x) + " " + std::to_string(y);
  }

  // The middle of the list's row or the tree's folder on the screen.
  std::string RowPoint(int32_t row) const {
    const YPresetWindow& window = *Manager.Window;
    const YPresetList& list = *window.List;
    const int64_t x = int64_t(window.position.X) + list.windowPosition.X + list.clientRect.Left + 30;
    const int64_t y = int64_t(window.position.Y) + list.windowPosition.Y + list.clientRect.Top +
                      int64_t(row) * list.rowHeight + list.rowHeight / 2;
    return std::to_string(x) + " " + std::to_string(y);
  }
  std::string FolderPoint(YPresetFolderNode* node) const {
    const YPresetWindow& window = *Manager.Window;
    const YPresetTree& tree = *window.Tree;
    const int64_t x = int64_t(window.position.X) + tree.windowPosition.X + tree.clientRect.Left + 40 +
                      node->depth * 14;
    const int64_t y = int64_t(window.position.Y) + tree.windowPosition.Y + tree.clientRect.Top +
                      int64_t(tree.RowOf(node)) * tree.rowHeight + tree.rowHeight / 2 - tree.scrollBar->position;
    return std::to_string(x) + " " + std::to_string(y);
  }
  YPresetFolderNode* FolderNamed(const char* name) const {
    YPresetFolderNode* root = Manager.Window->RootFolder;
    for (YPresetFolderNode* node = root; node != nullptr;) {
      if (NarrowAscii(node->Name) == name) return node;
      node = node->children.GetCount() > 0 ? node->GetChild(0) : nullptr;
    }
    return nullptr;
  }
  // The store as its file holds it.
  std::string StoreFile() {
    YPresetManager reader;
    reader.SetPresetType(&Owner, YString::FromCString("TestType"), nullptr);
    reader.LoadPresets();
    return PresetTest::Outline(reader.Root);
  }
  // Clicks the button from another thread, waits for the dialog of the
  // title, gives it the keyboard and presses the keys there. The click waits
  // out the moments in which a dialog that just closed drops clicks.
  std::future<std::string> ClickThen(const YControl& button, const std::string& title, const std::string& keys) {
    const std::string point = ScreenPoint(button);
    const std::string window = WindowId;
    EXPECT_TRUE(X11Test::AwaitClicksCount(*Loop));
    return std::async(std::launch::async, [point, window, title, keys] {
      Tool(X11Test::FocusWindow(window));
      Tool("xdotool mousemove " + point + " click 1");
      const std::string id = Tool(X11Test::AwaitWindowNamed(title));
      if (id.empty()) return id;
      Tool(X11Test::FocusWindow(id));
      Tool("xdotool " + keys);
      return id;
    });
  }
  // Pumps the loop (and the modal loops the click opens) until the driver
  // is done.
  std::string Finish(std::future<std::string>& driver) {
    while (driver.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) Loop->RunOnce(10);
    return driver.get();
  }
  void OpenWindow() {
    Manager.ShowPresetWindow(Asker);
    ASSERT_NE(Manager.Window, nullptr);
    WindowId = Tool(X11Test::AwaitWindowNamed("Test presets"));
    ASSERT_FALSE(WindowId.empty());
    Settle();
  }

  std::string WindowId;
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
  const std::string id = Tool(X11Test::AwaitWindowNamed("Test presets"));
  ASSERT_FALSE(id.empty());
  Settle();
  YEditControl& search = *Manager.Window->Search;
  // One line of the test font, not 0 pixels.
  EXPECT_GE(search.size.Y, 12);
  EXPECT_EQ(Listed(), "Bass warm,Bass");

  Tool(X11Test::FocusWindow(id));
  Tool("xdotool mousemove " + ScreenPoint(search) + " click 1");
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

TEST_F(PresetWindowUnderX, FolderAndPresetRenamedThroughTheirDialogs) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  OpenWindow();
  YPresetWindow& window = *Manager.Window;
  window.Tree->SelectNode(FolderNamed("Keys"));
  window.Refresh();
  Settle();
  auto folder = ClickThen(*window.FolderRename, "Enter the new name of the folder",
                          "key ctrl+a type --delay 20 Synths && xdotool key Return");
  EXPECT_FALSE(Finish(folder).empty());
  ASSERT_TRUE(RunUntil([&] { return StoreFile().find("Directory(Name=Synths)") != std::string::npos; }));
  Settle();
  EXPECT_EQ(NarrowAscii(window.Tree->GetSelected()->Name), "Synths");
  EXPECT_EQ(Listed(), "Lead 1,Pad");

  // The preset's name field first, then Return confirms; the information
  // stays as it was.
  window.List->SetSelectedIndex(1, true);
  Settle();
  auto preset =
      ClickThen(*window.PresetRename, "Rename preset", "key ctrl+a type --delay 20 'Pad 2' && xdotool key Return");
  EXPECT_FALSE(Finish(preset).empty());
  ASSERT_TRUE(RunUntil([&] { return StoreFile().find("preset(name=Pad 2 info=warm bass") != std::string::npos; }))
      << StoreFile();
  Settle();
  EXPECT_EQ(Listed(), "Lead 1,Pad 2");
}

TEST_F(PresetWindowUnderX, APresetDraggedOntoAFolderMovesThere) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  OpenWindow();
  YPresetWindow& window = *Manager.Window;
  window.OnOpenAll();
  Settle();
  ASSERT_EQ(Listed(), "Bass warm,Bass");
  ASSERT_GE(window.Tree->RowOf(FolderNamed("Deep")), 0);
  const std::string from = RowPoint(0);
  const std::string to = FolderPoint(FolderNamed("Deep"));
  const std::string id = WindowId;
  // Each step from the driver thread, the loop pumped meanwhile.
  const auto step = [&](const std::string& actions) {
    auto driver = std::async(std::launch::async, [actions] {
      Tool("xdotool " + actions);
      return std::string("done");
    });
    Finish(driver);
    Settle();
  };
  Tool(X11Test::FocusWindow(id));
  step("mousemove " + from + " sleep 0.2 mousedown 1 sleep 0.2");
  step("mousemove_relative 5 5");
  EXPECT_TRUE(RunUntil([&] { return YWindows::GetDragSource() == window.List; }));
  // Over the folder it becomes the tree's selection (scrolled into view),
  // the list unchanged; the drop goes where it now shows.
  step("mousemove " + to);
  EXPECT_TRUE(RunUntil([&] { return window.Tree->GetSelected() == FolderNamed("Deep"); }));
  EXPECT_EQ(Listed(), "Bass warm,Bass");
  step("mousemove " + FolderPoint(FolderNamed("Deep")) + " sleep 0.2 mouseup 1");
  ASSERT_TRUE(RunUntil([&] {
    return StoreFile().find("Directory(Name=Deep)[preset(name=Plain compressed=1) preset(name=Bass warm") !=
           std::string::npos;
  })) << StoreFile();
  Settle();
  // The list shows its own folder again, without the moved preset.
  EXPECT_EQ(window.Tree->GetSelected(), window.RootFolder);
  EXPECT_EQ(Listed(), "Bass");
}

}  // namespace yx11presetwindow_test
