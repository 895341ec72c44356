#include "gui/YControl.h"

#include <algorithm>

#include "core/YException.h"
#include "core/YFormat.h"
#include "graphics/YStyleBase.h"
#include "gui/YLayout.h"
#include "gui/YWindowPainter.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

bool YControl::DefaultCloseOnDeactivate = false;

namespace {

// Caption text flags of a plain caption: single line, centred vertically.
constexpr uint8_t PlainCaptionFlags = 24;

}  // namespace

// ---- construction and destruction ----

YControl::YControl() {
  collapse.InEffect = &collapse;
  ResetFields();
}

YControl::YControl(YControl* parentControl, const YString& controlName) {
  collapse.InEffect = &collapse;
  ResetFields();
  name = controlName;
  guiModule = parentControl->guiModule;
  if (parentControl->Has(Flag::PseudoRoot)) {
    root = this;
  } else {
    parent = parentControl;
    root = parentControl->root;
    parentControl->children.Add(this);
  }
  colorize = parentControl->colorize;
  position = YPoint{};
}

YControl::YControl(const YControl& other) : YEventReceiver() {
  collapse.InEffect = &collapse;
  ResetFields();
  FlagWords[0] = other.FlagWords[0];
  FlagWords[1] = other.FlagWords[1];
  // The state of the original's native window and of its running input is
  // not the copy's.
  for (Flag flag : {Flag::HasNativeWindow, Flag::WindowOpen, Flag::WindowActive, Flag::ShownFlag, Flag::LaidOut,
                    Flag::RelayoutRunning, Flag::MovingWindow, Flag::WindowDragging, Flag::LeftPressed,
                    Flag::MiddlePressed, Flag::RightPressed, Flag::Hot, Flag::PlacedByParent}) {
    Clear(flag);
  }
  sortIndex = other.sortIndex;
  name = other.name;
  guiModule = other.guiModule;
  style = other.style;
  parent = other.parent;
  root = other.IsRoot() ? this : other.root;
  position = other.position;
  size = other.size;
  minimalSize = other.minimalSize;
  maximalSize = other.maximalSize;
  minClientSize = other.minClientSize;
  collapsedSize = other.collapsedSize;
  windowPosition = other.windowPosition;
  frameRect = other.frameRect;
  clientRect = other.clientRect;
  styleClientRect = other.styleClientRect;
  visibleRect = other.visibleRect;
  plasticFactor = other.plasticFactor;
  collapse.Collapsed = other.collapse.Collapsed;
  collapse.Set = other.collapse.Set;
  // A shared collapse record stays shared; the original's own one is not.
  if (other.collapse.InEffect != &other.collapse) collapse.InEffect = other.collapse.InEffect;
  layoutSpace = other.layoutSpace;
  layoutRatio = other.layoutRatio;
  layoutBorder = other.layoutBorder;
  effectiveBorder = other.effectiveBorder;
  layoutPlacement = other.layoutPlacement;
  captionText = other.captionText;
  captionObject = other.captionObject;
  captionType = other.captionType;
  controlType = other.controlType;
  font = other.font;
  styleFlags = other.styleFlags;
  colorize = other.colorize;
  helpText = other.helpText;
  resizeBorderSize = other.resizeBorderSize;
}

