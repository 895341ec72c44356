#pragma once
// The folder commands', menus' and file list's tests: folders made in the
// file tests' private folder, a tree or list in a window of the recording
// window system, scripted answers for every box and dialog (the boxes' texts
// recorded), and what ls and Python's os.listdir see on disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SelectorTestSupport.h"
#include "gui/selector/YDirectoryTree.h"
#include "core/YEventQueue.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YStatic.h"

namespace SelectorCommandTest {

using SelectorTest::Output;

// The names in a folder as Python's os.listdir gives them, sorted, "a b c".
inline std::string Listdir(const std::string& folder) {
  return Output("python3 -c 'import os, sys; print(\" \".join(sorted(os.listdir(sys.argv[1]))))' '" + folder + "'");
}
// The same by ls (one name a line, all but . and ..), joined by blanks.
inline std::string Ls(const std::string& folder) {
  return Output("LC_ALL=C ls -A1 '" + folder + "' | tr '\\n' ' ' | sed 's/ $//'");
}

// Every path below a folder (relative, sorted) by Python's os.walk.
inline std::string Walk(const std::string& folder) {
  return Output(
      "python3 -c 'import os, sys\n"
      "paths = [os.path.relpath(os.path.join(d, n), sys.argv[1]) for d, ds, fs in os.walk(sys.argv[1]) "
      "for n in ds + fs]\n"
      "print(\" \".join(sorted(paths)))' '" +
      folder + "'");
}
// The names in a folder, sorted, read here (for checks inside loops).
inline std::string Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

class Fixture : public SelectorTest::Fixture {
 protected:
  void TearDown() override {
    YEventQueue::GetGlobal().ExecuteAll();
    SelectorTest::Fixture::TearDown();
  }
  void Run() { YEventQueue::GetGlobal().ExecuteAll(); }

  YControl& MakeWindow() {
    if (Window == nullptr) {
      Window = &World.MakeWindow("W", 600, 400);
      Window->style = &Style;
    }
    return *Window;
  }

  // The text a box shows (its message's plain text).
  static std::string BoxText(YControl& window) {
    YString text;
    static_cast<YMessageBox&>(window).info->caption.GetText(text);
    return NarrowAscii(text);
  }
  // Answers for the script: the edit dialog confirmed with the text; a box
  // whose text is recorded (script.Then(Record(), result) answers it).
  YModalScript::Answer Type(const std::string& text) {
    return [text](YControl& window) {
      auto& dialog = static_cast<YEditDialog&>(window);
      dialog.editor->SetText(YString::FromCString(text.c_str()));
      EXPECT_TRUE(YModalScript::ClickButton(window, "Ok"));
    };
  }
  YModalScript::Answer Record() {
    return [this](YControl& window) { Shown.push_back(BoxText(window)); };
  }
  // The edit dialog's prompt.
  YModalScript::Answer Prompted(const std::string& text) {
    return [this, text](YControl& window) {
      Shown.push_back(NarrowAscii(static_cast<YEditDialog&>(window).title));
      Type(text)(window);
    };
  }

  GuiTest::FrameStyle Style;
  std::vector<std::string> Shown;
  GuiTest::World World;
  YControl* Window = nullptr;
};

// A directory tree with its buttons on a folder of the private folder, or
// on the drive list for an empty name.
class TreeFixture : public Fixture {
 protected:
  YDirectoryTree& Make(const std::string& folder = "tree") {
    Tree = new YDirectoryTree(&MakeWindow(), YString("T"), folder.empty() ? YString() : YPath(folder), false, false);
    GuiTest::Place(*Tree, 0, 0, 300, 200);
    Tree->Refresh();
    Tree->BuildButtons(nullptr, false);
    Run();
    return *Tree;
  }
  // Selects the folder (a path below the private folder) with notification.
  void Select(const std::string& name) {
    Tree->SelectAbsolutePath(YPath(name), true);
    Run();
  }
  // The selected folder's path; "root" for the root or no selection.
  std::string Selected() const {
    const YDirectoryTreeNode* node = Tree->GetSelected();
    return node == nullptr || node->IsRoot() ? "root" : NarrowAscii(node->GetPath());
  }

  YDirectoryTree* Tree = nullptr;
};

}  // namespace SelectorCommandTest
