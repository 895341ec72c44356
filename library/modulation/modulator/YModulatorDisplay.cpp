#include "modulation/modulator/YModulatorDisplay.h"

#include <algorithm>
#include <cmath>

double YModulatorDisplay::LevelToGraphDb(double x) { return 20.0 * std::log10(std::max(x, 1e-20)) / 80.0 + 1.0; }

double YModulatorDisplay::ReductionToGraph(double x, int32_t range) {
  return (double(range) - 20.0 * std::log10(std::max(x, 1e-20))) / double(range);
}

void YModulatorDisplay::Attach(YGraphSink* data, const YGraphView* view) {
  Data = data;
  View = view;
  Attached = data != nullptr;
}

void YModulatorDisplay::Detach() {
  Attached = false;
  Data = nullptr;
  View = nullptr;
}

bool YModulatorDisplay::IsActive() const { return Attached && View != nullptr && View->IsActive(); }

void YModulatorDisplay::Feed(int32_t channel, const float* values, int32_t count) {
  if (count > 0 && IsActive()) Data->AddValues(channel, values, count);
}

void YModulatorDisplay::FeedConstant(int32_t channel, double value, int32_t count) {
  if (count > 0 && IsActive()) YModulatorGraphSource::FeedConstant(*Data, channel, value, count);
}

void YModulatorDisplay::FeedSecond(int32_t channel, const float* values, int32_t count, int32_t maxBlock) {
  count = std::min(count, maxBlock);
  if (count > 0 && IsActive()) Data->AddSecondValues(channel, values, count);
}

int32_t YModulatorDisplay::GetChannelCount() const {
  return Attached && View != nullptr ? View->GetChannelCount() : 0;
}
