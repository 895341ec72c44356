#pragma once
// Test helpers for settings stored as attributes: a node's attributes as one
// line of text, "name=value name=value", in document order, and the 8-bit
// form of an ASCII YString.

#include <string>

#include "core/YString.h"
#include "core/YVariant.h"
#include "system/YXmlNode.h"

inline std::string NarrowAscii(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

inline std::string AttributeLine(const YXmlNode& node) {
  std::string out;
  for (const YXmlAttribute* a = node.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext()) {
    if (!out.empty()) out += ' ';
    out += NarrowAscii(YString(a->GetName().GetName())) + "=" + NarrowAscii(a->GetValue().ToString());
  }
  return out;
}
