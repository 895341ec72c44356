// The audio side of the modular chain: every function here runs on the audio
// thread under the plug-in's processing lock. Nothing allocates or waits:
// the row buffers, the column delay lines and the internal audio channels
// were sized by set-up and the build.

#include <algorithm>

#include "core/YGuard.h"
#include "kernels/KernelTable.h"
#include "platform/YVector.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YChainSnapshot.h"

namespace {
constexpr char ProcessOperation[] = "YAudioPluginModular::Processor::Process plugin";
// Pointer entries a snapshot block copies onto the stack (rows x stride).
constexpr int32_t MaxSnapshotPointers = 256;

// Clears channels 0 .. C - 1 of outputs 0 .. outputs - 1.
void ClearOutputs(float* const* out, int32_t outputs, const YChainContext& context) {
  for (int32_t j = 0; j < outputs; ++j) {
    for (int32_t ch = 0; ch < context.Channels; ++ch) {
      if (float* target = out[j * context.Stride + ch]) YVector::Zero(target, context.SampleCount);
    }
  }
}
}  // namespace

// ---- internal audio channels ----

void ReserveInternalAudioChannel(YInternalAudioChannel& channel, int32_t c, int32_t samples) {
  c = std::max(c, 0);
  samples = std::max(samples, 1);
  while (channel.Buffers.GetCount() < c) channel.Buffers.Add(YAlignedVector<float>());
  // Exactly the room of the longest block: a shorter set-up gives the rest
  // back, so a block's signal lies on as few pages as it fills. A signal
  // held across a change of room is dropped (as a set-up drops it anyway).
  const int32_t room = YAlignedVector<float>::CapacityFor(samples);
  for (YAlignedVector<float>& buffer : channel.Buffers) {
    if (buffer.Capacity() != room) {
      const int32_t count = std::min(buffer.Count(), samples);
      buffer.SetCapacity(room);
      buffer.Resize(count, false);
      channel.SampleCount = 0;
      channel.ChannelCount = 0;
    }
  }
}

// Audio thread.
bool ResizeFeedbackChannel(YInternalAudioChannel& channel, int32_t n, int32_t c) {
  if (channel.SampleCount > n && channel.ChannelCount == c) return false;
  // Unchecked access below: every index is under the count compared first.
  YAlignedVector<float>* buffers = channel.Buffers.GetData();
  bool room = channel.Buffers.GetCount() >= c;
  for (int32_t ch = 0; room && ch < c; ++ch) room = buffers[ch].Capacity() >= n;
  if (!room) {
    // Not reserved for this block: the channel is emptied rather than grown.
    channel.SampleCount = 0;
    channel.ChannelCount = 0;
    return true;
  }
  channel.SampleCount = n;
  for (int32_t ch = 0; ch < c; ++ch) {
    if (buffers[ch].Count() < n) buffers[ch].Resize(n, false);
  }
  channel.ChannelCount = c;
  return true;
}

// ---- column delay ----

// Audio thread.
bool YColumnDelay::Run(const YChainContext& context, const float* const* watched, int32_t watchedCount) {
  const int32_t n = context.SampleCount;
  const int32_t channels = std::min(Channels, context.Channels);
  if (n <= 0 || channels <= 0) return false;
  bool rewroteWatched = false;
  // Unchecked access: the tables have the sizes the constructor gave them
  // (Rows, Rows x Channels), and nothing else resizes them.
  const int32_t* delay = Delay.GetData();
  const int32_t* hostBus = HostBus.GetData();
  float* const* rows = ChannelPointers.GetData();
  YLatencyDelay* const* lines = DelayLines.GetData();
  // Only the delayed rows read later are visited (a chain's delays mostly
  // leave the rows nothing reads).
  for (uint64_t visit = RunRows; visit != 0; visit &= visit - 1) {
    const auto r = int32_t(__builtin_ctzll(visit));
    if (delay[r] <= 0) continue;
    for (int32_t ch = 0; ch < channels; ++ch) {
      float* row = rows[r * Channels + ch];
      if (row == nullptr) continue;
      for (int32_t w = 0; w < watchedCount; ++w) rewroteWatched = rewroteWatched || watched[w] == row;
      const int32_t bus = hostBus[r];
      if (bus >= 0) {
        const float* input = bus < context.InputBusCount && context.Inputs != nullptr
                                 ? context.Inputs[bus * context.Stride + ch]
                                 : nullptr;
        if (input != nullptr) {
          YVector::Copy(input, row, n);
        } else {
          YVector::Zero(row, n);
        }
      }
      lines[r * Channels + ch]->ProcessInPlace(row, n);
    }
  }
  return rewroteWatched;
}

