// YAudioPlugin: the settings operation around Store.
//
// Loading into a running plug-in must keep the audio thread out while links,
// parameters and modulators are replaced, rebuild the parameter list once,
// keep locked parameters, drop the undo history, and tell the host and the
// editor once, after the outermost operation. StoreLock does all of it;
// storing takes no lock.
//
// Lock order (the plug-in's one order): set-up, processing, parameter list.
// A module of a modular plug-in (SharesTopLocks) takes the outermost
// plug-in's three locks.

#include <exception>
#include <optional>
#include <vector>

#include "core/YException.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YNumberText.h"
#include "params/YModulationSource.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YLFO.h"
#include "plugin/YParameterLock.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

YString YAudioPlugin::DescribeCurrentException() {
  try {
    throw;
  } catch (const YException& e) {
    return e.GetMessage();
  } catch (const std::exception& e) {
    return YString::FromCString(e.what());
  } catch (...) {
    return YString("Unknown error.");
  }
}

bool YAudioPlugin::StoreLock(YSettingsArchive& archive) {
  const bool loading = archive.IsLoading();
  YAudioPlugin& top = GetOutermostPlugin();
  GetSettingsContext().ReplacementLog = YString();
  SettingsTouched = true;
  if (loading) OnEditorClosing();
  const bool wasInProgress = StoreInProgress;
  StoreInProgress = true;
  // The names the load misses are told once, after its last resolution.
  std::optional<YNameReportScope> names;
  if (loading) names.emplace(top);

  YAudioPlugin& lockOwner = SharesTopLocks ? top : *this;
  std::optional<YLocker> setupLock, processingLock, listLock;
  bool rebuildHeld = false;
  if (loading) {
    setupLock.emplace(&lockOwner.GetSetupLock());
    processingLock.emplace(&lockOwner.GetProcessingLock());
    listLock.emplace(&lockOwner.GetParameterList().GetLock());
    rebuildHeld = HasListFlag(ListIgnoreRebuild);
    SetListFlags(ListIgnoreRebuild);
  }

  // Only this thread's host values and edits are held back: a host's
  // automation on another thread while the state is saved is applied.
  std::optional<YAutomationEchoScope> echo(std::in_place, *this);
  YParameterLock* ownLock = ParameterLock.get();
  YParameterLock* topLock = &top != this ? top.ParameterLock.get() : nullptr;
  bool completed = false;
  try {
    if (ownLock != nullptr) ownLock->BeginSettingsOperation();
    if (topLock != nullptr) topLock->BeginSettingsOperation();
    UpdatePending.store(true);
    StoreEntry(archive);
    if (loading) {
      // The loaded values are where the next block starts, not a glide.
      RequestCleanStart();
      static_cast<YMIDIProcessor&>(*this).Reset();
      Undo.Clear();
      // A nested plug-in loaded inside its enclosing plug-in's load is
      // brought up to date once, by the outermost operation.
      bool notify = (top.Options.LifeFlags & YPluginOptions::Initialized) != 0;
      for (const YAudioPlugin* outer = Parent; notify && outer != nullptr; outer = outer->Parent) {
        notify = !outer->StoreInProgress;
      }
      if (notify) {
        SettingsLoaded();
        RefreshEditorIfPending();
      }
    }
    completed = true;
    LastStoreFailure = YString();
  } catch (...) {
    LastStoreFailure = DescribeCurrentException();
    try {
      throw;
    } catch (const YException&) {
    } catch (...) {
      ReportGuardedException(StoreLockOperation);
    }
  }

  YGuard(StoreLockOperation, [&] {
    if (ownLock != nullptr) ownLock->EndSettingsOperation();
    if (topLock != nullptr) topLock->EndSettingsOperation();
  });
  echo.reset();
  if (loading) {
    if (!rebuildHeld) ClearListFlags(ListIgnoreRebuild);
    if (!rebuildHeld) YGuard(StoreLockOperation, [&] { BuildParameterList(true); });
  }
  listLock.reset();
  processingLock.reset();
  setupLock.reset();
  StoreInProgress = wasInProgress;
  // The loaded settings' latency, raised or lowered, reaches the host once
  // the outermost load is done and no lock is held: the load's set-up
  // computes it without telling.
  if (loading && &top == this && !wasInProgress && (Options.LifeFlags & YPluginOptions::Initialized) != 0)
    YGuard(StoreLockOperation, [&] { ReportChangedLatency(); });
  ShowReplacementLog();
  return completed;
}

