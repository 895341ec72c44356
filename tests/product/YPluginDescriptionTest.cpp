// The product's embedded plug-in description and the description object that
// reads it.

#include "plugin/YPluginDescription.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "TestTemp.h"
#include "core/YException.h"
#include "product/TarnwickDescription.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"
#include "system/YZlibStream.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes EmbeddedBytes() {
  const unsigned char* data = nullptr;
  int64_t size = 0;
  GetEmbeddedDescription(data, size);
  return Bytes(data, data + size);
}

std::string Narrow(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += text[i] < 128 ? char(text[i]) : '?';
  return out;
}

// Inflates with the framework's zlib layer.
Bytes InflateWithFramework(const Bytes& compressed) {
  YMemoryStream memory;
  memory.Attach(static_cast<const void*>(compressed.data()), int64_t(compressed.size()));
  YZlibStream zlib;
  zlib.Open(&memory, false, 100);
  Bytes out;
  unsigned char buffer[512];
  for (;;) {
    const int64_t got = zlib.Read(buffer, sizeof(buffer));
    if (got <= 0) break;
    out.insert(out.end(), buffer, buffer + got);
  }
  zlib.Close();
  return out;
}

// Inflates with Python's zlib module, which nobody here wrote. Empty when
// Python is not available.
Bytes InflateWithPython(const Bytes& compressed) {
  std::string path = TestTemp::Pattern("tarnwick-description-XXXXXX");
  const int fd = mkstemp(path.data());
  if (fd < 0) return {};
  const bool written = write(fd, compressed.data(), compressed.size()) == ssize_t(compressed.size());
  close(fd);
  Bytes out;
  if (written) {
    const std::string command = std::string(
                                    "python3 -c \"import sys,zlib; "
                                    "sys.stdout.write(zlib.decompress(open(sys.argv[1],'rb').read()).hex())\" '") +
                                path + "'";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      std::string hex;
      char chunk[256];
      size_t n;
      while ((n = fread(chunk, 1, sizeof(chunk), pipe)) > 0) hex.append(chunk, n);
      if (pclose(pipe) == 0)
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
          out.push_back((unsigned char)std::stoi(hex.substr(i, 2), nullptr, 16));
    }
  }
  std::remove(path.c_str());
  return out;
}

// A minimal walk over YBX records written from the format's description, to
// check the stored form without the framework's reader: counts elements and
// collects the value-record tags of attributes and values.
struct YbxSummary {
  bool wellFormed = false;
  int elements = 0;
  std::string attributeTags;
  std::string rootValue;
};

YbxSummary SummariseYbx(const Bytes& ybx) {
  YbxSummary summary;
  if (ybx.size() < 4 || std::memcmp(ybx.data(), "\0YBX", 4) != 0) return summary;
  size_t p = 4;
  auto readZ = [&](std::string& text) {
    while (p < ybx.size() && ybx[p] != 0) text += char(ybx[p++]);
    if (p >= ybx.size()) return false;
    ++p;
    return true;
  };
  auto readValue = [&](char& tag, std::string& text) {
    if (p >= ybx.size()) return false;
    tag = char(ybx[p++]);
    if (tag != 's') return false;  // the product's document holds 8-bit texts only
    return readZ(text);
  };
  int depth = 0;
  while (p < ybx.size()) {
    const char command = char(ybx[p++]);
    std::string name, text;
    char tag = 0;
    switch (command) {
      case 'X':
        if (!readZ(name)) return summary;
        ++summary.elements;
        ++depth;
        break;
      case 'A':
        if (!readZ(name) || !readValue(tag, text)) return summary;
        summary.attributeTags += tag;
        break;
      case 'V':
        if (!readValue(tag, text)) return summary;
        if (depth == 1) summary.rootValue = text;
        break;
      case '/':
        --depth;
        break;
      case '~':
        summary.wellFormed = depth == 1;
        return summary;
      default:
        return summary;
    }
  }
  return summary;
}

