// The product as a host runs it: the built VST 3 bundle loaded by our test
// host (dlopen, module entry, factory, component and controller, set-up,
// activation) and driven through IAudioProcessor::process with the host's
// ProcessData, parameter-change lists, event lists and transport every block,
// 48 kHz stereo pink noise at about -18 dBFS.
//
// BundleShareOfACore: blocks of 32 to 4096 samples through each kernel build
// the processor runs, the bundle and the in-process path
// (YAudioPluginInterface::ProcessAudio through the tests' host) taking turns
// a tenth of a second of audio at a time, so that a drift of the machine's
// speed moves both alike. `bundle_pct` and `in_process_pct` are the shares of
// one core each takes to keep up in real time (the thread's processor time
// over the audio's duration); `adapter_pct` is the
// difference. At the end the program prints the table per build with the
// fixed cost per block: (share at 32 - share at 4096) x the 32-sample
// block's period.
//
// BundleBlockModes: blocks of 32 to 4096 samples called three ways, in
// turns of a tenth of a second of audio each: back to back (`back_to_back_pct`),
// paced (`paced_pct`: each block started at its deadline at 48 kHz on this
// thread, which sleeps between blocks, as a host's audio thread; SCHED_FIFO
// where the process may raise itself, `fifo` 1, best effort otherwise) and
// cold (`cold_pct`: a pass over a 64 MB buffer between blocks, so that the
// block finds none of its data in the caches). Each is the thread's
// processor time over its blocks' audio duration, measured around each
// process call alike; `paced_ratio` and `cold_ratio` are the two over back
// to back. Where the three-band peer is installed (PeerBundle), it runs in
// the same host beside the product, its three bands on, with a back-to-back
// and a paced turn after each of the product's (`peer_back_to_back_pct`,
// `peer_paced_pct`, `peer_paced_ratio`); `back_to_back_over_peer` and
// `paced_over_peer` are the product's shares over the peer's. Without it the
// case says why in its label and has no peer counters.
//
// BundleBypassedShareOfACore: 512-sample blocks with the host's bypass on,
// after the switch's crossfade: what the product costs while it only delays
// its input by its latency.
//
// BundleHostListsPerBlock: what the host's parameter lists cost a 32-sample
// block: empty, a point on one macro, or a point on each of the 130
// MIDI-controller parameters, in every block.
//
// BundleInstances: N instances of the bundle in one process, fed the same
// noise and called one after the other on one thread in 128-sample blocks,
// as the tracks of one session. After a second of warm-up, over 2000
// blocks: the median, 99th percentile and longest time of the whole round
// of N calls, in microseconds and as a share of the block's period
// (2.67 ms), and the rounds over the period; the same of the thread's
// processor time (`cpu_`). `paced` 0 runs the rounds back to back; 1 starts
// each at its deadline on a SCHED_FIFO thread (where permitted: `fifo`), as
// a host's audio thread does, so every round finds the caches as the sleep
// left them; a round that ends after the next deadline is an overrun.
//
// The bundle's kernel table is its own (the library exports nothing but its
// entry points), so a build is bound inside the bundle through its symbol
// table: without one (a stripped library) the bundle runs the processor's
// own build and the benchmark says so.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <elf.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include "BenchSmoke.h"
#include "TestSignals.h"
#include "YVST3TestHost.h"
#include "core/YCpuLevel.h"
#include "kernels/KernelTable.h"
#include "product/ProductTestSupport.h"  // the tests' in-process host

#ifndef TARNWICK_VST3_BUNDLE
#define TARNWICK_VST3_BUNDLE ""
#endif

using namespace YVST3;

