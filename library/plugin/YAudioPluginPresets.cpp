// The plug-in's own preset files, stepping through them, and the A/B
// comparison's operations on the plug-in.

#include <algorithm>
#include <optional>
#include <vector>

#include "core/YException.h"
#include "core/YLocker.h"
#include "core/YStringArray.h"
#include "core/YWarning.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YPluginDescription.h"
#include "presets/YPresetName.h"
#include "presets/YPresetPaths.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YFileList.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace {

YPluginDescription& RequireDescription(const YAudioPlugin& plugin) {
  YPluginDescription* description = plugin.GetPresetDescription();
  if (description == nullptr) ThrowException(YString(YAudioPlugin::PresetSystemFailureMessage));
  return *description;
}

int32_t ActiveSide(const YPluginDescription& d) { return d.CurrentSnapshot == YPluginDescription::SnapshotB ? 1 : 0; }

// The multiparameter indices a preset type covers: the public ones for the
// main type, the type's list otherwise. An index the A/B sides cannot hold
// (beyond "publicmulti") is left out.
std::vector<int32_t> PresetMembers(const YAudioPlugin& plugin, const YPluginDescription& d, int32_t index) {
  const int32_t count = std::min(d.GetPublicMultiCount(), plugin.GetMultiParameterCount());
  std::vector<int32_t> members;
  if (index == 0) {
    for (int32_t i = 0; i < count; ++i) members.push_back(i);
    return members;
  }
  for (const int32_t member : d.PresetTypeMembers[index - 1])
    if (member >= 0 && member < count) members.push_back(member);
  return members;
}

// The module records of a preset type: the "storemodule" ones that keep
// presets for the main type, the type's own otherwise.
std::vector<const YModulePresetEntry*> PresetModules(const YPluginDescription& d, int32_t index) {
  std::vector<const YModulePresetEntry*> modules;
  const YArray<YModulePresetEntry, 4>& list = index == 0 ? d.ModulePresets : d.PresetTypeModules[index - 1];
  for (const YModulePresetEntry& entry : list)
    if (entry.module != nullptr && (index != 0 || entry.hasPresets != 0)) modules.push_back(&entry);
  return modules;
}

// The element name of a preset type under "Presets": its ASCII letters and
// digits.
YString PresetTypeElementName(const YString& id) {
  YString name;
  for (int32_t i = 0; i < id.GetLength(); ++i) {
    const char16_t c = id[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (letter || (c >= u'0' && c <= u'9')) name.Append(YTextView(&c, 1));
  }
  return name;
}

YString WithoutControlCharacters(const YString& text) {
  YString result;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c > 32) result.Append(YTextView(&c, 1));
  }
  return result;
}

const YHashedName& NameKey() {
  static const YHashedName key = YHashedName::FromAscii("name");
  return key;
}

}  // namespace

// ---- preset files ----

void YAudioPlugin::ShowPresetError(const YString& message) { ShowWarningBox(message); }

YString YAudioPlugin::GetPresetFolder(const YString& id, bool shared) {
  const YPluginDescription& d = RequireDescription(*this);
  // The shared copy keeps the working copy's layout beside the framework's
  // shared data, which is itself named after the vendor.
  const YString base = shared ? YFile::GetPath(YDataFolders::GetSystemFolder(YDataFolders::SharedDataRoot))
                              : YDataFolders::GetSystemFolder(YDataFolders::Documents);
  YString path = YFile::CombinePath(base, WithoutControlCharacters(d.GetCompany(YString(YDataFolders::VendorName))));
  path = YFile::CombinePath(path, d.GetProductName(GetName()));
  // The table's spelling of the type names its folder: the id matches
  // without case, file names here do not.
  const int32_t index = d.IndexOfPresetId(id);
  if (index != 0) {
    YString folder("@");
    folder.Append(d.PresetTypeNames[index].View());
    path = YFile::CombinePath(path, folder);
  }
  if (shared || YFile::IsDirectory(path)) return path;
  try {
    FillPresetFolderOnce(path, GetPresetFolder(id, true));
  } catch (const YException& e) {
    // No working folder is made, so the next call copies again.
    ShowPresetError(e.GetMessage());
    return path;
  }
  YFile::CreateFullPath(path);
  try {
    WriteInitialPreset(path);
  } catch (const YException& e) {
    ShowPresetError(e.GetMessage());
  }
  return path;
}

