// The spectral dynamics module: its factories and construction, the
// parameter tables of its panels with their texts, handlers and reduced
// edition marks, the shapes, and what the "Ex" form stores.

#include "modules/YSpectralDynamics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "XmlAttributes.h"
#include "modules/ModuleChainRig.h"
#include "modules/YProcessingModules.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YAudioPluginWithModules.h"
#include "plugin/YModuleType.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

YPluginCreationInfo CreationInfo(const char* product = "SpectralTests") {
  return YPluginCreationInfo(YString::FromCString(product), YString("Test"));
}

std::unique_ptr<YAudioPlugin> MakeModule(const char* product = "SpectralTests") {
  std::unique_ptr<YAudioPlugin> plugin = YSpectralDynamics::Create(CreationInfo(product));
  plugin->Initialize();
  return plugin;
}

YSpectralDynamics& As(std::unique_ptr<YAudioPlugin>& plugin) { return static_cast<YSpectralDynamics&>(*plugin); }

std::string Identifier(const YParameter& parameter) {
  return NarrowAscii(YString::FromString4(parameter.GetIdentifier()));
}

// ---- factories and construction ----

TEST(YSpectralDynamics, FactoriesAndTypeNames) {
  EXPECT_TRUE(RegisterProcessingModuleTypes());
  EXPECT_EQ(FindModuleTypeFactory("SpectralDyn"), &YSpectralDynamics::Create);
  EXPECT_EQ(FindModuleTypeFactory("SpectralDynEx"), &YSpectralDynamics::CreateEx);

  YAudioPluginWithModules host(CreationInfo());
  host.RegisterModuleTypes(false);
  struct Case {
    const char* name;
    bool nested;
  } const cases[] = {{"SpectralDynamics", true},    {"SpectralDyn", true},    {"SpectDyn", true},
                     {"SpectralDynamicsEx", false}, {"SpectralDynEx", false}, {"SpectDynEx", false}};
  for (const Case& c : cases) {
    const YModuleType* type = host.FindModuleType(YTextView(c.name, int32_t(std::strlen(c.name))));
    ASSERT_NE(type, nullptr) << c.name;
    EXPECT_EQ(NarrowAscii(type->Category), "Dynamics") << c.name;
    std::unique_ptr<YAudioPlugin> module = type->CreatePlugin(host.GetCreationInfo());
    ASSERT_NE(dynamic_cast<YSpectralDynamics*>(module.get()), nullptr) << c.name;
    EXPECT_EQ(module->IsNested(), c.nested) << c.name;
    EXPECT_EQ(NarrowAscii(module->GetClassName()), "YSpectralDynamics");
    EXPECT_EQ(NarrowAscii(module->GetCategory()), "Dynamics");
    EXPECT_EQ(module->InputBusCount, 2) << "main input and side-chain";
    EXPECT_EQ(module->Options.ModulatorCount, 0) << "modules make no modulators";
    EXPECT_EQ(module->Options.PreferredMultiParameterCount, c.nested ? 0 : 64) << c.name;
  }
}

TEST(YSpectralDynamics, ConstructionState) {
  std::unique_ptr<YAudioPlugin> plugin = YSpectralDynamics::Create(CreationInfo());
  YSpectralDynamics& m = As(plugin);
  EXPECT_EQ(m.CaptureFrames, -1);
  EXPECT_EQ(m.FFTSize, 0);
  EXPECT_EQ(m.DetectorInputMode, 0);
  for (double last : m.LastShapeValues) EXPECT_EQ(last, 1.7e308);
  for (const auto& buffer : m.SpectrumBuffers) {
    for (float v : buffer) ASSERT_EQ(v, -200.0f);
  }
  EXPECT_FALSE(m.ShowEqualizerGraph || m.ShowThresholdGraph || m.ShowAttackGraph || m.ShowReleaseGraph);
  EXPECT_EQ(m.MeterSmoothers[0].Decay, 0.9961013694701175);
  EXPECT_EQ(m.DynamicsBlock.LinkChannels, 1.0);
  EXPECT_TRUE(m.DynamicsBlock.TrueRMSEnabled);
  EXPECT_FALSE(m.DynamicsBlock.LookAheadActive);
}

