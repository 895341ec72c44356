// YAudioPlugin: its MIDI controller links and note controllers: creation,
// the passes through which the MIDI entry points reach them, the settings of
// both lists, their host parameters and their targets.

#include <algorithm>
#include <string>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "midi/YMIDIController.h"
#include "midi/YMIDINoteController.h"
#include "params/YParameterLink.h"
#include "plugin/YAudioPlugin.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

constexpr char ControllersElement[] = "Controllers";
constexpr char ControllerItem[] = "Controller";
constexpr char NoteControllersElement[] = "NoteControllers";
constexpr char NoteControllerItem[] = "NoteController";
constexpr char ControllersGroup[] = "MIDI controllers";
constexpr char NoteControllersGroup[] = "MIDI note controllers";
// Host ordering keys of the published parameters.
constexpr int32_t ControllerSettingKey = 73;
constexpr int32_t ControllerSourceKey = 121100;
constexpr int32_t NoteShiftKey = 110000;

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

// The list element's items: the elements "<item><position + first>".
template <class Entry>
void StoreList(const YSettingsArchive& archive, YPointerArray<Entry>& list, const char* itemName, int32_t first) {
  YXmlNode& node = archive.GetNode();
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    Entry* entry = list[i];
    if (entry == nullptr) continue;
    const YString name = YString::FromCString((std::string(itemName) + std::to_string(i + first)).c_str());
    if (archive.IsStoring()) {
      if (entry->ParameterName.IsEmpty()) continue;
      entry->Store(YSettingsArchive(YSettingsArchive::Storing, node.GetOrAddSubItem(name)));
    } else if (YXmlNode* item = node.FindSubItem(name)) {
      entry->Store(YSettingsArchive(archive.GetFlags(), *item));
    } else {
      entry->Reset();
    }
  }
}

// Removes an element that holds nothing.
void DeleteIfEmpty(YXmlNode& element) {
  if (element.GetAttributeCount() == 0 && element.GetSubItemCount() == 0) YXmlNode::Delete(&element);
}

}  // namespace

// ---- creation ----

void YAudioPlugin::CreateMIDIControllers(int32_t count) {
  for (int32_t i = 0; i < count; ++i) Controllers.Add(std::make_unique<YMIDIController>(this, Controllers.GetCount()));
  if (count > 0) Options.StateFlags = uint8_t(Options.StateFlags | YPluginOptions::ModulationObjectsExist);
  if (count > 0) MIDIInput = true;
}

void YAudioPlugin::CreateNoteControllers(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    NoteControllers.Add(std::make_unique<YMIDINoteController>(this, NoteControllers.GetCount()));
  }
  if (count > 0) Options.StateFlags = uint8_t(Options.StateFlags | YPluginOptions::ModulationObjectsExist);
  if (count > 0) MIDIInput = true;
}

// ---- MIDI ----

int32_t YAudioPlugin::GetMainController(int32_t assignment) const {
  if (assignment < 1 || assignment > MainControllerCount) return UnassignedController;
  return MainControllers[assignment - 1];
}

void YAudioPlugin::ApplyMIDIControllerValue(YMIDIController& link, double value, int32_t channel, int32_t source) {
  link.Apply(value, channel, source);
}

void YAudioPlugin::ApplyControllerLinks(int32_t source, double value, int32_t channel) {
  if (!ControllersEnabled) return;
  for (YMIDIController* link : Controllers) {
    if (link != nullptr && link->Matches(source, channel, SingleChannel, LastNoteChannel)) {
      ApplyMIDIControllerValue(*link, value, channel, source);
    }
  }
}

void YAudioPlugin::ApplyNoteToControllerLinks(const YMIDINoteEvent& event) {
  if (!ControllersEnabled || event.Kind == YMIDINoteEvent::Pressure) return;
  const bool on = event.Kind == YMIDINoteEvent::NoteOn;
  for (YMIDIController* link : Controllers) {
    if (link == nullptr) continue;
    double value = 0.0;
    const int32_t source = link->GetSourceNumber();
    switch (source) {
      case YMIDIController::VelocitySource:
        value = event.Velocity;
        break;
      case YMIDIController::VelocityOnSource:
        if (!on) continue;
        value = event.Velocity;
        break;
      case YMIDIController::NoteOnOffSource:
        value = on ? 1.0 : 0.0;
        break;
      case YMIDIController::NoteIndexSource:
        value = double(event.Note) / 127.0;
        break;
      case YMIDIController::NoteIndexOnSource:
        if (!on) continue;
        value = double(event.Note) / 127.0;
        break;
      default:
        continue;
    }
    if (link->Matches(source, event.Channel, SingleChannel, LastNoteChannel)) {
      ApplyMIDIControllerValue(*link, value, event.Channel, source);
    }
  }
}

