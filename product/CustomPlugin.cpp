#include "product/CustomPlugin.h"

#include <atomic>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YWarning.h"
#include "dsp/modules/YProcessingModules.h"
#include "graphics/YImageLibrary.h"
#include "plugin/YPluginCreation.h"
#include "product/ProductImages.h"
#include "product/TarnwickDescription.h"
#include "system/YModule.h"

namespace {

constexpr char CreationFailedMessage[] = "Could not create plugin {0}.\n\nError: {1}";

std::atomic<YDescriptionSource> DescriptionSource{nullptr};

void ReadDescriptionBytes(const unsigned char*& data, int64_t& size) {
  if (YDescriptionSource source = DescriptionSource.load())
    source(data, size);
  else
    GetEmbeddedDescription(data, size);
}

}  // namespace

YDescriptionSource SetDescriptionSource(YDescriptionSource source) { return DescriptionSource.exchange(source); }

YProductModuleReference::YProductModuleReference(YModule* module) : ReferencedModule(module) {
  if (ReferencedModule != nullptr) YModuleIncRef(ReferencedModule);
}

YProductModuleReference::~YProductModuleReference() {
  if (ReferencedModule != nullptr) YModuleDecRef(ReferencedModule);
}

CustomPlugin::CustomPlugin(const YPluginCreationInfo& creation)
    : YProductModuleReference(creation.module), YXXX1Plugin(creation) {
  CeilingParameter = nullptr;
  SetProductClassName(YString(ProductClassName));
  // The first instance registers the product's images; only their headers
  // are read now.
  RegisterBuiltInImages(ProductImages, ProductImagesCount);
  Description = std::make_unique<YPluginDescription>();
  // Snapshot A is the current one: its switch is on.
  Description->SnapshotSwitchA.SetNumber(Description->CurrentSnapshot == YPluginDescription::SnapshotA ? 1 : 0);
  Description->SnapshotSwitchB.SetNumber(Description->CurrentSnapshot == YPluginDescription::SnapshotB ? 1 : 0);
  const unsigned char* data = nullptr;
  int64_t size = 0;
  ReadDescriptionBytes(data, size);
  Description->Load(data, size);
  ReadAutomationOptions(AutomationOptions, *Description);
  // The generic layers offer a side-chain bus; the product has one only when
  // its description asks for it (this product's does not).
  if (Description->GetSidechain() == 0) {
    InputBusCount = 1;
    ReservedCount = 1;
  }
  // Mono and stereo, unless the process-wide configuration offers surround
  // or ambisonics.
  const GlobalConfiguration& global = GetGlobalConfiguration();
  if (global.Surround == 0 && global.Ambisonics == 0) Options.MaxChannels = 2;
}

CustomPlugin::~CustomPlugin() = default;

void CustomPlugin::InitializeParameters() {
  YXXX1Plugin::InitializeParameters();
  Options.MIDIControllerCount = Description->GetMidiControllerCount();
  Options.ModulatorCount = Description->GetModulatorCount();
}

void CustomPlugin::Initialize() {
  YXXX1Plugin::Initialize();
  LoadEmbeddedChain();
  SetBypassState(false);
}

std::unique_ptr<YAudioPlugin> CreatePluginInstance(const YPluginCreationInfo& creation) {
  try {
    // The chain builds its modules through the registry's factories.
    RegisterProcessingModuleTypes();
    return std::make_unique<CustomPlugin>(creation);
  } catch (const YException& e) {
    // The partly built object is gone already; the user hears why once, and
    // the caller still gets the exception.
    YFormat message = YFormat::FromLiteral(CreationFailedMessage);
    message << creation.productName << e.GetMessage();
    ShowWarningBox(message.GetText());
    throw;
  }
}
