#pragma once
// The 26 blend modes of the software drawer, each as one operator type: what
// the mode does to one destination pixel with a colour at an effective alpha
// e (0 to 255). Every loop of the rasteriser (spans, fills, outlines, and the
// shapes and blits built on them) is a template over the operator, so the mode
// is chosen once per drawing call and no pixel loop switches on it.
//
// An operator is built once per colour and weight (the values that depend
// only on them are worked out there) and then applied to each pixel:
//
//   const YBlendAdd op(color, e);
//   for (YColor& pixel : row) op(pixel);
//
// Colour channels are straight (not premultiplied). Most modes compute a
// target value v per channel and lay it on with the standard mix (Mix): e = 0
// keeps the channel, e = 255 writes v, otherwise (d x (255 - e) + v x e) >> 8.
// Only Copy, Overlay and Average write the pixel's alpha; Copy always, and
// Overlay and Average on a pixel of alpha 0 even at e = 0. Every other mode
// leaves a pixel unchanged at e = 0 (KeepsAtZero).
//
// The named functions below (PlotPixel*, PlotSourcePixel*, BlendColorCopyS,
// BlendColorCopyV) are the per-pixel entry points of the shapes and blits:
// they take a position that the caller has already clipped.

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "core/YColorConversion.h"
#include "core/YGraphicsTypes.h"
#include "graphics/YBitmap.h"
#include "graphics/YDrawer.h"

