#pragma once
// YAudioPluginRoot: the first base of every plug-in object (the product's
// plug-in, each module of its chain, each band of a multiband plug-in). It
// holds the object's own parameters, its names, its locks and the context that
// a plug-in shares with the plug-ins nested in it. YAudioPluginBase adds the
// host side (host list, automation, ramps, MIDI).
//
// Locks: a plug-in has a setup lock, a processing lock and (in the base) a
// parameter-list lock. Whoever needs more than one takes them in that order:
// setup, then processing, then parameter list. Code that would have to take
// them the other way round only tries and gives up when a lock is busy. The
// editor lock is independent of the three.
//
// Parameters are members of the object that declares them and register
// themselves with their owner (YParameter::Init appends them here, in
// declaration order); the root never owns them.

#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "core/YCriticalSection.h"
#include "core/YEventKinds.h"
#include "core/YString.h"
#include "plugin/YPluginContext.h"
#include "presets/YPresetable.h"
#include "plugin/YPluginCreationInfo.h"

class YAudioPluginBase;
class YModule;
class YParameter;
class YSettingsArchive;

// An object a subclass attaches to the plug-in; owned ones are destroyed
// through this destructor.
class YPluginAttachedObject {
 public:
  virtual ~YPluginAttachedObject() = default;
};

class YAudioPluginRoot : public YPresetable, public YEventReceiver {
 public:
  // Kind flags.
  static constexpr uint8_t KindNested = 0x80;  // a module or band plug-in
  static constexpr uint8_t KindNestedInitialised = 0x01;
  static constexpr uint8_t KindDefault = 0x10;
  // The direct-processing option: an enclosing chain runs the plug-in through
  // its direct path (AttachSubPlugin passes it on to nested plug-ins).
  static constexpr uint8_t KindDirectProcessing = 0x08;
  // State flags.
  static constexpr uint8_t StateSetupDone = 0x04;  // Setup_Locked ran at least once
  static constexpr uint8_t StateDefault = 0x02;

  static constexpr int32_t AttachmentCount = 8;
  // An attachment of this kind owns its object.
  static constexpr int32_t AttachmentOwned = 2;

  struct Attachment {
    int32_t Id = -1;
    int32_t Kind = 0;
    YPluginAttachedObject* Object = nullptr;
  };

  // The attribute that marks a settings node whose parameters are stored
  // under "#" and their identifier.
  static constexpr char CurrentNamingAttribute[] = "#";

  explicit YAudioPluginRoot(const YPluginCreationInfo& creation);
  YAudioPluginRoot(const YAudioPluginRoot&) = delete;
  YAudioPluginRoot& operator=(const YAudioPluginRoot&) = delete;
  ~YAudioPluginRoot() override;

  // ---- virtual operations ----
  virtual void Initialize() {}
  virtual void Deinitialize() {}
  // Run before the next block when a change asked for it.
  virtual void UpdateHook() {}
  // Writes or reads every stored parameter of the object (see PrepareArchive).
  virtual void Store(YSettingsArchive& archive);
  virtual void StoreSettings(YSettingsArchive& archive) { Store(archive); }
  // After settings were loaded.
  virtual void SettingsLoaded() = 0;
  // Refreshes the editor when a refresh is pending.
  virtual void RefreshEditorIfPending() = 0;
  // Stores or loads the parameter and the parameters of its group that follow
  // it in the object's array; false when the parameter is not the object's.
  virtual bool StoreParameterGroup(YParameter* parameter, YSettingsArchive& archive);
  virtual YString GetClassName() const { return ClassName; }
  // The object as a plug-in base, or null (the root alone has no host side).
  virtual YAudioPluginBase* GetPluginBase() { return nullptr; }

  // Sets the class name, the name and the further names to name, and the
  // category ("Dynamics", "Filter", ...) to category.
  void SetClassName(const YString& name, const YString& category);

