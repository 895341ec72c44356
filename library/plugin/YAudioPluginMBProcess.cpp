// YAudioPluginMB: the block path. Block preparation (the latency alignment
// check and the side-chain test), unprocessed channels, the editor update,
// and one block from the input gain through the band split, the band
// plug-ins, the per-band mix and the sum to the output gain and the master
// plug-in.
//
// Audio thread, under the processing lock the core's block entry holds.
// Nothing here allocates: pointer arrays live on the stack and the sample
// buffers are BlockBuffers, sized by set-up (GetMultibandScratchChannels
// channels of the internal block length). A block longer than that, or a
// layout with more pointer entries than MaxBlockEntries, passes the input
// through.
//
// BlockBuffers layout, in channels of BlockBufferLength samples:
//   [sum: output buses x P] [band input: input buses x P]
//   [band output: output buses x P] [levels: 1] [delayed dry: 1]
// with P the processed channels.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/YGuard.h"
#include "plugin/YAudioPluginMB.h"
#include "plugin/YLFO.h"

namespace {

constexpr double Epsilon = 1e-10;
constexpr double DecibelToLog = 0.11512925464970228;

double DecibelsToGain(double db) { return std::exp(db * DecibelToLog); }

// The block ramp rule: the remembered value moves to the current one when
// they differ; old and now are the block's start and end values.
template <typename Parameter>
bool TakeRamp(Parameter& parameter, double& old, double& now) {
  old = parameter.GetRampStart();
  now = parameter.GetNumber();
  if (std::abs(now - old) >= Epsilon) {
    parameter.RememberValue();
    return true;
  }
  old = now;
  return false;
}

void CopySamples(const float* from, float* to, int32_t count) {
  if (from == nullptr || to == nullptr || from == to || count <= 0) return;
  std::memmove(to, from, size_t(count) * sizeof(float));
}

void ZeroSamples(float* to, int32_t count) {
  if (to != nullptr && count > 0) std::memset(to, 0, size_t(count) * sizeof(float));
}

void AddSamples(float* to, const float* from, int32_t count) {
  if (to == nullptr || from == nullptr) return;
  for (int32_t i = 0; i < count; ++i) to[i] += from[i];
}

// The gain stage: a ramp (computed in double), a constant factor, a copy or
// nothing when the factor is 1 in place.
void GainStage(const float* src, float* dst, int32_t count, float start, float step) {
  if (src == nullptr || dst == nullptr || count <= 0) return;
  if (std::abs(step) >= Epsilon) {
    for (int32_t i = 0; i < count; ++i) dst[i] = float(src[i] * (double(start) + i * double(step)));
  } else if (std::abs(start - 1.0f) >= Epsilon) {
    for (int32_t i = 0; i < count; ++i) dst[i] = src[i] * start;
  } else {
    CopySamples(src, dst, count);
  }
}

// W' = W * wet + D * dry with per-sample weights in double.
void MixRamped(float* wet, const float* dry, int32_t count, double wetStart, double wetStep, double dryStart,
               double dryStep) {
  for (int32_t i = 0; i < count; ++i) {
    wet[i] = float(wet[i] * (wetStart + i * wetStep) + dry[i] * (dryStart + i * dryStep));
  }
}

void MixWeighted(float* wet, const float* dry, int32_t count, float wetWeight, float dryWeight) {
  for (int32_t i = 0; i < count; ++i) wet[i] = wet[i] * wetWeight + dry[i] * dryWeight;
}

}  // namespace

// ---- block preparation, unprocessed channels, editor update ----

int32_t YAudioPluginMB::GetMultibandScratchChannels() const {
  const int32_t p = std::max(ProcessedChannelCount, int32_t(0));
  return (2 * std::max(OutputBusCount, int32_t(0)) + std::max(InputBusCount, int32_t(0))) * p + 2;
}

