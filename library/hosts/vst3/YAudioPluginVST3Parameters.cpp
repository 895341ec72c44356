// YAudioPluginVST3Adapter: the parameters the host sees, their values and
// texts, the one unit with its program list, the MIDI controller mapping and
// the automation the plug-in sends to the host.

#include <algorithm>
#include <cmath>

#include "core/YFormat.h"
#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "core/YNumberText.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "platform/YPlatformThread.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YGuiTick.h"

using namespace YVST3;

namespace {

// The VST 3 step count of a parameter with `steps` values: a switch (two
// values) has one step; a continuous parameter none.
int32_t StepCountFor(int32_t steps) { return steps < 2 ? 0 : steps - 1; }

}  // namespace

// ---- registration ----

int32_t YAudioPluginVST3Adapter::ReadHostParameterCount() {
  YAudioPlugin* plugin = GetPlugin();
  if (!plugin) return 0;
  YLocker lock(&plugin->GetParameterList().GetLock());
  return plugin->GetHostParameterCount();
}

void YAudioPluginVST3Adapter::ReadHostParameter(int32_t index, YString& name, int32_t& steps, double& defaultValue) {
  name = YString();
  steps = 0;
  defaultValue = 0.0;
  YAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  YCriticalSection& lock = plugin->GetParameterList().GetLock();
  {
    YTryLocker held(lock);
    if (held.IsHeld() && index < plugin->GetHostParameterCount()) name = plugin->GetHostParameterName(index, false);
  }
  {
    YTryLocker held(lock);
    if (held.IsHeld() && index < plugin->GetHostParameterCount())
      if (const YParameter* parameter = plugin->GetParameterList().GetParameter(index))
        steps = parameter->GetStepCount();
  }
  {
    YTryLocker held(lock);
    if (held.IsHeld() && index < plugin->GetHostParameterCount())
      if (const YParameter* parameter = plugin->GetParameterList().GetParameter(index))
        defaultValue = parameter->GetDefaultNormalized();
  }
}

void YAudioPluginVST3Adapter::CreateParameters() {
  Parameters.Clear();
  YAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  const int32_t count = ReadHostParameterCount();
  for (int32_t i = 0; i < count; ++i) {
    YString name;
    int32_t steps = 0;
    double defaultValue = 0.0;
    ReadHostParameter(i, name, steps, defaultValue);
    // Hosts keep the default as single precision; register what they will see.
    // No units: the value text carries the unit, and hosts that show both
    // would print it twice.
    Parameters.Add(ParamID(i), name, StepCountFor(steps), double(float(defaultValue)), ParameterInfo::kCanAutomate);
  }
  Parameters.Add(BypassId, YString(BypassTitle), 1, 0.0, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);

  // An effect takes MIDI controllers on channel 0 only; an instrument on all.
  ControllerChannels = plugin->InputBusCount > 0 ? 1 : 16;
  for (int32_t k = 0; k < ControllersPerChannel; ++k) {
    for (int32_t c = 0; c < ControllerChannels; ++c) {
      YFormat title(ControllerChannels == 1 ? YString(ControllerTitle) : YString(ChannelControllerTitle));
      title << k << (c + 1);
      Parameters.Add(MIDIControllerBase + ParamID(ControllersPerChannel * c + k), title.GetText(), 0, 0.0, 0);
    }
  }
}

bool YAudioPluginVST3Adapter::UpdateParameterNames() {
  bool read = true;
  YGuard(UpdateParameterNamesOperation, [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (!ComponentHandler || !plugin) return;
    // The whole list under one try (the reads below only nest in it): the
    // timer thread meeting a host that sets or reads a value meanwhile would
    // otherwise read empty names, take them for new titles and have the host
    // read every value again while its own are still on their way.
    YTryLocker list(plugin->GetParameterList().GetLock());
    if (!list.IsHeld()) {
      read = false;
      return;
    }
    const int32_t count = ReadHostParameterCount();
    bool changed = false;
    for (int32_t i = 0; i < count; ++i) {
      YString name;
      int32_t steps = 0;
      double defaultValue = 0.0;
      ReadHostParameter(i, name, steps, defaultValue);
      // Parameters added after initialize have no object; hosts learn of
      // them only when they create the plug-in again.
      if (Parameters.Retitle(ParamID(i), name, StepCountFor(steps))) changed = true;
    }
    // Hosts rebuild their parameter lists on a title change: only for a real one.
    if (changed) RestartComponent(kParamValuesChanged | kParamTitlesChanged);
  });
  return read;
}

