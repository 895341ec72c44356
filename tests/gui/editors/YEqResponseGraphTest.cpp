// The equalizer's response graphs on a side-chain equalizer with six bands, in
// an editor whose plot runs from (100, 10) to (300, 210) over log10 20 ..
// log10 20000 Hz and the display range: the snapshot of the sections (summed
// and per band, muted and disabled bands, cut cascades, the rate not yet set),
// the per-column curve against scipy.signal.freqz of the same sections
// (data/ResponseReference.h), clamping at half the rate and the fixed range.

#include "gui/editors/YEqResponseGraph.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/ResponseReference.h"
#include "dsp/YSideChainEqualizer.h"
#include "CallCounting.h"
#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"

namespace YEqResponseGraphTest {

using GuiTest::World;

class ResponseGraphs : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &world.MakeWindow("W", 400, 300);
    editor = new YGraphEditor(window, YString("display"));
    GuiTest::Place(*editor, 10, 20, 380, 260);
    editor->PlotArea = YRect{100, 10, 300, 210};
    eq.BandCount = 6;
    eq.CreateCutParameters();
    eq.ResetBands(false);
    eq.SetSampleRate(1, 48000.0);
    total.Range = &range;
    editor->AddGraph(&total, false);
  }
  // The reference sections, all of band 0, as the designer would leave them.
  void UseReferenceSections() {
    eq.SetSampleRate(1, ResponseReference::Rate);
    eq.RebuildPending = false;
    eq.Sections.Resize(3, false);
    for (int32_t i = 0; i < 3; ++i) {
      YFilterSection& s = *eq.Sections[i];
      const double* c = ResponseReference::Sections[i];
      s.b0 = c[0];
      s.b1 = c[1];
      s.b2 = c[2];
      s.feedback1 = c[3];
      s.feedback2 = c[4];
      s.band = eq.Bands[0];
    }
    eq.SectionCount = 3;
    eq.LowCutActive = eq.HighCutActive = false;
  }
  double DbAt(const EqResponseGraph& g, int32_t column) const {
    return g.GetTransform().ToValueY(g.GetPoints().GetData()[column - 100].Y);
  }
  void Paint(EqResponseGraph& g) {
    RecordingDrawer drawer;
    g.Paint(editor, drawer);
  }

  World world;
  YControl* window = nullptr;
  YGraphEditor* editor = nullptr;
  YSideChainEqualizer eq;
  YEqDisplayRange range;
  EqResponseGraph total{eq, nullptr, 0};
};

TEST_F(ResponseGraphs, EveryColumnAgreesWithFreqzOfTheSameSections) {
  UseReferenceSections();
  Paint(total);
  ASSERT_EQ(total.GetPoints().GetCount(), ResponseReference::Right - ResponseReference::Left + 1);
  for (int32_t c = ResponseReference::Left; c <= ResponseReference::Right; ++c) {
    EXPECT_NEAR(DbAt(total, c), ResponseReference::ColumnDb[c - ResponseReference::Left], 0.01) << "column " << c;
    EXPECT_EQ(total.GetPoints().GetData()[c - 100].X, double(c));
  }
}

TEST_F(ResponseGraphs, TheSnapshotDesignsPendingChangesAndSkipsMutedBands) {
  for (int32_t i = 0; i < 6; ++i) {
    eq.Bands[i]->Y = 6.0;
    eq.Bands[i]->Enabled = true;
  }
  eq.Bands[2]->Mute = true;
  eq.Bands[4]->Enabled = false;
  for (YEqBand* b : eq.Bands) b->SnapTargets();
  eq.RebuildPending = true;
  ASSERT_TRUE(total.TakeSnapshot());
  EXPECT_FALSE(eq.RebuildPending);
  // One section per running band: the muted and the disabled one design none.
  EXPECT_EQ(total.GetSectionCount(), 4);
  EXPECT_NEAR(total.GetCurve().UpperLimit, std::log10(24000.0), 1e-12);
}

TEST_F(ResponseGraphs, ABandGraphCopiesItsOwnSectionsOnlyWhileItsBandIsEnabled) {
  EqResponseGraph own(eq, eq.Bands[1], 0);
  own.Range = &range;
  editor->AddGraph(&own, false);
  for (YEqBand* b : eq.Bands) {
    b->Y = 6.0;
    b->Enabled = true;
    b->SnapTargets();
  }
  eq.RebuildPending = true;
  ASSERT_TRUE(own.TakeSnapshot());
  EXPECT_EQ(own.GetSectionCount(), 1);
  eq.Bands[1]->Enabled = false;
  eq.RebuildPending = true;
  Paint(own);
  EXPECT_EQ(own.GetSectionCount(), 0);
  // An empty band graph is the flat 0 dB line.
  for (int32_t c = 100; c <= 300; c += 50) EXPECT_DOUBLE_EQ(own.GetPoints().GetData()[c - 100].Y, 110.0) << c;
}

