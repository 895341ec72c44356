#pragma once
// The byte forms of a text at the framework's edges: 8-bit characters for
// interfaces that take narrow text, UTF-16 code units for wide ones. Where the
// string already holds the wanted form, the result borrows its storage instead
// of copying.

#include <cstdint>

#include "core/YString.h"

// A byte block made from a text: owned (freed on destruction) or borrowed from
// the string it came from. A borrowed block is valid only while that string
// lives, is not changed and is not relocated.
class YTextBytes {
 public:
  YTextBytes() noexcept = default;
  YTextBytes(YTextBytes&& other) noexcept;
  YTextBytes& operator=(YTextBytes&& other) noexcept;
  YTextBytes(const YTextBytes&) = delete;
  YTextBytes& operator=(const YTextBytes&) = delete;
  ~YTextBytes();

  // Takes ownership of a block from std::malloc.
  static YTextBytes Own(void* data, int64_t size);
  static YTextBytes Borrow(const void* data, int64_t size);

  const unsigned char* GetData() const { return static_cast<const unsigned char*>(Data); }
  int64_t GetSize() const { return Size; }
  bool IsBorrowed() const { return Borrowed; }
  // Hands an owned block (std::malloc memory) to the caller and empties this.
  // A borrowed block is only forgotten; returns its pointer all the same.
  void* Detach();

 private:
  void* Data = nullptr;
  int64_t Size = 0;
  bool Borrowed = false;
};

// The text as 8-bit characters, plus a zero byte with terminate. A literal is
// borrowed; UTF-16 text is copied, code units from 256 up replaced by the low
// byte of their base letter (so U+0101 gives 'a', U+20AC gives 0xAC).
YTextBytes GetCharBuffer(const YString& text, bool terminate);
// The text as UTF-16 code units (size in bytes), plus a zero unit with
// terminate. UTF-16 text is borrowed; a literal is widened into a copy.
YTextBytes GetWideBuffer(const YString& text, bool terminate);