void YControl::ResetFields() {
  FlagWords[0] = FlagWords[1] = 0;
  for (Flag flag :
       {Flag::Enabled,         Flag::ShowAllowed,        Flag::Visible,           Flag::TabStop,
        Flag::CloseOnEscape,   Flag::AutoMinimalWidth,   Flag::AutoMinimalHeight, Flag::FitToMinimalSize,
        Flag::CoverChildren,   Flag::UsesLayouts,        Flag::PressedLook,       Flag::StyleDrawerQuery,
        Flag::StyleSwitch1,    Flag::StyleSwitch2,       Flag::HelpKeys,          Flag::HelpPageSwitch1,
        Flag::HelpPageSwitch2, Flag::ShowSubControlHelp, Flag::AcceptsInput,      Flag::EnabledSubControls,
        Flag::ResizableX,      Flag::ResizableY,         Flag::ResizableWindow,   Flag::Movable,
        Flag::StyleDragArea,   Flag::MoveToScreenCenter, Flag::ResizeFrameSwitch, Flag::AutoSaveState,
        Flag::SaveWindowPos,   Flag::SaveWindowSize,     Flag::EnableSaveState,   Flag::SaveSubControlState}) {
    Set(flag);
  }
  Set(Flag::CloseOnDeactivate, DefaultCloseOnDeactivate);
  sortIndex = 0;
  name = YString("IDNotDefined");
  style = nullptr;
  position = size = minimalSize = minClientSize = collapsedSize = contentOffset = windowPosition = YPoint{};
  maximalSize = YPoint{INT32_MAX, INT32_MAX};
  frameRect = clientRect = styleClientRect = visibleRect = YRect::Empty();
  plasticFactor = 1.0f;
  collapse.Collapsed = 0;
  collapse.InEffect = &collapse;
  collapse.Set = 1;
  nativeSizeLock = 0;
  collapseLink = nullptr;
  layoutSpace = 0;
  layoutRatio = YPoint{100, 100};
  layoutBorder = effectiveBorder = YPoint{};
  clientControl = nullptr;
  ownerLayout = nullptr;
  layoutPlacement = PlaceLeft;
  captionType = 0;
  controlType = TypeControl;
  font = 0;
  styleFlags = 31;
  colorize = YColor::FromValue(0x808080);
  focus = focusChild = twin = hoverChild = captureChild = nullptr;
  windowResult = 0;
  owner = nullptr;
  resizeBorderSize = 24;
  resizeEdges = 0;
  dragGrab = dragSizeOffset = YPoint{};
  dragRect = YRect::Empty();
}

YControl::~YControl() {
  // Callers up the stack that watch this control stop touching it.
  DeletionWatch::MarkDeleted(this);
  if (!Has(Flag::PseudoRoot)) {
    YControl* window = root != nullptr ? root : this;
    const bool laidOut = window->Has(Flag::LaidOut);
    window->Clear(Flag::LaidOut);
    onDestroy.ExecuteImmediately(YEventArgs{nullptr, this, 0});
    if (RepaintQueued) YWindows::RemoveQueuedRepaint(this);
    for (YControl* child : children) child->OnParentDestroying();
    // A capture through this control ends with it, at the window system too.
    const bool onCapturePath = parent != nullptr ? parent->captureChild == this : captureChild != nullptr;
    if (onCapturePath && root != nullptr) ReleaseCapture();
    LeaveWindowPaths();
    // The window keeps a focused control that is not this one.
    if (root != nullptr && root->focus == this) root->focus = nullptr;
    ClearOwnRoutingState();
    captionObject = YCaptionRef();
    if (IsRoot() && HasWindowSystem() && GetWindowSystem()->IsWindowVisible(this)) CloseWindowTree();
    LeaveOwnerLayout();
    DeleteLayouts();
    Clear(Flag::RectanglesValid);
    ForgetInStyle();
    for (YControlAttachment* attachment : attachments) delete attachment;
    attachments.Clear();
    while (!children.IsEmpty()) delete children[0];
    // A control that was a window once may still hold its painter.
    delete painter;
    painter = nullptr;
    if (parent != nullptr) {
      for (int32_t i = 0; i < parent->children.GetCount(); ++i) {
        if (parent->children[i] != this) continue;
        parent->children.RemoveAt(i);
        break;
      }
    }
    if (IsRoot()) {
      if (HasWindowSystem()) GetWindowSystem()->DestroyNativeWindow(this);
      Clear(Flag::HasNativeWindow);
      Clear(Flag::AutoSaveState);
      YWindows::UnregisterWindow(this);
      while (!ownedWindows.IsEmpty()) {
        YControl* owned = ownedWindows[0];
        ownedWindows.RemoveAt(0);
        owned->owner = nullptr;
        owned->CancelWindow();
      }
      if (owner != nullptr) {
        for (int32_t i = 0; i < owner->ownedWindows.GetCount(); ++i) {
          if (owner->ownedWindows[i] != this) continue;
          owner->ownedWindows.RemoveAt(i);
          break;
        }
      }
    }
    if (window != this) window->Set(Flag::LaidOut, laidOut);
  }
  DeleteTagObjects();
  DisconnectAll();
}

