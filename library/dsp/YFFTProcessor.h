#pragma once
// YFFTProcessor: runs multichannel audio through a short-time Fourier
// analysis, lets a derived class change the spectra frame by frame, and
// rebuilds the audio by inverse transform and overlap-add. Several input sets
// (main signal, detector, side chain ...) and output sets (one per band ...)
// of `Channels` channels each. The output is exactly `BlockSize` samples late
// (plus `SpreadDelay`), whatever the overlap and however the stream is cut
// into blocks.
//
// A frame's work (forward transforms, the derived class's frame stages,
// inverse transforms and overlap-add) runs whole in the call that completes
// the frame while `SpreadDelay` is 0. With a spread delay of D samples the
// output comes D samples later still, and the work runs in slices over the
// min(hop, D) samples after the frame, as the stream reaches them: a block of
// any length does the share of the pending frame that its samples are due,
// so no single block carries a whole frame. The output is the same samples,
// D later, whatever the block lengths.
//
// Scaling happens once: neither transform divides by N; after the inverse
// transform every frame is multiplied by hop ratio / S (S the window's sum, or
// its sum of squares with the synthesis window), so a frame passed through
// unchanged comes back at its input level.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YFFT.h"
#include "dsp/YSignalWindow.h"

// Framing shared by block-wise spectral processors: sizes, overlap, stream
// positions, the FFT plan and the (complementary Hann) window.
class YFFTFrameBase {
 public:
  YFFTFrameBase() = default;
  YFFTFrameBase(const YFFTFrameBase&) = delete;
  YFFTFrameBase& operator=(const YFFTFrameBase&) = delete;
  virtual ~YFFTFrameBase() = default;

  // The transforms' scratch from `area` (YFFT::ShareWorkMemory), for an
  // owner whose other plans never transform while this processor does.
  // Set-up.
  void ShareFFTWork(YFFTWorkArea* area) { FFT.ShareWorkMemory(area); }

  // After a change of block size or overlap. Builds the window and runs Reset
  // when N or the overlap in samples changed.
  virtual void Setup();
  // Clears the stream state.
  virtual void Reset();

  // N: FFT length, window length and delay; a power of two of at least 2.
  int32_t BlockSize = 0;
  // Requested overlap ratio.
  double Overlap = 0.875;

  double GetEffectiveOverlap() const { return EffectiveOverlap; }
  double GetHopRatio() const { return HopRatio; }
  int32_t GetOverlapSamples() const { return OverlapSamples; }
  int32_t GetHopSize() const { return BlockSize - OverlapSamples; }
  const YSignalWindow& GetWindow() const { return Window; }

 protected:
  // O, effective overlap and hop ratio from N and the overlap.
  void Recompute();
  // Stream positions back to the start of a stream.
  void ResetPositions();

  // O / N.
  double EffectiveOverlap = 0.0;
  // The hop over N: 1 - O / N.
  double HopRatio = 0.0;
  // O = min(N - 1, trunc(overlap x N)), not below 0; the hop is N - O.
  int32_t OverlapSamples = 0;
  // Index into each accumulator of the next sample to hand out (a ring
  // index in YFFTProcessor's sums).
  int32_t OutputPosition = 0;
  // Samples in each input buffer.
  int32_t InputFill = 0;
  // Its inverse never divides by N; OutputScale holds the overlap-add gain.
  YFFT FFT;
  YSignalWindow Window;
};

class YFFTProcessor : public YFFTFrameBase {
 public:
  YFFTProcessor();

  // After a change of block size, overlap, channels, stride or set counts.
  // Makes the FFT plan for the block size too.
  void Setup() override;
  // Clears buffered input and the overlap-add sums.
  void Reset() override;

  // Audio thread: feeds `count` samples of every input channel and hands out
  // `count` samples of every output channel. Both tables are indexed
  // set x stride + channel. With a null output table the frames are still
  // analysed and handed to ProcessFrames, but nothing is rebuilt or written
  // (a frame completed in such a call is not rebuilt later either).
  // An output channel may be an input channel too (in place, of any set):
  // the output is the same as with separate buffers. Allocates nothing:
  // Setup made the plan for the block size.
  void Process(const float* const* inputs, float* const* outputs, int32_t count);

