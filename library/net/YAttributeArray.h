#pragma once
// YAttributeArray: a growable array of name and value records taken from the
// settings tree's attribute pool (YXmlAttribute records, used here outside
// any node's attribute list). It owns its records: clearing the array gives
// them back to the pool. The HTTP stream keeps its form fields, request
// headers and reply headers in such arrays.
//
// Sort orders the records by name hash, then by the case- and
// accent-insensitive comparison of the names; equal names keep their order.
// FindSorted searches a sorted array by that order.

#include <cstdint>

#include "core/YPointerArray.h"
#include "core/YString.h"
#include "core/YVariant.h"
#include "system/YXmlNode.h"

class YAttributeArray : public YPointerSlots<YXmlAttribute> {
 public:
  YAttributeArray() noexcept = default;
  // Clear(false, true).
  ~YAttributeArray();

  // Appends a record from the pool and takes it over (it goes back to the
  // pool if the array cannot grow). Returns its index.
  int32_t Add(YXmlAttribute* record);
  // A new record with the name and value, appended.
  int32_t Add(const YString& name, const YVariant& value);
  int32_t Add(const YString& name, const YString& text) { return Add(name, YVariant(text)); }

  // Empties every slot; unless keepRecords the records go back to the pool
  // (keepRecords leaves them to whoever else holds them). With freeArray the
  // storage is freed too.
  void Clear(bool keepRecords, bool freeArray) noexcept;

  // Stable sort by the order above.
  void Sort();
  // The index of the first record named name (equal hash and equal name) in
  // the sorted array, or -1.
  int32_t FindSorted(const YString& name) const;

  const YHashedName& GetName(int32_t index) const { return (*this)[index]->GetName(); }
  const YVariant& GetValue(int32_t index) const { return (*this)[index]->GetValue(); }
};
