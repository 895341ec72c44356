// YAudioPluginAAXAdapter's editor operations: the plug-in asks the host's
// view for a new size, and presses on parameter controls reach the host's
// own parameter handling.

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "hosts/aax/YAAXGUI.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "plugin/YAudioPlugin.h"

bool YAudioPluginAAXAdapter::ChangeEditorSize(int32_t width, int32_t height) {
  return YGuard("YAudioPluginAAXAdapter::ChangeEditorSize", false, [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (GUI == nullptr || plugin == nullptr || !plugin->HasEditorWindow()) return false;
    // The host's resize may call back into the editor, which asks again.
    GuardHold hold(ResizeGuard);
    if (!hold.IsTaken()) return false;
    if (AAX_IViewContainer* container = GUI->GetViewContainer()) {
      AAX_Point size{float(height), float(width)};
      container->SetViewSize(size);
    }
    // The host answers with its own resize of the view, not here.
    return false;
  });
}

void YAudioPluginAAXAdapter::TouchAutomation(int32_t index, YParameterGestureArgs& event) {
  YGuard("YAudioPluginAAXAdapter::TouchAutomation", [&] {
    YAudioPlugin* plugin = GetPlugin();
    // Without an open view no control can be touched.
    if (GUI == nullptr || plugin == nullptr || !plugin->HasEditorWindow()) return;
    int32_t count = 0;
    {
      YLocker lock(&plugin->GetParameterList().GetLock());
      count = plugin->GetHostParameterCount();
    }
    if (index < 0 || index >= count) return;
    AAX_IViewContainer* container = GUI->GetViewContainer();
    if (container != nullptr && event.Kind >= MouseLeftDown && event.Kind <= MouseMiddleUp) {
      uint32_t modifiers = 0;
      container->GetModifiers(&modifiers);
      const bool secondary = event.Kind != MouseLeftDown && event.Kind != MouseLeftUp;
      if (secondary) modifiers |= AAX_eModifiers_SecondaryButton;
      const Identifier identifier = IdentifierFromIndex(index);
      if (event.Kind <= MouseMiddleDown)
        container->HandleParameterMouseDown(identifier.Text, modifiers);
      else
        container->HandleParameterMouseUp(identifier.Text, modifiers);
    }
    YAudioPluginInterface::TouchAutomation(index, event);
  });
}