bool YAudioPlugin::StoreNested(YSettingsArchive& archive) {
  YXmlNode& root = *archive.GetNode().GetRoot();
  const uint8_t flags = root.GetFlags();
  // Nested plug-ins store and load all their settings inside a preset unless
  // the preset asks them to obey its rules too.
  if ((flags & YXmlNode::UserFlag1) != 0) return StoreLock(archive);
  root.SetFlags(uint8_t(flags & ~YXmlNode::UserFlag0));
  const bool completed = StoreLock(archive);
  root.SetFlags(uint8_t((root.GetFlags() & ~YXmlNode::UserFlag0) | (flags & YXmlNode::UserFlag0)));
  return completed;
}

void YAudioPlugin::SettingsLoaded() {
  if ((GetOutermostPlugin().Options.LifeFlags & YPluginOptions::Initialized) == 0) return;
  Setup();
  if (SettingsChangedEvent.GetPendingCount() > 0) SettingsChangedEvent.ExecutePendingEvent();
  if (PluginInterface != nullptr) PluginInterface->HostUpdateRequest.store(2);
  SendAllAutomation();
  SyncCachedHostValues();
}

bool YAudioPlugin::CanApplySettingsDocument(const YXmlNode& document) const {
  return document.GetAttributeCount() > 0 || document.GetSubItemCount() > 0;
}

namespace {

int32_t CountSubItems(const YXmlNode& parent, const YString& name) {
  int32_t count = 0;
  for (const YXmlNode* item = parent.GetFirstSubItem(); item != nullptr; item = item->GetNext())
    if (item->GetName() == name) ++count;
  return count;
}

}  // namespace

bool YAudioPlugin::HoldsWholeState(const YXmlNode& document, const YXmlNode& /*own*/) const {
  // A saver that may leave a macro or modulator out, this one or the
  // earlier one, leaves nothing to miss: a missing one is at its initial
  // state.
  if (!StoresEveryModulationElement || IsEarlierState(document)) return true;
  const YXmlNode* macros = document.FindSubItem(YString(MultiParametersElement));
  const YHashedName nameKey = YHashedName::FromAscii(MultiParameterNameKey);
  for (int32_t k = 0; k < MultiParameters.GetCount(); ++k) {
    const YXmlNode* macro = macros != nullptr ? macros->FindSubItem(NumberedName(MultiParameterElement, k)) : nullptr;
    if (macro == nullptr || !macro->HasAttribute(nameKey)) return false;
  }
  const YXmlNode* modulators = document.FindSubItem(YString(ModulatorsElement));
  for (const auto& lfo : Modulators)
    if (modulators == nullptr || !modulators->HasSubItem(lfo->GetElementName())) return false;
  return true;
}

void YAudioPlugin::FillMissingState(YXmlNode& /*document*/, const YXmlNode& /*own*/) const {}

bool YAudioPlugin::IsEarlierState(const YXmlNode& document) const {
  return StoresEveryModulationElement && !document.HasAttribute(YHashedName::FromAscii(EveryModulationElementKey));
}

void YAudioPlugin::CompleteEarlierState(YXmlNode& document, const YXmlNode& /*own*/) const {
  // The earlier saver left out an empty name; FillMissingState would give
  // the macro the defaults' one.
  YXmlNode* macros = document.FindSubItem(YString(MultiParametersElement));
  if (macros == nullptr) return;
  const YHashedName nameKey = YHashedName::FromAscii(MultiParameterNameKey);
  for (YXmlNode* macro = macros->GetFirstSubItem(); macro != nullptr; macro = macro->GetNext())
    if (!macro->HasAttribute(nameKey)) macro->SetAttribute(nameKey, YVariant(YString()));
}

