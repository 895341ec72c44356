// The emulated AVX-512 build's own forms of the intrinsics SIMDe lacks give
// the lanes of the instructions they stand for, so that a difference the FFT
// and column detector tests find in that build is the kernel's, not the
// emulation's.

#include <gtest/gtest.h>

#include "EmulatedAvx512.h"
#include "core/YCpuLevel.h"
#include "kernels/KernelTable.h"

namespace {

TEST(EmulatedAvx512Test, OwnIntrinsicFormsGiveTheInstructionsLanes) {
  if (!kEmulatedAvx512Built) GTEST_SKIP() << "this program has no emulated AVX-512 build";
  if (GetCpuLevel() < RequiredCpuLevel(KernelBuild::Avx2)) GTEST_SKIP() << "the emulated build needs AVX2 and FMA";
  EXPECT_STREQ(avx512emu::FirstWrongEmulatedIntrinsic(), nullptr);
}

}  // namespace
