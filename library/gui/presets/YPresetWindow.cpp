#include "gui/presets/YPresetWindow.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "core/YFormat.h"
#include "core/YStringCompare.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/controls/YSplitter.h"
#include "gui/presets/YPresetBackupCommands.h"
#include "gui/presets/YPresetDropTree.h"
#include "gui/presets/YPresetManager.h"
#include "gui/presets/YPresetSearch.h"
#include "gui/presets/YAskingWindow.h"
#include "gui/presets/YCaptionedPresetable.h"
#include "presets/YPresetable.h"
#include "system/YHashedName.h"
#include "system/YXmlEntities.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t ControlCaptionType = 1;
constexpr uint8_t ButtonTextFlags = 8;
constexpr uint8_t CaptionLineFlags = 24;
constexpr int32_t HeartIcon = 109;
constexpr int32_t RandomIcon = 112;
constexpr int32_t PreviousIcon = 9;
constexpr int32_t NextIcon = 8;
// From this many folders the window opens with auto-open on.
constexpr int32_t AutoOpenFolderCount = 20;
// Attempts at making one duplicate name unique.
constexpr int32_t RenameAttempts = 100;
constexpr int32_t NameBuckets = 32;

const char WindowHelp[] = "<name>Preset management window</name> provides management for your presets.";
const char TreeHelp[] =
    "<name>Folders tree</name> lets you organize your presets into any number of folders. Use the buttons at the "
    "bottom of the window to create, rename or delete sub-folders. Note that these are not actual files & folders "
    "on disk, but are records in the preset database.";
const char ListHelp[] =
    "<name>Presets list</name> contains all presets available in the selected folder. "
    "<control>Double-click</control> on a preset or use <control>Load</control> button to load a preset. Use the "
    "buttons at the bottom of the list to perform additional changes. Please note that these are not actual files "
    "& folders on disk, but are records in the preset database.";
const char SearchHelp[] =
    "<name>Search</name> filters the list of available presets to those containing the keywords in name or "
    "information.";
const char ClearHelp[] = "<name>Clear</name> button deletes all text in the search field.";
const char InfoHelp[] =
    "<name>Preset information</name> field contains optional information about the preset, which you can edit when "
    "creating or renaming the preset.";

struct CommandEntry {
  const char* Name;
  const char* Text;  // null: an icon command
  int32_t Icon;
  const char* Help;
};

const CommandEntry WindowCommands[] = {
    {"Backup", "Backup", 0,
     "<name>Backup</name> button lets you backup presets for all {0} software into a single file, so you can "
     "transfer it to a different machine and restore the presets there for example."},
    {"Restore", "Restore from backup", 0,
     "<name>Restore from backup</name> button lets you restore presets for all {0} software from a single file "
     "created by the <reference>Backup</reference> button."},
};
const CommandEntry TreeCommands[] = {
    {"AutoOpen", "Auto-open", 0,
     "<name>Auto-open</name> switch makes the tree automatically open selected items, so that all sub-folders are "
     "visible, whenever you select one. This makes it easier to browse through large structures containing many "
     "folders. The switch also makes the browser show all presets available in the selected folder including all "
     "sub-folders (except when you select the root folder)."},
    {"OpenAll", "Open all", 0,
     "<name>Open all</name> button expands the whole tree, so you can see all of the folders. This may be handy when "
     "editing large preset structures."},
    {"CloseAll", "Close all", 0,
     "<name>Close all</name> button collapses the whole tree except for the root folder. This may be handy when "
     "editing large preset structures."},
};
const CommandEntry FavouriteCommands[] = {
    {"Favourite", nullptr, HeartIcon,
     "<name><img icon=heartfull> Favourite</name> button toggles the 'favourite' indicator for the selected preset."},
    {"ShowFavourite", "Show", HeartIcon,
     "<name><img icon=heartfull> Show</name> button shows only the favourite presets and hides the others."},
    {"Sort", "Sort", 0, "<name><img icon=rotate> Sort</name> button shows the presets sorted alphabetically."},
};
const CommandEntry StepCommands[] = {
    {"RandomPreset", nullptr, RandomIcon,
     "<name><img icon=randomize> Random</name> button selects and loads a random preset from the current folder. "
     "This way you can quickly browse the presets in the folder in a completely random order."},
    {"Previous", nullptr, PreviousIcon,
     "<name><img icon=lefttriangle> Previous</name> button selects and loads the previous preset from the current "
     "folder."},
    {"Next", nullptr, NextIcon,
     "<name><img icon=righttriangle> Next</name> button selects and loads the next preset from the current folder."},
};

