#include "plugin/YParameterModulation.h"

#include <algorithm>
#include <cmath>

#include "kernels/KernelTable.h"
#include "modulation/YVoiceModulationContext.h"
#include "core/YNoWaitScope.h"
#include "params/YTypedParameters.h"
#include "plugin/YGlobalModulationOptions.h"
#include "plugin/YModulationSourceList.h"
#include "plugin/YParameterList.h"

namespace {
constexpr char DepthHelp[] =
    "<name>Depth</name> controls the overall modulation depth. You may think of it as the output volume for the "
    "modulator. It is processing the overall output after all sources and output transformation.";
constexpr char DriftHelp[] =
    "<name>Analog drift</name> controls the analog drift amount applied to this parameter. Analog drift modulates "
    "the target parameter at random, each voice differently, the way analog devices drift. It is controlled mainly "
    "by the global analog drift amount of the main plug-in, and each parameter has its own depth as well, which is "
    "what this parameter sets. Please note that analog drift needs some additional processor time while on.";
// The amounts' names: chain letter, then slot number.
constexpr const char* AmountNames[YParameterModulationBlock::SourceCount] = {"A1", "A2", "A3", "A4", "B1", "B2",
                                                                             "B3", "B4", "C1", "C2", "C3", "C4",
                                                                             "D1", "D2", "D3", "D4"};

// The linear-frequency domain: positions 0..1 are 20 Hz .. 20 kHz on a
// logarithmic scale; an offset of 1 moves the frequency by 10 kHz.
constexpr double Ln1000 = 6.907755278982137;
constexpr double Ln20 = 2.995732273553991;
constexpr double InvLn1000 = 0.14476482730108395;
constexpr double Ln20OverLn1000 = 0.4336766652213271;

double ApplyLinearFrequency(double x, double m) {
  double f = std::exp(x * Ln1000 + Ln20);
  f = std::min(f + m * 10000.0, 20000.0);
  f = std::max(f, 20.0);
  return std::log(f) * InvLn1000 - Ln20OverLn1000;
}

void ClearHostListing(YParameter& parameter) {
  parameter.SetFlagsA(uint8_t(parameter.GetFlagsA() & ~YParameter::FlagAutomatable));
}
}  // namespace

YParameterModulation::YParameterModulation(YModulationSourceList* sources, YContinuousParameter* target,
                                           YAudioPluginRoot* owner)
    : Sources(sources), Target(target), Block(std::make_unique<YParameterModulationBlock>()) {
  OutputCurve.SetLock(&Lock);
  OutputCurve.MinY = -1.0;
  OutputCurve.MaxY = 1.0;
  OutputCurve.Reset(0.0, 1.0);

  YString prefix = target != nullptr ? target->GetDisplayName(false) : YString();
  prefix.Append(YTextView(NameInfix));

  YModulationDepthParameter& depth = Block->Depth;
  depth.Init(owner, YString("Depth"), YString("Depth"), YString::FromCString(DepthHelp));
  depth.GetDoubleValue().SetOrigin(0.5);
  depth.SetModulated(target, Circular);
  depth.PrefixDisplayName(prefix);
  ClearHostListing(depth);
  depth.SetFlagsB(uint8_t(depth.GetFlagsB() & ~YParameter::FlagStored));

  auto& drift = Block->Drift;
  drift.Init(owner, YString("Analog drift"), YString("Analog"), YString::FromCString(DriftHelp));
  drift.PrefixDisplayName(prefix);
  ClearHostListing(drift);
  drift.SetFlagsB(uint8_t(drift.GetFlagsB() & ~YParameter::FlagStored));

  for (int32_t chain = 0; chain < ChainCapacity; ++chain) {
    for (int32_t j = 0; j < SlotCapacity; ++j) {
      Slot& slot = GetSlot(chain, j);
      YDoubleValue& amount = slot.Amount.GetDoubleValue();
      amount.SetRange(j == 0 ? -1.0 : 0.0, 1.0);
      amount.SetDefault(1.0);
      amount.SetNumber(1.0);
      slot.AmountTarget = 1.0;
      YString name = prefix;
      name.Append(YTextView(AmountNames[chain * SlotCapacity + j], 2));
      slot.Amount.Init(owner, name, YString(YParameter::UnstoredIdentifier), YString());
      amount.SetOrigin(j == 0 ? 0.5 : 0.0);
      ClearHostListing(slot.Amount);
    }
  }
}