namespace YBlend {

// The effective alpha of a colour alpha at an opacity (or coverage) o: A at
// o = 255, 0 when either is 0. Only the low byte of o counts.
constexpr uint32_t EffectiveAlpha(uint32_t alpha, uint32_t opacity) { return ((alpha + 1) * (opacity & 0xFF)) >> 8; }

// The standard mix of a target value v into a channel d at weight e.
constexpr uint8_t Mix(uint32_t d, uint32_t v, uint32_t e) {
  if (e == 0) return uint8_t(d);
  if (e == 255) return uint8_t(v);
  return uint8_t((d * (e ^ 255) + v * e) >> 8);
}

// The standard mix of three target channels (an HSV recombination, say).
inline void MixPixel(YColor& pixel, const YColor& target, uint32_t e) {
  pixel.Blue = Mix(pixel.Blue, target.Blue, e);
  pixel.Green = Mix(pixel.Green, target.Green, e);
  pixel.Red = Mix(pixel.Red, target.Red, e);
}

constexpr uint32_t Largest(const YColor& c) { return std::max({c.Blue, c.Green, c.Red}); }

// Multiply and screen of one channel d with a colour channel c.
constexpr uint32_t Multiply(uint32_t d, uint32_t c) { return ((d + 1) * c) >> 8; }
constexpr uint32_t ScreenOf(uint32_t d, uint32_t c) { return 255 - (((256 - d) * (255 - c)) >> 8); }

// The operators that compute one target value per channel from d and c and
// then mix it. Target(d, c) is the mode's value.
template <class Derived>
struct ChannelOperator {
  static constexpr bool KeepsAtZero = true;
  YColor Ink;
  uint32_t E;
  constexpr ChannelOperator(const YColor& color, uint32_t e) : Ink(color), E(e) {}
  void operator()(YColor& p) const {
    p.Blue = Mix(p.Blue, Derived::Target(p.Blue, Ink.Blue), E);
    p.Green = Mix(p.Green, Derived::Target(p.Green, Ink.Green), E);
    p.Red = Mix(p.Red, Derived::Target(p.Red, Ink.Red), E);
  }
};

struct AlphaBlend : ChannelOperator<AlphaBlend> {
  static constexpr int32_t Mode = BlendAlphaBlend;
  using ChannelOperator::ChannelOperator;
  static constexpr uint32_t Target(uint32_t, uint32_t c) { return c; }
};

struct Combine : ChannelOperator<Combine> {
  static constexpr int32_t Mode = BlendCombine;
  using ChannelOperator::ChannelOperator;
  // Below 128 the product doubled, rounded down to an even number.
  static constexpr uint32_t Target(uint32_t d, uint32_t c) {
    if (d < 128) return (((d + 1) * c) >> 7) & 0xFE;
    return 255 - (((255 - c) * (512 - 2 * d)) >> 8);
  }
};

struct Modulate : ChannelOperator<Modulate> {
  static constexpr int32_t Mode = BlendModulate;
  using ChannelOperator::ChannelOperator;
  static constexpr uint32_t Target(uint32_t d, uint32_t c) { return Multiply(d, c); }
};

struct Screen : ChannelOperator<Screen> {
  static constexpr int32_t Mode = BlendScreen;
  using ChannelOperator::ChannelOperator;
  static constexpr uint32_t Target(uint32_t d, uint32_t c) { return ScreenOf(d, c); }
};

// Multiply in the dark, screen in the light, mixed by the destination.
struct ModulateScreen : ChannelOperator<ModulateScreen> {
  static constexpr int32_t Mode = BlendModulateScreen;
  using ChannelOperator::ChannelOperator;
  static constexpr uint32_t Target(uint32_t d, uint32_t c) {
    if (d == 255) return ScreenOf(d, c);
    if (d == 0) return Multiply(d, c);
    return (Multiply(d, c) * (255 - d) + ScreenOf(d, c) * d) >> 8;
  }
};

// Screen in the dark, multiply in the light.
struct ScreenModulate : ChannelOperator<ScreenModulate> {
  static constexpr int32_t Mode = BlendScreenModulate;
  using ChannelOperator::ChannelOperator;
  static constexpr uint32_t Target(uint32_t d, uint32_t c) {
    if (d == 0) return ScreenOf(d, c);
    if (d == 255) return Multiply(d, c);
    return (ScreenOf(d, c) * (255 - d) + Multiply(d, c) * d) >> 8;
  }
};

struct Invert : ChannelOperator<Invert> {
  static constexpr int32_t Mode = BlendInvert;
  using ChannelOperator::ChannelOperator;
  static constexpr uint32_t Target(uint32_t d, uint32_t) { return 255 - d; }
};

struct Min : ChannelOperator<Min> {
  static constexpr int32_t Mode = BlendMin;
  using ChannelOperator::ChannelOperator;
  static constexpr uint32_t Target(uint32_t d, uint32_t c) { return std::min(d, c); }
};

struct Max : ChannelOperator<Max> {
  static constexpr int32_t Mode = BlendMax;
  using ChannelOperator::ChannelOperator;
  static constexpr uint32_t Target(uint32_t d, uint32_t c) { return std::max(d, c); }
};

// One-sided: the colour minus the destination, never below 0.
struct Difference : ChannelOperator<Difference> {
  static constexpr int32_t Mode = BlendDifference;
  using ChannelOperator::ChannelOperator;
  static constexpr uint32_t Target(uint32_t d, uint32_t c) { return c > d ? c - d : 0; }
};

// Stretches the distance from 127 by (4335 - 16c) / 255: 17 for black, 1 for white.
struct IncContrast : ChannelOperator<IncContrast> {
  static constexpr int32_t Mode = BlendIncContrast;
  using ChannelOperator::ChannelOperator;
  static constexpr uint32_t Target(uint32_t d, uint32_t c) {
    const int32_t q = ((int32_t(d) - 127) * (4335 - 16 * int32_t(c))) / 255;
    return uint32_t(std::clamp(q, -127, 128) + 127);
  }
};

// Pulls toward 127 by c / 255: black gives 127, white leaves the channel.
struct DecContrast : ChannelOperator<DecContrast> {
  static constexpr int32_t Mode = BlendDecContrast;
  using ChannelOperator::ChannelOperator;
  static constexpr uint32_t Target(uint32_t d, uint32_t c) {
    return uint32_t((int32_t(d) - 127) * int32_t(c) / 255 + 127);
  }
};

// The hue, saturation and value modes: the target colour is an HSV
// recombination of the colour's and the pixel's components. The colour's own
// components are taken once.
template <class Derived>
struct HsvOperator {
  static constexpr bool KeepsAtZero = true;
  YColor Ink;
  uint32_t E;
  uint8_t Hue = 0, Saturation = 0, Value = 0;
  HsvOperator(const YColor& color, uint32_t e) : Ink(color.WithAlpha(uint8_t(e))), E(e) {
    RgbToHsv(color, Hue, Saturation, Value);
  }
  void operator()(YColor& p) const {
    if (E == 0) return;
    uint8_t h, s, v;
    RgbToHsv(p, h, s, v);
    YColor target = Ink;
    Derived::Recombine(*this, target, h, s, v);
    MixPixel(p, target, E);
  }
};

struct Color : HsvOperator<Color> {
  static constexpr int32_t Mode = BlendColor;
  using HsvOperator::HsvOperator;
  static void Recombine(const HsvOperator& op, YColor& t, uint8_t, uint8_t s, uint8_t v) { HsvToRgb(t, op.Hue, s, v); }
};

struct ColorWithSaturation : HsvOperator<ColorWithSaturation> {
  static constexpr int32_t Mode = BlendColorWithSaturation;
  using HsvOperator::HsvOperator;
  static void Recombine(const HsvOperator& op, YColor& t, uint8_t, uint8_t, uint8_t v) {
    HsvToRgb(t, op.Hue, op.Saturation, v);
  }
};

struct ColorMulSaturation : HsvOperator<ColorMulSaturation> {
  static constexpr int32_t Mode = BlendColorMulSaturation;
  using HsvOperator::HsvOperator;
  static void Recombine(const HsvOperator& op, YColor& t, uint8_t, uint8_t s, uint8_t v) {
    HsvToRgb(t, op.Hue, uint8_t(((uint32_t(op.Saturation) + 1) * s) >> 8), v);
  }
};

struct CopyS : HsvOperator<CopyS> {
  static constexpr int32_t Mode = BlendCopyS;
  using HsvOperator::HsvOperator;
  static void Recombine(const HsvOperator& op, YColor& t, uint8_t h, uint8_t, uint8_t v) {
    HsvToRgb(t, h, op.Saturation, v);
  }
};

struct CopyV : HsvOperator<CopyV> {
  static constexpr int32_t Mode = BlendCopyV;
  using HsvOperator::HsvOperator;
  static void Recombine(const HsvOperator& op, YColor& t, uint8_t h, uint8_t s, uint8_t) {
    HsvToRgb(t, h, s, op.Value);
  }
};

// The pixel becomes the colour with alpha e, whatever it was, also at e = 0.
struct Copy {
  static constexpr int32_t Mode = BlendCopy;
  static constexpr bool KeepsAtZero = false;
  YColor Value;
  constexpr Copy(const YColor& color, uint32_t e) : Value(color.WithAlpha(uint8_t(e))) {}
  void operator()(YColor& p) const { p = Value; }
};

// A transparent pixel takes the colour with alpha e; any other one is mixed
// and its alpha raised by e (at most 255).
struct Overlay {
  static constexpr int32_t Mode = BlendOverlay;
  static constexpr bool KeepsAtZero = false;
  YColor Ink;
  uint32_t E;
  constexpr Overlay(const YColor& color, uint32_t e) : Ink(color.WithAlpha(uint8_t(e))), E(e) {}
  void operator()(YColor& p) const {
    if (p.Alpha == 0) {
      p = Ink;
      return;
    }
    p.Alpha = uint8_t(std::min<uint32_t>(p.Alpha + E, 255));
    MixPixel(p, Ink, E);
  }
};

// A transparent pixel takes the colour with alpha e; any other one is mixed
// toward the mean of colour and pixel.
struct Average {
  static constexpr int32_t Mode = BlendAverage;
  static constexpr bool KeepsAtZero = false;
  YColor Ink;
  uint32_t E;
  constexpr Average(const YColor& color, uint32_t e) : Ink(color.WithAlpha(uint8_t(e))), E(e) {}
  void operator()(YColor& p) const {
    if (p.Alpha == 0) {
      p = Ink;
      return;
    }
    p.Blue = Mix(p.Blue, (uint32_t(Ink.Blue) + p.Blue) >> 1, E);
    p.Green = Mix(p.Green, (uint32_t(Ink.Green) + p.Green) >> 1, E);
    p.Red = Mix(p.Red, (uint32_t(Ink.Red) + p.Red) >> 1, E);
  }
};

// Add and Subtract fold the weight into the colour's share: no mix step.
struct Add {
  static constexpr int32_t Mode = BlendAdd;
  static constexpr bool KeepsAtZero = true;
  uint32_t B, G, R;
  constexpr Add(const YColor& color, uint32_t e)
      : B(((color.Blue + 1u) * e) >> 8), G(((color.Green + 1u) * e) >> 8), R(((color.Red + 1u) * e) >> 8) {}
  void operator()(YColor& p) const {
    p.Blue = uint8_t(std::min<uint32_t>(p.Blue + B, 255));
    p.Green = uint8_t(std::min<uint32_t>(p.Green + G, 255));
    p.Red = uint8_t(std::min<uint32_t>(p.Red + R, 255));
  }
};

struct Subtract {
  static constexpr int32_t Mode = BlendSubtract;
  static constexpr bool KeepsAtZero = true;
  uint32_t B, G, R;
  constexpr Subtract(const YColor& color, uint32_t e)
      : B(((color.Blue + 1u) * e) >> 8), G(((color.Green + 1u) * e) >> 8), R(((color.Red + 1u) * e) >> 8) {}
  static constexpr uint8_t Less(uint32_t d, uint32_t c) { return uint8_t(d > c ? d - c : 0); }
  void operator()(YColor& p) const {
    p.Blue = Less(p.Blue, B);
    p.Green = Less(p.Green, G);
    p.Red = Less(p.Red, R);
  }
};

// Lighten and Darken move the pixel's value (its largest channel) by the
// colour's share and scale all three channels with it, so hue is kept.
inline void ScaleValue(YColor& p, uint32_t value, uint32_t level) {
  if (value == 0) {
    p.Blue = p.Green = p.Red = uint8_t(level);
    return;
  }
  p.Blue = uint8_t(p.Blue * level / value);
  p.Green = uint8_t(p.Green * level / value);
  p.Red = uint8_t(p.Red * level / value);
}

struct Lighten {
  static constexpr int32_t Mode = BlendLighten;
  static constexpr bool KeepsAtZero = true;
  uint32_t K;
  constexpr Lighten(const YColor& color, uint32_t e) : K(((Largest(color) + 1) * e) >> 8) {}
  void operator()(YColor& p) const {
    const uint32_t m = Largest(p);
    ScaleValue(p, m, std::min<uint32_t>(m + K, 255));
  }
};

struct Darken {
  static constexpr int32_t Mode = BlendDarken;
  static constexpr bool KeepsAtZero = true;
  uint32_t K;
  constexpr Darken(const YColor& color, uint32_t e) : K(((256 - Largest(color)) * e) >> 8) {}
  void operator()(YColor& p) const {
    const uint32_t m = Largest(p);
    ScaleValue(p, m, m > K ? m - K : 0);
  }
};

// The contrast-stretch modes fold the weight into a share k of each channel.
struct LightenByContrast {
  static constexpr int32_t Mode = BlendLightenByContrast;
  static constexpr bool KeepsAtZero = true;
  uint32_t B, G, R;
  constexpr LightenByContrast(const YColor& color, uint32_t e)
      : B(((color.Blue + 1u) * e) >> 8), G(((color.Green + 1u) * e) >> 8), R(((color.Red + 1u) * e) >> 8) {}
  static constexpr uint8_t Stretch(uint32_t d, uint32_t k) {
    if (k == 255) return 255;
    return uint8_t(std::min<uint32_t>(d * 255 / (255 - k), 255));
  }
  void operator()(YColor& p) const {
    p.Blue = Stretch(p.Blue, B);
    p.Green = Stretch(p.Green, G);
    p.Red = Stretch(p.Red, R);
  }
};

struct DarkenByContrast {
  static constexpr int32_t Mode = BlendDarkenByContrast;
  static constexpr bool KeepsAtZero = true;
  uint32_t B, G, R;
  constexpr DarkenByContrast(const YColor& color, uint32_t e)
      : B(((256u - color.Blue) * e) >> 8), G(((256u - color.Green) * e) >> 8), R(((256u - color.Red) * e) >> 8) {}
  static constexpr uint8_t Stretch(uint32_t d, uint32_t k) {
    if (k == 255) return 0;
    return uint8_t(std::clamp((int32_t(d) - int32_t(k)) * 255 / (255 - int32_t(k)), 0, 255));
  }
  void operator()(YColor& p) const {
    p.Blue = Stretch(p.Blue, B);
    p.Green = Stretch(p.Green, G);
    p.Red = Stretch(p.Red, R);
  }
};

// Calls f(std::type_identity<Operator>{}) with the operator of mode (1 to 26)
// and returns true; false for any other mode, with nothing called. The one
// switch on the mode of a drawing call: f is instantiated once per operator,
// which makes one loop per mode.
template <class F>
constexpr bool WithOperator(int32_t mode, F&& f) {
  switch (mode) {
    case BlendAlphaBlend:
      f(std::type_identity<AlphaBlend>{});
      return true;
    case BlendCombine:
      f(std::type_identity<Combine>{});
      return true;
    case BlendModulate:
      f(std::type_identity<Modulate>{});
      return true;
    case BlendScreen:
      f(std::type_identity<Screen>{});
      return true;
    case BlendModulateScreen:
      f(std::type_identity<ModulateScreen>{});
      return true;
    case BlendScreenModulate:
      f(std::type_identity<ScreenModulate>{});
      return true;
    case BlendColor:
      f(std::type_identity<Color>{});
      return true;
    case BlendColorWithSaturation:
      f(std::type_identity<ColorWithSaturation>{});
      return true;
    case BlendColorMulSaturation:
      f(std::type_identity<ColorMulSaturation>{});
      return true;
    case BlendCopyS:
      f(std::type_identity<CopyS>{});
      return true;
    case BlendCopyV:
      f(std::type_identity<CopyV>{});
      return true;
    case BlendCopy:
      f(std::type_identity<Copy>{});
      return true;
    case BlendOverlay:
      f(std::type_identity<Overlay>{});
      return true;
    case BlendInvert:
      f(std::type_identity<Invert>{});
      return true;
    case BlendAdd:
      f(std::type_identity<Add>{});
      return true;
    case BlendSubtract:
      f(std::type_identity<Subtract>{});
      return true;
    case BlendAverage:
      f(std::type_identity<Average>{});
      return true;
    case BlendMin:
      f(std::type_identity<Min>{});
      return true;
    case BlendMax:
      f(std::type_identity<Max>{});
      return true;
    case BlendLighten:
      f(std::type_identity<Lighten>{});
      return true;
    case BlendDarken:
      f(std::type_identity<Darken>{});
      return true;
    case BlendDifference:
      f(std::type_identity<Difference>{});
      return true;
    case BlendIncContrast:
      f(std::type_identity<IncContrast>{});
      return true;
    case BlendDecContrast:
      f(std::type_identity<DecContrast>{});
      return true;
    case BlendLightenByContrast:
      f(std::type_identity<LightenByContrast>{});
      return true;
    case BlendDarkenByContrast:
      f(std::type_identity<DarkenByContrast>{});
      return true;
    default:
      return false;
  }
}

// Applies mode's operator to one pixel: the reference the loops are checked
// against, and the path of code that blends single pixels of any mode.
// Nothing for a mode outside 1 to 26.
void ApplyOperator(int32_t mode, YColor& pixel, const YColor& color, uint32_t e);

}  // namespace YBlend