// ---- processor ----

// Audio thread.
void YChainProcessor::ResolveBlockPointers(const YChainContext& context, int32_t inputs, int32_t outputs, float** in,
                                           float** out) const {
  const int32_t C = context.Channels;
  const int32_t S = context.Stride;
  const YModuleRouting& slot = *Slot;
  auto hostInput = [&](int32_t index) -> float* {
    float* pointer = context.Inputs != nullptr ? context.Inputs[index] : nullptr;
    return pointer != nullptr ? pointer : context.Silence;
  };

  for (int32_t i = 0; i < inputs; ++i) {
    const int32_t base = i * S;
    const int32_t m0 = InputMap[base];
    if (m0 == SilentInput) {
      for (int32_t ch = 0; ch < std::max(C, 2); ++ch) in[base + ch] = context.Silence;
    } else if (C == 1) {
      // A mono input is presented as two identical channels.
      if (m0 >= 0) in[base] = hostInput(m0);
      in[base + 1] = in[base];
    } else if (m0 >= 0) {
      for (int32_t ch = 0; ch < C; ++ch) in[base + ch] = hostInput(InputMap[base + ch]);
    }
  }

  const bool stereoModule = C == 1 && slot.GetModuleMinChannels() >= 2;
  for (int32_t j = 0; j < outputs; ++j) {
    const int32_t base = j * S;
    if (C == 1) {
      if (OutputMap[base] >= 0) out[base] = context.Outputs[OutputMap[base]];
      // A stereo module in a mono chain writes its second channel where
      // nobody reads it.
      out[base + 1] = stereoModule && context.Scratch != nullptr ? context.Scratch : out[base];
    } else if (OutputMap[base] >= 0) {
      for (int32_t ch = 0; ch < C; ++ch) out[base + ch] = context.Outputs[OutputMap[base + ch]];
    }
  }

  // Channels above the processed ones (a stride wider than C): a module that
  // touches them reads zeros and writes where nobody reads.
  for (int32_t ch = std::max(C, 2); ch < S; ++ch) {
    for (int32_t i = 0; i < inputs; ++i) in[i * S + ch] = context.Silence;
    for (int32_t j = 0; j < outputs; ++j) out[j * S + ch] = context.Scratch;
  }
}

// Audio thread.
bool YChainProcessor::HostPointerTables::Keep(const YChainContext& context, const YArray<int32_t, 12>& inputMap,
                                              const YArray<int32_t, 12>& outputMap) {
  Inputs = -1;
  if (context.Outputs == nullptr) return false;
  const int32_t inputs = context.Inputs != nullptr ? std::max(context.InputBusCount * context.Stride, 0) : 0;
  const int32_t outputs = std::max(context.OutputBusCount * context.Stride, 0);
  if (inputs + outputs > MaxKeptHostPointers) return false;
  // An entry past its table reads what the tables here do not hold. (Without
  // an input table every input entry reads the zeros.)
  if (context.Inputs != nullptr)
    for (const int32_t index : inputMap)
      if (index >= inputs) return false;
  for (const int32_t index : outputMap)
    if (index >= outputs) return false;
  for (int32_t i = 0; i < inputs; ++i) Pointers[i] = context.Inputs[i];
  for (int32_t j = 0; j < outputs; ++j) Pointers[inputs + j] = context.Outputs[j];
  NoInputTable = context.Inputs == nullptr;
  Outputs = outputs;
  Inputs = inputs;
  return true;
}

bool YChainProcessor::ReadsHostChannels(int32_t inputs, int32_t outputs, int32_t stride) const {
  for (int32_t i = 0; i < inputs; ++i)
    if (InputMap[i * stride] >= 0) return true;
  for (int32_t j = 0; j < outputs; ++j)
    if (OutputMap[j * stride] >= 0) return true;
  return false;
}

// Set-up.
void YChainProcessor::PrepareDirectPath(int32_t sources, int32_t length) {
  DirectState.reset();
  DirectModulation.reset();
  YAudioPlugin* module = Slot->GetDirectModule();
  if (module == nullptr || !module->ProcessesDirectly()) return;
  std::unique_ptr<YDirectState> state = module->CreateDirectState();
  if (state != nullptr && !module->PrepareDirectState(*state)) return;
  auto modulation = std::make_unique<YVoiceModulationContext>();
  // Room for a drift state per parameter, so that no block adds one.
  modulation->Prepare(sources, length, std::max(module->GetParameters().GetCount(), 1));
  // The chain is one voice that has the output of every source.
  for (int32_t i = 0; i < sources; ++i) modulation->SetSourceActive(i, true);
  DirectState = std::move(state);
  DirectModulation = std::move(modulation);
}

