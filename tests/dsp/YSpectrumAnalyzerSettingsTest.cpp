// The analyzer's settings node: what a save of load defaults writes, the
// older keys, keyword names, the curve types, the comparison, the source
// forced without a source choice, colours, empty envelopes, the ranges a
// load holds values to, a full round trip, and the saved text read by
// xmllint and by Python's base64 and numpy.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ShellCommand.h"
#include "XmlAttributes.h"
#include "core/YVariant.h"
#include "dsp/YSpectrumAnalyzer.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YSpectrumAnalyzerSettingsTest {

// Writes an empty "Zoom" sub-item, as the editor side's range does.
struct ZoomDisplay final : YSpectrumAnalyzerDisplay {
  void SerializeZoom(const YSettingsArchive& archive) override { archive.GetNode().GetOrAddSubItem(YString("Zoom")); }
  void BuildLevelGrid(double, double, int32_t) override {}
};

void Save(YSpectrumAnalyzer& analyzer, YXmlNode& node) {
  analyzer.SerializeSettings(YSettingsArchive(YSettingsArchive::Storing, node));
}

void Load(YSpectrumAnalyzer& analyzer, YXmlNode& node) { analyzer.SerializeSettings(YSettingsArchive(0, node)); }

// The document's text, written with single quotes for readability.
void Parse(YXmlNode& node, const char* text) {
  std::string xml(text);
  std::replace(xml.begin(), xml.end(), '\'', '"');
  LoadXmlTextFromString(node, YString::FromCString(xml.c_str()));
}

std::vector<std::string> AttributeNames(const YXmlNode& node) {
  std::vector<std::string> names;
  for (const YXmlAttribute* a = node.GetAttributes().GetFirst(); a; a = a->GetNext()) {
    names.push_back(NarrowAscii(YString(a->GetName().GetName())));
  }
  return names;
}

std::vector<std::string> SubItemNames(const YXmlNode& node) {
  std::vector<std::string> names;
  for (const YXmlNode* n = node.GetFirstSubItem(); n; n = n->GetNext()) names.push_back(NarrowAscii(n->GetName()));
  return names;
}

YString Text(const YXmlNode& node, const char* key) {
  return node.GetAttributeText(YHashedName::FromAscii(key), YString("(missing)"));
}

// An analyzer whose values are all the load defaults, with a source choice.
void SetLoadDefaults(YSpectrumAnalyzer& analyzer) {
  analyzer.Options |= YSpectrumAnalyzer::InputSource;
  analyzer.Source = 3;
  analyzer.Smoothness = 0.01;
  analyzer.RainbowEnabled = false;
  analyzer.CurveStyles[0].Peaks = false;
  analyzer.CurveStyles[0].ShowColorValues = false;
}

TEST(YSpectrumAnalyzerSettingsTest, SavingLoadDefaultsWritesOnlyTheAlwaysWrittenKeys) {
  YSpectrumAnalyzer analyzer;
  ZoomDisplay zoom;
  analyzer.SetDisplay(&zoom);
  SetLoadDefaults(analyzer);
  YXmlNode node(YString("Analyzer"));
  Save(analyzer, node);
  EXPECT_EQ(AttributeNames(node), (std::vector<std::string>{"WindowType", "AxisColor", "GridColor"}));
  EXPECT_EQ(Text(node, "WindowType"), YString("Hann"));
  EXPECT_EQ(Text(node, "AxisColor"), YString("00000000"));
  EXPECT_EQ(SubItemNames(node), (std::vector<std::string>{"SmoothnessEnv", "Zoom", "Prefiltering", "AP0"}));
  const YXmlNode* ap0 = node.FindSubItem(YString("AP0"));
  ASSERT_NE(ap0, nullptr);
  EXPECT_EQ(AttributeNames(*ap0), (std::vector<std::string>{"Enabled"}));
  EXPECT_EQ(node.FindSubItem(YString("Prefiltering"))->GetAttributeCount(), 0);
}

