// The preset window over a store in the test's own data folder: the
// controls of named and unnamed stores, auto-open from 20 folders, the
// presets command toggling the window, the current preset selected and
// revealed, the folder captions and their counts (the Randomizer folders
// left out at the root), the search, the renaming of duplicate names, the
// button states, the list of a whole subtree, and the listed presets'
// captions: the owner's own (a picture) or its text.

#include "gui/presets/YPresetWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/YEventQueue.h"
#include "gui/GuiTestSupport.h"
#include "gui/YLayout.h"
#include "gui/controls/DialogTestSupport.h"
#include "gui/presets/PresetWindowTestSupport.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/presets/YAskingWindow.h"
#include "gui/presets/YCaptionedPresetable.h"
#include "gui/presets/YPresetManager.h"
#include "gui/presets/YPresetSearch.h"
#include "presets/PresetTestSupport.h"
#include "presets/YPresetable.h"
#include "system/FileTestSupport.h"
#include "system/YXmlNode.h"

namespace ypresetwindow_test {

using DialogTest::Narrow;
using PresetTest::Key;
using PresetTest::Parse;

using PresetWindowTest = PresetWindowTesting::Fixture;

std::string Folders(int32_t count) {
  std::string xml = "<r><preset name=\"p\"/>";
  for (int32_t i = 0; i < count; ++i) xml += "<Directory Name=\"f" + std::to_string(i) + "\"/>";
  return xml + "</r>";
}

TEST_F(PresetWindowTest, UnnamedStoresHaveNoNameControls) {
  for (const char* xml :
       {"<r/>", "<r><Directory Name=\"a\"><preset v=\"1\"/></Directory><preset name=\"later\"/></r>"}) {
    YPresetWindow& window = Open(xml);
    EXPECT_FALSE(window.NamedPresets) << xml;
    EXPECT_EQ(window.Search, nullptr);
    EXPECT_EQ(window.Information, nullptr);
    EXPECT_EQ(window.PresetRename, nullptr);
    for (YControlAttachment* attachment : window.List->attachments)
      EXPECT_NE(Narrow(dynamic_cast<YMenuCommand*>(attachment)->name), "Sort");
  }
  YPresetWindow& named = Open("<r><preset name=\"x\"/></r>");
  EXPECT_TRUE(named.NamedPresets);
  EXPECT_NE(named.Search, nullptr);
  EXPECT_NE(named.PresetRename, nullptr);
}

TEST_F(PresetWindowTest, AutoOpenFromTwentyFolders) {
  EXPECT_FALSE(Open(Folders(19)).AutoOpen);
  YPresetWindow& window = Open(Folders(20));
  EXPECT_TRUE(window.AutoOpen);
  EXPECT_TRUE(window.Tree->HasTreeFlag(YTreeControl::OpenOnClick));
  for (YTreeNode* child : window.RootFolder->children) EXPECT_FALSE(child->IsOpen());
}

TEST_F(PresetWindowTest, DuplicateNamesRenamedAndSavedOnce) {
  Open(
      "<r><preset name=\"Lead\"/><preset name=\"lead\"/><preset name=\"Lead\"/><preset name=\"Pad Z\"/>"
      "<preset name=\"Pad Z\"/><preset name=\"\"/><preset name=\"\"/></r>");
  EXPECT_EQ(Listed(), "Lead,lead A,Lead B,Pad Z,Pad Z A,Unnamed preset,X");
  EXPECT_EQ(Window->RenameSaves, 1);
  // The store file holds the new names.
  YPresetManager reader;
  reader.SetPresetType(&Owner, YString::FromCString("TestType"), nullptr);
  reader.LoadPresets();
  std::string names;
  for (YXmlNode* p = reader.Root.GetFirstSubItem(); p != nullptr; p = p->GetNext())
    names += Narrow(p->GetAttributeText(Key("name"), YString())) + ";";
  EXPECT_EQ(names, "Lead;lead A;Lead B;Pad Z;Pad Z A;;X;");
  Window->Refresh();
  EXPECT_EQ(Window->RenameSaves, 1);
}

TEST_F(PresetWindowTest, NoRenamingWhileSearchingOrAutoOpen) {
  Open("<r><preset name=\"Lead\"/><preset name=\"Lead\"/></r>");
  // The window's first refresh renamed; a fresh store for the search.
  Parse(Manager.Root, "<r><preset name=\"Lead\"/><preset name=\"Lead\"/></r>");
  Window->Rebuild();
  EXPECT_EQ(Window->RenameSaves, 2);
  Parse(Manager.Root, "<r><preset name=\"Lead\"/><preset name=\"Lead\"/></r>");
  Window->Search->SetText(YString::FromCString("lead"));
  Window->Rebuild();
  EXPECT_EQ(Listed(), "Lead,Lead");
  EXPECT_EQ(Window->RenameSaves, 2);
  Window->Search->SetText(YString());
  Window->AutoOpen = true;
  Window->Refresh();
  EXPECT_EQ(Listed(), "Lead,Lead");
  EXPECT_EQ(Window->RenameSaves, 2);
}

constexpr char SearchStore[] =
    "<r><preset name=\"Bass warm\"/><preset name=\"Bass\" info=\"cold\"/>"
    "<Directory Name=\"Keys\"><preset name=\"Lead 1\"/><preset name=\"Pad\" info=\"warm bass\"/>"
    "<Directory Name=\"Deep\"><preset name=\"Plain\"/></Directory></Directory>"
    "<Directory Name=\"Randomizer\"><preset name=\"lead r\"/></Directory>"
    "<Directory Name=\"Randomizer Multi\"><preset name=\"m\"/><preset name=\"n\"/></Directory></r>";

TEST_F(PresetWindowTest, SearchListsTheSubtreeAndCountsMatchesOfTotals) {
  Open(SearchStore);
  int32_t total = 0, matched = 0;
  Window->CountFolderCaption(*Window->RootFolder, nullptr, total, matched);
  EXPECT_EQ(total, 5);  // 8 presets, 3 of them in the Randomizer folders
  EXPECT_EQ(Listed(), "Bass warm,Bass");
  Search("bass warm|lead");
  EXPECT_EQ(Listed(), "Bass warm,Lead 1,Pad,lead r");
  YPresetSearch query(YString::FromCString("bass warm|lead"));
  Window->CountFolderCaption(*Window->RootFolder, &query, total, matched);
  EXPECT_EQ(matched, 3);  // lead r is left out at the root
  EXPECT_EQ(total, 5);
  Window->CountFolderCaption(*FolderNamed("Keys"), &query, total, matched);
  EXPECT_EQ(matched, 2);
  EXPECT_EQ(total, 3);
  EXPECT_EQ(Narrow(YPresetWindow::FormatFolderCaption(YString::FromCString("Keys"), 2, 3, true)),
            "<p singleline=1>Keys <alpha value=120><i>(2 of 3)");
  EXPECT_EQ(Narrow(YPresetWindow::FormatFolderCaption(YString::FromCString("a<b"), 0, 7, false)),
            "<p singleline=1>a&lt;b <alpha value=120><i>(7)");
  // The Randomizer folders are no tree folders: the tree shows Keys and Deep.
  EXPECT_EQ(Window->RootFolder->children.GetCount(), 1);
}

TEST_F(PresetWindowTest, ClearEmptiesTheSearch) {
  Open(SearchStore);
  Search("lead");
  EXPECT_EQ(Listed(), "Lead 1,lead r");
  YButton* clear = nullptr;
  for (YControl* child : Window->children)
    if (Narrow(child->name) == "Clear") clear = dynamic_cast<YButton*>(child);
  ASSERT_NE(clear, nullptr);
  clear->Click(nullptr);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_TRUE(Window->Search->GetText().IsEmpty());
  EXPECT_EQ(Listed(), "Bass warm,Bass");
}

TEST_F(PresetWindowTest, ExchangeFolderAndEmptyListDisableButtons) {
  Open("<r><Directory Name=\"Sub\"><Directory Name=\"online exchange\"/><preset name=\"p\"/></Directory></r>");
  EXPECT_FALSE(Enabled(Window->FolderRename));  // the root
  EXPECT_FALSE(Enabled(Window->PresetLoad));    // no presets at the root
  EXPECT_FALSE(Enabled(Window->PresetDelete));
  Show("Sub");
  EXPECT_TRUE(Enabled(Window->FolderAdd));
  EXPECT_TRUE(Enabled(Window->PresetLoad));
  Show("online exchange");
  EXPECT_FALSE(Enabled(Window->FolderAdd));
  EXPECT_FALSE(Enabled(Window->FolderImport));
  EXPECT_TRUE(Enabled(Window->FolderRename));
  EXPECT_TRUE(Enabled(Window->FolderDelete));
  EXPECT_FALSE(Enabled(Window->PresetReplace));
}

// The exchange row: its own bottom row of the list, made before the preset
// row, both buttons named "OnlinePresetExchange" with their texts and help.
// "Submit preset" is enabled exactly when the list has a row, also in the
// read-only exchange folder; "Download presets" always.
TEST_F(PresetWindowTest, TheExchangeRowAndItsStates) {
  Open(
      "<r><Directory Name=\"ONLINE EXCHANGE\"><preset name=\"got\"/></Directory>"
      "<Directory Name=\"Empty\"/><preset name=\"p\"/></r>");
  const struct {
    YButton* button;
    const char* text;
    const char* helpStart;
  } row[] = {
      {Window->PresetSubmit, "Submit preset", "<name><img icon=network> Submit preset</name> button submits"},
      {Window->PresetsDownload, "Download presets", "<name><img icon=network> Download presets</name> button"},
  };
  for (const auto& c : row) {
    ASSERT_NE(c.button, nullptr) << c.text;
    EXPECT_EQ(Narrow(c.button->name), "OnlinePresetExchange");
    EXPECT_EQ(DialogTest::TextOf(c.button->caption), c.text);
    EXPECT_EQ(Narrow(c.button->helpText).rfind(c.helpStart, 0), 0u) << Narrow(c.button->helpText);
    EXPECT_EQ(c.button->parent, Window->List);
    EXPECT_FALSE(c.button->Has(YControl::Flag::TabStop));
  }
  // The list's strips in creation order (after its scroll bar's): the
  // exchange row, then the preset row.
  std::vector<std::string> rows;
  for (YLayout* layout : Window->List->layouts) {
    auto* strip = dynamic_cast<YStripLayout*>(layout);
    if (strip == nullptr) continue;
    std::string names;
    for (YControl* control : strip->controls) names += (names.empty() ? "" : ",") + Narrow(control->name);
    rows.push_back(names);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"VScrollBar", "OnlinePresetExchange,OnlinePresetExchange",
                                            "load,add,rename,replace,delete"}));

  const struct {
    const char* folder;
    bool submit;
    bool folderAdd;
  } states[] = {{"Root", true, true}, {"ONLINE EXCHANGE", true, false}, {"Empty", false, true}};
  for (const auto& c : states) {
    SCOPED_TRACE(c.folder);
    if (std::string(c.folder) == "Root") {
      Window->Tree->SelectNode(Window->RootFolder);
      Window->Refresh();
    } else {
      Show(c.folder);
    }
    EXPECT_EQ(Enabled(Window->PresetSubmit), c.submit);
    EXPECT_TRUE(Enabled(Window->PresetsDownload));
    EXPECT_EQ(Enabled(Window->FolderAdd), c.folderAdd) << "read-only: no folder added into it";
  }
}

