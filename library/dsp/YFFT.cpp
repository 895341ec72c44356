#include "dsp/YFFT.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "core/YLocker.h"
#include "kernels/FFTKernels.h"
#include "kernels/KernelTable.h"
#include "platform/YPlatformMemory.h"
#include "platform/YVector.h"

// The plan and the transforms live with the kernels (kernels/FFTKernels.h),
// which build them for each instruction set; a plan carries the build that
// suits this processor.

namespace {

// Largest order a plan accepts; larger sizes are cut to it.
constexpr int32_t kMaxOrder = 27;

// The plans in use, one per order, scaling and build, shared by every YFFT of
// the process: a plan is only read once made, and at the spectral stage's
// sizes it is over a hundred kilobytes, the same in every instance. The last
// user frees it. The table lives as long as the library and is never
// destroyed (a plan released by another static object's destructor still
// finds it); it sits in static storage and gives its list's memory back when
// the last plan goes, so a library unloaded with no plan in use leaves
// nothing on the heap.
struct SharedPlan {
  int32_t Order;
  bool NormaliseInverse;
  KernelBuild Build;
  uint8_t* Memory;
  const void* Plan;
  int32_t Users;
};

struct SharedPlans {
  YCriticalSection Lock;
  std::vector<SharedPlan> Plans;

  static SharedPlans& Get() {
    alignas(SharedPlans) static unsigned char storage[sizeof(SharedPlans)];
    static SharedPlans* plans = new (storage) SharedPlans();
    return *plans;
  }

  // The plan for the order, scaling and build, made if no one holds it.
  SharedPlan Acquire(int32_t order, bool normaliseInverse, KernelBuild build) {
    YLocker lock(&Lock);
    for (SharedPlan& plan : Plans) {
      if (plan.Order == order && plan.NormaliseInverse == normaliseInverse && plan.Build == build) {
        ++plan.Users;
        return plan;
      }
    }
    auto* memory = static_cast<uint8_t*>(PlatformAlignedAlloc(FFTPlanBytes(order), kFFTMemoryAlignment));
    if (!memory) throw std::bad_alloc();
    const SharedPlan plan{order, normaliseInverse, build, memory, MakeFFTPlan(memory, order, normaliseInverse, build),
                          1};
    Plans.push_back(plan);
    return plan;
  }

  void Release(uint8_t* memory) {
    YLocker lock(&Lock);
    for (size_t i = 0; i < Plans.size(); ++i) {
      if (Plans[i].Memory != memory) continue;
      if (--Plans[i].Users == 0) {
        PlatformAlignedFree(memory);
        Plans.erase(Plans.begin() + ptrdiff_t(i));
        if (Plans.empty()) std::vector<SharedPlan>().swap(Plans);
      }
      return;
    }
  }
};

}  // namespace

YFFTWorkArea::~YFFTWorkArea() { PlatformAlignedFree(Memory); }

uint8_t* YFFTWorkArea::Reserve(int32_t bytes) {
  if (bytes <= Bytes) return Memory;
  auto* memory = static_cast<uint8_t*>(PlatformAlignedAlloc(size_t(bytes), kFFTMemoryAlignment));
  if (!memory) throw std::bad_alloc();
  PlatformAlignedFree(Memory);
  Memory = memory;
  Bytes = bytes;
  return Memory;
}

YFFT::YFFT(YFFT&& other) noexcept { *this = std::move(other); }

YFFT& YFFT::operator=(YFFT&& other) noexcept {
  if (this != &other) {
    FreePlan();
    Size = std::exchange(other.Size, 0);
    Order = std::exchange(other.Order, 0);
    NormaliseInverse = other.NormaliseInverse;
    OutputScale = other.OutputScale;
    WorkBuffer = std::exchange(other.WorkBuffer, nullptr);
    WorkBufferSize = std::exchange(other.WorkBufferSize, 0);
    SharedWork = std::exchange(other.SharedWork, nullptr);
    PlanData = std::exchange(other.PlanData, nullptr);
    PlanMemory = std::exchange(other.PlanMemory, nullptr);
  }
  return *this;
}