namespace {

constexpr double SampleRate = 48000.0;
constexpr const char* CannotRun = "this processor cannot run the build";

const char* BuildName(KernelBuild build) {
  return build == KernelBuild::Avx512 ? "AVX-512" : build == KernelBuild::Avx2 ? "AVX2" : "SSE2";
}

// ---- the bundle's library ----

// The address of a local function of a loaded library, from its ELF symbol
// table (read from the file; the dynamic table holds only the exports).
void* FindLocalFunction(const std::string& libraryPath, void* loadedSymbol, const char* mangledName) {
  Dl_info info{};
  if (dladdr(loadedSymbol, &info) == 0 || info.dli_fbase == nullptr) return nullptr;
  std::ifstream file(libraryPath, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < sizeof(Elf64_Ehdr)) return nullptr;
  Elf64_Ehdr header;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return nullptr;
  const auto section = [&](size_t index) {
    Elf64_Shdr s{};
    const size_t at = size_t(header.e_shoff) + index * sizeof(Elf64_Shdr);
    if (index < header.e_shnum && at + sizeof s <= bytes.size()) std::memcpy(&s, bytes.data() + at, sizeof s);
    return s;
  };
  for (size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr symbols = section(i);
    if (symbols.sh_type != SHT_SYMTAB || symbols.sh_entsize != sizeof(Elf64_Sym)) continue;
    const Elf64_Shdr names = section(symbols.sh_link);
    if (names.sh_offset + names.sh_size > bytes.size() || symbols.sh_offset + symbols.sh_size > bytes.size()) continue;
    for (size_t s = 0; s < symbols.sh_size / sizeof(Elf64_Sym); ++s) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, bytes.data() + symbols.sh_offset + s * sizeof symbol, sizeof symbol);
      if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_value == 0 || symbol.st_name >= names.sh_size)
        continue;
      const char* name = bytes.data() + names.sh_offset + symbol.st_name;
      if (std::strncmp(name, mangledName, size_t(names.sh_size - symbol.st_name)) == 0)
        return static_cast<char*>(info.dli_fbase) + symbol.st_value;
    }
  }
  return nullptr;
}

// The bundle's library, loaded once for the program (as the host tests keep
// it: the framework's process-wide pools live until the process ends), and
// its own BindKernelBuild.
struct BundleLibrary {
  bool Loaded = false;
  bool (*Bind)(KernelBuild) = nullptr;

  static BundleLibrary& Get() {
    static BundleLibrary library;
    return library;
  }

 private:
  BundleLibrary() {
    const std::string path = YVST3Module::FindLibrary(TARNWICK_VST3_BUNDLE);
    if (path.empty()) return;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) return;
    Loaded = true;
    if (void* entry = dlsym(handle, "GetPluginFactory"))
      Bind =
          reinterpret_cast<bool (*)(KernelBuild)>(FindLocalFunction(path, entry, "_Z15BindKernelBuild11KernelBuild"));
  }
};

// Binds `build` in this program's kernel table and the bundle's for the
// scope, and the processor's own build again after it. Ok is false when the
// processor cannot run the build.
struct BoundBuild {
  bool Ok = false;
  explicit BoundBuild(KernelBuild build) {
    Ok = BindKernelBuild(build);
    if (Ok && BundleLibrary::Get().Bind != nullptr) Ok = BundleLibrary::Get().Bind(build);
  }
  ~BoundBuild() {
    const KernelBuild own = SelectKernelBuild(GetCpuLevel());
    BindKernelBuild(own);
    if (BundleLibrary::Get().Bind != nullptr) BundleLibrary::Get().Bind(own);
  }
};

// ---- the signal ----

// Ten seconds of stereo pink noise (the right channel a third of the way
// on), read block by block in a ring; the side chain is silent.
class NoiseRing {
 public:
  explicit NoiseRing(int32_t blockLength)
      : block(size_t(blockLength)),
        length(size_t(10 * SampleRate) / block * block),
        noise(2, PinkNoise(length)),
        silence(block, 0.0f) {
    std::rotate(noise[1].begin(), noise[1].begin() + ptrdiff_t(length / 3), noise[1].end());
  }
  const float* Channel(int32_t c) const { return c < 2 ? noise[size_t(c)].data() + position : silence.data(); }
  void Advance() { position = (position + block) % length; }

 private:
  size_t block, length, position = 0;
  std::vector<std::vector<float>> noise;
  std::vector<float> silence;
};

// ---- one instance of the bundle ----