struct ButtonEntry {
  const char* Name;
  const char* Text;
  const char* Help;
};

const ButtonEntry FolderButtons[] = {
    {"add", "Add", "<name>Add</name> button creates a new folder in the tree"},
    {"rename", "Rename", "<name>Rename</name> button lets you rename the selected folder."},
    {"delete", "Delete",
     "<name>Delete</name> button deletes the folder including all the presets and subfolders in it."},
};
const ButtonEntry ExportButtons[] = {
    {"export", "Export",
     "<name><img icon=export> Export</name> button lets you export the selected folder including all presets and "
     "sub-folders into a file, which you can then transfer to any computer. Or just use as a back-up."},
    {"import", "Import",
     "<name><img icon=import> Import</name> button lets you import a file containing presets and sub-folders and add "
     "it to the selected folder. The importer will ask you whether to destroy the original contents, so that the new "
     "presets replace previous ones, or to keep both."},
};
// The exchange row's two buttons share one identifier.
const ButtonEntry ExchangeButtons[] = {
    {"OnlinePresetExchange", "Submit preset",
     "<name><img icon=network> Submit preset</name> button submits the selected preset to the online exchange servers "
     "and retrieves all the presets currently in the database. This feature serves as an online database of presets "
     "available for all the user community. Please do not submit garbage presets."},
    {"OnlinePresetExchange", "Download presets",
     "<name><img icon=network> Download presets</name> button retrieves all the presets currently in the database. "
     "This feature serves as an online database of presets available for all the user community. Please consider "
     "participating by submitting your presets as well."},
};
const ButtonEntry PresetButtons[] = {
    {"load", "Load",
     "<name>Load</name> button loads the specified preset. Please note that you can do the same thing by "
     "double-clicking the preset itself or pressing the Enter key."},
    {"add", "Add", "<name>Add</name> button creates a new preset using the current settings."},
    {"rename", "Rename", "<name>Rename</name> button lets you rename the selected preset."},
    {"replace", "Replace",
     "<name><img icon=replace> Replace</name> button replaces the selected preset by one with current settings."},
    {"delete", "Delete", "<name>Delete</name> button deletes the selected preset."},
};

YHashedName Key(const char* text) { return YHashedName::FromAscii(text); }

bool SameText(const YString& a, const char* b) {
  return CompareNoCase(a.View(), YTextView(b, int32_t(std::strlen(b)))) == 0;
}

YMenuCommand* MakeCommand(YControl* owner, const CommandEntry& entry, bool* link = nullptr) {
  YCaptionRef caption = entry.Icon != 0 ? MakeStdIconCaption(entry.Icon, 0) : YCaptionRef();
  if (entry.Text != nullptr) {
    if (caption.Get() == nullptr)
      caption = YCaptionRef(YString::FromCString(entry.Text), ButtonTextFlags);
    else
      caption.Edit().SetText(YString::FromCString(entry.Text));
  }
  auto* command = new YMenuCommand(YString::FromCString(entry.Name), caption, link != nullptr, link);
  command->name = YString::FromCString(entry.Name);
  command->SetHelpText(YString::FromCString(entry.Help), false);
  owner->AddAttachment(command);
  return command;
}

