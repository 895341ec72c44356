#include "gui/editors/YFunctionGraph.h"

#include <algorithm>
#include <cmath>

#include "core/YColorConversion.h"
#include "core/YFormat.h"
#include "files/YSampleBuffer.h"
#include "graphics/YDrawer.h"
#include "graphics/YTextLayout.h"
#include "graphics/audio/YWaveformDrawing.h"
#include "gui/editors/YGraphEditor.h"
#include "platform/YPlatformNumbers.h"

namespace {

// Hue 0..255 for the full circle; without an own colour the channels are red
// and green with the item colour's brightness (at least 64).
constexpr uint8_t WaveFirstDefaultHue = 0;
constexpr uint8_t WaveSecondDefaultHue = 96;
constexpr uint8_t WaveLeastDefaultValue = 64;
constexpr uint32_t WaveTransparent = 0x00FFFFFFu;

int32_t WaveSampleAt(double fraction, int32_t length) {
  const double position = fraction * double(length);
  const int32_t index = std::isfinite(position) ? int32_t(std::clamp(position, 0.0, double(length - 1))) : 0;
  return std::clamp(index, 0, length - 1);
}

}  // namespace

YFunctionGraph::YFunctionGraph() { AlphaFactor = 0.75f; }

YFunctionGraph::~YFunctionGraph() { Picture.Free(); }

void YFunctionGraph::UpdateTransform(YGraphEditor* /*editor*/) { RenderFlags |= PictureOutOfDate; }

void YFunctionGraph::ClearPicture() {
  Picture.Free();
  RenderFlags |= PictureOutOfDate;
}

void YFunctionGraph::ChannelColours(YColor c, bool ownColour, YColor& first, YColor& second) {
  c = c.WithAlpha(255);
  uint8_t hue = 0, saturation = 0, value = 0;
  RgbToHsv(c, hue, saturation, value);
  if (ownColour) {
    first = c;
    second = c;
    HsvToRgb(second, uint8_t(hue + SecondChannelHueStep), saturation, value);
    return;
  }
  value = std::max(value, WaveLeastDefaultValue);
  first = YColor::FromValue(0xFF000000u);
  second = first;
  HsvToRgb(first, WaveFirstDefaultHue, 255, value);
  HsvToRgb(second, WaveSecondDefaultHue, 255, value);
}

void YFunctionGraph::RenderPicture(YGraphEditor* editor, YDrawer& drawer) {
  const YRect& plot = editor->PlotArea;
  const int32_t width = plot.Right - plot.Left + 1;
  const int32_t height = plot.Bottom - plot.Top + 1;
  if (SampleBuffer == nullptr || width <= 0 || height <= 0) {
    Picture.Free();
    return;
  }
  if ((RenderFlags & PictureOutOfDate) == 0 && Picture.GetWidth() == width && Picture.GetHeight() == height) return;
  RenderFlags = uint8_t(RenderFlags & ~PictureOutOfDate);
  Picture.Create(width, height);
  Picture.Fill(YColor::FromValue(WaveTransparent));

  YColor first, second;
  ChannelColours(GetColour(editor, drawer), Colour.Alpha != 0, first, second);

  const bool vertical = (RenderFlags & TimeAlongY) != 0;
  const double timeStart = vertical ? editor->ZoomYStart : editor->ZoomXStart;
  const double timeEnd = vertical ? editor->ZoomYEnd : editor->ZoomXEnd;
  // The amplitude window as fractions of the display mode's range.
  const double windowFrom = vertical ? editor->ZoomXStart : editor->ZoomYStart;
  const double windowTo = vertical ? editor->ZoomXEnd : editor->ZoomYEnd;

  const YSampleBuffer* source = SampleBuffer;
  YSampleBuffer single;
  if (Channel >= 0) {
    if (Channel >= SampleBuffer->GetChannelCount()) {
      Picture.Free();
      return;
    }
    float* pointer = const_cast<float*>(SampleBuffer->GetChannel(Channel));
    single.Attach(&pointer, 1, SampleBuffer->GetFrames(), 0);
    single.SetRate(SampleBuffer->GetRate());
    source = &single;
  }
  const int32_t length = source->GetFrames();
  if (length > 0 && source->GetChannelCount() > 0) {
    const int32_t firstSample = WaveSampleAt(timeStart, length), lastSample = WaveSampleAt(timeEnd, length);
    if ((RenderFlags & MultiThreaded) != 0) {
      Renderer.Vertical = vertical;
      Renderer.First = firstSample;
      Renderer.Last = lastSample;
      Renderer.AmplitudeFrom = float(windowFrom);
      Renderer.AmplitudeTo = float(windowTo);
      Renderer.LevelFloor = LevelFloor;
      Renderer.LevelCeiling = LevelCeiling;
      // The same look as the single-threaded picture: only the level gate
      // differs.
      Renderer.EvenColor = first;
      Renderer.OddColor = second;
      Renderer.Mode = DisplayMode;
      Renderer.Render(*source, Picture);
    } else {
      double lo = 0.0, hi = 0.0;
      GetWaveformAmplitudeRange(windowFrom, windowTo, DisplayMode, lo, hi);
      DrawWaveform(*source, Picture, vertical, firstSample, lastSample, lo, hi, first, second, DisplayMode);
    }
  }
  ++RenderCount;
  Picture.SetChanged();
}

void YFunctionGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (SampleBuffer == nullptr || editor == nullptr) return;
  RenderPicture(editor, drawer);
  if (Picture.GetWidth() == 0) return;
  const YRect& plot = editor->PlotArea;
  const YColor colour = GetColour(editor, drawer);
  drawer.StretchBlt(plot, &Picture, YRect{0, 0, Picture.GetWidth() - 1, Picture.GetHeight() - 1}, colour.Alpha,
                    BlendAlphaBlend);
  if ((RenderFlags & PrintDuration) == 0 || SampleBuffer->GetRate() <= 0.0) return;
  const double ms = std::round(double(SampleBuffer->GetFrames()) * 1000.0 / SampleBuffer->GetRate());
  const int64_t whole = int64_t(ms);
  YFormat text(YString("{0}.{1;03}"));
  text << int64_t(whole / 1000) << int64_t(whole % 1000);
  // The colour index read as an RGB value, opaque.
  const YColor textColour = YColor::FromValue(0xFF000000u | (uint32_t(ColourIndex) & 0xFFFFFFu));
  drawer.AlignedTextOut(drawer.GetFont(DurationFont), plot, YString(text.GetText()), YTextLayout::AlignRight,
                        textColour, BlendAlphaBlend);
}
