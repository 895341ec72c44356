// Top-level windows: showing, the modal run and non-modal opening, and
// placement on the screen.

#include <algorithm>

#include "graphics/YStyleBase.h"
#include "core/YException.h"
#include "gui/YControl.h"
#include "gui/YFloatingControl.h"
#include "gui/YLayout.h"
#include "gui/YWindowPainter.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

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

namespace {

constexpr int32_t LookEmpty = 0;
constexpr int32_t LookNoBackground = 1;
constexpr int32_t CaptionNone = 0;
constexpr int32_t CaptionLarge = 3;

}  // namespace

double YControl::ContentZoomOf(const YControl* control) {
  double zoom = 1.0;
  for (const YControl* current = control; current != nullptr; current = current->parent) {
    const double own = current->GetContentZoom();
    if (own > 0.0) zoom *= own;
  }
  return zoom;
}

// Window flags and look of a control becoming a window.
static void MakeWindowFlags(YControl& window) {
  window.Set(YControl::Flag::Movable);
  if (window.Has(YControl::Flag::ResizableWindow)) {
    window.Set(YControl::Flag::ResizableX);
    window.Set(YControl::Flag::ResizableY);
  }
  window.Clear(YControl::Flag::TabStop);
  window.Clear(YControl::Flag::WindowOpen);
  const int32_t look = window.controlType;
  if (look != LookEmpty && look != LookNoBackground && look != YControl::TypeMenu) {
    window.controlType = YControl::TypeWindow;
  }
}

void YControl::CreateWindow(YControl* ownerControl, const YString& title, bool applicationWindow,
                            YPoint screenPosition, YPoint windowSize, bool hosted) {
  // Before anything measures with the style: the window is drawn at the
  // size of what it was opened from.
  openedZoom = ContentZoomOf(ownerControl);
  YControl* ownerWindow = nullptr;
  if (ownerControl != nullptr && ownerControl->root != nullptr && ownerControl->root->Has(Flag::HasNativeWindow) &&
      !ownerControl->root->Has(Flag::PseudoRoot)) {
    ownerWindow = ownerControl->root;
    if (ownerWindow->style != nullptr) SetStyle(ownerWindow->style);
  }
  root = this;
  PropagateRoot();
  MakeWindowFlags(*this);
  if (captionType == CaptionNone) captionType = CaptionLarge;
  if (screenPosition.X > 0 || screenPosition.Y > 0) {
    position = screenPosition;
    if (windowSize.X >= 2) {
      YStyleBase* windowStyle = GetStyle();
      size.X = std::max(1, windowStyle != nullptr ? windowStyle->ScaleX(windowSize.X) : windowSize.X);
      size.Y = std::max(1, windowStyle != nullptr ? windowStyle->ScaleY(windowSize.Y) : windowSize.Y);
    }
  }
  CreateNativeWindow(title, applicationWindow, position, size, ownerWindow, hosted);
}

// Takes the window out of its owner's owned windows (the owner stays set).
static void LeaveOwnedWindows(YControl& window) {
  if (window.owner == nullptr) return;
  YArray<YControl*, 2>& owned = window.owner->ownedWindows;
  for (int32_t i = 0; i < owned.GetCount(); ++i) {
    if (owned[i] != &window) continue;
    owned.RemoveAt(i);
    return;
  }
}

// The native size: at least 16 by 16, rounded up to the window manager's
// granularity.
static YPoint NativeSize(YPoint wanted) {
  YPoint native{std::max(16, wanted.X), std::max(16, wanted.Y)};
  const int32_t granularity = YWindows::GetSizeGranularity();
  if (granularity >= 2) {
    native.X = int32_t((int64_t(native.X) + granularity - 1) / granularity * granularity);
    native.Y = int32_t((int64_t(native.Y) + granularity - 1) / granularity * granularity);
  }
  return native;
}

