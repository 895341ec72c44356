// The preset window's file commands, answered by script: a folder exported
// as "ypresets" (as Python's zlib reads it), imported in add and replace
// mode with the information prefix, and the cancelled and unanswered
// imports; backup and restore through the window with their titles naming
// the company, the reports, a failing store and the reload after Cancel.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ShellCommand.h"
#include "core/YEventQueue.h"
#include "gui/selector/YFileSelectionWindow.h"
#include "gui/selector/YFileSelector.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YStatic.h"
#include "gui/presets/PresetWindowTestSupport.h"
#include "gui/presets/YPresetBackupCommands.h"
#include "gui/presets/YPresetFolderFiles.h"
#include "presets/PresetTestSupport.h"
#include "system/YDataFolders.h"
#include "system/YThreadPool.h"
#include "system/YXmlDocument.h"

namespace ypresetfolderfiles_test {

using DialogTest::Narrow;
using DialogTest::Text;
using PresetTest::Outline;
using StreamTest::ReadFile;
using StreamTest::WriteFile;

class FolderFiles : public PresetWindowTesting::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    DataRoot = Root + "/home/data/Corvane";
    std::filesystem::create_directories(DataRoot);
    Pool.SetThreadCount(2);
    SetPresetBackupPool(&Pool);
  }
  void TearDown() override {
    SetPresetBackupPool(nullptr);
    SetPresetBackupCompany(YString(YDataFolders::VendorName));
    SetDisableYBX(false);
    Fixture::TearDown();
  }
  static YFileSelectionWindow& Files(YControl& window) { return static_cast<YFileSelectionWindow&>(window); }
  // The file window: its title and name noted, the folder shown, the name
  // typed (save mode) or the file chosen, the import's text entered, Ok.
  YModalScript::Answer Choose(const std::string& path, const char* info = nullptr) {
    return [this, path, info](YControl& window) {
      const std::string state = NarrowAscii(window.GetWindowStateFileName());
      std::filesystem::create_directories(state.substr(0, state.rfind('/')));
      Titles.push_back(Narrow(window.captionText) + "|" + Narrow(window.name));
      YFileSelectionWindow& files = Files(window);
      const std::string folder = path.substr(0, path.rfind('/'));
      if (files.fileNameBox != nullptr) {
        files.selector->ShowFile(Text(folder.c_str()));
        files.fileNameBox->SetText(Text(path.substr(folder.size() + 1).c_str()));
      } else {
        files.selector->ShowFile(Text(path.c_str()));
      }
      if (info != nullptr) {
        YEditControl* field = nullptr;
        for (YControl* child : files.customPanel->children)
          if (Narrow(child->name) == "Info") field = dynamic_cast<YEditControl*>(child);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(Narrow(field->GetCaption()), "Add text to information");
        field->SetText(Text(info));
      }
      EXPECT_TRUE(YModalScript::ClickButton(window, "ok"));
      YEventQueue::GetGlobal().ExecuteAll();
    };
  }
  // Notes the window's title, then lets it be cancelled.
  YModalScript::Answer Title() {
    return [this](YControl& window) { Titles.push_back(Narrow(window.captionText)); };
  }
  // Notes a message box's title, then closes it.
  YModalScript::Answer Box() {
    return [this](YControl& box) { Titles.push_back(Narrow(static_cast<YMessageBox&>(box).title)); };
  }
  // Notes the text viewer's text.
  YModalScript::Answer Report() {
    return [this](YControl& window) {
      Titles.push_back(Narrow(window.captionText));
      Reports.push_back(Narrow(static_cast<YEditDialog&>(window).editor->GetText()));
    };
  }
  std::string StoreFile() const { return ReadFile(DataRoot + "/TestType.presets"); }
  std::string Store() const { return Outline(Manager.Root); }
  void StoreAt(const std::string& path, const std::string& xml) {
    YXmlNode node;
    PresetTest::Parse(node, xml);
    std::filesystem::create_directories(std::filesystem::path(DataRoot + "/" + path).parent_path());
    SaveToFile(node, Text((DataRoot + "/" + path).c_str()), true);
  }

  std::string DataRoot;
  YThreadPool Pool;
  std::vector<std::string> Titles;
  std::vector<std::string> Reports;
};

constexpr char KeysStore[] =
    "<r><preset name='top'/><Directory Name='Keys'><preset name='k1' info='warm'/><preset name='k2'/>"
    "<Directory Name='Deep'><preset name='d1'/></Directory></Directory><Directory Name='Pads'>"
    "<preset name='k1'/><Directory Name='deep'><preset name='p'/></Directory></Directory></r>";