YButton* MakeButton(YControl* parent, YSideLayout* row, const ButtonEntry& entry) {
  auto* button = new YButton(parent, YString::FromCString(entry.Name),
                             YCaptionRef(YString::FromCString(entry.Text), ButtonTextFlags));
  button->helpText = YString::FromCString(entry.Help);
  button->Clear(YControl::Flag::TabStop);
  row->InsertControl(button);
  return button;
}

// The first element named "preset" in depth-first order, or null.
const YXmlNode* FirstPreset(const YXmlNode& node) {
  for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (YPresetStore::IsPresetElement(*child)) return child;
    if (const YXmlNode* found = FirstPreset(*child)) return found;
  }
  return nullptr;
}

// The next element after node in a depth-first walk below top, or null.
YXmlNode* NextBelow(YXmlNode* node, const YXmlNode* top) {
  if (YXmlNode* first = node->GetFirstSubItem()) return first;
  for (; node != nullptr && node != top; node = node->GetParent()) {
    if (YXmlNode* next = node->GetNext()) return next;
  }
  return nullptr;
}

// The names one list fill has accepted, without case and accents: 32
// buckets by a hash of the folded name, each sorted for bisection.
class NameSet {
 public:
  bool Contains(const YString& name) const {
    const auto& bucket = Buckets[BucketOf(name)];
    return bucket.FindSorted(name, Compare) >= 0;
  }
  void Add(const YString& name) { Buckets[BucketOf(name)].InsertSorted(name, Compare); }

 private:
  static int32_t Compare(const YString& a, const YString& b) { return CompareNoCase(a.View(), b.View()); }
  static int32_t BucketOf(const YString& name) {
    uint32_t hash = 0;
    const YTextView view = name.View();
    for (int32_t i = 0; i < view.Length; ++i) hash = hash * 31u + uint32_t(FoldNoCase(view[i]));
    return int32_t(hash % NameBuckets);
  }
  YArray<YString, 4> Buckets[NameBuckets];
};

// The next try at a name that is taken.
YString NextName(const YString& name) {
  if (name.IsEmpty()) return YString::FromCString("X");
  const char16_t last = name[name.GetLength() - 1];
  if (last >= u'A' && last <= u'Y') {
    YString next = name;
    next.MutableChars()[name.GetLength() - 1] = char16_t(last + 1);
    return next;
  }
  YString next = name;
  next.Append(YTextView(" A"));
  return next;
}

}  // namespace

// ---- the preset list ----

YPresetList::YPresetList(YPresetWindow* owner, YControl* parent, const YString& name)
    : YListBox(parent, name), Window(owner) {
  dragName = YString::FromCString("preset");
  SetOption(DragDropItems, true);
  SetSource(new YListItemArray(true), true);
}

YPresetListEntry* YPresetList::GetEntry(int32_t index) const {
  if (itemSource == nullptr || index < 0 || index >= itemSource->GetCount()) return nullptr;
  return static_cast<YPresetListEntry*>(itemSource->GetItem(index));
}

void YPresetList::OnDragFinished(YControl* target, const YString& name, YPoint point, bool accepted) {
  YListBox::OnDragFinished(target, name, point, accepted);
  if (Window == nullptr || Window->Tree == nullptr) return;
  // A refused drag moved nothing: its recorded row is forgotten.
  if (!accepted) Window->Dragged = YPresetWindow::DraggedRow{};
  YPresetFolderNode* folder = Window->CurrentFolder;
  if (folder != nullptr && Window->Tree->GetSelected() != folder) {
    Window->Tree->SelectNode(folder);
    Window->Tree->EnsureNodeVisible(folder);
    Window->Tree->Invalidate();
  }
  Window->Refresh();
}