TEST_F(PresetWindowTest, AutoOpenListsTheSubtreeInStoreOrderNotMovable) {
  Open(SearchStore);
  Window->AutoOpen = true;
  Show("Keys");
  EXPECT_EQ(Listed(), "Lead 1,Pad,Plain");
  EXPECT_FALSE(Window->List->HasOption(YListBox::ItemsMovable));
  Show("Deep");
  EXPECT_EQ(Listed(), "Plain");
  EXPECT_TRUE(Window->List->HasOption(YListBox::ItemsMovable));
  Window->Sorted = true;
  Show("Keys");
  EXPECT_EQ(Listed(), "Lead 1,Pad,Plain");
}

TEST_F(PresetWindowTest, CurrentPresetSelectedAndRevealed) {
  Parse(Manager.Root, SearchStore);
  Manager.SaveStore();
  Manager.CurrentPreset.Id = YString::FromCString("Keys~Deep~Plain");
  Window = std::make_unique<YPresetWindow>(Manager, Asker);
  EXPECT_EQ(Window->Tree->GetSelected(), FolderNamed("Deep"));
  EXPECT_TRUE(FolderNamed("Keys")->IsOpen());
  EXPECT_EQ(Listed(), "Plain");
  EXPECT_EQ(Window->List->GetCurrent(), 0);
  ASSERT_NE(Window->PendingPreset, nullptr);
  // A state naming another folder: the pending preset wins afterwards.
  YXmlNode state;
  Window->LoadState(state);
  EXPECT_EQ(Window->Tree->GetSelected(), FolderNamed("Deep"));
  EXPECT_EQ(Window->PendingPreset, nullptr);

  Manager.CurrentPreset.Id = YString::FromCString("Nowhere~x");
  Window = std::make_unique<YPresetWindow>(Manager, Asker);
  Window->Refresh();
  EXPECT_EQ(Window->Tree->GetSelected(), Window->RootFolder);
}

