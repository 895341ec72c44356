// YPluginGuiWindow: the right click's main menu, and what the window offers
// its plug-in while it lives (the owner of the core's boxes, the input state).

#include "editor/YControlHelp.h"
#include "editor/YEditorMainMenu.h"
#include "editor/YEditorSettingsFiles.h"
#include "editor/YManualGenerator.h"
#include "editor/YPluginGuiWindow.h"
#include "editor/YWindowCapture.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginMB.h"
#include "plugin/YPluginDescription.h"
#include "system/YDataFolders.h"

void YPluginGuiWindow::ConnectEditorServices() {
  onRightClick.AddHandler(this, &YPluginGuiWindow::OnMainMenu);
  if (plugin == nullptr) return;
  plugin->EditorControl = this;
  plugin->MultiParameterControlsShown.AddMethodHandler(this, &YPluginGuiWindow::OnMultiParameterControlsShown);
  const YPluginDescription* description = plugin->GetPresetDescription();
  const YString vendor = YString::FromCString(YDataFolders::VendorName);
  InstallCaptionTool(description != nullptr ? description->GetCompany(vendor) : vendor);
  InstallManualGenerator();
  if (auto* multiband = dynamic_cast<YAudioPluginMB*>(plugin)) {
    editorInput = std::make_unique<YControlInput>(*this);
    multiband->EditorInput = editorInput.get();
  }
}

void YPluginGuiWindow::DisconnectEditorServices() {
  if (plugin == nullptr) return;
  if (plugin->EditorControl == this) plugin->EditorControl = nullptr;
  plugin->MultiParameterControlsShown.Disconnect(this);
  if (auto* multiband = dynamic_cast<YAudioPluginMB*>(plugin)) {
    if (multiband->EditorInput == editorInput.get()) multiband->EditorInput = nullptr;
  }
  editorInput.reset();
}

void YPluginGuiWindow::OnMainMenu(YControlPointArgs* /*args*/) { ShowEditorMainMenu(*this); }

void YPluginGuiWindow::OnWebsite(YControlPointArgs* /*args*/) { OpenProductPage(); }
void YPluginGuiWindow::OnHelp(YControlPointArgs* /*args*/) { OpenHelpPage(*this); }
void YPluginGuiWindow::OnEmail(YControlPointArgs* /*args*/) { OpenSupportMail(*this); }

void YPluginGuiWindow::OpenProductPage() {
  const YPluginDescription* description = plugin != nullptr ? plugin->GetPresetDescription() : nullptr;
  OpenWebAddress(*this, description != nullptr ? description->GetWebAddress() : YString(),
                 YEditorMainMenu::NoWebAddressText);
}