void YAudioPluginMB::PrepareBlock(int32_t count) {
  YAudioPlugin::PrepareBlock(count);
  // Sizing the alignment may allocate: the refresh does it on the GUI tick,
  // and until then the bands keep the alignment they have. A request that
  // could not be posted is made again by the next block.
  if (MBOptions.LatencyCompensation && !IsLatencyCompensationCurrent()) RequestLatencyRefresh();
  auto decide = [&]() -> bool {
    if (InputBusCount < 2) return false;
    if (MasterPlugin && (!MBOptions.SwitchableMaster || MasterEnabled != 0) && MasterPlugin->InputBusCount > 1)
      return true;
    if (ModulatorsReadSideChain()) return true;
    const int32_t n = std::min(BandCount, BandPlugins.GetCount());
    for (int32_t i = 0; i < n; ++i) {
      if (BandPlugins[i]->InputBusCount >= 2) return true;
    }
    return false;
  };
  SideChainInUse = decide() ? 1 : 0;
}

bool YAudioPluginMB::ModulatorsReadSideChain() const {
  for (const auto& lfo : Modulators) {
    if (YLFO::IsAudioMode(lfo->Mode) && lfo->Enabled.IsOn() && lfo->SideChain.IsOn()) return true;
  }
  return false;
}

void YAudioPluginMB::ProcessBypassed(float* samples, int32_t count, int32_t channel) {
  if (BandCount < 2 || EffectiveKind != KindAnalog || samples == nullptr) return;
  // One state per input bus and channel slot; a slot without one is left as
  // it is.
  if (channel < 0 || channel >= AnalogStates.GetCount()) return;
  YGuard(ProcessBypassedOperation,
         [&] { AnalogCrossover.ProcessAllPass(*AnalogStates[channel], channel, samples, samples, count); });
}

void YAudioPluginMB::ProcessUpdate() {
  if (!GetWindowContext().EditorOpen.load()) return;
  YGuard(ProcessUpdateOperation, [&] { YAudioPlugin::ProcessUpdate(); });
}

// ---- band input stage ----

