// Event routing, hover, capture, focus, cursors, drag and drop, dropped
// files, window dragging and the modal input rule of YControl.

#include <algorithm>

#include "core/YGuard.h"
#include "core/YScopeChain.h"
#include "core/YStringArray.h"
#include "graphics/YStyleBase.h"
#include "gui/YControl.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace {

using Flag = YControl::Flag;

YPoint Local(const YControl* control, const YControlEvent* event) {
  return YPoint{event->X - control->windowPosition.X, event->Y - control->windowPosition.Y};
}

bool InsideFrame(const YControl* control, const YControlEvent* event) {
  const YPoint local = Local(control, event);
  return control->frameRect.Contains(local.X, local.Y);
}

// The hit rectangle of a control in window coordinates.
bool HitsVisibleRect(const YControl* control, YPoint point) {
  return control->visibleRect.Contains(point.X - control->windowPosition.X, point.Y - control->windowPosition.Y);
}

bool Qualifies(const YControl* child, YPoint point, bool inputOnly) {
  if (!child->Has(Flag::Visible) || child->Has(Flag::MouseTransparent) || !HitsVisibleRect(child, point)) {
    return false;
  }
  if (!inputOnly) return true;
  return child->Has(Flag::Enabled) && child->InputChainHolds() && child->Has(Flag::AcceptsInput);
}

constexpr char StartDragDropOperation[] = "YControl::StartDragDrop";
constexpr char FinishDragDropOperation[] = "YControl::FinishDragDrop";

// The GUI thread's watches, innermost first.
thread_local YControl::DeletionWatch* CurrentWatch = nullptr;

}  // namespace

// ---- deletion watches ----

YControl::DeletionWatch::DeletionWatch(const YControl* control) : Control(control), Previous(CurrentWatch) {
  CurrentWatch = this;
}

YControl::DeletionWatch::~DeletionWatch() { LeaveScopeChain(CurrentWatch, this, &DeletionWatch::Previous); }

void YControl::DeletionWatch::MarkDeleted(const YControl* control) {
  for (DeletionWatch* watch = CurrentWatch; watch != nullptr; watch = watch->Previous) {
    if (watch->Control != control) continue;
    watch->Gone = true;
    watch->Control = nullptr;
  }
}

// ---- hit tests ----

YControl* YControl::FindChildAt(YPoint point, bool inputOnly) const {
  for (YControl* child : children) {
    if (Qualifies(child, point, inputOnly)) return child;
  }
  return nullptr;
}

YControl* YControl::GetControlAt(YPoint point, bool inputOnly) {
  YControl* current = this;
  while (YControl* child = current->FindChildAt(point, inputOnly)) current = child;
  return current;
}

YControl* YControl::FindNextSiblingAt(YPoint point, bool inputOnly) const {
  if (parent == nullptr) return nullptr;
  bool after = false;
  for (YControl* sibling : parent->children) {
    if (sibling == this) {
      after = true;
      continue;
    }
    if (after && Qualifies(sibling, point, inputOnly)) return sibling;
  }
  return nullptr;
}

// ---- dispatch ----

bool YControl::FireMouseHook(YControl* control, YControlEvent* event) {
  if (control->onMouseEvent.GetHandlerCount() == 0) return false;
  YControlEventArgs args{nullptr, control, *event};
  control->onMouseEvent.ExecuteImmediately(args);
  return args.Event.Type == YControlEvent::None;
}

int32_t YControl::DispatchEvent(YControl* control, YControlEvent* event) {
  if (event->IsMouse()) return DispatchMouse(control, event);
  const DeletionWatch watch(control);
  if (YStyleBase* windowStyle = control->GetStyle()) {
    if (const int32_t consumed = windowStyle->HandleControlEvent(control, event)) return consumed;
    if (watch.Deleted()) return DeletedByHandler;
  }
  int32_t result;
  if (event->IsKeyboard()) {
    if (const int32_t previewed = control->PreviewEvent(control->focusChild, event)) return previewed;
    if (watch.Deleted()) return DeletedByHandler;
    if (control->root->focus != nullptr && control->focusChild != nullptr) {
      result = DispatchEvent(control->focusChild, event);
    } else {
      result = ProcessEvent(control, event, false);
    }
  } else {
    result = ProcessEvent(control, event, false);
  }
  if (watch.Deleted()) return DeletedByHandler;
  return CommonEnd(control, event, result);
}

