#include "hosts/aax/YAAXGUI.h"

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "gui/YControl.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YGuiTick.h"
#include "system/YModule.h"
#include "windows/YGuiServices.h"
#include "windows/YWindows.h"

YAAXGUI::~YAAXGUI() {
  YGuard("YAAXGUI::~YAAXGUI", [&] {
    // The GUI tick's lock before the editor's, in the order the plug-in's
    // own destruction and the other hosts' view calls take them: the other
    // order could deadlock against a tick or a set-up call on another thread.
    YLocker tick(&YGuiTick::GetLock());
    if (Effect != nullptr) {
      Effect->GUI = nullptr;
      if (YAudioPlugin* plugin = Effect->GetPlugin()) plugin->DestroyPluginWindow();
      Effect = nullptr;
    }
  });
  YGuard("YAAXGUI::~YAAXGUI", [&] {
    if (Module) YModuleDecRef(Module);
  });
}

YControl* YAAXGUI::GetWindowControl() const {
  YAudioPlugin* plugin = Effect != nullptr ? Effect->GetPlugin() : nullptr;
  return plugin != nullptr ? dynamic_cast<YControl*>(plugin->GetEditorWindow()) : nullptr;
}

void YAAXGUI::CreateViewContents() {
  YGuard("YAAXGUI::CreateViewContents", [&] {
    if (Effect != nullptr) return;
    auto* adapter = dynamic_cast<YAudioPluginAAXAdapter*>(GetEffectParameters());
    if (adapter == nullptr) return;
    Effect = adapter;
    adapter->GUI = this;
    if (YAudioPlugin* plugin = adapter->GetPlugin()) plugin->CreateEditor();
  });
}

void YAAXGUI::CreateViewContainer() {
  YGuard("YAAXGUI::CreateViewContainer", [&] {
    CreateViewContents();
    const uintptr_t parent = reinterpret_cast<uintptr_t>(GetViewContainerPtr());
    YAudioPlugin* plugin = Effect != nullptr ? Effect->GetPlugin() : nullptr;
    if (parent == 0 || GetViewContainerType() != AAX_eViewContainer_Type_NativeWindow || plugin == nullptr ||
        !plugin->HasEditorWindow())
      return;
    // A container whose window does not exist would leave the editor's
    // window on the root: it stays unshown, as for other container types.
    YGuiServices* gui = YWindows::GetGuiServices();
    if (gui == nullptr || !gui->IsLiveWindow(parent)) return;
    plugin->OpenEditorWindow(false);
    plugin->GetEditorWindow()->SetHostWindow(parent);
    plugin->SetEditorAttached(true);
    if (YControl* window = GetWindowControl()) window->ShowWindow();
  });
}

void YAAXGUI::DeleteViewContainer() {
  YGuard("YAAXGUI::DeleteViewContainer", [&] {
    YAudioPlugin* plugin = Effect != nullptr ? Effect->GetPlugin() : nullptr;
    if (plugin != nullptr && plugin->HasEditorWindow()) plugin->SetEditorAttached(false);
  });
}

AAX_Result YAAXGUI::GetViewSize(AAX_Point* size) const {
  return YGuard("YAAXGUI::GetViewSize", AAX_ERROR_NULL_OBJECT, [&]() -> AAX_Result {
    YAudioPlugin* plugin = Effect != nullptr ? Effect->GetPlugin() : nullptr;
    if (plugin == nullptr || !plugin->HasEditorWindow() || size == nullptr) return AAX_ERROR_NULL_OBJECT;
    const YControl* window = GetWindowControl();
    const YPoint extent = window != nullptr ? window->GetEffectiveSize() : YPoint{0, 0};
    size->vert = float(extent.Y);
    size->horz = float(extent.X);
    return AAX_SUCCESS;
  });
}

AAX_Result YAAXGUI::TimerWakeup() {
  YLocker tick(&YGuiTick::GetLock());
  return YGuard("YAAXGUI::TimerWakeup", AAX_SUCCESS, [&]() -> AAX_Result {
    YAudioPlugin* plugin = Effect != nullptr ? Effect->GetPlugin() : nullptr;
    if (plugin == nullptr) return AAX_SUCCESS;
    plugin->ProcessUpdate();
    if (YGuiServices* gui = YWindows::GetGuiServices()) gui->TurnEventLoop();
    return AAX_SUCCESS;
  });
}
