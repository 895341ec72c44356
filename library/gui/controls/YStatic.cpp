#include "gui/controls/YStatic.h"

#include "graphics/YDrawer.h"
#include "graphics/YStyleBase.h"

namespace {

using Flag = YControl::Flag;

// A passive control: no tab stop, and the parent answers for the cursor.
void MakePassive(YControl& control) {
  control.Clear(Flag::TabStop);
  control.Set(Flag::PartOfParent);
}

// Text layout flags of the colour label's empty caption.
constexpr uint8_t ColorLabelTextFlags = 24;

}  // namespace

YStatic::YStatic(YControl* parent, const YString& name, const YCaptionRef& shown, bool keepRatio)
    : YCaptionControl(parent, name, shown) {
  controlType = LookStatic;
  MakePassive(*this);
  captionOpacity = TextOpacity;
  if (!keepRatio) layoutRatio.X = 0;
}

YLabel::YLabel(YControl* parent, const YString& name, const YCaptionRef& shown)
    : YCaptionControl(parent, name, shown) {
  controlType = YStatic::LookStatic;
  MakePassive(*this);
  captionOpacity = YStatic::TextOpacity;
  layoutPlacement = PlaceLeft;
  layoutRatio = YPoint{0, 0};
}

void YLabel::GetMinimalContentSize(int32_t& width, int32_t& height) {
  YCaptionControl::GetMinimalContentSize(width, height);
  if (YStyleBase* labelStyle = GetStyle()) width += labelStyle->GetMetric(GapMetric);
}

YColorLabel::YColorLabel(YControl* parent, const YString& name)
    : YCaptionControl(parent, name, YCaptionRef(YString(), ColorLabelTextFlags)) {
  controlType = LookNoBackground;
  MakePassive(*this);
}

void YColorLabel::GetMinimalContentSize(int32_t& width, int32_t& height) {
  YCaptionRef shown = GetCaptionCopy();
  const YCaption* measured = shown.Get();
  const bool plainEmpty = measured == nullptr || (measured->Flags == YCaption::FlagText && measured->Text.IsEmpty()) ||
                          measured->Flags == 0;
  if (plainEmpty) {
    width = 1;
    height = 1;
    return;
  }
  YCaptionControl::GetMinimalContentSize(width, height);
}

YColor YColorLabel::ComputeFill(YDrawer& drawer) const {
  const YColor color = explicitColor.Alpha != 0 ? explicitColor : drawer.GetColor(colorIndex);
  const int32_t b = drawer.GetColor(1).Alpha;
  const int32_t a = ((color.Alpha + 1) * colorAlpha / 256 + 1) * b / 256;
  return color.WithAlpha(uint8_t(a));
}

void YColorLabel::PaintContent(YDrawer& drawer) {
  const YRect area{clientRect.Left + inset, clientRect.Top + inset, clientRect.Right - inset,
                   clientRect.Bottom - inset};
  const YColor fill = ComputeFill(drawer);
  if (cornerRadius == 0) {
    drawer.FillRectangle(area, fill, BlendAlphaBlend);
  } else {
    drawer.FillRoundRectangle(area, cornerRadius, fill, BlendAlphaBlend);
  }
  YCaptionRef shown = GetCaptionCopy();
  const YCaption* painted = shown.Get();
  if (painted == nullptr || (painted->Flags == YCaption::FlagText && painted->Text.IsEmpty())) return;
  YCaptionControl::PaintContent(drawer);
}

int32_t YColorLabel::GetCursor(YPoint point, YStyleCursor*& cursor) {
  if ((options & OptionHandCursor) != 0) return CursorClickable;
  return YCaptionControl::GetCursor(point, cursor);
}

YPanel::YPanel(YControl* parent, const YString& name, bool framed) : YControl(parent, name) {
  controlType = framed ? TypePanel : LookEmpty;
  MakePassive(*this);
  // An unframed panel only groups its controls: F1 over it shows the help of
  // what it sits in, and a help page gathers its visible controls as if they
  // were its parent's own.
  if (!framed) {
    Set(Flag::UseParentHelp);
    Set(Flag::HelpRoot);
  }
}

void YPanel::NotifyChange(const YCollapseState& /*state*/) { PostControlChange(); }
