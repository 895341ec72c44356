#include "plugin/YSurroundSettings.h"

#include <cmath>

#include "core/YNumberText.h"
#include "core/YString.h"
#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

int32_t YSurroundSettings::GetAmbisonicChannelCount() const {
  if (AmbisonicsOrder >= 7) return CustomAmbisonicsChannels < 1 ? 1 : CustomAmbisonicsChannels;
  const int32_t order = (AmbisonicsOrder < 0 ? 0 : AmbisonicsOrder) + 1;
  return (order + 1) * (order + 1);
}

void YSurroundSettings::Store(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const YHashedName enableKey = YHashedName::FromAscii(ChannelsEnableKey);
  const int32_t count = ChannelEnabled.GetCount();
  if (archive.IsStoring()) {
    bool anyDisabled = false;
    for (int32_t i = 0; i < count; ++i) anyDisabled = anyDisabled || ChannelEnabled[i] == 0;
    if (anyDisabled) {
      YString text;
      for (int32_t i = 0; i < count; ++i) text.Append(ChannelEnabled[i] != 0 ? u'1' : u'0');
      node.SetAttribute(enableKey, YVariant(text));
    }
  } else if (node.HasAttribute(enableKey)) {
    // A shorter text changes only the channels it covers; a longer one is cut.
    const YString text = node.GetAttribute().ToString();
    const int32_t covered = text.GetLength() < count ? text.GetLength() : count;
    for (int32_t i = 0; i < covered; ++i) ChannelEnabled[i] = text[i] != u'0' ? 1 : 0;
  } else {
    for (int32_t i = 0; i < count; ++i) ChannelEnabled[i] = 1;
  }
  YSettingsValues::StoreInt(archive, YHashedName::FromAscii(AmbisonicsOrderKey), AmbisonicsOrder, 0);
  YSettingsValues::StoreInt(archive, YHashedName::FromAscii(AmbisonicsCustomChannelsKey), CustomAmbisonicsChannels,
                            DefaultCustomChannels);

  YXmlNode& volumes = node.GetOrAddSubItem(YString(VolumeElement));
  StoreChannelValues(archive.ForSubItem(volumes), ChannelGains, VolumePrefix, 0, 1.0);
  if (volumes.GetAttributeCount() == 0 && volumes.GetSubItemCount() == 0) node.RemoveSubItem(&volumes, false);
}

void YSurroundSettings::StoreChannelValues(const YSettingsArchive& archive, YArray<double, 8>& values,
                                           const char* prefix, int32_t first, double fallback) {
  YXmlNode& node = archive.GetNode();
  for (int32_t i = 0; i < values.GetCount(); ++i) {
    const YString name = NumberedName(YString::FromCString(prefix).View(), first + i);
    const YHashedName key(name);
    if (archive.IsStoring()) {
      if (std::fabs(values[i] - fallback) >= YSettingsValues::WriteThreshold)
        node.SetAttribute(key, YVariant(values[i]));
      continue;
    }
    if (YXmlNode* child = node.FindSubItem(name)) {
      values[i] = child->GetRequiredAttribute(YHashedName::FromAscii(ValueKey)).GetDouble();
    } else if (node.HasAttribute(key)) {
      values[i] = node.GetAttribute().GetDouble();
    } else {
      values[i] = fallback;
    }
  }
}