int32_t YControl::DispatchMouse(YControl* control, YControlEvent* event) {
  const DeletionWatch watch(control);
  const YPoint point{event->X, event->Y};
  YControl* under = control->FindChildAt(point, true);
  if (event->Type <= YControlEvent::MouseWheel && event->Pointer == 0) {
    // The leave and enter notices may delete controls: the child under the
    // point is found again when the one found went.
    const DeletionWatch underWatch(under);
    control->UpdateHover(point, under);
    if (watch.Deleted()) return DeletedByHandler;
    if (underWatch.Deleted()) under = control->FindChildAt(point, true);
  }
  if (YStyleBase* windowStyle = control->GetStyle()) {
    if (const int32_t consumed = windowStyle->HandleControlEvent(control, event)) return consumed;
    if (watch.Deleted()) return DeletedByHandler;
  }
  const bool release = event->Type == YControlEvent::LeftButtonUp;
  if (!release && FireMouseHook(control, event)) return 1;
  if (watch.Deleted()) return DeletedByHandler;
  int32_t result = 0;
  const int32_t previewed = control->PreviewEvent(under, event);
  if (watch.Deleted()) return DeletedByHandler;
  if (previewed != 0) {
    result = 0;
  } else if (control->captureChild != nullptr) {
    result = DispatchEvent(control->captureChild, event);
  } else {
    bool childTried = false;
    const bool holdsCapture = control->parent != nullptr && control->parent->captureChild == control;
    if (under != nullptr && under->IsShownWithSize() && !holdsCapture) {
      result = DispatchEvent(under, event);
      childTried = result == 0;
      if (watch.Deleted()) return DeletedByHandler;
    }
    if (result == 0) {
      YControl* dragSource = YWindows::GetDragSource();
      if (release && dragSource != nullptr) {
        FinishDragDrop(control, event);
        result = 0;
      } else {
        if (event->Type == YControlEvent::MouseMove && dragSource != nullptr) {
          control->OnDragOver(dragSource, YWindows::GetDragName(), Local(control, event));
        }
        if (watch.Deleted()) return DeletedByHandler;
        if (!control->Has(Flag::MouseTransparent)) {
          bool process = true;
          if (release) process = control->Has(Flag::LeftPressed);
          if (event->Type == YControlEvent::RightButtonUp) process = control->Has(Flag::RightPressed);
          if (event->Type == YControlEvent::MiddleButtonUp) process = control->Has(Flag::MiddlePressed);
          result = process ? ProcessEvent(control, event, false) : 0;
        }
      }
      if (watch.Deleted()) return DeletedByHandler;
      if (!childTried && !control->Has(Flag::MouseTransparent)) control->ApplyCursor(Local(control, event));
    }
  }
  if (watch.Deleted()) return DeletedByHandler;
  if (release && FireMouseHook(control, event)) return 1;
  if (watch.Deleted()) return DeletedByHandler;
  return CommonEnd(control, event, result);
}

int32_t YControl::CommonEnd(YControl* control, YControlEvent* event, int32_t result) {
  if (result != 0) return result;
  if (event->Type == YControlEvent::KeyUp) {
    result = control->MatchesShortcut(event, 0, false) ? 1 : 0;
  } else if (event->Type == YControlEvent::KeyDown) {
    result = control->MatchesShortcut(event, 0, true) ? 1 : 0;
  }
  if (control->IsRoot() && result == 0) {
    // A hook (a default button taking Enter) may close and delete the window.
    const DeletionWatch watch(control);
    for (int32_t i = 0; i < control->hooks.GetCount() && result == 0; ++i) {
      result = control->hooks[i]->OnUnhandledEvent(event);
      if (watch.Deleted()) return DeletedByHandler;
    }
    if (result == 0) result = control->OnUnhandledEvent(event);
    if (watch.Deleted()) return DeletedByHandler;
  }
  if (control->IsRoot() && control->Has(Flag::HelpKeys) && event->Type == YControlEvent::KeyDown &&
      (event->Key == YControlEvent::KeyF1 ||
       (event->Key == YControlEvent::KeyH && (event->Input & YControlEvent::ControlKey) != 0))) {
    control->OpenHelpUnderPointer(event);
  }
  if (!control->Has(Flag::LinkedToParent)) {
    if (event->Type == YControlEvent::RightButtonDown || event->Type == YControlEvent::MiddleButtonDown) return 1;
    if (event->Type == YControlEvent::LeftButtonDown && control->root->Has(Flag::StyleDragArea)) return 1;
  }
  return result;
}

bool YControl::MatchesShortcut(const YControlEvent* event, uint8_t stage, bool post) {
  YShortcutEventArgs key;
  key.Sender = this;
  key.KeyCode = event->Key;
  key.Modifiers = event->Input;
  key.Position = YShortcutPosition{event->X, event->Y};
  key.Stage = stage;
  if (!post) return shortcuts.HasMatch(key, stage == 0);
  return shortcuts.ExecuteLater(nullptr, key);
}

void YControl::OpenHelpUnderPointer(YControlEvent* event) {
  const YPoint point{event->X, event->Y};
  YControl* current = this;
  for (;;) {
    YControl* next = nullptr;
    for (YControl* child : current->children) {
      if (Qualifies(child, point, false)) {
        next = child;
        break;
      }
    }
    if (next == nullptr) break;
    current = next;
  }
  ShowHelpFor(0, current);
}

