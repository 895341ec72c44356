#include "gui/controls/YPianoControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/YNumberText.h"
#include "core/YVariant.h"
#include "graphics/YClipGuard.h"
#include "graphics/YDrawer.h"
#include "graphics/YStyleBase.h"
#include "gui/YControlEvent.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/controls/YZoomer.h"
#include "params/YValueFormat.h"
#include "platform/YPlatformNumbers.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"
#include "windows/YWindowSystem.h"

namespace {

// Where each semitone's upper part (a) and a white key's lower part (b) end,
// in units from the octave's start.
struct PianoKeyColumns {
  int32_t A;
  int32_t B;
  bool Black;
};
constexpr PianoKeyColumns PianoKeyTable[12] = {
    {9, 15, false}, {19, 15, true},  {27, 31, false}, {37, 31, true},  {46, 46, false}, {55, 62, false},
    {65, 62, true}, {73, 78, false}, {83, 78, true},  {91, 94, false}, {101, 94, true}, {110, 110, false},
};

constexpr int32_t PianoBorderButtonStep = 55;
constexpr int32_t PianoWheelScrollStep = 20;
constexpr int32_t PianoWheelNotch = 120;
constexpr int32_t PianoLabelStripHeight = 14;
constexpr int32_t PianoKeysMinimalHeight = 56;
// The C keys stand out only on a keyboard of more than one octave.
constexpr int32_t PianoFullOctaveKeys = 13;
constexpr uint8_t PianoLabelLeft = 8;
constexpr uint8_t PianoLabelCentred = 9;
constexpr int32_t PianoShapeColor = 1;

YColor PianoGrey(uint8_t level, uint8_t alpha) { return YColor{level, level, level, alpha}; }

uint8_t PianoLargest(YColor c) { return std::max(c.Blue, std::max(c.Green, c.Red)); }

// The largest of blue, green and red becomes top, the others in proportion.
YColor PianoScaleChannels(YColor c, int32_t m, int32_t top) {
  return YColor{uint8_t(c.Blue * top / m), uint8_t(c.Green * top / m), uint8_t(c.Red * top / m), c.Alpha};
}

YColor PianoBrighten(YColor c) {
  const int32_t m = PianoLargest(c);
  if (m == 0) return YColor{20, 20, 20, c.Alpha};
  return PianoScaleChannels(c, m, std::min(m, 235) + 20);
}

YColor PianoDarken(YColor c) {
  const int32_t m = PianoLargest(c);
  if (m == 0) return YColor{0, 0, 0, c.Alpha};
  return PianoScaleChannels(c, m, std::max(0, m - 40));
}

uint8_t PianoDimChannel(uint8_t channel) { return uint8_t(std::min(int32_t(float(channel) * 0.6f), 255)); }

YColor PianoDim(YColor c) {
  return YColor{PianoDimChannel(c.Blue), PianoDimChannel(c.Green), PianoDimChannel(c.Red), c.Alpha};
}

YHashedName PianoKey(const char* text) { return YHashedName(YString::FromCString(text)); }

void AddPianoHelpItem(YXmlNode& node, const char* text) {
  node.AddSubItem(YString("controlitem")).SetValue(YVariant(YString::FromCString(text)));
}

// "C" and the octave number: the name of the octave's first note where the
// note naming reaches it.
YString PianoOctaveLabel(int32_t octave) {
  const int64_t firstNote = (int64_t(octave) + 1) * 12;
  if (firstNote >= 0 && firstNote <= INT32_MAX) return FormatNoteNumber(int32_t(firstNote));
  YString text("C");
  YString number;
  FormatInteger(number, octave, 10, 0, u' ');
  text.Append(number.View());
  return text;
}

}  // namespace

