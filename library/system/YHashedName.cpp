#include "system/YHashedName.h"

#include <cstring>

#include "core/YStringCompare.h"
#include "core/YStringMap.h"

// The string maps bucket their keys by the same hash, so a name and a map key
// of the same text always agree.
uint32_t YHashedName::HashOf(YTextView text) { return HashName(text); }

YHashedName& YHashedName::operator=(const YHashedName& other) {
  if (this != &other) {
    Name = other.Name;
    Hash = HashOf(Name.View());
  }
  return *this;
}

uint32_t YHashedName::Set(const YString& text) {
  Name = YString24(text);
  Hash = HashOf(Name.View());
  return Hash;
}

void YHashedName::SetAscii(const char* literal) {
  Name = YString24::BorrowLiteral(literal, int32_t(std::strlen(literal)));
  Hash = HashOf(Name.View());
}

YHashedName YHashedName::FromAscii(const char* literal) {
  YHashedName name;
  name.SetAscii(literal);
  return name;
}

int32_t YHashedName::Compare(const YHashedName& other) const {
  if (Hash != other.Hash) return int32_t(Hash - other.Hash);
  return CompareNoCase(Name.View(), other.Name.View());
}