void YAudioPlugin::WriteInitialPreset(const YString& folder) {
  YString file(InitialPresetName);
  file.Append(YTextView("."));
  file.Append(YTextView(PresetFileExtension));
  const YString path = YFile::CombinePath(folder, file);
  if (YFile::Exists(path)) return;
  // No positions: every multiparameter that a preset leaves out loads its
  // default, so the file always means this version's defaults.
  YXmlNode document{YString(PresetRootElement)};
  SaveXmlTextToFile(document, path, false);
}

YString YAudioPlugin::GetPresetFilePath(const YString& folder, const YString& name, const YString& id) {
  // Every name that becomes a preset's path passes here, wherever it came
  // from: one that would leave the preset folder is refused first.
  CheckPresetFileName(name);
  CheckPresetFolderPath(folder);
  YString path = GetPresetFolder(id, false);
  if (!folder.IsEmpty()) path = YFile::CombinePath(path, folder);
  YString file = name;
  file.Append(YTextView("."));
  file.Append(YTextView(PresetFileExtension));
  return YFile::CombinePath(path, file);
}

namespace {

// The active side's slot of the type in the folders or names.
YString& ActiveSlot(YAudioPlugin& plugin, const YString& id, YStringArray (YPluginDescription::*slots)[2]) {
  YPluginDescription& d = RequireDescription(plugin);
  const int32_t index = d.IndexOfPresetId(id);
  YStringArray& texts = (d.*slots)[ActiveSide(d)];
  if (index >= texts.GetCount()) ThrowException(YString(YAudioPlugin::PresetSystemFailureMessage));
  return texts[index];
}

}  // namespace

YString& YAudioPlugin::CurrentPresetName(const YString& id) {
  return ActiveSlot(*this, id, &YPluginDescription::PresetNames);
}

YString& YAudioPlugin::CurrentPresetFolder(const YString& id) {
  return ActiveSlot(*this, id, &YPluginDescription::PresetFolders);
}

void YAudioPlugin::SetCurrentPreset(const YString& id, const YString& folder, const YString& name) {
  YPluginDescription& d = RequireDescription(*this);
  const int32_t index = d.IndexOfPresetId(id);
  {
    YLocker lock(&d.SnapshotLock);
    const int32_t side = ActiveSide(d);
    d.PresetFolders[side][index] = folder;
    d.PresetNames[side][index] = name;
  }
  AnnounceCurrentPreset();
}

YString YAudioPlugin::GetProgramName() {
  YPluginDescription* d = GetPresetDescription();
  if (d == nullptr) return YString();
  YLocker lock(&d->SnapshotLock);
  const YStringArray& names = d->PresetNames[ActiveSide(*d)];
  return names.GetCount() > 0 ? names[0] : YString();
}

bool YAudioPlugin::SetProgramName(const YString& name) {
  YPluginDescription* d = GetPresetDescription();
  if (d == nullptr) return false;
  {
    YLocker lock(&d->SnapshotLock);
    YStringArray& names = d->PresetNames[ActiveSide(*d)];
    if (names.GetCount() == 0) return false;
    names[0] = name;
  }
  // The host may name the program on any thread.
  CurrentPresetChanged.ExecuteLaterOnce(nullptr, YEventArgs{nullptr, this, 0});
  return true;
}

void YAudioPlugin::StorePreset(YXmlNode& document, const YString& id) {
  YPluginDescription& d = RequireDescription(*this);
  const int32_t index = d.IndexOfPresetId(id);
  for (const int32_t member : PresetMembers(*this, d, index))
    if (YMultiParameter* multi = GetMultiParameter(member)) multi->StorePresetValue(document, true);
  for (const YModulePresetEntry* entry : PresetModules(d, index)) {
    YSettingsArchive archive(YSettingsArchive::Storing, document.GetOrAddSubItem(entry->id));
    entry->module->StoreNested(archive);
  }
  if (index != 0 || d.GetPresetTypeCount() < 2) return;
  YXmlNode& types = document.GetOrAddSubItem(YString(PresetTypesElement));
  YLocker lock(&d.SnapshotLock);
  const int32_t side = ActiveSide(d);
  for (int32_t k = 1; k < d.GetPresetTypeCount(); ++k) {
    YXmlNode& type = types.GetOrAddSubItem(PresetTypeElementName(d.PresetTypeNames[k]));
    type.SetValue(YVariant(d.PresetFolders[side][k]));
    type.SetAttribute(NameKey(), YVariant(d.PresetNames[side][k]));
  }
}

