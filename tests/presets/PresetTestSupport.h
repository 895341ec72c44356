#pragma once
// Small helpers of the preset tests: attribute keys from literals and stores
// written as XML text in the cases (attributes in single quotes).

#include <algorithm>
#include <string>

#include "core/YString.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace PresetTest {

inline YHashedName Key(const char* text) { return YHashedName(YString::FromCString(text)); }

// Loads the XML text into the node; the cases write attributes in single
// quotes, the reader takes double ones.
inline void Parse(YXmlNode& node, std::string xml) {
  std::replace(xml.begin(), xml.end(), '\'', '"');
  YMemoryStream stream;
  stream.Write(xml.data(), int64_t(xml.size()));
  stream.Seek(0, 0);
  LoadFromStream(node, stream);
}

}  // namespace PresetTest
