#include "plugin/YModuleType.h"

#include <mutex>
#include <vector>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringCompare.h"
#include "plugin/YAudioPlugin.h"

namespace {

constexpr char NoFactoryMessage[] = "The module type \"{0}\" is not available: no factory is registered for it.";
constexpr char NothingMadeMessage[] = "The module type \"{0}\" could not create its module.";

bool SameName(YTextView a, YTextView b) { return CompareNoCase(a, b) == 0; }

struct FactoryEntry {
  YString Name;
  YModuleTypeFactory Factory;
};

// The factories registered by the processing modules. Registration happens at
// start-up and from tests; lookups when a module is created. Both are rare, so
// one lock and a short list suffice.
struct FactoryRegistry {
  std::mutex Lock;
  std::vector<FactoryEntry> Entries;

  FactoryEntry* Find(YTextView name) {
    for (FactoryEntry& entry : Entries) {
      if (SameName(entry.Name.View(), name)) return &entry;
    }
    return nullptr;
  }
};

FactoryRegistry& GetFactoryRegistry() {
  static FactoryRegistry registry;
  return registry;
}

[[noreturn]] void ThrowForType(const char* pattern, const YString& typeName) {
  YFormat format = YFormat::FromLiteral(pattern);
  format << typeName;
  ThrowException(format, YException::NotImplemented);
}

}  // namespace

YModuleType::YModuleType(const YString& shortName, const YString& middleName, const YString& longName,
                         const YString& category, YModuleTypeFactory factory, const YString& extraText,
                         int32_t inputCount, int32_t outputCount, int32_t typeFlag)
    : ShortName(shortName),
      MiddleName(middleName.IsEmpty() ? shortName : middleName),
      LongName(longName.IsEmpty() ? MiddleName : longName),
      Category(category),
      ExtraText(extraText),
      InputCount(inputCount),
      OutputCount(outputCount),
      TypeFlag(typeFlag),
      Factory(factory) {}

bool YModuleType::HasName(YTextView name) const {
  return SameName(MiddleName.View(), name) || SameName(ShortName.View(), name) || SameName(LongName.View(), name);
}

YModuleTypeFactory YModuleType::GetFactory() const {
  if (Factory != nullptr) return Factory;
  return FindModuleTypeFactory(MiddleName.View());
}

std::unique_ptr<YAudioPlugin> YModuleType::CreatePlugin(const YPluginCreationInfo& creation) const {
  const YModuleTypeFactory factory = GetFactory();
  if (factory == nullptr) ThrowForType(NoFactoryMessage, MiddleName);
  std::unique_ptr<YAudioPlugin> plugin = factory(creation);
  if (plugin == nullptr) ThrowForType(NothingMadeMessage, MiddleName);
  return plugin;
}

bool RegisterModuleTypeFactory(const YString& middleName, YModuleTypeFactory factory) {
  if (factory == nullptr || middleName.IsEmpty()) return false;
  FactoryRegistry& registry = GetFactoryRegistry();
  std::lock_guard<std::mutex> lock(registry.Lock);
  if (FactoryEntry* entry = registry.Find(middleName.View())) return entry->Factory == factory;
  registry.Entries.push_back(FactoryEntry{middleName, factory});
  return true;
}

YModuleTypeFactory FindModuleTypeFactory(YTextView middleName) {
  FactoryRegistry& registry = GetFactoryRegistry();
  std::lock_guard<std::mutex> lock(registry.Lock);
  const FactoryEntry* entry = registry.Find(middleName);
  return entry != nullptr ? entry->Factory : nullptr;
}

bool UnregisterModuleTypeFactory(YTextView middleName) {
  FactoryRegistry& registry = GetFactoryRegistry();
  std::lock_guard<std::mutex> lock(registry.Lock);
  for (auto it = registry.Entries.begin(); it != registry.Entries.end(); ++it) {
    if (SameName(it->Name.View(), middleName)) {
      registry.Entries.erase(it);
      return true;
    }
  }
  return false;
}
