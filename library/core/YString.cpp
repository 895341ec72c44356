#include "core/YString.h"

#include <cstring>
#include <functional>
#include <new>

#include "core/YCharFilter.h"

// ---- shared blocks ----

namespace YStringBlock {

int32_t SizeFor(int32_t chars) {
  const int64_t need = 2 * int64_t(chars) + 10;
  int64_t size = 16;
  while (size < need) size <<= 1;
  return int32_t(size);
}

char16_t* Allocate(int32_t chars) {
  const int32_t size = SizeFor(chars);
  auto* header = static_cast<Header*>(::operator new(size_t(size)));
  header->Size = size;
  new (&header->Count) std::atomic<int32_t>(0);
  header->Count.store(1, std::memory_order_release);
  return reinterpret_cast<char16_t*>(header + 1);
}

char16_t* Grow(char16_t* units, int32_t chars) {
  Header* old = HeaderOf(units);
  const int32_t size = SizeFor(chars);
  if (old->Size >= size) return units;
  char16_t* grown = Allocate(chars);
  std::memcpy(grown, units, size_t(old->Size) - sizeof(Header));
  ::operator delete(old);
  return grown;
}

void AddRef(const char16_t* units) { HeaderOf(units)->Count.fetch_add(1, std::memory_order_relaxed); }

void Release(const char16_t* units) {
  Header* header = HeaderOf(units);
  if (header->Count.fetch_sub(1, std::memory_order_acq_rel) == 1) ::operator delete(header);
}

}  // namespace YStringBlock

// ---- YBasicString core ----

template <int N>
YBasicString<N>::YBasicString(const YBasicString& source) : Length(0), Kind(KindLiteral), Literal("") {
  CopyFrom(source.View(), source.Kind, source.Kind == KindBlock ? source.Block : nullptr);
}

template <int N>
YBasicString<N>& YBasicString<N>::operator=(const YBasicString& source) {
  if (this == &source) return *this;
  // Take the new reference before dropping the old one, in case both are the same block.
  YBasicString copy(source);
  ReleaseStorage();
  std::memcpy(static_cast<void*>(this), static_cast<const void*>(&copy), sizeof(*this));
  copy.Kind = KindLiteral;  // the block now belongs to *this
  copy.Literal = "";
  copy.Length = 0;
  return *this;
}

template <int N>
YBasicString<N>::~YBasicString() {
  ReleaseStorage();
}

template <int N>
void YBasicString<N>::ReleaseStorage() {
  if (Kind == KindBlock) YStringBlock::Release(Block);
  Kind = KindLiteral;
  Literal = "";
  Length = 0;
}

// The copy rule: literals are shared as literals, short texts go inline, long
// blocks are shared, and a long inline text (only from a larger sister type)
// gets a block of its own. Expects *this to own nothing.
template <int N>
void YBasicString<N>::CopyFrom(YTextView source, int sourceKind, const char16_t* sourceBlock) {
  Length = source.Length;
  if (sourceKind == KindLiteral) {
    Kind = KindLiteral;
    Literal = source.Narrow();
    return;
  }
  if (source.Length <= InlineLimit) {
    Kind = KindInline;
    std::memcpy(Inline, source.WideChars(), size_t(source.Length) * 2);
    Inline[source.Length] = 0;
    return;
  }
  Kind = KindBlock;
  if (sourceBlock) {
    YStringBlock::AddRef(sourceBlock);
    Block = const_cast<char16_t*>(sourceBlock);
    return;
  }
  Block = YStringBlock::Allocate(source.Length);
  std::memcpy(Block, source.WideChars(), size_t(source.Length) * 2);
  Block[source.Length] = 0;
}

template <int N>
YBasicString<N> YBasicString<N>::FromView(YTextView text) {
  YBasicString result;
  const int32_t length = text.Length;
  char16_t* target;
  if (length <= InlineLimit) {
    result.Kind = KindInline;
    target = result.Inline;
  } else {
    result.Kind = KindBlock;
    result.Block = YStringBlock::Allocate(length);
    target = result.Block;
  }
  if (length == 0) {
    // nothing to copy (the view may carry a null pointer)
  } else if (text.Wide) {
    std::memcpy(target, text.WideChars(), size_t(length) * 2);
  } else {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.Narrow());
    for (int32_t i = 0; i < length; ++i) target[i] = bytes[i];
  }
  target[length] = 0;
  result.Length = length;
  return result;
}

template <int N>
YBasicString<N> YBasicString<N>::FromCString(const char* text) {
  return FromView(YTextView(text, int32_t(std::strlen(text))));
}

template <int N>
YBasicString<N> YBasicString<N>::FromUtf16(const char16_t* text, int32_t length) {
  return FromView(YTextView(text, length));
}

template <int N>
YBasicString<N> YBasicString<N>::BorrowLiteral(const char* text, int32_t length) {
  YBasicString result;
  result.Literal = text;
  result.Length = length;
  return result;
}