TEST_F(PresetWindowTest, RevealingUnderClosedFoldersAndDeferringTheScroll) {
  Open(SearchStore);
  FolderNamed("Keys")->SetOpen(false);
  Window->Tree->Refresh();
  YXmlNode* plain = FolderNamed("Deep")->Element->GetFirstSubItem() == nullptr
                        ? nullptr
                        : const_cast<YXmlNode*>(FolderNamed("Deep")->Element)->GetFirstSubItem();
  ASSERT_NE(plain, nullptr);
  GuiTest::Place(*Window->Tree, 0, 0, 200, 200);
  // The tree has rows but no height yet: the reveal waits for its layout.
  const int32_t height = Window->Tree->rowHeight;
  Window->Tree->rowHeight = 0;
  Window->Tree->EnsureNodeVisible(FolderNamed("Deep"));
  EXPECT_EQ(Window->Tree->pendingReveal, FolderNamed("Deep"));
  // Laid out, the list's selection hook makes the waiting folder current.
  Window->Tree->rowHeight = height;
  Window->List->OnSelectionHook(nullptr);
  EXPECT_EQ(Window->Tree->currentNode, FolderNamed("Deep"));
  EXPECT_EQ(Window->Tree->pendingReveal, nullptr);
  // With rows of a height, selecting the preset opens its closed ancestors.
  FolderNamed("Keys")->SetOpen(false);
  Window->Tree->Refresh();
  ASSERT_LT(Window->Tree->RowOf(FolderNamed("Deep")), 0);
  Window->SelectPreset(plain);
  EXPECT_TRUE(FolderNamed("Keys")->IsOpen());
  EXPECT_GE(Window->Tree->RowOf(FolderNamed("Deep")), 0);
  EXPECT_EQ(Listed(), "Plain");
}