// Audio thread.
bool YChainProcessor::RunDirect(float* const* inputs, float* const* outputs, int32_t n) {
  if (DirectModulation == nullptr) return false;
  YAudioPlugin* module = Slot->GetDirectModule();
  if (module == nullptr) return false;
  DirectModulation->BeginBlock();
  return module->RunDirect(DirectModulation.get(), DirectState.get(), inputs, outputs, n, false) !=
         YAudioPlugin::DirectNotSupported;
}

namespace {

// Whether an output of the first `channels` channels is another channel's
// input.
bool CrossesChannels(float* const* inputs, float* const* outputs, int32_t channels) {
  for (int32_t k = 0; k < channels; ++k)
    for (int32_t j = 0; j < channels; ++j)
      if (j != k && outputs[k] != nullptr && outputs[k] == inputs[j]) return true;
  return false;
}

}  // namespace

// Audio thread: whether the module's output peak is its input's. A module
// that passed its measured channels unchanged (ModulePassedChannels) has
// the input's samples at its outputs up to the output clamp, which turns
// infinities and NaN into 0 and bounds the rest to +-OutputLimit: with an
// input peak within that bound (a NaN never wins a peak search, an infinity
// always does) the clamp moved no sample that could be the peak, so the
// search would find the input's peak again. A muted slot's outputs are
// cleared; crossed pointers (CrossedBlockPointers) copy an input over
// another. Inline in Process: its call cost more than its tests.
[[gnu::always_inline]] inline bool YChainProcessor::PassedPeak(bool blockPath, double inputPeak,
                                                               int32_t channels) const {
  return blockPath && Slot->Mute == 0 && !CrossedBlockPointers && inputPeak >= 0.0 &&
         inputPeak <= double(YAudioPlugin::OutputLimit) && Slot->ModulePassedChannels >= channels;
}

