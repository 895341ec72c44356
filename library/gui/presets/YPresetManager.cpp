#include "gui/presets/YPresetManager.h"

#include <algorithm>
#include <climits>

#include "core/YException.h"
#include "core/YGuard.h"
#include "core/YRandom.h"
#include "gui/YControl.h"
#include "gui/presets/YPresetFolderNode.h"
#include "gui/presets/YPresetWindow.h"
#include "presets/YPresetable.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"
#include "windows/YClipboard.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

namespace {

constexpr uint8_t AltKey = 0x20;

// Sets the preset mark on a root for as long as the owner loads.
class PresetMark {
 public:
  explicit PresetMark(YXmlNode& root) : Root(root) {
    Root.SetFlags(uint8_t(Root.GetFlags() | YXmlNode::PresetDocument));
  }
  ~PresetMark() { Root.SetFlags(uint8_t(Root.GetFlags() & ~YXmlNode::PresetDocument)); }
  PresetMark(const PresetMark&) = delete;
  PresetMark& operator=(const PresetMark&) = delete;

 private:
  YXmlNode& Root;
};

bool AltHeld() {
  YWindowSystem* system = YWindows::GetWindowSystem();
  return system != nullptr && (system->GetInputState() & AltKey) != 0;
}

bool IsRandomizerFolder(const YString& name) {
  return YPresetStore::SameName(name, YTextView(YPresetStore::RandomizerFolderName)) ||
         YPresetStore::SameName(name, YTextView(YPresetStore::RandomizerMultiFolderName));
}

const YHashedName& ManagerNameKey() {
  static const YHashedName key = YHashedName::FromAscii("name");
  return key;
}

const YHashedName& ManagerFolderNameKey() {
  static const YHashedName key = YHashedName::FromAscii("Name");
  return key;
}

}  // namespace

YPresetManager::YPresetManager() : DefaultCaption(YString::FromCString("Presets")) {}

YPresetManager::~YPresetManager() { delete Window; }

void YPresetManager::ShowPresetWindow(YControl* asking) {
  if (Window != nullptr && Window->IsShownWithSize()) {
    YPresetWindow* shown = Window;
    Window = nullptr;
    delete shown;
    return;
  }
  if (asking == nullptr) return;
  auto* made = new YPresetWindow(*this, asking);
  delete Window;
  Window = made;
  YControl* askingWindow = asking->root;
  if (askingWindow != nullptr && askingWindow->Has(YControl::Flag::WindowOpen)) {
    Window->Open();
  } else {
    Window->ShowWindow();
  }
}

void YPresetManager::SetPresetType(YPresetable* owner, const YString& presetType, YControl* refreshControl) {
  Owner = owner;
  RefreshControl = refreshControl;
  if (SameName(PresetType, presetType.View())) return;
  Root.Clear();
  Root.SetName(YString());
  PresetType = presetType;
  StoreUnreadable = false;
}

void YPresetManager::AfterOwnerLoaded() {
  OnPresetLoaded.ExecuteImmediately(YEventArgs{.Sender = RefreshControl});
  if (RefreshControl == nullptr) return;
  RefreshControl->ComputeMinimalSize();
  RefreshControl->UpdateLayout();
}

bool YPresetManager::ApplyPreset(YXmlNode& preset, YPresetWindow* window) {
  if (PresetType.IsEmpty() || Owner == nullptr) return false;
  bool taken = false;
  if (preset.HasAttribute(YHashedName::FromAscii("compressed"))) {
    YXmlNode data;
    GetPresetData(preset, data);
    CopySharedAttributes(preset, data);
    PresetMark mark(data);
    try {
      taken = Owner->LoadPreset(data, window);
    } catch (const YException&) {
      taken = false;
    }
  } else {
    PresetMark mark(*preset.GetRoot());
    try {
      taken = Owner->LoadPreset(preset, window);
    } catch (const YException&) {
      taken = false;
    }
  }
  if (taken) AfterOwnerLoaded();
  return taken;
}

