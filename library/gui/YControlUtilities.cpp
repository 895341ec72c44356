// Change notification, names and order, window closing and activation, the
// caption buttons' actions and small queries of YControl.

#include <algorithm>

#include "core/YException.h"
#include "core/YGuard.h"
#include "graphics/YStyleBase.h"
#include "gui/YControl.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace {

using Flag = YControl::Flag;

constexpr char ExecuteOnChangeOperation[] = "ExecuteOnChange";

}  // namespace

// ---- change notification ----

bool YControl::ExecuteOnChange() {
  return YGuard(ExecuteOnChangeOperation, false, [&] {
    return onChange.ExecuteImmediately(YEventArgs{nullptr, this, 0});
  });
}

bool YControl::PostControlChange() { return onChange.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0}); }

void YControl::EnableAll(const YArray<YControl*, 4>& controls, bool value) {
  for (YControl* control : controls) control->Enable(value);
}

// ---- names and order ----

YString YControl::GetNamePath(int32_t charactersPerName) const {
  YString result;
  for (const YControl* current = this; current != nullptr; current = current->parent) {
    if (current->name.IsEmpty()) continue;
    YString part = current->name;
    if (charactersPerName >= 0 && part.GetLength() > charactersPerName) {
      part.Delete(charactersPerName, part.GetLength() - charactersPerName);
    }
    if (!result.IsEmpty()) {
      part.Append(YTextView("_"));
      part.Append(result);
    }
    result = part;
  }
  return result;
}

void YControl::SortChildren() {
  children.Sort([](const YControl* left, const YControl* right) { return right->sortIndex < left->sortIndex; });
}

// ---- windows ----

void YControl::SendHidden() {
  ForgetInStyle();
  YControlEvent hidden{};
  hidden.Window = root;
  hidden.Type = YControlEvent::Hidden;
  DispatchEvent(this, &hidden);
  for (int32_t i = 0; i < children.GetCount(); ++i) {
    if (children[i]->Has(Flag::Visible)) children[i]->SendHidden();
  }
}

void YControl::CloseWindowTree() {
  for (int32_t i = 0; i < ownedWindows.GetCount(); ++i) ownedWindows[i]->CloseWindowTree();
  if (!Has(Flag::Visible)) return;
  OnCloseWindow();
  Clear(Flag::ShownFlag);
  if (owner != nullptr) owner->ActivateWindow();
  if (YWindows::GetQuitWithLastWindow() && GetWindowSystem() != nullptr) {
    bool anyVisible = false;
    for (int32_t i = 0; i < YWindows::GetWindowCount() && !anyVisible; ++i) {
      anyVisible = YWindows::GetWindow(i)->IsWindowOnScreen();
    }
    if (!anyVisible) GetWindowSystem()->QuitMessageLoop();
  }
  OnWindowClosed();
}

bool YControl::IsWindowOnScreen() const { return HasWindowSystem() && GetWindowSystem()->IsWindowVisible(root); }

YControl* YControl::FindOpenOwnedWindow() const {
  for (YControl* owned : ownedWindows) {
    if (owned->Has(Flag::WindowOpen) && owned->IsShownWithSize()) return owned;
    if (YControl* deeper = owned->FindOpenOwnedWindow()) return deeper;
  }
  return nullptr;
}

void YControl::RepaintNow() {
  Invalidate();
  UpdateWindowNow();
}

void YControl::ShowHelpFor(int32_t mode, YControl* target) {
  YControl* top = this;
  while (top->root != nullptr && top->root != top) top = top->root;
  while (top->owner != nullptr) top = top->owner;
  if (top->guiModule != nullptr) top->guiModule->ShowControlHelp(target, mode);
}

void YControl::SetHelpText(const YString& text) {
  helpText = text;
  if (text.IsEmpty()) return;
  Clear(Flag::UseParentHelp);
  styleFlags |= StyleShowHelp;
}

uint8_t YControl::GetInputState(uint8_t& state) const {
  state = HasWindowSystem() ? GetWindowSystem()->GetInputState() : 0;
  return state;
}

