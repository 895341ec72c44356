// The product library Tarnwick.so as VST 2.4 hosts see it: loaded with dlopen
// by our test host (entry point, dispatcher, audio through the chain with its
// mix macros at 0, state chunks) and scanned by ardour's own headless scanner, which
// nobody here wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "YVST2TestHost.h"
#include "hosts/ArdourScanner.h"
#include "hosts/HostThread.h"
#include "hosts/ProductChunk.h"

#ifndef TARNWICK_VST2_LIBRARY
#error "TARNWICK_VST2_LIBRARY names the product library under test"
#endif

namespace {

constexpr const char* kLibrary = TARNWICK_VST2_LIBRARY;
constexpr int32_t kTaWk = 1415665515;

::testing::AssertionResult LibraryBuilt() {
  if (std::filesystem::exists(kLibrary)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << kLibrary << " is missing: build the target tarnwick_shared";
}

}  // namespace

TEST(VST2Product, EntryBuildsTheProductInstance) {
  ASSERT_TRUE(LibraryBuilt());
  YVST2TestHost host;
  ASSERT_TRUE(host.Load(kLibrary)) << host.GetError();
  const YVST2Effect* effect = host.GetEffect();
  EXPECT_EQ(effect->uniqueID, kTaWk);
  EXPECT_EQ(effect->numInputs, 2);
  EXPECT_EQ(effect->numOutputs, 2);
  EXPECT_EQ(effect->numPrograms, 1);
  // Host parameters come with the product's macro parameters and chain;
  // whatever is listed is named below.
  EXPECT_GE(effect->numParams, 0);
  EXPECT_EQ(effect->flags & (effFlagsCanReplacing | effFlagsProgramChunks),
            effFlagsCanReplacing | effFlagsProgramChunks);
  EXPECT_EQ(effect->flags & effFlagsIsSynth, 0);
  EXPECT_TRUE(effect->flags & effFlagsHasEditor);
  EXPECT_EQ(host.GetEffectName(), "Tarnwick");
  EXPECT_EQ(host.GetProductString(), "Tarnwick");
  EXPECT_EQ(host.GetVendorString(), "Corvane");
  EXPECT_EQ(host.GetVendorVersion(), 0x20900);
  EXPECT_EQ(host.GetVstVersion(), 2400);
  EXPECT_EQ(host.CanDo("receiveVstMidiEvent"), -1);
  EXPECT_EQ(host.CanDo("bypass"), -1);
  EXPECT_EQ(host.CanDo("canMono"), 1);
  YVST2PinProperties pin{};
  ASSERT_TRUE(host.GetInputProperties(1, pin));
  EXPECT_STREQ(pin.label, "In 2");
  ASSERT_TRUE(host.GetOutputProperties(0, pin));
  EXPECT_STREQ(pin.label, "Out 1");
  for (int32_t i = 0; i < effect->numParams; ++i) {
    EXPECT_FALSE(host.GetParameterName(i).empty()) << i;
    EXPECT_LE(host.GetParameterName(i).size(), 24u) << i;
    EXPECT_LT(host.GetParameterDisplay(i).size(), std::size_t(kVstMaxParamStrLen)) << i;
  }
}

// The host's parameters are the seven public macros, by name, with value
// texts; values the host sets read back.
TEST(VST2Product, TheHostSeesAndSetsTheSevenMacros) {
  ASSERT_TRUE(LibraryBuilt());
  YVST2TestHost host;
  ASSERT_TRUE(host.Load(kLibrary)) << host.GetError();
  host.Open(48000.0f, 256);
  host.Resume();
  const char* names[] = {"Input gain", "Output gain", "Dry/Wet", "Super-charge", "Tone", "Anodize", "Magnetize"};
  const char* units[] = {"dB", "dB", "%", "%", "%", "%", "%"};
  ASSERT_EQ(host.GetEffect()->numParams, 7);
  for (int32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(host.GetParameterName(i), names[i]);
    // The display text carries the unit and the label is empty, so a host
    // that shows both prints the unit once.
    EXPECT_EQ(host.GetParameterLabel(i), "");
    host.SetParameter(i, 0.0f);
    const std::string low = host.GetParameterDisplay(i);
    host.SetParameter(i, 1.0f);
    EXPECT_FALSE(low.empty());
    EXPECT_NE(host.GetParameterDisplay(i), low);
    // The display is cut to the interface's 7 characters, which "+12.00 dB"
    // exceeds: the unit shows where the text fits.
    const std::string shown = host.GetParameterDisplay(i);
    if (shown.size() < std::size_t(kVstMaxParamStrLen - 1)) {
      EXPECT_NE(shown.find(units[i]), std::string::npos) << shown;
    }
    host.SetParameter(i, 0.25f);
    EXPECT_NEAR(host.GetParameter(i), 0.25f, 1e-6f);
  }
}

TEST(VST2Product, HostWithoutVersionGetsNoInstance) {
  ASSERT_TRUE(LibraryBuilt());
  YVST2TestHost host;
  host.hostVersion = 0;
  EXPECT_FALSE(host.Load(kLibrary));
  EXPECT_FALSE(host.IsLoaded());
}

TEST(VST2Product, AudioPassesThroughDelayedByTheLatency) {
  ASSERT_TRUE(LibraryBuilt());
  for (int32_t block : {64, 512}) {
    SCOPED_TRACE(block);
    YVST2TestHost host;
    ASSERT_TRUE(host.Load(kLibrary)) << host.GetError();
    host.Open(48000.0f, block);
    host.Resume();
    // With "Dry/Wet" and "Magnetize" at 0 the chain leaves the signal alone.
    int32_t mixes = 0;
    for (int32_t i = 0; i < host.GetEffect()->numParams; ++i) {
      const std::string name = host.GetParameterName(i);
      if (name != "Dry/Wet" && name != "Magnetize") continue;
      host.SetParameter(i, 0.0f);
      ++mixes;
    }
    ASSERT_EQ(mixes, 2);
    const int32_t latency = host.GetEffect()->initialDelay;
    ASSERT_GE(latency, 0);
    const int32_t blocks = 3 + (latency + block - 1) / block;
    const int32_t total = blocks * block;
    std::vector<std::vector<float>> signal(2, std::vector<float>(std::size_t(total)));
    for (int32_t i = 0; i < total; ++i) {
      signal[0][std::size_t(i)] = 0.5f * std::sin(0.031f * float(i));
      signal[1][std::size_t(i)] = 0.25f * std::sin(0.017f * float(i) + 1.0f);
    }
    std::vector<std::vector<float>> result(2, std::vector<float>(std::size_t(total)));
    for (int32_t b = 0; b < blocks; ++b) {
      std::vector<std::vector<float>> in(2), out(2, std::vector<float>(std::size_t(block), 7.0f));
      for (int32_t c = 0; c < 2; ++c)
        in[std::size_t(c)].assign(signal[std::size_t(c)].begin() + b * block,
                                  signal[std::size_t(c)].begin() + (b + 1) * block);
      host.ProcessReplacing(in, out, block);
      for (int32_t c = 0; c < 2; ++c)
        std::copy(out[std::size_t(c)].begin(), out[std::size_t(c)].end(), result[std::size_t(c)].begin() + b * block);
    }
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t i = 0; i < total; ++i) {
        const float expected = i >= latency ? signal[std::size_t(c)][std::size_t(i - latency)] : 0.0f;
        ASSERT_NEAR(result[std::size_t(c)][std::size_t(i)], expected, 1e-5) << "channel " << c << " sample " << i;
      }
    }
  }
}

