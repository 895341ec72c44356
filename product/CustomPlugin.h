#pragma once
// CustomPlugin: the product's plug-in object, "Tarnwick". On top of the
// generic product layers it loads the embedded plug-in description, which
// says what the product is (names, counts, options, colours, editor
// controls), and keeps the automation options it reads from it.
//
// Every host entry creates it through CreatePluginInstance (declared in
// plugin/YPluginCreation.h), normally by way of CreateProductPlugin.

#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "plugin/YPluginDescription.h"

class YControl;
class YEditorWindowInterface;
class YHelpGuiModule;
class YPluginGuiWindow;
class YWindowSystem;
class YWindowsModule;
#include "product/YXXX1Plugin.h"

class YModule;
class YParameter;
class YSettingsArchive;

// A counted reference to the product's module for the whole life of the
// plug-in object. It is the product's first base, so it is released after
// every layer of the plug-in has gone: a plug-in that is destroyed without
// ever having been attached to a host interface still stops the framework
// only when nothing of it is left.
class YProductModuleReference {
 public:
  explicit YProductModuleReference(YModule* module);
  YProductModuleReference(const YProductModuleReference&) = delete;
  YProductModuleReference& operator=(const YProductModuleReference&) = delete;
  ~YProductModuleReference();

 private:
  YModule* ReferencedModule;
};

class CustomPlugin : private YProductModuleReference, public YXXX1Plugin {
 public:
  static constexpr char ProductClassName[] = "Tarnwick";

  // Raises the loader's YException when the description is damaged.
  explicit CustomPlugin(const YPluginCreationInfo& creation);
  ~CustomPlugin() override;

  static constexpr char StoreOperation[] = "CustomPlugin::Store";
  static constexpr char CeilingNotFoundMessage[] = "Ceiling parameter has not been found.";
  // The product's keys of the settings document.
  static constexpr char BypassKey[] = "Bypass";
  static constexpr char OversamplingKey[] = "Oversampling";
  static constexpr char SnapshotKey[] = "AB";
  static constexpr char EditorSizeKey[] = "EditorSize2";
  static constexpr char PresetFolderKeys[2][14] = {"PresetFolderA", "PresetFolderB"};
  static constexpr char PresetNameKeys[2][12] = {"PresetNameA", "PresetNameB"};
  static constexpr char SnapshotItems[2][2] = {"a", "b"};

  // The core's set-up, then, with parameter-list rebuilds held back until
  // the end: the embedded module chain, bypass off, "latencyreporting", the
  // module-preset entries ("storemodule"), the ceiling parameter
  // ("CeilingParam") and the preset types ("presetid"). A "storemodule" or
  // "presetid" naming no chain module and an unknown ceiling parameter raise.
  void Initialize() override;
  // The generic layers' step; then from the description: the counts ("multi",
  // "mod", "midi"), "resetonpreset", the input buses ("sidechain"), the
  // editor options and the smart-interpolation limit.
  void InitializeParameters() override;
  // The generic step; then "ignoremultiparameters" (raises "Incorrect ignore
  // multiparameters settings." for a number outside 1..multiparameter count)
  // and "demonoising".
  void InitializeProcessing() override;
  // Only the first "publicmulti" multiparameters are automatable by the host.
  void PublishMultiParameters() override;
  // With a ceiling parameter its current value, else the core's ceiling.
  double GetLimiterCeiling() const override;

  // The chain and the core's settings (StoreChainSettings), then the
  // product's own keys: bypass, the oversampling exponent, the A/B state,
  // the editor size, preset folders and names, the two snapshots. The
  // product's keys never raise: a failure among them ends them silently (a
  // YException) or with a report.
  void Store(YSettingsArchive& archive) override;
  // A host state also holds the two snapshots the product saves.
  bool HoldsWholeState(const YXmlNode& document, const YXmlNode& own) const override;
  // What a host state lacks of the chain's modules, the macros (with their
  // names and links) and the modulators comes from the embedded chain, the
  // product's own definition of them. A missing snapshot is taken from the
  // macros as loaded (StoreABSnapshot).
  void FillMissingState(YXmlNode& document, const YXmlNode& own) const override;
  // A state of the earlier saver gets the macros and modulators it left
  // out from the embedded chain, with their links switched off (a macro
  // also without its name and at its default value): what the saver
  // dropped, as it sounded.
  void CompleteEarlierState(YXmlNode& document, const YXmlNode& own) const override;
  void StoreSettings(YSettingsArchive& archive) override { StoreChainSettings(archive); }
  // The modular layer's store: the core's settings and the module chain.
  void StoreChainSettings(YSettingsArchive& archive);
  // One snapshot as the binary value of the sub-item `name`: 8 bytes per
  // value. Loading fills what the block lacks from the multiparameters.
  void StoreABSnapshot(YSettingsArchive& archive, const char* name, int32_t index);