void YAudioPlugin::ApplyNoteToNoteControllers(const YMIDINoteEvent& event) {
  if (!NoteControllersEnabled || event.Kind == YMIDINoteEvent::Pressure) return;
  // A stray note-off (after a host loop or a reset) must not leave the count
  // below 0, where pitch bend would stop reaching the pitch modes.
  if (event.Kind == YMIDINoteEvent::NoteOn) {
    ++HeldNoteCount;
  } else if (HeldNoteCount > 0) {
    --HeldNoteCount;
  }
  for (YMIDINoteController* controller : NoteControllers) {
    if (controller == nullptr || !controller->Enabled.IsOn() || !controller->TakesChannel(event.Channel)) continue;
    if (controller->ProcessNote(event, PitchBend)) LastNote = event.Note;
  }
}

void YAudioPlugin::ReevaluateNoteControllers(int32_t channel) {
  if (!NoteControllersEnabled || HeldNoteCount <= 0) return;
  for (YMIDINoteController* controller : NoteControllers) {
    if (controller == nullptr || !controller->Enabled.IsOn() || !controller->IsPitchMode() ||
        !controller->TakesChannel(channel)) {
      continue;
    }
    controller->ProcessPitchBend(LastNote, PitchBend);
  }
}

// ---- settings ----

void YAudioPlugin::ResetControllersForLoad(const YSettingsArchive& archive) {
  if (archive.IsStoring()) return;
  if (!(IsPresetDocument(archive) && DoNotLoadFromPresets)) {
    for (YMIDIController* link : Controllers) {
      if (link != nullptr) link->Reset();
    }
  }
  for (YMIDINoteController* controller : NoteControllers) {
    if (controller != nullptr) controller->Reset();
  }
}

void YAudioPlugin::StoreControllerList(const YSettingsArchive& archive, YPointerArray<YMIDIController>& list,
                                       const char* itemName, int32_t first) {
  StoreList(archive, list, itemName, first);
}

void YAudioPlugin::StoreNoteControllerList(const YSettingsArchive& archive, YPointerArray<YMIDINoteController>& list,
                                           const char* itemName, int32_t first) {
  StoreList(archive, list, itemName, first);
}

void YAudioPlugin::StoreControllers(YSettingsArchive& archive) {
  YGuard(StoreControllersOperation, [&] {
    using namespace YSettingsValues;
    YXmlNode& node = archive.GetNode();
    StoreBool(archive, Key("NoteControllersEnabled"), NoteControllersEnabled, false);
    if (archive.IsLoading() && IsPresetDocument(archive) && DoNotLoadFromPresets) {
      // The preset's links and switches are ignored; the kept links find
      // their targets again.
      for (YMIDIController* link : Controllers) {
        if (link != nullptr) link->ResolveTarget();
      }
    } else {
      // Off is written; a document without it turns the links on.
      StoreBool(archive, Key("ControllersEnabled"), ControllersEnabled, true);
      if (!Controllers.IsEmpty()) {
        YXmlNode& element = node.GetOrAddSubItem(YString(ControllersElement));
        const YSettingsArchive list(archive.GetFlags(), element);
        StoreControllerList(list, Controllers, ControllerItem, 0);
        StoreBool(list, Key("DoNotLoadFromPresets"), DoNotLoadFromPresets, false);
        StoreBool(list, Key("SingleChannel"), SingleChannel, true);
        DeleteIfEmpty(element);
      }
    }
    if (!NoteControllers.IsEmpty()) {
      YXmlNode& element = node.GetOrAddSubItem(YString(NoteControllersElement));
      StoreNoteControllerList(YSettingsArchive(archive.GetFlags(), element), NoteControllers, NoteControllerItem, 0);
      DeleteIfEmpty(element);
    }
  });
}

