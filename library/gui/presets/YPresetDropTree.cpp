#include "gui/presets/YPresetDropTree.h"

#include <climits>

#include "gui/presets/YPresetManager.h"
#include "gui/presets/YPresetWindow.h"
#include "system/YXmlNode.h"

namespace {

constexpr char PresetDragName[] = "preset";

}  // namespace

YPresetDropTree::YPresetDropTree(YPresetWindow* window, YControl* parent, const YString& name)
    : YPresetTree(parent, name), Window(window) {}

bool YPresetDropTree::OnDragOver(YControl* /*source*/, const YString& name, YPoint point) {
  if (name.CompareNoCaseNoAccents(0, YTextView(PresetDragName), 0, INT32_MAX) != 0) return false;
  YPresetFolderNode* node = static_cast<YPresetFolderNode*>(GetRowNode(RowAt(point)));
  if (node == nullptr) return false;
  // Selected without notification: the list keeps the dragged preset.
  SelectNode(node);
  return true;
}

bool YPresetDropTree::OnDrop(YControl* /*source*/, const YString& /*name*/, YPoint point) {
  YPresetFolderNode* node = static_cast<YPresetFolderNode*>(GetRowNode(RowAt(point)));
  if (node == nullptr) return false;
  if (Window != nullptr) Window->Manager.MovePresetToFolder(*Window, *node);
  return true;
}

void YPresetManager::MovePresetToFolder(YPresetWindow& window, YPresetFolderNode& node) {
  const YPresetListEntry* entry = window.List->GetEntry(window.List->GetCurrent());
  if (entry == nullptr || node.Element == nullptr) return;
  YXmlNode* preset = entry->Preset;
  YXmlNode* target = const_cast<YXmlNode*>(node.Element);
  // Dropped on its own folder, the preset moves to the folder's end.
  preset->GetParent()->RemoveSubItem(preset, true);
  target->AppendSubItem(preset);
  SaveStore();
}
