// The waveshaper kernel factory of each build as a pure table of type, flags and
// build, and slot 144's choice of build.

#include "KernelTestSupport.h"
#include "kernels/ShaperKernel.h"
#include "kernels/ShaperKernels.h"

namespace shaperkernelfactory_test {

namespace {

using namespace kerneltest;

// What one build's factory must hand out, by group: the anti-aliased kernel, and
// the direct kernels by (thresholded, folder) = 00, 01, 10, 11.
struct Expected {
  ShaperKernel antialiased[kShaperGroupCount];
  ShaperKernel direct[kShaperGroupCount][4];
};

#define TARNWICK_EXPECTED_DIRECT(ns)                                                                                  \
  {                                                                                                                   \
    {&ns::Soft1Shaper, &ns::Soft1FoldingShaper, &ns::Soft1ThresholdedShaper, &ns::Soft1ThresholdedFoldingShaper},     \
        {&ns::Soft2Shaper, &ns::Soft2FoldingShaper, &ns::Soft2ThresholdedShaper, &ns::Soft2ThresholdedFoldingShaper}, \
        {&ns::Soft3Shaper, &ns::Soft3FoldingShaper, &ns::Soft3ThresholdedShaper, &ns::Soft3ThresholdedFoldingShaper}, \
        {&ns::Soft4Shaper, &ns::Soft4FoldingShaper, &ns::Soft4ThresholdedShaper, &ns::Soft4ThresholdedFoldingShaper}, \
        {&ns::Clip1Shaper, &ns::Clip1FoldingShaper, &ns::Clip1ThresholdedShaper, &ns::Clip1ThresholdedFoldingShaper}, \
        {&ns::Clip2Shaper, &ns::Clip2FoldingShaper, &ns::Clip2ThresholdedShaper, &ns::Clip2ThresholdedFoldingShaper}, \
    {                                                                                                                 \
      &ns::Clip3Shaper, &ns::Clip3FoldingShaper, &ns::Clip3ThresholdedShaper, &ns::Clip3ThresholdedFoldingShaper      \
    }                                                                                                                 \
  }

const Expected kSse2 = {{&sse2::AntialiasedSoft1Shaper, &sse2::AntialiasedSoft2Shaper, &sse2::AntialiasedSoft3Shaper,
                         &sse2::AntialiasedSoft4Shaper, &sse2::AntialiasedClip1Shaper, &sse2::AntialiasedClip2Shaper,
                         &sse2::AntialiasedClip3Shaper},
                        TARNWICK_EXPECTED_DIRECT(sse2)};
const Expected kAvx2 = {{&avx2::AntialiasedSoft1Shaper, &avx2::AntialiasedSoft2Shaper, &avx2::AntialiasedSoft3Shaper,
                         &avx2::AntialiasedSoft4Shaper, &avx2::AntialiasedClip1Shaper, &avx2::AntialiasedClip2Shaper,
                         &avx2::AntialiasedClip3Shaper},
                        TARNWICK_EXPECTED_DIRECT(avx2)};
// The AVX-512 level runs the AVX2 anti-aliased kernels of Soft 1 and Soft 4.
const Expected kAvx512 = {{&avx2::AntialiasedSoft1Shaper, &avx512::AntialiasedSoft2Shaper,
                           &avx512::AntialiasedSoft3Shaper, &avx2::AntialiasedSoft4Shaper,
                           &avx512::AntialiasedClip1Shaper, &avx512::AntialiasedClip2Shaper,
                           &avx512::AntialiasedClip3Shaper},
                          TARNWICK_EXPECTED_DIRECT(avx512)};

const Expected& ExpectedOf(KernelBuild build) {
  return build == KernelBuild::Avx512 ? kAvx512 : build == KernelBuild::Avx2 ? kAvx2 : kSse2;
}

// The factories only hand out addresses, so every build's table is checked on any processor.
TEST(ShaperKernelFactoryTest, TypeFlagsAndBuildSelectTheKernel) {
  // Types 7 and 8 are the folding types of the curves of 1 and 6.
  const int32_t groupOfType[kShaperTypeCount] = {0, 1, 2, 3, 4, 5, 6, 1, 6};
  for (KernelBuild build : {KernelBuild::Sse2, KernelBuild::Avx2, KernelBuild::Avx512}) {
    const BuildTable& k = TableOf(build);
    const Expected& want = ExpectedOf(build);
    for (int32_t type = 0; type < kShaperTypeCount; ++type) {
      const int32_t group = groupOfType[type];
      for (int flags = 0; flags < 8; ++flags) {
        // Any non-zero byte counts as set.
        const uint8_t antialiased = (flags & 4) ? 1 : 0, thresholded = (flags & 2) ? 2 : 0,
                      folder = (flags & 1) ? 255 : 0;
        SCOPED_TRACE(std::string(k.Name) + " type " + std::to_string(type) + " flags " + std::to_string(flags));
        const ShaperKernel expected = antialiased ? want.antialiased[group] : want.direct[group][flags & 3];
        EXPECT_NE(expected, nullptr);
        EXPECT_EQ(k.ShaperKernelFactory(antialiased, thresholded, folder, type), expected);
      }
    }
    // Outside 0 to 8, negative types included, nothing.
    for (int32_t type : {-1, 9, 10, 100, INT32_MIN, INT32_MAX})
      for (int flags = 0; flags < 8; ++flags)
        EXPECT_EQ(k.ShaperKernelFactory(flags & 4, flags & 2, flags & 1, type), nullptr) << k.Name << " type " << type;
  }
  // The kernels that are there are distinct per build, except the shared AVX2 ones.
  EXPECT_NE(kSse2.direct[2][0], kAvx2.direct[2][0]);
  EXPECT_NE(kAvx2.direct[2][3], kAvx512.direct[2][3]);
  EXPECT_NE(kAvx2.antialiased[2], kAvx512.antialiased[2]);
}

TEST(ShaperKernelFactoryTest, SlotHandsOutTheKernelsOfTheProcessorsBuild) {
  const BuildTable& build = TableOf(SelectKernelBuild(GetCpuLevel()));
  for (int32_t type = -1; type <= kShaperTypeCount; ++type)
    for (int flags = 0; flags < 8; ++flags)
      EXPECT_EQ(gKernelTable.ShaperKernelFactory(flags & 4, flags & 2, flags & 1, type),
                build.ShaperKernelFactory(flags & 4, flags & 2, flags & 1, type))
          << "type " << type << " flags " << flags;
  EXPECT_EQ(gKernelTable.StateOf(144), KernelTable::SlotState::Resolved);
  EXPECT_EQ(gKernelTable.EntryOf(144), reinterpret_cast<const void*>(build.ShaperKernelFactory));
}

}  // namespace

}  // namespace shaperkernelfactory_test
