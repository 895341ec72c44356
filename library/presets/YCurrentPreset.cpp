#include "presets/YCurrentPreset.h"

#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

const YHashedName& IdKey() {
  static const YHashedName key = YHashedName::FromAscii("CurrentPresetID");
  return key;
}

const YHashedName& NameKey() {
  static const YHashedName key = YHashedName::FromAscii("CurrentPresetName");
  return key;
}

// The preset's own name: the path's last part.
YString LastPathPart(const YString& id) {
  for (int32_t i = id.GetLength() - 1; i >= 0; --i) {
    if (id[i] == u'~') return id.Mid(i + 1, id.GetLength() - i - 1);
  }
  return id;
}

}  // namespace

void YCurrentPreset::Store(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    if (!Id.IsEmpty()) node.SetAttribute(IdKey(), YVariant(Id));
    return;
  }
  Id = node.GetAttributeText(IdKey(), YString());
  if (const YXmlAttribute* name = node.FindAttribute(NameKey())) {
    Name = name->GetValue().ToString();
  } else {
    Name = LastPathPart(Id);
  }
}
