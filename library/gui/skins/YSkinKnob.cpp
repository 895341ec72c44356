// The knob skin: its keys, frame geometry and fillers, and its painter; the
// knob button's clicks.

#include "gui/skins/YSkinKnob.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringArray.h"
#include "graphics/YBitmap.h"
#include "graphics/YClipGuard.h"
#include "graphics/YColorAdjustment.h"
#include "graphics/YDrawer.h"
#include "graphics/YImageLibrary.h"
#include "graphics/YImageSet.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "params/YParameter.h"
#include "params/YValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr char HeightMissing[] = "Height not available.";
constexpr char NotDivisible[] = "Incorrect image size {1} not vertically divisible by ImageHeight {0}.";

YRect Whole(int32_t w, int32_t h) { return YRect{0, 0, w - 1, h - 1}; }

// The variant of the chosen list for the width, null when nothing can be drawn.
YBitmap* Variant(const YSkinImageChoice& choice, int32_t width, bool allowHalving) {
  YBitmap* bitmap = choice.Images->GetImageForSize(width, allowHalving);
  if (bitmap == nullptr || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0) return nullptr;
  return bitmap;
}

void PaintStretched(YDrawer& drawer, YRect dest, YBitmap* bitmap, YRect source, YSkinPair corner, uint8_t opacity,
                    double borderScale) {
  drawer.PaintBitmapBorders(dest, bitmap, source, YPoint{corner.X, corner.Y}, LayoutStretch, LayoutStretch,
                            LayoutStretch, opacity, SkinBlend, borderScale);
}

}  // namespace

void YSkinControlInvalidate(YControl* control, YControl* follower, const YRect* rect) {
  control->YControl::Invalidate(rect);
  if (follower != nullptr) follower->Invalidate(nullptr);
}

// ---- the knob ----

YSkinKnob::YSkinKnob(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue)
    : YDraggableValueControl(parent, name, shownValue, ownsValue) {
  controlType = SkinTypeNoBackground;
  Set(Flag::HoverHighlight);
}

void YSkinKnob::Invalidate(const YRect* rect) { YSkinControlInvalidate(this, follower, rect); }

void YSkinRepaintOnHover(YControl& control, const YControlEvent& event) {
  if (event.Type == YControlEvent::MouseEnter || event.Type == YControlEvent::MouseLeave) control.Invalidate(nullptr);
}

int32_t YSkinKnob::OnEvent(YControlEvent* event) {
  if (unitsInside || follower != nullptr) YSkinRepaintOnHover(*this, *event);
  return YDraggableValueControl::OnEvent(event);
}

void YSkinKnob::EndDrag() {
  if (IsDragging() && root != nullptr) root->Invalidate(nullptr);
  YDraggableValueControl::EndDrag();
}

bool YSkinKnob::HasAnyImage() const {
  return images.GetCount() > 0 || rotated.GetCount() > 0 || arc.GetCount() > 0 || highlight.GetCount() > 0;
}

