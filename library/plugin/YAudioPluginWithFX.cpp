#include "plugin/YAudioPluginWithFX.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include <emmintrin.h>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YGuard.h"
#include "core/YNumberText.h"
#include "core/YStringCompare.h"
#include "kernels/KernelTable.h"
#include "platform/YVector.h"
#include "plugin/YMeterWrite.h"
#include "plugin/YParameterList.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr char NoFactoryMessage[] = "The module \"{0}\" cannot be created: its type has no factory.";
constexpr char NoPluginMessage[] = "The module \"{0}\" could not be created.";
constexpr char ForeignSlotMessage[] = "The effect slot \"{0}\" belongs to another plug-in.";

[[noreturn]] void ThrowForSlot(const char* pattern, const YString& name) {
  YFormat format = YFormat::FromLiteral(pattern);
  format << name;
  ThrowException(format, YException::InvalidArgument);
}

// The plug-in the factory makes, or an exception naming the slot.
std::unique_ptr<YAudioPlugin> MakePlugin(YAudioPluginWithFX& owner, const YString& fullName,
                                         YModuleTypeFactory factory) {
  if (factory == nullptr) ThrowForSlot(NoFactoryMessage, fullName);
  return factory(owner.GetCreationInfo());
}

struct MeterRange {
  bool Bounded;
  double Min;
  double Max;
  double Default;
};

// The three dB meters have ranges of their own; the others keep the value
// type's range (0 to 1) and start at 0.
constexpr MeterRange MeterRanges[YEffectSlot::MeterCount] = {{false, 0.0, 1.0, 0.0},  {true, -80.0, 0.0, -80.0},
                                                             {false, 0.0, 1.0, 0.0},  {true, -80.0, 0.0, -80.0},
                                                             {true, -40.0, 0.0, 0.0}, {false, 0.0, 1.0, 0.0}};

}  // namespace

// ---- YEffectSlot ----

YEffectSlot::YEffectSlot(YAudioPluginWithFX& owner, const YString& name, const YString& fullName,
                         const YString& groupName, YModuleTypeFactory factory)
    : YEffectSlot(owner, name, fullName, groupName, MakePlugin(owner, fullName, factory)) {}

YEffectSlot::YEffectSlot(YAudioPluginWithFX& owner, const YString& name, const YString& fullName,
                         const YString& groupName, std::unique_ptr<YAudioPlugin> plugin)
    : Owner(&owner),
      Plugin(std::move(plugin)),
      MeterParameters(Levels),
      Name(name),
      FullName(fullName),
      GroupName(groupName) {
  if (Plugin == nullptr) ThrowForSlot(NoPluginMessage, fullName);
  owner.AttachSubPlugin(*Plugin, (owner.FxFlags & YAudioPluginWithFX::FxRelaySetupRequests) != 0);
  if (!owner.IsHiddenPlugin()) CreateMeters();
  // The core has no name-change event; the owner's code that renames a module
  // calls OnPluginChanged.
}

YEffectSlot::~YEffectSlot() {
  // Deinitialising detaches the nested plug-in from its owner's listener
  // list, which must not keep a pointer to a deleted plug-in.
  if (Plugin != nullptr) {
    YGuard("YEffectSlot::~YEffectSlot", [&] { Plugin->Deinitialize(); });
  }
  Plugin.reset();
}

YEffectSlot::MeterSet::MeterSet(YMeterWrite::Level* levels)
    : MeterSet(levels, std::make_index_sequence<MeterCount>()) {}

template <size_t... I>
YEffectSlot::MeterSet::MeterSet(YMeterWrite::Level* levels, std::index_sequence<I...>)
    : Parameters{YDoubleParameter(YValueStore::Bind(levels[I].Number), MeterRanges[I].Min, MeterRanges[I].Max,
                                  YValueStore::Bind(levels[I].Processing))...} {}