TEST_F(ResponseGraphs, ThePreviousSnapshotStaysWhileTheRateIsBelowOne) {
  UseReferenceSections();
  ASSERT_TRUE(total.TakeSnapshot());
  eq.SampleRate = 0.5;
  eq.SectionCount = 0;
  EXPECT_FALSE(total.TakeSnapshot());
  Paint(total);
  EXPECT_EQ(total.GetSectionCount(), 3);
  EXPECT_NEAR(DbAt(total, 200), ResponseReference::ColumnDb[100], 0.01);
}

TEST_F(ResponseGraphs, FrequenciesFromHalfTheRateOnLieAtTheBottom) {
  UseReferenceSections();
  eq.SampleRate = 16000.0;
  Paint(total);
  // 8 kHz is column 100 + 200 x log10(400) / 3 = 273.5.
  for (int32_t c = 274; c <= 300; ++c) EXPECT_DOUBLE_EQ(total.GetPoints().GetData()[c - 100].Y, 210.0) << c;
  EXPECT_LT(total.GetPoints().GetData()[273 - 100].Y, 210.0);
}

TEST_F(ResponseGraphs, WithoutTheRangeSwitchTheCurveIsClampedToMinus60To20) {
  UseReferenceSections();
  eq.Sections[0]->b0 = 100.0;  // +40 dB everywhere
  eq.Sections[0]->b1 = eq.Sections[0]->b2 = eq.Sections[0]->feedback1 = eq.Sections[0]->feedback2 = 0.0;
  eq.SectionCount = 1;
  range.RangeSwitch = false;
  total.UpdateTransform(editor);
  Paint(total);
  EXPECT_DOUBLE_EQ(total.GetPoints().GetData()[100].Y, 10.0);
  EXPECT_DOUBLE_EQ(total.GetTransform().ToValueY(10.0), 20.0);
  EXPECT_DOUBLE_EQ(total.GetTransform().ToValueY(210.0), -60.0);
  // With the switch and a range value of 12 the plot spans -12 .. 12.
  const double twelve = 12.0;
  range.RangeSwitch = true;
  range.RangeValue = &twelve;
  total.UpdateTransform(editor);
  EXPECT_DOUBLE_EQ(total.GetTransform().ToValueY(10.0), 12.0);
  // A range value of 0 leaves an empty range: nothing is painted.
  const double zero = 0.0;
  range.RangeValue = &zero;
  total.UpdateTransform(editor);
  EXPECT_FALSE(total.GetTransform().Valid);
  RecordingDrawer drawer;
  total.Paint(editor, drawer);
  EXPECT_EQ(CountPrefix(drawer.DrawCalls(), "PaintHorizontal"), 0);
}

TEST_F(ResponseGraphs, TheSummedGraphMultipliesTheActiveCutsAndFillsAtItsAlpha) {
  UseReferenceSections();
  eq.SectionCount = 0;
  eq.LowCutActive = true;
  eq.LowCutCount = 1;
  eq.LowCut[0].b0 = 0.5;  // -6.02 dB
  eq.LowCut[0].b1 = eq.LowCut[0].b2 = eq.LowCut[0].feedback1 = eq.LowCut[0].feedback2 = 0.0;
  total.Style.FillAlpha = EqResponseGraph::SummedFillAlpha;
  total.Colour = YColor::FromValue(0xFF204080u);
  RecordingDrawer drawer;
  total.Paint(editor, drawer);
  EXPECT_NEAR(DbAt(total, 150), -6.0206, 1e-4);
  const Calls calls = drawer.DrawCalls();
  EXPECT_EQ(CountPrefix(calls, "PaintHorizontalGraph"), 1);
  EXPECT_EQ(CountPrefix(calls, "PaintHorizontalPolyLine"), 1);
  // A band graph keeps the cuts out.
  EqResponseGraph own(eq, eq.Bands[0], 0);
  ASSERT_TRUE(own.TakeSnapshot());
  EXPECT_FALSE(own.GetCurve().ExtraCascadeOn[0]);
}

}  // namespace YEqResponseGraphTest
