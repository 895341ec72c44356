#pragma once
// YStyle: the base implementation of the style interface. It owns the style's
// resource library (the definition document and its images), and turns the
// definition, after the user's settings were copied into it, into what
// controls ask for: five main colours (inverted on request), the scale, fifty
// metrics, the icon set and size, five standard bitmaps, eight fonts, the
// text and signal colours, the four state alphas and the text shadow of each
// control type (Initialize). Abstract: the textured style (YTexturedStyle.h)
// is the one that is made.
//
// Colours are YColor values; in definitions and settings they are eight
// hexadecimal digits red, green, blue, alpha. Style lengths are written for
// scale 1 and pass through ScaleX and ScaleY; the scale is the user's
// "Resize" times the window system's display scale.

#include <cstdint>
#include <memory>

#include "core/YString.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "graphics/YFont.h"
#include "graphics/YStyleBase.h"
#include "gui/styles/YStyleArtTables.h"
#include "gui/styles/YCaptionedElement.h"
#include "gui/styles/YStyleCursor.h"
#include "system/YResourceLibrary.h"
#include "system/YXmlNode.h"

class YStyle : public YStyleBase {
 public:
  static constexpr int32_t FontCount = 8;
  static constexpr int32_t BitmapCount = 5;
  static constexpr int32_t ColorCount = 10;
  static constexpr int32_t MainColorCount = 5;
  static constexpr int32_t MetricCount = 50;
  // Colour indices (5-9: the same for inverted controls).
  static constexpr int32_t ColorText = 0;
  static constexpr int32_t ColorShape = 1;
  static constexpr int32_t ColorRed = 2;
  static constexpr int32_t InvertedOffset = 5;
  // Metric indices the style itself reads.
  static constexpr int32_t MetricDefLayoutSpace = 4;
  static constexpr int32_t MetricNoColor2ForTextAndShapes = 26;
  static constexpr int32_t MetricAutoColorInvertLimit = 27;
  // The "Resize" values below this are taken as 1.
  static constexpr double MinimumResize = 0.1;
  // The alpha below which a cursor pixel is transparent in a native cursor.
  static constexpr uint8_t CursorAlphaThreshold = 50;
  // Bits of a control's styleFlags that the style reads and writes: texts in
  // upper case allowed; the caption state switch (copied into bit 1 while a
  // title is painted); the control's own inversion, exclusive-or'ed with the
  // look's; the look's inversion, written by PrepareControl; and the mark of
  // a control that PrepareControl leaves alone (a caption panel, whose
  // inversion follows the caption strip).
  static constexpr uint8_t StyleFlagUpperCase = 1;
  static constexpr uint8_t StyleFlagCaptionState = 2;
  static constexpr uint8_t StyleFlagOwnInversion = 32;
  static constexpr uint8_t StyleFlagInverted = 64;
  static constexpr uint8_t StyleFlagNoPreparation = 128;
  // Metric indices of the window borders.
  static constexpr int32_t MetricWindowBorderSizeX = 24;
  static constexpr int32_t MetricWindowBorderSizeY = 25;
  static constexpr int32_t MetricAutoColorInvertPhysical = 28;
  static constexpr int32_t MetricBarMeterColorize = 32;
  static constexpr int32_t MetricBarMeterMinLightness = 33;
  static constexpr int32_t MetricValueButtonAlpha = 36;
  static constexpr int32_t MetricValueButtonColorize = 37;

  YStyle();
  ~YStyle() override;

