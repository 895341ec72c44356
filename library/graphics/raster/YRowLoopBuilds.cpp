#include "graphics/raster/YRowLoopBuilds.h"

#include <type_traits>
#include <utility>

#include "core/YCpuLevel.h"
#include "kernels/KernelTable.h"
#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YRowLoops.h"

template <int32_t Mode>
void YScalarRowLoops<Mode>::Fill(YColor* pixel, int32_t count, const YColor& color, uint32_t e) {
  YBlend::WithOperator(Mode, [&]<class Operator>(std::type_identity<Operator>) {
    FillRowWith<Operator>(pixel, count, color, e);
  });
}

template <int32_t Mode>
bool YScalarRowLoops<Mode>::Source(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
  bool written = false;
  YBlend::WithOperator(Mode, [&]<class Operator>(std::type_identity<Operator>) {
    written = BlendSourceRowWith<Operator>(pixel, from, count, opacity);
  });
  return written;
}

template <int32_t Mode>
bool YScalarRowLoops<Mode>::Mask(YColor* pixel, const uint8_t* coverage, int32_t count, const YColor& color) {
  bool written = false;
  YBlend::WithOperator(Mode, [&]<class Operator>(std::type_identity<Operator>) {
    written = BlendMaskRowWith<Operator>(pixel, coverage, count, color);
  });
  return written;
}

// Every mode, so the builds can name any of them.
template struct YScalarRowLoops<BlendAlphaBlend>;
template struct YScalarRowLoops<BlendCombine>;
template struct YScalarRowLoops<BlendModulate>;
template struct YScalarRowLoops<BlendScreen>;
template struct YScalarRowLoops<BlendModulateScreen>;
template struct YScalarRowLoops<BlendScreenModulate>;
template struct YScalarRowLoops<BlendColor>;
template struct YScalarRowLoops<BlendColorWithSaturation>;
template struct YScalarRowLoops<BlendColorMulSaturation>;
template struct YScalarRowLoops<BlendCopyS>;
template struct YScalarRowLoops<BlendCopyV>;
template struct YScalarRowLoops<BlendCopy>;
template struct YScalarRowLoops<BlendOverlay>;
template struct YScalarRowLoops<BlendInvert>;
template struct YScalarRowLoops<BlendAdd>;
template struct YScalarRowLoops<BlendSubtract>;
template struct YScalarRowLoops<BlendAverage>;
template struct YScalarRowLoops<BlendMin>;
template struct YScalarRowLoops<BlendMax>;
template struct YScalarRowLoops<BlendLighten>;
template struct YScalarRowLoops<BlendDarken>;
template struct YScalarRowLoops<BlendDifference>;
template struct YScalarRowLoops<BlendIncContrast>;
template struct YScalarRowLoops<BlendDecContrast>;
template struct YScalarRowLoops<BlendLightenByContrast>;
template struct YScalarRowLoops<BlendDarkenByContrast>;

namespace {

template <int32_t... Modes>
consteval YRowLoopTable MakeScalarTable(std::integer_sequence<int32_t, Modes...>) {
  YRowLoopTable table{};
  table.Name = "scalar";
  ((table.Fill[Modes + 1] = &YScalarRowLoops<Modes + 1>::Fill), ...);
  ((table.Source[Modes + 1] = &YScalarRowLoops<Modes + 1>::Source), ...);
  ((table.Mask[Modes + 1] = &YScalarRowLoops<Modes + 1>::Mask), ...);
  table.StretchLinear = &StretchRowLinear;
  table.MixLinear = &MixRowsLinear;
  table.SampleLinear = &SampleRowLinear;
  table.TurnLinear = &TurnRowLinear;
  table.GatherNearest = &GatherRowNearest;
  return table;
}

}  // namespace

constinit const YRowLoopTable kScalarRowLoops =
    MakeScalarTable(std::make_integer_sequence<int32_t, YRowLoopTable::kModes - 1>{});

const YRowLoopTable& RowLoopsForLevel(int level) {
  switch (SelectKernelBuild(level)) {
    case KernelBuild::Avx512:
      return avx512::kRowLoops;
    case KernelBuild::Avx2:
      return avx2::kRowLoops;
    case KernelBuild::Sse2:
      break;
  }
  return sse2::kRowLoops;
}

const YRowLoopTable& RowLoops() {
  static const YRowLoopTable& chosen = RowLoopsForLevel(GetCpuLevel());
  return chosen;
}
