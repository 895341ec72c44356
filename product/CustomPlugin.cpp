#include "product/CustomPlugin.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YFormatParser.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YVariant.h"
#include "core/YWarning.h"
#include "editor/YControlHelp.h"
#include "editor/YPluginGuiWindow.h"
#include "graphics/YImageLibrary.h"
#include "modules/YProcessingModules.h"
#include "x11/YX11Gui.h"
#include "plugin/YPluginCreation.h"
#include "product/ProductImages.h"
#include "product/TarnwickDescription.h"
#include "system/YHashedName.h"
#include "system/YModule.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"
#include "graphics/YStyleBase.h"
#include "windows/YWindowsModule.h"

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
  // The description defines every macro and modulator: a state lacking one
  // takes it from there, so the saver never leaves one out.
  StoresEveryModulationElement = true;
  // The first instance registers the product's images; only their headers
  // are read now.
  RegisterBuiltInImages(ProductImages, ProductImagesCount);
  Description = std::make_unique<YPluginDescription>();
  PresetDescription = Description.get();
  // Snapshot A is the current one: its switch is on.
  Description->RefreshSnapshotSwitches();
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

CustomPlugin::~CustomPlugin() {
  if (!GuiModule) return;
  // The window's controls and style belong to the GUI module, and the module
  // to the installed GUI: each goes before what it stands on.
  DestroyPluginWindow();
  GuiModule.reset();
  YX11Gui::Uninstall();
}

// ---- initialisation ----

void CustomPlugin::Initialize() {
  YXXX1Plugin::Initialize();
  // Parameter-list rebuilds wait until the chain and everything the
  // description names are in place; the list is built once at the end.
  const bool held = (ListFlags & ListIgnoreRebuild) != 0;
  ListFlags = uint8_t(ListFlags | ListIgnoreRebuild);
  auto release = [&] { ListFlags = uint8_t(held ? ListFlags | ListIgnoreRebuild : ListFlags & ~ListIgnoreRebuild); };
  try {
    // The chain document is the product's own definition, not stored
    // settings: it sets every multiparameter, the ignored ones included.
    if (!IgnoredMultiParameters.IsEmpty())
      for (YMultiParameter* multi : MultiParameters) multi->Storable = true;
    LoadEmbeddedChain();
    if (!IgnoredMultiParameters.IsEmpty()) ApplyIgnoredMultiParameters();

    SetBypassState(false);
    EnableLatencyReporting = uint8_t(Description->GetLatencyReporting(EnableLatencyReporting) != 0 ? 1 : 0);

    const YPluginDescription::FindModuleFunction findModule = [this](const YString& name) -> YAudioPlugin* {
      return &FindModule(name)->GetPlugin();
    };
    Description->LoadModulePresets(findModule);

    FindCeilingParameter(true);

    Description->LoadPresetTypes(findModule);

    // Both A/B snapshots start as the new instance is: snapshot B is defined
    // here, once, in every host and format, not by the host's first state
    // request.
    Description->SnapshotCopied = 0;
    Description->CopyToSnapshot(*this);
  } catch (...) {
    release();
    throw;
  }
  release();
  if (!held) BuildParameterList(true);
}

void CustomPlugin::FindCeilingParameter(bool required) {
  CeilingParameter = nullptr;
  const YString ceiling = Description->GetCeilingParameter();
  if (ceiling.IsEmpty()) return;
  const int32_t index = FindParameter(ceiling);
  YParameter* parameter = index >= 0 ? GetParameterList().GetParameter(index) : nullptr;
  if (parameter == nullptr && required)
    throw YException(ceiling, YString(CeilingNotFoundMessage), YException::General);
  CeilingParameter = parameter;
}

void CustomPlugin::InitializeParameters() {
  YXXX1Plugin::InitializeParameters();
  Options.MinChannels = 1;
  ProcessedChannels = 2;
  // The product keeps its editor's size with its settings; the other
  // options it needs are on from the generic layers.
  Options.StoresEditorSize = 1;
  SetHostMultiParameterLimit(HostMultiParameterLimit);
  if (YModule* module = YAudioPluginRoot::GetModule()) module->SetName(GetName());

  const YPluginDescription& d = *Description;
  Options.MultiParameterCount = d.GetMultiCount();
  Options.ModulatorCount = d.GetModulatorCount();
  Options.MIDIControllerCount = d.GetMidiControllerCount();
  Options.SetupFlags = uint8_t(d.GetResetOnPreset() != 0 ? Options.SetupFlags | YPluginOptions::ResetOnPreset
                                                         : Options.SetupFlags & ~YPluginOptions::ResetOnPreset);
  const int32_t buses = d.GetSidechain() != 0 ? 2 : 1;
  InputBusCount = buses;
  ReservedCount = buses;
  Description->ApplyEditorOptions(Options);
  SetSmartInterpolationLimit(d.GetSmartInterpolation());
}

