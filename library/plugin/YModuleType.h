#pragma once
// YModuleType: one kind of module a modular plug-in can place in its chain
// ("VolPan", "Saturator", ...): its names, menu category, bus counts and the
// factory that makes a module object of that kind.
//
// The plug-in's table of types (YAudioPluginWithModules) is filled at
// construction with names and counts. The factories come from the processing
// modules, which register them by the type's main name when they are linked
// in (RegisterModuleTypeFactory); a type whose factory is not registered
// makes nothing and says so with a YException.

#include <cstdint>
#include <memory>

#include "core/YString.h"
#include "plugin/YPluginCreationInfo.h"

class YAudioPlugin;

// Makes a new module plug-in for the creation record of its owner (module
// object and product name are shared with the owner). Returns null only when
// it cannot make one.
using YModuleTypeFactory = std::unique_ptr<YAudioPlugin> (*)(const YPluginCreationInfo& creation);

class YModuleType {
 public:
  // An empty middle name takes the short name; an empty long name takes the
  // (resulting) middle name.
  YModuleType(const YString& shortName, const YString& middleName, const YString& longName, const YString& category,
              YModuleTypeFactory factory, const YString& extraText, int32_t inputCount, int32_t outputCount,
              int32_t typeFlag);
  YModuleType(const YModuleType&) = delete;
  YModuleType& operator=(const YModuleType&) = delete;
  virtual ~YModuleType() = default;

  // True when name is one of the type's three names (case- and
  // accent-insensitive).
  bool HasName(YTextView name) const;
  // The factory in force: the type's own, else the one registered for its
  // middle name; null when neither exists.
  YModuleTypeFactory GetFactory() const;
  // A new module of this type. Raises a YException when the type has no
  // factory yet or the factory makes nothing.
  std::unique_ptr<YAudioPlugin> CreatePlugin(const YPluginCreationInfo& creation) const;

  YString ShortName;
  // The main name: written into chain settings, compared first by lookups.
  YString MiddleName;
  // The display name; also the stem of a module's default full name.
  YString LongName;
  YString Category;
  YString ExtraText;
  uint8_t Enabled = 1;
  // Audio input buses of a module of this type: 2 with a side-chain input.
  int32_t InputCount = 1;
  int32_t OutputCount = 1;
  int32_t TypeFlag = 0;
  YModuleTypeFactory Factory = nullptr;
  YString Note;
};

// ---- process-wide factories of the processing modules ----
// Registers the factory for a type's main name (case-insensitive). Returns
// false, and changes nothing, when a different factory is already registered
// under that name; registering the same factory again is accepted. A null
// factory or an empty name is refused.
bool RegisterModuleTypeFactory(const YString& middleName, YModuleTypeFactory factory);
// The factory registered under the main name, or null.
YModuleTypeFactory FindModuleTypeFactory(YTextView middleName);
// Removes the registration (for tests and for modules that unload). True when
// there was one.
bool UnregisterModuleTypeFactory(YTextView middleName);
