#include "plugin/YPluginConfiguration.h"

#include "core/YException.h"
#include "plugin/YAudioPluginRoot.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YModule.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace {
// The folder name under the data roots that belongs to the plug-in.
YString ModuleFolderName(const YAudioPluginRoot& plugin) {
  if (YModule* module = plugin.GetModule(); module != nullptr && !module->GetModuleName().IsEmpty()) {
    return module->GetModuleName();
  }
  return plugin.GetProductName();
}

// Loads the file into node; a missing or unreadable file only renames the
// node, leaving it otherwise as it was.
void LoadConfigurationNode(YXmlNode& node, const YString& path) {
  try {
    if (!path.IsEmpty() && YFile::Exists(path)) {
      LoadFromFile(node, path);
      return;
    }
  } catch (const YException&) {
  }
  node.SetName(YString(ConfigurationRootName));
}
}  // namespace

void LoadPluginConfiguration(YXmlNode& node, const YString& moduleName) {
  YString path;
  try {
    path = YDataFolders::GetDataPath_File_UserOfModule(moduleName, YString(PluginConfigurationFileName), false);
  } catch (const YException&) {
    path = YString();
  }
  LoadConfigurationNode(node, path);
}

YString GetGlobalConfigurationPath(const YAudioPluginRoot& plugin, bool byPluginName) {
  const YString fileName(GlobalConfigurationFileName);
  if (byPluginName) {
    return YFile::CombinePath(YDataFolders::GetDataPath_User(plugin.GetName(), false), fileName);
  }
  return YDataFolders::GetDataPath_File_UserOfModule(ModuleFolderName(plugin), fileName, false);
}

void LoadGlobalConfigurationFile(const YAudioPluginRoot& plugin, YXmlNode& node, bool byPluginName) {
  YString path;
  try {
    path = GetGlobalConfigurationPath(plugin, byPluginName);
  } catch (const YException&) {
    path = YString();
  }
  LoadConfigurationNode(node, path);
}

void SaveGlobalConfigurationFile(const YAudioPluginRoot& plugin, YXmlNode& node) {
  node.SetName(YString(ConfigurationRootName));
  node.RemoveSubItems(YString(BandPluginDefaultSettingsName));
  SaveToFile(node, GetGlobalConfigurationPath(plugin, false), true);
}
