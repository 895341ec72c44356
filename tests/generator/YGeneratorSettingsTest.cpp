// The signal generator's settings document: the generator element, the
// "Harmonics" element, "Operations" and the embedded custom sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GeneratorTestSupport.h"
#include "ShellCommand.h"
#include "TestData.h"
#include "files/YFlacReader.h"
#include "files/YFlacWriter.h"
#include "generator/YSignalGenerator.h"
#include "presets/YNewPresetQuestion.h"
#include "system/SettingsTestSupport.h"
#include "system/StreamTestSupport.h"
#include "system/YMemoryStream.h"

using SettingsTest::Attributes;
using SettingsTest::AttributesOf;
using SettingsTest::Loading;
using SettingsTest::SetText;
using SettingsTest::Storing;

namespace {

constexpr int32_t kTable = YSignalGenerator::TableSize;
constexpr double Pi = 3.14159265358979323846;

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

YXmlNode& Child(YXmlNode& node, const char* name) {
  YXmlNode* child = node.FindSubItem(YString::FromCString(name));
  EXPECT_NE(child, nullptr) << name;
  return *child;
}

std::vector<std::string> Names(const YXmlNode& node) {
  std::vector<std::string> names;
  for (const auto& [name, value] : AttributesOf(node)) names.push_back(name);
  return names;
}

std::vector<float> RenderedTable(const YSignalGenerator& generator) {
  return std::vector<float>(generator.Table - 1, generator.Table + kTable + 2);
}

// A FLAC stream of a sine, `frames` long, by the framework's own encoder.
std::string FlacOfSine(int32_t frames) {
  YSampleBuffer buffer;
  buffer.Allocate(1, frames);
  for (int32_t i = 0; i < frames; ++i) buffer.GetChannel(0)[i] = float(0.5 * std::sin(2.0 * Pi * i / 64.0));
  YMemoryStream out;
  EncodeFlac(buffer, out);
  return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
}

void SetCustomSampleElement(YXmlNode& generatorElement, const std::string& bytes, bool flac) {
  YXmlNode& element = generatorElement.GetOrAddSubItem(YString("CustomSample"));
  element.SetValueData(bytes.data(), int64_t(bytes.size()), false);
  if (flac) element.SetAttribute(Key("flac"), YVariant(int8_t(1)));
}

// The custom sample's stored block as bytes.
std::string CustomSampleBytes(YXmlNode& generatorElement) {
  const YBuffer* block = Child(generatorElement, "CustomSample").GetValue().GetBlock();
  if (block == nullptr) return "";
  return std::string(reinterpret_cast<const char*>(block->GetData()), size_t(block->GetSize()));
}

// Every setting of the "Normal" mode away from its default.
void SetEverythingOffDefault(YSignalGenerator& g) {
  g.Normalize = false;
  g.Invert = true;
  g.InterpolateShapeChanges = false;
  g.Interpolate10 = false;
  g.Assignable = false;
  YShapeSettings& s = g.EditedShapeSettings;
  s.ShapePosition = 3.25;
  s.Smoothness = 0.3;
  s.EnvelopeDepth = 0.4;
  s.StepDepth = 0.35;
  s.CustomSampleDepth = 0.6;
  s.Phase = 0.1;
  s.Skew = -0.2;
  s.FullSkew = 0.3;
  s.Halve = -0.4;
  for (int32_t n = 0; n < YShapeSettings::HarmonicCount; ++n) {
    s.HarmonicLevels[n] = 0.1 * (n + 1);
    s.HarmonicPhases[n] = 0.05 * (n + 1);
  }
  for (int32_t k = 0; k < YShapeSettings::StepCapacity; ++k) s.StepValues[k] = std::sin(0.7 * k);
  s.PostEnable = true;
  s.PostWrap = true;
  s.PostScale = 1.5;
  s.PostAdd = 0.1;
  g.CustomShape.InsertPoint(2, std::make_unique<YEnvelopePoint>(0.5, 0.3, 0.2));
  g.CustomShape.Validate();
  g.SetStepItemCount(12);
  g.StepBaseLowest = false;
  g.StepQuantization = 4;
  for (int32_t k = 0; k < 12; ++k) g.StepTypes[k] = k % 5;
  g.Fundamental = 0.7;
  g.TransformEnable = true;
  g.TransformShape.InsertPoint(1, std::make_unique<YEnvelopePoint>(0.5, 0.7, 0.0));
  g.TransformShape.Validate();
  g.AmplitudeTransformEnable = true;
  g.AmplitudeShape.InsertPoint(1, std::make_unique<YEnvelopePoint>(0.0, 0.4, 0.3));
  g.AmplitudeShape.Validate();
  // Zero survives the 24-bit stream exactly; other values within 5e-7 (tested apart).
  g.CustomSampleLoaded = true;
  g.CurrentPreset.Id = YString("Shapes~Off default");
  g.CommitParameters();
  g.RenderTable();
}

// Restores the process-wide flag that loads set.
class HighlightGuard {
 public:
  HighlightGuard() : Saved(YSignalGenerator::ShowHighlightPosition) {}
  ~HighlightGuard() { YSignalGenerator::ShowHighlightPosition = Saved; }

