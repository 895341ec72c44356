#pragma once
// YPresetFolderNode: one folder of a preset store as the preset window's
// folder tree shows it: its name, a caption the window fills with counts,
// and its sorted sub-folders linked as siblings.

#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "core/YString.h"
#include "graphics/YCaption.h"

class YXmlNode;

struct YPresetFolderNode {
  // Flag bits.
  static constexpr uint32_t Enabled = 0x04;
  static constexpr uint32_t Open = 0x10;
  static constexpr uint32_t HasCheckBox = 0x20;
  static constexpr uint32_t FolderFlags = Enabled | Open | HasCheckBox;  // 52

  uint32_t Flags = 0;
  YPresetFolderNode* Parent = nullptr;
  int32_t Depth = 0;
  YCaptionRef Caption;
  YString Name;
  // The store element the node stands for (the store root for the top node).
  const YXmlNode* Element = nullptr;
  YArray<std::unique_ptr<YPresetFolderNode>, 4> Children;
  YPresetFolderNode* PreviousSibling = nullptr;
  YPresetFolderNode* NextSibling = nullptr;
};