// ---- parameters ----

TEST(YSpectralDynamics, ParameterTablesInPanelOrder) {
  struct Row {
    const char* identifier;
    const char* display;
    int type;
    double min, max, defaultValue;
  };
  constexpr int C = YParameter::TypeContinuous, S = YParameter::TypeSwitch, L = YParameter::TypeSelection,
                P = YParameter::TypePanelSwitch;
  const Row rows[] = {
      {"Spectrum", "Spectrum", P, 0, 0, 0},
      {"quality", "Quality", L, 0, 6, 4},
      {"resolution", "Resolution", C, 0.001, 0.05, 0.01},
      {"smooth", "Smoothness", C, 0, 0.2, 0.05},
      {"processingsmooth", "Naturality", C, 0, 0.2, 0.05},
      {"slope", "Slope", C, 0, 6, 3},
      {"usemaximum", "Use maximum frequency", S, 0, 1, 0},
      {"Link", "Link", S, 0, 1, 1},
      {"ApplyEQ", "Apply EQ", S, 0, 1, 1},
      {"", "Capture threshold", S, 0, 1, 0},
      {"DetectorInput", "Detector input", L, 0, 7, 0},
      {"General", "General parameters", P, 0, 0, 0},
      {"gain", "Input gain", C, -24, 24, 0},
      {"outputgain", "Output gain", C, -24, 24, 0},
      {"subgain", "Temp gain", C, -24, 24, 0},
      {"depth", "Dry/Wet", C, 0, 1, 1},
      {"ShapeMode", "Mode", L, 0, 2, 2},
      {"Invert", "Invert", S, 0, 1, 0},
      {"Detector", "Dynamic detection", P, 0, 0, 0},
      {"Attack", "Attack", C, 0, 1, 0.01},
      {"Release", "Release", C, 0.001, 5, 0.1},
      {"ReleaseMode", "Release mode", L, 0, 5, 0},
      {"Speed", "Auto speed", C, 0.001, 10, 1},
      {"PeakHold", "Peak hold", C, 0, 1, 0},
      {"RMSLength", "RMS length", C, 0, 0.1, 0.001},
      {"LookAhead", "Look-ahead", C, 0, 1, 0},
      {"Gate", "Gate", P, 0, 1, 0},
      {"gatethreshold", "Threshold", C, 0.01, 1, 0.02},
      {"gatesize", "Size", C, 0, 24, 6},
      {"gateknee", "Knee", C, 0, 1, 0.25},
      {"gatebottom", "Bottom", C, 0, 0.01, 0},
      {"Processor1", "Processor 1", P, 0, 1, 1},
      {"threshold1", "Threshold", C, 0.01, 1, 0.1},
      {"ratio1", "Ratio", C, 0.5, 5, 1.5},
      {"kneesize1", "Knee size", C, 0, 1, 0.25},
      {"range1", "Range", C, 1, 96, 96},
      {"Processor2", "Processor 2", P, 0, 1, 0},
      {"threshold2", "Threshold", C, 0.01, 1, 0.05},
      {"ratio2", "Ratio", C, 0.5, 5, 1.5},
      {"kneesize2", "Knee size", C, 0, 1, 0.25},
      {"range2", "Range", C, 1, 96, 96},
  };
  std::unique_ptr<YAudioPlugin> plugin = MakeModule();
  YSpectralDynamics& m = As(plugin);
  // The core's own parameters come first.
  const auto& parameters = m.GetParameters();
  int32_t first = 0;
  while (first < parameters.GetCount() && parameters[first] != &m.SpectrumPanel) ++first;
  ASSERT_EQ(parameters.GetCount() - first, int32_t(std::size(rows)));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    YParameter& parameter = *parameters[first + int32_t(i)];
    EXPECT_EQ(Identifier(parameter), row.identifier) << i;
    EXPECT_EQ(NarrowAscii(parameter.GetDisplayName(false)), row.display) << row.identifier;
    ASSERT_EQ(parameter.GetType(), row.type) << row.identifier;
    if (row.type == C) {
      auto& continuous = static_cast<YContinuousParameter&>(parameter);
      const YDoubleValue& value = continuous.GetDoubleValue();
      EXPECT_EQ(value.GetMin(), row.min) << row.identifier;
      EXPECT_EQ(value.GetMax(), row.max) << row.identifier;
      EXPECT_EQ(value.GetDefault(), row.defaultValue) << row.identifier;
      EXPECT_EQ(value.GetNumber(), row.defaultValue) << row.identifier;
      EXPECT_EQ(continuous.GetProcessingNumber(), row.defaultValue) << row.identifier;
      EXPECT_NEAR(value.GetInc(), (row.max - row.min) * 2.5e-4, 1e-15) << row.identifier;
    } else if (row.type == L) {
      auto& selection = static_cast<YSelectionParameter&>(parameter);
      EXPECT_EQ(selection.GetSelectionValue().GetCount() - 1, int32_t(row.max)) << row.identifier;
      EXPECT_EQ(selection.GetIndex(), int32_t(row.defaultValue)) << row.identifier;
    } else {
      EXPECT_EQ(parameter.GetNormalized(), row.defaultValue) << row.identifier;
    }
  }
  // The origins the panels set: bipolar controls draw from 0 dB, 1 : 1 and
  // no range limit.
  EXPECT_EQ(m.SlopeParameter.GetDoubleValue().GetOrigin(), 0.0);
  EXPECT_EQ(m.GateSizeParameter.GetDoubleValue().GetOrigin(), 0.0);
  EXPECT_DOUBLE_EQ(m.Ratio1Parameter.GetDoubleValue().GetOrigin(), 1.0 / 9.0);
}

