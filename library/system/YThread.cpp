#include "system/YThread.h"

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "platform/YPlatformThread.h"

namespace {
constexpr char ThreadProcOperation[] = "YThreadProc";
}

int32_t YThreadProc(YThread* thread) {
  if (thread == nullptr || thread->IsStopRequested()) return 0;
  int32_t result = -1;
  try {
    try {
      YBareEventArgs started{nullptr, thread};
      thread->Started.ExecuteImmediately(started);
      result = thread->Run();
      thread->State.store(uint32_t(result), std::memory_order_release);
    } catch (const YException&) {
      result = -1;
    }
    thread->OnFinished();
    if (thread->EventQueue != nullptr) {
      YBareEventArgs finished{nullptr, thread};
      thread->Finished.ExecuteLater(thread->EventQueue, finished);
    }
  } catch (const YException&) {
    result = -1;
  } catch (...) {
    ReportGuardedException(ThreadProcOperation);
    result = -1;
  }
  return result;
}

void YThread::Entry(void* parameter) { YThreadProc(static_cast<YThread*>(parameter)); }

YThread::~YThread() {
  RequestStop();
  Join();
}

int32_t YThread::Run() { return Function(*this); }

void YThread::Create() {
  YLocker lock(&ThreadLock);
  CreateLocked();
}

void YThread::CreateLocked() {
  if (Handle != nullptr) return;
  Handle = PlatformCreateThread(&YThread::Entry, this);
  if (Handle == nullptr) ThrowException("Could not create system thread.");
}

void YThread::Start() {
  YLocker lock(&ThreadLock);
  if (Handle != nullptr && PlatformIsThreadResumed(Handle)) {
    if (Joining || !PlatformHasThreadEnded(Handle)) return;
    JoinLocked();
  }
  State.store(StateRunning, std::memory_order_release);
  StopCounter.store(0, std::memory_order_release);
  CreateLocked();
  PlatformResumeThread(Handle);
}

void YThread::SetPriority(int32_t index) {
  YLocker lock(&ThreadLock);
  CreateLocked();
  PlatformSetThreadPriority(Handle, index);
}

void YThread::JoinLocked() {
  PlatformJoinThread(Handle);
  Handle = nullptr;
}

void YThread::Join() {
  // The wait happens outside the thread lock, so that a body which takes that
  // lock itself (setting its own priority) cannot hold up its own end.
  std::lock_guard<std::mutex> joinGuard(JoinMutex);
  PlatformThread* handle;
  {
    YLocker lock(&ThreadLock);
    handle = Handle;
    if (handle == nullptr) return;
    Joining = true;
  }
  PlatformJoinThread(handle);
  YLocker lock(&ThreadLock);
  Handle = nullptr;
  Joining = false;
}

void YThread::Stop() {
  RequestStop();
  Join();
  YLocker lock(&ThreadLock);
  if (Handle != nullptr) return;  // started again meanwhile
  State.store(StateNotRunning, std::memory_order_release);
  StopCounter.store(0, std::memory_order_release);
}

bool YThread::HasSystemThread() const {
  YLocker lock(&ThreadLock);
  return Handle != nullptr;
}

uint64_t YThread::GetThreadId() const {
  YLocker lock(&ThreadLock);
  return PlatformGetThreadId(Handle);
}
