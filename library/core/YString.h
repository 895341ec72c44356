#pragma once
// YString: the framework's text type. UTF-16 code units, always zero-terminated,
// in one of three storage kinds: a borrowed 8-bit literal (read as Latin-1), an
// inline array, or a heap block shared by reference count and copied before any
// write. YString24 and YString4 are the same design with smaller inline areas.
//
// A string holds no pointer into itself, so it may be relocated by copying its
// bytes (arrays and sorts rely on that).

#include <atomic>
#include <cstddef>
#include <cstdint>

class YCharFilter;

// A read-only look at the characters of any string kind, 8-bit or UTF-16.
// Reading at or beyond Length gives 0, whatever lies in memory there.
struct YTextView {
  const void* Data = "";
  int32_t Length = 0;
  bool Wide = false;

  constexpr YTextView() = default;
  constexpr YTextView(const char* data, int32_t length) : Data(data), Length(length), Wide(false) {}
  constexpr YTextView(const char16_t* data, int32_t length) : Data(data), Length(length), Wide(true) {}
  template <size_t N>
  consteval YTextView(const char (&literal)[N]) : Data(literal), Length(int32_t(N - 1)), Wide(false) {}

  char16_t operator[](int32_t index) const {
    if (index < 0 || index >= Length) return 0;
    return Wide ? static_cast<const char16_t*>(Data)[index]
                : char16_t(static_cast<unsigned char>(static_cast<const char*>(Data)[index]));
  }
  const char* Narrow() const { return static_cast<const char*>(Data); }
  const char16_t* WideChars() const { return static_cast<const char16_t*>(Data); }
};

namespace YStringBlock {
// Header of a shared block; the string points just past it.
struct Header {
  int32_t Size;                // bytes, header included; always a power of two
  std::atomic<int32_t> Count;  // strings pointing at the block
};
static_assert(sizeof(Header) == 8);

// Smallest power of two not below 2 * chars + 10.
int32_t SizeFor(int32_t chars);
// A new block of SizeFor(chars) bytes with count 1; returns its first code unit.
char16_t* Allocate(int32_t chars);
// Grows a private block (count 1) so it holds `chars` characters; may move it.
char16_t* Grow(char16_t* units, int32_t chars);
inline Header* HeaderOf(const char16_t* units) {
  return reinterpret_cast<Header*>(reinterpret_cast<char*>(const_cast<char16_t*>(units)) - sizeof(Header));
}
void AddRef(const char16_t* units);
void Release(const char16_t* units);
}  // namespace YStringBlock

template <int InlineUnits>
class YBasicString {
 public:
  // Longest text kept inline.
  static constexpr int32_t InlineLimit = InlineUnits - 1;
  enum StorageKind : int32_t { KindLiteral = 0, KindInline = 1, KindBlock = 2 };

  // ---- construction, copy, release ----
  YBasicString() noexcept : Length(0), Kind(KindLiteral), Literal("") {}
  // A literal of the program is borrowed, never copied. Only constant texts bind here.
  template <size_t N>
  consteval YBasicString(const char (&literal)[N]) : Length(int32_t(N - 1)), Kind(KindLiteral), Literal(literal) {}
  YBasicString(const YBasicString& source);
  // Conversion between the sister types (the copy rule with this type's inline limit).
  template <int OtherUnits>
  explicit YBasicString(const YBasicString<OtherUnits>& source) : Length(0), Kind(KindLiteral), Literal("") {
    CopyFrom(source.View(), source.Kind, source.Kind == KindBlock ? source.Block : nullptr);
  }
  YBasicString& operator=(const YBasicString& source);
  ~YBasicString();

