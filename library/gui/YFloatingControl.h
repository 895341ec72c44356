#pragma once
// YFloatingControl: the record of a control that left its parent for a
// window of its own (YControl::FloatControl) and can come back to where it
// was (YControl::DockControl). Owned by whoever floats the control.

#include <cstdint>

#include "core/YGraphicsTypes.h"

class YControl;
class YLayout;

struct YFloatingControl {
  // The floated control while it floats, else none.
  YControl* Control = nullptr;
  YControl* Parent = nullptr;
  YLayout* Layout = nullptr;
  // The control's index in that layout's list, -1 when absent.
  int32_t Index = -1;
  int32_t Look = 0;
  int32_t CaptionType = 0;
  bool WasVisible = false;
  bool WasClientControl = false;
  // The floating window's rectangle when it was last docked.
  bool HasRectangle = false;
  YRect Rectangle = YRect::Empty();
};
