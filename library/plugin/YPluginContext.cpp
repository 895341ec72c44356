#include "plugin/YPluginContext.h"

YScratchBufferPool& YPluginContext::GetScratchBufferPool() {
  std::call_once(PoolOnce, [this] {
    ScratchPool = std::make_unique<YScratchBufferPool>();
    PoolCreated.store(true, std::memory_order_release);
  });
  return *ScratchPool;
}
