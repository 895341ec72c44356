#include "params/YMultiParameter.h"

#include <algorithm>
#include <cmath>

#include "core/YKeywordTable.h"
#include "core/YLocker.h"
#include "core/YNumberText.h"
#include "core/YRandom.h"
#include "params/YLinkOwner.h"
#include "core/YNoWaitScope.h"
#include "params/YValueFormat.h"
#include "params/YXYPadCorners.h"
#include "system/YXmlEntities.h"
#include "system/YLibraryState.h"

namespace {

constexpr double Tolerance = YMultiParameter::ValueTolerance;
constexpr double Half = 0.5;
constexpr double SmallRandomSpan = 0.2;
constexpr double AllOnes = 4294967295.0;
// The bits of flag byte C that "Value" takes over from the link targets.
constexpr uint8_t TakenOverFlags = 0x03;
constexpr uint8_t ClearedOwnFlag = 0x80;

double Limit01(double x) { return std::clamp(x, 0.0, 1.0); }

// Nearest integer, halves to even (the default rounding mode).
double RoundEven(double x) { return std::nearbyint(x); }

// u / (2^32 - 1), the all-ones draw giving 0.
double Uniform(uint32_t u) { return u == 0xFFFFFFFFu ? 0.0 : double(u) / AllOnes; }

// The next number of the framework's shared random state, as a position.
double DrawUniform() { return Uniform(YRandom::Next()); }

// Gives a link's target the value v; its processing side follows a change.
void DriveTarget(const YParameterLink& link, double v) {
  YParameter* target = link.GetTargetParameter();
  if (target == nullptr || !target->SetNormalized(v)) return;
  target->SetProcessingNormalized(target->GetNormalized());
}

YString IndexName(int32_t index) {
  YString number;
  FormatInteger(number, int64_t(index) + 1, 10, 0, u' ');
  YString name(YMultiParameter::IndexNamePrefix);
  name.Append(number);
  return name;
}

int32_t FindInt(const YArray<int32_t, 4>& list, int32_t value) {
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    if (list[i] == value) return i;
  }
  return -1;
}

}  // namespace

double QuantiseToSteps(double x, int32_t n) {
  if (n < 3) return x;
  const double last = double(n - 1);
  return RoundEven(x * last) / last;
}

// ---- name tables ----

const YKeywordTableBase& YMultiParameter::GetModeTable() { return MultiparameterModeKeywords(); }

const YKeywordTableBase& YMultiParameter::GetValueModeTable() {
  static const char* const keywords[] = {
      "Percents",
      "Percents (-100% to 100%)",
      "By first parameter",
      "By bank name",
      "By bank names with percents",
      "By bank name interpolated",
      "By bank name interpolated log",
      "By bank number",
      "By bank number and name",
      "Expression",
  };
  static const YKeywordTable table(keywords);
  return table;
}

const YKeywordTableBase& YMultiParameter::GetEditorModeTable() { return GUIEditorModeKeywords(); }

const YKeywordTableBase& YMultiParameter::GetPanelTypeTable() { return GUIPanelTypeKeywords(); }

// ---- construction ----

YMultiParameter::YMultiParameter(YMultiParameterOwner* owner, int32_t index)
    : YModulationSource(owner != nullptr ? owner->GetMultiParameterLinkOwner() : nullptr),
      PluginOwner(owner),
      Index(index) {
  YMultiParameter::Reset();
  // An editor control that edits the value sends the parameter's change, and
  // its presses and releases reach the host as the parameter's gestures.
  Value.SetFlagsF(
      uint8_t(Value.GetFlagsF() | YParameter::FlagControlSendsChange | YParameter::FlagControlRelaysGestures));
  Value.NotifyEvent.AddHandler(this, &YMultiParameter::OnValueChanged);
  Enabled.NotifyEvent.AddHandler(this, &YMultiParameter::OnActivityChanged);
  Speed.NotifyEvent.AddHandler(this, &YMultiParameter::OnActivityChanged);
  SwitchTime.NotifyEvent.AddHandler(this, &YMultiParameter::OnActivityChanged);
  ConnectTargetSlots();
}

