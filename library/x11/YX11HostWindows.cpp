#include "x11/YX11HostWindows.h"

#include <memory>

#include "core/YException.h"
#include "x11/YX11Display.h"
#include "x11/YX11WindowSystem.h"

bool YX11IsLiveWindow(YX11WindowSystem* system, uintptr_t window) {
  // X resource ids have 29 bits: anything larger names no window.
  if (window == 0 || window > 0x1FFFFFFFu) return false;
  std::unique_ptr<YX11Display> own;
  Display* x = nullptr;
  if (system != nullptr) {
    x = system->GetDisplay().Get();
  } else {
    try {
      own = std::make_unique<YX11Display>();
    } catch (const YException&) {
      return false;
    }
    x = own->Get();
  }
  XWindowAttributes attributes;
  YX11ErrorTrap trap(x);
  const bool known = XGetWindowAttributes(x, Window(window), &attributes) != 0;
  return trap.End() == 0 && known;
}
