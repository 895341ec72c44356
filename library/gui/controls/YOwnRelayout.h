#pragma once
// The re-layout after a control changed the arrangement of its own children
// (a splitter's sizes, a tab set's shown page): a top-level control lays out
// its window again, a child repaints and recomputes its subtree; nothing
// before the window's first layout.

#include "gui/YControl.h"

inline void RelayoutOwnArrangement(YControl* control) {
  if (control->root == nullptr || !control->root->Has(YControl::Flag::LaidOut)) return;
  if (control->IsRoot()) {
    control->Relayout();
    return;
  }
  control->Invalidate();
  control->RecalculateRectangles();
}