YMultiParameter::~YMultiParameter() {
  // The parameters' handlers go before the members they reach.
  DisconnectAll();
}

void YMultiParameter::Reset() {
  YModulationSource::Reset();
  YAudioPluginRoot* root = PluginOwner != nullptr ? PluginOwner->GetMultiParameterRoot() : nullptr;
  const YString none;

  Enabled.Init(nullptr, YString("Enabled"), YString("Enabled"), none, true, 0, false);
  Enabled.SetFlagsC(uint8_t(Enabled.GetFlagsC() & ~ClearedOwnFlag));
  Visible.Init(nullptr, YString("Visible"), YString("Visible"), none, true, 0, false);
  Visible.SetFlagsC(uint8_t(Visible.GetFlagsC() & ~(ClearedOwnFlag | YParameter::FlagModulatable)));

  YDoubleValue& value = Value.GetDoubleValue();
  value.SetRange(0.0, 1.0);
  value.SetDefault(0.5);
  Value.SetBoth(0.5);
  CurrentValue = 0.5;
  SetIndexName();
  Value.SetFlagsC(uint8_t(Value.GetFlagsC() | 0x01));

  Speed.GetDoubleValue().SetRange(0.0, 10.0);
  Speed.GetDoubleValue().SetDefault(0.0);
  Speed.Init(nullptr, YString("Speed"), YString("Speed"), none);
  Speed.GetDoubleValue().SetNumber(0.0);
  SwitchTime.GetDoubleValue().SetRange(0.0, 60.0);
  SwitchTime.GetDoubleValue().SetDefault(0.0);
  SwitchTime.Init(nullptr, YString("Switch time"), YString("Switch time"), none);
  SwitchTime.GetDoubleValue().SetNumber(0.0);
  StepCount.InitWithDefault(nullptr, YString("Step count"), YString("Step count"), none, 1);
  for (YParameter* parameter : {static_cast<YParameter*>(&Speed), static_cast<YParameter*>(&SwitchTime),
                                static_cast<YParameter*>(&StepCount)}) {
    parameter->SetFlagsC(uint8_t(parameter->GetFlagsC() & ~ClearedOwnFlag));
  }
  for (YParameter* parameter : {static_cast<YParameter*>(&Enabled), static_cast<YParameter*>(&Visible),
                                static_cast<YParameter*>(&Value), static_cast<YParameter*>(&Speed),
                                static_cast<YParameter*>(&SwitchTime), static_cast<YParameter*>(&StepCount)}) {
    parameter->SetOwner(root);
  }

  Mode = ModeNormal;
  Randomizer = false;
  ActLikeRandomizer = false;
  XYPad4Banks = false;
  XYRatioPower = 3.0;
  BankValuePower = 1.0;
  TransitionRunning = false;
  SwitchPosition = 0.0;
  Direction = 0.0;
  PreviousSwitchPosition = 0.0;
  ValueMode = ValueModePercents;
  MinIsOff = false;
  MaxIsOff = false;
  OriginIsOff = false;
  ResetBanks();
  Name = YString();
  Group = YString();
  Info = YString();
  GUIEditorMode = 0;
  GUIPanelType = 0;
  GUISameRow = false;
  GUISeparateCollapse = false;
  GUICollapsed = false;
  GUIResizable = true;
  GUIResizableY = false;
  GUIShowName = true;
  GUIAllowSteppedContinous = false;
  GUIFineControl = false;
  GUIAdvanced = false;
  GUIRandomizable = true;
  MachineLearningEnable = true;
  GUIFuncDisabled = false;
  Storable = true;
  StorableInPresets = true;
  ControlsMPs = false;
  GenerateDoc = true;
  GUISelectedTab = 0;
  GUIColor = DefaultColor;
  GUIGroupColor = DefaultColor;
  RecomputeIncrements();
  Value.GetDoubleValue().SetQuantisationSteps(GetEffectiveStepCount());
  // The mode and the switch state changed: the scan asks again.
  MarkForScan();
}