void YEffectSlot::CreateMeters() {
  const YString unstored(YParameter::UnstoredIdentifier);
  for (int32_t i = 0; i < MeterCount; ++i) {
    const MeterRange& range = MeterRanges[i];
    YMeterWrite::Level& level = Levels[i];
    YDoubleParameter& meter = MeterParameters.Parameters[i];
    // Without an owner at Init no plug-in's parameter array holds the meter
    // (the slot owns it and may go before the owner).
    meter.Init(nullptr, YString::FromCString(MeterNames[i]), unstored, YString());
    meter.SetOwner(Owner);
    meter.SetFlagsA(uint8_t(meter.GetFlagsA() & ~YParameter::FlagAutomatable));
    YDoubleValue& value = meter.GetDoubleValue();
    value.SetDefault(range.Default);
    value.SetNumber(range.Default);
    meter.CommitProcessingValue();
    // The block's writes leave the changed flags alone (WriteLevel): they
    // are set here, and nothing clears a meter's.
    value.GetStore().MarkChanged();
    meter.GetProcessingStore().MarkChanged();
    level.Min = value.GetMin();
    level.Max = value.GetMax();
    Meters[i] = &meter;
  }
}

YDoubleParameter* YEffectSlot::GetMeter(Meter meter) const {
  if (meter < 0 || meter >= MeterCount) return nullptr;
  return Meters[meter];
}

bool YEffectSlot::CopySetup() { return Owner->CopySetupToSubPlugin(*Plugin, true); }

void YEffectSlot::RegisterMeters(YParameterList& list, const YString& prefix) {
  if (Owner->IsHiddenPlugin() || (Owner->FxFlags & YAudioPluginWithFX::FxMetersOn) == 0) return;
  if (Meters[MeterIn] == nullptr) return;
  for (Meter meter : {MeterIn, MeterInDB, MeterOut, MeterOutDB}) list.AddParameter(Meters[meter], prefix);
  const uint8_t declared = Plugin->Options.MeterFlags;
  if ((declared & DeclaresGainReductionMeter) != 0) list.AddParameter(Meters[MeterGainReduction], prefix);
  if ((declared & DeclaresLevelDetectorMeter) != 0) list.AddParameter(Meters[MeterLevelDetector], prefix);
}

bool YEffectSlot::IsActive() const { return (Plugin->GetKindFlags() & YAudioPluginWithFX::HiddenPluginFlag) == 0; }

void YEffectSlot::OnPluginChanged() {
  NameEdited = 1;
  // The editor window belongs to the editor subsystem, which redraws the
  // slot's name on its next refresh.
}

int32_t YEffectSlot::Store(YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const YHashedName renamed = YHashedName::FromAscii(RenamedKey);
  if (archive.IsStoring()) {
    if (NameEdited != 0) node.SetAttribute(renamed, YVariant(int8_t(NameEdited)));
  } else {
    NameEdited = node.HasAttribute(renamed) && node.GetAttribute().GetInt() != 0 ? 1 : 0;
  }
  YXmlNode& settings = node.GetOrAddSubItem(YString(PluginSettingsKey));
  YSettingsArchive nested = archive.ForSubItemDirectionOnly(settings);
  Plugin->StoreNested(nested);
  if (settings.GetAttributeCount() > 0 || settings.GetSubItemCount() > 0) return 1;
  node.RemoveSubItem(&settings, false);
  return 0;
}

// ---- meters (audio thread) ----


double YEffectSlot::FeedMeters(const float* const* buffers, int32_t n, int32_t channels, bool input,
                               double knownPeak) {
  if (!MetersFed() || buffers == nullptr || buffers[0] == nullptr) return -1.0;
  const double peak = knownPeak >= 0.0 ? knownPeak : GetPeak(buffers, n, channels);
  FeedLevelMeters(input ? peak : -1.0, input ? -1.0 : peak, n);
  return peak;
}

