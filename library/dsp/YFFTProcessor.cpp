#include "dsp/YFFTProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernels/KernelTable.h"
#include "platform/YVector.h"

namespace {

// Gains closer to 1 than this are not applied.
constexpr double kUnityTolerance = 1e-10;

// What moving one sample of a buffer costs, in the units of
// GetTransformCost (a transform of N points costs log2 N a point): measured
// on an AVX2 machine at N = 8192, the inputs' move of 6 N samples took about
// as long as 1.2 transforms.
constexpr double kMoveCostPerSample = 2.0;

// A block's samples into a buffer of the processor's or out of one: the two
// never overlap (a caller's channel is never one of the processor's own
// buffers), so the copy needs no test of either.
inline void CopySamples(const float* from, float* to, int32_t count) {
  std::memcpy(to, from, size_t(count) * sizeof(float));
}

}  // namespace

// ---------------------------------------------------------------------------
// YFFTFrameBase

void YFFTFrameBase::Recompute() {
  const int32_t n = BlockSize;
  if (n == 0) return;
  // trunc(overlap x N), clamped to 0 .. N-1; NaN counts as 0.
  const double wanted = std::trunc(Overlap * double(n));
  int32_t overlap = 0;
  if (wanted > double(n - 1)) {
    overlap = n - 1;
  } else if (wanted > 0.0) {
    overlap = int32_t(wanted);
  }
  OverlapSamples = std::max(overlap, 0);
  EffectiveOverlap = double(OverlapSamples) / double(n);
  // The hop the frames take, whole samples: an overlap of a fraction of a
  // sample more would leave the overlap-add that fraction of a hop short.
  HopRatio = double(n - OverlapSamples) / double(n);
}

void YFFTFrameBase::ResetPositions() {
  Recompute();
  InputFill = OverlapSamples;
  OutputPosition = 0;
}

void YFFTFrameBase::Setup() {
  const int32_t oldOverlap = OverlapSamples;
  Recompute();
  if (Window.GetLength() != BlockSize) {
    Window.Update(BlockSize, YSignalWindow::Hann, true);
    Reset();
  } else if (OverlapSamples != oldOverlap) {
    Reset();
  }
}

void YFFTFrameBase::Reset() { ResetPositions(); }

// ---------------------------------------------------------------------------
// YFFTProcessor

YFFTProcessor::YFFTProcessor() { FFT.NormaliseInverse = false; }

void YFFTProcessor::ProcessFrames(float* const*, float* const*, int32_t) {}

void YFFTProcessor::ProcessFrameStage(int32_t, float* const* inputFrames, float* const* outputFrames,
                                      int32_t blockSize) {
  ProcessFrames(inputFrames, outputFrames, blockSize);
}

double YFFTProcessor::GetTransformCost() const {
  const int32_t n = std::max(BlockSize, 2);
  return double(n) * std::log2(double(n));
}

double YFFTProcessor::GetFrameStageCost(int32_t) const { return GetTransformCost(); }

double YFFTProcessor::GetUnitCost(int32_t unit) const {
  if (unit < FrameForwardUnits) return GetTransformCost();
  unit -= FrameForwardUnits;
  if (unit < FrameStages) return GetFrameStageCost(unit);
  return GetTransformCost();
}

void YFFTProcessor::PrepareTable(YAlignedVector<float*>& table, int32_t count) {
  table.Resize(count, true);
  table.Clear();
}

void YFFTProcessor::PointInputTables(int32_t s) {
  const int32_t n = std::max(BlockSize, 0);
  float* blocks = IsSetMissing(s) ? nullptr : InputSetBlocks[size_t(s)].Data();
  for (int32_t c = 0; c < Channels; ++c) {
    InputBufferTable[s * ChannelStride + c] = blocks != nullptr ? blocks + c * InputBufferFactor * n : nullptr;
    InputFrameTable[s * ChannelStride + c] = blocks != nullptr ? blocks + (Channels * InputBufferFactor + c) * n
                                                               : nullptr;
  }
}

bool YFFTProcessor::IsConfigured() const {
  const int32_t n = BlockSize;
  return n >= 2 && Window.GetLength() == n && AppliedInputBlockLength == GetInputBlockLength() &&
         InputSetBlocks.size() == size_t(InputSets) &&
         OutputAccumulators.Count() == Channels * OutputSets * GetAccumulatorLength() && ChannelStride >= Channels &&
         ChannelStride == SlotStride;
}