class YPluginDescriptionTest : public ::testing::Test {
 protected:
  void LoadEmbedded() {
    const Bytes bytes = EmbeddedBytes();
    description.Load(bytes.data(), int64_t(bytes.size()));
  }
  void LoadText(const std::string& xml) { description.Load(xml.data(), int64_t(xml.size())); }

  YPluginDescription description;
};

// ---------------------------------------------------------------------------
// The embedded bytes

TEST(YPluginDescriptionEmbeddedTest, BytesAreZlibOfYbxThatAnOutsideInflaterReads) {
  const Bytes compressed = EmbeddedBytes();
  ASSERT_GT(compressed.size(), 2u);
  // RFC 1950 header: deflate method, header checksum a multiple of 31.
  EXPECT_EQ(compressed[0] & 0x0F, 8);
  EXPECT_EQ((compressed[0] * 256 + compressed[1]) % 31, 0);

  const Bytes framework = InflateWithFramework(compressed);
  ASSERT_GE(framework.size(), 5u);
  EXPECT_EQ(std::memcmp(framework.data(), "\0YBX", 4), 0);
  EXPECT_EQ(framework.back(), '~');

  const Bytes python = InflateWithPython(compressed);
  if (python.empty()) GTEST_SKIP() << "python3 with zlib is not available";
  EXPECT_EQ(python, framework);

  const YbxSummary summary = SummariseYbx(python);
  EXPECT_TRUE(summary.wellFormed);
  EXPECT_EQ(summary.elements, 37);  // the root, 34 controls and the two font templates
  EXPECT_EQ(summary.attributeTags.find_first_not_of('s'), std::string::npos);
  EXPECT_EQ(summary.rootValue, "IN OUT Dry/Wet Charge Tone Anodize Magnetize");
}

TEST_F(YPluginDescriptionTest, ProductValues) {
  LoadEmbedded();
  EXPECT_EQ(Narrow(description.GetRoot().GetName()), "plugin");
  EXPECT_EQ(Narrow(description.GetProductName(YString("fallback"))), "Tarnwick");
  EXPECT_EQ(Narrow(description.GetCompany(YString("fallback"))), "Corvane");
  // No addresses until the product has real ones.
  EXPECT_TRUE(description.GetWebAddress().IsEmpty());
  EXPECT_TRUE(description.GetHelpAddress().IsEmpty());
  EXPECT_TRUE(description.GetEmailAddress().IsEmpty());

  struct Number {
    const char* what;
    int32_t got;
    int32_t want;
  };
  const Number numbers[] = {
      {"publicmulti", description.GetPublicMultiCount(), 7},
      {"multi", description.GetMultiCount(), 10},
      {"mod", description.GetModulatorCount(), 2},
      {"midi", description.GetMidiControllerCount(), 0},
      {"sidechain", description.GetSidechain(), 0},
      {"maxoversampling", description.GetMaxOversampling(), 1},
      {"oversampling exponent", description.GetMaxOversamplingExponent(), 0},
      {"resizable", description.GetResizable(), 1},
      {"smartinterpolation", description.GetSmartInterpolation(), 256},
      {"presetfolders", description.GetPresetFoldersEnabled(), 0},
      {"demonoising", description.GetDenoising(), 0},
      {"latencyreporting", description.GetLatencyReporting(5), 5},
      {"resetonpreset", description.GetResetOnPreset(), 0},
  };
  for (const auto& n : numbers) EXPECT_EQ(n.got, n.want) << n.what;
  EXPECT_TRUE(description.GetCeilingParameter().IsEmpty());

  const uint32_t colors[4] = {0x7F4B00FF, 0x171717FF, 0xFFFFFFFF, 0x00497FFF};
  for (int32_t i = 0; i < 4; ++i) {
    uint32_t rgba = 0;
    ASSERT_TRUE(description.GetColor(i, rgba)) << i;
    EXPECT_EQ(rgba, colors[i]) << i;
  }
  EXPECT_EQ(Narrow(description.GetValueText()), "IN OUT Dry/Wet Charge Tone Anodize Magnetize");

  // Every attribute of the root is held as text.
  for (const YXmlAttribute* a = description.GetRoot().GetAttributes().GetFirst(); a; a = a->GetNext())
    EXPECT_EQ(a->GetValue().GetType(), YVariant::TypeText) << Narrow(YString(a->GetName().GetName()));
}

