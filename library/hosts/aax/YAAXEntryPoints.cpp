#include "hosts/aax/YAAXEntryPoints.h"

#include <memory>

#include "core/YGuard.h"
#include "core/YString.h"
#include "hosts/aax/YAAXGUI.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YPluginCreation.h"
#include "system/YModule.h"

namespace {

AAX_CEffectParameters* CreateEffectParameters() { return YAAXDispatchCreateInstance(YAAXEffectName, ""); }

AAX_CEffectGUI* CreateEffectGUI() { return YAAXDispatchCreateGUI(YAAXEffectName); }

}  // namespace

AAX_Result GetEffectDescriptions(AAX_ICollection* collection) {
  if (!collection) return AAX_ERROR_NULL_OBJECT;
  YAAXPluginInformation info;
  YAAXDispatchGetPluginInformation(YAAXEffectName, "", &info);
  return YAAXDescribeCollection(collection, info, &CreateEffectParameters, &CreateEffectGUI);
}

extern "C" {

ACFRESULT ACFRegisterPlugin(IACFUnknown* host, IACFUnknown** definition) {
  try {
    return AAXRegisterPlugin(host, definition);
  } catch (...) {
    return ACF_E_UNEXPECTED;
  }
}

ACFRESULT ACFRegisterComponent(IACFUnknown* host, uint32_t index, IACFUnknown** definition) {
  try {
    return AAXRegisterComponent(host, index, definition);
  } catch (...) {
    return ACF_E_UNEXPECTED;
  }
}

ACFRESULT ACFGetClassFactory(IACFUnknown* host, const acfCLSID* classID, const acfIID* interfaceID, void** factory) {
  if (!classID || !interfaceID) {
    if (factory) *factory = nullptr;
    return ACF_E_POINTER;
  }
  try {
    return AAXGetClassFactory(host, *classID, *interfaceID, factory);
  } catch (...) {
    return ACF_E_UNEXPECTED;
  }
}

ACFRESULT ACFCanUnloadNow(IACFUnknown* host) { return AAXCanUnloadNow(host); }

ACFRESULT ACFStartup(IACFUnknown* host) {
  try {
    return AAXStartup(host);
  } catch (...) {
    return ACF_E_UNEXPECTED;
  }
}

ACFRESULT ACFShutdown(IACFUnknown* host) {
  try {
    return AAXShutdown(host);
  } catch (...) {
    return ACF_E_UNEXPECTED;
  }
}

ACFRESULT ACFGetSDKVersion(uint64_t* version) { return AAXGetSDKVersion(version); }

YAudioPluginAAXAdapter* YAAXDispatchCreateInstance(const char* productName, const char* subName) {
  return YGuard("AAX Plugin main", static_cast<YAudioPluginAAXAdapter*>(nullptr), [&] {
    std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin(productName ? productName : "", subName ? subName : "");
    auto* adapter = new YAudioPluginAAXAdapter(std::move(plugin));
    // An instance made for a host gets the GUI tick before any editor exists.
    adapter->JoinGuiTick();
    return adapter;
  });
}

YAAXGUI* YAAXDispatchCreateGUI(const char* productName) {
  try {
    YModule* module = YModule::Acquire(YString::FromCString(productName ? productName : ""));
    try {
      return new YAAXGUI(module);
    } catch (...) {
      YModuleDecRef(module);
      throw;
    }
  } catch (...) {
    return nullptr;
  }
}

void YAAXDispatchGetPluginInformation(const char* productName, const char* subName, YAAXPluginInformation* info) {
  std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin(productName ? productName : "", subName ? subName : "");
  plugin->Initialize();
  if (info) *info = GetPluginInformation(*plugin);
  plugin->Deinitialize();
}

}  // extern "C"
