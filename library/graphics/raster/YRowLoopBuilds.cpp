#include "graphics/raster/YRowLoopBuilds.h"

#include "core/YCpuLevel.h"
#include "dsp/kernels/KernelTable.h"

const YRowLoopTable& RowLoopsForLevel(int level) {
  switch (SelectKernelBuild(level)) {
    case KernelBuild::Avx512: return avx512::kRowLoops;
    case KernelBuild::Avx2: return avx2::kRowLoops;
    case KernelBuild::Sse2: break;
  }
  return sse2::kRowLoops;
}

const YRowLoopTable& RowLoops() {
  static const YRowLoopTable& chosen = RowLoopsForLevel(GetCpuLevel());
  return chosen;
}