TEST(YSpectrumAnalyzerSettingsTest, ANewAnalyzerWritesItsConstructorValuesThatDifferFromTheLoadDefaults) {
  YSpectrumAnalyzer analyzer;
  analyzer.Options |= YSpectrumAnalyzer::InputSource;
  YXmlNode node(YString("Analyzer"));
  Save(analyzer, node);
  EXPECT_EQ(Text(node, "Source"), YString("1"));
  EXPECT_EQ(NarrowAscii(Text(node, "Smoothness")).substr(0, 4), "0.05");
  EXPECT_EQ(Text(node, "RainbowEnabled"), YString("1"));
  const YXmlNode* ap0 = node.FindSubItem(YString("AP0"));
  ASSERT_NE(ap0, nullptr);
  EXPECT_EQ(AttributeNames(*ap0), (std::vector<std::string>{"Enabled", "Peaks", "ShowColorValues"}));

  // Loading a node without them gives the load defaults.
  YXmlNode empty(YString("Analyzer"));
  Load(analyzer, empty);
  EXPECT_EQ(analyzer.Source, 3);
  EXPECT_DOUBLE_EQ(analyzer.Smoothness, 0.01);
  EXPECT_FALSE(analyzer.RainbowEnabled);
  EXPECT_FALSE(analyzer.CurveStyles[0].Peaks);
  EXPECT_TRUE(analyzer.CurveEnabled[0]);
  // The load rebuilt the smoothing for 0.01 x 1024 columns.
  EXPECT_NEAR(analyzer.GetSmoothing().GetMaxWidth(), 10.24, 1e-9);
}

TEST(YSpectrumAnalyzerSettingsTest, OlderSizesInSamplesReplaceThePowers) {
  struct Case {
    const char* Xml;
    int32_t FFTSizePow;
    int32_t OverlapPow;
  };
  const Case cases[] = {
      {"<a FFTSize='1000'/>", 9, 2},
      {"<a FFTSizePow='10' FFTSize='4096'/>", 12, 2},
      {"<a Overlap='8'/>", 12, 3},
      {"<a FFTSizePow='10' OverlapPow='1'/>", 10, 1},
      // Below 2 the older size converts to 0, which the load holds to 2^8.
      {"<a FFTSize='1'/>", 8, 2},
      {"<a FFTSize='0'/>", 8, 2},
  };
  for (const Case& c : cases) {
    YSpectrumAnalyzer analyzer;
    YXmlNode node;
    Parse(node, c.Xml);
    Load(analyzer, node);
    EXPECT_EQ(analyzer.FFTSizePow, c.FFTSizePow) << c.Xml;
    EXPECT_EQ(analyzer.OverlapPow, c.OverlapPow) << c.Xml;
  }
  EXPECT_EQ(YSpectrumAnalyzer::LegacyPow(1000), 9);
  EXPECT_EQ(YSpectrumAnalyzer::LegacyPow(4096), 12);
  EXPECT_EQ(YSpectrumAnalyzer::LegacyPow(1), 0);
  EXPECT_EQ(YSpectrumAnalyzer::LegacyPow(0), 0);
  EXPECT_EQ(YSpectrumAnalyzer::LegacyPow(-5), 0);
}

TEST(YSpectrumAnalyzerSettingsTest, EnumerationsLoadByNameAndUnknownNamesLoadTheDefault) {
  struct Case {
    const char* Xml;
    int32_t ChannelMode;
    int32_t WindowType;
  };
  const Case cases[] = {
      {"<a AnalyzerChannelMode='LEFT AND RIGHT' WindowType='blackman'/>", 3, 3},
      {"<a AnalyzerChannelMode='Stereo' WindowType='Triangle'/>", 2, 2},
      {"<a AnalyzerChannelMode='' WindowType=''/>", 2, 2},
      {"<a AnalyzerChannelMode='Right'/>", 1, 2},
  };
  for (const Case& c : cases) {
    YSpectrumAnalyzer analyzer;
    analyzer.ChannelMode = 0;
    analyzer.WindowType = 0;
    YXmlNode node;
    Parse(node, c.Xml);
    Load(analyzer, node);
    EXPECT_EQ(analyzer.ChannelMode, c.ChannelMode) << c.Xml;
    EXPECT_EQ(analyzer.WindowType, c.WindowType) << c.Xml;
  }
  YSpectrumAnalyzer analyzer;
  analyzer.ChannelMode = 3;
  YXmlNode node(YString("a"));
  Save(analyzer, node);
  EXPECT_EQ(Text(node, "AnalyzerChannelMode"), YString("Left and right"));
}

