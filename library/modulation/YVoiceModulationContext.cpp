#include "modulation/YVoiceModulationContext.h"

#include "core/YRandom.h"

YVoiceModulationContext::YVoiceModulationContext(uint64_t driftSeed) { SetDriftGenerator(driftSeed); }

YVoiceModulationContext::~YVoiceModulationContext() = default;

void YVoiceModulationContext::Prepare(int32_t sources, int32_t length, int32_t driftStates) {
  if (sources > 0) {
    if (int32_t(Blocks.size()) < sources) Blocks.resize(size_t(sources));
    if (int32_t(Mask.size()) < (sources + 7) / 8) Mask.resize(size_t((sources + 7) / 8), 0);
    for (YSourceBlock& record : Blocks) {
      if (record.Block.Capacity() < length) {
        record.Block.Resize(length, false);
        record.Block.Resize(0, false);
      }
    }
  }
  for (YAlignedVector<float>& scratch : Scratch) {
    if (scratch.Count() < length) scratch.Resize(length, false);
  }
  if (driftStates > int32_t(DriftStates.capacity())) DriftStates.reserve(size_t(driftStates));
}

void YVoiceModulationContext::BeginBlock() {
  DriftCursor = 0;
  for (YSourceBlock& record : Blocks) record.RenderedLength = 0;
}

bool YVoiceModulationContext::IsSourceActive(int32_t index) const {
  if (index < 0 || index / 8 >= int32_t(Mask.size())) return false;
  return (Mask[size_t(index / 8)] & (1u << (index % 8))) != 0;
}

void YVoiceModulationContext::SetSourceActive(int32_t index, bool active) {
  if (index < 0) return;
  if (index / 8 >= int32_t(Mask.size())) Mask.resize(size_t(index / 8 + 1), 0);
  const uint8_t bit = uint8_t(1u << (index % 8));
  Mask[size_t(index / 8)] = active ? uint8_t(Mask[size_t(index / 8)] | bit) : uint8_t(Mask[size_t(index / 8)] & ~bit);
}

void YVoiceModulationContext::SetVoiceState(int32_t index, void* state) {
  YSourceBlock& record = GetSourceBlock(index);
  record.VoiceState = state;
  record.HasVoiceState = state != nullptr;
}

YSourceBlock& YVoiceModulationContext::GetSourceBlock(int32_t index) {
  if (index >= int32_t(Blocks.size())) Blocks.resize(size_t(index) + 1);
  return Blocks[size_t(index)];
}

float YVoiceModulationContext::NextUniform() {
  // The framework's 48-bit step; a draw is bits 16..47, 0xFFFFFFFF read as 0.
  DriftGenerator = YRandom::Step(DriftGenerator);
  const uint32_t u = uint32_t(DriftGenerator >> 16);
  if (u == 0xFFFFFFFFu) return 0.0f;
  return float(double(u) * (1.0 / 4294967296.0));
}

YDriftState* YVoiceModulationContext::NextDriftState() {
  const int32_t k = DriftCursor;
  if (k >= DriftCount) {
    YDriftState state;
    for (float& p : state.P) p = NextUniform();
    if (DriftCount == int32_t(DriftStates.capacity())) {
      // Below 16 states one more; from 16 the next power of two above the count.
      size_t wanted = size_t(DriftCount) + 1;
      if (DriftCount >= 16) {
        wanted = 1;
        while (wanted <= size_t(DriftCount)) wanted *= 2;
      }
      DriftStates.reserve(wanted);
    }
    DriftStates.push_back(state);
    ++DriftCount;
  }
  DriftCursor = k + 1;
  return &DriftStates[size_t(k)];
}

float* YVoiceModulationContext::GetScratch(int32_t which, int32_t n) {
  YAlignedVector<float>& scratch = Scratch[which];
  if (scratch.Count() < n) scratch.Resize(n, false);
  return scratch.Data();
}
