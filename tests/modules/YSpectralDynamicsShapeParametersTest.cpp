// The spectral dynamics module's shape point parameters: which exist with the
// description's two switches, which of them a host is offered with and
// without "ACM", a point parameter moving its shape's point and what the
// module then processes with, and the moved points through the settings.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/YEventQueue.h"
#include "modules/ModuleChainRig.h"
#include "modules/YSpectralDynamics.h"
#include "plugin/YPluginDescription.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

// A modular plug-in whose description sets the automation switches a test
// chooses before it places a module.
class AutomatingModular : public YAudioPluginModular {
 public:
  using YAudioPluginModular::YAudioPluginModular;
  const YAutomationOptions* FindAutomationOptions() const override { return &Automation; }
  YAutomationOptions Automation;
};

// A spectral dynamics module placed in such a plug-in, with "ACM" as asked;
// the module's own list built, then (unless asked not to) the plug-in's.
class ShapeParameterRig {
 public:
  ShapeParameterRig(bool shapes, bool custom, bool acm, bool pluginList = true)
      : Rig(YPluginCreationInfo(YString("SpectralTests"), YString("Test"))) {
    YAudioPlugin::GetGlobalConfiguration().ACM.store(acm ? 1 : 0);
    Rig.Plugin.Automation.SpectralDynamicsAutomateShapes = shapes ? 1 : 0;
    Rig.Plugin.Automation.DynamicsAutomateCustomShape = custom ? 1 : 0;
    Module = dynamic_cast<YSpectralDynamics*>(Rig.PlaceModule("SpectralDyn"));
    if (Module == nullptr) return;
    Module->ClearParameters();
    Module->BuildParameterList(true);
    if (pluginList) BuildPluginList();
  }
  ~ShapeParameterRig() {
    YEventQueue::GetGlobal().ExecuteAll();
    YAudioPlugin::ResetGlobalConfigurationForTest();
  }
  void BuildPluginList() {
    Rig.Plugin.ClearParameters();
    Rig.Plugin.BuildParameterList(true);
  }
  YAudioPluginModular& Plugin() { return Rig.Plugin; }
  YSpectralDynamics& M() { return *Module; }
  int32_t IndexOf(YParameter& parameter) { return Rig.Plugin.IndexOfParameter(&parameter); }
  // One block of silence: the host's changes and the update hook run in it.
  void Process() {
    std::vector<float> left(256), right(256);
    float* buffers[] = {left.data(), right.data()};
    Rig.Plugin.ProcessBasicPlugin(buffers, buffers, 256);
  }

  BasicModuleChainRig<AutomatingModular> Rig;
  YSpectralDynamics* Module = nullptr;
};

// The sets in the order of their shapes, the custom shape last.
std::vector<YEnvelopeParameters*> Sets(YSpectralDynamics& m) {
  return {&m.ShapeParameters[0], &m.ShapeParameters[1], &m.ShapeParameters[2], &m.ShapeParameters[3],
          &m.CustomShapeParameters};
}

std::string Ascii(const YString& text) { return NarrowAscii(text); }

// ---- which parameters exist and what the host sees ----