TEST_F(YPluginDescriptionTest, ProductControlsInEditorOrder) {
  LoadEmbedded();
  struct Control {
    const char* target;
    const char* type;
    int32_t x, y, width, height;
    const char* image;
  };
  const Control want[] = {
      {"a", "", 63, 19, 0, 0, "a"},
      {"b", "", 113, 19, 0, 0, "b"},
      {"copyab", "", 167, 19, 0, 0, "copy"},
      {"presetprev", "", 280, 19, 0, 0, "presetprev"},
      {"presets", "", 332, 24, 221, 39, ""},
      {"presetnext", "", 561, 19, 0, 0, "presetnext"},
      {"undo", "", 619, 19, 0, 0, "undo"},
      {"redo", "", 672, 19, 0, 0, "redo"},
      {"bypass", "", 732, 19, 0, 0, "bypass"},
      {"1", "slider", 77, 260, 0, 560, "faderL"},
      {"1", "", 64, 838, 124, 26, ""},
      {"2", "slider", 681, 260, 0, 560, "faderR"},
      {"2", "", 668, 838, 124, 26, ""},
      {"3", "", 355, 135, 0, 0, "knobA"},
      {"3", "", 340, 298, 160, 26, ""},
      {"4", "", 372, 581, 0, 0, "knobB"},
      {"4", "", 350, 706, 140, 24, ""},
      {"5", "", 391, 806, 0, 0, "knobCbipolar"},
      {"5", "", 360, 868, 120, 24, ""},
      {"6", "", 270, 713, 0, 0, "knobC"},
      {"6", "", 234, 808, 130, 24, ""},
      {"7", "", 513, 713, 0, 0, "knobC"},
      {"7", "", 477, 808, 130, 24, ""},
      {"8", "", 154, 305, 0, 0, "meter"},
      {"9", "", 759, 305, 0, 0, "meter"},
      {"10", "", 274, 361, 0, 0, "logoANIM"},
      {"www", "", 291, 362, 0, 180, "glasslogoSKLOTHROUGH"},
      {"1", "text", 64, 212, 124, 26, ""},
      {"2", "text", 668, 212, 124, 26, ""},
      {"3", "text", 340, 272, 160, 26, ""},
      {"4", "text", 340, 680, 160, 26, ""},
      {"5", "text", 370, 770, 100, 26, ""},
      {"6", "text", 234, 778, 130, 26, ""},
      {"7", "text", 477, 778, 130, 26, ""},
  };
  YArray<YPluginControlDescription, 1> controls;
  description.GetControls(controls);
  ASSERT_EQ(controls.GetCount(), int32_t(std::size(want)));
  for (int32_t i = 0; i < controls.GetCount(); ++i) {
    const auto& got = controls[i];
    SCOPED_TRACE(want[i].target);
    EXPECT_EQ(Narrow(got.target), want[i].target);
    EXPECT_EQ(Narrow(got.type), want[i].type);
    EXPECT_TRUE(got.hasPosition);
    EXPECT_EQ(got.x, want[i].x);
    EXPECT_EQ(got.y, want[i].y);
    EXPECT_EQ(got.width, want[i].width);
    EXPECT_EQ(got.height, want[i].height);
    EXPECT_EQ(Narrow(got.image), want[i].image);
    ASSERT_NE(got.node, nullptr);
  }

  // Further attributes stay on the element for the editor builder.
  struct Further {
    int32_t control;
    const char* name;
    const char* value;
  };
  const Further further[] = {
      {4, "font", "roboto"},       {4, "color", "8a9bac"},     {4, "fontheight", "24"},       {4, "fontbold", "0"},
      {10, "followprevctrl", "1"}, {10, "unitsinside", "1"},   {10, "fonttemplate", "Value"}, {23, "count", "32"},
      {23, "autofillery", "1"},    {23, "hideonbypass", "1"},  {24, "count", "32"},           {24, "autofillery", "1"},
      {24, "hideonbypass", "1"},   {25, "count", "75"},        {25, "hideonbypass", "0"},     {25, "blend", "1"},
      {25, "static", "1"},         {27, "text", "Input gain"}, {27, "fonttemplate", "Label"},
  };
  for (const auto& f : further) {
    const YHashedName name(YString::FromCString(f.name));
    EXPECT_EQ(Narrow(controls[f.control].node->GetAttributeText(name, YString("<absent>"))), f.value)
        << f.control << " " << f.name;
  }
}

