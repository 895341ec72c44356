#pragma once
// YParameterBase and YParameter: one automatable control point of a plug-in,
// module or modulator. A parameter is a plain member of its owner; the owner
// registers it once (Init) and the plug-in core builds the host list,
// automation, ramps and undo on top of the operations here. The untyped
// parameter keeps no number: the typed parameters (YTypedParameters.h)
// override the number handling.
//
// Six events tell listeners about the parameter: the update event is posted
// to the global event queue (coalesced, so any number of changes between two
// GUI ticks cause one update), the others run at once. The host list entries
// of a listed parameter hear its edits, gestures, host syncs and value
// changes through a chain of their own instead (YParameterListEntry).
//
// Parameters take no lock of their own; the plug-in core decides which thread
// calls them.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/YEventKinds.h"
#include "core/YString.h"

class YAudioPluginRoot;
class YAudioPluginBase;
class YControl;
class YModulationSourceList;
class YParameterList;
struct YParameterListEntry;
class YSettingsArchive;
class YValue;
class YVoiceModulationContext;
class YXmlNode;

// The argument of a parameter's gesture event: what a control reports about
// an edit (kind 0 gesture begins, 3 gesture ends, 4 menu request).
struct YParameterGestureArgs {
  static constexpr int32_t GestureBegins = 0;
  static constexpr int32_t GestureEnds = 3;
  static constexpr int32_t MenuRequest = 4;

  YEventQueue* Queue = nullptr;
  void* Sender = nullptr;
  void* Argument = nullptr;
  int32_t Kind = 0;
  uint8_t Modifiers = 0;
};
using YParameterGestureEvent = YEvent<YParameterGestureArgs>;

// What a parameter sees of its modulation. The per-parameter modulation of the
// plug-in core (YParameterModulation) is the real object; a continuous
// parameter owns the one it is given, stores it in its "MOD" sub-item and lets
// it move its values.
class YParameterModulationBase {
 public:
  virtual ~YParameterModulationBase();
  // Stores or loads the modulation settings into the archive's node.
  virtual void Serialize(const YSettingsArchive& archive) = 0;
  // Audio thread: moves n normalised values (0..1) in place for the voice.
  virtual void ApplyToBuffer(YVoiceModulationContext* voice, float* values, int32_t n);
  // Audio thread: the normalised value x moved by the modulation at one
  // sample of the voice, wrapped or limited to 0..1.
  virtual double ApplyToValue(double x, YVoiceModulationContext* voice, int32_t sampleIndex);
  // Appends the modulation's own parameters to the list under the group.
  virtual void AddParametersToList(YParameterList& list, const YString& group);
};

// first, " - ", second; second alone when first is empty, and no " - " when
// first already ends with "- ".
YString JoinNameParts(const YString& first, const YString& second);

// What a parameter asks of the control bound to it. The control framework
// sits above the parameters and installs its operations when it binds a
// control to a parameter (BindParameterControl); until then a bound control
// is left alone.
struct YBoundControlOperations {
  // Enables or disables the control (focus and repaint handled).
  void (*Enable)(YControl* control, bool enabled) = nullptr;
  // Shows or hides the control; true when its visibility changed.
  bool (*SetVisible)(YControl* control, bool visible) = nullptr;
  // Writes the control's enabled flag alone (no focus or repaint handling).
  void (*SetEnabledFlag)(YControl* control, bool enabled) = nullptr;
  // A panel's on-state: whether the controls inside it stay enabled.
  void (*SetPanelOn)(YControl* control, bool on) = nullptr;
};
void SetBoundControlOperations(const YBoundControlOperations* operations);
const YBoundControlOperations* GetBoundControlOperations();

// Base of the objects that parameter links put into a parameter's link-target
// slots; an owned object is destroyed through this destructor.
class YParameterLinkObject {
 public:
  virtual ~YParameterLinkObject();
};

// Posts event for the GUI tick with sender as argument, once: nothing when it
// has no handler or is already pending. With tryOnly, or inside a no-wait
// scope (YNoWaitScope), it only tries the event lock and answers false when
// another thread holds it (the next change posts).
bool PostEventOnce(YPlainEvent& event, void* sender, bool tryOnly);