void YAudioPluginMB::PrepareBandInput(const YMultibandBlockContext& context, int32_t band, float* const* in,
                                      float* const* bandInput, int32_t count, const float* levels) {
  const int32_t p = ProcessedChannelCount;
  const int32_t slots = BufferChannelCount;
  const int32_t inBuses = InputBusCount;
  const int32_t n = BandCount;
  const int32_t kind = EffectiveKind;
  const bool serial = kind == KindSerial;

  float start = 1.0f;
  float step = 0.0f;
  TakeBandGainRamp(context, band, count, start, step);
  const auto gain = [&](const float* src, float* dst) { GainStage(src, dst, count, start, step); };
  const auto gainBus = [&](int32_t bus, float* const* from) {
    for (int32_t c = 0; c < p; ++c) gain(from[bus * slots + c], bandInput[bus * slots + c]);
  };
  const auto gainInPlace = [&](int32_t bus) {
    for (int32_t c = 0; c < p; ++c) gain(bandInput[bus * slots + c], bandInput[bus * slots + c]);
  };
  const auto processedBus = [&](int32_t bus) { return bus == 0 || FilterSideChain != 0; };
  const auto copyMainBandIntoFurtherBuses = [&] {
    for (int32_t bus = 1; bus < inBuses; ++bus) {
      for (int32_t c = 0; c < p; ++c) CopySamples(bandInput[c], bandInput[bus * slots + c], count);
    }
  };

  // 3-4: the split.
  if (serial) {
    for (int32_t bus = 0; bus < std::min(inBuses, OutputBusCount); ++bus) gainBus(bus, in);
    // A side chain beyond the output buses reaches the band as silence.
    for (int32_t bus = OutputBusCount; bus < inBuses; ++bus) {
      for (int32_t c = 0; c < p; ++c) ZeroSamples(bandInput[bus * slots + c], count);
    }
  } else if (kind == KindParallel || n < 2) {
    for (int32_t bus = 0; bus < inBuses; ++bus) gainBus(bus, in);
  } else if (kind == KindAnalogLP || kind == KindLinearPhase || kind == KindHybrid) {
    const int32_t filtered = SideChainInUse != 0 ? inBuses : std::min(inBuses, int32_t(1));
    for (int32_t bus = 0; bus < filtered; ++bus) {
      gainBus(bus, in);
      if (!processedBus(bus) || !LinearPhaseCrossover || band >= LinearPhaseCrossover->GetFilterCount()) continue;
      for (int32_t c = 0; c < p; ++c) {
        const int32_t slot = bus * slots + c;
        if (slot >= ConvolverStates.GetCount() || band >= ConvolverStates[slot]->Count()) continue;
        LinearPhaseCrossover->Filter(band).ProcessChannel(*(*ConvolverStates[slot])[band], bandInput[slot],
                                                          bandInput[slot], count);
      }
    }
    if (SideChainInUse == 0) copyMainBandIntoFurtherBuses();
  } else if (kind == KindLevel) {
    for (int32_t bus = 0; bus < inBuses; ++bus) {
      gainBus(bus, in);
      if (!processedBus(bus) || levels == nullptr) continue;
      for (int32_t c = 0; c < p; ++c) {
        float* x = bandInput[bus * slots + c];
        LevelSplitter.ApplyBand(band, x, x, count, levels);
      }
    }
  } else if (kind == KindPanorama || kind == KindMidSide) {
    for (int32_t bus = 0; bus < inBuses; ++bus) {
      gainBus(bus, in);
      if (!processedBus(bus) || p < 2) continue;
      float* const* pair = bandInput + bus * slots;
      StereoWeights.ApplyBand(band, pair[0], pair[1], pair[0], pair[1], count);
      const float share = float(1.0 / n);
      for (int32_t c = 2; c < p; ++c) GainStage(pair[c], pair[c], count, share, 0.0f);
    }
  } else if (kind == KindSpectrum || kind == KindTonalTransient) {
    for (int32_t bus = 0; bus < inBuses; ++bus) {
      if (processedBus(bus) && bus < SpectralSplitters.GetCount()) {
        SpectralSplitters[bus]->Process(band, in + bus * slots, bandInput + bus * slots, count);
      } else {
        for (int32_t c = 0; c < p; ++c) CopySamples(in[bus * slots + c], bandInput[bus * slots + c], count);
      }
      gainInPlace(bus);
    }
  } else {
    const int32_t filtered = SideChainInUse != 0 ? inBuses : std::min(inBuses, int32_t(1));
    for (int32_t bus = 0; bus < filtered; ++bus) {
      for (int32_t c = 0; c < p; ++c) {
        const int32_t slot = bus * slots + c;
        if (processedBus(bus) && slot < AnalogStates.GetCount()) {
          AnalogCrossover.ProcessBand(*AnalogStates[slot], band, in[slot], bandInput[slot], count);
        } else {
          CopySamples(in[slot], bandInput[slot], count);
        }
      }
      gainInPlace(bus);
    }
    if (SideChainInUse == 0) copyMainBandIntoFurtherBuses();
  }

  if (!serial) AlignBandLatency(band, bandInput, count);
  PanBandInput(context, band, bandInput, count);
}

void YAudioPluginMB::TakeBandGainRamp(const YMultibandBlockContext& context, int32_t band, int32_t count, float& start,
                                      float& step) {
  const bool serial = EffectiveKind == KindSerial;
  // The band's gain with the input gain and the mix.
  double g0 = 1.0;
  double g1 = 1.0;
  if (band < BandGains.GetCount()) {
    double old = 0.0;
    double now = 0.0;
    TakeRamp(*BandGains[band], old, now);
    g0 = DecibelsToGain(old);
    g1 = DecibelsToGain(now);
  }
  double gi0 = double(float(context.InputGainStart));
  double gi1 = double(float(context.InputGainEnd));
  if (serial && band > 0) gi0 = gi1 = 1.0;
  double startFactor = g0 * gi0;
  double endFactor = g1 * gi1;
  if (MBOptions.DryWet && DryWetAffectsInputGain != 0) {
    const double w0 = context.MixStart;
    const double w1 = context.MixEnd;
    if (MBDryWetAffectsInputGain != 0) {
      startFactor = (1.0 - w0) + g0 * w0 * gi0;
      endFactor = (1.0 - w1) + g1 * w1 * gi1;
    } else {
      startFactor = gi0 * ((1.0 - w0) + g0 * w0);
      endFactor = gi1 * ((1.0 - w1) + g1 * w1);
    }
  }
  start = float(startFactor);
  step = float((endFactor - startFactor) / count);
}

