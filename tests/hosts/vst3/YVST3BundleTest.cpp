// The built product bundle (Tarnwick.vst3) loaded as hosts load it: by our
// test host, and by ardour's own headless VST 3 scanner.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "ProductBundle.h"
#include "YVST3TestHost.h"
#include "hosts/ArdourScanner.h"
#include "hosts/ProductChunk.h"
#include "hosts/vst3/YVST3PluginFactory.h"
#include "ReportCapture.h"
#include "core/YBuffer.h"
#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

using namespace YVST3;

namespace {

using ProductBundle::BundlePath;
using ProductBundle::KeepLibraryLoaded;
using ProductBundle::RequireProductBundle;

std::string Hex(const YVST3Uid& uid) {
  std::string text;
  char digits[3];
  for (char byte : uid.Bytes) {
    std::snprintf(digits, sizeof digits, "%02X", unsigned(uint8_t(byte)));
    text += digits;
  }
  return text;
}

class VST3Bundle : public testing::Test {
 protected:
  void SetUp() override {
    if (!RequireProductBundle()) GTEST_SKIP() << "reported above as a failure";
    ProductBundle::StartProduct(host, plugin);
  }

  YVST3TestHost host;
  std::unique_ptr<YVST3TestPlugin> plugin;
};

TEST_F(VST3Bundle, FactoryListsTheOneClassWithItsIdentifier) {
  const YVST3ClassInfo& klass = host.Classes()[0];
  EXPECT_EQ(host.FactoryInfo().vendor, "Corvane");
  EXPECT_EQ(host.FactoryInfo().flags, PFactoryInfo::kUnicode);
  EXPECT_EQ(std::string(klass.cid.Bytes, 16), "CoVaaproTaWkTaWk");
  EXPECT_EQ(klass.cid, YVST3ClassId);
  EXPECT_EQ(klass.category, "Audio Module Class");
  EXPECT_EQ(klass.name, "Tarnwick");
  ASSERT_TRUE(klass.hasInfo2);
  EXPECT_EQ(klass.subCategories, "Fx");
  EXPECT_EQ(klass.vendor, "Corvane") << "the maker hosts show for the class";
  EXPECT_EQ(klass.sdkVersion, "VST 3.6.5");
  EXPECT_EQ(klass.cardinality, PClassInfo::kManyInstances);
  // Component and controller are one object.
  EXPECT_FALSE(plugin->SeparateController());
  EXPECT_FALSE(plugin->Connected());
}

TEST_F(VST3Bundle, BusesAndArrangements) {
  ASSERT_EQ(plugin->BusCount(kAudio, kInput), 1);
  ASSERT_EQ(plugin->BusCount(kAudio, kOutput), 1);
  BusInfo info{};
  ASSERT_TRUE(plugin->GetBusInfo(kAudio, kInput, 0, info));
  EXPECT_EQ(VST3TextToUtf8(info.name), "In");
  EXPECT_EQ(info.channelCount, 2);
  ASSERT_TRUE(plugin->GetBusInfo(kAudio, kOutput, 0, info));
  EXPECT_EQ(VST3TextToUtf8(info.name), "Out");

  struct Case {
    const char* name;
    SpeakerArrangement in, out;
    tresult expected;
  };
  const SpeakerArrangement forty = (1ull << 40) - 1;  // more channels than any bus takes
  const Case cases[] = {
      {"mono", kSpeakerArrMono, kSpeakerArrMono, kResultOk},
      {"stereo", kSpeakerArrStereo, kSpeakerArrStereo, kResultOk},
      {"forty channels", forty, forty, kResultFalse},
      {"no output channels", kSpeakerArrStereo, kSpeakerArrEmpty, kResultFalse},
      {"no input channels", kSpeakerArrEmpty, kSpeakerArrStereo, kResultFalse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plugin->SetBusArrangements({c.in}, {c.out}), c.expected);
    if (c.expected == kResultOk) {
      SpeakerArrangement arrangement = 0;
      ASSERT_EQ(plugin->Processor()->getBusArrangement(kInput, 0, arrangement), kResultOk);
      EXPECT_EQ(arrangement, c.in);
    }
  }
}

TEST_F(VST3Bundle, ParameterIdsFollowTheScheme) {
  const std::vector<ParameterInfo> parameters = plugin->Parameters();
  ASSERT_GE(parameters.size(), 131u);
  const size_t n = parameters.size() - 131;  // an effect: bypass and 130 controllers
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(parameters[i].id, ParamID(i));
    EXPECT_EQ(parameters[i].flags, ParameterInfo::kCanAutomate);
    EXPECT_FALSE(VST3TextToUtf8(parameters[i].title).empty()) << i;
  }
  EXPECT_EQ(parameters[n].id, 32767u);
  EXPECT_EQ(parameters[n].flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
  for (size_t k = 0; k < 130; ++k) EXPECT_EQ(parameters[n + 1 + k].id, ParamID(10000 + k));
}

TEST_F(VST3Bundle, StateRoundTripRestoresTheSettings) {
  std::vector<uint8_t> saved;
  ASSERT_EQ(plugin->GetState(saved), kResultOk);
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(plugin->SetState(std::vector<uint8_t>(300, 0x5A)), kResultFalse);

  const std::vector<ParameterInfo> parameters = plugin->Parameters();
  IEditController* controller = plugin->Controller();
  const bool hasHostParameter = !parameters.empty() && parameters[0].id == 0;
  if (hasHostParameter) {
    // Moves the first host parameter through a queue point, then restores.
    const double original = controller->getParamNormalized(0);
    auto changes = MakeVST3Object<YVST3ParameterChanges>();
    changes->AddPoint(0, 0, original < 0.5 ? 0.9 : 0.1);
    YVST3ProcessOptions options;
    options.inputChanges = changes.Get();
    ASSERT_EQ(plugin->Process(256, options), kResultOk);
    ASSERT_EQ(plugin->Process(256), kResultOk);
    ASSERT_NE(controller->getParamNormalized(0), original) << "the queue point did not reach the plug-in";
    ASSERT_EQ(plugin->SetState(saved), kResultOk);
    EXPECT_NEAR(controller->getParamNormalized(0), original, 1e-6);
  } else {
    ASSERT_EQ(plugin->SetState(saved), kResultOk);
  }
  // What was loaded saves as the same chunk.
  std::vector<uint8_t> again;
  ASSERT_EQ(plugin->GetState(again), kResultOk);
  EXPECT_EQ(again, saved);
}

TEST_F(VST3Bundle, StatesOfMoreModulesThanTheChainHoldsAreRefused) {
  // The product's chain has 6 rows of 16 cells and holds 4 modules: a state
  // with one module more than the cells, and one of 15,000 more entries
  // (5 KB compressed, inside the size bound), is refused before a module is
  // built, and the settings stay.
  std::vector<uint8_t> saved;
  ASSERT_EQ(plugin->GetState(saved), kResultOk);
  constexpr int32_t Cells = 6 * 16;
  for (const int32_t more : {Cells - 4 + 1, 15000}) {
    SCOPED_TRACE(more);
    EXPECT_EQ(plugin->SetState(ProductChunk::WithModuleEntries(saved, more, "SpectralDyn")), kResultFalse);
    std::vector<uint8_t> after;
    ASSERT_EQ(plugin->GetState(after), kResultOk);
    EXPECT_EQ(after, saved);
  }
}

TEST_F(VST3Bundle, StatesOfMoreLinksThanAStateMayHoldAreRefused) {
  // The product's macros and modulators hold 22 links: with 2048 more on one
  // macro the state passes the bound and is refused before a link is made,
  // and the settings stay; 100 more load.
  std::vector<uint8_t> saved;
  ASSERT_EQ(plugin->GetState(saved), kResultOk);
  EXPECT_EQ(plugin->SetState(
                ProductChunk::AddMacroLink(saved, ProductChunk::ToneMacro, ProductChunk::FollowerAttack, 2048)),
            kResultFalse);
  std::vector<uint8_t> after;
  ASSERT_EQ(plugin->GetState(after), kResultOk);
  EXPECT_EQ(after, saved);
  EXPECT_EQ(plugin->SetState(
                ProductChunk::AddMacroLink(saved, ProductChunk::ToneMacro, ProductChunk::FollowerAttack, 100)),
            kResultOk);
}

// The product's chunk, inflated by Python's zlib (not ours), is a YBX
// document rooted "Tarnwicksettings" that begins with "#" = 1 and carries
// "Version" 133376.
TEST_F(VST3Bundle, ChunkInflatesToTheSettingsDocument) {
  std::vector<uint8_t> saved;
  ASSERT_EQ(plugin->GetState(saved), kResultOk);
  if (std::system("python3 -c 'import zlib' 2>/dev/null") != 0) GTEST_SKIP() << "python3 with zlib is not available";
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tarnwick-bundle-chunk-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path chunkFile = dir / "chunk.bin", inflatedFile = dir / "chunk.ybx";
  {
    std::ofstream out(chunkFile, std::ios::binary);
    out.write(reinterpret_cast<const char*>(saved.data()), std::streamsize(saved.size()));
  }
  const std::string command =
      "python3 -c \"import sys,zlib; open(sys.argv[2],'wb').write(zlib.decompress(open(sys.argv[1],'rb').read()))\" "
      "'" +
      chunkFile.string() + "' '" + inflatedFile.string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(inflatedFile, std::ios::binary);
  const std::vector<unsigned char> inflated((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);

  YBuffer buffer(int64_t(inflated.size()));
  std::memcpy(buffer.GetData(), inflated.data(), inflated.size());
  YMemoryStream stream;
  stream.AttachBuffer(buffer);
  YXmlNode document;
  LoadFromStream(document, stream);
  EXPECT_EQ(Utf8Of(document.GetName()), "Tarnwicksettings");
  const YXmlAttribute* first = document.GetAttributes().GetFirst();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Utf8Of(YString(first->GetName().GetName())), "#");
  EXPECT_EQ(first->GetValue().GetInt(), 1);
  ASSERT_TRUE(document.HasAttribute(YHashedName::FromAscii("Version")));
  EXPECT_EQ(document.GetAttribute().GetInt(), 133376);
}

// Every public macro (automatable host parameter) set through the processing
// queue, the state saved and loaded into a second instance, which reads back
// the same values and saves the same chunk.
// The host's parameters before bypass and the controllers are the seven
// public macros, by name, with value texts; values the host sends reach them.
TEST_F(VST3Bundle, TheHostSeesAndSetsTheSevenMacros) {
  const char* names[] = {"Input gain", "Output gain", "Dry/Wet", "Super-charge", "Tone", "Anodize", "Magnetize"};
  const char* units[] = {"dB", "dB", "%", "%", "%", "%", "%"};
  const std::vector<ParameterInfo> parameters = plugin->Parameters();
  ASSERT_EQ(parameters.size(), 7u + 131u);
  IEditController* controller = plugin->Controller();
  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(VST3TextToUtf8(parameters[i].title), names[i]);
    EXPECT_EQ(parameters[i].flags, ParameterInfo::kCanAutomate);
    String128 low = {};
    String128 high = {};
    ASSERT_EQ(controller->getParamStringByValue(parameters[i].id, 0.0, low), kResultOk);
    ASSERT_EQ(controller->getParamStringByValue(parameters[i].id, 1.0, high), kResultOk);
    EXPECT_FALSE(VST3TextToUtf8(low).empty());
    EXPECT_NE(VST3TextToUtf8(low), VST3TextToUtf8(high));
    // The value text carries the unit ("-12.00 dB", "50.0%") and the
    // parameter none, so a host that shows both prints the unit once.
    EXPECT_EQ(VST3TextToUtf8(parameters[i].units), "");
    EXPECT_NE(VST3TextToUtf8(high).find(units[i]), std::string::npos) << VST3TextToUtf8(high);
    changes->AddPoint(parameters[i].id, 0, 0.2 + 0.1 * double(i));
  }
  // The bypass and the MIDI controllers have no units either.
  for (const ParameterInfo& info : parameters) EXPECT_EQ(VST3TextToUtf8(info.units), "") << info.id;
  YVST3ProcessOptions options;
  options.inputChanges = changes.Get();
  ASSERT_EQ(plugin->Process(256, options), kResultOk);
  ASSERT_EQ(plugin->Process(256), kResultOk);
  for (size_t i = 0; i < 7; ++i) {
    const double expected = 0.2 + 0.1 * double(i);
    const int32 steps = parameters[i].stepCount;
    const double stepped = steps > 0 ? std::round(expected * steps) / steps : expected;
    EXPECT_NEAR(controller->getParamNormalized(parameters[i].id), stepped, 1e-6) << names[i];
  }
}

