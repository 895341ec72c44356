// The side-chain equalizer: the sections a band becomes (computed by hand from
// the design rules), the cut filters against the Butterworth magnitude, the
// listen modes, the band layouts and the block path by channel parity.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "core/CountingAllocator.h"
#include "dsp/YSideChainEqualizer.h"
#include "params/YTypedParameters.h"
#include "system/SettingsTestSupport.h"
#include "system/XmlTextTestSupport.h"
#include "system/YXmlNode.h"

namespace {

std::complex<double> Response(const YFilterSection& s, double f, double rate) {
  const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * f / rate);
  return (s.b0 + s.b1 * z1 + s.b2 * z1 * z1) / (1.0 - s.feedback1 * z1 - s.feedback2 * z1 * z1);
}

double CascadeDb(const YFilterSection* sections, int32_t count, double f, double rate) {
  std::complex<double> h = 1.0;
  for (int32_t i = 0; i < count; ++i) h *= Response(sections[i], f, rate);
  return 20.0 * std::log10(std::abs(h));
}

// An equalizer with six bands in the default layout at a rate.
class SideChainEqualizer : public ::testing::Test {
 protected:
  void SetUp() override {
    eq.BandCount = 6;
    eq.CreateCutParameters();
    eq.ResetBands(false);
    eq.SetSampleRate(1, 48000.0);
  }

  // One band appended alone.
  std::vector<YFilterSection> Append(YEqBand& band) {
    YFilterSectionArray list;
    int32_t count = 0;
    eq.AppendBandSections(band, list, count, false, 1.0f);
    std::vector<YFilterSection> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(*list[i]);
    return out;
  }

  static void Place(YEqBand& band, double hz, double db) {
    band.X = std::log10(hz);
    band.Y = db;
    band.SnapTargets();
  }

  YSideChainEqualizer eq;
};

// ---- band sections ----

TEST_F(SideChainEqualizer, GeometricHarmonicsHalveTheirGainUpToNyquist) {
  YEqBand band;
  Place(band, 1000.0, 6.0);
  band.HarmonicsDepth = 0.5;
  const auto sections = Append(band);
  const double hz[] = {1000, 2000, 4000, 8000, 16000};
  const double db[] = {6, 3, 1.5, 0.75, 0.375};
  ASSERT_EQ(sections.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(sections[i].frequency, hz[i], 1e-6) << i;
    EXPECT_NEAR(sections[i].gain, db[i], 1e-12) << i;
    EXPECT_EQ(sections[i].band, &band);
  }
}

TEST_F(SideChainEqualizer, LinearHarmonicsStepByTheFundamentalAndSharpen) {
  YEqBand band;
  Place(band, 1000.0, 6.0);
  band.HarmonicsDepth = 0.9;
  band.HarmonicsLinear = true;
  const auto sections = Append(band);
  ASSERT_GE(sections.size(), 5u);
  for (size_t i = 0; i < sections.size(); ++i) EXPECT_NEAR(sections[i].frequency, 1000.0 * double(i + 1), 1e-6);
  for (size_t i = 1; i + 1 < sections.size(); ++i)
    EXPECT_NEAR(sections[i + 1].quality, sections[i].quality * 0.9 + 2.0, 1e-9);
  EXPECT_NEAR(sections[1].quality, sections[0].quality * 0.9 + 2.0, 1e-9);
  EXPECT_LT(sections.back().frequency, 24000.0);
}

// The larger pole radius of a section: y = ... + feedback1 y[n-1] + feedback2 y[n-2].
double PoleRadius(const YFilterSection& s) {
  const std::complex<double> d = std::sqrt(std::complex<double>(s.feedback1 * s.feedback1 + 4.0 * s.feedback2));
  return std::max(std::abs((s.feedback1 + d) / 2.0), std::abs((s.feedback1 - d) / 2.0));
}

