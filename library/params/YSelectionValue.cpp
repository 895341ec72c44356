#include "params/YSelectionValue.h"

#include "core/YCharFilter.h"
#include "core/YStringCompare.h"
#include "platform/YPlatformNumbers.h"

YSelectionValue::YSelectionValue(const YValueStore& store, int32_t count, const char* const* const* names,
                                 int32_t defaultIndex) noexcept
    : YValue(true), Count(count), DefaultIndex(defaultIndex), Store(store), Names(names) {}

YString YSelectionValue::GetItemName(int32_t index) const {
  if (index < 0 || index >= Count || !Names || !*Names) return YString();
  return YValueText::Borrow((*Names)[index]);
}

int32_t YSelectionValue::FindItem(YTextView text) const {
  if (!Names || !*Names) return -1;
  for (int32_t i = 0; i < Count; ++i) {
    const YString name = YValueText::Borrow((*Names)[i]);
    if (CompareNoCase(name.View(), text) == 0) return i;
  }
  return -1;
}

void YSelectionValue::FromString(YTextView text) {
  FromDisplayText(text);
  Clamp();
}

bool YSelectionValue::Write(int32_t index) {
  Store.MarkChanged();
  if (GetIndex() == index) return false;
  Store.Get<int32_t>() = index;
  return true;
}

bool YSelectionValue::ResetToDefault() {
  const bool changed = Write(DefaultIndex);
  Clamp();
  return changed;
}

const YCharFilter& YSelectionValue::GetCharacterFilter() const { return YCharFilter::Any; }

bool YSelectionValue::FromDisplayText(YTextView text) {
  const int32_t index = FindItem(text);
  if (index < 0) return false;
  return Write(index);
}

void YSelectionValue::Clamp() {
  int32_t& index = Store.Get<int32_t>();
  if (Count <= 0) {
    index = 0;
    Store.MarkChanged();
  } else if (index < 0) {
    index = 0;
    Store.MarkChanged();
  } else if (index >= Count) {
    index = Count - 1;
    Store.MarkChanged();
  }
}

bool YSelectionValue::Move(int64_t items) {
  const int32_t before = GetIndex();
  int64_t target = int64_t(before) + items;
  // Far moves stop at the ends of the table anyway.
  if (target < -1) target = -1;
  if (target > int64_t(Count)) target = Count;
  Store.MarkChanged();
  Store.Get<int32_t>() = int32_t(target);
  Clamp();
  return GetIndex() != before;
}

bool YSelectionValue::StepCoarse(int32_t count, int32_t) { return Move(count); }

bool YSelectionValue::Step(int32_t delta) {
  const int64_t magnitude = delta < 0 ? -int64_t(delta) : int64_t(delta);
  const int64_t items = magnitude / 4 > 1 ? magnitude / 4 : 1;
  return Move(delta > 0 ? items : delta < 0 ? -items : 0);
}

double YSelectionValue::GetNormalized() const {
  if (Count < 2) return 0.0;
  int32_t index = GetIndex();
  if (index < 0) index = 0;
  if (index > Count - 1) index = Count - 1;
  return double(index) / double(Count - 1);
}

int32_t YSelectionValue::IndexAt(double x) const {
  int32_t index = PlatformRoundToInt32(double(Count) * x - 0.5);
  if (index > Count - 1) index = Count - 1;
  if (index < 0) index = 0;
  return index;
}

bool YSelectionValue::SetNormalized(double x) {
  const bool changed = Write(IndexAt(x));
  Clamp();
  return changed;
}

double YSelectionValue::TextToNormalized(YTextView text) const {
  const int32_t index = FindItem(text);
  if (Count < 2 || index < 0) return 0.0;
  return double(index) / double(Count - 1);
}