TEST_F(VST3Bundle, EveryMacroSurvivesTheStateInASecondInstance) {
  IEditController* controller = plugin->Controller();
  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  std::vector<ParamID> macros;
  std::vector<std::string> titles;
  for (const ParameterInfo& info : plugin->Parameters()) {
    const int32 excluded = ParameterInfo::kIsReadOnly | ParameterInfo::kIsBypass | ParameterInfo::kIsProgramChange;
    if ((info.flags & ParameterInfo::kCanAutomate) == 0 || (info.flags & excluded) != 0 || info.id >= 10000) continue;
    double value = 0.15 + 0.1 * double(macros.size() % 8);
    if (info.stepCount > 0) value = std::round(value * info.stepCount) / info.stepCount;
    changes->AddPoint(info.id, 0, value);
    macros.push_back(info.id);
    titles.push_back(VST3TextToUtf8(info.title));
  }
  ASSERT_FALSE(macros.empty()) << "the product publishes its macros";
  YVST3ProcessOptions options;
  options.inputChanges = changes.Get();
  ASSERT_EQ(plugin->Process(256, options), kResultOk);
  ASSERT_EQ(plugin->Process(256), kResultOk);
  std::vector<double> values;
  for (ParamID id : macros) values.push_back(controller->getParamNormalized(id));
  std::vector<uint8_t> saved;
  ASSERT_EQ(plugin->GetState(saved), kResultOk);

  std::unique_ptr<YVST3TestPlugin> second = host.CreatePlugin(host.Classes()[0].cid);
  ASSERT_TRUE(second) << host.LastError();
  ASSERT_EQ(second->SetupProcessing(48000.0, 256), kResultOk);
  ASSERT_EQ(second->SetActive(true), kResultOk);
  ASSERT_EQ(second->SetState(saved), kResultOk);
  for (size_t i = 0; i < macros.size(); ++i) {
    EXPECT_NEAR(second->Controller()->getParamNormalized(macros[i]), values[i], 1e-6) << titles[i];
  }
  std::vector<uint8_t> again;
  ASSERT_EQ(second->GetState(again), kResultOk);
  // The first instance reached its module settings through ramps, whose last
  // step may differ from the target in the final bits, and the spectral
  // dynamics store the transfer curve drawn from them; from the loaded state
  // on, saving and loading give the same bytes.
  std::unique_ptr<YVST3TestPlugin> third = host.CreatePlugin(host.Classes()[0].cid);
  ASSERT_TRUE(third) << host.LastError();
  ASSERT_EQ(third->SetupProcessing(48000.0, 256), kResultOk);
  ASSERT_EQ(third->SetActive(true), kResultOk);
  ASSERT_EQ(third->SetState(again), kResultOk);
  std::vector<uint8_t> last;
  ASSERT_EQ(third->GetState(last), kResultOk);
  EXPECT_EQ(last, again);
  ASSERT_EQ(third->SetActive(false), kResultOk);
  ASSERT_EQ(second->SetActive(false), kResultOk);
}

