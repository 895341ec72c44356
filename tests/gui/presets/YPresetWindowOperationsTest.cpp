// The preset window's commands, answered by script: new, renamed and deleted
// folders, opening and closing the tree, auto-open; presets dragged over the
// tree and dropped on folders; loading and stepping, favourites, adding,
// renaming, replacing, deleting, the information and reordering; which
// commands close the window; the store file after each.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ShellCommand.h"
#include "core/YEventQueue.h"
#include "core/YRandom.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControlEvent.h"
#include "windows/YWindows.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YScrollBar.h"
#include "gui/controls/YStatic.h"
#include "gui/presets/PresetWindowTestSupport.h"
#include "gui/presets/YPresetDropTree.h"
#include "presets/PresetTestSupport.h"
#include "system/YXmlNode.h"

namespace ypresetwindowoperations_test {

using DialogTest::Narrow;
using DialogTest::Text;
using PresetTest::Key;
using PresetTest::Outline;
using PresetTest::Parse;

// An owner that records what the window asks of it; its saves write "v" and,
// asked aloud, the name it is given.
class RecordingOwner : public YPresetable {
 public:
  bool ReadPresetName(const YXmlNode& preset, YString& caption, YPresetWindow*) override {
    caption = preset.GetAttributeText(Key("name"), preset.GetAttributeText(Key("v"), Text("?")));
    return true;
  }
  bool SavePreset(YXmlNode& preset, int32_t, YPresetWindow*, bool quiet, const YString& proposed) override {
    Saves.push_back(std::string(quiet ? "quiet " : "asked ") + Narrow(proposed));
    if (!Accept) return false;
    preset.SetAttribute(Key("v"), YVariant(Text("new")));
    if (!quiet) preset.SetAttribute(Key("name"), YVariant(Text(NewName)));
    return true;
  }
  bool LoadPreset(YXmlNode& preset, YPresetWindow*) override {
    Loads.push_back(Narrow(preset.GetAttributeText(Key("name"), preset.GetAttributeText(Key("v"), Text("?")))));
    return true;
  }
  bool Accept = true;
  const char* NewName = "Added";
  std::vector<std::string> Saves;
  std::vector<std::string> Loads;
};

class Operations : public PresetWindowTesting::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    Manager.SetPresetType(&Recorder, Text("TestType"), nullptr);
  }
  // The store as its file holds it now.
  std::string StoreFile() {
    YPresetManager reader;
    reader.SetPresetType(&Recorder, Text("TestType"), nullptr);
    reader.LoadPresets();
    return Outline(reader.Root);
  }
  std::string Store() const { return Outline(Manager.Root); }
  void Select(int32_t row) {
    Window->List->SetSelectedIndex(row, false);
    YEventQueue::GetGlobal().ExecuteAll();
  }
  // An answer that types the text into an edit dialog's field (and the
  // information field when it has one), then confirms.
  static YModalScript::Answer Type(const char* text, const char* info = nullptr) {
    return [text, info](YControl& window) {
      auto& dialog = static_cast<YEditDialog&>(window);
      dialog.editor->SetText(Text(text));
      if (info != nullptr) dialog.infoEditor->SetText(Text(info));
      EXPECT_TRUE(YModalScript::ClickButton(window, "Ok"));
    };
  }
  RecordingOwner Recorder;
};

constexpr char FolderStore[] =
    "<r><preset name='top' v='1'/><Directory Name='Keys'><preset name='k1' v='2'/>"
    "<Directory Name='Deep'><preset name='d1' v='3'/></Directory></Directory><Directory Name='Pads'/></r>";

constexpr char ThreePresets[] =
    "<r><preset name='a' info='about a' v='1'/><preset name='b' v='2' Favourite='1'/><preset name='c' v='3'/></r>";

// ---- folders ----

TEST_F(Operations, NewFolderAtTheRootComesLastWithItsBlank) {
  Open(FolderStore);
  YModalScript script;
  script.Key(YModalScript::KeyEnter);
  Window->OnNewFolder();
  EXPECT_EQ(script.GetWindowNames(), (std::vector<std::string>{"EditDialog"}));
  const std::string expected =
      "preset(name=top compressed=1) Directory(Name=Keys)[preset(name=k1 compressed=1) "
      "Directory(Name=Deep)[preset(name=d1 compressed=1)]] Directory(Name=Pads) Directory(Name=New folder )";
  EXPECT_EQ(Store(), expected);
  EXPECT_EQ(StoreFile(), expected);
  EXPECT_EQ(Narrow(Window->Tree->GetSelected()->Name), "New folder ");
  EXPECT_EQ(Window->Tree->GetSelected()->GetParent(), Window->RootFolder);
  EXPECT_EQ(Window->Tree->GetSelected()->flags, YPresetFolderNode::FolderFlags);
  // Cancelled: nothing.
  script.Button("Cancel");
  Window->OnNewFolder();
  EXPECT_EQ(StoreFile(), expected);
}