int32_t YControl::RedirectEvent(YControl* from, YControl* to, YControlEvent* event) {
  if (event->IsMouse()) {
    const YControl* fromWindow = from->root != nullptr ? from->root : from;
    const YControl* toWindow = to->root != nullptr ? to->root : to;
    event->X += from->windowPosition.X + fromWindow->position.X - to->windowPosition.X - toWindow->position.X;
    event->Y += from->windowPosition.Y + fromWindow->position.Y - to->windowPosition.Y - toWindow->position.Y;
  }
  return DispatchEvent(to, event);
}

int32_t YControl::ProcessEvent(YControl* control, YControlEvent* event, bool redispatch) {
  const DeletionWatch watch(control);
  control->BeforeOnEvent(event);
  if (watch.Deleted()) return DeletedByHandler;
  const int32_t result = control->OnEvent(event);
  if (watch.Deleted()) return DeletedByHandler;
  control->AfterOnEvent(event, result);
  if (redispatch && result == 0) return DispatchEvent(control->root, event);
  return result;
}

void YControl::RepaintOnPress() {
  if (Has(Flag::HoverHighlight) && !Has(Flag::PartOfParent)) Invalidate();
}

void YControl::PostPoint(YEvent<YControlPointArgs>& event, const YControlEvent* input) {
  YControlPointArgs args{nullptr, this, input->X, input->Y};
  event.ExecuteLater(nullptr, args);
}

bool YControl::MakeCapturePath() {
  const DeletionWatch watch(this);
  captureChild = nullptr;
  YControl* child = this;
  for (YControl* up = parent; up != nullptr; up = up->parent) {
    up->captureChild = child;
    if (up->hoverChild != child) {
      YControl* previous = up->hoverChild;
      up->hoverChild = child;
      if (previous != nullptr) {
        // The notice's handlers may delete this control (and with it the
        // rest of the path below the deleted one).
        previous->MouseLeave();
        if (watch.Deleted()) return false;
      }
    }
    child = up;
  }
  return true;
}

void YControl::BeforeOnEvent(YControlEvent* event) {
  // The focus and hover notices run handlers, which may delete this control.
  const DeletionWatch watch(this);
  const bool mouse = event->Pointer == 0;
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      if (mouse) SetFocus();
      if (watch.Deleted()) return;
      if (Has(Flag::PressNotify) && InsideFrame(this, event)) PostPoint(onPress, event);
      if (mouse && !Has(Flag::NoCaptureOnPress) && !CaptureMouse()) return;
      Set(Flag::LeftPressed);
      RepaintOnPress();
      break;
    case YControlEvent::RightButtonDown:
    case YControlEvent::MiddleButtonDown:
      SetFocus();
      if (watch.Deleted()) return;
      [[fallthrough]];
    case YControlEvent::RightDoubleClick:
    case YControlEvent::MiddleDoubleClick: {
      const bool right = event->Type == YControlEvent::RightButtonDown ||
                         event->Type == YControlEvent::RightDoubleClick;
      if (!CaptureMouse()) return;
      Set(right ? Flag::RightPressed : Flag::MiddlePressed);
      RepaintOnPress();
      break;
    }
    case YControlEvent::LeftDoubleClick:
      if (mouse && !CaptureMouse()) return;
      Set(Flag::LeftPressed);
      RepaintOnPress();
      break;
    case YControlEvent::FocusGained:
    case YControlEvent::FocusLost:
      if (!Has(Flag::PartOfParent)) Invalidate();
      break;
    case YControlEvent::WindowActivation: {
      // The controls look the same in an active and an inactive window: only
      // the drawer's overlay over an inactive window's picture tells them
      // apart, and a window in a host's window without the keyboard never
      // has it. A change of the state the window shows makes it show its
      // picture again (the overlay added or gone), with no control
      // repainted: no second full frame after the window's first focus.
      const bool shown = !root->Has(Flag::CreatedHosted) || YWindows::GetPluginKeyboardInput(root);
      const bool changed = shown && Has(Flag::WindowActive) != (event->Active != 0);
      if (event->Active != 0) {
        Set(Flag::WindowActive);
        UpdateCursor();
      } else {
        if (YControl* focused = root->focus) {
          YControlEvent lost{};
          lost.Window = this;
          lost.Type = YControlEvent::FocusLost;
          focused->OnEvent(&lost);
          if (watch.Deleted()) return;
        }
        Clear(Flag::WindowActive);
      }
      if (changed && HasWindowSystem()) {
        const YPoint size = root->GetEffectiveSize();
        GetWindowSystem()->InvalidateWindowRectangle(root, YRect{0, 0, size.X, size.Y});
      }
      break;
    }
    default:
      break;
  }
}

