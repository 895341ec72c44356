#pragma once
// A spectral dynamics module of the modules' display tests, initialised and
// set up at 48 kHz for blocks of a given length.

#include <cstdint>
#include <memory>

#include "modules/YSpectralDynamics.h"

namespace ModuleTest {

inline std::unique_ptr<YAudioPlugin> MakeSpectralDynamics(int32_t channels, int32_t block) {
  std::unique_ptr<YAudioPlugin> plugin =
      YSpectralDynamics::Create(YPluginCreationInfo(YString("SpectralDisplay"), YString("Test")));
  auto& m = static_cast<YSpectralDynamics&>(*plugin);
  m.Initialize();
  m.HostSampleRate = 48000.0;
  m.HostChannels = channels;
  m.BufferChannelCount = 2;
  m.MaxBlockLength = block;
  m.Setup();
  return plugin;
}

}  // namespace ModuleTest