TEST_F(Operations, RenameAndDeleteAFolderWithItsSubtree) {
  Open(FolderStore);
  Show("Keys");
  YModalScript script;
  script.Then(Type("Synths"));
  Window->OnRenameFolder();
  EXPECT_EQ(Narrow(FolderNamed("Synths")->Element->GetAttributeText(Key("Name"), YString())), "Synths");
  EXPECT_NE(StoreFile().find("Directory(Name=Synths)"), std::string::npos);

  script.Result(YMessageResult::No);
  Window->OnDeleteFolder();
  EXPECT_NE(StoreFile().find("Synths"), std::string::npos);
  script.Result(YMessageResult::Yes);
  Window->OnDeleteFolder();
  EXPECT_EQ(Narrow(YPresetWindow::FormatDeleteFolderQuestion(Text("a<b"))),
            "Are you sure you want to delete the selected folder <cred>a&lt;b</cred> including all its presets and "
            "sub-folders?");
  EXPECT_EQ(StoreFile(), "preset(name=top compressed=1) Directory(Name=Pads)");
  EXPECT_EQ(Window->Tree->GetSelected(), Window->RootFolder);
  EXPECT_EQ(Listed(), "top");
  // The root is never deleted.
  Window->OnDeleteFolder();
  EXPECT_EQ(script.GetPending(), 0);
  EXPECT_EQ(script.GetUnanswered(), 0);
}

TEST_F(Operations, CloseAllLeavesDeeperFoldersAsTheyWere) {
  Open(FolderStore);
  GuiTest::Place(*Window->Tree, 0, 0, 200, 600);
  Window->OnOpenAll();
  EXPECT_TRUE(FolderNamed("Keys")->IsOpen());
  EXPECT_TRUE(FolderNamed("Deep")->IsOpen());
  Window->OnCloseAll();
  EXPECT_FALSE(FolderNamed("Keys")->IsOpen());
  EXPECT_TRUE(FolderNamed("Deep")->IsOpen());
  EXPECT_TRUE(Window->RootFolder->IsOpen());
  EXPECT_LT(Window->Tree->RowOf(FolderNamed("Deep")), 0);
  // Reopened, Keys shows Deep open as before.
  Window->Tree->ToggleNodeOpen(FolderNamed("Keys"));
  EXPECT_GE(Window->Tree->RowOf(FolderNamed("Deep")), 0);
  // SetNodeOpen leaves the node itself, opening below and above it.
  Window->OnCloseAll();
  Window->Tree->SetNodeOpen(FolderNamed("Deep"), true, true);
  EXPECT_TRUE(FolderNamed("Keys")->IsOpen());
  EXPECT_GE(Window->Tree->RowOf(FolderNamed("Deep")), 0);
}

TEST_F(Operations, AutoOpenReachesTheTreeAtOnceAndTheListAtTheNextRefresh) {
  Open(FolderStore);
  Show("Keys");
  EXPECT_EQ(Listed(), "k1");
  Window->AutoOpen = true;
  Window->OnAutoOpen();
  EXPECT_TRUE(Window->Tree->HasTreeFlag(YTreeControl::OpenOnClick));
  EXPECT_EQ(Listed(), "k1");
  Window->Refresh();
  EXPECT_EQ(Listed(), "k1,d1");
}

TEST_F(Operations, WithoutAPresetTypeNothingIsWritten) {
  Open(FolderStore);
  const std::string file = StoreFile();
  Manager.SetPresetType(&Recorder, YString(), nullptr);
  YModalScript script;
  script.Then(Type("Fresh"));
  Window->OnNewFolder();
  EXPECT_NE(Store().find("Directory(Name=Fresh)"), std::string::npos);
  EXPECT_EQ(StoreFile(), file);
}

// ---- dragging presets onto folders ----

