#pragma once
// YStringArray: the framework's list of texts (file lists, argument lists, the
// words of a split text, extension lists). It owns its texts, keeps no inline
// elements and grows to powers of two. Texts are relocated by copying their
// bytes, never by copy construction, so growing and sorting touch no
// reference count.

#include <cstdint>

#include "core/YString.h"

class YStringArray {
 public:
  // A sort order: negative or zero keeps left before right, positive puts
  // right first.
  using Comparison = int32_t (*)(const YString& left, const YString& right);

  YStringArray() noexcept = default;
  // Copies every text by the string copy rule (long texts share their blocks).
  YStringArray(const YStringArray& other);
  YStringArray(YStringArray&& other) noexcept;
  YStringArray& operator=(const YStringArray& other);
  YStringArray& operator=(YStringArray&& other) noexcept;
  ~YStringArray();

  int32_t GetCount() const { return Count; }
  int32_t GetCapacity() const { return Capacity; }
  bool IsEmpty() const { return Count == 0; }

  // Checked access: a bad index raises "Index out of range.".
  const YString& operator[](int32_t index) const;
  YString& operator[](int32_t index);

  const YString* begin() const { return Elements; }
  const YString* end() const { return Elements + Count; }

  // Appends a copy of text and returns the stored element. text may be an
  // element of this array.
  const YString& Add(const YString& text);
  // Inserts a copy of text before the element at index (clamped to 0 ..
  // count, so an index beyond the count appends); the elements from there move
  // up one place. Returns the index used. text may be an element of this array.
  int32_t InsertAt(int32_t index, const YString& text);
  // Removes the element at index; the elements behind it move down. With keep
  // the text is not released: the caller has already taken it over by
  // relocating its bytes. With shrink the capacity drops to fit the count.
  // A bad index raises "Index out of range." and leaves the array unchanged.
  void RemoveAt(int32_t index, bool keep = false, bool shrink = false);
  // Releases every text and the element block.
  void Clear();
  // Cuts the array down to size texts (a larger size does nothing). The texts
  // beyond it are released unless keep is set (their owner took them over);
  // the capacity becomes size, or the next power of two for sizes above 2,
  // and size 0 frees the block.
  void Resize(int32_t size, bool keep);
  // All texts in order with nothing between them.
  YString Concat() const;

  // Stable merge sort; elements move as raw bytes.
  void Sort(Comparison comparison);
  // Sort with CompareNoCase over whole texts.
  void SortNoCase();

 private:
  // Ensures room for one more element by the growth rule.
  void Grow();
  // Reallocates the element block to exactly `capacity` slots (0 frees it).
  void SetCapacity(int32_t capacity);

  YString* Elements = nullptr;
  int32_t Capacity = 0;
  int32_t Count = 0;
};

// The index of an element in [first, last] of a range sorted by CompareNoCase
// that equals key under CompareNoCase, or -1. A range reaching outside the
// array is clipped to it.
int32_t FindSortedStringNoCase(int32_t first, int32_t last, const YStringArray& array, YTextView key);

// Where text belongs among elements first .. last of an array sorted by
// CompareNoCaseNoAccents: -1 when last < first; first when text sorts at or
// before element first; last when it sorts at or after element last; else the
// index of an equal element met by the halving search, or, when two
// neighbours remain, the later one with afterEqual set and the earlier one
// without. The caller keeps first .. last inside the array.
int32_t FindInsertionPoint(const YStringArray& array, int32_t first, int32_t last, const YString& text,
                           bool afterEqual);

// Appends the fields of text between separators to array. An empty field that
// is followed by a separator is appended as a copy of filler: a leading
// separator and every doubled one add a filler, a single trailing separator
// adds nothing.
void Split(const YString& text, char16_t separator, YStringArray& array, const YString& filler);
// Appends the decimal integers (optional "-") of the fields of text between
// separators to list; an empty field followed by a separator appends
// defaultNumber, a single trailing separator adds nothing.
template <typename List>
void ParseIntegerList(const YString& text, char16_t separator, List& list, int32_t defaultNumber);
int32_t ParseIntegerField(const YString& field, int32_t defaultNumber);

// Split with every blank (code unit 32 or below) as a separator.
void SplitAtBlanks(const YString& text, YStringArray& array, const YString& filler);

template <typename List>
void ParseIntegerList(const YString& text, char16_t separator, List& list, int32_t defaultNumber) {
  YStringArray fields;
  Split(text, separator, fields, YString());
  for (const YString& field : fields) list.Add(ParseIntegerField(field, defaultNumber));
}
