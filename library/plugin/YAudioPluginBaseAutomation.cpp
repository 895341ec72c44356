// Automation of YAudioPluginBase: values sent to the host, host and
// controller changes turned into sample-accurate ramps of the processing
// values, and the pending MIDI events of the block.

#include <cmath>
#include <cstring>
#include <new>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "params/YParameter.h"
#include "platform/YPlatformClock.h"
#include "platform/YPlatformMemory.h"
#include "plugin/YAudioPluginBase.h"

namespace {
// Whether a menu request needs a modifier key (a global editor setting).
constexpr bool MenuNeedsModifier = false;
constexpr uint8_t MenuModifierMask = 0x70;

int32_t SaturateToInt32(int64_t value) {
  if (value > 2147483647) return 2147483647;
  if (value < -2147483647 - 1) return -2147483647 - 1;
  return int32_t(value);
}

bool IsNoteOff(const uint8_t* message) {
  const uint8_t status = message[0] & 0xf0;
  return status == 0x80 || (status == 0x90 && message[2] == 0);
}

bool IsNoteOffEvent(uint64_t event) {
  const uint8_t message[3] = {YAudioPluginBase::GetMIDIEventByte(event, 0),
                              YAudioPluginBase::GetMIDIEventByte(event, 1),
                              YAudioPluginBase::GetMIDIEventByte(event, 2)};
  return IsNoteOff(message);
}

// Channel and note of a note-off: 0 to 2047.
int32_t NoteSlot(uint8_t status, uint8_t note) { return ((status & 0x0f) << 7) | (note & 0x7f); }
}  // namespace

// ---- entry handlers ----

YHostParameter::~YHostParameter() {
  LeaveParameter();
  DisconnectAll();
}

void YHostParameter::HearEdit() { Plugin->ParameterEdited(HostIndex, Parameter->GetNormalized()); }

void YHostParameter::HearGesture(YParameterGestureArgs& args) {
  YGuard(YAudioPluginBase::TouchAutomationOperation, [&] { TouchAutomation(HostIndex, args); });
}

void YHostParameter::HearHostSync() { Plugin->SyncToHost(HostIndex, Parameter->GetNormalized()); }

void YHostParameter::HearValueChange() { Plugin->SetParameterFromController(HostIndex, Parameter->GetNormalized()); }

void YHostParameter::TouchAutomation(int32_t index, YParameterGestureArgs& event) {
  if (Plugin->PluginInterface != nullptr) {
    Plugin->PluginInterface->NoteEditorGesture(index, event.Kind);
    Plugin->PluginInterface->TouchAutomation(index, event);
  }
  const YParameter* parameter = Plugin->GetParameterList().GetParameter(index);
  const double value = parameter != nullptr ? parameter->GetNormalized() : 0.0;
  switch (event.Kind) {
    case YParameterGestureArgs::GestureBegins:
      Plugin->OnParameterChanged(index, value);
      break;
    case YParameterGestureArgs::GestureEnds:
      Plugin->OnParameterReleased(index, value);
      break;
    case YParameterGestureArgs::MenuRequest: {
      const bool modified = (event.Modifiers & MenuModifierMask) != 0;
      if (modified == MenuNeedsModifier && Plugin->ShowParameterMenu(index, event.Argument)) event.Kind = -1;
      break;
    }
    default:
      break;
  }
}

// ---- host-bound automation ----

void YAudioPluginBase::ParameterEdited(int32_t index, double value) { SyncToHost(index, value); }

void YAudioPluginBase::OnParameterReleased(int32_t, double) { CloseUndoGroup(); }

void YAudioPluginBase::SyncToHost(int32_t index, double value) {
  if (PluginInterface == nullptr || IsAutomationSuspended()) return;
  Parameter* entry = ParameterList.GetEntry(index);
  if (entry == nullptr) return;
  const double cached = entry->LastSent;
  if (std::fabs(value - cached) < ValueEpsilon) return;
  if (index < GetHostParameterCount()) SendAutomation(index, value);
  UndoStore(index, cached);
  entry->LastSent = value;
}

void YAudioPluginBase::SendAutomation(int32_t index, double value) {
  if (PluginInterface == nullptr || index < 0 || index >= GetHostParameterCount()) return;
  const YAutomationEchoScope echo(*this);
  // One host gesture per parameter: a send inside an open one only renews it.
  PluginInterface->BeginTouch(index);
  PluginInterface->PerformEdit(index, value);
  // A change the editor does not hold pressed (undo, paste, randomise, a
  // controller, a step of the plug-in's own) is a whole gesture: hosts record
  // it between begin and end, and the next control's gesture starts after it.
  // A send inside a block (plug-in links, modulators) never waits for the
  // touch lock: the timer closes its gestures once they go quiet.
  if (!PluginInterface->IsPressedInEditor(index) && !YNoWaitScope::IsActive()) PluginInterface->EndTouch(index);
}

