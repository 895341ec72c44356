#include "gui/selector/YDirectoryTreeNode.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>

#include "core/YGuard.h"
#include "core/YKeywordTable.h"
#include "core/YVariant.h"
#include "gui/selector/YDirectorySort.h"
#include "graphics/YBitmap.h"
#include "graphics/icons/YDirectoryIcon.h"
#include "system/YFile.h"
#include "system/YFileList.h"
#include "system/YHashedName.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace {

constexpr const char* SettingsFonts[] = {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"};
const YKeywordTable SettingsFontTable(SettingsFonts);

// Joins a folder and a name; an empty folder (the drive list) gives the name
// itself, which is how the drive and the special folders get their paths.
YString JoinEntryPath(const YString& folder, const YString& entryName) {
  if (folder.IsEmpty()) return entryName;
  if (entryName.IsEmpty()) return folder;
  return YFile::CombinePath(folder, entryName);
}

YHashedName SettingsKey(const char* text) { return YHashedName(YString::FromCString(text)); }

// "priority" as text: an optional "-" and decimal digits, kept modulo 256.
int8_t ParsePriorityText(const YString& text) {
  int32_t index = 0;
  const bool negative = text.GetLength() > 0 && text[0] == u'-';
  if (negative) index = 1;
  uint8_t value = 0;
  for (; index < text.GetLength() && text[index] >= u'0' && text[index] <= u'9'; ++index)
    value = uint8_t(value * 10 + (text[index] - u'0'));
  return int8_t(negative ? uint8_t(-value) : value);
}

// "priority" in any stored form: 8-bit integers as they are, wider integers
// and floating-point values as a truth value.
int8_t ReadPriority(const YVariant& value) {
  switch (value.GetType()) {
    case YVariant::TypeText:
      return ParsePriorityText(YString(value.GetText()));
    case YVariant::TypeInt8:
      return int8_t(value.GetInt());
    case YVariant::TypeFloat:
    case YVariant::TypeDouble:
      return std::fabs(value.GetDouble()) >= 1e-10 ? 1 : 0;
    case YVariant::TypeBlock:
      return 0;
    default:
      return value.GetInt64() != 0 ? 1 : 0;
  }
}

}  // namespace

YDirectoryTreeNode::YDirectoryTreeNode(const YString& parentPath, bool loadSettings, bool listFiles,
                                       const YFileEntry& entry)
    : name(entry.Name),
      isDirectory(entry.IsDirectory),
      nameIsPath(entry.HasFullPath),
      isLink(entry.IsLink),
      priority(entry.IsSpecialFolder ? 1 : 0),
      options(uint8_t((listFiles ? ListFiles : 0) | (loadSettings ? LoadSettings : 0))) {
  flags = DirectoryNewFlags;
  displayText = nameIsPath ? YFile::GetFileName(name) : name;
  // The drive "/" has no last component of its own.
  if (displayText.IsEmpty()) displayText = name;
  if (loadSettings) {
    const YString fullPath = JoinEntryPath(parentPath, name);
    icon = GetDirectoryIcon(fullPath);
    LoadDirectorySettings(fullPath);
  }
  MakeRowCaption();
}

YDirectoryTreeNode::YDirectoryTreeNode(const YString& rootPathText, bool listFiles, bool loadSettings,
                                       int8_t priorityValue)
    : name(rootPathText),
      priority(priorityValue),
      options(uint8_t((listFiles ? ListFiles : 0) | (loadSettings ? LoadSettings : 0))),
      rootPath(rootPathText) {
  flags = DirectoryNewFlags;
}

void YDirectoryTreeNode::LoadDirectorySettings(const YString& fullPath) {
  YGuard("Load directory settings", [&] {
    if (!YFile::IsDirectory(fullPath)) return;
    const YString settingsPath = YFile::CombinePath(fullPath, YString(SettingsFileName));
    // A FIFO or a device of that name would block or stream forever: passed
    // over as a file that is not there (the loader would refuse it too).
    if (!YFile::IsRegularFile(settingsPath)) return;
    YXmlNode document;
    LoadFromFile(document, settingsPath);
    ApplySettings(document);
  });
}

