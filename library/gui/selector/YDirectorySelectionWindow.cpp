#include "gui/selector/YDirectorySelectionWindow.h"

#include "gui/selector/YDirectoryTree.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YStatic.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t TreeMinimalSize = 300;


}  // namespace

YDirectorySelectionWindow::YDirectorySelectionWindow(YControl* parent, const YString& identifier, const YString& title,
                                                     const YString& rootPath, bool withOkCancel)
    : YControl(GetDesktopControl(parent), YString("Directory_").Append(identifier)) {
  CreateWindow(parent, title, false, YPoint{}, YPoint{}, false);
  captionText = title;
  tree = new YDirectoryTree(this, YString("tree"), rootPath, false, true);
  tree->minClientSize = YPoint{TreeMinimalSize, TreeMinimalSize};
  tree->BuildButtons(nullptr, false);
  SetClientControl(tree);
  customPanel = new YPanel(this, YString("custom"), false);
  if (withOkCancel) cancelButton = AddOkCancelButtons(this, 0, &okButton);
  (new YSideLayout(this, YSideLayout::Bottom))->AddControl(customPanel);
}

YDirectorySelectionWindow::~YDirectorySelectionWindow() = default;

YString YDirectorySelectionWindow::GetChosenPath() const { return tree->GetNodePath(tree->GetSelected()); }

bool YDirectorySelectionWindow::SaveState(YXmlNode& node) {
  YControl::SaveState(node);
  node.SetAttribute(YHashedName::FromAscii("Root"), YVariant(tree->GetNodePath(nullptr)));
  node.SetAttribute(YHashedName::FromAscii("Path"), YVariant(GetChosenPath()));
  return true;
}

void YDirectorySelectionWindow::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  if (!tree->Has(Flag::EnableSaveState)) return;
  const YHashedName rootKey = YHashedName::FromAscii("Root");
  const YHashedName pathKey = YHashedName::FromAscii("Path");
  if (node.FindAttribute(rootKey) != nullptr) tree->SetRoot(node.GetAttributeText(rootKey, YString()), false, false);
  if (node.FindAttribute(pathKey) != nullptr) {
    tree->SelectAbsolutePath(node.GetAttributeText(pathKey, YString()), false);
    tree->Clear(Flag::EnableSaveState);
  }
}
