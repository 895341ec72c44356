#pragma once
// YInternalAudioChannel: one of the sixteen internal audio channels of a
// plug-in. A module slot of a modular chain copies its first output into the
// channel it names; a modulator whose "FeedbackChannel" names the channel
// analyses that audio in its next block and then empties the channel.
//
// Threads: written and read on the audio thread under the processing lock;
// set-up reserves the buffers so that neither side allocates.

#include <cstdint>

#include "core/YArray.h"
#include "dsp/YAlignedBuffer.h"

struct YInternalAudioChannel {
  int32_t SampleCount = 0;
  int32_t ChannelCount = 0;
  YArray<YAlignedVector<float>, 2> Buffers;
};
inline constexpr int32_t InternalAudioChannelCount = 16;