template <int N>
void YBasicString<N>::AssignLiteral(const char* text) {
  ReleaseStorage();
  Literal = text;
  Length = int32_t(std::strlen(text));
}

template <int N>
void YBasicString<N>::AssignChars(const char* text) {
  *this = FromCString(text);
}

template <int N>
void YBasicString<N>::SetLength(int32_t length) {
  Length = length;
  (Kind == KindInline ? Inline : Block)[length] = 0;
}

template <int N>
int32_t YBasicString<N>::GetBlockSize() const {
  return Kind == KindBlock ? YStringBlock::HeaderOf(Block)->Size : 0;
}

template <int N>
int32_t YBasicString<N>::GetRefCount() const {
  return Kind == KindBlock ? YStringBlock::HeaderOf(Block)->Count.load(std::memory_order_relaxed) : 0;
}

// Moves the text into fresh private storage with room for `room` characters:
// inline when room fits, else a new block of the size rule.
template <int N>
void YBasicString<N>::MakePrivate(int32_t room) {
  const YTextView source = View();
  const int32_t length = Length;
  if (room < length) room = length;  // never cut the text, even for a too small request
  char16_t* target;
  char16_t* newBlock = nullptr;
  alignas(8) char16_t inlineCopy[N];
  if (room <= InlineLimit) {
    target = inlineCopy;
  } else {
    newBlock = YStringBlock::Allocate(room);
    target = newBlock;
  }
  if (source.Wide) {
    std::memcpy(target, source.WideChars(), size_t(length) * 2);
  } else {
    const auto* bytes = reinterpret_cast<const unsigned char*>(source.Narrow());
    for (int32_t i = 0; i < length; ++i) target[i] = bytes[i];
  }
  target[length] = 0;
  // The copy is complete before the old reference goes.
  if (Kind == KindBlock) YStringBlock::Release(Block);
  if (newBlock) {
    Kind = KindBlock;
    Block = newBlock;
  } else {
    Kind = KindInline;
    std::memcpy(Inline, inlineCopy, size_t(length + 1) * 2);
  }
  Length = length;
}

template <int N>
void YBasicString<N>::Unshare() {
  if (Kind == KindInline) return;
  if (Kind == KindBlock && YStringBlock::HeaderOf(Block)->Count.load(std::memory_order_acquire) == 1) return;
  MakePrivate(Length);
}

template <int N>
void YBasicString<N>::Reserve(int32_t n) {
  if (Kind == KindInline) {
    if (n > InlineLimit) MakePrivate(n);
    return;
  }
  if (Kind == KindBlock && YStringBlock::HeaderOf(Block)->Count.load(std::memory_order_acquire) == 1) {
    Block = YStringBlock::Grow(Block, n);
    return;
  }
  MakePrivate(n);
}

template <int N>
YBasicString<N>& YBasicString<N>::Append(YTextView text) {
  const int32_t extra = text.Length;
  if (extra == 0) return *this;
  // The source may be (part of) this very string, whose storage Reserve may move
  // or overwrite: remember its offset and read it from where it lies afterwards.
  // A literal's bytes never move, so only 16-bit storage needs this.
  int32_t selfOffset = -1;
  if (text.Wide && Kind != KindLiteral) {
    const char16_t* own = WideChars();
    const char16_t* source = text.WideChars();
    if (std::greater_equal<const char16_t*>()(source, own) && std::less_equal<const char16_t*>()(source, own + Length))
      selfOffset = int32_t(source - own);
  }
  Reserve(Length + extra);
  char16_t* chars = Kind == KindInline ? Inline : Block;
  if (selfOffset >= 0) {
    std::memmove(chars + Length, chars + selfOffset, size_t(extra) * 2);
  } else if (text.Wide) {
    std::memmove(chars + Length, text.WideChars(), size_t(extra) * 2);
  } else {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.Narrow());
    for (int32_t i = 0; i < extra; ++i) chars[Length + i] = bytes[i];
  }
  Length += extra;
  chars[Length] = 0;
  return *this;
}

template <int N>
YBasicString<N>& YBasicString<N>::Append(char16_t character) {
  const char16_t one[1] = {character};
  return Append(YTextView(one, 1));
}

template <int N>
bool YBasicString<N>::Equals(YTextView a, YTextView b) {
  if (a.Length != b.Length) return false;
  if (a.Wide && b.Wide) return std::memcmp(a.Data, b.Data, size_t(a.Length) * 2) == 0;
  if (!a.Wide && !b.Wide) return std::memcmp(a.Data, b.Data, size_t(a.Length)) == 0;
  for (int32_t i = 0; i < a.Length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The editing, comparison and number-text members live in their own files and
// are compiled here, so that the three instantiations below are the only ones.
#include "core/YStringEdit.inl"
#include "core/YStringCompare.inl"
#include "core/YNumberText.inl"

template class YBasicString<60>;
template class YBasicString<24>;
template class YBasicString<4>;