// The module's own list (what a host of the module alone is offered) and the
// modular plug-in's list around it, against the same lists without either
// switch under the same "ACM" setting.
TEST(YSpectralDynamicsShapeParameters, OnlyTheSwitchesMakeThemAndOnlyACMOffersThemToTheHost) {
  struct Counts {
    int32_t Module = 0, ModuleHost = 0, Plugin = 0, PluginHost = 0;
  };
  Counts plain[2];
  for (int32_t acm = 0; acm < 2; ++acm) {
    ShapeParameterRig rig(false, false, acm != 0);
    ASSERT_NE(rig.Module, nullptr);
    for (YEnvelopeParameters* set : Sets(rig.M())) EXPECT_EQ(set->GetParameterCount(), 0);
    plain[acm] = {rig.M().GetParameterList().GetCount(), rig.M().GetHostParameterCount(),
                  rig.Plugin().GetParameterList().GetCount(), rig.Plugin().GetHostParameterCount()};
  }
  struct Case {
    bool Shapes, Custom, ACM;
  } const cases[] = {{true, false, false}, {true, false, true}, {false, true, false},
                     {false, true, true},  {true, true, false}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shapes " << c.Shapes << " custom " << c.Custom << " ACM " << c.ACM);
    ShapeParameterRig rig(c.Shapes, c.Custom, c.ACM, false);
    ASSERT_NE(rig.Module, nullptr);
    const std::vector<YEnvelopeParameters*> sets = Sets(rig.M());
    int32_t made = 0;
    int32_t offered = 0;
    for (size_t s = 0; s < sets.size(); ++s) {
      const bool on = s < 4 ? c.Shapes : c.Custom;
      YEnvelopeParameters& set = *sets[s];
      ASSERT_EQ(set.GetParameterCount(), on ? 128 : 0) << s;
      made += set.GetParameterCount();
      for (int32_t i = 0; i < set.GetParameterCount(); ++i) {
        YParameter& parameter = set.GetParameter(i);
        ASSERT_GE(rig.M().IndexOfParameter(&parameter), 0) << s << " " << i;
        // The first five points are offered with "ACM"; the rest only to
        // links inside the plug-in.
        const bool hostSees = (parameter.GetFlagsA() & YParameter::FlagAutomatable) != 0;
        ASSERT_EQ(hostSees, c.ACM && i < 20) << s << " " << i;
        if (hostSees) ++offered;
        ASSERT_EQ(parameter.GetHostOrder(), s < 4 ? 100700 : 61) << s << " " << i;
      }
    }
    const Counts& base = plain[c.ACM];
    EXPECT_EQ(rig.M().GetParameterList().GetCount(), base.Module + made);
    EXPECT_EQ(rig.M().GetHostParameterCount(), base.ModuleHost + offered);
    // The modular plug-in lists every point for its links and, as with the
    // module's other parameters, offers none of them to its host.
    rig.BuildPluginList();
    for (YEnvelopeParameters* set : sets) {
      for (int32_t i = 0; i < set->GetParameterCount(); ++i) ASSERT_GE(rig.IndexOf(set->GetParameter(i)), 0) << i;
    }
    EXPECT_EQ(rig.Plugin().GetParameterList().GetCount(), base.Plugin + made);
    EXPECT_EQ(rig.Plugin().GetHostParameterCount(), base.PluginHost);
  }
}

TEST(YSpectralDynamicsShapeParameters, TheHostNamesJoinModuleShapeAndPoint) {
  ShapeParameterRig rig(true, true, true);
  ASSERT_NE(rig.Module, nullptr);
  YSpectralDynamics& m = rig.M();
  struct Case {
    YEnvelopeParameters* set;
    int32_t index;
    const char* name;
  } const cases[] = {
      {&m.ShapeParameters[0], 0, "SpectralDynamics 1 - EQ shape - Point 1 X"},
      {&m.ShapeParameters[1], 5, "SpectralDynamics 1 - Threshold shape - Point 2 Y"},
      {&m.ShapeParameters[2], 10, "SpectralDynamics 1 - Attack shape - Point 3 curvature"},
      {&m.ShapeParameters[3], 127, "SpectralDynamics 1 - Release shape - Point 32 smoothness"},
      {&m.CustomShapeParameters, 1, "SpectralDynamics 1 - Custom shape - Point 1 Y"},
  };
  for (const Case& c : cases) {
    const int32_t index = rig.IndexOf(c.set->GetParameter(c.index));
    ASSERT_GE(index, 0) << c.name;
    EXPECT_EQ(Ascii(rig.Plugin().GetHostParameterName(index, true)), c.name);
    EXPECT_EQ(rig.Plugin().FindParameter(YString::FromCString(c.name)), index) << c.name;
  }
}

// ---- a moved parameter moves the point ----