  // Whether every rebuilt frame is multiplied by the window once more.
  bool SynthesisWindow = false;
  // Channels per set.
  int32_t Channels = 1;
  // Table slots per set (at least Channels); equal to Channels when both set
  // counts are 1.
  int32_t ChannelStride = 1;
  int32_t InputSets = 1;
  int32_t OutputSets = 1;
  // Bit s set: the frames of input set s are not windowed and transformed
  // (their input is still buffered while the set has blocks, so clearing
  // the bit later gives the same frames as if it had never been set).
  // ProcessFrames must not read those frames while the bit is set. Read
  // when a frame completes: the frame keeps that choice while its work is
  // spread.
  uint32_t SkippedInputSets = 0;
  // Bit s set: input set s has no blocks (neither its buffered input nor its
  // frames): Setup frees or leaves out its blocks, and until
  // InstallInputBlocks gives it some it counts as skipped and its input is
  // not buffered. For the sets a configuration does not use: an instance
  // then holds only the blocks it runs. Setup reads it; InstallInputBlocks
  // clears the set's bit.
  uint32_t DeferredInputSets = 0;
  // An input set (0 .. InputSets - 1) whose frames serve as the frames of
  // the one output set, or -1 for frames of the output's own. For a derived
  // class that writes each output frame over the input frame of the same
  // channel and reads that input frame no more in the frame (a gain applied
  // in place): the processor then holds one set of frames less. Read by
  // Setup, with one output set and a set that has blocks.
  int32_t OutputFramesInputSet = -1;
  // The sets without blocks now (bit s for set s), as the last Setup or
  // InstallInputBlocks left them.
  uint32_t GetMissingInputSets() const { return MissingInputSets; }
  // Off the audio thread, without a lock: the zeroed blocks of one input
  // set of `channels` channels at block size n, for InstallInputBlocks.
  // Allocates.
  static YAlignedVector<float> MakeInputBlocks(int32_t channels, int32_t n);
  // Under the lock Process runs under (so never while the audio thread is in
  // Process): gives the set without blocks `set` the blocks MakeInputBlocks
  // made for the current channels and size, and fills its buffered input
  // with that of set `seed` (silence when seed is negative or has no
  // blocks): the frames it completes from then on are those a set always
  // fed like `seed` would have given. Returns true when the blocks were
  // taken; `blocks` then holds what the set had (nothing), else the blocks
  // themselves (the layout changed since they were made, or the set has
  // blocks): the caller frees it after releasing the lock. Allocates and
  // frees nothing.
  bool InstallInputBlocks(int32_t set, YAlignedVector<float>& blocks, int32_t seed);
  // Extra output delay in samples (at least 0) over which each frame's work
  // is spread; the output is BlockSize + SpreadDelay samples late. Setup
  // applies a change (and then clears the stream).
  int32_t SpreadDelay = 0;
  // The delay of the output in samples, as the last Setup applied it.
  int32_t GetDelay() const { return BlockSize + AppliedSpreadDelay; }

