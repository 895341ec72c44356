// The product as this test program knows it: the creation road of the
// plug-in core ends in CreatePluginInstance, which the real product defines.
// Here it builds a small recording plug-in, or fails on request, so the
// factory and the creation entry can be checked in process.

#include <memory>

#include "VST3AdapterTestSupport.h"
#include "core/YException.h"
#include "plugin/YPluginCreationInfo.h"
#include "system/YModule.h"

namespace VST3ProductStandIn {
std::atomic<bool> FailCreation{false};
std::atomic<int32_t> Created{0};
}  // namespace VST3ProductStandIn

namespace {

// Holds the module reference the creation road hands over, as the product's
// plug-in does, until the plug-in itself is gone.
struct ModuleReference {
  explicit ModuleReference(YModule* module) : Module(module) { YModuleIncRef(Module); }
  ~ModuleReference() { YModuleDecRef(Module); }
  ModuleReference(const ModuleReference&) = delete;
  ModuleReference& operator=(const ModuleReference&) = delete;
  YModule* Module;
};

class StandInPlugin : private ModuleReference, public VST3ListeningPlugin {
 public:
  explicit StandInPlugin(const YPluginCreationInfo& creation)
      : ModuleReference(creation.module), VST3ListeningPlugin(creation.productName) {}
};

}  // namespace

std::unique_ptr<YAudioPlugin> CreatePluginInstance(const YPluginCreationInfo& creation) {
  if (VST3ProductStandIn::FailCreation.load()) ThrowException(YString("The stand-in product refuses to be built."));
  VST3ProductStandIn::Created.fetch_add(1);
  return std::make_unique<StandInPlugin>(creation);
}
