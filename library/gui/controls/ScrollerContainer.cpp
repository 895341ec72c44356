#include "gui/controls/ScrollerContainer.h"

#include <algorithm>

#include "core/YEventKinds.h"
#include "graphics/YStyleBase.h"
#include "gui/YFrameLayouts.h"
#include "gui/controls/YScrollBar.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t LookEmpty = 0;
constexpr uint8_t WheelModifiers = YControlEvent::ControlKey | YControlEvent::AltKey | YControlEvent::ShiftKey;

YHashedName ScrollerKey(const char* text) { return YHashedName(YString::FromCString(text)); }

}  // namespace

ScrollerContainer::ScrollerContainer(YControl* parent, const YString& name, uint8_t bars, int32_t look)
    : YControl(parent, name), scrollBars(bars) {
  controlType = look;
  Clear(Flag::TabStop);
  cornerLayout = new YCornerLayout(this);
  horizontalBar = new YScrollBar(this, YString("hscrollbar"), YScrollBar::Horizontal, 0, 100, 0, 10);
  horizontalBar->onChange.AddHandler(this, &ScrollerContainer::OnScrollBarChanged);
  cornerLayout->bottomStack.AddControl(horizontalBar);
  if (YStyleBase* containerStyle = GetStyle())
    cornerLayout->spacing = containerStyle->GetMetric(MetricScrollerLayoutSpace);
  verticalBar = new YScrollBar(this, YString("vscrollbar"), 0, 0, 100, 0, 10);
  verticalBar->onChange.AddHandler(this, &ScrollerContainer::OnScrollBarChanged);
  cornerLayout->rightStack.AddControl(verticalBar);
  // Placed by the arrangement below, not by a layout.
  content = new YControl(this, YString("ScrollerContainer"));
  content->controlType = LookEmpty;
  content->Clear(Flag::TabStop);
}

void ScrollerContainer::SetScrolling(bool on) {
  options = uint8_t(on ? options | ScrollingOn : options & ~ScrollingOn);
}

void ScrollerContainer::LoadDescription(const YXmlNode& node) {
  YControl::LoadDescription(node);
  if (node.HasAttribute(ScrollerKey("hscrollbar"))) {
    scrollBars = uint8_t(node.GetAttribute().GetBool() ? scrollBars | HorizontalBar : scrollBars & ~HorizontalBar);
  }
  if (node.HasAttribute(ScrollerKey("vscrollbar"))) {
    scrollBars = uint8_t(node.GetAttribute().GetBool() ? scrollBars | VerticalBar : scrollBars & ~VerticalBar);
  }
}

void ScrollerContainer::GetMinimalContentSize(int32_t& width, int32_t& height) {
  if (!(IsScrolling() && Wants(HorizontalBar))) width = std::max(width, content->minimalSize.X);
  if (!(IsScrolling() && Wants(VerticalBar))) height = std::max(height, content->minimalSize.Y);
}

void ScrollerContainer::OnScrollBarChanged(YEventArgs* /*args*/) {
  UpdateLayout();
  Invalidate();
  // The content follows the thumb while it is dragged.
  RepaintNow();
}

void ScrollerContainer::Refresh(const YRect* /*rect*/) {
  content->ComputeMinimalSize();
  UpdateLayout();
}

void ScrollerContainer::ArrangeAxis(YScrollBar* bar, bool horizontal) {
  const int32_t visible = horizontal ? clientRect.GetWidth() : clientRect.GetHeight();
  const int32_t needed = horizontal ? content->minimalSize.X : content->minimalSize.Y;
  int32_t offset = 0;
  int32_t length = visible;
  if (bar->Has(Flag::Visible)) {
    if (needed > visible) {
      bar->SetRange(0, needed, bar->position, visible, false);
    } else {
      bar->Reset(false);
    }
    offset = -bar->position;
    length = std::max(needed, visible);
  }
  if (horizontal) {
    content->contentOffset.X = offset;
    content->position.X = 0;
    content->size.X = length;
  } else {
    content->contentOffset.Y = offset;
    content->position.Y = 0;
    content->size.Y = length;
  }
}

void ScrollerContainer::UpdateRectangles() {
  horizontalBar->Set(Flag::Visible, IsScrolling() && Wants(HorizontalBar));
  verticalBar->Set(Flag::Visible, IsScrolling() && Wants(VerticalBar));
  if (IsScrolling()) {
    if (clientControl == content) SetClientControl(nullptr);
  } else if (clientControl != content) {
    SetClientControl(content);
  }
  // The content's minimal size, without the window asking for a relayout
  // meanwhile.
  const bool running = root != nullptr && root->Has(Flag::RelayoutRunning);
  if (root != nullptr) root->Set(Flag::RelayoutRunning);
  content->ComputeMinimalSize();
  if (root != nullptr) root->Set(Flag::RelayoutRunning, running);
  YControl::UpdateRectangles();
  if (!IsScrolling()) {
    content->contentOffset = YPoint{};
    return;
  }
  ArrangeAxis(horizontalBar, true);
  if ((options & FitWidth) != 0) {
    content->RecalculateRectangles();
    content->ComputeMinimalSize();
  }
  ArrangeAxis(verticalBar, false);
}

int32_t ScrollerContainer::OnEvent(YControlEvent* event) {
  if (event->Type != YControlEvent::MouseWheel) return YControl::OnEvent(event);
  if ((options & PlainWheel) == 0 && (event->Input & WheelModifiers) == 0) return YControl::OnEvent(event);
  if (IsScrolling() && Wants(VerticalBar) && verticalBar->OnEvent(event) != 0) return 1;
  if (IsScrolling() && Wants(HorizontalBar) && horizontalBar->OnEvent(event) != 0) return 1;
  return YControl::OnEvent(event);
}