bool YMultiParameter::CreateTargets() {
  const bool changed = YModulationSource::CreateTargets();
  if (changed) ConnectTargetSlots();
  return changed;
}

void YMultiParameter::ConnectTargetSlots() {
  for (int32_t slot = 0; slot < TargetSlotCount; ++slot) {
    for (int32_t kind = 0; kind < TargetSlotKinds; ++kind) {
      if (YTargetSlotParameter* parameter = GetTargetSlot(slot, kind)) {
        parameter->NotifyEvent.AddMethodHandler(this, &YMultiParameter::OnTargetSlotChanged);
      }
    }
  }
}

void YMultiParameter::AttachLinks() {
  YModulationSource::AttachLinks();
  uint8_t flags = 0;
  {
    YNoWaitScope::Locker lock(&GetLock());
    for (const YParameterLink* link : GetLinks()) {
      if (link == nullptr || !link->ParameterEnabled) continue;
      if (const YParameter* target = link->GetTargetParameter())
        flags = uint8_t(flags | (target->GetFlagsC() & TakenOverFlags));
    }
  }
  if (Mode == ModeTrigger && Randomizer) flags = 0x02;
  Value.SetFlagsC(uint8_t((Value.GetFlagsC() & ~TakenOverFlags) | flags));
}

YMultiParameterLink& YMultiParameter::AddLink() {
  auto* link = new YMultiParameterLink(GetOwner());
  {
    YLocker lock(&GetLock());
    GetLinks().Add(link);
  }
  link->SetSourceLock(&GetLock());
  return *link;
}

YMultiParameterLink* YMultiParameter::GetLinkAt(int32_t position) const {
  const YLinkArray& links = GetLinks();
  if (position < 0 || position >= links.GetCount()) return nullptr;
  return dynamic_cast<YMultiParameterLink*>(links[position]);
}

// ---- names and registration ----

void YMultiParameter::SetIndexName() {
  const YString name = IndexName(Index);
  // The base registration only names: no owner, the numbers stay.
  Value.YParameterBase::Init(nullptr, name, name, YString());
  Value.SetDisplayName(name);
}

YString YMultiParameter::GetHostGroup() const {
  YString group(HostGroup);
  group.Append(YTextView(" - "));
  group.Append(IndexName(Index));
  return group;
}

void YMultiParameter::RegisterParameters() {
  if (PluginOwner == nullptr) return;
  SetIndexName();
  const YMultiParameterPublishing& settings = PluginOwner->GetMultiParameterPublishing();
  const YString group = GetHostGroup();
  const int32_t c = settings.BaseKey > 0 && Index >= settings.FirstIndex ? settings.BaseKey : 0;
  const int32_t k0 = settings.Option ? 30 : 0;
  const int32_t k1 = settings.Option ? 30 : 3;
  const int32_t keep = -1;

  const int32_t valueKey = Index < settings.LeadingCount ? (settings.StateWord != 0 ? -1 : -2) : std::max(c, k0);
  Value.SetHostOrder(valueKey);
  PluginOwner->AddMultiParameterValue(&Value, group);
  PluginOwner->PublishMultiParameterPart(&Enabled, group, std::max({c, k1, EnabledKey}), keep);
  PluginOwner->PublishMultiParameterPart(&Visible, group, 0, keep);
  if (!settings.PublishDetails) return;
  for (int32_t kind = 0; kind < TargetSlotKinds; ++kind) {
    if (YTargetSlotParameter* slot = GetTargetSlot(0, kind)) {
      PluginOwner->PublishMultiParameterPart(slot, group, std::max(c, k1), keep);
    }
  }
  PluginOwner->PublishMultiParameterPart(&SwitchTime, group, std::max(c, k1), keep);
  PluginOwner->PublishMultiParameterPart(&Speed, group, std::max(c, SpeedKey), keep);
  PluginOwner->PublishMultiParameterPart(&StepCount, group, std::max(c, StepCountKey), keep);
  for (int32_t slot = 1; slot < TargetSlotCount; ++slot) {
    for (int32_t kind = 0; kind < TargetSlotKinds; ++kind) {
      if (YTargetSlotParameter* parameter = GetTargetSlot(slot, kind)) {
        PluginOwner->PublishMultiParameterPart(parameter, group, std::max(c, LaterSlotKey), keep);
      }
    }
  }
}

