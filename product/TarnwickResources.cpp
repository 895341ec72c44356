#include "product/TarnwickResources.h"

#include "graphics/YFontFace.h"
#include "gui/editors/YSignalGeneratorEditor.h"
#include "system/YLibraryState.h"

namespace {

// A load-time initialiser: the first module's start-up reads the container,
// and every module starts and stops the graphics layer (fonts, images).
[[maybe_unused]] const bool Registered = [] {
  RegisterEmbeddedResources();
  // The help texts the product's editors name, entered by the first
  // module's start: the signal generator editor's are the only ones.
  YLibraryState::Get().SetDescriptionList(YSignalGeneratorEditor::GetDescriptions());
  InstallFontSystemHooks();
  return true;
}();

}  // namespace

void RegisterEmbeddedResources() {
  const unsigned char* data = nullptr;
  int64_t size = 0;
  GetEmbeddedResources(data, size);
  YLibraryState::Get().SetEmbeddedResourceBlock(data, size);
}