// Component and controller made by the test host, set up for real-time
// blocks at 48 kHz, active and processing. Each block passes ProcessData
// as hosts build it: every bus, empty input and output parameter-change
// lists and event lists (the host's own objects, cleared before each call),
// and the transport playing at 120 BPM.
class BundleInstance {
 public:
  // The product's bundle, or another plug-in's (the peer below) run the
  // same way.
  BundleInstance(int32_t blockLength, std::string& error, const std::string& bundlePath = TARNWICK_VST3_BUNDLE)
      : block(blockLength) {
    const bool product = bundlePath == TARNWICK_VST3_BUNDLE;
    if ((product && !BundleLibrary::Get().Loaded) || !host.LoadBundle(bundlePath) || host.Classes().empty()) {
      error = "the bundle '" + bundlePath + "' does not load: " + host.LastError();
      return;
    }
    // The processor's class (a factory may list its controller's first).
    const YVST3ClassInfo* processorClass = host.FindClass(kVstAudioEffectClass);
    plugin = host.CreatePlugin(processorClass != nullptr ? processorClass->cid : host.Classes()[0].cid);
    if (!plugin || plugin->SetupProcessing(SampleRate, blockLength, kRealtime) != kResultOk ||
        plugin->SetActive(true) != kResultOk) {
      error = "the plug-in of '" + bundlePath + "' does not start: " + host.LastError();
      plugin.reset();
      return;
    }
    plugin->SetProcessing(true);
    for (const ParameterInfo& info : plugin->Parameters()) {
      if ((info.flags & ParameterInfo::kIsBypass) != 0) bypassId = int64_t(info.id);
    }
    for (BusDirection direction : {kInput, kOutput}) {
      auto& buses = direction == kInput ? inputs : outputs;
      auto& pointers = direction == kInput ? inputPointers : outputPointers;
      buses.resize(size_t(plugin->BusCount(kAudio, direction)));
      pointers.resize(buses.size());
      for (size_t b = 0; b < buses.size(); ++b) {
        const int32_t channels = direction == kInput ? plugin->InputChannels(int32_t(b))
                                                     : plugin->OutputChannels(int32_t(b));
        pointers[b].resize(size_t(std::max(channels, 0)));
        for (int32_t c = 0; c < channels; ++c) {
          pointers[b][size_t(c)] = direction == kInput ? plugin->Input(int32_t(b), c) : plugin->Output(int32_t(b), c);
        }
        buses[b] = AudioBusBuffers{};
        buses[b].numChannels = int32_t(pointers[b].size());
        buses[b].channelBuffers32 = pointers[b].empty() ? nullptr : pointers[b].data();
      }
    }
  }
  ~BundleInstance() { plugin.reset(); }

  bool Ready() const { return plugin != nullptr; }
  int64_t BypassId() const { return bypassId; }
  // The parameters the host lists, with their ids and titles.
  std::vector<ParameterInfo> Parameters() const { return plugin->Parameters(); }
  uint32_t Latency() const { return plugin->Processor()->getLatencySamples(); }

  // One point for a parameter at the start of the next block.
  void ChangeParameter(ParamID id, double value) { pendingChanges->AddPoint(id, 0, value); }
  // A value set as a host sets it from its own controls: the controller's
  // copy now, and the processor's in the next block.
  void SetParameter(ParamID id, double value) {
    if (plugin->Controller() != nullptr) plugin->Controller()->setParamNormalized(id, value);
    ChangeParameter(id, value);
  }

  // One block: the main bus reads the ring's channels in place (as a host
  // passes its track's buffers); any other input bus reads silence.
  void Process(const NoiseRing& signal) {
    for (size_t b = 0; b < inputPointers.size(); ++b) {
      for (size_t c = 0; c < inputPointers[b].size(); ++c)
        inputPointers[b][c] = const_cast<float*>(signal.Channel(b == 0 ? int32_t(c) : 2));
    }
    ProcessContext transport = MakeVST3Transport(SampleRate, position, 120.0, true);
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = block;
    data.numInputs = int32_t(inputs.size());
    data.numOutputs = int32_t(outputs.size());
    data.inputs = inputs.empty() ? nullptr : inputs.data();
    data.outputs = outputs.empty() ? nullptr : outputs.data();
    data.inputParameterChanges = pendingChanges.Get();
    data.outputParameterChanges = outputChanges.Get();
    data.inputEvents = inputEvents.Get();
    data.outputEvents = outputEvents.Get();
    data.processContext = &transport;
    plugin->Processor()->process(data);
    pendingChanges->Clear();
    outputChanges->Clear();
    outputEvents->Clear();
    position += block;
  }
  const float* Output(int32_t channel) const { return outputPointers[0][size_t(channel)]; }