TEST(YSpectralDynamics, ParameterSettingsAndHelpTexts) {
  std::unique_ptr<YAudioPlugin> plugin = MakeModule();
  YSpectralDynamics& m = As(plugin);
  // Ramps cut sub-blocks on the gains, mix, gate and processors.
  for (YParameter* p : {static_cast<YParameter*>(&m.InputGainParameter), static_cast<YParameter*>(&m.DryWetParameter),
                        static_cast<YParameter*>(&m.GateBottomParameter), static_cast<YParameter*>(&m.Range2Parameter),
                        static_cast<YParameter*>(&m.Ratio1Parameter)}) {
    EXPECT_NE(p->GetFlagsA() & YParameter::FlagSmoothRamp, 0) << Identifier(*p);
  }
  for (YParameter* p : {static_cast<YParameter*>(&m.AttackParameter), static_cast<YParameter*>(&m.SlopeParameter)}) {
    EXPECT_EQ(p->GetFlagsA() & YParameter::FlagSmoothRamp, 0) << Identifier(*p);
  }
  EXPECT_NE(m.LookAheadParameter.GetFlagsA() & YParameter::FlagImmediate, 0);
  EXPECT_EQ(m.LinkParameter.GetHostOrder(), 161100);
  EXPECT_EQ(m.ApplyEQParameter.GetHostOrder(), 141400);
  EXPECT_EQ(m.DetectorInputParameter.GetHostOrder(), 110600);
  EXPECT_EQ(m.InvertParameter.GetHostOrder(), 110600);
  EXPECT_EQ(m.CaptureThresholdParameter.GetHostOrder(), 150000);
  // The capture switch is never offered to the host nor stored.
  EXPECT_EQ(m.CaptureThresholdParameter.GetFlagsA() & YParameter::FlagAutomatable, 0);
  EXPECT_EQ(m.CaptureThresholdParameter.GetFlagsA() & YParameter::FlagMarksOwner, 0);
  EXPECT_FALSE(m.CaptureThresholdParameter.IsStored());
  EXPECT_EQ(m.QualityParameter.GetPresentation().Byte0, 4);
  EXPECT_EQ(m.ReleaseModeParameter.GetPresentation().Byte0, 4);
  EXPECT_EQ(NarrowAscii(m.InputGainParameter.GetDisplayName(false)), "Input gain");
  // Help texts named after descriptions are empty: the product registers none.
  EXPECT_TRUE(m.DetectorInputParameter.GetDescription().IsEmpty());
  EXPECT_TRUE(m.AttackParameter.GetDescription().IsEmpty());
  EXPECT_TRUE(m.Threshold1Parameter.GetDescription().IsEmpty());
  EXPECT_EQ(NarrowAscii(m.KneeSize2Parameter.GetDescription()), "<name>Knee size</name> defines size of the knee.");
  const uint8_t* colour = m.SpectrumPanel.GetPresentation().Colour;
  EXPECT_EQ(colour[0] | colour[1] << 8 | colour[2] << 16 | uint32_t(colour[3]) << 24, 0xFF007F1Bu);
}

