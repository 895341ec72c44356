#pragma once
// YPresetDocumentMark: marks the document of a node as preset data for one
// load and gives it its flags back afterwards. Envelopes map the ranges a
// preset was stored in onto their own only when loading from preset data.
//
//   YPresetDocumentMark mark(*node.GetRoot());
//   envelope.Serialize(YSettingsArchive(0, node), true);

#include <cstdint>

#include "system/YXmlNode.h"

class YPresetDocumentMark {
 public:
  explicit YPresetDocumentMark(YXmlNode& root) : Root(root), Kept(root.GetFlags()) {
    Root.SetFlags(uint8_t(Kept | YXmlNode::PresetDocument));
  }
  ~YPresetDocumentMark() { Root.SetFlags(Kept); }
  YPresetDocumentMark(const YPresetDocumentMark&) = delete;
  YPresetDocumentMark& operator=(const YPresetDocumentMark&) = delete;

 private:
  YXmlNode& Root;
  uint8_t Kept;
};
