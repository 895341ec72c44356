#pragma once
// YGraphRange: the view range of a graph editor (the part of the X and Y axes
// it shows, as fractions of the axis ranges) and the zoom locks of its two
// zoomers. Owners keep one per editor and store it with their settings, so
// a reopened editor shows what it showed before; an editor bound to it
// (YGraphEditor::BindRange) writes every zoom change back.
//
// Header only: modules below the GUI store the ranges of their editors.

#include <algorithm>

#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

struct YGraphRange {
  // The least span a loaded range keeps, and the highest start it allows.
  static constexpr double MinimumSpan = 1e-10;
  static constexpr double HighestStart = 0.9999999999;

  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
  bool LX = false;
  bool LY = false;

  // Saves the range into the sub-item `key` ("MinX", "MaxX", "MinY", "MaxY"
  // only where they differ from 0, 1, 0, 1; "LX" and "LY" only when set), or
  // loads it from there: a missing value (or sub-item) takes its default, and
  // each end stays at most 1 and above its start, so a range from a preset or
  // host state is never empty. The sub-item is kept even when nothing is
  // written into it.
  void Serialize(const YSettingsArchive& archive, const YString& key) {
    YXmlNode& parent = archive.GetNode();
    if (archive.IsStoring()) {
      StoreAll(YSettingsArchive(archive.GetFlags(), parent.GetOrAddSubItem(key)));
    } else if (YXmlNode* node = parent.FindSubItem(key)) {
      StoreAll(YSettingsArchive(archive.GetFlags(), *node));
    } else {
      // Loading from an empty node: every value takes its default.
      YXmlNode empty;
      StoreAll(YSettingsArchive(archive.GetFlags(), empty));
    }
    MinX = std::min(MinX, HighestStart);
    MinY = std::min(MinY, HighestStart);
  }

 private:
  void StoreAll(const YSettingsArchive& archive) {
    using YSettingsValues::StoreFlag;
    using YSettingsValues::StoreNumber;
    StoreNumber(archive, YHashedName::FromAscii("MinX"), MinX, 0.0);
    StoreNumber(archive, YHashedName::FromAscii("MaxX"), MaxX, 1.0);
    StoreNumber(archive, YHashedName::FromAscii("MinY"), MinY, 0.0);
    StoreNumber(archive, YHashedName::FromAscii("MaxY"), MaxY, 1.0);
    StoreFlag(archive, YHashedName::FromAscii("LX"), LX);
    StoreFlag(archive, YHashedName::FromAscii("LY"), LY);
    if (archive.IsStoring()) return;
    MaxX = std::max(std::min(MaxX, 1.0), MinX + MinimumSpan);
    MaxY = std::max(std::min(MaxY, 1.0), MinY + MinimumSpan);
  }
};