void YControl::ClearRoutingState() {
  if (root != nullptr) root->focus = nullptr;
  ClearOwnRoutingState();
}

void YControl::ClearOwnRoutingState() {
  contentOffset = YPoint{};
  tabNext = tabPrevious = nullptr;
  focus = focusChild = hoverChild = captureChild = nullptr;
  hooks.Clear();
}

void YControl::LeaveWindowPaths() {
  if (parent != nullptr) {
    if (parent->focusChild == this) parent->focusChild = nullptr;
    if (parent->hoverChild == this) parent->hoverChild = nullptr;
    if (parent->captureChild == this) parent->captureChild = nullptr;
  }
  if (root != nullptr && root != this) {
    if (ContainsFocus()) root->focus = nullptr;
    for (int32_t i = root->hooks.GetCount() - 1; i >= 0; --i) {
      if (root->hooks[i] == this) root->hooks.RemoveAt(i);
    }
  }
  // The neighbours close the ring over the gap.
  if (tabPrevious != nullptr && tabPrevious->tabNext == this) {
    tabPrevious->tabNext = tabNext != this ? tabNext : nullptr;
  }
  if (tabNext != nullptr && tabNext->tabPrevious == this) {
    tabNext->tabPrevious = tabPrevious != this ? tabPrevious : nullptr;
  }
  tabNext = tabPrevious = nullptr;
  if (YWindows::GetDragSource() == this) YWindows::ClearDragSource();
  if (guiModule != nullptr && guiModule->ModalWindow == this) guiModule->ModalWindow = nullptr;
}

void YControl::LeaveOwnerLayout() {
  if (ownerLayout != nullptr) ownerLayout->DetachControl(this);
  ownerLayout = nullptr;
  if (parent != nullptr && parent->clientControl == this) {
    Clear(Flag::PlacedByParent);
    parent->clientControl = nullptr;
  }
}

void YControl::ForgetInStyle() {
  YStyleBase* windowStyle = GetStyle();
  if (windowStyle != nullptr) windowStyle->ForgetControl(this);
}

void YControl::SetParent(YControl* newParent) {
  if (newParent == parent) return;
  LeaveOwnerLayout();
  ReleaseStyleData();
  LeaveWindowPaths();
  if (parent != nullptr) {
    for (int32_t i = 0; i < parent->children.GetCount(); ++i) {
      if (parent->children[i] != this) continue;
      parent->children.RemoveAt(i);
      break;
    }
  }
  parent = newParent;
  if (newParent != nullptr) {
    root = newParent->root;
    newParent->children.Add(this);
  } else {
    root = this;
  }
  root->PropagateRoot();
  root->ClearRoutingState();
  root->UpdateAcceptFiles();
}

bool YControl::DeleteChildren(int32_t first) {
  if (captureChild != nullptr && !IsRoot()) ReleaseCapture();
  if (clientControl != nullptr) {
    clientControl->Clear(Flag::PlacedByParent);
    clientControl = nullptr;
  }
  DeleteLayouts();
  if (first == 0) {
    Clear(Flag::RectanglesValid);
    ForgetInStyle();
  }
  bool hadFocus = false;
  int32_t index = first < 0 ? 0 : first;
  while (index < children.GetCount()) {
    YControl* child = children[index];
    if (first > 0 && child->Has(Flag::KeepOnClear)) {
      ++index;
      continue;
    }
    if (child->captureChild == nullptr && child->parent->captureChild == child) child->ReleaseCapture();
    // Noted before its children go: their deletion clears the window's focus.
    if (child->HasFocus()) hadFocus = true;
    if (child->DeleteChildren(0)) hadFocus = true;
    delete child;
  }
  ClearRoutingState();
  return hadFocus;
}