// The plug-in's own bypass state, as the controller describes it.
std::string PluginBypassText(IEditController* controller) {
  String128 text = {};
  if (controller->getParamStringByValue(32767, 0.0, text) != kResultOk) return "?";
  return VST3TextToUtf8(text);
}

TEST_F(VST3Bundle, BypassSetOnTheControllerReadsBackAtOnce) {
  IEditController* controller = plugin->Controller();
  ASSERT_EQ(controller->setParamNormalized(32767, 1.0), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(32767), 1.0) << "before any block has run";
  EXPECT_EQ(PluginBypassText(controller), "On") << "the plug-in takes it at once";

  // The host sends the same change with the next block; nothing more changes.
  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  changes->AddPoint(32767, 0, 1.0);
  YVST3ProcessOptions options;
  options.inputChanges = changes.Get();
  ASSERT_EQ(plugin->Process(256, options), kResultOk);
  EXPECT_EQ(PluginBypassText(controller), "On");
  EXPECT_EQ(controller->getParamNormalized(32767), 1.0);
}

TEST_F(VST3Bundle, CallWithoutSamplesOrBuffersAppliesABypassPoint) {
  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  changes->AddPoint(32767, 0, 1.0);
  YVST3ProcessOptions options;
  options.inputChanges = changes.Get();
  options.withoutAudio = true;
  ASSERT_EQ(plugin->Process(0, options), kResultOk);
  EXPECT_EQ(PluginBypassText(plugin->Controller()), "On");
  EXPECT_EQ(plugin->Controller()->getParamNormalized(32767), 1.0);

  // Switched off the same way.
  auto off = MakeVST3Object<YVST3ParameterChanges>();
  off->AddPoint(32767, 0, 0.0);
  options.inputChanges = off.Get();
  ASSERT_EQ(plugin->Process(0, options), kResultOk);
  EXPECT_EQ(PluginBypassText(plugin->Controller()), "Off");
}