void YPresetList::OnSelectionHook(YEventArgs* /*args*/) {
  if (LinkedTree != nullptr && LinkedTree->pendingReveal != nullptr &&
      LinkedTree->pendingReveal != LinkedTree->currentNode) {
    YTreeNode* pending = LinkedTree->pendingReveal;
    LinkedTree->pendingReveal = nullptr;
    LinkedTree->currentNode = pending;
    LinkedTree->EnsureNodeVisible(pending);
    LinkedTree->Invalidate();
  }
  if (LinkedControl != nullptr) LinkedControl->Refresh();
}

// ---- construction ----

namespace {

YString WindowName(const YPresetManager& manager) {
  YString name = YString::FromCString("Presets_");
  name.Append(manager.PresetType.View());
  return name;
}

}  // namespace

YPresetWindow::YPresetWindow(YPresetManager& manager, YControl* asking)
    : YControl(GetDesktopControl(asking), WindowName(manager)), Manager(manager) {
  YControl* desktop = GetDesktopControl(asking);
  CreateWindow(asking == desktop ? nullptr : asking, Manager.DefaultCaption, false, YPoint{}, YPoint{}, false);
  captionText = Manager.DefaultCaption;
  Set(Flag::SaveSubControlState);
  Manager.LoadPresets();
  helpText = YString::FromCString(WindowHelp);
  for (const CommandEntry& entry : WindowCommands) {
    // The backup covers every program of the vendor: its help names it.
    YFormat help{YString::FromCString(entry.Help)};
    help << EscapeXmlText(GetPresetBackupCompany());
    MakeCommand(this, entry)->SetHelpText(help.GetText(), false);
  }

  RootFolder = MakeRoot();
  const YXmlNode* first = FirstPreset(Manager.Root);
  NamedPresets = first != nullptr && first->HasAttribute(Key("name"));
  AutoOpen = Manager.Root.CountSubItemsRecursive(YString::FromCString("Directory")) >= AutoOpenFolderCount;

  auto* splitter = new YSplitter(this, YString::FromCString("splitter"), false);
  splitter->SetDimensions(2, 1);
  SetClientControl(splitter);

  Tree = new YPresetDropTree(this, splitter, YString::FromCString("tree"));
  Tree->SetTreeFlag(YTreeControl::ShowRoot, true);
  Tree->SetCaption(YString::FromCString("Folders"), ControlCaptionType);
  Tree->layoutRatio.X = 1;
  Tree->SelectionChanged.AddHandler(this, &YPresetWindow::OnRefreshEvent);
  Tree->SetTreeFlag(YTreeControl::OpenOnClick, AutoOpen);
  Tree->Set(Flag::EnableSaveState);
  Tree->helpText = YString::FromCString(TreeHelp);
  Tree->SetRoot(RootFolder);
  if (AutoOpen) {
    for (YTreeNode* child : RootFolder->children) child->SetOpen(false);
    Tree->Refresh();
  }
  MakeCommand(Tree, TreeCommands[0], &AutoOpen);
  MakeCommand(Tree, TreeCommands[1]);
  MakeCommand(Tree, TreeCommands[2]);
  AddFolderButtons();

  List = new YPresetList(this, splitter, YString::FromCString("listbox"));
  List->SetCaption(YString::FromCString("Presets"), ControlCaptionType);
  List->minClientSize = YPoint{150, 300};
  List->SelectionChanged.AddHandler(this, &YPresetWindow::OnListSelection);
  List->Set(Flag::EnableSaveState);
  List->helpText = YString::FromCString(ListHelp);
  List->LinkedTree = Tree;
  AddListCommands();
  AddPresetButtons();

  splitter->SetCell(0, 0, Tree);
  splitter->SetCell(1, 0, List);

  YPresetStore::YPresetList presets;
  YPresetStore::CollectPresets(Manager.Root, presets, false);
  const int32_t found = YPresetStore::FindPresetIndex(Manager.Root, presets, Manager.CurrentPreset.Id);
  if (!Manager.CurrentPreset.Id.IsEmpty() && found >= 0 && found < presets.GetCount()) {
    PendingPreset = presets[found];
    SelectPreset(PendingPreset);
  }
  AddCloseButton(this);
  if (NamedPresets) AddSearchAndInformation();
  ConnectCommands();
}

