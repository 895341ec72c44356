#include "gui/styles/YElementColorization.h"

#include <algorithm>

#include "core/YColorConversion.h"
#include "core/YKeywordTable.h"
#include "graphics/YBitmap.h"
#include "graphics/YColorAdjustment.h"
#include "gui/styles/YElementAttributes.h"
#include "gui/styles/YStyle.h"

namespace {

const char* const ColorToMainKeys[YElementColorization::MainColorCount] = {"changecolortomain0", "changecolortomain1",
                                                                           "changecolortomain2", "changecolortomain3",
                                                                           "changecolortomain4"};
const char* const RectColorToMainKeys[YElementColorization::MainColorCount] = {"changerectcolortomain0",
                                                                               "changerectcolortomain1",
                                                                               "changerectcolortomain2",
                                                                               "changerectcolortomain3",
                                                                               "changerectcolortomain4"};

// Main colour 4 does not count for the colorize amount.
constexpr int32_t ColorizeDefaultSources = 4;

// A missing (or negative) colorize amount: the largest main-colour amount.
int32_t ColorizeAmount(int32_t read, const uint8_t amounts[]) {
  if (read >= 0) return read;
  return *std::max_element(amounts, amounts + ColorizeDefaultSources);
}

}  // namespace

int32_t ReadColorizationAlgorithm(const YXmlNode& node, const YHashedName& name, int32_t defaultValue) {
  return ReadElementWord(node, name, ColorizeAlgorithmKeywords(), defaultValue, 0, EmptyWord::GivesFallback);
}

void YElementColorization::Load(const YXmlNode& node, const YElementColorization& defaults, YTextView prefix) {
  for (int32_t i = 0; i < MainColorCount; ++i) {
    changeColorToMain[i] =
        ReadElementByte(node, ElementKey(prefix, ColorToMainKeys[i]), defaults.changeColorToMain[i]);
    changeRectColorToMain[i] =
        ReadElementByte(node, ElementKey(prefix, RectColorToMainKeys[i]), defaults.changeRectColorToMain[i]);
  }
  // Neither colorize amount is inherited.
  changeColorByColorize =
      ColorizeAmount(ReadElementInt(node, ElementKey(prefix, "changecolorbycolorize"), -1), changeColorToMain);
  changeRectColorByColorize =
      ColorizeAmount(ReadElementInt(node, ElementKey(prefix, "changerectcolorbycolorize"), -1), changeRectColorToMain);
  saturationForMain = ReadElementBool(node, ElementKey(prefix, "colorizewithsaturation"), defaults.saturationForMain);
  saturationForColorize = saturationForMain;
  if (ReadElementInt(node, ElementKey(prefix, "colorizewithsaturation2"), 0) != 0)
    saturationForColorize = !saturationForColorize;
  brightnessSwitch = ReadElementBool(node, ElementKey(prefix, "colorizewithbrightness"), defaults.brightnessSwitch);
  algorithm = ReadColorizationAlgorithm(node, ElementKey(prefix, "colorizationalgorithm"), defaults.algorithm);
}

YColor YElementColorization::TintOfAmount(YColor source, uint8_t amount) {
  return source.WithAlpha(uint8_t((uint32_t(amount) * (uint32_t(source.Alpha) + 1)) >> 8));
}

YColor YElementColorization::ApplyMainColors(YColor color, const YStyle& style, bool rectangle) const {
  const uint8_t* amounts = rectangle ? changeRectColorToMain : changeColorToMain;
  for (int32_t i = 0; i < MainColorCount; ++i) {
    if (amounts[i] == 0) continue;
    YColor tint = TintOfAmount(style.EffectiveMainColors[i], amounts[i]);
    TintColor(color, tint, saturationForMain, brightnessSwitch, algorithm);
  }
  return color;
}

bool YElementColorization::ApplyMainColorsToBitmap(YBitmap& bitmap, const YStyle& style) const {
  bool tinted = false;
  for (int32_t i = 0; i < MainColorCount; ++i) {
    if (changeColorToMain[i] == 0) continue;
    YColorAdjustment adjustment;
    adjustment.Enabled = true;
    adjustment.ColorizeColor = TintOfAmount(style.EffectiveMainColors[i], changeColorToMain[i]);
    adjustment.ColorizeSaturation = saturationForMain;
    adjustment.ColorizeBrightness = brightnessSwitch;
    adjustment.ColorizeAlgorithm = algorithm;
    // A transparent tint changes nothing.
    if (adjustment.ColorizeColor.Alpha == 0) continue;
    bitmap.ApplyColorAdjustment(adjustment);
    tinted = true;
  }
  return tinted;
}

void YElementColorization::ApplyColorize(YColor colorize, YColor& fill, YColor& line) const {
  if (colorize.Alpha == 0) return;
  if (changeColorByColorize > 0) {
    YColor tint = TintOfAmount(colorize, uint8_t(changeColorByColorize));
    TintColor(fill, tint, saturationForColorize, brightnessSwitch, algorithm);
  }
  if (changeRectColorByColorize > 0) {
    YColor tint = TintOfAmount(colorize, uint8_t(changeRectColorByColorize));
    TintColor(line, tint, saturationForColorize, brightnessSwitch, algorithm);
  }
}

YColorAdjustment YElementColorization::MakeColorizeAdjustment(YColor colorize) const {
  YColorAdjustment adjustment;
  adjustment.Enabled = true;
  adjustment.ColorizeColor = TintOfAmount(colorize, uint8_t(changeColorByColorize));
  adjustment.ColorizeSaturation = saturationForColorize;
  adjustment.ColorizeBrightness = brightnessSwitch;
  adjustment.ColorizeAlgorithm = algorithm;
  return adjustment;
}
