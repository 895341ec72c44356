#include "gui/editors/YTunerControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/YColorConversion.h"
#include "core/YNumberText.h"
#include "graphics/YDrawer.h"
#include "gui/editors/YTunerSettingsWindow.h"
#include "midi/YTunerDetector.h"
#include "midi/YTunerProcessor.h"
#include "params/YValueFormat.h"
#include "platform/YPlatformNumbers.h"

namespace {

constexpr uint8_t TunerCentredLine = 25;     // centred both ways, one line
constexpr uint8_t TunerCentredWrapping = 9;  // centred both ways, free to wrap

constexpr YColor TunerFlatColour = YColor::FromRgba(127, 64, 64);
constexpr YColor TunerSharpColour = YColor::FromRgba(63, 100, 127);
constexpr YColor TunerInTuneColour = YColor::FromRgba(63, 127, 75);
constexpr YColor TunerBlack = YColor::FromRgba(0, 0, 0);

// Deviations within this many semitones draw the meter in the in-tune colour.
constexpr double TunerInTuneBand = 0.02;

const char* const TunerFontFace = "Roboto";

int32_t TunerRound(double value) { return PlatformRoundToInt32(value); }

// The own font at a pixel height (width 0) or width (height 0).
void SetTunerFont(YFont& font, double height, double width) {
  YFontDescription description;
  description.FaceName = YString::FromCString(TunerFontFace);
  description.Height = height;
  description.Width = width;
  font.Set(description);
}

// The rectangle between two columns (or rows), whichever comes first.
YRect TunerSpan(int32_t x0, int32_t x1, int32_t top, int32_t bottom) {
  return YRect{std::min(x0, x1), top, std::max(x0, x1), bottom};
}

// The base colour at the alpha (k x a + k) >> 8.
YColor TunerFaded(YColor base, int32_t k) { return base.WithAlpha(uint8_t((k * base.Alpha + k) >> 8)); }

// The meter bar's colour: in tune within the band around the note.
YColor TunerMeterColour(double deviation) {
  if (deviation < -TunerInTuneBand) return TunerFlatColour;
  if (deviation > TunerInTuneBand) return TunerSharpColour;
  return TunerInTuneColour;
}

// The text colour: the in-tune colour blended toward the direction's by the
// deviation, in full from 1/8 semitone.
YColor TunerTextColour(double deviation) {
  const int32_t w = TunerRound(std::min(8.0 * std::fabs(deviation), 1.0) * 255.0);
  const YColor u = deviation >= 0.0 ? TunerSharpColour : TunerFlatColour;
  if (w == 0) return TunerInTuneColour;
  if (w == 255) return u;
  auto mix = [w](uint8_t a, uint8_t b) { return uint8_t((a * (255 - w) + b * w) >> 8); };
  return YColor{mix(TunerInTuneColour.Blue, u.Blue), mix(TunerInTuneColour.Green, u.Green),
                mix(TunerInTuneColour.Red, u.Red), mix(TunerInTuneColour.Alpha, u.Alpha)};
}

}  // namespace

YTunerControl::YTunerControl(YControl* parent, const YString& name, YTunerProcessor* polyTuner,
                             YTunerDetector* detector)
    : YControl(parent, name), Detector(detector), PolyTuner(polyTuner) {
  controlType = TypeDisplay;
  minClientSize = YPoint{300, 100};
  font = 4;
}

YTunerControl::~YTunerControl() { SettingsWindow.reset(); }

bool YTunerControl::IsSwitchedOn() const {
  return Detector != nullptr ? Settings->GetTunerEnabled() : Settings->GetPolyTunerEnabled();
}

void YTunerControl::ToggleSwitch() {
  if (Detector != nullptr) {
    Settings->SetTunerEnabled(!Settings->GetTunerEnabled());
  } else {
    Settings->SetPolyTunerEnabled(!Settings->GetPolyTunerEnabled());
  }
  // The periodic refresh stops while the tuner is off: the "Disabled" text
  // is drawn now.
  Invalidate();
}

void YTunerControl::Refresh(const YRect* rect) {
  if (IsSwitchedOn()) Invalidate(rect);
}

int32_t YTunerControl::OnEvent(YControlEvent* event) {
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
    case YControlEvent::LeftDoubleClick:
      ToggleSwitch();
      return 1;
    case YControlEvent::RightButtonDown:
      ShowSettingsWindow();
      return 1;
    default:
      return YControl::OnEvent(event);
  }
}

YTunerSettingsWindow* YTunerControl::ShowSettingsWindow() {
  if (SettingsWindow == nullptr) SettingsWindow = std::make_unique<YTunerSettingsWindow>(*this);
  SettingsWindow->ShowWindow();
  return SettingsWindow.get();
}

