#include "gui/styles/YTrackerElement.h"

#include <algorithm>
#include <cmath>

#include "graphics/YClipGuard.h"
#include "graphics/YDrawer.h"
#include "gui/YControl.h"
#include "gui/styles/YElementAttributes.h"
#include "gui/styles/YStyle.h"
#include "gui/styles/YStyledControl.h"

namespace {

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

// The least height of a vertical tracker's value button at scale 1.
constexpr int32_t MinimumVerticalValueButtonHeight = 16;

// The control type that never paints pointers.
constexpr int32_t ProgressBarType = 21;

int32_t Add(int64_t a, int64_t b) { return SaturateToInt32(a + b); }

// Paints the element under a clip within the saved one; nothing when the
// two do not meet.
void PaintClipped(YTexturedElement& element, YControl* control, YDrawer& drawer, YRect rect, uint8_t state, YRect clip,
                  YRect saved) {
  const YRect inside = IntersectRects(clip, saved);
  if (inside.IsEmpty()) return;
  drawer.SetClipRect(inside);
  element.Paint(control, drawer, rect, state, true);
}

}  // namespace

int32_t YTrackerLayout::PositionOf(double value) const {
  // A value far outside 0..1 lies at the end of the int32 range, not across.
  double offset = (double(End) - double(Start) - 1.0) * value;
  if (std::isnan(offset)) offset = 0.0;
  offset = std::clamp(offset, -2147483648.0, 2147483647.0);
  return Add(Start, int64_t(offset));
}

YTrackerLayout YTrackerElement::ComputeLayout(YControl* control, YRect rect, bool valueButtonWanted) const {
  YTrackerLayout layout;
  YRect& r = layout.Track;
  r = rect;
  if (valueButtonWanted && enableValueButton) {
    const YPoint button = valueButton.normal.GetLookSize();
    if (vertical) {
      YStyleBase* style = control != nullptr ? control->GetStyle() : nullptr;
      const int32_t least = style != nullptr ? style->ScaleY(MinimumVerticalValueButtonHeight)
                                             : MinimumVerticalValueButtonHeight;
      const int32_t h = std::max(button.Y, least);
      layout.ValueButton = YRect{r.Left, Add(r.Bottom, -int64_t(h)), r.Right, r.Bottom};
      r.Bottom = Add(r.Bottom, -int64_t(h) - 1);
    } else if (!(button.X * 1.3 > double(r.GetWidth()))) {
      layout.ValueButton = YRect{Add(r.Right, -int64_t(button.X)), r.Top, r.Right, r.Bottom};
      r.Right = Add(r.Right, -int64_t(button.X) - 1);
    }
  }
  const int64_t b = borderSize;
  if (vertical) {
    r.Top = Add(r.Top, b);
    r.Bottom = Add(r.Bottom, -b);
    layout.Start = r.Bottom;
    layout.End = r.Top;
  } else {
    r.Left = Add(r.Left, b);
    r.Right = Add(r.Right, -b);
    layout.Start = r.Left;
    layout.End = r.Right;
  }
  if (enablePointer) {
    int64_t pw = pointer.normal.GetLookSize().X;
    int64_t ph = pointer.normal.GetLookSize().Y;
    // A pointer look without the side it is resized by keeps its size (a
    // style file may give it 0).
    if (vertical) {
      if (resizePointerX != 0 && r.GetWidth() > pw && pw != 0) {
        if (resizePointerY != 0) ph = ((ph + 1) * r.GetWidth() - 1) / pw;
        pw = r.GetWidth();
      }
      layout.Start = Add(layout.Start, -(ph / 2));
      layout.End = Add(layout.End, ph / 2);
    } else {
      if (resizePointerY != 0 && r.GetHeight() > ph && ph != 0) {
        if (resizePointerX != 0) pw = ((pw + 1) * r.GetHeight() - 1) / ph;
        ph = r.GetHeight();
      }
      layout.Start = Add(layout.Start, pw / 2);
      layout.End = Add(layout.End, -(pw / 2));
    }
    layout.PointerSize = YPoint{SaturateToInt32(pw), SaturateToInt32(ph)};
  }
  const int64_t v = valueBorderSize;
  layout.Start = Add(layout.Start, vertical ? -v : v);
  layout.End = Add(layout.End, vertical ? v : -v);
  return layout;
}

