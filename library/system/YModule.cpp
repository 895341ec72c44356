#include "system/YModule.h"

#include <string>

#include "core/YException.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YScratchBuffer.h"
#include "core/YStringMap.h"
#include "platform/YPlatformFloat.h"
#include "platform/YPlatformModule.h"
#include "platform/YPlatformThread.h"
#include "platform/YPlatformUtf8.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YFileStream.h"
#include "system/YLibraryState.h"
#include "system/YResourceLibrary.h"

namespace {

struct ModuleRegistry {
  // The library state is taken first, so that it is built before the registry
  // and destroyed after it.
  ModuleRegistry() : State(YLibraryState::Get()) {}
  // Deletes the modules still registered at process exit.
  ~ModuleRegistry() {
    YLocker lock(&State.RegistryLock);
    YArray<YModule*, 4> left;
    Modules.ForEach([&](const YString&, YModule* module) { left.Add(module); });
    Modules.Clear();
    for (YModule* module : left) delete module;
  }

  YLibraryState& State;
  YStringPtrMap<YModule> Modules;
  YModuleFactory Factory = nullptr;
  YFontSystemHooks FontHooks;
};

ModuleRegistry& Registry() {
  static ModuleRegistry registry;
  return registry;
}

YFontSystemHooks GetFontHooks() {
  ModuleRegistry& registry = Registry();
  YLocker lock(&registry.State.RegistryLock);
  return registry.FontHooks;
}

std::unique_ptr<YModule> CreateModule(const YString& name) {
  YModuleFactory factory = Registry().Factory;
  std::unique_ptr<YModule> module = factory != nullptr ? factory(name) : std::make_unique<YModule>();
  if (!module) ThrowException(YString("Could not create module."));
  return module;
}

// Under the registry lock: removes the module's entry (deleting it) and shuts
// the library state down when it was the last.
void RemoveLocked(ModuleRegistry& registry, YModule* module, const YString& key) {
  if (registry.Modules.Find(key.View()) == module) registry.Modules.Remove(key.View());
  if (registry.Modules.GetCount() == 0) registry.State.Shutdown();
}

}  // namespace

YModule::YModule() {
  DocumentName = YString("Doc");
  // Sockets and the vector layer need no start-up on this system.
  YLibraryState::Get().Start();
  MainThreadId = PlatformCurrentThreadId();
  PlatformEnableFlushToZero();
  YGuard("InitYLibrarySubSystems", [&] {
    const YFontSystemHooks hooks = GetFontHooks();
    if (hooks.Start != nullptr) {
      hooks.Start();
      FontSystemStop = hooks.Stop;
      FontSystemStarted = true;
    }
  });
}

YModule::~YModule() {
  YGuard("YModule::~YModule", [&] {
    if (FontSystemStarted) {
      FontSystemStarted = false;
      if (FontSystemStop != nullptr) FontSystemStop();
    }
    PurgeScratchBuffers();
    // The codecs' lookup tables are released by the library state's shutdown,
    // once no module (and so no codec user) is left.
  });
  Texts.Clear();
}

void YModule::SetName(const YString& name) { Name = name; }

void YModule::Initialize() {
  YGuard("YModule::Initialize", [&] {
    std::string path;
    if (!PlatformGetLibraryPath(path)) return;
    const std::u16string wide = PlatformFromUtf8(path);
    Path = YFile::MakeAbsolute(YString::FromUtf16(wide.data(), int32_t(wide.size())));
    if (ModuleName.IsEmpty()) ModuleName = YFile::GetFileTitle(Path);
    // Without an embedded container the resources come from the file beside
    // the library. It is emptied first, so an unreadable file leaves it empty.
    YResourceLibrary& resources = YLibraryState::Get().Resources;
    if (resources.HasIndex()) return;
    const YString resourceFile = GetResourceFilePath();
    if (resourceFile.IsEmpty() || !YFile::Exists(resourceFile)) return;
    resources.Reset();
    YFileStream stream;
    stream.OpenWithin(resourceFile, MaxResourceFileSize);
    resources.LoadFromStream(stream);
  });
}