bool YTunerControl::AddSamples(const float* samples, int32_t count) {
  const bool tuner = Settings->GetTunerEnabled();
  bool fed = true;
  if (tuner && Detector != nullptr) fed = Detector->TryFeed(samples, count);
  const bool strings = Settings->GetPolyTunerEnabled() || ((DisplayFlags & NoPolyDisplay) != 0 && tuner);
  if (strings && PolyTuner != nullptr) PolyTuner->Process(samples, count);
  return fed;
}

int32_t YTunerControl::CountStrings(bool detectedOnly) const {
  const YTunerSettings& strings = PolyTuner->GetSettings();
  int32_t count = 0;
  for (int32_t i = 0; i < YTunerSettings::StringCount; ++i) {
    if (strings.GetNote(i) < 0) continue;
    if (detectedOnly && !PolyTuner->IsStringDetected(i)) continue;
    ++count;
  }
  return count;
}

// ---- painting ----

void YTunerControl::PaintContent(YDrawer& drawer) {
  LastPicture = Picture::None;
  if (!IsSwitchedOn()) {
    PaintDisabled(drawer);
    return;
  }
  if (PolyTuner != nullptr && (DisplayFlags & NoPolyDisplay) == 0) {
    const bool readoutFirst = (DisplayFlags & AutoPoly) != 0 && Detector != nullptr &&
                              CountStrings(true) < AutoPolyStrings;
    if (!readoutFirst) {
      PaintStrings(drawer);
      return;
    }
  }
  PaintReadout(drawer);
}

void YTunerControl::PaintDisabled(YDrawer& drawer) {
  LastPicture = Picture::Disabled;
  const char* text = PolyTuner == nullptr ? "Tuner Disabled" : Detector == nullptr ? "PolyTuner Disabled" : "Disabled";
  drawer.AlignedTextOut(drawer.GetFont(0), clientRect, YString::FromCString(text), TunerCentredLine,
                        TunerFaded(drawer.GetColor(1), 80), BlendAlphaBlend);
}

void YTunerControl::PaintReadout(YDrawer& drawer) {
  // Without a detector there is nothing to read out.
  if (Detector == nullptr) return;
  LastPicture = Picture::Readout;
  double frequency = 0.0;
  double d = 0.0;
  YString note;
  if (!Detector->GetReading(frequency, d, note)) return;

  const YRect r = clientRect;
  const int32_t w = int32_t(r.GetWidth());
  YFont* noteFont;
  YFont* centsFont;
  if ((DisplayFlags & OwnFonts) != 0) {
    SetTunerFont(NoteFont, 0.0, w / 4);
    SetTunerFont(CentsFont, 0.0, w / 8);
    noteFont = &NoteFont;
    centsFont = &CentsFont;
  } else {
    const bool small = (DisplayFlags & SmallFonts) != 0;
    noteFont = drawer.GetFont(small ? 5 : 7);
    centsFont = drawer.GetFont(small ? 4 : 6);
  }

  int32_t s = drawer.ScaleX(5);
  if (s < 2) s = 1;
  const int32_t midX = (r.Left + r.Right) / 2;
  const int32_t midY = (r.Top + r.Bottom) / 2;

  drawer.Rectangle(YRect{r.Left, midY, r.Right, r.Bottom}, TunerBlack.WithAlpha(100), BlendAlphaBlend);
  const int32_t o = TunerRound(d * (w - 2 * s));
  if (o != 0) {
    const int32_t x0 = o > 0 ? midX + s : midX - s;
    drawer.FillRectangle(TunerSpan(x0, x0 + o, midY, r.Bottom), TunerMeterColour(d).WithAlpha(240), BlendAlphaBlend);
  }
  drawer.FillRectangle(YRect{midX - s + 1, midY, midX + s - 1, r.Bottom}, TunerBlack, BlendAlphaBlend);

  const YColor c = TunerTextColour(d);
  const int32_t k = TunerRound(100.0 * d);
  YString cents = YString::FromCString(k == 0 ? "ok" : k > 0 ? "+" : "-");
  if (k != 0) {
    YString number;
    FormatInteger(number, std::abs(k), 10, 0, u' ');
    cents.Append(number.View());
  }
  YString hertz;
  FormatDouble(hertz, frequency, 1);
  hertz.Append(YTextView(" Hz"));

  const int32_t limit = 2 * w / 5;
  const bool wide = noteFont->GetTextWidth(note) <= limit && centsFont->GetTextWidth(hertz) < limit;
  const YRect top{r.Left, r.Top, r.Right, midY};
  if (!wide) {
    drawer.AlignedTextOut(noteFont, YRect{r.Left, r.Top, midX, midY}, note, TunerCentredLine, c, BlendAlphaBlend);
    drawer.AlignedTextOut(noteFont, YRect{midX, r.Top, r.Right, midY}, cents, TunerCentredLine, c, BlendAlphaBlend);
    return;
  }
  const YColor base = drawer.GetColor(1);
  drawer.AlignedTextOut(noteFont, top, note, TunerCentredLine, c, BlendAlphaBlend);
  const YRect left{r.Left, r.Top, r.Left + w / 3, midY};
  if (k < 0) {
    drawer.FillRectangle(left, TunerFlatColour.WithAlpha(uint8_t(std::min(-TunerRound(1000.0 * d), 255))),
                         BlendAlphaBlend);
  }
  drawer.AlignedTextOut(centsFont, left, cents, TunerCentredLine, base, BlendAlphaBlend);
  const YRect right{r.Right - w / 3, r.Top, r.Right, midY};
  if (k > 0) {
    drawer.FillRectangle(right, TunerSharpColour.WithAlpha(uint8_t(std::min(TunerRound(1000.0 * d), 255))),
                         BlendAlphaBlend);
  }
  drawer.AlignedTextOut(centsFont, right, hertz, TunerCentredWrapping, base, BlendAlphaBlend);
}