bool YTrackerElement::Paint(YControl* control, YDrawer& drawer, double position1, double position2, YRect rect,
                            uint8_t state, bool valueButtonWanted) {
  const YRect saved = drawer.GetClipRect();
  const YTrackerLayout layout = ComputeLayout(control, rect, valueButtonWanted);
  YRect r = layout.Track;
  if (!layout.ValueButton.IsEmpty()) valueButton.Paint(control, drawer, layout.ValueButton, state, true);

  // The range along the track; a vertical track grows upward.
  const bool has1 = position1 != YStyledControl::NoPosition;
  const bool has2 = position2 != YStyledControl::NoPosition;
  int32_t lo = vertical ? r.Top : r.Left;
  int32_t hi = vertical ? r.Bottom : r.Right;
  if (vertical) {
    if (has1) hi = layout.PositionOf(position1);
    if (has2) lo = layout.PositionOf(position2);
  } else {
    if (has1) lo = layout.PositionOf(position1);
    if (has2) hi = layout.PositionOf(position2);
  }

  // A pointer track that is not stretched keeps its natural thickness.
  if (enablePointer && resizePointerY == 0) {
    const YPoint look = image.normal.GetLookSize();
    if (vertical) {
      r.Left = SaturateToInt32((int64_t(r.Left) + r.Right - look.X + 1) / 2);
      r.Right = Add(r.Left, int64_t(look.X) - 1);
    } else {
      r.Top = SaturateToInt32((int64_t(r.Top) + r.Bottom - look.Y + 1) / 2);
      r.Bottom = Add(r.Top, int64_t(look.Y) - 1);
    }
  }

  // The track outside the range, then the selector over it. A range whose
  // end lies before its start paints the track twice over the overlap and
  // no selector.
  if (selectorOverlay != 0) {
    image.Paint(control, drawer, r, state, true);
  } else if (vertical) {
    if (hi < saved.Bottom)
      PaintClipped(image, control, drawer, r, state, YRect{r.Left, Add(hi, 1), r.Right, saved.Bottom}, saved);
    if (lo > saved.Top)
      PaintClipped(image, control, drawer, r, state, YRect{r.Left, saved.Top, r.Right, Add(lo, -1)}, saved);
  } else {
    if (lo > saved.Left)
      PaintClipped(image, control, drawer, r, state, YRect{saved.Left, r.Top, Add(lo, -1), r.Bottom}, saved);
    if (hi < saved.Right)
      PaintClipped(image, control, drawer, r, state, YRect{Add(hi, 1), r.Top, saved.Right, r.Bottom}, saved);
  }
  const YRect range = vertical ? YRect{r.Left, lo, r.Right, hi} : YRect{lo, r.Top, hi, r.Bottom};
  PaintClipped(selector, control, drawer, r, state, range, saved);
  drawer.SetClipRect(saved);

  if (!enablePointer || (control != nullptr && control->controlType == ProgressBarType)) return true;
  if (control != nullptr) control->PaintContent(drawer);

  // The pointers over the content, centred across the track.
  const YStyledControl* styled = dynamic_cast<const YStyledControl*>(control);
  const int32_t sources = styled != nullptr ? styled->GetValueSourceCount() : 0;
  const int64_t pw = layout.PointerSize.X;
  const int64_t ph = layout.PointerSize.Y;
  const auto paintAt = [&](int32_t along) {
    YRect place;
    if (vertical) {
      const int64_t left = (int64_t(r.Left) + r.Right - pw + 1) / 2;
      const int64_t top = int64_t(along) - ph / 2;
      place = YRect{SaturateToInt32(left), SaturateToInt32(top), SaturateToInt32(left + pw - 1),
                    SaturateToInt32(top + ph - 1)};
    } else {
      const int64_t top = (int64_t(r.Top) + r.Bottom - ph + 1) / 2;
      const int64_t left = int64_t(along) - pw / 2;
      place = YRect{SaturateToInt32(left), SaturateToInt32(top), SaturateToInt32(left + pw - 1),
                    SaturateToInt32(top + ph - 1)};
    }
    pointer.Paint(control, drawer, place, state, true);
  };
  if (sources >= 1) paintAt(vertical ? lo : hi);
  if (sources >= 2) paintAt(vertical ? hi : lo);
  return false;
}

void YTrackerElement::Load(YXmlNode& node, YStyle& style) {
  image.Load(node.GetOrAddSubItem(YString("image")), style, YElementImage::ScaleOversampled);
  selector.Load(node.GetOrAddSubItem(YString("selector")), style, YElementImage::ScaleOversampled);
  selectorOverlay = ReadElementInt(node, Key("selectoroverlay"), 0);
  borderSize = ReadElementInt(node, Key("bordersize"), 0);
  valueBorderSize = ReadElementInt(node, Key("valuebordersize"), 0);
  enableValueButton = ReadElementBool(node, Key("enablevaluebutton"), false);
  if (enableValueButton) {
    valueButton.Load(node.GetOrAddSubItem(YString("valuebutton")), style, YElementImage::ScaleOversampled);
    valueButton.WidenValueButton(style, MinimumValueButtonWidth);
  }
  enablePointer = ReadElementBool(node, Key("enablepointer"), false);
  if (!enablePointer) return;
  resizePointerX = ReadElementInt(node, Key("resizepointerx"), 1);
  resizePointerY = ReadElementInt(node, Key("resizepointery"), 1);
  pointer.Load(node.GetOrAddSubItem(YString("pointer")), style, YElementImage::ScaleOversampled);
}

void YTrackerElement::Reset() {
  image.Clear();
  selector.Clear();
  valueButton.Clear();
  pointer.Clear();
  vertical = false;
  selectorOverlay = 0;
  borderSize = 0;
  valueBorderSize = 0;
  resizePointerX = 1;
  resizePointerY = 1;
  enableValueButton = false;
  enablePointer = false;
}