  // ---- resources ----
  // Replaces the library by the one the stream holds; a failure leaves the
  // style without resources and passes on.
  void LoadResources(YStream& stream) override;
  // Adopts the library and marks the resources fixed: such a style never
  // opens a style file.
  void SetResources(std::unique_ptr<YResourceLibrary> library) override;
  // Writes the library (with the settings copied into its definition) as a
  // style file. Raises "Style resources have not been loaded." without one.
  void SaveResources(YStream& stream) override;
  // The library; raises "Style resources have not been loaded." without one.
  YResourceLibrary& GetResources() const;
  bool HasResources() const { return Resources != nullptr; }
  bool HasFixedResources() const { return FixedResources; }
  // Loads the embedded style ("ystyle" of the framework's resource
  // container); when that fails, LoadSettings with an empty node (the
  // textured style then opens a style file).
  void LoadEmbeddedResources();

  // ---- settings ----
  // The folder of the module's library file (empty without a module).
  YString GetStylesFolder() override;
  // The titles of the "ystyle" files directly in the styles folder, sorted
  // without regard to case and accents.
  void GetStyleNames(YStringArray& names) override;
  // Copies the settings into the definition root.
  void LoadSettings(const YXmlNode& settings) override;
  void SaveSettings(YXmlNode& settings) override;
  bool SettingsMatch(const YXmlNode& settings) override;
  // Replaces the colours by the node's colour-scheme preset when it asks for
  // one ("SetDefaultColors" with a "ColorScheme"): the scheme of that number
  // in the store of the node's "Style" ("Neon" when empty; the definition's
  // authored schemes while the store is empty, YColorSchemeStore.h) is merged
  // into the node. Without such a scheme the node's "InvertColors" and
  // "MainColor0" to "MainColor4" are removed, so the definition's own colours
  // apply.
  static void ApplyDefaultColors(YXmlNode& settings, const YXmlNode* definition = nullptr);
  // "ColorScheme" text: an optional "-", then digits up to the first other
  // character; no digits give 0. Saturates at the int32 range.
  static int32_t ReadColorScheme(YTextView text);

  // ---- values of the definition ----
  void Initialize(YWindowsModule* module) override;
  YAlphaMask* GetStyleIcon(int32_t index) override;
  YBitmap* GetStyleBitmap(int32_t index) override;
  // Fonts 0-7; -1 is the control's own font (font 0 without a control).
  // Upper case when the style enables it and the control (if any) allows it.
  // Null outside.
  YFont* GetFont(int32_t index, YControl* control) override;
  YStyleCursor* GetStyleCursor(int32_t index) override;
  // One of the program's built-in masks (StyleMaskIndex: the keyboard keys,
  // the shape glyphs, the window icon) at its own size, decoded anew on each
  // call; an index outside or a damaged stream leaves the mask empty.
  static void LoadStandardMask(int32_t index, YAlphaMask& mask);
  // Without a control the table entry; with one the entry for the control's
  // inversion with its alpha scaled by the state (ApplyStateAlpha).
  YColor GetColor(int32_t index, YControl* control, uint8_t state) override;
  YColor GetOverlayColor() override;
  YColor ResolveColor(YColor color, YControl* control, uint8_t state) override;
  int32_t GetMetric(int32_t index) override;
  uint8_t GetTextShadowAlpha(YControl* control) override;
  // The default layout border of the control's type.
  YPoint GetDefaultLayoutBorder(YControl* control) override;
  int32_t ScaleX(int32_t length) override;
  int32_t ScaleY(int32_t length) override;
  double GetScale() override { return Scale; }
  YColor ColorizeValueButton(YColor color, YControl* control, uint8_t state) override;
  YColor ColorizeSwitcher(YColor color, YControl* control, uint8_t state) override;
  YColor ColorizeBarMeter(YColor color, YControl* control) override;

