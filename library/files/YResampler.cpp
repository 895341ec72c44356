#include "files/YResampler.h"

#include <cmath>
#include <cstring>

#include "kernels/KernelTable.h"
#include "files/YSampleBuffer.h"

namespace {

// The kernel's shape.
constexpr double KernelPeak = 0.8314723729548406;  // h(0): 1 / zero-crossing spacing
constexpr double KaiserBeta = 10.080743937808354;
constexpr double KernelReach = double(SincKernelEntries - 1) / SincKernelSteps;

// Taps on each side of the centre tap.
constexpr int32_t SideTaps = 18;
// The high-quality path's work area: history, a block of input, look-ahead.
constexpr int32_t InputBlock = 1024;
constexpr int32_t LookAhead = 19;
constexpr int32_t WorkSize = SideTaps + InputBlock + LookAhead;

// The renderer's pieces: 1024 frames, 4096 bytes of scratch per channel.
constexpr int32_t RenderPiece = 1024;

constexpr double Pi = 3.14159265358979323846;

std::array<double, SincKernelEntries> BuildSincKernel() {
  std::array<double, SincKernelEntries> table{};
  const double window0 = std::cyl_bessel_i(0.0, KaiserBeta) - 1.0;
  for (int32_t m = 0; m < SincKernelEntries; ++m) {
    const double t = double(m) / SincKernelSteps;
    const double x = t * KernelPeak;
    const double sinc = m == 0 ? 1.0 : std::sin(Pi * x) / (Pi * x);
    const double u = t / KernelReach;
    const double w = (std::cyl_bessel_i(0.0, KaiserBeta * std::sqrt(std::fmax(0.0, 1.0 - u * u))) - 1.0) / window0;
    table[size_t(m)] = KernelPeak * sinc * w;
  }
  table[SincKernelEntries - 1] = 0.0;
  return table;
}

// One channel of the high-quality path: x of oldFrames samples to y of
// newFrames, output k at position k x ratio.
void ResampleChannel(const float* x, int32_t oldFrames, float* y, int32_t newFrames, double ratio) {
  float work[WorkSize];
  std::memset(work, 0, sizeof(work));
  double p = 0.0;
  int32_t k = 0;
  for (int64_t block = 0; k < newFrames; block += InputBlock) {
    // Keep the last 18 samples of the previous block as history.
    std::memmove(work, work + InputBlock, SideTaps * sizeof(float));
    for (int32_t j = 0; j < InputBlock + LookAhead; ++j) {
      const int64_t n = block + j;
      work[SideTaps + j] = n < oldFrames ? x[n] : 0.0f;
    }
    for (; k < newFrames; ++k) {
      const double whole = std::floor(p);
      if (whole >= double(block + InputBlock)) break;
      const double f = p - whole;
      const float* centre = work + SideTaps + (int64_t(whole) - block);
      double sum = double(centre[0]) * SincKernel(f);
      for (int32_t j = 0; j < SideTaps; ++j) {
        sum += double(centre[-1 - j]) * SincKernel(f + 1.0 + j);
        sum += double(centre[1 + j]) * SincKernel(1.0 - f + j);
      }
      y[k] = float(sum);
      p += ratio;
    }
  }
}

}  // namespace

const std::array<double, SincKernelEntries>& SincKernelTable() {
  static const std::array<double, SincKernelEntries> table = BuildSincKernel();
  return table;
}

double SincKernel(double t) {
  const std::array<double, SincKernelEntries>& table = SincKernelTable();
  const double index = std::fabs(t) * SincKernelSteps;
  if (!(index < double(SincKernelEntries - 1))) return 0.0;
  const int32_t m = int32_t(index);
  const double fraction = index - m;
  return table[size_t(m)] + (table[size_t(m) + 1] - table[size_t(m)]) * fraction;
}

