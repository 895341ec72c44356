// Invalidation and the paint pass. Requests collect in per-control pending
// rectangles and in one dirty bounding box per window; the window system
// turns the box into a native paint, and the pass hands the pending areas
// down the tree and paints what has something to repaint.

#include <algorithm>

#include "core/YCriticalSection.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "graphics/YClipGuard.h"
#include "graphics/YControlDrawer.h"
#include "graphics/YStyleBase.h"
#include "gui/YControl.h"
#include "gui/YWindowPainter.h"
#include "windows/YWindowSystem.h"

namespace {

// The one lock of every pending, current and dirty record of the process.
YCriticalSection PaintRequestLock;

YRect Overlap(const YRect& a, const YRect& b) {
  return YRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

bool Inside(const YRect& r, const YRect& p) {
  return r.Left >= p.Left && r.Top >= p.Top && r.Right <= p.Right && r.Bottom <= p.Bottom;
}

YRect Moved(const YRect& r, YPoint by) { return YRect{r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y}; }

bool HasNoArea(const YControl& control) {
  const YPoint effective = control.GetEffectiveSize();
  return effective.X <= 0 || effective.Y <= 0 || !control.IsEffectivelyVisible();
}

int64_t AreaOf(const YRect& r) { return r.IsEmpty() ? 0 : int64_t(r.Right - r.Left + 1) * (r.Bottom - r.Top + 1); }

// Whether the rectangles overlap or share an edge.
bool Touch(const YRect& a, const YRect& b) {
  return a.Left <= b.Right + 1 && b.Left <= a.Right + 1 && a.Top <= b.Bottom + 1 && b.Top <= a.Bottom + 1;
}

}  // namespace

// ---- the painter ----

void YWindowPainter::Region::Add(const YRect& rect) {
  if (rect.IsEmpty()) return;
  YRect joined = rect;
  // Every rectangle the growing one touches joins it, until none is left.
  for (int32_t i = 0; i < Count;) {
    if (!Touch(Rects[i], joined)) {
      ++i;
      continue;
    }
    joined = UniteRects(joined, Rects[i]);
    Rects[i] = Rects[--Count];
    i = 0;
  }
  if (Count < Size) {
    Rects[Count++] = joined;
    return;
  }
  int32_t best = 0;
  int64_t growth = INT64_MAX;
  for (int32_t i = 0; i < Count; ++i) {
    const int64_t grown = AreaOf(UniteRects(Rects[i], joined)) - AreaOf(Rects[i]);
    if (grown < growth) {
      growth = grown;
      best = i;
    }
  }
  const YRect united = UniteRects(Rects[best], joined);
  Rects[best] = Rects[--Count];
  Add(united);
}

YRect YWindowPainter::Region::Part(const YRect& rect) const {
  YRect part = YRect::Empty();
  for (int32_t i = 0; i < Count; ++i) {
    const YRect inside = Overlap(rect, Rects[i]);
    if (!inside.IsEmpty()) part = UniteRects(part, inside);
  }
  return part;
}

bool YWindowPainter::AddPaintRectangle(YControl* control, const YRect& rect) {
  YControl* window = control->root;
  // The root's own request may lie inside the box of its children's.
  if (window == control) Pending.Add(rect);
  if (control->pendingPaint && Inside(rect, control->pendingRect)) return false;
  control->pendingRect = control->pendingPaint ? UniteRects(control->pendingRect, rect) : rect;
  control->pendingPaint = true;
  if (AddToRoot == 0 || window == nullptr || window == control) return true;
  const YRect inRoot = Overlap(Moved(rect, control->windowPosition), window->visibleRect);
  Pending.Add(inRoot);
  if (window->pendingPaint && Inside(inRoot, window->pendingRect)) return true;
  window->pendingRect = window->pendingPaint ? UniteRects(window->pendingRect, inRoot) : inRoot;
  window->pendingPaint = true;
  return true;
}

uint8_t YWindowPainter::TextShadowOf(YControl* control) {
  if (!control->Has(YControl::Flag::StyleDrawerQuery)) return 0;
  YStyleBase* style = control->GetStyle();
  return style != nullptr ? style->GetTextShadowAlpha(control) : 0;
}

void YWindowPainter::PaintControl(YControl* control, const YRect& clip) {
  if (control->controlType == 0) return;  // the "empty" look paints nothing of its own
  YDrawer* target = control->GetWindowSystem()->GetDrawer(control->root);
  if (target == nullptr) return;
  uint8_t state = 0;
  control->GetVisualState(state);
  const YPoint effective = control->GetEffectiveSize();
  YControlDrawer drawer(target, control->windowPosition, effective.X, effective.Y, control, state, control->GetStyle(),
                        TextShadowOf(control), control->GetFontIndex());
  target->SetClipRect(Moved(clip, control->windowPosition));
  // A collapsed control shows only its frame and caption.
  if (control->Paint(drawer) && !control->IsCollapsed()) control->PaintContent(drawer);
}

YControlDrawer* YWindowPainter::CreateControlDrawer(YControl* control) {
  uint8_t state = 0;
  control->GetVisualState(state);
  return new YControlDrawer(nullptr, YPoint{}, 0, 0, control, state, control->GetStyle(), TextShadowOf(control),
                            control->GetFontIndex());
}

void YWindowPainter::DeleteControlDrawer(YControlDrawer* drawer) { delete drawer; }

// ---- requests ----

bool YControl::Paint(YDrawer& drawer) {
  YStyleBase* windowStyle = GetStyle();
  return windowStyle != nullptr && windowStyle->PaintControlBackground(this, drawer);
}

void YControl::Invalidate(const YRect* rect) { InvalidateRectangle(rect != nullptr ? *rect : visibleRect); }

void YControl::InvalidateAll() {
  const YPoint effective = GetEffectiveSize();
  AddPaintRectangle(YRect::FromSize(effective.X, effective.Y));
}

bool YControl::IsFullRepaint() const {
  const YControl* window = root != nullptr ? root : this;
  return window->Has(Flag::FullRepaint) || window->repaintAllOnce;
}

void YControl::InvalidateRectangle(const YRect& rect) {
  if (root == nullptr || !root->Has(Flag::LaidOut) || !root->Has(Flag::HasNativeWindow)) return;
  if (HasNoArea(*this)) return;
  if (root->Has(Flag::FullRepaint)) {
    YLocker hold(&PaintRequestLock);
    root->dirty = true;
    return;
  }
  const YRect r = Overlap(rect, visibleRect);
  if (!AddPaintRectangle(r)) return;
  const YRect w{windowPosition.X + r.Left, windowPosition.Y + r.Top, windowPosition.X + r.Right + 1,
                windowPosition.Y + r.Bottom + 1};
  YLocker hold(&PaintRequestLock);
  if (!root->dirty) {
    root->dirty = true;
    root->dirtyRegion = w;
  } else {
    root->dirtyRegion = UniteRects(root->dirtyRegion, w);
  }
  if (root->painter != nullptr) root->painter->Dirty.Add(YRect{w.Left, w.Top, w.Right - 1, w.Bottom - 1});
}

bool YControl::AddPaintRectangle(const YRect& rect) {
  if (rect.IsEmpty() || root == nullptr || root->painter == nullptr || root->Has(Flag::FullRepaint)) return false;
  YLocker hold(&PaintRequestLock);
  return root->painter->AddPaintRectangle(this, rect);
}

void YControl::FlushDirtyRegion() {
  YControl* window = root != nullptr ? root : this;
  if (!window->HasWindowSystem()) return;
  YLocker hold(&PaintRequestLock);
  if (!window->dirty) return;
  window->dirty = false;
  YWindowSystem* system = window->GetWindowSystem();
  YWindowPainter::Region* apart = window->painter != nullptr ? &window->painter->Dirty : nullptr;
  if (window->IsFullRepaint()) {
    system->InvalidateWindowRectangle(window, YRect{0, 0, window->size.X, window->size.Y});
  } else if (apart != nullptr && apart->Count > 0) {
    // Each of the region's rectangles apart, so that the window system shows
    // only them (right and bottom exclusive, as it takes them).
    for (int32_t i = 0; i < apart->Count; ++i) {
      const YRect& r = apart->Rects[i];
      system->InvalidateWindowRectangle(window, YRect{r.Left, r.Top, r.Right + 1, r.Bottom + 1});
    }
  } else {
    // The window system takes the region right and bottom exclusive.
    system->InvalidateWindowRectangle(window, window->dirtyRegion);
  }
  window->dirtyRegion = YRect::Empty();
  if (apart != nullptr) apart->Count = 0;
}

void YControl::UpdateWindowNow() {
  if (root == nullptr || !root->Has(Flag::LaidOut) || !root->HasWindowSystem()) return;
  root->FlushDirtyRegion();
  GetWindowSystem()->UpdateWindow(root);
}

void YControl::SetWindowPainter(YWindowPainter* newPainter) {
  if (newPainter == painter) return;
  delete painter;
  painter = newPainter;
}

// ---- the paint pass ----

void YControl::PerformPaintDispatch() {
  const bool painted = YGuard("YControl::PerformPaintDispatch", false, [&] {
    if (!IsFullRepaint()) CollectDirtyRegion(nullptr);
    DispatchPaint();
    return true;
  });
  if (painted) {
    repaintAllOnce = false;
    return;
  }
  // The areas collected for this pass are gone; a framebuffer that kept the
  // last frame would keep stale pixels, so the next pass repaints it all.
  YLocker hold(&PaintRequestLock);
  repaintAllOnce = true;
  dirty = true;
}

void YControl::CollectDirtyRegion(const YRect* parentPart) {
  if (IsFullRepaint()) return;
  YLocker hold(&PaintRequestLock);
  currentPaint = pendingPaint;
  currentRect = pendingRect;
  // The root's area in its separate rectangles, where the painter kept them.
  const YWindowPainter::Region* region = nullptr;
  if (root == this && painter != nullptr) {
    painter->Current = painter->Pending;
    painter->Pending.Count = 0;
    if (currentPaint && painter->Current.Count > 0) region = &painter->Current;
  }
  if (parentPart != nullptr) {
    currentRect = currentPaint ? UniteRects(currentRect, *parentPart) : *parentPart;
    currentPaint = true;
  }
  for (YControl* child : children) {
    if (HasNoArea(*child)) {
      child->pendingPaint = child->currentPaint = false;
      child->pendingRect = YRect::Empty();
      continue;
    }
    const YPoint o = child->GetOriginInParent();
    const YPoint effective = child->GetEffectiveSize();
    const YRect box{o.X, o.Y, o.X + effective.X - 1, o.Y + effective.Y - 1};
    const YRect s = !currentPaint       ? YRect::Empty()
                    : region != nullptr ? region->Part(Overlap(box, currentRect))
                                        : Overlap(box, currentRect);
    if (s.IsEmpty()) {
      child->CollectDirtyRegion(nullptr);
    } else {
      const YRect local = Moved(s, YPoint{-o.X, -o.Y});
      child->CollectDirtyRegion(&local);
    }
  }
  pendingPaint = false;
  pendingRect = YRect::Empty();
}

void YControl::DispatchPaint() {
  if (HasNoArea(*this)) return;
  YStyleBase* windowStyle = GetStyle();
  if (windowStyle != nullptr) windowStyle->PrepareControl(this);
  YWindowPainter* windowPainter = root != nullptr ? root->painter : nullptr;
  if (windowPainter != nullptr) {
    if (IsFullRepaint()) {
      if (!visibleRect.IsEmpty()) windowPainter->PaintControl(this, visibleRect);
    } else if (currentPaint && root == this && windowPainter->Current.Count > 0) {
      for (int32_t i = 0; i < windowPainter->Current.Count; ++i) {
        const YRect r = Overlap(Overlap(windowPainter->Current.Rects[i], currentRect), visibleRect);
        if (!r.IsEmpty()) windowPainter->PaintControl(this, r);
      }
    } else if (currentPaint) {
      const YRect r = Overlap(currentRect, visibleRect);
      if (!r.IsEmpty()) windowPainter->PaintControl(this, r);
    }
  }
  for (YControl* child : children) child->DispatchPaint();
}
