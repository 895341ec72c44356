#include "gui/YParameterBinding.h"

#include "gui/YControlEvent.h"
#include "params/YParameter.h"

namespace {

void EnableControl(YControl* control, bool enabled) { control->Enable(enabled); }
bool SetControlVisible(YControl* control, bool visible) { return control->SetVisible(visible); }
void SetControlEnabledFlag(YControl* control, bool enabled) { control->Set(YControl::Flag::Enabled, enabled); }
void SetPanelOn(YControl* control, bool on) { control->Set(YControl::Flag::EnabledSubControls, on); }

constexpr YBoundControlOperations Operations{&EnableControl, &SetControlVisible, &SetControlEnabledFlag, &SetPanelOn};

// Refreshes its control when the parameter's update arrives; the control
// owns it, so the connection ends with the control.
class ControlRefresher : public YEventReceiver {
 public:
  explicit ControlRefresher(YControl& control) : Control(control) {}
  void OnParameterUpdate(YEventArgs* /*args*/) { Control.Refresh(); }

 private:
  YControl& Control;
};

// The control's refresher, made on first use.
ControlRefresher& RefresherOf(YControl& control) {
  if (auto* refresher = static_cast<ControlRefresher*>(control.FindTag(ParameterRefreshTag))) return *refresher;
  auto* refresher = new ControlRefresher(control);
  control.SetTag(ParameterRefreshTag, refresher, true);
  return *refresher;
}

// Relays its control's mouse events to the parameter's gesture event; the
// control owns it, so the connection ends with the control.
class GestureRelay : public YEventReceiver {
 public:
  explicit GestureRelay(YParameter& parameter) : Parameter(&parameter) {}
  void Retarget(YParameter& parameter) { Parameter = &parameter; }
  void OnMouseEvent(YControlEventArgs* args) {
    if (args == nullptr) return;
    const int32_t type = args->Event.Type;
    if (type != YControlEvent::LeftButtonDown && type != YControlEvent::RightButtonDown &&
        type != YControlEvent::MiddleButtonDown && type != YControlEvent::LeftButtonUp &&
        type != YControlEvent::RightButtonUp)
      return;
    YParameterGestureArgs gesture;
    gesture.Sender = Parameter;
    gesture.Argument = args->Sender;
    gesture.Kind = type;
    gesture.Modifiers = args->Event.Input;
    Parameter->SendGesture(gesture);
    if (gesture.Kind == -1) args->Event.Type = YControlEvent::None;
  }

 private:
  YParameter* Parameter;
};

}  // namespace

void InstallBoundControlOperations() { SetBoundControlOperations(&Operations); }

void RefreshOnParameterUpdate(YParameterBase& parameter, YControl& control) {
  parameter.UpdateEvent.AddMethodHandler(&RefresherOf(control), &ControlRefresher::OnParameterUpdate);
}

void BindParameterControl(YParameter& parameter, YControl& control) {
  InstallBoundControlOperations();
  control.SetTag(ParameterTag, &parameter, false);
  if ((parameter.GetFlagsF() & YParameter::FlagControlSendsChange) != 0)
    control.onChange.AddMethodHandler(&parameter, &YParameter::OnControlChanged);
  if ((parameter.GetFlagsF() & YParameter::FlagControlRelaysGestures) != 0) {
    if (auto* relay = static_cast<GestureRelay*>(control.FindTag(ParameterGestureTag))) {
      relay->Retarget(parameter);
    } else {
      relay = new GestureRelay(parameter);
      control.SetTag(ParameterGestureTag, relay, true);
      control.onMouseEvent.AddMethodHandler(relay, &GestureRelay::OnMouseEvent);
    }
  }
  RefreshOnParameterUpdate(parameter, control);
  control.onDestroy.AddMethodHandler(&parameter, &YParameter::OnControlDestroyed);
  parameter.SetControl(&control);
}

YParameter* GetBoundParameter(const YControl& control) {
  return static_cast<YParameter*>(control.FindTag(ParameterTag));
}
