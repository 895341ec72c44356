#include "params/YParameter.h"

#include <atomic>

#include "core/YEventLock.h"
#include "core/YGuard.h"
#include "core/YNoWaitScope.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {
std::atomic<YParameterOwnerHook> OwnerHook{nullptr};
}  // namespace

void SetParameterOwnerHook(YParameterOwnerHook hook) { OwnerHook.store(hook, std::memory_order_release); }

YParameterModulationBase::~YParameterModulationBase() = default;

void YParameterModulationBase::ApplyToBuffer(YVoiceModulationContext*, float*, int32_t) {}

double YParameterModulationBase::ApplyToValue(double x, YVoiceModulationContext*, int32_t) { return x; }

void YParameterModulationBase::AddParametersToList(YParameterList&, const YString&) {}

YString JoinNameParts(const YString& first, const YString& second) {
  if (first.IsEmpty()) return second;
  YString joined = first;
  const int32_t n = joined.GetLength();
  if (!(n >= 2 && joined[n - 2] == u'-' && joined[n - 1] == u' ')) joined.Append(YTextView(" - "));
  joined.Append(second.View());
  return joined;
}
YParameterLinkObject::~YParameterLinkObject() = default;

// ---- YParameterBase ----

YParameterBase::~YParameterBase() {
  // Handlers bound to this parameter go before its members die.
  DisconnectAll();
  // Entries that outlive the parameter must not reach back into it. Most
  // parameters have none (linking them needs the parameter alive).
  if (HostEntries.load(std::memory_order_acquire) == nullptr) return;
  YEventLocker lock;
  for (YParameterListEntry* entry = HostEntries.load(std::memory_order_relaxed); entry != nullptr;) {
    YParameterListEntry* next = entry->NextEntry.load(std::memory_order_relaxed);
    entry->NextEntry.store(nullptr, std::memory_order_relaxed);
    entry->LinkedTo = nullptr;
    entry = next;
  }
  HostEntries.store(nullptr, std::memory_order_relaxed);
}

// ---- host list entries ----

void YParameterBase::LinkHostEntry(YParameterListEntry& entry, uint8_t hears) {
  YEventLocker lock;
  entry.LeaveParameter();
  entry.Hears.store(hears, std::memory_order_relaxed);
  entry.NextEntry.store(nullptr, std::memory_order_relaxed);
  entry.LinkedTo = this;
  // Appended: the entries hear in the order they were linked.
  std::atomic<YParameterListEntry*>* link = &HostEntries;
  while (YParameterListEntry* present = link->load(std::memory_order_relaxed)) link = &present->NextEntry;
  link->store(&entry, std::memory_order_release);
}

void YParameterListEntry::LeaveParameter() {
  YEventLocker lock;
  if (LinkedTo == nullptr) return;
  std::atomic<YParameterListEntry*>* link = &LinkedTo->HostEntries;
  while (YParameterListEntry* present = link->load(std::memory_order_relaxed)) {
    if (present == this) {
      // A run standing on this entry still finds the rest of the chain.
      link->store(NextEntry.load(std::memory_order_relaxed), std::memory_order_release);
      break;
    }
    link = &present->NextEntry;
  }
  LinkedTo = nullptr;
}

int32_t YParameterBase::GetHostEntryCount() const {
  YEventLocker lock;
  int32_t count = 0;
  for (const YParameterListEntry* entry = HostEntries.load(std::memory_order_relaxed); entry != nullptr;
       entry = entry->NextEntry.load(std::memory_order_relaxed)) {
    ++count;
  }
  return count;
}

YParameterListEntry* YParameterBase::HostEntryAt(int32_t index) const {
  YParameterListEntry* entry = HostEntries.load(std::memory_order_acquire);
  for (; entry != nullptr && index > 0; --index) entry = entry->NextEntry.load(std::memory_order_acquire);
  return entry;
}

template <typename F>
void YParameterBase::TellHostEntries(uint8_t hears, const YEventBase& event, F&& hear) {
  YParameterListEntry* first = HostEntries.load(std::memory_order_acquire);
  if (first == nullptr) return;
  // One entry (most parameters): nothing of the chain is read after the call,
  // so a call that changes it or destroys the parameter needs no run record.
  if (first->NextEntry.load(std::memory_order_acquire) == nullptr) {
    if ((first->Hears.load(std::memory_order_relaxed) & hears) != 0) {
      YGuard(ExecuteImmediatelyOperation, [&] { hear(*first); });
    }
    return;
  }
  // Each entry is looked up afresh by its place, so that entries leaving
  // meanwhile are not called.
  YEventBase::RunScope run(&event);
  for (int32_t i = 0;; ++i) {
    YParameterListEntry* entry = HostEntryAt(i);
    if (entry == nullptr) break;
    if ((entry->Hears.load(std::memory_order_relaxed) & hears) == 0) continue;
    YGuard(ExecuteImmediatelyOperation, [&] { hear(*entry); });
    if (run.EventDestroyed()) break;
  }
}

