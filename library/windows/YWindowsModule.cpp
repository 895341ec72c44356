#include "windows/YWindowsModule.h"

#include "core/YGuard.h"
#include "core/YWarning.h"
#include "graphics/YStyleBase.h"
#include "platform/YPlatformNumbers.h"
#include "system/YHashedName.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "windows/YGuiServices.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

YWindowsModule::YWindowsModule() { YWindows::AddUser(); }

YWindowsModule::~YWindowsModule() {
  CloseYWindows();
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

void YWindowsModule::DeleteOwnPseudoRoot() {
  if (!ownsPseudoRoot) return;
  YControl* root = PseudoRoot;
  PseudoRoot = nullptr;
  ownsPseudoRoot = false;
  if (YGuiServices* services = YWindows::GetGuiServices()) services->DeleteControl(root);
}

void YWindowsModule::InitGui(const YXmlNode* settings, std::unique_ptr<YStyleBase> style, YWindowSystem* system) {
  try {
    YWindows::StartWindowSystem(system);
    YGuiServices* services = YWindows::GetGuiServices();
    if (PseudoRoot == nullptr && services != nullptr) {
      PseudoRoot = services->CreatePseudoRoot(*this);
      ownsPseudoRoot = true;
    }
    if (Style == nullptr) {
      if (style) {
        Style = YWindows::RegisterStyle(std::move(style));
        Style->OwningModule = this;
        Style->Initialize(this);
      } else if (services != nullptr) {
        services->CreateStyle(*this, settings);
      }
    }
  } catch (const YException& error) {
    YString text(InitGuiFailedText);
    text.Append(error.GetMessage());
    ShowWarningBox(text);
    DeleteOwnPseudoRoot();
    YStyleBase* failed = Style;
    Style = nullptr;
    YWindows::ReleaseStyle(failed);
    throw;
  }
}

void YWindowsModule::CloseYWindows() {
  YGuard("YWindowsModule::CloseYWindows", [&] {
    // The instance's dialogs still waiting for an answer end and their
    // callers unwind while the module, its windows and its style are there.
    if (YWindowSystem* system = YWindows::GetWindowSystem(); system != nullptr && PseudoRoot != nullptr)
      system->EndModalLoopsOf(PseudoRoot);
    DeleteOwnPseudoRoot();
    YWindows::ReleaseStyle(Style);
    Style = nullptr;
  });
}

void YWindowsModule::ApplyStyleSettings(const YXmlNode& settings, YControl* window) {
  Style->LoadSettings(settings);
  Style->Initialize(this);
  YWindows::UpdateStyle(Style);
  if (YGuiServices* services = YWindows::GetGuiServices()) services->RefitLayout(window);
}

bool YWindowsModule::EnsureWindowFitsTheScreen(YControl* window, bool save, int32_t extraWidth, int32_t extraHeight) {
  YGuiServices* services = YWindows::GetGuiServices();
  YWindowSystem* system = YWindows::GetWindowSystem();
  if (services == nullptr || system == nullptr || Style == nullptr) return true;
  const YRect area = system->GetWorkArea(nullptr);
  const auto fits = [&] {
    const YPoint minimal = services->ComputeMinimalSize(window);
    return area.Right - area.Left + 1 >= minimal.X + extraWidth &&
           area.Bottom - area.Top + 1 >= minimal.Y + extraHeight;
  };
  if (fits()) return true;

  Style = YWindows::MakeStyleUnique(Style);
  YXmlNode settings{YString(StyleSettingsRootName)};
  Style->SaveSettings(settings);
  const YHashedName resizeKey(YString("Resize"));
  const double resize = settings.HasAttribute(resizeKey) ? settings.GetAttribute().GetDouble() : 1.0;
  // Steps of 0.2: 1.3 becomes step 6 (6.5 goes to the even neighbour).
  int32_t step = resize < 0.1 ? 5 : PlatformRoundToInt32(5.0 * resize);
  const int32_t floor = YWindows::GetDisplayScale() < 1.5 ? 5 : 3;
  for (;;) {
    if (step <= floor) {
      settings.SetAttribute(YHashedName(YString("Style")), YVariant(YString(FallbackStyleName)));
      settings.SetAttribute(YHashedName(YString("SetDefaultColors")), YVariant(true));
      ApplyStyleSettings(settings, window);
      if (!fits()) return false;
      if (save) SaveStyleSettings(-1);
      return true;
    }
    --step;
    settings.SetAttribute(resizeKey, YVariant(0.2 * step));
    ApplyStyleSettings(settings, window);
    if (fits()) {
      if (save) SaveStyleSettings(-1);
      return true;
    }
  }
}
