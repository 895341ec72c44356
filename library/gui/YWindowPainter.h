#pragma once
// YWindowPainter: a window's paint agent. It records the areas controls ask
// to have repainted and paints one control at a time through a control
// drawer built on the stack, so a paint pass allocates nothing. The window
// owns its painter and deletes it when it is replaced or the window goes.
// The operations keep their fixed order; the destructor comes last, so a
// window can delete a painter of any kind.

#include <cstdint>

#include "core/YGraphicsTypes.h"

class YControl;
class YDrawer;
class YControlDrawer;

class YWindowPainter {
 public:
  YWindowPainter() = default;
  YWindowPainter(const YWindowPainter&) = delete;
  YWindowPainter& operator=(const YWindowPainter&) = delete;

  // Stores a pointer nothing here reads (a window system's own record).
  virtual void SetValue(void* value) { Value = value; }
  // Called by the rectangle pass; nothing to do here.
  virtual void OnGeometryChanged(YControl* /*control*/) {}
  // Records a request of the control (control coordinates), and its part in
  // the root's pending rectangle. The caller holds the paint-request lock.
  // False when the area lies inside the control's pending rectangle.
  virtual bool AddPaintRectangle(YControl* control, const YRect& rect);
  // Paints one control clipped to the rectangle (control coordinates).
  virtual void PaintControl(YControl* control, const YRect& clip);
  // A drawer for style queries outside a paint pass (no target, no size);
  // the caller gives it back with DeleteControlDrawer.
  virtual YControlDrawer* CreateControlDrawer(YControl* control);
  virtual void DeleteControlDrawer(YControlDrawer* drawer);
  // Called when a control is hidden; nothing to do here.
  virtual void OnVisibilityChanged(YControl* /*control*/) {}
  virtual void Reserved() {}
  virtual ~YWindowPainter() = default;

  // The text-shadow strength a control's drawer gets: the style's answer for
  // the control when it asks its style, else 0.
  static uint8_t TextShadowOf(YControl* control);

  void* Value = nullptr;
  // Requests are added to the root's pending rectangle as well.
  uint8_t AddToRoot = 1;

  // The root's pending area as a few rectangles (root coordinates, inclusive)
  // beside its one bounding rectangle, and the area of the pass running: a
  // pass repaints the root and its children only inside them, so two meters
  // at the window's sides do not repaint all that lies between them.
  struct Region {
    static constexpr int32_t Size = 4;
    YRect Rects[Size];
    int32_t Count = 0;
    // Joins the rectangle to one it touches or overlaps, else keeps it apart;
    // with no room left, to the one whose box grows least.
    void Add(const YRect& rect);
    // The box of the rectangle's parts inside the area (empty when none).
    YRect Part(const YRect& rect) const;
  };
  Region Pending, Current;
  // The window's dirty region as the same few rectangles (window
  // coordinates, inclusive), beside its bounding box: the flush hands each
  // to the window system, which paints and shows them apart.
  Region Dirty;
};
