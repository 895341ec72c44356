#pragma once
// YParameterModulation: the per-parameter modulation of a continuous
// parameter. Up to four chains of up to four per-voice modulation sources
// move the parameter's normalised value: the first source of a chain, scaled
// by its amount (bipolar 2v - 1 with "UpAndDown"), starts the chain value;
// each further source combines with it by its operation and amount; the
// chains are summed, passed through the optional output transformation curve
// and scaled by "Depth". A random per-voice "Analog drift" comes on top. The
// result is added to the value, in a linear-frequency domain when asked, and
// wrapped ("Circular") or limited to 0..1.
//
// The parameter owns its modulation (YParameter::EnableModulation creates
// it); the eighteen parameters of the member block ("Depth", "Analog drift",
// the amounts "A1" to "D4") join the target's owner but are neither listed
// for the host nor stored on their own: the modulation's settings form
// (YParameterModulationSettings.cpp, the "MOD" element) stores them.
//
// Evaluation runs on the audio thread; it allocates only when a slot's
// compiled curve first appears or a voice needs more room than before, and
// inside a no-wait scope it only tries the curve locks.

#include <array>
#include <cstdint>
#include <memory>

#include "core/YCriticalSection.h"
#include "core/YEvent.h"
#include "envelope/YEnvelope.h"
#include "envelope/YEnvelopeCurve.h"
#include "params/YModelParameters.h"
#include "presets/YPresetable.h"

class YAudioPluginRoot;
class YContinuousParameter;
class YGlobalModulationOptions;
class YModulationSourceList;
class YVoiceModulationContext;

class YParameterModulation : public YPresetable, public YParameterModulationBase, public YEventReceiver {
 public:
  using Slot = YParameterModulationBlock::Source;
  static constexpr int32_t ChainCapacity = YParameterModulationBlock::GroupCount;
  static constexpr int32_t SlotCapacity = YParameterModulationBlock::SlotsPerGroup;

  // How a source after the first combines with the chain value o (s the
  // source's output, a its amount); values as stored.
  enum Operation : int32_t {
    OperationMul = 0,  // o + a (s o - o)
    OperationAdd = 1,  // o + a s
    OperationSub = 2,  // o - a s
    OperationMax = 3,  // o + a (max(s, o) - o)
    OperationMin = 4,  // o + a (min(s, o) - o)
  };
  static constexpr int32_t DomainOff = 0;
  static constexpr int32_t DomainLinearFrequency = 1;

  // The eighteen display names start with the target's display name and this.
  static constexpr char NameInfix[] = " mod  - ";

  // Creates the member block and initialises its parameters for `owner`,
  // whose parameter array receives them.
  YParameterModulation(YModulationSourceList* sources, YContinuousParameter* target, YAudioPluginRoot* owner);
  ~YParameterModulation() override;

  // ---- the object ----
  YModulationSourceList* GetSources() const { return Sources; }
  YContinuousParameter* GetTarget() const { return Target; }
  YParameterModulationBlock& GetBlock() { return *Block; }
  Slot& GetSlot(int32_t chain, int32_t slot) { return Block->GetSource(chain, slot); }

  // "Enabled": the chains take part; a disabled modulation moves nothing.
  bool Enabled = true;
  bool IsCircular() const { return Circular; }
  // "Circular": values wrap around into [0, 1) instead of being limited.
  void SetCircular(bool circular);
  // "Count": chains in use (0..4, from chain 0 upwards).
  int32_t ChainCount = 0;
  // Per chain: slots in use (0..4, from slot 0 upwards).
  std::array<int32_t, ChainCapacity> SourceCounts{};
  // "TransformationEnabled": the sum of the chains passes the output curve.
  bool TransformationEnabled = false;
  // "Domain": DomainOff or DomainLinearFrequency.
  int32_t Domain = DomainOff;
  // Guards the output curve and its compiled form (the curve's lock).
  YCriticalSection Lock;
  YEnvelope OutputCurve;

  double GetDepth() const { return Block->DepthTarget; }
  double GetAnalogDrift() const { return Block->DriftTarget; }
  // Sets the "Analog drift" default to x and its value to x limited to 0..1.
  void SetDefaultAnalogDrift(double x);

  // ---- evaluation (audio thread) ----
  // Analog drift runs: the global switch is on, the processing state does not
  // suspend drift, and "Analog drift" exceeds 1e-8.
  bool IsDriftActive() const;
  // Nothing moves: no drift, and every slot in use refers to a source that is
  // idle or switched off (a slot without a source moves something).
  bool AllSourcesIdle() const;
  // The offset for one sample of the voice's block.
  double GetModulation(YVoiceModulationContext* voice, int32_t sampleIndex);
  // The offsets for n samples into out.
  void GetModulationBlock(YVoiceModulationContext* voice, float* out, int32_t n);
  double ApplyToValue(double x, YVoiceModulationContext* voice, int32_t sampleIndex) override;
  void ApplyToBuffer(YVoiceModulationContext* voice, float* values, int32_t n) override;

  // ---- registration and settings ----
  // "Depth", "Analog drift", then A1 .. A4, B1 .. D4 under the group.
  void AddParametersToList(YParameterList& list, const YString& group) override;
  void Serialize(const YSettingsArchive& archive) override;

 private:
  YGlobalModulationOptions* GetOptions() const;
  int32_t CountOfChain(int32_t chain) const;
  // The chain's source entry at the slot, null without one.
  class YModulationSourceEntry* EntryOf(const Slot& slot) const;
  double SourceValue(YVoiceModulationContext& voice, const Slot& slot, int32_t sampleIndex);
  // Moves one chain block by the chain's further slots (block form).
  void CombineFurther(YVoiceModulationContext& voice, int32_t chain, float* values, int32_t n);
  // Passes the block through the output curve when it is on.
  double TransformOutput(double sum);
  void TransformOutput(float* values, int32_t n);
  void AddDrift(YVoiceModulationContext& voice, float* out, int32_t n);
  void StoreChain(const YSettingsArchive& archive, int32_t chain);
  void LoadChain(const YSettingsArchive& archive, int32_t chain);

  YModulationSourceList* Sources;
  YContinuousParameter* Target;
  bool Circular = false;
  YEnvelopeCurve CompiledOutput;
  std::unique_ptr<YParameterModulationBlock> Block;
};