double YEffectSlot::FeedInputMeters(const float* const* buffers, int32_t n, int32_t channels, double knownPeak) {
  return FeedMeters(buffers, n, channels, true, knownPeak);
}

double YEffectSlot::FeedOutputMeters(const float* const* buffers, int32_t n, int32_t channels) {
  return FeedMeters(buffers, n, channels, false, -1.0);
}

// Audio thread: the chain feeds each slot's two pairs here once a block, after
// the module ran, so that the checks, the block's decay and the call into the
// meter updates are made once for the four meters. A peak below 0 means the
// pair is not fed (a peak that is not a number is fed, as GetPeak found it).
void YEffectSlot::FeedLevelMeters(double inputPeak, double outputPeak, int32_t n) {
  if (MetersFed()) FeedLevelMetersFed(inputPeak, outputPeak, n);
}

void YEffectSlot::FeedLevelMetersFed(double inputPeak, double outputPeak, int32_t n) {
  const bool inputFed = !(inputPeak < 0.0);
  const bool outputFed = !(outputPeak < 0.0);
  if (!inputFed && !outputFed) return;
  const YSignalOperations operations = Owner->GetSignalOperations();
  // The same decay and often the same peak serve every slot's meters of a
  // block: each is worked out once (the answers are the same numbers).
  YAudioPluginWithFX::SlotMeterMemo& memo = Owner->SlotMeters;
  if (memo.Decay != operations.MeterDecay || memo.Length != n) {
    memo.Decay = operations.MeterDecay;
    memo.Length = n;
    memo.DecayOverBlock = std::pow(operations.MeterDecay, n);
  }
  // The dB meter's falling line, its number less the block's fall: until
  // a meter needs the dB of the peak, a peak whose dB bound lies below the
  // line (or the meter's floor) leaves the meter on it without the
  // logarithm (-infinity never wins the max). The bound and the dB of a
  // peak are worked out once for every meter fed that peak in a row.
  const double fall = n * operations.MeterFallRate;
  // Inline in both feeds: the meter writes then run without a call.
  auto feed = [&](double peak, Meter linear, Meter decibels, double& lastPeak) __attribute__((always_inline)) {
    lastPeak = peak;
    if (!(peak == memo.Peak)) {
      memo.Peak = peak;
      memo.Bound = DecibelsAbove(peak);
      memo.DecibelsKnown = false;
    }
    YMeterWrite::Level& decibelLevel = Levels[decibels];
    const double decibelBefore = std::atomic_ref<double>(decibelLevel.Number).load(std::memory_order_relaxed);
    const double line = decibelBefore - fall;
    double decibelValue = -std::numeric_limits<double>::infinity();
    if (memo.DecibelsKnown) {
      decibelValue = memo.Decibels;
    } else if (!(memo.Bound < std::max(line, decibelLevel.Min))) {
      memo.Decibels = PeakToDecibels(peak);
      memo.DecibelsKnown = true;
      decibelValue = memo.Decibels;
    }
    // sqrtsd: std::sqrt's number, without its check for a negative argument
    // (there is none: the level is at least 0, or not a number).
    const double level = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(std::max(peak, 0.0))));
    YMeterWrite::WritePeakPair(*Meters[linear], Levels[linear], level, memo.DecayOverBlock, *Meters[decibels],
                               decibelLevel, decibelBefore, line, decibelValue);
  };
  if (inputFed) feed(inputPeak, MeterIn, MeterInDB, LastInputPeak);
  if (outputFed) feed(outputPeak, MeterOut, MeterOutDB, LastOutputPeak);
}

void YEffectSlot::FeedGainReductionMeter(double gain, int32_t n) {
  if (!MetersFed()) return;
  Owner->GetSignalOperations().UpdateReductionMeter(*Meters[MeterGainReduction], gain, std::max(n, 0));
}

void YEffectSlot::FeedLevelDetectorMeter(double level, int32_t n) {
  if (!MetersFed()) return;
  Owner->GetSignalOperations().UpdatePeakMeter(*Meters[MeterLevelDetector], level, std::max(n, 0));
}