void YFFTProcessor::ListSlots() {
  const int32_t stride = ChannelStride;
  const int32_t room = BlockSlots.Capacity();
  BlockSlots.Resize(0, false);
  const auto add = [&](float* buffer, int32_t slot) {
    if (BlockSlots.Count() >= room) return;
    const int32_t i = BlockSlots.Count();
    BlockSlots.Resize(i + 1, false);
    BlockSlots[i] = YBlockSlot{buffer, slot};
  };
  for (int32_t s = 0; s < InputSets; ++s) {
    if (IsSetMissing(s)) continue;
    for (int32_t c = 0; c < Channels; ++c) add(InputBufferTable[s * stride + c], s * stride + c);
  }
  BufferedSlotCount = BlockSlots.Count();
  for (int32_t s = 0; s < OutputSets; ++s) {
    for (int32_t c = 0; c < Channels; ++c) add(AccumulatorTable[s * stride + c], s * stride + c);
  }
  SlotStride = stride;
}

void YFFTProcessor::PointOutputFrames() {
  const int32_t n = std::max(BlockSize, 0);
  const int32_t lender = OutputFramesInputSet;
  const bool lent = OutputSets == 1 && lender >= 0 && lender < InputSets && !IsSetMissing(lender);
  OutputFrames.ResizeZeroed(lent ? 0 : Channels * OutputSets * n, true);
  for (int32_t s = 0; s < OutputSets; ++s) {
    for (int32_t c = 0; c < Channels; ++c) {
      OutputFrameTable[s * ChannelStride + c] = lent ? InputFrameTable[lender * ChannelStride + c]
                                                     : OutputFrames.Data() + (s * Channels + c) * n;
    }
  }
}

void YFFTProcessor::Setup() {
  // A pending frame's units are costed again under the new set-up.
  CostedUnit = -1;
  const int32_t delay = std::max(SpreadDelay, 0);
  const bool delayChanged = delay != AppliedSpreadDelay;
  AppliedSpreadDelay = delay;
  const int32_t oldBlockLength = AppliedInputBlockLength;
  const uint32_t oldMissing = MissingInputSets;
  const size_t oldSets = InputSetBlocks.size();
  const int32_t oldSums = OutputAccumulators.Count();
  const int32_t oldStride = ChannelStride;
  // A set-up of another size runs off the audio thread and may allocate; one
  // of the same size (a new hop, from a block's update hook) must not.
  const bool resized = Window.GetLength() != BlockSize;
  YFFTFrameBase::Setup();
  Channels = std::max(Channels, 0);
  InputSets = std::max(InputSets, 0);
  OutputSets = std::max(OutputSets, 0);
  if (InputSets == 1 && OutputSets == 1) ChannelStride = Channels;
  // A stride below the channel count would make the sets' slots overlap.
  ChannelStride = std::max(ChannelStride, Channels);

  const int32_t n = std::max(BlockSize, 0);
  UpdateFlatSynthesis(resized);
  // The plan for N now, so that the first block after a new size (a load, a
  // quality change) makes nothing.
  FFT.NormaliseInverse = false;
  if (n >= 2) {
    FFT.SetSize(n);
    FFT.PrepareWorkMemory();
  }
  const int32_t stride = ChannelStride;
  PrepareTable(InputBufferTable, InputSets * stride);
  PrepareTable(AccumulatorTable, OutputSets * stride);
  PrepareTable(InputFrameTable, stride * InputSets);
  PrepareTable(OutputFrameTable, stride * OutputSets);
  // Room for every set's slots, so that InstallInputBlocks lists a set
  // without allocating.
  BlockSlots.Resize((InputSets + OutputSets) * Channels, true);

  // Only the sets not deferred get blocks; the others free theirs.
  InputSetBlocks.resize(size_t(InputSets));
  AppliedInputBlockLength = GetInputBlockLength();
  MissingInputSets = 0;
  for (int32_t s = 0; s < InputSets; ++s) {
    const bool deferred = s < 32 && ((DeferredInputSets >> s) & 1u) != 0;
    if (deferred) MissingInputSets |= 1u << s;
    InputSetBlocks[size_t(s)].ResizeZeroed(deferred ? 0 : AppliedInputBlockLength, true);
    PointInputTables(s);
  }

  const int32_t length = n >= 2 ? GetAccumulatorLength() : 0;
  OutputAccumulators.ResizeZeroed(Channels * OutputSets * length, true);
  for (int32_t s = 0; s < OutputSets; ++s) {
    for (int32_t c = 0; c < Channels; ++c)
      AccumulatorTable[s * stride + c] = OutputAccumulators.Data() + (s * Channels + c) * length;
  }
  PointOutputFrames();
  ListSlots();
  const bool whole = IsConfigured();
  SetUpBlockSize = whole ? BlockSize : -1;
  SetUpChannels = whole ? Channels : -1;
  SetUpInputSets = whole ? InputSets : -1;
  SetUpOutputSets = whole ? OutputSets : -1;
  // A new delay or layout leaves nothing of the stream usable (a frame
  // pending in the old layout included).
  if (delayChanged || oldBlockLength != AppliedInputBlockLength || oldSets != InputSetBlocks.size() ||
      oldMissing != MissingInputSets || oldSums != OutputAccumulators.Count() || oldStride != ChannelStride)
    Reset();
}

