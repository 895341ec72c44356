#pragma once
// The undo history of one plug-in. Two kinds of steps are kept: parameter
// edits, grouped by time, holding the values the touched parameters had
// before; and whole-settings snapshots holding the plug-in's settings
// document. The history reaches the plug-in only through YUndoTarget, so the
// plug-in base decides how values are written, documents are stored and
// loaded, and the editor's buttons are enabled.
//
// Threads: edits arrive on whatever thread changed a parameter, so the history
// keeps its own lock. An edit made on a path that must not wait (the audio
// thread: controller links, modulators) only tries that lock and is parked in
// a fixed list reserved with the history; the next edit, undo or redo on
// another thread, or the GUI tick (FlushDeferredEdits), records the parked
// edits in their order with their times. A busy lock or a full list drops the
// edit (GetDroppedEditCount). It never holds that lock while it calls the target's
// operations that may wait for plug-in locks (storing, loading, applying a
// value, syncing host values, buttons); only GetUndoEntryCount and
// GetUndoEntryValue run under it.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "core/YCriticalSection.h"
#include "core/YPointerArray.h"
#include "system/YXmlNode.h"

// What the undo history needs from its plug-in.
class YUndoTarget {
 public:
  // Length of the host parameter list.
  virtual int32_t GetUndoEntryCount() const = 0;
  // Current normalised value (GetNormalized) of the parameter at a host list
  // index from 0 to GetUndoEntryCount() - 1. Called under the history's lock:
  // must not wait for a lock.
  virtual double GetUndoEntryValue(int32_t index) const = 0;
  // Puts a recorded value back at a valid host list index: the entry's cached
  // host value becomes value; when SetNormalized reports a change the
  // processing value follows at once (SetProcessingNormalized); with a plug-in
  // interface the value is sent to the host (SendAutomation).
  virtual void ApplyUndoEntryValue(int32_t index, double value) = 0;
  // Writes the plug-in's settings into document (Store with a writing archive).
  virtual void StoreUndoSettings(YXmlNode& document) = 0;
  // Restores the settings of an undo step: takes the setup lock, then the
  // processing lock (both waiting), loads document (Store with a reading
  // archive, the document counting as a restore), runs
  // RefreshEditorIfPending, releases both locks.
  virtual void LoadUndoSettings(YXmlNode& document) = 0;
  // Sets every host list entry's cached host value to its parameter's value.
  virtual void SyncCachedHostValues() = 0;
  // Enables the undo button exactly when canUndo, the redo button exactly when
  // canRedo; a missing button is skipped.
  virtual void UpdateUndoButtons(bool canUndo, bool canRedo) = 0;

 protected:
  ~YUndoTarget() = default;
};

// One step of the history.
class YUndoSnapshot {
 public:
  enum Kind : int32_t { KindSettings = 0, KindParameters = 1 };
  struct Item {
    int32_t Index;  // host list index
    double Value;   // normalised value
  };
  // Kept 32-byte aligned; capacity grows to powers of two.
  using ItemArray = YArray<Item, 1, true>;

  explicit YUndoSnapshot(Kind kind);

  Kind GetKind() const { return SnapshotKind; }
  // Kind 0: the settings document, a node named "Undo".
  YXmlNode& GetDocument() { return Document; }
  const YXmlNode& GetDocument() const { return Document; }
  const ItemArray& GetItems() const { return Items; }

  // Position of the item with that index, or -1.
  int32_t FindItem(int32_t index) const;
  // Appends {index, value} unless the index is there already (an index keeps
  // its first value). True when appended.
  bool AddItem(int32_t index, double value);
  // Both of kind 0 with equal documents.
  bool HasSameDocument(const YUndoSnapshot& other) const;

  // Set on the snapshot that an undo records of the state it leaves, the one
  // redo returns to. When redo has come back to it, it still holds the current
  // state, and the next undo must not record that state a second time.
  bool IsStateBeforeUndo() const { return StateBeforeUndo; }
  void SetStateBeforeUndo() { StateBeforeUndo = true; }

 private:
  Kind SnapshotKind;
  bool StateBeforeUndo = false;
  YXmlNode Document;
  ItemArray Items;
};

// The owned snapshots with the cursor. While nothing is undone the cursor
// equals the count; after an undo the current state equals the snapshot at
// cursor - 1, the next undo applies the one at cursor - 2 and redo the one at
// cursor.
class YUndoStack {
 public:
  static constexpr int32_t Limit = 32;

  YUndoStack() = default;
  YUndoStack(const YUndoStack&) = delete;
  YUndoStack& operator=(const YUndoStack&) = delete;

  int32_t GetCount() const { return Snapshots.GetCount(); }
  int32_t GetCursor() const { return Cursor; }
  // The snapshot at a position, or null outside the stack.
  YUndoSnapshot* Get(int32_t position) const;
  YUndoSnapshot* GetNewest() const { return Get(GetCount() - 1); }

  bool CanUndo() const { return Cursor > 1 || (Cursor == 1 && GetCount() == 1); }
  bool CanRedo() const { return Cursor < GetCount(); }

  // Takes the snapshot over. Steps that could have been redone are dropped
  // first; with dropDuplicate a settings snapshot equal to the newest one is
  // deleted instead of kept; above the limit the oldest steps go. Returns true
  // when the snapshot was kept.
  bool Push(std::unique_ptr<YUndoSnapshot> snapshot, bool dropDuplicate);
  // Moves the cursor back one step and returns the snapshot to apply (the one
  // at the new cursor - 1). Raises "Undo is not available." when cursor < 2.
  YUndoSnapshot& StepBack();
  // Returns the snapshot at the cursor and moves the cursor on. Raises "Redo
  // is not available." when there is nothing to redo.
  YUndoSnapshot& StepForward();
  // Puts the cursor back where a step that could not be applied found it.
  void SetCursor(int32_t cursor);
  void Clear();