void YAudioPluginBase::SendAllAutomation() {
  const YAutomationEchoScope echo(*this);
  if (PluginInterface == nullptr) {
    for (int32_t i = 0; i < ParameterList.GetCount(); ++i) {
      YParameter* parameter = ParameterList.GetParameter(i);
      parameter->SendHostSync();
    }
    return;
  }
  const int32_t count = GetHostParameterCount();
  for (int32_t i = 0; i < count; ++i) {
    Parameter* entry = ParameterList.GetEntry(i);
    if (entry == nullptr || (entry->Parameter->GetFlagsC() & YParameter::FlagSendWithAll) == 0) continue;
    const double value = entry->Parameter->GetNormalized();
    if (std::fabs(value - entry->LastSent) < ValueEpsilon) continue;
    PluginInterface->PerformEditWithoutGesture(i, value);
    entry->LastSent = value;
  }
  PluginInterface->EndAllEdits();
  if (!PluginInterface->LoadingHostState.load()) PluginInterface->NotifyValuesChanged();
}

// ---- changes from the host and from controllers ----

bool YAudioPluginBase::MayWaitForLocks() noexcept { return !BlockThread && !YNoWaitScope::IsActive(); }

void YAudioPluginBase::SetParameterFromHost(int32_t position, int32_t index, double value, bool mayWait) {
  // A value kept earlier for this index is older than this one. Forgotten
  // first: one that another host thread keeps while this one applies (its
  // try met this call's locks) came later and stays for the next block.
  PendingHostValues.Forget(index);
  // Waiting keeps the lock order only when the locks this thread already
  // holds are a leading part of it (set-up, processing, parameter list): a
  // thread inside a block's processing lock, say, only tries.
  if (mayWait) {
    const bool setup = GetSetupLock().IsHeldByCurrentThread();
    const bool processing = GetProcessingLock().IsHeldByCurrentThread();
    const bool list = ParameterList.GetLock().IsHeldByCurrentThread();
    mayWait = (setup || !processing) && (processing || !list);
  }
  if (mayWait) {
    // A host's set is never lost: this thread runs no blocks, so it waits,
    // in the plug-in's lock order.
    YLocker setup(&GetSetupLock());
    YLocker processing(&GetProcessingLock());
    YLocker list(&ParameterList.GetLock());
    const YNoWaitScope noWait;
    if (!ApplyParameterFromHost(position, index, value)) PendingHostValues.Put(index, value);
    return;
  }
  const YNoWaitScope noWait;
  // A busy lock: the next block applies the value.
  if (!TrySetParameterFromHost(position, index, value)) PendingHostValues.Put(index, value);
}

void YAudioPluginBase::ApplyPendingHostValues() {
  if (!PendingHostValues.Any()) return;
  const YNoWaitScope noWait;
  PendingHostValues.Take([&](int32_t index, double value) { return TrySetParameterFromHost(0, index, value); });
}

bool YAudioPluginBase::TrySetParameterFromHost(int32_t position, int32_t index, double value) {
  // Block threads never wait here: each lock is only tried, and a busy one
  // leaves the change to the caller. The processing lock is tried too,
  // because a thread that holds it may be waiting for the parameter-list lock.
  YCriticalSection& listLock = ParameterList.GetLock();
  if (!listLock.Lock(false, YLockable::Exclusive, false)) return false;
  YCriticalSection& setupLock = GetSetupLock();
  if (!setupLock.Lock(false, YLockable::Exclusive, false)) {
    listLock.Unlock(YLockable::Exclusive);
    return false;
  }
  YCriticalSection& processingLock = GetProcessingLock();
  if (!processingLock.Lock(false, YLockable::Exclusive, false)) {
    setupLock.Unlock(YLockable::Exclusive);
    listLock.Unlock(YLockable::Exclusive);
    return false;
  }
  struct Release {
    YCriticalSection& List;
    YCriticalSection& Setup;
    YCriticalSection& Processing;
    ~Release() {
      Processing.Unlock(YLockable::Exclusive);
      Setup.Unlock(YLockable::Exclusive);
      List.Unlock(YLockable::Exclusive);
    }
  } release{listLock, setupLock, processingLock};
  return ApplyParameterFromHost(position, index, value);
}

