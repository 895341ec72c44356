#include "core/YArray.h"

#include <new>

#include "core/YException.h"

void YArrayDetail::ThrowIndexError() { ThrowException("Index out of range."); }

void YArrayDetail::ThrowTooLong() { throw std::bad_array_new_length(); }

void SortDoubleArray(double* data, int32_t count) {
  // The right element goes first only when it is smaller by more than 1e-10.
  StableSort(data, count, [](double left, double right) { return left - right > 1e-10; });
}