TEST_F(VST3Bundle, BypassSurvivesAPreset) {
  IEditController* controller = plugin->Controller();
  // The host switches bypass on and on the plug-in, saves a preset, switches
  // it off, and loads the preset back as hosts do: component, then controller.
  auto switchTo = [&](double value) {
    ASSERT_EQ(controller->setParamNormalized(32767, value), kResultOk);
    auto changes = MakeVST3Object<YVST3ParameterChanges>();
    changes->AddPoint(32767, 0, value);
    YVST3ProcessOptions options;
    options.inputChanges = changes.Get();
    ASSERT_EQ(plugin->Process(256, options), kResultOk);
  };
  switchTo(1.0);
  std::vector<uint8_t> preset;
  ASSERT_EQ(plugin->GetState(preset), kResultOk);
  switchTo(0.0);
  ASSERT_EQ(PluginBypassText(controller), "Off");
  ASSERT_EQ(controller->setParamNormalized(32767, 0.0), kResultOk);

  ASSERT_EQ(plugin->SetState(preset), kResultOk);
  auto again = MakeVST3Object<YVST3MemoryStream>(preset);
  controller->setComponentState(again.Get());  // one object: nothing more to take
  EXPECT_EQ(controller->getParamNormalized(32767), 1.0);
  EXPECT_EQ(PluginBypassText(controller), "On") << "the component is bypassed too";
}

