#include "dsp/YFilterSectionArray.h"

#include <memory>

void YFilterSectionArray::Resize(int32_t count, bool allowShrink) {
  if (count < GetCount()) {
    if (allowShrink) Truncate(count, false);
    return;
  }
  while (GetCount() < count) Add(std::make_unique<YFilterSection>());
}
