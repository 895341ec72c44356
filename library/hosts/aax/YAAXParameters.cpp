// The AAX adapter's parameter mapping: the registration of the AAX parameter
// objects and the host's queries and settings. The plug-in's own values stay
// the reference; the AAX parameter objects only mirror them for the host's
// automation.

#include <cstring>
#include <memory>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "core/YStringConvert.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "hosts/aax/standin/AAX_CParameter.h"
#include "plugin/YAudioPlugin.h"

namespace {

constexpr char MasterBypassName[] = "Master Bypass";
constexpr int32_t NameLimit = 32;

// The host-parameter lock for one query, only tried: host threads never
// wait for the plug-in's parameter work. Settings take their locks in the
// plug-in (SetParameterFromHost).
class HostParameterAccess {
 public:
  explicit HostParameterAccess(YAudioPlugin* plugin)
      : Lock(plugin ? &plugin->GetParameterList().GetLock() : nullptr),
        Held(Lock && Lock->Lock(false, YLockable::Exclusive, false)),
        Plugin(plugin) {}
  ~HostParameterAccess() {
    if (Held) Lock->Unlock(YLockable::Exclusive);
  }
  HostParameterAccess(const HostParameterAccess&) = delete;
  HostParameterAccess& operator=(const HostParameterAccess&) = delete;

  bool IsHeld() const { return Held; }
  // The parameter of a valid index while the lock is held, else null.
  YParameter* Find(int32_t index) const {
    if (!Held || index < 0 || index >= Plugin->GetHostParameterCount()) return nullptr;
    return Plugin->GetParameterList().GetParameter(index);
  }

 private:
  YCriticalSection* Lock;
  bool Held;
  YAudioPlugin* Plugin;
};

double Clamp01(double value) {
  if (!(value >= 0.0)) return 0.0;
  return value > 1.0 ? 1.0 : value;
}

// The master bypass switches at the same threshold at which it is shown.
constexpr double BypassThreshold = 0.5;

// The host's master bypass never waits, whichever thread sets it: the
// switch's update is only tried, and a busy event lock leaves it to the next
// block or the GUI tick.
void SetBypassFromHost(YAudioPlugin& plugin, double value) {
  const YNoWaitScope noWait;
  plugin.SetBypassState(value >= BypassThreshold);
}

}  // namespace

// ---- registration ----

