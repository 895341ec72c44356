// The layout passes of YControl: the bottom-up minimal-size pass, the
// top-down rectangle pass, the window relayout and the size setters that
// re-apply a change.

#include <algorithm>
#include <climits>
#include <cmath>

#include "graphics/YStyleBase.h"
#include "gui/YControl.h"
#include "gui/YLayout.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"

using Flag = YControl::Flag;
using YLayoutMath::Saturate;

namespace {

// Control type "nobackground"; with "window" and "menu" the only looks a
// window may have.
constexpr int32_t TypeNoBackground = 1;

// The smallest outer size the control's frame needs: its borders, never
// negative.
YPoint MinimalFrameSize(YStyleBase* style, YControl* control) {
  if (style == nullptr) return YPoint{};
  return YPoint{std::max(0, style->AddBorders(control, false, 0)), std::max(0, style->AddBorders(control, true, 0))};
}

YRect Intersect(YRect a, YRect b) {
  return YRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

// The rectangle of a size at an origin, as far as 32 bits reach.
YRect AtOrigin(int64_t x, int64_t y, YPoint size) {
  return YRect{Saturate(x), Saturate(y), Saturate(x + size.X - 1), Saturate(y + size.Y - 1)};
}

YRect Moved(YRect r, int64_t dx, int64_t dy) {
  return YRect{Saturate(r.Left + dx), Saturate(r.Top + dy), Saturate(r.Right + dx), Saturate(r.Bottom + dy)};
}

// Holds a window's LaidOut flag clear and restores it, also on errors.
class LayoutHold {
 public:
  explicit LayoutHold(YControl* window) : Window(window), Was(window->Has(Flag::LaidOut)) {
    Window->Clear(Flag::LaidOut);
  }
  ~LayoutHold() { Window->Set(Flag::LaidOut, Was); }
  LayoutHold(const LayoutHold&) = delete;
  LayoutHold& operator=(const LayoutHold&) = delete;

 private:
  YControl* Window;
  bool Was;
};

// Resets the native-size guard, also on errors.
class NativeSizeGuard {
 public:
  explicit NativeSizeGuard(std::atomic<int32_t>& lock) : Lock(lock) {}
  ~NativeSizeGuard() { Lock.store(0); }
  NativeSizeGuard(const NativeSizeGuard&) = delete;
  NativeSizeGuard& operator=(const NativeSizeGuard&) = delete;

 private:
  std::atomic<int32_t>& Lock;
};

// Moves the span from to to within low to high (the far end first) and cuts
// what still sticks out past high.
void MoveInto(int64_t& from, int64_t& to, int64_t low, int64_t high) {
  if (to > high) {
    from -= to - high;
    to = high;
  }
  if (from < low) {
    to += low - from;
    from = low;
  }
  to = std::min(to, high);
}

}  // namespace

// ---- minimal-size pass ----

void YControl::UpdateBorderSize() {
  YStyleBase* windowStyle = GetStyle();
  const YPoint fallback = windowStyle != nullptr ? windowStyle->GetDefaultLayoutBorder(this) : YPoint{};
  effectiveBorder = YPoint{std::max(layoutBorder.X, fallback.X), std::max(layoutBorder.Y, fallback.Y)};
}

int32_t YControl::GetResizeFlags() {
  UpdateBorderSize();
  int32_t flags = 0;
  if (clientControl != nullptr) {
    flags = clientControl->GetResizeFlags();
    if (flags == 3 && clientControl->Has(Flag::Visible)) return 3;
  }
  for (YLayout* layout : layouts) flags |= layout->GetResizeFlags();
  return flags;
}

void YControl::ComputeMinimalSize() {
  UpdateBorderSize();
  YStyleBase* windowStyle = GetStyle();
  if (windowStyle != nullptr) windowStyle->PrepareControl(this);
  for (YControl* child : children) child->ComputeMinimalSize();

  YLayoutMeasure measure;
  if (Has(Flag::UsesLayouts)) {
    for (YLayout* layout : layouts) layout->MeasureMinimal(this, measure);
  }
  int64_t usedX = measure.UsedX;
  int64_t usedY = measure.UsedY;
  int64_t needX = measure.NeedX;
  int64_t needY = measure.NeedY;
  if (minClientSize.X != 0) {
    const int64_t scaled = windowStyle != nullptr ? windowStyle->ScaleX(minClientSize.X) : minClientSize.X;
    needX = std::max({int64_t(0), needX, scaled - usedX});
  }
  if (minClientSize.Y != 0) {
    const int64_t scaled = windowStyle != nullptr ? windowStyle->ScaleY(minClientSize.Y) : minClientSize.Y;
    needY = std::max({int64_t(0), needY, scaled - usedY});
  }

  bool subtractGaps = true;
  if (Has(Flag::UsesLayouts) && clientControl != nullptr && clientControl->Has(Flag::Visible)) {
    YControl& client = *clientControl;
    int64_t width;
    int64_t height;
    if (client.Has(Flag::Plastic)) {
      // The candidate of the client's minimal height, and that of its
      // minimal width; the one that grows the area less wins.
      const int64_t heightA = std::max<int64_t>(needY, client.minimalSize.Y);
      const int64_t widthA = std::max<int64_t>(needX, YLayoutMath::PlasticOuter(client, true, Saturate(heightA)));
      const int64_t widthB = std::max<int64_t>(needX, client.minimalSize.X);
      const int64_t heightB = std::max<int64_t>(needY, YLayoutMath::PlasticOuter(client, false, Saturate(widthB)));
      const uint64_t growthA = uint64_t(std::max<int64_t>(0, widthA - needX) + std::max<int64_t>(0, heightA - needY));
      const uint64_t growthB = uint64_t(std::max<int64_t>(0, widthB - needX) + std::max<int64_t>(0, heightB - needY));
      width = growthA < growthB ? widthA : widthB;
      height = growthA < growthB ? heightA : heightB;
    } else if (client.IsCollapsed()) {
      width = std::max<int64_t>(needX, client.collapsedSize.X);
      height = std::max<int64_t>(needY, client.collapsedSize.Y);
    } else {
      width = std::max<int64_t>(needX, client.minimalSize.X);
      height = std::max<int64_t>(needY, client.minimalSize.Y);
    }
    needX = width + 2 * int64_t(client.effectiveBorder.X);
    needY = height + 2 * int64_t(client.effectiveBorder.Y);
    subtractGaps = false;
  }

  YPoint overlay;
  for (YControl* child : children) {
    if (child->Has(Flag::Visible) && child->Has(Flag::LinkedToParent)) overlay = child->minimalSize;
  }

  if (Has(Flag::CoverChildren)) {
    for (YControl* child : children) {
      if (!child->Has(Flag::Visible) || child->Has(Flag::PlacedByParent) || child->Has(Flag::OverlayControl)) continue;
      const YPoint effective = child->GetEffectiveSize();
      needX = std::max(needX, int64_t(child->position.X) + effective.X);
      needY = std::max(needY, int64_t(child->position.Y) + effective.Y);
      subtractGaps = false;
    }
  }

  if (Has(Flag::PlasticAdaptSize)) {
    int32_t width = Saturate(needX);
    int32_t height = Saturate(needY);
    AdaptPlasticSize(width, height);
    needX = std::max<int64_t>(needX, width);
    needY = std::max<int64_t>(needY, height);
  } else {
    int32_t width = 0;
    int32_t height = 0;
    GetMinimalContentSize(width, height);
    needX = std::max<int64_t>(needX, width);
    needY = std::max<int64_t>(needY, height);
    // Content of both extents occupies the centre: the gaps towards it stay.
    if (width != 0 && height != 0) subtractGaps = false;
  }
  if (subtractGaps) {
    usedX -= int64_t(measure.GapLeft) + measure.GapRight;
    usedY -= int64_t(measure.GapTop) + measure.GapBottom;
  }
  YPoint content{Saturate(usedX + needX), Saturate(usedY + needY)};

  const YPoint frame = MinimalFrameSize(windowStyle, this);
  content = YPoint{std::max(content.X, frame.X), std::max(content.Y, frame.Y)};
  YPoint outer = windowStyle != nullptr ? windowStyle->GetFrameSize(this, content, 1) : content;
  if (IsCollapsed()) {
    if (windowStyle != nullptr) collapsedSize = windowStyle->GetCaptionSize(this);
    outer = YPoint{std::max(outer.X, collapsedSize.X), std::max(outer.Y, collapsedSize.Y)};
  } else if (windowStyle != nullptr && captionType != 0) {
    // The caption bar lies over the window and takes no part in its layouts,
    // but its title and buttons need their widths: a window narrower than
    // its bar gave the title a fraction of its text and laid it under the
    // buttons after it.
    outer.X = std::max(outer.X, windowStyle->GetCaptionSize(this).X);
  }
  outer = YPoint{std::max(outer.X, overlay.X), std::max(outer.Y, overlay.Y)};
  AdjustMinimalSize(outer);
  if (maximalSize.X != INT32_MAX) {
    outer.X = std::min(outer.X, windowStyle != nullptr ? windowStyle->ScaleX(maximalSize.X) : maximalSize.X);
  }
  if (maximalSize.Y != INT32_MAX) {
    outer.Y = std::min(outer.Y, windowStyle != nullptr ? windowStyle->ScaleY(maximalSize.Y) : maximalSize.Y);
  }
  const bool fixed = Has(Flag::FixedSize);
  if (Has(Flag::AutoMinimalWidth) && !fixed) {
    minimalSize.X = outer.X;
  } else {
    outer.X = minimalSize.X;
  }
  if (Has(Flag::AutoMinimalHeight) && !fixed) {
    minimalSize.Y = outer.Y;
  } else {
    outer.Y = minimalSize.Y;
  }
  if (Has(Flag::RatioFromMinimalSize)) layoutRatio = minimalSize;
  if (!Has(Flag::FitToMinimalSize)) return;
  int32_t width = Has(Flag::ShrinkToMinimalX) ? minimalSize.X : std::max(size.X, minimalSize.X);
  int32_t height = Has(Flag::ShrinkToMinimalY) ? minimalSize.Y : std::max(size.Y, minimalSize.Y);
  if (IsRoot() && Has(Flag::ResizableWindow)) {
    const int32_t flags = GetResizeFlags();
    if ((flags & 1) == 0) width = minimalSize.X;
    if ((flags & 2) == 0) height = minimalSize.Y;
  }
  SetSize(width, height);
}

void YControl::AdaptPlasticSize(int32_t& width, int32_t& height) {
  struct Shape {
    int32_t W;
    int32_t H;
  };
  Set(Flag::Plastic);
  const auto heightFor = [this](int32_t w) { return ComputePlasticSize(0, w); };
  const auto widthFor = [this](int32_t h) { return ComputePlasticSize(1, h); };

  YRect area{0, 0, -1, -1};
  double scale = 1.0;
  if (YWindowSystem* system = GetWindowSystem()) {
    area = root != nullptr && HasWindowSystem() ? system->GetWindowWorkArea(root) : system->GetWorkArea(nullptr);
    if (root != nullptr) scale = system->GetScale(root);
  }
  if (scale <= 0.0) scale = 1.0;
  const double sw = std::rint(double(area.GetWidth()) / scale);
  const double sh = std::rint(double(area.GetHeight()) / scale);
  // Without a screen there is no shape to aim at.
  if (sw < 1.0 || sh < 1.0) {
    Clear(Flag::Plastic);
    return;
  }
  const double d = std::min(sw, sh);
  const double ratio = d * double(plasticFactor) / sh;

  int32_t w0 = width;
  int32_t unused = 0;
  GetMinimalContentSize(w0, unused);
  Shape e0{w0, heightFor(w0)};
  YStyleBase* windowStyle = GetStyle();
  const int32_t span = Saturate(int64_t(d));
  const int32_t startA = windowStyle != nullptr ? windowStyle->RemoveBorders(this, false, span) : span;
  const int32_t hA = heightFor(startA);
  Shape ea{widthFor(hA), hA};
  const auto error = [ratio](const Shape& s) {
    const double e = double(s.H) * ratio / double(std::max(s.W, 1));
    return e >= 1.0 ? e : 1.0 / e;
  };
  Shape result = ea;
  for (int32_t trial = 1; trial <= 4; ++trial) {
    int32_t m = Saturate(int64_t(std::rint(double(int64_t(e0.H) + ea.H) * ratio))) / 2;
    Shape t{0, heightFor(m)};
    t.W = widthFor(t.H);
    if (t.W == e0.W || t.W == ea.W) {
      m = Saturate((int64_t(e0.W) + ea.W) / 2);
      t.H = heightFor(m);
      t.W = widthFor(t.H);
    }
    const bool nearerA = error(e0) > error(ea);
    if (trial < 4) {
      (nearerA ? e0 : ea) = t;
    } else {
      result = nearerA ? ea : t;
    }
  }
  width = std::max(width, result.W);
  height = std::max(height, result.H);
  Clear(Flag::Plastic);
}

// ---- rectangle pass ----

void YControl::UpdateRectangles() {
  UpdateBorderSize();
  for (YControlAttachment* attachment : attachments) attachment->OnGeometryChanged();
  YStyleBase* windowStyle = GetStyle();
  if (windowStyle != nullptr) windowStyle->PrepareControl(this);
  Set(Flag::RectanglesValid);
  if (Has(Flag::Visible)) UpdateClientRectangle();

  const YPoint effective = GetEffectiveSize();
  if (parent == nullptr) {
    visibleRect = YRect::FromSize(effective.X, effective.Y);
    return;
  }
  int64_t x = position.X;
  int64_t y = position.Y;
  YRect bounds = parent->visibleRect;
  if (Has(Flag::OverlayControl)) {
    // Relative to the parent's origin.
  } else if (Has(Flag::PlacedByParent)) {
    if (!Has(Flag::IgnoreContentOffset)) {
      x += contentOffset.X;
      y += contentOffset.Y;
    }
    bounds = Intersect(parent->styleClientRect, bounds);
  } else {
    x += int64_t(contentOffset.X) + parent->clientRect.Left;
    y += int64_t(contentOffset.Y) + parent->clientRect.Top;
    bounds = Intersect(parent->clientRect, bounds);
  }
  visibleRect = Moved(Intersect(AtOrigin(x, y, effective), bounds), -x, -y);
}

void YControl::UpdateClientRectangle() {
  YStyleBase* windowStyle = GetStyle();
  if (windowStyle != nullptr) {
    windowStyle->ComputeClientRectangles(this, frameRect, clientRect);
  } else {
    const YPoint effective = GetEffectiveSize();
    frameRect = clientRect = YRect::FromSize(effective.X, effective.Y);
  }
  styleClientRect = clientRect;
  if (parent == nullptr) {
    windowPosition = YPoint{};
  } else {
    int64_t x = int64_t(parent->windowPosition.X) + position.X;
    int64_t y = int64_t(parent->windowPosition.Y) + position.Y;
    const bool placed = Has(Flag::PlacedByParent);
    if (!Has(Flag::OverlayControl)) {
      if (!placed || !Has(Flag::IgnoreContentOffset)) {
        x += contentOffset.X;
        y += contentOffset.Y;
      }
      if (!placed) {
        x += parent->clientRect.Left;
        y += parent->clientRect.Top;
      }
    }
    windowPosition = YPoint{Saturate(x), Saturate(y)};
  }
  if (windowStyle != nullptr) {
    for (YControl* child : children) {
      if (child->IsCollapsed()) child->collapsedSize = windowStyle->GetCaptionSize(child);
    }
  }
  YRect remaining = clientRect;
  for (YLayout* layout : layouts) remaining = layout->Arrange(this, remaining);
  clientRect = remaining;
  frameRect = Intersect(frameRect, clientRect);
  if (clientControl != nullptr) clientControl->SetCellRectangle(clientRect);
}

void YControl::RecalculateRectangles() {
  if (root == nullptr || !root->Has(Flag::LaidOut)) return;
  UpdateRectangles();
  for (YControl* child : children) {
    if (child->Has(Flag::Visible)) child->RecalculateRectangles();
  }
  Set(Flag::RectanglesComputed);
}

void YControl::UpdateLayout() {
  if (root == nullptr || !root->Has(Flag::LaidOut)) return;
  if (IsRoot()) {
    Relayout();
  } else if (Has(Flag::Visible)) {
    Invalidate();
    RecalculateRectangles();
  }
}

// ---- window relayout ----

void YControl::Relayout() {
  if (Has(Flag::RelayoutRunning)) return;
  YControl* window = root != nullptr ? root : this;
  window->Clear(Flag::LaidOut);
  Set(Flag::RelayoutRunning);
  YStyleBase* styleBefore = GetStyle();
  if (HasWindowSystem()) GetWindowSystem()->RefreshScale(this);
  if (controlType != TypeNoBackground && controlType != TypeWindow && controlType != TypeMenu) {
    controlType = TypeWindow;
  }
  bool stateLoaded = false;
  if (Has(Flag::AutoSaveState) && !Has(Flag::StateLoadedOnce)) {
    stateLoaded = !LoadWindowState();
    Set(Flag::StateLoadedOnce);
  }
  if (IsCollapsed()) {
    if (YStyleBase* windowStyle = GetStyle()) collapsedSize = windowStyle->GetCaptionSize(this);
  }
  BuildTabChain();
  if ((Has(Flag::AutoMinimalWidth) || Has(Flag::AutoMinimalHeight)) && !Has(Flag::MinimalSizeComputed)) {
    // The window keeps its own size: a resizable one stays as large as the
    // user made it.
    for (YControl* child : children) {
      if (child->Has(Flag::PlacedByParent) && child->Has(Flag::FitToMinimalSize)) child->ResetFittedClientSizes();
    }
    ComputeMinimalSize();
    Set(Flag::MinimalSizeComputed);
    if (Has(Flag::ResizableWindow)) {
      const int32_t flags = GetResizeFlags();
      Set(Flag::ResizableX, (flags & 1) != 0);
      Set(Flag::ResizableY, (flags & 2) != 0);
    }
  }
  window->Set(Flag::LaidOut);

  const bool mayStayMaximized = IsRoot() && (styleFlags & 2) != 0 && !IsCollapsed() && Has(Flag::ResizableX) &&
                                Has(Flag::ResizableY);
  if (!mayStayMaximized && HasWindowSystem() && GetWindowSystem()->IsWindowMaximized(window) &&
      (Has(Flag::ResizableX) || Has(Flag::ResizableY))) {
    window->ReleaseCapture();
    GetWindowSystem()->RestoreWindow(window);
    resizeEdges = 0;
    Clear(Flag::MovingWindow);
  }

  if (Has(Flag::MoveToScreenCenter)) {
    YWindowSystem* system = GetWindowSystem();
    // A window with an owner opens over it (the file windows, the sub-windows
    // of an editor), not at the screen's centre, away from an editor that
    // may lie anywhere; a window without one is centred on the screen.
    if (!(stateLoaded && Has(Flag::StateLoaded)) && system != nullptr && !CentreOverOwner()) {
      const YRect area = owner != nullptr ? system->GetWindowWorkArea(owner) : system->GetWorkArea(nullptr);
      const YPoint effective = GetEffectiveSize();
      const int64_t x = (int64_t(area.Left) + area.Right) / 2 - effective.X / 2;
      const int64_t y = (int64_t(area.Top) + area.Bottom) / 2 - effective.Y / 2;
      const YPoint centred{Saturate(std::max<int64_t>(0, x)), Saturate(std::max<int64_t>(0, y))};
      if (HasWindowSystem()) {
        system->SetWindowPosition(this, centred);
        position = centred;
      }
    }
    Clear(Flag::MoveToScreenCenter);
  }

  if (GetStyle() != styleBefore) {
    Clear(Flag::RelayoutRunning);
    Relayout();
    return;
  }
  RecalculateRectangles();
  Clear(Flag::RelayoutRunning);
  Invalidate();
  if (HasWindowSystem()) SyncNativeWindowRectangle();
  UpdateCursor();
}

// ---- sizes ----

void YControl::SetSize(int32_t width, int32_t height) {
  if (size == YPoint{width, height}) return;
  size = YPoint{width, height};
  if (!IsRoot()) {
    if (root == nullptr || !root->Has(Flag::LaidOut)) return;
    if (Has(Flag::PlacedByParent) && parent != nullptr) {
      parent->RecalculateRectangles();
      parent->Invalidate();
    } else {
      Invalidate();
    }
    return;
  }
  if (Has(Flag::LaidOut)) Relayout();
  if (!HasWindowSystem()) return;
  const YRect area = GetWindowSystem()->GetWindowWorkArea(this);
  size = YPoint{Saturate(std::min<int64_t>(width, area.GetWidth())),
                Saturate(std::min<int64_t>(height, area.GetHeight()))};
  if (Has(Flag::LaidOut)) SyncNativeWindowRectangle();
}

void YControl::ResizeTo(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) {
    size = minimalSize;
  } else {
    if (size == YPoint{width, height}) return;
    if (!IsCollapsed()) size = YPoint{std::max(width, minimalSize.X), std::max(height, minimalSize.Y)};
  }
  UpdateLayout();
}