TEST_F(YPluginDescriptionTest, ProductListsAndOptionsAreEmpty) {
  LoadEmbedded();
  YArray<int32_t, 8> ignored;
  EXPECT_FALSE(description.ReadIgnoredMultiparameters(10, ignored));
  int lookups = 0;
  auto find = [&](const YString&) -> YAudioPlugin* {
    ++lookups;
    return nullptr;
  };
  description.LoadModulePresets(find);
  description.LoadPresetTypes(find);
  EXPECT_EQ(lookups, 0);
  EXPECT_EQ(description.ModulePresets.GetCount(), 0);
  EXPECT_EQ(description.GetPresetTypeCount(), 1);

  // The document sets no automation option: every field takes its default,
  // also where the record held something else before.
  YAutomationOptions options;
  for (const auto& field : AutomationOptionFields) {
    if (field.flag)
      options.*field.flag = 0x5A;
    else
      options.*field.count = 0x5A5A;
  }
  ReadAutomationOptions(options, description);
  const YAutomationOptions defaults;
  for (const auto& field : AutomationOptionFields) {
    if (field.flag)
      EXPECT_EQ(options.*field.flag, defaults.*field.flag) << field.name;
    else
      EXPECT_EQ(options.*field.count, defaults.*field.count) << field.name;
  }
  EXPECT_EQ(options.ModularExMods, 1);
}

// ---------------------------------------------------------------------------
// Damaged data

Bytes CompressedDocument(const char* xml) {
  YXmlNode root;
  YMemoryStream text;
  text.Write(xml, int64_t(std::strlen(xml)));
  text.Seek(0, YStream::SeekStart);
  LoadFromStream(root, text);
  YMemoryStream out;
  SaveToStream(root, out, true);
  return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

TEST_F(YPluginDescriptionTest, DamagedDataRaisesAndKeepsThePreviousDocument) {
  const Bytes good = EmbeddedBytes();
  struct Damage {
    const char* what;
    Bytes bytes;
  };
  Bytes flipped = good;
  flipped[flipped.size() / 2] ^= 0xFF;
  const Damage cases[] = {
      {"empty", {}},
      {"header only", Bytes(good.begin(), good.begin() + 2)},
      {"first half", Bytes(good.begin(), good.begin() + good.size() / 2)},
      {"all but the checksum", Bytes(good.begin(), good.end() - 4)},
      {"byte changed", flipped},
      {"not a document", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"wrong root", CompressedDocument("<settings a=\"1\"><control target=\"1\"/></settings>")},
  };
  LoadEmbedded();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      description.Load(c.bytes.data(), int64_t(c.bytes.size()));
      ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
      EXPECT_FALSE(e.GetMessage().IsEmpty());
    }
    EXPECT_EQ(Narrow(description.GetProductName(YString())), "Tarnwick");
    EXPECT_EQ(description.GetPublicMultiCount(), 7);
  }
}

TEST_F(YPluginDescriptionTest, WrongRootMessage) {
  const Bytes bytes = CompressedDocument("<settings/>");
  try {
    description.Load(bytes.data(), int64_t(bytes.size()));
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_EQ(Narrow(e.GetMessage()), "The plug-in description has no plugin element.");
    EXPECT_EQ(e.GetCode(), YException::StreamData);
  }
}

// ---------------------------------------------------------------------------
// Reading rules, on small documents