YPresetWindow::~YPresetWindow() {
  // Deleted by its GUI rather than by the manager: the manager forgets it.
  if (Manager.Window == this) Manager.Window = nullptr;
}

YPresetFolderNode* YPresetWindow::MakeRoot() {
  auto root = std::make_unique<YPresetFolderNode>();
  root->flags = YPresetFolderNode::FolderFlags;
  root->caption = YTreeNode::MakeCaption();
  Manager.BuildFolderTree(*root, Manager.Root);
  return root.release();
}

void YPresetWindow::AddFolderButtons() {
  auto* exportRow = new YSideLayout(Tree, YSideLayout::Bottom);
  auto* folderRow = new YSideLayout(Tree, YSideLayout::Bottom);
  FolderAdd = MakeButton(Tree, folderRow, FolderButtons[0]);
  FolderRename = MakeButton(Tree, folderRow, FolderButtons[1]);
  FolderDelete = MakeButton(Tree, folderRow, FolderButtons[2]);
  FolderExport = MakeButton(Tree, exportRow, ExportButtons[0]);
  FolderImport = MakeButton(Tree, exportRow, ExportButtons[1]);
}

void YPresetWindow::AddListCommands() {
  if (NamedPresets) {
    MakeCommand(List, FavouriteCommands[0]);
    MakeCommand(List, FavouriteCommands[1], &ShowFavouritesOnly)
        ->onCommand.AddHandler(this, &YPresetWindow::OnRefreshEvent);
    MakeCommand(List, FavouriteCommands[2], &Sorted)->onCommand.AddHandler(this, &YPresetWindow::OnRefreshEvent);
  }
  RandomCommand = MakeCommand(List, StepCommands[0]);
  PreviousCommand = MakeCommand(List, StepCommands[1]);
  NextCommand = MakeCommand(List, StepCommands[2]);
}

void YPresetWindow::AddPresetButtons() {
  auto* exchangeRow = new YSideLayout(List, YSideLayout::Bottom);
  auto* presetRow = new YSideLayout(List, YSideLayout::Bottom);
  PresetSubmit = MakeButton(List, exchangeRow, ExchangeButtons[0]);
  PresetsDownload = MakeButton(List, exchangeRow, ExchangeButtons[1]);
  PresetLoad = MakeButton(List, presetRow, PresetButtons[0]);
  PresetAdd = MakeButton(List, presetRow, PresetButtons[1]);
  if (NamedPresets) PresetRename = MakeButton(List, presetRow, PresetButtons[2]);
  PresetReplace = MakeButton(List, presetRow, PresetButtons[3]);
  PresetDelete = MakeButton(List, presetRow, PresetButtons[4]);
}

void YPresetWindow::AddSearchAndInformation() {
  auto* searchRow = new YSideLayout(this, YSideLayout::Bottom);
  Search = new YEditControl(this, YString::FromCString("Search"), YString(), false);
  Search->editFlags = uint8_t(Search->editFlags & ~YEditControl::MultiLine);
  Search->layoutRatio.X = 100;
  Search->layoutBorder.Y = 8;
  Search->colorize = YColor::FromValue(0xFF7F0000u);
  Search->helpText = YString::FromCString(SearchHelp);
  // Every window starts with an empty search: the field keeps no state.
  Search->Clear(Flag::EnableSaveState);
  Search->onChange.AddHandler(this, &YPresetWindow::OnRefreshEvent);
  // Label and field go into the window's last layout: the search row.
  AddControlWithLabel(this, YString::FromCString("Search"), Search);
  const YButton::ClickHandler onClear = YButton::ClickHandler::Make(this, &YPresetWindow::OnClearClicked);
  auto* clear = new YButton(this, YString::FromCString("Clear"),
                            YCaptionRef(YString::FromCString("Clear"), ButtonTextFlags), &onClear);
  clear->layoutRatio.X = 0;
  clear->helpText = YString::FromCString(ClearHelp);
  searchRow->InsertControl(clear);

  Information = new YEditControl(this, YString::FromCString("info"), YString(), false);
  Information->editFlags = uint8_t(Information->editFlags | YEditControl::MultiLine | YEditControl::WrapLines);
  Information->SetCaption(YString::FromCString("Preset information"), ControlCaptionType);
  Information->Set(Flag::Collapsable);
  Information->SetCollapsed(YCollapseState::Value(true));
  Information->layoutRatio.Y = 100;
  Information->minClientSize.Y = 80;
  Information->helpText = YString::FromCString(InfoHelp);
  Information->Clear(Flag::EnableSaveState);
  auto* infoRow = new YSideLayout(this, YSideLayout::Bottom);
  infoRow->InsertControl(Information);
  MakeCommand(Information, CommandEntry{"Edit", "Edit", 0, ""});
}