YParameterModulation::~YParameterModulation() = default;

void YParameterModulation::SetCircular(bool circular) {
  Circular = circular;
  Block->Depth.SetModulated(Target, circular);
}

void YParameterModulation::SetDefaultAnalogDrift(double x) {
  auto& drift = Block->Drift;
  drift.GetDoubleValue().SetDefault(x);
  const double number = std::clamp(x, 0.0, 1.0);
  drift.GetDoubleValue().SetNumber(number);
  drift.GetProcessingStore().Get<double>() = number;
  drift.GetProcessingStore().MarkChanged();
}

YGlobalModulationOptions* YParameterModulation::GetOptions() const {
  return Sources != nullptr ? Sources->GetOptions() : nullptr;
}

int32_t YParameterModulation::CountOfChain(int32_t chain) const {
  return std::clamp(SourceCounts[size_t(chain)], 0, SlotCapacity);
}

YModulationSourceEntry* YParameterModulation::EntryOf(const Slot& slot) const {
  return Sources != nullptr ? Sources->Get(slot.SourceIndex) : nullptr;
}

bool YParameterModulation::IsDriftActive() const {
  const YGlobalModulationOptions* options = GetOptions();
  return options != nullptr && options->Enabled && !options->DriftSuspended && GetAnalogDrift() > 1e-8;
}

bool YParameterModulation::AllSourcesIdle() const {
  if (IsDriftActive()) return false;
  const int32_t chains = std::clamp(ChainCount, 0, ChainCapacity);
  for (int32_t c = 0; c < chains; ++c) {
    for (int32_t j = 0; j < CountOfChain(c); ++j) {
      const YModulationSourceEntry* entry = EntryOf(Block->GetSource(c, j));
      if (entry == nullptr) return false;
      if (!entry->IsIdle() && entry->IsOn()) return false;
    }
  }
  return true;
}

double YParameterModulation::SourceValue(YVoiceModulationContext& voice, const Slot& slot, int32_t sampleIndex) {
  YModulationSourceEntry* entry = EntryOf(slot);
  YSourceBlock& record = voice.GetSourceBlock(slot.SourceIndex);
  return entry->GetValue(voice, record.HasVoiceState ? record.VoiceState : nullptr, Target, sampleIndex);
}

double YParameterModulation::TransformOutput(double sum) {
  if (!TransformationEnabled) return sum;
  YNoWaitScope::Locker lock(&Lock);
  if (!lock.IsHeld()) return sum;
  CompiledOutput.Build(OutputCurve);
  return CompiledOutput.GetValue(sum);
}

void YParameterModulation::TransformOutput(float* values, int32_t n) {
  if (!TransformationEnabled) return;
  YNoWaitScope::Locker lock(&Lock);
  if (!lock.IsHeld()) return;
  CompiledOutput.Build(OutputCurve);
  CompiledOutput.EvaluateArray(values, values, n);
}

double YParameterModulation::GetModulation(YVoiceModulationContext* voice, int32_t sampleIndex) {
  // A disabled modulation moves nothing, drift included.
  if (!Enabled) return 0.0;
  const bool drift = IsDriftActive() && voice != nullptr;
  const int32_t chains = voice != nullptr ? std::clamp(ChainCount, 0, ChainCapacity) : 0;
  if (!drift && chains == 0) return 0.0;

  double d = 0.0;
  if (chains > 0) {
    double sum = 0.0;
    for (int32_t c = 0; c < chains; ++c) {
      const int32_t count = CountOfChain(c);
      if (count == 0) continue;
      Slot& first = Block->GetSource(c, 0);
      YModulationSourceEntry* entry = EntryOf(first);
      if (entry == nullptr) return 0.0;
      if (!entry->IsOn()) continue;
      double v = first.Transform(SourceValue(*voice, first, sampleIndex));
      if (Block->UpAndDown[size_t(c)]) v = 2.0 * v - 1.0;
      double o = v * first.AmountTarget;
      for (int32_t j = 1; j < count; ++j) {
        Slot& slot = Block->GetSource(c, j);
        YModulationSourceEntry* further = EntryOf(slot);
        if (further == nullptr) return 0.0;
        if (!further->IsOn()) continue;
        const double b = slot.Transform(SourceValue(*voice, slot, sampleIndex));
        const double a = slot.AmountTarget;
        switch (slot.Operation) {
          case OperationMul:
            o = o + a * (b * o - o);
            break;
          case OperationAdd:
            o = o + a * b;
            break;
          case OperationSub:
            o = o - a * b;
            break;
          case OperationMax:
            o = o + a * (std::max(b, o) - o);
            break;
          case OperationMin:
            o = o + a * (std::min(b, o) - o);
            break;
          default:
            break;
        }
      }
      sum += o;
    }
    d = TransformOutput(sum) * GetDepth();
  }
  if (drift) {
    const double u = voice->NextUniform();
    d += GetAnalogDrift() * 2.0 * GetOptions()->DriftAmount * (u - 0.5);
  }
  return d;
}