void YAudioPluginMB::AlignBandLatency(int32_t band, float* const* bandInput, int32_t count) {
  const int32_t p = ProcessedChannelCount;
  const int32_t slots = BufferChannelCount;
  if (MBOptions.LatencyCompensation && band < InputDelays.Count()) {
    YLatencyDelayEntry& entry = InputDelays[band];
    for (int32_t bus = 0; bus < InputBusCount; ++bus) {
      for (int32_t c = 0; c < p; ++c) {
        const int32_t line = bus * p + c;
        if (line < entry.Lines.GetCount() && entry.Lines[line].GetLength() > 0)
          entry.Lines[line].ProcessInPlace(bandInput[bus * slots + c], count);
      }
    }
  }
}

// The band panorama (stereo only); the law keeps L + R.
void YAudioPluginMB::PanBandInput(const YMultibandBlockContext& context, int32_t band, float* const* bandInput,
                                  int32_t count) {
  const int32_t p = ProcessedChannelCount;
  const int32_t slots = BufferChannelCount;
  if (p != 2 || band >= BandPanoramas.GetCount()) return;
  double old = 0.0;
  double now = 0.0;
  TakeRamp(*BandPanoramas[band], old, now);
  double panStart = old;
  double panStep = (now - old) / count;
  if (MBOptions.DryWet && DryWetAffectsInputPan != 0) {
    panStart = old * context.MixStart;
    panStep = (now - old) * double(context.MixStart / float(count));
  }
  if (std::abs(panStart) < Epsilon && std::abs(panStep) < Epsilon) return;
  const bool moving = std::abs(panStep) >= Epsilon;
  const float constant = float(panStart);
  for (int32_t bus = 0; bus < InputBusCount; ++bus) {
    float* left = bandInput[bus * slots];
    float* right = bandInput[bus * slots + 1];
    if (left == nullptr || right == nullptr) continue;
    for (int32_t i = 0; i < count; ++i) {
      const double pan = moving ? panStart + i * panStep : double(constant);
      const float l = left[i];
      const float r = right[i];
      if (pan >= 0.0) {
        left[i] = float((1.0 - pan) * l);
        right[i] = float(r + pan * l);
      } else {
        left[i] = float(l - pan * r);
        right[i] = float((1.0 + pan) * r);
      }
    }
  }
}

// ---- band output stage and summing ----