TEST(VST2Product, ChunkRoundTrip) {
  ASSERT_TRUE(LibraryBuilt());
  YVST2TestHost host;
  ASSERT_TRUE(host.Load(kLibrary)) << host.GetError();
  host.Open(48000.0f, 256);
  host.Resume();
  const std::vector<uint8_t> chunk = host.GetChunk(false);
  ASSERT_FALSE(chunk.empty());
  EXPECT_TRUE(host.SetChunk(chunk, false));
  EXPECT_TRUE(host.SetChunk(chunk, true));
  EXPECT_EQ(host.GetChunk(true), chunk);
  EXPECT_FALSE(host.SetChunk({0xDE, 0xAD, 0xBE, 0xEF}, false));
  // A second instance in the same process reads the first one's chunk.
  YVST2TestHost second;
  ASSERT_TRUE(second.Load(kLibrary)) << second.GetError();
  EXPECT_TRUE(second.SetChunk(chunk, false));
}

// A state whose chain holds one more spectral module raises the latency; the
// state before it lowers it again. Each change is in initialDelay by the
// host's next idle, with one audioMasterIOChanged that finds it in place.
TEST(VST2Product, AStateRaisingOrLoweringTheLatencyIsToldByTheNextIdle) {
  ASSERT_TRUE(LibraryBuilt());
  YVST2TestHost host;
  ASSERT_TRUE(host.Load(kLibrary)) << host.GetError();
  host.Open(48000.0f, 256);
  host.Resume();
  const int32_t latency = host.GetEffect()->initialDelay;
  ASSERT_GT(latency, 0) << "the spectral dynamics bring latency";
  const std::vector<uint8_t> original = host.GetChunk(false);
  const std::vector<uint8_t> longer =
      ProductChunk::WithModuleAt(original, ProductChunk::FreeColumn, ProductChunk::SpectralModule);
  int32_t raised = 0;
  for (const bool up : {true, false, true, false}) {
    SCOPED_TRACE(up ? "raised" : "lowered");
    const int32_t before = host.ioChangedCount.load();
    ASSERT_TRUE(host.SetChunk(up ? longer : original, false));
    host.Dispatch(effIdle);
    const int32_t delay = host.GetEffect()->initialDelay;
    if (up) {
      EXPECT_GT(delay, latency);
      if (raised == 0) raised = delay;
    }
    EXPECT_EQ(delay, up ? raised : latency);
    EXPECT_EQ(host.ioChangedCount.load(), before + 1);
    EXPECT_EQ(host.ioChangedDelay.load(), delay);
    std::vector<std::vector<float>> in(2, std::vector<float>(256)), out(2, std::vector<float>(256));
    host.ProcessReplacing(in, out, 256);
    host.Dispatch(effIdle);
    EXPECT_EQ(host.GetEffect()->initialDelay, delay);
  }
}

