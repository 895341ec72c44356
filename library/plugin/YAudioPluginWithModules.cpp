#include "plugin/YAudioPluginWithModules.h"

#include "core/YStringCompare.h"

namespace {

struct AliasEntry {
  YString Alias;
  YString Target;
};

// Longer or older names of module types of the product line. None of the
// target types is registered by this product, so these aliases resolve to
// no module here; they keep such names from being mistaken for other types.
const AliasEntry TypeAliasTable[] = {
    {"ParametricEqualizer", "Equalizer"},
    {"ParametricEQ", "Equalizer"},
    {"LinearPhaseEqualizer", "LinearPhaseEQ"},
    {"LinPhaseEQ", "LinearPhaseEQ"},
    {"LinearEqualizer", "LinearPhaseEQ"},
    {"DynamicEqualizer", "DynamicEQ"},
    {"ChannelMatrix", "Matrix"},
    {"AnalogEqualizer", "AnalogEQ"},
    {"NoiseGenerator", "Noise"},
};

const AliasEntry NameReplacementTable[] = {
    {"Limiter", "Saturator"},
    {"Filter", "Equalizer"},
};

struct TypeRow {
  bool Dynamics;
  YString Category;
  YString ShortName;
  YString MiddleName;
  YString LongName;
  int32_t Inputs;
};

const TypeRow ModuleTypeTable[] = {
    {true, "Dynamics", "SpectDyn", YAudioPluginWithModules::SpectralDynamicsType, "SpectralDynamics", 2},
    {true, "Dynamics", "SpectDynEx", YAudioPluginWithModules::SpectralDynamicsExType, "SpectralDynamicsEx", 2},
    {false, "Distortion", "Saturator", YAudioPluginWithModules::SaturatorType, "Saturator", 1},
    {false, "Distortion", "SatMB", YAudioPluginWithModules::MultibandSaturatorType, "SaturatorMB", 2},
    {false, "Utility", "VolPan", YAudioPluginWithModules::VolumePanoramaType, "Volume & Panorama", 1},
};

}  // namespace

YAudioPluginWithModules::YAudioPluginWithModules(const YPluginCreationInfo& creation) : YAudioPluginWithFX(creation) {}

YAudioPluginWithModules::~YAudioPluginWithModules() {
  NameReplacements.Clear();
  TypeAliases.Clear();
  while (ModuleTypes.GetCount() > 0) ModuleTypes.RemoveAt(0, false, false);
}

void YAudioPluginWithModules::RegisterModuleTypes(bool withoutDynamics) {
  for (const AliasEntry& entry : TypeAliasTable) AddTypeAlias(entry.Alias, entry.Target);
  for (const AliasEntry& entry : NameReplacementTable) AddNameReplacement(entry.Alias, entry.Target);
  for (const TypeRow& row : ModuleTypeTable) {
    if (row.Dynamics && withoutDynamics) continue;
    // The factory comes from the processing module when it registers it.
    RegisterModuleType(std::make_unique<YModuleType>(row.ShortName, row.MiddleName, row.LongName, row.Category,
                                                     nullptr, YString(), row.Inputs, 1, 0));
  }
}

YModuleType* YAudioPluginWithModules::RegisterModuleType(std::unique_ptr<YModuleType> type) {
  if (type == nullptr || type->MiddleName.IsEmpty()) return nullptr;
  for (const YModuleType* existing : ModuleTypes) {
    if (CompareNoCase(existing->MiddleName.View(), type->MiddleName.View()) == 0) return nullptr;
  }
  YModuleType* added = type.get();
  ModuleTypes.Add(std::move(type));
  return added;
}

bool YAudioPluginWithModules::AddTypeAlias(const YString& alias, const YString& typeName) {
  if (alias.IsEmpty() || typeName.IsEmpty() || TypeAliases.Find(alias.View()) != nullptr) return false;
  TypeAliases.Set(alias, typeName);
  return true;
}

bool YAudioPluginWithModules::AddNameReplacement(const YString& name, const YString& replacement) {
  if (name.IsEmpty() || replacement.IsEmpty() || NameReplacements.Find(name.View()) != nullptr) return false;
  NameReplacements.Set(name, replacement);
  return true;
}

const YModuleType* YAudioPluginWithModules::GetModuleType(int32_t index) const {
  if (index < 0 || index >= ModuleTypes.GetCount()) return nullptr;
  return ModuleTypes[index];
}

const YModuleType* YAudioPluginWithModules::FindModuleType(YTextView name) const {
  if (name.Length <= 0) return nullptr;
  for (const YModuleType* type : ModuleTypes) {
    if (CompareNoCase(type->MiddleName.View(), name) == 0) return type;
  }
  for (const YModuleType* type : ModuleTypes) {
    if (type->HasName(name)) return type;
  }
  return nullptr;
}

const YModuleType* YAudioPluginWithModules::ResolveModuleType(YTextView name) const {
  if (const YModuleType* type = FindModuleType(name)) return type;
  // Each step moves to the target of an alias. A chain without a cycle has at
  // most as many steps as there are aliases, so more steps mean a cycle.
  const int32_t limit = TypeAliases.GetCount();
  YTextView current = name;
  for (int32_t step = 0; step < limit; ++step) {
    const YString* target = TypeAliases.Find(current);
    if (target == nullptr) return nullptr;
    if (const YModuleType* type = FindModuleType(target->View())) return type;
    current = target->View();
  }
  return nullptr;
}

YString YAudioPluginWithModules::ReplaceModuleName(const YString& name) const {
  const YString* replacement = NameReplacements.Find(name.View());
  return replacement != nullptr ? *replacement : name;
}

int32_t YAudioPluginWithModules::GetSubPluginCount() const { return GetEffectSlotCount(); }

YEffectSlot* YAudioPluginWithModules::GetSubPlugin(int32_t index) const { return GetEffectSlot(index); }

bool YAudioPluginWithModules::AcceptsMIDIEvent(int32_t index, const YMIDINoteEvent& event) {
  static_cast<void>(index);
  static_cast<void>(event);
  return true;
}