TEST_F(Operations, DraggingOverTheTreeSelectsRowsAndADropMovesThePreset) {
  Open(FolderStore);
  Window->OnOpenAll();
  GuiTest::Place(*Window->Tree, 0, 0, 200, 600);
  Window->Tree->Refresh();
  Show("Keys");
  ASSERT_EQ(Listed(), "k1");
  YPresetTree& tree = *Window->Tree;
  ASSERT_GT(tree.rowHeight, 0);
  // The middle of the node's row (the count of rows: below the last).
  const auto rowPoint = [&](YPresetFolderNode* node) {
    const int32_t row = node != nullptr ? tree.RowOf(node) : tree.GetRowCount();
    return YPoint{tree.clientRect.Left + 20,
                  tree.clientRect.Top + row * tree.rowHeight + tree.rowHeight / 2 - tree.scrollBar->position};
  };
  // Row by row, the list keeps the dragged preset.
  for (const char* name : {"Deep", "Pads", "Keys"}) {
    EXPECT_TRUE(tree.OnDragOver(Window->List, Text("Preset"), rowPoint(FolderNamed(name)))) << name;
    EXPECT_EQ(tree.GetSelected(), FolderNamed(name));
    EXPECT_EQ(Listed(), "k1");
  }
  EXPECT_FALSE(tree.OnDragOver(Window->List, Text("file"), rowPoint(FolderNamed("Pads"))));
  EXPECT_EQ(tree.GetSelected(), FolderNamed("Keys"));
  EXPECT_FALSE(tree.OnDragOver(Window->List, Text("preset"), rowPoint(nullptr)));

  // Dropped on the root row: the preset moves to the top level, saved.
  Select(0);
  EXPECT_TRUE(tree.OnDrop(Window->List, Text("preset"), rowPoint(Window->RootFolder)));
  EXPECT_EQ(StoreFile(),
            "preset(name=top compressed=1) Directory(Name=Keys)[Directory(Name=Deep)[preset(name=d1 compressed=1)]] "
            "Directory(Name=Pads) preset(name=k1 compressed=1)");
  EXPECT_FALSE(tree.OnDrop(Window->List, Text("preset"), rowPoint(nullptr)));
}

TEST_F(Operations, APresetDraggedFromTheListThroughTheWindowsDispatch) {
  Open(FolderStore);
  Window->OnOpenAll();
  Window->ShowWindow();
  GuiTest::Place(*Window, 0, 0, 800, 600);
  GuiTest::Place(*Window->Tree->parent, 0, 0, 800, 600);
  GuiTest::Place(*Window->Tree, 0, 0, 300, 600);
  GuiTest::Place(*Window->List, 300, 0, 500, 600);
  Window->Tree->Refresh();
  Window->List->Refresh();
  ASSERT_EQ(Listed(), "top");
  YPresetTree& tree = *Window->Tree;
  const int32_t listRow = Window->List->clientRect.Top + Window->List->rowHeight / 2;
  const int32_t deepRow = tree.clientRect.Top + tree.RowOf(FolderNamed("Deep")) * tree.rowHeight + tree.rowHeight / 2;
  using Event = YControlEvent;
  GuiTest::World::Send(*Window, GuiTest::World::Mouse(*Window, Event::LeftButtonDown, 320, listRow));
  GuiTest::World::Send(*Window, GuiTest::World::Mouse(*Window, Event::MouseMove, 325, listRow + 2));
  EXPECT_EQ(YWindows::GetDragSource(), Window->List);
  GuiTest::World::Send(*Window, GuiTest::World::Mouse(*Window, Event::MouseMove, 40, deepRow));
  EXPECT_EQ(tree.GetSelected(), FolderNamed("Deep"));
  EXPECT_EQ(Listed(), "top");
  GuiTest::World::Send(*Window, GuiTest::World::Mouse(*Window, Event::LeftButtonUp, 40, deepRow));
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(StoreFile(),
            "Directory(Name=Keys)[preset(name=k1 compressed=1) Directory(Name=Deep)[preset(name=d1 compressed=1) "
            "preset(name=top compressed=1)]] Directory(Name=Pads)");
  // The list's end of the drag shows its own folder again.
  EXPECT_EQ(tree.GetSelected(), Window->RootFolder);
  EXPECT_EQ(Listed(), "");
}

