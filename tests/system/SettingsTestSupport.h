#pragma once
// Helpers of the tests of Store operations: archives in either direction, a
// node's attributes as text, and attributes set as a document's text.

#include <string>
#include <utility>
#include <vector>

#include "system/XmlTextTestSupport.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace SettingsTest {

using Attributes = std::vector<std::pair<std::string, std::string>>;

inline YSettingsArchive Storing(YXmlNode& node) { return YSettingsArchive(YSettingsArchive::Storing, node); }
inline YSettingsArchive Loading(YXmlNode& node) { return YSettingsArchive(0, node); }

// The node's attributes as name and text, in order.
inline Attributes AttributesOf(const YXmlNode& node) {
  Attributes out;
  for (const YXmlAttribute* a = node.GetAttributes().GetFirst(); a; a = a->GetNext())
    out.emplace_back(XmlTextTest::Utf8(YString(a->GetName().GetName())), XmlTextTest::Utf8(a->GetValue().ToString()));
  return out;
}

// An attribute holding text, as a document read from a file has it.
inline void SetText(YXmlNode& node, const char* name, const char* text) {
  node.SetAttribute(YHashedName(YString::FromCString(name)), YVariant(XmlTextTest::FromUtf8(text)));
}

}  // namespace SettingsTest