void YControl::AfterOnEvent(YControlEvent* event, int32_t /*result*/) {
  switch (event->Type) {
    case YControlEvent::LeftButtonUp:
    case YControlEvent::RightButtonUp:
    case YControlEvent::MiddleButtonUp: {
      const bool left = event->Type == YControlEvent::LeftButtonUp;
      const bool right = event->Type == YControlEvent::RightButtonUp;
      Clear(left ? Flag::LeftPressed : right ? Flag::RightPressed : Flag::MiddlePressed);
      ReleaseCapture();
      RepaintOnPress();
      if (InsideFrame(this, event)) PostPoint(left ? onClick : right ? onRightClick : onMiddleClick, event);
      break;
    }
    case YControlEvent::LeftDoubleClick:
      if (InsideFrame(this, event)) PostPoint(onDoubleClick, event);
      break;
    case YControlEvent::RightDoubleClick:
      if (InsideFrame(this, event)) PostPoint(onRightDoubleClick, event);
      break;
    case YControlEvent::MiddleDoubleClick:
      if (InsideFrame(this, event)) PostPoint(onMiddleDoubleClick, event);
      break;
    case YControlEvent::MouseLeave:
      Clear(Flag::LeftPressed);
      Clear(Flag::RightPressed);
      Clear(Flag::MiddlePressed);
      RepaintOnPress();
      break;
    default:
      break;
  }
}

// ---- default handlers ----

int32_t YControl::OnEvent(YControlEvent* event) {
  switch (event->Type) {
    case YControlEvent::RightButtonUp:
      if (!IsRoot() && !helpText.IsEmpty() && onRightClick.GetHandlerCount() == 0) {
        // The context menu offers the help; without the standard controls'
        // menu the help opens at once.
        const Dialogs& dialogs = GetDialogs();
        if (dialogs.RunMenu != nullptr) {
          const std::vector<MenuEntry> entries{
              MenuEntry{YString("Help"), YString("Displays information about the control."), IconHelp, CommandHelp}};
          if (dialogs.RunMenu(*this, entries) != CommandHelp) return 1;
        }
        ShowHelpFor(0, this);
        return 1;
      }
      return 0;
    case YControlEvent::KeyDown:
      switch (event->Key) {
        case YControlEvent::KeyTab:
          if ((event->Input & YControlEvent::ShiftKey) != 0) {
            FocusPrevious();
          } else {
            FocusNext();
          }
          return 1;
        case YControlEvent::KeyEscape:
          if (YControl* source = YWindows::GetDragSource()) {
            (void)source;
            YWindows::ClearDragSource();
            OnDragFinished(this, YWindows::GetDragName(), YPoint{}, false);
            return 1;
          }
          if (!root->Has(Flag::CloseOnEscape)) return 0;
          if (root->CanClose()) root->CancelWindow();
          return 1;
        case YControlEvent::KeyArrowLeft:
        case YControlEvent::KeyArrowUp:
          FocusPrevious();
          return 1;
        case YControlEvent::KeyArrowRight:
        case YControlEvent::KeyArrowDown:
          FocusNext();
          return 1;
        default:
          return 0;
      }
    case YControlEvent::KeyUp:
      switch (event->Key) {
        case YControlEvent::KeyTab:
        case YControlEvent::KeyArrowLeft:
        case YControlEvent::KeyArrowUp:
        case YControlEvent::KeyArrowRight:
        case YControlEvent::KeyArrowDown:
          return 1;
        case YControlEvent::KeyEscape:
          return root->Has(Flag::CloseOnEscape) ? 1 : 0;
        default:
          return 0;
      }
    case YControlEvent::WindowActivation:
      if (event->Active == 0 && IsRoot() && Has(Flag::CloseOnDeactivate) && Has(Flag::WindowOpen) &&
          FindOpenOwnedWindow() == nullptr) {
        CloseWindow(2);
      }
      for (int32_t i = 0; i < children.GetCount(); ++i) children[i]->OnEvent(event);
      return 0;
    default:
      return 0;
  }
}

int32_t YControl::PreviewEvent(YControl* /*target*/, YControlEvent* event) {
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
    case YControlEvent::RightButtonDown:
    case YControlEvent::MiddleButtonDown:
      YWindows::ClearDragSource();
      return 0;
    case YControlEvent::LeftButtonUp:
      if (IsRoot() && EndWindowDrag(event)) {
        OnEvent(event);
        return 1;
      }
      return 0;
    case YControlEvent::MouseMove:
      if (IsRoot() && TrackWindowDrag(event)) {
        OnEvent(event);
        return 1;
      }
      return 0;
    case YControlEvent::KeyDown:
      UpdateCursor();
      return MatchesShortcut(event, 1, true) ? 1 : 0;
    case YControlEvent::KeyUp:
      UpdateCursor();
      return MatchesShortcut(event, 1, false) ? 1 : 0;
    default:
      return 0;
  }
}