void ResampleBuffer(YSampleBuffer& buffer, int32_t newFrames, bool highQuality, bool scaleByRatio) {
  const int32_t oldFrames = buffer.GetFrames();
  if (newFrames == oldFrames) return;
  const double ratio = newFrames > 0 ? double(oldFrames) / newFrames : 0.0;
  const float gain = scaleByRatio ? float(ratio) : 1.0f;
  // The channels in place: a freed buffer keeps its channel count but has none.
  const int32_t channels = buffer.GetChannelPointerCount();

  YSampleBuffer resampled;
  resampled.SetRate(buffer.GetRate());
  resampled.Allocate(channels, newFrames);
  if (highQuality) {
    for (int32_t c = 0; c < channels; ++c)
      ResampleChannel(buffer.GetChannel(c), oldFrames, resampled.GetChannel(c), newFrames, ratio);
    if (scaleByRatio && std::fabs(double(gain) - 1.0) >= 1e-10) {
      for (int32_t c = 0; c < channels; ++c)
        MixScaled(resampled.GetChannel(c), resampled.GetChannel(c), newFrames, gain, false);
    }
  } else {
    RenderSampleRange(resampled, 0, newFrames, buffer, 0.0, ratio, gain, 0.0f, 1.0f, nullptr, false);
  }

  // The buffer takes over the new memory; its chunks and name go.
  buffer.AttachRange(resampled, newFrames, 0);
  resampled.Detach();
  buffer.SetOwning();
}

double RenderSampleRange(YSampleBuffer& destination, int32_t firstFrame, int32_t count, const YSampleBuffer& source,
                         double startPosition, double step, float gain, float pan, float width, const float* gainCurve,
                         bool add) {
  const int32_t channels = destination.GetChannelCount();
  const int32_t sourceChannels = source.GetChannelCount();
  const int32_t sourceFrames = source.GetFrames();
  const bool placed = channels == 2 && (pan != 0.0f || width != 1.0f);
  double position = startPosition;
  float scratch[2][RenderPiece];

  for (int32_t done = 0; done < count;) {
    int32_t piece = count - done < RenderPiece ? count - done : RenderPiece;
    const int32_t first = firstFrame + done;
    const float* gains = gainCurve ? gainCurve + done : nullptr;
    done += piece;
    int32_t offset = 0;

    // Frames before the source begins.
    if (position < 0.0 && step > 0.0) {
      const double before = std::ceil(-position / step);
      const int32_t silent = before < double(piece) ? int32_t(before) : piece;
      for (int32_t c = 0; c < channels && !add; ++c)
        std::memset(destination.GetChannel(c) + first, 0, size_t(silent) * sizeof(float));
      for (int32_t i = 0; i < silent; ++i) position += step;
      offset = silent;
      piece -= silent;
    }
    // Frames that lie within the source; a step that does not advance reads none.
    int32_t kept = 0;
    if (step > 0.0 && sourceChannels > 0 && position >= 0.0) {
      const double available = std::floor((double(sourceFrames) - position - 1.0) / step);
      kept = available <= 0.0 ? 0 : available < double(piece) ? int32_t(available) : piece;
    }
    if (kept > 0) {
      const float* pieceGains = gains ? gains + offset : nullptr;
      for (int32_t c = 0; c < channels; ++c) {
        // A mono source feeding a stereo destination is read once.
        float* read = scratch[c == 1 ? 1 : 0];
        if (c == 1 && channels == 2 && sourceChannels == 1)
          read = scratch[0];
        else
          gKernelTable.ReadCubicInterpolatedFloat(read, kept, source.GetChannel(c % sourceChannels), sourceFrames - 2,
                                                  position, step);
        if (placed) continue;
        float* out = destination.GetChannel(c) + first + offset;
        if (pieceGains)
          MixEnveloped(out, read, pieceGains, kept, add);
        else
          MixScaled(out, read, kept, gain, add);
      }
      if (placed) {
        const float* right = sourceChannels == 1 ? scratch[0] : scratch[1];
        gKernelTable.StereoPanWidthFloat(destination.GetChannel(0) + first + offset,
                                         destination.GetChannel(1) + first + offset, scratch[0], right, kept, gain,
                                         pan, width, add, pieceGains);
      }
      position += double(kept) * step;
    }
    // Past the end of the source.
    for (int32_t c = 0; c < channels && !add; ++c)
      std::memset(destination.GetChannel(c) + first + offset + kept, 0, size_t(piece - kept) * sizeof(float));
  }
  return position;
}

void MixScaled(float* destination, const float* samples, int32_t count, float gain, bool add) {
  if (count <= 0) return;
  if (add)
    gKernelTable.MultiplyAddFloat(destination, samples, count, gain);
  else
    gKernelTable.ScaleOffsetFloat(destination, samples, count, gain, 0.0f);
}

void MixEnveloped(float* destination, const float* samples, const float* gainCurve, int32_t count, bool add) {
  if (add) {
    for (int32_t i = 0; i < count; ++i) destination[i] += samples[i] * gainCurve[i];
  } else {
    for (int32_t i = 0; i < count; ++i) destination[i] = samples[i] * gainCurve[i];
  }
}