TEST_F(YPluginDescriptionTest, AbsentAttributesTakeTheirDefaults) {
  LoadText("<plugin/>");
  EXPECT_EQ(Narrow(description.GetProductName(YString("Own"))), "Own");
  EXPECT_EQ(Narrow(description.GetCompany(YString("Vendor"))), "Vendor");
  struct Number {
    const char* what;
    int32_t got;
    int32_t want;
  };
  const Number numbers[] = {
      {"publicmulti", description.GetPublicMultiCount(), 0},
      {"multi", description.GetMultiCount(), 0},
      {"mod", description.GetModulatorCount(), 0},
      {"midi", description.GetMidiControllerCount(), 0},
      {"sidechain", description.GetSidechain(), 0},
      {"maxoversampling", description.GetMaxOversampling(), 8},
      {"oversampling exponent", description.GetMaxOversamplingExponent(), 3},
      {"resizable", description.GetResizable(), 1},
      {"smartinterpolation", description.GetSmartInterpolation(), 32},
      {"presetfolders", description.GetPresetFoldersEnabled(), 1},
      {"demonoising", description.GetDenoising(), 1},
      {"latencyreporting", description.GetLatencyReporting(-3), -3},
      {"resetonpreset", description.GetResetOnPreset(), 0},
  };
  for (const auto& n : numbers) EXPECT_EQ(n.got, n.want) << n.what;
  uint32_t rgba = 0x12345678;
  EXPECT_FALSE(description.GetColor(0, rgba));
  EXPECT_EQ(rgba, 0x12345678u);
  EXPECT_TRUE(description.GetValueText().IsEmpty());
}

TEST_F(YPluginDescriptionTest, AttributeNamesIgnoreCase) {
  LoadText("<plugin PublicMulti=\"4\" PRESETFOLDERS=\"0\" Color2=\"0a0B0c0D\" modularexmods=\"3\"/>");
  EXPECT_EQ(description.GetPublicMultiCount(), 4);
  EXPECT_EQ(description.GetPresetFoldersEnabled(), 0);
  uint32_t rgba = 0;
  ASSERT_TRUE(description.GetColor(2, rgba));
  EXPECT_EQ(rgba, 0x0A0B0C0Du);
  YAutomationOptions options;
  ReadAutomationOptions(options, description);
  EXPECT_EQ(options.ModularExMods, 3);
}

TEST_F(YPluginDescriptionTest, OversamplingExponent) {
  const struct {
    const char* value;
    int32_t exponent;
  } cases[] = {{"16", 4}, {"8", 3}, {"5", 2}, {"3", 1}, {"2", 1}, {"1", 0}, {"0", 0}, {"-4", 0}};
  for (const auto& c : cases) {
    LoadText(std::string("<plugin maxoversampling=\"") + c.value + "\"/>");
    EXPECT_EQ(description.GetMaxOversamplingExponent(), c.exponent) << c.value;
  }
}

TEST_F(YPluginDescriptionTest, ColoursMustBeEightHexDigits) {
  LoadText("<plugin color0=\"7F4B00\" color1=\"7F4B00FF0\" color2=\"7G4B00FF\" color3=\"\"/>");
  for (int32_t i = -1; i <= 4; ++i) {
    uint32_t rgba = 1;
    EXPECT_FALSE(description.GetColor(i, rgba)) << i;
    EXPECT_EQ(rgba, 1u);
  }
}

TEST_F(YPluginDescriptionTest, AutomationOptionsKeepLowByteOfFlags) {
  LoadText(
      "<plugin OscAutomateHarmonics=\"257\" ModularExMods=\"0\" ModularExMPs=\"12\" CompressorMods=\"300\" "
      "TransformerAutomateShapes=\"1\"/>");
  YAutomationOptions options;
  ReadAutomationOptions(options, description);
  EXPECT_EQ(options.OscAutomateHarmonics, 1);
  EXPECT_EQ(options.ModularExMods, 0);
  EXPECT_EQ(options.ModularExMPs, 12);
  EXPECT_EQ(options.CompressorMods, 300);
  EXPECT_EQ(options.TransformerAutomateShapes, 1);
  EXPECT_EQ(options.ReverbMods, 0);
}