void YSkinKnob::LoadSkin(const YXmlNode& element, YImageLibrary* library) {
  scaledFrames.Clear();
  // New images may come at the old ones' addresses.
  coveredVariant = nullptr;
  coveredFrames.clear();
  const YColorAdjustment adjustment = ReadSkinColorAdjustment(element);
  LoadSkinImage(images, element, SkinKey("image"), library, adjustment);
  LoadSkinImage(imagesDisabled, element, SkinKey("imagedisabled"), library, adjustment);
  if (LoadSkinImage(arc, element, SkinKey("imagearc"), library, adjustment))
    LoadSkinImage(arcDisabled, element, SkinKey("imagearcdisabled"), library, adjustment);
  if (LoadSkinImage(rotated, element, SkinKey("imagerotated"), library, adjustment))
    LoadSkinImage(rotatedDisabled, element, SkinKey("imagerotateddisabled"), library, adjustment);
  if (LoadSkinImage(highlight, element, SkinKey("imagehighlight"), library, adjustment))
    LoadSkinImage(highlightDisabled, element, SkinKey("imagehighlightdisabled"), library, adjustment);
  baseAngle = element.HasAttribute(SkinKey("baseangle")) ? element.GetAttribute().GetDouble() * RadiansPerDegree
                                                         : DefaultBaseAngle;
  fillerInverted = ReadSwitchAttribute(element, SkinKey("fillerinverted"), false);
  alwaysShowArc = ReadSwitchAttribute(element, SkinKey("alwaysshowarc"), false);
  blend = ReadSwitchAttribute(element, SkinKey("blend"), false);
  fontTemplate.disabledAlpha = ReadDisabledAlpha(element);
  bitmapAlpha = uint8_t(ReadIntAttribute(element, SkinKey("bitmapalpha"), 255) & 0xFF);
  ReadFrameGeometry(element);
  corner = ReadPairAttribute(element, SkinKey("corner"), YSkinPair{});
  unitsInside = ReadSwitchAttribute(element, SkinKey("unitsinside"), false);
  if (unitsInside) {
    unitsWhenDragging = ReadSwitchAttribute(element, SkinKey("unitsinsidewhendragging"), false);
    unitsDepth = uint8_t(ReadIntAttribute(element, SkinKey("unitsinsidedepthwhennotdragging"), 255) & 0xFF);
    unitsColor = ReadColorAttribute(element, SkinKey("unitsinsidecolor"), YColor::FromValue(0xFFFFFFFF));
    unitsBgColor = ReadColorAttribute(element, SkinKey("unitsinsidebgcolor"), YColor::FromValue(0));
    unitsBorder = ReadPairAttribute(element, SkinKey("unitsinsideborder"), YSkinPair{});
    fontTemplate.ParseFontTemplate(element);
  }
  const bool horizontal = element.HasAttribute(SkinKey("verticaldragging")) && element.GetAttribute().GetInt() == 0;
  dragState = uint8_t(horizontal ? dragState | DragHorizontal : dragState & ~DragHorizontal);
  SetSize(size.X, frameHeight);
}

void YSkinKnob::ReadFrameGeometry(const YXmlNode& element) {
  const bool hasCount = element.HasAttribute(SkinKey("count"));
  if (hasCount) {
    frameCount = std::max(1, element.GetAttribute().GetInt());
  } else {
    frameCount = arc.GetCount() == 0 && rotated.GetCount() == 0 && highlight.GetCount() == 0 ? 2 : 1;
  }
  const YImageSet* source = nullptr;
  for (const YImageSet* list : {&images, &rotated, &arc, &highlight}) {
    if (list->GetCount() > 0) {
      source = list;
      break;
    }
  }
  YSkinPair sourceSize;
  int32_t width = size.X;
  if (source != nullptr) {
    sourceSize = SkinImageSize(*source);
    const int32_t W = sourceSize.X;
    const int32_t H = sourceSize.Y;
    width = W;
    if (hasCount) {
      frameHeight = H / frameCount;
    } else if (element.HasAttribute(SkinKey("height"))) {
      frameHeight = element.GetAttribute().GetInt();
      // A height of 0 or less gives no frame at all.
      if (frameHeight <= 0) ThrowException(YFormat::FromLiteral(HeightMissing));
      frameCount = std::max(1, H / frameHeight);
      if (H % frameHeight != 0)
        ThrowException(YFormat::FromLiteral(NotDivisible) << frameHeight << FormatSizePair(sourceSize));
    } else if (autoCount) {
      frameCount = std::max(1, W > 0 ? H / W : 1);
      squareFrames = true;
      frameHeight = std::max(1, H / frameCount);
    } else {
      frameHeight = std::max(1, H / frameCount);
    }
  }
  if (element.HasAttribute(SkinKey("size"))) {
    const YSkinPair given = ParsePair(element.GetAttribute().ToString());
    width = given.X;
    if (frameHeight < 1) frameHeight = given.Y;
  }
  if (frameHeight < 1) ThrowException(YFormat::FromLiteral(HeightMissing));
  size.X = width;
  ReadFillers(element, source != nullptr, sourceSize);
}