YString YMultiParameter::GetGroupName() const {
  const int32_t hash = Group.FindNoCase(YTextView("#"), 0);
  if (hash < 0) return Group;
  return Group.Mid(hash + 1, Group.GetLength() - hash - 1);
}

YString YMultiParameter::GetHelpText() const {
  YString text = Info;
  if (GUIEditorMode == EditorModeOrder || GUIEditorMode == EditorModeOrderBig) {
    const int32_t open = text.FindNoCase(YTextView("<"), 0);
    if (open < 0) return YString();
    text = text.Mid(open, text.GetLength() - open);
  }
  if (text.GetLength() > 0 && text[0] == u'#') {
    text = YLibraryState::Get().GetDescription(text.Mid(1, text.GetLength() - 1));
  }
  if (text.FindNoCase(YTextView("<"), 0) >= 0 && text.FindNoCase(YTextView(">"), 0) >= 0) return text;
  // Plain text: escaped for the markup, each line feed a new paragraph.
  text = EscapeXmlText(text);
  static constexpr YTextView EscapedLineFeed("&#10;");
  for (int32_t at = text.FindNoCase(EscapedLineFeed, 0); at >= 0; at = text.FindNoCase(EscapedLineFeed, at + 3))
    text.Replace(at, EscapedLineFeed.Length, YTextView("<p>"));
  return text;
}

bool YMultiParameter::IsContinuous() const {
  if (Mode == ModeSwitch || Mode == ModeTrigger) return false;
  return !(Mode == ModeBanks && GUIEditorMode >= EditorModeFirstSelector && GUIEditorMode <= EditorModeLastSelector);
}

// ---- steps ----

int32_t YMultiParameter::GetStepCount() const {
  if (Mode == ModeSwitch || Mode == ModeTrigger) return 2;
  if (Mode == ModeBanks && GUIEditorMode >= EditorModeFirstSelector && GUIEditorMode <= EditorModeLastSelector) {
    return BankCount + (CyclicMode ? 1 : 0);
  }
  const int32_t steps = GetEffectiveStepCount();
  return steps >= 3 ? steps : 0;
}

void YMultiParameter::RecomputeIncrements() { Value.GetTypedValue().SetFineSteps(GUIFineControl); }

void YMultiParameter::RefreshValue() {
  const double target = Value.GetTargetValue();
  CurrentValue = target;
  TransitionRunning = false;
  SwitchPosition = target >= Half ? 1.0 : 0.0;
  RecomputeIncrements();
  Value.GetDoubleValue().SetQuantisationSteps(GetEffectiveStepCount());
}

// ---- value application ----

void YMultiParameter::MarkApplyPending() {
  ApplyPending.store(true, std::memory_order_release);
  MarkForScan();
  if (PluginOwner != nullptr) PluginOwner->RequestMultiParameterProcessing();
}

