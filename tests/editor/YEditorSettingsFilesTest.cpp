// Settings files and web links: the "$" line that Python decodes with its own
// base64 and zlib, the XML text form, the file window's appended extension,
// a document nested too deeply refused before anything is applied, and the
// links with and without the description's addresses.

#include "editor/YEditorSettingsFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "EditorFrameTestSupport.h"
#include "core/YEventQueue.h"
#include "core/YException.h"
#include "editor/YEditorMainMenu.h"
#include "gui/selector/YFileSelectionWindow.h"
#include "gui/selector/YFileSelector.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YModalScript.h"
#include "system/WriteRefusalTestSupport.h"
#include "system/YXmlNode.h"

namespace YEditorSettingsFilesTest {

using EditorFrameTest::Narrow;

class SettingsFilesTest : public EditorFrameTest::Fixture {
 protected:
  // The macros' positions, then a save, other positions and a load.
  void SetMacros(double a, double b, double c) {
    Plugin->Set(0, a);
    Plugin->Set(1, b);
    Plugin->Set(2, c);
  }
  std::vector<double> Macros() { return {Plugin->Position(0), Plugin->Position(1), Plugin->Position(2)}; }
  // The box texts the script saw.
  YModalScript::Answer Record() {
    return [this](YControl& box) { Boxes.push_back(EditorFrameTest::BoxText(box)); };
  }
  std::vector<std::string> Boxes;
};

TEST_F(SettingsFilesTest, ASavedFileIsOneDollarLineThatPythonDecodesToYbx) {
  Build();
  SetMacros(0.25, 0.5, 0.75);
  const YString path = YPath("state.settings");
  YEditorSettingsFiles::WriteSettingsFile(*Plugin, path);
  const std::string bytes = FileTest::ReadFile(Path("state.settings"));
  ASSERT_GT(bytes.size(), 3u);
  EXPECT_EQ(bytes[0], '$');
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_EQ(bytes.find('\n'), bytes.size() - 1) << "one line";
  // Python's base64 with the "+" "-" alphabet and zlib: a YBX document.
  const std::string script = Path("decode.py");
  FileTest::WriteFile(script,
                      "import base64, sys, zlib\n"
                      "line = open(sys.argv[1], 'rb').read()\n"
                      "assert line.startswith(b'$') and line.endswith(b'\\r\\n')\n"
                      "data = zlib.decompress(base64.b64decode(line[1:-2], altchars=b'+-', validate=True))\n"
                      "sys.exit(0 if data[:4] == b'\\x00YBX' else 3)\n");
  const std::string command = "/usr/bin/python3 '" + script + "' '" + Path("state.settings") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;

  SetMacros(0.0, 0.0, 0.0);
  YEditorSettingsFiles::ReadSettingsFile(*Plugin, path);
  EXPECT_EQ(Macros(), (std::vector<double>{0.25, 0.5, 0.75}));
  // The same text is the clipboard's form.
  EXPECT_EQ(Narrow(YEditorSettingsFiles::MakeSettingsText(*Plugin)) + "\r\n", bytes);
}

// A settings file is written only over a regular file: a link in its place to
// a FIFO or a folder, or a loop, is refused and left alone.
TEST_F(SettingsFilesTest, ASettingsFileIsNotWrittenThroughALinkToAnythingButARegularFile) {
  Build();
  WriteRefusalTest::HostileTargets hostile;
  hostile.ExpectRefused(Path("state.settings"), [&]() -> std::optional<std::string> {
    return StreamTest::RaisedMessage(
        [&] { YEditorSettingsFiles::WriteSettingsFile(*Plugin, YPath("state.settings")); });
  });
}

TEST_F(SettingsFilesTest, AnXmlTextDocumentRootedSettingsLoadsAsWell) {
  Build();
  MakeFile("typed.settings", "<?xml version=\"1.0\"?>\n<settings 1=\"0.125\" 3=\"0.875\"/>\n");
  YEditorSettingsFiles::ReadSettingsFile(*Plugin, YPath("typed.settings"));
  EXPECT_DOUBLE_EQ(Plugin->Position(0), 0.125);
  EXPECT_DOUBLE_EQ(Plugin->Position(2), 0.875);
  // Loading is one undo step.
  ASSERT_TRUE(Plugin->CanUndo());
}

TEST_F(SettingsFilesTest, ADocumentNestedTooDeeplyIsRefusedBeforeAnythingIsApplied) {
  Build();
  SetMacros(0.3, 0.3, 0.3);
  std::string text = "<settings 1=\"0.9\">";
  for (int32_t i = 0; i < YXmlNode::MaxDepth + 5; ++i) text += "<a>";
  for (int32_t i = 0; i < YXmlNode::MaxDepth + 5; ++i) text += "</a>";
  text += "</settings>";
  MakeFile("deep.settings", text);
  const bool couldUndo = Plugin->CanUndo();
  EXPECT_THROW(YEditorSettingsFiles::ReadSettingsFile(*Plugin, YPath("deep.settings")), YException);
  EXPECT_EQ(Macros(), (std::vector<double>{0.3, 0.3, 0.3}));
  EXPECT_EQ(Plugin->CanUndo(), couldUndo) << "no undo step for a refused file";
}

TEST_F(SettingsFilesTest, TheFileWindowAppendsTheExtensionAndLoadsTheChosenFile) {
  Build();
  SetMacros(0.6, 0.4, 0.2);
  MakeFolder("out");
  std::vector<std::string> titles;
  YModalScript script;
  script.Then([&](YControl& window) {
    auto& files = static_cast<YFileSelectionWindow&>(window);
    titles.push_back(Narrow(window.captionText) + "|" + Narrow(window.name));
    std::filesystem::create_directories(
        Narrow(window.GetWindowStateFileName()).substr(0, Narrow(window.GetWindowStateFileName()).rfind('/')));
    files.selector->ShowFile(YPath("out"));
    files.fileNameBox->SetText(YString("mine"));
    EXPECT_TRUE(YModalScript::ClickButton(window, "ok"));
    YEventQueue::GetGlobal().ExecuteAll();
  });
  SaveSettingsFile(*Window);
  ASSERT_TRUE(Present("out/mine.settings"));
  SetMacros(0.0, 0.0, 0.0);
  script.Then([&](YControl& window) {
    auto& files = static_cast<YFileSelectionWindow&>(window);
    titles.push_back(Narrow(window.captionText) + "|" + Narrow(window.name));
    files.selector->ShowFile(YPath("out/mine.settings"));
    EXPECT_TRUE(YModalScript::ClickButton(window, "ok"));
    YEventQueue::GetGlobal().ExecuteAll();
  });
  LoadSettingsFile(*Window);
  EXPECT_EQ(Macros(), (std::vector<double>{0.6, 0.4, 0.2}));
  EXPECT_EQ(titles, (std::vector<std::string>{"Save settings|File_SaveSettings", "Load settings|File_SaveSettings"}));
  // Cancelling does nothing.
  script.Close();
  SaveSettingsFile(*Window);
  EXPECT_EQ(script.GetUnanswered(), 0);
}

TEST_F(SettingsFilesTest, TheLinksOpenTheDescriptionsAddressesOrSayThereAreNone) {
  const struct {
    const char* name;
    const char* description;
    std::string help;  // the page opened, or the box shown
    std::string mail;
  } cases[] = {
      {"all three", "<plugin www=\"https://w.example\" wwwhelp=\"https://h.example/doc\" email=\"help@example.org\"/>",
       "https://h.example/doc", "mailto:help@example.org?subject=SettingsTest"},
      {"no wwwhelp: the product page", "<plugin www=\"https://w.example\"/>", "https://w.example",
       YEditorSettingsFiles::NoMailAddressText},
      {"the product has none: the editor's manual", "<plugin/>", "manual", YEditorSettingsFiles::NoMailAddressText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Opened);
    delete Window;
    Window = nullptr;
    Build(c.description);
    Boxes.clear();
    YModalScript script;
    script.Then(Record()).Then(Record());
    // The "help" and "email" targets' handlers; each page is opened by a
    // process of its own, so the second waits for the first.
    Window->OnHelp(nullptr);
    if (c.help.rfind("http", 0) == 0) AwaitOpened(1);
    Window->OnEmail(nullptr);
    if (c.help == "manual") {
      EXPECT_EQ(Boxes, std::vector<std::string>{c.mail});
      const std::string opened = AwaitOpened(1);
      EXPECT_NE(opened.find(std::string(YEditorSettingsFiles::ManualFolderSuffix) + "/" +
                            YEditorSettingsFiles::ManualPageName + "\n"),
                std::string::npos)
          << opened;
      continue;
    }
    std::string expected;
    for (const std::string* line : {&c.help, &c.mail})
      if (line->rfind("http", 0) == 0 || line->rfind("mailto:", 0) == 0) expected += *line + "\n";
    std::vector<std::string> boxes;
    for (const std::string* line : {&c.help, &c.mail})
      if (line->rfind("This product", 0) == 0) boxes.push_back(*line);
    EXPECT_EQ(Boxes, boxes);
    if (expected.empty()) {
      EXPECT_TRUE(NothingOpened());
    } else {
      EXPECT_EQ(AwaitOpened(size_t(std::count(expected.begin(), expected.end(), '\n'))), expected);
    }
  }
}

TEST_F(SettingsFilesTest, TheLinkButtonsOfTheDescriptionOpenTheirPages) {
  Build(
      "<plugin www=\"https://w.example\" wwwhelp=\"https://h.example\">"
      "<control target=\"www\" pos=\"0,0\" image=\"btn\"/><control target=\"help\" pos=\"50,0\" image=\"btn\"/>"
      "</plugin>");
  ASSERT_EQ(Window->placements.GetCount(), 2);
  // Each page is opened by a process of its own: one click at a time.
  const char* const pages[] = {"https://w.example\n", "https://w.example\nhttps://h.example\n"};
  for (int32_t i = 0; i < 2; ++i) {
    YControl* button = Window->placements[i].control;
    button->onClick.ExecuteImmediately(YControlPointArgs{nullptr, button, 0, 0});
    EXPECT_EQ(AwaitOpened(size_t(i) + 1), pages[i]);
  }
  delete Window;
  Window = nullptr;
  Build("<plugin/>");
  YModalScript script;
  script.Then(Record());
  Window->OnWebsite(nullptr);
  EXPECT_EQ(Boxes, (std::vector<std::string>{YEditorMainMenu::NoWebAddressText}));
}

}  // namespace YEditorSettingsFilesTest
