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

#include "core/YException.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "params/YModulationSource.h"
#include "plugin/YAudioPlugin.h"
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

bool HasLink(const YXmlNode& macro) { return macro.HasSubItem(YString(YModulationSource::LinkElement)); }

}  // namespace

bool YAudioPlugin::HoldsWholeState(const YXmlNode& document, const YXmlNode& own) const {
  // The modulators and the macros: as many of each as the plug-in saves.
  if (!HoldsEveryItem(document, own, ModulatorsElement)) return false;
  if (!HoldsEveryItem(document, own, MultiParametersElement)) return false;
  // Each macro with its name and, when it has links, one at least: a macro
  // without them loads as one that does nothing.
  const YString macrosName(MultiParametersElement);
  const YXmlNode* ownMacros = own.FindSubItem(macrosName);
  if (ownMacros == nullptr) return true;
  const YXmlNode& macros = *document.FindSubItem(macrosName);
  const YHashedName nameKey = YHashedName::FromAscii("Name");
  for (const YXmlNode* macro = ownMacros->GetFirstSubItem(); macro != nullptr; macro = macro->GetNext()) {
    const YXmlNode& held = *macros.FindSubItem(macro->GetName());
    if (macro->HasAttribute(nameKey) && !held.HasAttribute(nameKey)) return false;
    if (HasLink(*macro) && !HasLink(held)) return false;
  }
  return true;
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
  if (!CanApplySettingsDocument(document)) {
    LastStoreFailure = YString(UnusableSettingsMessage);
    return false;
  }
  // The settings just before, to go back to when the document does not load
  // whole; for a host state also what the document must hold.
  YXmlNode previous(document.GetName());
  YSettingsArchive storing(YSettingsArchive::Storing, previous);
  const bool saved = StoreLock(storing);
  if (wholeState && saved && !HoldsWholeState(document, previous)) {
    LastStoreFailure = YString(IncompleteStateMessage);
    return false;
  }
  const int32_t hostParameters = GetHostParameterCount();
  YSettingsArchive loading(0, document);
  bool loaded = StoreLock(loading);
  if (loaded && wholeState && GetHostParameterCount() != hostParameters) {
    loaded = false;
    LastStoreFailure = YString(IncompleteStateMessage);
  }
  if (loaded) return true;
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
