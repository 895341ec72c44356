// The audio road of the AAX adapter: the exported process callback, the
// per-instance block, the transport query and the MIDI output queue. All of it
// runs on the host's audio thread except GenerateMIDIEvent, which may come
// from any thread: nothing here allocates or waits.

#include <cmath>
#include <cstring>

#include "core/YGuard.h"
#include "hosts/aax/YAAXEntryPoints.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "hosts/aax/standin/AAX_ITransport.h"
#include "plugin/YAudioPlugin.h"

namespace {

constexpr char CallbackOperation[] = "YAudioPluginAAXAdapter::YAAXProcessCallback";
constexpr char ProcessOperation[] = "YAudioPluginAAXAdapter::Process";
constexpr char PlaybackOperation[] = "YAudioPluginAAXAdapter::GetPlaybackInfo";
constexpr char GenerateMIDIOperation[] = "YAudioPluginAAXAdapter::GenerateMIDIEvent";

// A try-lock held for one scope.
struct TryLock {
  explicit TryLock(YCriticalSection& lock) : Lock(lock), Held(lock.Lock(false, YLockable::Exclusive, false)) {}
  ~TryLock() {
    if (Held) Lock.Unlock(YLockable::Exclusive);
  }
  YCriticalSection& Lock;
  bool Held;
};

template <class T>
T FieldAs(void* const* context, AAX_CFieldIndex field) {
  return static_cast<T>(context[field]);
}

}  // namespace

extern "C" void YAAXProcessCallback(void* const instancesBegin[], const void* instancesEnd) {
  YGuard(CallbackOperation, [&] {
    if (!instancesBegin || !instancesEnd) return;
    for (void* const* at = instancesBegin; static_cast<const void*>(at) < instancesEnd; ++at) {
      auto* const* context = static_cast<void* const*>(*at);
      if (!context) continue;
      const void* block = context[YAAXFieldPrivateData];
      if (!block) continue;
      YAudioPluginAAXAdapter* adapter = nullptr;
      std::memcpy(&adapter, block, sizeof adapter);
      if (adapter) adapter->Process(context);
    }
  });
}

void YAudioPluginAAXAdapter::Process(void* const* context) {
  YGuard(ProcessOperation, [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (!plugin) return;
    const int32_t* length = FieldAs<const int32_t*>(context, YAAXFieldBufferLength);
    const int32_t n = length ? *length : 0;
    GetPlaybackInfo();

    if (MIDIInput) {
      if (auto* node = FieldAs<AAX_IMIDINode*>(context, YAAXFieldMIDIIn)) {
        if (const AAX_CMidiStream* stream = node->GetNodeBuffer()) {
          for (uint32_t i = 0; stream->mBuffer && i < stream->mBufferSize; ++i) {
            const AAX_CMidiPacket& packet = stream->mBuffer[i];
            plugin->ScheduleMIDIEvent(int32_t(packet.mTimestamp), packet.mData);
          }
        }
      }
    }

    // Channel pointers on the stack; the plug-in may rewrite them (never the
    // host's own arrays), and every bus gets the plug-in's full width.
    const int32_t c = plugin->BufferChannelCount;
    const int32_t m = plugin->InputBusCount < 2 ? plugin->InputBusCount : 2;
    const int32_t outputBuses = plugin->GetOutputBusCount();
    if (c < 1 || c > MaxChannelsPerBus || outputBuses < 1 || outputBuses > MaxOutputBuses) return;
    float* inputs[2 * MaxChannelsPerBus] = {};
    float* outputs[MaxOutputBuses * MaxChannelsPerBus] = {};

    const int32_t k = InputChannelCount < c ? InputChannelCount : c;
    auto* const* hostInputs = FieldAs<float* const*>(context, YAAXFieldAudioIn);
    if (m >= 1 && hostInputs)
      for (int32_t j = 0; j < k; ++j) inputs[j] = hostInputs[j];
    // The host's side chain is one channel, at the index it names.
    if (m >= 2 && hostInputs && k > 0) {
      if (const int32_t* sideChain = FieldAs<const int32_t*>(context, YAAXFieldSideChainIn);
          sideChain && *sideChain >= 0)
        inputs[c] = hostInputs[*sideChain];
    }

    auto* const* hostOutputs = FieldAs<float* const*>(context, YAAXFieldAudioOut);
    if (!hostOutputs) return;
    const int32_t mainOutputs = OutputChannelCount < c ? OutputChannelCount : c;
    for (int32_t j = 0; j < mainOutputs; ++j) outputs[j] = hostOutputs[j];
    // Further buses are the host's stereo auxiliary stems after the main channels.
    for (int32_t bus = 1; bus < outputBuses; ++bus)
      for (int32_t j = 0; j < 2 && j < c; ++j)
        outputs[bus * c + j] = hostOutputs[OutputChannelCount + 2 * (bus - 1) + j];

    ProcessAudio(plugin->InputBusCount > 0 ? inputs : nullptr, outputs, n);

    if (!MIDIOutput) return;
    auto* node = FieldAs<AAX_IMIDINode*>(context, YAAXFieldMIDIOut);
    TryLock lock(MIDIOutputLock);
    // Another thread is appending right now: the queue waits for the next block.
    if (!lock.Held) return;
    for (int32_t i = 0; node && i < MIDIOutputCount; ++i) node->PostMIDIPacket(&MIDIOutputQueue[size_t(i)]);
    MIDIOutputCount = 0;
  });
}