void YControl::DeleteLayouts() {
  // Each layout lets go of its controls as it goes.
  while (!layouts.IsEmpty()) {
    YLayout* layout = layouts.GetLast();
    layouts.RemoveAt(layouts.GetCount() - 1);
    delete layout;
  }
}

void YControl::PropagateRoot() {
  for (YControl* child : children) {
    child->root = root;
    child->PropagateRoot();
  }
}

int32_t YControl::CountDescendants() const {
  int32_t count = 0;
  for (const YControl* child : children) count += 1 + child->CountDescendants();
  return count;
}

namespace {

void LinkPreOrder(YControl* control, YControl*& last) {
  last->tabNext = control;
  control->tabPrevious = last;
  last = control;
  for (YControl* child : control->children) LinkPreOrder(child, last);
}

bool AnyAcceptsFiles(const YControl* control) {
  for (const YControl* child : control->children) {
    if (child->Has(YControl::Flag::AcceptsDroppedFiles) || AnyAcceptsFiles(child)) return true;
  }
  return false;
}

}  // namespace

void YControl::BuildTabChain() {
  YControl* last = this;
  for (YControl* child : children) LinkPreOrder(child, last);
  last->tabNext = this;
  tabPrevious = last;
}

bool YControl::UpdateAcceptFiles() {
  if (!AnyAcceptsFiles(this)) return false;
  root->Set(Flag::AcceptsDroppedFiles);
  return true;
}

void YControl::SetClientControl(YControl* child) {
  if (child == clientControl) return;
  if (clientControl != nullptr) clientControl->Clear(Flag::PlacedByParent);
  clientControl = child;
  if (child != nullptr) child->Set(Flag::PlacedByParent);
}

// ---- tagged slots ----

void YControl::StoreTag(uint32_t tag, void* object, int32_t kind, void (*deleter)(void*)) {
  const int32_t home = HomeSlot(tag);
  int32_t reusable = -1;
  for (int32_t step = 0; step < TagSlotCount; ++step) {
    YControlTagSlot& slot = tagSlots[(home + step) % TagSlotCount];
    if (slot.Tag == tag) {
      if (slot.Kind == YControlTagSlot::Owned && slot.Deleter != nullptr && slot.Object != object) {
        slot.Deleter(slot.Object);
      }
      slot.Kind = kind;
      slot.Object = object;
      slot.Deleter = deleter;
      return;
    }
    if (slot.Tag == YControlTagSlot::Freed && reusable < 0) reusable = (home + step) % TagSlotCount;
    if (slot.Tag == YControlTagSlot::Free) {
      if (reusable < 0) reusable = (home + step) % TagSlotCount;
      break;
    }
  }
  if (reusable < 0) {
    if (deleter != nullptr) deleter(object);
    ThrowException(YFormat::FromLiteral("No free tag slot."));
  }
  tagSlots[reusable] = YControlTagSlot{tag, kind, object, deleter};
}

void* YControl::FindTag(uint32_t tag) const {
  const int32_t home = HomeSlot(tag);
  for (int32_t step = 0; step < TagSlotCount; ++step) {
    const YControlTagSlot& slot = tagSlots[(home + step) % TagSlotCount];
    if (slot.Tag == tag) return slot.Object;
    if (slot.Tag == YControlTagSlot::Free) return nullptr;
  }
  return nullptr;
}

bool YControl::RemoveTag(uint32_t tag) {
  const int32_t home = HomeSlot(tag);
  for (int32_t step = 0; step < TagSlotCount; ++step) {
    YControlTagSlot& slot = tagSlots[(home + step) % TagSlotCount];
    if (slot.Tag == YControlTagSlot::Free) return false;
    if (slot.Tag != tag) continue;
    if (slot.Kind == YControlTagSlot::Owned && slot.Deleter != nullptr) slot.Deleter(slot.Object);
    slot = YControlTagSlot{};
    slot.Tag = YControlTagSlot::Freed;
    return true;
  }
  return false;
}