TEST_F(Operations, ADropWithoutASelectedRowChangesNothing) {
  Open(FolderStore);
  GuiTest::Place(*Window->Tree, 0, 0, 200, 600);
  Window->Tree->Refresh();
  const std::string file = StoreFile();
  for (const char* folder : {"Pads", "Keys"}) {
    Show(folder);
    Window->List->currentIndex.Put(-1);
    EXPECT_TRUE(Window->Tree->OnDrop(Window->List, Text("preset"), YPoint{20, Window->Tree->clientRect.Top + 1}));
    EXPECT_EQ(StoreFile(), file) << folder;
  }
}

TEST_F(Operations, ButtonsCommandsAndTheListReachTheirOperations) {
  Open(ThreePresets);
  Select(1);
  Window->PresetLoad->Click(nullptr);
  YEventQueue::GetGlobal().ExecuteAll();
  const auto command = [this](YControl* owner, const char* name) -> YMenuCommand* {
    for (YControlAttachment* attachment : owner->attachments) {
      auto* found = dynamic_cast<YMenuCommand*>(attachment);
      if (found != nullptr && Narrow(found->name) == name) return found;
    }
    return nullptr;
  };
  ASSERT_NE(command(Window->List, "Next"), nullptr);
  command(Window->List, "Next")->Execute(false);
  command(Window->List, "Previous")->Execute(false);
  Window->List->OnItemDoubleClick(0);
  Window->OnItemActivated(nullptr);
  EXPECT_EQ(Recorder.Loads, (std::vector<std::string>{"b", "c", "b", "b", "b"}));
  command(Window->List, "Favourite")->Execute(false);
  EXPECT_EQ(StoreFile().find("Favourite"), std::string::npos);
  command(Window->Tree, "OpenAll")->Execute(false);
  EXPECT_TRUE(Window->RootFolder->IsOpen());
}

// ---- presets ----

TEST_F(Operations, SteppingWrapsAndAnEmptyListDoesNothing) {
  Open("<r><Directory Name='Empty'/><preset name='x' v='1'/></r>");
  Show("Empty");
  Window->OnNextPreset();
  Window->OnPreviousPreset();
  Window->OnRandomPreset();
  EXPECT_TRUE(Recorder.Loads.empty());

  Open(ThreePresets);
  Window->List->currentIndex.Put(-1);
  Window->OnPreviousPreset();
  EXPECT_EQ(Window->List->GetCurrent(), 1);
  Window->OnNextPreset();
  Window->OnNextPreset();
  Window->OnNextPreset();
  EXPECT_EQ(Recorder.Loads, (std::vector<std::string>{"b", "c", "a", "b"}));
  EXPECT_EQ(Narrow(Manager.CurrentPreset.Id), "b");
  EXPECT_EQ(Narrow(Manager.CurrentPreset.Name), "b");
  Window->List->currentIndex.Put(-1);
  Window->OnNextPreset();
  EXPECT_EQ(Window->List->GetCurrent(), 0);

  Open("<r><preset name='only' v='1'/></r>");
  Window->List->currentIndex.Put(-1);
  Window->OnPreviousPreset();
  EXPECT_EQ(Window->List->GetCurrent(), 0);
}

TEST_F(Operations, DrawnRowsFollowTheSharedStateAsPythonModelsIt) {
  Open(ThreePresets);
  const uint64_t seed = 0x123456789ABCull;
  YRandom::SetState(seed);
  for (int32_t i = 0; i < 6; ++i) Window->OnRandomPreset();
  // The 48-bit generator: x = (x * 25214903917 + 11) mod 2^48, bits 16 to 47.
  const std::string model = RunCommand("python3 -c 'x = " + std::to_string(seed) +
                                       "\nrows = []\nfor i in range(6):\n    x = (x * 25214903917 + 11) % (1 << 48)\n "
                                       "   rows.append(\"abc\"[(x >> 16) % 3])\n"
                                       "print(\",\".join(rows))'");
  std::string loaded;
  for (const std::string& name : Recorder.Loads) loaded += (loaded.empty() ? "" : ",") + name;
  EXPECT_EQ(loaded + "\n", model);
}

TEST_F(Operations, RenameKeepsAnEmptiedInformationAndEditingEmptiesIt) {
  Open(ThreePresets);
  Select(0);
  YModalScript script;
  script.Then(Type("first", ""));
  Window->OnRenamePreset();
  EXPECT_NE(StoreFile().find("preset(name=first info=about a compressed=1) "), std::string::npos) << StoreFile();
  script.Then(Type("", nullptr));
  Window->OnEditInformation();
  EXPECT_NE(StoreFile().find("preset(name=first info= compressed=1) "), std::string::npos) << StoreFile();
  EXPECT_EQ(script.GetWindowNames(), (std::vector<std::string>{"EditDialogWithInfo", "EditDialogMultiLine"}));
  EXPECT_EQ(Window->GetWindowResult(), 0);
}