 private:
  // The host outlives the plug-in: declared first, it goes last.
  YVST3TestHost host{u"bench_hosts"};
  std::unique_ptr<YVST3TestPlugin> plugin;
  int32_t block;
  int64_t position = 0;
  int64_t bypassId = -1;
  std::vector<AudioBusBuffers> inputs, outputs;
  std::vector<std::vector<float*>> inputPointers, outputPointers;
  YVST3Ptr<YVST3ParameterChanges> pendingChanges = MakeVST3Object<YVST3ParameterChanges>();
  YVST3Ptr<YVST3ParameterChanges> outputChanges = MakeVST3Object<YVST3ParameterChanges>();
  YVST3Ptr<YVST3EventList> inputEvents = MakeVST3Object<YVST3EventList>();
  YVST3Ptr<YVST3EventList> outputEvents = MakeVST3Object<YVST3EventList>();
};

// The same product in-process, through the tests' host.
class InProcessInstance {
 public:
  explicit InProcessInstance(int32_t blockLength) : block(blockLength), out(4, std::vector<float>(size_t(block))) {
    AttachProduct(host, SampleRate, blockLength);
    for (auto& channel : out) outputs.push_back(channel.data());
  }
  void Process(const NoiseRing& signal) {
    float* inputs[4];
    for (int32_t c = 0; c < 4; ++c) inputs[c] = const_cast<float*>(signal.Channel(c));
    host.ProcessAudio(inputs, outputs.data(), block);
  }

 private:
  ProductTestHost host;
  int32_t block;
  std::vector<std::vector<float>> out;
  std::vector<float*> outputs;
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time this thread has used: the shares of a core count the
// time spent processing, not the time another program held the core (the
// clock is read once per turn of many blocks).
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// ---- the table printed at the end ----

struct Share {
  double Bundle = 0.0, InProcess = 0.0;
};
std::map<std::pair<int, int32_t>, Share>& Shares() {
  static std::map<std::pair<int, int32_t>, Share> shares;
  return shares;
}

void PrintShares() {
  if (Shares().empty()) return;
  std::printf("\n%% of one core, 48 kHz stereo pink noise (bundle / in-process / adapter):\n");
  std::printf("%-8s %22s %22s %22s %22s %12s\n", "build", "32", "64", "512", "4096", "fixed us");
  for (KernelBuild build : {KernelBuild::Sse2, KernelBuild::Avx2, KernelBuild::Avx512}) {
    std::string row;
    bool any = false;
    for (int32_t block : {32, 64, 512, 4096}) {
      char cell[64] = "-";
      const auto found = Shares().find({int(build), block});
      if (found != Shares().end()) {
        any = true;
        const Share& s = found->second;
        std::snprintf(cell, sizeof cell, "%.2f / %.2f / %+.2f", s.Bundle, s.InProcess, s.Bundle - s.InProcess);
      }
      char padded[64];
      std::snprintf(padded, sizeof padded, " %22s", cell);
      row += padded;
    }
    if (!any) continue;
    const auto at32 = Shares().find({int(build), 32});
    const auto at4096 = Shares().find({int(build), 4096});
    char fixed[64] = "-";
    if (at32 != Shares().end() && at4096 != Shares().end()) {
      const double period = 32.0 / SampleRate * 1e6;
      std::snprintf(fixed, sizeof fixed, "%.2f / %.2f", (at32->second.Bundle - at4096->second.Bundle) / 100.0 * period,
                    (at32->second.InProcess - at4096->second.InProcess) / 100.0 * period);
    }
    std::printf("%-8s%s %12s\n", BuildName(build), row.c_str(), fixed);
  }
}

// ---- the benchmarks ----

void BundleShareOfACore(benchmark::State& state) {
  const int32_t blockLength = int32_t(state.range(0));
  const auto build = KernelBuild(state.range(1));
  const BoundBuild bound(build);
  if (!bound.Ok) {
    state.SkipWithError(CannotRun);
    return;
  }
  if (BundleLibrary::Get().Bind == nullptr && build != SelectKernelBuild(GetCpuLevel())) {
    state.SkipWithError("the bundle's library has no symbol table: it runs the processor's own build only");
    return;
  }
  std::string error;
  BundleInstance bundle(blockLength, error);
  if (!bundle.Ready()) {
    state.SkipWithError(error.c_str());
    return;
  }
  InProcessInstance inProcess(blockLength);
  NoiseRing bundleSignal(blockLength), inProcessSignal(blockLength);
  // A second of warm-up each: look-ahead lines filled, detectors settled.
  const int32_t second = int32_t(SampleRate) / blockLength;
  for (int32_t b = 0; b < second; ++b, bundleSignal.Advance(), inProcessSignal.Advance()) {
    bundle.Process(bundleSignal);
    inProcess.Process(inProcessSignal);
  }

  // Turns of at least a tenth of a second of audio and at least one block.
  const int32_t turn = std::max(1, second / 10);
  double bundleSeconds = 0.0, inProcessSeconds = 0.0;
  int64_t blocks = 0;
  for (auto _ : state) {
    double start = ThreadSeconds();
    for (int32_t b = 0; b < turn; ++b, bundleSignal.Advance()) bundle.Process(bundleSignal);
    bundleSeconds += ThreadSeconds() - start;
    start = ThreadSeconds();
    for (int32_t b = 0; b < turn; ++b, inProcessSignal.Advance()) inProcess.Process(inProcessSignal);
    inProcessSeconds += ThreadSeconds() - start;
    benchmark::DoNotOptimize(bundle.Output(0));
    blocks += turn;
  }
  if (blocks == 0) return;
  const double realTime = double(blocks) * blockLength / SampleRate;
  Share& share = Shares()[{int(build), blockLength}];
  share.Bundle = 100.0 * bundleSeconds / realTime;
  share.InProcess = 100.0 * inProcessSeconds / realTime;
  state.counters["bundle_pct"] = share.Bundle;
  state.counters["in_process_pct"] = share.InProcess;
  state.counters["adapter_pct"] = share.Bundle - share.InProcess;
}

// ---- paced and cold blocks ----

// The calling thread under SCHED_FIFO for the scope, as a host's audio
// thread runs, where the process may raise itself; Raised says whether it did.
class RealTimeScope {
 public:
  RealTimeScope() {
    pthread_getschedparam(pthread_self(), &oldPolicy, &oldParameters);
    sched_param parameters{};
    parameters.sched_priority = std::min(sched_get_priority_max(SCHED_FIFO), 70);
    Raised = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0;
  }
  ~RealTimeScope() {
    if (Raised) pthread_setschedparam(pthread_self(), oldPolicy, &oldParameters);
  }
  RealTimeScope(const RealTimeScope&) = delete;
  RealTimeScope& operator=(const RealTimeScope&) = delete;
  bool Raised = false;