// Point 1 Y of the EQ or the threshold shape moved at 20 Hz, by a host value
// (the point and its cached copy) or a modulation (the cached copy alone, the
// shape fires no event): column 0's tables follow, the far end keeps its
// flat value. SpectrumBuffers 4 to 6 are the weights (times the equaliser),
// the thresholds and the equaliser.
TEST(YSpectralDynamicsShapeParameters, AMovedPointReachesTheColumnTables) {
  struct Case {
    int32_t Set;
    double Normalized, Y;
    float Weighted, Threshold, Equaliser;
  } const cases[] = {
      // EQ -20 dB (0.75 of -80..0): the thresholds stay.
      {0, 0.75, -20.0, 0.1f, 1.0f, 0.1f},
      // Threshold -60 dB, 20 dB below the processor's (-40 dB): column 0
      // detects 20 dB lower.
      {1, 0.25, -60.0, 10.0f, 0.1f, 1.0f},
  };
  for (const Case& c : cases) {
    for (bool host : {true, false}) {
      SCOPED_TRACE(testing::Message() << "set " << c.Set << (host ? " host" : " realtime"));
      ShapeParameterRig rig(true, false, true);
      ASSERT_NE(rig.Module, nullptr);
      YSpectralDynamics& m = rig.M();
      rig.Process();
      // Flat EQ at 0 dB, flat threshold at "threshold1": every table 1.
      for (int32_t b = 4; b < 7; ++b) ASSERT_NEAR(m.SpectrumBuffers[b][0], 1.0f, 1e-6) << b;
      YEnvelopePointParameter& y1 = m.ShapeParameters[c.Set].GetParameter(1);
      if (host) {
        rig.Plugin().SetParameterFromHost(0, rig.IndexOf(y1), c.Normalized);
      } else {
        y1.SetProcessingNormalized(c.Normalized);
      }
      rig.Process();
      const YEnvelope& shape = c.Set == 0 ? m.EQShape : m.ThresholdShape;
      EXPECT_NEAR(shape.GetCachedPoint(0).y, c.Y, 1e-9);
      EXPECT_NEAR(shape.GetPoint(0).y, host ? c.Y : (c.Set == 0 ? 0.0 : -40.0), 1e-9);
      // The tables are drawn in single precision.
      EXPECT_NEAR(m.SpectrumBuffers[4][0], c.Weighted, 1e-4 * c.Weighted);
      EXPECT_NEAR(m.SpectrumBuffers[5][0], c.Threshold, 1e-4 * c.Threshold);
      EXPECT_NEAR(m.SpectrumBuffers[6][0], c.Equaliser, 1e-4 * c.Equaliser);
      for (int32_t b = 4; b < 7; ++b)
        EXPECT_NEAR(m.SpectrumBuffers[b][YSpectralDynamics::ColumnCount - 1], 1.0f, 1e-5) << b;
    }
  }
}

// The detector's gain at full level out of a module's transfer curve.
double FullLevelGainDb(YSpectralDynamics& m) {
  YLevelDetector channel;
  m.DynamicsBlock.YDynamicsDetector::AttachChannel(channel);
  return 20.0 * std::log10(m.DynamicsBlock.GetGain(channel, 1.0));
}

// A host value writes the point and its cached copy; a modulation (the
// realtime value alone) writes the cached copy, which is what the module
// processes with. Either gives the curve a module without point parameters
// makes of the same point drawn.
TEST(YSpectralDynamicsShapeParameters, TheCustomShapesPointMovesTheTransferCurve) {
  // Drawn: the identity line with its end lowered to the square-root level
  // 0.5, the level 0.25 (-12.04 dB) out of a full-level input.
  ShapeParameterRig drawn(false, false, true);
  ASSERT_NE(drawn.Module, nullptr);
  drawn.M().EnabledCustomShape = true;
  drawn.M().ResetCustomShape();
  drawn.M().CustomShape.GetPoint(1).y = 0.5;
  drawn.M().CustomShape.Validate();
  drawn.M().UpdatePending.store(true);
  drawn.Process();
  const double expected = FullLevelGainDb(drawn.M());
  // The gain curve is tabulated: within 0.1 dB of the exact level.
  ASSERT_NEAR(expected, 20.0 * std::log10(0.25), 0.1);

  for (bool host : {true, false}) {
    SCOPED_TRACE(host ? "host" : "realtime");
    ShapeParameterRig rig(false, true, true);
    ASSERT_NE(rig.Module, nullptr);
    YSpectralDynamics& m = rig.M();
    // The identity line in use as the transfer curve: unity gain.
    m.EnabledCustomShape = true;
    m.ResetCustomShape();
    m.UpdatePending.store(true);
    rig.Process();
    ASSERT_NEAR(FullLevelGainDb(m), 0.0, 1e-6);
    // Point 2 Y to 0.5.
    YEnvelopePointParameter& y2 = m.CustomShapeParameters.GetParameter(5);
    if (host) {
      rig.Plugin().SetParameterFromHost(0, rig.IndexOf(y2), 0.5);
    } else {
      y2.SetProcessingNormalized(0.5);
    }
    rig.Process();
    EXPECT_NEAR(m.CustomShape.GetCachedPoint(1).y, 0.5, 1e-12);
    EXPECT_NEAR(m.CustomShape.GetPoint(1).y, host ? 0.5 : 1.0, 1e-12);
    EXPECT_NEAR(FullLevelGainDb(m), expected, 1e-9);
  }
}