YFFT::~YFFT() { FreePlan(); }

void YFFT::FreePlan() {
  if (PlanMemory != nullptr) SharedPlans::Get().Release(PlanMemory);
  PlanMemory = nullptr;
  PlanData = nullptr;
  PlatformAlignedFree(WorkBuffer);
  WorkBuffer = nullptr;
}

void YFFT::SetSize(int32_t size) {
  if (size == Size) return;
  WorkBufferSize = 0;
  FreePlan();
  Size = 0;
  Order = 0;
  if (size < 1) return;

  int32_t order = 0;
  for (int32_t rest = size; rest >= 2 && order < kMaxOrder; rest /= 2) ++order;
  const SharedPlan plan = SharedPlans::Get().Acquire(order, NormaliseInverse, CurrentKernelBuild());
  PlanData = plan.Plan;
  PlanMemory = plan.Memory;
  WorkBufferSize = int32_t(FFTWorkBytes(order));
  Size = size;
  Order = order;
}

void YFFT::ShareWorkMemory(YFFTWorkArea* area) {
  SharedWork = area;
  PlatformAlignedFree(WorkBuffer);
  WorkBuffer = nullptr;
}

float* YFFT::PrepareWork() {
  if (SharedWork != nullptr) return reinterpret_cast<float*>(SharedWork->Reserve(WorkBufferSize));
  if (!WorkBuffer && WorkBufferSize > 0) {
    WorkBuffer = static_cast<uint8_t*>(PlatformAlignedAlloc(size_t(WorkBufferSize), kFFTMemoryAlignment));
    if (!WorkBuffer) throw std::bad_alloc();
  }
  return reinterpret_cast<float*>(WorkBuffer);
}

void YFFT::Forward(float* data) {
  if (!PlanData) return;
  const auto* plan = static_cast<const FFTPlan*>(PlanData);
  const int32_t m = plan->HalfSize;
  if (m < 1) return;
  if (m == 1) {
    const float a = data[0], b = data[1];
    data[0] = a + b;
    data[1] = a - b;
    return;
  }
  plan->Forward(plan, data, PrepareWork());
}

void YFFT::ForwardWindowed(const float* in, const float* window, float* out) {
  if (!PlanData) return;
  const auto* plan = static_cast<const FFTPlan*>(PlanData);
  const int32_t m = plan->HalfSize;
  if (m < 1) return;
  if (m == 1) {
    const float a = in[0] * window[0], b = in[1] * window[1];
    out[0] = a + b;
    out[1] = a - b;
    return;
  }
  plan->ForwardWindowed(plan, in, window, out, PrepareWork());
}

void YFFT::Inverse(float* data) {
  if (!PlanData) return;
  const auto* plan = static_cast<const FFTPlan*>(PlanData);
  const int32_t m = plan->HalfSize;
  if (m < 1) return;
  if (m == 1) {
    const float scale = plan->InverseScale;
    const float a = data[0], b = data[1];
    data[0] = scale * (a + b);
    data[1] = scale * (a - b);
    return;
  }
  plan->Inverse(plan, data, PrepareWork());
}

void MultiplyPackedSpectra(float* dst, const float* src, int32_t n) {
  dst[0] *= src[0];
  dst[1] *= src[1];
  for (int32_t i = 2; i + 1 < n; i += 2) {
    const float re = dst[i] * src[i] - dst[i + 1] * src[i + 1];
    const float im = dst[i] * src[i + 1] + dst[i + 1] * src[i];
    dst[i] = re;
    dst[i + 1] = im;
  }
}

void PackedMagnitudes(const float* spectrum, float* magnitudes, int32_t n) {
  if (n < 2) return;
  magnitudes[0] = std::fabs(spectrum[0]);
  magnitudes[n / 2] = std::fabs(spectrum[1]);
  YVector::Magnitude(spectrum + 2, magnitudes + 1, n / 2 - 1);
}
