#pragma once
// YLibraryState: the framework's one process-wide state. It holds the locks,
// worker pools and tables that several subsystems share. It is built on first
// use and lives until process exit; the first module object starts it and the
// release of the last one shuts it down (YModule), and a later module starts
// it again. While it is started, event locking is on.
//
// Shared elsewhere, not held here: the event lock itself (YEventLock, switched
// on and off by Start and Shutdown), the text codecs (static objects of
// YCodec; their lookup tables are released by Shutdown), the buffer record
// pool (YBufferPool::Global) and the settings-tree record pools
// (GetXmlNodePool, GetXmlAttributePool); GetBufferPool and the two pool
// accessors below reach them.
//
// The resource library: the embedded container is loaded by Start; a module
// fills it from the resource file beside the library file when the program
// embeds none.
//
// Not yet here, added with their subsystems: the image library entries
// (graphics), the GUI type registry (control framework) and the texture lists
// (window system). The font system (FreeType, the shared font faces and their
// lock, the system font list) is the graphics layer's own state.

#include <atomic>
#include <cstdint>

#include "core/YCriticalSection.h"
#include "core/YString.h"
#include "core/YStringMap.h"
#include "system/YResourceLibrary.h"
#include "system/YThreadPool.h"

class YBufferPool;
class YRecordPoolBase;

// One (name, text) pair of a description list; the list ends with a pair
// whose name is null. Both texts are 8-bit constants of the program.
struct YDescriptionEntry {
  const char* Name;
  const char* Text;
};

class YLibraryState {
 public:
  // The priority index of the priority pool's workers once started (highest).
  static constexpr int32_t StartedPriority = 5;
  // Includes nested deeper than this expand to nothing, so a cyclic
  // description list cannot recurse without end.
  static constexpr int32_t MaxIncludeDepth = 16;
  // The longest description list walked.
  static constexpr int64_t MaxDescriptionCount = 2147483647;

  // The one instance (built on first use, destroyed at process exit).
  static YLibraryState& Get();

  YLibraryState(const YLibraryState&) = delete;
  YLibraryState& operator=(const YLibraryState&) = delete;

  // Starts the state once until the next Shutdown: enters the description
  // list, raises the priority pool's workers to StartedPriority and switches
  // event locking on (the last step). A second call changes nothing. Called
  // under the registry lock.
  void Start();
  // Switches event locking off (the first step), stops both pools' workers,
  // releases the codecs' lookup tables and empties the description table.
  // The locks and pools stay usable; Start may follow. Called under the
  // registry lock when the last module goes, and at destruction.
  void Shutdown();
  bool IsStarted() const { return Started.load(std::memory_order_acquire); }

  // The description text of the name (case-insensitive) with every
  // "{{{name}}}" placeholder replaced by that description, recursively; an
  // unclosed "{{{" stays. Empty for an unknown name. Never raises.
  YString GetDescription(YTextView name) const;

  // The description list entered by the next Start (null: none). The texts
  // are borrowed and must outlive the state. Set it before the first module
  // is created.
  void SetDescriptionList(const YDescriptionEntry* list);
  // The program's embedded resource container (null or size 0: none).
  // Set it before the first module is created.
  void SetEmbeddedResourceBlock(const void* data, int64_t size);
  const void* GetEmbeddedResourceData() const { return EmbeddedResourceData; }
  int64_t GetEmbeddedResourceSize() const { return EmbeddedResourceSize; }

  // The record pools shared by the whole process.
  static YBufferPool& GetBufferPool();
  static YRecordPoolBase& GetNodePool();
  static YRecordPoolBase& GetAttributePool();

  // The locks. The registry lock serialises module creation, start-up,
  // release and shutdown; the others guard what their names say and are
  // taken by their subsystems.
  YCriticalSection RegistryLock;
  YCriticalSection GuiLock;
  YCriticalSection WindowManagerLock;
  YCriticalSection TextureLock;

  // The framework's named resources: the embedded container, or the resource
  // file beside the library file (YModule::Initialize). Read under the
  // registry lock while modules are created.
  YResourceLibrary Resources;

  // Workers for the resource-library builder and the waveform renderer, and
  // a second pool whose workers run at the highest priority once started.
  YThreadPool GeneralPool;
  YThreadPool PriorityPool;

 private:
  YLibraryState() = default;
  ~YLibraryState();

  YString ExpandDescription(YTextView name, int32_t depth) const;

  // Written only under the registry lock; read by Start.
  const YDescriptionEntry* DescriptionList = nullptr;
  const void* EmbeddedResourceData = nullptr;
  int64_t EmbeddedResourceSize = 0;

  YStringMap Descriptions;
  std::atomic<bool> Started{false};
};