TEST(YSpectrumAnalyzerSettingsTest, CurveZeroIsEnabledOnlyWhenNoCurveIs) {
  struct Case {
    const char* Xml;
    bool Enabled[4];
  };
  const Case cases[] = {
      {"<a><AP0/><AP1 Fill='0.5'/><AP2/><AP3/></a>", {true, false, false, false}},
      {"<a/>", {true, false, false, false}},
      {"<a><AP2 Enabled='1'/></a>", {false, false, true, false}},
      {"<a><AP1 Enabled='1'/><AP3 Enabled='1'/></a>", {false, true, false, true}},
  };
  for (const Case& c : cases) {
    YSpectrumAnalyzer analyzer;
    YXmlNode node;
    Parse(node, c.Xml);
    Load(analyzer, node);
    for (int32_t t = 0; t < 4; ++t) EXPECT_EQ(analyzer.CurveEnabled[t], c.Enabled[t]) << c.Xml << t;
    // Empty AP items are removed again; AP1 with a fill stays.
    EXPECT_EQ(node.FindSubItem(YString("AP0")), nullptr) << c.Xml;
  }
}

TEST(YSpectrumAnalyzerSettingsTest, TheOlderComparisonSwitchReplacesTheNewerOne) {
  std::vector<float> stored(1024, 0.125f);
  struct Case {
    const char* Xml;
    bool Enabled;
    float Line0;
  };
  const Case cases[] = {
      {"<a ShowComparison='1'/>", true, 0.125f},
      {"<a ShowComparison='0' ComparisonEnable='1'/>", false, 0.0f},
      {"<a ComparisonEnable='1'/>", true, 0.125f},
  };
  for (const Case& c : cases) {
    YSpectrumAnalyzer analyzer;
    YXmlNode node;
    Parse(node, c.Xml);
    node.AddSubItem(YString("Comparison")).SetValueData(stored.data(), 4096, false);
    Load(analyzer, node);
    EXPECT_EQ(analyzer.ComparisonEnabled, c.Enabled) << c.Xml;
    EXPECT_EQ(analyzer.ComparisonLine[0], c.Line0) << c.Xml;
    EXPECT_EQ(analyzer.ComparisonLine[1023], c.Line0) << c.Xml;
  }
}

TEST(YSpectrumAnalyzerSettingsTest, WithoutASourceChoiceTheSourceEndsAtZero) {
  YSpectrumAnalyzer analyzer;
  ASSERT_EQ(analyzer.Options & (YSpectrumAnalyzer::InputSource | YSpectrumAnalyzer::SideChainSource), 0);
  YXmlNode node;
  Parse(node, "<a Source='4'/>");
  Load(analyzer, node);
  EXPECT_EQ(analyzer.Source, 0);

  // A save writes the value the field held, then leaves 0.
  analyzer.Source = 1;
  YXmlNode saved(YString("a"));
  Save(analyzer, saved);
  EXPECT_EQ(Text(saved, "Source"), YString("1"));
  EXPECT_EQ(analyzer.Source, 0);
  YXmlNode again(YString("a"));
  Save(analyzer, again);
  EXPECT_EQ(Text(again, "Source"), YString("0"));

  // With a source choice the loaded value stays.
  analyzer.Options |= YSpectrumAnalyzer::SideChainSource;
  Load(analyzer, node);
  EXPECT_EQ(analyzer.Source, 4);
}