 private:
  int oldPolicy = SCHED_OTHER;
  sched_param oldParameters{};
};

// Sleeps until the absolute monotonic time `deadline` (returns at once when
// it has passed).
void SleepUntil(const timespec& deadline) {
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

timespec AddNanoseconds(timespec t, int64_t nanoseconds) {
  const int64_t total = int64_t(t.tv_nsec) + nanoseconds;
  t.tv_sec += time_t(total / 1000000000);
  t.tv_nsec = long(total % 1000000000);
  return t;
}

// ---- the three-band peer ----

// A public three-band compressor, loaded by the same host where it is
// installed, as the reference the product's costs are read against.
// TARNWICK_BENCH_PEER names another bundle.
std::string PeerBundle() {
  const char* other = std::getenv("TARNWICK_BENCH_PEER");
  return other != nullptr ? other : "/usr/lib/vst3/ZaMultiCompX2.vst3";
}

// The peer as a host would set it up to compress in three bands: each band's
// switch on, found by its title in the controller's list (a two-state
// parameter the host may set, its title naming a band's number and ending in
// "on"). Empty with the reason in error unless bands 1, 2 and 3 have one
// switch each.
std::vector<ParamID> PeerBandSwitches(const BundleInstance& peer, std::string& error) {
  std::map<char, std::vector<ParamID>> bands;
  for (const ParameterInfo& info : peer.Parameters()) {
    if (info.stepCount != 1 || (info.flags & ParameterInfo::kIsReadOnly) != 0) continue;
    std::string title = VST3TextToUtf8(info.title);
    for (char& c : title) c = char(std::tolower(static_cast<unsigned char>(c)));
    const size_t last = title.find_last_of(' ');
    const size_t digit = title.find_first_of("123");
    if (last == std::string::npos || title.compare(last + 1, std::string::npos, "on") != 0 ||
        digit == std::string::npos || title.find_first_of("0123456789", digit + 1) != std::string::npos)
      continue;
    bands[title[digit]].push_back(info.id);
  }
  std::vector<ParamID> switches;
  for (const auto& band : bands)
    if (band.second.size() == 1) switches.push_back(band.second[0]);
  if (switches.size() == 3) return switches;
  error = "the peer lists no switch for each of three bands";
  return {};
}

// The processor time of each kind of block, summed over the turns.
struct BlockModeSeconds {
  double BackToBack = 0.0, Paced = 0.0, Cold = 0.0;
};

void BundleBlockModes(benchmark::State& state) {
  const int32_t blockLength = int32_t(state.range(0));
  std::string error;
  BundleInstance bundle(blockLength, error);
  if (!bundle.Ready()) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The peer takes its turns beside the product's where it is installed
  // and set up; the product's cases run without it otherwise.
  std::unique_ptr<BundleInstance> peer;
  std::string peerError;
  if (!YVST3Module::FindLibrary(PeerBundle()).empty()) {
    peer = std::make_unique<BundleInstance>(blockLength, peerError, PeerBundle());
    if (peer->Ready()) {
      for (ParamID id : PeerBandSwitches(*peer, peerError)) peer->SetParameter(id, 1.0);
      if (!peerError.empty()) peer.reset();
    } else {
      peer.reset();
    }
  } else {
    peerError = "no peer at " + PeerBundle();
  }
  if (!peerError.empty()) state.SetLabel(peerError);

  NoiseRing signal(blockLength), peerSignal(blockLength);
  const int32_t second = int32_t(SampleRate) / blockLength;
  // A second of warm-up (a tenth in the smoke run).
  for (int32_t b = 0; b < int32_t(FullOrSmoke(second, second / 10 + 1)); ++b, signal.Advance(), peerSignal.Advance()) {
    bundle.Process(signal);
    if (peer) peer->Process(peerSignal);
  }
  // Larger than any cache of the machine: one byte of each line is read and
  // written back.
  std::vector<uint8_t> flush(size_t(64) << 20, 1);
  const auto pass = [&] {
    for (size_t i = 0; i < flush.size(); i += 64) flush[i] = uint8_t(flush[i] + 1);
    benchmark::DoNotOptimize(flush.data());
  };
  const auto timed = [](BundleInstance& instance, NoiseRing& ring, double& seconds) {
    const double start = ThreadSeconds();
    instance.Process(ring);
    seconds += ThreadSeconds() - start;
    ring.Advance();
  };
  const int64_t period = int64_t(std::llround(1e9 * blockLength / SampleRate));
  // A tenth of a second of audio a turn; one block in the smoke run.
  const int32_t turn = int32_t(FullOrSmoke(std::max(1, second / 10), 1));
  BlockModeSeconds product, reference;
  int64_t blocks = 0;
  bool fifo = false;
  // Paced blocks, started each at its deadline.
  const auto pacedTurn = [&](BundleInstance& instance, NoiseRing& ring, double& seconds) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    for (int32_t b = 0; b < turn; ++b) {
      deadline = AddNanoseconds(deadline, period);
      SleepUntil(deadline);
      timed(instance, ring, seconds);
    }
  };
  for (auto _ : state) {
    for (int32_t b = 0; b < turn; ++b) timed(bundle, signal, product.BackToBack);
    if (peer)
      for (int32_t b = 0; b < turn; ++b) timed(*peer, peerSignal, reference.BackToBack);
    {
      // Only the paced turns run as a host's audio thread.
      const RealTimeScope realTime;
      fifo = realTime.Raised;
      pacedTurn(bundle, signal, product.Paced);
      if (peer) pacedTurn(*peer, peerSignal, reference.Paced);
    }
    for (int32_t b = 0; b < turn; ++b) {
      pass();
      timed(bundle, signal, product.Cold);
    }
    benchmark::DoNotOptimize(bundle.Output(0));
    blocks += turn;
  }
  if (blocks == 0) return;
  const double realTimeSeconds = double(blocks) * blockLength / SampleRate;
  const auto ratio = [](double part, double whole) { return whole > 0.0 ? part / whole : 0.0; };
  state.counters["back_to_back_pct"] = 100.0 * product.BackToBack / realTimeSeconds;
  state.counters["paced_pct"] = 100.0 * product.Paced / realTimeSeconds;
  state.counters["cold_pct"] = 100.0 * product.Cold / realTimeSeconds;
  state.counters["paced_ratio"] = ratio(product.Paced, product.BackToBack);
  state.counters["cold_ratio"] = ratio(product.Cold, product.BackToBack);
  state.counters["fifo"] = fifo ? 1.0 : 0.0;
  if (!peer) return;
  state.counters["peer_back_to_back_pct"] = 100.0 * reference.BackToBack / realTimeSeconds;
  state.counters["peer_paced_pct"] = 100.0 * reference.Paced / realTimeSeconds;
  state.counters["peer_paced_ratio"] = ratio(reference.Paced, reference.BackToBack);
  state.counters["back_to_back_over_peer"] = ratio(product.BackToBack, reference.BackToBack);
  state.counters["paced_over_peer"] = ratio(product.Paced, reference.Paced);
}

void BundleBypassedShareOfACore(benchmark::State& state) {
  const int32_t blockLength = int32_t(state.range(0));
  std::string error;
  BundleInstance bundle(blockLength, error);
  if (!bundle.Ready()) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (bundle.BypassId() < 0) {
    state.SkipWithError("the product offers no bypass parameter");
    return;
  }
  NoiseRing signal(blockLength);
  const int32_t second = int32_t(SampleRate) / blockLength;
  for (int32_t b = 0; b < second; ++b, signal.Advance()) bundle.Process(signal);
  bundle.ChangeParameter(ParamID(bundle.BypassId()), 1.0);
  // A second bypassed: the crossfade into bypass is over.
  for (int32_t b = 0; b < second; ++b, signal.Advance()) bundle.Process(signal);

  // Turns of a tenth of a second, as above.
  const int32_t turn = std::max(1, second / 10);
  double seconds = 0.0;
  int64_t blocks = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    for (int32_t b = 0; b < turn; ++b, signal.Advance()) bundle.Process(signal);
    seconds += ThreadSeconds() - start;
    benchmark::DoNotOptimize(bundle.Output(0));
    blocks += turn;
  }
  if (blocks > 0) state.counters["core_pct"] = 100.0 * seconds / (double(blocks) * blockLength / SampleRate);
  state.counters["latency"] = double(bundle.Latency());
}