void YAudioPluginAAXAdapter::GetPlaybackInfo() {
  YTransportInfo& info = YAudioPluginInterface::Transport;
  info = UnknownTransport();
  YGuard(PlaybackOperation, [&] {
    const AAX_ITransport* transport = AAX_CEffectParameters::Transport();
    if (!transport) return;
    int64_t sample = 0;
    if (transport->GetCurrentNativeSampleLocation(&sample) == AAX_SUCCESS) info.SamplePosition = sample;
    double tempo = info.Tempo;
    if (transport->GetCurrentTempo(&tempo) == AAX_SUCCESS) info.Tempo = tempo;
    int64_t ticks = 0;
    transport->GetCurrentTickPosition(&ticks);
    info.Position = double(ticks) / YAAXTicksPerQuarterNote;
    int32_t numerator = 4;
    int32_t denominator = 4;
    transport->GetCurrentMeter(&numerator, &denominator);
    if (numerator < 1 || denominator < 1) numerator = denominator = 4;
    info.TimeSignatureNumerator = numerator;
    info.TimeSignatureDenominator = denominator;
    // Truncated toward zero, the remainder taking the sign of the position;
    // positions beyond the int32 range saturate instead of overflowing.
    const double position = std::trunc(info.Position);
    const int64_t whole = position >= 2147483647.0    ? 2147483647
                          : position <= -2147483648.0 ? -2147483648LL
                                                      : int64_t(position);
    info.BarStart = double(whole - whole % numerator);
    bool looping = false;
    int64_t loopStart = 0;
    int64_t loopEnd = 0;
    transport->GetCurrentLoopPosition(&looping, &loopStart, &loopEnd);
    if (looping) {
      info.LoopStart = double(loopStart) / YAAXTicksPerQuarterNote;
      info.LoopEnd = double(loopEnd) / YAAXTicksPerQuarterNote;
    }
    bool playing = false;
    transport->IsTransportPlaying(&playing);
    info.Flags = uint8_t((info.Flags & ~0x07) | (playing ? TransportPlaying : 0));
  });
}

uint32_t YAudioPluginAAXAdapter::MIDIMessageLength(uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xC0) return 3;  // note off/on, poly pressure, controller
  if (status < 0xE0) return 2;  // program change, channel pressure
  if (status < 0xF0) return 3;  // pitch bend
  switch (status) {
    case 0xF1:  // time code quarter frame
    case 0xF3:  // song select
      return 2;
    case 0xF2:  // song position
      return 3;
    case 0xF0:  // system exclusive travels in four-byte pieces
    case 0xF7:
      return 4;
    default:
      return 1;
  }
}

void YAudioPluginAAXAdapter::GenerateMIDIEvent(int32_t position, const uint8_t* message) {
  YGuard(GenerateMIDIOperation, [&] {
    // Without a MIDI output the host never takes the events: they are dropped.
    if (!message || !MIDIOutput) return;
    const uint32_t length = MIDIMessageLength(message[0]);
    if (length == 0) return;
    TryLock lock(MIDIOutputLock);
    if (!lock.Held || MIDIOutputCount >= MIDIOutputRoom) {
      DroppedMIDI.fetch_add(1);
      return;
    }
    AAX_CMidiPacket& packet = MIDIOutputQueue[size_t(MIDIOutputCount++)];
    packet.mTimestamp = uint32_t(position < 0 ? 0 : position);
    packet.mLength = length;
    std::memset(packet.mData, 0, sizeof packet.mData);
    std::memcpy(packet.mData, message, length);
    packet.mIsImmediate = false;
  });
}