TEST_F(SideChainEqualizer, HarmonicSectionsStayBelowNyquistAndStableAtEveryRate) {
  struct Harmonics {
    const char* Name;
    double Hz;
    double Depth;
    bool Linear;
  } const settings[] = {
      {"geometric from 1 kHz", 1000.0, 0.5, false},
      {"linear from 3 kHz", 3000.0, 0.9, true},
      {"linear from 7 kHz", 7000.0, 0.9, true},
  };
  for (double rate : {22050.0, 32000.0, 44100.0, 48000.0, 96000.0}) {
    for (bool folding : {false, true}) {
      for (const Harmonics& h : settings) {
        SCOPED_TRACE(testing::Message() << rate << " Hz, folding " << folding << ", " << h.Name);
        eq.SetSampleRate(1, rate);
        eq.HarmonicFolding = folding;
        eq.FoldingMode = folding ? 1 : 0;
        YEqBand band;
        Place(band, h.Hz, 6.0);
        band.HarmonicsDepth = h.Depth;
        band.HarmonicsLinear = h.Linear;
        for (const YFilterSection& section : Append(band)) {
          EXPECT_LT(section.frequency, rate * 0.5) << section.frequency;
          EXPECT_LT(PoleRadius(section), 1.0) << section.frequency;
        }
      }
    }
  }
}

TEST_F(SideChainEqualizer, DepthZeroGivesOneSection) {
  YEqBand band;
  Place(band, 1000.0, 6.0);
  EXPECT_EQ(Append(band).size(), 1u);
  band.HarmonicsDepth = 1e-4;  // 6 dB x 1e-4 is below 0.001 dB
  EXPECT_EQ(Append(band).size(), 1u);
}

TEST_F(SideChainEqualizer, PassBandIsOrderPlusOneSectionsBySwitch) {
  YEqBand band;
  Place(band, 1000.0, 0.0);
  band.Type = YFilterSection::LowPass;
  band.Order = 3;
  EXPECT_EQ(Append(band).size(), 4u);
  band.HarmonicSwitches[1] = false;
  EXPECT_EQ(Append(band).size(), 3u);
  // An Order beyond the sixteen switches is kept to 16.
  band.HarmonicSwitches[1] = true;
  band.Order = 40;
  EXPECT_EQ(Append(band).size(), 17u);
}

TEST_F(SideChainEqualizer, GainCurveAndFrequencyLimits) {
  struct Case {
    float Curve;
    double In, Out;
  };
  const Case cases[] = {{1.0f, 12.0, 1.5},     {-1.0f, 12.0, 22.5}, {1.0f, -12.0, -1.5},
                        {-1.0f, -12.0, -22.5}, {0.0f, 12.0, 12.0},  {1.0f, 24.0, 24.0}};
  for (const Case& c : cases) {
    eq.GainCurve = c.Curve;
    YEqBand band;
    Place(band, 1000.0, c.In);
    EXPECT_NEAR(Append(band)[0].gain, c.Out, 1e-12) << c.Curve << " " << c.In;
  }
  eq.GainCurve = 0.0f;
  eq.SetSampleRate(1, 44100.0);
  YEqBand high;
  high.X = 4.6;
  high.SnapTargets();
  EXPECT_NEAR(Append(high)[0].frequency, 22049.0, 1e-9);
  YEqBand low;
  Place(low, 10.0, 0.0);
  EXPECT_EQ(Append(low)[0].frequency, 20.0);
}

