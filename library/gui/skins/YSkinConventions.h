#pragma once
// What every skinned control of the product editor shares: the font
// template of the controls that show text, the readers of the description
// keys (pairs, colours, integers, switches, images), the choice of the image
// list and its opacity for a paint, and the opacity rule.
//
// A skinned control paints itself from images of the plug-in's image
// library (then the process-wide one) and from its own description element,
// which LoadSkin reads once. Its scale pair is the factor between
// description pixels and screen pixels; the editor writes its zoom there.
//
// Conventions:
// - pairs are written "a,b" or "a;b"; a missing part stays 0;
// - colours are RRGGBBAA, or RRGGBB with alpha 255;
// - two 8-bit opacities combine as ((a + 1) x b) >> 8 (CombineAlpha);
// - a disabled control draws its disabled images at full opacity, or, without
//   them, its normal images at the disabled alpha (ChooseSkinImages);
// - an image name the libraries do not hold leaves the list empty: nothing
//   is painted and nothing is raised;
// - nearest() rounds halves to even (SkinRound).
//
// GUI thread only, under the global GUI lock.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "core/YString.h"
#include "graphics/YFont.h"

class YColorAdjustment;
class YControl;
class YDrawer;
class YHashedName;
class YImageLibrary;
class YImageSet;
class YXmlNode;

// The control types of the skinned controls ("nobackground", "static").
inline constexpr int32_t SkinTypeNoBackground = 1;
inline constexpr int32_t SkinTypeStatic = 7;
// The opacity of a disabled skin without a "disabledalpha".
inline constexpr uint8_t SkinDefaultDisabledAlpha = 30;
// Blend mode of every skin blit and text: alpha blend.
inline constexpr int32_t SkinBlend = 1;

// A pair of int32 (positions, sizes, borders of the description).
struct YSkinPair {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const YSkinPair&) const = default;
};

// The scale pair of a skinned control.
struct YSkinScale {
  double X = 1.0;
  double Y = 1.0;
};

// ---- numbers ----

// The nearest integer, halves to even.
int32_t SkinRound(double value);
// ((a + 1) x b) >> 8.
inline uint8_t CombineAlpha(uint8_t a, uint8_t b) { return uint8_t(((int32_t(a) + 1) * int32_t(b)) >> 8); }
// An optional "-" and decimal digits up to the first other character; no
// digit gives 0.
int32_t ParseLeadingInt(YTextView text);

// ---- key readers ----

// The hashed name of a key (skins read their keys once, when loaded).
YHashedName SkinKey(const char* name);

// "a,b", else "a;b"; missing values 0.
YSkinPair ParsePair(const YString& text);
// The element's pair, or the default without the attribute.
YSkinPair ReadPairAttribute(const YXmlNode& element, const YHashedName& key, YSkinPair defaultPair);
// HexToColor of the element's text, or the default without the attribute.
YColor ReadColorAttribute(const YXmlNode& element, const YHashedName& key, YColor defaultColor);
// The attribute's integer (GetInt), or the default.
int32_t ReadIntAttribute(const YXmlNode& element, const YHashedName& key, int32_t defaultValue);
// The attribute's decimal (GetDouble), or the default.
double ReadDoubleAttribute(const YXmlNode& element, const YHashedName& key, double defaultValue);
// A switch: the attribute's integer is not 0, or the default.
bool ReadSwitchAttribute(const YXmlNode& element, const YHashedName& key, bool defaultValue);
// The attribute's text, or empty.
YString ReadTextAttribute(const YXmlNode& element, const YHashedName& key);
// 30, then the parent's "disabledalpha", then the element's; the low 8 bits.
uint8_t ReadDisabledAlpha(const YXmlNode& element);
// "{0.6},{1.6}": both numbers in decimal, comma between (100,250).
YString FormatSizePair(YSkinPair pair);
// The colour adjustment the element describes ("ColorizeEnable",
// "Colorize" and the others); neutral without them.
YColorAdjustment ReadSkinColorAdjustment(const YXmlNode& element);

// ---- images ----

// The named image of the key and its numbered smaller variants, from the
// library, then the process-wide one; the named one ends up last. An empty
// or unknown name leaves the list empty. True when the key is present.
bool LoadSkinImage(YImageSet& images, const YXmlNode& element, const YHashedName& key, YImageLibrary* library,
                   const YColorAdjustment& adjustment);
// The size the library knows for the last entry of the list (the named
// image), (0, 0) for an empty list; never read from a bitmap without pixels.
YSkinPair SkinImageSize(const YImageSet& images);