void YControl::DeleteTagObjects() {
  for (YControlTagSlot& slot : tagSlots) {
    if (slot.Tag != YControlTagSlot::Free && slot.Tag != YControlTagSlot::Freed &&
        slot.Kind == YControlTagSlot::Owned && slot.Deleter != nullptr) {
      slot.Deleter(slot.Object);
    }
    slot = YControlTagSlot{};
  }
}

// ---- state ----

bool YControl::InputChainHolds() const {
  const YControl* current = this;
  if (!current->Has(Flag::Enabled)) return false;
  while (current->parent != nullptr && current != root) {
    const YControl* up = current->parent;
    const bool passes = current->Has(Flag::LinkedToParent) || current->Has(Flag::ReachableAlone) ||
                        up->Has(Flag::EnabledSubControls);
    if (!passes || !up->Has(Flag::Enabled)) return false;
    current = up;
  }
  return true;
}

bool YControl::ContainsFocus() const {
  if (root == nullptr || root->focus == nullptr) return false;
  const YControl* current = this;
  while (current->focusChild != nullptr) current = current->focusChild;
  if (current != root->focus && !(current == this && root->focus == this)) return false;
  // Every ancestor's focusChild must lead down to this control.
  const YControl* child = this;
  for (const YControl* up = parent; up != nullptr; up = up->parent) {
    if (up->focusChild != child) return false;
    child = up;
  }
  return true;
}

YControl* YControl::WalkRing(bool forward) const {
  const YControl* current = forward ? tabNext : tabPrevious;
  while (current != nullptr && current != this) {
    if (current->CanTakeFocus()) return const_cast<YControl*>(current);
    current = forward ? current->tabNext : current->tabPrevious;
  }
  return current == this ? const_cast<YControl*>(this) : nullptr;
}

void YControl::MoveFocusAlongRing() {
  if (!ContainsFocus()) return;
  YControl* next = WalkRing(true);
  if (next != nullptr) next->SetFocus();
}

void YControl::Enable(bool value) {
  if (Has(Flag::Enabled) == value) return;
  Set(Flag::Enabled, value);
  Invalidate();
  if (twin != nullptr) twin->Enable(value);
  if (!value) MoveFocusAlongRing();
}

bool YControl::SetVisible(bool value) {
  if (Has(Flag::Visible) == value) return false;
  if (value && !Has(Flag::ShowAllowed)) return false;
  const bool wasShown = IsShownWithSize();
  Set(Flag::Visible, value);
  if (twin != nullptr && twin->Has(Flag::Visible) != value) twin->SetVisible(value);
  if (!value && wasShown) SendHidden();
  if (!root->Has(Flag::LaidOut)) return true;
  if (!value) MoveFocusAlongRing();
  if (parent == nullptr) {
    Invalidate();
    return true;
  }
  if (!parent->IsShownWithSize()) return true;
  parent->UpdateLayout();
  return true;
}

namespace {

// Applies a SetCollapsed record to one control's state; false when nothing
// changed.
bool ApplyCollapse(YCollapseState& own, const YCollapseState& record) {
  if (record.InEffect != nullptr && record.InEffect != &record) {
    if (own.InEffect == record.InEffect) return false;
    own.InEffect = record.InEffect;
    return true;
  }
  if (record.Set != 0) {
    if (own.InEffect->Collapsed == record.Collapsed) return false;
    own.InEffect->Collapsed = record.Collapsed;
    return true;
  }
  if (own.InEffect == &own) return false;
  own.InEffect = &own;
  return true;
}

}  // namespace