TEST(YSpectralDynamics, TheSpectrumPanelsHelpNamesTheProductsMaker) {
  // F1 over the panel shows this text: it speaks of the vendor's own plug-ins.
  std::unique_ptr<YAudioPlugin> plugin = MakeModule();
  const std::string help = NarrowAscii(As(plugin).SpectrumPanel.GetDescription());
  EXPECT_NE(help.find("which is not true for most Corvane plugins containing a spectral analyser."), std::string::npos)
      << help;
  EXPECT_EQ(help.find("Brisbeck"), std::string::npos) << help;
}

TEST(YSpectralDynamics, DefaultsShowTheirTexts) {
  std::unique_ptr<YAudioPlugin> plugin = MakeModule();
  YSpectralDynamics& m = As(plugin);
  struct Case {
    YParameter* parameter;
    const char* text;
  } const cases[] = {
      {&m.Processor1Panel, "On"},
      {&m.Threshold1Parameter, "-40.0 dB"},
      {&m.Ratio1Parameter, "1.50 : 1"},
      {&m.KneeSize1Parameter, "25.0%"},
      {&m.Range1Parameter, "Off"},
      {&m.Processor2Panel, "Off"},
      {&m.GatePanel, "Off"},
      {&m.RMSLengthParameter, "Peak"},
      {&m.LookAheadParameter, "Off"},
      {&m.QualityParameter, "High"},
      {&m.SlopeParameter, "+3.00 dB"},
      {&m.DetectorInputParameter, "Input"},
      {&m.GateBottomParameter, "silence"},
      {&m.ShapeModeParameter, "Logarithmic"},
  };
  // Non-default values of the same parameters.
  m.RMSLengthParameter.GetDoubleValue().SetNumber(0.0);
  for (const Case& c : cases) EXPECT_EQ(NarrowAscii(c.parameter->GetValueText()), c.text) << Identifier(*c.parameter);
  m.Range1Parameter.GetDoubleValue().SetNumber(95.0);
  EXPECT_EQ(NarrowAscii(m.Range1Parameter.GetValueText()), "+95.00 dB");
  m.RMSLengthParameter.GetDoubleValue().SetNumber(0.01);
  EXPECT_EQ(NarrowAscii(m.RMSLengthParameter.GetValueText()), "10 ms");
  // A stored threshold of the product's chain.
  m.Threshold1Parameter.GetDoubleValue().SetNumber(0.0111835937925);
  EXPECT_EQ(NarrowAscii(m.Threshold1Parameter.GetValueText()), "-78.1 dB");
  // Threshold positions follow the quartic curve, resolutions the square one.
  EXPECT_DOUBLE_EQ(m.GateThresholdParameter.GetDoubleValue().FromNormalized(0.5), 0.01 + 0.99 / 16.0);
  EXPECT_DOUBLE_EQ(m.ResolutionParameter.GetDoubleValue().FromNormalized(0.5), 0.001 + 0.049 / 4.0);
  EXPECT_DOUBLE_EQ(m.Ratio2Parameter.GetDoubleValue().FromNormalized(0.5), 1.625);
}