YPianoControl::YPianoControl(YControl* parent, const YString& name, int32_t kind) : YControl(parent, name) {
  controlType = LookNoBackground;
  Set(Flag::TabStop);
  pianoFlags = LabelStrip;
  if (kind == KindFit) pianoFlags |= FitMode;
  if (kind == KindZoomer || kind == KindZoomerWithButtons) pianoFlags |= MinimalWidthOne;
  if (kind == KindButtons) {
    struct Border {
      int32_t Icon;
      int32_t Side;
      int32_t Sign;
      YRepeaterButton** Slot;
    };
    for (const Border& border : {Border{IconLeftTriangle, YSideLayout::Left, -1, &leftButton},
                                 Border{IconRightTriangle, YSideLayout::Right, 1, &rightButton}}) {
      auto* button = new YRepeaterButton(this, YString(), MakeStdIconCaption(border.Icon, 0));
      button->Set(Flag::UseParentHelp);
      button->SetTag(ScrollStepTag, new int32_t(border.Sign * ScaleX(PianoBorderButtonStep)), true);
      button->onButtonClick.AddHandler(this, &YPianoControl::OnScrollButton);
      (new YSideLayout(this, border.Side))->AddControl(button);
      *border.Slot = button;
    }
  }
  if (kind == KindZoomer || kind == KindZoomerWithButtons) {
    const int32_t buttons = kind == KindZoomerWithButtons ? YZoomer::ButtonZoomIn | YZoomer::ButtonZoomOut : 0;
    zoomer = new YZoomer(this, YString("Zoomer"), YZoomer::Horizontal, 0.0, 1.0, buttons, 1e-8);
    zoomer->flags |= YZoomer::DelegatedZoom;
    zoomer->onChange.AddHandler(this, &YPianoControl::OnZoomerChanged);
    zoomer->onZoomInRequest.AddHandler(this, &YPianoControl::OnZoomIn);
    zoomer->onZoomOutRequest.AddHandler(this, &YPianoControl::OnZoomOut);
    (new YSideLayout(this, YSideLayout::Bottom))->AddControl(zoomer);
  }
}

YPianoControl::~YPianoControl() = default;

// ---- settings ----

void YPianoControl::SetMarks(uint8_t* borrowed) {
  ownedMarks.reset();
  marks = borrowed;
  pianoFlags &= uint8_t(~OwnsMarks);
  Invalidate();
}

void YPianoControl::SetMarks(std::unique_ptr<uint8_t[]> owned) {
  ownedMarks = std::move(owned);
  marks = ownedMarks.get();
  if (marks != nullptr) pianoFlags |= OwnsMarks;
  Invalidate();
}

void YPianoControl::SetHighlights(uint8_t* borrowed) {
  ownedHighlights.reset();
  highlights = borrowed;
  pianoFlags &= uint8_t(~OwnsHighlights);
  Invalidate();
}

void YPianoControl::SetHighlights(std::unique_ptr<uint8_t[]> owned) {
  ownedHighlights = std::move(owned);
  highlights = ownedHighlights.get();
  if (highlights != nullptr) pianoFlags |= OwnsHighlights;
  Invalidate();
}

void YPianoControl::SetOctaveLabels(std::vector<YString> labels) {
  octaveLabels = std::move(labels);
  Invalidate();
}

void YPianoControl::SetKeyCount(int32_t count) {
  keyCount = std::clamp(count, 1, MaximumKeys);
  hoverKey = -1;
  upperRects.Clear();
  lowerRects.Clear();
  UpdateLayout();
  Invalidate();
}

// ---- geometry ----

int32_t YPianoControl::ScaleX(int32_t length) {
  YStyleBase* pianoStyle = GetStyle();
  return pianoStyle != nullptr ? pianoStyle->ScaleX(length) : length;
}

int32_t YPianoControl::ScaleY(int32_t length) {
  YStyleBase* pianoStyle = GetStyle();
  return pianoStyle != nullptr ? pianoStyle->ScaleY(length) : length;
}

int32_t YPianoControl::TotalWidth() { return ScaleX(OctaveUnits) * keyCount / 12; }