void YControl::CloseWindow(int32_t result) {
  if (!HasWindowSystem()) return;
  if (Has(Flag::WindowOpen) && !Has(Flag::OpenNonModal)) {
    GetWindowSystem()->EndModalLoop(this, result);
    return;
  }
  windowResult = result;
  CloseWindowTree();
}

void YControl::CancelWindow() {
  for (int32_t i = 0; i < ownedWindows.GetCount(); ++i) ownedWindows[i]->CancelWindow();
  if (Has(Flag::WindowOpen)) {
    if (!Has(Flag::OpenNonModal)) {
      if (HasWindowSystem()) GetWindowSystem()->EndModalLoop(this, 2);
      return;
    }
    if (!HasWindowSystem()) return;
    windowResult = 2;
  }
  CloseWindowTree();
}

namespace {
YControl::Dialogs InstalledDialogs;
}  // namespace

void YControl::SetDialogs(const Dialogs& dialogs) { InstalledDialogs = dialogs; }

void YControl::ForceCursor(int32_t cursor) {
  YWindows::SetForcedCursor(cursor);
  YWindowSystem* system = YWindows::GetWindowSystem();
  if (system == nullptr) return;
  if (YControl* foreground = system->GetForegroundControl()) foreground->UpdateCursor();
}

void YControl::BeginWaitCursor() { ForceCursor(1); }
void YControl::EndWaitCursor() { ForceCursor(-1); }

YWaitCursorScope::YWaitCursorScope() : previous(YWindows::GetForcedCursor()) { YControl::BeginWaitCursor(); }
YWaitCursorScope::~YWaitCursorScope() { YControl::ForceCursor(previous); }
const YControl::Dialogs& YControl::GetDialogs() { return InstalledDialogs; }

bool YControl::CanClose() {
  if (!Has(Flag::AskBeforeClose)) return true;
  // Nobody to ask: the window stays open rather than close unasked.
  if (InstalledDialogs.AskYesNo == nullptr) return false;
  return InstalledDialogs.AskYesNo(this, YString("Are you sure you want to close the application?"), true);
}

void YControl::OnCloseWindow() {
  if (!HasWindowSystem()) return;
  Clear(Flag::WindowOpen);
  if (IsRoot() && Has(Flag::AutoSaveState) && (!Has(Flag::SaveStateOnlyIfAccepted) || windowResult < 2)) {
    SaveWindowState();
  }
  for (int32_t i = 0; i < ownedWindows.GetCount(); ++i) ownedWindows[i]->OnCloseWindow();
  for (YControl* up = parent; up != nullptr; up = up->parent) up->captureChild = nullptr;
  GetWindowSystem()->SetMouseCapture(root, false);
  GetWindowSystem()->HideWindow(root);
  Clear(Flag::Visible);
  SendHidden();
}

void YControl::OnWindowClosed() { onWindowClosed.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0}); }

int32_t YControl::ActivateWindow() {
  if (!HasWindowSystem()) return 0;
  if (owner != nullptr) {
    YControlEvent deactivation{};
    deactivation.Window = owner;
    deactivation.Type = YControlEvent::WindowActivation;
    deactivation.Active = 0;
    deactivation.Other = this;
    DispatchEvent(owner, &deactivation);
    owner->MouseLeave();
  }
  MouseLeave();
  YControl* start = this;
  if (!Has(Flag::WindowOpen)) {
    while (start->owner != nullptr && !start->Has(Flag::WindowOpen)) start = start->owner;
  }
  YControl* deepest = nullptr;
  for (YControl* open = start->FindOpenOwnedWindow(); open != nullptr; open = open->FindOpenOwnedWindow()) {
    deepest = open;
  }
  if (deepest != nullptr && deepest != this) {
    GetWindowSystem()->ActivateNativeWindow(deepest->root);
    return 0;
  }
  GetWindowSystem()->ActivateNativeWindow(root);
  YControlEvent notice{};
  notice.Window = this;
  notice.Type = YControlEvent::WindowNotice;
  notice.Code = 1;
  const int32_t result = OnEvent(&notice);
  Set(Flag::WindowActive);
  return result;
}