TEST(YSpectrumAnalyzerSettingsTest, ColoursAndEmptyEnvelopes) {
  YSpectrumAnalyzer analyzer;
  analyzer.GridColor = 0x12345678;
  analyzer.Palette[2] = 0xFF000000;
  YXmlNode node;
  Parse(node, "<a AxisColor='FF0000'><SmoothnessEnv/><Prefiltering/><Colors Color1='00FF00'/></a>");
  Load(analyzer, node);
  EXPECT_EQ(analyzer.AxisColor, 0xFFFF0000u);
  EXPECT_EQ(analyzer.GridColor, 0u);
  EXPECT_EQ(analyzer.Palette[1], 0xFF00FF00u);
  // An entry the stored palette leaves out keeps its colour.
  EXPECT_EQ(analyzer.Palette[2], 0xFF000000u);

  YEnvelope& smoothness = analyzer.GetSmoothing().GetEnvelope();
  ASSERT_EQ(smoothness.GetPointCount(), 2);
  EXPECT_EQ(smoothness.GetPoint(0).y, 1.0);
  EXPECT_EQ(smoothness.GetPoint(1).y, 0.0);
  ASSERT_EQ(analyzer.Prefilter.GetPointCount(), 2);
  EXPECT_TRUE(analyzer.Prefilter.IsConstant(0.0));
  EXPECT_EQ(analyzer.Depth, 1.0);
  EXPECT_NEAR(analyzer.Prefilter.MinX, 1.30103, 1e-5);

  // A missing palette loads the defaults; a default palette is not written.
  YXmlNode bare;
  Parse(bare, "<a/>");
  Load(analyzer, bare);
  EXPECT_EQ(analyzer.Palette[1], YSpectrumAnalyzer::DefaultPalette[1]);
  YXmlNode saved(YString("a"));
  Save(analyzer, saved);
  EXPECT_EQ(saved.FindSubItem(YString("Colors")), nullptr);
  EXPECT_EQ(saved.FindSubItem(YString("Sonogram")), nullptr);
  EXPECT_EQ(saved.FindSubItem(YString("Comparison")), nullptr);
  // A load leaves the taken sub-items behind, only AP items and "Sonogram" go.
  EXPECT_NE(bare.FindSubItem(YString("SmoothnessEnv")), nullptr);
  EXPECT_EQ(bare.FindSubItem(YString("Sonogram")), nullptr);
}

TEST(YSpectrumAnalyzerSettingsTest, ALoadHoldsSizesAndRangesToWhatTheAnalyzerCanUse) {
  struct Case {
    const char* Xml;
    int32_t FFTSizePow, OverlapPow, ResolutionDb, ViewType, Source;
    double AverageLength, Decay;
  };
  const Case cases[] = {
      // Beyond every range: each value to its end.
      {"<a FFTSizePow='40' OverlapPow='-3' ResolutiondB='-2000000000' ViewType='7' Source='9' "
       "AverageLength='1e9' Decay='5'/>",
       15, 0, -200, 2, 5, 60.0, 1.0},
      {"<a FFTSizePow='-1' OverlapPow='9' ResolutiondB='30' ViewType='-1' Source='-4' AverageLength='-2' "
       "Decay='-1'/>",
       8, 4, -6, 0, 0, 0.0, 0.0},
      // Inside the ranges: unchanged.
      {"<a FFTSizePow='14' OverlapPow='4' ResolutiondB='-120' ViewType='1' Source='5' AverageLength='12.5' "
       "Decay='0.9'/>",
       14, 4, -120, 1, 5, 12.5, 0.9},
      {"<a FFTSizePow='8' OverlapPow='0' ResolutiondB='-6' ViewType='2' Source='0' AverageLength='60' Decay='1'/>", 8,
       0, -6, 2, 0, 60.0, 1.0},
  };
  for (const Case& c : cases) {
    YSpectrumAnalyzer analyzer;
    analyzer.Options |= YSpectrumAnalyzer::InputSource | YSpectrumAnalyzer::SideChainSource;
    YXmlNode node;
    Parse(node, c.Xml);
    Load(analyzer, node);
    EXPECT_EQ(analyzer.FFTSizePow, c.FFTSizePow) << c.Xml;
    EXPECT_EQ(analyzer.OverlapPow, c.OverlapPow) << c.Xml;
    EXPECT_EQ(analyzer.ResolutionDb, c.ResolutionDb) << c.Xml;
    EXPECT_EQ(analyzer.ViewType, c.ViewType) << c.Xml;
    EXPECT_EQ(analyzer.Source, c.Source) << c.Xml;
    EXPECT_DOUBLE_EQ(analyzer.AverageLength, c.AverageLength) << c.Xml;
    EXPECT_DOUBLE_EQ(analyzer.Decay, c.Decay) << c.Xml;
    // The held values set the analyzer up.
    analyzer.Setup(48000.0, true);
    EXPECT_EQ(analyzer.GetFFTSize(), 1 << c.FFTSizePow) << c.Xml;
  }
}

