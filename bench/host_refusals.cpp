// What refusing what a host or a file asks costs, on the product through the
// plug-in's own VST 3 and VST 2.4 adapters (in process) and its preset and
// GUI settings entries, beside taking the product's own state:
//
//   HostRefusalCase/case:0   VST 3 setState of the product's own state (taken);
//   HostRefusalCase/case:1   VST 3 setState, a stream that never ends;
//   HostRefusalCase/case:2   VST 3 setState, a stream of 256 MiB;
//   HostRefusalCase/case:3   VST 2.4 effSetChunk claiming 256 MiB over 16 bytes;
//   HostRefusalCase/case:4   VST 3 setState, the product's state with 15 000
//                            more module entries (5 KB compressed);
//   HostRefusalCase/case:5   VST 3 setState, the product's state with 97
//                            modules, one more than its chain has cells;
//   HostRefusalCase/case:6   VST 3 setState, a zlib stream of 256 MiB of zeros;
//   HostRefusalCase/case:7   VST 3 setupProcessing with 2^30 samples a block;
//   HostRefusalCase/case:8   VST 2.4 effSetBlockSize 2^30;
//   HostRefusalCase/case:9   SavePresetFile named "../../../escape1";
//   HostRefusalCase/case:10  LoadGuiSettings of a GPU.xml rooted "x";
//   HostRefusalCase/case:11  VST 3 setState, the product's state with 2048
//                            more links on one macro;
//   StateLinkLoad/names:n    VST 3 setState of the product's state with as
//                            many more links as a state may hold (below).
//
// The time is the benchmark's own; `peak_MB` is the most heap the call held
// at once beyond what was held before it (every malloc and free of the
// program counted; 0 under a sanitizer). A case whose call was not answered as
// expected (taken, refused, the setting kept) is skipped with an error.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchDataFolders.h"
#include "BenchHeap.h"
#include "BenchZlib.h"
#include "YVST3TestHost.h"
#include "core/YException.h"
#include "core/YWarning.h"
#include "hosts/ProductChunk.h"
#include "hosts/vst2/YAudioPluginVSTAdapter.h"
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YPluginCreation.h"
#include "system/YGpuSettings.h"
#include "system/YMemoryStream.h"
#include "windows/YWindows.h"

using namespace YVST3;

