#include "gui/styles/YKnobElement.h"

#include <algorithm>
#include <cmath>

#include "core/YColorConversion.h"
#include "core/YLocker.h"
#include "graphics/YClipGuard.h"
#include "graphics/YControlDrawer.h"
#include "graphics/YDrawer.h"
#include "gui/YControl.h"
#include "gui/styles/YElementAttributes.h"
#include "gui/styles/YStyle.h"
#include "gui/styles/YStyledControl.h"
#include "params/YValue.h"

namespace {

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

// ScaleX of this is the style's scale in percent.
constexpr int32_t FullScale = 100;

constexpr double Pi = 3.141592653589793;
// A default this close to 0.5 is bipolar: the centre body is shown.
constexpr double CenterTolerance = 1e-5;
// Text layouts: one line, centred vertically, and centred across.
constexpr uint8_t TextLayoutLeft = 24;
constexpr uint8_t TextLayoutCentered = 25;
// The value text's extra opacity.
constexpr uint32_t ValueTextAlpha = 180;
// The style metric of a caption's horizontal border.
constexpr int32_t CaptionBorderMetric = 2;

int64_t Half(int64_t value) { return value / 2; }

// A look's size by its first bitmap (0 x 0 without), square for a look that
// follows a value.
YPoint BitmapSize(const YElementImage& look) {
  if (look.bitmaps.IsEmpty()) return YPoint{0, 0};
  return YPoint{look.firstBitmapSize.X, look.value != nullptr ? look.firstBitmapSize.X : look.firstBitmapSize.Y};
}

YRect MakeRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return YRect{SaturateToInt32(left), SaturateToInt32(top), SaturateToInt32(right), SaturateToInt32(bottom)};
}

// A knob text's colour: the base tinted by the control's colorize colour when
// the record takes it and the colour is visible, else by the main colours.
YColor TextColor(const YElementColorization& record, YColor base, YColor colorize, const YStyle& style) {
  if (record.changeColorByColorize > 0 && colorize.Alpha != 0) {
    YColor fill = base;
    YColor line = base;
    record.ApplyColorize(colorize, fill, line);
    return fill;
  }
  return record.ApplyMainColors(base, style, false);
}

// Keeps the control's upper-case flag as it was found.
class UpperCaseScope {
 public:
  explicit UpperCaseScope(YControl* control) : Control(control), Saved(control->styleFlags) {}
  ~UpperCaseScope() {
    Control->styleFlags =
        uint8_t((Control->styleFlags & ~YStyle::StyleFlagUpperCase) | (Saved & YStyle::StyleFlagUpperCase));
  }
  UpperCaseScope(const UpperCaseScope&) = delete;
  UpperCaseScope& operator=(const UpperCaseScope&) = delete;
  void Keep(bool keep) {
    if (!keep) Control->styleFlags = uint8_t(Control->styleFlags & ~YStyle::StyleFlagUpperCase);
  }

 private:
  YControl* Control;
  uint8_t Saved;
};

}  // namespace