void YDirectoryTreeNode::ApplySettings(const YXmlNode& document) {
  if (document.HasAttribute(SettingsKey("font"))) {
    const YString fontName(document.GetAttribute().GetText());
    font = std::max(SettingsFontTable.Find(fontName), int32_t(0));
  }
  if (document.HasAttribute(SettingsKey("priority"))) priority = ReadPriority(document.GetAttribute());
}

void YDirectoryTreeNode::MakeRowCaption() {
  caption = MakeCaption();
  YCaption& shown = caption.Edit();
  shown.SetText(displayText);
  if (icon != nullptr) shown.SetBitmap(icon);
  if (font != -1) shown.FontIndex = font;
}

void YDirectoryTreeNode::EnsurePopulated() {
  if (HasListFlag(Populated)) return;
  listFlags |= Populated;
  Populate();
}

void YDirectoryTreeNode::Populate() {
  if (!isDirectory || !children.IsEmpty()) return;
  const YString path = GetPath();
  const bool loadSettings = (options & LoadSettings) != 0;
  const bool listFiles = (options & ListFiles) != 0;
  YFileEntry entry;
  {
    YFileFinder folders(path, true, false);
    while (folders.Next(entry)) {
      if (YFile::IsHidden(path, entry.Name)) continue;
      // The drive list names the user's folders whether they exist or not
      // (a system without a Desktop): only those there are are listed.
      if (entry.IsSpecialFolder && !YFile::IsDirectory(entry.Name)) continue;
      AddChild(std::make_unique<YDirectoryTreeNode>(path, loadSettings, listFiles, entry).release());
    }
  }
  if (listFiles) {
    YFileFinder files(path, false, true);
    while (files.Next(entry))
      AddChild(std::make_unique<YDirectoryTreeNode>(path, loadSettings, listFiles, entry).release());
  }
  SortDirectoryTreeNodes(children);
  const int32_t count = children.GetCount();
  for (int32_t i = 0; i < count; ++i) {
    children[i]->previousSibling = i > 0 ? children[i - 1] : nullptr;
    children[i]->nextSibling = i + 1 < count ? children[i + 1] : nullptr;
  }
}

bool YDirectoryTreeNode::IsLeaf() {
  if (HasListFlag(Populated)) return children.IsEmpty();
  if (HasListFlag(LeafTested)) return HasListFlag(LeafFound);
  if (!isDirectory) return false;
  listFlags |= LeafTested;
  // A folder that cannot be listed keeps its expander: not a leaf.
  const bool leaf = YGuard("YDirectoryTreeNode::IsLeaf", false, [this] {
    const YString path = GetPath();
    YFileFinder folders(path, true, false);
    YFileEntry entry;
    while (folders.Next(entry)) {
      if (!YFile::IsHidden(path, entry.Name)) return false;
    }
    return true;
  });
  if (leaf) listFlags |= LeafFound;
  return leaf;
}

YString YDirectoryTreeNode::JoinNamesBelowRoot() const {
  if (IsRoot()) return YString();
  return JoinEntryPath(GetParentNode()->JoinNamesBelowRoot(), name);
}

YString YDirectoryTreeNode::GetPath() const {
  if (IsRoot()) return rootPath;
  const YDirectoryTreeNode* top = this;
  while (!top->IsRoot()) top = top->GetParentNode();
  return JoinEntryPath(top->rootPath, JoinNamesBelowRoot());
}

YString YDirectoryTreeNode::GetRelativePath() const { return JoinNamesBelowRoot(); }

void YDirectoryTreeNode::DeleteChildren(bool keepNodes, bool freeStorage) {
  ClearChildren(children, keepNodes, freeStorage);
}