// An analyzer with every setting away from its default.
void SetEverything(YSpectrumAnalyzer& analyzer) {
  analyzer.Options |= YSpectrumAnalyzer::InputSource | YSpectrumAnalyzer::SideChainSource;
  analyzer.Enabled = false;
  analyzer.Source = 4;
  analyzer.Slope = 4.5;
  analyzer.Gain = -3.0;
  analyzer.Deharmonize = 0.4;
  analyzer.Decay = 0.7;
  analyzer.ChannelMode = YSpectrumAnalyzer::Left;
  analyzer.Normalize = false;
  analyzer.NormalizeAbove0 = false;
  analyzer.Freeze = true;
  analyzer.SuperResolution = true;
  analyzer.ViewType = 2;
  analyzer.Alpha = 0.5f;
  analyzer.AverageLength = 2.0;
  analyzer.Smoothness = 0.2;
  analyzer.MinSmoothness = 0.5;
  analyzer.TimeResolution = 0.25;
  analyzer.MaximizedSmoothing = true;
  analyzer.LogAveraging = false;
  analyzer.EnableWhenHidden = true;
  analyzer.UsePeakMax = false;
  analyzer.RainbowAlpha = 0.3f;
  analyzer.ResolutionDb = -90;
  analyzer.FFTSizePow = 13;
  analyzer.OverlapPow = 3;
  analyzer.WindowType = YSignalWindow::Kaiser;
  analyzer.AxisColor = 0x80112233;
  analyzer.GridColor = 0xFF445566;
  analyzer.Prefilter.Reset(-6.0, 12.0);
  analyzer.Depth = 0.5;
  analyzer.GetSmoothing().GetEnvelope().Reset(0.5, 0.25);
  analyzer.CurveEnabled[0] = false;
  analyzer.CurveEnabled[3] = true;
  analyzer.CurveStyles[3].LineWidth = 4;
  analyzer.CurveStyles[3].Color0 = 0xFF010203;
  analyzer.ComparisonEnabled = true;
  for (int32_t k = 0; k < 1024; ++k) analyzer.ComparisonLine[k] = float(k) / 1024.0f;
  analyzer.ComparisonStyle.Fill = 0.6f;
  analyzer.SonogramEnabled = true;
  analyzer.SonogramAlpha = 0.4f;
  analyzer.Palette[4] = 0xFF808080;
}