// ---- window operations ----

void YPresetWindow::UpdateRectangles() {
  YControl::UpdateRectangles();
  Refresh();
}

void YPresetWindow::LoadState(const YXmlNode& node) {
  List->Set(Flag::EnableSaveState, false);
  YControl::LoadState(node);
  List->Set(Flag::EnableSaveState, true);
  Refresh();
  Tree->Set(Flag::EnableSaveState, false);
  YControl::LoadState(node);
  Tree->Set(Flag::EnableSaveState, true);
  if (PendingPreset != nullptr) {
    YXmlNode* pending = PendingPreset;
    PendingPreset = nullptr;
    SelectPreset(pending);
  }
}

void YPresetWindow::SelectPreset(YXmlNode* preset) {
  const YXmlNode* folder = preset;
  while (folder != nullptr && folder->GetParent() != nullptr && !YPresetStore::IsFolderElement(*folder))
    folder = folder->GetParent();
  YPresetFolderNode* node = RootFolder->FindByElement(folder);
  if (node == nullptr) node = RootFolder;
  if (node != Tree->GetSelected()) Tree->SelectNode(node);
  Tree->EnsureNodeVisible(node);
  Refresh();
  int32_t row = 0;
  for (; row < List->GetCount(); ++row)
    if (List->GetEntry(row)->Preset == preset) break;
  if (row < List->GetCount()) List->SetSelectedIndex(row, false);
}

void YPresetWindow::Rebuild() {
  if (Tree->GetSelected() != RootFolder) {
    Tree->SelectNode(RootFolder);
    Tree->Invalidate();
  }
  CurrentFolder = nullptr;
  Tree->DeleteRoot();
  RootFolder = nullptr;
  auto root = std::make_unique<YPresetFolderNode>();
  root->flags = YPresetFolderNode::FolderFlags;
  root->caption = YTreeNode::MakeCaption();
  RootFolder = root.get();
  Tree->SetRoot(root.release());
  Manager.BuildFolderTree(*RootFolder, Manager.Root);
  if (AutoOpen) {
    for (YTreeNode* child : RootFolder->children) child->SetOpen(false);
  }
  Tree->Refresh();
  Refresh();
}

void YPresetWindow::ShowPresetInfo() {
  if (Information == nullptr) return;
  const YPresetListEntry* entry = List->GetEntry(List->GetCurrent());
  if (entry == nullptr) return;
  Information->SetText(entry->Preset->GetAttributeText(Key("info"), YString()));
}

void YPresetWindow::OnClearSearch() {
  if (Search != nullptr) Search->SetText(YString());
  Refresh();
}

void YPresetWindow::OnRefreshEvent(YEventArgs* /*args*/) { Refresh(); }
void YPresetWindow::OnListSelection(YEventArgs* args) {
  List->OnSelectionHook(args);
  ShowPresetInfo();
}
void YPresetWindow::OnClearClicked(YButtonClickArgs* /*args*/) { OnClearSearch(); }

