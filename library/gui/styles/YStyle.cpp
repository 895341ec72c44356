#include "gui/styles/YStyle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/YColorConversion.h"
#include "core/YFormat.h"
#include "core/YLocker.h"
#include "core/YStringArray.h"
#include "graphics/YFontFace.h"
#include "gui/YControl.h"
#include "core/YGuard.h"
#include "graphics/YDrawer.h"
#include "gui/styles/YCaptionBar.h"
#include "gui/styles/YColorSchemeStore.h"
#include "gui/styles/YElementAttributes.h"
#include "gui/styles/YStyledControl.h"
#include "gui/styles/YTexturedStyle.h"
#include "system/YFile.h"
#include "system/YFileList.h"
#include "system/YLibraryState.h"
#include "system/YMemoryStream.h"
#include "system/YZlibStream.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace {

constexpr char NoResourcesMessage[] = "Style resources have not been loaded.";
constexpr char EmbeddedStyleName[] = "ystyle";
constexpr char StyleFileExtension[] = "ystyle";

// A scale within this distance of 1 leaves lengths unchanged.
constexpr double UnscaledTolerance = 0.01;
// Settings whose "Resize" values differ by less than this are equal.
constexpr double ResizeTolerance = 1e-10;

const char* const ControlTypeNames[YStyleBase::ControlTypeCount] = {
    "empty",       "nobackground", "window",        "panel",    "control",  "display",  "editor",
    "static",      "button",       "captionbutton", "checkbox", "tracker",  "vtracker", "rotator",
    "knob",        "hscrollbar",   "vscrollbar",    "edit",     "switcher", "value",    "selector",
    "progressbar", "tabset",       "menu",          "menubar"};
constexpr int32_t WindowControlType = 2;

const char* const FontNames[YStyle::FontCount] = {"normal", "bold",   "italic", "small",
                                                  "large1", "large2", "large3", "large4"};
constexpr int32_t Large3Font = 6;
constexpr int32_t Large4Font = 7;
// "large4" missing from "fonts": "large3" this many times as large.
constexpr double MissingLarge4Factor = 3.0;

const char* const BitmapNames[YStyle::BitmapCount] = {"yes", "no", "notice", "question", "exclamation"};

// How a metric passes through the scale.
enum MetricScale { Unscaled, ScaledX, ScaledY };

struct MetricRow {
  const char* Name;
  int32_t Default;
  MetricScale Scaling;
};

const MetricRow Metrics[YStyle::MetricCount] = {{"XSpaceInYContent", 4, ScaledX},
                                                {"YSpaceInYContent", 2, Unscaled},
                                                {"XBorderInYContent", 2, ScaledX},
                                                {"YBorderInYContent", 0, Unscaled},
                                                {"DefLayoutSpace", 1, Unscaled},
                                                {"DefGridLayoutSpace", 8, ScaledX},
                                                {"ScrollerLayoutSpace", 1, ScaledX},
                                                {"LabelSpace", 0, ScaledX},
                                                {"DefaultListBoxItemHeight", 14, Unscaled},
                                                {"ListBoxItemCheckBoxSize", 8, Unscaled},
                                                {"DefaultTreeItemHeight", 14, Unscaled},
                                                {"TreeItemCheckBoxSize", 8, Unscaled},
                                                {"TabSetLeftSize", 12, Unscaled},
                                                {"TabSetRightSize", 12, Unscaled},
                                                {"TabSetOverlapSize", 0, Unscaled},
                                                {"MenuBarLeftSize", 4, Unscaled},
                                                {"MenuBarRightSize", 4, Unscaled},
                                                {"MenuBarOverlapSize", 0, Unscaled},
                                                {"MaxStdIconSizeX", 16, ScaledX},
                                                {"MaxStdIconSizeY", 16, ScaledY},
                                                {"MaxStdBitmapSizeX", 48, ScaledX},
                                                {"MaxStdBitmapSizeY", 48, ScaledY},
                                                {"HSplitterSize", 6, ScaledY},
                                                {"VSplitterSize", 6, ScaledX},
                                                {"WindowBorderSizeX", 3, ScaledX},
                                                {"WindowBorderSizeY", 3, ScaledX},
                                                {"NoColor2ForTextAndShapes", 255, Unscaled},
                                                {"AutoColorInvertLimit", 128, Unscaled},
                                                {"AutoColorInvertPhysical", 255, Unscaled},
                                                {"BarMeterLineSize", 0, Unscaled},
                                                {"BarMeterAlpha", 0, Unscaled},
                                                {"BarMeterBackgroundAlpha", 0, Unscaled},
                                                {"BarMeterColorize", 0, Unscaled},
                                                {"BarMeterMinLightness", 32, Unscaled},
                                                {"SelectorGradient", 40, Unscaled},
                                                {"SelectorAlpha", 200, Unscaled},
                                                {"ValueButtonAlpha", 50, Unscaled},
                                                {"ValueButtonColorize", 0, Unscaled},
                                                {"GraphGridAlpha", 70, Unscaled},
                                                {"GraphGridSmallAlpha", 35, Unscaled},
                                                {"GraphUnitsAlpha", 140, Unscaled},
                                                {"PointGraphAlpha", 230, Unscaled},
                                                {"PointGraphAxisAlpha", 25, Unscaled},
                                                {"UnitAlphaValueButton", 255, Unscaled},
                                                {"UnitAlphaSwitcher", 255, Unscaled},
                                                {"UnitAlphaTracker", 255, Unscaled},
                                                {"UnitAlphaProgressBar", 255, Unscaled},
                                                {"UnitColorizeValueButton", 0, Unscaled},
                                                {"UnitColorizeSwitcher", 0, Unscaled},
                                                {"UnitColorizeTracker", 0, Unscaled}};