void YAudioPluginMB::ProcessBand(const YMultibandBlockContext& context, int32_t band, float* const* bandInput,
                                 float* const* bandOutput, float* const* sum, int32_t count) {
  const int32_t p = ProcessedChannelCount;
  const int32_t slots = BufferChannelCount;
  const int32_t shared = std::min(InputBusCount, OutputBusCount);
  const bool serial = EffectiveKind == KindSerial;
  const bool bypassed = band < BandBypasses.GetCount() && BandBypasses[band]->IsOn();
  const bool muted = band < BandMutes.GetCount() && BandMutes[band]->IsOn();

  if (bypassed) {
    if (serial) {
      for (int32_t bus = 0; bus < shared; ++bus) {
        for (int32_t c = 0; c < p; ++c) CopySamples(bandInput[bus * slots + c], bandOutput[bus * slots + c], count);
      }
    }
  } else {
    YAudioPlugin& plugin = *BandPlugins[band];
    const YAudioPlugin* parent = plugin.GetParentPlugin();
    plugin.ProcessBlock(bandInput, bandOutput, count, parent != nullptr ? parent->Transport : Transport);
    if (MBOptions.DryWet) {
      const bool delayed = !serial && MBOptions.LatencyCompensation && band < DryDelays.Count();
      float* delayedDry = BlockBuffers.Data() + int64_t(GetMultibandScratchChannels() - 1) * BlockBufferLength;
      const double w0 = context.MixStart;
      const double ws = context.MixStep;
      const double d0 = MBOptions.DryWet2 ? context.DryStart : 1.0 - w0;
      const double ds = MBOptions.DryWet2 ? context.DryStep : -ws;
      const bool ramped = std::abs(ws) >= Epsilon || (MBOptions.DryWet2 && std::abs(context.DryStep) >= Epsilon);
      for (int32_t bus = 0; bus < shared; ++bus) {
        for (int32_t c = 0; c < p; ++c) {
          float* wet = bandOutput[bus * slots + c];
          const float* dry = bandInput[bus * slots + c];
          if (wet == nullptr || dry == nullptr) continue;
          if (delayed) {
            YLatencyDelayEntry& entry = DryDelays[band];
            const int32_t line = bus * p + c;
            if (line < entry.Lines.GetCount() && entry.Lines[line].GetLength() > 0) {
              entry.Lines[line].Process(dry, delayedDry, count);
              dry = delayedDry;
            }
          }
          if (ramped) {
            MixRamped(wet, dry, count, w0, ws, d0, ds);
          } else if (dry != bandInput[bus * slots + c] || std::abs(w0 - 1.0) >= Epsilon ||
                     (MBOptions.DryWet2 && std::abs(d0) >= Epsilon)) {
            MixWeighted(wet, dry, count, float(w0), float(d0));
          }
        }
      }
    }
  }

  if (serial) return;
  if (BandCount >= 2 && bandOutput != sum) {
    if (muted) return;
    for (int32_t bus = 0; bus < OutputBusCount; ++bus) {
      if (bypassed && bus >= InputBusCount) continue;
      for (int32_t c = 0; c < p; ++c) {
        AddSamples(sum[bus * slots + c], bypassed ? bandInput[bus * slots + c] : bandOutput[bus * slots + c], count);
      }
    }
    return;
  }
  if (muted) {
    for (int32_t bus = 0; bus < OutputBusCount; ++bus) {
      for (int32_t c = 0; c < p; ++c) ZeroSamples(bandOutput[bus * slots + c], count);
    }
  } else if (bypassed) {
    for (int32_t bus = 0; bus < shared; ++bus) {
      for (int32_t c = 0; c < p; ++c) CopySamples(bandInput[bus * slots + c], bandOutput[bus * slots + c], count);
    }
  }
}

// ---- one block ----

void YAudioPluginMB::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) {
  YGuard(ProcessBasicPluginOperation, [&] {
    BlockShape block{length, ProcessedChannelCount, BufferChannelCount, InputBusCount, OutputBusCount};
    if (FinishesBlockUnsplit(block, inputs, outputs)) return;
    // A rebuild the editor asked for.
    uint8_t rebuild = 1;
    if (RebuildCrossover.compare_exchange_strong(rebuild, 0)) ReInitializeCrossover(false);
    // The analyzer sees the input (and the side chain) before the bands.
    const bool feed = BandAnalyzer && !MBOptions.Compact && block.InBuses >= 1 &&
                      (GetWindowContext().EditorOpen.load() || BandAnalyzer->GetFeedState().EnableWhenHidden);
    if (feed) {
      BandAnalyzer->FeedInput(inputs, block.InBuses == 2 ? inputs + block.Slots : inputs, block.Count, block.Channels);
    }
    YMultibandBlockContext context;
    double outStart = 1.0, outEnd = 1.0;
    TakeBlockGains(context, outStart, outEnd);
    TakeBlockMix(context, block.Count);
    CarveBlockBuffers(block);
    const float* levels = ComputeLevelKindLevels(block);
    bool parallel = false;
    float* const* result = ProcessBandLayout(block, context, inputs, outputs, levels, parallel);
    ApplyBlockOutputGain(block, context, result, outStart, outEnd);
    RouteBlockToOutput(block, result, outputs, parallel);
    if (feed) BandAnalyzer->FeedOutput(outputs, block.Count, block.Channels);
  });
}

