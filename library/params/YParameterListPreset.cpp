#include "params/YParameterListPreset.h"

#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

void YParameterListPreset::SerializeParameterListPreset(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const YHashedName key = YHashedName::FromAscii(EnabledKey);
  if (archive.IsStoring()) {
    if (Enabled) node.SetAttribute(key, YVariant(int8_t(1)));
  } else {
    Enabled = node.HasAttribute(key) && node.GetAttribute().GetBool();
  }
  SerializeLinks(archive);
}
