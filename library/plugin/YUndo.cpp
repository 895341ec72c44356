#include "plugin/YUndo.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/YException.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "platform/YPlatformClock.h"

// ---- YUndoSnapshot ----

YUndoSnapshot::YUndoSnapshot(Kind kind) : SnapshotKind(kind), Document(YString("Undo")) {}

int32_t YUndoSnapshot::FindItem(int32_t index) const {
  for (int32_t i = 0; i < Items.GetCount(); ++i) {
    if (Items[i].Index == index) return i;
  }
  return -1;
}

bool YUndoSnapshot::AddItem(int32_t index, double value) {
  if (FindItem(index) >= 0) return false;
  Items.Add(Item{index, value});
  return true;
}

bool YUndoSnapshot::HasSameDocument(const YUndoSnapshot& other) const {
  return SnapshotKind == KindSettings && other.SnapshotKind == KindSettings &&
         Document.CompareTree(other.Document) == 0;
}

// ---- YUndoStack ----

YUndoSnapshot* YUndoStack::Get(int32_t position) const {
  if (position < 0 || position >= GetCount()) return nullptr;
  return Snapshots[position];
}

bool YUndoStack::Push(std::unique_ptr<YUndoSnapshot> snapshot, bool dropDuplicate) {
  if (!snapshot) return false;
  // A new step after undoing replaces the steps that could have been redone;
  // the one at cursor - 1 equals the current state, which the new step holds.
  if (Cursor != GetCount()) Snapshots.SetCount(std::max(Cursor - 1, 0));
  if (dropDuplicate && GetCount() > 0 && snapshot->HasSameDocument(*GetNewest())) {
    Cursor = GetCount();
    return false;
  }
  Snapshots.InsertAt(GetCount(), snapshot.release());
  while (GetCount() > Limit) Snapshots.RemoveAt(0, false, false);
  Cursor = GetCount();
  return true;
}

YUndoSnapshot& YUndoStack::StepBack() {
  if (Cursor < 2 || Cursor > GetCount()) ThrowException(YString("Undo is not available."));
  --Cursor;
  return *Snapshots[Cursor - 1];
}

YUndoSnapshot& YUndoStack::StepForward() {
  if (Cursor < 0 || Cursor >= GetCount()) ThrowException(YString("Redo is not available."));
  return *Snapshots[Cursor++];
}

void YUndoStack::SetCursor(int32_t cursor) { Cursor = std::clamp(cursor, 0, GetCount()); }

void YUndoStack::Clear() {
  Snapshots.DeleteAll();
  Cursor = 0;
}

// ---- YUndoHistory ----

std::atomic<int32_t> YUndoHistory::RestoreCount{0};

// Gives both counters back when an apply ends, however it ends.
class YUndoHistory::RestoreScope {
 public:
  explicit RestoreScope(YUndoHistory& history) : History(history) {}
  ~RestoreScope() { History.EndRestore(); }
  RestoreScope(const RestoreScope&) = delete;
  RestoreScope& operator=(const RestoreScope&) = delete;

 private:
  YUndoHistory& History;
};

YUndoHistory::YUndoHistory(YUndoTarget& target)
    : Target(target), Deferred(std::make_unique_for_overwrite<DeferredEdit[]>(size_t(DeferredEditCapacity))) {}

YUndoHistory::~YUndoHistory() = default;

void YUndoHistory::UndoStore(int32_t index, double oldValue) noexcept {
  YGuard("YAudioPluginBase::UndoStore", [&] { StoreEdit(index, oldValue); });
}

void YUndoHistory::UndoStoreSettings(bool keepDuplicate) noexcept {
  YGuard("YAudioPluginBase::UndoStoreSettings", [&] { StoreSettings(keepDuplicate); });
}

void YUndoHistory::Undo() noexcept {
  YGuard("YAudioPluginBase::Undo", [&] { StepBack(); });
}