int32_t YControl::OnUnhandledEvent(YControlEvent* event) {
  if (!IsRoot() || event->Type != YControlEvent::LeftButtonDown) return 0;
  const YPoint point{event->X, event->Y};
  if (!IsCollapsed() && (Has(Flag::ResizableX) || Has(Flag::ResizableY))) {
    if (const uint8_t edges = GetResizeEdges(point)) {
      BeginWindowResize(point, edges);
      return 1;
    }
  }
  if (!Has(Flag::Movable) || Has(Flag::Hosted)) return 0;
  if (Has(Flag::StyleDragArea)) {
    YStyleBase* windowStyle = GetStyle();
    if (windowStyle == nullptr || !windowStyle->IsDragArea(this, point)) return 0;
  }
  ReleaseCapture();
  BeginWindowMove(point);
  return 1;
}

bool YControl::OnDragOver(YControl* source, const YString& dragName, YPoint point) {
  if (parent == nullptr) return false;
  return parent->OnDragOver(source, dragName, YPoint{point.X + position.X, point.Y + position.Y});
}

bool YControl::OnDrop(YControl* source, const YString& dragName, YPoint point) {
  if (parent == nullptr) return false;
  return parent->OnDrop(source, dragName, YPoint{point.X + position.X, point.Y + position.Y});
}

bool YControl::AcceptFiles(const YStringArray& files) { return parent != nullptr && parent->AcceptFiles(files); }

void YControl::GetVisualState(uint8_t& bits) {
  bits = 0;
  if (InputChainHolds()) bits |= StateEnabled;
  if (Has(Flag::Hot) && Has(Flag::HoverHighlight)) bits |= StateHot;
  if (HasFocus()) bits |= StateFocused;
  if (Has(Flag::PressedLook) && Has(Flag::LeftPressed)) bits |= StatePressed;
}

int32_t YControl::GetCursor(YPoint point, YStyleCursor*& /*cursor*/) {
  if (IsRoot()) {
    const uint8_t edges = GetResizeEdges(point);
    const bool horizontal = (edges & (EdgeLeft | EdgeRight)) != 0;
    const bool vertical = (edges & (EdgeTop | EdgeBottom)) != 0;
    if (horizontal && vertical) return CursorCorner;
    if (vertical) return CursorVertical;
    if (horizontal) return CursorHorizontal;
    return CursorDefault;
  }
  if (Has(Flag::PressNotify)) return CursorClickable;
  if (Has(Flag::PartOfParent) && parent != nullptr) {
    YStyleCursor* unused = nullptr;
    return parent->GetCursor(YPoint{point.X + position.X, point.Y + position.Y}, unused);
  }
  return CursorDefault;
}

// ---- hover ----

void YControl::UpdateHover(YPoint point, YControl* child) {
  if (captureChild != nullptr || root->Has(Flag::WindowDragging)) return;
  if (parent != nullptr && parent->captureChild == this) return;
  if (child == nullptr) child = FindChildAt(point, true);
  if (child != hoverChild) {
    YControl* previous = hoverChild;
    hoverChild = child;
    if (previous != nullptr) {
      // The leave notice may delete this control or the new child.
      const DeletionWatch watch(this);
      const DeletionWatch childWatch(child);
      previous->MouseLeave();
      if (watch.Deleted()) return;
      if (childWatch.Deleted()) child = nullptr;
    }
    hoverChild = child;
  }
  if (HasCapability(YWindowSystem::ReportsMouseLeave)) {
    if (!Has(Flag::Hot)) MouseEnter();
    return;
  }
  const bool inside = HitsVisibleRect(this, point);
  if (inside && !Has(Flag::Hot)) {
    MouseEnter();
  } else if (!inside && Has(Flag::Hot)) {
    MouseLeave();
  }
}

void YControl::DispatchNotice(int32_t type) {
  YControlEvent notice{};
  notice.Window = root;
  notice.Type = type;
  const YPoint pointer = GetMousePosition();
  notice.X = pointer.X;
  notice.Y = pointer.Y;
  if (HasWindowSystem()) notice.Input = GetWindowSystem()->GetInputState();
  DispatchEvent(this, &notice);
}

void YControl::MouseEnter() {
  Set(Flag::Hot);
  if (parent != nullptr) parent->hoverChild = this;
  const DeletionWatch watch(this);
  DispatchNotice(YControlEvent::MouseEnter);
  if (watch.Deleted()) return;
  if (IsRoot() && HasWindowSystem()) GetWindowSystem()->TrackMouseLeave(this, true);
}

void YControl::MouseLeave() {
  if (IsRoot() && HasWindowSystem()) GetWindowSystem()->TrackMouseLeave(this, false);
  if (YControl* hovered = hoverChild) {
    hoverChild = nullptr;
    const DeletionWatch watch(this);
    hovered->MouseLeave();
    if (watch.Deleted()) return;
  }
  Clear(Flag::Hot);
  captureChild = nullptr;
  if (parent != nullptr && parent->hoverChild == this) parent->hoverChild = nullptr;
  DispatchNotice(YControlEvent::MouseLeave);
}