// Audio thread.
void YChainProcessor::Process(const YChainContext& context) {
  // The previous processor's output peak serves this one's input meters only
  // when they read the very buffers it measured; it is handed on no further.
  const YMeteredPeak handed = context.MeteredPeak;
  context.MeteredPeak.Peak = -1.0;
  YModuleRouting& slot = *Slot;
  // With the chain's transport the module is run (and its bypass read) here;
  // the slot's ProcessModule would make the same call.
  YAudioPlugin* const module = context.Transport != nullptr ? Module : nullptr;
  const bool bypassed = module != nullptr ? module->IsBypassOn() : slot.IsModuleBypassed();
  // Skipped while bypassed: its output rows keep their previous contents.
  if (bypassed && slot.DWB != 0) return;

  const int32_t n = context.SampleCount;
  const int32_t C = context.Channels;
  const int32_t S = context.Stride;
  const int32_t inputs = std::min(slot.ActiveInputCount, InputRowStart.GetCount());
  const int32_t outputs = std::min(slot.ActiveOutputCount, OutputRowStart.GetCount());
  // A chain processing no channel runs no module.
  if (C <= 0 || S < 2 || C > S) return;

  // Only a mono chain asks the module for its channels.
  const BlockPointerKey key{
      context.Silence, context.Scratch, C, S, inputs, outputs, C == 1 && slot.GetModuleMinChannels() >= 2};
  if (!(key == KeptBlockPointers) || !KeptHostPointers.Matches(context)) {
    // Pointer arrays that do not match the block's stride (never after a
    // build) are not touched. Kept pointers passed this with the same
    // counts, and the arrays keep their sizes from the build on.
    if (InputPointers.GetCount() < inputs * S || OutputPointers.GetCount() < outputs * S) return;
    ResolveBlockPointers(context, inputs, outputs, InputPointers.GetData(), OutputPointers.GetData());
    CrossedBlockPointers = CrossesChannels(InputPointers.GetData(), OutputPointers.GetData(), inputs > 0 ? C : 0);
    bool kept = true;
    if (ReadsHostChannels(inputs, outputs, S)) {
      kept = KeptHostPointers.Keep(context, InputMap, OutputMap);
    } else {
      KeptHostPointers = HostPointerTables{};
    }
    KeptBlockPointers = kept ? key : BlockPointerKey{};
  }

  // The slot's meters: the input's peak before the module runs (the one
  // handed over when it measured these very buffers), the output's after,
  // both pairs fed in one call. A module that raises feeds its input pair
  // only.
  float* const* in = inputs > 0 ? InputPointers.GetData() : nullptr;
  float* const* out = OutputPointers.GetData();
  const bool metered = !bypassed && slot.FeedsModuleMeters();
  double inputPeak = -1.0;
  if (metered && in != nullptr && in[0] != nullptr)
    inputPeak = handed.Covers(in, n, C) ? handed.Peak : YEffectSlot::GetPeak(in, n, C);
  bool blockPath = false;
  const bool ran = YGuard(ProcessOperation, false, [&] {
    // A bypassed module, or one without inputs, takes its block path (which
    // knows the bypass).
    // (A chain without a direct path asks no further: most modules have none.)
    if (bypassed || in == nullptr || DirectModulation == nullptr || !RunDirect(in, out, n)) {
      if (module != nullptr)
        module->ProcessNestedBlockCounted(in, out, n, *context.Transport, &slot.ModulePassedChannels);
      else
        slot.ProcessModule(in, out, n);
      blockPath = true;
    }
    if (slot.Mute != 0) ClearOutputs(out, outputs, context);
    return true;
  });
  double outputPeak = -1.0;
  if (metered) {
    if (ran && out[0] != nullptr)
      outputPeak = PassedPeak(blockPath, inputPeak, C) ? inputPeak : YEffectSlot::GetPeak(out, n, C);
    slot.FeedModuleMeters(inputPeak, outputPeak, n);
  }

  // The first output, scaled, goes to the slot's internal audio channel.
  const int32_t f = slot.FeedbackChannel;
  if (f >= 0 && f < InternalAudioChannelCount && context.InternalChannels != nullptr && outputs > 0) {
    YInternalAudioChannel& channel = context.InternalChannels[f];
    const auto gain = float(slot.FeedbackGain);
    const bool replace = ResizeFeedbackChannel(channel, n, C);
    const int32_t channels = std::min(C, channel.ChannelCount);
    // Unchecked: the channel holds ChannelCount buffers, and the output
    // pointers at least one output's S >= C entries (both checked above).
    float* const* sources = OutputPointers.GetData();
    YAlignedVector<float>* targets = channel.Buffers.GetData();
    for (int32_t ch = 0; ch < channels; ++ch) {
      const float* source = sources[ch];
      float* target = targets[ch].Data();
      if (replace) {
        gKernelTable.ScaleFloat(target, source, n, gain);
      } else {
        gKernelTable.MultiplyAddFloat(target, source, n, gain);
      }
    }
  }

  // A column delay rewrites the rows it delays in place: a peak measured over
  // one of them is not what the next processor reads. Over the other rows it
  // still holds.
  const float* const* measured = OutputPointers.GetData();
  const bool rewritten = ColumnDelay && ColumnDelay->RunRows != 0 &&
                         ColumnDelay->Run(context, measured, outputs > 0 ? C : 0);
  if (outputs > 0 && !rewritten) context.MeteredPeak.Keep(measured, n, C, outputPeak);
}

// Any thread that processes a snapshot.
int32_t YChainProcessor::ProcessSnapshot(int32_t value, YModuleSnapshotRecord& record, const YChainContext& context,
                                         bool privateBuffers) {
  YModuleRouting& slot = *Slot;
  const bool bypassed = slot.IsModuleBypassed();
  if (bypassed && slot.DWB != 0) return YAudioPlugin::SnapshotSkipped;

  const int32_t n = context.SampleCount;
  const int32_t C = context.Channels;
  const int32_t S = context.Stride;
  const int32_t inputs = std::min(slot.ActiveInputCount, InputRowStart.GetCount());
  const int32_t outputs = std::min(slot.ActiveOutputCount, OutputRowStart.GetCount());
  if (C <= 0 || S < 2 || C > S) return YAudioPlugin::SnapshotNotPossible;
  if (InputPointers.GetCount() < inputs * S || OutputPointers.GetCount() < outputs * S) {
    return YAudioPlugin::SnapshotNotPossible;
  }
  if (InputPointers.GetCount() > MaxSnapshotPointers || OutputPointers.GetCount() > MaxSnapshotPointers) {
    return YAudioPlugin::SnapshotNotPossible;
  }

  // Copies: the block path's arrays stay as the build left them.
  float* in[MaxSnapshotPointers];
  float* out[MaxSnapshotPointers];
  std::copy(InputPointers.begin(), InputPointers.end(), in);
  std::copy(OutputPointers.begin(), OutputPointers.end(), out);
  if (privateBuffers && context.RowBuffers != nullptr) PointAtRows(*context.RowBuffers, C, S, in, out);
  ResolveBlockPointers(context, inputs, outputs, in, out);

  return YGuard(ProcessOperation, YAudioPlugin::SnapshotNotPossible, [&]() -> int32_t {
    float* const* moduleInputs = inputs > 0 ? in : nullptr;
    if (record.TakesPart != 0) {
      slot.HandOverSnapshotTransport();
      int32_t result = YAudioPlugin::SnapshotProcessed;
      if (!bypassed) result = slot.ProcessModuleSnapshot(value, record, moduleInputs, out, n, privateBuffers);
      if (slot.Mute != 0) ClearOutputs(out, outputs, context);
      return result;
    }
    if (!bypassed) return YAudioPlugin::SnapshotProcessed;
    // A bypassed module outside the snapshot passes its inputs.
    if (inputs == 0 || slot.Mute != 0) {
      ClearOutputs(out, outputs, context);
      return YAudioPlugin::SnapshotProcessed;
    }
    for (int32_t j = 0; j < outputs; ++j) {
      for (int32_t ch = 0; ch < C; ++ch) {
        float* target = out[j * S + ch];
        const float* source = j < inputs ? in[j * S + ch] : nullptr;
        if (target == nullptr || target == source) continue;
        if (source != nullptr) {
          YVector::Copy(source, target, n);
        } else {
          YVector::Zero(target, n);
        }
      }
    }
    return YAudioPlugin::SnapshotProcessed;
  });
}