TEST(YSpectrumAnalyzerSettingsTest, ANonDefaultAnalyzerSurvivesItsSettingsNode) {
  YSpectrumAnalyzer original;
  SetEverything(original);
  YXmlNode node(YString("Analyzer"));
  Save(original, node);

  YSpectrumAnalyzer loaded;
  loaded.Options = original.Options;
  Load(loaded, node);
  YXmlNode again(YString("Analyzer"));
  Save(loaded, again);
  EXPECT_EQ(node.CompareTree(again), 0);
  EXPECT_EQ(NarrowAscii(SaveToText(node)), NarrowAscii(SaveToText(again)));

  EXPECT_FALSE(loaded.Enabled);
  EXPECT_EQ(loaded.Source, 4);
  EXPECT_EQ(loaded.Slope, 4.5);
  EXPECT_EQ(loaded.ChannelMode, int32_t(YSpectrumAnalyzer::Left));
  EXPECT_TRUE(loaded.SuperResolution && loaded.Freeze && loaded.EnableWhenHidden && loaded.MaximizedSmoothing);
  EXPECT_FALSE(loaded.Normalize || loaded.NormalizeAbove0 || loaded.LogAveraging || loaded.UsePeakMax);
  EXPECT_EQ(loaded.Alpha, 0.5f);
  EXPECT_EQ(loaded.ResolutionDb, -90);
  EXPECT_EQ(loaded.FFTSizePow, 13);
  EXPECT_EQ(loaded.OverlapPow, 3);
  EXPECT_EQ(loaded.WindowType, int32_t(YSignalWindow::Kaiser));
  EXPECT_EQ(loaded.AxisColor, 0x80112233u);
  EXPECT_EQ(loaded.GridColor, 0xFF445566u);
  EXPECT_EQ(loaded.Prefilter.GetPoint(1).y, 12.0);
  EXPECT_EQ(loaded.Depth, 0.5);
  EXPECT_EQ(loaded.GetSmoothing().GetEnvelope().GetPoint(0).y, 0.5);
  EXPECT_FALSE(loaded.CurveEnabled[0]);
  EXPECT_TRUE(loaded.CurveEnabled[3]);
  EXPECT_EQ(loaded.CurveStyles[3].LineWidth, 4);
  EXPECT_EQ(loaded.CurveStyles[3].Color0, 0xFF010203u);
  EXPECT_TRUE(loaded.ComparisonEnabled);
  EXPECT_EQ(loaded.ComparisonLine[1000], 1000.0f / 1024.0f);
  EXPECT_EQ(loaded.ComparisonStyle.Fill, 0.6f);
  EXPECT_TRUE(loaded.SonogramEnabled);
  EXPECT_EQ(loaded.SonogramAlpha, 0.4f);
  EXPECT_EQ(loaded.Palette[4], 0xFF808080u);
}

TEST(YSpectrumAnalyzerSettingsTest, SavedTextPassesXmllintAndItsComparisonLineReadsInNumpy) {
  YSpectrumAnalyzer analyzer;
  SetEverything(analyzer);
  YXmlNode root(YString("settings"));
  Save(analyzer, root.AddSubItem(YString("Analyzer")));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarnwick_analyzer_settings";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "analyzer.xml").string();
  SetDisableYBX(true);
  SaveXmlTextToFile(root, YString::FromCString(path.c_str()), false);
  SetDisableYBX(false);
  EXPECT_EQ(RunCommand("xmllint --noout '" + path + "' 2>&1; echo status=$?"), "status=0\n");

  // The "$" block of the comparison line, decoded by Python's base64 with
  // the "+-" alphabet and read by numpy as little-endian floats.
  const std::string script =
      "import base64, numpy, xml.etree.ElementTree as et\n"
      "node = et.parse('" +
      path +
      "').getroot().find('Analyzer').find('Comparison')\n"
      "text = node.text.strip()\n"
      "data = base64.b64decode(text[1:], altchars=b'+-')\n"
      "line = numpy.frombuffer(data, '<f4')\n"
      "print(text[0], len(data), len(line), line[0], line[512], line[1023])\n";
  const std::string scriptPath = (folder / "read_line.py").string();
  FILE* file = std::fopen(scriptPath.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs(script.c_str(), file);
  std::fclose(file);
  EXPECT_EQ(RunCommand("/usr/bin/python3 '" + scriptPath + "' 2>&1"), "$ 4096 1024 0.0 0.5 0.99902344\n");
  std::filesystem::remove_all(folder);
}

}  // namespace YSpectrumAnalyzerSettingsTest
