// The plug-in's modulators: creation, the active flag and destruction.

#include "plugin/YAudioPlugin.h"

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "plugin/YDisplayFeeds.h"
#include "plugin/YLFO.h"
#include "plugin/YPluginDescription.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

bool YAudioPlugin::IsACMOn() { return GetGlobalConfiguration().ACM.load(std::memory_order_relaxed) == 1; }

const YAutomationOptions* YAudioPlugin::FindAutomationOptions() const {
  return Parent != nullptr ? Parent->FindAutomationOptions() : nullptr;
}

void YAudioPlugin::CreateModulators(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    auto created = std::make_unique<YLFO>(this);
    YLFO& lfo = *created;
    Modulators.push_back(std::move(created));
    // Notes reach the modulator's MIDI part; its links find their targets
    // with every other source's.
    Listeners.Add(&lfo);
    LinkSources.Add(&lfo);
    lfo.Index = i;
    if (i >= Options.FirstWideModulator) lfo.HostOrderBase = YLFO::WideHostOrderBase;
    lfo.InitSections();
  }
  ModulatorTotal = int32_t(Modulators.size());
  if (count > 0) {
    HasModulators = 1;
    ModulatorsEnabled = 1;
    MIDIInput = true;
  }
}

void YAudioPlugin::UpdateModulatorsActive(YEventArgs* args) {
  static_cast<void>(args);
  bool active = false;
  for (const auto& lfo : Modulators) {
    if (!lfo->IsEnabled()) continue;
    YLocker lock(&lfo->GetLock());
    if (lfo->GetLinks().GetCount() > 0) {
      active = true;
      break;
    }
  }
  ModulatorsActive = active ? 1 : 0;
}

void YAudioPlugin::ProcessUpdate() {
  // Undo edits that the audio thread parked are recorded here.
  Undo.FlushDeferredEdits();
  if (GetWindowContext().EditorOpen.load(std::memory_order_acquire) && InternalSampleRate >= 1.0) {
    for (const auto& lfo : Modulators) lfo->ProcessUpdate();
  }
  if (IsEditorShown() && InternalSampleRate >= 1.0) RepaintDisplays();
  // A request made while these run stays for the next tick.
  constexpr uint8_t both = EditorRepaintRequest | EditorLayoutRequest;
  if ((EditorRequests.load(std::memory_order_acquire) & EditorLayoutRequest) != 0) {
    EditorRequests.fetch_and(uint8_t(~both), std::memory_order_acq_rel);
    UpdateEditor();
  }
  const uint8_t before = EditorRequests.fetch_and(uint8_t(~EditorRepaintRequest), std::memory_order_acq_rel);
  if ((before & EditorRepaintRequest) != 0) InvalidateEditor();
}

void YAudioPlugin::RepaintDisplays() {
  YPluginDescription* description = GetPresetDescription();
  if (description == nullptr) return;
  YLocker lock(&description->DisplayLock);
  for (int32_t slot = 0; slot < YPluginDescription::DisplaySlotCount; ++slot) {
    if (YAnalyzerDisplay* analyzer = description->AnalyzerDisplays[slot].get()) analyzer->Repaint();
    if (YTunerDisplay* tuner = description->TunerDisplays[slot].get()) tuner->Repaint();
  }
}

void YAudioPlugin::DestroyModulators() {
  while (!Modulators.empty()) {
    YLFO* lfo = Modulators.back().get();
    const int32_t listener = Listeners.IndexOf(lfo);
    if (listener >= 0) Listeners.RemoveAt(listener);
    const int32_t source = LinkSources.IndexOf(lfo);
    if (source >= 0) LinkSources.RemoveAt(source);
    Modulators.pop_back();
  }
  ModulatorTotal = 0;
}

bool YAudioPlugin::IsListedParameterLinked(const YParameter& parameter) const {
  // A parameter that is not in the list cannot be a link's target.
  const int32_t index = parameter.GetHostIndex();
  if (GetParameterList().GetParameter(index) != &parameter) return false;
  return IsParameterLinked(index);
}

bool YAudioPlugin::IsTargetOfAnyLink(const YParameter& parameter) const {
  return GetOutermostPlugin().IsListedParameterLinked(parameter);
}

void YAudioPlugin::SetupModulators() {
  for (const auto& lfo : Modulators) lfo->Setup();
  UpdateModulatorsActive();
}

void YAudioPlugin::RegisterModulatorParameters() {
  for (const auto& lfo : Modulators) lfo->RegisterParameters();
}

void YAudioPlugin::StoreModulators(YSettingsArchive& archive) {
  if (Modulators.empty()) return;
  YGuard(StoreModulatorsOperation, [&] {
    YXmlNode& node = archive.GetNode();
    YXmlNode& list = node.GetOrAddSubItem(YString(ModulatorsElement));
    for (const auto& created : Modulators) {
      YLFO& lfo = *created;
      const YString name = lfo.GetElementName();
      if (archive.IsStoring()) {
        if (!StoresEveryModulationElement && !lfo.HasEnabledLink()) continue;
      } else if (!list.HasSubItem(name)) {
        lfo.ResetModulator();
        continue;
      }
      const YSettingsArchive item = archive.ForSubItem(list.GetOrAddSubItem(name));
      lfo.Serialize(item);
      lfo.SerializeLinks(item);
    }
    if (archive.IsStoring()) {
      if (list.GetAttributeCount() == 0 && list.GetSubItemCount() == 0) node.RemoveSubItem(&list, false);
      return;
    }
    // What the loaded modes need is made now, not by the first block. The
    // store holds the parameter-list lock, after which the processing lock
    // may only be tried; when it is busy the GUI tick makes them.
    YTryLocker processing(GetProcessingLock());
    for (const auto& lfo : Modulators) {
      if (processing.IsHeld()) {
        lfo->PrepareDetectors();
      } else {
        lfo->RequestDetectors();
      }
    }
  });
}
