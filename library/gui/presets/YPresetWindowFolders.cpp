// The preset window's folder commands: folders are "Directory" records of
// the store, each with its node in the window's folder tree. Every change
// is saved at once.

#include <memory>

#include "core/YException.h"
#include "core/YFormat.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YMessageBox.h"
#include "gui/presets/YPresetManager.h"
#include "gui/presets/YPresetWindow.h"
#include "system/YHashedName.h"
#include "system/YXmlEntities.h"
#include "system/YXmlNode.h"

namespace {

constexpr char FolderElement[] = "Directory";
constexpr char NewFolderPrompt[] = "Enter the name of the new folder";
// The blank at the end is the proposal's: a typed name follows it.
constexpr char NewFolderName[] = "New folder ";
constexpr char RenameFolderPrompt[] = "Enter the new name of the folder";
constexpr char DeleteFolderQuestion[] =
    "Are you sure you want to delete the selected folder <cred>{0}</cred> including all its presets and sub-folders?";

const YHashedName& FolderNameKey() {
  static const YHashedName key = YHashedName::FromAscii("Name");
  return key;
}

}  // namespace

YString YPresetWindow::FormatDeleteFolderQuestion(const YString& name) {
  // The folder name is the user's text: escaped before it joins the markup.
  YFormat question{YString(DeleteFolderQuestion)};
  question << EscapeXmlText(name);
  return question.GetText();
}

void YPresetWindow::OnAutoOpen() { Tree->SetTreeFlag(YTreeControl::OpenOnClick, AutoOpen); }

void YPresetWindow::OnOpenAll() {
  Tree->SetSubtreeOpen(RootFolder, true);
  Tree->Refresh();
}

void YPresetWindow::OnCloseAll() {
  YPresetFolderNode* root = RootFolder != nullptr ? RootFolder : Tree->GetRoot();
  Tree->SetSubtreeOpen(root, false);
  if (RootFolder != nullptr) {
    // The window's root is the tree's: it has no ancestors to close first.
    RootFolder->SetOpen(true);
  }
  Tree->Refresh();
}

void YPresetWindow::OnNewFolder() {
  YPresetFolderNode* parentNode = Tree->GetSelected();
  if (parentNode == nullptr) return;
  try {
    YString name = YString(NewFolderName);
    if (!EditDialog(this, YString(NewFolderPrompt), name, true)) return;
    YXmlNode& parentElement = const_cast<YXmlNode&>(*parentNode->Element);
    YXmlNode& element = parentElement.AddSubItem(YString(FolderElement));
    element.SetAttribute(FolderNameKey(), YVariant(name));
    auto node = std::make_unique<YPresetFolderNode>();
    node->flags = YPresetFolderNode::FolderFlags;
    node->Element = &element;
    node->Name = name;
    YPresetFolderNode* added = static_cast<YPresetFolderNode*>(parentNode->AddChild(node.release()));
    Manager.SaveStore();
    Tree->SelectNode(added);
    Tree->EnsureNodeVisible(added);
    Tree->Invalidate();
    Tree->Refresh();
    Refresh();
  } catch (const YException& error) {
    ReportFailure(error.GetMessage(), true);
  }
}

void YPresetWindow::OnRenameFolder() {
  YPresetFolderNode* node = Tree->GetSelected();
  if (node == nullptr) return;
  try {
    YString name = node->Name;
    if (!EditDialog(this, YString(RenameFolderPrompt), name, true)) return;
    const_cast<YXmlNode&>(*node->Element).SetAttribute(FolderNameKey(), YVariant(name));
    node->Name = name;
    Manager.SaveStore();
    Tree->Refresh();
    Refresh();
  } catch (const YException& error) {
    ReportFailure(error.GetMessage(), true);
  }
}

void YPresetWindow::OnDeleteFolder() {
  YPresetFolderNode* node = Tree->GetSelected();
  if (node == nullptr || node == RootFolder || node->GetParent() == nullptr) return;
  try {
    YCaptionRef message;
    message.Edit().SetFormattedText(FormatDeleteFolderQuestion(node->Name));
    if (!AskYesNoQuestion(this, message, false)) return;
    YPresetFolderNode* parentNode = node->GetParent();
    YXmlNode* element = const_cast<YXmlNode*>(node->Element);
    element->GetParent()->RemoveSubItem(element, false);
    if (CurrentFolder != nullptr && (CurrentFolder == node || CurrentFolder->IsBelow(node))) CurrentFolder = nullptr;
    Tree->RemoveFolder(node);
    Manager.SaveStore();
    Tree->SelectNode(parentNode);
    Tree->EnsureNodeVisible(parentNode);
    Tree->Invalidate();
    Tree->Refresh();
    Refresh();
  } catch (const YException& error) {
    ReportFailure(error.GetMessage(), true);
  }
}