// Pairs read "x,y", then "x;y"; a value the text does not give stays 0.
TEST_F(YPluginDescriptionTest, ControlPairsWithCommaSemicolonOrOneNumber) {
  const struct {
    const char* pos;
    bool present;
    int32_t x, y;
  } cases[] = {
      {nullptr, false, 0, 0}, {"10,20", true, 10, 20}, {"10;20", true, 10, 20}, {"12", true, 12, 0},
      {"-5,7", true, -5, 7},  {"a,b", true, 0, 0},     {"3;x", true, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pos != nullptr ? c.pos : "(absent)");
    const std::string pos = c.pos != nullptr ? std::string(" pos=\"") + c.pos + "\"" : std::string();
    LoadText("<plugin><control target=\"x\"" + pos + " size=\"30;40\"/></plugin>");
    YArray<YPluginControlDescription, 1> controls;
    description.GetControls(controls);
    ASSERT_EQ(controls.GetCount(), 1);
    EXPECT_EQ(controls[0].hasPosition, c.present);
    EXPECT_EQ(controls[0].x, c.x);
    EXPECT_EQ(controls[0].y, c.y);
    EXPECT_EQ(controls[0].width, 30);
    EXPECT_EQ(controls[0].height, 40);
  }
}

TEST_F(YPluginDescriptionTest, IgnoredMultiparameters) {
  const struct {
    const char* text;
    bool raises;
    std::vector<int32_t> indices;
  } cases[] = {
      {"2,5", false, {1, 4}}, {" 3 , 10 ", false, {2, 9}}, {"0", true, {}},
      {"11", true, {}},       {"2,,5", true, {}},          {"-1", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LoadText(std::string("<plugin><ignoremultiparameters>") + c.text + "</ignoremultiparameters></plugin>");
    YArray<int32_t, 8> indices;
    if (c.raises) {
      try {
        description.ReadIgnoredMultiparameters(10, indices);
        ADD_FAILURE() << "no exception";
      } catch (const YException& e) {
        EXPECT_EQ(Narrow(e.GetMessage()), "Incorrect ignore multiparameters settings.");
        EXPECT_EQ(e.GetCode(), 0);
      }
      continue;
    }
    ASSERT_TRUE(description.ReadIgnoredMultiparameters(10, indices));
    EXPECT_EQ(std::vector<int32_t>(indices.begin(), indices.end()), c.indices);
  }
}

// Stand-ins for module plug-in objects: only their addresses are compared.
struct ModuleTable {
  char objects[3] = {};
  std::vector<std::string> asked;
  YAudioPlugin* Find(const YString& name) {
    asked.push_back(Narrow(name));
    const std::string text = Narrow(name);
    for (int i = 0; i < 3; ++i)
      if (text == "Saturator " + std::to_string(i + 1)) return reinterpret_cast<YAudioPlugin*>(&objects[i]);
    ThrowException(YString("Module with id has not been found."));
  }
  YAudioPlugin* Object(int i) { return reinterpret_cast<YAudioPlugin*>(&objects[i]); }
};

TEST_F(YPluginDescriptionTest, StoredModules) {
  LoadText(
      "<plugin><storemodule id=\"drive\" presets=\"0\">Saturator 2</storemodule>"
      "<storemodule>Saturator 1</storemodule></plugin>");
  ModuleTable modules;
  description.LoadModulePresets([&](const YString& name) { return modules.Find(name); });
  ASSERT_EQ(description.ModulePresets.GetCount(), 2);
  EXPECT_EQ(Narrow(description.ModulePresets[0].id), "drive");
  EXPECT_EQ(description.ModulePresets[0].module, modules.Object(1));
  EXPECT_EQ(description.ModulePresets[0].hasPresets, 0);
  EXPECT_EQ(Narrow(description.ModulePresets[1].id), "Saturator 1");
  EXPECT_EQ(description.ModulePresets[1].module, modules.Object(0));
  EXPECT_EQ(description.ModulePresets[1].hasPresets, 1);

  LoadText("<plugin><storemodule>Saturator 9</storemodule></plugin>");
  EXPECT_THROW(description.LoadModulePresets([&](const YString& name) { return modules.Find(name); }), YException);
}

TEST_F(YPluginDescriptionTest, PresetTypes) {
  // The default type exists before anything is loaded.
  ASSERT_EQ(description.GetPresetTypeCount(), 1);
  EXPECT_TRUE(description.PresetTypeNames[0].IsEmpty());

  LoadText(
      "<plugin><presetid name=\"drive\" Modules=\"Saturator 1, Saturator 3\"> 3, ,5 </presetid>"
      "<presetid name=\"tone\">1</presetid></plugin>");
  ModuleTable modules;
  auto find = [&](const YString& name) { return modules.Find(name); };
  for (int pass = 0; pass < 2; ++pass) {  // a second reading lists nothing twice
    description.LoadPresetTypes(find);
    ASSERT_EQ(description.GetPresetTypeCount(), 3);
    EXPECT_EQ(Narrow(description.PresetTypeNames[1]), "drive");
    EXPECT_EQ(Narrow(description.PresetTypeNames[2]), "tone");
    for (int side = 0; side < 2; ++side) {
      ASSERT_EQ(description.PresetFolders[side].GetCount(), 3);
      ASSERT_EQ(description.PresetNames[side].GetCount(), 3);
      for (int32_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(description.PresetFolders[side][k].IsEmpty());
        EXPECT_EQ(Narrow(description.PresetNames[side][k]), "INIT");
      }
    }
    ASSERT_EQ(description.PresetTypeMembers.GetCount(), 2);
    const auto& members = description.PresetTypeMembers[0];
    EXPECT_EQ(std::vector<int32_t>(members.begin(), members.end()), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(description.PresetTypeMembers[1].GetCount(), 1);
    ASSERT_EQ(description.PresetTypeModules.GetCount(), 2);
    ASSERT_EQ(description.PresetTypeModules[0].GetCount(), 2);
    EXPECT_EQ(Narrow(description.PresetTypeModules[0][1].id), "Saturator 3");
    EXPECT_EQ(description.PresetTypeModules[0][1].module, modules.Object(2));
    EXPECT_EQ(description.PresetTypeModules[0][1].hasPresets, 1);
    EXPECT_EQ(description.PresetTypeModules[1].GetCount(), 0);
  }
  EXPECT_EQ(modules.asked, (std::vector<std::string>{"Saturator 1", "Saturator 3", "Saturator 1", "Saturator 3"}));
}

TEST_F(YPluginDescriptionTest, PresetTypeErrors) {
  ModuleTable modules;
  auto find = [&](const YString& name) { return modules.Find(name); };
  const char* documents[] = {
      "<plugin><presetid>1</presetid></plugin>",                           // no name
      "<plugin><presetid name=\"x\" Modules=\"Saturator 7\"/></plugin>",   // unknown module
      "<plugin><presetid name=\"x\" Modules=\"Saturator 1,\"/></plugin>",  // empty field
  };
  for (const char* document : documents) {
    LoadText(document);
    EXPECT_THROW(description.LoadPresetTypes(find), YException) << document;
  }
}

TEST_F(YPluginDescriptionTest, InitialState) {
  EXPECT_EQ(description.CurrentSnapshot, YPluginDescription::SnapshotA);
  EXPECT_EQ(description.SnapshotCopied, 0);
  EXPECT_EQ(description.SnapshotSwitchA.GetNumber(), 0);
  EXPECT_EQ(description.SnapshotSwitchB.GetNumber(), 0);
  EXPECT_EQ(Narrow(YString::FromString4(description.SnapshotSwitchA.GetName())), "value");
  EXPECT_EQ(Narrow(YString::FromString4(description.Oversampling.GetName())), "value");
  EXPECT_EQ(description.SnapshotValues[0].GetCount(), 0);
  EXPECT_EQ(description.ModulePresets.GetCount(), 0);
}

}  // namespace
