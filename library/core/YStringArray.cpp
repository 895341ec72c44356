#include "core/YStringArray.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/YException.h"
#include "core/YNumberText.h"
#include "core/YStringCompare.h"

namespace {

constexpr int32_t WholeText = 2147483647;

// Relocates `count` strings by copying their bytes; no reference count moves.
void MoveStrings(YString* target, const YString* source, int32_t count) {
  if (count > 0)
    std::memmove(static_cast<void*>(target), static_cast<const void*>(source), sizeof(YString) * size_t(count));
}

// Sets a slot whose bytes are stale (or uninitialised) to the empty literal.
void ResetSlot(YString* slot) { new (slot) YString(); }

// Smallest power of two not below n (n >= 1).
int32_t PowerOfTwoAtLeast(int32_t n) {
  int32_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

// The capacity that fits `count` elements: the count itself up to 2, else the
// next power of two. Also the capacity of a copy.
int32_t FittingCapacity(int32_t count) { return count <= 2 ? count : PowerOfTwoAtLeast(count); }

[[noreturn]] void ThrowIndexOutOfRange() { ThrowException("Index out of range."); }

}  // namespace

// ---- lifetime ----

YStringArray::YStringArray(const YStringArray& other) {
  if (other.Count == 0) return;
  SetCapacity(FittingCapacity(other.Count));
  try {
    for (int32_t i = 0; i < other.Count; ++i) {
      new (Elements + i) YString(other.Elements[i]);
      ++Count;
    }
  } catch (...) {
    Clear();
    throw;
  }
}

YStringArray::YStringArray(YStringArray&& other) noexcept
    : Elements(std::exchange(other.Elements, nullptr)),
      Capacity(std::exchange(other.Capacity, 0)),
      Count(std::exchange(other.Count, 0)) {}

YStringArray& YStringArray::operator=(const YStringArray& other) {
  if (this == &other) return *this;
  YStringArray copy(other);
  return *this = std::move(copy);
}

YStringArray& YStringArray::operator=(YStringArray&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  Elements = std::exchange(other.Elements, nullptr);
  Capacity = std::exchange(other.Capacity, 0);
  Count = std::exchange(other.Count, 0);
  return *this;
}

YStringArray::~YStringArray() { Clear(); }

// ---- storage ----

void YStringArray::SetCapacity(int32_t capacity) {
  if (capacity == Capacity) return;
  if (capacity == 0) {
    std::free(Elements);
    Elements = nullptr;
    Capacity = 0;
    return;
  }
  // Strings are relocatable, so realloc may move them as bytes.
  void* block = std::realloc(static_cast<void*>(Elements), sizeof(YString) * size_t(capacity));
  if (block == nullptr) throw std::bad_alloc();
  Elements = static_cast<YString*>(block);
  Capacity = capacity;
}

void YStringArray::Grow() {
  const int32_t needed = Count <= 1 ? Count + 1 : PowerOfTwoAtLeast(Count + 1);
  if (needed > Capacity) SetCapacity(needed);
}

const YString& YStringArray::operator[](int32_t index) const {
  if (index < 0 || index >= Count) ThrowIndexOutOfRange();
  return Elements[index];
}

YString& YStringArray::operator[](int32_t index) {
  if (index < 0 || index >= Count) ThrowIndexOutOfRange();
  return Elements[index];
}

// ---- adding and removing ----

const YString& YStringArray::Add(const YString& text) {
  // Copy before growing: text may live in this array's block, which growing
  // may move.
  YString copy(text);
  Grow();
  YString* slot = Elements + Count;
  MoveStrings(slot, &copy, 1);
  ResetSlot(&copy);  // the slot now owns the copy's storage
  ++Count;
  return *slot;
}

int32_t YStringArray::InsertAt(int32_t index, const YString& text) {
  index = index < 0 ? 0 : (index > Count ? Count : index);
  YString copy(text);
  Grow();
  MoveStrings(Elements + index + 1, Elements + index, Count - index);
  MoveStrings(Elements + index, &copy, 1);
  ResetSlot(&copy);
  ++Count;
  return index;
}

void YStringArray::RemoveAt(int32_t index, bool keep, bool shrink) {
  if (index < 0 || index >= Count) ThrowIndexOutOfRange();
  if (!keep) Elements[index].~YString();
  MoveStrings(Elements + index, Elements + index + 1, Count - index - 1);
  --Count;
  if (shrink) SetCapacity(FittingCapacity(Count));
}

void YStringArray::Clear() {
  for (int32_t i = 0; i < Count; ++i) Elements[i].~YString();
  Count = 0;
  SetCapacity(0);
}

void YStringArray::Resize(int32_t size, bool keep) {
  if (size < 0 || size > Count) return;
  if (!keep)
    for (int32_t i = size; i < Count; ++i) Elements[i].~YString();
  Count = size;
  SetCapacity(FittingCapacity(size));
}

// ---- concatenation ----

namespace {

// Gathers characters and appends them to a text in runs, so the text grows in
// steps of the staging size rather than once per piece.
class YConcatStage {
 public:
  explicit YConcatStage(YString& result) : Result(result) {}

  void Put(YTextView text) {
    for (int32_t i = 0; i < text.Length; ++i) {
      if (Staged == StageSize) Flush();
      Stage[Staged++] = text[i];
    }
  }

  void Flush() {
    if (Staged == 0) return;
    const int32_t length = Result.GetLength();
    Result.Reserve(length + Staged);
    char16_t* chars = Result.MutableChars();
    std::memcpy(chars + length, Stage, sizeof(char16_t) * size_t(Staged));
    Result.SetLength(length + Staged);
    Staged = 0;
  }

