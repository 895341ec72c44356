#include "modulation/modulator/YLevelGraphData.h"

#include "modulation/modulator/YModulatorDisplay.h"

YLevelGraphData::YLevelGraphData(Scale scale, int32_t reductionRange)
    : Scale_(scale), ReductionRange(reductionRange) {}

void YLevelGraphData::AddValues(int32_t channel, const float* values, int32_t count) {
  AddChannelInput(channel, values, count);
}

void YLevelGraphData::AddAudio(const float* const* buffers, int32_t count, int32_t channels) {
  ProcessBlock(buffers, count, channels);
}

double YLevelGraphData::ToGraphPosition(double level) const {
  return Scale_ == Scale::Decibels ? YModulatorDisplay::LevelToGraphDb(level)
                                   : YModulatorDisplay::ReductionToGraph(level, ReductionRange);
}
