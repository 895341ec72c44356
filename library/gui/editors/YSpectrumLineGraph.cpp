#include "gui/editors/YSpectrumLineGraph.h"

#include <algorithm>
#include <cmath>

#include "gui/editors/YGraphEditor.h"

namespace {

constexpr int32_t LineLastColumn = YSpectrumLineGraph::LineLength - 1;

// The column left of x: trunc(x * 1023) held to 0 .. 1022.
int32_t SamplerColumn(double x) {
  const double position = x * LineLastColumn;
  if (!(position > 0.0)) return 0;
  if (position >= LineLastColumn - 1) return LineLastColumn - 1;
  return int32_t(position);
}

float LineMaximum(const float* line) { return *std::max_element(line, line + YSpectrumLineGraph::LineLength); }

}  // namespace

double SampleLinear(const float* copy, double x, int32_t /*halfWidth*/) {
  const int32_t i = SamplerColumn(x);
  return copy[i] + (double(copy[i + 1]) - copy[i]) * (x * LineLastColumn - i);
}

double SampleMaxOfTwo(const float* copy, double x, int32_t /*halfWidth*/) {
  const int32_t i = SamplerColumn(x);
  return std::max(copy[i], copy[i + 1]);
}

double SampleMaxWindow(const float* copy, double x, int32_t halfWidth) {
  const int32_t b = SamplerColumn(x);
  const int32_t from = std::max(b - halfWidth, 0), to = std::min(b + halfWidth, LineLastColumn);
  return *std::max_element(copy + from, copy + to + 1);
}

YSpectrumLineGraph::YSpectrumLineGraph() {
  ColourIndex = 1;
  Colour = YColor::FromValue(0x00FFFFFFu);
  AlphaFactor = 1.0f;
  Flags = FlagInteractive | FlagShown | FlagShowLabel | FlagZoomX | FlagZoomY;
}

void YSpectrumLineGraph::ApplyDisplayProcessing() { Processor.ProcessLine(Line); }

void YSpectrumLineGraph::Normalize() {
  const bool all = Processor.GetNormalize();
  bool aboveOnly = true;
  if (Processor.NormalizeAbove0 != nullptr) {
    aboveOnly = *Processor.NormalizeAbove0;
    if (!all && !aboveOnly) return;
  }
  const bool common = Processor.PeakLevel != nullptr && (Processor.UsePeakMax == nullptr || *Processor.UsePeakMax);
  const float peak = common ? *Processor.PeakLevel : LineMaximum(Line);
  if (!(all || (aboveOnly && peak > 1.0f))) return;
  const float factor = float(1.0 / std::max(double(peak), double(MinimumPeak)));
  for (float& v : Line) v *= factor;
}

void YSpectrumLineGraph::FetchLine() {
  std::fill(std::begin(Fetched), std::end(Fetched), 0.0f);
  GetLine(Fetched);
  HasFetched = true;
}

float YSpectrumLineGraph::UpdateLine() {
  if (!HasFetched) FetchLine();
  HasFetched = false;
  if (Source != nullptr) Source->ApplyPrefilter(Fetched);
  if (Decay != nullptr) {
    // Amplitudes fall by the square root of the power decay per frame.
    const float fall = float(std::sqrt(*Decay));
    for (int32_t k = 0; k < LineLength; ++k) Held[k] = std::max(Held[k] * fall, Fetched[k]);
    std::copy(std::begin(Held), std::end(Held), Line);
  } else {
    std::copy(std::begin(Fetched), std::end(Fetched), Line);
  }
  ApplyDisplayProcessing();
  return LineMaximum(Line);
}

float YSpectrumLineGraph::GetCurrentMaximum() const { return LineMaximum(Line); }

double YSpectrumLineGraph::GetFloorDb() const { return Source != nullptr ? Source->GetLevelFloor() : DefaultFloorDb; }

void YSpectrumLineGraph::PrepareDisplayCopy(const YGraphEditor& editor) {
  const YRect& plot = editor.PlotArea;
  MakeDisplayCopy(GetFloorDb(), editor.ZoomXStart, editor.ZoomXEnd, plot.Right - plot.Left + 1);
}

void YSpectrumLineGraph::MakeDisplayCopy(double floorDb, double zoomStart, double zoomEnd, int32_t plotWidth) {
  std::copy(std::begin(Line), std::end(Line), DisplayCopy);
  ToDecibels(DisplayCopy);
  const float floor = float(floorDb);
  for (float& v : DisplayCopy) v = std::clamp((v - floor) / -floor, 0.0f, 1.0f);
  // Columns per pixel: interpolation zoomed in, the larger of two near one
  // column per pixel, a windowed maximum zoomed out.
  const double q = (zoomEnd - zoomStart) * LineLength / plotWidth;
  HalfWidth = 0;
  if (!(q > 1.0)) {
    Sampler = SampleLinear;
  } else if (q > 3.0) {
    Sampler = SampleMaxWindow;
    HalfWidth = int32_t(q) / 2;
  } else {
    Sampler = SampleMaxOfTwo;
  }
}

void YSpectrumLineGraph::ApplyLook(const YSpectrumGraphLook& look) {
  Flags = uint8_t(look.Shown ? Flags | FlagShown : Flags & ~FlagShown);
  AlphaFactor = look.Opacity;
  Colour = look.HasColor ? YColor::FromValue(look.Color) : YColor::FromValue(0x00FFFFFFu);
  OwnPeaks = look.Peaks;
  ShowColorValues = look.ShowColorValues;
  ShowColorValuesFill = look.ShowColorValuesFill;
  if (look.LabelNumber >= 0) ColorStripIndex = look.LabelNumber;
}