TEST_F(Operations, ReplaceKeepsNameInformationAndFavourite) {
  Open("<r><preset name='&lt;b&gt;Lead&lt;/b&gt; &amp; co' info='mine' v='1' Favourite='1'/></r>");
  Select(0);
  // The name's markup is taken out, what is left shown as typed.
  EXPECT_EQ(Narrow(YPresetWindow::FormatPresetQuestion(*Window->GetSelectedPreset(), true, true)),
            "Are you sure you want to replace the selected preset <cred>Lead &amp; co</cred> ?");
  YModalScript script;
  script.Result(YMessageResult::Yes);
  Window->OnReplacePreset();
  EXPECT_EQ(Recorder.Saves, (std::vector<std::string>{"quiet "}));
  EXPECT_EQ(StoreFile(), "preset(name=<b>Lead</b> & co info=mine compressed=1 Favourite=1)");
  EXPECT_EQ(Window->GetWindowResult(), 2);
  EXPECT_EQ(Narrow(Manager.CurrentPreset.Name), "<b>Lead</b> & co");
}

TEST_F(Operations, ReplaceWithoutNamedPresetsKeepsOnlyTheFavourite) {
  Open("<r><preset v='1' Favourite='1' other='x'/><preset v='2'/></r>");
  ASSERT_FALSE(Window->NamedPresets);
  Select(0);
  YModalScript script;
  script.Result(YMessageResult::Yes);
  EXPECT_EQ(Narrow(YPresetWindow::FormatPresetQuestion(*Window->GetSelectedPreset(), false, true)),
            "Are you sure you want to replace the selected preset?");
  Window->OnReplacePreset();
  EXPECT_EQ(StoreFile(), "preset(v=new Favourite=1) preset(v=2)");
}

TEST_F(Operations, AnOwnerDecliningReplaceLeavesThePresetAsItWas) {
  Open(ThreePresets);
  const std::string file = StoreFile();
  const std::string store = Store();
  Select(0);
  Recorder.Accept = false;
  YModalScript script;
  script.Result(YMessageResult::Yes);
  Window->OnReplacePreset();
  EXPECT_EQ(Recorder.Saves.size(), 1u);
  EXPECT_EQ(Store(), store);
  EXPECT_EQ(StoreFile(), file);
  EXPECT_EQ(Window->GetWindowResult(), 0);
}

TEST_F(Operations, AddProposesTheSelectedNameAndCloses) {
  Open(ThreePresets);
  Select(1);
  Recorder.Accept = false;
  Window->OnAddPreset();
  EXPECT_EQ(Recorder.Saves, (std::vector<std::string>{"asked b"}));
  EXPECT_EQ(Window->GetWindowResult(), 0);
  Recorder.Accept = true;
  Window->OnAddPreset();
  EXPECT_EQ(StoreFile(),
            "preset(name=a info=about a compressed=1) preset(name=b compressed=1 Favourite=1) "
            "preset(name=c compressed=1) preset(name=Added compressed=1)");
  EXPECT_EQ(Window->GetWindowResult(), 2);
  EXPECT_EQ(Narrow(Manager.CurrentPreset.Id), "Added");
}

TEST_F(Operations, DeleteAndFavouriteKeepTheWindowOpen) {
  Open(ThreePresets);
  Select(1);
  Window->OnToggleFavourite();
  EXPECT_EQ(StoreFile().find("Favourite"), std::string::npos);
  Window->OnToggleFavourite();
  EXPECT_NE(StoreFile().find("preset(name=b compressed=1 Favourite=1)"), std::string::npos);
  YModalScript script;
  script.Result(YMessageResult::Yes);
  EXPECT_EQ(Narrow(YPresetWindow::FormatPresetQuestion(*Window->GetSelectedPreset(), true, false)),
            "Are you sure you want to delete the selected preset <cred>b</cred> ?");
  Window->OnDeletePreset();
  EXPECT_EQ(StoreFile(), "preset(name=a info=about a compressed=1) preset(name=c compressed=1)");
  EXPECT_EQ(Listed(), "a,c");
  EXPECT_EQ(Window->GetWindowResult(), 0);
}