TEST(VST2Product, ArdourScannerReportsTheProduct) {
  ASSERT_TRUE(LibraryBuilt());
#if defined(__SANITIZE_ADDRESS__)
  // A sanitized Tarnwick.so needs the AddressSanitizer runtime preloaded into
  // the (plain) scanner; with it preloaded the scanner writes its cache and
  // then never exits (a lock in libp11-kit's finaliser under the preloaded
  // runtime), so the check would hang. It runs in builds without sanitizers.
  GTEST_SKIP() << "ardour's scanner hangs at exit with the AddressSanitizer runtime preloaded; "
                  "the scanner check runs only in builds without TARNWICK_SANITIZE";
#endif
  const ArdourScanResult scan = RunArdourScanner(kArdourVST2Scanner, kLibrary);
  ASSERT_TRUE(scan.Succeeded()) << scan.error << "\n" << scan.cacheText;
  ASSERT_EQ(scan.plugins.size(), 1u) << scan.cacheText;
  const ArdourPluginInfo& info = scan.plugins[0];
  EXPECT_EQ(info.identifier, std::to_string(kTaWk));
  EXPECT_EQ(info.name, "Tarnwick");
  EXPECT_EQ(info.vendor, "Corvane");
  EXPECT_EQ(info.inputs, 2);
  EXPECT_EQ(info.outputs, 2);
}

