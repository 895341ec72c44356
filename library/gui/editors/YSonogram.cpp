#include "gui/editors/YSonogram.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "dsp/YSmoothingKernelBank.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YSpectrumGraph.h"

namespace {

constexpr const char* SonogramRenderOperation = "Sonogram::CreateBitmap";

bool SonogramCacheDiffers(double a, double b) { return std::abs(a - b) >= YSpectrumLineGraph::Epsilon; }

}  // namespace

Sonogram::Sonogram() {
  std::fill(std::begin(Cached.Colors), std::end(Cached.Colors), 0xFFFFFFFFu);
  Clear();
}

Sonogram::~Sonogram() = default;

const uint32_t* Sonogram::GetPalette() const {
  return Source != nullptr ? Source->Palette : YSpectrumAnalyzer::DefaultPalette;
}

void Sonogram::OnFrame(YSpectrumEngine& /*engine*/) {
  YTryLocker lock(Lock);
  if (!lock.IsHeld() || RowCount == 0 || PendingCount >= MaxPending) return;
  float* line = Pending.get() + size_t(PendingCount) * LineLength;
  std::fill(line, line + LineLength, 0.0f);
  GetLine(line);
  ++PendingCount;
}

void Sonogram::Clear() {
  YLocker lock(&Lock);
  Ring.clear();
  Strips.clear();
  Pending.reset();
  PendingCount = RowCount = WriteIndex = RenderIndex = 0;
}

void Sonogram::Resize(int32_t rows) {
  YLocker lock(&Lock);
  WriteIndex = RenderIndex = 0;
  const size_t kept = std::min(Ring.size(), size_t(rows));
  Ring.resize(kept);
  while (Ring.size() < size_t(rows)) Ring.push_back(std::make_unique<float[]>(LineLength));
  Strips.resize(size_t((rows + StripRows - 1) / StripRows));
  for (auto& strip : Strips) {
    if (!strip) strip = std::make_unique<YBitmap>();
  }
  // The audio thread's queue is made here, never in OnFrame.
  if (!Pending) Pending = std::make_unique<float[]>(size_t(MaxPending) * LineLength);
  if (rows == 0) PendingCount = 0;
  RowCount = rows;
}

void Sonogram::RenderRow(int32_t row) {
  YGuard(SonogramRenderOperation, [&] {
    YBitmap& strip = *Strips[size_t(row / StripRows)];
    strip.Create(Cached.Width, StripRows);
    std::copy(Ring[size_t(row)].get(), Ring[size_t(row)].get() + LineLength, Line);
    if (Source != nullptr) Source->ApplyPrefilter(Line);
    Processor.ProcessLine(Line);
    MakeDisplayCopy(Cached.Floor, Cached.ZoomStart, Cached.ZoomEnd, std::max(Cached.Width, 1));
    const double span = Cached.ZoomEnd - Cached.ZoomStart;
    YColor* pixels = strip.GetRow(row % StripRows);
    const uint32_t* palette = Cached.Colors;
    const int32_t steps = std::max(Cached.Width - 1, 1);
    for (int32_t j = 0; j < Cached.Width; ++j) {
      pixels[j] = SpectrumPaletteColor(palette, Sample(Cached.ZoomStart + span * j / steps));
    }
    ++RenderedRows;
  });
}

void Sonogram::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (editor == nullptr) return;
  {
    YLocker lock(&Lock);
    for (int32_t k = 0; k < PendingCount && RowCount > 0; ++k) {
      const float* line = Pending.get() + size_t(k) * LineLength;
      std::copy(line, line + LineLength, Ring[size_t(WriteIndex)].get());
      WriteIndex = (WriteIndex + 1) % RowCount;
    }
    PendingCount = 0;
  }
  while (RowCount > 0 && RenderIndex != WriteIndex) {
    RenderRow(RenderIndex);
    RenderIndex = (RenderIndex + 1) % RowCount;
  }

  const YRect& plot = editor->PlotArea;
  const int32_t height = int32_t(std::max<int64_t>(plot.GetHeight(), 0));
  const int32_t width = int32_t(std::max<int64_t>(plot.GetWidth(), 0));
  const YSmoothingKernelBank* bank = Processor.Smoothing;
  const uint32_t* palette = GetPalette();
  Cache now;
  now.Slope = Processor.GetSlope();
  now.Gain = Processor.GetGain();
  now.SmoothMax = bank != nullptr ? bank->GetMaxWidth() : 0.0;
  now.SmoothMin = bank != nullptr ? bank->GetMinWidth() : 0.0;
  now.ZoomStart = editor->ZoomXStart;
  now.ZoomEnd = editor->ZoomXEnd;
  now.Floor = GetFloorDb();
  now.Width = width;
  std::copy(palette, palette + SpectrumPaletteSize, now.Colors);
  const bool full = !std::equal(std::begin(now.Colors), std::end(now.Colors), std::begin(Cached.Colors)) ||
                    height != RowCount || width != Cached.Width || SonogramCacheDiffers(now.Slope, Cached.Slope) ||
                    SonogramCacheDiffers(now.Gain, Cached.Gain) ||
                    SonogramCacheDiffers(now.SmoothMax, Cached.SmoothMax) ||
                    SonogramCacheDiffers(now.SmoothMin, Cached.SmoothMin) ||
                    SonogramCacheDiffers(now.ZoomStart, Cached.ZoomStart) ||
                    SonogramCacheDiffers(now.ZoomEnd, Cached.ZoomEnd) || SonogramCacheDiffers(now.Floor, Cached.Floor);
  if (full) {
    Cached = now;
    if (height != RowCount) Resize(height);
    for (int32_t row = 0; row < RowCount; ++row) RenderRow(row);
  }
  if (RowCount == 0 || width == 0) return;

  const auto opacity = uint8_t((((int32_t(AlphaFactor * 255.0f) & 0xFF) + 1) * drawer.GetColor(1).Alpha) >> 8);
  // Oldest row first, from the plot's top; one blit per run of rows in one strip.
  int32_t y = plot.Top;
  const auto drawRun = [&](int32_t from, int32_t to) {
    int32_t row = from;
    while (row < to) {
      const int32_t end = std::min(to, (row / StripRows + 1) * StripRows);
      const YRect dest{plot.Left, y, plot.Right - 1, y + (end - row) - 1};
      drawer.BitBlt(dest, Strips[size_t(row / StripRows)].get(), YPoint{0, row % StripRows}, opacity, BlendAlphaBlend);
      y += end - row;
      row = end;
    }
  };
  drawRun(WriteIndex, RowCount);
  drawRun(0, WriteIndex);
}

void YAnalyzerSonogramGraph::GetLine(float* out) {
  if (Source != nullptr && Engine != nullptr) Source->ComputeLine(*Engine, out, CurveType, Processor.GetDeharmonize());
}