// ---- YAudioPluginWithFX ----

YAudioPluginWithFX::YAudioPluginWithFX(const YPluginCreationInfo& creation) : YAudioPlugin(creation) {}

YAudioPluginWithFX::~YAudioPluginWithFX() {
  // The slots' plug-ins detach from this plug-in while it is still whole.
  DeleteAllEffectSlots();
}

YEffectSlot* YAudioPluginWithFX::GetEffectSlot(int32_t index) const {
  if (index < 0 || index >= EffectSlots.GetCount()) return nullptr;
  return EffectSlots[index];
}

YEffectSlot& YAudioPluginWithFX::AddEffectSlot(std::unique_ptr<YEffectSlot> slot) {
  if (slot == nullptr) ThrowForSlot(NoPluginMessage, YString());
  if (&slot->GetOwner() != this) ThrowForSlot(ForeignSlotMessage, slot->FullName);
  YEffectSlot* added = slot.get();
  EffectSlots.Add(std::move(slot));
  return *added;
}

YEffectSlot& YAudioPluginWithFX::CreateEffectSlot(const YString& name, const YString& fullName,
                                                  const YString& groupName, YModuleTypeFactory factory) {
  return AddEffectSlot(std::make_unique<YEffectSlot>(*this, name, fullName, groupName, factory));
}

bool YAudioPluginWithFX::DeleteEffectSlot(int32_t index) {
  if (index < 0 || index >= EffectSlots.GetCount()) return false;
  EffectSlots.RemoveAt(index);
  return true;
}

void YAudioPluginWithFX::DeleteAllEffectSlots() {
  // In list order, each after it has left the list.
  while (EffectSlots.GetCount() > 0) EffectSlots.RemoveAt(0, false, false);
  EffectSlots.DeleteAll();
}

int32_t YAudioPluginWithFX::FindEffectSlot(const YAudioPluginBase& nested) const {
  for (int32_t i = 0; i < EffectSlots.GetCount(); ++i) {
    if (&EffectSlots[i]->GetPlugin() == &nested) return i;
  }
  return -1;
}

YString YAudioPluginWithFX::MakeUniqueName(const YString& base) const {
  for (int64_t n = 1;; ++n) {
    YString number;
    FormatInteger(number, n, 10, 0, u' ');
    YString candidate = base;
    candidate.Append(YTextView(" "));
    candidate.Append(number.View());
    bool used = false;
    for (const YEffectSlot* slot : EffectSlots) {
      if (CompareNoCase(slot->FullName.View(), candidate.View()) == 0) {
        used = true;
        break;
      }
    }
    if (!used) return candidate;
  }
}

YPluginCreationInfo YAudioPluginWithFX::GetCreationInfo() const {
  YPluginCreationInfo creation(GetProductName(), GetSubName());
  creation.module = GetModule();
  return creation;
}

// ---- core operations ----

void YAudioPluginWithFX::Deinitialize() {
  YAudioPlugin::Deinitialize();
  DeleteAllEffectSlots();
}

void YAudioPluginWithFX::SettingsLoaded() {
  for (YEffectSlot* slot : EffectSlots) slot->GetPlugin().SettingsLoaded();
  YAudioPlugin::SettingsLoaded();
}

void YAudioPluginWithFX::RefreshEditorIfPending() {
  for (YEffectSlot* slot : EffectSlots) slot->GetPlugin().RefreshEditorIfPending();
}

void YAudioPluginWithFX::Setup_Locked() {
  YAudioPlugin::Setup_Locked();
  for (YEffectSlot* slot : EffectSlots) slot->CopySetup();
  FinishSetup_Locked();
}

void YAudioPluginWithFX::ProcessUpdate() {
  YGuard(ProcessUpdateOperation, [&] {
    YAudioPlugin::ProcessUpdate();
    for (YEffectSlot* slot : EffectSlots) slot->GetPlugin().ProcessUpdate();
  });
}

