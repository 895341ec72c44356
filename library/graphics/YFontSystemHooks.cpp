// The module object's start and stop hooks of the graphics layer, apart from
// the faces: the module header brings the event layer, which the font fuzz
// build does not compile.

#include "graphics/YFontFace.h"
#include "graphics/YImageLibrary.h"
#include "system/YModule.h"

namespace {

// The graphics layer's process-wide state: the font system and the
// process-wide image library.
void StartGraphicsSystem() {
  StartFontSystem();
  StartImageLibrary();
}

void StopGraphicsSystem() {
  StopImageLibrary();
  StopFontSystem();
}

}  // namespace

void InstallFontSystemHooks() { YModule::SetFontSystemHooks({&StartGraphicsSystem, &StopGraphicsSystem}); }
