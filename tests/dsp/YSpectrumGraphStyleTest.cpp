// The analyzer's stored pieces: a curve's style attributes (defaults write
// nothing), the comparison line as a binary block (4096 bytes, other lengths
// resampled) and the five-colour palette.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/YBuffer.h"
#include "core/YException.h"
#include "core/YVariant.h"
#include "dsp/YSpectrumGraphStyle.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace YSpectrumGraphStyleTest {

YSettingsArchive Saving(YXmlNode& node) { return YSettingsArchive(YSettingsArchive::Storing, node); }
YSettingsArchive Loading(YXmlNode& node) { return YSettingsArchive(0, node); }

YString Text(const YXmlNode& node, const char* key) {
  return node.GetAttributeText(YHashedName::FromAscii(key), YString("(missing)"));
}

YSpectrumGraphStyle Style(uint32_t color0, uint32_t color1) {
  YSpectrumGraphStyle style;
  style.Color0 = style.DefaultColor0 = color0;
  style.Color1 = style.DefaultColor1 = color1;
  return style;
}

TEST(YSpectrumGraphStyleTest, AStyleEqualToItsDefaultsWritesNoAttribute) {
  YSpectrumGraphStyle style = Style(0xFF000F25, 0xFF00347F);
  YXmlNode node(YString("AP0"));
  style.Serialize(Saving(node));
  EXPECT_EQ(node.GetAttributeCount(), 0);
}

TEST(YSpectrumGraphStyleTest, OnlyTheColourThatDiffersFromItsDefaultIsWritten) {
  YSpectrumGraphStyle style = Style(0xFF000F25, 0xFF00347F);
  style.Color1 = 0x80FF0000;
  YXmlNode node(YString("AP0"));
  style.Serialize(Saving(node));
  EXPECT_EQ(node.GetAttributeCount(), 1);
  EXPECT_EQ(Text(node, "Color1"), YString("FF000080"));
}

TEST(YSpectrumGraphStyleTest, EveryFieldSurvivesASaveAndLoad) {
  YSpectrumGraphStyle style = Style(0xFF000F25, 0xFF00347F);
  style.Fill = 0.25f;
  style.Line = 0.5f;
  style.LineWidth = 3;
  style.Peaks = true;
  style.ShowColorValues = true;
  style.ShowColorValuesFill = true;
  style.Color0 = 0x11223344;
  YXmlNode node(YString("AP1"));
  style.Serialize(Saving(node));
  EXPECT_EQ(node.GetAttributeCount(), 7);

  YSpectrumGraphStyle loaded = Style(0xFF000F25, 0xFF00347F);
  loaded.Serialize(Loading(node));
  EXPECT_FLOAT_EQ(loaded.Fill, 0.25f);
  EXPECT_FLOAT_EQ(loaded.Line, 0.5f);
  EXPECT_EQ(loaded.LineWidth, 3);
  EXPECT_TRUE(loaded.Peaks && loaded.ShowColorValues && loaded.ShowColorValuesFill);
  EXPECT_EQ(loaded.Color0, 0x11223344u);
  EXPECT_EQ(loaded.Color1, 0xFF00347Fu);

  // Missing attributes load the defaults.
  YXmlNode empty(YString("AP1"));
  loaded.Serialize(Loading(empty));
  EXPECT_FLOAT_EQ(loaded.Fill, 1.0f);
  EXPECT_EQ(loaded.LineWidth, 1);
  EXPECT_FALSE(loaded.Peaks);
  EXPECT_EQ(loaded.Color0, 0xFF000F25u);
}

std::vector<float> Ramp(int32_t count) {
  std::vector<float> values(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) values[size_t(i)] = float(i) * 0.5f + 1.0f;
  return values;
}

TEST(YSpectrumGraphStyleTest, ALineIsStoredAs4096BytesAndReadBack) {
  std::vector<float> line = Ramp(1024);
  YXmlNode node(YString("Comparison"));
  SerializeSpectrumLine(line.data(), Saving(node));
  ASSERT_NE(node.GetValue().GetBlock(), nullptr);
  EXPECT_EQ(node.GetValue().GetBlock()->GetSize(), 4096);
  EXPECT_FALSE(node.GetValue().IsCompressed());
  std::vector<float> loaded(1024, 0.0f);
  SerializeSpectrumLine(loaded.data(), Loading(node));
  EXPECT_EQ(loaded, line);
}

TEST(YSpectrumGraphStyleTest, A512ValueLineLoadsAs1024KeepingItsEnds) {
  std::vector<float> stored = Ramp(512);
  YXmlNode node(YString("Comparison"));
  node.SetValueData(stored.data(), int64_t(stored.size() * 4), false);
  std::vector<float> line(1024, -1.0f);
  SerializeSpectrumLine(line.data(), Loading(node));
  EXPECT_EQ(line.front(), stored.front());
  EXPECT_EQ(line.back(), stored.back());
  // Point i lies at i x 511/1023 of the stored ramp.
  for (int32_t i : {1, 300, 700, 1022}) EXPECT_NEAR(line[size_t(i)], 1.0 + 0.5 * i * 511.0 / 1023.0, 1e-3) << i;
}

TEST(YSpectrumGraphStyleTest, A4098ByteBlockIsReadAs1024Values) {
  std::vector<uint8_t> bytes(4098, 0);
  std::vector<float> stored = Ramp(1024);
  std::memcpy(bytes.data(), stored.data(), 4096);
  YXmlNode node(YString("Comparison"));
  node.SetValueData(bytes.data(), int64_t(bytes.size()), false);
  std::vector<float> line(1024, 0.0f);
  SerializeSpectrumLine(line.data(), Loading(node));
  EXPECT_EQ(line, stored);
}

TEST(YSpectrumGraphStyleTest, FewerThanFourBytesLeaveTheLineAndOneValueFillsIt) {
  std::vector<float> line(1024, 7.0f);
  YXmlNode node(YString("Comparison"));
  const uint8_t three[3] = {1, 2, 3};
  node.SetValueData(three, 3, false);
  SerializeSpectrumLine(line.data(), Loading(node));
  EXPECT_EQ(line, std::vector<float>(1024, 7.0f));

  const float one = 0.25f;
  node.SetValueData(&one, 4, false);
  SerializeSpectrumLine(line.data(), Loading(node));
  EXPECT_EQ(line, std::vector<float>(1024, 0.25f));
}

TEST(YSpectrumGraphStyleTest, APaletteColourOfSixDigitsLoadsOpaque) {
  uint32_t palette[5] = {1, 2, 3, 4, 5};
  YXmlNode node(YString("Colors"));
  node.SetAttribute(YHashedName::FromAscii("Color3"), YVariant(YString("12AB34")));
  SerializeColorList(palette, Loading(node));
  EXPECT_EQ(palette[3], 0xFF12AB34u);
  // Absent attributes keep their colours.
  EXPECT_EQ(palette[0], 1u);
  EXPECT_EQ(palette[4], 5u);

  // Saving writes all five as RRGGBBAA.
  YXmlNode saved(YString("Colors"));
  SerializeColorList(palette, Saving(saved));
  EXPECT_EQ(saved.GetAttributeCount(), 5);
  EXPECT_EQ(Text(saved, "Color3"), YString("12AB34FF"));
  EXPECT_EQ(Text(saved, "Color0"), YString("00000100"));
}

}  // namespace YSpectrumGraphStyleTest