 private:
  static constexpr int32_t StageSize = 255;
  YString& Result;
  char16_t Stage[StageSize];
  int32_t Staged = 0;
};

}  // namespace

YString YStringArray::Concat() const {
  YString result;
  if (Count == 0) return result;
  YConcatStage stage(result);
  for (int32_t i = 0; i < Count; ++i) stage.Put(Elements[i].View());
  stage.Flush();
  return result;
}

// ---- sorting ----

namespace {

// Scratch for the merge sort. Small sorts use a stack area, larger ones the
// heap: host threads may run with small stacks.
constexpr size_t SortStackBytes = 4096;

// One bottom-up pass: merges adjacent runs of `width` from source into target.
// The source keeps every element, so it remains a complete permutation if the
// comparison raises part way.
void MergePass(const YString* source, YString* target, int32_t count, int32_t width,
               YStringArray::Comparison comparison) {
  for (int32_t start = 0; start < count; start += 2 * width) {
    const int32_t middle = start + width < count ? start + width : count;
    const int32_t stop = middle + width < count ? middle + width : count;
    int32_t left = start;
    int32_t right = middle;
    int32_t out = start;
    while (left < middle && right < stop) {
      // The right element goes first only when strictly greater: stable.
      if (comparison(source[left], source[right]) > 0)
        MoveStrings(target + out++, source + right++, 1);
      else
        MoveStrings(target + out++, source + left++, 1);
    }
    MoveStrings(target + out, source + left, middle - left);
    out += middle - left;
    MoveStrings(target + out, source + right, stop - right);
  }
}

int32_t CompareStringsNoCase(const YString& left, const YString& right) {
  return CompareNoCase(left.View(), right.View(), WholeText);
}

}  // namespace

void YStringArray::Sort(Comparison comparison) {
  if (Count < 2) return;
  const size_t bytes = sizeof(YString) * size_t(Count);
  alignas(YString) unsigned char stackArea[SortStackBytes];
  void* heapArea = nullptr;
  if (bytes > SortStackBytes) {
    heapArea = std::malloc(bytes);
    if (heapArea == nullptr) throw std::bad_alloc();
  }
  YString* scratch = static_cast<YString*>(heapArea != nullptr ? heapArea : static_cast<void*>(stackArea));

  YString* source = Elements;
  YString* target = scratch;
  try {
    for (int32_t width = 1; width < Count; width *= 2) {
      MergePass(source, target, Count, width, comparison);
      std::swap(source, target);
      if (width > Count / 2) break;  // the next width would overflow or cover all
    }
  } catch (...) {
    // The source of the interrupted pass still holds every element once.
    if (source != Elements) MoveStrings(Elements, source, Count);
    std::free(heapArea);
    throw;
  }
  if (source != Elements) MoveStrings(Elements, source, Count);
  std::free(heapArea);
}

void YStringArray::SortNoCase() { Sort(CompareStringsNoCase); }

int32_t FindSortedStringNoCase(int32_t first, int32_t last, const YStringArray& array, YTextView key) {
  // A search never raises: a range reaching outside the array is clipped.
  if (first < 0) first = 0;
  if (last > array.GetCount() - 1) last = array.GetCount() - 1;
  const YString* elements = array.begin();
  while (last >= first) {
    if (first == last) return CompareNoCase(elements[first].View(), key, WholeText) == 0 ? first : -1;
    const int32_t middle = first + (last - first) / 2;
    const int32_t order = CompareNoCase(elements[middle].View(), key, WholeText);
    if (order == 0) return middle;
    if (order < 0)
      first = middle + 1;
    else
      last = middle - 1;
  }
  return -1;
}

// ---- splitting ----

namespace {

template <typename IsSeparator>
void SplitFields(const YString& sourceText, YStringArray& array, const YString& sourceFiller,
                 IsSeparator isSeparator) {
  // Own copies: the text or the filler may be elements of the array, which
  // adding may move. Copies share long blocks, so this costs little.
  const YString text(sourceText);
  const YString filler(sourceFiller);
  const YTextView view = text.View();
  const int32_t length = view.Length;
  int32_t p = 0;
  while (p < length) {
    while (isSeparator(view[p])) {
      array.Add(filler);
      if (++p >= length) return;
    }
    const int32_t start = p;
    int32_t j = start + 1;
    while (j < length && !isSeparator(view[j])) ++j;
    array.Add(text.Mid(start, j - start));
    p = j + 1;
  }
}

}  // namespace

void Split(const YString& text, char16_t separator, YStringArray& array, const YString& filler) {
  SplitFields(text, array, filler, [separator](char16_t c) { return c == separator; });
}

void SplitAtBlanks(const YString& text, YStringArray& array, const YString& filler) {
  SplitFields(text, array, filler, [](char16_t c) { return c <= 32; });
}

int32_t ParseIntegerField(const YString& field, int32_t defaultNumber) {
  // Split fills empty fields with the empty filler.
  if (field.IsEmpty()) return defaultNumber;
  return ReadInteger<int32_t>(field.View());
}

int32_t FindInsertionPoint(const YStringArray& array, int32_t first, int32_t last, const YString& text,
                           bool afterEqual) {
  if (last < first) return -1;
  auto compare = [&](int32_t index) { return text.CompareNoCaseNoAccents(0, array[index], 0, INT32_MAX); };
  if (compare(first) <= 0) return first;
  if (compare(last) >= 0) return last;
  while (last - first > 1) {
    const int32_t middle = first + (last - first) / 2;
    const int32_t order = compare(middle);
    if (order == 0) return middle;
    if (order < 0) {
      last = middle;
    } else {
      first = middle;
    }
  }
  return afterEqual ? last : first;
}