class YParameterBase : public YEventReceiver {
 public:
  // ---- flag bits (byte A) ----
  static constexpr uint8_t FlagSmoothRamp = 0x01;      // A.0
  static constexpr uint8_t FlagImmediate = 0x02;       // A.1
  static constexpr uint8_t FlagHostHidden = 0x04;      // A.2
  static constexpr uint8_t FlagHostListed = 0x08;      // A.3
  static constexpr uint8_t FlagAutomatable = 0x10;     // A.4
  static constexpr uint8_t FlagHostRegistered = 0x20;  // A.5
  static constexpr uint8_t FlagMarksOwner = 0x40;      // A.6
  // ---- byte B ----
  static constexpr uint8_t FlagEnabled = 0x04;  // B.2
  static constexpr uint8_t FlagStored = 0x80;   // B.7
  // ---- byte C ----
  static constexpr uint8_t FlagInPresets = 0x01;         // C.0
  static constexpr uint8_t FlagPanelC1 = 0x02;           // C.1
  static constexpr uint8_t FlagSendWithAll = 0x08;       // C.3
  static constexpr uint8_t FlagModulatable = 0x10;       // C.4
  static constexpr uint8_t FlagSecondName = 0x20;        // C.5
  static constexpr uint8_t FlagGroupStoreOption = 0x40;  // C.6
  static constexpr uint8_t FlagKeepLastChar = 0x80;      // C.7
  // ---- byte D ----
  static constexpr uint8_t FlagKeepSecondLastChar = 0x01;  // D.0

  // Defaults after construction.
  static constexpr uint8_t DefaultFlagsA = 0xd8;
  static constexpr uint8_t DefaultFlagsB = 0x85;
  static constexpr uint8_t DefaultFlagsC = 0x4f;

  // Parameter types as GetType answers them.
  static constexpr int32_t TypeContinuous = 1;
  static constexpr int32_t TypeInteger = 2;
  static constexpr int32_t TypeSelection = 3;
  static constexpr int32_t TypeSwitch = 4;
  static constexpr int32_t TypePanelSwitch = 7;

  // The identifier that keeps a parameter out of the settings.
  static constexpr char UnstoredIdentifier[] = "~";

  YParameterBase() noexcept = default;
  YParameterBase(const YParameterBase&) = delete;
  YParameterBase& operator=(const YParameterBase&) = delete;
  ~YParameterBase() override;

  // ---- virtual operations ----
  virtual int32_t GetType() const { return TypeContinuous; }
  // The value object, or null for parameters that keep none.
  virtual YValue* GetValue() { return nullptr; }
  virtual YString GetDescription() const { return YString::FromString4(Description); }
  // Moves the processing side to position x.
  virtual void SetProcessingNormalized(double x);
  // Sets the parameter from position x; true when its number changed.
  virtual bool SetNormalized(double x);
  // SetNormalized, then NotifyChanged when the number changed; the answer
  // is SetNormalized's. A modulator writes its targets so every block: a
  // target whose notification reaches one handler of its owner's tells it
  // without the event's handler records.
  virtual bool SetNormalizedAndNotify(double x);
  virtual double GetProcessingNormalized() const { return GetNormalized(); }
  virtual double GetNormalized() const { return 0.0; }
  // Lets the processing side jump to the number without a ramp.
  virtual void CommitProcessingValue() {}
  // Makes the current number the start of the next ramp.
  virtual void RememberValue() {}
  // Makes the processing value the start of the next ramp: the next block
  // starts at the target instead of gliding to it (a clean start).
  virtual void SnapRampStart() {}
  virtual double GetDefaultNormalized() const { return 0.5; }
  // Number of distinct settings (0 = continuous).
  virtual int32_t GetStepCount() const { return 0; }
  virtual void Clamp() {}
  virtual void Randomize() {}
  // Multiplies the gain the parameter stands for; false when it has none.
  virtual bool ApplyGainFactor(double factor);
  virtual YParameterModulationBase* GetModulation() const { return nullptr; }
  virtual YString GetDisplayName(bool second) const;
  virtual bool HasCustomName() const { return false; }
  virtual YString GetCustomName(bool flag) const;
  virtual YString GetValueText() const { return NormalizedToText(GetNormalized()); }
  virtual YString NormalizedToText(double x) const;
  virtual double TextToNormalized(YTextView text) const;
  // Stores or loads the parameter (baseName: the settings name drops
  // instance digits, and the default is stored too).
  virtual void Serialize(const YSettingsArchive& archive, bool baseName);

