// Fuzz entry for the host state chunk: any bytes go to LoadState of a plug-in
// interface whose plug-in holds a chain of two gain modules (each stored
// under "Slot" and its index through the module's nested settings
// operation), four multiparameters, two modulators and a parameter lock, and
// then to LoadState of the product itself (its module chain, macros and
// modulators). A chunk may be refused, nothing else may happen: no crash, no
// report of an exception that is not the framework's (an allocation the chunk
// made too large fails as std::bad_alloc, which a guard reports: the run
// aborts then), no number from the chunk that sizes memory beyond the run's
// limits. Afterwards each plug-in processes a block whose output is finite,
// and it saves its state again.
//
// Built into a driver that feeds every file of the seed corpus to the entry
// (the CTest test fuzz_state_chunk_corpus); a clang build of the tree also
// makes the libFuzzer program. Seeds: make_state_chunk_corpus.py.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "DocumentFuzzSupport.h"
#include "core/YBuffer.h"
#include "core/YException.h"
#include "core/YNumberText.h"
#include "core/YWarning.h"
#include "plugin/YAudioPluginInterface.h"
#include "plugin/YAudioPluginWithModules.h"
#include "plugin/YParameterLock.h"
#include "plugin/YPluginCreation.h"
#include "system/YMemoryStream.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A guard's report of an exception that is not the framework's ends the run;
// the load's other reports (refused links, a chunk of another layout) do not.
void AbortOnSystemException(const YString& text) {
  static const char Prefix[] = "SYSTEM EXCEPTION!";
  const int32_t length = int32_t(sizeof(Prefix) - 1);
  if (text.GetLength() < length) return;
  for (int32_t i = 0; i < length; ++i)
    if (text[i] != char16_t(Prefix[i])) return;
  for (int32_t i = 0; i < text.GetLength(); ++i) std::fputc(char(text[i]), stderr);
  std::fputc('\n', stderr);
  std::abort();
}

// A gain module: one stored "Gain" in dB.
class GainModule : public YAudioPlugin {
 public:
  GainModule() : YAudioPlugin(YPluginCreationInfo(YString("Fuzz"), YString("Test"))) {
    SetClassName(YString("Gain"), YString("Utility"));
    Gain.Init(this, YString("Gain"), YString(), YString());
  }
  void SettingsLoaded() override {}
  void RefreshEditorIfPending() override {}
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override {
    const float factor = float(std::pow(10.0, Gain.GetProcessingNumber() / 20.0));
    for (int32_t c = 0; c < ProcessedChannelCount && c < BufferChannelCount; ++c) {
      for (int32_t i = 0; i < length; ++i) outputs[c][i] = inputs[c][i] * factor;
    }
  }
  double GainDb = 0.0;
  YGainParameter Gain{YValueStore::Bind(GainDb)};
};

// The chain: the slots' settings after the core's, like a modular plug-in.
class ChainPlugin : public YAudioPluginWithModules {
 public:
  ChainPlugin() : YAudioPluginWithModules(YPluginCreationInfo(YString("Fuzz"), YString("Test"))) {
    Options.MultiParameterCount = 4;
    Options.ModulatorCount = 2;
    Options.ModulationFlags = uint8_t(Options.ModulationFlags | YPluginOptions::CreateParameterLock);
    SharesTopLocks = true;
  }
  void Store(YSettingsArchive& archive) override {
    YAudioPluginWithModules::Store(archive);
    for (int32_t i = 0; i < EffectSlots.GetCount(); ++i) {
      YSettingsArchive item = archive.ForSubItem(archive.GetNode().GetOrAddSubItem(NumberedName("Slot", i)));
      EffectSlots[i]->Store(item);
    }
  }
  void AddModule() {
    AddEffectSlot(std::make_unique<YEffectSlot>(*this, YString("Gain"), MakeUniqueName(YString("Gain")), YString(),
                                                std::make_unique<GainModule>()));
  }
};

class QuietInterface : public YAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void PerformEdit(int32_t, double) override {}
  void EndEdit(int32_t) override {}
};

constexpr int32_t BlockLength = 128;

// A block of a plug-in attached to the interface, with room for every bus it
// may read (main and side-chain); false when an output sample is not finite.
bool ProcessBlock(YAudioPluginInterface& interface) {
  constexpr int32_t Channels = 4;
  std::vector<std::vector<float>> in(Channels, std::vector<float>(BlockLength, 0.5f));
  std::vector<std::vector<float>> out(Channels, std::vector<float>(BlockLength));
  float* inputs[Channels];
  float* outputs[Channels];
  for (int32_t c = 0; c < Channels; ++c) {
    inputs[c] = in[size_t(c)].data();
    outputs[c] = out[size_t(c)].data();
  }
  interface.ProcessAudio(inputs, outputs, BlockLength);
  for (const std::vector<float>& channel : out)
    for (float sample : channel)
      if (!std::isfinite(sample)) return false;
  return true;
}

// The same bytes as the product's state chunk.
void LoadIntoProduct(const YBuffer& chunk) {
  QuietInterface interface;
  interface.AttachPlugin(CreateProductPlugin("Tarnwick", ""), YString("VST3"));
  interface.SetSampleRate(48000.0);
  interface.SetMaxBlockLength(BlockLength);
  interface.SetChannelCounts(2, 2);
  interface.UpdateChannelCount(false);
  interface.LoadState(chunk);
  Check(ProcessBlock(interface));
  YMemoryStream saved;
  Check(interface.SaveState(saved));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Refused chunks warn; the warnings go nowhere here.
  static const bool limited = (SetInflateLimit(FuzzSupport::FuzzInflateLimit),
                               SetWarningDisplay([](const YString&) {}),
                               SetSystemExceptionSink(AbortOnSystemException), true);
  (void)limited;
  QuietInterface interface;
  auto owned = std::make_unique<ChainPlugin>();
  ChainPlugin& plugin = *owned;
  interface.AttachPlugin(std::move(owned), YString("VST3"));
  plugin.AddModule();
  plugin.AddModule();
  interface.SetSampleRate(48000.0);
  interface.SetMaxBlockLength(BlockLength);
  interface.SetChannelCounts(2, 2);
  interface.UpdateChannelCount(false);

  YBuffer chunk{int64_t(size)};
  if (size > 0) std::memcpy(chunk.GetData(), data, size);
  interface.LoadState(chunk);
  Check(!plugin.IsAutomationSuspended());
  Check(!plugin.StoreInProgress);
  Check(plugin.ParameterLock == nullptr || plugin.ParameterLock->LoadDepth == 0);

  std::vector<float> inL(BlockLength, 0.5f), inR(BlockLength, -0.5f), outL(BlockLength), outR(BlockLength);
  float* inputs[2] = {inL.data(), inR.data()};
  float* outputs[2] = {outL.data(), outR.data()};
  interface.ProcessAudio(inputs, outputs, BlockLength);
  for (int32_t i = 0; i < BlockLength; ++i) Check(std::isfinite(outL[size_t(i)]) && std::isfinite(outR[size_t(i)]));

  YMemoryStream saved;
  Check(interface.SaveState(saved));

  LoadIntoProduct(chunk);
  return 0;
}