TEST_F(FolderFiles, ExportIsOneZlibStreamAroundTheDocument) {
  Open(KeysStore);
  Show("Keys");
  // One zlib stream at level 9 (the header's level bits 3), nothing after it.
  const std::string check =
      "python3 -c 'import sys, zlib; b = open(sys.argv[1], \"rb\").read(); z = zlib.decompressobj(); "
      "d = z.decompress(b); print(b[1] >> 6, len(z.unused_data), d[:4])' ";
  YModalScript script;
  script.Then(Choose(Root + "/out"));
  ExportPresetFolder(*Window);
  EXPECT_EQ(Titles, (std::vector<std::string>{"Export a preset directory|File_ExportPresets"}));
  EXPECT_EQ(RunCommand(check + Root + "/out.ypresets"), "3 0 b'\\x00YBX'\n");
  YXmlNode exported;
  LoadFromFile(exported, Text((Root + "/out.ypresets").c_str()));
  EXPECT_EQ(Narrow(exported.GetName()), "Directory");
  EXPECT_EQ(AttributeLine(exported), "Name=Keys");
  EXPECT_EQ(exported.CountSubItemsRecursive(Text("preset")), 3);
  // With documents written as text, XML inside the same stream.
  SetDisableYBX(true);
  script.Then(Choose(Root + "/text"));
  ExportPresetFolder(*Window);
  EXPECT_EQ(RunCommand(check + Root + "/text.ypresets").substr(0, 7), "3 0 b'<");
}

TEST_F(FolderFiles, ImportAddsBesideEqualNamesAndMergesFoldersWithoutCase) {
  Open(KeysStore);
  Show("Keys");
  YModalScript script;
  script.Then(Choose(Root + "/keys"));
  ExportPresetFolder(*Window);
  Show("Pads");
  script.Then(Choose(Root + "/keys.ypresets", "Factory: "));
  script.Result(YMessageResult::First);  // the question: Add
  script.Then(Box());                    // the information
  ImportPresetFolder(*Window);
  EXPECT_EQ(Titles.back(), "Information");
  EXPECT_EQ(Titles[1], "Import a preset directory|File_ExportPresets");
  const std::string pads =
      "Directory(Name=Pads)[preset(name=k1 compressed=1) Directory(Name=deep)[preset(name=p compressed=1) "
      "preset(name=d1 compressed=1 info=Factory:)] preset(name=k1 info=Factory: warm compressed=1) "
      "preset(name=k2 compressed=1 info=Factory:)]";
  EXPECT_NE(Store().find(pads), std::string::npos) << Store();
  YPresetManager reader;
  reader.SetPresetType(&Owner, Text("TestType"), nullptr);
  reader.LoadPresets();
  EXPECT_NE(Outline(reader.Root).find(pads), std::string::npos);
}

TEST_F(FolderFiles, ImportReplaceKeepsTheFoldersName) {
  Open(KeysStore);
  Show("Keys");
  YModalScript script;
  script.Then(Choose(Root + "/keys"));
  ExportPresetFolder(*Window);
  Show("Pads");
  script.Then(Choose(Root + "/keys.ypresets"));
  script.Result(YMessageResult::Second);
  script.Close();
  ImportPresetFolder(*Window);
  EXPECT_NE(Store().find("Directory(Name=Pads)[preset(name=k1 info=warm compressed=1) preset(name=k2 compressed=1) "
                         "Directory(Name=Deep)[preset(name=d1 compressed=1)]]"),
            std::string::npos)
      << Store();
}

TEST_F(FolderFiles, CancelledOrUnansweredImportsWriteNothing) {
  Open(KeysStore);
  Show("Keys");
  YModalScript script;
  script.Then(Choose(Root + "/keys"));
  ExportPresetFolder(*Window);
  const std::string file = StoreFile();
  const std::string store = Store();
  script.Button("cancel");
  ImportPresetFolder(*Window);
  script.Then(Choose(Root + "/keys.ypresets"));
  script.Result(YMessageResult::Third);
  ImportPresetFolder(*Window);
  // The question closed by the system is no answer, never "Replace".
  script.Then(Choose(Root + "/keys.ypresets"));
  script.Close();
  ImportPresetFolder(*Window);
  EXPECT_EQ(script.GetPending(), 0);
  EXPECT_EQ(script.GetUnanswered(), 0);
  EXPECT_EQ(StoreFile(), file);
  EXPECT_EQ(Store(), store);
}

TEST_F(FolderFiles, AFailedImportDropsWhatItChangedInMemory) {
  Open(KeysStore);
  YXmlNode bad;
  PresetTest::Parse(bad, "<Directory Name='x'><preset name='new'/><preset><inner/></preset></Directory>");
  SaveToFile(bad, Text((Root + "/bad.ypresets").c_str()), true);
  const std::string store = Store();
  YModalScript script;
  script.Then(Choose(Root + "/bad.ypresets"));
  script.Result(YMessageResult::First);
  script.Then(Box());
  ImportPresetFolder(*Window);
  EXPECT_EQ(Titles.back(), "Error");
  EXPECT_EQ(Store(), store);
}

// ---- backup and restore ----