void YAudioPluginVST3Adapter::NotifyValuesChanged() { RestartComponent(kParamValuesChanged); }

// ---- IEditController ----

// The getters only answer: nothing waiting is delivered from inside one. A
// host enumerating its parameters called back mid-way (a restart that makes
// it read them again, an edit it records) would start over or read a list
// that changed under it. What waits goes in the plug-in's own turn: the
// editor's timer, the end of the host's next setParamNormalized or setState,
// a new handler, or an edit or restart made on the host's UI thread.
int32 YAudioPluginVST3Adapter::getParameterCount() { return Parameters.GetCount(); }

tresult YAudioPluginVST3Adapter::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  return Parameters.GetInfo(paramIndex, info) ? kResultOk : kResultFalse;
}

bool YAudioPluginVST3Adapter::IsBypassOn() const {
  const YAudioPlugin* plugin = GetPlugin();
  return plugin && plugin->Bypass.GetNormalized() >= 0.5;
}

ParamValue YAudioPluginVST3Adapter::getParamNormalized(ParamID id) {
  return YGuard(GetParamNormalizedOperation, 0.0, [&]() -> double {
    if (id >= MIDIControllerBase && id != BypassId) return 0.0;
    if (id == BypassId) return IsBypassOn() ? 1.0 : 0.0;
    YAudioPlugin* plugin = GetPlugin();
    if (!plugin) return 0.0;
    const YAudioPluginBase::HostValueQuery held(plugin->GetParameterList().GetLock());
    if (!held.IsHeld() || int32_t(id) >= plugin->GetHostParameterCount()) return 0.0;
    const YParameter* parameter = plugin->GetParameterList().GetParameter(int32_t(id));
    return parameter ? parameter->GetNormalized() : 0.0;
  });
}

tresult YAudioPluginVST3Adapter::setParamNormalized(ParamID id, ParamValue value) {
  // What waits goes once the value is in: the plug-in's own edits (newer
  // than anything the host holds) and the restarts, but for those that make
  // the host read the parameters again: hosts hand their queued values in a
  // row, and a re-read in the middle would take the older values of those
  // still to come into the host's copy. A host playing automation hands its
  // values here too, so a latency change reaches a host without an editor.
  struct Deliver {
    YAudioPluginVST3Adapter& Adapter;
    ~Deliver() { Adapter.DeliverPendingRestarts(kParamValuesChanged | kParamTitlesChanged); }
  } deliver{*this};
  const HostCallScope call(*this);
  if (!Parameters.SetNormalized(id, value)) return kResultFalse;
  // The controller and the processor are one plug-in: what the host sets
  // here is the plug-in's value at once, read back and saved with the next
  // state whether or not a block runs before. The same value arriving later
  // in a block's queue changes nothing more. The controller's thread waits
  // for the plug-in's locks rather than lose the value; a host calling from
  // its audio thread only tries them.
  YGuard(SetParamNormalizedOperation, [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (!plugin || (id >= MIDIControllerBase && id != BypassId)) return;
    const double limited = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    if (id == BypassId) {
      plugin->SetBypassState(limited > 0.5);
      return;
    }
    // The host's echo of a report this thread is making is dropped.
    if (plugin->IsAutomationSuspended()) return;
    plugin->SetParameterFromHost(YAudioPluginBase::EndOfBlock, int32_t(id), limited);
  });
  return kResultOk;
}

tresult YAudioPluginVST3Adapter::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
  if (!string) return kInvalidArgument;
  return YGuard(GetParamStringOperation, kResultFalse, [&]() -> tresult {
    YString text;
    if (id == BypassId) {
      text = IsBypassOn() ? YString("On") : YString("Off");
    } else if (id >= MIDIControllerBase) {
      FormatDouble(text, valueNormalized, 4);
    } else if (YAudioPlugin* plugin = GetPlugin()) {
      YTryLocker held(plugin->GetParameterList().GetLock());
      if (held.IsHeld() && int32_t(id) < plugin->GetHostParameterCount())
        if (const YParameter* parameter = plugin->GetParameterList().GetParameter(int32_t(id)))
          text = parameter->NormalizedToText(valueNormalized);
    }
    YVST3ParameterContainer::CopyTitle(string, text);
    return kResultOk;
  });
}