// The one program is the current preset, named as the editor shows it: a
// new instance's "INIT", a state's current preset ("PresetNameA", the A side
// being active), a name the host gives it; the indexed name of program 0 is
// the same, other programs have none.
TEST(VST2Product, TheProgramIsNamedAfterTheCurrentPreset) {
  ASSERT_TRUE(LibraryBuilt());
  YVST2TestHost host;
  ASSERT_TRUE(host.Load(kLibrary)) << host.GetError();
  host.Open(48000.0f, 256);
  auto indexed = [&](int32_t program, intptr_t& answer) {
    char text[kVstMaxProgNameLen + 8] = {};
    answer = host.Dispatch(effGetProgramNameIndexed, program, -1, text);
    return std::string(text);
  };
  intptr_t answer = -1;
  EXPECT_EQ(host.GetProgramName(), "INIT");
  EXPECT_EQ(indexed(0, answer), "INIT");
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(indexed(1, answer), "");
  EXPECT_EQ(answer, 0);

  YXmlNode document;
  ProductChunk::Load(host.GetChunk(false), document);
  document.SetAttribute(YHashedName::FromAscii("PresetNameA"), YVariant(YString("One")));
  ASSERT_TRUE(host.SetChunk(ProductChunk::Save(document), false));
  EXPECT_EQ(host.GetProgramName(), "One");
  EXPECT_EQ(indexed(0, answer), "One");

  char named[] = "Verse take 3";
  EXPECT_EQ(host.Dispatch(effSetProgramName, 0, 0, named), 0);
  EXPECT_EQ(host.GetProgramName(), "Verse take 3");
  // The name is the state's: another instance loading it shows it.
  YVST2TestHost other;
  ASSERT_TRUE(other.Load(kLibrary)) << other.GetError();
  ASSERT_TRUE(other.SetChunk(host.GetChunk(false), false));
  EXPECT_EQ(other.GetProgramName(), "Verse take 3");
}

// ---- the GUI tick without an editor ----
// No editor is ever opened: the library's own tick thread does the GUI
// side's work. Timings are only bounded generously (sanitizers and a busy
// machine are slow); the tick itself comes every 100 ms.