  // ---- registration and names ----
  // Registers the parameter: display name p, identifier q (p when empty; the
  // identifier "~" keeps the parameter out of the settings), description d.
  void Init(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
            const YString& description);
  const YString4& GetIdentifier() const { return Identifier; }
  void SetDescription(const YString& description) { Description = YString4::FromString(description); }

  // ---- change publication ----
  // Publishes a change: moves the processing side (or fires the
  // value-changed event for host-registered parameters that are not
  // immediate, unless forceNotify), fires the edited event when edited, and
  // posts the update when post is set.
  void SendChange(bool edited, bool forceNotify, bool post);
  // Posts the update event once: nothing when it has no handler or is already
  // pending. Returns true. Inside a no-wait scope (YNoWaitScope) it only
  // tries the event lock, as TryPostUpdate. Inline up to the handler check:
  // without an editor nobody listens, and the block path posts several
  // times a block.
  bool PostUpdate() {
    if (UpdateEvent.MayHaveHandlers()) PostEventOnce(UpdateEvent, this, false);
    return true;
  }
  // The same for the audio thread: never waits for the event lock. When
  // another thread holds it, nothing is posted and the result is false (the
  // next call posts).
  bool TryPostUpdate() { return !UpdateEvent.MayHaveHandlers() || PostEventOnce(UpdateEvent, this, true); }
  // Marks the owner and fires the notify event. Inline up to the handler
  // check: modulators notify their targets every block, and many targets
  // have no listener.
  void NotifyChanged() {
    if (NotifyEvent.MayHaveHandlers()) FireNotify();
  }

  // ---- flags ----
  uint8_t GetFlagsA() const { return FlagsA; }
  uint8_t GetFlagsB() const { return FlagsB; }
  uint8_t GetFlagsC() const { return FlagsC; }
  uint8_t GetFlagsD() const { return FlagsD; }
  void SetFlagsA(uint8_t flags) { FlagsA = flags; }
  void SetFlagsB(uint8_t flags) { FlagsB = flags; }
  void SetFlagsC(uint8_t flags) { FlagsC = flags; }
  void SetFlagsD(uint8_t flags) { FlagsD = flags; }
  bool IsStored() const { return (FlagsB & FlagStored) != 0; }

  // ---- links to the plug-in core ----
  YAudioPluginRoot* GetOwner() const { return Owner; }
  void SetOwner(YAudioPluginRoot* owner) { Owner = owner; }
  YParameterBase* GetTwin() const { return Twin; }
  void SetTwin(YParameterBase* twin) { Twin = twin; }
  int32_t GetHostIndex() const { return HostIndex; }
  void SetHostIndex(int32_t index) { HostIndex = index; }
  int32_t GetHostOrder() const { return HostOrder; }
  void SetHostOrder(int32_t order) { HostOrder = order; }

  // ---- host list entries ----
  // Every host list that lists the parameter keeps an entry for it (a nested
  // plug-in's list and its parent's copy: one or two). The entries hear the
  // edits, gestures, host syncs and value changes they asked for (the
  // YParameterListEntry::Hears bits) after the handlers of the matching
  // events, in the order they were linked. A handler record for each of the
  // four events and each entry would cost a heap block apiece, thousands in a
  // session. Linked and unlinked under the event lock, off the audio thread;
  // the sends read the chain without it.
  void LinkHostEntry(YParameterListEntry& entry, uint8_t hears);
  int32_t GetHostEntryCount() const;
  // Fires the gesture event, then tells the entries (a menu request an entry
  // handles comes back with the kind -1).
  void SendGesture(YParameterGestureArgs& gesture);
  // Fires the host-sync event, then tells the entries.
  void SendHostSync();

  // ---- events (argument Sender: the parameter) ----
  YPlainEvent UpdateEvent;
  YPlainEvent NotifyEvent;
  YPlainEvent EditedEvent;
  YPlainEvent ValueChangedEvent;
  YPlainEvent HostSyncEvent;
  YParameterGestureEvent GestureEvent;

 protected:
  YString4 DisplayName;

 private:
  // NotifyChanged's run of the notify event's handlers.
  void FireNotify();
  // Calls hear(entry) for each linked entry with a bit of `hears`, each under
  // its own exception guard; ends the run when a call destroys the parameter
  // (`event` is one of its members).
  template <typename F>
  void TellHostEntries(uint8_t hears, const YEventBase& event, F&& hear);
  // The index-th linked entry, or null.
  YParameterListEntry* HostEntryAt(int32_t index) const;