  // ---- geometry ----
  // The borders of a control are those of its type, or the window border
  // metrics with its WindowBorder flag; its caption height is that of its
  // type and caption type, without the top border with that flag.
  YPoint GetControlBorders(YControl* control, int32_t kind);
  int32_t GetControlCaptionHeight(YControl* control);
  // A caption moves the rectangle's top to the caption height.
  void ApplyCaptionInset(YControl* control, YRect& rect) override;
  // The length plus (minus) twice the kind-0 border of the axis.
  int32_t AddBorders(YControl* control, bool vertical, int32_t length) override;
  int32_t RemoveBorders(YControl* control, bool vertical, int32_t length) override;
  // Frame inside the kind-0 borders, client inside the kind-1 borders, both
  // below the caption, over the control's effective (collapsed) size.
  void ComputeClientRectangles(YControl* control, YRect& frame, YRect& client) override;
  bool IsInCaption(YControl* control, YPoint point) override;
  // What negative kind-0 borders let the control's look paint outside it.
  YPoint GetOverhang(YControl* control) override;
  // (0, caption height), or (0, twice the kind-1 y border) without caption.
  YPoint GetCaptionSize(YControl* control) override;
  // Zeroes the window's height and minimal height: the relayout that follows
  // gives it the height its collapsed content needs.
  void CollapseWindowSize(YControl* window) override;
  YPoint GetFrameSize(YControl* control, YPoint clientSize, int32_t borderKind) override;
  // Paints the title of a captioned control over its caption strip. The clip
  // rectangle, the control's style flags and font index are restored on
  // every path; errors end the title quietly (others are reported).
  void PaintCaption(YControl* control, YDrawer& drawer);
  // The caption element of a control type and caption type, or null.
  virtual YCaptionElement* FindCaptionMetrics(int32_t controlType, int32_t captionType) = 0;

  // ---- geometry answered without element records ----
  YControl* GetCaptionItemButton(YControlAttachment* /*command*/) override { return nullptr; }
  void UpdateCaptionBar(YControl* /*control*/) override {}
  int32_t Reserved1() override { return 0; }
  void ReleaseCaptionBar(YControl* /*control*/) override {}
  // The control's look inversion (StyleFlagInverted) exclusive-or its own
  // (StyleFlagOwnInversion).
  virtual bool IsInverted(YControl* control, uint8_t state);
  // The caption height of a control type and caption type (1 small, 2
  // normal, 3 large), with its top border unless noTopBorder.
  virtual int32_t GetCaptionHeight(int32_t controlType, int32_t captionType, bool noTopBorder) = 0;
  // The border pair of a control type.
  virtual YPoint GetBorder(int32_t controlType, int32_t kind) = 0;

  // The state alphas' product for the state bits (1 for an enabled control
  // in no other state).
  double GetStateAlphaFactor(uint8_t state) const;
  // The colour's alpha times the state alphas of the state's bits (enabled:
  // 1, else "disabledalpha"; focused, highlighted, clicked: their alphas),
  // truncated into 0-255.
  YColor ApplyStateAlpha(YColor color, uint8_t state) const;
  // The text shadow alpha of a control type (0 outside 0-24).
  uint8_t GetTextShadowAlphaOfType(int32_t controlType) const;
  // The default layout border of a control type ((0, 0) outside 0-24): what
  // GetDefaultLayoutBorder answers for a control of that type.
  YPoint GetDefaultLayoutBorderOfType(int32_t controlType) const;
  // The name of control type 0-24, and the type of a name (2, "window", for
  // an unknown one).
  static const char* GetControlTypeName(int32_t controlType);
  static int32_t FindControlType(YTextView name);
  static const char* GetMetricName(int32_t index);
  static const char* GetFontName(int32_t index);
  // "MainColor0" to "MainColor4", the settings keys of the main colours.
  static const char* GetMainColorKey(int32_t index);