// ---- the whole chain ----

namespace {
void CopyBus(const YChainContext& context, int32_t from, int32_t to) {
  for (int32_t ch = 0; ch < context.Channels; ++ch) {
    const float* input = context.Inputs != nullptr ? context.Inputs[from * context.Stride + ch] : nullptr;
    float* output = context.Outputs[to * context.Stride + ch];
    if (output == nullptr || output == input) continue;
    if (input != nullptr) {
      YVector::Copy(input, output, context.SampleCount);
    } else {
      YVector::Zero(output, context.SampleCount);
    }
  }
}

void ClearBus(const YChainContext& context, int32_t bus) {
  for (int32_t ch = 0; ch < context.Channels; ++ch) {
    if (float* output = context.Outputs[bus * context.Stride + ch]) YVector::Zero(output, context.SampleCount);
  }
}
}  // namespace

// Audio thread.
void PassChainThrough(const YChainContext& context) {
  if (context.Outputs == nullptr) return;
  const int32_t outputs = context.OutputBusCount;
  for (int32_t b = 0; b < outputs; ++b) {
    if (b < context.InputBusCount) {
      CopyBus(context, b, b);
    } else {
      ClearBus(context, b);
    }
  }
}

void PassFirstBus(const YChainContext& context) {
  if (context.Outputs == nullptr || context.OutputBusCount <= 0) return;
  if (context.InputBusCount > 0) {
    CopyBus(context, 0, 0);
  } else {
    ClearBus(context, 0);
  }
}

// Audio thread.
void RunChainBlock(const YChainBuild& build, const YChainContext& context) {
  if (context.Outputs == nullptr) return;
  const int32_t outputs = context.OutputBusCount;
  const bool passInput = !build.PassInput.IsEmpty() && build.PassInput[0] != 0;
  if (passInput && outputs > 0) {
    PassFirstBus(context);
  } else if (build.Processors.IsEmpty()) {
    for (int32_t b = 0; b < outputs; ++b) ClearBus(context, b);
    return;
  }

  for (YChainProcessor* processor : build.Processors) processor->Process(context);
  SumChainOutputs(build, context);
}

void SumChainOutputs(const YChainBuild& build, const YChainContext& context) {
  const int32_t outputs = context.OutputBusCount;
  if (context.Outputs == nullptr || outputs <= 0) return;
  if (build.TotalLatency > 0) {
    for (int32_t b = 0; b < outputs; ++b) ClearBus(context, b);
  }
  // The row buffers live in the table the processors point at; the summing
  // list names them by row and buffer.
  for (const YSummingEntry& entry : build.SummingList) {
    const int32_t bus = entry.OutputRow % outputs;
    for (int32_t ch = 0; ch < context.Channels; ++ch) {
      float* output = context.Outputs[bus * context.Stride + ch];
      const float* row =
          context.RowBuffers != nullptr
              ? (*context.RowBuffers)[entry.BufferRow * context.Stride + ch].Buffers[entry.BufferIndex & 1].Data()
              : nullptr;
      // The kernel table's sum: the same additions, a vector of the
      // processor's width at a time.
      if (output != nullptr && row != nullptr) gKernelTable.AddFloat(output, row, context.SampleCount);
    }
  }
}
