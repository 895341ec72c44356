#include "graphics/audio/YSpectrogramRenderer.h"

#include <algorithm>
#include <cmath>

#include "core/YException.h"
#include "files/YSampleBuffer.h"
#include "graphics/YBitmap.h"
#include "platform/YVector.h"

namespace {

constexpr double DecibelsToLog = 0.11512925464970228;  // ln(10) / 20
constexpr float LogToDecibels = 8.685889f;             // 20 / ln(10)
constexpr float SmallestMagnitude = 1e-15f;

}  // namespace

// ---- the renderer ----

YSpectrogramRenderer::YSpectrogramRenderer()
    : Colors{YColor::FromValue(0x00000000u), YColor::FromValue(0xFF143C78u), YColor::FromValue(0xFFBE6E00u),
             YColor::FromValue(0xFFFFBE00u), YColor::FromValue(0xFFFFFFFFu)} {}

int32_t YSpectrogramRenderer::GetWindowLength(double sampleRate) {
  const double samples = std::nearbyint(sampleRate * 0.08533333333333333);
  if (!(samples >= 3.0)) return samples >= 1.0 ? int32_t(samples) : 0;
  // 85.3 ms stays far below 2^30 samples for any rate a buffer can carry;
  // limit it anyway so the power of two cannot overflow.
  const double g = std::min(samples, double(1 << 30));
  int64_t b = 1;
  while (double(b) < g) b <<= 1;
  return std::fabs(double(b) - g) < std::fabs(double(b / 2) - g) ? int32_t(b) : int32_t(b / 2);
}

YColor YSpectrogramRenderer::GetHeatColor(float value) const {
  float x = value * 5.0f;
  if (!(x > 0.0f)) x = 0.0f;  // below the floor, or not a number
  x = std::min(x, 4.0f);
  const int32_t stop = std::min(int32_t(x), 3);
  const uint8_t t = uint8_t(std::nearbyint((x - float(stop)) * 255.0f));
  if (t == 255) return Colors[stop + 1];
  if (t == 0) return Colors[stop];
  const YColor a = Colors[stop], b = Colors[stop + 1];
  const auto mix = [t](uint8_t low, uint8_t high) {
    return uint8_t((uint32_t(high) * t + uint32_t(low) * (255u - t)) / 256);
  };
  return YColor{mix(a.Blue, b.Blue), mix(a.Green, b.Green), mix(a.Red, b.Red), mix(a.Alpha, b.Alpha)};
}

void YSpectrogramRenderer::Render(const YSampleBuffer& source, YBitmap& bitmap) {
  if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0) ThrowException(YString("Bitmap is not initialized."));
  if (source.GetFrames() <= 0 || source.GetChannelCount() <= 0) {
    bitmap.Fill(YColor{});
    return;
  }
  if (bitmap.IsPaletteMode()) return;
  const int32_t time = Vertical ? bitmap.GetHeight() : bitmap.GetWidth();

  Jobs.MakeOnce(CoreCount, [this] { return std::make_unique<YSpectrogramJob>(*this); });
  const int32_t used = std::min(Jobs.GetCount(), time);
  for (int32_t j = 0; j < used; ++j) {
    YSpectrogramJob& job = Jobs[j];
    job.Source = &source;
    job.Bitmap = &bitmap;
    job.Start = GetJobStart(j, used, time);
    job.End = GetJobStart(j + 1, used, time);
  }
  Jobs.Run(used, bitmap);
}

// ---- the jobs ----

void YSpectrogramJob::Paint() {
  const YSpectrogramRenderer& r = Renderer;
  const YSampleBuffer& source = *Source;
  YBitmap& bitmap = *Bitmap;
  const int32_t width = bitmap.GetWidth(), height = bitmap.GetHeight();
  const int32_t time = r.Vertical ? height : width;
  const int32_t rows = r.Vertical ? width : height;
  const int32_t frames = source.GetFrames();
  const float* channel = source.GetChannel(0);
  constexpr int32_t Bins = YSpectrogramRenderer::BinCount;

  const int32_t n = YSpectrogramRenderer::GetWindowLength(source.GetRate());
  const double top = std::max(r.TopDb, r.FloorDb + 1.0);
  const float lo = float(std::exp(r.FloorDb * DecibelsToLog));
  const float hi = float(std::exp(top * DecibelsToLog));
  const float toUnit = float(1.0 / (top - r.FloorDb));

  const bool analysable = n >= 4;
  if (analysable) {
    Mapper.Configure(n, Bins, source.GetRate(), YSpectrogramRenderer::LowestFrequency,
                     YSpectrogramRenderer::HighestFrequency);
    Window.Update(n, YSignalWindow::Hann, false);
    Plan.SetSize(n);
  }
  Work.Resize(std::max(n, 0) + Bins, false);
  float* buffer = Work.Data();
  float* bins = buffer + std::max(n, 0);
  const double gain = analysable ? double(Window.GetSum()) / n : 1.0;

  const double span = double(int64_t(r.Last) - r.First);
  for (int32_t i = Start; i < End; ++i) {
    if (analysable) {
      // The sample at the column's centre; a one-pixel axis shows the middle
      // of the range.
      const double position = time > 1 ? double(i) * span * (1.0 / double(time - 1)) : span * 0.5;
      const int64_t centre = int64_t(std::nearbyint(position)) + r.First;
      YVector::Zero(buffer, n);
      const int64_t begin = std::max<int64_t>(centre - n / 2, 0);
      const int64_t end = std::min<int64_t>(centre + n / 2, frames);
      if (end > begin) YVector::Copy(channel + begin, buffer + (begin - (centre - n / 2)), int32_t(end - begin));
      YVector::MulInPlace(Window.GetTable(), buffer, n);
      Plan.Forward(buffer);
      float* magnitudes = Mapper.GetSpectrumBuffer();
      PackedMagnitudes(buffer, magnitudes, n);
      if (std::fabs(gain - 1.0) >= 1e-10) YVector::MulConstantInPlace(float(1.0 / gain), magnitudes, n / 2 + 1);
      Mapper.Map(magnitudes, bins, true, false);
      YVector::ThresholdLessThanInPlace(bins, Bins, std::max(lo, SmallestMagnitude));
      YVector::ThresholdGreaterThanInPlace(bins, Bins, hi);
      YVector::Ln(bins, bins, Bins);
      YVector::MulConstantInPlace(LogToDecibels, bins, Bins);
      YVector::AddConstantInPlace(float(-r.FloorDb), bins, Bins);
      YVector::MulConstantInPlace(toUnit, bins, Bins);
    } else {
      YVector::Zero(bins, Bins);  // no analysis at such a rate: the floor
    }

    for (int32_t j = 0; j < rows; ++j) {
      double p = (r.FrequencyTo - r.FrequencyFrom) * Bins * j / rows + r.FrequencyFrom * Bins;
      p = std::clamp(std::isnan(p) ? 0.0 : p, 0.0, double(Bins - 1));
      const int32_t k = int32_t(p);
      const float fraction = float(p - k);
      const float a = bins[k], b = bins[std::min(k + 1, Bins - 1)];
      const YColor color = r.GetHeatColor(a + (b - a) * fraction);
      if (r.Vertical)
        bitmap.GetRow(height - 1 - i)[j] = color;
      else
        bitmap.GetRow(height - 1 - j)[i] = color;
    }
  }
}