void CustomPlugin::InitializeProcessing() {
  YXXX1Plugin::InitializeProcessing();
  if (Description->ReadIgnoredMultiparameters(MultiParameters.GetCount(), IgnoredMultiParameters))
    ApplyIgnoredMultiParameters();
  Options.Denoising = Description->GetDenoising() != 0 ? 1 : 0;
}

void CustomPlugin::ApplyIgnoredMultiParameters() {
  for (YMultiParameter* multi : MultiParameters) multi->Storable = true;
  for (int32_t index : IgnoredMultiParameters) {
    YMultiParameter* multi = GetMultiParameter(index);
    if (multi == nullptr) continue;
    multi->Storable = false;
    multi->StorableInPresets = false;
  }
}

void CustomPlugin::PublishMultiParameters() {
  YParameterList& list = GetParameterList();
  const int32_t first = list.GetCount();
  YXXX1Plugin::PublishMultiParameters();
  // The host automates the values of the public macros and nothing else of
  // the multiparameters (their switches and details stay inside).
  auto setAutomatable = [](YParameter& parameter, bool on) {
    const uint8_t flags = parameter.GetFlagsA();
    parameter.SetFlagsA(on ? uint8_t(flags | YParameter::FlagAutomatable)
                           : uint8_t(flags & ~YParameter::FlagAutomatable));
  };
  for (int32_t i = first; i < list.GetCount(); ++i) {
    if (YParameter* parameter = list.GetParameter(i)) setAutomatable(*parameter, false);
  }
  const int32_t published = Description->GetPublicMultiCount();
  for (int32_t i = 0; i < MultiParameters.GetCount(); ++i) setAutomatable(MultiParameters[i]->Value, i < published);
}

double CustomPlugin::GetLimiterCeiling() const {
  auto* parameter = dynamic_cast<YContinuousParameter*>(CeilingParameter);
  if (parameter == nullptr) return YXXX1Plugin::GetLimiterCeiling();
  // The value as a one-sample ramp: where the ramp ends is the value now.
  double start = 0.0;
  double step = 0.0;
  parameter->GetRamp(1, start, step, 1.0);
  return start + step;
}

// ---- settings ----

void CustomPlugin::StoreChainSettings(YSettingsArchive& archive) { YAudioPluginModular::Store(archive); }

void CustomPlugin::Store(YSettingsArchive& archive) {
  // Loading replaces the chain's modules, and with them the ceiling
  // parameter: it is looked up again in the new chain.
  if (archive.IsLoading()) CeilingParameter = nullptr;
  // The chain's failures go to the settings operation, which restores the
  // previous settings; the product's keys never raise.
  StoreChainSettings(archive);
  YGuard(StoreOperation, [&] {
    if (archive.IsLoading()) FindCeilingParameter(false);
    StoreProductKeys(archive);
  });
}

bool CustomPlugin::HoldsWholeState(const YXmlNode& document, const YXmlNode& own) const {
  for (const char* snapshot : SnapshotItems) {
    const YString name = YString::FromCString(snapshot);
    if (own.HasSubItem(name) && !document.HasSubItem(name)) return false;
  }
  return YXXX1Plugin::HoldsWholeState(document, own);
}

namespace {

YHashedName ProductKey(const char* name) { return YHashedName::FromAscii(name); }

YHashedName TypedKey(const char* name, const YString& typeName) {
  YString key = YString::FromCString(name);
  key.Append(typeName.View());
  return YHashedName(key);
}

// A text written only when it is not empty; missing reads as empty.
void StoreText(const YSettingsArchive& archive, const YHashedName& key, YString& text) {
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    if (!text.IsEmpty()) node.SetAttribute(key, YVariant(text));
  } else {
    text = node.GetAttributeText(key, YString());
  }
}

}  // namespace

void CustomPlugin::StoreProductKeys(YSettingsArchive& archive) {
  YPluginDescription& d = *Description;

  bool bypass = Bypass.IsOn();
  YSettingsValues::StoreFlag(archive, ProductKey(BypassKey), bypass);
  if (archive.IsLoading()) SetBypassState(bypass);

  // The factor is 2 to the exponent.
  int32_t exponent = d.Oversampling.GetNumber();
  YSettingsValues::StoreInt(archive, ProductKey(OversamplingKey), exponent, 0);
  d.Oversampling.SetNumber(exponent);
  ApplyOversamplingChoice(false);

  int32_t snapshot = d.CurrentSnapshot;
  YSettingsValues::StoreInt(archive, ProductKey(SnapshotKey), snapshot, 0);
  d.CurrentSnapshot = uint8_t(snapshot) == YPluginDescription::SnapshotB ? YPluginDescription::SnapshotB
                                                                         : YPluginDescription::SnapshotA;
  d.RefreshSnapshotSwitches();

  if (Options.StoresEditorSize != 0) StoreEditorSize(archive);
  StorePresetTexts(archive);
  StoreModuleSettings(archive, d.ModulePresets);

  if (archive.IsStoring()) d.CopyToSnapshot(*this);
  for (int32_t index = 0; index < 2; ++index) StoreABSnapshot(archive, SnapshotItems[index], index);
  // A state completed from the defaults may hold a chain its macros do not
  // describe (macros filled at their defaults beside the saved chain, or a
  // module filled beside saved macros): every macro drives its links then.
  if (archive.IsLoading()) d.ApplySnapshot(*this, false, FilledStateLoading);
}

