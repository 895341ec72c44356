#include "gui/styles/YStyleCreation.h"

#include <memory>

#include "core/YException.h"
#include "core/YLocker.h"
#include "gui/styles/YTexturedStyle.h"
#include "system/YLibraryState.h"
#include "system/YResourceLibrary.h"
#include "system/YXmlNode.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace {

constexpr char NoStyleMessage[] =
    "No style couldn't be created. Ensure you have any fonts installed in your operating system. Consider "
    "reinstalling the software and/or operating system.";

// A copy of the embedded style file (the container may go with the last module).
std::unique_ptr<YResourceLibrary> ReadEmbeddedStyle() {
  YLibraryState& state = YLibraryState::Get();
  YLocker lock(&state.RegistryLock);
  YResource& resource = state.Resources.FindResource(YString(EmbeddedStyleResourceName));
  auto library = std::make_unique<YResourceLibrary>();
  library->LoadFromStream(resource.OpenStream());
  return library;
}

void CreateEmbeddedStyle(YWindowsModule& module, const YXmlNode* override) {
  std::unique_ptr<YResourceLibrary> library = ReadEmbeddedStyle();
  auto created = std::make_unique<YTexturedStyle>();
  YTexturedStyle* style = created.get();
  style->OwningModule = &module;
  module.Style = YWindows::RegisterStyle(std::move(created));
  style->SetResources(std::move(library));
  if (override != nullptr) style->GetResources().MergeFrom(*override);
  style->Initialize(&module);
}

}  // namespace

YStyleBase* AcquireStyle(YWindowsModule* module, const YXmlNode& settings) {
  // One hold of the GUI lock over the search and the registration, so two
  // modules with the same settings end up sharing one style.
  YLocker lock(&YLibraryState::Get().GuiLock);
  if (YStyleBase* shared = YWindows::ShareMatchingStyle(settings)) return shared;
  YStyleBase* style = YWindows::RegisterStyle(std::make_unique<YTexturedStyle>());
  style->OwningModule = module;
  try {
    style->LoadSettings(settings);
    style->Initialize(module);
  } catch (...) {
    YWindows::ReleaseStyle(style);
    throw;
  }
  return style;
}

void CreateStyle(YWindowsModule& module, const YXmlNode* override) {
  try {
    CreateEmbeddedStyle(module, override);
    return;
  } catch (const YException&) {
    YStyleBase* registered = module.Style;
    module.Style = nullptr;
    YWindows::ReleaseStyle(registered);
  }

  YXmlNode settings;
  try {
    const bool sharedFile = module.LoadStyleSettingsFile(settings);
    if (sharedFile && override != nullptr) settings.MergeFrom(*override);
    module.Style = AcquireStyle(&module, settings);
  } catch (const YException&) {
    try {
      module.Style = AcquireStyle(&module, override != nullptr ? *override : settings);
    } catch (const YException&) {
      module.Style = nullptr;
    }
  }
  if (module.Style == nullptr) ThrowException(YString(NoStyleMessage));
}
