// The font template of the skinned controls: its keys, the font prepared
// for a scale, the text transforms and the recipe of template text.

#include <cmath>

#include "core/YColorConversion.h"
#include "core/YException.h"
#include "core/YKeywordTable.h"
#include "core/YVariant.h"
#include "graphics/YCaption.h"
#include "graphics/YDrawer.h"
#include "gui/YControl.h"
#include "gui/skins/YSkinConventions.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

// A scale moved by less than this keeps the opened face.
constexpr double ScaleEpsilon = 1e-10;

const YKeywordTable<3>& LayoutKeywords() {
  static const char* const keywords[] = {"Left", "Center", "Right"};
  static const YKeywordTable<3> table(keywords);
  return table;
}

// One key read from the control's element, else from the template element
// (as text), else not at all.
class TemplateKeys {
 public:
  TemplateKeys(const YXmlNode& element, const YXmlNode* templateElement)
      : Element(element), Template(templateElement) {}

  bool Text(const char* name, YString& value) const {
    const YHashedName key = YHashedName::FromAscii(name);
    if (Element.HasAttribute(key)) {
      value = Element.GetAttribute().ToString();
      return true;
    }
    if (Template == nullptr || !Template->HasAttribute(key)) return false;
    value = Template->GetAttributeText(key, YString());
    return true;
  }
  void Double(const char* name, double& value) const {
    const YHashedName key = YHashedName::FromAscii(name);
    if (Element.HasAttribute(key)) {
      value = Element.GetAttribute().GetDouble();
    } else if (Template != nullptr && Template->HasAttribute(key)) {
      value = Template->GetAttributeText(key, YString()).ToDouble();
    }
  }
  void Int(const char* name, int32_t& value) const {
    const YHashedName key = YHashedName::FromAscii(name);
    if (Element.HasAttribute(key)) {
      value = Element.GetAttribute().GetInt();
    } else if (Template != nullptr && Template->HasAttribute(key)) {
      value = ParseLeadingInt(Template->GetAttributeText(key, YString()));
    }
  }
  // A switch keeps the low 8 bits of its integer.
  void Switch(const char* name, bool& value) const {
    int32_t number = value ? 1 : 0;
    Int(name, number);
    value = (number & 0xFF) != 0;
  }

 private:
  const YXmlNode& Element;
  const YXmlNode* Template;
};

const YXmlNode* FindTemplateElement(const YXmlNode& element) {
  static const YHashedName key = YHashedName::FromAscii("fonttemplate");
  if (!element.HasAttribute(key)) return nullptr;
  const YXmlNode* parent = element.GetParent();
  if (parent == nullptr) return nullptr;
  YString name("font");
  name.Append(element.GetAttribute().ToString());
  return parent->FindSubItem(name);
}

}  // namespace

YFontTemplate::YFontTemplate() : spaceChars(YString::FromCString(" ")), face(YString::FromCString(FallbackFace)) {}

void YFontTemplate::ParseFontTemplate(const YXmlNode& element) {
  const YXmlNode* templateElement = FindTemplateElement(element);
  const TemplateKeys keys(element, templateElement);
  keys.Switch("spaceisnewline", spaceIsNewLine);
  keys.Switch("uppercase", upperCase);
  keys.Switch("removeunits", removeUnits);
  keys.Switch("removedecimals", removeDecimals);
  keys.Text("spacechars", spaceChars);
  keys.Text("font", face);
  keys.Double("fontheight", height);
  keys.Double("fontwidth", width);
  keys.Switch("fontbold", bold);
  keys.Switch("fontitalic", italic);
  keys.Double("fontspacebetweenchars", letterSpacing);
  keys.Int("fontverticalshift", verticalShift);
  keys.Int("fontverticalspace", verticalSpace);
  YString text;
  if (keys.Text("color", text)) color = HexToColor(text);
  text = YString();
  keys.Text("fontlayout", text);
  switch (LayoutKeywords().Find(text)) {
    case 0:
      layout = LayoutLeft;
      break;
    case 2:
      layout = LayoutRight;
      break;
    default:
      layout = LayoutCenter;
      break;
  }
  if (keys.Text("fontshift", text)) {
    const YSkinPair shift = ParsePair(text);
    shiftX = shift.X;
    shiftY = shift.Y;
  }
  disabledAlpha = ReadDisabledAlpha(templateElement != nullptr ? *templateElement : element);
}

void YFontTemplate::PrepareFont(double scaleX, double scaleY) {
  if (font.GetFace() == nullptr || std::fabs(scaleX - preparedScaleX) >= ScaleEpsilon ||
      std::fabs(scaleY - preparedScaleY) >= ScaleEpsilon) {
    preparedScaleX = scaleX;
    preparedScaleY = scaleY;
    YFontDescription description;
    description.FaceName = face;
    description.Bold = bold;
    description.Italic = italic;
    description.AcceptOtherStyles = true;
    description.Height = height * scaleY;
    description.Width = width * scaleX;
    try {
      font.Set(description);
    } catch (const YException&) {
      description.FaceName = YString(FallbackFace);
      font.Set(description);
    }
  }
  font.LetterSpacing = int32_t(std::nearbyint(float(scaleX) * float(letterSpacing) * 64.0f));
  font.VerticalShift = SkinRound(verticalShift * scaleY);
  font.VerticalSpace = SkinRound(verticalSpace * scaleY);
}

YString YFontTemplate::TransformText(YString text) const {
  text = YCaption::PrepareDisplayText(text);
  text.ReplaceCharByString(u'^', YTextView(u"\n", 1));
  if (upperCase) UpperCaseAscii(text);
  if (spaceIsNewLine) ReplaceCharsByString(text, spaceChars, YString("\n"));
  auto find = [&text](char16_t character, int32_t from) {
    for (int32_t i = from; i < text.GetLength(); ++i) {
      if (text[i] == character) return i;
    }
    return -1;
  };
  if (removeUnits) {
    const int32_t space = find(u' ', 0);
    if (space >= 0) text.Delete(space, text.GetLength() - space);
  }
  if (removeDecimals) {
    const int32_t point = find(u'.', 0);
    if (point >= 0) {
      const int32_t space = find(u' ', point);
      text.Delete(point, (space >= 0 ? space : text.GetLength()) - point);
    }
  }
  return text;
}

YColor YFontTemplate::GetTextColor(const YControl& control) const {
  if (control.IsEffectivelyEnabled()) return color;
  return color.WithAlpha(CombineAlpha(color.Alpha, disabledAlpha));
}

void YFontTemplate::DrawText(YDrawer& drawer, const YControl& control, YSkinScale scale, int32_t paintWidth,
                             int32_t paintHeight, const YString& text) {
  PrepareFont(scale.X, scale.Y);
  const int32_t left = SkinRound(shiftX * scale.X);
  const int32_t top = SkinRound(shiftY * scale.Y);
  const YRect rect{left, top, left + paintWidth - 1, top + paintHeight - 1};
  drawer.AlignedTextOut(&font, rect, text, layout, GetTextColor(control), SkinBlend);
}
