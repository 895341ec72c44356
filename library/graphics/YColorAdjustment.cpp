// YColorAdjustment's settings and text form, and the YBitmap operations that
// apply colour adjustments to a bitmap's palette or pixels.

#include "graphics/YColorAdjustment.h"

#include <algorithm>
#include <cmath>

#include "core/YColorConversion.h"
#include "core/YKeywordTable.h"
#include "core/YNumberText.h"
#include "core/YVariant.h"
#include "graphics/YBitmap.h"
#include "platform/YPlatformNumbers.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr double AmountEpsilon = 1e-10;

bool Differs(double value, double reference) { return std::fabs(value - reference) >= AmountEpsilon; }

// An amount (a fraction of the full scale) as an integer on the 0 ... 255 scale.
int32_t ScaledAmount(double amount) { return PlatformRoundToInt32(amount * 255.0); }

const YHashedName& EnableName() {
  static const YHashedName name = YHashedName::FromAscii("ColorizeEnable");
  return name;
}
const YHashedName& ColorizeName() {
  static const YHashedName name = YHashedName::FromAscii("Colorize");
  return name;
}
const YHashedName& BrightnessName() {
  static const YHashedName name = YHashedName::FromAscii("AdjustBrightness");
  return name;
}
const YHashedName& ContrastName() {
  static const YHashedName name = YHashedName::FromAscii("AdjustContrast");
  return name;
}
const YHashedName& SaturationName() {
  static const YHashedName name = YHashedName::FromAscii("AdjustSaturation");
  return name;
}
const YHashedName& HueName() {
  static const YHashedName name = YHashedName::FromAscii("AdjustHue");
  return name;
}
const YHashedName& ColorizeSaturationName() {
  static const YHashedName name = YHashedName::FromAscii("ColorizeSaturation");
  return name;
}
const YHashedName& ColorizeBrightnessName() {
  static const YHashedName name = YHashedName::FromAscii("ColorizeBrightness");
  return name;
}
const YHashedName& AlgorithmName() {
  static const YHashedName name = YHashedName::FromAscii("ColorizeAlgorithm");
  return name;
}

void StoreBool(YXmlNode& node, bool storing, const YHashedName& name, bool& field) {
  if (storing) {
    if (field) node.SetAttribute(name, YVariant(true));
  } else {
    field = node.HasAttribute(name) ? node.GetAttribute().GetBool() : false;
  }
}

void StoreDouble(YXmlNode& node, bool storing, const YHashedName& name, double& field, double fallback) {
  if (storing) {
    if (Differs(field, fallback)) node.SetAttribute(name, YVariant(field));
  } else {
    field = node.HasAttribute(name) ? node.GetAttribute().GetDouble() : fallback;
  }
}

}  // namespace

bool YColorAdjustment::HasAmounts() const {
  return Differs(Brightness, 0.0) || Differs(Contrast, 1.0) || Differs(Saturation, 0.0) || Differs(Hue, 0.0);
}

void YColorAdjustment::Store(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const bool storing = archive.IsStoring();
  StoreBool(node, storing, EnableName(), Enabled);
  if (storing) {
    if (ColorizeColor != DefaultColorize) node.SetAttribute(ColorizeName(), YVariant(ColorToHex(ColorizeColor)));
  } else {
    ColorizeColor = node.HasAttribute(ColorizeName()) ? HexToColor(node.GetAttribute().ToString()) : DefaultColorize;
  }
  StoreDouble(node, storing, BrightnessName(), Brightness, 0.0);
  StoreDouble(node, storing, ContrastName(), Contrast, 1.0);
  StoreDouble(node, storing, SaturationName(), Saturation, 0.0);
  StoreDouble(node, storing, HueName(), Hue, 0.0);
  StoreBool(node, storing, ColorizeSaturationName(), ColorizeSaturation);
  StoreBool(node, storing, ColorizeBrightnessName(), ColorizeBrightness);
  const auto& keywords = ColorizeAlgorithmKeywords();
  if (storing) {
    if (ColorizeAlgorithm != FullBrightness)
      node.SetAttribute(AlgorithmName(), YVariant(YString::FromCString(keywords.GetKeyword(ColorizeAlgorithm))));
    return;
  }
  ColorizeAlgorithm = FullBrightness;
  if (!node.HasAttribute(AlgorithmName())) return;
  const YString text = node.GetAttribute().ToString();
  if (text.IsEmpty()) return;
  ColorizeAlgorithm = std::max(keywords.Find(text), int32_t(FullBrightness));
}

