#pragma once
// YFunctionGraph: a graph item that shows a sample buffer as a waveform (or a
// level picture) in a graph editor. The visible part of the buffer is drawn
// into a bitmap the size of the plot area, through DrawWaveform or, with
// MultiThreaded, through the item's YWaveformRenderer on worker jobs, and the
// bitmap is kept until the view or the item changes: every UpdateTransform
// (zoom, layout, AddGraph) and every change of the plot's size re-renders it
// at the next paint; other paints only stretch it into the plot. Both
// renderers draw the same picture but for the renderer's level gate
// (LevelFloor, LevelCeiling), which only the multi-threaded one applies.
//
//   YFunctionGraph waveform;
//   waveform.SampleBuffer = &buffer;
//   waveform.RenderFlags |= YFunctionGraph::PrintDuration;
//   editor->AddGraph(&waveform, false);
//
// The owner sets the buffer, the flags, the channel and the display mode
// directly; a changed buffer needs PictureOutOfDate (or a zoom change) to be
// drawn again.

#include <cstdint>

#include "graphics/YBitmap.h"
#include "graphics/audio/YWaveformRenderer.h"
#include "gui/editors/YGraph.h"

class YSampleBuffer;

class YFunctionGraph : public YGraph {
 public:
  // Bits of RenderFlags.
  static constexpr uint8_t TimeAlongY = 0x1;        // time runs up the Y axis, else along X
  static constexpr uint8_t PictureOutOfDate = 0x2;  // render before the next paint
  static constexpr uint8_t MultiThreaded = 0x4;     // drawn by the worker-job renderer
  static constexpr uint8_t PrintDuration = 0x8;     // the buffer's duration at the top right
  // The hue step between the first and the second channel's colour.
  static constexpr int32_t SecondChannelHueStep = 40;

  YFunctionGraph();
  ~YFunctionGraph() override;

  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
  // Only marks the picture out of date.
  void UpdateTransform(YGraphEditor* editor) override;
  // Brings the picture up to date for the editor's plot area.
  void RenderPicture(YGraphEditor* editor, YDrawer& drawer);
  // Frees the picture (and marks it out of date), as after a new buffer.
  void ClearPicture();
  // The colours of channel 0 and channel 1 for the item colour c.
  static void ChannelColours(YColor c, bool ownColour, YColor& first, YColor& second);

  const YBitmap& GetPicture() const { return Picture; }
  // Renders so far (each one a pass of either renderer over the plot).
  int32_t GetRenderCount() const { return RenderCount; }

  // What is shown; nothing is drawn without it.
  const YSampleBuffer* SampleBuffer = nullptr;
  uint8_t RenderFlags = PictureOutOfDate;
  // Level range of the multi-threaded renderer, in decibels: magnitudes below
  // the floor are drawn as silence, those above the ceiling limited to it.
  double LevelFloor = -140.0;
  double LevelCeiling = 0.0;
  // Drawer font index of the duration text.
  int32_t DurationFont = 4;
  // 0 the bipolar waveform; 1 to 4 DrawWaveform's other scale modes.
  int32_t DisplayMode = 0;
  // The channel shown alone; -1 all channels.
  int32_t Channel = -1;

 private:
  YBitmap Picture;
  int32_t RenderCount = 0;
  // Makes its worker jobs at its first render; they go with the item.
  YWaveformRenderer Renderer;
};
