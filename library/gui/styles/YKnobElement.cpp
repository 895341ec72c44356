#include "gui/styles/YKnobElement.h"

#include "gui/styles/YElementAttributes.h"
#include "gui/styles/YStyle.h"

namespace {

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

// ScaleX of this is the style's scale in percent.
constexpr int32_t FullScale = 100;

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
  }
  if (YXmlNode* pointer = node.FindSubItem(YString("selector"))) selector.Load(*pointer, style, YElementImage::ScaleNever);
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