void YColorAdjustment::ToText(YString& out) const {
  out = ColorToHex(ColorizeColor);
  if (!Enabled) return;
  YString part;
  if (HasAmounts()) {
    for (double amount : {Brightness, Contrast, Saturation, Hue}) {
      FormatDouble(part, amount, 4);
      out.Append(part);
    }
  }
  if (ColorizeSaturation || ColorizeBrightness) {
    FormatInteger(part, ColorizeSaturation ? 1 : 0, 10, 0, u' ');
    out.Append(part);
    FormatInteger(part, ColorizeBrightness ? 1 : 0, 10, 0, u' ');
    out.Append(part);
  }
  if (ColorizeAlgorithm != FullBrightness) {
    FormatInteger(part, ColorizeAlgorithm, 10, 0, u' ');
    out.Append(part);
  }
}

// ---- YBitmap's colour adjustment ----

void YBitmap::ApplyColorAdjustment(const YColorAdjustment& adjustment) {
  const uint32_t a = adjustment.ColorizeColor.Alpha;
  if (!adjustment.Enabled || (a == 0 && !adjustment.HasAmounts())) return;
  YColor colorize = adjustment.ColorizeColor;
  uint8_t colorizeHue, colorizeSaturation, colorizeValue;
  RgbToHsv(colorize, colorizeHue, colorizeSaturation, colorizeValue);
  if (a != 0) {
    if (adjustment.ColorizeBrightness) {
      ForEachColor([&](YColor& p) {
        YColor tint = colorize;
        TintColor(p, tint, adjustment.ColorizeSaturation, true, adjustment.ColorizeAlgorithm);
      });
    } else {
      ForEachColor([&](YColor& p) {
        uint8_t h, s, v;
        RgbToHsv(p, h, s, v);
        YColor t = p;
        if (adjustment.ColorizeSaturation)
          HsvToRgb(t, colorizeHue, colorizeSaturation, v);
        else
          HsvToRgb(t, colorizeHue, s, v);
        if (a == 255) {
          p = t.WithAlpha(p.Alpha);
        } else {
          p.Blue = uint8_t((p.Blue * (255 - a) + t.Blue * a) >> 8);
          p.Green = uint8_t((p.Green * (255 - a) + t.Green * a) >> 8);
          p.Red = uint8_t((p.Red * (255 - a) + t.Red * a) >> 8);
        }
      });
    }
  }
  AdjustContrastBrightness(adjustment.Contrast, adjustment.Brightness);
  AdjustHSV(adjustment.Hue, adjustment.Saturation, 0.0);
  SetChanged();
}

void YBitmap::AdjustContrastBrightness(double contrast, double brightness) {
  const int32_t c = ScaledAmount(contrast), b = ScaledAmount(brightness);
  if (c != 255 || b != 0) {
    auto adjust = [c, b](uint8_t v) {
      return uint8_t(std::clamp<int64_t>(int64_t(c) * (int32_t(v) - 127) / 255 + b + 127, 0, 255));
    };
    ForEachColor([&](YColor& p) {
      p.Blue = adjust(p.Blue);
      p.Green = adjust(p.Green);
      p.Red = adjust(p.Red);
    });
  }
  SetChanged();
}

void YBitmap::AdjustHSV(double hue, double saturation, double value) {
  const int32_t e = ScaledAmount(hue), f = ScaledAmount(saturation), g = ScaledAmount(value);
  if (e != 0 || f != 0 || g != 0) {
    ForEachColor([&](YColor& p) {
      uint8_t h, s, v;
      RgbToHsv(p, h, s, v);
      const int64_t shiftedSaturation = (int64_t(f) + 256) * s / 256;
      HsvToRgb(p, uint8_t(h + e), uint8_t(std::clamp<int64_t>(shiftedSaturation, 0, 255)),
               uint8_t(std::clamp<int64_t>(int64_t(v) + g, 0, 255)));
    });
  }
  SetChanged();
}

void YBitmap::AdjustSaturationLinear(int32_t offset, float factor) {
  ForEachColor([&](YColor& p) {
    uint8_t h, s, v;
    RgbToHsv(p, h, s, v);
    // The product limited before truncation, so that no factor is undefined.
    const float scaled = float(s) * factor;
    const int64_t truncated = scaled == scaled ? int64_t(std::clamp(scaled, -1.0e9f, 1.0e9f)) : 0;
    HsvToRgb(p, h, uint8_t(std::clamp<int64_t>(int64_t(offset) + truncated, 0, 255)), v);
  });
  SetChanged();
}

void YBitmap::InvertBrightness() {
  ForEachColor([](YColor& p) {
    const uint32_t m = std::max({p.Red, p.Green, p.Blue});
    if (m == 0) {
      p.Red = p.Green = p.Blue = 255;
      return;
    }
    p.Red = uint8_t(p.Red * (255 - m) / m);
    p.Green = uint8_t(p.Green * (255 - m) / m);
    p.Blue = uint8_t(p.Blue * (255 - m) / m);
  });
  SetChanged();
}
