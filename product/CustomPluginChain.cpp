#include "product/CustomPlugin.h"

void CustomPlugin::LoadEmbeddedChain() {
  // Filled by the chain document.
}