bool YAudioPluginMB::FinishesBlockUnsplit(const BlockShape& block, float* const* inputs, float* const* outputs) {
  const int32_t count = block.Count;
  const int32_t p = block.Channels;
  const int32_t slots = block.Slots;
  if (count <= 0 || outputs == nullptr) return true;
  if (inputs == nullptr) {
    // Nothing to split: the block is silence.
    for (int32_t bus = 0; bus < block.OutBuses; ++bus) {
      for (int32_t c = 0; c < p; ++c) ZeroSamples(outputs[bus * slots + c], count);
    }
    return true;
  }
  if (count > BlockBufferLength || block.InBuses * slots > MaxBlockEntries ||
      block.OutBuses * slots > MaxBlockEntries ||
      int64_t(BlockBuffers.Count()) < int64_t(GetMultibandScratchChannels()) * BlockBufferLength ||
      BandPlugins.IsEmpty()) {
    // Passed through unchanged.
    for (int32_t bus = 0; bus < std::min(block.InBuses, block.OutBuses); ++bus) {
      for (int32_t c = 0; c < p; ++c) CopySamples(inputs[bus * slots + c], outputs[bus * slots + c], count);
    }
    return true;
  }
  return false;
}

void YAudioPluginMB::TakeBlockGains(YMultibandBlockContext& context, double& outStart, double& outEnd) {
  // Input and output gain, the temporary gain applied and removed.
  double inOld = 0.0, inNow = 0.0, outOld = 0.0, outNow = 0.0, tempOld = 0.0, tempNow = 0.0;
  if (MBOptions.InputGain) TakeRamp(InputGain, inOld, inNow);
  if (MBOptions.OutputGain) TakeRamp(OutputGain, outOld, outNow);
  if (MBOptions.TempGain) TakeRamp(TempGain, tempOld, tempNow);
  context.InputGainStart = DecibelsToGain(inOld) * DecibelsToGain(tempOld);
  context.InputGainEnd = DecibelsToGain(inNow) * DecibelsToGain(tempNow);
  outStart = DecibelsToGain(outOld) * DecibelsToGain(-tempOld);
  outEnd = DecibelsToGain(outNow) * DecibelsToGain(-tempNow);
}

void YAudioPluginMB::TakeBlockMix(YMultibandBlockContext& context, int32_t count) {
  // The mix and the dry level.
  const auto mixValues = [&](YPercentParameter& parameter, bool forcedOne, bool forcedZero, float& start, float& step,
                             float* end, uint8_t& ramping) {
    if (forcedOne || forcedZero) {
      start = forcedOne ? 1.0f : 0.0f;
      step = 0.0f;
      ramping = 0;
    } else {
      double old = 0.0;
      double now = 0.0;
      ramping = TakeRamp(parameter, old, now) ? 1 : 0;
      start = float(old);
      step = float((now - old) / count);
    }
    if (end != nullptr) *end = start + float(count) * step;
  };
  if (MBOptions.DryWet) {
    mixValues(DryWet, DryWetForced100 != 0, DryWetForced0 != 0, context.MixStart, context.MixStep, &context.MixEnd,
              context.MixRamping);
  }
  if (MBOptions.DryWet2) {
    mixValues(DryWet2, DryWet2Forced100 != 0, DryWet2Forced0 != 0, context.DryStart, context.DryStep, nullptr,
              context.DryRamping);
  }
}

void YAudioPluginMB::CarveBlockBuffers(BlockShape& block) {
  float* const base = BlockBuffers.Data();
  int32_t next = 0;
  const auto carve = [&] { return base + int64_t(next++) * BlockBufferLength; };
  for (int32_t bus = 0; bus < block.OutBuses; ++bus) {
    for (int32_t c = 0; c < block.Channels; ++c) {
      block.Sum[bus * block.Slots + c] = carve();
      ZeroSamples(block.Sum[bus * block.Slots + c], block.Count);
    }
  }
  for (int32_t bus = 0; bus < block.InBuses; ++bus) {
    for (int32_t c = 0; c < block.Channels; ++c) block.BandInput[bus * block.Slots + c] = carve();
  }
  block.OwnOutput = base + int64_t(next) * BlockBufferLength;
  block.Levels = base + int64_t(GetMultibandScratchChannels() - 2) * BlockBufferLength;
}