bool YAudioPluginBase::ApplyParameterFromHost(int32_t position, int32_t index, double value) {
  if (PluginInterface != nullptr && (index < 0 || index >= GetHostParameterCount())) return true;
  Parameter* entry = ParameterList.GetEntry(index);
  if (entry == nullptr) return true;
  YParameter* parameter = entry->Parameter;
  YAudioPluginRoot* owner = parameter->GetOwner();
  if (owner != nullptr && owner != this) {
    // A busy lock of the nested plug-in keeps the value in this list's slot.
    YAudioPluginBase* nested = owner->GetPluginBase();
    return nested == nullptr || nested->TrySetParameterFromHost(position, parameter->GetHostIndex(), value);
  }
  if (!parameter->SetNormalized(value)) return true;
  // The host knows this value now; an edit back to the old value must reach it.
  entry->LastSent = parameter->GetNormalized();
  if ((parameter->GetFlagsA() & YParameter::FlagImmediate) != 0 || (HostFlags & HostChangesAtOnce) != 0) {
    parameter->SetProcessingNormalized(parameter->GetNormalized());
    parameter->PostUpdate();
    return true;
  }
  SetParameterEdited(position, index, value);
  return true;
}

bool YAudioPluginBase::IsAudioRunning() const {
  const auto elapsed = int32_t(PlatformMilliseconds() - LastBlockTime.load(std::memory_order_relaxed));
  const uint32_t distance = elapsed < 0 ? uint32_t(-int64_t(elapsed)) : uint32_t(elapsed);
  return distance < AudioRunningMilliseconds;
}

void YAudioPluginBase::SetParameterFromController(int32_t index, double value) {
  if (IsAudioRunning()) {
    SetParameterEdited(ControllerRampLength, index, value);
    return;
  }
  CancelRamp(index);
  if (YParameter* parameter = ParameterList.GetParameter(index)) parameter->SetProcessingNormalized(value);
}

// ---- ramps ----

YParameterRamp* YAudioPluginBase::FindActiveRamp(int32_t index) const {
  for (YParameterRamp* ramp = ActiveRamps.Head; ramp != nullptr; ramp = ramp->Next) {
    if (ramp->Index == index) return ramp;
  }
  return nullptr;
}

const YParameterRamp* YAudioPluginBase::FindRamp(int32_t index) const { return FindActiveRamp(index); }

const YAudioPluginBase& YAudioPluginBase::GetRampPoolOwner() const {
  const YCriticalSection* lock = &GetProcessingLock();
  const YAudioPluginBase* owner = this;
  while (owner->Parent != nullptr && &owner->Parent->GetProcessingLock() == lock) owner = owner->Parent;
  return *owner;
}

YParameterRamp* YAudioPluginBase::TakeFreeRamp() {
  if (YParameterRamp* ramp = GetRampPoolOwner().FreeRamps.PopFront()) return ramp;
  // The two ramp lists own their records; FreeRampRecords deletes them.
  return new YParameterRamp;
}

void YAudioPluginBase::ReserveRampRecords(int32_t count) {
  YLocker processing(&GetProcessingLock());
  YParameterRampList& pool = GetRampPoolOwner().FreeRamps;
  while (pool.Count < count) pool.PushBack(new YParameterRamp);
}

void YAudioPluginBase::FreeRampRecords(YParameterRampList& list) {
  while (YParameterRamp* ramp = list.PopFront()) delete ramp;
}

void YAudioPluginBase::CancelRamp(int32_t index) {
  YLocker processing(&GetProcessingLock());
  if (YParameterRamp* ramp = FindActiveRamp(index)) {
    ActiveRamps.Remove(ramp);
    GetRampPoolOwner().FreeRamps.PushFront(ramp);
  }
}

void YAudioPluginBase::ClearPendingRamps() {
  YLocker processing(&GetProcessingLock());
  YParameterRampList& pool = GetRampPoolOwner().FreeRamps;
  while (YParameterRamp* ramp = ActiveRamps.PopFront()) pool.PushBack(ramp);
  SplitBlockLength = 0;
  EndPointFlag = false;
}

void YAudioPluginBase::SetParameterEdited(int32_t position, int32_t index, double value) {
  YGuard(SetParameterEditedOperation, [&] {
    YLocker processing(&GetProcessingLock());
    YParameter* parameter = ParameterList.GetParameter(index);
    if (parameter == nullptr) return;
    if (position <= 0 || !SampleAccurate || NotProcessing) {
      if (std::fabs(parameter->GetProcessingNormalized() - value) >= ValueEpsilon) {
        parameter->SetProcessingNormalized(value);
      }
      return;
    }
    YGuard(ScheduleAutomationOperation, [&] { ScheduleAutomationEvent(position, index, value); });
  });
}