void YSkinKnob::ReadFillers(const YXmlNode& element, bool sizeFromImage, YSkinPair sourceSize) {
  if (element.HasAttribute(SkinKey("fillerx"))) {
    ParseIntegerList(element.GetAttribute().ToString(), u',', fillerX, 0);
    if (sizeFromImage) frameHeight = sourceSize.Y;
    frameCount = 1;
  }
  if (element.HasAttribute(SkinKey("fillery"))) {
    ParseIntegerList(element.GetAttribute().ToString(), u',', fillerY, 0);
    if (sizeFromImage) frameHeight = sourceSize.Y;
    frameCount = 1;
    return;
  }
  const int32_t autoY = ReadIntAttribute(element, SkinKey("autofillery"), 0);
  if (autoY != 0) {
    if (sizeFromImage) frameHeight = sourceSize.Y;
    if (autoY == 2) {
      fillerY.Add(0);
    } else {
      for (int32_t n = frameCount; n >= 0; --n) fillerY.Add(int32_t(int64_t(frameHeight) * n / frameCount));
    }
    frameCount = 1;
    return;
  }
  const int32_t autoX = ReadIntAttribute(element, SkinKey("autofillerx"), 0);
  if (autoX == 0) return;
  const int32_t normalWidth = SkinImageSize(images).X;
  if (sizeFromImage) frameHeight = sourceSize.Y;
  if (autoX == 2) {
    fillerX.Add(0);
  } else {
    for (int32_t i = 0; i <= frameCount; ++i) fillerX.Add(int32_t(int64_t(normalWidth) * i / frameCount));
  }
  frameCount = 1;
}

double YSkinKnob::GetPaintPosition() const {
  if (value != nullptr && !stateMode) return value->GetNormalizedQuantised();
  uint8_t state = 0;
  const_cast<YSkinKnob*>(this)->GetVisualState(state);
  return (state & StatePressed) != 0 ? 1.0 : 0.0;
}

double YSkinKnob::GetDefaultPosition() const { return value != nullptr ? value->GetDefaultNormalized() : 0.0; }

YString YSkinKnob::GetUnitsText() const {
  if (valueTextSource != nullptr) return valueTextSource->GetValueText();
  return value != nullptr ? value->ToDisplayText() : YString();
}

bool YSkinKnob::IsDraggingShown() const {
  if (IsDragging() || Has(Flag::Hot)) return true;
  const auto* followed = dynamic_cast<const YDraggableValueControl*>(leader);
  return followed != nullptr && (followed->IsDragging() || followed->Has(Flag::Hot));
}

YRect YSkinKnob::FillerRect(int32_t w, int32_t h, double p) const {
  YRect rect = Whole(w, h);
  if (const int32_t n = fillerX.GetCount(); n >= 1) {
    const int32_t x = n == 1 ? SkinRound((w - 1) * (1.0 - p)) : SkinRound(fillerX[SkinRound((n - 1) * p)] * scale.X);
    (fillerInverted ? rect.Left : rect.Right) = x;
  }
  if (const int32_t m = fillerY.GetCount(); m >= 1) {
    const int32_t y = m == 1 ? SkinRound((h - 1) * (1.0 - p)) : SkinRound(fillerY[SkinRound((m - 1) * p)] * scale.Y);
    (fillerInverted ? rect.Bottom : rect.Top) = y;
  }
  return rect;
}

YSkinKnob::Picture YSkinKnob::PictureAt(double p, int32_t w, int32_t h) const {
  Picture picture;
  picture.filler = FillerRect(w, h, p);
  if (images.GetCount() > 0) {
    // As PaintFrames picks them.
    const int32_t count = std::max(1, frameCount);
    if (!blend || count < 2) {
      picture.frame = blend ? 0 : std::clamp(SkinRound((count - 1) * p), 0, count - 1);
    } else {
      const double f = (count - 1) * p;
      picture.frame = std::min(int32_t(f), count - 2);
      picture.weight = SkinRound((f - picture.frame) * 255) & 0xFF;
    }
  }
  if (arc.GetCount() > 0 || rotated.GetCount() > 0 || highlight.GetCount() > 0) picture.position = p;
  return picture;
}

YImageEntry* YSkinKnob::GetShownFrames(YPoint extent, int32_t& rows) {
  rows = 0;
  if (images.GetCount() == 0 || extent.X <= 0 || extent.Y <= 0 || !IsEffectivelyVisible()) return nullptr;
  const double p = GetPaintPosition();
  const YRect filler = FillerRect(extent.X, extent.Y, p);
  if (filler.Right < filler.Left || filler.Bottom < filler.Top) return nullptr;
  // The entry and the rows as PaintFrames asks for them.
  const YSkinImageChoice choice = ChooseSkinImages(*this, images, imagesDisabled, fontTemplate.disabledAlpha);
  YImageEntry* entry = choice.Images->GetEntryForSize(extent.X, corner == YSkinPair{});
  if (entry == nullptr || entry->GetWidth() <= 0 || entry->GetHeight() <= 0) return nullptr;
  const int32_t count = std::max(1, squareFrames ? std::max(1, entry->GetHeight() / entry->GetWidth()) : frameCount);
  const int32_t fh = entry->GetHeight() / count;
  if (fh <= 0) return nullptr;
  const Picture picture = PictureAt(p, extent.X, extent.Y);
  const bool single = !blend || count < 2;
  const int32_t last = std::clamp(single ? picture.frame : picture.frame + 1, 0, count - 1);
  rows = (last + 1) * fh + 1;
  return entry;
}