void YControl::CreateNativeWindow(const YString& title, bool applicationWindow, YPoint screenPosition,
                                  YPoint windowSize, YControl* ownerWindow, bool hosted) {
  YWindowSystem* system = GetWindowSystem();
  if (system == nullptr) return;
  system->CreateNativeWindow(this, title, applicationWindow, screenPosition, NativeSize(windowSize), hosted);
  Set(Flag::CreatedHosted, hosted);
  if (painter == nullptr) {
    SetWindowPainter(new YWindowPainter);
    Set(Flag::FullRepaint);
  }
  owner = nullptr;
  Set(Flag::HasNativeWindow);
  SetOwner(ownerWindow);
  Clear(Flag::Visible);
  YWindows::RegisterWindow(this);
}

bool YControl::CreateNativeWindowInPlace(bool applicationWindow, bool hosted) {
  if (Has(Flag::HasNativeWindow)) return false;
  YWindowSystem* system = GetWindowSystem();
  if (system == nullptr) return false;
  MakeWindowFlags(*this);
  system->CreateNativeWindow(this, captionText, applicationWindow, position, NativeSize(size), hosted);
  Set(Flag::CreatedHosted, hosted);
  if (painter == nullptr) {
    SetWindowPainter(new YWindowPainter);
    Set(Flag::FullRepaint);
  }
  Set(Flag::HasNativeWindow);
  Clear(Flag::Visible);
  YWindows::RegisterWindow(this);
  return true;
}

void YControl::SetOwner(YControl* ownerControl) {
  YControl* newOwner = ownerControl != nullptr ? ownerControl->root : nullptr;
  if (newOwner == owner) return;
  LeaveOwnedWindows(*this);
  owner = newOwner;
  if (newOwner == nullptr) return;
  for (int32_t i = 0; i < YWindows::GetWindowCount(); ++i) {
    if (YWindows::GetWindow(i) != newOwner) continue;
    newOwner->ownedWindows.Add(this);
    break;
  }
  UseStyleOf(newOwner);
  if (HasWindowSystem()) GetWindowSystem()->EmbedInOwner(this, newOwner, Has(Flag::EmbedInOwner));
}

void YControl::DetachNativeWindow() {
  if (!Has(Flag::HasNativeWindow)) return;
  Clear(Flag::HasNativeWindow);
  YWindows::UnregisterWindow(this);
  LeaveOwnedWindows(*this);
  if (YWindowSystem* system = GetWindowSystem()) system->DestroyNativeWindow(this);
}

// Moves the span [low, high] back inside [areaLow, areaHigh]: first off the
// far edge, then off the near one (the near edge wins).
static void KeepOnArea(int64_t& low, int64_t& high, int64_t areaLow, int64_t areaHigh) {
  if (high > areaHigh) {
    low -= high - areaHigh;
    high = areaHigh;
  }
  if (low < areaLow) {
    high += areaLow - low;
    low = areaLow;
  }
}

// Where a placed window's top edge goes against its anchor.
enum class AnchorEdge : uint8_t { Above, Below, Centred };