// ---- host parameters ----

void YAudioPlugin::PublishControllerParameters() {
  YParameterList& list = GetParameterList();
  const YString controllers(ControllersGroup);
  const YString noteControllers(NoteControllersGroup);
  auto publish = [&](YParameter& parameter, const YString& group, int32_t key) {
    PublishParameter(list, &parameter, group, key, 0, true);
  };
  const int32_t links = std::min(Controllers.GetCount(), PublishedControllerCount);
  for (int32_t i = 0; i < links; ++i) {
    YMIDIController& link = *Controllers[i];
    for (YParameter* parameter : {static_cast<YParameter*>(&link.Enabled), static_cast<YParameter*>(&link.Value),
                                  static_cast<YParameter*>(&link.MaxValue), static_cast<YParameter*>(&link.Range),
                                  static_cast<YParameter*>(&link.Invert)}) {
      publish(*parameter, controllers, ControllerSettingKey);
    }
    publish(link.Controller, controllers, ControllerSourceKey);
  }
  const int32_t notes = std::min(NoteControllers.GetCount(), PublishedControllerCount);
  for (int32_t i = 0; i < notes; ++i) {
    YMIDINoteController& controller = *NoteControllers[i];
    publish(controller.Enabled, noteControllers, ControllerSettingKey);
    publish(controller.Value, noteControllers, ControllerSettingKey);
    publish(controller.MaxValue, noteControllers, ControllerSettingKey);
    publish(controller.Shift, noteControllers, NoteShiftKey);
  }
}

// ---- link targets ----

void YAudioPlugin::ResolveLinkTargets() {
  auto resolve = [](YModulationSource& source) {
    YLocker lock(&source.GetLock());
    for (YParameterLink* link : source.GetLinks()) {
      if (link != nullptr) link->ResolveTarget();
    }
  };
  for (YModulationSource* source : LinkSources) {
    if (source != nullptr) resolve(*source);
  }
  if (NoteSource != nullptr) resolve(*NoteSource);
  for (YMIDIController* link : Controllers) {
    if (link != nullptr) link->ResolveTarget();
  }
  for (YMIDINoteController* controller : NoteControllers) {
    if (controller != nullptr) controller->ResolveTarget();
  }
}

int32_t YAudioPlugin::CountUnresolvedLinks() const {
  auto unresolved = [](YModulationSource& source) {
    YLocker lock(&source.GetLock());
    int32_t count = 0;
    for (const YParameterLink* link : source.GetLinks()) {
      if (link != nullptr && !link->GetTargetName().IsEmpty() && link->GetTargetIndex() < 0) ++count;
    }
    return count;
  };
  int32_t count = 0;
  for (YModulationSource* source : LinkSources) {
    if (source != nullptr) count += unresolved(*source);
  }
  if (NoteSource != nullptr) count += unresolved(*NoteSource);
  for (const YMIDIController* link : Controllers) {
    if (link != nullptr && !link->ParameterName.IsEmpty() && link->TargetIndex < 0) ++count;
  }
  for (const YMIDINoteController* controller : NoteControllers) {
    if (controller != nullptr && !controller->ParameterName.IsEmpty() && controller->TargetIndex < 0) ++count;
  }
  return count;
}

bool YAudioPlugin::IsParameterLinked(int32_t index) const {
  if (index < 0) return false;
  auto linked = [index](YModulationSource& source) {
    YLocker lock(&source.GetLock());
    for (const YParameterLink* link : source.GetLinks()) {
      if (link != nullptr && link->GetTargetIndex() == index) return true;
    }
    return false;
  };
  for (YModulationSource* source : LinkSources) {
    if (source != nullptr && linked(*source)) return true;
  }
  if (NoteSource != nullptr && linked(*NoteSource)) return true;
  for (const YMIDIController* link : Controllers) {
    if (link != nullptr && link->TargetIndex == index) return true;
  }
  for (const YMIDINoteController* controller : NoteControllers) {
    if (controller != nullptr && controller->TargetIndex == index) return true;
  }
  return false;
}