void YAudioPlugin::SetStateNotice(const YString& notice) {
  YLocker lock(&StateNoticeLock);
  StateNotice = notice;
}

YString YAudioPlugin::TakeStateNotice() {
  YLocker lock(&StateNoticeLock);
  YString notice = StateNotice;
  StateNotice = YString();
  return notice;
}

namespace {

// The sub-item of `parent` named as `item` is, with the same `key` value.
YXmlNode* FindMatchingItem(const YXmlNode& parent, const YXmlNode& item, const char* key) {
  if (key == nullptr) return parent.FindSubItem(item.GetName());
  const YString keyName = YString::FromCString(key);
  const YXmlAttribute* value = item.FindAttribute(YHashedName(keyName));
  if (value == nullptr) return parent.FindSubItem(item.GetName());
  return parent.FindSubItemByAttribute(item.GetName(), keyName, value->GetValue());
}

int32_t IndexOfSubItem(const YXmlNode& parent, const YXmlNode* item) {
  int32_t index = 0;
  for (const YXmlNode* node = parent.GetFirstSubItem(); node != nullptr; node = node->GetNext(), ++index)
    if (node == item) return index;
  return -1;
}

}  // namespace

void YAudioPlugin::FillMissingItems(YXmlNode& document, const YXmlNode& own, const YXmlNode& defaults,
                                    const char* element, const char* key) {
  const YString name = YString::FromCString(element);
  const YXmlNode* ownPart = own.FindSubItem(name);
  const YXmlNode* defaultPart = defaults.FindSubItem(name);
  if (ownPart == nullptr || defaultPart == nullptr) return;
  YXmlNode& part = document.GetOrAddSubItem(name);
  // Where the next missing item goes: after the last one both hold.
  int32_t next = 0;
  for (const YXmlNode* item = ownPart->GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    if (const YXmlNode* held = FindMatchingItem(part, *item, key)) {
      next = IndexOfSubItem(part, held) + 1;
      continue;
    }
    const YXmlNode* fallback = FindMatchingItem(*defaultPart, *item, key);
    if (fallback == nullptr) continue;
    part.AddSubItem(item->GetName()).CopyFrom(*fallback);
    part.MoveSubItem(part.GetSubItemCount() - 1, next);
    ++next;
  }
}

void YAudioPlugin::FillLeftOutItems(YXmlNode& document, const YXmlNode& own, const YXmlNode& defaults,
                                    const char* element) {
  const YString name = YString::FromCString(element);
  const YXmlNode* ownPart = own.FindSubItem(name);
  if (ownPart == nullptr) return;
  const YXmlNode* held = document.FindSubItem(name);
  std::vector<YString> left;
  for (const YXmlNode* item = ownPart->GetFirstSubItem(); item != nullptr; item = item->GetNext())
    if (held == nullptr || !held->HasSubItem(item->GetName())) left.push_back(item->GetName());
  FillMissingItems(document, own, defaults, element);
  YXmlNode* part = document.FindSubItem(name);
  if (part == nullptr) return;
  const bool macros = name == YString(MultiParametersElement);
  const YString links(YModulationSource::LinkElement);
  const YHashedName enabled = YHashedName::FromAscii("ParameterEnabled");
  for (const YString& itemName : left) {
    YXmlNode* item = part->FindSubItem(itemName);
    if (item == nullptr) continue;
    for (YXmlNode* link = item->GetFirstSubItem(); link != nullptr; link = link->GetNext())
      if (link->GetName() == links) link->SetAttribute(enabled, YVariant(int8_t(0)));
    if (!macros) continue;
    item->SetAttribute(YHashedName::FromAscii(MultiParameterNameKey), YVariant(YString()));
    for (const char* key : {"Value", "GUIEnabled", "GUIVisible"}) item->RemoveAttribute(YHashedName::FromAscii(key));
  }
}