  // The bitmap of the resource (TGA, else JPEG), or a transparent 1 x 1 one
  // without it; with scale, resized by ScaleX and ScaleY when the style's
  // scale lies outside [1, 1.5).
  void LoadBitmapResource(YBitmap& bitmap, const YString& name, bool scale);
  // The alpha mask of the resource ("MASK" stream), empty without it; with
  // scale, resized by ScaleX and ScaleY.
  void LoadMaskResource(YAlphaMask& mask, const YString& name, bool scale);
  // Width and height of a font definition element times factor (unchanged
  // without "height"); a width below 1 takes the height; both pass through
  // the font size checks and then ScaleX and ScaleY.
  void ReadFontSize(const YXmlNode& element, double factor, int32_t& width, int32_t& height);
  // "MainColor0" to "MainColor4" of the node; missing ones give opaque grey
  // (0-3) and main colour 3 without alpha (4).
  static void ReadMainColors(const YXmlNode& node, YColor colors[MainColorCount]);
  // The inversion of a main colour: brightness 255 - M (M its largest byte)
  // with its hue kept; black becomes white; alpha kept.
  static YColor InvertMainColor(YColor color);

  // The icon set chosen for the scale and the side every icon is resized to.
  const YStyleIconData* GetIconSet() const { return IconSet; }
  int32_t GetIconSize() const { return IconWidth; }

  // ---- state read by the style's users and the settings window ----
  bool InvertColors = false;
  bool EnableUpperCase = false;
  // "invertbitmaps": the definition's bitmaps and element colours are
  // brightness-inverted when read.
  bool InvertBitmaps = false;
  YColor EffectiveMainColors[MainColorCount] = {};
  YColor ConfiguredMainColors[MainColorCount] = {};
  double Resize = 1.0;
  int32_t ColorScheme = -1;
  YPoint DefaultLayoutBorders[ControlTypeCount] = {};

 protected:
  // Reads of the definition and settings nodes: the attribute when present,
  // else the default.
  static int32_t ReadInteger(const YXmlNode& node, const char* key, int32_t defaultValue);
  static double ReadDouble(const YXmlNode& node, const char* key, double defaultValue);
  static YString ReadText(const YXmlNode& node, const char* key);
  static bool Has(const YXmlNode& node, const char* key);
  // Lends the library of the style that made this per-scale copy: marks the
  // resources fixed without taking ownership.
  void BorrowResources(YResourceLibrary* library);
  void ReleaseBorrowedResources();
  // Deletes the library (a borrowed one is only given up).
  void DeleteResources();

 private:
  // The control's shape colour raised and tinted by the amount (with main
  // colour 3) and by its colorize colour, its alpha scaled by alphaAmount
  // (0 leaves it unless zeroAlphaApplies).
  YColor ColorizeControlColor(YControl* control, int32_t amount, int32_t alphaAmount, bool zeroAlphaApplies);
  // The value button's or the switcher's colourising with the control's
  // amounts (the style's metrics for negative ones).
  YColor ColorizeValueField(YControl* control, bool switcher);
  void ReadMetrics(const YXmlNode& root);
  void ReadStandardBitmaps(const YXmlNode& root);
  void ReadFonts(const YXmlNode& root);
  void ReadFont(YFont& font, const YXmlNode& element, double factor);
  void ReadTextAndSignalColors(YXmlNode& root);
  void ReadTextShadows(YXmlNode& root);

  YStyleCursor Cursors[StyleCursorCount];
  YFont Fonts[FontCount];
  YAlphaMask Icons[StyleIconCount];
  YBitmap Bitmaps[BitmapCount];
  YColor Colors[ColorCount];
  int32_t Metrics[MetricCount] = {};
  const YStyleIconData* IconSet = nullptr;
  int32_t IconWidth = 0;
  int32_t IconHeight = 0;
  float DisabledAlpha = 1.0f;
  float FocusedAlpha = 1.0f;
  float HighlightedAlpha = 1.0f;
  float ClickedAlpha = 1.0f;
  // The library: owned, or borrowed from the style whose per-scale copy
  // this is.
  std::unique_ptr<YResourceLibrary> OwnedResources;
  YResourceLibrary* Resources = nullptr;
  double Scale = 1.0;
  bool FixedResources = false;
  uint8_t TextShadowAlphas[ControlTypeCount] = {};
};