int32_t YPianoControl::FittedUnits() const {
  // A short last octave can end past keyCount / 12 octaves (the G of 128
  // keys ends 4 units beyond it): the fitted scale makes room for its end.
  const PianoKeyColumns& last = PianoKeyTable[(keyCount - 1) % 12];
  const int32_t end = (keyCount - 1) / 12 * OctaveUnits + std::max(last.A, last.B);
  return std::max(keyCount * OctaveUnits / 12, end);
}

int32_t YPianoControl::CurrentOffset() {
  if (zoomer != nullptr) scrollPosition.Put(PlatformRoundToInt32(zoomer->position.Get()));
  return scrollPosition.Get();
}

void YPianoControl::SetZoomerRange(double position) {
  const int32_t width = clientRect.Right - clientRect.Left + 1;
  zoomer->SetRange(0.0, double(TotalWidth()), position, double(width) / zoom.Get(), false);
}

void YPianoControl::GetMinimalContentSize(int32_t& width, int32_t& height) {
  width = (pianoFlags & MinimalWidthOne) != 0 ? 1 : keyCount * ScaleX(zoom.Get() * OctaveUnits) / 12;
  height = ScaleY(keyHeight + PianoKeysMinimalHeight);
}

void YPianoControl::UpdateRectangles() {
  YControl::UpdateRectangles();
  if (zoomer != nullptr && (pianoFlags & FitMode) == 0) SetZoomerRange(zoomer->position.Get());
  if ((pianoFlags & ScrollToNoteOnLayout) != 0 && marks == nullptr) ScrollToNote(note.Get());
}

void YPianoControl::ScrollTo(int32_t position) {
  if ((pianoFlags & FitMode) == 0) {
    const int32_t total = TotalWidth();
    const int32_t width = clientRect.Right - clientRect.Left + 1;
    if (zoomer != nullptr) {
      SetZoomerRange(double(position));
    } else {
      scrollPosition.Put(std::max(0, total - position >= width ? position : total - width));
    }
  }
  Invalidate();
}

void YPianoControl::ScrollToNote(int32_t n) {
  const int32_t width = clientRect.Right - clientRect.Left + 1;
  if ((pianoFlags & FitMode) != 0 || width <= 0) return;
  const int32_t p = CurrentOffset();
  const int32_t z = zoom.Get();
  const int32_t x = int32_t(int64_t(ScaleX(z * OctaveUnits)) * n / 12);
  if (x < p * z || x >= p * z + width) ScrollTo((x - width / 2) / z);
}

void YPianoControl::SetNoteSource(const YValueLink<int32_t>& link, bool scroll) {
  if (!note.Assign(link)) return;
  Invalidate();
  if (scroll) ScrollToNote(note.Get());
}

// ---- painting ----

YColor YPianoControl::Resolve(const ColorChoice& choice) {
  return choice.Explicit.Alpha != 0 ? choice.Explicit : GetStyleColor(choice.Index);
}