TEST_F(VST3Bundle, AudioPassesThroughDelayedByTheLatency) {
  // The chain's spectral analysis sets the latency: at most a second.
  const uint32_t latency = plugin->Processor()->getLatencySamples();
  ASSERT_GT(latency, 0u);
  ASSERT_LT(latency, 48000u);
  // With "Dry/Wet" and "Magnetize" at 0 the chain leaves the signal alone;
  // the host sets them with the first block.
  IEditController* controller = plugin->Controller();
  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  for (const ParameterInfo& info : plugin->Parameters()) {
    const std::string title = VST3TextToUtf8(info.title);
    if (title != "Dry/Wet" && title != "Magnetize") continue;
    ASSERT_EQ(controller->setParamNormalized(info.id, 0.0), kResultOk);
    changes->AddPoint(info.id, 0, 0.0);
  }
  ASSERT_EQ(changes->getParameterCount(), 2);
  const int32_t block = 256;
  std::vector<float> left, right;
  for (int32_t b = 0; b * block < int32_t(latency) + 2 * block; ++b) {
    for (int32_t c = 0; c < 2; ++c) {
      float* in = plugin->Input(0, c);
      for (int32_t i = 0; i < block; ++i) in[i] = 0.0f;
      if (b == 0) in[0] = 0.5f, in[1] = -0.25f;
    }
    YVST3ProcessOptions options;
    if (b == 0) options.inputChanges = changes.Get();
    ASSERT_EQ(plugin->Process(block, options), kResultOk);
    left.insert(left.end(), plugin->Output(0, 0), plugin->Output(0, 0) + block);
    right.insert(right.end(), plugin->Output(0, 1), plugin->Output(0, 1) + block);
  }
  for (size_t i = 0; i < left.size(); ++i) {
    const float expected = i == latency ? 0.5f : (i == latency + 1 ? -0.25f : 0.0f);
    ASSERT_NEAR(left[i], expected, 1e-6) << "sample " << i << " (latency " << latency << ")";
    ASSERT_NEAR(right[i], expected, 1e-6) << "sample " << i;
  }
}