// ---- the refresh ----

void YPresetWindow::CountFolderPresets(const YXmlNode& folder, const YTextSearchQuery* query, int32_t& total,
                                       int32_t& matched) {
  const YString presetName = YString::FromCString("preset");
  total = folder.CountSubItemsRecursive(presetName);
  matched = query != nullptr ? folder.CountSearchMatches(presetName, YString::FromCString("name"),
                                                         YString::FromCString("info"), *query)
                             : total;
}

void YPresetWindow::CountFolderCaption(const YPresetFolderNode& node, const YTextSearchQuery* query, int32_t& total,
                                       int32_t& matched) const {
  total = 0;
  matched = 0;
  if (node.Element == nullptr) return;
  CountFolderPresets(*node.Element, query, total, matched);
  if (node.Element != &Manager.Root) return;
  for (const YXmlNode* child = node.Element->GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (!YPresetStore::IsFolderElement(*child)) continue;
    const YString folderName = YPresetStore::GetFolderName(*child);
    if (!SameText(folderName, YPresetStore::RandomizerFolderName) &&
        !SameText(folderName, YPresetStore::RandomizerMultiFolderName))
      continue;
    int32_t folderTotal = 0;
    int32_t folderMatched = 0;
    CountFolderPresets(*child, query, folderTotal, folderMatched);
    total -= folderTotal;
    matched -= folderMatched;
  }
}

YString YPresetWindow::FormatFolderCaption(const YString& name, int32_t matched, int32_t total, bool search) {
  // Folder names are the user's text: escaped before they join the markup.
  YFormat format(YString::FromCString(search ? "<p singleline=1>{0} <alpha value=120><i>({1} of {2})"
                                             : "<p singleline=1>{0} <alpha value=120><i>({1})"));
  format << EscapeXmlText(name);
  if (search) format << int64_t(matched);
  format << int64_t(total);
  return format.GetText();
}

void YPresetWindow::UpdateFolderCaptions(YPresetFolderNode* node, const YTextSearchQuery* query) {
  const YString name = node->parent == nullptr ? YString::FromCString("Root") : node->Name;
  int32_t total = 0;
  int32_t matched = 0;
  CountFolderCaption(*node, query, total, matched);
  YCaptionRef caption(YString(), CaptionLineFlags);
  caption.Edit().SetFormattedText(FormatFolderCaption(name, matched, total, query != nullptr));
  caption.Edit().BlockAlignment = YCaption::BlockLeft;
  node->caption = caption;
  for (YTreeNode* child : node->children) UpdateFolderCaptions(static_cast<YPresetFolderNode*>(child), query);
}