void YKnobElement::Load(YXmlNode& node, YStyle& style, bool rotator) {
  hascenterimage = false;
  if (YXmlNode* body = node.FindSubItem(YString("image"))) {
    image.Load(*body, style, YElementImage::ScaleNever);
    YXmlNode* center = node.FindSubItem(YString("imagecenter"));
    if (ReadElementInt(node, Key("hascenterimage"), 0) != 0 && center != nullptr) {
      hascenterimage = true;
      imagecenter.Load(*center, style, YElementImage::ScaleNever);
    }
  } else {
    // No body art: the body is read from an empty node (not added to the
    // definition), so the knob keeps the borders and looks an element gets
    // from its defaults, as every other control type does.
    YXmlNode empty{YString("image")};
    image.Load(empty, style, YElementImage::ScaleNever);
  }
  if (YXmlNode* pointer = node.FindSubItem(YString("selector")))
    selector.Load(*pointer, style, YElementImage::ScaleNever);
  enabled = ReadElementInt(node, Key("enabled"), 0);
  hasarc = ReadElementBool(node, Key("hasarc"), false);
  if (hasarc) imagearc.Load(node.GetOrAddSubItem(YString("imagearc")), style, YElementImage::ScaleAlways);
  hasbackground = ReadElementBool(node, Key("hasbackground"), false);
  if (hasbackground)
    imagebackground.Load(node.GetOrAddSubItem(YString("imagebackground")), style, YElementImage::ScaleAlways);
  baseangle = ReadElementDouble(node, Key("baseangle"), DefaultBaseAngle);
  selectorratio = ReadElementDouble(node, Key("selectorratio"), 0.5);
  enablevaluebutton = ReadElementBool(node, Key("enablevaluebutton"), false);
  enablepointer = ReadElementBool(node, Key("enablepointer"), false);
  enablemultiimage = ReadElementBool(node, Key("enablemultiimage"), false);
  const bool rotation = ReadElementBool(node, Key("enablerotation"), false);

  value = 0.0;
  defaultValue = 0.0;
  Connect(image, false, rotation);
  if (hascenterimage) Connect(imagecenter, false, rotation);
  if (hasarc) Connect(imagearc, true, false);

  // Frame strips keep their oversampled frames above full scale, so the
  // drawer scales from the sharper source.
  const int32_t percent = style.ScaleX(FullScale);
  if (enablemultiimage && percent <= FullScale) {
    image.ReduceOversampling();
    if (hascenterimage) imagecenter.ReduceOversampling();
  } else if (!enablemultiimage && percent != FullScale) {
    ScaleBody(image, style);
    if (hascenterimage) ScaleBody(imagecenter, style);
  }

  centertext = ReadElementBool(node, Key("centertext"), true);
  uppercasename = ReadElementBool(node, Key("uppercasename"), true);
  valuebuttonoffsetx = ReadElementInt(node, Key("valuebuttonoffsetx"), 0);
  valuebuttonoffsety = ReadElementInt(node, Key("valuebuttonoffsety"), 0);
  fontlabel = ReadFontIndex(node, Key("fontlabel"), rotator ? RotatorLabelFont : KnobLabelFont);
  fontunits = ReadFontIndex(node, Key("fontunits"), 0);
  const YElementColorization defaults;
  label.Load(node, defaults, YTextView("label"));
  units.Load(node, defaults, YTextView("units"));
  valuealpha = ReadElementByte(node, Key("valuealpha"), 255);
  valuelightness = ReadElementInt(node, Key("valuelightness"), 0);

  if (enablevaluebutton) {
    valuebutton.Load(node.GetOrAddSubItem(YString("valuebutton")), style, YElementImage::ScaleOversampled);
    valuebutton.WidenValueButton(style, MinimumValueButtonWidth);
  }
}

void YKnobElement::Connect(YTexturedElement& element, bool asArc, bool rotation) {
  for (int32_t i = 0; i < YTexturedElement::LookCount; ++i) {
    YElementImage& look = element.GetLook(i);
    look.value = &value;
    look.arcStart = &defaultValue;
    look.arc = asArc;
    look.rotate = rotation;
    look.baseAngle = baseangle;
  }
}

void YKnobElement::ScaleBody(YTexturedElement& element, YStyle& style) {
  for (int32_t b = 0; b < element.normal.bitmaps.GetCount(); ++b) {
    YElementBitmap& entry = element.normal.bitmaps[b];
    int32_t w = entry.bitmap.GetWidth();
    int32_t h = entry.bitmap.GetHeight();
    if (entry.oversampling >= 2) {
      w /= entry.oversampling;
      h /= entry.oversampling;
    }
    entry.bitmap.Resize(style.ScaleX(w), style.ScaleY(h), YRaster::SampleLinear);
  }
}

