#include "gui/styles/YElementBitmap.h"

#include <algorithm>
#include <cmath>

#include "graphics/YColorAdjustment.h"
#include "gui/styles/YElementAttributes.h"
#include "gui/styles/YElementImage.h"
#include "gui/styles/YStyle.h"
#include "system/YResourceLibrary.h"
#include "system/YZlibStream.h"

namespace {

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

// "knobcompression": how a frame strip is stored.
constexpr int32_t FramesAsDeltas = 1;
constexpr int32_t AlphaApart = 2;
// The suffix of the resource that holds the alpha of AlphaApart.
constexpr char AlphaResourceSuffix[] = "alpha";
// Amounts closer than this to their neutral value change nothing.
constexpr double NeutralTolerance = 1e-10;

// The smallest width (height) of a nine-piece layout with corners of the size.
int32_t AtLeastTwoCorners(int32_t minimum, int32_t corner) {
  const int64_t twice = 2 * int64_t(corner);
  return int64_t(minimum) <= twice ? SaturateToInt32(twice + 1) : minimum;
}

// c' = (c - 127) x k / 255 + b for blue, green and red of every pixel inside
// the clip rectangle, with k = contrast x 255 and b = brightness x 255 + 127
// truncated; alpha stays. A palette bitmap keeps its pixels.
void ChangeContrastBrightness(YBitmap& bitmap, double contrast, double brightness) {
  if (bitmap.IsPaletteMode() || bitmap.IsEmpty()) return;
  const int64_t k = TruncateToInt32(contrast * 255.0);
  const int64_t b = TruncateToInt32(brightness * 255.0 + 127.0);
  auto adjust = [k, b](uint8_t c) { return uint8_t(std::clamp<int64_t>((int64_t(c) - 127) * k / 255 + b, 0, 255)); };
  const YRect clip = bitmap.GetClipRect();
  for (int32_t y = std::max(clip.Top, 0); y <= std::min(clip.Bottom, bitmap.GetHeight() - 1); ++y) {
    YColor* row = bitmap.GetRow(y);
    for (int32_t x = std::max(clip.Left, 0); x <= std::min(clip.Right, bitmap.GetWidth() - 1); ++x) {
      row[x].Blue = adjust(row[x].Blue);
      row[x].Green = adjust(row[x].Green);
      row[x].Red = adjust(row[x].Red);
    }
  }
}

}  // namespace

void YElementBitmap::Load(const YXmlNode& node, YStyle& style, const YElementImage& look) {
  YElementPlacement::Load(node, look);
  minw = AtLeastTwoCorners(minw, hcorner);
  minh = AtLeastTwoCorners(minh, vcorner);

  const YString id = node.GetRequiredAttribute(Key("id")).ToString();
  style.LoadBitmapResource(bitmap, id, false);

  // Frames are square, as high as the strip is wide; an empty strip has none.
  const int32_t compression = ReadElementInt(node, Key("knobcompression"), 0);
  if (compression == FramesAsDeltas) {
    bitmap.ApplyFramePrediction(bitmap.GetWidth());
  } else if (compression == AlphaApart) {
    YString alphaName = id;
    alphaName.Append(YTextView(AlphaResourceSuffix));
    YResource& resource = style.GetResources().FindResource(alphaName);
    YZlibStream alpha;
    alpha.Open(&resource.OpenStream(), false, 0);
    bitmap.ReadAlphaPlane(bitmap.GetWidth(), alpha);
    alpha.Close();
  }

  if (style.InvertBitmaps) bitmap.InvertBrightness();

  bool changed = false;
  const double contrast = ReadElementDouble(node, Key("changecontrast"), 1.0);
  const double brightness = ReadElementDouble(node, Key("changebrightness"), 0.0);
  if (!(std::fabs(contrast - 1.0) < NeutralTolerance) || !(std::fabs(brightness) < NeutralTolerance)) {
    ChangeContrastBrightness(bitmap, contrast, brightness);
    changed = true;
  }
  const double saturation = ReadElementDouble(node, Key("changesaturation"), 0.0);
  const double multiply = ReadElementDouble(node, Key("multiplysaturation"), 1.0);
  if (!(std::fabs(saturation) < NeutralTolerance) || !(std::fabs(multiply - 1.0) < NeutralTolerance))
    bitmap.AdjustSaturationLinear(TruncateToInt32(saturation), float(multiply));

  if (ApplyMainColorsToBitmap(bitmap, style)) changed = true;
  if (changed) bitmap.SetChanged();
}

const YBitmap& YElementBitmap::GetTintedCopy(YColor colorize, const YElementColorization& look) {
  for (auto entry = TintCache.begin(); entry != TintCache.end(); ++entry) {
    if (entry->Key.GetValue() != colorize.GetValue()) continue;
    std::rotate(TintCache.begin(), entry, entry + 1);
    return *TintCache.front().Copy;
  }
  if (TintCache.size() >= size_t(TintCacheTrim)) TintCache.erase(TintCache.begin() + TintCacheTrim, TintCache.end());
  auto copy = std::make_unique<YBitmap>();
  copy->Assign(bitmap);
  copy->ApplyColorAdjustment(look.MakeColorizeAdjustment(colorize));
  TintCache.insert(TintCache.begin(), TintEntry{colorize, std::move(copy)});
  return *TintCache.front().Copy;
}

void YElementBitmap::CopyFrom(const YElementBitmap& source) {
  if (&source == this) return;
  static_cast<YElementPlacement&>(*this) = source;
  bitmap.Assign(source.bitmap);
  TintCache.clear();
  for (const TintEntry& entry : source.TintCache)
    TintCache.push_back(TintEntry{entry.Key, std::make_unique<YBitmap>(*entry.Copy)});
}

int32_t YElementBitmap::GetFrameCount() const {
  if (bitmap.GetWidth() <= 0) return 0;
  return bitmap.GetHeight() / bitmap.GetWidth();
}

YElementBitmap& YElementBitmapList::Append() {
  Entries.push_back(std::make_unique<YElementBitmap>());
  return *Entries.back();
}

void YElementBitmapList::Clear(bool freeStorage) {
  Entries.clear();
  if (freeStorage) Entries.shrink_to_fit();
}

std::vector<std::unique_ptr<YElementBitmap>> YElementBitmapList::Detach(bool freeStorage) {
  std::vector<std::unique_ptr<YElementBitmap>> detached;
  detached.reserve(Entries.size());
  for (auto& entry : Entries) detached.push_back(std::move(entry));
  Clear(freeStorage);
  return detached;
}

void YElementBitmapList::CopyFrom(const YElementBitmapList& source) {
  if (&source == this) return;
  Entries.clear();
  Entries.reserve(source.Entries.size());
  for (const auto& entry : source.Entries) Append().CopyFrom(*entry);
}