int32_t YPresetWindow::FillPresetList(bool subtree, const YTextSearchQuery* query) {
  YXmlNode* folder = const_cast<YXmlNode*>(CurrentFolder->Element);
  YListItemArray* entries = List->GetEntries();
  YPresetable* owner = Manager.Owner;
  NameSet accepted;
  int32_t changed = 0;
  int32_t widest = 0;
  YListMeasuringDrawer measuring(this);
  const YHashedName nameKey = Key("name");
  const YHashedName infoKey = Key("info");
  const YHashedName favouriteKey = Key("Favourite");
  const auto visit = [&](YXmlNode* preset) {
    if (!SameText(preset->GetName(), "preset")) return;
    if (ShowFavouritesOnly && !preset->HasAttribute(favouriteKey)) return;
    if (NamedPresets) {
      if (query != nullptr) {
        YString text = preset->GetAttributeText(nameKey, YString());
        text.Append(u' ');
        text.Append(preset->GetAttributeText(infoKey, YString()).View());
        if (!query->Matches(text)) return;
      } else if (!AutoOpen) {
        YString name = preset->GetAttributeText(nameKey, YString());
        if (accepted.Contains(name)) {
          for (int32_t attempt = 0; attempt < RenameAttempts && accepted.Contains(name); ++attempt)
            name = NextName(name);
          preset->SetAttribute(nameKey, YVariant(name));
          ++changed;
        }
        accepted.Add(name);
      }
    }
    if (owner == nullptr) return;
    YCaptionRef caption(YString(), CaptionLineFlags);
    caption.Edit().BlockAlignment = YCaption::BlockLeft;
    bool listed = false;
    if (owner->CaptionNeedsContent() && preset->HasAttribute(Key("compressed"))) {
      YXmlNode data;
      YPresetStore::GetPresetData(*preset, data);
      listed = ReadPresetCaption(*owner, data, caption, AsPresetWindow(this));
    } else {
      listed = ReadPresetCaption(*owner, *preset, caption, AsPresetWindow(this));
    }
    if (!listed) return;
    // The heart marks a favourite beside its text; an owner's picture stays.
    const bool picture = (caption.Get()->Flags & YCaption::FlagImage) != 0;
    if (NamedPresets && !picture && preset->HasAttribute(favouriteKey)) caption.Edit().SetIcon(HeartIcon);
    widest = std::max(widest, caption.Get()->GetWidth(caption, measuring.Get()));
    entries->Add(new YPresetListEntry(caption, preset));
  };
  if (subtree) {
    for (YXmlNode* node = folder->GetFirstSubItem(); node != nullptr; node = NextBelow(node, folder)) visit(node);
  } else {
    for (YXmlNode* node = folder->GetFirstSubItem(); node != nullptr; node = node->GetNext()) visit(node);
  }
  List->columnWidth = widest + 10;
  if (Sorted) entries->SortByName();
  return changed;
}

void YPresetWindow::Refresh(const YRect* rect) {
  Invalidate(rect);
  if (Tree == nullptr || List == nullptr || RootFolder == nullptr) return;
  const int32_t kept = List->GetCurrent();
  List->GetEntries()->Clear();
  Tree->SetTreeFlag(YTreeControl::OpenOnClick, AutoOpen);
  YPresetFolderNode* folder = Tree->GetSelected();
  if (folder == nullptr) {
    Tree->SelectNode(RootFolder);
    folder = RootFolder;
  }
  CurrentFolder = folder;

  const YString searchText = Search != nullptr ? Search->GetText() : YString();
  std::unique_ptr<YPresetSearch> query;
  if (!searchText.IsEmpty()) query = std::make_unique<YPresetSearch>(searchText);
  UpdateFolderCaptions(RootFolder, query.get());

  bool spans = false;
  int32_t changed = 0;
  if (query != nullptr || (AutoOpen && folder != RootFolder)) {
    spans = folder->Element->FindSubItem(YString::FromCString("Directory")) != nullptr;
    changed = FillPresetList(true, query.get());
  } else {
    changed = FillPresetList(false, query.get());
  }
  if (changed > 0) {
    ++RenameSaves;
    Manager.SaveStore();
  }

  List->SetOption(YListBox::ComputeColumns, true);
  if (kept >= 0 && kept < List->GetCount()) List->SetSelectedIndex(kept, false);
  // Sorted rows say nothing about the store's order: they do not move.
  List->SetOption(YListBox::ItemsMovable, !spans && !Sorted);
  List->Refresh();

  const bool exchange = folder != RootFolder && SameText(folder->Name, YPresetStore::ExchangeFolderName);
  const bool hasEntries = List->GetCount() > 0;
  if (FolderAdd != nullptr) FolderAdd->Enable(!exchange);
  if (FolderImport != nullptr) FolderImport->Enable(!exchange);
  if (FolderRename != nullptr) FolderRename->Enable(folder != RootFolder);
  if (FolderDelete != nullptr) FolderDelete->Enable(folder != RootFolder);
  for (YButton* button : {PresetLoad, PresetRename, PresetReplace, PresetDelete, PresetSubmit})
    if (button != nullptr) button->Enable(hasEntries);
  ShowPresetInfo();
}
