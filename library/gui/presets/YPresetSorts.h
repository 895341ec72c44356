#pragma once
// The small ordered lists of the preset windows: name sorts of record
// pointers, node pointers and a linked list, a sorted insert of named values
// and a removal by index. Names compare without regard to case and accents
// (CompareNoCase); the array sorts are YArray's stable merge sort, so equal
// names keep their order.

#include <cstdint>

#include "core/YArray.h"
#include "core/YString.h"
#include "core/YStringCompare.h"
#include "system/YXmlSearch.h"

// A name with a number, as the preset tree's sorted lists keep them.
struct YNamedValue {
  YString Name;
  int32_t Value = 0;
};
template <>
struct YIsRelocatable<YNamedValue> : std::true_type {};

// Records with a text member Name.
template <class T, int N>
void SortByName(YArray<T*, N>& list) {
  list.Sort([](const T* left, const T* right) { return CompareNoCase(left->Name.View(), right->Name.View()) > 0; });
}

// Objects with Compare(other): a later one goes first only when the earlier
// one's comparison with it is above 0.
template <class T, int N>
void SortByCompare(YArray<T*, N>& list) {
  list.Sort([](const T* left, const T* right) { return left->Compare(*right) > 0; });
}

// Nodes by their "Name" attribute (missing: the empty text).
template <int N>
void SortByNameAttribute(YArray<YXmlNode*, N>& list) {
  static const YHashedName key = YHashedName::FromAscii("Name");
  list.Sort(
      [](const YXmlNode* left, const YXmlNode* right) { return CompareNodesByAttribute(key, *left, *right) > 0; });
}

// A doubly linked list of records with Name, Previous and Next: exchange
// passes forward, then backward, until a whole round moves nothing. first
// and last follow the records that end up at the ends.
template <class T>
void SortLinkedByName(T*& first, T*& last) {
  if (first == nullptr || first == last) return;
  // Swaps a with its successor b.
  const auto swapNext = [&first, &last](T* a) {
    T* b = a->Next;
    T* before = a->Previous;
    T* after = b->Next;
    if (before != nullptr)
      before->Next = b;
    else
      first = b;
    if (after != nullptr)
      after->Previous = a;
    else
      last = a;
    b->Previous = before;
    b->Next = a;
    a->Previous = b;
    a->Next = after;
  };
  const auto below = [](const T* a, const T* b) { return CompareNoCase(a->Name.View(), b->Name.View()) < 0; };
  for (bool moved = true; moved;) {
    moved = false;
    for (T* record = first; record != nullptr && record->Next != nullptr;) {
      if (below(record->Next, record)) {
        swapNext(record);
        moved = true;
      } else {
        record = record->Next;
      }
    }
    if (!moved) break;
    for (T* record = last->Previous; record != nullptr;) {
      if (below(record->Next, record)) {
        swapNext(record);
        moved = true;
        record = record->Previous->Previous;
      } else {
        record = record->Previous;
      }
    }
  }
}

// Before the first element whose name is not below the new one (an equal
// name stays after it); returns the index used.
template <int N>
int32_t InsertSortedByName(YArray<YNamedValue, N>& list, const YNamedValue& pair) {
  return list.InsertSorted(pair, [](const YNamedValue& a, const YNamedValue& b) {
    return CompareNoCase(a.Name.View(), b.Name.View());
  });
}

// Removes the owned record at the index, deleting it unless retained; with
// shrink the storage follows the count. A bad index raises "Index out of
// range." and changes nothing.
template <class T, int N>
void RemoveAt(YArray<T*, N>& list, int32_t index, bool retain, bool shrink) {
  T* record = list[index];
  list.RemoveAt(index, false, shrink);
  if (!retain) delete record;
}