void YAudioPluginWithFX::ResetArpeggiator() {
  for (YEffectSlot* slot : EffectSlots) slot->GetPlugin().ResetArpeggiator();
  YAudioPlugin::ResetArpeggiator();
}

void YAudioPluginWithFX::RegisterHostParameters() {
  YAudioPlugin::RegisterHostParameters();
  const bool unexposed = (FxFlags & FxUnexposedParameters) != 0;
  // Each slot's entries are grouped under its full name. The slot's own
  // group name stays the module type's name: it is what the chain settings
  // store as "Name" and look the type up by when they load.
  for (YEffectSlot* slot : EffectSlots) {
    slot->RegisterMeters(GetParameterList(), slot->FullName);
    AddSubPluginParameters(*this, slot->GetPlugin(), slot->FullName, unexposed);
  }
}

bool YAudioPluginWithFX::ReregisterHostParameters() {
  bool changed = YAudioPlugin::ReregisterHostParameters();
  for (YEffectSlot* slot : EffectSlots) changed = slot->GetPlugin().ReregisterHostParameters() || changed;
  return changed;
}

bool YAudioPluginWithFX::IsParameterLinked(int32_t index) const {
  if (YAudioPlugin::IsParameterLinked(index)) return true;
  for (const YEffectSlot* slot : EffectSlots) {
    if (slot->GetPlugin().IsParameterLinked(index)) return true;
  }
  return false;
}

void YAudioPluginWithFX::RequestReset() {
  YAudioPlugin::RequestReset();
  if ((RunFlags & RunResetPending) == 0) return;
  for (YEffectSlot* slot : EffectSlots) {
    if (!slot->IsActive()) continue;
    YAudioPlugin& nested = slot->GetPlugin();
    nested.RequestReset();
    if ((nested.RunFlags & RunResetPending) == 0) {
      RunFlags = uint8_t(RunFlags & ~RunResetPending);
      return;
    }
  }
}

void YAudioPluginWithFX::UpdateMaxLFOBlockSize() {
  YAudioPlugin::UpdateMaxLFOBlockSize();
  int32_t size = LFOBlockSize;
  for (const YEffectSlot* slot : EffectSlots) size = std::min(size, slot->GetPlugin().LFOBlockSize);
  LFOBlockSize = std::max(size, 1);
}

void YAudioPluginWithFX::CollectPlugins(YArray<YAudioPlugin*, 8>& plugins) {
  plugins.Add(this);
  for (YEffectSlot* slot : EffectSlots) plugins.Add(&slot->GetPlugin());
}

// ---- meter hooks (audio thread) ----

void YAudioPluginWithFX::FeedGainReductionMeter(const YAudioPluginBase& caller, const float* const* gains,
                                                int32_t channels, int32_t n) {
  if (EffectSlots.GetCount() == 0) return;
  const int32_t index = FindEffectSlot(caller);
  if (index < 0) return;
  // The smallest gain of any channel; 1 (no reduction) without buffers.
  double gain = 1.0;
  bool any = false;
  if (gains != nullptr && n > 0) {
    for (int32_t c = 0; c < channels; ++c) {
      if (gains[c] == nullptr) continue;
      const double lowest = double(YVector::Min(gains[c], n));
      gain = any ? std::min(gain, lowest) : lowest;
      any = true;
    }
  }
  EffectSlots[index]->FeedGainReductionMeter(gain, n);
}

void YAudioPluginWithFX::FeedLevelDetectorMeter(const YAudioPluginBase& caller, const float* const* levels,
                                                int32_t channels, int32_t n) {
  const int32_t index = FindEffectSlot(caller);
  if (index < 0) return;
  EffectSlots[index]->FeedLevelDetectorMeter(YEffectSlot::GetPeak(levels, n, channels), n);
}