TEST_F(PresetWindowTest, PresetsCommandTogglesAFreshWindow) {
  Parse(Manager.Root, "<r><preset name=\"a\"/></r>");
  Manager.SaveStore();
  Manager.ShowPresetWindow(Asker);
  ASSERT_NE(Manager.Window, nullptr);
  YPresetWindow* first = Manager.Window;
  first->Sorted = true;
  first->Search->SetText(YString::FromCString("typed"));
  if (!first->IsShownWithSize()) GTEST_SKIP() << "the test window system shows no size";
  Manager.ShowPresetWindow(Asker);
  EXPECT_EQ(Manager.Window, nullptr);
  Manager.ShowPresetWindow(Asker);
  ASSERT_NE(Manager.Window, nullptr);
  EXPECT_FALSE(Manager.Window->Sorted);
  EXPECT_TRUE(Manager.Window->Search->GetText().IsEmpty());
}

TEST_F(PresetWindowTest, AWindowDeletedByItsGuiIsForgotten) {
  Parse(Manager.Root, "<r><preset name=\"a\"/></r>");
  Manager.SaveStore();
  Manager.ShowPresetWindow(Asker);
  ASSERT_NE(Manager.Window, nullptr);
  delete Manager.Window;
  EXPECT_EQ(Manager.Window, nullptr);
}

TEST_F(PresetWindowTest, ResizingRefreshesTheList) {
  Open("<r><preset name=\"a\"/></r>");
  EXPECT_EQ(Listed(), "a");
  Manager.Root.AddSubItem(YString::FromCString("preset"))
      .SetAttribute(Key("name"), YVariant(YString::FromCString("b")));
  Window->UpdateRectangles();
  EXPECT_EQ(Listed(), "a,b");
}