TEST_F(SideChainEqualizer, ListeningSectionsPassWhatTheBandChanges) {
  eq.AutoListenEnabled = true;
  eq.ListenedBand = 0;
  YEqBand peak;
  Place(peak, 1000.0, 0.0);
  const auto listened = Append(peak);
  ASSERT_EQ(listened.size(), 1u);
  EXPECT_NEAR(listened[0].gain, 20.0 * std::log10(2.0), 1e-12);
  YFilterSection plain;
  plain.Design(YFilterSection::Peak, 20.0 * std::log10(2.0), 1000.0, 48000.0, YEqBand::QualityOfWidth(peak.Width));
  EXPECT_NEAR(listened[0].b0, plain.b0 - 1.0, 1e-12);
  EXPECT_NEAR(listened[0].b1, plain.b1 + plain.feedback1, 1e-12);
  EXPECT_NEAR(listened[0].b2, plain.b2 + plain.feedback2, 1e-12);
  // H - 1 at the centre: a 6.02 dB peak adds the input once more.
  EXPECT_NEAR(std::abs(Response(listened[0], 1000.0, 48000.0)), 1.0, 1e-9);

  YEqBand pass;
  Place(pass, 1000.0, -5.0);
  pass.Type = YFilterSection::LowPass;
  pass.Order = 1;
  YFilterSectionArray list;
  int32_t count = 0;
  eq.AppendBandSections(pass, list, count, false, 1.0f);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(list.GetCount(), 3);  // one record more than in use
  EXPECT_EQ(list[0]->type, YFilterSection::HighPass);
  EXPECT_EQ(list[1]->gain, 5.0);
}

// ---- rebuild ----

TEST_F(SideChainEqualizer, SoloBandIsLimitedAndStopsTheCuts) {
  eq.HighPassF->GetDoubleValue().SetNumber(std::log10(100.0));
  for (YEqBand* band : eq.Bands) band->Enabled = true;
  eq.AutoListenEnabled = true;
  eq.ListenedBand = 9;
  eq.RebuildSections();
  ASSERT_EQ(eq.SectionCount, 1);
  EXPECT_EQ(eq.Sections[0]->band, eq.Bands[5]);
  EXPECT_FALSE(eq.LowCutActive);
  EXPECT_FALSE(eq.HighCutActive);
}

TEST_F(SideChainEqualizer, BandPassListenStaysBelowTheRateLimit) {
  eq.ListenBandPass = true;
  eq.ListenFrequency = 30000.0;
  eq.RebuildSections();
  ASSERT_EQ(eq.SectionCount, 1);
  EXPECT_EQ(eq.Sections[0]->type, YFilterSection::BandPass);
  EXPECT_DOUBLE_EQ(eq.Sections[0]->frequency, 23952.0);
}

TEST_F(SideChainEqualizer, BandAmountZeroLeavesOnlyTheCuts) {
  eq.HighPassF->GetDoubleValue().SetNumber(std::log10(100.0));
  eq.BandAmount = 0.0f;
  eq.RebuildSections();
  EXPECT_EQ(eq.SectionCount, 0);
  EXPECT_TRUE(eq.LowCutActive);
}

TEST_F(SideChainEqualizer, RebuildBelowOneHertzKeepsTheOldSections) {
  eq.RebuildSections();
  EXPECT_EQ(eq.SectionCount, 1);  // band 4 is on
  eq.Bands[3]->Enabled = false;
  eq.SampleRate = 0.5;
  eq.RebuildSections();
  EXPECT_EQ(eq.SectionCount, 1);
}

// ---- cuts ----

struct CutCase {
  double Hz, Rate;
  bool High, Active;
};

TEST_F(SideChainEqualizer, CutsRunOnlyInsideTheirRanges) {
  const CutCase cases[] = {
      {20.0, 48000.0, false, false},   {21.0, 48000.0, false, true},    {19999.0, 44100.0, true, true},
      {19999.0, 32000.0, true, false}, {20000.0, 96000.0, true, false}, {15000.0, 32000.0, true, true},
  };
  for (const CutCase& c : cases) {
    SetUp();
    eq.SetSampleRate(1, c.Rate);
    (c.High ? eq.LowPassF : eq.HighPassF)->GetDoubleValue().SetNumber(std::log10(c.Hz));
    eq.RebuildSections();
    EXPECT_EQ(c.High ? eq.HighCutActive : eq.LowCutActive, c.Active) << c.Hz << " " << c.Rate;
  }
}