// The list to paint and its state opacity: the normal list at 255 when the
// control is effectively enabled; else the disabled list at 255 when it has
// images; else the normal list at the disabled alpha.
struct YSkinImageChoice {
  YImageSet* Images = nullptr;
  uint8_t StateOpacity = 255;
};
YSkinImageChoice ChooseSkinImages(const YControl& control, YImageSet& normal, YImageSet& disabled,
                                  uint8_t disabledAlpha);

// A nine-piece background (a slider's track and band, a selector's or a
// pad's background) from the list the control's state chooses: with a
// corner width the image for the list's width x factor (no half-size copy),
// else the one for paintWidth (half-size copy allowed); corners scaled to
// the image, drawn into dest at CombineAlpha(bitmapAlpha, CombineAlpha(
// state opacity, innerAlpha)) with the factor times the list's width over
// the image's (widths below 2 count as 1). Gives the factor the drawer used
// over that ratio, 1.0 when nothing was drawn.
double PaintSkinBackground(YDrawer& drawer, const YControl& control, YImageSet& normal, YImageSet& disabled,
                           uint8_t disabledAlpha, YRect dest, int32_t paintWidth, YSkinPair corner, double factor,
                           uint8_t bitmapAlpha, uint8_t innerAlpha = 255);
// The colour with its alpha combined with the opacity: CombineAlpha(
// colour alpha, opacity).
inline YColor SkinFadedColor(YColor color, uint8_t opacity) {
  return color.WithAlpha(CombineAlpha(color.Alpha, opacity));
}
// The element's sub-item of that name, or null.
const YXmlNode* FindSkinSubItem(const YXmlNode& element, const char* name);
// The required attribute's pair (the node's required-attribute message when
// it is missing).
YSkinPair ReadRequiredPair(const YXmlNode& element, const char* name);

// ---- text ----

// The 26 ASCII letters a to z become A to Z, in place.
void UpperCaseAscii(YString& text);
// Every character of the set becomes the replacement; the number of
// replacements.
int32_t ReplaceCharsByString(YString& text, const YString& characters, const YString& replacement);

// The font, colour, alignment, offset and text transforms of a skinned
// control's text. The keys come from the control's element, then from the
// template element "font<fonttemplate>" among the element's siblings
// (found ignoring case), then the defaults.
class YFontTemplate {
 public:
  // Text layout flags of AlignedTextOut: lines left, centred or right, the
  // block centred vertically.
  static constexpr uint8_t LayoutLeft = 8;
  static constexpr uint8_t LayoutCenter = 9;
  static constexpr uint8_t LayoutRight = 10;
  // The face used when the named one cannot be opened.
  static constexpr char FallbackFace[] = "Roboto";

  YFontTemplate();
  YFontTemplate(const YFontTemplate&) = delete;
  YFontTemplate& operator=(const YFontTemplate&) = delete;

  // Reads every key of the template for the control's element.
  void ParseFontTemplate(const YXmlNode& element);
  // Makes the font ready for the scale: the face is (re)opened only when
  // none is open or a scale moved by 1e-10 or more (then "Roboto" when the
  // face fails); the spacing settings are set every time.
  void PrepareFont(double scaleX, double scaleY);
  // " # " to a space, "^" to a line break, then upper case, spaces to line
  // breaks, units and decimals removed, as switched.
  YString TransformText(YString text) const;
  // The template colour, its alpha reduced by the disabled alpha when the
  // control is not effectively enabled.
  YColor GetTextColor(const YControl& control) const;
  // The template's recipe: the font prepared for the scale, the rectangle
  // (size w x h) moved by the scaled shift, AlignedTextOut in the template
  // colour (reduced when disabled).
  void DrawText(YDrawer& drawer, const YControl& control, YSkinScale scale, int32_t width, int32_t height,
                const YString& text);

  bool spaceIsNewLine = false;
  bool upperCase = false;
  bool removeUnits = false;
  bool removeDecimals = false;
  YString spaceChars;
  YString face;
  double height = 20.0;
  double width = 0.0;
  bool bold = false;
  bool italic = false;
  double letterSpacing = 0.0;
  int32_t verticalShift = 0;
  int32_t verticalSpace = 0;
  YColor color = YColor::FromValue(0xFF000000);
  uint8_t layout = LayoutCenter;
  int32_t shiftX = 0;
  int32_t shiftY = 0;
  uint8_t disabledAlpha = SkinDefaultDisabledAlpha;
  double preparedScaleX = 0.0;
  double preparedScaleY = 0.0;
  YFont font;
};