YSkinKnob::Shown YSkinKnob::ShownNow(double position) {
  Shown now;
  now.valid = true;
  now.position = position;
  now.place = windowPosition;
  now.extent = GetEffectiveSize();
  GetVisualState(now.state);
  return now;
}

namespace {


// The part of two fillers' union that only one covers, when they differ in
// one edge; else the box of both.
YRect ChangedPart(const YRect& a, const YRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  if (a.Left == b.Left && a.Right == b.Right) {
    if (a.Top == b.Top) return YRect{a.Left, std::min(a.Bottom, b.Bottom) + 1, a.Right, std::max(a.Bottom, b.Bottom)};
    if (a.Bottom == b.Bottom) return YRect{a.Left, std::min(a.Top, b.Top), a.Right, std::max(a.Top, b.Top) - 1};
  }
  if (a.Top == b.Top && a.Bottom == b.Bottom) {
    if (a.Left == b.Left) return YRect{std::min(a.Right, b.Right) + 1, a.Top, std::max(a.Right, b.Right), a.Bottom};
    if (a.Right == b.Right) return YRect{std::min(a.Left, b.Left), a.Top, std::max(a.Left, b.Left) - 1, a.Bottom};
  }
  return UniteRects(a, b);
}

}  // namespace

bool YSkinKnob::RefreshesByPicture() const {
  return refreshesByPicture && !unitsInside && value != nullptr && !stateMode;
}

void YSkinKnob::Refresh(const YRect* rect) {
  const Shown before = shown;
  if (rect != nullptr || !RefreshesByPicture() || !before.valid) {
    YDraggableValueControl::Refresh(rect);
    return;
  }
  const Shown now = ShownNow(GetPaintPosition());
  if (now.place != before.place || now.extent != before.extent || now.state != before.state) {
    YDraggableValueControl::Refresh(nullptr);
    return;
  }
  const int32_t w = now.extent.X, h = now.extent.Y;
  const Picture was = PictureAt(before.position, w, h);
  const Picture is = PictureAt(now.position, w, h);
  // A blend too close to the one shown keeps the one shown, for the paints
  // of parts of the knob too.
  if (was != is && LooksTheSame(was, is)) return;
  // Latched here: until the next paint of all of it, the knob is painted at
  // this position, inside the area asked for below or anywhere else.
  shown = now;
  if (was == is) return;
  Picture edgeOnly = is;
  edgeOnly.filler = was.filler;
  const bool filled = fillerX.GetCount() > 0 || fillerY.GetCount() > 0;
  if (edgeOnly == was && filled) {
    const YRect band = ChangedPart(was.filler, is.filler);
    YSkinControlInvalidate(this, follower, &band);
  } else if (!filled && was.position == is.position) {
    // Only the strip's frames change: what their pixels cover, old and new
    // (the name animation's lettering, not the margins around it).
    const YRect part =
        UniteRects(StripCover(StripAt(w, before.position), w, h), StripCover(StripAt(w, now.position), w, h));
    if (!part.IsEmpty()) YSkinControlInvalidate(this, follower, &part);
  } else {
    YSkinControlInvalidate(this, follower, nullptr);
  }
}

bool YSkinKnob::LooksTheSame(const Picture& a, const Picture& b) const {
  if (!blend || a.filler != b.filler || a.position != b.position) return false;
  const int64_t from = int64_t(a.frame) * 256 + a.weight;
  const int64_t to = int64_t(b.frame) * 256 + b.weight;
  return std::abs(to - from) < BlendWeightShown;
}

