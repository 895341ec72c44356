// Members of YBasicString; compiled inside YString.cpp.
#include "core/YNumberText.h"

// The decimal reading of the whole text (commas count as points).
template <int N>
double YBasicString<N>::ToDouble() const {
  return ReadDouble(View());
}