void YControl::SetCollapsed(const YCollapseState& record) {
  if (!ApplyCollapse(collapse, record)) return;
  NotifyChange(record);
  for (YControl* linked = collapseLink; linked != nullptr && linked != this; linked = linked->collapseLink) {
    ApplyCollapse(linked->collapse, record);
  }
  if (!root->Has(Flag::LaidOut)) return;
  if (parent == nullptr) {
    Clear(Flag::MinimalSizeComputed);
    UpdateLayout();
    if (HasWindowSystem()) {
      const YPoint effective = GetEffectiveSize();
      GetWindowSystem()->SetWindowRectangle(this, YRect{position.X, position.Y, position.X + effective.X - 1,
                                                        position.Y + effective.Y - 1});
    }
    return;
  }
  YPoint window = root->GetEffectiveSize();
  const bool collapsed = IsCollapsed();
  if (collapsed && Has(Flag::CollapseAffectsWindow)) {
    if (YStyleBase* windowStyle = root->GetStyle()) windowStyle->CollapseWindowSize(root);
    root->Clear(Flag::SaveWindowSize);
  }
  if (collapsed) {
    if (Has(Flag::GrewWindowWidth)) window.X -= std::max(0, size.X - collapsedSize.X);
    if (Has(Flag::GrewWindowHeight)) window.Y -= std::max(0, size.Y - collapsedSize.Y);
    if (Has(Flag::GrewWindowWidth) || Has(Flag::GrewWindowHeight)) root->size = window;
  }
  root->Clear(Flag::MinimalSizeComputed);
  root->UpdateLayout();
  if (!collapsed) {
    const YPoint grown = root->GetEffectiveSize();
    Set(Flag::GrewWindowWidth, grown.X > window.X);
    Set(Flag::GrewWindowHeight, grown.Y > window.Y);
  }
}

bool YControl::IsEffectivelyVisible() const {
  for (const YControl* current = this; current != nullptr; current = current->parent) {
    if (!current->Has(Flag::Visible)) return false;
  }
  return true;
}

YPoint YControl::GetEffectiveSize() const {
  if (!IsCollapsed()) return size;
  return YPoint{std::max(size.X, collapsedSize.X), collapsedSize.Y};
}

bool YControl::IsShownWithSize() const {
  const YPoint effective = GetEffectiveSize();
  if (effective.X <= 0 || effective.Y <= 0) return false;
  return IsEffectivelyVisible();
}

void YControl::ResetToDefaults() {
  SetCollapsed(YCollapseState::Own());
  SetCollapsed(YCollapseState::Value(false));
  Enable(true);
  Set(Flag::EnabledSubControls);
  Clear(Flag::CloseOnDeactivate);
  Clear(Flag::AutoSaveState);
  for (YControl* child : children) child->ResetToDefaults();
}

// ---- style and appearance ----

YStyleBase* YControl::GetStyle() const {
  YControl* window = root != nullptr ? root : const_cast<YControl*>(this);
  YStyleBase* chosen = window->style;
  if (chosen == nullptr && guiModule != nullptr) chosen = guiModule->Style;
  return chosen != nullptr ? chosen->GetScaledStyle(window) : nullptr;
}

void YControl::SetStyle(YStyleBase* newStyle) {
  if (newStyle == GetStyle()) return;
  ReleaseStyleData();
  style = newStyle;
  if (newStyle != nullptr) newStyle->GetScaledStyle(root);
  RefitLayout();
}

void YControl::UseStyleOf(YControl* other) {
  YStyleBase* otherStyle = other->root != nullptr ? other->root->style : other->style;
  if (otherStyle == root->style) return;
  ReleaseStyleData();
  style = otherStyle;
  if (otherStyle != nullptr) otherStyle->GetScaledStyle(root);
  RefitLayout();
}

void YControl::ReleaseStyleData() {
  if (!Has(Flag::RectanglesValid)) return;
  Clear(Flag::RectanglesValid);
  ForgetInStyle();
  for (YControl* child : children) child->ReleaseStyleData();
}