void YPianoControl::PaintContent(YDrawer& drawer) {
  const int32_t x0 = clientRect.Left;
  const int32_t y0 = clientRect.Top;
  const int32_t x1 = clientRect.Right;
  const int32_t y1 = clientRect.Bottom;
  const bool strip = (pianoFlags & LabelStrip) != 0;
  const int32_t stripTop = y1 - ScaleY(PianoLabelStripHeight) + 1;
  const int32_t keysBottom = strip ? stripTop - 1 : y1;
  const int32_t keysTop = keyHeight > 0 ? y1 - ScaleY(keyHeight) : y0;
  const int32_t blackBottom = keysTop + (keysBottom - keysTop) * 2 / 3;

  YClipGuard clip(drawer, clientRect, true);
  if (clip.IsEmpty()) return;

  const bool fit = (pianoFlags & FitMode) != 0;
  const int32_t z = zoom.Get();
  const int32_t t = fit ? OctaveUnits : ScaleX(z * OctaveUnits);
  const double scale = fit ? double(x1 - x0 + 1) / double(FittedUnits()) : 1.0;
  const int32_t offset = fit ? 0 : CurrentOffset();
  const int32_t base = x0 - offset * z;

  const uint8_t shapeAlpha = GetStyleColor(PianoShapeColor).Alpha;
  const YColor light = PianoGrey(240, shapeAlpha);
  const YColor grey = PianoGrey(180, shapeAlpha);
  const YColor dark = PianoGrey(20, shapeAlpha);
  const YColor marked = Resolve(markedColor);
  const YColor highlighted = Resolve(highlightColor);
  const YColor both = Resolve(markedHighlightedColor);
  YFont* labelFont = strip ? GetFont() : nullptr;

  upperRects.Clear(false, false);
  lowerRects.Clear(false, false);
  upperRects.Reserve(keyCount);
  lowerRects.Reserve(keyCount);

  int32_t octaveStart = base;
  int32_t upperLeft = base;
  int32_t lowerLeft = base;
  for (int32_t i = 0; i < keyCount; ++i) {
    const int32_t s = i % 12;
    const int32_t j = i / 12;
    const PianoKeyColumns& key = PianoKeyTable[s];
    if (s == 0) {
      octaveStart = base + PlatformRoundToInt32(double(j) * t * scale);
      upperLeft = lowerLeft = octaveStart;
    }
    int32_t w;
    int32_t v;
    if (fit) {
      w = base + PlatformRoundToInt32(double(OctaveUnits * j + key.A) * scale);
      v = base + PlatformRoundToInt32(double(OctaveUnits * j + key.B) * scale);
    } else {
      w = octaveStart + z * ScaleX(key.A);
      v = octaveStart + z * ScaleX(key.B);
    }
    const YRect upper{upperLeft, keysTop, s == 4 || s == 11 ? w - 1 : w, blackBottom};
    upperLeft = w + 1;
    YRect lower = YRect::Empty();
    if (!key.Black) {
      lower = YRect{lowerLeft, blackBottom + 1, v - 1, keysBottom};
      lowerLeft = v + 1;
    }
    upperRects.Add(upper);
    lowerRects.Add(lower);

    const bool isMarked = marks != nullptr ? marks[i] != 0 : i == note.Get();
    const bool isHighlighted = highlights != nullptr && highlights[i] != 0;
    YColor k;
    if (isMarked && isHighlighted) {
      k = key.Black ? PianoDim(both) : both;
    } else if (isMarked) {
      k = key.Black ? PianoDim(marked) : marked;
    } else if (isHighlighted) {
      k = key.Black ? PianoDim(highlighted) : highlighted;
    } else if (key.Black) {
      k = dark;
    } else {
      k = s == 0 && keyCount >= PianoFullOctaveKeys ? grey : light;
    }
    if (i == hoverKey) k = PianoBrighten(k).WithAlpha(uint8_t(std::min<int32_t>(k.Alpha, 235) + 20));
    const uint8_t alpha = uint8_t((int32_t(k.Alpha) + 1) * shapeAlpha / 256);
    drawer.FillRectangleGradient(upper, PianoBrighten(k).WithAlpha(alpha), k.WithAlpha(alpha), 2, BlendAlphaBlend);
    if (!key.Black) {
      drawer.FillRectangleGradient(lower, k.WithAlpha(alpha), PianoDarken(k).WithAlpha(alpha), 2, BlendAlphaBlend);
    }

    if (strip && (s == 11 || i == keyCount - 1)) {
      const YRect cell{octaveStart, stripTop, v - 1, y1};
      drawer.FillRectangle(cell, dark, BlendAlphaBlend);
      const bool given = j < int32_t(octaveLabels.size());
      drawer.AlignedTextOut(labelFont, cell, given ? octaveLabels[j] : PianoOctaveLabel(firstOctave + j),
                            given ? PianoLabelCentred : PianoLabelLeft, light, BlendAlphaBlend);
    }
  }
}