bool YMultiParameter::ApplyValue(bool notify, bool force) {
  // One thread applies at a time, and the record of which one tells a
  // nested call from another thread's (no thread-local look-up).
  const std::thread::id self = std::this_thread::get_id();
  std::thread::id applying{};
  if (!ApplyThread.compare_exchange_strong(applying, self, std::memory_order_acq_rel)) {
    // A change that comes back through a link on this thread: nothing to do.
    if (applying == self) return false;
    // Another thread applies now and may have read an older target: the
    // next block applies this one.
    MarkApplyPending();
    return false;
  }
  struct Release {
    std::atomic<std::thread::id>& Thread;
    ~Release() { Thread.store(std::thread::id{}, std::memory_order_release); }
  } release{ApplyThread};
  ApplyPending.store(false, std::memory_order_release);

  if (Mode == ModeMeter) return false;
  if (!GUIFuncDisabled && !Enabled.IsOn()) return false;

  if (YMultiParameter* pad = GetXYPartner()) {
    pad->ApplyValue(false, force);
    CurrentValue = Value.GetTargetValue();
  } else {
    const double target = Value.GetTargetValue();
    const double before = CurrentValue;
    double l = 0.0;
    if (Mode == ModeSwitch) {
      l = SwitchTime.GetOwnNumber() > Tolerance ? SwitchPosition : Value.GetParameterValue();
    } else if (Mode == ModeTrigger) {
      l = SwitchPosition;
    } else if (force || std::fabs(CurrentValue - target) < Tolerance || !(Speed.GetOwnNumber() > Tolerance)) {
      CurrentValue = target;
      l = target;
    } else {
      l = CurrentValue;
    }
    const int32_t steps = GetEffectiveStepCount();
    if (steps >= 2) l = RoundEven(l * double(steps - 1)) / double(steps - 1);

    if (PeekEnabledLinks() == EnabledLinks::None) {
      // No link to drive, and no list edit since that was noted: no lock to
      // take. A randomizing trigger still follows its edges.
      if (Mode == ModeTrigger && Randomizer) PreviousSwitchPosition = l;
    } else if (!DriveLinksLocked(l)) {
      // Only on paths that must not wait: the value stays apart from the
      // target, and the next block applies it.
      CurrentValue = before;
      MarkApplyPending();
      return false;
    }
  }

  if (notify) Value.SendChange(true, false, true);
  Value.PostUpdate();
  if (DependentsListed.load(std::memory_order_acquire)) ApplyDependents();
  return true;
}

bool YMultiParameter::DriveLinksLocked(double l) {
  YLinkOwner* links = GetOwner();
  const bool noWait = YNoWaitScope::IsActive();
  YNoWaitScope::Locker processing(links != nullptr ? links->GetLinkProcessingLock() : nullptr, YLockable::Exclusive,
                                  noWait);
  YNoWaitScope::Locker source(processing.IsHeld() ? &GetLock() : nullptr, YLockable::Exclusive, noWait);
  if (!processing.IsHeld() || !source.IsHeld()) return false;
  // Under the source's lock: what the next applications may skip the locks on.
  if (PeekEnabledLinks() == EnabledLinks::Unknown) NoteEnabledLinks();
  DriveLinks(l);
  return true;
}

void YMultiParameter::DriveLinks(double l) {
  if (Mode == ModeBanks) {
    YMultiParameter* successor = GetNeighbour(1);
    if (XYPad4Banks && BankCount >= 3 && successor != nullptr) {
      DriveXYPad(*successor);
    } else {
      DriveBanks(l);
    }
    return;
  }
  DrivePipeline(l);
}

void YMultiParameter::DriveXYPad(YMultiParameter& successor) {
  const int32_t k = BankCount;
  double weights[MaxBankCount];
  const YCornerPoint point{Value.GetTargetValue(), 1.0 - successor.Value.GetTargetValue()};
  ComputeCornerWeights(k, point, weights, nullptr, XYRatioPower);
  for (YParameterLink* base : GetLinks()) {
    auto* link = dynamic_cast<YMultiParameterLink*>(base);
    if (link == nullptr || !link->ParameterEnabled) continue;
    double v = 0.0;
    for (int32_t i = 0; i < k; ++i) v += link->BankValues[i] * weights[i];
    if (BankValuePower != 1.0) v = std::pow(v, BankValuePower);
    if (link->ShapeEnabled) v = link->ShapeCurve.GetValue(v);
    DriveTarget(*link, v);
  }
}

void YMultiParameter::DriveBanks(double l) {
  const double o = l * double(CyclicMode ? BankCount : BankCount - 1);
  const double lower = std::trunc(o);
  const auto a = int32_t(lower);
  const auto nearest = int32_t(RoundEven(o));
  for (YParameterLink* base : GetLinks()) {
    auto* link = dynamic_cast<YMultiParameterLink*>(base);
    if (link == nullptr || !link->ParameterEnabled) continue;
    DriveTarget(*link, GetBankValue(*link, a, o - lower, nearest));
  }
}

