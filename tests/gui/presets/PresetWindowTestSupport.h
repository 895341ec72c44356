#pragma once
// The preset window's tests: a window over a store in the test's own data
// folder, opened from XML text, with the listed rows, the folders by name and
// the switches a user would set.

#include <functional>
#include <memory>
#include <string>

#include "gui/controls/DialogTestSupport.h"
#include "gui/controls/YEditControl.h"
#include "gui/presets/YPresetManager.h"
#include "gui/presets/YPresetWindow.h"
#include "presets/PresetTestSupport.h"
#include "presets/YPresetable.h"
#include "system/FileTestSupport.h"
#include "system/YXmlNode.h"

namespace PresetWindowTesting {

using DialogTest::Narrow;
using PresetTest::Parse;

class Fixture : public DialogTest::DialogFixture {
 protected:
  void SetUp() override {
    Root = PresetTest::UseDataFoldersIn(Environment, Folder.Path);
    DialogFixture::SetUp();
    Manager.SetPresetType(&Owner, YString::FromCString("TestType"), nullptr);
  }
  void TearDown() override {
    Window.reset();
    delete Manager.Window;
    Manager.Window = nullptr;
    DialogFixture::TearDown();
    YDataFolders::ResetForTest();
  }
  YPresetWindow& Open(const std::string& xml) {
    Parse(Manager.Root, xml);
    Manager.SaveStore();
    Window = std::make_unique<YPresetWindow>(Manager, Asker);
    Window->Refresh();
    return *Window;
  }
  std::string Listed() const {
    std::string out;
    for (int32_t i = 0; i < Window->List->GetCount(); ++i)
      out += (out.empty() ? "" : ",") + Narrow(Window->List->GetEntry(i)->GetName());
    return out;
  }
  YPresetFolderNode* FolderNamed(const char* name) const {
    YPresetFolderNode* found = nullptr;
    std::function<void(YPresetFolderNode*)> walk = [&](YPresetFolderNode* node) {
      if (found == nullptr && Narrow(node->Name) == name) found = node;
      for (int32_t i = 0; i < node->children.GetCount(); ++i) walk(node->GetChild(i));
    };
    walk(Window->RootFolder);
    return found;
  }
  void Show(const char* folder) {
    Window->Tree->SelectNode(FolderNamed(folder));
    Window->Refresh();
  }
  void Search(const char* text) {
    Window->Search->SetText(YString::FromCString(text));
    Window->Refresh();
  }
  static bool Enabled(const YControl* control) { return control->Has(YControl::Flag::Enabled); }

  StreamTest::TempFolder Folder;
  std::string Root;
  FileTest::EnvironmentGuard Environment;
  YPresetable Owner;
  YPresetManager Manager;
  std::unique_ptr<YPresetWindow> Window;
};

}  // namespace PresetWindowTesting