TEST_F(SideChainEqualizer, CutSlopesAreButterworth) {
  constexpr double rate = 48000.0;
  eq.HighPassF->GetDoubleValue().SetNumber(std::log10(200.0));
  eq.LowPassF->GetDoubleValue().SetNumber(std::log10(2000.0));
  for (int32_t s = 0; s < YSideChainEqualizer::SlopeCount; ++s) {
    eq.HighPassType->GetSelectionValue().SetIndex(s);
    eq.LowPassType->GetSelectionValue().SetIndex(s);
    eq.RebuildSections();
    const int32_t expected = s <= 1 ? s : s - 1;
    ASSERT_EQ(eq.LowCutCount, expected) << s;
    ASSERT_EQ(eq.HighCutCount, expected) << s;
    if (s == 0) continue;
    // Order N: -3 dB at the corner, 10 log10(1 + 4^(2N)) two octaves beyond.
    const int32_t order = s == 1 ? 1 : 2 * (s - 1);
    const double beyond = -10.0 * std::log10(1.0 + std::pow(4.0, 2.0 * order));
    EXPECT_NEAR(CascadeDb(eq.LowCut, eq.LowCutCount, 200.0, rate), -3.0103, 0.02) << s;
    EXPECT_NEAR(CascadeDb(eq.LowCut, eq.LowCutCount, 50.0, rate), beyond, 0.05 * order) << s;
    EXPECT_NEAR(CascadeDb(eq.HighCut, eq.HighCutCount, 2000.0, rate), -3.0103, 0.05) << s;
  }
  EXPECT_NEAR(YSideChainEqualizer::ButterworthQuality(3, 1), 1.3065629649, 1e-9);
  EXPECT_NEAR(YSideChainEqualizer::ButterworthQuality(3, 2), 0.5411961001, 1e-9);
  EXPECT_NEAR(YSideChainEqualizer::ButterworthQuality(11, 1), 6.3727474216, 1e-9);
  EXPECT_NEAR(YSideChainEqualizer::ButterworthQuality(11, 10), 0.5015460992, 1e-9);
}

// ---- layouts ----

TEST(SideChainEqualizerLayout, SixBandsAndThreeBands) {
  YSideChainEqualizer eq;
  eq.BandCount = 6;
  eq.ResetBands(false);
  const double hz[] = {53.7, 143.9, 386.1, 1035.9, 2779.0, 7455.2};
  for (int i = 0; i < 6; ++i) {
    const YEqBand& band = *eq.Bands[i];
    EXPECT_NEAR(std::pow(10.0, band.X), hz[i], 0.1) << i;
    EXPECT_EQ(band.Enabled, i == 3) << i;
    EXPECT_EQ(band.Y, 0.0);
    EXPECT_EQ(band.LastX, band.X);
  }
  EXPECT_EQ(eq.Bands[0]->Type, YFilterSection::LowShelf);
  EXPECT_EQ(eq.Bands[2]->Type, YFilterSection::Peak);
  EXPECT_EQ(eq.Bands[5]->Type, YFilterSection::HighShelf);

  // Without force and with the count in place, values stay.
  eq.Bands[2]->Y = 7.0;
  eq.ResetBands(false);
  EXPECT_EQ(eq.Bands[2]->Y, 7.0);
  EXPECT_EQ(eq.Bands[2]->LastY, 7.0);

  eq.BandCount = 3;
  eq.ResetBands(false);
  ASSERT_EQ(eq.Bands.GetCount(), 3);
  EXPECT_DOUBLE_EQ(eq.Bands[0]->X, 2.3010299956639813);
  EXPECT_EQ(eq.Bands[0]->Type, YFilterSection::LowShelf);
  EXPECT_EQ(eq.Bands[0]->Y, -3.0);
  EXPECT_NEAR(std::pow(10.0, eq.Bands[1]->X), 1414.2, 0.1);
  EXPECT_EQ(eq.Bands[1]->Y, 3.0);
  EXPECT_EQ(eq.Bands[2]->X, 4.0);
  EXPECT_EQ(eq.Bands[2]->Type, YFilterSection::HighShelf);
  for (YEqBand* band : eq.Bands) {
    EXPECT_FALSE(band->Enabled);
    EXPECT_EQ(band->Width, 0.9);
  }
}

// ---- processing ----

struct ParityCase {
  int32_t Mode;
  bool Filtered;  // whether channel 1's output differs from the input
};

