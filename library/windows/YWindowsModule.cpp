#include "windows/YWindowsModule.h"

#include "graphics/YStyleBase.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "windows/YWindows.h"

YWindowsModule::YWindowsModule() { YWindows::AddUser(); }

YWindowsModule::~YWindowsModule() {
  YStyleBase* style = Style;
  Style = nullptr;
  YWindows::ReleaseStyle(style);
  YWindows::RemoveUser();
}

YString YWindowsModule::GetStyleSettingsPath(bool perModule) const {
  const YString name(StyleSettingsFileName);
  if (perModule) return YModule::GetDataPath_File_UserOfModule(*this, name, false);
  return YDataFolders::GetDataPath_File_User(name, false);
}

bool YWindowsModule::LoadStyleSettingsFile(YXmlNode& node) const {
  if (PerModuleStyleSettings != 0) {
    const YString own = GetStyleSettingsPath(true);
    if (YFile::IsFile(own)) {
      LoadFromFile(node, own);
      return false;
    }
    LoadFromFile(node, GetStyleSettingsPath(false));
    return true;
  }
  LoadFromFile(node, GetStyleSettingsPath(false));
  return false;
}

void YWindowsModule::SaveStyleSettings(int32_t perModule) const {
  if (Style == nullptr) return;
  YXmlNode node{YString(StyleSettingsRootName)};
  Style->SaveSettings(node);
  const bool own = perModule < 0 ? PerModuleStyleSettings != 0 : perModule > 0;
  SaveXmlTextToFile(node, GetStyleSettingsPath(own), false);
}