// What the host's lists cost the block: 32-sample blocks with empty lists,
// with a point on Dry/Wet in every block (the product follows it), or with
// a point on each of the 130 MIDI-controller parameters of the first channel
// in every block (each becomes a MIDI message for the block). `block_us` is
// the mean processor time of a block.
void BundleHostListsPerBlock(benchmark::State& state) {
  const int32_t lists = int32_t(state.range(0));
  constexpr int32_t BlockLength = 32;
  std::string error;
  BundleInstance bundle(BlockLength, error);
  if (!bundle.Ready()) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<ParamID> points;
  for (const ParameterInfo& info : bundle.Parameters()) {
    const bool controller = info.id >= 10000 && info.id < 10130;
    const bool dryWet = VST3TextToUtf8(info.title) == "Dry/Wet";
    if ((lists == 1 && dryWet) || (lists == 2 && controller)) points.push_back(info.id);
  }
  if (lists != 0 && points.size() != (lists == 1 ? 1u : 130u)) {
    state.SkipWithError("the product lists other parameters than these lists need");
    return;
  }
  NoiseRing signal(BlockLength);
  int64_t block = 0;
  const auto run = [&] {
    // Between two values, so that every point is a change.
    const double value = (block++ % 2) != 0 ? 0.45 : 0.55;
    for (ParamID id : points) bundle.ChangeParameter(id, value);
    bundle.Process(signal);
    signal.Advance();
  };
  const int32_t second = int32_t(SampleRate) / BlockLength;
  for (int32_t b = 0; b < second; ++b) run();
  const int32_t turn = second / 10;
  double seconds = 0.0;
  int64_t blocks = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    for (int32_t b = 0; b < turn; ++b) run();
    seconds += ThreadSeconds() - start;
    benchmark::DoNotOptimize(bundle.Output(0));
    blocks += turn;
  }
  if (blocks > 0) state.counters["block_us"] = 1e6 * seconds / double(blocks);
}

