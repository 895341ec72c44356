#pragma once
// YScratchBufferPool: the scratch buffers that a plug-in and the plug-ins
// nested in it share through their context (a modular chain passes its
// intermediate signals in them). The buffers themselves come from the
// process-wide pool of YScratchBuffer (32-byte aligned, recycled without
// allocating after a warm-up); this object counts what its plug-in tree holds,
// so that buffers still out when the context goes are given back.
//
//   YScratchBuffer* buffer = plugin.GetScratchBufferPool().Acquire(bytes);
//   ...
//   plugin.GetScratchBufferPool().Release(buffer);

#include <cstdint>
#include <mutex>

#include "core/YArray.h"
#include "core/YScratchBuffer.h"

class YScratchBufferPool {
 public:
  YScratchBufferPool() = default;
  YScratchBufferPool(const YScratchBufferPool&) = delete;
  YScratchBufferPool& operator=(const YScratchBufferPool&) = delete;
  // Gives every buffer still held back to the process-wide pool.
  ~YScratchBufferPool();

  // A buffer of at least `bytes` bytes, held until Release. Raises
  // std::bad_alloc when memory is exhausted.
  YScratchBuffer* Acquire(int32_t bytes);
  // Gives a buffer of Acquire back; null and foreign buffers are ignored.
  void Release(YScratchBuffer* buffer);

  int32_t GetHeldCount() const;

 private:
  mutable std::mutex Mutex;
  YArray<YScratchBuffer*, 16> Held;
};