TEST_F(SideChainEqualizer, OddChannelFollowsTheRightSwitch) {
  // Band 4 (on) with "R" off: channel 1 skips it in series; in parallel the
  // band contributes the unfiltered input.
  YEqBand& band = *eq.Bands[3];
  band.Y = 12.0;
  band.R = false;
  band.SnapTargets();
  eq.ParallelAllowed = true;
  for (int32_t mode : {0, 1, 2}) {
    eq.ParallelMode = mode;
    eq.RebuildSections();
    ASSERT_EQ(eq.SectionCount, 1);
    std::vector<float> in(512);
    for (size_t i = 0; i < in.size(); ++i) in[i] = float(std::sin(0.13 * double(i)));
    for (int32_t channelIndex : {0, 1}) {
      YEqualizerChannel channel;
      eq.ResetChannel(channel);
      std::vector<float> out(in.size());
      eq.Process(channelIndex, channel, in.data(), out.data(), int32_t(out.size()));
      if (channelIndex == 1)
        EXPECT_EQ(out, in) << mode;
      else
        EXPECT_NE(out, in) << mode;
    }
  }
}

TEST_F(SideChainEqualizer, ParallelModesAverageOrSum) {
  // Two bands, each passing the input on channel 1: averaged gives the input,
  // summed twice the input.
  for (YEqBand* band : eq.Bands) band->R = false;
  eq.Bands[0]->Enabled = true;
  eq.ParallelAllowed = true;
  std::vector<float> in(3000, 0.25f);
  for (int32_t mode : {1, 2}) {
    eq.ParallelMode = mode;
    eq.RebuildSections();
    ASSERT_EQ(eq.SectionCount, 2);
    YEqualizerChannel channel;
    eq.ResetChannel(channel);
    std::vector<float> out = in;
    CountingAllocator::Scope scope;
    eq.Process(1, channel, out.data(), out.data(), int32_t(out.size()));
    EXPECT_EQ(scope.Allocations(), 0);
    for (float v : out) ASSERT_FLOAT_EQ(v, mode == 1 ? 0.25f : 0.5f);
  }
}

TEST_F(SideChainEqualizer, ResponseChangedPostsOnce) {
  struct Listener : YEventReceiver {
    void OnChanged(YEventArgs*) {}
  } listener;
  eq.ResponseChanged.AddHandler(&listener, &Listener::OnChanged);
  eq.RebuildSections();
  eq.RebuildSections();
  EXPECT_EQ(eq.ResponseChanged.GetPendingCount(), 1);
  eq.ResponseChanged.CancelPending();
}

}  // namespace

// ---- graph settings ----