void YParameterBase::SendGesture(YParameterGestureArgs& gesture) {
  GestureEvent.ExecuteImmediately(gesture);
  TellHostEntries(YParameterListEntry::HearsGestures, GestureEvent,
                  [&](YParameterListEntry& entry) { entry.HearGesture(gesture); });
}

void YParameterBase::SendHostSync() {
  HostSyncEvent.ExecuteImmediately(YEventArgs{nullptr, this, 0});
  TellHostEntries(YParameterListEntry::HearsHostSyncs, HostSyncEvent,
                  [](YParameterListEntry& entry) { entry.HearHostSync(); });
}

void YParameterBase::SetProcessingNormalized(double) { NotifyChanged(); }

bool YParameterBase::SetNormalized(double) { return PostUpdate(); }

bool YParameterBase::ApplyGainFactor(double) { return false; }

YString YParameterBase::GetDisplayName(bool) const { return YString(); }

YString YParameterBase::GetCustomName(bool) const { return YString(); }

YString YParameterBase::NormalizedToText(double) const { return YString(); }

double YParameterBase::TextToNormalized(YTextView text) const { return YString::FromView(text).ToDouble(); }

void YParameterBase::Serialize(const YSettingsArchive&, bool) {}

void YParameterBase::Init(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
                          const YString& description) {
  if (identifier == YTextView("~")) {
    DisplayName = YString4::FromString(displayName);
    FlagsB = uint8_t(FlagsB & ~FlagStored);
  } else if (!displayName.IsEmpty()) {
    DisplayName = YString4::FromString(displayName);
    Identifier = YString4::FromString(identifier.IsEmpty() ? displayName : identifier);
  }
  Description = YString4::FromString(description);
  if (owner == nullptr) return;
  Owner = owner;
  // The owner's parameter array belongs to the plug-in root.
  if (YParameterOwnerHook hook = OwnerHook.load(std::memory_order_acquire)) hook(owner, this);
}

void YParameterBase::SendChange(bool edited, bool forceNotify, bool post) {
  const bool deferred = (FlagsA & FlagHostRegistered) != 0 && (FlagsA & FlagImmediate) == 0;
  if (forceNotify || !deferred) {
    SetProcessingNormalized(GetNormalized());
  } else {
    ValueChangedEvent.ExecuteImmediately(YEventArgs{nullptr, this, 0});
    TellHostEntries(YParameterListEntry::HearsValueChanges, ValueChangedEvent,
                    [](YParameterListEntry& entry) { entry.HearValueChange(); });
  }
  if (edited) {
    EditedEvent.ExecuteImmediately(YEventArgs{nullptr, this, 0});
    TellHostEntries(YParameterListEntry::HearsEdits, EditedEvent,
                    [](YParameterListEntry& entry) { entry.HearEdit(); });
  }
  if (post) PostUpdate();
}

bool PostEventOnce(YPlainEvent& event, void* sender, bool tryOnly) {
  // Nobody listens (no editor open): nothing to post, and no lock to try or
  // take. Asked before the scope, whose state is a thread-local look-up (a
  // call in a plug-in library): most of the block's posts end here.
  if (!event.MayHaveHandlers()) return true;
  // Paths that must not wait (the audio thread, host changes) only try.
  if (tryOnly || YNoWaitScope::IsActive()) {
    YEventTryLocker lock;
    if (!lock.IsAcquired()) return false;
    // The event lock is recursive, so posting under it does not wait.
    event.ExecuteLaterOnce(nullptr, YEventArgs{nullptr, sender, 0});
    return true;
  }
  event.ExecuteLaterOnce(nullptr, YEventArgs{nullptr, sender, 0});
  return true;
}

bool YParameterBase::SetNormalizedAndNotify(double x) {
  if (!SetNormalized(x)) return false;
  NotifyChanged();
  return true;
}

void YParameterBase::FireNotify() {
  // The owner's update-pending flag is the plug-in root's; it reads the flag
  // bit FlagMarksOwner when it connects to the notify event.
  NotifyEvent.ExecuteImmediately(YEventArgs{nullptr, this, 0});
}

// ---- the bound control's operations ----

namespace {
std::atomic<const YBoundControlOperations*> BoundControlOperations{nullptr};
}  // namespace

void SetBoundControlOperations(const YBoundControlOperations* operations) {
  BoundControlOperations.store(operations, std::memory_order_release);
}

const YBoundControlOperations* GetBoundControlOperations() {
  return BoundControlOperations.load(std::memory_order_acquire);
}

// ---- YParameter ----

const YParameter::LinkSlot YParameter::EmptyLink{};

YParameter::~YParameter() {
  DisconnectAll();
  for (int32_t slot = 0; slot < LinkSlotCount; ++slot) ClearLinkTarget(slot);
}