  int32_t HostOrder = 0;
  uint8_t FlagsA = DefaultFlagsA;
  uint8_t FlagsB = DefaultFlagsB;
  uint8_t FlagsC = DefaultFlagsC;
  uint8_t FlagsD = 0;
  YAudioPluginRoot* Owner = nullptr;
  YParameterBase* Twin = nullptr;
  int32_t HostIndex = 0;
  YString4 Identifier;
  YString4 Description;
  // The first linked host list entry; the rest follow its NextEntry.
  std::atomic<YParameterListEntry*> HostEntries{nullptr};

  friend struct YParameterListEntry;
};

class YParameter : public YParameterBase {
 public:
  // ---- byte F ----
  // A bound control's change sends the parameter's change (BindParameterControl).
  static constexpr uint8_t FlagControlSendsChange = 0x01;  // F.0
  // A bound control's mouse events are relayed to the gesture event
  // (BindParameterControl).
  static constexpr uint8_t FlagControlRelaysGestures = 0x02;  // F.1
  // ---- byte E ----
  static constexpr uint8_t FlagVisible = 0x02;      // E.1
  static constexpr uint8_t FlagGroupStart = 0x08;   // E.3
  static constexpr uint8_t FlagStripDigits = 0x10;  // E.4
  static constexpr uint8_t DefaultFlagsE = 0x5e;

  static constexpr int32_t LinkSlotCount = 8;
  static constexpr int32_t LinkOwned = 2;

  // One link-target slot (index -1: empty).
  struct LinkSlot {
    int32_t Index = -1;
    int32_t Tag = 0;
    YParameterLinkObject* Object = nullptr;
  };

  // The presentation block that editors read.
  struct Presentation {
    uint8_t Byte0 = 0;
    uint8_t Byte1 = 0;
    uint8_t Byte2 = 1;
    int32_t Size = 100;
    uint8_t Colour[4] = {0x80, 0x80, 0x80, 0};
  };

  YParameter() noexcept = default;
  ~YParameter() override;

  YString GetDisplayName(bool second) const override;
  // Forgets the bound control without touching it.
  virtual void DetachControl() { Control = nullptr; }
  // Handlers of a bound control's events: its change sends the parameter's
  // change as the user's edit (value event, edited notification, listener
  // update); its
  // destruction makes the parameter forget it when it is the bound one.
  void OnControlChanged(YEventArgs* args);
  void OnControlDestroyed(YEventArgs* args);
  // Pushes the enabled flag (B.2) and then the visible flag (E.1) into the
  // bound control; the answer is whether its visibility changed (false
  // without a control).
  virtual bool UpdateControl();
  virtual void RefreshControl() { UpdateControl(); }
  // The largest change per step the processing side accepts.
  virtual double GetMaximumStep() const { return 1.7e308; }

  // The attribute name: "#" (current naming) or "parameter", then the
  // identifier; the base-name form strips instance digits.
  YString GetSettingsName(bool currentNaming, bool baseName) const;
  // Stores or loads the "MOD" sub-item of the modulation under `name`;
  // nothing without a modulation object. An empty sub-item is removed again.
  void SerializeModulation(const YSettingsArchive& archive, const YString& name);

  // Gives the parameter a per-parameter modulation over the plug-in's sources
  // (continuous parameters only; defined with the modulation in the plug-in
  // core). A parameter that has one keeps it and nothing changes. True when
  // the parameter has a modulation afterwards.
  bool EnableModulation(YModulationSourceList& sources);
  // Appends the parameter to the list under the group, then the parameters of
  // its modulation, if it has one (defined with the host parameter list).
  void AddToParameterList(YParameterList& list, const YString& group);
  // The display name becomes JoinNameParts(prefix, display name); the name
  // before the first prefixing is kept as the unprefixed name.
  void PrefixDisplayName(const YString& prefix);
  YString GetUnprefixedName() const;

  void SetDisplayName(const YString& name) { DisplayName = YString4::FromString(name); }
  void SetSecondDisplayName(const YString& name);