namespace {

using SettingsTest::Loading;
using SettingsTest::Storing;

YXmlNode& AddPoint(YXmlNode& graph, const char* x, const char* y) {
  YXmlNode& point = graph.AddSubItem(YString("point"));
  SettingsTest::SetText(point, "X", x);
  SettingsTest::SetText(point, "Y", y);
  return point;
}

int CountChildren(const YXmlNode& node, const char* name) {
  int count = 0;
  for (const YXmlNode* child = node.GetFirstSubItem(); child; child = child->GetNext())
    if (XmlTextTest::Utf8(child->GetName()) == name) ++count;
  return count;
}

TEST_F(SideChainEqualizer, ThreePointsLoadIntoSixBandsWithinTheBounds) {
  YXmlNode root(YString("SideChainEq"));
  YXmlNode& graph = root.AddSubItem(YString("Graph"));
  AddPoint(graph, "1", "30");  // 10 Hz, 30 dB
  AddPoint(graph, "3", "-6");
  AddPoint(graph, "4.5", "-40");
  for (YEqBand* band : eq.Bands) band->Enabled = true;
  eq.StoreGraph(Loading(root));
  EXPECT_DOUBLE_EQ(eq.Bands[0]->X, 1.3010299956639813);
  EXPECT_EQ(eq.Bands[0]->Y, 24.0);
  EXPECT_EQ(eq.Bands[1]->X, 3.0);
  EXPECT_EQ(eq.Bands[1]->LastY, -6.0);
  EXPECT_DOUBLE_EQ(eq.Bands[2]->X, 4.301029995663981);
  EXPECT_EQ(eq.Bands[2]->Y, -24.0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(eq.Bands[i]->Enabled, i < 3) << i;
}

struct SlopeCase {
  const char* Text;  // null: no attribute
  int32_t Index;
};

TEST_F(SideChainEqualizer, SlopeNamesLoadWithFallback) {
  const SlopeCase cases[] = {{"hp 24", 3}, {"HP 500", 2}, {"", 2}, {"Off", 0}, {"HP 120", 11}, {nullptr, 7}};
  for (const SlopeCase& c : cases) {
    eq.HighPassType->GetSelectionValue().SetIndex(7);
    YXmlNode root(YString("SideChainEq"));
    if (c.Text) SettingsTest::SetText(root, "HighPassType", c.Text);
    eq.StoreGraph(Loading(root));
    EXPECT_EQ(eq.HighPassType->GetIndex(), c.Index) << (c.Text ? c.Text : "(none)");
  }
  YXmlNode root(YString("SideChainEq"));
  SettingsTest::SetText(root, "LowPassType", "lp 48");
  eq.StoreGraph(Loading(root));
  EXPECT_EQ(eq.LowPassType->GetIndex(), 5);
}

TEST_F(SideChainEqualizer, DefaultCutsWriteTheirSlopesOnly) {
  YXmlNode root(YString("SideChainEq"));
  eq.StoreGraph(Storing(root));
  const SettingsTest::Attributes expected = {{"HighPassType", "HP 12"}, {"LowPassType", "LP 12"}};
  EXPECT_EQ(SettingsTest::AttributesOf(root), expected);
  EXPECT_EQ(CountChildren(*root.FindSubItem(YString("Graph")), "point"), 6);
}

TEST_F(SideChainEqualizer, StoreLoadStoreGivesTheSameTree) {
  eq.Bands[1]->Enabled = true;
  eq.Bands[1]->Y = -7.5;
  eq.Bands[1]->Type = YFilterSection::Notch;
  eq.Bands[1]->Order = 2;
  eq.Bands[4]->HarmonicSwitches[3] = false;
  eq.AutoListenEnabled = true;
  eq.HighPassF->GetDoubleValue().SetNumber(2.0);
  eq.LowPassType->GetSelectionValue().SetIndex(11);
  auto area = std::make_unique<YGraphArea>();
  area->Name = YString("Kick");
  area->Row = 2;
  eq.Areas.Areas.Add(std::move(area));
  eq.Areas.RowHeight = 30;

  YXmlNode first(YString("SideChainEq"));
  eq.StoreGraph(Storing(first));
  eq.StoreGraph(Storing(first));  // twice into the same element
  EXPECT_EQ(CountChildren(*first.FindSubItem(YString("Graph")), "point"), 6);
  EXPECT_EQ(CountChildren(*first.FindSubItem(YString("Areas")), "Item"), 1);

  YSideChainEqualizer other;
  other.BandCount = 6;
  other.CreateCutParameters();
  other.ResetBands(false);
  other.StoreGraph(Loading(first));
  EXPECT_EQ(other.Bands[1]->Order, 2);
  EXPECT_TRUE(other.AutoListenEnabled);
  YXmlNode second(YString("SideChainEq"));
  other.StoreGraph(Storing(second));
  EXPECT_EQ(XmlTextTest::DumpTree(second), XmlTextTest::DumpTree(first));
}

TEST_F(SideChainEqualizer, OrderBeyondTheSwitchesLoadsAsSixteen) {
  YXmlNode root(YString("SideChainEq"));
  YXmlNode& point = AddPoint(root.AddSubItem(YString("Graph")), "3", "0");
  SettingsTest::SetText(point, "Order", "40");
  eq.StoreGraph(Loading(root));
  EXPECT_EQ(eq.Bands[0]->Order, 16);
}

}  // namespace