uint8_t YControl::GetResizeEdges(YPoint point) {
  if (IsCollapsed() || (!Has(Flag::ResizableX) && !Has(Flag::ResizableY))) return 0;
  if (HasWindowSystem() && GetWindowSystem()->IsWindowMaximized(root)) return 0;
  const YPoint effective = GetEffectiveSize();
  const int32_t dx = std::min(point.X, effective.X - point.X);
  const int32_t dy = std::min(point.Y, effective.Y - point.Y);
  YStyleBase* windowStyle = GetStyle();
  const int32_t f = windowStyle != nullptr ? windowStyle->ScaleX(GetResizeBorderSize()) : GetResizeBorderSize();
  const int32_t d = dx <= f && dy <= f ? f : f / 4;
  uint8_t edges = 0;
  if (Has(Flag::ResizableX)) {
    if (point.X > effective.X - d) {
      edges |= EdgeRight;
    } else if (!Has(Flag::Hosted) && point.X < d) {
      edges |= EdgeLeft;
    }
  }
  if (Has(Flag::ResizableY)) {
    if (point.Y > effective.Y - d) {
      edges |= EdgeBottom;
    } else if (!Has(Flag::Hosted) && point.Y < d) {
      edges |= EdgeTop;
    }
  }
  if (edges != 0 && FindChildAt(point, true) != nullptr) return 0;
  return edges;
}

// ---- caption actions ----

void YControl::ToggleCollapsed() { SetCollapsed(YCollapseState::Value(!IsCollapsed())); }

bool YControl::IsMaximized() const { return HasWindowSystem() && GetWindowSystem()->IsWindowMaximized(root); }

void YControl::ToggleMaximizeFromCaption() {
  if (!HasWindowSystem()) return;
  const bool maximized = GetWindowSystem()->IsWindowMaximized(this);
  if (Has(Flag::ResizableX) || Has(Flag::ResizableY)) {
    ReleaseCapture();
    if (maximized) {
      GetWindowSystem()->RestoreWindow(this);
    } else {
      GetWindowSystem()->MaximizeWindow(this);
    }
  }
  resizeEdges = 0;
  Clear(Flag::MovingWindow);
}

namespace {

// Restores or maximises a resizable window with a native window.
void ResizeFromCaption(YControl& window, bool maximize) {
  if (!window.HasWindowSystem() || !(window.Has(Flag::ResizableX) || window.Has(Flag::ResizableY))) return;
  window.ReleaseCapture();
  if (maximize) {
    window.GetWindowSystem()->MaximizeWindow(&window);
  } else {
    window.GetWindowSystem()->RestoreWindow(&window);
  }
  window.resizeEdges = 0;
  window.Clear(Flag::MovingWindow);
}

}  // namespace

void YControl::RestoreFromCaption() { ResizeFromCaption(*this, false); }

void YControl::MaximizeFromCaption() { ResizeFromCaption(*this, true); }

void YControl::MinimizeFromCaption() {
  if (!HasWindowSystem() || !CanMinimize()) return;
  YControl* window = this;
  for (;;) {
    window->ReleaseCapture();
    GetWindowSystem()->MinimizeWindow(window);
    if (!window->Has(Flag::WindowOpen) || window->owner == nullptr || !window->owner->HasWindowSystem()) break;
    window = window->owner;
  }
  resizeEdges = 0;
  Clear(Flag::MovingWindow);
}

bool YControl::CanMinimize() const {
  for (const YControl* window = this; window != nullptr; window = window->owner) {
    if (window->Has(Flag::Hosted)) return false;
    if (!window->Has(Flag::WindowOpen)) break;
  }
  return true;
}

void YControl::CloseFromCaption() {
  if (CanClose()) CancelWindow();
}

bool YControl::CanMaximize(bool both) const {
  if (IsCollapsed()) return false;
  if (both) return Has(Flag::ResizableX) && Has(Flag::ResizableY);
  return Has(Flag::ResizableX) || Has(Flag::ResizableY);
}