void YUndoHistory::Redo() noexcept {
  YGuard("YAudioPluginBase::Redo", [&] { StepForward(); });
}

void YUndoHistory::CloseOpenGroup() noexcept {
  YLocker lock(&Lock);
  CloseOpenGroupLocked();
}

void YUndoHistory::Clear() noexcept {
  {
    YLocker lock(&Lock);
    CloseOpenGroupLocked();
    Stack.Clear();
    // Edits parked before the clear belong to the history it ends.
    DeferredCount = 0;
    HasDeferred.store(false, std::memory_order_release);
  }
  UpdateButtons();
}

bool YUndoHistory::CanUndo() const {
  YLocker lock(&Lock);
  return Stack.CanUndo();
}

bool YUndoHistory::CanRedo() const {
  YLocker lock(&Lock);
  return Stack.CanRedo();
}

void YUndoHistory::UpdateButtons() noexcept {
  YGuard("YAudioPluginBase::UpdateUndoButtons", [&] {
    ButtonState state;
    {
      YLocker lock(&Lock);
      state = GetButtonStateLocked();
    }
    Target.UpdateUndoButtons(state.CanUndo, state.CanRedo);
  });
}

int32_t YUndoHistory::GetStepCount() const {
  YLocker lock(&Lock);
  return Stack.GetCount();
}

int32_t YUndoHistory::GetCursor() const {
  YLocker lock(&Lock);
  return Stack.GetCursor();
}

bool YUndoHistory::HasOpenGroup() const {
  YLocker lock(&Lock);
  return OpenSnapshot != nullptr;
}

YUndoSnapshot::ItemArray YUndoHistory::GetStepItems(int32_t position) const {
  YLocker lock(&Lock);
  const YUndoSnapshot* snapshot = Stack.Get(position);
  return snapshot != nullptr ? snapshot->GetItems() : YUndoSnapshot::ItemArray();
}

void YUndoHistory::StoreEdit(int32_t index, double oldValue) {
  if (IsRecordingSuspended()) return;
  if (YNoWaitScope::IsActive()) {
    DeferEdit(index, oldValue);
    return;
  }
  const uint32_t now = PlatformMilliseconds();
  ButtonState state;
  {
    YLocker lock(&Lock);
    // Checked again under the lock: an apply starts while holding it.
    if (IsRecordingSuspended()) return;
    FlushDeferredEditsLocked();
    StoreEditLocked(index, oldValue, now);
    state = GetButtonStateLocked();
  }
  Target.UpdateUndoButtons(state.CanUndo, state.CanRedo);
}

