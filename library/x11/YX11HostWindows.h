#pragma once
// Questions about a host's own native windows (a plug-in's parent window),
// kept apart from the code that includes the controls.

#include <cstdint>

class YX11WindowSystem;

// Whether the window id names an existing window: asked on the window
// system's connection, or, without one, on a short connection of its own to
// $DISPLAY. 0, an id that names no window and a missing display answer false.
bool YX11IsLiveWindow(YX11WindowSystem* system, uintptr_t window);
