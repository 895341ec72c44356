// The skins' shared readers, image choice and text operations.

#include "gui/skins/YSkinConventions.h"

#include <algorithm>
#include <cmath>

#include "core/YColorConversion.h"
#include "core/YFormat.h"
#include "core/YFormatParser.h"
#include "core/YNumberText.h"
#include "core/YVariant.h"
#include "graphics/YBitmap.h"
#include "graphics/YColorAdjustment.h"
#include "graphics/YDrawer.h"
#include "graphics/YImageLibrary.h"
#include "graphics/YImageSet.h"
#include "gui/YControl.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

int32_t SkinRound(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded > -2147483648.0)) return INT32_MIN;
  if (rounded > 2147483647.0) return INT32_MAX;
  return int32_t(rounded);
}

int32_t ParseLeadingInt(YTextView text) { return ReadInteger<int32_t>(text); }

YHashedName SkinKey(const char* name) { return YHashedName::FromAscii(name); }

YSkinPair ParsePair(const YString& text) {
  YFormatParser comma(YString("{0},{1}"), text);
  if (comma.GetMatched() == 2)
    return YSkinPair{ParseLeadingInt(comma.GetValue(0)), ParseLeadingInt(comma.GetValue(1))};
  // A value the second pattern does not yield is empty and reads as 0.
  YFormatParser semicolon(YString("{0};{1}"), text);
  return YSkinPair{ParseLeadingInt(semicolon.GetValue(0)), ParseLeadingInt(semicolon.GetValue(1))};
}

YSkinPair ReadPairAttribute(const YXmlNode& element, const YHashedName& key, YSkinPair defaultPair) {
  if (!element.HasAttribute(key)) return defaultPair;
  return ParsePair(element.GetAttribute().ToString());
}

YColor ReadColorAttribute(const YXmlNode& element, const YHashedName& key, YColor defaultColor) {
  if (!element.HasAttribute(key)) return defaultColor;
  return HexToColor(element.GetAttribute().ToString());
}

int32_t ReadIntAttribute(const YXmlNode& element, const YHashedName& key, int32_t defaultValue) {
  return element.HasAttribute(key) ? element.GetAttribute().GetInt() : defaultValue;
}

double ReadDoubleAttribute(const YXmlNode& element, const YHashedName& key, double defaultValue) {
  return element.HasAttribute(key) ? element.GetAttribute().GetDouble() : defaultValue;
}

bool ReadSwitchAttribute(const YXmlNode& element, const YHashedName& key, bool defaultValue) {
  return element.HasAttribute(key) ? element.GetAttribute().GetInt() != 0 : defaultValue;
}

YString ReadTextAttribute(const YXmlNode& element, const YHashedName& key) {
  return element.HasAttribute(key) ? element.GetAttribute().ToString() : YString();
}

uint8_t ReadDisabledAlpha(const YXmlNode& element) {
  static const YHashedName key = YHashedName::FromAscii("disabledalpha");
  int32_t alpha = SkinDefaultDisabledAlpha;
  if (const YXmlNode* parent = element.GetParent(); parent != nullptr && parent->HasAttribute(key)) {
    alpha = parent->GetAttribute().GetInt();
  }
  if (element.HasAttribute(key)) alpha = element.GetAttribute().GetInt();
  return uint8_t(alpha & 0xFF);
}

YString FormatSizePair(YSkinPair pair) {
  YFormat format = YFormat::FromLiteral("{0.6},{1.6}");
  format << pair.X << pair.Y;
  return format.GetText();
}

YColorAdjustment ReadSkinColorAdjustment(const YXmlNode& element) {
  YColorAdjustment adjustment;
  // Loading reads the attributes only; the archive's node is not changed.
  adjustment.Store(YSettingsArchive(0, const_cast<YXmlNode&>(element)));
  return adjustment;
}

bool LoadSkinImage(YImageSet& images, const YXmlNode& element, const YHashedName& key, YImageLibrary* library,
                   const YColorAdjustment& adjustment) {
  if (!element.HasAttribute(key)) return false;
  const YString name = element.GetAttribute().ToString();
  if (!name.IsEmpty()) images.LoadImageSeries(name, library, adjustment, YString());
  return true;
}

YSkinPair SkinImageSize(const YImageSet& images) {
  if (images.GetCount() == 0) return {};
  const YImageEntry* named = images.GetEntry(images.GetCount() - 1);
  return YSkinPair{named->GetWidth(), named->GetHeight()};
}

YSkinImageChoice ChooseSkinImages(const YControl& control, YImageSet& normal, YImageSet& disabled,
                                  uint8_t disabledAlpha) {
  if (control.IsEffectivelyEnabled()) return {&normal, 255};
  if (disabled.GetCount() > 0) return {&disabled, 255};
  return {&normal, disabledAlpha};
}

double PaintSkinBackground(YDrawer& drawer, const YControl& control, YImageSet& normal, YImageSet& disabled,
                           uint8_t disabledAlpha, YRect dest, int32_t paintWidth, YSkinPair corner, double factor,
                           uint8_t bitmapAlpha, uint8_t innerAlpha) {
  if (normal.GetCount() == 0) return 1.0;
  const YSkinImageChoice choice = ChooseSkinImages(control, normal, disabled, disabledAlpha);
  const YSkinPair whole = SkinImageSize(*choice.Images);
  YBitmap* image = corner.X != 0 ? choice.Images->GetImageForSize(SkinRound(whole.X * factor), false)
                                 : choice.Images->GetImageForSize(paintWidth, true);
  if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0) return 1.0;
  const int32_t wc = image->GetWidth();
  const int32_t hc = image->GetHeight();
  const double k = double(whole.X < 2 ? 1 : whole.X) / double(wc < 2 ? 1 : wc);
  const YPoint corners{whole.X > 0 ? int32_t(int64_t(corner.X) * wc / whole.X) : 0,
                       whole.Y > 0 ? int32_t(int64_t(corner.Y) * hc / whole.Y) : 0};
  const uint8_t alpha = CombineAlpha(bitmapAlpha, CombineAlpha(choice.StateOpacity, innerAlpha));
  const double used = drawer.PaintBitmapBorders(dest, image, YRect{0, 0, wc - 1, hc - 1}, corners, LayoutStretch,
                                                LayoutStretch, LayoutStretch, alpha, SkinBlend, factor * k);
  return used / k;
}

const YXmlNode* FindSkinSubItem(const YXmlNode& element, const char* name) {
  return element.FindSubItem(YString::FromCString(name));
}

YSkinPair ReadRequiredPair(const YXmlNode& element, const char* name) {
  return ParsePair(element.GetRequiredAttribute(SkinKey(name)).ToString());
}

void UpperCaseAscii(YString& text) {
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    if (text[i] < u'a' || text[i] > u'z') continue;
    text.MutableChars()[i] = char16_t(text[i] - (u'a' - u'A'));
  }
}

int32_t ReplaceCharsByString(YString& text, const YString& characters, const YString& replacement) {
  int32_t count = 0;
  for (int32_t i = 0; i < characters.GetLength(); ++i) count += text.ReplaceCharByString(characters[i], replacement);
  return count;
}