YString YModule::GetResourceFilePath() const {
  if (Path.IsEmpty()) return YString();
  return ChangeExtension(Path, YTextView(ResourceFileExtension));
}

YString YModule::ChangeExtension(const YString& path, YTextView extension) {
  const YTextView text = path.View();
  int32_t separator = -1;
  int32_t slash = -1;
  int32_t dot = -1;
  for (int32_t i = 0; i < text.Length; ++i) {
    const char16_t c = text[i];
    if (c == u'\\') separator = i;
    if (c == u'/') slash = i;
    if (c == u'.') dot = i;
  }
  if (separator < 0) separator = slash;
  YString result = path;
  if (dot > separator)
    result.Delete(dot + 1, result.GetLength() - dot - 1);
  else
    result.Append(u'.');
  result.Append(extension);
  return result;
}

// ---- registry ----

YModule* YModule::Acquire(const YString& name) {
  ModuleRegistry& registry = Registry();
  YLocker lock(&registry.State.RegistryLock);
  YModule* module = registry.Modules.Find(name.View());
  if (module == nullptr) {
    std::unique_ptr<YModule> created;
    try {
      created = CreateModule(name);
      created->SetName(name);
    } catch (...) {
      created.reset();
      // The constructor may have started the library state.
      if (registry.Modules.GetCount() == 0) registry.State.Shutdown();
      throw;
    }
    created->RegistryKey = name;
    module = created.release();
    registry.Modules.Set(name, module);
    try {
      module->Initialize();
    } catch (...) {
      // A module that failed to initialise is never handed out.
      RemoveLocked(registry, module, name);
      throw;
    }
  }
  module->RefCount.fetch_add(1, std::memory_order_acq_rel);
  return module;
}

YModule* YModule::Find(YTextView name) {
  ModuleRegistry& registry = Registry();
  YLocker lock(&registry.State.RegistryLock);
  return registry.Modules.Find(name);
}

int32_t YModule::GetModuleCount() {
  ModuleRegistry& registry = Registry();
  YLocker lock(&registry.State.RegistryLock);
  return registry.Modules.GetCount();
}

void YModule::SetFactory(YModuleFactory factory) {
  ModuleRegistry& registry = Registry();
  YLocker lock(&registry.State.RegistryLock);
  registry.Factory = factory;
}

void YModule::SetFontSystemHooks(const YFontSystemHooks& hooks) {
  ModuleRegistry& registry = Registry();
  YLocker lock(&registry.State.RegistryLock);
  registry.FontHooks = hooks;
}

void YModuleIncRef(YModule* module) {
  if (module != nullptr) module->RefCount.fetch_add(1, std::memory_order_relaxed);
}

void YModuleDecRef(YModule* module) {
  if (module == nullptr) return;
  YGuard("YModuleDecRef", [&] {
    // While other references remain, this one goes without the lock.
    int32_t count = module->RefCount.load(std::memory_order_acquire);
    while (count > 1) {
      if (module->RefCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) return;
    }
    // The count may reach zero: decide under the lock, where Acquire takes
    // its references, whether this is really the last one.
    ModuleRegistry& registry = Registry();
    YLocker lock(&registry.State.RegistryLock);
    count = module->RefCount.load(std::memory_order_acquire);
    if (count <= 0) return;
    if (module->RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    const YString key = module->RegistryKey;
    RemoveLocked(registry, module, key);
  });
}

// ---- data folders ----

YString YModule::GetDataPath_File_UserOfModule(const YModule& module, const YString& fileName, bool copyWhenMissing) {
  return YDataFolders::GetDataPath_File_UserOfModule(module.GetModuleName(), fileName, copyWhenMissing);
}

YString YModule::GetDataPath_File_GlobalOfModule(const YModule& module, const YString& fileName) {
  return YDataFolders::GetDataPath_File_GlobalOfModule(module.GetModuleName(), fileName);
}