 protected:
  // Once per frame: every input frame holds the Perm-packed spectrum of the
  // windowed block of one channel of one input set; the derived class writes
  // a Perm-packed spectrum into every output frame (and may change the input
  // frames). Tables are indexed set x stride + channel.
  virtual void ProcessFrames(float* const* inputFrames, float* const* outputFrames, int32_t blockSize);
  // The frame hook in stages, for work that may be spread: when a frame
  // completes, PrepareFrameStages says how many stages it has (the skipped
  // sets are already the frame's); the frame then runs stages 0 .. count - 1
  // in order, each possibly in another call of Process, after all its
  // forward transforms and before any of its inverse transforms. The frames
  // stay untouched in between. By default one stage, ProcessFrames.
  virtual int32_t PrepareFrameStages() { return 1; }
  virtual void ProcessFrameStage(int32_t stage, float* const* inputFrames, float* const* outputFrames,
                                 int32_t blockSize);
  // The skipped input sets of the frame being processed (SkippedInputSets
  // as it was when the frame completed).
  uint32_t GetFrameSkippedSets() const { return FrameSkippedSets; }
  // What a stage costs next to a transform of N points (GetTransformCost):
  // a spread frame's work is shared out over the blocks by these costs, so
  // that a block's share stays even when the stages differ. Only the ratios
  // count. By default a stage costs one transform. A stage's cost must stay
  // the same from PrepareFrameStages to the frame's end (the processor asks
  // for each unit's once), unless a Setup runs in between.
  virtual double GetFrameStageCost(int32_t stage) const;
  // The cost of one forward or inverse transform of N points (N log2 N).
  double GetTransformCost() const;

  // Per input set its blocks (none for a set in MissingInputSets): channels
  // x InputBufferFactor N samples of buffered input, the blocks being
  // filled, each N samples from InputStart on; then channels x N of its
  // windowed and transformed frames.
  std::vector<YAlignedVector<float>> InputSetBlocks;
  // channels x output sets x (N + spread delay) samples: the overlap-add
  // sums, each a ring read from OutputPosition on. The samples handed out
  // are cleared before the next frame that reaches them is added.
  YAlignedVector<float> OutputAccumulators;
  YAlignedVector<float*> InputBufferTable;
  YAlignedVector<float*> AccumulatorTable;
  // channels x output sets x N: spectra written by the derived class
  // (nothing while OutputFramesInputSet lends an input set's frames).
  YAlignedVector<float> OutputFrames;
  YAlignedVector<float*> InputFrameTable;
  YAlignedVector<float*> OutputFrameTable;

 private:
  // Room for the windows to slide a block's length before they move back to
  // the front of the input buffers.
  static constexpr int32_t InputBufferFactor = 2;
  // With the synthesis window on, where the squared window's overlap-add at
  // the hop is not flat within FlatOverlapTolerance (a hop that is no
  // divisor of N, at few hops a block): the window divided, position by
  // position, by that sum's departure from its mean, so that an unchanged
  // frame comes out at its input level at every sample. Empty otherwise:
  // the window itself serves. Its room for N stays while the synthesis
  // window is on, whatever the hop, for a new hop set up without allocating.
  YAlignedVector<float> FlatSynthesis;

  // The overlap-add sum of the squared window at the hop in use may depart
  // from flat by this much at its peak before a synthesis window of its own
  // flattens it (FlatSynthesis).
  static constexpr double FlatOverlapTolerance = 3e-6;