void BundleInstances(benchmark::State& state) {
  const int32_t count = int32_t(state.range(0));
  const bool paced = state.range(1) != 0;
  constexpr int32_t BlockLength = 128;
  const int32_t blocks = int32_t(FullOrSmoke(2000, 20));
  std::vector<std::unique_ptr<BundleInstance>> instances;
  std::string error;
  for (int32_t i = 0; i < count; ++i) {
    instances.push_back(std::make_unique<BundleInstance>(BlockLength, error));
    if (!instances.back()->Ready()) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  NoiseRing signal(BlockLength);
  // A second of warm-up: look-ahead lines filled, detectors settled.
  for (int32_t b = 0; b < int32_t(FullOrSmoke(int64_t(SampleRate) / BlockLength, 10)); ++b, signal.Advance())
    for (auto& instance : instances) instance->Process(signal);
  const int64_t periodNanoseconds = int64_t(std::llround(1e9 * BlockLength / SampleRate));
  std::vector<double> rounds(static_cast<size_t>(blocks)), processorRounds(static_cast<size_t>(blocks));
  bool fifo = false;
  for (auto _ : state) {
    std::optional<RealTimeScope> realTime;
    if (paced) realTime.emplace();
    fifo = realTime && realTime->Raised;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    for (int32_t b = 0; b < blocks; ++b, signal.Advance()) {
      if (paced) {
        deadline = AddNanoseconds(deadline, periodNanoseconds);
        SleepUntil(deadline);
      }
      const auto start = std::chrono::steady_clock::now();
      const double processorStart = ThreadSeconds();
      for (auto& instance : instances) instance->Process(signal);
      processorRounds[size_t(b)] = (ThreadSeconds() - processorStart) * 1e6;
      rounds[size_t(b)] = Seconds(start) * 1e6;
    }
  }
  const double period = BlockLength / SampleRate * 1e6;
  state.counters["fifo"] = fifo ? 1.0 : 0.0;
  // What a real-time host sees (wall-clock time, the thread's waits for the
  // processor included), and the processor time alone, which shows where
  // the work lands on a machine shared with other programs.
  for (auto* times : {&rounds, &processorRounds}) {
    std::sort(times->begin(), times->end());
    const std::string prefix = times == &rounds ? "" : "cpu_";
    state.counters[prefix + "median_us"] = (*times)[times->size() / 2];
    state.counters[prefix + "p99_us"] = (*times)[times->size() * 99 / 100];
    state.counters[prefix + "max_us"] = times->back();
    state.counters[prefix + "max_period_pct"] = 100.0 * times->back() / period;
    state.counters[prefix + "overruns"] =
        double(times->end() - std::upper_bound(times->begin(), times->end(), period));
  }
}

}  // namespace

