#pragma once
// What the VST 3 adapter tests share: a plug-in that records the MIDI it is
// given and sends MIDI of its own, the adapter made around it, a host event
// list that never allocates, and the switch of the product stand-in that this
// test program links in place of the real product (VST3ProductStandIn.cpp).

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "YVST3TestHost.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "plugin/PluginTestFixture.h"

// GainFixturePlugin that records every MIDI message scheduled for it and
// every program change, and generates the MIDI messages of Outgoing during
// each processed block.
class VST3ListeningPlugin : public GainFixturePlugin {
 public:
  struct Message {
    int32_t Position;
    std::array<uint8_t, 4> Bytes;
  };

  explicit VST3ListeningPlugin(const YString& product = YString("VST3Listening")) : GainFixturePlugin(product) {
    MIDIListenerFlag = true;
    Received.reserve(256);
    Programs.reserve(16);
  }

  void ReceiveScheduledMIDIEvent(int32_t position, const uint8_t* message) override {
    if (Received.size() < Received.capacity())
      Received.push_back({position, {message[0], message[1], message[2], message[3]}});
  }
  void ProcessProgramChange(int32_t offset, double position, int32_t channel, int8_t program) override {
    static_cast<void>(offset);
    static_cast<void>(position);
    static_cast<void>(channel);
    if (Programs.size() < Programs.capacity()) Programs.push_back(program);
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override {
    GainFixturePlugin::ProcessBasicPlugin(inputs, outputs, length);
    for (const Message& m : Outgoing) PluginInterface->GenerateMIDIEvent(m.Position, m.Bytes.data());
  }

  std::vector<Message> Received;
  std::vector<int8_t> Programs;
  std::vector<Message> Outgoing;
};

// A host output list with room fixed in advance: adding allocates nothing.
class VST3FixedEventList final : public YVST3::IEventList {
 public:
  static constexpr int32_t Capacity = 4096;
  YVST3::tresult queryInterface(const YVST3::TUID, void** object) override {
    if (object) *object = nullptr;
    return YVST3::kNoInterface;
  }
  uint32_t addRef() override { return 1; }
  uint32_t release() override { return 1; }
  int32_t getEventCount() override { return Count; }
  YVST3::tresult getEvent(int32_t index, YVST3::Event& e) override {
    if (index < 0 || index >= Count) return YVST3::kInvalidArgument;
    e = Events[size_t(index)];
    return YVST3::kResultOk;
  }
  YVST3::tresult addEvent(YVST3::Event& e) override {
    if (Count >= Capacity) return YVST3::kOutOfMemory;
    Events[size_t(Count)] = e;
    if (e.type == YVST3::Event::kDataEvent) {
      // Copies the bytes as a host does before the plug-in's next block.
      const uint32_t size = e.data.size < 4 ? e.data.size : 4;
      for (uint32_t i = 0; i < size; ++i) Bytes[size_t(Count)][i] = e.data.bytes[i];
      Events[size_t(Count)].data.bytes = Bytes[size_t(Count)].data();
    }
    ++Count;
    return YVST3::kResultOk;
  }
  void Clear() { Count = 0; }

 private:
  std::array<YVST3::Event, Capacity> Events{};
  std::array<std::array<uint8_t, 4>, Capacity> Bytes{};
  int32_t Count = 0;
};

// The adapter around a fresh plug-in; the pointer holds the creator's reference.
template <class Plugin = VST3ListeningPlugin>
inline YVST3Ptr<YVST3::IAudioProcessor> MakeVST3Adapter(std::unique_ptr<Plugin> plugin = std::make_unique<Plugin>()) {
  auto* adapter = new YAudioPluginVST3Adapter(std::move(plugin));
  return YVST3Ptr<YVST3::IAudioProcessor>(static_cast<YVST3::IAudioProcessor*>(adapter));
}

inline YAudioPluginVST3Adapter* AdapterOf(const YVST3Ptr<YVST3::IAudioProcessor>& processor) {
  return static_cast<YAudioPluginVST3Adapter*>(processor.Get());
}

// The product stand-in: what CreatePluginInstance builds in this program.
namespace VST3ProductStandIn {
// When set, creation fails with a framework exception.
extern std::atomic<bool> FailCreation;
// Plug-in objects built so far.
extern std::atomic<int32_t> Created;
}  // namespace VST3ProductStandIn
