#pragma once
// YFilterSectionArray: the equalizer designer's list of heap sections, owned.
// Its pointers can go straight to the indirect IIR chain driver.

#include <cstdint>

#include "core/YPointerArray.h"
#include "kernels/YFilterSection.h"

class YFilterSectionArray : public YPointerArray<YFilterSection> {
 public:
  // Grows to count by appending fresh sections (coefficients zero, no band,
  // both channel switches on); a smaller count truncates only with
  // allowShrink. Set-up: growing allocates.
  void Resize(int32_t count, bool allowShrink);
  // Nothing when count exceeds the current count; otherwise removes the
  // sections from max(count, 0) on (deleting them, or with detach only
  // forgetting them) and the capacity follows the count: up to 2 exact, else
  // the next power of two, none at 0.
  void Truncate(int32_t count, bool detach) { SetCount(count, detach); }
};