BENCHMARK(BundleShareOfACore)
    ->ArgNames({"block", "build"})
    ->ArgsProduct({{32, 64, 512, 4096},
                   {int64_t(KernelBuild::Sse2), int64_t(KernelBuild::Avx2), int64_t(KernelBuild::Avx512)}})
    ->Unit(benchmark::kMicrosecond);
// A fixed count of rounds: the paced turns sleep to their deadlines and the
// cold turns sweep 64 MB before each block, which a minimum time (counted in
// the thread's processor time) stretched to tens of seconds of wall time; a
// round at 64 samples takes about 0.6 s (600 blocks of each kind in all).
BENCHMARK(BundleBlockModes)
    ->ArgName("block")
    ->Arg(32)
    ->Arg(64)
    ->Arg(128)
    ->Arg(512)
    ->Arg(4096)
    ->Iterations(FullOrSmoke(8, 1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BundleBypassedShareOfACore)->ArgName("block")->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BundleHostListsPerBlock)->ArgName("lists")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
// 2000 blocks per case, a fixed measurement rather than a timed loop; the
// paced cases take 5.3 s each (2000 periods of 2.67 ms).
BENCHMARK(BundleInstances)
    ->ArgNames({"instances", "paced"})
    ->ArgsProduct({{1, 4, 8, 16}, {0}})
    ->ArgsProduct({{1, 8, 16, 20, 32}, {1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintShares();
  return 0;
}
