#include "gui/controls/YProgressBar.h"

#include <cmath>

#include "core/YNumberText.h"
#include "graphics/YDrawer.h"
#include "graphics/YFont.h"
#include "graphics/YStyleBase.h"
#include "platform/YPlatformClock.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

// A range narrower than this is empty.
constexpr double EmptyRange = 1e-10;
// One line, centred both ways.
constexpr uint8_t PercentTextFlags = 0x19;

YHashedName ProgressKey(const char* text) { return YHashedName(YString::FromCString(text)); }

}  // namespace

YProgressBar::YProgressBar(YControl* parent, const YString& name)
    : YControl(parent, name), startTime(PlatformMilliseconds()) {
  controlType = LookProgressBar;
  layoutRatio.Y = 0;
  Clear(Flag::TabStop);
  Set(Flag::PartOfParent);
}

void YProgressBar::LoadDescription(const YXmlNode& node) {
  YControl::LoadDescription(node);
  if (node.HasAttribute(ProgressKey("min"))) minimum = node.GetAttribute().GetDouble();
  if (node.HasAttribute(ProgressKey("max"))) maximum = node.GetAttribute().GetDouble();
  if (node.HasAttribute(ProgressKey("value"))) position = node.GetAttribute().GetDouble();
}

bool YProgressBar::IsEmptyRange() const { return std::fabs(maximum - minimum) < EmptyRange; }

double YProgressBar::GetFraction(double x) const {
  if (IsEmptyRange()) return 1.0;
  return (x - minimum) / (maximum - minimum);
}

YString YProgressBar::GetPercentText() const {
  YString text;
  FormatDouble(text, IsEmptyRange() ? 100.0 : 100.0 * GetFraction(position), 0);
  text.Append(YTextView("%"));
  return text;
}

void YProgressBar::SetRange(double low, double high) {
  minimum = low;
  maximum = high;
  Invalidate();
}

void YProgressBar::SetPosition(double value) {
  position = value;
  Invalidate();
}

void YProgressBar::GetMinimalContentSize(int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  YStyleBase* barStyle = GetStyle();
  YFont* textFont = barStyle != nullptr ? barStyle->GetFont(font, this) : nullptr;
  if (textFont != nullptr) textFont->GetTextSize(YString("100%"), width, height);
}

void YProgressBar::PaintContent(YDrawer& drawer) {
  const YColor text = drawer.GetColor(1);
  const int32_t metric = drawer.GetMetric(TextAlphaMetric);
  const YColor color = text.WithAlpha(uint8_t(((text.Alpha + 1) * metric) >> 8));
  drawer.AlignedTextOut(drawer.GetFont(-1), clientRect, GetPercentText(), PercentTextFlags, color, BlendAlphaBlend);
}

void YProgressBar::StoreInfo(YXmlNode& node) {
  YControl::StoreInfo(node);
  node.SetAttribute(ProgressKey("controlname"), YVariant(YString("Progress-bar")));
  node.SetAttribute(ProgressKey("control"),
                    YVariant(YString("Progress bar shows the state during a time-consuming operation. The operation "
                                     "is finished when the progress percentage reaches 100%.")));
}