  // Sizes a pointer table and clears every entry.
  static void PrepareTable(YAlignedVector<float*>& table, int32_t count);
  // Set-up: FlatSynthesis for the window and hop now; without mayAllocate
  // (the same size, a block's new hop) within the memory it holds.
  void UpdateFlatSynthesis(bool mayAllocate);
  // The floats of one input set's blocks at the current channels and size.
  int32_t GetInputBlockLength() const { return Channels * (InputBufferFactor + 1) * std::max(BlockSize, 0); }
  // Points the tables at set s's blocks (null entries for a set without).
  void PointInputTables(int32_t s);
  // What a block copies, listed after the tables were pointed, within the
  // room Setup made: the first BufferedSlotCount entries the input sets with
  // blocks (the buffer a slot's input goes to), then every output set (the
  // sums a slot's output comes from); a slot is set x stride + channel.
  struct YBlockSlot {
    float* Buffer;
    int32_t Slot;
  };
  void ListSlots();
  YAlignedVector<YBlockSlot> BlockSlots;
  int32_t BufferedSlotCount = 0;
  // The stride the slots were listed for: a block with another one counts
  // as not set up.
  int32_t SlotStride = -1;
  // Whether the tables, blocks, sums and slots hold the layout that the
  // public fields describe now.
  bool IsConfigured() const;
  // The layout the last Setup made, when IsConfigured held after it (else
  // -1): a block of that layout needs no IsConfigured. Only Setup changes
  // what IsConfigured reads besides the public fields.
  int32_t SetUpBlockSize = -1;
  int32_t SetUpChannels = -1;
  int32_t SetUpInputSets = -1;
  int32_t SetUpOutputSets = -1;
  // The output frames: OutputFrames, or the input frames of the set that
  // OutputFramesInputSet names when it applies (after the input tables).
  void PointOutputFrames();
  bool IsSetMissing(int32_t s) const { return s < 32 && ((MissingInputSets >> s) & 1u) != 0; }
  // A ring of N + spread delay holds every sample still to be handed out:
  // a frame completed at the read position adds N samples from the delay on.
  int32_t GetAccumulatorLength() const { return BlockSize + AppliedSpreadDelay; }
  // After a frame: the input windows one hop on.
  void AdvanceInputs(int32_t hop);
  // `count` samples of every sum from OutputPosition on into the output
  // table (when there is one); the read position moves on.
  void HandOutSums(float* const* outputs, int32_t offset, int32_t count);
  // Before a frame is added at OutputPosition + delay: the samples of the
  // ring it reaches that were handed out since (the ring's last turn) back
  // to 0.
  void ClearSumsForFrame();
  // A move of this many samples, made in the call that completed the
  // pending frame, counted as part of that frame's work.
  void CountMoveAsFrameWork(double samples);
  // A completed frame becomes the pending one; `rebuilt` whether it will be
  // transformed back and summed.
  void BeginFrame(bool rebuilt);
  // Runs the pending frame's work units while their cost stays below the
  // share `due` (0 to 1) of the frame's cost; all of them at 1. Returns,
  // when this finishes the frame, the part of the share due since the last
  // call (as a fraction of the frame's cost) that the units run did not use.
  double RunFrameUnits(double due);
  double AdvancePendingFrame(int32_t take, int32_t span, double spare);
  // Whether the pending frame's next unit, of `cost`, starts at the frame's
  // cost `target` done (see RunFrameUnits).
  bool UnitFits(double cost, double target) const {
    return FrameCostDone + 0.5 * cost <= target ||
           (!CallRanUnits && FrameCostDone + cost <= target + CallShare * FrameCost);
  }
  void RunFrameUnit(int32_t unit);

  int32_t InputStart = 0;
  int32_t AppliedSpreadDelay = 0;
  uint32_t MissingInputSets = 0;
  // Samples of the sums from OutputPosition on that hold sums or zeros a
  // frame may add to; the rest were handed out and are cleared before a
  // frame reaches them.
  int32_t LiveSums = 0;
  // GetInputBlockLength as the last Setup sized the blocks.
  int32_t AppliedInputBlockLength = 0;
  // The pending frame: its work units (forward transforms, frame stages,
  // inverse transforms), how many have run, the samples since it completed,
  // where its input starts in the input buffers and its sum in the
  // accumulators (a ring index), and what it was completed with.
  bool FramePending = false;
  int32_t FrameUnits = 0;
  int32_t FrameUnitsDone = 0;
  int32_t FrameForwardUnits = 0;
  int32_t FrameStages = 0;
  int32_t FrameAge = 0;
  int32_t FrameInputStart = 0;
  int32_t FrameOutputIndex = 0;
  uint32_t FrameSkippedSets = 0;
  float FrameScale = 1.0f;
  bool FrameScaled = false;
  // The pending frame's cost in all and of the units run.
  double FrameCost = 0.0;
  double FrameCostDone = 0.0;
  // The share the last RunFrameUnits was given.
  double FrameDue = 0.0;
  // The pending frame's unit whose cost was last asked (-1 for none) and
  // that cost, at least 0.
  int32_t CostedUnit = -1;
  double CostedUnitCost = 0.0;
  // The current call of Process: its length as a share of a frame's work
  // (its samples over the span), and whether it has run a unit yet.
  double CallShare = 0.0;
  bool CallRanUnits = false;
  double GetUnitCost(int32_t unit) const;
};
