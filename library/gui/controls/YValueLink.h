#pragma once
// YValueLink: a control's value of one plain type (a state byte, a selected
// index, a colour, a column width) kept either in the link's own storage or
// in an outside variable that the control's owner links in. Reads and writes
// go through the variable in use; a write marks the link as having a value.
//
// Setting a link from another one (Assign) follows one rule that every
// control taking its value this way shares:
//   1. the other points at an outside variable: use that variable from now
//      on (has-value set);
//   2. the other uses its own storage and has a value: write that value into
//      the variable in use, own or outside (has-value set);
//   3. the other uses its own storage without a value: go back to the own
//      storage, whose value is kept.
// A change is a new variable in cases 1 and 3 or a different value in case 2.
//
// YLinkedValue is the same type under the other name the controls use.

#include <utility>

template <class T>
class YValueLink {
 public:
  // The own storage with a default-made value and no value set.
  YValueLink() noexcept : InUse(&Own) {}
  // The own storage holding value, which counts as set.
  explicit YValueLink(T value) : Own(std::move(value)), InUse(&Own), Set(true) {}
  // A link to an outside variable (which outlives every link to it).
  static YValueLink Outside(T* variable) {
    YValueLink link;
    link.InUse = variable;
    link.Set = true;
    return link;
  }

  // Built from a source: its outside variable, or an own storage of its own
  // that takes the source's value only when the source has one.
  YValueLink(const YValueLink& source) : InUse(&Own), Set(source.Set) {
    if (source.IsOutside()) {
      InUse = source.InUse;
    } else if (source.Set) {
      Own = source.Own;
    }
  }
  YValueLink& operator=(const YValueLink& source) {
    Assign(source);
    return *this;
  }

  // The rule above; true when the value in use changed.
  bool Assign(const YValueLink& source) {
    if (&source == this) return false;
    if (source.IsOutside()) {
      const bool changed = InUse != source.InUse;
      InUse = source.InUse;
      Set = true;
      return changed;
    }
    if (source.Set) {
      const bool changed = !(*InUse == source.Own);
      *InUse = source.Own;
      Set = true;
      return changed;
    }
    const bool changed = IsOutside();
    InUse = &Own;
    return changed;
  }

  const T& Get() const { return *InUse; }
  // Writes the variable in use and marks the value as set.
  void Put(T value) {
    *InUse = std::move(value);
    Set = true;
  }
  bool IsOutside() const { return InUse != &Own; }
  bool HasValue() const { return Set; }
  // The variable in use (the own storage or the outside variable).
  T* GetVariable() const { return InUse; }

 private:
  T Own{};
  T* InUse;
  bool Set = false;
};

template <class T>
using YLinkedValue = YValueLink<T>;