const char* const MainColorKeys[YStyle::MainColorCount] = {"MainColor0", "MainColor1", "MainColor2", "MainColor3",
                                                           "MainColor4"};
constexpr YColor DefaultMainColor = YColor::FromValue(0xFF7F7F7Fu);
// ResolveColor moves a colour this far from the look's brightness or more
// to a softer one.
constexpr int32_t ResolveDistance = 140;

YHashedName Key(const char* key) { return YHashedName::FromAscii(key); }
YString Text(const char* text) { return YString::FromCString(text); }

uint8_t LargestByte(YColor color) { return std::max({color.Red, color.Green, color.Blue}); }

// A double as the nearest int32 (halves to even), saturated; NaN gives 0.
int32_t RoundSaturated(double value) {
  if (!(value == value)) return 0;
  const double rounded = std::nearbyint(value);
  if (rounded >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (rounded <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return int32_t(rounded);
}

// A font size the face would refuse raises here already, before it is
// truncated to whole pixels.
double CheckedFontSize(double value) {
  if (!YFontFace::IsAcceptableSize(value)) ThrowException(YString("Unable to accept required font size."));
  return value;
}

}  // namespace

// ---- construction ----

YStyle::YStyle() {
  for (YColor& color : Colors) color = YColor::FromValue(0xFFFFFFFFu);
}

YStyle::~YStyle() {
  ReleaseBorrowedResources();
  for (YStyleCursor& cursor : Cursors) cursor.ReleaseAttachments();
}

// ---- resources ----

void YStyle::DeleteResources() {
  ReleaseBorrowedResources();
  OwnedResources.reset();
  Resources = nullptr;
}

void YStyle::LoadResources(YStream& stream) {
  DeleteResources();
  auto library = std::make_unique<YResourceLibrary>();
  library->LoadFromStream(stream);
  OwnedResources = std::move(library);
  Resources = OwnedResources.get();
}

void YStyle::SetResources(std::unique_ptr<YResourceLibrary> library) {
  ReleaseBorrowedResources();
  OwnedResources = std::move(library);
  Resources = OwnedResources.get();
  FixedResources = true;
}

void YStyle::BorrowResources(YResourceLibrary* library) {
  OwnedResources.reset();
  Resources = library;
  FixedResources = true;
}

void YStyle::ReleaseBorrowedResources() {
  if (Resources != nullptr && Resources != OwnedResources.get()) Resources = nullptr;
}

void YStyle::SaveResources(YStream& stream) { GetResources().SaveToStream(stream, YResourceLibrary::IndexAsXmlText); }

YResourceLibrary& YStyle::GetResources() const {
  if (Resources == nullptr) ThrowException(YString(NoResourcesMessage));
  return *Resources;
}

void YStyle::LoadEmbeddedResources() {
  try {
    YLibraryState& state = YLibraryState::Get();
    YLocker lock(&state.RegistryLock);
    YResource& resource = state.Resources.FindResource(YString(EmbeddedStyleName));
    LoadResources(resource.OpenStream());
  } catch (const YException&) {
    const YXmlNode empty;
    LoadSettings(empty);
  }
}

// ---- settings ----

YString YStyle::GetStylesFolder() {
  if (OwningModule == nullptr) return YString();
  return YFile::GetPath(OwningModule->GetPath());
}

void YStyle::GetStyleNames(YStringArray& names) {
  names.Clear();
  const YString folder = GetStylesFolder();
  if (folder.IsEmpty()) return;
  YFileFilterList filter;
  filter.Add(YString("Styles"), YString(StyleFileExtension));
  YFile::GetFileList(false, true, folder, folder, false, names, &filter);
  names.Sort([](const YString& left, const YString& right) {
    return left.CompareNoCaseNoAccents(0, right.View(), 0, 2147483647);
  });
  for (int32_t i = 0; i < names.GetCount(); ++i) names[i] = YFile::GetFileTitle(names[i]);
}

const char* YStyle::GetMainColorKey(int32_t index) {
  return index >= 0 && index < MainColorCount ? MainColorKeys[index] : "";
}

int32_t YStyle::ReadColorScheme(YTextView text) {
  int32_t index = 0;
  const bool negative = text.Length > 0 && text[0] == u'-';
  if (negative) index = 1;
  int64_t value = 0;
  for (; index < text.Length && text[index] >= u'0' && text[index] <= u'9'; ++index) {
    value = value * 10 + (text[index] - u'0');
    if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
      value = int64_t(std::numeric_limits<int32_t>::max()) + 1;
  }
  if (negative) value = -value;
  return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void YStyle::ApplyDefaultColors(YXmlNode& settings, const YXmlNode* definition) {
  if (ReadInteger(settings, "SetDefaultColors", 0) == 0 || !Has(settings, "ColorScheme")) return;
  YString name = ReadText(settings, "Style");
  if (name.IsEmpty()) name = YString(YTexturedStyle::DefaultStyleName);
  try {
    YXmlNode preset;
    ReadColorSchemePreset(name, ReadColorScheme(ReadText(settings, "ColorScheme").View()), definition, preset);
    settings.MergeFrom(preset);
  } catch (const YException&) {
    // No such scheme: the definition's own colours apply.
    settings.RemoveAttribute(Key("InvertColors"));
    for (const char* key : MainColorKeys) settings.RemoveAttribute(Key(key));
  }
}

void YStyle::LoadSettings(const YXmlNode& settings) {
  YResourceLibrary& root = GetResources();
  YXmlNode node;
  node.CopyFrom(settings);
  const YXmlAttribute* resize = node.FindAttribute(Key("Resize"));
  root.SetAttribute(Key("Resize"), resize != nullptr ? resize->GetValue() : YVariant(YString("1")));
  ColorScheme = ReadColorScheme(ReadText(node, "ColorScheme").View());
  ApplyDefaultColors(node, &root);
  root.SetAttribute(Key("InvertColors"), YVariant(ReadInteger(node, "InvertColors", 0)));
  root.SetAttribute(Key("EnableUpperCase"), YVariant(ReadInteger(node, "EnableUpperCase", 0)));
  for (const char* key : MainColorKeys) {
    const YXmlAttribute* color = node.FindAttribute(Key(key));
    if (color != nullptr) root.SetAttribute(Key(key), color->GetValue());
  }
}

void YStyle::SaveSettings(YXmlNode& settings) {
  for (int32_t i = 0; i < MainColorCount; ++i)
    settings.SetAttribute(Key(MainColorKeys[i]), YVariant(ColorToHex(ConfiguredMainColors[i])));
  settings.SetAttribute(Key("InvertColors"), YVariant(int8_t(InvertColors ? 1 : 0)));
  settings.SetAttribute(Key("EnableUpperCase"), YVariant(int8_t(EnableUpperCase ? 1 : 0)));
  settings.SetAttribute(Key("Resize"), YVariant(Resize));
  if (ColorScheme >= 0) settings.SetAttribute(Key("ColorScheme"), YVariant(ColorScheme));
}

bool YStyle::SettingsMatch(const YXmlNode& settings) {
  if (!(std::fabs(ReadDouble(settings, "Resize", 1.0) - Resize) < ResizeTolerance)) return false;
  YXmlNode node;
  node.CopyFrom(settings);
  ApplyDefaultColors(node, Resources);
  if ((ReadInteger(node, "InvertColors", 0) != 0) != InvertColors) return false;
  if ((ReadInteger(node, "EnableUpperCase", 0) != 0) != EnableUpperCase) return false;
  for (int32_t i = 0; i < MainColorCount; ++i) {
    if (!Has(node, MainColorKeys[i])) continue;
    if (HexToColor(ReadText(node, MainColorKeys[i]).View()).GetValue() != ConfiguredMainColors[i].GetValue())
      return false;
  }
  return true;
}

// ---- reading the definition ----

bool YStyle::Has(const YXmlNode& node, const char* key) { return node.HasAttribute(Key(key)); }

int32_t YStyle::ReadInteger(const YXmlNode& node, const char* key, int32_t defaultValue) {
  return ReadElementInt(node, Key(key), defaultValue);
}

double YStyle::ReadDouble(const YXmlNode& node, const char* key, double defaultValue) {
  return ReadElementDouble(node, Key(key), defaultValue);
}

YString YStyle::ReadText(const YXmlNode& node, const char* key) {
  const YXmlAttribute* attribute = node.FindAttribute(Key(key));
  return attribute != nullptr ? attribute->GetValue().ToString() : YString();
}

void YStyle::ReadMainColors(const YXmlNode& node, YColor colors[MainColorCount]) {
  for (int32_t i = 0; i < MainColorCount; ++i) {
    if (Has(node, MainColorKeys[i]))
      colors[i] = HexToColor(ReadText(node, MainColorKeys[i]).View());
    else
      colors[i] = i < MainColorCount - 1 ? DefaultMainColor : colors[3].WithAlpha(0);
  }
}

YColor YStyle::InvertMainColor(YColor color) {
  const int32_t m = LargestByte(color);
  if (m == 0) return YColor{255, 255, 255, color.Alpha};
  auto invert = [m](uint8_t b) { return uint8_t(b * (255 - m) / m); };
  return YColor{invert(color.Blue), invert(color.Green), invert(color.Red), color.Alpha};
}

void YStyle::Initialize(YWindowsModule* module) {
  OwningModule = module;
  if (Resources == nullptr) LoadEmbeddedResources();
  YResourceLibrary& root = GetResources();

  InvertColors = ReadInteger(root, "InvertColors", 0) != 0;
  EnableUpperCase = ReadInteger(root, "EnableUpperCase", 0) != 0;

  ReadMainColors(root, EffectiveMainColors);
  std::copy(std::begin(EffectiveMainColors), std::end(EffectiveMainColors), std::begin(ConfiguredMainColors));
  if (InvertColors)
    for (YColor& color : EffectiveMainColors) color = InvertMainColor(color);

  Resize = ReadDouble(root, "Resize", 1.0);
  // Not finite, or too small to read: the normal size.
  if (!(Resize >= MinimumResize) || !std::isfinite(Resize)) Resize = 1.0;
  Scale = Resize * YWindows::GetDisplayScale();

  ReadMetrics(root);

  const int32_t iconSize = ScaleY(StyleIconSmallSize);
  IconSet = iconSize >= 18 ? StyleIconsLarge : StyleIconsSmall;
  IconWidth = iconSize;
  IconHeight = iconSize;
  for (YAlphaMask& icon : Icons) icon.Free();

  ReadStandardBitmaps(root);
  ReadFonts(root);
  ReadTextAndSignalColors(root);

  YXmlNode& colors = root.GetOrAddSubItem(YString("colors"));
  DisabledAlpha = float(ReadDouble(colors, "disabledalpha", 1.0));
  FocusedAlpha = float(ReadDouble(colors, "focusedalpha", 1.0));
  HighlightedAlpha = float(ReadDouble(colors, "highlightedalpha", 1.0));
  ClickedAlpha = float(ReadDouble(colors, "clickedalpha", 1.0));

  ReadTextShadows(root);
}

void YStyle::ReadMetrics(const YXmlNode& root) {
  for (int32_t i = 0; i < MetricCount; ++i) {
    const MetricRow& row = ::Metrics[i];
    const int32_t value = ReadInteger(root, row.Name, row.Default);
    Metrics[i] = row.Scaling == ScaledX ? ScaleX(value) : row.Scaling == ScaledY ? ScaleY(value) : value;
  }
  // In 64 bits: a definition may hold any int32.
  Metrics[MetricDefLayoutSpace] =
      int32_t(std::clamp<int64_t>(int64_t(Metrics[MetricDefLayoutSpace]) + ScaleX(2) - 2,
                                  std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  if (Metrics[MetricAutoColorInvertLimit] == 0) Metrics[MetricAutoColorInvertLimit] = 128;
}

void YStyle::ReadStandardBitmaps(const YXmlNode& root) {
  InvertBitmaps = ReadInteger(root, "invertbitmaps", 0) != 0;
  for (int32_t i = 0; i < BitmapCount; ++i) {
    YString name("bitmap");
    name.Append(Text(BitmapNames[i]).View());
    LoadBitmapResource(Bitmaps[i], name, true);
    if (InvertBitmaps) Bitmaps[i].Invert();
  }
}

void YStyle::ReadFonts(const YXmlNode& root) {
  const YXmlNode& fonts = root.GetRequiredSubItem(YString("fonts"));
  for (int32_t i = 0; i < FontCount; ++i) {
    double factor = 1.0;
    const YXmlNode* element = fonts.FindSubItem(Text(FontNames[i]));
    if (element == nullptr && i == Large4Font) {
      element = fonts.FindSubItem(Text(FontNames[Large3Font]));
      factor = MissingLarge4Factor;
    }
    if (element == nullptr) element = &fonts.GetRequiredSubItem(Text(FontNames[i == Large4Font ? Large3Font : i]));
    ReadFont(Fonts[i], *element, factor);
  }
}

void YStyle::ReadFont(YFont& font, const YXmlNode& element, double factor) {
  int32_t width = 0;
  int32_t height = 12;
  ReadFontSize(element, factor, width, height);

  bool chosen = false;
  for (const YXmlNode* face = element.GetFirstSubItem(); face != nullptr && !chosen; face = face->GetNext()) {
    if (face->GetName().CompareNoCaseNoAccents(0, YTextView("face"), 0, 2147483647) != 0) continue;
    const YString name = ReadText(*face, "name");
    if (name.IsEmpty()) continue;
    int32_t faceWidth = width;
    int32_t faceHeight = height;
    ReadFontSize(*face, factor, faceWidth, faceHeight);
    YFontDescription description;
    description.FaceName = name;
    description.Bold = ReadInteger(*face, "bold", 0) != 0;
    description.Italic = ReadInteger(*face, "italic", 0) != 0;
    description.AcceptOtherStyles = true;
    description.Height = faceHeight;
    description.Width = faceWidth;
    font.Set(description);
    chosen = true;
  }
  if (!chosen && Has(element, "id")) {
    YResource& resource = GetResources().FindResource(ReadText(element, "id"));
    font.SetFromStream(resource.GetMemoryStream(), ReadInteger(element, "bold", 0) != 0,
                       ReadInteger(element, "italic", 0) != 0, height, width);
    chosen = true;
  }
  if (!chosen) {
    YFontDescription description;
    description.FaceName = YString("Roboto");
    description.Height = height;
    description.Width = width;
    font.Set(description);
  }
  font.LetterSpacing = RoundSaturated(ReadDouble(element, "spacebetweenchars", 0.0) * 64.0);
  font.VerticalShift = ReadInteger(element, "verticalshift", 0);
  font.VerticalSpace = ReadInteger(element, "verticalspace", 0);
}

void YStyle::ReadFontSize(const YXmlNode& element, double factor, int32_t& width, int32_t& height) {
  if (!Has(element, "height")) return;
  const double h = CheckedFontSize(ReadDouble(element, "height", 0.0) * factor);
  double w = CheckedFontSize(ReadDouble(element, "width", 0.0) * factor);
  if (w < 1.0) w = h;
  width = ScaleX(int32_t(w));
  height = ScaleY(int32_t(h));
}

void YStyle::ReadTextAndSignalColors(YXmlNode& root) {
  if (Metrics[MetricNoColor2ForTextAndShapes] != 0) {
    Colors[ColorText] = Colors[ColorShape] = YColor::FromValue(0xFFFFFFFFu);
    Colors[ColorText + InvertedOffset] = Colors[ColorShape + InvertedOffset] = YColor::FromValue(0xFF000000u);
  } else {
    const YColor x = EffectiveMainColors[2];
    const int32_t m = LargestByte(x);
    const int32_t e = m < 128 ? 255 : 0;
    auto scaled = [m, e](uint8_t b) { return uint8_t(m == 0 ? e : b * e / m); };
    const YColor h{scaled(x.Blue), scaled(x.Green), scaled(x.Red), x.Alpha};
    const YColor plain = m >= 128 ? x : h;
    const YColor inverted = m >= 128 ? h : x;
    Colors[ColorText] = Colors[ColorShape] = plain;
    Colors[ColorText + InvertedOffset] = Colors[ColorShape + InvertedOffset] = inverted;
  }
  const uint8_t t = LargestByte(Colors[ColorText]);

  YXmlNode& colors = root.GetOrAddSubItem(YString("colors"));
  const char* const signalKeys[] = {"red", "green", "blue"};
  for (int32_t i = 0; i < 3; ++i) {
    const YColor source = HexToColor(ReadText(colors, signalKeys[i]).View());
    uint8_t hue = 0;
    uint8_t saturation = 0;
    uint8_t value = 0;
    RgbToHsv(source, hue, saturation, value);
    YColor entry = source;
    HsvToRgb(entry, hue, saturation, t);
    YColor inverted = entry;
    HsvToRgb(inverted, hue, saturation, 128);
    Colors[ColorRed + i] = entry;
    Colors[ColorRed + i + InvertedOffset] = inverted;
  }
}

void YStyle::ReadTextShadows(YXmlNode& root) {
  YXmlNode& rendering = root.GetOrAddSubItem(YString("contentrendering"));
  for (int32_t type = 0; type < ControlTypeCount; ++type) {
    const YXmlNode& entry = rendering.GetOrAddSubItem(Text(ControlTypeNames[type]));
    TextShadowAlphas[type] = uint8_t(std::clamp(ReadInteger(entry, "textshadowalpha", 0), 0, 255));
  }
}

// ---- images ----

void YStyle::LoadBitmapResource(YBitmap& bitmap, const YString& name, bool scale) {
  YResourceLibrary& library = GetResources();
  if (library.HasResource(name)) {
    YResource& resource = library.FindResource(name);
    try {
      bitmap.ReadTGAResource(resource, true);
    } catch (const YException&) {
      bitmap.ReadJPEG(resource.OpenStream());
    }
  } else {
    bitmap.Create(1, 1);
    bitmap.Fill(YColor{});
  }
  if (scale && (Scale < 0.9999999999 || Scale + 1e-10 >= 1.5))
    bitmap.Resize(ScaleX(bitmap.GetWidth()), ScaleY(bitmap.GetHeight()), YRaster::SampleNearest);
}

void YStyle::LoadMaskResource(YAlphaMask& mask, const YString& name, bool scale) {
  YResourceLibrary& library = GetResources();
  if (library.HasResource(name)) {
    try {
      mask.Read(library.FindResource(name).OpenStream());
    } catch (const YException&) {
      // What was read so far stays.
    }
  } else {
    mask.Free();
  }
  if (scale) mask.Resize(ScaleX(mask.GetWidth()), ScaleY(mask.GetHeight()), YRaster::SampleNearest);
}

YAlphaMask* YStyle::GetStyleIcon(int32_t index) {
  if (index < 0 || index >= StyleIconCount) return nullptr;
  YAlphaMask& icon = Icons[index];
  if (icon.IsEmpty() && IconSet != nullptr) {
    try {
      icon.Load(IconSet[index].Data, IconSet[index].Size, true);
      icon.Resize(IconWidth, IconHeight, YRaster::SampleCubic);
    } catch (const YException&) {
      icon.Free();
    }
  }
  return &icon;
}

void YStyle::LoadStandardMask(int32_t index, YAlphaMask& mask) {
  mask.Free();
  if (index < 0 || index >= StyleMaskCount) return;
  try {
    mask.Load(StyleMasks[index].Data, StyleMasks[index].Size, true);
  } catch (const YException&) {
    mask.Free();
  }
}

YBitmap* YStyle::GetStyleBitmap(int32_t index) {
  if (index < 0 || index >= BitmapCount) return nullptr;
  return &Bitmaps[index];
}

YStyleCursor* YStyle::GetStyleCursor(int32_t index) {
  if (index < 0 || index >= StyleCursorCount) return nullptr;
  YStyleCursor& cursor = Cursors[index];
  if (cursor.Image) return &cursor;
  const YStyleCursorData& data = StyleCursors[index];
  auto image = std::make_unique<YBitmap>();
  try {
    YMemoryStream compressed;
    compressed.Attach(static_cast<const void*>(data.Data), data.Size);
    YZlibStream zlib;
    zlib.Open(&compressed, false, 0);
    image->ReadTGA(zlib, true);
  } catch (const YException&) {
    // A broken image leaves the cursor without one.
    return &cursor;
  }
  image->SetPixelScale(2);
  cursor.ReleaseAttachments();
  cursor.Image = std::move(image);
  cursor.HotSpotX = data.HotSpotX;
  cursor.HotSpotY = data.HotSpotY;
  cursor.AlphaThreshold = CursorAlphaThreshold;
  return &cursor;
}

// ---- fonts, colours, metrics ----

YFont* YStyle::GetFont(int32_t index, YControl* control) {
  // -1 is the control's own font index, font 0 without a control.
  if (index == -1) index = control != nullptr ? control->GetFontIndex() : 0;
  if (index < 0 || index >= FontCount) return nullptr;
  const bool allowed = control == nullptr || (control->styleFlags & StyleFlagUpperCase) != 0;
  Fonts[index].UpperCase = EnableUpperCase && allowed;
  return &Fonts[index];
}

double YStyle::GetStateAlphaFactor(uint8_t state) const {
  const double a0 = (state & StateEnabled) != 0 ? 1.0 : DisabledAlpha;
  const double a1 = (state & StateFocused) != 0 ? FocusedAlpha : 1.0;
  const double a2 = (state & StateHighlighted) != 0 ? HighlightedAlpha : 1.0;
  const double a3 = (state & StateClicked) != 0 ? ClickedAlpha : 1.0;
  return a0 * a1 * a2 * a3;
}

YColor YStyle::ApplyStateAlpha(YColor color, uint8_t state) const {
  double alpha = double(color.Alpha) * GetStateAlphaFactor(state);
  // NaN from a broken definition counts as transparent.
  if (!(alpha > 0.0)) alpha = 0.0;
  if (alpha > 255.0) alpha = 255.0;
  return color.WithAlpha(uint8_t(alpha));
}

YColor YStyle::GetColor(int32_t index, YControl* control, uint8_t state) {
  if (index < 0 || index >= ColorCount) return YColor{};
  if (control == nullptr) return Colors[index];
  if (index < InvertedOffset && IsInverted(control, state)) index += InvertedOffset;
  return ApplyStateAlpha(Colors[index], state);
}

YColor YStyle::GetOverlayColor() {
  const YColor color = EffectiveMainColors[4];
  return color.WithAlpha(uint8_t((color.Alpha * 128 + 128) / 256));
}

YColor YStyle::ResolveColor(YColor color, YControl* control, uint8_t state) {
  color = ApplyStateAlpha(color, state);
  // Without a control the shape colour decides alone.
  const bool inverted = control != nullptr && IsInverted(control, state);
  const bool light = inverted != (LargestByte(Colors[ColorShape]) >= 129);
  const int32_t m = LargestByte(color);
  if ((light && 255 - m >= ResolveDistance) || (!light && m >= ResolveDistance)) {
    uint8_t hue = 0;
    uint8_t saturation = 0;
    uint8_t value = 0;
    RgbToHsv(color, hue, saturation, value);
    HsvToRgb(color, hue, std::min<uint8_t>(saturation, 128), light ? 255 : 96);
  }
  return color;
}

bool YStyle::IsInverted(YControl* control, uint8_t /*state*/) {
  if (control == nullptr) return false;
  return ((control->styleFlags & StyleFlagInverted) != 0) != ((control->styleFlags & StyleFlagOwnInversion) != 0);
}

namespace {

// c x (255 - a) + t x a over 256 for blue, green and red; 255 takes the
// tint, 0 the colour; the colour's alpha stays.
YColor BlendTint(YColor color, YColor tint) {
  const uint32_t a = tint.Alpha;
  if (a == 0) return color;
  if (a == 255) return YColor{tint.Blue, tint.Green, tint.Red, color.Alpha};
  auto mix = [a](uint8_t c, uint8_t t) { return uint8_t((c * (255 - a) + t * a) / 256); };
  return YColor{mix(color.Blue, tint.Blue), mix(color.Green, tint.Green), mix(color.Red, tint.Red), color.Alpha};
}

// The colour with its HSV value replaced (hue and saturation kept).
YColor WithValue(YColor color, uint8_t value) {
  uint8_t h = 0;
  uint8_t s = 0;
  uint8_t v = 0;
  RgbToHsv(color, h, s, v);
  HsvToRgb(color, h, s, value);
  return color;
}

}  // namespace

YColor YStyle::ColorizeControlColor(YControl* control, int32_t amount, int32_t alphaAmount, bool zeroAlphaApplies) {
  YColor color = control->GetStyleColor(ColorShape);
  if (amount > 0) {
    uint8_t h = 0;
    uint8_t s = 0;
    uint8_t v = 0;
    RgbToHsv(color, h, s, v);
    HsvToRgb(color, h, std::max<uint8_t>(s, 64), std::max<uint8_t>(v, 64));
    const YColor main = EffectiveMainColors[3];
    YColor tint = main.WithAlpha(uint8_t(((uint32_t(main.Alpha) + 1) * uint32_t(amount & 0xFF)) / 256));
    tint = WithValue(tint, LargestByte(color));
    color = BlendTint(color, tint);
  }
  const YColor colorize = control->GetColorizeColor();
  if (colorize.Alpha != 0) {
    uint8_t ch = 0;
    uint8_t cs = 0;
    uint8_t cv = 0;
    RgbToHsv(colorize, ch, cs, cv);
    uint8_t h = 0;
    uint8_t s = 0;
    uint8_t v = 0;
    RgbToHsv(color, h, s, v);
    YColor tint = colorize;
    HsvToRgb(tint, ch, uint8_t(((uint32_t(cs) + 1) * s) / 256), LargestByte(color));
    color = BlendTint(color, tint);
  }
  if (alphaAmount != 0 || zeroAlphaApplies)
    color.Alpha = uint8_t(((uint32_t(color.Alpha) + 1) * uint32_t(alphaAmount & 0xFF)) / 256);
  return color;
}

YColor YStyle::ColorizeValueField(YControl* control, bool switcher) {
  if (control == nullptr) return YColor{};
  const YStyledControl* styled = dynamic_cast<const YStyledControl*>(control);
  int32_t amount = YStyledControl::StyleAmount;
  int32_t alpha = YStyledControl::StyleAmount;
  if (styled != nullptr) {
    amount = switcher ? styled->GetSwitcherColorize() : styled->GetValueButtonColorize();
    alpha = switcher ? styled->GetSwitcherAlpha() : styled->GetValueButtonAlpha();
  }
  if (amount < 0) amount = Metrics[MetricValueButtonColorize];
  if (alpha < 0) alpha = Metrics[MetricValueButtonAlpha];
  // A switcher's alpha amount of 0 makes it transparent; a value button's
  // leaves its alpha.
  return ColorizeControlColor(control, amount, alpha, switcher);
}

YColor YStyle::ColorizeValueButton(YColor /*color*/, YControl* control, uint8_t /*state*/) {
  return ColorizeValueField(control, false);
}

YColor YStyle::ColorizeSwitcher(YColor /*color*/, YControl* control, uint8_t /*state*/) {
  return ColorizeValueField(control, true);
}

YColor YStyle::ColorizeBarMeter(YColor /*color*/, YControl* control) {
  if (control == nullptr) return YColor{};
  YColor color = control->GetStyleColor(ColorShape);
  const int32_t g = Metrics[MetricBarMeterColorize];
  if (g == 0) return color;
  uint8_t h = 0;
  uint8_t s = 0;
  uint8_t v = 0;
  RgbToHsv(color, h, s, v);
  const uint8_t minimum = uint8_t(std::clamp(Metrics[MetricBarMeterMinLightness], 0, 255));
  HsvToRgb(color, h, std::max<uint8_t>(s, 64), std::max(v, minimum));
  const YColor main = EffectiveMainColors[0];
  YColor tint = main.WithAlpha(uint8_t((uint32_t(g & 0xFF) * (uint32_t(main.Alpha) + 1)) / 256));
  tint = WithValue(tint, LargestByte(color));
  return BlendTint(color, tint);
}

// ---- geometry ----

YPoint YStyle::GetControlBorders(YControl* control, int32_t kind) {
  if (control->Has(YControl::Flag::WindowBorder))
    return YPoint{Metrics[MetricWindowBorderSizeX], Metrics[MetricWindowBorderSizeY]};
  return GetBorder(control->controlType, kind);
}

int32_t YStyle::GetControlCaptionHeight(YControl* control) {
  return GetCaptionHeight(control->controlType, control->captionType, control->Has(YControl::Flag::WindowBorder));
}

void YStyle::ApplyCaptionInset(YControl* control, YRect& rect) {
  if (control->captionType != 0) rect.Top = GetControlCaptionHeight(control);
}

int32_t YStyle::AddBorders(YControl* control, bool vertical, int32_t length) {
  const YPoint border = GetControlBorders(control, 0);
  return SaturateToInt32(int64_t(length) + 2 * int64_t(vertical ? border.Y : border.X));
}

int32_t YStyle::RemoveBorders(YControl* control, bool vertical, int32_t length) {
  const YPoint border = GetControlBorders(control, 0);
  return SaturateToInt32(int64_t(length) - 2 * int64_t(vertical ? border.Y : border.X));
}

void YStyle::ComputeClientRectangles(YControl* control, YRect& frame, YRect& client) {
  const YPoint size = control->GetEffectiveSize();
  auto inside = [&](int32_t kind) {
    const YPoint b = GetControlBorders(control, kind);
    YRect rect{b.X, b.Y, SaturateToInt32(int64_t(size.X) - b.X - 1), SaturateToInt32(int64_t(size.Y) - b.Y - 1)};
    ApplyCaptionInset(control, rect);
    return rect;
  };
  frame = inside(0);
  client = inside(1);
}

bool YStyle::IsInCaption(YControl* control, YPoint point) {
  if (control->captionType != 0) return point.Y < GetCaptionHeight(control->controlType, control->captionType, false);
  return point.Y < GetControlBorders(control, 1).Y;
}

YPoint YStyle::GetOverhang(YControl* control) {
  if (control->controlType < 0 || control->controlType >= ControlTypeCount) return YPoint{0, 0};
  const YPoint b = GetControlBorders(control, 0);
  return YPoint{SaturateToInt32(std::max<int64_t>(0, -2 * int64_t(b.X))),
                SaturateToInt32(std::max<int64_t>(0, -2 * int64_t(b.Y)))};
}

YPoint YStyle::GetCaptionSize(YControl* control) {
  if (control->captionType != 0) return YPoint{0, GetControlCaptionHeight(control)};
  return YPoint{0, SaturateToInt32(2 * int64_t(GetControlBorders(control, 1).Y))};
}

void YStyle::CollapseWindowSize(YControl* window) {
  if (window == nullptr) return;
  window->size.Y = 0;
  window->minimalSize.Y = 0;
}

YPoint YStyle::GetFrameSize(YControl* control, YPoint clientSize, int32_t borderKind) {
  const YPoint b = GetControlBorders(control, borderKind);
  const int64_t width = int64_t(clientSize.X) + 2 * int64_t(b.X);
  const int64_t height = control->captionType != 0 ? int64_t(clientSize.Y) + GetControlCaptionHeight(control) + b.Y
                                                   : int64_t(clientSize.Y) + 2 * int64_t(b.Y);
  return YPoint{SaturateToInt32(width), SaturateToInt32(height)};
}

int32_t YStyle::GetMetric(int32_t index) {
  if (index < 0 || index >= MetricCount) return 0;
  return Metrics[index];
}

uint8_t YStyle::GetTextShadowAlpha(YControl* control) {
  return control != nullptr ? GetTextShadowAlphaOfType(control->controlType) : 0;
}

uint8_t YStyle::GetTextShadowAlphaOfType(int32_t controlType) const {
  if (controlType < 0 || controlType >= ControlTypeCount) return 0;
  return TextShadowAlphas[controlType];
}

YPoint YStyle::GetDefaultLayoutBorder(YControl* control) {
  return control != nullptr ? GetDefaultLayoutBorderOfType(control->controlType) : YPoint{0, 0};
}

YPoint YStyle::GetDefaultLayoutBorderOfType(int32_t controlType) const {
  if (controlType < 0 || controlType >= ControlTypeCount) return YPoint{0, 0};
  return DefaultLayoutBorders[controlType];
}

int32_t YStyle::ScaleX(int32_t length) {
  if (std::fabs(Scale - 1.0) < UnscaledTolerance) return length;
  return RoundSaturated(double(length) * Scale);
}

int32_t YStyle::ScaleY(int32_t length) { return ScaleX(length); }

// ---- caption titles ----

namespace {

// Restores what PaintCaption changes for the title, on every path.
class CaptionPaintScope {
 public:
  CaptionPaintScope(YDrawer& drawer, YControl& window)
      : Drawer(drawer),
        Window(window),
        Clip(drawer.GetClipRect()),
        Flags(window.styleFlags),
        Font(window.GetFontIndex()) {}
  ~CaptionPaintScope() {
    Drawer.SetClipRect(Clip);
    Window.styleFlags = Flags;
    Window.SetFont(Font);
  }
  CaptionPaintScope(const CaptionPaintScope&) = delete;
  CaptionPaintScope& operator=(const CaptionPaintScope&) = delete;

 private:
  YDrawer& Drawer;
  YControl& Window;
  YRect Clip;
  uint8_t Flags;
  int32_t Font;
};

YRect Intersect(const YRect& a, const YRect& b) {
  return YRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

int64_t WidthOf(const YRect& r) { return int64_t(r.Right) - r.Left + 1; }

// The title rectangle narrowed by half the spare width on each side when the
// title is narrower than it.
YRect Centred(const YRect& area, int64_t textWidth) {
  if (textWidth >= WidthOf(area)) return area;
  const int64_t d = (WidthOf(area) - textWidth) / 2;
  return YRect{SaturateToInt32(area.Left + d), area.Top, SaturateToInt32(area.Right - d), area.Bottom};
}

// The text layout flags of a title: one line, centred vertically.
constexpr uint8_t TitleTextLayout = 24;
// The caption object's block alignment: left, centred vertically.
constexpr uint8_t TitleBlockAlignment = 1;

}  // namespace

void YStyle::PaintCaption(YControl* control, YDrawer& drawer) {
  if (control == nullptr) return;
  YCaptionElement* caption = FindCaptionMetrics(control->controlType, control->captionType);
  const YCaptionBar* bar = YCaptionBar::Find(control);
  if (caption == nullptr || bar == nullptr || bar->Panel == nullptr || bar->TitleArea == nullptr) return;
  YControl& window = *control;
  YControl& panel = *bar->Panel;
  const YPoint shift{SaturateToInt32(int64_t(panel.windowPosition.X) - window.windowPosition.X),
                     SaturateToInt32(int64_t(panel.windowPosition.Y) - window.windowPosition.Y +
                                     caption->captiontextoffset)};
  const YRect& client = bar->TitleArea->clientRect;
  const YRect area{SaturateToInt32(int64_t(client.Left) + shift.X), SaturateToInt32(int64_t(client.Top) + shift.Y),
                   SaturateToInt32(int64_t(client.Right) + shift.X),
                   SaturateToInt32(int64_t(client.Bottom) + shift.Y)};
  if (area.IsEmpty()) return;
  const YRect clip = Intersect(drawer.GetClipRect(), area);
  if (clip.IsEmpty()) return;

  CaptionPaintScope scope(drawer, window);
  YGuard("PaintCaption", [&] {
    drawer.SetClipRect(clip);
    // The caption state switch stands in for the upper-case permission while
    // the title is painted.
    window.styleFlags = uint8_t((window.styleFlags & ~StyleFlagUpperCase) |
                                ((window.styleFlags & StyleFlagCaptionState) != 0 ? StyleFlagUpperCase : 0));
    window.SetFont(caption->captionfont);

    uint8_t state = 0;
    window.GetVisualState(state);
    caption->SelectImage(state).Look->UpdateInversion(&panel);

    YColor color = caption->captiontextcolorbw
                       ? (IsInverted(&panel, state) ? YColor::FromValue(0xFF000000u) : YColor::FromValue(0xFFFFFFFFu))
                       : panel.GetStyleColor(ColorText);
    double alpha = double(color.Alpha) * GetStateAlphaFactor(state);
    if (!(alpha > 0.0)) alpha = 0.0;
    if (alpha > 255.0) alpha = 255.0;
    color = color.WithAlpha(uint8_t(alpha));

    if (!window.captionObject.IsEmpty()) {
      YCaption& title = window.captionObject.Edit();
      title.FontIndex = caption->captionfont;
      title.TextColorIndex = -1;
      title.ExplicitColor = color;
      title.BlockAlignment = TitleBlockAlignment;
      int32_t w = 0;
      int32_t h = 0;
      title.GetSize(window.captionObject, drawer, w, h);
      YRect target = area;
      if (int64_t(h) > int64_t(area.Bottom) - area.Top + 1) {
        target.Top = SaturateToInt32(int64_t(area.Top) - (int64_t(h) - (int64_t(area.Bottom) - area.Top + 1)) / 2);
        target.Bottom = SaturateToInt32(int64_t(target.Top) + h - 1);
      }
      if (caption->centertext && w < WidthOf(area)) target = Centred(area, w);
      title.Paint(window.captionObject, drawer, target, nullptr, 255);
      return;
    }
    YFont* font = GetFont(caption->captionfont, &window);
    YRect target = area;
    if (caption->centertext && font != nullptr) target = Centred(area, font->GetTextWidth(window.GetCaption()));
    drawer.AlignedTextOut(font, target, window.GetCaption(), TitleTextLayout, color, BlendAlphaBlend);
  });
}

// ---- names ----

const char* YStyle::GetControlTypeName(int32_t controlType) {
  if (controlType < 0 || controlType >= ControlTypeCount) return nullptr;
  return ControlTypeNames[controlType];
}

int32_t YStyle::FindControlType(YTextView name) {
  for (int32_t type = 0; type < ControlTypeCount; ++type) {
    const YString candidate = Text(ControlTypeNames[type]);
    if (candidate.CompareNoCaseNoAccents(0, name, 0, 2147483647) == 0) return type;
  }
  return WindowControlType;
}

const char* YStyle::GetMetricName(int32_t index) {
  if (index < 0 || index >= MetricCount) return nullptr;
  return ::Metrics[index].Name;
}

const char* YStyle::GetFontName(int32_t index) {
  if (index < 0 || index >= FontCount) return nullptr;
  return FontNames[index];
}
