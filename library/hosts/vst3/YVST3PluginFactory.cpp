#include "hosts/vst3/YVST3PluginFactory.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/vst3/YVST3RunLoopKeeper.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YGuiTick.h"
#include "plugin/YPluginCreation.h"

using namespace YVST3;

namespace {

// Copies text into a fixed 8-bit field, cut and zero-terminated.
void CopyField(char* field, size_t size, const char* text) {
  const size_t length = strnlen(text, size - 1);
  std::memcpy(field, text, length);
  std::memset(field + length, 0, size - length);
}

void CopyWideField(char16_t* field, size_t size, const char* text) {
  const size_t length = strnlen(text, size - 1);
  for (size_t i = 0; i < length; ++i) field[i] = char16_t(static_cast<unsigned char>(text[i]));
  for (size_t i = length; i < size; ++i) field[i] = 0;
}

// The two records, filled once per process (a local static: other callers
// wait for the first).
const PFactoryInfo& FactoryRecord() {
  static const PFactoryInfo record = [] {
    PFactoryInfo info;
    CopyField(info.vendor, sizeof info.vendor, YVST3PluginFactory::VendorName);
    CopyField(info.url, sizeof info.url, YVST3PluginFactory::VendorUrl);
    CopyField(info.email, sizeof info.email, YVST3PluginFactory::VendorEmail);
    info.flags = PFactoryInfo::kUnicode;
    return info;
  }();
  return record;
}

const PClassInfo2& ClassRecord() {
  static const PClassInfo2 record = [] {
    PClassInfo2 info;
    std::memcpy(info.cid, YVST3ClassId.Data(), sizeof info.cid);
    info.cardinality = PClassInfo::kManyInstances;
    CopyField(info.category, sizeof info.category, kVstAudioEffectClass);
    CopyField(info.name, sizeof info.name, YVST3PluginFactory::ClassName);
    info.classFlags = 0;
    CopyField(info.subCategories, sizeof info.subCategories, YVST3PluginFactory::SubCategories);
    // Some hosts show the class's vendor and never the factory's.
    CopyField(info.vendor, sizeof info.vendor, YVST3PluginFactory::VendorName);
    CopyField(info.version, sizeof info.version, YVST3PluginFactory::Version);
    CopyField(info.sdkVersion, sizeof info.sdkVersion, YVST3PluginFactory::SdkVersion);
    return info;
  }();
  return record;
}

// The process-wide factory while a host holds it.
std::mutex FactoryLock;
YVST3PluginFactory* TheFactory = nullptr;

}  // namespace

YVST3PluginFactory* YVST3PluginFactory::Acquire() {
  FactoryRecord();
  ClassRecord();
  std::lock_guard<std::mutex> hold(FactoryLock);
  if (TheFactory) {
    TheFactory->addRef();
    return TheFactory;
  }
  TheFactory = new YVST3PluginFactory();
  return TheFactory;
}

YVST3PluginFactory* YVST3PluginFactory::Current() {
  std::lock_guard<std::mutex> hold(FactoryLock);
  return TheFactory;
}

tresult YVST3PluginFactory::queryInterface(const TUID iid, void** object) {
  if (!object) return kInvalidArgument;
  *object = nullptr;
  if (!iid) return kNoInterface;
  if (FUnknown::iid.Matches(iid) || IPluginFactory::iid.Matches(iid) || IPluginFactory2::iid.Matches(iid) ||
      IPluginFactory3::iid.Matches(iid)) {
    addRef();
    *object = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  return kNoInterface;
}

uint32 YVST3PluginFactory::addRef() { return References.fetch_add(1) + 1; }

uint32 YVST3PluginFactory::release() {
  // Under the lock, so that Acquire never hands out a factory being destroyed.
  std::lock_guard<std::mutex> hold(FactoryLock);
  const uint32 left = References.fetch_sub(1) - 1;
  if (left == 0) {
    if (TheFactory == this) TheFactory = nullptr;
    delete this;
  }
  return left;
}

tresult YVST3PluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (!info) return kInvalidArgument;
  *info = FactoryRecord();
  return kResultOk;
}

int32 YVST3PluginFactory::countClasses() { return 1; }

tresult YVST3PluginFactory::getClassInfo(int32 index, PClassInfo* info) {
  if (!info) return kInvalidArgument;
  if (index != 0) return kInvalidArgument;
  const PClassInfo2& record = ClassRecord();
  std::memcpy(info->cid, record.cid, sizeof info->cid);
  info->cardinality = record.cardinality;
  std::memcpy(info->category, record.category, sizeof info->category);
  std::memcpy(info->name, record.name, sizeof info->name);
  return kResultOk;
}

tresult YVST3PluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  if (!info) return kInvalidArgument;
  if (index != 0) return kInvalidArgument;
  *info = ClassRecord();
  return kResultOk;
}

tresult YVST3PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  if (!info) return kInvalidArgument;
  if (index != 0) return kInvalidArgument;
  const PClassInfo2& record = ClassRecord();
  std::memcpy(info->cid, record.cid, sizeof info->cid);
  info->cardinality = record.cardinality;
  std::memcpy(info->category, record.category, sizeof info->category);
  CopyWideField(info->name, PClassInfo::kNameSize, record.name);
  info->classFlags = record.classFlags;
  std::memcpy(info->subCategories, record.subCategories, sizeof info->subCategories);
  CopyWideField(info->vendor, PClassInfo2::kVendorSize, record.vendor);
  CopyWideField(info->version, PClassInfo2::kVersionSize, record.version);
  CopyWideField(info->sdkVersion, PClassInfo2::kVersionSize, record.sdkVersion);
  return kResultOk;
}

tresult YVST3PluginFactory::setHostContext(FUnknown*) { return kNotImplemented; }

tresult YVST3PluginFactory::createInstance(FIDString cid, FIDString iid, void** object) {
  if (!object) return kInvalidArgument;
  *object = nullptr;
  if (!YVST3ClassId.Matches(cid) || !iid) return kNoInterface;
  FUnknown* instance = YVST3DispatchCreateInstance(nullptr, ProductName, "");
  if (!instance) return kNoInterface;
  // The host gets the face it asked for; the creation reference goes either way.
  const tresult result = instance->queryInterface(iid, object);
  instance->release();
  return result == kResultOk ? kResultOk : kNoInterface;
}

// ---- exports ----

IPluginFactory* GetPluginFactory() { return YVST3PluginFactory::Acquire(); }

bool ModuleEntry(void*) { return true; }

bool ModuleExit() {
  // Nothing of ours may stay in the host's run loop once the library goes.
  YGuard(YVST3RunLoopKeeper::Operation, [] {
    YLocker gui(&YGuiTick::GetLock());
    YVST3RunLoopKeeper::Get().Leave();
  });
  return true;
}

FUnknown* YVST3DispatchCreateInstance(void*, const char* productName, const char* subName) {
  return YGuard(YVST3PluginFactory::CreateOperation, static_cast<FUnknown*>(nullptr), [&]() -> FUnknown* {
    std::unique_ptr<YAudioPlugin> plugin = CreateProductPlugin(productName ? productName : "", subName ? subName : "");
    if (!plugin) return nullptr;
    auto* adapter = new YAudioPluginVST3Adapter(std::move(plugin));
    // An instance made for a host gets the GUI tick before any editor exists.
    adapter->JoinGuiTick();
    return static_cast<IAudioProcessor*>(adapter);
  });
}
