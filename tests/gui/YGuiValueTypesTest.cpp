// The value-type table: what each of the 30 type names makes before and
// after its definition is read.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../params/ValueTestText.h"
#include "gui/YGuiTypeRegistry.h"
#include "params/YDescriptionValues.h"
#include "params/YEnumValue.h"
#include "params/YInt16Value.h"
#include "params/YInt64Value.h"
#include "params/YLogFrequencyParameter.h"
#include "params/YModulatorValues.h"
#include "params/YPanoramaParameter.h"
#include "params/YStepDoubleValue.h"
#include "system/YXmlTextReader.h"

namespace YGuiValueTypesTest {

std::unique_ptr<YValue> Make(const char* xml) {
  YXmlNode node;
  LoadXmlTextFromString(node, YString::FromCString(xml));
  return GetGuiTypeRegistry().CreateValue(node);
}

template <typename T>
T& As(const std::unique_ptr<YValue>& value) {
  T* typed = dynamic_cast<T*>(value.get());
  if (typed == nullptr) throw std::runtime_error("another class");
  return *typed;
}

struct DoubleRow {
  const char* Type;
  double Min;
  double Max;
  double Inc;
  double MaxInc;
  double Default;
  bool (*IsClass)(YValue*);
};

template <typename T>
bool Is(YValue* value) {
  return dynamic_cast<T*>(value) != nullptr;
}

TEST(YGuiValueTypesTest, DoubleTypesStartWithTheirRangesStepsAndDefaults) {
  const DoubleRow rows[] = {
      {"double", 0, 1, 0.00025, 0.0025, 0, &Is<YDoubleValue>},
      {"stepdouble", 0, 1, 0.00025, 0.0025, 0, &Is<YStepDoubleValue>},
      {"percents", 0, 1, 0.00025, 0.0025, 0, &Is<YPercentValue>},
      {"signalgeneratorshape", 0, 15, 0.01, 0.1, 5, &Is<YStepDoubleValue>},
      {"frequency", 20, 20000, 1, 100, 0, &Is<YFrequencyValue>},
      {"frequencylog", std::log10(20.0), std::log10(20000.0), 0.00075, 0.0075, std::log10(440.0),
       &Is<YLogFrequencyValue>},
      {"frequencylinear", 20, 20000, 1, 100, 1000, &Is<YLinearFrequencyValue>},
      {"volume", 0, 1, 0.00025, 0.0025, 1, &Is<YDecibelGainValue>},
      {"panorama", -1, 1, 0.0005, 0.005, 0, &Is<YPanoramaValue>},
      {"pitch", -12, 12, 0.006, 0.06, 0, &Is<YDoubleValue>},
      {"timems", 0, 1, 0.00025, 0.0025, 1, &Is<YLinearTimeValue>},
  };
  for (const DoubleRow& row : rows) {
    const std::string xml = std::string("<value type=\"") + row.Type + "\"/>";
    std::unique_ptr<YValue> value = Make(xml.c_str());
    ASSERT_NE(value, nullptr) << row.Type;
    EXPECT_TRUE(row.IsClass(value.get())) << row.Type;
    EXPECT_EQ(Utf8(value->GetName().View()), "value") << row.Type;
    auto& number = As<YDoubleValue>(value);
    EXPECT_DOUBLE_EQ(number.GetMin(), row.Min) << row.Type;
    EXPECT_DOUBLE_EQ(number.GetMax(), row.Max) << row.Type;
    EXPECT_DOUBLE_EQ(number.GetDefault(), row.Default) << row.Type;
    // A loaded definition recomputes the steps from the range.
    EXPECT_NEAR(number.GetInc(), (row.Max - row.Min) * 0.00025, 1e-12) << row.Type;
    EXPECT_DOUBLE_EQ(number.GetNumber(), std::max(row.Min, row.Default)) << row.Type;
  }
}

TEST(YGuiValueTypesTest, IntegerTypesAndTheirWidths) {
  std::unique_ptr<YValue> plain = Make("<value type=\"int\"/>");
  auto& integer = As<YIntValue>(plain);
  EXPECT_EQ(integer.GetMin(), 0);
  EXPECT_EQ(integer.GetMax(), 1);
  EXPECT_EQ(integer.GetInc(), 1);
  EXPECT_EQ(integer.GetMaxInc(), 10);
  EXPECT_EQ(integer.GetDefault(), 0);
  std::unique_ptr<YValue> same = Make("<value type=\"int32\"/>");
  EXPECT_EQ(typeid(*same), typeid(*plain));
  EXPECT_EQ(typeid(*Make("<value type=\"INT64\" max=\"5000000000\"/>")), typeid(YInt64Value));
  EXPECT_EQ(As<YInt64Value>(Make("<value type=\"INT64\" max=\"5000000000\"/>")).GetMax(), 5000000000);
  EXPECT_EQ(typeid(*Make("<value type=\"int16\"/>")), typeid(YInt16Value));
  std::unique_ptr<YValue> single = Make("<value type=\"float\" max=\"2\"/>");
  EXPECT_FLOAT_EQ(As<YFloatValue>(single).GetMax(), 2.0f);
}

TEST(YGuiValueTypesTest, DefinitionsAndTextsOfTheNumericTypes) {
  std::unique_ptr<YValue> linear = Make("<value type=\"FREQUENCYLINEAR\" min=\"100\"/>");
  auto& frequency = As<YLinearFrequencyValue>(linear);
  EXPECT_DOUBLE_EQ(frequency.GetMin(), 100.0);
  EXPECT_DOUBLE_EQ(frequency.GetMax(), 20000.0);
  EXPECT_DOUBLE_EQ(frequency.GetDefault(), 1000.0);

  EXPECT_EQ(Utf8(Make("<value type=\"frequencylog\"/>")->ToDisplayText()), "440.0 Hz");
  std::unique_ptr<YValue> panorama = Make("<value type=\"panorama\"/>");
  EXPECT_EQ(Utf8(panorama->ToDisplayText()), "center");
  EXPECT_DOUBLE_EQ(panorama->GetOriginNormalized(), 0.5);

  std::unique_ptr<YValue> stepped = Make("<value type=\"stepdouble\" step=\"0.25\"/>");
  stepped->SetNormalized(0.3);
  EXPECT_DOUBLE_EQ(As<YStepDoubleValue>(stepped).GetNumber(), 0.25);
  stepped->SetNormalized(0.6);
  EXPECT_DOUBLE_EQ(As<YStepDoubleValue>(stepped).GetNumber(), 0.5);

  std::unique_ptr<YValue> pitch = Make("<value type=\"pitch\" value=\"0.5\"/>");
  EXPECT_EQ(Utf8(pitch->ToDisplayText()), "+0.50");
  std::unique_ptr<YValue> frequencyValue = Make("<value type=\"frequency\" id=\"cutoff\"/>");
  EXPECT_DOUBLE_EQ(As<YFrequencyValue>(frequencyValue).GetNumber(), 20.0);
  EXPECT_EQ(Utf8(frequencyValue->GetName().View()), "cutoff");
}

TEST(YGuiValueTypesTest, EnumeratedTypesStartAtTheFirstItem) {
  struct Row {
    const char* Xml;
    const char* Text;
    const char* DefaultText;
  };
  const Row rows[] = {
      {"<value type=\"stdicon\" value=\"ROTATE-LEFT\"/>", "rotate-left", "rotate-left"},
      {"<value type=\"stdicon\" value=\"controlitem\"/>", "left", "left"},
      {"<value type=\"stdbitmap\"/>", "yes", "yes"},
      {"<value type=\"stdcursor\" value=\"hollow\"/>", "hollow", "hollow"},
      {"<value type=\"stdfont\" value=\"text\"/>", "normal", "normal"},
      {"<value type=\"stdcolor\"/>", "text", "shape"},
      {"<value type=\"horizontalobjectlayout\"/>", "Left", "Center"},
      {"<value type=\"verticalobjectlayout\"/>", "Top", "Center"},
      {"<value type=\"language\"/>", "Default", "English"},
      {"<value type=\"country\" value=\"zimbabwe\"/>", "Zimbabwe", "Zimbabwe"},
      {"<value type=\"threadpriority\"/>", "Idle", "Normal"},
      {"<value type=\"controltype\"/>", "empty", "window"},
      {"<value type=\"captiontype\" default=\"large\"/>", "large", "large"},
      {"<value type=\"modalvalue\"/>", "none", "none"},
      {"<value type=\"checkboxstate\"/>", "off", "off"},
  };
  for (const Row& row : rows) {
    std::unique_ptr<YValue> value = Make(row.Xml);
    ASSERT_NE(value, nullptr) << row.Xml;
    EXPECT_EQ(Utf8(value->ToDisplayText()), row.Text) << row.Xml;
    value->ResetToDefault();
    EXPECT_EQ(Utf8(value->ToDisplayText()), row.DefaultText) << row.Xml;
  }
  EXPECT_EQ(As<YEnumValue<YEnumerations::StdIcon>>(Make("<value type=\"stdicon\" value=\"ROTATE-LEFT\"/>")).GetIndex(),
            18);
}

}  // namespace YGuiValueTypesTest
