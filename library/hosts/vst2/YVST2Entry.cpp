// The exported VST 2.4 entries. Only the plug-in library links this file:
// "main" would otherwise stand in for a program's own main.

#include "hosts/vst2/YVST2Entry.h"

#include <memory>
#include <utility>

#include "core/YGuard.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YPluginCreation.h"

namespace {

constexpr char CreateOperation[] = "VST Plugin main";

}  // namespace

// "main": older hosts look the entry up under this name. A C++ function cannot
// be called main, so the assembler gets the name through a label.
extern "C" __attribute__((visibility("default"), used)) YVST2Effect* YVST2MainEntry(
    YVST2HostCallback hostCallback) __asm__("main");

extern "C" YAudioPluginVSTAdapter* YVST2DispatchCreateInstance(const char* productName, const char* subName,
                                                               int32_t uniqueID, YVST2HostCallback hostCallback) {
  return YGuard(CreateOperation, static_cast<YAudioPluginVSTAdapter*>(nullptr), [&] {
    std::unique_ptr<YAudioPlugin> plugin =
        CreateProductPlugin(productName != nullptr ? productName : "", subName != nullptr ? subName : "");
    auto adapter = std::make_unique<YAudioPluginVSTAdapter>(hostCallback, std::move(plugin), uniqueID);
    // An instance made for a host gets the GUI tick before any editor exists.
    adapter->JoinGuiTick();
    return adapter.release();
  });
}

extern "C" YVST2Effect* VSTPluginMain(YVST2HostCallback hostCallback) {
  if (hostCallback == nullptr) return nullptr;
  // A host that does not tell its version is no usable host.
  if (hostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  YAudioPluginVSTAdapter* adapter = YVST2DispatchCreateInstance(VST2ProductName, "", VST2UniqueID, hostCallback);
  return adapter != nullptr ? adapter->GetEffect() : nullptr;
}

extern "C" YVST2Effect* MAIN(YVST2HostCallback hostCallback) { return VSTPluginMain(hostCallback); }

extern "C" YVST2Effect* YVST2MainEntry(YVST2HostCallback hostCallback) { return VSTPluginMain(hostCallback); }