void YFFTProcessor::UpdateFlatSynthesis(bool mayAllocate) {
  const int32_t n = BlockSize;
  const int32_t hop = n - OverlapSamples;
  if (!SynthesisWindow || n < 2 || hop < 1 || Window.GetLength() != n) {
    // No synthesis window: its memory is given back where the set-up may
    // allocate.
    if (mayAllocate) FlatSynthesis.SetCapacity(0);
    FlatSynthesis.Resize(0, false);
    return;
  }
  // The room for N is kept while the synthesis window is in use, also at a
  // hop whose window needs no flattening: a later hop, set up from a block
  // without allocating, may need it.
  if (mayAllocate) FlatSynthesis.SetCapacity(YAlignedVector<float>::CapacityFor(n));
  // Left empty, the window itself serves.
  const auto useWindow = [&] { FlatSynthesis.Resize(0, false); };
  const float* w = Window.GetTable();
  // The sum at offset p of a hop: the squares at p, p + hop, ... Its mean is
  // the sum of squares over the hop, which the frame scale divides by.
  auto sumAt = [&](int32_t p) {
    double sum = 0.0;
    for (int32_t j = p; j < n; j += hop) sum += double(w[j]) * double(w[j]);
    return sum;
  };
  const double mean = double(Window.GetSumOfSquares()) / double(hop);
  double worst = 0.0;
  for (int32_t p = 0; p < hop && p < n; ++p) worst = std::max(worst, std::fabs(sumAt(p) / mean - 1.0));
  // A new hop at the same size flattens into the room the last set-up of
  // that size made; without that room (the synthesis window switched on at
  // the same size) the window serves until a set-up that may allocate.
  if (!(worst > FlatOverlapTolerance) || (!mayAllocate && FlatSynthesis.Capacity() < n)) {
    useWindow();
    return;
  }
  FlatSynthesis.Resize(n, false);
  float* flat = FlatSynthesis.Data();
  for (int32_t p = 0; p < hop && p < n; ++p) {
    const double sum = sumAt(p);
    const double factor = sum > 0.0 ? mean / sum : 1.0;
    for (int32_t j = p; j < n; j += hop) flat[j] = float(double(w[j]) * factor);
  }
}

YAlignedVector<float> YFFTProcessor::MakeInputBlocks(int32_t channels, int32_t n) {
  YAlignedVector<float> blocks;
  blocks.ResizeZeroed(std::max(channels, 0) * (InputBufferFactor + 1) * std::max(n, 0), true);
  return blocks;
}

bool YFFTProcessor::InstallInputBlocks(int32_t set, YAlignedVector<float>& blocks, int32_t seed) {
  if (set < 0 || set >= InputSets || !IsSetMissing(set) || size_t(InputSets) != InputSetBlocks.size() ||
      AppliedInputBlockLength != GetInputBlockLength() || blocks.Count() != AppliedInputBlockLength ||
      AppliedInputBlockLength == 0)
    return false;
  std::swap(InputSetBlocks[size_t(set)], blocks);
  MissingInputSets &= ~(1u << set);
  DeferredInputSets &= ~(1u << set);
  PointInputTables(set);
  ListSlots();
  // The buffered input is the seed's, the pending frame's included; the
  // frames are written before anything reads them.
  const int32_t length = InputBufferFactor * std::max(BlockSize, 0);
  for (int32_t c = 0; c < Channels; ++c) {
    float* to = InputBufferTable[set * ChannelStride + c];
    if (seed >= 0 && seed < InputSets && seed != set && !IsSetMissing(seed)) {
      YVector::Copy(InputBufferTable[seed * ChannelStride + c], to, length);
    } else {
      YVector::Zero(to, length);
    }
  }
  return true;
}

