#include "core/YStringSet.h"

#include <utility>

#include "core/YException.h"
#include "core/YStringCompare.h"

void YStringSet::AddPage() {
  auto page = std::make_unique<char[]>(PageSize);
  // The page array grows to one more than the page count with every bit
  // below its top bit set: 1, 2, 4, 8, ... entries.
  int32_t b = PageCount;
  for (int32_t shift = 1; shift < 32; shift <<= 1) b |= b >> shift;
  if (b >= Capacity) {
    auto pages = std::make_unique<std::unique_ptr<char[]>[]>(size_t(b) + 1);
    for (int32_t i = 0; i < PageCount; ++i) pages[i] = std::move(Pages[i]);
    Pages = std::move(pages);
    Capacity = b + 1;
  }
  Pages[PageCount++] = std::move(page);
  Used = 0;
}

const char* YStringSet::Add(const YString& text) {
  const int32_t length = text.GetLength();
  // A literal that borrows only the first bytes of a longer constant is not
  // terminated at its length, so only a terminated one can be handed out.
  if (text.GetKind() == YString::KindLiteral && text.LiteralChars()[length] == 0) return text.LiteralChars();
  if (length >= PageSize) ThrowException("YStringSet failure");
  if (length + Used + 1 > PageSize) AddPage();

  char* out = Pages[PageCount - 1].get() + Used;
  const YTextView view = text.View();
  for (int32_t i = 0; i < length; ++i) {
    const char16_t c = view[i];
    out[i] = char(static_cast<unsigned char>(c < 256 ? c : RemoveAccent(c) & 0xFF));
  }
  out[length] = 0;
  Used += length + 1;
  return out;
}

void YStringSet::Clear() {
  Pages.reset();
  Capacity = 0;
  PageCount = 0;
  Used = PageSize;
}