namespace ProductTick {

// Only a hang reaches it: on a loaded two-core machine the sanitized chain
// and the tick thread share the cores.
constexpr auto WaitLimit = std::chrono::seconds(60);

struct Instance {
  Instance() {
    loaded = host.Load(kLibrary);
    if (!loaded) return;
    host.Open(48000.0f, 256);
    host.Resume();
  }
  // One block of a sine of the amplitude on both inputs.
  void Block(float amplitude) {
    std::vector<std::vector<float>> in(2, std::vector<float>(256)), out(2, std::vector<float>(256));
    for (auto& channel : in)
      for (int32_t i = 0; i < 256; ++i)
        channel[std::size_t(i)] = amplitude * float(std::sin(0.05 * double(phase + i)));
    phase += 256;
    host.ProcessReplacing(in, out, 256);
  }
  YVST2TestHost host;
  bool loaded = false;
  int64_t phase = 0;
};

// "Tone", given a link to the follower's attack as a user makes one, moves:
// the next block meets a new timing, skips the detection and asks for the
// detector; the tick prepares it and the follower measures again.
TEST(VST2Product, WithoutAnEditorTheTickPreparesTheDetectorABlockAskedFor) {
  ASSERT_TRUE(LibraryBuilt());
  Instance instance;
  ASSERT_TRUE(instance.loaded) << instance.host.GetError();
  YVST2TestHost& host = instance.host;
  ASSERT_TRUE(host.SetChunk(ProductChunk::AddMacroLink(host.GetChunk(false), ProductChunk::ToneMacro,
                                                       ProductChunk::FollowerAttack),
                            false));
  for (int32_t k = 0; k < 8; ++k) instance.Block(0.0f);
  host.SetParameter(ProductChunk::ToneIndex, 0.9f);
  instance.Block(0.0f);
  ASSERT_LT(ProductChunk::FollowerDrivenValue(host.GetChunk(false)), 0.01)
      << "silence leaves the follower at its floor";

  const auto start = std::chrono::steady_clock::now();
  double value = 0.0;
  while (std::chrono::steady_clock::now() - start < WaitLimit) {
    instance.Block(0.8f);
    value = ProductChunk::FollowerDrivenValue(host.GetChunk(false));
    if (value > 0.1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GT(value, 0.1) << "the follower never measured the signal: nothing prepared the detector it asked for";
}

// Switching the chain's spectral dynamics off ("Tone", linked to its slot
// switch) drops its latency; the block hands the refresh to the tick, which
// calls audioMasterIOChanged with the new initial delay in place.
TEST(VST2Product, WithoutAnEditorTheTickReportsALatencyChange) {
  ASSERT_TRUE(LibraryBuilt());
  Instance instance;
  ASSERT_TRUE(instance.loaded) << instance.host.GetError();
  YVST2TestHost& host = instance.host;
  ASSERT_TRUE(host.SetChunk(ProductChunk::AddMacroLink(host.GetChunk(false), ProductChunk::ToneMacro,
                                                       ProductChunk::SpectralDynamicsEnabled),
                            false));
  for (int32_t k = 0; k < 4; ++k) instance.Block(0.0f);
  const int32_t before = host.GetEffect()->initialDelay;
  ASSERT_GT(before, 0) << "the spectral dynamics bring latency";
  const int32_t reports = host.ioChangedCount.load();

  host.SetParameter(ProductChunk::ToneIndex, 0.05f);
  // A report the chunk's load left pending may come first: wait for the one
  // that carries the lower delay. The blocks run on an audio thread; between
  // them the host reads a value's text on its UI thread, as its display does,
  // and that call delivers what the tick left waiting.
  const auto start = std::chrono::steady_clock::now();
  int32_t seen = reports;
  bool lowered = false;
  while (!lowered && std::chrono::steady_clock::now() - start < WaitLimit) {
    OnHostThread([&] { instance.Block(0.0f); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    host.GetParameterDisplay(ProductChunk::ToneIndex);
    const int32_t now = host.ioChangedCount.load();
    if (now == seen) continue;
    seen = now;
    lowered = host.GetEffect()->initialDelay < before;
  }
  ASSERT_GT(seen, reports) << "audioMasterIOChanged never reached the host";
  EXPECT_TRUE(lowered) << "no report carried the lower delay";
  // The tick's report came through the host's UI thread, as every callback
  // but the block's two questions did.
  EXPECT_EQ(host.CallbacksOffUIThread(), std::vector<int32_t>{});
}

// The tick thread lives with the instances: closing the last one stops and
// joins it, so no thread started for them is left.
TEST(VST2Product, ClosingTheLastInstanceStopsTheTickThread) {
  ASSERT_TRUE(LibraryBuilt());
  const std::set<std::string> before = ProductChunk::ThreadsOfProcess();
  {
    Instance first, second;
    ASSERT_TRUE(first.loaded && second.loaded) << first.host.GetError() << second.host.GetError();
    first.Block(0.0f);
    EXPECT_GT(ProductChunk::ThreadsOfProcess().size(), before.size()) << "no tick thread runs";
    first.host.Close();
  }
  const std::set<std::string> left = ProductChunk::ThreadsLeftSince(before, WaitLimit);
  EXPECT_TRUE(left.empty()) << left.size() << " thread(s) started for the instances outlived them";
}

}  // namespace ProductTick

// ---- what a host sets is what it saves ----

namespace {

class VST2StateMatrix : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LibraryBuilt());
    ASSERT_TRUE(host.Load(kLibrary)) << host.GetError();
    host.Open(48000.0f, 256);
    host.Resume();
    count = host.GetEffect()->numParams;
    ASSERT_EQ(count, 7) << "the seven macros";
  }

  // Sets the value from a thread of its own; the value the plug-in holds.
  float Set(int32_t index, float value) {
    float held = -1.0f;
    OnHostThread([&] {
      host.SetParameter(index, value);
      held = host.GetParameter(index);
    });
    EXPECT_NEAR(held, value, 0.5f) << "the plug-in took the value";
    return held;
  }
  std::vector<float> SetAllRandom() {
    std::vector<float> values;
    for (int32_t i = 0; i < count; ++i) values.push_back(Set(i, std::uniform_real_distribution<float>(0, 1)(random)));
    return values;
  }
  void Block() {
    std::vector<std::vector<float>> in(2, std::vector<float>(256, 0.0f)), out(2, std::vector<float>(256));
    OnHostThread([&] { host.ProcessReplacing(in, out, 256); });
  }
  std::vector<uint8_t> Save(bool program = false) {
    std::vector<uint8_t> bytes;
    OnHostThread([&] { bytes = host.GetChunk(program); });
    EXPECT_FALSE(bytes.empty());
    return bytes;
  }
  bool Restore(const std::vector<uint8_t>& bytes, bool program = false) {
    bool taken = false;
    OnHostThread([&] { taken = host.SetChunk(bytes, program); });
    return taken;
  }
  // Another instance of the product, open and running.
  static void Start(YVST2TestHost& instance) {
    ASSERT_TRUE(instance.Load(kLibrary)) << instance.GetError();
    instance.Open(48000.0f, 256);
    instance.Resume();
  }
  // Eight blocks of silence, then the sine; what comes out of the sine.
  static std::vector<float> Render(YVST2TestHost& instance) {
    std::vector<std::vector<float>> in(2, std::vector<float>(256)), out(2, std::vector<float>(256));
    std::vector<float> heard;
    int64_t sample = 0;
    for (int32_t block = 0; block < 72; ++block) {
      for (float& x : in[0]) x = ProductChunk::RenderInput(sample++, 8 * 256);
      in[1] = in[0];
      instance.ProcessReplacing(in, out, 256);
      if (block >= 8) heard.insert(heard.end(), out[0].begin(), out[0].end());
    }
    return heard;
  }
  // `skip`: a macro taken away (ProductChunk::MacroTakenAway), not compared.
  void ExpectValues(const std::vector<float>& expected, int32_t skip = -1) {
    if (skip == ProductChunk::AllMacros) return;
    for (int32_t i = 0; i < count; ++i) {
      if (i != skip) {
        EXPECT_NEAR(host.GetParameter(i), expected[size_t(i)], 1e-4f) << host.GetParameterName(i);
      }
    }
  }
  // How far the "Output gain" macro moves the level of a sine, in dB: from
  // its lowest to its highest value, each held for a while; the macro's value
  // is put back.
  double OutputGainSpan() {
    int32_t macro = 0;
    while (macro < count && host.GetParameterName(macro) != "Output gain") ++macro;
    EXPECT_LT(macro, count) << "no Output gain macro";
    if (macro == count) return 0.0;
    const float value = host.GetParameter(macro);
    double level[2] = {0.0, 0.0};
    std::vector<std::vector<float>> in(2, std::vector<float>(256)), out(2, std::vector<float>(256));
    int64_t sample = 0;
    for (int side = 0; side < 2; ++side) {
      Set(macro, float(side));
      for (int block = 0; block < 32; ++block) {
        for (float& x : in[0]) x = 0.1f * float(std::sin(2.0 * M_PI * 1000.0 * double(sample++) / 48000.0));
        in[1] = in[0];
        OnHostThread([&] { host.ProcessReplacing(in, out, 256); });
      }
      for (float x : out[0]) level[side] += double(x) * double(x);
    }
    Set(macro, value);
    return 10.0 * std::log10((level[1] + 1e-30) / (level[0] + 1e-30));
  }

  YVST2TestHost host;
  int32_t count = 0;
  std::mt19937 random{20261227};
};

}  // namespace

TEST_F(VST2StateMatrix, EverySetValueIsInTheNextChunk) {
  for (bool withBlock : {false, true}) {
    SCOPED_TRACE(withBlock ? "a block between" : "no block");
    std::vector<float> expected;
    for (int32_t i = 0; i < count; ++i) expected.push_back(host.GetParameter(i));
    for (int32_t i = 0; i < count; ++i) {
      SCOPED_TRACE(host.GetParameterName(i));
      expected[size_t(i)] = Set(i, std::uniform_real_distribution<float>(0, 1)(random));
      if (withBlock) Block();
      const std::vector<uint8_t> saved = Save(i % 2 == 1);
      SetAllRandom();
      ASSERT_TRUE(Restore(saved, i % 2 == 1));
      ExpectValues(expected);
    }
  }
}

TEST_F(VST2StateMatrix, FuzzedValuesAndValuesAfterAPresetLoad) {
  const std::vector<float> preset = SetAllRandom();
  const std::vector<uint8_t> presetChunk = Save(true);
  SetAllRandom();
  ASSERT_TRUE(Restore(presetChunk, true));
  ExpectValues(preset);
  // Set after the load with nothing processed: the next chunk has them.
  const std::vector<float> values = SetAllRandom();
  const std::vector<uint8_t> saved = Save();
  SetAllRandom();
  Block();
  ASSERT_TRUE(Restore(saved));
  ExpectValues(values);
}

// Documents the product cannot use are refused (0) and leave the parameters,
// their names, the latency and the chain as they were.
TEST_F(VST2StateMatrix, UnusableChunksAreRefusedAndChangeNothing) {
  const std::vector<float> values = SetAllRandom();
  Block();
  const std::vector<uint8_t> before = Save();
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; ++i) names.push_back(host.GetParameterName(i));
  const int32_t latency = host.GetEffect()->initialDelay;
  const std::vector<ProductChunk::UnusableDocument> cases = ProductChunk::UnusableDocuments();
  for (const ProductChunk::UnusableDocument& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(Restore(c.Bytes));
    ExpectValues(values);
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(host.GetParameterName(i), names[size_t(i)]);
    EXPECT_EQ(host.GetEffect()->initialDelay, latency);
    EXPECT_EQ(Save(), before) << "the chain and every setting stay";
  }
}