void YAudioPlugin::SavePresetFile(const YString& folder, const YString& name, const YString& id) {
  // An unknown id raises before anything is written.
  (void)RequireDescription(*this).IndexOfPresetId(id);
  const YString path = GetPresetFilePath(folder, name, id);
  YXmlNode document{YString(PresetRootElement)};
  document.SetFlags(uint8_t(document.GetFlags() | YXmlNode::PresetDocument));
  StorePreset(document, id);
  SaveXmlTextToFile(document, path, false);
  SetCurrentPreset(id, folder, name);
}

void YAudioPlugin::ApplyPreset(YXmlNode& document, const YString& id) {
  YPluginDescription& d = RequireDescription(*this);
  Undo.UndoStoreSettings(false);
  // With "resetonpreset" the audio thread passes audio through until the
  // preset is in place and the plug-in set up for it.
  std::optional<YLocker> setupLock;
  const bool reset = d.GetResetOnPreset() != 0;
  if (reset) setupLock.emplace(&GetSetupLock());
  const int32_t index = d.IndexOfPresetId(id);

  for (const YModulePresetEntry* entry : PresetModules(d, index)) {
    // A missing element loads as an empty one; the module decides what
    // that means.
    YSettingsArchive archive(0, document.GetOrAddSubItem(entry->id));
    entry->module->StoreNested(archive);
  }

  // The positions go to a copy of the active side, so no lock is held while
  // the multiparameters drive their links.
  const std::vector<int32_t> members = PresetMembers(*this, d, index);
  std::vector<double> positions(size_t(std::max(d.GetPublicMultiCount(), 0)), 0.0);
  {
    YLocker lock(&d.SnapshotLock);
    const YArray<double, 8>& side = d.SnapshotValues[ActiveSide(d)];
    for (int32_t i = 0; i < side.GetCount() && i < int32_t(positions.size()); ++i) positions[size_t(i)] = side[i];
  }
  for (const int32_t member : members) {
    YMultiParameter* multi = GetMultiParameter(member);
    if (multi != nullptr && multi->GetIndex() == member) multi->LoadPresetValue(document, true, positions.data());
  }
  {
    YLocker lock(&d.SnapshotLock);
    YArray<double, 8>& side = d.SnapshotValues[ActiveSide(d)];
    for (const int32_t member : members)
      if (member < side.GetCount() && member < int32_t(positions.size())) side[member] = positions[size_t(member)];
  }

  if (reset) {
    Reinitialize();
    setupLock.reset();
  }
  SendAllAutomation();
  if (!IsNested() && PluginInterface != nullptr) PluginInterface->NotifyPresetChanged();
}

void YAudioPlugin::LoadPresetFile(const YString& id) {
  YPluginDescription& d = RequireDescription(*this);
  const YString name = CurrentPresetName(id);
  const int32_t index = d.IndexOfPresetId(id);
  YString folder;
  {
    YLocker lock(&d.SnapshotLock);
    folder = d.PresetFolders[ActiveSide(d)][index];
  }
  YXmlNode document;
  LoadFromFile(document, GetPresetFilePath(folder, name, id));
  document.SetFlags(uint8_t(document.GetFlags() | YXmlNode::PresetDocument));
  ApplyPreset(document, id);
  if (index != 0) return;

  const YXmlNode* types = document.FindSubItem(YString(PresetTypesElement));
  {
    YLocker lock(&d.SnapshotLock);
    const int32_t side = ActiveSide(d);
    for (int32_t k = 1; k < d.GetPresetTypeCount(); ++k) {
      const YXmlNode* type = types != nullptr ? types->FindSubItem(PresetTypeElementName(d.PresetTypeNames[k]))
                                              : nullptr;
      YString typeName = type != nullptr ? type->GetAttributeText(NameKey(), YString()) : YString();
      if (typeName.IsEmpty()) typeName = YString(InitialPresetName);
      d.PresetFolders[side][k] = type != nullptr ? type->GetValue().ToString() : YString();
      d.PresetNames[side][k] = typeName;
    }
  }
  // The other types' names came with the main preset.
  if (d.GetPresetTypeCount() > 1) AnnounceCurrentPreset();
}

