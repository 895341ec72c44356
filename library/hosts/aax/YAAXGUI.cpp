#include "hosts/aax/YAAXGUI.h"

#include "core/YGuard.h"
#include "system/YModule.h"

YAAXGUI::~YAAXGUI() {
  YGuard("YAAXGUI::~YAAXGUI", [&] {
    if (Module) YModuleDecRef(Module);
  });
}