void YKnobElement::Clear() {
  image.Clear();
  imagecenter.Clear();
  selector.Clear();
  valuebutton.Clear();
}

void YKnobElement::Paint(YStyle& style, YDrawer& drawer, YControl* control, uint8_t state) {
  YStyledControl* styled = dynamic_cast<YStyledControl*>(control);
  const YValue* source = styled != nullptr ? styled->GetKnobValue() : nullptr;
  const double v = source != nullptr ? source->GetNormalizedQuantised() : 0.0;
  const YPoint size = control->GetEffectiveSize();
  const int64_t W = size.X;
  const int64_t H = size.Y;

  // The knob square, from the body art's natural size.
  YPoint natural = BitmapSize(image.normal);
  if (!image.normal.bitmaps.IsEmpty()) {
    const int32_t factor = std::max(1, image.normal.bitmaps.GetFirst().oversampling);
    natural = YPoint{natural.X / factor, natural.Y / factor};
  }
  const int64_t nw = natural.X;
  const int64_t nh = natural.Y;
  const int64_t K = style.ScaleY(natural.Y);
  const int64_t top0 = Half(H - K);
  const int64_t cy = Half(top0 + (top0 + K - 1));
  int64_t left = 0;
  int64_t right = K - 1;
  if (enablevaluebutton) {
    const int64_t M = style.ScaleY(valuebutton.normal.GetLookSize().Y);
    const int64_t vtop = cy - Half(M) + valuebuttonoffsety;
    valuebutton.Paint(control, drawer, MakeRect(K - 1 + valuebuttonoffsetx, vtop, W - 1, vtop + M - 1), state, true);
  } else {
    left = Half(W - K);
    right = left + K - 1;
  }
  if (hasbackground) imagebackground.Paint(control, drawer, MakeRect(left, top0, right, top0 + K - 1), state, true);

  // The body fitted into the square.
  const int64_t side = right - left + 1;
  int64_t fw = nw;
  int64_t fh = nh;
  if (nh != 0 && K != 0 && side != 0 && nw != 0) {
    const double f = 1.0 / std::max(double(nh) / double(K), double(nw) / double(side));
    fw = int64_t(double(nw) * f);
    fh = int64_t(double(nh) * f);
  }
  const int64_t top = std::max(top0, cy - Half(fh));
  const YRect body = MakeRect(left, top, right, top + fh - 1);

  value = v;
  defaultValue = source != nullptr ? source->GetDefaultNormalized() : 0.0;
  if (hascenterimage && std::fabs(defaultValue - 0.5) < CenterTolerance)
    imagecenter.Paint(control, drawer, body, state, true);
  else
    image.Paint(control, drawer, body, state, true);
  if (hasarc) imagearc.Paint(control, drawer, body, state, true);

  if (enablepointer) {
    const double a = baseangle - Pi / 2 + (2 * Pi - 2 * baseangle) * v;
    const double dx = std::nearbyint(std::trunc(-std::cos(a) * double(Half(fw))) * selectorratio);
    const double dy = std::nearbyint(std::trunc(-std::sin(a) * double(Half(fh))) * selectorratio);
    const YPoint p = BitmapSize(selector.normal);
    const int64_t cx = Half(left + right);
    const int64_t x = cx - p.X / 2 + int64_t(std::clamp(dx, -2147483648.0, 2147483647.0));
    const int64_t y = cy - p.Y / 2 + int64_t(std::clamp(dy, -2147483648.0, 2147483647.0));
    selector.Paint(control, drawer, MakeRect(x, y, x + p.X - 1, y + p.Y - 1), state, true);
  }

  // The texts, under the caption lock.
  if (styled != nullptr) styled->UpdateValueText();
  YOptionalLocker lock(styled != nullptr ? styled->GetCaptionLock() : nullptr);
  const YRect T = control->frameRect;
  const YCaptionRef* name = styled != nullptr ? styled->GetNameCaption() : nullptr;
  const bool hasName = name != nullptr && !name->IsEmpty();
  const int64_t i = hasName ? name->Get()->GetBorderX(drawer) : drawer.GetMetric(CaptionBorderMetric);
  const YColor base = drawer.GetColor(YStyle::ColorShape);
  const YColor colorize = control->GetColorizeColor();
  const uint8_t layout = centertext ? TextLayoutCentered : TextLayoutLeft;
  const int64_t middle = Half(int64_t(T.Top) + T.Bottom);
  // Beside a value button the texts share its halves; without one they take
  // the rows above and below the knob square, which the frame size leaves,
  // and the halves only when the control has no such rows.
  int64_t nameBottom = middle;
  int64_t valueTop = middle;
  if (!enablevaluebutton && K > 0 && top0 > T.Top && top0 + K - 1 < T.Bottom) {
    nameBottom = top0 - 1;
    valueTop = top0 + K;
  }

  UpperCaseScope upperCase(control);
  upperCase.Keep(uppercasename);
  YString text;
  if (hasName) name->GetText(text);
  drawer.AlignedTextOut(drawer.GetFont(fontlabel), MakeRect(T.Left + i, T.Top, T.Right - i, nameBottom), text, layout,
                        TextColor(label, base, colorize, style), BlendAlphaBlend);
  upperCase.Keep(false);

  text = YString();
  const YCaptionRef& main = control->captionObject;
  if (!main.IsEmpty()) main.GetText(text);
  YColor color = base.WithAlpha(uint8_t(((uint32_t(base.Alpha) + 1) * valuealpha) >> 8));
  if (valuelightness != 0) {
    uint8_t hue = 0;
    uint8_t saturation = 0;
    uint8_t brightness = 0;
    RgbToHsv(color, hue, saturation, brightness);
    HsvToRgb(color, hue, saturation, uint8_t(std::clamp<int64_t>(int64_t(brightness) + valuelightness, 0, 255)));
  }
  color = color.WithAlpha(uint8_t((uint32_t(color.Alpha) * ValueTextAlpha + ValueTextAlpha) >> 8));
  color = TextColor(units, color, colorize, style);
  const YRect place = MakeRect(T.Left + i, valueTop, T.Right - i, T.Bottom);
  YFont* font = drawer.GetFont(fontunits);
  if (styled != nullptr && styled->HasValueTextOption()) {
    drawer.AlignedTextOut(font, place, text, layout, color, BlendAlphaBlend);
  } else {
    const YClipGuard clip(drawer, place, true);
    if (!clip.IsEmpty()) drawer.AlignedTextOut(font, place, text, layout, color, BlendAlphaBlend);
  }
}

void YKnobElement::MeasureTexts(YStyle& style, YControl* control, int32_t& width, int32_t& height) {
  YStyledControl* styled = dynamic_cast<YStyledControl*>(control);
  YOptionalLocker lock(styled != nullptr ? styled->GetCaptionLock() : nullptr);
  uint8_t state = 0;
  control->GetVisualState(state);
  const auto grow = [&](const YCaptionRef& caption) {
    if (caption.IsEmpty()) return;
    YControlDrawer drawer(nullptr, YPoint{0, 0}, 0, 0, control, state, &style, 0, control->GetFontIndex());
    int32_t w = 0;
    int32_t h = 0;
    caption.Get()->GetSize(caption, drawer, w, h);
    width = std::max(width, w);
    height = std::max(height, h);
  };
  if (styled != nullptr && styled->HasValueTextOption()) {
    control->SetFont(fontunits);
    styled->UpdateValueText();
    grow(control->captionObject);
  }
  UpperCaseScope upperCase(control);
  upperCase.Keep(uppercasename);
  control->SetFont(fontlabel);
  const YCaptionRef* name = styled != nullptr ? styled->GetNameCaption() : nullptr;
  if (name != nullptr) grow(*name);
}
