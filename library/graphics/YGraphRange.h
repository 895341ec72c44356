#pragma once
// YGraphRange: the view range of a graph editor (the part of the X and Y axes
// it shows). Owners keep one per editor and store it with their settings, so
// a reopened editor shows what it showed before.
//
// Header only: modules below the GUI store the ranges of their editors.

#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

struct YGraphRange {
  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;

  // Saves the four values as the attributes "MinX", "MaxX", "MinY" and
  // "MaxY" of the sub-item `key`, or loads them from there; a missing
  // sub-item or attribute leaves its value as it is.
  void Serialize(const YSettingsArchive& archive, const YString& key) {
    YXmlNode& parent = archive.GetNode();
    YXmlNode* node = archive.IsStoring() ? &parent.GetOrAddSubItem(key) : parent.FindSubItem(key);
    if (node == nullptr) return;
    double* const fields[] = {&MinX, &MaxX, &MinY, &MaxY};
    const char* const names[] = {"MinX", "MaxX", "MinY", "MaxY"};
    for (int32_t i = 0; i < 4; ++i) {
      const YHashedName name = YHashedName::FromAscii(names[i]);
      if (archive.IsStoring()) {
        node->SetAttribute(name, YVariant(*fields[i]));
      } else {
        *fields[i] = YSettingsValues::ReadNumber(*node, name, *fields[i]);
      }
    }
  }
};