void YPresetManager::MakeCurrent(const YXmlNode& preset, const YPresetList& list) {
  CurrentPreset.Id = GetPresetPath(preset, list);
  CurrentPreset.Name = preset.GetAttributeText(ManagerNameKey(), YString());
}

bool YPresetManager::StepPreset(YPresetWindow* window, int32_t step) {
  if (PresetType.IsEmpty()) return false;
  LoadPresets();
  YPresetList list;
  CollectPresets(Root, list, true);
  const int32_t count = list.GetCount();
  if (count == 0) return false;
  int64_t index = int64_t(FindPresetIndex(Root, list, CurrentPreset.Id)) + step;
  if (index < 0) {
    index += int64_t(100) * count;
    if (index < 1) index = 0;
  }
  YXmlNode& preset = *list[int32_t(index % count)];
  ApplyPreset(preset, window);
  MakeCurrent(preset, list);
  UpdatePresetButton();
  return true;
}

bool YPresetManager::LoadRandomPreset(YPresetWindow* window) {
  if (PresetType.IsEmpty()) return false;
  LoadPresets();
  YPresetList list;
  CollectPresets(Root, list, true);
  const uint32_t count = uint32_t(list.GetCount());
  if (count == 0) return false;
  uint32_t index = 0;
  for (int32_t draw = 0; draw < RandomDraws; ++draw) {
    index = uint32_t(YRandom::NextState() >> 16) % count;
    if (!SameName(GetPresetPath(*list[int32_t(index)], list), CurrentPreset.Id.View())) break;
  }
  YXmlNode& preset = *list[int32_t(index)];
  ApplyPreset(preset, window);
  MakeCurrent(preset, list);
  UpdatePresetButton();
  OnRandomPresetLoaded.ExecuteImmediately(YEventArgs{.Sender = this});
  return true;
}

bool YPresetManager::ClipboardCopy(YPresetWindow* window) {
  if (PresetType.IsEmpty() || Owner == nullptr) return false;
  return YGuard("YPresetManager::ClipboardCopy", false, [&] {
    YXmlNode document(PresetType);
    Owner->SavePreset(document, 0, window, true, YString());
    ClipboardCopyXml(document, !AltHeld());
    return true;
  });
}

bool YPresetManager::ClipboardPaste(YPresetWindow* window) {
  if (PresetType.IsEmpty() || Owner == nullptr) return false;
  return YGuard("YPresetManager::ClipboardPaste", false, [&] {
    YXmlNode document;
    ClipboardPasteXml(document);
    if (!Owner->LoadPreset(document, window)) return false;
    AfterOwnerLoaded();
    return true;
  });
}

void YPresetManager::BuildFolderTree(YPresetFolderNode& node, const YXmlNode& element) {
  node.Element = &element;
  YArray<std::unique_ptr<YPresetFolderNode>, 4> folders;
  for (const YXmlNode* child = element.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (!IsFolderElement(*child)) continue;
    const YString name = child->GetRequiredAttribute(ManagerFolderNameKey()).ToString();
    if (IsRandomizerFolder(name)) continue;
    auto folder = std::make_unique<YPresetFolderNode>();
    folder->flags = YPresetFolderNode::FolderFlags;
    folder->depth = node.depth + 1;
    folder->Name = name;
    BuildFolderTree(*folder, *child);
    folders.Add(std::move(folder));
  }
  folders.Sort([](const std::unique_ptr<YPresetFolderNode>& left, const std::unique_ptr<YPresetFolderNode>& right) {
    return right->Name.CompareNoCaseNoAccents(0, left->Name, 0, INT32_MAX) < 0;
  });
  for (int32_t i = 0; i < folders.GetCount(); ++i) node.AddChild(folders[i].release());
}

void YPresetManager::GenerateRandomSettings() { RandomizeByPresets(); }
