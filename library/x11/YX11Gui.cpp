#include "x11/YX11Gui.h"

#include <algorithm>
#include <memory>

#include "gui/YControl.h"
#include "gui/YTimer.h"
#include "gui/selector/YDirectoryTree.h"
#include "gui/selector/YFileListControl.h"
#include "gui/selector/YFileSelector.h"
#include "gui/colors/YColorEditor.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/editors/YEnvelopeMenuTools.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YSignalGeneratorEditor.h"
#include "gui/presets/YNewPresetDialog.h"
#include "gui/styles/YStyleCreation.h"
#include "x11/YDrawerOpenGL.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11HostWindows.h"
#include "x11/YX11WarningBox.h"
#include "x11/YX11WindowSystem.h"
#include "presets/YNewPresetQuestion.h"
#include "system/YLibraryState.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace {

// The GUI tick as a GUI timer.
class TickTimer : public YTimer {
 public:
  void OnTimer() override { YWindows::OnTimer(); }
};

struct Installation {
  int32_t Count = 0;
  std::unique_ptr<YX11EventLoop> Loop;
  std::unique_ptr<YX11GuiServices> Services;
};

Installation& Installed() {
  static Installation installation;
  return installation;
}

}  // namespace

YX11GuiServices::YX11GuiServices(YX11EventLoop& loop) : loop(loop) {}

YX11GuiServices::~YX11GuiServices() = default;

void YX11GuiServices::ReleaseGlobalOpenGL() { YDrawerOpenGL::ReleaseGlobalOpenGL(); }

int32_t YX11GuiServices::TurnEventLoop() {
  // A host's idle call is a host's turn like its run loop's callbacks: a
  // modal opened in it waits on the turn's fiber, never on the host's stack.
  // The job may end after this returns (its wait answered on a later turn):
  // the count lives beside it.
  const auto handled = std::make_shared<int32_t>(0);
  loop.RunHostTurn([&turned = loop, handled] { *handled = turned.RunOnce(0); });
  return *handled;
}

void YX11GuiServices::RunHostTurn(const std::function<void()>& job) { loop.RunHostTurn(job); }

bool YX11GuiServices::IsLiveWindow(uintptr_t window) {
  return YX11IsLiveWindow(dynamic_cast<YX11WindowSystem*>(YWindows::GetWindowSystem()), window);
}

// Windows draw through OpenGL while the GPU mode is not 0 and their set-up
// succeeds; otherwise through the software drawer.
std::unique_ptr<YWindowSystem> YX11GuiServices::CreateWindowSystem() {
  auto system = std::make_unique<YX11WindowSystem>(loop);
  system->InstallOpenGL();
  return system;
}

void YX11GuiServices::StartTick(uint32_t periodMilliseconds) {
  if (!tick) tick = std::make_unique<TickTimer>();
  tick->Start(periodMilliseconds);
  tickPeriod = periodMilliseconds;
}

void YX11GuiServices::StopTick() {
  tick.reset();
  tickPeriod = 0;
}

YControl* YX11GuiServices::CreatePseudoRoot(YWindowsModule& module) {
  auto* root = new YControl();
  root->guiModule = &module;
  root->Set(YControl::Flag::PseudoRoot);
  pseudoRoots.push_back(root);
  return root;
}

void YX11GuiServices::DeleteControl(YControl* control) {
  std::erase(pseudoRoots, control);
  // A warning's box open on this desktop goes before the desktop does.
  if (auto* system = dynamic_cast<YX11WindowSystem*>(YWindows::GetWindowSystem()))
    if (YX11WarningBox* box = system->GetWarningBox()) box->CloseOn(control);
  delete control;
}
YStyleBase* YX11GuiServices::GetStyle(YControl* window) { return window->GetStyle(); }
void YX11GuiServices::DropStyleData(YControl* window) { window->DropStyleData(); }
void YX11GuiServices::RefitLayout(YControl* window) { window->RefitLayout(); }
void YX11GuiServices::UpdateLayout(YControl* window) { window->UpdateLayout(); }

YPoint YX11GuiServices::ComputeMinimalSize(YControl* window) {
  window->ComputeMinimalSize();
  return window->minimalSize;
}

void YX11GuiServices::Invalidate(YControl* control) { control->Invalidate(); }
void YX11GuiServices::FlushDirtyRegion(YControl* window) { window->FlushDirtyRegion(); }
YControl* YX11GuiServices::GetControlUnderMouse() {
  auto* system = dynamic_cast<YX11WindowSystem*>(YWindows::GetWindowSystem());
  if (system == nullptr) return nullptr;
  YPoint point;
  YControl* window = system->GetWindowUnderPointer(point);
  return window != nullptr ? window->GetControlAt(point, false) : nullptr;
}

void YX11GuiServices::CreateStyle(YWindowsModule& module, const YXmlNode* settings) {
  ::CreateStyle(module, settings);
}

void YX11Gui::Install() {
  Installation& installed = Installed();
  if (installed.Count++ > 0) return;
  installed.Loop = std::make_unique<YX11EventLoop>();
  installed.Loop->SetWaitLock(&YLibraryState::Get().GuiLock);
  installed.Services = std::make_unique<YX11GuiServices>(*installed.Loop);
  YTimerService::SetCurrent(installed.Loop.get());
  YWindows::SetGuiServices(installed.Services.get());
  // Descriptions name the standard controls, the graph editor, the file
  // selector's parts and the colour editor's: their makers are known before
  // the first window is built (the colour editor's also make the style's
  // configuration window).
  RegisterStandardControlMakers();
  RegisterGraphEditorMaker();
  InstallEnvelopeMenuTools();
  RegisterSignalGeneratorEditorMaker();
  RegisterDirectoryTreeMaker();
  RegisterFileListMaker();
  RegisterFileSelectorMaker();
  RegisterColorEditorMakers();
  // Owners that store a new preset ask for its name in the dialog.
  InstallNewPresetDialog();
}

void YX11Gui::Uninstall() {
  Installation& installed = Installed();
  if (installed.Count == 0 || --installed.Count > 0) return;
  if (GetNewPresetQuestion() == &AskNewPresetInDialog) SetNewPresetQuestion(nullptr);
  if (YWindows::GetGuiServices() == installed.Services.get()) YWindows::SetGuiServices(nullptr);
  if (YTimerService::GetCurrent() == installed.Loop.get()) YTimerService::SetCurrent(nullptr);
  installed.Services.reset();
  installed.Loop.reset();
}

YX11EventLoop* YX11Gui::GetEventLoop() { return Installed().Loop.get(); }
YX11GuiServices* YX11Gui::GetServices() { return Installed().Services.get(); }
