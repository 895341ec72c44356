// YPluginGuiWindow: the right click's main menu, and what the window offers
// its plug-in while it lives (the owner of the core's boxes, the input state).

#include "editor/YControlHelp.h"
#include "editor/YEditorMainMenu.h"
#include "editor/YPluginGuiWindow.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginMB.h"

void YPluginGuiWindow::ConnectEditorServices() {
  onRightClick.AddHandler(this, &YPluginGuiWindow::OnMainMenu);
  if (plugin == nullptr) return;
  plugin->EditorWindow = this;
  if (auto* multiband = dynamic_cast<YAudioPluginMB*>(plugin)) {
    editorInput = std::make_unique<YControlInput>(*this);
    multiband->EditorInput = editorInput.get();
  }
}

void YPluginGuiWindow::DisconnectEditorServices() {
  if (plugin == nullptr) return;
  if (plugin->EditorWindow == this) plugin->EditorWindow = nullptr;
  if (auto* multiband = dynamic_cast<YAudioPluginMB*>(plugin)) {
    if (multiband->EditorInput == editorInput.get()) multiband->EditorInput = nullptr;
  }
  editorInput.reset();
}

void YPluginGuiWindow::OnMainMenu(YControlPointArgs* /*args*/) { ShowEditorMainMenu(*this); }