void YControl::WindowMouseLeave() {
  if (captureChild != nullptr) {
    const DeletionWatch watch(this);
    captureChild->WindowMouseLeave();
    if (watch.Deleted()) return;
  }
  Clear(Flag::Hot);
  captureChild = nullptr;
  for (YControl* hovered = hoverChild; hovered != nullptr;) {
    YControl* next = hovered->hoverChild;
    hovered->hoverChild = nullptr;
    hovered->Clear(Flag::Hot);
    hovered = next;
  }
  hoverChild = nullptr;
  const DeletionWatch watch(this);
  DispatchNotice(YControlEvent::MouseLeave);
  if (watch.Deleted()) return;
  UpdateHover(GetMousePosition(), nullptr);
}

// ---- capture ----

bool YControl::CaptureMouse() {
  if (!MakeCapturePath()) return false;
  if (HasWindowSystem()) GetWindowSystem()->SetMouseCapture(root, true);
  return true;
}

void YControl::ReleaseCapture() {
  for (YControl* current = this; current != nullptr; current = current->parent) current->captureChild = nullptr;
  if (HasWindowSystem()) GetWindowSystem()->SetMouseCapture(root, false);
}

// ---- focus ----

bool YControl::CanTakeFocus() const {
  if (!Has(Flag::TabStop) || !InputChainHolds() || !Has(Flag::AcceptsInput)) return false;
  if (IsShownWithSize()) return true;
  if (!HasWindowSystem()) return true;
  return !GetWindowSystem()->IsWindowVisible(root);
}

void YControl::SetFocus() {
  if (IsRoot()) ActivateWindow();
  if (HasFocus() || !CanTakeFocus()) return;
  YControl* previous = root->focus;
  root->focus = this;
  focusChild = nullptr;
  YControl* child = this;
  for (YControl* up = parent; up != nullptr; up = up->parent) {
    up->focusChild = child;
    child = up;
  }
  if (previous != nullptr) {
    YControlEvent lost{};
    lost.Window = previous;
    lost.Type = YControlEvent::FocusLost;
    // The old focus's handlers may delete this control.
    const DeletionWatch watch(this);
    DispatchEvent(previous, &lost);
    if (watch.Deleted()) return;
  }
  YControlEvent gained{};
  gained.Window = this;
  gained.Type = YControlEvent::FocusGained;
  DispatchEvent(this, &gained);
}

void YControl::FocusNext() {
  if (YControl* next = WalkRing(true)) next->SetFocus();
}

void YControl::FocusPrevious() {
  if (YControl* previous = WalkRing(false)) previous->SetFocus();
}

// ---- cursor ----

void YControl::UpdateCursor() {
  const YPoint pointer = GetMousePosition();
  if (HitsVisibleRect(this, pointer)) {
    YControl* target = GetControlAt(pointer, true);
    target->ApplyCursor(YPoint{pointer.X - target->windowPosition.X, pointer.Y - target->windowPosition.Y});
    return;
  }
  if (resizeEdges == 0 || !HasWindowSystem()) return;
  const bool horizontal = (resizeEdges & (EdgeLeft | EdgeRight)) != 0;
  const bool vertical = (resizeEdges & (EdgeTop | EdgeBottom)) != 0;
  const int32_t id = horizontal && vertical ? CursorCorner : vertical ? CursorVertical : CursorHorizontal;
  YStyleBase* windowStyle = GetStyle();
  uint8_t state = 0;
  GetVisualState(state);
  GetWindowSystem()->SetCursor(root, windowStyle != nullptr ? windowStyle->GetControlCursor(id, this, state) : nullptr,
                               id);
}

void YControl::ApplyCursor(YPoint point) {
  if (!HasWindowSystem()) return;
  int32_t id = CursorDefault;
  YStyleCursor* cursor = nullptr;
  if (YControl* source = YWindows::GetDragSource()) {
    id = OnDragOver(source, YWindows::GetDragName(), point) ? CursorDragAccepted : CursorDragRefused;
  } else if (YWindows::GetForcedCursor() >= 0) {
    id = YWindows::GetForcedCursor();
  } else if (root->Has(Flag::WindowActive) ||
             (root->Has(Flag::CreatedHosted) && !YWindows::GetPluginKeyboardInput(root))) {
    YControl* asked = this;
    YPoint local = point;
    id = CursorPass;
    while (asked != nullptr) {
      id = asked->GetCursor(local, cursor);
      if (id != CursorPass || cursor != nullptr) break;
      const YPoint window{local.X + asked->windowPosition.X, local.Y + asked->windowPosition.Y};
      asked = asked->FindNextSiblingAt(window, true);
      if (asked != nullptr) local = YPoint{window.X - asked->windowPosition.X, window.Y - asked->windowPosition.Y};
    }
    if (id == CursorPass) id = CursorDefault;
  }
  if (cursor == nullptr) {
    if (YStyleBase* windowStyle = GetStyle()) {
      uint8_t state = 0;
      GetVisualState(state);
      cursor = windowStyle->GetControlCursor(id, this, state);
    }
  }
  GetWindowSystem()->SetCursor(root, cursor, id);
}