// ---------------------------------------------------------------------------
// ardour's headless scanner, a host nobody here wrote

// The sanitizer runtimes a foreign program needs to load our sanitized
// library; empty when the library is built without them.
std::string SanitizerPreload() {
#if defined(__SANITIZE_ADDRESS__) && defined(TARNWICK_ASAN_RUNTIME) && defined(TARNWICK_UBSAN_RUNTIME)
  return std::string(TARNWICK_ASAN_RUNTIME) + ":" + TARNWICK_UBSAN_RUNTIME;
#else
  return std::string();
#endif
}

// Exit code of the wrapper below when it ended the scanner after the scan.
constexpr int32_t EndedAfterScan = 77;

// Under the sanitizers the scanner gets their runtimes preloaded. With the
// address sanitizer's runtime preloaded, the scanner never ends: at exit,
// libp11-kit's destructor waits for glibc's locale lock, whose reader count
// is found broken (Debian's own bundles do the same). This wrapper lets the
// scanner finish its scan and write its cache, gives it three seconds to end
// by itself, then ends it and answers EndedAfterScan. A scanner that never
// reports its cache is ended after a minute with the code 124.
std::string WriteScannerWrapper(const std::filesystem::path& folder, const std::string& preload) {
  const std::filesystem::path script = folder / "ardour-vst3-scanner";
  std::ofstream out(script);
  out << "#!/bin/sh\n"
      << "log=\"" << (folder / "scan.log").string() << "\"\n"
      << "LD_PRELOAD=\"" << preload << "\" ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 \""
      << kArdourVST3Scanner << "\" \"$@\" >\"$log\" 2>&1 &\n"
      << "pid=$!\n"
      << "n=0; after=0\n"
      << "while kill -0 $pid 2>/dev/null; do\n"
      << "  if grep -q 'Saved VST3 plugin cache' \"$log\"; then after=$((after+1)); fi\n"
      << "  if [ $after -gt 30 ]; then kill -KILL $pid; wait $pid; cat \"$log\"; exit " << EndedAfterScan << "; fi\n"
      << "  n=$((n+1)); if [ $n -gt 600 ]; then kill -KILL $pid; wait $pid; cat \"$log\"; exit 124; fi\n"
      << "  sleep 0.1\n"
      << "done\n"
      << "wait $pid; status=$?; cat \"$log\"; exit $status\n";
  out.close();
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script.string();
}

// ---- the GUI tick without an editor ----
// No editor is ever opened here: the library's own tick thread does the GUI
// side's work. Timings are only bounded generously (sanitizers and a busy
// machine are slow); the tick itself comes every TouchTimerPeriod.

