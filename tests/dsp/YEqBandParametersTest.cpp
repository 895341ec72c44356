// The band parameters of the side-chain equalizer: names, groups and defaults
// of a six-band list, the binding to the band fields, and the rebuild mark and
// change post that every change through them makes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsp/YSideChainFilter.h"
#include "system/XmlTextTestSupport.h"

namespace yeqbandparameters_test {

namespace {

std::string Utf8(const YString& text) { return XmlTextTest::Utf8(text); }

class EqBandParameters : public ::testing::Test {
 protected:
  void SetUp() override {
    filter.Reset(nullptr);
    filter.Equalizer.ResponseChanged.AddHandler(&listener, &Listener::OnChanged);
  }
  void TearDown() override { filter.Equalizer.ResponseChanged.CancelPending(); }

  struct Listener : YEventReceiver {
    void OnChanged(YEventArgs*) {}
  } listener;
  YSideChainFilter filter;
  YSideChainEqualizer& eq = filter.Equalizer;
};

TEST_F(EqBandParameters, SixBandsAreNamedGroupedAndSpreadOverTheAxis) {
  ASSERT_EQ(eq.BandParameters.GetCount(), 6);
  std::vector<std::string> groups;
  std::vector<std::string> names;
  eq.BandParameters.RegisterParameters([&](YParameter& parameter, const YString& group) {
    groups.push_back(Utf8(group));
    names.push_back(Utf8(parameter.GetDisplayName(false)));
  });
  ASSERT_EQ(names.size(), 42u);
  EXPECT_EQ(names[0], "Enable 1");
  EXPECT_EQ(names[6], "Harmonics semitones 1");
  EXPECT_EQ(names[35], "Enable 6");
  EXPECT_EQ(groups[0], "EQ 1");
  EXPECT_EQ(groups[41], "EQ 6");
  EXPECT_EQ(Utf8(eq.BandParameters[0].Semitones.GetDisplayName(true)), "Semitones");
  const double hz[] = {53.7, 143.9, 386.1, 1035.9, 2779.0, 7455.2};
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(std::pow(10.0, eq.BandParameters[i].Frequency.GetDoubleValue().GetDefault()), hz[i], 0.1) << i;
  EXPECT_EQ(Utf8(JoinNameParts(YString("Side"), YString("EQ 1"))), "Side - EQ 1");
  EXPECT_EQ(Utf8(JoinNameParts(YString("Side - "), YString("EQ 1"))), "Side - EQ 1");
}

TEST_F(EqBandParameters, ValuesAndTargetsAreTheBandFields) {
  YEqBand& band = *eq.Bands[2];
  YEqBandParameters& p = eq.BandParameters[2];
  band.Y = 6.0;
  EXPECT_EQ(p.Gain.GetNumber(), 6.0);
  eq.RebuildPending = false;
  p.Gain.SetNormalized(0.25);  // -12 dB
  EXPECT_DOUBLE_EQ(band.Y, -12.0);
  EXPECT_TRUE(eq.RebuildPending);
  EXPECT_EQ(eq.ResponseChanged.GetPendingCount(), 1);

  // A ramped change moves the target that the designer reads.
  eq.RebuildPending = false;
  p.Frequency.SetProcessingNormalized(1.0);
  EXPECT_DOUBLE_EQ(band.LastX, 4.301029995663981);
  EXPECT_TRUE(eq.RebuildPending);

  p.Type.SetNormalized(1.0);
  EXPECT_EQ(band.Type, YEqBandParameters::TypeItemCount - 1);  // "Notch", never "AllPass"
  EXPECT_EQ(Utf8(p.Type.GetValueText()), "Notch");

  // A snap of one parameter snaps every band.
  eq.Bands[0]->X = 2.0;
  p.Harmonics.CommitProcessingValue();
  EXPECT_EQ(eq.Bands[0]->LastX, 2.0);
}

TEST_F(EqBandParameters, EnableDefaultsOnWhileTheLayoutLeavesBandsOff) {
  YEqBandParameters& p = eq.BandParameters[0];
  EXPECT_FALSE(eq.Bands[0]->Enabled);
  EXPECT_FALSE(p.Enable.IsOn());
  p.Enable.SetNormalized(p.Enable.GetDefaultNormalized());
  EXPECT_TRUE(eq.Bands[0]->Enabled);
  EXPECT_TRUE(eq.BandParameters[3].Enable.IsOn());
}

TEST_F(EqBandParameters, TypedQualities) {
  struct Case {
    const char* Text;
    double Position;
  };
  const Case cases[] = {{"0.71", 0.8741}, {"20", 0.0}, {"0.05", 1.0}, {"0.7071", 0.87462}};
  YFilterQParameter& q = eq.BandParameters[0].Q;
  for (const Case& c : cases) {
    EXPECT_NEAR(q.TextToNormalized(XmlTextTest::FromUtf8(c.Text).View()), c.Position, 1e-4) << c.Text;
    ASSERT_TRUE(q.GetDoubleValue().FromDisplayText(XmlTextTest::FromUtf8(c.Text).View()) || c.Position == 0.0);
    EXPECT_NEAR(eq.Bands[0]->Width, c.Position, 1e-4) << c.Text;
  }
  q.GetDoubleValue().SetNumber(YEqBand::DefaultWidth);
  EXPECT_EQ(Utf8(q.GetValueText()), "0.71");
}

TEST_F(EqBandParameters, HostChangesRampOrApplyAtOnce) {
  YEqBandParameters& p = eq.BandParameters[0];
  for (YParameter* ramped :
       {static_cast<YParameter*>(&p.Frequency), static_cast<YParameter*>(&p.Gain), static_cast<YParameter*>(&p.Q)}) {
    EXPECT_EQ(ramped->GetFlagsA() & YParameter::FlagImmediate, 0);
    EXPECT_NE(ramped->GetFlagsA() & YParameter::FlagSmoothRamp, 0);
  }
  for (YParameter* immediate : {static_cast<YParameter*>(&p.Harmonics), static_cast<YParameter*>(&p.Semitones)})
    EXPECT_NE(immediate->GetFlagsA() & YParameter::FlagImmediate, 0);
  // Without the list's option the parameters are not automatable.
  EXPECT_EQ(p.Gain.GetFlagsA() & YParameter::FlagAutomatable, 0);
}

TEST_F(EqBandParameters, ResetBandsRebindsToNewBandObjects) {
  eq.BandCount = 3;
  eq.ResetBands(false);
  eq.BandParameters[1].Gain.SetNormalized(1.0);
  EXPECT_EQ(eq.Bands[1]->Y, 24.0);
}

}  // namespace

}  // namespace yeqbandparameters_test
