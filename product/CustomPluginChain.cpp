// The product's sound as data: the embedded chain document, loaded into every
// new instance through the modular layer's settings.

#include "product/CustomPlugin.h"
#include "product/TarnwickChain.h"
#include "system/YMemoryStream.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

void CustomPlugin::ReadEmbeddedChain(YXmlNode& document) {
  const unsigned char* data = nullptr;
  int64_t size = 0;
  GetEmbeddedChain(data, size);
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(data), size);
  LoadFromStream(document, stream);
}

void CustomPlugin::LoadEmbeddedChain() {
  YXmlNode document;
  ReadEmbeddedChain(document);
  YSettingsArchive archive(0, document);
  YAudioPluginModular::Store(archive);
}

void CustomPlugin::FillMissingState(YXmlNode& document, const YXmlNode& own) const {
  YXmlNode defaults;
  ReadEmbeddedChain(defaults);
  FillMissingItems(document, own, defaults, PluginsElement, "FullName");
  FillMissingItems(document, own, defaults, MultiParametersElement);
  FillMissingMacroNames(document, defaults);
  FillMissingItems(document, own, defaults, ModulatorsElement);
}

void CustomPlugin::CompleteEarlierState(YXmlNode& document, const YXmlNode& own) const {
  YXXX1Plugin::CompleteEarlierState(document, own);
  YXmlNode defaults;
  ReadEmbeddedChain(defaults);
  FillLeftOutItems(document, own, defaults, MultiParametersElement);
  FillLeftOutItems(document, own, defaults, ModulatorsElement);
}