void YParameterModulation::CombineFurther(YVoiceModulationContext& voice, int32_t chain, float* values, int32_t n) {
  for (int32_t j = 1; j < CountOfChain(chain); ++j) {
    Slot& slot = Block->GetSource(chain, j);
    YModulationSourceEntry* entry = EntryOf(slot);
    // A slot without a source ends this chain; what it holds so far stays.
    if (entry == nullptr) return;
    if (!entry->IsOn()) continue;
    const float a = float(slot.AmountTarget);
    YSourceBlock& record = voice.GetSourceBlock(slot.SourceIndex);
    if (entry->IsConstant(voice, record.HasVoiceState ? record.VoiceState : nullptr, n)) {
      const double t = slot.Transform(SourceValue(voice, slot, 0));
      const float tf = float(t);
      switch (slot.Operation) {
        case OperationMul:
          gKernelTable.ScaleOffsetFloat(values, values, n, float(t * a + 1.0 - a), 0.0f);
          break;
        case OperationAdd:
          gKernelTable.ModAddConstantFloat(values, n, tf, a);
          break;
        case OperationSub:
          gKernelTable.ModSubtractConstantFloat(values, n, tf, a);
          break;
        case OperationMax:
          gKernelTable.ModMaxConstantFloat(values, n, tf, a);
          break;
        case OperationMin:
          gKernelTable.ModMinConstantFloat(values, n, tf, a);
          break;
        default:
          break;
      }
      continue;
    }
    const float* s = Sources->GetSourceBlock(voice, Target, slot.SourceIndex, n);
    if (slot.Transforms()) {
      float* transformed = voice.GetScratch(2, n);
      slot.TransformBlock(transformed, s, n);
      s = transformed;
    }
    switch (slot.Operation) {
      case OperationMul:
        gKernelTable.ModMultiplyFloat(values, s, n, a);
        break;
      case OperationAdd:
        gKernelTable.ModAddFloat(values, s, n, a);
        break;
      case OperationSub:
        gKernelTable.ModSubtractFloat(values, s, n, a);
        break;
      case OperationMax:
        gKernelTable.ModMaxFloat(values, s, n, a);
        break;
      case OperationMin:
        gKernelTable.ModMinFloat(values, s, n, a);
        break;
      default:
        break;
    }
  }
}

void YParameterModulation::GetModulationBlock(YVoiceModulationContext* voice, float* out, int32_t n) {
  if (n <= 0) return;
  std::fill(out, out + n, 0.0f);
  // A disabled modulation moves nothing, drift included.
  if (!Enabled || voice == nullptr) return;
  const bool drift = IsDriftActive();
  const int32_t chains = std::clamp(ChainCount, 0, ChainCapacity);
  if (!drift && chains == 0) return;

  if (chains > 0) {
    float* scratch = voice->GetScratch(1, n);
    for (int32_t c = 0; c < chains; ++c) {
      if (CountOfChain(c) == 0) continue;
      float* chain = c == 0 ? out : scratch;
      Slot& first = Block->GetSource(c, 0);
      YModulationSourceEntry* entry = EntryOf(first);
      if (entry == nullptr) {
        // As the per-sample form: no offset at all, no drift either.
        std::fill(out, out + n, 0.0f);
        return;
      }
      if (!entry->IsOn()) continue;
      const double a = first.AmountTarget;
      const bool bipolar = Block->UpAndDown[size_t(c)];
      YSourceBlock& record = voice->GetSourceBlock(first.SourceIndex);
      if (entry->IsConstant(*voice, record.HasVoiceState ? record.VoiceState : nullptr, n)) {
        double t = first.Transform(SourceValue(*voice, first, 0));
        if (bipolar) t = 2.0 * t - 1.0;
        std::fill(chain, chain + n, float(t * a));
      } else {
        const float* src = Sources->GetSourceBlock(*voice, Target, first.SourceIndex, n);
        first.TransformBlock(chain, src, n);
        if (bipolar) {
          gKernelTable.ScaleOffsetFloat(chain, chain, n, float(2.0 * a), float(-a));
        } else if (std::fabs(a - 1.0) >= 1e-10) {
          gKernelTable.ScaleOffsetFloat(chain, chain, n, float(a), 0.0f);
        }
      }
      CombineFurther(*voice, c, chain, n);
      if (c > 0) gKernelTable.AddFloat(out, scratch, n);
    }
    TransformOutput(out, n);
    gKernelTable.ScaleOffsetFloat(out, out, n, float(GetDepth()), 0.0f);
  }
  if (drift) AddDrift(*voice, out, n);
}