void YFFTProcessor::Reset() {
  FramePending = false;
  FrameUnits = FrameUnitsDone = 0;
  CostedUnit = -1;
  if (BlockSize == 0) return;
  ResetPositions();
  InputStart = 0;
  for (YAlignedVector<float>& blocks : InputSetBlocks) blocks.Clear();
  OutputAccumulators.Clear();
  LiveSums = GetAccumulatorLength();
}

// Audio thread: the windows slide on by a hop per frame and move back to the
// front of their buffers only when they reach the end. A frame whose work is
// still pending keeps its whole input.
void YFFTProcessor::AdvanceInputs(int32_t hop) {
  const int32_t n = BlockSize;
  InputStart += hop;
  if (InputStart + n <= InputBufferFactor * n) return;
  const int32_t from = FramePending ? FrameInputStart : InputStart;
  const int32_t kept = InputStart + OverlapSamples - from;
  for (int32_t s = 0; s < InputSets; ++s) {
    if (IsSetMissing(s)) continue;
    for (int32_t c = 0; c < Channels; ++c) {
      float* buffer = InputBufferTable[s * ChannelStride + c];
      std::memmove(buffer, buffer + from, size_t(kept) * sizeof(float));
    }
  }
  InputStart -= from;
  if (FramePending) {
    FrameInputStart = 0;
    CountMoveAsFrameWork(double(kept) * double(InputSets * Channels));
  }
}

// Audio thread: a buffer move made in the call that completed the pending
// frame counts as work of that frame already done, so that this call runs
// that much less of the frame's units (a move and a transform in one block
// were the slowest blocks).
void YFFTProcessor::CountMoveAsFrameWork(double samples) {
  const double cost = kMoveCostPerSample * std::max(samples, 0.0);
  FrameCost += cost;
  FrameCostDone += cost;
}

// Audio thread: the samples handed out leave the sums; what a frame adds to
// next is cleared by BeginFrame.
[[gnu::always_inline]] inline void YFFTProcessor::HandOutSums(float* const* outputs, int32_t offset, int32_t count) {
  const int32_t length = GetAccumulatorLength();
  const int32_t position = OutputPosition;
  if (outputs) {
    const int32_t first = std::min(count, length - position);
    const int32_t rest = count - first;
    const YBlockSlot* slots = BlockSlots.Data();
    const int32_t slotCount = BlockSlots.Count();
    for (int32_t i = BufferedSlotCount; i < slotCount; ++i) {
      const float* sums = slots[i].Buffer;
      float* out = outputs[slots[i].Slot] + offset;
      CopySamples(sums + position, out, first);
      if (rest > 0) CopySamples(sums, out + first, rest);
    }
  }
  const int32_t next = position + count;
  OutputPosition = next >= length ? next - length : next;
  LiveSums = std::max(LiveSums - count, 0);
}

// Audio thread: the ring's samples from the end of the live ones to the end
// of the frame about to be added, handed out a turn before, back to 0.
void YFFTProcessor::ClearSumsForFrame() {
  const int32_t length = GetAccumulatorLength();
  const int32_t end = std::min(AppliedSpreadDelay + BlockSize, length);
  if (LiveSums >= end) return;
  int32_t from = OutputPosition + LiveSums;
  if (from >= length) from -= length;
  const int32_t count = end - LiveSums;
  const int32_t first = std::min(count, length - from);
  for (int32_t s = 0; s < OutputSets; ++s) {
    for (int32_t c = 0; c < Channels; ++c) {
      float* sums = AccumulatorTable[s * ChannelStride + c];
      YVector::Zero(sums + from, first);
      if (first < count) YVector::Zero(sums, count - first);
    }
  }
  LiveSums = end;
}

