#include "plugin/YScratchBufferPool.h"

YScratchBufferPool::~YScratchBufferPool() {
  for (YScratchBuffer* buffer : Held) ReleaseScratchBuffer(buffer);
}

YScratchBuffer* YScratchBufferPool::Acquire(int32_t bytes) {
  YScratchBuffer* buffer = YScratchBuffer::Acquire(bytes);
  std::lock_guard<std::mutex> lock(Mutex);
  try {
    Held.Add(buffer);
  } catch (...) {
    ReleaseScratchBuffer(buffer);
    throw;
  }
  return buffer;
}

void YScratchBufferPool::Release(YScratchBuffer* buffer) {
  if (buffer == nullptr) return;
  std::lock_guard<std::mutex> lock(Mutex);
  for (int32_t i = Held.GetCount() - 1; i >= 0; --i) {
    if (Held[i] != buffer) continue;
    // Keep the storage: releasing runs on the audio path.
    Held.RemoveAt(i, false, false);
    ReleaseScratchBuffer(buffer);
    return;
  }
}

int32_t YScratchBufferPool::GetHeldCount() const {
  std::lock_guard<std::mutex> lock(Mutex);
  return Held.GetCount();
}