TEST(YSpectralDynamics, ReducedEditionMarks) {
  struct Case {
    const char* product;
    int marked;
  } const cases[] = {{"Wendlebury", 15}, {"wendlebury", 0}, {"Scarrowden", 5}, {"Tarnwick", 0}, {"Wendleburyx", 0}};
  for (const Case& c : cases) {
    std::unique_ptr<YAudioPlugin> plugin = MakeModule(c.product);
    YSpectralDynamics& m = As(plugin);
    int marked = 0;
    for (YParameter* parameter : m.GetParameters()) marked += parameter->GetPresentation().Byte1 & 1;
    EXPECT_EQ(marked, c.marked) << c.product;
    EXPECT_EQ(m.ReducedEdition, c.marked == 15) << c.product;
    if (c.marked > 0) {
      EXPECT_EQ(m.Range2Parameter.GetPresentation().Byte1 & 1, 1) << c.product;
      EXPECT_EQ(m.Processor2Panel.GetPresentation().Byte1 & 1, 1) << c.product;
    }
  }
}

TEST(YSpectralDynamics, ShapesAndCustomShape) {
  std::unique_ptr<YAudioPlugin> plugin = MakeModule();
  YSpectralDynamics& m = As(plugin);
  struct Case {
    YEnvelope* shape;
    double minY, maxY;
    bool drawing;
  } const cases[] = {{&m.EQShape, -80, 0, false},
                     {&m.ThresholdShape, -80, 0, true},
                     {&m.AttackShape, 0, 1, true},
                     {&m.ReleaseShape, 0, 1, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.shape->MinX, 1.3010299956639813);
    EXPECT_EQ(c.shape->MaxX, 4.301029995663981);
    EXPECT_EQ(c.shape->MinY, c.minY);
    EXPECT_EQ(c.shape->MaxY, c.maxY);
    EXPECT_EQ(c.shape->DrawingMode, c.drawing);
  }
  ASSERT_EQ(m.EQShape.GetPointCount(), 2);
  EXPECT_EQ(m.EQShape.GetPoint(0).y, 0.0);
  EXPECT_EQ(m.EQShape.GetPoint(1).x, 4.301029995663981);

  // The custom shape is the identity line, locked by the module.
  ASSERT_EQ(m.CustomShape.GetPointCount(), 2);
  EXPECT_EQ(m.CustomShape.GetPoint(0).x, 0.0);
  EXPECT_EQ(m.CustomShape.GetPoint(0).y, 0.0);
  EXPECT_EQ(m.CustomShape.GetPoint(1).x, 1.0);
  EXPECT_EQ(m.CustomShape.GetPoint(1).y, 1.0);
  EXPECT_EQ(m.CustomShape.GetLock(), &m.GetProcessingLock());
  m.CustomShape.Reset(0.5, 0.5);
  const int32_t stamp = m.CustomShape.GetChangeStamp();
  m.ResetCustomShape();
  EXPECT_NE(m.CustomShape.GetChangeStamp(), stamp);
  EXPECT_EQ(m.CustomShape.GetPoint(1).y, 1.0);
  // A change of the custom shape asks for the update hook.
  m.UpdatePending.store(false);
  m.CustomShape.FireChange(nullptr, -1);
  EXPECT_TRUE(m.UpdatePending.load());
  EXPECT_FALSE(m.Expander1 || m.Expander2 || m.EnabledCustomShape);
  EXPECT_TRUE(m.TrueHold);
  EXPECT_EQ(m.AttackMode, 3);
  EXPECT_EQ(m.ReleaseMode, 3);
}

TEST(YSpectralDynamics, OnlyTheExFormStoresTheSettingsVersion) {
  for (bool ex : {false, true}) {
    std::unique_ptr<YAudioPlugin> plugin = ex ? YSpectralDynamics::CreateEx(CreationInfo())
                                              : YSpectralDynamics::Create(CreationInfo());
    plugin->Initialize();
    EXPECT_EQ(plugin->Options.MultiParameterCount, ex ? 64 : 4);
    As(plugin).Threshold1Parameter.GetDoubleValue().SetNumber(0.0111835937925);
    YXmlNode node;
    YSettingsArchive storing(YSettingsArchive::Storing, node);
    plugin->Store(storing);
    const std::string line = AttributeLine(node);
    EXPECT_EQ(line.find("Version=133376") != std::string::npos, ex) << line;
    EXPECT_NE(line.find("#threshold1=0.0111835937925"), std::string::npos) << line;
    EXPECT_EQ(line.find("#ratio1"), std::string::npos) << line;
    EXPECT_EQ(line.find("Capture"), std::string::npos) << line;
  }
}

