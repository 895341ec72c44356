#pragma once
// Shared pieces of the product tests: a host interface of the tests' own,
// a scope that puts description bytes in place of the embedded ones, and the
// framework's state as the tests observe it.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/YBuffer.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YPluginCreation.h"
#include "product/CustomPlugin.h"
#include "system/YLibraryState.h"
#include "system/YMemoryStream.h"
#include "system/YModule.h"

// A host interface that answers the host-bound calls with nothing.
class ProductTestHost : public YAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void PerformEdit(int32_t, double) override {}
  void EndEdit(int32_t) override {}
};

// Description bytes for the next constructions; the embedded ones again when
// the scope ends.
class DescriptionBytesScope {
 public:
  explicit DescriptionBytesScope(std::vector<unsigned char> bytes) {
    Bytes() = std::move(bytes);
    Previous = SetDescriptionSource(&Source);
  }
  ~DescriptionBytesScope() { SetDescriptionSource(Previous); }
  DescriptionBytesScope(const DescriptionBytesScope&) = delete;
  DescriptionBytesScope& operator=(const DescriptionBytesScope&) = delete;

 private:
  static std::vector<unsigned char>& Bytes() {
    static std::vector<unsigned char> bytes;
    return bytes;
  }
  static void Source(const unsigned char*& data, int64_t& size) {
    data = Bytes().data();
    size = int64_t(Bytes().size());
  }
  YDescriptionSource Previous;
};

inline std::vector<unsigned char> BytesOf(const std::string& text) {
  return std::vector<unsigned char>(text.begin(), text.end());
}

// The host state chunk the plug-in saves now (empty when saving failed).
inline YBuffer SaveStateChunk(ProductTestHost& host) {
  YMemoryStream stream;
  if (!host.SaveState(stream)) return YBuffer();
  YBuffer chunk;
  stream.Detach(chunk);
  return chunk;
}

// The product attached as a VST 3 host would: the rate, the longest block,
// stereo in and out.
inline void AttachProduct(ProductTestHost& host, double sampleRate, int32_t maxBlockLength) {
  host.AttachPlugin(CreateProductPlugin("Tarnwick", ""), YString("VST3"));
  host.SetSampleRate(sampleRate);
  host.SetMaxBlockLength(maxBlockLength);
  host.SetChannelCounts(2, 2);
  host.UpdateChannelCount(false);
}

inline bool FrameworkStarted() { return YLibraryState::Get().IsStarted(); }

// Sets the attached plug-in up for a stereo block size and runs blocks of a
// sine through it; false when an output sample was not finite.
inline bool RunBlocks(ProductTestHost& host, int32_t blocks, int32_t n) {
  host.SetSampleRate(48000.0);
  host.SetMaxBlockLength(n);
  host.SetChannelCounts(2, 2);
  host.UpdateChannelCount(false);
  // Room for every bus the plug-in may read (main and side-chain).
  constexpr int32_t Channels = 2;
  constexpr int32_t Buses = 2;
  std::vector<std::vector<float>> in(Channels * Buses, std::vector<float>(size_t(n)));
  std::vector<std::vector<float>> out(Channels * Buses, std::vector<float>(size_t(n)));
  bool finite = true;
  double phase = 0.0;
  for (int32_t b = 0; b < blocks; ++b) {
    std::vector<float*> inputs;
    std::vector<float*> outputs;
    for (auto& channel : in) {
      for (int32_t i = 0; i < n; ++i) channel[size_t(i)] = float(0.5 * std::sin(phase + 0.05 * i));
      inputs.push_back(channel.data());
    }
    for (auto& channel : out) outputs.push_back(channel.data());
    phase += 0.05 * n;
    host.ProcessAudio(inputs.data(), outputs.data(), n);
    for (auto& channel : out)
      for (float v : channel) finite = finite && std::isfinite(v);
  }
  return finite;
}