 private:
  YPointerArray<YUndoSnapshot> Snapshots;
  int32_t Cursor = 0;
};

// The history of one plug-in: the stack, the open parameter step and the
// counters that suspend recording.
class YUndoHistory {
 public:
  // Edits closer than this to the previous one (milliseconds) join its step.
  static constexpr uint32_t JoinAnyMilliseconds = 200;
  // Edits of a parameter already in the open step join it up to this long.
  static constexpr uint32_t JoinSameMilliseconds = 2000;
  // Carried values closer than this to the recorded one are left out.
  static constexpr double CarryTolerance = 1e-6;

  explicit YUndoHistory(YUndoTarget& target);
  ~YUndoHistory();
  YUndoHistory(const YUndoHistory&) = delete;
  YUndoHistory& operator=(const YUndoHistory&) = delete;

  // Records that the parameter at a host list index is about to leave
  // oldValue (ParameterEdited and the host-sync handler pass the cached host
  // value).
  void UndoStore(int32_t index, double oldValue) noexcept;
  // Records a settings snapshot; without keepDuplicate one equal to the newest
  // settings snapshot is not kept.
  void UndoStoreSettings(bool keepDuplicate) noexcept;
  void Undo() noexcept;
  void Redo() noexcept;
  // Ends the open parameter step: the next edit starts a new one (what a
  // released gesture does).
  void CloseOpenGroup() noexcept;
  // Deletes every step and puts the cursor at 0 (loaded settings start a new
  // history), then updates the buttons.
  void Clear() noexcept;

  bool CanUndo() const;
  bool CanRedo() const;
  // Tells the target the current button states.
  void UpdateButtons() noexcept;
  // Records the edits that paths which must not wait parked (GUI tick, and
  // before every waiting store, undo and redo).
  void FlushDeferredEdits() noexcept;
  // Edits that paths which must not wait could not park (busy lock or full
  // list) since construction.
  int64_t GetDroppedEditCount() const { return DroppedEdits.load(std::memory_order_relaxed); }
  // Edits the fixed list holds at most.
  static constexpr int32_t DeferredEditCapacity = 256;

  // The per-plug-in suspend counter starts at 1: nothing is recorded until
  // initialisation ends with ResumeUndo.
  void SuspendUndo() { SuspendCount.fetch_add(1); }
  void ResumeUndo() { SuspendCount.fetch_sub(1); }
  int32_t GetUndoSuspendCount() const { return SuspendCount.load(); }
  // Above 0 while any plug-in of the process applies a snapshot.
  static int32_t GetRestoreCount() { return RestoreCount.load(); }
  // True while this plug-in or a restore anywhere suspends recording.
  bool IsRecordingSuspended() const { return SuspendCount.load() > 0 || RestoreCount.load() > 0; }

  // Inspection.
  int32_t GetStepCount() const;
  int32_t GetCursor() const;
  bool HasOpenGroup() const;
  // A copy of the items of the step at a position; empty outside the stack.
  YUndoSnapshot::ItemArray GetStepItems(int32_t position) const;

 private:
  struct ButtonState {
    bool CanUndo;
    bool CanRedo;
  };
  class RestoreScope;

  void StoreEdit(int32_t index, double oldValue);
  // Parks an edit without waiting or allocating (inside a no-wait scope).
  void DeferEdit(int32_t index, double oldValue);
  // Records an edit made at a clock time (under the history's lock).
  void StoreEditLocked(int32_t index, double oldValue, uint32_t time);
  // Records the parked edits (under the history's lock); true when any.
  bool FlushDeferredEditsLocked();
  void StoreSettings(bool keepDuplicate);
  void StepBack();
  void StepForward();
  // Snapshot of the current values of the newest parameter step's indexes.
  std::unique_ptr<YUndoSnapshot> RecordCurrentValues(const YUndoSnapshot& newest) const;
  // Applies a snapshot to the plug-in (called without the history's lock).
  void ApplySnapshot(YUndoSnapshot& snapshot);
  // Takes both counters for an apply (under the history's lock); false when
  // recording is suspended or another restore runs.
  bool BeginRestore();
  void EndRestore();
  void CloseOpenGroupLocked();
  ButtonState GetButtonStateLocked() const;

  YUndoTarget& Target;
  mutable YCriticalSection Lock;
  YUndoStack Stack;
  // The parameter step that edits still join (owned by the stack), and the
  // clock time of the last edit recorded.
  YUndoSnapshot* OpenSnapshot = nullptr;
  uint32_t LastEditTime = 0;
  std::atomic<int32_t> SuspendCount{1};
  static std::atomic<int32_t> RestoreCount;
  // Parked edits (under the history's lock), and whether any are waiting.
  // The value first: 16 bytes an edit with no padding. The list is not
  // emptied when made (only the first DeferredCount are ever read), so a
  // history whose edits are never parked (the nested plug-ins', a session's
  // without automation) leaves its pages untouched.
  struct DeferredEdit {
    double Value;
    int32_t Index;
    uint32_t Time;
  };
  static_assert(sizeof(DeferredEdit) == 16);
  std::unique_ptr<DeferredEdit[]> Deferred;
  int32_t DeferredCount = 0;
  std::atomic<bool> HasDeferred{false};
  std::atomic<int64_t> DroppedEdits{0};
};
