#pragma once
// The document loading that the fuzz entries over settings documents share.

#include <cstddef>
#include <cstdint>

#include "core/YException.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"

namespace FuzzSupport {

// Compressed inputs inflate to at most this much here: a small input may
// otherwise legitimately build a tree larger than the fuzzer's memory limit.
constexpr int64_t FuzzInflateLimit = int64_t(1) << 20;

// Loads the input in any stored form (YBX, compressed YBX, XML text,
// compressed XML text, the "$" text form); false when it is none of them.
inline bool LoadFuzzDocument(YXmlNode& node, const uint8_t* data, size_t size) {
  static const bool limited = (SetInflateLimit(FuzzInflateLimit), true);
  (void)limited;
  YMemoryStream input;
  input.Attach(static_cast<const void*>(data), int64_t(size));
  try {
    LoadFromStream(node, input);
  } catch (const YException&) {
    return false;
  }
  return true;
}

}  // namespace FuzzSupport
