#include "core/YStringConvert.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/YStringCompare.h"

// ---- conversions ----

namespace {

void* AllocateBytes(size_t size) {
  if (size == 0) return nullptr;
  void* data = std::malloc(size);
  if (data == nullptr) throw std::bad_alloc();
  return data;
}

}  // namespace

YBuffer GetCharBuffer(const YString& text, bool terminate) {
  const int32_t length = text.GetLength();
  const int64_t size = int64_t(length) + (terminate ? 1 : 0);
  if (!text.IsWide()) {
    const char* chars = text.LiteralChars();
    // A literal borrowing the front of a longer constant has no zero byte of
    // its own at its end; a terminated buffer then needs a copy.
    if (!terminate || chars[length] == 0) return YBuffer::Borrow(chars, size);
    auto* copy = static_cast<char*>(AllocateBytes(size_t(size)));
    std::memcpy(copy, chars, size_t(length));
    copy[length] = 0;
    return YBuffer::Own(copy, size);
  }
  auto* bytes = static_cast<unsigned char*>(AllocateBytes(size_t(size)));
  const char16_t* units = text.WideChars();
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = units[i];
    bytes[i] = static_cast<unsigned char>((unit < 256 ? unit : RemoveAccent(unit)) & 0xFF);
  }
  if (terminate) bytes[length] = 0;
  return YBuffer::Own(bytes, size);
}

YBuffer GetWideBuffer(const YString& text, bool terminate) {
  const int32_t length = text.GetLength();
  const int64_t units = int64_t(length) + (terminate ? 1 : 0);
  const int64_t size = 2 * units;
  // UTF-16 text always carries its terminator, so it can be lent as it is.
  if (text.IsWide()) return YBuffer::Borrow(text.WideChars(), size);
  auto* wide = static_cast<char16_t*>(AllocateBytes(size_t(size)));
  const char* chars = text.LiteralChars();
  for (int32_t i = 0; i < length; ++i) wide[i] = char16_t(static_cast<unsigned char>(chars[i]));
  if (terminate) wide[length] = 0;
  return YBuffer::Own(wide, size);
}
