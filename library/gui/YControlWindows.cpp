// Top-level windows: showing, the modal run and non-modal opening, and
// placement on the screen.

#include <algorithm>

#include "gui/YControl.h"
#include "windows/YWindowSystem.h"

void YControl::ShowWindow() {
  if (!HasWindowSystem()) return;
  YWindowSystem* system = GetWindowSystem();
  Set(Flag::ShownFlag);
  Set(Flag::Visible);
  const YRect native = system->GetWindowRectangle(this);
  if (!native.IsEmpty()) position = YPoint{native.Left, native.Top};
  Relayout();
  if (focus == nullptr) {
    // This window is asked first, then its descendants in tab order; when
    // the walk comes back, the control before the window takes the focus.
    YControl* before = tabPrevious != nullptr ? tabPrevious : this;
    YControl* chosen = nullptr;
    for (YControl* candidate = before->tabNext; candidate != nullptr && candidate != before;
         candidate = candidate->tabNext) {
      if (candidate->CanTakeFocus()) {
        chosen = candidate;
        break;
      }
    }
    if (chosen == nullptr && before != this) chosen = before;
    if (chosen == nullptr && CanTakeFocus()) chosen = this;
    if (chosen != nullptr) chosen->SetFocus();
  }
  system->ShowWindow(this);
  for (int32_t i = 0; i < ownedWindows.GetCount(); ++i) {
    if (ownedWindows[i]->Has(Flag::ShownFlag)) ownedWindows[i]->ShowWindow();
  }
  ActivateWindow();
}

int32_t YControl::ExecuteModal() {
  if (!HasWindowSystem()) return 2;
  Set(Flag::WindowOpen);
  Clear(Flag::OpenNonModal);
  const bool closeOnDeactivate = Has(Flag::CloseOnDeactivate);
  Clear(Flag::CloseOnDeactivate);
  windowResult = 0;
  ShowWindow();
  Set(Flag::CloseOnDeactivate, closeOnDeactivate);
  GetWindowSystem()->RunModalLoop(this);
  Clear(Flag::ShownFlag);
  Clear(Flag::WindowOpen);
  OnCloseWindow();
  // The owner keeps a result it got meanwhile (cancelled during this loop):
  // clearing it would turn a cancel into "no result".
  if (owner != nullptr) owner->ActivateWindow();
  return windowResult;
}

void YControl::Open() {
  Set(Flag::WindowOpen);
  Set(Flag::OpenNonModal);
  const bool closeOnDeactivate = Has(Flag::CloseOnDeactivate);
  Clear(Flag::CloseOnDeactivate);
  windowResult = 0;
  ShowWindow();
  Set(Flag::CloseOnDeactivate, closeOnDeactivate);
}

void YControl::SetWindowPosition(YPoint point) {
  YWindowSystem* system = GetWindowSystem();
  if (system == nullptr) return;
  const YRect area = system->GetWorkArea(&point);
  const YPoint effective = GetEffectiveSize();
  // The far edges in 64 bits: a point near the end of the range must not
  // wrap.
  const int64_t farX = int64_t(point.X) + effective.X - 1;
  const int64_t farY = int64_t(point.Y) + effective.Y - 1;
  int64_t x = point.X;
  int64_t y = point.Y;
  if (farX > area.Right) x -= farX - area.Right;
  if (farY > area.Bottom) y -= farY - area.Bottom;
  x = std::max<int64_t>(x, area.Left);
  y = std::max<int64_t>(y, area.Top);
  const YPoint placed{int32_t(x), int32_t(y)};
  if (!HasWindowSystem()) return;
  position = placed;
  system->SetWindowPosition(this, placed);
}