void YMultiParameter::DrivePipeline(double l) {
  const bool randomizing = Mode == ModeTrigger && Randomizer;
  if (randomizing) {
    const double previous = PreviousSwitchPosition;
    PreviousSwitchPosition = l;
    const bool applyingUndo = PluginOwner != nullptr && PluginOwner->IsApplyingUndoSnapshot();
    if (!(previous <= Half && l > Half && !applyingUndo)) return;
  }
  const YLinkArray& links = GetLinks();
  for (YParameterLink* link : links) {
    if (link == nullptr || !link->ParameterEnabled) continue;
    const double s = randomizing ? DrawUniform() : l;
    link->ApplyValue(s, links);
  }
}

void YMultiParameter::ApplyDependents() {
  if (PluginOwner == nullptr) return;
  // An empty list that nobody is changing has nothing to apply: no lock.
  if (!DependentsListed.load(std::memory_order_acquire)) return;
  YNoWaitScope::Locker lock(&DependentsLock);
  if (!lock.IsHeld()) {
    // The list is being changed: this value and its dependents next block.
    MarkApplyPending();
    return;
  }
  for (const int32_t index : Dependents) {
    if (YMultiParameter* dependent = PluginOwner->GetMultiParameter(index)) dependent->ApplyValue(false, false);
  }
}

void YMultiParameter::Randomize(bool small) {
  if (!GUIRandomizable) return;
  const double u = DrawUniform();
  const double target = Value.GetTargetValue();
  const double v = Value.Limit(small ? Limit01(target + u * SmallRandomSpan - SmallRandomSpan / 2.0) : u);
  Value.SetBoth(v);
  CurrentValue = v;
  TransitionRunning = false;
  SwitchPosition = v >= Half ? 1.0 : 0.0;
  RecomputeIncrements();
  Value.GetDoubleValue().SetQuantisationSteps(GetEffectiveStepCount());
  ApplyValue(true, true);
}

// ---- per block ----

bool YMultiParameter::NeedsSwitchProcessing(bool pending) {
  const bool wantedOff = Value.GetTargetValue() < Half;
  const bool nowOff = TransitionRunning ? !(Direction > 0.0) : SwitchPosition < Half;
  if (wantedOff != nowOff) {
    const bool on = Value.GetParameterValue() >= Half;
    TransitionRunning = true;
    Direction = on ? 1.0 : -1.0;
    // No mark: the scan keeps a running transition.
    Value.WriteOwnBoth(Value.Limit(on ? 1.0 : 0.0));
  }
  return TransitionRunning || pending;
}

void YMultiParameter::ProcessBlock(int32_t sampleCount) {
  if (Mode == ModeMeter) return;
  const double rate = PluginOwner != nullptr ? PluginOwner->GetMultiParameterSampleRate() : 0.0;
  const bool pending = ApplyPending.load(std::memory_order_acquire);
  if (TransitionRunning) {
    YNoWaitScope::Locker lock(&GetLock());
    // A busy lock leaves the transition where it is for the next block.
    if (!lock.IsHeld()) return;
    SwitchPosition += double(sampleCount) * Direction / std::max(rate * SwitchTime.GetNumber(), Tolerance);
    if (SwitchPosition < 0.0) {
      SwitchPosition = 0.0;
      TransitionRunning = false;
    } else if (SwitchPosition > 1.0) {
      SwitchPosition = 1.0;
      if (Mode == ModeTrigger) {
        // The pulse falls back.
        Direction = -Direction;
        Value.WriteOwnBoth(Value.Limit(0.0));
      } else {
        TransitionRunning = false;
      }
    }
  } else if (Mode == ModeNormal || Mode == ModeBanks) {
    const double difference = TargetNumber - CurrentValue;
    if (std::fabs(difference) < Tolerance) {
      if (!pending) return;
    } else if (Speed.GetNumber() > Tolerance) {
      const double step = double(sampleCount) / (Speed.GetNumber() * rate);
      CurrentValue += std::clamp(difference, -step, step);
    }
  } else if (!pending) {
    return;
  }
  if (!ApplyValue(false, false)) Value.PostUpdate();
}