// The product's own state lacking one part (a chain module, a macro, a
// macro's name, a modulator, a snapshot, ...) is refused and changes
// nothing: the values, the macros' names, their targets (the saved state is
// the same) and what they do, and the latency.
TEST_F(VST2StateMatrix, StatesLackingAPartLoadTheRestAndTheProductsOwnPart) {
  const std::vector<float> values = SetAllRandom();
  Block();
  const std::vector<uint8_t> whole = Save();
  const std::vector<std::string> shape = ProductChunk::Shape(whole);
  std::vector<std::string> names;
  for (int32_t i = 0; i < count; ++i) names.push_back(host.GetParameterName(i));
  const int32_t latency = host.GetEffect()->initialDelay;
  OutputGainSpan();  // past the chain's latency
  const double span = OutputGainSpan();
  EXPECT_NEAR(span, 24.0, 3.0) << "Output gain spans 24 dB";
  const std::vector<ProductChunk::UnusableDocument> cases = ProductChunk::LackingOnePart(whole);
  ASSERT_GT(cases.size(), 20u);
  for (const ProductChunk::UnusableDocument& c : cases) {
    SCOPED_TRACE(c.Description);
    ASSERT_TRUE(Restore(whole));
    EXPECT_TRUE(Restore(c.Bytes)) << "the rest of the state loads";
    ExpectValues(values, ProductChunk::MacroTakenAway(c.Description));
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(host.GetParameterName(i), names[size_t(i)]);
    EXPECT_EQ(host.GetEffect()->initialDelay, latency);
    EXPECT_EQ(ProductChunk::Shape(Save()), shape) << "the missing part is back: the product's own";
    OutputGainSpan();  // past the chain's latency again: a load starts it afresh
    EXPECT_NEAR(OutputGainSpan(), span, 3.0) << "the macros still move the sound";
  }
  // The whole state still loads, program chunk or bank.
  EXPECT_TRUE(Restore(whole));
  EXPECT_TRUE(Restore(whole, true));
  ExpectValues(values);
}