tresult YAudioPluginVST3Adapter::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
  if (!string) return kInvalidArgument;
  return YGuard(GetParamValueOperation, kResultFalse, [&]() -> tresult {
    double value = 0.0;
    YAudioPlugin* plugin = GetPlugin();
    if (plugin && id < MIDIControllerBase) {
      int32_t length = 0;
      while (length < 4096 && string[length]) ++length;
      // The list may be rebuilt on another thread: only tried, like every
      // other query (a busy lock answers as for a missing parameter).
      YTryLocker held(plugin->GetParameterList().GetLock());
      if (held.IsHeld() && int32_t(id) < plugin->GetHostParameterCount())
        if (const YParameter* parameter = plugin->GetParameterList().GetParameter(int32_t(id)))
          value = parameter->TextToNormalized(YTextView(string, length));
    }
    valueNormalized = value;
    return kResultOk;
  });
}

ParamValue YAudioPluginVST3Adapter::normalizedParamToPlain(ParamID, ParamValue valueNormalized) {
  return valueNormalized;
}

ParamValue YAudioPluginVST3Adapter::plainParamToNormalized(ParamID, ParamValue plainValue) { return plainValue; }

tresult YAudioPluginVST3Adapter::setComponentHandler(IComponentHandler* handler) {
  // A tick calls the handler: it is never swapped under one.
  YLocker tick(&YGuiTick::GetLock());
  // What waited for a handler goes to the one set now, after the swap.
  struct Deliver {
    YAudioPluginVST3Adapter& Adapter;
    ~Deliver() { Adapter.DeliverPendingRestarts(); }
  } deliver{*this};
  HostThread.store(PlatformCurrentThreadId(), std::memory_order_release);
  if (handler == ComponentHandler) return kResultOk;
  // The gestures the old handler has open are ended on it (the new one has
  // had no begin of theirs), and what waits for their ends is given back.
  if (ComponentHandler)
    for (const ParamID id : HostOpenEdits) ComponentHandler->endEdit(id);
  HostOpenEdits.clear();
  EditQueue.ForgetGestures();
  if (ComponentHandler2) std::exchange(ComponentHandler2, nullptr)->release();
  if (ComponentHandler) std::exchange(ComponentHandler, nullptr)->release();
  HandlerSet.store(handler != nullptr, std::memory_order_release);
  if (handler) {
    handler->addRef();
    ComponentHandler = handler;
    void* second = nullptr;
    if (handler->queryInterface(IComponentHandler2::iid.Data(), &second) == kResultOk && second)
      ComponentHandler2 = static_cast<IComponentHandler2*>(second);
  }
  return kResultOk;
}

// ---- IEditController2 ----

tresult YAudioPluginVST3Adapter::setKnobMode(KnobMode) { return kResultOk; }
tresult YAudioPluginVST3Adapter::openHelp(TBool) { return kResultFalse; }
tresult YAudioPluginVST3Adapter::openAboutBox(TBool) { return kResultFalse; }

// ---- IUnitInfo ----

int32 YAudioPluginVST3Adapter::getUnitCount() { return 1; }

tresult YAudioPluginVST3Adapter::getUnitInfo(int32 unitIndex, UnitInfo& info) {
  if (unitIndex != 0) return kResultFalse;
  info.id = kRootUnitId;
  info.parentUnitId = kNoParentUnitId;
  YVST3ParameterContainer::CopyTitle(info.name, YString(UnitName));
  info.programListId = ProgramListId;
  return kResultOk;
}

int32 YAudioPluginVST3Adapter::getProgramListCount() { return 1; }

tresult YAudioPluginVST3Adapter::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
  if (listIndex != 0) return kResultFalse;
  info.id = ProgramListId;
  YVST3ParameterContainer::CopyTitle(info.name, YString(ProgramListName));
  info.programCount = ProgramCount;
  return kResultOk;
}

tresult YAudioPluginVST3Adapter::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
  if (listId != ProgramListId || !name || programIndex < 0 || programIndex >= ProgramCount) return kResultFalse;
  YString text;
  FormatInteger(text, programIndex, 10, 0, u' ');
  YVST3ParameterContainer::CopyTitle(name, text);
  return kResultOk;
}

tresult YAudioPluginVST3Adapter::getProgramInfo(ProgramListID, int32, CString, String128) { return kResultFalse; }

// The core names no pitches: no program has pitch names.
tresult YAudioPluginVST3Adapter::hasProgramPitchNames(ProgramListID, int32) { return kResultFalse; }
tresult YAudioPluginVST3Adapter::getProgramPitchName(ProgramListID, int32, int16, String128) { return kResultFalse; }

