// The creation road shared by the host entries.

#include "plugin/YPluginCreation.h"

#include "core/YString.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YPluginCreationInfo.h"
#include "system/YModule.h"

namespace {

// Each byte of the entry's 8-bit text becomes one UTF-16 unit: hosts pass
// plain ASCII names, and no code page is applied.
YString WidenBytes(const char* text) { return text != nullptr ? YString::FromCString(text) : YString(); }

// Holds the reference Acquire took until the road is done with the module.
// The plug-in takes its own reference while it exists, so dropping this one
// at the end of a successful creation keeps the module; after a failed one
// it releases the module again (and stops the framework when it was the
// last one).
class YAcquiredModule {
 public:
  explicit YAcquiredModule(YModule* module) : Module(module) {}
  YAcquiredModule(const YAcquiredModule&) = delete;
  YAcquiredModule& operator=(const YAcquiredModule&) = delete;
  ~YAcquiredModule() {
    if (Module != nullptr) YModuleDecRef(Module);
  }

 private:
  YModule* Module;
};

}  // namespace

std::unique_ptr<YAudioPlugin> CreateProductPlugin(const char* productName, const char* subName) {
  const YString product = WidenBytes(productName);
  YAcquiredModule acquired(YModule::Acquire(product));
  const YString sub = WidenBytes(subName);
  const YPluginCreationInfo creation(product, sub);
  return CreatePluginInstance(creation);
}
