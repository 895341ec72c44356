#include "dsp/YFFTProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernels/KernelTable.h"
#include "platform/YVector.h"

namespace {

// Gains closer to 1 than this are not applied.
constexpr double kUnityTolerance = 1e-10;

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
  HopRatio = 1.0 - Overlap;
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

void YFFTProcessor::PrepareTable(YAlignedVector<float*>& table, int32_t count) {
  table.Resize(count, true);
  table.Clear();
}

void YFFTProcessor::Setup() {
  YFFTFrameBase::Setup();
  Channels = std::max(Channels, 0);
  InputSets = std::max(InputSets, 0);
  OutputSets = std::max(OutputSets, 0);
  if (InputSets == 1 && OutputSets == 1) ChannelStride = Channels;
  // A stride below the channel count would make the sets' slots overlap.
  ChannelStride = std::max(ChannelStride, Channels);

  const int32_t n = std::max(BlockSize, 0);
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

  InputBuffers.ResizeZeroed(Channels * InputSets * InputBufferFactor * n, true);
  InputFrames.ResizeZeroed(Channels * InputSets * n, true);
  for (int32_t s = 0; s < InputSets; ++s) {
    for (int32_t c = 0; c < Channels; ++c) {
      const int32_t k = s * Channels + c;
      InputBufferTable[s * stride + c] = InputBuffers.Data() + k * InputBufferFactor * n;
      InputFrameTable[s * stride + c] = InputFrames.Data() + k * n;
    }
  }

  OutputAccumulators.ResizeZeroed(AccumulatorFactor * Channels * OutputSets * n, true);
  OutputFrames.ResizeZeroed(Channels * OutputSets * n, true);
  for (int32_t s = 0; s < OutputSets; ++s) {
    for (int32_t c = 0; c < Channels; ++c) {
      const int32_t k = s * Channels + c;
      AccumulatorTable[s * stride + c] = OutputAccumulators.Data() + k * AccumulatorFactor * n;
      OutputFrameTable[s * stride + c] = OutputFrames.Data() + k * n;
    }
  }
}

void YFFTProcessor::Reset() {
  if (BlockSize == 0) return;
  ResetPositions();
  InputStart = 0;
  AccumulatorStart = 0;
  InputBuffers.Clear();
  OutputAccumulators.Clear();
}

// Audio thread: the windows slide on by a hop per frame and move back to the
// front of their buffers only when they reach the end.
void YFFTProcessor::AdvanceInputs(int32_t hop) {
  const int32_t n = BlockSize;
  InputStart += hop;
  if (InputStart + n <= InputBufferFactor * n) return;
  const int32_t overlap = OverlapSamples;
  for (int32_t s = 0; s < InputSets; ++s) {
    for (int32_t c = 0; c < Channels; ++c) {
      float* buffer = InputBufferTable[s * ChannelStride + c];
      std::memmove(buffer, buffer + InputStart, size_t(overlap) * sizeof(float));
    }
  }
  InputStart = 0;
}

// Audio thread. Past the live 2N samples the sums are kept at 0, so that a
// window that slides on finds its new end cleared.
void YFFTProcessor::AdvanceAccumulators(int32_t hop) {
  const int32_t n = BlockSize;
  AccumulatorStart += hop;
  const int32_t length = AccumulatorFactor * n;
  if (AccumulatorStart + 2 * n <= length) return;
  const int32_t live = 2 * n - hop;
  for (int32_t s = 0; s < OutputSets; ++s) {
    for (int32_t c = 0; c < Channels; ++c) {
      float* sums = AccumulatorTable[s * ChannelStride + c];
      std::memmove(sums, sums + AccumulatorStart, size_t(live) * sizeof(float));
      YVector::Zero(sums + live, length - live);
    }
  }
  AccumulatorStart = 0;
}

// Audio thread.
void YFFTProcessor::Process(const float* const* inputs, float* const* outputs, int32_t count) {
  const int32_t n = BlockSize;
  const int32_t channels = Channels;
  const int32_t stride = ChannelStride;
  // Not set up for the current configuration: hand out silence.
  const bool configured = n >= 2 && Window.GetLength() == n &&
                          InputBuffers.Count() == channels * InputSets * InputBufferFactor * n &&
                          OutputAccumulators.Count() == AccumulatorFactor * channels * OutputSets * n &&
                          stride >= channels;
  if (count <= 0) return;
  if (!configured) {
    if (!outputs) return;
    for (int32_t s = 0; s < OutputSets; ++s) {
      for (int32_t c = 0; c < channels; ++c) YVector::Zero(outputs[s * stride + c], count);
    }
    return;
  }

  const double sum = SynthesisWindow ? Window.GetSumOfSquares() : Window.GetSum();
  FFT.OutputScale = float(HopRatio / sum);
  const bool scaled = std::fabs(double(FFT.OutputScale) - 1.0) >= kUnityTolerance;
  FFT.NormaliseInverse = false;
  FFT.SetSize(n);
  const int32_t overlap = OverlapSamples;
  const int32_t hop = n - overlap;
  const float* window = Window.GetTable();

  // Every piece is read into the input buffers before any output of it is
  // written, and a piece hands out exactly as many samples as it read: an
  // output channel that is also an input (in place) is overwritten only where
  // it has been read. The delay of N >= H keeps the handed-out samples
  // complete.
  int32_t readOffset = 0;
  while (readOffset < count) {
    const int32_t take = std::min(count - readOffset, n - InputFill);
    for (int32_t s = 0; s < InputSets; ++s) {
      for (int32_t c = 0; c < channels; ++c) {
        YVector::Copy(inputs[s * stride + c] + readOffset, InputBufferTable[s * stride + c] + InputStart + InputFill,
                      take);
      }
    }
    InputFill += take;
    if (InputFill < n) {
      // A piece that completes no frame: its samples are already summed.
      if (outputs) {
        for (int32_t s = 0; s < OutputSets; ++s) {
          for (int32_t c = 0; c < channels; ++c) {
            YVector::Copy(AccumulatorTable[s * stride + c] + AccumulatorStart + OutputPosition,
                          outputs[s * stride + c] + readOffset, take);
          }
        }
      }
      OutputPosition += take;
      break;
    }

    for (int32_t s = 0; s < InputSets; ++s) {
      if (s < 32 && ((SkippedInputSets >> s) & 1u) != 0) continue;
      for (int32_t c = 0; c < channels; ++c) {
        float* frame = InputFrameTable[s * stride + c];
        gKernelTable.MultiplyFloat(frame, InputBufferTable[s * stride + c] + InputStart, window, n);
        FFT.Forward(frame);
      }
    }
    ProcessFrames(InputFrameTable.Data(), OutputFrameTable.Data(), n);

    if (outputs) {
      for (int32_t s = 0; s < OutputSets; ++s) {
        for (int32_t c = 0; c < channels; ++c) {
          float* frame = OutputFrameTable[s * stride + c];
          float* sums = AccumulatorTable[s * stride + c] + AccumulatorStart;
          FFT.Inverse(frame);
          if (scaled) gKernelTable.ScaleFloat(frame, frame, n, FFT.OutputScale);
          // The new frame starts at H; the samples handed out lie below it.
          if (SynthesisWindow) {
            gKernelTable.AddProductFloat(sums + hop, frame, window, n);
          } else {
            gKernelTable.AddFloat(sums + hop, frame, n);
          }
          YVector::Copy(sums + OutputPosition, outputs[s * stride + c] + readOffset, take);
        }
      }
      AdvanceAccumulators(hop);
    }
    AdvanceInputs(hop);
    // The piece ended at the frame: H samples since the last one.
    OutputPosition += take - hop;
    InputFill = overlap;
    readOffset += take;
  }
}
