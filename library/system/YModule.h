#pragma once
// YModule: the object that stands for the loaded library inside the host's
// process, and the registry that maps product names to module objects.
//
// Every host entry point names the product it wants; the first acquisition of
// a name creates the module object, and creating a module starts the
// framework (the library state, event locking, flush-to-zero on the calling
// thread). Plug-in instances hold counted references; when the last one goes
// the module is deleted, and when no module is left the library state shuts
// down. A later acquisition starts everything again.
//
//   YModule* module = YModule::Acquire("Tarnwick");   // holds one reference
//   ...
//   YModuleDecRef(module);
//
// The registry lock (the library state's) serialises creation, start-up,
// release and shutdown. Acquire takes the reference under it, and a release
// that may reach zero decrements under it, so a module is never deleted while
// another thread is handing it out.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/YEvent.h"
#include "core/YString.h"
#include "core/YStringArray.h"
#include "system/YFileStream.h"

class YModule;

// Builds the product's module object for a name (the first acquisition of
// that name). Never returns null; may raise.
using YModuleFactory = std::unique_ptr<YModule> (*)(const YString& name);

// The start and stop of the font system, supplied by the graphics library:
// every module construction starts it once, and its destruction stops it
// again (the font system counts the calls).
struct YFontSystemHooks {
  void (*Start)() = nullptr;
  void (*Stop)() = nullptr;
};

class YModule : public YEventReceiver {
 public:
  // The extension of the resource file beside the library file.
  static constexpr char ResourceFileExtension[] = "yrf";

  // Starts the framework (see the class comment); a failing library-state
  // start raises and the module is not created.
  YModule();
  YModule(const YModule&) = delete;
  YModule& operator=(const YModule&) = delete;
  ~YModule() override;

  // The registry key; the registry sets it to the acquired name.
  virtual void SetName(const YString& name);
  // Records the library file's path and, unless set before, the module name
  // (the file's title). Never raises: failures leave the path empty. A
  // product's override must call this one.
  virtual void Initialize();
  // An operation kept for the product's classes; 0 here.
  virtual int32_t GetModuleKind() { return 0; }

  const YString& GetName() const { return Name; }
  const YString& GetPath() const { return Path; }
  // Replaces the library file's path Initialize recorded (a host that loads
  // the library from elsewhere; tests that place files beside it).
  void SetPath(const YString& path) { Path = path; }
  const YString& GetModuleName() const { return ModuleName; }
  void SetModuleName(const YString& name) { ModuleName = name; }
  // The resource file beside the library file: the path with the extension
  // "yrf" (empty while the path is).
  YString GetResourceFilePath() const;
  // The system identifier of the thread that constructed the module.
  uint64_t GetMainThreadId() const { return MainThreadId; }
  YStringArray& GetTexts() { return Texts; }
  YConsoleStream& GetConsole() { return Console; }
  const YString& GetDocumentName() const { return DocumentName; }
  void SetDocumentName(const YString& name) { DocumentName = name; }
  int32_t GetRefCount() const { return RefCount.load(std::memory_order_acquire); }

  // ---- registry ----

  // The module of the name (case-insensitive), created, registered and
  // initialised first when there is none, with one reference taken for the
  // caller. A failure of the factory or of Initialize passes on with nothing
  // registered (the library state shuts down again when no module is left).
  static YModule* Acquire(const YString& name);
  // The registered module of the name, or null. It holds no reference: the
  // pointer is valid only while the caller holds one.
  static YModule* Find(YTextView name);
  // Registered modules.
  static int32_t GetModuleCount();
  // The factory for new modules; null restores the default, which builds a
  // plain YModule.
  static void SetFactory(YModuleFactory factory);
  static void SetFontSystemHooks(const YFontSystemHooks& hooks);

  // The path with its extension replaced: after the last separator (the last
  // backslash, else the last "/") everything behind the last "." goes, or a
  // "." is appended when that part has none; then the extension follows. An
  // empty extension leaves the path ending in ".".
  static YString ChangeExtension(const YString& path, YTextView extension);

  // ---- data folders of a module ----

  // The user data root joined with the module's module name and the file
  // name (copied from the shared folder first with copyWhenMissing).
  static YString GetDataPath_File_UserOfModule(const YModule& module, const YString& fileName, bool copyWhenMissing);
  // The shared data root joined with the module's module name and the file name.
  static YString GetDataPath_File_GlobalOfModule(const YModule& module, const YString& fileName);

 private:
  friend void YModuleIncRef(YModule* module);
  friend void YModuleDecRef(YModule* module);

  std::atomic<int32_t> RefCount{0};
  YString Name;
  YString Path;
  YString ModuleName;
  uint64_t MainThreadId = 0;
  YStringArray Texts;
  YConsoleStream Console;
  YString DocumentName;
  // The key the registry holds this module under (the acquired name).
  YString RegistryKey;
  // Whether this module's construction started the font system, and the stop
  // that matches that start.
  bool FontSystemStarted = false;
  void (*FontSystemStop)() = nullptr;
};

// Adds a reference. The caller must already hold one (the first comes from
// YModule::Acquire).
void YModuleIncRef(YModule* module);
// Drops a reference; the last one removes and deletes the module, and shuts
// the library state down when no module is left. A module without references
// is left alone. Never raises.
void YModuleDecRef(YModule* module);
