// The GUI settings file "GPU.xml": one attribute of the root "GPU" per
// setting of YGpuSettings. Attributes of other products survive a save,
// since the save loads the existing file first.

#include <memory>

#include "core/YException.h"
#include "core/YString.h"
#include "core/YStringCompare.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YGpuSettings.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "windows/YGuiServices.h"
#include "windows/YWindows.h"

namespace {

YHashedName KeyName(const char* name) { return YHashedName(YString::FromCString(name)); }

void StoreKey(const YSettingsArchive& archive, YGpuSettings::Key key) {
  const YGpuSettings::KeyInfo& info = YGpuSettings::GetKeyInfo(key);
  const YHashedName name = KeyName(info.Name);
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    const int32_t value = YGpuSettings::Get(key);
    if (value == info.Default)
      node.RemoveAttribute(name);
    else if (info.IsBool)
      node.SetAttribute(name, YVariant(value != 0));
    else
      node.SetAttribute(name, YVariant(value));
    return;
  }
  int32_t value = info.Default;
  if (node.HasAttribute(name))
    value = info.IsBool ? int32_t(node.GetAttribute().GetBool()) : node.GetAttribute().GetInt();
  YGpuSettings::Set(key, value);
}

void StoreSampleRoot(const YSettingsArchive& archive) {
  const YHashedName name = KeyName(YGpuSettings::SampleRootKey);
  const YString defaultRoot = YGpuSettings::GetDefaultSampleRoot();
  YXmlNode& node = archive.GetNode();
  YString root = YGpuSettings::GetSampleRoot();
  if (archive.IsStoring()) {
    const bool same = root.GetLength() == defaultRoot.GetLength() &&
                      root.CompareNoCaseNoAccents(0, defaultRoot, 0, root.GetLength()) == 0;
    if (same)
      node.RemoveAttribute(name);
    else
      node.SetAttribute(name, YVariant(root));
  } else {
    root = node.GetAttributeText(name, defaultRoot);
  }
  root = YFile::MakeAbsolute(root);
  if (archive.IsLoading() && !YFile::IsDirectory(root)) root = defaultRoot;
  YGpuSettings::SetSampleRoot(root);
}

// Loads the file into the node; false (the node not to be used) when it is
// missing, unreadable or empty, or holds a document of another root: a file
// with no settings of this kind is no settings file, and its missing keys
// must not read as the defaults ("Enable" 1 would force the OpenGL drawer).
bool LoadSettingsFile(YXmlNode& node) {
  try {
    LoadFromFile(node, YWindows::GetGuiSettingsPath());
    return CompareNoCase(node.GetName().View(), YString(YGpuSettings::RootName).View()) == 0;
  } catch (const YException&) {
    return false;
  }
}

}  // namespace

YString YWindows::GetGuiSettingsPath() {
  return YDataFolders::GetDataPath_File_User(YString(YGpuSettings::FileName), false);
}

void YWindows::StoreGuiSettings(const YSettingsArchive& archive) {
  for (int32_t key = 0; key < YGpuSettings::KeyCount; ++key) {
    if (key == YGpuSettings::TabletMode) StoreSampleRoot(archive);
    StoreKey(archive, YGpuSettings::Key(key));
  }
}

void YWindows::LoadGuiSettings() {
  YXmlNode node{YString(YGpuSettings::RootName)};
  if (!LoadSettingsFile(node)) return;
  try {
    StoreGuiSettings(YSettingsArchive(0, node));
  } catch (const YException&) {
  }
}

void YWindows::SaveGuiSettings() {
  const YString rootName(YGpuSettings::RootName);
  auto node = std::make_unique<YXmlNode>(rootName);
  // What a failed load left behind is not kept.
  if (!LoadSettingsFile(*node)) node = std::make_unique<YXmlNode>(rootName);
  node->SetName(rootName);
  StoreGuiSettings(YSettingsArchive(YSettingsArchive::Storing, *node));
  SaveXmlTextToFile(*node, GetGuiSettingsPath(), false);
  if (YGuiServices* services = GetGuiServices()) services->StartTick(YGpuSettings::GetTickPeriod());
}