namespace {

constexpr int64_t MiB = int64_t(1) << 20;

const std::filesystem::path& Root() {
  static const std::filesystem::path root = [] {
    std::filesystem::path made = MakeBenchDataRoot("host-refusals");
    ::setenv("HOME", (made / "home").c_str(), 1);
    return made;
  }();
  return root;
}

intptr_t QuietHost(YVST2Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

// The product inside the VST 3 adapter, initialised and set up for 48 kHz
// blocks of 512 samples, as a host holds it.
class VST3Product {
 public:
  VST3Product() : Adapter(new YAudioPluginVST3Adapter(CreateProductPlugin("Tarnwick", ""))) {
    Component()->initialize(nullptr);
    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    static_cast<IAudioProcessor*>(Adapter)->setupProcessing(setup);
    Component()->setActive(1);
  }
  ~VST3Product() {
    Component()->setActive(0);
    Component()->terminate();
    Component()->release();
  }
  IComponent* Component() const { return static_cast<IComponent*>(Adapter); }
  IAudioProcessor* Processor() const { return static_cast<IAudioProcessor*>(Adapter); }
  YAudioPluginVST3Adapter& Get() const { return *Adapter; }
  std::vector<uint8_t> State() const {
    auto stream = MakeVST3Object<YVST3MemoryStream>();
    Component()->getState(stream.Get());
    return stream->Bytes();
  }

 private:
  YAudioPluginVST3Adapter* Adapter;
};

// The product inside the VST 2.4 adapter, opened and resumed.
class VST2Product {
 public:
  VST2Product()
      : Effect(std::make_unique<YAudioPluginVSTAdapter>(&QuietHost, CreateProductPlugin("Tarnwick", ""),
                                                        YVST2FourCC('T', 'a', 'W', 'k'))
                   .release()
                   ->GetEffect()) {
    Dispatch(effOpen, 0, nullptr);
    Effect->dispatcher(Effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effSetBlockSize, 512, nullptr);
    Dispatch(effMainsChanged, 1, nullptr);
  }
  ~VST2Product() {
    Dispatch(effMainsChanged, 0, nullptr);
    Dispatch(effClose, 0, nullptr);
  }
  intptr_t Dispatch(int32_t opcode, intptr_t value, void* ptr) const {
    return Effect->dispatcher(Effect, opcode, 0, value, ptr, 0.0f);
  }
  YAudioPluginVSTAdapter& Get() const { return *YAudioPluginVSTAdapter::FromEffect(Effect); }

 private:
  YVST2Effect* Effect;
};

tresult SetState(VST3Product& product, const std::vector<uint8_t>& bytes) {
  auto stream = MakeVST3Object<YVST3MemoryStream>(bytes);
  return product.Component()->setState(stream.Get());
}

std::vector<uint8_t> ZlibOfZeros(int64_t size) {
  YMemoryStream out;
  WriteZlibOfZeros(out, size);
  return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

// One call of the case; true when it was answered as expected. The state
// cases prepare their bytes once, before the first call.
bool RunCase(int64_t kind, VST3Product& vst3, VST2Product& vst2, const std::vector<uint8_t>& bytes) {
  switch (kind) {
    case 0:
      return SetState(vst3, bytes) == kResultOk;
    case 1:
    case 2: {
      YVST3GeneratedStream stream(kind == 1 ? YVST3GeneratedStream::Endless : 256 * MiB, INT64_MAX);
      return vst3.Component()->setState(&stream) == kResultFalse;
    }
    case 3: {
      unsigned char small[16] = {};
      return vst2.Dispatch(effSetChunk, 256 * MiB, small) == 0;
    }
    case 4:
    case 5:
    case 6:
    case 11:
      return SetState(vst3, bytes) == kResultFalse;
    case 7: {
      const int32_t scratch = vst3.Get().GetScratchLength();
      ProcessSetup setup{kRealtime, kSample32, 1 << 30, 48000.0};
      return vst3.Processor()->setupProcessing(setup) == kResultFalse && vst3.Get().GetScratchLength() == scratch &&
             vst3.Get().GetProcessSetup().maxSamplesPerBlock == 512;
    }
    case 8:
      vst2.Dispatch(effSetBlockSize, intptr_t(1) << 30, nullptr);
      return vst2.Get().GetBlockSize() == 512;
    case 9:
      try {
        vst3.Get().GetPlugin()->SavePresetFile(YString(), YString("../../../escape1"), YString());
        return false;
      } catch (const YException&) {
        return !std::filesystem::exists(Root() / "home" / "escape1.preset");
      }
    case 10:
    default:
      YGpuSettings::ResetToInitial();
      YWindows::LoadGuiSettings();
      return YGpuSettings::Get(YGpuSettings::Enable) == YGpuSettings::GetKeyInfo(YGpuSettings::Enable).Initial;
  }
}

std::vector<uint8_t> CaseBytes(int64_t kind, VST3Product& vst3) {
  const std::vector<uint8_t> own = vst3.State();
  if (kind == 0) return own;
  if (kind == 4) return ProductChunk::WithModuleEntries(own, 15000, "SpectralDyn");
  if (kind == 5) return ProductChunk::WithModuleEntries(own, 93, "SpectralDyn");
  if (kind == 6) return ZlibOfZeros(256 * MiB);
  if (kind == 11) return ProductChunk::AddMacroLink(own, ProductChunk::ToneMacro, ProductChunk::FollowerAttack, 2048);
  if (kind == 10) {
    std::filesystem::create_directories(Root() / "home" / "Corvane");
    std::FILE* file = std::fopen((Root() / "home" / "Corvane" / YGpuSettings::FileName).c_str(), "w");
    if (file != nullptr) {
      std::fputs("<x/>", file);
      std::fclose(file);
    }
  }
  return {};
}

void NoWarning(const YString&) {}

void HostRefusalCase(benchmark::State& state) {
  Root();
  SetWarningDisplay(&NoWarning);
  const int64_t kind = state.range(0);
  {
    VST3Product vst3;
    VST2Product vst2;
    const std::vector<uint8_t> bytes = CaseBytes(kind, vst3);
    int64_t peak = 0;
    bool expected = true;
    for (auto _ : state) {
      const int64_t before = BenchHeapInUse();
      BenchHeapResetPeak();
      expected = RunCase(kind, vst3, vst2, bytes) && expected;
      peak = std::max(peak, BenchHeapPeak() - before);
    }
    if (!expected) state.SkipWithError("the call was not answered as expected");
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["bytes_KB"] = double(bytes.size()) / 1e3;
  }
  SetWarningDisplay(nullptr);
}

}  // namespace

// A state's links loaded, by what their names find: the product's own state
// with more links on one macro, 2048 in all (as many as a state may hold;
// the product's own are 22), naming
//
//   StateLinkLoad/names:0   one parameter the product has (the follower's attack);
//   StateLinkLoad/names:1   one parameter it does not have (sharing no word
//                           with any it has);
//   StateLinkLoad/names:2   parameters it does not have, each its own name;
//   StateLinkLoad/names:3   one outdated name the word similarity finds;
//   StateLinkLoad/names:4   outdated names, each its own, that the word
//                           similarity finds (each shares a number).
//
// `messages` counts the warnings one load shows (the missing names' summary).
std::string StateLinkName(int64_t kind, int32_t i) {
  if (kind == 0) return ProductChunk::FollowerAttack;
  if (kind == 1) return "Nonexistent Thing";
  if (kind == 3) return "Follower Attack of Mod 2";
  if (kind == 4) return "Former parameter " + std::to_string(i);
  // A word of letters of its own for each.
  std::string word = "Absent";
  for (int32_t n = i; n > 0; n /= 26) word += char('a' + n % 26);
  return word;
}

// The links of the state's macros and modulators.
int32_t CountStateLinks(YXmlNode& document) {
  int32_t count = 0;
  for (const char* list : {"MultiParameters", "LFOs"}) {
    const YXmlNode* sources = document.FindSubItem(YString::FromCString(list));
    for (const YXmlNode* source = sources != nullptr ? sources->GetFirstSubItem() : nullptr; source != nullptr;
         source = source->GetNext()) {
      for (const YXmlNode* link = source->GetFirstSubItem(); link != nullptr; link = link->GetNext())
        count += link->GetName() == YString("Parameter") ? 1 : 0;
    }
  }
  return count;
}

std::vector<uint8_t> WithStateLinks(const std::vector<uint8_t>& chunk, int64_t kind) {
  YXmlNode document;
  ProductChunk::Load(chunk, document);
  const int32_t added = YAudioPlugin::MaxStateLinks - CountStateLinks(document);
  YXmlNode& macro = document.GetOrAddSubItem(YString("MultiParameters"))
                        .GetOrAddSubItem(YString::FromCString(ProductChunk::ToneMacro));
  for (int32_t i = 0; i < added; ++i) {
    YXmlNode& link = macro.AddSubItem(YString("Parameter"));
    link.SetAttribute(YHashedName::FromAscii("ParameterName"),
                      YVariant(YString::FromCString(StateLinkName(kind, i).c_str())));
    link.SetAttribute(YHashedName::FromAscii("FullRange"), YVariant(int32_t(1)));
  }
  return ProductChunk::Save(document);
}

std::atomic<int32_t> ShownWarnings{0};
void CountWarning(const YString&) { ++ShownWarnings; }

void StateLinkLoad(benchmark::State& state) {
  Root();
  SetWarningDisplay(&CountWarning);
  {
    VST3Product vst3;
    const std::vector<uint8_t> bytes = WithStateLinks(vst3.State(), state.range(0));
    bool taken = true;
    int64_t loads = 0;
    ShownWarnings = 0;
    for (auto _ : state) {
      taken = SetState(vst3, bytes) == kResultOk && taken;
      ++loads;
    }
    if (!taken) state.SkipWithError("the state was not taken");
    state.counters["messages"] = loads > 0 ? double(ShownWarnings.load()) / double(loads) : 0.0;
  }
  SetWarningDisplay(nullptr);
}

BENCHMARK(HostRefusalCase)->ArgName("case")->DenseRange(0, 11)->Unit(benchmark::kMillisecond);
BENCHMARK(StateLinkLoad)->ArgName("names")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarksAndRemove(argc, argv, &Root); }