 private:
  bool Saved;
};

// Lowers the loaders' memory cap: a decoder that tried to allocate much
// would raise instead.
class SmallAudioMemory {
 public:
  SmallAudioMemory() { SetAudioMemoryLimit(int64_t(1) << 18); }
  ~SmallAudioMemory() { SetAudioMemoryLimit(0); }
};

}  // namespace

// ---- the generator element ----

TEST(YGeneratorSettings, DefaultGeneratorWritesOnlyTheStepPresetMarker) {
  YSignalGenerator generator;
  YXmlNode node(YString("Signal"));
  generator.Store(Storing(node));
  EXPECT_EQ(AttributesOf(node), (Attributes{{"STEPPRESET", "0"}}));
  EXPECT_EQ(node.GetSubItemCount(), 0);

  generator.CurrentPreset.Id = YString("Basic~Sine");
  YXmlNode withPreset(YString("Signal"));
  generator.Store(Storing(withPreset));
  EXPECT_EQ(AttributesOf(withPreset), (Attributes{{"STEPPRESET", "0"}, {"CurrentPresetID", "Basic~Sine"}}));
}

TEST(YGeneratorSettings, LoadingAnEmptyElementGivesTheDefaults) {
  HighlightGuard guard;
  YSignalGenerator::ShowHighlightPosition = false;
  YSignalGenerator generator;
  SetEverythingOffDefault(generator);
  generator.Mode = YSignalGenerator::ModeHarmonics;
  generator.RenderPending = true;
  generator.AnalysisSource.Allocate(1, 100);
  YXmlNode node(YString("Signal"));
  generator.Store(Loading(node));

  const YSignalGenerator defaults;
  EXPECT_EQ(generator.Mode, YSignalGenerator::ModeNormal);
  EXPECT_TRUE(generator.Normalize);
  EXPECT_FALSE(generator.Invert);
  EXPECT_TRUE(generator.InterpolateShapeChanges);
  EXPECT_TRUE(generator.Interpolate10);
  EXPECT_TRUE(generator.Assignable);
  EXPECT_TRUE(YSignalGenerator::ShowHighlightPosition);
  EXPECT_EQ(generator.ActiveShapeSettings.ShapePosition, 5.0);
  EXPECT_TRUE(YSignalGenerator::IsDefaultCustomShape(generator.CustomShape));
  EXPECT_EQ(generator.GetStepItemCount(), 8);
  EXPECT_EQ(generator.ActiveShapeSettings.StepValues[31], -1.0);
  EXPECT_FALSE(generator.CustomSampleLoaded);
  EXPECT_FALSE(generator.TransformEnable);
  EXPECT_EQ(generator.AnalysisSource.GetFrames(), 0);
  EXPECT_FALSE(generator.RenderPending);
  EXPECT_TRUE(generator.CurrentPreset.Id.IsEmpty());
  EXPECT_EQ(RenderedTable(generator), RenderedTable(defaults));
}

