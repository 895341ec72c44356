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

#include "plugin/YPluginDescription.h"
#include "product/YXXX1Plugin.h"

class YModule;
class YParameter;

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

  // The generic layers' step, then the counts the description gives: MIDI
  // controllers from "midi" and modulators from "mod" (0 when absent).
  void InitializeParameters() override;
  // The core's initialisation, then the embedded module chain, then bypass
  // off: every new instance starts with the product's chain.
  void Initialize() override;
  // Loads the embedded chain document through the modular layer's Store:
  // the module chain, the modules' settings, the multiparameters with their
  // links and the modulators. Raises YException when the bytes are damaged.
  void LoadEmbeddedChain();
  // The automation switches read from the description.
  const YAutomationOptions* FindAutomationOptions() const override { return &AutomationOptions; }

  YPluginDescription& GetDescription() { return *Description; }
  const YPluginDescription& GetDescription() const { return *Description; }
  const YAutomationOptions& GetAutomationOptions() const { return AutomationOptions; }

  // The parameter that gives the output ceiling (not owned); null unless the
  // description names one.
  YParameter* CeilingParameter = nullptr;

 private:
  std::unique_ptr<YPluginDescription> Description;
  YAutomationOptions AutomationOptions;
};

// Where the constructor takes the description document from: by default the
// bytes embedded in the library. Tests put other bytes in place; nullptr
// restores the embedded ones. Returns the source it replaces.
using YDescriptionSource = void (*)(const unsigned char*& data, int64_t& size);
YDescriptionSource SetDescriptionSource(YDescriptionSource source);
