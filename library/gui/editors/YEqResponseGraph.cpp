#include "gui/editors/YEqResponseGraph.h"

#include <algorithm>
#include <cmath>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "dsp/YSideChainEqualizer.h"
#include "graphics/YClipGuard.h"
#include "gui/editors/YGraphColorSources.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YGraphPixels.h"
#include "params/YLogFrequencyParameter.h"

namespace {

constexpr double LowestX = YLogFrequencyValue::Min20Hz;
constexpr double HighestX = YLogFrequencyValue::Max20kHz;
constexpr double AlphaThreshold = 1e-10;


}  // namespace

void YEqDisplayRange::Get(double& low, double& high) const {
  if (!RangeSwitch) {
    low = FixedLow;
    high = FixedHigh;
    return;
  }
  const double v = RangeValue != nullptr ? *RangeValue : DefaultRange;
  low = -v;
  high = v;
}

// ---- the snapshot ----

EqShapeGraph::EqShapeGraph(YSideChainEqualizer& owner, YEqBand* band, int32_t channel) : Owner(owner) {
  Curve.Band = band;
  Curve.Channel = channel;
}

void EqShapeGraph::Paint(YGraphEditor* /*editor*/, YDrawer& /*drawer*/) { TakeSnapshot(); }

bool EqShapeGraph::TakeSnapshot() {
  return YGuard(SnapshotOperation, false, [&] {
    YOptionalLocker lock(Owner.Lock, true, YLockable::Exclusive);
    const double rate = Owner.SampleRate;
    if (!(rate >= 1.0)) return false;
    // Changes not designed yet (no block ran since) are designed here.
    if (Owner.RebuildPending.exchange(false)) Owner.RebuildSections();
    Curve.SampleRate = rate;
    Curve.UpperLimit = std::log10(rate * 0.5);
    const int32_t available = std::clamp(Owner.SectionCount, 0, Owner.Sections.GetCount());
    // The records are reused from paint to paint; they grow only here.
    if (Curve.Sections.GetCount() < available) Curve.Sections.Resize(available, false);
    YEqBand* own = Curve.Band;
    int32_t copied = 0;
    if (own == nullptr || own->Enabled) {
      for (int32_t i = 0; i < available; ++i) {
        const YFilterSection* section = Owner.Sections.GetData()[i];
        if (section == nullptr || section->band == nullptr || section->band->Mute) continue;
        if (own != nullptr && section->band != own) continue;
        *Curve.Sections.GetData()[copied++] = *section;
      }
    }
    Curve.SectionCount = copied;
    if (Owner.ParallelAllowed) Curve.Summing = Owner.ParallelMode;
    Curve.Parallel = Owner.ParallelAllowed;
    if (own == nullptr) {
      Curve.ExtraCascadeOn[0] = Owner.LowCutActive;
      Curve.ExtraCascadeOn[1] = Owner.HighCutActive;
      const YFilterSection* cuts[2] = {Owner.LowCut, Owner.HighCut};
      const int32_t counts[2] = {Owner.LowCutCount, Owner.HighCutCount};
      for (int32_t k = 0; k < 2; ++k) {
        if (!Curve.ExtraCascadeOn[k]) continue;
        Curve.ExtraCascadeCounts[k] = std::clamp(counts[k], 0, YEqResponseCurve::CascadeCapacity);
        for (int32_t i = 0; i < Curve.ExtraCascadeCounts[k]; ++i) Curve.ExtraCascades[k][i] = cuts[k][i];
      }
    } else {
      Curve.ExtraCascadeOn[0] = Curve.ExtraCascadeOn[1] = false;
    }
    return true;
  });
}

// ---- the curve ----

void EqShapeCurve::UpdateTransform(YGraphEditor* editor) {
  if (editor == nullptr) return;
  double low = -YEqDisplayRange::DefaultRange, high = YEqDisplayRange::DefaultRange;
  if (Range != nullptr) Range->Get(low, high);
  Transform = UpdateViewTransform(*editor, LowestX, HighestX, low, high);
}

void EqResponseGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (editor == nullptr) return;
  YClipGuard clip(drawer, editor->PlotArea, true);
  if (clip.IsEmpty()) return;
  TakeSnapshot();
  if (!Transform.Valid) return;
  double low = -YEqDisplayRange::DefaultRange, high = YEqDisplayRange::DefaultRange;
  if (Range != nullptr) Range->Get(low, high);
  const YColor c = GetColour(editor, drawer);
  const uint8_t A = std::max<uint8_t>(1, c.Alpha);
  const YRect columns = drawer.GetClipRect();
  // A section that cannot be evaluated (a zero denominator) ends the paint.
  YGuard(PaintOperation, [&] {
    SetPointCount(columns.Right - columns.Left + 1);
    for (int32_t x = columns.Left; x <= columns.Right; ++x) {
      const double v = std::clamp(Response(Transform.ToValueX(double(x))), low, high);
      Points[x - columns.Left] = YPointF{double(x), Transform.ToPixelY(v)};
    }
    if (Style.FillAlpha > AlphaThreshold) {
      YTwoColorSource source(c.WithAlpha(A), c.WithAlpha(A));
      source.ScaleAlpha(Style.FillAlpha);
      drawer.PaintHorizontalGraph(Points, GraphPixelRound(Transform.ToPixelY(Style.Baseline)), source, BlendAlphaBlend,
                                  YPoint{});
    }
    if (Style.LineAlpha > AlphaThreshold) {
      const int32_t alpha = int32_t(std::min(255.0, double(Style.LineAlpha) * A));
      const int32_t width = Style.LineWidth > 1 ? drawer.ScaleX(Style.LineWidth) : Style.LineWidth;
      drawer.PaintHorizontalPolyLine(Points, YLineStyle{c.WithAlpha(uint8_t(alpha)), width, BlendAlphaBlend},
                                     YPoint{});
    }
  });
}