  // ---- parameters ----
  // Appends a parameter that named this object as its owner (Init does it).
  void AddOwnedParameter(YParameter* parameter);
  const YArray<YParameter*, 5>& GetParameters() const { return Parameters; }
  // Forgets the parameter array (parameters stay with their declaring objects).
  void FreeParameterArray() { Parameters.Free(); }

  // ---- locks ----
  YCriticalSection& GetSetupLock() const { return *SetupLock; }
  YCriticalSection& GetProcessingLock() const { return *ProcessingLock; }
  YCriticalSection& GetEditorLock() { return EditorLock; }

  // ---- contexts ----
  // The context whose editor-open flag the editor side reads.
  YPluginContext& GetWindowContext() const { return *WindowContext; }
  // The context for everything else: modulation flag, scratch buffers,
  // texts, options.
  YPluginContext& GetSettingsContext() const { return *SettingsContext; }
  YPluginContext& GetOwnContext() { return Context; }

  // ---- attachments ----
  // Fills a slot (0 to 7); an owned object already there is destroyed first.
  void SetAttachment(int32_t slot, int32_t id, int32_t kind, YPluginAttachedObject* object);
  void ClearAttachment(int32_t slot);
  const Attachment& GetAttachment(int32_t slot) const { return Attachments[slot]; }

  // ---- names and flags ----
  YModule* GetModule() const { return Module; }
  const YString& GetProductName() const { return ProductName; }
  const YString& GetSubName() const { return SubName; }
  const YString& GetName() const { return Name; }
  void SetName(const YString& name) { Name = name; }
  const YString& GetCategory() const { return Category; }
  const YString& GetFurtherName(int32_t i) const { return FurtherNames[i]; }
  void SetFurtherName(int32_t i, const YString& name) { FurtherNames[i] = name; }
  uint8_t GetKindFlags() const { return KindFlags; }
  void SetKindFlags(uint8_t flags) { KindFlags = flags; }
  bool IsNested() const { return (KindFlags & KindNested) != 0; }
  bool IsDirectProcessing() const { return (KindFlags & KindDirectProcessing) != 0; }
  uint8_t GetStateFlags() const { return StateFlags; }
  void SetStateFlags(uint8_t flags) { StateFlags = flags; }

  // Fired by Setup_Locked for listeners outside the plug-in.
  YPlainEvent SettingsChangedEvent;

 protected:
  // A nested plug-in shares its parent's locks and context (both pointers).
  void ShareLocksAndContext(YAudioPluginRoot& parent);
  // Goes back to the object's own processing and setup locks (a nested
  // plug-in that is to lock independently of its parent).
  void UseOwnLocks() {
    ProcessingLock = OwnProcessingLock.get();
    SetupLock = OwnSetupLock.get();
  }
  // Marks the archive's naming: writing adds the attribute "#"; reading sets
  // the archive's current-naming flag when the node has a true "#".
  static void PrepareArchive(YSettingsArchive& archive);

 private:
  // The locks and contexts in force, first: every block asks them (the
  // locks held, the context shared), and behind the context they lay on a
  // page of their own. The constructor points them at the object's own.
  YCriticalSection* ProcessingLock = nullptr;
  YCriticalSection* SetupLock = nullptr;
  YPluginContext* WindowContext = nullptr;
  YPluginContext* SettingsContext = nullptr;
  YArray<YParameter*, 5> Parameters;
  uint8_t KindFlags = KindDefault;
  uint8_t StateFlags = StateDefault;
  YPluginContext Context;
  std::unique_ptr<YCriticalSection> OwnProcessingLock;
  YCriticalSection EditorLock;
  std::unique_ptr<YCriticalSection> OwnSetupLock;
  YModule* Module;
  YString ProductName;
  YString SubName;
  Attachment Attachments[AttachmentCount];
  YString ClassName;
  YString Name;
  YString FurtherNames[3];
  YString Category;
};