void YAudioPluginBase::ScheduleAutomationEvent(int32_t position, int32_t index, double value) {
  int32_t p = EndOfBlock;
  if (position == EndOfBlock) {
    EndPointFlag = true;
  } else {
    p = SaturateToInt32(int64_t(position) * PositionScale + PositionOffset);
  }
  YParameter* parameter = ParameterList.GetParameter(index);
  if (YParameterRamp* ramp = FindActiveRamp(index)) {
    if (p == EndOfBlock) {
      ramp->Points[1] = {p, value};
    } else if (ramp->Count >= YParameterRamp::PointCapacity) {
      ramp->Points[YParameterRamp::PointCapacity - 1] = {p, value};
    } else {
      int32_t k = 0;
      while (k < ramp->Count && ramp->Points[k].Position < p) ++k;
      int32_t place = (k + 1 < ramp->Count && ramp->Points[k].Position == p) ? k + 1 : k;
      // Point 0 is where the ramp comes from; a record keeps two points.
      if (place < 1) place = 1;
      ramp->Points[place] = {p, value};
      ramp->Count = uint8_t(place + 1);
    }
    return;
  }
  const double current = parameter->GetProcessingNormalized();
  if (std::fabs(current - value) < ValueEpsilon) return;
  YParameterRamp* ramp = TakeFreeRamp();
  ramp->Index = index;
  ramp->Count = 2;
  ramp->Smooth = (parameter->GetFlagsA() & YParameter::FlagSmoothRamp) != 0 ? 1 : 0;
  ramp->Points[0] = {0, current};
  ramp->Points[1] = {p, value};
  ActiveRamps.PushFront(ramp);
}

void YAudioPluginBase::SetProcessingFromRamp(const YParameterRamp& ramp) {
  if (YParameter* parameter = ParameterList.GetParameter(ramp.Index)) {
    parameter->SetProcessingNormalized(ramp.GetCurrentValue());
  }
}

int32_t YAudioPluginBase::PrepareRamps(int32_t blockLength, int32_t* maxStep, int32_t smoothStep) {
  const int32_t result = YGuard(InterpolationPrepareOperation, -1, [&]() -> int32_t {
    if (HasDeferredTargetChanges()) {
      const YNoWaitScope noWait;
      ApplyDeferredTargetChanges();
    }
    int32_t r = blockLength < *maxStep ? blockLength : *maxStep;
    const bool resetRequested = HasListFlag(ListResetRamps);
    if (resetRequested || ActiveRamps.IsEmpty()) {
      // Cleared only when set: clearing is a locked operation, and nearly
      // every block of every plug-in (its nested ones too) passes here.
      if (resetRequested) ClearListFlags(ListResetRamps);
      for (YParameterRamp* ramp = ActiveRamps.Head; ramp != nullptr; ramp = ramp->Next) {
        if (YParameter* parameter = ParameterList.GetParameter(ramp->Index)) {
          parameter->SetProcessingNormalized(ramp->Points[ramp->Count - 1].Value);
        }
      }
      // Most blocks have nothing to clear: no ramp, no split, no end point.
      if (!ActiveRamps.IsEmpty() || SplitBlockLength != 0 || EndPointFlag) ClearPendingRamps();
      return r;
    }
    if (EndPointFlag) {
      EndPointFlag = false;
      for (YParameterRamp* ramp = ActiveRamps.Head; ramp != nullptr; ramp = ramp->Next) {
        if (ramp->Points[1].Position == EndOfBlock) ramp->Points[1].Position = blockLength;
      }
    }
    bool smooth = false;
    for (YParameterRamp* ramp = ActiveRamps.Head; ramp != nullptr; ramp = ramp->Next) {
      const int32_t next = ramp->GetNextPosition();
      if (next < r) r = next;
      smooth = smooth || ramp->Smooth != 0;
    }
    if (smooth) {
      *maxStep = smoothStep;
      if (smoothStep < r) r = smoothStep;
    }
    // A sub-block is never empty.
    if (r < 1) r = 1;
    for (YParameterRamp* ramp = ActiveRamps.Head; ramp != nullptr; ramp = ramp->Next) SetProcessingFromRamp(*ramp);
    SplitBlockLength = r < blockLength ? blockLength : 0;
    return r;
  });
  if (result >= 0) return result;
  SplitBlockLength = 0;
  return 2147483647;
}

