#include "system/YReadWriteLock.h"

#include "core/YNoWaitScope.h"
#include "platform/YPlatformThread.h"
#include "system/YSpinWait.h"

namespace {
// Patient rounds of the lock's back-off.
constexpr int32_t PatientRounds = 255;
// Of every sixteen checks of a waiting reader, those from this one on ignore
// waiting writers.
constexpr uint32_t ReaderCheckPeriod = 16;
constexpr uint32_t ReaderFirstIgnoringCheck = 8;
}  // namespace

bool YReadWriteLock::Lock(bool wait, int32_t mode, bool patient) {
  const uint64_t self = PlatformCurrentThreadId();
  return mode != Shared ? LockExclusive(wait, patient, self) : LockShared(wait, patient, self);
}

bool YReadWriteLock::LockExclusive(bool wait, bool patient, uint64_t self) {
  if (Owner.load(std::memory_order_acquire) == self) {
    ExclusiveCount.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  WaitingWriters.fetch_add(1, std::memory_order_acq_rel);
  if (TryExclusive(self)) return true;
  if (!wait) {
    WaitingWriters.fetch_sub(1, std::memory_order_acq_rel);
    return false;
  }
  YNoWaitScope::NoteWaitingRequest();
  // Only look under the internal lock while nobody owns the lock.
  const auto check = [&] { return Owner.load(std::memory_order_acquire) == 0 && TryExclusive(self); };
  while (!YSpinWait::SpinUntil(check, patient, PatientRounds)) {
  }
  return true;
}

bool YReadWriteLock::TryExclusive(uint64_t self) {
  std::lock_guard<std::mutex> guard(Internal);
  if (Owner.load(std::memory_order_relaxed) != 0) return false;
  const int32_t readers = Readers.GetCount();
  if (readers > 1 || (readers == 1 && Readers.GetData()[0].ThreadId != self)) return false;
  WaitingWriters.fetch_sub(1, std::memory_order_acq_rel);
  ExclusiveCount.store(1, std::memory_order_relaxed);
  Owner.store(self, std::memory_order_release);
  return true;
}

bool YReadWriteLock::LockShared(bool wait, bool patient, uint64_t self) {
  if (Owner.load(std::memory_order_acquire) == self) {
    AddReader(self);
    return true;
  }
  if (!wait) return TryShared(self, false);
  YNoWaitScope::NoteWaitingRequest();
  uint32_t checks = 0;
  const auto check = [&] {
    const bool ignoreWriters = checks % ReaderCheckPeriod >= ReaderFirstIgnoringCheck;
    ++checks;
    return Owner.load(std::memory_order_acquire) == 0 && TryShared(self, ignoreWriters);
  };
  while (!YSpinWait::SpinUntil(check, patient, PatientRounds)) {
  }
  return true;
}

bool YReadWriteLock::TryShared(uint64_t self, bool ignoreWriters) {
  std::lock_guard<std::mutex> guard(Internal);
  if (Owner.load(std::memory_order_relaxed) != 0) return false;
  const bool mayEnter = ignoreWriters || ReaderPriority.load(std::memory_order_acquire) != 0 ||
                        WaitingWriters.load(std::memory_order_acquire) == 0 || FindReader(self) >= 0;
  if (!mayEnter) return false;
  AddReaderLocked(self);
  return true;
}

void YReadWriteLock::Unlock(int32_t mode) {
  std::lock_guard<std::mutex> guard(Internal);
  if (mode != Shared) {
    if (ExclusiveCount.fetch_sub(1, std::memory_order_relaxed) <= 1) Owner.store(0, std::memory_order_release);
    return;
  }
  const int32_t index = FindReader(PlatformCurrentThreadId());
  if (index < 0) return;
  if (--Readers.GetData()[index].Count <= 0) Readers.RemoveAt(index, false, true);
}

int32_t YReadWriteLock::AddReader(uint64_t threadId) {
  std::lock_guard<std::mutex> guard(Internal);
  return AddReaderLocked(threadId);
}

int32_t YReadWriteLock::AddReaderLocked(uint64_t threadId) {
  const int32_t index = FindReader(threadId);
  if (index >= 0) return ++Readers.GetData()[index].Count;
  Readers.Add(YReaderEntry{threadId, 1});
  return 1;
}

int32_t YReadWriteLock::FindReader(uint64_t threadId) const {
  const YReaderEntry* entries = Readers.GetData();
  for (int32_t i = 0; i < Readers.GetCount(); ++i) {
    if (entries[i].ThreadId == threadId) return i;
  }
  return -1;
}

int32_t YReadWriteLock::GetReaderCount() const {
  std::lock_guard<std::mutex> guard(Internal);
  return Readers.GetCount();
}

int32_t YReadWriteLock::GetSharedCount() const {
  std::lock_guard<std::mutex> guard(Internal);
  const int32_t index = FindReader(PlatformCurrentThreadId());
  return index < 0 ? 0 : Readers.GetData()[index].Count;
}