void YControl::FitToContent(bool resize) {
  const YPoint before = GetEffectiveSize();
  if (Has(Flag::FitToMinimalSize)) size = YPoint{};
  Clear(Flag::MinimalSizeComputed);
  LayoutHold hold(root != nullptr ? root : this);
  ComputeMinimalSize();
  if (!resize) return;
  const YPoint after = GetEffectiveSize();
  SetSize(std::max(before.X, after.X), std::max(before.Y, after.Y));
}

void YControl::SetFixedSize(int32_t width, int32_t height) {
  Clear(Flag::AutoMinimalWidth);
  Clear(Flag::AutoMinimalHeight);
  Set(Flag::FixedSize);
  Clear(Flag::ResizableWindow);
  Clear(Flag::ResizableX);
  Clear(Flag::ResizableY);
  SetSize(width, height);
  minimalSize = size;
}

void YControl::SyncNativeWindowRectangle() {
  int32_t expected = 0;
  if (!nativeSizeLock.compare_exchange_strong(expected, 1)) return;
  NativeSizeGuard guard(nativeSizeLock);
  if (!HasWindowSystem()) return;
  const YPoint entry = size;
  int64_t x0 = position.X;
  int64_t y0 = position.Y;
  int64_t x1 = x0 + size.X - 1;
  int64_t y1 = y0 + size.Y - 1;
  const YRect area = GetWindowSystem()->GetWindowWorkArea(this);
  if (size.X > area.GetWidth() || size.Y > area.GetHeight()) {
    MoveInto(x0, x1, area.Left, area.Right);
    MoveInto(y0, y1, area.Top, area.Bottom);
  }
  int64_t width = x1 - x0 + 1;
  int64_t height = y1 - y0 + 1;
  const int32_t granularity = YWindows::GetSizeGranularity();
  if (granularity >= 2) {
    width = (width + granularity - 1) / granularity * granularity;
    height = (height + granularity - 1) / granularity * granularity;
  }
  const YPoint result{Saturate(width), Saturate(height)};
  if (result != size) size = result;
  GetWindowSystem()->SetWindowRectangle(this, AtOrigin(x0, y0, size));
  OnWindowSizeApplied(size, size);
  // A host may answer the notice at once with a size of its own (a VST 3
  // host's onSize from inside resizeView): that size, set while this pass
  // held the native window, is the one the native window takes.
  if (size != result) {
    GetWindowSystem()->SetWindowRectangle(this, AtOrigin(x0, y0, size));
    OnWindowSizeApplied(result, size);
  }
  if (size != entry) UpdateLayout();
}

YPoint YControl::GetScreenSize() const {
  YWindowSystem* system = GetWindowSystem();
  if (system == nullptr) return YPoint{};
  const bool rooted = root != nullptr && HasWindowSystem();
  const YRect area = rooted ? system->GetWindowWorkArea(root) : system->GetWorkArea(nullptr);
  double scale = rooted ? system->GetScale(root) : 1.0;
  if (scale <= 0.0) scale = 1.0;
  return YPoint{Saturate(int64_t(std::lround(double(area.GetWidth()) / scale))),
                Saturate(int64_t(std::lround(double(area.GetHeight()) / scale)))};
}