// A stored "LookAheadDelay" sizes look-ahead lines until the next update: a
// crafted or damaged value is held to what "Look-ahead" gives at the rate,
// and only the processed channels' records get lines at all.
TEST(YSpectralDynamics, AStoredLookAheadDelayNeverSizesMoreThanTheParameterAllows) {
  constexpr double Rate = 48000.0;
  const int32_t longest = int32_t(std::lround(Rate * 1.0));  // "Look-ahead" goes up to 1 s
  const int32_t stored[] = {2147483647, 100000000, 1048576, -5, 64};
  for (int32_t value : stored) {
    SCOPED_TRACE(value);
    std::unique_ptr<YAudioPlugin> plugin = YSpectralDynamics::Create(CreationInfo());
    plugin->Initialize();
    YSpectralDynamics& m = As(plugin);
    m.HostSampleRate = Rate;
    m.HostChannels = 2;
    m.BufferChannelCount = 2;
    m.MaxBlockLength = 256;
    m.Setup();
    YXmlNode node;
    YSettingsArchive storing(YSettingsArchive::Storing, node);
    plugin->Store(storing);
    node.SetAttribute(YHashedName::FromAscii("LookAheadDelay"), YVariant(value));
    YSettingsArchive loading(0, node);
    plugin->Store(loading);
    EXPECT_GE(m.DynamicsBlock.LookAheadDelay, 0);
    EXPECT_LE(m.DynamicsBlock.LookAheadDelay, longest);
    if (value >= 0 && value <= longest) {
      EXPECT_EQ(m.DynamicsBlock.LookAheadDelay, value);
    }
    m.Setup();
    const int32_t lines = m.ProcessedChannelCount;
    ASSERT_GE(lines, 1);
    // Only the processed channels' column detectors hold look-ahead lines.
    ASSERT_EQ(m.DetectorChannels.GetCount(), std::min(lines, m.GetColumnDetectorCount()));
    for (int32_t i = 0; i < m.DetectorChannels.GetCount(); ++i) {
      ASSERT_LE(m.DetectorChannels[i].LookAheadLine.GetBuffer().Capacity(), 4 * (longest + 2)) << i;
    }
  }
}

}  // namespace

namespace {

TEST(YSpectralDynamics, HostNamesJoinModulePanelAndParameter) {
  ModuleChainRig rig(CreationInfo());
  YAudioPluginModular& plugin = rig.Plugin;
  auto* placed = dynamic_cast<YSpectralDynamics*>(rig.PlaceModule("SpectralDyn"));
  ASSERT_NE(placed, nullptr);
  YSpectralDynamics& module = *placed;
  plugin.ClearParameters();
  plugin.BuildParameterList(true);
  // The names the product's macro parameters address.
  struct Case {
    YParameter* parameter;
    const char* name;
  } const cases[] = {
      {&module.SlopeParameter, "SpectralDynamics 1 - Spectrum - Slope"},
      {&module.DryWetParameter, "SpectralDynamics 1 - General parameters - Dry/Wet"},
      {&module.ShapeModeParameter, "SpectralDynamics 1 - General parameters - Mode"},
      {&module.TempGainParameter, "SpectralDynamics 1 - General parameters - Temp gain"},
      {&module.RMSLengthParameter, "SpectralDynamics 1 - Dynamic detection - RMS length"},
      {&module.Threshold1Parameter, "SpectralDynamics 1 - Processor 1 - Threshold"},
      {&module.Ratio1Parameter, "SpectralDynamics 1 - Processor 1 - Ratio"},
  };
  for (const Case& c : cases) {
    const int32_t index = plugin.IndexOfParameter(c.parameter);
    ASSERT_GE(index, 0) << c.name;
    EXPECT_EQ(NarrowAscii(plugin.GetHostParameterName(index, true)), c.name);
    EXPECT_EQ(plugin.FindParameter(YString::FromCString(c.name)), index) << c.name;
  }
  EXPECT_LT(plugin.IndexOfParameter(&module.CaptureThresholdParameter), 0) << "never offered to the host";
}

}  // namespace