  // Loads the embedded chain document through the modular layer's Store:
  // the module chain, the modules' settings, the multiparameters with their
  // links and the modulators. Raises YException when the bytes are damaged.
  void LoadEmbeddedChain();
  // The embedded chain document itself.
  static void ReadEmbeddedChain(YXmlNode& document);
  // The automation switches read from the description.
  const YAutomationOptions* FindAutomationOptions() const override { return &AutomationOptions; }

  // ---- editor ----
  // The description's "color0".."color3" texts as "MainColor0".."MainColor3"
  // of a node "D", then the module's GUI start-up with it (the given window
  // system, else the manager's). A failure shows ReinstallMessage in the
  // warning box and answers false.
  static constexpr char ReinstallMessage[] =
      "Could not load the required resources. The software hasn't been installed correctly. Please reinstall the "
      "software and contact our support if that doesn't help.";
  bool ApplyColors(YWindowsModule& module, YWindowSystem* system = nullptr);
  // The node "D" ApplyColors starts the GUI with: the style's colours of
  // every window the editor opens.
  void GetStyleColors(YXmlNode& colors) const;
  // The editor window under the parent, built from the description; a failed
  // build raises with the window deleted. The product's images were
  // registered by the constructor.
  YPluginGuiWindow* CreateEditorWindow(YControl* parent, const YString& className);
  // The hosts' road to the editor. The first call installs the X11 GUI for
  // this instance and starts its GUI module with the description's colours
  // (ApplyColors); the shared style settings file serves every instance. The
  // GUI settings file ("GPU.xml") is read as the first module starts. False
  // when the start-up fails (nothing of it is kept).
  bool PrepareEditor() override;
  // The product's window, built from the description under the GUI module's
  // pseudo root; none before PrepareEditor.
  std::unique_ptr<YEditorWindowInterface> CreateEditorWindow(const YString& className) override;
  // The instance's GUI module (null until PrepareEditor).
  YWindowsModule* GetGuiModule() const;

  YPluginDescription& GetDescription() { return *Description; }
  const YPluginDescription& GetDescription() const { return *Description; }
  const YAutomationOptions& GetAutomationOptions() const { return AutomationOptions; }

  // The parameter that gives the output ceiling (not owned); null unless the
  // description names one.
  YParameter* CeilingParameter = nullptr;

 private:
  // The product's own keys (Store).
  void StoreProductKeys(YSettingsArchive& archive);
  void StoreEditorSize(const YSettingsArchive& archive);
  void StorePresetTexts(const YSettingsArchive& archive);
  // "ignoremultiparameters": every multiparameter storable, then the listed
  // ones kept out of settings, presets and snapshots.
  void ApplyIgnoredMultiParameters();
  // CeilingParameter from "CeilingParam": null without one; a name the list
  // does not hold raises when required, else leaves it null.
  void FindCeilingParameter(bool required);

  std::unique_ptr<YPluginDescription> Description;
  // The editor's GUI module; with it this instance holds one installation of
  // the X11 GUI, released after the module in the destructor.
  std::unique_ptr<YHelpGuiModule> GuiModule;
  YAutomationOptions AutomationOptions;
  // The multiparameters "ignoremultiparameters" lists (0-based).
  YArray<int32_t, 8> IgnoredMultiParameters;
};

// Where the constructor takes the description document from: by default the
// bytes embedded in the library. Tests put other bytes in place; nullptr
// restores the embedded ones. Returns the source it replaces.
using YDescriptionSource = void (*)(const unsigned char*& data, int64_t& size);
YDescriptionSource SetDescriptionSource(YDescriptionSource source);