// Audio thread: the frame that just completed (the input window at
// InputStart) becomes the pending one.
void YFFTProcessor::BeginFrame(bool rebuilt) {
  FrameSkippedSets = SkippedInputSets | MissingInputSets;
  FrameInputStart = InputStart;
  int32_t forwardSets = 0;
  for (int32_t s = 0; s < InputSets; ++s) {
    if (s >= 32 || ((FrameSkippedSets >> s) & 1u) == 0) ++forwardSets;
  }
  FrameForwardUnits = forwardSets * Channels;
  FrameStages = std::max(PrepareFrameStages(), 0);
  FrameUnits = FrameForwardUnits + FrameStages + (rebuilt ? OutputSets * Channels : 0);
  FrameUnitsDone = 0;
  CostedUnit = -1;
  FrameCost = 0.0;
  for (int32_t unit = 0; unit < FrameUnits; ++unit) FrameCost += std::max(GetUnitCost(unit), 0.0);
  FrameCostDone = 0.0;
  FrameDue = 0.0;
  FrameAge = 0;
  const double sum = SynthesisWindow ? Window.GetSumOfSquares() : Window.GetSum();
  FrameScale = float(HopRatio / sum);
  FrameScaled = std::fabs(double(FrameScale) - 1.0) >= kUnityTolerance;
  FFT.OutputScale = FrameScale;
  // Also without a rebuild, so that the cleared samples stay ahead of the
  // read position. The delay is below the ring's length (N + delay).
  ClearSumsForFrame();
  const int32_t length = GetAccumulatorLength();
  FrameOutputIndex = OutputPosition + AppliedSpreadDelay;
  if (FrameOutputIndex >= length) FrameOutputIndex -= length;
  FramePending = true;
}

// Audio thread: one unit of the pending frame's work.
void YFFTProcessor::RunFrameUnit(int32_t unit) {
  const int32_t n = BlockSize;
  const int32_t stride = ChannelStride;
  const int32_t channels = std::max(Channels, 1);
  if (unit < FrameForwardUnits) {
    // The unit-th transform of the sets not skipped, channel by channel.
    int32_t set = -1;
    for (int32_t s = 0, seen = -1; s < InputSets && set < 0; ++s) {
      if (s < 32 && ((FrameSkippedSets >> s) & 1u) != 0) continue;
      if (++seen == unit / channels) set = s;
    }
    const int32_t c = unit % channels;
    // The window is applied as the transform reads the block.
    FFT.ForwardWindowed(InputBufferTable[set * stride + c] + FrameInputStart, Window.GetTable(),
                        InputFrameTable[set * stride + c]);
    return;
  }
  unit -= FrameForwardUnits;
  if (unit < FrameStages) {
    ProcessFrameStage(unit, InputFrameTable.Data(), OutputFrameTable.Data(), n);
    return;
  }
  unit -= FrameStages;
  const int32_t s = unit / channels;
  const int32_t c = unit % channels;
  float* frame = OutputFrameTable[s * stride + c];
  float* ring = AccumulatorTable[s * stride + c];
  FFT.Inverse(frame);
  // The frame's samples up to the ring's end, then the rest from its start:
  // the kernels work element by element, so a cut anywhere gives the same
  // sums.
  const int32_t first = std::min(n, GetAccumulatorLength() - FrameOutputIndex);
  if (SynthesisWindow) {
    // The frame's scale and the synthesis window in the one pass that adds
    // it (a scale of 1 multiplies exactly).
    const float scale = FrameScaled ? FrameScale : 1.0f;
    const float* window = FlatSynthesis.Count() == n ? FlatSynthesis.Data() : Window.GetTable();
    gKernelTable.AddScaledProductFloat(ring + FrameOutputIndex, frame, window, first, scale);
    gKernelTable.AddScaledProductFloat(ring, frame + first, window + first, n - first, scale);
  } else {
    if (FrameScaled) gKernelTable.ScaleFloat(frame, frame, n, FrameScale);
    gKernelTable.AddFloat(ring + FrameOutputIndex, frame, first);
    gKernelTable.AddFloat(ring, frame + first, n - first);
  }
}

double YFFTProcessor::RunFrameUnits(double due) {
  if (!FramePending) return 0.0;
  const double dueBefore = FrameDue;
  const double doneBefore = FrameCostDone;
  FrameDue = due;
  // A unit starts while it would end at most half of itself past the due
  // share: the work of a call then stays within half a unit of its share
  // on either side, where starting every unit short of the share overshot
  // by up to a whole one. A call that has run nothing yet also starts a unit
  // that ends within the share of the call after it (were it as long):
  // left over, that unit would land on the next call together with that
  // call's own.
  const double target = due * FrameCost;
  while (FrameUnitsDone < FrameUnits) {
    // A unit's cost is asked once: a unit waits through many blocks.
    if (CostedUnit != FrameUnitsDone) {
      CostedUnitCost = std::max(GetUnitCost(FrameUnitsDone), 0.0);
      CostedUnit = FrameUnitsDone;
    }
    const double cost = CostedUnitCost;
    if (due < 1.0 && !UnitFits(cost, target)) break;
    FrameCostDone += cost;
    CallRanUnits = true;
    RunFrameUnit(FrameUnitsDone++);
  }
  if (FrameUnitsDone < FrameUnits) return 0.0;
  FramePending = false;
  if (FrameCost <= 0.0) return 0.0;
  return std::max(due - dueBefore - (FrameCostDone - doneBefore) / FrameCost, 0.0);
}

