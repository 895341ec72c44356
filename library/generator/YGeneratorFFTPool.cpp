#include "generator/YGeneratorFFTPool.h"

#include <memory>
#include <vector>

#include "core/YCriticalSection.h"
#include "core/YLocker.h"

namespace {

struct Pool {
  YCriticalSection Lock;
  std::vector<std::unique_ptr<YFFT>> All;
  std::vector<YFFT*> Free;
};

Pool& GetPool() {
  static Pool pool;
  return pool;
}

}  // namespace

YFFT* YGeneratorFFTPool::Acquire() {
  Pool& pool = GetPool();
  {
    YLocker lock(&pool.Lock);
    if (!pool.Free.empty()) {
      YFFT* fft = pool.Free.back();
      pool.Free.pop_back();
      return fft;
    }
  }
  // A new plan is made outside the lock; it joins the pool when returned.
  auto fft = std::make_unique<YFFT>();
  fft->NormaliseInverse = true;
  fft->SetSize(Size);
  YFFT* plan = fft.get();
  YLocker lock(&pool.Lock);
  pool.All.push_back(std::move(fft));
  // Room for every plan on the free list, so returning one never allocates.
  pool.Free.reserve(pool.All.size());
  return plan;
}

void YGeneratorFFTPool::Release(YFFT* fft) {
  if (fft == nullptr) return;
  Pool& pool = GetPool();
  YLocker lock(&pool.Lock);
  pool.Free.push_back(fft);
}

int32_t YGeneratorFFTPool::GetPlanCount() {
  Pool& pool = GetPool();
  YLocker lock(&pool.Lock);
  return int32_t(pool.All.size());
}