void CustomPlugin::StoreEditorSize(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const YHashedName key = ProductKey(EditorSizeKey);
  if (archive.IsStoring()) {
    YFormat text = YFormat::FromLiteral("{0},{1}");
    text << EditorWidth << EditorHeight;
    node.SetAttribute(key, YVariant(text.GetText()));
    return;
  }
  if (!node.HasAttribute(key)) return;
  const YString text = node.GetAttribute().ToString();
  for (const char* pattern : {"{0},{1}", "{0};{1}"}) {
    YFormatParser parser(YString::FromCString(pattern), text);
    int32_t width = 0;
    int32_t height = 0;
    parser >> width >> height;
    if (parser.GetMatched() != 2) continue;
    EditorWidth = width;
    EditorHeight = height;
    return;
  }
}

void CustomPlugin::StorePresetTexts(const YSettingsArchive& archive) {
  YPluginDescription& d = *Description;
  const bool folders = d.GetPresetFoldersEnabled() != 0;
  YLocker lock(&d.SnapshotLock);
  for (int32_t k = 0; k < d.PresetTypeNames.GetCount(); ++k) {
    const YString typeName = k == 0 ? YString() : d.PresetTypeNames[k];
    for (int32_t side = 0; side < 2; ++side) {
      if (folders) StoreText(archive, TypedKey(PresetFolderKeys[side], typeName), d.PresetFolders[side][k]);
    }
    for (int32_t side = 0; side < 2; ++side)
      StoreText(archive, TypedKey(PresetNameKeys[side], typeName), d.PresetNames[side][k]);
  }
  // A restored state names other presets; the host may restore it on any
  // thread, so the editor hears of it on its own.
  if (!archive.IsStoring()) CurrentPresetChanged.ExecuteLaterOnce(nullptr, YEventArgs{nullptr, this, 0});
}

void CustomPlugin::StoreABSnapshot(YSettingsArchive& archive, const char* name, int32_t index) {
  YXmlNode& item = archive.GetNode().GetOrAddSubItem(YString::FromCString(name));
  YArray<double, 8>& values = Description->SnapshotValues[index];
  const int64_t bytes = int64_t(values.GetCount()) * int64_t(sizeof(double));
  if (archive.IsStoring()) {
    YLocker lock(&Description->SnapshotLock);
    item.SetValueData(values.begin(), bytes, false);
    return;
  }
  std::vector<unsigned char> block(size_t(bytes) + 1);
  const int64_t read = item.ReadValueData(block.data(), bytes, false, YXmlNode::ReadAvailable);
  Description->ReadSnapshot(index, block.data(), read, *this);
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

void CustomPlugin::GetStyleColors(YXmlNode& colors) const {
  static const char* const colorKeys[4] = {"color0", "color1", "color2", "color3"};
  static const char* const mainColorKeys[4] = {"MainColor0", "MainColor1", "MainColor2", "MainColor3"};
  colors.SetName(YString("D"));
  for (int32_t i = 0; i < 4; ++i) {
    const YHashedName key = YHashedName::FromAscii(colorKeys[i]);
    if (!Description->GetRoot().HasAttribute(key)) continue;
    colors.SetAttribute(YHashedName::FromAscii(mainColorKeys[i]),
                        YVariant(Description->GetTextAttribute(key, YString())));
  }
}

bool CustomPlugin::ApplyColors(YWindowsModule& module, YWindowSystem* system) {
  YXmlNode colors;
  GetStyleColors(colors);
  try {
    module.InitGui(&colors, nullptr, system);
  } catch (const YException&) {
    ShowWarningBox(YString(ReinstallMessage));
    return false;
  }
  return true;
}

YPluginGuiWindow* CustomPlugin::CreateEditorWindow(YControl* parent, const YString& className) {
  auto window = std::make_unique<YPluginGuiWindow>(parent, className, this);
  window->BuildEditorFromDescription();
  return window.release();
}

bool CustomPlugin::PrepareEditor() {
  if (GuiModule) return true;
  YX11Gui::Install();
  auto module = std::make_unique<YHelpGuiModule>();
  module->PerModuleStyleSettings = 0;
  if (!ApplyColors(*module)) {
    module.reset();
    YX11Gui::Uninstall();
    return false;
  }
  GuiModule = std::move(module);
  return true;
}

std::unique_ptr<YEditorWindowInterface> CustomPlugin::CreateEditorWindow(const YString& className) {
  if (!GuiModule || GuiModule->PseudoRoot == nullptr) return nullptr;
  return std::unique_ptr<YEditorWindowInterface>(CreateEditorWindow(GuiModule->PseudoRoot, className));
}

YWindowsModule* CustomPlugin::GetGuiModule() const { return GuiModule.get(); }
