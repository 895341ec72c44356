// What the editor's multiparameter controls ask of the plug-in.

#include "core/YEventQueue.h"
#include "plugin/YAudioPlugin.h"

void YAudioPlugin::BeginMultiParameterPulse() {
  GetSetupLock().Enter();
  GetProcessingLock().Enter();
  Undo.UndoStoreSettings(false);
}

void YAudioPlugin::EndMultiParameterPulse() {
  YEventQueue::GetGlobal().ExecuteAll();
  GetProcessingLock().Leave();
  GetSetupLock().Leave();
}
