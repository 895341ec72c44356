#include "gui/styles/YElementRectangle.h"

#include "core/YKeywordTable.h"
#include "gui/styles/YElementAttributes.h"
#include "gui/styles/YStyle.h"

namespace {

constexpr int32_t FallbackInversion = YElementRectangle::InvertedAutomatic;

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

int32_t ReadInt(const YXmlNode& node, const char* name, int32_t defaultValue) {
  return ReadElementInt(node, Key(name), defaultValue);
}

// A colour of the node, inverted with the bitmaps when the style asks; an
// inherited colour stays as it is.
YColor ReadRectangleColor(const YXmlNode& node, const char* name, const YStyle& style, YColor defaultValue) {
  const YHashedName key = Key(name);
  const YColor color = ReadElementColor(node, key, defaultValue);
  const YXmlAttribute* attribute = node.FindAttribute(key);
  const bool read = attribute != nullptr && !attribute->GetValue().ToString().IsEmpty();
  return read && style.InvertBitmaps ? YStyle::InvertMainColor(color) : color;
}

}  // namespace

int32_t ReadGradientType(const YXmlNode& node, const YHashedName& name, int32_t defaultValue) {
  return ReadElementWord(node, name, GradientTypeKeywords(), defaultValue, YElementRectangle::GradientVerticalDouble,
                         EmptyWord::GivesFallback);
}

int32_t ReadCornerType(const YXmlNode& node, const YHashedName& name, int32_t defaultValue) {
  return ReadElementWord(node, name, CornerTypeKeywords(), defaultValue, YElementRectangle::CornerRound,
                         EmptyWord::GivesFallback);
}

int32_t ReadInversion(const YXmlNode& node, const YHashedName& name, int32_t defaultValue) {
  return ReadElementWord(node, name, InversionKeywords(), defaultValue, FallbackInversion, EmptyWord::GivesFallback);
}

void YElementRectangle::Load(const YXmlNode& node, const YStyle& style, const YElementRectangle& defaults) {
  width = ReadInt(node, "width", defaults.width);
  height = ReadInt(node, "height", defaults.height);
  minimalSizeByCorners = ReadElementBool(node, Key("minimalsizebycorners"), defaults.minimalSizeByCorners);
  cornerSize = ReadInt(node, "cornersize", defaults.cornerSize);
  lineWidth = ReadInt(node, "linewidth", defaults.lineWidth);
  op = ReadElementWord(node, Key("op"), BlendModeKeywords(), defaults.op, BlendAlphaBlend, EmptyWord::KeepsDefault);
  alpha = ReadElementByte(node, Key("alpha"), defaults.alpha);
  color = ReadRectangleColor(node, "color", style, defaults.color);
  rectangleColor = ReadRectangleColor(node, "rectanglecolor", style, defaults.rectangleColor);
  rectangleBorderX = ReadInt(node, "rectangleborderx", defaults.rectangleBorderX);
  rectangleBorderY = ReadInt(node, "rectanglebordery", defaults.rectangleBorderY);
  rectangleOfsX = ReadInt(node, "rectangleofsx", defaults.rectangleOfsX);
  rectangleOfsY = ReadInt(node, "rectangleofsy", defaults.rectangleOfsY);
  gradient = ReadInt(node, "gradient", defaults.gradient);
  gradientType = ReadGradientType(node, Key("gradienttype"), defaults.gradientType);
  cornerType = ReadCornerType(node, Key("cornertype"), defaults.cornerType);
  inversion = ReadInversion(node, Key("inversion"), defaults.inversion);
}