int32_t YPianoControl::HitTest(YPoint point) const {
  for (int32_t i = 0; i < upperRects.GetCount() && i < lowerRects.GetCount(); ++i) {
    if (upperRects[i].Contains(point.X, point.Y) || lowerRects[i].Contains(point.X, point.Y)) return i;
  }
  return -1;
}

// ---- input ----

void YPianoControl::OnLeftPress(YPoint point) {
  const int32_t key = HitTest(point);
  if (key >= 0 && marks != nullptr) {
    marks[key] = marks[key] != 0 ? 0 : 1;
    PostControlChange();
    Invalidate();
  } else if (key >= 0 && note.Get() != key) {
    note.Put(key);
    PostControlChange();
    Invalidate();
  }
  onKey.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0});
}

void YPianoControl::UpdateHover(int32_t key) {
  if (key == hoverKey) return;
  hoverKey = key;
  Invalidate();
}

int32_t YPianoControl::OnEvent(YControlEvent* event) {
  const YPoint point{event->X - windowPosition.X, event->Y - windowPosition.Y};
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      OnLeftPress(point);
      return 1;
    case YControlEvent::MouseMove:
      UpdateHover(HitTest(point));
      break;
    case YControlEvent::MouseLeave:
      UpdateHover(-1);
      break;
    case YControlEvent::MouseWheel: {
      if ((event->Input & YControlEvent::AltKey) != 0) break;
      const int32_t d = event->Delta;
      const bool ctrl = HasWindowSystem() && (GetWindowSystem()->GetInputState() & YControlEvent::ControlKey) != 0;
      if (ctrl && zoomer != nullptr) {
        if (d > 0)
          zoomer->ZoomIn(true, false);
        else
          zoomer->ZoomOut(true, false);
        Invalidate();
        return 1;
      }
      const int32_t p = (pianoFlags & FitMode) != 0 ? 0 : CurrentOffset();
      const int32_t steps = std::abs(d) <= PianoWheelNotch - 1 ? (d > 0) - (d < 0) : d / PianoWheelNotch;
      ScrollTo(p + PianoWheelScrollStep * steps);
      return 1;
    }
    default:
      break;
  }
  return YControl::OnEvent(event);
}

void YPianoControl::OnScrollButton(YButtonClickArgs* args) {
  if (args == nullptr || args->Button == nullptr) return;
  const auto* step = static_cast<const int32_t*>(args->Button->FindTag(ScrollStepTag));
  if (step == nullptr) return;
  ScrollTo(scrollPosition.Get() + *step);
}

void YPianoControl::OnZoomerChanged(YEventArgs* /*args*/) { Invalidate(); }

void YPianoControl::OnZoomIn(YEventArgs* /*args*/) {
  zoom.Put(std::min(zoom.Get() + 1, MaximumZoom));
  if ((pianoFlags & FitMode) == 0 && zoomer != nullptr) SetZoomerRange(zoomer->position.Get());
}

void YPianoControl::OnZoomOut(YEventArgs* /*args*/) {
  zoom.Put(std::max(zoom.Get() - 1, 1));
  if ((pianoFlags & FitMode) == 0 && zoomer != nullptr) SetZoomerRange(zoomer->position.Get());
}

// ---- help ----

void YPianoControl::StoreInfo(YXmlNode& node) {
  YControl::StoreInfo(node);
  node.SetAttribute(PianoKey("controlname"), YVariant(YString("Piano")));
  node.SetAttribute(PianoKey("control"),
                    YVariant(YString("Piano provides an easy way to mark a set of keys for some purpose.")));
  AddPianoHelpItem(node, "<control>Left mouse button</control> marks or unmarks a particular key.");
  AddPianoHelpItem(node,
                   "<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if the "
                   "display does not fit in the available space.");
}