void YAudioPlugin::StepPreset(int32_t step, const YString& id) {
  YPluginDescription& d = RequireDescription(*this);
  const int32_t index = d.IndexOfPresetId(id);
  const YString folder = GetPresetFolder(id, false);
  YFileFilterList filter;
  filter.Add(YString("Presets"), YString(PresetFileExtension));
  YStringArray list;
  YFile::GetFileList(false, true, folder, folder, true, list, &filter);
  list.Sort(ComparePresetPaths);
  // The preset types' folders lie inside the main type's folder.
  if (index == 0) {
    for (int32_t i = list.GetCount() - 1; i >= 0; --i)
      if (list[i].FindNoCase(YTextView("@")) >= 0) list.RemoveAt(i);
  }
  const int32_t count = list.GetCount();
  if (count == 0) return;

  YString current;
  {
    YLocker lock(&d.SnapshotLock);
    const int32_t side = ActiveSide(d);
    current = d.PresetFolders[side][index];
    if (!current.IsEmpty()) current.Append(YTextView("/"));
    current.Append(d.PresetNames[side][index].View());
    current.Append(YTextView("."));
    current.Append(YTextView(PresetFileExtension));
  }
  int32_t position = -1;
  for (int32_t i = 0; i < count && position < 0; ++i)
    if (current.CompareNoCaseNoAccents(0, list[i].View(), 0, INT32_MAX) == 0) position = i;
  const int32_t next = position < 0 ? 0 : ((position + step) % count + count) % count;

  const YString& entry = list[next];
  // Announced before the load: a file that fails to load is still the one
  // stepped to, and the names repaint after the load in either case.
  SetCurrentPreset(id, YFile::GetPath(entry), YFile::GetFileTitle(entry));
  LoadPresetFile(id);
}

// ---- the A/B comparison ----

void YAudioPlugin::SwitchAB() {
  YPluginDescription& d = RequireDescription(*this);
  d.CopyToSnapshot(*this);
  {
    YLocker lock(&d.SnapshotLock);
    d.CurrentSnapshot = d.CurrentSnapshot == YPluginDescription::SnapshotB ? YPluginDescription::SnapshotA
                                                                           : YPluginDescription::SnapshotB;
  }
  d.RefreshSnapshotSwitches();
  d.ApplySnapshot(*this, true);
  // Each side keeps its own current presets.
  AnnounceCurrentPreset();
}

void YAudioPlugin::CopyABSide() {
  YPluginDescription& d = RequireDescription(*this);
  d.CopyToSnapshot(*this);
  YLocker lock(&d.SnapshotLock);
  const int32_t side = ActiveSide(d);
  d.SnapshotValues[1 - side] = d.SnapshotValues[side];
  d.PresetNames[1 - side] = d.PresetNames[side];
  d.PresetFolders[1 - side] = d.PresetFolders[side];
}

void YAudioPlugin::ApplyABSide(bool notify) { RequireDescription(*this).ApplySnapshot(*this, notify); }

void YAudioPlugin::RandomizeMultiParameters(const YString& id, bool slight) {
  YPluginDescription& d = RequireDescription(*this);
  Undo.UndoStoreSettings(false);
  const int32_t index = d.IndexOfPresetId(id);
  for (const int32_t member : PresetMembers(*this, d, index))
    if (YMultiParameter* multi = GetMultiParameter(member)) multi->Randomize(slight);
}

void YAudioPlugin::ApplyOversamplingChoice(bool setup) {
  YPluginDescription& d = RequireDescription(*this);
  // A stored choice beyond what "maxoversampling" allows is held to it.
  const int32_t choice = std::clamp(d.Oversampling.GetNumber(), 0, std::max(d.Oversampling.GetMax(), 0));
  d.Oversampling.SetNumber(choice);
  SetOversampling(1 << choice);
  if (setup) SetupAndReportLatency();
}

void YAudioPlugin::StoreModuleSettings(YSettingsArchive& archive, const YArray<YModulePresetEntry, 4>& modules) {
  const bool preset = IsPresetDocument(archive);
  for (const YModulePresetEntry& entry : modules) {
    if (entry.module == nullptr || (entry.hasPresets == 0 && preset)) continue;
    YSettingsArchive child = archive.ForSubItem(archive.GetNode().GetOrAddSubItem(entry.id));
    entry.module->StoreNested(child);
  }
}
