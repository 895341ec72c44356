#pragma once
// YAudioPluginWithModules: the plug-in layer with the table of module types.
// Chain settings name each module by a type name ("VolPan", "Saturator");
// the table turns such names into types, and a type makes the module object.
// Two maps help with names written by other products or older versions:
// type aliases (consulted by ResolveModuleType) and name replacements
// (consulted when chain settings are loaded).
//
// The table is filled once during construction of the product's plug-in
// (RegisterModuleTypes) and not changed while the plug-in runs.

#include <cstdint>
#include <memory>

#include "core/YPointerArray.h"
#include "core/YString.h"
#include "core/YStringMap.h"
#include "midi/YMIDIProcessor.h"
#include "plugin/YAudioPluginWithFX.h"
#include "plugin/YModuleType.h"

class YAudioPluginWithModules : public YAudioPluginWithFX {
 public:
  // Main names of the types RegisterModuleTypes adds.
  static constexpr char SpectralDynamicsType[] = "SpectralDyn";
  static constexpr char SpectralDynamicsExType[] = "SpectralDynEx";
  static constexpr char SaturatorType[] = "Saturator";
  static constexpr char MultibandSaturatorType[] = "SaturatorMB";
  static constexpr char VolumePanoramaType[] = "VolPan";

  explicit YAudioPluginWithModules(const YPluginCreationInfo& creation);
  // Frees the name replacements, then the aliases, then every type in table
  // order.
  ~YAudioPluginWithModules() override;

  // Fills the aliases, the name replacements and the product's module types
  // (the two dynamics types only without withoutDynamics). Types whose main
  // name is already in the table are left as they are.
  void RegisterModuleTypes(bool withoutDynamics);

  // Appends a type and takes it over. Returns it, or null (the type is then
  // deleted) when the type is null or a type with the same main name is
  // already registered.
  YModuleType* RegisterModuleType(std::unique_ptr<YModuleType> type);
  // Adds an alias (alias type name -> type name). False, with nothing added,
  // for an empty name or an alias that is already present.
  bool AddTypeAlias(const YString& alias, const YString& typeName);
  // Adds a name replacement used when chain settings are loaded. False, with
  // nothing added, for an empty name or a name already present.
  bool AddNameReplacement(const YString& name, const YString& replacement);

  int32_t GetModuleTypeCount() const { return ModuleTypes.GetCount(); }
  // The type at index in registration order, or null out of range.
  const YModuleType* GetModuleType(int32_t index) const;
  // The type with that name: first the main names, then the short and long
  // names, all case-insensitive. Null when none has it.
  const YModuleType* FindModuleType(YTextView name) const;
  // FindModuleType, else the alias chain from name: each alias target is
  // looked up again. A chain that returns to a name it passed (or is longer
  // than the alias count) gives null.
  const YModuleType* ResolveModuleType(YTextView name) const;
  // The replacement of a module name written into chain settings ("Limiter"
  // -> "Saturator"), or the name itself. One step: replacements do not
  // chain.
  YString ReplaceModuleName(const YString& name) const;

  const YStringMap& GetTypeAliases() const { return TypeAliases; }
  const YStringMap& GetNameReplacements() const { return NameReplacements; }

  // ---- nested plug-ins as a host of them sees them ----
  // The number of nested plug-ins: the effect slots here.
  virtual int32_t GetSubPluginCount() const;
  // The slot of the nested plug-in at index; null out of range.
  virtual YEffectSlot* GetSubPlugin(int32_t index) const;
  // Whether the nested plug-in at index takes the MIDI event; true here.
  virtual bool AcceptsMIDIEvent(int32_t index, const YMIDINoteEvent& event);

 protected:
  YPointerArray<YModuleType> ModuleTypes;
  YStringMap TypeAliases;
  YStringMap NameReplacements;
};