TEST_F(FolderFiles, TheTitlesAndTheQuestionNameTheCompany) {
  Open(KeysStore);
  EXPECT_EQ(Narrow(GetBackupTitle()), "Backup presets for all Corvane software");
  SetPresetBackupCompany(Text("Acme Audio"));
  YModalScript script;
  script.Then(Title());
  BackupAllPresets(*Window);
  WriteFile(Root + "/x.presetbackup", "not read");
  script.Then(Choose(Root + "/x.presetbackup"));
  script.Then(Box(), YMessageResult::No);
  RestorePresetsFromBackup(*Window);
  EXPECT_EQ(Titles,
            (std::vector<std::string>{"Backup presets for all Acme Audio software",
                                      "Restore presets from backup for all Acme Audio software|File_BackupPresets",
                                      "Question"}));
  EXPECT_EQ(Narrow(GetRestoreQuestion()),
            "Are you sure you want to replace all preset files for every Acme Audio software with the contents of the "
            "backup?");
  EXPECT_EQ(ReadFile(Root + "/x.presetbackup"), "not read");
  // The window's help names it too.
  Window = std::make_unique<YPresetWindow>(Manager, Asker);
  bool named = false;
  for (YControlAttachment* attachment : Window->attachments) {
    if (auto* command = dynamic_cast<YMenuCommand*>(attachment))
      named = named || Narrow(command->helpText).find("all Acme Audio software") != std::string::npos;
  }
  EXPECT_TRUE(named);
}

TEST_F(FolderFiles, BackupAndRestoreThroughTheWindow) {
  Open(KeysStore);
  StoreAt("Other/Tuner.presets", "<t><preset name='tune'/></t>");
  YModalScript script;
  script.Then(Choose(Root + "/all"));
  script.Then(Report());
  BackupAllPresets(*Window);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0],
            "Backup has been successful, processed 2 preset files:\n\nOther/Tuner.presets, TestType.presets");
  EXPECT_EQ(Titles.back(), "Backup");

  // The store changes after the backup; the restore merges the archived
  // presets back by name and the window shows the file's state.
  Manager.Root.GetFirstSubItem()->SetAttribute(PresetTest::Key("info"), YVariant(Text("changed")));
  Manager.SaveStore();
  script.Then(Choose(Root + "/all.presetbackup"));
  script.Result(YMessageResult::Yes);
  script.Then(Report());
  RestorePresetsFromBackup(*Window);
  EXPECT_EQ(Reports.back(),
            "Restore has been successful, processed 2 preset files:\n\nOther/Tuner.presets, TestType.presets");
  EXPECT_EQ(Titles.back(), "Restore from backup");
  EXPECT_TRUE(std::filesystem::exists(DataRoot + "/PRESETBACKUP/TestType.presets"));
  // Packed settings replace the settings only: the information stays.
  EXPECT_EQ(Store().substr(0, 59), "preset(name=top compressed=1 info=changed ExchangeIndex=0) ") << Store();
  EXPECT_EQ(Window->Tree->GetSelected(), Window->RootFolder);
}

TEST_F(FolderFiles, CancelReloadsTheStoreAndNoLeavesIt) {
  Open(KeysStore);
  Manager.Root.GetFirstSubItem()->SetAttribute(PresetTest::Key("info"), YVariant(Text("unsaved")));
  WriteFile(Root + "/none.presetbackup", "not read");
  YModalScript script;
  script.Then(Choose(Root + "/none.presetbackup"));
  script.Result(YMessageResult::No);
  RestorePresetsFromBackup(*Window);
  EXPECT_NE(Store().find("unsaved"), std::string::npos);
  script.Button("cancel");
  RestorePresetsFromBackup(*Window);
  EXPECT_EQ(Store().find("unsaved"), std::string::npos);
}

TEST_F(FolderFiles, AStoreThatCannotBeReadFailsTheBackupWithoutAnArchive) {
  Open(KeysStore);
  // Listed as a store, but reading it fails on the worker: the process's
  // own memory at offset 0 is not mapped.
  std::filesystem::create_symlink("/proc/self/mem", DataRoot + "/Broken.presets");
  YModalScript script;
  script.Then(Choose(Root + "/all"));
  std::string message;
  script.Then([&](YControl& box) {
    ASSERT_NE(dynamic_cast<YMessageBox*>(&box), nullptr);
    YString text;
    static_cast<YMessageBox&>(box).info->caption.GetText(text);
    message = Narrow(text);
    Titles.push_back(Narrow(static_cast<YMessageBox&>(box).title));
  });
  BackupAllPresets(*Window);
  EXPECT_EQ(Titles.back(), "Error");
  EXPECT_EQ(message.rfind("Could not store 1 file(s) in the resource library:\nBroken.presets: ", 0), 0u) << message;
  EXPECT_FALSE(std::filesystem::exists(Root + "/all.presetbackup"));
  EXPECT_EQ(script.GetPending(), 0);
}

}  // namespace ypresetfolderfiles_test
