#include "graphics/audio/YWaveformRenderer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/YException.h"
#include "files/YSampleBuffer.h"
#include "graphics/YBitmap.h"

namespace {

constexpr double LevelDecibelsToLog = 0.11512925464970228;  // ln(10) / 20

}  // namespace

// ---- the renderer ----

void YWaveformRenderer::GetAmplitudeRange(double& lo, double& hi) const {
  GetWaveformAmplitudeRange(double(AmplitudeFrom), double(AmplitudeTo), Mode, lo, hi);
}

YWaveformLevels YWaveformRenderer::GetLevels() const {
  YWaveformLevels levels;
  levels.Floor = std::exp(LevelFloor * LevelDecibelsToLog);
  levels.Ceiling = float(std::exp(LevelCeiling * LevelDecibelsToLog));
  return levels;
}

void YWaveformRenderer::Render(const YSampleBuffer& source, YBitmap& bitmap) {
  if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1) ThrowException(YString("Bitmap is not initialized."));
  double lo = 0.0, hi = 0.0;
  GetAmplitudeRange(lo, hi);
  YWaveformPass pass(source, bitmap, Vertical, First, Last, lo, hi, EvenColor, OddColor, Mode, GetLevels());
  if (!pass.IsDrawable()) return;
  Jobs.MakeOnce(CoreCount, [this] { return std::make_unique<YWaveformJob>(*this); });

  // The jobs read the pass only while Render waits for them.
  struct PassScope {
    YWaveformPass*& Slot;
    ~PassScope() { Slot = nullptr; }
  } scope{Pass};
  Pass = &pass;
  if (!pass.UsesColumns()) {
    RunStep(YWaveformJob::Step::Lines, 1, bitmap);
    return;
  }
  const size_t cells = size_t(pass.GetChannelCount()) * size_t(pass.GetTime());
  Lows.resize(cells);
  Highs.resize(cells);
  const int32_t used = std::min(Jobs.GetCount(), pass.GetTime());
  RunStep(YWaveformJob::Step::Extremes, used, bitmap);
  JoinColumns();
  RunStep(YWaveformJob::Step::Plot, used, bitmap);
}

void YWaveformRenderer::RunStep(YWaveformJob::Step step, int32_t count, YBitmap& bitmap) {
  const int32_t time = Pass->GetTime();
  for (int32_t j = 0; j < count; ++j) {
    YWaveformJob& job = Jobs[j];
    job.Work = step;
    job.Start = GetRenderJobStart(j, count, time);
    job.End = GetRenderJobStart(j + 1, count, time);
  }
  // The lines mark the bitmap changed only when they draw, as DrawWaveform's
  // do (a reversed range only sets the pen).
  Jobs.Run(count, bitmap, step != YWaveformJob::Step::Lines);
}

void YWaveformRenderer::JoinColumns() {
  const int32_t time = Pass->GetTime();
  for (int32_t channel = 0; channel < Pass->GetChannelCount(); ++channel) {
    float previousLow = 0.0f, previousHigh = 0.0f;
    const size_t row = size_t(channel) * size_t(time);
    for (int32_t column = 0; column < time; ++column)
      YWaveformPass::JoinColumn(Lows[row + size_t(column)], Highs[row + size_t(column)], previousLow, previousHigh);
  }
}

// ---- the jobs ----

void YWaveformJob::Paint() {
  YWaveformPass& pass = *Renderer.Pass;
  if (Work == Step::Lines) {
    pass.DrawLines();
    return;
  }
  const int32_t time = pass.GetTime();
  for (int32_t channel = 0; channel < pass.GetChannelCount(); ++channel) {
    const size_t row = size_t(channel) * size_t(time);
    float* lows = Renderer.Lows.data() + row;
    float* highs = Renderer.Highs.data() + row;
    for (int32_t column = Start; column < End; ++column) {
      if (Work == Step::Extremes)
        pass.GetColumnExtremes(channel, column, lows[column], highs[column]);
      else
        pass.PlotColumn(channel, column, lows[column], highs[column]);
    }
  }
}