// Audio thread: the pending frame `take` samples older; runs what they are
// due (see RunFrameUnits, whose unused share it returns).
[[gnu::always_inline]] inline double YFFTProcessor::AdvancePendingFrame(int32_t take, int32_t span, double spare) {
  FrameAge += take;
  const double due = FrameAge >= span ? 1.0 : std::min(double(FrameAge) / double(span) + spare, 1.0);
  // Most pieces find the next unit (costed already) not due yet: they only
  // take note of their share, as RunFrameUnits would.
  if (due < 1.0 && CostedUnit == FrameUnitsDone && FrameUnitsDone < FrameUnits &&
      !UnitFits(CostedUnitCost, due * FrameCost)) {
    FrameDue = due;
    return 0.0;
  }
  return RunFrameUnits(due);
}

// Audio thread.
void YFFTProcessor::Process(const float* const* inputs, float* const* outputs, int32_t count) {
  const int32_t n = BlockSize;
  const int32_t channels = Channels;
  const int32_t stride = ChannelStride;
  if (count <= 0) return;
  // Not set up for the current configuration: hand out silence. The layout
  // the last Setup made and found whole needs no more test.
  const bool configured = (n == SetUpBlockSize && channels == SetUpChannels && stride == SlotStride &&
                           InputSets == SetUpInputSets && OutputSets == SetUpOutputSets) ||
                          IsConfigured();
  if (!configured) {
    if (!outputs) return;
    for (int32_t s = 0; s < OutputSets; ++s) {
      for (int32_t c = 0; c < channels; ++c) YVector::Zero(outputs[s * stride + c], count);
    }
    return;
  }

  FFT.NormaliseInverse = false;
  if (FFT.GetSize() != n) FFT.SetSize(n);
  const int32_t overlap = OverlapSamples;
  const int32_t hop = n - overlap;
  // A frame's work is due over this many samples after it; within them the
  // output of the frame is not handed out yet (the spread delay is at least
  // as long).
  const int32_t span = std::min(hop, AppliedSpreadDelay);
  CallShare = span > 0 ? double(count) / double(span) : 0.0;
  CallRanUnits = false;
  const YBlockSlot* slots = BlockSlots.Data();
  const int32_t slotCount = BufferedSlotCount;
  if (count < n - InputFill) {
    // Most calls complete no frame: one piece, the loop below's first,
    // with nothing spare yet.
    const int32_t at = InputStart + InputFill;
    for (int32_t i = 0; i < slotCount; ++i) CopySamples(inputs[slots[i].Slot], slots[i].Buffer + at, count);
    InputFill += count;
    if (FramePending) AdvancePendingFrame(count, span, 0.0);
    HandOutSums(outputs, 0, count);
    return;
  }
  // The share of a piece of this call that the frame finished in it left
  // unused: the frame completed in the same call may take it (a call's
  // share is what all its samples are due, whichever frame they fall in).
  double spare = 0.0;

  // The stream in pieces that end at most at a frame. Every piece is read
  // into the input buffers before any output of it is written, and a piece
  // hands out exactly as many samples as it read: an output channel that is
  // also an input (in place) is overwritten only where it has been read. The
  // delay of N >= H keeps the handed-out samples complete.
  int32_t readOffset = 0;
  while (readOffset < count) {
    const int32_t take = std::min(count - readOffset, n - InputFill);
    const int32_t at = InputStart + InputFill;
    for (int32_t i = 0; i < slotCount; ++i)
      CopySamples(inputs[slots[i].Slot] + readOffset, slots[i].Buffer + at, take);
    InputFill += take;

    // The share of the pending frame these samples are due: all of it once
    // the span has passed, before any of the frame's output is handed out.
    if (FramePending) {
      spare = std::max(spare, AdvancePendingFrame(take, span, spare));
    } else if (span > 0) {
      // Samples after the frame's work was done: their share is unused.
      spare += double(take) / double(span);
    }

    HandOutSums(outputs, readOffset, take);
    readOffset += take;
    if (InputFill < n) break;

    // A frame completed: the one before it is done (its span is at most a
    // hop), so its frames may be overwritten.
    RunFrameUnits(1.0);
    BeginFrame(outputs != nullptr);
    if (span == 0) RunFrameUnits(1.0);
    AdvanceInputs(hop);
    InputFill = overlap;
  }
}