// A state with a setting for which a saver would leave an element out (a
// modulator's links switched off or gone, a macro without links or name)
// loads into a new instance as it was saved: the same values, and the same
// bytes saved again (a part filled from the defaults would differ).
TEST_F(VST2StateMatrix, ElementsTheSaverMayLeaveOutLoadBackIntoANewInstance) {
  const std::vector<uint8_t> fresh = Save();
  for (const ProductChunk::UnusableDocument& c : ProductChunk::LeftOutBySaver(fresh)) {
    SCOPED_TRACE(c.Description);
    ASSERT_TRUE(Restore(c.Bytes));
    const std::vector<uint8_t> saved = Save();
    EXPECT_TRUE(saved != fresh) << "the setting is in the saved state";
    std::vector<float> values;
    for (int32_t i = 0; i < count; ++i) values.push_back(host.GetParameter(i));

    YVST2TestHost other;
    ASSERT_TRUE(other.Load(kLibrary)) << other.GetError();
    other.Open(48000.0f, 256);
    other.Resume();
    bool taken = false;
    OnHostThread([&] { taken = other.SetChunk(saved, false); });
    ASSERT_TRUE(taken);
    for (int32_t i = 0; i < count; ++i) EXPECT_NEAR(other.GetParameter(i), values[size_t(i)], 1e-6f) << i;
    std::vector<uint8_t> again;
    OnHostThread([&] { again = other.GetChunk(false); });
    EXPECT_TRUE(again == saved) << "saved again, the state is the same";
  }
}

