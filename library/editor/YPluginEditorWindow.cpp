#include "editor/YPluginEditorWindow.h"

#include <algorithm>
#include <cstdint>

#include "core/YEventLock.h"
#include "graphics/YStyleBase.h"
#include "gui/controls/YMessageBox.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

YPluginEditorWindow::YPluginEditorWindow(YControl* parent, const YString& name, YAudioPlugin* owner)
    : YControl(parent, name), plugin(owner) {
  controlType = TypeWindow;
  if (plugin != nullptr && !plugin->WantsEditorKeyboardInput()) YWindows::SetWindowKeyboardInput(this, false);
  YWindows::GetTickEvent().AddHandler(this, &YPluginEditorWindow::OnGuiTick);
  noticeEvent.AddHandler(this, &YPluginEditorWindow::ShowStateNotice);
}

YPluginEditorWindow::~YPluginEditorWindow() {
  {
    // The tick may run the event meanwhile.
    YEventLocker lock;
    YEvent<YEventArgs>& tick = YWindows::GetTickEvent();
    if (IsListeningTo(&tick)) {
      tick.Disconnect(this);
      RemoveEvent(&tick);
    }
  }
  noticeEvent.CancelPending();
  YWindows::SetWindowKeyboardInput(this, true);
}

void YPluginEditorWindow::OnWindowSizeApplied(YPoint oldSize, YPoint newSize) {
  static_cast<void>(oldSize);
  if (newSize == lastSize) return;
  lastSize = newSize;
  // A size the host (or a window manager) gave the window is the host's
  // already: passed back as a request, a host that resizes late would get
  // each of its own sizes back and the two would chase each other.
  if (plugin == nullptr || YWindows::IsFollowingGivenSize()) return;
  if (YAudioPluginInterface* face = plugin->GetOutermostPlugin().PluginInterface)
    face->ChangeEditorSize(newSize.X, newSize.Y);
}

void YPluginEditorWindow::OnGuiTick(YEventArgs*) {
  if (plugin == nullptr) return;
  plugin->OnGuiTick();
  if (!HasNativeWindow()) return;
  const YString notice = plugin->TakeStateNotice();
  if (notice.IsEmpty()) return;
  // A newer notice waiting for the same post replaces the older one.
  pendingNotice = notice;
  noticeEvent.ExecuteLaterOnce(nullptr, YEventArgs{nullptr, this, 0});
}

void YPluginEditorWindow::ShowStateNotice(YEventArgs*) {
  // Nothing of this window is touched once the box is open: the host may
  // close the editor meanwhile.
  const YString notice = pendingNotice;
  pendingNotice = YString();
  ShowInformationMessage(this, YCaptionRef(notice, 0), YString::FromCString(StateNoticeTitle));
}

void YPluginEditorWindow::PrepareForHost(bool fitToScreen) {
  Clear(Flag::MoveToScreenCenter);
  Clear(Flag::AutoSaveState);
  Clear(Flag::CloseOnEscape);
  styleFlags = StyleShowHelp;
  SetFocus();
  if (fitToScreen) {
    if (auto* module = dynamic_cast<YWindowsModule*>(guiModule))
      module->EnsureWindowFitsTheScreen(this, true, FitMarginX, FitMarginY);
  }
  BuildTabChain();
  YControl::UpdateLayout();
}

void YPluginEditorWindow::OpenNativeWindow(bool standalone) { CreateNativeWindowInPlace(standalone, !standalone); }

void YPluginEditorWindow::DetachFromHost() {
  OnCloseWindow();
  YControl::SetHostWindow(0);
  DetachNativeWindow();
}

void YPluginEditorWindow::EndDialogs() {
  if (HasWindowSystem()) GetWindowSystem()->EndModalLoopsOf(this);
}

bool YPluginEditorWindow::HoldLayout() {
  const bool laidOut = root->Has(Flag::LaidOut);
  root->Clear(Flag::LaidOut);
  return laidOut;
}

void YPluginEditorWindow::RestoreLayout(bool laidOut) { root->Set(Flag::LaidOut, laidOut); }

void YPluginEditorWindow::RefreshLayout() {
  Clear(Flag::MinimalSizeComputed);
  ComputeMinimalSize();
  YControl::UpdateLayout();
}

double YPluginEditorWindow::GetScaleFactor() const {
  YStyleBase* windowStyle = GetStyle();
  return windowStyle != nullptr ? windowStyle->GetScale() : 1.0;
}

YPoint YPluginEditorWindow::GetWorkAreaSize() const {
  YWindowSystem* system = YWindows::GetWindowSystem();
  if (system == nullptr) return YPoint{INT32_MAX, INT32_MAX};
  const YRect area = system->GetWorkArea(nullptr);
  return YPoint{int32_t(std::clamp<int64_t>(area.GetWidth(), 0, INT32_MAX)),
                int32_t(std::clamp<int64_t>(area.GetHeight(), 0, INT32_MAX))};
}

void YPluginEditorWindow::RequestSize(YPoint requested) {
  // Not laid out: the size is only stored, and the next layout pass sizes
  // the window afresh from it.
  Clear(Flag::LaidOut);
  SetSize(requested.X, requested.Y);
}
