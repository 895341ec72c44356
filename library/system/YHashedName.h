#pragma once
// YHashedName: a name with a precomputed 32-bit hash that ignores ASCII letter
// case. The settings tree keys its attributes by it: a lookup compares hashes
// first and texts only when the hashes match, and callers build the names they
// look up once, so the hash is never computed during a lookup.

#include <cstdint>

#include "core/YString.h"

class YHashedName {
 public:
  YHashedName() = default;
  explicit YHashedName(const YString& text) { Set(text); }
  YHashedName(const YHashedName& other) = default;
  // Copies the other's text; the hash follows from it.
  YHashedName& operator=(const YHashedName& other);

  // Stores a copy of the text and returns its hash.
  uint32_t Set(const YString& text);
  // Borrows a zero-terminated literal of the program (never a buffer that dies).
  void SetAscii(const char* literal);
  // A name borrowing a literal of the program.
  static YHashedName FromAscii(const char* literal);

  uint32_t GetHash() const { return Hash; }
  const YString24& GetName() const { return Name; }

  // Hash difference (as a signed number) when the hashes differ, else the
  // case- and accent-insensitive comparison of the texts. Good for equality
  // and grouping only, not for sorting by text.
  int32_t Compare(const YHashedName& other) const;
  bool operator==(const YHashedName& other) const { return Compare(other) == 0; }
  bool operator!=(const YHashedName& other) const { return Compare(other) != 0; }

  // The hash of any text: one-at-a-time over its code units, 'A'..'Z' folded.
  static uint32_t HashOf(YTextView text);

 private:
  uint32_t Hash = 0;
  YString24 Name;
};