bool YSkinKnob::Paint(YDrawer& drawer) {
  // The box the window's pass left for this paint is filled whatever the
  // paint draws.
  const YRect taken = std::exchange(backdropBox, YRect::Empty());
  if (!HasAnyImage() && !unitsInside) {
    PaintBackdrop(drawer, taken);
    return true;
  }
  const YPoint extent = GetEffectiveSize();
  const int32_t w = extent.X;
  const int32_t h = extent.Y;
  if (w <= 0 || h <= 0 || !IsEffectivelyVisible()) {
    PaintBackdrop(drawer, taken);
    return false;
  }
  const YRect clip = drawer.GetClipRect();
  const bool all = clip.Left <= visibleRect.Left && clip.Top <= visibleRect.Top && clip.Right >= visibleRect.Right &&
                   clip.Bottom >= visibleRect.Bottom;
  if (all || !shown.valid || !RefreshesByPicture()) shown = ShownNow(GetPaintPosition());
  const double p = shown.position;
  const double d = GetDefaultPosition();
  std::optional<YClipGuard> filler;
  if (fillerX.GetCount() > 0 || fillerY.GetCount() > 0) {
    const YRect rect = FillerRect(w, h, p);
    if (rect.Right < rect.Left || rect.Bottom < rect.Top) return false;
    filler.emplace(drawer, rect, true);
    if (filler->IsEmpty()) return false;
  }
  PaintFrames(drawer, w, h, p, taken);
  PaintArc(drawer, w, h, p, d);
  PaintPointer(drawer, w, h, p);
  PaintHighlight(drawer, w, h, p, d);
  if (unitsInside) PaintUnits(drawer, w, h);
  return false;
}

YSkinKnob::Strip YSkinKnob::StripAt(int32_t w, double p) {
  Strip strip;
  if (images.GetCount() == 0) return strip;
  const YSkinImageChoice choice = ChooseSkinImages(*this, images, imagesDisabled, fontTemplate.disabledAlpha);
  // The strip's size is known before its pixels: only the rows of the frames
  // drawn are decoded.
  YImageEntry* entry = choice.Images->GetEntryForSize(w, corner == YSkinPair{});
  if (entry == nullptr || entry->GetWidth() <= 0 || entry->GetHeight() <= 0) return strip;
  const int32_t vw = entry->GetWidth();
  const int32_t vh = entry->GetHeight();
  if (squareFrames) frameCount = std::max(1, vh / vw);
  const int32_t count = std::max(1, frameCount);
  const int32_t fh = vh / count;
  if (fh <= 0) return strip;
  const double f = (count - 1) * p;
  const bool single = !blend || count < 2;
  // A single frame blends with nothing: it is drawn alone. Frame indices stay
  // inside the strip whatever the position.
  const int32_t i = single ? (blend ? 0 : SkinRound(f)) : std::min(int32_t(f), count - 2);
  const int32_t last = std::clamp(single ? i : i + 1, 0, count - 1);
  // One row more than the frames: a filter may read the row below a frame.
  YBitmap* variant = entry->GetImageRows((last + 1) * fh + 1);
  if (variant->GetWidth() != vw || variant->GetHeight() != vh) return strip;
  strip.Variant = variant;
  strip.Count = count;
  strip.FrameHeight = fh;
  strip.First = i;
  strip.Blended = !single;
  strip.Weight = single ? 0 : SkinRound((f - i) * 255) & 0xFF;
  strip.StateOpacity = choice.StateOpacity;
  return strip;
}