// ---- pointer ----

YPoint YControl::GetMousePosition() const {
  if (!HasWindowSystem()) return YPoint{};
  return GetWindowSystem()->GetCursorPositionInWindow(root);
}

YPoint YControl::GetLocalMousePosition() const {
  const YPoint window = GetMousePosition();
  return YPoint{window.X - windowPosition.X, window.Y - windowPosition.Y};
}

YPoint YControl::GetScreenMousePosition() const {
  if (!HasWindowSystem()) return YPoint{};
  return GetWindowSystem()->GetCursorPosition();
}

YPoint YControl::MoveMousePointer(YPoint point, YPoint fallback, bool suppress) {
  if (suppress || YWindows::GetTabletMode() || !HasWindowSystem()) return fallback;
  const YPoint target{point.X + windowPosition.X, point.Y + windowPosition.Y};
  return GetWindowSystem()->WarpCursor(root, target) ? point : fallback;
}

// ---- drag and drop ----

void YControl::StartDragDrop(YControl* source, const YString& dragName) {
  YGuard(StartDragDropOperation, [&] {
    try {
      YWindows::SetDrag(source, dragName);
      source->ReleaseCapture();
    } catch (...) {
      YWindows::ClearDragSource();
      throw;
    }
  });
}

void YControl::FinishDragDrop(YControl* target, YControlEvent* event) {
  YControl* source = YWindows::GetDragSource();
  YWindows::ClearDragSource();
  YGuard(FinishDragDropOperation, [&] {
    // The drop's handlers may delete either control.
    const DeletionWatch targetWatch(target);
    if (source != nullptr) {
      const DeletionWatch sourceWatch(source);
      const YPoint point = Local(target, event);
      const bool accepted = target->OnDrop(source, YWindows::GetDragName(), point);
      if (!sourceWatch.Deleted()) {
        source->OnDragFinished(targetWatch.Deleted() ? nullptr : target, YWindows::GetDragName(), point, accepted);
      }
      if (!sourceWatch.Deleted()) {
        source->Clear(Flag::LeftPressed);
        source->ReleaseCapture();
        source->Invalidate();
      }
    }
    if (targetWatch.Deleted()) return;
    target->Clear(Flag::LeftPressed);
    target->ReleaseCapture();
  });
}

void YControl::DispatchDroppedFiles(YControl* window, const YStringArray& files) {
  if (!IsInputWindow(window)) return;
  YControl* current = window->GetControlAt(window->GetMousePosition(), true);
  while (current != nullptr && !current->Has(Flag::AcceptsDroppedFiles)) current = current->parent;
  if (current != nullptr) current->AcceptFiles(files);
}

YControl* YControl::GetInputBlocker(YControl* window) {
  if (window->guiModule != nullptr && window->guiModule->ModalWindow != nullptr) {
    return window->guiModule->ModalWindow == window ? nullptr : window->guiModule->ModalWindow;
  }
  YControl* top = window;
  while (!top->Has(Flag::WindowOpen) && top->owner != nullptr) top = top->owner;
  YControl* deepest = nullptr;
  for (YControl* open = top->FindOpenOwnedWindow(); open != nullptr; open = open->FindOpenOwnedWindow()) {
    // A window opened without a modal loop (the editor's preset window)
    // leaves its owners their input.
    if (!open->Has(Flag::OpenNonModal)) deepest = open;
  }
  return deepest == window ? nullptr : deepest;
}

// ---- window dragging ----

void YControl::BeginWindowMove(YPoint point) {
  if (IsMaximized()) return;
  if (HasWindowSystem()) {
    const YRect rect = GetWindowSystem()->GetWindowRectangle(this);
    position = YPoint{rect.Left, rect.Top};
  }
  dragGrab = point;
  Set(Flag::MovingWindow);
  Set(Flag::WindowDragging);
  CaptureMouse();
}