void YUndoHistory::DeferEdit(int32_t index, double oldValue) {
  const uint32_t now = PlatformMilliseconds();
  YTryLocker lock(Lock);
  if (!lock.IsHeld() || IsRecordingSuspended() || DeferredCount >= DeferredEditCapacity) {
    if (lock.IsHeld() && IsRecordingSuspended()) return;
    DroppedEdits.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  Deferred[size_t(DeferredCount++)] = DeferredEdit{oldValue, index, now};
  HasDeferred.store(true, std::memory_order_release);
}

void YUndoHistory::FlushDeferredEdits() noexcept {
  if (!HasDeferred.load(std::memory_order_acquire)) return;
  YGuard("YAudioPluginBase::UndoStore", [&] {
    ButtonState state;
    {
      YLocker lock(&Lock);
      if (!FlushDeferredEditsLocked()) return;
      state = GetButtonStateLocked();
    }
    Target.UpdateUndoButtons(state.CanUndo, state.CanRedo);
  });
}

bool YUndoHistory::FlushDeferredEditsLocked() {
  if (DeferredCount == 0) return false;
  const int32_t count = DeferredCount;
  DeferredCount = 0;
  HasDeferred.store(false, std::memory_order_release);
  if (IsRecordingSuspended()) return false;
  for (int32_t i = 0; i < count; ++i) {
    const DeferredEdit& edit = Deferred[size_t(i)];
    StoreEditLocked(edit.Index, edit.Value, edit.Time);
  }
  return true;
}

void YUndoHistory::StoreEditLocked(int32_t index, double oldValue, uint32_t now) {
  // The clock wraps; only the difference counts.
  const uint32_t elapsed = now - LastEditTime;
  if (OpenSnapshot != nullptr && elapsed < JoinSameMilliseconds &&
      (elapsed < JoinAnyMilliseconds || OpenSnapshot->FindItem(index) >= 0)) {
    OpenSnapshot->AddItem(index, oldValue);
  } else {
    auto snapshot = std::make_unique<YUndoSnapshot>(YUndoSnapshot::KindParameters);
    const YUndoSnapshot* previous = Stack.CanUndo() ? Stack.Get(Stack.GetCursor() - 1) : nullptr;
    if (previous != nullptr && previous->GetKind() == YUndoSnapshot::KindParameters) {
      // Undoing the new step must also bring back parameters of the previous
      // step that changed since without being recorded.
      const int32_t count = Target.GetUndoEntryCount();
      for (const YUndoSnapshot::Item& item : previous->GetItems()) {
        if (item.Index == index) {
          snapshot->AddItem(index, oldValue);
        } else if (item.Index >= 0 && item.Index < count) {
          const double current = Target.GetUndoEntryValue(item.Index);
          if (std::fabs(current - item.Value) >= CarryTolerance) snapshot->AddItem(item.Index, current);
        }
      }
    }
    snapshot->AddItem(index, oldValue);
    YUndoSnapshot* added = snapshot.get();
    OpenSnapshot = nullptr;
    Stack.Push(std::move(snapshot), false);
    OpenSnapshot = added;
  }
  LastEditTime = now;
}

void YUndoHistory::StoreSettings(bool keepDuplicate) {
  if (IsRecordingSuspended()) return;
  // Stored without the history's lock: storing may wait for plug-in locks.
  auto snapshot = std::make_unique<YUndoSnapshot>(YUndoSnapshot::KindSettings);
  Target.StoreUndoSettings(snapshot->GetDocument());
  ButtonState state;
  {
    YLocker lock(&Lock);
    if (IsRecordingSuspended()) return;
    Stack.Push(std::move(snapshot), !keepDuplicate);
    CloseOpenGroupLocked();
    state = GetButtonStateLocked();
  }
  Target.UpdateUndoButtons(state.CanUndo, state.CanRedo);
  Target.SyncCachedHostValues();
}

std::unique_ptr<YUndoSnapshot> YUndoHistory::RecordCurrentValues(const YUndoSnapshot& newest) const {
  auto current = std::make_unique<YUndoSnapshot>(YUndoSnapshot::KindParameters);
  const int32_t count = Target.GetUndoEntryCount();
  for (const YUndoSnapshot::Item& item : newest.GetItems()) {
    const bool inList = item.Index >= 0 && item.Index < count;
    current->AddItem(item.Index, inList ? Target.GetUndoEntryValue(item.Index) : 0.0);
  }
  return current;
}

// Undo and redo refuse while recording is suspended: the snapshot could not be
// applied then, and moving the cursor anyway would leave the history out of
// step with the plug-in.
void YUndoHistory::StepBack() {
  if (IsRecordingSuspended()) return;
  bool needSettings = false;
  {
    YLocker lock(&Lock);
    FlushDeferredEditsLocked();
    if (IsRecordingSuspended() || !Stack.CanUndo()) return;
    const YUndoSnapshot& newest = *Stack.GetNewest();
    needSettings = Stack.GetCursor() == Stack.GetCount() && !newest.IsStateBeforeUndo() &&
                   newest.GetKind() == YUndoSnapshot::KindSettings;
  }
  // Before the first undo the current state is recorded, so redo can return
  // to it (unless redo has just returned to such a record: it still holds the
  // current state). Settings are stored without the history's lock.
  std::unique_ptr<YUndoSnapshot> settings;
  if (needSettings) {
    settings = std::make_unique<YUndoSnapshot>(YUndoSnapshot::KindSettings);
    Target.StoreUndoSettings(settings->GetDocument());
  }
  bool settingsRecorded = false;
  YUndoSnapshot* apply = nullptr;
  {
    YLocker lock(&Lock);
    if (IsRecordingSuspended() || !Stack.CanUndo()) return;
    if (Stack.GetCursor() == Stack.GetCount() && !Stack.GetNewest()->IsStateBeforeUndo()) {
      const YUndoSnapshot& newest = *Stack.GetNewest();
      if (newest.GetKind() == YUndoSnapshot::KindParameters) {
        std::unique_ptr<YUndoSnapshot> current = RecordCurrentValues(newest);
        current->SetStateBeforeUndo();
        Stack.Push(std::move(current), true);
      } else if (settings) {
        settings->SetStateBeforeUndo();
        Stack.Push(std::move(settings), false);
        settingsRecorded = true;
      } else {
        return;  // the newest step changed meanwhile; nothing was touched
      }
      CloseOpenGroupLocked();
    }
    const int32_t cursor = Stack.GetCursor();
    apply = &Stack.StepBack();
    if (!BeginRestore()) {
      Stack.SetCursor(cursor);
      return;
    }
  }
  {
    RestoreScope restore(*this);
    if (settingsRecorded) Target.SyncCachedHostValues();
    ApplySnapshot(*apply);
  }
  ButtonState state;
  {
    YLocker lock(&Lock);
    CloseOpenGroupLocked();
    state = GetButtonStateLocked();
  }
  Target.UpdateUndoButtons(state.CanUndo, state.CanRedo);
}

void YUndoHistory::StepForward() {
  if (IsRecordingSuspended()) return;
  YUndoSnapshot* apply = nullptr;
  {
    YLocker lock(&Lock);
    FlushDeferredEditsLocked();
    if (IsRecordingSuspended() || !Stack.CanRedo()) return;
    const int32_t cursor = Stack.GetCursor();
    apply = &Stack.StepForward();
    if (!BeginRestore()) {
      Stack.SetCursor(cursor);
      return;
    }
  }
  {
    RestoreScope restore(*this);
    ApplySnapshot(*apply);
  }
  ButtonState state;
  {
    YLocker lock(&Lock);
    CloseOpenGroupLocked();
    state = GetButtonStateLocked();
  }
  Target.UpdateUndoButtons(state.CanUndo, state.CanRedo);
}

// Runs while both counters are raised: no history of the process records or
// changes its stack, so the snapshot stays alive without the lock.
void YUndoHistory::ApplySnapshot(YUndoSnapshot& snapshot) {
  if (snapshot.GetKind() == YUndoSnapshot::KindSettings) {
    Target.LoadUndoSettings(snapshot.GetDocument());
    return;
  }
  const int32_t count = Target.GetUndoEntryCount();
  for (const YUndoSnapshot::Item& item : snapshot.GetItems()) {
    if (item.Index >= 0 && item.Index < count) Target.ApplyUndoEntryValue(item.Index, item.Value);
  }
}

bool YUndoHistory::BeginRestore() {
  if (SuspendCount.load() > 0) return false;
  // One restore at a time in the whole process.
  int32_t idle = 0;
  if (!RestoreCount.compare_exchange_strong(idle, 1)) return false;
  SuspendCount.fetch_add(1);
  return true;
}

void YUndoHistory::EndRestore() {
  SuspendCount.fetch_sub(1);
  RestoreCount.fetch_sub(1);
}

void YUndoHistory::CloseOpenGroupLocked() {
  OpenSnapshot = nullptr;
  LastEditTime = 0;
}

YUndoHistory::ButtonState YUndoHistory::GetButtonStateLocked() const {
  return ButtonState{Stack.CanUndo(), Stack.CanRedo()};
}
