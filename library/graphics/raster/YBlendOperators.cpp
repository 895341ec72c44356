// The named per-pixel entry points of the blend operators.

#include "graphics/raster/YBlendOperators.h"

namespace YBlend {

void ApplyOperator(int32_t mode, YColor& pixel, const YColor& color, uint32_t e) {
  WithOperator(mode, [&]<class Operator>(std::type_identity<Operator>) { Operator(color, e)(pixel); });
}

}  // namespace YBlend

void PlotPixelAlphaBlend(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::AlphaBlend>(color, bitmap, x, y, opacity);
}

void PlotPixelCombine(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Combine>(color, bitmap, x, y, opacity);
}

void PlotPixelModulate(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Modulate>(color, bitmap, x, y, opacity);
}

void PlotPixelScreen(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Screen>(color, bitmap, x, y, opacity);
}

void PlotPixelModulateScreen(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::ModulateScreen>(color, bitmap, x, y, opacity);
}

void PlotPixelScreenModulate(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::ScreenModulate>(color, bitmap, x, y, opacity);
}

void PlotPixelColor(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Color>(color, bitmap, x, y, opacity);
}

void PlotPixelColorWithSaturation(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::ColorWithSaturation>(color, bitmap, x, y, opacity);
}

void PlotPixelColorMulSaturation(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::ColorMulSaturation>(color, bitmap, x, y, opacity);
}

void PlotPixelCopy(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Copy>(color, bitmap, x, y, opacity);
}

void PlotPixelOverlay(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Overlay>(color, bitmap, x, y, opacity);
}

void PlotPixelInvert(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Invert>(color, bitmap, x, y, opacity);
}

void PlotPixelAdd(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Add>(color, bitmap, x, y, opacity);
}

void PlotPixelSubtract(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Subtract>(color, bitmap, x, y, opacity);
}

void PlotPixelAverage(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Average>(color, bitmap, x, y, opacity);
}

void PlotPixelMin(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Min>(color, bitmap, x, y, opacity);
}

void PlotPixelMax(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Max>(color, bitmap, x, y, opacity);
}

void PlotPixelLighten(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Lighten>(color, bitmap, x, y, opacity);
}

void PlotPixelDarken(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Darken>(color, bitmap, x, y, opacity);
}

void PlotPixelDifference(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::Difference>(color, bitmap, x, y, opacity);
}

void PlotPixelIncContrast(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::IncContrast>(color, bitmap, x, y, opacity);
}

void PlotPixelDecContrast(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::DecContrast>(color, bitmap, x, y, opacity);
}

void PlotPixelLightenByContrast(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::LightenByContrast>(color, bitmap, x, y, opacity);
}

void PlotPixelDarkenByContrast(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  PlotPixel<YBlend::DarkenByContrast>(color, bitmap, x, y, opacity);
}

// CopyS and CopyV go through their recombinations with a scratch colour
// whose alpha is the effective alpha.
void PlotPixelCopyS(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  YColor scratch = color.WithAlpha(uint8_t(YBlend::EffectiveAlpha(color.Alpha, opacity)));
  BlendColorCopyS(bitmap.GetRow(y)[x], scratch);
}

void PlotPixelCopyV(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  YColor scratch = color.WithAlpha(uint8_t(YBlend::EffectiveAlpha(color.Alpha, opacity)));
  BlendColorCopyV(bitmap.GetRow(y)[x], scratch);
}

void PlotSourcePixelCombine(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y, YColor& source) {
  PlotSourcePixel<YBlend::Combine>(opacityColor, bitmap, x, y, source);
}

void PlotSourcePixelScreen(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y, YColor& source) {
  PlotSourcePixel<YBlend::Screen>(opacityColor, bitmap, x, y, source);
}

void PlotSourcePixelModulateScreen(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y, YColor& source) {
  PlotSourcePixel<YBlend::ModulateScreen>(opacityColor, bitmap, x, y, source);
}

void PlotSourcePixelScreenModulate(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y, YColor& source) {
  PlotSourcePixel<YBlend::ScreenModulate>(opacityColor, bitmap, x, y, source);
}

void PlotSourcePixelColor(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y, YColor& source) {
  PlotSourcePixel<YBlend::Color>(opacityColor, bitmap, x, y, source);
}

void PlotSourcePixelColorWithSaturation(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y,
                                        YColor& source) {
  PlotSourcePixel<YBlend::ColorWithSaturation>(opacityColor, bitmap, x, y, source);
}

void PlotSourcePixelColorMulSaturation(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y,
                                       YColor& source) {
  PlotSourcePixel<YBlend::ColorMulSaturation>(opacityColor, bitmap, x, y, source);
}

namespace {

// The pixel's hue with the colour's saturation and the pixel's value
// (CopyS), or the pixel's hue and saturation with the colour's value (CopyV),
// written into colour and mixed into pixel at colour's alpha.
void BlendRecombined(YColor& pixel, YColor& color, bool takeColorValue) {
  uint8_t pixelHue, pixelSaturation, pixelValue, colorHue, colorSaturation, colorValue;
  RgbToHsv(pixel, pixelHue, pixelSaturation, pixelValue);
  RgbToHsv(color, colorHue, colorSaturation, colorValue);
  if (takeColorValue)
    HsvToRgb(color, pixelHue, pixelSaturation, colorValue);
  else
    HsvToRgb(color, pixelHue, colorSaturation, pixelValue);
  YBlend::MixPixel(pixel, color, color.Alpha);
}

}  // namespace

void BlendColorCopyS(YColor& pixel, YColor& color) { BlendRecombined(pixel, color, false); }

void BlendColorCopyV(YColor& pixel, YColor& color) { BlendRecombined(pixel, color, true); }