// Named, not anonymous: the test sources are compiled in batches.
namespace BundleTick {

// Only a hang reaches it: on a loaded two-core machine the sanitized chain
// and the tick thread share the cores.
constexpr auto TickWaitLimit = std::chrono::seconds(60);

void FillInputs(YVST3TestPlugin& plugin, float amplitude, int64_t& phase) {
  for (int32_t c = 0; c < plugin.InputChannels(0); ++c)
    for (int32_t i = 0; i < 256; ++i) plugin.Input(0, c)[i] = amplitude * float(std::sin(0.05 * double(phase + i)));
  phase += 256;
}

bool HasLatencyRestart(const YVST3ComponentHandler& handler) {
  for (const YVST3ComponentHandler::Call& call : handler.Calls())
    if (call.kind == YVST3ComponentHandler::Kind::Restart && (call.flags & kLatencyChanged) != 0) return true;
  return false;
}

// A state whose chain holds one more spectral module raises the latency; the
// state before it lowers it again. Each change restarts the host once with
// the latency flag, and getLatencySamples answers the new latency.
TEST_F(VST3Bundle, AStateRaisingOrLoweringTheLatencyRestartsTheHostOnce) {
  const uint32 latency = plugin->Processor()->getLatencySamples();
  ASSERT_GT(latency, 0u) << "the spectral dynamics bring latency";
  std::vector<uint8_t> original;
  ASSERT_EQ(plugin->GetState(original), kResultOk);
  const std::vector<uint8_t> longer =
      ProductChunk::WithModuleAt(original, ProductChunk::FreeColumn, ProductChunk::SpectralModule);
  uint32 raised = 0;
  for (const bool up : {true, false, true, false}) {
    SCOPED_TRACE(up ? "raised" : "lowered");
    host.Handler()->Clear();
    ASSERT_EQ(plugin->SetState(up ? longer : original), kResultOk);
    int32_t restarts = 0;
    for (const YVST3ComponentHandler::Call& call : host.Handler()->Calls())
      if (call.kind == YVST3ComponentHandler::Kind::Restart && (call.flags & kLatencyChanged) != 0) ++restarts;
    EXPECT_EQ(restarts, 1);
    const uint32 now = plugin->Processor()->getLatencySamples();
    if (up) {
      EXPECT_GT(now, latency);
      if (raised == 0) raised = now;
    }
    EXPECT_EQ(now, up ? raised : latency);
  }
}

// "Tone", given a link to the follower's attack as a user makes one, moves
// inside a block: the block meets a new timing, skips the detection and asks
// for the detector; the tick prepares it and the follower measures again.
TEST_F(VST3Bundle, WithoutAnEditorTheTickPreparesTheDetectorABlockAskedFor) {
  std::vector<uint8_t> saved;
  ASSERT_EQ(plugin->GetState(saved), kResultOk);
  ASSERT_EQ(plugin->SetState(ProductChunk::AddMacroLink(saved, ProductChunk::ToneMacro, ProductChunk::FollowerAttack)),
            kResultOk);
  int64_t phase = 0;
  FillInputs(*plugin, 0.0f, phase);
  for (int32_t k = 0; k < 8; ++k) ASSERT_EQ(plugin->Process(256), kResultOk);
  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  changes->AddPoint(ProductChunk::ToneIndex, 0, 0.9);
  YVST3ProcessOptions options;
  options.inputChanges = changes.Get();
  ASSERT_EQ(plugin->Process(256, options), kResultOk);
  std::vector<uint8_t> state;
  ASSERT_EQ(plugin->GetState(state), kResultOk);
  ASSERT_LT(ProductChunk::FollowerDrivenValue(state), 0.01) << "silence leaves the follower at its floor";

  const auto start = std::chrono::steady_clock::now();
  double value = 0.0;
  while (std::chrono::steady_clock::now() - start < TickWaitLimit) {
    FillInputs(*plugin, 0.8f, phase);
    ASSERT_EQ(plugin->Process(256), kResultOk);
    ASSERT_EQ(plugin->GetState(state), kResultOk);
    value = ProductChunk::FollowerDrivenValue(state);
    if (value > 0.1) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  RecordProperty(
      "milliseconds",
      int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
  EXPECT_GT(value, 0.1) << "the follower never measured the signal: nothing prepared the detector it asked for";
}

// Switching the chain's spectral dynamics off ("Tone", linked to its slot
// switch, moved inside a block) drops its latency; the block hands the
// refresh to the tick, which tells the host from the host's UI thread: in the
// host's next call on it (here a value read between blocks, as a host's
// display makes).
TEST_F(VST3Bundle, WithoutAnEditorTheTickReportsALatencyChange) {
  std::vector<uint8_t> saved;
  ASSERT_EQ(plugin->GetState(saved), kResultOk);
  ASSERT_EQ(plugin->SetState(
                ProductChunk::AddMacroLink(saved, ProductChunk::ToneMacro, ProductChunk::SpectralDynamicsEnabled)),
            kResultOk);
  for (int32_t k = 0; k < 4; ++k) ASSERT_EQ(plugin->Process(256), kResultOk);
  const uint32 before = plugin->Processor()->getLatencySamples();
  ASSERT_GT(before, 0u) << "the spectral dynamics bring latency";
  host.Handler()->Clear();

  auto changes = MakeVST3Object<YVST3ParameterChanges>();
  changes->AddPoint(ProductChunk::ToneIndex, 0, 0.05);
  YVST3ProcessOptions options;
  options.inputChanges = changes.Get();
  ASSERT_EQ(plugin->Process(256, options), kResultOk);
  const auto start = std::chrono::steady_clock::now();
  bool reported = false;
  while (!reported && std::chrono::steady_clock::now() - start < TickWaitLimit) {
    ASSERT_EQ(plugin->Process(256), kResultOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A host playing automation hands the values to the controller as well:
    // the plug-in's turn on the host's UI thread (never a getter).
    plugin->Controller()->setParamNormalized(ProductChunk::ToneIndex, 0.05);
    // A restart the state's load left pending may come first: wait for the
    // latency to drop as well.
    reported = HasLatencyRestart(*host.Handler()) && plugin->Processor()->getLatencySamples() < before;
  }
  RecordProperty(
      "milliseconds",
      int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
  EXPECT_TRUE(reported) << "no restart with the latency flag reached the host";
  EXPECT_LT(plugin->Processor()->getLatencySamples(), before);
  for (const YVST3ComponentHandler::Call& call : host.Handler()->Calls())
    EXPECT_EQ(call.thread, std::this_thread::get_id()) << "a handler call from another thread";
}

// The tick thread lives with the instances: it runs while one exists and is
// gone (joined) once the last one is released.
TEST(VST3BundleTick, TheLastInstanceGoingStopsTheTickThread) {
  if (!RequireProductBundle()) GTEST_SKIP() << "reported above as a failure";
  KeepLibraryLoaded();
  YVST3TestHost host;
  ASSERT_TRUE(host.LoadBundle(BundlePath())) << host.LastError();
  const std::set<std::string> before = ProductChunk::ThreadsOfProcess();
  std::unique_ptr<YVST3TestPlugin> first = host.CreatePlugin(host.Classes()[0].cid);
  std::unique_ptr<YVST3TestPlugin> second = host.CreatePlugin(host.Classes()[0].cid);
  ASSERT_TRUE(first && second) << host.LastError();
  ASSERT_EQ(first->SetupProcessing(48000.0, 256), kResultOk);
  ASSERT_EQ(first->SetActive(true), kResultOk);
  ASSERT_EQ(first->Process(256), kResultOk);
  EXPECT_GT(ProductChunk::ThreadsOfProcess().size(), before.size()) << "no tick thread runs";

  first.reset();
  second.reset();
  const std::set<std::string> left = ProductChunk::ThreadsLeftSince(before, TickWaitLimit);
  EXPECT_TRUE(left.empty()) << left.size() << " thread(s) started for the instances outlived them";
}

}  // namespace BundleTick

TEST(VST3BundleArdour, ScannerAcceptsTheBundleAndReportsTheClass) {
  if (!RequireProductBundle()) return;
  KeepLibraryLoaded();
  const std::string preload = SanitizerPreload();
  std::string scanner = kArdourVST3Scanner;
  std::filesystem::path folder;
  if (!preload.empty()) {
    std::error_code error;
    folder = std::filesystem::temp_directory_path(error) / ("tarnwick-vst3-scan-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder, error);
    scanner = WriteScannerWrapper(folder, preload);
  }
  const ArdourScanResult scan = RunArdourScanner(scanner, BundlePath());
  if (!folder.empty()) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  ASSERT_TRUE(scan.started) << scan.error;
  if (!preload.empty() && scan.exitCode == EndedAfterScan) {
    std::cout << "[ note ] ardour's scanner was ended after its scan (it hangs at exit with the address "
                 "sanitizer preloaded); its cache file is checked\n";
  } else {
    ASSERT_EQ(scan.exitCode, 0) << scan.error;
  }
  ASSERT_EQ(scan.plugins.size(), 1u) << scan.error << "\n" << scan.cacheText;
  const ArdourPluginInfo& found = scan.plugins[0];
  EXPECT_EQ(found.identifier, Hex(YVST3ClassId));
  EXPECT_EQ(found.name, "Tarnwick");
  EXPECT_EQ(found.vendor, "Corvane");
  EXPECT_EQ(found.category, "Fx");
  EXPECT_EQ(found.Attribute("sdk-version"), "VST 3.6.5");
  EXPECT_EQ(found.inputs, 2);
  EXPECT_EQ(found.outputs, 2);
}

}  // namespace