YString YParameter::GetDisplayName(bool second) const {
  if (second && (GetFlagsC() & FlagSecondName) != 0) {
    return Names != nullptr ? YString::FromString4(Names->Second) : YString();
  }
  return YString::FromString4(DisplayName);
}

YParameter::ExtraNames& YParameter::MakeExtraNames() {
  if (Names == nullptr) Names = std::make_unique<ExtraNames>();
  return *Names;
}

void YParameter::SetSecondDisplayName(const YString& name) { MakeExtraNames().Second = YString4::FromString(name); }

YString YParameter::GetUnprefixedName() const {
  return Names != nullptr ? YString::FromString4(Names->Unprefixed) : YString();
}

bool YParameter::UpdateControl() {
  const YBoundControlOperations* operations = GetBoundControlOperations();
  if (Control == nullptr || operations == nullptr) return false;
  operations->Enable(Control, (GetFlagsB() & FlagEnabled) != 0);
  return operations->SetVisible(Control, (FlagsE & FlagVisible) != 0);
}

// A change made in a control is the user's edit: the edited notification
// takes it to the host's automation and the undo history.
void YParameter::OnControlChanged(YEventArgs* /*args*/) { SendChange(true, false, true); }

void YParameter::OnControlDestroyed(YEventArgs* args) {
  if (args != nullptr && args->Sender == Control) DetachControl();
}

void YParameter::SetLinkTarget(int32_t slot, int32_t index, YParameterLinkObject* object, int32_t tag) {
  if (slot < 0 || slot >= LinkSlotCount) return;
  ClearLinkTarget(slot);
  if (Links == nullptr) Links = std::make_unique<LinkSlot[]>(LinkSlotCount);
  Links[slot] = LinkSlot{index, tag, object};
}

void YParameter::ClearLinkTarget(int32_t slot) {
  if (slot < 0 || slot >= LinkSlotCount || Links == nullptr) return;
  LinkSlot& link = Links[slot];
  if (link.Tag == LinkOwned) delete link.Object;
  link = LinkSlot{};
}

namespace {
bool IsBlankOrDigit(char16_t c) { return c <= 32 || (c >= u'0' && c <= u'9'); }
}  // namespace

YString YParameter::GetSettingsName(bool currentNaming, bool baseName) const {
  YString name = currentNaming ? YString("#") : YString("parameter");
  name.Append(GetIdentifier());
  if (!baseName || (FlagsE & FlagStripDigits) == 0) return name;

  const int32_t length = name.GetLength();
  const char16_t last = length >= 1 ? name[length - 1] : 0;
  const char16_t secondLast = length >= 2 ? name[length - 2] : 0;
  int32_t end = length;
  while (end > 0 && IsBlankOrDigit(name[end - 1])) --end;
  int32_t start = 0;
  while (start < end && IsBlankOrDigit(name[start])) ++start;
  YString result = name.Mid(start, end - start);
  if ((GetFlagsD() & FlagKeepSecondLastChar) != 0 && length >= 2) result.Append(secondLast);
  if ((GetFlagsC() & FlagKeepLastChar) != 0 && length >= 1) result.Append(last);
  return result;
}

bool YParameter::MaySerialize(const YSettingsArchive& archive) const {
  if (!IsStored()) return false;
  if ((GetFlagsC() & FlagInPresets) != 0) return true;
  const YXmlNode* root = archive.GetNode().GetRoot();
  return (root->GetFlags() & YXmlNode::UserFlag0) == 0;
}

YString YParameter::GetArchiveName(const YSettingsArchive& archive, bool baseName) const {
  return GetSettingsName(archive.IsStoring() || archive.HasCurrentNaming(), baseName);
}

void YParameter::SerializeModulationAfter(const YSettingsArchive& archive, bool baseName) {
  if (GetModulation() == nullptr) return;
  SerializeModulation(archive, GetSettingsName(true, baseName));
}

void YParameter::SerializeModulation(const YSettingsArchive& archive, const YString& name) {
  YParameterModulationBase* modulation = GetModulation();
  if (modulation == nullptr) return;
  YString itemName("MOD");
  itemName.Append(name);
  YXmlNode& item = archive.GetNode().GetOrAddSubItem(itemName);
  modulation->Serialize(archive.ForSubItem(item));
  if (item.GetAttributeCount() == 0 && item.GetSubItemCount() == 0) YXmlNode::Delete(&item);
}

YString GetHostListName(const YString& prefix, const YParameter& parameter) {
  return JoinNameParts(prefix, parameter.GetDisplayName(true));
}

void YParameter::PrefixDisplayName(const YString& prefix) {
  ExtraNames& names = MakeExtraNames();
  if (names.Unprefixed.IsEmpty()) names.Unprefixed = DisplayName;
  DisplayName = YString4::FromString(JoinNameParts(prefix, YString::FromString4(DisplayName)));
}