// The attack shape sets each column's attack: a point moved off the flat line
// gives the columns near it their own time.
TEST(YSpectralDynamicsShapeParameters, AMovedAttackPointGivesTheColumnsTheirOwnTimes) {
  for (bool host : {true, false}) {
    SCOPED_TRACE(host ? "host" : "realtime");
    ShapeParameterRig rig(true, false, true);
    ASSERT_NE(rig.Module, nullptr);
    YSpectralDynamics& m = rig.M();
    rig.Process();
    const double flat = m.ColumnDetector(0).AttackCoefficient;
    ASSERT_NEAR(m.ColumnDetector(YSpectralDynamics::ColumnCount - 1).AttackCoefficient, flat, 1e-15);
    // Point 1 Y to 1 (the top of the parameter's range) at 20 Hz.
    YEnvelopePointParameter& y1 = m.ShapeParameters[2].GetParameter(1);
    if (host) {
      rig.Plugin().SetParameterFromHost(0, rig.IndexOf(y1), 1.0);
    } else {
      y1.SetProcessingNormalized(1.0);
    }
    rig.Process();
    EXPECT_NEAR(m.AttackShape.GetCachedPoint(0).y, 1.0, 1e-12);
    // The top of "Attack" is 1 s: exp(-1 / (1 s x the frame rate)).
    const YDoubleValue& range = m.AttackParameter.GetDoubleValue();
    const double top = std::exp(-1.0 / (range.GetMax() * m.DynamicsBlock.SampleRate));
    EXPECT_NEAR(m.ColumnDetector(0).AttackCoefficient, top, 1e-12);
    // The far end kept the flat time (drawn in single precision).
    EXPECT_NEAR(m.ColumnDetector(YSpectralDynamics::ColumnCount - 1).AttackCoefficient, flat, 1e-6);
  }
}

// ---- settings ----

TEST(YSpectralDynamicsShapeParameters, MovedPointsComeBackWithTheSettings) {
  YXmlNode node;
  {
    ShapeParameterRig rig(true, true, true);
    ASSERT_NE(rig.Module, nullptr);
    YSpectralDynamics& m = rig.M();
    // The custom shape is stored as drawn only while it is the curve in use.
    m.EnabledCustomShape = true;
    m.ResetCustomShape();
    rig.Plugin().SetParameterFromHost(0, rig.IndexOf(m.ShapeParameters[0].GetParameter(1)), 0.75);
    rig.Plugin().SetParameterFromHost(0, rig.IndexOf(m.ShapeParameters[3].GetParameter(5)), 0.3);
    rig.Plugin().SetParameterFromHost(0, rig.IndexOf(m.CustomShapeParameters.GetParameter(5)), 0.6);
    rig.Process();
    YSettingsArchive storing(YSettingsArchive::Storing, node);
    m.Store(storing);
  }
  ShapeParameterRig rig(true, true, true);
  ASSERT_NE(rig.Module, nullptr);
  YSpectralDynamics& m = rig.M();
  YSettingsArchive loading(0, node);
  m.Store(loading);
  struct Case {
    YEnvelopeParameters* set;
    const YEnvelope* shape;
    int32_t index;
    double normalized, number;
  } const cases[] = {
      {&m.ShapeParameters[0], &m.EQShape, 1, 0.75, -20.0},
      {&m.ShapeParameters[3], &m.ReleaseShape, 5, 0.3, 0.3},
      {&m.CustomShapeParameters, &m.CustomShape, 5, 0.6, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_NEAR(c.set->GetParameter(c.index).GetNormalized(), c.normalized, 1e-9);
    const int32_t point = c.index / 4;
    const double stored = c.index % 4 == 0 ? c.shape->GetPoint(point).x : c.shape->GetPoint(point).y;
    const double cached = c.index % 4 == 0 ? c.shape->GetCachedPoint(point).x : c.shape->GetCachedPoint(point).y;
    EXPECT_NEAR(stored, c.number, 1e-9);
    EXPECT_NEAR(cached, c.number, 1e-9);
  }
}

}  // namespace
