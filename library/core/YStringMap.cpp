#include "core/YStringMap.h"

uint32_t HashName(YTextView key) {
  uint32_t h = 0;
  for (int32_t i = 0; i < key.Length; ++i) {
    uint32_t c = key[i];
    if (c >= 'A' && c <= 'Z') c += 32;
    h += c;
    h += h << 10;
    h ^= h >> 6;
  }
  h *= 9;
  h ^= h >> 11;
  h *= 32769;
  return h;
}

void YStringMap::Set(const YString& key, const YString& value) { InsertEntry(YStringMapEntry{key, value}); }

YString* YStringMap::Find(YTextView key) {
  auto [bucket, index] = Locate(key);
  return index < 0 ? nullptr : &bucket->GetData()[index].Value;
}

const YString* YStringMap::Find(YTextView key) const { return const_cast<YStringMap*>(this)->Find(key); }