  // Any zero-terminated 8-bit text, copied and widened (Latin-1).
  static YBasicString FromCString(const char* text);
  // A copy of `length` characters of any text.
  static YBasicString FromView(YTextView text);
  static YBasicString FromUtf16(const char16_t* text, int32_t length);
  // Named conversions between the sister types (the copy rule with this type's
  // inline limit): YString4::FromString, YString::FromString4.
  static YBasicString FromString(const YBasicString<60>& source) { return YBasicString(source); }
  static YBasicString FromString4(const YBasicString<4>& source) { return YBasicString(source); }
  // Borrows the first `length` bytes of a constant text that outlives every copy.
  static YBasicString BorrowLiteral(const char* text, int32_t length);
  // A shortened name of at most `maximum` characters that keeps as much of
  // every word as fits: blanks removed, each word's first letter in capitals,
  // all words cut to one common length (host parameter names). A text that
  // already fits comes back unchanged. In YStringAbbreviate.cpp.
  static YBasicString Abbreviate(YTextView text, int32_t maximum);

  void AssignLiteral(const char* text);
  void AssignChars(const char* text);

  // ---- access ----
  int32_t GetLength() const { return Length; }
  bool IsEmpty() const { return Length == 0; }
  StorageKind GetKind() const { return StorageKind(Kind); }
  bool IsWide() const { return Kind != KindLiteral; }
  // The code unit at index; 0 at or beyond the end.
  char16_t operator[](int32_t index) const { return View()[index]; }
  YTextView View() const {
    if (Kind == KindLiteral) return YTextView(Literal, Length);
    return YTextView(Kind == KindInline ? Inline : Block, Length);
  }
  operator YTextView() const { return View(); }
  // The 8-bit characters of a literal (kind 0 only).
  const char* LiteralChars() const { return Literal; }
  // The UTF-16 characters of kinds 1 and 2.
  const char16_t* WideChars() const { return Kind == KindInline ? Inline : Block; }
  // Private, writable UTF-16 characters (unshares first).
  char16_t* MutableChars() {
    Unshare();
    return Kind == KindInline ? Inline : Block;
  }
  // Sets the length after writing into MutableChars() (room must exist) and
  // writes the terminator.
  void SetLength(int32_t length);
  // Block size in bytes and reference count; 0 unless kind 2.
  int32_t GetBlockSize() const;
  int32_t GetRefCount() const;

  // ---- storage changes ----
  void Unshare();
  void Reserve(int32_t n);
  YBasicString& Append(YTextView text);
  YBasicString& Append(char16_t character);

  // ---- editing and search ----
  void Delete(int32_t start, int32_t count);
  YBasicString Mid(int32_t start, int32_t count) const;
  void Replace(int32_t index, int32_t count, YTextView text);
  int32_t ReplaceChar(char16_t from, char16_t to);
  int32_t ReplaceCharByString(char16_t character, YTextView text);
  void MakeLower();
  int32_t FindNoCase(YTextView pattern, int32_t start = 0) const;
  int32_t FindLastNoCase(YTextView pattern, int32_t start) const;
  void TrimLeft();
  void TrimRight();
  void RemoveWhitespace();
  void TrimDigitsLeft();
  void TrimDigitsRight();
  void RemoveNonAlphanumeric();
  void Filter(const YCharFilter& filter);
  void RemoveControlChars();

  // ---- comparison (accent table) ----
  void RemoveAccents();
  int32_t CompareNoCaseNoAccents(int32_t index, YTextView other, int32_t otherIndex, int32_t count) const;
  int32_t CompareNoAccents(int32_t index, YTextView other, int32_t otherIndex, int32_t count) const;

  // ---- number text ----
  double ToDouble() const;

  // Exact code-unit equality (a literal equals its widened copy).
  bool operator==(const YBasicString& other) const { return Equals(View(), other.View()); }
  bool operator==(YTextView other) const { return Equals(View(), other); }
  static bool Equals(YTextView a, YTextView b);

 private:
  template <int>
  friend class YBasicString;
  void CopyFrom(YTextView source, int sourceKind, const char16_t* sourceBlock);
  void ReleaseStorage();
  void MakePrivate(int32_t room);

  int32_t Length;
  int32_t Kind;
  union {
    const char* Literal;
    char16_t Inline[InlineUnits];
    char16_t* Block;
  };
};

using YString = YBasicString<60>;
using YString24 = YBasicString<24>;
using YString4 = YBasicString<4>;

static_assert(sizeof(YString) == 128);

extern template class YBasicString<60>;
extern template class YBasicString<24>;
extern template class YBasicString<4>;
