#include "gui/controls/YRepeaterButton.h"

#include <algorithm>

#include "gui/YControlEvent.h"
#include "gui/YTimer.h"

namespace {

// Each repeat comes after this share of the previous interval.
constexpr double IntervalFactor = 0.9;

}  // namespace

// The timer of one held press: made by the press, destroyed by its end.
class YRepeaterButton::RepeatTimer final : public YTimer {
 public:
  explicit RepeatTimer(YRepeaterButton* owner) : Owner(owner) {}
  // The repeat may end the press (a handler hides or moves the button) and
  // with it this timer: nothing here runs after it.
  void OnTimer() override { Owner->Repeat(); }

 private:
  YRepeaterButton* Owner;
};

YRepeaterButton::YRepeaterButton(YControl* parent, const YString& name, const YCaptionRef& shown)
    : YButton(parent, name, shown) {}

YRepeaterButton::~YRepeaterButton() { StopTimer(); }

void YRepeaterButton::StartTimer() {
  if (repeatTimer == nullptr) repeatTimer = std::make_unique<RepeatTimer>(this);
  repeatTimer->Start(uint32_t(currentInterval));
}

void YRepeaterButton::StopTimer() { repeatTimer.reset(); }

bool YRepeaterButton::OnPressStart(const YPoint* point) {
  Click(point);
  currentInterval = initialDelay;
  StartTimer();
  return true;
}

void YRepeaterButton::OnPressEnd(const YPoint* /*point*/) { StopTimer(); }

void YRepeaterButton::Repeat() {
  if (root != nullptr && root->Has(Flag::WindowOpen)) {
    const YPoint point = GetMousePosition();
    Click(&point);
  } else {
    Click(nullptr);
  }
  if (repeatTimer == nullptr) return;
  currentInterval = std::max(minimumInterval, int32_t(double(currentInterval) * IntervalFactor));
  repeatTimer->Start(uint32_t(currentInterval));
}

void YRepeaterButton::UpdateRectangles() {
  YButton::UpdateRectangles();
  StopTimer();
}

int32_t YRepeaterButton::OnEvent(YControlEvent* event) {
  if (event->Type == YControlEvent::Hidden) {
    StopTimer();
    flagsA = uint8_t(flagsA & ~(PressedByMouse | PressedByKey));
  }
  return YButton::OnEvent(event);
}

YCaptionRef MakeStdIconCaption(int32_t icon, uint8_t fitFlags) {
  YCaptionRef made;
  YCaption& shown = made.Edit();
  shown.SetIcon(icon);
  shown.ImageFitFlags = fitFlags;
  return made;
}