int32_t YAudioPluginBase::ProcessRamps(int32_t done, int32_t limit) {
  YGuard(InterpolationProcessOperation, [&] {
    YParameterRamp* ramp = ActiveRamps.Head;
    while (ramp != nullptr) {
      YParameterRamp* next = ramp->Next;
      for (int32_t j = 0; j < ramp->Count; ++j) {
        ramp->Points[j].Position = SaturateToInt32(int64_t(ramp->Points[j].Position) - done);
      }
      SetProcessingFromRamp(*ramp);
      while (ramp->Points[1].Position <= 0 && ramp->Count >= 3) {
        std::memmove(&ramp->Points[0], &ramp->Points[1], sizeof(YParameterRamp::Point) * size_t(ramp->Count - 1));
        --ramp->Count;
      }
      if (ramp->Points[1].Position <= 0) {
        ActiveRamps.Remove(ramp);
        GetRampPoolOwner().FreeRamps.PushFront(ramp);
      } else {
        const int32_t position = ramp->GetNextPosition();
        if (position < limit) limit = position;
      }
      ramp = next;
    }
    SplitBlockLength -= done;
  });
  return limit;
}

void YAudioPluginBase::FinishRamps() {
  YGuard(InterpolationFinishOperation, [&] {
    YParameterRamp* ramp = ActiveRamps.Head;
    while (ramp != nullptr) {
      YParameterRamp* next = ramp->Next;
      SetProcessingFromRamp(*ramp);
      if (ramp->Count <= 2 && ramp->Points[1].Position <= 0) {
        ActiveRamps.Remove(ramp);
        GetRampPoolOwner().FreeRamps.PushFront(ramp);
      }
      ramp = next;
    }
  });
}

// ---- pending MIDI ----

uint64_t YAudioPluginBase::PackMIDIEvent(int32_t position, const uint8_t* message) {
  const uint32_t bytes = uint32_t(message[0]) | (uint32_t(message[1]) << 8) | (uint32_t(message[2]) << 16) |
                         (uint32_t(message[3]) << 24);
  return (uint64_t(bytes) << 32) | uint32_t(position);
}

void YAudioPluginBase::GrowPendingMIDI(int32_t capacity) {
  if (capacity <= PendingMIDICapacity) return;
  auto* events = static_cast<uint64_t*>(PlatformAlignedAlloc(size_t(capacity) * sizeof(uint64_t), 32));
  if (events == nullptr) throw std::bad_alloc();
  if (PendingMIDICount > 0) std::memcpy(events, PendingMIDI, size_t(PendingMIDICount) * sizeof(uint64_t));
  PlatformAlignedFree(PendingMIDI);
  PendingMIDI = events;
  PendingMIDICapacity = capacity;
}

void YAudioPluginBase::CutBackPendingMIDI() {
  // Only note-offs stay, one per channel and note: losing one would leave a
  // note hanging, and a second one for the same note adds nothing once
  // every note-on is gone.
  uint8_t seen[2048 / 8] = {};
  int32_t kept = 0;
  for (int32_t i = 0; i < PendingMIDICount; ++i) {
    const uint64_t event = PendingMIDI[i];
    if (!IsNoteOffEvent(event)) continue;
    const int32_t slot = NoteSlot(GetMIDIEventByte(event, 0), GetMIDIEventByte(event, 1));
    if ((seen[slot >> 3] & (1 << (slot & 7))) != 0) continue;
    seen[slot >> 3] = uint8_t(seen[slot >> 3] | (1 << (slot & 7)));
    PendingMIDI[kept++] = event;
  }
  PendingMIDICount = kept;
}

void YAudioPluginBase::ScheduleMIDIEvent(int32_t position, const uint8_t* message) {
  YGuard(ScheduleMIDIOperation, [&] {
    if (MIDIListenerFlag) ReceiveScheduledMIDIEvent(position, message);
    const int32_t p = SaturateToInt32(int64_t(position) * PositionScale + PositionOffset);
    if (PendingMIDICount > PendingMIDILimit) {
      CutBackPendingMIDI();
      if (PendingMIDICount > PendingMIDILimit) {
        // Still full of note-offs: only a note-off for a note not yet
        // pending may join.
        if (!IsNoteOff(message)) return;
        const int32_t slot = NoteSlot(message[0], message[1]);
        for (int32_t i = 0; i < PendingMIDICount; ++i) {
          const uint64_t event = PendingMIDI[i];
          if (NoteSlot(GetMIDIEventByte(event, 0), GetMIDIEventByte(event, 1)) == slot) return;
        }
      }
    }
    if (PendingMIDICount >= PendingMIDICapacity) {
      int32_t capacity = 1;
      while (capacity <= PendingMIDICount) capacity <<= 1;
      GrowPendingMIDI(capacity);
    }
    PendingMIDI[PendingMIDICount++] = PackMIDIEvent(p, message);
  });
}