void YControl::RefitLayout() {
  if (Has(Flag::FitToMinimalSize)) size = YPoint{};
  if (!root->Has(Flag::LaidOut)) return;
  Clear(Flag::MinimalSizeComputed);
  UpdateLayout();
}

void YControl::ResetFittedClientSizes() {
  size = YPoint{};
  for (YControl* child : children) {
    if (child->Has(Flag::PlacedByParent) && child->Has(Flag::FitToMinimalSize)) child->ResetFittedClientSizes();
  }
}

void YControl::DropStyleData() {
  MouseLeave();
  root->focus = nullptr;
  for (YControl* current = this; current != nullptr;) {
    YControl* next = current->focusChild;
    current->focusChild = nullptr;
    current = next;
  }
  ReleaseStyleData();
  ResetFittedClientSizes();
  Clear(Flag::MinimalSizeComputed);
}

void YControl::RescaleWindow(double oldScale, double newScale) {
  MouseLeave();
  root->focus = nullptr;
  focusChild = nullptr;
  ReleaseStyleData();
  const YPoint before = GetEffectiveSize();
  const double factor = oldScale != 0.0 ? newScale / oldScale : 1.0;
  size = YPoint{int32_t(double(size.X) * factor), int32_t(double(size.Y) * factor)};
  if (HasWindowSystem()) {
    const YRect rect = GetWindowSystem()->GetWindowRectangle(this);
    position = YPoint{rect.Left, rect.Top};
  }
  Clear(Flag::MinimalSizeComputed);
  UpdateLayout();
  OnWindowSizeApplied(before, GetEffectiveSize());
}

YFont* YControl::GetFont() {
  YStyleBase* windowStyle = GetStyle();
  return windowStyle != nullptr ? windowStyle->GetFont(font, this) : nullptr;
}

YColor YControl::GetStyleColor(int32_t index) {
  YStyleBase* windowStyle = GetStyle();
  if (windowStyle == nullptr) return YColor{};
  uint8_t state = 0;
  GetVisualState(state);
  return windowStyle->GetColor(index, this, state);
}

int32_t YControl::GetContainerControlType() const {
  for (const YControl* up = parent; up != nullptr; up = up->parent) {
    switch (up->controlType) {
      case TypeWindow:
      case TypePanel:
      case TypeControl:
      case TypeDisplay:
      case TypeEdit:
      case TypeMenu:
        return up->controlType;
      default:
        break;
    }
  }
  return TypeWindow;
}

void YControl::SetCaption(const YString& text, int32_t type) {
  captionObject = YCaptionRef();
  if (type == captionType && captionText.CompareNoCaseNoAccents(0, text, 0, INT32_MAX) == 0) {
    return;
  }
  captionText = text;
  captionType = type;
  if (IsRoot() && HasWindowSystem()) GetWindowSystem()->SetWindowTitle(this);
  UpdateLayout();
}

void YControl::SetCaptionType(int32_t type) {
  captionType = type;
  UpdateLayout();
}

YCaptionRef YControl::GetCaptionRef() const {
  if (!captionObject.IsEmpty()) return captionObject;
  return YCaptionRef(captionText, PlainCaptionFlags);
}

void YControl::AddAttachment(YControlAttachment* object) {
  attachments.Add(object);
  object->SetOwner(this);
  if (!object->HasFixedColor()) object->SetColorize(colorize);
}

bool YControl::LoadPresetName(const YXmlNode& node, YCaptionRef& caption) {
  static const YHashedName NameKey(YString("name"));
  if (!node.HasAttribute(NameKey)) return false;
  YString text = node.GetAttributeText(NameKey, YString());
  if (text.IsEmpty()) text = YString("Unnamed preset");
  caption.SetText(text);
  return true;
}

int32_t YControl::ComputePlasticSize(int32_t /*axis*/, int32_t /*length*/) {
  ThrowException(YFormat::FromLiteral("Service \"compute plastic control size\" is not implemented."),
                 YException::NotImplemented);
}