TEST(YGeneratorSettings, LoadedValuesAreReadAsDesigned) {
  struct Case {
    const char* Name;
    std::function<void(YXmlNode&)> Build;
    std::function<void(const YSignalGenerator&)> Check;
  };
  const Case cases[] = {
      {"Smoothness 1.7 loads 1", [](YXmlNode& n) { SetText(n, "Smoothness", "1.7"); },
       [](const YSignalGenerator& g) { EXPECT_EQ(g.ActiveShapeSettings.Smoothness, 1.0); }},
      {"Smoothness -2 loads 0", [](YXmlNode& n) { SetText(n, "Smoothness", "-2"); },
       [](const YSignalGenerator& g) { EXPECT_EQ(g.ActiveShapeSettings.Smoothness, 0.0); }},
      {"value with a comma", [](YXmlNode& n) { SetText(n, "value", "7,5"); },
       [](const YSignalGenerator& g) { EXPECT_EQ(g.ActiveShapeSettings.ShapePosition, 7.5); }},
      {"Mode harmonics in lower case", [](YXmlNode& n) { SetText(n, "Mode", "harmonics"); },
       [](const YSignalGenerator& g) { EXPECT_EQ(g.Mode, YSignalGenerator::ModeHarmonics); }},
      {"Mode Harmonic is unknown", [](YXmlNode& n) { SetText(n, "Mode", "Harmonic"); },
       [](const YSignalGenerator& g) { EXPECT_EQ(g.Mode, YSignalGenerator::ModeNormal); }},
      {"Mode empty", [](YXmlNode& n) { SetText(n, "Mode", ""); },
       [](const YSignalGenerator& g) { EXPECT_EQ(g.Mode, YSignalGenerator::ModeNormal); }},
      {"Normalize 0", [](YXmlNode& n) { SetText(n, "Normalize", "0"); },
       [](const YSignalGenerator& g) { EXPECT_FALSE(g.Normalize); }},
      {"StepItemCount 0 is clamped", [](YXmlNode& n) { SetText(n.AddSubItem(YString("Step")), "StepItemCount", "0"); },
       [](const YSignalGenerator& g) { EXPECT_EQ(g.GetStepItemCount(), 2); }},
      {"StepItemCount 1000 is clamped",
       [](YXmlNode& n) {
         YXmlNode& step = n.AddSubItem(YString("Step"));
         SetText(step, "StepItemCount", "1000");
         SetText(step, "Item31", "0.25");
         SetText(step, "Types31", "3");
       },
       [](const YSignalGenerator& g) {
         EXPECT_EQ(g.GetStepItemCount(), 32);
         EXPECT_EQ(g.ActiveShapeSettings.StepValues[31], 0.25);
         EXPECT_EQ(g.StepTypes[31], 3);
       }},
      {"older Item child wins over the attribute",
       [](YXmlNode& n) {
         YXmlNode& step = n.AddSubItem(YString("Step"));
         SetText(step, "Item3", "0.9");
         SetText(step, "Item2", "0.25");
         SetText(step.AddSubItem(YString("Item3")), "value", "0,5");
       },
       [](const YSignalGenerator& g) {
         EXPECT_EQ(g.ActiveShapeSettings.StepValues[3], 0.5);
         EXPECT_EQ(g.ActiveShapeSettings.StepValues[2], 0.25);
         EXPECT_EQ(g.ActiveShapeSettings.StepValues[1], 1.0);  // missing items load 1
       }},
      {"STEPPRESET restores the pattern over items",
       [](YXmlNode& n) {
         SetText(n, "STEPPRESET", "7");
         SetText(n.AddSubItem(YString("Step")), "Item1", "0.5");
       },
       [](const YSignalGenerator& g) { EXPECT_EQ(g.ActiveShapeSettings.StepValues[1], -1.0); }},
      {"CurrentPresetID", [](YXmlNode& n) { SetText(n, "CurrentPresetID", "Pads~Warm"); },
       [](const YSignalGenerator& g) { EXPECT_EQ(GeneratorTest::Ascii(g.CurrentPreset.Name), "Warm"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    YSignalGenerator generator;
    YXmlNode node(YString("Signal"));
    c.Build(node);
    generator.Store(Loading(node));
    c.Check(generator);
  }
}

TEST(YGeneratorSettings, StepValuesOffThePatternOnlyBeyondTheCountStillWriteTheirItems) {
  YSignalGenerator generator;
  generator.EditedShapeSettings.StepValues[20] = 0.5;
  YXmlNode node(YString("Signal"));
  generator.Store(Storing(node));
  EXPECT_EQ(AttributesOf(node), Attributes{});
  EXPECT_EQ(AttributesOf(Child(node, "Step")),
            (Attributes{{"Item1", "-1"}, {"Item3", "-1"}, {"Item5", "-1"}, {"Item7", "-1"}}));
  YSignalGenerator loaded;
  loaded.Store(Loading(node));
  EXPECT_EQ(loaded.ActiveShapeSettings.StepValues[20], 1.0);
  EXPECT_EQ(loaded.ActiveShapeSettings.StepValues[7], -1.0);
}

TEST(YGeneratorSettings, EverySettingSurvivesAWriteAndARead) {
  YSignalGenerator generator;
  SetEverythingOffDefault(generator);
  YXmlNode node(YString("Signal"));
  generator.Store(Storing(node));
  EXPECT_EQ(Names(node),
            (std::vector<std::string>{"Normalize", "Invert", "InterpolateShapeChanges", "Interpolate10", "Assignable",
                                      "value", "Smoothness", "EnvelopeDepth", "CurrentPresetID"}));

  YSignalGenerator loaded;
  loaded.Store(Loading(node));
  EXPECT_EQ(RenderedTable(loaded), RenderedTable(generator));
  EXPECT_EQ(loaded.GetStepItemCount(), 12);
  EXPECT_EQ(loaded.StepQuantization, 4);
  EXPECT_EQ(loaded.StepTypes[11], 1);
  // Step items are read as text: twelve significant digits.
  EXPECT_NEAR(loaded.ActiveShapeSettings.StepValues[11], generator.EditedShapeSettings.StepValues[11], 1e-11);
  EXPECT_EQ(loaded.ActiveShapeSettings.CustomSampleDepth, 0.6);
  EXPECT_TRUE(loaded.CustomSampleLoaded);
  EXPECT_EQ(loaded.Fundamental, 0.7);
  EXPECT_EQ(loaded.TransformShape.GetPointCount(), 3);
  EXPECT_EQ(GeneratorTest::Ascii(loaded.CurrentPreset.Id), "Shapes~Off default");

  // The loaded generator writes the same document again.
  YXmlNode again(YString("Signal"));
  loaded.Store(Storing(again));
  EXPECT_EQ(again.CompareTree(node), 0);
}

TEST(YGeneratorSettings, HarmonicsModeSurvivesAWriteAndARead) {
  GeneratorTest::RandomStateGuard random;
  YSignalGenerator generator;
  generator.Mode = YSignalGenerator::ModeHarmonics;
  generator.SetCount(48);
  YHarmonics& h = generator.EditedHarmonics;
  h.Harmonicity = 0.8;
  h.Slope = 0.2;
  h.Fullness = 0.9;
  h.FundamentalMinimum = 0.1;
  h.SampleRatio = 0.4;
  h.Sharpen = 0.3;
  h.Noise = 0.2;
  h.Clean = 0.1;
  h.Compress = 0.5;
  h.Harmonize = 0.6;
  generator.Seed = 0x123456789A;
  generator.SamplePosition = 0.7;
  generator.SampleAveraging = 2.5;
  generator.DetectionMode = 1;
  generator.SampleFilePath = YString("/samples/voice.wav");
  generator.SampleAvailable = true;
  for (int32_t i = 0; i < 256; ++i) {
    h.Magnitudes[i] = float(1.0 / (i + 1));
    h.Phases[i] = float(std::fmod(0.37 * i, 1.0));
    generator.SampleMagnitudes[i] = float(0.5 / (i + 1));
    generator.SamplePhases[i] = float(std::fmod(0.11 * i, 1.0));
  }
  generator.CommitParameters();
  generator.RenderTable();
  YXmlNode node(YString("Signal"));
  generator.Store(Storing(node));
  EXPECT_EQ(AttributesOf(node), (Attributes{{"Mode", "Harmonics"}}));
  YXmlNode& harmonics = Child(node, "Harmonics");
  EXPECT_EQ(Names(harmonics),
            (std::vector<std::string>{"Count", "Harmonicity", "Slope", "Fullness", "FundamentalMinimum", "SampleRatio",
                                      "Seed", "SamplePosition", "SampleAveraging", "DetectionMode", "SampleFilePath",
                                      "SampleAvailable", "PostProcess.Sharpen", "PostProcess.Noise",
                                      "PostProcess.Clean", "PostProcess.Compress", "PostProcess.Harmonize"}));
  EXPECT_EQ(GeneratorTest::Ascii(harmonics.GetAttributeText(Key("DetectionMode"), YString())),
            "Accurate by detection");
  for (const char* block : {"Magnitudes", "Phases", "SampleMagnitudes", "SamplePhases"}) {
    float values[64];
    EXPECT_EQ(Child(harmonics, block).ReadValueData(values, sizeof(values), true, YXmlNode::ReadAvailable),
              int64_t(48 * sizeof(float)))
        << block;
  }

  YSignalGenerator loaded;
  loaded.Store(Loading(node));
  EXPECT_EQ(loaded.Mode, YSignalGenerator::ModeHarmonics);
  EXPECT_EQ(loaded.GetCount(), 48);
  EXPECT_EQ(loaded.Seed, 0x123456789A);
  EXPECT_EQ(loaded.SampleAveraging, 2.5);
  EXPECT_EQ(loaded.DetectionMode, 1);
  EXPECT_EQ(GeneratorTest::Ascii(loaded.SampleFilePath), "/samples/voice.wav");
  EXPECT_TRUE(loaded.SampleAvailable);
  EXPECT_EQ(loaded.SamplePhases[47], generator.SamplePhases[47]);
  EXPECT_EQ(loaded.SamplePhases[48], 0.0f);
  EXPECT_EQ(loaded.ActiveHarmonics.Harmonize, 0.6);
  EXPECT_EQ(RenderedTable(loaded), RenderedTable(generator));
}

// ---- "Harmonics" ----

TEST(YGeneratorSettings, HarmonicsBlocksAreReadLeniently) {
  struct Case {
    const char* Name;
    int32_t StoredCount;  // entries in the stored "Magnitudes" block
    const char* Count;    // the "Count" attribute
    int32_t ExpectedCount;
  };
  const Case cases[] = {
      {"same count", 32, "32", 32},
      {"block shorter than the count", 32, "64", 64},
      {"block longer than the count", 64, "16", 16},
      {"count beyond the arrays", 256, "100000", 256},
      {"negative count", 8, "-5", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<float> stored(size_t(c.StoredCount));
    for (int32_t i = 0; i < c.StoredCount; ++i) stored[size_t(i)] = float(i + 1);
    YXmlNode node(YString("Harmonics"));
    SetText(node, "Count", c.Count);
    node.AddSubItem(YString("Magnitudes")).SetValueData(stored.data(), int64_t(stored.size() * 4), true);
    YSignalGenerator generator;
    for (float& m : generator.EditedHarmonics.Magnitudes) m = -1.0f;
    for (float& p : generator.EditedHarmonics.Phases) p = -1.0f;
    generator.StoreHarmonics(Loading(node));
    EXPECT_EQ(generator.GetCount(), c.ExpectedCount);
    for (int32_t i = 0; i < 256; ++i) {
      const float expected = i >= c.ExpectedCount ? -1.0f : (i < c.StoredCount ? float(i + 1) : 0.0f);
      ASSERT_EQ(generator.ActiveHarmonics.Magnitudes[i], expected) << i;
      // No "Phases": zero phases for the count.
      ASSERT_EQ(generator.ActiveHarmonics.Phases[i], i < c.ExpectedCount ? 0.0f : -1.0f) << i;
    }
  }
}

TEST(YGeneratorSettings, CorruptHarmonicsBlocksGiveZeros) {
  YXmlNode node(YString("Harmonics"));
  SetText(node, "Count", "4");
  node.AddSubItem(YString("Magnitudes")).SetValue(YVariant(YString("$not base64 at all")));
  const char garbage[] = "\x78\x9c garbage that does not inflate";
  node.AddSubItem(YString("Phases")).SetValueData(garbage, sizeof(garbage), false);
  YSignalGenerator generator;
  for (float& m : generator.EditedHarmonics.Magnitudes) m = 0.5f;
  generator.StoreHarmonics(Loading(node));
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(generator.ActiveHarmonics.Magnitudes[i], 0.0f) << i;
  EXPECT_EQ(generator.ActiveHarmonics.Magnitudes[4], 0.5f);
}

TEST(YGeneratorSettings, OlderNumberedHarmonicsAreRead) {
  YXmlNode node(YString("Harmonics"));
  SetText(node, "Count", "2");
  SetText(node, "X0", "1");
  SetText(node, "Y0", "0,25");
  YSignalGenerator generator;
  generator.EditedHarmonics.Magnitudes[1] = 0.7f;
  generator.StoreHarmonics(Loading(node));
  EXPECT_EQ(generator.ActiveHarmonics.Magnitudes[0], 1.0f);
  EXPECT_EQ(generator.ActiveHarmonics.Phases[0], 0.25f);
  EXPECT_EQ(generator.ActiveHarmonics.Magnitudes[1], 0.0f);
  EXPECT_EQ(generator.ActiveHarmonics.Phases[1], 0.0f);
}

TEST(YGeneratorSettings, SampleHarmonicsDefaultsAndTheirOmissions) {
  YSignalGenerator generator;
  generator.SampleMagnitudes[0] = 0.5f;
  YXmlNode node(YString("Harmonics"));
  generator.StoreSampleHarmonics(Storing(node));
  EXPECT_EQ(Names(node), (std::vector<std::string>{"Harmonicity", "Slope", "Fullness", "FundamentalMinimum",
                                                   "SampleRatio", "Seed", "SamplePosition", "SampleFilePath"}));
  EXPECT_EQ(node.GetSubItemCount(), 0);

  // "DetectionMode" by name in any letter case; unknown and empty names give the default.
  struct Case {
    const char* Text;
    int32_t Mode;
  };
  for (const Case& c : {Case{"ACCURATE BY DETECTION", 1}, Case{"quick", 0}, Case{"Fast", 2}, Case{"", 2}}) {
    YXmlNode read(YString("Harmonics"));
    SetText(read, "DetectionMode", c.Text);
    generator.DetectionMode = 0;
    generator.StoreSampleHarmonics(Loading(read));
    EXPECT_EQ(generator.DetectionMode, c.Mode) << c.Text;
    EXPECT_FALSE(generator.SampleAvailable);
    EXPECT_EQ(generator.SampleMagnitudes[0], 0.5f);  // untouched without "SampleAvailable"
  }
}

// The stored blocks are zlib streams of little-endian floats in base64 text
// with "-" for "/": Python's zlib inflates ours, and ours reads Python's.
TEST(YGeneratorSettings, HarmonicsBlocksAgreeWithPythonsZlib) {
  // base64.b64encode(zlib.compress(struct.pack('<4f', 0, 0.25, 0.5, 0.75))) with "/" as "-".
  YSignalGenerator generator;
  YXmlNode python(YString("Harmonics"));
  SetText(python, "Count", "4");
  python.AddSubItem(YString("Magnitudes")).SetValue(YVariant(YString("$eJxjYACBBjsgYc-A4GAPAAk4AX0=")));
  generator.StoreHarmonics(Loading(python));
  EXPECT_EQ(generator.ActiveHarmonics.Magnitudes[0], 0.0f);
  EXPECT_EQ(generator.ActiveHarmonics.Magnitudes[1], 0.25f);
  EXPECT_EQ(generator.ActiveHarmonics.Magnitudes[2], 0.5f);
  EXPECT_EQ(generator.ActiveHarmonics.Magnitudes[3], 0.75f);

  const float magnitudes[4] = {1.0f, 0.5f, 0.25f, 0.125f};
  std::copy(magnitudes, magnitudes + 4, generator.EditedHarmonics.Magnitudes);
  YXmlNode node(YString("Harmonics"));
  generator.StoreHarmonics(Storing(node));
  const std::string text = GeneratorTest::Ascii(Child(node, "Magnitudes").GetValue().ToString());
  ASSERT_EQ(text[0], '$');
  if (RunCommand("/usr/bin/python3 -c 'import zlib' 2>/dev/null && echo yes") != "yes\n")
    GTEST_SKIP() << "Debian's python3 is not available";
  const std::string inflated = RunCommand(
      "/usr/bin/python3 -c \"import sys,zlib,base64; "
      "sys.stdout.write(zlib.decompress(base64.b64decode(sys.argv[1][1:].replace('-','/'))).hex())\" '" +
      text + "'");
  // struct.pack('<4f', 1, 0.5, 0.25, 0.125).hex()
  EXPECT_EQ(inflated, "0000803f0000003f0000803e0000003e");
}

// ---- "Operations" ----

TEST(YGeneratorSettings, OperationsKeepTheirAttributeOrder) {
  YSignalGenerator generator;
  SetEverythingOffDefault(generator);
  YXmlNode node(YString("Signal"));
  generator.StoreAdvancedSettings(Storing(node));
  YXmlNode& operations = Child(node, "Operations");
  EXPECT_EQ(Names(operations),
            (std::vector<std::string>{
                "Phase",          "Skew",           "FullSkew",       "Halve",           "PostEnable",
                "PostWrap",       "PostScale",      "PostAdd",        "TransformEnable", "AmplitudeTransformEnable",
                "Harmonic2",      "HarmonicPhase2", "Harmonic3",      "HarmonicPhase3",  "Harmonic4",
                "HarmonicPhase4", "Harmonic5",      "HarmonicPhase5", "Harmonic6",       "HarmonicPhase6",
                "Harmonic7",      "HarmonicPhase7", "Harmonic8",      "HarmonicPhase8",  "Fundamental"}));
  EXPECT_NE(operations.FindSubItem(YString("Transform")), nullptr);
  EXPECT_NE(operations.FindSubItem(YString("AmplitudeTransform")), nullptr);
  EXPECT_EQ(Names(Child(node, "CustomSample")), (std::vector<std::string>{"Depth", "flac"}));
}

TEST(YGeneratorSettings, OperationsAtTheirDefaultsLeaveNoElement) {
  struct Case {
    const char* Name;
    std::function<void(YSignalGenerator&)> Set;
    Attributes Expected;  // of "Operations"; empty: no element
  };
  const Case cases[] = {
      {"defaults", [](YSignalGenerator&) {}, {}},
      {"PostScale 0 is written",
       [](YSignalGenerator& g) { g.EditedShapeSettings.PostScale = 0.0; },
       {{"PostScale", "0"}}},
      {"a disabled curve is not written",
       [](YSignalGenerator& g) { g.TransformShape.InsertPoint(1, std::make_unique<YEnvelopePoint>(0.5, 0.9, 0.0)); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    YSignalGenerator generator;
    c.Set(generator);
    YXmlNode node(YString("Signal"));
    generator.StoreAdvancedSettings(Storing(node));
    YXmlNode* operations = node.FindSubItem(YString("Operations"));
    if (c.Expected.empty()) {
      EXPECT_EQ(node.GetSubItemCount(), 0);
    } else {
      ASSERT_NE(operations, nullptr);
      EXPECT_EQ(AttributesOf(*operations), c.Expected);
      EXPECT_EQ(operations->GetSubItemCount(), 0);
    }
  }
  // "PostScale" missing loads 1.
  YSignalGenerator generator;
  generator.EditedShapeSettings.PostScale = 0.0;
  YXmlNode empty(YString("Signal"));
  generator.StoreAdvancedSettings(Loading(empty));
  EXPECT_EQ(generator.ActiveShapeSettings.PostScale, 1.0);
}

// ---- "CustomSample" ----

TEST(YGeneratorSettings, CustomSampleStreamPassesDebiansFlacTools) {
  ASSERT_FALSE(RunCommand("command -v flac metaflac").empty()) << "the flac package (tools/packages.txt) is missing";
  YSignalGenerator generator;
  for (int32_t i = 0; i < kTable; ++i) generator.CustomSampleTable[i] = float(std::sin(2.0 * Pi * 3.0 * i / kTable));
  generator.CustomSampleTable[5] = 1.7f;  // beyond the 24-bit range: limited
  generator.CustomSampleTable[6] = NAN;
  generator.CustomSampleLoaded = true;
  YXmlNode node(YString("Signal"));
  generator.StoreAdvancedSettings(Storing(node));
  EXPECT_FALSE(Child(node, "CustomSample").GetValue().IsCompressed());
  const std::string bytes = CustomSampleBytes(node);
  ASSERT_EQ(bytes.substr(0, 4), "fLaC");

  StreamTest::TempFolder folder;
  const std::string path = folder.File("custom.flac");
  StreamTest::WriteFile(path, bytes);
  EXPECT_EQ(RunCommand("flac -s -t '" + path + "' 2>&1; echo $?"), "0\n");
  EXPECT_EQ(RunCommand("metaflac --show-channels --show-bps --show-sample-rate --show-total-samples '" + path + "'"),
            "1\n24\n48000\n8192\n");
  const std::string raw =
      RunCommand("flac -s -d -c --force-raw-format --endian=little --sign=signed '" + path + "' 2>/dev/null");
  ASSERT_EQ(raw.size(), size_t(kTable) * 3);
  auto sample = [&](int32_t i) {
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data()) + 3 * i;
    return int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
  };
  EXPECT_EQ(sample(5), 8388605);
  EXPECT_EQ(sample(6), 0);
  EXPECT_EQ(sample(100), int32_t(double(generator.CustomSampleTable[100]) * 8388605.0));
}

TEST(YGeneratorSettings, SoxSampleLoadsAndSurvivesARoundTrip) {
  const std::string sox = StreamTest::ReadFile(TestSourcePath("tests/generator/data/sine8192.flac").string());
  ASSERT_FALSE(sox.empty());
  YXmlNode node(YString("Signal"));
  SetCustomSampleElement(node, sox, true);
  SetText(Child(node, "CustomSample"), "Depth", "0,5");
  YSignalGenerator generator;
  generator.StoreAdvancedSettings(Loading(node));
  EXPECT_TRUE(generator.CustomSampleLoaded);
  EXPECT_EQ(generator.ActiveShapeSettings.CustomSampleDepth, 0.5);
  // sox's 24-bit samples (make_sample_fixtures.py), read as s x 256 / 2147483647.
  struct Row {
    int32_t Index;
    int32_t Sample;
  };
  for (const Row& r : {Row{0, 0}, Row{1, 434594}, Row{27, 7548816}, Row{4095, -1762453}, Row{8191, 3809056}})
    EXPECT_NEAR(generator.CustomSampleTable[r.Index], r.Sample * 256.0 / 2147483647.0, 1e-7) << r.Index;

  YXmlNode written(YString("Signal"));
  generator.StoreAdvancedSettings(Storing(written));
  YSignalGenerator reloaded;
  reloaded.StoreAdvancedSettings(Loading(written));
  for (int32_t i = 0; i < kTable; ++i)
    ASSERT_NEAR(reloaded.CustomSampleTable[i], generator.CustomSampleTable[i], 5e-7) << i;
}

// The custom sample's 32 kB exist only while a sample is loaded: a new
// generator has none, loading a sample makes them, and loading a document
// without one (or a reset) gives them back, the table reading zeros again.
TEST(YGeneratorSettings, CustomSampleTableHasMemoryOnlyWithASample) {
  const std::string sox = StreamTest::ReadFile(TestSourcePath("tests/generator/data/sine8192.flac").string());
  ASSERT_FALSE(sox.empty());
  YXmlNode withSample(YString("Signal"));
  SetCustomSampleElement(withSample, sox, true);
  YXmlNode without(YString("Signal"));

  YSignalGenerator generator;
  const YSignalGenerator& reader = generator;
  EXPECT_FALSE(reader.CustomSampleTable.HasStorage());
  EXPECT_EQ(reader.CustomSampleTable[100], 0.0f);
  EXPECT_FALSE(reader.CustomSampleTable.HasStorage());

  generator.Store(Loading(withSample));
  ASSERT_TRUE(generator.CustomSampleLoaded);
  EXPECT_TRUE(reader.CustomSampleTable.HasStorage());
  EXPECT_NEAR(reader.CustomSampleTable[27], 7548816 * 256.0 / 2147483647.0, 1e-7);

  generator.Store(Loading(without));
  EXPECT_FALSE(generator.CustomSampleLoaded);
  EXPECT_FALSE(reader.CustomSampleTable.HasStorage());
  EXPECT_EQ(*std::max_element(reader.CustomSampleTable.begin(), reader.CustomSampleTable.end()), 0.0f);
  EXPECT_EQ(*std::min_element(reader.CustomSampleTable.begin(), reader.CustomSampleTable.end()), 0.0f);

  generator.Store(Loading(withSample));
  generator.Reset(true);
  EXPECT_FALSE(reader.CustomSampleTable.HasStorage());
  // A stored sample round-trips from a generator that made its table anew.
  generator.Store(Loading(withSample));
  YXmlNode written(YString("Signal"));
  generator.Store(Storing(written));
  YSignalGenerator reloaded;
  reloaded.Store(Loading(written));
  EXPECT_TRUE(std::as_const(reloaded).CustomSampleTable.HasStorage());
  EXPECT_NEAR(std::as_const(reloaded).CustomSampleTable[27], reader.CustomSampleTable[27], 5e-7);
}

TEST(YGeneratorSettings, CustomSampleElementsOfOtherShapes) {
  std::vector<float> raw(kTable);
  for (int32_t i = 0; i < kTable; ++i) raw[size_t(i)] = float(i) / kTable - 0.5f;
  raw[1] = NAN;
  raw[2] = INFINITY;
  raw[3] = -2.0f;
  const std::string rawBytes(reinterpret_cast<const char*>(raw.data()), raw.size() * sizeof(float));
  struct Case {
    const char* Name;
    std::string Bytes;
    bool Flac;
    const char* Raised;
    std::function<void(const YSignalGenerator&)> Check;
  };
  const Case cases[] = {
      {"FLAC of 4096 frames", FlacOfSine(4096), true, "",
       [](const YSignalGenerator& g) {
         EXPECT_TRUE(g.CustomSampleLoaded);
         EXPECT_EQ(*std::max_element(g.CustomSampleTable.begin(), g.CustomSampleTable.end()), 0.0f);
       }},
      {"FLAC of 9000 frames", FlacOfSine(9000), true, "",
       [](const YSignalGenerator& g) {
         EXPECT_TRUE(g.CustomSampleLoaded);
         EXPECT_EQ(*std::max_element(g.CustomSampleTable.begin(), g.CustomSampleTable.end()), 0.0f);
       }},
      {"raw floats", rawBytes, false, "",
       [&raw](const YSignalGenerator& g) {
         EXPECT_EQ(g.CustomSampleTable[0], raw[0]);
         EXPECT_EQ(g.CustomSampleTable[1], 0.0f);
         EXPECT_EQ(g.CustomSampleTable[2], 1.0f);
         EXPECT_EQ(g.CustomSampleTable[3], -1.0f);
         EXPECT_EQ(g.CustomSampleTable[8191], raw[8191]);
       }},
      {"100 raw bytes", std::string(100, 'x'), false, "Value doesn't have correct format.",
       [](const YSignalGenerator& g) { EXPECT_EQ(g.CustomSampleTable[0], 0.25f); }},
      {"not FLAC", std::string(100, 'x'), true, "Could not load FLAC file.",
       [](const YSignalGenerator& g) { EXPECT_EQ(g.CustomSampleTable[0], 0.25f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    YXmlNode node(YString("Signal"));
    SetCustomSampleElement(node, c.Bytes, c.Flac);
    YSignalGenerator generator;
    std::fill(std::begin(generator.CustomSampleTable), std::end(generator.CustomSampleTable), 0.25f);
    EXPECT_EQ(StreamTest::RaisedMessage([&] { generator.StoreAdvancedSettings(Loading(node)); }), c.Raised);
    c.Check(generator);
  }
}

// Crafted elements: no crash, no hang, and nothing decoded beyond one table.
TEST(YGeneratorSettings, CraftedElementsLoadSafely) {
  SmallAudioMemory cap;
  // A FLAC stream whose STREAMINFO announces 2^31 frames.
  std::string announced = FlacOfSine(kTable);
  ASSERT_EQ(announced.substr(0, 4), "fLaC");
  announced[21] = char(announced[21] & 0xF0);
  announced[22] = char(0x80);
  announced[23] = announced[24] = announced[25] = 0;
  YXmlNode node(YString("Signal"));
  SetCustomSampleElement(node, announced, true);
  YSignalGenerator generator;
  const std::string message = StreamTest::RaisedMessage([&] { generator.Store(Loading(node)); });
  EXPECT_TRUE(message.empty() || message == "Could not load FLAC file.") << message;

  // A long stream is cut one frame after the table and gives silence.
  const std::string longer = FlacOfSine(kTable * 40);
  YXmlNode longNode(YString("Signal"));
  SetCustomSampleElement(longNode, longer, true);
  EXPECT_EQ(StreamTest::RaisedMessage([&] { generator.Store(Loading(longNode)); }), "");
  EXPECT_EQ(*std::max_element(generator.CustomSampleTable.begin(), generator.CustomSampleTable.end()), 0.0f);

  // Count 100000 with a large block, in the "Harmonics" element.
  YXmlNode harmonics(YString("Signal"));
  SetText(harmonics, "Mode", "Harmonics");
  YXmlNode& child = harmonics.AddSubItem(YString("Harmonics"));
  SetText(child, "Count", "100000");
  std::vector<float> many(100000, 0.5f);
  child.AddSubItem(YString("Magnitudes")).SetValueData(many.data(), int64_t(many.size() * 4), true);
  generator.Store(Loading(harmonics));
  EXPECT_EQ(generator.GetCount(), 256);
  EXPECT_EQ(generator.ActiveHarmonics.Magnitudes[255], 0.5f);
  for (int32_t i = -1; i <= kTable; ++i) ASSERT_TRUE(std::isfinite(generator.Table[i])) << i;
}

// ---- presets ----

TEST(YGeneratorSettings, PresetsStoreOnlyAfterTheNewPresetStep) {
  YSignalGenerator generator;
  generator.Invert = true;
  const YNewPresetQuestion before = SetNewPresetQuestion([](YPresetWindow*, YString&, YString&) { return false; });
  YXmlNode refused(YString("Preset"));
  EXPECT_FALSE(generator.SavePreset(refused, 0, nullptr, false, YString()));
  EXPECT_EQ(refused.GetAttributeCount(), 0);

  SetNewPresetQuestion([](YPresetWindow*, YString& name, YString&) {
    name = YString("Upside down");
    return true;
  });
  YXmlNode preset(YString("Preset"));
  EXPECT_TRUE(generator.SavePreset(preset, 0, nullptr, false, YString()));
  SetNewPresetQuestion(before);
  YString caption;
  EXPECT_TRUE(generator.ReadPresetName(preset, caption, nullptr));
  EXPECT_EQ(GeneratorTest::Ascii(caption), "Upside down");
  YSignalGenerator loaded;
  EXPECT_TRUE(loaded.LoadPreset(preset, nullptr));
  EXPECT_TRUE(loaded.Invert);
}
