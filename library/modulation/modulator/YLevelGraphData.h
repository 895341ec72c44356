#pragma once
// YLevelGraphData: the data of a modulator's level display: a peak level
// meter (per-channel fall-off and hold) that the modulator feeds through the
// graph-sink interface, with the display's level mapping for its history.
// Levels fed as values are measured like samples: the peak of each pixel.
//
//   YLevelGraphData data;                        // -80..0 dB on 0..1
//   data.SetOwner(&timeGraph);                   // the time graph registers it
//   data.Setup(1, 48000.0, 512);
//   data.AddValues(0, levels, 64);               // audio thread
//
// Threads: as YLevelMeter: feeds on the audio thread, readers on the GUI
// thread; nothing on the feed path allocates or waits.

#include <cstdint>

#include "dsp/YLevelMeter.h"
#include "modulation/modulator/YModulatorGraphSource.h"

class YLevelGraphData : public YPeakLevelMeter, public YGraphSink {
 public:
  enum class Scale : uint8_t {
    Decibels,   // YModulatorDisplay::LevelToGraphDb
    Reduction,  // YModulatorDisplay::ReductionToGraph over ReductionRange dB
  };

  explicit YLevelGraphData(Scale scale = Scale::Decibels, int32_t reductionRange = 24);

  // Audio thread: the levels of one channel.
  void AddValues(int32_t channel, const float* values, int32_t count) override;
  // Audio thread: count samples of each channel.
  void AddAudio(const float* const* buffers, int32_t count, int32_t channels) override;

  double ToGraphPosition(double level) const override;

  Scale GetScale() const { return Scale_; }

 private:
  Scale Scale_;
  int32_t ReductionRange;
};