  uint8_t GetFlagsE() const { return FlagsE; }
  uint8_t GetFlagsF() const { return FlagsF; }
  void SetFlagsE(uint8_t flags) { FlagsE = flags; }
  void SetFlagsF(uint8_t flags) { FlagsF = flags; }

  // Fills a link-target slot; an owned object already there is deleted.
  void SetLinkTarget(int32_t slot, int32_t index, YParameterLinkObject* object, int32_t tag);
  void ClearLinkTarget(int32_t slot);
  const LinkSlot& GetLinkTarget(int32_t slot) const { return Links != nullptr ? Links[slot] : EmptyLink; }

  Presentation& GetPresentation() { return Look; }
  YControl* GetControl() const { return Control; }
  void SetControl(YControl* control) { Control = control; }

 protected:
  // Whether Serialize may touch the archive: the parameter is stored, and a
  // parameter kept out of presets leaves preset documents alone.
  bool MaySerialize(const YSettingsArchive& archive) const;
  // The attribute name for this direction of the archive.
  YString GetArchiveName(const YSettingsArchive& archive, bool baseName) const;
  // The modulation sub-item after a continuous parameter's own attribute.
  void SerializeModulationAfter(const YSettingsArchive& archive, bool baseName);

 private:
  // The names few parameters have: the second display name and the name
  // before the first prefixing.
  struct ExtraNames {
    YString4 Second;
    YString4 Unprefixed;
  };
  ExtraNames& MakeExtraNames();

  // What GetLinkTarget answers for every slot while none is filled.
  static const LinkSlot EmptyLink;

  uint8_t FlagsE = DefaultFlagsE;
  uint8_t FlagsF = 0;
  // Made by the first name of their own; a session holds hundreds of
  // parameters, most without either.
  std::unique_ptr<ExtraNames> Names;
  // The link-target slots (LinkSlotCount), made when the first is filled:
  // most parameters never get one.
  std::unique_ptr<LinkSlot[]> Links;
  Presentation Look;
  YControl* Control = nullptr;
};

// What the plug-in base's host parameter list keeps for each listed
// parameter. Linked to its parameter (YParameterBase::LinkHostEntry), the
// entry hears the changes its Hears bits ask for through the Hear calls.
struct YParameterListEntry : public YEventReceiver {
  static constexpr uint8_t HearsEdits = 0x01;
  static constexpr uint8_t HearsGestures = 0x02;
  static constexpr uint8_t HearsHostSyncs = 0x04;
  static constexpr uint8_t HearsValueChanges = 0x08;

  YParameterListEntry() = default;
  YParameterListEntry(const YParameterListEntry&) = delete;
  YParameterListEntry& operator=(const YParameterListEntry&) = delete;
  ~YParameterListEntry() override { LeaveParameter(); }

  virtual void HearEdit() {}
  virtual void HearGesture(YParameterGestureArgs&) {}
  virtual void HearHostSync() {}
  virtual void HearValueChange() {}
  // Takes the entry out of its parameter's chain (nothing when not linked).
  // An entry class whose Hear calls read its own members calls it first in
  // its destructor.
  void LeaveParameter();

  YParameter* Parameter = nullptr;
  YAudioPluginBase* Plugin = nullptr;
  // The full name, interned in the plug-in base's name set.
  const char* Name = nullptr;
  // The last normalised value sent to the host.
  double LastSent = 0.0;
  int32_t HostIndex = -1;
  bool Flag = false;

 private:
  friend class YParameterBase;
  // What the entry hears, and the next entry of the same parameter.
  std::atomic<uint8_t> Hears{0};
  std::atomic<YParameterListEntry*> NextEntry{nullptr};
  // The parameter whose chain holds the entry, or null (under the event lock).
  YParameterBase* LinkedTo = nullptr;
};

// The owner side of registration: Init hands every parameter that names an
// owner to this function, which appends it to the owner's parameter array in
// registration order. The plug-in core installs it when it constructs its
// first plug-in object (the parameter layer cannot see the owner's class);
// until then Init only records the owner.
using YParameterOwnerHook = void (*)(YAudioPluginRoot* owner, YParameterBase* parameter);
void SetParameterOwnerHook(YParameterOwnerHook hook);

// The name a host list shows for a parameter: the prefix, " - " (unless the
// prefix already ends with "- "), then the parameter's display name (second
// name allowed); the name alone without a prefix.
YString GetHostListName(const YString& prefix, const YParameter& parameter);
