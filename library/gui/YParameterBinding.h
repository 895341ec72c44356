#pragma once
// Binding a parameter to a control. The parameters sit below the control
// framework: they keep a YControl* they cannot look into, and reach it
// through the operations installed here (YBoundControlOperations).
//
// A bound control carries the parameter in its tag slot "PARA" (kind 1,
// borrowed); the parameter's update event refreshes the control, and, with
// the parameter's F.0 flag, the control's change sends the parameter's
// change; with its F.1 flag, the control's mouse events (its mouse hook,
// onMouseEvent) are relayed to the parameter's gesture event: the kind is the
// event's type (0 left press, 1 right press, 3 left release, 4 right
// release: the menu request), the argument the control, the modifiers its
// input bits, and a handler that sets the kind to -1 stops the event. The
// parameter forgets the control when the control goes.

#include <cstdint>

#include "gui/YControl.h"

class YParameter;
class YParameterBase;

// The tag under which a control carries its parameter.
inline constexpr uint32_t ParameterTag = YControl::MakeTag("PARA");
// The tag of the object that refreshes a control on its parameter's update.
inline constexpr uint32_t ParameterRefreshTag = YControl::MakeTag("PARF");
// The tag of the object that relays a control's mouse events as gestures.
inline constexpr uint32_t ParameterGestureTag = YControl::MakeTag("PARG");

// Connects the control to the parameter (see above) and makes it the
// parameter's bound control. A "PARA" entry already there is replaced;
// a full tag table raises "No free tag slot.".
void BindParameterControl(YParameter& parameter, YControl& control);
// Refreshes the control on every update of the parameter (a control that
// shows or depends on more than its bound parameter).
void RefreshOnParameterUpdate(YParameterBase& parameter, YControl& control);
// The parameter a control is bound to, or null.
YParameter* GetBoundParameter(const YControl& control);
// Installs the control framework's operations for the parameters (done by
// the first binding; idempotent).
void InstallBoundControlOperations();