void YMultiParameter::ProcessMeter() {
  if (Mode != ModeMeter) return;
  // Asked once: the thread's scope cannot change within this call.
  const bool noWait = YNoWaitScope::IsActive();
  YNoWaitScope::Locker source(&GetLock(), YLockable::Exclusive, noWait);
  if (!source.IsHeld()) return;
  const YLinkArray& links = GetLinks();
  YParameterLink* link = nullptr;
  for (YParameterLink* candidate : links) {
    if (candidate != nullptr && candidate->ParameterEnabled) {
      link = candidate;
      break;
    }
  }
  if (link == nullptr) return;
  // The link's lock guards its expression alone: a link that runs none reads
  // its target without it, as the link's own value path does.
  const bool expressionEnabled = link->ExpressionEnabled;
  const YNoWaitScope::Locker expressionLock(expressionEnabled ? &link->GetLinkLock() : nullptr, YLockable::Exclusive,
                                            noWait);
  if (!expressionLock.IsHeld()) return;
  YLinkExpression* expression = expressionEnabled ? link->GetExpression() : nullptr;
  const bool valid = expression != nullptr && expression->IsValid();
  if (valid) link->RefreshExpressionVariables(links);
  const YParameter* target = link->GetTargetParameter();
  double t = target != nullptr ? target->GetNormalized() : 0.0;
  if (valid && !link->ExpressionPostProcess) t = Limit01(expression->Evaluate(t));
  const double low = YParameterLink::GetRangeNumber(link->ValueNumber);
  const double span = YParameterLink::GetRangeNumber(link->MaxValueNumber) - low;
  // Equal ends have no inverse: the value rests at 0.
  t = span != 0.0 ? Limit01((t - low) / span) : 0.0;
  if (valid && link->ExpressionPostProcess) t = Limit01(expression->Evaluate(t));
  // No NaN reaches the value or the host.
  if (!std::isfinite(t)) t = 0.0;
  const double v = Value.Limit(t);
  if (MeterPosted && v == Value.GetParameterValue() && v == Value.GetTargetValue()) return;
  // The scan keeps a meter: no mark.
  Value.WriteOwnBoth(v);
  MeterPosted = noWait ? Value.TryPostUpdate() : Value.PostUpdate();
}

bool YMultiParameter::IsActiveInBlocks() const {
  if (GetLinks().GetCount() == 0) return false;
  switch (Mode) {
    case ModeNormal:
    case ModeBanks:
      return Speed.GetNumber() > Tolerance;
    case ModeSwitch:
      return SwitchTime.GetNumber() > Tolerance;
    case ModeTrigger:
    case ModeMeter:
      return true;
    default:
      return false;
  }
}

// ---- banks ----

void YMultiParameter::SetBankCount(int32_t count) {
  BankCount = std::clamp(count, 1, MaxBankCount);
  ResizeBankNames();
}

void YMultiParameter::ResetBanks() {
  BankName.Clear();
  BankNameCheck.Clear();
  BankCount = DefaultBankCount;
  ResizeBankNames();
  CyclicMode = false;
}

void YMultiParameter::ResizeBankNames() {
  for (YStringArray* names : {&BankName, &BankNameCheck}) {
    names->Resize(BankCount, false);
    while (names->GetCount() < BankCount) names->Add(YString());
  }
}

double YMultiParameter::GetBankValue(const YMultiParameterLink& link, int32_t lower, double fraction,
                                     int32_t nearest) {
  const int32_t n = BankCount;
  const bool continuous = PluginOwner != nullptr && PluginOwner->IsContinuousMultiParameterMode();
  const bool interpolate = link.Interpolate &&
                           !(GUIAllowSteppedContinous && !continuous && StepCount.GetIntValue().GetNumber() < 2);
  auto bank = [&](int32_t i) {
    if (CyclicMode) i %= n;
    return link.BankValues[std::clamp(i, 0, MaxBankCount)];
  };
  double v = 0.0;
  if (interpolate) {
    const double a = bank(lower);
    v = a + (bank(lower + 1) - a) * fraction;
  } else {
    v = bank(nearest);
  }
  if (BankValuePower != 1.0) v = std::pow(v, BankValuePower);
  if (link.ShapeEnabled) v = const_cast<YMultiParameterLink&>(link).ShapeCurve.GetValue(v);
  return v;
}

