#include "core/YBase64.h"

int64_t Base64Encode(const void* data, int64_t length, char16_t* destination) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  int64_t written = 0;
  int64_t i = 0;
  for (; i + 3 <= length; i += 3) {
    const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
    destination[written++] = char16_t(Base64Alphabet[v >> 18]);
    destination[written++] = char16_t(Base64Alphabet[(v >> 12) & 63]);
    destination[written++] = char16_t(Base64Alphabet[(v >> 6) & 63]);
    destination[written++] = char16_t(Base64Alphabet[v & 63]);
  }
  const int64_t left = length - i;
  if (left > 0) {
    const uint32_t v = uint32_t(bytes[i]) << 16 | (left == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
    destination[written++] = char16_t(Base64Alphabet[v >> 18]);
    destination[written++] = char16_t(Base64Alphabet[(v >> 12) & 63]);
    destination[written++] = left == 2 ? char16_t(Base64Alphabet[(v >> 6) & 63]) : char16_t(Base64Padding);
    destination[written++] = char16_t(Base64Padding);
  }
  return written;
}
