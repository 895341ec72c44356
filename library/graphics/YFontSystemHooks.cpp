// The module object's font-system hooks, apart from the faces: the module
// header brings the event layer, which the font fuzz build does not compile.

#include "graphics/YFontFace.h"
#include "system/YModule.h"

void InstallFontSystemHooks() { YModule::SetFontSystemHooks({&StartFontSystem, &StopFontSystem}); }