UnitID YAudioPluginVST3Adapter::getSelectedUnit() { return SelectedUnit; }

tresult YAudioPluginVST3Adapter::selectUnit(UnitID unitId) {
  SelectedUnit = unitId;
  return kResultOk;
}

tresult YAudioPluginVST3Adapter::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&) { return kResultFalse; }
tresult YAudioPluginVST3Adapter::setUnitProgramData(int32, int32, IBStream*) { return kResultFalse; }

// ---- IMidiMapping ----

tresult YAudioPluginVST3Adapter::getMidiControllerAssignment(int32, int16 channel, CtrlNumber midiControllerNumber,
                                                             ParamID& id) {
  // Outside the MIDI ranges an id would name another channel's controller.
  if (midiControllerNumber < 0 || midiControllerNumber >= ControllersPerChannel || channel < 0 || channel > 15)
    return kResultFalse;
  const int32_t offset = ControllerChannels == 1 ? 0 : ControllersPerChannel * channel;
  id = MIDIControllerBase + ParamID(midiControllerNumber + offset);
  return kResultOk;
}

// ---- automation sent to the host ----

void YAudioPluginVST3Adapter::BeginEdit(int32_t index) { SendEdit(EditKind::Begin, ParamID(index), 0.0); }

void YAudioPluginVST3Adapter::PerformEdit(int32_t index, double value) {
  SendEdit(EditKind::Perform, ParamID(index), value);
}

void YAudioPluginVST3Adapter::EndEdit(int32_t index) { SendEdit(EditKind::End, ParamID(index), 0.0); }

void YAudioPluginVST3Adapter::SendEdit(EditKind kind, ParamID id, double value) {
  if (!HandlerSet.load(std::memory_order_acquire)) return;
  bool sent = false;
  if (OnHostThread()) {
    DeliverPendingEdits();
    // Counted by the queue as well: a gesture begun here and ended on
    // another thread finds its end's place there.
    sent = EditQueue.Pass(kind, id);
    if (sent) CallHandlerEdit(kind, id, value);
  } else {
    // Another thread: the edit waits for the host's UI thread.
    sent = EditQueue.Add(kind, id, value);
  }
  // A gesture left out goes whole: the host reads the values again instead.
  if (!sent) PendingRestartFlags.fetch_or(kParamValuesChanged);
}

void YAudioPluginVST3Adapter::CallHandlerEdit(EditKind kind, ParamID id, double value) {
  const auto open = std::find(HostOpenEdits.begin(), HostOpenEdits.end(), id);
  switch (kind) {
    case EditKind::Begin:
      if (open != HostOpenEdits.end()) return;
      HostOpenEdits.push_back(id);
      ComponentHandler->beginEdit(id);
      return;
    case EditKind::Perform:
      ComponentHandler->performEdit(id, value);
      return;
    case EditKind::End:
      if (open == HostOpenEdits.end()) return;
      HostOpenEdits.erase(open);
      ComponentHandler->endEdit(id);
      return;
  }
}

void YAudioPluginVST3Adapter::DeliverPendingEdits() {
  if (!EditQueue.IsPending() || !ComponentHandler || !OnHostThread() || DeliveringEdits) return;
  const std::vector<YHostEditQueue::Edit> edits = EditQueue.Take();
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr) return;
  // The host's answers (a value set back) are no changes of its own; a
  // further call of the host's delivers nothing in between.
  DeliveringEdits = true;
  const YAutomationEchoScope echo(*plugin);
  struct Release {
    bool& Delivering;
    ~Release() { Delivering = false; }
  } release{DeliveringEdits};
  for (const YHostEditQueue::Edit& edit : edits) CallHandlerEdit(edit.EditKind, edit.Id, edit.Value);
}

void YAudioPluginVST3Adapter::SendBypassAutomation() {
  YAudioPlugin* plugin = GetPlugin();
  if (!ComponentHandler || !plugin) return;
  // The host's answer must not come back as a change of its own.
  const YAutomationEchoScope echo(*plugin);
  // A switch the user flips is one whole edit: hosts record automation and
  // undo between begin and end.
  SendEdit(EditKind::Begin, BypassId, 0.0);
  SendEdit(EditKind::Perform, BypassId, IsBypassOn() ? 1.0 : 0.0);
  SendEdit(EditKind::End, BypassId, 0.0);
}