double YMultiParameter::GetBankValueAt(const YMultiParameterLink& link, double x) {
  const double o = x * double(CyclicMode ? BankCount : BankCount - 1);
  const double lower = std::trunc(o);
  return GetBankValue(link, int32_t(lower), o - lower, int32_t(RoundEven(o)));
}

double YMultiParameter::MapFirstLink(double x) {
  if (Mode == ModeBanks) return x;
  const YLinkArray& links = GetLinks();
  if (links.GetCount() == 0 || links[0] == nullptr) return x;
  YParameterLink& link = *links[0];
  double s = x;
  if (link.ShapeEnabled) s = link.ShapeCurve.GetValue(s);
  return Limit01(link.Map(s, link));
}

// ---- dependents ----

void YMultiParameter::AddDependent(int32_t index) {
  YLocker lock(&DependentsLock);
  DependentsListed.store(true, std::memory_order_release);
  if (FindInt(Dependents, index) < 0) Dependents.Add(index);
  NoteDependentsListed();
}

void YMultiParameter::RemoveDependent(int32_t index) {
  YLocker lock(&DependentsLock);
  const int32_t at = FindInt(Dependents, index);
  if (at >= 0) RemoveDependentAt(at);
}

void YMultiParameter::RemoveDependentAt(int32_t position) {
  YLocker lock(&DependentsLock);
  const int32_t count = Dependents.GetCount();
  if (position < 0 || position >= count) return;
  DependentsListed.store(true, std::memory_order_release);
  Dependents[position] = Dependents[count - 1];
  Dependents.RemoveAt(count - 1);
  NoteDependentsListed();
}

void YMultiParameter::ClearDependents() {
  YLocker lock(&DependentsLock);
  DependentsListed.store(true, std::memory_order_release);
  Dependents.Clear();
  NoteDependentsListed();
}

// Under the list's lock, once a change is made: whether the block path has
// any dependent to look at. While a change runs the flag stays set, so that a
// block meets the busy lock (and applies again next block), as it did before
// the flag.
void YMultiParameter::NoteDependentsListed() {
  DependentsListed.store(!Dependents.IsEmpty(), std::memory_order_release);
}

int32_t YMultiParameter::GetDependentCount() const {
  YLocker lock(const_cast<YCriticalSection*>(&DependentsLock));
  return Dependents.GetCount();
}

int32_t YMultiParameter::GetDependent(int32_t position) const {
  YLocker lock(const_cast<YCriticalSection*>(&DependentsLock));
  return position >= 0 && position < Dependents.GetCount() ? Dependents[position] : -1;
}

// ---- handlers ----

void YMultiParameter::OnValueChanged(YEventArgs*) {
  if (HasNothingToApply()) {
    // What the application would end in.
    Value.PostUpdate();
    return;
  }
  ApplyValue(false, false);
}

bool YMultiParameter::HasNothingToApply() const {
  // A following mode at its target (the application's only write would put
  // the same number back), enabled, with no enabled link and no dependent,
  // nothing pending and no application running on any thread, not the Y
  // axis of a pad.
  if (Mode != ModeNormal && Mode != ModeBanks) return false;
  if (CurrentValue != TargetNumber || PeekEnabledLinks() != EnabledLinks::None) return false;
  if (ApplyPending.load(std::memory_order_acquire) || DependentsListed.load(std::memory_order_acquire)) return false;
  if (ApplyThread.load(std::memory_order_acquire) != std::thread::id{}) return false;
  if (!GUIFuncDisabled && !Enabled.IsOn()) return false;
  return GetXYPartner() == nullptr;
}

void YMultiParameter::OnActivityChanged(YEventArgs*) {
  if (PluginOwner != nullptr) PluginOwner->UpdateMultiParameterActivity();
}

void YMultiParameter::OnTargetSlotChanged(YEventArgs*) { ApplyValue(false, false); }