void YTunerControl::PaintStrings(YDrawer& drawer) {
  LastPicture = Picture::Strings;
  const int32_t l = CountStrings(false);
  if (l == 0) return;
  const YRect r = clientRect;
  const int32_t w = int32_t(r.GetWidth());
  const int32_t h = int32_t(r.GetHeight());
  const bool columns = (DisplayFlags & Columns) != 0;

  YFont* font;
  if ((DisplayFlags & OwnFonts) != 0) {
    if (columns) {
      SetTunerFont(StringsFont, 0.0, w / l);
    } else {
      SetTunerFont(StringsFont, TunerRound((h / l) * 0.8), 0.0);
    }
    StringsFont.VerticalShift = 2;
    font = &StringsFont;
  } else {
    font = drawer.GetFont(-1);
  }
  int32_t labelSize = 0;
  if (!columns) {
    labelSize = font->GetTextWidth(YString::FromCString("XX"));
  } else if (const YFontFace* face = font->GetFace()) {
    labelSize = (int32_t(std::ceil(face->GetHeight())) * 3) / 2;
  }
  const int32_t g = drawer.ScaleX(2);
  const YColor base = drawer.GetColor(1);

  int32_t span = columns ? w : h;
  int32_t left = l;
  int32_t edge = columns ? r.Left : r.Bottom;
  for (int32_t i = 0; i < YTunerSettings::StringCount; ++i) {
    const int32_t note = PolyTuner->GetSettings().GetNote(i);
    if (note < 0) continue;
    const int32_t seg = span / left;
    span -= seg;
    --left;
    YRect cell;
    if (columns) {
      cell = YRect{edge + g, r.Top, edge + seg - g, r.Bottom};
      edge += seg;
    } else {
      cell = YRect{r.Left, edge - seg + g, r.Right, edge - g};
      edge -= seg;
    }
    const YString label = FormatNoteNumber(note);
    if (!PolyTuner->IsStringDetected(i)) {
      drawer.AlignedTextOut(font, cell, label, TunerCentredLine, TunerFaded(base, 30), BlendAlphaBlend);
      continue;
    }
    const YColor c = drawer.ResolveColor(IndexColor(i, 128, 128));
    const double d = PolyTuner->GetStringDeviation(i);
    if (std::fabs(d) >= 0.01) {
      // A quarter semitone fills the side; the bar stays inside its cell.
      const double v = std::clamp(4.0 * d, -1.0, 1.0);
      const int32_t x0 = cell.Left, y0 = cell.Top, x1 = cell.Right, y1 = cell.Bottom;
      YRect bar;
      if (columns && v >= 0.0) {
        const int32_t cy = (y0 + y1 - labelSize) / 2;
        bar = YRect{x0, std::max(cy - TunerRound(v * (cy - y0 + 1)), y0), x1, cy};
      } else if (columns) {
        const int32_t cy = (y0 + y1 + labelSize) / 2;
        bar = YRect{x0, cy, x1, std::min(cy - TunerRound(v * (y1 - cy + 1)), y1)};
      } else if (v >= 0.0) {
        const int32_t cx = (x0 + x1 + labelSize) / 2;
        bar = YRect{cx, y0, std::min(cx + TunerRound(v * (x1 - cx + 1)), x1), y1};
      } else {
        const int32_t cx = (x0 + x1 - labelSize) / 2;
        bar = YRect{std::max(cx + TunerRound(v * (cx - x0 + 1)), x0), y0, cx, y1};
      }
      drawer.FillRectangle(bar, c, BlendAlphaBlend);
    }
    drawer.AlignedTextOut(font, cell, label, TunerCentredLine, c, BlendAlphaBlend);
  }
}