void YAudioPlugin::FillMissingMacroNames(YXmlNode& document, const YXmlNode& defaults) {
  YXmlNode* macros = document.FindSubItem(YString(MultiParametersElement));
  const YXmlNode* defaultMacros = defaults.FindSubItem(YString(MultiParametersElement));
  if (macros == nullptr || defaultMacros == nullptr) return;
  const YHashedName nameKey = YHashedName::FromAscii(MultiParameterNameKey);
  for (YXmlNode* macro = macros->GetFirstSubItem(); macro != nullptr; macro = macro->GetNext()) {
    const YXmlNode* fallback = defaultMacros->FindSubItem(macro->GetName());
    if (!macro->HasAttribute(nameKey) && fallback != nullptr && fallback->HasAttribute(nameKey))
      macro->SetAttribute(nameKey, fallback->GetRequiredAttribute(nameKey));
  }
}

bool YAudioPlugin::HoldsAnyPart(const YXmlNode& document, const YXmlNode& own) {
  for (const YXmlNode* part = own.GetFirstSubItem(); part != nullptr; part = part->GetNext())
    if (document.HasSubItem(part->GetName())) return true;
  return false;
}

bool YAudioPlugin::HoldsEveryItem(const YXmlNode& document, const YXmlNode& own, const char* element) {
  const YString name = YString::FromCString(element);
  const YXmlNode* part = own.FindSubItem(name);
  if (part == nullptr) return true;
  const YXmlNode* held = document.FindSubItem(name);
  if (held == nullptr) return false;
  for (const YXmlNode* item = part->GetFirstSubItem(); item != nullptr; item = item->GetNext())
    if (CountSubItems(*held, item->GetName()) < CountSubItems(*part, item->GetName())) return false;
  return true;
}

bool YAudioPlugin::LoadSettingsDocument(YXmlNode& document) { return LoadDocument(document, false); }

bool YAudioPlugin::LoadStateDocument(YXmlNode& document) { return LoadDocument(document, true); }

bool YAudioPlugin::LoadDocument(YXmlNode& document, bool wholeState) {
  // A load that is undone again tells its missing names once.
  const YNameReportScope names(GetOutermostPlugin());
  if (!YAudioPlugin::CanApplySettingsDocument(document)) {
    LastStoreFailure = YString(UnusableSettingsMessage);
    return false;
  }
  // The settings just before, to go back to when the document does not load
  // whole; for a host state also what the document must hold.
  YXmlNode previous(document.GetName());
  YSettingsArchive storing(YSettingsArchive::Storing, previous);
  const bool saved = StoreLock(storing);
  // A host state that lacks parts of the plug-in is completed, not refused:
  // a project keeps every setting it does hold. Only then is it asked
  // whether it can be applied (a state without its chain gets it back).
  // A state that holds none of the plug-in's parts is not completed into
  // the defaults: it has nothing of the project to keep. A state of the
  // earlier saver first gets what that saver left out, as it meant it.
  if (wholeState && saved && IsEarlierState(document) && HoldsAnyPart(document, previous))
    CompleteEarlierState(document, previous);
  const bool partial = wholeState && saved && !HoldsWholeState(document, previous);
  const bool empty = partial && !HoldsAnyPart(document, previous);
  if (partial && !empty) FillMissingState(document, previous);
  if (empty || !CanApplySettingsDocument(document)) {
    LastStoreFailure = YString(UnusableSettingsMessage);
    return false;
  }
  const int32_t hostParameters = GetHostParameterCount();
  YSettingsArchive loading(0, document);
  FilledStateLoading = partial;
  bool loaded = StoreLock(loading);
  FilledStateLoading = false;
  if (loaded && wholeState && GetHostParameterCount() != hostParameters) {
    loaded = false;
    LastStoreFailure = YString(IncompleteStateMessage);
  }
  if (loaded) {
    if (partial) SetStateNotice(YString(PartialStateNotice));
    return true;
  }
  const YString failure = LastStoreFailure;
  if (saved) {
    YSettingsArchive restoring(0, previous);
    StoreLock(restoring);
  }
  LastStoreFailure = failure;
  return false;
}

bool YAudioPlugin::LoadPresetDocument(YXmlNode& document) {
  YXmlNode& root = *document.GetRoot();
  root.SetFlags(uint8_t(root.GetFlags() | YXmlNode::PresetDocument));
  return LoadSettingsDocument(document);
}