void YParameterModulation::AddDrift(YVoiceModulationContext& voice, float* out, int32_t n) {
  const YGlobalModulationOptions& options = *GetOptions();
  YDriftState& state = *voice.NextDriftState();
  double phase = std::clamp(state.Phase, 0.0, 1.0);
  float p0 = state.P[0], p1 = state.P[1], p2 = state.P[2], p3 = state.P[3];
  const float scale = float(2.0 * GetAnalogDrift() * options.DriftAmount);
  const double rate = options.SampleRate > 0.0 ? options.SampleRate : 44100.0;
  const double step = std::exp2(4.0 * options.DriftSpeed) / rate;
  for (int32_t i = 0; i < n; ++i) {
    if (phase >= 1.0) {
      phase -= std::floor(phase);
      p0 = p1;
      p1 = p2;
      p2 = p3;
      p3 = voice.NextUniform();
    }
    // Catmull-Rom between p1 and p2.
    const float t = float(phase);
    float y = p1 + t * ((p2 - p0) * 0.5f + t * ((2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * 0.5f +
                                                t * (3.0f * (p1 - p2) + p3 - p0) * 0.5f));
    y = std::clamp(y, 0.0f, 1.0f);
    out[i] += (y - 0.5f) * scale;
    phase += step;
  }
  state.P[0] = p0;
  state.P[1] = p1;
  state.P[2] = p2;
  state.P[3] = p3;
  state.Phase = phase;
}

double YParameterModulation::ApplyToValue(double x, YVoiceModulationContext* voice, int32_t sampleIndex) {
  const double m = GetModulation(voice, sampleIndex);
  const double v = Domain == DomainLinearFrequency ? ApplyLinearFrequency(x, m) : x + m;
  if (Circular) return (v + 10.0) - std::floor(v + 10.0);
  return std::clamp(v, 0.0, 1.0);
}

void YParameterModulation::ApplyToBuffer(YVoiceModulationContext* voice, float* values, int32_t n) {
  if (!Enabled || voice == nullptr || n <= 0) return;
  if (ChainCount <= 0 && !IsDriftActive()) return;
  float* offsets = voice->GetScratch(0, n);
  GetModulationBlock(voice, offsets, n);
  if (Domain == DomainLinearFrequency) {
    for (int32_t i = 0; i < n; ++i) values[i] = float(ApplyLinearFrequency(values[i], offsets[i]));
  } else {
    gKernelTable.AddFloat(values, offsets, n);
  }
  if (Circular) {
    for (int32_t i = 0; i < n; ++i) values[i] += 10.0f;
    gKernelTable.FractionalPartFloat(values, values, n);
  } else {
    gKernelTable.ClampFloat(values, values, n, 0.0f, 1.0f);
  }
}

void YParameterModulation::AddParametersToList(YParameterList& list, const YString& group) {
  list.AddParameter(&Block->Depth, group);
  list.AddParameter(&Block->Drift, group);
  for (int32_t i = 0; i < YParameterModulationBlock::SourceCount; ++i)
    list.AddParameter(&Block->GetSource(i).Amount, group);
}

// ---- the parameter's side ----

bool YParameter::EnableModulation(YModulationSourceList& sources) {
  auto* continuous = dynamic_cast<YContinuousParameter*>(this);
  if (continuous == nullptr) return false;
  if (continuous->GetModulation() != nullptr) return true;
  SetFlagsC(uint8_t(GetFlagsC() | FlagModulatable));
  continuous->SetModulation(std::make_unique<YParameterModulation>(&sources, continuous, GetOwner()));
  continuous->SetModulationOn(true);
  return true;
}