// ---- per-pixel entry points: colour at an opacity (or coverage) ----
// Each blends the colour into pixel (x, y), which the caller has clipped, at
// e = ((A + 1) x opacity) >> 8.

// The colour operator of one mode at (x, y).
template <class Operator>
inline void PlotPixel(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity) {
  const Operator op(color, YBlend::EffectiveAlpha(color.Alpha, opacity));
  op(bitmap.GetRow(y)[x]);
}

void PlotPixelAlphaBlend(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelCombine(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelModulate(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelScreen(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelModulateScreen(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelScreenModulate(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelColor(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelColorWithSaturation(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelColorMulSaturation(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelCopyS(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelCopyV(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelCopy(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelOverlay(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelInvert(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelAdd(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelSubtract(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelAverage(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelMin(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelMax(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelLighten(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelDarken(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelDifference(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelIncContrast(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelDecContrast(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelLightenByContrast(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);
void PlotPixelDarkenByContrast(const YColor& color, YBitmap& bitmap, int32_t x, int32_t y, uint32_t opacity);

// ---- per-pixel entry points of the blits: a source pixel at an opacity ----
// The opacity travels in the alpha byte of opacityColor (the blit dispatchers
// pass opacity << 24 | 0xFFFFFF). The working copy source gets the effective
// alpha ((source A + 1) x opacity) >> 8 and is then blended as the colour.
template <class Operator>
inline void PlotSourcePixel(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y, YColor& source) {
  source.Alpha = uint8_t(YBlend::EffectiveAlpha(source.Alpha, opacityColor.Alpha));
  const Operator op(source, source.Alpha);
  op(bitmap.GetRow(y)[x]);
}

void PlotSourcePixelCombine(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y, YColor& source);
void PlotSourcePixelScreen(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y, YColor& source);
void PlotSourcePixelModulateScreen(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y, YColor& source);
void PlotSourcePixelScreenModulate(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y, YColor& source);
void PlotSourcePixelColor(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y, YColor& source);
void PlotSourcePixelColorWithSaturation(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y,
                                        YColor& source);
void PlotSourcePixelColorMulSaturation(const YColor& opacityColor, YBitmap& bitmap, int32_t x, int32_t y,
                                       YColor& source);

// ---- the HSV recombinations of CopyS and CopyV ----
// colour's alpha byte is the effective alpha already. Its blue, green and red
// are overwritten with the recombined colour (pixel's hue and value with the
// colour's saturation; pixel's hue and saturation with the colour's value),
// which is then mixed into pixel at that alpha.
void BlendColorCopyS(YColor& pixel, YColor& color);
void BlendColorCopyV(YColor& pixel, YColor& color);