// The screen rectangle of a window of the size placed against the anchor
// control: centred on it across and on the edge's side of it, kept on the
// work area. The anchor's screen place comes from the pointer (its position
// on the screen and in the anchor's window), so that it also holds for a
// window inside a host's window, whose place on the screen the window system
// does not know.
static YRect PlacedAgainst(YControl& window, YControl& anchor, AnchorEdge edge, YPoint popup) {
  YWindowSystem* system = window.GetWindowSystem();
  YControl* anchorWindow = anchor.root;
  YPoint origin;
  if (anchorWindow != nullptr && anchorWindow->HasWindowSystem()) {
    const YPoint screen = system->GetCursorPosition();
    const YPoint inWindow = system->GetCursorPositionInWindow(anchorWindow);
    origin = YPoint{screen.X - inWindow.X, screen.Y - inWindow.Y};
  }
  YRect area{0, 0, -1, -1};
  if (system != nullptr)
    area = anchorWindow != nullptr ? system->GetWindowWorkArea(anchorWindow) : system->GetWorkArea(nullptr);
  const YPoint anchorSize = anchor.GetEffectiveSize();
  // A window is its own anchor at its origin.
  const YPoint at = edge == AnchorEdge::Centred && anchor.IsRoot() ? YPoint{} : anchor.windowPosition;
  int64_t top = int64_t(origin.Y) + at.Y;
  if (edge == AnchorEdge::Below) top += anchorSize.Y;
  if (edge == AnchorEdge::Centred) top += anchorSize.Y / 2 - popup.Y / 2;
  int64_t bottom = top + popup.Y - 1;
  KeepOnArea(top, bottom, area.Top, area.Bottom);
  int64_t left = int64_t(origin.X) + at.X + anchorSize.X / 2 - popup.X / 2;
  int64_t right = left + popup.X - 1;
  KeepOnArea(left, right, area.Left, area.Right);
  return YRect{int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
}

// Places the window against the anchor control (PlacedAgainst) at its size.
static void PlaceAgainst(YControl& window, YControl& anchor, AnchorEdge edge) {
  window.Clear(YControl::Flag::MoveToScreenCenter);
  window.Clear(YControl::Flag::SaveWindowPos);
  window.ComputeMinimalSize();
  window.Set(YControl::Flag::MinimalSizeComputed);
  // A window whose layout has not run yet has its minimal size coming.
  const YPoint effective = window.GetEffectiveSize();
  const YPoint popup{std::max(effective.X, window.minimalSize.X), std::max(effective.Y, window.minimalSize.Y)};
  const YRect placed = PlacedAgainst(window, anchor, edge, popup);
  window.position = YPoint{placed.Left, placed.Top};
  window.ResizeTo(int32_t(placed.GetWidth()), int32_t(placed.GetHeight()));
  window.SyncNativeWindowRectangle();
}

bool YControl::CentreOverOwner() {
  if (owner == nullptr || !owner->HasWindowSystem() || !owner->Has(Flag::HasNativeWindow) || !HasWindowSystem())
    return false;
  const YRect placed = PlacedAgainst(*this, *owner, AnchorEdge::Centred, GetEffectiveSize());
  position = YPoint{placed.Left, placed.Top};
  GetWindowSystem()->SetWindowPosition(this, position);
  return true;
}

void YControl::PlacePopup(YControl* anchor, bool below) {
  PlaceAgainst(*this, *anchor, below ? AnchorEdge::Below : AnchorEdge::Above);
}

void YControl::PlaceAtControl(YControl* anchor) {
  // A control outside any window on a screen (the pseudo root, a window
  // without a window system) has no place to open at.
  if (anchor == nullptr || anchor->root == nullptr || !anchor->root->HasWindowSystem()) return;
  if (!anchor->IsRoot()) {
    PlaceAgainst(*this, *anchor, AnchorEdge::Below);
    return;
  }
  if (!anchor->Has(Flag::PseudoRoot) && anchor->Has(Flag::HasNativeWindow))
    PlaceAgainst(*this, *anchor, AnchorEdge::Centred);
}

int32_t YControl::ExecuteModalAtMousePointer() {
  ComputeMinimalSize();
  YPoint pointer;
  if (root != nullptr && root->HasWindowSystem()) pointer = GetWindowSystem()->GetCursorPosition();
  SetWindowPosition(pointer);
  return ExecuteModal();
}

void YControl::SetHostWindow(uintptr_t host) {
  if (HasWindowSystem()) GetWindowSystem()->SetHostWindow(this, host);
  Set(Flag::Hosted, host != 0);
}

bool YControl::CanCollapse() const { return Has(Flag::Collapsable) && (styleFlags & 16) != 0; }

bool YControl::IsNotHosted() const {
  for (const YControl* window = root != nullptr ? root : this; window != nullptr; window = window->owner) {
    if (window->Has(Flag::Hosted)) return false;
    if (!window->Has(Flag::WindowOpen)) break;
  }
  return true;
}

// Forgets the hover and focus paths of a window a control leaves or joins.
static void ForgetPaths(YControl& window) {
  window.MouseLeave();
  if (window.hoverChild != nullptr) {
    window.hoverChild->MouseLeave();
    window.hoverChild = nullptr;
  }
  window.focus = nullptr;
  window.focusChild = nullptr;
}

void YControl::FloatControl(YFloatingControl& record, YControl* control, YControl* ownerControl,
                            const YString& title) {
  YControl* oldParent = control->parent;
  record.Parent = oldParent;
  record.Look = control->controlType;
  record.CaptionType = control->captionType;
  record.Layout = control->ownerLayout;
  record.Index = -1;
  if (record.Layout != nullptr) {
    for (int32_t i = 0; i < record.Layout->controls.GetCount(); ++i) {
      if (record.Layout->controls[i] == control) record.Index = i;
    }
  }
  record.WasVisible = control->Has(Flag::Visible);
  record.WasClientControl = oldParent != nullptr && oldParent->clientControl == control;
  if (record.WasClientControl) {
    control->Clear(Flag::PlacedByParent);
    oldParent->clientControl = nullptr;
  }
  YControl* oldRoot = oldParent != nullptr ? oldParent->root : nullptr;
  try {
    control->SetParent(nullptr);
    control->Set(Flag::Visible);
    YControl* ownerWindow = ownerControl != nullptr && !ownerControl->root->Has(Flag::PseudoRoot) ? ownerControl->root
                                                                                                  : nullptr;
    control->CreateWindow(ownerWindow, title.IsEmpty() ? control->captionText : title, true, YPoint{}, YPoint{1, 1},
                          false);
    if (oldRoot != nullptr) ForgetPaths(*oldRoot);
    ForgetPaths(*control);
    if (record.HasRectangle) {
      control->position = YPoint{record.Rectangle.Left, record.Rectangle.Top};
      control->ResizeTo(record.Rectangle.Right - record.Rectangle.Left + 1,
                        record.Rectangle.Bottom - record.Rectangle.Top + 1);
      control->SyncNativeWindowRectangle();
    }
    control->UpdateLayout();
    control->Set(Flag::HelpRoot);
    control->Clear(Flag::SaveSubControlState);
    control->ShowWindow();
  } catch (const YException&) {
  }
  record.Control = control;
  if (oldRoot != nullptr) oldRoot->UpdateLayout();
}

void YControl::DockControl(YFloatingControl& record) {
  YControl* control = record.Control;
  if (control == nullptr) return;
  record.Rectangle = YRect{control->position.X, control->position.Y, control->position.X + control->size.X - 1,
                           control->position.Y + control->size.Y - 1};
  record.HasRectangle = true;
  YControl* oldParent = record.Parent;
  try {
    control->OnCloseWindow();
    control->DetachNativeWindow();
    // Back inside a window: the window's painter paints it.
    control->SetWindowPainter(nullptr);
    control->Clear(Flag::FullRepaint);
    if (oldParent != nullptr) ForgetPaths(*oldParent->root);
    ForgetPaths(*control->root);
    control->SetParent(oldParent);
    control->captionType = record.CaptionType;
    control->controlType = record.Look;
    control->UpdateLayout();
    if (record.Layout != nullptr) {
      record.Layout->InsertControl(control);
      YArray<YControl*, 4>& list = record.Layout->controls;
      const int32_t last = list.GetCount() - 1;
      const int32_t wanted = std::clamp(record.Index, 0, last);
      if (last >= 0 && list[last] == control && wanted != last) {
        list.RemoveAt(last);
        list.InsertAt(wanted, control);
      }
    } else if (record.WasClientControl && oldParent != nullptr) {
      oldParent->SetClientControl(control);
    }
    control->Set(Flag::Visible, record.WasVisible);
    if (control->root != nullptr) {
      control->root->Clear(Flag::MinimalSizeComputed);
      control->root->UpdateLayout();
    }
  } catch (const YException&) {
  }
  record.Control = nullptr;
  record.Parent = nullptr;
}