YRect YSkinKnob::FrameCover(const Strip& strip, int32_t index, int32_t w, int32_t h) {
  const YBitmap& variant = *strip.Variant;
  const int32_t vw = variant.GetWidth();
  const int32_t fh = strip.FrameHeight;
  index = std::clamp(index, 0, strip.Count - 1);
  if (coveredVariant != &variant || coveredFrameSize != YPoint{vw, fh} ||
      int32_t(coveredFrames.size()) != strip.Count) {
    coveredVariant = &variant;
    coveredFrameSize = YPoint{vw, fh};
    coveredFrames.assign(size_t(strip.Count), Covered{});
  }
  Covered& covered = coveredFrames[size_t(index)];
  if (!covered.Known) {
    // The frame's rows and the row below it are decoded: the strip was asked
    // for them; the rows above are earlier frames'.
    auto add = [&](YRect& box, int32_t y, int32_t as) {
      const int32_t v = index * fh + y;
      if (v < 0 || v >= variant.GetHeight()) return;
      const YColor* row = variant.GetRow(v);
      int32_t left = 0;
      while (left < vw && row[left].Alpha == 0) ++left;
      if (left == vw) return;
      int32_t right = vw - 1;
      while (row[right].Alpha == 0) --right;
      box = UniteRects(box, YRect{left, as, right, as});
    };
    for (int32_t y = 0; y < fh; ++y) add(covered.Own, y, y);
    covered.Reach = covered.Own;
    add(covered.Reach, -1, 0);
    add(covered.Reach, fh, fh - 1);
    covered.Known = true;
  }
  if (vw == w && fh == h) return covered.Own;
  const YRect box = covered.Reach;
  // A stretched frame: framed corners lay the frame out unevenly, and a
  // filter reads a pixel or two around each source position.
  if (box.IsEmpty()) return box;
  if (corner != YSkinPair{}) return Whole(w, h);
  const int32_t marginX = 2 + (w + vw - 1) / vw;
  const int32_t marginY = 2 + (h + fh - 1) / fh;
  return YRect{std::max(0, int32_t(int64_t(box.Left) * w / vw) - marginX),
               std::max(0, int32_t(int64_t(box.Top) * h / fh) - marginY),
               std::min(w - 1, int32_t(int64_t(box.Right + 1) * w / vw) + marginX),
               std::min(h - 1, int32_t(int64_t(box.Bottom + 1) * h / fh) + marginY)};
}

YRect YSkinKnob::StripCover(const Strip& strip, int32_t w, int32_t h) {
  if (strip.Variant == nullptr) return YRect::Empty();
  YRect cover = FrameCover(strip, strip.First, w, h);
  if (!strip.Blended || strip.Weight == 0) return cover;
  return UniteRects(cover, FrameCover(strip, strip.First + 1, w, h));
}

void YSkinKnob::PaintFrames(YDrawer& drawer, int32_t w, int32_t h, double p, const YRect& taken) {
  const Strip strip = StripAt(w, p);
  if (strip.Variant == nullptr) {
    PaintBackdrop(drawer, taken);
    return;
  }
  YBitmap* variant = strip.Variant;
  const int32_t vw = variant->GetWidth();
  const int32_t fh = strip.FrameHeight;
  const uint8_t opacity = CombineAlpha(bitmapAlpha, strip.StateOpacity);
  // Through the software drawer a frame of another size than the knob's is
  // stretched once into the knob's copies and blended 1:1 from there (the
  // same pixels); frames with corners keep their own stretch.
  const bool copied = corner == YSkinPair{} && (vw != w || fh != h) && YDrawerToYBitmap::Beneath(drawer) != nullptr;
  const uint8_t next = uint8_t(((((strip.StateOpacity + 1) * strip.Weight) >> 8) * (bitmapAlpha + 1)) >> 8);
  if (taken.IsEmpty()) {
    PaintFrame(drawer, strip, strip.First, opacity, w, h, copied);
  } else if (YBitmap* picture = ComposedFrame(strip, opacity, taken, w, h, copied)) {
    if (strip.Blended && PaintOverPicture(drawer, strip, picture, taken, next, w, h, copied)) return;
    YClipGuard inside(drawer, taken, true);
    if (!inside.IsEmpty()) drawer.BitBlt(taken, picture, YPoint{0, 0}, 255, BlendCopy);
  } else {
    PaintBackdrop(drawer, taken);
    PaintFrame(drawer, strip, strip.First, opacity, w, h, copied);
  }
  if (strip.Blended) PaintFrame(drawer, strip, strip.First + 1, next, w, h, copied);
}

YBitmap* YSkinKnob::FrameOneToOne(const Strip& strip, int32_t index, int32_t w, int32_t h, bool copied, YPoint& from) {
  YBitmap* variant = strip.Variant;
  const int32_t vw = variant->GetWidth();
  const int32_t fh = strip.FrameHeight;
  index = std::clamp(index, 0, strip.Count - 1);
  const YRect source{0, index * fh, vw - 1, index * fh + fh - 1};
  from = YPoint{0, 0};
  if (YBitmap* copy = copied ? scaledFrames.GetCopy(*variant, source, w, h) : nullptr) return copy;
  // The stretch draws a frame of the knob's size 1:1 without corners, or
  // with them at the scale of 1.
  const bool sameSize = vw == w && fh == h;
  if (!sameSize || (corner != YSkinPair{} && std::fabs(scale.X - 1.0) >= 1e-10)) return nullptr;
  from = YPoint{0, index * fh};
  return variant;
}