void YControl::BeginWindowResize(YPoint point, uint8_t edges) {
  ReleaseCapture();
  if (YControl* hovered = hoverChild) {
    hoverChild = nullptr;
    hovered->MouseLeave();
  }
  const YPoint effective = GetEffectiveSize();
  dragSizeOffset = YPoint{(edges & (EdgeLeft | EdgeRight)) != 0 ? effective.X - point.X : 0,
                          (edges & (EdgeTop | EdgeBottom)) != 0 ? effective.Y - point.Y : 0};
  if (HasWindowSystem() && GetWindowSystem()->IsWindowMaximized(root)) return;
  if (HasWindowSystem()) {
    const YRect rect = GetWindowSystem()->GetWindowRectangle(this);
    position = YPoint{rect.Left, rect.Top};
  }
  resizeEdges = edges;
  dragRect = ComputeResizeRectangle(point);
  Set(Flag::WindowDragging);
  CaptureMouse();
}

namespace {

// One axis of the resize rectangle: the start and length that follow the
// pointer p on the moving edge.
void ResizeAxis(bool lowEdge, bool highEdge, bool resizable, int32_t start, int32_t length, int32_t minimal,
                int32_t maximal, int32_t offset, int32_t p, int32_t& newStart, int32_t& newLength) {
  newStart = start;
  newLength = length;
  if (lowEdge) {
    newStart = start + p;
    newLength = length - p;
    if (newLength < minimal) {
      // The far edge stays where it was.
      newStart = start + length - minimal;
      newLength = minimal;
    }
  } else if (highEdge) {
    newLength = offset + p;
  }
  newLength = std::max(std::min(newLength, resizable ? maximal : minimal), minimal);
}

}  // namespace

YRect YControl::ComputeResizeRectangle(YPoint point) const {
  int32_t x, y, width, height;
  ResizeAxis((resizeEdges & EdgeLeft) != 0, (resizeEdges & EdgeRight) != 0, Has(Flag::ResizableX), position.X, size.X,
             minimalSize.X, maximalSize.X, dragSizeOffset.X, point.X, x, width);
  ResizeAxis((resizeEdges & EdgeTop) != 0, (resizeEdges & EdgeBottom) != 0, Has(Flag::ResizableY), position.Y, size.Y,
             minimalSize.Y, maximalSize.Y, dragSizeOffset.Y, point.Y, y, height);
  return YRect{x, y, x + width - 1, y + height - 1};
}

void YControl::ApplyResizeRectangle() {
  const YPoint constrained =
      ConstrainWindowSize(YPoint{dragRect.Right - dragRect.Left + 1, dragRect.Bottom - dragRect.Top + 1});
  if (!Has(Flag::Hosted)) position = YPoint{dragRect.Left, dragRect.Top};
  const YPoint before = size;
  size = constrained;
  // The contents follow a new size as they do a size the host or the
  // program sets (the native window's own notice finds the size unchanged);
  // the layout pass applies the native size and tells of it.
  if (size != before && Has(Flag::LaidOut)) {
    Relayout();
    return;
  }
  if (HasWindowSystem()) {
    GetWindowSystem()->SetWindowRectangle(this, YRect{position.X, position.Y, position.X + size.X - 1,
                                                      position.Y + size.Y - 1});
    // The native size is applied: a hosted editor tells its host from here.
    OnWindowSizeApplied(before, size);
  }
}

bool YControl::HasCapability(int32_t capability) {
  YWindowSystem* system = GetWindowSystem();
  return system != nullptr && (system->GetCapabilities() & capability) != 0;
}

void YControl::DrawResizeFrame() {
  if (!HasWindowSystem()) return;
  GetWindowSystem()->DrawFocusFrame(dragRect.Left, dragRect.Top, dragRect.Right - dragRect.Left,
                                    dragRect.Bottom - dragRect.Top);
}

bool YControl::TrackWindowDrag(YControlEvent* event) {
  if (Has(Flag::MovingWindow)) {
    if (HasWindowSystem()) {
      const YPoint screen = GetWindowSystem()->GetCursorPosition();
      position = YPoint{screen.X - dragGrab.X, screen.Y - dragGrab.Y};
      GetWindowSystem()->SetWindowPosition(this, position);
    }
    return true;
  }
  if (resizeEdges == 0) return false;
  if (HasCapability(YWindowSystem::ResizesLive)) {
    dragRect = ComputeResizeRectangle(YPoint{event->X, event->Y});
    ApplyResizeRectangle();
  } else {
    DrawResizeFrame();
    dragRect = ComputeResizeRectangle(YPoint{event->X, event->Y});
    DrawResizeFrame();
  }
  return true;
}

bool YControl::EndWindowDrag(YControlEvent* event) {
  if (Has(Flag::MovingWindow)) {
    Clear(Flag::MovingWindow);
    Clear(Flag::WindowDragging);
    ReleaseCapture();
    return true;
  }
  if (resizeEdges == 0) return false;
  if (!HasCapability(YWindowSystem::ResizesLive)) DrawResizeFrame();
  dragRect = ComputeResizeRectangle(YPoint{event->X, event->Y});
  ApplyResizeRectangle();
  RepaintNow();
  resizeEdges = 0;
  Clear(Flag::WindowDragging);
  ReleaseCapture();
  return true;
}