// A state filled from the product's defaults sounds as the values the host
// then reads: without the macros and the snapshots (the macros back at their
// defaults beside the saved chain) or without a module (back at its defaults
// beside the saved macros), a 1 kHz sine comes out as from a new instance set
// to those values, within -100 dB.
TEST_F(VST2StateMatrix, AStateFilledFromTheDefaultsSoundsAsTheValuesItShows) {
  SetAllRandom();
  Block();
  const std::vector<uint8_t> saved = Save();
  for (const ProductChunk::FilledState& c : ProductChunk::FilledStates()) {
    SCOPED_TRACE(c.Name);
    YVST2TestHost loaded, set;
    Start(loaded);
    Start(set);
    ASSERT_TRUE(loaded.SetChunk(ProductChunk::Without(saved, c.Parts, c.Module), false));
    for (int32_t i = 0; i < count; ++i) set.SetParameter(i, loaded.GetParameter(i));
    const std::vector<float> heard = Render(loaded), expected = Render(set);
    double level = 0.0;
    const double difference = ProductChunk::PeakDifferenceDb(heard, expected, level);
    EXPECT_GT(level, 1e-3) << "the sine comes through";
    EXPECT_LT(difference, -100.0) << "what is heard is what the values show";
  }
}

// A state of the earlier saver, which left out the random modulator whose
// link was switched off, loads into a new instance as it sounded: the link
// stays off (nothing is filled in), saved again it is the state the saving
// instance saves, and a 1 kHz sine comes out as from the saving instance,
// within -100 dB. The same state marked as this saver's lacks the
// modulator: it comes back from the defaults with its link on.
TEST_F(VST2StateMatrix, AStateOfTheEarlierSaverLoadsBackAsItSounded) {
  const std::vector<uint8_t> fresh = Save();
  YVST2TestHost saving, loading, stripped;
  Start(saving);
  Start(loading);
  Start(stripped);
  auto load = [](YVST2TestHost& instance, const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(instance.SetChunk(bytes, false));
    return instance.GetChunk(false);
  };
  std::vector<std::string> faults;
  OnHostThread([&] { faults = ProductChunk::LoadEarlierState(fresh, saving, loading, stripped, load, Render); });
  EXPECT_EQ(faults, std::vector<std::string>{});
}