bool YSkinKnob::PaintOverPicture(YDrawer& drawer, const Strip& strip, YBitmap* picture, const YRect& box,
                                 uint8_t alpha, int32_t w, int32_t h, bool copied) {
  YPoint origin;
  YDrawerToYBitmap* software = YDrawerToYBitmap::Beneath(drawer, origin);
  if (software == nullptr) return false;
  const int32_t index = std::clamp(strip.First + 1, 0, strip.Count - 1);
  const YRect cover = IntersectRects(FrameCover(strip, index, w, h), Whole(w, h));
  if (cover.IsEmpty()) return false;
  YPoint from;
  YBitmap* frame = FrameOneToOne(strip, index, w, h, copied, from);
  if (frame == nullptr) return false;
  // PaintFrame's blit over the whole knob, cut to the frame's cover (its
  // source point moved with it); the clip cuts both as the two calls' clips do.
  software->CopyThenBlend(MoveRect(box, origin.X, origin.Y), picture, YPoint{0, 0},
                          MoveRect(cover, origin.X, origin.Y), frame, YPoint{from.X + cover.Left, from.Y + cover.Top},
                          alpha, SkinBlend);
  return true;
}

void YSkinKnob::PaintFrame(YDrawer& drawer, const Strip& strip, int32_t index, uint8_t alpha, int32_t w, int32_t h,
                           bool copied) {
  YBitmap* variant = strip.Variant;
  const int32_t vw = variant->GetWidth();
  const int32_t fh = strip.FrameHeight;
  index = std::clamp(index, 0, strip.Count - 1);
  // Only the part the frame's pixels cover is drawn: a transparent frame
  // (a see-through glass) costs nothing, a frame with wide transparent
  // margins only its middle.
  const YRect cover = FrameCover(strip, index, w, h);
  if (cover.IsEmpty()) return;
  const YRect clip = drawer.GetClipRect();
  std::optional<YClipGuard> covered;
  if (clip.Left < cover.Left || clip.Top < cover.Top || clip.Right > cover.Right || clip.Bottom > cover.Bottom) {
    covered.emplace(drawer, cover, true);
    if (covered->IsEmpty()) return;
  }
  const YRect source{0, index * fh, vw - 1, index * fh + fh - 1};
  if (YBitmap* copy = copied ? scaledFrames.GetCopy(*variant, source, w, h) : nullptr)
    drawer.BitBlt(Whole(w, h), copy, YPoint{0, 0}, alpha, SkinBlend);
  else
    PaintStretched(drawer, Whole(w, h), variant, source, corner, alpha, scale.X);
}

void YSkinKnob::PaintArc(YDrawer& drawer, int32_t w, int32_t h, double p, double d) {
  if (arc.GetCount() == 0) return;
  const YSkinImageChoice choice = ChooseSkinImages(*this, arc, arcDisabled, fontTemplate.disabledAlpha);
  YBitmap* variant = Variant(choice, w, true);
  if (variant == nullptr) return;
  const double sweep = 2.0 * std::numbers::pi - 2.0 * baseAngle;
  double start = sweep * d + baseAngle;
  double end = sweep * p + baseAngle;
  if (alwaysShowArc) {
    const double widen = (std::numbers::pi / 2.0) / w;
    const double low = std::min(start, end);
    const double high = std::max(start, end);
    start = low - widen;
    end = high + widen;
  }
  drawer.StretchBltArc(Whole(w, h), variant, YRect{0, 0, variant->GetWidth() - 1, variant->GetHeight() - 1}, start,
                       end, CombineAlpha(bitmapAlpha, choice.StateOpacity), SkinBlend);
}

void YSkinKnob::PaintPointer(YDrawer& drawer, int32_t w, int32_t h, double p) {
  if (rotated.GetCount() == 0) return;
  const YSkinImageChoice choice = ChooseSkinImages(*this, rotated, rotatedDisabled, fontTemplate.disabledAlpha);
  YBitmap* variant = Variant(choice, w, true);
  if (variant == nullptr) return;
  const float angle = (2.0f * float(baseAngle) - 2.0f * std::numbers::pi_v<float>)*float(p);
  drawer.RotatedBlt(Whole(w, h), variant, YRect{0, 0, variant->GetWidth() - 1, variant->GetHeight() - 1}, angle,
                    CombineAlpha(bitmapAlpha, choice.StateOpacity), SkinBlend);
}