void YAudioPluginAAXAdapter::RegisterParameters() {
  auto bypass = std::make_unique<AAX_CParameter<bool>>(YAAXMasterBypassID, AAX_CString(MasterBypassName), false,
                                                       AAX_CBinaryTaperDelegate<bool>(),
                                                       AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
  bypass->SetNumberOfSteps(2);
  bypass->SetType(AAX_eParameterType_Discrete);
  mParameterManager.AddParameter(std::move(bypass));

  YAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  int32_t count = 0;
  {
    YLocker lock(&plugin->GetParameterList().GetLock());
    count = plugin->GetHostParameterCount();
  }
  for (int32_t i = 0; i < count; ++i) {
    YString name;
    double current = 0.0;
    double initial = 0.0;
    int32_t steps = 0;
    {
      const HostParameterAccess access(plugin);
      if (const YParameter* parameter = access.Find(i)) {
        name = parameter->GetDisplayName(false);
        current = parameter->GetNormalized();
        initial = parameter->GetDefaultNormalized();
        steps = parameter->GetStepCount();
      }
    }
    if (name.GetLength() > NameLimit) name.Delete(NameLimit, name.GetLength() - NameLimit);
    const YBuffer narrow = GetCharBuffer(name, true);
    // The host's default is the parameter's default; its current value follows.
    auto parameter =
        std::make_unique<AAX_CParameter<float>>(IdentifierFromIndex(i).Text,
                                                AAX_CString(reinterpret_cast<const char*>(narrow.GetData())),
                                                float(initial), AAX_CLinearTaperDelegate<float>(0.0f, 1.0f),
                                                AAX_CNumberDisplayDelegate<float, 3>(), true);
    parameter->UpdateNormalizedValue(float(current));
    if (steps > 0) {
      parameter->SetNumberOfSteps(uint32_t(steps));
      parameter->SetType(AAX_eParameterType_Discrete);
    }
    mParameterManager.AddParameter(std::move(parameter));
  }
}

// ---- values ----

AAX_Result YAudioPluginAAXAdapter::GetParameterNormalizedValue(AAX_CParamID identifier, double* value) {
  const int32_t index = IndexFromIdentifier(identifier);
  if (index == MasterBypassIndex) return AAX_CEffectParameters::GetParameterNormalizedValue(identifier, value);
  if (!value) return AAX_ERROR_NULL_OBJECT;
  return YGuard("YAudioPluginAAXAdapter::GetParameterNormalizedValue", AAX_ERROR_NULL_OBJECT, [&] {
    const HostParameterAccess access(GetPlugin());
    // While the list is busy the host's own parameter object answers: it
    // holds the last value set or reported.
    if (!access.IsHeld()) return AAX_CEffectParameters::GetParameterNormalizedValue(identifier, value);
    const YParameter* parameter = access.Find(index);
    *value = parameter ? parameter->GetNormalized() : 0.0;
    return AAX_SUCCESS;
  });
}

AAX_Result YAudioPluginAAXAdapter::GetParameterDefaultNormalizedValue(AAX_CParamID identifier, double* value) {
  if (!value) return AAX_ERROR_NULL_OBJECT;
  const int32_t index = IndexFromIdentifier(identifier);
  return YGuard("YAudioPluginAAXAdapter::GetParameterDefaultNormalizedValue", AAX_ERROR_NULL_OBJECT, [&] {
    *value = 0.0;
    if (index == MasterBypassIndex) return AAX_SUCCESS;
    const HostParameterAccess access(GetPlugin());
    if (const YParameter* parameter = access.Find(index)) *value = parameter->GetDefaultNormalized();
    return AAX_SUCCESS;
  });
}

AAX_Result YAudioPluginAAXAdapter::SetParameterNormalizedValue(AAX_CParamID identifier, double value) {
  const int32_t index = IndexFromIdentifier(identifier);
  return YGuard("YAudioPluginAAXAdapter::SetParameterNormalizedValue", AAX_ERROR_NULL_OBJECT, [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (!plugin) return AAX_SUCCESS;
    if (index == MasterBypassIndex) {
      SetBypassFromHost(*plugin, value);
      // The host's parameter object answers queries of the bypass.
      SendBypassAutomation(value >= BypassThreshold);
      return AAX_SUCCESS;
    }
    if (AAX_IParameter* mirror = mParameterManager.GetParameterByID(identifier))
      mirror->SetValueWithFloat(float(value));
    // The plug-in takes its locks itself, in its order: waiting off the block
    // threads; on them a busy one keeps the value for the next block.
    plugin->SetParameterFromHost(YAudioPluginBase::EndOfBlock, index, Clamp01(value));
    return AAX_SUCCESS;
  });
}

AAX_Result YAudioPluginAAXAdapter::SetParameterNormalizedRelative(AAX_CParamID identifier, double change) {
  const int32_t index = IndexFromIdentifier(identifier);
  if (index == MasterBypassIndex) return AAX_SUCCESS;
  return YGuard("YAudioPluginAAXAdapter::SetParameterNormalizedRelative", AAX_ERROR_NULL_OBJECT, [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (!plugin) return AAX_SUCCESS;
    double next = 0.0;
    {
      const HostParameterAccess access(plugin);
      const YParameter* parameter = access.Find(index);
      if (!parameter) return AAX_SUCCESS;
      next = Clamp01(parameter->GetNormalized() + change);
    }
    plugin->SetParameterFromHost(YAudioPluginBase::EndOfBlock, index, next);
    if (AAX_IParameter* mirror = mParameterManager.GetParameterByID(identifier))
      mirror->SetValueWithFloat(float(next));
    return AAX_SUCCESS;
  });
}

AAX_Result YAudioPluginAAXAdapter::UpdateParameterNormalizedValue(AAX_CParamID identifier, double value,
                                                                  AAX_EUpdateSource source) {
  const AAX_Result base = AAX_CEffectParameters::UpdateParameterNormalizedValue(identifier, value, source);
  return YGuard("YAudioPluginAAXAdapter::UpdateParameterNormalizedValue", base, [&] {
    YAudioPlugin* plugin = GetPlugin();
    // The host's echo of a report this thread is making is ignored.
    if (!plugin || plugin->IsAutomationSuspended()) return AAX_SUCCESS;
    value = Clamp01(value);
    const int32_t index = IndexFromIdentifier(identifier);
    if (index == MasterBypassIndex) {
      SetBypassFromHost(*plugin, value);
      return base;
    }
    // The value the host applies reaches the plug-in as the other hosts'
    // values do: the processing value follows from the next block on, and
    // the plug-in takes its locks itself (a busy one keeps the value for the
    // next block). Setting only the parameter's value would leave the sound
    // where it was.
    plugin->SetParameterFromHost(YAudioPluginBase::EndOfBlock, index, value);
    return base;
  });
}

// ---- texts ----

AAX_Result YAudioPluginAAXAdapter::GetParameterStringFromValue(AAX_CParamID identifier, double value,
                                                               AAX_IString* text, int32_t maxLength) {
  if (!text) return AAX_ERROR_NULL_OBJECT;
  const int32_t index = IndexFromIdentifier(identifier);
  return YGuard("YAudioPluginAAXAdapter::GetParameterStringFromValue", AAX_ERROR_NULL_OBJECT, [&] {
    if (index == MasterBypassIndex) {
      text->Set(value >= BypassThreshold ? (maxLength >= 8 ? "Bypassed" : "Byp") : "Off");
      return AAX_SUCCESS;
    }
    YString shown;
    {
      const HostParameterAccess access(GetPlugin());
      if (const YParameter* parameter = access.Find(index)) shown = parameter->NormalizedToText(value);
    }
    if (maxLength >= 0 && shown.GetLength() > maxLength) shown.Delete(maxLength, shown.GetLength() - maxLength);
    SetText(text, shown);
    return AAX_SUCCESS;
  });
}

AAX_Result YAudioPluginAAXAdapter::GetParameterName(AAX_CParamID identifier, AAX_IString* name) {
  if (!name) return AAX_ERROR_NULL_OBJECT;
  if (IndexFromIdentifier(identifier) == MasterBypassIndex) {
    name->Set(MasterBypassName);
    return AAX_SUCCESS;
  }
  return GetParameterNameOfLength(identifier, name, NameLimit);
}

AAX_Result YAudioPluginAAXAdapter::GetParameterNameOfLength(AAX_CParamID identifier, AAX_IString* name,
                                                            int32_t length) {
  if (!name) return AAX_ERROR_NULL_OBJECT;
  const int32_t index = IndexFromIdentifier(identifier);
  return YGuard("YAudioPluginAAXAdapter::GetParameterNameOfLength", AAX_ERROR_NULL_OBJECT, [&] {
    if (index == MasterBypassIndex) {
      name->Set(length >= 13 ? MasterBypassName : length >= 8 ? "Mast Byp" : length >= 6 ? "MstByp" : "MByp");
      return AAX_SUCCESS;
    }
    YString full;
    YAudioPlugin* plugin = GetPlugin();
    {
      const HostParameterAccess access(plugin);
      if (access.IsHeld() && index >= 0 && index < plugin->GetHostParameterCount())
        full = plugin->GetHostParameterName(index, false);
    }
    SetText(name, YString::Abbreviate(full, length));
    return AAX_SUCCESS;
  });
}
