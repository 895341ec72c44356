#pragma once
// YPresetDropTree: the preset window's folder tree as a drop target. A
// preset dragged from the window's list ("preset" drags only) selects the
// folder under the pointer as it passes, without refilling the list, and
// dropped there moves into that folder of the store
// (YPresetManager::MovePresetToFolder).

#include "gui/presets/YPresetTree.h"

class YPresetWindow;

class YPresetDropTree : public YPresetTree {
 public:
  YPresetDropTree(YPresetWindow* window, YControl* parent, const YString& name);

  bool OnDragOver(YControl* source, const YString& name, YPoint point) override;
  // True when the drop hit a row.
  bool OnDrop(YControl* source, const YString& name, YPoint point) override;

  YPresetWindow* Window;
};
