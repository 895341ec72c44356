// The product's sound as data: the embedded chain document, loaded into every
// new instance through the modular layer's settings.

#include "product/CustomPlugin.h"
#include "product/TarnwickChain.h"
#include "system/YMemoryStream.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

void CustomPlugin::LoadEmbeddedChain() {
  const unsigned char* data = nullptr;
  int64_t size = 0;
  GetEmbeddedChain(data, size);
  YMemoryStream stream;
  stream.Attach(static_cast<const void*>(data), size);
  YXmlNode document;
  LoadFromStream(document, stream);
  YSettingsArchive archive(0, document);
  YAudioPluginModular::Store(archive);
}
