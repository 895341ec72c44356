#include "modulation/modulator/YModulatorGraphSource.h"

#include <algorithm>

void YModulatorGraphSource::FeedConstant(YGraphSink& sink, int32_t channel, double value, int32_t count) {
  float block[ChunkLength];
  std::fill(block, block + std::min(count, ChunkLength), float(value));
  for (int32_t done = 0; done < count;) {
    const int32_t run = std::min(count - done, ChunkLength);
    sink.AddValues(channel, block, run);
    done += run;
  }
}

bool YModulatorGraphSource::IsFeeding() const {
  if (!Enabled || Sink == nullptr) return false;
  return (Views[0] != nullptr && Views[0]->IsActive()) || (Views[1] != nullptr && Views[1]->IsActiveOrForced());
}

bool YModulatorGraphSource::IsFeedingAudio() const {
  return Enabled && Sink != nullptr && Views[0] != nullptr && Views[0]->IsActiveOrForced();
}

void YModulatorGraphSource::AddConstant(int32_t channel, double value, int32_t count) {
  if (count > 0 && IsFeeding()) FeedConstant(*Sink, channel, value, count);
}

void YModulatorGraphSource::AddValues(int32_t channel, const float* values, int32_t count) {
  if (count > 0 && IsFeeding()) Sink->AddValues(channel, values, count);
}

void YModulatorGraphSource::AddAudio(const float* const* buffers, int32_t count, int32_t channels) {
  if (count <= 0 || !IsFeedingAudio()) return;
  Sink->AddAudio(buffers, count, std::min(channels, Views[0]->GetChannelCount()));
}