void YSkinKnob::PaintHighlight(YDrawer& drawer, int32_t w, int32_t h, double p, double d) {
  if (highlight.GetCount() == 0 || std::fabs(d - p) < 0.001) return;
  const YSkinImageChoice choice = ChooseSkinImages(*this, highlight, highlightDisabled, fontTemplate.disabledAlpha);
  YBitmap* variant = Variant(choice, w, corner == YSkinPair{});
  if (variant == nullptr) return;
  const double lo = std::min(p, d);
  const double hi = std::max(p, d);
  const int32_t vw = variant->GetWidth();
  const int32_t vh = variant->GetHeight();
  YRect source;
  YRect dest;
  if (vw > vh) {
    source = YRect{SkinRound(lo * (vw - 1)), 0, SkinRound(hi * (vw - 1)), vh - 1};
    dest = YRect{SkinRound(lo * (w - 1)), 0, SkinRound(hi * (w - 1)), h - 1};
  } else {
    source = YRect{0, (vh - 1) - SkinRound(hi * (vh - 1)), vw - 1, (vh - 1) - SkinRound(lo * (vh - 1))};
    dest = YRect{0, (h - 1) - SkinRound(hi * (h - 1)), w - 1, (h - 1) - SkinRound(lo * (h - 1))};
  }
  PaintStretched(drawer, dest, variant, source, corner, CombineAlpha(bitmapAlpha, choice.StateOpacity), scale.X);
}

void YSkinKnob::PaintUnits(YDrawer& drawer, int32_t w, int32_t h) {
  const bool dragging = IsDraggingShown();
  if (unitsWhenDragging && !dragging) return;
  const YString text = GetUnitsText();
  if (text.IsEmpty()) return;
  fontTemplate.PrepareFont(scale.X, scale.Y);
  const uint8_t depth = dragging ? 255 : unitsDepth;
  uint8_t textAlpha = CombineAlpha(unitsColor.Alpha, depth);
  uint8_t backAlpha = CombineAlpha(unitsBgColor.Alpha, depth);
  if (!IsEffectivelyEnabled()) {
    textAlpha = CombineAlpha(textAlpha, fontTemplate.disabledAlpha);
    backAlpha = CombineAlpha(backAlpha, fontTemplate.disabledAlpha);
  }
  const int32_t bx = SkinRound(unitsBorder.X * scale.X);
  const int32_t by = SkinRound(unitsBorder.Y * scale.Y);
  const int32_t sx = SkinRound(fontTemplate.shiftX * scale.X);
  const int32_t sy = SkinRound(fontTemplate.shiftY * scale.Y);
  const YRect rect{sx + bx, sy + by, w + sx - bx - 1, h + sy - by - 1};
  if (backAlpha != 0) drawer.FillRectangle(rect, unitsBgColor.WithAlpha(backAlpha), SkinBlend);
  if (textAlpha == 0) return;
  drawer.AlignedTextOut(&fontTemplate.font, rect, fontTemplate.TransformText(text), fontTemplate.layout,
                        unitsColor.WithAlpha(textAlpha), SkinBlend);
}

// ---- the knob button ----

YSkinKnobButton::YSkinKnobButton(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue)
    : YSkinKnob(parent, name, shownValue, ownsValue) {}

void YSkinKnobButton::LoadSkin(const YXmlNode& element, YImageLibrary* library) {
  YSkinKnob::LoadSkin(element, library);
  if (images.GetCount() == 0) return;
  frameHeight = ReadIntAttribute(element, SkinKey("height"), SkinImageSize(images).Y / 2);
  SetSize(size.X, frameHeight);
}

int32_t YSkinKnobButton::OnEvent(YControlEvent* event) {
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      return 1;
    case YControlEvent::LeftButtonUp:
      Clicked(event->X - windowPosition.X, event->Y - windowPosition.Y);
      return 1;
    default:
      return YControl::OnEvent(event);
  }
}

void YSkinKnobButton::Clicked(int32_t x, int32_t y) {
  onClicked.ExecuteLater(nullptr, YControlPointArgs{nullptr, this, x, y});
}