const float* YAudioPluginMB::ComputeLevelKindLevels(const BlockShape& block) {
  // The level of the "Level" kind, in dB; none for the other kinds.
  const int32_t count = block.Count;
  float* const levels = block.Levels;
  if (EffectiveKind != KindLevel || std::min(BandCount, BandPlugins.GetCount()) < 2) return nullptr;
  ConfigureCrossover(KindLevel, true);
  double old = 0.0;
  double now = 0.0;
  if (TakeRamp(CrossoverLevelValue, old, now)) {
    const double step = (now - old) / count;
    for (int32_t i = 0; i < count; ++i) {
      float v = float(old + i * step);
      v *= v;
      v = std::max(v, 1e-4f);
      levels[i] = std::log(v) * 8.685889f;
    }
  } else {
    const float v = float(now);
    const float level = float(std::log(double(std::max(v * v, 1e-4f))) * 8.685889638065037);
    for (int32_t i = 0; i < count; ++i) levels[i] = level;
  }
  return levels;
}

float* const* YAudioPluginMB::ProcessBandLayout(BlockShape& block, const YMultibandBlockContext& context,
                                                float* const* inputs, float* const* outputs, const float* levels,
                                                bool& parallel) {
  const int32_t count = block.Count;
  const int32_t n = std::min(BandCount, BandPlugins.GetCount());
  if (n <= 1) {
    float* const* out = MasterPlugin ? block.Sum : outputs;
    PrepareBandInput(context, 0, inputs, block.BandInput, count, levels);
    ProcessBand(context, 0, block.BandInput, out, block.Sum, count);
    return out;
  }
  if (EffectiveKind == KindSerial) {
    for (int32_t band = 0; band < n; ++band) {
      PrepareBandInput(context, band, band == 0 ? inputs : outputs, block.BandInput, count, levels);
      ProcessBand(context, band, block.BandInput, outputs, outputs, count);
    }
    return outputs;
  }
  for (int32_t bus = 0; bus < block.OutBuses; ++bus) {
    for (int32_t c = 0; c < block.Channels; ++c) {
      block.BandOutput[bus * block.Slots + c] = block.OwnOutput +
                                                int64_t(bus * block.Channels + c) * BlockBufferLength;
    }
  }
  for (int32_t band = 0; band < n; ++band) {
    PrepareBandInput(context, band, inputs, block.BandInput, count, levels);
    ProcessBand(context, band, block.BandInput, block.BandOutput, block.Sum, count);
  }
  parallel = true;
  return block.Sum;
}

void YAudioPluginMB::ApplyBlockOutputGain(const BlockShape& block, const YMultibandBlockContext& context,
                                          float* const* result, double outStart, double outEnd) {
  // The output gain, blended with the mix when asked.
  if (std::abs(outStart - 1.0) < Epsilon && std::abs(outEnd - 1.0) < Epsilon) return;
  double gStart = outStart;
  double gEnd = outEnd;
  if (MBOptions.DryWet && MBDryWetAffectsOutputGain != 0) {
    gStart = outStart * context.MixStart + 1.0 - context.MixStart;
    gEnd = outEnd * context.MixEnd + 1.0 - context.MixEnd;
  }
  const float start = float(gStart);
  float step = 0.0f;
  if (std::abs(gEnd - gStart) >= Epsilon) step = float((gEnd - gStart) / block.Count);
  for (int32_t bus = 0; bus < block.OutBuses; ++bus) {
    for (int32_t c = 0; c < block.Channels; ++c) {
      GainStage(result[bus * block.Slots + c], result[bus * block.Slots + c], block.Count, start, step);
    }
  }
}

void YAudioPluginMB::RouteBlockToOutput(const BlockShape& block, float* const* result, float* const* outputs,
                                        bool parallel) {
  const bool masterRuns = MasterPlugin && (!MBOptions.SwitchableMaster || MasterEnabled != 0);
  if (masterRuns) {
    const YAudioPlugin* parent = MasterPlugin->GetParentPlugin();
    MasterPlugin->ProcessBlock(result, outputs, block.Count, parent != nullptr ? parent->Transport : Transport);
  } else if (MasterPlugin || parallel) {
    for (int32_t bus = 0; bus < block.OutBuses; ++bus) {
      for (int32_t c = 0; c < block.Channels; ++c) {
        CopySamples(result[bus * block.Slots + c], outputs[bus * block.Slots + c], block.Count);
      }
    }
  }
}