TEST_F(Operations, ReorderingPutsSubFoldersFirstAndMovesTheDraggedPreset) {
  Open(
      "<r><Directory Name='F'><preset name='p1' v='1'/><Directory Name='S1'/><preset name='p2' v='2'/>"
      "<Directory Name='S2'/><preset name='p3' v='3'/></Directory></r>");
  Show("F");
  ASSERT_EQ(Listed(), "p1,p2,p3");
  Window->OnPresetMoved(0, 2);
  EXPECT_EQ(StoreFile(),
            "Directory(Name=F)[Directory(Name=S1) Directory(Name=S2) preset(name=p2 compressed=1) "
            "preset(name=p3 compressed=1) preset(name=p1 compressed=1)]");
  EXPECT_EQ(Listed(), "p2,p3,p1");
  Window->OnPresetMoved(2, 1);
  EXPECT_EQ(Listed(), "p2,p1,p3");
}

TEST_F(Operations, AReorderDragMovesTheDraggedPresetWhateverTheRowsShow) {
  Open(
      "<r><preset name='c' v='1'/><preset name='a' v='2' Favourite='1'/><preset name='b' v='3'/>"
      "<preset name='d' v='4' Favourite='1'/></r>");
  // Sorted rows do not move.
  Window->Sorted = true;
  Window->Refresh();
  EXPECT_FALSE(Window->List->HasOption(YListBox::ItemsMovable));
  Window->OnPresetMoved(0, 3);
  EXPECT_EQ(Listed(), "a,b,c,d");
  EXPECT_EQ(StoreFile().substr(0, 13), "preset(name=c");
  // Favourites only: "d" dragged above "a" lands before "a" in the store,
  // the unlisted presets keeping their places.
  Window->Sorted = false;
  Window->ShowFavouritesOnly = true;
  Window->Refresh();
  ASSERT_EQ(Listed(), "a,d");
  ASSERT_TRUE(Window->List->HasOption(YListBox::ItemsMovable));
  Window->List->GetEntries()->MoveItem(1, 0);
  Window->List->ItemMoving.ExecuteImmediately(YEventArgs{nullptr, Window->List, YListBox::PackMove(1, 0)});
  Window->Refresh();  // as the end of the drag does, before the move arrives
  YEventArgs moved{nullptr, Window->List, YListBox::PackMove(1, 0)};
  Window->OnItemsMoved(&moved);
  EXPECT_EQ(StoreFile(),
            "preset(name=c compressed=1) preset(name=d compressed=1 Favourite=1) "
            "preset(name=a compressed=1 Favourite=1) preset(name=b compressed=1)");
  EXPECT_EQ(Listed(), "d,a");
}

// ---- the exchange row ----

// The process's open sockets, as the kernel lists them.
int32_t OpenSockets() {
  int32_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.string().rfind("socket:", 0) == 0) ++count;
  }
  return count;
}

// Both buttons only show the store anew (the rebuild selects the root):
// "Submit preset" only with a selected row. Neither changes the store, in
// memory or on disk, nor opens a socket; both reach their handlers by click.
TEST_F(Operations, TheExchangeRowRebuildsAndChangesNothing) {
  Open(FolderStore);
  const std::string memory = Store();
  const std::string file = StoreFile();
  const int32_t sockets = OpenSockets();
  Show("Pads");
  Window->OnSubmitPreset();
  EXPECT_EQ(Narrow(Window->Tree->GetSelected()->Name), "Pads") << "no row: nothing";
  Show("Keys");
  Select(0);
  Window->PresetSubmit->Click(nullptr);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(Window->Tree->GetSelected(), Window->RootFolder) << "rebuilt";
  EXPECT_EQ(Listed(), "top");
  Show("Deep");
  Window->PresetsDownload->Click(nullptr);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(Window->Tree->GetSelected(), Window->RootFolder) << "rebuilt";
  EXPECT_EQ(Narrow(Window->RootFolder->GetChild(0)->Name), "Keys");
  EXPECT_EQ(Store(), memory);
  EXPECT_EQ(StoreFile(), file);
  EXPECT_EQ(OpenSockets(), sockets);
  EXPECT_TRUE(Recorder.Saves.empty());
  EXPECT_TRUE(Recorder.Loads.empty());
}

}  // namespace ypresetwindowoperations_test
