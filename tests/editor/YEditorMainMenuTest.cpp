// The editor's main menu: the entries the description's "menu" elements add,
// the sizes at a display scale, the settings through the clipboard, the
// screenshot's file name, the sleep entries, the GUI switches, and the error
// box, run through scripts.

#include "editor/YEditorMainMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "EditorFrameTestSupport.h"
#include "core/YEventQueue.h"
#include "editor/YEditorSettingsFiles.h"
#include "gui/selector/YFileSelectionWindow.h"
#include "gui/YControlEvent.h"
#include "gui/selector/YFileSelector.h"
#include "gui/controls/MenuScriptSupport.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YModalScript.h"
#include "system/YDataFolders.h"
#include "system/YGpuSettings.h"
#include "windows/ClipboardTestSupport.h"
#include "windows/YWindows.h"

namespace YEditorMainMenuTest {

using EditorFrameTest::Narrow;
using YEditorMainMenu::Entry;

// A window system whose clipboard has no owner, as the X11 one reports it.
class OwnerlessSystem : public RecordingWindowSystem {
 public:
  class Clipboard : public YClipboardBackend {
   public:
    void SetText(const YString& /*text*/) override {}
    YString GetText() override { YClipboard::Raise(YClipboard::NoDataError, "The clipboard has no owner."); }
  };
  YClipboardBackend* GetClipboard() override { return &Owner; }
  Clipboard Owner;
};

class MainMenuTest : public EditorFrameTest::Fixture {
 protected:
  void TearDown() override {
    YGpuSettings::ResetToInitial();
    YAudioPlugin::SetPluginSleepOnSilence(true);
    EditorFrameTest::Fixture::TearDown();
  }
  // "text|icon|id" of every entry, "*" before a bold one; separators are "-".
  std::vector<std::string> Entries() {
    std::vector<Entry> entries;
    Toggles.clear();
    YEditorMainMenu::BuildEntries(*Window, entries, Toggles);
    std::vector<std::string> out;
    for (const Entry& e : entries)
      out.push_back(e.Id == YEditorMainMenu::SeparatorId ? "-"
                                                         : (e.Bold ? "*" : "") + Narrow(e.Text) + "|" +
                                                               std::to_string(e.Icon) + "|" + std::to_string(e.Id));
    return out;
  }
  void Execute(int32_t id) { YEditorMainMenu::ExecuteCommand(*Window, id, Toggles); }
  std::vector<YMultiParameter*> Toggles;
};

const std::vector<std::string>& FixedEntries() {
  static const std::vector<std::string> entries{"50%|83|0",
                                                "75%|83|1",
                                                "*100%|84|2",  // the editor opens at 100 %
                                                "150%|82|3",
                                                "200%|82|4",
                                                "Copy settings|63|220",
                                                "Paste settings|64|221",
                                                "Save screenshot|36|210",
                                                "-",
                                                "Documentation|30|201",
                                                "Open presets folder|42|203",
                                                "-",
                                                "GPU acceleration|93|300"};
  return entries;
}

TEST_F(MainMenuTest, WithoutMenuElementsTheMenuStartsWithTheSizes) {
  Build();
  Plugin->Options.RunOptions = uint8_t(Plugin->Options.RunOptions & ~YPluginOptions::IntelligentSleep);
  std::vector<std::string> expected = FixedEntries();
  expected.push_back("Tablet mode|92|303");
  EXPECT_EQ(Entries(), expected);
}

TEST_F(MainMenuTest, OversamplingAndMultiparameterElementsAddTheirEntries) {
  Build(
      "<plugin publicmulti=\"3\" maxoversampling=\"8\"><menu target=\"Oversampling\"/><menu target=\"2\"/>"
      "<menu target=\"9\"/><menu target=\"-1\"/><menu target=\"3x\"/></plugin>");
  Plugin->Set(1, 0.5);
  Plugin->Set(2, 0.25);
  const std::vector<std::string> entries = Entries();
  // The two unknown numbers are skipped; "3x" reads as 3.
  const std::vector<std::string> head(entries.begin(), entries.begin() + 7);
  const std::string second = Narrow(Plugin->Macro(1).Name);
  const std::string third = Narrow(Plugin->Macro(2).Name);
  EXPECT_EQ(head,
            (std::vector<std::string>{"Oversampling OFF|93|2000", "Oversampling 2x|92|2001", "Oversampling 4x|92|2002",
                                      "Oversampling 8x|92|2003", second + "|93|1000", third + "|92|1001", "-"}));
  ASSERT_EQ(Toggles.size(), 2u);

  Execute(YEditorMainMenu::OversamplingFirst + 2);
  EXPECT_EQ(Plugin->Description.Oversampling.GetNumber(), 2);
  EXPECT_EQ(Plugin->OversamplingNormal.GetSelectionValue().GetIndex(), YAudioPlugin::OversamplingIndexForFactor(4));
  EXPECT_EQ(Entries()[2], "Oversampling 4x|93|2002");

  // At 0.5 the entry is checked: choosing it sets 0; below 0.5 it sets 1.
  Execute(YEditorMainMenu::ToggleFirst);
  EXPECT_DOUBLE_EQ(Plugin->Macro(1).Value.GetNumber(), 0.0);
  Execute(YEditorMainMenu::ToggleFirst + 1);
  EXPECT_DOUBLE_EQ(Plugin->Macro(2).Value.GetNumber(), 1.0);
  // A minimum above 0 is where "off" lands.
  Plugin->Macro(2).Value.GetDoubleValue().SetRange(0.2, 1.0);
  Execute(YEditorMainMenu::ToggleFirst + 1);
  EXPECT_DOUBLE_EQ(Plugin->Macro(2).Value.GetNumber(), 0.2);
}

TEST_F(MainMenuTest, SizesFollowTheDisplayScaleAndAFixedEditorKeepsItsSize) {
  Build();
  World->Style.Scale = 1.5;
  ASSERT_DOUBLE_EQ(Window->GetDisplayScale(), 1.5);
  Execute(YEditorMainMenu::SizeFirst + 3);  // 150 %
  EXPECT_EQ(Window->size.X, 900);           // 800 x 1.125
  EXPECT_EQ(Window->size.Y, 675);
  Execute(YEditorMainMenu::SizeFirst);  // 50 %: 800 x 0.375
  EXPECT_EQ(Window->size.X, 300);
  EXPECT_EQ(Window->size.Y, 225);
  World->Style.Scale = 1.0;

  delete Window;
  Window = nullptr;
  Build("<plugin publicmulti=\"3\" resizable=\"0\"/>");
  const YPoint fixed = Window->size;
  Execute(YEditorMainMenu::SizeFirst + 4);
  Window->UpdateRectangles();
  EXPECT_EQ(Window->size.X, fixed.X);
  EXPECT_EQ(Window->size.Y, fixed.Y);
}

// The size entry of the editor's current size is bold, whatever the display
// scale; a size between the entries marks none.
TEST_F(MainMenuTest, TheCurrentSizesEntryIsMarked) {
  Build();
  const auto marked = [this] {
    std::vector<std::string> sizes;
    for (const std::string& entry : Entries())
      if (entry.front() == '*') sizes.push_back(entry);
    return sizes;
  };
  const struct {
    double scale;
    int32_t entry;
    const char* shown;
  } cases[] = {{1.0, 2, "*100%|84|2"}, {1.0, 0, "*50%|83|0"}, {1.5, 3, "*150%|82|3"}, {1.5, 4, "*200%|82|4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    World->Style.Scale = c.scale;
    Execute(YEditorMainMenu::SizeFirst + c.entry);
    EXPECT_EQ(marked(), std::vector<std::string>{c.shown});
  }
  World->Style.Scale = 1.0;
  Window->SetSize(Window->size.X + 2, Window->size.Y + 2);
  EXPECT_TRUE(marked().empty());
}

// A size chosen from the menu stays the art's size when the host answers
// with a window of its own (Ardour keeps its window as wide as its toolbar
// and never smaller than it is): centred there, marked in the menu, and the
// layout's zoom. Where the window
// cannot hold it the art fits the window; a size of the art's proportions
// (a corner drag) lets the art follow the window again.
TEST_F(MainMenuTest, AChosenSizeStaysTheArtsSizeInTheHostsWindow) {
  Build();
  const struct {
    int32_t entry, hostWidth, hostHeight, artWidth, artHeight;
    const char* marked;
  } cases[] = {
      {2, 418, 300, 400, 300, "*100%|84|2"},  // the default in a wider window
      {0, 418, 300, 200, 150, "*50%|83|0"},
      {1, 418, 300, 300, 225, "*75%|83|1"},
      {0, 700, 700, 200, 150, "*50%|83|0"},
      {3, 418, 300, 400, 300, "*100%|84|2"},  // 150 % does not fit: the art fits the window
  };
  const auto marked = [this] {
    std::vector<std::string> sizes;
    for (const std::string& entry : Entries())
      if (entry.front() == '*') sizes.push_back(entry);
    return sizes;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marked);
    Execute(YEditorMainMenu::SizeFirst + c.entry);
    Window->SetSize(c.hostWidth, c.hostHeight);
    Window->UpdateRectangles();
    EXPECT_EQ(Window->size, (YPoint{c.hostWidth, c.hostHeight}));
    const int32_t left = (c.hostWidth - c.artWidth) / 2, top = (c.hostHeight - c.artHeight) / 2;
    EXPECT_EQ(Window->content, (YRect{left, top, left + c.artWidth - 1, top + c.artHeight - 1}));
    EXPECT_NEAR(Window->GetContentZoom(), c.artWidth / 400.0, 1e-9);
    EXPECT_EQ(marked(), std::vector<std::string>{c.marked});
  }
  Execute(YEditorMainMenu::SizeFirst);
  Window->SetSize(418, 300);
  Window->UpdateRectangles();
  // The art's size is remembered, not the host's window: a state loaded
  // later asks for the chosen size, and a host's wider window of its own
  // keeps the art at it.
  EXPECT_EQ(Plugin->EditorWidth, 200);
  EXPECT_EQ(Plugin->EditorHeight, 150);
  Window->SetSize(560, 420);
  Window->UpdateRectangles();
  EXPECT_EQ(Window->content, (YRect{0, 0, 559, 419}));
  EXPECT_TRUE(marked().empty());
  EXPECT_EQ(Plugin->EditorWidth, 560);
  // Forgotten: the host's window of other proportions no longer brings it back.
  Window->SetSize(578, 420);
  Window->UpdateRectangles();
  EXPECT_EQ(Window->content, (YRect{9, 0, 568, 419}));
  EXPECT_EQ(Plugin->EditorWidth, 560);
}

// A remembered size that is a whole percentage's other than 100 % (a state's,
// saved with a chosen size) is that choice again: the art keeps it in the
// host's wider window, and a request of it again leaves that window as it
// is. The default size stays no choice: the art fits the window.
TEST_F(MainMenuTest, ARememberedChosenSizeIsTheChoiceAgain) {
  const struct {
    YPoint remembered;
    int32_t percent;
    YRect content;
  } cases[] = {
      {{300, 225}, 75, {59, 37, 358, 261}},
      {{200, 150}, 50, {109, 75, 308, 224}},
      {{400, 300}, 0, {9, 0, 408, 299}},
      {{301, 225}, 0, {9, 0, 408, 299}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    delete Window;
    Window = nullptr;
    Build();
    Window->RestoreChosenPercent(c.remembered);
    EXPECT_EQ(Window->GetChosenPercent(), c.percent);
    Window->SetSize(c.remembered.X, c.remembered.Y);
    Window->UpdateRectangles();
    Window->SetSize(418, 300);
    Window->UpdateRectangles();
    EXPECT_EQ(Window->content, c.content);
    Window->RequestSize(c.remembered);
    Window->UpdateRectangles();
    if (c.percent > 0) {
      EXPECT_EQ(Window->size, (YPoint{418, 300}));
    }
  }
}

// The web entries show with the brand's address and the support entry with
// a mail address (without them, as the fixed entries above show, only the
// documentation and the presets folder).
TEST_F(MainMenuTest, LinkEntriesShowWithTheirAddresses) {
  Build("<plugin www=\"https://w.example\" email=\"help@example.org\"/>");
  std::vector<std::string> links;
  for (const std::string& entry : Entries()) {
    if (entry == "-") continue;
    const int32_t id = std::stoi(entry.substr(entry.rfind('|') + 1));
    if (id >= YEditorMainMenu::WebSite && id <= YEditorMainMenu::VersionPage) links.push_back(entry);
  }
  EXPECT_EQ(links, (std::vector<std::string>{"WWW|95|200", "Documentation|30|201", "Contact support|96|202",
                                             "Open presets folder|42|203", "Version: 2.9|95|204"}));
}

// Without the desktop's opener (no xdg-open on the path) the presets folder
// and the manual are named in a box; the manual is written all the same,
// with the product's name and the help of the editor's controls.
TEST_F(MainMenuTest, WithoutAnOpenerTheFolderAndTheManualAreNamed) {
  Build();
  YControl* knob = new YControl(Window, YString("Knob"));
  knob->helpText = YString("<name>Drive</name><p>Adds <b>harmonics</b>.");
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  MakeFolder("nothing");
  setenv("PATH", Path("nothing").c_str(), 1);
  std::vector<std::string> boxes;
  YModalScript script;
  script.Then([&](YControl& box) { boxes.push_back(EditorFrameTest::BoxText(box)); });
  script.Then([&](YControl& box) { boxes.push_back(EditorFrameTest::BoxText(box)); });
  Execute(YEditorMainMenu::PresetsFolder);
  Execute(YEditorMainMenu::Documentation);
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(boxes.size(), 2u);
  const std::string folder = Narrow(Plugin->GetPresetFolder(YString(), false));
  EXPECT_NE(boxes[0].find("xdg-open"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find(folder), std::string::npos) << boxes[0];
  const size_t at = boxes[1].find("/index.html");
  ASSERT_NE(at, std::string::npos) << boxes[1];
  const std::string page = boxes[1].substr(boxes[1].rfind('\n', at) + 1, at - boxes[1].rfind('\n', at) - 1 + 11);
  const std::string html = FileTest::ReadFile(page);
  EXPECT_NE(html.find("<h1>" + Narrow(Plugin->GetName()) + "</h1>"), std::string::npos) << html;
  EXPECT_NE(html.find("<dt>Drive</dt><dd>Adds harmonics.</dd>"), std::string::npos) << html;
  EXPECT_EQ(script.GetUnanswered(), 0);
}

TEST_F(MainMenuTest, SettingsGoThroughTheClipboardAndAnEmptyOneIsReported) {
  Build();
  ClipboardTest::ClipboardSystem clipboard;
  Plugin->Set(0, 0.75);
  Execute(YEditorMainMenu::CopySettings);
  EXPECT_EQ(clipboard.Memory.Text, YEditorSettingsFiles::MakeSettingsText(*Plugin));
  Plugin->Set(0, 0.0);
  Execute(YEditorMainMenu::PasteSettings);
  EXPECT_DOUBLE_EQ(Plugin->Position(0), 0.75);

  // Through the menu with a clipboard nobody owns: the error box with the
  // clipboard's message, the state unchanged.
  OwnerlessSystem ownerless;
  Plugin->Set(0, 0.5);
  std::vector<std::string> boxes;
  YModalScript script;
  script.Then([](YControl& menu) { EXPECT_TRUE(MenuScript::Choose(menu, YEditorMainMenu::PasteSettings)); });
  script.Then([&](YControl& box) { boxes.push_back(EditorFrameTest::BoxText(box)); });
  ShowEditorMainMenu(*Window);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind(YClipboard::NoDataError, 0), 0u) << boxes[0];
  EXPECT_DOUBLE_EQ(Plugin->Position(0), 0.5);
  EXPECT_EQ(script.GetUnanswered(), 0);
}

// The menu opened from the editor takes its size, at any display scale: its
// style is made that much larger (the rows themselves: the product's tests).
TEST_F(MainMenuTest, TheMenuTakesTheEditorsSizeFactor) {
  Build();
  struct Case {
    double DisplayScale;
    int32_t Entry;
    double Zoom;
  };
  const Case cases[] = {{1.0, 2, 1.0}, {1.0, 3, 1.5}, {1.0, 4, 2.0}, {1.5, 0, 0.5}, {1.5, 3, 1.5}};
  for (const Case& c : cases) {
    World->Style.Scale = c.DisplayScale;
    Execute(YEditorMainMenu::SizeFirst + c.Entry);
    Window->Relayout();
    EXPECT_NEAR(Window->GetContentZoom(), c.Zoom, 0.01) << c.DisplayScale << " " << c.Entry;
    double zoom = 0.0;
    YModalScript script;
    script.Then([&](YControl& menu) { zoom = menu.GetStyleZoom(); });
    ShowEditorMainMenu(*Window);
    EXPECT_NEAR(zoom, c.Zoom, 0.01) << c.DisplayScale << " " << c.Entry;
    // The editor's own style keeps its display scale.
    EXPECT_DOUBLE_EQ(Window->GetStyleZoom(), 1.0);
  }
  World->Style.Scale = 1.0;
}

TEST_F(MainMenuTest, SaveScreenshotWritesThePictureUnderTheChosenPngName) {
  Build();
  EditorFrameTest::ScreenshotSystem shots;
  MakeFolder("out");
  YModalScript script;
  for (const char* typed : {"shot", "keep.PNG", "menu-save.png"}) {
    script.Then([](YControl& menu) { EXPECT_TRUE(MenuScript::Choose(menu, YEditorMainMenu::Screenshot)); });
    script.Then([this, typed](YControl& window) {
      auto& files = static_cast<YFileSelectionWindow&>(window);
      EXPECT_EQ(Narrow(window.captionText), "Save screenshot");
      const std::string state = Narrow(window.GetWindowStateFileName());
      std::filesystem::create_directories(state.substr(0, state.rfind('/')));
      files.selector->ShowFile(YPath("out"));
      files.fileNameBox->SetText(YString::FromCString(typed));
      EXPECT_TRUE(YModalScript::ClickButton(window, "ok"));
      YEventQueue::GetGlobal().ExecuteAll();
    });
    ShowEditorMainMenu(*Window);
  }
  EXPECT_EQ(shots.Shots, 3);
  EXPECT_TRUE(Present("out/shot.png"));
  EXPECT_TRUE(Present("out/menu-save.png"));
  // The framework's file window stands in for the native dialog and gives
  // a typed name the filter's one extension unless it ends in it already.
  EXPECT_TRUE(Present("out/keep.PNG"));
  EXPECT_FALSE(Present("out/keep.PNG.png"));
  EXPECT_EQ(FileTest::ReadFile(Path("out/shot.png")).substr(1, 3), "PNG");
  EXPECT_EQ(script.GetUnanswered(), 0);
}

// The first screenshot is offered the user's pictures folder (the XDG
// folder), not the host's working folder; the next one the folder and name
// last confirmed, the name selected so that typing replaces it.
TEST_F(MainMenuTest, SaveScreenshotStartsInThePicturesFolderAndSelectsTheName) {
  Build();
  EditorFrameTest::ScreenshotSystem shots;
  const std::string pictures = Narrow(YDataFolders::GetSystemFolder(YDataFolders::Pictures));
  ASSERT_FALSE(pictures.empty());
  std::filesystem::create_directories(pictures);
  MakeFolder("later");
  std::string firstFolder, secondFolder, secondName;
  bool selected = false;
  YModalScript script;
  script.Then([](YControl& menu) { EXPECT_TRUE(MenuScript::Choose(menu, YEditorMainMenu::Screenshot)); });
  script.Then([&](YControl& window) {
    auto& files = static_cast<YFileSelectionWindow&>(window);
    std::filesystem::remove(Narrow(window.GetWindowStateFileName()));
    firstFolder = Narrow(files.selector->GetCurrentDirectory());
    files.selector->ShowFile(YPath("later"));
    files.fileNameBox->SetText(YString::FromCString("first.png"));
    EXPECT_TRUE(YModalScript::ClickButton(window, "ok"));
    YEventQueue::GetGlobal().ExecuteAll();
  });
  script.Then([](YControl& menu) { EXPECT_TRUE(MenuScript::Choose(menu, YEditorMainMenu::Screenshot)); });
  script.Then([&](YControl& window) {
    auto& files = static_cast<YFileSelectionWindow&>(window);
    secondFolder = Narrow(files.selector->GetCurrentDirectory());
    secondName = Narrow(files.fileNameBox->GetText());
    int32_t first = 0, last = -1;
    files.fileNameBox->GetSelectionRange(first, last);
    selected = files.fileNameBox->HasSelection() && first == 0 && last >= int32_t(secondName.size()) - 1;
    EXPECT_TRUE(YModalScript::ClickButton(window, "cancel"));
  });
  ShowEditorMainMenu(*Window);
  ShowEditorMainMenu(*Window);
  EXPECT_EQ(std::filesystem::path(firstFolder).lexically_normal(), std::filesystem::path(pictures).lexically_normal());
  EXPECT_TRUE(Present("later/first.png"));
  EXPECT_EQ(std::filesystem::path(secondFolder).lexically_normal(),
            std::filesystem::path(Path("later")).lexically_normal());
  EXPECT_EQ(secondName, "first");  // shown without the filter's extension
  EXPECT_TRUE(selected) << "the name is not selected";
  EXPECT_EQ(script.GetUnanswered(), 0);
}

TEST_F(MainMenuTest, ARightClickOnTheEditorRunsTheMenu) {
  Build();
  std::vector<int64_t> offered;
  YModalScript script;
  script.Then([&](YControl& menu) { offered = MenuScript::OfferedIds(menu); });
  // The editor as a child of the host's window, laid out there.
  Host->RecalculateRectangles();
  for (int32_t type : {YControlEvent::RightButtonDown, YControlEvent::RightButtonUp}) {
    YControlEvent event = GuiTest::World::Mouse(*Host, type, Window->position.X + 300, Window->position.Y + 250);
    YControl::DispatchEvent(Host, &event);
  }
  YEventQueue::GetGlobal().ExecuteAll();
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered.front(), YEditorMainMenu::SizeFirst);
  EXPECT_EQ(script.GetUnanswered(), 0);
}

TEST_F(MainMenuTest, SleepEntriesOnlyWhenThePluginMaySleep) {
  Build();
  ASSERT_TRUE(Plugin->MaySleepOnSilence());
  ASSERT_TRUE(Plugin->IsAsleep()) << "a plug-in that never ran counts as suspended";
  std::vector<std::string> entries = Entries();
  std::vector<std::string> tail(entries.end() - 3, entries.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Intelligent sleep on silence|93|301", "Current status: Disabled|134|302",
                                            "Tablet mode|92|303"}));
  Execute(YEditorMainMenu::SleepOnSilence);
  EXPECT_FALSE(YAudioPlugin::GetPluginSleepOnSilence());
  entries = Entries();
  tail.assign(entries.end() - 2, entries.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Intelligent sleep on silence|92|301", "Tablet mode|92|303"}));

  Plugin->SleepOnSilence.store(0);
  entries = Entries();
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const std::string& e) { return e.find("|301") != std::string::npos; }),
            0);
}

TEST_F(MainMenuTest, TheGuiSwitchesAreSavedToTheGuiSettingsFile) {
  Build();
  YGpuSettings::Set(YGpuSettings::Enable, 1);
  Execute(YEditorMainMenu::GpuAcceleration);
  EXPECT_EQ(YGpuSettings::Get(YGpuSettings::Enable), 0);
  Execute(YEditorMainMenu::GpuAcceleration);
  EXPECT_EQ(YGpuSettings::Get(YGpuSettings::Enable), 2);
  Execute(YEditorMainMenu::TabletMode);
  EXPECT_TRUE(YWindows::GetTabletMode());
  const std::string file = FileTest::ReadFile(Narrow(YWindows::GetGuiSettingsPath()));
  EXPECT_NE(file.find("Enable=\"2\""), std::string::npos) << file;
  EXPECT_NE(file.find("TabletMode=\"1\""), std::string::npos) << file;
}

}  // namespace YEditorMainMenuTest