// An owner whose presets' captions are pictures: a square of the colour in
// the preset's packed "value", none for a preset without one.
class SwatchOwner : public YCaptionedPresetable {
 public:
  bool CaptionNeedsContent() const override { return true; }
  bool ReadPresetName(const YXmlNode& preset, YCaptionRef& caption, YPresetWindow* window) override {
    Asking = window;
    if (!preset.HasAttribute(Key("value"))) return false;
    const YColor color = YColor::FromValue(uint32_t(preset.GetAttribute().GetInt()));
    SetOwnedCaptionBitmap(caption, Side, Side).Fill(color);
    return true;
  }
  static constexpr int32_t Side = 30;
  YPresetWindow* Asking = nullptr;
};

// The bitmap an entry's caption shows, or null.
const YBitmap* EntryPicture(const YPresetWindow& window, int32_t row) {
  const YCaption* caption = window.List->GetEntry(row)->caption.Get();
  if ((caption->Flags & YCaption::FlagImage) == 0 || caption->ImageKind != YCaption::ImageBitmap) return nullptr;
  return static_cast<const YBitmap*>(caption->Image);
}

TEST_F(PresetWindowTest, TheListShowsTheOwnersCaptionsMadeFromThePackedData) {
  SwatchOwner swatches;
  Manager.SetPresetType(&swatches, YString::FromCString("TestType"), nullptr);
  // Saving packs every preset: "value" is only in the packed data.
  Open(
      "<r><preset name=\"red\" value=\"4294901760\"/><preset name=\"none\" other=\"1\"/>"
      "<preset name=\"blue\" value=\"4278190335\" Favourite=\"1\"/></r>");
  ASSERT_FALSE(Manager.Root.GetFirstSubItem()->HasAttribute(Key("value")));
  EXPECT_EQ(swatches.Asking, AsPresetWindow(Window.get()));
  ASSERT_EQ(Window->List->GetCount(), 2);  // the preset without a colour declined
  const YColor expected[] = {YColor::FromValue(0xFFFF0000u), YColor::FromValue(0xFF0000FFu)};
  for (int32_t row = 0; row < 2; ++row) {
    const YBitmap* picture = EntryPicture(*Window, row);
    ASSERT_NE(picture, nullptr) << row;
    EXPECT_EQ(picture->GetWidth(), SwatchOwner::Side);
    EXPECT_EQ(picture->GetPixel(5, 5), expected[row]) << row;
    EXPECT_TRUE(Narrow(Window->List->GetEntry(row)->GetName()).empty());
  }
  // A favourite keeps its picture: the heart goes only beside a text.
  EXPECT_EQ(Window->List->GetEntry(1)->caption.Get()->ImageKind, YCaption::ImageBitmap);
}

TEST_F(PresetWindowTest, AnOwnerWithoutCaptionsGetsItsTextInAPlainCaption) {
  Open("<r><preset name=\"Lead\" value=\"1\"/><preset name=\"Pad\" Favourite=\"1\"/><preset v=\"2\"/></r>");
  EXPECT_EQ(Listed(), "Lead,Pad");
  const YCaption* lead = Window->List->GetEntry(0)->caption.Get();
  EXPECT_EQ(Narrow(lead->Text), "Lead");
  EXPECT_EQ(lead->Flags & YCaption::FlagImage, 0);
  EXPECT_EQ(lead->TextLayoutFlags, 24);
  const YCaption* pad = Window->List->GetEntry(1)->caption.Get();
  EXPECT_EQ(pad->ImageKind, YCaption::ImageStyleIcon);
  EXPECT_EQ(pad->ImageIndex, 109);
  // A captioned owner that keeps the default shows the same text caption.
  YCaptionedPresetable plain;
  YCaptionRef caption(YString(), 24);
  YXmlNode preset;
  Parse(preset, "<preset name=\"\"/>");
  ASSERT_TRUE(ReadPresetCaption(plain, preset, caption, nullptr));
  EXPECT_EQ(Narrow(caption.Get()->Text), "Unnamed preset");
  Parse(preset, "<preset/>");
  EXPECT_FALSE(ReadPresetCaption(plain, preset, caption, nullptr));
}

}  // namespace ypresetwindow_test
