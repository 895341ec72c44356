#pragma once
// Small helpers of the preset tests: attribute keys from literals and stores
// written as XML text in the cases (attributes in single quotes).

#include <algorithm>
#include <filesystem>
#include <string>

#include "TestTemp.h"
#include "XmlAttributes.h"
#include "core/YString.h"
#include "system/FileTestSupport.h"
#include "system/YDataFolders.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace PresetTest {

// Points the user's and the shared data folders into the folder, so stores
// are written there; answers the folder's canonical path.
inline std::string UseDataFoldersIn(FileTest::EnvironmentGuard& environment, const std::filesystem::path& folder) {
  const std::string root = std::filesystem::canonical(folder).string();
  std::filesystem::create_directories(root + "/home");
  environment.Set("HOME", root + "/home");
  environment.Set("XDG_DATA_HOME", root + "/home/data");
  environment.Set("XDG_DATA_DIRS", root + "/shared");
  environment.Set("XDG_CONFIG_HOME", root + "/home/config");
  TestTemp::MakeFontconfigFiles(root + "/home/config");
  YDataFolders::ResetForTest();
  return root;
}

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

// The sub-elements of a node in one line: each as name(attributes) and its
// own sub-elements in brackets, separated by blanks; packed values are left
// out. "preset(name=a info=x) Directory(Name=F)[preset(name=b)]".
inline std::string Outline(const YXmlNode& node) {
  std::string out;
  for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (!out.empty()) out += ' ';
    out += NarrowAscii(child->GetName()) + "(" + AttributeLine(*child) + ")";
    if (child->GetSubItemCount() > 0) out += "[" + Outline(*child) + "]";
  }
  return out;
}

}  // namespace PresetTest