// ---- geometry ----

void YControl::SetCellRectangle(YRect cell) {
  const int32_t bx = effectiveBorder.X;
  const int32_t by = effectiveBorder.Y;
  const bool ratioX = Has(Flag::LayoutSaveRatioX);
  const bool ratioY = Has(Flag::LayoutSaveRatioY);
  const bool keepAspect = ratioX && ratioY && minimalSize.X > 0 && minimalSize.Y > 0;
  if (keepAspect) {
    const int64_t aw = int64_t(cell.Right) - cell.Left - 2 * bx + 1;
    const int64_t ah = int64_t(cell.Bottom) - cell.Top - 2 * by + 1;
    const int64_t v = std::min(aw * minimalSize.Y, ah * minimalSize.X);
    const int32_t width = int32_t(v / minimalSize.Y);
    const int32_t height = int32_t(v / minimalSize.X);
    position.X = std::max(cell.Left + bx, (cell.Left + cell.Right) / 2 - (width + 1) / 2);
    position.Y = std::max(cell.Top + by, (cell.Top + cell.Bottom) / 2 - (height + 1) / 2);
    size = YPoint{width, height};
  } else if (ratioX || ratioY || layoutPlacement == PlaceFill) {
    position = YPoint{cell.Left + bx, cell.Top + by};
    size = YPoint{cell.Right - cell.Left - 2 * bx + 1, cell.Bottom - cell.Top - 2 * by + 1};
  } else {
    const YPoint effective = GetEffectiveSize();
    if (layoutRatio.X != 0 || Has(Flag::Plastic)) {
      position.X = cell.Left + bx;
      size.X = cell.Right - cell.Left - 2 * bx + 1;
    } else {
      if ((layoutPlacement & PlaceLeft) != 0) {
        position.X = cell.Left + bx;
      } else if ((layoutPlacement & PlaceRight) != 0) {
        position.X = cell.Right - bx - effective.X + 1;
      } else {
        position.X = cell.Left + (cell.Right - cell.Left - effective.X + 1) / 2;
      }
      size.X = effective.X;
    }
    int32_t y;
    int32_t height;
    if (layoutRatio.Y != 0 || Has(Flag::Plastic)) {
      y = cell.Top + by;
      height = cell.Bottom - cell.Top - 2 * by + 1;
    } else {
      if ((layoutPlacement & PlaceTop) != 0) {
        y = cell.Top + by;
      } else if ((layoutPlacement & PlaceBottom) != 0) {
        y = cell.Bottom - by - effective.Y + 1;
      } else {
        y = cell.Top + (cell.Bottom - cell.Top - effective.Y + 1) / 2;
      }
      height = effective.Y;
    }
    position.Y = y;
    if (!IsCollapsed()) size.Y = height;
  }
  if (parent == nullptr) {
    windowPosition = YPoint{};
    return;
  }
  const YPoint origin = GetOriginInParent();
  windowPosition = YPoint{origin.X + parent->windowPosition.X, origin.Y + parent->windowPosition.Y};
}

YPoint YControl::GetOriginInParent() const {
  YPoint origin = position;
  const bool placed = Has(Flag::PlacedByParent);
  const bool overlay = Has(Flag::OverlayControl);
  if (!overlay && !(placed && Has(Flag::IgnoreContentOffset))) {
    origin.X += contentOffset.X;
    origin.Y += contentOffset.Y;
  }
  if (!placed && !overlay && parent != nullptr) {
    origin.X += parent->clientRect.Left;
    origin.Y += parent->clientRect.Top;
  }
  return origin;
}


// ---- windows ----

YWindowSystem* YControl::GetWindowSystem() const { return YWindows::GetWindowSystem(); }

bool YControl::HasWindowSystem() const {
  return root != nullptr && root->Has(Flag::HasNativeWindow) && YWindows::GetWindowSystem() != nullptr;
}

void YControlRefreshThunk(YControl* control, const YRect* rect) { control->Refresh(rect); }
